// The word processor of the results sheet: the operations the results sheet
// is filled with, in the manner of a word processor driven from outside: a
// selection that finds and replaces text, and tables addressed by number, row
// and column. They work on an Office Open XML document (a .dotx template
// opened as a new document and saved as a .docx) held by the document engine
// of WordDocument.
#pragma once

#include <functional>
#include <string>

// The packages belong to the word processor's interface: a template is made,
// and a saved document read, as a package.
#include "WordPackage.h"

namespace durovia {

// ---------------------------------------------------------------------------
// The word processor's operations
//
// One application object lives in the program, from the first WordConnect to
// the next one, which replaces it, or WordQuit. It holds at most one document,
// the active document. Every operation catches its own failures and reports
// success as a boolean; none raises. The text of the last failure is kept for
// the caller (WordLastError). The operations are used from the thread that
// runs the command; they are not meant for several threads at once.
//
// Text positions work as in a word processor: the text of the document is the
// text of its paragraphs in document order, those of table cells included; a
// search never crosses a paragraph, but it does find a text that the document
// splits over several runs of different formatting (as word processors do when
// a template is edited). Searches match the text exactly (case included).
// Tables are the top-level tables in document order, numbered from 1; rows
// and cells are counted from 1 within their table and row.

// Creates a new application object, discarding the previous one and its
// document. False only when it cannot be created.
bool WordConnect();

// Sets the file the document goes to when it is made visible (the program's
// stand-in for the window of the word processor). Fails without an
// application.
bool WordSetDocumentFile(const std::string& path);

// Called with the file of a document that has just been made visible: the
// program installs one that opens the file in the desktop's default
// application; the command-line tool installs none. It must not raise; if it
// does, WordSetVisible reports failure.
using TDocumentViewer = std::function<void(const std::string& path)>;
void SetDocumentViewer(TDocumentViewer viewer);

// Made visible, the document is saved as a .docx to the file set by
// WordSetDocumentFile (replacing it atomically: a failed save leaves the old
// file as it was) and handed to the document viewer. Fails without a
// document, without a file, or when the save fails. Hiding does nothing.
bool WordSetVisible(bool flag);

// Marks the grammar of the active document as checked, so the word processor
// does not underline the filled-in numbers as errors.
bool WordSetGrammarChecked(bool flag);

// Discards the application and its document; nothing is saved.
bool WordQuit();

// Opens a new document made from the template file `file` (.dotx, or a .docx)
// as the active document; the selection is at its start. False when there is
// no application or the file cannot be read as a word-processing document.
bool WordNewDocument(const std::string& file);

// Collapses the selection to the start of the document.
bool WordGoToStart();

// Searches forward from the end of the selection to the end of the document;
// when the text is found, the selection becomes the occurrence. An empty text
// is never found.
bool WordFind(const std::string& text);

// As WordFind; when found, the occurrence is replaced by `value`, which takes
// the formatting of the occurrence's first character, and becomes the
// selection, so the next search starts after it. True when an occurrence was
// replaced.
bool WordReplaceNext(const std::string& text, const std::string& value);

// Replaces, from the start of the document, every occurrence the document
// holds before the call; the inserted values are not searched again, so a
// value that contains the text is inserted once per occurrence found. True
// when the document could be searched, even if nothing was found.
bool WordReplaceAll(const std::string& text, const std::string& value);

// Whether the start of the selection lies in a table cell.
bool WordSelectionInTable();

// The column and the row (from 1) of the cell that holds the start of the
// selection; false outside a table.
bool WordSelectionCell(int& column, int& row);

// The number of the top-level table that holds the start of the selection;
// false outside a table.
bool WordSelectionTable(int& table);

// The number of rows of a table; false when there is no such table.
bool WordTableRows(int table, int& rows);

// Replaces the text of a cell by `text`, keeping the formatting of the cell's
// first paragraph and of its first run. False when there is no such cell.
bool WordSetCell(int table, int row, int column, const std::string& text);

// Appends a blank and `text` to the text of a cell, in the formatting of the
// cell's last run; into an empty cell `text` goes alone, without the blank.
// False when there is no such cell.
bool WordAppendToCell(int table, int row, int column, const std::string& text);

// Appends a row at the end of a table, a copy of its last row with the
// formatting kept and the cells emptied. False when there is no such table.
bool WordAddRow(int table);

// The text of the last failure of an operation, in Russian; empty when none
// failed since WordConnect.
std::string WordLastError();

// A value becomes document text as follows: "<", "&" and quotes are written
// escaped, a tab becomes a tab, a line end (CR, LF or CR LF) a line break, and
// the other control characters, which a document cannot hold, are dropped.

}  // namespace durovia
