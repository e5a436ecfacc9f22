// TFormulaCalculator: the value of a BIFF8 token array over the workbook, with formula cells and
// names it reaches calculated on demand.
#pragma once

#include "workbook/reader/formula_value.h"

#include <array>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace ov::xls {

class TXLSWorkbook;
class TFormulaCell;

// One calculation: a formula, or a formula cell, and everything it reaches. Formulas waiting
// for a cell or a name they reach stay on a work list rather than the native stack, so a chain
// of any length is calculated in bounded stack; a cell or name reached again while it waits
// is a circular reference. A formula cell calculated here keeps its result as its cached
// value and is marked calculated, so later references read it.
class TFormulaCalculator {
public:
    explicit TFormulaCalculator(TXLSWorkbook& book) : book_(book) { }

    // The value of tokens[0, length) written for (col, row) of sheet sheetIndex (each -1
    // without a cell). Failures raise Exception and end the whole calculation.
    TFormulaValue Calculate(std::span<const uint8_t> tokens, size_t length, int32_t sheetIndex, int32_t col,
                            int32_t row);
    // Calculates the formula cell (col, row) of the sheet and stores its result; a cell that
    // is no formula gives #N/A.
    TFormulaValue CalculateCell(int32_t sheetIndex, int32_t col, int32_t row);

private:
    // A formula waiting on the work list: a cell's, a name's or the one asked for. Its tokens
    // are looked up when it runs: frames stay small, and a long chain fills less memory.
    struct TFrame {
        int32_t Sheet = -1;
        int32_t Col = -1;
        int32_t Row = -1;
        int32_t Name = -1;  // >= 0: a defined name's formula
        bool StoreInCell = false;
        // An array formula, calculated once at its anchor (Col, Row) for every cell of its range.
        bool Array = false;
        // The work its runs have taken so far: it runs again after each cell or name it waits for.
        uint64_t Spent = 0;
    };
    // What an evaluation needs first: a formula cell or a name not yet calculated.
    struct TNeedCell {
        int32_t Sheet, Col, Row;
    };
    struct TNeed {
        std::vector<TNeedCell> Cells;  // in the order they are to be calculated
        int32_t Name = -1;
    };
    class TEvaluation;

    TFormulaValue Run(TFrame root);
    // The frame that calculates the formula cell (col, row): an array formula's member is
    // calculated through its anchor.
    TFrame CellFrame(int32_t sheet, int32_t col, int32_t row) const;
    // The tokens of a frame and how many of them are tokens.
    std::span<const uint8_t> TokensOf(const TFrame& frame, const TFormulaCell* cell, size_t& length) const;
    TFormulaValue RunWork();
    // The formula cell a frame calculates, or null (a name, a formula of no formula cell).
    TFormulaCell* FormulaCellOf(const TFrame& frame) const;
    void Store(const TFrame& frame, const TFormulaValue& value);
    // Gives each cell of an array formula's range its element of the anchor's result.
    void StoreArray(const TFrame& frame, const TFormulaValue& value);
    [[noreturn]] void Circular() const;

    TXLSWorkbook& book_;
    std::vector<TFrame> work_;
    // The formula asked for when it is no cell's own.
    std::span<const uint8_t> rootTokens_;
    size_t rootLength_ = 0;
    // Kept from one formula run to the next, so their room is made once.
    TNeed need_;
    std::vector<TFormulaValue> values_;
    std::vector<TFormulaValue> args_;  // of the function being called
    // A name is calculated for the cell of the formula that uses it: relative parts of its
    // formula point elsewhere from another cell. Keys from NameMark.
    static uint64_t NameMark(int32_t name, const TFrame& frame);
    std::unordered_set<uint64_t> namesInProgress_;
    struct TKeyHash {
        template <size_t N> size_t operator()(const std::array<int32_t, N>& k) const
        {
            size_t h = 0;
            for (int32_t v : k) h = h * 1000003u ^ std::hash<int32_t>()(v);
            return h;
        }
    };
    // Areas found with every formula cell calculated: cells only become calculated during the
    // calculator's life, so a formula over the same area need not walk it again. Kept by sheet,
    // columns and first row, with the last row known calculated: an area growing downwards
    // (running totals) walks only its new rows.
    std::unordered_map<std::array<int32_t, 4>, int32_t, TKeyHash> calculatedRows_;
    // Running sums of a column from a first row down, as SUM reads its cells (numbers only, in
    // order, until the first error value), so that SUM and AVERAGE over areas sharing their first
    // row read each cell once. Kept only for areas walked above, whose cells no longer change.
    struct TColumnSums {
        std::vector<double> Sums;  // after each row from the first
        std::vector<uint32_t> Counts;  // of numbers, after each row
        int32_t ErrorRow = -1;  // the first row holding an error value; -1 for none yet
        TFormulaValue Error;
    };
    std::unordered_map<std::array<int32_t, 3>, TColumnSums, TKeyHash> columnSums_;
    size_t columnSumRows_ = 0;  // rows kept in columnSums_, bounded
    std::unordered_map<uint64_t, TFormulaValue> names_;
};

}  // namespace ov::xls
