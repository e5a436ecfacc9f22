// Shared by the end-to-end tests: Lirna's main window as the program's start-up shows it with
// one file on its command line, with scripted dialogs and a folder of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <QTest>

#include <memory>
#include <string>

#include "lirna/main_form.h"
#include "lirna/mdi_child.h"
#include "lirna/start_up.h"
#include "platform/qt/fake_common_dialogs.h"
#include "tests/lirna/document_test_support.h"
#include "tests/platform/qt/qt_test_support.h"
#include "tests/platform/qt/service_test_support.h"

namespace ov::lirna::test {

class LirnaStartTest : public ::testing::Test {
protected:
    explicit LirnaStartTest(const char* folderName) : folder_(folderName) {}

    void SetUp() override
    {
        ov::test::EnsureApplication();
        SetLirnaSettingsFile();
        StartWordEngine();
    }
    void TearDown() override
    {
        if (form_)
            for (TWPMDIChild* child : form_->Children()) child->WPRichText1().SetModified(false);
        form_.reset();
        EXPECT_EQ(dialogs_.AnswersLeft(), 0u);
    }
    // The main window as the program's start-up shows it with one file on the command line.
    TWPMDIChild* StartWith(const std::string& file)
    {
        form_ = std::make_unique<TWPMainForm>();
        form_->SetStartFiles({file});
        form_->show();
        form_->activateWindow();
        for (int i = 0; i < 200 && form_->Children().empty(); ++i) QTest::qWait(10);
        return form_->Children().empty() ? nullptr : form_->Children()[0];
    }

    DocumentStartupFirst startup_;
    TFakeCommonDialogs dialogs_;
    TDialogsOverride override_{dialogs_};
    ov::test::TempFolder folder_;
    std::unique_ptr<TWPMainForm> form_;
};

}  // namespace ov::lirna::test
