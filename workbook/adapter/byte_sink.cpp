// Collecting written bytes in memory.
#include "workbook/adapter/byte_sink.h"

#include "platform/core/exception.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace ov::xlsrec {

// Keeps a growable byte vector behind the stream interface, with one position shared by reading,
// writing and seeking. The position may lie past the end: a read there returns 0, and a write
// first fills the gap with zeros. Taking the bytes moves the vector out and rewinds, so the sink
// can be filled again.
int64_t TByteSink::Read(void* buffer, int64_t count)
{
    const int64_t size = GetSize();
    if (count <= 0 || position_ >= size) return 0;
    const int64_t n = std::min(count, size - position_);
    std::memcpy(buffer, data_.data() + position_, static_cast<size_t>(n));
    position_ += n;
    return n;
}

int64_t TByteSink::Write(const void* buffer, int64_t count)
{
    if (count <= 0) return 0;
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    const auto at = static_cast<size_t>(position_);
    const auto n = static_cast<size_t>(count);
    if (at == data_.size()) {
        data_.insert(data_.end(), bytes, bytes + n);
    } else {
        if (at > data_.size()) data_.resize(at);
        // Replaces what lies inside and appends the rest: with 10 bytes held, position 8 and count
        // 5, 2 bytes are overwritten and 3 added.
        const size_t inside = std::min(n, data_.size() - at);
        std::memcpy(data_.data() + at, bytes, inside);
        data_.insert(data_.end(), bytes + inside, bytes + n);
    }
    position_ += count;
    return count;
}

int64_t TByteSink::Seek(int64_t offset, TSeekOrigin origin)
{
    int64_t base = origin == soCurrent ? position_ : origin == soEnd ? GetSize() : 0;
    if (base + offset < 0) throw EStreamError("Seek to an invalid position: " + std::to_string(base + offset));
    position_ = base + offset;
    return position_;
}

void TByteSink::SetSize(int64_t size)
{
    if (size < 0) throw EStreamError("Invalid stream size: " + std::to_string(size));
    data_.resize(static_cast<size_t>(size));
    // Shrinking pulls the position back to the new end; growing leaves it alone.
    position_ = std::min(position_, size);
}

std::vector<uint8_t> TByteSink::TakeBytes()
{
    std::vector<uint8_t> bytes = std::move(data_);
    data_.clear();
    position_ = 0;
    return bytes;
}

}  // namespace ov::xlsrec
