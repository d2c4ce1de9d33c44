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
    Service.OnPlay = guarded(&TForm1::MediaControlsPlay);
    Service.OnStop = guarded(&TForm1::MediaControlsStop);
    Service.OnToggle = guarded(&TForm1::MediaControlsPlayPause);
    // After the answer has gone: the asking launch learns that the player took
    // the request, and then the window closes (FormClose runs, the application ends).
    Service.OnQuit = [&Form] { QTimer::singleShot(0, &Form, [&Form] { Form.close(); }); };

    QObject::connect(&Form, &QObject::destroyed, &Service, [&Service] {
        Service.OnActivate = {};
        Service.OnPlay = Service.OnStop = Service.OnToggle = Service.OnQuit = {};
    });
}
