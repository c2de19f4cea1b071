/*
 * Finds the folder of the shipped files. A folder set by SetProgramDataDir wins; otherwise the
 * install-tree data folder relative to the executable is used when it is a directory, else the
 * executable's own folder.
 */
#include "ProgramFiles.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "CadGlb.h"

#ifndef DUROVIA_DATA_FROM_BIN
#define DUROVIA_DATA_FROM_BIN "../share/durovia"
#endif

namespace durovia {

namespace {
std::string& DataDirSetting() {
    static std::string dir;
    return dir;
}
}  // namespace

void SetProgramDataDir(std::string dir) {
    DataDirSetting() = std::move(dir);
}

std::string ProgramDataDir() {
    namespace fs = std::filesystem;
    if (!DataDirSetting().empty()) {
        return DataDirSetting();
    }
    const std::string programDir = kadrix::ProgramDir();
    const fs::path installed = fs::path(programDir) / DUROVIA_DATA_FROM_BIN;
    std::error_code ec;
    // An error while checking counts as absent. lexically_normal removes "bin/.." textually,
    // without touching the disk.
    if (fs::is_directory(installed, ec)) {
        return installed.lexically_normal().string();
    }
    return programDir;
}

std::string ProgramDataFile(const std::string& name) {
    return ProgramDataDir() + "/" + name;
}

}  // namespace durovia
