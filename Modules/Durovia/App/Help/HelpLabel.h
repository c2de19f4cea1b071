// The help labels of the main window: a "(?)" beside an input, or a caption
// label that opens the input's help topic when clicked.
#pragma once

#include <QLabel>
#include <QString>

namespace durovia {

class TPrompts;

// The text shown when a help topic cannot be shown.
inline constexpr const char* kHelpLoadError = "Ошибка загрузки файла справки!";

// Shows the topic `path` (HelpTopicPath) of the program's help (HelpDir) in
// the help window. A missing help or a missing page shows kHelpLoadError
// with the error icon.
void ShowHelpTopic(TPrompts& prompts, QWidget* parent, const QString& path);

// The topic path of a help keyword inside the help file: "::/HTML/" + the
// keyword + ".html", with every blank as "%20" and every "\" as "/".
QString HelpTopicPath(const QString& keyword);

// THelpLabel underlines itself while the mouse is over it and it is enabled,
// and emits Clicked with its keyword when an enabled label is clicked. A label
// without a keyword only shows the hand cursor, when asked to, and does
// nothing when clicked.
class THelpLabel : public QLabel {
    Q_OBJECT

  public:
    THelpLabel(const QString& text, const QString& keyword, bool handCursor,
               QWidget* parent = nullptr);

    const QString& Keyword() const { return keyword_; }

  signals:
    void Clicked(const QString& keyword);

  protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void SetUnderline(bool on);

    QString keyword_;
};

}  // namespace durovia
