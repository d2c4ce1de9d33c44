// The player's entry point: creates the application and its main window and
// runs the event loop until the window closes. Reads no command line.
#include "ui/main/application_start.h"

int main(int argc, char** argv)
{
    return RunPlayer(argc, argv);
}
