// Qt's own windows in Russian: every text Qt asks to translate while the
// program's file dialogs, message boxes, print dialog and the context menus of
// its text fields are shown finds a Russian translation, in Qt's catalogues or
// in the program's own; the file dialog shows a file's name, size, type and
// date whole.
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTranslator>
#include <QTreeView>

#include "Platform/Prompts.h"
#include "Start/ProgramStart.h"

using namespace durovia;

namespace {

// Installed before every catalogue, so that Qt asks it last: what reaches it
// found no translation anywhere else.
class TMissingTexts : public QTranslator {
  public:
    QString translate(const char* context, const char* source, const char* disambiguation,
                      int) const override {
        // Texts Qt asks for that are no words a user reads: key names are
        // translated by the key sequences only on macOS, and the layout
        // direction is a setting.
        const QByteArray ctx(context);
        const QByteArray src(source);
        if (src.isEmpty() || ctx == "QShortcut" || src == "QT_LAYOUT_DIRECTION") {
            return {};
        }
        Missing.insert(ctx + " / " + src +
                       (disambiguation ? QByteArray(" / ") + disambiguation : QByteArray()));
        return {};
    }
    bool isEmpty() const override { return false; }

    mutable QSet<QByteArray> Missing;
};

QString Join(const QSet<QByteArray>& texts) {
    QStringList list;
    for (const QByteArray& text : texts) {
        list << QString::fromUtf8(text);
    }
    list.sort();
    return list.join(u'\n');
}

// Everything a file dialog shows: its controls, and a row of every kind
// (folder, project file, other file) in every column, each text whole.
void ShowFileDialog(QFileDialog::AcceptMode mode, const QString& folder) {
    QFileDialog dialog(nullptr, QStringLiteral("Открыть"), folder);
    PrepareFileDialog(dialog);
    dialog.setAcceptMode(mode);
    dialog.setNameFilters(
        {QStringLiteral("Файлы расчетов (*.rrc)"), QStringLiteral("Все файлы (*)")});
    dialog.selectNameFilter(QStringLiteral("Все файлы (*)"));
    auto* model = dialog.findChild<QFileSystemModel*>();
    QVERIFY(model);
    QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    if (loaded.isEmpty()) {
        QVERIFY(loaded.wait());
    }
    const QModelIndex root = model->index(folder);
    QVERIFY(model->rowCount(root) >= 3);
    auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    QVERIFY(list);
    for (int row = 0; row < model->rowCount(root); ++row) {
        for (int column = 0; column < model->columnCount(root); ++column) {
            const QModelIndex index = model->index(row, column, root);
            const QString text = model->data(index, Qt::DisplayRole).toString();
            model->data(index, Qt::ToolTipRole);
            model->headerData(column, Qt::Horizontal, Qt::DisplayRole);
            // The icon of the name, and the margins of a cell.
            const int icon = column == 0 ? list->iconSize().width() + 8 : 0;
            QVERIFY2(list->header()->sectionSize(column) >=
                         list->fontMetrics().horizontalAdvance(text) + icon + 6,
                     qPrintable(text));
        }
    }
    dialog.reject();
}

}  // namespace

class QtTextsTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        // Qt keeps the columns of its file dialog in the user's settings: a
        // settings folder of the test's own, so the first opening is seen.
        QVERIFY(config_.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config_.path()));
    }

    void everyTextQtShowsIsRussian() {
        TMissingTexts missing;
        QApplication::installTranslator(&missing);
        QVERIFY(LoadQtTranslation(*qApp));

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Проекты")));
        for (const char* name : {"a.rrc", "b.txt", "c"}) {
            QFile file(dir.filePath(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("x");
        }
        ShowFileDialog(QFileDialog::AcceptOpen, dir.path());
        ShowFileDialog(QFileDialog::AcceptSave, dir.path());

        QMessageBox box(QMessageBox::Question, QStringLiteral("Вопрос"), QStringLiteral("?"),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel | QMessageBox::Ok |
                            QMessageBox::Close);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        box.close();

        QLineEdit edit;
        delete edit.createStandardContextMenu();
        QPlainTextEdit report;
        delete report.createStandardContextMenu();
        QTextBrowser help;
        delete help.createStandardContextMenu();

        QPrinter printer;
        QPrintDialog print(&printer);
        print.show();
        QVERIFY(QTest::qWaitForWindowExposed(&print));
        print.reject();

        QApplication::removeTranslator(&missing);
        QVERIFY2(missing.Missing.isEmpty(), qPrintable(Join(missing.Missing)));
    }

  private:
    QTemporaryDir config_;
};

QTEST_MAIN(QtTextsTest)
#include "QtTextsTest.moc"
