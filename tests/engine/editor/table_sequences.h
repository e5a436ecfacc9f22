// Sequences of table commands on a table made in the editor, chosen by bytes, and the check of a
// save as RTF after them; kept apart so that the editor's tests (from a fixed seed) and the
// table commands' fuzz target (from the fuzzer's bytes) run the same steps and the same check.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/editor/rtf_edit.h"
#include "engine/formats/text_writer.h"
#include "engine/model/attr_table.h"
#include "engine/model/cell_frame_attrs.h"
#include "engine/model/data_collection.h"
#include "engine/model/data_cursor.h"
#include "engine/model/paragraph.h"
#include "engine/model/text_block.h"
#include "engine/model/text_style.h"
#include "platform/core/memory_stream.h"
#include "tests/engine/model/document_dump.h"
#include "tests/support/fuzz_bytes.h"

namespace ov::fuzz {

// What the steps type: words with and without Polish letters.
inline const char16_t* const kTableWords[] = {u"Jan", u"Kowalski", u"ul. Długa 5", u"żółw", u"Łódź", u"12,50 zł", u"x"};

// A word typed as a keyboard types it: each character a key press with its text.
inline void TypeWord(TWPCustomRtfEdit& ed, const char16_t* word)
{
    for (const char16_t* c = word; *c != 0; ++c) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(QChar(*c)));
        QApplication::sendEvent(&ed, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(QChar(*c)));
        QApplication::sendEvent(&ed, &release);
    }
}

// A key pressed and let go, as the keyboard sends it.
inline void PressKey(TWPCustomRtfEdit& ed, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(&ed, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(&ed, &release);
}

inline void TableSettle()
{
    for (int i = 0; i < 2; ++i) {
        TWPCustomRtfEdit::ProcessPostedNotifications();
        QApplication::processEvents();
    }
}

// The first table of the body; nullptr when none is left.
inline TParagraph* FirstTableOf(TWPCustomRtfEdit& ed)
{
    for (TParagraph* p = ed.Memo().BodyText()->PeekFirstPar(); p != nullptr; p = p->Next())
        if (p->ParagraphType() == wpptTable) return p;
    return nullptr;
}

inline std::vector<TParagraph*> CellsOf(TParagraph* table)
{
    std::vector<TParagraph*> cells;
    for (TParagraph* row = table != nullptr ? table->FirstChild() : nullptr; row != nullptr; row = row->Next())
        for (TParagraph* cell = row->FirstChild(); cell != nullptr; cell = cell->Next()) cells.push_back(cell);
    return cells;
}

// The lines of a cell: its own line when it has one, then the paragraphs in it.
inline std::vector<TParagraph*> LinesOf(TParagraph* cell)
{
    std::vector<TParagraph*> lines;
    if (CellHasOwnLine(*cell)) lines.push_back(cell);
    for (TParagraph* p = cell->FirstChild(); p != nullptr && cell->IsAncestorOf(p); p = p->NextInTree())
        if (!p->HasChildren()) lines.push_back(p);
    return lines;
}

// A place in a line of a cell chosen by the bytes; false without a table.
inline bool ChooseLine(TWPCustomRtfEdit& ed, Bytes& in, TParagraph*& line, int32_t& position)
{
    const std::vector<TParagraph*> cells = CellsOf(FirstTableOf(ed));
    if (cells.empty()) return false;
    const std::vector<TParagraph*> lines = LinesOf(cells[size_t(in.Byte()) % cells.size()]);
    if (lines.empty()) return false;
    line = lines[size_t(in.Byte()) % lines.size()];
    position = in.Byte() % (line->CharCount() + 1);
    return true;
}

// A click: the selection goes and the caret stands at the place.
inline void PlaceCaret(TWPCustomRtfEdit& ed, TParagraph* line, int32_t position)
{
    ed.HideSelection();
    ed.TextCursor().MoveToParagraph(line, position);
    ed.TextCursor().RefreshWritingAttr();
}

// The steps' names, in TableStep's order.
inline const char* const kTableStepNames[] = {"type", "enter", "align", "indent", "merge", "split", "insert row",
                                              "delete row", "insert column", "delete column", "border",
                                              "delete across lines", "copy and paste", "copy lines to the end",
                                              "copy down to the table"};

// The caret on the line's place, or on the line before when it is the cell's last line: a line
// of the cell lies below it. False when the cell has one line only.
inline bool FromALineWithOneBelow(TWPCustomRtfEdit& ed, TParagraph* cell, TParagraph* line)
{
    const std::vector<TParagraph*> lines = LinesOf(cell);
    if (lines.size() < 2) return false;
    if (line == lines.back()) PlaceCaret(ed, lines[lines.size() - 2], 0);
    return true;
}

// One table command chosen by the bytes, on the caret's cell or one the bytes choose; its name
// and place go to the log when one is given.
inline void TableStep(TWPCustomRtfEdit& ed, Bytes& in, std::string* log = nullptr, std::string* problems = nullptr)
{
    TParagraph* line = nullptr;
    int32_t position = 0;
    if (!ChooseLine(ed, in, line, position)) return;
    PlaceCaret(ed, line, position);
    TParagraph* table = FirstTableOf(ed);
    TParagraph* cell = line->Cell();
    const uint8_t kind = in.Byte() % 15;
    // A selection within a cell is text: deleting, copying and pasting it leaves the cells be.
    const bool keepsCells = kind >= 11;
    const size_t cellsBefore = CellsOf(table).size();
    if (log != nullptr)
        *log += std::string(kTableStepNames[kind]) + " in row " + std::to_string(cell->RowIndex() + 1) + " cell " +
            std::to_string(cell->ColumnIndex() + 1) + " at " + std::to_string(position) + "\n";
    switch (kind) {
    case 0:  // typing
        TypeWord(ed, kTableWords[in.Byte() % std::size(kTableWords)]);
        break;
    case 1:  // Enter, and a word on the new line
        PressKey(ed, Qt::Key_Return);
        if (in.Byte() & 1)
            TypeWord(ed, kTableWords[in.Byte() % std::size(kTableWords)]);
        break;
    case 2:  // alignment of the caret's line
        ed.SetParAttr(WPAT::Alignment, in.Byte() % 4);
        break;
    case 3: {  // Format, Akapit: an indent or the spacing
        static const int32_t kIds[] = {WPAT::IndentLeft, WPAT::IndentFirst, WPAT::IndentRight, WPAT::SpaceBefore,
                                       WPAT::SpaceAfter};
        const int32_t id = kIds[in.Byte() % std::size(kIds)];
        ed.SetParAttr(id, (in.Byte() % 12) * 142 - (id == WPAT::IndentFirst ? 284 : 0));
        break;
    }
    case 4:  // merge the caret's cell with the next one
        if (cell->Next() != nullptr) {
            ed.SelectCell(cell, false);
            ed.SelectCell(cell->Next(), true);
            ed.CombineCells();
        }
        break;
    case 5:  // split the caret's cell
        ed.SplitCells();
        break;
    case 6:
        if (in.Byte() & 1)
            ed.InsertRowBefore();
        else
            ed.InsertRowAfter();
        break;
    case 7:  // a table keeps at least one row here: the steps work on it
        if (table->ChildCount() > 1) ed.DeleteRow();
        break;
    case 8:  // Wstaw kolumnę
        ed.SplitColumn();
        break;
    case 9:
        if (cell->Parent()->ChildCount() > 1) ed.DeleteColumn();
        break;
    case 10: {  // the outer border of the caret's cell and the next ones of its row
        ed.SelectCell(cell, false);
        TParagraph* c = cell;
        for (int n = in.Byte() % 3; n > 0 && c->Next() != nullptr; --n) {
            c = c->Next();
            ed.SelectCell(c, true);
        }
        ed.SetOuterBorder(true, 10 + 10 * (in.Byte() % 4));
        break;
    }
    case 11: {  // within a cell from one line into the next (Shift+Down, Shift+End), then Delete
        if (!FromALineWithOneBelow(ed, cell, line)) break;
        PressKey(ed, Qt::Key_Down, Qt::ShiftModifier);
        if (in.Byte() & 1) PressKey(ed, Qt::Key_End, Qt::ShiftModifier);
        PressKey(ed, Qt::Key_Delete);
        break;
    }
    case 12: {  // copy a part of the line (Shift+Right, Ctrl+C) and paste it in a cell (Ctrl+V)
        // Within the line: a selection past its end would reach into the next cell.
        const int32_t chars = std::min<int32_t>(1 + in.Byte() % 6, line->CharCount() - position);
        if (chars <= 0) break;
        for (int32_t n = chars; n > 0; --n) PressKey(ed, Qt::Key_Right, Qt::ShiftModifier);
        PressKey(ed, Qt::Key_C, Qt::ControlModifier);
        TableSettle();
        TParagraph* target = nullptr;
        int32_t at = 0;
        if (ChooseLine(ed, in, target, at)) PlaceCaret(ed, target, at);
        PressKey(ed, Qt::Key_V, Qt::ControlModifier);
        break;
    }
    case 14: {  // the text above the table down to it (Ctrl+Home, Shift+Down, Ctrl+C) pasted in a cell
        PressKey(ed, Qt::Key_Home, Qt::ControlModifier);
        PressKey(ed, Qt::Key_Down, Qt::ShiftModifier);
        PressKey(ed, Qt::Key_C, Qt::ControlModifier);
        TableSettle();
        PlaceCaret(ed, line, std::min(position, line->CharCount()));
        PressKey(ed, Qt::Key_V, Qt::ControlModifier);
        break;
    }
    default:  // Shift+Down from a cell's line across its lines and Ctrl+C, pasted at the table's end
        if (!FromALineWithOneBelow(ed, cell, line)) break;
        PressKey(ed, Qt::Key_Down, Qt::ShiftModifier);
        PressKey(ed, Qt::Key_C, Qt::ControlModifier);
        TableSettle();
        if (TParagraph* last = CellsOf(FirstTableOf(ed)).back(); last != nullptr) {
            const std::vector<TParagraph*> lines = LinesOf(last);
            if (!lines.empty()) PlaceCaret(ed, lines.back(), lines.back()->CharCount());
        }
        PressKey(ed, Qt::Key_V, Qt::ControlModifier);
        break;
    }
    TableSettle();
    if (keepsCells && problems != nullptr && CellsOf(FirstTableOf(ed)).size() != cellsBefore)
        *problems += std::string(kTableStepNames[kind]) + " changed the table's cells\n";
}

// --- the check ---

// The sides of a cell's border, each with the width, type and colour it has, on the side's own
// attributes (a width given for all sides stands for each side it has).
inline void SidesOnTheirOwn(TParagraph& cell)
{
    const int32_t flags = OwnBorderFlags(cell);
    for (int side = 0; side < 4; ++side) {
        const TWPBorderSide& s = kBorderSideTable[side];
        const uint8_t ids[3][2] = {{s.typeId, WPAT::BorderType}, {s.widthId, WPAT::BorderWidth}, {s.colorId, WPAT::BorderColor}};
        for (const auto& pair : ids) {
            int32_t v = 0;
            if (!cell.GetOwnAttr(pair[0], v)) v = cell.GetOwnAttrDef(pair[1], 0);
            if ((flags & s.flag) && v != 0)
                cell.SetAttr(pair[0], v);
            else
                cell.DeleteAttr(pair[0]);
        }
    }
    for (const int32_t id : {WPAT::BorderType, WPAT::BorderWidth, WPAT::BorderColor}) cell.DeleteAttr(id);
    if (flags != 0) cell.SetAttr(WPAT::BorderFlags, flags & 15);
}

// The document in the shape in which the RTF reader gives back what RTF holds of it: a cell's
// own line becomes its first paragraph with the line's attributes and style; the cell keeps its
// frame and its width (percentages in fiftieths of a percent, as "\clwWidth" has them), its
// border sides each with their own width; the table's width and the count of merged columns,
// which the reader works out anew, are no part of it; nor are a left alignment and indents or
// spacing of 0 of a paragraph without a style, which are what it has without them ("\ql" and
// "\sb0" read back as none).
inline void ShapeAsRtfHoldsIt(TWPRTFDataCollection& doc)
{
    TWPRTFDataBlock* body = doc.FindBlock(wpIsBody, wpraOnAllPages, "", 0);
    std::vector<TParagraph*> cells;
    for (TParagraph* p = body != nullptr ? body->PeekFirstPar() : nullptr; p != nullptr; p = p->NextInTree()) {
        if (p->ParagraphType() == wpptTable) p->DeleteAttr(WPAT::BoxWidth);
        for (const int32_t id : {WPAT::Alignment, WPAT::IndentLeft, WPAT::IndentFirst, WPAT::IndentRight,
                                 WPAT::SpaceBefore, WPAT::SpaceAfter})
            if (p->StyleNumber() == 0 && p->HasOwnAttr(id) && p->GetOwnAttrDef(id, 0) == 0) p->DeleteAttr(id);
        if (p->IsCell() && p->Parent() != nullptr && p->Parent()->ParagraphType() == wpptRow) cells.push_back(p);
    }
    for (TParagraph* cell : cells) {
        if (CellHasOwnLine(*cell)) {
            TParagraph* line = cell->SplitAt(0, false);
            line->SetStyleID(cell->StyleNumber());
        }
        cell->SetStyleID(0);
        std::vector<int32_t> others;
        for (const uint32_t entry : cell->AttrList()) {
            const int32_t id = AttrEntryId(entry);
            const bool frame = std::any_of(std::begin(kCellFrameAttrs), std::end(kCellFrameAttrs),
                                           [id](const TWPAttrIdRange& r) { return id >= r.First && id <= r.Last; });
            if (!frame && id != WPAT::COLWIDTH && id != WPAT::COLWIDTH_PC) others.push_back(id);
        }
        for (const int32_t id : others) cell->DeleteAttr(id);
        cell->ClearTabs();
        if (int32_t percent = 0; cell->GetOwnAttr(WPAT::COLWIDTH_PC, percent))
            cell->SetAttr(WPAT::COLWIDTH_PC, percent / 2 * 2);
        SidesOnTheirOwn(*cell);
    }
}

// Where the table's edges are open: each row's first cell needs its left side, its last cell its
// right side, the first row's cells their top and the last row's their bottom. "" when closed.
inline std::string OpenEdges(TParagraph* table)
{
    std::string open;
    for (TParagraph* row = table != nullptr ? table->FirstChild() : nullptr; row != nullptr; row = row->Next()) {
        const int32_t r = row->SiblingIndex() + 1;
        if (row->FirstChild() == nullptr) continue;
        if (!(OwnBorderFlags(*row->FirstChild()) & 1)) open += " left of row " + std::to_string(r);
        if (!(OwnBorderFlags(*row->LastChild()) & 4)) open += " right of row " + std::to_string(r);
        for (TParagraph* c = row->FirstChild(); c != nullptr; c = c->Next()) {
            if (row->Prev() == nullptr && !(OwnBorderFlags(*c) & 2)) open += " top of row 1";
            if (row->Next() == nullptr && !(OwnBorderFlags(*c) & 8)) open += " bottom of row " + std::to_string(r);
        }
    }
    return open;
}

inline std::string SaveAs(TWPRTFDataCollection& doc, const std::string& format)
{
    TMemoryStream stream;
    TWPSaveRequest request;
    request.Stream = &stream;
    request.FormatString = format;
    if (!doc.SaveToStream(request)) return {};
    const auto bytes = stream.Bytes();
    return std::string(bytes.begin(), bytes.end());
}

inline bool LoadAs(TWPRTFDataCollection& doc, const std::string& bytes, const std::string& format)
{
    TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), int64_t(bytes.size()));
    stream.SetPosition(0);
    TWPLoadRequest request;
    request.Stream = &stream;
    request.FormatString = format;
    return doc.LoadFromStream(request);
}

inline std::string BodyDump(TWPRTFDataCollection& doc)
{
    TWPRTFDataBlock* body = doc.FindBlock(wpIsBody, wpraOnAllPages, "", 0);
    return body != nullptr ? test::DumpBlock(*body, *doc.Props()) : std::string();
}

// The first line where two dumps differ, from each.
inline std::string FirstDifference(const std::string& a, const std::string& b)
{
    std::istringstream x(a), y(b);
    std::string l, r;
    for (int n = 1;; ++n) {
        const bool more = bool(std::getline(x, l)), others = bool(std::getline(y, r));
        if (!more && !others) return {};
        if (!more || !others || l != r)
            return "first difference, line " + std::to_string(n) + ":\n  " + (more ? l : "(none)") + "\n  " +
                (others ? r : "(none)") + "\n";
    }
}

// The document saved as RTF and read back: the canonical dump of what it reads back equals the
// one of the document as RTF holds it, and the table is closed on every side before and after.
// What differs, with the RTF, or "" when nothing does.
inline std::string CheckRtfRoundTrip(TWPCustomRtfEdit& ed)
{
    TWPRTFDataCollection& doc = *ed.RTFData();
    // The document as it is, through the native format, which keeps everything.
    TWPRTFDataCollection expected;
    if (!LoadAs(expected, SaveAs(doc, "WPT"), "WPT")) return "the native copy cannot be read";
    ShapeAsRtfHoldsIt(expected);
    const std::string rtf = SaveAs(doc, "RTF");
    TWPRTFDataCollection read;
    if (!LoadAs(read, rtf, "RTF")) return "the RTF cannot be read:\n" + rtf;
    ShapeAsRtfHoldsIt(read);
    std::ostringstream out;
    const std::string before = BodyDump(expected), after = BodyDump(read);
    if (before != after) out << "as RTF holds it:\n" << before << "read back:\n" << after << FirstDifference(before, after);
    // The steps put no table into a cell.
    for (TParagraph* p = FirstTableOf(ed); p != nullptr; p = p->NextInTree())
        if (p->ParagraphType() == wpptTable && p->Cell() != nullptr) {
            out << "a table in a cell\n";
            break;
        }
    const std::string openBefore = OpenEdges(FirstTableOf(ed));
    if (!openBefore.empty()) out << "the table is open:" << openBefore << "\n";
    TWPRTFDataBlock* body = read.FindBlock(wpIsBody, wpraOnAllPages, "", 0);
    TParagraph* table = body != nullptr ? body->PeekFirstPar() : nullptr;
    while (table != nullptr && table->ParagraphType() != wpptTable) table = table->Next();
    if (const std::string openAfter = OpenEdges(table); !openAfter.empty())
        out << "the table read back is open:" << openAfter << "\n";
    if (out.str().empty()) return {};
    return out.str() + "RTF:\n" + rtf;
}

// A short document with a 3 x 3 table with borders made as Tabela, Wstaw tabelę makes it, then
// the steps the bytes choose; the caret starts in the table's last cell.
// What went wrong on the way goes to problems.
inline void RunTableSequence(TWPCustomRtfEdit& ed, Bytes& in, int32_t maxSteps, std::string* log = nullptr,
                             std::string* problems = nullptr)
{
    ed.LoadFromString("{\\rtf1\\ansi\\ansicpg1250 Tabela\\par}", "RTF", true);
    ed.Memo().EditOptions |= OptionBit(wpActivateUndo) | OptionBit(wpActivateRedo);
    TableSettle();
    ed.SetCPPosition(6);
    ed.InsertTableAtCursor(3, 3, true);
    TableSettle();
    for (int32_t step = 0; step < maxSteps && in.More(); ++step) TableStep(ed, in, log, problems);
}

}  // namespace ov::fuzz
