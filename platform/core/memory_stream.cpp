// TMemoryStream: a stream held in memory.
#include "platform/core/memory_stream.h"

#include "platform/core/exception.h"
#include "platform/core/file_stream.h"
#include "platform/core/large_buffer.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace ov {

int64_t TMemoryStream::Read(void* buffer, int64_t count)
{
    const int64_t size = static_cast<int64_t>(data_.size());
    // A position at or beyond the end is no error here; it reads nothing, and a request that
    // crosses the end is cut to what is left.
    if (count <= 0 || position_ >= size) return 0;
    const int64_t n = std::min(count, size - position_);
    std::memcpy(buffer, data_.data() + position_, static_cast<size_t>(n));
    position_ += n;
    return n;
}

int64_t TMemoryStream::Write(const void* buffer, int64_t count)
{
    if (count <= 0) return 0;
    // Tested by subtraction, before the sum is formed, because overflow of a signed sum is
    // undefined.
    if (position_ > std::numeric_limits<int64_t>::max() - count) throw EWriteError("Stream write error: size overflow");
    const int64_t end = position_ + count;
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    if (position_ == static_cast<int64_t>(data_.size())) {
        // Appending, the usual case: no zero-filling of bytes about to be overwritten, and a
        // large buffer grows on large pages.
        if (static_cast<size_t>(end) > data_.capacity())
            ReserveLarge(data_, std::max(static_cast<size_t>(end), data_.capacity() * 2));
        data_.insert(data_.end(), bytes, bytes + count);
    } else {
        // Covers overwriting and writing after a seek beyond the end, where resize fills the gap
        // with zeros. With 10 bytes held and position 15, writing 4 bytes makes the size 19 and
        // bytes 10 to 14 zero.
        if (end > static_cast<int64_t>(data_.size())) data_.resize(static_cast<size_t>(end));
        std::memcpy(data_.data() + position_, bytes, static_cast<size_t>(count));
    }
    position_ = end;
    return count;
}

// Moves only the position. It may land beyond the end without growing the data; a later Write
// there does that. On an exception the position is unchanged.
int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin)
{
    int64_t base = 0;
    if (origin == soCurrent)
        base = position_;
    else if (origin == soEnd)
        base = static_cast<int64_t>(data_.size());
    // base is never negative, so only a positive offset can overflow. The first test
    // short-circuits, which keeps base + offset from being computed in that case.
    if ((offset > 0 && base > std::numeric_limits<int64_t>::max() - offset) || base + offset < 0)
        throw EStreamError("Seek to an invalid position: " + std::to_string(offset) + " from " + std::to_string(base));
    position_ = base + offset;
    return position_;
}

int64_t TMemoryStream::GetSize() const
{
    return static_cast<int64_t>(data_.size());
}

void TMemoryStream::SetSize(int64_t size)
{
    if (size < 0) throw EStreamError("Invalid stream size: " + std::to_string(size));
    data_.resize(static_cast<size_t>(size));
    position_ = std::min(position_, size);
}

void TMemoryStream::SetBytes(std::vector<uint8_t> bytes)
{
    data_ = std::move(bytes);
    position_ = 0;
}

uint8_t* TMemoryStream::Memory()
{
    return data_.empty() ? nullptr : data_.data();
}

const uint8_t* TMemoryStream::Memory() const
{
    return data_.empty() ? nullptr : data_.data();
}

std::span<const uint8_t> TMemoryStream::Bytes() const
{
    return {data_.data(), data_.size()};
}

void TMemoryStream::Clear()
{
    data_.clear();
    // clear() alone keeps the capacity; this asks the vector to give the memory back as well.
    data_.shrink_to_fit();
    position_ = 0;
}

void TMemoryStream::LoadFromFile(const std::string& path)
{
    TFileStream file(path, TFileMode::fmOpenRead);
    LoadFromStream(file);
}

void TMemoryStream::SaveToFile(const std::string& path)
{
    TFileStream file(path, TFileMode::fmCreate);
    SaveToStream(file);
}

void TMemoryStream::LoadFromStream(TStream& source)
{
    source.SetPosition(0);
    const int64_t size = source.GetSize();
    // Read into a separate vector, so that an exception during the read leaves the old content and
    // position as they were. The source's own position has been moved by then.
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    source.ReadBuffer(bytes.data(), size);
    data_ = std::move(bytes);
    position_ = 0;
}

void TMemoryStream::SaveToStream(TStream& target)
{
    // position_ plays no part: the content is written from its first byte, and this stream's
    // position stays where it was.
    target.WriteBuffer(data_.data(), static_cast<int64_t>(data_.size()));
}

}  // namespace ov

namespace ov {

std::vector<uint8_t> TMemoryStream::TakeBytes()
{
    std::vector<uint8_t> bytes = std::move(data_);
    // A moved-from vector is only promised to be valid, not empty, so it is cleared explicitly.
    data_.clear();
    position_ = 0;
    return bytes;
}

}  // namespace ov
