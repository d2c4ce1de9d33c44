// The player's entry point: creates the application and its main window and
// runs the event loop until the window closes; or, with --play, --stop,
// --toggle or --quit, asks the player that already runs to do that.
#include "app/player_start.h"

int main(int argc, char** argv)
{
    return RunPlayer(argc, argv);
}
