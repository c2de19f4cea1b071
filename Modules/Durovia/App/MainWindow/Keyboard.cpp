// The main window's keys: the shortcuts of the commands and F1, the help of
// the input that has the focus.
#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QShortcut>

#include "Help/HelpLabel.h"
#include "MainWindow/MainWindow.h"

namespace durovia {

namespace {

// The page of the help that lists its topics.
constexpr const char* kHelpContentsKeyword = "index";

}  // namespace

void TMainWindow::CreateKeys() {
    // F9 selects the construction; Ctrl and the place of a check in the
    // "Расчет" menu run that check. The menu shows them beside the items.
    static constexpr struct {
        const char* Action;
        QKeyCombination Keys;
    } kShortcuts[] = {
        {"miFileNew", Qt::CTRL | Qt::Key_N},
        {"miFileOpen", Qt::CTRL | Qt::Key_O},
        {"miFileSave", Qt::CTRL | Qt::Key_S},
        {"miCalcAll", QKeyCombination(Qt::Key_F9)},
        {"miCalcLoadings", Qt::CTRL | Qt::Key_1},
        {"miCalcDeflect", Qt::CTRL | Qt::Key_2},
        {"miCalcDispl", Qt::CTRL | Qt::Key_3},
        {"miCalcFrost", Qt::CTRL | Qt::Key_4},
        {"N2", Qt::CTRL | Qt::Key_5},
        {"miHelpHelp", QKeyCombination(Qt::Key_F10)},
    };
    for (const auto& s : kShortcuts) {
        findChild<QAction*>(QString::fromLatin1(s.Action))->setShortcut(QKeySequence(s.Keys));
    }

    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    help->setObjectName(QStringLiteral("scHelp"));
    connect(help, &QShortcut::activated, this, &TMainWindow::ShowFocusedHelp);
}

void TMainWindow::ShowFocusedHelp() {
    // The input itself or the control it is made of (the text part of an
    // editable list).
    for (QWidget* w = QApplication::focusWidget(); w != nullptr && w != this;
         w = w->parentWidget()) {
        const auto found = decor_.find(w);
        if (found != decor_.end() && found->second.Help != nullptr && w->isEnabled()) {
            HelpLabelClick(found->second.Help->Keyword());
            return;
        }
    }
    HelpLabelClick(QString::fromLatin1(kHelpContentsKeyword));
}

}  // namespace durovia
