#include "app/player_start.h"

#include "core/app_error.h"
#include "core/log_categories.h"
#include "core/player_command.h"
#include "platform/app_instance/application_service.h"
#include "platform/app_instance/running_player.h"
#include "platform/http/net_http_client.h"
#include "platform/mpris/mpris_service.h"
#include "platform/power/sleep_inhibitor.h"
#include "ui/main/Unit1.h"
#include "ui/main/application_actions.h"
#include "ui/main/desktop_integration.h"
#include "ui/toolkit/first_paint.h"

#include <QApplication>
#include <QDBusConnection>
#include <QMessageBox>

#include <malloc.h>
#include <unistd.h>

#include <clocale>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace {

// glibc gives each thread that allocates an arena of its own, up to eight per
// core. The player's threads are many and short-lived (fetches, pictures, the
// media back end's), and each arena kept memory no thread was using: two
// arenas hold the same in about 0.8 MiB less (0.4 MiB less at the peak). A
// bound the user set (MALLOC_ARENA_MAX, or glibc's tunable) is left as it is.
void BoundMallocArenas()
{
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    if (std::getenv("MALLOC_ARENA_MAX") || (tunables && std::strstr(tunables, "arena_max")))
        return;
    mallopt(M_ARENA_MAX, 2);
}

// A failure before the window exists: the listener must learn why the player
// did not open. The message goes to standard error always, and to a message
// window where there is a screen to show one on.
void ReportStartFailure(const QString& Message)
{
    const QByteArray text = QStringLiteral("Tolvane Radio Player could not start: %1\n").arg(Message).toLocal8Bit();
    std::fputs(text.constData(), stderr);
    std::fflush(stderr);
    const QString platform = QGuiApplication::platformName();
    if (platform != QLatin1String("offscreen") && platform != QLatin1String("minimal"))
        QMessageBox::critical(nullptr, QStringLiteral("Tolvane Radio Player"), Message);
}

void Print(std::FILE* Stream, const QString& Text)
{
    std::fputs(Text.toLocal8Bit().constData(), Stream);
    std::fflush(Stream);
}

QStringList ArgumentsOf(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

// A player that gives way closes at once; this bounds a close that hangs.
constexpr int GivingWayTimeoutMs = 10000;

// The running player gave way: this launch runs once it has gone. Whether it did in time.
bool WaitForThePlayerThatGivesWay()
{
    qCInfo(LogUi) << "The session's player has no station and gives way: this launch runs in its place";
    if (RunningPlayer::WaitUntilGone(QDBusConnection::sessionBus(), GivingWayTimeoutMs))
        return true;
    Print(stderr, QStringLiteral("The running Tolvane Radio Player has no station and was to close for this launch, "
                                 "but it did not go\n"));
    return false;
}

// --play, --stop, --toggle, --quit: done by the player that runs in this
// session, or by nobody. Empty when this launch is to run the player itself
// (a player without a station gave way to --play).
std::optional<int> AskRunningPlayer(TPlayerRequest Request)
{
    const QString action = RemoteActionName(Request);
    const RunningPlayer::TAnswer answer = RunningPlayer::RunAction(QDBusConnection::sessionBus(), action);
    switch (answer.Outcome) {
    case RunningPlayer::TOutcome::Done:
        return 0;
    case RunningPlayer::TOutcome::GivingWay:
        if (WaitForThePlayerThatGivesWay())
            return std::nullopt;
        return 1;
    case RunningPlayer::TOutcome::NotRunning:
        Print(stderr, QStringLiteral("Tolvane Radio Player is not running%2, so nothing was done: --%1 acts on the "
                                     "running player. Start the player first.\n")
                          .arg(action, QDBusConnection::sessionBus().isConnected()
                                           ? QString()
                                           : QStringLiteral(" (there is no session bus to reach it on)")));
        return 1;
    case RunningPlayer::TOutcome::Failed:
        break;
    }
    Print(stderr, QStringLiteral("The running Tolvane Radio Player did not take --%1: %2\n").arg(action, answer.Error));
    return 1;
}

// The session's player already runs: its window comes forward instead of a
// second player starting. Empty when that worked; otherwise whether to start
// after all (the player went in the meantime) or the exit status.
std::optional<int> HandOverToRunningPlayer()
{
    const RunningPlayer::TAnswer answer = RunningPlayer::Activate(QDBusConnection::sessionBus());
    switch (answer.Outcome) {
    case RunningPlayer::TOutcome::Done:
        qCInfo(LogUi) << "The player already runs in this session: its window comes to the front instead";
        return 0;
    case RunningPlayer::TOutcome::NotRunning:
        return std::nullopt;
    case RunningPlayer::TOutcome::GivingWay:
        if (WaitForThePlayerThatGivesWay())
            return std::nullopt;
        return 1;
    case RunningPlayer::TOutcome::Failed:
        break;
    }
    Print(stderr, QStringLiteral("Tolvane Radio Player already runs in this session but did not answer: %1\n")
                      .arg(answer.Error));
    return 1;
}

// Replaces this process with the player started anew, with the same
// arguments less the player's own option (Qt's are kept). Returns only when
// that failed.
int RunAgainWithout(char** argv, TPlayerRequest Request)
{
    const QByteArray option = ("--" + RemoteActionName(Request)).toLatin1();
    std::vector<char*> arguments;
    for (char** argument = argv; *argument; ++argument)
        if (argument == argv || option != *argument)
            arguments.push_back(*argument);
    arguments.push_back(nullptr);
    // The executable itself, wherever it was started from.
    execv("/proc/self/exe", arguments.data());
    Print(stderr, QStringLiteral("Tolvane Radio Player could not start in place of the one that gave way: %1\n")
                      .arg(QString::fromLocal8Bit(std::strerror(errno))));
    return 1;
}

}   // namespace

int RunPlayer(int argc, char** argv)
{
    // The command line is judged before anything of the window system is
    // touched: a wrong option, --help and --version need no display, and an
    // action for the running player needs no window and no screen (it may
    // come from a terminal or a keyboard shortcut). Qt's own options
    // (-platform, -style, ...) are left for Qt.
    const TPlayerCommand command = ReadPlayerCommand(WithoutToolkitOptions(ArgumentsOf(argc, argv)));
    switch (command.Request) {
    case TPlayerRequest::Invalid:
        Print(stderr, QStringLiteral("tolvane-radio: %1\n\n").arg(command.Error) +
                          PlayerCommandUsage(QStringLiteral("tolvane-radio")));
        return 64;
    case TPlayerRequest::Help:
        Print(stdout, PlayerCommandUsage(QStringLiteral("tolvane-radio")));
        return 0;
    case TPlayerRequest::Version:
        Print(stdout, PlayerVersionText(QStringLiteral("tolvane-radio")));
        return 0;
    default:
        break;
    }
    if (IsRemoteRequest(command.Request)) {
        std::optional<int> status;
        {
            QCoreApplication application(argc, argv);
            status = AskRunningPlayer(command.Request);
        }
        if (status)
            return *status;
        // --play, and the running player had no station and gave way: this
        // launch becomes the new run, which plays as every run does. Started
        // afresh without the option, as a plain launch (the bus and Qt are
        // set up once per process).
        return RunAgainWithout(argv, command.Request);
    }

    BoundMallocArenas();
    try {
        // libcurl's global state must be set up before any thread exists.
        InitHTTPGlobal();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "Tolvane Radio Player could not start: %s\n", error.what());
        return 1;
    }
    // Before the media player starts its audio client, which reads them.
    SetAudioClientIdentity();
    LetTheCompositorDecorate();


    // No OpenGL at start: the web engine's module sets up the shared contexts
    // it needs when a web page is first shown (web_engine_loader.cpp).
    QApplication application(argc, argv);
    // Numbers are read and written with the C locale whatever the user's;
    // Qt has just set the user's.
    std::setlocale(LC_NUMERIC, "C");
    SetApplicationIdentity();

    // One player per desktop session: a second launch brings the first one's
    // window forward and ends, without a second window or a second stream.
    TApplicationService session;
    // A player that goes between the claim and the call leaves the name free:
    // claimed again, a few times at most.
    for (int attempt = 1, attempts = 3; attempt <= attempts; ++attempt) {
        bool claimed = attempt == attempts;
        switch (session.Claim(QDBusConnection::sessionBus())) {
        case TApplicationService::TClaim::Owned:
            claimed = true;
            break;
        case TApplicationService::TClaim::OwnedElsewhere:
            if (const std::optional<int> status = HandOverToRunningPlayer())
                return *status;
            // The other player went before it answered: this one takes its place.
            if (claimed)
                qCWarning(LogUi) << "The session's player neither answers nor goes, so this player runs on its own";
            break;
        case TApplicationService::TClaim::NoBus:
            qCWarning(LogUi).noquote() << "No session bus, so this player runs on its own: another launch starts"
                                       << "another player -" << session.ClaimError();
            claimed = true;
            break;
        case TApplicationService::TClaim::Failed:
            qCWarning(LogUi).noquote() << "The player could not take its name on the session bus, so it runs on"
                                       << "its own:" << session.ClaimError();
            claimed = true;
            break;
        }
        if (claimed)
            break;
    }

    // The desktop's services the window is handed; they outlive it. The media
    // controls are offered on the session bus once the window is on screen,
    // the sleep lock is asked of the system bus's login manager when the
    // stream plays.
    TMprisService mediaControls;
    TSleepInhibitor sleepInhibitor;
    TForm1Options options;
    options.MediaControls = &mediaControls;
    options.SleepInhibitor = &sleepInhibitor;

    // The window creates the HTTP layer, which may refuse.
    std::unique_ptr<TForm1> form;
    try {
        form = std::make_unique<TForm1>(nullptr, std::move(options));
    } catch (const std::exception& error) {
        ReportStartFailure(MessageOf(error));
        return 1;
    }
    Form1 = form.get();
    BindApplicationActions(session, *form);
    FitToScreen(*form, QSize(int(form->ClientWidth()), int(form->ClientHeight())));
    form->show();
    // The media controls belong to the window: offered while it lives. The
    // session bus is another process to wait for, and the media back end two
    // hundred libraries to map, so both come once the window is on screen;
    // or, for a window the desktop maps minimised or hidden (which paints
    // nothing until restored), once the event loop has run.
    TForm1* window = form.get();
    RunAfterFirstPaintOrWhileUnseen(window, [&mediaControls] {
        mediaControls.Register(QDBusConnection::sessionBus());
        TMediaPlayer::LoadBackEndInBackground();
    });
    // The main window's close ends the player, whatever other window is
    // still open: Qt's own end with the last window would wait for each of
    // them to agree.
    QObject::connect(form.get(), &TForm::Closed, &application, [] { QCoreApplication::exit(0); });
    return application.exec();
}
