#include "platform/media/load_tracker.h"

void TLoadTracker::Reset()
{
    FEnded.clear();
    FExpanded.clear();
    FLastStarted = 0;
    FLoaded = 0;
    FRestarted = 0;
}

void TLoadTracker::FileEnded(int64_t EntryId, const mpv_event_end_file& End)
{
    TEnd record;
    // A playlist that expanded to nothing is as dead as a failed load.
    record.Redirected = End.reason == MPV_END_FILE_REASON_REDIRECT &&
                        End.playlist_insert_id > 0 && End.playlist_insert_num_entries > 0;
    record.InsertId = End.playlist_insert_id;
    FEnded[EntryId] = record;
    // libmpv gives the inserted entries consecutive ids.
    if (record.Redirected && record.InsertId > EntryId)
        FExpanded[End.playlist_insert_id] = {End.playlist_insert_id + End.playlist_insert_num_entries - 1, EntryId};
}

int64_t TLoadTracker::NextOfItsPlaylist(int64_t Entry) const
{
    // Each step goes to the entry a playlist was expanded from, an older one.
    while (Entry > 0) {
        auto group = FExpanded.upper_bound(Entry);
        if (group == FExpanded.begin())
            return 0;
        --group;
        if (Entry > group->second.Last)
            return 0;
        if (Entry < group->second.Last)
            return Entry + 1;
        Entry = group->second.From;
    }
    return 0;
}

TLoadTracker::TOutcome TLoadTracker::Resolve(int64_t& Entry) const
{
    // Each step leads to a newer entry, so this walk ends; the bound (one
    // step for each entry that ended) only guards against a core that reports
    // something unexpected.
    for (std::size_t hops = 0; hops <= FEnded.size(); ++hops) {
        const auto ended = FEnded.find(Entry);
        if (ended == FEnded.end())
            break;
        if (ended->second.Redirected && ended->second.InsertId > Entry) {
            Entry = ended->second.InsertId;
            continue;
        }
        if (ended->second.Redirected)
            return TOutcome::Failed;
        // Failed: libmpv goes on with the playlist's next entry, if there is one.
        const int64_t next = NextOfItsPlaylist(Entry);
        if (next == 0)
            return TOutcome::Failed;
        Entry = next;
    }
    if (FEnded.contains(Entry))
        return TOutcome::Failed;
    if (Entry != 0 && FLoaded == Entry && FRestarted == Entry && FAudioUp)
        return TOutcome::Ready;
    return TOutcome::Pending;
}
