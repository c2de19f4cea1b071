// The word processor of the results sheet: its packages, the selection that
// finds and replaces text, the tables, and the document saved as a .docx that
// an independent reader (python-docx) reads.
#include "WordAppWork.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "CadGlb.h"
#include "TestUtil.h"
#include "WordTestUtil.h"

namespace durovia {
namespace {

using test_util::DocxDump;
using test_util::ErrorText;
using test_util::P;
using test_util::Package;
using test_util::PartData;
using test_util::Table;
using test_util::TempDir;
using Lines = std::vector<std::string>;

// ---------------------------------------------------------------------------
// Helpers

std::string PartText(const std::string& docx, const std::string& name) {
    return PartData(kadrix::ReadWholeFile(docx), name);
}

// Opens a document made of the body as the active document of a new
// application; saves it on request.
class WordAppWorkTest : public ::testing::Test {
  protected:
    ~WordAppWorkTest() override {
        WordQuit();
        SetDocumentViewer(nullptr);
    }

    void Open(const std::string& body) {
        kadrix::WriteFileAtomically(dir_.File("t.dotx"), WritePackage(Package(body)));
        ASSERT_TRUE(WordConnect());
        ASSERT_TRUE(WordNewDocument(dir_.File("t.dotx"))) << WordLastError();
    }
    // Saves the active document and returns what python-docx reads in it.
    Lines SavedLines() {
        EXPECT_TRUE(WordSetDocumentFile(Saved()));
        EXPECT_TRUE(WordSetVisible(true)) << WordLastError();
        return DocxDump(Saved());
    }
    std::string Saved() const { return dir_.File("out.docx"); }
    std::string SavedXml() { return PartText(Saved(), "word/document.xml"); }

    TempDir dir_;
};

// ---------------------------------------------------------------------------
// Packages

TEST(WordPackageTest, RoundTripsAndWritesTheSameBytesForTheSameParts) {
    const TPackageParts parts = Package(P("текст"));
    const std::string bytes = WritePackage(parts);
    EXPECT_EQ(ReadPackage(bytes, "x.docx"), parts);
    EXPECT_EQ(WritePackage(parts), bytes);
    // Office programs date the entries 1980-01-01 00:00.
    EXPECT_EQ(bytes.substr(0, 4), std::string("PK\x03\x04", 4));
    EXPECT_EQ(bytes.substr(10, 4), std::string("\x00\x00\x21\x00", 4));
}

TEST(WordPackageTest, RefusesWhatIsNotAZipArchive) {
    for (const std::string& bytes :
         {std::string(), std::string("PK\x03\x04 и мусор", 17), std::string("<w:document/>")}) {
        EXPECT_EQ(ErrorText([&] { ReadPackage(bytes, "шаблон.dotx"); }),
                  "Файл \"шаблон.dotx\" не является документом Word");
    }
}

// ---------------------------------------------------------------------------
// Finding and replacing

// Word and LibreOffice split a placeholder over runs when a template is
// edited; the value takes the formatting of its first character.
TEST_F(WordAppWorkTest, FindsAPlaceholderSplitOverRuns) {
    Open(
        "<w:p><w:r><w:t xml:space=\"preserve\">Объект: </w:t></w:r>"
        "<w:r><w:rPr><w:b/></w:rPr><w:t>&lt;#OBJ</w:t></w:r>"
        "<w:proofErr w:type=\"spellStart\"/>"
        "<w:r><w:rPr><w:i/></w:rPr><w:t>NA</w:t></w:r><w:r><w:t>ME#&gt;.</w:t></w:r></w:p>");
    EXPECT_TRUE(WordFind("<#OBJNAME#>"));
    EXPECT_TRUE(WordGoToStart());
    EXPECT_TRUE(WordReplaceNext("<#OBJNAME#>", "Дорога"));
    EXPECT_EQ(SavedLines(), Lines{"P: Объект: Дорога."});
    const std::string xml = SavedXml();
    EXPECT_NE(xml.find("<w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">Дорога</w:t></w:r>"),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find("<w:r><w:rPr><w:i/></w:rPr></w:r><w:r><w:t xml:space=\"preserve\">.</w:t>"),
              std::string::npos)
        << xml;
}

// Each replacement continues after the value it inserted: the next
// occurrence in the paragraph, then in the following ones.
TEST_F(WordAppWorkTest, ReplaceNextGoesOnAfterTheInsertedValue) {
    Open(P("<#X#> и <#X#>") + P("без") + P("<#X#>"));
    EXPECT_TRUE(WordGoToStart());
    EXPECT_TRUE(WordReplaceNext("<#X#>", "<#X#>1"));
    EXPECT_TRUE(WordReplaceNext("<#X#>", "2"));
    EXPECT_TRUE(WordReplaceNext("<#X#>", "3"));
    EXPECT_FALSE(WordReplaceNext("<#X#>", "4"));
    // A search that finds nothing leaves the selection where it was.
    EXPECT_FALSE(WordFind("<#X#>"));
    EXPECT_TRUE(WordGoToStart());
    EXPECT_TRUE(WordFind("<#X#>1"));
    EXPECT_FALSE(WordFind(""));
    EXPECT_EQ(SavedLines(), (Lines{"P: <#X#>1 и 2", "P: без", "P: 3"}));
}

// Every occurrence held before the call is replaced once; a value that holds
// the text is not searched again.
TEST_F(WordAppWorkTest, ReplaceAllReplacesTheOccurrencesFoundAtTheStart) {
    Open(P("<#X#> и <#X#>") + Table({"<#X#>|a<#X#>b"}) + P("<#X#>"));
    EXPECT_TRUE(WordFind("<#X#>"));
    EXPECT_TRUE(WordFind("<#X#>"));
    EXPECT_TRUE(WordReplaceAll("<#X#>", "[<#X#>]"));
    EXPECT_TRUE(WordReplaceAll("<#НЕТ#>", "ничего"));
    EXPECT_EQ(SavedLines(),
              (Lines{"P: [<#X#>] и [<#X#>]", "T1: [<#X#>] | a[<#X#>]b", "P: [<#X#>]"}));
}

// Markup characters are written escaped; a tab and a line end become their
// elements, other control characters are dropped.
TEST_F(WordAppWorkTest, ValuesAreWrittenAsText) {
    Open(P("<#V#>") + Table({"<#C#>"}));
    const std::string value = "a < b & \"c\" 'd' > e\tf\x01g\r\nh";
    EXPECT_TRUE(WordReplaceAll("<#V#>", value));
    EXPECT_TRUE(WordSetCell(1, 1, 1, "x<y>&z"));
    EXPECT_EQ(SavedLines(), (Lines{"P: a < b & \"c\" 'd' > e\tfg", "h", "T1: x<y>&z"}));
    const std::string xml = SavedXml();
    EXPECT_NE(xml.find("a &lt; b &amp; \"c\" 'd' &gt; e</w:t><w:tab/><w:t xml:space=\"preserve\">"
                       "fg</w:t><w:br/><w:t xml:space=\"preserve\">h</w:t>"),
              std::string::npos)
        << xml;
}

// ---------------------------------------------------------------------------
// Tables

TEST_F(WordAppWorkTest, ReportsTheCellOfTheSelectionFromOne) {
    Open(P("до") + Table({"A|B|C", "1|2|<#P#>"}) + P("между") + Table({"x|<#Q#>"}) +
         P("после <#R#>"));
    struct Case {
        const char* text;
        int table, column, row;
    };
    for (const Case c : {Case{"<#P#>", 1, 3, 2}, Case{"<#Q#>", 2, 2, 1}}) {
        SCOPED_TRACE(c.text);
        EXPECT_TRUE(WordGoToStart());
        EXPECT_TRUE(WordFind(c.text));
        EXPECT_TRUE(WordSelectionInTable());
        int table = 0;
        int column = 0;
        int row = 0;
        EXPECT_TRUE(WordSelectionTable(table));
        EXPECT_TRUE(WordSelectionCell(column, row));
        EXPECT_EQ(table, c.table);
        EXPECT_EQ(column, c.column);
        EXPECT_EQ(row, c.row);
    }
    EXPECT_TRUE(WordFind("<#R#>"));
    EXPECT_FALSE(WordSelectionInTable());
    int table = 7;
    int column = 7;
    int row = 7;
    EXPECT_FALSE(WordSelectionTable(table));
    EXPECT_FALSE(WordSelectionCell(column, row));
    EXPECT_EQ(table + column + row, 21);
    int rows = 0;
    EXPECT_TRUE(WordTableRows(1, rows));
    EXPECT_EQ(rows, 2);
}

// Appending joins texts with a blank, except into an empty cell: the
// criteria of a row read one after another.
TEST_F(WordAppWorkTest, SetsAndAppendsCellTexts) {
    Open(Table({"A|B", "<#KR#>|текст"}));
    EXPECT_TRUE(WordSetCell(1, 2, 1, ""));
    EXPECT_TRUE(WordAppendToCell(1, 2, 1, "Сдвиг"));
    EXPECT_TRUE(WordAppendToCell(1, 2, 1, "Бетонной плиты на изгиб"));
    EXPECT_TRUE(WordAppendToCell(1, 2, 2, "и еще"));
    EXPECT_TRUE(WordSetCell(1, 1, 2, "новый"));
    EXPECT_EQ(SavedLines(),
              (Lines{"T1: A | новый", "T1: Сдвиг Бетонной плиты на изгиб | текст и еще"}));
}

// A new row copies the formatting of the last row: cell properties, the
// paragraph's and the first run's; the identifiers of Word 2010 are dropped.
TEST_F(WordAppWorkTest, AddedRowCopiesTheLastRow) {
    const std::string lastRow =
        "<w:tr w14:paraId=\"1A2B3C4D\"><w:trPr><w:cantSplit/></w:trPr>"
        "<w:tc><w:tcPr><w:tcW w:w=\"900\" w:type=\"dxa\"/><w:shd w:val=\"clear\" "
        "w:fill=\"EDEDED\"/>"
        "</w:tcPr><w:p w14:paraId=\"5E6F7A8B\"><w:pPr><w:jc w:val=\"center\"/></w:pPr>"
        "<w:bookmarkStart w:id=\"0\" w:name=\"b\"/><w:r><w:rPr><w:b/></w:rPr><w:t>&lt;#N#&gt;</w:t>"
        "</w:r><w:bookmarkEnd w:id=\"0\"/></w:p><w:p><w:r><w:t>второй "
        "абзац</w:t></w:r></w:p></w:tc>"
        "<w:tc><w:p/></w:tc></w:tr>";
    Open("<w:tbl><w:tblPr/><w:tr><w:tc>" + P("№") + "</w:tc><w:tc>" + P("Имя") + "</w:tc></w:tr>" +
         lastRow + "</w:tbl>" + P(""));
    EXPECT_TRUE(WordSetCell(1, 2, 1, ""));
    EXPECT_TRUE(WordAddRow(1));
    EXPECT_TRUE(WordAddRow(1));
    EXPECT_TRUE(WordAppendToCell(1, 2, 1, "1"));
    EXPECT_TRUE(WordAppendToCell(1, 3, 1, "2"));
    EXPECT_TRUE(WordAppendToCell(1, 4, 2, "в"));
    EXPECT_EQ(SavedLines(), (Lines{"T1: № | Имя", "T1: 1 | ", "T1: 2 | ", "T1:  | в", "P: "}));

    pugi::xml_document doc;
    const std::string xml = SavedXml();
    ASSERT_TRUE(doc.load_string(xml.c_str()));
    const pugi::xpath_node_set rows = doc.select_nodes("//w:tr");
    ASSERT_EQ(rows.size(), 4U);
    const auto text = [](const pugi::xml_node& node) {
        std::ostringstream out;
        node.print(out, "", pugi::format_raw);
        return out.str();
    };
    const pugi::xml_node placeholderRow = rows[1].node();
    for (std::size_t i = 2; i < 4; ++i) {
        const pugi::xml_node row = rows[i].node();
        EXPECT_EQ(text(row.child("w:trPr")), "<w:trPr><w:cantSplit/></w:trPr>");
        EXPECT_EQ(text(row.child("w:tc").child("w:tcPr")),
                  text(placeholderRow.child("w:tc").child("w:tcPr")));
        EXPECT_FALSE(row.attribute("w14:paraId"));
    }
    EXPECT_EQ(text(rows[2].node().child("w:tc").child("w:p")),
              "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:r><w:rPr><w:b/></w:rPr>"
              "<w:t xml:space=\"preserve\">2</w:t></w:r></w:p>");
    // The placeholder row keeps its identifiers; the copies have none.
    for (const char* id : {"1A2B3C4D", "5E6F7A8B"}) {
        EXPECT_EQ(xml.find(id), xml.rfind(id)) << id;
        EXPECT_NE(xml.find(id), std::string::npos) << id;
    }
    // Emptying the cell took its bookmark; a copy would have repeated it.
    EXPECT_EQ(xml.find("bookmarkStart"), std::string::npos);
}

// ---------------------------------------------------------------------------
// Failures

// No operation raises: each reports false and keeps the reason.
TEST_F(WordAppWorkTest, FailedCallsReportFalseAndNeverRaise) {
    WordQuit();
    int a = 0;
    int b = 0;
    const std::vector<std::pair<const char*, std::function<bool()>>> calls = {
        {"WordSetDocumentFile", [] { return WordSetDocumentFile("x.docx"); }},
        {"WordSetVisible", [] { return WordSetVisible(true); }},
        {"WordSetGrammarChecked", [] { return WordSetGrammarChecked(true); }},
        {"WordQuit", [] { return WordQuit(); }},
        {"WordNewDocument", [] { return WordNewDocument("x.dotx"); }},
        {"WordGoToStart", [] { return WordGoToStart(); }},
        {"WordFind", [] { return WordFind("x"); }},
        {"WordReplaceNext", [] { return WordReplaceNext("x", "y"); }},
        {"WordReplaceAll", [] { return WordReplaceAll("x", "y"); }},
        {"WordSelectionInTable", [] { return WordSelectionInTable(); }},
        {"WordSelectionCell", [&] { return WordSelectionCell(a, b); }},
        {"WordSelectionTable", [&] { return WordSelectionTable(a); }},
        {"WordTableRows", [&] { return WordTableRows(1, a); }},
        {"WordSetCell", [] { return WordSetCell(1, 1, 1, "x"); }},
        {"WordAppendToCell", [] { return WordAppendToCell(1, 1, 1, "x"); }},
        {"WordAddRow", [] { return WordAddRow(1); }},
    };
    for (const auto& [name, call] : calls) {
        EXPECT_FALSE(call()) << name;
        EXPECT_EQ(WordLastError(), "Текстовый процессор не запущен") << name;
    }
    // Connected, without a document.
    ASSERT_TRUE(WordConnect());
    EXPECT_EQ(WordLastError(), "");
    for (const auto& [name, call] : calls) {
        const std::string n = name;
        if (n == "WordSetDocumentFile" || n == "WordQuit" || n == "WordNewDocument") {
            continue;
        }
        EXPECT_FALSE(call()) << name;
        EXPECT_EQ(WordLastError(), "Нет открытого документа") << name;
    }

    Open(Table({"A|B"}) + P("текст"));
    struct Case {
        const char* name;
        std::function<bool()> call;
        std::string error;
    };
    const Case cases[] = {
        {"no table", [] { return WordSetCell(2, 1, 1, "x"); }, "В документе нет таблицы 2"},
        {"table 0", [] { return WordAddRow(0); }, "В документе нет таблицы 0"},
        {"no row", [] { return WordAppendToCell(1, 2, 1, "x"); },
         "В таблице 1 нет ячейки в строке 2, столбце 1"},
        {"no column", [] { return WordSetCell(1, 1, 3, "x"); },
         "В таблице 1 нет ячейки в строке 1, столбце 3"},
        {"no file", [] { return WordSetVisible(true); }, "Не задан файл документа"},
        {"no template", [&] { return WordNewDocument(dir_.File("нет.dotx")); },
         "Файл \"" + dir_.File("нет.dotx") + "\" не найден"},
        {"no folder",
         [&] { return WordSetDocumentFile(dir_.File("нет/out.docx")) && WordSetVisible(true); },
         "Невозможно создать файл \"" + dir_.File("нет/out.docx") +
             "\": No such file or directory"},
    };
    for (const Case& c : cases) {
        bool result = true;
        EXPECT_NO_THROW(result = c.call()) << c.name;
        EXPECT_FALSE(result) << c.name;
        EXPECT_EQ(WordLastError(), c.error) << c.name;
    }
    // The document opened before a failed WordNewDocument stays active.
    EXPECT_TRUE(WordFind("текст"));
    EXPECT_EQ(dir_.Names(), Lines{"t.dotx"});
}

// ---------------------------------------------------------------------------
// The saved document

// Made visible, the document is saved as a .docx with the document content
// type and handed to the viewer; the template stays as it was.
TEST_F(WordAppWorkTest, SavesADocxAndHandsItToTheViewer) {
    Open(P("<#A#>"));
    std::vector<std::string> viewed;
    SetDocumentViewer([&](const std::string& path) { viewed.push_back(path); });
    EXPECT_TRUE(WordSetGrammarChecked(true));
    EXPECT_TRUE(WordSetVisible(false));
    EXPECT_TRUE(viewed.empty());
    EXPECT_TRUE(WordReplaceAll("<#A#>", "значение"));
    EXPECT_EQ(SavedLines(), Lines{"P: значение"});
    EXPECT_EQ(viewed, Lines{Saved()});

    const std::string types = PartText(Saved(), "[Content_Types].xml");
    EXPECT_NE(types.find(kDocumentContentType), std::string::npos);
    EXPECT_EQ(types.find(kTemplateContentType), std::string::npos);
    EXPECT_NE(PartText(dir_.File("t.dotx"), "[Content_Types].xml").find(kTemplateContentType),
              std::string::npos);
    // The proof state takes its place in the schema order of the settings.
    EXPECT_NE(PartText(Saved(), "word/settings.xml")
                  .find("<w:zoom w:percent=\"100\"/><w:proofState w:grammar=\"clean\"/>"
                        "<w:defaultTabStop w:val=\"708\"/>"),
              std::string::npos);

    // Quitting discards the document without saving it again.
    std::filesystem::remove(Saved());
    EXPECT_TRUE(WordQuit());
    EXPECT_FALSE(std::filesystem::exists(Saved()));
    EXPECT_EQ(viewed.size(), 1U);
}

// A viewer that raises makes the call fail; the file is saved all the same.
TEST_F(WordAppWorkTest, ViewerErrorIsReported) {
    Open(P("текст"));
    SetDocumentViewer([](const std::string&) { throw kadrix::Exception("нет программы"); });
    EXPECT_TRUE(WordSetDocumentFile(Saved()));
    EXPECT_FALSE(WordSetVisible(true));
    EXPECT_EQ(WordLastError(), "нет программы");
    EXPECT_TRUE(std::filesystem::exists(Saved()));
}

}  // namespace
}  // namespace durovia
