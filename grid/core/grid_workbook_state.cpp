// TGridWorkbook: states of the whole workbook for undo, sharing the blocks of rows that did not
// change.
#include <algorithm>
#include <utility>

#include "grid/core/grid_state.h"
#include "grid/core/grid_workbook.h"

namespace ov::grid {

namespace {

using TBlock = TGridState::TBlock;
using TBlockPtr = std::shared_ptr<const TBlock>;

// Rows of the same contents whose formulas hold their files' results alike: a result a file
// gave is what the cell holds, not a result derived from its contents.
bool SameRows(const std::pair<const int32_t, TRowCells>& a, const std::pair<const int32_t, TRowCells>& b)
{
    return a.first == b.first &&
        std::equal(a.second.begin(), a.second.end(), b.second.begin(), b.second.end(), [](const auto& x, const auto& y) {
               return x.first == y.first && x.second == y.second && x.second.FileResult == y.second.FileResult;
           });
}

// The sheet's rows of one block, shared with prev when they are the same.
TBlockPtr BlockFrom(const TGridSheet& sheet, int32_t block, const TBlockPtr& prev)
{
    auto first = sheet.Rows.lower_bound(TGridState::FirstRowOf(block));
    auto last = sheet.Rows.lower_bound(TGridState::FirstRowOf(block + 1));
    if (first == last) return nullptr;
    if (prev && size_t(std::distance(first, last)) == prev->size() && std::equal(first, last, prev->begin(), SameRows))
        return prev;
    return std::make_shared<const TBlock>(first, last);
}

// Every block of the sheet, shared with prev (when given) where they are the same.
TGridState::TBlocks BlocksFrom(const TGridSheet& sheet, const TGridState::TBlocks* prev)
{
    TGridState::TBlocks blocks;
    if (sheet.Rows.empty()) return blocks;
    blocks.resize(size_t(TGridState::BlockOf(sheet.Rows.rbegin()->first)) + 1);
    for (auto it = sheet.Rows.begin(); it != sheet.Rows.end();) {
        const int32_t block = TGridState::BlockOf(it->first);
        const TBlockPtr none;
        blocks[size_t(block)] =
            BlockFrom(sheet, block, prev && size_t(block) < prev->size() ? (*prev)[size_t(block)] : none);
        it = sheet.Rows.lower_bound(TGridState::FirstRowOf(block + 1));
    }
    return blocks;
}

void SetBlock(TGridState::TBlocks& blocks, int32_t block, TBlockPtr value)
{
    if (size_t(block) >= blocks.size()) {
        if (!value) return;
        blocks.resize(size_t(block) + 1);
    }
    blocks[size_t(block)] = std::move(value);
    while (!blocks.empty() && !blocks.back()) blocks.pop_back();
}

// Replaces the rows of one block of the sheet by the block's.
void PutBlock(TGridSheet& sheet, int32_t block, const TBlockPtr& rows)
{
    sheet.Rows.erase(sheet.Rows.lower_bound(TGridState::FirstRowOf(block)),
                     sheet.Rows.lower_bound(TGridState::FirstRowOf(block + 1)));
    if (rows) sheet.Rows.insert(rows->begin(), rows->end());
}

// The number of the sheet's last block with cells (0 for none).
size_t LastBlock(const TGridSheet& sheet)
{
    return sheet.Rows.empty() ? 0 : size_t(TGridState::BlockOf(sheet.Rows.rbegin()->first));
}

// The blocks the state holds of the sheet (one of the workbook's, told apart by its place in
// memory); null when the state did not hold it.
const TGridState::TBlocks* LastCells(const TGridState* state, const std::vector<const TGridSheet*>& sheets,
                                     const TGridSheet& sheet)
{
    if (!state) return nullptr;
    for (size_t i = 0; i < sheets.size() && i < state->Cells.size(); ++i)
        if (sheets[i] == &sheet) return &state->Cells[i];
    return nullptr;
}

static_assert(TChangedRows::kBlocks * TChangedRows::kRowsPerBlock == kMaxRows,
              "the blocks a sheet marks cover every row");

}  // namespace

TGridSheet TGridWorkbook::SheetWithoutCells(TGridSheet& sheet)
{
    // The rows step aside while the rest is copied.
    std::map<int32_t, TRowCells> rows = std::move(sheet.Rows);
    sheet.Rows.clear();
    try {
        TGridSheet copy = sheet;
        sheet.Rows = std::move(rows);
        return copy;
    } catch (...) {
        sheet.Rows = std::move(rows);
        throw;
    }
}

std::shared_ptr<const TGridState> TGridWorkbook::TakeState()
{
    // The state holds the results as the cells read now: an undo brings back what was shown.
    EnsureCalculated();
    auto state = std::make_shared<TGridState>();
    state->Data = ExportData(false);
    for (auto& s : sheets_) state->Data.Sheets.push_back(std::make_unique<TGridSheet>(SheetWithoutCells(*s)));
    const TGridState* last = lastState_.get();
    for (size_t i = 0; i < sheets_.size(); ++i) {
        TGridSheet& sheet = *sheets_[i];
        const TGridState::TBlocks* prev = LastCells(last, stateSheets_, sheet);
        if (prev && !sheet.Changes.All()) {
            // The blocks no change marked are shared as they are; the marked ones are taken again
            // (and shared still when they came out the same).
            TGridState::TBlocks blocks = *prev;
            const size_t count = std::max(blocks.size(), LastBlock(sheet) + 1);
            for (size_t b = 0; b < count; ++b)
                if (sheet.Changes.Block(int32_t(b))) {
                    const TBlockPtr none;
                    const TBlockPtr& before = b < prev->size() ? (*prev)[b] : none;
                    SetBlock(blocks, int32_t(b), BlockFrom(sheet, int32_t(b), before));
                }
            state->Cells.push_back(std::move(blocks));
        } else {
            // A sheet no state holds, or changed throughout: its blocks are compared with those
            // of the sheet at its place, which are shared where they are the same.
            if (!prev && last && i < last->Cells.size()) prev = &last->Cells[i];
            state->Cells.push_back(BlocksFrom(sheet, prev));
        }
    }
    Adopt(state);
    return state;
}

void TGridWorkbook::Adopt(const std::shared_ptr<const TGridState>& state)
{
    lastState_ = state;
    stateSheets_.clear();
    for (auto& s : sheets_) {
        stateSheets_.push_back(s.get());
        s->Changes.Clear();
    }
}

void TGridWorkbook::RestoreState(const std::shared_ptr<const TGridState>& state)
{
    if (!state || state->Data.Sheets.empty() || state->Cells.size() != state->Data.Sheets.size())
        throw EGridError("Nieprawidłowy stan skoroszytu");
    TData data = ExportData(false);
    const TData& from = state->Data;
    data.Formats = from.Formats;
    std::copy(std::begin(from.Palette), std::end(from.Palette), data.Palette);
    data.Names = from.Names;
    data.DevMode = from.DevMode;
    data.ActiveSheet = from.ActiveSheet;
    data.NextObjectId = from.NextObjectId;
    data.Date1904 = from.Date1904;
    // The replaced blocks come back with what their cells showed then, their files' results
    // among them; what reads their cells is calculated again. Anything else the state brings
    // back (other sheets, names, the count of days) has every formula calculated.
    std::vector<TGridCellPlace> replaced;
    bool whole = from.Sheets.size() != sheets_.size() || from.Names != names_ || from.Date1904 != date1904_;
    auto replacing = [&replaced](const TGridSheet& sheet, int32_t index, int32_t block) {
        for (auto row = sheet.Rows.lower_bound(TGridState::FirstRowOf(block));
             row != sheet.Rows.end() && row->first < TGridState::FirstRowOf(block + 1); ++row)
            for (const auto& [col, cell] : row->second) replaced.push_back({index, row->first, col});
    };
    for (size_t i = 0; i < from.Sheets.size(); ++i) {
        auto sheet = std::make_unique<TGridSheet>(*from.Sheets[i]);
        const TGridState::TBlocks& target = state->Cells[i];
        const TGridState::TBlocks* now =
            i < sheets_.size() ? LastCells(lastState_.get(), stateSheets_, *sheets_[i]) : nullptr;
        if (now && !sheets_[i]->Changes.All()) {
            // The present sheet at this place holds the last state's blocks but for those marked:
            // only the blocks that differ from the target's are replaced.
            const TGridSheet& present = *sheets_[i];
            const size_t blocks = std::max({now->size(), target.size(), LastBlock(present) + 1});
            std::vector<bool> replace(blocks);
            for (size_t b = 0; b < blocks; ++b) {
                const TBlockPtr none;
                const TBlockPtr& want = b < target.size() ? target[b] : none;
                const TBlockPtr& have = b < now->size() ? (*now)[b] : none;
                replace[b] = want != have || present.Changes.Block(int32_t(b));
            }
            whole = whole || sheet->Name != present.Name || sheet->HiddenRows != present.HiddenRows;
            sheet->Rows = std::move(sheets_[i]->Rows);
            for (size_t b = 0; b < blocks; ++b)
                if (replace[b]) {
                    replacing(*sheet, int32_t(i), int32_t(b));
                    PutBlock(*sheet, int32_t(b), b < target.size() ? target[b] : nullptr);
                    replacing(*sheet, int32_t(i), int32_t(b));
                }
        } else {
            whole = true;
            for (size_t b = 0; b < target.size(); ++b)
                if (target[b]) sheet->Rows.insert(target[b]->begin(), target[b]->end());
        }
        data.Sheets.push_back(std::move(sheet));
    }
    // Changes not calculated yet (automatic calculation off) stay recorded where their places
    // still name the same sheets.
    TGridChanges pending = std::move(changes_);
    AdoptData(std::move(data));
    // The calculation mode is the workbook's, as its file keeps it.
    SetAutoRecalc(from.AutoRecalc);
    if (whole) {
        changes_.All = true;
    } else {
        changes_ = std::move(pending);
        changes_.Restored.insert(changes_.Restored.end(), replaced.begin(), replaced.end());
    }
    Changed();
    SelChanged();
    Adopt(state);
}

}  // namespace ov::grid
