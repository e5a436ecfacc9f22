// A shown Lirna main window with scripted common dialogs and a fake desktop opener, in a
// private home, for the tests of the main and document windows' chrome.
#pragma once

#include <gtest/gtest.h>

#include <QTest>

#include <memory>
#include <string>

#include "engine/editor/rich_text.h"
#include "lirna/main_form.h"
#include "lirna/mdi_child.h"
#include "lirna/start_up.h"
#include "platform/qt/desktop_opener.h"
#include "platform/qt/fake_common_dialogs.h"
#include "tests/lirna/lirna_test_support.h"
#include "tests/platform/qt/qt_test_support.h"
#include "tests/platform/qt/service_test_support.h"

namespace ov::lirna::test {

class LirnaChromeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PrivateHome();
        ov::test::EnsureApplication();
        SetLirnaSettingsFile();
        StartWordEngine();
        SetDesktopOpener(&opener_);
        Restart();
    }
    void TearDown() override
    {
        Close();
        SetDesktopOpener(nullptr);
        EXPECT_EQ(dialogs_.AnswersLeft(), 0u);
    }
    // Ends the current main window (its settings are written) and shows a new one.
    void Restart()
    {
        Close();
        form_ = std::make_unique<TWPMainForm>();
        form_->show();
        form_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    }
    void Close()
    {
        if (!form_) return;
        for (TWPMDIChild* child : form_->Children()) child->WPRichText1().SetModified(false);
        form_.reset();
    }
    // A new document window with the focus in its editor.
    TWPMDIChild* NewDocument()
    {
        TWPMDIChild* child = form_->CreateMDIChild("");
        if (child == nullptr) return nullptr;
        QTest::qWait(30);
        child->WPRichText1().setFocus();
        QTest::qWait(10);
        return child;
    }

    TFakeCommonDialogs dialogs_;
    TDialogsOverride override_ {dialogs_};
    TFakeDesktopOpener opener_;
    std::unique_ptr<TWPMainForm> form_;
};

}  // namespace ov::lirna::test
