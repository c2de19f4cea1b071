// The tab "Нагрузки" of the main window: the traffic, the load and the reliability.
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

// Lays the page out on one three-column grid: caption, help mark, input. Wide rows, such as the
// pairs and the traffic frame, span all three columns. UpdateControls finds many of the object
// names given here (cbLoadingGroupSelector, cbLoadingGroup, edQrst, edP, cbEnterSNp, edSnp,
// sbCalcSNp, cbEnterNp, edNp, edQ, edT, edTsl) by name, so they must not change.
QWidget* TMainWindow::CreateLoadsTab() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsLoads"));
    auto* grid = CompactGrid(page);
    // line is the next free grid row; each row added moves it on by one.
    int line = 0;

    // Adds one row at r and advances r. With an extra widget, the input and the extra share column
    // 2 and the input takes all the spare width.
    auto addRow = [&](QGridLayout* g, int& r, QLabel* caption, THelpLabel* mark, QWidget* input,
                      QWidget* extra = nullptr) {
        g->addWidget(caption, r, 0);
        g->addWidget(mark, r, 1);
        if (extra) {
            auto* box = new QHBoxLayout;
            box->addWidget(input, 1);
            box->addWidget(extra);
            g->addLayout(box, r, 2);
        } else {
            g->addWidget(input, r, 2);
        }
        ++r;
    };
    // The object name is optional: only labels that pass one get a name.
    auto plainLabel = [&](const char* text, const char* name = nullptr) {
        auto* label = new QLabel(QString::fromUtf8(text), this);
        if (name) {
            label->setObjectName(QString::fromLatin1(name));
        }
        return label;
    };

    // The selector decides which items cbLoadingGroup lists. UpdateControls refills that list
    // through RefreshLoadGroups whenever the selector changes.
    auto* selector = ChoiceBox("cbLoadingGroupSelector", param::LoadingGroupSelector);
    auto* selectorLabel = plainLabel("Определять нагрузку по:");
    auto* selectorHelp = HelpMark(QStringLiteral("loadinggroup"));
    Decorate(selector, selectorLabel, selectorHelp);
    addRow(grid, line, selectorLabel, selectorHelp, selector);

    auto* group = ChoiceBox("cbLoadingGroup", param::LoadingGroup);
    // The check box shares the group's row but has its own help mark, recorded in decor_, so F1 on
    // the box opens its own topic.
    auto* kb = FlagBox("cbKb", QStringLiteral("Одно&балонное колесо"), TFlag::Kb);
    auto* groupLabel = plainLabel("Группа расчетной нагрузки");
    auto* groupHelp = HelpMark(QStringLiteral("loadinggroup"));
    Decorate(group, groupLabel, groupHelp);
    auto* kbBox = new QHBoxLayout;
    kbBox->addWidget(group, 1);
    kbBox->addWidget(kb);
    auto* kbHelp = HelpMark(QStringLiteral("kb"));
    decor_[kb] = {kbHelp};
    kbBox->addWidget(kbHelp);
    grid->addWidget(groupLabel, line, 0);
    grid->addWidget(groupHelp, line, 1);
    // This row is placed by hand rather than through addRow, because column 2 holds three widgets.
    grid->addLayout(kbBox, line, 2);
    ++line;

    // The user's own load: the wheel load and the tyre pressure side by side.
    auto* qrst = TextEdit("edQrst", param::Qrst);
    auto* qrstLabel = plainLabel("Статическая нагрузка на колесо, кН", "lbQrst");
    auto* qrstHelp = HelpMark(QStringLiteral("loadinggroup"));
    Decorate(qrst, qrstLabel, qrstHelp);
    auto* p = TextEdit("edP", param::P);
    auto* pLabel = plainLabel("Давление в шине, МПа", "lbP");
    auto* pHelp = HelpMark(QStringLiteral("loadinggroup"));
    Decorate(p, pLabel, pHelp);
    // PairRow puts both triples on one line spanning all three columns. edQrst follows UsesOwnLoad
    // and edP follows UsesOwnPressure in UpdateControls.
    grid->addLayout(PairRow({{qrstLabel, qrstHelp, qrst}, {pLabel, pHelp, p}}), line++, 0, 1, 3);

    // While this box is checked, UpdateControls enables edSnp and the pick button. It disables the
    // service life, growth and year fields and cbEnterNp.
    auto* enterSnp = FlagBox(
        "cbEnterSNp", QStringLiteral("&Задать суммарное число приложений расчетной нагрузки"),
        TFlag::EnterSNp);
    MakeBold(enterSnp);
    auto* snpHelp = HelpMark(QStringLiteral("calcsnp"));
    auto* snp = TextEdit("edSnp", param::Snp);
    auto* calcSnp = new QPushButton(QStringLiteral("&Подобрать по модулю..."), this);
    calcSnp->setObjectName(QStringLiteral("sbCalcSNp"));
    connect(calcSnp, &QPushButton::clicked, this, &TMainWindow::sbCalcSNpClick);
    // The field has no caption label of its own, so null is passed for the label.
    Decorate(snp, nullptr, snpHelp);
    // The check box and the button share the field's help mark, so F1 on any of the three opens
    // the same topic.
    decor_[enterSnp] = decor_[calcSnp] = {snpHelp};
    auto* snpBox = new QHBoxLayout;
    snpBox->addWidget(enterSnp);
    snpBox->addWidget(snpHelp);
    snpBox->addStretch(1);
    grid->addLayout(snpBox, line++, 0, 1, 3);
    auto* snpRow = new QHBoxLayout;
    snpRow->addSpacing(20);
    snp->setMaximumWidth(160);
    // The button keeps at least its natural width, so its caption is not cut; the field beside it
    // is capped at 160.
    calcSnp->setMinimumWidth(calcSnp->sizeHint().width());
    snpRow->addWidget(snp);
    snpRow->addWidget(calcSnp);
    snpRow->addStretch(1);
    grid->addLayout(snpRow, line++, 0, 1, 3);

    // The frame of the traffic: the reduced intensity or the intensities of
    // the vehicle groups.
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frTraffic"));
    frame->setFrameShape(QFrame::StyledPanel);
    auto* inner = CompactGrid(frame);
    int r = 0;
    auto* enterNp =
        FlagBox("cbEnterNp", QStringLiteral("Задать приведенную &интенсивность на одну полосу"),
                TFlag::EnterNp);
    MakeBold(enterNp);
    auto* np = TextEdit("edNp", param::Np);
    auto* npHelp = HelpMark(QStringLiteral("calcsnp"));
    Decorate(np, nullptr, npHelp);
    // decor_ ties the check box to the same help mark as the field.
    decor_[enterNp] = {npHelp};
    auto* npBox = new QHBoxLayout;
    npBox->addWidget(enterNp);
    npBox->addWidget(npHelp);
    npBox->addWidget(np, 1);
    // The check box, its help mark and the field fill one row of the frame, and the field takes
    // the spare width.
    inner->addLayout(npBox, r++, 0, 1, 3);
    // The service life and the growth share a line; the year has its own.
    struct TIntensityRow {
        const char* Caption;
        const char* LabelName;
        const char* Name;
        int Id;
        const char* Help;
    };
    // Cells are collected in table order: entries 0 and 1 share a pair row and entry 2 stands
    // alone. Reordering the table therefore moves fields between lines.
    static constexpr TIntensityRow kIntensity[] = {
        {"Срок службы, лет", "lbTsl", "edTsl", param::Tsl, "tsl"},
        {"Показатель изменения интенсивности", "lbQ", "edQ", param::Q, "q"},
        {"Год, на который задана интенсивность", "lbT", "edT", param::T, "t"},
    };
    std::vector<TPairCell> cells;
    for (const auto& row : kIntensity) {
        auto* edit = TextEdit(row.Name, row.Id);
        auto* label = plainLabel(row.Caption, row.LabelName);
        auto* help = HelpMark(QString::fromUtf8(row.Help));
        Decorate(edit, label, help);
        cells.push_back({label, help, edit});
    }
    inner->addLayout(PairRow({cells[0], cells[1]}), r++, 0, 1, 3);
    inner->addLayout(PairRow({cells[2]}), r++, 0, 1, 3);

    pcMethod_ = new QTabWidget(frame);
    pcMethod_->setObjectName(QStringLiteral("pcMethod"));
    auto* approx = new QWidget(pcMethod_);
    approx->setObjectName(QStringLiteral("tsApprox"));
    auto* approxGrid = CompactGrid(approx);
    approxGrid->setContentsMargins(6, 4, 6, 4);
    approxGrid->addWidget(
        new QLabel(QStringLiteral("Данные по интенсивности движения в обоих направлениях:"),
                   approx),
        0, 0, 1, 3);
    // kGroups and kNumNames run in parallel. Entry i labels the field kNumNames[i], bound to
    // param::Num1 + i, so both tables must keep six entries in the same order.
    static constexpr const char* kGroups[] = {
        "Легкие грузовые автомобили грузоподъемностью от 1 до 2 т",
        "Средние грузовые автомобили грузоподъемностью от 2 до 5 т",
        "Тяжелые грузовые автомобили грузоподъемностью от 5 до 8 т",
        "Очень тяжелые грузовые автомобили грузоподъемностью более 8 т",
        "Автобусы",
        "Тягачи с прицепами",
    };
    static constexpr const char* kNumNames[] = {"edNum1", "edNum2", "edNum3",
                                                "edNum4", "edNum5", "edNum6"};
    int ar = 1;
    for (int i = 0; i < 6; ++i) {
        // The six group ids are taken as param::Num1 to param::Num1 + 5.
        auto* edit = TextEdit(kNumNames[i], param::Num1 + i);
        // The edit and the help mark are moved onto the tab page at once, before addRow places
        // them in its grid.
        edit->setParent(approx);
        auto* label = new QLabel(QString::fromUtf8(kGroups[i]), approx);
        auto* help = HelpMark(QStringLiteral("koeffpr"));
        help->setParent(approx);
        Decorate(edit, label, help);
        if (i == 0) {
            // F1 walks up from the focused widget. With the focus on the tab bar, whose parent is
            // pcMethod_, the walk reaches this entry and opens the group help.
            decor_[pcMethod_] = {help};  // the tab of the method
        }
        edit->setMaximumWidth(110);
        addRow(approxGrid, ar, label, help, edit);
    }
    approxGrid->setColumnStretch(0, 1);
    pcMethod_->addTab(approx, QStringLiteral("Приближенный способ"));
    // The exact method has a tab of its own that holds nothing and is never
    // shown.
    auto* exact = new QWidget(pcMethod_);
    exact->setObjectName(QStringLiteral("tsExact"));
    pcMethod_->addTab(exact, QStringLiteral("Точный способ"));
    pcMethod_->setTabVisible(1, false);
    inner->addWidget(pcMethod_, r++, 0, 1, 3);
    inner->setColumnStretch(2, 1);
    grid->addWidget(frame, line++, 0, 1, 3);

    grid->setColumnStretch(2, 1);
    // The empty row after the last one takes all spare height, keeping the rows at the top of the
    // page.
    grid->setRowStretch(line, 1);
    return page;
}

}  // namespace durovia
