// The files the variants window writes for the selected variant: the
// drawing, shown when written, and the results sheet, opened on the desktop;
// the question before a file is replaced, the names proposed, and the errors.
#include <QFileInfo>
#include <QUrl>
#include <QtTest>
#include <string>
#include <vector>

#include "Drawing/DrawingWindow.h"
#include "MainWindow/DesignDocument.h"
#include "VariantsWindowFixture.h"

using durovia::TDesign;
using durovia::TDrawingWindow;
using durovia::TMsgIcon;
using durovia::TVariantList;
using durovia::TVariantsWindow;
namespace msg_button = durovia::msg_button;
namespace param = durovia::param;
using namespace durovia::test_util;

namespace {

// Loads the written DXF into a fresh drawing and looks for the text with the same HasText the view
// check uses, so the file and the view are judged alike.
bool DxfHasText(const QString& path, const std::string& text) {
    kadrix::TDrawing drawing;
    drawing.LoadFromDxf(path.toStdString());
    return HasText(drawing, text);
}

}  // namespace

// The fixture supplies the sample design and its variants, the scripted prompts and the Temp
// paths; a fresh set of prompts for each test makes every recorded list start empty.
class TVariantsWindowFilesTest : public QObject, private TVariantsFixture {
    Q_OBJECT

  private slots:
    // The sample variants are found once and shared by every test.
    void initTestCase() { FindSampleVariants(); }
    void init() { MakePrompts(); }
    void cleanup() { DropPrompts(); }
    void DrawingOfTheRowIsSavedAndShown();
    void SheetOfTheRowIsSavedAndOpened();
    void SheetThatCannotBeOpenedIsReported();
    void FileIsWrittenOnlyWhenAllowed_data();
    void FileIsWrittenOnlyWhenAllowed();
    void CommandErrorsKeepTheWindow_data();
    void CommandErrorsKeepTheWindow();
    void ProposedFileNames_data();
    void ProposedFileNames();
};

// Rows are counted from zero and variant numbers from one, so row 4 is "Вариант 5" in the drawing
// and "вариант 5" in the proposed name.
void TVariantsWindowFilesTest::DrawingOfTheRowIsSavedAndShown() {
    const auto dialog = SampleWindow();
    dialog->SelectRow(4);
    const QString path = Temp(QStringLiteral("чертеж.dxf"));
    // The queued name answers the save dialog, which the prompts record together with its title,
    // filters, suffix and proposed name.
    prompts_->SaveNames.push_back(path);
    QString viewTitle;
    bool viewShowsTheVariant = false;
    // Runs when the drawing view is shown: the title and drawing are noted, then the view is
    // rejected so the click returns.
    prompts_->When<TDrawingWindow>([&](TDrawingWindow& view) {
        viewTitle = view.windowTitle();
        viewShowsTheVariant = HasText(view.Drawing(), "Вариант 5");
        view.reject();
    });
    Button(*dialog, "btnDrawings")->click();

    QCOMPARE(prompts_->SaveTitles, std::vector<QString>{QStringLiteral("Сохранить чертеж")});
    QCOMPARE(prompts_->Filters.front(), (QStringList{QStringLiteral("Файлы чертежа (*.dxf)"),
                                                     QStringLiteral("Все файлы (*)")}));
    QCOMPARE(prompts_->Suffixes.front(), QStringLiteral("dxf"));
    // The proposed name is the object name followed by the variant number, in the same folder Temp
    // builds paths in.
    QCOMPARE(prompts_->SaveProposed.front(),
             Temp(QString::fromStdString(sample_.GetTextParam(param::ObjName)) +
                  QStringLiteral(" - вариант 5.dxf")));
    QVERIFY(DxfHasText(path, "Вариант 5"));
    // Only the selected variant is drawn, not the first one.
    QVERIFY(!DxfHasText(path, "Вариант 1"));
    // The file written is read back into the view window.
    QVERIFY(!viewTitle.isEmpty());
    // The view's title carries the name of the file that was written.
    QVERIFY(viewTitle.contains(QFileInfo(path).fileName()));
    QVERIFY(viewShowsTheVariant);
    QVERIFY(prompts_->Boxes.empty());
    QVERIFY(dialog->isVisible());
}

void TVariantsWindowFilesTest::SheetOfTheRowIsSavedAndOpened() {
    const auto dialog = SampleWindow();
    // Row 1 is the second variant, hence "вариант 2" in the proposed name.
    dialog->SelectRow(1);
    const QString path = Temp(QStringLiteral("ведомость.docx"));
    prompts_->SaveNames.push_back(path);
    Button(*dialog, "bbResult")->click();

    QCOMPARE(prompts_->SaveTitles,
             std::vector<QString>{QStringLiteral("Сохранить таблицу результатов")});
    QCOMPARE(prompts_->Filters.front(), (QStringList{QStringLiteral("Документы Word (*.docx)"),
                                                     QStringLiteral("Все файлы (*)")}));
    QCOMPARE(prompts_->Suffixes.front(), QStringLiteral("docx"));
    QCOMPARE(prompts_->SaveProposed.front(),
             Temp(QString::fromStdString(sample_.GetTextParam(param::ObjName)) +
                  QStringLiteral(" - вариант 2.docx")));
    // A .docx file is a ZIP archive, and "PK" is its opening signature.
    QVERIFY(ReadAll(path).startsWith("PK"));
    // The sheet is handed to the desktop as a local-file URL once it is written.
    QCOMPARE(prompts_->Opened, std::vector<QUrl>{QUrl::fromLocalFile(path)});
    QVERIFY(prompts_->Boxes.empty());
    QVERIFY(dialog->isVisible());
}

void TVariantsWindowFilesTest::SheetThatCannotBeOpenedIsReported() {
    // A desktop without a program for the document: the sheet is saved all
    // the same, and the box says so, with no error.
    prompts_->DesktopOpens = false;
    const auto dialog = SampleWindow();
    const QString path = Temp(QStringLiteral("неоткрытая.docx"));
    prompts_->SaveNames.push_back(path);
    Button(*dialog, "bbResult")->click();

    QVERIFY(ReadAll(path).startsWith("PK"));
    // The open is still attempted; only its failure changes the outcome, into one information box
    // that gives the saved path.
    QCOMPARE(prompts_->Opened, std::vector<QUrl>{QUrl::fromLocalFile(path)});
    QCOMPARE(prompts_->Boxes.size(), std::size_t(1));
    QCOMPARE(prompts_->Boxes[0].Text,
             QStringLiteral("Ведомость результатов сохранена в файл \"%1\". Открыть ее не "
                            "удалось: на компьютере не задана программа для документов Word "
                            "(.docx).")
                 .arg(path));
    QCOMPARE(prompts_->Boxes[0].Icon, TMsgIcon::Information);
    QCOMPARE(prompts_->Boxes[0].Caption, QStringLiteral("Информация"));
    QVERIFY(dialog->isVisible());
}

void TVariantsWindowFilesTest::FileIsWrittenOnlyWhenAllowed_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("file");  // empty: the save dialog is cancelled
    QTest::addColumn<bool>("existing");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("written");

    // Each button gets three rows: the dialog cancelled, an existing file kept with No, and an
    // existing file replaced with Yes.
    for (const char* button : {"btnDrawings", "bbResult"}) {
        // Built as a std::string so the comparison is by content, not by pointer.
        const QString file =
            QString::fromLatin1(button == std::string("btnDrawings") ? "old.dxf" : "old.docx");
        // No question is asked when the dialog is cancelled, so the answer 0 is never consumed.
        QTest::addRow("%s, cancelled", button) << button << QString() << false << 0 << false;
        QTest::addRow("%s, existing, No", button)
            << button << file << true << msg_button::No << false;
        QTest::addRow("%s, existing, Yes", button)
            << button << file << true << msg_button::Yes << true;
    }
}

void TVariantsWindowFilesTest::FileIsWrittenOnlyWhenAllowed() {
    QFETCH(QString, button);
    QFETCH(QString, file);
    QFETCH(bool, existing);
    QFETCH(int, answer);
    QFETCH(bool, written);

    // A folder of its own: nothing but the file may be left in it.
    QTemporaryDir folder;
    // An empty file name gives an empty path, which the prompts return as a cancelled save dialog.
    const QString path = file.isEmpty() ? QString() : QDir(folder.path()).filePath(file);
    const QByteArray old = "старое содержимое";
    if (existing) {
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(old);
    }
    prompts_->SaveNames.push_back(path);
    // The queued answer replies to the replace question, which is asked only when the file exists.
    prompts_->Answers.push_back(answer);
    const auto dialog = SampleWindow();
    // A drawing that is written opens its view; rejecting it lets the click return.
    prompts_->When<TDrawingWindow>([](TDrawingWindow& view) { view.reject(); });
    Button(*dialog, button.toLatin1().constData())->click();

    // Each row asks for a file exactly once, whether it is then written, kept or cancelled.
    QCOMPARE(prompts_->SaveTitles.size(), std::size_t(1));
    if (existing) {
        QCOMPARE(prompts_->Boxes.size(), std::size_t(1));
        QCOMPARE(prompts_->Boxes[0].Text,
                 QStringLiteral("Файл \"%1\" уже существует. Заменить?").arg(path));
        QCOMPARE(prompts_->Boxes[0].Buttons, msg_button::Yes | msg_button::No);
        QCOMPARE(prompts_->Boxes[0].Icon, TMsgIcon::Question);
    } else {
        QVERIFY(prompts_->Boxes.empty());
    }
    const bool isDrawing = button == QLatin1String("btnDrawings");
    if (written) {
        if (isDrawing) {
            QVERIFY(DxfHasText(path, "Вариант 1"));
        } else {
            QVERIFY(ReadAll(path).startsWith("PK"));
        }
    } else if (existing) {
        QCOMPARE(ReadAll(path), old);
    }
    // What was written is shown: the drawing in its window, the sheet on the
    // desktop.
    QCOMPARE(prompts_->Ran<TDrawingWindow>(), written && isDrawing ? 1 : 0);
    QCOMPARE(prompts_->Dialogs.size(), std::size_t(written && isDrawing ? 1 : 0));
    QCOMPARE(int(prompts_->Opened.size()), written && !isDrawing ? 1 : 0);
    // The folder holds the target file alone when one existed or was written, and is empty after a
    // cancel, so no stray file is left behind.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files).size(), existing || written ? 1 : 0);
}

void TVariantsWindowFilesTest::CommandErrorsKeepTheWindow_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("saveDialogs");
    QTest::newRow("report") << "btnReport" << 0;
    // The drawing is made before its file is asked for.
    QTest::newRow("drawing") << "btnDrawings" << 0;
    // The sheet asks for its file before it fails, so one save dialog is expected; the report and
    // the drawing fail before asking.
    QTest::newRow("sheet") << "bbResult" << 1;
}

void TVariantsWindowFilesTest::CommandErrorsKeepTheWindow() {
    QFETCH(QString, button);
    QFETCH(int, saveDialogs);

    // Layers and nothing else: every check stops at the first missing input.
    const TDesign design = LayersOnly({QStringLiteral("Бетон"), QStringLiteral("Песок")});
    // Two layers with one variant stored, enough for every command to reach its checks of the
    // inputs.
    TVariantList variants(2);
    variants.StoreVariant({20, 30}, {1, 1});
    TVariantsWindow dialog(*prompts_, design, variants, QString());
    dialog.SetSheetTemplate(QString::fromUtf8(kSheetTemplate));
    dialog.show();
    // A name is queued even for the commands that never ask, and the check below shows no file
    // appears under it.
    const QString path = Temp(QStringLiteral("ошибка.out"));
    prompts_->SaveNames.push_back(path);
    Button(dialog, button.toLatin1().constData())->click();

    // No view window or other dialog is shown; the only result is one error box, and the window
    // stays open.
    QVERIFY(prompts_->Dialogs.empty());
    QCOMPARE(int(prompts_->SaveTitles.size()), saveDialogs);
    QCOMPARE(prompts_->Boxes.size(), std::size_t(1));
    QCOMPARE(prompts_->Boxes[0].Icon, TMsgIcon::Error);
    QVERIFY(!prompts_->Boxes[0].Text.isEmpty());
    QVERIFY(!QFileInfo::exists(path));
    QVERIFY(prompts_->Opened.empty());
    QVERIFY(dialog.isVisible());
}

void TVariantsWindowFilesTest::ProposedFileNames_data() {
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("project");   // relative to the test folder; empty: untitled
    QTest::addColumn<QString>("proposed");  // relative to the test folder when it has a project

    QTest::newRow("in the project's folder") << "Мост через р. Ока"
                                             << "проекты/мост.rrc"
                                             << "проекты/Мост через р. Ока - вариант 1.docx";
    QTest::newRow("untitled project: no folder") << "Мост"
                                                 << ""
                                                 << "Мост - вариант 1.docx";
    QTest::newRow("characters a file cannot hold") << "Км 5/6: \"Север\" <А|Б> * ? \\"
                                                   << ""
                                                   << "Км 56 Север АБ - вариант 1.docx";
    QTest::newRow("blanks collapsed") << "  Обход\tгорода  "
                                      << ""
                                      << "Обход города - вариант 1.docx";
    QTest::newRow("no object name") << ""
                                    << ""
                                    << "Без имени - вариант 1.docx";
    // When nothing remains after the unusable characters are dropped, the fallback name is used,
    // as it is for an empty name.
    QTest::newRow("nothing left of it") << "/:*?"
                                        << ""
                                        << "Без имени - вариант 1.docx";
    // A name of dots alone also falls back to the fallback name.
    QTest::newRow("dots only") << ".."
                               << ""
                               << "Без имени - вариант 1.docx";
}

void TVariantsWindowFilesTest::ProposedFileNames() {
    QFETCH(QString, object);
    QFETCH(QString, project);
    QFETCH(QString, proposed);

    TDesign design = LayersOnly({QStringLiteral("Бетон")});
    design.SetText(param::ObjName, object.toStdString());
    TVariantList variants(1);
    variants.StoreVariant({20}, {1});
    // With the untitled name there is no folder, so the proposal is the bare file name; otherwise
    // it sits beside the project file under Temp.
    TVariantsWindow dialog(
        *prompts_, design, variants,
        project.isEmpty() ? QString::fromUtf8(durovia::kUntitledProjectName) : Temp(project));
    dialog.show();
    // Cancelled: only the proposal is asked.
    Button(dialog, "bbResult")->click();

    // Only the proposal is compared, against the path relative to Temp when a project is given.
    QCOMPARE(prompts_->SaveProposed,
             std::vector<QString>{project.isEmpty() ? proposed : Temp(proposed)});
    QVERIFY(prompts_->Boxes.empty());
}

QTEST_MAIN(TVariantsWindowFilesTest)
#include "VariantsWindowFilesTest.moc"
