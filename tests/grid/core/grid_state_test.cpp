// States of a whole workbook for undo: a state taken after typing shares every block of rows but
// the ones typed into, any other change is still seen, and restoring a state gives back exactly
// the workbook it was taken from, whatever happened in between.
#include "grid/core/grid_state.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "grid/core/grid_workbook.h"
#include "platform/core/unicode.h"

namespace ov::grid {
namespace {

// std::to_string yields only narrow strings, so texts built from row numbers pass through here
// before they reach the workbook's UTF-16 calls.
std::u16string U(const std::string& text)
{
    return Utf8ToUtf16(text);
}

// 200 rows over four blocks, with formulas reading other blocks.
void Fill(TGridWorkbook& book)
{
    // Column A holds the row's own number and column B "w" with that number, so C1 comes to 200 *
    // 201 / 2 = 20100. The tests below rely on these values, such as 130 in A130.
    for (int32_t r = 1; r <= 200; ++r) {
        book.SetCellNumber(r, 1, r);
        book.SetCellText(r, 2, U("w" + std::to_string(r)));
    }
    book.SetCellFormula(1, 3, u"=SUM(A1:A200)");
}

// Everything the workbook holds, the cells included, with the sheets in order.
void ExpectSameWorkbook(const TGridWorkbook& a, const TGridWorkbook& b, const std::string& what)
{
    // A fatal assertion leaves only this helper, not the test that called it. It keeps the loop
    // below from asking b for a sheet it does not have.
    ASSERT_EQ(a.SheetCount(), b.SheetCount()) << what;
    // Compared inside EXPECT_TRUE so that a failure prints the case and the sheet number, not two
    // whole sheets.
    for (int32_t s = 1; s <= a.SheetCount(); ++s) EXPECT_TRUE(a.SheetAt(s) == b.SheetAt(s)) << what << ", sheet " << s;
    EXPECT_EQ(a.Formats(), b.Formats()) << what;
    EXPECT_EQ(a.Names(), b.Names()) << what;
    EXPECT_EQ(a.GetSheet(), b.GetSheet()) << what;
}

// The state holds every sheet's cells as the workbook has them now: a change that did not mark the
// rows it wrote would leave the stale block of the state before in this one.
void ExpectStateHoldsCells(const TGridState& state, const TGridWorkbook& book, const std::string& what)
{
    // Cells has one list of blocks per sheet, counted from 0, while the workbook counts its sheets
    // from 1. The indexing by s - 1 below needs the sizes to agree.
    ASSERT_EQ(state.Cells.size(), size_t(book.SheetCount())) << what;
    for (int32_t s = 1; s <= book.SheetCount(); ++s) {
        std::map<int32_t, TRowCells> rows;
        // A null block stands for a stretch without rows and adds nothing. Joining the blocks into
        // one map lets the comparison fail both ways: for a row the state lacks and for a row it
        // kept after the sheet dropped it.
        for (const auto& block : state.Cells[size_t(s - 1)])
            if (block) rows.insert(block->begin(), block->end());
        const auto& have = book.SheetAt(s).Rows;
        EXPECT_TRUE(rows == have) << what << ", sheet " << s << ": the state holds " << rows.size()
                                  << " rows, the sheet " << have.size();
    }
}

// Blocks of the sheet's cells a state holds that the state before does not share.
int32_t NewBlocks(const TGridState& before, const TGridState& after, size_t sheet)
{
    int32_t count = 0;
    const auto& a = before.Cells[sheet];
    const auto& b = after.Cells[sheet];
    // Compares the pointers, not the rows, so a block copied with equal contents still counts as
    // new. A block past the end of the earlier list counts too: pasting at row 300 fills block 4
    // where the state before had only blocks 0 to 3. A block that became null is not counted.
    for (size_t i = 0; i < b.size(); ++i) count += b[i] && (i >= a.size() || a[i] != b[i]);
    return count;
}

// Each change is checked against two opposite mistakes: copying too little, which leaves stale
// rows in the next state, and copying too much, which breaks the limit given in the table. The
// states before and after are then restored in turn. A new operation that writes cells belongs in
// this table.
TEST(GridStateTest, EveryChangeOfCellsIsInTheNextState)
{
    struct Case {
        const char* name;
        // A std::function rather than a plain function pointer, because many of the cases capture
        // the select helper.
        std::function<void(TGridWorkbook&)> change;
        // The most blocks of rows the change may copy on sheet 1; -1 for a change of the whole sheet.
        int32_t blocks;
    };
    // Sets the active cell as one corner of the selection, then its far end. The cases hold this
    // lambda by reference, so it has to be declared before the table and live as long as it.
    auto select = [](TGridWorkbook& b, int32_t r1, int32_t c1, int32_t r2, int32_t c2) {
        b.SetActiveCell(r1, c1);
        b.SetSelEndRow(r2);
        b.SetSelEndCol(c2);
    };
    // Row r lies in block (r - 1) / 64, and the limits follow from that. Row 150 is in block 2, so
    // one block; rows 100 to 140 run from block 1 into block 2, so two; rows 64 and 65 are
    // neighbours but also make two. The limits are upper bounds, so copying fewer blocks passes.
    const std::vector<Case> cases = {
        {"a number", [](TGridWorkbook& b) { b.SetCellNumber(150, 5, 3); }, 1},
        {"a text", [](TGridWorkbook& b) { b.SetCellText(150, 2, u"inny"); }, 1},
        {"a formula", [](TGridWorkbook& b) { b.SetCellFormula(150, 4, u"=A1*3"); }, 1},
        {"an entry", [](TGridWorkbook& b) { b.SetActiveCell(70, 1), b.SetEntry(u"12,5"); }, 1},
        {"an emptied entry", [](TGridWorkbook& b) { b.SetActiveCell(70, 2), b.SetEntry(u""); }, 1},
        {"an edit committed",
         [](TGridWorkbook& b) { b.SetActiveCell(71, 2), b.StartEdit(), b.SetEditText(u"edytowany"), b.CommitEdit(); },
         1},
        {"an imported formula",
         [](TGridWorkbook& b) {
             // The result is handed in together with the formula: A1+A2 would come to 1 + 2 = 3
             // here, while the cached value says 4. The formula text has no leading equals sign,
             // unlike the one given to SetCellFormula.
             TGridBook::TCachedResult cached;
             cached.Kind = ECellKind::Number;
             cached.Number = 4;
             b.SetActiveCell(72, 6), b.SetImportedFormula(u"A1+A2", cached);
         },
         1},
        {"an empty text", [](TGridWorkbook& b) { b.SetActiveCell(73, 6), b.SetEmptyText(); }, 1},
        {"an array formula", [&](TGridWorkbook& b) { b.SetActiveCell(60, 6), b.SetArrayFormula(70, 7, u"=A60:B70"); }, 2},
        {"a number format", [&](TGridWorkbook& b) { select(b, 100, 1, 140, 1), b.SetNumberFormat(u"0,000"); }, 2},
        {"a font",
         [&](TGridWorkbook& b) {
             select(b, 5, 1, 6, 2), b.SetFont(u"Arial", 12, true, false, false, false, 0, false, false);
         },
         1},
        {"an alignment", [&](TGridWorkbook& b) { select(b, 190, 2, 200, 2), b.SetAlignment(3, true, 2, 0); }, 2},
        {"a pattern", [&](TGridWorkbook& b) { select(b, 30, 3, 31, 4), b.SetPattern(1, 0xFF, 0); }, 1},
        {"borders", [&](TGridWorkbook& b) { select(b, 40, 1, 41, 2), b.SetBorder(1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0); }, 1},
        {"currency", [&](TGridWorkbook& b) { select(b, 64, 1, 65, 1), b.FormatCurrency(); }, 2},
        {"fixed", [&](TGridWorkbook& b) { select(b, 1, 1, 1, 1), b.FormatFixed(); }, 1},
        {"percent", [&](TGridWorkbook& b) { select(b, 129, 1, 129, 1), b.FormatPercent(); }, 1},
        {"cleared", [&](TGridWorkbook& b) { select(b, 120, 1, 125, 2), b.ClearSelection(); }, 1},
        {"sorted", [&](TGridWorkbook& b) { select(b, 1, 1, 200, 2), b.SortRange(1, 1, 200, 2, true, -1, 0, 0); }, -1},
        {"cells shifted right", [&](TGridWorkbook& b) { select(b, 90, 1, 91, 1), b.InsertCells(gsShiftHorizontal); }, 1},
        {"cells shifted left", [&](TGridWorkbook& b) { select(b, 90, 1, 91, 1), b.DeleteCells(gsShiftHorizontal); }, 1},
        {"cells shifted down", [&](TGridWorkbook& b) { select(b, 10, 2, 12, 2), b.InsertCells(gsShiftVertical); }, -1},
        {"cells shifted up", [&](TGridWorkbook& b) { select(b, 10, 2, 12, 2), b.DeleteCells(gsShiftVertical); }, -1},
        {"rows inserted", [&](TGridWorkbook& b) { select(b, 3, 1, 4, 1), b.InsertCells(gsRows); }, -1},
        {"rows deleted", [&](TGridWorkbook& b) { select(b, 3, 1, 4, 1), b.DeleteCells(gsRows); }, -1},
        {"columns inserted", [&](TGridWorkbook& b) { select(b, 1, 1, 1, 1), b.InsertCells(gsColumns); }, -1},
        {"columns deleted", [&](TGridWorkbook& b) { select(b, 1, 1, 1, 1), b.DeleteCells(gsColumns); }, -1},
        {"copied and pasted",
         [&](TGridWorkbook& b) { select(b, 1, 1, 10, 2), b.CopyToClipboard(), select(b, 300, 1, 300, 1), b.PasteFromClipboard(); },
         1},
        {"cut and pasted",
         [&](TGridWorkbook& b) { select(b, 20, 1, 22, 2), b.CutToClipboard(), select(b, 130, 4, 130, 4), b.PasteFromClipboard(); },
         -1},
        {"pasted with formats",
         [&](TGridWorkbook& b) { select(b, 1, 1, 2, 2), b.CopyToClipboard(), select(b, 66, 3, 66, 3), b.PasteSpecial(); },
         1},
        // Formulas of every sheet name sheets and names: renaming rewrites them.
        {"a sheet renamed", [](TGridWorkbook& b) { b.SetSheetName(1, u"Dane"); }, -1},
        {"a sheet inserted before", [](TGridWorkbook& b) { b.InsertSheets(1, 1); }, -1},
        {"a sheet deleted", [](TGridWorkbook& b) { b.DeleteSheets(2, 1); }, -1},
        {"a sheet moved", [](TGridWorkbook& b) { b.MoveSheet(1, 2); }, -1},
        {"sheets added", [](TGridWorkbook& b) { b.SetNumSheets(4); }, -1},
        {"a name", [](TGridWorkbook& b) { b.DefineName(u"Lista", u"=A1:A5"); }, 0},
        {"a name deleted", [](TGridWorkbook& b) { b.DeleteName(u"Pole"); }, -1},
        {"a check box clicked",
         [](TGridWorkbook& b) {
             // The options are edited in a local copy and take effect through SetObjectOptions,
             // which must come before the click. The linked cell E180 lies in block 2, the one
             // block this case may copy.
             const int32_t id = b.CreateObject(goCheckBox, 6, 90, 7, 91);
             TGridWorkbook::TObjectOptions options = b.GetObjectOptions(id);
             options.LinkedCell = u"E180";
             b.SetObjectOptions(id, options);
             b.SetMode(0);
             b.ClickObject(id);
         },
         1},
        {"a combo box item chosen",
         [](TGridWorkbook& b) {
             // The source list B1:B5 in block 0 is only read. The linked E185 in block 2 accounts
             // for the single block allowed.
             const int32_t id = b.CreateObject(goComboBox, 6, 90, 7, 91);
             TGridWorkbook::TObjectOptions options = b.GetObjectOptions(id);
             options.LinkedCell = u"E185";
             options.SourceRange = u"B1:B5";
             b.SetObjectOptions(id, options);
             b.ChooseObjectItem(id, 2);
         },
         1},
        {"the whole workbook read anew",
         [](TGridWorkbook& b) {
             // A2 is changed after saving, so the workbook differs from the bytes when they are
             // loaded, and loading has to bring back the saved 2 in place of 77.
             std::vector<uint8_t> bytes;
             b.SaveToHandle(bytes, 0);
             b.SetCellNumber(2, 1, 77);
             b.LoadFromHandle(bytes, 0);
         },
         -1},
        {"reset", [](TGridWorkbook& b) { b.ResetWorkbook(); }, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new workbook for each case, so no change builds on another and the order of the table
        // does not matter.
        TGridWorkbook book;
        Fill(book);
        // The name and the second sheet's formula both refer to sheet 1, which gives the renaming,
        // moving and deleting cases references to deal with. Sheet 1 is made current again at the
        // end because the changes act on the current sheet.
        book.DefineName(u"Pole", u"=Arkusz1!$A$2");
        book.InsertSheets(2, 1);
        book.SetSheet(2);
        book.SetCellFormula(1, 1, u"=Arkusz1!A1+Pole");
        book.SetSheet(1);
        // Taken only after the whole setup; otherwise blocks written by the setup would be counted
        // against the change.
        const auto before = book.TakeState();
        c.change(book);
        const auto after = book.TakeState();
        ExpectStateHoldsCells(*after, book, c.name);
        // NewBlocks looks at sheet 1 only and indexes it without a check, hence the test for an
        // empty list. Cases marked -1 skip the count but not the comparisons.
        if (c.blocks >= 0 && !after->Cells.empty()) { EXPECT_LE(NewBlocks(*before, *after, 0), c.blocks) << c.name; }
        // The state restored into another workbook is this one.
        TGridWorkbook back;
        back.RestoreState(after);
        ExpectSameWorkbook(back, book, c.name);
        // And back into this one from the state before.
        book.RestoreState(before);
        ExpectStateHoldsCells(*before, book, std::string("back from ") + c.name);
        // The other workbook was restored from this same state and has not been touched since, so
        // it serves as the reference. It would also show a restore here that altered blocks both
        // of them share.
        book.RestoreState(after);
        ExpectSameWorkbook(back, book, std::string("forward to ") + c.name);
    }
}

TEST(GridStateTest, TypingSharesEveryBlockButTheOneTypedInto)
{
    TGridWorkbook book;
    Fill(book);
    // The active cell is part of the state.
    book.SetActiveCell(130, 1);
    const auto first = book.TakeState();
    // 200 rows in blocks of 64 make three full blocks and one of 8 rows, four in all. The loops
    // below index up to 3, so these checks have to stop the test.
    ASSERT_EQ(first->Cells.size(), 1u);
    ASSERT_EQ(first->Cells[0].size(), 4u);
    // Goes into the active cell A130, in block (130 - 1) / 64 = 2. The later entry of 130 reaches
    // the same cell because the active cell stays put.
    book.SetEntry(u"7");
    const auto second = book.TakeState();
    // Sharing is expected exactly where b is not 2. That includes block 0, although its C1 sums
    // the cell just typed into: a recalculated result alone must not cost a new block.
    for (size_t b = 0; b < 4; ++b) EXPECT_EQ(first->Cells[0][b] == second->Cells[0][b], b != 2) << "block " << b;
    EXPECT_FALSE(first->SameAs(*second));
    // Typed back as it was: the block is equal again, and so are the states.
    book.SetEntry(u"130");
    const auto third = book.TakeState();
    EXPECT_TRUE(first->SameAs(*third));
    // Nothing changed: everything is shared.
    const auto fourth = book.TakeState();
    for (size_t b = 0; b < 4; ++b) EXPECT_EQ(third->Cells[0][b], fourth->Cells[0][b]);
}

// Two kinds of change are made with no state taken between them, so the next state has to pick up
// both the typed row and the cleared ones.
TEST(GridStateTest, ChangesOtherThanTypingAreSeenAfterTyping)
{
    TGridWorkbook book;
    Fill(book);
    const auto first = book.TakeState();
    // Typing, then clearing cells of another block: both are in the next state.
    book.SetActiveCell(2, 1);
    book.SetEntry(u"99");
    // Selects A190:B195, which crosses the border between rows 192 and 193, so the clearing
    // touches blocks 2 and 3.
    book.SetActiveCell(190, 1);
    book.SetSelEndRow(195);
    book.SetSelEndCol(2);
    book.ClearSelection();
    const auto second = book.TakeState();
    TGridWorkbook back;
    back.RestoreState(second);
    ExpectSameWorkbook(back, book, "the state restored into another workbook");
    EXPECT_EQ(back.GetCellText(190, 2), u"");
    EXPECT_EQ(back.GetCellNumber(2, 1), 99);
    EXPECT_TRUE(first->Cells[0][0] != second->Cells[0][0]);
    // Rows 1-64, 65-128, 129-192 and 193-256.
    EXPECT_TRUE(first->Cells[0][1] == second->Cells[0][1]);
    EXPECT_TRUE(first->Cells[0][2] != second->Cells[0][2]);
    EXPECT_TRUE(first->Cells[0][3] != second->Cells[0][3]);
}

TEST(GridStateTest, RestoringGivesBackEachStateWhateverCameBetween)
{
    struct Step {
        const char* name;
        // A plain function pointer: the steps must be lambdas without captures.
        void (*change)(TGridWorkbook&);
    };
    // The steps build on one another in this order. Deleting sheet 2, for one, needs the sheet
    // inserted by the step before it.
    const Step steps[] = {
        {"typed", [](TGridWorkbook& b) { b.SetActiveCell(70, 2), b.SetEntry(u"nowy"); }},
        {"typed in two blocks",
         [](TGridWorkbook& b) {
             b.SetActiveCell(1, 1), b.SetEntry(u"=A200*2"), b.SetActiveCell(199, 4), b.SetEntry(u"1");
         }},
        {"rows inserted", [](TGridWorkbook& b) { b.SetActiveCell(10, 1), b.InsertCells(gsRows); }},
        {"a format",
         [](TGridWorkbook& b) {
             b.SetActiveCell(100, 1);
             b.SetSelEndRow(140);
             b.FormatPercent();
         }},
        {"sorted",
         [](TGridWorkbook& b) {
             b.SetActiveCell(1, 1);
             // The 200 filled rows became 201 with the row inserted two steps earlier.
             b.SetSelEndRow(201);
             b.SetSelEndCol(2);
             b.SortRange(1, 1, 201, 2, true, -1, 0, 0);
         }},
        {"a sheet inserted and typed into",
         [](TGridWorkbook& b) { b.InsertSheet(), b.SetActiveCell(3, 3), b.SetEntry(u"x"); }},
        {"a sheet deleted", [](TGridWorkbook& b) { b.DeleteSheets(2, 1); }},
        {"a name", [](TGridWorkbook& b) { b.DefineName(u"Lista", u"=A1:A5"); }},
    };
    TGridWorkbook book;
    Fill(book);
    // states[0] is the workbook before any step, so states[i] follows steps[i - 1] and is matched
    // by copies[i - 1]. With eight steps there are nine states and eight copies.
    std::vector<std::shared_ptr<const TGridState>> states {book.TakeState()};
    std::vector<std::unique_ptr<TGridWorkbook>> copies;
    for (const Step& step : steps) {
        step.change(book);
        states.push_back(book.TakeState());
        // What each state must give back: the workbook read through its own file.
        auto copy = std::make_unique<TGridWorkbook>();
        // Going through bytes gives a copy that shares no blocks with the states. If later typing
        // altered a shared block in place, the state would change but this copy would not, and the
        // comparison would fail.
        std::vector<uint8_t> bytes;
        book.SaveToHandle(bytes, 0);
        copy->LoadFromHandle(bytes, 0);
        copies.push_back(std::move(copy));
    }
    // Backwards and forwards through every state, and by jumps, into the same workbook.
    for (size_t i = states.size() - 1; i-- > 0;) {
        book.RestoreState(states[i]);
        if (i > 0) ExpectSameWorkbook(book, *copies[i - 1], std::string("back to after ") + steps[i - 1].name);
    }
    // The first state has no copy to compare with, so its formula is checked instead: 20100 again,
    // although A1 was overwritten and rows were inserted and sorted in the meantime.
    EXPECT_EQ(book.GetCellNumber(1, 3), 200 * 201 / 2) << "the first state calculates as it was";
    for (size_t i = 1; i < states.size(); ++i) {
        book.RestoreState(states[i]);
        ExpectSameWorkbook(book, *copies[i - 1], std::string("on to after ") + steps[i - 1].name);
        // Typing after a restore is shared from the state restored.
        book.SetActiveCell(64, 1);
        book.SetEntry(u"5");
        const auto typed = book.TakeState();
        EXPECT_FALSE(typed->SameAs(*states[i])) << steps[i - 1].name;
        book.RestoreState(states[i]);
        ExpectSameWorkbook(book, *copies[i - 1], std::string("typed over and back, after ") + steps[i - 1].name);
        // Typed and restored with no state taken between.
        book.SetActiveCell(65, 2);
        book.SetEntry(u"6");
        // No state holds the 6 just typed, so the restore cannot rely on states alone to find what
        // differs. Rows written since the last one count too, or B65 would keep the 6.
        book.RestoreState(states[i]);
        ExpectSameWorkbook(book, *copies[i - 1], std::string("typed and back at once, after ") + steps[i - 1].name);
    }
    // From the last state straight to the third, passing over the inserted row, the sort and the
    // sheet that came and went.
    book.RestoreState(states[2]);
    ExpectSameWorkbook(book, *copies[1], "a jump back");
    book.RestoreState(states.back());
    ExpectSameWorkbook(book, *copies.back(), "a jump forward");
}

}  // namespace
}  // namespace ov::grid
