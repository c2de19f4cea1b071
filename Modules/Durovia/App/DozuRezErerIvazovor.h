// The program's start: the application object, the Russian texts of Qt, the
// user's settings, the catalogue and the main window.
#pragma once

namespace durovia {

// Runs the program with its command line and answers the exit code. A
// project file named on the command line is opened at start.
int RunDurovia(int argc, char** argv);

}  // namespace durovia
