// TGridRecalculation: a workbook's formulas kept calculated. A full calculation mirrors the
// cells in the formula engine and indexes which formulas read which cells; after an edit only
// the formulas that depend on the edited cells, directly or through others, are calculated again.
#pragma once

#include <cstdint>
#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

#include "grid/core/functions/function_args.h"
#include "grid/core/grid_formulas.h"
#include "grid/core/grid_sheet.h"
#include "platform/core/format_settings.h"

namespace ov::xls {
class TSheet;
}

namespace ov::grid {

// A cell of the grid: 0-based sheet, 1-based row and column.
struct TGridCellPlace {
    int32_t Sheet, Row, Col;
};

// What a calculation does with a formula still holding the result its file gave it, where
// nothing the formula reads has changed since the file was read.
enum class EFileResults {
    // Calculated, and its result shown whatever it is: what it reads may have changed.
    Calculate,
    // Calculated; an error stands back for a value the file held, which is shown (and read by
    // other formulas) until what the formula reads changes: the grid made the error (a
    // function it computes short of other programs), not the workbook.
    Check,
    // Not calculated: the file's result stands, as the value formulas reading it read.
    Keep,
};

class TGridRecalculation {
public:
    // Mirrors the sheets and calculates every formula, keeping each result in its cell. A formula
    // the engine cannot calculate (a circle, a broken text) gets #VALUE!; formulas reading it
    // take that error in turn. A formula's tokens kept on its cell are used while they hold;
    // with keepTokens, the formulas read from their texts keep theirs for the next calculation
    // (worth its memory and time for a workbook calculated again, not for one just opened).
    // Date functions count days in the 1904 system with date1904.
    // fileResults says what a formula holding its file's result (FileResult) gets; the ones
    // reached from changed, the cells typed over since the last calculation, are calculated
    // and show their results whatever the mode.
    TGridRecalculation(const ov::TFormatSettings& settings, const std::vector<TGridSheet*>& sheets,
                       const std::vector<TGridName>& names, bool keepTokens = false, bool date1904 = false,
                       EFileResults fileResults = EFileResults::Calculate,
                       const std::vector<TGridCellPlace>& changed = {});
    ~TGridRecalculation();
    TGridRecalculation(const TGridRecalculation&) = delete;
    TGridRecalculation& operator=(const TGridRecalculation&) = delete;

    // The cells were typed over: their new contents go to the mirror, and the formulas that
    // depend on them (and every volatile one) are calculated again, the rest keep their results.
    void Edited(const std::vector<TGridSheet*>& sheets, const std::vector<TGridCellPlace>& cells);
    // How many formulas the last calculation computed (for tests and measurements).
    size_t LastCount() const { return lastCount_; }
    // How many area references the last edit's walk looked at (for tests and measurements).
    size_t LastAreaChecks() const { return areaChecks_; }

private:
    struct TFormula {
        int32_t Sheet, Row, Col;  // 0-based row and column, as the engine counts
        bool Volatile = false;  // reads what its references do not show: calculated after every edit
        bool Live = true;
    };
    void Mirror(const std::vector<TGridSheet*>& sheets, int32_t sheet, int32_t row, int32_t col, TCell* cell);
    void AddFormula(int32_t sheet, int32_t row, int32_t col, TCell& cell);
    void RemoveFormula(int32_t sheet, int32_t row, int32_t col);
    // A formula's result, from its file, as a value of the mirror.
    void MirrorResult(xls::TSheet& mirror, int32_t r, int32_t c, const TCell& cell);
    // The formula of a file's result as the engine's cell of that result, calculated already.
    void MirrorFileResult(xls::TSheet& mirror, int32_t r, int32_t c, const TCell& cell, TFormulaTokens tokens);
    // The formulas (indexes) reached from the cells, directly or through others: the ones in
    // them, the ones reading them, and every volatile one; seen marks the ones listed already.
    void Reach(const std::vector<TGridCellPlace>& cells, std::vector<uint8_t>& seen, std::vector<uint32_t>& reached) const;
    // Calculates the formulas (indexes) and copies their results into the grid's cells. A
    // formula still holding its file's result whose unchanged mark is set keeps that result
    // against an error; its readers are then calculated from it.
    void Calculate(const std::vector<TGridSheet*>& sheets, const std::vector<uint32_t>& formulas,
                   const std::vector<uint8_t>& unchanged = {});
    // Calculates the formulas (indexes) once; adds to kept those whose file's results stood.
    void CalculateOnce(const std::vector<TGridSheet*>& sheets, const std::vector<uint32_t>& formulas,
                       const std::vector<uint8_t>& unchanged, std::vector<uint32_t>& kept);
    // Adds to out the formulas that read the cell.
    void Readers(int32_t sheet, int32_t row, int32_t col, std::vector<uint32_t>& out) const;
    void AddAreaReader(const TFormulaRef& ref, uint32_t formula);

    std::unique_ptr<TFormulaContext> context_;
    std::shared_ptr<functions::TFunctionCaches> caches_;  // of the function handler
    std::vector<TFormula> formulas_;
    std::vector<TFormulaRef> refs_;  // of the formula being added: room kept for the next
    std::unordered_map<uint64_t, uint32_t> formulaAt_;
    // Lists kept in one array each, so that a cell read by a formula costs an entry of a map and
    // no list of its own: a map gives the newest link of a key's list, each link the next.
    struct TLink {
        uint32_t Item, Next;
    };
    static constexpr uint32_t kEnd = UINT32_MAX;
    static void Link(std::unordered_map<uint64_t, uint32_t>& heads, std::vector<TLink>& links, uint64_t key,
                     uint32_t item);
    // The formulas reading each cell through a single-cell reference.
    std::unordered_map<uint64_t, uint32_t> cellReaders_;
    std::vector<TLink> cellLinks_;
    // Each area once, with the formulas that read it: a table that thousands of lookups read is
    // indexed once, not once per formula.
    struct TAreaReaders {
        int32_t Sheet, Row1, Col1, Row2, Col2;
        std::vector<uint32_t> Formulas;
    };
    std::vector<TAreaReaders> areaReaders_;
    struct TAreaHash {
        size_t operator()(const std::array<int32_t, 5>& k) const
        {
            size_t h = 0;
            for (int32_t v : k) h = h * 1000003u ^ std::hash<int32_t>()(v);
            return h;
        }
    };
    std::unordered_map<std::array<int32_t, 5>, uint32_t, TAreaHash> areaAt_;  // area -> its position
    // Where to look for the areas holding a cell: the areas (positions in areaReaders_) by
    // sheet, column and aligned run of 2^level rows they cover whole, each area split into the
    // fewest such runs, so that a cell meets only the areas holding it, through one run of each
    // level; an area with more than kAreaMostBlocks such places is listed once in wideAreas_
    // instead, which every cell looks through.
    static constexpr int32_t kAreaLevels = 20, kAreaMostBlocks = 2048;
    static uint64_t RunKey(int32_t sheet, int32_t level, int32_t run, int32_t col);
    std::unordered_map<uint64_t, uint32_t> areasAt_;
    std::vector<TLink> areaLinks_;
    std::vector<uint32_t> wideAreas_;
    bool keepTokens_ = false;
    // While the first calculation mirrors the cells: whether a formula whose text the engine
    // cannot read (a name gone) may keep its file's result.
    bool keepUnreadFileResults_ = false;
    size_t lastCount_ = 0;
    mutable size_t areaChecks_ = 0;
};

}  // namespace ov::grid
