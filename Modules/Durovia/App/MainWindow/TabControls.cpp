// The factories of the tabs' controls: each input bound to its design value,
// its label and its "(?)".
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>

#include "Help/HelpLabel.h"
#include "MainWindow/MainWindow.h"
#include "Platform/Prompts.h"

namespace durovia {

QLineEdit* TMainWindow::TextEdit(const char* name, int id) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    bindings_[edit] = {TBinding::TKind::Text, id};
    connect(edit, &QLineEdit::textChanged, this, [this, edit] { DataChanged(edit); });
    const TParamKind kind = ParamInfo(id).Kind;
    if (kind == TParamKind::RealText || kind == TParamKind::IntegerText) {
        numericFields_[edit] = kind == TParamKind::RealText;
        edit->installEventFilter(this);
    }
    return edit;
}

QComboBox* TMainWindow::ChoiceBox(const char* name, int id) {
    auto* box = new QComboBox(this);
    box->setObjectName(QString::fromLatin1(name));
    for (const std::string& item : design_.ChoiceItems(id)) {
        box->addItem(Qs(item));
    }
    box->setCurrentIndex(-1);
    bindings_[box] = {TBinding::TKind::Choice, id};
    connect(box, &QComboBox::currentIndexChanged, this, [this, box] { DataChanged(box); });
    return box;
}

QCheckBox* TMainWindow::FlagBox(const char* name, const QString& text, TFlag flag) {
    auto* box = new QCheckBox(text, this);
    box->setObjectName(QString::fromLatin1(name));
    bindings_[box] = {TBinding::TKind::Flag, 0, flag};
    connect(box, &QCheckBox::toggled, this, [this, box] { DataChanged(box); });
    return box;
}

THelpLabel* TMainWindow::HelpMark(const QString& keyword) {
    auto* label = new THelpLabel(QStringLiteral("(?)"), keyword, false, this);
    label->setObjectName(QStringLiteral("help_") + keyword);
    label->setToolTip(QStringLiteral("Справка"));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 160));
    label->setPalette(palette);
    connect(label, &THelpLabel::Clicked, this, &TMainWindow::HelpLabelClick);
    return label;
}

THelpLabel* TMainWindow::CaptionLabel(const QString& text, const QString& keyword,
                                      bool handCursor) {
    auto* label = new THelpLabel(text, keyword, handCursor, this);
    connect(label, &THelpLabel::Clicked, this, &TMainWindow::HelpLabelClick);
    return label;
}

void TMainWindow::Decorate(QWidget* input, QLabel* label, THelpLabel* help) {
    if (label) {
        label->setBuddy(input);
    }
    if (help) {
        help->setObjectName(QStringLiteral("help_") + input->objectName());
    }
    decor_[input] = {help};
}

}  // namespace durovia
