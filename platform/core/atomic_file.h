// TAtomicFileStream: writes a file so that it is either replaced whole or left as it was.
#pragma once

#include "platform/core/file_replacement.h"
#include "platform/core/stream.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace ov {

class TFileStream;

// Writes into a new temporary file beside the target (TFileReplacement); Commit() flushes,
// syncs and renames it over the target. Destroyed without Commit, the temporary file is
// removed and the target is untouched.
class TAtomicFileStream : public TStream {
public:
    // EFOpenError when the temporary file cannot be created.
    explicit TAtomicFileStream(const std::string& pathUtf8);
    ~TAtomicFileStream() override;

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t GetSize() const override;
    void SetSize(int64_t size) override;

    // EWriteError on any failure; the old file is then untouched. Only once.
    void Commit();
    const std::string& FileName() const;
    const std::string& TempFileName() const;
    // Why the first refused write failed (TFileStream::WriteErrno); 0 when none was refused.
    int WriteErrno() const;

private:
    TFileReplacement replacement_;
    std::unique_ptr<TFileStream> file_;
    bool committed_ = false;
};

// Replaces the file's content by bytes atomically (EFOpenError, EWriteError; a write the file
// system refused says why: "Cannot write file ...: <reason>").
void WriteFileAtomically(const std::string& pathUtf8, std::string_view bytes);

}  // namespace ov
