/*
 * Holds one word-processing package in memory and edits its main part the way a driven word
 * processor would. The constructor finds the main part through the package relationships and
 * parses it. It marks a template's content type as a document, dates the core properties, and
 * parses the settings part if there is one. Text operations see the body as a list of paragraphs
 * in document order, cached in paragraphs_. Each paragraph's text is built from pieces (w:t, tabs,
 * line breaks) with their offsets, and the selection is a paragraph index plus start and end
 * offsets within that text. Find moves the selection, and ReplaceSelection maps it back onto the
 * pieces. Table operations look the top-level tables up again on each call, and Save writes the
 * edited parts into a copy of the package.
 */
#include "WordDocument.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <ctime>
#include <utility>

#include "CadGlb.h"

namespace durovia {

namespace {

// The namespace URI that WordPrefix looks for on the root element to learn which prefix, if any,
// the document uses.
constexpr const char* kWordNamespace =
    "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

// XML parts are read keeping their declaration and the blanks of an element
// that holds nothing else (a w:t of one space), and written back compactly.
constexpr unsigned kParseFlags =
    pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata_single;

// Collects pugixml's output in a string, so a part can be written back into the package's data.
struct TStringWriter : pugi::xml_writer {
    std::string Text;
    void write(const void* data, std::size_t size) override {
        Text.append(static_cast<const char*>(data), size);
    }
};

std::string XmlText(const pugi::xml_document& doc) {
    TStringWriter writer;
    // format_raw writes no indentation. The declaration kept by kParseFlags is written back as it
    // was read.
    doc.save(writer, "", pugi::format_raw, pugi::encoding_utf8);
    return writer.Text;
}

// "w:p" gives "p", and a name without a colon is returned whole. This lets elements from other
// namespaces be matched whatever prefix a part uses.
std::string_view LocalName(std::string_view name) {
    const auto colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// Relationship types are matched by their tail: a type URI ending in "/officeDocument" matches
// "/officeDocument".
bool EndsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// The folder part of a part name, with its trailing "/" ("word/").
std::string PartFolder(const std::string& name) {
    // "word/document.xml" gives "word/"; a part at the package root, such as
    // "[Content_Types].xml", gives "".
    const auto slash = name.rfind('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

// The part a relationship target names, relative to `folder` unless absolute.
std::string ResolveTarget(const std::string& folder, const std::string& target) {
    // Example: folder "word/" with target "../docProps/core.xml" gives
    // "word/../docProps/core.xml". ".." removes "word", leaving "docProps/core.xml". A leading "/"
    // makes the target absolute: "/word/document.xml" gives "word/document.xml". The "<=" bound
    // lets the last segment through; an empty path yields "", and a ".." at the root is dropped.
    std::string path = !target.empty() && target[0] == '/' ? target.substr(1) : folder + target;
    std::vector<std::string> segments;
    std::size_t start = 0;
    while (start <= path.size()) {
        const auto slash = std::min(path.find('/', start), path.size());
        const std::string segment = path.substr(start, slash - start);
        if (segment == "..") {
            if (!segments.empty()) {
                segments.pop_back();
            }
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        start = slash + 1;
    }
    std::string resolved;
    for (const std::string& segment : segments) {
        resolved += (resolved.empty() ? "" : "/") + segment;
    }
    return resolved;
}

// A value made fit for document text: a tab stays, CR LF, CR and LF become
// one line end ("\n"), the other control characters are dropped.
std::string NormalizeValue(std::string_view value) {
    // Example: "a\r\nb\rc" gives "a\nb\nc". Bytes from 0x20 up, multi-byte UTF-8 included, are
    // kept, and so are tab and LF. Every other byte below 0x20 is dropped.
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '\r') {
            out += '\n';
            if (i + 1 < value.size() && value[i + 1] == '\n') {
                ++i;
            }
        } else if (c == '\t' || c == '\n' || static_cast<unsigned char>(c) >= 0x20) {
            out += c;
        }
    }
    return out;
}

// The current time in the form of the document properties.
std::string W3cNow() {
    // The time is taken in UTC and printed with a trailing Z; the 20 characters of the form fit in
    // the 32-byte buffer. gmtime_r is the POSIX call.
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// The settings that precede w:proofState in a settings part, in schema order:
// a new w:proofState goes after the last of them.
constexpr const char* kBeforeProofState[] = {
    "writeProtection",
    "view",
    "zoom",
    "removePersonalInformation",
    "removeDateAndTime",
    "doNotDisplayPageBoundaries",
    "displayBackgroundShape",
    "printPostScriptOverText",
    "printFractionalCharacterWidth",
    "printFormsData",
    "embedTrueTypeFonts",
    "embedSystemFonts",
    "saveSubsetFonts",
    "saveFormsData",
    "mirrorMargins",
    "alignBordersAndEdges",
    "bordersDoNotSurroundHeader",
    "bordersDoNotSurroundFooter",
    "gutterAtTop",
    "hideSpellingErrors",
    "hideGrammaticalErrors",
    "activeWritingStyle",
};

// The prefix the root element binds to the main namespace.
std::string WordPrefix(const pugi::xml_node& root) {
    // A default namespace (plain xmlns) gives an empty prefix, so element names are unprefixed.
    // When nothing on the root binds the URI, "w" is assumed.
    for (const pugi::xml_attribute& a : root.attributes()) {
        const std::string_view name = a.name();
        if (std::string_view(a.value()) != kWordNamespace) {
            continue;
        }
        if (name == "xmlns") {
            return {};
        }
        if (name.substr(0, 6) == "xmlns:") {
            return std::string(name.substr(6));
        }
    }
    return "w";
}

// Removes the identifier attributes of a node and of everything in it.
void StripIdentifiers(pugi::xml_node node) {
    // The next attribute is taken before removal, because removing `a` invalidates it. Only
    // prefixed attributes whose local name is paraId or textId are removed.
    for (pugi::xml_attribute a = node.first_attribute(); a;) {
        const pugi::xml_attribute next = a.next_attribute();
        const std::string_view name = a.name();
        if (name.find(':') != std::string_view::npos &&
            (LocalName(name) == "paraId" || LocalName(name) == "textId")) {
            node.remove_attribute(a);
        }
        a = next;
    }
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element) {
            StripIdentifiers(child);
        }
    }
}

// Sets the text of a w:t, keeping its blanks.
void SetText(pugi::xml_node t, const std::string& text) {
    // xml:space="preserve" keeps the text's leading and trailing blanks for a reader; an existing
    // attribute is left as it is.
    if (!t.attribute("xml:space")) {
        t.append_attribute("xml:space") = "preserve";
    }
    t.text().set(text.c_str());
}

// Direct children only, matched on the full name with its prefix, in document order.
std::vector<pugi::xml_node> ChildrenNamed(const pugi::xml_node& node, const std::string& name) {
    std::vector<pugi::xml_node> children;
    for (pugi::xml_node child = node.child(name.c_str()); child;
         child = child.next_sibling(name.c_str())) {
        children.push_back(child);
    }
    return children;
}

}  // namespace

// Prefix is "w:" (or whatever WordPrefix found plus a colon), or empty for a default namespace.
// Each name is then compared against pugixml's char* names with ==.
TWordDocument::TNames::TNames(const std::string& prefix)
    : Prefix(prefix.empty() ? "" : prefix + ":") {
    const auto n = [&](const char* local) { return Prefix + local; };
    Body = n("body");
    P = n("p");
    PPr = n("pPr");
    R = n("r");
    RPr = n("rPr");
    T = n("t");
    Tab = n("tab");
    Br = n("br");
    Cr = n("cr");
    Tbl = n("tbl");
    Tr = n("tr");
    Tc = n("tc");
    TcPr = n("tcPr");
    TxbxContent = n("txbxContent");
    ProofState = n("proofState");
    Grammar = n("grammar");
}

// One source of paragraph text: Node is the element the characters come from.
struct TWordDocument::TPiece {
    pugi::xml_node Node;
    // False for w:tab, w:br and w:cr; each of these stands for exactly one character of the
    // paragraph text.
    bool IsText = true;
    // Offset of the piece in the text that CollectPieces builds for its paragraph.
    std::size_t Begin = 0;
    std::size_t Length = 0;
};

TWordDocument::TWordDocument(TPackageParts parts, const std::string& fileName)
    : parts_(std::move(parts)), fileName_(fileName) {
    // The main part is found first, since everything after it needs its name. A missing
    // "_rels/.rels" or officeDocument relationship raises as not a document.
    const std::string mainName = RelationshipTarget("", "/officeDocument");
    main_ = PartIndex(mainName);
    ParsePart(main_, document_);
    const pugi::xml_node root = document_.document_element();
    names_ = TNames(WordPrefix(root));
    body_ = root.child(names_.Body.c_str());
    // The root must be a document element with a body in the main namespace, or the file is
    // refused.
    if (LocalName(root.name()) != "document" || !body_) {
        RaiseNotDocument(fileName_);
    }

    // A new document made from a template is a document.
    const std::size_t types = PartIndex("[Content_Types].xml");
    pugi::xml_document typesXml;
    ParsePart(types, typesXml);
    // An Override whose PartName resolves to the main part and whose type is the template type
    // gets the document type. ResolveTarget turns "/word/document.xml" into the same form as
    // mainName so the two compare.
    for (pugi::xml_node o : typesXml.document_element().children()) {
        if (LocalName(o.name()) == "Override" &&
            ResolveTarget("", o.attribute("PartName").value()) == mainName &&
            std::string_view(o.attribute("ContentType").value()) == kTemplateContentType) {
            o.attribute("ContentType").set_value(kDocumentContentType);
        }
    }
    // The types part is rewritten even when no Override changed, so the package always carries it
    // as serialized here.
    parts_[types].Data = XmlText(typesXml);

    // Its properties date it now.
    if (const std::string core = RelationshipTarget("", "/core-properties"); !core.empty()) {
        pugi::xml_document coreXml;
        const std::size_t index = PartIndex(core);
        ParsePart(index, coreXml);
        const std::string now = W3cNow();
        for (pugi::xml_node p : coreXml.document_element().children()) {
            const std::string_view local = LocalName(p.name());
            // Only the created and modified elements are set, matched by local name so any prefix
            // works.
            if (local == "created" || local == "modified") {
                p.text().set(now.c_str());
            }
        }
        parts_[index].Data = XmlText(coreXml);
    }

    // Settings are looked up from the main part's relationships and are optional. Without them
    // settings_ stays empty, and SetGrammarChecked raises.
    if (const std::string settings = RelationshipTarget(mainName, "/settings"); !settings.empty()) {
        settings_ = PartIndex(settings);
        ParsePart(*settings_, settingsXml_);
    }
}

// Linear search by exact part name; a missing part means the file is not a usable document and
// raises.
std::size_t TWordDocument::PartIndex(const std::string& name) const {
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        if (parts_[i].Name == name) {
            return i;
        }
    }
    RaiseNotDocument(fileName_);
}

// A part that fails to parse, or parses without a root element, makes the whole file count as not
// a document.
pugi::xml_document& TWordDocument::ParsePart(std::size_t index, pugi::xml_document& doc) const {
    const std::string& data = parts_[index].Data;
    if (!doc.load_buffer(data.data(), data.size(), kParseFlags, pugi::encoding_auto) ||
        !doc.document_element()) {
        RaiseNotDocument(fileName_);
    }
    return doc;
}

// Example: source "word/document.xml" reads "word/_rels/document.xml.rels", and source "" reads
// "_rels/.rels". A missing relationships part raises only for the package root. Otherwise the
// first internal relationship whose type ends with `type` wins, resolved against the source's
// folder.
std::string TWordDocument::RelationshipTarget(const std::string& source,
                                              std::string_view type) const {
    const std::string folder = PartFolder(source);
    const std::string file = source.substr(folder.size());
    const std::string relsName = folder + "_rels/" + file + ".rels";
    const auto it = std::find_if(parts_.begin(), parts_.end(),
                                 [&](const TPackagePart& p) { return p.Name == relsName; });
    if (it == parts_.end()) {
        if (source.empty()) {
            RaiseNotDocument(fileName_);
        }
        return {};
    }
    pugi::xml_document rels;
    ParsePart(std::size_t(it - parts_.begin()), rels);
    for (const pugi::xml_node r : rels.document_element().children()) {
        if (LocalName(r.name()) == "Relationship" && EndsWith(r.attribute("Type").value(), type) &&
            std::string_view(r.attribute("TargetMode").value()) != "External") {
            return ResolveTarget(folder, r.attribute("Target").value());
        }
    }
    // A package root without an officeDocument relationship is refused; any other relationship not
    // found gives an empty name.
    if (source.empty() && type == "/officeDocument") {
        RaiseNotDocument(fileName_);
    }
    return {};
}

// The parts are copied so the document can go on being edited and saved again. Only the main and
// settings parts are re-serialized; the types and core parts were rewritten at construction.
std::string TWordDocument::Save() const {
    TPackageParts parts = parts_;
    parts[main_].Data = XmlText(document_);
    if (settings_) {
        parts[*settings_].Data = XmlText(settingsXml_);
    }
    return WritePackage(parts);
}

// Reuses an existing w:proofState. Otherwise a new one goes after the last child whose local name
// is in kBeforeProofState, or first when there is no such child. The grammar attribute becomes
// "clean" or "dirty".
void TWordDocument::SetGrammarChecked(bool flag) {
    if (!settings_) {
        throw kadrix::Exception("В документе нет части параметров");
    }
    pugi::xml_node root = settingsXml_.document_element();
    pugi::xml_node proof = root.child(names_.ProofState.c_str());
    if (!proof) {
        pugi::xml_node after;
        for (pugi::xml_node child : root.children()) {
            const std::string_view local = LocalName(child.name());
            if (std::find(std::begin(kBeforeProofState), std::end(kBeforeProofState), local) !=
                std::end(kBeforeProofState)) {
                after = child;
            }
        }
        proof = after ? root.insert_child_after(names_.ProofState.c_str(), after)
                      : root.prepend_child(names_.ProofState.c_str());
    }
    pugi::xml_attribute grammar = proof.attribute(names_.Grammar.c_str());
    if (!grammar) {
        grammar = proof.append_attribute(names_.Grammar.c_str());
    }
    grammar.set_value(flag ? "clean" : "dirty");
}

// --- Text

const std::vector<pugi::xml_node>& TWordDocument::Paragraphs() const {
    // The list is rebuilt only when paragraphsValid_ is false; the cache members are written from
    // this const method.
    if (!paragraphsValid_) {
        paragraphs_.clear();
        CollectParagraphs(body_, paragraphs_);
        paragraphsValid_ = true;
    }
    return paragraphs_;
}

// Walks the whole subtree, so paragraphs inside table cells are listed in document order. After a
// paragraph is listed, its own children are searched too, so a text box's paragraphs follow the
// paragraph that holds them.
void TWordDocument::CollectParagraphs(const pugi::xml_node& node,
                                      std::vector<pugi::xml_node>& out) const {
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) {
            continue;
        }
        if (names_.P == child.name()) {
            out.push_back(child);
        } else if (LocalName(child.name()) == "Fallback") {
            // The stand-in of content the reader may not know repeats it.
            continue;
        }
        CollectParagraphs(child, out);
    }
}

// Offsets accumulate across the paragraph. Example: a run "ab", a tab and a run "cd" give the text
// "ab\tcd" and pieces starting at 0 (length 2), 2 (length 1) and 3 (length 2).
void TWordDocument::CollectPieces(const pugi::xml_node& node, std::vector<TPiece>& pieces,
                                  std::string& text) const {
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) {
            continue;
        }
        const char* name = child.name();
        if (names_.T == name) {
            const std::string_view t = child.text().get();
            pieces.push_back({child, true, text.size(), t.size()});
            text += t;
        } else if (names_.Tab == name) {
            pieces.push_back({child, false, text.size(), 1});
            text += '\t';
        } else if (names_.Br == name || names_.Cr == name) {
            pieces.push_back({child, false, text.size(), 1});
            text += '\n';
        } else if (names_.PPr == name || names_.RPr == name || names_.P == name ||
                   names_.TxbxContent == name || LocalName(name) == "Fallback") {
            // Properties (tab stops are w:tab too), nested paragraphs of text
            // boxes and repeated content hold no text of this paragraph.
            continue;
        } else {
            CollectPieces(child, pieces, text);
        }
    }
}

// The pieces are built and thrown away; only the text is kept.
std::string TWordDocument::ParagraphText(const pugi::xml_node& paragraph) const {
    std::vector<TPiece> pieces;
    std::string text;
    CollectPieces(paragraph, pieces, text);
    return text;
}

// The search starts at the selection's end within its paragraph and at offset 0 in each later
// paragraph, so a match never crosses paragraphs. A stored offset beyond a paragraph's current
// length skips that paragraph. When nothing is found, the selection stays where it was.
bool TWordDocument::Find(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    const std::vector<pugi::xml_node>& paragraphs = Paragraphs();
    std::size_t from = selection_.End;
    for (std::size_t p = selection_.Paragraph; p < paragraphs.size(); ++p, from = 0) {
        const std::string paragraph = ParagraphText(paragraphs[p]);
        if (from > paragraph.size()) {
            continue;
        }
        const auto pos = paragraph.find(text, from);
        if (pos != std::string::npos) {
            selection_ = {p, pos, pos + text.size()};
            return true;
        }
    }
    return false;
}

// The new w:t goes before `before` when given, or at the end of the run.
pugi::xml_node TWordDocument::NewText(pugi::xml_node run, const pugi::xml_node& before) {
    return before ? run.insert_child_before(names_.T.c_str(), before)
                  : run.append_child(names_.T.c_str());
}

// Example: "a\tb\nc" replaces `t` with the sequence w:t "a", w:tab, w:t "b", w:br, w:t "c", in
// that order and in the same run. The first new node goes before `t` and each later one after the
// previous. An empty text inserts nothing and only removes `t`.
void TWordDocument::WriteText(pugi::xml_node t, const std::string& text) {
    pugi::xml_node run = t.parent();
    pugi::xml_node last;
    const auto place = [&](const std::string& name) {
        last = last ? run.insert_child_after(name.c_str(), last)
                    : run.insert_child_before(name.c_str(), t);
        return last;
    };
    std::size_t start = 0;
    while (true) {
        const auto special = std::min(text.find_first_of("\t\n", start), text.size());
        if (special > start) {
            SetText(place(names_.T), text.substr(start, special - start));
        }
        if (special == text.size()) {
            break;
        }
        place(text[special] == '\t' ? names_.Tab : names_.Br);
        start = special + 1;
    }
    run.remove_child(t);
}

// Every piece that overlaps [Start, End) is changed. Example: pieces "ab" and "cd" with selection
// [1, 3) and value "X": the first becomes "a"+"X" = "aX" and the second keeps its tail, "d". The
// selection then becomes [1, 2).
void TWordDocument::ReplaceSelection(std::string_view value) {
    const std::vector<pugi::xml_node>& paragraphs = Paragraphs();
    KADRIX_ASSERT(selection_.Paragraph < paragraphs.size() && selection_.Start < selection_.End);
    const pugi::xml_node paragraph = paragraphs[selection_.Paragraph];
    std::vector<TPiece> pieces;
    std::string text;
    CollectPieces(paragraph, pieces, text);
    const std::string normalized = NormalizeValue(value);
    const std::size_t start = selection_.Start;
    // End is clamped in case the paragraph text is now shorter than the stored selection.
    const std::size_t end = std::min(selection_.End, text.size());
    bool inserted = false;
    for (const TPiece& piece : pieces) {
        const std::size_t pieceEnd = piece.Begin + piece.Length;
        if (pieceEnd <= start || piece.Begin >= end) {
            continue;
        }
        pugi::xml_node run = piece.Node.parent();
        if (piece.IsText) {
            const std::string old = piece.Node.text().get();
            // The cut positions are relative to the piece: for a piece starting at 2 with a
            // selection from 3, cutFrom is 1.
            const std::size_t cutFrom = std::max(piece.Begin, start) - piece.Begin;
            const std::size_t cutTo = std::min(pieceEnd, end) - piece.Begin;
            const std::string head = old.substr(0, cutFrom);
            const std::string tail = old.substr(cutTo);
            if (!inserted) {
                inserted = true;
                // The value takes the place, and the formatting, of the first
                // character replaced.
                WriteText(piece.Node, head + normalized + tail);
            } else if (head.empty() && tail.empty()) {
                // A later text piece that lies wholly inside the selection loses its w:t; its run
                // stays.
                run.remove_child(piece.Node);
            } else {
                SetText(piece.Node, head + tail);
            }
        } else {
            // A tab or a line end lies wholly inside the replaced text.
            if (!inserted) {
                inserted = true;
                if (!normalized.empty()) {
                    WriteText(NewText(run, piece.Node), normalized);
                }
            }
            run.remove_child(piece.Node);
        }
    }
    // The selection covers exactly the inserted value, so a following Find starts after it and
    // never searches it again.
    selection_.End = selection_.Start + normalized.size();
    // The paragraph list keeps its nodes: only runs changed.
}

// --- Tables

void TWordDocument::CollectTables(const pugi::xml_node& node,
                                  std::vector<pugi::xml_node>& out) const {
    // Stops at each table, so nested tables are not numbered. It does not descend into paragraphs,
    // so tables inside text boxes are not numbered either.
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) {
            continue;
        }
        if (names_.Tbl == child.name()) {
            out.push_back(child);
        } else if (names_.P != child.name()) {
            CollectTables(child, out);
        }
    }
}

std::vector<pugi::xml_node> TWordDocument::TopLevelTables() const {
    std::vector<pugi::xml_node> tables;
    CollectTables(body_, tables);
    return tables;
}

// Tables are numbered from 1, and the list is rebuilt on every call. An out-of-range number raises
// with a message that Run keeps as the last error.
pugi::xml_node TWordDocument::Table(int table) const {
    const std::vector<pugi::xml_node> tables = TopLevelTables();
    if (table < 1 || table > int(tables.size())) {
        throw kadrix::Exception(kadrix::Format("В документе нет таблицы %d", table));
    }
    return tables[std::size_t(table - 1)];
}

int TWordDocument::TableRows(int table) const {
    return int(ChildrenNamed(Table(table), names_.Tr).size());
}

// Rows are the table's direct w:tr children and cells each row's direct w:tc children, both
// counted from 1.
pugi::xml_node TWordDocument::Cell(int table, int row, int column) const {
    const std::vector<pugi::xml_node> rows = ChildrenNamed(Table(table), names_.Tr);
    if (row >= 1 && row <= int(rows.size())) {
        const std::vector<pugi::xml_node> cells =
            ChildrenNamed(rows[std::size_t(row - 1)], names_.Tc);
        if (column >= 1 && column <= int(cells.size())) {
            return cells[std::size_t(column - 1)];
        }
    }
    throw kadrix::Exception(
        kadrix::Format("В таблице %d нет ячейки в строке %d, столбце %d", table, row, column));
}

// Walks up from the selection's paragraph and returns the innermost cell found. The cell must sit
// directly in a w:tr to count. A selection outside the paragraph list gives no cell.
pugi::xml_node TWordDocument::SelectionCell() const {
    const std::vector<pugi::xml_node>& paragraphs = Paragraphs();
    if (selection_.Paragraph >= paragraphs.size()) {
        return {};
    }
    for (pugi::xml_node n = paragraphs[selection_.Paragraph]; n && n != body_; n = n.parent()) {
        if (names_.Tc == n.name() && names_.Tr == n.parent().name()) {
            return n;
        }
    }
    return {};
}

// The last table met on the way up is the outermost one, which is what the top-level numbering
// counts. A table not in that list, such as one inside a text box, gives 0.
int TWordDocument::SelectionTable() const {
    const pugi::xml_node cell = SelectionCell();
    if (!cell) {
        return 0;
    }
    pugi::xml_node outermost;
    for (pugi::xml_node n = cell; n && n != body_; n = n.parent()) {
        if (names_.Tbl == n.name()) {
            outermost = n;
        }
    }
    const std::vector<pugi::xml_node> tables = TopLevelTables();
    const auto it = std::find(tables.begin(), tables.end(), outermost);
    return it == tables.end() ? 0 : int(it - tables.begin()) + 1;
}

// Depth-first search of the paragraph, descending into hyperlinks and the like. With `last` the
// final run found wins; otherwise the first one.
pugi::xml_node TWordDocument::FindRun(const pugi::xml_node& node, bool last) const {
    pugi::xml_node found;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) {
            continue;
        }
        const char* name = child.name();
        pugi::xml_node run;
        if (names_.R == name) {
            run = child;
        } else if (names_.PPr != name && names_.P != name && names_.TxbxContent != name &&
                   LocalName(name) != "Fallback") {
            // Runs inside hyperlinks, fields and the like.
            run = FindRun(child, last);
        }
        if (run) {
            found = run;
            if (!last) {
                break;
            }
        }
    }
    return found;
}

void TWordDocument::CopyRunProperties(const pugi::xml_node& paragraph, bool last,
                                      pugi::xml_document& holder) const {
    // The holder is emptied first. A run without rPr leaves it empty, so the new run gets no
    // explicit formatting.
    holder.reset();
    if (const pugi::xml_node run = FindRun(paragraph, last)) {
        if (const pugi::xml_node rPr = run.child(names_.RPr.c_str())) {
            holder.append_copy(rPr);
        }
        return;
    }
    // An empty paragraph: the formatting of its paragraph mark, without the
    // revision marks, which do not belong to a run.
    const pugi::xml_node mark = paragraph.child(names_.PPr.c_str()).child(names_.RPr.c_str());
    if (mark) {
        pugi::xml_node copy = holder.append_copy(mark);
        // Each named revision child is removed repeatedly until none is left, since the mark's rPr
        // may hold several.
        for (const char* local : {"ins", "del", "moveFrom", "moveTo"}) {
            const std::string name = names_.Prefix + local;
            while (const pugi::xml_node revision = copy.child(name.c_str())) {
                copy.remove_child(revision);
            }
        }
    }
}

// The copied rPr, when there is one, goes first in the new run, ahead of any text written into it.
pugi::xml_node TWordDocument::AppendRun(pugi::xml_node paragraph,
                                        const pugi::xml_document& properties) {
    pugi::xml_node run = paragraph.append_child(names_.R.c_str());
    if (const pugi::xml_node rPr = properties.first_child()) {
        run.append_copy(rPr);
    }
    return run;
}

// Keeps the cell's first paragraph, creating one if the cell has none, and the cell's tcPr. Every
// other child of the cell is dropped, and so is everything in that paragraph except its pPr. The
// run formatting is copied before anything is removed, since the first run is among the nodes
// dropped.
void TWordDocument::SetCellText(pugi::xml_node cell, std::string_view text) {
    pugi::xml_node paragraph = cell.child(names_.P.c_str());
    if (!paragraph) {
        paragraph = cell.append_child(names_.P.c_str());
    }
    pugi::xml_document properties;
    CopyRunProperties(paragraph, false, properties);
    std::vector<pugi::xml_node> drop;
    for (pugi::xml_node child : cell.children()) {
        if (child != paragraph && names_.TcPr != child.name()) {
            drop.push_back(child);
        }
    }
    for (pugi::xml_node child : paragraph.children()) {
        if (names_.PPr != child.name()) {
            drop.push_back(child);
        }
    }
    for (pugi::xml_node node : drop) {
        node.parent().remove_child(node);
    }
    // The run stays even when empty: it keeps the formatting for the text
    // written into the cell later.
    pugi::xml_node run = AppendRun(paragraph, properties);
    const std::string normalized = NormalizeValue(text);
    if (!normalized.empty()) {
        WriteText(run.append_child(names_.T.c_str()), normalized);
    }
    // Other paragraphs of the cell may be gone, so the cached paragraph list no longer matches the
    // body.
    Changed();
}

// A cell counts as empty when every paragraph in it, nested ones included, has no text. An empty
// cell, or one without a paragraph of its own, is filled by SetCellText without the blank.
void TWordDocument::AppendToCell(pugi::xml_node cell, std::string_view text) {
    std::vector<pugi::xml_node> paragraphs;
    CollectParagraphs(cell, paragraphs);
    bool empty = true;
    for (const pugi::xml_node& p : paragraphs) {
        empty = empty && ParagraphText(p).empty();
    }
    const std::vector<pugi::xml_node> own = ChildrenNamed(cell, names_.P);
    if (empty || own.empty()) {
        SetCellText(cell, text);
        return;
    }
    pugi::xml_document properties;
    CopyRunProperties(own.back(), true, properties);
    pugi::xml_node run = AppendRun(own.back(), properties);
    // The new run goes at the end of the cell's last own paragraph, in the formatting of that
    // paragraph's last run.
    WriteText(run.append_child(names_.T.c_str()), " " + NormalizeValue(text));
}

void TWordDocument::AddRow(int table) {
    pugi::xml_node tbl = Table(table);
    const std::vector<pugi::xml_node> rows = ChildrenNamed(tbl, names_.Tr);
    if (rows.empty()) {
        throw kadrix::Exception(kadrix::Format("В таблице %d нет строк", table));
    }
    // The copy is inserted right after the last row, so the table grows by one row with that row's
    // formatting.
    pugi::xml_node row = tbl.insert_copy_after(rows.back(), rows.back());
    // Identifiers of paragraphs and rows (w14:paraId, w14:textId) must stay
    // unique.
    StripIdentifiers(row);
    for (pugi::xml_node cell : ChildrenNamed(row, names_.Tc)) {
        // Each copied cell keeps its tcPr and its first paragraph's formatting, and ends with one
        // empty run.
        SetCellText(cell, "");
    }
    Changed();
}

}  // namespace durovia
