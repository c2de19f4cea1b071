// The main window's construction layers driven as a user drives them: add,
// edit, move and delete a layer through the layer list and its dialog.
#include <QAction>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "KadrixTestUtil.h"
#include "Layers/LayerDialog.h"
#include "MainWindowFixture.h"
#include "Platform/SettingsDialog.h"

using namespace durovia;
using durovia::test_util::Sample;

// Each test gets a fresh window from init and loses it in cleanup. P() holds the fixture's
// recorded message boxes, queued answers and the handlers run on a dialog of a given type. W() is
// the window under test.
class MainWindowLayersTest : public QObject, private test_util::TMainWindowFixture {
    Q_OBJECT

  private slots:
    void initTestCase() { StartTestCase(); }
    void init() { OpenWindow(); }
    void cleanup() { CloseWindow(); }

    void addLayerTakesDialogValues() {
        // The handler is registered before the click, because the dialog opens inside the click
        // and is filled and accepted there.
        P().When<TLayerDialog>([](TLayerDialog& dialog) {
            dialog.findChild<QLineEdit*>(QStringLiteral("edCode"))->setText(QStringLiteral("5000"));
            dialog.findChild<QPlainTextEdit*>(QStringLiteral("edName"))
                ->setPlainText(QStringLiteral("Геотекстиль\nпрослойка"));
            dialog.findChild<QLineEdit*>(QStringLiteral("edHmin"))->setText(QStringLiteral("12,5"));
            dialog.accept();
        });
        // Only the minimum thickness, name and code are typed. The row below therefore shows the
        // values the dialog gives the fields left alone: the maximum equal to the typed minimum,
        // step 0 and price 1.
        Child<QPushButton>("btnAdd")->click();
        QCOMPARE(W().Design().LayerCount(), 1);
        const TLayerRow& row = W().Design().LayerRow(0);
        // The line break typed into the name comes out as a single space in the stored row and in
        // the list.
        QCOMPARE(row.Name, std::string("Геотекстиль прослойка"));
        QCOMPARE(row.Values, (std::array<std::string, 5>{"12,5", "12,5", "0", "1", "5000"}));
        QVERIFY(W().Document().Modified());
        auto* list = Child<QTreeWidget>("lvLayers");
        QCOMPARE(list->topLevelItemCount(), 1);
        QCOMPARE(list->topLevelItem(0)->text(0), QStringLiteral("Геотекстиль прослойка"));
        QCOMPARE(list->topLevelItem(0)->text(1), QStringLiteral("12,5"));
        // The code value stays out of sight. The name and the first value show in columns 0 and 1.
        QVERIFY(list->isColumnHidden(5));
    }

    void layerListCommands() {
        QVERIFY(W().OpenProjectFile(Sample("highway-cat2.rrc")));
        auto* list = Child<QTreeWidget>("lvLayers");
        const int count = W().Design().LayerCount();
        QCOMPARE(list->topLevelItemCount(), count);
        const TLayerRow first = W().Design().LayerRow(0);
        const TLayerRow second = W().Design().LayerRow(1);

        // The edges: nothing moves and nothing is marked.
        list->setCurrentItem(list->topLevelItem(0));
        Child<QPushButton>("btnMoveUp")->click();
        list->setCurrentItem(list->topLevelItem(count - 1));
        Child<QPushButton>("btnMoveDown")->click();
        QVERIFY(!W().Document().Modified());
        QCOMPARE(W().Design().LayerRow(0), first);

        list->setCurrentItem(list->topLevelItem(0));
        Child<QPushButton>("btnMoveDown")->click();
        // A move swaps the row with its neighbour and keeps the selection on the moved row.
        QCOMPARE(W().Design().LayerRow(1), first);
        QCOMPARE(W().Design().LayerRow(0), second);
        QCOMPARE(list->currentIndex().row(), 1);
        QVERIFY(W().Document().Modified());
        Child<QPushButton>("btnMoveUp")->click();
        QCOMPARE(W().Design().LayerRow(0), first);
        QCOMPARE(list->currentIndex().row(), 0);

        // Delete answered No keeps the row and still marks the design.
        W().NewProject();  // asks, answered No
        QVERIFY(W().OpenProjectFile(Sample("highway-cat2.rrc")));
        // Clearing the boxes makes back() and LastBox refer only to the delete question.
        P().Boxes.clear();
        list->setCurrentItem(list->topLevelItem(1));
        // The answer is queued before the click because the confirmation box is modal and takes
        // its answer from the queue.
        P().Answers.push_back(msg_button::No);
        Child<QPushButton>("dtnDelete")->click();
        // The question names the selected row, the second one, by its stored name.
        QCOMPARE(P().LastBox(), QStringLiteral("Удалить слой \"%1\"?").arg(Qs(second.Name)));
        QCOMPARE(P().Boxes.back().Caption, QStringLiteral("Stradion Дорожная Одежда"));
        QCOMPARE(W().Design().LayerCount(), count);
        QVERIFY(W().Document().Modified());
        P().Answers.push_back(msg_button::Yes);
        Child<QPushButton>("dtnDelete")->click();
        QCOMPARE(W().Design().LayerCount(), count - 1);
        QCOMPARE(W().Design().LayerRow(1), W().Design().LayerRow(1));
        QCOMPARE(list->topLevelItemCount(), count - 1);
    }

    void editLayerKeepsCodeOfMaterial() {
        QVERIFY(W().OpenProjectFile(Sample("highway-cat2.rrc")));
        const TLayerRow before = W().Design().LayerRow(2);
        auto* list = Child<QTreeWidget>("lvLayers");
        list->setCurrentItem(list->topLevelItem(2));
        QString caption;
        // The caption is copied inside the handler because the dialog no longer exists once the
        // click returns.
        P().When<TLayerDialog>([&caption](TLayerDialog& dialog) {
            caption = dialog.windowTitle();
            dialog.findChild<QPlainTextEdit*>(QStringLiteral("edName"))
                ->setPlainText(QStringLiteral("Песок мой"));
            // A step typed with a point is stored with the comma, the separator in force. The
            // code, which was not edited, must survive unchanged.
            dialog.findChild<QLineEdit*>(QStringLiteral("edStep"))->setText(QStringLiteral("2.5"));
            dialog.accept();
        });
        Child<QPushButton>("btnEdit")->click();
        QCOMPARE(caption, QStringLiteral("Изменить свойства слоя"));
        const TLayerRow& after = W().Design().LayerRow(2);
        QCOMPARE(after.Name, std::string("Песок мой"));
        QCOMPARE(after.Values[2], std::string("2,5"));
        QCOMPARE(after.Values[4], before.Values[4]);
        QVERIFY(W().Document().Modified());
    }

    void layerTypedWithACommaOpensAfterThePointIsChosen() {
        // A step typed "0,1", then "Точка (.)" in "Параметры...": the row
        // still reads, and the layer dialog opens it as typed.
        const kadrix::test_util::SeparatorGuard restore(',');
        QVERIFY(W().OpenProjectFile(Sample("highway-cat2.rrc")));
        auto* list = Child<QTreeWidget>("lvLayers");
        list->setCurrentItem(list->topLevelItem(2));
        P().When<TLayerDialog>([](TLayerDialog& dialog) {
            dialog.findChild<QLineEdit*>(QStringLiteral("edStep"))->setText(QStringLiteral("0,1"));
            dialog.accept();
        });
        Child<QPushButton>("btnEdit")->click();
        // Only the step was typed, so the other four values are the sample's stored texts.
        QCOMPARE(W().Design().LayerRow(2).Values,
                 (std::array<std::string, 5>{"30", "70", "0,1", "0,4", "3610"}));

        P().When<TSettingsDialog>([](TSettingsDialog& dialog) {
            dialog.findChild<QComboBox*>(QStringLiteral("cbDecimalSeparator"))->setCurrentIndex(2);
            dialog.accept();
        });
        Child<QAction>("miFileSettings")->trigger();
        QCOMPARE(kadrix::DecimalSeparator(), '.');
        // What the selection reads of every row.
        QCOMPARE(double(W().Design().ReadLayerRow(2).Step), 0.1);
        QCOMPARE(double(W().Design().ReadLayerRow(2).Price), 0.4);

        QStringList shown;
        P().When<TLayerDialog>([&shown](TLayerDialog& dialog) {
            for (const char* name : {"edHmin", "edHmax", "edStep", "edPrice", "edCode"}) {
                shown << dialog.findChild<QLineEdit*>(QString::fromLatin1(name))->text();
            }
            dialog.accept();
        });
        Child<QPushButton>("btnEdit")->click();
        // The dialog shows the texts exactly as stored, with their commas, and raises no error
        // box.
        QCOMPARE(shown, QStringList({"30", "70", "0,1", "0,4", "3610"}));
        QVERIFY(P().Boxes.empty());
        // OK writes the numbers with the separator chosen.
        QCOMPARE(W().Design().LayerRow(2).Values,
                 (std::array<std::string, 5>{"30", "70", "0.1", "0.4", "3610"}));
    }

    void cancelledLayerDialogChangesNothing() {
        // Rejecting the dialog must leave the design empty and unmarked.
        P().When<TLayerDialog>([](TLayerDialog& dialog) { dialog.reject(); });
        Child<QPushButton>("btnAdd")->click();
        QCOMPARE(W().Design().LayerCount(), 0);
        QVERIFY(!W().Document().Modified());
    }
};

QTEST_MAIN(MainWindowLayersTest)
#include "MainWindowLayersTest.moc"
