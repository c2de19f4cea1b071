// The main window's file commands driven as a user drives them: open, save,
// save as, the question before changes are lost or another program's file is
// replaced, damaged files and the recent files.
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QTreeWidget>

#include "MainWindowFixture.h"
#include "Platform/ProjectName.h"
#include "ProjectFile.h"
#include "Start/ProgramStart.h"

using namespace durovia;
using durovia::test_util::ReadAll;
using durovia::test_util::Sample;
using durovia::test_util::TScriptedPrompts;

namespace {

// A file image with its line `number` (from 1) replaced by `text`.
QByteArray WithLine(const QByteArray& bytes, int number, const QByteArray& text) {
    QList<QByteArray> lines = bytes.split('\n');
    lines[number - 1] = text + '\r';
    return lines.join('\n');
}

// Writes `bytes` to the file `path`.
void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // QVERIFY and QCOMPARE return only from this helper on failure; the failure is still recorded
    // for the running test function.
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Comparing the written count with the size catches a short write.
    QCOMPARE(file.write(bytes), bytes.size());
}

}  // namespace

// The fixture is a private base: the functions use W, P, Child and the rest, while QtTest runs
// only the slots declared here.
class MainWindowFilesTest : public QObject, private test_util::TMainWindowFixture {
    Q_OBJECT

  private:
    // Every cell of the layer list, row by row.
    QStringList LayerListTexts() {
        // Cells are flattened row by row, so two equal lists mean the same rows, columns and
        // texts.
        auto* list = Child<QTreeWidget>("lvLayers");
        QStringList cells;
        for (int row = 0; row < list->topLevelItemCount(); ++row) {
            for (int c = 0; c < list->columnCount(); ++c) {
                cells << list->topLevelItem(row)->text(c);
            }
        }
        return cells;
    }

  private slots:
    // Order the fixture needs: folders and separator once, then a new window before each function
    // and its removal after.
    void initTestCase() { StartTestCase(); }
    void init() { OpenWindow(); }
    void cleanup() { CloseWindow(); }

    void openThenSaveAsIsByteIdentical_data() {
        QTest::addColumn<QString>("sample");
        for (const char* name :
             {"highway-cat2.rrc", "local-road-cat4.rrc", "access-road-cat3-other-load.rrc"}) {
            QTest::newRow(name) << Sample(name);
        }
    }
    void openThenSaveAsIsByteIdentical() {
        QFETCH(QString, sample);
        // The name is queued before the command so the scripted open dialog answers with it.
        P().OpenNames.push_back(sample);
        Child<QAction>("miFileOpen")->trigger();
        QCOMPARE(W().windowTitle(), QStringLiteral("Расчет жесткой дорожной одежды - ") +
                                        QFileInfo(sample).fileName());
        QVERIFY(!W().Document().Modified());
        QCOMPARE(P().OpenTitles.back(), QStringLiteral("Открыть"));
        // The dialog's filters, suffix and title are recorded by the prompts and checked from
        // their last entries.
        QCOMPARE(P().Filters.back(), (QStringList{QStringLiteral("Файлы расчетов (*.rrc)"),
                                                  QStringLiteral("Все файлы (*)")}));
        QCOMPARE(P().Suffixes.back(), QStringLiteral("rrc"));
        // The folder and the saved copy are removed when dir goes out of scope at the end of the
        // function.
        QTemporaryDir dir;
        const QString copy = dir.filePath(QStringLiteral("copy.rrc"));
        P().SaveNames.push_back(copy);
        Child<QAction>("miFileSaveAs")->trigger();
        QCOMPARE(P().SaveTitles.back(), QStringLiteral("Сохранить как"));
        // Save As proposes the path of the file that is open.
        QCOMPARE(P().SaveProposed.back(), sample);
        // Reading and saving back yields the file byte for byte, line ends included.
        QCOMPARE(ReadAll(copy), ReadAll(sample));
        QCOMPARE(W().windowTitle(), QStringLiteral("Расчет жесткой дорожной одежды - copy.rrc"));
        QVERIFY(P().Boxes.empty());
    }

    void saveOfUntitledAsksWhereAndReplaceQuestion() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("дорога.rrc"));
        // An empty file is made so that the save meets an existing name and asks to replace it.
        QFile(path).open(QIODevice::WriteOnly);
        Edit("edDistrict")->setText(QStringLiteral("Тверская область"));
        // Save of an untitled design is Save As; No to the replace question
        // ends it with nothing written.
        P().SaveNames.push_back(path);
        // Two scripted replies: the save dialog takes the name, the replace question takes No.
        P().Answers.push_back(msg_button::No);
        Child<QAction>("miFileSave")->trigger();
        // An untitled design proposes "Без имени" as the name.
        QCOMPARE(P().SaveProposed.back(), QStringLiteral("Без имени"));
        QCOMPARE(P().LastBox(), QStringLiteral("Файл \"%1\" уже существует. Заменить?").arg(path));
        QCOMPARE(P().Boxes.back().Buttons, msg_button::Yes | msg_button::No);
        // The file stays empty, and the mark and title stay those of the untitled design.
        QCOMPARE(ReadAll(path), QByteArray());
        QVERIFY(W().Document().Modified());
        QCOMPARE(W().windowTitle(), QStringLiteral("Расчет жесткой дорожной одежды - Без имени"));

        P().SaveNames.push_back(path);
        P().Answers.push_back(msg_button::Yes);
        Child<QAction>("miFileSave")->trigger();
        QVERIFY(!W().Document().Modified());
        // The saved bytes are searched, not parsed, so the line end before the text is checked
        // together with its encoding.
        QVERIFY(ReadAll(path).contains("\r\n\xD2\xE2\xE5\xF0\xF1\xEA\xE0\xFF"));  // Тверская
        // Now Save writes to that file without asking.
        const int asked = static_cast<int>(P().SaveTitles.size());
        Edit("edObjName")->setText(QStringLiteral("Мост"));
        Child<QAction>("miFileSave")->trigger();
        QCOMPARE(static_cast<int>(P().SaveTitles.size()), asked);
        QVERIFY(!W().Document().Modified());
    }

    void failedSaveKeepsOldFileAndMark() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("project.rrc"));
        QFile::copy(Sample("local-road-cat4.rrc"), path);
        // Owner read and write are set so the copy can be saved over, whatever rights the sample
        // had.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY(W().OpenProjectFile(path));
        const QByteArray old = ReadAll(path);
        Edit("edObjName")->setText(QStringLiteral("Новое имя"));

        // Save As into a folder that does not exist.
        P().SaveNames.push_back(dir.filePath(QStringLiteral("нет/project.rrc")));
        Child<QAction>("miFileSaveAs")->trigger();
        QCOMPARE(P().Boxes.back().Icon, TMsgIcon::Error);
        QVERIFY(W().Document().Modified());
        QCOMPARE(W().Document().FileName(), Ss(path));
        QCOMPARE(W().windowTitle(), QStringLiteral("Расчет жесткой дорожной одежды - project.rrc"));

        // Save over a file marked read-only.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup);
        Child<QAction>("miFileSave")->trigger();
        QCOMPARE(P().LastBox(),
                 QStringLiteral("Файл \"%1\" доступен только для чтения.").arg(path));
        QCOMPARE(ReadAll(path), old);
        QVERIFY(W().Document().Modified());
        // Only project.rrc is in the folder, so neither failed save left another file behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
                 QStringList{QStringLiteral("project.rrc")});
        // Write right restored to what it was after the copy.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    }

    void confirmSaveChangesAnswers() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.rrc"));
        QFile::copy(Sample("highway-cat2.rrc"), path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY(W().OpenProjectFile(path));
        Edit("edObjName")->setText(QStringLiteral("Изменено"));
        // Cancel: New does nothing.
        P().Answers.push_back(msg_button::Cancel);
        Child<QAction>("miFileNew")->trigger();
        QCOMPARE(P().LastBox(), QStringLiteral("Сохранить изменения в файле \"%1\"?").arg(path));
        QCOMPARE(Edit("edObjName")->text(), QStringLiteral("Изменено"));
        // No: New goes on without saving.
        const QByteArray old = ReadAll(path);
        P().Answers.push_back(msg_button::No);
        Child<QAction>("miFileNew")->trigger();
        QCOMPARE(Edit("edObjName")->text(), QString());
        QCOMPARE(ReadAll(path), old);
        // Yes: the file is saved first.
        QVERIFY(W().OpenProjectFile(path));
        Edit("edObjName")->setText(QStringLiteral("Сохранено"));
        P().Answers.push_back(msg_button::Yes);
        Child<QAction>("miFileNew")->trigger();
        QVERIFY(ReadAll(path) != old);
        QVERIFY(W().OpenProjectFile(path));
        QCOMPARE(Edit("edObjName")->text(), QStringLiteral("Сохранено"));
        // The load standard survives New.
        const int standard = W().Design().ItemIndex(param::LoadingGroupSelector);
        W().NewProject();
        QCOMPARE(W().Design().ItemIndex(param::LoadingGroupSelector), standard);
    }

    // Two windows on one project: a save over what the other saved since asks
    // first, and No leaves the other's file and this design as they are.
    void saveOverAnotherProgramsChangeAsks() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.rrc"));
        QFile::copy(Sample("highway-cat2.rrc"), path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY(W().OpenProjectFile(path));
        // A second window with its own prompts opens the same file.
        TScriptedPrompts otherPrompts;
        TMainWindow other(otherPrompts);
        QVERIFY(other.OpenProjectFile(path));
        const auto objName = [](TMainWindow& window) {
            return window.findChild<QLineEdit*>(QStringLiteral("edObjName"));
        };
        objName(other)->setText(QStringLiteral("Изменено во втором окне"));
        // The other window saves with no question, as nothing changed the file since it opened it.
        QVERIFY(other.SaveProjectCommand());
        QVERIFY(otherPrompts.Boxes.empty());
        const QByteArray others = ReadAll(path);
        const QString question =
            QStringLiteral("Файл \"%1\" был изменен другой программой. Заменить его?").arg(path);

        // This window's save now finds the file changed since it opened it.
        Edit("edObjName")->setText(QStringLiteral("Первое окно"));
        P().Answers.push_back(msg_button::No);
        Child<QAction>("miFileSave")->trigger();
        QCOMPARE(P().LastBox(), question);
        QCOMPARE(P().Boxes.back().Buttons, msg_button::Yes | msg_button::No);
        QCOMPARE(P().Boxes.back().Icon, TMsgIcon::Question);
        QCOMPARE(ReadAll(path), others);
        QVERIFY(W().Document().Modified());
        // Closing asks to save; No to the replacement keeps the window open.
        P().Answers = {msg_button::Yes, msg_button::No};
        QVERIFY(!W().close());
        QCOMPARE(P().LastBox(), question);
        QCOMPARE(ReadAll(path), others);

        // Yes to the replace question writes over the other window's save.
        P().Answers.push_back(msg_button::Yes);
        Child<QAction>("miFileSave")->trigger();
        QVERIFY(!W().Document().Modified());
        // Read back from disk into a separate design, so the check does not rest on the window's
        // own state.
        TDesign saved;
        ReadProjectFile(saved, Ss(path));
        QCOMPARE(Qs(saved.Text(param::ObjName)), QStringLiteral("Первое окно"));
        // Its own save is no change: the next one asks nothing.
        const std::size_t asked = P().Boxes.size();
        Edit("edObjName")->setText(QStringLiteral("Первое окно, снова"));
        Child<QAction>("miFileSave")->trigger();
        QCOMPARE(P().Boxes.size(), asked);
        QVERIFY(!W().Document().Modified());

        // The other window, in its turn, asks.
        objName(other)->setText(QStringLiteral("Второе окно"));
        // The other window now finds the file changed by this one, and its save answers false.
        QVERIFY(!other.SaveProjectCommand());
        QCOMPARE(otherPrompts.LastBox(), question);
    }

    void badFileShowsErrorAndKeepsWindowConsistent() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bad.rrc"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Only two CRLF-ended lines; opening them must fail with a format error.
        file.write("rbbf\r\n3\r\n");
        file.close();
        QVERIFY(!W().OpenProjectFile(path));
        QCOMPARE(P().LastBox(), QStringLiteral("Неверный формат файла данных."));
        // The error box carries the program's name as its caption.
        QCOMPARE(P().Boxes.back().Caption, QStringLiteral("Stradion Дорожная Одежда"));
    }

    void failedOpenLeavesTheWindowAsItWas_data() {
        QTest::addColumn<int>("line");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("edited");  // before the failed open; then closed, answered Yes
        QTest::newRow("version 7")
            << 2 << QByteArray("7") << "Неподдерживаемая версия файла." << false;
        QTest::newRow("not a project file")
            << 1 << QByteArray("RBBX") << "Неверный формат файла данных." << true;
        // The Kb flag, after the site block was read: the platform's words
        // and where (<file>: the damaged file's path).
        QTest::newRow("integer line without a number")
            << 20 << QByteArray("x")
            << "Invalid numeric input: файл \"<file>\", строка 20, записано \"x\"" << false;
    }
    void failedOpenLeavesTheWindowAsItWas() {
        QFETCH(int, line);
        QFETCH(QByteArray, text);
        QFETCH(QString, message);
        QFETCH(bool, edited);
        QTemporaryDir dir;
        const QString good = dir.filePath(QStringLiteral("good.rrc"));
        QVERIFY(QFile::copy(Sample("highway-cat2.rrc"), good));
        QFile::setPermissions(good, QFile::ReadOwner | QFile::WriteOwner);
        const QString damaged = dir.filePath(QStringLiteral("damaged.rrc"));
        // The damaged file comes from another sample than the one open, so any part loaded before
        // the failure would show in the design and list compared below.
        const QByteArray damagedBytes =
            WithLine(ReadAll(Sample("local-road-cat4.rrc")), line, text);
        WriteAll(damaged, damagedBytes);

        QVERIFY(W().OpenProjectFile(good));
        if (edited) {
            Edit("edObjName")->setText(QStringLiteral("Изменено"));
        }
        // Design, caption and layer list are taken before the failed open to compare after it.
        const TDesign before = W().Design();
        const QString caption = W().windowTitle();
        const QStringList layers = LayerListTexts();
        // A non-empty list keeps the later list comparison meaningful.
        QVERIFY(!layers.isEmpty());

        P().OpenNames.push_back(damaged);
        Child<QAction>("miFileOpen")->trigger();  // a save question is answered No
        QCOMPARE(P().LastBox(), QString(message).replace(QStringLiteral("<file>"), damaged));
        QCOMPARE(P().Boxes.back().Icon, TMsgIcon::Error);
        QCOMPARE(W().windowTitle(), caption);
        QVERIFY(W().Design().SameInputs(before));
        QCOMPARE(W().Document().FileName(), Ss(good));
        QCOMPARE(W().Document().Modified(), edited);
        QCOMPARE(LayerListTexts(), layers);
        QCOMPARE(Edit("edObjName")->text(), Qs(before.Text(param::ObjName)));
        // The failed file does not enter the recent list; its first entry stays the good file.
        QCOMPARE(Child<QAction>("miRecent1")->data().toString(), good);

        // The next save writes the project that is open, to its own file.
        if (edited) {
            // Edited: the close asks to save and Yes writes the design into the good file.
            QVERIFY(TryClose(msg_button::Yes));
            QCOMPARE(P().LastBox(),
                     QStringLiteral("Сохранить изменения в файле \"%1\"?").arg(good));
        } else {
            // Not edited: the good file is removed so Save must write it anew under the name that
            // is still open.
            QFile::remove(good);
            Child<QAction>("miFileSave")->trigger();
        }
        // The damaged file is left exactly as written.
        QCOMPARE(ReadAll(damaged), damagedBytes);
        TDesign saved;
        // The good file read back holds the design from before the failed open.
        ReadProjectFile(saved, Ss(good));
        QVERIFY(saved.SameInputs(before));
    }

    void damagedFileAtStartLeavesTheNewDesign() {
        QTemporaryDir dir;
        const QString damaged = dir.filePath(QStringLiteral("damaged.rrc"));
        WriteAll(damaged, WithLine(ReadAll(Sample("highway-cat2.rrc")), 2, "7"));
        const TDesign fresh = W().Design();
        // The arguments are given as the program receives them, its own name first.
        OpenCommandLineProject(W(), {QStringLiteral("durovia"), QStringLiteral("-x"), damaged});
        QCOMPARE(P().LastBox(), QStringLiteral("Неподдерживаемая версия файла."));
        QCOMPARE(W().windowTitle(), QStringLiteral("Расчет жесткой дорожной одежды - Без имени"));
        // The document keeps the untitled name, not the damaged file's path.
        QCOMPARE(W().Document().FileName(), std::string(kUntitledProjectName));
        QVERIFY(W().Design().SameInputs(fresh));
        QVERIFY(!W().Document().Modified());
        QCOMPARE(Child<QTreeWidget>("lvLayers")->topLevelItemCount(), 0);
        // Closing asks nothing.
        QVERIFY(TryClose());
        // The one box is the error from the failed open; the close raised none.
        QCOMPARE(P().Boxes.size(), std::size_t(1));
    }

    void openedProjectShowsItsLoadGroup() {
        // The group index belongs to the file's own load standard.
        QVERIFY(W().OpenProjectFile(Sample("access-road-cat3-other-load.rrc")));
        QCOMPARE(Combo("cbLoadingGroupSelector")->currentIndex(), 0);
        QCOMPARE(Combo("cbLoadingGroup")->count(), 5);
        QCOMPARE(Combo("cbLoadingGroup")->currentText(), QStringLiteral("Другая"));
        QVERIFY(Enabled("edQrst"));
        QVERIFY(Enabled("edP"));
        QCOMPARE(Edit("edQrst")->text(), QStringLiteral("60"));
        QVERIFY(!W().Document().Modified());
    }

    void recentFilesAreOffered() {
        // The later open becomes the first recent entry and pushes the earlier one to second.
        QVERIFY(W().OpenProjectFile(Sample("highway-cat2.rrc")));
        QVERIFY(W().OpenProjectFile(Sample("local-road-cat4.rrc")));
        auto* first = Child<QAction>("miRecent1");
        QVERIFY(first->isVisible());
        QCOMPARE(first->data().toString(), Sample("local-road-cat4.rrc"));
        QCOMPARE(Child<QAction>("miRecent2")->data().toString(), Sample("highway-cat2.rrc"));
        // Triggering a recent entry opens its file.
        Child<QAction>("miRecent2")->trigger();
        QCOMPARE(W().Document().FileName(), Ss(Sample("highway-cat2.rrc")));
    }
};

QTEST_MAIN(MainWindowFilesTest)
#include "MainWindowFilesTest.moc"
