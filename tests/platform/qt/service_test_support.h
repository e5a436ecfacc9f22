// Helpers of the window service tests: screenshots into OV_TEST_OUTPUT and answering modal
// dialogs as a person would.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace ov::test {

// Keeps a picture in the test program's output folder.
inline void KeepImage(const QImage& image, const QString& name)
{
    QString folder = qEnvironmentVariable("OV_TEST_OUTPUT");
#ifdef OV_TEST_OUTPUT
    if (folder.isEmpty()) folder = QStringLiteral(OV_TEST_OUTPUT);
#endif
    if (folder.isEmpty()) folder = QStringLiteral("output");
    QDir().mkpath(folder);
    EXPECT_TRUE(image.save(folder + "/" + name)) << name.toStdString();
}

// Keeps a picture of the window in the test program's output folder.
inline void KeepShot(QWidget* window, const QString& name)
{
    KeepImage(window->grab().toImage(), name);
}

// Runs action on the next modal window once it shows (the caller then opens it and waits in
// its event loop); the action must close it.
inline void WhenModal(std::function<void(QWidget*)> action, int triesLeft = 200)
{
    QTimer::singleShot(10, [action = std::move(action), triesLeft]() mutable {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr && modal->isVisible()) {
            action(modal);
            return;
        }
        if (triesLeft > 0)
            WhenModal(std::move(action), triesLeft - 1);
        else
            ADD_FAILURE() << "no modal window showed";
    });
}

// Types text as key presses carrying their characters (QTest's own typing knows only ASCII).
inline void TypeText(QWidget* target, const QString& text)
{
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &release);
    }
}

}  // namespace ov::test
