// The report window: what it shows, how it saves and copies the lines, and
// the keys that close it. How it prints is in ReportWindowPrintTest.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <cstring>
#include <vector>

#include "AppTestUtil.h"
#include "Platform/ItemViewHelpers.h"
#include "ReportWindowFixture.h"
#include "Reports/ReportWindow.h"

using durovia::TReportWindow;
using durovia::test_util::Button;
using durovia::test_util::Lines;
using durovia::test_util::ReadAll;
using durovia::test_util::TScriptedPrompts;

namespace {

// Finds the report list by its object name "lbMsg" and answers null when the window has none;
// ShowsLinesAndCaption and WindowLayout check that with QVERIFY before they use it.
QListWidget* List(const TReportWindow& dialog) {
    return dialog.findChild<QListWidget*>(QStringLiteral("lbMsg"));
}

}  // namespace

// Each slot builds its own TReportWindow over a TScriptedPrompts, then reads the prompts' records
// (save titles, filters, suffixes, message boxes, printer dialogs, dialogs run) to see what the
// window asked for without any real dialog opening.
class TViewMsgTest : public QObject {
    Q_OBJECT

  private slots:
    void ShowsLinesAndCaption_data();
    void ShowsLinesAndCaption();
    void WindowLayout();
    void ShowMessagesIsModalWithDefaultCaption();
    void SaveWritesWindows1251WithCrLf_data();
    void SaveWritesWindows1251WithCrLf();
    void SaveCancelledWritesNothing();
    void RefusedSaveShowsErrorAndKeepsWindow_data();
    void RefusedSaveShowsErrorAndKeepsWindow();
    void KeysClose_data();
    void KeysClose();
    void CtrlCCopiesSelectedLines_data();
    void CtrlCCopiesSelectedLines();
};

// Empty lines, at the start, in a run or at the end, must keep their places as list items. The
// empty report must give a list with no items.
void TViewMsgTest::ShowsLinesAndCaption_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<Lines>("lines");
    QTest::newRow("report with empty lines") << QStringLiteral("Расчет конструкции")
                                             << Lines{"", "Сбор нагрузки", "", "", "h = 22 см", ""};
    QTest::newRow("empty report") << QStringLiteral("Сообщения") << Lines{};
}

// Checks each item against its line by index, then checks that Lines() gives back the same vector,
// empty strings included.
void TViewMsgTest::ShowsLinesAndCaption() {
    QFETCH(QString, caption);
    QFETCH(Lines, lines);
    TScriptedPrompts prompts;
    TReportWindow dialog(prompts, caption, lines);
    dialog.show();
    QCOMPARE(dialog.windowTitle(), caption);
    QListWidget* list = List(dialog);
    QVERIFY(list);
    QCOMPARE(list->count(), static_cast<int>(lines.size()));
    for (int i = 0; i < list->count(); ++i) {
        QCOMPARE(list->item(i)->text(), QString::fromStdString(lines[i]));
    }
    QCOMPARE(dialog.Lines(), lines);
}

// The size 480 × 307 is fixed. Its odd height puts the centre half a pixel off, so a Manhattan
// offset up to 1 still counts as centred.
void TViewMsgTest::WindowLayout() {
    TScriptedPrompts prompts;
    TReportWindow dialog(prompts, QStringLiteral("Отчет"), {"первая", "вторая"});
    dialog.show();
    QVERIFY(dialog.windowFlags().testFlag(Qt::Tool));
    QCOMPARE(dialog.size(), QSize(480, 307));
    const QPoint offset =
        dialog.geometry().center() - dialog.screen()->availableGeometry().center();
    QVERIFY2(offset.manhattanLength() <= 1, "the window is not centred on the screen");

    QListWidget* list = List(dialog);
    QVERIFY(list);
    QCOMPARE(list->selectionMode(), QAbstractItemView::ExtendedSelection);
    // An item's row is exactly one line of the list's font high, with no extra padding.
    QCOMPARE(list->visualItemRect(list->item(0)).height(), list->fontMetrics().lineSpacing());

    const struct {
        const char* Name;
        const char* Text;
    } kButtons[] = {
        {"btnPrint", "Печатать..."}, {"btnSave", "Сохранить..."}, {"btnClose", "Закрыть"}};
    for (const auto& expected : kButtons) {
        QPushButton* button = Button(dialog, expected.Name);
        QVERIFY2(button, expected.Name);
        // Mnemonic ampersands are stripped before comparing, so "&Закрыть" and "Закрыть" both
        // pass. Only btnClose may be the default button.
        QCOMPARE(button->text().remove(u'&'), QString::fromUtf8(expected.Text));
        QCOMPARE(button->isDefault(), QByteArray(expected.Name) == "btnClose");
        QVERIFY2(button->geometry().top() > list->geometry().bottom(), expected.Name);
    }
    QVERIFY(Button(dialog, "btnSave")->geometry().right() <
            Button(dialog, "btnClose")->geometry().left());

    // A line wider than the window shows whole as its hint; a short one has
    // none.
    const QString wide = QStringLiteral(
        "Суммарное расчетное число приложений расчетной нагрузки "
        "за срок службы - 9416580");
    // The window was built with two lines, so the added wide line is row 2. CutCellText must
    // answer its whole text for row 2 and an empty string for row 0, which fits.
    list->addItem(wide);
    QCOMPARE(durovia::CutCellText(*list, list->model()->index(2, 0)), wide);
    QCOMPARE(durovia::CutCellText(*list, list->model()->index(0, 0)), QString());
}

// ShowMessages must run the window through the prompts' dialog runner, not on its own.
void TViewMsgTest::ShowMessagesIsModalWithDefaultCaption() {
    TScriptedPrompts prompts;
    QString caption;
    Lines shown;
    bool modal = false;
    // The callback runs while the dialog is executing. It captures the title, lines and modality
    // and then rejects, so the modal run returns.
    prompts.When<TReportWindow>([&](TReportWindow& dialog) {
        caption = dialog.windowTitle();
        shown = dialog.Lines();
        modal = dialog.isModal();
        dialog.reject();
    });
    durovia::ShowMessages(prompts, nullptr, {"Расчет окончен", ""});
    // Run as a modal dialog, through the prompts.
    QCOMPARE(prompts.Dialogs, std::vector<QString>{QStringLiteral("durovia::TReportWindow")});
    QCOMPARE(caption, QStringLiteral("Сообщения"));
    QCOMPARE(shown, (Lines{"Расчет окончен", ""}));
    QVERIFY(modal);
    // No TReportWindow may remain among the top-level widgets once ShowMessages returns.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        QVERIFY2(!qobject_cast<TReportWindow*>(widget), "the window was left behind");
    }
}

// The existing file is longer than the new report, so any untruncated tail would show in the byte
// comparison. The expected bytes end every line, the last one too, with CR LF.
void TViewMsgTest::SaveWritesWindows1251WithCrLf_data() {
    QTest::addColumn<Lines>("lines");
    QTest::addColumn<QByteArray>("existing");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("Cyrillic and an empty line replace an existing file")
        << Lines{"Сбор нагрузки", "", "h = 22 см, №3"}
        << QByteArray("прежнее содержимое, длиннее нового отчета")
        << QByteArray(
               "\xD1\xE1\xEE\xF0 \xED\xE0\xE3\xF0\xF3\xE7\xEA\xE8\r\n"
               "\r\n"
               "h = 22 \xF1\xEC, \xB9"
               "3\r\n");
    // A null `existing` means no file is made first. The empty expected array still requires an
    // empty file to be created.
    QTest::newRow("empty report") << Lines{} << QByteArray() << QByteArray("");
}

void TViewMsgTest::SaveWritesWindows1251WithCrLf() {
    QFETCH(Lines, lines);
    QFETCH(QByteArray, existing);
    QFETCH(QByteArray, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("отчет.txt"));
    // isNull, not isEmpty, tells the two data rows apart: QByteArray() is null, while a literal ""
    // is not.
    if (!existing.isNull()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(existing);
    }
    TScriptedPrompts prompts;
    prompts.SaveNames.push_back(path);
    TReportWindow dialog(prompts, QStringLiteral("Отчет"), lines);
    dialog.show();
    QTest::mouseClick(Button(dialog, "btnSave"), Qt::LeftButton);

    QCOMPARE(prompts.SaveTitles.size(), std::size_t{1});
    QCOMPARE(prompts.Filters.back(), QStringList{QStringLiteral("текстовые файлы (*.txt)")});
    QCOMPARE(prompts.Suffixes.back(), QStringLiteral("txt"));
    QVERIFY2(prompts.Boxes.empty(), qPrintable(prompts.LastBox()));
    QCOMPARE(ReadAll(path), expected);
    // The size check repeats the content check against the file's length on disk.
    QCOMPARE(QFileInfo(path).size(), expected.size());
    // Only the report itself may be in the folder, with no temporary or backup file left beside
    // it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("отчет.txt")});
    QVERIFY(dialog.isVisible());
}

void TViewMsgTest::SaveCancelledWritesNothing() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Making the temporary folder current means a file written under a relative name would also
    // land where the emptiness check looks.
    QDir::setCurrent(dir.path());
    TScriptedPrompts prompts;  // no name queued: the save dialog is cancelled
    TReportWindow dialog(prompts, QStringLiteral("Отчет"), {"строка"});
    dialog.show();
    QTest::mouseClick(Button(dialog, "btnSave"), Qt::LeftButton);
    QCOMPARE(prompts.SaveTitles.size(), std::size_t{1});
    QVERIFY(prompts.Boxes.empty());
    QVERIFY(QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    QVERIFY(dialog.isVisible());
}

// In `message`, %1 stands for the path chosen in the test. The second row fills %2 with the C
// library's text for ENOENT and keeps %1 by substituting "%1" for itself.
void TViewMsgTest::RefusedSaveShowsErrorAndKeepsWindow_data() {
    QTest::addColumn<Lines>("lines");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");  // %1: the chosen path
    QTest::newRow("a line Windows-1251 cannot hold")
        << Lines{"Расчет", "日本"} << QStringLiteral("отчет.txt")
        << QStringLiteral(
               "Строка 2 отчета содержит символы, которых нет в кодировке Windows-1251; файл не "
               "записан.");
    QTest::newRow("a folder that does not exist")
        << Lines{"Расчет"} << QStringLiteral("нет/отчет.txt")
        << QStringLiteral("Невозможно создать файл \"%1\": %2.")
               .arg(QStringLiteral("%1"), QString::fromLocal8Bit(std::strerror(ENOENT)));
}

// A file named отчет.txt is made first. In the encoding row the save targets that same file, so
// the check at 691 requires the refused save to leave it unchanged. In the missing-folder row the
// check confirms that no file appears beside it.
void TViewMsgTest::RefusedSaveShowsErrorAndKeepsWindow() {
    QFETCH(Lines, lines);
    QFETCH(QString, name);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString kept = dir.filePath(QStringLiteral("отчет.txt"));
    {
        QFile file(kept);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("before");
    }
    const QString path = dir.filePath(name);
    TScriptedPrompts prompts;
    prompts.SaveNames.push_back(path);
    TReportWindow dialog(prompts, QStringLiteral("Отчет"), lines);
    dialog.show();
    QTest::mouseClick(Button(dialog, "btnSave"), Qt::LeftButton);

    QCOMPARE(prompts.Boxes.size(), std::size_t{1});
    // Only a message still holding %1 gets the path put in; the encoding message is compared as
    // written.
    QCOMPARE(prompts.Boxes[0].Text,
             message.contains(QStringLiteral("%1")) ? message.arg(path) : message);
    QCOMPARE(prompts.Boxes[0].Icon, durovia::TMsgIcon::Error);
    QCOMPARE(ReadAll(kept), QByteArray("before"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("отчет.txt")});
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.Lines(), lines);
}

// The key is stored as an int and cast back to Qt::Key when it is sent.
void TViewMsgTest::KeysClose_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("focus");
    QTest::newRow("Escape in the list") << int(Qt::Key_Escape) << QStringLiteral("lbMsg");
    QTest::newRow("Enter in the list") << int(Qt::Key_Return) << QStringLiteral("lbMsg");
    QTest::newRow("keypad Enter in the list") << int(Qt::Key_Enter) << QStringLiteral("lbMsg");
    QTest::newRow("Escape on a button") << int(Qt::Key_Escape) << QStringLiteral("btnPrint");
}

// Each key must hide the window with result Rejected, Enter included, and open neither the printer
// nor the save dialog.
void TViewMsgTest::KeysClose() {
    QFETCH(int, key);
    QFETCH(QString, focus);
    TScriptedPrompts prompts;
    TReportWindow dialog(prompts, QStringLiteral("Отчет"), {"первая", "вторая"});
    dialog.show();
    QWidget* target = dialog.findChild<QWidget*>(focus);
    QVERIFY(target);
    target->setFocus();
    if (auto* list = qobject_cast<QListWidget*>(target)) {
        // The list gets a current row so that Enter falls on an item rather than on an empty list.
        list->setCurrentRow(1);
    }
    QTest::keyClick(target, static_cast<Qt::Key>(key));
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(prompts.PrinterDialogs, 0);
    QVERIFY(prompts.SaveTitles.empty());
}

// Rows picked as 3, 0, 1 are copied in list order, 0, 1, 3, and joined with '\n'. The empty row 1
// therefore gives the blank between "первая" and "четвертая".
void TViewMsgTest::CtrlCCopiesSelectedLines_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QList<int>>("selected");  // in the order the user picks them
    QTest::addColumn<QString>("copied");
    QTest::newRow("lines picked out of order, in the list")
        << QStringLiteral("lbMsg") << QList<int>{3, 0, 1} << QStringLiteral("первая\n\nчетвертая");
    QTest::newRow("one line, focus on a button")
        << QStringLiteral("btnSave") << QList<int>{2} << QStringLiteral("третья");
    QTest::newRow("nothing selected keeps the clipboard")
        << QStringLiteral("lbMsg") << QList<int>{} << QStringLiteral("прежнее");
}

// The clipboard is filled first, so a copy that changes nothing can be told from one that copies
// an empty string.
void TViewMsgTest::CtrlCCopiesSelectedLines() {
    QFETCH(QString, focus);
    QFETCH(QList<int>, selected);
    QFETCH(QString, copied);
    QApplication::clipboard()->setText(QStringLiteral("прежнее"));
    TScriptedPrompts prompts;
    TReportWindow dialog(prompts, QStringLiteral("Отчет"), {"первая", "", "третья", "четвертая"});
    dialog.show();
    QListWidget* list = List(dialog);
    // The current line is one that is not selected: the list alone would
    // copy it.
    list->selectionModel()->setCurrentIndex(list->model()->index(2, 0),
                                            QItemSelectionModel::NoUpdate);
    // The selection is cleared so that only the listed rows end up selected; setting the current
    // index with NoUpdate leaves row 2 current but unselected.
    list->clearSelection();
    for (int row : selected) {
        list->item(row)->setSelected(true);
    }
    QWidget* target = dialog.findChild<QWidget*>(focus);
    // With focus on a button, Ctrl+C must still copy the list's selection.
    target->setFocus();
    QTest::keyClick(target, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), copied);
    QVERIFY(dialog.isVisible());
}

// QTEST_MAIN creates the QApplication that the widgets and the clipboard need before the slots
// run.
QTEST_MAIN(TViewMsgTest)
#include "ReportWindowTest.moc"
