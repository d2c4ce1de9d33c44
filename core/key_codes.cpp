/*
 * One switch turns Qt key values into TKeyCode numbers: Qt::Key_MediaNext gives 176, for example,
 * and an unlisted key gives 0.
 */
#include "core/key_codes.h"

#include <Qt>

quint16 KeyCodeOf(int QtKey)
{
    switch (QtKey) {
    case Qt::Key_MediaTogglePlayPause:
    case Qt::Key_MediaPlay:
        return TKeyCode::MediaPlayPause;
    case Qt::Key_VolumeMute:
        return TKeyCode::VolumeMute;
    case Qt::Key_MediaNext:
        return TKeyCode::MediaNextTrack;
    case Qt::Key_MediaPrevious:
        return TKeyCode::MediaPrevTrack;
    case Qt::Key_MediaStop:
        return TKeyCode::MediaStop;
    case Qt::Key_Back:
    case Qt::Key_Escape:
        return TKeyCode::HardwareBack;
    default:
        return TKeyCode::None;
    }
}
