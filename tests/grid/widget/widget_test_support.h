// Helpers of the grid widget tests: typing of any characters (the application object comes from
// the Qt canvas tests' support).
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

#include "tests/platform/qt/qt_test_support.h"

namespace ov::test {

// Types text as keys carrying their characters (QTest's own typing knows only ASCII).
inline void Type(QWidget* target, const QString& text)
{
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &release);
    }
}

// Types text as a keyboard does on a US layout: a character that needs Shift comes after a press
// of Shift on its own (a key without text) and carries the Shift modifier; every key has its
// own key code. Each key goes to the target as the window would deliver it.
inline void TypeKeys(QWidget* target, const QString& text)
{
    static const QString shifted = QStringLiteral("~!@#$%^&*()_+{}|:\"<>?");
    auto send = [target](QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, const QString& chars) {
        QKeyEvent event(type, key, modifiers, chars);
        QApplication::sendEvent(target, &event);
    };
    for (QChar c : text) {
        const bool shift = c.isUpper() || shifted.contains(c);
        const Qt::KeyboardModifiers modifiers = shift ? Qt::ShiftModifier : Qt::NoModifier;
        const int key = c.isLetter() ? int(c.toUpper().unicode()) : int(c.unicode());
        if (shift) send(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier, QString());
        send(QEvent::KeyPress, key, modifiers, QString(c));
        send(QEvent::KeyRelease, key, modifiers, QString(c));
        if (shift) send(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier, QString());
    }
}

}  // namespace ov::test
