// The user's settings of the window, kept between runs in the user's
// settings file (QSettings): the decimal separator, the selection's limit,
// whether it lists only the cheapest variants and how many, the recent
// projects, and the sizes and places of the windows and the widths
// of the lists' columns as the user last left them.
#pragma once

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "Selection.h"

namespace durovia {

// The organisation and application names of the program's settings.
inline constexpr const char* kSettingsOrganization = "Stradion";
inline constexpr const char* kSettingsApplication = "Orvex-Durovia";

// How many recent projects the "Файл" menu offers.
inline constexpr int kRecentFileCount = 5;

// The decimal separator the user chose: '\0' for the locale's, ',' or '.'.
char SavedDecimalSeparator();
void SaveDecimalSeparator(char separator);
// Makes the saved choice the process-wide decimal separator of the core.
void ApplyDecimalSeparator();

// The largest number of combinations the selection accepts ("Наибольшее число
// вариантов"): from kMinMaxVariants to kMaxMaxVariants, MaxVariantCount when
// the file holds none, a text that is not a whole number, or a number out of
// that range.
inline constexpr std::int64_t kMinMaxVariants = 1;
inline constexpr std::int64_t kMaxMaxVariants = kHighestVariantLimit;
std::int64_t SavedMaxVariants();
// Keeps `count`; a count out of the range is kept as MaxVariantCount.
void SaveMaxVariants(std::int64_t count);

// Whether the selection lists only the N cheapest variants ("Только N самых
// дешевых" of its options dialog), and N: from 1 to kMaxCheapestCount,
// kDefaultCheapestCount when the file holds none or a number out of that
// range. Off when the file says nothing: the selection lists every passing
// variant.
inline constexpr std::int64_t kDefaultCheapestCount = 100;
inline constexpr std::int64_t kMaxCheapestCount = 1'000'000;
struct TCheapestChoice {
    bool On = false;
    std::int64_t Count = kDefaultCheapestCount;
};
TCheapestChoice SavedCheapestChoice();
// Keeps the choice; a count out of the range is kept as kDefaultCheapestCount.
void SaveCheapestChoice(const TCheapestChoice& choice);

// The maker's home page ("Домашняя страница Stradion") and the address for
// questions and suggestions ("Вопросы и предложения"); the settings file may
// name others ("HomePage", "SupportMail").
inline constexpr const char* kDefaultHomePage = "https://stradion.example/durovia/";
inline constexpr const char* kDefaultSupportMail = "durovia@stradion.example";
QString HomePageAddress();
QString SupportMailAddress();

// The recent projects, the most recent first; files that no longer exist
// are kept, the menu item then reports the error when chosen.
QStringList RecentFiles();
// Puts `path` at the head of the list, without duplicates, at most
// kRecentFileCount entries.
void AddRecentFile(const QString& path);

// The size and place of the window named `window` as it was last closed
// (QWidget::saveGeometry); empty when none is kept.
QByteArray SavedWindowGeometry(const QString& window);
void SaveWindowGeometry(const QString& window, const QByteArray& geometry);

// The size the window named `window` was last closed at; an invalid size
// when none is kept.
QSize SavedWindowSize(const QString& window);
void SaveWindowSize(const QString& window, const QSize& size);

// The widths of the columns of the list named `list` as the user left them,
// from the first column on; 0 stands for a column whose width is not kept
// (a hidden one). Empty when none are kept.
QList<int> SavedColumnWidths(const QString& list);
void SaveColumnWidths(const QString& list, const QList<int>& widths);

}  // namespace durovia
