// TCell and its kinds: the content of one cell of a sheet, with its shared cell format.
#pragma once

#include "workbook/reader/formatted_object.h"
#include "workbook/reader/formula_value.h"
#include "workbook/reader/shared_strings.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace ov::xls {

// The kind numbers CellType returns; 0 is no cell. Kind 3 (an integer) is known to readers of
// values but no cell of it is ever made.
enum TCellKind : int32_t {
    ckNone = 0,
    ckBlank = 1,
    ckInteger = 3,
    ckFloat = 4,
    ckString = 5,
    ckBoolean = 6,
    ckError = 7,
    ckNumberFormula = 8,
    ckStringFormula = 9,
    ckBooleanFormula = 10,
    ckErrorFormula = 11,
    ckArrayFormula = 12,
};

// A cell key: column (0-255) in the low byte, row (0-65535) above it.
inline constexpr uint32_t CellKey(int32_t col, int32_t row)
{
    return uint32_t(col & 255) + uint32_t(row) * 256;
}
inline constexpr uint32_t kMaxCellKey = 0xFFFFFF;

// Room for cells and the blocks that hold them, from a pool of small objects.
void* AllocateCellRoom(size_t size);
void FreeCellRoom(void* room, size_t size) noexcept;

// A cell holds one use of its format (counted entries only): it counts it when made and
// releases it when freed.
class TCell : public TFormattedObject {
public:
    TCell(TCellFormats& formats, int32_t formatIndex, uint32_t key);
    ~TCell() override;

    // Cells come from a pool of small objects: a sheet holds hundreds of thousands of them.
    static void* operator new(size_t size);
    static void operator delete(void* cell, size_t size) noexcept;

    uint32_t Key() const { return key_; }
    int32_t Col() const { return int32_t(key_ & 255); }
    int32_t Row() const { return int32_t(key_ >> 8); }
    virtual int32_t CellType() const = 0;
    // A new cell of the same kind, content, key and format (whose use it counts).
    virtual std::unique_ptr<TCell> MakeCopy() const = 0;

private:
    uint32_t key_;
};

class TBlankCell : public TCell {
public:
    using TCell::TCell;
    int32_t CellType() const override { return ckBlank; }
    std::unique_ptr<TCell> MakeCopy() const override;
};

class TFloatCell : public TCell {
public:
    TFloatCell(TCellFormats& formats, int32_t formatIndex, uint32_t key, double value);
    int32_t CellType() const override { return ckFloat; }
    std::unique_ptr<TCell> MakeCopy() const override;
    double Value;
};

// Holds one reference of its shared-string entry, given back when the cell goes.
class TStringCell : public TCell {
public:
    TStringCell(TCellFormats& formats, int32_t formatIndex, uint32_t key, TSSTEntry* entry);
    ~TStringCell() override;
    int32_t CellType() const override { return ckString; }
    std::unique_ptr<TCell> MakeCopy() const override;
    TSSTEntry* Entry() const { return entry_; }

private:
    TSSTEntry* entry_;
};

class TBooleanCell : public TCell {
public:
    TBooleanCell(TCellFormats& formats, int32_t formatIndex, uint32_t key, bool value);
    int32_t CellType() const override { return ckBoolean; }
    std::unique_ptr<TCell> MakeCopy() const override;
    bool Value;
};

class TErrorCell : public TCell {
public:
    TErrorCell(TCellFormats& formats, int32_t formatIndex, uint32_t key, uint8_t errorNumber);
    int32_t CellType() const override { return ckError; }
    std::unique_ptr<TCell> MakeCopy() const override;
    uint8_t ErrorNumber;  // 1..7
};

// The formula's bytes as the file holds them: tokens, then their extra data (array constants).
struct TFormulaBytes {
    std::vector<uint8_t> Bytes;
    uint16_t TokenLength = 0;
};

// The base of the formula kinds: the undecoded formula and whether it was calculated.
class TFormulaCell : public TCell {
public:
    TFormulaCell(TCellFormats& formats, int32_t formatIndex, uint32_t key, TFormulaBytes formula);
    const TFormulaBytes& Formula() const { return formula_; }
    // The tokens, then their extra data; TokenLength of them are tokens.
    std::span<const uint8_t> Bytes() const { return formula_.Bytes; }
    uint16_t TokenLength() const { return formula_.TokenLength; }
    bool Calculated = false;
    // Set while a calculation waits for what this cell's formula reaches: met again, the
    // reference is circular.
    bool InProgress = false;

private:
    TFormulaBytes formula_;
};

class TNumberFormulaCell : public TFormulaCell {
public:
    TNumberFormulaCell(TCellFormats& formats, int32_t formatIndex, uint32_t key, TFormulaBytes formula, double value);
    int32_t CellType() const override { return ckNumberFormula; }
    std::unique_ptr<TCell> MakeCopy() const override;
    double Value;
};

class TStringFormulaCell : public TFormulaCell {
public:
    TStringFormulaCell(TCellFormats& formats, int32_t formatIndex, uint32_t key, TFormulaBytes formula,
                       std::u16string value);
    int32_t CellType() const override { return ckStringFormula; }
    std::unique_ptr<TCell> MakeCopy() const override;
    std::u16string Value;
};

class TBooleanFormulaCell : public TFormulaCell {
public:
    TBooleanFormulaCell(TCellFormats& formats, int32_t formatIndex, uint32_t key, TFormulaBytes formula, bool value);
    int32_t CellType() const override { return ckBooleanFormula; }
    std::unique_ptr<TCell> MakeCopy() const override;
    bool Value;
};

class TErrorFormulaCell : public TFormulaCell {
public:
    TErrorFormulaCell(TCellFormats& formats, int32_t formatIndex, uint32_t key, TFormulaBytes formula,
                      uint8_t errorNumber);
    int32_t CellType() const override { return ckErrorFormula; }
    std::unique_ptr<TCell> MakeCopy() const override;
    uint8_t ErrorNumber;
};

// One cell of an array formula. The anchor (member flag 0) and every other cell of the range
// (member flag 1) hold a copy of the ARRAY record: range (first row, last row, first column
// byte, last column byte), option flags, a 32-bit chain field, the token length at 12 and the
// tokens from 14. Value is the cached result of this cell, of any kind a formula gives: a
// number, a text (empty text too), a Boolean or an error.
class TArrayFormulaCell : public TFormulaCell {
public:
    TArrayFormulaCell(TCellFormats& formats, int32_t formatIndex, uint32_t key, TFormulaBytes formula,
                      TFormulaValue value, std::vector<uint8_t> arrayRecord, bool member);
    int32_t CellType() const override { return ckArrayFormula; }
    std::unique_ptr<TCell> MakeCopy() const override;
    const std::vector<uint8_t>& ArrayRecord() const { return arrayRecord_; }
    // The array's own formula from the ARRAY record copy: its token length and its bytes
    // (tokens, then their extra data). Empty when the copy is too short to hold them.
    uint16_t ArrayTokenLength() const;
    std::span<const uint8_t> ArrayBytes() const;
    bool Member() const { return member_; }
    TFormulaValue Value;

private:
    std::vector<uint8_t> arrayRecord_;
    bool member_;
};

}  // namespace ov::xls
