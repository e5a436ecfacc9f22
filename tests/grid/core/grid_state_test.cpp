// States of a whole workbook for undo: a state taken after typing shares every block of rows but
// the ones typed into, any other change is still seen, and restoring a state gives back exactly
// the workbook it was taken from, whatever happened in between.
#include "grid/core/grid_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/core/grid_workbook.h"
#include "platform/core/unicode.h"

namespace ov::grid {
namespace {

std::u16string U(const std::string& text)
{
    return Utf8ToUtf16(text);
}

// 200 rows over four blocks, with formulas reading other blocks.
void Fill(TGridWorkbook& book)
{
    for (int32_t r = 1; r <= 200; ++r) {
        book.SetCellNumber(r, 1, r);
        book.SetCellText(r, 2, U("w" + std::to_string(r)));
    }
    book.SetCellFormula(1, 3, u"=SUM(A1:A200)");
}

// Everything the workbook holds, the cells included, with the sheets in order.
void ExpectSameWorkbook(const TGridWorkbook& a, const TGridWorkbook& b, const std::string& what)
{
    ASSERT_EQ(a.SheetCount(), b.SheetCount()) << what;
    for (int32_t s = 1; s <= a.SheetCount(); ++s) EXPECT_TRUE(a.SheetAt(s) == b.SheetAt(s)) << what << ", sheet " << s;
    EXPECT_EQ(a.Formats(), b.Formats()) << what;
    EXPECT_EQ(a.Names(), b.Names()) << what;
    EXPECT_EQ(a.GetSheet(), b.GetSheet()) << what;
}

TEST(GridStateTest, TypingSharesEveryBlockButTheOneTypedInto)
{
    TGridWorkbook book;
    Fill(book);
    // The active cell is part of the state.
    book.SetActiveCell(130, 1);
    const auto first = book.TakeState();
    ASSERT_EQ(first->Cells.size(), 1u);
    ASSERT_EQ(first->Cells[0].size(), 4u);
    book.SetEntry(u"7");
    const auto second = book.TakeState();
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

TEST(GridStateTest, ChangesOtherThanTypingAreSeenAfterTyping)
{
    TGridWorkbook book;
    Fill(book);
    const auto first = book.TakeState();
    // Typing, then clearing cells of another block: both are in the next state.
    book.SetActiveCell(2, 1);
    book.SetEntry(u"99");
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
        void (*change)(TGridWorkbook&);
    };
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
    std::vector<std::shared_ptr<const TGridState>> states {book.TakeState()};
    std::vector<std::unique_ptr<TGridWorkbook>> copies;
    for (const Step& step : steps) {
        step.change(book);
        states.push_back(book.TakeState());
        // What each state must give back: the workbook read through its own file.
        auto copy = std::make_unique<TGridWorkbook>();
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
        book.RestoreState(states[i]);
        ExpectSameWorkbook(book, *copies[i - 1], std::string("typed and back at once, after ") + steps[i - 1].name);
    }
    book.RestoreState(states[2]);
    ExpectSameWorkbook(book, *copies[1], "a jump back");
    book.RestoreState(states.back());
    ExpectSameWorkbook(book, *copies.back(), "a jump forward");
}

}  // namespace
}  // namespace ov::grid
