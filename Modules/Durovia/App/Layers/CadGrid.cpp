#include "Layers/CadGrid.h"

#include <QAbstractTableModel>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>

#include "Platform/ItemViewHelpers.h"
#include "Platform/Prompts.h"

namespace durovia {

namespace {

// As the array itself refuses AddEmpty.
constexpr const char* kSortedRefusal = "Нельзя добавить запись в сортированный массив";

}  // namespace

// The rows of the grid: the records of the array, then the empty row that
// takes a new one while the grid can be edited.
class CadGridModel : public QAbstractTableModel {
  public:
    CadGridModel(TPrompts& prompts, QWidget* view)
        : QAbstractTableModel(view), prompts_(prompts), view_(view) {
        // No structure yet: no columns until SetRecStructure.
        array_ = std::make_unique<kadrix::TArray>(1);
        Attach();
    }
    ~CadGridModel() override { array_->OnChange = nullptr; }

    // Called after every change of the array.
    std::function<void()> OnChanged;

    kadrix::TArray& Array() { return *array_; }
    const kadrix::TArray& Array() const { return *array_; }
    // The records the view knows of.
    int Records() const { return rows_; }

    void SetRecStructure(const std::string& structure) {
        auto array = std::make_unique<kadrix::TArray>(
            std::max<std::int32_t>(kadrix::TArray::StructureSize(structure), 1));
        array->SetRecStructure(structure);
        beginResetModel();
        array_->OnChange = nullptr;
        array_ = std::move(array);
        Attach();
        rows_ = 0;
        endResetModel();
    }

    const QStringList& Titles() const { return titles_; }
    void SetTitles(const QStringList& titles) {
        titles_ = titles;
        if (columnCount() > 0) {
            emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
        }
    }

    bool Editing() const { return editing_; }
    void SetEditing(bool editing) {
        if (editing != editing_) {
            beginResetModel();
            editing_ = editing;
            endResetModel();
        }
    }

    // Whether the last text given to setData was refused.
    bool Refused() const { return refused_; }

    // A zero record at `row`; the empty row appends one.
    bool InsertZero(int row) {
        if (!editing_ || row < 0 || row > rows_ || columnCount() == 0) {
            return false;
        }
        return Guarded([&] {
            // The array would take the record out of its order.
            kadrix::Check(!array_->Sorted(), kSortedRefusal);
            const std::vector<std::uint8_t> zero(std::size_t(array_->RecSize()), 0);
            TOwnChange own(*this);
            beginInsertRows({}, row, row);
            array_->Insert(row, zero.data());
            rows_ = array_->RowCount();
            endInsertRows();
        });
    }

    bool DeleteRecord(int row) {
        if (!editing_ || row < 0 || row >= rows_) {
            return false;
        }
        return Guarded([&] {
            TOwnChange own(*this);
            beginRemoveRows({}, row, row);
            array_->Delete(row);
            rows_ = array_->RowCount();
            endRemoveRows();
        });
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : rows_ + (editing_ ? 1 : 0);
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : array_->FieldCount();
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid()) {
            return {};
        }
        if (role == Qt::DisplayRole || role == Qt::EditRole) {
            if (index.row() >= rows_ || index.row() >= array_->RowCount()) {
                return QString();
            }
            try {
                return Qs(array_->GetFieldText(index.column(), index.row()));
            } catch (const std::exception&) {
                // A field the array cannot show is shown empty rather than
                // breaking the painting.
                return QString();
            }
        }
        if (role == Qt::TextAlignmentRole) {
            return IsNumber(index.column()) ? int(Qt::AlignRight | Qt::AlignVCenter)
                                            : int(Qt::AlignLeft | Qt::AlignVCenter);
        }
        return {};
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Vertical) {
            if (role == Qt::DisplayRole) {
                return section < rows_ ? QString::number(section + 1) : QStringLiteral("*");
            }
            return {};
        }
        if (section < 0 || section >= columnCount()) {
            return {};
        }
        if (role == Qt::DisplayRole) {
            return section < titles_.size() ? titles_[section] : Qs(array_->FieldName(section));
        }
        if (role == Qt::ToolTipRole) {
            return Qs(array_->FieldName(section));
        }
        return {};
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        if (!index.isValid()) {
            return Qt::NoItemFlags;
        }
        const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        return editing_ ? flags | Qt::ItemIsEditable : flags;
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        refused_ = false;
        if (role != Qt::EditRole || !index.isValid() || !editing_ ||
            index.column() >= columnCount() || index.row() > rows_) {
            return false;
        }
        const int row = index.row();
        const int column = index.column();
        const std::string text = Ss(value.toString());
        const bool done = Guarded([&] {
            if (row == rows_) {
                // An editor opened on the empty row and left empty adds no
                // record.
                if (kadrix::Trim(text).empty()) {
                    return;
                }
                // Tried on a copy first, so that a refused text leaves no
                // zero record behind.
                EditedText(column, row, text);
                kadrix::Check(!array_->Sorted(), kSortedRefusal);
                TOwnChange own(*this);
                beginInsertRows({}, rows_ + 1, rows_ + 1);
                {
                    TUpdate update(*array_);
                    const std::int32_t added = array_->AddEmpty();
                    array_->SetFieldText(column, added, text);
                }
                rows_ = array_->RowCount();
                endInsertRows();
                emit dataChanged(this->index(row, 0), this->index(row, columnCount() - 1));
                return;
            }
            // A text that reads back as the cell shows it changes nothing,
            // so that an edit left as it was does not mark the table
            // modified nor lose digits the cell does not show.
            if (EditedText(column, row, text) == array_->GetFieldText(column, row)) {
                return;
            }
            TOwnChange own(*this);
            array_->SetFieldText(column, row, text);
            emit dataChanged(index, index);
        });
        refused_ = !done;
        return done;
    }

  private:
    // Marks the changes the model makes itself: it tells the view of them
    // exactly, before and after, instead of resetting it.
    class TOwnChange {
      public:
        explicit TOwnChange(CadGridModel& model) : model_(model) { model_.own_ = true; }
        ~TOwnChange() {
            model_.own_ = false;
            if (model_.OnChanged) {
                model_.OnChanged();
            }
        }
        TOwnChange(const TOwnChange&) = delete;
        TOwnChange& operator=(const TOwnChange&) = delete;

      private:
        CadGridModel& model_;
    };

    // One update bracket of the array: one OnChange for several operations.
    class TUpdate {
      public:
        explicit TUpdate(kadrix::TArray& array) : array_(array) { array_.BeginUpdate(); }
        ~TUpdate() { array_.EndUpdate(); }
        TUpdate(const TUpdate&) = delete;
        TUpdate& operator=(const TUpdate&) = delete;

      private:
        kadrix::TArray& array_;
    };

    void Attach() {
        array_->OnChange = [this](kadrix::TArray&) { ArrayChanged(); };
    }

    void ArrayChanged() {
        if (own_) {
            return;
        }
        // A change from outside: the same rows are repainted in place, a
        // different count of them lays the grid out anew.
        if (array_->RowCount() == rows_) {
            if (rows_ > 0 && columnCount() > 0) {
                emit dataChanged(index(0, 0), index(rows_ - 1, columnCount() - 1));
            }
        } else {
            beginResetModel();
            rows_ = array_->RowCount();
            endResetModel();
        }
        if (OnChanged) {
            OnChanged();
        }
    }

    bool IsNumber(int column) const {
        return column >= 0 && column < array_->FieldCount() && array_->FieldType(column) == 'N';
    }

    // The text the cell would show with `text` put into it; raises as
    // SetFieldText does for a text that does not convert. The empty row
    // counts as a zero record.
    std::string EditedText(int column, int row, const std::string& text) const {
        kadrix::TArray copy(array_->RecSize());
        copy.SetRecStructure(array_->RecStructure());
        if (row < array_->RowCount()) {
            copy.Add(array_->RowData(row));
        } else {
            copy.AddEmpty();
        }
        copy.SetFieldText(column, 0, text);
        return copy.GetFieldText(column, 0);
    }

    // Runs a change; a text that does not convert beeps, another error is
    // shown in the error box. Answers whether it went through.
    bool Guarded(const std::function<void()>& change) {
        bool notConverted = false;
        const bool done = RunGuarded(prompts_, view_, [&] {
            try {
                change();
            } catch (const kadrix::EConvertError&) {
                notConverted = true;
            }
        });
        if (notConverted) {
            prompts_.Beep();
        }
        if (!done || notConverted) {
            // Whatever happened half way, the view shows the array again.
            if (array_->RowCount() != rows_) {
                beginResetModel();
                rows_ = array_->RowCount();
                endResetModel();
            }
        }
        return done && !notConverted;
    }

    TPrompts& prompts_;
    QWidget* view_;
    std::unique_ptr<kadrix::TArray> array_;
    QStringList titles_;
    int rows_ = 0;
    bool editing_ = true;
    bool own_ = false;
    bool refused_ = false;
};

namespace {

// The editor of a character field takes no more characters than the field
// holds; a text its column cuts shows whole as a hint.
class TCadGridDelegate : public TCutTextDelegate {
  public:
    TCadGridDelegate(CadGridModel& model, QObject* parent)
        : TCutTextDelegate(parent), model_(model) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = TCutTextDelegate::createEditor(parent, option, index);
        const kadrix::TArray& array = model_.Array();
        if (auto* line = qobject_cast<QLineEdit*>(editor); line != nullptr &&
                                                           index.column() < array.FieldCount() &&
                                                           array.FieldType(index.column()) == 'C') {
            line->setMaxLength(array.FieldWidth(index.column()));
        }
        return editor;
    }

  private:
    CadGridModel& model_;
};

bool IsEnterKey(const QKeyEvent& event) {
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

}  // namespace

CadGrid::CadGrid(TPrompts& prompts, QWidget* parent) : QTableView(parent) {
    model_ = new CadGridModel(prompts, this);
    model_->OnChanged = [this] { emit Changed(); };
    setModel(model_);
    setItemDelegate(new TCadGridDelegate(*model_, this));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setTabKeyNavigation(true);
    setWordWrap(false);
    // Rows of one line of text, as in a spreadsheet.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);

    // A change from outside resets the model; the cursor stays where it was.
    connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        keptRow_ = currentIndex().row();
        keptColumn_ = currentIndex().column();
    });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        if (keptRow_ >= 0 && keptColumn_ >= 0) {
            MoveTo(std::min(keptRow_, model_->rowCount() - 1),
                   std::min(keptColumn_, model_->columnCount() - 1));
        }
        keptRow_ = keptColumn_ = -1;
    });
}

CadGrid::~CadGrid() {
    // The model outlives this part of the grid for a moment; it must not
    // signal a grid that is going.
    model_->OnChanged = nullptr;
}

void CadGrid::SetRecStructure(const std::string& structure) {
    model_->SetRecStructure(structure);
    ApplyColumnWidths();
}

kadrix::TArray& CadGrid::Array() {
    return model_->Array();
}

const kadrix::TArray& CadGrid::Array() const {
    return model_->Array();
}

void CadGrid::SetTitles(const QString& text) {
    QStringList titles = text.split(u'|');
    if (titles.back().isEmpty()) {
        titles.removeLast();
    }
    model_->SetTitles(titles);
    ApplyColumnWidths();
}

QStringList CadGrid::Titles() const {
    return model_->Titles();
}

void CadGrid::SetColumnWidths(const std::vector<int>& widths) {
    widths_ = widths;
    ApplyColumnWidths();
}

void CadGrid::ApplyColumnWidths() {
    const int columns = std::min<int>(int(widths_.size()), model_->columnCount());
    for (int column = 0; column < columns; ++column) {
        setColumnWidth(column, std::max(widths_[std::size_t(column)],
                                        horizontalHeader()->sectionSizeHint(column)));
    }
}

bool CadGrid::Editing() const {
    return model_->Editing();
}

void CadGrid::SetEditing(bool editing) {
    model_->SetEditing(editing);
    setEditTriggers(editing ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                  QAbstractItemView::AnyKeyPressed
                            : QAbstractItemView::NoEditTriggers);
}

void CadGrid::MoveTo(int row, int column) {
    const QModelIndex target = model_->index(row, column);
    if (target.isValid()) {
        setCurrentIndex(target);
    }
}

void CadGrid::InsertRow() {
    const QModelIndex current = currentIndex();
    if (current.isValid() && model_->InsertZero(current.row())) {
        MoveTo(current.row(), current.column());
    }
}

void CadGrid::DeleteRow() {
    const QModelIndex current = currentIndex();
    if (current.isValid() && model_->DeleteRecord(current.row())) {
        MoveTo(std::min(current.row(), model_->rowCount() - 1), current.column());
    }
}

QString CadGrid::SelectionText() const {
    int top = model_->Records();
    int bottom = -1;
    int left = model_->columnCount();
    int right = -1;
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    for (const QModelIndex& index : selected) {
        if (index.row() < model_->Records()) {
            top = std::min(top, index.row());
            bottom = std::max(bottom, index.row());
            left = std::min(left, index.column());
            right = std::max(right, index.column());
        }
    }
    if (bottom < 0) {
        return {};
    }
    std::vector<QStringList> cells(std::size_t(bottom - top + 1),
                                   QStringList(right - left + 1, QString()));
    for (const QModelIndex& index : selected) {
        if (index.row() < model_->Records()) {
            cells[std::size_t(index.row() - top)][index.column() - left] =
                index.data(Qt::DisplayRole).toString();
        }
    }
    QStringList lines;
    for (const QStringList& row : cells) {
        lines << row.join(u'\t');
    }
    return lines.join(u'\n');
}

void CadGrid::CopySelection() const {
    const QString text = SelectionText();
    if (!text.isEmpty()) {
        QGuiApplication::clipboard()->setText(text);
    }
}

void CadGrid::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool editing = state() == QAbstractItemView::EditingState;
    // Enter reaches the grid also from its editor, which has just ended the
    // edit; taken here in every case, it never presses the dialog's default
    // button.
    if (IsEnterKey(*event) && (modifiers == Qt::NoModifier || modifiers == Qt::ControlModifier)) {
        if (!editing) {
            if (modifiers == Qt::ControlModifier) {
                InsertRow();
            } else {
                MoveTo(currentIndex().row() + 1, currentIndex().column());
            }
        }
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Y && modifiers == Qt::ControlModifier) {
        if (!editing) {
            DeleteRow();
        }
        event->accept();
        return;
    }
    // The view's own copy takes only the current cell.
    if (event->matches(QKeySequence::Copy)) {
        CopySelection();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void CadGrid::commitData(QWidget* editor) {
    QTableView::commitData(editor);
    refused_ = model_->Refused();
}

void CadGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    // Enter ends an edit with SubmitModelCache; then the cursor goes down,
    // unless the text was refused and the cell still wants a good one.
    const bool down = hint == QAbstractItemDelegate::SubmitModelCache && !refused_;
    refused_ = false;
    QTableView::closeEditor(editor, hint);
    if (down) {
        MoveTo(currentIndex().row() + 1, currentIndex().column());
    }
}

}  // namespace durovia
