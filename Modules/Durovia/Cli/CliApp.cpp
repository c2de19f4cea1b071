/*
 * Runs the tool's calculations from the command line. TCliApp::Run builds one CLI11 parser with
 * the subcommands loads, check, report, select, sweep, record and materials, and checks their
 * numbers and file names as they are parsed. It then refuses any output file that is the project
 * itself, sets the decimal separator and the catalogue folder, and hands control to exactly one
 * Run* method. Each Run* method runs its work inside Guarded, which turns an exception into a
 * Russian message and an exit code. While Run lasts, TVisibleOutput sits in out_'s buffer. The
 * select, sweep and record commands install TTerminalProgress, whose Ctrl+C flag StopIfInterrupted
 * turns into EAbort.
 */
#include "CliApp.h"

#include <unistd.h>
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <atomic>
#include <csignal>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <exception>
#include <filesystem>
#include <iterator>
#include <optional>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "CadGlb.h"
#include "CalculationRecord.h"
#include "Calculator.h"
#include "CliRecordPdf.h"
#include "CodePages.h"
#include "ConstructionDrawing.h"
#include "DataDefs.h"
#include "Design.h"
#include "Materials.h"
#include "Messages.h"
#include "ProjectFile.h"
#include "ResultSheet.h"
#include "Selection.h"
#include "SystemErrors.h"
#include "VariantCheck.h"
#include "VariantsTable.h"

namespace durovia {

namespace {

// A decimal separator is one punctuation character that cannot be taken for
// a sign of the number.
std::string CheckSeparator(const std::string& text) {
    // The cast to unsigned char keeps std::ispunct defined for bytes above 0x7F. A two-byte UTF-8
    // letter fails the size test anyway. For example "," and "." pass, while "+", "ab" and the
    // empty text are refused.
    const bool ok = text.size() == 1 && std::ispunct(static_cast<unsigned char>(text[0])) &&
                    text[0] != '+' && text[0] != '-';
    // For a CLI11 Validator an empty string means the text is accepted, and any other string is
    // the error shown to the user.
    return ok ? std::string()
              : "разделитель дробной части должен быть одним знаком, например \",\" или \".\"";
}

// The number as the command reads it later (kadrix::StrToInt), or nothing:
// the check and the reading cannot disagree.
std::optional<int> WholeNumber(const std::string& text) {
    // Only EConvertError is turned into "nothing"; any other exception from StrToInt goes on to
    // the caller.
    try {
        return kadrix::StrToInt(text);
    } catch (const kadrix::EConvertError&) {
        return std::nullopt;
    }
}

// A variant's place in the list: from 1 on.
std::string CheckPosition(const std::string& text) {
    // "0" gives a value that is below one, and "abc" gives no value, so both are refused; "3"
    // passes.
    const std::optional<int> value = WholeNumber(text);
    return value && *value >= 1
               ? std::string()
               : kadrix::Format("номер варианта \"%s\" должен быть целым числом больше нуля",
                                kadrix::VisibleText(text));
}

// An output file needs a name: an empty one (a script's empty variable)
// would write nothing without a word.
std::string CheckFileName(const std::string& text) {
    // The empty string is the accepted case, as for every Validator in this file.
    return text.empty() ? "не задано имя файла" : std::string();
}

// The text is trimmed here exactly as RunMaterials trims it before StrToInt, so " 10000 " passes
// both places.
std::string CheckCode(const std::string& text) {
    return WholeNumber(kadrix::Trim(text))
               ? std::string()
               : kadrix::Format("код материала \"%s\" должен быть целым числом",
                                kadrix::VisibleText(text));
}

// A whole number from `low` to `high`, said in Russian. The option is handed
// the number in decimal, so "010" is ten, never the octal eight CLI11 would
// read.
CLI::Validator WholeNumberIn(std::int64_t low, std::int64_t high) {
    // The validator is installed with transform(), so besides checking it may rewrite the text
    // that CLI11 converts afterwards.
    return CLI::Validator(
        [low, high](std::string& text) {
            const char* const end = text.data() + text.size();
            // std::from_chars accepts a leading '-' but not a '+', so a single leading plus is
            // skipped by hand. A lone "+" then leaves an empty range and is refused.
            const char* begin = text.data() + (text.starts_with('+') ? 1 : 0);
            std::int64_t value = 0;
            // Base 10 is the default of std::from_chars, which is what makes "010" read as ten.
            const auto read = std::from_chars(begin, end, value);
            // read.ptr != end refuses trailing text such as "12x". A number too large for int64
            // fails with result_out_of_range, and the empty text fails with invalid_argument. For
            // example, WholeNumberIn(0, 63) refuses "64".
            if (read.ec != std::errc() || read.ptr != end || value < low || value > high) {
                return kadrix::Format("значение \"%s\" должно быть целым числом от %d до %d",
                                      kadrix::VisibleText(text), low, high);
            }
            // Writing the value back normalises the text, so "+010" becomes "10" before CLI11
            // reads it.
            text = std::to_string(value);
            return std::string();
        },
        kadrix::Format("целое от %d до %d", low, high), "range");
}

// The run options the commands that select share: the checks, the workers
// and the limit of combinations, whose help begins with `limitWhat`.
void AddChecksOption(CLI::App& command, int& options) {
    // The range 0..63 is the sum of the six check bits listed in the report's own --options help
    // (1+2+4+8+16+32 = 63).
    command
        .add_option(
            "--options", options,
            kadrix::Format("набор проверок, как у report (по умолчанию %d)", kNewCalcOptions))
        ->type_name("N")
        ->transform(WholeNumberIn(0, 63));
}

// Between 1 and 256 workers; when the option is absent the field keeps whatever default the
// argument struct gives it.
void AddJobsOption(CLI::App& command, int& jobs) {
    command.add_option("--jobs", jobs, "число потоков расчета (по умолчанию - число ядер)")
        ->type_name("N")
        ->transform(WholeNumberIn(1, 256));
}

// The upper bound is kHighestVariantLimit, so the user cannot ask for more combinations than that.
void AddLimitOption(CLI::App& command, std::int64_t& limit, const char* limitWhat) {
    command
        .add_option("--max-combinations", limit,
                    kadrix::Format("%s (по умолчанию %d)", limitWhat, MaxVariantCount))
        ->type_name("N")
        ->transform(WholeNumberIn(1, kHighestVariantLimit));
}

// CLI11 words its own mistakes of the command line in English; the tool says
// them in Russian, as it says everything else. A message of another form
// (those of the tool's own checks are Russian already) stays as it is.
std::string RussianUsage(const std::string& message) {
    // cut returns the text between the first `from` and the first `to` after it, or an empty
    // string if either is absent. For example, cut("At Most 1 required but received 2", "At Most
    // ", " required") gives "1".
    const auto cut = [&](std::string_view text, std::string_view from, std::string_view to) {
        const std::size_t start = text.find(from);
        const std::size_t end = text.find(to, start == std::string_view::npos ? 0 : start);
        return start == std::string_view::npos || end == std::string_view::npos
                   ? std::string()
                   : std::string(text.substr(start + from.size(), end - start - from.size()));
    };
    const std::string_view m = message;
    // Exact CLI11 messages are matched first, because the general patterns below would also catch
    // them with a worse wording.
    if (m == "A subcommand is required") {
        return "не задана команда (loads, check, report, select, record или materials)";
    }
    // This must come before the general " is required" case so the missing project gets its own
    // sentence.
    if (m == "PROJECT is required") {
        return "не задан файл проекта";
    }
    // An example is "CHECK is required", which becomes the general message ending with the name
    // CHECK.
    if (m.ends_with(" is required")) {
        return "не задан обязательный параметр " + cut(m, "", " is required");
    }
    // The singular and plural forms of the "not expected" message have different prefixes, so each
    // is matched on its own.
    constexpr std::string_view kExtra = "The following argument was not expected: ";
    if (m.starts_with(kExtra)) {
        return "лишний аргумент: " + std::string(m.substr(kExtra.size()));
    }
    constexpr std::string_view kExtras = "The following arguments were not expected: ";
    if (m.starts_with(kExtras)) {
        // CLI11 lists them last one first.
        std::istringstream words{std::string(m.substr(kExtras.size()))};
        std::vector<std::string> list{std::istream_iterator<std::string>(words), {}};
        std::string text;
        for (auto it = list.rbegin(); it != list.rend(); ++it) {
            text += (text.empty() ? "" : " ") + *it;
        }
        return "лишние аргументы: " + text;
    }
    // The remaining CLI11 messages have the form "NAME: details", for example an option name
    // followed by the count it wanted.
    const std::size_t colon = m.find(": ");
    if (colon != std::string_view::npos) {
        const std::string name(m.substr(0, colon));
        const std::string_view rest = m.substr(colon + 2);
        // This is the "N required ... missing" form: an option was given without its value, and
        // the wanted count is cut out of the middle.
        if (rest.ends_with(" missing") && rest.find(" required ") != std::string_view::npos) {
            return "после " + name + " не задано значение " + cut(rest, " required ", " missing");
        }
        // "At Most 1" is tested before the general "At Most " case, because that case would also
        // match it.
        if (rest.starts_with("At Most 1 required but received ")) {
            return name + " задан больше одного раза";
        }
        if (rest.starts_with("At Most ")) {
            // The received count is the last word of the message, taken after its final space.
            return "после " + name +
                   " задано значений: " + std::string(rest.substr(rest.rfind(' ') + 1)) +
                   ", а можно не больше " + cut(rest, "At Most ", " required");
        }
        if (rest.starts_with("At least ")) {
            return "после " + name + " нужно значений: " + cut(rest, "At least ", " required") +
                   ", а задано: " + std::string(rest.substr(rest.rfind(' ') + 1));
        }
        // This is the IsMember failure, "value not in {a, b}"; the allowed set is cut out of the
        // braces.
        const std::size_t notIn = rest.find(" not in {");
        if (notIn != std::string_view::npos && rest.ends_with("}")) {
            return name + ": \"" + std::string(rest.substr(0, notIn)) +
                   "\" - нет такого значения (возможны: " + cut(rest, " not in {", "}") + ")";
        }
    }
    // The excludes and requires messages start with the option name, so "-" at the start tells
    // them apart from other text that holds the same words.
    for (const auto& [word, russian] :
         {std::pair<std::string_view, std::string_view>{" excludes ", " нельзя задавать вместе с "},
          {" requires ", " задается только вместе с "}}) {
        const std::size_t at = m.find(word);
        if (at != std::string_view::npos && m.starts_with("-")) {
            return std::string(m.substr(0, at)) + std::string(russian) +
                   std::string(m.substr(at + word.size()));
        }
    }
    // A message of any other shape, including the tool's own Russian validator messages, passes
    // through unchanged.
    return message;
}

// The terminal shows the tool's text, never a control sequence that a name
// or a value carries (a material named with ESC codes): while a command runs,
// every control character but the line feed goes to the stream as
// kadrix::VisibleText writes it. Files written by the command keep their
// bytes; JSON escapes its own.
class TVisibleOutput final : public std::streambuf {
  public:
    // The stream's buffer is replaced by this object, and the old buffer is kept as target_, where
    // the filtered text finally goes.
    explicit TVisibleOutput(std::ostream& stream) : stream_(stream), target_(stream.rdbuf()) {
        stream_.rdbuf(this);
    }
    // On destruction whatever is still pending is passed without holding a trailing byte, and only
    // then is the stream given its own buffer back.
    ~TVisibleOutput() override {
        Pass(false);
        stream_.rdbuf(target_);
    }
    TVisibleOutput(const TVisibleOutput&) = delete;
    TVisibleOutput& operator=(const TVisibleOutput&) = delete;

    // Writes `text` as it is, after what is pending: the tool's own
    // separators (a tab), never a name's or a value's text.
    void PassAsIs(std::string_view text) {
        // Pending text is passed first so that the raw text lands after everything written before
        // it, in order.
        Pass(false);
        target_->sputn(text.data(), static_cast<std::streamsize>(text.size()));
    }

  protected:
    // Single characters go into the same pending buffer as block writes. Returning not_eof means a
    // write is never reported as failed here.
    int_type overflow(int_type c) override {
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            pending_ += traits_type::to_char_type(c);
            if (pending_.size() >= kChunk) {
                Pass(true);
            }
        }
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* text, std::streamsize count) override {
        // Every write is buffered and reported as fully taken; filtering happens only once kChunk
        // bytes build up, or on sync or destruction.
        pending_.append(text, static_cast<std::size_t>(count));
        if (pending_.size() >= kChunk) {
            Pass(true);
        }
        return count;
    }
    int sync() override {
        // sync keeps holding a trailing 0xC2 byte, so a flush in the middle of a two-byte sequence
        // does not split it.
        Pass(true);
        return target_->pubsync();
    }

  private:
    // 64 KiB: pending text grows to about this size before it is filtered and passed on.
    static constexpr std::size_t kChunk = 1 << 16;

    // Hands what is pending on; a first byte of a C1 control (C2) at the end
    // waits for the byte after it unless `hold` is off.
    void Pass(bool hold) {
        // In UTF-8, the C1 controls U+0080..U+009F are written as 0xC2 followed by a second byte.
        // Holding a final 0xC2 lets VisibleText see the whole pair in the next chunk. For example,
        // pending "ab\xC2" with hold passes "ab" and keeps "\xC2".
        const bool keepLast = hold && !pending_.empty() && pending_.back() == '\xC2';
        const std::size_t size = pending_.size() - (keepLast ? 1 : 0);
        const std::string visible =
            kadrix::VisibleText(std::string_view(pending_).substr(0, size), true);
        target_->sputn(visible.data(), static_cast<std::streamsize>(visible.size()));
        // Only the part that was passed is erased; a held byte stays at the front of the buffer
        // for the next pass.
        pending_.erase(0, size);
    }

    std::ostream& stream_;
    std::streambuf* target_;
    std::string pending_;
};

// A tab on `out`, through the filter of the terminal when there is one.
void WriteTab(std::ostream& out) {
    // When out's buffer is the filter, the tab goes straight to the target, so it is not written
    // in its visible form. The flush moves earlier text through first, which keeps the order.
    if (auto* visible = dynamic_cast<TVisibleOutput*>(out.rdbuf())) {
        out.flush();
        visible->PassAsIs("\t");
    } else {
        out << '\t';
    }
}

}  // namespace

int TCliApp::Run(int argc, const char* const* argv) {
    // Declared first so that it wraps out_ for every command and is undone when Run returns. err_
    // is not wrapped; each write there goes through VisibleText by hand instead.
    const TVisibleOutput visibleOut(out_);
    CLI::App app{"Расчет жесткой дорожной одежды по МР 21.03-99 из командной строки",
                 "durovia-cli"};
    app.set_help_flag("-h,--help", "показать эту справку и выйти");
    // Left empty when the option is not given; Run then takes the locale's separator after
    // parsing.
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
    // Exactly one subcommand is required; with none, CLI11 says "A subcommand is required", which
    // RussianUsage rewords.
    app.require_subcommand(1);

    CLI::App* loads =
        app.add_subcommand("loads", "Сбор нагрузки: расчетная нагрузка и интенсивность движения");
    std::string project;
    std::string output;
    // An empty type_name keeps CLI11 from printing a type after the positional argument in the
    // help.
    loads->add_option("PROJECT", project, "файл проекта (.rrc)")->required()->type_name("");
    loads->add_option("-o,--output", output, "сохранить отчет в файл (Windows-1251, строки CR LF)")
        ->type_name("FILE")
        ->check(CLI::Validator(CheckFileName, "", "file"));

    CLI::App* check = app.add_subcommand(
        "check", "Одна проверка конструкции при максимальных толщинах слоев (меню \"Расчет\")");
    std::string checkProject;
    std::string checkName;
    std::string checkOutput;
    check->add_option("PROJECT", checkProject, "файл проекта (.rrc)")->required()->type_name("");
    // IsMember limits CHECK to the six names, so RunCheck's table always finds the name it is
    // given.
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
        ->type_name("FILE")
        ->check(CLI::Validator(CheckFileName, "", "file"));

    CLI::App* report = app.add_subcommand(
        "report", "Полный отчет о расчете конструкции при максимальных толщинах слоев");
    std::string reportProject;
    std::string reportOutput;
    // Starts at kNewCalcOptions, so the value stays as it is when --options is absent.
    int reportOptions = kNewCalcOptions;
    report->add_option("PROJECT", reportProject, "файл проекта (.rrc)")->required()->type_name("");
    report
        ->add_option("--options", reportOptions,
                     kadrix::Format("набор проверок: сумма 1 - плита, 2 - сдвиг, 4 - растяжение "
                                    "при изгибе, 8 - морозоустойчивость, 16 - дренаж, 32 - "
                                    "статическая нагрузка (по умолчанию %d)",
                                    kNewCalcOptions))
        ->type_name("N")
        ->transform(WholeNumberIn(0, 63));
    report
        ->add_option("-o,--output", reportOutput,
                     "сохранить отчет в файл (Windows-1251, строки CR LF)")
        ->type_name("FILE")
        ->check(CLI::Validator(CheckFileName, "", "file"));

    CLI::App* select = app.add_subcommand(
        "select", "Подбор конструкции: все сочетания толщин слоев, от дешевых к дорогим");
    TSelectArgs selectArgs;
    select->add_option("PROJECT", selectArgs.Project, "файл проекта (.rrc)")
        ->required()
        ->type_name("");
    AddChecksOption(*select, selectArgs.Options);
    AddJobsOption(*select, selectArgs.Jobs);
    AddLimitOption(*select, selectArgs.MaxCombinations,
                   "наибольшее допустимое число сочетаний толщин");
    select
        ->add_option("--cheapest", selectArgs.Cheapest,
                     "только K первых вариантов списка: сочетания проверяются от дешевых к "
                     "дорогим, пока K первых вариантов не станут известны (те же, что дал бы "
                     "полный перебор, с теми же ключами стоимости); --max-combinations тогда "
                     "ограничивает число проверенных сочетаний, а не возможных")
        ->type_name("K")
        ->transform(WholeNumberIn(1, kHighestVariantLimit));
    // The flag's option pointer is kept so that the output options below can exclude it.
    auto* json = select->add_flag("--json", selectArgs.Json,
                                  "вывести варианты в JSON: число, затем для каждого варианта "
                                  "место, стоимость, ключ стоимости и толщины");
    select
        ->add_option("--report", selectArgs.Report,
                     "полный отчет о расчете K-го варианта списка (как \"Отчет...\")")
        ->type_name("K")
        ->check(CLI::Validator(CheckPosition, "", "position"))
        ->excludes(json);
    // expected(2) reads K and FILE into the vector; application_index applies the position check
    // to element 0 and the file-name check to element 1.
    select
        ->add_option("--drawing", selectArgs.Drawing,
                     "записать чертеж конструкции K-го варианта списка в файл DXF")
        ->type_name("K FILE.dxf")
        ->expected(2)
        ->check(CLI::Validator(CheckPosition, "", "position").application_index(0))
        ->check(CLI::Validator(CheckFileName, "", "file").application_index(1))
        ->excludes(json)
        ->excludes("--report");
    // Taken together, these excludes make --json, --report, --drawing and --table pairwise
    // exclusive, so RunSelect's chain of branches sees at most one of them.
    select
        ->add_option("--table", selectArgs.Table,
                     "заполнить ведомость результатов (документ Word) для K-го варианта списка")
        ->type_name("K FILE.docx")
        ->expected(2)
        ->check(CLI::Validator(CheckPosition, "", "position").application_index(0))
        ->check(CLI::Validator(CheckFileName, "", "file").application_index(1))
        ->excludes(json)
        ->excludes("--report")
        ->excludes("--drawing");

    CLI::App* sweep = app.add_subcommand(
        "sweep",
        "Чувствительность: одно исходное данное меняется по точкам диапазона, и в каждой точке "
        "находится самая дешевая конструкция, удовлетворяющая условиям");
    TSweepArgs sweepArgs;
    sweep->add_option("PROJECT", sweepArgs.Project, "файл проекта (.rrc)")
        ->required()
        ->type_name("");
    // --input is required even for "list", which needs neither --from, --to nor --points.
    sweep
        ->add_option("--input", sweepArgs.Input,
                     "имя исходного данного (reliability, growth, price2, ...); list - вывести "
                     "имена и названия данных, которые можно менять в этом проекте")
        ->required()
        ->type_name("NAME");
    // The bounds stay text here, because the separator they are read with is set only after
    // parsing.
    sweep
        ->add_option("--from", sweepArgs.From,
                     "первое значение (с разделителем дробной части, который действует)")
        ->type_name("A");
    sweep
        ->add_option("--to", sweepArgs.To,
                     "последнее значение; точки делят диапазон на равные части")
        ->type_name("B");
    sweep
        ->add_option("--points", sweepArgs.Points,
                     kadrix::Format("число точек, от 1 до %d", TSensitivity::kMaxPoints))
        ->type_name("N")
        ->transform(WholeNumberIn(1, TSensitivity::kMaxPoints));
    AddChecksOption(*sweep, sweepArgs.Options);
    AddJobsOption(*sweep, sweepArgs.Jobs);
    AddLimitOption(*sweep, sweepArgs.MaxCombinations,
                   "наибольшее число сочетаний толщин, проверяемых в одной точке");
    auto* sweepJson = sweep->add_flag(
        "--json", sweepArgs.Json,
        "вывести точки в JSON: значение, стоимость, толщины слоев или причина, по которой ни "
        "одна конструкция не подходит");
    // --csv and --json cannot be given together; with neither of them RunSweep prints an aligned
    // table.
    sweep
        ->add_flag("--csv", sweepArgs.Csv,
                   "вывести точки таблицей CSV (через \";\", если разделитель дробной части - "
                   "запятая, иначе через \",\")")
        ->excludes(sweepJson);

    CLI::App* recordCommand = app.add_subcommand(
        "record", "Расчет в PDF: условия, нагрузки, конструкция с чертежом и все проверки");
    TRecordArgs recordArgs;
    recordCommand->add_option("PROJECT", recordArgs.Project, "файл проекта (.rrc)")
        ->required()
        ->type_name("");
    // When --variant is not given the field keeps its default, and RunRecord takes the path
    // without a selection.
    recordCommand
        ->add_option("--variant", recordArgs.Variant,
                     "расчет K-го варианта списка подбора (по умолчанию - конструкция при "
                     "максимальных толщинах слоев)")
        ->type_name("K")
        ->check(CLI::Validator(CheckPosition, "", "position"));
    AddChecksOption(*recordCommand, recordArgs.Options);
    AddLimitOption(*recordCommand, recordArgs.MaxCombinations,
                   "наибольшее допустимое число сочетаний толщин при подборе");
    // The PDF name is required, so record has no terminal form.
    recordCommand
        ->add_option("-o,--output", recordArgs.Output, "файл PDF, в который записать расчет")
        ->required()
        ->type_name("FILE.pdf")
        ->check(CLI::Validator(CheckFileName, "", "file"));

    CLI::App* materials = app.add_subcommand(
        "materials", "Кодификатор материалов: дерево материалов и дополнительные материалы");
    std::string code;
    materials->add_option("--code", code, "показать один код: его группу и параметры")
        ->type_name("N")
        ->check(CLI::Validator(CheckCode, "", "code"));

    try {
        // --help arrives as a ParseError whose exit code is Success; app.exit then prints the help
        // to out_, through the filter.
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
            return app.exit(e, out_, err_);  // --help
        }
        // Every other parse error becomes a usage error, using CLI11's text reworded into Russian
        // where RussianUsage knows its form.
        return UsageError(RussianUsage(e.what()));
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
        {recordArgs.Project, recordArgs.Output},
    };
    for (const auto& [input, written] : outputs) {
        // With the error_code overload, an output file that does not exist yet makes equivalent
        // return false without throwing, so a new file passes.
        std::error_code ec;
        if (!written.empty() && std::filesystem::equivalent(input, written, ec)) {
            return UsageError(kadrix::Format(
                "файл \"%s\" - это файл проекта; результат в него не записывается, проект "
                "остается как был",
                written));
        }
    }

    // The separator is set after parsing and before any command reads a number, so the --from and
    // --to values are read with it.
    kadrix::SetDecimalSeparator(separator.empty() ? kadrix::LocaleDecimalSeparator()
                                                  : separator[0]);
    if (!catalogue.empty()) {
        SetCatalogueDir(catalogue);
    }
    // require_subcommand(1) means exactly one of these branches is taken; kExitUsage below is
    // returned only if none reports itself parsed.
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
    if (sweep->parsed()) {
        return RunSweep(sweepArgs);
    }
    if (recordCommand->parsed()) {
        return RunRecord(recordArgs);
    }
    if (materials->parsed()) {
        return RunMaterials(code);
    }
    return kExitUsage;
}

int TCliApp::UsageError(const std::string& reason) {
    // The reason may repeat user text, so it passes through VisibleText like everything else
    // written to err_.
    err_ << "Ошибка в командной строке: " << kadrix::VisibleText(reason, true) << '\n'
         << "Справка: durovia-cli --help" << std::endl;
    return kExitUsage;
}

template <typename F>
int TCliApp::Guarded(F&& command, int stopped, std::string_view doing) {
    try {
        return command();
    } catch (const kadrix::EAbort&) {
        return stopped;
    } catch (...) {
        // A number that does not convert is named with its input here, in
        // Russian, as the window names it; the standard library's errors are
        // said in Russian too.
        err_ << kadrix::VisibleText(kadrix::CurrentErrorMessage(doing), true) << std::endl;
        return kExitError;
    }
}

void TCliApp::ShowWarning(const std::string& text) {
    err_ << kadrix::VisibleText(text, true) << std::endl;
}

namespace {

// Declared ahead because ShowMessages uses it; its definition is in the later anonymous namespace,
// next to the flag it reads.
void StopIfInterrupted();
// Long outputs look at Ctrl+C once every this many lines or cells.
constexpr std::int64_t kItemsBetweenStops = 4096;

}  // namespace

void TCliApp::ShowMessages(const char* caption, const TReport& report, const std::string& output) {
    if (!output.empty()) {
        SaveMessages(output, report.Lines());
    }
    err_ << caption << std::endl;
    std::int64_t written = 0;
    for (const std::string& line : report.Lines()) {
        if (++written % kItemsBetweenStops == 0) {
            StopIfInterrupted();
        }
        out_ << line << '\n';
    }
    out_.flush();
}

int TCliApp::RunLoads(const std::string& project, const std::string& output) {
    return Guarded(
        [&] {
            TDesign design;
            ReadProjectFile(design, project);
            ShowMessages(kLoadCollectionCaption, CalcLoadings(design), output);
            return kExitOk;
        },
        kExitError, "сбора нагрузки");
}

int TCliApp::RunCheck(const std::string& project, const std::string& check,
                      const std::string& output) {
    // Maps each name allowed by IsMember to its check; the default of Deflect is always replaced,
    // because the parser lets only these six names through.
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
    return Guarded(
        [&] {
            LoadCatalogue();
            TDesign design;
            ReadProjectFile(design, project);
            const TCheckReport result = RunCheckCommand(design, command, Context());
            ShowMessages(CheckCommandCaption(command), result.Report, output);
            // A failed check gives kExitFailed, which is kept apart from kExitError (the run
            // itself broke) so scripts can tell the two cases apart.
            return result.Passed ? kExitOk : kExitFailed;
        },
        kExitError, "выполнения расчета");
}

int TCliApp::RunReport(const std::string& project, int options, const std::string& output) {
    return Guarded(
        [&] {
            LoadCatalogue();
            TDesign design;
            ReadProjectFile(design, project);
            // A value given with --options replaces the set of checks stored in the project.
            design.SetCalcOptions(options);
            const TCheckReport result = RunVariantReport(design, Context());
            ShowMessages(kVariantReportCaption, result.Report, output);
            return result.Passed ? kExitOk : kExitFailed;
        },
        kExitError, "построения отчета");
}

namespace {

// Ctrl+C during a selection asks it to stop, as "Стоп" does in the window;
// the listing that follows stops too. Until the handler is installed, and
// in the other commands, Ctrl+C ends the tool at once.
std::atomic<bool> stopRequested{false};

extern "C" void OnInterrupt(int) {
    // The handler only stores to the atomic flag. The stop itself happens where the flag is read:
    // in StopRequested, or in StopIfInterrupted, which throws.
    stopRequested = true;
}

// Ends the command silently (exit 130) once Ctrl+C was pressed.
void StopIfInterrupted() {
    // Relaxed order is enough, because only the flag itself is read and no other data is published
    // with it.
    if (stopRequested.load(std::memory_order_relaxed)) {
        throw kadrix::EAbort();
    }
}

// The selection's progress on the terminal: one line redrawn in place on
// stderr while it is a terminal; Ctrl+C is taken either way.
class TTerminalProgress : public TProgressSink {
  public:
    // tty_ tests file descriptor 2, so the bar is drawn only when standard error is a terminal.
    // The flag is cleared before the handler goes in, so an earlier press does not stop this run.
    explicit TTerminalProgress(std::ostream& err) : err_(err), tty_(::isatty(2) != 0) {
        stopRequested = false;
        previous_ = std::signal(SIGINT, OnInterrupt);
    }
    ~TTerminalProgress() override {
        // The previous handler is put back and the flag cleared, so after this object ends, Ctrl+C
        // again ends the tool at once.
        std::signal(SIGINT, previous_);
        stopRequested = false;
    }
    TTerminalProgress(const TTerminalProgress&) = delete;
    TTerminalProgress& operator=(const TTerminalProgress&) = delete;

    // The total given to Open is not used; the bar starts empty at "0%".
    void Open(const std::string& title, std::int64_t) override {
        title_ = title;
        Draw(0, "0%", "0 сек.");
    }
    void Update(std::int64_t position, std::int64_t total, const std::string& percent,
                const std::string& elapsed) override {
        // The fill is position * kWidth / total in integer steps. For example, 4321 of 10000 gives
        // 129630 / 10000 = 12 of 30 marks. A total of zero draws an empty bar.
        Draw(total > 0 ? static_cast<int>(position * kWidth / total) : 0, percent, elapsed);
    }
    bool StopRequested() override { return stopRequested; }
    void ShowStage(const std::string& text) override {
        if (tty_) {
            // "\r" returns to the start of the line and the ANSI "\033[K" erases it, so the stage
            // text replaces the bar in place.
            err_ << "\r\033[K" << title_ << " " << text << std::flush;
        }
    }
    void Close() override {
        if (tty_) {
            // The line is cleared so that whatever the command prints next starts on an empty
            // line.
            err_ << "\r\033[K" << std::flush;
        }
    }

  private:
    static constexpr int kWidth = 30;

    void Draw(int filled, const std::string& percent, const std::string& elapsed) {
        if (!tty_) {
            return;
        }
        // The marks and dots add up to kWidth for any fill from 0 to kWidth, so the bar keeps a
        // fixed length.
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
    // stands whole in memory as text. Ctrl+C is looked at every few thousand
    // cells: a long list, or a variant of very many layers.
    const TVariantsTable table(design, variants);
    // The table has one column before the layers and then one column per layer, which is why the
    // loops run c from 0 to layers.
    const int layers = variants.LayerCount();
    std::int64_t made = 0;
    const auto next = [&made] {
        if (++made % kItemsBetweenStops == 0) {
            StopIfInterrupted();
        }
    };
    std::vector<std::string> header = {table.Caption(0)};
    for (int i = 0; i < layers; ++i) {
        next();
        header.push_back(table.Caption(i + 1));
    }
    // Every cell read passes through next(), so both passes over a long list look at Ctrl+C.
    const auto cell = [&](std::int32_t row, int column) {
        next();
        return table.Cell(row, column);
    };
    std::vector<std::size_t> widths(header.size());
    for (std::size_t c = 0; c < header.size(); ++c) {
        // Widths are measured with kadrix::Utf8Length and not byte counts, so Cyrillic captions
        // are padded by the number of characters.
        widths[c] = kadrix::Utf8Length(header[c]);
    }
    for (std::int32_t j = 0; j < variants.Count(); ++j) {
        for (int c = 0; c <= layers; ++c) {
            widths[std::size_t(c)] =
                std::max(widths[std::size_t(c)], kadrix::Utf8Length(cell(j, c)));
        }
    }
    std::string line;
    // Cells are right-aligned: a column 5 wide holding "12" gets three spaces before it, and
    // columns are separated by two spaces.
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
    out_ << table.CountText() << '\n';
}

void TCliApp::PrintVariantsJson(const TDesign& design, const TVariantList& variants,
                                std::int64_t combinations, std::int64_t checked) {
    // The document dump(2) would write, written value by value, so that
    // neither a long list nor a variant of very many layers stands whole in
    // memory, and Ctrl+C is looked at every few thousand values.
    std::int64_t made = 0;
    // Each scalar is written as ordered_json would dump it, so strings get JSON escaping and
    // numbers get JSON formatting.
    const auto text = [](const auto& value) { return nlohmann::ordered_json(value).dump(); };
    // An array of `count` values at nesting `depth`, each written by
    // write(i), indented as dump(2) indents it.
    const auto array = [&](std::int64_t count, int depth, const auto& write) {
        if (count == 0) {
            // An empty array is written "[]" on one line, as dump(2) writes it.
            out_ << "[]";
            return;
        }
        // At depth d the items are indented 2d+2 spaces and the closing bracket 2d. Depth 1 gives
        // 4 and 2; the thickness arrays at depth 3 give 8 and 6, matching the 6-space fields of
        // each variant object.
        const std::string indent(std::size_t(2 * depth + 2), ' ');
        out_ << '[';
        for (std::int64_t i = 0; i < count; ++i) {
            if (++made % kItemsBetweenStops == 0) {
                StopIfInterrupted();
            }
            out_ << (i == 0 ? "\n" : ",\n") << indent;
            write(i);
        }
        out_ << '\n' << std::string(std::size_t(2 * depth), ' ') << ']';
    };
    // A count too large to be counted is null, with the bound it exceeds.
    if (combinations > kMaxCountedCombinations) {
        // A count above kMaxCountedCombinations is written as null, and the bound itself is given
        // as "combinations_above".
        out_ << "{\n  \"combinations\": null,\n  \"combinations_above\": "
             << text(kMaxCountedCombinations);
    } else {
        out_ << "{\n  \"combinations\": " << text(combinations);
    }
    // A negative checked means the key is left out; RunSelect passes -1 unless --cheapest was
    // given.
    if (checked >= 0) {
        out_ << ",\n  \"checked\": " << text(checked);
    }
    out_ << ",\n  \"count\": " << text(variants.Count()) << ",\n  \"layers\": ";
    array(design.LayerCount(), 1,
          [&](std::int64_t i) { out_ << text(design.LayerRow(int(i)).Name); });
    out_ << ",\n  \"variants\": ";
    // The prices are worked out once, before the loop, and each variant's cost is then taken from
    // its thicknesses and these prices.
    const std::vector<double> prices = LayerPrices(design, StopIfInterrupted);
    array(variants.Count(), 1, [&](std::int64_t j) {
        const auto row = static_cast<std::int32_t>(j);
        const std::vector<double> thicknesses = variants.GetVariantThicknesses(row);
        // Positions are shown from 1, matching the K of --report, --drawing and --table.
        out_ << "{\n      \"position\": " << text(row + 1)
             << ",\n      \"cost\": " << text(static_cast<double>(VariantCost(thicknesses, prices)))
             << ",\n      \"key\": " << text(variants.Key(row)) << ",\n      \"thicknesses\": ";
        array(std::int64_t(thicknesses.size()), 3, [&](std::int64_t i) {
            // Each thickness is rounded to the grid, as in the Json output of the sweep.
            out_ << text(kadrix::RoundToGrid(thicknesses[std::size_t(i)]));
        });
        out_ << "\n    }";
    });
    out_ << "\n}\n";
}

int TCliApp::RunSelect(const TSelectArgs& args) {
    return Guarded(
        [&] {
            LoadCatalogue();
            TDesign design;
            ReadProjectFile(design, args.Project);
            design.SetCalcOptions(args.Options);
            // The selection's own copy is made while Ctrl+C still ends the
            // tool at once: a design of a million layers takes seconds to
            // copy.
            TDesign selected = design;
            // The progress, and with it the Ctrl+C handler, starts only after the copy above, so a
            // press during the copy still ends the tool.
            TTerminalProgress progress(err_);
            const TRunContext context = Context(&progress);
            TSelectionSettings settings;
            settings.Jobs = args.Jobs;
            settings.MaxCombinations = args.MaxCombinations;
            // LimitPlace names the option that the refusal message tells the user to raise.
            settings.LimitPlace = "--max-combinations";
            const TSelectionResult result =
                args.Cheapest > 0 ? SelectCheapestConstructions(std::move(selected), args.Cheapest,
                                                                settings, context)
                                  : SelectConstructions(std::move(selected), settings, context);
            // For every outcome except Found, ShowUnlisted has already printed its message and
            // returns the exit code.
            if (const std::optional<int> code = ShowUnlisted(result)) {
                return *code;
            }
            const TVariantList& variants = *result.Variants;
            // With --cheapest, reaching the limit of checked combinations is reported on err_; the
            // variants found so far are still listed.
            if (result.LimitReached) {
                err_ << CheapestLimitNote(result.Checked, variants.Count(), args.Cheapest)
                     << std::endl;
            }
            const auto listed = [&](int position) {
                // The validators checked only K >= 1, so the upper end is checked here against the
                // real count. For example, K = 7 with 5 variants passes a message naming the count
                // to kadrix::Check.
                kadrix::Check(position >= 1 && position <= variants.Count(),
                              kadrix::Format("Нет варианта с номером %d: всего %s", position,
                                             kadrix::CountText(variants.Count(), "вариант",
                                                               "варианта", "вариантов")));
                return variants.GetVariantThicknesses(position - 1);
            };
            if (!args.Table.empty()) {
                // The text was checked by CheckPosition through the same StrToInt, so it reads
                // back as the same number here.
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
                // The design is not needed after: the report takes it whole.
                const TCheckReport report =
                    RunVariantCheck(std::move(design), listed(args.Report), context);
                ShowMessages(kVariantReportCaption, report.Report);
            } else if (args.Json) {
                PrintVariantsJson(design, variants, result.Combinations,
                                  args.Cheapest > 0 ? result.Checked : -1);
            } else {
                PrintVariants(design, variants);
            }
            out_.flush();
            return kExitOk;
        },
        kExitStopped, "подбора конструкции");
}

int TCliApp::RunSweep(const TSweepArgs& args) {
    const bool list = args.Input == "list";
    // These checks run before Guarded, so a missing or badly typed bound ends with the usage exit
    // code, not kExitError.
    if (!list && (args.From.empty() || args.To.empty() || args.Points == 0)) {
        return UsageError("для расчета чувствительности нужны --from, --to и --points");
    }
    // The bounds are read as the designer types them, with the separator in
    // force.
    long double bounds[2] = {0, 0};
    const std::pair<const char*, const std::string*> typed[] = {{"--from", &args.From},
                                                                {"--to", &args.To}};
    // With "list" the loop does not run, and the bounds stay zero and are not used.
    for (std::size_t i = 0; i < std::size(typed) && !list; ++i) {
        try {
            // The bound is read with the separator Run set; with ',' in force, "0,8" reads as 0.8.
            bounds[i] = kadrix::StrToFloat(kadrix::Trim(*typed[i].second));
        } catch (const kadrix::EConvertError&) {
            return UsageError(kadrix::Format(
                "%s: \"%s\" - не число (разделитель дробной части - \"%s\")", typed[i].first,
                kadrix::VisibleText(*typed[i].second), std::string(1, kadrix::DecimalSeparator())));
        }
    }
    return Guarded(
        [&] {
            LoadCatalogue();
            TDesign design;
            ReadProjectFile(design, args.Project);
            design.SetCalcOptions(args.Options);
            const std::vector<TSensitivityInput> inputs = SensitivityInputs(design);
            if (list) {
                for (const TSensitivityInput& input : inputs) {
                    out_ << input.Name;
                    WriteTab(out_);
                    out_ << input.Caption << '\n';
                }
                out_.flush();
                return kExitOk;
            }
            // A name that is not among this project's inputs is a usage error, and the message
            // points to the list command.
            if (std::none_of(inputs.begin(), inputs.end(), [&](const TSensitivityInput& input) {
                    return input.Name == args.Input;
                })) {
                return UsageError(kadrix::Format(
                    "в этом проекте нет исходного данного \"%s\", которое можно менять; их "
                    "список: durovia-cli sweep %s --input list",
                    args.Input, args.Project));
            }
            std::optional<TSensitivity> sensitivity;
            // The construction is caught separately so that an ECadError about the range or the
            // points becomes a usage error, not a failed run.
            try {
                sensitivity.emplace(design, args.Input, bounds[0], bounds[1], args.Points);
            } catch (const kadrix::ECadError& e) {
                return UsageError(e.what());
            }
            TTerminalProgress progress(err_);
            TSelectionSettings settings;
            settings.Jobs = args.Jobs;
            settings.MaxCombinations = args.MaxCombinations;
            const TSensitivityResult result = sensitivity->Run(settings, Context(&progress));
            // If the layer ranges are invalid, the sweep gives their messages and ends with
            // kExitError, as the selection does.
            if (!result.RangesValid) {
                ShowMessages(kRangeMessagesCaption, result.Report);
                return kExitError;
            }
            if (args.Json) {
                PrintSweepJson(design, sensitivity->Input(), result.Points);
            } else if (args.Csv) {
                out_ << SensitivityCsv(design, sensitivity->Input().Caption, result.Points);
            } else {
                PrintSweep(design, sensitivity->Input().Caption, result.Points);
            }
            out_.flush();
            return kExitOk;
        },
        kExitStopped, "анализа чувствительности");
}

void TCliApp::PrintSweep(const TDesign& design, const std::string& caption,
                         const std::vector<TSensitivityPoint>& points) {
    // The columns of the variants' list after the input's: a point where no
    // construction passes says why after its value.
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> header = {caption, "Стоимость"};
    for (int i = 0; i < design.LayerCount(); ++i) {
        header.push_back(kadrix::Format("Слой %d - %s", i + 1, design.LayerRow(i).Name));
    }
    std::vector<std::size_t> widths(header.size());
    for (std::size_t c = 0; c < header.size(); ++c) {
        widths[c] = kadrix::Utf8Length(header[c]);
    }
    // A point where nothing passes has only its value cell, so width measuring stops at the row's
    // length, and its message is written after the row.
    for (const TSensitivityPoint& point : points) {
        std::vector<std::string> row = {point.Text};
        if (point.Found) {
            row.push_back(kadrix::FloatToStrFixed(point.Key, 0, 15));
            for (double h : point.Thicknesses) {
                row.push_back(kadrix::GridToStr(h));
            }
        }
        for (std::size_t c = 0; c < row.size() && c < widths.size(); ++c) {
            widths[c] = std::max(widths[c], kadrix::Utf8Length(row[c]));
        }
        rows.push_back(std::move(row));
    }
    const auto line = [&](const std::vector<std::string>& cells) {
        std::string text;
        for (std::size_t c = 0; c < cells.size(); ++c) {
            if (c > 0) {
                text += "  ";
            }
            // Cells are right-aligned to the widths measured from the header and all rows, as in
            // PrintVariants.
            text.append(widths[c] - kadrix::Utf8Length(cells[c]), ' ');
            text += cells[c];
        }
        return text;
    };
    out_ << line(header) << '\n';
    for (std::size_t j = 0; j < points.size(); ++j) {
        out_ << line(rows[j]);
        if (!points[j].Found) {
            out_ << "  " << points[j].Message;
        }
        out_ << '\n';
    }
}

void TCliApp::PrintSweepJson(const TDesign& design, const TSensitivityInput& input,
                             const std::vector<TSensitivityPoint>& points) {
    // The document is built whole in memory; the number of points is limited by
    // TSensitivity::kMaxPoints.
    nlohmann::ordered_json document;
    document["input"] = input.Name;
    document["caption"] = input.Caption;
    document["layers"] = nlohmann::ordered_json::array();
    for (int i = 0; i < design.LayerCount(); ++i) {
        document["layers"].push_back(design.LayerRow(i).Name);
    }
    document["points"] = nlohmann::ordered_json::array();
    for (const TSensitivityPoint& point : points) {
        nlohmann::ordered_json item;
        item["value"] = static_cast<double>(point.Value);
        // All four keys are set first so that each point, found or not, has them in the same
        // order, since ordered_json keeps insertion order.
        item["cost"] = nullptr;
        item["thicknesses"] = nullptr;
        item["message"] = nullptr;
        if (point.Found) {
            item["cost"] = point.Cost;
            item["thicknesses"] = nlohmann::ordered_json::array();
            for (double h : point.Thicknesses) {
                item["thicknesses"].push_back(kadrix::RoundToGrid(h));
            }
        } else {
            item["message"] = point.Message;
        }
        document["points"].push_back(std::move(item));
    }
    out_ << document.dump(2) << '\n';
}

std::optional<int> TCliApp::ShowUnlisted(const TSelectionResult& result) {
    switch (result.Outcome) {
        case TSelectionOutcome::InvalidRanges:
            ShowMessages(kRangeMessagesCaption, result.Report);
            return kExitError;
        case TSelectionOutcome::TooMany:
            err_ << result.Message << std::endl;
            return kExitError;
        case TSelectionOutcome::NoneFound:
            err_ << kNoVariantMessage << std::endl;
            // If building the report at maximum thicknesses failed, that exception is thrown again
            // for Guarded to report. Otherwise the report is shown and the run ends with
            // kExitFailed.
            if (result.ReportError) {
                std::rethrow_exception(result.ReportError);
            }
            ShowMessages(kMaxThicknessCaption, result.Report);
            return kExitFailed;
        case TSelectionOutcome::Found:
            // Only Found returns nothing, and the callers then go on to use result.Variants.
            break;
    }
    return std::nullopt;
}

int TCliApp::RunRecord(const TRecordArgs& args) {
    return Guarded(
        [&] {
            LoadCatalogue();
            TDesign design;
            ReadProjectFile(design, args.Project);
            design.SetCalcOptions(args.Options);
            TCalculationRecord record;
            if (args.Variant > 0) {
                // As in RunSelect, the copy for the selection is made before the progress, and its
                // Ctrl+C handler, exist.
                TDesign selected = design;
                TTerminalProgress progress(err_);
                TSelectionSettings settings;
                settings.MaxCombinations = args.MaxCombinations;
                settings.LimitPlace = "--max-combinations";
                const TSelectionResult result =
                    SelectConstructions(std::move(selected), settings, Context(&progress));
                if (const std::optional<int> code = ShowUnlisted(result)) {
                    return *code;
                }
                // The selection holds a pointer into result.Variants, which lives until the end of
                // this block and so through BuildCalculationRecord.
                const TRecordSelection selection{result.Variants.get(), args.Variant};
                record = BuildCalculationRecord(design, &selection, Context(&progress));
            } else {
                record = BuildCalculationRecord(design, nullptr, Context());
            }
            // The PDF is written whether or not the checks passed; the exit code tells the two
            // apart.
            WriteRecordPdf(record, args.Output);
            err_ << kadrix::Format("Расчет записан в файл %s", args.Output) << std::endl;
            return record.Passed ? kExitOk : kExitFailed;
        },
        kExitStopped, "построения расчета в PDF");
}

int TCliApp::RunMaterials(const std::string& code) {
    return Guarded(
        [&] {
            LoadCatalogue();
            if (!code.empty()) {
                // Trimmed as CheckCode trimmed it, so the number that was accepted is the one
                // printed.
                PrintCode(kadrix::StrToInt(kadrix::Trim(code)));
            } else {
                PrintMaterialTree();
            }
            out_.flush();
            return kExitOk;
        },
        kExitError, "чтения каталога материалов");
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
        // A leading '&' is dropped from the name before it is printed.
        if (!name.empty() && name[0] == '&') {
            name.erase(0, 1);
        }
        // Rows are indented two spaces per level below the first; for example level 3 gives four
        // spaces, and levels 0 and 1 give none.
        out_ << std::string(std::size_t(std::max(rec.Level - 1, 0)) * 2, ' ');
        // Only a positive code is printed before the name; other rows show just the name.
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
    // A type inside the range of MaterialTypeItems is printed by its name, and any other value is
    // printed as its number.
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
    // Every code gets its family line and its name line, even a code that is not in the material
    // tree.
    out_ << "Код " << code << ": " << CodeFamilyName(family) << '\n';
    const std::int32_t row = MaterialTree().FindByCode(code);
    out_ << "Наименование: "
         << (row >= 0 ? MaterialFullName(MaterialTree(), row) : "(нет в кодификаторе)") << '\n';
    if (family == TCodeFamily::Extra) {
        const std::int32_t extra = ExtraMaterials().FindByCode(code);
        // A code of the Extra family must also have a row among the extra materials; otherwise
        // kadrix::Check is given a message naming the code.
        kadrix::Check(extra >= 0, kadrix::Format("Нет данных для материала с кодом %d", code));
        PrintExtraMaterial(ExtraMaterials().Rec(extra));
    }
}

}  // namespace durovia
