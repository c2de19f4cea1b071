// The program's help: topic pages in HTML beside the program, shown in a help
// window of its own with the contents, an index and a search over the pages.
#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVector>
#include <QWidget>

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
// stays open beside the main window.
class THelpWindow : public QWidget {
    Q_OBJECT

  public:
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

  private:
    explicit THelpWindow(const QString& helpDir);

    void BuildContents();
    void PlaceBeside(const QWidget* owner);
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
};

}  // namespace durovia
