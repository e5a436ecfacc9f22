// TMemoryStream: a stream held in memory.
#pragma once

#include "platform/core/stream.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace ov {

class TMemoryStream : public TStream {
public:
    TMemoryStream() = default;

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t GetSize() const override;
    // Grows with zero bytes or cuts; the position is kept, but not beyond the new size.
    void SetSize(int64_t size) override;

    // The bytes, valid until the next change of size; nullptr when empty.
    uint8_t* Memory();
    const uint8_t* Memory() const;
    std::span<const uint8_t> Bytes() const;
    // Empties the stream and sets the position to 0.
    void Clear();
    // Hands the bytes over without copying them; the stream is empty afterwards.
    std::vector<uint8_t> TakeBytes();
    // Takes the bytes over without copying them as the whole content; position 0.
    void SetBytes(std::vector<uint8_t> bytes);
    // Replaces the content by the file's (EFOpenError, EReadError); position 0.
    void LoadFromFile(const std::string& path);
    // Writes the whole content to a new file (EFOpenError, EWriteError).
    void SaveToFile(const std::string& path);
    // Replaces the content by the whole of another stream, read from its start; position 0.
    void LoadFromStream(TStream& source);
    // Writes the whole content at the other stream's position.
    void SaveToStream(TStream& target);

private:
    std::vector<uint8_t> data_;
    int64_t position_ = 0;
};

}  // namespace ov
