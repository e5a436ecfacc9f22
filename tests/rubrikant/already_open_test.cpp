// A workbook open already is not opened a second time, from the open dialog, the recent files or
// a second start: its window comes forward as it is, with the changes it holds.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <filesystem>
#include <string>

#include "platform/qt/fake_common_dialogs.h"
#include "rubrikant/main_form.h"
#include "rubrikant/workbook_window.h"
#include "tests/platform/core/temp_folder.h"
#include "tests/rubrikant/dialog_test_support.h"

namespace ov::rubrikant {
namespace {

class AlreadyOpenTest : public dialog_test::TMainFormTest {
protected:
    void SetUp() override
    {
        TMainFormTest::SetUp();
        std::filesystem::copy_file(std::string(OV_TEST_DATA) + "/rubrikant/kept_lo.xls", file_);
    }
    QMdiSubWindow* Active() { return form_->findChild<QMdiArea*>()->activeSubWindow(); }

    const ov::test::TempFolder folder_ {"rubrikant_already_open"};
    const std::string file_ = folder_ / "budżet.xls";
    TFakeCommonDialogs dialogs_;
    TDialogsOverride override_ {dialogs_};
};

TEST_F(AlreadyOpenTest, TheOpenWindowComesForwardWithItsChanges)
{
    TMDIChild* first = form_->CreateMDIChild(file_);
    ASSERT_NE(first, nullptr);
    first->Grid().SetCellText(1, 7, u"zmiana");
    first->SetModifiedMark(true);
    TMDIChild* other = form_->CreateMDIChild("");
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(form_->Children().size(), 2u);
    EXPECT_EQ(Active()->widget(), other);

    // The open dialog, and the same file named another way.
    dialogs_.AnswerFiles({file_});
    form_->Action("FileOpen")->trigger();
    EXPECT_EQ(form_->Children().size(), 2u);
    EXPECT_EQ(Active()->widget(), first);
    form_->CreateMDIChild("");
    const std::string roundabout = (std::filesystem::path(folder_.Path()) / ".." /
                                    std::filesystem::path(folder_.Path()).filename() / "budżet.xls")
                                       .string();
    EXPECT_EQ(form_->CreateMDIChild(roundabout), first);
    EXPECT_EQ(Active()->widget(), first);

    // A second start with the file.
    form_->CreateMDIChild("");
    form_->OnSecondInstance("rubrikant \"" + file_ + "\"");
    QCoreApplication::processEvents();
    EXPECT_EQ(form_->Children().size(), 4u);
    EXPECT_EQ(Active()->widget(), first);
    EXPECT_EQ(first->Grid().GetCellText(1, 7), u"zmiana");
    EXPECT_TRUE(first->ModifiedMark());
    EXPECT_EQ(dialogs_.AnswersLeft(), 0u);
}

}  // namespace
}  // namespace ov::rubrikant
