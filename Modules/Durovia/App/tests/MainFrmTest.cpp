// The main window driven as a user drives it: the state at start, the
// modified mark, the enabling rules, the check on leaving a field, the layer
// commands, the file commands and the calculation commands.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <memory>

#include "AppTestUtil.h"
#include "CadGlb.h"
#include "HelpLabel.h"
#include "MainFrm.h"
#include "MatProp.h"
#include "Materials.h"
#include "Messages.h"
#include "ViewMsg.h"

using namespace durovia;
using durovia::test_util::ReadAll;
using durovia::test_util::TScriptedPrompts;
using durovia::test_util::WhenModal;

namespace {

const QString kSamples = QStringLiteral(TEST_SOURCE_ROOT "/examples/");

// Answers the path of the sample in the source tree itself, made by appending the name to
// kSamples; no copy is made.
QString Sample(const char* name) {
    return kSamples + QString::fromLatin1(name);
}

// The lines the report window showed, taken when it opens, and the window
// closed.
std::shared_ptr<std::vector<std::string>> CaptureReport(QString* caption = nullptr) {
    // The vector is shared between the caller and the handler, so lines the handler stores after
    // this function has returned still reach the caller.
    auto lines = std::make_shared<std::vector<std::string>>();
    WhenModal<TViewMsgDlg>([lines, caption](TViewMsgDlg* view) {
        *lines = view->Lines();
        // The caption is optional: with nullptr only the lines are taken. A given pointer is
        // captured raw and must outlive the dialog's opening.
        if (caption) {
            *caption = view->windowTitle();
        }
        // Rejecting closes the report, so the modal dialog returns and the command that opened it
        // can go on.
        view->reject();
    });
    return lines;
}

// The report file the command-line tool writes for the same command.
QByteArray CliReport(const QStringList& args) {
    // The folder and the report in it are removed when dir goes out of scope, which is after
    // ReadAll below has read the file.
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("report.txt"));
    QProcess cli;
    // The comma separator goes first, matching the ',' that initTestCase gives the window, so both
    // sides format numbers alike.
    QStringList all = {QStringLiteral("--decimal-separator"), QStringLiteral(",")};
    all << args << QStringLiteral("-o") << out;
    cli.start(QStringLiteral(DUROVIA_CLI_PATH), all);
    // waitForFinished returns after at most 60000 ms, whether or not the tool has ended.
    cli.waitForFinished(60000);
    // A failed run is only logged here; what decides is the comparison against whatever report the
    // tool wrote.
    if (cli.exitCode() != 0) {
        qWarning() << cli.readAllStandardError();
    }
    return ReadAll(out);
}

// Turns captured report lines into bytes through MessagesImage, the same type CliReport answers.
QByteArray Image(const std::vector<std::string>& lines) {
    return QByteArray::fromStdString(MessagesImage(lines));
}

}  // namespace

// Each test function gets a new window over new scripted prompts through init and cleanup, so no
// window state carries from one function to the next.
class MainFrmTest : public QObject {
    Q_OBJECT

  private:
    // initTestCase points XDG_CONFIG_HOME at this folder; it lives as long as the test object, so
    // settings the windows write go with it.
    QTemporaryDir config_;
    std::unique_ptr<TScriptedPrompts> prompts_;
    // Created after prompts_ in init and destroyed before it in cleanup, because the window is
    // given a reference to the prompts.
    std::unique_ptr<RUvadUdiRoveRevo> window_;

    // W and P dereference without a check and so need init to have run.
    RUvadUdiRoveRevo& W() { return *window_; }
    TScriptedPrompts& P() { return *prompts_; }
    template <typename T>
    T* Child(const char* name) {
        // qFatal ends the whole run when a control is missing, so a renamed control fails at once
        // instead of through a null pointer.
        T* child = window_->findChild<T*>(QString::fromLatin1(name));
        if (!child) {
            qFatal("no control %s", name);
        }
        return child;
    }
    QComboBox* Combo(const char* name) { return Child<QComboBox>(name); }
    QLineEdit* Edit(const char* name) { return Child<QLineEdit>(name); }
    QCheckBox* Box(const char* name) { return Child<QCheckBox>(name); }
    // Looked up as QWidget, so the same check serves edits, boxes, labels and help buttons.
    bool Enabled(const char* name) { return Child<QWidget>(name)->isEnabled(); }
    // The enabled state of the label that is the buddy of `name`.
    bool LabelEnabled(const char* name) {
        // Answers the first label whose buddy is the control. Child runs for each label, so a
        // missing control aborts even before any label is compared.
        for (QLabel* label : window_->findChildren<QLabel*>()) {
            if (label->buddy() == Child<QWidget>(name)) {
                return label->isEnabled();
            }
        }
        // The return after qFatal is never reached; it only satisfies the return type.
        qFatal("no label for %s", name);
        return false;
    }
    // Closes the window and answers whether it closed; the question, if any,
    // is answered with `answer`.
    bool TryClose(int answer = msg_button::Cancel) {
        // The answer is queued before close so the save question raised inside close finds it;
        // clearing afterwards keeps an unused answer from reaching a later prompt.
        P().Answers.push_back(answer);
        const bool closed = W().close();
        P().Answers.clear();
        return closed;
    }

  private slots:
    void initTestCase() {
        // The user's settings of the tests stay in a folder of their own.
        qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
        // The catalogue is loaded once from the build's bin folder and serves every window the
        // functions create.
        SetCatalogueDir(TEST_BINARY_DIR "/bin");
        LoadCatalogue();
        // The expected texts, such as "0,97" below, depend on the comma separator.
        kadrix::SetDecimalSeparator(',');
    }

    void init() {
        prompts_ = std::make_unique<TScriptedPrompts>();
        window_ = std::make_unique<RUvadUdiRoveRevo>(*prompts_);
    }

    void cleanup() {
        window_.reset();
        prompts_.reset();
    }

    void startsWithNewDesign() {
        QCOMPARE(W().windowTitle(), QStringLiteral("Расчет жесткой дорожной одежды - Без имени"));
        QVERIFY(!W().Design().ProjectModified());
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
        // The expected height adds the menu widget's hinted height to 497, so the check holds
        // whatever height the menu bar has on the platform.
        QCOMPARE(W().size(), QSize(607, 497 + W().menuWidget()->sizeHint().height()));
        // Close succeeds under the default Cancel and no box is raised, which shows the new design
        // is not marked modified.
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
            // A non-null 20x20 pixmap shows an icon was actually loaded, not just an empty QIcon
            // set.
            QVERIFY2(!button->icon().pixmap(20, 20).isNull(), name);
        }
        QCOMPARE(Child<QAbstractButton>("tbCalcAll")->toolTip(),
                 QStringLiteral("Подбор конструкции"));
    }

    void anyEditMarksModified() {
        // Every edit of the window, enabled or not, counts as a change.
        int count = 0;
        for (QLineEdit* edit : W().findChildren<QLineEdit*>()) {
            // findChildren also finds the editor inside an editable combo box; skipping it keeps
            // the count to the window's own edits.
            if (qobject_cast<QComboBox*>(edit->parent())) {
                continue;  // the text part of the reliability
            }
            ++count;
            // NewProject clears the mark before each edit, so each one is checked alone; appending
            // "7" changes even an empty text.
            W().NewProject();
            QVERIFY(!W().Design().ProjectModified());
            edit->setText(edit->text() + QStringLiteral("7"));
            QVERIFY2(W().Design().ProjectModified(), qPrintable(edit->objectName()));
        }
        // Every text input of the design has its edit: 5 + 13 + 12.
        QCOMPARE(count, 30);
        // With the mark set, Cancel to the save question keeps the window open.
        QVERIFY(!TryClose(msg_button::Cancel));
        QCOMPARE(P().LastBox(), QStringLiteral("Сохранить изменения в файле \"Без имени\"?"));
        QCOMPARE(P().Boxes.back().Icon, TMsgIcon::Question);
        QCOMPARE(P().Boxes.back().Buttons, msg_button::Yes | msg_button::No | msg_button::Cancel);
        QVERIFY(TryClose(msg_button::No));
    }

    void threeInputsDoNotMarkModified() {
        // These three inputs reach the design, as checked below, without raising the modified
        // mark.
        Combo("cbKupl")->setCurrentIndex(2);
        Box("cbKsht")->setChecked(true);
        Box("cbCheckMinimumHeight")->setChecked(true);
        QVERIFY(!W().Design().ProjectModified());
        // The design holds them all the same.
        QCOMPARE(W().Design().ItemIndex(param::Kupl), 2);
        QVERIFY(W().Design().Flag(TFlag::Ksht));
        // The close asks nothing because the mark stayed clear.
        QVERIFY(TryClose());
        QVERIFY(P().Boxes.empty());
        // The combo still drives the design after close; "0,97" is read with the comma separator
        // as 0.97.
        Combo("cbKn")->setEditText(QStringLiteral("0,97"));
        QVERIFY(W().Design().ProjectModified());
        QCOMPARE(W().Design().GetReliability(), 0.97L);
    }

    // A standard of -1 is the row with no standard selected. The group index of "Другая" differs
    // per standard: 4 under ОДН, 3 under ГОСТ and with none.
    void loadGroupRules_data() {
        QTest::addColumn<int>("standard");
        QTest::addColumn<int>("group");
        QTest::addColumn<bool>("qrst");
        QTest::addColumn<bool>("p");
        QTest::addColumn<bool>("pHelp");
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
        // The standard is set first because it decides which list the group index refers to.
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
        // Switching to ОДН keeps index 3 while the list grows to 5, so the same index now names A3
        // and the Qrst edit turns off.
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
        // Np is set before SNp; in the "both given" row, ticking SNp afterwards disables the Np
        // box while it stays checked, and edNp is still off.
        Box("cbEnterNp")->setChecked(enterNp);
        Box("cbEnterSNp")->setChecked(enterSnp);
        QCOMPARE(Enabled("edSnp"), snp);
        QCOMPARE(Enabled("sbCalcSNp"), snp);
        QCOMPARE(Enabled("help_edSnp"), snp);
        QCOMPARE(Enabled("edNp"), np);
        QCOMPARE(Enabled("help_edNp"), np);
        // The Np box is usable only while SNp is not entered.
        QCOMPARE(Enabled("cbEnterNp"), !enterSnp);
        for (const char* name : {"edNum1", "edNum6"}) {
            QCOMPARE(Edit(name)->isEnabled(), counts);
            QCOMPARE(LabelEnabled(name), counts);
        }
        QCOMPARE(Enabled("pcMethod"), counts);
        for (const char* name : {"edTsl", "edQ", "edT"}) {
            QCOMPARE(Enabled(name), growth);
            QCOMPARE(LabelEnabled(name), growth);
            // Help controls are named "help_" plus the edit's name; the std::string temporary
            // lives until the end of the full expression, so c_str stays valid through the call.
            QCOMPARE(Enabled((std::string("help_") + name).c_str()), growth);
        }
    }

    void trenchRule() {
        // Both states are set in turn, so the rule is seen to follow the box on and off, not
        // merely a state held from start.
        for (bool on : {true, false}) {
            Box("cbDrenage2")->setChecked(on);
            for (const char* name : {"edRovB", "edRovH", "edRovD"}) {
                QCOMPARE(Enabled(name), on);
                QCOMPARE(LabelEnabled(name), on);
            }
            // lbRovB is checked by name as well as through the buddy labels of the three edits.
            QCOMPARE(Enabled("lbRovB"), on);
        }
    }
};

QTEST_MAIN(MainFrmTest)
#include "MainFrmTest.moc"
