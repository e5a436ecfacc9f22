// TCellArea and the area lists that copy, delete, clip, shift and move rectangular cell areas.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace ov::xls {

// A rectangle of cells, corners included, coordinates counted from 0; may lie partly or
// wholly outside the sheet while being computed.
struct TAreaRect {
    int32_t Col1 = 0;
    int32_t Row1 = 0;
    int32_t Col2 = 0;
    int32_t Row2 = 0;

    bool operator==(const TAreaRect&) const = default;
    bool Contains(const TAreaRect& other) const;
    TAreaRect Shifted(int32_t dCol, int32_t dRow) const;
};

// The overlap of a and b; false when they do not overlap.
bool IntersectArea(const TAreaRect& a, const TAreaRect& b, TAreaRect& overlap);
// The parts of a outside s (which overlaps a), at most four, in this order: above, below,
// then within the remaining rows left and right.
std::vector<TAreaRect> SplitArea(const TAreaRect& a, const TAreaRect& s);

// An area of a sheet: columns 0-255, rows 0-65535, first <= last.
struct TCellArea {
    uint16_t Col1 = 0;
    uint16_t Row1 = 0;
    uint16_t Col2 = 0;
    uint16_t Row2 = 0;

    void Assign(const TCellArea& other) { *this = other; }
    TAreaRect Rect() const { return {Col1, Row1, Col2, Row2}; }
    bool operator==(const TCellArea&) const = default;
};

// A list of areas with the operations that follow edits of the sheet. DCol and DRow are
// offsets, not target positions.
class TBaseCellAreas {
public:
    TBaseCellAreas() = default;
    TBaseCellAreas(const TBaseCellAreas&) = delete;
    TBaseCellAreas& operator=(const TBaseCellAreas&) = delete;
    virtual ~TBaseCellAreas() = default;

    int32_t Count() const { return int32_t(areas_.size()); }
    TCellArea& Items(int32_t index);
    const TCellArea& Items(int32_t index) const;
    TCellArea& Add();
    // The area clamped into the sheet; nothing is added for one wholly outside it or with
    // its corners the wrong way round (false).
    bool AddArea(int32_t col1, int32_t row1, int32_t col2, int32_t row2);
    // An 8-byte reference: first row, last row, first column, last column (16 bits each).
    bool AddRef8(std::span<const uint8_t, 8> ref);
    void Delete(int32_t index);
    void Clear() { areas_.clear(); }
    // True when any area overlaps the rectangle.
    bool Intersects(int32_t col1, int32_t row1, int32_t col2, int32_t row2) const;

    virtual void CopyAreas(int32_t col1, int32_t row1, int32_t col2, int32_t row2, int32_t dCol, int32_t dRow);
    virtual void DeleteArea(int32_t col1, int32_t row1, int32_t col2, int32_t row2) = 0;
    virtual void ClipToArea(int32_t col1, int32_t row1, int32_t col2, int32_t row2) = 0;
    virtual void OffsetAreas(int32_t dCol, int32_t dRow) = 0;
    virtual void MoveAreas(int32_t col1, int32_t row1, int32_t col2, int32_t row2, int32_t dCol, int32_t dRow) = 0;

protected:
    bool AddRect(const TAreaRect& rect) { return AddArea(rect.Col1, rect.Row1, rect.Col2, rect.Row2); }

    std::vector<TCellArea> areas_;
};

// Areas that may be split and joined (validations, conditional formats).
class TCellAreas : public TBaseCellAreas {
public:
    void CopyAreas(int32_t col1, int32_t row1, int32_t col2, int32_t row2, int32_t dCol, int32_t dRow) override;
    void DeleteArea(int32_t col1, int32_t row1, int32_t col2, int32_t row2) override;
    void ClipToArea(int32_t col1, int32_t row1, int32_t col2, int32_t row2) override;
    void OffsetAreas(int32_t dCol, int32_t dRow) override;
    void MoveAreas(int32_t col1, int32_t row1, int32_t col2, int32_t row2, int32_t dCol, int32_t dRow) override;

private:
    // Grows an area that piece continues (same columns and adjacent or overlapping rows, or
    // the same rows and adjacent columns), or reports that none does.
    bool ExtendArea(const TAreaRect& piece);
    // Clamps the piece into the sheet and adds it, joined to a neighbour where it can be,
    // after deleting whatever it covers.
    void PlacePiece(TAreaRect piece);
};

// Areas that must stay whole (merged cells): cutting one into parts raises
// "Can not change part of a merged cell".
class TSolidCellAreas : public TBaseCellAreas {
public:
    void DeleteArea(int32_t col1, int32_t row1, int32_t col2, int32_t row2) override;
    void ClipToArea(int32_t, int32_t, int32_t, int32_t) override { }
    void OffsetAreas(int32_t, int32_t) override { }
    void MoveAreas(int32_t col1, int32_t row1, int32_t col2, int32_t row2, int32_t dCol, int32_t dRow) override;
};

// Base of the sheet's validations and conditional formats: each forwards the area
// operations to its own areas.
class TCollectionItemMoveCopy {
public:
    virtual ~TCollectionItemMoveCopy() = default;
    virtual bool Intersects(int32_t col1, int32_t row1, int32_t col2, int32_t row2) const = 0;
    virtual void CopyAreas(int32_t col1, int32_t row1, int32_t col2, int32_t row2, int32_t dCol, int32_t dRow) = 0;
    virtual void DeleteArea(int32_t col1, int32_t row1, int32_t col2, int32_t row2) = 0;
    virtual void ClipToArea(int32_t col1, int32_t row1, int32_t col2, int32_t row2) = 0;
    virtual void OffsetAreas(int32_t dCol, int32_t dRow) = 0;
    virtual void MoveAreas(int32_t col1, int32_t row1, int32_t col2, int32_t row2, int32_t dCol, int32_t dRow) = 0;
};

// The collection of such items; it adds nothing of its own.
using TCollectionMoveCopy = std::vector<std::unique_ptr<TCollectionItemMoveCopy>>;

}  // namespace ov::xls
