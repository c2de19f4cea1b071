/*
 * Implements the word-processor operations over one program-wide state, built on first use. The
 * state holds an optional application with its document file and optional TWordDocument, the last
 * error text and the viewer. Each public operation wraps its work in Run, which turns any
 * exception into false and keeps its message for WordLastError. Application and ActiveDocument
 * raise when WordConnect or WordNewDocument has not run, so operations called in the wrong order
 * fail rather than act. Finding, replacing and the table edits are done by the document; this
 * layer addresses it and saves it.
 */
#include "WordAppWork.h"

#include <exception>
#include <memory>
#include <utility>

#include "CadGlb.h"
#include "WordDocument.h"

namespace durovia {

// ---------------------------------------------------------------------------
// The application

namespace {

struct TWordApplication {
    std::unique_ptr<TWordDocument> Document;
    std::string DocumentFile;
};

struct TWordState {
    std::unique_ptr<TWordApplication> Application;
    std::string LastError;
    TDocumentViewer Viewer;
};

// A function-local static, built on the first call and shared by every operation and by
// SetDocumentViewer.
TWordState& Word() {
    static TWordState state;
    return state;
}

TWordApplication& Application() {
    if (!Word().Application) {
        throw kadrix::Exception("Текстовый процессор не запущен");
    }
    return *Word().Application;
}

TWordDocument& ActiveDocument() {
    TWordApplication& application = Application();
    if (!application.Document) {
        throw kadrix::Exception("Нет открытого документа");
    }
    return *application.Document;
}

// noexcept because it runs inside Run's handlers, where assigning the string may itself throw.
void KeepError(const char* text) noexcept {
    try {
        Word().LastError = text;
    } catch (...) {
        // Out of memory: the reason is lost, the failure is still reported.
    }
}

// Runs one operation: any failure is kept as the last error and reported as
// false.
template <typename F>
bool Run(F&& operation) noexcept {
    try {
        // An operation's own false (nothing found, no cell) passes through without touching
        // LastError; only an exception sets it.
        return operation();
    } catch (const std::exception& e) {
        KeepError(e.what());
    } catch (...) {
        KeepError("Ошибка текстового процессора");
    }
    return false;
}

}  // namespace

bool WordConnect() {
    return Run([] {
        // Replacing the application drops the previous document unsaved. The last error is cleared
        // only once the new application exists.
        Word().Application = std::make_unique<TWordApplication>();
        Word().LastError.clear();
        return true;
    });
}

bool WordSetDocumentFile(const std::string& path) {
    return Run([&] {
        Application().DocumentFile = path;
        return true;
    });
}

void SetDocumentViewer(TDocumentViewer viewer) {
    Word().Viewer = std::move(viewer);
}

bool WordSetVisible(bool flag) {
    return Run([&] {
        TWordApplication& application = Application();
        // The document is looked up before the flag is tested, so hiding without a document fails
        // too.
        TWordDocument& document = ActiveDocument();
        if (!flag) {
            return true;
        }
        if (application.DocumentFile.empty()) {
            throw kadrix::Exception("Не задан файл документа");
        }
        // The file is written before the viewer is called, so a failed write skips the viewer and
        // reports false.
        kadrix::WriteFileAtomically(application.DocumentFile, document.Save());
        if (Word().Viewer) {
            Word().Viewer(application.DocumentFile);
        }
        return true;
    });
}

bool WordSetGrammarChecked(bool flag) {
    return Run([&] {
        ActiveDocument().SetGrammarChecked(flag);
        return true;
    });
}

bool WordQuit() {
    return Run([] {
        // Called only for its check, so quitting without an application fails and sets the error.
        Application();
        Word().Application.reset();
        return true;
    });
}

bool WordNewDocument(const std::string& file) {
    return Run([&] {
        TWordApplication& application = Application();
        const std::string bytes = kadrix::ReadWholeFile(file);
        // The old document is replaced only once the new one is fully built, so a read or parse
        // failure leaves the previous document active.
        application.Document = std::make_unique<TWordDocument>(ReadPackage(bytes, file), file);
        return true;
    });
}

bool WordGoToStart() {
    return Run([] {
        ActiveDocument().GoToStart();
        return true;
    });
}

bool WordFind(const std::string& text) {
    return Run([&] { return ActiveDocument().Find(text); });
}

bool WordReplaceNext(const std::string& text, const std::string& value) {
    return Run([&] {
        TWordDocument& document = ActiveDocument();
        if (!document.Find(text)) {
            return false;
        }
        document.ReplaceSelection(value);
        return true;
    });
}

bool WordReplaceAll(const std::string& text, const std::string& value) {
    return Run([&] {
        TWordDocument& document = ActiveDocument();
        // Each Find starts after the last insertion, because ReplaceSelection ends the selection
        // after the inserted value. The loop ends when no occurrence is left beyond it.
        document.GoToStart();
        while (document.Find(text)) {
            document.ReplaceSelection(value);
        }
        return true;
    });
}

bool WordSelectionInTable() {
    return Run([] { return bool(ActiveDocument().SelectionCell()); });
}

bool WordSelectionCell(int& column, int& row) {
    return Run([&] {
        const pugi::xml_node cell = ActiveDocument().SelectionCell();
        if (!cell) {
            return false;
        }
        int c = 1;
        // Counts earlier siblings of the same element name: a cell with two w:tc before it is
        // column 3. The row is counted the same way over the earlier w:tr siblings.
        for (pugi::xml_node n = cell.previous_sibling(cell.name()); n;
             n = n.previous_sibling(cell.name())) {
            ++c;
        }
        const pugi::xml_node tr = cell.parent();
        int r = 1;
        for (pugi::xml_node n = tr.previous_sibling(tr.name()); n;
             n = n.previous_sibling(tr.name())) {
            ++r;
        }
        column = c;
        row = r;
        return true;
    });
}

bool WordSelectionTable(int& table) {
    return Run([&] {
        const int found = ActiveDocument().SelectionTable();
        // SelectionTable gives 0 outside a numbered table, which becomes false here with no error
        // kept.
        if (found == 0) {
            return false;
        }
        table = found;
        return true;
    });
}

bool WordTableRows(int table, int& rows) {
    return Run([&] {
        // A missing table raises inside the document, so the false carries its message.
        rows = ActiveDocument().TableRows(table);
        return true;
    });
}

bool WordSetCell(int table, int row, int column, const std::string& text) {
    return Run([&] {
        TWordDocument& document = ActiveDocument();
        document.SetCellText(document.Cell(table, row, column), text);
        return true;
    });
}

bool WordAppendToCell(int table, int row, int column, const std::string& text) {
    return Run([&] {
        TWordDocument& document = ActiveDocument();
        document.AppendToCell(document.Cell(table, row, column), text);
        return true;
    });
}

bool WordAddRow(int table) {
    return Run([&] {
        ActiveDocument().AddRow(table);
        return true;
    });
}

std::string WordLastError() {
    return Word().LastError;
}

}  // namespace durovia
