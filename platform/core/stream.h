// TStream: the abstract byte stream with positioned reads and writes.
#pragma once

#include <cstdint>
#include <vector>

namespace ov {

enum TSeekOrigin { soBeginning, soCurrent, soEnd };

// A sequence of bytes with a position. Reading past the end reads nothing; seeking past
// the end is allowed (a write there extends the stream); seeking before 0 throws EStreamError.
class TStream {
public:
    TStream() = default;
    TStream(const TStream&) = delete;
    TStream& operator=(const TStream&) = delete;
    virtual ~TStream();

    // Bytes read, 0 at the end.
    virtual int64_t Read(void* buffer, int64_t count) = 0;
    // Bytes written.
    virtual int64_t Write(const void* buffer, int64_t count) = 0;
    // Returns the new position.
    virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;
    // The size in bytes; asking moves nothing, so a reader may ask at any time.
    virtual int64_t GetSize() const = 0;
    virtual void SetSize(int64_t size) = 0;

    int64_t GetPosition();
    void SetPosition(int64_t position);
    // EReadError when fewer than count bytes are there.
    void ReadBuffer(void* buffer, int64_t count);
    // EWriteError when fewer than count bytes were written.
    void WriteBuffer(const void* buffer, int64_t count);
    // Copies count bytes from source's position; count 0 copies the whole source from its
    // start. Returns the bytes copied; EReadError when the source has fewer.
    int64_t CopyFrom(TStream& source, int64_t count);
};

// The whole content of a stream from its start: one read of the announced size, then whatever
// more the stream really has (a stream may grow, or announce less than it holds).
std::vector<uint8_t> ReadWholeStream(TStream& source);

}  // namespace ov
