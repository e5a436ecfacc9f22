// The page a Polish user's document gets: A4 with margins of 2 cm for a new document and for a
// file that names no page; a file that names its page keeps it.
#include <gtest/gtest.h>

#include <QTest>

#include <filesystem>
#include <string>

#include "engine/editor/rich_text.h"
#include "engine/model/text_header.h"
#include "tests/lirna/document_test_support.h"
#include "tests/lirna/lirna_window_fixture.h"
#include "tests/platform/core/temp_folder.h"

namespace ov::lirna::test {
namespace {

class NewDocumentPageTest : public LirnaChromeTest {
protected:
    ov::test::TempFolder folder_{"lirna_page"};
};

struct Page {
    int32_t width, height, left, right, top, bottom;
};

Page PageOf(TWPRichText& editor)
{
    TTextHeader& h = editor.Header();
    return {h.PageWidth(), h.PageHeight(), h.LeftMargin(), h.RightMargin(), h.TopMargin(), h.BottomMargin()};
}

void ExpectPage(const Page& page, const Page& expected)
{
    EXPECT_EQ(page.width, expected.width);
    EXPECT_EQ(page.height, expected.height);
    EXPECT_EQ(page.left, expected.left);
    EXPECT_EQ(page.right, expected.right);
    EXPECT_EQ(page.top, expected.top);
    EXPECT_EQ(page.bottom, expected.bottom);
}

constexpr Page kA4 {11906, 16838, 1134, 1134, 1134, 1134};

TEST_F(NewDocumentPageTest, ANewDocumentIsA4AndItsSavedFileSaysSo)
{
    TWPMDIChild* child = NewDocument();
    ASSERT_NE(child, nullptr);
    TWPRichText& editor = child->WPRichText1();
    ExpectPage(PageOf(editor), kA4);

    ov::test::TypeText(&editor, QString::fromUtf8("Zażółć gęślą jaźń"));
    const std::string file = (folder_.Path() / "a4.rtf").string();
    dialogs_.AnswerFiles({file});
    QTest::keyClick(&editor, Qt::Key_S, Qt::ControlModifier);
    QTest::qWait(20);
    const std::string rtf = ReadBytes(file);
    for (const char* word : {"\\paperw11906", "\\paperh16838", "\\margl1134", "\\margr1134", "\\margt1134", "\\margb1134"})
        EXPECT_NE(rtf.find(word), std::string::npos) << word;
    TWPRichText reader;
    ASSERT_TRUE(reader.LoadFromFile(file));
    ExpectPage(PageOf(reader), kA4);
}

TEST_F(NewDocumentPageTest, AFileThatNamesNoPageIsA4AndOneThatNamesItKeepsIt)
{
    const std::string text = (folder_.Path() / "notatka.txt").string();
    WriteBytes(text, "Notatka bez strony\n");
    TWPMDIChild* plain = form_->CreateMDIChild(text);
    ASSERT_NE(plain, nullptr);
    ExpectPage(PageOf(plain->WPRichText1()), kA4);

    // page-fields.rtf: A4 with margins of 2.5 cm.
    TWPMDIChild* own = form_->CreateMDIChild(LirnaData("lirna/page-fields.rtf"));
    ASSERT_NE(own, nullptr);
    ExpectPage(PageOf(own->WPRichText1()), {11906, 16838, 1417, 1417, 1417, 1417});

    // Cleared for a new text, the window goes back to A4.
    own->WPRichText1().Clear();
    ExpectPage(PageOf(own->WPRichText1()), kA4);
}

}  // namespace
}  // namespace ov::lirna::test
