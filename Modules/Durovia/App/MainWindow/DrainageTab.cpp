// The tab "Осушение" of the main window: the drainage inputs.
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
#include "Platform/Prompts.h"

namespace durovia {

using namespace tab_layout;

// Built once, by the constructor. UpdateControls finds cbDrenage2, edRovB, edRovH and edRovD by
// these object names, so those names must stay as they are.
QWidget* TMainWindow::CreateDrainageTab() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsDrainage"));
    // The calculation methods across the top, the inputs in two columns
    // below.
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(8, 6, 8, 6);
    auto* columns = new QHBoxLayout;
    columns->setSpacing(12);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);

    // The title is UTF-8 text and the object name is Latin-1. The box is made with the page as its
    // parent, so it has an owner before any layout takes it.
    auto groupBox = [&](const char* title, const char* name) {
        auto* box = new QGroupBox(QString::fromUtf8(title), page);
        box->setObjectName(QString::fromLatin1(name));
        return box;
    };

    auto* method = groupBox("Способ расчета", "gbDrenage");
    auto* methodGrid = CompactGrid(method);
    struct TFlagRow {
        const char* Name;
        const char* Text;
        TFlag Flag;
    };
    // Each row ties a check box's object name and caption (the & marks its keyboard letter) to the
    // flag it sets. The order fixes the placement: entries 0 and 1 share the first line, and
    // entries 2 and 3 share the second.
    static constexpr TFlagRow kMethods[] = {
        {"cbDrenage1", "Осу&шения", TFlag::Drenage1},
        {"cbDrenage2", "Осушения с &дренажом в ровике", TFlag::Drenage2},
        {"cbDrenage3", "Осушения за &период запаздывания отвода воды", TFlag::Drenage3},
        {"cbDrenage4", "По&глощения", TFlag::Drenage4},
    };
    // All four boxes share one help mark. Each box records it in decor_, so F1 on any of them
    // opens the same topic.
    auto* methodHelp = HelpMark(QStringLiteral("drenagecalctype"));
    // Two to a line, each line as wide as its own texts.
    for (int i = 0; i < 4; i += 2) {
        auto* line = new QHBoxLayout;
        line->setSpacing(24);
        for (int j = i; j < i + 2; ++j) {
            const auto& m = kMethods[j];
            auto* box = FlagBox(m.Name, QString::fromUtf8(m.Text), m.Flag);
            decor_[box] = {methodHelp};
            line->addWidget(box);
        }
        // The stretch after the pair takes the spare width, so the two boxes stay at the left
        // instead of spreading across the row.
        line->addStretch(1);
        methodGrid->addLayout(line, i / 2, 0);
    }
    // The help mark takes column 1 of the first row only, aligned to the top, while column 0 takes
    // all the extra width.
    methodGrid->addWidget(methodHelp, 0, 1, Qt::AlignTop);
    methodGrid->setColumnStretch(0, 1);
    outer->addWidget(method);
    outer->addLayout(columns, 1);

    // label, input name, id, help, tooltip
    struct TEditRow {
        const char* Caption;
        const char* Name;
        int Id;
        const char* Help;
        const char* Tip;
        // Tip and LabelName may be null: a null Tip sets no tooltip, and a null LabelName leaves
        // the label without an object name.
        const char* LabelName;
    };
    // Appends count rows to grid starting at row r and leaves r one past the last row. Labels are
    // parented to grid->parentWidget(), so the grid must already be installed on its widget when
    // this runs.
    auto addEdits = [&](QGridLayout* grid, int& r, const TEditRow* rows, int count) {
        for (int i = 0; i < count; ++i) {
            const TEditRow& row = rows[i];
            auto* label = new QLabel(QString::fromUtf8(row.Caption), grid->parentWidget());
            if (row.LabelName) {
                label->setObjectName(QString::fromLatin1(row.LabelName));
            }
            label->setWordWrap(true);
            auto* help = HelpMark(QString::fromUtf8(row.Help));
            // Only the row whose id is param::CrossType gets a drop-down list, 110 wide. Every
            // other row gets a text edit 64 wide.
            QWidget* input = row.Id == param::CrossType
                                 ? static_cast<QWidget*>(ChoiceBox(row.Name, row.Id))
                                 : TextEdit(row.Name, row.Id);
            input->setFixedWidth(row.Id == param::CrossType ? 110 : 64);
            if (row.Tip) {
                input->setToolTip(QString::fromUtf8(row.Tip));
            }
            Decorate(input, label, help);
            // Each row puts the label in column 0, the help mark in column 1 and the input in
            // column 2. Column 0 takes the spare width, so the inputs line up on the right.
            grid->addWidget(label, r, 0);
            grid->addWidget(help, r, 1);
            grid->addWidget(input, r, 2);
            ++r;
        }
        grid->setColumnStretch(0, 1);
    };

    auto* leftGrid = new QGridLayout;
    leftGrid->setVerticalSpacing(3);
    int lr = 0;
    static constexpr TEditRow kLeft[] = {
        {"Рабочая отметка насыпи", "edHrn", param::Hrn, "hrn", "СНиП табл 5.2", nullptr},
        {"Уклон низа дренирующего слоя, ‰", "edIdr", param::Idr, "idr", nullptr, nullptr},
    };
    auto* leftHolder = new QWidget(page);
    // The layout is set on its holder before addEdits runs, so grid->parentWidget() returns
    // leftHolder and the labels get a parent.
    leftHolder->setLayout(leftGrid);
    leftGrid->setContentsMargins(0, 0, 0, 0);
    addEdits(leftGrid, lr, kLeft, 2);
    left->addWidget(leftHolder);

    // The title of this group is long: it is a wrapped caption inside the
    // frame rather than the frame's own one-line title.
    auto* measures = groupBox("", "gbMeasures");
    // The frame's own title stays empty, so the accessible name carries the caption for screen
    // readers.
    measures->setAccessibleName(QStringLiteral("Меры по регулированию водно-теплового режима"));
    auto* measuresGrid = CompactGrid(measures);
    auto* measuresTitle =
        new QLabel(QStringLiteral("Меры по регулированию водно-теплового режима"), measures);
    measuresTitle->setWordWrap(true);
    measuresGrid->addWidget(measuresTitle, 0, 0);
    auto* measuresHelp = HelpMark(QStringLiteral("drenagemery"));
    auto* measure1 = FlagBox("cbMeasure1", QStringLiteral("&Укрепление обочин"), TFlag::Measure1);
    auto* measure2 =
        FlagBox("cbMeasure2", QStringLiteral("&Монолитные слои основания"), TFlag::Measure2);
    // Both boxes share measuresHelp, as the method boxes share theirs, so F1 on either opens the
    // same topic.
    decor_[measure1] = decor_[measure2] = {measuresHelp};
    measuresGrid->addWidget(measure1, 1, 0);
    measuresGrid->addWidget(measure2, 2, 0);
    measuresGrid->addWidget(measuresHelp, 0, 1, Qt::AlignTop);
    measuresGrid->setColumnStretch(0, 1);
    left->addWidget(measures);

    auto* grades = groupBox("Продольные уклоны, ‰", "gbGrades");
    auto* gradesGrid = CompactGrid(grades);
    int gr = 0;
    // Both grade rows point to the same help topic.
    static constexpr TEditRow kGrades[] = {
        {"Выше перелома профиля", "edI1", param::I1, "drenageprofilegrades", nullptr, nullptr},
        {"Ниже перелома профиля", "edI2", param::I2, "drenageprofilegrades", nullptr, nullptr},
    };
    addEdits(gradesGrid, gr, kGrades, 2);
    left->addWidget(grades);
    left->addStretch(1);

    auto* rightHolder = new QWidget(page);
    // The grid is built with rightHolder as its parent, so it is installed at once and addEdits
    // can parent the labels to it. The top margin of 6 lowers its first row.
    auto* rightGrid = new QGridLayout(rightHolder);
    rightGrid->setContentsMargins(0, 6, 0, 0);
    rightGrid->setVerticalSpacing(3);
    int rr = 0;
    static constexpr TEditRow kRight[] = {
        {"Коэффициент фильтрации, м/сут", "edKf", param::Kf, "kf", nullptr, nullptr},
        {"Время запаздывания", "edTz", param::Tz, "tz", nullptr, nullptr},
        {"Коэффициент пористости дренирующего слоя", "edKpor", param::Kpor, "kpor", nullptr,
         nullptr},
        {"Тип поперечника", "cbCrossType", param::CrossType, "crosstype", nullptr, nullptr},
        {"Длина пути фильтрации, м", "edLput", param::Lput, "lput", nullptr, nullptr},
        {"Ширина проезжей части, м", "edBpav", param::Bpav, "bpav", nullptr, nullptr},
    };
    // The count passed must equal the length of kRight, here six rows.
    addEdits(rightGrid, rr, kRight, 6);
    right->addWidget(rightHolder);

    auto* trench = groupBox("Размеры ровика, м", "gbTrench");
    auto* trenchGrid = CompactGrid(trench);
    int tr = 0;
    // Only these rows name their labels. UpdateControls enables the three inputs only while
    // cbDrenage2 is checked.
    static constexpr TEditRow kTrench[] = {
        {"Ширина по верху", "edRovB", param::RovB, "drenage", nullptr, "lbRovB"},
        {"Глубина до низа трубы", "edRovH", param::RovH, "drenage", nullptr, "lbRovH"},
        {"Диаметр трубы", "edRovD", param::RovD, "drenage", nullptr, "lbRovD"},
    };
    addEdits(trenchGrid, tr, kTrench, 3);
    right->addWidget(trench);
    // The stretch takes the spare height of the right column, keeping the trench box just under
    // the inputs.
    right->addStretch(1);
    return page;
}

}  // namespace durovia
