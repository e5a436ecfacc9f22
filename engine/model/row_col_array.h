// TWPRowColArray: a table seen as a grid of rows and columns, for the width computations.
#pragma once

#include <cstdint>
#include <vector>

namespace ov {

class TParagraph;

namespace wprc {
inline constexpr uint16_t RunFirst = 1;
inline constexpr uint16_t RunContinued = 2;
inline constexpr uint16_t RunLast = 4;
inline constexpr uint16_t FixedWidth = 0x100;
}  // namespace wprc

class TWPRowColArray {
public:
    // A table built from a file can be ragged: one long row among many gives rows x columns
    // entries. Above this many the grid stays empty and the width computations leave the
    // table as it is.
    static constexpr int64_t kMaxEntries = 1 << 22;

    struct Entry {
        TParagraph* Cell = nullptr;
        int32_t Pos = 0;
        int32_t Value = 0;
        uint16_t Flags = 0;
    };

    // Exception for anything but a table.
    explicit TWPRowColArray(TParagraph* table);
    void Build();

    // Reads outside the grid answer nil or 0; writes outside it do nothing.
    TParagraph* GetCell(int32_t row, int32_t col) const;
    uint16_t GetFlags(int32_t row, int32_t col) const;
    void SetFlags(int32_t row, int32_t col, uint16_t flags);
    int32_t GetPos(int32_t row, int32_t col) const;
    void SetPos(int32_t row, int32_t col, int32_t value);
    int32_t GetValue(int32_t row, int32_t col) const;
    void SetValue(int32_t row, int32_t col, int32_t value);
    // The table has more cells than the grid may hold.
    bool TooLarge() const { return tooLarge_; }

    TParagraph* Table;
    std::vector<Entry> Entries;
    int32_t EntryCount = 0;
    int32_t RowCount = 0;
    int32_t ColCount = 0;
    bool EqualCellCount = true;

private:
    Entry* At(int32_t row, int32_t col);
    const Entry* At(int32_t row, int32_t col) const;
    bool tooLarge_ = false;
};

}  // namespace ov
