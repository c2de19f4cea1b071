// The hints over the lists and grids: a cell whose text is cut, by its column
// or by the edge of the list, shows the whole text as a hint, and a cell
// shown whole shows none, and so does a field of the main window whose text
// is wider than the field; the material tree of the layer dialog shows every
// name whole and gives each node its full name as its hint.
#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QTreeView>
#include <QTreeWidget>

#include "AppTestUtil.h"
#include "LayerDialogFixture.h"
#include "Layers/CadGrid.h"
#include "Layers/CodifierDialog.h"
#include "MainWindow/MainWindow.h"
#include "Materials.h"
#include "Platform/ItemViewHelpers.h"
#include "Selection/VariantsWindow.h"

using namespace durovia;
using namespace durovia::test_util;

namespace {

// The hint over the middle of the cell's part in view, as the view shows it
// when the mouse rests there.
QString HintOver(QAbstractItemView& view, const QModelIndex& index) {
    const QPoint at = view.visualRect(index).intersected(view.viewport()->rect()).center();
    QHelpEvent event(QEvent::ToolTip, at, view.viewport()->mapToGlobal(at));
    QApplication::sendEvent(view.viewport(), &event);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// The cell `cut` is cut and shows its text as a hint, the cell `whole`
// shows its text whole and has none.
void CheckTips(QAbstractItemView& view, const QModelIndex& cut, const QModelIndex& whole) {
    QVERIFY(!whole.data().toString().isEmpty());
    QCOMPARE(CutCellText(view, whole), QString());
    const QString text = cut.data().toString();
    QVERIFY(!text.isEmpty());
    QCOMPARE(CutCellText(view, cut), text);
    QCOMPARE(HintOver(view, cut), text);
}

}  // namespace

class CellTipsTest : public QObject {
    Q_OBJECT

  private:
    QTemporaryDir config_;
    TScriptedPrompts prompts_;

  private slots:
    void initTestCase() {
        UseTestFolders(config_);
        kadrix::SetDecimalSeparator(',');
    }

    void layerListTipsCutNames() {
        TMainWindow window(prompts_);
        QVERIFY(
            window.OpenProjectFile(QStringLiteral(TEST_SOURCE_ROOT "/examples/highway-cat2.rrc")));
        auto* tabs = Child<QTabWidget>(window, QStringLiteral("PageControl"));
        tabs->setCurrentWidget(Child<QWidget>(window, QStringLiteral("tsConstruction")));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* list = Child<QTreeWidget>(window, QStringLiteral("lvLayers"));
        // A name is as long as the column allows at most; made narrower, the
        // column cuts it. A thickness stays whole in its own.
        list->header()->resizeSection(0, 60);
        const QAbstractItemModel* model = list->model();
        CheckTips(*list, model->index(0, 0), model->index(0, 1));
    }

    void longNamesOfTheSiteAreHints() {
        TMainWindow window(prompts_);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* name = Child<QLineEdit>(window, QStringLiteral("edObjName"));
        auto hint = [name] {
            const QPoint at = name->rect().center();
            QHelpEvent event(QEvent::ToolTip, at, name->mapToGlobal(at));
            QApplication::sendEvent(name, &event);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        name->setText(QStringLiteral("Дорога"));
        QCOMPARE(hint(), QString());
        const QString whole =
            QStringLiteral("Автомобильная дорога II категории Москва — Нижний Новгород, км 12—18");
        name->setText(whole);
        QCOMPARE(hint(), whole);
        // A field with a hint of its own keeps it.
        QCOMPARE(Child<QLineEdit>(window, QStringLiteral("edZpr"))->toolTip(),
                 QStringLiteral("Рис. 4.4"));
    }

    void variantsListTipsCutCells() {
        TDesign design;
        for (const char* name : {"Бетон", "Щебень", "Песок"}) {
            TLayerRow row;
            row.Name = name;
            design.AddLayerRow(row);
        }
        TVariantList variants(3);
        variants.StoreVariant({22, 18.125, 165.125}, {3, 1, 1});
        TVariantsWindow window(prompts_, design, variants, QString());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* list = Child<QTreeView>(window, QStringLiteral("lvVariants"));
        const QAbstractItemModel* model = list->model();
        // The second layer's column squeezed: its thickness is cut.
        list->header()->resizeSection(2, 1);
        CheckTips(*list, model->index(0, 2), model->index(0, 1));
        // The second layer's column widened: the third layer's thickness
        // begins at the list's edge and runs past it.
        list->header()->resizeSection(
            2, list->viewport()->width() - list->header()->sectionPosition(2) - 25);
        CheckTips(*list, model->index(0, 3), model->index(0, 0));
    }

    void codifierGridTipsCutNames() {
        TCodifierDialog codifier(prompts_);
        codifier.TreeGrid().Array().Assign(MaterialTree());
        codifier.show();
        QVERIFY(QTest::qWaitForWindowExposed(&codifier));
        CadGrid& grid = codifier.TreeGrid();
        const QAbstractItemModel* model = grid.model();
        // The names' column as wide as it opens shows the first name whole.
        QCOMPARE(CutCellText(grid, model->index(0, 2)), QString());
        grid.horizontalHeader()->resizeSection(2, 40);
        CheckTips(grid, model->index(0, 2), model->index(0, 1));
    }

    void layerTreeShowsNamesWholeAndFullNamesAsHints() {
        TTreeRows rows = Catalogue();
        // As long as the codifier holds a name: 64 characters.
        const std::string longName =
            "Щебень, укрепленный неорганическим вяжущим, фракция 5-20, Е=1000";
        rows.push_back({2, 2040, longName, 0, 0});
        const TDialogFixture dialog(rows);
        QVERIFY(QTest::qWaitForWindowExposed(dialog.Dialog.get()));
        QTreeWidget* tree = Tree(*dialog);
        tree->expandAll();
        dialog->resize(dialog->minimumSize());

        // Nothing is elided: the column is as wide as its longest name, and
        // the tree scrolls sideways to show it.
        QCOMPARE(tree->textElideMode(), Qt::ElideNone);
        QTreeWidgetItem* longest = NodeOfRow(*dialog, int(rows.size()) - 1);
        QVERIFY(longest != nullptr);
        QCOMPARE(longest->text(0), Qs(longName));
        QVERIFY(tree->header()->sectionSize(0) >=
                static_cast<QAbstractItemView*>(tree)->sizeHintForColumn(0));
        QVERIFY(tree->horizontalScrollBar()->maximum() > 0);

        // Each node's hint is its full name, the names of its groups before
        // its own (a heading marked "&" left out).
        for (int row = 0; row < int(rows.size()); ++row) {
            QTreeWidgetItem* node = NodeOfRow(*dialog, row);
            QVERIFY(node != nullptr);
            QCOMPARE(node->toolTip(0), Qs(MaterialFullName(dialog.Codifier, row)));
        }
        QCOMPARE(NodeOfRow(*dialog, 2)->toolTip(0), QStringLiteral("Асфальтобетон плотный тип А"));
    }
};

QTEST_MAIN(CellTipsTest)
#include "CellTipsTest.moc"
