// The dialog "Параметры": the user's settings of the program.
#pragma once

#include <QDialog>

class QComboBox;
class QSpinBox;

namespace durovia {

// TSettingsDialog edits the settings kept in the user's settings file: the
// decimal separator and the largest number of combinations the selection
// accepts. OK saves them and applies the separator at once; the main window
// takes the limit from the file after OK. Cancel changes nothing.
class TSettingsDialog : public QDialog {
    Q_OBJECT

  public:
    explicit TSettingsDialog(QWidget* parent = nullptr);

  public slots:
    void accept() override;

  private:
    QComboBox* cbDecimalSeparator_ = nullptr;
    QSpinBox* edMaxVariants_ = nullptr;
};

}  // namespace durovia
