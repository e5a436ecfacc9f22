// Tests of the editor's editing operations: pairs of markers, fields, bookmarks and links,
// tables and their rows, columns, cells, borders and widths, and pictures from files. Each edit
// is undone back to an equal document.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <string>
#include <vector>

#include "engine/editor/table_end.h"
#include "engine/model/attr_table.h"
#include "engine/model/data_cursor.h"
#include "engine/model/paragraph.h"
#include "engine/model/text_block.h"
#include "engine/model/text_header.h"
#include "engine/model/text_obj.h"
#include "platform/core/exception.h"
#include "platform/core/unicode.h"
#include "platform/qt/clipboard_adapter.h"
#include "tests/engine/editor/editor_input_support.h"
#include "tests/engine/editor/editor_test_support.h"
#include "tests/engine/model/document_dump.h"

namespace ov {
namespace {

using test::Settle;
using test::ShownEditor;

using test::input::Dump;

// The text of every paragraph that holds text, joined by "|"; the opening marker of a pair
// shows as "<", the closing one as ">", any other object as "#".
std::string Markup(TWPCustomRtfEdit& ed)
{
    std::u16string out;
    bool first = true;
    for (TParagraph* p = ed.Memo().BodyText()->PeekFirstPar(); p; p = p->NextInTree()) {
        // Tables, rows and cells that hold paragraphs have no text of their own.
        if (p->HasChildren() && p->CharCount() == 0) continue;
        if (!first) out += u'|';
        first = false;
        for (char16_t c : p->Text()) out += c == 2 ? u'<' : c == 3 ? u'>' : c == 1 ? u'#' : c;
    }
    return Utf16ToUtf8(out);
}

// An editor with the RTF loaded, undo on and the cursor at offset caret.
std::unique_ptr<TWPCustomRtfEdit> EditorWithRtf(const std::string& rtf, int32_t caret = 0)
{
    auto ed = ShownEditor(800, 600);
    ed->LoadFromString(rtf, "RTF", true);
    ed->Memo().EditOptions |= OptionBit(wpActivateUndo) | OptionBit(wpActivateRedo);
    Settle();
    ed->SetCPPosition(caret);
    return ed;
}

std::unique_ptr<TWPCustomRtfEdit> EditorWithText(const std::string& text, int32_t caret = 0)
{
    std::string rtf = "{\\rtf1\\ansi ";
    for (char ch : text) rtf += ch == '|' ? std::string("\\par ") : std::string(1, ch);
    return EditorWithRtf(rtf + "}", caret);
}

// An rows x columns table with the texts "rc" (from 1), and a paragraph "after" it.
std::string TableRtf(int rows, int columns)
{
    std::string rtf = "{\\rtf1\\ansi \\pard before\\par ";
    for (int r = 1; r <= rows; ++r) {
        rtf += "\\trowd";
        for (int c = 1; c <= columns; ++c) rtf += "\\cellx" + std::to_string(1400 * c);
        rtf += " ";
        for (int c = 1; c <= columns; ++c) rtf += "\\intbl " + std::to_string(r) + std::to_string(c) + "\\cell ";
        rtf += "\\row ";
    }
    return rtf + "\\pard after\\par}";
}

TParagraph* FindPar(TWPCustomRtfEdit& ed, const std::u16string& text)
{
    for (TParagraph* p = ed.Memo().BodyText()->PeekFirstPar(); p; p = p->NextInTree())
        if (p->Text() == text) return p;
    return nullptr;
}

TParagraph* FirstTable(TWPCustomRtfEdit& ed)
{
    for (TParagraph* p = ed.Memo().BodyText()->PeekFirstPar(); p; p = p->NextInTree())
        if (p->ParagraphType() == wpptTable) return p;
    return nullptr;
}

int RowCount(const TParagraph* table)
{
    int n = 0;
    for (TParagraph* r = table->FirstChild(); r; r = r->Next()) ++n;
    return n;
}

std::vector<int32_t> RowWidths(const TParagraph* row)
{
    std::vector<int32_t> widths;
    for (TParagraph* c = row->FirstChild(); c; c = c->Next()) widths.push_back(c->GetOwnAttrDef(WPAT::COLWIDTH_PC, -1));
    return widths;
}

void PlaceIn(TWPCustomRtfEdit& ed, const std::u16string& text, int32_t pos = 0)
{
    TParagraph* par = FindPar(ed, text);
    ASSERT_TRUE(par) << Utf16ToUtf8(text);
    ed.TextCursor().MoveToParagraph(par, pos);
}

// One undo takes the whole operation back.
void ExpectUndoneTo(TWPCustomRtfEdit& ed, const std::string& before)
{
    ASSERT_TRUE(ed.CanUndo());
    ed.Undo();
    Settle();
    EXPECT_EQ(Dump(ed), before);
}

using test::input::SaveShot;

// --- pairs, bookmarks, fields, links ---

TEST(RtfEditOperations, PairModesPlaceMarkersCursorAndSelection)
{
    const struct {
        const char* name;
        uint32_t mode;
        bool select;  // "def" selected, else the cursor before it
        const char* markup;
        int32_t caret;
        const char16_t* selected;
        std::vector<int32_t> markers;  // positions of the cursor markers added, in order
    } cases[] = {
        {"enclose", 1, true, "abc <def> ghi", -1, u"def", {}},
        {"replace", 2, true, "abc <> ghi", 6, u"", {}},
        {"cursor inside", 4, false, "abc <>def ghi", 5, u"", {}},
        {"selection deleted, cursor inside", 4, true, "abc <> ghi", 5, u"", {}},
        {"enclose, cursor inside", 5, true, "abc <def> ghi", -1, u"def", {}},
        {"markers at the pair", 8, false, "abc <>def ghi", 6, u"", {4, 6}},
        {"markers at the text", 16, true, "abc <def> ghi", -1, u"def", {5, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto ed = EditorWithText("abc def ghi", 4);
        const std::string before = Dump(*ed);
        if (c.select) ed->SelectRange(4, 3, false);
        const uint32_t mode = c.mode == 16 ? 16 | 1 : c.mode;
        TWPTextObj* open = ed->InsertTextObjectPair(wpobjBookmark, "mark", mode, "");
        ASSERT_TRUE(open);
        EXPECT_EQ(open->Name(), "mark");
        ASSERT_TRUE(open->GetClosingPartner());
        EXPECT_EQ(open->GetClosingPartner()->Name(), "mark");
        EXPECT_EQ(Markup(*ed), c.markup);
        if (c.caret >= 0) {
            EXPECT_EQ(ed->TextCursor().CaretPos(), c.caret);
        }
        EXPECT_EQ(ed->SelText(), std::u16string(c.selected));
        const int32_t count = int32_t(c.markers.size());
        for (int32_t i = 0; i < count; ++i) {
            ASSERT_TRUE(ed->TextCursor().GotoMarker(false, i - count));
            EXPECT_EQ(ed->TextCursor().CaretPos(), c.markers[size_t(i)]);
        }
        ExpectUndoneTo(*ed, before);
    }
}

TEST(RtfEditOperations, BookmarksFieldsAndTheirUndo)
{
    auto ed = EditorWithText("one two", 3);
    const std::string before = Dump(*ed);
    // Without a selection a bookmark is an empty pair; with CursorInside the cursor is in it.
    ASSERT_TRUE(ed->InsertBookmark("empty", false));
    EXPECT_EQ(Markup(*ed), "one<> two");
    EXPECT_EQ(ed->TextCursor().CaretPos(), 5);
    ExpectUndoneTo(*ed, before);
    ed->SetCPPosition(3);
    ASSERT_TRUE(ed->InsertBookmark("inside", true));
    EXPECT_EQ(ed->TextCursor().CaretPos(), 4);
    ExpectUndoneTo(*ed, before);

    const char* names[] = {"PAGE", "NEXTPAGE", "PRIORPAGE", "NUMPAGES", "DATE", "TIME", "SECTIONPAGES"};
    for (int kind = 0; kind < 7; ++kind) {
        SCOPED_TRACE(names[kind]);
        ed->SetCPPosition(3);
        TWPTextObj* field = ed->InsertStandardField(kind, "\\* MERGEFORMAT");
        ASSERT_TRUE(field);
        EXPECT_EQ(field->ObjType, wpobjTextObject);
        EXPECT_EQ(field->Name(), names[kind]);
        EXPECT_EQ(field->Source(), "\\* MERGEFORMAT");
        EXPECT_EQ(Markup(*ed), "one# two");
        ExpectUndoneTo(*ed, before);
    }
    EXPECT_FALSE(ed->InsertStandardField(7, ""));
    EXPECT_EQ(Dump(*ed), before);
}

TEST(RtfEditOperations, HyperlinksAreInsertedMadeRetargetedAndRemoved)
{
    auto ed = EditorWithText("see here now", 4);
    const std::string before = Dump(*ed);
    // Inserted with its text; typing goes on after it.
    TWPTextObj* link = ed->InsertHyperlink(u"link", "https://example.org/");
    ASSERT_TRUE(link);
    EXPECT_EQ(Markup(*ed), "see <link>here now");
    EXPECT_EQ(ed->TextCursor().CaretPos(), 10);
    EXPECT_EQ(link->Source(), "https://example.org/");
    ed->TextCursor().MoveToParagraph(ed->TextCursor().CaretPar(), 6);
    EXPECT_EQ(ed->CurrentHyperlink(), link);
    ed->TextCursor().MoveToParagraph(ed->TextCursor().CaretPar(), 11);
    EXPECT_EQ(ed->CurrentHyperlink(), nullptr);
    ExpectUndoneTo(*ed, before);

    // Made around a selection, then retargeted: a selection that is exactly that link gets the
    // new target instead of a second link inside it.
    ed->SelectRange(4, 4, false);
    TWPTextObj* made = ed->MakeHyperlink("https://one.example/");
    ASSERT_TRUE(made);
    EXPECT_EQ(Markup(*ed), "see <here> now");
    const std::string madeDump = Dump(*ed);
    ed->SelectRange(4, 6, false);
    EXPECT_EQ(ed->MakeHyperlink("https://two.example/"), made);
    EXPECT_EQ(Markup(*ed), "see <here> now");
    EXPECT_EQ(made->Source(), "https://two.example/");
    ExpectUndoneTo(*ed, madeDump);

    // Removed: the markers only, or with the text.
    ed->HideSelection();
    ed->TextCursor().MoveToParagraph(ed->TextCursor().CaretPar(), 6);
    ed->RemoveHyperlink(false);
    EXPECT_EQ(Markup(*ed), "see here now");
    ExpectUndoneTo(*ed, madeDump);
    ed->TextCursor().MoveToParagraph(ed->TextCursor().CaretPar(), 6);
    ed->RemoveHyperlink(true);
    EXPECT_EQ(Markup(*ed), "see  now");
    ExpectUndoneTo(*ed, madeDump);
    ed->Undo();
    Settle();
    EXPECT_EQ(Dump(*ed), before);
}

TEST(RtfEditOperations, EnclosingObjectsAreFoundInnermostFirst)
{
    auto ed = EditorWithText("a|b c|d", 0);
    // An outer bookmark over the three paragraphs, a link around "c" inside it.
    ed->SelectRange(0, 8, false);
    TWPTextObj* outer = ed->InsertBookmark("outer", false);
    ASSERT_TRUE(outer);
    PlaceIn(*ed, u"b c", 2);
    ed->SelectRange(ed->CPPosition(), 1, false);
    TWPTextObj* inner = ed->MakeHyperlink("https://c.example/");
    ASSERT_TRUE(inner);
    EXPECT_EQ(Markup(*ed), "<a|b <c>|d>");
    TParagraph* middle = FindPar(*ed, u"b \u0002c\u0003");
    ASSERT_TRUE(middle);
    std::vector<TWPTextObj*> list;
    EXPECT_EQ(ed->FindEnclosingObjects(middle, 4, list, (1u << wpobjHyperlink) | (1u << wpobjBookmark), 0), inner);
    EXPECT_EQ(list, (std::vector<TWPTextObj*> {inner, outer}));
    EXPECT_EQ(ed->FindEnclosingObject(middle, 4, wpobjBookmark), outer);
    EXPECT_EQ(ed->FindEnclosingObject(middle, 1, wpobjHyperlink), nullptr);
    // At a closing marker: the pair it closes.
    EXPECT_EQ(ed->FindEnclosingObject(middle, 4, wpobjHyperlink), inner);
    EXPECT_EQ(ed->FindEnclosingObject(middle, 0, wpobjBookmark), outer);
}

// --- inserting tables ---

TEST(RtfEditOperations, InsertTableSplitsTheWidthAndUndoes)
{
    const struct {
        int columns, rows;
        std::vector<int32_t> widths;
    } cases[] = {{3, 2, {3333, 3333, 3334}}, {0, 1, {10000}}, {7, 1, {1428, 1428, 1428, 1428, 1428, 1428, 1432}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.columns);
        auto ed = EditorWithText("text|", 4);
        const std::string before = Dump(*ed);
        TParagraph* first = ed->InsertTable(c.columns, c.rows);
        ASSERT_TRUE(first);
        TParagraph* table = first->Table();
        ASSERT_TRUE(table);
        EXPECT_EQ(table->Prev(), FindPar(*ed, u"text"));
        EXPECT_EQ(RowCount(table), c.rows);
        for (TParagraph* r = table->FirstChild(); r; r = r->Next()) EXPECT_EQ(RowWidths(r), c.widths);
        EXPECT_EQ(table->FirstChild()->FirstChild(), first);
        ExpectUndoneTo(*ed, before);
    }
    // No rows: nothing.
    auto ed = EditorWithText("text", 4);
    const std::string before = Dump(*ed);
    EXPECT_EQ(ed->InsertTable(3, 0), nullptr);
    EXPECT_EQ(Dump(*ed), before);
    EXPECT_FALSE(ed->CanUndo());
}

// A table never ends the text: inserted last, or read last from a file, a paragraph follows
// it, and Ctrl+End then the keys type below it.
TEST(RtfEditOperations, ATableThatEndsTheTextGetsAParagraphBelowIt)
{
    {
        auto ed = EditorWithText("x", 1);
        const std::string before = Dump(*ed);
        TParagraph* first = ed->InsertTable(2, 2);
        ASSERT_TRUE(first);
        TParagraph* table = first->Table();
        ASSERT_NE(table->Next(), nullptr);
        EXPECT_EQ(table->Next()->CharCount(), 0);
        EXPECT_FALSE(table->Next()->IsTableOrRow());
        ExpectUndoneTo(*ed, before);
    }
    // A file that ends in a table: nothing changes until the editor is asked, then the body ends
    // in an empty paragraph without an undo step or a change to save.
    std::string rtf = TableRtf(2, 2);
    rtf.replace(rtf.find("\\pard after\\par}"), std::string::npos, "}");
    auto ed = EditorWithRtf(rtf);
    TParagraph* table = FirstTable(*ed);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->Next(), nullptr);
    ed->SetModified(false);
    EXPECT_TRUE(EnsureTextAfterTables(*ed));
    EXPECT_FALSE(EnsureTextAfterTables(*ed)) << "once";
    ASSERT_NE(table->Next(), nullptr);
    EXPECT_FALSE(ed->GetModified());
    EXPECT_FALSE(ed->CanUndo());
    Settle();
    QTest::keyClick(ed.get(), Qt::Key_End, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(ed->TextCursor().CaretPar(), table->Next());
    QTest::keyClicks(ed.get(), "pod");
    Settle();
    EXPECT_EQ(table->Next()->Text(), u"pod");
    EXPECT_EQ(Markup(*ed), "before|11|12|21|22|pod");
}

TEST(RtfEditOperations, InsertTableOptions)
{
    using Ed = TWPCustomRtfEdit;
    // Borders: left and top on every cell, right on the last of a row, bottom on the last row.
    {
        auto ed = EditorWithText("x", 1);
        const std::string before = Dump(*ed);
        TParagraph* first = ed->InsertTable(2, 2, nullptr, nullptr, Ed::kTableBorders);
        ASSERT_TRUE(first);
        std::vector<int32_t> flags;
        for (TParagraph* r = first->Table()->FirstChild(); r; r = r->Next())
            for (TParagraph* c = r->FirstChild(); c; c = c->Next()) {
                flags.push_back(c->GetOwnAttrDef(WPAT::BorderFlags, 0));
                EXPECT_EQ(c->GetOwnAttrDef(WPAT::BorderWidth, 0), 10);
            }
        EXPECT_EQ(flags, (std::vector<int32_t> {3, 7, 11, 15}));
        ExpectUndoneTo(*ed, before);
    }
    // Header and footer rows: two rows become four; the callback sees every cell.
    {
        auto ed = EditorWithText("x", 1);
        const std::string before = Dump(*ed);
        std::vector<std::pair<int32_t, int32_t>> seen;
        TParagraph* first = ed->InsertTable(
            2, 2, [&](int32_t kind, int32_t column, TParagraph& cell) {
                seen.emplace_back(kind, column);
                cell.AppendText(Utf8ToUtf16(std::to_string(kind)), 0);
            },
            nullptr, Ed::kTableHeader | Ed::kTableFooter);
        ASSERT_TRUE(first);
        TParagraph* table = first->Table();
        EXPECT_EQ(RowCount(table), 4);
        EXPECT_EQ(seen, (std::vector<std::pair<int32_t, int32_t>> {
                            {-1, 1}, {-1, 2}, {1, 1}, {1, 2}, {2, 1}, {2, 2}, {-2, 1}, {-2, 2}}));
        EXPECT_TRUE(table->FirstChild()->HasOwnState(wpps::Header));
        EXPECT_TRUE(table->LastChild()->HasOwnState(wpps::Footer));
        EXPECT_EQ(table->FirstChild()->RowOrdinal(), -1);
        EXPECT_EQ(table->LastChild()->RowOrdinal(), -2);
        ExpectUndoneTo(*ed, before);
    }
    // In a table: rows are added after the current row, or a new table nests with option 8.
    {
        auto ed = EditorWithRtf(TableRtf(2, 2));
        PlaceIn(*ed, u"11");
        const std::string before = Dump(*ed);
        TParagraph* first = ed->InsertTable(2, 1);
        ASSERT_TRUE(first);
        EXPECT_EQ(first->Table(), FirstTable(*ed));
        EXPECT_EQ(RowCount(FirstTable(*ed)), 3);
        EXPECT_EQ(first->Parent()->Prev(), FindPar(*ed, u"11")->Cell()->Parent());
        ExpectUndoneTo(*ed, before);

        PlaceIn(*ed, u"22", 2);
        first = ed->InsertTable(2, 2, nullptr, nullptr, Ed::kTableAlwaysNew | Ed::kTableCursorToLast);
        ASSERT_TRUE(first);
        TParagraph* nested = first->Table();
        ASSERT_TRUE(nested);
        EXPECT_EQ(first->TableNestingLevel(), 2);
        EXPECT_EQ(nested->OuterCell(), FindPar(*ed, u"22")->Cell());
        // The cursor stands in the last new cell.
        EXPECT_EQ(ed->ActiveCell(), nested->LastChild()->LastChild());
        EXPECT_EQ(ed->ActiveTable(), nested);
        ExpectUndoneTo(*ed, before);
    }
    // Nested into a cell that holds its text itself: the table follows the cell's text.
    {
        auto ed = EditorWithText("x", 1);
        TParagraph* outer = ed->InsertTable(2, 1);
        ASSERT_TRUE(outer);
        outer->AppendText(u"cell", 0);
        ed->TextCursor().MoveToParagraph(outer, 4);
        const std::string before = Dump(*ed);
        TParagraph* first = ed->InsertTable(2, 2, nullptr, nullptr, Ed::kTableAlwaysNew | Ed::kTableBorders);
        ASSERT_TRUE(first);
        EXPECT_EQ(first->Table()->Parent(), outer);
        EXPECT_EQ(outer->Text(), u"cell");
        // An empty paragraph follows each table: the nested one in its cell, the outer one at
        // the end of the text.
        EXPECT_EQ(Markup(*ed), "x|cell|||||||");
        SaveShot(*ed, "editor_nested_table.png");
        ExpectUndoneTo(*ed, before);
    }
    // At the end of the text: the result is the table.
    {
        auto ed = EditorWithText("x|y", 0);
        const std::string before = Dump(*ed);
        TParagraph* table = ed->InsertTable(2, 1, nullptr, nullptr, Ed::kTableAtEnd);
        ASSERT_TRUE(table);
        EXPECT_EQ(table->ParagraphType(), wpptTable);
        EXPECT_EQ(table->Prev(), FindPar(*ed, u"y"));
        // The text does not end in it: an empty paragraph follows, and goes with its undo.
        ASSERT_NE(table->Next(), nullptr);
        EXPECT_FALSE(table->Next()->IsTableOrRow());
        EXPECT_EQ(table->Next()->CharCount(), 0);
        EXPECT_EQ(table->Next()->Next(), nullptr);
        ExpectUndoneTo(*ed, before);
    }
    // The cells take the writing attributes, unless option 64.
    for (const bool plain : {false, true}) {
        SCOPED_TRACE(plain);
        auto ed = EditorWithRtf("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}} \\fs36 big\\par}", 3);
        const std::string before = Dump(*ed);
        TParagraph* first = ed->InsertTable(1, 1, nullptr, nullptr, plain ? Ed::kTableNoCharAttr : 0);
        ASSERT_TRUE(first);
        int32_t size = 0;
        EXPECT_EQ(first->GetOwnAttr(WPAT::CharFontSize, size), !plain);
        if (!plain) {
            EXPECT_EQ(size, 1800);
        }
        ExpectUndoneTo(*ed, before);
    }
}

TEST(RtfEditOperations, InsertTableAtCursorKeepsTheIndentWithinLimits)
{
    auto ed = EditorWithRtf("{\\rtf1\\ansi \\li720\\fi200\\ri1000 indented\\par}", 8);
    const std::string before = Dump(*ed);
    ed->InsertTableAtCursor(2, 2, true);
    TParagraph* table = FirstTable(*ed);
    ASSERT_TRUE(table);
    TParagraph* cell = table->FirstChild()->FirstChild();
    EXPECT_EQ(cell->GetOwnAttrDef(WPAT::IndentLeft, 0), 360);
    EXPECT_EQ(cell->GetOwnAttrDef(WPAT::IndentFirst, 0), 200);
    EXPECT_EQ(cell->GetOwnAttrDef(WPAT::IndentRight, 0), 360);
    EXPECT_EQ(cell->GetOwnAttrDef(WPAT::BorderFlags, 0), 3);
    EXPECT_EQ(ed->ActiveCell(), table->LastChild()->LastChild());
    ExpectUndoneTo(*ed, before);
}

// --- rows, columns and cells ---

TEST(RtfEditOperations, RowsAndColumnsAreInsertedAndDeleted)
{
    const struct {
        const char* name;
        bool (TWPCustomRtfEdit::*operation)();
        const char* markup;
        const char16_t* cursorIn;  // the cursor's paragraph afterwards ("" an empty one)
    } cases[] = {
        {"row after", &TWPCustomRtfEdit::InsertRowAfter, "before|11|12|13|21|22|23||||31|32|33|after", u""},
        {"row before", &TWPCustomRtfEdit::InsertRowBefore, "before|11|12|13||||21|22|23|31|32|33|after", u""},
        {"delete row", &TWPCustomRtfEdit::DeleteRow, "before|11|12|13|31|32|33|after", u"31"},
        {"delete column", &TWPCustomRtfEdit::DeleteColumn, "before|11|13|21|23|31|33|after", u"23"},
        {"split", &TWPCustomRtfEdit::SplitCells, "before|11|12|13|21|22||23|31|32|33|after", u"22"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto ed = EditorWithRtf(TableRtf(3, 3));
        PlaceIn(*ed, u"22", 1);
        const std::string before = Dump(*ed);
        EXPECT_TRUE((ed.get()->*c.operation)());
        EXPECT_EQ(Markup(*ed), c.markup) << Dump(*ed);
        ASSERT_TRUE(ed->TextCursor().CaretPar());
        EXPECT_EQ(ed->TextCursor().CaretPar()->Text(), std::u16string(c.cursorIn));
        ExpectUndoneTo(*ed, before);
    }
    // Outside a table nothing is done.
    auto ed = EditorWithRtf(TableRtf(1, 1));
    PlaceIn(*ed, u"after");
    const std::string before = Dump(*ed);
    EXPECT_FALSE(ed->InsertRowAfter());
    EXPECT_FALSE(ed->DeleteRow());
    EXPECT_FALSE(ed->DeleteColumn());
    EXPECT_FALSE(ed->SplitCells());
    EXPECT_FALSE(ed->SplitColumn());
    EXPECT_FALSE(ed->CombineCells());
    EXPECT_EQ(Dump(*ed), before);
}

TEST(RtfEditOperations, DeletingTheOnlyRowOrColumnDeletesTheTable)
{
    for (const bool row : {true, false}) {
        SCOPED_TRACE(row);
        auto ed = EditorWithRtf(row ? TableRtf(1, 2) : TableRtf(2, 1));
        PlaceIn(*ed, u"11");
        const std::string before = Dump(*ed);
        EXPECT_TRUE(row ? ed->DeleteRow() : ed->DeleteColumn());
        EXPECT_EQ(FirstTable(*ed), nullptr);
        EXPECT_EQ(Markup(*ed), "before|after");
        EXPECT_EQ(ed->TextCursor().CaretPar()->Text(), u"before");
        EXPECT_EQ(ed->TextCursor().CaretPos(), 6);
        ExpectUndoneTo(*ed, before);
    }
}

TEST(RtfEditOperations, NewRowsKeepVerticalMergesOnlyWithTheRowBelow)
{
    // Column 1 of rows 2 and 3 is merged into row 1.
    const std::string rtf =
        "{\\rtf1\\ansi \\trowd\\clvmgf\\cellx2000\\cellx4000 \\intbl a\\cell \\intbl b\\cell \\row "
        "\\trowd\\clvmrg\\cellx2000\\cellx4000 \\intbl \\cell \\intbl d\\cell \\row "
        "\\trowd\\clvmrg\\cellx2000\\cellx4000 \\intbl \\cell \\intbl f\\cell \\row "
        "\\trowd\\cellx2000\\cellx4000 \\intbl g\\cell \\intbl h\\cell \\row \\pard after\\par}";
    const struct {
        const char* name;
        const char16_t* in;
        bool before;
        bool merged;  // the new row's first cell is merged with the cell above
    } cases[] = {
        {"after a merged row, above a merged row", u"d", false, true},
        {"after the last merged row", u"f", false, false},
        {"before a merged row", u"f", true, true},
        {"before the row after the merge", u"h", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto ed = EditorWithRtf(rtf);
        TParagraph* cell = FindPar(*ed, c.in);
        ASSERT_TRUE(cell);
        ASSERT_EQ(FirstTable(*ed)->FirstChild()->Next()->FirstChild()->HasOwnState(wpps::MergedAbove), true);
        ed->TextCursor().MoveToParagraph(cell, 0);
        const std::string before = Dump(*ed);
        TParagraph* row = cell->Cell()->Parent();
        ASSERT_TRUE(c.before ? ed->InsertRowBefore() : ed->InsertRowAfter());
        TParagraph* added = c.before ? row->Prev() : row->Next();
        EXPECT_EQ(added->FirstChild()->HasOwnState(wpps::MergedAbove), c.merged);
        EXPECT_EQ(ed->ActiveRow(), added);
        ExpectUndoneTo(*ed, before);
    }
}

TEST(RtfEditOperations, SelectedCellsAreCombinedAndSplit)
{
    auto ed = EditorWithRtf(TableRtf(2, 3));
    const std::string before = Dump(*ed);
    ed->SelectCell(FindPar(*ed, u"11")->Cell(), false);
    ed->SelectCell(FindPar(*ed, u"12")->Cell(), true);
    EXPECT_TRUE(ed->CombineCells());
    TParagraph* row = FirstTable(*ed)->FirstChild();
    EXPECT_EQ(row->ChildCount(), 2);
    EXPECT_EQ(row->FirstChild()->GetOwnAttrDef(WPAT::COLWIDTH, 0), 2800);
    EXPECT_EQ(row->LastChild()->GetOwnAttrDef(WPAT::COLWIDTH, 0), 1400);
    const std::string combined = Dump(*ed);
    ExpectUndoneTo(*ed, before);

    // A column split: every cell of the column is halved.
    PlaceIn(*ed, u"12");
    EXPECT_TRUE(ed->SplitColumn());
    EXPECT_EQ(FirstTable(*ed)->FirstChild()->ChildCount(), 4);
    EXPECT_EQ(FirstTable(*ed)->LastChild()->ChildCount(), 4);
    EXPECT_EQ(ed->SelText(), u"");
    ExpectUndoneTo(*ed, before);
    (void)combined;
}

// The words of paragraph borders in an RTF ("\clbrdrl" and the like are a cell's).
int32_t ParagraphBorderWords(const std::string& rtf)
{
    int32_t n = 0;
    for (const std::string word : {"\\brdrl", "\\brdrt", "\\brdrr", "\\brdrb", "\\box"})
        for (size_t at = rtf.find(word); at != std::string::npos; at = rtf.find(word, at + 1)) ++n;
    return n;
}

int32_t Occurrences(const std::string& text, const std::string& part)
{
    int32_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

void PasteOffer(TWPCustomRtfEdit& ed, TClipFormat format, const std::string& bytes)
{
    TClipboardOffer offer;
    offer.Set(format, bytes);
    SetClipboard(offer);
    EXPECT_TRUE(ed.Paste());
}

// A table made with borders (Tabela, Wstaw tabelę), its last cell given two lines: typed with
// Enter (and that undone and done again), pasted, or by merging the last two cells. The lines
// carry none of the cell's borders (nor its shading or padding), which other programs would draw
// round each line; the merged cell keeps the row's right border.
TEST(RtfEditOperations, LinesOfACellCarryNoneOfItsBorders)
{
    using Action = void (*)(TWPCustomRtfEdit&);
    auto typeTwoLines = [](TWPCustomRtfEdit& ed) {
        QTest::keyClicks(&ed, "Jan Kowalski");
        QTest::keyClick(&ed, Qt::Key_Return);
        QTest::keyClicks(&ed, "ul. Dluga 5");
        Settle();
    };
    const struct {
        const char* name;
        Action act;
    } cases[] = {
        {"typed with Enter", typeTwoLines},
        {"typed with Enter, undone and done again",
         [](TWPCustomRtfEdit& ed) {
             QTest::keyClicks(&ed, "Jan Kowalski");
             QTest::keyClick(&ed, Qt::Key_Return);
             QTest::keyClicks(&ed, "ul. Dluga 5");
             Settle();
             for (int i = 0; i < 3 && ed.CanUndo(); ++i) ed.Undo();
             Settle();
             for (int i = 0; i < 3 && ed.Redo(); ++i) Settle();
             Settle();
         }},
        {"Enter before the text",
         [](TWPCustomRtfEdit& ed) {
             QTest::keyClicks(&ed, "ul. Dluga 5");
             QTest::keyClick(&ed, Qt::Key_Home);
             QTest::keyClick(&ed, Qt::Key_Return);
             QTest::keyClick(&ed, Qt::Key_Left);
             QTest::keyClicks(&ed, "Jan Kowalski");
             Settle();
         }},
        {"pasted as text",
         [](TWPCustomRtfEdit& ed) { PasteOffer(ed, TClipFormat::Text, "Jan Kowalski\r\nul. Dluga 5"); }},
        {"pasted as RTF",
         [](TWPCustomRtfEdit& ed) {
             PasteOffer(ed, TClipFormat::Rtf, "{\\rtf1\\ansi Jan Kowalski\\par ul. Dluga 5\\par}");
         }},
        {"merged",
         [](TWPCustomRtfEdit& ed) {
             QTest::keyClicks(&ed, "ul. Dluga 5");
             Settle();
             TParagraph* last = ed.ActiveCell();
             ed.TextCursor().MoveToParagraph(last->Prev(), 0);
             QTest::keyClicks(&ed, "Jan Kowalski");
             Settle();
             ed.SelectCell(last->Prev(), false);
             ed.SelectCell(last, true);
             EXPECT_TRUE(ed.CombineCells());
             Settle();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto ed = EditorWithText("Adres", 5);
        const std::string before = Dump(*ed);
        ed->InsertTableAtCursor(3, 2, true);
        Settle();
        c.act(*ed);
        TParagraph* table = FirstTable(*ed);
        ASSERT_NE(table, nullptr);
        EXPECT_NE(Markup(*ed).find("Jan Kowalski|ul. Dluga 5"), std::string::npos) << Dump(*ed);
        for (TParagraph* p = table->FirstChild(); p != nullptr && table->IsAncestorOf(p); p = p->NextInTree()) {
            if (p->IsCell() || p->ParagraphType() == wpptRow || p->ParagraphType() == wpptTable) continue;
            for (const uint8_t id : {WPAT::BorderFlags, WPAT::BorderWidth, WPAT::BGColor, WPAT::ShadingValue,
                                     WPAT::PaddingLeft, WPAT::VertAlignment})
                EXPECT_FALSE(p->HasOwnAttr(id)) << Utf16ToUtf8(p->Text()) << " " << int(id);
        }
        const std::string rtf = ed->SaveToString("RTF");
        EXPECT_EQ(ParagraphBorderWords(rtf), 0) << rtf;
        // Each row's last cell, merged or not, closes the row on the right.
        EXPECT_EQ(Occurrences(rtf, "\\clbrdrr"), 2) << rtf;
        for (int i = 0; i < 50 && ed->CanUndo(); ++i) ed->Undo();
        Settle();
        EXPECT_EQ(Dump(*ed), before);
    }
}

// A 3 x 3 table with borders made in the editor (Tabela, Wstaw tabelę), each cell named by its
// place ("A1" to "C3") and the caret in the cell named.
std::unique_ptr<TWPCustomRtfEdit> BorderedTable(const std::u16string& caretIn)
{
    auto ed = EditorWithText("Tabela", 6);
    ed->InsertTableAtCursor(3, 3, true);
    Settle();
    TParagraph* row = FirstTable(*ed)->FirstChild();
    for (char16_t r = u'1'; row; row = row->Next(), ++r) {
        char16_t c = u'A';
        for (TParagraph* cell = row->FirstChild(); cell; cell = cell->Next(), ++c) {
            ed->TextCursor().MoveToParagraph(cell, 0);
            QTest::keyClicks(ed.get(), QString::fromStdU16String(std::u16string {c, r}));
            Settle();
        }
    }
    Settle();
    PlaceIn(*ed, caretIn);
    return ed;
}

// Per row, each cell's text and its sides of the table's edge: "A1:l" (left 1, top 2 named "t",
// right 4 "r", bottom 8 "b"; the inner left and top sides every cell has are left out).
std::vector<std::string> OuterSides(TWPCustomRtfEdit& ed)
{
    std::vector<std::string> rows;
    for (TParagraph* r = FirstTable(ed)->FirstChild(); r; r = r->Next()) {
        std::string line;
        for (TParagraph* c = r->FirstChild(); c; c = c->Next()) {
            const int32_t flags = c->GetOwnAttrDef(WPAT::BorderFlags, 0);
            line += (line.empty() ? "" : " ") + Utf16ToUtf8(c->Text()) + ":" + ((flags & 4) ? "r" : "") +
                ((flags & 8) ? "b" : "");
        }
        rows.push_back(line);
    }
    return rows;
}

// Deleting a table's last row or last column leaves it closed on that side: the new last row
// has the bottom border, the new last column the right one, on the screen and in the RTF; one
// undo gives the table back as it was.
TEST(RtfEditOperations, DeletingTheLastRowOrColumnKeepsTheTableClosed)
{
    const struct {
        const char* name;
        const char16_t* caretIn;
        bool (TWPCustomRtfEdit::*operation)();
        std::vector<std::string> sides;
        int32_t rightWords, bottomWords;  // "\clbrdrr" and "\clbrdrb" in the RTF
    } cases[] = {
        {"last row", u"B3", &TWPCustomRtfEdit::DeleteRow, {"A1: B1: C1:r", "A2:b B2:b C2:rb"}, 2, 3},
        {"last column", u"C2", &TWPCustomRtfEdit::DeleteColumn, {"A1: B1:r", "A2: B2:r", "A3:b B3:rb"}, 3, 2},
        {"middle row", u"A2", &TWPCustomRtfEdit::DeleteRow, {"A1: B1: C1:r", "A3:b B3:b C3:rb"}, 2, 3},
        {"middle column", u"B1", &TWPCustomRtfEdit::DeleteColumn, {"A1: C1:r", "A2: C2:r", "A3:b C3:rb"}, 3, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto ed = BorderedTable(c.caretIn);
        const std::string before = Dump(*ed);
        ASSERT_TRUE((ed.get()->*c.operation)());
        Settle();
        EXPECT_EQ(OuterSides(*ed), c.sides) << Dump(*ed);
        const std::string rtf = ed->SaveToString("RTF");
        EXPECT_EQ(Occurrences(rtf, "\\clbrdrr"), c.rightWords) << rtf;
        EXPECT_EQ(Occurrences(rtf, "\\clbrdrb"), c.bottomWords) << rtf;
        ExpectUndoneTo(*ed, before);
    }
}

// A cell's lines one after another.
std::string CellText(const TParagraph& cell)
{
    std::string text;
    for (const TParagraph* p = &cell; p && (p == &cell || cell.IsAncestorOf(p)); p = p->NextInTree())
        text += Utf16ToUtf8(p->Text());
    return text;
}

// The cells of each row with the part of the table's width each one spans, in whole percents
// of the row ("A1 0-33"); a cell that continues a merge sideways is part of the one before it.
std::vector<std::string> RowSpans(TWPCustomRtfEdit& ed)
{
    std::vector<std::string> rows;
    for (TParagraph* r = FirstTable(ed)->FirstChild(); r; r = r->Next()) {
        std::vector<std::pair<std::string, int64_t>> cells;
        int64_t total = 0;
        for (TParagraph* c = r->FirstChild(); c; c = c->Next()) {
            const int64_t w = c->GetOwnAttrDef(WPAT::COLWIDTH_PC, 0) + c->GetOwnAttrDef(WPAT::COLWIDTH, 0);
            total += w;
            if (c->HasOwnState(wpps::MergedLeft) && !cells.empty())
                cells.back().second += w;
            else
                cells.push_back({CellText(*c), w});
        }
        std::string line;
        int64_t left = 0;
        for (const auto& [text, w] : cells) {
            line += (line.empty() ? "" : " ") + (text.empty() ? "-" : text) + " " +
                std::to_string((left * 100 + total / 2) / total) + "-" +
                std::to_string(((left + w) * 100 + total / 2) / total);
            left += w;
        }
        rows.push_back(line);
    }
    return rows;
}

// "Wstaw kolumnę" in a cell beside a merged cell: the cells of the caret's column are halved
// and the merged cell above, spanning the place of the new column, widens over it instead of
// being cut, whether it was merged in the editor or in another program's RTF; in the editor's
// table it counts one merged column more (what its HTML spans). One undo gives the table back.
TEST(RtfEditOperations, AColumnInsertedBesideAMergedCellWidensTheMerge)
{
    using Merge = void (*)(TWPCustomRtfEdit&);
    const struct {
        const char* name;
        Merge merge;
        std::vector<std::string> spans;
    } cases[] = {
        {"merged in the editor",
         [](TWPCustomRtfEdit& ed) {
             ed.SelectCell(FindPar(ed, u"B1C1")->Cell(), false);
             ed.SelectCell(FindPar(ed, u"C1")->Cell(), true);
             ASSERT_TRUE(ed.CombineCells());
             Settle();
             PlaceIn(ed, u"B2");
         },
         {"A1 0-33 B1C1C1 33-100", "A2 0-33 B2 33-50 - 50-67 C2 67-100", "A3 0-33 B3 33-50 - 50-67 C3 67-100"}},
        {"merged in another program",
         [](TWPCustomRtfEdit& ed) {
             ed.LoadFromString("{\\rtf1\\ansi \\trowd\\cellx2000\\clmgf\\cellx4000\\clmrg\\cellx6000 \\intbl A1\\cell"
                               "\\intbl B1C1\\cell\\intbl\\cell\\row \\trowd\\cellx2000\\cellx4000\\cellx6000 \\intbl A2"
                               "\\cell\\intbl B2\\cell\\intbl C2\\cell\\row \\pard po\\par}",
                               "RTF", true);
             Settle();
             PlaceIn(ed, u"B2");
         },
         {"A1 0-33 B1C1 33-100", "A2 0-33 B2 33-50 - 50-67 C2 67-100"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto ed = BorderedTable(u"A1");
        FindPar(*ed, u"B1")->SetText(u"B1C1");
        c.merge(*ed);
        const std::string before = Dump(*ed);
        TParagraph* merged = FindPar(*ed, u"B1C1")->Cell();
        ASSERT_NE(merged, nullptr);
        const int32_t mergedColumns = merged->MergedColumns();
        ASSERT_TRUE(ed->SplitColumn());
        Settle();
        EXPECT_EQ(RowSpans(*ed), c.spans) << Dump(*ed);
        EXPECT_EQ(FindPar(*ed, u"B1C1")->Cell()->MergedColumns(), mergedColumns == 0 ? 0 : mergedColumns + 1);
        ExpectUndoneTo(*ed, before);
    }
}

// Two paragraphs before a table selected with Shift+Down down to the start of the table's first
// cell, copied with Ctrl+C and pasted with Ctrl+V into another cell: the copy holds the two
// paragraphs and no part of the table, in every format on the clipboard, so the cell gets two
// lines and no nested table; for a table made in the editor and for one read from RTF.
TEST(RtfEditOperations, ACopyEndingAtATablesFirstCellHoldsNoneOfTheTable)
{
    const struct {
        const char* name;
        bool fromRtf;
    } cases[] = {{"table made in the editor", false}, {"table read from RTF", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto ed = c.fromRtf ? EditorWithRtf("{\\rtf1\\ansi Jeden\\par Dwa\\par\\trowd\\cellx2000\\cellx4000 \\intbl A1\\cell"
                                            "\\intbl B1\\cell\\row\\pard po\\par}")
                            : EditorWithText("Jeden|Dwa");
        if (!c.fromRtf) {
            // A new empty paragraph becomes the table; the caret stands in its last cell.
            PlaceIn(*ed, u"Dwa", 3);
            QTest::keyClick(ed.get(), Qt::Key_Return);
            Settle();
            ed->InsertTableAtCursor(2, 1, true);
            Settle();
            QTest::keyClicks(ed.get(), "B1");
            Settle();
            ed->TextCursor().MoveToParagraph(FirstTable(*ed)->FirstChild()->FirstChild(), 0);
            QTest::keyClicks(ed.get(), "A1");
            Settle();
        }
        QTest::keyClick(ed.get(), Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(ed.get(), Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(ed.get(), Qt::Key_Down, Qt::ShiftModifier);
        Settle();
        int32_t endPos = -1;
        TParagraph* end = ed->TextCursor().GetSelEndPar(endPos);
        ASSERT_NE(end, nullptr);
        ASSERT_NE(end->Cell(), nullptr) << Utf16ToUtf8(end->Text());
        ASSERT_EQ(endPos, 0);
        QTest::keyClick(ed.get(), Qt::Key_C, Qt::ControlModifier);
        Settle();
        const TClipboardContent clip(&ClipboardData());
        for (const TClipFormat format : {TClipFormat::Vozadez, TClipFormat::Rtf, TClipFormat::Text}) {
            const std::string bytes = clip.Get(format);
            EXPECT_NE(bytes.find("Dwa"), std::string::npos) << bytes;
            for (const std::string part : {"A1", "\\trowd", "\\cell", "<cell", "\t"})
                EXPECT_EQ(bytes.find(part), std::string::npos) << part << "\n" << bytes;
        }
        TParagraph* b1 = FindPar(*ed, u"B1");
        ASSERT_NE(b1, nullptr);
        ed->HideSelection();
        ed->TextCursor().MoveToParagraph(b1, 2);
        QTest::keyClick(ed.get(), Qt::Key_V, Qt::ControlModifier);
        Settle();
        const std::string rtf = ed->SaveToString("RTF");
        EXPECT_EQ(rtf.find("\\itap2"), std::string::npos) << rtf;
        EXPECT_EQ(rtf.find("\\nestcell"), std::string::npos) << rtf;
        int32_t tables = 0;
        for (TParagraph* p = ed->Memo().BodyText()->PeekFirstPar(); p; p = p->NextInTree())
            if (p->ParagraphType() == wpptTable) ++tables;
        EXPECT_EQ(tables, 1) << Dump(*ed);
        EXPECT_EQ(CellText(*FindPar(*ed, u"A1")->Cell()), "A1");
        EXPECT_NE(Markup(*ed).find("B1Jeden|Dwa"), std::string::npos) << Markup(*ed);
    }
}

TEST(RtfEditOperations, OuterBorderOfAFourByFourCellSelection)
{
    auto ed = EditorWithRtf(TableRtf(6, 6));
    const std::string before = Dump(*ed);
    // Rows 2 to 5, columns 2 to 5 (1-based) selected.
    bool extend = false;
    for (int r = 2; r <= 5; ++r)
        for (int c = 2; c <= 5; ++c) {
            ed->SelectCell(FindPar(*ed, Utf8ToUtf16(std::to_string(r) + std::to_string(c)))->Cell(), extend);
            extend = true;
        }
    ed->SetOuterBorder(true, 30);
    std::vector<std::string> flags;
    for (TParagraph* r = FirstTable(*ed)->FirstChild(); r; r = r->Next()) {
        std::string line;
        for (TParagraph* c = r->FirstChild(); c; c = c->Next())
            line += std::to_string(c->GetOwnAttrDef(WPAT::BorderFlags, 0)) + " ";
        flags.push_back(line);
    }
    // Left 1, top 2, right 4, bottom 8: the frame's sides, and the outer neighbours' facing ones.
    EXPECT_EQ(flags, (std::vector<std::string> {"0 0 0 0 0 0 ", "4 3 2 2 6 1 ", "4 1 0 0 4 1 ", "4 1 0 0 4 1 ",
                                                "4 1 0 0 4 1 ", "0 2 2 2 2 0 "}));
    TParagraph* corner = FindPar(*ed, u"22")->Cell();
    EXPECT_EQ(corner->GetOwnAttrDef(WPAT::BorderWidthL, 0), 30);
    EXPECT_EQ(corner->GetOwnAttrDef(WPAT::BorderWidthT, 0), 30);
    SaveShot(*ed, "editor_outer_border.png");
    ExpectUndoneTo(*ed, before);

    // Without a cell selection the current paragraph gets (or loses) all four sides.
    PlaceIn(*ed, u"after");
    const std::string plain = Dump(*ed);
    ed->SetOuterBorder(true, 20);
    TParagraph* after = FindPar(*ed, u"after");
    EXPECT_EQ(after->GetOwnAttrDef(WPAT::BorderFlags, 0), 15);
    EXPECT_EQ(after->GetOwnAttrDef(WPAT::BorderWidth, 0), 20);
    const std::string framed = Dump(*ed);
    ed->SetOuterBorder(false, -1);
    EXPECT_EQ(FindPar(*ed, u"after")->GetOwnAttrDef(WPAT::BorderFlags, 0), 0);
    ExpectUndoneTo(*ed, framed);
    ExpectUndoneTo(*ed, plain);
}

TEST(RtfEditOperations, TableWidthsBecomePercentOfTheText)
{
    auto ed = EditorWithRtf(TableRtf(1, 2));
    TTextHeader& header = ed->RTFData()->Header();
    const int32_t text = header.PageWidth() - header.LeftMargin() - header.RightMargin();
    const struct {
        int32_t box;
        int32_t percent;
    } cases[] = {{text, 10000}, {text / 2, 5000}, {text * 2, 10000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        TParagraph* table = FirstTable(*ed);
        table->SetAttr(WPAT::BoxWidth, c.box);
        const std::string before = Dump(*ed);
        ed->ConvertTableWidthsToPercent(true);
        EXPECT_FALSE(table->HasOwnAttr(WPAT::BoxWidth));
        EXPECT_EQ(table->GetOwnAttrDef(WPAT::BoxWidth_PC, 0), c.percent);
        // The cells too: two equal columns.
        EXPECT_EQ(RowWidths(table->FirstChild()), (std::vector<int32_t> {5000, 5000}));
        ExpectUndoneTo(*ed, before);
    }
    // A nested table in a cell without any width keeps its absolute width.
    PlaceIn(*ed, u"11", 2);
    TParagraph* nested = ed->InsertTable(1, 1, nullptr, nullptr, TWPCustomRtfEdit::kTableAlwaysNew)->Table();
    TParagraph* outerCell = nested->OuterCell();
    outerCell->DeleteAttr(WPAT::COLWIDTH);
    outerCell->DeleteAttr(WPAT::COLWIDTH_PC);
    outerCell->SetWidth(0);
    nested->SetAttr(WPAT::BoxWidth, 1000);
    ed->ConvertTableWidthsToPercent(true);
    EXPECT_EQ(nested->GetOwnAttrDef(WPAT::BoxWidth, 0), 1000);
    EXPECT_FALSE(nested->HasOwnAttr(WPAT::BoxWidth_PC));
}

// --- pictures ---

TEST(RtfEditOperations, PicturesFromFilesAtTheirSizes)
{
    const std::string data = std::string(OV_TEST_DATA) + "/editor/";
    auto ed = EditorWithText("pic", 3);
    TTextHeader& header = ed->RTFData()->Header();
    const int32_t textWidth = header.PageWidth() - header.LeftMargin() - header.RightMargin();
    const struct {
        const char* file;
        int32_t width, height;  // twips; 0: nothing inserted
    } cases[] = {
        {"alpha.png", 1440, 720},
        {"photo.jpg", 1800, 1200},
        {"small.bmp", 960, 480},
        // 2000 x 1000 pixels at 96 dpi are 30000 x 15000 twips: made to fit the text width.
        {"wide.png", textWidth, textWidth / 2},
        {"truncated.png", 0, 0},
        {"missing.png", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string before = Dump(*ed);
        TWPTextObj* picture = ed->InsertImageFromFile(data + c.file);
        if (c.width == 0) {
            EXPECT_EQ(picture, nullptr);
            EXPECT_EQ(Dump(*ed), before);
            continue;
        }
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->ObjType, wpobjImage);
        EXPECT_NEAR(picture->Width(), c.width, 1);
        EXPECT_NEAR(picture->Height(), c.height, 1);
        EXPECT_EQ(Markup(*ed), "pic#");
        ExpectUndoneTo(*ed, before);
    }
    // A linked picture remembers its file and is sized from it too.
    std::shared_ptr<TWPObject> linked = ed->CreateImageObjectFromFile(data + "alpha.png", true);
    ASSERT_TRUE(linked);
    EXPECT_EQ(linked->WidthTW(), 1440);
    EXPECT_EQ(ed->CreateImageObjectFromFile(data + "make_fixtures.py", false), nullptr);
}

// --- queries, paragraph attributes, a screenshot ---

TEST(RtfEditOperations, SelectNextWordWalksTheWordsToTheEnd)
{
    // Punctuation, several blanks and paragraph ends lie between words; a start in the middle
    // of a word goes on after it, a start on its first letter takes it.
    struct Case {
        const char* text;
        int32_t caret;
        std::vector<std::u16string> words;
    };
    const Case cases[] = {
        {"Ala, ma  kota.|  |Psa 12x", 0, {u"Ala", u"ma", u"kota", u"Psa", u"12x"}},
        {"Ala ma kota", 1, {u"ma", u"kota"}},
        {"Ala ma kota", 3, {u"ma", u"kota"}},
        {" ... ", 0, {}},
        {"", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto ed = EditorWithText(c.text, c.caret);
        std::vector<std::u16string> words;
        while (ed->SelectNextWord()) {
            words.push_back(ed->SelText());
            ASSERT_LT(words.size(), 10u);
        }
        EXPECT_EQ(words, c.words);
        EXPECT_TRUE(ed->IsAtEndOfText());
        EXPECT_EQ(ed->SelText(), u"");
    }
    // A replaced word: the next one follows the replacement.
    auto ed = EditorWithText("kot pies", 0);
    ASSERT_TRUE(ed->SelectNextWord());
    ed->ReplaceSelection(u"koty");
    ASSERT_TRUE(ed->SelectNextWord());
    EXPECT_EQ(ed->SelText(), u"pies");
}

TEST(RtfEditOperations, QueriesAndParagraphAttributes)
{
    auto ed = EditorWithText("ab|cd", 0);
    EXPECT_FALSE(ed->IsAtEndOfText());
    EXPECT_FALSE(ed->IsEmpty());
    ed->SetCPPosition(5);
    EXPECT_TRUE(ed->IsAtEndOfText());
    EXPECT_FALSE(ed->InTable());
    EXPECT_EQ(ed->FindTable(""), nullptr);
    auto empty = EditorWithText("", 0);
    EXPECT_TRUE(empty->IsEmpty());

    ed->SetCPPosition(0);
    ed->SetParAttr(WPAT::IndentLeft, 567);
    int32_t value = 0;
    EXPECT_TRUE(ed->GetParAttr(WPAT::IndentLeft, value));
    EXPECT_EQ(value, 567);
    EXPECT_EQ(FindPar(*ed, u"ab")->GetOwnAttrDef(WPAT::IndentLeft, 0), 567);
    EXPECT_FALSE(FindPar(*ed, u"cd")->HasOwnAttr(WPAT::IndentLeft));
    ed->DeleteParAttr(WPAT::IndentLeft);
    EXPECT_FALSE(FindPar(*ed, u"ab")->HasOwnAttr(WPAT::IndentLeft));
    // Both paragraphs selected: both change.
    ed->SelectAll();
    ed->SetParAttrBits(WPAT::BorderFlags, 5);
    ed->ClearParAttrBits(WPAT::BorderFlags, 1);
    EXPECT_EQ(FindPar(*ed, u"ab")->GetOwnAttrDef(WPAT::BorderFlags, 0), 4);
    EXPECT_EQ(FindPar(*ed, u"cd")->GetOwnAttrDef(WPAT::BorderFlags, 0), 4);
    ed->HideSelection();
    ed->SetCPPosition(0);
    ed->AddTabStop(1440, tkCenter, 0, 0);
    EXPECT_EQ(FindPar(*ed, u"ab")->TabList().size(), 1u);
    ed->DeleteTabStop(1440);
    EXPECT_TRUE(FindPar(*ed, u"ab")->TabList().empty());
    EXPECT_TRUE(ed->GetModified());

    auto table = EditorWithRtf(TableRtf(2, 2));
    EXPECT_EQ(table->FindTable(""), FirstTable(*table));
    PlaceIn(*table, u"21");
    EXPECT_TRUE(table->InTable());
    EXPECT_EQ(table->ActiveCell(), FindPar(*table, u"21")->Cell());
    EXPECT_EQ(table->ActiveRow(), FindPar(*table, u"21")->Cell()->Parent());

    auto none = std::make_unique<TWPCustomRtfEdit>();
    EXPECT_THROW(
        {
            try {
                none->ActiveText();
            } catch (const Exception& e) {
                EXPECT_STREQ(e.what(), "Undefined ActiveText - please use CheckHasBody()");
                throw;
            }
        },
        Exception);
}

TEST(RtfEditOperations, ScreenshotOfATableAndAPicture)
{
    auto ed = EditorWithText("Tabela i obrazek:", 17);
    ed->InsertTable(
        3, 3,
        [](int32_t kind, int32_t column, TParagraph& cell) {
            cell.AppendText(Utf8ToUtf16("komórka " + std::to_string(kind) + "/" + std::to_string(column)), 0);
        },
        nullptr, TWPCustomRtfEdit::kTableBorders | TWPCustomRtfEdit::kTableHeader);
    PlaceIn(*ed, u"Tabela i obrazek:", 17);
    ASSERT_TRUE(ed->InsertImageFromFile(std::string(OV_TEST_DATA) + "/editor/alpha.png"));
    ASSERT_TRUE(ed->InsertImageFromFile(std::string(OV_TEST_DATA) + "/editor/photo.jpg"));
    // An empty table at the end, as the table-size picker makes one.
    ASSERT_TRUE(ed->InsertTable(4, 2, nullptr, nullptr, TWPCustomRtfEdit::kTableAtEnd | TWPCustomRtfEdit::kTableBorders));
    SaveShot(*ed, "editor_table_and_picture.png");
}

}  // namespace
}  // namespace ov
