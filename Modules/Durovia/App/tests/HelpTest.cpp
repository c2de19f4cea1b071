// The help: every "(?)" and caption label of the main window opens its page of
// the help the build makes, in the help window beside the main window; the
// topic path's "%20"; a missing help or page says so. The help window for
// reading: the pane of its tabs a third of it, the tabs always whole, the
// words of a table never broken.
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QScrollBar>
#include <QSet>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>
#include <QToolButton>
#include <QTreeWidget>
#include <cmath>
#include <memory>

#include "AppTestUtil.h"
#include "Help/HelpLabel.h"
#include "Help/HelpWindow.h"
#include "MainWindow/MainWindow.h"
#include "Materials.h"
#include "Platform/ItemViewHelpers.h"
#include "ProgramFiles.h"

using namespace durovia;
using durovia::test_util::TScriptedPrompts;

namespace {

// The data folder the build fills, holding the built help under "help".
const QString kBuiltData = QStringLiteral(TEST_BINARY_DIR "/bin");

// Parent folders are made first, so a nested page such as "help/HTML/x.html" can be written into
// an empty folder.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // On failure the helper returns after recording it, and nothing is written.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

}  // namespace

class HelpTest : public QObject {
    Q_OBJECT

  private:
    // The folder UseTestFolders is given. It lives for the whole run.
    QTemporaryDir config_;
    // prompts_ is declared before window_, so it is destroyed after the window built on it.
    std::unique_ptr<TScriptedPrompts> prompts_;
    // Remade by init for each test function and reset by cleanup.
    std::unique_ptr<TMainWindow> window_;

    THelpLabel* Label(const QString& name) {
        auto* label = window_->findChild<THelpLabel*>(name);
        if (label == nullptr) {
            // qFatal ends the run, since every caller uses the label pointer straight away.
            qFatal("the main window has no label %s", qPrintable(name));
        }
        return label;
    }

    // Brings the tab of `label` forward, as the user would, and enables the
    // label where the enabling rules keep it off.
    static void ShowForClick(QWidget* label) {
        // The walk goes from the label up to the top-level window. It enables each widget on the
        // way, and each one held in a QStackedWidget becomes that stack's current page, which
        // brings the label's tab forward.
        for (QWidget* w = label; w->parentWidget() != nullptr; w = w->parentWidget()) {
            w->setEnabled(true);
            if (auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget())) {
                stack->setCurrentWidget(w);
            }
        }
        // The events are processed so that page switches and enabling take effect before the
        // click.
        QApplication::processEvents();
    }

  private slots:
    void initTestCase() { test_util::UseTestFolders(config_); }

    void init() {
        // Each test starts with the built data folder; some tests point it elsewhere, and cleanup
        // clears it.
        SetProgramDataDir(kBuiltData.toStdString());
        prompts_ = std::make_unique<TScriptedPrompts>();
        window_ = std::make_unique<TMainWindow>(*prompts_);
        window_->show();
    }

    void cleanup() {
        // The help window is one shared instance. It is destroyed so the next test opens a fresh
        // one.
        THelpWindow::DestroyInstance();
        window_.reset();
        SetProgramDataDir({});
    }

    void everyLabelOpensItsPage_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("keyword");
        // Every "(?)" mark: it carries the name of its input, or of its
        // keyword where it stands for a group of inputs.
        const struct {
            const char* Label;
            const char* Keyword;
        } kRows[] = {
            {"help_edDistrict", "regionname"},
            {"help_edObjName", "objectname"},
            {"help_cbZone", "zone"},
            {"help_cbTerraType", "terratype"},
            {"help_cbReliefType", "relieftype"},
            {"help_edDelta2", "delta2"},
            {"help_cbNDistrict", "ndistrict"},
            {"help_cbCategory", "category"},
            {"help_cbNumStrips", "numstrips"},
            {"help_cbNStrip", "nstrip"},
            {"help_cbRoadbedType", "roadbedtype"},
            {"help_cbKn", "kn"},
            {"help_cbGruntType", "grunttype"},
            {"help_edZpr", "zpr"},
            {"help_edZugv", "ugv"},
            {"help_cbKupl", "kupl"},
            {"help_cbLoadingGroup", "loadinggroup"},
            {"help_cbLoadingGroupSelector", "loadinggroup"},
            {"help_edP", "loadinggroup"},
            {"help_edQrst", "loadinggroup"},
            {"help_kb", "kb"},
            {"help_edNp", "calcsnp"},
            {"help_edSnp", "calcsnp"},
            {"help_edTsl", "tsl"},
            {"help_edQ", "q"},
            {"help_edT", "t"},
            {"help_edNum1", "koeffpr"},
            {"help_edNum2", "koeffpr"},
            {"help_edNum3", "koeffpr"},
            {"help_edNum4", "koeffpr"},
            {"help_edNum5", "koeffpr"},
            {"help_edNum6", "koeffpr"},
            {"help_roadconstruction", "roadconstruction"},
            {"help_minthickslab", "minthickslab"},
            {"help_pintelacross", "pintelacross"},
            {"help_drenagecalctype", "drenagecalctype"},
            {"help_edHrn", "hrn"},
            {"help_edIdr", "idr"},
            {"help_drenagemery", "drenagemery"},
            {"help_edI1", "drenageprofilegrades"},
            {"help_edI2", "drenageprofilegrades"},
            {"help_edKf", "kf"},
            {"help_edTz", "tz"},
            {"help_edKpor", "kpor"},
            {"help_cbCrossType", "crosstype"},
            {"help_edLput", "lput"},
            {"help_edBpav", "bpav"},
            {"help_edRovB", "drenage"},
            {"help_edRovD", "drenage"},
            {"help_edRovH", "drenage"},
        };
        // Each row is named after its label.
        for (const auto& row : kRows) {
            QTest::newRow(row.Label) << row.Label << row.Keyword;
        }
    }
    void everyLabelOpensItsPage() {
        QFETCH(QString, label);
        QFETCH(QString, keyword);
        // Label stops the run with qFatal if the window has no such mark.
        THelpLabel* mark = Label(label);
        QCOMPARE(mark->Keyword(), keyword);
        ShowForClick(mark);
        QTest::mouseClick(mark, Qt::LeftButton);
        // On failure the message shows the text of the box that appeared.
        QVERIFY2(prompts_->Boxes.empty(), qPrintable(prompts_->LastBox()));
        // For example, help_edZpr expects kBuiltData + "/help/HTML/zpr.html".
        const QString page = kBuiltData + QStringLiteral("/help/HTML/") + keyword + ".html";
        // Instance returns the same window the click used, as helpWindowIsNotModal also checks.
        THelpWindow* help = THelpWindow::Instance(HelpDir());
        QCOMPARE(help->CurrentPage(), QUrl::fromLocalFile(page));
        QVERIFY(help->isVisible());
        auto* browser = help->findChild<QTextBrowser*>(QStringLiteral("HelpBrowser"));
        QVERIFY(!browser->documentTitle().isEmpty());
        // A page of over 300 characters of text shows that a real page loaded.
        QVERIFY(browser->toPlainText().size() > 300);
    }

    void everyKeywordOfTheWindowHasAPage() {
        // All labels at once: the keywords the window uses, each with its
        // page and its place in the contents.
        QSet<QString> keywords;
        // The set keeps each shared keyword once, including the captions' keywords.
        for (const THelpLabel* label : window_->findChildren<THelpLabel*>()) {
            if (!label->Keyword().isEmpty()) {
                keywords.insert(label->Keyword());
            }
        }
        QCOMPARE(keywords.size(), 38);
        // The caption labels that open a topic do it as their "(?)" does.
        int captions = 0;
        for (THelpLabel* label : window_->findChildren<THelpLabel*>()) {
            // "(?)" marks have object names and caption labels have none. Only captions with a
            // keyword are clicked.
            if (label->objectName().isEmpty() && !label->Keyword().isEmpty()) {
                ShowForClick(label);
                QTest::mouseClick(label, Qt::LeftButton);
                QCOMPARE(THelpWindow::Instance(HelpDir())->CurrentPage().fileName(),
                         label->Keyword() + QStringLiteral(".html"));
                ++captions;
            }
        }
        QCOMPARE(captions, 5);
        QVERIFY(prompts_->Boxes.empty());
        for (const QString& keyword : keywords) {
            const QString page = HelpTopicFile(HelpDir(), HelpTopicPath(keyword));
            // Every keyword's page must exceed 1000 bytes on disk.
            QVERIFY2(QFileInfo(page).size() > 1000, qPrintable(page));
        }
        // And the contents list every one of them.
        const QVector<THelpTopic> topics = ReadHelpContents(HelpDir());
        QCOMPARE(topics.size(), 40);  // the window's 38, the contents and the keys
        for (const QString& keyword : keywords) {
            QVERIFY2(std::any_of(topics.cbegin(), topics.cend(),
                                 [&](const THelpTopic& t) {
                                     // Contents entries name pages relative to the help folder, as
                                     // "HTML/<keyword>.html".
                                     return t.Page == "HTML/" + keyword + ".html";
                                 }),
                     qPrintable(keyword));
        }
    }

    void helpWindowIsNotModal() {
        // Clicked without ShowForClick: this label is reachable as the window opens.
        QTest::mouseClick(Label(QStringLiteral("help_edZpr")), Qt::LeftButton);
        THelpWindow* help = THelpWindow::Instance(HelpDir());
        QVERIFY(!help->isModal());
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        // With no parent and no modality, the help window stands beside the main window and leaves
        // it usable.
        QVERIFY(help->parentWidget() == nullptr);
        // A second topic goes to the same window.
        QTest::mouseClick(Label(QStringLiteral("help_edKf")), Qt::LeftButton);
        QCOMPARE(THelpWindow::Instance(HelpDir()), help);
        // The second click loads the kf page into the same window.
        QVERIFY(help->CurrentPage().path().endsWith(QStringLiteral("/kf.html")));
        // Its contents, index and search.
        auto* contents = help->findChild<QTreeWidget*>(QStringLiteral("tvContents"));
        QCOMPARE(contents->topLevelItemCount(), 6);
        // The index holds 39 entries, and the contents tree has six top-level items.
        QCOMPARE(help->findChild<QListWidget*>(QStringLiteral("lbIndex"))->count(), 39);
        const QStringList found = help->Search(QStringLiteral("промерзания"));
        // Search gives the titles of the pages containing the word.
        QVERIFY(
            found.contains(QStringLiteral("Глубина промерзания грунта от поверхности покрытия")));
        QVERIFY(help->Search(QStringLiteral("несуществующееслово")).isEmpty());
    }

    void paneTakesAThirdOfTheWindow_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("as it opens") << 0;
        QTest::newRow("wider") << 1260;
        QTest::newRow("narrower") << 840;
    }

    void paneTakesAThirdOfTheWindow() {
        QFETCH(int, width);
        THelpWindow* help = THelpWindow::Instance(HelpDir());
        help->ShowPage(HelpDir() + QStringLiteral("/HTML/zpr.html"));
        // Resized to the default size before exposure; only the "wider" and "narrower" rows change
        // the width afterwards.
        help->resize(THelpWindow::kDefaultSize);
        QVERIFY(QTest::qWaitForWindowExposed(help));
        if (width > 0) {
            help->resize(width, help->height());
        }
        auto* splitter = help->findChild<QSplitter*>(QStringLiteral("HelpSplitter"));
        const QList<int> sizes = splitter->sizes();
        const int total = sizes[0] + sizes[1];
        // Three times the pane must be within 3 pixels of the total: for a total of 1257 the pane
        // should be 419.
        QVERIFY2(std::abs(3 * sizes[0] - total) <= 3,
                 qPrintable(QStringLiteral("%1 of %2").arg(sizes[0]).arg(total)));
        // The two parts and the handle fill the splitter exactly.
        QCOMPARE(total, splitter->width() - splitter->handleWidth());
        if (width == 0) {
            // At the size it opens, the longest titles run past the pane's
            // edge: each such title is whole in its hint.
            auto* contents = help->findChild<QTreeWidget*>(QStringLiteral("tvContents"));
            const auto found = contents->findItems(
                QStringLiteral("Глубина промерзания грунта от поверхности покрытия"),
                Qt::MatchStartsWith | Qt::MatchRecursive);
            QVERIFY(!found.isEmpty());
            // The item is scrolled into view before its shown text is compared with its full
            // title.
            contents->scrollToItem(found.front());
            QCOMPARE(CutCellText(*contents, contents->indexFromItem(found.front())),
                     found.front()->text(0));
        }
    }

    void tabsAreWholeInTheNarrowestWindow() {
        THelpWindow* help = THelpWindow::Instance(HelpDir());
        help->ShowPage(HelpDir() + QStringLiteral("/HTML/zpr.html"));
        QVERIFY(QTest::qWaitForWindowExposed(help));
        // A 1 by 1 request is clamped, and the window ends at the larger of its minimum size hint
        // and minimum size.
        help->resize(1, 1);
        QCOMPARE(help->size(), help->minimumSizeHint().expandedTo(help->minimumSize()));
        auto* tabs = help->findChild<QTabWidget*>(QStringLiteral("pcNavigation"));
        QTabBar* bar = tabs->tabBar();
        QCOMPARE(bar->count(), 3);
        QCOMPARE(bar->tabText(1), QStringLiteral("Указатель"));
        QCOMPARE(bar->tabText(2), QStringLiteral("Поиск"));
        for (int i = 0; i < bar->count(); ++i) {
            // Each tab lies inside both the bar and the tab widget, and is wider than its text.
            QVERIFY(bar->rect().contains(bar->tabRect(i)));
            QVERIFY(tabs->rect().contains(
                QRect(bar->mapTo(tabs, bar->tabRect(i).topLeft()), bar->tabRect(i).size())));
            const QFontMetrics metrics(bar->font());
            QVERIFY(bar->tabRect(i).width() > metrics.horizontalAdvance(bar->tabText(i)));
        }
        // No scroll arrows, none hiding a tab.
        for (const QToolButton* arrow : bar->findChildren<QToolButton*>()) {
            QVERIFY(!arrow->isVisible());
        }
    }

    void tableWordsStayWhole() {
        // A page with a table of seven columns, in a window far too narrow
        // for it: the columns keep their words whole and the page scrolls.
        THelpWindow* help = THelpWindow::Instance(HelpDir());
        help->ShowPage(HelpDir() + QStringLiteral("/HTML/kn.html"));
        QVERIFY(QTest::qWaitForWindowExposed(help));
        // The width is clamped to the window's minimum, far narrower than the seven-column table.
        help->resize(1, help->height());
        auto* browser = help->findChild<QTextBrowser*>(QStringLiteral("HelpBrowser"));
        QTextDocument* document = browser->document();
        // Asking for the document size forces layout, so every block's QTextLayout has its lines.
        document->documentLayout()->documentSize();
        int tableBlocks = 0;
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            const QTextLayout* layout = block.layout();
            if (QTextCursor(block).currentTable() != nullptr) {
                ++tableBlocks;
            }
            const QString text = block.text();
            // A line after the first that starts between two letters or digits splits a word.
            for (int i = 1; i < layout->lineCount(); ++i) {
                const int start = layout->lineAt(i).textStart();
                QVERIFY2(!(text[start - 1].isLetterOrNumber() && text[start].isLetterOrNumber()),
                         qPrintable(QStringLiteral("\"%1\" broken at %2").arg(text).arg(start)));
            }
        }
        // At least 14 blocks lie inside tables, so the check above covered the table cells.
        QVERIFY(tableBlocks >= 14);
        // A positive scroll maximum means the page is wider than the view and scrolls.
        QVERIFY(browser->horizontalScrollBar()->maximum() > 0);
    }

    void blankMapsThroughPercent20() {
        // A blank in a keyword becomes "%20" in the topic path, under the "::/HTML/" prefix.
        QCOMPARE(HelpTopicPath(QStringLiteral("road construction")),
                 QStringLiteral("::/HTML/road%20construction.html"));
        QTemporaryDir data;
        const QString help = data.path() + QStringLiteral("/help");
        // Each contents line has three tab-separated fields: the section, the page and the title.
        WriteFile(help + "/contents.txt", "Раздел\tHTML/road construction.html\tСлои\n");
        WriteFile(help + "/HTML/road construction.html",
                  "<html><head><title>Слои</title></head><body><p>Слои</p></body></html>");
        // HelpTopicFile turns "%20" back into a blank to find the file.
        QCOMPARE(HelpTopicFile(help, HelpTopicPath(QStringLiteral("road construction"))),
                 help + QStringLiteral("/HTML/road construction.html"));
        // ShowHelpTopic now looks for the help under this temporary folder.
        SetProgramDataDir(data.path().toStdString());
        ShowHelpTopic(*prompts_, window_.get(), HelpTopicPath(QStringLiteral("road construction")));
        QVERIFY(prompts_->Boxes.empty());
        QCOMPARE(THelpWindow::Instance(HelpDir())->CurrentPage(),
                 QUrl::fromLocalFile(help + QStringLiteral("/HTML/road construction.html")));
        // A path out of the help folder is no topic.
        QCOMPARE(HelpTopicFile(help, QStringLiteral("::/../x.html")), QString());
    }

    void missingHelpSaysSo() {
        // No help beside the program.
        QTemporaryDir empty;
        // The empty folder has no help at all.
        SetProgramDataDir(empty.path().toStdString());
        QTest::mouseClick(Label(QStringLiteral("help_edZpr")), Qt::LeftButton);
        QCOMPARE(prompts_->Boxes.size(), std::size_t{1});
        QCOMPARE(prompts_->LastBox(), QStringLiteral("Ошибка загрузки файла справки!"));
        QCOMPARE(prompts_->Boxes.back().Icon, TMsgIcon::Error);

        // The help without the page asked for.
        WriteFile(empty.path() + "/help/contents.txt", "Раздел\tHTML/kf.html\tКф\n");
        QTest::mouseClick(Label(QStringLiteral("help_edZpr")), Qt::LeftButton);
        QCOMPARE(prompts_->Boxes.size(), std::size_t{2});
        QCOMPARE(prompts_->LastBox(), QStringLiteral("Ошибка загрузки файла справки!"));
    }
};

// QTEST_MAIN builds a GUI application for the main and help windows.
QTEST_MAIN(HelpTest)
#include "HelpTest.moc"
