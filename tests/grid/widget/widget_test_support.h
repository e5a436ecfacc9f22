// Helpers of the grid widget tests: the application and typing of any characters.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

namespace ov::test {

// The application widgets need; kept to the end of the process, as Qt's devices must outlive
// every widget.
inline void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "test_grid_widget";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
}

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
