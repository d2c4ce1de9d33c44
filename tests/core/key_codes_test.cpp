/*
 * Checks the mapping from Qt's keys to the numeric codes the key handler compares against, one
 * table row per key.
 */
#include "core/key_codes.h"
#include "tests/support/row_names.h"

#include <Qt>
#include <gtest/gtest.h>

namespace {

struct KeyRow {
    const char* Name;
    int QtKey;
    quint16 Code;
};

class KeyCodesTest : public testing::TestWithParam<KeyRow> {};

TEST_P(KeyCodesTest, QtKeysMapOntoTheCodesTheKeyHandlerTests)
{
    EXPECT_EQ(KeyCodeOf(GetParam().QtKey), GetParam().Code);
}

// Several keys may share a code: play and play/pause both give 179, back and escape both give 137.
// A key without a mapping gives 0, so 0 must not become the code of a real key.
const KeyRow Rows[] = {
    {"play pause", Qt::Key_MediaTogglePlayPause, 179}, {"play", Qt::Key_MediaPlay, 179},
    {"mute", Qt::Key_VolumeMute, 173},                 {"next", Qt::Key_MediaNext, 176},
    {"previous", Qt::Key_MediaPrevious, 177},          {"stop", Qt::Key_MediaStop, 178},
    {"back", Qt::Key_Back, 137},                       {"escape", Qt::Key_Escape, 137},
    {"pause is no media key here", Qt::Key_MediaPause, 0},
    {"letter", Qt::Key_A, 0},
    {"space", Qt::Key_Space, 0},
    {"volume up", Qt::Key_VolumeUp, 0},
};

INSTANTIATE_TEST_SUITE_P(Rows, KeyCodesTest, testing::ValuesIn(Rows), RowName());

}  // namespace
