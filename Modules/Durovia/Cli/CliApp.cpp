#include "CliApp.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <exception>
#include <string>

#include "CadGlb.h"
#include "Calculator.h"
#include "DataDefs.h"
#include "Design.h"
#include "Materials.h"
#include "Messages.h"
#include "ProjectFile.h"

namespace durovia {

namespace {

// A decimal separator is one punctuation character that cannot be taken for
// a sign of the number.
std::string CheckSeparator(const std::string& text) {
    const bool ok = text.size() == 1 && std::ispunct(static_cast<unsigned char>(text[0])) &&
                    text[0] != '+' && text[0] != '-';
    return ok ? std::string()
              : "разделитель дробной части должен быть одним знаком, например \",\" или \".\"";
}

}  // namespace

int TCliApp::Run(int argc, const char* const* argv) {
    CLI::App app{"Расчет жесткой дорожной одежды по МР 21.03-99 из командной строки",
                 "durovia-cli"};
    app.set_help_flag("-h,--help", "показать эту справку и выйти");
    std::string separator;
    app.add_option("--decimal-separator", separator,
                   "разделитель дробной части в отчете и в числах слоев "
                   "(по умолчанию - из настроек языка)")
        ->type_name("SEP")
        ->check(CLI::Validator(CheckSeparator, "", "separator"));
    std::string catalogue;
    app.add_option("--catalogue", catalogue,
                   "папка кодификатора и дополнительных материалов (по умолчанию - папка "
                   "программы)")
        ->type_name("DIR");
    app.require_subcommand(1);

    CLI::App* loads =
        app.add_subcommand("loads", "Сбор нагрузки: расчетная нагрузка и интенсивность движения");
    std::string project;
    std::string output;
    loads->add_option("PROJECT", project, "файл проекта (.rrc)")->required()->type_name("");
    loads->add_option("-o,--output", output, "сохранить отчет в файл (Windows-1251, строки CR LF)")
        ->type_name("FILE");

    CLI::App* materials = app.add_subcommand(
        "materials", "Кодификатор материалов: дерево материалов и дополнительные материалы");
    std::string code;
    materials->add_option("--code", code, "показать один код: его группу и параметры")
        ->type_name("N");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
            return app.exit(e, out_, err_);  // --help
        }
        err_ << "Ошибка в командной строке: " << e.what() << '\n'
             << "Справка: durovia-cli --help" << std::endl;
        return kExitUsage;
    }

    kadrix::SetDecimalSeparator(separator.empty() ? kadrix::LocaleDecimalSeparator()
                                                  : separator[0]);
    if (!catalogue.empty()) {
        SetCatalogueDir(catalogue);
    }
    SetWarningHandler([this](const std::string& text) { err_ << text << std::endl; });
    if (loads->parsed()) {
        return RunLoads(project, output);
    }
    if (materials->parsed()) {
        return RunMaterials(code);
    }
    return kExitUsage;
}

int TCliApp::RunLoads(const std::string& project, const std::string& output) {
    try {
        TDesign design;
        OpenProject(design, project);
        CalcLoadings(design);
        if (!output.empty()) {
            SaveMessages(output);
        }
        err_ << kLoadCollectionCaption << std::endl;
        for (const std::string& line : Messages()) {
            out_ << line << '\n';
        }
        out_.flush();
        return kExitOk;
    } catch (const kadrix::EAbort&) {
        return kExitError;
    } catch (const std::exception& e) {
        err_ << e.what() << std::endl;
        return kExitError;
    }
}

int TCliApp::RunMaterials(const std::string& code) {
    try {
        LoadCatalogue();
        if (!code.empty()) {
            PrintCode(kadrix::StrToInt(kadrix::Trim(code)));
        } else {
            PrintMaterialTree();
        }
        out_.flush();
        return kExitOk;
    } catch (const std::exception& e) {
        err_ << e.what() << std::endl;
        return kExitError;
    }
}

void TCliApp::PrintMaterialTree() {
    const TTreeArray& tree = MaterialTree();
    out_ << "Кодификатор материалов (" << CatalogueDir() << "/" << kMaterialTreeFile << ")\n";
    if (tree.RowCount() == 0) {
        out_ << "  (пуст)\n";
    }
    for (std::int32_t i = 0; i < tree.RowCount(); ++i) {
        const TTreeRec rec = tree.Rec(i);
        std::string name = rec.Name;
        if (!name.empty() && name[0] == '&') {
            name.erase(0, 1);
        }
        out_ << std::string(std::size_t(std::max(rec.Level - 1, 0)) * 2, ' ');
        if (rec.Code > 0) {
            out_ << rec.Code << "  ";
        }
        out_ << name;
        if (rec.Flags & kTreeHidden) {
            out_ << "  [скрыт]";
        }
        out_ << '\n';
    }
    const TMatArray& extra = ExtraMaterials();
    out_ << "\nДополнительные материалы (" << CatalogueDir() << "/" << kExtraMaterialsFile
         << ")\n";
    if (extra.RowCount() == 0) {
        out_ << "  (нет)\n";
    }
    for (std::int32_t i = 0; i < extra.RowCount(); ++i) {
        PrintExtraMaterial(extra.Rec(i));
    }
}

void TCliApp::PrintExtraMaterial(const TMatRec& rec) {
    const std::int32_t row = MaterialTree().FindByCode(rec.Code);
    const auto& types = MaterialTypeItems();
    const std::string type =
        rec.Type >= 0 && rec.Type < static_cast<int>(types.size()) ? types[std::size_t(rec.Type)]
                                                                  : std::to_string(rec.Type);
    out_ << "  " << rec.Code << "  "
         << (row >= 0 ? MaterialFullName(MaterialTree(), row) : "(нет в кодификаторе)") << '\n'
         << "    тип: " << type << "; расчет по таблицам кода " << CodeClass(rec) << '\n'
         << "    " << MaterialPropertiesText(rec) << '\n';
}

void TCliApp::PrintCode(std::int32_t code) {
    const TCodeFamily family = CodeFamily(code);
    out_ << "Код " << code << ": " << CodeFamilyName(family) << '\n';
    const std::int32_t row = MaterialTree().FindByCode(code);
    out_ << "Наименование: "
         << (row >= 0 ? MaterialFullName(MaterialTree(), row) : "(нет в кодификаторе)") << '\n';
    if (family == TCodeFamily::Extra) {
        const std::int32_t extra = ExtraMaterials().FindByCode(code);
        kadrix::Check(extra >= 0,
                      kadrix::Format("Нет данных для материала с кодом %d", code));
        PrintExtraMaterial(ExtraMaterials().Rec(extra));
    }
}

}  // namespace durovia
