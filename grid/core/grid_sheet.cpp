// TGridSheet: cell lookup in the sparse row map; the options a page setup is written with.
#include "grid/core/grid_sheet.h"

#include <iterator>

namespace ov::grid {

namespace {

// A file's import and a paste fill a sheet row by row, left to right: the last row and the last
// cell of a row are looked at first, which the maps give at once.
template <class Map, class Key>
auto FindKey(Map& map, Key key)
{
    if (!map.empty()) {
        auto last = std::prev(map.end());
        if (last->first == key) return last;
        if (last->first < key) return map.end();
    }
    return map.find(key);
}

template <class Map, class Key>
auto& KeyAt(Map& map, Key key)
{
    if (!map.empty()) {
        // A cell just made is changed again at once (its format after its value).
        auto last = std::prev(map.end());
        if (last->first == key) return last->second;
        if (key < last->first) return map[key];
    }
    return map.emplace_hint(map.end(), key, typename Map::mapped_type {})->second;
}

}  // namespace

uint16_t TPrintSetup::Options() const
{
    // A setup without printer settings or without an orientation says nothing of it: its
    // portrait bit stays the file's (other programs read such a sheet portrait whatever it holds).
    const uint16_t portrait = FileOptions & (kSetupNoPrinter | kSetupNoOrientation) ? FileOptions & kSetupPortrait
        : Landscape                                                                 ? 0
                                                                                    : kSetupPortrait;
    return uint16_t((FileOptions & ~(kSetupLeftToRight | kSetupPortrait | kSetupNoColor)) |
                    (LeftToRight ? kSetupLeftToRight : 0) | portrait | (NoColor ? kSetupNoColor : 0));
}

const TCell* TGridSheet::Find(int32_t row, int32_t col) const
{
    auto r = FindKey(Rows, row);
    if (r == Rows.end()) return nullptr;
    auto c = FindKey(r->second, col);
    return c == r->second.end() ? nullptr : &c->second;
}

TCell* TGridSheet::FindToChange(int32_t row, int32_t col)
{
    auto r = FindKey(Rows, row);
    if (r == Rows.end()) return nullptr;
    auto c = FindKey(r->second, col);
    if (c == r->second.end()) return nullptr;
    Changes.Mark(row);
    return &c->second;
}

TCell& TGridSheet::At(int32_t row, int32_t col)
{
    Changes.Mark(row);
    return KeyAt(KeyAt(Rows, row), col);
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
