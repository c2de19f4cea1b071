#include "CliApp.h"

#include <unistd.h>
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <atomic>
#include <csignal>

#include <algorithm>
#include <cctype>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "CadGlb.h"
#include "Calculator.h"
#include "CodePages.h"
#include "DataDefs.h"
#include "Design.h"
#include "Materials.h"
#include "Messages.h"
#include "ProjectFile.h"
#include "RaroDudErider.h"
#include "ResultSheet.h"
#include "Selection.h"
#include "VariantCheck.h"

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

// The number as the command reads it later (kadrix::StrToInt), or nothing:
// the check and the reading cannot disagree.
std::optional<int> WholeNumber(const std::string& text) {
    try {
        return kadrix::StrToInt(text);
    } catch (const kadrix::EConvertError&) {
        return std::nullopt;
    }
}

// A variant's place in the list: from 1 on.
std::string CheckPosition(const std::string& text) {
    const std::optional<int> value = WholeNumber(text);
    return value && *value >= 1
               ? std::string()
               : kadrix::Format("номер варианта \"%s\" должен быть целым числом больше нуля", text);
}

std::string CheckCode(const std::string& text) {
    return WholeNumber(kadrix::Trim(text))
               ? std::string()
               : kadrix::Format("код материала \"%s\" должен быть целым числом", text);
}

}  // namespace

int TCliApp::Run(int argc, const char* const* argv) {
    CLI::App app{"Расчет жесткой дорожной одежды по МР 21.03-99 из командной строки",
                 "durovia-cli"};
    app.set_help_flag("-h,--help", "показать эту справку и выйти");
    std::string separator;
    app.add_option("--decimal-separator", separator,
                   "разделитель дробной части в отчетах и списках вариантов (по умолчанию - "
                   "из настроек языка); числа слоев читаются с любым разделителем")
        ->type_name("SEP")
        ->check(CLI::Validator(CheckSeparator, "", "separator"));
    std::string catalogue;
    app.add_option("--catalogue", catalogue,
                   "одна папка кодификатора и дополнительных материалов (по умолчанию - "
                   "измененные файлы из папки данных пользователя, остальные из папки "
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

    CLI::App* check = app.add_subcommand(
        "check", "Одна проверка конструкции при максимальных толщинах слоев (меню \"Расчет\")");
    std::string checkProject;
    std::string checkName;
    std::string checkOutput;
    check->add_option("PROJECT", checkProject, "файл проекта (.rrc)")->required()->type_name("");
    check
        ->add_option("CHECK", checkName,
                     "deflect - по упругому прогибу, shear - по сдвигу, bending - монолитных "
                     "слоев на растяжение при изгибе, static - на статическую нагрузку, frost - "
                     "на морозоустойчивость, drainage - дренирования")
        ->required()
        ->type_name("")
        ->check(CLI::IsMember({"deflect", "shear", "bending", "static", "frost", "drainage"}));
    check
        ->add_option("-o,--output", checkOutput,
                     "сохранить отчет в файл (Windows-1251, строки CR LF)")
        ->type_name("FILE");

    CLI::App* report = app.add_subcommand(
        "report", "Полный отчет о расчете конструкции при максимальных толщинах слоев");
    std::string reportProject;
    std::string reportOutput;
    int reportOptions = kNewCalcOptions;
    report->add_option("PROJECT", reportProject, "файл проекта (.rrc)")->required()->type_name("");
    report
        ->add_option("--options", reportOptions,
                     kadrix::Format("набор проверок: сумма 1 - плита, 2 - сдвиг, 4 - растяжение "
                                    "при изгибе, 8 - морозоустойчивость, 16 - дренаж, 32 - "
                                    "статическая нагрузка (по умолчанию %d)",
                                    kNewCalcOptions))
        ->type_name("N")
        ->check(CLI::Range(0, 63));
    report
        ->add_option("-o,--output", reportOutput,
                     "сохранить отчет в файл (Windows-1251, строки CR LF)")
        ->type_name("FILE");

    CLI::App* select = app.add_subcommand(
        "select", "Подбор конструкции: все сочетания толщин слоев, от дешевых к дорогим");
    TSelectArgs selectArgs;
    select->add_option("PROJECT", selectArgs.Project, "файл проекта (.rrc)")
        ->required()
        ->type_name("");
    select
        ->add_option(
            "--options", selectArgs.Options,
            kadrix::Format("набор проверок, как у report (по умолчанию %d)", kNewCalcOptions))
        ->type_name("N")
        ->check(CLI::Range(0, 63));
    select
        ->add_option("--jobs", selectArgs.Jobs, "число потоков расчета (по умолчанию - число ядер)")
        ->type_name("N")
        ->check(CLI::Range(1, 256));
    select
        ->add_option(
            "--max-combinations", selectArgs.MaxCombinations,
            kadrix::Format("наибольшее допустимое число сочетаний толщин (по умолчанию %d)",
                           MaxVariantCount))
        ->type_name("N")
        ->check(CLI::Range(std::int64_t{1}, kHighestVariantLimit));
    auto* json = select->add_flag("--json", selectArgs.Json,
                                  "вывести варианты в JSON: число, затем для каждого варианта "
                                  "место, стоимость, ключ стоимости и толщины");
    select
        ->add_option("--report", selectArgs.Report,
                     "полный отчет о расчете K-го варианта списка (как \"Отчет...\")")
        ->type_name("K")
        ->check(CLI::Validator(CheckPosition, "", "position"))
        ->excludes(json);
    select
        ->add_option("--drawing", selectArgs.Drawing,
                     "записать чертеж конструкции K-го варианта списка в файл DXF")
        ->type_name("K FILE.dxf")
        ->expected(2)
        ->check(CLI::Validator(CheckPosition, "", "position").application_index(0))
        ->excludes(json)
        ->excludes("--report");
    select
        ->add_option("--table", selectArgs.Table,
                     "заполнить ведомость результатов (документ Word) для K-го варианта списка")
        ->type_name("K FILE.docx")
        ->expected(2)
        ->check(CLI::Validator(CheckPosition, "", "position").application_index(0))
        ->excludes(json)
        ->excludes("--report")
        ->excludes("--drawing");

    CLI::App* materials = app.add_subcommand(
        "materials", "Кодификатор материалов: дерево материалов и дополнительные материалы");
    std::string code;
    materials->add_option("--code", code, "показать один код: его группу и параметры")
        ->type_name("N")
        ->check(CLI::Validator(CheckCode, "", "code"));

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
            return app.exit(e, out_, err_);  // --help
        }
        return UsageError(e.what());
    }
    // A report, a drawing or a sheet written over the project would replace
    // the design. The same file may be named many ways (a link, "./"), so
    // the files themselves are compared.
    const std::pair<std::string, std::string> outputs[] = {
        {project, output},
        {checkProject, checkOutput},
        {reportProject, reportOutput},
        {selectArgs.Project, selectArgs.Drawing.empty() ? std::string() : selectArgs.Drawing[1]},
        {selectArgs.Project, selectArgs.Table.empty() ? std::string() : selectArgs.Table[1]},
    };
    for (const auto& [input, written] : outputs) {
        std::error_code ec;
        if (!written.empty() && std::filesystem::equivalent(input, written, ec)) {
            return UsageError(kadrix::Format(
                "файл \"%s\" - это файл проекта; результат в него не записывается, проект "
                "остается как был",
                written));
        }
    }

    kadrix::SetDecimalSeparator(separator.empty() ? kadrix::LocaleDecimalSeparator()
                                                  : separator[0]);
    if (!catalogue.empty()) {
        SetCatalogueDir(catalogue);
    }
    if (loads->parsed()) {
        return RunLoads(project, output);
    }
    if (check->parsed()) {
        return RunCheck(checkProject, checkName, checkOutput);
    }
    if (report->parsed()) {
        return RunReport(reportProject, reportOptions, reportOutput);
    }
    if (select->parsed()) {
        return RunSelect(selectArgs);
    }
    if (materials->parsed()) {
        return RunMaterials(code);
    }
    return kExitUsage;
}

int TCliApp::UsageError(const std::string& reason) {
    err_ << "Ошибка в командной строке: " << reason << '\n'
         << "Справка: durovia-cli --help" << std::endl;
    return kExitUsage;
}

template <typename F>
int TCliApp::Guarded(F&& command, int stopped) {
    try {
        return command();
    } catch (const kadrix::EAbort&) {
        return stopped;
    } catch (const std::exception& e) {
        err_ << e.what() << std::endl;
        return kExitError;
    }
}

void TCliApp::ShowWarning(const std::string& text) {
    err_ << text << std::endl;
}

void TCliApp::ShowMessages(const char* caption, const TReport& report, const std::string& output) {
    if (!output.empty()) {
        SaveMessages(output, report.Lines());
    }
    err_ << caption << std::endl;
    for (const std::string& line : report.Lines()) {
        out_ << line << '\n';
    }
    out_.flush();
}

int TCliApp::RunLoads(const std::string& project, const std::string& output) {
    return Guarded([&] {
        TDesign design;
        OpenProject(design, project);
        ShowMessages(kLoadCollectionCaption, CalcLoadings(design), output);
        return kExitOk;
    });
}

int TCliApp::RunCheck(const std::string& project, const std::string& check,
                      const std::string& output) {
    static const std::pair<const char*, TCheckCommand> kCommands[] = {
        {"deflect", TCheckCommand::Deflect}, {"shear", TCheckCommand::Shear},
        {"bending", TCheckCommand::Bending}, {"static", TCheckCommand::Static},
        {"frost", TCheckCommand::Frost},     {"drainage", TCheckCommand::Drainage},
    };
    TCheckCommand command = TCheckCommand::Deflect;
    for (const auto& [name, value] : kCommands) {
        if (check == name) {
            command = value;
        }
    }
    return Guarded([&] {
        LoadCatalogue();
        TDesign design;
        OpenProject(design, project);
        const TCheckReport result = RunCheckCommand(design, command, Context());
        ShowMessages(CheckCommandCaption(command), result.Report, output);
        return result.Passed ? kExitOk : kExitFailed;
    });
}

int TCliApp::RunReport(const std::string& project, int options, const std::string& output) {
    return Guarded([&] {
        LoadCatalogue();
        TDesign design;
        OpenProject(design, project);
        design.SetCalcOptions(options);
        const TCheckReport result = RunVariantReport(design, Context());
        ShowMessages(kVariantReportCaption, result.Report, output);
        return result.Passed ? kExitOk : kExitFailed;
    });
}

namespace {

// Ctrl+C during a selection asks it to stop, as "Стоп" does in the window.
std::atomic<bool> stopRequested{false};

extern "C" void OnInterrupt(int) {
    stopRequested = true;
}

// The selection's progress on the terminal: one line redrawn in place on
// stderr while it is a terminal; Ctrl+C is taken either way.
class TTerminalProgress : public TProgressSink {
  public:
    explicit TTerminalProgress(std::ostream& err) : err_(err), tty_(::isatty(2) != 0) {
        stopRequested = false;
        previous_ = std::signal(SIGINT, OnInterrupt);
    }
    ~TTerminalProgress() override { std::signal(SIGINT, previous_); }
    TTerminalProgress(const TTerminalProgress&) = delete;
    TTerminalProgress& operator=(const TTerminalProgress&) = delete;

    void Open(const std::string& title, std::int64_t) override {
        title_ = title;
        Draw(0, "0%", "0 сек.");
    }
    void Update(std::int64_t position, std::int64_t total, const std::string& percent,
                const std::string& elapsed) override {
        Draw(total > 0 ? static_cast<int>(position * kWidth / total) : 0, percent, elapsed);
    }
    bool StopRequested() override { return stopRequested; }
    void ShowStage(const std::string& text) override {
        if (tty_) {
            err_ << "\r\033[K" << title_ << " " << text << std::flush;
        }
    }
    void Close() override {
        if (tty_) {
            err_ << "\r\033[K" << std::flush;
        }
    }

  private:
    static constexpr int kWidth = 30;

    void Draw(int filled, const std::string& percent, const std::string& elapsed) {
        if (!tty_) {
            return;
        }
        err_ << "\r\033[K" << title_ << " [" << std::string(std::size_t(filled), '#')
             << std::string(std::size_t(kWidth - filled), '.') << "] " << percent << "  " << elapsed
             << std::flush;
    }

    std::ostream& err_;
    bool tty_;
    std::string title_;
    void (*previous_)(int) = nullptr;
};

}  // namespace

void TCliApp::PrintVariants(const TDesign& design, const TVariantList& variants) {
    // Written row by row: a first pass over the store measures the columns,
    // a second one writes the rows, so a list of a million variants never
    // stands whole in memory as text.
    const int layers = variants.LayerCount();
    std::vector<std::string> header = {"Стоимость"};
    for (int i = 0; i < layers; ++i) {
        const std::string name = i < design.LayerCount() ? design.LayerRow(i).Name : "";
        header.push_back(kadrix::Format("Слой %d - %s", i + 1, name));
    }
    const auto cell = [&](std::int32_t row, int column) {
        return column == 0 ? kadrix::FloatToStrFixed(variants.Key(row), 0, 15)
                           : kadrix::GridToStr(variants.Thickness(row, column - 1));
    };
    std::vector<std::size_t> widths(header.size());
    for (std::size_t c = 0; c < header.size(); ++c) {
        widths[c] = kadrix::Utf8Length(header[c]);
    }
    for (std::int32_t j = 0; j < variants.Count(); ++j) {
        for (int c = 0; c <= layers; ++c) {
            widths[std::size_t(c)] =
                std::max(widths[std::size_t(c)], kadrix::Utf8Length(cell(j, c)));
        }
    }
    std::string line;
    const auto put = [&](std::size_t c, const std::string& text, std::size_t length) {
        if (c > 0) {
            line += "  ";
        }
        line.append(widths[c] - length, ' ');
        line += text;
    };
    for (std::size_t c = 0; c < header.size(); ++c) {
        put(c, header[c], kadrix::Utf8Length(header[c]));
    }
    out_ << line << '\n';
    for (std::int32_t j = 0; j < variants.Count(); ++j) {
        line.clear();
        for (int c = 0; c <= layers; ++c) {
            const std::string text = cell(j, c);
            put(std::size_t(c), text, kadrix::Utf8Length(text));
        }
        out_ << line << '\n';
    }
    out_ << kadrix::Format("Всего %d вариантов", variants.Count()) << '\n';
}

namespace {

// A value's JSON text as dump(2) writes it at the given depth of nesting.
std::string NestedJson(const nlohmann::ordered_json& value, int depth) {
    std::string text = value.dump(2);
    const std::string indent(std::size_t(2 * depth), ' ');
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
        text.insert(at + 1, indent);
    }
    return text;
}

}  // namespace

void TCliApp::PrintVariantsJson(const TDesign& design, const TVariantList& variants,
                                std::int64_t combinations) {
    // The document dump(2) would write, written one variant at a time.
    nlohmann::ordered_json layers = nlohmann::ordered_json::array();
    for (int i = 0; i < design.LayerCount(); ++i) {
        layers.push_back(design.LayerRow(i).Name);
    }
    out_ << "{\n  \"combinations\": " << nlohmann::ordered_json(combinations).dump()
         << ",\n  \"count\": " << nlohmann::ordered_json(variants.Count()).dump()
         << ",\n  \"layers\": " << NestedJson(layers, 1) << ",\n  \"variants\": [";
    const std::vector<double> prices = LayerPrices(design);
    for (std::int32_t j = 0; j < variants.Count(); ++j) {
        const std::vector<double> thicknesses = variants.GetVariantThicknesses(j);
        nlohmann::ordered_json item;
        item["position"] = j + 1;
        item["cost"] = static_cast<double>(VariantCost(thicknesses, prices));
        item["key"] = variants.Key(j);
        nlohmann::ordered_json printed = nlohmann::ordered_json::array();
        for (const double h : thicknesses) {
            printed.push_back(kadrix::RoundToGrid(h));
        }
        item["thicknesses"] = std::move(printed);
        out_ << (j == 0 ? "\n    " : ",\n    ") << NestedJson(item, 2);
    }
    out_ << (variants.Count() > 0 ? "\n  ]" : "]") << "\n}\n";
}

int TCliApp::RunSelect(const TSelectArgs& args) {
    return Guarded(
        [&] {
            LoadCatalogue();
            TDesign design;
            OpenProject(design, args.Project);
            design.SetCalcOptions(args.Options);
            TTerminalProgress progress(err_);
            const TRunContext context = Context(&progress);
            TSelectionSettings settings;
            settings.Jobs = args.Jobs;
            settings.MaxCombinations = args.MaxCombinations;
            const TSelectionResult result = SelectConstructions(design, settings, context);
            switch (result.Outcome) {
                case TSelectionOutcome::InvalidRanges:
                    ShowMessages(kRangeMessagesCaption, result.Report);
                    return kExitError;
                case TSelectionOutcome::TooMany:
                    err_ << result.Message << std::endl;
                    return kExitError;
                case TSelectionOutcome::NoneFound:
                    err_ << kNoVariantMessage << std::endl;
                    if (result.ReportError) {
                        std::rethrow_exception(result.ReportError);
                    }
                    ShowMessages(kMaxThicknessCaption, result.Report);
                    return kExitFailed;
                case TSelectionOutcome::Found:
                    break;
            }
            const TVariantList& variants = *result.Variants;
            const auto listed = [&](int position) {
                kadrix::Check(position >= 1 && position <= variants.Count(),
                              kadrix::Format("Нет варианта с номером %d: всего %d вариантов",
                                             position, variants.Count()));
                return variants.GetVariantThicknesses(position - 1);
            };
            if (!args.Table.empty()) {
                const int position = kadrix::StrToInt(args.Table[0]);
                FillResultSheet(design, listed(position), args.Table[1], ResultSheetTemplatePath(),
                                context);
                err_ << kadrix::Format("Ведомость варианта %d записана в файл %s", position,
                                       args.Table[1])
                     << std::endl;
            } else if (!args.Drawing.empty()) {
                const int position = kadrix::StrToInt(args.Drawing[0]);
                kadrix::TDrawing drawing;
                BuildConstructionDrawing(design, listed(position), position, drawing, context);
                drawing.SaveToDxf(args.Drawing[1]);
                err_ << kadrix::Format("Чертеж варианта %d записан в файл %s", position,
                                       args.Drawing[1])
                     << std::endl;
            } else if (args.Report > 0) {
                const TCheckReport report = RunVariantCheck(design, listed(args.Report), context);
                ShowMessages(kVariantReportCaption, report.Report);
            } else if (args.Json) {
                PrintVariantsJson(design, variants, result.Combinations);
            } else {
                PrintVariants(design, variants);
            }
            out_.flush();
            return kExitOk;
        },
        kExitStopped);
}

int TCliApp::RunMaterials(const std::string& code) {
    return Guarded([&] {
        LoadCatalogue();
        if (!code.empty()) {
            PrintCode(kadrix::StrToInt(kadrix::Trim(code)));
        } else {
            PrintMaterialTree();
        }
        out_.flush();
        return kExitOk;
    });
}

void TCliApp::PrintMaterialTree() {
    const TTreeArray& tree = MaterialTree();
    out_ << "Кодификатор материалов (" << CatalogueReadPath(kMaterialTreeFile) << ")\n";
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
    out_ << "\nДополнительные материалы (" << CatalogueReadPath(kExtraMaterialsFile) << ")\n";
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
    const std::string type = rec.Type >= 0 && rec.Type < static_cast<int>(types.size())
                                 ? types[std::size_t(rec.Type)]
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
        kadrix::Check(extra >= 0, kadrix::Format("Нет данных для материала с кодом %d", code));
        PrintExtraMaterial(ExtraMaterials().Rec(extra));
    }
}

}  // namespace durovia
