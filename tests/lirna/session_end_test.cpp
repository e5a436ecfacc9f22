// Lirna at the end of the desktop session: changed documents are asked about as at quit when
// the session lets the program ask, and their recovery copies are kept when it does not.
#include <gtest/gtest.h>

#include <QTest>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/editor/rich_text.h"
#include "lirna/document_opening.h"
#include "tests/lirna/document_test_support.h"
#include "tests/lirna/lirna_window_fixture.h"
#include "tests/platform/core/temp_folder.h"

namespace ov::lirna::test {
namespace {

class SessionEndTest : public LirnaChromeTest {
protected:
    void SetUp() override
    {
        LirnaChromeTest::SetUp();
        RemoveBackups();
    }
    void TearDown() override
    {
        LirnaChromeTest::TearDown();
        RemoveBackups();
    }
    static void RemoveBackups()
    {
        for (const std::string& backup : RecoveryBackups()) std::filesystem::remove(backup);
    }
    TWPMDIChild* Changed(const QString& text)
    {
        TWPMDIChild* child = NewDocument();
        if (child == nullptr) return nullptr;
        ov::test::TypeText(&child->WPRichText1(), text);
        QTest::keyClick(&child->WPRichText1(), Qt::Key_Right);
        return child;
    }
    // The session's permission to ask, counted.
    std::function<bool()> MayAsk(bool allowed)
    {
        return [this, allowed] {
            ++asked_;
            return allowed;
        };
    }
    int asked_ = 0;
    ov::test::TempFolder folder_{"lirna_session"};
};

TEST_F(SessionEndTest, NothingChangedNothingIsAskedAndTheProgramStays)
{
    ASSERT_NE(NewDocument(), nullptr);
    EXPECT_TRUE(form_->CommitSession(MayAsk(true)));
    EXPECT_EQ(asked_, 0);
    EXPECT_TRUE(dialogs_.Questions().empty());
    EXPECT_TRUE(form_->isVisible());
    EXPECT_TRUE(RecoveryBackups().empty());
}

TEST_F(SessionEndTest, WithLeaveToAskEveryDocumentIsAskedFirstAndCancelKeepsAll)
{
    TWPMDIChild* first = Changed(QString::fromUtf8("Pierwszy żółw"));
    TWPMDIChild* second = Changed(QString::fromUtf8("Drugi"));
    ASSERT_NE(second, nullptr);

    // No for the first, Cancel for the second: the session's end is refused and nothing changed.
    dialogs_.AnswerMessage(TMsgResult::No);
    dialogs_.AnswerMessage(TMsgResult::Cancel);
    EXPECT_FALSE(form_->CommitSession(MayAsk(true)));
    EXPECT_EQ(asked_, 1);
    ASSERT_EQ(dialogs_.Questions().size(), 2u);
    EXPECT_EQ(dialogs_.Questions()[0].Text.rfind("Czy zapisać zmiany w dokumencie", 0), 0u);
    EXPECT_TRUE(form_->isVisible());
    ASSERT_EQ(form_->Children().size(), 2u);
    EXPECT_TRUE(first->WPRichText1().GetModified());
    EXPECT_TRUE(second->WPRichText1().GetModified());

    // Yes saves the first under the name chosen, No drops the second: the program ends.
    const std::string saved = (folder_.Path() / "pierwszy.rtf").string();
    dialogs_.AnswerMessage(TMsgResult::Yes);
    dialogs_.AnswerFiles({saved});
    dialogs_.AnswerMessage(TMsgResult::No);
    EXPECT_TRUE(form_->CommitSession(MayAsk(true)));
    QTest::qWait(20);
    EXPECT_FALSE(form_->isVisible());
    EXPECT_NE(DumpOfFile(saved).find("Pierwszy żółw"), std::string::npos);
    EXPECT_TRUE(RecoveryBackups().empty());
}

TEST_F(SessionEndTest, WithoutLeaveToAskTheRecoveryCopiesAreWrittenAndANewStartBringsThemBack)
{
    TWPMDIChild* first = Changed(QString::fromUtf8("Zdanie pierwsze"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(NewDocument(), nullptr);  // unchanged: no copy
    TWPMDIChild* third = Changed(QString::fromUtf8("Zdanie trzecie"));
    ASSERT_NE(third, nullptr);

    EXPECT_TRUE(form_->CommitSession(MayAsk(false)));
    EXPECT_EQ(asked_, 1);
    EXPECT_TRUE(dialogs_.Questions().empty());
    EXPECT_TRUE(form_->isVisible());
    EXPECT_TRUE(first->WPRichText1().GetModified());
    EXPECT_EQ(RecoveryBackups().size(), 2u);

    // The session ends the program without closing its windows; the next start restores both.
    Close();
    Restart();
    ASSERT_EQ(form_->Children().size(), 2u);
    std::string texts;
    for (TWPMDIChild* child : form_->Children()) texts += BodyText(child->WPRichText1());
    EXPECT_NE(texts.find("Zdanie pierwsze"), std::string::npos) << texts;
    EXPECT_NE(texts.find("Zdanie trzecie"), std::string::npos) << texts;
}

}  // namespace
}  // namespace ov::lirna::test
