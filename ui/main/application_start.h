#pragma once

// Creates the application and the main window, runs the event loop until the
// window has closed, and returns the loop's exit code.
int RunPlayer(int argc, char** argv);
