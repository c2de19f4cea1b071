#include "Layers/AddMaterialDialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <vector>

#include "CadGlb.h"
#include "Materials.h"
#include "Platform/Prompts.h"
#include "Platform/WindowHelpers.h"

namespace durovia {

namespace {

// The client area the dialog is laid out for; it only grows when a font needs
// more.
constexpr int kDialogWidth = 442;
constexpr int kDialogHeight = 430;

// Which inputs a material type uses, by the item index of the type list.
struct TTypeInputs {
    bool Gamma;    // unit weight
    bool Shear;    // φ, φ static, c, c static
    bool Fatigue;  // m and α
    bool R0;
};
constexpr std::array<TTypeInputs, 9> kTypeInputs = {{
    {true, true, true, true},     // неопределен
    {true, false, true, true},    // бетон
    {true, false, false, true},   // щебень, укрепленный
    {true, false, false, false},  // щебень неукрепленный
    {true, true, false, false},   // песок крупный
    {true, true, false, false},   // песок средний
    {true, true, false, false},   // песок мелкий
    {false, true, false, false},  // грунт несвязный
    {false, true, false, false},  // грунт связный
}};

// The label of a field as a conversion error names it: the text of the label
// whose buddy the field is, and the group the field stands in.
void NameField(kadrix::EConvertError& error, const QWidget* dialog, const QLineEdit* edit) {
    for (const QLabel* label : dialog->findChildren<QLabel*>()) {
        if (label->buddy() == edit) {
            const auto* group = qobject_cast<const QGroupBox*>(edit->parentWidget());
            error.NameField(
                Ss(label->text()),
                group ? Ss(QStringLiteral("группы \"%1\"").arg(group->title())) : std::string());
            return;
        }
    }
}

}  // namespace

TAddMaterialDialog::TAddMaterialDialog(TPrompts& prompts, QWidget* parent)
    : QDialog(parent), prompts_(prompts) {
    setObjectName(QStringLiteral("AddMatDlg"));
    setWindowTitle(QStringLiteral("Добавить материал"));

    const auto edit = [this](const char* name, const QString& text = QStringLiteral("0")) {
        auto* input = new QLineEdit(text, this);
        input->setObjectName(QLatin1String(name));
        return input;
    };
    const auto label = [this](const char* name, const QString& text, QWidget* buddy) {
        auto* caption = new QLabel(text, this);
        caption->setObjectName(QLatin1String(name));
        caption->setBuddy(buddy);
        return caption;
    };

    edCode_ = edit("edCode", QString::number(NextExtraCode()));
    cbMatType_ = new QComboBox(this);
    cbMatType_->setObjectName(QStringLiteral("cbMatType"));
    for (const std::string& item : MaterialTypeItems()) {
        cbMatType_->addItem(Qs(item));
    }
    cbMatType_->setCurrentIndex(-1);
    edName_ = edit("edName", QString());
    // Room for a code of any length, and for a number of seven digits.
    edCode_->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00000000000")));

    edE1_ = edit("edE1");
    edE2_ = edit("edE2");
    edE3_ = edit("edE3");
    edE4_ = edit("edE4");
    edGamma_ = edit("edGamma");
    edPhi_ = edit("edPhi");
    edPhiSt_ = edit("edPhiSt");
    edC_ = edit("edC");
    edCSt_ = edit("edCSt");
    edM_ = edit("edM");
    edAlpha_ = edit("edAlpha");
    edR_ = edit("edR");
    for (QLineEdit* number : {edE1_, edE2_, edE3_, edE4_, edGamma_, edPhi_, edPhiSt_, edC_, edCSt_,
                              edM_, edAlpha_, edR_}) {
        number->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00000000")));
    }

    const TOkCancel buttons = AddOkCancel(this, "btnOk", "btnCancel");

    // The code, the type and the name.
    auto* head = new QGridLayout;
    head->addWidget(label("lbCode", QStringLiteral("Код материала"), edCode_), 0, 0);
    head->addWidget(edCode_, 0, 1);
    head->addWidget(label("lbMatType", QStringLiteral("Тип материала"), cbMatType_), 0, 2);
    head->addWidget(cbMatType_, 0, 3);
    head->addWidget(label("lbName", QStringLiteral("Наименование материала"), edName_), 1, 0, 1, 4);
    head->addWidget(edName_, 2, 0, 1, 4);
    head->setColumnStretch(1, 1);
    head->setColumnStretch(3, 2);

    // The numbers, two to a row in each group, the labels of all the groups
    // in columns of one width.
    struct TField {
        const char* LabelName;
        QString Text;
        QLineEdit* Edit;
    };
    struct TGroup {
        QString Title;
        std::vector<TField> Fields;
    };
    const std::vector<TGroup> groups = {
        {QStringLiteral("Модули упругости, МПа"),
         {{"lbE1", QStringLiteral("на упругий прогиб"), edE1_},
          {"lbE2", QStringLiteral("на сдвиг"), edE2_},
          {"lbE3", QStringLiteral("на растяж. при изгибе"), edE3_},
          {"lbE4", QStringLiteral("на статику"), edE4_},
          {"lbGamma", QStringLiteral("Объемный вес, кг/куб. м"), edGamma_}}},
        {QStringLiteral("Характеристики для расчета на сдвиг"),
         {{"lbPhi", QStringLiteral("Угол внутр. трения"), edPhi_},
          {"lbPhiSt", QStringLiteral("Угол внутр. тр. стат."), edPhiSt_},
          {"lbC", QStringLiteral("Сцепление, МПа"), edC_},
          {"lbCSt", QStringLiteral("Сцепление стат., МПа"), edCSt_}}},
        {QStringLiteral("Характеристики для расчета на растяжение при изгибе"),
         {{"lbM", QStringLiteral("M (Btb)"), edM_},
          {"lbAlpha", QStringLiteral("Альфа"), edAlpha_},
          {"lbR", QStringLiteral("R0, МПа"), edR_}}},
    };
    std::vector<QGridLayout*> grids;
    std::array<int, 2> labelWidth = {0, 0};
    auto* main = new QVBoxLayout(this);
    main->addLayout(head);
    for (const TGroup& group : groups) {
        auto* box = new QGroupBox(group.Title, this);
        auto* grid = new QGridLayout(box);
        for (int i = 0; i < static_cast<int>(group.Fields.size()); ++i) {
            const TField& field = group.Fields[static_cast<std::size_t>(i)];
            QLabel* caption = label(field.LabelName, field.Text, field.Edit);
            grid->addWidget(caption, i / 2, (i % 2) * 2);
            grid->addWidget(field.Edit, i / 2, (i % 2) * 2 + 1);
            int& width = labelWidth[static_cast<std::size_t>(i % 2)];
            width = std::max(width, caption->sizeHint().width());
        }
        grid->setColumnStretch(1, 1);
        grid->setColumnStretch(3, 1);
        grid->setHorizontalSpacing(8);
        grids.push_back(grid);
        main->addWidget(box);
    }
    for (QGridLayout* grid : grids) {
        grid->setColumnMinimumWidth(0, labelWidth[0]);
        grid->setColumnMinimumWidth(2, labelWidth[1]);
    }
    main->addStretch(1);

    main->addLayout(buttons.Row);

    QWidget* order[] = {edCode_, cbMatType_, edName_, edE1_,      edE2_,         edE3_,
                        edE4_,   edGamma_,   edPhi_,  edPhiSt_,   edC_,          edCSt_,
                        edM_,    edAlpha_,   edR_,    buttons.Ok, buttons.Cancel};
    for (std::size_t i = 1; i < std::size(order); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }

    // A choice by the user proposes the code again; the inputs follow the
    // type shown, however it was set.
    connect(cbMatType_, &QComboBox::activated, this, &TAddMaterialDialog::cbMatTypeChange);
    connect(cbMatType_, &QComboBox::currentIndexChanged, this, &TAddMaterialDialog::UpdateEnabled);

    UpdateEnabled();
    edCode_->setFocus();

    // The client area in the middle of the screen.
    setFixedSize(QSize(kDialogWidth, kDialogHeight).expandedTo(minimumSizeHint()));
    CenterWindow(this, size());
}

void TAddMaterialDialog::cbMatTypeChange(int index) {
    if (cbMatType_->currentIndex() != index) {
        cbMatType_->setCurrentIndex(index);
    }
    edCode_->setText(QString::number(NextExtraCode()));
    UpdateEnabled();
}

void TAddMaterialDialog::UpdateEnabled() {
    const int type = cbMatType_->currentIndex();
    static constexpr TTypeInputs kAll = {true, true, true, true};
    const TTypeInputs inputs =
        type >= 0 && type < static_cast<int>(kTypeInputs.size()) ? kTypeInputs[type] : kAll;
    for (QLineEdit* modulus : {edE1_, edE2_, edE3_, edE4_}) {
        EnableWithLabel(modulus, true);
    }
    EnableWithLabel(edGamma_, inputs.Gamma);
    for (QLineEdit* shear : {edPhi_, edPhiSt_, edC_, edCSt_}) {
        EnableWithLabel(shear, inputs.Shear);
    }
    EnableWithLabel(edM_, inputs.Fatigue);
    EnableWithLabel(edAlpha_, inputs.Fatigue);
    EnableWithLabel(edR_, inputs.R0);
}

void TAddMaterialDialog::accept() {
    TMatRec rec;
    std::string name;
    // The field whose text did not convert, which gets the focus back.
    QLineEdit* failed = nullptr;
    const auto read = [this, &failed](QLineEdit* edit, auto convert) {
        try {
            return convert(Ss(edit->text()));
        } catch (kadrix::EConvertError& e) {
            NameField(e, this, edit);
            failed = edit;
            throw;
        }
    };
    const bool converted = RunGuarded(prompts_, this, [&] {
        // The name goes into one row of the codifier.
        const QString typed = OneLine(edName_->text());
        kadrix::Check(!typed.trimmed().isEmpty(), "Не задано имя материала!");
        name = Ss(typed);
        rec.Code = read(edCode_, [](const std::string& t) { return kadrix::StrToInt(t); });
        // Every number is read, a disabled one too: the type only guides the
        // typing.
        const auto number = [&read](QLineEdit* edit) {
            return read(edit, [](const std::string& t) {
                return static_cast<double>(kadrix::StrToFloatAny(t));
            });
        };
        rec.E1 = number(edE1_);
        rec.E2 = number(edE2_);
        rec.E3 = number(edE3_);
        rec.E2st = number(edE4_);
        rec.Phi = number(edPhi_);
        rec.PhiSt = number(edPhiSt_);
        rec.Cn = number(edC_);
        rec.CnSt = number(edCSt_);
        rec.M = number(edM_);
        rec.Alpha = number(edAlpha_);
        rec.R0 = number(edR_);
        rec.Gamma = number(edGamma_);
        rec.Type = cbMatType_->currentIndex();
    });
    if (!converted) {
        if (failed != nullptr && failed->isEnabled()) {
            failed->setFocus(Qt::OtherFocusReason);
        }
        return;
    }
    rec_ = rec;
    name_ = name;
    QDialog::accept();
}

bool RunAddMatDialog(TPrompts& prompts, QWidget* parent, TMatRec& rec, std::string& name) {
    TAddMaterialDialog dialog(prompts, parent);
    if (prompts.Exec(dialog) != QDialog::Accepted) {
        return false;
    }
    rec = dialog.Rec();
    name = dialog.Name();
    return true;
}

}  // namespace durovia
