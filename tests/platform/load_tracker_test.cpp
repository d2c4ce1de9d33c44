// When a load has really opened: the tracker fed the events libmpv sends, in
// the orders they arrive, and asked about the entry the opening thread waits on.
#include "platform/media/load_tracker.h"
#include "tests/support/row_names.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One call on the tracker held as data, so that a row can spell out a whole sequence. Entry counts
// for Start and End, Reason for End alone, and the two insert fields only for an End whose reason
// is a redirect. The helpers below fill the fields by position, so reordering them would change
// what the helpers build.
struct Event {
    enum Kind { Start, Loaded, Restarted, End, AudioUp, AudioDown, Reset } What;
    int64_t Entry = 0;
    mpv_end_file_reason Reason = MPV_END_FILE_REASON_EOF;
    // The inserted entries are numbered in a run from InsertId: an id of 2 with a count of 3
    // stands for entries 2, 3 and 4.
    int64_t InsertId = 0;
    int InsertCount = 0;
};

Event Start(int64_t Entry) { return {Event::Start, Entry}; }
// Carries no entry id, and neither does Restarted: the tracker has to credit both to the entry
// that started last.
const Event Loaded{Event::Loaded};
const Event Restarted{Event::Restarted};
const Event AudioUp{Event::AudioUp};
const Event AudioDown{Event::AudioDown};
// Forgets the previous load but not the audio output, which a row below expects to stay up across
// it.
const Event NewLoad{Event::Reset};
Event Ended(int64_t Entry, mpv_end_file_reason Reason) { return {Event::End, Entry, Reason}; }
Event Redirected(int64_t Entry, int64_t InsertId, int InsertCount)
{
    return {Event::End, Entry, MPV_END_FILE_REASON_REDIRECT, InsertId, InsertCount};
}

void Feed(TLoadTracker& Tracker, const Event& E)
{
    switch (E.What) {
    case Event::Start: Tracker.FileStarted(E.Entry); break;
    case Event::Loaded: Tracker.FileLoaded(); break;
    case Event::Restarted: Tracker.PlaybackRestarted(); break;
    case Event::AudioUp: Tracker.AudioOutputChanged(true); break;
    case Event::AudioDown: Tracker.AudioOutputChanged(false); break;
    case Event::Reset: Tracker.Reset(); break;
    case Event::End: {
        // Zeroed first, so the fields not set here reach the tracker as zero rather than as
        // indeterminate values.
        mpv_event_end_file end{};
        end.reason = E.Reason;
        end.playlist_entry_id = E.Entry;
        end.playlist_insert_id = E.InsertId;
        end.playlist_insert_num_entries = E.InsertCount;
        // The id goes in twice, as the argument and inside the event, and the two always agree
        // here.
        Tracker.FileEnded(E.Entry, end);
        break;
    }
    }
}

using O = TLoadTracker::TOutcome;

// Asked and EntryAfter differ only where a redirect was followed: asked about 1, with 1 redirected
// to 2, 3 and 4 and entry 2 failed, the answer is Pending at 3.
struct ResolveRow {
    const char* Name;
    std::vector<Event> Events;
    int64_t Asked;         // the entry the opening thread waits on
    O Outcome;
    int64_t EntryAfter;    // the entry that now stands for the load
};

class LoadTrackerTest : public testing::TestWithParam<ResolveRow> {};

TEST_P(LoadTrackerTest, ResolvesTheLoadAskedFor)
{
    const ResolveRow& row = GetParam();
    TLoadTracker tracker;
    // The whole sequence goes in before the single question, so the tracker must remember
    // redirects and failures as they pass.
    for (const Event& event : row.Events)
        Feed(tracker, event);
    // Resolve takes the entry by reference and moves it along redirects; the copy leaves the
    // constant row untouched.
    int64_t entry = row.Asked;
    EXPECT_EQ(tracker.Resolve(entry), row.Outcome);
    EXPECT_EQ(entry, row.EntryAfter);
}

// Ready needs the asked entry itself loaded and restarted and the audio output up, in whichever
// order the output comes. A redirect counts only if it inserts at least one entry, with ids above
// its own; otherwise the load fails where it stands. A failed entry gives way to the next of its
// playlist, then to the playlist around it: 1 becomes 2 and 3, 2 becomes 4 and 5, and once 4 and 5
// fail, 3 is next.
const ResolveRow Rows[] = {
    {"nothing reported yet", {}, 1, O::Pending, 1},
    {"started only", {AudioUp, Start(1)}, 1, O::Pending, 1},
    {"loaded but not yet playing", {AudioUp, Start(1), Loaded}, 1, O::Pending, 1},
    {"ready", {AudioUp, Start(1), Loaded, Restarted}, 1, O::Ready, 1},
    {"audio output up last", {Start(1), Loaded, Restarted, AudioUp}, 1, O::Ready, 1},
    // libmpv reports the file loaded before it finds it has no audio device.
    {"audio output not yet up", {Start(1), Loaded, Restarted}, 1, O::Pending, 1},
    {"audio output gone again", {AudioUp, Start(1), Loaded, Restarted, AudioDown}, 1, O::Pending, 1},
    {"a new load keeps the audio output", {AudioUp, NewLoad, Start(1), Loaded, Restarted}, 1, O::Ready, 1},
    {"ended with an error", {AudioUp, Start(1), Ended(1, MPV_END_FILE_REASON_ERROR)}, 1, O::Failed, 1},
    {"ended after playing", {AudioUp, Start(1), Loaded, Restarted, Ended(1, MPV_END_FILE_REASON_EOF)}, 1, O::Failed, 1},
    // The previous address ends while the new one opens.
    {"stale end of file from the previous address",
     {AudioUp, Start(1), Loaded, Restarted, NewLoad, Start(2), Ended(1, MPV_END_FILE_REASON_STOP), Loaded, Restarted},
     2, O::Ready, 2},
    {"stale end of file while the new address is pending",
     {AudioUp, Start(1), NewLoad, Start(2), Ended(1, MPV_END_FILE_REASON_EOF)}, 2, O::Pending, 2},
    {"stale end of file before the new address starts",
     {AudioUp, Start(1), NewLoad, Ended(1, MPV_END_FILE_REASON_EOF)}, 2, O::Pending, 2},
    // The previous entry was ready; the one asked for has not started.
    {"the right entry id", {AudioUp, Start(1), Loaded, Restarted}, 2, O::Pending, 2},
    {"loaded and restarted are different entries", {AudioUp, Start(2), Loaded, Start(3), Restarted}, 3, O::Pending, 3},
    {"entry zero is never ready", {AudioUp, Loaded, Restarted}, 0, O::Pending, 0},
    // A playlist ends in a redirect to the entries it expands to.
    {"redirect pending", {AudioUp, Start(1), Redirected(1, 2, 1)}, 1, O::Pending, 2},
    {"redirect chain",
     {AudioUp, Start(1), Redirected(1, 2, 1), Start(2), Redirected(2, 3, 2), Start(3), Loaded, Restarted}, 1, O::Ready,
     3},
    {"redirect chain whose streams fail",
     {AudioUp, Start(1), Redirected(1, 2, 1), Start(2), Redirected(2, 3, 2), Start(3), Ended(3, MPV_END_FILE_REASON_ERROR),
      Start(4), Ended(4, MPV_END_FILE_REASON_ERROR)},
     1, O::Failed, 4},
    // Each entry of a playlist is tried in turn, as libmpv plays down it.
    {"the first entry fails, the second is being tried",
     {AudioUp, Start(1), Redirected(1, 2, 3), Start(2), Ended(2, MPV_END_FILE_REASON_ERROR)}, 1, O::Pending, 3},
    {"the first entry fails, the second plays",
     {AudioUp, Start(1), Redirected(1, 2, 3), Start(2), Ended(2, MPV_END_FILE_REASON_ERROR), Start(3), Loaded, Restarted},
     1, O::Ready, 3},
    {"every entry fails",
     {AudioUp, Start(1), Redirected(1, 2, 3), Start(2), Ended(2, MPV_END_FILE_REASON_ERROR), Start(3),
      Ended(3, MPV_END_FILE_REASON_ERROR), Start(4), Ended(4, MPV_END_FILE_REASON_ERROR)},
     1, O::Failed, 4},
    {"the address alone fails: no next entry", {AudioUp, Start(5), Ended(5, MPV_END_FILE_REASON_ERROR), Start(6)}, 5,
     O::Failed, 5},
    {"a nested playlist's last entry fails: the outer playlist goes on",
     {AudioUp, Start(1), Redirected(1, 2, 2), Start(2), Redirected(2, 4, 2), Start(4), Ended(4, MPV_END_FILE_REASON_ERROR),
      Start(5), Ended(5, MPV_END_FILE_REASON_ERROR)},
     1, O::Pending, 3},
    {"empty redirect", {AudioUp, Start(1), Redirected(1, 0, 0)}, 1, O::Failed, 1},
    {"redirect to no entries", {AudioUp, Start(1), Redirected(1, 2, 0)}, 1, O::Failed, 1},
    {"redirect backwards", {AudioUp, Start(2), Redirected(2, 1, 1)}, 2, O::Failed, 2},
    {"redirect to itself", {AudioUp, Start(2), Redirected(2, 2, 1)}, 2, O::Failed, 2},
};

// googletest takes only letters, digits and underscores in a parameter's name, and no duplicates,
// so the row names with their blanks, commas and colons cannot serve as they stand.
INSTANTIATE_TEST_SUITE_P(Rows, LoadTrackerTest, testing::ValuesIn(Rows), RowName());

}  // namespace
