// TPane and TSelection: a sheet's frozen or split panes and its selected cells.
#pragma once

#include "workbook/reader/record_store.h"

#include <cstdint>
#include <span>
#include <vector>

namespace ov::xls {

struct TSelectedArea {
    uint16_t Col1 = 0;
    uint16_t Row1 = 0;
    uint16_t Col2 = 0;
    uint16_t Row2 = 0;
};

// The selected areas with the active cell, as the sheet's SELECTION record gives them.
struct TSelectedAreas {
    std::vector<TSelectedArea> Areas {TSelectedArea {}};
    uint16_t ActiveCol = 0;
    uint16_t ActiveRow = 0;
    uint16_t ActiveRef = 0;

    void Clear() { *this = TSelectedAreas {}; }
    // A SELECTION record: pane byte, active row, active column, active reference index, the
    // reference count and 6-byte references. Damaged: EXLSError.
    void Read(std::span<const uint8_t> data);
};

// The active cell and first selected area, over the sheet store's SELECTION record.
class TSelection {
public:
    explicit TSelection(TRecordStorageSheet& store) : store_(store) { }
    uint16_t GetActiveRow() const { return store_.GetWord(BIFF_SELECTION, 1); }
    void SetActiveRow(uint16_t row);
    uint16_t GetActiveCol() const { return store_.GetWord(BIFF_SELECTION, 3); }
    void SetActiveCol(uint16_t col);
    uint16_t GetRow1() const { return store_.GetWord(BIFF_SELECTION, 9); }
    uint16_t GetRow2() const { return store_.GetWord(BIFF_SELECTION, 11); }
    uint8_t GetCol1() const { return uint8_t(store_.GetWord(BIFF_SELECTION, 13) & 0xFF); }
    uint8_t GetCol2() const { return uint8_t(store_.GetWord(BIFF_SELECTION, 13) >> 8); }

private:
    TRecordStorageSheet& store_;
};

enum TPaneType : uint8_t { ptNone, ptFrozen, ptSplit };

class TPane {
public:
    TPaneType PaneType = ptNone;
    uint16_t SplitColX = 0;
    uint16_t SplitRowY = 0;
    uint16_t LeftCol = 0;
    uint16_t TopRow = 0;
    uint8_t GetActivePane() const { return activePane_; }
    // Above 3: Exception "Value out of range".
    void SetActivePane(uint8_t pane);
    // The SELECTION records that came with the PANE record, as they were.
    std::vector<std::vector<uint8_t>> Selections;

    void Clear();
    // A PANE record. Damaged: EXLSError; an active pane above 3: Exception.
    void Read(std::span<const uint8_t> data);

private:
    uint8_t activePane_ = 3;
};

}  // namespace ov::xls
