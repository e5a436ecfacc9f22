// A selection within the lines of one table cell, made with the mouse and with Shift and the
// arrow keys, stays a selection of text before and after a copy, and every command on it keeps
// the cell's lines and the other cells whole; a selection from one cell into another still
// selects cells.
#include <gtest/gtest.h>

#include <QMimeData>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

#include "engine/model/data_cursor.h"
#include "engine/model/paragraph.h"
#include "engine/model/text_block.h"
#include "tests/engine/editor/editor_input_support.h"
#include "tests/engine/editor/rich_text_support.h"

namespace ov {
namespace {

using test::Settle;
using test::input::Dump;
using test::input::Key;
using test::input::SaveShot;

TParagraph* TableOfAddress(TWPCustomRtfEdit& ed)
{
    for (TParagraph* p = ed.BodyText()->PeekFirstPar(); p; p = p->NextInTree())
        if (p->ParagraphType() == wpptTable) return p;
    return nullptr;
}

// A cell's lines: its own text when it has some or no paragraphs under it, then theirs.
void AppendCellLines(const TParagraph& par, std::string& out)
{
    if (par.CharCount() > 0 || !par.HasChildren()) out += (out.empty() ? "" : "|") + Utf16ToUtf8(par.Text());
    for (const TParagraph* c = par.FirstChild(); c; c = c->Next()) AppendCellLines(*c, out);
}

// Per row of the first table, each cell's lines ("a|b"), the cells joined by " / ".
std::vector<std::string> CellLinesByRow(TWPCustomRtfEdit& ed)
{
    std::vector<std::string> rows;
    TParagraph* table = TableOfAddress(ed);
    for (TParagraph* row = table ? table->FirstChild() : nullptr; row; row = row->Next()) {
        std::string line;
        for (TParagraph* cell = row->FirstChild(); cell; cell = cell->Next()) {
            std::string lines;
            AppendCellLines(*cell, lines);
            line += (cell == row->FirstChild() ? "" : " / ") + lines;
        }
        rows.push_back(line);
    }
    return rows;
}

// The cells of the first table that are marked as selected cells, by their first line.
std::vector<std::string> MarkedCells(TWPCustomRtfEdit& ed)
{
    std::vector<std::string> marked;
    TParagraph* table = TableOfAddress(ed);
    for (TParagraph* row = table ? table->FirstChild() : nullptr; row; row = row->Next())
        for (TParagraph* cell = row->FirstChild(); cell; cell = cell->Next())
            if (cell->HasOwnState(wpps::SelectedMark)) {
                std::string lines;
                AppendCellLines(*cell, lines);
                marked.push_back(lines.substr(0, lines.find('|')));
            }
    return marked;
}

// A1, its second line (typed with Enter), B1 and A2.
struct TCells {
    TParagraph* a1;
    TParagraph* line2;
    TParagraph* b1;
    TParagraph* a2;
};

// Nulls for what the table lacks.
TCells AddressCells(TWPCustomRtfEdit& ed)
{
    TParagraph* table = TableOfAddress(ed);
    TParagraph* first = table ? table->FirstChild() : nullptr;
    TParagraph* a1 = first ? first->FirstChild() : nullptr;
    TParagraph* second = first ? first->Next() : nullptr;
    return {a1, a1 ? a1->FirstChild() : nullptr, a1 ? a1->Next() : nullptr, second ? second->FirstChild() : nullptr};
}

// The window point in the middle of the character at a paragraph's position (the cursor goes
// there).
QPoint PointAtPar(TWPCustomRtfEdit& ed, TParagraph* par, int32_t pos)
{
    ed.HideSelection();
    ed.TextCursor().MoveToParagraph(par, pos);
    int32_t x = 0, y = 0, w = 0, h = 0;
    ed.Memo().GetCaretRect(x, y, w, h);
    return QPoint(x + 1, y + h / 2);
}

void ClickAt(TWPCustomRtfEdit& ed, QPoint at)
{
    QTest::mouseClick(ed.viewport(), Qt::LeftButton, {}, at);
    Settle();
}

void DragFromTo(TWPCustomRtfEdit& ed, QPoint from, QPoint to)
{
    QTest::mousePress(ed.viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(ed.viewport(), (from + to) / 2);
    QTest::mouseMove(ed.viewport(), to);
    QTest::mouseRelease(ed.viewport(), Qt::LeftButton, {}, to);
    Settle();
}

// "Adres" and under it a 2 x 2 table made with Tabela, Wstaw tabelę: A1 typed in two lines with
// Enter, then Tab and B1. Clicks lie far apart in time: none makes a double click.
std::unique_ptr<TWPRichText> AddressTable()
{
    auto ed = test::UndoableRichText(700, 500);
    ed->Memo().EditOptions |= OptionBit(wpActivateUndoHotkey);
    ed->Memo().TickCount = [now = 1000u]() mutable { return now += 5000; };
    ed->LoadFromString("{\\rtf1\\ansi Adres}", "RTF", true);
    ed->activateWindow();
    ed->setFocus();
    Settle();
    ed->TextCursor().MoveToParagraph(ed->BodyText()->PeekFirstPar(), 5);
    ed->InsertTableAtCursor(2, 2, true);
    Settle();
    // The new table's first cell: a click there.
    ClickAt(*ed, PointAtPar(*ed, TableOfAddress(*ed)->FirstChild()->FirstChild(), 0));
    QTest::keyClicks(ed.get(), "Jan Kowalski");
    Key(*ed, Qt::Key_Return);
    QTest::keyClicks(ed.get(), "ul. Dluga 5");
    Key(*ed, Qt::Key_Tab);
    QTest::keyClicks(ed.get(), "B1");
    Settle();
    return ed;
}

// One way of selecting within A1 from its first line into its second; the ends it gives.
struct TWay {
    const char* name;
    std::function<void(TWPCustomRtfEdit&)> select;
    int32_t from;  // in A1's first line
    int32_t to;  // in its second line
};

const TWay kWays[] = {
    {"dragged from Kowalski into Dluga",
     [](TWPCustomRtfEdit& ed) {
         const TCells c = AddressCells(ed);
         const QPoint from = PointAtPar(ed, c.a1, 4), to = PointAtPar(ed, c.line2, 9);
         DragFromTo(ed, from, to);
     },
     4, 9},
    {"Shift+Down and Shift+End from Kowalski",
     [](TWPCustomRtfEdit& ed) {
         ClickAt(ed, PointAtPar(ed, AddressCells(ed).a1, 4));
         Key(ed, Qt::Key_Down, Qt::ShiftModifier);
         Key(ed, Qt::Key_End, Qt::ShiftModifier);
     },
     4, 11},
    {"Home, Shift+Down, Shift+End",
     [](TWPCustomRtfEdit& ed) {
         ClickAt(ed, PointAtPar(ed, AddressCells(ed).a1, 4));
         Key(ed, Qt::Key_Home);
         Key(ed, Qt::Key_Down, Qt::ShiftModifier);
         Key(ed, Qt::Key_End, Qt::ShiftModifier);
     },
     0, 11},
    {"a drag started inside the selection, not taken as a move",
     [](TWPCustomRtfEdit& ed) {
         const TCells c = AddressCells(ed);
         const QPoint from = PointAtPar(ed, c.a1, 4), to = PointAtPar(ed, c.line2, 9);
         ClickAt(ed, PointAtPar(ed, c.a1, 0));
         Key(ed, Qt::Key_Down, Qt::ShiftModifier);
         Key(ed, Qt::Key_End, Qt::ShiftModifier);
         bool asked = false;
         ed.OnQueryDrag = [&asked](TWPCustomRtfEdit&, bool& doIt, int32_t, int32_t) {
             asked = true;
             doIt = false;
         };
         DragFromTo(ed, from, to);
         ed.OnQueryDrag = nullptr;
         EXPECT_TRUE(asked);
     },
     4, 9},
};

// Paragraphs of the first table marked as cells that are no row's cells.
int32_t StrayCells(TWPCustomRtfEdit& ed)
{
    int32_t n = 0;
    TParagraph* table = TableOfAddress(ed);
    for (TParagraph* p = table; p && (p == table || table->IsAncestorOf(p)); p = p->NextInTree())
        if (p->HasOwnState(wpps::IsCell) && p->Parent()->ParagraphType() != wpptRow) ++n;
    return n;
}

// The selection is the way's text in A1 and marks no cell.
void ExpectTextSelected(TWPCustomRtfEdit& ed, const TWay& way, const char* when)
{
    SCOPED_TRACE(when);
    const TCells c = AddressCells(ed);
    TWPRTFDataCursor& cursor = ed.TextCursor();
    EXPECT_EQ(cursor.CellSelCount(), 0);
    EXPECT_EQ(MarkedCells(ed), std::vector<std::string> {});
    int32_t start = -1, end = -1;
    EXPECT_EQ(cursor.GetSelStartPar(start), c.a1);
    EXPECT_EQ(cursor.GetSelEndPar(end), c.line2);
    EXPECT_EQ(start, way.from);
    EXPECT_EQ(end, way.to);
    EXPECT_FALSE(cursor.IsInSelection(c.b1, 0));
    EXPECT_FALSE(cursor.IsInSelection(c.a2, 0));
    EXPECT_EQ(StrayCells(ed), 0);
}

// A command on the selection, and A1's lines it leaves from the lines before and after the
// selection (B1 and the second row stay as they were unless the command says otherwise); a
// look it gives both of A1's lines, as the canonical dump writes it.
struct TCommand {
    const char* name;
    std::function<void(TWPRichText&)> run;
    std::function<std::string(const std::string& before, const std::string& after)> a1;
    const char* a2 = "";
    const char* look = "";
};

void RunToolCommand(TWPRichText& ed, int32_t group, int32_t index)
{
    uint8_t kind = 6;
    ed.ExecuteToolCommand(nullptr, kind, "", group, index, 0);
    Settle();
}

// Stands for the selected lines in an expectation.
constexpr const char* kSelectedLines = "\x01";
const std::string kSelected = kSelectedLines;

const TCommand kCommands[] = {
    {"Delete", [](TWPRichText& ed) { Key(ed, Qt::Key_Delete); },
     [](const std::string& b, const std::string& a) { return b + a; }},
    {"Backspace", [](TWPRichText& ed) { Key(ed, Qt::Key_Backspace); },
     [](const std::string& b, const std::string& a) { return b + a; }},
    {"Ctrl+X", [](TWPRichText& ed) { Key(ed, Qt::Key_X, Qt::ControlModifier); },
     [](const std::string& b, const std::string& a) { return b + a; }},
    {"Ctrl+C, Ctrl+V",
     [](TWPRichText& ed) {
         Key(ed, Qt::Key_C, Qt::ControlModifier);
         Key(ed, Qt::Key_V, Qt::ControlModifier);
     },
     [](const std::string& b, const std::string& a) { return b + kSelected + a; }},
    {"typed over", [](TWPRichText& ed) { QTest::keyClicks(&ed, "X"); },
     [](const std::string& b, const std::string& a) { return b + "X" + a; }},
    {"bold", [](TWPRichText& ed) { RunToolCommand(ed, 256, 2); },
     [](const std::string& b, const std::string& a) { return b + kSelected + a; }, "", "{B}"},
    {"centred", [](TWPRichText& ed) { RunToolCommand(ed, 512, 4); },
     [](const std::string& b, const std::string& a) { return b + kSelected + a; }, "", " 29=1"},
    {"dragged into A2",
     [](TWPRichText& ed) {
         const TCells c = AddressCells(ed);
         int32_t start = 0, end = 0;
         TParagraph* s = ed.TextCursor().GetSelStartPar(start);
         TParagraph* e = ed.TextCursor().GetSelEndPar(end);
         const QPoint into = PointAtPar(ed, c.a2, 0);
         ed.TextCursor().SetSelection(s, start, end, e);
         QMimeData none;
         EXPECT_TRUE(ed.DragDrop(&ed, none, into.x(), into.y()));
         Settle();
     },
     [](const std::string& b, const std::string& a) { return b + a; }, kSelectedLines},
};

TEST(RtfEditCellLines, ASelectionWithinACellsLinesStaysTextThroughCopiesAndCommands)
{
    const std::string line1 = "Jan Kowalski", line2 = "ul. Dluga 5";
    bool shot = false;
    for (const TWay& way : kWays) {
        for (const TCommand& command : kCommands) {
            SCOPED_TRACE(std::string(way.name) + ", " + command.name);
            auto ed = AddressTable();
            ASSERT_EQ(CellLinesByRow(*ed), (std::vector<std::string> {line1 + "|" + line2 + " / B1", " / "}));
            const std::string made = Dump(*ed);
            const std::string b1Look = test::DumpParagraph(*AddressCells(*ed).b1, *ed->RTFData()->Props());
            const QPoint away = PointAtPar(*ed, ed->BodyText()->PeekFirstPar(), 2);
            // Selected, copied, the selection gone, selected again: text each time.
            way.select(*ed);
            ExpectTextSelected(*ed, way, "first selection");
            Key(*ed, Qt::Key_C, Qt::ControlModifier);
            ExpectTextSelected(*ed, way, "copied");
            ClickAt(*ed, away);
            way.select(*ed);
            ExpectTextSelected(*ed, way, "selected again after the copy");
            if (!shot) {
                SaveShot(*ed, "editor_cell_lines_selected.png");
                shot = true;
            }
            EXPECT_EQ(Dump(*ed), made) << "selecting and copying changed the document";

            command.run(*ed);
            Settle();
            const std::string selected = line1.substr(size_t(way.from)) + "|" + line2.substr(0, size_t(way.to));
            std::string a1 = command.a1(line1.substr(0, size_t(way.from)), line2.substr(size_t(way.to)));
            if (const size_t at = a1.find(kSelected); at != std::string::npos) a1.replace(at, 1, selected);
            std::string a2 = command.a2;
            if (a2 == kSelected) a2 = selected;
            EXPECT_EQ(CellLinesByRow(*ed), (std::vector<std::string> {a1 + " / B1", a2 + " / "}));
            EXPECT_EQ(MarkedCells(*ed), std::vector<std::string> {});
            const TCells after = AddressCells(*ed);
            if (after.b1) {
                EXPECT_EQ(test::DumpParagraph(*after.b1, *ed->RTFData()->Props()), b1Look);
            }
            if (*command.look && after.line2) {
                for (TParagraph* line : {after.a1, after.line2})
                    EXPECT_NE(test::DumpParagraph(*line, *ed->RTFData()->Props()).find(command.look),
                              std::string::npos);
            }
            test::input::UndoAll(*ed);
            EXPECT_EQ(CellLinesByRow(*ed), std::vector<std::string> {}) << "undone to before the table";
        }
    }
}

// From A1 into B1, and from A1's second line down into A2, the selection takes cells.
TEST(RtfEditCellLines, ASelectionFromOneCellIntoAnotherSelectsCells)
{
    const struct {
        const char* name;
        std::function<void(TWPCustomRtfEdit&)> select;
        std::vector<std::string> marked;
    } cases[] = {
        {"dragged from A1 into B1",
         [](TWPCustomRtfEdit& ed) {
             const TCells c = AddressCells(ed);
             const QPoint from = PointAtPar(ed, c.a1, 4), to = PointAtPar(ed, c.b1, 1);
             DragFromTo(ed, from, to);
         },
         {"Jan Kowalski", "B1"}},
        {"dragged from A1's second line into A2",
         [](TWPCustomRtfEdit& ed) {
             const TCells c = AddressCells(ed);
             const QPoint from = PointAtPar(ed, c.line2, 4), to = PointAtPar(ed, c.a2, 0);
             DragFromTo(ed, from, to);
         },
         {"Jan Kowalski", ""}},
        {"Shift+Down from A1's second line",
         [](TWPCustomRtfEdit& ed) {
             ClickAt(ed, PointAtPar(ed, AddressCells(ed).line2, 4));
             Key(ed, Qt::Key_Down, Qt::ShiftModifier);
         },
         {"Jan Kowalski", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto ed = AddressTable();
        const QPoint away = PointAtPar(*ed, ed->BodyText()->PeekFirstPar(), 2);
        c.select(*ed);
        EXPECT_EQ(MarkedCells(*ed), c.marked);
        Key(*ed, Qt::Key_C, Qt::ControlModifier);
        ClickAt(*ed, away);
        c.select(*ed);
        EXPECT_EQ(MarkedCells(*ed), c.marked);
        EXPECT_EQ(ed->TextCursor().CellSelCount(), int32_t(c.marked.size()));
    }
}

}  // namespace
}  // namespace ov
