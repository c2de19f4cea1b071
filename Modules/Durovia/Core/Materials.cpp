/*
 * Keeps the catalogue's two tables as statics created on first use, and finds their files through
 * a pair of folders, a shipped one and a user one, that can be overridden. Reads go through
 * CatalogueReadPath, which prefers the user's copy. Writes always go to the user folder through
 * SaveTables, which passes all files to one TFileGroupWriter and commits them once.
 * AddExtraMaterial saves changed copies of both tables first and only then changes the live
 * tables. The text forms of a material pick their fields by the code family.
 */
#include "Materials.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "CadGlb.h"
#include "Dbf.h"
#include "ProgramFiles.h"

namespace durovia {

using kadrix::Format;

namespace {

// An empty optional means nothing was set, and CatalogueFolders then works out the defaults on
// each call; it is distinct from a set pair that happens to hold any particular text.
std::optional<TCatalogueFolders>& CatalogueFoldersSetting() {
    static std::optional<TCatalogueFolders> folders;
    return folders;
}

std::string Join(const std::string& dir, const char* file) {
    return (std::filesystem::path(dir) / file).string();
}

// Each index must stay below the bit width of unsigned, since a larger shift is undefined; the
// callers use 0 to 11. Example: Cells({0, 8}) is 1 + 256 = 257.
constexpr unsigned Cells(std::initializer_list<int> cells) {
    unsigned mask = 0;
    for (int cell : cells) {
        mask |= 1U << cell;
    }
    return mask;
}

// Reads one catalogue file into `table`; a file that is not there leaves the
// table empty. A file that cannot be read is named with the reader's reason;
// the user's copy also with the way back to the shipped file, `restore`.
void LoadTable(kadrix::TArray& table, const char* file, const char* failure, const char* restore) {
    // This is the user's copy when it exists, else the shipped file, so a failure below may
    // concern either.
    const std::string path = CatalogueReadPath(file);
    std::error_code ec;
    // With an error code, a path whose existence cannot be checked counts as missing and empties
    // the table instead of throwing.
    if (!std::filesystem::exists(path, ec)) {
        table.Clear();
        // The empty table is marked unchanged, so SaveModifiedCatalogue does not write it back
        // over anything.
        table.SetModified(false);
        return;
    }
    try {
        kadrix::LoadFromDbf(table, path);
    } catch (const kadrix::Exception& e) {
        const TCatalogueFolders folders = CatalogueFolders();
        // When both folders are the same (SetCatalogueDir), there is no shipped file to fall back
        // to, so the restore hint is left out.
        const bool userCopy = folders.User != folders.Shipped && path == Join(folders.User, file);
        std::string message = Format("%s из файла \"%s\":\n%s", failure, path, e.what());
        if (userCopy) {
            message += "\n";
            message += restore;
        }
        throw kadrix::Exception(message);
    }
    // The table now matches its file, so a later save skips it until it is edited.
    table.SetModified(false);
}

// Writes the tables to their files in the user folder (made when missing),
// together: every file is complete on disk before any takes its old one's
// place, so a failure (a full disk) leaves all of them as they were and the
// codifier never names a code the extra materials lack.
void SaveTables(const std::vector<std::pair<const kadrix::TArray*, const char*>>& tables) {
    kadrix::TFileGroupWriter files;
    for (const auto& [table, file] : tables) {
        const std::filesystem::path path = CatalogueWritePath(file);
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
        // A folder that already exists leaves ec clear. A failure here throws before Commit, so no
        // file has been replaced yet.
        if (ec) {
            throw kadrix::EInOutError(
                Format("Не удается создать папку \"%s\"", path.parent_path().string()));
        }
        files.Add(path.string(), kadrix::DbfImage(*table));
    }
    // Commit is also reached with an empty list, when SaveModifiedCatalogue finds nothing
    // modified.
    files.Commit();
}

}  // namespace

TTreeArray& MaterialTree() {
    static TTreeArray tree;
    return tree;
}

TMatArray& ExtraMaterials() {
    static TMatArray extra;
    return extra;
}

TCatalogueFolders CatalogueFolders() {
    const auto& folders = CatalogueFoldersSetting();
    // The defaults are worked out again on every call, so a later SetProgramDataDir or a changed
    // environment takes effect.
    return folders ? *folders : TCatalogueFolders{ProgramDataDir(), UserCatalogueDir()};
}

void SetCatalogueFolders(TCatalogueFolders folders) {
    CatalogueFoldersSetting() = std::move(folders);
}

void SetCatalogueDir(std::string dir) {
    if (dir.empty()) {
        CatalogueFoldersSetting().reset();
    } else {
        CatalogueFoldersSetting() = TCatalogueFolders{dir, dir};
    }
}

std::string UserCatalogueDir() {
    // A relative XDG_DATA_HOME is to be ignored.
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data != nullptr && data[0] == '/') {
        return Join(data, "durovia");
    }
    const char* home = std::getenv("HOME");
    // HOME is also used only when it is absolute; otherwise the program's own folder is the user
    // folder.
    if (home != nullptr && home[0] == '/') {
        return Join(Join(Join(home, ".local"), "share"), "durovia");
    }
    return kadrix::ProgramDir();
}

std::string CatalogueReadPath(const char* file) {
    const TCatalogueFolders folders = CatalogueFolders();
    const std::string user = Join(folders.User, file);
    std::error_code ec;
    // If existence cannot be checked, the code falls through to the shipped path.
    if (std::filesystem::exists(user, ec)) {
        return user;
    }
    return Join(folders.Shipped, file);
}

std::string CatalogueWritePath(const char* file) {
    return Join(CatalogueFolders().User, file);
}

void LoadCatalogue() {
    // The codifier is loaded first; if it fails, the exception leaves the extra materials table as
    // it was.
    LoadTable(MaterialTree(), kMaterialTreeFile, "Ошибка загрузки кодификатора материалов",
              "Это копия кодификатора в папке данных пользователя: если удалить ее, программа "
              "вернется к поставляемому кодификатору (изменения кодификатора при этом пропадут)");
    LoadTable(ExtraMaterials(), kExtraMaterialsFile, "Ошибка загрузки дополнительных материалов",
              "Это файл дополнительных материалов в папке данных пользователя: если удалить его, "
              "программа вернется к поставляемым дополнительным материалам (добавленные "
              "материалы при этом пропадут)");
}

void SaveModifiedCatalogue() {
    std::vector<std::pair<const kadrix::TArray*, const char*>> tables;
    if (ExtraMaterials().Modified()) {
        tables.emplace_back(&ExtraMaterials(), kExtraMaterialsFile);
    }
    if (MaterialTree().Modified()) {
        tables.emplace_back(&MaterialTree(), kMaterialTreeFile);
    }
    SaveTables(tables);
    // Reached only when SaveTables returned; the flags are cleared here because the files now hold
    // the live tables, which were passed by pointer.
    MaterialTree().SetModified(false);
    ExtraMaterials().SetModified(false);
}

void AddExtraMaterial(const std::string& name, const TMatRec& rec) {
    // kadrix::Check raises with the message when the condition is false; the bound is
    // kFirstExtraCode.
    kadrix::Check(rec.Code >= kFirstExtraCode,
                  "Код дополнительного материала должен быть более 10000");
    kadrix::Check(ExtraMaterials().FindByCode(rec.Code) < 0,
                  "Дублирование кода дополнительного материала");
    // The tree row is made first: a name the file's code page cannot hold is
    // refused before either table changes. The files are written from copies
    // of the tables, which change only once both files have: a failed save
    // changes neither table nor file.
    TTreeArray row;
    row.AddRec({.Level = 1, .Code = rec.Code, .Name = name, .Flags = 0, .Tag = 0});
    TMatArray extra;
    // The sorted mode is set before Assign, so the copy already has the live table's mode when its
    // rows arrive.
    extra.SetSorted(ExtraMaterials().Sorted());
    extra.Assign(ExtraMaterials());
    extra.AddRec(rec);
    TTreeArray tree;
    tree.SetSorted(MaterialTree().Sorted());
    tree.Assign(MaterialTree());
    tree.Add(row.RowData(0));
    SaveTables({{&extra, kExtraMaterialsFile}, {&tree, kMaterialTreeFile}});
    // The live tables get the same two additions only after both files were written, then are
    // marked unchanged.
    ExtraMaterials().AddRec(rec);
    MaterialTree().Add(row.RowData(0));
    MaterialTree().SetModified(false);
    ExtraMaterials().SetModified(false);
}

// A linear scan for the first gap: with kFirstExtraCode, +1 and +3 taken, the result is
// kFirstExtraCode + 2.
std::int32_t NextExtraCode() {
    std::int32_t code = kFirstExtraCode;
    while (ExtraMaterials().FindByCode(code) >= 0) {
        ++code;
    }
    return code;
}

std::string MaterialFullName(const TTreeArray& tree, std::int32_t row) {
    std::string text;
    std::int32_t limit = 1000;
    // The walk goes upward from the row. A row is taken only when its level is below the last
    // taken level, so siblings and their subtrees are skipped. Example, levels A1 B2 C3 D2 E3 with
    // row E: E, then D, skip C and B, then A, giving "A D E". Rows whose names start with "&"
    // still lower the limit.
    for (std::int32_t i = row; i >= 0; --i) {
        const TTreeRec rec = tree.Rec(i);
        if (rec.Level >= limit) {
            continue;
        }
        if (rec.Name.empty() || rec.Name[0] != '&') {
            text = rec.Name + " " + text;
        }
        limit = rec.Level;
    }
    // Trim drops the trailing blank left by the first concatenation.
    return kadrix::Trim(text);
}

std::string MaterialPropertiesText(const TMatRec& r) {
    switch (CodeFamily(r.Code)) {
        case TCodeFamily::Asphalt:
            return Format("Gamma=%.2f, E1=%.2f, E2=%.2f, E3=%.2f, M=%.2f, Alpha=%.2f, R0=%.2f",
                          r.Gamma, r.E1, r.E2, r.E3, r.M, r.Alpha, r.R0);
        case TCodeFamily::Concrete:
            return Format("Gamma=%.2f, E1=%.2f, E2=%.2f, R0=%.2f", r.Gamma, r.E1, r.E2, r.R0);
        case TCodeFamily::GranularSoil:
            return Format("E=%.2f, C=%.5f, C_стат=%.5f, Phi=%.2f, Phi_стат=%.2f", r.E1, r.Cn,
                          r.CnSt, r.Phi, r.PhiSt);
        case TCodeFamily::CohesiveSoil:
            return Format("W=%.3f, E=%.2f, C=%.5f, C_стат=%.5f, Phi=%.2f, Phi_стат=%.2f", r.Par1,
                          r.E1, r.Cn, r.CnSt, r.Phi, r.PhiSt);
        case TCodeFamily::SingleModulus:
            return Format("Gamma=%.2f, E=%.2f", r.Gamma, r.E1);
        case TCodeFamily::Sand:
            return Format("Gamma=%.2f, E=%.2f, C=%.5f, C_стат=%.5f, Phi=%.2f, Phi_стат=%.2f",
                          r.Gamma, r.E1, r.Cn, r.CnSt, r.Phi, r.PhiSt);
        case TCodeFamily::NonStructural:
            return {};
        case TCodeFamily::Extra:
            // Extra leaves the switch and gets every field at the shared return below.
            break;
    }
    return Format(
        "Gamma=%.2f, E1=%.2f, E2=%.2f, E3=%.2f, M=%.2f, Alpha=%.2f, R0=%.2f, C=%.5f, "
        "C_стат=%.5f, Phi=%.2f, Phi_стат=%.2f",
        r.Gamma, r.E1, r.E2, r.E3, r.M, r.Alpha, r.R0, r.Cn, r.CnSt, r.Phi, r.PhiSt);
}

std::array<std::string, 12> MaterialCells(const TMatRec& r) {
    // All twelve texts are formatted up front in the order given in the header. The switch only
    // chooses which ones to show.
    const std::array<std::string, 12> all = {
        Format("%.0f", r.E1), Format("%.0f", r.E2),    Format("%.0f", r.E3),
        Format("%.2f", r.R0), Format("%.2f", r.Phi),   Format("%.2f", r.PhiSt),
        Format("%.5f", r.Cn), Format("%.5f", r.CnSt),  Format("%.0f", r.Gamma),
        Format("%.2f", r.M),  Format("%.2f", r.Alpha), Format("%.3f", r.Par1),
    };
    // The cells each family fills, one bit per cell; the others read "-".
    unsigned filled = 0;
    switch (CodeFamily(r.Code)) {
        case TCodeFamily::Asphalt:
        case TCodeFamily::Concrete:
            filled = Cells({0, 1, 2, 3, 8, 9, 10});
            break;
        case TCodeFamily::GranularSoil:
            filled = Cells({0, 4, 5, 6, 7});
            break;
        case TCodeFamily::CohesiveSoil:
            filled = Cells({0, 4, 5, 6, 7, 11});
            break;
        case TCodeFamily::SingleModulus:
            filled = Cells({0, 8});
            break;
        case TCodeFamily::Sand:
            filled = Cells({0, 4, 5, 6, 7, 8});
            break;
        case TCodeFamily::NonStructural:
            // The mask stays 0, so every cell of a non-structural row reads "-".
            break;
        case TCodeFamily::Extra:
            return all;
    }
    std::array<std::string, 12> cells;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // Bit i picks all[i]. SingleModulus's mask 257 keeps cell 0 (E1) and cell 8 (Gamma).
        cells[i] = (filled >> i) & 1U ? all[i] : "-";
    }
    return cells;
}

}  // namespace durovia
