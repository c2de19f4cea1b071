// The layer parameter table: the design parameters each layer of a
// construction gets from its code and the conditions of the site.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Calculator.h"
#include "DbTables.h"
#include "Dbf.h"
#include "Messages.h"
#include "TestUtil.h"

namespace durovia {
namespace {

using test_util::AddCodeLayer;
using test_util::CalculatorFixture;
using test_util::ErrorText;
using test_util::GiveApplications;
using test_util::SetPlainSite;

// Zone II-4, humidity scheme 1, plain relief, embankment, reliability 0.95
// and a given total of 550 000 load applications.
class LayerParametersTest : public CalculatorFixture {
  protected:
    LayerParametersTest() {
        SetPlainSite(design_, 6, 0);
        GiveApplications(design_, "550000");
    }

    void AddLayer(std::int32_t code) { AddCodeLayer(design_, code); }
    // The row of one layer of the given code, 10 cm thick.
    TMatRec Resolve(std::int32_t code) {
        calc_.ResolveLayerParameters(code, 10, 60);
        return calc_.LayerParameters().Rec(calc_.LayerParameters().RowCount() - 1);
    }
};

TEST_F(LayerParametersTest, AsphaltModuliFollowTheZone) {
    struct Case {
        std::int32_t code;
        int zone;
        double e1, e2;
    };
    const Case cases[] = {
        {1046, 9, 2800, 900 * 1.1},  // III-1: raised shear modulus
        {1046, 5, 2800, 1700},       // II-3: never raised
        {1054, 13, 1400, 350 * 1.2},
        {1000, 12, 4400, 850},
    };
    for (const Case& c : cases) {
        design_.SetItemIndex(param::Zone, c.zone);
        const TMatRec rec = Resolve(c.code);
        EXPECT_DOUBLE_EQ(rec.E1, c.e1) << c.code << " zone " << c.zone;
        EXPECT_DOUBLE_EQ(rec.E2, c.e2) << c.code << " zone " << c.zone;
    }
}

TEST_F(LayerParametersTest, EveryFamilyFillsItsFields) {
    TMatRec asphalt{1002, 2400, 550, 4600, 360, 0, 0, 0, 0, 2400, 5, 6.3, 9.5, 10};
    TMatRec concrete{1905, 26000, 1310, 26000, 1310, 0, 0, 0, 0, 2400, 2.4, 0, 2.4, 10};
    TMatRec fineConcrete{1955, 20500, 1000, 20500, 1000, 0, 0, 0, 0, 2400, 2.4, 0, 2.4, 10};
    TMatRec sandSoil{2000, 130, 130, 130, 130, 30, 35, 0.003, 0.004, 0, 0, 0, 0, 10};
    TMatRec crushedStone{3400, 450, 450, 450, 450, 0, 0, 0, 0, 1600, 0, 0, 0, 10};
    TMatRec sand{3610, 120, 120, 120, 120, 0, 32, 0, 0.004, 1950, 0, 0, 0, 10};
    TMatRec film{5050, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10};
    design_.SetItemIndex(param::Zone, 12);  // IV
    // The sand's φ and c at ΣNp = 550 000, between the columns 10⁵ and 10⁶.
    sand.Phi = 28 + (27 - 28) * 0.5;
    sand.Cn = 0.003 + (0.002 - 0.003) * 0.5;
    for (const TMatRec& expected :
         {asphalt, concrete, fineConcrete, sandSoil, crushedStone, sand, film}) {
        const TMatRec rec = Resolve(expected.Code);
        EXPECT_EQ(rec.E1, expected.E1) << expected.Code;
        EXPECT_EQ(rec.E2, expected.E2) << expected.Code;
        EXPECT_EQ(rec.E3, expected.E3) << expected.Code;
        EXPECT_EQ(rec.E2st, expected.E2st) << expected.Code;
        EXPECT_NEAR(rec.Phi, expected.Phi, 1e-9) << expected.Code;
        EXPECT_EQ(rec.PhiSt, expected.PhiSt) << expected.Code;
        EXPECT_NEAR(rec.Cn, expected.Cn, 1e-12) << expected.Code;
        EXPECT_EQ(rec.CnSt, expected.CnSt) << expected.Code;
        EXPECT_EQ(rec.Gamma, expected.Gamma) << expected.Code;
        EXPECT_EQ(rec.M, expected.M) << expected.Code;
        EXPECT_EQ(rec.Alpha, expected.Alpha) << expected.Code;
        EXPECT_EQ(rec.R0, expected.R0) << expected.Code;
        EXPECT_EQ(rec.H, 10) << expected.Code;
        EXPECT_EQ(rec.Par1, 0) << expected.Code;
    }
}

TEST_F(LayerParametersTest, ShearOfSoilsFollowsTheTotalApplications) {
    TMatRec rec = Resolve(2000);
    EXPECT_DOUBLE_EQ(rec.Phi, 30);
    EXPECT_DOUBLE_EQ(rec.Cn, 0.003);
    EXPECT_DOUBLE_EQ(rec.PhiSt, 35);
    EXPECT_DOUBLE_EQ(rec.CnSt, 0.004);
    design_.SetText(param::Snp, "5000000");
    EXPECT_DOUBLE_EQ(Resolve(2000).Phi, 29);
}

TEST_F(LayerParametersTest, CohesiveSoilTakesTheHumidityUnderThePavement) {
    // Slab 20 cm, base 40 cm over the soil: W = 0.62 · (1 + 0.1 · 1.71).
    AddLayer(1905);
    AddLayer(3400);
    AddLayer(2030);
    calc_.BuildLayerParameters({20, 40, 0});
    const TMatArray& table = calc_.LayerParameters();
    ASSERT_EQ(table.RowCount(), 3);
    const TMatRec soil = table.Rec(2);
    EXPECT_NEAR(soil.Par1, 0.72602, 1e-12);
    EXPECT_NEAR(soil.E1, 72 + (0.72602 - 0.7) / 0.05 * (66 - 72), 1e-9);
    EXPECT_EQ(soil.E2, soil.E1);
    EXPECT_EQ(soil.H, 0);
    EXPECT_EQ(table.Rec(0).H, 20);
    EXPECT_EQ(table.Rec(1).Code, 3400);
}

TEST_F(LayerParametersTest, CohesiveSoilNamesTheFirstMissingInputInReadingOrder) {
    // The six inputs of the humidity are read one by one, so every compiler
    // names the same one first.
    AddLayer(1905);
    AddLayer(2030);
    test_util::UnsetHumidityInputs(design_);
    for (const test_util::TMissingInput& input : test_util::HumidityInputs()) {
        EXPECT_EQ(ErrorText([&] { calc_.BuildLayerParameters({20, 0}); }), input.Message);
        input.Give(design_);
    }
    calc_.BuildLayerParameters({20, 0});
    EXPECT_EQ(calc_.LayerParameters().RowCount(), 2);
}
TEST_F(LayerParametersTest, ExtraMaterialIsCopiedWhole) {
    TMatRec mine{10001, 700, 650, 600, 550, 38, 40, 0.01, 0.02, 2000, 4, 5, 6, 99, 2, 0.5, 1, 2};
    extra_.AddRec(mine);
    TMatRec expected = mine;
    expected.H = 10;
    EXPECT_EQ(Resolve(10001), expected);
}

TEST_F(LayerParametersTest, CodesWithoutDataStopTheCalculation) {
    const std::pair<std::int32_t, std::string> cases[] = {
        {2500, "Нет данных для материала с кодом 2500"},
        {10001, "Нет данных для материала с кодом 10001"},
        {1915, "Для материала с кодом 1915 нет данных в табл. Таблица параметров бетона"},
        {1010, "Для материала с кодом 1010 нет данных в табл. П.3.1"},
        {1200, "Для материала с кодом 1200 нет данных в табл. П.3.1"},
        {2039, "Для материала с кодом 2039 нет данных в табл. П.2.1"},
        {3603, "Для материала с кодом 3603 нет данных в табл. П.2.5"},
    };
    for (const auto& [code, message] : cases) {
        EXPECT_EQ(ErrorText([&] { Resolve(code); }), message) << code;
    }
    // Asphalt of black crushed stone has a static modulus in zones I–II only.
    design_.SetItemIndex(param::Zone, 9);
    EXPECT_EQ(ErrorText([&] { Resolve(1100); }),
              "Для материала с кодом 1100 нет данных в табл. П.3.3");
}

TEST_F(LayerParametersTest, FailedLayerKeepsTheRowsBeforeIt) {
    AddLayer(1905);
    AddLayer(2500);
    AddLayer(3400);
    EXPECT_EQ(ErrorText([&] {
                  calc_.BuildLayerParameters({20, 30, 40});
              }),
              "Нет данных для материала с кодом 2500");
    EXPECT_EQ(calc_.LayerParameters().RowCount(), 1);
    EXPECT_EQ(ErrorText([&] { TCalculator(TDesign(), extra_).BuildLayerParameters({}); }),
              "Не заданы слои дорожной одежды");
}

// The warning goes to the run's collector, which keeps it once however often
// the layers are built.
TEST_F(LayerParametersTest, TwoConcreteLayersWarnAndGoOn) {
    AddLayer(1905);
    AddLayer(1906);
    AddLayer(2000);
    TWarnings warnings;
    TCalculator calc(design_, extra_, &warnings);
    calc.BuildLayerParameters({20, 20, 0});
    calc.BuildLayerParameters({22, 20, 0});
    EXPECT_EQ(warnings.Raised(), std::vector<std::string>{kTwoConcreteLayersWarning});
    EXPECT_EQ(calc.LayerParameters().RowCount(), 3);
    EXPECT_EQ(calc.LayerParameters().Rec(0).H, 22);
}

// The codifier the program ships names exactly the built-in codes the tables
// can serve, and each of them resolves in every zone its tables cover.
TEST_F(LayerParametersTest, ShippedCodifierCoversExactlyTheServableCodes) {
    TTreeArray tree;
    kadrix::LoadFromDbf(tree, SHIPPED_CODIFIER);
    std::set<std::int32_t> shipped;
    for (std::int32_t i = 0; i < tree.RowCount(); ++i) {
        const TTreeRec rec = tree.Rec(i);
        if (rec.Code > 0) {
            EXPECT_TRUE(shipped.insert(rec.Code).second) << "twice: " << rec.Code;
            EXPECT_LT(rec.Code, kFirstExtraCode);
        }
    }
    const auto resolves = [&](std::int32_t code, int zone) {
        design_.SetItemIndex(param::Zone, zone);
        try {
            Resolve(code);
            return std::string();
        } catch (const kadrix::Exception& e) {
            return std::string(e.what());
        }
    };
    for (std::int32_t code = 1000; code < kFirstExtraCode; ++code) {
        const std::string error = resolves(code, 0);
        if (IsNonStructuralCode(code)) {
            continue;  // any of them may be named; none needs a table
        }
        EXPECT_EQ(error.empty(), shipped.count(code) == 1) << code << ": " << error;
    }
    for (std::int32_t code : shipped) {
        for (int zone = 0; zone <= 13; ++zone) {
            const std::string error = resolves(code, zone);
            // Black crushed stone has a static modulus for zones I–II only.
            const bool staticOnlyInGroup1 = code >= 1100 && code <= 1103 && ZoneGroup(zone) > 1;
            EXPECT_EQ(error, staticOnlyInGroup1
                                 ? kadrix::Format("Для материала с кодом %d нет данных в табл. "
                                                  "П.3.3",
                                                  code)
                                 : std::string())
                << code << " zone " << zone;
        }
    }
}

}  // namespace
}  // namespace durovia
