// The document engine of the results sheet: one word-processing document in
// memory, edited the way a word processor driven from outside edits it. The
// application layer over it (one active document, failures kept as text) is
// WordAppWork.
#pragma once

#include <cstddef>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "WordPackage.h"

namespace durovia {

// TWordDocument is one word-processing document in memory: the parts of its
// package, its main part parsed, and a selection inside one paragraph.
//
// The text of the document is the text of its paragraphs in document order,
// those of table cells included, a tab standing for "\t" and a line break for
// "\n". A search never crosses a paragraph but does find a text the document
// splits over runs of different formatting; it matches exactly (case
// included). Tables are the top-level tables in document order, numbered from
// 1; rows and cells are counted from 1 within their table and row. A node
// that Cell or SelectionCell returns belongs to the document and is meant for
// the next call: an edit may remove it. A value written into the document
// keeps a tab, turns a line end (CR, LF or CR LF) into a line break and drops
// the other control characters.
//
// Errors are raised: kadrix::EInOutError for a package that is not a
// document, kadrix::Exception for a table, row or cell the document does not
// have and for a settings part it lacks.
class TWordDocument {
  public:
    // The document made from the parts of a template (.dotx) or of a
    // document; `fileName` names it in the errors. The main part becomes a
    // document, and the package's properties date it now.
    TWordDocument(TPackageParts parts, const std::string& fileName);
    // The nodes it hands out point into it.
    TWordDocument(const TWordDocument&) = delete;
    TWordDocument& operator=(const TWordDocument&) = delete;

    // The package of the document as a .docx.
    std::string Save() const;

    // Marks the grammar of the document as checked (or not).
    void SetGrammarChecked(bool flag);

    // Collapses the selection to the start of the document.
    void GoToStart() { selection_ = {}; }
    // Searches from the end of the selection on; a text found becomes the
    // selection. An empty text is never found.
    bool Find(std::string_view text);
    // Replaces the selected text by `value`, which becomes the selection and
    // takes the formatting of the first character replaced.
    void ReplaceSelection(std::string_view value);

    // The cell, row and table that hold the start of the selection; null
    // outside a table.
    pugi::xml_node SelectionCell() const;
    int SelectionTable() const;

    int TableRows(int table) const;
    pugi::xml_node Cell(int table, int row, int column) const;
    // Replaces the text of a cell, keeping the formatting of its first
    // paragraph and of that paragraph's first run.
    void SetCellText(pugi::xml_node cell, std::string_view text);
    // Appends a blank and `text` in the formatting of the cell's last run;
    // into an empty cell `text` goes alone.
    void AppendToCell(pugi::xml_node cell, std::string_view text);
    // Appends a copy of the last row of a table, its formatting kept and its
    // cells emptied.
    void AddRow(int table);

  private:
    struct TSelection {
        std::size_t Paragraph = 0;
        std::size_t Start = 0;
        std::size_t End = 0;
    };

    // Element names of the main namespace under the prefix the document uses
    // ("w:" as a rule).
    struct TNames {
        explicit TNames(const std::string& prefix);
        std::string Prefix;  // "w:"
        std::string Body, P, PPr, R, RPr, T, Tab, Br, Cr, Tbl, Tr, Tc, TcPr, TxbxContent,
            ProofState, Grammar;
    };

    // A run of text of a paragraph: the text of a w:t, or the one character a
    // w:tab ("\t") or a line break ("\n") stands for.
    struct TPiece;

    std::size_t PartIndex(const std::string& name) const;
    pugi::xml_document& ParsePart(std::size_t index, pugi::xml_document& doc) const;
    // The target of the first relationship whose type ends with `type` in the
    // relationship part of `source` ("" for the package).
    std::string RelationshipTarget(const std::string& source, std::string_view type) const;

    const std::vector<pugi::xml_node>& Paragraphs() const;
    void CollectParagraphs(const pugi::xml_node& node, std::vector<pugi::xml_node>& out) const;
    void CollectPieces(const pugi::xml_node& node, std::vector<TPiece>& pieces,
                       std::string& text) const;
    std::string ParagraphText(const pugi::xml_node& paragraph) const;
    // Edits change the paragraphs: the list is made anew when next needed.
    void Changed() { paragraphsValid_ = false; }

    std::vector<pugi::xml_node> TopLevelTables() const;
    void CollectTables(const pugi::xml_node& node, std::vector<pugi::xml_node>& out) const;
    pugi::xml_node Table(int table) const;

    // Replaces the w:t `t` by the normalized `text`: a w:t for each stretch of
    // characters, a w:tab or w:br for each tab or line end, in `t`'s run.
    void WriteText(pugi::xml_node t, const std::string& text);
    pugi::xml_node NewText(pugi::xml_node run, const pugi::xml_node& before);
    // The first (or last) run of a paragraph.
    pugi::xml_node FindRun(const pugi::xml_node& node, bool last) const;
    // A copy of the run properties of the first (or last) run of a paragraph,
    // or of its paragraph mark when it has no run; empty when there are none.
    void CopyRunProperties(const pugi::xml_node& paragraph, bool last,
                           pugi::xml_document& holder) const;
    pugi::xml_node AppendRun(pugi::xml_node paragraph, const pugi::xml_document& properties);

    TPackageParts parts_;
    std::size_t main_ = 0;
    std::optional<std::size_t> settings_;
    pugi::xml_document document_;
    pugi::xml_document settingsXml_;
    pugi::xml_node body_;
    TNames names_{"w"};
    mutable std::vector<pugi::xml_node> paragraphs_;
    mutable bool paragraphsValid_ = false;
    TSelection selection_;
    std::string fileName_;
};

}  // namespace durovia
