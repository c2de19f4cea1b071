// What the user is told of any error that ends a command, in Russian: the
// program's own errors say their message; the errors the standard library
// raises (memory running out, system and file errors, conversions) are said
// in the program's words, never in the library's English ones. The window's
// error box and the tool's error output both take their text from here.
#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <system_error>

namespace kadrix {

// What the memory refusal names when the caller does not say what it was
// doing: "Недостаточно памяти для выполнения команды".
inline constexpr const char* kDoingCommand = "выполнения команды";

// The text of `error` for the user. `doing` says what was being done, in the
// genitive, as the memory refusal ends: "Недостаточно памяти для " + doing
// ("построения отчета"); empty: kDoingCommand.
//   - the program's errors (Exception): their UserMessage;
//   - std::bad_alloc, std::length_error and a system error "out of memory":
//     the memory refusal;
//   - std::filesystem::filesystem_error: "Ошибка при работе с файлом "%s":
//     %s" with the reason (SystemErrorText);
//   - std::ios_base::failure: "Ошибка чтения или записи файла";
//   - any other std::system_error: "Системная ошибка: %s" with the reason;
//   - std::invalid_argument, std::out_of_range (the standard conversions):
//     "Неверное число" / "Число вне допустимого диапазона";
//   - std::range_error, std::overflow_error, std::underflow_error:
//     "Результат вычисления вне допустимого диапазона";
//   - anything else: "Непредвиденная ошибка программы".
std::string UserMessage(const std::exception& error, std::string_view doing);
// The same for the error being handled (inside a catch block), whatever it
// is: an object that is no std::exception is "Непредвиденная ошибка
// программы" too.
std::string CurrentErrorMessage(std::string_view doing = {});

// The reason of a system error in Russian, lower case ("нет прав доступа",
// "недостаточно места на диске"); an error the program does not name is
// "ошибка с кодом %d".
std::string SystemErrorText(const std::error_code& code);

}  // namespace kadrix
