// What the windows keep from one session to the next: the size and place of
// the report, variants, drawing and help windows, the size of the layer
// dialog, and the widths the user gives the columns of the layer list, the
// variants list and the codifier's grids. A session here is a window made,
// shown, changed and closed; the next is a new window over the same
// settings.
#include <QGuiApplication>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>
#include <functional>
#include <memory>

#include "AppTestUtil.h"
#include "Drawing/DrawingWindow.h"
#include "Drawings.h"
#include "Help/HelpWindow.h"
#include "LayerDialogFixture.h"
#include "Layers/CadGrid.h"
#include "Layers/CodifierDialog.h"
#include "MainWindow/MainWindow.h"
#include "Platform/AppSettings.h"
#include "Platform/ItemViewHelpers.h"
#include "ProgramFiles.h"
#include "ReportWindowFixture.h"
#include "Reports/ReportWindow.h"
#include "Selection/VariantsWindow.h"

using namespace durovia;
using namespace durovia::test_util;

namespace {

// Forgets every size, place and column width kept so far.
void ForgetKeptLayouts() {
    QSettings settings(QSettings::IniFormat, QSettings::UserScope,
                       QString::fromUtf8(kSettingsOrganization),
                       QString::fromUtf8(kSettingsApplication));
    settings.remove(QStringLiteral("Windows"));
    settings.remove(QStringLiteral("Columns"));
}

// A window of one kind: opened (made and shown) and closed (gone) as the
// program does it.
struct TWindowKind {
    std::function<QWidget*()> Open;
    std::function<void()> Close;
};

// A design of `layers` named layers with two variants.
struct TVariantsOf {
    TDesign Design;
    TVariantList Variants;
    explicit TVariantsOf(int layers) : Variants(layers) {
        QStringList names;
        for (int i = 0; i < layers; ++i) {
            names << QStringLiteral("Материал номер %1").arg(i + 1);
        }
        for (const QString& name : names) {
            TLayerRow row;
            row.Name = Ss(name);
            Design.AddLayerRow(row);
        }
        Variants.StoreVariant(std::vector<double>(std::size_t(layers), 20),
                              std::vector<double>(std::size_t(layers), 1));
        Variants.StoreVariant(std::vector<double>(std::size_t(layers), 25),
                              std::vector<double>(std::size_t(layers), 1));
    }
};

QList<int> ColumnWidths(const QHeaderView& header) {
    QList<int> widths;
    for (int i = 0; i < header.count(); ++i) {
        widths << header.sectionSize(i);
    }
    return widths;
}

QHeaderView* VariantsHeader(const QWidget& window) {
    return Child<QTreeView>(window, QStringLiteral("lvVariants"))->header();
}

}  // namespace

Q_DECLARE_METATYPE(TWindowKind)

class KeptLayoutTest : public QObject {
    Q_OBJECT

  private:
    QTemporaryDir config_;
    TScriptedPrompts prompts_;
    TVariantsOf variants_{3};
    QTemporaryDir files_;
    QString drawingFile_;
    std::unique_ptr<QWidget> window_;

  private slots:
    void initTestCase() {
        UseTestFolders(config_);
        kadrix::SetDecimalSeparator(',');
        SetProgramDataDir(TEST_BINARY_DIR "/bin");
        // A drawing file for the drawing window.
        kadrix::TDrawing drawing;
        kadrix::TEntity line;
        line.Data = kadrix::TLine{{0, 0, 0}, {10, 5, 0}};
        drawing.AddEntity(drawing.ModelSpace(), line);
        drawingFile_ = files_.filePath(QStringLiteral("drawing.dxf"));
        drawing.SaveToDxf(Ss(drawingFile_));
    }
    void init() { ForgetKeptLayouts(); }
    void cleanup() {
        window_.reset();
        THelpWindow::DestroyInstance();
        SetProgramDataDir({});
        SetProgramDataDir(TEST_BINARY_DIR "/bin");
    }

    void windowsOpenWhereTheyWereClosed_data() {
        QTest::addColumn<TWindowKind>("kind");
        const auto close = [this] { window_.reset(); };
        QTest::newRow("report") << TWindowKind{[this] {
                                                   window_ = std::make_unique<TReportWindow>(
                                                       prompts_, QStringLiteral("Сообщения"),
                                                       Lines{"Сбор нагрузки"});
                                                   return window_.get();
                                               },
                                               close};
        QTest::newRow("variants") << TWindowKind{[this] {
                                                     window_ = std::make_unique<TVariantsWindow>(
                                                         prompts_, variants_.Design,
                                                         variants_.Variants, QString());
                                                     return window_.get();
                                                 },
                                                 close};
        QTest::newRow("drawing") << TWindowKind{[this] {
                                                    auto window =
                                                        std::make_unique<TDrawingWindow>();
                                                    window->LoadDrawing(drawingFile_);
                                                    window_ = std::move(window);
                                                    return window_.get();
                                                },
                                                close};
        QTest::newRow("help") << TWindowKind{
            [] {
                THelpWindow* help = THelpWindow::Instance(HelpDir());
                help->ShowPage(HelpDir() + QStringLiteral("/HTML/zpr.html"));
                return static_cast<QWidget*>(help);
            },
            [] { THelpWindow::DestroyInstance(); }};
    }

    void windowsOpenWhereTheyWereClosed() {
        QFETCH(TWindowKind, kind);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();

        // Made larger and moved by the user.
        QWidget* first = kind.Open();
        first->show();
        QVERIFY(QTest::qWaitForWindowExposed(first));
        const QRect opened = first->geometry();
        first->setGeometry(QRect(screen.topLeft() + QPoint(37, 41), opened.size() + QSize(23, 19)));
        const QRect kept = first->geometry();
        QVERIFY(kept != opened);
        kind.Close();

        QWidget* second = kind.Open();
        second->show();
        QVERIFY(QTest::qWaitForWindowExposed(second));
        if (screen.contains(second->frameGeometry())) {
            QCOMPARE(second->geometry(), kept);
        } else {
            // Larger than the test's small screen: the size comes back, the
            // place is brought onto the screen.
            QCOMPARE(second->size(), kept.size());
            QVERIFY(screen.intersects(second->frameGeometry()));
        }

        // A place on no screen now, as after a screen is taken away, is not
        // taken: the window comes back on the screen.
        second->move(screen.right() + 2000, screen.bottom() + 1500);
        kind.Close();
        QWidget* third = kind.Open();
        third->show();
        QVERIFY(QTest::qWaitForWindowExposed(third));
        QVERIFY2(screen.intersects(third->frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2").arg(third->x()).arg(third->y())));
        kind.Close();
    }

    void layerDialogKeepsItsSizeAndGivesTheRoomToTheTree() {
        QSize kept;
        {
            const TDialogFixture dialog(Catalogue());
            QVERIFY(QTest::qWaitForWindowExposed(dialog.Dialog.get()));
            // It can be made larger than the smallest it may be, and the
            // tree takes the room; the fields keep their width.
            QVERIFY(dialog->minimumSize().width() < dialog->maximumSize().width());
            QVERIFY(dialog->width() >= dialog->minimumWidth());
            dialog->resize(dialog->minimumSize());
            const int tree = Tree(*dialog)->width();
            const int name = NameEdit(*dialog)->width();
            dialog->resize(dialog->minimumSize() + QSize(150, 40));
            QCOMPARE(Tree(*dialog)->width(), tree + 150);
            QCOMPARE(NameEdit(*dialog)->width(), name);
            kept = dialog->size();
        }
        const TDialogFixture again(Catalogue());
        QCOMPARE(again->size(), kept);
    }

    void columnWidthsComeBack() {
        // The layer list of the main window.
        {
            TMainWindow window(prompts_);
            auto* header = Child<QTreeWidget>(window, QStringLiteral("lvLayers"))->header();
            header->resizeSection(0, 321);
        }
        {
            TMainWindow window(prompts_);
            auto* list = Child<QTreeWidget>(window, QStringLiteral("lvLayers"));
            QCOMPARE(list->header()->sectionSize(0), 321);
            // The hidden code column stays hidden.
            QVERIFY(list->isColumnHidden(5));
        }

        // The codifier's grids, each its own.
        {
            TCodifierDialog codifier(prompts_);
            codifier.TreeGrid().horizontalHeader()->resizeSection(2, 250);
            codifier.ExtraGrid().horizontalHeader()->resizeSection(1, 140);
        }
        {
            TCodifierDialog codifier(prompts_);
            QCOMPARE(codifier.TreeGrid().horizontalHeader()->sectionSize(2), 250);
            QCOMPARE(codifier.ExtraGrid().horizontalHeader()->sectionSize(1), 140);
            QVERIFY(codifier.TreeGrid().horizontalHeader()->sectionSize(1) != 140);
        }
    }

    void variantsColumnsAreKeptByTheirPlace() {
        // The cost and the second layer widened, the first layer squeezed
        // to nothing, in a list of three layers.
        QList<int> first;
        {
            TVariantsWindow window(prompts_, variants_.Design, variants_.Variants, QString());
            QHeaderView* header = VariantsHeader(window);
            header->resizeSection(0, 120);
            header->resizeSection(1, 1);
            header->resizeSection(2, 170);
            first = ColumnWidths(*header);
        }
        // A list of five layers: the three columns as left, the first layer
        // wide enough to be seen and taken hold of, the rest as they come.
        const TVariantsOf five(5);
        {
            TVariantsWindow window(prompts_, five.Design, five.Variants, QString());
            QHeaderView* header = VariantsHeader(window);
            const QList<int> widths = ColumnWidths(*header);
            QCOMPARE(widths.size(), 6);
            QCOMPARE(widths[0], 120);
            QCOMPARE(widths[1], MinimumKeptColumnWidth(*header));
            QVERIFY(widths[1] >= 20);
            QCOMPARE(widths[2], 170);
            QCOMPARE(widths.mid(3), QList<int>({100, 100, 100}));
            // The fifth layer widened there.
            header->resizeSection(5, 150);
        }
        // The list of three again, then five again: what each left stays.
        {
            TVariantsWindow window(prompts_, variants_.Design, variants_.Variants, QString());
            QCOMPARE(ColumnWidths(*VariantsHeader(window)).mid(2), first.mid(2));
        }
        {
            TVariantsWindow window(prompts_, five.Design, five.Variants, QString());
            QCOMPARE(VariantsHeader(window)->sectionSize(5), 150);
        }
    }

    void nothingChangedKeepsNothing() {
        {
            TVariantsWindow window(prompts_, variants_.Design, variants_.Variants, QString());
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
        }
        // The window was shown: its place is kept; the columns nobody
        // touched are not, so they follow the program's own widths.
        QVERIFY(!SavedWindowGeometry(QStringLiteral("VariantsWindow")).isEmpty());
        QVERIFY(SavedColumnWidths(QStringLiteral("lvVariants")).isEmpty());
        // A window never shown keeps nothing.
        ForgetKeptLayouts();
        { TReportWindow window(prompts_, QStringLiteral("Сообщения"), Lines{}); }
        QVERIFY(SavedWindowGeometry(QStringLiteral("ReportWindow")).isEmpty());
    }
};

QTEST_MAIN(KeptLayoutTest)
#include "KeptLayoutTest.moc"
