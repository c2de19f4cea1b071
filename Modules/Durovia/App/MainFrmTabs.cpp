// The four tabs of the main window and the factories of their controls.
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

#include "HelpLabel.h"
#include "MainFrm.h"
#include "Prompts.h"

namespace durovia {

namespace {

// Returns a horizontal sunken line owned by `parent`; the common tab lays one across all three
// grid columns between its groups of rows.
QFrame* Separator(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// Installs a grid on `parent` with fixed margins (8 across, 6 down) and spacing (6 across, 3
// down), shared by the tabs, the traffic frame and the drainage group boxes so their rows space
// alike.
QGridLayout* CompactGrid(QWidget* parent) {
    auto* grid = new QGridLayout(parent);
    grid->setContentsMargins(8, 6, 8, 6);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    return grid;
}

// The widget's current font is copied, made bold and set back, so its family and size stay as they
// were.
void MakeBold(QWidget* widget) {
    QFont f = widget->font();
    f.setBold(true);
    widget->setFont(f);
}

// The layer list's columns: caption and width; the code column is hidden.
struct TLayerColumn {
    const char* Caption;
    int Width;
};
// The entries follow the column indices. The code column must stay sixth, because
// CreateConstructionTab hides column 5 by number; its width of 0 is set before it is hidden.
constexpr TLayerColumn kLayerColumns[] = {
    {"Материал слоя", 206},   {"Мин. толщина, см", 72},     {"Макс. толщина, см", 72},
    {"Шаг перебора, см", 72}, {"Стоимость (условная)", 72}, {"Код материала", 0},
};

// One label, its "(?)" and its input, laid out on a line with others.
struct TPairCell {
    QLabel* Label;
    QLabel* Help;
    QWidget* Input;
};

// Lays the cells left to right on one line: label, its mark, then a 64-pixel input. A 14-pixel gap
// goes before every cell but the first, and a final stretch keeps them at the left. For two cells
// that is label, mark, input, gap, label, mark, input, stretch.
QHBoxLayout* PairRow(const std::vector<TPairCell>& cells) {
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    bool first = true;
    for (const TPairCell& cell : cells) {
        if (!first) {
            row->addSpacing(14);
        }
        first = false;
        // Pinning the label to its preferred width keeps its caption from being squeezed when the
        // line is narrow.
        cell.Label->setMinimumWidth(cell.Label->sizeHint().width());
        row->addWidget(cell.Label);
        row->addWidget(cell.Help);
        cell.Input->setFixedWidth(64);
        row->addWidget(cell.Input);
    }
    row->addStretch(1);
    return row;
}

}  // namespace

// Creates a line edit owned by the main window and registers it in bindings_ as a text binding for
// parameter `id`. Each text change is reported through DataChanged.
QLineEdit* RUvadUdiRoveRevo::TextEdit(const char* name, int id) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    bindings_[edit] = {TBinding::TKind::Text, id};
    connect(edit, &QLineEdit::textChanged, this, [this, edit] { DataChanged(edit); });
    // Only real and integer text parameters are recorded in numericFields_ (true for real, false
    // for integer) and get the window as their event filter; other text fields get neither.
    const TParamKind kind = ParamInfo(id).Kind;
    if (kind == TParamKind::RealText || kind == TParamKind::IntegerText) {
        numericFields_[edit] = kind == TParamKind::RealText;
        edit->installEventFilter(this);
    }
    return edit;
}

// Fills the box from the design's choice items for `id` and leaves nothing selected, so an unset
// parameter shows an empty box.
QComboBox* RUvadUdiRoveRevo::ChoiceBox(const char* name, int id) {
    auto* box = new QComboBox(this);
    box->setObjectName(QString::fromLatin1(name));
    for (const std::string& item : design_.ChoiceItems(id)) {
        box->addItem(Qs(item));
    }
    box->setCurrentIndex(-1);
    // The binding and the change signal come only after the box is filled and cleared. Filling an
    // empty box selects its first item and clearing selects none, and neither of those index
    // changes reaches DataChanged.
    bindings_[box] = {TBinding::TKind::Choice, id};
    connect(box, &QComboBox::currentIndexChanged, this, [this, box] { DataChanged(box); });
    return box;
}

// A flag box binds no parameter id (0); its binding carries the flag instead, and each toggle goes
// to DataChanged.
QCheckBox* RUvadUdiRoveRevo::FlagBox(const char* name, const QString& text, TFlag flag) {
    auto* box = new QCheckBox(text, this);
    box->setObjectName(QString::fromLatin1(name));
    bindings_[box] = {TBinding::TKind::Flag, 0, flag};
    connect(box, &QCheckBox::toggled, this, [this, box] { DataChanged(box); });
    return box;
}

// Builds the dark blue "(?)" mark whose clicks go to HelpLabelClick. Decorate replaces its object
// name help_<keyword> when the mark is tied to an input.
THelpLabel* RUvadUdiRoveRevo::HelpMark(const QString& keyword) {
    auto* label = new THelpLabel(QStringLiteral("(?)"), keyword, false, this);
    label->setObjectName(QStringLiteral("help_") + keyword);
    label->setToolTip(QStringLiteral("Справка"));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 160));
    label->setPalette(palette);
    connect(label, &THelpLabel::Clicked, this, &RUvadUdiRoveRevo::HelpLabelClick);
    return label;
}

// Makes a caption that can itself be clicked. The common tab passes an empty keyword for rows that
// want only the hand cursor.
THelpLabel* RUvadUdiRoveRevo::CaptionLabel(const QString& text, const QString& keyword,
                                           bool handCursor) {
    auto* label = new THelpLabel(text, keyword, handCursor, this);
    connect(label, &THelpLabel::Clicked, this, &RUvadUdiRoveRevo::HelpLabelClick);
    return label;
}

// Ties an input to its caption and help mark; either may be null. The buddy lets the caption's
// shortcut focus the input. Renaming the mark to help_<input name> gives distinct names to marks
// that share a keyword, such as the four "loadinggroup" marks of the loads tab. decor_ keeps the
// pair by input.
void RUvadUdiRoveRevo::Decorate(QWidget* input, QLabel* label, THelpLabel* help) {
    if (label) {
        label->setBuddy(input);
    }
    if (help) {
        help->setObjectName(QStringLiteral("help_") + input->objectName());
    }
    decor_[input] = {label, help};
}

// Builds the site, road and subgrade parameters as one three-column grid of caption, help mark and
// input. Each row of kRows becomes one grid line, and a separator takes a grid line of its own
// before rows 7 and 13.
QWidget* RUvadUdiRoveRevo::CreateCommonTab() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsCommon"));
    auto* grid = CompactGrid(page);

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
        // Id 0 marks the reliability, which is not a design parameter. It gets an editable box of
        // ReliabilityItems whose typed text is never added to the list. The box is bound as Kn and
        // reported on every text change, so typing a value counts as well as picking one.
        if (row.Id == 0) {
            auto* kn = new QComboBox(this);
            kn->setObjectName(QString::fromLatin1(row.Name));
            kn->setEditable(true);
            kn->setInsertPolicy(QComboBox::NoInsert);
            for (const std::string& item : ReliabilityItems()) {
                kn->addItem(Qs(item));
            }
            kn->setCurrentIndex(-1);
            // Clearing the edit text as well as the index leaves the editable box blank at start.
            kn->setEditText(QString());
            bindings_[kn] = {TBinding::TKind::Kn};
            connect(kn, &QComboBox::currentTextChanged, this, [this, kn] { DataChanged(kn); });
            input = kn;
        } else if (row.Name[0] == 'e') {
            input = TextEdit(row.Name, row.Id);
        } else {
            input = ChoiceBox(row.Name, row.Id);
        }
        if (row.Tip) {
            input->setToolTip(QString::fromUtf8(row.Tip));
        }
        const QString help = QString::fromUtf8(row.Help);
        // Cursor 0 gives a plain caption. Cursor 1 gives a clickable caption carrying the row's
        // help keyword. Cursor 2 gives a clickable caption with the hand cursor but an empty
        // keyword.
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
    // Changing the compaction coefficient, like the two switches of the
    // construction tab, does not mark the design modified; the value is still
    // held and saved with the design.
    bindings_[findChild<QComboBox*>(QStringLiteral("cbKupl"))].Silent = true;
    // Column 2, the inputs, takes the spare width. The stretch on the empty line after the last
    // row keeps the rows at the top.
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(line, 1);
    return page;
}

// Builds the loads tab: how the design load is chosen, the load group with the single-wheel flag,
// the user's own wheel load and pressure, the total number of load applications, and a framed
// block of traffic data.
QWidget* RUvadUdiRoveRevo::CreateLoadsTab() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsLoads"));
    auto* grid = CompactGrid(page);
    int line = 0;

    // Puts caption, mark and input on grid line r of g and advances r. With `extra`, the input and
    // the extra widget share column 2, the input taking the room.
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
    auto plainLabel = [&](const char* text, const char* name = nullptr) {
        auto* label = new QLabel(QString::fromUtf8(text), this);
        if (name) {
            label->setObjectName(QString::fromLatin1(name));
        }
        return label;
    };

    auto* selector = ChoiceBox("cbLoadingGroupSelector", param::LoadingGroupSelector);
    auto* selectorLabel = plainLabel("Определять нагрузку по:");
    auto* selectorHelp = HelpMark(QStringLiteral("loadinggroup"));
    Decorate(selector, selectorLabel, selectorHelp);
    addRow(grid, line, selectorLabel, selectorHelp, selector);

    auto* group = ChoiceBox("cbLoadingGroup", param::LoadingGroup);
    auto* kb = FlagBox("cbKb", QStringLiteral("Однобалонное колесо"), TFlag::Kb);
    auto* groupLabel = plainLabel("Группа расчетной нагрузки");
    auto* groupHelp = HelpMark(QStringLiteral("loadinggroup"));
    Decorate(group, groupLabel, groupHelp);
    // The group box, the flag and the flag's own help mark share column 2. The kb mark is not
    // passed to Decorate, so it keeps the name help_kb.
    auto* kbBox = new QHBoxLayout;
    kbBox->addWidget(group, 1);
    kbBox->addWidget(kb);
    kbBox->addWidget(HelpMark(QStringLiteral("kb")));
    grid->addWidget(groupLabel, line, 0);
    grid->addWidget(groupHelp, line, 1);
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
    // Both pairs go on one grid line spanning all three columns, inside a nested layout, so their
    // captions do not align with column 0 of the rows above.
    grid->addLayout(PairRow({{qrstLabel, qrstHelp, qrst}, {pLabel, pHelp, p}}), line++, 0, 1, 3);

    auto* enterSnp = FlagBox("cbEnterSNp",
                             QStringLiteral("Задать суммарное число приложений расчетной нагрузки"),
                             TFlag::EnterSNp);
    MakeBold(enterSnp);
    auto* snpHelp = HelpMark(QStringLiteral("calcsnp"));
    auto* snp = TextEdit("edSnp", param::Snp);
    auto* calcSnp = new QPushButton(QStringLiteral("Подобрать по модулю..."), this);
    calcSnp->setObjectName(QStringLiteral("sbCalcSNp"));
    connect(calcSnp, &QPushButton::clicked, this, &RUvadUdiRoveRevo::sbCalcSNpClick);
    // The count field has no caption of its own, since the flag above stands for it, so Decorate
    // gets a null label.
    Decorate(snp, nullptr, snpHelp);
    auto* snpBox = new QHBoxLayout;
    snpBox->addWidget(enterSnp);
    snpBox->addWidget(snpHelp);
    snpBox->addStretch(1);
    grid->addLayout(snpBox, line++, 0, 1, 3);
    // The field and the pick button sit on their own line, indented 20 pixels under the flag. The
    // field grows no wider than 160 pixels and the button no narrower than its preferred width, so
    // its text is not cut.
    auto* snpRow = new QHBoxLayout;
    snpRow->addSpacing(20);
    snp->setMaximumWidth(160);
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
        FlagBox("cbEnterNp", QStringLiteral("Задать приведенную интенсивность на одну полосу"),
                TFlag::EnterNp);
    MakeBold(enterNp);
    auto* np = TextEdit("edNp", param::Np);
    auto* npHelp = HelpMark(QStringLiteral("calcsnp"));
    Decorate(np, nullptr, npHelp);
    auto* npBox = new QHBoxLayout;
    npBox->addWidget(enterNp);
    npBox->addWidget(npHelp);
    npBox->addWidget(np, 1);
    inner->addLayout(npBox, r++, 0, 1, 3);
    // The service life and the growth share a line; the year has its own.
    struct TIntensityRow {
        const char* Caption;
        const char* LabelName;
        const char* Name;
        int Id;
        const char* Help;
    };
    static constexpr TIntensityRow kIntensity[] = {
        {"Срок службы, лет", "lbTsl", "edTsl", param::Tsl, "tsl"},
        {"Показатель изменения интенсивности", "lbQ", "edQ", param::Q, "q"},
        {"Год, на который задана интенсивность", "lbT", "edT", param::T, "t"},
    };
    // cells keeps the three intensity rows in table order. cells[0] and cells[1] (service life and
    // growth) share a line, and cells[2], the year, takes the next.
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

    // The method tabs sit inside the traffic frame, beneath the intensity lines.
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
        // Group i is bound to param::Num1 + i, so edNum1 to edNum6 take six consecutive ids from
        // Num1. TextEdit makes the field a child of the window, and it is moved to the tab page
        // here, as is its mark below.
        auto* edit = TextEdit(kNumNames[i], param::Num1 + i);
        edit->setParent(approx);
        auto* label = new QLabel(QString::fromUtf8(kGroups[i]), approx);
        auto* help = HelpMark(QStringLiteral("koeffpr"));
        help->setParent(approx);
        Decorate(edit, label, help);
        edit->setMaximumWidth(110);
        addRow(approxGrid, ar, label, help, edit);
    }
    // Column 0, the long group names, takes the spare width, while the fields stay at most 110
    // pixels wide.
    approxGrid->setColumnStretch(0, 1);
    pcMethod_->addTab(approx, QStringLiteral("Приближенный способ"));
    // The exact method has a tab of its own that holds nothing and is never
    // shown.
    auto* exact = new QWidget(pcMethod_);
    exact->setObjectName(QStringLiteral("tsExact"));
    pcMethod_->addTab(exact, QStringLiteral("Точный способ"));
    // Index 1 is the exact tab added just above; hiding it leaves the approximate tab as the only
    // one shown.
    pcMethod_->setTabVisible(1, false);
    inner->addWidget(pcMethod_, r++, 0, 1, 3);
    inner->setColumnStretch(2, 1);
    grid->addWidget(frame, line++, 0, 1, 3);

    grid->setColumnStretch(2, 1);
    grid->setRowStretch(line, 1);
    return page;
}

// Builds the construction tab: the layer list beside its five buttons, then the two switches
// below. The list is a flat, single-selection tree with no in-place editing and the six columns of
// kLayerColumns.
QWidget* RUvadUdiRoveRevo::CreateConstructionTab() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsConstruction"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(8, 6, 8, 6);

    auto* caption = new QLabel(QStringLiteral("Слои дорожной одежды"), page);
    auto* captionBox = new QHBoxLayout;
    captionBox->addWidget(caption);
    captionBox->addWidget(HelpMark(QStringLiteral("roadconstruction")));
    captionBox->addStretch(1);
    layout->addLayout(captionBox);

    lvLayers_ = new QTreeWidget(page);
    lvLayers_->setObjectName(QStringLiteral("lvLayers"));
    caption->setBuddy(lvLayers_);
    lvLayers_->setRootIsDecorated(false);
    lvLayers_->setSelectionMode(QAbstractItemView::SingleSelection);
    lvLayers_->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvLayers_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvLayers_->setItemsExpandable(false);
    lvLayers_->setUniformRowHeights(true);
    lvLayers_->setAllColumnsShowFocus(true);
    lvLayers_->setColumnCount(static_cast<int>(std::size(kLayerColumns)));
    // The header is built as an item so that each column can have both a shown text and a tooltip
    // with the full caption.
    auto* header = new QTreeWidgetItem;
    for (int c = 0; c < static_cast<int>(std::size(kLayerColumns)); ++c) {
        const QString text = QString::fromUtf8(kLayerColumns[c].Caption);
        // The narrow number columns show their captions a word to a line,
        // which leaves the material's name the room.
        QString shown = text;
        // Column 0, the material, keeps its caption on one line. "Мин. толщина, см", for one,
        // shows as the three lines "Мин.", "толщина," and "см", while its tooltip keeps the
        // one-line text.
        if (c > 0) {
            shown.replace(u' ', u'\n');
        }
        header->setText(c, shown);
        header->setToolTip(c, text);
    }
    lvLayers_->setHeaderItem(header);
    // With the last section not stretched, columns keep the widths set below instead of the last
    // visible one filling the rest of the view.
    lvLayers_->header()->setStretchLastSection(false);
    lvLayers_->header()->setSectionsMovable(false);
    for (int c = 0; c < static_cast<int>(std::size(kLayerColumns)); ++c) {
        lvLayers_->setColumnWidth(c, kLayerColumns[c].Width);
    }
    // Hides column 5, the material code, by number, so its values stay in the items but not on
    // screen.
    lvLayers_->hideColumn(5);
    // A double-click on a row goes to the same slot as the "Изменить..." button.
    connect(lvLayers_, &QTreeWidget::itemDoubleClicked, this, &RUvadUdiRoveRevo::btnEditClick);

    auto* buttons = new QVBoxLayout;
    struct TButton {
        const char* Name;
        const char* Text;
        void (RUvadUdiRoveRevo::*Slot)();
    };
    // Each button is connected through the member pointer stored with it, so the table alone gives
    // a button's name, text and slot.
    static constexpr TButton kButtons[] = {
        {"btnAdd", "Добавить...", &RUvadUdiRoveRevo::btnAddClick},
        {"dtnDelete", "Удалить", &RUvadUdiRoveRevo::dtnDeleteClick},
        {"btnEdit", "Изменить...", &RUvadUdiRoveRevo::btnEditClick},
        {"btnMoveUp", "Слой вверх", &RUvadUdiRoveRevo::btnMoveUpClick},
        {"btnMoveDown", "Слой вниз", &RUvadUdiRoveRevo::btnMoveDownClick},
    };
    for (const auto& b : kButtons) {
        auto* button = new QPushButton(QString::fromUtf8(b.Text), page);
        button->setObjectName(QString::fromLatin1(b.Name));
        connect(button, &QPushButton::clicked, this, b.Slot);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    auto* listRow = new QHBoxLayout;
    listRow->addWidget(lvLayers_, 1);
    listRow->addLayout(buttons);
    layout->addLayout(listRow, 1);

    struct TCheck {
        const char* Name;
        const char* Text;
        TFlag Flag;
        const char* Help;
    };
    static constexpr TCheck kChecks[] = {
        {"cbCheckMinimumHeight",
         "Принимать минимальную толщину плиты c учетом методических указаний",
         TFlag::CheckMinimumHeight, "minthickslab"},
        {"cbKsht", "Штыри в поперечных швах", TFlag::Ksht, "pintelacross"},
    };
    for (const auto& c : kChecks) {
        auto* box = FlagBox(c.Name, QString::fromUtf8(c.Text), c.Flag);
        // Switching these two does not mark the design modified either.
        bindings_[box].Silent = true;
        auto* row = new QHBoxLayout;
        row->addWidget(box);
        row->addWidget(HelpMark(QString::fromUtf8(c.Help)));
        row->addStretch(1);
        layout->addLayout(row);
    }
    return page;
}

// Builds the drainage tab: the four calculation methods in a group across the top, then two
// columns of inputs. The left column holds the embankment values, the water-heat measures and the
// grades. The right holds the filtration values, the cross-section and the trench sizes.
QWidget* RUvadUdiRoveRevo::CreateDrainageTab() {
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
    static constexpr TFlagRow kMethods[] = {
        {"cbDrenage1", "Осушения", TFlag::Drenage1},
        {"cbDrenage2", "Осушения с дренажом в ровике", TFlag::Drenage2},
        {"cbDrenage3", "Осушения за период запаздывания отвода воды", TFlag::Drenage3},
        {"cbDrenage4", "Поглощения", TFlag::Drenage4},
    };
    // Two to a line, each line as wide as its own texts.
    for (int i = 0; i < 4; i += 2) {
        auto* line = new QHBoxLayout;
        line->setSpacing(24);
        for (int j = i; j < i + 2; ++j) {
            const auto& m = kMethods[j];
            line->addWidget(FlagBox(m.Name, QString::fromUtf8(m.Text), m.Flag));
        }
        line->addStretch(1);
        methodGrid->addLayout(line, i / 2, 0);
    }
    // One help mark serves all four methods, in column 1 at the top of the first line.
    methodGrid->addWidget(HelpMark(QStringLiteral("drenagecalctype")), 0, 1, Qt::AlignTop);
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
        const char* LabelName;
    };
    // Adds each row's caption, mark and input to `grid` from line r on, advancing r. Captions wrap
    // and column 0 stretches, so a long caption takes extra lines instead of widening the column.
    // Captions are owned by the grid's parent widget, so the grid should already be installed on
    // one.
    auto addEdits = [&](QGridLayout* grid, int& r, const TEditRow* rows, int count) {
        for (int i = 0; i < count; ++i) {
            const TEditRow& row = rows[i];
            auto* label = new QLabel(QString::fromUtf8(row.Caption), grid->parentWidget());
            if (row.LabelName) {
                label->setObjectName(QString::fromLatin1(row.LabelName));
            }
            label->setWordWrap(true);
            auto* help = HelpMark(QString::fromUtf8(row.Help));
            // The cross-section type is the one choice among these rows and gets a 110-pixel box;
            // every other row is a 64-pixel text field.
            QWidget* input = row.Id == param::CrossType
                                 ? static_cast<QWidget*>(ChoiceBox(row.Name, row.Id))
                                 : TextEdit(row.Name, row.Id);
            input->setFixedWidth(row.Id == param::CrossType ? 110 : 64);
            if (row.Tip) {
                input->setToolTip(QString::fromUtf8(row.Tip));
            }
            Decorate(input, label, help);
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
    // The left grid is set on its holder before addEdits runs, because the captions take
    // grid->parentWidget() as owner and an uninstalled grid would give them none.
    leftHolder->setLayout(leftGrid);
    leftGrid->setContentsMargins(0, 0, 0, 0);
    addEdits(leftGrid, lr, kLeft, 2);
    left->addWidget(leftHolder);

    // The title of this group is long: it is a wrapped caption inside the
    // frame rather than the frame's own one-line title.
    auto* measures = groupBox("", "gbMeasures");
    // The frame has no title text, so its accessible name carries the title that the wrapped label
    // shows inside it.
    measures->setAccessibleName(QStringLiteral("Меры по регулированию водно-теплового режима"));
    auto* measuresGrid = CompactGrid(measures);
    auto* measuresTitle =
        new QLabel(QStringLiteral("Меры по регулированию водно-теплового режима"), measures);
    measuresTitle->setWordWrap(true);
    measuresGrid->addWidget(measuresTitle, 0, 0);
    measuresGrid->addWidget(
        FlagBox("cbMeasure1", QStringLiteral("Укрепление обочин"), TFlag::Measure1), 1, 0);
    measuresGrid->addWidget(
        FlagBox("cbMeasure2", QStringLiteral("Монолитные слои основания"), TFlag::Measure2), 2, 0);
    measuresGrid->addWidget(HelpMark(QStringLiteral("drenagemery")), 0, 1, Qt::AlignTop);
    measuresGrid->setColumnStretch(0, 1);
    left->addWidget(measures);

    auto* grades = groupBox("Продольные уклоны, ‰", "gbGrades");
    auto* gradesGrid = CompactGrid(grades);
    int gr = 0;
    static constexpr TEditRow kGrades[] = {
        {"Выше перелома профиля", "edI1", param::I1, "drenageprofilegrades", nullptr, nullptr},
        {"Ниже перелома профиля", "edI2", param::I2, "drenageprofilegrades", nullptr, nullptr},
    };
    addEdits(gradesGrid, gr, kGrades, 2);
    left->addWidget(grades);
    left->addStretch(1);

    auto* rightHolder = new QWidget(page);
    // Constructing the grid with its holder as parent installs it at once, which gives addEdits a
    // parent widget for the captions.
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
    addEdits(rightGrid, rr, kRight, 6);
    right->addWidget(rightHolder);

    auto* trench = groupBox("Размеры ровика, м", "gbTrench");
    auto* trenchGrid = CompactGrid(trench);
    int tr = 0;
    // The trench captions are named lbRovB, lbRovH and lbRovD; they are the only captions on this
    // tab given object names.
    static constexpr TEditRow kTrench[] = {
        {"Ширина по верху", "edRovB", param::RovB, "drenage", nullptr, "lbRovB"},
        {"Глубина до низа трубы", "edRovH", param::RovH, "drenage", nullptr, "lbRovH"},
        {"Диаметр трубы", "edRovD", param::RovD, "drenage", nullptr, "lbRovD"},
    };
    addEdits(trenchGrid, tr, kTrench, 3);
    right->addWidget(trench);
    right->addStretch(1);
    return page;
}

}  // namespace durovia
