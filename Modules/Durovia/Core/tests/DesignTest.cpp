/*
 * Unit tests for TDesign, which keeps a design's inputs as texts, choice indexes, flags and layer
 * rows and converts them when read. Each test builds its own design, sets inputs with SetText,
 * SetItemIndex, SetKn, SetFlag or the layer-row calls, then reads them back through GetIntParam,
 * GetFloatParam, GetTextParam, GetReliability or the layer readers. The tests check the converted
 * values and the exact error texts for unset or unreadable inputs. They also check that a getter
 * asked for an id it does not serve fails with kadrix::EAssertionFailed. Tests that depend on the
 * decimal separator fix it with SeparatorGuard for their scope.
 */
#include "Design.h"

#include <gtest/gtest.h>

#include <functional>

#include "CadGlb.h"
#include "TestUtil.h"

namespace durovia {
namespace {

using test_util::ErrorText;
using test_util::SeparatorGuard;
using test_util::UserErrorText;

// Every input that has a message, asked for on a new design (Delta2 and Snp,
// which a new design gives, emptied first).
TEST(DesignTest, EveryMissingInputRaisesItsOwnMessage) {
    // Pairs a parameter id with the exact message that reading it unset must raise.
    struct Case {
        int id;
        const char* message;
    };
    // Only ids with a missing-input message are listed; ids such as 20, 24 and 34 are left out
    // because other tests show them as unserved or as values that always read.
    const Case cases[] = {
        {1, "Не задано количество полос"},
        {2, "Не задана расчетная полоса"},
        {9, "Не задан показатель изменения интенсивности"},
        {10, "Не задан год на который дана интенсивность"},
        {11, "Не задан срок службы"},
        {12, "Не задана категоря"},
        {13, "Не задан тип дорожной одежды"},
        {14, "Не задан номер района по кол-ву расчетных дней"},
        {15, "Не задана группа расчетной нагрузки"},
        {16, "Не задано давление в шине"},
        {17, "Не задана расчетная нагрузка"},
        {18, "Не задана величина приведенной интенсивности"},
        {19, "Не задана величина суммарного числа приложний расчетной нагрузки"},
        {21, "Не задана дорожно-климатическая зона"},
        {22, "Не задана схема увлажнения рабочего слоя"},
        {23, "Не задан тип местности по рельефу"},
        {25, "Не задан тип земляного полотна"},
        {26, "Не задана поправка на влажность"},
        {27, "Не задана глубина промерзания"},
        {28, "Не задано расстояние до УГВ"},
        {29, "Не задан коэффициент уплотнения"},
        {30, "Не задана рабочая отметка насыпи"},
        {31, "Не задан поперечный уклон дренажа"},
        {32, "Не задан продольный уклон выше перелома"},
        {33, "Не задан продольный уклон ниже перелома"},
        {35, "Не задан коэффициент фильтрации"},
        {36, "Не задано время запаздывания"},
        {37, "Не задан коэффициент пористости"},
        {38, "Не задан тип поперечника"},
        {39, "Не задана ширина проезжей части"},
        {40, "Не задана длина пути фильтрации"},
        {41, "Не задана ширина ровика"},
        {42, "Не задана глубина ровика"},
        {43, "Не задан диаметр трубы"},
    };
    // One design serves every case, so each failed read must leave the design as it was for the
    // next id.
    TDesign design;
    // A new design gives Delta2 a value of 0 and Snp a value of 1 (see NewDesignValues), so both
    // are emptied first to make them missing.
    design.SetText(param::Delta2, "");
    design.SetText(param::Snp, "");
    for (const Case& c : cases) {
        // The parameter's kind picks the getter: RealText ids go through GetFloatParam, all others
        // through GetIntParam, because the wrong getter would fail an assertion instead of raising
        // the message.
        const bool real = ParamInfo(c.id).Kind == TParamKind::RealText;
        EXPECT_EQ(ErrorText([&] {
                      if (real) {
                          design.GetFloatParam(c.id);
                      } else {
                          design.GetIntParam(c.id);
                      }
                  }),
                  c.message)
            << "id " << c.id;
    }
}

// Defaults of a fresh design: most ids read 0 or an empty text, but the load standard selector
// reads -1 and reliability has no default and raises its own message.
TEST(DesignTest, NewDesignValues) {
    TDesign design;
    EXPECT_EQ(design.GetIntParam(5), 0);  // Num3
    EXPECT_EQ(design.GetFloatParam(param::Snp), 1);
    EXPECT_EQ(design.GetFloatParam(param::Delta2), 0);
    EXPECT_EQ(ErrorText([&] { design.GetReliability(); }), "Не задана надежность");
    EXPECT_EQ(design.GetIntParam(24), 0);
    EXPECT_EQ(design.GetIntParam(34), 0);
    EXPECT_EQ(design.GetIntParam(param::LoadingGroupSelector), -1);
    EXPECT_EQ(design.GetTextParam(44), "");
    EXPECT_EQ(design.GetTextParam(7), "");
    EXPECT_TRUE(design.Flag(TFlag::Drenage1));
    EXPECT_FALSE(design.Flag(TFlag::Drenage2));
    // The calculation options start at 27, the same value New restores below.
    EXPECT_EQ(design.CalcOptions(), 27);
}

// Every kind of input is changed first (choices, texts, reliability, flags, a layer, options), so
// that New is seen to clear each of them while keeping the selector.
TEST(DesignTest, NewResetsEverythingButTheLoadStandard) {
    TDesign design;
    design.SetItemIndex(param::LoadingGroupSelector, 0);
    design.SetItemIndex(param::Category, 2);
    design.SetText(param::Q, "1,04");
    design.SetText(44, "Район");
    design.SetKn("0,95");
    design.SetFlag(TFlag::Ksht, true);
    design.SetFlag(TFlag::Drenage1, false);
    design.AddLayerRow();
    design.SetCalcOptions(3);

    design.New();

    EXPECT_EQ(design.GetIntParam(param::LoadingGroupSelector), 0);
    // A fresh design with only the selector set lets SameInputs compare every input at once
    // instead of field by field.
    TDesign fresh;
    fresh.SetItemIndex(param::LoadingGroupSelector, 0);
    EXPECT_TRUE(design.SameInputs(fresh));
    EXPECT_EQ(design.LayerCount(), 0);
    EXPECT_EQ(design.CalcOptions(), 27);
}

// Q is read under both separators. Blanks at the ends are trimmed, and reading stops at the first
// blank inside, so "12 5" reads as 12 and "1.04 и еще текст" as 1.04.
TEST(DesignTest, RealTextsReadWithEitherSeparatorUpToTheFirstInnerBlank) {
    struct Case {
        const char* text;
        long double value;
    };
    for (char separator : {',', '.'}) {
        SeparatorGuard guard(separator);
        for (const Case& c : {Case{"1,04", 1.04L}, Case{"1.04", 1.04L}, Case{"  1.04  ", 1.04L},
                              Case{"1.04 и еще текст", 1.04L}, Case{"12 5", 12}}) {
            TDesign design;
            design.SetText(param::Q, c.text);
            EXPECT_EQ(design.GetFloatParam(param::Q), c.value) << c.text << " with " << separator;
        }
    }
    TDesign design;
    design.SetText(param::Q, "рост");
    EXPECT_EQ(ErrorText([&] { design.GetFloatParam(param::Q); }),
              "'рост' is not a valid floating point value");
    // Blanks only: given, but no number.
    design.SetText(param::Q, "   ");
    // After trimming, no text is left, so the platform's message quotes an empty text.
    EXPECT_EQ(ErrorText([&] { design.GetFloatParam(param::Q); }),
              "'' is not a valid floating point value");
}

// Integer texts are trimmed but are not cut at an inner blank: "12 5" fails here, while the float
// getter reads it as 12.
TEST(DesignTest, IntegerTextsAreTrimmedThenStrict) {
    TDesign design;
    design.SetText(param::Tsl, " 20 ");
    EXPECT_EQ(design.GetIntParam(param::Tsl), 20);
    design.SetText(4, "");  // Num2
    // An empty traffic count (id 4) reads as 0 rather than raising a missing-input message.
    EXPECT_EQ(design.GetIntParam(4), 0);
    // GetTrafficCount(1) reads the same text as id 4, as the "12 5" failure on the next lines
    // shows.
    EXPECT_EQ(design.GetTrafficCount(1), 0);
    design.SetText(4, "12 5");
    EXPECT_EQ(ErrorText([&] { design.GetTrafficCount(1); }), "'12 5' is not a valid integer value");
    design.SetText(param::T, "1,5");
    EXPECT_EQ(ErrorText([&] { design.GetIntParam(param::T); }),
              "'1,5' is not a valid integer value");
}

// The user is told which input holds a text that is no number, by the label
// of its field, and for a layer value also which layer; the error's message
// stays the platform's. A design that remembers its conversions tells the same.
TEST(DesignTest, TextsThatAreNoNumbersAreNamedWithTheirInputs) {
    // type puts the faulty text into the design, read performs the read that must fail, and user
    // is the message the user must see.
    struct Case {
        std::function<void(TDesign&)> type;
        std::function<void(const TDesign&)> read;
        std::string user;
    };
    const Case cases[] = {
        {[](TDesign& d) { d.SetText(param::Zpr, "1,4м"); },
         [](const TDesign& d) { d.GetFloatParam(param::Zpr); },
         "Неверное числовое значение \"1,4м\" в поле \"Глубина промерзания грунта от "
         "поверхности покрытия, м\""},
        {[](TDesign& d) { d.SetText(param::Tsl, "20 лет"); },
         [](const TDesign& d) { d.GetIntParam(param::Tsl); },
         "Неверное целое значение \"20 лет\" в поле \"Срок службы, лет\""},
        {[](TDesign& d) { d.SetText(param::Num2, "12 5"); },
         [](const TDesign& d) { d.GetTrafficCount(1); },
         "Неверное целое значение \"12 5\" в поле \"Средние грузовые автомобили "
         "грузоподъемностью от 2 до 5 т\""},
        {[](TDesign& d) { d.SetKn("высокая"); }, [](const TDesign& d) { d.GetReliability(); },
         "Неверное числовое значение \"высокая\" в поле \"Заданная надежность\""},
        {[](TDesign& d) {
             // The row values are ordered Hmin, Hmax, Step, Price, Code, so "сорок" sits in the
             // price column. The row lands at index 1 while the message names layer 2, because
             // users count layers from 1.
             d.AddLayerRow({"Бетон М300", {"18", "24", "2", "сорок", "1905"}});
         },
         [](const TDesign& d) { d.ReadLayerRow(1); },
         "Неверное числовое значение \"сорок\" в поле \"Условная стоимость\" слоя 2 \"Бетон "
         "М300\""},
        {[](TDesign& d) {
             // LayerNumber reads a single value, here the step column, and still names the field
             // and the layer.
             d.AddLayerRow({"Щебень", {"10", "20", "шаг", "1", "3400"}});
         },
         [](const TDesign& d) { d.LayerNumber(1, layer_value::Step); },
         "Неверное числовое значение \"шаг\" в поле \"Шаг перебора, см\" слоя 2 "
         "\"Щебень\""},
        {[](TDesign& d) {
             // The code column is read as a strict integer, so "20 00" fails through LayerCode.
             d.AddLayerRow({"Грунт", {"0", "0", "0", "0", "20 00"}});
         },
         [](const TDesign& d) { d.LayerCode(1); },
         "Неверное целое значение \"20 00\" в поле \"Код материала\" слоя 2 \"Грунт\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        for (bool remember : {false, true}) {
            TDesign design;
            // A valid first row takes index 0, so the faulty row that type adds lands at index 1,
            // as each case expects.
            design.AddLayerRow({"Плита", {"20", "20", "0", "1", "1905"}});
            c.type(design);
            // Each case runs with and without remembered conversions, and both runs must give the
            // same messages.
            if (remember) {
                design.RememberConversions();
            }
            EXPECT_EQ(UserErrorText([&] { c.read(design); }), c.user);
            // Asked again, a remembered error tells the same.
            EXPECT_EQ(UserErrorText([&] { c.read(design); }), c.user);
            // The raised error still carries the platform's conversion message; only UserErrorText
            // adds the label and the layer.
            EXPECT_NE(ErrorText([&] { c.read(design); }).find("is not a valid"), std::string::npos);
        }
    }
}

// CheckFloat and CheckInteger return an empty status for acceptable text and a message otherwise.
// Unlike the getters they do not trim, so " 20 " fails both, while an empty text passes both.
TEST(DesignTest, ChecksOnLeavingAFieldDoNotTrim) {
    struct Case {
        const char* text;
        const char* floatStatus;
        const char* integerStatus;
    };
    const Case cases[] = {
        {"", "", ""},
        {"20", "", ""},
        {" 20 ", "Неверное значение \" 20 \"", "Неверное значение \" 20 \""},
        {"1,5 м", "", "Неверное значение \"1,5 м\""},
        {"1.5", "", "Неверное значение \"1.5\""},
        {"abc", "Неверное значение \"abc\"", "Неверное значение \"abc\""},
    };
    // "1,5 м" passes the float check because the float reading stops at the blank, but it fails
    // the integer check, which takes the whole text.
    for (const Case& c : cases) {
        EXPECT_EQ(CheckFloat(c.text), c.floatStatus) << c.text;
        EXPECT_EQ(CheckInteger(c.text), c.integerStatus) << c.text;
    }
}

// Reliability is read with ',' as the separator. Any number is accepted, not only the listed
// items, and reading stops at the first inner blank, so "0,9 (табл. 3.1)" gives 0.9.
TEST(DesignTest, ReliabilityIsReadUntrimmedAndNotLimitedToTheItems) {
    SeparatorGuard guard(',');
    struct Case {
        const char* text;
        long double value;
    };
    for (const Case& c : {Case{"0,95", 0.95L}, Case{"0.98", 0.98L}, Case{"0,97", 0.97L},
                          Case{"0,9 (табл. 3.1)", 0.9L}}) {
        TDesign design;
        design.SetKn(c.text);
        EXPECT_EQ(design.GetReliability(), c.value) << c.text;
    }
    TDesign design;
    // A leading blank is not trimmed here, so " 0,95" fails while "0,95" reads.
    design.SetKn(" 0,95");
    EXPECT_EQ(ErrorText([&] { design.GetReliability(); }),
              "' 0,95' is not a valid floating point value");
    design.SetKn("высокая");
    EXPECT_EQ(ErrorText([&] { design.GetReliability(); }),
              "'высокая' is not a valid floating point value");
}

// The load group list depends on the selector: unset (-1) gives four items and selector 0 gives
// five.
TEST(DesignTest, LoadGroupListFollowsTheLoadStandard) {
    TDesign design;
    ASSERT_EQ(design.ItemIndex(param::LoadingGroupSelector), -1);
    EXPECT_EQ(design.ChoiceItems(param::LoadingGroup),
              (std::vector<std::string>{"A11.5", "АК10", "AК6", "Другая"}));
    design.SetItemIndex(param::LoadingGroup, 3);

    design.SetItemIndex(param::LoadingGroupSelector, 0);
    EXPECT_EQ(design.ChoiceItems(param::LoadingGroup),
              (std::vector<std::string>{"A11.5", "A1(АК10)", "A2", "A3", "Другая"}));
    // The index 3 is kept across the switch, so it now names a different item of the new list.
    EXPECT_EQ(design.GetIntParam(param::LoadingGroup), 3);  // now "A3"

    design.SetItemIndex(param::LoadingGroup, 4);
    // After index 4 is chosen, switching to selector 1 leaves the load group unset.
    design.SetItemIndex(param::LoadingGroupSelector, 1);
    EXPECT_EQ(design.ItemIndex(param::LoadingGroup), -1);
}

TEST(DesignTest, ChoiceOutsideItsListIsUnset) {
    TDesign design;
    for (int index : {5, 99, -2}) {
        // Setting a valid choice first makes each case check that an index outside the list unsets
        // the choice rather than leaving it unchanged.
        design.SetItemIndex(param::Category, 4);
        design.SetItemIndex(param::Category, index);
        EXPECT_EQ(design.ItemIndex(param::Category), -1) << index;
    }
}

// Id 34 is built from two flags: Measure1 alone gives 1, Measure2 alone gives 2, and both together
// give 1 + 2 = 3.
TEST(DesignTest, MeasuresCode) {
    struct Case {
        bool measure1;
        bool measure2;
        int code;
    };
    for (const Case& c :
         {Case{false, false, 0}, Case{true, false, 1}, Case{false, true, 2}, Case{true, true, 3}}) {
        TDesign design;
        design.SetFlag(TFlag::Measure1, c.measure1);
        design.SetFlag(TFlag::Measure2, c.measure2);
        EXPECT_EQ(design.GetIntParam(34), c.code);
    }
}

// Only ids 44 and 45 hold free text; other ids give an empty text instead of failing.
TEST(DesignTest, TextParamServesOnlyDistrictAndObjectName) {
    TDesign design;
    design.SetText(44, "Тверская область");
    design.SetText(45, "Обход");
    EXPECT_EQ(design.GetTextParam(44), "Тверская область");
    EXPECT_EQ(design.GetTextParam(45), "Обход");
    EXPECT_EQ(design.GetTextParam(9), "");
    EXPECT_EQ(design.GetTextParam(0), "");
}

// Each call pairs a getter with an id it does not serve: ids 0, 20 and 47, a real text read as an
// integer, a free text read as an integer, and a choice or a derived integer read as a float.
// Traffic indexes 6 and -1 fail the same way.
TEST(DesignTest, UnservedIdsAreProgrammingErrors) {
    TDesign design;
    EXPECT_THROW(design.GetIntParam(20), kadrix::EAssertionFailed);
    EXPECT_THROW(design.GetFloatParam(20), kadrix::EAssertionFailed);
    EXPECT_THROW(design.GetIntParam(0), kadrix::EAssertionFailed);
    EXPECT_THROW(design.GetIntParam(47), kadrix::EAssertionFailed);
    EXPECT_THROW(design.GetIntParam(param::Q), kadrix::EAssertionFailed);
    EXPECT_THROW(design.GetIntParam(44), kadrix::EAssertionFailed);
    EXPECT_THROW(design.GetFloatParam(param::Category), kadrix::EAssertionFailed);
    EXPECT_THROW(design.GetFloatParam(34), kadrix::EAssertionFailed);
    EXPECT_THROW(design.GetFloatParam(24), kadrix::EAssertionFailed);
    EXPECT_THROW(design.GetTrafficCount(6), kadrix::EAssertionFailed);
    EXPECT_THROW(design.GetTrafficCount(-1), kadrix::EAssertionFailed);
}

// --- Layer rows

TEST(DesignTest, LayerRowsHoldNumbersInTheGeneralFormat) {
    // The separator is fixed to ',' so the written row texts can be compared exactly.
    SeparatorGuard guard(',');
    TDesign design;
    const int row = design.AddLayerRow();
    // TLayer is built as Code, Name, Hmin, Hmax, Step, Price, while the row stores Hmin, Hmax,
    // Step, Price, Code. The sum 0.1 + 0.2 is not exactly 0.3 in binary, yet the general format
    // writes it as "0,3".
    design.WriteLayerRow(row, TLayer{1901, "Бетон", 12.5L, 24, 0.1L + 0.2L, 1});
    EXPECT_EQ(design.LayerRow(row), (TLayerRow{"Бетон", {"12,5", "24", "0,3", "1", "1901"}}));
    const TLayer layer = design.ReadLayerRow(row);
    EXPECT_EQ(layer.Code, 1901);
    EXPECT_EQ(layer.Name, "Бетон");
    EXPECT_EQ(layer.Hmin, 12.5L);
    EXPECT_EQ(layer.Hmax, 24);
    // The step is compared through its formatted text because "0,3" reads back as 0.3, which may
    // differ from 0.1 + 0.2 in the last bits.
    EXPECT_EQ(kadrix::FloatToStrGeneral(layer.Step), "0,3");
    EXPECT_EQ(layer.Price, 1);
}

// A layer's thicknesses, step and price are never grouped numbers: each of the
// four reads "." and "," alike whatever the user's separator, so a row typed
// before the separator changed, or a sample typed with commas, still reads.
// The material code stays a strict integer.
TEST(DesignTest, LayerNumbersReadWithEitherSeparator) {
    struct Case {
        const char* text;
        long double value;
        const char* error;  // nullptr when the text reads
    };
    const Case cases[] = {
        {"0,1", 0.1L, nullptr},
        {"0.1", 0.1L, nullptr},
        {"12,5", 12.5L, nullptr},
        {"12.5", 12.5L, nullptr},
        {"12.5 см", 12.5L, nullptr},
        {"шаг", 0, "'шаг' is not a valid floating point value"},
        {"12см", 0, "'12см' is not a valid floating point value"},
        {"", 0, "'' is not a valid floating point value"},
        // Quoted as the row holds them, control characters shown; a number
        // beyond a double's range would print as "INF".
        {" 22", 0, "' 22' is not a valid floating point value"},
        {"28\x1B[2J", 0, "'28\\x1B[2J' is not a valid floating point value"},
        {"1e4000", 0, "'1e4000' is not a valid floating point value"},
        {"1e300", 1e300L, nullptr},
    };
    // Every case is tried under both separators and in each of the four number columns, with all
    // other values valid.
    for (char separator : {',', '.'}) {
        const SeparatorGuard guard(separator);
        for (const Case& c : cases) {
            // Columns 0 to 3 are Hmin, Hmax, Step and Price; column 4, the code, is checked below
            // as an integer.
            for (std::size_t column = 0; column < 4; ++column) {
                TLayerRow row{"Песок", {"30", "70", "5", "1", "3610"}};
                row.Values[column] = c.text;
                TDesign design;
                design.AddLayerRow(row);
                const std::string where = std::string(c.text) + " in column " +
                                          std::to_string(column) + " with " + separator;
                if (c.error != nullptr) {
                    EXPECT_EQ(ErrorText([&] { design.ReadLayerRow(0); }), c.error) << where;
                    continue;
                }
                const TLayer layer = design.ReadLayerRow(0);
                // The values are listed in column order, so read[column] is the one under test.
                const long double read[] = {layer.Hmin, layer.Hmax, layer.Step, layer.Price};
                EXPECT_EQ(read[column], c.value) << where;
                // A faulty or odd text in a number column must not disturb the code.
                EXPECT_EQ(layer.Code, 3610) << where;
            }
        }
        TDesign design;
        // The code column rejects a decimal point, a comma and an inner blank, whatever the
        // separator.
        for (const char* code : {"3610.0", "36,1", "20 34"}) {
            design.AddLayerRow(TLayerRow{"Грунт", {"0", "0", "0", "0", code}});
            // Each loop adds a row, so the row just added is at LayerCount() - 1.
            EXPECT_EQ(ErrorText([&] { design.ReadLayerRow(design.LayerCount() - 1); }),
                      std::string("'") + code + "' is not a valid integer value")
                << code << " with " << separator;
        }
    }
}

TEST(DesignTest, SwapLayerRowsExchangesNamesAndValues) {
    TDesign design;
    const TLayerRow slab{"Бетон", {"22", "28", "1", "3", "1901"}};
    const TLayerRow base{"Щебень", {"15", "25", "5", "1", "3400"}};
    design.AddLayerRow(slab);
    design.AddLayerRow(base);
    // Swapping exchanges whole rows, names and values together.
    design.SwapLayerRows(0, 1);
    EXPECT_EQ(design.LayerRow(0), base);
    EXPECT_EQ(design.LayerRow(1), slab);
    // With two rows, index 2 is out of range, and a negative row index also fails an assertion.
    EXPECT_THROW(design.SwapLayerRows(0, 2), kadrix::EAssertionFailed);
    EXPECT_THROW(design.ReadLayerRow(-1), kadrix::EAssertionFailed);
}

}  // namespace
}  // namespace durovia
