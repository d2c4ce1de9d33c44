// The running player's answers to the session's other launches and to the
// command line. On the UI thread, from the bus's calls.
#include "ui/main/application_actions.h"

#include "platform/app_instance/application_service.h"
#include "ui/main/Unit1.h"
#include "ui/toolkit/error_report.h"
#include "ui/toolkit/window_raise.h"

#include <QTimer>

void BindApplicationActions(TApplicationService& Service, TForm1& Form)
{
    // Every request runs through the error guard, as every event binding does,
    // and goes through the same handlers as the media controls' requests.
    const auto guarded = [&Form](void (TForm1::*Action)()) {
        return [&Form, Action] { RunGuarded([&] { (Form.*Action)(); }); };
    };
    Service.OnActivate = [&Form](const QString& ActivationToken) { RaiseWindow(Form, ActivationToken); };
    // A player without a station (its configuration could not be had, or
    // named no stream) would stay so for the rest of its run: a new launch
    // takes its place and tries again, as a listener expects of a program
    // started anew.
    Service.GivesWay = [&Form] { return HasNoStation(Form); };
    Service.OnGiveWay = [&Form] { QTimer::singleShot(0, &Form, [&Form] { Form.close(); }); };
    Service.OnPlay = [&Form]() -> QString {
        if (Form.Playback.Phase() == TPlaybackPhase::Closing)
            return QStringLiteral("the player is closing");
        RunGuarded([&] { Form.MediaControlsPlay(); });
        return {};
    };
    Service.OnStop = guarded(&TForm1::MediaControlsStop);
    Service.OnToggle = guarded(&TForm1::MediaControlsPlayPause);
    // After the answer has gone: the asking launch learns that the player took
    // the request, and then the window closes (FormClose runs, the application ends).
    Service.OnQuit = [&Form] { QTimer::singleShot(0, &Form, [&Form] { Form.close(); }); };

    QObject::connect(&Form, &QObject::destroyed, &Service, [&Service] {
        Service.OnActivate = {};
        Service.GivesWay = {};
        Service.OnPlay = {};
        Service.OnGiveWay = Service.OnStop = Service.OnToggle = Service.OnQuit = {};
    });
}

bool HasNoStation(const TForm1& Form)
{
    // As the loading screen stands: the reload found no stream to play, and
    // nothing further happens in this run.
    return Form.Loading.NoStation();
}
