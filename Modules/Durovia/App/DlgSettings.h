// The dialog "Параметры": the user's settings of the program.
#pragma once

#include <QDialog>

class QComboBox;

namespace durovia {

// TSettingsDlg edits the settings kept in the user's settings file; OK saves
// them and applies them at once.
class TSettingsDlg : public QDialog {
    Q_OBJECT

  public:
    explicit TSettingsDlg(QWidget* parent = nullptr);

  public slots:
    void accept() override;

  private:
    QComboBox* cbDecimalSeparator_ = nullptr;
};

}  // namespace durovia
