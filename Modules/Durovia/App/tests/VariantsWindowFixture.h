// What the tests of the variants window share: the sample project's
// variants, found once for the test program, the window over them, and the
// drawings and designs the tests look into. Shared by VariantsWindowTest and
// VariantsWindowFilesTest.
#pragma once

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <string>
#include <variant>

#include "AppTestUtil.h"
#include "CadGlb.h"
#include "Design.h"
#include "Drawings.h"
#include "Materials.h"
#include "ProjectFile.h"
#include "Selection.h"
#include "Selection/VariantsWindow.h"

namespace durovia::test_util {

constexpr const char* kSample = "highway-cat2.rrc";
constexpr const char* kSheetTemplate = TEST_BINARY_DIR "/bin/ShRigidConstruction.dotx";

inline QPushButton* Button(const QWidget& dialog, const char* name) {
    return Child<QPushButton>(dialog, name);
}

// Whether a TEXT entity of any block of the drawing holds `text`.
inline bool HasText(const kadrix::TDrawing& drawing, const std::string& text) {
    for (std::size_t b = 0; b < drawing.BlockCount(); ++b) {
        for (const kadrix::TEntity& entity : drawing.Block(b).Entities()) {
            const auto* t = std::get_if<kadrix::TText>(&entity.Data);
            if (t != nullptr && t->Text.find(text) != std::string::npos) {
                return true;
            }
        }
    }
    return false;
}

// A design of named layers and nothing else: no check can run over it.
inline TDesign LayersOnly(const QStringList& names) {
    TDesign design;
    for (const QString& name : names) {
        durovia::TLayerRow row;
        row.Name = name.toStdString();
        design.AddLayerRow(row);
    }
    return design;
}

// TVariantsFixture holds the sample's variants and the prompts of a test. A
// test class takes it as a base and calls FindSampleVariants from
// initTestCase, MakePrompts from init and DropPrompts from cleanup.
class TVariantsFixture {
  protected:
    void FindSampleVariants() {
        QVERIFY(dir_.isValid());
        kadrix::SetDecimalSeparator(',');
        durovia::SetCatalogueDir(TEST_BINARY_DIR "/bin");
        durovia::LoadCatalogue();
        project_ = Temp(QString::fromLatin1(kSample));
        QVERIFY(QFile::copy(QStringLiteral(TEST_SOURCE_ROOT "/examples/") + QLatin1String(kSample),
                            project_));
        durovia::ReadProjectFile(sample_, project_.toStdString());
        durovia::TSelectionResult result = durovia::SelectConstructions(sample_, {}, {});
        QCOMPARE(int(result.Outcome), int(durovia::TSelectionOutcome::Found));
        variants_ = std::move(result.Variants);
        // The drawing test takes the fifth variant.
        QVERIFY(variants_->Count() >= 5);
    }
    void MakePrompts() { prompts_ = std::make_unique<TScriptedPrompts>(); }
    void DropPrompts() { prompts_.reset(); }

    // The window over the sample's variants, shown.
    std::unique_ptr<TVariantsWindow> SampleWindow() {
        auto dialog = std::make_unique<TVariantsWindow>(*prompts_, sample_, *variants_, project_);
        dialog->SetSheetTemplate(QString::fromUtf8(kSheetTemplate));
        dialog->show();
        return dialog;
    }
    QString Temp(const QString& name) const { return QDir(dir_.path()).filePath(name); }

    QTemporaryDir dir_;
    QString project_;
    TDesign sample_;
    std::unique_ptr<TVariantList> variants_;
    std::unique_ptr<TScriptedPrompts> prompts_;
};

}  // namespace durovia::test_util
