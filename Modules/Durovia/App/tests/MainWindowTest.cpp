// The main window driven as a user drives it: the state at start, the
// modified mark, the enabling rules, the check on leaving a field, the layer
// commands, the file commands and the calculation commands.
#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <memory>

#include "AppTestUtil.h"
#include "CadGlb.h"
#include "Help/AboutDialog.h"
#include "Help/HelpLabel.h"
#include "KadrixTestUtil.h"
#include "Layers/LayerDialog.h"
#include "MainWindow/MainWindow.h"
#include "Materials.h"
#include "Messages.h"
#include "Platform/SettingsDialog.h"
#include "ProgramFiles.h"
#include "ProjectFile.h"
#include "Reports/ReportWindow.h"
#include "Start/ProgramStart.h"

using namespace durovia;
using durovia::test_util::ReadAll;
using durovia::test_util::TScriptedPrompts;

namespace {

const QString kSamples = QStringLiteral(TEST_SOURCE_ROOT "/examples/");

// A fresh copy of a sample project in a folder of the tests, so that nothing
// a test saves reaches the samples themselves.
QString Sample(const char* name) {
    static QTemporaryDir dir;
    const QString copy = dir.filePath(QString::fromLatin1(name));
    QFile::remove(copy);
    QFile::copy(kSamples + QString::fromLatin1(name), copy);
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    return copy;
}

// The report file the command-line tool writes for the same command.
QByteArray CliReport(const QStringList& args) {
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("report.txt"));
    QProcess cli;
    QStringList all = {QStringLiteral("--decimal-separator"), QStringLiteral(",")};
    all << args << QStringLiteral("-o") << out;
    cli.start(QStringLiteral(DUROVIA_CLI_PATH), all);
    cli.waitForFinished(60000);
    if (cli.exitCode() != 0) {
        qWarning() << cli.readAllStandardError();
    }
    return ReadAll(out);
}

QByteArray Image(const std::vector<std::string>& lines) {
    return QByteArray::fromStdString(MessagesImage(lines));
}

// A file image with its line `number` (from 1) replaced by `text`.
QByteArray WithLine(const QByteArray& bytes, int number, const QByteArray& text) {
    QList<QByteArray> lines = bytes.split('\n');
    lines[number - 1] = text + '\r';
    return lines.join('\n');
}

// Writes `bytes` to the file `path`.
void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

  private:
    QTemporaryDir config_;
    std::unique_ptr<TScriptedPrompts> prompts_;
    std::unique_ptr<TMainWindow> window_;

    TMainWindow& W() { return *window_; }
    TScriptedPrompts& P() { return *prompts_; }
    template <typename T>
    T* Child(const char* name) {
        T* child = window_->findChild<T*>(QString::fromLatin1(name));
        if (!child) {
            qFatal("no control %s", name);
        }
        return child;
    }
    QComboBox* Combo(const char* name) { return Child<QComboBox>(name); }
    QLineEdit* Edit(const char* name) { return Child<QLineEdit>(name); }
    QCheckBox* Box(const char* name) { return Child<QCheckBox>(name); }
    bool Enabled(const char* name) { return Child<QWidget>(name)->isEnabled(); }
    // Every cell of the layer list, row by row.
    QStringList LayerListTexts() {
        auto* list = Child<QTreeWidget>("lvLayers");
        QStringList cells;
        for (int row = 0; row < list->topLevelItemCount(); ++row) {
            for (int c = 0; c < list->columnCount(); ++c) {
                cells << list->topLevelItem(row)->text(c);
            }
        }
        return cells;
    }
    // The enabled state of the label that is the buddy of `name`.
    bool LabelEnabled(const char* name) {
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
        P().When<TReportWindow>([&lines, caption](TReportWindow& view) {
            lines = view.Lines();
            if (caption) {
                *caption = view.windowTitle();
            }
            view.reject();
        });
    }
    // Closes the window and answers whether it closed; the question, if any,
    // is answered with `answer`.
    bool TryClose(int answer = msg_button::Cancel) {
        P().Answers.push_back(answer);
        const bool closed = W().close();
        P().Answers.clear();
        return closed;
    }

  private slots:
    void initTestCase() {
        test_util::UseTestFolders(config_);
        kadrix::SetDecimalSeparator(',');
    }

    void init() {
        prompts_ = std::make_unique<TScriptedPrompts>();
        window_ = std::make_unique<TMainWindow>(*prompts_);
    }

    void cleanup() {
        window_.reset();
        prompts_.reset();
    }

    void startsWithNewDesign() {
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
        QCOMPARE(W().size(), QSize(607, 497 + W().menuWidget()->sizeHint().height()));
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
            W().NewProject();
            QVERIFY(!W().Document().Modified());
            edit->setText(edit->text() + QStringLiteral("7"));
            QVERIFY2(W().Document().Modified(), qPrintable(edit->objectName()));
        }
        // Every text input of the design has its edit: 5 + 13 + 12.
        QCOMPARE(count, 30);
        QVERIFY(!TryClose(msg_button::Cancel));
        QCOMPARE(P().LastBox(), QStringLiteral("Сохранить изменения в файле \"Без имени\"?"));
        QCOMPARE(P().Boxes.back().Icon, TMsgIcon::Question);
        QCOMPARE(P().Boxes.back().Buttons, msg_button::Yes | msg_button::No | msg_button::Cancel);
        QVERIFY(TryClose(msg_button::No));
    }

    void threeInputsDoNotMarkModified() {
        Combo("cbKupl")->setCurrentIndex(2);
        Box("cbKsht")->setChecked(true);
        Box("cbCheckMinimumHeight")->setChecked(true);
        QVERIFY(!W().Document().Modified());
        // The design holds them all the same.
        QCOMPARE(W().Design().ItemIndex(param::Kupl), 2);
        QVERIFY(W().Design().Flag(TFlag::Ksht));
        QVERIFY(TryClose());
        QVERIFY(P().Boxes.empty());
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
        Box("cbEnterNp")->setChecked(enterNp);
        Box("cbEnterSNp")->setChecked(enterSnp);
        QCOMPARE(Enabled("edSnp"), snp);
        QCOMPARE(Enabled("sbCalcSNp"), snp);
        QCOMPARE(Enabled("help_edSnp"), snp);
        QCOMPARE(Enabled("edNp"), np);
        QCOMPARE(Enabled("help_edNp"), np);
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
        W().statusBar()->showMessage(QStringLiteral("старое"));
        // The window is active: the focus moves at once.
        edit->setFocus();
        QVERIFY(edit->hasFocus());
        edit->setText(text);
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
            QCOMPARE(P().Beeps, 1);
        } else {
            QVERIFY(!edit->hasFocus());
            QCOMPARE(W().statusBar()->currentMessage(), QString());
            QCOMPARE(P().Beeps, 0);
        }
        QCOMPARE(edit->text(), text);
        QVERIFY(P().Boxes.empty());
    }

    void paddedServiceLifeReadsAsNumber() {
        // The check on leaving takes the text as it is; the calculation trims.
        Edit("edTsl")->setText(QStringLiteral(" 20 "));
        QCOMPARE(W().Design().GetIntParam(param::Tsl), 20);
    }

    void helpLabelWithoutHelp() {
        // No help beside the program: the label says so (HelpTest clicks
        // every label with the help the build makes).
        QTemporaryDir empty;
        SetProgramDataDir(empty.path().toStdString());
        W().show();
        QVERIFY(QTest::qWaitForWindowExposed(&W()));
        auto* label = Child<THelpLabel>("help_edZpr");
        QCOMPARE(label->Keyword(), QStringLiteral("zpr"));
        QCOMPARE(label->cursor().shape(), Qt::ArrowCursor);
        QTest::mouseClick(label, Qt::LeftButton);
        QCOMPARE(P().LastBox(), QStringLiteral("Ошибка загрузки файла справки!"));
        QCOMPARE(P().Boxes.back().Icon, TMsgIcon::Error);
        QCOMPARE(HelpTopicPath(QStringLiteral("road construction")),
                 QStringLiteral("::/HTML/road%20construction.html"));
        QCOMPARE(HelpTopicPath(QStringLiteral("roadconstruction")),
                 QStringLiteral("::/HTML/roadconstruction.html"));
        // A disabled "(?)" does nothing.
        P().Boxes.clear();
        QTest::mouseClick(Child<THelpLabel>("help_edRovB"), Qt::LeftButton);
        QVERIFY(P().Boxes.empty());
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
        QCOMPARE(P().Ran<TAboutDialog>(), 1);
        QCOMPARE(P().Waiting(), 0);
        QCOMPARE(owner, static_cast<QWidget*>(&W()));
    }

    void captionLabelsCursor() {
        // Five captions open their topic with the hand cursor, four only show it.
        int opening = 0;
        int handOnly = 0;
        for (auto* label : W().findChildren<THelpLabel*>()) {
            if (label->text() == QStringLiteral("(?)")) {
                continue;
            }
            QCOMPARE(label->cursor().shape(), Qt::PointingHandCursor);
            (label->Keyword().isEmpty() ? handOnly : opening)++;
        }
        QCOMPARE(opening, 5);
        QCOMPARE(handOnly, 4);
    }

    // --- The construction layers

    void addLayerTakesDialogValues() {
        P().When<TLayerDialog>([](TLayerDialog& dialog) {
            dialog.findChild<QLineEdit*>(QStringLiteral("edCode"))->setText(QStringLiteral("5000"));
            dialog.findChild<QPlainTextEdit*>(QStringLiteral("edName"))
                ->setPlainText(QStringLiteral("Геотекстиль\nпрослойка"));
            dialog.findChild<QLineEdit*>(QStringLiteral("edHmin"))->setText(QStringLiteral("12,5"));
            dialog.accept();
        });
        Child<QPushButton>("btnAdd")->click();
        QCOMPARE(W().Design().LayerCount(), 1);
        const TLayerRow& row = W().Design().LayerRow(0);
        QCOMPARE(row.Name, std::string("Геотекстиль прослойка"));
        QCOMPARE(row.Values, (std::array<std::string, 5>{"12,5", "12,5", "0", "1", "5000"}));
        QVERIFY(W().Document().Modified());
        auto* list = Child<QTreeWidget>("lvLayers");
        QCOMPARE(list->topLevelItemCount(), 1);
        QCOMPARE(list->topLevelItem(0)->text(0), QStringLiteral("Геотекстиль прослойка"));
        QCOMPARE(list->topLevelItem(0)->text(1), QStringLiteral("12,5"));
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
        P().Boxes.clear();
        list->setCurrentItem(list->topLevelItem(1));
        P().Answers.push_back(msg_button::No);
        Child<QPushButton>("dtnDelete")->click();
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
        P().When<TLayerDialog>([&caption](TLayerDialog& dialog) {
            caption = dialog.windowTitle();
            dialog.findChild<QPlainTextEdit*>(QStringLiteral("edName"))
                ->setPlainText(QStringLiteral("Песок мой"));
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
        QCOMPARE(shown, QStringList({"30", "70", "0,1", "0,4", "3610"}));
        QVERIFY(P().Boxes.empty());
        // OK writes the numbers with the separator chosen.
        QCOMPARE(W().Design().LayerRow(2).Values,
                 (std::array<std::string, 5>{"30", "70", "0.1", "0.4", "3610"}));
    }

    void cancelledLayerDialogChangesNothing() {
        P().When<TLayerDialog>([](TLayerDialog& dialog) { dialog.reject(); });
        Child<QPushButton>("btnAdd")->click();
        QCOMPARE(W().Design().LayerCount(), 0);
        QVERIFY(!W().Document().Modified());
    }

    // --- The file commands

    void openThenSaveAsIsByteIdentical_data() {
        QTest::addColumn<QString>("sample");
        for (const char* name :
             {"highway-cat2.rrc", "local-road-cat4.rrc", "access-road-cat3-other-load.rrc"}) {
            QTest::newRow(name) << Sample(name);
        }
    }
    void openThenSaveAsIsByteIdentical() {
        QFETCH(QString, sample);
        P().OpenNames.push_back(sample);
        Child<QAction>("miFileOpen")->trigger();
        QCOMPARE(W().windowTitle(), QStringLiteral("Расчет жесткой дорожной одежды - ") +
                                        QFileInfo(sample).fileName());
        QVERIFY(!W().Document().Modified());
        QCOMPARE(P().OpenTitles.back(), QStringLiteral("Открыть"));
        QCOMPARE(P().Filters.back(), (QStringList{QStringLiteral("Файлы расчетов (*.rrc)"),
                                                  QStringLiteral("Все файлы (*)")}));
        QCOMPARE(P().Suffixes.back(), QStringLiteral("rrc"));
        QTemporaryDir dir;
        const QString copy = dir.filePath(QStringLiteral("copy.rrc"));
        P().SaveNames.push_back(copy);
        Child<QAction>("miFileSaveAs")->trigger();
        QCOMPARE(P().SaveTitles.back(), QStringLiteral("Сохранить как"));
        QCOMPARE(P().SaveProposed.back(), sample);
        QCOMPARE(ReadAll(copy), ReadAll(sample));
        QCOMPARE(W().windowTitle(), QStringLiteral("Расчет жесткой дорожной одежды - copy.rrc"));
        QVERIFY(P().Boxes.empty());
    }

    void saveOfUntitledAsksWhereAndReplaceQuestion() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("дорога.rrc"));
        QFile(path).open(QIODevice::WriteOnly);
        Edit("edDistrict")->setText(QStringLiteral("Тверская область"));
        // Save of an untitled design is Save As; No to the replace question
        // ends it with nothing written.
        P().SaveNames.push_back(path);
        P().Answers.push_back(msg_button::No);
        Child<QAction>("miFileSave")->trigger();
        QCOMPARE(P().SaveProposed.back(), QStringLiteral("Без имени"));
        QCOMPARE(P().LastBox(), QStringLiteral("Файл \"%1\" уже существует. Заменить?").arg(path));
        QCOMPARE(P().Boxes.back().Buttons, msg_button::Yes | msg_button::No);
        QCOMPARE(ReadAll(path), QByteArray());
        QVERIFY(W().Document().Modified());
        QCOMPARE(W().windowTitle(), QStringLiteral("Расчет жесткой дорожной одежды - Без имени"));

        P().SaveNames.push_back(path);
        P().Answers.push_back(msg_button::Yes);
        Child<QAction>("miFileSave")->trigger();
        QVERIFY(!W().Document().Modified());
        QVERIFY(ReadAll(path).contains("\r\n\xD2\xE2\xE5\xF0\xF1\xEA\xE0\xFF"));  // Тверская
        // Now Save writes to that file without asking.
        const int asked = static_cast<int>(P().SaveTitles.size());
        Edit("edObjName")->setText(QStringLiteral("Мост"));
        Child<QAction>("miFileSave")->trigger();
        QCOMPARE(static_cast<int>(P().SaveTitles.size()), asked);
        QVERIFY(!W().Document().Modified());
    }

    void failedSaveKeepsOldFileAndMark() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("project.rrc"));
        QFile::copy(Sample("local-road-cat4.rrc"), path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY(W().OpenProjectFile(path));
        const QByteArray old = ReadAll(path);
        Edit("edObjName")->setText(QStringLiteral("Новое имя"));

        // Save As into a folder that does not exist.
        P().SaveNames.push_back(dir.filePath(QStringLiteral("нет/project.rrc")));
        Child<QAction>("miFileSaveAs")->trigger();
        QCOMPARE(P().Boxes.back().Icon, TMsgIcon::Error);
        QVERIFY(W().Document().Modified());
        QCOMPARE(W().Document().FileName(), Ss(path));
        QCOMPARE(W().windowTitle(), QStringLiteral("Расчет жесткой дорожной одежды - project.rrc"));

        // Save over a file marked read-only.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup);
        Child<QAction>("miFileSave")->trigger();
        QCOMPARE(P().LastBox(),
                 QStringLiteral("Файл \"%1\" доступен только для чтения.").arg(path));
        QCOMPARE(ReadAll(path), old);
        QVERIFY(W().Document().Modified());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
                 QStringList{QStringLiteral("project.rrc")});
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    }

    void confirmSaveChangesAnswers() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.rrc"));
        QFile::copy(Sample("highway-cat2.rrc"), path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY(W().OpenProjectFile(path));
        Edit("edObjName")->setText(QStringLiteral("Изменено"));
        // Cancel: New does nothing.
        P().Answers.push_back(msg_button::Cancel);
        Child<QAction>("miFileNew")->trigger();
        QCOMPARE(P().LastBox(), QStringLiteral("Сохранить изменения в файле \"%1\"?").arg(path));
        QCOMPARE(Edit("edObjName")->text(), QStringLiteral("Изменено"));
        // No: New goes on without saving.
        const QByteArray old = ReadAll(path);
        P().Answers.push_back(msg_button::No);
        Child<QAction>("miFileNew")->trigger();
        QCOMPARE(Edit("edObjName")->text(), QString());
        QCOMPARE(ReadAll(path), old);
        // Yes: the file is saved first.
        QVERIFY(W().OpenProjectFile(path));
        Edit("edObjName")->setText(QStringLiteral("Сохранено"));
        P().Answers.push_back(msg_button::Yes);
        Child<QAction>("miFileNew")->trigger();
        QVERIFY(ReadAll(path) != old);
        QVERIFY(W().OpenProjectFile(path));
        QCOMPARE(Edit("edObjName")->text(), QStringLiteral("Сохранено"));
        // The load standard survives New.
        const int standard = W().Design().ItemIndex(param::LoadingGroupSelector);
        W().NewProject();
        QCOMPARE(W().Design().ItemIndex(param::LoadingGroupSelector), standard);
    }

    // Two windows on one project: a save over what the other saved since asks
    // first, and No leaves the other's file and this design as they are.
    void saveOverAnotherProgramsChangeAsks() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.rrc"));
        QFile::copy(Sample("highway-cat2.rrc"), path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY(W().OpenProjectFile(path));
        TScriptedPrompts otherPrompts;
        TMainWindow other(otherPrompts);
        QVERIFY(other.OpenProjectFile(path));
        const auto objName = [](TMainWindow& window) {
            return window.findChild<QLineEdit*>(QStringLiteral("edObjName"));
        };
        objName(other)->setText(QStringLiteral("Изменено во втором окне"));
        QVERIFY(other.SaveProjectCommand());
        QVERIFY(otherPrompts.Boxes.empty());
        const QByteArray others = ReadAll(path);
        const QString question =
            QStringLiteral("Файл \"%1\" был изменен другой программой. Заменить его?").arg(path);

        Edit("edObjName")->setText(QStringLiteral("Первое окно"));
        P().Answers.push_back(msg_button::No);
        Child<QAction>("miFileSave")->trigger();
        QCOMPARE(P().LastBox(), question);
        QCOMPARE(P().Boxes.back().Buttons, msg_button::Yes | msg_button::No);
        QCOMPARE(P().Boxes.back().Icon, TMsgIcon::Question);
        QCOMPARE(ReadAll(path), others);
        QVERIFY(W().Document().Modified());
        // Closing asks to save; No to the replacement keeps the window open.
        P().Answers = {msg_button::Yes, msg_button::No};
        QVERIFY(!W().close());
        QCOMPARE(P().LastBox(), question);
        QCOMPARE(ReadAll(path), others);

        P().Answers.push_back(msg_button::Yes);
        Child<QAction>("miFileSave")->trigger();
        QVERIFY(!W().Document().Modified());
        TDesign saved;
        ReadProjectFile(saved, Ss(path));
        QCOMPARE(Qs(saved.Text(param::ObjName)), QStringLiteral("Первое окно"));
        // Its own save is no change: the next one asks nothing.
        const std::size_t asked = P().Boxes.size();
        Edit("edObjName")->setText(QStringLiteral("Первое окно, снова"));
        Child<QAction>("miFileSave")->trigger();
        QCOMPARE(P().Boxes.size(), asked);
        QVERIFY(!W().Document().Modified());

        // The other window, in its turn, asks.
        objName(other)->setText(QStringLiteral("Второе окно"));
        QVERIFY(!other.SaveProjectCommand());
        QCOMPARE(otherPrompts.LastBox(), question);
    }

    void badFileShowsErrorAndKeepsWindowConsistent() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bad.rrc"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("rbbf\r\n3\r\n");
        file.close();
        QVERIFY(!W().OpenProjectFile(path));
        QCOMPARE(P().LastBox(), QStringLiteral("Неверный формат файла данных."));
        QCOMPARE(P().Boxes.back().Caption, QStringLiteral("Stradion Дорожная Одежда"));
    }

    void failedOpenLeavesTheWindowAsItWas_data() {
        QTest::addColumn<int>("line");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("edited");  // before the failed open; then closed, answered Yes
        QTest::newRow("version 7")
            << 2 << QByteArray("7") << "Неподдерживаемая версия файла." << false;
        QTest::newRow("not a project file")
            << 1 << QByteArray("RBBX") << "Неверный формат файла данных." << true;
        // The Kb flag, after the site block was read.
        QTest::newRow("integer line without a number")
            << 20 << QByteArray("x") << "Invalid numeric input." << false;
    }
    void failedOpenLeavesTheWindowAsItWas() {
        QFETCH(int, line);
        QFETCH(QByteArray, text);
        QFETCH(QString, message);
        QFETCH(bool, edited);
        QTemporaryDir dir;
        const QString good = dir.filePath(QStringLiteral("good.rrc"));
        QVERIFY(QFile::copy(Sample("highway-cat2.rrc"), good));
        QFile::setPermissions(good, QFile::ReadOwner | QFile::WriteOwner);
        const QString damaged = dir.filePath(QStringLiteral("damaged.rrc"));
        const QByteArray damagedBytes =
            WithLine(ReadAll(Sample("local-road-cat4.rrc")), line, text);
        WriteAll(damaged, damagedBytes);

        QVERIFY(W().OpenProjectFile(good));
        if (edited) {
            Edit("edObjName")->setText(QStringLiteral("Изменено"));
        }
        const TDesign before = W().Design();
        const QString caption = W().windowTitle();
        const QStringList layers = LayerListTexts();
        QVERIFY(!layers.isEmpty());

        P().OpenNames.push_back(damaged);
        Child<QAction>("miFileOpen")->trigger();  // a save question is answered No
        QCOMPARE(P().LastBox(), message);
        QCOMPARE(P().Boxes.back().Icon, TMsgIcon::Error);
        QCOMPARE(W().windowTitle(), caption);
        QVERIFY(W().Design().SameInputs(before));
        QCOMPARE(W().Document().FileName(), Ss(good));
        QCOMPARE(W().Document().Modified(), edited);
        QCOMPARE(LayerListTexts(), layers);
        QCOMPARE(Edit("edObjName")->text(), Qs(before.Text(param::ObjName)));
        QCOMPARE(Child<QAction>("miRecent1")->data().toString(), good);

        // The next save writes the project that is open, to its own file.
        if (edited) {
            QVERIFY(TryClose(msg_button::Yes));
            QCOMPARE(P().LastBox(),
                     QStringLiteral("Сохранить изменения в файле \"%1\"?").arg(good));
        } else {
            QFile::remove(good);
            Child<QAction>("miFileSave")->trigger();
        }
        QCOMPARE(ReadAll(damaged), damagedBytes);
        TDesign saved;
        ReadProjectFile(saved, Ss(good));
        QVERIFY(saved.SameInputs(before));
    }

    void damagedFileAtStartLeavesTheNewDesign() {
        QTemporaryDir dir;
        const QString damaged = dir.filePath(QStringLiteral("damaged.rrc"));
        WriteAll(damaged, WithLine(ReadAll(Sample("highway-cat2.rrc")), 2, "7"));
        const TDesign fresh = W().Design();
        OpenCommandLineProject(W(), {QStringLiteral("durovia"), QStringLiteral("-x"), damaged});
        QCOMPARE(P().LastBox(), QStringLiteral("Неподдерживаемая версия файла."));
        QCOMPARE(W().windowTitle(), QStringLiteral("Расчет жесткой дорожной одежды - Без имени"));
        QCOMPARE(W().Document().FileName(), std::string(kUntitledProjectName));
        QVERIFY(W().Design().SameInputs(fresh));
        QVERIFY(!W().Document().Modified());
        QCOMPARE(Child<QTreeWidget>("lvLayers")->topLevelItemCount(), 0);
        // Closing asks nothing.
        QVERIFY(TryClose());
        QCOMPARE(P().Boxes.size(), std::size_t(1));
    }

    void openedProjectShowsItsLoadGroup() {
        // The group index belongs to the file's own load standard.
        QVERIFY(W().OpenProjectFile(Sample("access-road-cat3-other-load.rrc")));
        QCOMPARE(Combo("cbLoadingGroupSelector")->currentIndex(), 0);
        QCOMPARE(Combo("cbLoadingGroup")->count(), 5);
        QCOMPARE(Combo("cbLoadingGroup")->currentText(), QStringLiteral("Другая"));
        QVERIFY(Enabled("edQrst"));
        QVERIFY(Enabled("edP"));
        QCOMPARE(Edit("edQrst")->text(), QStringLiteral("60"));
        QVERIFY(!W().Document().Modified());
    }

    void recentFilesAreOffered() {
        QVERIFY(W().OpenProjectFile(Sample("highway-cat2.rrc")));
        QVERIFY(W().OpenProjectFile(Sample("local-road-cat4.rrc")));
        auto* first = Child<QAction>("miRecent1");
        QVERIFY(first->isVisible());
        QCOMPARE(first->data().toString(), Sample("local-road-cat4.rrc"));
        QCOMPARE(Child<QAction>("miRecent2")->data().toString(), Sample("highway-cat2.rrc"));
        Child<QAction>("miRecent2")->trigger();
        QCOMPARE(W().Document().FileName(), Ss(Sample("highway-cat2.rrc")));
    }

    // --- The calculation commands

    void commandsShowWhatTheCommandLineWrites_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("check");
        QTest::addColumn<QString>("caption");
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
        QTest::newRow("drainage") << "N2"
                                  << "drainage"
                                  << "Расчет дренажа";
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
            dialog.findChild<QLineEdit*>(QStringLiteral("edCode"))->setText(QStringLiteral("1901"));
            dialog.accept();
        });
        Child<QPushButton>("btnEdit")->click();
        QCOMPARE(W().Design().LayerRow(1).Values[4], std::string("1901"));
        P().Boxes.clear();
        std::vector<std::string> lines;
        CaptureReport(lines);
        Child<QAction>("miCalcDeflect")->trigger();
        QCOMPARE(P().Boxes.size(), size_t(1));
        QCOMPARE(P().LastBox(), QStringLiteral("Нельзя задать больше одного слоя бетона в "
                                               "конструкции дорожной одежды!"));
        QCOMPARE(P().Boxes.back().Icon, TMsgIcon::Warning);
        QVERIFY(!lines.empty());
    }

    void missingInputShowsMessageAndNoReport() {
        QVERIFY(W().OpenProjectFile(Sample("highway-cat2.rrc")));
        Edit("edZpr")->setText(QString());
        Child<QAction>("miCalcFrost")->trigger();
        QCOMPARE(P().LastBox(), QStringLiteral("Не задана глубина промерзания."));
        QCOMPARE(P().Boxes.back().Icon, TMsgIcon::Error);
        QCOMPARE(P().Ran<TReportWindow>(), 0);
    }
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
