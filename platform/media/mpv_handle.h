#pragma once

#include "platform/media/mpv_library.h"

#include <QString>

#include <memory>
#include <utility>
#include <vector>

// Sole owner of one libmpv core. Destroying it calls mpv_terminate_destroy,
// which waits for the core to shut down: no other thread may sit in
// mpv_wait_event on this handle by then (that would deadlock), so the owner
// joins its event thread first.
class TMpvHandle {
public:
    // Creates the core, unconfigured. Throws EAppError when libmpv refuses,
    // which it does when LC_NUMERIC is not "C".
    TMpvHandle();

    mpv_handle* Get() const { return FHandle.get(); }

    // Options set before Initialize(). Each throws EAppError naming the option
    // when libmpv rejects it: a misspelled safety option must not pass silently.
    void SetOption(const char* Name, const char* Value);
    // A key/value list option set from a map, which avoids libmpv's escaping rules.
    using TKeyValues = std::vector<std::pair<const char*, const char*>>;
    void SetKeyValueOption(const char* Name, const TKeyValues& Values);
    void Initialize();

private:
    struct TDestroy {
        void operator()(mpv_handle* Handle) const { Mpv().terminate_destroy(Handle); }
    };
    std::unique_ptr<mpv_handle, TDestroy> FHandle;
};

// libmpv's message for an error code, for exception texts.
QString MpvErrorText(int Error);
