// The main window driven as a user drives it: the state at start, the
// modified mark, the enabling rules, the check on leaving a field, the help,
// the menus and the calculation commands. The file commands are in
// MainWindowFilesTest, the layer commands in MainWindowLayersTest.
#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include "Help/AboutDialog.h"
#include "Help/HelpLabel.h"
#include "Layers/LayerDialog.h"
#include "MainWindowFixture.h"
#include "Messages.h"
#include "ProgramFiles.h"
#include "Reports/ReportWindow.h"

using namespace durovia;
using durovia::test_util::ReadAll;
using durovia::test_util::Sample;

namespace {

// The report file the command-line tool writes for the same command.
QByteArray CliReport(const QStringList& args) {
    // The directory is removed when it goes out of scope, so the report file is read before the
    // function returns.
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("report.txt"));
    QProcess cli;
    // The tool is told to use ',' so that its numbers take the same form as the window's report
    // they are compared with.
    QStringList all = {QStringLiteral("--decimal-separator"), QStringLiteral(",")};
    all << args << QStringLiteral("-o") << out;
    cli.start(QStringLiteral(DUROVIA_CLI_PATH), all);
    cli.waitForFinished(60000);
    // Standard error is logged on failure, but the file is still read, so the comparison fails
    // visibly rather than the test stopping here.
    if (cli.exitCode() != 0) {
        qWarning() << cli.readAllStandardError();
    }
    return ReadAll(out);
}

QByteArray Image(const std::vector<std::string>& lines) {
    // MessagesImage turns the report window's lines into bytes, so they compare directly with the
    // file the tool writes.
    return QByteArray::fromStdString(MessagesImage(lines));
}

}  // namespace

class MainWindowTest : public QObject, private test_util::TMainWindowFixture {
    Q_OBJECT

  private:
    // The enabled state of the label that is the buddy of `name`.
    bool LabelEnabled(const char* name) {
        // The first label whose buddy is the named widget decides. A widget with no buddy label
        // aborts the run through qFatal instead of passing quietly.
        for (QLabel* label : window_->findChildren<QLabel*>()) {
            if (label->buddy() == Child<QWidget>(name)) {
                return label->isEnabled();
            }
        }
        qFatal("no label for %s", name);
        return false;
    }
    // The lines the report window shows and its caption, taken when it opens,
    // and the window closed.
    void CaptureReport(std::vector<std::string>& lines, QString* caption = nullptr) {
        // The lines and caption are copied before reject closes the report window, which lets the
        // triggered command return.
        P().When<TReportWindow>([&lines, caption](TReportWindow& view) {
            lines = view.Lines();
            if (caption) {
                *caption = view.windowTitle();
            }
            view.reject();
        });
    }

  private slots:
    void initTestCase() { StartTestCase(); }
    void init() { OpenWindow(); }
    void cleanup() { CloseWindow(); }

    void startsWithNewDesign() {
        // An unsaved new design is captioned "Без имени".
        QCOMPARE(W().windowTitle(), QStringLiteral("Расчет жесткой дорожной одежды - Без имени"));
        QVERIFY(!W().Document().Modified());
        QCOMPARE(Child<QTabWidget>("PageControl")->currentIndex(), 0);
        QCOMPARE(Edit("edNum1")->text(), QStringLiteral("0"));
        QCOMPARE(Edit("edSnp")->text(), QStringLiteral("1"));
        QCOMPARE(Edit("edDelta2")->text(), QStringLiteral("0"));
        QCOMPARE(Edit("edZpr")->text(), QString());
        QCOMPARE(Combo("cbZone")->currentIndex(), -1);
        QCOMPARE(Combo("cbKn")->currentText(), QString());
        QVERIFY(Box("cbDrenage1")->isChecked());
        QVERIFY(!Box("cbDrenage2")->isChecked());
        QCOMPARE(Child<QTreeWidget>("lvLayers")->topLevelItemCount(), 0);
        // Unset load standard: the four-item list.
        QCOMPARE(Combo("cbLoadingGroup")->count(), 4);
        // The expected client area is 607 by 497 pixels, with the menu bar's height added on top.
        QCOMPARE(W().size(), QSize(607, 497 + W().menuWidget()->sizeHint().height()));
        // Closing an unmodified design must raise no save question.
        QVERIFY(TryClose());
        QVERIFY(P().Boxes.empty());
    }

    void menusAndToolBar() {
        // The two hidden commands exist, the others are offered with their
        // shortcuts.
        QVERIFY(!Child<QAction>("miCalcBend")->isVisible());
        QVERIFY(!Child<QAction>("miCalcStat")->isVisible());
        QCOMPARE(Child<QAction>("miFileNew")->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
        QCOMPARE(Child<QAction>("miFileOpen")->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
        QCOMPARE(Child<QAction>("miFileSave")->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
        QCOMPARE(Child<QAction>("miHelpHelp")->shortcut(), QKeySequence(QStringLiteral("F10")));
        for (const char* name : {"tbNew", "tbOpen", "tbSave", "tbCalcAll"}) {
            auto* button = Child<QAbstractButton>(name);
            QVERIFY2(!button->icon().pixmap(20, 20).isNull(), name);
        }
        QCOMPARE(Child<QAbstractButton>("tbCalcAll")->toolTip(),
                 QStringLiteral("Подбор конструкции"));
    }

    void anyEditMarksModified() {
        // Every edit of the window, enabled or not, counts as a change.
        int count = 0;
        for (QLineEdit* edit : W().findChildren<QLineEdit*>()) {
            if (qobject_cast<QComboBox*>(edit->parent())) {
                continue;  // the text part of the reliability
            }
            ++count;
            // Each edit is checked against a freshly reset design, so a mark left by the previous
            // edit cannot hide a missing one. Appending "7" changes even an empty text.
            W().NewProject();
            QVERIFY(!W().Document().Modified());
            edit->setText(edit->text() + QStringLiteral("7"));
            QVERIFY2(W().Document().Modified(), qPrintable(edit->objectName()));
        }
        // Every text input of the design has its edit: 5 + 13 + 12.
        QCOMPARE(count, 30);
        // The last edit left the design modified. Answering Cancel keeps the window open, and the
        // question asked is the three-button save prompt.
        QVERIFY(!TryClose(msg_button::Cancel));
        QCOMPARE(P().LastBox(), QStringLiteral("Сохранить изменения в файле \"Без имени\"?"));
        QCOMPARE(P().Boxes.back().Icon, TMsgIcon::Question);
        QCOMPARE(P().Boxes.back().Buttons, msg_button::Yes | msg_button::No | msg_button::Cancel);
        QVERIFY(TryClose(msg_button::No));
    }

    void threeInputsDoNotMarkModified() {
        // These three inputs change the design without setting the modified mark.
        Combo("cbKupl")->setCurrentIndex(2);
        Box("cbKsht")->setChecked(true);
        Box("cbCheckMinimumHeight")->setChecked(true);
        QVERIFY(!W().Document().Modified());
        // The design holds them all the same.
        QCOMPARE(W().Design().ItemIndex(param::Kupl), 2);
        QVERIFY(W().Design().Flag(TFlag::Ksht));
        QVERIFY(TryClose());
        QVERIFY(P().Boxes.empty());
        // Unlike the three above, typing into the reliability combo marks the design, and "0,97"
        // is read with the comma as 0.97.
        Combo("cbKn")->setEditText(QStringLiteral("0,97"));
        QVERIFY(W().Document().Modified());
        QCOMPARE(W().Design().GetReliability(), 0.97L);
    }

    void loadGroupRules_data() {
        QTest::addColumn<int>("standard");
        QTest::addColumn<int>("group");
        QTest::addColumn<bool>("qrst");
        QTest::addColumn<bool>("p");
        QTest::addColumn<bool>("pHelp");
        // "Другая" is item 4 under ОДН and item 3 otherwise. The tyre pressure edit opens only
        // under ОДН "Другая", while its "(?)" opens for any "Другая".
        QTest::newRow("ОДН, Другая") << 0 << 4 << true << true << true;
        QTest::newRow("ОДН, A2") << 0 << 2 << false << false << false;
        QTest::newRow("ГОСТ, Другая") << 1 << 3 << true << false << true;
        QTest::newRow("ГОСТ, АК10") << 1 << 1 << false << false << false;
        QTest::newRow("без стандарта, Другая") << -1 << 3 << true << false << true;
    }
    void loadGroupRules() {
        QFETCH(int, standard);
        QFETCH(int, group);
        QFETCH(bool, qrst);
        QFETCH(bool, p);
        QFETCH(bool, pHelp);
        // The standard is set first because it refills the group list. Without a standard the list
        // has four items, so group index 4 would not exist yet.
        Combo("cbLoadingGroupSelector")->setCurrentIndex(standard);
        Combo("cbLoadingGroup")->setCurrentIndex(group);
        QCOMPARE(W().Design().ItemIndex(param::LoadingGroup), group);
        QCOMPARE(Enabled("edQrst"), qrst);
        QCOMPARE(LabelEnabled("edQrst"), qrst);
        QCOMPARE(Enabled("help_edQrst"), qrst);
        QCOMPARE(Enabled("edP"), p);
        QCOMPARE(LabelEnabled("edP"), p);
        // The "(?)" beside the tyre pressure follows the load alone.
        QCOMPARE(Enabled("help_edP"), pHelp);
    }

    void loadStandardKeepsGroupIndex() {
        // "Другая" is the fourth item without a standard and "A3" under ОДН.
        Combo("cbLoadingGroup")->setCurrentIndex(3);
        // Switching to ОДН refills the list with five items but keeps index 3, which now reads
        // "A3", a fixed load, so the Qrst edit closes.
        Combo("cbLoadingGroupSelector")->setCurrentIndex(0);
        QCOMPARE(Combo("cbLoadingGroup")->count(), 5);
        QCOMPARE(Combo("cbLoadingGroup")->currentText(), QStringLiteral("A3"));
        QVERIFY(!Enabled("edQrst"));
    }

    void intensityRules_data() {
        QTest::addColumn<bool>("enterSnp");
        QTest::addColumn<bool>("enterNp");
        QTest::addColumn<bool>("snp");
        QTest::addColumn<bool>("np");
        QTest::addColumn<bool>("counts");
        QTest::addColumn<bool>("growth");
        // Vehicle counts and the method open only when neither intensity is given. The growth
        // inputs close once SNp is given, and SNp overrides Np when both are checked.
        QTest::newRow("both off") << false << false << false << false << true << true;
        QTest::newRow("Np given") << false << true << false << true << false << true;
        QTest::newRow("SNp given") << true << false << true << false << false << false;
        QTest::newRow("both given") << true << true << true << false << false << false;
    }
    void intensityRules() {
        QFETCH(bool, enterSnp);
        QFETCH(bool, enterNp);
        QFETCH(bool, snp);
        QFETCH(bool, np);
        QFETCH(bool, counts);
        QFETCH(bool, growth);
        Box("cbEnterNp")->setChecked(enterNp);
        Box("cbEnterSNp")->setChecked(enterSnp);
        QCOMPARE(Enabled("edSnp"), snp);
        QCOMPARE(Enabled("sbCalcSNp"), snp);
        QCOMPARE(Enabled("help_edSnp"), snp);
        QCOMPARE(Enabled("edNp"), np);
        QCOMPARE(Enabled("help_edNp"), np);
        // Checking SNp disables the Np check box itself.
        QCOMPARE(Enabled("cbEnterNp"), !enterSnp);
        for (const char* name : {"edNum1", "edNum6"}) {
            QCOMPARE(Edit(name)->isEnabled(), counts);
            QCOMPARE(LabelEnabled(name), counts);
        }
        QCOMPARE(Enabled("pcMethod"), counts);
        for (const char* name : {"edTsl", "edQ", "edT"}) {
            QCOMPARE(Enabled(name), growth);
            QCOMPARE(LabelEnabled(name), growth);
            QCOMPARE(Enabled((std::string("help_") + name).c_str()), growth);
        }
    }

    void trenchRule() {
        for (bool on : {true, false}) {
            // The trench inputs follow the second drainage box both ways, on and then off again.
            Box("cbDrenage2")->setChecked(on);
            for (const char* name : {"edRovB", "edRovH", "edRovD"}) {
                QCOMPARE(Enabled(name), on);
                QCOMPARE(LabelEnabled(name), on);
            }
            QCOMPARE(Enabled("lbRovB"), on);
        }
    }

    void checkOnLeavingField_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("refused");
        // A comma and a trailing unit pass for a real number, and an empty field passes. Integers
        // with surrounding blanks or with two numbers are refused.
        QTest::newRow("real with a comma") << "edQ"
                                           << "1,04" << false;
        QTest::newRow("real with a unit") << "edZpr"
                                          << "1.4 м" << false;
        QTest::newRow("real, no number") << "edZpr"
                                         << "глубоко" << true;
        QTest::newRow("integer") << "edNum2"
                                 << "900" << false;
        QTest::newRow("integer with blanks") << "edTsl"
                                             << " 20 " << true;
        QTest::newRow("integer, two numbers") << "edNum2"
                                              << "12 5" << true;
        QTest::newRow("empty") << "edQ"
                               << "" << false;
    }
    void checkOnLeavingField() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(bool, refused);
        W().show();
        QVERIFY(QTest::qWaitForWindowActive(&W()));
        auto* tabs = Child<QTabWidget>("PageControl");
        QLineEdit* edit = Edit(field.toLatin1().constData());
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->widget(i)->isAncestorOf(edit)) {
                tabs->setCurrentIndex(i);
            }
        }
        // A message is placed first so an accepted field can be seen to clear it.
        W().statusBar()->showMessage(QStringLiteral("старое"));
        // The window is active: the focus moves at once.
        edit->setFocus();
        QVERIFY(edit->hasFocus());
        edit->setText(text);
        // The spy is created before Tab so the first focus change is caught.
        QSignalSpy focusMoves(qApp, &QApplication::focusChanged);
        QTest::keyClick(edit, Qt::Key_Tab);
        QVERIFY(!focusMoves.isEmpty());
        if (refused) {
            // The focus comes back once the change of focus has ended.
            while (!edit->hasFocus()) {
                QVERIFY(focusMoves.wait());
            }
            QCOMPARE(W().statusBar()->currentMessage(),
                     QStringLiteral("Неверное значение \"%1\"").arg(text));
            // A refusal beeps once and puts the text in the status bar. An accepted text beeps
            // never.
            QCOMPARE(P().Beeps, 1);
        } else {
            QVERIFY(!edit->hasFocus());
            QCOMPARE(W().statusBar()->currentMessage(), QString());
            QCOMPARE(P().Beeps, 0);
        }
        // The check never rewrites the text, whether it refuses it or not.
        QCOMPARE(edit->text(), text);
        QVERIFY(P().Boxes.empty());
    }

    void paddedServiceLifeReadsAsNumber() {
        // The check on leaving takes the text as it is; the calculation trims.
        Edit("edTsl")->setText(QStringLiteral(" 20 "));
        // The same " 20 " that the check on leaving refuses is read by the design as 20.
        QCOMPARE(W().Design().GetIntParam(param::Tsl), 20);
    }

    void helpLabelWithoutHelp() {
        // No help beside the program: the label says so (HelpTest clicks
        // every label with the help the build makes).
        QTemporaryDir empty;
        // An empty data directory means no help file exists for the click to load.
        SetProgramDataDir(empty.path().toStdString());
        W().show();
        QVERIFY(QTest::qWaitForWindowExposed(&W()));
        auto* label = Child<THelpLabel>("help_edZpr");
        QCOMPARE(label->Keyword(), QStringLiteral("zpr"));
        QCOMPARE(label->cursor().shape(), Qt::ArrowCursor);
        QTest::mouseClick(label, Qt::LeftButton);
        QCOMPARE(P().LastBox(), QStringLiteral("Ошибка загрузки файла справки!"));
        QCOMPARE(P().Boxes.back().Icon, TMsgIcon::Error);
        // The topic path puts spaces into URL form and wraps the keyword in "::/HTML/" and
        // ".html".
        QCOMPARE(HelpTopicPath(QStringLiteral("road construction")),
                 QStringLiteral("::/HTML/road%20construction.html"));
        QCOMPARE(HelpTopicPath(QStringLiteral("roadconstruction")),
                 QStringLiteral("::/HTML/roadconstruction.html"));
        // A disabled "(?)" does nothing.
        P().Boxes.clear();
        // The trench box starts unchecked, so this mark is disabled.
        QTest::mouseClick(Child<THelpLabel>("help_edRovB"), Qt::LeftButton);
        QVERIFY(P().Boxes.empty());
        // The default data directory is restored so later tests find the help again.
        SetProgramDataDir({});
    }

    void aboutBoxIsRunModallyOverTheWindow() {
        QWidget* owner = nullptr;
        P().When<TAboutDialog>([&owner](TAboutDialog& about) {
            owner = about.parentWidget();
            QTest::mouseClick(about.findChild<QPushButton*>(QStringLiteral("btnOk")),
                              Qt::LeftButton);
        });
        Child<QAction>("miHelpAbout")->trigger();
        // The about box was run exactly once and none is left waiting, so the close button ended
        // its modal run. The box's parent is the main window.
        QCOMPARE(P().Ran<TAboutDialog>(), 1);
        QCOMPARE(P().Waiting(), 0);
        QCOMPARE(owner, static_cast<QWidget*>(&W()));
    }

    void captionLabelsCursor() {
        // Five captions open their topic with the hand cursor, four only show it.
        int opening = 0;
        int handOnly = 0;
        for (auto* label : W().findChildren<THelpLabel*>()) {
            // The "(?)" marks are skipped; the count covers only the caption labels.
            if (label->text() == QStringLiteral("(?)")) {
                continue;
            }
            QCOMPARE(label->cursor().shape(), Qt::PointingHandCursor);
            (label->Keyword().isEmpty() ? handOnly : opening)++;
        }
        QCOMPARE(opening, 5);
        QCOMPARE(handOnly, 4);
    }

    // --- The calculation commands

    void commandsShowWhatTheCommandLineWrites_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("check");
        QTest::addColumn<QString>("caption");
        // An empty check selects the tool's "loads" command; any other value is passed as the name
        // of the check.
        QTest::newRow("loads") << "miCalcLoadings"
                               << ""
                               << "Сбор нагрузки";
        QTest::newRow("deflect") << "miCalcDeflect"
                                 << "deflect"
                                 << "Расчет по упругому прогибу";
        QTest::newRow("shear") << "miCalcDispl"
                               << "shear"
                               << "Расчет по сдвигу";
        QTest::newRow("frost") << "miCalcFrost"
                               << "frost"
                               << "Проверка морозоустойчивости";
        // The drainage command is the action named "N2".
        QTest::newRow("drainage") << "N2"
                                  << "drainage"
                                  << "Расчет дренажа";
        // The two hidden commands still run when triggered directly.
        QTest::newRow("bending") << "miCalcBend"
                                 << "bending"
                                 << "Расчет по растяжению при изгибе";
        QTest::newRow("static") << "miCalcStat"
                                << "static"
                                << "Расчет по сдвигу";
    }
    void commandsShowWhatTheCommandLineWrites() {
        QFETCH(QString, action);
        QFETCH(QString, check);
        QFETCH(QString, caption);
        const QString sample = Sample("highway-cat2.rrc");
        QVERIFY(W().OpenProjectFile(sample));
        QString shown;
        std::vector<std::string> lines;
        CaptureReport(lines, &shown);
        Child<QAction>(action.toLatin1().constData())->trigger();
        QCOMPARE(shown, caption);
        // Requiring more than three lines proves the window showed a real report, so the byte
        // comparison cannot pass on two empty texts.
        QVERIFY(lines.size() > 3);
        const QByteArray cli = check.isEmpty()
                                   ? CliReport({QStringLiteral("loads"), sample})
                                   : CliReport({QStringLiteral("check"), sample, check});
        QCOMPARE(Image(lines), cli);
    }

    void warningOfTheMethodShowsBeforeReport() {
        // A second concrete layer right under the slab.
        QVERIFY(W().OpenProjectFile(Sample("highway-cat2.rrc")));
        auto* list = Child<QTreeWidget>("lvLayers");
        list->setCurrentItem(list->topLevelItem(1));
        P().When<TLayerDialog>([](TLayerDialog& dialog) {
            // Code 1901 gives the layer under the slab a second concrete material, which the
            // deflection method warns about.
            dialog.findChild<QLineEdit*>(QStringLiteral("edCode"))->setText(QStringLiteral("1901"));
            dialog.accept();
        });
        Child<QPushButton>("btnEdit")->click();
        QCOMPARE(W().Design().LayerRow(1).Values[4], std::string("1901"));
        // The boxes are cleared after the edit so the count below covers only the calculation.
        P().Boxes.clear();
        std::vector<std::string> lines;
        CaptureReport(lines);
        Child<QAction>("miCalcDeflect")->trigger();
        QCOMPARE(P().Boxes.size(), size_t(1));
        QCOMPARE(P().LastBox(), QStringLiteral("Нельзя задать больше одного слоя бетона в "
                                               "конструкции дорожной одежды!"));
        QCOMPARE(P().Boxes.back().Icon, TMsgIcon::Warning);
        // The warning does not stop the calculation: the report still opens after it.
        QVERIFY(!lines.empty());
    }

    void missingInputShowsMessageAndNoReport() {
        QVERIFY(W().OpenProjectFile(Sample("highway-cat2.rrc")));
        Edit("edZpr")->setText(QString());
        // An empty frost depth stops the frost check with an error box, and no report window is
        // ever run.
        Child<QAction>("miCalcFrost")->trigger();
        QCOMPARE(P().LastBox(), QStringLiteral("Не задана глубина промерзания."));
        QCOMPARE(P().Boxes.back().Icon, TMsgIcon::Error);
        QCOMPARE(P().Ran<TReportWindow>(), 0);
    }
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
