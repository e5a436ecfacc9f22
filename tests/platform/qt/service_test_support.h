// Helpers of the window service tests: screenshots into OV_TEST_OUTPUT and answering modal
// dialogs as a person would.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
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

// In a file dialog: chooses the index-th (from 1) file type by keys, then types the name and
// presses Enter; a non-empty shot keeps a picture of the dialog before Enter.
inline void ChooseFileTypeAndName(QWidget* w, int index, const QString& name, const QString& shot = {})
{
    auto* dialog = qobject_cast<QFileDialog*>(w);
    ASSERT_NE(dialog, nullptr);
    auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
    ASSERT_NE(types, nullptr);
    types->setFocus();
    QTest::keyClick(types, Qt::Key_Home);
    for (int i = 1; i < index; ++i) QTest::keyClick(types, Qt::Key_Down);
    ASSERT_EQ(types->currentIndex(), index - 1);
    auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->selectAll();
    TypeText(edit, name);
    if (!shot.isEmpty()) KeepShot(dialog, shot);
    QTest::keyClick(edit, Qt::Key_Return);
}

}  // namespace ov::test
