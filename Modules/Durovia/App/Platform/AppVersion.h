// The program's version and edition, as the splash, the About box, the
// registration switches and `durovia --version` show them.
#pragma once

#include <QString>

namespace durovia {

// The short word naming this edition of the program; it is shown in the
// version texts and is part of the registration value's name.
inline constexpr const char* kEditionName = "Linux";

// The major and minor numbers of the program's version; both 0 when the
// version cannot be told.
struct TProgramVersion {
    int Major = 0;
    int Minor = 0;
};

// The version of a "major.minor[.patch...]" text; {0, 0} for a text that
// does not start with two numbers.
TProgramVersion ParseVersion(const QString& text);

// The version the program was built with (the project's version).
TProgramVersion ProgramVersion();
// The full version text the program was built with ("0.1.0"); empty when none.
QString ProgramVersionText();

// `format` with the major number, the minor number and the edition name for
// its three fields: "Версия %d.%d (%s)" gives "Версия 0.1 (Linux)".
QString VersionText(const char* format, TProgramVersion version);

}  // namespace durovia
