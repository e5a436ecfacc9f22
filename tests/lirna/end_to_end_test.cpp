// What a user does first: Lirna's start-up opens a real document, a word is typed and the
// file saved with Ctrl+S; the saved file holds exactly the opened document with that word.
#include <gtest/gtest.h>

#include <QMdiArea>
#include <QTest>

#include <filesystem>
#include <memory>

#include "engine/editor/rich_text.h"
#include "lirna/main_form.h"
#include "lirna/mdi_child.h"
#include "lirna/start_up.h"
#include "platform/qt/fake_common_dialogs.h"
#include "tests/engine/model/document_dump.h"
#include "tests/lirna/document_test_support.h"
#include "tests/lirna/start_fixture.h"
#include "tests/platform/qt/qt_test_support.h"
#include "tests/platform/qt/service_test_support.h"

namespace ov::lirna::test {
namespace {

class EndToEndTest : public LirnaStartTest {
protected:
    EndToEndTest() : LirnaStartTest("lirna_e2e") {}

    // Types a word where the document starts, then clicks into the page as a person would.
    void TypeWordAndClick(TWPMDIChild* child, const QString& word)
    {
        TWPRichText& editor = child->WPRichText1();
        editor.setFocus();
        QTest::qWait(20);
        ov::test::TypeText(&editor, word);
        QTest::mouseClick(&editor, Qt::LeftButton, Qt::NoModifier, QPoint(editor.width() / 2, editor.height() / 3));
        QTest::qWait(20);
    }
};

TEST_F(EndToEndTest, CorpusRtfOpenedEditedAndSavedHoldsTheEditAndNothingElseChanged)
{
    const std::string file = folder_ / "formatting.rtf";
    std::filesystem::copy_file(std::string(OV_TEST_DATA) + "/rtf/corpus/formatting.rtf", file);
    const std::string opened = test::DumpOfFile(file);
    TWPMDIChild* child = StartWith(file);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->windowTitle().toStdString(), "formatting.rtf");
    const QString word = QString::fromUtf8("Źrebię");
    TypeWordAndClick(child, word);
    ASSERT_TRUE(child->WPRichText1().GetModified());
    ov::test::KeepShot(form_.get(), "lirna-e2e-typed.png");
    QTest::keyClick(&child->WPRichText1(), Qt::Key_S, Qt::ControlModifier);
    QTest::qWait(20);
    EXPECT_TRUE(dialogs_.Questions().empty());
    EXPECT_FALSE(child->WPRichText1().GetModified());

    // The saved file reads back as the window's document, which is the opened file with the
    // word where the caret stood when the document opened: at its start.
    const std::string saved = test::DumpOfFile(file);
    EXPECT_EQ(saved, ov::test::DumpDocumentComplete(*child->WPRichText1().RTFData()));
    TWPRichText expected;
    ASSERT_TRUE(expected.LoadFromFile(std::string(OV_TEST_DATA) + "/rtf/corpus/formatting.rtf"));
    expected.SetCPPosition(0);
    expected.InputString(word.toStdString());
    EXPECT_EQ(saved, ov::test::DumpDocumentComplete(*expected.RTFData()));
    EXPECT_NE(saved, opened);
    EXPECT_NE(saved.find(word.toStdString()), std::string::npos);
}

TEST_F(EndToEndTest, HtmlAndTextEditedAndSavedInTheirOwnFormatReopenWithTheEdit)
{
    struct TCase {
        const char* data;
        const char* name;
        const char* word;
    } cases[] = {
        {"html/libreoffice.html", "strona.html", "Żubrówka"},
        {"text/polish-cp1250.txt", "notatka.txt", "Łabędź"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = folder_ / c.name;
        std::filesystem::copy_file(std::string(OV_TEST_DATA) + "/" + c.data, file);
        TWPMDIChild* child = StartWith(file);
        ASSERT_NE(child, nullptr);
        TypeWordAndClick(child, QString::fromUtf8(c.word));
        QTest::keyClick(&child->WPRichText1(), Qt::Key_S, Qt::ControlModifier);
        QTest::qWait(20);
        EXPECT_FALSE(child->WPRichText1().GetModified());
        ov::test::KeepShot(form_.get(), QString("lirna-e2e-%1.png").arg(c.name));
        form_.reset();

        TWPMDIChild* reopened = StartWith(file);
        ASSERT_NE(reopened, nullptr);
        EXPECT_NE(BodyText(reopened->WPRichText1()).find(c.word), std::string::npos)
            << BodyText(reopened->WPRichText1()).substr(0, 300) << "\n--- saved bytes:\n" << ReadBytes(file).substr(0, 200);
        EXPECT_EQ(std::filesystem::path(file).extension(), std::filesystem::path(c.name).extension());
    }
    EXPECT_TRUE(dialogs_.Questions().empty());
}

}  // namespace
}  // namespace ov::lirna::test
