// Background mode: the now-playing notification as the desktop's notification
// service receives it (a service of the test's own on a private session bus),
// the window's minimise and restore as life-cycle events, and phone calls.
#include "tests/support/private_session_bus.h"
#include "tests/support/sanitizer_build.h"
#include "tests/ui/live_fixture.h"
#include "tests/ui/playback_fixture.h"

#include <QDBusConnection>
#include <QElapsedTimer>

// What the desktop's notification service receives, recorded.
class RecordingNotificationService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Notified {
        uint ReplacesId;
        uint Id;
        QString Summary;
        QString Body;
        QVariantMap Hints;
        QString AppName;
        QString AppIcon;
    };
    QList<Notified> Notifications;
    QList<uint> Closed;
    QStringList Capabilities{QStringLiteral("body")};

public slots:
    uint Notify(const QString& AppName, uint ReplacesId, const QString& AppIcon, const QString& Summary,
                const QString& Body, const QStringList&, const QVariantMap& Hints, int)
    {
        const uint id = ReplacesId != 0 ? ReplacesId : FNextId++;
        Notifications.append({ReplacesId, id, Summary, Body, Hints, AppName, AppIcon});
        return id;
    }
    void CloseNotification(uint Id) { Closed.append(Id); }
    QStringList GetCapabilities() { return Capabilities; }
    QString GetServerInformation(QString& Vendor, QString& Version, QString& SpecVersion)
    {
        Vendor = QStringLiteral("Tolvane tests");
        Version = QStringLiteral("1");
        SpecVersion = QStringLiteral("1.2");
        return QStringLiteral("recorder");
    }

signals:
    void NotificationClosed(uint Id, uint Reason);
    void ActionInvoked(uint Id, const QString& ActionKey);
    void ActivationToken(uint Id, const QString& Token);

private:
    uint FNextId = 1;
};

class BackgroundTest : public WithPrivateSessionBus<LiveTest> {
protected:
    void SetUp() override
    {
        WithPrivateSessionBus::SetUp();
        if (!Bus)
            return;
        QDBusConnection service = Bus->Connect(ServiceConnection);
        ASSERT_TRUE(service.isConnected());
        ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &Service,
                                           QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
        ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.Notifications")));
        Form->NotificationCenter1.SetBus(CenterBus());
    }
    QDBusConnection CenterBus() const { return Bus->Connect(CenterConnection); }

    bool WaitForNotifications(int Count)
    {
        return QTest::qWaitFor([&] { return Service.Notifications.size() >= Count; }, 5000);
    }

    // The window minimised or restored as the listener does it.
    void Minimise() { Form->showMinimized(); }
    void Restore() { Form->showNormal(); }

    const QString ServiceConnection = QStringLiteral("tolvane-test-notification-service");
    const QString CenterConnection = QStringLiteral("tolvane-test-notification-center");
    RecordingNotificationService Service;
};

TEST_F(BackgroundTest, NowPlayingNotificationWhileMinimised)
{
    StartPlaying();
    EndLoading();
    ServeNowPlaying(NowPlayingDocument("Song A", ""));
    // A change in the foreground presents nothing: the first notification the
    // service receives is the one for minimising.
    Form->MetaDataTimerTimer(nullptr);
    ASSERT_TRUE(PollArrived());
    EXPECT_FALSE(Form->Playback.InBackground());

    Minimise();
    EXPECT_TRUE(Form->Playback.InBackground());
    ASSERT_TRUE(WaitForNotifications(1));
    const auto first = Service.Notifications[0];
    EXPECT_EQ(first.ReplacesId, 0u);
    EXPECT_EQ(first.Summary, QStringLiteral("Now Playing on Tolvane Radio"));
    EXPECT_EQ(first.Body, QStringLiteral("Song A"));
    EXPECT_EQ(first.Hints.value(QStringLiteral("suppress-sound")), QVariant(true));
    // Under the player's own name and icon, grouped with its desktop file.
    EXPECT_EQ(first.AppName, QStringLiteral("Tolvane Radio"));
    EXPECT_EQ(first.AppIcon, QStringLiteral("org.tolvane.RadioPlayer"));
    EXPECT_EQ(first.Hints.value(QStringLiteral("desktop-entry")), QVariant(QStringLiteral("org.tolvane.RadioPlayer")));

    // A new line replaces it in place; one that differs only in capitals does not.
    ServeNowPlaying(NowPlayingDocument("Song B", ""));
    Form->MetaDataTimerTimer(nullptr);
    ASSERT_TRUE(PollArrived());
    ASSERT_TRUE(WaitForNotifications(2));
    EXPECT_EQ(Service.Notifications[1].ReplacesId, first.Id);
    EXPECT_EQ(Service.Notifications[1].Body, QStringLiteral("Song B"));
    ServeNowPlaying(NowPlayingDocument("SONG b", ""));
    Form->MetaDataTimerTimer(nullptr);
    ASSERT_TRUE(PollArrived());

    // Back in the foreground it is withdrawn.
    Restore();
    EXPECT_FALSE(Form->Playback.InBackground());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Service.Closed.isEmpty(); }, 5000));
    EXPECT_EQ(Service.Closed, QList<uint>{first.Id});
    EXPECT_EQ(Service.Notifications.size(), 2);

    // Minimised again: a new notification with the line of the moment.
    ServeNowPlaying(NowPlayingDocument("Song C", ""));
    Form->MetaDataTimerTimer(nullptr);
    ASSERT_TRUE(PollArrived());
    Minimise();
    ASSERT_TRUE(WaitForNotifications(3));
    EXPECT_EQ(Service.Notifications[2].ReplacesId, 0u);
    EXPECT_EQ(Service.Notifications[2].Body, QStringLiteral("Song C"));

    // Closing the window withdraws it too.
    const uint shown = Service.Notifications[2].Id;
    Form->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Service.Closed.size() == 2; }, 5000));
    EXPECT_EQ(Service.Closed.last(), shown);
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
}

// "Now Playing" never stands over silence: each way the sound stops takes the
// notification down within a second, and a start that reaches playing while
// the window is still minimised puts it up again with the line.
TEST_F(BackgroundTest, TheNotificationFollowsTheSoundWhileMinimised)
{
    auto network = std::make_unique<ScriptedNetworkState>();
    ScriptedNetworkState* net = network.get();
    Form->NetState = std::move(network);
    Form->Station.StreamURL = Server.URL("/stream.mp3");
    EndLoading();
    Form->PlayButtonClick(nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form->Playback.Sounding(); }, 20000));

    // Minimised before any poll: the body is the station's name, never empty.
    Minimise();
    ASSERT_TRUE(WaitForNotifications(1));
    EXPECT_EQ(Service.Notifications[0].Body, QStringLiteral("Tolvane Radio"));

    const auto withdrawnWithinASecond = [&](uint Id) {
        return QTest::qWaitFor([&] { return Service.Closed.contains(Id); }, 1000);
    };
    const auto presentedAgain = [&](int Count) {
        return QTest::qWaitFor([&] { return Form->Playback.Sounding(); }, 20000) && WaitForNotifications(Count);
    };

    // The listener's stop (the media controls, a key, --stop all come here).
    Form->StopButtonClick(nullptr);
    EXPECT_TRUE(withdrawnWithinASecond(Service.Notifications[0].Id));
    // Played again, still minimised: presented anew, with the line shown.
    Form->PlayButtonClick(nullptr);
    ASSERT_TRUE(presentedAgain(2));
    EXPECT_EQ(Service.Notifications[1].ReplacesId, 0u);
    EXPECT_EQ(Service.Notifications[1].Body, QStringLiteral("Tolvane Radio"));

    // A stream lost and restarted: withdrawn while it is retried, back once it plays.
    Form->MediaPlayer1->Stop();
    Form->RestartTimerTimer(Form->RestartTimer);
    EXPECT_TRUE(withdrawnWithinASecond(Service.Notifications[1].Id));
    ASSERT_TRUE(presentedAgain(3));

    // A restart with no network ("Network Connection Lost."): withdrawn, and nothing new.
    net->Connected = false;
    Form->MediaPlayer1->Stop();
    Form->RestartTimerTimer(Form->RestartTimer);
    EXPECT_EQ(Form->PlayerStatus->Text(), QStringLiteral("Network Connection Lost."));
    EXPECT_TRUE(withdrawnWithinASecond(Service.Notifications[2].Id));

    // A start that fails ("Failed to Connect") presents nothing.
    Form->Options.OpenStream = [](TMediaPlayer&, const QString&) { throw EAppError(QStringLiteral("refused")); };
    Form->PlayButtonClick(nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form->PlayerStatus->Text() == QLatin1String("Failed to Connect"); },
                                20000));
    EXPECT_FALSE(Form->NotificationCenter1.Shown(QStringLiteral("Background Song")));
    EXPECT_EQ(Service.Notifications.size(), 3);
    EXPECT_TRUE(Form->Playback.InBackground());
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
}

TEST_F(BackgroundTest, TheNotificationCarriesTheLineAsWritten)
{
    // The line shown before the stream plays; then minimised while it plays.
    Form->Playback.SetNowPlayingText(QStringLiteral("Tolvane News & Weather"));
    Form->MetaDataTimerTimer(nullptr);
    StartPlaying();
    Minimise();
    ASSERT_TRUE(WaitForNotifications(1));
    EXPECT_EQ(Service.Notifications[0].Body, QStringLiteral("Tolvane News & Weather"));
}

// The notification carries the line as the label shows it, cleaned of what
// could reach beyond it: no line break, no escape, no override left open.
TEST_F(BackgroundTest, TheNotificationCarriesTheCleanedLine)
{
    StartPlaying();
    EndLoading();
    Form->Playback.SetInBackground(true);
    ServeNowPlaying("<nowplaying><LIVETEXT>Song&#13;&#10;A &#27;&#x202E;gpj.exe</LIVETEXT><LIVEURL/></nowplaying>");
    Form->MetaDataTimerTimer(nullptr);
    ASSERT_TRUE(WaitForNotifications(1));
    const QString cleaned = QStringLiteral(u"Song A \u202Egpj.exe\u202C");
    EXPECT_EQ(Service.Notifications[0].Body, cleaned);
    EXPECT_EQ(Form->MetaData->Text(), cleaned);
}

TEST_F(BackgroundTest, MinimisedWhileNotPlayingPresentsNothing)
{
    EndLoading();
    Minimise();
    EXPECT_FALSE(Form->Playback.InBackground());
    // Nor does a later line change.
    Form->Playback.SetNowPlayingText(QStringLiteral("Song A"));
    Form->MetaDataTimerTimer(nullptr);
    ASSERT_TRUE(PollArrived());
    // The first thing the service receives is this marker.
    auto marker = Form->NotificationCenter1.CreateNotification();
    marker->Name = QStringLiteral("marker");
    Form->NotificationCenter1.PresentNotification(*marker);
    ASSERT_TRUE(WaitForNotifications(1));
    EXPECT_EQ(Service.Notifications[0].Body, QString());
    EXPECT_EQ(Service.Notifications.size(), 1);
}

TEST_F(BackgroundTest, NotificationCenterOnTheBus)
{
    TNotificationCenter center;
    center.SetBus(CenterBus());
    // A service that reads markup gets the text escaped.
    Service.Capabilities = {QStringLiteral("body"), QStringLiteral("body-markup")};
    const auto& received = Service.Notifications;
    TNotification song;
    song.Name = QStringLiteral("Background Song");
    song.AlertBody = QStringLiteral("Rock & <Roll>");
    TNotification other;
    other.Name = QStringLiteral("Other");
    other.AlertBody = QStringLiteral("Something else");
    center.PresentNotification(song);
    center.PresentNotification(other);
    ASSERT_TRUE(WaitForNotifications(2));
    EXPECT_EQ(received[0].Body, QStringLiteral("Rock &amp; &lt;Roll&gt;"));
    EXPECT_EQ(received[1].Body, QStringLiteral("Something else"));
    const uint songId = received[0].Id;

    // The listener clicks it: the event names it (and shows the center knows its id).
    QStringList activated;
    center.OnReceiveLocalNotification = [&](QObject*, const TNotification& n) { activated.append(n.AlertBody); };
    emit Service.ActionInvoked(songId, QStringLiteral("default"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !activated.isEmpty(); }, 5000));
    EXPECT_EQ(activated, QStringList{QStringLiteral("Rock & <Roll>")});

    // Two presentations in a row: the second waits for the first's answer,
    // and both replace the notification shown under the name.
    song.AlertBody = QStringLiteral("A");
    center.PresentNotification(song);
    song.AlertBody = QStringLiteral("B");
    center.PresentNotification(song);
    ASSERT_TRUE(WaitForNotifications(4));
    EXPECT_EQ(received[2].ReplacesId, songId);
    EXPECT_EQ(received[2].Body, QStringLiteral("A"));
    EXPECT_EQ(received[3].ReplacesId, songId);
    EXPECT_EQ(received[3].Body, QStringLiteral("B"));

    // Closed by the listener: the next presentation is a new notification.
    emit Service.NotificationClosed(songId, 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !center.Shown(song.Name); }, 5000));
    center.PresentNotification(song);
    ASSERT_TRUE(WaitForNotifications(5));
    EXPECT_EQ(received[4].ReplacesId, 0u);

    // Also the one whose answer may still be on its way.
    center.CancelAll();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !center.Shown(song.Name) && !center.Shown(other.Name); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Service.Closed.size() == 2; }, 5000));
    EXPECT_TRUE(Service.Closed.contains(received[4].Id));
    EXPECT_TRUE(Service.Closed.contains(received[1].Id));
}

TEST_F(BackgroundTest, OpeningTheNotificationBringsTheWindowBack)
{
    StartPlaying();
    EndLoading();
    Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    Minimise();
    ASSERT_TRUE(WaitForNotifications(1));
    const uint id = Service.Notifications[0].Id;

    // The service hands the token it got for this click first (Wayland
    // raises a window only with one), then the action.
    qunsetenv("XDG_ACTIVATION_TOKEN");
    emit Service.ActivationToken(id, QStringLiteral("token-of-the-click"));
    emit Service.ActionInvoked(id, QStringLiteral("default"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Form->isMinimized(); }, 5000));
    EXPECT_TRUE(Form->isVisible());
    EXPECT_FALSE(Form->Playback.InBackground());
    EXPECT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    // Handed to the window system with the request to activate.
    EXPECT_EQ(qEnvironmentVariable("XDG_ACTIVATION_TOKEN"), QStringLiteral("token-of-the-click"));
    qunsetenv("XDG_ACTIVATION_TOKEN");
    // Back in the foreground, the notification goes as after any restore.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Service.Closed.contains(id); }, 5000));

    // A click that came with no token raises the window all the same.
    Minimise();
    ASSERT_TRUE(WaitForNotifications(2));
    emit Service.ActionInvoked(Service.Notifications[1].Id, QStringLiteral("default"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Form->isMinimized(); }, 5000));
    EXPECT_TRUE(qEnvironmentVariableIsEmpty("XDG_ACTIVATION_TOKEN"));
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
}

TEST_F(BackgroundTest, NotificationCenterWithoutAService)
{
    // The service leaves the bus; then there is no bus at all.
    Bus->Connect(ServiceConnection).unregisterService(QStringLiteral("org.freedesktop.Notifications"));
    TNotificationCenter onBusWithoutService;
    onBusWithoutService.SetBus(CenterBus());
    TNotificationCenter withoutBus;
    withoutBus.SetBus(QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                                    QStringLiteral("tolvane-test-no-bus")));
    for (TNotificationCenter* center : {&onBusWithoutService, &withoutBus}) {
        TNotification song;
        song.Name = QStringLiteral("Background Song");
        QElapsedTimer clock;
        clock.start();
        center->PresentNotification(song);
        center->PresentNotification(song);
        center->CancelAll();
        center->PresentNotification(song);
        EXPECT_LT(clock.elapsed(), 100 * SanitizerSlowdown);
        // The failed answers arrive and leave nothing behind.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !center->Shown(song.Name); }, 5000));
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("tolvane-test-no-bus"));
    EXPECT_TRUE(Service.Notifications.isEmpty());
}

// Phone calls: the desktop has no dialer, so the handler is called directly.
TEST_F(LiveTest, PhoneCallsPauseAndResumeTheStream)
{
    // Before the player ever opened the stream every state is ignored.
    Form->PlayerStatus->SetText(QStringLiteral("Connecting..."));
    for (TCallState state : {TCallState::Incoming, TCallState::Connected, TCallState::Disconnected}) {
        Form->CallStateChanged(QStringLiteral("call"), state);
        EXPECT_EQ(Form->MediaPlayer1->State(), TMediaState::Unavailable);
        EXPECT_EQ(Form->PlayerStatus->Text(), QStringLiteral("Connecting..."));
    }

    StartPlaying();
    Form->PlayerStatus->SetText(QStringLiteral("Playing"));
    Form->RestartTimer->SetEnabled(true);
    Form->StopButton->SetVisible(true);
    for (TCallState state : {TCallState::Dialing, TCallState::None}) {
        Form->CallStateChanged(QStringLiteral("call"), state);
        EXPECT_EQ(Form->MediaPlayer1->State(), TMediaState::Playing);
        EXPECT_EQ(Form->PlayerStatus->Text(), QStringLiteral("Playing"));
        EXPECT_TRUE(Form->RestartTimer->Enabled());
    }

    Form->CallStateChanged(QStringLiteral("call"), TCallState::Incoming);
    EXPECT_EQ(Form->MediaPlayer1->State(), TMediaState::Stopped);
    EXPECT_EQ(Form->PlayerStatus->Text(), QStringLiteral("Paused"));
    EXPECT_FALSE(Form->RestartTimer->Enabled());
    EXPECT_TRUE(Form->StopButton->Visible());

    // The end of the call plays again and changes nothing else.
    Form->CallStateChanged(QStringLiteral("call"), TCallState::Disconnected);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form->MediaPlayer1->State() == TMediaState::Playing; }, 20000));
    EXPECT_EQ(Form->PlayerStatus->Text(), QStringLiteral("Paused"));
    EXPECT_FALSE(Form->RestartTimer->Enabled());

    // Stopped by the listener: a call changes nothing, its end still plays.
    Form->StopButtonClick(nullptr);
    Form->CallStateChanged(QStringLiteral("call"), TCallState::Connected);
    EXPECT_EQ(Form->PlayerStatus->Text(), QStringLiteral("Stopped"));
    Form->CallStateChanged(QStringLiteral("call"), TCallState::Disconnected);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form->MediaPlayer1->State() == TMediaState::Playing; }, 20000));
    EXPECT_EQ(Form->PlayerStatus->Text(), QStringLiteral("Stopped"));
    EXPECT_TRUE(Form->PlayButton->Visible());
}

#include "background_test.moc"
