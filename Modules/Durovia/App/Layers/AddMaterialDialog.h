// DlgAddMat: the dialog "Добавить материал": a user's material with its code, type, name
// and the numbers of the calculations.
#pragma once

#include <QDialog>
#include <string>

#include "DataDefs.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace durovia {

class TPrompts;

// TAddMaterialDialog reads one extra material. The code starts as the next free extra
// code; choosing a type proposes it again and enables the inputs the type
// uses (a disabled input keeps its text and is read all the same). OK
// converts every field and keeps the dialog open with an error box when one
// does not convert. The code's range and uniqueness are checked later, by
// AddExtraMaterial.
class TAddMaterialDialog : public QDialog {
    Q_OBJECT

  public:
    // `prompts` must outlive the dialog.
    explicit TAddMaterialDialog(TPrompts& prompts, QWidget* parent = nullptr);

    // The material and its name (UTF-8, on one line) as accepted; valid after
    // exec() answered Accepted.
    const TMatRec& Rec() const { return rec_; }
    const std::string& Name() const { return name_; }

  public slots:
    // The user chose the item `index` of the type list.
    void cbMatTypeChange(int index);
    void accept() override;

  private:
    // Enables the inputs and their labels for the chosen type.
    void UpdateEnabled();

    TPrompts& prompts_;
    TMatRec rec_;
    std::string name_;
    QLineEdit* edCode_ = nullptr;
    QComboBox* cbMatType_ = nullptr;
    QLineEdit* edName_ = nullptr;
    QLineEdit* edE1_ = nullptr;
    QLineEdit* edE2_ = nullptr;
    QLineEdit* edE3_ = nullptr;
    QLineEdit* edE4_ = nullptr;
    QLineEdit* edGamma_ = nullptr;
    QLineEdit* edPhi_ = nullptr;
    QLineEdit* edPhiSt_ = nullptr;
    QLineEdit* edC_ = nullptr;
    QLineEdit* edCSt_ = nullptr;
    QLineEdit* edM_ = nullptr;
    QLineEdit* edAlpha_ = nullptr;
    QLineEdit* edR_ = nullptr;
};

// Runs the dialog; on OK writes the material into `rec` and its name into
// `name` and answers true.
bool RunAddMatDialog(TPrompts& prompts, QWidget* parent, TMatRec& rec, std::string& name);

}  // namespace durovia
