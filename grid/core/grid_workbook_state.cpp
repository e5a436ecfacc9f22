// TGridWorkbook: states of the whole workbook for undo, sharing the blocks of rows that did not
// change.
#include <set>
#include <utility>

#include "grid/core/grid_state.h"
#include "grid/core/grid_workbook.h"

namespace ov::grid {

namespace {

using TBlock = TGridState::TBlock;
using TBlockPtr = std::shared_ptr<const TBlock>;

// The sheet's rows of one block, shared with prev when they are the same.
TBlockPtr BlockFrom(const TGridSheet& sheet, int32_t block, const TBlockPtr& prev)
{
    auto first = sheet.Rows.lower_bound(TGridState::FirstRowOf(block));
    auto last = sheet.Rows.lower_bound(TGridState::FirstRowOf(block + 1));
    if (first == last) return nullptr;
    if (prev && size_t(std::distance(first, last)) == prev->size() && std::equal(first, last, prev->begin()))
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

void TGridWorkbook::NoteStateChange(int32_t sheet, int32_t row, bool typed)
{
    // Past a few thousand typed cells (a file being read) comparing the whole workbook is as cheap.
    constexpr size_t kMaxTypedBlocks = 4096;
    if (!typed || stateBlocks_.size() >= kMaxTypedBlocks) {
        stateAll_ = true;
        stateBlocks_.clear();
        return;
    }
    if (!stateAll_) stateBlocks_.push_back({sheet, TGridState::BlockOf(row)});
}

std::shared_ptr<const TGridState> TGridWorkbook::TakeState()
{
    auto state = std::make_shared<TGridState>();
    state->Data = ExportData(false);
    for (auto& s : sheets_) state->Data.Sheets.push_back(std::make_unique<TGridSheet>(SheetWithoutCells(*s)));
    const TGridState* last = lastState_.get();
    if (last && !stateAll_ && last->Cells.size() == sheets_.size()) {
        // Only typed cells changed: their blocks are taken again, the rest is shared.
        state->Cells = last->Cells;
        std::set<std::pair<int32_t, int32_t>> blocks(stateBlocks_.begin(), stateBlocks_.end());
        for (const auto& [sheet, block] : blocks) {
            TGridState::TBlocks& cells = state->Cells[size_t(sheet)];
            const TBlockPtr none;
            const TBlockPtr& prev = size_t(block) < cells.size() ? cells[size_t(block)] : none;
            SetBlock(cells, block, BlockFrom(*sheets_[size_t(sheet)], block, prev));
        }
    } else {
        for (size_t i = 0; i < sheets_.size(); ++i)
            state->Cells.push_back(BlocksFrom(*sheets_[i], last && i < last->Cells.size() ? &last->Cells[i] : nullptr));
    }
    lastState_ = state;
    stateBlocks_.clear();
    stateAll_ = false;
    return state;
}

void TGridWorkbook::RestoreState(const std::shared_ptr<const TGridState>& state)
{
    if (!state || state->Data.Sheets.empty() || state->Cells.size() != state->Data.Sheets.size())
        throw EGridError("Nieprawidłowy stan skoroszytu");
    // Sheets holding the last state taken (and, when only typing followed, its typed blocks) are
    // changed block by block; the others are filled anew.
    const TGridState* last = stateAll_ ? nullptr : lastState_.get();
    std::set<std::pair<int32_t, int32_t>> typed(stateBlocks_.begin(), stateBlocks_.end());
    TData data = ExportData(false);
    const TData& from = state->Data;
    data.Formats = from.Formats;
    std::copy(std::begin(from.Palette), std::end(from.Palette), data.Palette);
    data.Names = from.Names;
    data.DevMode = from.DevMode;
    data.ActiveSheet = from.ActiveSheet;
    data.NextObjectId = from.NextObjectId;
    data.Date1904 = from.Date1904;
    for (size_t i = 0; i < from.Sheets.size(); ++i) {
        auto sheet = std::make_unique<TGridSheet>(*from.Sheets[i]);
        const TGridState::TBlocks& target = state->Cells[i];
        if (last && i < last->Cells.size() && i < sheets_.size()) {
            const TGridState::TBlocks& now = last->Cells[i];
            sheet->Rows = std::move(sheets_[i]->Rows);
            size_t blocks = std::max(now.size(), target.size());
            for (const auto& [typedSheet, block] : typed)
                if (typedSheet == int32_t(i)) blocks = std::max(blocks, size_t(block) + 1);
            for (size_t b = 0; b < blocks; ++b) {
                const TBlockPtr none;
                const TBlockPtr& want = b < target.size() ? target[b] : none;
                const TBlockPtr& have = b < now.size() ? now[b] : none;
                if (want != have || typed.count({int32_t(i), int32_t(b)})) PutBlock(*sheet, int32_t(b), want);
            }
        } else {
            for (size_t b = 0; b < target.size(); ++b)
                if (target[b]) sheet->Rows.insert(target[b]->begin(), target[b]->end());
        }
        data.Sheets.push_back(std::move(sheet));
    }
    AdoptData(std::move(data));
    Changed();
    SelChanged();
    lastState_ = state;
    stateBlocks_.clear();
    stateAll_ = false;
}

}  // namespace ov::grid
