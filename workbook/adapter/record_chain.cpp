// Cutting records into CONTINUE records for writing.
#include "workbook/adapter/record_chain.h"

#include "platform/core/stream.h"
#include "workbook/adapter/excel_string.h"
#include "workbook/adapter/rec_error.h"

#include <algorithm>

namespace ov::xlsrec {

// Collects the bytes of one long record as a list of pieces, the first written under the record's
// own id and the later ones as CONTINUE records. The list starts with one empty piece and never
// shrinks, so there is always a last piece to append to. The Add methods fill that piece and call
// Break when the next part does not fit. Finish then builds linked record objects from the pieces,
// while SaveToStream writes them out directly; both copy or read the pieces and leave them in
// place.
TRecordChain::TRecordChain(uint16_t id) : id_(id), pieces_(1)
{
}

void TRecordChain::Break()
{
    pieces_.emplace_back();
}

void TRecordChain::AddWhole(std::span<const uint8_t> bytes)
{
    // Such a part would not fit even an empty piece. Smaller ones may leave a gap: with 8000 bytes
    // used, a part of 300 opens a new piece and the last 224 bytes stay unused.
    if (bytes.size() > kMaxRecordBody) RaiseRec(rmStringTooLarge);
    if (bytes.size() > Room()) Break();
    pieces_.back().insert(pieces_.back().end(), bytes.begin(), bytes.end());
}

void TRecordChain::AddSplittable(std::span<const uint8_t> bytes, size_t unit)
{
    while (!bytes.empty()) {
        // Rounds the room down to whole units: with 10 bytes left and a unit of 4 it takes 8, and
        // the next round breaks. The unit must lie between 1 and kMaxRecordBody, or the loop could
        // never take anything.
        size_t take = std::min(bytes.size(), Room() / unit * unit);
        if (take == 0) {
            Break();
            continue;
        }
        pieces_.back().insert(pieces_.back().end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(take));
        bytes = bytes.subspan(take);
    }
}

std::pair<size_t, size_t> TRecordChain::AddString(const TExcelString& text)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(text.TotalSize()));
    text.CopyToPtr(bytes.data(), 0);
    if (bytes.size() <= kMaxRecordBody) {
        // Breaking here, before the start is noted, makes the returned position the place where
        // the string really lands; AddWhole then has no need to break.
        if (bytes.size() > Room()) Break();
        std::pair<size_t, size_t> start {PieceIndex(), PieceOffset()};
        AddWhole(bytes);
        return start;
    }
    const uint8_t flags = text.OptionFlags();
    const size_t charSize = (flags & 1) ? 2 : 1;
    // Length field, option byte, then 2 bytes if flag 0x08 is set and 4 if 0x04 is set: a 2-byte
    // length with both flags gives 9.
    size_t header = static_cast<size_t>(text.StrLenLength()) + 1 + ((flags & 0x08) ? 2 : 0) + ((flags & 0x04) ? 4 : 0);
    size_t chars = static_cast<size_t>(text.StrLen());
    size_t first = std::min<size_t>(chars, 1);
    if (Room() < header + first * charSize) Break();
    std::pair<size_t, size_t> start {PieceIndex(), PieceOffset()};
    const uint8_t* at = bytes.data();
    pieces_.back().insert(pieces_.back().end(), at, at + header);
    at += header;
    while (chars > 0) {
        size_t take = std::min(chars, Room() / charSize);
        if (take == 0) {
            Break();
            // Only the character width bit is repeated. It leaves 8223 bytes of room, so a piece
            // of 2-byte characters takes 4111 of them and one byte stays free.
            pieces_.back().push_back(static_cast<uint8_t>(flags & 1));
            continue;
        }
        pieces_.back().insert(pieces_.back().end(), at, at + take * charSize);
        at += take * charSize;
        chars -= take;
    }
    AddSplittable({at, text.RTFRuns().size()}, 4);
    at += text.RTFRuns().size();
    AddSplittable({at, text.FarEastData().size()}, 1);
    return start;
}

// Adds 4 header bytes for each piece passed. Pieces of 8224 and 100 bytes start at 0 and 8228;
// asking for piece 2, one past the last, gives the full 8332, which TotalSize relies on.
int64_t TRecordChain::PieceStart(size_t piece) const
{
    int64_t start = 0;
    for (size_t i = 0; i < piece; ++i) start += 4 + static_cast<int64_t>(pieces_[i].size());
    return start;
}

std::unique_ptr<TBaseRecord> TRecordChain::Finish()
{
    std::unique_ptr<TBaseRecord> record = MakeRecord(id_, TRecordBody(pieces_[0]));
    TBaseRecord* tail = record.get();
    for (size_t i = 1; i < pieces_.size(); ++i) {
        auto next = std::make_unique<TContinueRecord>(TRecordBody(pieces_[i]));
        TBaseRecord* added = next.get();
        tail->AddContinue(std::move(next));
        // Each CONTINUE hangs on the one before it, the same linking that CreateRecord makes when
        // reading.
        tail = added;
    }
    return record;
}

void TRecordChain::SaveToStream(TStream& stream) const
{
    for (size_t i = 0; i < pieces_.size(); ++i) WriteRecord(stream, i == 0 ? id_ : uint16_t(xrCONTINUE), pieces_[i]);
}

int64_t TRecordChain::TotalSize() const
{
    return PieceStart(pieces_.size());
}

void WriteRecord(TStream& stream, uint16_t id, std::span<const uint8_t> body)
{
    uint8_t header[4];
    SetWord(header, 0, id);
    // The size field has 16 bits, so a body must not exceed 65535 bytes; the pieces of a chain
    // stay far below that.
    SetWord(header, 2, static_cast<uint16_t>(body.size()));
    if (stream.Write(header, 4) != 4) RaiseRec(rmWriteError);
    int64_t size = static_cast<int64_t>(body.size());
    if (size > 0 && stream.Write(body.data(), size) != size) RaiseRec(rmWriteError);
}

}  // namespace ov::xlsrec
