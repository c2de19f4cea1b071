// The command-line face of the calculator.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "Design.h"
#include "Messages.h"
#include "RunContext.h"
#include "Selection.h"
#include "Sensitivity.h"

namespace durovia {

struct TMatRec;

// TCliApp runs one command of the "Расчет" menu over a project file without a
// display: the report goes to `out` (UTF-8, one report line per output line),
// the caption and any error to `err`, so that `out` is exactly the report.
//
//   durovia-cli [--decimal-separator SEP] [--catalogue DIR] COMMAND ...
//     loads PROJECT.rrc [--output FILE]
//     check PROJECT.rrc deflect|shear|bending|static|frost|drainage [--output FILE]
//     report PROJECT.rrc [--options N] [--output FILE]
//     select PROJECT.rrc [--options N] [--jobs N] [--max-combinations N] [--cheapest K]
//            [--json | --report K | --drawing K FILE.dxf | --table K FILE.docx]
//     sweep PROJECT.rrc --input NAME --from A --to B --points N [--options N]
//           [--jobs N] [--max-combinations N] [--json | --csv]
//     sweep PROJECT.rrc --input list
//     record PROJECT.rrc [--variant K] [--options N] [--max-combinations N] --output FILE.pdf
//     materials [--code N]
// A warning of the method that does not stop a calculation goes to `err`.
class TCliApp final : private TWarningSink {
  public:
    static constexpr int kExitOk = 0;
    static constexpr int kExitError = 1;      // the design, a file or the method refused
    static constexpr int kExitUsage = 2;      // the command line itself is wrong
    static constexpr int kExitFailed = 3;     // the check ran and the design fails it
    static constexpr int kExitStopped = 130;  // the user stopped the run (Ctrl+C)

    // What the select command was asked for.
    struct TSelectArgs {
        std::string Project;
        int Options = kNewCalcOptions;
        int Jobs = 0;
        std::int64_t MaxCombinations = MaxVariantCount;
        bool Json = false;
        int Report = 0;                    // listed position, 1-based; 0: none
        std::vector<std::string> Drawing;  // listed position and the DXF file
        std::vector<std::string> Table;    // listed position and the .docx file
        std::int64_t Cheapest = 0;         // the first K of the list, cheapest first; 0: all
    };

    // What the sweep command was asked for; the bounds as typed, read with
    // the decimal separator in force.
    struct TSweepArgs {
        std::string Project;
        std::string Input;
        std::string From;
        std::string To;
        int Points = 0;
        int Options = kNewCalcOptions;
        int Jobs = 0;
        std::int64_t MaxCombinations = MaxVariantCount;
        bool Json = false;
        bool Csv = false;
    };

    // What the record command was asked for.
    struct TRecordArgs {
        std::string Project;
        int Variant = 0;  // listed position of a selection, 1-based; 0: the maximum thicknesses
        int Options = kNewCalcOptions;
        std::int64_t MaxCombinations = MaxVariantCount;
        std::string Output;
    };

    // Both streams must outlive the application.
    TCliApp(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}

    // Parses the arguments, runs the command and returns the exit code. Sets
    // the process-wide decimal separator (the locale's unless given).
    int Run(int argc, const char* const* argv);

  private:
    // Prints a mistake of the command line with the pointer to the help and
    // gives kExitUsage.
    int UsageError(const std::string& reason);
    int RunLoads(const std::string& project, const std::string& output);
    int RunCheck(const std::string& project, const std::string& check, const std::string& output);
    int RunReport(const std::string& project, int options, const std::string& output);
    // Runs a command: an error prints its message on err_, in Russian
    // whatever raised it (memory running out names `doing`, in the genitive:
    // "Недостаточно памяти для построения отчета"), and gives kExitError; a
    // silent stop gives `stopped`.
    template <typename F>
    int Guarded(F&& command, int stopped = kExitError, std::string_view doing = {});
    // Prints the report on out_ and the caption on err_, saving the report
    // first when `output` names a file.
    void ShowMessages(const char* caption, const TReport& report, const std::string& output = {});
    // The context of a command run from here: its warnings go to err_.
    TRunContext Context(TProgressSink* progress = nullptr) { return {progress, this}; }
    void ShowWarning(const std::string& text) override;
    int RunSelect(const TSelectArgs& args);
    // Tells what a selection that found nothing to list found instead, as
    // the select command tells it, and gives its exit code; nothing for a
    // selection that found variants.
    std::optional<int> ShowUnlisted(const TSelectionResult& result);
    int RunRecord(const TRecordArgs& args);
    void PrintVariants(const TDesign& design, const TVariantList& variants);
    // `checked`: the combinations the cheapest-first search checked, or −1
    // for the whole selection.
    void PrintVariantsJson(const TDesign& design, const TVariantList& variants,
                           std::int64_t combinations, std::int64_t checked);
    int RunSweep(const TSweepArgs& args);
    void PrintSweep(const TDesign& design, const std::string& caption,
                    const std::vector<TSensitivityPoint>& points);
    void PrintSweepJson(const TDesign& design, const TSensitivityInput& input,
                        const std::vector<TSensitivityPoint>& points);
    int RunMaterials(const std::string& code);
    void PrintMaterialTree();
    void PrintExtraMaterial(const TMatRec& rec);
    void PrintCode(std::int32_t code);

    std::ostream& out_;
    std::ostream& err_;
};

}  // namespace durovia
