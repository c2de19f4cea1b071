// The program's help: topic pages in HTML beside the program, shown in a help
// window of its own with the contents, an index and a search over the pages.
#pragma once

#include <QHash>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVector>
#include <QWidget>

#include "Platform/WindowHelpers.h"

class QLineEdit;
class QListWidget;
class QSplitter;
class QTabWidget;
class QTextBrowser;
class QTreeWidget;

namespace durovia {

// The help folder: "help" in the program's data folder.
QString HelpDir();

// The help's contents file, written by the build beside the pages: one line a
// topic, "<section>\t<page>\t<title>", in the order of the contents. Without
// it there is no help.
inline constexpr const char* kHelpContentsFile = "contents.txt";

// One topic of the contents.
struct THelpTopic {
    QString Section;
    QString Page;  // relative to the help folder: "HTML/zpr.html"
    QString Title;
};

// The topics of the contents file in `helpDir`; empty when it cannot be read.
QVector<THelpTopic> ReadHelpContents(const QString& helpDir);

// The page file of a topic path "::/HTML/<keyword>.html" of the help in
// `helpDir` ("%20" stands for a blank); empty when the path is not one.
QString HelpTopicFile(const QString& helpDir, const QString& topicPath);

// THelpWindow: the one help window of the program. It is not modal and
// stays open beside the main window. The contents, the index and the search
// are tabs of a pane that takes a third of the window, the page the rest;
// the pane is never narrower than its three tabs. The window opens where and
// as large as it was last closed; the first time, it is put beside the
// window that asks for help.
class THelpWindow : public QWidget {
    Q_OBJECT

  public:
    // The size the window is made for: the first time it opens at it where
    // the screen has the room.
    static constexpr QSize kDefaultSize{900, 600};

    // The help window over the help in `helpDir`; it is created on first use
    // and lives until the program ends or the help folder changes.
    static THelpWindow* Instance(const QString& helpDir);
    // Closes the help window, if there is one; at the end of the program.
    static void DestroyInstance();

    // Shows the page `file` (a full path) and brings the window forward.
    // The first time, the window is put beside `owner` (the window that asks
    // for help), on the side of the screen with more room.
    void ShowPage(const QString& file, const QWidget* owner = nullptr);

    // The page shown now.
    QUrl CurrentPage() const;

    // Runs the full-text search for `query` and lists the pages found, the
    // best first; answers their titles.
    QStringList Search(const QString& query);

  protected:
    // The pane keeps its share of the window's width.
    void resizeEvent(QResizeEvent* event) override;

  private:
    explicit THelpWindow(const QString& helpDir);

    void BuildContents();
    void PlaceBeside(const QWidget* owner);
    // Gives the pane its share of the splitter, the page the rest.
    void SplitByShare();
    void MarkCurrentTopic(const QUrl& source);
    void FilterIndex(const QString& text);
    void OpenPage(const QString& page);
    QString PageText(const QString& page);

    QString helpDir_;
    QVector<THelpTopic> topics_;
    QHash<QString, QString> texts_;  // page → its plain text, read once
    QTabWidget* tabs_ = nullptr;
    QTreeWidget* contents_ = nullptr;
    QLineEdit* indexFilter_ = nullptr;
    QListWidget* index_ = nullptr;
    QLineEdit* searchText_ = nullptr;
    QListWidget* results_ = nullptr;
    QTextBrowser* browser_ = nullptr;
    QSplitter* splitter_ = nullptr;
    // The pane's share of the width: a third until the user moves the
    // splitter.
    double paneShare_ = 1.0 / 3;
    TKeptPlace place_;
};

}  // namespace durovia
