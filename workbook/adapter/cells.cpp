// The cell grid: filing records by row, lookups by column, column settings, shared formulas.
#include "workbook/adapter/cells.h"

#include "workbook/adapter/rec_error.h"

#include <algorithm>

namespace ov::xlsrec {

void TCellRecordList::Add(std::unique_ptr<TCellRecord> record)
{
    uint16_t column = record->Column();
    if (!items_.empty() && items_.back().Column >= column) sorted_ = false;
    totalSize_ += record->TotalSize();
    items_.push_back({column, std::move(record)});
}

void TCellRecordList::SortIfNeeded() const
{
    if (sorted_) return;
    std::stable_sort(items_.begin(), items_.end(),
                     [](const TEntry& a, const TEntry& b) { return a.Column < b.Column; });
    sorted_ = true;
}

TCellRecord* TCellRecordList::Find(uint16_t column) const
{
    SortIfNeeded();
    auto it = std::lower_bound(items_.begin(), items_.end(), column,
                               [](const TEntry& entry, uint16_t c) { return entry.Column < c; });
    return it != items_.end() && it->Column == column ? it->Record.get() : nullptr;
}

TCellRecord* TCellRecordList::Sorted(size_t index) const
{
    SortIfNeeded();
    return items_[index].Record.get();
}

int32_t TRowRecordList::AddRecord(std::unique_ptr<TRowRecord> row)
{
    size_t at = row->Row();
    if (at >= items_.size()) {
        items_.resize(at + 1);
    } else if (items_[at]) {
        RaiseRec(rmDuplicatedRow);
    }
    items_[at] = std::move(row);
    return static_cast<int32_t>(at);
}

bool TRowRecordList::HasRow(int32_t row) const
{
    return row >= 0 && row < Count() && items_[static_cast<size_t>(row)] != nullptr;
}

int32_t TRowRecordList::RowHeight(int32_t row) const
{
    const TRowRecord* record = GetRow(row);
    return record ? record->Height() : 0;
}

bool TRowRecordList::IsAutoRowHeight(int32_t row) const
{
    const TRowRecord* record = GetRow(row);
    return !record || !record->IsCustomHeight();
}

void TColInfoList::AddRecord(const TColInfoRecord& record)
{
    int32_t first = record.FirstColumn(), last = std::min<int32_t>(record.LastColumn(), 255);
    for (int32_t column = first; column <= last; ++column) {
        TColInfo info {static_cast<uint16_t>(column), record.Width(), record.XF(), record.Options()};
        int32_t index = 0;
        if (Find(info.Column, index)) {
            items_[static_cast<size_t>(index)] = info;
        } else {
            if (!items_.empty() && items_.back().Column > info.Column) sorted_ = false;
            items_.push_back(info);
        }
    }
}

void TColInfoList::SortIfNeeded() const
{
    if (sorted_) return;
    std::sort(items_.begin(), items_.end(), [](const TColInfo& a, const TColInfo& b) { return a.Column < b.Column; });
    sorted_ = true;
}

bool TColInfoList::Find(uint16_t column, int32_t& index) const
{
    SortIfNeeded();
    auto it = std::lower_bound(items_.begin(), items_.end(), column,
                               [](const TColInfo& info, uint16_t c) { return info.Column < c; });
    index = static_cast<int32_t>(it - items_.begin());
    return it != items_.end() && it->Column == column;
}

const TCellRecordList* TCellList::Row(int32_t row) const
{
    return row >= 0 && row < Count() ? rows_[static_cast<size_t>(row)].get() : nullptr;
}

void TCellList::Add(std::unique_ptr<TCellRecord> record, uint16_t row)
{
    if (row >= rows_.size()) rows_.resize(static_cast<size_t>(row) + 1);
    auto& list = rows_[row];
    if (!list) list = std::make_unique<TCellRecordList>();
    list->Add(std::move(record));
}

TXlsCellValue TCellList::GetValue(int32_t row, int32_t column) const
{
    if (row < 0 || row > 65535) RaiseRec(rmInvalidRow, row);
    if (column < 0 || column > 255) RaiseRec(rmInvalidColumn, column);
    const TCellRecordList* list = Row(row);
    if (list) {
        if (const TCellRecord* record = list->Find(static_cast<uint16_t>(column))) {
            return {record->GetValue(), record->XF(), record->Id() == xrFORMULA};
        }
    }
    return {};
}

int32_t TCellList::GetRowMaxColumn(int32_t row) const
{
    const TCellRecordList* list = Row(row);
    if (!list || list->Count() == 0) return 0;
    return (*list)[static_cast<size_t>(list->Count() - 1)]->Column();
}

void TCellList::FixSharedFormulas(std::vector<std::unique_ptr<TShrFmlaRecord>>& shared)
{
    if (shared.empty()) return;
    std::stable_sort(shared.begin(), shared.end(), [](const auto& a, const auto& b) { return a->Key() < b->Key(); });
    for (auto& list : rows_) {
        if (!list) continue;
        for (int32_t i = 0; i < list->Count(); ++i) {
            TCellRecord* cell = (*list)[static_cast<size_t>(i)];
            if (cell->Id() != xrFORMULA) continue;
            auto* formula = static_cast<TFormulaRecord*>(cell);
            std::optional<uint32_t> key = formula->SharedFormulaKey();
            if (!key) continue;
            auto it = std::lower_bound(shared.begin(), shared.end(), *key,
                                       [](const auto& record, uint32_t k) { return record->Key() < k; });
            if (it == shared.end() || (*it)->Key() != *key) continue;  // an array formula's member
            formula->UseSharedFormula(**it);
        }
    }
}

void TCells::AddMultipleCells(TMultipleValueRecord& record)
{
    while (!record.Eof()) AddCell(record.ExtractOneRecord(), record.Row());
}

}  // namespace ov::xlsrec
