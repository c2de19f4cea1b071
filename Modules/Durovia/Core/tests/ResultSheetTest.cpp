// The results sheet of a construction variant, filled from the shipped
// template and read back by an independent reader (python-docx); LibreOffice
// must open it.
#include "ResultSheet.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "CadGlb.h"
#include "Calculator.h"
#include "TestUtil.h"
#include "WordAppWork.h"

namespace durovia {
namespace {

using test_util::DocxDump;
using test_util::ErrorText;
using test_util::RecordingProgress;
using test_util::RunCommand;
using test_util::SeparatorGuard;
using test_util::TempDir;
using Lines = std::vector<std::string>;

// ---------------------------------------------------------------------------
// Helpers

// The cells of the rows of table `table` below its heading rows.
std::vector<Lines> TableRows(const Lines& dump, int table, int headingRows) {
    const std::string prefix = "T" + std::to_string(table) + ": ";
    std::vector<Lines> rows;
    int seen = 0;
    for (const std::string& line : dump) {
        if (line.rfind(prefix, 0) != 0 || seen++ < headingRows) {
            continue;
        }
        Lines cells;
        std::string rest = line.substr(prefix.size()) + " | ";
        for (auto bar = rest.find(" | "); bar != std::string::npos; bar = rest.find(" | ")) {
            cells.push_back(rest.substr(0, bar));
            rest = rest.substr(bar + 3);
        }
        rows.push_back(cells);
    }
    return rows;
}

// Replaces the first occurrence, which must exist.
void ReplaceFirst(std::string& text, const std::string& from, const std::string& to) {
    const auto pos = text.find(from);
    ASSERT_NE(pos, std::string::npos) << from;
    text.replace(pos, from.size(), to);
}

void ReplaceEvery(std::string& text, const std::string& from, const std::string& to) {
    ASSERT_NE(text.find(from), std::string::npos) << from;
    for (auto pos = text.find(from); pos != std::string::npos;
         pos = text.find(from, pos + to.size())) {
        text.replace(pos, from.size(), to);
    }
}

// A category II road in zone II-4 (humidity scheme 2, plain relief, an
// embankment) under the load A11.5 of ОДН 218.046-01 with 550 000
// applications given and the reliability 0.95; the construction: a slab of
// concrete 1905, crushed stone 3400, medium sand 3610 on the loam 2034.
class ResultSheetTest : public ::testing::Test {
  protected:
    ResultSheetTest() {
        design_.SetText(param::District, "Московская область");
        design_.SetText(param::ObjName, "Подъезд к логистическому центру");
        design_.SetItemIndex(param::Category, 1);
        design_.SetItemIndex(param::RoadbedType, 0);
        design_.SetItemIndex(param::Zone, 6);
        design_.SetItemIndex(param::TerraType, 1);
        design_.SetItemIndex(param::ReliefType, 0);
        design_.SetItemIndex(param::GruntType, 0);
        design_.SetText(param::Delta2, "0");
        design_.SetKn("0.95");
        design_.SetText(param::Tsl, "25");
        design_.SetText(param::Q, "1.04");
        design_.SetText(param::T, "1");
        design_.SetItemIndex(param::NumStrips, 3);
        design_.SetItemIndex(param::NStrip, 0);
        design_.SetItemIndex(param::NDistrict, 1);
        design_.SetItemIndex(param::LoadingGroupSelector, 0);
        design_.SetItemIndex(param::LoadingGroup, 0);
        design_.SetText(param::Zpr, "1.6");
        design_.SetText(param::Zugv, "2,5");
        design_.SetFlag(TFlag::EnterSNp, true);
        design_.SetText(param::Snp, "550000");
        design_.SetCalcOptions(27);
        design_.AddLayerRow({"Цементобетон", {"20", "24", "2", "150", "1905"}});
        design_.AddLayerRow({"Щебень", {"20", "20", "0", "40", "3400"}});
        design_.AddLayerRow({"Песок средней крупности", {"30", "30", "0", "12,5 руб./см", "3610"}});
        design_.AddLayerRow({"Суглинок", {"10", "10", "0", "0", "2034"}});
    }
    ~ResultSheetTest() override {
        SetDocumentViewer(nullptr);
        WordQuit();
    }

    std::string Output() const { return dir_.File("ведомость.docx"); }
    // Fills the sheet of the construction and reads it back.
    Lines Fill(const std::string& templatePath = SHIPPED_TEMPLATE) {
        FillResultSheet(design_, thicknesses_, Output(), templatePath, {&progress_, nullptr});
        return DocxDump(Output());
    }
    // The shipped template with its main part edited.
    std::string EditedTemplate(const std::function<void(std::string&)>& edit) {
        TPackageParts parts =
            ReadPackage(kadrix::ReadWholeFile(SHIPPED_TEMPLATE), SHIPPED_TEMPLATE);
        for (TPackagePart& part : parts) {
            if (part.Name == "word/document.xml") {
                edit(part.Data);
            }
        }
        const std::string path = dir_.File("edited.dotx");
        kadrix::WriteFileAtomically(path, WritePackage(parts));
        return path;
    }
    void ExpectNothingWritten() {
        EXPECT_FALSE(std::filesystem::exists(Output()));
        // The document is discarded with its application.
        EXPECT_FALSE(WordGoToStart());
    }

    SeparatorGuard separator_{','};
    TempDir dir_;
    TDesign design_;
    // The subgrade's entry counts in the total thickness only.
    std::vector<double> thicknesses_{22, 20, 30, 10};
    RecordingProgress progress_{false};
};

// The whole sheet, worked out by hand (python3, from the formulas and tables
// of the method):
// - the loam: W = 0.68 · (1 + 0.1 · 1.71) = 0.79628, between the rows 0.75 and
//   0.8 (t = 0.9256): E = 34 − 5t = 29.372; at ΣNp = 1 c = 0.0112976, φ =
//   13.1488; at 550 000, halfway between 10⁵ and 10⁶: c = 0.0026488, φ =
//   2.8802;
// - the sand at 550 000: φ = 27.5, c = 0.0025 (static 32 and 0.004);
// - the slab: the base modulus with D = 50 cm folds 29.372 → 51.42 (sand, 30
//   cm) → 93.544 (crushed stone, 20 cm); l = 22 · (0.91 · 26000 / (6 · 0.96 ·
//   93.544))^(1/3) = 77.615; Kt = 0.83; r = √(74.75 / (0.1 · π · 0.6)) =
//   19.914, m = 0.0592 − 0.2137 · lg(r / l) = 0.18544; σ = 1.05 · 74.75 ·
//   59.4 · m / (22² · 0.83) = 2.15227; Rtb = 1.2 · 2.4 · 1.08 · 550000^−0.063
//   · 0.95 = 1.28498; K = 0.59704;
// - shear in the loam (p = 0.6, D = 40): Eup = 41420 / 72 = 575.28, r =
//   19.586, hd = 1.8: T = 0.6 · 0.34 · r^−0.643 · 1.8^−1.53 · e^(−0.036 · 2.8802)
//   = 0.0110487; Tlim = 0.0026488 + 0.1 · 1990.28·10⁻⁶ · 72 · tg 13.1488° =
//   0.0059964; K = 0.5427;
// - shear in the sand: Eup = 900.48 over Elow = 51.42, hd = 1.05: T =
//   0.0111626; Kd = 2 under crushed stone: Tlim = 2 · (0.0025 + 0.1 ·
//   2019.05·10⁻⁶ · 42 · tg 32°) = 0.0155978; K = 1.3973;
// - costs: 22 · 150, 20 · 40, 30 · 12.5 (the price read up to its blank), 10 · 0.
const Lines kRealSheet = {
    "P: Ведомость расчета жесткой дорожной одежды",
    "P: Дорожная одежда с цементобетонным покрытием. Расчет по МР 21.03-99 и ОДН 218.046-01",
    "P: Район проектирования: Московская область",
    "P: Объект: Подъезд к логистическому центру",
    "P: 1. Условия проектирования",
    "T1: Категория дороги | 2 | Тип дорожной одежды | капитальный",
    "T1: Дорожно-климатическая зона | II-4 | Схема увлажнения рабочего слоя | 2",
    "T1: Срок службы дорожной одежды, лет | 25 | Показатель изменения интенсивности движения q | "
    "1,04",
    "T1: Количество полос движения | 4 | Группа расчетной нагрузки | А11.5",
    "T1: Требуемая надежность Kн | 0,95 | Глубина промерзания грунта, м | 1,60",
    "T1: Расстояние от низа дорожной одежды до расчетного УГВ, м | 2,50 | Приведенная "
    "интенсивность в последний год службы, авт./сут | 0,00",
    "T1: Суммарное расчетное число приложений нагрузки ΣNр | 550000,00",
    "P: 2. Расчетные характеристики материалов слоев",
    "T2: № | Материал слоя | Модуль упругости E, МПа | R0, МПа | Угол внутреннего трения φ, "
    "град | Сцепление c, МПа | γ, кг/м³ | m | α | W",
    "T2:  |  | прогиб | сдвиг | изгиб |  | подв. | стат. | подв. | стат. |  |  |  | ",
    "T2: 1 | Цементобетон | 26000 | 1310 | 26000 | 2,40 | - | - | - | - | 2400 | 2,40 | 0,00 | -",
    "T2: 2 | Щебень | 450 | - | - | - | - | - | - | - | 1600 | - | - | -",
    "T2: 3 | Песок средней крупности | 120 | - | - | - | 27,50 | 32,00 | 0,00250 | 0,00400 | "
    "1950 | - | - | -",
    "T2: 4 | Суглинок | 29 | - | - | - | 2,88 | 13,15 | 0,00265 | 0,01130 | - | - | - | 0,796",
    "P: 3. Конструкция дорожной одежды и результаты расчета на прочность",
    "T3: № | Материал слоя | Толщина h, см | Критерий расчета | Допускаемое напряжение R, МПа | "
    "Действующее напряжение F, МПа | Коэфф. прочности K = R / F | Стоимость | Примечание",
    "T3: 1 | Цементобетон | 22 | Бетонной плиты на изгиб | 1,285 | 2,152 | 0,597 | 3300,00 | ",
    "T3: 2 | Щебень | 20 |  |  |  |  | 800,00 | ",
    "T3: 3 | Песок средней крупности | 30 | Сдвиг | 0,01560 | 0,01116 | 1,397 | 375,00 | ",
    "T3: 4 | Суглинок | 10 | Сдвиг | 0,00600 | 0,01105 | 0,543 | 0,00 | ",
    "P: Общая толщина дорожной одежды: 82 см",
    "P: Общая стоимость дорожной одежды: 4475,00",
    "P: Критерии расчета: «Бетонной плиты на изгиб» — расчетная прочность бетона на растяжение "
    "при изгибе R и напряжение растяжения при изгибе в плите F; «Сдвиг» — предельное и "
    "действующее активные напряжения сдвига в слое; «Растяжение при изгибе» — прочность "
    "асфальтобетона при многократном растяжении при изгибе и растягивающее напряжение в слое. "
    "Прочность обеспечена, если K не меньше требуемого коэффициента прочности.",
    "P: Расчет выполнил: ______________________________          Дата: ____________________",
};

// ---------------------------------------------------------------------------
// The whole sheet

TEST_F(ResultSheetTest, SheetOfARealConstruction) {
    Lines viewed;
    SetDocumentViewer([&](const std::string& path) { viewed.push_back(path); });
    EXPECT_EQ(Fill(), kRealSheet);
    EXPECT_EQ(viewed, Lines{Output()});
    EXPECT_EQ(progress_.log, (Lines{"open Создание ведомости Word 8", "close"}));
    // The filled document is a document, and nothing is left open.
    EXPECT_NE(kadrix::ReadWholeFile(Output()).find("word/document.xml"), std::string::npos);
    EXPECT_FALSE(WordGoToStart());
    EXPECT_EQ(dir_.Names(), Lines{"ведомость.docx"});
}

// Word and LibreOffice split a placeholder over runs when the template is
// edited; the sheet is the same.
TEST_F(ResultSheetTest, PlaceholdersSplitOverRunsAreFilledAllTheSame) {
    const std::string edited = EditedTemplate([](std::string& xml) {
        const auto split = [&](const std::string& head, const std::string& tail) {
            ReplaceEvery(xml, "<w:t>" + head + tail + "</w:t></w:r>",
                         "<w:t>" + head +
                             "</w:t></w:r><w:proofErr w:type=\"spellStart\"/>"
                             "<w:r><w:rPr><w:i/></w:rPr><w:t>" +
                             tail + "</w:t></w:r>");
        };
        split("&lt;#NA", "ME#&gt;");     // both tables
        split("#C_", "S#");              // no angle brackets
        split("&lt;#OBJ", "NAME#&gt;");  // the heading
        split("&lt;", "#HALL#&gt;");     // a total
    });
    EXPECT_EQ(Fill(edited), kRealSheet);
}

TEST_F(ResultSheetTest, LibreOfficeOpensTheSheet) {
    if (RunCommand("command -v libreoffice").second != 0) {
        GTEST_SKIP() << "libreoffice is not on the PATH";
    }
    Fill();
    // A profile of its own, so that a LibreOffice of the user does not
    // interfere.
    const auto [output, status] = RunCommand(
        "libreoffice -env:UserInstallation=file://" + dir_.File("profile") +
        " --headless --convert-to pdf --outdir " + dir_.File("") + " '" + Output() + "'");
    EXPECT_EQ(status, 0) << output;
    EXPECT_TRUE(std::filesystem::exists(dir_.File("ведомость.pdf"))) << output;
    EXPECT_EQ(output.find("Error"), std::string::npos) << output;
}

// ---------------------------------------------------------------------------
// The heading

TEST_F(ResultSheetTest, HeadingTexts) {
    const TCalculator calc(design_);
    const std::vector<std::pair<std::string, std::string>> texts = {
        {"<#DIST#>", "Московская область"},
        {"<#OBJNAME#>", "Подъезд к логистическому центру"},
        {"<#CAT#>", "2"},
        {"<#ROADBED#>", "капитальный"},
        {"<#ZONE#>", "II-4"},
        {"<#TYPE#>", "2"},
        {"<#TIME#>", "25"},
        {"<#Q#>", "1,04"},
        {"<#STRIPS#>", "4"},
        {"<#LGROUP#>", "А11.5"},
        {"<#LEVEL#>", "0,95"},
        {"<#HGR#>", "1,60"},
        {"<#INTENS#>", "0,00"},
        {"<#UGV#>", "2,50"},
        {"<#SNP#>", "550000,00"},
    };
    EXPECT_EQ(HeaderFieldTexts(design_, calc), texts);
}

// Changes of the design and the heading texts they give; every other text
// stays as in HeadingTexts.
TEST_F(ResultSheetTest, HeadingTextsOfUnsetAndOtherInputs) {
    struct Case {
        const char* what;
        std::function<void(TDesign&)> change;
        std::vector<std::pair<std::string, std::string>> texts;
    };
    const Case cases[] = {
        {"an unset object name is an empty text",
         [](TDesign& d) { d.SetText(param::ObjName, ""); },
         {{"<#OBJNAME#>", ""}}},
        {"an unset load group",
         [](TDesign& d) { d.SetItemIndex(param::LoadingGroup, -1); },
         {{"<#LGROUP#>", "-"}}},
        {"six lanes",
         [](TDesign& d) { d.SetItemIndex(param::NumStrips, 4); },
         {{"<#STRIPS#>", "6"}}},
        {"one lane",
         [](TDesign& d) { d.SetItemIndex(param::NumStrips, 0); },
         {{"<#STRIPS#>", "1"}}},
        {"the group A3 has a Latin A",
         [](TDesign& d) { d.SetItemIndex(param::LoadingGroup, 3); },
         {{"<#LGROUP#>", "A3"}}},
        {"the groups of the other standard",
         [](TDesign& d) {
             d.SetItemIndex(param::LoadingGroupSelector, 1);
             d.SetItemIndex(param::LoadingGroup, 1);
         },
         {{"<#LGROUP#>", "АК10"}}},
        {"an unset category, pavement type and zone",
         [](TDesign& d) {
             d.SetItemIndex(param::Category, -1);
             d.SetItemIndex(param::RoadbedType, -1);
             d.SetItemIndex(param::Zone, -1);
         },
         {{"<#CAT#>", "-"}, {"<#ROADBED#>", "-"}, {"<#ZONE#>", "-"}}},
        {"an unset service life also leaves the intensity out",
         [](TDesign& d) { d.SetText(param::Tsl, ""); },
         {{"<#TIME#>", "-"}, {"<#INTENS#>", "-"}}},
        {"an unset reliability", [](TDesign& d) { d.SetKn(""); }, {{"<#LEVEL#>", "-"}}},
        {"the total of applications computed from the traffic",
         [](TDesign& d) {
             d.SetFlag(TFlag::EnterSNp, false);
             d.SetText(param::Num4, "300");
         },
         // Np = 0.35 (lane 1 of four) · 1.25 · 300 = 131.25 vehicles a day in
         // the first year, · 1.04^24 in the last: 336.434; ΣNp = 1.49 ·
         // 41.64591 (Kc of q = 1.04 over 25 years) · 0.7 · 131.25 · 145 days
         // = 826 654.361.
         {{"<#INTENS#>", "336,43"}, {"<#SNP#>", "826654,36"}}},
    };
    const TCalculator plainCalc(design_);
    const auto plain = HeaderFieldTexts(design_, plainCalc);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TDesign design = design_;
        c.change(design);
        const TCalculator calc(design);
        auto expected = plain;
        for (const auto& [placeholder, text] : c.texts) {
            for (auto& field : expected) {
                if (field.first == placeholder) {
                    field.second = text;
                }
            }
        }
        EXPECT_EQ(HeaderFieldTexts(design, calc), expected);
    }
}

// ---------------------------------------------------------------------------
// The tables

// The rows follow the layers; the criteria follow CalcOptions: a criterion
// that is not run leaves its cells empty, the frost check never fills them.
TEST_F(ResultSheetTest, CriteriaFollowTheOptions) {
    struct Case {
        int options;
        Lines criteria;  // the "<#KR#>" cell of each layer
    };
    const Case cases[] = {
        {0, {"", "", "", ""}},
        {1, {"Бетонной плиты на изгиб", "", "", ""}},
        {2, {"", "", "Сдвиг", "Сдвиг"}},
        {8, {"", "", "", ""}},
        {27, {"Бетонной плиты на изгиб", "", "Сдвиг", "Сдвиг"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        design_.SetCalcOptions(c.options);
        const std::vector<Lines> rows = TableRows(Fill(), 3, 1);
        ASSERT_EQ(rows.size(), 4U);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            ASSERT_EQ(rows[i].size(), 9U);
            EXPECT_EQ(rows[i][3], c.criteria[i]) << i;
            // Without a criterion its figures are empty too.
            EXPECT_EQ(rows[i][4].empty(), c.criteria[i].empty()) << i;
            EXPECT_EQ(rows[i][7].empty(), false) << i;
        }
    }
}

// One layer: its row is the placeholder row itself; no row is added.
TEST_F(ResultSheetTest, OneLayerAddsNoRow) {
    design_.ClearLayerRows();
    design_.AddLayerRow({"Суглинок", {"0", "0", "0", "0", "2034"}});
    design_.SetCalcOptions(2);
    thicknesses_ = {0};
    const Lines dump = Fill();
    EXPECT_EQ(TableRows(dump, 2, 2),
              (std::vector<Lines>{{"1", "Суглинок", "29", "-", "-", "-", "2,88", "13,15", "0,00265",
                                   "0,01130", "-", "-", "-", "0,796"}}));
    // The subgrade with nothing above it: hd = 0, the second branch of the
    // nomogram gives 0.448 · e^(−0.036 · 2.8802) = 0.403875, T = 0.242325;
    // Tlim = c = 0.0026488 (Kd 1, no weight above); K = 0.01093.
    EXPECT_EQ(TableRows(dump, 3, 1), (std::vector<Lines>{{"1", "Суглинок", "0", "Сдвиг", "0,00265",
                                                          "0,24233", "0,011", "0,00", ""}}));
    EXPECT_NE(std::find(dump.begin(), dump.end(), "P: Общая толщина дорожной одежды: 0 см"),
              dump.end());
}

// Asphalt concrete on top: the bending figures go to the row of the last
// asphalt layer and are those of the bending check.
TEST_F(ResultSheetTest, BendingFiguresGoToTheLastAsphaltRow) {
    design_.ClearLayerRows();
    design_.AddLayerRow({"Асфальтобетон плотный", {"0", "0", "0", "300", "1002"}});
    design_.AddLayerRow({"Асфальтобетон пористый", {"0", "0", "0", "200", "1042"}});
    design_.AddLayerRow({"Щебень", {"0", "0", "0", "40", "3400"}});
    design_.AddLayerRow({"Песок средней крупности", {"0", "0", "0", "12,5", "3610"}});
    design_.AddLayerRow({"Суглинок", {"0", "0", "0", "0", "2034"}});
    design_.SetCalcOptions(4);
    thicknesses_ = {6, 8, 20, 30, 0};

    TMatArray noExtra;
    TCalculator calc(design_, noExtra);
    calc.BendingCheck(thicknesses_, true);
    const auto figure = [&](const std::string& head) {
        for (const std::string& line : calc.Report().Lines()) {
            if (line.rfind(head, 0) == 0) {
                return line.substr(head.size(), line.find(' ', head.size()) - head.size());
            }
        }
        ADD_FAILURE() << head;
        return std::string();
    };
    const Lines expected = {
        "Растяжение при изгибе",
        figure("Прочность материала при многокр растяж при изгибе - "),
        figure("Растягивающее напряжение в верхнем монолитном слое - "),
        figure("Коэффициент прочности - "),
    };

    const std::vector<Lines> rows = TableRows(Fill(), 3, 1);
    ASSERT_EQ(rows.size(), 5U);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Lines criterion(rows[i].begin() + 3, rows[i].begin() + 7);
        EXPECT_EQ(criterion, i == 1 ? expected : Lines(4, "")) << i;
    }
}

// The figures of a criterion are those of its check, and only where the
// check examines something: the slab, the layers with friction and cohesion,
// the asphalt package on top. The frost check gives none.
TEST_F(ResultSheetTest, FiguresAreThoseOfTheChecks) {
    TMatArray noExtra;
    TCalculator calc(design_, noExtra);
    design_.SetCalcOptions(1 | 2 | 4 | 8);
    TSheetFigures figures = SheetFigures(design_, calc, thicknesses_);
    ASSERT_TRUE(figures.Slab.has_value());
    const std::vector<bool> shear = {false, false, true, true};  // concrete, crushed stone: none
    ASSERT_EQ(figures.Shear.size(), shear.size());
    for (std::size_t i = 0; i < shear.size(); ++i) {
        EXPECT_EQ(figures.Shear[i].has_value(), shear[i]) << i;
    }
    EXPECT_FALSE(figures.Bending.has_value());   // no asphalt on top
    EXPECT_TRUE(calc.Report().Lines().empty());  // nothing is reported

    const TCheckFigures& slab = *figures.Slab;
    EXPECT_NEAR(double(slab.R), 1.284982, 1e-6);
    EXPECT_NEAR(double(slab.F), 2.152266, 1e-6);
    EXPECT_NEAR(double(slab.K), 0.597037, 1e-6);
    EXPECT_EQ(slab.Kreq, 1.0L);
    const TCheckResult check = calc.SlabCheck(thicknesses_, false);
    EXPECT_EQ(check.Figures.front().K, slab.K);
    EXPECT_EQ(figures.Shear[3]->K, calc.ShearCheck(thicknesses_, false).Figures.front().K);

    design_.SetCalcOptions(4 | 8 | 16 | 32);
    figures = SheetFigures(design_, calc, thicknesses_);
    EXPECT_FALSE(figures.Slab.has_value());
    EXPECT_FALSE(figures.Shear[3].has_value());
}

// ---------------------------------------------------------------------------
// Totals

// Only the first occurrence of each total is replaced.
TEST_F(ResultSheetTest, TotalsReplaceTheirFirstOccurrenceOnly) {
    const std::string edited = EditedTemplate([](std::string& xml) {
        ReplaceFirst(xml, "<w:sectPr>",
                     "<w:p><w:r><w:t xml:space=\"preserve\">Итого &lt;#HALL#&gt; и "
                     "&lt;#SALL#&gt;</w:t></w:r></w:p><w:sectPr>");
    });
    const Lines dump = Fill(edited);
    ASSERT_GE(dump.size(), 5U);
    EXPECT_EQ(Lines(dump.end() - 5, dump.end() - 3),
              (Lines{"P: Общая толщина дорожной одежды: 82 см",
                     "P: Общая стоимость дорожной одежды: 4475,00"}));
    EXPECT_EQ(dump.back(), "P: Итого <#HALL#> и <#SALL#>");
}

// ---------------------------------------------------------------------------
// Failures: nothing is written, the error goes to the caller

TEST_F(ResultSheetTest, MalformedTemplateStopsTheFilling) {
    struct Case {
        const char* what;
        std::function<void(std::string&)> edit;
    };
    const Case cases[] = {
        {"a placeholder missing", [](std::string& xml) { ReplaceFirst(xml, "&lt;#W#&gt;", "W"); }},
        {"a placeholder outside its table",
         [](std::string& xml) {
             ReplaceFirst(xml, "&lt;#EXT#&gt;", "");
             ReplaceFirst(xml, "1. Условия проектирования",
                          "1. Условия проектирования &lt;#EXT#&gt;");
         }},
        {"a placeholder of the results table in the material table",
         [](std::string& xml) {
             ReplaceFirst(xml, "&lt;#K#&gt;", "");
             ReplaceFirst(xml, "&lt;#M#&gt;", "&lt;#M#&gt;&lt;#K#&gt;");
         }},
        {"a row after the placeholder row",
         [](std::string& xml) {
             const auto end = xml.rfind("</w:tbl>");
             ASSERT_NE(end, std::string::npos);
             xml.insert(end, "<w:tr><w:tc><w:p/></w:tc></w:tr>");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string edited = EditedTemplate(c.edit);
        EXPECT_EQ(ErrorText([&] { FillResultSheet(design_, thicknesses_, Output(), edited); }),
                  kMalformedTemplate);
        ExpectNothingWritten();
    }
}

TEST_F(ResultSheetTest, TemplateThatCannotBeReadIsNamed) {
    const std::string missing = dir_.File("нет.dotx");
    EXPECT_EQ(ErrorText([&] { FillResultSheet(design_, thicknesses_, Output(), missing); }),
              "Файл \"" + missing + "\" не найден");
    ExpectNothingWritten();
    const std::string text = dir_.File("текст.dotx");
    kadrix::WriteFileAtomically(text, "не архив");
    EXPECT_EQ(ErrorText([&] { FillResultSheet(design_, thicknesses_, Output(), text); }),
              "Файл \"" + text + "\" не является документом Word");
    ExpectNothingWritten();
}

// An error of the calculations ends the filling with its own message.
TEST_F(ResultSheetTest, CalculationErrorEndsTheFilling) {
    struct Case {
        const char* what;
        std::function<void(TDesign&)> change;
        std::string error;
    };
    const auto otherLoad = [](TDesign& d, int options) {
        d.SetItemIndex(param::LoadingGroupSelector, 1);
        d.SetItemIndex(param::LoadingGroup, 3);
        d.SetText(param::Qrst, "0");
        d.SetCalcOptions(options);
    };
    const Case cases[] = {
        {"no reliability", [](TDesign& d) { d.SetKn(""); }, "Не задана надежность"},
        // The shear check meets the subgrade first.
        {"a zero stress in a shear layer", [&](TDesign& d) { otherLoad(d, 2); },
         "Невозможно вычислить коэффициент прочности слоя \"Суглинок\": "
         "действующее активное напряжение сдвига равно нулю"},
        {"a zero load on the slab", [&](TDesign& d) { otherLoad(d, 1); },
         "Статическая нагрузка на колесо должна быть больше нуля"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TDesign design = design_;
        c.change(design);
        EXPECT_EQ(
            ErrorText([&] { FillResultSheet(design, thicknesses_, Output(), SHIPPED_TEMPLATE); }),
            c.error);
        ExpectNothingWritten();
    }
    // The price as typed, read up to its first blank, must be a number; one
    // beyond a double's range is none, rather than a cost shown as infinite.
    struct Price {
        const char* text;
        std::string error;
    };
    for (const Price& p : {Price{"сорок", "'сорок' is not a valid floating point value"},
                           Price{"9e4931", "'9e4931' is not a valid floating point value"}}) {
        SCOPED_TRACE(p.text);
        TDesign design = design_;
        design.ClearLayerRows();
        for (int i = 0; i < design_.LayerCount(); ++i) {
            TLayerRow row = design_.LayerRow(i);
            if (i == 1) {
                row.Values[3] = p.text;
            }
            design.AddLayerRow(row);
        }
        EXPECT_EQ(
            ErrorText([&] { FillResultSheet(design, thicknesses_, Output(), SHIPPED_TEMPLATE); }),
            p.error);
        ExpectNothingWritten();
    }
}

// "Стоп" ends the filling silently: the indicator closes, nothing is written.
TEST_F(ResultSheetTest, StopEndsTheFilling) {
    progress_.stop = true;
    EXPECT_THROW(
        FillResultSheet(design_, thicknesses_, Output(), SHIPPED_TEMPLATE, {&progress_, nullptr}),
        kadrix::EAbort);
    EXPECT_EQ(progress_.log, (Lines{"open Создание ведомости Word 8", "close"}));
    ExpectNothingWritten();
}

}  // namespace
}  // namespace durovia
