#include "RecordGui.h"

#include <QCoreApplication>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QObject>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>

#include "CadGlb.h"

namespace durovia {

namespace {

// The application's arguments must outlive it; Qt takes the platform's two
// out of them, so they are set anew for each application.
char argProgram[] = "durovia-cli";
char argPlatform[] = "-platform";
char argOffscreen[] = "offscreen";
int argCount = 0;
char* argValues[4] = {};

// The mark that the fonts are registered with this application: a child of
// the application object, gone with it.
constexpr const char* kFontsMark = "durovia-record-fonts";

// Qt's warnings are for its developers; a fatal error is still told.
void Quiet(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
        std::abort();
    }
}

}  // namespace

TRecordGui::TRecordGui() {
    if (QCoreApplication::instance() == nullptr) {
        previousHandler_ = qInstallMessageHandler(Quiet);
        argCount = 3;
        argValues[0] = argProgram;
        argValues[1] = argPlatform;
        argValues[2] = argOffscreen;
        argValues[3] = nullptr;
        own_ = std::make_unique<QGuiApplication>(argCount, argValues);
    }
    RegisterRecordFonts();
}

TRecordGui::~TRecordGui() {
    if (own_) {
        own_.reset();
        qInstallMessageHandler(previousHandler_);
    }
}

void RegisterRecordFonts() {
    QCoreApplication* app = QCoreApplication::instance();
    KADRIX_ASSERT(qobject_cast<QGuiApplication*>(app) != nullptr);
    if (app->findChild<QObject*>(QString::fromLatin1(kFontsMark), Qt::FindDirectChildrenOnly)) {
        return;
    }
    for (const char* file :
         {":/record/fonts/DejaVuSans.ttf", ":/record/fonts/DejaVuSans-Bold.ttf"}) {
        QFile font(QString::fromLatin1(file));
        const bool read = font.open(QIODevice::ReadOnly);
        const int id = read ? QFontDatabase::addApplicationFontFromData(font.readAll()) : -1;
        kadrix::Check(id >= 0, kadrix::Format("Не удалось загрузить шрифт расчета %s", file));
    }
    auto* mark = new QObject(app);
    mark->setObjectName(QString::fromLatin1(kFontsMark));
}

}  // namespace durovia
