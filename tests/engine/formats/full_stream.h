// FullStream: a memory stream that accepts only a limited number of bytes, like a full disk.
#pragma once

#include "platform/core/memory_stream.h"

#include <algorithm>
#include <cstdint>

namespace ov::test {

class FullStream : public TMemoryStream {
public:
    explicit FullStream(int64_t room) : room_(room) { }
    int64_t Write(const void* buffer, int64_t count) override
    {
        const int64_t n = std::min(count, room_);
        room_ -= n;
        return TMemoryStream::Write(buffer, n);
    }

private:
    int64_t room_;
};

}  // namespace ov::test
