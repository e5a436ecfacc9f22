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

}  // namespace ov::test
