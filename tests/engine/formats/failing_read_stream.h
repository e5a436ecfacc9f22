// FailingReadStream: a read-only stream over given bytes whose reads fail with EReadError once
// a number of bytes has been delivered, like a file on a failing disk or a broken network
// share. It is no memory stream, so readers go through their buffered path.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "platform/core/exception.h"
#include "platform/core/stream.h"

namespace ov::test {

class FailingReadStream : public TStream {
public:
    static constexpr const char* kMessage = "The device reported an input/output error";

    FailingReadStream(std::string bytes, int64_t failAfter) : bytes_(std::move(bytes)), failAfter_(failAfter) { }

    int64_t Read(void* buffer, int64_t count) override
    {
        if (count <= 0) return 0;
        if (position_ >= failAfter_ && position_ < int64_t(bytes_.size())) throw EReadError(kMessage);
        const int64_t end = std::min({position_ + count, failAfter_, int64_t(bytes_.size())});
        const int64_t n = std::max<int64_t>(0, end - position_);
        if (n > 0) std::memcpy(buffer, bytes_.data() + position_, size_t(n));
        position_ += n;
        return n;
    }
    int64_t Write(const void*, int64_t) override { throw EWriteError("The stream is read-only"); }
    int64_t Seek(int64_t offset, TSeekOrigin origin) override
    {
        const int64_t base = origin == soBeginning ? 0 : origin == soCurrent ? position_ : int64_t(bytes_.size());
        if (base + offset < 0) throw EStreamError("Seek before the start of the stream");
        position_ = base + offset;
        return position_;
    }
    void SetSize(int64_t) override { throw EWriteError("The stream is read-only"); }
    int64_t GetSize() const override { return int64_t(bytes_.size()); }

private:
    std::string bytes_;
    int64_t failAfter_;
    int64_t position_ = 0;
};

}  // namespace ov::test
