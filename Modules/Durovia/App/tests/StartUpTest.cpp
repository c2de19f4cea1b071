// The program's start and its "Справка" menu: the registration switches, the
// version texts of the splash and the About box, the manual, the home page and
// the mail address handed to the desktop.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>
#include <memory>

#include "AppTestUtil.h"
#include "Help/AboutDialog.h"
#include "MainWindow/MainWindow.h"
#include "Materials.h"
#include "Platform/AppSettings.h"
#include "Platform/AppVersion.h"
#include "ProgramFiles.h"
#include "Start/ProgramStart.h"
#include "Start/SplashWindow.h"

using namespace durovia;
using durovia::test_util::TScriptedPrompts;

namespace {

// Handed to RegisterSelf both as the program's own argument and as the path to record, so the
// tests expect this exact text back from the registration file.
const QString kProgram = QStringLiteral("/opt/durovia/bin/durovia");

}  // namespace

// Each test gets a fresh system-wide settings folder from init, while config_ holds the user
// folders for the whole run; the registration tests read the file RegisterSelf writes straight
// from that system folder.
class StartUpTest : public QObject {
    Q_OBJECT

  private:
    // Held by pointer so init can replace it for every test; assigning a new one destroys the old
    // QTemporaryDir, which removes its folder and whatever registration file a test left there.
    std::unique_ptr<QTemporaryDir> system_;
    // Lives for the whole run and is handed once to UseTestFolders in initTestCase.
    QTemporaryDir config_;

    // The tests expect the registration to land here, which relies on init putting system_ first
    // in XDG_CONFIG_DIRS.
    QString RegistrationFile() const {
        return system_->path() + QStringLiteral("/Stradion/Orvex-Durovia.ini");
    }
    // The registration value as the file holds it; empty when it is not there.
    QString RegisteredPath() const {
        // A missing file or key gives an invalid QVariant, whose toString is empty; the tests
        // compare against QString() for "not registered".
        QSettings file(RegistrationFile(), QSettings::IniFormat);
        return file.value(RegistrationValueName()).toString();
    }
    // The argument list starts with the program path, as a real command line does, so the first
    // switch is never the first argument. The result is true when a switch was found and handled,
    // even if writing failed (failureShowsThreeLines), and false when the program should go on
    // (noSwitchGoesOn).
    bool Register(const QStringList& switches, TScriptedPrompts& prompts) {
        return RegisterSelf(prompts, QStringList{kProgram} + switches,
                            QString::fromUtf8(kApplicationKey), kProgram);
    }

  private slots:
    // The user-level settings folders are redirected once for the whole run.
    void initTestCase() { test_util::UseTestFolders(config_); }

    void init() {
        // Each test has a system-wide settings folder of its own.
        system_ = std::make_unique<QTemporaryDir>();
        // The path list is colon-separated and ends with the usual system folder, so only the
        // first entry is the test's own; qputenv takes bytes, hence toLocal8Bit.
        qputenv("XDG_CONFIG_DIRS", (system_->path() + QStringLiteral(":/etc/xdg")).toLocal8Bit());
    }

    // The documentation tests point the program data folder elsewhere; resetting it keeps that
    // from leaking into the next test.
    void cleanup() { SetProgramDataDir({}); }

    // --- The registration switches

    void findsSwitch_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("expected");
        // The enum is carried as int so the data column needs no registered metatype; findsSwitch
        // casts the result the same way.
        const int none = static_cast<int>(TRegistration::None);
        const int reg = static_cast<int>(TRegistration::Register);
        const int unreg = static_cast<int>(TRegistration::Unregister);
        QTest::newRow("slash lower") << QStringList{"/regserver"} << reg;
        QTest::newRow("hyphen upper") << QStringList{"-REGSERVER"} << reg;
        // A switch counts wherever it stands among the arguments, and its case does not matter.
        QTest::newRow("mixed case after a file") << QStringList{"a.rrc", "/RegServer"} << reg;
        QTest::newRow("unregister hyphen") << QStringList{"-unregserver"} << unreg;
        QTest::newRow("unregister slash upper") << QStringList{"/UNREGSERVER"} << unreg;
        // When both switches are given, registration wins regardless of their order.
        QTest::newRow("both: registration") << QStringList{"-unregserver", "/regserver"} << reg;
        // Only a single leading slash or a single hyphen makes a switch: no prefix or a double
        // hyphen gives None.
        QTest::newRow("no prefix") << QStringList{"regserver"} << none;
        QTest::newRow("two hyphens") << QStringList{"--regserver"} << none;
        QTest::newRow("a project") << QStringList{"project.rrc"} << none;
        QTest::newRow("nothing") << QStringList{} << none;
    }
    void findsSwitch() {
        QFETCH(QStringList, arguments);
        QFETCH(int, expected);
        // The program's own path is not a switch, whatever it is called.
        QCOMPARE(static_cast<int>(FindRegistrationSwitch(QStringList{"/regserver"} + arguments)),
                 expected);
    }

    // A full round trip: register writes kProgram under the value name, unregister removes it, and
    // no message box appears for either.
    void registersAndUnregisters() {
        TScriptedPrompts prompts;
        QVERIFY(Register({QStringLiteral("/regserver")}, prompts));
        QCOMPARE(RegisteredPath(), kProgram);
        QCOMPARE(RegistrationValueName(), QStringLiteral("Linux_Version_Executable_Path"));

        // Unregistration accepts the upper-case hyphen form too.
        QVERIFY(Register({QStringLiteral("-UNREGSERVER")}, prompts));
        QCOMPARE(RegisteredPath(), QString());
        // Nothing else was in the file: it goes too.
        QVERIFY(!QFile::exists(RegistrationFile()));
        QVERIFY(prompts.Boxes.empty());
    }

    // The unregister switch comes first here, and registration still takes place.
    void bothSwitchesOnlyRegister() {
        TScriptedPrompts prompts;
        QVERIFY(Register({QStringLiteral("-unregserver"), QStringLiteral("-regserver")}, prompts));
        QCOMPARE(RegisteredPath(), kProgram);
    }

    // Another value is put in the file first, to show that unregistration deletes only its own
    // value and keeps the file when anything else remains.
    void unregistrationKeepsOtherValues() {
        {
            // The subfolder does not exist in a fresh system folder, so it is made before
            // QSettings writes into it.
            QDir().mkpath(system_->path() + QStringLiteral("/Stradion"));
            // Scoped so the QSettings object is destroyed, and its values written to disk, before
            // RegisterSelf reads the file.
            QSettings file(RegistrationFile(), QSettings::IniFormat);
            file.setValue(QStringLiteral("Other_Version_Executable_Path"), QStringLiteral("/x"));
            file.setValue(RegistrationValueName(), kProgram);
        }
        TScriptedPrompts prompts;
        QVERIFY(Register({QStringLiteral("/unregserver")}, prompts));
        QCOMPARE(RegisteredPath(), QString());
        // Opened anew after unregistration so the values are read from disk, not from the earlier
        // object.
        QSettings file(RegistrationFile(), QSettings::IniFormat);
        QCOMPARE(file.value(QStringLiteral("Other_Version_Executable_Path")).toString(),
                 QStringLiteral("/x"));
    }

    // An argument that is not a switch leaves the registration untouched and creates no file.
    void noSwitchGoesOn() {
        TScriptedPrompts prompts;
        QVERIFY(!Register({QStringLiteral("project.rrc")}, prompts));
        QVERIFY(!QFile::exists(RegistrationFile()));
    }

    void failureShowsThreeLines() {
        // A folder where the file should be cannot be written, even by root.
        QVERIFY(QDir().mkpath(RegistrationFile()));
        TScriptedPrompts prompts;
        // The switch is still reported as handled although the write failed; the failure reaches
        // the user only through the single box.
        QVERIFY(Register({QStringLiteral("/regserver")}, prompts));
        QCOMPARE(prompts.Boxes.size(), std::size_t{1});
        // The box text is three lines separated by '\n': the failure, the file's path, and the
        // warning about administrator rights.
        const QStringList lines = prompts.Boxes[0].Text.split(u'\n');
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0],
                 QStringLiteral("Не удаётся зарегистрировать программу в системном реестре!"));
        // The path is shown with native separators, which on Linux are the same slashes.
        QVERIFY(lines[1].contains(QDir::toNativeSeparators(RegistrationFile())));
        QCOMPARE(lines[2], QStringLiteral("Будьте внимательны! Установку и удаление программы "
                                          "необходимо производить с правами администратора."));
        QCOMPARE(prompts.Boxes[0].Icon, TMsgIcon::Error);
        QCOMPARE(prompts.Boxes[0].Buttons, msg_button::Ok);
    }

    void programEndsAfterRegistration() {
        // The real program: it registers and ends with 0, without a window
        // that would keep it running.
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Only the test's folder is given, so the child process writes the same file
        // RegistrationFile reads.
        env.insert(QStringLiteral("XDG_CONFIG_DIRS"), system_->path());
        // The offscreen platform lets the child start without a display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        program.setProcessEnvironment(env);
        const QString path = QStringLiteral(TEST_BINARY_DIR "/bin/durovia");
        program.start(path, {QStringLiteral("-RegServer")});
        // If the program opened a window and kept running, the 30-second wait would fail here.
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        // The recorded path is the binary's own path as it was started, not kProgram.
        QCOMPARE(RegisteredPath(), path);

        // The same QProcess is reused once the first run has finished.
        program.start(path, {QStringLiteral("/unregserver")});
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitCode(), 0);
        QVERIFY(!QFile::exists(RegistrationFile()));
    }

    // --- Version texts

    void parsesVersion_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        // Only the first two numbers are taken, so "0.1.0" gives 0.1.
        QTest::newRow("three parts") << "0.1.0" << 0 << 1;
        QTest::newRow("two parts") << "2.13" << 2 << 13;
        QTest::newRow("none") << "" << 0 << 0;
        // A single number or non-numeric parts give 0.0, the same as empty text.
        QTest::newRow("one number") << "7" << 0 << 0;
        QTest::newRow("not numbers") << "a.b" << 0 << 0;
    }
    void parsesVersion() {
        QFETCH(QString, text);
        QFETCH(int, major);
        QFETCH(int, minor);
        const TProgramVersion version = ParseVersion(text);
        QCOMPARE(version.Major, major);
        QCOMPARE(version.Minor, minor);
    }

    void aboutBoxTexts() {
        TAboutDialog about(nullptr, TProgramVersion{3, 12});
        QCOMPARE(about.windowTitle(), QStringLiteral("О программе"));
        QStringList texts;
        // Labels with empty text are skipped; only the lines of text are compared, in the order
        // findChildren returns them.
        for (const QLabel* label : about.findChildren<QLabel*>()) {
            if (!label->text().isEmpty()) {
                texts << label->text();
            }
        }
        QCOMPARE(texts,
                 (QStringList{"Расчет жестких дорожных одежд",
                              "по МР 21.03-99 (с учетом ОДН 218.046-01)", "Версия 3.12 (Linux)"}));
        QVERIFY(about.findChild<QLabel*>(QStringLiteral("lbTitle"))->font().bold());
        auto* ok = about.findChild<QPushButton*>(QStringLiteral("btnOk"));
        QCOMPARE(ok->text(), QStringLiteral("OK"));
        QVERIFY(ok->isDefault());

        // A program without a version.
        TAboutDialog none(nullptr, ParseVersion(QString()));
        QCOMPARE(none.VersionLabel()->text(), QStringLiteral("Версия 0.0 (Linux)"));
        // The program as built carries the project's version.
        TAboutDialog built;
        // The version label is built with the same format and parser from the program's version
        // text.
        QCOMPARE(built.VersionLabel()->text(),
                 VersionText(kAboutVersionFormat, ParseVersion(ProgramVersionText())));
        // Without this check, a build with no version would still pass the comparison above, both
        // sides being "0.0".
        QVERIFY(!ProgramVersionText().isEmpty());
    }

    void splash() {
        TSplashWindow splash;
        // The window keeps a fixed 420 by 265 size; the bounds below are checked against it.
        QCOMPARE(splash.size(), QSize(420, 265));
        QVERIFY(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(splash.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        const QLabel* label = splash.VersionLabel();
        QCOMPARE(label->text(), VersionText("По МР 21.03-99. Версия %d.%d (%s)", ProgramVersion()));
        QVERIFY(label->font().bold());
        QVERIFY(label->alignment().testFlag(Qt::AlignRight));
        // Near the lower right corner, inside the picture.
        QVERIFY(label->geometry().bottom() < 265 && label->geometry().bottom() > 200);
        QVERIFY(label->geometry().right() < 420 && label->geometry().right() > 380);
    }

    // --- The "Справка" menu

    void documentationOpensManual() {
        // The manual is looked up in the program data folder; here it points at the build's bin
        // folder, and cleanup resets it.
        SetProgramDataDir(TEST_BINARY_DIR "/bin");
        TScriptedPrompts prompts;
        // The window takes the scripted prompts, so opening a file or address is recorded in
        // Opened instead of reaching the desktop.
        TMainWindow window(prompts);
        auto* item = window.findChild<QAction*>(QStringLiteral("miHelpHelp"));
        QVERIFY(item->isEnabled());
        QCOMPARE(item->shortcut(), QKeySequence(Qt::Key_F10));
        item->trigger();
        QCOMPARE(prompts.Opened.size(), std::size_t{1});
        QCOMPARE(prompts.Opened[0],
                 QUrl::fromLocalFile(QStringLiteral(TEST_BINARY_DIR "/bin/OrvexDurovia_doc.pdf")));
        QVERIFY(prompts.Boxes.empty());

        // The desktop cannot open it.
        prompts.DesktopOpens = false;
        item->trigger();
        // A manual that cannot be opened gives a plain box with no icon and a single OK button.
        QCOMPARE(prompts.LastBox(), QStringLiteral("Ошибка загрузки приложения"));
        QCOMPARE(prompts.Boxes.back().Icon, TMsgIcon::None);
        QCOMPARE(prompts.Boxes.back().Buttons, msg_button::Ok);
    }

    void documentationMissing() {
        QTemporaryDir empty;
        // An empty folder has no manual, so nothing is handed to the desktop and the same error
        // box is shown.
        SetProgramDataDir(empty.path().toStdString());
        TScriptedPrompts prompts;
        TMainWindow window(prompts);
        window.findChild<QAction*>(QStringLiteral("miHelpHelp"))->trigger();
        QVERIFY(prompts.Opened.empty());
        QCOMPARE(prompts.LastBox(), QStringLiteral("Ошибка загрузки приложения"));
    }

    void homePageAndMail() {
        TScriptedPrompts prompts;
        TMainWindow window(prompts);
        window.findChild<QAction*>(QStringLiteral("miHelpHome"))->trigger();
        window.findChild<QAction*>(QStringLiteral("miHelpMail"))->trigger();
        QCOMPARE(prompts.Opened.size(), std::size_t{2});
        QCOMPARE(prompts.Opened[0], QUrl(QString::fromUtf8(kDefaultHomePage)));
        // Mail is sent as a mailto URL: the address is its path and the subject, in the query,
        // starts with the program's title.
        QCOMPARE(prompts.Opened[1].scheme(), QStringLiteral("mailto"));
        QCOMPARE(prompts.Opened[1].path(), QString::fromUtf8(kDefaultSupportMail));
        QVERIFY(QUrlQuery(prompts.Opened[1])
                    .queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded)
                    .startsWith(QString::fromUtf8(kApplicationTitle)));

        // The addresses are settings.
        {
            // Written in a block so the settings reach disk before the menu items run again.
            QSettings settings(QSettings::IniFormat, QSettings::UserScope,
                               QString::fromUtf8(kSettingsOrganization),
                               QString::fromUtf8(kSettingsApplication));
            settings.setValue(QStringLiteral("HomePage"), QStringLiteral("https://example.org/r"));
            settings.setValue(QStringLiteral("SupportMail"), QStringLiteral("help@example.org"));
        }
        // The same window, not restarted, picks up the new addresses, so they are read at each
        // trigger.
        window.findChild<QAction*>(QStringLiteral("miHelpHome"))->trigger();
        window.findChild<QAction*>(QStringLiteral("miHelpMail"))->trigger();
        // Opened keeps every earlier entry, so the new home page and mail are entries 2 and 3.
        QCOMPARE(prompts.Opened[2], QUrl(QStringLiteral("https://example.org/r")));
        QCOMPARE(prompts.Opened[3].path(), QStringLiteral("help@example.org"));
        QVERIFY(prompts.Boxes.empty());
    }
};

QTEST_MAIN(StartUpTest)
#include "StartUpTest.moc"
