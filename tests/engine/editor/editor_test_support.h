// Helpers of the editor tests: the application and the engine's start-up, a shown editor, and
// the folder where screenshots go.
#pragma once

#include <QApplication>
#include <QDir>
#include <QImage>

#include <memory>
#include <string>

#include "engine/editor/editor_environment.h"
#include "engine/editor/rtf_edit.h"
#include "tests/platform/qt/qt_test_support.h"

namespace ov::test {

inline void EnsureEditorStartup()
{
    EnsureApplication();
    WPEditorStartup();
}

// A fixture's first member, so the application and the editor environment exist before the
// members that need them are made.
struct EditorStartupFirst {
    EditorStartupFirst() { EnsureEditorStartup(); }
};

// The folder for screenshots: $OV_TEST_OUTPUT, else the build's.
inline std::string TestOutputFolder()
{
    QString folder = qEnvironmentVariable("OV_TEST_OUTPUT");
#ifdef OV_TEST_OUTPUT
    if (folder.isEmpty()) folder = QStringLiteral(OV_TEST_OUTPUT);
#endif
    if (folder.isEmpty()) folder = QDir::tempPath() + QStringLiteral("/ov_test_output");
    QDir().mkpath(folder);
    return folder.toStdString();
}

// A top-level editor of the given client size, shown and with its first notifications done.
inline std::unique_ptr<TWPCustomRtfEdit> ShownEditor(int width = 800, int height = 600)
{
    EnsureEditorStartup();
    auto ed = std::make_unique<TWPCustomRtfEdit>();
    ed->resize(width, height);
    ed->show();
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    TWPCustomRtfEdit::ProcessPostedNotifications();
    return ed;
}

inline void Settle()
{
    for (int i = 0; i < 3; ++i) {
        TWPCustomRtfEdit::ProcessPostedNotifications();
        QApplication::processEvents();
    }
}

}  // namespace ov::test
