// DozuRezErerIvazovor: the program's start: the application object, the title, the registration
// switches, the splash, the Russian texts of Qt, the user's settings, the
// catalogue and the main window.
#pragma once

#include <QString>
#include <QStringList>

class QApplication;

namespace durovia {

// Makes Qt's own buttons and dialogs speak Russian whatever the system's
// language: loads Qt's qt_ru (or qtbase_ru alone) from Qt's translations and
// the program's own catalogue of the texts they lack. Answers whether both
// were found.
bool LoadQtTranslation(QApplication& app);

class TMainWindow;
class TPrompts;

// The application key under which the program registers itself.
inline constexpr const char* kApplicationKey = "Orvex-Durovia";

// The registration switches of the command line.
enum class TRegistration { None, Register, Unregister };

// The switch among `arguments` (the program's own path first, skipped):
// "REGSERVER" or "UNREGSERVER" after "-" or "/", in any letter case, anywhere
// on the line. With both, registration.
TRegistration FindRegistrationSwitch(const QStringList& arguments);

// The name of the registration value: the edition name followed by
// "_Version_Executable_Path".
QString RegistrationValueName();

// The system-wide settings folder: the first absolute folder of
// XDG_CONFIG_DIRS, else /etc/xdg. The registration is kept there, in
// "Stradion/<application key>.ini".
QString SystemSettingsFolder();

// Handles the registration switches of `arguments`: "REGSERVER" writes the
// full path `programPath` into the system-wide settings file of `appKey`,
// "UNREGSERVER" removes it (and the file, when nothing else is left in it).
// A failure shows the registration error box. Answers true when a switch
// was there: the program then ends at once with exit code 0.
bool RegisterSelf(TPrompts& prompts, const QStringList& arguments, const QString& appKey,
                  const QString& programPath);

// Opens the first project file named among `arguments` (the program's own
// path first, skipped; switches start with "-") in the window, as Open does:
// a file that cannot be read shows its error and leaves the window's new
// design "Без имени" as it was.
void OpenCommandLineProject(TMainWindow& window, const QStringList& arguments);

// Runs the program with its command line and answers the exit code. A
// project file named on the command line is opened at start.
int RunDurovia(int argc, char** argv);

}  // namespace durovia
