// The design's event bindings, made in one place. Each handler runs through the
// error guard of its binding (the controls and timers call them that way).
#include "ui/main/Unit1.h"

#include "ui/main/accessibility.h"
#include "ui/toolkit/error_report.h"

#include <QShortcut>

void TForm1::BindEvents()
{
    // Start-up and shutdown
    OnClose = [this](QObject* Sender, TCloseAction& Action) { FormClose(Sender, Action); };
    StartupTimer->OnTimer = [this](QObject* Sender) { StartupTimerTimer(Sender); };
    // Ctrl+Q closes the window as its title bar's close does: FormClose runs.
    // Also from the update notice, which holds the keyboard while it is in front.
    auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    quit->setContext(Qt::ApplicationShortcut);
    connect(quit, &QShortcut::activated, this, [this] { close(); });

    // Playback and the watchdog
    BindPlaybackDisplay();
    PlayButton->OnClick = [this](QObject* Sender) { PlayButtonClick(Sender); };
    StopButton->OnClick = [this](QObject* Sender) { StopButtonClick(Sender); };
    RestartTimer->OnTimer = [this](QObject* Sender) { RestartTimerTimer(Sender); };

    // Menu, navigation, keys and resizing
    OnKeyUp = [this](QObject* Sender, quint16& Key, QChar& KeyChar, TShiftState Shift) {
        FormKeyUp(Sender, Key, KeyChar, Shift);
    };
    OnResize = [this](QObject* Sender) { FormResize(Sender); };
    // A swipe recognised on a control without a handler (the now-playing bar) reaches these around it.
    for (TControl* control : std::initializer_list<TControl*>{this, Layout5, ScrollBox1, LogoImage, Layout3,
                                                              ContactsPage, ScrollBox2, SchedulePage, ScheduleDays,
                                                              HTMLPage, Panel1, WebBrowser1}) {
        control->OnGesture = [this](QObject* Sender, const TGestureEventInfo& EventInfo, bool& Handled) {
            Layout3Gesture(Sender, EventInfo, Handled);
        };
    }
    ScrollBox1->OnClick = [this](QObject* Sender) { ScrollBox1Click(Sender); };
    LogoImage->OnClick = [this](QObject* Sender) { LogoImageClick(Sender); };
    HomeIcon->OnClick = [this](QObject* Sender) { LogoImageClick(Sender); };
    // The grid takes no hits, so only its tiles click; bound as the design binds it.
    MenuPage->OnClick = [this](QObject* Sender) { MenuPageClick(Sender); };
    MenuButton->OnClick = [this](QObject* Sender) { MenuButtonClick(Sender); };

    // Contacts and social actions
    EmailAddress->OnClick = [this](QObject* Sender) { EmailAddressClick(Sender); };
    EmailImage->OnClick = [this](QObject* Sender) { EmailAddressClick(Sender); };
    PhoneNumber->OnClick = [this](QObject* Sender) { PhoneNumberClick(Sender); };
    PhoneImage->OnClick = [this](QObject* Sender) { PhoneNumberClick(Sender); };
    Facebook->OnClick = [this](QObject* Sender) { LoadFacebook(Sender); };
    FacebookImage->OnClick = [this](QObject* Sender) { LoadFacebook(Sender); };
    Twitter->OnClick = [this](QObject* Sender) { LoadTwitter(Sender); };
    TwitterImage->OnClick = [this](QObject* Sender) { LoadTwitter(Sender); };
    Instagram->OnClick = [this](QObject* Sender) { LoadInstagram(Sender); };
    InstagramImage->OnClick = [this](QObject* Sender) { LoadInstagram(Sender); };

    // Now playing, images, background and notifications
    MetaDataTimer->OnTimer = [this](QObject* Sender) { MetaDataTimerTimer(Sender); };
    ImageTimer->OnTimer = [this](QObject* Sender) { ImageTimerTimer(Sender); };
    NotificationCenter1.OnReceiveLocalNotification = [this](QObject* Sender, const TNotification& ANotification) {
        RunGuarded([&] { NotificationCenter1ReceiveLocalNotification(Sender, ANotification); });
    };

    // The desktop's media controls, screen readers and the keyboard
    BindMediaControls();
    DescribeControls(*this);
    BindSleepInhibitor();
}
