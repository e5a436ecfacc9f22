// TGridSheet: cell lookup in the sparse row map.
#include "grid/core/grid_sheet.h"

namespace ov::grid {

const TCell* TGridSheet::Find(int32_t row, int32_t col) const
{
    auto r = Rows.find(row);
    if (r == Rows.end()) return nullptr;
    auto c = r->second.find(col);
    return c == r->second.end() ? nullptr : &c->second;
}

TCell* TGridSheet::FindToChange(int32_t row, int32_t col)
{
    auto r = Rows.find(row);
    if (r == Rows.end()) return nullptr;
    auto c = r->second.find(col);
    if (c == r->second.end()) return nullptr;
    Changes.Mark(row);
    return &c->second;
}

TCell& TGridSheet::At(int32_t row, int32_t col)
{
    Changes.Mark(row);
    return Rows[row][col];
}

void TGridSheet::Erase(int32_t row, int32_t col)
{
    auto r = Rows.find(row);
    if (r == Rows.end()) return;
    Changes.Mark(row);
    r->second.erase(col);
    if (r->second.empty()) Rows.erase(r);
}

}  // namespace ov::grid
