// Tests of the cursor's selection on a real document: word, sentence and bracket selection,
// word-wise dragging, ranges, rows and rectangles of cells, the selected text and the walk over
// the selection.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "engine/model/data_collection.h"
#include "engine/model/data_cursor.h"
#include "engine/model/paragraph.h"
#include "engine/model/text_obj.h"
#include "platform/core/code_page.h"
#include "platform/core/unicode.h"
#include "tests/engine/model/cursor_test_support.h"
#include "tests/engine/model/model_test_support.h"
#include "tests/engine/model/table_support.h"

namespace ov {
namespace {

class SelectionTest : public ::testing::Test {
protected:
    SelectionTest() { cursor.SetEngine(&engine); }
    TParagraph* Par(std::u16string_view text)
    {
        TWPRTFDataBlock* body = doc.BodyBlock();
        TParagraph* par = body->PeekFirstPar() ? body->AppendPar(true) : body->GetFirstPar();
        par->AppendText(text, 0);
        return par;
    }
    // The selection as "start-path@offset..end-path@offset".
    std::string Sel()
    {
        int32_t s = 0, e = 0;
        TParagraph* sp = cursor.GetSelStartPar(s);
        TParagraph* ep = cursor.GetSelEndPar(e);
        return test::PathOf(sp) + "@" + std::to_string(s) + ".." + test::PathOf(ep) + "@" + std::to_string(e);
    }
    std::u16string SelectedText()
    {
        std::u16string out;
        TWPSelectionEnum cb;
        cb.Char = [&](char16_t& c, int32_t, TParagraph&, bool&) { out += c; };
        cursor.EnumSelection(0, cb);
        return out;
    }

    TWPRTFDataCollection doc;
    TWPRTFDataCursor& cursor = doc.Cursor();
    test::FakeCursorEngine engine;
};

TEST_F(SelectionTest, SelectWordAtReadsWholeCharacterCodes)
{
    struct Case {
        const char* name;
        std::u16string text;
        int32_t at;
        std::u16string expected;
    };
    const Case cases[] = {
        {"parenthesis to its match", u"x (a (b) c) y", 2, u"(a (b) c)"},
        {"closing parenthesis back to its match", u"x (a (b) c) y", 10, u"(a (b) c)"},
        {"unmatched bracket", u"x [a y", 2, u"["},
        {"angle brackets", u"<b>", 0, u"<b>"},
        {"field start to its end, nested", u"\u0002a\u0002b\u0003\u0003 z", 0, u"\u0002a\u0002b\u0003\u0003"},
        {"word before a comma", u"word, next", 1, u"word"},
        {"digits inside a word", u"abc123def x", 4, u"abc123def"},
        {"Polish letters are letters", u"źdźbło śmiało", 9, u"śmiało"},
        {"ś is no bracket", u"aś) b", 0, u"aś"},
        {"word in a sentence", u"Pierwsze zdanie. Drugie zdanie!", 20, u"Drugie"},
    };
    for (const Case& c : cases) {
        TParagraph* p = Par(c.text);
        EXPECT_TRUE(cursor.SelectWordAt(p, c.at, false)) << c.name;
        EXPECT_EQ(Utf16ToUtf8(SelectedText()), Utf16ToUtf8(c.expected)) << c.name;
        cursor.HideSelection();
    }
}

TEST_F(SelectionTest, RepeatedWordSelectionGrowsToTheSentenceThenTheParagraph)
{
    TParagraph* p = Par(u"Cena 3.50 zł. Drugie zdanie tu! Koniec");
    ASSERT_TRUE(cursor.SelectWordAt(p, 16, true));
    EXPECT_EQ(Utf16ToUtf8(SelectedText()), "Drugie");
    cursor.SelectWordAt(p, 16, true);
    EXPECT_EQ(Utf16ToUtf8(SelectedText()), "Drugie zdanie tu!");
    cursor.SelectWordAt(p, 16, true);
    EXPECT_EQ(Utf16ToUtf8(SelectedText()), Utf16ToUtf8(p->Text()));
    // A number's decimal point ends no sentence.
    cursor.HideSelection();
    cursor.SelectWordAt(p, 0, false);
    cursor.SelectWordAt(p, 0, true);
    EXPECT_EQ(Utf16ToUtf8(SelectedText()), "Cena 3.50 zł.");
}

TEST_F(SelectionTest, DraggingWordWiseSelectsWholeWordsAndRestoresTheAnchor)
{
    TParagraph* p = Par(u"alpha beta gamma");
    cursor.MoveToParagraph(p, 2);
    cursor.SetSelecting(true);
    cursor.MoveToParagraph(p, 8, true);
    EXPECT_EQ(Utf16ToUtf8(SelectedText()), "alpha beta");
    cursor.MoveToParagraph(p, 13, true);
    EXPECT_EQ(Utf16ToUtf8(SelectedText()), "alpha beta gamma");
    // Back into the first word: the anchor as first given.
    cursor.MoveToParagraph(p, 4, true);
    EXPECT_EQ(Utf16ToUtf8(SelectedText()), "ph");
    // Backwards the words snap the other way.
    cursor.MoveToParagraph(p, 7, false);
    cursor.SetSelecting(false);
    cursor.HideSelection();
    cursor.SetSelecting(true);
    cursor.MoveToParagraph(p, 1, true);
    EXPECT_TRUE(cursor.Reversed());
    EXPECT_EQ(Utf16ToUtf8(SelectedText()), "alpha beta");
}

TEST_F(SelectionTest, ParagraphRangeAndTextOfTheSelection)
{
    TParagraph* p1 = Par(u"Zażółć gęślą");
    TParagraph* p2 = Par(u"jaźń");
    // A whole paragraph includes its mark.
    ASSERT_TRUE(cursor.SelectParagraph(p1));
    EXPECT_EQ(cursor.GetSelLength(), p1->CharCount() + 1);
    // Two whole paragraphs: one carriage return between, none at the end.
    cursor.MoveToParagraph(p1, 0);
    cursor.SetSelection(p1, 0, 4, p2);
    EXPECT_EQ(cursor.GetSelText(1250), Utf16ToCodePage(u"Zażółć gęślą\rjaźń", 1250));
    EXPECT_EQ(cursor.GetSelLength(), 17);
    // A range by block offsets.
    ASSERT_TRUE(cursor.SelectRange(7, 8));
    EXPECT_EQ(Sel(), "0@7..1@2");
    EXPECT_EQ(cursor.GetSelStart(), 7);
    EXPECT_EQ(cursor.GetSelLength(), 8);
    EXPECT_TRUE(cursor.IsInSelection(p1, 7));
    EXPECT_FALSE(cursor.IsInSelection(p1, 6));
    EXPECT_TRUE(cursor.IsInSelection(p2, 1));
    EXPECT_FALSE(cursor.IsInSelection(p2, 2));
    // Everything: every paragraph marked, up to the end of the last.
    ASSERT_TRUE(cursor.SelectRange(0, INT_MAX));
    EXPECT_TRUE(p1->HasOwnState(wpps::Selected));
    EXPECT_TRUE(p2->HasOwnState(wpps::Selected));
    EXPECT_EQ(Sel(), "0@0..1@4");
    // Hiding clears the marks, unless the document keeps them.
    doc.KeepSelectionMarks = true;
    cursor.HideSelection();
    EXPECT_TRUE(p1->HasOwnState(wpps::Selected));
    doc.KeepSelectionMarks = false;
    cursor.SelectRange(0, INT_MAX);
    cursor.HideSelection();
    EXPECT_FALSE(p1->HasOwnState(wpps::Selected));
}

TEST_F(SelectionTest, ASelectionAcrossALineBreakIsNotEmpty)
{
    TParagraph* p = Par(u"0123456789012345678901234567890");
    test::SplitLines(*p, 20);
    cursor.SetSelection(p, 5, 25, p);
    EXPECT_TRUE(cursor.HasSelection(true));
    EXPECT_EQ(cursor.GetSelLength(), 20);
}

TEST_F(SelectionTest, RowsColumnsAndRectanglesOfCells)
{
    TParagraph* top = Par(u"top");
    TParagraph* t = test::BuildTable(top, {{"a1", "b1", "c1"}, {"a2", "b2", "c2"}});
    TParagraph* row0 = t->FirstChild();
    cursor.MoveToParagraph(row0->FirstChild()->Next(), 1);
    ASSERT_TRUE(cursor.SelectRow(false));
    EXPECT_EQ(cursor.CellSelCount(), 3);
    EXPECT_EQ(cursor.GetSelectedParagraphs(false, false).size(), 3u);
    EXPECT_EQ(Sel(), "1/0/0@0..1/0/2@2");

    EXPECT_EQ(cursor.GetTableSelectionFlags(), 4 + 16);

    ASSERT_TRUE(cursor.SelectColumn(false));
    EXPECT_EQ(cursor.CellSelCount(), 2);
    EXPECT_FALSE(row0->FirstChild()->HasOwnState(wpps::SelectedMark));

    // Dragging from a1 to a2 marks the first column only; to b2 two columns; to c2 whole rows.
    struct Case {
        TParagraph* to;
        int32_t cells;
    };
    TParagraph* row1 = t->LastChild();
    const Case cases[] = {{row1->FirstChild(), 2}, {row1->FirstChild()->Next(), 4}, {row1->LastChild(), 6}};
    for (const Case& c : cases) {
        cursor.HideSelection();
        cursor.MoveToParagraph(row0->FirstChild(), 1);
        cursor.SetSelecting(true);
        cursor.MoveToParagraph(c.to, 1);
        EXPECT_EQ(cursor.CellSelCount(), c.cells);
        std::vector<std::u16string> texts;
        TWPSelectionEnum cb;
        cb.Paragraph = [&](TParagraph& p, int32_t, int32_t, bool structural, bool&) {
            if (structural && p.IsCell()) texts.emplace_back(p.Text());
        };
        cursor.EnumSelection(0, cb);
        EXPECT_EQ(int32_t(texts.size()), c.cells);
    }
}

// A column is the caret cell's place in its row: with rows of different cell counts, the cells
// whose middles lie within the caret cell's edges. Widths are given as the table layout gives
// them (pixels on every cell); a table not laid out yet matches rows by index.
TEST_F(SelectionTest, AColumnIsWhereTheCaretCellStands)
{
    struct Case {
        const char* name;
        std::vector<std::vector<std::string>> rows;
        std::vector<std::vector<int32_t>> widths;  // empty: not laid out
        std::string caret;
        std::vector<std::string> column;
        std::string continues = "";  // a cell that continues a merge to its left
    };
    const std::vector<std::vector<std::string>> regular = {{"a1", "b1", "c1"}, {"a2", "b2", "c2"}, {"a3", "b3", "c3"}};
    const std::vector<std::vector<int32_t>> even = {{100, 100, 100}, {100, 100, 100}, {100, 100, 100}};
    // The first row's first cell spans the first two columns of the rows below.
    const std::vector<std::vector<std::string>> wide = {{"a1", "c1"}, {"a2", "b2", "c2"}, {"a3", "b3", "c3"}};
    const std::vector<std::vector<int32_t>> wideWidths = {{200, 100}, {100, 100, 100}, {100, 100, 100}};
    const Case cases[] = {
        {"regular, first column", regular, even, "b3", {"b1", "b2", "b3"}},
        {"regular, last column", regular, even, "c1", {"c1", "c2", "c3"}},
        {"regular, not laid out", regular, {}, "a2", {"a1", "a2", "a3"}},
        // Rows whose pixel edges differ a little, as rounding leaves them, still line up.
        {"regular, uneven rounding", regular, {{101, 99, 100}, {100, 100, 100}, {99, 102, 99}}, "b2",
         {"b1", "b2", "b3"}},
        {"wide cell, middle column", wide, wideWidths, "b2", {"b2", "b3"}},
        {"wide cell, last column", wide, wideWidths, "c3", {"c1", "c2", "c3"}},
        {"wide cell, first column", wide, wideWidths, "a2", {"a2", "a3"}},
        {"from the wide cell", wide, wideWidths, "a1", {"a1", "a2", "b2", "a3", "b3"}},
        {"from the cell after it", wide, wideWidths, "c1", {"c1", "c2", "c3"}},
        // A wide cell whose middle falls in a wide first column still reaches into the second.
        {"wide cell over a wide column", wide, {{300, 100}, {200, 100, 100}, {200, 100, 100}}, "a2", {"a2", "a3"}},
        // Without widths only the rows shaped like the caret's are matched.
        {"wide cell, not laid out", wide, {}, "b2", {"b2", "b3"}},
        {"a longer row", {{"a1", "b1"}, {"a2", "b2", "c2", "d2"}}, {{200, 200}, {100, 100, 100, 100}}, "b1",
         {"b1", "c2", "d2"}},
        // A merge marked on its cells keeps a cell for every column: the index is the column.
        {"marked merge", regular, {{100, 0, 100}, {100, 100, 100}, {100, 100, 100}}, "b2", {"b1", "b2", "b3"}, "b1"},
        {"marked merge, last column", regular, {{200, 0, 100}, {100, 100, 100}, {100, 100, 100}}, "c3",
         {"c1", "c2", "c3"}, "b1"},
    };
    for (const Case& c : cases) {
        // Each case a new table after the ones before.
        TParagraph* t = test::BuildTable(Par(u"top"), c.rows);
        TParagraph* caret = nullptr;
        size_t r = 0;
        for (TParagraph* row = t->FirstChild(); row; row = row->Next(), ++r) {
            size_t i = 0;
            for (TParagraph* cell = row->FirstChild(); cell; cell = cell->Next(), ++i) {
                if (!c.widths.empty()) cell->SetWidth(c.widths[r][i]);
                if (test::Utf(cell) == c.caret) caret = cell;
                if (test::Utf(cell) == c.continues) cell->SetOwnState(wpps::MergedLeft, true);
            }
        }
        ASSERT_NE(caret, nullptr) << c.name;
        cursor.MoveToParagraph(caret, 1);
        ASSERT_TRUE(cursor.SelectColumn(false)) << c.name;
        std::vector<std::string> marked;
        for (TParagraph* p = t; p; p = p->NextInTree())
            if (p->IsCell() && p->HasOwnState(wpps::SelectedMark)) marked.push_back(test::Utf(p));
        EXPECT_EQ(marked, c.column) << c.name;
        EXPECT_EQ(cursor.CellSelCount(), int32_t(c.column.size())) << c.name;
        cursor.HideSelection();
    }
}

// Dragging across a table whose first row has a cell as wide as two columns below: the
// rectangle holds the cells within the two cells' edges, not those of their indexes.
TEST_F(SelectionTest, ARectangleIsTheSpanOfItsTwoCells)
{
    struct Case {
        const char* from;
        const char* to;
        std::vector<std::string> cells;
    };
    const Case cases[] = {
        {"a1", "b2", {"a1", "a2", "b2"}},
        {"b2", "c1", {"c1", "b2", "c2"}},
        {"c3", "b2", {"b2", "c2", "b3", "c3"}},
        {"a2", "c1", {"a1", "c1", "a2", "b2", "c2"}},
        {"a3", "a1", {"a1", "a2", "b2", "a3", "b3"}},
    };
    for (const Case& c : cases) {
        TParagraph* t = test::BuildTable(Par(u"top"), {{"a1", "c1"}, {"a2", "b2", "c2"}, {"a3", "b3", "c3"}});
        TParagraph *from = nullptr, *to = nullptr;
        for (TParagraph* row = t->FirstChild(); row; row = row->Next())
            for (TParagraph* cell = row->FirstChild(); cell; cell = cell->Next()) {
                // Pixel widths as the layout gives them: 200 + 100 above, 100 each below.
                cell->SetWidth(row == t->FirstChild() && cell == row->FirstChild() ? 200 : 100);
                if (test::Utf(cell) == c.from) from = cell;
                if (test::Utf(cell) == c.to) to = cell;
            }
        ASSERT_TRUE(from && to) << c.from << " " << c.to;
        cursor.HideSelection();
        cursor.MoveToParagraph(from, 1);
        cursor.SetSelecting(true);
        cursor.MoveToParagraph(to, 1);
        std::vector<std::string> marked;
        for (TParagraph* p = t; p; p = p->NextInTree())
            if (p->IsCell() && p->HasOwnState(wpps::SelectedMark)) marked.push_back(test::Utf(p));
        EXPECT_EQ(marked, c.cells) << c.from << " to " << c.to;
        EXPECT_EQ(cursor.CellSelCount(), int32_t(c.cells.size())) << c.from << " to " << c.to;
        cursor.SetSelecting(false);
    }
}

TEST_F(SelectionTest, TableFlagsOfRowsAndOfPlainText)
{
    TParagraph* top = Par(u"top");
    TParagraph* t = test::BuildTable(top, {{"a1", "b1", "c1"}});
    cursor.MoveToParagraph(t->FirstChild()->FirstChild(), 0);
    ASSERT_TRUE(cursor.SelectRow(false));
    EXPECT_EQ(cursor.GetTableSelectionFlags(), 4 + 8 + 16);  // the table has only that row
    t->FirstChild()->LastChild()->SetOwnState(wpps::MergedLeft, true);
    EXPECT_EQ(cursor.GetTableSelectionFlags(), 4 + 8 + 16 + 64);
    cursor.HideSelection();
    EXPECT_EQ(cursor.GetTableSelectionFlags(), 0);
    cursor.SetSelection(top, 0, 2, top);
    EXPECT_EQ(cursor.GetTableSelectionFlags(), 0);  // no table in plain text
}

TEST_F(SelectionTest, ANestedCellSelectsByItsOuterCell)
{
    TParagraph* top = Par(u"top");
    TParagraph* t = test::BuildTable(top, {{"a1", "b1"}, {"a2", "b2"}});
    TParagraph* b1 = t->FirstChild()->LastChild();
    TParagraph* inner = test::BuildTable(b1, {{"n1", "n2"}});
    cursor.MoveToParagraph(inner->FirstChild()->FirstChild(), 1);
    cursor.SetSelecting(true);
    cursor.MoveToParagraph(t->LastChild()->FirstChild(), 1);
    EXPECT_EQ(cursor.CellSelCount(), 4);
    EXPECT_TRUE(b1->HasOwnState(wpps::SelectedMark));
    EXPECT_TRUE(inner->FirstChild()->FirstChild()->HasOwnState(wpps::SelectedMark));
}

// Within one cell a selection is text, whatever lines of the cell its ends lie on: the cell's
// own first line and the lines typed in it with Enter (its child paragraphs), or the paragraphs
// of a cell that holds only those. From one cell into another it takes the cells.
TEST_F(SelectionTest, ASelectionWithinOneCellsLinesIsText)
{
    TParagraph* t = test::BuildTable(Par(u"top"), {{"Jan Kowalskiul. Dluga 500-001 Lodz", "B1"}, {"A2", ""}});
    TParagraph* a1 = t->FirstChild()->FirstChild();
    TParagraph* b1 = a1->Next();
    TParagraph* a2 = t->LastChild()->FirstChild();
    TParagraph* b2 = a2->Next();
    TParagraph* line2 = a1->SplitAt(12, false);
    TParagraph* line3 = line2->SplitAt(11, false);
    ASSERT_EQ(line2->Parent(), a1);
    ASSERT_EQ(line3->Parent(), a1);
    ASSERT_EQ(test::Utf(line3), "00-001 Lodz");
    TParagraph* first = b2->AppendChild(nullptr);
    first->AppendText(u"pierwszy", 0);
    TParagraph* second = b2->AppendChild(nullptr);
    second->AppendText(u"drugi", 0);
    struct Case {
        const char* name;
        TParagraph* from;
        int32_t fromPos;
        TParagraph* to;
        int32_t toPos;
        std::vector<TParagraph*> cells;  // none: a selection of text
    };
    const Case cases[] = {
        {"first line into the second", a1, 4, line2, 9, {}},
        {"second line back into the first", line2, 9, a1, 4, {}},
        {"first line into the third", a1, 0, line3, 2, {}},
        {"second line into the third", line2, 4, line3, 2, {}},
        {"between the paragraphs of a cell without a line of its own", first, 2, second, 3, {}},
        {"second line into the next cell", line2, 4, b1, 1, {a1, b1}},
        {"first line into the cell below", a1, 4, a2, 1, {a1, a2}},
        {"third line into the cell below", line3, 4, a2, 1, {a1, a2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cursor.HideSelection();
        cursor.MoveToParagraph(c.from, c.fromPos);
        cursor.SetSelecting(true);
        cursor.MoveToParagraph(c.to, c.toPos);
        std::vector<TParagraph*> marked;
        for (TParagraph* p = t; p; p = p->NextInTree())
            if (p->IsCell() && p->HasOwnState(wpps::SelectedMark)) marked.push_back(p);
        EXPECT_EQ(marked, c.cells);
        EXPECT_EQ(cursor.CellSelCount(), int32_t(c.cells.size()));
        if (!c.cells.empty()) continue;
        // The one case that runs backwards ends in A1's own line.
        TParagraph* start = c.to == a1 ? c.to : c.from;
        TParagraph* end = c.to == a1 ? c.from : c.to;
        const int32_t startPos = c.to == a1 ? c.toPos : c.fromPos, endPos = c.to == a1 ? c.fromPos : c.toPos;
        const std::string at = test::PathOf(start) + "@" + std::to_string(startPos);
        EXPECT_EQ(Sel(), at + ".." + test::PathOf(end) + "@" + std::to_string(endPos));
        EXPECT_FALSE(cursor.IsInSelection(b1, 0));
        EXPECT_FALSE(cursor.IsInSelection(a2, 0));
    }
}

TEST_F(SelectionTest, EnumSelectionWalksParagraphsCharactersAndStops)
{
    TParagraph* p1 = Par(u"abc");
    TParagraph* p2 = Par(u"def");
    cursor.MoveToParagraph(p1, 1);
    cursor.SetSelection(p1, 1, 2, p2);
    std::vector<std::string> seen;
    TWPSelectionEnum cb;
    cb.Paragraph = [&](TParagraph& p, int32_t end, int32_t start, bool, bool&) {
        seen.push_back(Utf16ToUtf8(p.Text()) + " " + std::to_string(start) + "-" + std::to_string(end));
    };
    cb.Char = [&](char16_t& c, int32_t, TParagraph&, bool& stop) {
        seen.push_back(std::string(1, char(c)));
        if (c == u'd') stop = true;
    };
    cursor.EnumSelection(0, cb);
    EXPECT_EQ(seen, (std::vector<std::string> {"abc 1-4", "b", "c", "def 0-2", "d"}));
    seen.clear();
    cb.Char = nullptr;
    cursor.EnumSelection(32, cb);
    EXPECT_EQ(seen, (std::vector<std::string> {"def 0-2"}));
}

TEST_F(SelectionTest, LinesAndLinePositionsOfTheSelectionEnds)
{
    // Lines of 10 characters: 0..9, 10..19, 20..24.
    TParagraph* p = Par(u"0123456789abcdefghijKLMNO");
    test::SplitLines(*p, 10);
    cursor.MoveToParagraph(p, 13);
    ASSERT_TRUE(cursor.SelectLine());
    EXPECT_EQ(Utf16ToUtf8(SelectedText()), "abcdefghij");  // the whole line, its last character too
    cursor.SetSelection(p, 3, 15, p);
    EXPECT_EQ(cursor.SelStartLinePos(), 3);
    EXPECT_EQ(cursor.SelEndLinePos(), 5);
    cursor.SetSelStartLinePos(7);
    cursor.SetSelEndLinePos(50);  // clamped to the end of its line
    EXPECT_EQ(cursor.AnchorPos(), 7);
    EXPECT_EQ(cursor.EndPos(), 20);
    EXPECT_EQ(cursor.SelEndLinePos(), 10);  // an end between two lines ends the earlier one
    cursor.SetSelEndLinePos(2);
    EXPECT_EQ(cursor.EndPos(), 12);
    EXPECT_EQ(cursor.SelEndLinePos(), 2);
    cursor.SetSelEndLinePos(-4);  // clamped to its start
    EXPECT_EQ(cursor.EndPos(), 10);
    cursor.SetSelStartLinePos(0);
    EXPECT_EQ(cursor.AnchorPos(), 0);
}

TEST_F(SelectionTest, ATextObjectSelectedAsAWholeAndTheObjectsAtTheEnds)
{
    TParagraph* p = Par(u"ab");
    TWPTextObj* open = InsertNewTextObj(*p, 1, wpobjHyperlink, true, false, 0);  // a<o>b
    TWPTextObj* close = InsertNewTextObj(*p, 3, wpobjHyperlink, true, true, 0);  // a<o>b<c>
    TWPTextObj* image = InsertNewTextObj(*p, 4, wpobjImage, false, false, 0);  // a<o>b<c><i>
    ASSERT_EQ(p->CharCount(), 5);

    EXPECT_TRUE(cursor.SelectTextObject(image));
    EXPECT_EQ(cursor.SelectedObject, image);
    EXPECT_TRUE(image->Selected);
    EXPECT_EQ(cursor.GetSelectedTextObject(), image);
    EXPECT_EQ(Sel(), "0@4..0@5");
    EXPECT_FALSE(cursor.SelectTextObject(image));  // already the selected one

    EXPECT_TRUE(cursor.SelectTextObject(open));  // the previous one loses its mark
    EXPECT_FALSE(image->Selected);
    EXPECT_TRUE(open->Selected);
    EXPECT_EQ(Sel(), "0@1..0@2");

    // The objects just before the start and at the end, in document order also when reversed.
    cursor.SetSelection(p, 2, 3, p);
    EXPECT_EQ(cursor.TextObjectBeforeSelStart(), open);
    EXPECT_EQ(cursor.TextObjectAtSelEnd(), close);
    cursor.MoveToParagraph(p, 3);
    cursor.StartSelection(p, 3);
    cursor.MoveToParagraph(p, 2);
    ASSERT_TRUE(cursor.Reversed());
    EXPECT_EQ(cursor.TextObjectBeforeSelStart(), open);
    EXPECT_EQ(cursor.TextObjectAtSelEnd(), close);
    cursor.HideSelection();
    EXPECT_EQ(cursor.TextObjectBeforeSelStart(), nullptr);

    // An object taken out of its paragraph is forgotten by the cursor.
    cursor.SelectTextObject(image);
    std::unique_ptr<TWPTextObj> gone = image->Detach();
    EXPECT_EQ(cursor.SelectedObject, nullptr);
    EXPECT_TRUE(cursor.SelectTextObject(nullptr) == false);  // nil is already "none"

    // So is one the paragraph frees with its character: no later call reaches the freed object.
    ASSERT_EQ(p->ObjectAt(3), close);
    ASSERT_TRUE(cursor.SelectTextObject(close));
    EXPECT_TRUE(p->DeleteChar(3));
    EXPECT_EQ(cursor.SelectedObject, nullptr);
    ASSERT_TRUE(cursor.SelectTextObject(open));
    p->ClearObjects();
    EXPECT_EQ(cursor.SelectedObject, nullptr);
}

TEST_F(SelectionTest, ASelectionDoesNotCutAField)
{
    struct Case {
        const char* name;
        uint32_t options;
        int32_t anchor, to;
        bool wordWise;
        std::string selection;
        int32_t caret;
    };
    // "ab [cd] ef": a merge field with its opening marker at 3 and its closing marker at 6.
    const Case cases[] = {
        {"an end inside goes past the closing marker", 0, 0, 5, false, "0@0..0@7", 7},
        {"a start inside goes back to the opening marker", 0, 5, 9, false, "0@3..0@9", 9},
        {"dragging back into the field takes it whole", 0, 9, 5, false, "0@3..0@9", 3},
        {"a field wholly inside stays as it is", 0, 1, 8, false, "0@1..0@8", 8},
        {"switched off", 1u << wpDontSelectCompleteField, 0, 5, false, "0@0..0@5", 5},
        {"a start inside the field, the option to take it whole", 1u << wpSelectCompleteFieldAlsoWhenInside, 4, 5,
         false, "0@3..0@7", 7},
        {"word-wise onto the opening marker: the field whole", 0, 1, 3, true, "0@0..0@7", 7},
    };
    for (const Case& c : cases) {
        doc.BodyBlock()->Clear(true);
        TParagraph* p = Par(u"ab cd ef");
        TWPTextObj* close = InsertNewTextObj(*p, 5, wpobjMergeField, true, true, 0);
        TWPTextObj* open = InsertNewTextObj(*p, 3, wpobjMergeField, true, false, 0);
        open->NewNumber();
        close->SetNumber(open->Number);
        engine.editOptions = c.options;
        cursor.MoveToParagraph(p, c.anchor);
        cursor.StartSelection(p, c.anchor);
        cursor.MoveToParagraph(p, c.to, c.wordWise);
        EXPECT_EQ(Sel(), c.selection) << c.name;
        EXPECT_EQ(cursor.CaretPos(), c.caret) << c.name;
        cursor.HideSelection();
    }
    engine.editOptions = 0;

    // Shrinking a selection step by step over a field: the end jumps over it, both ways.
    doc.BodyBlock()->Clear(true);
    TParagraph* p = Par(u"ab cd ef");
    TWPTextObj* close = InsertNewTextObj(*p, 5, wpobjMergeField, true, true, 0);
    TWPTextObj* open = InsertNewTextObj(*p, 3, wpobjMergeField, true, false, 0);
    open->NewNumber();
    close->SetNumber(open->Number);
    cursor.MoveToParagraph(p, 0);
    cursor.SetSelecting(true);
    cursor.MoveToParagraph(p, 9);
    std::vector<std::string> steps;
    for (int i = 0; i < 3; ++i) {
        cursor.MoveLeft(1);
        steps.push_back(Sel());
    }
    EXPECT_EQ(steps, (std::vector<std::string> {"0@0..0@8", "0@0..0@7", "0@0..0@3"}));
    EXPECT_EQ(cursor.CaretPos(), 3);
    cursor.HideSelection();
    cursor.MoveToParagraph(p, 9);
    cursor.SetSelecting(true);
    cursor.MoveToParagraph(p, 0);
    ASSERT_TRUE(cursor.Reversed());
    steps.clear();
    for (int i = 0; i < 4; ++i) {
        cursor.MoveRight(1);
        steps.push_back(Sel());
    }
    EXPECT_EQ(steps, (std::vector<std::string> {"0@1..0@9", "0@2..0@9", "0@3..0@9", "0@7..0@9"}));
    EXPECT_EQ(cursor.CaretPos(), 7);
}

TEST_F(SelectionTest, DisabledSelectionRefusesEveryWayIn)
{
    TParagraph* p = Par(u"one two");
    engine.editOptionsEx = 1u << wpDisableSelection;
    EXPECT_FALSE(cursor.StartSelection(p, 0));
    EXPECT_FALSE(cursor.SelectWordAt(p, 1, false));
    EXPECT_FALSE(cursor.SelectRange(0, 3));
    EXPECT_FALSE(cursor.SelectParagraph(p));
    EXPECT_FALSE(cursor.HasSelection(false));
    engine.editOptionsEx = 0;
    cursor.LockSelection(true);
    EXPECT_FALSE(cursor.SelectWordAt(p, 1, false));
    EXPECT_FALSE(cursor.StartSelection(p, 0));
}

// Text, a 3x3 table with a table nested in its middle cell, text, a second table, text.
std::vector<TParagraph*> BuildMarksDocument(TWPRTFDataCollection& doc)
{
    TWPRTFDataBlock* body = doc.BodyBlock();
    auto par = [&](const char* text) {
        TParagraph* p = body->PeekFirstPar() ? body->AppendPar(true) : body->GetFirstPar();
        p->AppendText(test::U16(text), 0);
        return p;
    };
    par("one");
    TParagraph* two = par("two");
    par("three");
    TParagraph* t = test::BuildTable(two, {{"a1", "b1", "c1"}, {"a2", "b2", "c2"}, {"a3", "b3", "c3"}});
    test::BuildTable(t->FirstChild()->Next()->FirstChild()->Next(), {{"n1", "n2"}, {"n3", "n4"}});
    par("four");
    TParagraph* five = par("five");
    test::BuildTable(five, {{"x1", "y1"}, {"x2", "y2"}});
    par("six");
    par("");
    par("seven");
    std::vector<TParagraph*> all;
    for (TParagraph* p = body->PeekFirstPar(); p; p = p->NextInTree()) all.push_back(p);
    return all;
}

// Every paragraph's marks, in tree order: '-' none, 's' selected, 'c' selected cell, 'm' a bare
// cell mark.
std::string MarksOf(const std::vector<TParagraph*>& all)
{
    std::string out;
    for (const TParagraph* p : all) {
        const bool s = p->HasOwnState(wpps::Selected), m = p->HasOwnState(wpps::SelectedMark);
        out += s && m ? 'c' : s ? 's' : m ? 'm' : '-';
    }
    return out;
}

// A selection dragged about a document with tables, growing, shrinking and turning over the
// anchor, in and out of cells and nested cells, carries after every move the marks that one
// drag from the anchor straight to the same end gives in a fresh copy of the document.
TEST(SelectionMarksTest, MarksAfterEveryMoveEqualThoseOfAFreshSelection)
{
    TWPRTFDataCollection doc;
    test::FakeCursorEngine engine;
    doc.Cursor().SetEngine(&engine);
    const std::vector<TParagraph*> all = BuildMarksDocument(doc);
    ASSERT_GT(all.size(), 30u);
    const std::string none(all.size(), '-');
    auto indexOf = [&](std::u16string_view text) {
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i]->Text() == text && !all[i]->FirstChild()) return i;
        ADD_FAILURE() << Utf16ToUtf8(text);
        return size_t(0);
    };
    struct Step {
        const char16_t* to;
        int32_t pos;
    };
    struct Drag {
        const char16_t* anchor;
        std::vector<Step> steps;
    };
    const Drag drags[] = {
        // From between the tables over both of them, through nested cells, back over the anchor.
        {u"four",
         {{u"six", 1}, {u"seven", 2}, {u"y1", 1}, {u"four", 3}, {u"four", 0}, {u"c3", 1}, {u"n2", 1}, {u"a1", 0},
          {u"one", 1}, {u"two", 2}, {u"c2", 0}, {u"x2", 1}, {u"", 0}, {u"n4", 2}, {u"three", 1}, {u"four", 2},
          {u"seven", 5}}},
        // From a cell: rectangles of cells that grow, shrink and turn over, then text beyond.
        {u"b1",
         {{u"c2", 1}, {u"c3", 0}, {u"a3", 1}, {u"n3", 1}, {u"a1", 0}, {u"b1", 0}, {u"b1", 2}, {u"c1", 1},
          {u"four", 1}, {u"x1", 1}, {u"one", 0}, {u"a2", 1}, {u"seven", 1}}},
    };
    TWPRTFDataCursor& cursor = doc.Cursor();
    for (const Drag& drag : drags) {
        const size_t anchor = indexOf(drag.anchor);
        cursor.HideSelection();
        cursor.MoveToParagraph(all[anchor], 1);
        cursor.SetSelecting(true);
        std::string previous = MarksOf(all);
        int changes = 0, cellSelections = 0;
        for (const Step& step : drag.steps) {
            const size_t end = indexOf(step.to);
            cursor.MoveToParagraph(all[end], step.pos);

            TWPRTFDataCollection fresh;
            test::FakeCursorEngine freshEngine;
            fresh.Cursor().SetEngine(&freshEngine);
            const std::vector<TParagraph*> freshAll = BuildMarksDocument(fresh);
            fresh.Cursor().MoveToParagraph(freshAll[anchor], 1);
            fresh.Cursor().SetSelecting(true);
            fresh.Cursor().MoveToParagraph(freshAll[end], step.pos);

            const std::string where = Utf16ToUtf8(drag.anchor) + " to " + Utf16ToUtf8(step.to);
            const std::string marks = MarksOf(all);
            EXPECT_EQ(marks, MarksOf(freshAll)) << where << "@" << step.pos;
            EXPECT_EQ(cursor.CellSelCount(), fresh.Cursor().CellSelCount()) << where;
            if (marks != previous) ++changes;
            if (cursor.CellSelCount() > 0) ++cellSelections;
            previous = marks;
        }
        // The drag really grew, shrank and moved the marks, and the one from a cell made cell
        // selections.
        EXPECT_GT(changes, int(drag.steps.size()) / 2) << Utf16ToUtf8(drag.anchor);
        if (all[anchor]->IsCell()) {
            EXPECT_GT(cellSelections, 4);
        }
    }
    cursor.HideSelection();
    EXPECT_EQ(MarksOf(all), none);

    // Rows, columns, cells and the whole text leave no mark behind either.
    TParagraph* c2 = all[indexOf(u"c2")];
    cursor.MoveToParagraph(c2, 0);
    ASSERT_TRUE(cursor.SelectRow(false));
    ASSERT_TRUE(cursor.SelectColumn(true));
    EXPECT_NE(MarksOf(all), none);
    cursor.HideSelection();
    EXPECT_EQ(MarksOf(all), none);
    ASSERT_TRUE(cursor.SelectRange(0, INT_MAX));
    EXPECT_EQ(MarksOf(all).find('-'), std::string::npos);
    cursor.HideSelection();
    EXPECT_EQ(MarksOf(all), none);
}

// A marked paragraph that leaves the tree and comes back elsewhere loses its mark with the
// selection all the same.
TEST(SelectionMarksTest, AMarkedParagraphMovedOutOfTheSelectionIsClearedWithIt)
{
    TWPRTFDataCollection doc;
    test::FakeCursorEngine engine;
    doc.Cursor().SetEngine(&engine);
    std::vector<TParagraph*> all = BuildMarksDocument(doc);
    TWPRTFDataCursor& cursor = doc.Cursor();
    cursor.MoveToParagraph(all[0], 1);
    cursor.SetSelecting(true);
    cursor.MoveToParagraph(all[2], 1);  // "one" to "three": "two" and the table are marked
    TParagraph* two = all[1];
    ASSERT_TRUE(two->HasOwnState(wpps::Selected));
    two->Unlink();
    all.back()->InsertNextPar(two);
    cursor.HideSelection();
    for (TParagraph* p = doc.BodyBlock()->PeekFirstPar(); p; p = p->NextInTree())
        EXPECT_FALSE(p->HasOwnState(wpps::Selected) || p->HasOwnState(wpps::SelectedMark)) << test::PathOf(p);
}

}  // namespace
}  // namespace ov
