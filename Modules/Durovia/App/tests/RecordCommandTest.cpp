// The calculation record saved from the windows: "Файл → Сохранить расчет в
// PDF..." of the main window and "PDF" of the variants window give the
// document the tool's record command gives, up to its date; the file asked
// for, the question before one is replaced, the desktop that opens it, and
// the errors.
#include <QAction>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>
#include <QtTest>
#include <vector>

#include "MainWindow/MainWindow.h"
#include "Platform/ProjectName.h"
#include "Reports/RecordCommand.h"
#include "VariantsWindowFixture.h"

using durovia::TDesign;
using durovia::TMainWindow;
using durovia::TMsgIcon;
using durovia::TVariantList;
using durovia::TVariantsWindow;
namespace msg_button = durovia::msg_button;
using namespace durovia::test_util;

namespace {

// The text of a PDF as pdftotext reads it, without the title page's date.
QStringList PdfText(const QString& pdf) {
    QProcess reader;
    reader.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    if (!reader.waitForFinished(30000) || reader.exitCode() != 0) {
        return {QStringLiteral("pdftotext failed on ") + pdf};
    }
    QStringList lines = QString::fromUtf8(reader.readAllStandardOutput()).split(u'\n');
    lines.removeIf([](const QString& line) { return line.startsWith(u"Дата расчета: "); });
    return lines;
}

// The record the tool writes of `project`, as text, with the decimal
// separator the window prints with.
QStringList ToolRecord(const QString& project, const QStringList& options, const QString& pdf) {
    QProcess tool;
    tool.start(QStringLiteral(DUROVIA_CLI_PATH),
               QStringList{QStringLiteral("--decimal-separator"),
                           QString(QChar::fromLatin1(kadrix::DecimalSeparator())),
                           QStringLiteral("record"), project, QStringLiteral("-o"), pdf} +
                   options);
    if (!tool.waitForFinished(60000) || tool.exitCode() != 0) {
        return {QStringLiteral("durovia-cli record failed: ") +
                QString::fromUtf8(tool.readAllStandardError())};
    }
    return PdfText(pdf);
}

}  // namespace

class TRecordCommandTest : public QObject, private TVariantsFixture {
    Q_OBJECT

  private slots:
    void initTestCase() {
        UseTestFolders(config_);
        FindSampleVariants();
    }
    void init() { MakePrompts(); }
    void cleanup() { DropPrompts(); }
    void MainWindowRecordIsTheToolsRecord();
    void VariantsWindowRecordIsTheToolsRecordOfTheVariant();
    void FileIsWrittenOnlyWhenAllowed_data();
    void FileIsWrittenOnlyWhenAllowed();
    void DesignTheMethodRefusesIsToldBeforeAnyFile();

  private:
    QTemporaryDir config_;
};

void TRecordCommandTest::MainWindowRecordIsTheToolsRecord() {
    TMainWindow window(*prompts_);
    QVERIFY(window.OpenProjectFile(project_));
    const QString path = Temp(QStringLiteral("окно.pdf"));
    prompts_->SaveNames.push_back(path);
    auto* action = window.findChild<QAction*>(QStringLiteral("miFileSaveRecord"));
    QVERIFY(action);
    QCOMPARE(action->text().remove(u'&'), QStringLiteral("Сохранить расчет в PDF..."));
    const TEnabledChanges changes(window);
    action->trigger();
    // The record was made off the window's thread, the window disabled.
    QCOMPARE(changes.Changes, 2);

    QCOMPARE(prompts_->SaveTitles, std::vector<QString>{QStringLiteral("Сохранить расчет в PDF")});
    QCOMPARE(prompts_->Filters.back(), (QStringList{QStringLiteral("Документы PDF (*.pdf)"),
                                                    QStringLiteral("Все файлы (*)")}));
    QCOMPARE(prompts_->SaveProposed.back(), Temp(QStringLiteral("highway-cat2.pdf")));
    QCOMPARE(prompts_->Opened, std::vector<QUrl>{QUrl::fromLocalFile(path)});
    QVERIFY(prompts_->Boxes.empty());
    QCOMPARE(PdfText(path), ToolRecord(project_, {}, Temp(QStringLiteral("инструмент.pdf"))));
}

void TRecordCommandTest::VariantsWindowRecordIsTheToolsRecordOfTheVariant() {
    const auto dialog = SampleWindow();
    for (const int row : {0, 4}) {
        dialog->SelectRow(row);
        const QString path = Temp(QStringLiteral("вариант.pdf"));
        QFile::remove(path);
        prompts_->SaveNames.push_back(path);
        Button(*dialog, "btnRecord")->click();

        QCOMPARE(prompts_->SaveProposed.back(),
                 dialog->ProposedFileName(row, QStringLiteral("pdf")));
        QCOMPARE(prompts_->Opened.back(), QUrl::fromLocalFile(path));
        QVERIFY(prompts_->Boxes.empty());
        QCOMPARE(PdfText(path),
                 ToolRecord(project_, {QStringLiteral("--variant"), QString::number(row + 1)},
                            Temp(QStringLiteral("инструмент.pdf"))));
    }
    QVERIFY(dialog->isVisible());
}

void TRecordCommandTest::FileIsWrittenOnlyWhenAllowed_data() {
    QTest::addColumn<bool>("chosen");    // a file chosen in the save dialog
    QTest::addColumn<bool>("existing");  // the file is there before
    QTest::addColumn<int>("replace");    // the answer to the question, if asked
    QTest::addColumn<bool>("viewer");    // the desktop opens PDF documents
    QTest::addColumn<bool>("written");

    QTest::newRow("cancelled") << false << false << 0 << true << false;
    QTest::newRow("new file") << true << false << 0 << true << true;
    QTest::newRow("replaced") << true << true << int(msg_button::Yes) << true << true;
    QTest::newRow("kept") << true << true << int(msg_button::No) << true << false;
    QTest::newRow("no viewer") << true << false << 0 << false << true;
}

void TRecordCommandTest::FileIsWrittenOnlyWhenAllowed() {
    QFETCH(bool, chosen);
    QFETCH(bool, existing);
    QFETCH(int, replace);
    QFETCH(bool, viewer);
    QFETCH(bool, written);

    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("расчет.pdf"));
    const QByteArray old = "old";
    if (existing) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(old);
    }
    if (chosen) {
        prompts_->SaveNames.push_back(path);
    }
    if (replace != 0) {
        prompts_->Answers.push_back(replace);
    }
    prompts_->DesktopOpens = viewer;
    const auto dialog = SampleWindow();
    const bool saved =
        durovia::SaveRecordCommand(*prompts_, dialog.get(), sample_, variants_.get(), 0, QString());

    QCOMPARE(saved, written);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly) == (existing || written));
    if (written) {
        QVERIFY(file.readAll().startsWith("%PDF-"));
    } else if (existing) {
        QCOMPARE(file.readAll(), old);
    }
    QCOMPARE(int(prompts_->Opened.size()), written ? 1 : 0);
    // The question before replacing, and the box of a desktop without a
    // viewer, are the only boxes.
    std::vector<QString> boxes;
    for (const auto& box : prompts_->Boxes) {
        boxes.push_back(box.Text);
    }
    std::vector<QString> expected;
    if (existing) {
        expected.push_back(QStringLiteral("Файл \"%1\" уже существует. Заменить?").arg(path));
    }
    if (written && !viewer) {
        expected.push_back(QStringLiteral("Расчет сохранен в файл \"%1\". Открыть его не удалось: "
                                          "на компьютере не задана программа для документов PDF.")
                               .arg(path));
    }
    QCOMPARE(boxes, expected);
}

void TRecordCommandTest::DesignTheMethodRefusesIsToldBeforeAnyFile() {
    // Layers and nothing else: the record stops at the first missing input.
    const TDesign design = LayersOnly({QStringLiteral("Бетон"), QStringLiteral("Песок")});
    TVariantList variants(2);
    variants.StoreVariant({20, 30}, {1, 1});
    TVariantsWindow dialog(*prompts_, design, variants, QString());
    dialog.show();
    prompts_->SaveNames.push_back(Temp(QStringLiteral("ошибка.pdf")));
    Button(dialog, "btnRecord")->click();

    QVERIFY(prompts_->SaveTitles.empty());
    QCOMPARE(prompts_->Boxes.size(), std::size_t(1));
    QCOMPARE(prompts_->Boxes[0].Icon, TMsgIcon::Error);
    QVERIFY(!prompts_->Boxes[0].Text.isEmpty());
    QVERIFY(!QFileInfo::exists(Temp(QStringLiteral("ошибка.pdf"))));
    QVERIFY(prompts_->Opened.empty());
    QVERIFY(dialog.isVisible());
    // The main window's name for a design never saved.
    QCOMPARE(durovia::ProposedRecordFile(QString::fromUtf8(durovia::kUntitledProjectName)),
             QStringLiteral("Без имени.pdf"));
}

QTEST_MAIN(TRecordCommandTest)
#include "RecordCommandTest.moc"
