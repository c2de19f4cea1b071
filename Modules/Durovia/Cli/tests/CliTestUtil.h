// What the tool's tests share: the samples and a run of the tool in the
// process, its exit code and its two outputs.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "CliApp.h"

namespace durovia::cli_test {

inline const std::string kExamples = TEST_SOURCE_ROOT "/examples/";
inline const std::string kHighway = kExamples + "highway-cat2.rrc";

struct Result {
    int code = -1;
    std::string out;
    std::string err;
};

// The tool run with `args`, after `leading` (the options before the command).
inline Result RunTool(const std::vector<std::string>& args,
                      const std::vector<std::string>& leading = {}) {
    std::vector<const char*> argv = {"durovia-cli"};
    for (const std::string& arg : leading) {
        argv.push_back(arg.c_str());
    }
    for (const std::string& arg : args) {
        argv.push_back(arg.c_str());
    }
    std::ostringstream out;
    std::ostringstream err;
    Result result;
    result.code = TCliApp(out, err).Run(static_cast<int>(argv.size()), argv.data());
    result.out = out.str();
    result.err = err.str();
    return result;
}

}  // namespace durovia::cli_test
