// Where the program finds the files it ships: the codifier, the results-sheet
// template, the help and the manual.
#pragma once

#include <string>

namespace durovia {

// The folder of the shipped files. In the build tree (and in a copy of the
// program folder) they lie beside the executable; an installed program keeps
// them in the install tree's data folder, DUROVIA_DATA_FROM_BIN relative to
// the executable's folder (../share/durovia), which is used when it exists.
// Every shipped file is looked for through this one function.
std::string ProgramDataDir();

// Sets the folder ProgramDataDir answers; an empty text goes back to the
// folder found from the executable. For the tests and the tools.
void SetProgramDataDir(std::string dir);

// ProgramDataDir() + "/" + name.
std::string ProgramDataFile(const std::string& name);

}  // namespace durovia
