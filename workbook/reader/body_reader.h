// TBodyReader: a bounded little-endian reader over one record's data, with a sticky error.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace ov::xls {

// Reads fields in order; a read past the end yields 0 and marks the reader failed, so a
// handler reads all its fields and calls Check once. Check throws EXLSError naming the
// record, the bytes it needed and the bytes there are.
class TBodyReader {
public:
    // recordName names the record in error texts ("FONT").
    TBodyReader(std::span<const uint8_t> data, const char* recordName);

    uint8_t Byte();
    uint16_t Word();
    uint32_t DWord();
    double Double();
    // The next count bytes (empty, and failed, when fewer remain).
    std::span<const uint8_t> Bytes(size_t count);
    void Skip(size_t count);
    void SetPosition(size_t position);

    size_t Position() const { return position_; }
    size_t Size() const { return data_.size(); }
    size_t Remaining() const { return failed_ ? 0 : data_.size() - position_; }
    bool Failed() const { return failed_; }
    // Throws when any read ran past the end.
    void Check() const;
    // Throws the reader's error text for a field of the record that holds a bad value.
    [[noreturn]] void Fail(const std::string& what) const;

private:
    bool Take(size_t count);

    std::span<const uint8_t> data_;
    const char* recordName_;
    size_t position_ = 0;
    size_t needed_ = 0;  // the end of the first read that failed
    bool failed_ = false;
};

}  // namespace ov::xls
