// TXLSStream: one view of a workbook's record sequence, from a plain file or a compound document.
#include "workbook/reader/xls_stream.h"

#include "platform/core/compound_file.h"
#include "platform/core/file_stream.h"
#include "platform/core/unicode.h"
#include "workbook/reader/xls_encryption.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace ov::xls {

namespace {

// Shared by the plain and the compound opening, so input that is no workbook gives the same text
// whichever way it was tried.
constexpr const char* kNotWorkbook = "The file is not an Excel workbook";
constexpr int32_t kMaxStorageDepth = 64;  // of kept storages; real documents nest a few levels

// Builds a message in a fixed buffer: text past 255 characters is cut, and the result still ends
// properly. The arguments must match the format exactly, so 64-bit values are cast to long long at
// the calls.
std::string Format(const char* format, auto... args)
{
    char text[256];
    // locale-check: allow (our own messages: integers and texts)
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

// Records an encrypted stream keeps in the clear (their key stream is still used up).
bool IsClearRecord(uint16_t id)
{
    switch (id) {
    case BIFF_FILEPASS:
    case BIFF_INTERFACEHDR:
    case BIFF_RRDHEAD:
    case BIFF_USREXCL:
    case BIFF_FILELOCK:
    case BIFF_RRDINFO:
        return true;
    default:
        return IsBof(id);
    }
}

}  // namespace

void TExtraObjects::Clear()
{
    Streams.clear();
    Storages.clear();
}

// Constructor and destructor are defined here because the header only declares TXLSDecryptor, and
// destroying a unique_ptr needs the complete type.
TXLSStream::TXLSStream() = default;
TXLSStream::~TXLSStream() = default;

// Returns the reading and writing state to that of a new object. The pieces are views into bytes_
// or compound_, so they are dropped together with them. The extra-objects target, the keep flag
// and the split limit are settings and survive, which lets a caller set them before opening.
void TXLSStream::Close()
{
    pieces_.clear();
    piece_ = 0;
    compound_.reset();
    bytes_.reset();
    ownedBytes_ = 0;
    size_ = 0;
    position_ = 0;
    target_ = nullptr;
    writtenInRecord_ = 0;
    headerPosition_ = -1;
    declaredLength_ = 0;
    recordLength_ = 0;
    readInRecord_ = 0;
    joining_ = false;
    lastRecId_ = 0;
    decrypting_ = false;
    decryptor_.reset();
}

TExcelVersion TXLSStream::OpenRead(const std::string& fileNameUtf8)
{
    return OpenReadFile(TFileBytes::Open(fileNameUtf8));
}

TExcelVersion TXLSStream::OpenRead(TStream& source)
{
    return OpenReadBytes(ReadWholeStream(source));
}

TExcelVersion TXLSStream::OpenReadBytes(std::vector<uint8_t> bytes)
{
    return OpenReadFile(TFileBytes(std::move(bytes)));
}

// The other ways of opening for reading all end here. After the old state is gone, the first bytes
// decide between a compound document and a plain record file, and the chosen opener fills pieces_.
// A failure closes the stream again before the exception goes on, so no half-opened state remains.
TExcelVersion TXLSStream::OpenReadFile(TFileBytes bytes)
{
    Close();
    if (extraObjects_) extraObjects_->Clear();
    bytes_ = std::make_shared<TFileBytes>(std::move(bytes));
    // Taken now because OpenCompound moves the bytes away; OwnedBytes keeps reporting the whole
    // file.
    ownedBytes_ = bytes_->size();
    try {
        TExcelVersion version = TCompoundFile::IsCompoundFile(bytes_->Bytes()) ? OpenCompound() : OpenPlain();
        // Close left size_ at 0, so this sum is the length of the record stream, which in a
        // compound document is less than the file's size.
        for (const TPiece& piece : pieces_) size_ += static_cast<int64_t>(piece.Bytes.size());
        return version;
    } catch (...) {
        Close();
        throw;
    }
}

TExcelVersion TXLSStream::OpenPlain()
{
    // Plain record files are BIFF2-4: the first record must be their BOF. Anything else,
    // BIFF5/8 records outside a compound document included, is no workbook we can read.
    std::span<const uint8_t> bytes = bytes_->Bytes();
    // The record id is little-endian: byte 0 is its low half, 0x09 for a BOF, and byte 1 its high
    // half, which tells the version. Ids 0x0009, 0x0209 and 0x0409 are accepted below, while
    // 0x0809 falls to the default case.
    if (bytes.size() < 4 || bytes[0] != 0x09) throw EXLSNotWorkbook(kNotWorkbook);
    // The whole file is one piece starting at offset 0, so stream positions are file positions
    // here.
    pieces_.push_back({0, bytes});
    switch (bytes[1]) {
    case 0x00:
        return xvExcel21;
    case 0x02:
        return xvExcel30;
    case 0x04:
        return xvExcel40;
    default:
        throw EXLSNotWorkbook(kNotWorkbook);
    }
}

TExcelVersion TXLSStream::OpenCompound()
{
    // The compound file takes over the bytes, leaving bytes_ an empty shell. It is released so
    // that BytesOwner has one owner to give out.
    compound_ = std::make_shared<TCompoundFile>(std::move(*bytes_));
    bytes_.reset();
    const TCompoundFile& file = *compound_;
    int32_t workbook = -1, book = -1;
    // Only direct children of the root count, so a workbook embedded in a storage is not mistaken
    // for the main one. The first stream of each name is taken.
    for (int32_t c : file.Entry(TCompoundFile::RootEntry).Children) {
        const TCompoundEntry& entry = file.Entry(c);
        if (entry.Type != cetStream) continue;
        std::u16string name = ToLower(entry.Name);
        if (name == u"workbook" && workbook < 0)
            workbook = c;
        else if (name == u"book" && book < 0)
            book = c;
    }
    if (workbook < 0 && book < 0) throw EXLSNotWorkbook(kNotWorkbook);
    int32_t chosen = workbook >= 0 ? workbook : book;
    if (keepExtraObjects_ && extraObjects_) KeepExtraElements(file);
    int64_t start = 0;
    // A stream's sectors may be scattered over the file. Each run becomes a piece whose Start is
    // the sum of the lengths before it: runs of 1024 and 512 bytes start at 0 and 1024.
    for (std::span<const uint8_t> piece : file.StreamPieces(chosen)) {
        pieces_.push_back({start, piece});
        start += static_cast<int64_t>(piece.size());
    }
    return workbook >= 0 ? xvExcel97 : xvExcel50;
}

// Copies the elements into extraObjects_, so they outlive Close. A storage is walked with an
// explicit work list instead of recursion, so nesting uses no call stack.
void TXLSStream::KeepExtraElements(const TCompoundFile& file)
{
    // Every element but the workbook streams, storages with all they hold.
    for (int32_t c : file.Entry(TCompoundFile::RootEntry).Children) {
        const TCompoundEntry& entry = file.Entry(c);
        std::u16string lower = ToLower(entry.Name);
        if (entry.Type == cetStream) {
            if (lower != u"workbook" && lower != u"book")
                extraObjects_->Streams.push_back({entry.Name, file.ReadStream(c)});
            continue;
        }
        // Paths grow with the depth: a bound on it keeps a hostile nesting from costing
        // memory in the square of the element count.
        struct TWork {
            int32_t Index;
            std::u16string Prefix;
            int32_t Depth;
        };
        TExtraStorage storage {entry.Name, {}, {}};
        // The top storage has an empty prefix, which makes the paths relative to it: a stream B in
        // an inner storage A is kept as "A/B".
        std::vector<TWork> work = {{c, u"", 1}};
        while (!work.empty()) {
            TWork item = std::move(work.back());
            work.pop_back();
            // The top storage is depth 1, so 64 levels pass and the 65th throws.
            if (item.Depth > kMaxStorageDepth)
                throw EXLSError(Format("Storage \"%s\" is nested deeper than %d levels",
                                       Utf16ToUtf8(entry.Name).c_str(), kMaxStorageDepth));
            for (int32_t inner : file.Entry(item.Index).Children) {
                const TCompoundEntry& element = file.Entry(inner);
                std::u16string path = item.Prefix + element.Name;
                if (element.Type == cetStream) {
                    storage.Streams.push_back({path, file.ReadStream(inner)});
                } else {
                    // A storage is listed before its content is visited, so an empty one is kept
                    // as well.
                    storage.Storages.push_back(path);
                    work.push_back({inner, path + u"/", item.Depth + 1});
                }
            }
        }
        extraObjects_->Storages.push_back(std::move(storage));
    }
}

int64_t TXLSStream::Size() const
{
    return target_ ? target_->GetSize() : size_;
}

int64_t TXLSStream::Position() const
{
    return target_ ? target_->GetPosition() : position_;
}

// Turns each origin into an absolute position first. With a current position of 10, an offset of
// -10 gives 0 and -11 throws without moving. The record counts used for joining are not touched;
// they restart at ReadHeader.
int64_t TXLSStream::Seek(int64_t offset, TSeekOrigin origin)
{
    int64_t current = target_ ? target_->GetPosition() : position_;
    int64_t base = origin == soBeginning ? 0 : origin == soCurrent ? current : Size();
    if (offset < -base)
        throw EXLSError(
            Format("Seek to %lld, before the start of the workbook stream", static_cast<long long>(base + offset)));
    if (target_) return target_->Seek(base + offset, soBeginning);
    position_ = base + offset;
    return position_;
}

// Copies bytes that may span several pieces. The caller must keep at + count within size_, since
// the search for a piece has no end check of its own.
void TXLSStream::CopyAt(int64_t at, uint8_t* buffer, int64_t count)
{
    // An empty record body has no buffer at all (an empty vector's data() is null).
    if (count <= 0) return;
    if (const uint8_t* bytes = InPiece(at, count)) {
        std::memcpy(buffer, bytes, static_cast<size_t>(count));
        return;
    }
    // Reads go forward almost always: try the piece of the last read and the next one
    // before searching.
    while (count > 0) {
        // A position before the current piece restarts the search at the first one; otherwise it
        // only moves forward.
        if (piece_ >= pieces_.size() || at < pieces_[piece_].Start) piece_ = 0;
        while (at >= pieces_[piece_].Start + static_cast<int64_t>(pieces_[piece_].Bytes.size())) ++piece_;
        const TPiece& piece = pieces_[piece_];
        int64_t offset = at - piece.Start;
        // Takes what this piece still has. With pieces of 1024 and 512 bytes, 10 bytes at 1020
        // come as 4 from the first and 6 from the second.
        int64_t take = std::min<int64_t>(count, static_cast<int64_t>(piece.Bytes.size()) - offset);
        std::memcpy(buffer, piece.Bytes.data() + offset, static_cast<size_t>(take));
        buffer += take;
        at += take;
        count -= take;
    }
}

// The one place where record data is copied and the position moves. The count is cut to what is
// left, and the clamp to 0 covers a position beyond the end, where the remainder is negative.
int32_t TXLSStream::ReadRaw(void* buffer, int32_t count)
{
    int64_t left = size_ - position_;
    int32_t n = static_cast<int32_t>(std::clamp<int64_t>(std::min<int64_t>(count, left), 0, INT32_MAX));
    CopyAt(position_, static_cast<uint8_t*>(buffer), n);
    position_ += n;
    return n;
}

void TXLSStream::DecryptRead(uint8_t* buffer, int32_t count)
{
    // Must run after ReadRaw has moved the position: the block's start is position_ - count, so 8
    // bytes that ended at 20 are decrypted for offset 12.
    if (decrypting_ && count > 0) decryptor_->Decrypt(buffer, count, position_ - count);
}

// Starts a new record for the joining logic by setting its length and zeroing the bytes read. With
// fewer than 4 bytes left, header and counts keep their old values, though the position moves over
// the remainder.
int32_t TXLSStream::ReadHeader(TXLSRecordHeader& header)
{
    uint8_t raw[4];
    int32_t n = 4;
    if (const uint8_t* direct = size_ - position_ >= 4 ? InPiece(position_, 4) : nullptr) {
        std::memcpy(raw, direct, 4);
        position_ += 4;
    } else {
        n = ReadRaw(raw, 4);
    }
    if (n == 4) {
        header.RecId = static_cast<uint16_t>(raw[0] | (raw[1] << 8));
        header.Length = static_cast<uint16_t>(raw[2] | (raw[3] << 8));
        recordLength_ = header.Length;
        readInRecord_ = 0;
    }
    return n;
}

int32_t TXLSStream::Read(void* buffer, int32_t count)
{
    auto* out = static_cast<uint8_t*>(buffer);
    if (joining_) return ReadJoined(out, count);
    int32_t n = ReadRaw(out, count);
    readInRecord_ += n;
    DecryptRead(out, n);
    return n;
}

// Refuses while decrypting because the bytes would have to be changed in place, and while joining
// because headers may lie between them. Only the current piece is tried, so a caller needs Read as
// the fallback, which also moves on to the next piece.
std::span<const uint8_t> TXLSStream::ReadInPlace(int32_t count)
{
    if (joining_ || decrypting_ || count < 0 || count > size_ - position_) return {};
    const uint8_t* bytes = InPiece(position_, count);
    if (!bytes) return {};
    position_ += count;
    readInRecord_ += count;
    return {bytes, static_cast<size_t>(count)};
}

std::shared_ptr<const void> TXLSStream::BytesOwner() const
{
    // An open compound document holds the bytes itself, so it comes first.
    if (compound_) return compound_;
    return bytes_;
}

// Fills the buffer across record borders. With 10 bytes left in the record and 30 wanted, it reads
// 10, takes the CONTINUE header and reads 20 more from its data. A short result means the stream
// ended.
int32_t TXLSStream::ReadJoined(uint8_t* buffer, int32_t count)
{
    // A record ends where its own length says; the data runs on in the next record, which
    // must be a CONTINUE (or a drawing record that continues itself).
    int32_t done = 0;
    while (done < count) {
        int64_t left = recordLength_ - readInRecord_;
        if (left <= 0) {
            int64_t at = position_;
            TXLSRecordHeader next;
            if (ReadHeader(next) < 4) break;
            if (next.RecId != BIFF_CONTINUE && next.RecId != BIFF_MSODRAWINGGROUP && next.RecId != BIFF_GELFRAME) {
                // Steps back to the header just read, so the foreign record can still be read
                // after the exception.
                position_ = at;
                throw EXLSError(Format("CONTINUE record is missing: found record %s at offset 0x%08llX",
                                       XLSRecordText(next.RecId).c_str(), static_cast<unsigned long long>(at)));
            }
            // Goes round again instead of reading at once, because the new record may be empty and
            // then the next header is due.
            continue;
        }
        int32_t part = static_cast<int32_t>(std::min<int64_t>(count - done, left));
        int32_t n = ReadRaw(buffer + done, part);
        DecryptRead(buffer + done, n);
        readInRecord_ += n;
        done += n;
        if (n < part) break;
    }
    return done;
}

int32_t TXLSStream::ReadClear(void* buffer, int32_t count)
{
    // Switches decryption off for one Read and restores the former state, so it also works on a
    // stream that is not decrypting.
    bool decrypting = decrypting_;
    decrypting_ = false;
    int32_t n = Read(buffer, count);
    decrypting_ = decrypting;
    return n;
}

int32_t TXLSStream::ReadClearSkip(void* buffer, int32_t count)
{
    // The key stream follows stream positions, so bytes read in the clear use it up as well.
    return ReadClear(buffer, count);
}

uint16_t TXLSStream::PeekRecordId()
{
    if (size_ - position_ < 4) return 0;
    if (const uint8_t* direct = InPiece(position_, 2)) return static_cast<uint16_t>(direct[0] | (direct[1] << 8));
    uint8_t id[2];
    CopyAt(position_, id, 2);
    return static_cast<uint16_t>(id[0] | (id[1] << 8));
}

// Walks the headers with a local offset and leaves position_ alone. A record of 100 bytes followed
// by CONTINUE records of 50 and 20 gives 170; the 4-byte headers are not counted.
int64_t TXLSStream::ContinuedLength(uint16_t recordLength)
{
    // Headers are never encrypted, so they are read straight from the bytes.
    int64_t at = std::min<int64_t>(position_ + recordLength, size_);
    int64_t total = at - std::min(position_, size_);
    while (size_ - at >= 4) {
        uint8_t header[4];
        CopyAt(at, header, 4);
        if ((header[0] | (header[1] << 8)) != BIFF_CONTINUE) break;
        // A last record that claims more than the stream holds counts only with the bytes present.
        int64_t length = std::min<int64_t>(header[2] | (header[3] << 8), size_ - at - 4);
        total += length;
        at += 4 + length;
    }
    return total;
}

void TXLSStream::BeginContinue()
{
    joining_ = true;
}

void TXLSStream::EndContinue()
{
    joining_ = false;
}

int32_t TXLSStream::ReadUnicodeString(int32_t len, std::u16string& text)
{
    text.clear();
    uint8_t flag = 0;
    // No option byte means no text and a result of 0.
    if (Read(&flag, 1) < 1) return 0;
    int32_t width = flag == 1 ? 2 : 1;
    int32_t done = 1;
    uint8_t chunk[512];
    // Read in chunks so that a hostile length never sizes an allocation.
    for (int32_t left = std::max(len, 0); left > 0;) {
        // At most 256 characters a turn, so wide ones just fill the 512-byte chunk. For 300 wide
        // characters the turns read 512 and 88 bytes, and with the option byte the result is 601.
        int32_t want = std::min<int32_t>(left, sizeof chunk / 2) * width;
        int32_t n = Read(chunk, want);
        done += n;
        // Half of a wide character at the end of the data is left out of the text, though its byte
        // counts in the result.
        for (int32_t i = 0; i + width <= n; i += width)
            text.push_back(width == 2 ? static_cast<char16_t>(chunk[i] | (chunk[i + 1] << 8))
                                      : static_cast<char16_t>(chunk[i]));
        if (n < want) break;
        left -= want / width;
    }
    return done;
}

// Reads header and data into a reused record, so the old content is cleared first. Each part is
// decrypted separately, since the joined headers between them are clear.
bool TXLSStream::ReadRecord(TXLSRecord& record, bool joinContinue)
{
    record.Data.clear();
    record.ContinueStarts.clear();
    record.Offset = position_;
    TXLSRecordHeader header;
    if (ReadHeader(header) < 4) {
        // One to three stray bytes at the end are no record. Going back to them makes a repeated
        // call return false again.
        position_ = record.Offset;
        return false;
    }
    record.RecId = header.RecId;
    if (header.RecId == BIFF_CONTINUE && lastRecId_ == 0)
        throw EXLSError(Format("CONTINUE record at offset 0x%08llX follows no record",
                               static_cast<unsigned long long>(record.Offset)));
    auto readData = [&](const TXLSRecordHeader& h, int64_t at) {
        int64_t left = size_ - position_;
        // Checked before the buffer grows, so a record is delivered whole or not at all.
        if (h.Length > left)
            throw EXLSError(Format("Record %s at offset 0x%08llX: length %u runs past the end "
                                   "of the stream (%lld bytes left)",
                                   XLSRecordText(h.RecId).c_str(), static_cast<unsigned long long>(at), h.Length,
                                   static_cast<long long>(left)));
        size_t start = record.Data.size();
        record.Data.resize(start + h.Length);
        // Taken after the resize, which may move the buffer.
        uint8_t* data = record.Data.data() + start;
        if (IsClearRecord(h.RecId)) {
            ReadClearSkip(data, h.Length);
        } else if (h.RecId == BIFF_BOUNDSHEET && h.Length >= 4) {
            // Its first 4 bytes (a stream offset) stay clear.
            ReadClearSkip(data, 4);
            Read(data + 4, h.Length - 4);
        } else {
            Read(data, h.Length);
        }
    };
    readData(header, record.Offset);
    // A CONTINUE delivered by itself does not replace the id, so several in a row still follow a
    // real record.
    if (header.RecId != BIFF_CONTINUE) lastRecId_ = header.RecId;
    while (joinContinue && PeekRecordId() == BIFF_CONTINUE) {
        int64_t at = position_;
        ReadHeader(header);
        // Noted before the data is appended: 8224 bytes followed by a CONTINUE of 100 give the
        // start 8224 and 8324 bytes in all.
        record.ContinueStarts.push_back(static_cast<uint32_t>(record.Data.size()));
        readData(header, at);
    }
    return true;
}

bool TXLSStream::CheckPassword(std::span<const uint8_t> filePass, std::u16string_view password)
{
    // The decryptor is kept between calls, so several passwords can be tried on it until Close.
    if (!decryptor_) decryptor_ = std::make_unique<TXLSDecryptor>();
    return decryptor_->CheckPassword(filePass, password);
}

bool TXLSStream::StartDecrypt(std::span<const uint8_t> filePass, std::u16string_view password)
{
    if (!CheckPassword(filePass, password)) return false;
    // No offset needs to be handed over, because DecryptRead passes absolute stream positions.
    decrypting_ = true;
    return true;
}

void TXLSStream::OpenWrite(TStream& target)
{
    Close();
    target_ = &target;
}

void TXLSStream::WriteRaw(const void* buffer, int32_t count)
{
    if (!target_) throw EXLSError("The workbook stream is not open for writing");
    if (count > 0) target_->WriteBuffer(buffer, count);
}

void TXLSStream::WriteHeader(uint16_t id, uint16_t length)
{
    if (!target_) throw EXLSError("The workbook stream is not open for writing");
    // Remembered before the header is written, so that Write can come back and patch the length.
    headerPosition_ = target_->GetPosition();
    uint8_t raw[4] = {static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8), static_cast<uint8_t>(length),
                      static_cast<uint8_t>(length >> 8)};
    WriteRaw(raw, 4);
    writtenInRecord_ = 0;
    declaredLength_ = length;
}

void TXLSStream::WriteWord(uint16_t value)
{
    uint8_t raw[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
    Write(raw, 2);
}

void TXLSStream::WriteByte(uint8_t value)
{
    Write(&value, 1);
}

// Bytes written this way are not counted in writtenInRecord_, so they do not bring the split limit
// nearer.
void TXLSStream::WriteBuffer(const void* buffer, int32_t count)
{
    WriteRaw(buffer, count);
}

void TXLSStream::Write(const void* buffer, int32_t count)
{
    auto* in = static_cast<const uint8_t*>(buffer);
    // A limit of 0 turns splitting off, and before the first header there is no record to split. A
    // record filled exactly to the limit stays open; the CONTINUE comes only with the next byte.
    while (splitLimit_ > 0 && headerPosition_ >= 0 && writtenInRecord_ + count > splitLimit_) {
        int32_t first = static_cast<int32_t>(std::max<int64_t>(splitLimit_ - writtenInRecord_, 0));
        WriteRaw(in, first);
        in += first;
        count -= first;
        // Patch the open record to the limit; the rest of its declared length moves on.
        int64_t end = target_->GetPosition();
        uint8_t limit[2] = {static_cast<uint8_t>(splitLimit_), static_cast<uint8_t>(splitLimit_ >> 8)};
        // The length field lies behind the 2-byte id. The target must therefore be able to seek;
        // the position goes back to the end afterwards.
        target_->Seek(headerPosition_ + 2, soBeginning);
        target_->WriteBuffer(limit, 2);
        target_->Seek(end, soBeginning);
        int64_t rest = std::max<int64_t>(declaredLength_ - splitLimit_, 0);
        WriteHeader(BIFF_CONTINUE, static_cast<uint16_t>(std::min<int64_t>(rest, splitLimit_)));
        // WriteHeader stored the capped length, so the true remainder is put back. With a limit of
        // 8224 and 20000 declared, the CONTINUE says 8224 while 11776 stay due, and the next one
        // declares 3552.
        declaredLength_ = rest;
    }
    WriteRaw(in, count);
    writtenInRecord_ += count;
}

void TXLSStream::WriteShortString(std::string_view s)
{
    if (s.empty()) {
        WriteByte(0);
        return;
    }
    // The option byte is not a character: a 1 followed by 6 bytes counts as 3 characters, a 0
    // followed by 6 bytes as 6.
    size_t chars = s[0] == 1 ? (s.size() - 1) / 2 : s.size() - 1;
    if (chars > 255) throw EXLSError(Format("A short string holds at most 255 characters, not %zu", chars));
    WriteByte(static_cast<uint8_t>(chars));
    Write(s.data(), static_cast<int32_t>(s.size()));
}

// Splits by itself at 8224 whatever the split limit is: 10000 bytes become a record of 8224 and a
// CONTINUE of 1776. A length of 0 or less still writes the header, with length 0.
void TXLSStream::WriteRecord(uint16_t id, const void* data, int32_t length)
{
    auto* in = static_cast<const uint8_t*>(data);
    int32_t piece = std::min(std::max(length, 0), XLS_MAX_RECORD_LENGTH_97);
    WriteHeader(id, static_cast<uint16_t>(piece));
    WriteRaw(in, piece);
    for (int32_t done = piece; done < length; done += piece) {
        piece = std::min(length - done, XLS_MAX_RECORD_LENGTH_97);
        WriteHeader(BIFF_CONTINUE, static_cast<uint16_t>(piece));
        WriteRaw(in + done, piece);
    }
}

}  // namespace ov::xls
