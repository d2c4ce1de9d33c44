#pragma once

#include <QtGlobal>

// The key codes the main window's key handler tests: the Windows virtual-key
// codes of the media keys, which the station's players have always used, and
// the code of a phone's hardware back key.
namespace TKeyCode {
constexpr quint16 None = 0;
constexpr quint16 HardwareBack = 137;
constexpr quint16 VolumeMute = 173;
constexpr quint16 MediaNextTrack = 176;
constexpr quint16 MediaPrevTrack = 177;
constexpr quint16 MediaStop = 178;
constexpr quint16 MediaPlayPause = 179;
}  // namespace TKeyCode

// The code of a Qt key (a Qt::Key value), or TKeyCode::None for a key the
// handler has no use for. The play key and the play/pause toggle are both
// play/pause (most keyboards' play/pause key reaches Linux as "play"); Escape
// is the desktop's back key.
quint16 KeyCodeOf(int QtKey);
