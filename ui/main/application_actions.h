#pragma once

class TApplicationService;
class TForm1;

// What the session's other launches and the command line ask of the running
// player (application_service.h) done to its window: a launch brings the
// window to the front; --play, --stop and --toggle do what the media controls
// do; --quit closes the window as the media controls' Quit does. Until the
// window goes.
void BindApplicationActions(TApplicationService& Service, TForm1& Form);
