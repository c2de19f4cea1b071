// The main window's document without the window: which inputs mark the design
// modified, New, Open all or nothing, Save and Save As with their name, mark
// and stamp, and the change another program made to the file.
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

#include "CadGlb.h"
#include "MainWindow/DesignDocument.h"
#include "ProjectFile.h"

using namespace durovia;

namespace {

// The message of the program error `f` raises; "<no error>" when it raises none.
template <typename F>
std::string ErrorText(F&& f) {
    try {
        f();
    } catch (const kadrix::Exception& e) {
        return e.what();
    }
    return "<no error>";
}

// A project file image with its line `number` (from 1) replaced by `text`.
std::string WithLine(const std::string& image, int number, const std::string& text) {
    std::size_t start = 0;
    for (int line = 1; line < number; ++line) {
        start = image.find("\r\n", start) + 2;
    }
    return image.substr(0, start) + text + image.substr(image.find("\r\n", start));
}

// A document whose design has a few inputs and a layer, not modified.
void Fill(TDesignDocument& document) {
    document.SetItemIndex(param::LoadingGroupSelector, 1);
    document.SetItemIndex(param::LoadingGroup, 2);
    document.SetText(param::ObjName, "Открытый проект");
    document.SetKn("0,95");
    document.AddLayer(TLayer{3610, "Песок", 30, 70, 5, 0.4L});
}

}  // namespace

class DesignDocumentTest : public QObject {
    Q_OBJECT

  private:
    QTemporaryDir dir_;

    std::string File(const char* name) const {
        return dir_.filePath(QString::fromUtf8(name)).toStdString();
    }

  private slots:
    void newDocumentIsUntitledAndUnmodified() {
        TDesignDocument document;
        QCOMPARE(document.FileName(), std::string("Без имени"));
        QVERIFY(document.Untitled());
        QVERIFY(!document.Modified());
        QVERIFY(!document.Loading());
        QVERIFY(document.Design().SameInputs(TDesign()));

        Fill(document);
        document.SetCalcOptions(3);
        document.SaveAs(File("new.rrc"));
        document.SetText(param::Q, "1,04");
        QVERIFY(document.Modified());
        document.New();
        QCOMPARE(document.FileName(), std::string(kUntitledProjectName));
        QVERIFY(!document.Modified());
        QCOMPARE(document.Design().LayerCount(), 0);
        QCOMPARE(document.Design().CalcOptions(), kNewCalcOptions);
        // The load standard survives New, as in the design.
        QCOMPARE(document.Design().ItemIndex(param::LoadingGroupSelector), 1);
    }

    // Every input marks the design modified but the compaction coefficient
    // and the two switches of the construction tab; all are stored.
    void everyInputButThreeMarksModified() {
        for (int id = 1; id <= param::kParamCount; ++id) {
            const TParamKind kind = ParamInfo(id).Kind;
            TDesignDocument document;
            if (kind == TParamKind::Choice) {
                document.SetItemIndex(id, 0);
                QCOMPARE(document.Design().ItemIndex(id), 0);
            } else if (kind == TParamKind::IntegerText || kind == TParamKind::RealText ||
                       kind == TParamKind::FreeText) {
                document.SetText(id, "7");
                QCOMPARE(document.Design().Text(id), std::string("7"));
            } else {
                continue;
            }
            QVERIFY2(document.Modified() == (id != param::Kupl), qPrintable(QString::number(id)));
            QCOMPARE(TDesignDocument::MarksModified(id), id != param::Kupl);
        }
        for (int i = 0; i < kFlagCount; ++i) {
            const auto flag = static_cast<TFlag>(i);
            TDesignDocument document;
            document.SetFlag(flag, !document.Design().Flag(flag));
            const bool marks = flag != TFlag::Ksht && flag != TFlag::CheckMinimumHeight;
            QVERIFY2(document.Modified() == marks, qPrintable(QString::number(i)));
            QCOMPARE(TDesignDocument::MarksModified(flag), marks);
        }

        TDesignDocument kn;
        kn.SetKn("0,97");
        QVERIFY(kn.Modified());
        QCOMPARE(kn.Design().Kn(), std::string("0,97"));
        // The selection options are not saved with the project.
        TDesignDocument options;
        options.SetCalcOptions(5);
        QVERIFY(!options.Modified());
        QCOMPARE(options.Design().CalcOptions(), 5);

        // Each layer command marks the design.
        const TLayer sand{3610, "Песок", 30, 70, 5, 0.4L};
        const TLayer gravel{3300, "Щебень", 10, 20, 1, 1};
        TDesignDocument layers;
        QCOMPARE(layers.AddLayer(sand), 0);
        QVERIFY(layers.Modified());
        QCOMPARE(layers.AddLayer(gravel), 1);
        QCOMPARE(layers.Design().LayerRow(1).Name, std::string("Щебень"));
        for (auto command : std::vector<void (*)(TDesignDocument&)>{
                 [](TDesignDocument& d) { d.SwapLayerRows(0, 1); },
                 [](TDesignDocument& d) {
                     d.WriteLayerRow(0, TLayer{1901, "Бетон", 22, 28, 1, 3});
                 },
                 [](TDesignDocument& d) { d.DeleteLayerRow(1); },
                 [](TDesignDocument& d) { d.MarkModified(); },
             }) {
            layers.SaveAs(File("layers.rrc"));
            QVERIFY(!layers.Modified());
            command(layers);
            QVERIFY(layers.Modified());
        }
        QCOMPARE(layers.Design().LayerCount(), 1);
        QCOMPARE(layers.Design().LayerRow(0).Name, std::string("Бетон"));
    }

    // A file read whole gives the design its inputs and the document its name,
    // a cleared mark and the file's stamp; the selection options stay.
    void openTakesTheFileItsNameAndClearsTheMark() {
        TDesignDocument written;
        Fill(written);
        written.SaveAs(File("good.rrc"));

        TDesignDocument document;
        document.AddLayer(TLayer{1901, "Бетон", 22, 28, 1, 3});
        document.SetCalcOptions(5);
        QVERIFY(document.Modified());
        document.Open(File("good.rrc"));
        QVERIFY(document.Design().SameInputs(written.Design()));
        QCOMPARE(document.FileName(), File("good.rrc"));
        QVERIFY(!document.Untitled());
        QVERIFY(!document.Modified());
        QVERIFY(!document.FileChanged());
        QCOMPARE(document.Design().CalcOptions(), 5);
    }

    // Opening is all or nothing: a file that fails part way, or at its first
    // lines, leaves every input, the file name, the modified mark and the
    // selection options as they were, so a later Save writes the design to
    // its own file.
    void failedOpenLeavesTheDocumentAsItWas() {
        TDesignDocument source;
        Fill(source);
        source.SaveAs(File("source.rrc"));
        const std::string image = kadrix::ReadWholeFile(File("source.rrc"));
        struct Case {
            const char* what;
            std::string bytes;
            const char* error;
        };
        const Case cases[] = {
            {"version 7", WithLine(image, 2, "7"), "Неподдерживаемая версия файла"},
            {"wrong magic", WithLine(image, 1, "RBBX"), "Неверный формат файла данных"},
            // The Kb flag, after the site block and the load group were read.
            // Said with the file and the line.
            {"flag without a number", WithLine(image, 20, "x"), "строка 20, записано \"x\""},
            // The load standard, after the layers.
            {"last integer without a number", WithLine(image, 64, "GOST"),
             "строка 64, записано \"GOST\""},
        };
        for (bool modified : {false, true}) {
            for (const Case& c : cases) {
                kadrix::WriteFileAtomically(File("broken.rrc"), c.bytes);
                TDesignDocument document;
                document.SetText(param::District, "Тверская область");
                document.SetCalcOptions(5);
                document.SaveAs(File("open.rrc"));
                if (modified) {
                    document.SetText(param::ObjName, "Изменено");
                }
                const TDesign before = document.Design();

                const std::string error = c.error;
                QCOMPARE(
                    QString::fromStdString(ErrorText([&] { document.Open(File("broken.rrc")); })),
                    QString::fromStdString(error.starts_with("строка")
                                               ? "Invalid numeric input: файл \"" +
                                                     File("broken.rrc") + "\", " + error
                                               : error));
                QVERIFY2(document.Design().SameInputs(before), c.what);
                QCOMPARE(document.FileName(), File("open.rrc"));
                QCOMPARE(document.Modified(), modified);
                QCOMPARE(document.Design().CalcOptions(), 5);
                QVERIFY(!document.FileChanged());
                document.Save();
                TDesign saved;
                ReadProjectFile(saved, File("open.rrc"));
                QVERIFY2(saved.SameInputs(before), c.what);
                QCOMPARE(kadrix::ReadWholeFile(File("broken.rrc")), c.bytes);
            }
        }

        TDesignDocument missing;
        const std::string absent = File("нет.rrc");
        QCOMPARE(ErrorText([&] { missing.Open(absent); }), "Файл \"" + absent + "\" не найден");
        QVERIFY(missing.Design().SameInputs(TDesign()));
        QVERIFY(missing.Untitled());
        QVERIFY(!missing.Modified());
    }

    // Save writes the design and clears the mark; a save that fails keeps the
    // old file, the name, the mark and the stamp.
    void saveClearsTheMarkAndAFailedSaveKeepsIt() {
        TDesignDocument document;
        Fill(document);
        QVERIFY(document.Modified());
        document.SaveAs(File("a.rrc"));
        QCOMPARE(document.FileName(), File("a.rrc"));
        QVERIFY(!document.Modified());
        QCOMPARE(kadrix::ReadWholeFile(File("a.rrc")), TProjectWriter(document.Design()).Write());
        const std::string old = kadrix::ReadWholeFile(File("a.rrc"));

        // A text Windows-1251 cannot hold: nothing is written.
        document.SetText(param::ObjName, "Дорога 中");
        QCOMPARE(ErrorText([&] { document.Save(); }),
                 std::string("Поле \"Название объекта\" содержит символы, которых нет в "
                             "кодировке Windows-1251; проект не сохранен"));
        QCOMPARE(kadrix::ReadWholeFile(File("a.rrc")), old);
        QVERIFY(document.Modified());
        QVERIFY(!document.FileChanged());

        // Save As into a folder that does not exist keeps the old name.
        document.SetText(param::ObjName, "Дорога");
        QVERIFY(ErrorText([&] { document.SaveAs(File("нет/a.rrc")); }) != "<no error>");
        QCOMPARE(document.FileName(), File("a.rrc"));
        QVERIFY(document.Modified());
        QVERIFY(!document.FileChanged());

        document.Save();
        QVERIFY(!document.Modified());
        TDesign saved;
        ReadProjectFile(saved, File("a.rrc"));
        QCOMPARE(saved.Text(param::ObjName), std::string("Дорога"));
    }

    // Two documents on one file: the stamp of what each read or wrote tells
    // a later change by the other, the same bytes at another time or other
    // bytes. A file deleted meanwhile has not changed.
    void changeByAnotherProgramIsTold() {
        const std::string path = File("shared.rrc");
        TDesignDocument writer;
        Fill(writer);
        writer.SaveAs(path);
        TDesignDocument reader;
        reader.Open(path);
        QVERIFY(!writer.FileChanged());
        QVERIFY(!reader.FileChanged());

        const timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 123}};
        QCOMPARE(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
        QVERIFY(writer.FileChanged());
        QVERIFY(reader.FileChanged());

        writer.Save();
        QVERIFY(!writer.FileChanged());
        QVERIFY(reader.FileChanged());
        kadrix::WriteFileAtomically(path, kadrix::ReadWholeFile(path) + "\r\n");
        QVERIFY(writer.FileChanged());
        QFile::remove(QString::fromStdString(path));
        QVERIFY(!writer.FileChanged());
        // New forgets the file.
        reader.New();
        QVERIFY(!reader.FileChanged());
    }
};

QTEST_GUILESS_MAIN(DesignDocumentTest)
#include "DesignDocumentTest.moc"
