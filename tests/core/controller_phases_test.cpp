// Every playback input in every phase of playback, over the controller alone:
// the listener's (the play and stop images, the media keys, the desktop's
// media controls and its Quit), the window's own (the watchdog's tick with
// each answer of the network, the close) and the platform's (a phone call).
// Each row says, for a group of inputs that the window forwards to the same
// decision, the phase the input arrives in, the status texts that follow in
// order, the commands the controller gives, the phase it leaves and whether
// sound follows, once every start under way has ended (with a stream that
// opens). The window's own table (tests/ui/playback_phases_test.cpp) runs the
// same inputs end to end against a real stream.
#include "tests/core/controller_rig.h"
#include "tests/support/row_names.h"

#include <initializer_list>
#include <ostream>
#include <string>

namespace {

// Where a row takes the controller before its input.
enum class TSetup {
    Loading,      // the reload before its play step, the loading screen up; the play step follows the input
    Connecting,   // a start under way
    Playing,
    Dropped,      // playing, and the stream has stopped by itself since
    Stopped,      // stopped by the listener while playing
    Failed,       // the first start failed
    NoNetwork,    // the watchdog found the stream gone and no network to restart on
    Restarting,   // the watchdog's restart, its start under way
    Paused,       // a phone call paused the stream
    Closed,       // the window closed while playing
};

const char* SetupName(TSetup Setup)
{
    switch (Setup) {
    case TSetup::Loading:
        return "loading";
    case TSetup::Connecting:
        return "connecting";
    case TSetup::Playing:
        return "playing";
    case TSetup::Dropped:
        return "dropped";
    case TSetup::Stopped:
        return "stopped";
    case TSetup::Failed:
        return "failed";
    case TSetup::NoNetwork:
        return "no network";
    case TSetup::Restarting:
        return "restarting";
    case TSetup::Paused:
        return "paused";
    case TSetup::Closed:
        return "closed";
    }
    return "";
}

struct TInput {
    const char* Name;
    std::function<void(ControllerRig&)> Send;
};

// The network answers so for the tick alone.
TInput Tick(const char* Name, std::function<void(FakeBackEnd&)> Answers)
{
    return {Name, [Answers](ControllerRig& Rig) {
                Answers(Rig.BackEnd);
                Rig.Controller.WatchdogTick();
                Rig.BackEnd.Wifi = Rig.BackEnd.Mobile = Rig.BackEnd.Connected = true;
                Rig.BackEnd.Unanswered = false;
            }};
}

// The inputs, grouped by the decision the window hands them to.
enum class TGroup {
    PlayImage,
    Stops,
    PlayPause,
    PlayUnlessAsked,
    Close,
    TickWell,
    TickWifiGone,
    TickUnanswered,
    TickNoConnection,
    CallBegins,
    CallEnds
};

std::vector<TInput> InputsOf(TGroup Group)
{
    const auto play = [](ControllerRig& Rig) { Rig.Controller.Play(); };
    const auto stop = [](ControllerRig& Rig) { Rig.Controller.Stop(); };
    const auto playPause = [](ControllerRig& Rig) { Rig.Controller.PlayPause(); };
    const auto playUnlessAsked = [](ControllerRig& Rig) { Rig.Controller.PlayUnlessAsked(); };
    const auto close = [](ControllerRig& Rig) { Rig.Controller.Close(); };
    switch (Group) {
    case TGroup::PlayImage:
        return {{"the play image", play}};
    case TGroup::Stops:
        return {{"the stop image", stop}, {"the stop key", stop}, {"MPRIS Stop", stop}, {"MPRIS Pause", stop}};
    case TGroup::PlayPause:
        return {{"the play-pause key", playPause}, {"the mute key", playPause}, {"MPRIS PlayPause", playPause}};
    case TGroup::PlayUnlessAsked:
        return {{"the next-track key", playUnlessAsked},
                {"the previous-track key", playUnlessAsked},
                {"MPRIS Play", playUnlessAsked}};
    case TGroup::Close:
        return {{"the window's close", close}, {"MPRIS Quit", close}};
    case TGroup::TickWell:
        return {Tick("the watchdog's tick, the network all there", [](FakeBackEnd&) {})};
    case TGroup::TickWifiGone:
        return {Tick("the watchdog's tick, Wi-Fi gone", [](FakeBackEnd& Net) { Net.Wifi = false; })};
    case TGroup::TickUnanswered:
        return {
            Tick("the watchdog's tick, the network does not answer", [](FakeBackEnd& Net) { Net.Unanswered = true; })};
    case TGroup::TickNoConnection:
        return {Tick("the watchdog's tick, no connection", [](FakeBackEnd& Net) { Net.Connected = false; })};
    case TGroup::CallBegins:
        return {{"a phone call comes in", [](ControllerRig& Rig) { Rig.Controller.CallBegins(); }}};
    case TGroup::CallEnds:
        return {{"a phone call ends", [](ControllerRig& Rig) { Rig.Controller.CallEnds(); }}};
    }
    return {};
}

const char* GroupName(TGroup Group)
{
    switch (Group) {
    case TGroup::PlayImage:
        return "play image";
    case TGroup::Stops:
        return "stops";
    case TGroup::PlayPause:
        return "play-pause";
    case TGroup::PlayUnlessAsked:
        return "play unless asked";
    case TGroup::Close:
        return "close";
    case TGroup::TickWell:
        return "tick well";
    case TGroup::TickWifiGone:
        return "tick Wi-Fi gone";
    case TGroup::TickUnanswered:
        return "tick unanswered";
    case TGroup::TickNoConnection:
        return "tick no connection";
    case TGroup::CallBegins:
        return "call begins";
    case TGroup::CallEnds:
        return "call ends";
    }
    return "";
}

struct TPhaseRow {
    TSetup Setup;
    TGroup Group;
    // The phase the input arrives in (a failed start leaves the stream
    // stopped, a pause keeps the stop image).
    const char* Before;
    QStringList Texts;
    QStringList Commands;
    const char* After;
    bool Sound;
};

void PrintTo(const TPhaseRow& Row, std::ostream* Out)
{
    *Out << SetupName(Row.Setup) << ", " << GroupName(Row.Group);
}

// The steps that recur in the rows.
const QString Connecting = QStringLiteral("Connecting...");
const QString Playing = QStringLiteral("Playing");
const QString Stopped = QStringLiteral("Stopped");
const QString Retrying = QStringLiteral("Connection Lost...Retrying...");
const QString NoNetwork = QStringLiteral("Network Connection Lost.");
const QString Paused = QStringLiteral("Paused");

QStringList L(std::initializer_list<QString> Items)
{
    return QStringList(Items);
}
QStringList Join(std::initializer_list<QStringList> Parts)
{
    QStringList all;
    for (const QStringList& part : Parts)
        all += part;
    return all;
}

// A playing step once the loading screen is gone, and while it is up.
const QStringList PlayingStep = L({"watchdog on", "poll now"});
const QStringList PlayingStepWhileLoading = L({"watchdog on"});
// The listener's stop, with the player playing (or a start still in it) and without.
const QStringList StopWithPlayer = L({"stop player", "watchdog off", "poll off"});
const QStringList StopWithoutPlayer = L({"watchdog off", "poll off"});
const QStringList None;

const TPhaseRow PhaseRows[] = {
    // Over "Loading...": nothing acts before the reload's play step, which
    // starts the stream. A stop is kept for that step and ends its start
    // before any sound; a play cancels such a stop. The watchdog is not armed
    // yet, and no media was ever opened for a call to pause.
    {TSetup::Loading, TGroup::PlayImage, "loading", L({Connecting, Playing}),
     Join({L({"start"}), PlayingStepWhileLoading}), "playing", true},
    {TSetup::Loading, TGroup::Stops, "loading", L({Connecting, Stopped}), Join({L({"start"}), StopWithPlayer}),
     "stopped", false},
    {TSetup::Loading, TGroup::PlayPause, "loading", L({Connecting, Stopped}), Join({L({"start"}), StopWithPlayer}),
     "stopped", false},
    {TSetup::Loading, TGroup::PlayUnlessAsked, "loading", L({Connecting, Playing}),
     Join({L({"start"}), PlayingStepWhileLoading}), "playing", true},
    {TSetup::Loading, TGroup::Close, "loading", None, L({"watchdog off"}), "closing", false},
    {TSetup::Loading, TGroup::TickWell, "loading", L({Connecting, Playing}),
     Join({L({"start"}), PlayingStepWhileLoading}), "playing", true},
    {TSetup::Loading, TGroup::TickWifiGone, "loading", L({Connecting, Playing}),
     Join({L({"start"}), PlayingStepWhileLoading}), "playing", true},
    {TSetup::Loading, TGroup::TickUnanswered, "loading", L({Connecting, Playing}),
     Join({L({"start"}), PlayingStepWhileLoading}), "playing", true},
    {TSetup::Loading, TGroup::TickNoConnection, "loading", L({Connecting, Playing}),
     Join({L({"start"}), PlayingStepWhileLoading}), "playing", true},
    {TSetup::Loading, TGroup::CallBegins, "loading", L({Connecting, Playing}),
     Join({L({"start"}), PlayingStepWhileLoading}), "playing", true},
    {TSetup::Loading, TGroup::CallEnds, "loading", L({Connecting, Playing}),
     Join({L({"start"}), PlayingStepWhileLoading}), "playing", true},

    // A start under way: a play adds nothing and that start plays; a stop
    // gives it up before any sound, and so does the close. The watchdog
    // (off during a start) finds nothing lost on a network that answers,
    // and takes one that does not for mobile data gone, since this stream
    // has not played on Wi-Fi yet.
    {TSetup::Connecting, TGroup::PlayImage, "connecting", L({Playing}), PlayingStep, "playing", true},
    {TSetup::Connecting, TGroup::Stops, "connecting", L({Stopped}), StopWithPlayer, "stopped", false},
    {TSetup::Connecting, TGroup::PlayPause, "connecting", L({Stopped}), StopWithPlayer, "stopped", false},
    {TSetup::Connecting, TGroup::PlayUnlessAsked, "connecting", L({Playing}), PlayingStep, "playing", true},
    {TSetup::Connecting, TGroup::Close, "connecting", None, L({"watchdog off"}), "closing", false},
    {TSetup::Connecting, TGroup::TickWell, "connecting", L({Playing}), PlayingStep, "playing", true},
    {TSetup::Connecting, TGroup::TickWifiGone, "connecting", L({Playing}), PlayingStep, "playing", true},
    {TSetup::Connecting, TGroup::TickUnanswered, "connecting", L({Stopped, Retrying, Connecting, Playing}),
     Join({StopWithPlayer, L({"start"}), PlayingStep}), "playing", true},
    {TSetup::Connecting, TGroup::TickNoConnection, "connecting", L({Playing}), PlayingStep, "playing", true},
    {TSetup::Connecting, TGroup::CallBegins, "connecting", L({Playing}), PlayingStep, "playing", true},
    {TSetup::Connecting, TGroup::CallEnds, "connecting", L({Playing}), PlayingStep, "playing", true},

    // Playing: a play changes nothing, a stop silences it, the close stops
    // the player. The watchdog restarts once when the Wi-Fi it started on
    // goes (an unanswered question counts as no), and leaves a stream that
    // plays alone whatever else the network says. A call pauses the player
    // and leaves the stop image; its end plays again.
    {TSetup::Playing, TGroup::PlayImage, "playing", None, None, "playing", true},
    {TSetup::Playing, TGroup::Stops, "playing", L({Stopped}), StopWithPlayer, "stopped", false},
    {TSetup::Playing, TGroup::PlayPause, "playing", L({Stopped}), StopWithPlayer, "stopped", false},
    {TSetup::Playing, TGroup::PlayUnlessAsked, "playing", None, None, "playing", true},
    {TSetup::Playing, TGroup::Close, "playing", None, L({"stop player", "watchdog off"}), "closing", false},
    {TSetup::Playing, TGroup::TickWell, "playing", None, None, "playing", true},
    {TSetup::Playing, TGroup::TickWifiGone, "playing", L({Stopped, Retrying, Connecting, Playing}),
     Join({StopWithPlayer, L({"start"}), PlayingStep}), "playing", true},
    {TSetup::Playing, TGroup::TickUnanswered, "playing", L({Stopped, Retrying, Connecting, Playing}),
     Join({StopWithPlayer, L({"start"}), PlayingStep}), "playing", true},
    {TSetup::Playing, TGroup::TickNoConnection, "playing", None, None, "playing", true},
    {TSetup::Playing, TGroup::CallBegins, "playing", L({Paused}), L({"watchdog off", "stop player"}), "playing", false},
    {TSetup::Playing, TGroup::CallEnds, "playing", None, L({"resume player"}), "playing", true},

    // The stream stopped by itself, the stop image still up: the play image
    // (hidden) would start it, the other plays see the listener's word and
    // add nothing. The watchdog restarts it, or without a network says so
    // and waits for the listener.
    {TSetup::Dropped, TGroup::PlayImage, "playing", L({Connecting, Playing}), Join({L({"start"}), PlayingStep}),
     "playing", true},
    {TSetup::Dropped, TGroup::Stops, "playing", L({Stopped}), StopWithoutPlayer, "stopped", false},
    {TSetup::Dropped, TGroup::PlayPause, "playing", L({Stopped}), StopWithoutPlayer, "stopped", false},
    {TSetup::Dropped, TGroup::PlayUnlessAsked, "playing", None, None, "playing", false},
    {TSetup::Dropped, TGroup::Close, "playing", None, L({"watchdog off"}), "closing", false},
    {TSetup::Dropped, TGroup::TickWell, "playing", L({Stopped, Retrying, Connecting, Playing}),
     Join({StopWithoutPlayer, L({"start"}), PlayingStep}), "playing", true},
    {TSetup::Dropped, TGroup::TickWifiGone, "playing", L({Stopped, Retrying, Connecting, Playing}),
     Join({StopWithoutPlayer, L({"start"}), PlayingStep}), "playing", true},
    {TSetup::Dropped, TGroup::TickUnanswered, "playing", L({Stopped, Retrying, Connecting, Playing}),
     Join({StopWithoutPlayer, L({"start"}), PlayingStep}), "playing", true},
    {TSetup::Dropped, TGroup::TickNoConnection, "playing", L({Stopped, Retrying, NoNetwork}), StopWithoutPlayer,
     "stopped", false},
    {TSetup::Dropped, TGroup::CallBegins, "playing", None, None, "playing", false},
    {TSetup::Dropped, TGroup::CallEnds, "playing", None, L({"resume player"}), "playing", true},

    // Stopped by the listener (the watchdog off since): every play starts
    // once and plays; a stop shows "Stopped" again. A tick arrives only
    // from a watchdog switched off meanwhile: the Wi-Fi it started on gone,
    // it restarts all the same. A call's end plays the media the player
    // still holds, under "Stopped".
    {TSetup::Stopped, TGroup::PlayImage, "stopped", L({Connecting, Playing}), Join({L({"start"}), PlayingStep}),
     "playing", true},
    {TSetup::Stopped, TGroup::Stops, "stopped", L({Stopped}), StopWithoutPlayer, "stopped", false},
    {TSetup::Stopped, TGroup::PlayPause, "stopped", L({Connecting, Playing}), Join({L({"start"}), PlayingStep}),
     "playing", true},
    {TSetup::Stopped, TGroup::PlayUnlessAsked, "stopped", L({Connecting, Playing}), Join({L({"start"}), PlayingStep}),
     "playing", true},
    {TSetup::Stopped, TGroup::Close, "stopped", None, L({"watchdog off"}), "closing", false},
    {TSetup::Stopped, TGroup::TickWell, "stopped", None, None, "stopped", false},
    {TSetup::Stopped, TGroup::TickWifiGone, "stopped", L({Stopped, Retrying, Connecting, Playing}),
     Join({StopWithoutPlayer, L({"start"}), PlayingStep}), "playing", true},
    {TSetup::Stopped, TGroup::TickUnanswered, "stopped", L({Stopped, Retrying, Connecting, Playing}),
     Join({StopWithoutPlayer, L({"start"}), PlayingStep}), "playing", true},
    {TSetup::Stopped, TGroup::TickNoConnection, "stopped", None, None, "stopped", false},
    {TSetup::Stopped, TGroup::CallBegins, "stopped", None, None, "stopped", false},
    {TSetup::Stopped, TGroup::CallEnds, "stopped", None, L({"resume player"}), "stopped", true},

    // A start that failed: as stopped, except that nothing was ever opened
    // (a call does nothing) and that the stream never played on Wi-Fi, so
    // only an unanswered network (mobile data gone) makes a tick restart.
    {TSetup::Failed, TGroup::PlayImage, "stopped", L({Connecting, Playing}), Join({L({"start"}), PlayingStep}),
     "playing", true},
    {TSetup::Failed, TGroup::Stops, "stopped", L({Stopped}), StopWithoutPlayer, "stopped", false},
    {TSetup::Failed, TGroup::PlayPause, "stopped", L({Connecting, Playing}), Join({L({"start"}), PlayingStep}),
     "playing", true},
    {TSetup::Failed, TGroup::PlayUnlessAsked, "stopped", L({Connecting, Playing}), Join({L({"start"}), PlayingStep}),
     "playing", true},
    {TSetup::Failed, TGroup::Close, "stopped", None, L({"watchdog off"}), "closing", false},
    {TSetup::Failed, TGroup::TickWell, "stopped", None, None, "stopped", false},
    {TSetup::Failed, TGroup::TickWifiGone, "stopped", None, None, "stopped", false},
    {TSetup::Failed, TGroup::TickUnanswered, "stopped", L({Stopped, Retrying, Connecting, Playing}),
     Join({StopWithoutPlayer, L({"start"}), PlayingStep}), "playing", true},
    {TSetup::Failed, TGroup::TickNoConnection, "stopped", None, None, "stopped", false},
    {TSetup::Failed, TGroup::CallBegins, "stopped", None, None, "stopped", false},
    {TSetup::Failed, TGroup::CallEnds, "stopped", None, None, "stopped", false},

    // No network to restart on: as stopped by the listener.
    {TSetup::NoNetwork, TGroup::PlayImage, "stopped", L({Connecting, Playing}), Join({L({"start"}), PlayingStep}),
     "playing", true},
    {TSetup::NoNetwork, TGroup::Stops, "stopped", L({Stopped}), StopWithoutPlayer, "stopped", false},
    {TSetup::NoNetwork, TGroup::PlayPause, "stopped", L({Connecting, Playing}), Join({L({"start"}), PlayingStep}),
     "playing", true},
    {TSetup::NoNetwork, TGroup::PlayUnlessAsked, "stopped", L({Connecting, Playing}), Join({L({"start"}), PlayingStep}),
     "playing", true},
    {TSetup::NoNetwork, TGroup::Close, "stopped", None, L({"watchdog off"}), "closing", false},
    {TSetup::NoNetwork, TGroup::TickWell, "stopped", None, None, "stopped", false},
    {TSetup::NoNetwork, TGroup::TickWifiGone, "stopped", L({Stopped, Retrying, Connecting, Playing}),
     Join({StopWithoutPlayer, L({"start"}), PlayingStep}), "playing", true},
    {TSetup::NoNetwork, TGroup::TickUnanswered, "stopped", L({Stopped, Retrying, Connecting, Playing}),
     Join({StopWithoutPlayer, L({"start"}), PlayingStep}), "playing", true},
    {TSetup::NoNetwork, TGroup::TickNoConnection, "stopped", None, None, "stopped", false},
    {TSetup::NoNetwork, TGroup::CallBegins, "stopped", None, None, "stopped", false},
    {TSetup::NoNetwork, TGroup::CallEnds, "stopped", None, L({"resume player"}), "stopped", true},

    // The watchdog's restart with its start under way: as any start, except
    // that the stream has played on Wi-Fi, so a tick without it restarts
    // once more; and the media opened before, so a call's end plays it.
    {TSetup::Restarting, TGroup::PlayImage, "connecting", L({Playing}), PlayingStep, "playing", true},
    {TSetup::Restarting, TGroup::Stops, "connecting", L({Stopped}), StopWithPlayer, "stopped", false},
    {TSetup::Restarting, TGroup::PlayPause, "connecting", L({Stopped}), StopWithPlayer, "stopped", false},
    {TSetup::Restarting, TGroup::PlayUnlessAsked, "connecting", L({Playing}), PlayingStep, "playing", true},
    {TSetup::Restarting, TGroup::Close, "connecting", None, L({"watchdog off"}), "closing", false},
    {TSetup::Restarting, TGroup::TickWell, "connecting", L({Playing}), PlayingStep, "playing", true},
    {TSetup::Restarting, TGroup::TickWifiGone, "connecting", L({Stopped, Retrying, Connecting, Playing}),
     Join({StopWithPlayer, L({"start"}), PlayingStep}), "playing", true},
    {TSetup::Restarting, TGroup::TickUnanswered, "connecting", L({Stopped, Retrying, Connecting, Playing}),
     Join({StopWithPlayer, L({"start"}), PlayingStep}), "playing", true},
    {TSetup::Restarting, TGroup::TickNoConnection, "connecting", L({Playing}), PlayingStep, "playing", true},
    {TSetup::Restarting, TGroup::CallBegins, "connecting", L({Playing}), PlayingStep, "playing", true},
    {TSetup::Restarting, TGroup::CallEnds, "connecting", L({Playing}), Join({L({"resume player"}), PlayingStep}),
     "playing", true},

    // Paused for a call, the stop image up and the watchdog off: a play
    // image (hidden) starts afresh, the other plays add nothing; a stop
    // stops. A tick (from a watchdog switched off meanwhile) takes the pause
    // for a lost stream. The call's end plays again, still under "Paused".
    {TSetup::Paused, TGroup::PlayImage, "playing", L({Connecting, Playing}), Join({L({"start"}), PlayingStep}),
     "playing", true},
    {TSetup::Paused, TGroup::Stops, "playing", L({Stopped}), StopWithoutPlayer, "stopped", false},
    {TSetup::Paused, TGroup::PlayPause, "playing", L({Stopped}), StopWithoutPlayer, "stopped", false},
    {TSetup::Paused, TGroup::PlayUnlessAsked, "playing", None, None, "playing", false},
    {TSetup::Paused, TGroup::Close, "playing", None, L({"watchdog off"}), "closing", false},
    {TSetup::Paused, TGroup::TickWell, "playing", L({Stopped, Retrying, Connecting, Playing}),
     Join({StopWithoutPlayer, L({"start"}), PlayingStep}), "playing", true},
    {TSetup::Paused, TGroup::TickWifiGone, "playing", L({Stopped, Retrying, Connecting, Playing}),
     Join({StopWithoutPlayer, L({"start"}), PlayingStep}), "playing", true},
    {TSetup::Paused, TGroup::TickUnanswered, "playing", L({Stopped, Retrying, Connecting, Playing}),
     Join({StopWithoutPlayer, L({"start"}), PlayingStep}), "playing", true},
    {TSetup::Paused, TGroup::TickNoConnection, "playing", L({Stopped, Retrying, NoNetwork}), StopWithoutPlayer,
     "stopped", false},
    {TSetup::Paused, TGroup::CallBegins, "playing", None, None, "playing", false},
    {TSetup::Paused, TGroup::CallEnds, "playing", None, L({"resume player"}), "playing", true},

    // After the close, until the application has quit: the inputs that
    // still arrive start nothing, stop nothing and sound nothing.
    {TSetup::Closed, TGroup::PlayImage, "closing", None, None, "closing", false},
    {TSetup::Closed, TGroup::Stops, "closing", None, None, "closing", false},
    {TSetup::Closed, TGroup::PlayPause, "closing", None, None, "closing", false},
    {TSetup::Closed, TGroup::PlayUnlessAsked, "closing", None, None, "closing", false},
    {TSetup::Closed, TGroup::Close, "closing", None, L({"watchdog off"}), "closing", false},
    {TSetup::Closed, TGroup::TickWell, "closing", None, None, "closing", false},
    {TSetup::Closed, TGroup::TickWifiGone, "closing", None, None, "closing", false},
    {TSetup::Closed, TGroup::TickUnanswered, "closing", None, None, "closing", false},
    {TSetup::Closed, TGroup::TickNoConnection, "closing", None, None, "closing", false},
    {TSetup::Closed, TGroup::CallBegins, "closing", None, None, "closing", false},
    {TSetup::Closed, TGroup::CallEnds, "closing", None, None, "closing", false},
};

// Takes the rig to Setup as the window's inputs would.
void Reach(ControllerRig& Rig, TSetup Setup)
{
    TPlaybackController& controller = Rig.Controller;
    FakeBackEnd& backEnd = Rig.BackEnd;
    if (Setup == TSetup::Loading) {
        Rig.Loading.Begin();
        controller.BeginReload();
        return;
    }
    Rig.Loading.Finish();
    controller.Play();
    switch (Setup) {
    case TSetup::Loading:
    case TSetup::Connecting:
        return;
    case TSetup::Failed:
        backEnd.FinishStarts(false);
        return;
    default:
        break;
    }
    backEnd.FinishStarts();
    ASSERT_TRUE(controller.Sounding());
    switch (Setup) {
    case TSetup::Dropped:
        backEnd.Playing = false;
        break;
    case TSetup::Stopped:
        controller.Stop();
        break;
    case TSetup::NoNetwork:
        backEnd.Playing = false;
        backEnd.Connected = false;
        controller.WatchdogTick();
        backEnd.Connected = true;
        ASSERT_EQ(controller.Status(), NoNetwork);
        break;
    case TSetup::Restarting:
        backEnd.Playing = false;
        controller.WatchdogTick();
        ASSERT_EQ(controller.Status(), Connecting);
        break;
    case TSetup::Paused:
        controller.CallBegins();
        ASSERT_EQ(controller.Status(), Paused);
        break;
    case TSetup::Closed:
        controller.Close();
        break;
    default:
        break;
    }
}

class ControllerPhaseInputs : public testing::TestWithParam<TPhaseRow> {};

TEST_P(ControllerPhaseInputs, HaveTheirPhasesOutcome)
{
    const TPhaseRow& row = GetParam();
    for (const TInput& input : InputsOf(row.Group)) {
        SCOPED_TRACE(std::string("phase \"") + row.Before + "\" (" + SetupName(row.Setup) + "), input: " + input.Name);
        ControllerRig rig;
        ASSERT_NO_FATAL_FAILURE(Reach(rig, row.Setup));
        EXPECT_STREQ(PhaseName(rig.Controller.Phase()), row.Before);
        rig.Forget();

        input.Send(rig);
        // Over "Loading..." the reload's play step comes next.
        if (row.Setup == TSetup::Loading)
            rig.Controller.ReloadPlayStep();
        rig.BackEnd.FinishStarts();

        EXPECT_EQ(rig.Texts, row.Texts) << rig.Texts.join(", ").toStdString();
        EXPECT_EQ(rig.Commands, row.Commands) << rig.Commands.join(", ").toStdString();
        EXPECT_STREQ(PhaseName(rig.Controller.Phase()), row.After);
        EXPECT_EQ(rig.BackEnd.Playing, row.Sound);
        // The stop image shows exactly while the phase is playing, and never
        // once the window is closing.
        EXPECT_EQ(rig.Controller.Sounding(), std::string(row.After) == "playing");
        // Every start opens the station's stream.
        if (rig.Commands.contains(QStringLiteral("start"))) {
            EXPECT_EQ(rig.BackEnd.LastAddress, rig.Station.StreamURL);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, ControllerPhaseInputs, testing::ValuesIn(PhaseRows),
                         [](const testing::TestParamInfo<TPhaseRow>& Info) {
                             return RowTestName(std::string(SetupName(Info.param.Setup)) + " " +
                                                GroupName(Info.param.Group));
                         });

// The watchdog's three conditions, tested in order, with the Wi-Fi answer the
// stream started on: a restart is due when the Wi-Fi it started on went, when
// the mobile data it started on went, or when a stream the listener did not
// stop has stopped by itself.
struct TWatchdogRow {
    const char* Name;
    bool StartedOnWifi;
    bool WifiNow;
    bool MobileNow;
    bool StoppedByItself;
    bool Restarts;
};

void PrintTo(const TWatchdogRow& Row, std::ostream* Out)
{
    *Out << Row.Name;
}

const TWatchdogRow WatchdogRows[] = {
    {"all well on Wi-Fi", true, true, true, false, false},
    {"all well on mobile data", false, false, true, false, false},
    {"Wi-Fi gone after starting on it", true, false, true, false, true},
    {"mobile data gone after starting without Wi-Fi", false, true, false, false, true},
    {"Wi-Fi came after starting on mobile data", false, true, true, false, false},
    {"mobile data gone while on Wi-Fi", true, true, false, false, false},
    {"stopped by itself, the network as it was", true, true, true, true, true},
};

class ControllerWatchdog : public testing::TestWithParam<TWatchdogRow> {};

TEST_P(ControllerWatchdog, RestartsOncePerLoss)
{
    const TWatchdogRow& row = GetParam();
    ControllerRig rig;
    rig.Loading.Finish();
    rig.BackEnd.Wifi = row.StartedOnWifi;
    rig.Controller.Play();
    rig.BackEnd.FinishStarts();
    ASSERT_EQ(rig.Controller.PlayingOnWifi(), row.StartedOnWifi);
    rig.BackEnd.Wifi = row.WifiNow;
    rig.BackEnd.Mobile = row.MobileNow;
    rig.BackEnd.Playing = !row.StoppedByItself;
    rig.Forget();

    rig.Controller.WatchdogTick();
    if (!row.Restarts) {
        EXPECT_TRUE(rig.Texts.isEmpty()) << rig.Texts.join(", ").toStdString();
        EXPECT_TRUE(rig.Commands.isEmpty()) << rig.Commands.join(", ").toStdString();
        return;
    }
    EXPECT_EQ(rig.Texts, L({Stopped, Retrying, Connecting}));
    EXPECT_EQ(rig.Commands.count(QStringLiteral("start")), 1);
    // The restart switched the watchdog off: until its start plays, another
    // loss is not counted again.
    EXPECT_EQ(rig.Commands.last(), QStringLiteral("start"));
    EXPECT_TRUE(rig.Commands.contains(QStringLiteral("watchdog off")));
}

INSTANTIATE_TEST_SUITE_P(Rows, ControllerWatchdog, testing::ValuesIn(WatchdogRows), RowName());

}   // namespace
