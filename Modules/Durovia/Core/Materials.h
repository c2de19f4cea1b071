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

// The folder of the catalogue files: ProgramDir() unless set otherwise.
std::string CatalogueDir();
void SetCatalogueDir(std::string dir);

// Reads both files from CatalogueDir(). A missing file leaves its table empty;
// a file that cannot be read raises Exception "Ошибка загрузки кодификатора
// материалов" or "Ошибка загрузки дополнительных материалов", after which the
// program ends.
void LoadCatalogue();
// Writes each table whose Modified flag is set, then clears both flags.
void SaveModifiedCatalogue();

// Adds a user's material to ExtraMaterials and a level-1 row naming it to the
// codifier, then writes both files. Raises "Код дополнительного материала
// должен быть более 10000" (below 10000) or "Дублирование кода
// дополнительного материала"; then neither table changes.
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
