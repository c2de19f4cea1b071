// The keyboard as the tests of the windows use it: keys go where the user's
// keys go (the open menu, else the focused control of the active window),
// Russian letters with their text, and the underlined letters of a window.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QKeySequence>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTabBar>
#include <QTest>
#include <QWidget>

namespace durovia::test_util {

// Where a key goes: the open menu, else the focused control, else the
// active window.
inline QWidget* KeyTarget() {
    if (QWidget* popup = QApplication::activePopupWidget()) {
        return popup;
    }
    if (QWidget* focus = QApplication::focusWidget()) {
        return focus;
    }
    return QApplication::activeWindow();
}

// The name of the control that has the focus, for the comparisons.
inline QString FocusName() {
    const QWidget* focus = QApplication::focusWidget();
    return focus ? focus->objectName() : QString();
}

// Presses a key that needs no text (Tab, Enter, F9, the arrows) with
// `modifiers`.
inline void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = KeyTarget();
    QVERIFY(target != nullptr);
    QTest::keyClick(target, key, modifiers);
}

// Presses the key of one character, the Russian letters included, as a
// keyboard does: the key code is the capital letter, the text the character
// itself.
inline void PressChar(QChar c, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = KeyTarget();
    QVERIFY(target != nullptr);
    QTest::sendKeyEvent(QTest::Click, target, Qt::Key(c.toUpper().unicode()), QString(c),
                        modifiers);
}

// Types `text` key by key.
inline void Type(const QString& text) {
    for (const QChar c : text) {
        PressChar(c);
    }
}

// The controls the Tab key visits from the focused one, in order, until it
// is back where it started.
inline QStringList TabChain() {
    QWidget* start = QApplication::focusWidget();
    QStringList chain{FocusName()};
    for (int i = 0; i < 60; ++i) {
        Press(Qt::Key_Tab);
        if (QApplication::focusWidget() == start) {
            break;
        }
        chain << FocusName();
    }
    return chain;
}

// Alt and a letter: a menu, a tab, a button or a label's input.
inline void Alt(QChar letter) {
    PressChar(letter.toLower(), Qt::AltModifier);
}

// The underlined letter of a text ("&Файл" → "Ф"), or the empty text.
inline QString Mnemonic(const QString& text) {
    const QKeySequence keys = QKeySequence::mnemonic(text);
    if (keys.isEmpty()) {
        return {};
    }
    return QString(QChar(char16_t(keys[0].key())));
}

// The underlined letters a window offers now, each with what carries it:
// the titles of its menu bar, its tabs, its buttons and its labels, those
// that are shown. A letter offered twice comes twice.
inline QMultiMap<QString, QString> OfferedMnemonics(const QWidget& window) {
    QMultiMap<QString, QString> offered;
    auto offer = [&offered](const QString& text, const QString& owner) {
        const QString letter = Mnemonic(text);
        if (!letter.isEmpty()) {
            offered.insert(letter, owner);
        }
    };
    for (const QMenuBar* bar : window.findChildren<QMenuBar*>()) {
        for (const QAction* menu : bar->actions()) {
            offer(menu->text(), menu->text());
        }
    }
    for (const QTabBar* tabs : window.findChildren<QTabBar*>()) {
        for (int i = 0; tabs->isVisible() && i < tabs->count(); ++i) {
            if (tabs->isTabVisible(i)) {
                offer(tabs->tabText(i), tabs->tabText(i));
            }
        }
    }
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (button->isVisible()) {
            offer(button->text(), button->objectName());
        }
    }
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        if (label->isVisible() && label->buddy() != nullptr) {
            offer(label->text(), label->text());
        }
    }
    return offered;
}

// The letters of `window` that more than one control offers, with their
// owners; empty when every letter leads to one place.
inline QStringList MnemonicClashes(const QWidget& window) {
    const QMultiMap<QString, QString> offered = OfferedMnemonics(window);
    QStringList clashes;
    for (const QString& letter : offered.uniqueKeys()) {
        if (offered.count(letter) > 1) {
            clashes << letter + u':' + offered.values(letter).join(u',');
        }
    }
    return clashes;
}

// The controls of `window` that should have an underlined letter and have
// none: the shown buttons with a text, except OK and "Отмена", which Enter
// and Escape press.
inline QStringList ButtonsWithoutMnemonic(const QWidget& window) {
    QStringList missing;
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        const QString text = button->text();
        const bool shouldHave =
            (qobject_cast<const QPushButton*>(button) && text != QStringLiteral("OK") &&
             text != QStringLiteral("Отмена")) ||
            qobject_cast<const QCheckBox*>(button);
        if (shouldHave && button->isVisible() && Mnemonic(text).isEmpty()) {
            missing << button->objectName();
        }
    }
    return missing;
}

}  // namespace durovia::test_util
