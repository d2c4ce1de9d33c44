#pragma once

#include <mpv/client.h>

#include <cstdint>
#include <map>

// What libmpv has reported about the loads of one open, so that the thread
// that asked for the load can tell when that very load is ready or has failed.
// Events of earlier loads are told apart by their playlist entry id. A playlist
// (.pls, .m3u) ends with a redirect to the entries it expanded to; the load
// goes on with the first of them, and when one fails, with the next (libmpv
// plays on down its playlist), until one is ready or the last has failed.
//
// Not locked: the media player fills it on its event thread and reads it on
// the opening thread, both under the player's lock.
class TLoadTracker {
public:
    enum class TOutcome {
        Pending,   // still loading
        Ready,     // loaded, playback set up, and the audio output is up
        Failed,    // ended before that, for whatever reason
    };

    // A new load begins: what earlier loads reported no longer matters.
    // Whether the audio output is up belongs to the core, not to a load, and is kept.
    void Reset();

    void FileStarted(int64_t EntryId) { FLastStarted = EntryId; }
    // libmpv sends these without an id; they belong to the entry started last.
    void FileLoaded() { FLoaded = FLastStarted; }
    void PlaybackRestarted() { FRestarted = FLastStarted; }
    void FileEnded(int64_t EntryId, const mpv_event_end_file& End);
    void AudioOutputChanged(bool Up) { FAudioUp = Up; }
    bool AudioOutputUp() const { return FAudioUp; }

    // The state of the load asked for as Entry. Follows playlist redirects and
    // failed entries of a playlist, and moves Entry on to the entry that now
    // stands for the load.
    TOutcome Resolve(int64_t& Entry) const;

private:
    struct TEnd {
        bool Redirected = false;   // replaced by InsertCount entries from InsertId on
        int64_t InsertId = 0;
    };
    // The entry after Entry in the playlist it was expanded from, or 0.
    int64_t NextOfItsPlaylist(int64_t Entry) const;

    std::map<int64_t, TEnd> FEnded;
    // The entries each redirect inserted (consecutive ids, by the first), and
    // the entry they were expanded from: libmpv's playlist is flat, so after
    // the last of them it goes on after that entry.
    struct TExpansion {
        int64_t Last = 0;
        int64_t From = 0;
    };
    std::map<int64_t, TExpansion> FExpanded;
    int64_t FLastStarted = 0;
    int64_t FLoaded = 0;
    int64_t FRestarted = 0;
    bool FAudioUp = false;
};
