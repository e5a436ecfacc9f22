// Tests of deleting ranges and selections on a real document: the tree dump after each case,
// the markers kept in pairs, protection through the fake engine, and undo of every deletion.
#include <gtest/gtest.h>

#include <climits>

#include "engine/model/attr_cache.h"
#include "engine/model/owned_char_attr.h"
#include "engine/model/data_collection.h"
#include "engine/model/data_cursor.h"
#include "engine/model/object_env.h"
#include "engine/model/undo_stack.h"
#include "tests/engine/model/editing_support.h"
#include "tests/engine/model/table_support.h"

namespace ov {
namespace {

class DeleteTest : public ::testing::Test {
protected:
    DeleteTest()
    {
        lines = test::PolishLines();
        for (const auto& line : lines) ed.AddW(line);
        ed.Cursor().MoveToParagraph(Nth(0), 0);
    }
    TParagraph* Nth(int i)
    {
        TParagraph* p = ed.body->PeekFirstPar();
        while (p && i-- > 0) p = p->Next();
        return p;
    }
    // After every deletion: pairs whole; one undo gives the dump before, one redo the dump after.
    void CheckUndo(const std::string& before)
    {
        std::string problem;
        EXPECT_TRUE(test::MarkerPairsWhole(*ed.body, &problem)) << problem;
        const std::string after = ed.Dump();
        ed.doc.Undo();
        EXPECT_EQ(ed.Dump(), before);
        ed.doc.Redo();
        EXPECT_EQ(ed.Dump(), after);
    }
    TWPRTFDataCursor& C() { return ed.Cursor(); }
    std::vector<std::u16string> lines;
    test::EditingDocument ed;
};

TEST_F(DeleteTest, RangesInOneParagraphAcrossParagraphsAndTheWholeBlock)
{
    struct Case {
        const char* name;
        int s, sp, e, ep;
        const char* expected;  // the texts after the deletion
    };
    const Case cases[] = {
        {"inside one paragraph", 0, 0, 0, 7,
         "gęślą jaźń.\nPchnąć w tę łódź jeża lub ośm skrzyń fig.\n"
         "Źródło: Łódź, Świętokrzyskie, Ćmielów, Żywiec.\n"},
        {"one character", 1, 0, 1, 1,
         "Zażółć gęślą jaźń.\nchnąć w tę łódź jeża lub ośm skrzyń fig.\n"
         "Źródło: Łódź, Świętokrzyskie, Ćmielów, Żywiec.\n"},
        {"over a paragraph end", 0, 6, 1, 6,
         "Zażółć w tę łódź jeża lub ośm skrzyń fig.\n"
         "Źródło: Łódź, Świętokrzyskie, Ćmielów, Żywiec.\n"},
        {"over a whole paragraph", 0, 18, 2, 0, "Zażółć gęślą jaźń.Źródło: Łódź, Świętokrzyskie, Ćmielów, Żywiec.\n"},
        {"the whole block", 0, 0, 2, 1000, "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::EditingDocument doc;
        for (const auto& line : lines) doc.AddW(line);
        auto nth = [&](int i) {
            TParagraph* p = doc.body->PeekFirstPar();
            while (i-- > 0) p = p->Next();
            return p;
        };
        doc.Cursor().MoveToParagraph(nth(2), 3);
        const std::string before = doc.Dump();
        EXPECT_TRUE(doc.Cursor().DeleteRange(nth(c.s), c.sp, false, true, c.ep, nth(c.e)));
        EXPECT_EQ(doc.Text(), c.expected);
        ASSERT_NE(doc.Cursor().CaretPar(), nullptr);
        EXPECT_LE(doc.Cursor().CaretPos(), doc.Cursor().CaretPar()->CharCount());
        const std::string after = doc.Dump();
        doc.doc.Undo();  // one step
        EXPECT_EQ(doc.Dump(), before);
        doc.doc.Redo();
        EXPECT_EQ(doc.Dump(), after);
    }
}

TEST_F(DeleteTest, TheWholeBlockLeavesOneEmptyParagraphWithTheCaret)
{
    C().MoveToParagraph(Nth(1), 4);
    const std::string before = ed.Dump();
    EXPECT_TRUE(C().DeleteRange(Nth(0), 0, false, true, Nth(2)->CharCount(), Nth(2)));
    EXPECT_EQ(ed.body->PeekFirstPar()->Next(), nullptr);
    EXPECT_EQ(C().CaretPar(), ed.body->PeekFirstPar());
    EXPECT_EQ(C().CaretPos(), 0);
    CheckUndo(before);
}

TEST_F(DeleteTest, DeletingOneMarkerOfAPairRemovesItsPartnerWithOrWithoutUndo)
{
    for (bool record : {true, false}) {
        SCOPED_TRACE(record);
        test::EditingDocument doc;
        for (const auto& line : lines) doc.AddW(line);
        TParagraph* a = doc.body->PeekFirstPar();
        TParagraph* b = a->Next();
        test::AddPair(a, 7, b, 6, wpobjHyperlink, 5, "link");
        ASSERT_EQ(a->CharCount(), int32_t(lines[0].size()) + 1);
        EXPECT_TRUE(doc.Cursor().DeleteRange(a, 7, false, record, 8, a));
        EXPECT_EQ(a->Text(), lines[0]);
        EXPECT_EQ(b->Text(), lines[1]);
        EXPECT_TRUE(test::MarkerPairsWhole(*doc.body));
    }
}

TEST_F(DeleteTest, MarkersWhosePartnerLiesOutsideStayAtTheDeletionPoint)
{
    struct Case {
        const char* name;
        bool keepBookmarks;
        bool record;
    };
    // Bookmark 1 opens before the range and closes inside it; bookmark 2 lies wholly inside.
    const Case cases[] = {
        {"recorded", false, true},
        {"not recorded", false, false},
        {"bookmarks kept", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::EditingDocument doc;
        TParagraph* p = doc.Add("Zażółć gęślą jaźń. Pchnąć");
        test::AddPair(p, 3, p, 10, wpobjBookmark, 1);  // around "ółć gęś"
        test::AddPair(p, 13, p, 15, wpobjBookmark, 2);  // around "ja"
        if (c.keepBookmarks) doc.engine.protectedProp = 1u << ppBookmarkKeepStructure;
        doc.body->RecordUndo = c.record;
        // "Zaż{ółć gę}ślą ja}źń." -- delete from "ś" (after gę) to the full stop.
        const std::string before = doc.Dump();
        int32_t from = 9, to = 0;
        for (int32_t i = 0; i < p->CharCount(); ++i)
            if (p->GetCharCode(i) == u'.') to = i;
        EXPECT_TRUE(doc.Cursor().DeleteRange(p, from, false, c.record, to, p));
        // The closing marker of bookmark 1 sits at the deletion point, then the kept pair.
        auto* at = dynamic_cast<TWPTextObj*>(p->ObjectAt(from));
        ASSERT_NE(at, nullptr);
        EXPECT_EQ(at->Number, 1);
        EXPECT_TRUE(at->Mode & wpobjmode::ClosingTag);
        if (c.keepBookmarks) {
            auto* open = dynamic_cast<TWPTextObj*>(p->ObjectAt(from + 1));
            auto* close = dynamic_cast<TWPTextObj*>(p->ObjectAt(from + 2));
            ASSERT_TRUE(open && close);
            EXPECT_EQ(open->Number, 2);
            EXPECT_TRUE(open->Mode & wpobjmode::OpeningTag);
            EXPECT_EQ(close->Number, 2);
        }
        EXPECT_EQ(p->GetCharCode(from + (c.keepBookmarks ? 3 : 1)), u'.');
        std::string problem;
        EXPECT_TRUE(test::MarkerPairsWhole(*doc.body, &problem)) << problem;
        int32_t closings = 0, openings = 0;
        for (const auto& o : p->TextObjects())
            if (o) (o->Mode & 16 ? closings : openings) += 1;
        EXPECT_EQ(openings, c.keepBookmarks ? 2 : 1);
        EXPECT_EQ(closings, c.keepBookmarks ? 2 : 1);
        if (c.record) {
            doc.doc.Undo();
            EXPECT_EQ(doc.Dump(), before);
        }
    }
}

TEST_F(DeleteTest, SelectionsAroundTables)
{
    // Paragraph 0, a table of two rows after it, paragraph 2 after the table.
    TParagraph* table = test::BuildTable(Nth(0), {{"a1", "a2"}, {"b1", "b2"}});
    ASSERT_EQ(Nth(1), table);
    const std::string start = ed.Dump();
    {
        // Into the first cell: only up to the end of the paragraph before the table.
        C().SetSelection(Nth(0), 6, 1, table->FirstCell());
        EXPECT_TRUE(C().DeleteSelection(false, true));
        EXPECT_EQ(Nth(0)->Text(), u"Zażółć");
        EXPECT_EQ(table->FirstCell()->Text(), u"a1");
        CheckUndo(start);
        ed.doc.Undo();
        ASSERT_EQ(ed.Dump(), start);
    }
    {
        // From the middle of a paragraph to the end of the table's last cell: the tail, the
        // table, and the paragraph after the table joined to the start.
        TParagraph* last = table->LastRow()->LastCell();
        C().SetSelection(Nth(0), 6, last->CharCount(), last);
        EXPECT_TRUE(C().DeleteSelection(false, true));
        EXPECT_EQ(ed.Text(),
                  "ZażółćPchnąć w tę łódź jeża lub ośm skrzyń fig.\n"
                  "Źródło: Łódź, Świętokrzyskie, Ćmielów, Żywiec.\n");
        CheckUndo(start);
        ed.doc.Undo();
        ASSERT_EQ(ed.Dump(), start);
    }
    {
        // Into a cell of the first row, a paragraph between: the text up to the table goes, and
        // in the table the text before the selection's end (found by fuzzing typing over such a
        // selection: the part in the table went first and its end was then read freed).
        // (Undo put back a copy of the table.)
        TParagraph* again = Nth(1);
        ASSERT_EQ(again->ParagraphType(), wpptTable);
        TParagraph* between = Nth(0)->InsertNextPar(new TParagraph(ed.body, ed.doc.Props()));
        between->AppendText(u"między", 0);
        const std::string withBetween = ed.Dump();
        TParagraph* cell = again->FirstCell()->Next();
        C().SetSelection(Nth(0), 6, 1, cell);
        EXPECT_TRUE(C().DeleteSelection(false, true));
        EXPECT_EQ(Nth(0)->Text(), u"Zażółć");
        EXPECT_EQ(Nth(1), again);
        // The table, its first row and its cells: the first emptied, the second cut to the end.
        EXPECT_EQ(ed.Text(),
                  "Zażółć\n\n\n\n2\n\nb1\nb2\n"
                  "Pchnąć w tę łódź jeża lub ośm skrzyń fig.\n"
                  "Źródło: Łódź, Świętokrzyskie, Ćmielów, Żywiec.\n");
        CheckUndo(withBetween);
        ed.doc.Undo();
    }
    {
        // To the end of a table whose last row ends in a paragraph without the cell state (as
        // pasted and read files can give): the part in the table took the whole table, and the
        // part before it then ended at the table freed.
        TParagraph* table3 = Nth(2);
        ASSERT_EQ(table3->ParagraphType(), wpptTable);
        TParagraph* last = table3->LastRow()->LastCell();
        last->SetOwnState(wpps::IsCell, false);
        const std::string before = ed.Dump();
        C().SetSelection(Nth(0), 6, last->CharCount(), last);
        EXPECT_TRUE(C().DeleteSelection(false, true));
        EXPECT_EQ(ed.Text(),
                  "Zażółć\nPchnąć w tę łódź jeża lub ośm skrzyń fig.\n"
                  "Źródło: Łódź, Świętokrzyskie, Ćmielów, Żywiec.\n");
        CheckUndo(before);
    }
}

TEST_F(DeleteTest, ATableAloneInItsBlockLeavesAnEmptyParagraph)
{
    test::EditingDocument doc;
    TParagraph* first = doc.Add("x");
    TParagraph* table = test::BuildTable(first, {{"a", "b"}});
    first->DeleteParagraph();
    ASSERT_EQ(doc.body->PeekFirstPar(), table);
    doc.Cursor().MoveToParagraph(table->FirstCell(), 0);
    const std::string before = doc.Dump();
    TParagraph* last = table->LastRow()->LastCell();
    doc.Cursor().SetSelection(table->FirstCell(), 0, last->CharCount(), last);
    EXPECT_TRUE(doc.Cursor().DeleteSelection(false, true));
    ASSERT_NE(doc.body->PeekFirstPar(), nullptr);
    EXPECT_EQ(doc.body->PeekFirstPar()->Next(), nullptr);
    EXPECT_EQ(doc.body->PeekFirstPar()->ParagraphType(), wpptDiv);
    EXPECT_EQ(doc.body->PeekFirstPar()->CharCount(), 0);
    EXPECT_EQ(doc.Cursor().CaretPar(), doc.body->PeekFirstPar());
    doc.doc.Undo();
    EXPECT_EQ(doc.Dump(), before);
}

TEST_F(DeleteTest, CellSelectionsDeleteRowsEmptyCellsOrTheWholeTable)
{
    TParagraph* table = test::BuildTable(Nth(0), {{"a1", "a2"}, {"b1", "b2"}, {"c1", "c2"}});
    const std::string start = ed.Dump();
    // A whole row and one cell of the next row.
    C().MoveToParagraph(table->RowByIndex(0)->FirstChild(), 0);
    C().SelectRow(false);
    C().MoveToParagraph(table->RowByIndex(1)->FirstChild(), 0);
    C().SelectCell(true);
    EXPECT_TRUE(C().DeleteSelection(false, true));
    EXPECT_EQ(table->TableRowCount(), 2);
    EXPECT_EQ(table->RowByIndex(0)->FirstChild()->CharCount(), 0);  // the selected cell, emptied
    EXPECT_EQ(table->RowByIndex(0)->LastChild()->Text(), u"b2");
    EXPECT_EQ(test::RowText(table->RowByIndex(1)), "c1|c2");
    ASSERT_EQ(C().ClearedCells.size(), 1u);
    CheckUndo(start);
    ed.doc.Undo();
    ASSERT_EQ(ed.Dump(), start);

    // Every cell: the table goes and a caret inside lands in the paragraph before it.
    for (int r = 0; r < 3; ++r) {
        C().MoveToParagraph(table->RowByIndex(r)->FirstChild(), 0);
        C().SelectRow(r > 0);
    }
    C().MoveToParagraph(table->RowByIndex(2)->FirstChild(), 1);
    EXPECT_TRUE(C().DeleteSelection(false, false));
    EXPECT_EQ(Nth(1)->Text(), lines[1]);
    EXPECT_EQ(C().CaretPar(), Nth(0));
    CheckUndo(start);
}

TEST_F(DeleteTest, ProtectionRefusesTheWholeDeletionOrKeepsProtectedCells)
{
    ed.engine.protectedProp = 1u << ppProtectSelectedTextToo;
    ed.engine.protectedAt.push_back({Nth(1), 3, wpprot::NoDeleteChar});
    const std::string start = ed.Dump();
    C().SetSelection(Nth(0), 2, 5, Nth(2));
    EXPECT_FALSE(C().DeleteSelection(false, true));
    EXPECT_TRUE(C().SelectionProtected);
    EXPECT_EQ(ed.Dump(), start);
    // DeleteRange keeps its answer: True, with nothing changed.
    EXPECT_TRUE(C().DeleteRange(Nth(1), 0, false, true, 5, Nth(1)));
    EXPECT_TRUE(C().SelectionProtected);
    EXPECT_EQ(ed.Dump(), start);
    // Ignoring protection deletes.
    C().SetSelection(Nth(0), 2, 5, Nth(2));
    EXPECT_TRUE(C().DeleteSelection(true, true));
    EXPECT_FALSE(C().SelectionProtected);

    test::EditingDocument doc;
    TParagraph* first = doc.Add("x");
    TParagraph* table = test::BuildTable(first, {{"a1", "a2", "a3"}});
    doc.Cursor().MoveToParagraph(first, 0);
    doc.engine.protectedProp = 1u << ppProtectSelectedTextToo;
    doc.engine.protectedAt.push_back({table->FirstCell()->Next(), 0, wpprot::NoDeletePar});
    doc.Cursor().MoveToParagraph(table->FirstCell(), 0);
    doc.Cursor().SelectCell(false);
    doc.Cursor().MoveToParagraph(table->FirstCell()->Next(), 0);
    doc.Cursor().SelectCell(true);
    EXPECT_TRUE(doc.Cursor().DeleteSelection(false, true));
    EXPECT_EQ(table->FirstCell()->CharCount(), 0);
    EXPECT_EQ(table->FirstCell()->Next()->Text(), u"a2");  // protected against deletion: kept
    EXPECT_EQ(table->FirstCell()->Next()->Next()->Text(), u"a3");
}

// An object inserted at the cursor replaces the selection, within one paragraph or across
// paragraphs, and the whole is one undo step; a protected selection keeps the object out.
TEST_F(DeleteTest, AnObjectInsertedAtTheCursorReplacesTheSelection)
{
    const std::string start = ed.Dump();
    C().SetSelection(Nth(0), 7, 12, Nth(0));  // "gęślą"
    TWPTextObj* bookmark = ed.doc.GetObjectEnv().InsertTextObjAtCursor(wpobjBookmark, false, false);
    ASSERT_NE(bookmark, nullptr);
    EXPECT_EQ(bookmark->ParentPar, Nth(0));
    EXPECT_EQ(bookmark->GetCharPos(), 7);
    EXPECT_EQ(Nth(0)->CharCount(), int32_t(lines[0].size()) - 5 + 1);
    EXPECT_EQ(Nth(0)->Text().substr(0, 7), u"Zażółć ");
    EXPECT_EQ(Nth(0)->Text().substr(8), u" jaźń.");
    EXPECT_FALSE(C().HasSelection(true));
    EXPECT_EQ(C().CaretPar(), Nth(0));
    EXPECT_EQ(C().CaretPos(), 8);
    CheckUndo(start);
    ed.doc.Undo();
    ASSERT_EQ(ed.Dump(), start);

    C().SetSelection(Nth(0), 3, 2, Nth(1));
    TWPTextObj* line = ed.doc.GetObjectEnv().InsertObjectByClassName("TWPOHorzLine", 1440, 0, nullptr, 0, 20);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetCharPos(), 3);
    EXPECT_EQ(Nth(0)->Text().substr(0, 3), u"Zaż");
    EXPECT_EQ(Nth(0)->Text().substr(4), lines[1].substr(2));
    EXPECT_EQ(Nth(1)->Text(), lines[2]);
    CheckUndo(start);
    ed.doc.Undo();
    ASSERT_EQ(ed.Dump(), start);

    ed.engine.protectedProp = 1u << ppProtectSelectedTextToo;
    ed.engine.protectedAt.push_back({Nth(1), 3, wpprot::NoDeleteChar});
    C().SetSelection(Nth(1), 1, 5, Nth(1));
    EXPECT_EQ(ed.doc.GetObjectEnv().InsertTextObjAtCursor(wpobjBookmark, false, false), nullptr);
    EXPECT_TRUE(C().SelectionProtected);
    EXPECT_EQ(ed.Dump(), start);
}

TEST_F(DeleteTest, JoiningKeepsParagraphsOfDifferentStylesApartWhenAsked)
{
    Nth(2)->SetStyleID(0);
    Nth(0)->SetStyleID(7);
    ed.doc.FormatOptionsEx |= 1u << wpfDontCombineDifferentStylePars;
    EXPECT_TRUE(C().DeleteRange(Nth(0), 6, false, true, 6, Nth(2)));
    EXPECT_EQ(ed.Text(), "Zażółć\n: Łódź, Świętokrzyskie, Ćmielów, Żywiec.\n");
    ed.doc.FormatOptionsEx = 0;
    EXPECT_TRUE(C().DeleteRange(Nth(0), 6, false, true, 0, Nth(1)));
    EXPECT_EQ(ed.Text(), "Zażółć: Łódź, Świętokrzyskie, Ćmielów, Żywiec.\n");
}

TEST_F(DeleteTest, DifferentParentsDeleteExactlyTheSelectedText)
{
    // Paragraph 1 gets two child paragraphs (a container): the range runs from paragraph 0
    // into the second child.
    TParagraph* container = Nth(1);
    container->SetParagraphType(wpptALevel);
    TParagraph* c1 = container->AppendChild(nullptr);
    c1->AppendText(u"pierwsze dziecko", 0);
    TParagraph* c2 = container->AppendChild(nullptr);
    c2->AppendText(u"drugie dziecko", 0);
    const std::string before = ed.Dump();
    EXPECT_TRUE(C().DeleteRange(Nth(0), 6, false, true, 7, c2));
    EXPECT_EQ(Nth(0)->Text(), u"Zażółć");
    EXPECT_EQ(c2->Text(), u"dziecko");
    EXPECT_EQ(container->FirstChild(), c2);  // the paragraph between went
    EXPECT_EQ(C().CaretPar(), c2);
    CheckUndo(before);
}

TEST_F(DeleteTest, WritingAttributesComeFromTheCaretUnlessRemembered)
{
    // Attribute words of four different looks (font sizes).
    auto look = [this](int32_t size) {
        TWPCharAttrRecord record;
        record.Set(WPAT::CharFontSize, size);
        return uint32_t(ed.doc.Props()->AttrCache().AddRecord(record));
    };
    const uint32_t w5 = look(500), w7 = look(700), w9 = look(900), w11 = look(1100), w12 = look(1200);
    TParagraph* p = Nth(0);
    p->SetCharAttrAt(2, w5);
    p->SetCharAttrAt(9, w7);
    C().MoveToParagraph(p, 2);
    C().RefreshWritingAttr();
    EXPECT_EQ(ed.doc.WritingAttrWord(), w5);
    C().SetAnchorToCursor(true);
    ed.doc.WritingAttr().SetCharAttrIndex(w9);
    C().RefreshWritingAttr();
    EXPECT_EQ(ed.doc.WritingAttrWord(), w9);  // the remembered position: nothing loaded
    C().MoveToParagraph(p, 9);
    C().RefreshWritingAttr();
    EXPECT_EQ(ed.doc.WritingAttrWord(), w7);

    // Between the markers of an empty field: the opening marker's attributes.
    TParagraph* q = Nth(1);
    test::AddPair(q, 3, q, 3, wpobjMergeField, 9, "Imię");
    q->SetCharAttrAt(3, w11);
    q->SetCharAttrAt(4, w12);
    C().MoveToParagraph(q, 4);
    C().RefreshWritingAttr();
    EXPECT_EQ(ed.doc.WritingAttrWord() & 0xFFFFFF, w11);
}

}  // namespace
}  // namespace ov
