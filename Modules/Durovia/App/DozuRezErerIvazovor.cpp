#include "DozuRezErerIvazovor.h"

#include <QApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "AppSettings.h"
#include "MainFrm.h"
#include "Materials.h"
#include "Prompts.h"

namespace durovia {

namespace {

// The application object with the last line of the central error handler:
// an error that escapes an event handler is shown in the error box instead of
// ending the program.
class TApplication : public QApplication {
  public:
    TApplication(int& argc, char** argv, TPrompts& prompts)
        : QApplication(argc, argv), prompts_(prompts) {}

    bool notify(QObject* receiver, QEvent* event) override {
        bool handled = false;
        RunGuarded(prompts_, activeWindow(),
                   [&] { handled = QApplication::notify(receiver, event); });
        return handled;
    }

  private:
    TPrompts& prompts_;
};

}  // namespace

bool LoadQtTranslation(QApplication& app) {
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_ru"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QApplication::installTranslator(translator);
}

int RunDurovia(int argc, char** argv) {
    TQtPrompts prompts;
    TApplication app(argc, argv, prompts);
    QApplication::setApplicationName(QStringLiteral("durovia"));
    QApplication::setOrganizationName(QString::fromUtf8(kSettingsOrganization));
    LoadQtTranslation(app);
    ApplyDecimalSeparator();

    // A catalogue file that exists but cannot be read ends the program.
    if (!RunGuarded(prompts, nullptr, [] { LoadCatalogue(); })) {
        return 1;
    }

    RUvadUdiRoveRevo window(prompts);
    window.show();
    const QStringList args = QApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (!args[i].startsWith(u'-')) {
            window.OpenProjectFile(QFileInfo(args[i]).absoluteFilePath());
            break;
        }
    }
    return QApplication::exec();
}

}  // namespace durovia
