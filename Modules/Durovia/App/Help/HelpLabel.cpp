/*
 * Opens help topics and provides the clickable help label. ShowHelpTopic checks that the help
 * contents file and the topic page both exist before handing the page to the shared help window,
 * and otherwise shows an error box. THelpLabel underlines itself on hover when enabled and emits
 * Clicked with its keyword on a left click.
 */
#include "Help/HelpLabel.h"

#include <QFileInfo>
#include <QMouseEvent>

#include "Help/HelpWindow.h"
#include "Platform/Prompts.h"

namespace durovia {

void ShowHelpTopic(TPrompts& prompts, QWidget* parent, const QString& path) {
    const QString dir = HelpDir();
    const QString page = HelpTopicFile(dir, path);
    // An empty page name counts as missing, just like an absent contents file or a page that is
    // not a regular file.
    if (!QFileInfo::exists(dir + u'/' + QString::fromUtf8(kHelpContentsFile)) || page.isEmpty() ||
        !QFileInfo(page).isFile()) {
        prompts.MsgBox(parent, QString::fromUtf8(kHelpLoadError), msg_button::Ok, TMsgIcon::Error);
        return;
    }
    // The page is shown over the parent's top-level window, not over the label itself.
    THelpWindow::Instance(dir)->ShowPage(page, parent ? parent->window() : nullptr);
}

QString HelpTopicPath(const QString& keyword) {
    QString topic = keyword;
    // For example, "a\b c" becomes "::/HTML/a/b%20c.html".
    topic.replace(u' ', QStringLiteral("%20"));
    topic.replace(u'\\', u'/');
    return QStringLiteral("::/HTML/") + topic + QStringLiteral(".html");
}

THelpLabel::THelpLabel(const QString& text, const QString& keyword, bool handCursor,
                       QWidget* parent)
    : QLabel(text, parent), keyword_(keyword) {
    if (handCursor) {
        setCursor(Qt::PointingHandCursor);
    }
}

void THelpLabel::SetUnderline(bool on) {
    // Only a label that opens a topic reacts to the mouse.
    if (keyword_.isEmpty()) {
        return;
    }
    QFont f = font();
    // The font is reset only when the underline state actually changes.
    if (f.underline() != on) {
        f.setUnderline(on);
        setFont(f);
    }
}

void THelpLabel::enterEvent(QEnterEvent* event) {
    if (isEnabled()) {
        SetUnderline(true);
    }
    QLabel::enterEvent(event);
}

void THelpLabel::leaveEvent(QEvent* event) {
    if (isEnabled()) {
        SetUnderline(false);
    }
    QLabel::leaveEvent(event);
}

void THelpLabel::changeEvent(QEvent* event) {
    // A label disabled under the mouse would keep its underline for good.
    if (event->type() == QEvent::EnabledChange && !isEnabled()) {
        SetUnderline(false);
    }
    QLabel::changeEvent(event);
}

void THelpLabel::mouseReleaseEvent(QMouseEvent* event) {
    // The release counts only inside the label, so pressing the button and then dragging off the
    // label cancels the click.
    if (event->button() == Qt::LeftButton && isEnabled() &&
        rect().contains(event->position().toPoint()) && !keyword_.isEmpty()) {
        emit Clicked(keyword_);
    }
    QLabel::mouseReleaseEvent(event);
}

}  // namespace durovia
