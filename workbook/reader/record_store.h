// Record stores: the records of the workbook and its sheets kept as they are, in file order.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "workbook/reader/xls_stream.h"

namespace ov::xls {

// One record as in the file: id, then its data (whose size is the length field).
struct TRecordBlock {
    uint16_t RecId = 0;
    std::vector<uint8_t> Data;
};

// Ids from this one on, with no data, are place-holders for record groups that the model
// produces itself.
inline constexpr uint16_t kFirstPlaceholderId = 0x8001;

// Place-holders of the workbook store.
inline constexpr uint16_t phFonts = 0x8001;  // fonts, formats and cell formats
inline constexpr uint16_t phSheetList = 0x8002;
inline constexpr uint16_t phNames = 0x8003;  // names and external references
inline constexpr uint16_t phDrawingGroup = 0x8004;
inline constexpr uint16_t phSharedStrings = 0x8005;
// Place-holders of a sheet store.
inline constexpr uint16_t phPageBreaks = 0x8101;
inline constexpr uint16_t phHeaderFooter = 0x8102;
inline constexpr uint16_t phMargins = 0x8103;
inline constexpr uint16_t phColumns = 0x8104;
inline constexpr uint16_t phUnused = 0x8105;
inline constexpr uint16_t phDrawing = 0x8106;  // drawing, notes and merged cells

// An ordered list of owned records.
class TBaseRecordStorage {
public:
    TBaseRecordStorage() = default;
    TBaseRecordStorage(const TBaseRecordStorage&) = delete;
    TBaseRecordStorage& operator=(const TBaseRecordStorage&) = delete;
    virtual ~TBaseRecordStorage() = default;

    int32_t Count() const { return int32_t(records_.size()); }
    TRecordBlock& Items(int32_t index);
    const TRecordBlock& Items(int32_t index) const;

    // Appends a copy; data longer than a record can hold: Exception.
    void AddRecord(uint16_t recId, std::span<const uint8_t> data);
    // Header and data through TXLSStream::Write; place-holders are not written.
    void WriteRecord(int32_t index, TXLSStream& stream) const;
    void WriteAll(TXLSStream& stream) const;
    // The sum over all records of data length + 4.
    int64_t TotalSize() const;
    // Appends copies of all records to other.
    void CopyTo(TBaseRecordStorage& other) const;
    void Clear() { records_.clear(); }

protected:
    std::vector<std::unique_ptr<TRecordBlock>> records_;
};

// A store that starts from a template of default records in canonical order. Placing a
// record of the template (from the file, or a place-holder at the point the model's own
// records belong) first moves every earlier template record still unplaced to the end of
// the list, so the list keeps the canonical order with the file's records in between.
class TRecordStorageDefault : public TBaseRecordStorage {
public:
    // Rebuilds the template and empties the list.
    virtual void SetDefaults();
    virtual void AfterRead() { }
    // A record of the template's ids with the file's data. An id outside the template:
    // Exception "[int] Unknown default record %.4X".
    virtual void SetDefaultRecord(uint16_t recId, std::span<const uint8_t> data);
    // A place-holder of this store; any other code: "[int] Unknown int. default record %.4X".
    virtual void SetPlaceholder(uint16_t code);
    // Notes that block is now in the list. An id without a field: Exception
    // "[int] Unknown move default record %.4X".
    virtual void RecordPlaced(TRecordBlock& block);

    // The default record of that id: the placed one, else the template's (null when the id
    // is not one of this store's).
    TRecordBlock* DefaultRecord(uint16_t recId);
    const TRecordBlock* DefaultRecord(uint16_t recId) const;
    bool IsPlaced(uint16_t recId) const { return placed_.count(recId) && placed_.at(recId); }
    // Typed access to the data of a default record; an offset beyond the record: EXLSError.
    uint16_t GetWord(uint16_t recId, size_t offset = 0) const;
    void SetWord(uint16_t recId, size_t offset, uint16_t value);
    uint32_t GetDWord(uint16_t recId, size_t offset) const;
    double GetDouble(uint16_t recId, size_t offset) const;
    void SetDouble(uint16_t recId, size_t offset, double value);
    // The record's first word is 1 / store 1 or 0.
    bool GetBool(uint16_t recId) const { return GetWord(recId) == 1; }
    void SetBool(uint16_t recId, bool value) { SetWord(recId, 0, value ? 1 : 0); }

    // The template records not placed yet, in order (for tests and the writer).
    int32_t TemplateCount() const;

protected:
    // The default records of this store in canonical order.
    virtual std::vector<TRecordBlock> MakeTemplate() const = 0;
    // Text used for an id outside the template.
    virtual const char* UnknownDefaultText() const { return "[int] Unknown default record %.4X"; }

private:
    void Place(uint16_t recId, std::span<const uint8_t> data);
    std::span<uint8_t> Field(uint16_t recId, size_t offset, size_t size);

    std::vector<std::unique_ptr<TRecordBlock>> template_;  // emptied slots are null
    std::map<uint16_t, TRecordBlock*> placed_;  // one field per template id
};

// The workbook globals' store.
class TRecordStorageGlobals : public TRecordStorageDefault {
public:
    // userName goes into the default WRITEACCESS record.
    explicit TRecordStorageGlobals(std::u16string userName = u"");

protected:
    std::vector<TRecordBlock> MakeTemplate() const override;

private:
    std::u16string userName_;
};

// One sheet's store.
class TRecordStorageSheet : public TRecordStorageDefault {
public:
    TRecordStorageSheet();

protected:
    std::vector<TRecordBlock> MakeTemplate() const override;
};

// The WRITEACCESS data for a user name: count byte, two zero bytes, at most 109 8-bit
// characters (others become "?"), spaces up to 112 bytes.
std::vector<uint8_t> MakeWriteAccessData(std::u16string_view userName);

}  // namespace ov::xls
