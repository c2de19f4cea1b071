/*
 * Builds and runs the program's single help window: the contents file is read into topics, which
 * fill a contents tree and a sorted index, and pages are shown in a text browser beside a tabbed
 * pane. The window lives in a guarded pointer and is rebuilt when the help folder changes or after
 * it closes. The tree, the index, the search results and the home button all open pages through
 * OpenPage and ShowPage, and each source change marks the matching leaf in the tree. Search reads
 * each page's plain text once into a cache and ranks pages by their total matches. The splitter
 * keeps the pane's share of the width across resizes, and that share is updated only when the user
 * drags the handle.
 */
#include "Help/HelpWindow.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextOption>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "Platform/ItemViewHelpers.h"
#include "Platform/Prompts.h"
#include "ProgramFiles.h"

namespace durovia {

namespace {

// The QPointer becomes null by itself once the window deletes itself on close, so the next
// Instance call builds a new window.
QPointer<THelpWindow>& HelpWindowInstance() {
    static QPointer<THelpWindow> window;
    return window;
}

// Role under which tree and list items hold a page path relative to the help folder; a section
// item gets its first child's page.
constexpr int kPageRole = Qt::UserRole;
// The narrowest the window is made to stand beside the window that asks for
// help: narrower, a page is hard to read.
constexpr int kNarrowestPlacedWidth = 560;

}  // namespace

QString HelpDir() {
    return Qs(ProgramDataFile("help"));
}

// A missing or unreadable file gives no topics; empty lines are skipped, and so is any line
// without exactly three tab-separated fields or with an empty page. Trimming the title also drops
// a trailing carriage return, so "Раздел\tHTML/a.html\tЗаголовок\r" gives the section "Раздел",
// the page "HTML/a.html" and the title "Заголовок".
QVector<THelpTopic> ReadHelpContents(const QString& helpDir) {
    QVector<THelpTopic> topics;
    QFile file(helpDir + u'/' + QString::fromUtf8(kHelpContentsFile));
    if (!file.open(QIODevice::ReadOnly)) {
        return topics;
    }
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        const QStringList fields = line.split(u'\t');
        if (fields.size() == 3 && !fields[1].isEmpty()) {
            topics.push_back({fields[0], fields[1], fields[2].trimmed()});
        }
    }
    return topics;
}

QString HelpTopicFile(const QString& helpDir, const QString& topicPath) {
    static const QString kPrefix = QStringLiteral("::/");
    if (!topicPath.startsWith(kPrefix)) {
        return {};
    }
    // Example: "::/HTML/my%20page.html" loses its prefix and decodes to "HTML/my page.html",
    // giving helpDir + "/HTML/my page.html".
    const QString relative = QUrl::fromPercentEncoding(topicPath.mid(kPrefix.size()).toUtf8());
    const QString cleaned = QDir::cleanPath(relative);
    // A topic is a page inside the help folder, never a way out of it.
    if (cleaned.isEmpty() || cleaned.startsWith(QStringLiteral("..")) ||
        QDir::isAbsolutePath(cleaned)) {
        return {};
    }
    return QDir::cleanPath(helpDir) + u'/' + cleaned;
}

// A window over another folder is deleted first, which nulls the pointer and leads to a fresh
// build; the window is returned hidden, and ShowPage brings it up.
THelpWindow* THelpWindow::Instance(const QString& helpDir) {
    QPointer<THelpWindow>& window = HelpWindowInstance();
    if (window && window->helpDir_ != helpDir) {
        delete window;
    }
    if (!window) {
        window = new THelpWindow(helpDir);
    }
    return window;
}

void THelpWindow::DestroyInstance() {
    delete HelpWindowInstance();
}

THelpWindow::THelpWindow(const QString& helpDir)
    : QWidget(nullptr, Qt::Window),
      helpDir_(helpDir),
      topics_(ReadHelpContents(helpDir)),
      place_(this, QStringLiteral("HelpWindow")) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Справка - ") + QString::fromUtf8(kApplicationTitle));
    // Closing destroys the window, so its history, its cache of page texts and the pane's share of
    // the width do not survive to the next Instance.
    setAttribute(Qt::WA_DeleteOnClose);
    // The help may stay open when the main window closes; the program ends
    // all the same.
    setAttribute(Qt::WA_QuitOnClose, false);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("pcNavigation"));
    // The three tabs are always seen whole: no scroll arrows, no cut
    // titles; the pane is never narrower than they are.
    tabs_->setUsesScrollButtons(false);
    tabs_->setElideMode(Qt::ElideNone);

    contents_ = new QTreeWidget(tabs_);
    contents_->setObjectName(QStringLiteral("tvContents"));
    contents_->setHeaderHidden(true);
    // Long titles scroll rather than lose their end.
    contents_->setTextElideMode(Qt::ElideNone);
    // With no stretch, the single column is as wide as the longest title, and the tree scrolls
    // sideways instead of cutting titles.
    contents_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    contents_->header()->setStretchLastSection(false);
    // A title running past the pane's edge shows whole as the hint.
    contents_->setItemDelegate(new TCutTextDelegate(contents_));
    tabs_->addTab(contents_, QStringLiteral("Содержание"));

    auto* indexPage = new QWidget(tabs_);
    auto* indexLayout = new QVBoxLayout(indexPage);
    auto* indexLabel = new QLabel(QStringLiteral("&Искать в указателе:"), indexPage);
    indexFilter_ = new QLineEdit(indexPage);
    indexFilter_->setObjectName(QStringLiteral("edIndex"));
    indexFilter_->setClearButtonEnabled(true);
    indexLabel->setBuddy(indexFilter_);
    index_ = new QListWidget(indexPage);
    index_->setObjectName(QStringLiteral("lbIndex"));
    indexLayout->addWidget(indexLabel);
    indexLayout->addWidget(indexFilter_);
    indexLayout->addWidget(index_);
    tabs_->addTab(indexPage, QStringLiteral("Указатель"));

    auto* searchPage = new QWidget(tabs_);
    auto* searchLayout = new QVBoxLayout(searchPage);
    auto* searchLabel = new QLabel(QStringLiteral("&Слова для поиска:"), searchPage);
    searchText_ = new QLineEdit(searchPage);
    searchText_->setObjectName(QStringLiteral("edSearch"));
    searchText_->setClearButtonEnabled(true);
    searchLabel->setBuddy(searchText_);
    auto* searchButton = new QPushButton(QStringLiteral("Найти"), searchPage);
    searchButton->setObjectName(QStringLiteral("btnSearch"));
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(searchText_, 1);
    searchRow->addWidget(searchButton);
    results_ = new QListWidget(searchPage);
    results_->setObjectName(QStringLiteral("lbResults"));
    searchLayout->addWidget(searchLabel);
    searchLayout->addLayout(searchRow);
    searchLayout->addWidget(results_);
    tabs_->addTab(searchPage, QStringLiteral("Поиск"));

    browser_ = new QTextBrowser(this);
    browser_->setObjectName(QStringLiteral("HelpBrowser"));
    // Links to other sites open outside; links between help pages navigate in the browser and
    // enter its back and forward history.
    browser_->setOpenExternalLinks(true);
    // Lines break between words only, in the tables too: a column of a
    // table is as wide as its longest word, and a table wider than the page
    // scrolls rather than cut a word.
    browser_->setWordWrapMode(QTextOption::WordWrap);

    auto* back = new QToolButton(this);
    back->setObjectName(QStringLiteral("btnBack"));
    back->setText(QStringLiteral("Назад"));
    back->setEnabled(false);
    auto* forward = new QToolButton(this);
    forward->setObjectName(QStringLiteral("btnForward"));
    forward->setText(QStringLiteral("Вперед"));
    forward->setEnabled(false);
    auto* home = new QToolButton(this);
    home->setObjectName(QStringLiteral("btnHome"));
    home->setText(QStringLiteral("Содержание"));
    for (QToolButton* b : {back, forward, home}) {
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setAutoRaise(true);
    }
    connect(back, &QToolButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward, &QToolButton::clicked, browser_, &QTextBrowser::forward);
    // The back and forward buttons follow the browser's history, so both start disabled until a
    // second page is opened.
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QWidget::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward, &QWidget::setEnabled);
    // Goes to the first topic of the contents file; when there are no topics, the button does
    // nothing.
    connect(home, &QToolButton::clicked, this, [this] {
        if (!topics_.isEmpty()) {
            OpenPage(topics_.front().Page);
        }
    });

    auto* bar = new QHBoxLayout;
    bar->addWidget(back);
    bar->addWidget(forward);
    bar->addWidget(home);
    bar->addStretch(1);

    // The pane a third, the page two; the parts stay so as the window grows
    // or shrinks, and as the user sets them with the splitter.
    splitter_ = new QSplitter(this);
    splitter_->setObjectName(QStringLiteral("HelpSplitter"));
    splitter_->addWidget(tabs_);
    splitter_->addWidget(browser_);
    splitter_->setChildrenCollapsible(false);
    splitter_->setStretchFactor(0, 1);
    splitter_->setStretchFactor(1, 2);
    // Only a drag by the user changes the share. Example: sizes of 300 and 600 give 300 / 900 =
    // 1/3. A zero total is skipped to avoid dividing by zero.
    connect(splitter_, &QSplitter::splitterMoved, this, [this] {
        const QList<int> sizes = splitter_->sizes();
        const int total = sizes.value(0) + sizes.value(1);
        if (total > 0) {
            paneShare_ = double(sizes.value(0)) / total;
        }
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->addLayout(bar);
    layout->addWidget(splitter_, 1);

    // Must run after the tree and the index list exist and before their signals are connected
    // below.
    BuildContents();

    // Both activation and a single click open the topic, so one click is enough; a section item
    // opens its first topic.
    connect(contents_, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { OpenPage(item->data(0, kPageRole).toString()); });
    connect(contents_, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { OpenPage(item->data(0, kPageRole).toString()); });
    connect(indexFilter_, &QLineEdit::textChanged, this, &THelpWindow::FilterIndex);
    // Return opens the first entry that the filter leaves visible, which is the first in collation
    // order.
    connect(indexFilter_, &QLineEdit::returnPressed, this, [this] {
        for (int i = 0; i < index_->count(); ++i) {
            if (!index_->item(i)->isHidden()) {
                OpenPage(index_->item(i)->data(kPageRole).toString());
                return;
            }
        }
    });
    connect(index_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { OpenPage(item->data(kPageRole).toString()); });
    connect(index_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { OpenPage(item->data(kPageRole).toString()); });
    auto runSearch = [this] { Search(searchText_->text()); };
    connect(searchButton, &QPushButton::clicked, this, runSearch);
    connect(searchText_, &QLineEdit::returnPressed, this, runSearch);
    // After the page is loaded, the browser's find selects the first occurrence of the first
    // search word.
    auto openResult = [this](QListWidgetItem* item) {
        OpenPage(item->data(kPageRole).toString());
        // The first of the words searched for is shown selected.
        const QString first = searchText_->text().split(u' ', Qt::SkipEmptyParts).value(0);
        if (!first.isEmpty()) {
            browser_->find(first);
        }
    };
    connect(results_, &QListWidget::itemActivated, this, openResult);
    connect(results_, &QListWidget::itemClicked, this, openResult);

    resize(kDefaultSize);
    // Connected last, so the pages opened while the window is being set up do not run
    // MarkCurrentTopic.
    connect(browser_, &QTextBrowser::sourceChanged, this, &THelpWindow::MarkCurrentTopic);
}

// Example: the available area is 0..1919 wide and the owner spans x 100..1099. Then right = 1919 -
// 1099 - 8 = 812 and left = 100 - 0 - 8 = 92, so the window goes right with width clamp(812, 560,
// 900) = 812 and x = min(1107, 1919 - 812) = 1107.
void THelpWindow::PlaceBeside(const QWidget* owner) {
    const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    const QRect free = screen->availableGeometry();
    // Without an owner, a 1x1 rectangle at the screen's centre stands in for it, so either side
    // offers about half the screen.
    const QRect taken = owner ? owner->frameGeometry() : QRect(free.center(), QSize(1, 1));
    const int gap = 8;
    const int right = free.right() - taken.right() - gap;
    const int left = taken.left() - free.left() - gap;
    const int room = std::max(right, left);
    const int narrowest = std::max(kNarrowestPlacedWidth, minimumSizeHint().width());
    // The upper bound is lifted to at least `narrowest`, so std::clamp's low bound never exceeds
    // its high bound when the minimum size hint is wider than the default width.
    const int width = std::clamp(room, narrowest, std::max(narrowest, kDefaultSize.width()));
    const int height = std::min(kDefaultSize.height(), free.height() - 40);
    resize(width, height);
    // When the side is too narrow for the width, x is pulled back so the window stays on screen,
    // even if it then overlaps the owner.
    const int x = right >= left ? std::min(taken.right() + gap, free.right() - width)
                                : std::max(free.left(), taken.left() - gap - width);
    // The top lines up with the owner's top, clamped so the bottom stays inside the available
    // area; the height above is capped 40 pixels short of that area.
    const int y = std::clamp(taken.top(), free.top(), free.bottom() - height);
    move(x, y);
}

void THelpWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Runs after the base handler, by which time the splitter already has its new width.
    SplitByShare();
}

void THelpWindow::SplitByShare() {
    // The layout has given the splitter its width before the window hears of
    // its own.
    const int total = splitter_->width() - splitter_->handleWidth();
    if (total > 0) {
        const int pane = static_cast<int>(std::lround(total * paneShare_));
        splitter_->setSizes({pane, total - pane});
    }
}

void THelpWindow::MarkCurrentTopic(const QUrl& source) {
    // Example: "<helpDir>/HTML/a.html" becomes "HTML/a.html", which is the form stored under
    // kPageRole.
    const QString page = QDir(helpDir_).relativeFilePath(source.toLocalFile());
    for (QTreeWidgetItemIterator it(contents_); *it; ++it) {
        // Only leaves are matched, because a section item carries its first child's page and would
        // otherwise be marked in place of that topic. When nothing matches, the current item stays
        // as it was.
        if ((*it)->childCount() == 0 && (*it)->data(0, kPageRole).toString() == page) {
            contents_->setCurrentItem(*it);
            contents_->scrollToItem(*it);
            return;
        }
    }
}

// Sections are created in file order the first time their name appears, and later topics with that
// name join them even when other sections come between. Topics with an empty section sit at the
// top level of the tree and do not appear in the index.
void THelpWindow::BuildContents() {
    QHash<QString, QTreeWidgetItem*> sections;
    QVector<QListWidgetItem*> indexItems;
    for (const THelpTopic& topic : topics_) {
        QTreeWidgetItem* parent = nullptr;
        if (!topic.Section.isEmpty()) {
            parent = sections.value(topic.Section);
            if (parent == nullptr) {
                parent = new QTreeWidgetItem(contents_, {topic.Section});
                parent->setExpanded(true);
                sections.insert(topic.Section, parent);
            }
        }
        auto* item = parent ? new QTreeWidgetItem(parent, {topic.Title})
                            : new QTreeWidgetItem(contents_, {topic.Title});
        item->setData(0, kPageRole, topic.Page);
        if (!topic.Section.isEmpty()) {
            auto* entry = new QListWidgetItem(topic.Title);
            entry->setData(kPageRole, topic.Page);
            indexItems.push_back(entry);
        }
    }
    // The sections open their first topic.
    for (QTreeWidgetItem* section : std::as_const(sections)) {
        if (section->childCount() > 0) {
            section->setData(0, kPageRole, section->child(0)->data(0, kPageRole));
        }
    }
    // Collation in the Russian locale sorts Cyrillic titles in alphabet order; with case ignored,
    // "бетон" and "Бетон" sort together.
    QCollator collator(QLocale(QLocale::Russian, QLocale::Russia));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(indexItems.begin(), indexItems.end(),
              [&](const QListWidgetItem* a, const QListWidgetItem* b) {
                  return collator.compare(a->text(), b->text()) < 0;
              });
    // The entries are added only after sorting; the list widget takes ownership of them.
    for (QListWidgetItem* entry : indexItems) {
        index_->addItem(entry);
    }
}

// A match is a case-insensitive substring anywhere in the title. The first visible match becomes
// current, so Return can open it. Empty or blank text shows every entry and leaves the current
// item as it was.
void THelpWindow::FilterIndex(const QString& text) {
    const QString wanted = text.trimmed();
    bool selected = false;
    for (int i = 0; i < index_->count(); ++i) {
        QListWidgetItem* item = index_->item(i);
        const bool shown = wanted.isEmpty() || item->text().contains(wanted, Qt::CaseInsensitive);
        item->setHidden(!shown);
        if (shown && !selected && !wanted.isEmpty()) {
            index_->setCurrentItem(item);
            selected = true;
        }
    }
}

void THelpWindow::OpenPage(const QString& page) {
    // An empty page, as on a section item without children, opens nothing.
    if (!page.isEmpty()) {
        ShowPage(helpDir_ + u'/' + page);
    }
}

void THelpWindow::ShowPage(const QString& file, const QWidget* owner) {
    browser_->setSource(QUrl::fromLocalFile(file));
    // Placement happens only when the window is hidden: the saved place is restored if there is
    // one, and otherwise the window is put beside the owner. An open window stays where the user
    // left it.
    if (!isVisible() && !place_.Restore()) {
        PlaceBeside(owner);
    }
    show();
    if (isMinimized()) {
        // show() alone does not undo a minimised state; showNormal does.
        showNormal();
    }
    raise();
    activateWindow();
}

QUrl THelpWindow::CurrentPage() const {
    return browser_->source();
}

// Results are cached by page, including an empty text for a file that cannot be opened, so each
// file is read at most once per window. Parsing the HTML first means search matches the visible
// text rather than tags or attributes.
QString THelpWindow::PageText(const QString& page) {
    auto found = texts_.constFind(page);
    if (found != texts_.cend()) {
        return *found;
    }
    QString text;
    QFile file(helpDir_ + u'/' + page);
    if (file.open(QIODevice::ReadOnly)) {
        QTextDocument document;
        document.setHtml(QString::fromUtf8(file.readAll()));
        text = document.toPlainText();
    }
    texts_.insert(page, text);
    return text;
}

QStringList THelpWindow::Search(const QString& query) {
    results_->clear();
    // Words are split on any run of whitespace; a blank query clears the list and returns no
    // titles without adding the "nothing found" row.
    const QStringList words =
        query.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    QStringList titles;
    if (words.isEmpty()) {
        return titles;
    }
    struct THit {
        const THelpTopic* Topic;
        qsizetype Count;
    };
    QVector<THit> hits;
    for (const THelpTopic& topic : std::as_const(topics_)) {
        const QString text = PageText(topic.Page);
        qsizetype count = 0;
        bool all = true;
        for (const QString& word : words) {
            // Counts substring occurrences, so "бет" also matches inside "бетон". The first word
            // with no occurrence rules the page out.
            const qsizetype n = text.count(word, Qt::CaseInsensitive);
            if (n == 0) {
                all = false;
                break;
            }
            count += n;
        }
        if (all) {
            hits.push_back({&topic, count});
        }
    }
    // Example: for "плита бетон", a page with 3 and 2 occurrences scores 5, and a page with 4 and
    // 0 is left out. A stable sort keeps pages with equal scores in contents order.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const THit& a, const THit& b) { return a.Count > b.Count; });
    for (const THit& hit : hits) {
        auto* item = new QListWidgetItem(hit.Topic->Title, results_);
        item->setData(kPageRole, hit.Topic->Page);
        titles.push_back(hit.Topic->Title);
    }
    if (hits.isEmpty()) {
        // The placeholder row has no flags, so it cannot be selected, and it is not counted among
        // the returned titles.
        auto* none = new QListWidgetItem(QStringLiteral("Ничего не найдено"), results_);
        none->setFlags(Qt::NoItemFlags);
    }
    return titles;
}

}  // namespace durovia
