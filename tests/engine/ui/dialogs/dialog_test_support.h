// What the formatting dialogs' tests share: the modal form as a person meets it (a timer acts on
// the active modal window), the named controls, the fixture document and the values it holds.
#pragma once

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/engine/editor/editor_test_support.h"

namespace ov::test {

// Runs act on the modal form once it is shown; then run() (which shows it modally) returns. A
// form that never shows fails the test, and is not waited for.
inline void WhenModal(const std::function<void(QWidget& form)>& act, int triesLeft = 200)
{
    QTimer::singleShot(10, [act, triesLeft] {
        QWidget* form = QApplication::activeModalWidget();
        if (form && form->isVisible()) {
            act(*form);
            return;
        }
        if (triesLeft > 0) WhenModal(act, triesLeft - 1);
        else ADD_FAILURE() << "no modal form was shown";
    });
}

// The named control of the form, or a failed test.
template <class T>
T* Control(QWidget& form, const char* name)
{
    T* control = form.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
}

// The edit line inside a spin-box style control.
inline QLineEdit* EditLine(QWidget* control)
{
    return control->findChild<QLineEdit*>();
}

inline std::string DialogsData(const char* file)
{
    return std::string(OV_TEST_DATA) + "/ui/dialogs/" + file;
}

// The values the fixture's script asked for: "subject.key" to each value given (tab stops
// repeat their key).
inline std::multimap<std::string, std::string> DialogsOracle()
{
    std::multimap<std::string, std::string> values;
    QFile file(QString::fromStdString(DialogsData("dialogs.oracle")));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    for (const QByteArray& line : file.readAll().split('\n')) {
        const qsizetype eq = line.indexOf('=');
        if (eq > 0) values.emplace(line.left(eq).toStdString(), line.mid(eq + 1).toStdString());
    }
    return values;
}

inline int OracleInt(const std::multimap<std::string, std::string>& oracle, const std::string& key)
{
    auto it = oracle.find(key);
    EXPECT_NE(it, oracle.end()) << key;
    return it == oracle.end() ? 0 : std::stoi(it->second);
}

}  // namespace ov::test
