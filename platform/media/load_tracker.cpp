#include "platform/media/load_tracker.h"

void TLoadTracker::Reset()
{
    FEnded.clear();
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
}

TLoadTracker::TOutcome TLoadTracker::Resolve(int64_t& Entry) const
{
    // Each redirect points at a newer entry, so this walk ends; the bound only
    // guards against a core that reports something unexpected.
    for (int hops = 0; hops < 64; ++hops) {
        const auto ended = FEnded.find(Entry);
        if (ended == FEnded.end())
            break;
        if (!ended->second.Redirected || ended->second.InsertId <= Entry)
            return TOutcome::Failed;
        Entry = ended->second.InsertId;
    }
    if (FEnded.contains(Entry))
        return TOutcome::Failed;
    if (Entry != 0 && FLoaded == Entry && FRestarted == Entry && FAudioUp)
        return TOutcome::Ready;
    return TOutcome::Pending;
}
