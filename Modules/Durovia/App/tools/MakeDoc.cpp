// Build tool: turns the Markdown sources of the help and of the user manual
// into what ships beside the program.
//
//   durovia-make-doc help <source folder> <help folder>
//     every <keyword>.md of the source folder becomes <help>/HTML/<keyword>.html;
//     index.md gives the contents (its "## " sections and "- [..](page.html)"
//     lines), written to <help>/contents.txt for the help window.
//   durovia-make-doc manual <manual.md> <manual.pdf>
//     the manual, with its pictures, printed to an A4 PDF.
//
// A link to a page that does not exist, a keyword of the contents without its
// page, a page without a "# " title or a missing picture fails the build.
#include <md4c-html.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMap>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextDocument>
#include <QUrl>
#include <cstdio>
#include <stdexcept>

namespace {

[[noreturn]] void Fail(const QString& message) {
    throw std::runtime_error(message.toStdString());
}

QString ReadText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Fail(QStringLiteral("cannot read %1").arg(path));
    }
    return QString::fromUtf8(file.readAll());
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        Fail(QStringLiteral("cannot write %1").arg(path));
    }
}

void AppendHtml(const MD_CHAR* text, MD_SIZE size, void* out) {
    static_cast<QByteArray*>(out)->append(text, static_cast<qsizetype>(size));
}

// The HTML of a Markdown text, GitHub's dialect without raw HTML.
QString MarkdownToHtml(const QString& markdown, const QString& source) {
    const QByteArray input = markdown.toUtf8();
    QByteArray html;
    const unsigned flags = MD_DIALECT_GITHUB | MD_FLAG_NOHTML;
    if (md_html(input.constData(), static_cast<MD_SIZE>(input.size()), AppendHtml, &html, flags,
                MD_HTML_FLAG_SKIP_UTF8_BOM) != 0) {
        Fail(QStringLiteral("%1: the Markdown cannot be read").arg(source));
    }
    return QString::fromUtf8(html);
}

// The text of the first "# " line: the page's title.
QString PageTitle(const QString& markdown, const QString& source) {
    const QStringList lines = markdown.split(u'\n');
    for (const QString& line : lines) {
        if (line.startsWith(QStringLiteral("# "))) {
            return line.mid(2).trimmed();
        }
    }
    Fail(QStringLiteral("%1: no \"# \" title").arg(source));
}

QString HtmlEscape(const QString& text) {
    return text.toHtmlEscaped();
}

// ---------------------------------------------------------------------------
// The help

const char* const kHelpStyle =
    "body { font-family: 'DejaVu Sans', sans-serif; font-size: 10pt; margin: 8px; }\n"
    "h1 { font-size: 15pt; color: #23415e; }\n"
    "h2 { font-size: 12pt; color: #23415e; margin-top: 14px; }\n"
    "table { border-collapse: collapse; }\n"
    "th, td { border: 1px solid #9aa3ab; padding: 3px 6px; }\n"
    "th { background-color: #e6ebf0; }\n"
    "code { font-family: 'DejaVu Sans Mono', monospace; }\n"
    "p.nav { font-size: 9pt; color: #5a6570; }\n";

QString HelpPage(const QString& title, const QString& body, bool isContents) {
    QString page = QStringLiteral(
                       "<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<title>%1</title>\n<style>\n%2</style>\n</head>\n<body>\n")
                       .arg(HtmlEscape(title), QString::fromUtf8(kHelpStyle));
    page += body;
    if (!isContents) {
        page += QStringLiteral(
            "<hr>\n<p class=\"nav\"><a href=\"index.html\">Содержание справки</a></p>\n");
    }
    page += QStringLiteral("</body>\n</html>\n");
    return page;
}

// The pages a page links to ("x.html" without a scheme or a folder).
QStringList LinkedPages(const QString& html) {
    static const QRegularExpression link(QStringLiteral("href=\"([^\"#]*)(#[^\"]*)?\""));
    QStringList pages;
    for (auto it = link.globalMatch(html); it.hasNext();) {
        const QString target = it.next().captured(1);
        if (!target.isEmpty() && !target.contains(u':')) {
            pages.push_back(target);
        }
    }
    return pages;
}

void MakeHelp(const QString& sourceDir, const QString& helpDir) {
    const QDir source(sourceDir);
    const QStringList files = source.entryList({QStringLiteral("*.md")}, QDir::Files, QDir::Name);
    if (!files.contains(QStringLiteral("index.md"))) {
        Fail(QStringLiteral("%1: no index.md").arg(sourceDir));
    }
    QDir(helpDir + QStringLiteral("/HTML")).removeRecursively();
    if (!QDir().mkpath(helpDir + QStringLiteral("/HTML"))) {
        Fail(QStringLiteral("cannot make %1/HTML").arg(helpDir));
    }

    QMap<QString, QString> titles;  // page file name → title
    QMap<QString, QString> bodies;
    for (const QString& file : files) {
        const QString path = source.filePath(file);
        const QString markdown = ReadText(path);
        const QString page = QFileInfo(file).completeBaseName() + QStringLiteral(".html");
        titles.insert(page, PageTitle(markdown, path));
        bodies.insert(page, MarkdownToHtml(markdown, path));
    }
    for (auto it = bodies.cbegin(); it != bodies.cend(); ++it) {
        for (const QString& target : LinkedPages(it.value())) {
            if (!titles.contains(target)) {
                Fail(QStringLiteral("%1: link to a missing page %2").arg(it.key(), target));
            }
        }
        const QString html =
            HelpPage(titles.value(it.key()), it.value(), it.key() == QStringLiteral("index.html"));
        WriteBytes(helpDir + QStringLiteral("/HTML/") + it.key(), html.toUtf8());
    }

    // The contents: the contents page itself, then each "- [..](page)" line
    // under its "## " section.
    static const QRegularExpression item(
        QStringLiteral("^\\s*[-*]\\s*\\[[^\\]]*\\]\\(([^)#]+)\\)"));
    QString contents = QStringLiteral("\tHTML/index.html\t%1\n").arg(titles.value("index.html"));
    QString section;
    const QStringList lines = ReadText(source.filePath(QStringLiteral("index.md"))).split(u'\n');
    QStringList listed;
    for (const QString& line : lines) {
        if (line.startsWith(QStringLiteral("## "))) {
            section = line.mid(3).trimmed();
            continue;
        }
        const auto match = item.match(line);
        if (!match.hasMatch()) {
            continue;
        }
        const QString page = match.captured(1).trimmed();
        if (section.isEmpty()) {
            Fail(QStringLiteral("index.md: %1 is outside a section").arg(page));
        }
        contents += QStringLiteral("%1\tHTML/%2\t%3\n").arg(section, page, titles.value(page));
        listed.push_back(page);
    }
    for (auto it = titles.cbegin(); it != titles.cend(); ++it) {
        if (it.key() != QStringLiteral("index.html") && !listed.contains(it.key())) {
            Fail(QStringLiteral("index.md: the page %1 is not in the contents").arg(it.key()));
        }
    }
    WriteBytes(helpDir + QStringLiteral("/contents.txt"), contents.toUtf8());
}

// ---------------------------------------------------------------------------
// The manual

const char* const kManualStyle =
    "body { font-family: 'DejaVu Sans'; font-size: 10pt; }\n"
    "h1 { font-size: 20pt; color: #23415e; }\n"
    "h2 { font-size: 15pt; color: #23415e; page-break-before: always; }\n"
    "h3 { font-size: 12pt; color: #23415e; }\n"
    "h4 { font-size: 10pt; }\n"
    "th { background-color: #e6ebf0; }\n"
    "code { font-family: 'DejaVu Sans Mono'; }\n"
    "pre { font-family: 'DejaVu Sans Mono'; font-size: 8.5pt; background-color: #f2f2f2; }\n";

// The widest a picture may be drawn, in the document's pixels (at 96 per inch,
// the width of A4 within its margins).
constexpr int kMaxPictureWidth = 600;

void MakeManual(const QString& sourcePath, const QString& pdfPath) {
    const QString markdown = ReadText(sourcePath);
    const QString title = PageTitle(markdown, sourcePath);
    QString html = MarkdownToHtml(markdown, sourcePath);
    const QDir base = QFileInfo(sourcePath).absoluteDir();

    QTextDocument document;
    document.setDefaultStyleSheet(QString::fromUtf8(kManualStyle));
    // Pictures: each is loaded here, so a missing one fails, and drawn no
    // wider than the page; a picture alone in its paragraph is centred.
    static const QRegularExpression image(QStringLiteral("<img src=\"([^\"]+)\"([^>]*)>"));
    QString out;
    qsizetype from = 0;
    for (auto it = image.globalMatch(html); it.hasNext();) {
        const auto match = it.next();
        const QString src = match.captured(1);
        const QImage picture(base.filePath(src));
        if (picture.isNull()) {
            Fail(QStringLiteral("%1: missing picture %2").arg(sourcePath, src));
        }
        document.addResource(QTextDocument::ImageResource, QUrl(src), picture);
        const int width = std::min(picture.width(), kMaxPictureWidth);
        out += html.mid(from, match.capturedStart() - from);
        out += QStringLiteral("<img src=\"%1\"%2 width=\"%3\">")
                   .arg(src, match.captured(2).remove(u'/'), QString::number(width));
        from = match.capturedEnd();
    }
    out += html.mid(from);
    html = out;
    html.replace(QRegularExpression(QStringLiteral("<p>(<img [^>]*>)</p>")),
                 QStringLiteral("<p align=\"center\">\\1</p>"));
    html.replace(QStringLiteral("<table>"),
                 QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\" "
                                "style=\"border-color: #9aa3ab; border-style: solid;\">"));
    document.setHtml(QStringLiteral("<html><head><title>%1</title></head><body>%2</body></html>")
                         .arg(HtmlEscape(title), html));

    const QString temporary = pdfPath + QStringLiteral(".tmp");
    {
        QPdfWriter pdf(temporary);
        pdf.setTitle(title);
        pdf.setCreator(QStringLiteral("Stradion Дорожная Одежда"));
        pdf.setResolution(96);
        pdf.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        // QTextDocument lays the pages out itself with 2 cm margins and
        // numbers them at the foot.
        document.print(&pdf);
    }
    QFile::remove(pdfPath);
    if (!QFile::rename(temporary, pdfPath)) {
        Fail(QStringLiteral("cannot write %1").arg(pdfPath));
    }
}

}  // namespace

int main(int argc, char** argv) {
    // The manual is laid out with the fonts of the machine, no display needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    try {
        if (args.size() == 4 && args[1] == QStringLiteral("help")) {
            MakeHelp(args[2], args[3]);
        } else if (args.size() == 4 && args[1] == QStringLiteral("manual")) {
            MakeManual(args[2], args[3]);
        } else {
            std::fputs(
                "usage: durovia-make-doc help <source folder> <help folder>\n"
                "       durovia-make-doc manual <manual.md> <manual.pdf>\n",
                stderr);
            return 2;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "durovia-make-doc: %s\n", e.what());
        return 1;
    }
    return 0;
}
