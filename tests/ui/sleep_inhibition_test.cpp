// While the stream plays the computer stays awake: the login manager's lock
// (a login manager of the test's own on a private bus, which hands out a real
// file descriptor and sees it closed, as logind does) is held exactly while
// the window plays, and released on stop and on close. Without the service
// the player plays on and its log says why.
#include "tests/support/log_capture.h"
#include "tests/support/private_session_bus.h"
#include "tests/ui/live_fixture.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>

#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

// logind's Inhibit as the player meets it: each lock is a pipe whose write end
// goes to the caller; the lock is held while that end is open anywhere.
class RecordingLoginManager : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    struct Inhibition {
        QString What, Who, Why, Mode;
        int ReadEnd;
    };
    QList<Inhibition> Calls;
    // Set: every call is refused with this error.
    QString Refusal;
    // Set: the calls wait for Answer().
    bool Hold = false;

    ~RecordingLoginManager() override
    {
        for (const Inhibition& call : Calls)
            ::close(call.ReadEnd);
    }

    // Locks whose descriptor is still open in some process.
    int Held() const
    {
        int held = 0;
        for (const Inhibition& call : Calls) {
            pollfd end{call.ReadEnd, POLLIN, 0};
            if (::poll(&end, 1, 0) == 0)
                ++held;
        }
        return held;
    }

    int Waiting() const { return int(FWaiting.size()); }
    void Answer()
    {
        for (auto& [bus, call] : FWaiting)
            bus.send(call.createReply(QVariant::fromValue(Lock())));
        FWaiting.clear();
    }

public slots:
    QDBusUnixFileDescriptor Inhibit(const QString& What, const QString& Who, const QString& Why, const QString& Mode)
    {
        if (!Refusal.isEmpty()) {
            sendErrorReply(QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"), Refusal);
            return {};
        }
        FPending = {What, Who, Why, Mode, -1};
        if (Hold) {
            setDelayedReply(true);
            FWaiting.emplace_back(connection(), message());
            return {};
        }
        return Lock();
    }

private:
    QDBusUnixFileDescriptor Lock()
    {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            return {};
        FPending.ReadEnd = ends[0];
        Calls.append(FPending);
        // The descriptor object keeps a copy of its own: this one goes now.
        QDBusUnixFileDescriptor lock(ends[1]);
        ::close(ends[1]);
        return lock;
    }

    Inhibition FPending;
    std::vector<std::pair<QDBusConnection, QDBusMessage>> FWaiting;
};

class SleepInhibitionTest : public WithPrivateSessionBus<LiveTest> {
protected:
    void SetUp() override
    {
        WithPrivateSessionBus::SetUp();
        if (!Bus)
            return;
        Form->Station.StreamURL = Server.URL("/stream.mp3");
        Form->Options.SleepInhibitor->SetBus(QDBusConnection::connectToBus(Bus->Address, PlayerConnection));
    }
    void BusEnding() override
    {
        QDBusConnection::disconnectFromBus(PlayerConnection);
        QDBusConnection::disconnectFromBus(ServiceConnection);
    }

    void OfferLoginManager()
    {
        QDBusConnection service = QDBusConnection::connectToBus(Bus->Address, ServiceConnection);
        ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/login1"), &LoginManager,
                                           QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.login1")));
    }

    void Play()
    {
        Form->PlayButtonClick(nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Form->StopButton->Visible(); }, 15000));
    }
    bool HeldBecomes(int Locks)
    {
        return QTest::qWaitFor([&] { return LoginManager.Held() == Locks; }, 5000);
    }

    const QString PlayerConnection = QStringLiteral("tolvane-test-sleep-player");
    const QString ServiceConnection = QStringLiteral("tolvane-test-login-manager");
    RecordingLoginManager LoginManager;
};

TEST_F(SleepInhibitionTest, TheComputerStaysAwakeExactlyWhileTheStreamPlays)
{
    OfferLoginManager();
    // Nothing is asked for before anything plays.
    EXPECT_TRUE(LoginManager.Calls.isEmpty());

    Play();
    ASSERT_TRUE(HeldBecomes(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form->Options.SleepInhibitor->Held(); }, 5000));
    ASSERT_EQ(LoginManager.Calls.size(), 1);
    const auto& call = LoginManager.Calls.constFirst();
    EXPECT_EQ(call.What, QStringLiteral("sleep"));
    EXPECT_EQ(call.Who, QStringLiteral("Tolvane Radio"));
    EXPECT_EQ(call.Why, QStringLiteral("Playing the stream"));
    EXPECT_EQ(call.Mode, QStringLiteral("block"));
    EXPECT_TRUE(Form->Options.SleepInhibitor->Held());

    // Stopped: released at once.
    Form->StopButtonClick(nullptr);
    EXPECT_FALSE(Form->Options.SleepInhibitor->Held());
    EXPECT_TRUE(HeldBecomes(0));

    // Played again: a new lock, released when the window closes while playing.
    Play();
    ASSERT_TRUE(HeldBecomes(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form->Options.SleepInhibitor->Held(); }, 5000));
    EXPECT_EQ(LoginManager.Calls.size(), 2);
    Form->close();
    EXPECT_FALSE(Form->Options.SleepInhibitor->Held());
    EXPECT_TRUE(HeldBecomes(0));
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
}

TEST_F(SleepInhibitionTest, AStopBeforeTheLockArrivesDropsTheLock)
{
    LoginManager.Hold = true;
    OfferLoginManager();
    Play();
    // The request has reached the login manager, which has not answered yet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return LoginManager.Waiting() == 1; }, 5000));
    Form->StopButtonClick(nullptr);
    LoginManager.Answer();
    ASSERT_EQ(LoginManager.Calls.size(), 1);
    // The answer's lock is let go as it arrives, and none is kept.
    EXPECT_TRUE(HeldBecomes(0));
    QTest::qWait(100);
    EXPECT_FALSE(Form->Options.SleepInhibitor->Held());
    EXPECT_EQ(LoginManager.Held(), 0);
}

TEST_F(SleepInhibitionTest, WithoutTheLoginManagerThePlayerPlaysOnAndSaysWhy)
{
    const struct {
        const char* Name;
        bool Offered;
        QString Refusal;
        QStringList Logged;
    } rows[] = {
        {"no login manager on the bus", false, {}, {QStringLiteral("may go to sleep"), QStringLiteral("ServiceUnknown")}},
        {"the login manager refuses", true, QStringLiteral("Permission denied"),
         {QStringLiteral("may go to sleep"), QStringLiteral("Permission denied")}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        LoginManager.Refusal = row.Refusal;
        if (row.Offered)
            OfferLoginManager();
        TLogCapture log("tolvane.media");
        Play();
        ASSERT_TRUE(QTest::qWaitFor([&] { return log.AnyContains(row.Logged); }, 10000))
            << log.Messages().join('\n').toStdString();
        EXPECT_FALSE(Form->Options.SleepInhibitor->Held());
        EXPECT_EQ(Form->PlayerStatus->Text(), QStringLiteral("Playing"));
        EXPECT_EQ(Form->MediaPlayer1->State(), TMediaState::Playing);
        Form->StopButtonClick(nullptr);
    }

    // No bus at all.
    Form->Options.SleepInhibitor->SetBus(QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                                                       QStringLiteral("tolvane-test-no-bus")));
    TLogCapture log("tolvane.media");
    Play();
    EXPECT_TRUE(log.AnyContains({QStringLiteral("No system bus")})) << log.Messages().join('\n').toStdString();
    EXPECT_EQ(Form->MediaPlayer1->State(), TMediaState::Playing);
    Form->StopButtonClick(nullptr);
    QDBusConnection::disconnectFromBus(QStringLiteral("tolvane-test-no-bus"));
}

#include "sleep_inhibition_test.moc"
