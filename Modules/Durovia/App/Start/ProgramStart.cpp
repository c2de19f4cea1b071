/*
 * Starts the program and handles its registration switches. RunDurovia builds an application
 * object whose notify passes every event through RunGuarded. It then sets the names, resources,
 * icon and Russian Qt catalogues, and only after that looks at the command line. "--version" and
 * the registration switches end the run before any window appears. Otherwise the splash, the
 * decimal separator, the catalogue and the main window follow in that order. Registration writes
 * or removes one value in a system-scope INI file under SystemSettingsFolder, and each failure is
 * reported through the registration error box.
 */
#include "Start/ProgramStart.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>
#include <QTranslator>
#include <cstdio>

#include "Help/HelpWindow.h"
#include "MainWindow/MainWindow.h"
#include "Materials.h"
#include "Platform/AppResources.h"
#include "Platform/AppSettings.h"
#include "Platform/AppVersion.h"
#include "Platform/Prompts.h"
#include "Start/SplashWindow.h"

namespace durovia {

namespace {

// The application object with the last line of the central error handler:
// an error that escapes an event handler is shown in the error box instead of
// ending the program.
class TApplication : public QApplication {
  public:
    TApplication(int& argc, char** argv, TPrompts& prompts)
        : QApplication(argc, argv), prompts_(prompts) {}

    // The active window becomes the parent of any error box. If the handler throws, `handled` is
    // never assigned and stays false, so the event counts as not handled.
    bool notify(QObject* receiver, QEvent* event) override {
        bool handled = false;
        RunGuarded(prompts_, activeWindow(),
                   [&] { handled = QApplication::notify(receiver, event); });
        return handled;
    }

  private:
    TPrompts& prompts_;
};

// The registration error box: what failed between the two fixed lines.
void ShowRegistrationError(TPrompts& prompts, const QString& failure) {
    prompts.MsgBox(nullptr,
                   QStringLiteral("Не удаётся зарегистрировать программу в системном реестре!\n") +
                       failure +
                       QStringLiteral("\nБудьте внимательны! Установку и удаление программы "
                                      "необходимо производить с правами администратора."),
                   msg_button::Ok, TMsgIcon::Error);
}

// FormatError means the file is there but is not readable as INI. Every other status is reported
// as no access, including NoError when the file is only not writable.
QString SettingsFailure(const QSettings& settings) {
    const QString file = QDir::toNativeSeparators(settings.fileName());
    if (settings.status() == QSettings::FormatError) {
        return QStringLiteral("Файл \"%1\" поврежден").arg(file);
    }
    return QStringLiteral("Нет доступа к файлу \"%1\"").arg(file);
}

// Prints the program's name and version for `durovia --version`.
void PrintVersion() {
    // An empty version text is printed as "0.0", giving "<title> 0.0 (<edition>)".
    const QString text =
        QString::fromUtf8(kApplicationTitle) + u' ' +
        (ProgramVersionText().isEmpty() ? QStringLiteral("0.0") : ProgramVersionText()) +
        QStringLiteral(" (") + QString::fromUtf8(kEditionName) + QStringLiteral(")\n");
    // The line is flushed at once, because RunDurovia returns right after printing it.
    std::fputs(text.toUtf8().constData(), stdout);
    std::fflush(stdout);
}

}  // namespace

TRegistration FindRegistrationSwitch(const QStringList& arguments) {
    bool reg = false;
    bool unreg = false;
    // Index 0, the program's path, is skipped. The name after the first character must match
    // whole: "/RegServer" counts, but "--regserver" leaves the name "-regserver" and does not.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a.size() < 2 || (a.front() != u'-' && a.front() != u'/')) {
            continue;
        }
        const QString name = a.mid(1);
        reg = reg || name.compare(QStringLiteral("REGSERVER"), Qt::CaseInsensitive) == 0;
        unreg = unreg || name.compare(QStringLiteral("UNREGSERVER"), Qt::CaseInsensitive) == 0;
    }
    // When both switches are present, Register wins.
    return reg ? TRegistration::Register
               : (unreg ? TRegistration::Unregister : TRegistration::None);
}

QString RegistrationValueName() {
    return QString::fromUtf8(kEditionName) + QStringLiteral("_Version_Executable_Path");
}

// "rel:/opt/xdg/:" skips the empty entry and the relative "rel", and gives "/opt/xdg".
QString SystemSettingsFolder() {
    const QStringList dirs =
        qEnvironmentVariable("XDG_CONFIG_DIRS").split(u':', Qt::SkipEmptyParts);
    for (const QString& dir : dirs) {
        if (QDir::isAbsolutePath(dir)) {
            return QDir::cleanPath(dir);
        }
    }
    return QStringLiteral("/etc/xdg");
}

bool RegisterSelf(TPrompts& prompts, const QStringList& arguments, const QString& appKey,
                  const QString& programPath) {
    const TRegistration what = FindRegistrationSwitch(arguments);
    if (what == TRegistration::None) {
        return false;
    }
    // The path is set before the QSettings object is built, so the system-scope INI file is placed
    // in this folder. The setting holds for every later system-scope INI QSettings in the process.
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, SystemSettingsFolder());
    QSettings settings(QSettings::IniFormat, QSettings::SystemScope,
                       QString::fromUtf8(kSettingsOrganization), appKey);
    // Only this file is the program's key: the organisation's file is not.
    settings.setFallbacksEnabled(false);
    // An unreadable file stops the run before anything is written. The answer is still true, so
    // the program ends with 0 even on failure.
    if (settings.status() != QSettings::NoError) {
        ShowRegistrationError(prompts, SettingsFailure(settings));
        return true;
    }
    if (what == TRegistration::Register) {
        settings.setValue(RegistrationValueName(), programPath);
    } else {
        settings.remove(RegistrationValueName());
    }
    // sync writes the change now, so a failed write shows in status(). A file that is not writable
    // counts as a failure too.
    settings.sync();
    if (settings.status() != QSettings::NoError || !settings.isWritable()) {
        ShowRegistrationError(prompts, SettingsFailure(settings));
        return true;
    }
    // Only after unregistering, and only when no key is left, is the file itself deleted. A file
    // still holding other keys is kept.
    if (what == TRegistration::Unregister && settings.allKeys().isEmpty() &&
        QFileInfo::exists(settings.fileName())) {
        QFile file(settings.fileName());
        if (!file.remove()) {
            ShowRegistrationError(prompts, QStringLiteral("Не удается удалить файл \"%1\"")
                                               .arg(QDir::toNativeSeparators(file.fileName())));
        }
    }
    return true;
}

bool LoadQtTranslation(QApplication& app) {
    // The default locale is Russian whatever the system's, so numbers and dates are formatted the
    // Russian way.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto install = [&app](const QString& name, const QString& where) {
        // The translator is owned by the application. If loading or installing fails, it is
        // deleted and the lambda answers false.
        auto* translator = new QTranslator(&app);
        if (!translator->load(name, where) || !QApplication::installTranslator(translator)) {
            delete translator;
            return false;
        }
        return true;
    };
    // Qt's catalogue of all its modules brings in qtbase_ru; where it is
    // missing, the base catalogue alone still speaks for the dialogs.
    const bool qt =
        install(QStringLiteral("qt_ru"), folder) || install(QStringLiteral("qtbase_ru"), folder);
    // Asked first: what Qt's catalogues of this version lack.
    const bool own = install(QStringLiteral("durovia_qt_ru"), QStringLiteral(":/translations"));
    // Both statements always run, so the program's own catalogue is installed even when Qt's are
    // missing. RunDurovia ignores the answer.
    return qt && own;
}

void OpenCommandLineProject(TMainWindow& window, const QStringList& arguments) {
    // Only the first argument not starting with "-" is opened, made absolute against the current
    // folder. A "/REGSERVER" argument never gets here, since RegisterSelf has already ended the
    // run.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (!arguments[i].startsWith(u'-')) {
            window.OpenProjectFile(QFileInfo(arguments[i]).absoluteFilePath());
            return;
        }
    }
}

int RunDurovia(int argc, char** argv) {
    TQtPrompts prompts;
    TApplication app(argc, argv, prompts);
    // The title is the caption of the message boxes (kApplicationTitle); the
    // desktop knows the program by its desktop entry.
    QApplication::setApplicationName(QStringLiteral("durovia"));
    QApplication::setOrganizationName(QString::fromUtf8(kSettingsOrganization));
    QGuiApplication::setDesktopFileName(QStringLiteral("durovia"));
    InitAppResources();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/pictures/durovia.svg")));
    LoadQtTranslation(app);
    const QStringList args = QApplication::arguments();
    // "--version" is honoured anywhere on the line. It prints before the registration switches are
    // looked at and before the splash.
    if (args.contains(QStringLiteral("--version"))) {
        PrintVersion();
        return 0;
    }
    // True means a switch was handled; the run ends with 0 whether or not the registration
    // succeeded.
    if (RegisterSelf(prompts, args, QString::fromUtf8(kApplicationKey),
                     QApplication::applicationFilePath())) {
        return 0;
    }
    ShowSplash();
    ApplyDecimalSeparator();

    // A catalogue file that exists but cannot be read ends the program.
    if (!RunGuarded(prompts, nullptr, [] { LoadCatalogue(); })) {
        // Without a catalogue no main window is built.
        return 1;
    }

    TMainWindow window(prompts);
    window.show();
    // The window is shown before the file opens, so its error box has a visible owner.
    OpenCommandLineProject(window, args);
    const int code = QApplication::exec();
    // The help window is destroyed here, while `app` still exists; `app` is destroyed last, after
    // `window`.
    THelpWindow::DestroyInstance();
    return code;
}

}  // namespace durovia
