// What the record's layout needs of Qt: a Gui application (for the fonts) and
// the record's own fonts.
#pragma once

#include <QString>
#include <QtGlobal>
#include <memory>

class QGuiApplication;

namespace durovia {

// The family of the record's text: DejaVu Sans from the library's resources.
inline constexpr const char* kRecordFontFamily = "DejaVu Sans";

// TRecordGui makes, for as long as it lives, a Qt Gui application on the
// offscreen platform when the process has none (the command-line tool, which
// has no display and otherwise no Qt), and registers the record's fonts with
// the application there is. Qt's messages meanwhile (a missing runtime
// folder) are kept off the tool's standard error. Made and destroyed on the
// thread that lays the record out.
class TRecordGui {
  public:
    TRecordGui();
    ~TRecordGui();
    TRecordGui(const TRecordGui&) = delete;
    TRecordGui& operator=(const TRecordGui&) = delete;

  private:
    std::unique_ptr<QGuiApplication> own_;
    QtMessageHandler previousHandler_ = nullptr;
};

// Registers the record's fonts with the running application once; raises
// kadrix::ECadError when they cannot be loaded.
void RegisterRecordFonts();

}  // namespace durovia
