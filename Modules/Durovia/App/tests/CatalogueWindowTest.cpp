// The catalogue and the modulus dialog reached from the main window: the
// codifier dialog writes only what changed, a material added from the layer
// dialog appears in its tree and survives a restart without touching the
// program's folder, and "Подобрать по модулю..." writes its result back.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "AppTestUtil.h"
#include "CadGlb.h"
#include "Layers/AddMaterialDialog.h"
#include "Layers/CadGrid.h"
#include "Layers/CodifierDialog.h"
#include "Layers/LayerDialog.h"
#include "MainWindow/ApplicationsDialog.h"
#include "MainWindow/MainWindow.h"
#include "Materials.h"

using namespace durovia;
using durovia::test_util::ReadAll;
using durovia::test_util::TScriptedPrompts;

namespace {

const QString kShippedCodifier =
    QStringLiteral(TEST_BINARY_DIR "/bin/MatTreeRigidConstruction.dbf");

// The codes of the extra-materials file as an independent dBASE reader sees
// them.
QString CodesByDbfread(const QString& path) {
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, dbfread\n"
                                 "print(' '.join(str(int(r['CODE'])) for r in "
                                 "dbfread.DBF(sys.argv[1], encoding='cp866')))"),
                  path});
    python.waitForFinished(30000);
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed();
}

// Adds "Щебень местный" (unbound gravel, E1 350) through the layer dialog's
// "Добавить материал".
void AddLocalGravel(TScriptedPrompts& prompts, TLayerDialog& layer) {
    prompts.When<TAddMaterialDialog>([](TAddMaterialDialog& add) {
        add.findChild<QLineEdit*>(QStringLiteral("edName"))
            ->setText(QStringLiteral("Щебень местный"));
        add.findChild<QComboBox*>(QStringLiteral("cbMatType"))->setCurrentIndex(3);
        add.findChild<QLineEdit*>(QStringLiteral("edE1"))->setText(QStringLiteral("350"));
        add.findChild<QPushButton*>(QStringLiteral("btnOk"))->click();
    });
    layer.findChild<QPushButton*>(QStringLiteral("btnAddMat"))->click();
}

}  // namespace

class CatalogueWindowTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<QTemporaryDir> shipped_;
    std::unique_ptr<QTemporaryDir> user_;
    QTemporaryDir config_;

    QString Shipped(const char* file) const {
        return shipped_->filePath(QString::fromLatin1(file));
    }
    QString User(const char* file) const { return user_->filePath(QString::fromLatin1(file)); }

  private slots:
    void initTestCase() {
        qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
        kadrix::SetDecimalSeparator(',');
    }

    // The program's folder with the shipped codifier, and an empty user folder.
    void init() {
        shipped_ = std::make_unique<QTemporaryDir>();
        user_ = std::make_unique<QTemporaryDir>();
        QVERIFY(QFile::copy(kShippedCodifier, Shipped(kMaterialTreeFile)));
        QDir(user_->path()).removeRecursively();
        SetCatalogueFolders({Ss(shipped_->path()), Ss(user_->path())});
        LoadCatalogue();
    }

    void cleanup() {
        SetCatalogueDir("");
        MaterialTree().Clear();
        ExtraMaterials().Clear();
    }

    void codifierWithoutChangeWritesNothing() {
        TScriptedPrompts prompts;
        TMainWindow window(prompts);
        prompts.When<TCodifierDialog>([](TCodifierDialog& dialog) { dialog.accept(); });
        window.findChild<QAction*>(QStringLiteral("miHelpMaterials"))->trigger();
        QCOMPARE(prompts.Waiting(), 0);
        QVERIFY(prompts.Boxes.empty());
        QVERIFY(!QDir(user_->path()).exists());
        QVERIFY(!QFile::exists(Shipped(kExtraMaterialsFile)));
    }

    void materialAddedInLayerDialogSurvivesRestart() {
        const QByteArray shippedBytes = ReadAll(Shipped(kMaterialTreeFile));
        const std::int32_t code = NextExtraCode();
        TScriptedPrompts prompts;
        TMainWindow window(prompts);
        bool assigned = false;
        prompts.When<TLayerDialog>([&](TLayerDialog& layer) {
            AddLocalGravel(prompts, layer);
            // The new material is in the tree, selected and ready to assign.
            auto* tree = layer.findChild<QTreeWidget*>(QStringLiteral("tvMaterials"));
            QTreeWidgetItem* item = tree->currentItem();
            if (item && item->text(0) == QStringLiteral("Щебень местный")) {
                layer.findChild<QPushButton*>(QStringLiteral("btnSet"))->click();
                layer.findChild<QLineEdit*>(QStringLiteral("edHmin"))
                    ->setText(QStringLiteral("20"));
                assigned = true;
            }
            layer.accept();
        });
        window.findChild<QPushButton*>(QStringLiteral("btnAdd"))->click();
        QVERIFY(assigned);
        QCOMPARE(prompts.Dialogs,
                 (std::vector<QString>{QStringLiteral("durovia::TLayerDialog"),
                                       QStringLiteral("durovia::TAddMaterialDialog")}));
        QVERIFY(prompts.Boxes.empty());
        QCOMPARE(window.Design().LayerRow(0).Values[4], std::to_string(code));
        QCOMPARE(window.Design().LayerRow(0).Name, std::string("Щебень местный"));

        // Both files went to the user folder; the program's folder is as shipped.
        QCOMPARE(ReadAll(Shipped(kMaterialTreeFile)), shippedBytes);
        QVERIFY(!QFile::exists(Shipped(kExtraMaterialsFile)));
        QCOMPARE(CodesByDbfread(User(kExtraMaterialsFile)), QString::number(code));

        // A restart reads them back.
        MaterialTree().Clear();
        ExtraMaterials().Clear();
        LoadCatalogue();
        QVERIFY(ExtraMaterials().FindByCode(code) >= 0);
        QVERIFY(MaterialTree().FindByCode(code) >= 0);
        QCOMPARE(ExtraMaterials().Rec(ExtraMaterials().FindByCode(code)).E1, 350.0);
    }

    // The two files change together: when the codifier cannot be written
    // (its name in the user's folder taken by a folder), adding a material
    // says why and leaves the extra materials' file unwritten, both tables as
    // they were and no temporary behind.
    void materialNotAddedWhenTheCodifierCannotBeWritten() {
        QVERIFY(QDir().mkpath(User(kMaterialTreeFile)));
        const int extraRows = ExtraMaterials().RowCount();
        const int treeRows = MaterialTree().RowCount();
        TScriptedPrompts prompts;
        TMainWindow window(prompts);
        prompts.When<TLayerDialog>([&prompts](TLayerDialog& layer) {
            AddLocalGravel(prompts, layer);
            layer.reject();
        });
        window.findChild<QPushButton*>(QStringLiteral("btnAdd"))->click();
        QCOMPARE(
            prompts.LastBox(),
            QStringLiteral("\"%1\" является папкой, а не файлом.").arg(User(kMaterialTreeFile)));
        QCOMPARE(ExtraMaterials().RowCount(), extraRows);
        QCOMPARE(MaterialTree().RowCount(), treeRows);
        QCOMPARE(QDir(user_->path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        QVERIFY(!QFile::exists(Shipped(kExtraMaterialsFile)));
    }

    void deletedExtraMaterialIsWrittenOnOkOnly() {
        ExtraMaterials().AddRec({.Code = 10000, .E1 = 100});
        ExtraMaterials().AddRec({.Code = 10001, .E1 = 200});
        ExtraMaterials().SetModified(false);
        TScriptedPrompts prompts;
        TMainWindow window(prompts);
        auto deleteFirst = [](bool ok) {
            return [ok](TCodifierDialog& dialog) {
                auto* grid = dialog.findChild<CadGrid*>(QStringLiteral("cgExtraMat"));
                grid->Array().Delete(0);
                ok ? dialog.accept() : dialog.reject();
            };
        };
        prompts.When<TCodifierDialog>(deleteFirst(false));
        window.findChild<QAction*>(QStringLiteral("miHelpMaterials"))->trigger();
        QCOMPARE(ExtraMaterials().RowCount(), 2);
        QVERIFY(!QDir(user_->path()).exists());

        prompts.When<TCodifierDialog>(deleteFirst(true));
        window.findChild<QAction*>(QStringLiteral("miHelpMaterials"))->trigger();
        QCOMPARE(ExtraMaterials().RowCount(), 1);
        QCOMPARE(CodesByDbfread(User(kExtraMaterialsFile)), QStringLiteral("10001"));
        // The codifier did not change, so it is not written.
        QVERIFY(!QFile::exists(User(kMaterialTreeFile)));
        QVERIFY(!ExtraMaterials().Modified());
    }

    void modulusButtonWritesApplicationsBack() {
        TScriptedPrompts prompts;
        TMainWindow window(prompts);
        window.findChild<QComboBox*>(QStringLiteral("cbLoadingGroupSelector"))->setCurrentIndex(0);
        window.findChild<QComboBox*>(QStringLiteral("cbLoadingGroup"))->setCurrentIndex(1);
        window.findChild<QCheckBox*>(QStringLiteral("cbEnterSNp"))->setChecked(true);
        auto* snp = window.findChild<QLineEdit*>(QStringLiteral("edSnp"));
        auto* button = window.findChild<QPushButton*>(QStringLiteral("sbCalcSNp"));

        // The dialog opens with the modulus of the number in the field, or
        // with none: never a negative one (one application, the new
        // design's, stands for about −350 MPa).
        const std::pair<QString, QString> starts[] = {
            {QString(), QString()},
            {QStringLiteral("0"), QString()},
            {QStringLiteral("1"), QString()},
            {QStringLiteral("3000"), QString()},
            {QStringLiteral("1000000"), QStringLiteral("242")},
        };
        for (const auto& [typed, modulus] : starts) {
            snp->setText(typed);
            QString opened = QStringLiteral("<not opened>");
            prompts.When<TApplicationsDialog>([&opened](TApplicationsDialog& d) {
                opened = d.findChild<QLineEdit*>(QStringLiteral("edModul"))->text();
                d.reject();
            });
            button->click();
            QCOMPARE(opened, modulus);
            QCOMPARE(snp->text(), typed);
        }
        QVERIFY(prompts.Boxes.empty());
        // A text that is no number stops before the dialog, named.
        snp->setText(QStringLiteral("миллион"));
        button->click();
        QCOMPARE(prompts.LastBox(),
                 QStringLiteral("Неверное числовое значение \"миллион\" в поле \"Суммарное "
                                "число приложений расчетной нагрузки\""));
        QCOMPARE(prompts.Waiting(), 0);

        // 1 000 000 applications show 242 MPa; 250 MPa give 10^(250/98.65 + 3.55).
        snp->setText(QStringLiteral("1000000"));
        QString shown;
        prompts.When<TApplicationsDialog>([&shown](TApplicationsDialog& d) {
            auto* modul = d.findChild<QLineEdit*>(QStringLiteral("edModul"));
            shown = modul->text();
            modul->setText(QStringLiteral("250"));
            d.findChild<QPushButton*>(QStringLiteral("OkBtn"))->click();
        });
        button->click();
        QCOMPARE(shown, QStringLiteral("242"));
        QCOMPARE(snp->text(), QStringLiteral("1213981"));
        QVERIFY(window.Document().Modified());

        // Cancel leaves the field.
        prompts.When<TApplicationsDialog>([](TApplicationsDialog& d) { d.reject(); });
        button->click();
        QCOMPARE(prompts.Waiting(), 0);
        QCOMPARE(snp->text(), QStringLiteral("1213981"));
    }
};

QTEST_MAIN(CatalogueWindowTest)
#include "CatalogueWindowTest.moc"
