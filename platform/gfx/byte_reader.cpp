// TByteReader: a bounded little-endian reader of picture data with a sticky error.
#include "platform/gfx/byte_reader.h"

namespace ov {

// Every read passes through Has before touching the data, and a failed read or seek moves the
// position to the end, so later reads of one or more bytes fail too unless a valid Seek moves
// back.
uint8_t TByteReader::U8()
{
    if (!Has(1)) {
        failed_ = true;
        pos_ = data_.size();
        return 0;
    }
    return data_[pos_++];
}

uint16_t TByteReader::U16()
{
    auto b = Bytes(2);
    return b.empty() ? 0 : uint16_t(b[0] | (b[1] << 8));
}

uint32_t TByteReader::U32()
{
    auto b = Bytes(4);
    return b.empty() ? 0 : uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
}

uint32_t TByteReader::U32BE()
{
    auto b = Bytes(4);
    return b.empty() ? 0 : (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | uint32_t(b[3]);
}

std::span<const uint8_t> TByteReader::Bytes(uint64_t count)
{
    if (!Has(count)) {
        failed_ = true;
        pos_ = data_.size();
        return {};
    }
    auto result = data_.subspan(size_t(pos_), size_t(count));
    pos_ += count;
    return result;
}

void TByteReader::Seek(uint64_t position)
{
    if (position > data_.size()) {
        failed_ = true;
        pos_ = data_.size();
        return;
    }
    pos_ = position;
}

// The position never passes the end of the data, so the subtraction cannot wrap.
bool TByteReader::Has(uint64_t count, uint64_t size) const
{
    // Dividing first catches products beyond 64 bits, which could wrap to a small number and seem
    // to fit.
    if (size != 0 && count > UINT64_MAX / size) return false;
    return count * size <= data_.size() - pos_;
}

}  // namespace ov
