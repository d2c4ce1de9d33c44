#include "core/key_codes.h"

#include <Qt>
#include <gtest/gtest.h>

TEST(KeyCodes, QtKeysMapOntoTheCodesTheKeyHandlerTests)
{
    const struct {
        int QtKey;
        quint16 Code;
    } rows[] = {
        {Qt::Key_MediaTogglePlayPause, 179}, {Qt::Key_MediaPlay, 179}, {Qt::Key_VolumeMute, 173},
        {Qt::Key_MediaNext, 176}, {Qt::Key_MediaPrevious, 177}, {Qt::Key_MediaStop, 178},
        {Qt::Key_Back, 137}, {Qt::Key_Escape, 137},
        {Qt::Key_MediaPause, 0}, {Qt::Key_A, 0}, {Qt::Key_Space, 0}, {Qt::Key_VolumeUp, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.QtKey);
        EXPECT_EQ(KeyCodeOf(row.QtKey), row.Code);
    }
}
