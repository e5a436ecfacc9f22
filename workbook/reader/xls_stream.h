// TXLSStream: one view of a workbook's record sequence, from a plain file or a compound document.
#pragma once
#include "platform/core/exception.h"
#include "platform/core/file_bytes.h"
#include "platform/core/stream.h"
#include "workbook/reader/record_ids.h"
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ov {
class TCompoundFile;
}

namespace ov::xls {

// Record version of a workbook: BIFF2, BIFF3, BIFF4, BIFF5/7 and BIFF8 in this order.
enum TExcelVersion : uint8_t {
    xvNone = 0,
    xvExcelUnknown = 1,
    xvExcel21 = 2,
    xvExcel30 = 3,
    xvExcel40 = 4,
    xvExcel50 = 5,
    xvExcel97 = 6,
};

// Longest record data a version writes; longer data goes on in CONTINUE records.
constexpr int32_t XLS_MAX_RECORD_LENGTH_50 = 2080;
constexpr int32_t XLS_MAX_RECORD_LENGTH_97 = 8224;

// Every failure of reading the record stream; the message says what was expected and found.
class EXLSError : public Exception {
public:
    using Exception::Exception;
};

// The input is no workbook at all (text, empty, a compound document without a workbook
// stream): the import may then try its conversion fallback.
class EXLSNotWorkbook : public EXLSError {
public:
    using EXLSError::EXLSError;
};

// The workbook is encrypted in a way this reader cannot decrypt (XOR obfuscation, RC4
// CryptoAPI, unknown kinds). Never reported as a wrong password.
class EXLSUnsupportedEncryption : public EXLSError {
public:
    using EXLSError::EXLSError;
};

// The password is required, missing or wrong.
class EXLSPasswordError : public EXLSError {
public:
    using EXLSError::EXLSError;
};

struct TXLSRecordHeader {
    uint16_t RecId = 0;
    uint16_t Length = 0;
};

// One whole record as ReadRecord delivers it.
struct TXLSRecord {
    uint16_t RecId = 0;
    int64_t Offset = 0;  // stream position of the record's header
    std::vector<uint8_t> Data;  // the record's data, followed by its CONTINUE data when joined
    // Where in Data each joined CONTINUE record's data starts (strings re-read their option
    // byte there); empty when nothing was joined.
    std::vector<uint32_t> ContinueStarts;
};

// An element of the compound document other than the workbook stream, kept in memory so
// that it is not lost (macros, embedded objects, summary information).
struct TExtraStream {
    std::u16string Name;  // for an element inside a kept storage, its path: "Storage/Stream"
    std::vector<uint8_t> Data;
};

struct TExtraStorage {
    std::u16string Name;
    std::vector<TExtraStream> Streams;  // every stream below it, by path relative to it
    std::vector<std::u16string> Storages;  // every storage below it, by relative path
};

struct TExtraObjects {
    std::vector<TExtraStream> Streams;
    std::vector<TExtraStorage> Storages;
    void Clear();
};

class TXLSDecryptor;

// Reads (and, for the record writers, writes) BIFF records. The whole workbook stream is
// held in memory once opened; every read is bounded by it.
class TXLSStream {
public:
    TXLSStream();
    ~TXLSStream();
    TXLSStream(const TXLSStream&) = delete;
    TXLSStream& operator=(const TXLSStream&) = delete;

    // Opens a workbook file: a plain BIFF2-4 record file, or the "Workbook" (BIFF8, wins when
    // both exist) or "Book" (BIFF5/7) stream of a compound document, names in any letter case.
    // Throws EXLSNotWorkbook when it is neither, EXLSError/ECompoundFileError when damaged,
    // EFOpenError when the file cannot be opened. Never returns xvNone.
    TExcelVersion OpenRead(const std::string& fileNameUtf8);
    // The same from the whole of a stream (read from its start).
    TExcelVersion OpenRead(TStream& source);
    // The same from bytes.
    TExcelVersion OpenReadBytes(std::vector<uint8_t> bytes);
    // The same from a file's bytes (TFileBytes); they are held until Close.
    TExcelVersion OpenReadFile(TFileBytes bytes);
    // Writing: records go as a plain record sequence into target (borrowed) from its position.
    void OpenWrite(TStream& target);
    // Releases what is open and ends decrypting.
    void Close();

    // Receives the other elements of a compound document on OpenRead (borrowed; may be null).
    void SetExtraObjects(TExtraObjects* objects) { extraObjects_ = objects; }
    void SetKeepExtraObjects(bool keep) { keepExtraObjects_ = keep; }
    bool KeepExtraObjects() const { return keepExtraObjects_; }

    // Byte size of the workbook stream or plain file.
    int64_t Size() const;
    int64_t Position() const;
    // Origin soBeginning/soCurrent/soEnd; a position before 0 throws EXLSError; beyond the
    // end is allowed (reads there read nothing).
    int64_t Seek(int64_t offset, TSeekOrigin origin);

    // Reads the 4 header bytes in the clear (advancing the key stream over them when
    // decrypting). Returns the bytes read; fewer than 4 means the end of the records.
    int32_t ReadHeader(TXLSRecordHeader& header);
    // Reads record data: joins CONTINUE records when joining is on, decrypts when decrypting.
    // Returns the bytes read.
    int32_t Read(void* buffer, int32_t count);
    // Like Read, without decryption.
    int32_t ReadClear(void* buffer, int32_t count);
    // Reads in the clear and advances the key stream over the bytes (BOF records).
    int32_t ReadClearSkip(void* buffer, int32_t count);
    // The next record's id without moving; 0 when fewer than 4 bytes remain.
    uint16_t PeekRecordId();
    // The data bytes of the record whose data starts at the current position (length from its
    // header) and of the CONTINUE records right after it, from their headers, without moving.
    // Nothing past the end of the stream is counted.
    int64_t ContinuedLength(uint16_t recordLength);
    // count bytes of record data read in place, when they lie whole in memory the stream
    // holds and it neither joins nor decrypts; else nothing is read and the result is empty.
    // They stay valid as long as BytesOwner's result is held.
    std::span<const uint8_t> ReadInPlace(int32_t count);
    // What holds the bytes of the stream being read (null when none is open): holding it
    // keeps them after Close.
    std::shared_ptr<const void> BytesOwner() const;
    // The size of the bytes it holds (the whole file's).
    size_t OwnedBytes() const { return ownedBytes_; }
    // Joining of CONTINUE records by Read: on/off. Records are switched at their real end.
    void BeginContinue();
    void EndContinue();
    bool Joining() const { return joining_; }
    // One option byte, then len UTF-16 characters (byte 1) or len 8-bit characters widened.
    // Returns 2*len+1 or len+1 (fewer at the end of the data).
    int32_t ReadUnicodeString(int32_t len, std::u16string& text);

    // Reads the next whole record: header, then data (BOF data in the clear, everything else
    // decrypted when decrypting). With joinContinue, following CONTINUE records are appended
    // by their real lengths. Returns false at the end of the records. Throws EXLSError when a
    // length runs past the end of the stream or a CONTINUE record follows no record.
    bool ReadRecord(TXLSRecord& record, bool joinContinue);

    // Decryption (RC4, BIFF8): checks the password against the FILEPASS data and, when
    // right, decrypts everything read from the current position on. Returns the check.
    bool StartDecrypt(std::span<const uint8_t> filePass, std::u16string_view password);
    bool CheckPassword(std::span<const uint8_t> filePass, std::u16string_view password);
    bool Decrypting() const { return decrypting_; }

    // Writing (a stream opened by OpenWrite).
    void WriteHeader(uint16_t id, uint16_t length);
    void WriteWord(uint16_t value);
    void WriteByte(uint8_t value);
    void WriteBuffer(const void* buffer, int32_t count);  // raw bytes, never split
    // Split at the split limit: the open record's length is patched to the limit and the rest
    // goes into CONTINUE records, each declaring what is still left of the declared length.
    void Write(const void* buffer, int32_t count);
    // First byte of s is the option flag (0 8-bit, 1 UTF-16); writes the character count
    // byte then every byte of s; an empty s writes one 0 byte. More than 255 characters
    // throw EXLSError.
    void WriteShortString(std::string_view s);
    // One record, split into CONTINUE records past 8224 bytes.
    void WriteRecord(uint16_t id, const void* data, int32_t length);
    void SetSplitLimit(int32_t limit) { splitLimit_ = limit; }

private:
    // A run of the workbook stream's bytes in memory, starting at stream offset Start.
    struct TPiece {
        int64_t Start;
        std::span<const uint8_t> Bytes;
    };

    // The count bytes at stream offset at when they lie whole in the piece of the last read
    // (records almost always do), else null.
    const uint8_t* InPiece(int64_t at, int64_t count) const
    {
        if (piece_ >= pieces_.size()) return nullptr;
        const TPiece& piece = pieces_[piece_];
        const int64_t offset = at - piece.Start;
        if (offset < 0 || count < 0 || offset > static_cast<int64_t>(piece.Bytes.size()) - count) return nullptr;
        return piece.Bytes.data() + offset;
    }
    void CopyAt(int64_t at, uint8_t* buffer, int64_t count);
    int32_t ReadRaw(void* buffer, int32_t count);
    int32_t ReadJoined(uint8_t* buffer, int32_t count);
    void DecryptRead(uint8_t* buffer, int32_t count);
    TExcelVersion OpenCompound();
    TExcelVersion OpenPlain();
    void KeepExtraElements(const TCompoundFile& file);
    void WriteRaw(const void* buffer, int32_t count);

    // The stream is read in place: from the plain file's bytes, or from the compound
    // document's sectors, never copied whole.
    // Shared, so that a reader may keep bytes it refers to (BytesOwner).
    std::shared_ptr<TFileBytes> bytes_;
    std::shared_ptr<TCompoundFile> compound_;
    size_t ownedBytes_ = 0;
    std::vector<TPiece> pieces_;
    size_t piece_ = 0;  // the piece the last read ended in
    int64_t size_ = 0;
    int64_t position_ = 0;
    TStream* target_ = nullptr;  // write side
    TExtraObjects* extraObjects_ = nullptr;
    bool keepExtraObjects_ = true;
    int64_t writtenInRecord_ = 0;
    int64_t headerPosition_ = -1;
    int64_t recordLength_ = 0;  // data length of the current record (from its header)
    int64_t readInRecord_ = 0;  // data bytes read of the current record
    bool joining_ = false;
    int32_t splitLimit_ = 0;
    int64_t declaredLength_ = 0;  // data length still declared by the open record's header
    uint16_t lastRecId_ = 0;  // id of the last non-CONTINUE record ReadRecord read; 0 none
    bool decrypting_ = false;
    std::unique_ptr<TXLSDecryptor> decryptor_;
};

}  // namespace ov::xls
