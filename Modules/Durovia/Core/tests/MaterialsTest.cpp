/*
 * Tests the materials catalogue. It covers the record table with its DBF round trip, lookup by
 * code and thickness-weighted aggregates, and the code-family rules behind names, property texts
 * and table cells. It also covers loading and saving the two catalogue files, the codifier tree
 * and the extra materials. Both tables are process-wide and reached through MaterialTree() and
 * ExtraMaterials(), so each fixture points the catalogue at temporary folders before loading and
 * clears both tables on teardown. The last test changes environment variables and restores them
 * afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Dbf.h"
#include "Materials.h"
#include "TestUtil.h"

namespace durovia {
namespace {

using test_util::ErrorText;
using test_util::SeparatorGuard;
using test_util::TempDir;

// The catalogue of one test, read from its own folder.
class CatalogueTest : public ::testing::Test {
  protected:
    // SetCatalogueDir comes before LoadCatalogue so the load looks only in this empty folder; the
    // first catalogue test relies on the tables starting with no rows.
    void SetUp() override {
        SetCatalogueDir(dir_.File(""));
        LoadCatalogue();
    }
    // The tables outlive the fixture, so rows added by one test would otherwise still be there
    // when the next test checks RowCount() for 0.
    void TearDown() override {
        MaterialTree().Clear();
        ExtraMaterials().Clear();
    }

    // The folder that SetUp hands to the catalogue; tests build the expected file paths with
    // File(name).
    TempDir dir_;
};

// Builds a record with only its code and thickness H set; every other field keeps the TMatRec
// default, and each test fills the fields it reads.
TMatRec Layer(std::int32_t code, double h) {
    TMatRec rec;
    rec.Code = code;
    rec.H = h;
    return rec;
}

// The declared field structure of each table must add up to its record size, or the DBF columns
// would not line up with the record. The round trip then checks one fully filled record comes back
// equal after save and load.
TEST(MatArrayTest, StructureMatchesTheRecordAndSurvivesTheFile) {
    EXPECT_EQ(kadrix::TArray::StructureSize(TMatArray::kStructure), TMatArray::kRecSize);
    EXPECT_EQ(kadrix::TArray::StructureSize(TTreeArray::kStructure), TTreeArray::kRecSize);

    TempDir dir;
    TMatArray table;
    // Each field holds a distinct value, so a swapped or dropped column would fail the equality
    // after the reload.
    TMatRec rec{10001, 1.25, 2,    3,    4, 30.5, 31,    0.012, 0.013,
                2400,  5.5,  6.25, 9.75, 0, 4,    0.725, 0,     0};
    table.AddRec(rec);
    kadrix::SaveToDbf(table, dir.File("m.dbf"));
    TMatArray read;
    kadrix::LoadFromDbf(read, dir.File("m.dbf"));
    ASSERT_EQ(read.RowCount(), 1);
    EXPECT_EQ(read.Rec(0), rec);
}

// Rows 0 and 2 share code 10000 and FindByCode returns 2, so a later duplicate shadows an earlier
// one; an absent code gives -1.
TEST(MatArrayTest, FindByCodePrefersTheLaterRow) {
    TMatArray table;
    table.AddRec(Layer(10000, 1));
    table.AddRec(Layer(10001, 2));
    table.AddRec(Layer(10000, 3));
    EXPECT_EQ(table.FindByCode(10000), 2);
    EXPECT_EQ(table.FindByCode(10001), 1);
    EXPECT_EQ(table.FindByCode(10002), -1);
}

// An extra material with code 10005 is classed by its Type. For example, type 3 maps to 3400 and
// type 7 to 2000. Types 0, 9 and -1 leave the code as it is, so a type outside 1..8 keeps the
// material in its own class.
TEST(MatArrayTest, CodeClassFollowsTheTypeOfAnExtraMaterial) {
    const std::pair<int, std::int32_t> cases[] = {{0, 10005}, {1, 1100},  {2, 3040},  {3, 3400},
                                                  {4, 3600},  {5, 3610},  {6, 3620},  {7, 2000},
                                                  {8, 2030},  {9, 10005}, {-1, 10005}};
    for (const auto& [type, expected] : cases) {
        TMatRec rec;
        rec.Code = 10005;
        rec.Type = type;
        EXPECT_EQ(CodeClass(rec), expected) << "type " << type;
    }
}

// Each mean weighs a layer's value by its thickness over the first n rows. Over 3 rows the shear
// modulus is (1310*20 + 450*30)/50 = 794. The 5001 film, 100 thick, adds to neither the sum nor
// the total of 50, so its E2 of 1e6 changes nothing. Only the bending mean takes E3, 26000 for the
// slab.
TEST(MatArrayTest, AggregatesWeighByThicknessAndSkipNonStructuralRows) {
    TMatArray table;
    TMatRec slab = Layer(1905, 20);
    slab.E2 = 1310;
    slab.E3 = 26000;
    slab.E2st = 1310;
    slab.Gamma = 2400;
    TMatRec film = Layer(5001, 100);  // must not count, whatever it holds
    film.E2 = 1e6;
    TMatRec base = Layer(3400, 30);
    base.E2 = base.E3 = base.E2st = 450;
    base.Gamma = 1600;
    table.AddRec(slab);
    table.AddRec(film);
    table.AddRec(base);

    EXPECT_DOUBLE_EQ(table.MeanShearModulus(3), (1310.0 * 20 + 450 * 30) / 50);
    EXPECT_DOUBLE_EQ(table.MeanBendingModulus(3), (26000.0 * 20 + 450 * 30) / 50);
    EXPECT_DOUBLE_EQ(table.MeanStaticModulus(3), (1310.0 * 20 + 450 * 30) / 50);
    EXPECT_DOUBLE_EQ(table.MeanUnitWeight(3), (2400.0 * 20 + 1600 * 30) / 50);
    EXPECT_DOUBLE_EQ(table.TotalThickness(3), 50);
    // With n = 1 only the slab counts, so the mean equals its own E2.
    EXPECT_DOUBLE_EQ(table.MeanShearModulus(1), 1310);
    // An empty prefix, and one whose thicknesses add up to 0.
    EXPECT_EQ(table.MeanShearModulus(0), 0);
    EXPECT_EQ(table.TotalThickness(0), 0);
    TMatArray zero;
    TMatRec thin = Layer(3400, 0);
    thin.E2 = 450;
    zero.AddRec(thin);
    // The only layer has thickness 0, so the total weight is 0; the means then give 0 instead of
    // dividing by zero.
    EXPECT_EQ(zero.MeanShearModulus(1), 0);
    EXPECT_EQ(zero.MeanUnitWeight(1), 0);
    // The plain rows the checks read give the same figures.
    const TLayerRows rows = table.Rows();
    // n runs from 0 to 3 so the plain TLayerRows copy is compared with the table at every prefix,
    // the empty one included.
    for (std::int32_t n = 0; n <= 3; ++n) {
        EXPECT_EQ(rows.MeanShearModulus(n), table.MeanShearModulus(n)) << n;
        EXPECT_EQ(rows.MeanStaticModulus(n), table.MeanStaticModulus(n)) << n;
        EXPECT_EQ(rows.MeanBendingModulus(n), table.MeanBendingModulus(n)) << n;
        EXPECT_EQ(rows.MeanUnitWeight(n), table.MeanUnitWeight(n)) << n;
        EXPECT_EQ(rows.TotalThickness(n), table.TotalThickness(n)) << n;
    }
}

// The count is the number of leading rows before the first row that is neither asphalt nor skipped
// like 5000. Asphalt, 5000, asphalt, concrete, asphalt gives 3: the 5000 row is counted, and the
// asphalt below the concrete is not.
TEST(MatArrayTest, AsphaltTopCountStopsAtTheFirstOtherRow) {
    TMatRec asphalt = Layer(1001, 5);
    asphalt.Alpha = 5.2;
    asphalt.R0 = 9.8;
    TMatRec concrete = Layer(1905, 20);
    concrete.R0 = concrete.M = 2.4;

    TMatArray top;
    top.AddRec(asphalt);
    top.AddRec(Layer(5000, 1));
    top.AddRec(asphalt);
    top.AddRec(concrete);
    top.AddRec(asphalt);
    EXPECT_EQ(top.AsphaltTopCount(), 3);
    EXPECT_EQ(top.Rows().AsphaltTopCount(), 3);
    // RequireAsphaltConcrete(0) returns the same count. Starting at row 3, the concrete, it throws
    // instead.
    EXPECT_EQ(top.RequireAsphaltConcrete(0), 3);
    EXPECT_EQ(ErrorText([&] { top.RequireAsphaltConcrete(3); }),
              "Материал не является асфальтобетоном");

    TMatArray slabFirst;
    slabFirst.AddRec(concrete);
    slabFirst.AddRec(asphalt);
    // A slab on top gives 0 even though asphalt follows it, and an empty table gives 0.
    EXPECT_EQ(slabFirst.AsphaltTopCount(), 0);
    EXPECT_EQ(TMatArray().AsphaltTopCount(), 0);
}

// The subgrade soils and the layers outside the strength calculations, 5099
// excepted, take no thickness range.
TEST(MaterialCodeTest, SoilsAndNonStructuralLayersTakeNoThicknessRange) {
    // Pairs a code with the expected result of TakesNoThicknessRange.
    struct Case {
        std::int32_t code;
        bool none;
    };
    // The codes sit on both sides of each tested bound: 1999/2000, 2039/2040, 4999/5000 and
    // 5098/5099. The first extra code also checks that extra materials take a range.
    for (const Case& c : {Case{1999, false}, Case{2000, true}, Case{2029, true}, Case{2039, true},
                          Case{2040, false}, Case{3600, false}, Case{4999, false}, Case{5000, true},
                          Case{5098, true}, Case{5099, false}, Case{kFirstExtraCode, false}}) {
        EXPECT_EQ(TakesNoThicknessRange(c.code), c.none) << c.code;
    }
}

// The first field of a tree row acts as its depth. For row 3 ("Own", depth 3), the name climbs to
// the nearest earlier row of depth 2, "&B", which is left out for its leading '&', and then to "A"
// at depth 1. The earlier depth-3 "Sibling" is not on the path, so the result is "A Own".
TEST(MaterialTextTest, FullNameLeavesOutAmpersandNamesAndSiblings) {
    TTreeArray tree;
    tree.AddRec({1, 0, "A", 0, 0});
    tree.AddRec({2, 0, "&B", 0, 0});
    tree.AddRec({3, 1905, "Sibling", 0, 0});
    tree.AddRec({3, 1906, "Own", 0, 0});
    tree.AddRec({1, 0, "Пески", 0, 0});
    tree.AddRec({2, 3600, "крупный", 0, 0});
    EXPECT_EQ(MaterialFullName(tree, 3), "A Own");
    EXPECT_EQ(MaterialFullName(tree, 5), "Пески крупный");
    // A top-level row gives its own name alone.
    EXPECT_EQ(MaterialFullName(tree, 1), "A");
}

// SeparatorGuard(',') makes every number use a comma for this test. The same record is reused and
// only Code changes, so each difference in the text comes from the code family alone. 5050 shows
// nothing, an extra code shows every group, and 2500 shows what 3400 shows.
TEST(MaterialTextTest, PropertiesTextFollowsTheCodeFamily) {
    const SeparatorGuard comma(',');
    TMatRec r{0, 4400, 2600, 8600, 480, 35.5, 36, 0.0125, 0.014, 2400, 6, 5, 10, 0, 0, 0.726, 0, 0};
    const std::pair<std::int32_t, std::string> cases[] = {
        {1000, "Gamma=2400,00, E1=4400,00, E2=2600,00, E3=8600,00, M=6,00, Alpha=5,00, R0=10,00"},
        {1905, "Gamma=2400,00, E1=4400,00, E2=2600,00, R0=10,00"},
        {2000, "E=4400,00, C=0,01250, C_стат=0,01400, Phi=35,50, Phi_стат=36,00"},
        {2030, "W=0,726, E=4400,00, C=0,01250, C_стат=0,01400, Phi=35,50, Phi_стат=36,00"},
        {3400, "Gamma=2400,00, E=4400,00"},
        {3600, "Gamma=2400,00, E=4400,00, C=0,01250, C_стат=0,01400, Phi=35,50, Phi_стат=36,00"},
        {5050, ""},
        {10001,
         "Gamma=2400,00, E1=4400,00, E2=2600,00, E3=8600,00, M=6,00, Alpha=5,00, R0=10,00, "
         "C=0,01250, C_стат=0,01400, Phi=35,50, Phi_стат=36,00"},
        {2500, "Gamma=2400,00, E=4400,00"},
    };
    for (const auto& [code, expected] : cases) {
        r.Code = code;
        EXPECT_EQ(MaterialPropertiesText(r), expected) << code;
    }
}

TEST(MaterialTextTest, CellsShowOnlyWhatTheFamilyHas) {
    const SeparatorGuard point('.');
    TMatRec r{0,    4400.4, 2600.6, 8600, 480, 35.5, 36,     0.0125, 0.014,
              2400, 6,      5,      10,   0,   0,    0.7264, 0,      0};
    using Cells = std::array<std::string, 12>;
    const std::pair<std::int32_t, Cells> cases[] = {
        {1000, {"4400", "2601", "8600", "10.00", "-", "-", "-", "-", "2400", "6.00", "5.00", "-"}},
        {1950, {"4400", "2601", "8600", "10.00", "-", "-", "-", "-", "2400", "6.00", "5.00", "-"}},
        {2020, {"4400", "-", "-", "-", "35.50", "36.00", "0.01250", "0.01400", "-", "-", "-", "-"}},
        {2038,
         {"4400", "-", "-", "-", "35.50", "36.00", "0.01250", "0.01400", "-", "-", "-", "0.726"}},
        {3000, {"4400", "-", "-", "-", "-", "-", "-", "-", "2400", "-", "-", "-"}},
        {3630,
         {"4400", "-", "-", "-", "35.50", "36.00", "0.01250", "0.01400", "2400", "-", "-", "-"}},
        {5000, {"-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-"}},
        {12000,
         {"4400", "2601", "8600", "10.00", "35.50", "36.00", "0.01250", "0.01400", "2400", "6.00",
          "5.00", "0.726"}},
    };
    for (const auto& [code, expected] : cases) {
        r.Code = code;
        EXPECT_EQ(MaterialCells(r), expected) << code;
    }
}

// With no files in the folder both tables are empty and the first proposed extra code is 10000.
// AddExtraMaterial writes both files itself, which is why neither table is left marked as
// modified.
TEST_F(CatalogueTest, MissingFilesGiveEmptyTablesAndTheFirstMaterialCreatesThem) {
    EXPECT_EQ(MaterialTree().RowCount(), 0);
    EXPECT_EQ(ExtraMaterials().RowCount(), 0);
    EXPECT_EQ(NextExtraCode(), 10000);

    TMatRec rec;
    rec.Code = 10000;
    rec.E1 = 300;
    rec.Type = 3;
    AddExtraMaterial("Щебень местный", rec);
    EXPECT_TRUE(std::filesystem::exists(dir_.File(kExtraMaterialsFile)));
    EXPECT_TRUE(std::filesystem::exists(dir_.File(kMaterialTreeFile)));
    EXPECT_FALSE(MaterialTree().Modified());
    EXPECT_FALSE(ExtraMaterials().Modified());

    // What was written is what comes back.
    MaterialTree().Clear();
    ExtraMaterials().Clear();
    LoadCatalogue();
    ASSERT_EQ(ExtraMaterials().RowCount(), 1);
    EXPECT_EQ(ExtraMaterials().Rec(0), rec);
    ASSERT_EQ(MaterialTree().RowCount(), 1);
    EXPECT_EQ(MaterialTree().Rec(0), (TTreeRec{1, 10000, "Щебень местный", 0, 0}));
    // With 10000 now taken, the next proposal is 10001.
    EXPECT_EQ(NextExtraCode(), 10001);
}

// Codes below 10000 are refused, and so is a code that is already used, before anything is added.
TEST_F(CatalogueTest, AddExtraMaterialRefusesLowAndDuplicateCodes) {
    TMatRec rec;
    rec.Code = 9999;
    EXPECT_EQ(ErrorText([&] { AddExtraMaterial("x", rec); }),
              "Код дополнительного материала должен быть более 10000");
    rec.Code = 10002;
    AddExtraMaterial("Первый", rec);
    EXPECT_EQ(ErrorText([&] { AddExtraMaterial("Второй", rec); }),
              "Дублирование кода дополнительного материала");
    // A name the file cannot hold changes nothing either.
    rec.Code = 10003;
    // A name the DBF field's encoding cannot hold fails with some error. The row counts that
    // follow show neither table kept the new material.
    EXPECT_NE(ErrorText([&] { AddExtraMaterial("Материал за 5 €", rec); }), "<no error>");
    EXPECT_EQ(ExtraMaterials().RowCount(), 1);
    // The proposal is the lowest free code: only 10002 is used, so 10000 comes before any code
    // after it.
    EXPECT_EQ(MaterialTree().RowCount(), 1);
    // The gap below the added code is proposed first.
    EXPECT_EQ(NextExtraCode(), 10000);
}

// A name of 70 two-byte UTF-8 characters is cut to 64 whole characters, so the cut counts
// characters rather than UTF-8 bytes.
TEST_F(CatalogueTest, LongNamesAreCutToTheField) {
    std::string name;
    for (int i = 0; i < 70; ++i) {
        name += "Ж";
    }
    TMatRec rec;
    rec.Code = 10000;
    AddExtraMaterial(name, rec);
    std::string expected;
    for (int i = 0; i < 64; ++i) {
        expected += "Ж";
    }
    EXPECT_EQ(MaterialTree().Rec(0).Name, expected);
}

// The message names the file and the reader's reason; one folder for both
// files (--catalogue) has no shipped file behind it to go back to.
TEST_F(CatalogueTest, UnreadableFilesStopTheProgramWithTheirMessage) {
    // The message is the file path, a colon and newline, then the reader's own text naming the
    // path again.
    const std::string garbage = "this is not a table";
    const std::string extra = dir_.File(kExtraMaterialsFile);
    const std::string tree = dir_.File(kMaterialTreeFile);
    kadrix::WriteFileAtomically(extra, garbage);
    EXPECT_EQ(ErrorText([] { LoadCatalogue(); }),
              "Ошибка загрузки дополнительных материалов из файла \"" + extra + "\":\n" + extra +
                  " не является файлом dBASE III+");
    // The extra-materials file is still garbage, yet the error now names the codifier, so the
    // codifier is read first.
    kadrix::WriteFileAtomically(tree, garbage);
    EXPECT_EQ(ErrorText([] { LoadCatalogue(); }),
              "Ошибка загрузки кодификатора материалов из файла \"" + tree + "\":\n" + tree +
                  " не является файлом dBASE III+");
    // A table of another structure is not the catalogue either.
    TMatArray wrong;
    // A valid DBF with the record table's structure is refused for the codifier by its structure
    // rather than its format.
    kadrix::SaveToDbf(wrong, tree);
    EXPECT_EQ(ErrorText([] { LoadCatalogue(); }),
              "Ошибка загрузки кодификатора материалов из файла \"" + tree + "\":\n" +
                  "Неподходящая структуа файла " + tree);
}

// Only the tree was changed, so only its file is written and its Modified flag is cleared; the
// extra file is still absent.
TEST_F(CatalogueTest, SavingWritesOnlyModifiedTables) {
    MaterialTree().AddRec({1, 0, "Группа", 0, 0});
    SaveModifiedCatalogue();
    EXPECT_TRUE(std::filesystem::exists(dir_.File(kMaterialTreeFile)));
    EXPECT_FALSE(std::filesystem::exists(dir_.File(kExtraMaterialsFile)));
    EXPECT_FALSE(MaterialTree().Modified());
}

// The two files change together or not at all: when the codifier cannot be
// written (its name taken by a folder), the extra materials keep their file
// and both tables their rows, and no temporary is left.
TEST_F(CatalogueTest, BothFilesChangeOrNeither) {
    TMatRec rec;
    rec.Code = 10000;
    AddExtraMaterial("Первый", rec);
    const std::string extra = dir_.File(kExtraMaterialsFile);
    const std::string bytes = kadrix::ReadWholeFile(extra);
    std::filesystem::remove(dir_.File(kMaterialTreeFile));
    std::filesystem::create_directory(dir_.File(kMaterialTreeFile));
    const std::string refusal =
        "\"" + dir_.File(kMaterialTreeFile) + "\" является папкой, а не файлом";

    rec.Code = 10001;
    // The failed add leaves both tables at one row.
    EXPECT_EQ(ErrorText([&] { AddExtraMaterial("Второй", rec); }), refusal);
    EXPECT_EQ(ExtraMaterials().RowCount(), 1);
    EXPECT_EQ(MaterialTree().RowCount(), 1);

    // Rows added directly and a failing save leave both tables marked as modified, so a later save
    // still has them to write.
    ExtraMaterials().AddRec(rec);
    MaterialTree().AddRec({1, 10001, "Второй", 0, 0});
    EXPECT_EQ(ErrorText([] { SaveModifiedCatalogue(); }), refusal);
    EXPECT_TRUE(ExtraMaterials().Modified());
    EXPECT_TRUE(MaterialTree().Modified());

    // Two names in the folder, the extra file and the folder in place of the codifier, mean no
    // temporary was left behind.
    EXPECT_EQ(kadrix::ReadWholeFile(extra), bytes);
    EXPECT_EQ(dir_.Names().size(), 2U);
}

// The shipped codifier in the program's folder, which the user may not write,
// and the user's data folder, where every change goes.
class CatalogueFoldersTest : public ::testing::Test {
  protected:
    // The shipped codifier holds one row, and its bytes are kept to prove later writes never touch
    // it. The user folder does not exist yet; the catalogue has to create it.
    void SetUp() override {
        std::filesystem::create_directories(shipped_.File("bin"));
        TTreeArray tree;
        tree.AddRec({1, 1905, "Бетон", 0, 0});
        kadrix::SaveToDbf(tree, Shipped(kMaterialTreeFile));
        shippedBytes_ = kadrix::ReadWholeFile(Shipped(kMaterialTreeFile));
        SetCatalogueFolders({shipped_.File("bin"), user_.File("data/durovia")});
        LoadCatalogue();
    }
    // Besides clearing the tables, this resets the folder setting that SetUp changed.
    void TearDown() override {
        SetCatalogueDir("");
        MaterialTree().Clear();
        ExtraMaterials().Clear();
    }
    // Path of a file in the shipped bin folder.
    std::string Shipped(const char* file) const {
        return shipped_.File("bin/" + std::string(file));
    }
    // Path of a file in the user data folder.
    std::string User(const char* file) const {
        return user_.File("data/durovia/" + std::string(file));
    }

    TempDir shipped_;
    TempDir user_;
    std::string shippedBytes_;
};

// A damaged copy in the user's folder is named, with the way back to the
// shipped file; a damaged shipped file is only named. A number a double
// cannot hold is damage too: it would show as "INF" in every list.
TEST_F(CatalogueFoldersTest, DamagedFilesAreNamedWithTheWayBack) {
    TMatArray huge;
    huge.AddRec({.Code = 10000});
    kadrix::SaveToDbf(huge, Shipped(kExtraMaterialsFile));
    std::string image = kadrix::ReadWholeFile(Shipped(kExtraMaterialsFile));
    // E1 of the first record, after the header, the deletion mark and CODE.
    const std::size_t e1 = 32 + 18 * 32 + 1 + 1 + 12;
    image.replace(e1, 12, "       1e400");
    kadrix::WriteFileAtomically(Shipped(kExtraMaterialsFile), image);
    const std::string treeBack =
        "Это копия кодификатора в папке данных пользователя: если удалить ее, программа "
        "вернется к поставляемому кодификатору (изменения кодификатора при этом пропадут)";
    const std::string extraBack =
        "Это файл дополнительных материалов в папке данных пользователя: если удалить его, "
        "программа вернется к поставляемым дополнительным материалам (добавленные материалы при "
        "этом пропадут)";
    EXPECT_EQ(ErrorText([] { LoadCatalogue(); }),
              "Ошибка загрузки дополнительных материалов из файла \"" +
                  Shipped(kExtraMaterialsFile) +
                  "\":\nНеверное число \"1e400\" в поле E1 записи 1 файла " +
                  Shipped(kExtraMaterialsFile));
    // The same damaged image in the user folder is read in place of the shipped one, and its
    // message gains the way back.
    std::filesystem::create_directories(User(""));
    kadrix::WriteFileAtomically(User(kExtraMaterialsFile), image);
    EXPECT_EQ(ErrorText([] { LoadCatalogue(); }),
              "Ошибка загрузки дополнительных материалов из файла \"" + User(kExtraMaterialsFile) +
                  "\":\nНеверное число \"1e400\" в поле E1 записи 1 файла " +
                  User(kExtraMaterialsFile) + "\n" + extraBack);
    // A damaged user codifier is reported even though the extra file is damaged too, since the
    // codifier is read first.
    kadrix::WriteFileAtomically(User(kMaterialTreeFile), "damaged");
    EXPECT_EQ(ErrorText([] { LoadCatalogue(); }),
              "Ошибка загрузки кодификатора материалов из файла \"" + User(kMaterialTreeFile) +
                  "\":\n" + User(kMaterialTreeFile) + " не является файлом dBASE III+\n" +
                  treeBack);
    // Deleting the copies brings back the shipped codifier.
    std::filesystem::remove(User(kMaterialTreeFile));
    std::filesystem::remove(User(kExtraMaterialsFile));
    std::filesystem::remove(Shipped(kExtraMaterialsFile));
    // With the user copies gone and no shipped extra file, loading succeeds with the shipped
    // codifier's single row.
    LoadCatalogue();
    EXPECT_EQ(MaterialTree().RowCount(), 1);
}

// Before any change the codifier is read from the shipped folder. Adding a material creates the
// user folder and writes both files there, while the shipped folder keeps its bytes and gains no
// extra file.
TEST_F(CatalogueFoldersTest, AddedMaterialGoesToTheUserFolderAndSurvivesARestart) {
    EXPECT_EQ(CatalogueReadPath(kMaterialTreeFile), Shipped(kMaterialTreeFile));
    ASSERT_EQ(MaterialTree().RowCount(), 1);
    TMatRec rec;
    rec.Code = 10000;
    AddExtraMaterial("Щебень местный", rec);
    // The user folder is made; the program's folder keeps what it shipped.
    EXPECT_TRUE(std::filesystem::exists(User(kExtraMaterialsFile)));
    EXPECT_TRUE(std::filesystem::exists(User(kMaterialTreeFile)));
    EXPECT_EQ(kadrix::ReadWholeFile(Shipped(kMaterialTreeFile)), shippedBytes_);
    EXPECT_FALSE(std::filesystem::exists(Shipped(kExtraMaterialsFile)));

    MaterialTree().Clear();
    ExtraMaterials().Clear();
    LoadCatalogue();
    // After the reload both files are read from the user folder, and the codifier holds the
    // shipped row plus the new one.
    EXPECT_EQ(CatalogueReadPath(kMaterialTreeFile), User(kMaterialTreeFile));
    EXPECT_EQ(CatalogueReadPath(kExtraMaterialsFile), User(kExtraMaterialsFile));
    EXPECT_EQ(MaterialTree().RowCount(), 2);
    EXPECT_EQ(ExtraMaterials().FindByCode(10000), 0);
}

// Saving only the changed extra table writes only that file. Reading each file from wherever it
// exists keeps the codifier coming from the shipped folder, though a write of it would go to the
// user folder.
TEST_F(CatalogueFoldersTest, EachFileIsReadFromWhereItIs) {
    // Only the extra materials changed: the codifier is still the shipped one.
    ExtraMaterials().AddRec({.Code = 10001});
    SaveModifiedCatalogue();
    EXPECT_FALSE(std::filesystem::exists(User(kMaterialTreeFile)));
    EXPECT_EQ(CatalogueReadPath(kMaterialTreeFile), Shipped(kMaterialTreeFile));
    EXPECT_EQ(CatalogueReadPath(kExtraMaterialsFile), User(kExtraMaterialsFile));
    EXPECT_EQ(CatalogueWritePath(kMaterialTreeFile), User(kMaterialTreeFile));
}

// A folder set with SetCatalogueDir serves both reading and writing, replacing the separate
// shipped and user folders.
TEST_F(CatalogueFoldersTest, OneFolderForBothWhenNamed) {
    TempDir one;
    SetCatalogueDir(one.File(""));
    EXPECT_EQ(CatalogueReadPath(kMaterialTreeFile), one.File(kMaterialTreeFile));
    EXPECT_EQ(CatalogueWritePath(kExtraMaterialsFile), one.File(kExtraMaterialsFile));
}

// An absolute XDG_DATA_HOME gains "/durovia". An unset, empty or relative one falls back to HOME
// plus ".local/share/durovia", and with neither variable set the program folder is used. The cases
// change the process environment, so the original values are restored after the loop.
TEST(UserCatalogueDirTest, FollowsTheDataHomeOfTheDesktop) {
    struct TCase {
        const char* DataHome;  // nullptr: not set
        const char* Home;
        std::string Expected;
    };
    const TCase cases[] = {
        {"/srv/data", "/home/ivan", "/srv/data/durovia"},
        {nullptr, "/home/ivan", "/home/ivan/.local/share/durovia"},
        // A relative data home is not to be used.
        {"data", "/home/ivan", "/home/ivan/.local/share/durovia"},
        {"", "/home/ivan", "/home/ivan/.local/share/durovia"},
        {nullptr, nullptr, kadrix::ProgramDir()},
    };
    const char* savedData = std::getenv("XDG_DATA_HOME");
    const char* savedHome = std::getenv("HOME");
    // The values are copied into strings first because the pointer from getenv need not stay valid
    // once setenv or unsetenv runs.
    const std::string data = savedData ? savedData : "";
    const std::string home = savedHome ? savedHome : "";
    auto set = [](const char* name, const char* value) {
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    };
    for (const TCase& c : cases) {
        set("XDG_DATA_HOME", c.DataHome);
        set("HOME", c.Home);
        EXPECT_EQ(UserCatalogueDir(), c.Expected) << (c.DataHome ? c.DataHome : "(unset)");
    }
    set("XDG_DATA_HOME", savedData ? data.c_str() : nullptr);
    set("HOME", savedHome ? home.c_str() : nullptr);
}

}  // namespace
}  // namespace durovia
