// TByteSink: a stream that collects written bytes in memory, for writing large streams.
#pragma once
#include "platform/core/large_buffer.h"
#include "platform/core/stream.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ov::xlsrec {

// Appending copies the bytes once and fills nothing first; room reserved up front saves the
// copies and page faults of growing (a workbook stream runs to tens of megabytes).
class TByteSink : public TStream {
public:
    void Reserve(size_t bytes) { ReserveLarge(data_, bytes); }
    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t GetSize() const override { return static_cast<int64_t>(data_.size()); }
    void SetSize(int64_t size) override;
    // The bytes, leaving the sink empty.
    std::vector<uint8_t> TakeBytes();

private:
    std::vector<uint8_t> data_;
    int64_t position_ = 0;
};

}  // namespace ov::xlsrec
