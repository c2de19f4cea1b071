// DlgAbout: the About box.
#pragma once

#include <QDialog>

#include "Platform/AppVersion.h"

class QLabel;

namespace durovia {

class TPrompts;

inline constexpr const char* kAboutVersionFormat = "Версия %d.%d (%s)";

// TAboutDialog: a fixed dialog centred on the screen with the program's name,
// the method it follows and its version.
class TAboutDialog : public QDialog {
    Q_OBJECT

  public:
    explicit TAboutDialog(QWidget* parent = nullptr, TProgramVersion version = ProgramVersion());

    QLabel* VersionLabel() const { return version_; }

  private:
    QLabel* version_;
};

// Opens the About box and destroys it when it is closed.
void ShowAbout(TPrompts& prompts, QWidget* parent);

}  // namespace durovia
