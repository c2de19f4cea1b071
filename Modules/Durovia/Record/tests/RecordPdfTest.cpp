// The calculation record's PDF read back with independent readers: poppler's
// tools for the text, the fonts, the pictures and the pages, qpdf's library
// for the outline.
#include "RecordPdf.h"

#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFOutlineDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <sys/stat.h>
#include <sys/wait.h>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <variant>
#include <vector>

#include "CalculationRecord.h"
#include "Calculator.h"
#include "ProjectFile.h"
#include "RecordGui.h"
#include "Selection.h"
#include "TestUtil.h"
#include "VariantCheck.h"

namespace durovia {
namespace {

using test_util::RunCommand;
using test_util::SeparatorGuard;
using test_util::SplitLines;
using test_util::TempDir;

const std::string kExamples = TEST_SOURCE_ROOT "/examples/";

std::string Quoted(const std::string& path) {
    return "'" + path + "'";
}

// A line as a PDF reader gives it back: a PDF holds where its words stand,
// not its blanks, so blanks at either end are gone and a run of blanks
// inside reads as one.
std::string Normalized(const std::string& line) {
    std::string out;
    for (const char c : line) {
        if (c == ' ' || c == '\t') {
            if (!out.empty() && out.back() != ' ') {
                out += ' ';
            }
        } else {
            out += c;
        }
    }
    while (!out.empty() && out.back() == ' ') {
        out.pop_back();
    }
    return out;
}

// The text of each page as pdftotext reads it, in reading order, one
// normalized line per line; empty lines dropped.
std::vector<std::vector<std::string>> PageLines(const std::string& pdf, bool layout = false) {
    const auto [text, status] =
        RunCommand(std::string("pdftotext ") + (layout ? "-layout " : "") + Quoted(pdf) + " -");
    EXPECT_EQ(status, 0) << text;
    std::vector<std::vector<std::string>> pages(1);
    for (const char c : text) {
        if (c == '\f') {
            pages.emplace_back();
        } else if (c == '\n' || pages.back().empty()) {
            pages.back().emplace_back(c == '\n' ? "" : std::string(1, c));
        } else {
            pages.back().back() += c;
        }
    }
    pages.pop_back();  // after the last form feed
    for (auto& page : pages) {
        std::vector<std::string> kept;
        for (const std::string& line : page) {
            if (!Normalized(line).empty()) {
                kept.push_back(layout ? line : Normalized(line));
            }
        }
        page = kept;
    }
    return pages;
}

// The outline of a PDF through qpdf: each item's title, the page it leads
// to (from 0) and its items.
struct TOutlineItem {
    std::string Title;
    int Page = -1;
    std::vector<TOutlineItem> Kids;
};

std::vector<TOutlineItem> ReadOutline(const std::string& path) {
    QPDF pdf;
    pdf.processFile(path.c_str());
    std::map<QPDFObjGen, int> pageIndex;
    int n = 0;
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
        pageIndex[page.getObjectHandle().getObjGen()] = n++;
    }
    QPDFOutlineDocumentHelper outlines(pdf);
    const std::function<std::vector<TOutlineItem>(std::vector<QPDFOutlineObjectHelper>)> read =
        [&](std::vector<QPDFOutlineObjectHelper> items) {
            std::vector<TOutlineItem> out;
            for (QPDFOutlineObjectHelper& item : items) {
                const QPDFObjectHandle page = item.getDestPage();
                const auto found = pageIndex.find(page.getObjGen());
                out.push_back({item.getTitle(), found == pageIndex.end() ? -1 : found->second,
                               read(item.getKids())});
            }
            return out;
        };
    return read(outlines.getTopLevelOutlines());
}

// "Pages:", "Title:", … of pdfinfo.
std::map<std::string, std::string> PdfInfo(const std::string& pdf) {
    const auto [text, status] = RunCommand("pdfinfo " + Quoted(pdf));
    EXPECT_EQ(status, 0) << text;
    std::map<std::string, std::string> info;
    std::smatch match;
    for (const std::string& line : SplitLines(text)) {
        if (std::regex_match(line, match, std::regex("^([^:]+): *(.*)$"))) {
            info[match[1]] = match[2];
        }
    }
    return info;
}

// Whether `expected` lines stand in `lines` in this order, each whole, others
// between them allowed. A report line too long for the page goes on in the
// next line; its pieces read back joined by a blank. Fails naming the first
// line not found.
void ExpectInOrder(const std::vector<std::string>& lines, const std::vector<std::string>& expected,
                   const std::string& what) {
    std::size_t at = 0;
    for (const std::string& raw : expected) {
        const std::string want = Normalized(raw);
        if (want.empty()) {
            continue;
        }
        bool found = false;
        for (std::size_t i = at; i < lines.size() && !found; ++i) {
            std::string joined = lines[i];
            std::size_t end = i + 1;
            while (joined != want && want.starts_with(joined + " ") && end < lines.size()) {
                joined += " " + lines[end++];
            }
            if (joined == want) {
                found = true;
                at = end;
            }
        }
        ASSERT_TRUE(found) << what << ": line \"" << want << "\" is not in the PDF in its place";
    }
}

// The expected report lines of section 4 with the check headings as the
// record numbers them, from the record's own items.
std::vector<std::string> ChecksSectionLines(const TRecordSection& section) {
    std::vector<std::string> lines;
    for (const TRecordItem& item : section.Items) {
        if (const auto* heading = std::get_if<TRecordHeading>(&item)) {
            lines.push_back(heading->Text);
        } else if (const auto* text = std::get_if<TRecordText>(&item); text && text->Report) {
            lines.insert(lines.end(), text->Lines.begin(), text->Lines.end());
        }
    }
    return lines;
}

struct Sample {
    const char* file;
    int variant;  // 0: the maximum thicknesses
};

class RecordPdfTest : public ::testing::Test {
  protected:
    SeparatorGuard separator_{','};
};

// The record of each sample, written by the tool, read back whole.
TEST_F(RecordPdfTest, SamplesReadBackWhole) {
    for (const Sample s :
         {Sample{"highway-cat2.rrc", 1}, Sample{"highway-cat2.rrc", 0},
          Sample{"local-road-cat4.rrc", 1}, Sample{"access-road-cat3-other-load.rrc", 1}}) {
        SCOPED_TRACE(std::string(s.file) + " variant " + std::to_string(s.variant));
        const TempDir dir;
        const std::string pdf = dir.File("расчет.pdf");
        const std::string project = kExamples + s.file;
        const auto [output, status] = RunCommand(
            std::string(DUROVIA_CLI_PATH) + " --decimal-separator , record " + Quoted(project) +
            (s.variant > 0 ? " --variant " + std::to_string(s.variant) : "") + " -o " +
            Quoted(pdf));
        ASSERT_EQ(WEXITSTATUS(status), 0) << output;
        EXPECT_EQ(output, "Расчет записан в файл " + pdf + "\n");

        // The same record made here, for what the document must hold.
        TDesign design;
        ReadProjectFile(design, project);
        std::unique_ptr<TVariantList> variants;
        TRecordSelection selection;
        if (s.variant > 0) {
            variants = SelectConstructions(design).Variants;
            selection = {variants.get(), s.variant};
        }
        const TCalculationRecord record =
            BuildCalculationRecord(design, s.variant > 0 ? &selection : nullptr);

        EXPECT_LT(std::filesystem::file_size(pdf), 1024U * 1024U);
        const auto info = PdfInfo(pdf);
        EXPECT_EQ(info.at("Title"), "Расчет жесткой дорожной одежды");
        EXPECT_EQ(info.at("Author"), "Stradion Дорожная Одежда");
        EXPECT_EQ(info.at("Creator"), RecordProgramText());

        // Every font embedded and mapped back to its letters; DejaVu only.
        const auto [fonts, fontsStatus] = RunCommand("pdffonts " + Quoted(pdf));
        const std::vector<std::string> fontRows = SplitLines(fonts);
        ASSERT_GE(fontRows.size(), 3U) << fonts;
        for (std::size_t i = 2; i < fontRows.size(); ++i) {
            EXPECT_TRUE(std::regex_search(
                fontRows[i], std::regex("^DejaVuSans(-Bold)? +CID TrueType +Identity-H +yes +"
                                        "(yes|no) +yes ")))
                << fontRows[i];
        }
        // No picture at all: the drawing is paths and text.
        const auto [images, imagesStatus] = RunCommand("pdfimages -list " + Quoted(pdf));
        EXPECT_EQ(SplitLines(images).size(), 2U) << images;

        const auto pages = PageLines(pdf);
        ASSERT_EQ(std::to_string(pages.size()), info.at("Pages"));
        // The title page.
        ExpectInOrder(pages[0],
                      {"Расчет жесткой дорожной одежды", record.Object,
                       "Район проектирования: " + record.District, record.Construction,
                       record.Verdict, record.Standards[0], record.Standards[1], "Разработал",
                       "Проверил", "Программа: " + RecordProgramText()},
                      "the title page");

        // The outline: a section an entry, the subsections under it, each
        // leading to the page whose text shows it; the contents gives the
        // same page numbers.
        const std::vector<TOutlineItem> outline = ReadOutline(pdf);
        ASSERT_EQ(outline.size(), record.Sections.size());
        const auto contents = PageLines(pdf, true);
        std::map<std::string, int> listed;
        for (const std::string& line : contents[1]) {
            std::smatch match;
            if (std::regex_match(line, match, std::regex("^(\\S.*\\S) {2,}(\\d+)$"))) {
                listed[match[1]] = std::stoi(match[2]);
            }
        }
        const auto check = [&](const TOutlineItem& item) {
            ASSERT_GE(item.Page, 0) << item.Title;
            const auto& page = pages[std::size_t(item.Page)];
            EXPECT_NE(std::find(page.begin(), page.end(), item.Title), page.end())
                << item.Title << " is not on page " << item.Page + 1;
            EXPECT_EQ(listed[item.Title], item.Page + 1) << item.Title;
        };
        for (std::size_t i = 0; i < outline.size(); ++i) {
            const TRecordSection& section = record.Sections[i];
            EXPECT_EQ(outline[i].Title, section.Title);
            check(outline[i]);
            std::vector<std::string> headings;
            for (const TRecordItem& item : section.Items) {
                if (const auto* heading = std::get_if<TRecordHeading>(&item)) {
                    headings.push_back(heading->Text);
                }
            }
            ASSERT_EQ(outline[i].Kids.size(), headings.size()) << section.Title;
            for (std::size_t k = 0; k < headings.size(); ++k) {
                EXPECT_EQ(outline[i].Kids[k].Title, headings[k]);
                check(outline[i].Kids[k]);
            }
        }

        // The reports line by line, in order: the load collection and the
        // whole variant report, each check's lines under its heading.
        std::vector<std::string> all;
        for (const auto& page : pages) {
            all.insert(all.end(), page.begin(), page.end());
        }
        ExpectInOrder(all, CalcLoadings(design).Lines(), "the load collection");
        ExpectInOrder(all, ChecksSectionLines(record.Sections[3]), "the variant report");
        // The margins chart: its bars as text, each label with its value.
        std::vector<std::string> bars;
        for (const TRecordItem& item : record.Sections[3].Items) {
            if (const auto* chart = std::get_if<TRecordChart>(&item)) {
                bars.push_back(chart->Title);
                for (const TRecordBar& bar : chart->Bars) {
                    bars.insert(bars.end(), {bar.Label, bar.Value});
                }
            }
        }
        ASSERT_GT(bars.size(), 2U);
        ExpectInOrder(all, bars, "the margins chart");
        const std::vector<double> thicknesses = s.variant > 0
                                                    ? variants->GetVariantThicknesses(s.variant - 1)
                                                    : TCalculator(design).MaxThicknessVector();
        TDesign checked = design;
        const TVariantChecks report = RunVariantChecks(checked, thicknesses);
        for (const TCheckPart& part : report.Checks) {
            ExpectInOrder(all,
                          {report.Report.Lines().begin() + std::ptrdiff_t(part.FirstLine),
                           report.Report.Lines().begin() + std::ptrdiff_t(part.EndLine)},
                          part.Heading);
        }
    }
}

// The Greek letters and signs of the reports and of names, and a name that
// a font would write with ligatures, come back letter for letter from the
// embedded DejaVu Sans, which has every one of them.
TEST_F(RecordPdfTest, GreekLettersAndSignsAreTextOfTheEmbeddedFont) {
    const std::string odd = "Участок σ τ ≤ ‰ ² ³ Σ φ γ α π ≥ ≈ √ · – − → … fi fl";
    TDesign design;
    ReadProjectFile(design, kExamples + "highway-cat2.rrc");
    design.SetText(param::ObjName, odd);
    std::vector<TLayerRow> rows = design.TakeLayerRows();
    rows[0].Name = "Бетон (σ ≤ 4,0 МПа, ε ≈ 10⁻⁴)";
    design.SetLayerRows(std::move(rows));
    const TCalculationRecord record = BuildCalculationRecord(design, nullptr);

    const TempDir dir;
    const std::string pdf = dir.File("odd.pdf");
    {
        const TRecordGui gui;
        SaveCalculationRecordPdf(record, pdf);
    }
    const auto pages = PageLines(pdf);
    ExpectInOrder(pages[0], {odd}, "the title page");
    std::vector<std::string> all;
    for (const auto& page : pages) {
        all.insert(all.end(), page.begin(), page.end());
    }
    ExpectInOrder(all, {"1: h=28,00 см - \"Бетон (σ ≤ 4,0 МПа, ε ≈ 10⁻⁴)\""}, "the report");
    const auto [fonts, status] = RunCommand("pdffonts " + Quoted(pdf));
    for (const std::string& row : SplitLines(fonts)) {
        if (row.starts_with("name") || row.starts_with("---")) {
            continue;
        }
        EXPECT_TRUE(row.starts_with("DejaVuSans")) << row;
    }
}

// The pictures of the pages are the document's pages: as many, each of its
// paper, something drawn on each.
TEST_F(RecordPdfTest, PagesAsPicturesFollowTheDocument) {
    TDesign design;
    ReadProjectFile(design, kExamples + "local-road-cat4.rrc");
    const TCalculationRecord record = BuildCalculationRecord(design, nullptr);
    const TRecordGui gui;
    const std::vector<QImage> images = CalculationRecordPages(record, 30);
    const TempDir dir;
    const std::string pdf = dir.File("r.pdf");
    SaveCalculationRecordPdf(record, pdf);
    const auto [text, status] = RunCommand("pdfinfo -f 1 -l 99 " + Quoted(pdf));
    std::vector<std::pair<int, int>> sizes;
    std::smatch match;
    for (const std::string& line : SplitLines(text)) {
        if (std::regex_search(line, match,
                              std::regex("^Page +\\d+ size: +([\\d.]+) x ([\\d.]+)"))) {
            sizes.emplace_back(int(std::stod(match[1]) / 72 * 30 + 0.5),
                               int(std::stod(match[2]) / 72 * 30 + 0.5));
        }
    }
    ASSERT_EQ(images.size(), sizes.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        EXPECT_EQ(std::make_pair(images[i].width(), images[i].height()), sizes[i]) << i;
        int dark = 0;
        for (int y = 0; y < images[i].height(); ++y) {
            for (int x = 0; x < images[i].width(); ++x) {
                dark += qGray(images[i].pixel(x, y)) < 128 ? 1 : 0;
            }
        }
        EXPECT_GT(dark, 20) << "page " << i + 1;
    }
}

// The file is written as every file of the program: a file marked
// read-only is refused and kept.
TEST_F(RecordPdfTest, ReadOnlyFileIsRefusedAndKept) {
    TDesign design;
    ReadProjectFile(design, kExamples + "highway-cat2.rrc");
    const TCalculationRecord record = BuildCalculationRecord(design, nullptr);
    const TempDir dir;
    const std::string pdf = dir.File("old.pdf");
    kadrix::WriteFileAtomically(pdf, "old");
    ::chmod(pdf.c_str(), 0444);
    const TRecordGui gui;
    EXPECT_EQ(test_util::ErrorText([&] { SaveCalculationRecordPdf(record, pdf); }),
              "Файл \"" + pdf + "\" доступен только для чтения");
    EXPECT_EQ(kadrix::ReadWholeFile(pdf), "old");
}

}  // namespace
}  // namespace durovia
