#include "Platform/AppSettings.h"

#include <QFileInfo>
#include <QSettings>

#include "CadGlb.h"

namespace durovia {

namespace {

constexpr const char* kSeparatorKey = "DecimalSeparator";
constexpr const char* kMaxVariantsKey = "MaxVariants";
constexpr const char* kRecentKey = "RecentFiles";
constexpr const char* kHomePageKey = "HomePage";
constexpr const char* kSupportMailKey = "SupportMail";

QSettings UserSettings() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope,
                     QString::fromUtf8(kSettingsOrganization),
                     QString::fromUtf8(kSettingsApplication));
}

}  // namespace

char SavedDecimalSeparator() {
    const QString value = UserSettings().value(kSeparatorKey).toString();
    if (value == QStringLiteral(",") || value == QStringLiteral(".")) {
        return value.front().toLatin1();
    }
    return '\0';
}

void SaveDecimalSeparator(char separator) {
    QSettings settings = UserSettings();
    if (separator == ',' || separator == '.') {
        settings.setValue(kSeparatorKey, QString(QChar::fromLatin1(separator)));
    } else {
        settings.remove(kSeparatorKey);
    }
}

void ApplyDecimalSeparator() {
    const char saved = SavedDecimalSeparator();
    kadrix::SetDecimalSeparator(saved ? saved : kadrix::LocaleDecimalSeparator());
}

std::int64_t SavedMaxVariants() {
    bool ok = false;
    const qlonglong value =
        UserSettings().value(kMaxVariantsKey).toString().trimmed().toLongLong(&ok);
    return ok && value >= kMinMaxVariants && value <= kMaxMaxVariants ? value : MaxVariantCount;
}

void SaveMaxVariants(std::int64_t count) {
    const bool inRange = count >= kMinMaxVariants && count <= kMaxMaxVariants;
    UserSettings().setValue(kMaxVariantsKey, QString::number(inRange ? count : MaxVariantCount));
}

QString HomePageAddress() {
    const QString value = UserSettings().value(kHomePageKey).toString().trimmed();
    return value.isEmpty() ? QString::fromUtf8(kDefaultHomePage) : value;
}

QString SupportMailAddress() {
    const QString value = UserSettings().value(kSupportMailKey).toString().trimmed();
    return value.isEmpty() ? QString::fromUtf8(kDefaultSupportMail) : value;
}

QStringList RecentFiles() {
    QStringList files = UserSettings().value(kRecentKey).toStringList();
    files.removeAll(QString());
    while (files.size() > kRecentFileCount) {
        files.removeLast();
    }
    return files;
}

void AddRecentFile(const QString& path) {
    const QString full = QFileInfo(path).absoluteFilePath();
    QStringList files = RecentFiles();
    files.removeAll(full);
    files.prepend(full);
    while (files.size() > kRecentFileCount) {
        files.removeLast();
    }
    UserSettings().setValue(kRecentKey, files);
}

}  // namespace durovia
