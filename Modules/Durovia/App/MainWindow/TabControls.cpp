// The factories of the tabs' controls: each input bound to its design value,
// its label and its "(?)".
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QStatusBar>

#include "Help/HelpLabel.h"
#include "MainWindow/MainWindow.h"
#include "Platform/Prompts.h"

namespace durovia {

// Every text change reaches DataChanged. Fields whose parameter kind is real or integer text are
// also entered in numericFields_ (true for real), have their events filtered by the window, and
// get FieldTextChanged as a second slot. Qt calls slots in the order they were connected, so that
// slot runs after DataChanged.
QLineEdit* TMainWindow::TextEdit(const char* name, int id) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    bindings_[edit] = {TBinding::TKind::Text, id};
    connect(edit, &QLineEdit::textChanged, this, [this, edit] { DataChanged(edit); });
    const TParamKind kind = ParamInfo(id).Kind;
    if (kind == TParamKind::RealText || kind == TParamKind::IntegerText) {
        numericFields_[edit] = kind == TParamKind::RealText;
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { FieldTextChanged(edit); });
    }
    return edit;
}

// The message is cleared only when it names this field. For example, correcting "12a" to "12"
// clears it.
void TMainWindow::FieldTextChanged(QLineEdit* edit) {
    // An emptied field is not put right yet: the user is typing anew.
    if (statusField_ == edit && !edit->text().isEmpty() && FieldCheck(edit).empty()) {
        statusBar()->clearMessage();
    }
}

QComboBox* TMainWindow::ChoiceBox(const char* name, int id) {
    auto* box = new QComboBox(this);
    box->setObjectName(QString::fromLatin1(name));
    for (const std::string& item : design_.ChoiceItems(id)) {
        box->addItem(Qs(item));
    }
    // The list is reset after adding the items, because adding to an empty box selects the first
    // item. Since the connection is made afterwards, neither that selection nor the reset calls
    // DataChanged.
    box->setCurrentIndex(-1);
    bindings_[box] = {TBinding::TKind::Choice, id};
    connect(box, &QComboBox::currentIndexChanged, this, [this, box] { DataChanged(box); });
    return box;
}

QCheckBox* TMainWindow::FlagBox(const char* name, const QString& text, TFlag flag) {
    auto* box = new QCheckBox(text, this);
    box->setObjectName(QString::fromLatin1(name));
    // A flag input is told apart by its flag; its Id stays 0.
    bindings_[box] = {TBinding::TKind::Flag, 0, flag};
    connect(box, &QCheckBox::toggled, this, [this, box] { DataChanged(box); });
    return box;
}

THelpLabel* TMainWindow::HelpMark(const QString& keyword) {
    auto* label = new THelpLabel(QStringLiteral("(?)"), keyword, false, this);
    // Decorate renames the mark to help_ plus the input's object name.
    label->setObjectName(QStringLiteral("help_") + keyword);
    label->setToolTip(QStringLiteral("Справка"));
    // Blue while it opens its topic; a disabled one takes the palette's
    // disabled text colour, as its input does.
    QPalette palette = label->palette();
    // The Disabled group is left alone, so a disabled mark greys out with its input.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::WindowText, QColor(0, 0, 160));
    }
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

// Making the label the input's buddy is how the caption label of an input is found. decor_ gets an
// entry even when help is null, and a second call for the same input replaces it.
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
