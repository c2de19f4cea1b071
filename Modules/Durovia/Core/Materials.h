// The material catalogue: the codifier tree and the user's extra materials,
// their files beside the program, and the text forms of a material.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "DataDefs.h"

namespace durovia {

inline constexpr const char* kMaterialTreeFile = "MatTreeRigidConstruction.dbf";
inline constexpr const char* kExtraMaterialsFile = "ExtraMatRigidConstruction.dbf";

// The two tables of the catalogue; they live for the whole run. The
// calculations only read them; they change through the codifier dialog and
// AddExtraMaterial, on the window's thread.
TTreeArray& MaterialTree();
TMatArray& ExtraMaterials();

// Where the catalogue files live. The program ships the codifier in its own
// folder, which a user may not be allowed to write; what the user changes
// (the extra materials, an edited codifier) is written to the user's data
// folder and read from there first.
struct TCatalogueFolders {
    std::string Shipped;  // read when the user folder has no copy of the file
    std::string User;     // read first; every change is written here
};
// The folders in use: those set, else ProgramDataDir() and UserCatalogueDir().
TCatalogueFolders CatalogueFolders();
void SetCatalogueFolders(TCatalogueFolders folders);
// One folder for both (the command line's --catalogue); an empty text goes
// back to the default folders.
void SetCatalogueDir(std::string dir);
// The user's data folder of the program: $XDG_DATA_HOME/durovia, or
// ~/.local/share/durovia; the program's folder when neither can be told.
std::string UserCatalogueDir();
// The file a catalogue table is read from: the user's copy when there is
// one, else the shipped file.
std::string CatalogueReadPath(const char* file);
// The file a changed table is written to, in the user folder.
std::string CatalogueWritePath(const char* file);

// Reads both files (CatalogueReadPath). A missing file leaves its table empty;
// a file that cannot be read raises Exception "Ошибка загрузки кодификатора
// материалов из файла "%s":" or "Ошибка загрузки дополнительных материалов из
// файла "%s":", the reader's reason on the next line and, when the file is
// the user's copy, a third line saying that deleting it brings back the
// shipped file; after it the program ends.
void LoadCatalogue();
// Writes each table whose Modified flag is set to the user folder (made when
// missing), both together (TFileGroupWriter), then clears both flags; after a
// failure both files are as they were and the flags stay set.
void SaveModifiedCatalogue();

// Adds a user's material to ExtraMaterials and a level-1 row naming it to the
// codifier, then writes both files together. Raises "Код дополнительного
// материала должен быть более 10000" (below 10000) or "Дублирование кода
// дополнительного материала", or the error of a file that cannot be written;
// then neither table nor file changes.
void AddExtraMaterial(const std::string& name, const TMatRec& rec);
// The smallest free extra-material code from 10000 up.
std::int32_t NextExtraCode();

// The names of the row's ancestors, outermost first, and its own, joined by
// blanks; names beginning with "&" are left out.
std::string MaterialFullName(const TTreeArray& tree, std::int32_t row);

// One line of the row's parameters, in the form of its code family.
std::string MaterialPropertiesText(const TMatRec& rec);
// The twelve cells of a row in the material table of the results sheet: E1,
// E2, E3, R0, φ, φ static, c, c static, γ, m, α, W; "-" where the family has
// no such value.
std::array<std::string, 12> MaterialCells(const TMatRec& rec);

}  // namespace durovia
