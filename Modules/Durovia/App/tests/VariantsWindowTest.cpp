// The variants window: the list as the command-line tool prints it, the
// report, the results sheet and the drawing of the selected variant, the
// questions before a file is replaced, and the preview.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTreeView>
#include <QUrl>
#include <QtTest>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "AppTestUtil.h"
#include "CadGlb.h"
#include "Design.h"
#include "Drawing/CadView.h"
#include "Drawing/DrawingWindow.h"
#include "Drawings.h"
#include "MainWindow/DesignDocument.h"
#include "Materials.h"
#include "Messages.h"
#include "ProjectFile.h"
#include "Reports/ReportWindow.h"
#include "Selection.h"
#include "Selection/VariantsWindow.h"

using durovia::CadView;
using durovia::TDesign;
using durovia::TDrawingWindow;
using durovia::TMsgIcon;
using durovia::TReportWindow;
using durovia::TVariantList;
using durovia::TVariantsWindow;
using durovia::test_util::Child;
using durovia::test_util::ReadAll;
using durovia::test_util::TScriptedPrompts;
namespace msg_button = durovia::msg_button;
namespace param = durovia::param;

namespace {

constexpr const char* kSample = "highway-cat2.rrc";
constexpr const char* kSheetTemplate = TEST_BINARY_DIR "/bin/ShRigidConstruction.dotx";

QTreeView* List(const QWidget& dialog) {
    return Child<QTreeView>(dialog, "lvVariants");
}
QPushButton* Button(const QWidget& dialog, const char* name) {
    return Child<QPushButton>(dialog, name);
}
const kadrix::TDrawing* Preview(const QWidget& dialog) {
    return Child<CadView>(dialog, "cvPreview")->Drawing();
}

// The header captions and the cells of the list, row by row.
QStringList Captions(const QTreeView& list) {
    QStringList captions;
    for (int c = 0; c < list.model()->columnCount(); ++c) {
        captions << list.model()->headerData(c, Qt::Horizontal).toString();
    }
    return captions;
}
// The hint of a column's caption; empty when the caption fits.
QString CaptionTip(const QTreeView& list, int column) {
    return list.model()->headerData(column, Qt::Horizontal, Qt::ToolTipRole).toString();
}
QList<QStringList> Cells(const QTreeView& list) {
    const QAbstractItemModel& model = *list.model();
    QList<QStringList> rows;
    for (int r = 0; r < model.rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < model.columnCount(); ++c) {
            row << model.index(r, c).data().toString();
        }
        rows << row;
    }
    return rows;
}

// Whether a TEXT entity of any block of the drawing holds `text`.
bool HasText(const kadrix::TDrawing& drawing, const std::string& text) {
    for (std::size_t b = 0; b < drawing.BlockCount(); ++b) {
        for (const kadrix::TEntity& entity : drawing.Block(b).Entities()) {
            const auto* t = std::get_if<kadrix::TText>(&entity.Data);
            if (t != nullptr && t->Text.find(text) != std::string::npos) {
                return true;
            }
        }
    }
    return false;
}

bool DxfHasText(const QString& path, const std::string& text) {
    kadrix::TDrawing drawing;
    drawing.LoadFromDxf(path.toStdString());
    return HasText(drawing, text);
}

// The standard output of durovia-cli run with the Russian separator and the
// test catalogue; fails the test when the tool fails.
QByteArray RunCli(const QStringList& arguments) {
    QProcess cli;
    cli.start(
        QStringLiteral(DUROVIA_CLI_PATH),
        QStringList{"--decimal-separator", ",", "--catalogue", TEST_BINARY_DIR "/bin"} + arguments);
    if (!cli.waitForFinished(120000) || cli.exitStatus() != QProcess::NormalExit ||
        cli.exitCode() != 0) {
        throw std::runtime_error("durovia-cli failed: " + cli.readAllStandardError().toStdString());
    }
    return cli.readAllStandardOutput();
}

QStringList OutputLines(const QByteArray& output) {
    QStringList lines = QString::fromUtf8(output).split(u'\n');
    if (!lines.isEmpty() && lines.back().isEmpty()) {
        lines.removeLast();
    }
    return lines;
}

// One variant built by hand: its thicknesses.
using TThicknesses = std::vector<double>;

// A design of named layers and nothing else: no check can run over it.
TDesign LayersOnly(const QStringList& names) {
    TDesign design;
    for (const QString& name : names) {
        durovia::TLayerRow row;
        row.Name = name.toStdString();
        design.AddLayerRow(row);
    }
    return design;
}

}  // namespace

Q_DECLARE_METATYPE(TThicknesses)
Q_DECLARE_METATYPE(std::vector<TThicknesses>)

class TDlgVariantsTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void init();
    void cleanup();
    void ListIsWhatTheCliPrints();
    void ReportIsWhatTheCliWrites();
    void DrawingOfTheRowIsSavedAndShown();
    void SheetOfTheRowIsSavedAndOpened();
    void SheetThatCannotBeOpenedIsReported();
    void FileIsWrittenOnlyWhenAllowed_data();
    void FileIsWrittenOnlyWhenAllowed();
    void CommandsNeedASelectedRow();
    void CommandErrorsKeepTheWindow_data();
    void CommandErrorsKeepTheWindow();
    void CostsAreWholeNumbers_data();
    void CostsAreWholeNumbers();
    void ProposedFileNames_data();
    void ProposedFileNames();
    void PreviewFollowsTheSelection();

  private:
    // The window over the sample's variants, shown.
    std::unique_ptr<TVariantsWindow> SampleWindow() {
        auto dialog = std::make_unique<TVariantsWindow>(*prompts_, sample_, *variants_, project_);
        dialog->SetSheetTemplate(QString::fromUtf8(kSheetTemplate));
        dialog->show();
        return dialog;
    }
    QString Temp(const QString& name) const { return QDir(dir_.path()).filePath(name); }

    QTemporaryDir dir_;
    QString project_;
    TDesign sample_;
    std::unique_ptr<TVariantList> variants_;
    std::unique_ptr<TScriptedPrompts> prompts_;
};

void TDlgVariantsTest::initTestCase() {
    QVERIFY(dir_.isValid());
    kadrix::SetDecimalSeparator(',');
    durovia::SetCatalogueDir(TEST_BINARY_DIR "/bin");
    durovia::LoadCatalogue();
    project_ = Temp(QString::fromLatin1(kSample));
    QVERIFY(QFile::copy(QStringLiteral(TEST_SOURCE_ROOT "/examples/") + QLatin1String(kSample),
                        project_));
    durovia::ReadProjectFile(sample_, project_.toStdString());
    durovia::TSelectionResult result = durovia::SelectConstructions(sample_, {}, {});
    QCOMPARE(int(result.Outcome), int(durovia::TSelectionOutcome::Found));
    variants_ = std::move(result.Variants);
    // The drawing test takes the fifth variant.
    QVERIFY(variants_->Count() >= 5);
}

void TDlgVariantsTest::init() {
    prompts_ = std::make_unique<TScriptedPrompts>();
}

void TDlgVariantsTest::cleanup() {
    prompts_.reset();
}

void TDlgVariantsTest::ListIsWhatTheCliPrints() {
    const QStringList printed = OutputLines(
        RunCli({"select", project_, "--options", QString::number(sample_.CalcOptions())}));
    QVERIFY(printed.size() >= 3);

    QStringList captions;
    QList<QStringList> cells;
    QString count;
    QString title;
    QString caption;
    QList<int> widths;
    int selected = -2;
    bool costTipped = true;
    QStringList tips;
    prompts_->When<TVariantsWindow>([&](TVariantsWindow& dialog) {
        const QTreeView* list = List(dialog);
        captions = Captions(*list);
        cells = Cells(*list);
        count = Child<QLabel>(dialog, "stVarCount")->text();
        title = dialog.windowTitle();
        caption = Child<QLabel>(dialog, "lbVariants")->text();
        for (int c = 0; c < list->model()->columnCount(); ++c) {
            widths << list->columnWidth(c);
        }
        costTipped = !CaptionTip(*list, 0).isEmpty();
        for (int c = 1; c < list->model()->columnCount(); ++c) {
            tips << CaptionTip(*list, c);
        }
        selected = dialog.SelectedRow();
        dialog.reject();
    });
    durovia::ShowVariants(*prompts_, nullptr, sample_, *variants_, project_);
    QCOMPARE(prompts_->Waiting(), 0);

    QCOMPARE(title, QStringLiteral("Конструкции дорожной одежды"));
    QCOMPARE(
        caption,
        QStringLiteral("Варианты конструкции дорожной одежды, удовлетворяющие заданным условиям"));
    // The tool pads its columns with at least two blanks; the layer names
    // have single blanks.
    QCOMPARE(captions,
             printed.front().trimmed().split(QRegularExpression(QStringLiteral("\\s{2,}"))));
    QCOMPARE(cells.size(), printed.size() - 2);
    for (int r = 0; r < cells.size(); ++r) {
        QCOMPARE(cells[r], printed[r + 1].split(u' ', Qt::SkipEmptyParts));
    }
    QCOMPARE(count, printed.back());
    QCOMPARE(selected, 0);
    // The cost column is 80 pixels wide, every layer column 100; the long
    // names of the sample's layers are told whole in the hint.
    QCOMPARE(widths.front(), 80);
    QCOMPARE(widths.mid(1), QList<int>(captions.size() - 1, 100));
    QVERIFY(!costTipped);
    QCOMPARE(tips, captions.mid(1));
    QVERIFY(prompts_->Boxes.empty());
}

void TDlgVariantsTest::ReportIsWhatTheCliWrites() {
    const QStringList printed =
        OutputLines(RunCli({"select", project_, "--options", QString::number(sample_.CalcOptions()),
                            "--report", "1"}));
    std::vector<std::string> expected;
    for (const QString& line : printed) {
        expected.push_back(line.toStdString());
    }

    const auto dialog = SampleWindow();
    std::vector<std::string> shown;
    QString caption;
    prompts_->When<TReportWindow>([&](TReportWindow& report) {
        shown = report.Lines();
        caption = report.windowTitle();
        report.reject();
    });
    Button(*dialog, "btnReport")->click();
    QCOMPARE(caption, QStringLiteral("Результаты расчетов"));
    QVERIFY(expected.size() > 10);
    QCOMPARE(QByteArray::fromStdString(durovia::MessagesImage(shown)),
             QByteArray::fromStdString(durovia::MessagesImage(expected)));
    QVERIFY(prompts_->Boxes.empty());
    QVERIFY(dialog->isVisible());
}

void TDlgVariantsTest::DrawingOfTheRowIsSavedAndShown() {
    const auto dialog = SampleWindow();
    dialog->SelectRow(4);
    const QString path = Temp(QStringLiteral("чертеж.dxf"));
    prompts_->SaveNames.push_back(path);
    QString viewTitle;
    bool viewShowsTheVariant = false;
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
    QCOMPARE(prompts_->SaveProposed.front(),
             Temp(QString::fromStdString(sample_.GetTextParam(param::ObjName)) +
                  QStringLiteral(" - вариант 5.dxf")));
    QVERIFY(DxfHasText(path, "Вариант 5"));
    QVERIFY(!DxfHasText(path, "Вариант 1"));
    // The file written is read back into the view window.
    QVERIFY(!viewTitle.isEmpty());
    QVERIFY(viewTitle.contains(QFileInfo(path).fileName()));
    QVERIFY(viewShowsTheVariant);
    QVERIFY(prompts_->Boxes.empty());
    QVERIFY(dialog->isVisible());
}

void TDlgVariantsTest::SheetOfTheRowIsSavedAndOpened() {
    const auto dialog = SampleWindow();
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
    QVERIFY(ReadAll(path).startsWith("PK"));
    QCOMPARE(prompts_->Opened, std::vector<QUrl>{QUrl::fromLocalFile(path)});
    QVERIFY(prompts_->Boxes.empty());
    QVERIFY(dialog->isVisible());
}

void TDlgVariantsTest::SheetThatCannotBeOpenedIsReported() {
    // A desktop without a program for the document: the sheet is saved all
    // the same, and the box says so, with no error.
    prompts_->DesktopOpens = false;
    const auto dialog = SampleWindow();
    const QString path = Temp(QStringLiteral("неоткрытая.docx"));
    prompts_->SaveNames.push_back(path);
    Button(*dialog, "bbResult")->click();

    QVERIFY(ReadAll(path).startsWith("PK"));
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

void TDlgVariantsTest::FileIsWrittenOnlyWhenAllowed_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("file");  // empty: the save dialog is cancelled
    QTest::addColumn<bool>("existing");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("written");

    for (const char* button : {"btnDrawings", "bbResult"}) {
        const QString file =
            QString::fromLatin1(button == std::string("btnDrawings") ? "old.dxf" : "old.docx");
        QTest::addRow("%s, cancelled", button) << button << QString() << false << 0 << false;
        QTest::addRow("%s, existing, No", button)
            << button << file << true << msg_button::No << false;
        QTest::addRow("%s, existing, Yes", button)
            << button << file << true << msg_button::Yes << true;
    }
}

void TDlgVariantsTest::FileIsWrittenOnlyWhenAllowed() {
    QFETCH(QString, button);
    QFETCH(QString, file);
    QFETCH(bool, existing);
    QFETCH(int, answer);
    QFETCH(bool, written);

    // A folder of its own: nothing but the file may be left in it.
    QTemporaryDir folder;
    const QString path = file.isEmpty() ? QString() : QDir(folder.path()).filePath(file);
    const QByteArray old = "старое содержимое";
    if (existing) {
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(old);
    }
    prompts_->SaveNames.push_back(path);
    prompts_->Answers.push_back(answer);
    const auto dialog = SampleWindow();
    prompts_->When<TDrawingWindow>([](TDrawingWindow& view) { view.reject(); });
    Button(*dialog, button.toLatin1().constData())->click();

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
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files).size(), existing || written ? 1 : 0);
}

void TDlgVariantsTest::CommandsNeedASelectedRow() {
    const auto dialog = SampleWindow();
    List(*dialog)->clearSelection();
    QCOMPARE(dialog->SelectedRow(), -1);
    QCOMPARE(Preview(*dialog), nullptr);
    prompts_->SaveNames = {Temp(QStringLiteral("a.dxf")), Temp(QStringLiteral("b.docx"))};
    for (const char* name : {"btnReport", "bbResult", "btnDrawings"}) {
        Button(*dialog, name)->click();
    }
    QVERIFY(prompts_->Dialogs.empty());
    QVERIFY(prompts_->SaveTitles.empty());
    QVERIFY(prompts_->Boxes.empty());
    QVERIFY(prompts_->Opened.empty());
    QVERIFY(dialog->isVisible());
}

void TDlgVariantsTest::CommandErrorsKeepTheWindow_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("saveDialogs");
    QTest::newRow("report") << "btnReport" << 0;
    // The drawing is made before its file is asked for.
    QTest::newRow("drawing") << "btnDrawings" << 0;
    QTest::newRow("sheet") << "bbResult" << 1;
}

void TDlgVariantsTest::CommandErrorsKeepTheWindow() {
    QFETCH(QString, button);
    QFETCH(int, saveDialogs);

    // Layers and nothing else: every check stops at the first missing input.
    const TDesign design = LayersOnly({QStringLiteral("Бетон"), QStringLiteral("Песок")});
    TVariantList variants(2);
    variants.StoreVariant({20, 30}, {1, 1});
    TVariantsWindow dialog(*prompts_, design, variants, QString());
    dialog.SetSheetTemplate(QString::fromUtf8(kSheetTemplate));
    dialog.show();
    const QString path = Temp(QStringLiteral("ошибка.out"));
    prompts_->SaveNames.push_back(path);
    Button(dialog, button.toLatin1().constData())->click();

    QVERIFY(prompts_->Dialogs.empty());
    QCOMPARE(int(prompts_->SaveTitles.size()), saveDialogs);
    QCOMPARE(prompts_->Boxes.size(), std::size_t(1));
    QCOMPARE(prompts_->Boxes[0].Icon, TMsgIcon::Error);
    QVERIFY(!prompts_->Boxes[0].Text.isEmpty());
    QVERIFY(!QFileInfo::exists(path));
    QVERIFY(prompts_->Opened.empty());
    QVERIFY(dialog.isVisible());
}

void TDlgVariantsTest::CostsAreWholeNumbers_data() {
    QTest::addColumn<std::vector<TThicknesses>>("found");  // in the order found
    QTest::addColumn<TThicknesses>("prices");
    QTest::addColumn<QList<QStringList>>("rows");

    QTest::newRow("below a half down") << std::vector<TThicknesses>{{10.4}} << TThicknesses{1}
                                       << QList<QStringList>{{"10", "10,4"}};
    QTest::newRow("above a half up") << std::vector<TThicknesses>{{10.6}} << TThicknesses{1}
                                     << QList<QStringList>{{"11", "10,6"}};
    QTest::newRow("small fractions of price")
        << std::vector<TThicknesses>{{22, 8}, {21, 8}} << TThicknesses{0.35, 0.2}
        << QList<QStringList>{{"9", "21", "8"}, {"9", "22", "8"}};
    QTest::newRow("cheapest first")
        << std::vector<TThicknesses>{{30, 10}, {20, 10}, {25, 10}} << TThicknesses{2, 1}
        << QList<QStringList>{{"50", "20", "10"}, {"60", "25", "10"}, {"70", "30", "10"}};
    QTest::newRow("equal costs in the order found")
        << std::vector<TThicknesses>{{20, 10}, {10, 20}, {15, 15}} << TThicknesses{1, 1}
        << QList<QStringList>{{"30", "20", "10"}, {"30", "10", "20"}, {"30", "15", "15"}};
    QTest::newRow("a layer priced at nothing")
        << std::vector<TThicknesses>{{18, 40}} << TThicknesses{3.5, 0}
        << QList<QStringList>{{"63", "18", "40"}};
    // Thicknesses as a walk by 0,1 and 0,2 cm adds them up: printed as the
    // grid gives them.
    QTest::newRow("fine steps") << std::vector<TThicknesses>{{22.700000000000067,
                                                              59.80000000000028}}
                                << TThicknesses{1, 1} << QList<QStringList>{{"83", "22,7", "59,8"}};
}

void TDlgVariantsTest::CostsAreWholeNumbers() {
    QFETCH(std::vector<TThicknesses>, found);
    QFETCH(TThicknesses, prices);
    QFETCH(QList<QStringList>, rows);

    const QStringList names = {QStringLiteral("Бетон"), QStringLiteral("Щебень")};
    const TDesign design = LayersOnly(names.mid(0, int(prices.size())));
    TVariantList variants(int(prices.size()));
    for (const TThicknesses& thicknesses : found) {
        variants.StoreVariant(thicknesses, prices);
    }
    TVariantsWindow dialog(*prompts_, design, variants, QString());
    dialog.show();

    QStringList captions = {QStringLiteral("Стоимость")};
    for (int i = 0; i < int(prices.size()); ++i) {
        captions << QStringLiteral("Слой %1 - %2").arg(i + 1).arg(names[i]);
    }
    QCOMPARE(Captions(*List(dialog)), captions);
    QCOMPARE(Cells(*List(dialog)), rows);
    QCOMPARE(Child<QLabel>(dialog, "stVarCount")->text(),
             QStringLiteral("Всего %1 вариантов").arg(rows.size()));
    QCOMPARE(dialog.SelectedRow(), 0);
    // Short captions fit and need no hint.
    QVERIFY(CaptionTip(*List(dialog), 1).isEmpty());
    // Nothing can be drawn of such a design: the preview stays empty and
    // says nothing.
    QCOMPARE(Preview(dialog), nullptr);
    QVERIFY(prompts_->Boxes.empty());
}

void TDlgVariantsTest::ProposedFileNames_data() {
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
    QTest::newRow("nothing left of it") << "/:*?"
                                        << ""
                                        << "Без имени - вариант 1.docx";
    QTest::newRow("dots only") << ".."
                               << ""
                               << "Без имени - вариант 1.docx";
}

void TDlgVariantsTest::ProposedFileNames() {
    QFETCH(QString, object);
    QFETCH(QString, project);
    QFETCH(QString, proposed);

    TDesign design = LayersOnly({QStringLiteral("Бетон")});
    design.SetText(param::ObjName, object.toStdString());
    TVariantList variants(1);
    variants.StoreVariant({20}, {1});
    TVariantsWindow dialog(
        *prompts_, design, variants,
        project.isEmpty() ? QString::fromUtf8(durovia::kUntitledProjectName) : Temp(project));
    dialog.show();
    // Cancelled: only the proposal is asked.
    Button(dialog, "bbResult")->click();

    QCOMPARE(prompts_->SaveProposed,
             std::vector<QString>{project.isEmpty() ? proposed : Temp(proposed)});
    QVERIFY(prompts_->Boxes.empty());
}

void TDlgVariantsTest::PreviewFollowsTheSelection() {
    const auto dialog = SampleWindow();
    const kadrix::TDrawing* first = Preview(*dialog);
    QVERIFY(first != nullptr);
    QVERIFY(HasText(*first, "Вариант 1"));

    // Moving down the list with the keys draws the row reached.
    List(*dialog)->setFocus();
    QTest::keyClick(List(*dialog), Qt::Key_Down);
    QTest::keyClick(List(*dialog), Qt::Key_Down);
    QCOMPARE(dialog->SelectedRow(), 2);
    QVERIFY(Preview(*dialog) != nullptr);
    QVERIFY(HasText(*Preview(*dialog), "Вариант 3"));
    QVERIFY(!HasText(*Preview(*dialog), "Вариант 1"));

    dialog->SelectRow(0);
    QVERIFY(HasText(*Preview(*dialog), "Вариант 1"));
    QVERIFY(prompts_->Boxes.empty());
}

QTEST_MAIN(TDlgVariantsTest)
#include "VariantsWindowTest.moc"
