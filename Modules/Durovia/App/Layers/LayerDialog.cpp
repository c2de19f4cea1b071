#include "Layers/LayerDialog.h"

#include <QTreeWidgetItemIterator>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "CadGlb.h"
#include "DataDefs.h"
#include "Layers/AddMaterialDialog.h"
#include "Materials.h"
#include "Platform/Prompts.h"
#include "Platform/WindowHelpers.h"
#include "Selection.h"

namespace durovia {

namespace {

// The smallest size of the dialog; it only grows when a font needs more.
constexpr QSize kMinimumSize(560, 400);
// The size it opens at the first time, wide enough for the longer names of
// the catalogue; then it opens at the size the user last gave it.
constexpr QSize kDefaultSize(820, 460);
// The width of the column of fields at the right; the tree takes the rest.
constexpr int kFieldColumnWidth = 266;

// A read-only look: the window colour behind the text.
void MakeGrey(QWidget* widget) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    widget->setPalette(palette);
}

// A label in front of its input, for the keyboard and for the reader.
QLabel* Caption(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

}  // namespace

TLayerDialog::TLayerDialog(TPrompts& prompts, const TTreeArray& tree, bool existing,
                           const TLayerRow& row, QWidget* parent)
    : QDialog(parent),
      prompts_(prompts),
      tree_(tree),
      size_(this, QStringLiteral("LayerDialog"), TKeptPlace::TKept::Size) {
    setObjectName(QStringLiteral("MatPropDlg"));
    setWindowTitle(existing ? QStringLiteral("Изменить свойства слоя")
                            : QStringLiteral("Добавить слой"));

    tvMaterials_ = new QTreeWidget(this);
    tvMaterials_->setObjectName(QStringLiteral("tvMaterials"));
    tvMaterials_->setColumnCount(1);
    tvMaterials_->setHeaderHidden(true);
    tvMaterials_->setRootIsDecorated(false);
    tvMaterials_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvMaterials_->setSelectionMode(QAbstractItemView::SingleSelection);
    tvMaterials_->setMinimumWidth(240);
    // A name is never cut short: the column is as wide as the longest one
    // shown, and the tree scrolls sideways when that is wider than itself.
    tvMaterials_->setTextElideMode(Qt::ElideNone);
    tvMaterials_->header()->setStretchLastSection(false);
    tvMaterials_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    tvMaterials_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    btnAddMat_ = new QPushButton(QStringLiteral("Добавить &материал..."), this);
    btnAddMat_->setObjectName(QStringLiteral("btnAddMat"));

    edCode_ = new QLineEdit(this);
    edCode_->setObjectName(QStringLiteral("edCode"));
    edCode_->setReadOnly(true);
    MakeGrey(edCode_);

    btnSet_ = new QPushButton(QStringLiteral("&Назначить"), this);
    btnSet_->setObjectName(QStringLiteral("btnSet"));
    btnSet_->setEnabled(false);

    edName_ = new QPlainTextEdit(this);
    edName_->setObjectName(QStringLiteral("edName"));
    edName_->setTabChangesFocus(true);
    MakeGrey(edName_);

    auto numberEdit = [this](const char* name) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(name));
        return edit;
    };
    edHmin_ = numberEdit("edHmin");
    edHmax_ = numberEdit("edHmax");
    edStep_ = numberEdit("edStep");
    edPrice_ = numberEdit("edPrice");

    const TOkCancel buttons = AddOkCancel(this);

    // The catalogue on the left.
    auto* treeColumn = new QVBoxLayout;
    treeColumn->addWidget(Caption(QStringLiteral("Ма&териалы"), tvMaterials_, this));
    treeColumn->addWidget(tvMaterials_, 1);
    treeColumn->addWidget(btnAddMat_, 0, Qt::AlignLeft);

    // The layer's fields on the right.
    auto* codeRow = new QHBoxLayout;
    codeRow->addWidget(edCode_, 1);
    codeRow->addWidget(btnSet_);

    auto* numbers = new QGridLayout;
    const std::vector<std::pair<QString, QLineEdit*>> numberRows = {
        {QStringLiteral("Мин. т&олщина слоя, см"), edHmin_},
        {QStringLiteral("Макс. толщ&ина слоя, см"), edHmax_},
        {QStringLiteral("&Шаг перебора, см"), edStep_},
        {QStringLiteral("&Условная стоимость"), edPrice_},
    };
    for (int i = 0; i < static_cast<int>(numberRows.size()); ++i) {
        numbers->addWidget(Caption(numberRows[i].first, numberRows[i].second, this), i, 0);
        numbers->addWidget(numberRows[i].second, i, 1);
    }
    numbers->setColumnStretch(1, 1);

    // The fields keep their width; a wider dialog widens the tree.
    auto* fields = new QWidget(this);
    auto* fieldColumn = new QVBoxLayout(fields);
    fieldColumn->setContentsMargins(0, 0, 0, 0);
    fieldColumn->addWidget(Caption(QStringLiteral("Код материала"), edCode_, this));
    fieldColumn->addLayout(codeRow);
    fieldColumn->addWidget(Caption(QStringLiteral("Наименоваие материала"), edName_, this));
    fieldColumn->addWidget(edName_, 1);
    fieldColumn->addSpacing(6);
    fieldColumn->addLayout(numbers);
    fieldColumn->addSpacing(6);
    fieldColumn->addLayout(buttons.Row);

    fields->setFixedWidth(std::max(kFieldColumnWidth, fields->minimumSizeHint().width()));

    auto* main = new QHBoxLayout(this);
    main->addLayout(treeColumn, 1);
    main->addWidget(fields, 0);

    setTabOrder(tvMaterials_, btnAddMat_);
    setTabOrder(btnAddMat_, edCode_);
    setTabOrder(edCode_, btnSet_);
    setTabOrder(btnSet_, edName_);
    setTabOrder(edName_, edHmin_);
    setTabOrder(edHmin_, edHmax_);
    setTabOrder(edHmax_, edStep_);
    setTabOrder(edStep_, edPrice_);
    setTabOrder(edPrice_, buttons.Ok);
    setTabOrder(buttons.Ok, buttons.Cancel);

    connect(tvMaterials_, &QTreeWidget::itemSelectionChanged, this, &TLayerDialog::UpdateSetButton);
    connect(tvMaterials_, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item, int) {
                // A group only opens or closes, as the tree does by itself.
                if (IsAssignable(item)) {
                    AssignMaterial(item);
                }
            });
    // Enter on a material assigns it, as "Назначить" does; on a group it
    // opens or closes the group, as a double-click does. Neither reaches OK.
    OnKeyPress(tvMaterials_, [this](const QKeyEvent& key) {
        QTreeWidgetItem* item = tvMaterials_->currentItem();
        if (!IsPlainEnter(key) || item == nullptr) {
            return false;
        }
        if (IsAssignable(item)) {
            AssignMaterial(item);
        } else {
            item->setExpanded(!item->isExpanded());
        }
        return true;
    });
    connect(btnSet_, &QPushButton::clicked, this, &TLayerDialog::btnSetClick);
    connect(btnAddMat_, &QPushButton::clicked, this, &TLayerDialog::btnAddMatClick);

    if (existing) {
        // The texts as the row holds them, unconverted: whatever they hold,
        // the layer opens and shows what was typed.
        edCode_->setText(Qs(row.Values[4]));
        edName_->setPlainText(Qs(row.Name));
        edHmin_->setText(Qs(row.Values[0]));
        edHmax_->setText(Qs(row.Values[1]));
        edStep_->setText(Qs(row.Values[2]));
        edPrice_->setText(Qs(row.Values[3]));
    }

    setSizeGripEnabled(true);
    setMinimumSize(kMinimumSize.expandedTo(minimumSizeHint()));
    resize(kDefaultSize.expandedTo(minimumSize()));
    size_.Restore();
    tvMaterials_->setFocus();

    FillMaterialTree();
}

void TLayerDialog::FillMaterialTree() {
    tvMaterials_->clear();
    std::int32_t level = 1;
    QTreeWidgetItem* parent = nullptr;
    QTreeWidgetItem* last = nullptr;
    for (std::int32_t row = 0; row < tree_.RowCount(); ++row) {
        const TTreeRec rec = tree_.Rec(row);
        if (rec.Flags & kTreeHidden) {
            continue;
        }
        if (rec.Level < level) {
            for (std::int32_t up = rec.Level; up < level; ++up) {
                if (parent == nullptr) {
                    ShowErrorBox(prompts_, this,
                                 QStringLiteral("Ошибка в кодификаторе материалов"));
                    UpdateSetButton();
                    return;
                }
                parent = parent->parent();
            }
        } else if (rec.Level > level) {
            parent = last;
        }
        level = rec.Level;

        QString name = Qs(rec.Name);
        while (!name.isEmpty() && name.back().isSpace()) {
            name.chop(1);
        }
        if (name.isEmpty()) {
            continue;
        }
        if (name.startsWith(u'&')) {
            name.remove(0, 1);
        }
        auto* item =
            parent != nullptr ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tvMaterials_);
        item->setText(0, name);
        // The name the layer takes from the node: with those of its groups.
        item->setToolTip(0, Qs(MaterialFullName(tree_, row)));
        item->setData(0, Qt::UserRole, row);
        last = item;
    }
    UpdateSetButton();
}

QTreeWidgetItem* TLayerDialog::SelectedItem() const {
    const QList<QTreeWidgetItem*> selected = tvMaterials_->selectedItems();
    return selected.isEmpty() ? nullptr : selected.front();
}

int TLayerDialog::ItemRow(const QTreeWidgetItem* item) const {
    if (item == nullptr) {
        return -1;
    }
    bool ok = false;
    const int row = item->data(0, Qt::UserRole).toInt(&ok);
    return ok && row >= 0 && row < tree_.RowCount() ? row : -1;
}

bool TLayerDialog::IsAssignable(const QTreeWidgetItem* item) const {
    const int row = ItemRow(item);
    return row >= 0 && tree_.Rec(row).Code > 0;
}

void TLayerDialog::UpdateSetButton() {
    btnSet_->setEnabled(IsAssignable(SelectedItem()));
}

void TLayerDialog::AssignMaterial(const QTreeWidgetItem* item) {
    const int row = ItemRow(item);
    const std::int32_t code = tree_.Rec(row).Code;
    edCode_->setText(QString::number(code));
    edName_->setPlainText(Qs(MaterialFullName(tree_, row)));
    if (TakesNoThicknessRange(code)) {
        for (QLineEdit* edit : {edHmin_, edHmax_, edStep_, edPrice_}) {
            edit->setText(QStringLiteral("0"));
        }
    }
}

void TLayerDialog::btnSetClick() {
    QTreeWidgetItem* item = SelectedItem();
    if (IsAssignable(item)) {
        AssignMaterial(item);
    }
}

void TLayerDialog::accept() {
    TLayer result;
    // The field an error is about, which gets the focus back.
    QWidget* failed = nullptr;
    const bool converted = RunGuarded(prompts_, this, [&] {
        kadrix::Check(!edCode_->text().isEmpty(), "Не выбран материал");
        failed = edHmin_;
        kadrix::Check(!edHmin_->text().isEmpty(), "Не задана толщина слоя");
        // A text that does not convert is named by its field's label.
        const auto read = [&failed](QLineEdit* edit, int column, auto convert) {
            failed = edit;
            const std::string text = Ss(edit->text());
            return kadrix::ReadField(LayerValueCaption(column), [&] { return convert(text); });
        };
        const auto number = [&read](QLineEdit* edit, int column) {
            return read(edit, column,
                        [](const std::string& t) { return kadrix::StrToFloatAny(t); });
        };
        result.Code = read(edCode_, layer_value::Code,
                           [](const std::string& t) { return kadrix::StrToInt(t); });
        // The project file keeps a layer's name on one line.
        result.Name = Ss(OneLine(edName_->toPlainText()));
        result.Hmin = number(edHmin_, layer_value::Hmin);
        result.Hmax = edHmax_->text().isEmpty() ? result.Hmin : number(edHmax_, layer_value::Hmax);
        result.Step = edStep_->text().isEmpty() ? 0 : number(edStep_, layer_value::Step);
        result.Price = edPrice_->text().isEmpty() ? 1 : number(edPrice_, layer_value::Price);
        // A range the selection would refuse is refused here, in its words.
        failed = edHmin_;
        kadrix::Check(result.Hmax >= result.Hmin, HmaxBelowHminMessage(result.Name));
    });
    if (!converted) {
        if (failed != nullptr) {
            failed->setFocus(Qt::OtherFocusReason);
        }
        return;
    }
    layer_ = result;
    QDialog::accept();
}

void TLayerDialog::btnAddMatClick() {
    TMatRec rec;
    std::string name;
    if (!RunAddMatDialog(prompts_, this, rec, name)) {
        return;
    }
    // The code checks come now, after the dialog has closed; a refused
    // material changes neither table nor file.
    if (!RunGuarded(prompts_, this, [&] { AddExtraMaterial(name, rec); })) {
        return;
    }
    FillMaterialTree();
    // The new material is where the designer will look for it: selected.
    QTreeWidgetItemIterator it(tvMaterials_);
    for (; *it; ++it) {
        const int row = ItemRow(*it);
        if (row >= 0 && tree_.Rec(row).Code == rec.Code) {
            tvMaterials_->setCurrentItem(*it);
            tvMaterials_->scrollToItem(*it);
            break;
        }
    }
}

std::optional<TLayer> EditLayer(TPrompts& prompts, QWidget* parent, bool existing,
                                const TLayerRow& row) {
    TLayerDialog dialog(prompts, MaterialTree(), existing, row, parent);
    if (prompts.Exec(dialog) != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.Layer();
}

}  // namespace durovia
