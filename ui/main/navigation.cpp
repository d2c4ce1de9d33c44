// The ways back to the menu (the menu button, the logo and house symbol, a
// right swipe, the back key) and the keys of the window. On the UI thread.
#include "ui/main/Unit1.h"

#include "core/key_codes.h"
#include "core/version_order.h"
#include "ui/main/accessibility.h"

void TForm1::MenuButtonClick(QObject*)
{
    MenuPage->SetVisible(true);
    // The web page is dropped, so reopening its tile loads it afresh.
    HTMLPage->SetVisible(false);
    WebBrowser1->Navigate(QStringLiteral("about:blank"));
    for (int i = 0; i < MenuPages.Count(); ++i) {
        if (TLayout* page = MenuPages.Objects(i))
            page->SetVisible(false);
    }
    MenuPage->SetVisible(true);
    // The menu's focus is on the tile that opened the page, where the listener left it.
    FocusMenu(*this);
}

void TForm1::LogoImageClick(QObject* Sender)
{
    ++LogoTapCount;
    // Only the fourth tap in a row; the next now-playing line replaces the text.
    if (LogoTapCount == 4)
        Playback.ShowOnNowPlayingLine(PlayerVersionLine());
    MenuButtonClick(Sender);
}

void TForm1::Layout3Gesture(QObject*, const TGestureEventInfo& EventInfo, bool& Handled)
{
    if (EventInfo.GestureID != TStandardGesture::sgiRight) {
        Handled = false;
        return;
    }
    Handled = true;
    MenuButtonClick(nullptr);
}

void TForm1::ScrollBox1Click(QObject*)
{
}

void TForm1::FormKeyUp(QObject*, quint16& Key, QChar&, TShiftState)
{
    // The groups in this order; one that acts sets Key to 0, which nothing later matches.
    if (Key == TKeyCode::MediaPlayPause || Key == TKeyCode::VolumeMute) {
        // Starts from stopped (the play image shows only then) and stops
        // otherwise: the controller knows which.
        Playback.PlayPause();
        Key = TKeyCode::None;
    }
    if (Key == TKeyCode::MediaNextTrack || Key == TKeyCode::MediaPrevTrack) {
        Playback.PlayUnlessAsked();
        Key = TKeyCode::None;
    }
    if (Key == TKeyCode::MediaStop) {
        StopButtonClick(nullptr);
        Key = TKeyCode::None;
    }
    // On the menu, or while loading, the back key is left to the system.
    if (Key == TKeyCode::HardwareBack && !Loading.Up() && !MenuPage->Visible()) {
        MenuButtonClick(nullptr);
        Key = TKeyCode::None;
    }
}
