// The main window of Rubrikant with one untitled workbook, for the tests of its dialogs: a
// private home, scripted common dialogs, a fake printer, and helpers that run a command and
// answer the dialog it opens through its named controls.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTest>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

#include "platform/qt/fake_common_dialogs.h"
#include "platform/qt/fake_printer_service.h"
#include "rubrikant/main_form.h"
#include "rubrikant/start_up.h"
#include "rubrikant/workbook_window.h"
#include "tests/platform/core/temp_folder.h"
#include "tests/platform/qt/qt_test_support.h"
#include "tests/platform/qt/service_test_support.h"

namespace ov::rubrikant::dialog_test {

// One private home for the whole run: settings and recent files never touch the user's own.
inline void PrivateHome()
{
    static const ov::test::TempFolder* home = [] {
        auto* folder = new ov::test::TempFolder("rubrikant-dialogs");
        std::filesystem::create_directories(folder->Path() / "run");
        ::setenv("HOME", folder->Path().c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (folder->Path() / "config").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (folder->Path() / "run").c_str(), 1);
        ::chmod((folder->Path() / "run").c_str(), 0700);
        return folder;
    }();
    (void)home;
}

// Waits until the window's workbook reports its next change again: the window's short timer after
// a reported change has run, and a change now is an undo step of its own.
inline void WaitForChangesReported(TMDIChild& child)
{
    EXPECT_TRUE(QTest::qWaitFor([&child] { return !child.Grid().GetModified(); }, 30000))
        << "the workbook still holds back its changes";
}

// The main form shown and active, in the private home.
class TMainFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PrivateHome();
        // Another test of the same program may have made the application already.
        if (QCoreApplication::instance() == nullptr) ov::test::EnsureApplication();
        SetRubrikantSettingsFile();
        StartWordEngine();
        form_ = std::make_unique<TMainForm>(printer_);
        form_->show();
        form_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    }
    void TearDown() override
    {
        // Nothing left unsaved asks at the end.
        if (form_)
            for (TMDIChild* child : form_->Children()) child->SetModifiedMark(false);
        form_.reset();
    }

    TFakePrinterService printer_;
    std::unique_ptr<TMainForm> form_;
};

// The same with an untitled workbook window and the common dialogs answered by a fake.
class DialogWindowTest : public TMainFormTest {
protected:
    void SetUp() override
    {
        TMainFormTest::SetUp();
        if (HasFatalFailure()) return;
        child_ = form_->CreateMDIChild("");
        ASSERT_NE(child_, nullptr);
    }
    void TearDown() override
    {
        TMainFormTest::TearDown();
        EXPECT_EQ(dialogs_.AnswersLeft(), 0u);
    }

    grid::TGridWorkbook& Book() { return child_->Grid(); }
    // Triggers the command and lets answer work the dialog it opens (answer must close it).
    void RunCommand(const char* action, std::function<void(QWidget*)> answer)
    {
        QAction* command = form_->Action(action);
        ASSERT_NE(command, nullptr) << action;
        bool answered = false;
        ov::test::WhenModal([&answered, answer = std::move(answer)](QWidget* dialog) {
            answered = true;
            answer(dialog);
        });
        command->trigger();
        EXPECT_TRUE(answered) << action;
    }
    template <class T> static T* Named(QWidget* dialog, const char* name)
    {
        T* control = dialog->findChild<T*>(name);
        EXPECT_NE(control, nullptr) << name;
        return control;
    }

    TFakeCommonDialogs dialogs_;
    TDialogsOverride override_ {dialogs_};
    TMDIChild* child_ = nullptr;
};

}  // namespace ov::rubrikant::dialog_test
