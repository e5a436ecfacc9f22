// TCellArea and the area lists that copy, delete, clip, shift and move rectangular cell areas.
#include "workbook/reader/cell_area.h"

#include "platform/core/exception.h"
#include "workbook/reader/cell_reference.h"

#include <algorithm>

namespace ov::xls {

namespace {

// Keeps lists of rectangles in step with edits to a sheet. The arithmetic uses signed TAreaRect
// values, which may leave the sheet; new areas are clamped before they are stored in 16 bits. The
// splittable list cuts areas with SplitArea and puts copied or moved parts back through
// PlacePiece, which tries to join a neighbour before it deletes what lies beneath and adds the
// part. The solid list lets a deletion remove an area or trim it to one rectangle, and raises an
// error when several would remain.
bool Overlaps(const TAreaRect& a, const TAreaRect& b)
{
    TAreaRect overlap;
    return IntersectArea(a, b, overlap);
}

[[noreturn]] void PartOfMergedCell()
{
    throw Exception("Can not change part of a merged cell");
}

}  // namespace

bool TAreaRect::Contains(const TAreaRect& other) const
{
    return other.Col1 >= Col1 && other.Col2 <= Col2 && other.Row1 >= Row1 && other.Row2 <= Row2;
}

TAreaRect TAreaRect::Shifted(int32_t dCol, int32_t dRow) const
{
    return {Col1 + dCol, Row1 + dRow, Col2 + dCol, Row2 + dRow};
}

bool IntersectArea(const TAreaRect& a, const TAreaRect& b, TAreaRect& overlap)
{
    // Filled in even when there is no overlap; its corners are then crossed, so callers may use it
    // only on true.
    overlap = {std::max(a.Col1, b.Col1), std::max(a.Row1, b.Row1), std::min(a.Col2, b.Col2), std::min(a.Row2, b.Row2)};
    return overlap.Row1 <= overlap.Row2 && overlap.Col1 <= overlap.Col2;
}

// The rows above and below keep the full width and the sides take only the shared rows, so pieces
// never overlap. Columns 0-9, rows 0-9 cut by columns 3-5, rows 4-6 give rows 0-3 and 7-9 in full,
// then columns 0-2 and 6-9 of rows 4-6. The result is empty if s covers a.
std::vector<TAreaRect> SplitArea(const TAreaRect& a, const TAreaRect& s)
{
    std::vector<TAreaRect> pieces;
    bool above = a.Row1 < s.Row1;
    bool below = a.Row2 > s.Row2;
    if (above) pieces.push_back({a.Col1, a.Row1, a.Col2, s.Row1 - 1});
    if (below) pieces.push_back({a.Col1, s.Row2 + 1, a.Col2, a.Row2});
    int32_t m1 = above ? s.Row1 : a.Row1;
    int32_t m2 = below ? s.Row2 : a.Row2;
    if (a.Col1 < s.Col1) pieces.push_back({a.Col1, m1, s.Col1 - 1, m2});
    if (a.Col2 > s.Col2) pieces.push_back({s.Col2 + 1, m1, a.Col2, m2});
    return pieces;
}

TCellArea& TBaseCellAreas::Items(int32_t index)
{
    if (index < 0 || index >= Count()) throw EListError("Area index out of bounds (" + std::to_string(index) + ")");
    return areas_[size_t(index)];
}

const TCellArea& TBaseCellAreas::Items(int32_t index) const
{
    return const_cast<TBaseCellAreas*>(this)->Items(index);
}

TCellArea& TBaseCellAreas::Add()
{
    return areas_.emplace_back();
}

bool TBaseCellAreas::AddArea(int32_t col1, int32_t row1, int32_t col2, int32_t row2)
{
    // Crossed corners are refused before clamping, and the casts below rely on ClampArea having
    // brought the values into the sheet.
    if (col1 > col2 || row1 > row2 || !ClampArea(col1, row1, col2, row2)) return false;
    areas_.push_back({uint16_t(col1), uint16_t(row1), uint16_t(col2), uint16_t(row2)});
    return true;
}

bool TBaseCellAreas::AddRef8(std::span<const uint8_t, 8> ref)
{
    auto word = [&](size_t i) { return int32_t(ref[i] | (ref[i + 1] << 8)); };
    return AddArea(word(4), word(0), word(6), word(2));
}

void TBaseCellAreas::Delete(int32_t index)
{
    // Called only for its bounds check, which throws before erase can see a bad index.
    Items(index);
    areas_.erase(areas_.begin() + index);
}

bool TBaseCellAreas::Intersects(int32_t col1, int32_t row1, int32_t col2, int32_t row2) const
{
    TAreaRect rect {col1, row1, col2, row2};
    return std::any_of(areas_.begin(), areas_.end(), [&](const TCellArea& a) { return Overlaps(a.Rect(), rect); });
}

// Copying does nothing unless a list overrides this; TSolidCellAreas does not, so its areas are
// not duplicated.
void TBaseCellAreas::CopyAreas(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t)
{
}

bool TCellAreas::ExtendArea(const TAreaRect& n)
{
    for (TCellArea& area : areas_) {
        TAreaRect a = area.Rect();
        if (a.Contains(n)) return true;
        if (a.Col1 == n.Col1 && a.Col2 == n.Col2) {
            // Grows upwards when the piece ends within the area or on the row just above it. The
            // next test mirrors this downwards: rows 2-5 take a piece of rows 6-8, since 6 <= 5 +
            // 1, and become 2-8. A piece reaching past both ends meets neither test.
            if (n.Row2 >= a.Row1 - 1 && n.Row2 <= a.Row2) {
                area.Row1 = uint16_t(std::min(n.Row1, a.Row1));
                return true;
            }
            if (n.Row1 >= a.Row1 && n.Row1 <= a.Row2 + 1) {
                area.Row2 = uint16_t(std::max(n.Row2, a.Row2));
                return true;
            }
        } else if (a.Row1 == n.Row1 && a.Row2 == n.Row2) {
            if (n.Col2 >= a.Col1 - 1 && n.Col2 <= a.Col2) {
                area.Col1 = uint16_t(std::min(n.Col1, a.Col1));
                return true;
            }
            if (n.Col1 >= a.Col1 && n.Col1 <= a.Col2 + 1) {
                area.Col2 = uint16_t(std::max(n.Col2, a.Col2));
                return true;
            }
        }
    }
    return false;
}

void TCellAreas::PlacePiece(TAreaRect p)
{
    // Clamping comes first because ExtendArea casts the piece's coordinates to 16 bits unchecked.
    if (!ClampArea(p.Col1, p.Row1, p.Col2, p.Row2)) return;
    if (ExtendArea(p)) return;
    // Must precede AddRect, or the new piece would be deleted too.
    DeleteArea(p.Col1, p.Row1, p.Col2, p.Row2);
    AddRect(p);
}

void TCellAreas::CopyAreas(int32_t col1, int32_t row1, int32_t col2, int32_t row2, int32_t dCol, int32_t dRow)
{
    TAreaRect source {col1, row1, col2, row2};
    std::vector<TAreaRect> pieces;
    // Parts are collected first, since PlacePiece changes areas_ and fresh copies must not be
    // copied again.
    for (const TCellArea& area : areas_) {
        TAreaRect overlap;
        if (IntersectArea(area.Rect(), source, overlap)) pieces.push_back(overlap.Shifted(dCol, dRow));
    }
    for (const TAreaRect& piece : pieces) PlacePiece(piece);
}

void TCellAreas::DeleteArea(int32_t col1, int32_t row1, int32_t col2, int32_t row2)
{
    TAreaRect rect {col1, row1, col2, row2};
    size_t index = 0;
    size_t toVisit = areas_.size();  // pieces appended on the way are not visited
    for (size_t visited = 0; visited < toVisit; ++visited) {
        TAreaRect a = areas_[index].Rect();
        if (!Overlaps(a, rect)) {
            ++index;
            continue;
        }
        for (const TAreaRect& piece : SplitArea(a, rect)) AddRect(piece);
        // Erasing moves the next area into this place, so index stays put. The appended pieces lie
        // outside the rectangle and need no visit.
        areas_.erase(areas_.begin() + long(index));
    }
}

void TCellAreas::ClipToArea(int32_t col1, int32_t row1, int32_t col2, int32_t row2)
{
    TAreaRect rect {col1, row1, col2, row2};
    std::vector<TCellArea> kept;
    for (const TCellArea& area : areas_) {
        TAreaRect overlap;
        if (IntersectArea(area.Rect(), rect, overlap) &&
            ClampArea(overlap.Col1, overlap.Row1, overlap.Col2, overlap.Row2))
            kept.push_back(
                {uint16_t(overlap.Col1), uint16_t(overlap.Row1), uint16_t(overlap.Col2), uint16_t(overlap.Row2)});
    }
    areas_ = std::move(kept);
}

void TCellAreas::OffsetAreas(int32_t dCol, int32_t dRow)
{
    std::vector<TCellArea> old = std::move(areas_);
    areas_.clear();
    // AddRect clamps, so an offset cannot always be undone: columns 1-5 shifted by -3 become 0-2,
    // and shifting back by 3 gives 3-5.
    for (const TCellArea& area : old) AddRect(area.Rect().Shifted(dCol, dRow));
}

void TCellAreas::MoveAreas(int32_t col1, int32_t row1, int32_t col2, int32_t row2, int32_t dCol, int32_t dRow)
{
    // First every area leaves the source (its remaining pieces stay), then every moved part
    // is placed: placing one part never cuts another that has not moved yet.
    TAreaRect source {col1, row1, col2, row2};
    std::vector<TAreaRect> moved;
    size_t index = 0;
    size_t toVisit = areas_.size();
    for (size_t visited = 0; visited < toVisit; ++visited) {
        TAreaRect a = areas_[index].Rect();
        TAreaRect overlap;
        if (!IntersectArea(a, source, overlap)) {
            ++index;
            continue;
        }
        for (const TAreaRect& piece : SplitArea(a, source)) AddRect(piece);
        areas_.erase(areas_.begin() + long(index));
        moved.push_back(overlap.Shifted(dCol, dRow));
    }
    for (const TAreaRect& piece : moved) PlacePiece(piece);
}

void TSolidCellAreas::DeleteArea(int32_t col1, int32_t row1, int32_t col2, int32_t row2)
{
    TAreaRect rect {col1, row1, col2, row2};
    for (size_t i = 0; i < areas_.size();) {
        TAreaRect a = areas_[i].Rect();
        if (rect.Contains(a)) {
            areas_.erase(areas_.begin() + long(i));
            continue;
        }
        if (Overlaps(a, rect)) {
            std::vector<TAreaRect> pieces = SplitArea(a, rect);
            // Full coverage was handled above, so there is at least one piece. An area of rows 0-3
            // cut by rows 2-9 across its whole width shrinks to rows 0-1; a cut at one corner
            // leaves two pieces and raises.
            if (pieces.size() != 1) PartOfMergedCell();
            const TAreaRect& p = pieces.front();
            areas_[i] = {uint16_t(p.Col1), uint16_t(p.Row1), uint16_t(p.Col2), uint16_t(p.Row2)};
        }
        ++i;
    }
}

void TSolidCellAreas::MoveAreas(int32_t col1, int32_t row1, int32_t col2, int32_t row2, int32_t dCol, int32_t dRow)
{
    const TAreaRect corners[] = {
        {col1, row1, col1, row1}, {col2, row1, col2, row1}, {col1, row2, col1, row2}, {col2, row2, col2, row2}};
    // Runs before the list is touched, so a raise leaves it as it was. The comparisons are strict:
    // a source corner on an area's border row or column passes.
    for (const TCellArea& area : areas_) {
        TAreaRect a = area.Rect();
        for (const TAreaRect& c : corners)
            if (c.Col1 > a.Col1 && c.Col1 < a.Col2 && c.Row1 > a.Row1 && c.Row1 < a.Row2) PartOfMergedCell();
    }
    std::vector<TCellArea> old = std::move(areas_);
    areas_.clear();
    for (const TCellArea& area : old) {
        TAreaRect a = area.Rect();
        auto shiftCol = [&](int32_t c) { return c >= col1 && c <= col2 ? c + dCol : c; };
        auto shiftRow = [&](int32_t r) { return r >= row1 && r <= row2 ? r + dRow : r; };
        // Areas pushed past the sheet's edge are clamped into it (or dropped when wholly
        // outside), never wrapped around.
        AddArea(shiftCol(a.Col1), shiftRow(a.Row1), shiftCol(a.Col2), shiftRow(a.Row2));
    }
}

}  // namespace ov::xls
