// TStream: the abstract byte stream with positioned reads and writes.
#include "platform/core/stream.h"

#include "platform/core/exception.h"
#include "platform/core/large_buffer.h"

#include <algorithm>
#include <string>
#include <vector>

namespace ov {

// Builds whole-count operations on the virtual Read, Write, Seek and GetSize. ReadBuffer and
// WriteBuffer make a single call and turn a short count into an exception; CopyFrom moves its data
// through them in chunks, so when it throws, earlier chunks are already written. ReadWholeStream
// instead takes whatever the source delivers and accepts a short read.
TStream::~TStream() = default;

int64_t TStream::GetPosition()
{
    return Seek(0, soCurrent);
}

void TStream::SetPosition(int64_t position)
{
    Seek(position, soBeginning);
}

void TStream::ReadBuffer(void* buffer, int64_t count)
{
    if (count < 0) throw EReadError("Stream read error: negative count " + std::to_string(count));
    // A count of 0 skips the virtual call, so buffer is not touched then.
    const int64_t got = count == 0 ? 0 : Read(buffer, count);
    if (got != count)
        throw EReadError("Stream read error: expected " + std::to_string(count) + " bytes, found " +
                         std::to_string(got));
}

void TStream::WriteBuffer(const void* buffer, int64_t count)
{
    if (count < 0) throw EWriteError("Stream write error: negative count " + std::to_string(count));
    const int64_t put = count == 0 ? 0 : Write(buffer, count);
    if (put != count)
        throw EWriteError("Stream write error: wrote " + std::to_string(put) + " of " + std::to_string(count) +
                          " bytes");
}

int64_t TStream::CopyFrom(TStream& source, int64_t count)
{
    if (count < 0) throw EReadError("Stream read error: negative count " + std::to_string(count));
    if (count == 0) {
        source.SetPosition(0);
        count = source.GetSize();
    }
    constexpr int64_t kChunk = 64 * 1024;
    // One buffer of at most 64 KB serves the whole copy: 150000 bytes go as 65536, 65536 and
    // 18928.
    std::vector<uint8_t> buffer(static_cast<size_t>(std::min(count, kChunk)));
    int64_t left = count;
    while (left > 0) {
        const int64_t n = std::min(left, kChunk);
        source.ReadBuffer(buffer.data(), n);
        WriteBuffer(buffer.data(), n);
        left -= n;
    }
    return count;
}

std::vector<uint8_t> ReadWholeStream(TStream& source)
{
    int64_t announced = std::max<int64_t>(source.GetSize(), 0);
    source.Seek(0, soBeginning);
    std::vector<uint8_t> bytes;
    ReserveLarge(bytes, static_cast<size_t>(announced));
    bytes.resize(static_cast<size_t>(announced));
    // Cuts the buffer to what the read really gave; a negative result counts as nothing.
    bytes.resize(static_cast<size_t>(std::max<int64_t>(source.Read(bytes.data(), announced), 0)));
    uint8_t block[65536];
    // Picks up bytes beyond the announced size and leaves the source at its end.
    for (;;) {
        int64_t got = source.Read(block, sizeof block);
        if (got <= 0) break;
        bytes.insert(bytes.end(), block, block + got);
    }
    return bytes;
}

}  // namespace ov
