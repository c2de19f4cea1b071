// The pieces around the main window: the error box and the captions of the
// message boxes, Qt's own texts in Russian, the user's settings, opening a
// project dropped onto the window.
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>
#include <memory>

#include "AppSettings.h"
#include "AppTestUtil.h"
#include "CadGlb.h"
#include "DlgSettings.h"
#include "DozuRezErerIvazovor.h"
#include "MainFrm.h"
#include "MatProp.h"
#include "Materials.h"
#include "ViewMsg.h"

using namespace durovia;
using durovia::test_util::TScriptedPrompts;
using durovia::test_util::WhenModal;

namespace {

const QString kSample = QStringLiteral(TEST_SOURCE_ROOT "/examples/highway-cat2.rrc");

}  // namespace

class AppStartTest : public QObject {
    Q_OBJECT

  private:
    QTemporaryDir config_;

  private slots:
    void initTestCase() {
        qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
        SetCatalogueDir(TEST_BINARY_DIR "/bin");
        LoadCatalogue();
    }

    void errorBoxFullStop_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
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
        QCOMPARE(MsgBoxCaption(TMsgIcon::None), QStringLiteral("Stradion Дорожная Одежда"));
    }

    void centralHandler() {
        TScriptedPrompts prompts;
        QVERIFY(!RunGuarded(prompts, nullptr, [] { throw kadrix::EAbort(); }));
        QVERIFY(prompts.Boxes.empty());
        QVERIFY(
            !RunGuarded(prompts, nullptr, [] { kadrix::Check(false, "Не задан срок службы"); }));
        QCOMPARE(prompts.Boxes.size(), size_t(1));
        QCOMPARE(prompts.LastBox(), QStringLiteral("Не задан срок службы."));
        QCOMPARE(prompts.Boxes.back().Caption, QStringLiteral("Stradion Дорожная Одежда"));
        QCOMPARE(prompts.Boxes.back().Icon, TMsgIcon::Error);
        QCOMPARE(prompts.Boxes.back().Buttons, msg_button::Ok);
        QVERIFY(RunGuarded(prompts, nullptr, [] {}));
    }

    void qtSpeaksRussian() {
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
        // with ",", cannot be read until the setting says ",", and the
        // reports follow the setting.
        kadrix::SetDecimalSeparator('.');
        TScriptedPrompts prompts;
        RUvadUdiRoveRevo window(prompts);
        QVERIFY(window.OpenProjectFile(kSample));
        auto* list = window.findChild<QTreeWidget*>(QStringLiteral("lvLayers"));
        list->setCurrentItem(list->topLevelItem(0));
        bool edited = false;
        QPointer<QTimer> watch = WhenModal<TMatPropDlg>([&edited](TMatPropDlg* dialog) {
            edited = true;
            dialog->reject();
        });
        window.btnEditClick();
        QTest::qWait(50);
        delete watch;
        QVERIFY(!edited);
        QCOMPARE(prompts.LastBox(), QStringLiteral("'3,2' is not a valid floating point value."));

        for (int choice : {2, 0, 1}) {
            TSettingsDlg dialog;
            auto* box = dialog.findChild<QComboBox*>(QStringLiteral("cbDecimalSeparator"));
            QCOMPARE(box->count(), 3);
            box->setCurrentIndex(choice);
            dialog.accept();
            const char expected = choice == 1 ? ',' : choice == 2 ? '.' : '\0';
            QCOMPARE(SavedDecimalSeparator(), expected);
            QCOMPARE(kadrix::DecimalSeparator(),
                     expected ? expected : kadrix::LocaleDecimalSeparator());
        }
        // The dialog opens on the saved choice.
        TSettingsDlg again;
        QCOMPARE(again.findChild<QComboBox*>(QStringLiteral("cbDecimalSeparator"))->currentIndex(),
                 1);
        WhenModal<TMatPropDlg>([&edited](TMatPropDlg* dialog) {
            edited = true;
            dialog->reject();
        });
        window.btnEditClick();
        QVERIFY(edited);
        auto lines = std::make_shared<std::vector<std::string>>();
        WhenModal<TViewMsgDlg>([lines](TViewMsgDlg* view) {
            *lines = view->Lines();
            view->reject();
        });
        window.miCalcLoadingsClick();
        QVERIFY(lines->size() > 3);
        QCOMPARE((*lines)[1], std::string("Диаметр штампа расчетного колеса - 39,000 см"));
    }

    void droppedProjectOpens() {
        kadrix::SetDecimalSeparator(',');
        TScriptedPrompts prompts;
        RUvadUdiRoveRevo window(prompts);
        window.findChild<QLineEdit*>(QStringLiteral("edObjName"))->setText(QStringLiteral("x"));
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(kSample)});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(&window, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        prompts.Answers.push_back(msg_button::No);
        QApplication::sendEvent(&window, &drop);
        QTRY_COMPARE(window.Design().ProjectFileName(), Ss(kSample));
        QCOMPARE(prompts.Boxes.front().Text,
                 QStringLiteral("Сохранить изменения в файле \"Без имени\"?"));
        QVERIFY(!window.Design().ProjectModified());
    }
};

QTEST_MAIN(AppStartTest)
#include "AppStartTest.moc"
