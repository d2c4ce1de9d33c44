#pragma once

class TApplicationService;
class TForm1;

// What the session's other launches and the command line ask of the running
// player (application_service.h) done to its window: a launch brings the
// window to the front; --play, --stop and --toggle do what the media controls
// do; --quit closes the window as the media controls' Quit does. A player
// without a station gives way to a launch or a --play instead: it closes, and
// the launch runs in its place. Until the window goes.
void BindApplicationActions(TApplicationService& Service, TForm1& Form);

// The player has no station and will get none in this run: its reload ended
// at "Sorry, No data available" or at "Loading..." without a stream.
bool HasNoStation(const TForm1& Form);
