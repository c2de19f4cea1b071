/*
 * Turns errors into Russian messages for the user. UserMessage tests an exception's dynamic type
 * in a fixed order: the program's own Exception, then out-of-memory kinds, file system, stream and
 * system errors, then number and arithmetic errors. SystemErrorText turns an error code into a
 * reason through the errno table, and CurrentErrorMessage applies UserMessage to the exception now
 * being handled. `doing` names the action in memory messages; when it is empty, kDoingCommand
 * stands in.
 */
#include "SystemErrors.h"

#include <cerrno>
#include <filesystem>
#include <ios>
#include <new>
#include <stdexcept>

#include "CadGlb.h"

namespace kadrix {

namespace {

// Several codes share one text, e.g. EACCES and EPERM; the search is linear and the first match
// wins.
struct TErrnoText {
    int Code;
    const char* Text;
};

// The reasons a user of this program may meet, by their errno.
constexpr TErrnoText kErrnoTexts[] = {
    {ENOENT, "файл или папка не найдены"},
    {EACCES, "нет прав доступа"},
    {EPERM, "нет прав доступа"},
    {EEXIST, "файл уже существует"},
    {ENOTDIR, "часть пути не является папкой"},
    {EISDIR, "это папка, а не файл"},
    {ENOTEMPTY, "папка не пуста"},
    {ENOSPC, "недостаточно места на диске"},
    {EDQUOT, "исчерпана дисковая квота"},
    {EROFS, "файловая система доступна только для чтения"},
    {EFBIG, "файл слишком велик"},
    {EMFILE, "открыто слишком много файлов"},
    {ENFILE, "открыто слишком много файлов"},
    {ENAMETOOLONG, "слишком длинное имя файла"},
    {ELOOP, "слишком много символических ссылок в пути"},
    {EXDEV, "файл нельзя перенести на другой диск"},
    {ETXTBSY, "файл занят другой программой"},
    {EBUSY, "устройство или ресурс заняты"},
    {EIO, "ошибка ввода-вывода"},
    {EPIPE, "канал закрыт с другой стороны"},
    {ENOMEM, "недостаточно памяти"},
    {EAGAIN, "системе не хватает ресурсов (например, потоков)"},
    {EINTR, "операция прервана"},
    {EDEADLK, "операция привела бы к взаимной блокировке"},
    {EINVAL, "недопустимый аргумент"},
};

// Comparing with std::errc goes through category equivalence, so a system_category code that maps
// to ENOMEM matches too.
bool OutOfMemory(const std::error_code& code) {
    return code == std::errc::not_enough_memory;
}

std::string MemoryMessage(std::string_view doing) {
    return "Недостаточно памяти для " + std::string(doing.empty() ? kDoingCommand : doing);
}

}  // namespace

std::string SystemErrorText(const std::error_code& code) {
    // The table holds errno values, so only these two categories are looked up by number; the same
    // number in another category means something else.
    if (code.category() == std::generic_category() || code.category() == std::system_category()) {
        for (const TErrnoText& e : kErrnoTexts) {
            if (code.value() == e.Code) {
                return e.Text;
            }
        }
    }
    if (code.category() == std::iostream_category()) {
        return "ошибка чтения или записи";
    }
    return Format("ошибка с кодом %d", code.value());
}

std::string UserMessage(const std::exception& error, std::string_view doing) {
    // The order matters: filesystem_error and ios_base::failure both derive from system_error, so
    // they must be tested before it.
    if (const auto* own = dynamic_cast<const Exception*>(&error)) {
        return own->UserMessage();
    }
    if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr ||
        dynamic_cast<const std::length_error*>(&error) != nullptr) {
        return MemoryMessage(doing);
    }
    if (const auto* file = dynamic_cast<const std::filesystem::filesystem_error*>(&error)) {
        const std::string reason = SystemErrorText(file->code());
        // With no path in the error, the message names no file.
        return file->path1().empty() ? "Ошибка файловой системы: " + reason
                                     : Format("Ошибка при работе с файлом \"%s\": %s",
                                              VisibleText(file->path1().string()), reason);
    }
    if (dynamic_cast<const std::ios_base::failure*>(&error) != nullptr) {
        return "Ошибка чтения или записи файла";
    }
    if (const auto* system = dynamic_cast<const std::system_error*>(&error)) {
        return OutOfMemory(system->code()) ? MemoryMessage(doing)
                                           : "Системная ошибка: " + SystemErrorText(system->code());
    }
    if (dynamic_cast<const std::invalid_argument*>(&error) != nullptr) {
        return "Неверное число";
    }
    if (dynamic_cast<const std::out_of_range*>(&error) != nullptr) {
        return "Число вне допустимого диапазона";
    }
    if (dynamic_cast<const std::range_error*>(&error) != nullptr ||
        dynamic_cast<const std::overflow_error*>(&error) != nullptr ||
        dynamic_cast<const std::underflow_error*>(&error) != nullptr) {
        return "Результат вычисления вне допустимого диапазона";
    }
    return "Непредвиденная ошибка программы";
}

std::string CurrentErrorMessage(std::string_view doing) {
    // Rethrows the exception now being handled, so this must be called inside a catch handler; any
    // other thrown type gets the general text.
    try {
        throw;
    } catch (const std::exception& e) {
        return UserMessage(e, doing);
    } catch (...) {
        return "Непредвиденная ошибка программы";
    }
}

}  // namespace kadrix
