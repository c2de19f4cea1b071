// Every kind of error that can end a command, through the one translation
// the window's error box and the tool's error output use: the program's own
// errors keep their texts (the English conversion texts the reports have
// always shown included); whatever the standard library raises is said in Russian, with
// what was being done when memory ran out.
#include "SystemErrors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <future>
#include <ios>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "CadGlb.h"

namespace kadrix {
namespace {

// Raises the error and answers what the user is told of it.
std::string Said(const std::function<void()>& raise, std::string_view doing = {}) {
    try {
        raise();
    } catch (...) {
        return CurrentErrorMessage(doing);
    }
    return "<no error>";
}

// Whether the text has a Latin letter outside the quotes (a file's name may
// have them).
bool HasLatinOutsideQuotes(const std::string& text) {
    bool quoted = false;
    for (const char c : text) {
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) {
            return true;
        }
    }
    return false;
}

TEST(SystemErrorsTest, EveryKindOfErrorIsSaidInRussian) {
    using std::errc;
    const auto system = [](errc e) { return std::make_error_code(e); };
    struct Case {
        const char* kind;
        std::function<void()> raise;
        std::string said;
    };
    const Case cases[] = {
        {"memory", [] { throw std::bad_alloc(); }, "Недостаточно памяти для построения отчета"},
        {"array size", [] { throw std::bad_array_new_length(); },
         "Недостаточно памяти для построения отчета"},
        {"container size",
         [] { std::vector<double>().reserve(std::vector<double>().max_size() + 1); },
         "Недостаточно памяти для построения отчета"},
        {"system memory", [&] { throw std::system_error(system(errc::not_enough_memory)); },
         "Недостаточно памяти для построения отчета"},
        {"threads", [&] { throw std::system_error(EAGAIN, std::system_category(), "thread"); },
         "Системная ошибка: системе не хватает ресурсов (например, потоков)"},
        {"disk full", [&] { throw std::system_error(system(errc::no_space_on_device), "write"); },
         "Системная ошибка: недостаточно места на диске"},
        {"unnamed system error", [] { throw std::system_error(EHOSTDOWN, std::system_category()); },
         "Системная ошибка: ошибка с кодом " + std::to_string(EHOSTDOWN)},
        {"other category",
         [] { throw std::system_error(std::make_error_code(std::future_errc::broken_promise)); },
         "Системная ошибка: ошибка с кодом " +
             std::to_string(int(std::future_errc::broken_promise))},
        {"file", [] { (void)std::filesystem::file_size("/nonexistent/project.rrc"); },
         "Ошибка при работе с файлом \"/nonexistent/project.rrc\": файл или папка не найдены"},
        {"file system",
         [&] { throw std::filesystem::filesystem_error("x", system(errc::permission_denied)); },
         "Ошибка файловой системы: нет прав доступа"},
        {"stream", [] { throw std::ios_base::failure("basic_ios::clear"); },
         "Ошибка чтения или записи файла"},
        {"conversion", [] { (void)std::stoi("l"); }, "Неверное число"},
        {"conversion range", [] { (void)std::stoi("99999999999"); },
         "Число вне допустимого диапазона"},
        {"arithmetic", [] { throw std::overflow_error("overflow"); },
         "Результат вычисления вне допустимого диапазона"},
        {"other standard error", [] { throw std::runtime_error("boom"); },
         "Непредвиденная ошибка программы"},
        {"no standard error", [] { throw 42; }, "Непредвиденная ошибка программы"},
        // The program's own errors keep their texts, the English conversion
        // texts among them.
        {"program", [] { throw ECadError("Не задана категоря"); }, "Не задана категоря"},
        {"file of the program",
         [] { throw EInOutError("Invalid numeric input: строка 63, записано \"l\""); },
         "Invalid numeric input: строка 63, записано \"l\""},
        {"conversion of the program",
         [] { ReadField("Глубина промерзания", [] { return StrToFloat("1,4м"); }); },
         "Неверное числовое значение \"1,4м\" в поле \"Глубина промерзания\""},
    };
    for (const Case& c : cases) {
        const std::string said = Said(c.raise, "построения отчета");
        EXPECT_EQ(said, c.said) << c.kind;
        if (std::string(c.kind).find("program") == std::string::npos) {
            EXPECT_FALSE(HasLatinOutsideQuotes(said)) << c.kind << ": " << said;
        }
    }
    // Without what was being done, memory names the command.
    EXPECT_EQ(Said([] { throw std::bad_alloc(); }), "Недостаточно памяти для выполнения команды");
    EXPECT_EQ(UserMessage(std::bad_alloc()), "Недостаточно памяти для выполнения команды");
}

}  // namespace
}  // namespace kadrix
