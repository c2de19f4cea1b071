#include "CliApp.h"

#include <CLI/CLI.hpp>

#include <cctype>
#include <exception>
#include <string>

#include "CadGlb.h"
#include "Calculator.h"
#include "Design.h"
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
    app.require_subcommand(1);

    CLI::App* loads =
        app.add_subcommand("loads", "Сбор нагрузки: расчетная нагрузка и интенсивность движения");
    std::string project;
    std::string output;
    loads->add_option("PROJECT", project, "файл проекта (.rrc)")->required()->type_name("");
    loads->add_option("-o,--output", output, "сохранить отчет в файл (Windows-1251, строки CR LF)")
        ->type_name("FILE");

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
    if (loads->parsed()) {
        return RunLoads(project, output);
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

}  // namespace durovia
