// TFileStream: a stream on a file of the file system.
#pragma once

#include "platform/core/stream.h"

#include <cstdint>
#include <string>

namespace ov {

enum class TFileMode {
    fmCreate,  // creates the file, or empties an existing one; read and write
    fmOpenRead,  // an existing file, read only
    fmOpenWrite,  // an existing file, write only
    fmOpenReadWrite,  // an existing file, read and write
};

class TFileStream : public TStream {
public:
    // EFOpenError with the path and the system's reason.
    TFileStream(const std::string& pathUtf8, TFileMode mode);
    ~TFileStream() override;

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t GetSize() const override;
    // EWriteError when the file cannot be resized.
    void SetSize(int64_t size) override;

    // Hands the written bytes to the system and syncs them to disk (EWriteError).
    void Flush();
    const std::string& FileName() const;
    // The system's error number of the first write the file refused (a full disk, a quota);
    // 0 while every write went through. A short write tells its caller, this tells why.
    int WriteErrno() const { return writeErrno_; }

private:
    std::string fileName_;
    int fd_ = -1;
    int writeErrno_ = 0;
};

}  // namespace ov
