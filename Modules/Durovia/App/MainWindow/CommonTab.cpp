// The tab "Общие данные" of the main window.
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <vector>

#include "Help/HelpLabel.h"
#include "MainWindow/MainWindow.h"
#include "MainWindow/TabLayout.h"
#include "Platform/ItemViewHelpers.h"
#include "Platform/Prompts.h"

namespace durovia {

using namespace tab_layout;

// Builds the page from the kRows table: each row puts a caption, a help mark and an input into
// grid columns 0, 1 and 2, with separator lines between the groups.
QWidget* TMainWindow::CreateCommonTab() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsCommon"));
    auto* grid = CompactGrid(page);

    // One row of the page. Id 0 marks the reliability box, which is built apart from the rest. A
    // Name starting with 'e' gets a text edit and any other name gets a choice box. Cursor picks
    // the kind of caption.
    struct TRow {
        const char* Caption;
        const char* Name;
        int Id;  // 0 for the reliability
        const char* Help;
        const char* Tip;
        int Cursor;  // 0 normal, 1 hand cursor and help on click, 2 hand cursor only
    };
    static constexpr TRow kRows[] = {
        {"Район проектирования", "edDistrict", param::District, "regionname", nullptr, 0},
        {"Название объекта", "edObjName", param::ObjName, "objectname", nullptr, 0},
        {"Дорожно-климатическая зона", "cbZone", param::Zone, "zone", "Прил. 2. Рис. П.2.2", 0},
        {"Схема увлажнения рабочего слоя", "cbTerraType", param::TerraType, "terratype",
         "Табл. П.2.1", 0},
        {"Тип местности по рельефу", "cbReliefType", param::ReliefType, "relieftype",
         "Прил. 2. Табл. П.2.2", 0},
        {"Поправка на влажность", "edDelta2", param::Delta2, "delta2", "Прил. 2. Табл. П.2.3", 0},
        {"Номер района по количеству расчетных дней", "cbNDistrict", param::NDistrict, "ndistrict",
         "Прил. 6. Табл. П.6.1, рис. П.6.1", 0},
        {"Категория дороги", "cbCategory", param::Category, "category", nullptr, 1},
        {"Количество полос движения", "cbNumStrips", param::NumStrips, "numstrips", nullptr, 1},
        {"Номер полосы от обочины", "cbNStrip", param::NStrip, "nstrip", nullptr, 1},
        {"Тип дорожной одежды", "cbRoadbedType", param::RoadbedType, "roadbedtype", "Табл. 1.1", 1},
        {"Заданная надежность", "cbKn", 0, "kn", "Табл. 3.1", 2},
        {"Тип земляного полотна", "cbGruntType", param::GruntType, "grunttype", nullptr, 1},
        {"Глубина промерзания грунта от поверхности покрытия, м", "edZpr", param::Zpr, "zpr",
         "Рис. 4.4", 2},
        {"Расстояние от низа дорожной одежды до расчетного УГВ, м", "edZugv", param::Zugv, "ugv",
         nullptr, 2},
        {"Коэффициент уплотнения грунта", "cbKupl", param::Kupl, "kupl", "Табл. 4.4", 2},
    };
    int line = 0;
    for (int i = 0; i < static_cast<int>(std::size(kRows)); ++i) {
        const TRow& row = kRows[i];
        // Thin lines part the site, the road and the subgrade.
        if (i == 7 || i == 13) {
            grid->addWidget(Separator(page), line++, 0, 1, 3);
        }
        QWidget* input = nullptr;
        // The reliability box is editable, so a value outside ReliabilityItems can be typed.
        // NoInsert keeps typed text out of the item list. Its binding is of kind Kn rather than an
        // input id.
        if (row.Id == 0) {
            auto* kn = new QComboBox(this);
            kn->setObjectName(QString::fromLatin1(row.Name));
            kn->setEditable(true);
            kn->setInsertPolicy(QComboBox::NoInsert);
            for (const std::string& item : ReliabilityItems()) {
                kn->addItem(Qs(item));
            }
            // It opens with no item chosen and no text, whatever the first item is.
            kn->setCurrentIndex(-1);
            kn->setEditText(QString());
            bindings_[kn] = {TBinding::TKind::Kn};
            // Every text change, typed or picked from the list, is reported to DataChanged.
            connect(kn, &QComboBox::currentTextChanged, this, [this, kn] { DataChanged(kn); });
            input = kn;
        } else if (row.Name[0] == 'e') {
            input = TextEdit(row.Name, row.Id);
        } else {
            input = ChoiceBox(row.Name, row.Id);
        }
        // A row's own tip wins; only a line edit without one shows its cut-off text as the tip.
        if (row.Tip) {
            input->setToolTip(QString::fromUtf8(row.Tip));
        } else if (auto* edit = qobject_cast<QLineEdit*>(input)) {
            // A district or an object named at length.
            ShowCutTextAsTip(edit);
        }
        const QString help = QString::fromUtf8(row.Help);
        // Cursor 0 gives a plain label. Cursor 1 passes the row's help topic to CaptionLabel, and
        // cursor 2 passes an empty one.
        QLabel* caption = row.Cursor == 0 ? new QLabel(QString::fromUtf8(row.Caption), page)
                                          : CaptionLabel(QString::fromUtf8(row.Caption),
                                                         row.Cursor == 1 ? help : QString(), true);
        auto* mark = HelpMark(help);
        Decorate(input, caption, mark);
        grid->addWidget(caption, line, 0);
        grid->addWidget(mark, line, 1);
        grid->addWidget(input, line, 2);
        ++line;
    }
    // Column 2, the inputs, takes the spare width. The stretch on the line after the last row
    // keeps the rows packed at the top.
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(line, 1);
    return page;
}

}  // namespace durovia
