#pragma once

// The player's composition root: creates the application, the desktop's
// services (one player per session, the media controls, the sleep lock) and
// the main window they are handed to, runs the event loop until the window has
// closed, and returns the loop's exit code; or hands a command line to the
// player that already runs.
int RunPlayer(int argc, char** argv);
