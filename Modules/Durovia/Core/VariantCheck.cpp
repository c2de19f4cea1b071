/*
 * Runs the chosen checks of one pavement construction on a TCalculator and builds its calculation
 * report. Each public Run function copies the design, makes its own calculator with the warnings
 * sink and a stop check, then works in a fixed order. First come the thicknesses, taken as given
 * or as the maximums from MaxThicknessVector. Then the report header and construction
 * (ConstructionReport), then the checks. VariantCheck runs the kChecks entries, then frost, then
 * each flagged drainage scheme. It notes where each check's lines begin and end in the report, so
 * RunVariantChecks can split the finished report check by check.
 */
#include "VariantCheck.h"

#include <array>

#include "CadGlb.h"
#include "Calculator.h"
#include "DbTables.h"
#include "Materials.h"
#include "Progress.h"

namespace durovia {

namespace {

// Names of the roadbed types, indexed by the design's RoadbedType parameter. WriteReportHeader
// looks them up with at(), so a value outside 0 to 2 raises std::out_of_range.
const std::array<const char*, 3> kRoadbedTypeNames = {"капитальный", "облегченный",
                                                      "переходный (низший)"};

using TCheckMember = TCheckResult (TCalculator::*)(const std::vector<double>&, bool);

// The drainage schemes in the order they run, with their flags and headings.
struct TDrainageScheme {
    // The design flag that selects the scheme: a scheme runs only when its flag is set, and
    // schemes run in the array's order.
    TFlag Flag;
    // Called as (this->*Check)(thicknesses, report); a failing result fails the whole variant, and
    // RunCheckCommand uses it the same way.
    TCheckMember Check;
    // Written into the report before the scheme's lines when reporting, and stored as the heading
    // of the scheme's TCheckPart.
    const char* Heading;
};
const std::array<TDrainageScheme, 4> kDrainageSchemes = {{
    {TFlag::Drenage1, &TCalculator::DrainageDryingCheck,
     "Расчет дренирующего слоя по принципу осушения"},
    {TFlag::Drenage2, &TCalculator::DrainageTrenchCheck, "Расчет дренирующего слоя с ровиком"},
    {TFlag::Drenage3, &TCalculator::DrainageDelayCheck,
     "Расчет дренирующего слоя за период запаздывания отвода воды"},
    {TFlag::Drenage4, &TCalculator::DrainageAbsorptionCheck,
     "Расчет дренирующего слоя по принципу поглощения"},
}};

// The checks before frost and drainage, in the order they run, by their
// option bit.
struct TCheck {
    // A calc_option bit tested against the design's CalcOptions; the same bit is stored as the
    // option of the check's TCheckPart.
    int Option;
    TCheckMember Check;
    const char* Heading;
};
// Slab, shear, bending, then static. This is the run order, whatever the numeric order of the
// bits; frost and drainage follow in VariantCheck.
const std::array<TCheck, 4> kChecks = {{
    {calc_option::Slab, &TCalculator::SlabCheck, "Расчет бетонной плиты на изгиб"},
    {calc_option::Shear, &TCalculator::ShearCheck, "Расчет по сдвигу"},
    {calc_option::Bending, &TCalculator::BendingCheck, "Расчет на растяжение при изгибе"},
    {calc_option::Static, &TCalculator::StaticShearCheck, "Расчет на статическую нагрузку"},
}};

// The check of a single-check command other than the drainage one.
TCheckMember SingleCheck(TCheckCommand command) {
    // Maps each command to the member that VariantCheck uses for the matching option bit.
    switch (command) {
        case TCheckCommand::Deflect:
            return &TCalculator::SlabCheck;
        case TCheckCommand::Shear:
            return &TCalculator::ShearCheck;
        case TCheckCommand::Bending:
            return &TCalculator::BendingCheck;
        case TCheckCommand::Static:
            return &TCalculator::StaticShearCheck;
        case TCheckCommand::Frost:
            return &TCalculator::FrostCheck;
        // RunCheckCommand tests for Drainage before it calls here, so this case is a broken
        // precondition.
        case TCheckCommand::Drainage:
            break;
    }
    // The drainage command runs every scheme the design chooses.
    KADRIX_ASSERT(false);
    return nullptr;
}

// A heading is three report lines. RunVariantChecks relies on that count when it subtracts 3 from
// the first check's FirstLine.
void AddHeading(TReport& report, const char* heading) {
    report.AddMessage("");
    report.AddMessage(heading);
    report.AddMessage("");
}

}  // namespace

// One thickness per layer row, taken from the design's Hmax values, with row 0 the slab. The
// single-check commands and RunVariantReport check this vector.
std::vector<double> TCalculator::MaxThicknessVector() const {
    const int count = design_.LayerCount();
    std::vector<double> thicknesses(std::size_t(count), 0.0);
    for (int i = 0; i < count; ++i) {
        thicknesses[std::size_t(i)] =
            static_cast<double>(design_.LayerNumber(i, layer_value::Hmax));
    }
    // With the flag set, the slab's maximum is raised to the required minimum. That minimum
    // depends on road category, roadbed type and the code of the layer under the slab (row 1). A
    // construction of a single layer has no row 1 and keeps its value. Example: Hmax 18 with a
    // minimum of 20 gives 20.
    if (design_.Flag(TFlag::CheckMinimumHeight) && count >= 2) {
        const int category = design_.GetIntParam(param::Category);
        const int roadbedType = design_.GetIntParam(param::RoadbedType);
        const double minimum = MinSlabThickness(category, roadbedType, design_.LayerCode(1));
        if (thicknesses[0] < minimum) {
            thicknesses[0] = minimum;
        }
    }
    return thicknesses;
}

// BuildLayerParameters must come first: the row count and each row's H and Code read below come
// from layers_, which it fills from `thicknesses`.
void TCalculator::ConstructionReport(const std::vector<double>& thicknesses) {
    BuildLayerParameters(thicknesses);
    report_.AddMessage("Расчетные нагрузки");
    report_.AddMessage("");
    // The three load figures are called with true here; WriteReportHeader calls the same members
    // with false and formats their returned values itself.
    DesignStampDiameter(true);
    ReducedIntensity(true);
    TotalApplications(true);
    report_.AddMessage("");
    report_.AddMessage("Конструкция дорожной одежды");
    report_.AddMessage("");
    const std::int32_t rows = layers_.RowCount();
    // The thin-slab warning appears only when CheckMinimumHeight is off. With the flag on,
    // MaxThicknessVector raises the slab to this same minimum instead. The comparison uses
    // whatever thicknesses were passed in.
    if (!design_.Flag(TFlag::CheckMinimumHeight) && rows >= 2) {
        const int roadbedType = design_.GetIntParam(param::RoadbedType);
        const int category = design_.GetIntParam(param::Category);
        const double minimum = MinSlabThickness(category, roadbedType, layers_.Rec(1).Code);
        if (minimum > layers_.Rec(0).H) {
            report_.AddMessage(
                "Внимание толщина плиты меньше рекомендуемой в методических указаниях!");
        }
    }
    for (std::int32_t i = 0; i < rows; ++i) {
        PollStop();
        report_.AddMessageFmt("%d: h=%f см - \"%s\"", i + 1, layers_.Rec(i).H,
                              design_.LayerRow(i).Name);
    }
    report_.AddMessage("");
    report_.AddMessage("Расчетные характеристики материалов слоев");
    report_.AddMessage("");
    for (std::int32_t i = 0; i < rows; ++i) {
        PollStop();
        report_.AddMessageFmt("Слой %d: %s", i + 1, MaterialPropertiesText(layers_.Rec(i)));
    }
}

// With `report` set, the header and construction are written first, so every check's line range
// lies after them. Every chosen check runs even after one fails, and the result is true only when
// all pass.
bool TCalculator::VariantCheck(const std::vector<double>& thicknesses, bool report,
                               std::vector<TCheckPart>* parts) {
    if (report) {
        WriteReportHeader();
        ConstructionReport(thicknesses);
    }
    const int options = design_.CalcOptions();
    bool passed = true;
    const auto run = [&](int option, TCheckMember check, const char* heading) {
        if (report) {
            AddHeading(report_, heading);
        }
        // `first` is taken after the heading, so a part's range [first, end) holds only the
        // check's own lines. Without `report` no heading is written and the range still marks the
        // check's lines.
        const std::size_t first = report_.Lines().size();
        // The result is tested with operator! for failure and then moved into the part, figures
        // included.
        TCheckResult result = (this->*check)(thicknesses, report);
        if (!result) {
            passed = false;
        }
        if (parts) {
            // One TCheckPart per check run, in run order. Each drainage scheme adds its own part,
            // and all of those carry the Drainage option.
            parts->push_back({option, heading, first, report_.Lines().size(), std::move(result)});
        }
    };
    for (const TCheck& check : kChecks) {
        if (options & check.Option) {
            run(check.Option, check.Check, check.Heading);
        }
    }
    // Frost runs after the four kChecks entries and before drainage, under its fixed heading.
    if (options & calc_option::Frost) {
        run(calc_option::Frost, &TCalculator::FrostCheck, "Проверка морозоустойчивости");
    }
    // The Drainage bit alone runs nothing: a scheme also needs its own design flag, so with no
    // scheme flagged no drainage part is added.
    if (options & calc_option::Drainage) {
        for (const TDrainageScheme& scheme : kDrainageSchemes) {
            if (design_.Flag(scheme.Flag)) {
                run(calc_option::Drainage, scheme.Check, scheme.Heading);
            }
        }
    }
    return passed;
}

void TCalculator::WriteReportHeader() const {
    // With EnterSNp set, the service life, traffic growth and reduced-intensity lines are left out
    // of the header.
    const bool given = design_.Flag(TFlag::EnterSNp);
    report_.AddMessage("            Результаты расчета ");
    report_.AddMessage("    Район проектирования: " + design_.GetTextParam(param::District));
    report_.AddMessage("    Название объекта: " + design_.GetTextParam(param::ObjName));
    report_.AddMessage("");
    // Category and moisture scheme are stored from 0 and printed from 1: a stored 2 prints as
    // category 3.
    report_.AddMessageFmt("Категория дороги - %d.", design_.GetIntParam(param::Category) + 1);
    const int zone = design_.GetIntParam(param::Zone);
    // at() raises when the Zone value lies outside the parameter's item list.
    report_.AddMessage("Дорожно-климатическая зона - " +
                       ParamInfo(param::Zone).Items.at(std::size_t(zone)));
    report_.AddMessageFmt("Схема увлажнения рабочего слоя - %d",
                          design_.GetIntParam(param::TerraType) + 1);
    report_.AddMessageFmt("Расстояние от уровня грунтовых вод до низа дорожной одежды  - %0.2f  м",
                          design_.GetFloatParam(param::Zugv));
    const int roadbedType = design_.GetIntParam(param::RoadbedType);
    report_.AddMessage(std::string("Тип дорожной одежды - ") +
                       kRoadbedTypeNames.at(std::size_t(roadbedType)));
    if (!given) {
        report_.AddMessageFmt("Срок службы дорожной одежды - %d лет",
                              design_.GetIntParam(param::Tsl));
    }
    report_.AddMessage("Тип нагрузки: " +
                       LoadGroupReportName(design_.GetIntParam(param::LoadingGroup),
                                           design_.GetIntParam(param::LoadingGroupSelector)));
    report_.AddMessageFmt("        давление на покрытие, P - %0.2f МПа", DesignPressure(false));
    report_.AddMessageFmt("        расчетный диаметр следа колеса, D - %0.2f см",
                          DesignStampDiameter(false));
    if (!given) {
        report_.AddMessageFmt("Ежегодный прирост интенсивности автотранспорта - %0.2f",
                              design_.GetFloatParam(param::Q));
    }
    // The same reliability value also feeds the strength factor printed on the next line.
    const long double reliability = design_.GetReliability();
    report_.AddMessageFmt("Требуемый уровень надежности - %0.2f", reliability);
    report_.AddMessageFmt("Коэффициент прочности - %0.2f", RequiredStrengthFactor(reliability));
    report_.AddMessageFmt("Глубина промерзания грунта в районе проектирования - %0.2f м",
                          design_.GetFloatParam(param::Zpr));
    if (!given) {
        report_.AddMessageFmt("Приведенная интенсивность на год службы T=%d - %0.3f авт/сут",
                              design_.GetIntParam(param::T), ReducedIntensity(false));
    }
}

// Shear and Static share one caption. Drainage, and any value not listed, falls through the switch
// to the drainage caption.
const char* CheckCommandCaption(TCheckCommand command) {
    switch (command) {
        case TCheckCommand::Deflect:
            return "Расчет по упругому прогибу";
        case TCheckCommand::Shear:
        case TCheckCommand::Static:
            return "Расчет по сдвигу";
        case TCheckCommand::Bending:
            return "Расчет по растяжению при изгибе";
        case TCheckCommand::Frost:
            return "Проверка морозоустойчивости";
        case TCheckCommand::Drainage:
            break;
    }
    return "Расчет дренажа";
}

// Unlike the caption, Static has its own text here; Drainage falls through the switch to the
// drainage text.
const char* CheckCommandDoing(TCheckCommand command) {
    switch (command) {
        case TCheckCommand::Deflect:
            return "расчета по упругому прогибу";
        case TCheckCommand::Shear:
            return "расчета по сдвигу";
        case TCheckCommand::Static:
            return "расчета на статическую нагрузку";
        case TCheckCommand::Bending:
            return "расчета по растяжению при изгибе";
        case TCheckCommand::Frost:
            return "проверки морозоустойчивости";
        case TCheckCommand::Drainage:
            break;
    }
    return "расчета дренажа";
}

// `design` is the command's own copy, and the calculator writes into its own report, which is
// moved out at the end. The check runs on the maximum thicknesses whether or not its bit is set in
// CalcOptions.
TCheckReport RunCheckCommand(TDesign design, TCheckCommand command, const TRunContext& context) {
    TWarnings warnings(context.Warnings);
    TCalculator calc(design, ExtraMaterials(), &warnings);
    // The face's stop is heard between the layers.
    TProgress progress(context.Progress);
    calc.SetStopCheck([&progress] { progress.CheckStop(); });
    const std::vector<double> thicknesses = calc.MaxThicknessVector();
    calc.ConstructionReport(thicknesses);
    bool passed = true;
    // Every scheme whose flag is set runs, even after an earlier one failed; any failure fails the
    // command. With no scheme flagged, the command passes.
    if (command == TCheckCommand::Drainage) {
        for (const TDrainageScheme& scheme : kDrainageSchemes) {
            if (design.Flag(scheme.Flag) && !(calc.*scheme.Check)(thicknesses, true)) {
                passed = false;
            }
        }
    } else {
        // SingleCheck must never get Drainage, which is why that branch is tested first.
        passed = (calc.*SingleCheck(command))(thicknesses, true).Passed;
    }
    return {passed, std::move(calc.Report())};
}

TCheckReport RunVariantReport(TDesign design, const TRunContext& context) {
    // A plain calculator, built without the extra materials or the warnings, serves only to
    // compute the maximum thicknesses; `design` is moved on after that.
    const std::vector<double> thicknesses = TCalculator(design).MaxThicknessVector();
    return RunVariantCheck(std::move(design), thicknesses, context);
}

TCheckReport RunVariantCheck(TDesign design, const std::vector<double>& thicknesses,
                             const TRunContext& context) {
    // The per-check parts are dropped; only the pass flag and the report are kept.
    TVariantChecks checks = RunVariantChecks(std::move(design), thicknesses, context);
    return {checks.Passed, std::move(checks.Report)};
}

TVariantChecks RunVariantChecks(TDesign design, const std::vector<double>& thicknesses,
                                const TRunContext& context) {
    TWarnings warnings(context.Warnings);
    TCalculator calc(design, ExtraMaterials(), &warnings);
    // The report of a construction of very many layers takes a while: the
    // face's stop is heard meanwhile.
    TProgress progress(context.Progress);
    calc.SetStopCheck([&progress] { progress.CheckStop(); });
    TVariantChecks checks;
    checks.Passed = calc.VariantCheck(thicknesses, true, &checks.Checks);
    // The parts' line ranges index this report. Example: a first check with FirstLine 42 has its
    // heading block start at 39, so there are 39 opening lines. With no check chosen, the whole
    // report counts as opening lines.
    checks.Report = std::move(calc.Report());
    // Each heading's block is an empty line, the heading and an empty line.
    checks.OpeningLines =
        checks.Checks.empty() ? checks.Report.Lines().size() : checks.Checks.front().FirstLine - 3;
    return checks;
}

}  // namespace durovia
