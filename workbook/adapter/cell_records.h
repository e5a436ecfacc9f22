// The cell records and their values, ROW and COLINFO, and the records that travel with formulas.
#pragma once
#include "workbook/adapter/base_record.h"
#include "workbook/adapter/record_chain.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ov::xlsrec {

// The number an RK value stands for.
double DecodeRK(uint32_t rk);
// The RK value of a number, when it has one.
std::optional<uint32_t> EncodeRK(double value);
// The text of an error code; codes without one read as "#NULL!".
std::u16string ErrorCodeText(uint8_t code);

class TBlankRecord : public TCellRecord {
public:
    using TCellRecord::TCellRecord;
};

class TBoolErrRecord : public TCellRecord {
public:
    TBoolErrRecord(uint16_t id, TRecordBody data);
    TVariant GetValue() const override;
};

class TNumberRecord : public TCellRecord {
public:
    TNumberRecord(uint16_t id, TRecordBody data);
    TVariant GetValue() const override { return GetDouble(data_.data(), 6); }
};

class TRKRecord : public TCellRecord {
public:
    TRKRecord(uint16_t id, TRecordBody data);
    TVariant GetValue() const override { return DecodeRK(LongWord(6)); }
};

// LABEL and RSTRING: a text stored in the cell itself, as some writers do in version 8 too.
class TLabelRecord : public TCellRecord {
public:
    TLabelRecord(uint16_t id, TRecordBody data);
    TVariant GetValue() const override;
};

class TTableRecord : public TBaseRecord {
public:
    TTableRecord(uint16_t id, TRecordBody data);
};

// ARRAY: the range and tokens of an array formula; it travels with the FORMULA before it.
class TArrayRecord : public TBaseRecord {
public:
    TArrayRecord(uint16_t id, TRecordBody data);
};

// SHRFMLA: keyed by its first row (low word) and first column (high word).
class TShrFmlaRecord : public TBaseRecord {
public:
    TShrFmlaRecord(uint16_t id, TRecordBody data);
    uint32_t Key() const { return Word(0) | (static_cast<uint32_t>(data_[4]) << 16); }
};

// FORMULA: its cached result is read when it is made and kept for writing with the record's
// own option bits; a TABLE or ARRAY that followed it is held with it.
class TFormulaRecord : public TCellRecord {
public:
    TFormulaRecord(uint16_t id, TRecordBody data);
    std::unique_ptr<TBaseRecord> Clone() const override;
    TVariant GetValue() const override { return Value; }
    void SaveToStream(TStream& stream) const override;
    int64_t TotalSize() const override;

    // Frees the one it held before.
    void SetTableRecord(std::unique_ptr<TTableRecord> table) { table_ = std::move(table); }
    void SetArrayRecord(std::unique_ptr<TArrayRecord> array) { array_ = std::move(array); }
    const TTableRecord* TableRecord() const { return table_.get(); }
    const TArrayRecord* ArrayRecord() const { return array_.get(); }
    // The key of the shared formula its only token points to, when it has one.
    std::optional<uint32_t> SharedFormulaKey() const;
    // Takes the tokens of a shared formula and makes them absolute for this cell.
    void UseSharedFormula(const TShrFmlaRecord& shared);
    // The text of the STRING record after the formula becomes its result only where the result
    // field says text: otherwise the field holds the result (a number where its last two bytes
    // are not FFFF), which is what is written back, and the stray STRING is dropped as readers
    // drop it.
    void TakeStringResult(std::u16string text);
    // The option flags (0x0001: calculated at every calculation).
    uint16_t Options() const { return Word(14); }

    TVariant Value;

private:
    // A text result travels in a STRING record after the formula.
    bool HasStringResult() const;
    // The result field says text: its last two bytes FFFF and its kind 0.
    bool ResultFieldIsText() const;
    TRecordChain StringRecord() const;

    std::unique_ptr<TTableRecord> table_;
    std::unique_ptr<TArrayRecord> array_;
};

// MULBLANK and MULRK: several cells of one row, split into single cells while loading.
class TMultipleValueRecord : public TBaseRecord {
public:
    using TBaseRecord::TBaseRecord;
    virtual bool Eof() const = 0;
    virtual std::unique_ptr<TCellRecord> ExtractOneRecord() = 0;
    uint16_t Row() const { return Word(0); }

protected:
    uint32_t position_ = 0;
};

class TMulBlankRecord : public TMultipleValueRecord {
public:
    TMulBlankRecord(uint16_t id, TRecordBody data);
    bool Eof() const override;
    std::unique_ptr<TCellRecord> ExtractOneRecord() override;
};

class TMulRKRecord : public TMultipleValueRecord {
public:
    TMulRKRecord(uint16_t id, TRecordBody data);
    bool Eof() const override;
    std::unique_ptr<TCellRecord> ExtractOneRecord() override;
};

// ROW: height in twips, option byte (bit 6 height set by hand, bit 7 row formatted), row XF.
class TRowRecord : public TBaseRowColRecord {
public:
    TRowRecord(uint16_t id, TRecordBody data);
    // A standard ROW for a row that has none.
    explicit TRowRecord(uint16_t row);
    uint16_t Height() const { return Word(6); }
    void SetHeight(uint16_t height) { SetWord(data_.data(), 6, height); }
    bool IsCustomHeight() const { return (data_[12] & 0x40) != 0; }
    void SetCustomHeight(bool custom);
    bool IsFormatted() const { return (data_[12] & 0x80) != 0; }
    uint16_t RowXF() const { return IsFormatted() ? Word(14) & 0x0FFF : 0; }
    // Sets the row's XF and its formatted flag.
    void SetRowXF(uint16_t xf);
    uint16_t FirstColumn() const { return Word(2); }
    uint16_t LastColumnPlusOne() const { return Word(4); }
};

class TColInfoRecord : public TBaseRecord {
public:
    TColInfoRecord(uint16_t id, TRecordBody data);
    uint16_t FirstColumn() const { return Word(0); }
    uint16_t LastColumn() const { return Word(2); }
    uint16_t Width() const { return Word(4); }
    uint16_t XF() const { return Word(6); }
    uint16_t Options() const { return Word(8); }
};

}  // namespace ov::xlsrec
