// A byte-counting stream for benchmarks that time writers.
#pragma once

#include <cstdint>

#include "platform/core/stream.h"

namespace ov::bench {

// A stream that counts what it is given, so that the figures are the writer's and not those of
// growing a memory block.
class TCountingStream : public TStream {
public:
    int64_t Read(void*, int64_t) override { return 0; }
    int64_t Write(const void*, int64_t count) override
    {
        size_ += count;
        return count;
    }
    int64_t Seek(int64_t, TSeekOrigin) override { return size_; }
    int64_t GetSize() const override { return size_; }
    void SetSize(int64_t size) override { size_ = size; }

private:
    int64_t size_ = 0;
};

}  // namespace ov::bench
