// Runs a program's commands the way a user does and looks at every window they show: each
// modal window (and any new top-level one) is searched for English words, kept as a picture in
// OV_TEST_OUTPUT and closed with Esc, and so is whatever closing it shows next.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/platform/qt/english_words.h"
#include "tests/platform/qt/service_test_support.h"

namespace ov::test {

// What one command showed.
struct TSweepResult {
    int Windows = 0;
    std::vector<std::string> English;
    bool Done = false;
};

// The exceptions: texts a program shows in English as its makers wrote them, each with where
// it comes from.
using TEnglishExceptions = std::map<QString, std::string>;

inline void NoteWindow(QWidget* window, const QString& shot, TSweepResult& result, const TEnglishExceptions& allowed)
{
    std::set<QString> texts;
    for (const auto& [text, source] : allowed) texts.insert(text);
    for (const std::string& e : EnglishShown(VisibleTexts(window), texts)) result.English.push_back(e);
    KeepShot(window, QStringLiteral("%1_%2.png").arg(shot).arg(result.Windows++));
}

inline void CloseWindow(QWidget* window)
{
    QTest::keyClick(window, Qt::Key_Escape);
    if (window->isVisible()) {
        if (auto* dialog = qobject_cast<QDialog*>(window))
            dialog->reject();
        else
            window->close();
    }
}

// Answers the modal windows that show within the tries (20 ms apart).
inline void SweepModals(std::shared_ptr<TSweepResult> result, QString shot, std::shared_ptr<TEnglishExceptions> allowed,
                        int triesLeft)
{
    QTimer::singleShot(20, [result, shot, allowed, triesLeft] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr && modal->isVisible() && result->Windows < 6) {
            QTest::qWait(60);
            NoteWindow(modal, shot, *result, *allowed);
            // What closing it shows next is answered as well.
            SweepModals(result, shot, allowed, 25);
            CloseWindow(modal);
            return;
        }
        if (triesLeft > 0)
            SweepModals(result, shot, allowed, triesLeft - 1);
        else
            result->Done = true;
    });
}

// Runs the action and sweeps what it shows; the result tells how many windows there were and
// the English words they showed.
inline TSweepResult RunAndSweep(QAction* action, const QString& shot, const TEnglishExceptions& allowed,
                                QWidget* mainWindow)
{
    auto result = std::make_shared<TSweepResult>();
    auto exceptions = std::make_shared<TEnglishExceptions>(allowed);
    std::set<QWidget*> before;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) before.insert(w);
    SweepModals(result, shot, exceptions, 50);
    action->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return result->Done; }, 20000)) << shot.toStdString();
    // A window that is not modal stays open after the command: looked at and closed too.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || before.count(w) || w == mainWindow || qobject_cast<QMenu*>(w)) continue;
        QTest::qWait(60);
        NoteWindow(w, shot, *result, allowed);
        CloseWindow(w);
    }
    return *result;
}

// The actions of a window's menus and their submenus, in menu order.
inline std::vector<QAction*> MenuActions(QMenuBar* bar)
{
    std::vector<QAction*> actions;
    std::vector<QMenu*> menus;
    for (QAction* top : bar->actions())
        if (top->menu()) menus.push_back(top->menu());
    for (size_t i = 0; i < menus.size(); ++i) {
        for (QAction* action : menus[i]->actions()) {
            if (action->isSeparator()) continue;
            if (action->menu())
                menus.push_back(action->menu());
            else
                actions.push_back(action);
        }
    }
    return actions;
}

// Whether the caption says the command opens a dialog ("Otwórz...").
inline bool OpensDialog(const QAction* action)
{
    return action->text().endsWith(QStringLiteral("...")) || action->text().endsWith(QChar(0x2026));
}

// The commands of a window's menus that open a dialog, then the extra ones not yet among them.
inline std::vector<QAction*> DialogCommands(QMenuBar* bar, const std::vector<QAction*>& more)
{
    std::vector<QAction*> commands;
    for (QAction* action : MenuActions(bar))
        if (OpensDialog(action)) commands.push_back(action);
    for (QAction* action : more)
        if (std::find(commands.begin(), commands.end(), action) == commands.end()) commands.push_back(action);
    return commands;
}

// Runs each command (after `before`, which sets the focus a user would have) and sweeps what it
// shows. The report has a line for each command disabled, each that showed no window (unless
// `noWindow` says why) and each English word seen; shots are named `prefix` and the command.
inline std::vector<std::string> SweepCommands(const std::vector<QAction*>& commands, const QString& prefix,
                                              const TEnglishExceptions& allowed,
                                              const std::map<QString, std::string>& noWindow, QWidget* mainWindow,
                                              const std::function<void()>& before = {})
{
    std::vector<std::string> report;
    for (QAction* action : commands) {
        QString name = action->objectName().isEmpty() ? action->text() : action->objectName();
        SCOPED_TRACE(name.toStdString());
        if (!action->isEnabled()) {
            report.push_back(name.toStdString() + ": disabled");
            continue;
        }
        if (before) before();
        const TSweepResult seen = RunAndSweep(action, prefix + QString(name).remove(u'&').remove(u'.'), allowed, mainWindow);
        if (seen.Windows == 0 && !noWindow.count(name)) report.push_back(name.toStdString() + ": no window");
        for (const std::string& english : seen.English) report.push_back(name.toStdString() + ": " + english);
    }
    return report;
}

// The report as lines, for a failed expectation.
inline std::string ReportLines(const std::vector<std::string>& report)
{
    std::string lines;
    for (const std::string& line : report) lines += line + "\n";
    return lines;
}

}  // namespace ov::test
