// DlgCalcSNp: the dialog "Подбор количества приложений нагрузки": the total number of
// load applications that a required modulus stands for.
#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace durovia {

class TDesign;
class TPrompts;

// TApplicationsDialog turns a modulus into the total number of applications of the
// design load, by the load group of the design: either the minimum required
// modulus or the total modulus on the surface, which is first divided by the
// required strength coefficient of the design's reliability. It opens with
// the modulus of the current number. OK keeps the dialog open with an error
// box when the number cannot be found.
class TApplicationsDialog : public QDialog {
    Q_OBJECT

  public:
    // `prompts` and `design` must outlive the dialog. A `value` above 0 is
    // shown as its minimum required modulus when that is a positive number
    // (a few applications stand for none); an error in reading the load
    // group is shown at once and leaves the modulus empty.
    TApplicationsDialog(TPrompts& prompts, const TDesign& design, long double value,
                        QWidget* parent = nullptr);

    // The number of applications found; valid after exec() answered Accepted.
    long double Value() const { return value_; }

  public slots:
    void accept() override;

  private:
    TPrompts& prompts_;
    const TDesign& design_;
    long double value_ = 0;
    QComboBox* cbCase_ = nullptr;
    QLineEdit* edModul_ = nullptr;
};

// Runs the dialog over the current number `value`; on OK replaces it with the
// number found and answers true.
bool PickApplicationsByModulus(TPrompts& prompts, QWidget* parent, const TDesign& design,
                               long double& value);

}  // namespace durovia
