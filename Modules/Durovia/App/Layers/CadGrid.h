// The table control of the catalogue dialogs: a spreadsheet-like grid that
// edits the rows of a kadrix::TArray field by field.
#pragma once

#include <QString>
#include <QStringList>
#include <QTableView>
#include <string>
#include <vector>

#include "CadGlb.h"

namespace durovia {

class TPrompts;
class CadGridModel;

// CadGrid shows one row per record of its own array, the field texts by
// GetFieldText, under a title row, and below them one empty row for a new
// record. A finished edit goes into the array through SetFieldText; a text
// that does not convert beeps and leaves the cell as it was. Typing into the
// empty row appends a zero record first. Keys: arrows, Tab, F2 and typing
// edit and move as in a spreadsheet; Enter ends an edit and moves down, and
// is never passed on to a dialog's default button; Ctrl+Enter inserts a zero
// record at the current row (during an edit it ends the edit as Enter does),
// Ctrl+Y deletes the current record, Ctrl+C copies the selected block as
// tab-separated lines. Another error, such as a record for a sorted array,
// is shown in the error box. The grid follows every change of the array,
// whoever makes it. A cell whose text its column cuts shows it whole as a
// hint.
class CadGrid : public QTableView {
    Q_OBJECT

  public:
    // `prompts` must outlive the grid: it beeps and shows the errors.
    explicit CadGrid(TPrompts& prompts, QWidget* parent = nullptr);
    ~CadGrid() override;

    // Makes a new, empty array of the structure ("(CODE,N,8),(NAME,C,20)"),
    // as long as its fields add up to; the array taken from Array() before
    // is gone. Raises kadrix::Exception for a malformed structure.
    void SetRecStructure(const std::string& structure);
    kadrix::TArray& Array();
    const kadrix::TArray& Array() const;

    // The column titles as one text, "|" between them ("Код|Наименование");
    // a column without a title shows its field name.
    void SetTitles(const QString& text);
    QStringList Titles() const;
    // The widths of the columns from the first on; a column is never
    // narrower than its title needs.
    void SetColumnWidths(const std::vector<int>& widths);

    // Whether the cells can be edited and rows added or deleted; on at first.
    // A grid that cannot be edited shows no empty row.
    bool Editing() const;
    void SetEditing(bool editing);

    // The commands of Ctrl+Enter, Ctrl+Y and Ctrl+C.
    void InsertRow();
    void DeleteRow();
    void CopySelection() const;
    // The selected block as copied: the cells of a row joined by tabs, the
    // rows by "\n"; a cell inside the block that is not selected is empty.
    // The empty row at the bottom is left out.
    QString SelectionText() const;

  signals:
    // After each change of the array, from the grid or from outside.
    void Changed();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

  private:
    void ApplyColumnWidths();
    void MoveTo(int row, int column);

    CadGridModel* model_ = nullptr;
    std::vector<int> widths_;
    // The last committed text was refused, so Enter stays on its cell.
    bool refused_ = false;
    // The cell that was current before the model was reset.
    int keptRow_ = -1;
    int keptColumn_ = -1;
};

}  // namespace durovia
