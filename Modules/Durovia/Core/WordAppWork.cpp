#include "WordAppWork.h"

#include <zip.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <ctime>
#include <exception>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <utility>

#include "CadGlb.h"

namespace durovia {

// ---------------------------------------------------------------------------
// Packages

namespace {

// Office programs date every entry of a package 1980-01-01 00:00, the first
// day a zip archive can name.
constexpr zip_uint16_t kDosDate1980 = (0 << 9) | (1 << 5) | 1;
constexpr zip_uint16_t kDosMidnight = 0;
// Larger parts than this are not a document of ours.
constexpr zip_uint64_t kMaxPartSize = zip_uint64_t(1) << 30;

[[noreturn]] void RaiseNotDocument(const std::string& fileName) {
    throw kadrix::EInOutError(kadrix::Format("Файл \"%s\" не является документом Word", fileName));
}

struct TZipDiscard {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using TZipArchive = std::unique_ptr<zip_t, TZipDiscard>;

std::string ZipErrorText(zip_t* archive) {
    return zip_strerror(archive);
}

}  // namespace

TPackageParts ReadPackage(std::string_view bytes, const std::string& fileName) {
    // An empty file would open as a new, empty archive.
    if (bytes.empty()) {
        RaiseNotDocument(fileName);
    }
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (source == nullptr) {
        zip_error_fini(&error);
        RaiseNotDocument(fileName);
    }
    // The archive owns the source once it is open.
    TZipArchive archive(zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error));
    zip_error_fini(&error);
    if (!archive) {
        zip_source_free(source);
        RaiseNotDocument(fileName);
    }
    TPackageParts parts;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive.get(), index, 0, &stat) != 0 ||
            (stat.valid & ZIP_STAT_NAME) == 0 || (stat.valid & ZIP_STAT_SIZE) == 0 ||
            stat.size > kMaxPartSize) {
            RaiseNotDocument(fileName);
        }
        std::string name = stat.name;
        if (name.empty() || name.back() == '/') {
            continue;
        }
        zip_file_t* file = zip_fopen_index(archive.get(), index, 0);
        if (file == nullptr) {
            RaiseNotDocument(fileName);
        }
        std::string data(static_cast<std::size_t>(stat.size), '\0');
        const zip_int64_t read = zip_fread(file, data.data(), stat.size);
        zip_fclose(file);
        if (read < 0 || static_cast<zip_uint64_t>(read) != stat.size) {
            RaiseNotDocument(fileName);
        }
        parts.push_back({std::move(name), std::move(data)});
    }
    return parts;
}

std::string WritePackage(const TPackageParts& parts) {
    const auto fail = [](const std::string& reason) {
        throw kadrix::EInOutError("Невозможно создать архив документа: " + reason);
    };
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (buffer == nullptr) {
        const std::string reason = zip_error_strerror(&error);
        zip_error_fini(&error);
        fail(reason);
    }
    zip_t* raw = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (raw == nullptr) {
        const std::string reason = zip_error_strerror(&error);
        zip_error_fini(&error);
        zip_source_free(buffer);
        fail(reason);
    }
    zip_error_fini(&error);
    // The buffer must outlive the archive: closing the archive writes into it.
    zip_source_keep(buffer);
    TZipArchive archive(raw);
    const auto freeBuffer = [&] { zip_source_free(buffer); };
    for (const TPackagePart& part : parts) {
        zip_source_t* data =
            zip_source_buffer(archive.get(), part.Data.data(), part.Data.size(), 0);
        if (data == nullptr) {
            const std::string reason = ZipErrorText(archive.get());
            freeBuffer();
            fail(reason);
        }
        const zip_int64_t index = zip_file_add(archive.get(), part.Name.c_str(), data, 0);
        if (index < 0) {
            zip_source_free(data);
            const std::string reason = ZipErrorText(archive.get());
            freeBuffer();
            fail(reason);
        }
        const auto entry = static_cast<zip_uint64_t>(index);
        if (zip_set_file_compression(archive.get(), entry, ZIP_CM_DEFLATE, 0) != 0 ||
            zip_file_set_dostime(archive.get(), entry, kDosMidnight, kDosDate1980, 0) != 0) {
            const std::string reason = ZipErrorText(archive.get());
            freeBuffer();
            fail(reason);
        }
    }
    if (zip_close(archive.get()) != 0) {
        const std::string reason = ZipErrorText(archive.get());
        freeBuffer();
        fail(reason);
    }
    (void)archive.release();  // closed and freed by zip_close

    std::string bytes;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_source_stat(buffer, &stat) != 0 || zip_source_open(buffer) != 0) {
        freeBuffer();
        fail("нет данных архива");
    }
    bytes.resize(static_cast<std::size_t>(stat.size));
    const zip_int64_t read = zip_source_read(buffer, bytes.data(), stat.size);
    zip_source_close(buffer);
    freeBuffer();
    if (read < 0 || static_cast<zip_uint64_t>(read) != stat.size) {
        fail("нет данных архива");
    }
    return bytes;
}

// ---------------------------------------------------------------------------
// The document

namespace {

constexpr const char* kWordNamespace =
    "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

// XML parts are read keeping their declaration and the blanks of an element
// that holds nothing else (a w:t of one space), and written back compactly.
constexpr unsigned kParseFlags =
    pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata_single;

struct TStringWriter : pugi::xml_writer {
    std::string Text;
    void write(const void* data, std::size_t size) override {
        Text.append(static_cast<const char*>(data), size);
    }
};

std::string XmlText(const pugi::xml_document& doc) {
    TStringWriter writer;
    doc.save(writer, "", pugi::format_raw, pugi::encoding_utf8);
    return writer.Text;
}

std::string_view LocalName(std::string_view name) {
    const auto colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

bool EndsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// The folder part of a part name, with its trailing "/" ("word/").
std::string PartFolder(const std::string& name) {
    const auto slash = name.rfind('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

// The part a relationship target names, relative to `folder` unless absolute.
std::string ResolveTarget(const std::string& folder, const std::string& target) {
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

// Element names of the main namespace under the prefix the document uses
// ("w:" as a rule).
struct TNames {
    explicit TNames(const std::string& prefix) : Prefix(prefix.empty() ? "" : prefix + ":") {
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
    std::string Prefix;  // "w:"
    std::string Body, P, PPr, R, RPr, T, Tab, Br, Cr, Tbl, Tr, Tc, TcPr, TxbxContent, ProofState,
        Grammar;
};

// The prefix the root element binds to the main namespace.
std::string WordPrefix(const pugi::xml_node& root) {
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
    if (!t.attribute("xml:space")) {
        t.append_attribute("xml:space") = "preserve";
    }
    t.text().set(text.c_str());
}

std::vector<pugi::xml_node> ChildrenNamed(const pugi::xml_node& node, const std::string& name) {
    std::vector<pugi::xml_node> children;
    for (pugi::xml_node child = node.child(name.c_str()); child;
         child = child.next_sibling(name.c_str())) {
        children.push_back(child);
    }
    return children;
}

// A run of text of a paragraph: the text of a w:t, or the one character a
// w:tab ("\t") or a line break ("\n") stands for.
struct TPiece {
    pugi::xml_node Node;
    bool IsText = true;
    std::size_t Begin = 0;
    std::size_t Length = 0;
};

// TDocument is one word-processing document in memory: the parts of its
// package, its main part parsed, and a selection inside one paragraph.
class TDocument {
  public:
    TDocument(TPackageParts parts, const std::string& fileName);

    // The package of the document as a .docx.
    std::string Save() const;

    void SetGrammarChecked(bool flag);

    void GoToStart() { selection_ = {}; }
    bool Find(std::string_view text);
    // Replaces the selected text by `value`, which becomes the selection.
    void ReplaceSelection(std::string_view value);

    // The cell, row and table that hold the start of the selection; null
    // outside a table.
    pugi::xml_node SelectionCell() const;
    int SelectionTable() const;

    int TableRows(int table) const { return int(ChildrenNamed(Table(table), names_.Tr).size()); }
    pugi::xml_node Cell(int table, int row, int column) const;
    void SetCellText(pugi::xml_node cell, std::string_view text);
    void AppendToCell(pugi::xml_node cell, std::string_view text);
    void AddRow(int table);

  private:
    struct TSelection {
        std::size_t Paragraph = 0;
        std::size_t Start = 0;
        std::size_t End = 0;
    };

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

TDocument::TDocument(TPackageParts parts, const std::string& fileName)
    : parts_(std::move(parts)), fileName_(fileName) {
    const std::string mainName = RelationshipTarget("", "/officeDocument");
    main_ = PartIndex(mainName);
    ParsePart(main_, document_);
    const pugi::xml_node root = document_.document_element();
    names_ = TNames(WordPrefix(root));
    body_ = root.child(names_.Body.c_str());
    if (LocalName(root.name()) != "document" || !body_) {
        RaiseNotDocument(fileName_);
    }

    // A new document made from a template is a document.
    const std::size_t types = PartIndex("[Content_Types].xml");
    pugi::xml_document typesXml;
    ParsePart(types, typesXml);
    for (pugi::xml_node o : typesXml.document_element().children()) {
        if (LocalName(o.name()) == "Override" &&
            ResolveTarget("", o.attribute("PartName").value()) == mainName &&
            std::string_view(o.attribute("ContentType").value()) == kTemplateContentType) {
            o.attribute("ContentType").set_value(kDocumentContentType);
        }
    }
    parts_[types].Data = XmlText(typesXml);

    // Its properties date it now.
    if (const std::string core = RelationshipTarget("", "/core-properties"); !core.empty()) {
        pugi::xml_document coreXml;
        const std::size_t index = PartIndex(core);
        ParsePart(index, coreXml);
        const std::string now = W3cNow();
        for (pugi::xml_node p : coreXml.document_element().children()) {
            const std::string_view local = LocalName(p.name());
            if (local == "created" || local == "modified") {
                p.text().set(now.c_str());
            }
        }
        parts_[index].Data = XmlText(coreXml);
    }

    if (const std::string settings = RelationshipTarget(mainName, "/settings"); !settings.empty()) {
        settings_ = PartIndex(settings);
        ParsePart(*settings_, settingsXml_);
    }
}

std::size_t TDocument::PartIndex(const std::string& name) const {
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        if (parts_[i].Name == name) {
            return i;
        }
    }
    RaiseNotDocument(fileName_);
}

pugi::xml_document& TDocument::ParsePart(std::size_t index, pugi::xml_document& doc) const {
    const std::string& data = parts_[index].Data;
    if (!doc.load_buffer(data.data(), data.size(), kParseFlags, pugi::encoding_auto) ||
        !doc.document_element()) {
        RaiseNotDocument(fileName_);
    }
    return doc;
}

std::string TDocument::RelationshipTarget(const std::string& source, std::string_view type) const {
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
    if (source.empty() && type == "/officeDocument") {
        RaiseNotDocument(fileName_);
    }
    return {};
}

std::string TDocument::Save() const {
    TPackageParts parts = parts_;
    parts[main_].Data = XmlText(document_);
    if (settings_) {
        parts[*settings_].Data = XmlText(settingsXml_);
    }
    return WritePackage(parts);
}

void TDocument::SetGrammarChecked(bool flag) {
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

const std::vector<pugi::xml_node>& TDocument::Paragraphs() const {
    if (!paragraphsValid_) {
        paragraphs_.clear();
        CollectParagraphs(body_, paragraphs_);
        paragraphsValid_ = true;
    }
    return paragraphs_;
}

void TDocument::CollectParagraphs(const pugi::xml_node& node,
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

void TDocument::CollectPieces(const pugi::xml_node& node, std::vector<TPiece>& pieces,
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

std::string TDocument::ParagraphText(const pugi::xml_node& paragraph) const {
    std::vector<TPiece> pieces;
    std::string text;
    CollectPieces(paragraph, pieces, text);
    return text;
}

bool TDocument::Find(std::string_view text) {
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

pugi::xml_node TDocument::NewText(pugi::xml_node run, const pugi::xml_node& before) {
    return before ? run.insert_child_before(names_.T.c_str(), before)
                  : run.append_child(names_.T.c_str());
}

void TDocument::WriteText(pugi::xml_node t, const std::string& text) {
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

void TDocument::ReplaceSelection(std::string_view value) {
    const std::vector<pugi::xml_node>& paragraphs = Paragraphs();
    KADRIX_ASSERT(selection_.Paragraph < paragraphs.size() && selection_.Start < selection_.End);
    const pugi::xml_node paragraph = paragraphs[selection_.Paragraph];
    std::vector<TPiece> pieces;
    std::string text;
    CollectPieces(paragraph, pieces, text);
    const std::string normalized = NormalizeValue(value);
    const std::size_t start = selection_.Start;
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
    selection_.End = selection_.Start + normalized.size();
    // The paragraph list keeps its nodes: only runs changed.
}

// --- Tables

void TDocument::CollectTables(const pugi::xml_node& node, std::vector<pugi::xml_node>& out) const {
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

std::vector<pugi::xml_node> TDocument::TopLevelTables() const {
    std::vector<pugi::xml_node> tables;
    CollectTables(body_, tables);
    return tables;
}

pugi::xml_node TDocument::Table(int table) const {
    const std::vector<pugi::xml_node> tables = TopLevelTables();
    if (table < 1 || table > int(tables.size())) {
        throw kadrix::Exception(kadrix::Format("В документе нет таблицы %d", table));
    }
    return tables[std::size_t(table - 1)];
}

pugi::xml_node TDocument::Cell(int table, int row, int column) const {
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

pugi::xml_node TDocument::SelectionCell() const {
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

int TDocument::SelectionTable() const {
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

pugi::xml_node TDocument::FindRun(const pugi::xml_node& node, bool last) const {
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

void TDocument::CopyRunProperties(const pugi::xml_node& paragraph, bool last,
                                  pugi::xml_document& holder) const {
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
        for (const char* local : {"ins", "del", "moveFrom", "moveTo"}) {
            const std::string name = names_.Prefix + local;
            while (const pugi::xml_node revision = copy.child(name.c_str())) {
                copy.remove_child(revision);
            }
        }
    }
}

pugi::xml_node TDocument::AppendRun(pugi::xml_node paragraph,
                                    const pugi::xml_document& properties) {
    pugi::xml_node run = paragraph.append_child(names_.R.c_str());
    if (const pugi::xml_node rPr = properties.first_child()) {
        run.append_copy(rPr);
    }
    return run;
}

void TDocument::SetCellText(pugi::xml_node cell, std::string_view text) {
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
    Changed();
}

void TDocument::AppendToCell(pugi::xml_node cell, std::string_view text) {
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
    WriteText(run.append_child(names_.T.c_str()), " " + NormalizeValue(text));
}

void TDocument::AddRow(int table) {
    pugi::xml_node tbl = Table(table);
    const std::vector<pugi::xml_node> rows = ChildrenNamed(tbl, names_.Tr);
    if (rows.empty()) {
        throw kadrix::Exception(kadrix::Format("В таблице %d нет строк", table));
    }
    pugi::xml_node row = tbl.insert_copy_after(rows.back(), rows.back());
    // Identifiers of paragraphs and rows (w14:paraId, w14:textId) must stay
    // unique.
    StripIdentifiers(row);
    for (pugi::xml_node cell : ChildrenNamed(row, names_.Tc)) {
        SetCellText(cell, "");
    }
    Changed();
}

// ---------------------------------------------------------------------------
// The application

struct TWordApplication {
    std::unique_ptr<TDocument> Document;
    std::string DocumentFile;
};

struct TWordState {
    std::unique_ptr<TWordApplication> Application;
    std::string LastError;
    TDocumentViewer Viewer;
};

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

TDocument& ActiveDocument() {
    TWordApplication& application = Application();
    if (!application.Document) {
        throw kadrix::Exception("Нет открытого документа");
    }
    return *application.Document;
}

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
        TDocument& document = ActiveDocument();
        if (!flag) {
            return true;
        }
        if (application.DocumentFile.empty()) {
            throw kadrix::Exception("Не задан файл документа");
        }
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
        Application();
        Word().Application.reset();
        return true;
    });
}

bool WordNewDocument(const std::string& file) {
    return Run([&] {
        TWordApplication& application = Application();
        const std::string bytes = kadrix::ReadWholeFile(file);
        application.Document = std::make_unique<TDocument>(ReadPackage(bytes, file), file);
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
        TDocument& document = ActiveDocument();
        if (!document.Find(text)) {
            return false;
        }
        document.ReplaceSelection(value);
        return true;
    });
}

bool WordReplaceAll(const std::string& text, const std::string& value) {
    return Run([&] {
        TDocument& document = ActiveDocument();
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
        if (found == 0) {
            return false;
        }
        table = found;
        return true;
    });
}

bool WordTableRows(int table, int& rows) {
    return Run([&] {
        rows = ActiveDocument().TableRows(table);
        return true;
    });
}

bool WordSetCell(int table, int row, int column, const std::string& text) {
    return Run([&] {
        TDocument& document = ActiveDocument();
        document.SetCellText(document.Cell(table, row, column), text);
        return true;
    });
}

bool WordAppendToCell(int table, int row, int column, const std::string& text) {
    return Run([&] {
        TDocument& document = ActiveDocument();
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
