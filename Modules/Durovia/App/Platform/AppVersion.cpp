/*
 * Reads the version text the build passes in, splits off its major and minor numbers, and fills a
 * core format with them and the edition name.
 */
#include "Platform/AppVersion.h"

#include <QStringList>

#include "CadGlb.h"

#ifndef DUROVIA_VERSION
// Without the define the text is empty and ProgramVersion answers {0, 0}.
#define DUROVIA_VERSION ""
#endif

namespace durovia {

TProgramVersion ParseVersion(const QString& text) {
    // " 0.1.0 " trims to "0.1.0" and gives {0, 1}; "7" or "7.x" gives {0, 0}.
    const QStringList parts = text.trimmed().split(u'.');
    if (parts.size() < 2) {
        return {};
    }
    bool majorOk = false;
    bool minorOk = false;
    const int major = parts[0].toInt(&majorOk);
    const int minor = parts[1].toInt(&minorOk);
    if (!majorOk || !minorOk || major < 0 || minor < 0) {
        return {};
    }
    return {major, minor};
}

QString ProgramVersionText() {
    return QStringLiteral(DUROVIA_VERSION);
}

TProgramVersion ProgramVersion() {
    return ParseVersion(ProgramVersionText());
}

QString VersionText(const char* format, TProgramVersion version) {
    return QString::fromStdString(
        kadrix::Format(format, version.Major, version.Minor, kEditionName));
}

}  // namespace durovia
