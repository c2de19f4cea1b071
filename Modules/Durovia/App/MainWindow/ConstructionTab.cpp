// The tab "Конструкция дорожной одежды" of the main window: the layer list, its buttons and
// its keys.
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <vector>

#include "Help/HelpLabel.h"
#include "Layers/LayerDialog.h"
#include "MainWindow/MainWindow.h"
#include "MainWindow/TabLayout.h"
#include "Platform/ItemViewHelpers.h"
#include "Platform/Prompts.h"
#include "Platform/WindowHelpers.h"

namespace durovia {

using namespace tab_layout;

namespace {

// The layer list's columns: caption and width; the code column is hidden.
struct TLayerColumn {
    // Column widths are in pixels; the code column has width 0.
    const char* Caption;
    int Width;
};
// The column order matches FillLayerList: column 0 is the name, and columns 1 to 5 take Values[0]
// to Values[4], so the hidden code is Values[4].
constexpr TLayerColumn kLayerColumns[] = {
    {"Материал слоя", 206},   {"Мин. толщина, см", 72},     {"Макс. толщина, см", 72},
    {"Шаг перебора, см", 72}, {"Стоимость (условная)", 72}, {"Код материала", 0},
};

}  // namespace

// The page stacks a caption row with its help mark, the layer list with its button column to the
// right, and the two flag check boxes, each with its help mark.
QWidget* TMainWindow::CreateConstructionTab() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsConstruction"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(8, 6, 8, 6);

    auto* caption = new QLabel(QStringLiteral("С&лои дорожной одежды"), page);
    auto* captionBox = new QHBoxLayout;
    auto* captionHelp = HelpMark(QStringLiteral("roadconstruction"));
    captionBox->addWidget(caption);
    captionBox->addWidget(captionHelp);
    captionBox->addStretch(1);
    layout->addLayout(captionBox);

    lvLayers_ = new QTreeWidget(page);
    lvLayers_->setObjectName(QStringLiteral("lvLayers"));
    // The caption's mnemonic moves the focus to the list.
    caption->setBuddy(lvLayers_);
    // The list is flat, selects one whole row at a time and never edits in place: every change
    // goes through the layer dialog.
    lvLayers_->setRootIsDecorated(false);
    lvLayers_->setSelectionMode(QAbstractItemView::SingleSelection);
    lvLayers_->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvLayers_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvLayers_->setItemsExpandable(false);
    lvLayers_->setUniformRowHeights(true);
    lvLayers_->setAllColumnsShowFocus(true);
    lvLayers_->setColumnCount(static_cast<int>(std::size(kLayerColumns)));
    auto* header = new QTreeWidgetItem;
    for (int c = 0; c < static_cast<int>(std::size(kLayerColumns)); ++c) {
        const QString text = QString::fromUtf8(kLayerColumns[c].Caption);
        // The narrow number columns show their captions a word to a line,
        // which leaves the material's name the room.
        QString shown = text;
        // For example, "Мин. толщина, см" shows on three lines, while its tooltip keeps the
        // one-line caption.
        if (c > 0) {
            shown.replace(u' ', u'\n');
        }
        header->setText(c, shown);
        header->setToolTip(c, text);
    }
    lvLayers_->setHeaderItem(header);
    // With the last section not stretched, each column keeps the width set below instead of the
    // last one filling the spare room.
    lvLayers_->header()->setStretchLastSection(false);
    lvLayers_->header()->setSectionsMovable(false);
    for (int c = 0; c < static_cast<int>(std::size(kLayerColumns)); ++c) {
        lvLayers_->setColumnWidth(c, kLayerColumns[c].Width);
    }
    // Column 5 holds the material code: it is kept in each item's text but never shown.
    lvLayers_->hideColumn(5);
    // A name or number cut by its column shows whole as a hint; the widths
    // the user gives the columns stay for the next session.
    lvLayers_->setItemDelegate(new TCutTextDelegate(lvLayers_));
    KeepColumnWidths(lvLayers_->header(), QStringLiteral("lvLayers"));
    // A double click edits the layer, as Enter and the Edit button do.
    connect(lvLayers_, &QTreeWidget::itemDoubleClicked, this, &TMainWindow::btnEditClick);
    decor_[lvLayers_] = {captionHelp};
    // The list's keys do what its buttons do: Enter edits the current layer,
    // Insert adds one, Delete deletes it, Ctrl+Up and Ctrl+Down move it.
    OnKeyPress(lvLayers_, [this](const QKeyEvent& key) {
        if (IsPlainEnter(key)) {
            btnEditClick();
            return true;
        }
        // The keypad modifier is masked off, so the keypad's Insert, Delete and arrow keys act as
        // the main keys do.
        const auto modifiers = key.modifiers() & ~Qt::KeypadModifier;
        if (modifiers == Qt::NoModifier && key.key() == Qt::Key_Insert) {
            btnAddClick();
            return true;
        }
        if (modifiers == Qt::NoModifier && key.key() == Qt::Key_Delete) {
            dtnDeleteClick();
            return true;
        }
        if (modifiers == Qt::ControlModifier && key.key() == Qt::Key_Up) {
            btnMoveUpClick();
            return true;
        }
        if (modifiers == Qt::ControlModifier && key.key() == Qt::Key_Down) {
            btnMoveDownClick();
            return true;
        }
        // Any other key, Enter with modifiers included, is not taken here.
        return false;
    });

    auto* buttons = new QVBoxLayout;
    struct TButton {
        const char* Name;
        const char* Text;
        // A pointer to the member slot, so one loop can connect every button.
        void (TMainWindow::*Slot)();
    };
    static constexpr TButton kButtons[] = {
        {"btnAdd", "&Добавить...", &TMainWindow::btnAddClick},
        {"dtnDelete", "&Удалить", &TMainWindow::dtnDeleteClick},
        {"btnEdit", "&Изменить...", &TMainWindow::btnEditClick},
        {"btnMoveUp", "Слой в&верх", &TMainWindow::btnMoveUpClick},
        {"btnMoveDown", "Слой вни&з", &TMainWindow::btnMoveDownClick},
    };
    for (const auto& b : kButtons) {
        auto* button = new QPushButton(QString::fromUtf8(b.Text), page);
        button->setObjectName(QString::fromLatin1(b.Name));
        connect(button, &QPushButton::clicked, this, b.Slot);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    auto* listRow = new QHBoxLayout;
    listRow->addWidget(lvLayers_, 1);
    listRow->addLayout(buttons);
    // A stretch of 1 gives the list row all the spare height of the page.
    layout->addLayout(listRow, 1);

    struct TCheck {
        const char* Name;
        const char* Text;
        TFlag Flag;
        const char* Help;
    };
    // Both flags are exempt under TDesignDocument::MarksModified, so ticking them leaves the
    // modified mark as it was.
    static constexpr TCheck kChecks[] = {
        {"cbCheckMinimumHeight",
         "&Принимать минимальную толщину плиты c учетом методических указаний",
         TFlag::CheckMinimumHeight, "minthickslab"},
        {"cbKsht", "&Штыри в поперечных швах", TFlag::Ksht, "pintelacross"},
    };
    for (const auto& c : kChecks) {
        auto* box = FlagBox(c.Name, QString::fromUtf8(c.Text), c.Flag);
        auto* help = HelpMark(QString::fromUtf8(c.Help));
        decor_[box] = {help};
        auto* row = new QHBoxLayout;
        row->addWidget(box);
        row->addWidget(help);
        row->addStretch(1);
        layout->addLayout(row);
    }
    return page;
}

// --- The construction layers

void TMainWindow::FillLayerList() {
    // The current row is read before clear() drops it, so the selection can survive a refill. It
    // is clamped into range: deleting row 3 of 4 leaves row 2 selected. With no current row, -1
    // clamps to 0, which selects the first layer.
    const int current = lvLayers_->currentIndex().row();
    lvLayers_->clear();
    for (int row = 0; row < design_.LayerCount(); ++row) {
        const TLayerRow& layer = design_.LayerRow(row);
        auto* item = new QTreeWidgetItem(lvLayers_);
        item->setText(0, Qs(layer.Name));
        for (int c = 0; c < 5; ++c) {
            item->setText(c + 1, Qs(layer.Values[c]));
        }
    }
    // An empty list selects nothing, since the clamp range would be 0 to -1.
    if (design_.LayerCount() > 0) {
        SelectLayerRow(std::clamp(current, 0, design_.LayerCount() - 1));
    }
}

// Answers -1 when no row is current; every command checks for this before acting.
int TMainWindow::CurrentLayerRow() const {
    const QModelIndex index = lvLayers_->currentIndex();
    return index.isValid() ? index.row() : -1;
}

void TMainWindow::SelectLayerRow(int row) {
    // topLevelItem gives null for a row out of range, in which case nothing is selected.
    QTreeWidgetItem* item = lvLayers_->topLevelItem(row);
    if (item) {
        lvLayers_->setCurrentItem(item);
        item->setSelected(true);
    }
}

void TMainWindow::btnAddClick() {
    RunGuardedCommand([this] {
        // A full list is refused before the dialog is filled in vain.
        kadrix::Check(design_.LayerCount() < kMaxLayers, LayerLimitMessage());
        const std::optional<TLayer> layer = EditLayer(prompts_, this, false);
        // An empty optional means no layer came back from the dialog, and the design stays
        // unchanged.
        if (!layer) {
            return;
        }
        // The refill restores the old selection, so the appended row is selected afterwards.
        const int row = document_.AddLayer(*layer);
        FillLayerList();
        SelectLayerRow(row);
    });
}

void TMainWindow::dtnDeleteClick() {
    // The row is read before the question, so the layer named in the question is the one deleted.
    const int row = CurrentLayerRow();
    if (row < 0) {
        return;
    }
    const int answer = prompts_.MsgBox(
        this, QStringLiteral("Удалить слой \"%1\"?").arg(Qs(design_.LayerRow(row).Name)),
        msg_button::Yes | msg_button::No, TMsgIcon::Question, Qs(kApplicationTitle));
    // Answered No too, the design counts as changed.
    document_.MarkModified();
    // After the refill, the clamp selects the row that took the deleted one's place, or the new
    // last row.
    if (answer == msg_button::Yes) {
        document_.DeleteLayerRow(row);
        FillLayerList();
    }
}

void TMainWindow::btnEditClick() {
    const int row = CurrentLayerRow();
    if (row < 0) {
        return;
    }
    // The row is captured by value, fixed before the dialog opens.
    RunGuardedCommand([this, row] {
        // The dialog takes the row's texts, not its numbers: a row opens
        // whatever it holds, so a value that does not read can be put right.
        const std::optional<TLayer> layer = EditLayer(prompts_, this, true, design_.LayerRow(row));
        if (!layer) {
            return;
        }
        // The layer is written back to the same row, and the row is selected again after the
        // refill.
        document_.WriteLayerRow(row, *layer);
        FillLayerList();
        SelectLayerRow(row);
    });
}

void TMainWindow::btnMoveUpClick() {
    const int row = CurrentLayerRow();
    // Returns on the first row and also when there is no selection (-1).
    if (row <= 0) {
        return;
    }
    // The refill alone would keep the old index; selecting row - 1 keeps the moved layer selected.
    document_.SwapLayerRows(row, row - 1);
    FillLayerList();
    SelectLayerRow(row - 1);
}

void TMainWindow::btnMoveDownClick() {
    const int row = CurrentLayerRow();
    // Returns on the last row: with 3 layers, row 2 meets 2 >= 2. It also returns when there is no
    // selection.
    if (row < 0 || row >= design_.LayerCount() - 1) {
        return;
    }
    // The moved layer is selected at its new place, one row down.
    document_.SwapLayerRows(row, row + 1);
    FillLayerList();
    SelectLayerRow(row + 1);
}

}  // namespace durovia
