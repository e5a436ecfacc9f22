// TPane and TSelection: a sheet's frozen or split panes and its selected cells.
#include "workbook/reader/sheet_view.h"

#include "workbook/reader/body_reader.h"

namespace ov::xls {

// Parses PANE and SELECTION record bodies and edits the active cell in place. Both Read methods
// collect fields in locals and call Check before touching the object, so a damaged record leaves
// the previous state intact. TSelection keeps no copy of its own: its setters write into the sheet
// store's SELECTION body at the same byte offsets its getters read.
void TSelectedAreas::Read(std::span<const uint8_t> data)
{
    TBodyReader body(data, "SELECTION");
    body.Skip(1);  // the pane
    uint16_t row = body.Word();
    uint16_t col = body.Word();
    uint16_t ref = body.Word();
    uint16_t count = body.Word();
    // Passing over the references first lets Check cover the whole list; two of them need 9 + 12 =
    // 21 bytes. Reading then resumes at 9, past the pane byte and four words.
    body.Bytes(size_t(count) * 6);
    body.Check();
    body.SetPosition(9);
    TSelectedAreas areas;
    // A new TSelectedAreas already holds one default area, which would otherwise precede the ones
    // read.
    areas.Areas.clear();
    areas.ActiveCol = col;
    areas.ActiveRow = row;
    areas.ActiveRef = ref;
    for (uint16_t i = 0; i < count; ++i) {
        TSelectedArea area;
        area.Row1 = body.Word();
        area.Row2 = body.Word();
        area.Col1 = body.Byte();
        area.Col2 = body.Byte();
        areas.Areas.push_back(area);
    }
    *this = std::move(areas);
}

void TSelection::SetActiveRow(uint16_t row)
{
    store_.SetWord(BIFF_SELECTION, 1, row);
    store_.SetWord(BIFF_SELECTION, 9, row);
    store_.SetWord(BIFF_SELECTION, 11, row);
}

void TSelection::SetActiveCol(uint16_t col)
{
    store_.SetWord(BIFF_SELECTION, 3, col);
    // References store columns as single bytes: column 300 stays whole at offset 3 but becomes 255
    // here, and 5 gives the word 0x0505.
    uint8_t byte = uint8_t(col > 255 ? 255 : col);
    store_.SetWord(BIFF_SELECTION, 13, uint16_t(byte | (byte << 8)));
}

void TPane::SetActivePane(uint8_t pane)
{
    if (pane > 3) throw Exception("Value out of range");
    activePane_ = pane;
}

void TPane::Clear()
{
    PaneType = ptNone;
    SplitColX = SplitRowY = LeftCol = TopRow = 0;
    activePane_ = 3;
    Selections.clear();
}

void TPane::Read(std::span<const uint8_t> data)
{
    TBodyReader body(data, "PANE");
    uint16_t x = body.Word();
    uint16_t y = body.Word();
    uint16_t top = body.Word();
    uint16_t left = body.Word();
    uint8_t active = body.Byte();
    body.Check();
    SetActivePane(active);
    SplitColX = x;
    SplitRowY = y;
    TopRow = top;
    LeftCol = left;
    // The body does not tell frozen from split, so a type set beforehand is kept.
    if (PaneType == ptNone) PaneType = ptSplit;
}

}  // namespace ov::xls
