// TBaseRecord and its plain descendants: one record of the workbook stream holding its own bytes.
#pragma once
#include "platform/core/small_object_pool.h"
#include "workbook/adapter/buffer_helpers.h"
#include "workbook/adapter/cell_value.h"
#include "workbook/adapter/record_body.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace ov {
class TStream;
}

namespace ov::xlsrec {

// Record identifiers the model knows by name.
enum : uint16_t {
    xrFORMULA = 0x0006,
    xrEOF = 0x000A,
    xrHEADER = 0x0014,
    xrFOOTER = 0x0015,
    xrEXTERNSHEET = 0x0017,
    xrNAME = 0x0018,
    xrHPAGEBREAKS = 0x001B,
    xrNOTE = 0x001C,
    xrLEFTMARGIN = 0x0026,
    xrRIGHTMARGIN = 0x0027,
    xrTOPMARGIN = 0x0028,
    xrBOTTOMMARGIN = 0x0029,
    xrPRINTHEADERS = 0x002A,
    xrPRINTGRIDLINES = 0x002B,
    xrFILEPASS = 0x002F,
    xrRSTRING = 0x00D6,
    xrLABEL = 0x0204,
    xrFONT = 0x0031,
    xrCONTINUE = 0x003C,
    xrWINDOW1 = 0x003D,
    xrPLS = 0x004D,
    xrDEFCOLWIDTH = 0x0055,
    xrSTANDARDWIDTH = 0x0099,
    xrEXTERNNAME = 0x0023,
    xrXCT = 0x0059,
    xrCRN = 0x005A,
    xrOBJ = 0x005D,
    xrCOLINFO = 0x007D,
    xrWSBOOL = 0x0081,
    xrGRIDSET = 0x0082,
    xrHCENTER = 0x0083,
    xrVCENTER = 0x0084,
    xrBOUNDSHEET = 0x0085,
    xrPALETTE = 0x0092,
    xrSETUP = 0x00A1,
    xrMULRK = 0x00BD,
    xrMULBLANK = 0x00BE,
    xrDBCELL = 0x00D7,
    xrXF = 0x00E0,
    xrMERGEDCELLS = 0x00E5,
    xrMSODRAWINGGROUP = 0x00EB,
    xrMSODRAWING = 0x00EC,
    xrMSODRAWINGSELECTION = 0x00ED,
    xrSST = 0x00FC,
    xrLABELSST = 0x00FD,
    xrEXTSST = 0x00FF,
    xrSUPBOOK = 0x01AE,
    xrCONDFMT = 0x01B0,
    xrCF = 0x01B1,
    xrDVAL = 0x01B2,
    xrTXO = 0x01B6,
    xrRECALCID = 0x01C1,
    xrDIMENSIONS = 0x0200,
    xrBLANK = 0x0201,
    xrNUMBER = 0x0203,
    xrBOOLERR = 0x0205,
    xrSTRING = 0x0207,
    xrROW = 0x0208,
    xrINDEX = 0x020B,
    xrARRAY = 0x0221,
    xrDEFAULTROWHEIGHT = 0x0225,
    xrTABLE = 0x0236,
    xrWINDOW2 = 0x023E,
    xrRK = 0x027E,
    xrSTYLE = 0x0293,
    xrFORMAT = 0x041E,
    xrSHRFMLA = 0x04BC,
    xrBOF = 0x0809,
    xrCHARTAI = 0x1051,
};

class TContinueRecord;
class TCellRecord;

// The room of a workbook's records and of the lists that hold its cells: a large sheet is hundreds
// of thousands of them, cut from the large pages of a pool instead of one allocation each.
struct TRecordsKind;
using TRecordPool = TPoolOf<TRecordsKind>;

// One record: identifier, body and the CONTINUE records that follow it. Chains of any length
// are walked, copied and freed in loops.
class TBaseRecord {
public:
    TBaseRecord(uint16_t id, TRecordBody data);
    TBaseRecord(const TBaseRecord&) = delete;
    TBaseRecord& operator=(const TBaseRecord&) = delete;
    virtual ~TBaseRecord();
    static void* operator new(size_t size) { return TRecordPool::Allocate(size); }
    static void operator delete(void* record, size_t size) noexcept { TRecordPool::Free(record, size); }

    // A deep copy of the same class, with a copy of the CONTINUE chain.
    virtual std::unique_ptr<TBaseRecord> Clone() const;
    virtual void SaveToStream(TStream& stream) const;
    // Bytes written: headers included, CONTINUE chain included.
    virtual int64_t TotalSize() const;
    virtual int64_t TotalSizeNoHeaders() const;
    // The kinds the section loaders sort records by, asked without a cast per record.
    virtual bool IsIgnored() const { return false; }
    virtual TCellRecord* AsCell() { return nullptr; }

    uint16_t Id() const { return id_; }
    uint16_t DataSize() const { return static_cast<uint16_t>(data_.size()); }
    const uint8_t* Data() const { return data_.data(); }
    uint8_t* Data() { return data_.data(); }
    std::span<const uint8_t> Body() const { return {data_.data(), data_.size()}; }
    // Replaces the body (its size must stay below 65536).
    void SetBody(TRecordBody data) { data_ = std::move(data); }

    TContinueRecord* Continue() const { return continue_.get(); }
    // 65184 when the record has one already.
    void AddContinue(std::unique_ptr<TContinueRecord> record);
    std::unique_ptr<TContinueRecord> DetachContinue();

    uint16_t Word(size_t offset) const { return GetWord(data_.data(), offset); }
    uint32_t LongWord(size_t offset) const { return GetLongWord(data_.data(), offset); }

protected:
    // 65206 when the body is shorter than the fixed fields the class reads.
    void RequireSize(size_t size) const;
    // Copies the CONTINUE chain of this record onto copy.
    void CloneContinueInto(TBaseRecord& copy) const;

    TRecordBody data_;

private:
    uint16_t id_;
    std::unique_ptr<TContinueRecord> continue_;
};

class TContinueRecord : public TBaseRecord {
public:
    explicit TContinueRecord(TRecordBody data) : TBaseRecord(xrCONTINUE, std::move(data)) { }
};

// A record the model drops: it writes nothing and counts nothing.
class TIgnoreRecord : public TBaseRecord {
public:
    using TBaseRecord::TBaseRecord;
    bool IsIgnored() const override { return true; }
    void SaveToStream(TStream&) const override { }
    int64_t TotalSize() const override { return 0; }
};

// The STRING after a FORMULA; its text moves into the formula.
class TStringRecord : public TBaseRecord {
public:
    using TBaseRecord::TBaseRecord;
    void SaveToStream(TStream&) const override { }
    int64_t TotalSize() const override { return 0; }
    // The version-8 string at offset 0 with a 16-bit count, read across CONTINUE records.
    std::u16string Text() const;
};

// A record whose body starts with a row and a column word.
class TBaseRowColRecord : public TBaseRecord {
public:
    TBaseRowColRecord(uint16_t id, TRecordBody data);
    uint16_t Row() const { return Word(0); }
    uint16_t Column() const { return Word(2); }
    void SetRow(uint16_t row) { SetWord(data_.data(), 0, row); }
    void SetColumn(uint16_t column) { SetWord(data_.data(), 2, column); }
};

// A record that stands for one cell: row, column and XF.
class TCellRecord : public TBaseRowColRecord {
public:
    TCellRecord(uint16_t id, TRecordBody data);
    // A zero-filled body of that size with the row, column and XF filled in.
    TCellRecord(uint16_t id, uint16_t size, uint16_t row, uint16_t column, uint16_t xf);
    virtual TVariant GetValue() const { return {}; }
    TCellRecord* AsCell() override { return this; }
    uint16_t XF() const { return Word(4); }
    void SetXF(uint16_t xf) { SetWord(data_.data(), 4, xf); }
};

class TBOFRecord : public TBaseRecord {
public:
    // 65213 unless the version word is that of version 8.
    TBOFRecord(uint16_t id, TRecordBody data);
    uint16_t BofType() const { return Word(2); }
};

class TEOFRecord : public TBaseRecord {
public:
    using TBaseRecord::TBaseRecord;
};

// OBJ: the kind of its first sub-record and, for common object data, the object type.
class TObjRecord : public TBaseRecord {
public:
    TObjRecord(uint16_t id, TRecordBody data);
    uint16_t FirstKind() const { return Word(0); }
    uint16_t ObjType() const { return FirstKind() == 0x15 ? Word(4) : 0; }
    uint16_t ObjId() const { return FirstKind() == 0x15 ? Word(6) : 0; }
};

class TTXORecord : public TBaseRecord {
public:
    TTXORecord(uint16_t id, TRecordBody data);
    uint16_t TextLength() const { return Word(10); }
};

// Marks records whose bodies hold cell ranges (merged cells, validations).
class TRangeRecord : public TBaseRecord {
public:
    using TBaseRecord::TBaseRecord;
};
class TCellMergingRecord : public TRangeRecord {
public:
    using TRangeRecord::TRangeRecord;
};
class TDValRecord : public TRangeRecord {
public:
    using TRangeRecord::TRangeRecord;
};

class TSSTRecord : public TBaseRecord {
public:
    TSSTRecord(uint16_t id, TRecordBody data);
    uint32_t UniqueCount() const { return LongWord(4); }
};

// BOUNDSHEET: stream position of the sheet's BOF, option word, name.
class TBoundSheetRecord : public TBaseRecord {
public:
    TBoundSheetRecord(uint16_t id, TRecordBody data);
    TBoundSheetRecord(uint16_t options, const std::u16string& name);
    uint32_t StreamPosition() const { return LongWord(0); }
    void SetStreamPosition(uint32_t position) { SetLongWord(data_.data(), 0, position); }
    uint16_t Options() const { return Word(4); }
    std::u16string SheetName() const;
    void SetSheetName(const std::u16string& name);
};

// Owning list of records in stream order, with the sum of their written sizes. Entries may
// be empty; every walk skips them.
class TBaseRecordList {
public:
    TBaseRecordList() = default;
    TBaseRecordList(const TBaseRecordList&) = delete;
    TBaseRecordList& operator=(const TBaseRecordList&) = delete;
    virtual ~TBaseRecordList() = default;

    void Add(std::unique_ptr<TBaseRecord> record);
    void Insert(size_t index, std::unique_ptr<TBaseRecord> record);
    void Delete(size_t index);
    void Clear();
    int32_t Count() const { return static_cast<int32_t>(items_.size()); }
    TBaseRecord* operator[](size_t index) const { return items_[index].get(); }
    int64_t TotalSize() const { return totalSize_; }
    void AdjustTotalSize(int64_t delta) { totalSize_ += delta; }
    void SaveToStream(TStream& stream) const;
    // Appends clones of the other list's records.
    void CopyFrom(const TBaseRecordList& other);

protected:
    std::vector<std::unique_ptr<TBaseRecord>> items_;
    int64_t totalSize_ = 0;
};

// Copies count bytes that start at position in record's body and may run on into its CONTINUE
// chain; record and position end just after them. target may be null to skip. 65212 when the
// chain ends first.
void ReadRecordBytes(const TBaseRecord*& record, size_t& position, size_t count, void* target);

// Reads the characters of one version-8 string across CONTINUE boundaries; each continuation
// starts with its own option byte, and an 8-bit string turns into a 16-bit one when a later
// piece says so. narrow and wide are sized to count by the caller; charsRead says how many are
// there already.
void ReadRecordChars(const TBaseRecord*& record, size_t& position, std::string& narrow, uint32_t count,
                     uint32_t& charsRead, uint8_t& pieceFlags, uint8_t& stringFlags, std::u16string& wide);

// Reads one record whose header the caller has just read, with its CONTINUE records and, for a
// FORMULA, its TABLE or ARRAY; leaves the stream at the next header.
std::unique_ptr<TBaseRecord> CreateRecord(TStream& stream, uint32_t header);

// The last record CreateRecord began on this thread, for the text of a read error: its number
// since the last ResetRecordTrace, its identifier and where its header starts.
struct TRecordTrace {
    uint32_t Number = 0;
    uint16_t Id = 0;
    int64_t Offset = 0;
};
const TRecordTrace& LastRecordRead();
void ResetRecordTrace();

// A record of that identifier and body, of the class that identifier has.
std::unique_ptr<TBaseRecord> MakeRecord(uint16_t id, TRecordBody data);

}  // namespace ov::xlsrec
