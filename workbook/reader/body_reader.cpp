// TBodyReader: a bounded little-endian reader over one record's data, with a sticky error.
#include "workbook/reader/body_reader.h"

#include "workbook/reader/xls_stream.h"

#include <bit>
#include <cstring>

namespace ov::xls {

// Serves little-endian fields from a viewed byte span, moving one shared position forward. Reads
// first ask Take whether the bytes are there; the first shortfall sets a sticky flag, after which
// reads give zeros or empty spans and the position stays put. A caller can thus read a whole
// record and then call Check, which turns the flag into an exception. The viewed bytes must
// outlive the reader.
TBodyReader::TBodyReader(std::span<const uint8_t> data, const char* recordName) : data_(data), recordName_(recordName)
{
}

bool TBodyReader::Take(size_t count)
{
    if (failed_) return false;
    // position_ never exceeds the size, so this subtraction cannot wrap, whereas position_ + count
    // could for a huge count.
    if (count > data_.size() - position_) {
        failed_ = true;
        needed_ = position_ + count;
        return false;
    }
    return true;
}

uint8_t TBodyReader::Byte()
{
    if (!Take(1)) return 0;
    return data_[position_++];
}

uint16_t TBodyReader::Word()
{
    if (!Take(2)) return 0;
    uint16_t value = uint16_t(data_[position_] | (data_[position_ + 1] << 8));
    position_ += 2;
    return value;
}

uint32_t TBodyReader::DWord()
{
    if (!Take(4)) return 0;
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | data_[position_ + size_t(i)];
    position_ += 4;
    return value;
}

double TBodyReader::Double()
{
    // The low half comes first in the data; two separate statements fix the order of the reads.
    uint64_t low = DWord();
    uint64_t high = DWord();
    return std::bit_cast<double>(low | (high << 32));
}

std::span<const uint8_t> TBodyReader::Bytes(size_t count)
{
    if (!Take(count)) return {};
    auto bytes = data_.subspan(position_, count);
    position_ += count;
    return bytes;
}

void TBodyReader::Skip(size_t count)
{
    if (Take(count)) position_ += count;
}

void TBodyReader::SetPosition(size_t position)
{
    if (failed_) return;
    if (position > data_.size()) {
        failed_ = true;
        needed_ = position;
        return;
    }
    position_ = position;
}

void TBodyReader::Check() const
{
    if (failed_)
        throw EXLSError(std::string(recordName_) + " record: expected at least " + std::to_string(needed_) +
                        " bytes of data; found " + std::to_string(data_.size()));
}

void TBodyReader::Fail(const std::string& what) const
{
    throw EXLSError(std::string(recordName_) + " record: " + what);
}

}  // namespace ov::xls
