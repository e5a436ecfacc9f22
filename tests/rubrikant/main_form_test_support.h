// The spreadsheet's main form shown and active for a window test, in a private home folder.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

#include <memory>

#include "platform/qt/fake_printer_service.h"
#include "rubrikant/main_form.h"
#include "rubrikant/start_up.h"
#include "rubrikant/workbook_window.h"
#include "tests/platform/qt/qt_test_support.h"
#include "tests/rubrikant/dialog_test_support.h"

namespace ov::rubrikant {

class TMainFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dialog_test::PrivateHome();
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

}  // namespace ov::rubrikant
