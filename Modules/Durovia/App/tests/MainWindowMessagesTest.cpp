// What the main window tells the user and how it shows what it refuses: a
// number that does not convert named with its field when a command meets it,
// the status bar message of a field's check going once the field is put
// right, and a "(?)" of a disabled input drawn grey and deaf to clicks.
#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QImage>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "Design.h"
#include "Help/HelpLabel.h"
#include "MainWindowFixture.h"
#include "ProgramFiles.h"
#include "ProjectFile.h"

namespace durovia {
namespace {

using namespace test_util;

// Whether the image holds a pixel whose blue stands clear of its red and
// green: the blue of a help mark, which no grey has.
bool HasBluePixel(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.blue() > c.red() + 60 && c.blue() > c.green() + 60) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

class MainWindowMessagesTest : public QObject, TMainWindowFixture {
    Q_OBJECT

    // Brings the tab that holds `widget` forward.
    void ShowTabOf(QWidget* widget) {
        auto* tabs = Child<QTabWidget>("PageControl");
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->widget(i)->isAncestorOf(widget)) {
                tabs->setCurrentIndex(i);
            }
        }
    }

    // Leaves `edit`, which has the focus, with Tab, and waits until the focus
    // has come back to it after a refusal.
    void LeaveAndComeBack(QLineEdit* edit) {
        QSignalSpy focusMoves(qApp, &QApplication::focusChanged);
        QTest::keyClick(edit, Qt::Key_Tab);
        while (!edit->hasFocus()) {
            QVERIFY(focusMoves.wait());
        }
    }

  private slots:
    void initTestCase() { StartTestCase(); }
    void init() { OpenWindow(); }
    void cleanup() { CloseWindow(); }

    // A command that meets a text that is no number says which field holds
    // it: an input of the tabs by its label, a layer value by its label and
    // the layer.
    void numbersThatDoNotConvertAreNamed_data() {
        QTest::addColumn<QString>("field");  // an edit of the tabs, or "layer"
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("message");
        QTest::newRow("real") << "edZpr"
                              << "1,4м"
                              << "miCalcFrost"
                              << "Неверное числовое значение \"1,4м\" в поле \"Глубина промерзания "
                                 "грунта от поверхности покрытия, м\"";
        QTest::newRow("integer")
            << "edTsl"
            << "20 лет"
            << "miCalcLoadings"
            << "Неверное целое значение \"20 лет\" в поле \"Срок службы, лет\"";
        QTest::newRow("traffic") << "edNum2"
                                 << "12 5"
                                 << "miCalcDeflect"
                                 << "Неверное целое значение \"12 5\" в поле \"Средние грузовые "
                                    "автомобили грузоподъемностью от 2 до 5 т\"";
        QTest::newRow("layer price")
            << "layer"
            << "сорок"
            << "miCalcAll"
            << "Неверное числовое значение \"сорок\" в поле \"Условная стоимость\" слоя 2 "
               "\"Щебень\"";
    }
    void numbersThatDoNotConvertAreNamed() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, command);
        QFETCH(QString, message);
        // The sample road, with its second layer's price spoilt for the
        // layer row: a file is where such a text comes from.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("project.rrc"));
        TDesign design;
        ReadProjectFile(design, Ss(Sample("highway-cat2.rrc")));
        if (field == QStringLiteral("layer")) {
            std::vector<TLayerRow> rows = design.TakeLayerRows();
            rows[1].Name = "Щебень";
            rows[1].Values[layer_value::Price] = Ss(text);
            design.SetLayerRows(std::move(rows));
        }
        WriteProjectFile(design, Ss(path));
        QVERIFY(W().OpenProjectFile(path));
        Box("cbEnterSNp")->setChecked(false);
        Box("cbEnterNp")->setChecked(false);
        if (field != QStringLiteral("layer")) {
            Edit(field.toLatin1().constData())->setText(text);
        }
        W().findChild<QAction*>(command)->trigger();
        QCOMPARE(P().Boxes.size(), std::size_t(1));
        QCOMPARE(P().LastBox(), message);
        QCOMPARE(P().Boxes.back().Icon, TMsgIcon::Error);
    }

    // "Неверное значение" goes when its field is put right: as soon as the
    // text is a number, or when the field is left valid. The message of one
    // field stays whatever another field does.
    void statusMessageGoesWhenItsFieldIsPutRight() {
        W().show();
        QVERIFY(QTest::qWaitForWindowActive(&W()));
        QLineEdit* depth = Edit("edZpr");
        QLineEdit* distance = Edit("edZugv");
        ShowTabOf(depth);
        const QString refused = QStringLiteral("Неверное значение \"глубоко\"");

        depth->setFocus();
        depth->setText(QStringLiteral("глубоко"));
        LeaveAndComeBack(depth);
        QCOMPARE(W().statusBar()->currentMessage(), refused);

        // Another field neither changed to a number nor left valid clears it.
        distance->setText(QStringLiteral("2"));
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(distance, &out);
        QCOMPARE(W().statusBar()->currentMessage(), refused);

        // Emptied, the field is being typed anew; still no number, the same.
        depth->clear();
        QTest::keyClicks(depth, QStringLiteral("deep"));
        QCOMPARE(W().statusBar()->currentMessage(), refused);
        depth->clear();
        QTest::keyClicks(depth, QStringLiteral("1"));
        QCOMPARE(W().statusBar()->currentMessage(), QString());
        QTest::keyClicks(depth, QStringLiteral(",4"));
        QCOMPARE(W().statusBar()->currentMessage(), QString());

        // Refused again, then left with a number: the message goes.
        depth->setText(QStringLiteral("x"));
        LeaveAndComeBack(depth);
        QCOMPARE(W().statusBar()->currentMessage(), QStringLiteral("Неверное значение \"x\""));
        depth->blockSignals(true);  // as if typed without the change being seen
        depth->setText(QStringLiteral("1,4"));
        depth->blockSignals(false);
        QSignalSpy focusMoves(qApp, &QApplication::focusChanged);
        QTest::keyClick(depth, Qt::Key_Tab);
        QVERIFY(!focusMoves.isEmpty());
        QVERIFY(!depth->hasFocus());
        QCOMPARE(W().statusBar()->currentMessage(), QString());
        QCOMPARE(P().Beeps, 2);
    }

    // A "(?)" whose input is disabled is drawn in the palette's disabled text
    // colour, not in its blue, and a click on it opens nothing.
    void disabledHelpMarkIsGreyAndOpensNothing() {
        W().show();
        QVERIFY(QTest::qWaitForWindowExposed(&W()));
        // No help beside the program: a click that opened a topic would say
        // so in a box.
        QTemporaryDir empty;
        SetProgramDataDir(empty.path().toStdString());
        auto* mark = Child<THelpLabel>("help_edRovB");
        ShowTabOf(mark);
        QSignalSpy clicks(mark, &THelpLabel::Clicked);

        struct TState {
            bool Trench;  // "Осушения с дренажом в ровике" on
            bool Blue;
        };
        for (const TState state :
             {TState{false, false}, TState{true, true}, TState{false, false}}) {
            Box("cbDrenage2")->setChecked(state.Trench);
            QCOMPARE(mark->isEnabled(), state.Trench);
            const QPalette::ColorGroup group = state.Trench ? QPalette::Active : QPalette::Disabled;
            const QColor painted = mark->palette().color(group, QPalette::WindowText);
            if (state.Blue) {
                QCOMPARE(painted, QColor(0, 0, 160));
            } else {
                QCOMPARE(painted,
                         QApplication::palette().color(QPalette::Disabled, QPalette::WindowText));
            }
            QCOMPARE(HasBluePixel(mark->grab().toImage()), state.Blue);
            QTest::mouseClick(mark, Qt::LeftButton);
            QCOMPARE(clicks.count(), state.Trench ? 1 : 0);
            QCOMPARE(P().Boxes.size(), std::size_t(state.Trench ? 1 : 0));
            clicks.clear();
            P().Boxes.clear();
        }
        SetProgramDataDir({});
    }
};

}  // namespace durovia

QTEST_MAIN(durovia::MainWindowMessagesTest)
#include "MainWindowMessagesTest.moc"
