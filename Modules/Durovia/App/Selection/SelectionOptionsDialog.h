// DlgCalc: the options of the construction selection: which checks it runs.
#pragma once

#include <QDialog>

class QCheckBox;

namespace durovia {

class TPrompts;

// TSelectionOptionsDialog ("Подбор конструкции") offers the four checks of the selection
// as boxes set from the options. OK keeps the bits of the checked boxes only,
// so the two checks it does not offer (bending, static load) are cleared.
class TSelectionOptionsDialog : public QDialog {
    Q_OBJECT

  public:
    TSelectionOptionsDialog(int options, QWidget* parent = nullptr);

    // The options as the boxes stand.
    int Options() const;

  private:
    QCheckBox* cbDefl_ = nullptr;
    QCheckBox* cbDispl_ = nullptr;
    QCheckBox* cbFrost_ = nullptr;
    QCheckBox* cbDrenage_ = nullptr;
};

// Runs the dialog; on OK replaces `options` and answers true, on "Отмена"
// or Escape leaves it and answers false.
bool RunCalcDialog(TPrompts& prompts, QWidget* parent, int& options);

}  // namespace durovia
