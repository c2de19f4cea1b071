// The pieces around the main window: the error box and the captions of the
// message boxes, Qt's own texts in Russian, the user's settings (the decimal
// separator, the largest number of variants), opening a project dropped onto
// the window.
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>
#include <cstdint>
#include <string>
#include <vector>

#include "AppTestUtil.h"
#include "CadGlb.h"
#include "Layers/LayerDialog.h"
#include "MainWindow/MainWindow.h"
#include "Materials.h"
#include "Platform/AppSettings.h"
#include "Platform/SettingsDialog.h"
#include "Reports/ReportWindow.h"
#include "Start/ProgramStart.h"

using namespace durovia;
using durovia::test_util::Child;
using durovia::test_util::TScriptedPrompts;

namespace {

// TEST_SOURCE_ROOT is joined to the literal at compile time, so the sample's path is fixed by the
// build.
const QString kSample = QStringLiteral(TEST_SOURCE_ROOT "/examples/highway-cat2.rrc");

// The user's settings file, as the program opens it.
QSettings UserSettingsFile() {
    // Opening the same file as the program means that setting or removing a key here changes what
    // SavedMaxVariants returns next.
    return QSettings(QSettings::IniFormat, QSettings::UserScope,
                     QString::fromUtf8(kSettingsOrganization),
                     QString::fromUtf8(kSettingsApplication));
}

}  // namespace

class AppStartTest : public QObject {
    Q_OBJECT

  private:
    // Lives as long as the test object, so the folders set up from it last through every slot.
    QTemporaryDir config_;

  private slots:
    // Runs once before all the test functions.
    void initTestCase() { test_util::UseTestFolders(config_); }

    void errorBoxFullStop_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        // A full stop is added only after a closing letter or digit; "!", ".", a quote, a bracket
        // and the empty text are left as given.
        QTest::newRow("letter") << "Не задана категоря"
                                << "Не задана категоря.";
        QTest::newRow("digit") << "Слой 2"
                               << "Слой 2.";
        QTest::newRow("exclamation") << "Ошибка!"
                                     << "Ошибка!";
        QTest::newRow("closing quote") << "Файл \"a\""
                                       << "Файл \"a\"";
        QTest::newRow("full stop") << "Конец."
                                   << "Конец.";
        QTest::newRow("closing bracket") << "(см)"
                                         << "(см)";
        QTest::newRow("empty") << ""
                               << "";
    }
    void errorBoxFullStop() {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(ErrorBoxText(message), shown);
    }

    void captionsFollowIcon() {
        QCOMPARE(MsgBoxCaption(TMsgIcon::Question), QStringLiteral("Пожалуйста, подтвердите"));
        QCOMPARE(MsgBoxCaption(TMsgIcon::Information), QStringLiteral("Информация"));
        QCOMPARE(MsgBoxCaption(TMsgIcon::Error), QStringLiteral("Ошибка"));
        QCOMPARE(MsgBoxCaption(TMsgIcon::Warning), QStringLiteral("Внимание"));
        // Without an icon the caption is the program's name.
        QCOMPARE(MsgBoxCaption(TMsgIcon::None), QStringLiteral("Stradion Дорожная Одежда"));
    }

    void centralHandler() {
        TScriptedPrompts prompts;
        // An abort shows no box and reports failure.
        QVERIFY(!RunGuarded(prompts, nullptr, [] { throw kadrix::EAbort(); }));
        QVERIFY(prompts.Boxes.empty());
        // A failed check shows one error box with the full stop added, under the program's caption
        // rather than the error caption.
        QVERIFY(
            !RunGuarded(prompts, nullptr, [] { kadrix::Check(false, "Не задан срок службы"); }));
        QCOMPARE(prompts.Boxes.size(), size_t(1));
        QCOMPARE(prompts.LastBox(), QStringLiteral("Не задан срок службы."));
        QCOMPARE(prompts.Boxes.back().Caption, QStringLiteral("Stradion Дорожная Одежда"));
        QCOMPARE(prompts.Boxes.back().Icon, TMsgIcon::Error);
        QCOMPARE(prompts.Boxes.back().Buttons, msg_button::Ok);
        // Returns true when the action throws nothing.
        QVERIFY(RunGuarded(prompts, nullptr, [] {}));
    }

    void qtSpeaksRussian() {
        // Buttons are built after the translation is loaded, and the '&' of the mnemonic is
        // dropped before comparing.
        QVERIFY(LoadQtTranslation(*qApp));
        QDialogButtonBox box(QDialogButtonBox::Yes | QDialogButtonBox::No |
                             QDialogButtonBox::Cancel);
        auto text = [&box](QDialogButtonBox::StandardButton b) {
            return box.button(b)->text().remove(u'&');
        };
        QCOMPARE(text(QDialogButtonBox::Yes), QStringLiteral("Да"));
        QCOMPARE(text(QDialogButtonBox::No), QStringLiteral("Нет"));
        QCOMPARE(text(QDialogButtonBox::Cancel), QStringLiteral("Отмена"));
    }

    void decimalSeparatorSetting() {
        // A machine whose locale says ".": the layers of the sample, typed
        // with ",", read and open as typed all the same, and the reports
        // follow the setting.
        kadrix::SetDecimalSeparator('.');
        TScriptedPrompts prompts;
        TMainWindow window(prompts);
        QVERIFY(window.OpenProjectFile(kSample));
        auto* list = window.findChild<QTreeWidget*>(QStringLiteral("lvLayers"));
        // The first layer is made current so that btnEditClick edits it.
        list->setCurrentItem(list->topLevelItem(0));
        QString price;
        prompts.When<TLayerDialog>([&price](TLayerDialog& dialog) {
            price = Child<QLineEdit>(dialog, QStringLiteral("edPrice"))->text();
            dialog.reject();
        });
        window.btnEditClick();
        QCOMPARE(price, QStringLiteral("3,2"));
        QVERIFY(prompts.Boxes.empty());
        bool edited = false;

        // Index 0 follows the locale ('\0' saved), 1 is ',' and 2 is '.'; ending on 1 leaves ','
        // in force for the rest of the test.
        for (int choice : {2, 0, 1}) {
            TSettingsDialog dialog;
            auto* box = dialog.findChild<QComboBox*>(QStringLiteral("cbDecimalSeparator"));
            QCOMPARE(box->count(), 3);
            box->setCurrentIndex(choice);
            dialog.accept();
            const char expected = choice == 1 ? ',' : choice == 2 ? '.' : '\0';
            QCOMPARE(SavedDecimalSeparator(), expected);
            // A saved '\0' means the locale's separator is used.
            QCOMPARE(kadrix::DecimalSeparator(),
                     expected ? expected : kadrix::LocaleDecimalSeparator());
        }
        // The dialog opens on the saved choice.
        TSettingsDialog again;
        // 1, the last choice accepted.
        QCOMPARE(again.findChild<QComboBox*>(QStringLiteral("cbDecimalSeparator"))->currentIndex(),
                 1);
        prompts.When<TLayerDialog>([&edited](TLayerDialog& dialog) {
            edited = true;
            dialog.reject();
        });
        // The same layer still opens in its dialog after the separator changed twice.
        window.btnEditClick();
        QVERIFY(edited);
        std::vector<std::string> lines;
        prompts.When<TReportWindow>([&lines](TReportWindow& view) {
            lines = view.Lines();
            view.reject();
        });
        window.miCalcLoadingsClick();
        QVERIFY(lines.size() > 3);
        // The report prints "39,000" with the comma now set.
        QCOMPARE(lines[1], std::string("Диаметр штампа расчетного колеса - 39,000 см"));
    }

    void maxVariantsSetting() {
        // Removes any stored value, so the default of 10000 is what shows.
        UserSettingsFile().remove(QStringLiteral("MaxVariants"));
        TScriptedPrompts prompts;
        {
            // Nothing saved: 10000, in the dialog and in the window.
            TSettingsDialog dialog;
            auto* edit = Child<QSpinBox>(dialog, QStringLiteral("edMaxVariants"));
            QCOMPARE(edit->value(), 10000);
            QCOMPARE(edit->minimum(), 1);
            // The spin box keeps the value between one and a thousand million.
            QCOMPARE(edit->maximum(), 1'000'000'000);
            bool labelled = false;
            for (QLabel* label : dialog.findChildren<QLabel*>()) {
                // The label whose text reads so, '&' removed, must be the spin box's buddy.
                if (label->text().remove(u'&') == QStringLiteral("Наибольшее число вариантов")) {
                    labelled = label->buddy() == edit;
                }
            }
            QVERIFY(labelled);
            // A window built now reads the saved setting at construction.
            QCOMPARE(TMainWindow(prompts).SelectionSettings().MaxCombinations, std::int64_t{10000});
        }
        {
            // OK keeps a typed number, and a new dialog and a new window
            // start from it.
            TSettingsDialog dialog;
            auto* edit = Child<QSpinBox>(dialog, QStringLiteral("edMaxVariants"));
            // Selecting first makes the typed digits replace the 10000 shown instead of adding to
            // it.
            edit->selectAll();
            QTest::keyClicks(edit, QStringLiteral("1000000000"));
            dialog.accept();
            QCOMPARE(SavedMaxVariants(), std::int64_t{1'000'000'000});
            TSettingsDialog again;
            QCOMPARE(Child<QSpinBox>(again, QStringLiteral("edMaxVariants"))->value(),
                     1'000'000'000);
            QCOMPARE(TMainWindow(prompts).SelectionSettings().MaxCombinations,
                     std::int64_t{1'000'000'000});
        }
        {
            // Cancel keeps nothing.
            TSettingsDialog dialog;
            // A changed value followed by Cancel leaves the saved thousand million.
            Child<QSpinBox>(dialog, QStringLiteral("edMaxVariants"))->setValue(7);
            dialog.reject();
            QCOMPARE(SavedMaxVariants(), std::int64_t{1'000'000'000});
        }
        UserSettingsFile().remove(QStringLiteral("MaxVariants"));
    }

    void storedMaxVariantsIsChecked_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("value");
        // A whole number from 1 to a thousand million is taken, blanks around it trimmed; anything
        // else falls back to 10000.
        QTest::newRow("smallest") << "1" << 1;
        QTest::newRow("largest") << "1000000000" << 1'000'000'000;
        QTest::newRow("blanks around") << " 25000 " << 25000;
        QTest::newRow("zero") << "0" << 10000;
        QTest::newRow("negative") << "-5" << 10000;
        QTest::newRow("above the largest") << "1000000001" << 10000;
        QTest::newRow("beyond 64 bits") << "99999999999999999999" << 10000;
        QTest::newRow("fraction") << "12,5" << 10000;
        QTest::newRow("exponent") << "1e5" << 10000;
        QTest::newRow("text") << "много" << 10000;
        QTest::newRow("empty") << "" << 10000;
    }
    void storedMaxVariantsIsChecked() {
        QFETCH(QString, stored);
        QFETCH(int, value);
        // Stored as text, so each row tests how the text is read.
        UserSettingsFile().setValue(QStringLiteral("MaxVariants"), stored);
        QCOMPARE(SavedMaxVariants(), std::int64_t{value});
        TSettingsDialog dialog;
        QCOMPARE(Child<QSpinBox>(dialog, QStringLiteral("edMaxVariants"))->value(), value);
        TScriptedPrompts prompts;
        QCOMPARE(TMainWindow(prompts).SelectionSettings().MaxCombinations, std::int64_t{value});
        UserSettingsFile().remove(QStringLiteral("MaxVariants"));
    }

    void droppedProjectOpens() {
        // Sets ',' so the test does not depend on the separator earlier slots left.
        kadrix::SetDecimalSeparator(',');
        TScriptedPrompts prompts;
        TMainWindow window(prompts);
        // Typing an object name changes the untitled project, so opening another one asks whether
        // to save it first.
        window.findChild<QLineEdit*>(QStringLiteral("edObjName"))->setText(QStringLiteral("x"));
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(kSample)});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        // A drag of a local file is accepted on entry.
        QApplication::sendEvent(&window, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // Answers the save question with No, so the change is dropped and the dropped project
        // opens.
        prompts.Answers.push_back(msg_button::No);
        // The project opens once the drop has ended, from the event loop, and
        // the window's title names it then.
        QSignalSpy titled(&window, &QWidget::windowTitleChanged);
        QApplication::sendEvent(&window, &drop);
        // Waits on the event loop for the title change, since the drop itself does not open the
        // file.
        QVERIFY(titled.wait());
        QCOMPARE(window.Document().FileName(), Ss(kSample));
        QCOMPARE(prompts.Boxes.front().Text,
                 QStringLiteral("Сохранить изменения в файле \"Без имени\"?"));
        // The project just opened is not marked modified.
        QVERIFY(!window.Document().Modified());
    }
};

// Builds the application and runs every private slot in declaration order.
QTEST_MAIN(AppStartTest)
#include "AppStartTest.moc"
