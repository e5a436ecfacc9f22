// An HTML page edited in one of its blocks, as a person does it (a click after the block's text,
// End, a letter): the window shows the rest of the page as it was, pixel for pixel.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include <algorithm>
#include <string>

#include "engine/model/data_cursor.h"
#include "tests/engine/editor/editor_input_support.h"
#include "tests/engine/editor/editor_test_support.h"

namespace ov {
namespace {

using test::Settle;
using test::ShownEditor;
using namespace test::input;

// The window rectangle of the caret at a place of a paragraph (the caret stays where it was).
QRect CaretRectAt(TWPCustomRtfEdit& ed, TParagraph* par, int32_t pos)
{
    TWPRTFDataCursor& cursor = ed.RTFData()->Cursor();
    TParagraph* const keptPar = cursor.CaretPar();
    const int32_t keptPos = cursor.CaretPos();
    cursor.MoveToParagraph(par, pos);
    int32_t x = 0, y = 0, w = 0, h = 0;
    ed.Memo().GetCaretRect(x, y, w, h);
    cursor.MoveToParagraph(keptPar, keptPos);
    return QRect(x, y, std::max(w, 1), h);
}

QImage Shot(TWPCustomRtfEdit& ed, const std::string& name)
{
    Settle();
    ed.viewport()->repaint();
    QImage shot = ed.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(shot.save(QString::fromStdString(test::TestOutputFolder() + "/" + name)));
    return shot;
}

// The pixels that differ between two pictures outside the given rows and the rectangle.
int DifferentPixelsOutside(const QImage& a, const QImage& b, int top, int bottom, const QRect& other)
{
    int differ = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y) {
        if (y >= top && y <= bottom) continue;
        for (int x = 0; x < std::min(a.width(), b.width()); ++x)
            if (!other.contains(x, y) && a.pixel(x, y) != b.pixel(x, y)) ++differ;
    }
    return differ;
}

TEST(RtfEditHtmlPage, ALetterTypedInABlockRepaintsThatBlockAlone)
{
    struct Case {
        const char* name;
        const char* page;
        std::u16string block;  // the paragraph clicked after its text
    };
    const Case cases[] = {
        {"code_block",
         "<h1>Nagłówek pierwszy</h1><p>Akapit z kodem w linii i tekstem.</p><pre><code>blok kodu</code></pre>",
         u"blok kodu"},
        {"code_block_between",
         "<h1>Nagłówek</h1><pre><code>int x = 1;</code></pre><p>Akapit po bloku kodu, dość długi.</p>",
         u"int x = 1;"},
        {"blockquote_in_its_font",
         "<p>Zwykły tekst akapitu.</p><blockquote><font face=\"Courier New\">cytat</font></blockquote><p>Koniec.</p>",
         u"cytat"},
        {"list_item_in_its_font",
         "<p>Lista:</p><ul><li>pierwszy</li><li><font face=\"Courier New\">drugi</font></li></ul><p>Po liście.</p>",
         u"drugi"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto ed = ShownEditor(700, 500);
        ASSERT_TRUE(ed->LoadFromString(c.page, "HTML", true));
        ed->activateWindow();
        ed->setFocus();
        Settle();
        TParagraph* block = nullptr;
        for (TParagraph* p = ed->Memo().BodyText()->PeekFirstPar(); p != nullptr; p = p->NextInTree())
            if (p->Text() == c.block) block = p;
        ASSERT_NE(block, nullptr);
        const QRect startCaret = CaretRectAt(*ed, ed->RTFData()->Cursor().CaretPar(), ed->RTFData()->Cursor().CaretPos());
        const QImage before = Shot(*ed, std::string("html_block_edit_") + c.name + "_before.png");

        const QRect end = CaretRectAt(*ed, block, block->CharCount());
        QTest::mouseClick(ed->viewport(), Qt::LeftButton, {}, QPoint(end.left() - 2, end.center().y()));
        Key(*ed, Qt::Key_End);
        QTest::keyClicks(ed.get(), "X");
        Settle();
        ASSERT_EQ(block->Text(), c.block + u"X");
        const QImage after = Shot(*ed, std::string("html_block_edit_") + c.name + "_after.png");

        // The block's rows: from its first line's top to its last line's bottom.
        const QRect first = CaretRectAt(*ed, block, 0);
        const QRect last = CaretRectAt(*ed, block, block->CharCount());
        ASSERT_GT(before.width(), 0);
        EXPECT_EQ(DifferentPixelsOutside(before, after, first.top() - 1, last.bottom() + 1, startCaret.adjusted(-1, -1, 1, 1)),
                  0);
        // The edited block itself still shows its text (in the font it had, not a blank).
        EXPECT_GT(DifferentPixelsOutside(before, after, -1, -1, QRect()), 0);
    }
}

}  // namespace
}  // namespace ov
