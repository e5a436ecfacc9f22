// Tests of the undo history's positions and limit, and of the save types' extensions.
#include "rubrikant/history.h"

#include <gtest/gtest.h>

#include "grid/core/grid_state.h"
#include "rubrikant/file_types.h"

namespace ov::rubrikant {
namespace {

// A state told apart by its number.
TSnapshot State(uint8_t n)
{
    // The number travels in NextObjectId, where Number reads it back; the other fields keep their
    // defaults.
    auto state = std::make_shared<grid::TGridState>();
    state->Data.NextObjectId = n;
    return state;
}

// The optional must hold a state, since it is read without a check. A test that expects no state
// asks the optional itself.
int32_t Number(const std::optional<TSnapshot>& state) { return (*state)->Data.NextObjectId; }

TEST(HistoryTest, HoldsAtMostFortyNineAndDropsTheOldest)
{
    THistory history;
    // States 0 to 59 go in and 49 stay, so the first 60 - 49 = 11 are dropped and the last one
    // undone is number 11.
    for (uint8_t i = 0; i < 60; ++i) history.Push(State(i));
    EXPECT_EQ(history.Count(), 49);
    EXPECT_EQ(history.Index(), 49);
    // No pushed state has the number 255, so the check below fails if the loop takes nothing out.
    uint8_t oldest = 255;
    while (auto s = history.PopUndo()) oldest = uint8_t(Number(s));
    EXPECT_EQ(oldest, 11);
    EXPECT_EQ(history.Index(), 0);
}

TEST(HistoryTest, PushAfterUndoDropsTheUndoneStates)
{
    THistory history;
    for (uint8_t i = 0; i < 4; ++i) history.Push(State(i));
    EXPECT_FALSE(history.CanRedo());
    EXPECT_EQ(Number(history.PopUndo()), 3);
    EXPECT_EQ(Number(history.PopUndo()), 2);
    EXPECT_TRUE(history.CanRedo());
    // The two undos handed out 3 and 2, leaving the position at 2. Redo gives 3, the state after
    // the one last handed out, not 2 again.
    EXPECT_EQ(Number(history.PopRedo()), 3);
    // State 3 was the newest, so there is nothing further to redo and the optional is empty.
    EXPECT_FALSE(history.PopRedo());
    history.PopUndo();
    history.PopUndo();
    EXPECT_EQ(history.Index(), 1);
    // Two more undos brought the position from 3 to 1, so just state 0 lies before it. The push
    // drops 1, 2 and 3 and leaves 0 and 9.
    history.Push(State(9));
    EXPECT_EQ(history.Count(), 2);
    EXPECT_EQ(Number(history.PopUndo()), 9);
    EXPECT_EQ(Number(history.PopUndo()), 0);
    EXPECT_FALSE(history.CanUndo());
}

TEST(FileTypesTest, ExtensionsAndTypes)
{
    EXPECT_EQ(FileTypeFromExt("x.vts"), ftVts);
    // The case of the extension does not matter.
    EXPECT_EQ(FileTypeFromExt("x.XLS"), ftExcel5);
    EXPECT_EQ(FileTypeFromExt("x.Txt"), ftText);
    EXPECT_EQ(FileTypeFromExt("x.ods"), ftExcel5);
    EXPECT_EQ(GridFileCode(ftVts), 5);
    EXPECT_EQ(GridFileCode(ftExcel4), 2);
    EXPECT_EQ(GridFileCode(ftText), 3);
    EXPECT_EQ(GridFileCode(ftExcel5), 4);
}

// Save As never writes a binary workbook under a text name, nor a file of ours under another
// program's extension; Save writes under a file's own name only what was read from it as it is.
TEST(FileTypesTest, SavedNamesAndSavesUnderTheNameRead)
{
    struct Case {
        const char* typed;
        int32_t type;
        const char* written;
    };
    // An extension that fits the type stays as typed, capitals included. One known for something
    // else is kept and the right one added after it, so "wyciag.csv" becomes "wyciag.csv.xls". An
    // unknown one such as ".abc" stays for text. The dot in the folder "/a.b" is not taken for an
    // extension.
    const Case cases[] = {
        {"/a/wyciag.csv", ftExcel5, "/a/wyciag.csv.xls"}, {"/a/wyciag.CSV", ftText, "/a/wyciag.CSV.txt"},
        {"/a/wyciag.txt", ftExcel5, "/a/wyciag.txt.xls"}, {"/a/wyciag.txt", ftVts, "/a/wyciag.txt.vts"},
        {"/a/wyciag.TXT", ftText, "/a/wyciag.TXT"},       {"/a/book.xls", ftExcel4, "/a/book.xls"},
        {"/a/book.xls", ftText, "/a/book.xls.txt"},       {"/a/book.abc", ftText, "/a/book.abc"},
        {"/a/book", ftVts, "/a/book.vts"},                {"/a/plan.xlsx", ftExcel5, "/a/plan.xlsx.xls"},
        {"/a/BOOK.XLS", ftExcel4, "/a/BOOK.XLS"},         {"/a/book.xls", ftExcel5, "/a/book.xls"},
        {"/a/book.vts", ftExcel5, "/a/book.vts.xls"},     {"/a/book.VTS", ftVts, "/a/book.VTS"},
        {"/a.b/book", ftExcel5, "/a.b/book.xls"},         {"/a.b/book", ftVts, "/a.b/book.vts"},
    };
    for (const Case& c : cases) EXPECT_EQ(SavedNameForType(c.typed, c.type), c.written) << c.typed << " " << c.type;

    // Each reading differs from the default in one field, so each refusal under the .txt name has
    // a single cause.
    grid::TTextReading csv;
    csv.Separator = u';';
    grid::TTextReading windows;
    windows.Windows1250 = true;
    grid::TTextReading tall;
    tall.RowsLeftOut = 1;
    grid::TTextReading unicode;
    unicode.Utf16 = true;
    grid::TTextReading reformed;
    reformed.FieldsShownOtherwise = 1;
    grid::TTextReading openQuote;
    openQuote.FieldsOpenQuoted = 1;
    grid::TTextReading marked;
    marked.Utf8Mark = true;
    // A UTF-8 mark alone does not stand in the way of saving under the file's own name.
    EXPECT_TRUE(SavesUnderItsName("/a/b.txt", grid::kFileText, marked));
    EXPECT_TRUE(SavesUnderItsName("/a/b.txt", grid::kFileText));
    EXPECT_TRUE(SavesUnderItsName("/a/b.XLS", grid::kFileExcel5));
    EXPECT_TRUE(SavesUnderItsName("/a/b.vts", grid::kFileVts));
    EXPECT_FALSE(SavesUnderItsName("/a/b.csv", grid::kFileText, csv));
    // A .csv name is refused even with the default reading, so the refusal does not depend on the
    // separator.
    EXPECT_FALSE(SavesUnderItsName("/a/b.csv", grid::kFileText));
    EXPECT_FALSE(SavesUnderItsName("/a/b.txt", grid::kFileText, windows));
    EXPECT_FALSE(SavesUnderItsName("/a/b.txt", grid::kFileText, tall));
    EXPECT_FALSE(SavesUnderItsName("/a/b.txt", grid::kFileText, unicode));
    EXPECT_FALSE(SavesUnderItsName("/a/b.txt", grid::kFileText, reformed));
    EXPECT_FALSE(SavesUnderItsName("/a/b.txt", grid::kFileText, openQuote));
    // The extension must also match what was read: text under .xls, a workbook under .dat and the
    // grid's own format under .txt are all refused.
    EXPECT_FALSE(SavesUnderItsName("/a/b.xls", grid::kFileText));
    EXPECT_FALSE(SavesUnderItsName("/a/b.dat", grid::kFileExcel5));
    EXPECT_FALSE(SavesUnderItsName("/a/b.txt", grid::kFileVts));
}

}  // namespace
}  // namespace ov::rubrikant
