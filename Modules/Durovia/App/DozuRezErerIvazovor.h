// The program's start: the application object, the Russian texts of Qt, the
// user's settings, the catalogue and the main window.
#pragma once

class QApplication;

namespace durovia {

// Makes Qt's own buttons and dialogs speak Russian whatever the system's
// language: loads qtbase_ru from Qt's translations. Answers whether it was
// found.
bool LoadQtTranslation(QApplication& app);

// Runs the program with its command line and answers the exit code. A
// project file named on the command line is opened at start.
int RunDurovia(int argc, char** argv);

}  // namespace durovia
