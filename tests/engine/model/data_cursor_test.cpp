// Tests of the document's cursor on a real document: scripted walks over nested tables, merged
// cells and two blocks, line-wise movement with a goal column, markers through edits, and the
// paragraphs the cursor forgets when they are freed.
#include "engine/model/data_cursor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/model/data_collection.h"
#include "engine/model/paragraph.h"
#include "engine/model/text_obj.h"
#include "tests/engine/model/cursor_test_support.h"
#include "tests/engine/model/model_test_support.h"
#include "tests/engine/model/table_support.h"
#include "tests/support/thrown_message.h"

namespace ov {
namespace {

using test::CaretOf;
using test::PathOf;

// Alpha / a table with a nested table in its second cell / Omega.
class CursorTest : public ::testing::Test {
protected:
    // The paths in the tests are child indices from the block down: alpha is 0, table 1, omega 2,
    // and b1, the second cell of the first row, is 1/0/1. The nested table is the child of b1,
    // which puts n2 at 1/0/1/0/0/1. The recorder is attached after the text is in place, and each
    // test begins with the caret at 0@3.
    CursorTest()
    {
        TWPRTFDataBlock* body = doc.BodyBlock();
        alpha = body->GetFirstPar();
        alpha->AppendText(u"Alpha", 0);
        table = test::BuildTable(alpha, {{"a1", "b1"}, {"a2", "b2"}});
        b1 = table->FirstChild()->FirstChild()->Next();
        inner = test::BuildTable(b1, {{"n1", "n2"}});
        omega = body->AppendPar(true);
        omega->AppendText(u"Omega", 0);
        doc.AttachEngine(&recorder, true);
        cursor.SetEngine(&engine);
        cursor.MoveToParagraph(alpha, 3);
    }
    // The recorder is declared after doc and is therefore destroyed before it, so doc has to let
    // go of it here, while both still exist.
    ~CursorTest() override { doc.AttachEngine(&recorder, false); }

    // Repeats a step and collects the caret after each.
    std::vector<std::string> Walk(int32_t steps, bool (TWPRTFDataCursor::*step)(int32_t))
    {
        std::vector<std::string> out;
        for (int32_t i = 0; i < steps; ++i) {
            (cursor.*step)(1);
            out.push_back(CaretOf(cursor));
        }
        return out;
    }

    TWPRTFDataCollection doc;
    TWPRTFDataCursor& cursor = doc.Cursor();
    test::FakeCursorEngine engine;
    test::RecordingEngine recorder;
    TParagraph* alpha = nullptr;
    TParagraph* table = nullptr;
    TParagraph* b1 = nullptr;
    TParagraph* inner = nullptr;
    TParagraph* omega = nullptr;
};

// A cell of two characters has three caret positions, 0 to 2, and the step from the last one goes
// straight to position 0 of the next paragraph. The cell b1 gives its own text first, 1/0/1@0 to
// @2, and then the cells of the table inside it, before the walk goes on to the second row.
TEST_F(CursorTest, MovingRightWalksEveryCellOfNestedTablesInTreeOrder)
{
    std::vector<std::string> expected = {
        "0@4",           "0@5",           "1/0/0@0",       "1/0/0@1",       "1/0/0@2",       "1/0/1@0",
        "1/0/1@1",       "1/0/1@2",       "1/0/1/0/0/0@0", "1/0/1/0/0/0@1", "1/0/1/0/0/0@2", "1/0/1/0/0/1@0",
        "1/0/1/0/0/1@1", "1/0/1/0/0/1@2", "1/1/0@0",       "1/1/0@1",       "1/1/0@2",       "1/1/1@0",
        "1/1/1@1",       "1/1/1@2",       "2@0",           "2@1",
    };
    EXPECT_EQ(Walk(int32_t(expected.size()), &TWPRTFDataCursor::MoveRight), expected);
    // At the end of the text nothing moves.
    cursor.MoveToParagraph(omega, 5);
    EXPECT_FALSE(cursor.MoveRight(1));
    EXPECT_EQ(CaretOf(cursor), "2@5");
}

// The nested row's end shows as 1/0/1/0/0@0 row end, the path of the row itself. From there the
// list goes on to 1/1/0@0, with no second stop for the outer row whose last cell holds the nested
// table.
TEST_F(CursorTest, WithTheCursorAllowedInRowsTheCaretStopsAtEachRowEnd)
{
    engine.editOptionsEx = 1u << wpAllowCursorInRow;
    cursor.MoveToParagraph(inner->FirstChild()->LastChild(), 1);
    std::vector<std::string> expected = {
        "1/0/1/0/0/1@2", "1/0/1/0/0@0 row end", "1/1/0@0", "1/1/0@1", "1/1/0@2", "1/1/1@0", "1/1/1@1",
        "1/1/1@2",       "1/1@0 row end",       "2@0",
    };
    EXPECT_EQ(Walk(int32_t(expected.size()), &TWPRTFDataCursor::MoveRight), expected);
    // Left from a row end goes into the end of the row's last cell.
    cursor.MoveToParagraph(table->LastChild()->LastChild(), 2);
    cursor.MoveRight(1);
    ASSERT_TRUE(cursor.AtRowEnd);
    cursor.MoveLeft(1);
    EXPECT_EQ(CaretOf(cursor), "1/1/1@2");
}

TEST_F(CursorTest, MovingLeftWalksBackAndNeverStopsOnTableOrRowNodes)
{
    cursor.MoveToParagraph(omega, 0);
    std::vector<std::string> expected = {
        "1/1/1@2",       "1/1/1@1",       "1/1/1@0",       "1/1/0@2",       "1/1/0@1",       "1/1/0@0", "1/0/1/0/0/1@2",
        "1/0/1/0/0/1@1", "1/0/1/0/0/1@0", "1/0/1/0/0/0@2", "1/0/1/0/0/0@1", "1/0/1/0/0/0@0", "1/0/1@2", "1/0/1@1",
        "1/0/1@0",       "1/0/0@2",       "1/0/0@1",       "1/0/0@0",       "0@5",
    };
    EXPECT_EQ(Walk(int32_t(expected.size()), &TWPRTFDataCursor::MoveLeft), expected);
    cursor.MoveToParagraph(alpha, 0);
    // Cleared after the caret is placed, so that the count below covers MoveLeft alone.
    recorder.calls.clear();
    EXPECT_FALSE(cursor.MoveLeft(1));
    EXPECT_EQ(CaretOf(cursor), "0@0");
    EXPECT_EQ(recorder.Count(wpnCaretMoved), 1);  // told even when nothing moved
}

// A target that can't hold the caret is replaced by one that can: a table or row by its first
// cell, a merged continuation by the end of the cell it continues. So m2 at 1 becomes m1 at 2, and
// 99 in the five characters of omega becomes 5.
TEST_F(CursorTest, TableAndRowNodesAndMergedCellsAreNeverCaretPositions)
{
    struct Case {
        const char* name;
        TParagraph* target;
        int32_t pos;
        std::string expected;
    };
    TParagraph* merged = test::BuildTable(omega, {{"m1", "m2", "m3"}});
    TParagraph* m2 = merged->FirstChild()->FirstChild()->Next();
    m2->SetOwnState(wpps::MergedLeft, true);
    const Case cases[] = {
        {"table", table, 0, "1/0/0@0"},
        {"row", table->LastChild(), 0, "1/1/0@0"},
        {"nested table", inner, 0, "1/0/1/0/0/0@0"},
        {"merged continuation", m2, 1, "3/0/0@2"},
        {"offset past the end", omega, 99, "2@5"},
    };
    for (const Case& c : cases) {
        cursor.MoveToParagraph(alpha, 0);
        EXPECT_TRUE(cursor.MoveToParagraph(c.target, c.pos)) << c.name;
        EXPECT_EQ(CaretOf(cursor), c.expected) << c.name;
    }
    // Moving right skips the merged continuation.
    cursor.MoveToParagraph(merged->FirstChild()->FirstChild(), 2);
    cursor.MoveRight(1);
    EXPECT_EQ(CaretOf(cursor), "3/0/2@0");
}

TEST_F(CursorTest, TheCaretCrossesIntoAnotherBlockAndTheBlockChangeCanBeRefused)
{
    TWPRTFDataBlock* header = doc.AddBlock(wpIsHeader, wpraOnAllPages, "");
    TParagraph* head = header->GetFirstPar();
    head->AppendText(u"Head", 0);
    cursor.StartSelection(alpha, 0);
    cursor.ExtendSelectionToCursor(omega, 2, false);
    ASSERT_TRUE(cursor.HasSelection(true));
    recorder.calls.clear();

    EXPECT_TRUE(cursor.MoveToParagraph(head, 2));
    EXPECT_EQ(cursor.GetActiveBlock(), header);
    EXPECT_EQ(CaretOf(cursor), "0@2");
    EXPECT_FALSE(cursor.HasSelection(false));
    EXPECT_EQ(recorder.Count(wpnActiveBlockChanged), 1);
    // The header's end is the end of its text: no walk into the body.
    cursor.MoveToParagraph(head, 4);
    EXPECT_FALSE(cursor.MoveRight(1));

    // The callback refuses through its reference argument. The cursor must then report false and
    // keep both its block and its paragraph, not just one of them.
    doc.OnChangeActiveBlock = [](TWPRTFDataBlock*, TWPRTFDataBlock*, bool& allowed) { allowed = false; };
    EXPECT_FALSE(cursor.MoveToParagraph(omega, 0));
    EXPECT_EQ(cursor.GetActiveBlock(), header);
    EXPECT_EQ(cursor.CaretPar(), head);

    TWPRTFDataCollection other;
    // The refusing callback is removed first, so what stops the next switch is that the block
    // belongs to another document. The exception must leave the active block unchanged.
    doc.OnChangeActiveBlock = nullptr;
    EXPECT_EQ(test::ThrownMessage<Exception>([&] { cursor.SetActiveBlock(other.BodyBlock()); }),
              "Text buffer currupted!");
    EXPECT_EQ(cursor.GetActiveBlock(), header);
}

// Caret and active block both become null with the deleted block; the cursor does not fall back to
// the body by itself, and a move without a caret returns false.
TEST_F(CursorTest, DeletingTheActiveBlockMovesTheCursorOut)
{
    TWPRTFDataBlock* header = doc.AddBlock(wpIsHeader, wpraOnAllPages, "");
    header->GetFirstPar()->AppendText(u"Head", 0);
    cursor.MoveToParagraph(header->GetFirstPar(), 1);
    doc.DeleteBlock(*header);
    EXPECT_EQ(cursor.GetActiveBlock(), nullptr);
    EXPECT_EQ(cursor.CaretPar(), nullptr);
    EXPECT_FALSE(cursor.MoveRight(1));
}

// A locked move also sends no notification, unlike MoveLeft at the start of the text, which
// reports the caret even though it stays.
TEST_F(CursorTest, MovementLockedLeavesEverythingAsItWas)
{
    cursor.MovementLocked = true;
    recorder.calls.clear();
    EXPECT_FALSE(cursor.MoveRight(1));
    EXPECT_FALSE(cursor.MoveLeft(1));
    EXPECT_FALSE(cursor.MoveLineDown());
    EXPECT_FALSE(cursor.MoveLineUp());
    EXPECT_FALSE(cursor.MoveToParagraph(omega, 1));
    EXPECT_EQ(CaretOf(cursor), "0@3");
    EXPECT_TRUE(recorder.calls.empty());
}

// One more EnableForms than DisableForms throws and must not take the count below 0. The state
// flag goes with the engine: SetEngine clears it on the engine it leaves and sets it on the one it
// gets.
TEST_F(CursorTest, FormsCountsMustMatchAndEnginesTradeTheStateFlag)
{
    cursor.DisableForms();
    cursor.EnableForms();
    EXPECT_EQ(test::ThrownMessage<Exception>([&] { cursor.EnableForms(); }),
              "DisableForms/EnableForms calls do not match");
    EXPECT_EQ(cursor.FormsDisableCount, 0);
    test::FakeCursorEngine second;
    EXPECT_TRUE(engine.stateFlag);
    cursor.SetEngine(&second);
    EXPECT_FALSE(engine.stateFlag);
    EXPECT_TRUE(second.stateFlag);
    // This also makes the cursor let go of second, which ends with the test body while the cursor
    // lives on in the fixture.
    cursor.SetEngine(nullptr);
    EXPECT_FALSE(second.stateFlag);
}

// --- markers and freed paragraphs ---

TEST_F(CursorTest, MarkersFollowEditsOfTheirOwnParagraphAndGotoMarkerDrops)
{
    cursor.MoveToParagraph(alpha, 1);
    // The calls return the marker's number counted from 1, while Markers() is indexed from 0:
    // omega's marker is number 1 and element 0. The two inserted characters then move it from 3 to
    // 5, and alpha's from 1 to 3.
    EXPECT_EQ(cursor.AddMarkerAt(omega, 3), 1);
    EXPECT_EQ(cursor.AddMarker(), 2);
    // The marker's own paragraph carries the marker bit, so inserting there shifts it.
    omega->InsertText(0, u">>", 0);
    alpha->InsertText(0, u"__", 0);
    EXPECT_EQ(cursor.Markers()[0].Pos, 5);
    EXPECT_EQ(cursor.Markers()[1].Pos, 3);

    // Here -1 reaches the marker added last, and true removes it after the jump. The calls below
    // count from 1, so 0 and a number above the count are refused.
    EXPECT_TRUE(cursor.GotoMarker(true, -1));
    EXPECT_EQ(CaretOf(cursor), "0@3");
    EXPECT_EQ(cursor.MarkerCount(), 1);
    EXPECT_TRUE(cursor.GotoMarker(false, 1));
    EXPECT_EQ(CaretOf(cursor), "2@5");
    EXPECT_FALSE(cursor.GotoMarker(false, 0));
    EXPECT_FALSE(cursor.GotoMarker(false, 5));
    cursor.DropMarkers(1);
    EXPECT_EQ(cursor.MarkerCount(), 0);
}

// Caret, selection and marker all point into a2 or b1, which go with the table when it is deleted.
// Caret and selection end up null, while the marker stays in the list with a new paragraph.
TEST_F(CursorTest, AFreedParagraphLeavesNoReferenceInCaretSelectionOrMarkers)
{
    TParagraph* a2 = table->LastChild()->FirstChild();
    cursor.MoveToParagraph(a2, 1);
    cursor.AddMarkerAt(a2, 2);
    cursor.StartSelection(b1, 0);
    cursor.ExtendSelectionToCursor(a2, 2, false);
    ASSERT_TRUE(cursor.HasSelection(true));

    table->DeleteParagraph();
    EXPECT_EQ(cursor.CaretPar(), nullptr);
    EXPECT_FALSE(cursor.HasSelection(false));
    int32_t pos = 0;
    EXPECT_EQ(cursor.GetSelStartPar(pos), nullptr);
    ASSERT_EQ(cursor.MarkerCount(), 1);
    // The marker moved to the start of the block, where edits still shift it.
    EXPECT_EQ(cursor.Markers()[0].Par, alpha);
    EXPECT_EQ(cursor.Markers()[0].Pos, 0);
    // The cursor works again once placed.
    EXPECT_TRUE(cursor.MoveToParagraph(omega, 0));
    EXPECT_TRUE(cursor.MoveLeft(1));
    EXPECT_EQ(CaretOf(cursor), "0@5");
}

TEST_F(CursorTest, ClearingTheBlockPutsTheCaretAtWhatIsLeft)
{
    cursor.MoveToParagraph(omega, 2);
    // After the clear the fixture's paragraph pointers may no longer be used, so the test asks the
    // block for its paragraph again.
    doc.BodyBlock()->Clear(false);
    // The caret stands in the empty paragraph that is left, never in a freed one.
    EXPECT_EQ(cursor.CaretPar(), doc.BodyBlock()->PeekFirstPar());
    EXPECT_EQ(cursor.CaretPos(), 0);
    EXPECT_TRUE(cursor.MoveToParagraph(doc.BodyBlock()->GetFirstPar(), 0));
    // Cleared without a paragraph, the block leaves the caret nowhere.
    doc.BodyBlock()->Clear(true);
    EXPECT_EQ(cursor.CaretPar(), nullptr);
}

// The object takes one character position. Inserted at 2 it stands at 2, the caret moves to 3, and
// the object before the cursor is the one at the caret position minus one.
TEST_F(CursorTest, ObjectsAreInsertedAtTheCaretWhichThenStandsAfterThem)
{
    cursor.MoveToParagraph(omega, 2);
    TWPTextObj* object = doc.GetObjectEnv().InsertTextObjAtCursor(wpobjMergeField, false, false);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->ParentPar, omega);
    EXPECT_EQ(object->GetCharPos(), 2);
    EXPECT_EQ(CaretOf(cursor), "2@3");
    EXPECT_EQ(cursor.TextObjectBeforeCursor(), object);
}

// --- line-wise movement ---

class LineMoveTest : public CursorTest {
protected:
    // The paragraph goes to the end of the body, so the first one added gets index 3. Lines of 20
    // characters fix where the wrapped texts break: 36 characters give one line of 20 and one of
    // 16.
    TParagraph* AddPar(const std::u16string& text)
    {
        TParagraph* p = doc.BodyBlock()->AppendPar(true);
        p->AppendText(text, 0);
        test::SplitLines(*p, 20);
        return p;
    }
};

// The column asked for is 15. The short line can only give 5, yet the next step goes back to 15,
// and on the second line of the wrapped paragraph this is offset 20 + 15 = 35. A cursor that took
// its column from the caret each time would go on at 5.
TEST_F(LineMoveTest, DownThroughAShortLineKeepsTheGoalColumn)
{
    TParagraph* longPar = AddPar(u"0123456789012345678");  // one line of 19
    TParagraph* shortPar = AddPar(u"short");
    TParagraph* wrapped = AddPar(u"abcdefghijklmnopqrstUVWXYZ0123456789");  // 20 + 16
    cursor.MoveToParagraph(longPar, 15);
    std::vector<std::string> steps;
    for (int i = 0; i < 3; ++i) {
        cursor.MoveLineDown();
        steps.push_back(CaretOf(cursor));
    }
    const std::string s = std::to_string(shortPar->SiblingIndex()), w = std::to_string(wrapped->SiblingIndex());
    EXPECT_EQ(steps, (std::vector<std::string> {s + "@5", w + "@15", w + "@35"}));
    // Back up the same way: column 15 again on the long lines.
    cursor.MoveLineUp();
    EXPECT_EQ(CaretOf(cursor), w + "@15");
    cursor.MoveLineUp();
    EXPECT_EQ(CaretOf(cursor), s + "@5");
    cursor.MoveLineUp();
    EXPECT_EQ(CaretOf(cursor), std::to_string(longPar->SiblingIndex()) + "@15");
}

// Offset 20 is both the end of the first line and the start of the second. AtLineEnd decides for
// the first, so line up leaves the paragraph instead of going to its first line.
TEST_F(LineMoveTest, ACaretAtTheEndOfTheFirstLineMovesUpToThePreviousParagraph)
{
    TParagraph* before = AddPar(u"before");
    TParagraph* wrapped = AddPar(u"abcdefghijklmnopqrstUVWXYZ");
    cursor.MoveToParagraph(wrapped, 20);
    cursor.AtLineEnd = true;
    ASSERT_EQ(cursor.CursorLineIndex(), 0);
    EXPECT_TRUE(cursor.MoveLineUp());
    EXPECT_EQ(cursor.CaretPar(), before);
}

TEST_F(LineMoveTest, DownAndUpGoThroughTableCellsByColumn)
{
    // a1|b1(n1|n2) / a2|b2 : down from b1 goes into its nested table, from n2 to b2.
    cursor.MoveToParagraph(table->FirstChild()->FirstChild(), 1);
    std::vector<std::string> down;
    for (int i = 0; i < 3; ++i) {
        cursor.MoveLineDown();
        down.push_back(CaretOf(cursor));
    }
    EXPECT_EQ(down, (std::vector<std::string> {"1/1/0@1", "2@1", "2@1"}));
    cursor.MoveToParagraph(inner->FirstChild()->LastChild(), 1);
    cursor.MoveLineDown();
    EXPECT_EQ(CaretOf(cursor), "1/1/1@1");  // out of the nested table, below its outer cell
    // Going up into b1 from below meets the nested table first, since it stands under the cell's
    // own text.
    cursor.MoveLineUp();
    EXPECT_EQ(CaretOf(cursor), "1/0/1/0/0/1@1");
    cursor.MoveLineUp();
    EXPECT_EQ(CaretOf(cursor), "1/0/1@1");  // the nested table's first row: up to its cell
    cursor.MoveToParagraph(table->FirstChild()->FirstChild(), 1);
    cursor.MoveLineUp();
    EXPECT_EQ(CaretOf(cursor), "0@1");  // above the table's first row
}

TEST_F(LineMoveTest, DownSkipsCellsThatContinueAVerticalMerge)
{
    TParagraph* t = test::BuildTable(omega, {{"x1", "y1"}, {"x2", "y2"}, {"x3", "y3"}});
    t->RowByIndex(1)->FirstChild()->SetOwnState(wpps::MergedAbove, true);
    cursor.MoveToParagraph(t->FirstChild()->FirstChild(), 1);
    cursor.MoveLineDown();
    EXPECT_EQ(CaretOf(cursor), "3/2/0@1");
}

TEST_F(LineMoveTest, TheGoalXLandsOnTheSameHorizontalPosition)
{
    TParagraph* p1 = AddPar(u"0123456789012345678");
    TParagraph* p2 = AddPar(u"abcdefghijklmnopqrs");
    cursor.MoveToParagraph(p1, 7);
    EXPECT_EQ(cursor.CaretX(), 60);
    cursor.MoveLineDown();
    EXPECT_EQ(cursor.CaretPar(), p2);
    EXPECT_EQ(cursor.CaretPos(), 7);
    // An x beyond the line stops at its end, 19, and sets AtLineEnd.
    cursor.MoveToX(1000);
    EXPECT_EQ(cursor.CaretPos(), 19);
    EXPECT_TRUE(cursor.AtLineEnd);
}

}  // namespace
}  // namespace ov
