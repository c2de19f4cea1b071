// The document engine of the results sheet on its own, in memory: text found
// and replaced across the runs of a paragraph, cells filled and rows added in
// the format of the placeholder row, and a saved document opened again.
#include "WordDocument.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestUtil.h"
#include "WordTestUtil.h"

namespace durovia {
namespace {

using test_util::ErrorText;
using test_util::P;
using test_util::Package;
using test_util::PartData;

const char* const kDocumentPart = "word/document.xml";

// What the saved document holds between <w:body> and </w:body>.
std::string SavedBody(const TWordDocument& document) {
    const std::string xml = PartData(document.Save(), kDocumentPart);
    const std::string open = "<w:body>";
    const auto begin = xml.find(open);
    const auto end = xml.rfind("</w:body>");
    if (begin == std::string::npos || end == std::string::npos) {
        ADD_FAILURE() << xml;
        return {};
    }
    return xml.substr(begin + open.size(), end - begin - open.size());
}

// The value takes the place and the format of the first character it
// replaces; the rest of the replaced text goes from its runs, tabs and line
// breaks, and the runs it emptied stay.
TEST(WordDocumentTest, ReplacesTextSplitOverRuns) {
    struct Case {
        const char* name;
        std::string runs;  // the content of the paragraph
        std::string text;
        std::string value;
        std::string replaced;
    };
    const Case cases[] = {
        {"formats",
         "<w:r><w:rPr><w:b/></w:rPr><w:t>до &lt;#</w:t></w:r>"
         "<w:proofErr w:type=\"spellStart\"/><w:r><w:rPr><w:i/></w:rPr><w:t>X#&gt;</w:t></w:r>",
         "<#X#>", "5",
         "<w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">до 5</w:t></w:r>"
         "<w:proofErr w:type=\"spellStart\"/><w:r><w:rPr><w:i/></w:rPr></w:r>"},
        {"hyperlink",
         "<w:r><w:t>&lt;#A</w:t></w:r>"
         "<w:hyperlink w:anchor=\"a\"><w:r><w:rPr><w:u/></w:rPr><w:t>B#&gt; c</w:t></w:r>"
         "</w:hyperlink>",
         "<#AB#>", "v",
         "<w:r><w:t xml:space=\"preserve\">v</w:t></w:r>"
         "<w:hyperlink w:anchor=\"a\"><w:r><w:rPr><w:u/></w:rPr>"
         "<w:t xml:space=\"preserve\"> c</w:t></w:r></w:hyperlink>"},
        {"tab inside", "<w:r><w:t>a</w:t><w:tab/><w:t>b</w:t></w:r>", "a\tb", "c",
         "<w:r><w:t xml:space=\"preserve\">c</w:t></w:r>"},
        {"tab first", "<w:r><w:rPr><w:b/></w:rPr><w:tab/><w:t>x</w:t></w:r>", "\tx", "1\r\n2",
         "<w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">1</w:t><w:br/>"
         "<w:t xml:space=\"preserve\">2</w:t></w:r>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TWordDocument document(Package("<w:p>" + c.runs + "</w:p>"), "t.dotx");
        ASSERT_TRUE(document.Find(c.text));
        document.ReplaceSelection(c.value);
        EXPECT_EQ(SavedBody(document), "<w:p>" + c.replaced + "</w:p>");
        // The search goes on after the value.
        EXPECT_FALSE(document.Find(c.text));
    }
}

// The results sheet fills a list the way a person would: the placeholder row
// takes the first item, and each further item gets a new row made from the
// last one, its cells emptied, its formats kept and its identifiers dropped.
TEST(WordDocumentTest, FillsCellsAndAddsRowsInTheFormatOfThePlaceholderRow) {
    const std::string header =
        "<w:tr><w:tc>" + P("№") + "</w:tc><w:tc>" + P("Критерий") + "</w:tc></w:tr>";
    TWordDocument document(
        Package("<w:tbl><w:tblPr/>" + header +
                "<w:tr w14:paraId=\"11111111\"><w:trPr><w:cantSplit/></w:trPr>"
                "<w:tc><w:tcPr><w:shd w:fill=\"EDEDED\"/></w:tcPr><w:p w14:paraId=\"22222222\">"
                "<w:pPr><w:jc w:val=\"center\"/></w:pPr>"
                "<w:r><w:rPr><w:b/></w:rPr><w:t>&lt;#N#&gt;</w:t></w:r></w:p></w:tc>"
                "<w:tc><w:p><w:pPr><w:rPr><w:i/></w:rPr></w:pPr></w:p></w:tc></w:tr></w:tbl>" +
                P("<#N#>")),
        "t.dotx");
    ASSERT_TRUE(document.Find("<#N#>"));
    EXPECT_EQ(document.SelectionTable(), 1);
    EXPECT_EQ(document.TableRows(1), 2);
    document.SetCellText(document.SelectionCell(), "1");
    // An empty cell takes the format of its paragraph mark.
    document.AppendToCell(document.Cell(1, 2, 2), "Сдвиг");
    document.AppendToCell(document.Cell(1, 2, 2), "Изгиб");
    document.AddRow(1);
    EXPECT_EQ(document.TableRows(1), 3);
    document.SetCellText(document.Cell(1, 3, 1), "2");
    // The placeholder after the table lies outside it.
    ASSERT_TRUE(document.Find("<#N#>"));
    EXPECT_FALSE(document.SelectionCell());
    EXPECT_EQ(document.SelectionTable(), 0);

    const std::string italic = "<w:rPr><w:i/></w:rPr>";
    // A row of the list as saved; `rowId` and `paragraphId` are the
    // identifier attributes of the row and of its number's paragraph.
    const auto row = [&](const std::string& rowId, const std::string& paragraphId,
                         const std::string& number, const std::string& criteria) {
        return "<w:tr" + rowId +
               "><w:trPr><w:cantSplit/></w:trPr><w:tc><w:tcPr><w:shd w:fill=\"EDEDED\"/>"
               "</w:tcPr><w:p" +
               paragraphId +
               "><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:r><w:rPr><w:b/></w:rPr>"
               "<w:t xml:space=\"preserve\">" +
               number + "</w:t></w:r></w:p></w:tc><w:tc><w:p><w:pPr>" + italic + "</w:pPr>" +
               criteria + "</w:p></w:tc></w:tr>";
    };
    const auto run = [&](const std::string& text) {
        return "<w:r>" + italic + "<w:t xml:space=\"preserve\">" + text + "</w:t></w:r>";
    };
    EXPECT_EQ(SavedBody(document), "<w:tbl><w:tblPr/>" + header +
                                       row(" w14:paraId=\"11111111\"", " w14:paraId=\"22222222\"",
                                           "1", run("Сдвиг") + run(" Изгиб")) +
                                       row("", "", "2", "<w:r>" + italic + "</w:r>") + "</w:tbl>" +
                                       P("<#N#>"));
}

// A template saved is a document; opened again and saved, it gives the same
// bytes: nothing of it, a blank run included, is lost or reformatted twice.
TEST(WordDocumentTest, SavedDocumentOpensAgainUnchanged) {
    const TWordDocument document(
        Package(P("Объект <#OBJ#>") + "<w:p><w:r><w:t xml:space=\"preserve\"> </w:t></w:r></w:p>"),
        "t.dotx");
    const std::string saved = document.Save();
    const std::string types = PartData(saved, "[Content_Types].xml");
    EXPECT_NE(types.find(kDocumentContentType), std::string::npos) << types;
    EXPECT_EQ(types.find(kTemplateContentType), std::string::npos) << types;

    TWordDocument reopened(ReadPackage(saved, "out.docx"), "out.docx");
    EXPECT_EQ(reopened.Save(), saved);
    EXPECT_TRUE(reopened.Find("Объект <#OBJ#>"));
    EXPECT_TRUE(reopened.Find(" "));
}

TEST(WordDocumentTest, RefusesAPackageThatIsNotADocument) {
    const auto without = [](const std::string& name) {
        TPackageParts parts = Package(P("x"));
        std::erase_if(parts, [&](const TPackagePart& part) { return part.Name == name; });
        return parts;
    };
    const auto replaced = [](const std::string& name, const std::string& data) {
        TPackageParts parts = Package(P("x"));
        for (TPackagePart& part : parts) {
            if (part.Name == name) {
                part.Data = data;
            }
        }
        return parts;
    };
    const struct {
        const char* name;
        TPackageParts parts;
    } cases[] = {
        {"no package relationships", without("_rels/.rels")},
        {"no main part", without(kDocumentPart)},
        {"main part not XML", replaced(kDocumentPart, "<w:document")},
        {"no body",
         replaced(kDocumentPart,
                  "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/"
                  "2006/main\"/>")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ErrorText([&] { TWordDocument(c.parts, "шаблон.dotx"); }),
                  "Файл \"шаблон.dotx\" не является документом Word")
            << c.name;
    }
}

}  // namespace
}  // namespace durovia
