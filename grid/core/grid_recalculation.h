// TGridRecalculation: a workbook's formulas kept calculated. A full calculation mirrors the
// cells in the formula engine and indexes which formulas read which cells; after an edit only
// the formulas that depend on the edited cells, directly or through others, are calculated again.
#pragma once

#include <cstdint>
#include <array>
#include <memory>
#include <unordered_map>
#include <utility>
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

// What changed since the last calculation: what the one rule on the results files gave their
// formulas (TCell::FileResult) reads.
struct TGridChanges {
    // Cells given new contents: what reads them, directly or through others, shows what the grid
    // gives from then on.
    std::vector<TGridCellPlace> Edited;
    // Cells an undo or redo brought back as they were, with what they showed then: what reads
    // them is calculated again, but nothing it reads changed for that.
    std::vector<TGridCellPlace> Restored;
    // Cells given new contents by a move (a cut block pasted, sorted lines): what reads them
    // reads something changed, as for Edited, but for the formulas in Along.
    std::vector<TGridCellPlace> Moved;
    // Formulas, where they are now, that moved with what they read or whose references followed
    // the cells they read: they read the same values as before the move. A moved cell changes
    // them only through a formula it changes; they are calculated, as after an undo.
    std::vector<TGridCellPlace> Along;
    // Every formula is calculated (F9; sheets that a reference over a range of them takes in).
    bool All = false;
    bool Empty() const { return Edited.empty() && Restored.empty() && Moved.empty() && Along.empty() && !All; }
};

// The one rule on a formula read from a file with its result (TCell::FileResult), where a
// calculation reaches it: the file's value stays while nothing the formula reads has changed and
// the grid's calculation gives an error (a function the grid does not compute, or computes short
// of other programs; the formula calculated only because the grid cannot trace what it reads, or
// because every formula is); otherwise it shows what the grid gives, an ordinary formula from
// then on. A formula no calculation reaches shows the file's value.
bool KeepsFileResult(bool readsChanged, bool gridGivesError);

class TGridRecalculation {
public:
    // Mirrors the sheets and calculates every formula, keeping each result in its cell. A formula
    // the engine cannot calculate (a circle, a broken text) gets #VALUE!; formulas reading it
    // take that error in turn. A formula's tokens kept on its cell are used while they hold;
    // with keepTokens, the formulas read from their texts keep theirs for the next calculation
    // (worth its memory and time for a workbook calculated again, not for one just opened).
    // Date functions count days in the 1904 system with date1904. A formula holding its file's
    // result is calculated only where changes reach it or ask for every formula (see
    // KeepsFileResult).
    TGridRecalculation(const ov::TFormatSettings& settings, const std::vector<TGridSheet*>& sheets,
                       const std::vector<TGridName>& names, bool keepTokens = false, bool date1904 = false,
                       const TGridChanges& changes = {});
    ~TGridRecalculation();
    TGridRecalculation(const TGridRecalculation&) = delete;
    TGridRecalculation& operator=(const TGridRecalculation&) = delete;

    // The cells changed (All aside): their new contents go to the mirror, and the formulas that
    // depend on them (and every volatile one) are calculated again, the rest keep their results.
    void Apply(const std::vector<TGridSheet*>& sheets, const TGridChanges& changes);
    void Edited(const std::vector<TGridSheet*>& sheets, const std::vector<TGridCellPlace>& cells)
    {
        TGridChanges changes;
        changes.Edited = cells;
        Apply(sheets, changes);
    }
    // A formula that held its file's result and shows the grid's since a calculation: where it
    // is, and the cell as it was then.
    struct TDropped {
        TGridCellPlace Place;
        TCell Cell;
    };
    // The formulas the calculations so far turned into ordinary ones, handed over once.
    std::vector<TDropped> TakeDropped() { return std::exchange(dropped_, {}); }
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
    // How a formula is calculated: not at all, or with nothing it reads changed, or with
    // something it reads changed (see KeepsFileResult); or not at all because an undo brought
    // it back with its file's result.
    enum EReach : uint8_t { kNotReached, kUnchanged, kChanged, kRestored };
    // Marks the formulas in the cells restored that hold their files' results.
    void MarkRestored(const std::vector<TGridSheet*>& sheets, const std::vector<TGridCellPlace>& cells,
                      std::vector<uint8_t>& reach) const;
    // Marks the formulas reached from the cells, directly or through others (the ones in them,
    // the ones reading them), with how (a formula marked already keeps its mark), and lists them.
    // A formula marked in along is reached through another formula only, not from the cells.
    void Reach(const std::vector<TGridCellPlace>& cells, EReach how, std::vector<uint8_t>& reach,
               std::vector<uint32_t>& reached, const std::vector<uint8_t>* along = nullptr) const;
    // Marks where reach starts from the changes, in both ways of calculating, and lists them:
    // edited and moved cells with what reads them (changed), restored cells, formulas moved
    // along, volatile ones (unchanged).
    void ReachChanges(const std::vector<TGridSheet*>& sheets, const TGridChanges& changes,
                      std::vector<uint8_t>& reach, std::vector<uint32_t>& reached) const;
    // The same from every volatile formula, marked unchanged: it is calculated because the grid
    // cannot trace what it reads, not because something it reads changed.
    void ReachVolatile(std::vector<uint8_t>& reach, std::vector<uint32_t>& reached) const;
    // Calculates the listed formulas (indexes; reach tells how) and copies their results into the
    // grid's cells; a formula keeping its file's result has its readers calculated from it.
    void Calculate(const std::vector<TGridSheet*>& sheets, const std::vector<uint32_t>& formulas,
                   std::vector<uint8_t>& reach);
    // Calculates the formulas (indexes) once; adds to kept those whose file's results stood.
    void CalculateOnce(const std::vector<TGridSheet*>& sheets, const std::vector<uint32_t>& formulas,
                       const std::vector<uint8_t>& reach, std::vector<uint32_t>& kept);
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
    std::vector<TDropped> dropped_;
    bool keepTokens_ = false;
    size_t lastCount_ = 0;
    mutable size_t areaChecks_ = 0;
};

}  // namespace ov::grid
