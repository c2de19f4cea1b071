/*
 * Reads and writes the user's preferences in an INI file of the user scope, each function opening
 * its own QSettings under the organization and application names. Readers check the stored text
 * and fall back to a default when it is missing, unparsable or out of range. Writers store a
 * default in place of an out-of-range value, so that a later read gives back what was meant.
 * Window geometry, window sizes and column widths are keyed by the window's or list's name inside
 * the Windows and Columns groups.
 */
#include "Platform/AppSettings.h"

#include <QFileInfo>
#include <QSettings>
#include <algorithm>

#include "CadGlb.h"

namespace durovia {

namespace {

constexpr const char* kSeparatorKey = "DecimalSeparator";
constexpr const char* kMaxVariantsKey = "MaxVariants";
constexpr const char* kCheapestOnlyKey = "CheapestOnly";
constexpr const char* kCheapestCountKey = "CheapestCount";
constexpr const char* kRecentKey = "RecentFiles";
constexpr const char* kHomePageKey = "HomePage";
constexpr const char* kSupportMailKey = "SupportMail";
// The groups of the windows' sizes and places and of the lists' columns.
constexpr const char* kWindowsGroup = "Windows";
constexpr const char* kColumnsGroup = "Columns";

// Returned as a prvalue, which C++17 builds in place; QSettings, being a QObject, can be neither
// copied nor moved. Each call gives a fresh object, which writes its changes back when it is
// destroyed.
QSettings UserSettings() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope,
                     QString::fromUtf8(kSettingsOrganization),
                     QString::fromUtf8(kSettingsApplication));
}

// The key of `name` in `group`.
QString GroupKey(const char* group, const QString& name) {
    // For example, group Columns and name L give the key Columns/L, a subkey inside that INI
    // group.
    return QString::fromLatin1(group) + u'/' + name;
}

}  // namespace

// Only the text "," or "." counts. Anything else, including a missing key, gives '\0', meaning
// that no separator is saved.
char SavedDecimalSeparator() {
    const QString value = UserSettings().value(kSeparatorKey).toString();
    if (value == QStringLiteral(",") || value == QStringLiteral(".")) {
        return value.front().toLatin1();
    }
    return '\0';
}

// Any other character removes the key, so SavedDecimalSeparator then answers '\0' and the locale's
// separator applies.
void SaveDecimalSeparator(char separator) {
    QSettings settings = UserSettings();
    if (separator == ',' || separator == '.') {
        settings.setValue(kSeparatorKey, QString(QChar::fromLatin1(separator)));
    } else {
        settings.remove(kSeparatorKey);
    }
}

// A saved separator wins; without one, the locale's separator is used.
void ApplyDecimalSeparator() {
    const char saved = SavedDecimalSeparator();
    kadrix::SetDecimalSeparator(saved ? saved : kadrix::LocaleDecimalSeparator());
}

// The value is kept as text. Text that does not parse after trimming, or that lies outside
// kMinMaxVariants..kMaxMaxVariants, gives MaxVariantCount.
std::int64_t SavedMaxVariants() {
    bool ok = false;
    const qlonglong value =
        UserSettings().value(kMaxVariantsKey).toString().trimmed().toLongLong(&ok);
    return ok && value >= kMinMaxVariants && value <= kMaxMaxVariants ? value : MaxVariantCount;
}

// An out-of-range count is written as MaxVariantCount, the same value the reader would fall back
// to.
void SaveMaxVariants(std::int64_t count) {
    const bool inRange = count >= kMinMaxVariants && count <= kMaxMaxVariants;
    UserSettings().setValue(kMaxVariantsKey, QString::number(inRange ? count : MaxVariantCount));
}

// On is set only by the exact trimmed text "true". Count keeps its TCheapestChoice default unless
// the stored text parses into 1..kMaxCheapestCount.
TCheapestChoice SavedCheapestChoice() {
    QSettings settings = UserSettings();
    TCheapestChoice choice;
    choice.On = settings.value(kCheapestOnlyKey).toString().trimmed() == QStringLiteral("true");
    bool ok = false;
    const qlonglong count = settings.value(kCheapestCountKey).toString().trimmed().toLongLong(&ok);
    if (ok && count >= 1 && count <= kMaxCheapestCount) {
        choice.Count = count;
    }
    return choice;
}

void SaveCheapestChoice(const TCheapestChoice& choice) {
    QSettings settings = UserSettings();
    const bool inRange = choice.Count >= 1 && choice.Count <= kMaxCheapestCount;
    // The bool is written as the text true or false in the INI file, which SavedCheapestChoice
    // compares against "true".
    settings.setValue(kCheapestOnlyKey, choice.On);
    settings.setValue(kCheapestCountKey,
                      QString::number(inRange ? choice.Count : kDefaultCheapestCount));
}

// An empty or all-blank value gives the built-in default.
QString HomePageAddress() {
    const QString value = UserSettings().value(kHomePageKey).toString().trimmed();
    return value.isEmpty() ? QString::fromUtf8(kDefaultHomePage) : value;
}

QString SupportMailAddress() {
    const QString value = UserSettings().value(kSupportMailKey).toString().trimmed();
    return value.isEmpty() ? QString::fromUtf8(kDefaultSupportMail) : value;
}

// Empty entries are dropped, and the list is cut to kRecentFileCount from the end, keeping the
// newest entries at the front.
QStringList RecentFiles() {
    QStringList files = UserSettings().value(kRecentKey).toStringList();
    files.removeAll(QString());
    while (files.size() > kRecentFileCount) {
        files.removeLast();
    }
    return files;
}

// The absolute path makes a file reached by a relative path match its earlier entry. removeAll
// followed by prepend moves a repeat to the front: adding B to [A, B, C] gives [B, A, C].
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

// A missing entry gives an empty byte array.
QByteArray SavedWindowGeometry(const QString& window) {
    return UserSettings()
        .value(GroupKey(kWindowsGroup, window + QStringLiteral("/Geometry")))
        .toByteArray();
}

void SaveWindowGeometry(const QString& window, const QByteArray& geometry) {
    UserSettings().setValue(GroupKey(kWindowsGroup, window + QStringLiteral("/Geometry")),
                            geometry);
}

QSize SavedWindowSize(const QString& window) {
    const QSize size =
        UserSettings().value(GroupKey(kWindowsGroup, window + QStringLiteral("/Size"))).toSize();
    // A stored size that is invalid or has no area reads as a null QSize, so callers can tell that
    // no size is saved.
    return size.isValid() && !size.isEmpty() ? size : QSize();
}

void SaveWindowSize(const QString& window, const QSize& size) {
    UserSettings().setValue(GroupKey(kWindowsGroup, window + QStringLiteral("/Size")), size);
}

// A blank or non-positive entry becomes 0 rather than being dropped, so every width keeps its
// column's position.
QList<int> SavedColumnWidths(const QString& list) {
    QList<int> widths;
    const QStringList texts = UserSettings().value(GroupKey(kColumnsGroup, list)).toStringList();
    for (const QString& text : texts) {
        bool ok = false;
        const int width = text.trimmed().toInt(&ok);
        widths.append(ok && width > 0 ? width : 0);
    }
    return widths;
}

void SaveColumnWidths(const QString& list, const QList<int>& widths) {
    QStringList texts;
    for (int width : widths) {
        // Negative widths are stored as 0, which SavedColumnWidths also reads as 0.
        texts.append(QString::number(std::max(width, 0)));
    }
    UserSettings().setValue(GroupKey(kColumnsGroup, list), texts);
}

}  // namespace durovia
