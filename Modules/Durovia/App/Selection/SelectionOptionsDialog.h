// DlgCalc: the options of the construction selection: which checks it runs,
// and whether it lists only the cheapest variants.
#pragma once

#include <QDialog>
#include <cstdint>

#include "Platform/AppSettings.h"

class QCheckBox;
class QLabel;
class QSpinBox;

namespace durovia {

class TPrompts;

// TSelectionOptionsDialog ("Подбор конструкции") offers the four checks of the selection
// as boxes set from the options. OK keeps the bits of the checked boxes only,
// so the two checks it does not offer (bending, static load) are cleared.
// Under them "Только N самых дешевых" limits the list to its first N
// variants, which the selection then finds cheapest first; N can be typed
// only while the box is checked.
class TSelectionOptionsDialog : public QDialog {
    Q_OBJECT

  public:
    TSelectionOptionsDialog(int options, const TCheapestChoice& cheapest = {},
                            QWidget* parent = nullptr);

    // The options as the boxes stand.
    int Options() const;
    // "Только N самых дешевых" as it stands.
    TCheapestChoice Cheapest() const;

  private:
    QCheckBox* cbDefl_ = nullptr;
    QCheckBox* cbDispl_ = nullptr;
    QCheckBox* cbFrost_ = nullptr;
    QCheckBox* cbDrenage_ = nullptr;
    QCheckBox* cbCheapest_ = nullptr;
    QSpinBox* edCheapest_ = nullptr;
};

// Runs the dialog, "Только N самых дешевых" as the settings keep it; on OK
// replaces `options`, keeps that choice in the settings, sets `cheapest`
// (when given) to N, or 0 when every passing variant is to be listed, and
// answers true. On "Отмена" or Escape it changes nothing and answers false.
bool RunCalcDialog(TPrompts& prompts, QWidget* parent, int& options,
                   std::int64_t* cheapest = nullptr);

}  // namespace durovia
