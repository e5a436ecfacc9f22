// TAtomicFileStream: writes a file so that it is either replaced whole or left as it was.
#include "platform/core/atomic_file.h"

#include "platform/core/exception.h"
#include "platform/core/file_stream.h"

#include <cstring>

namespace ov {

// Members are initialised in the order of their declaration, so replacement_ has to be declared
// before file_, which opens the temporary name it supplies.
TAtomicFileStream::TAtomicFileStream(const std::string& pathUtf8)
    : replacement_(pathUtf8),
      file_(std::make_unique<TFileStream>(replacement_.TempFileName(), TFileMode::fmOpenReadWrite))
{
}

TAtomicFileStream::~TAtomicFileStream() = default;

int64_t TAtomicFileStream::Read(void* buffer, int64_t count)
{
    return file_->Read(buffer, count);
}

int64_t TAtomicFileStream::Write(const void* buffer, int64_t count)
{
    // Once committed, the stream takes no more bytes and reports 0 written.
    if (committed_) return 0;
    return file_->Write(buffer, count);
}

int64_t TAtomicFileStream::Seek(int64_t offset, TSeekOrigin origin)
{
    return file_->Seek(offset, origin);
}

int64_t TAtomicFileStream::GetSize() const
{
    return file_->GetSize();
}

void TAtomicFileStream::SetSize(int64_t size)
{
    file_->SetSize(size);
}

void TAtomicFileStream::Commit()
{
    if (committed_) throw EWriteError("File \"" + FileName() + "\" was already written");
    // Buffered bytes must reach the temporary file before it takes the target's place, or the new
    // file could lack its end.
    file_->Flush();
    replacement_.Commit();
    // Set last: if the flush or the replacement throws, the stream does not count as written.
    committed_ = true;
}

const std::string& TAtomicFileStream::FileName() const
{
    return replacement_.FileName();
}

const std::string& TAtomicFileStream::TempFileName() const
{
    return replacement_.TempFileName();
}

int TAtomicFileStream::WriteErrno() const
{
    return file_->WriteErrno();
}

// Commit is reached only after every byte was accepted; a failed write leaves by exception before
// it, so the target is not replaced.
void WriteFileAtomically(const std::string& pathUtf8, std::string_view bytes)
{
    TAtomicFileStream file(pathUtf8);
    try {
        file.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    } catch (const EWriteError&) {
        // Why the bytes did not all go (a full disk) is what the user can act on.
        if (file.WriteErrno() != 0)
            throw EWriteError("Cannot write file \"" + pathUtf8 + "\": " + std::strerror(file.WriteErrno()));
        // Without an error number there is no reason to add, so the original exception goes on
        // unchanged.
        throw;
    }
    file.Commit();
}

}  // namespace ov
