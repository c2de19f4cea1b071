// The command-line face of the calculator.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

namespace durovia {

struct TMatRec;

// TCliApp runs one command of the "Расчет" menu over a project file without a
// display: the report goes to `out` (UTF-8, one report line per output line),
// the caption and any error to `err`, so that `out` is exactly the report.
//
//   durovia-cli [--decimal-separator SEP] [--catalogue DIR] COMMAND ...
//     loads PROJECT.rrc [--output FILE]
//     materials [--code N]
class TCliApp {
  public:
    static constexpr int kExitOk = 0;
    static constexpr int kExitError = 1;  // the design, a file or the method refused
    static constexpr int kExitUsage = 2;  // the command line itself is wrong

    // Both streams must outlive the application.
    TCliApp(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}

    // Parses the arguments, runs the command and returns the exit code. Sets
    // the process-wide decimal separator (the locale's unless given).
    int Run(int argc, const char* const* argv);

  private:
    int RunLoads(const std::string& project, const std::string& output);
    int RunMaterials(const std::string& code);
    void PrintMaterialTree();
    void PrintExtraMaterial(const TMatRec& rec);
    void PrintCode(std::int32_t code);

    std::ostream& out_;
    std::ostream& err_;
};

}  // namespace durovia
