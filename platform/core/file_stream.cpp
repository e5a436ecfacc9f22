// TFileStream: a stream on a file of the file system.
#include "platform/core/file_stream.h"

#include "platform/core/exception.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace ov {

namespace {

std::string Reason(int error)
{
    return std::strerror(error);
}

int OpenFlags(TFileMode mode)
{
    switch (mode) {
    case TFileMode::fmCreate:
        return O_RDWR | O_CREAT | O_TRUNC;
    case TFileMode::fmOpenRead:
        return O_RDONLY;
    case TFileMode::fmOpenWrite:
        return O_WRONLY;
    case TFileMode::fmOpenReadWrite:
        return O_RDWR;
    }
    // Reached only for a value outside the enumerators; read-only neither creates nor empties a
    // file.
    return O_RDONLY;
}

}  // namespace

TFileStream::TFileStream(const std::string& pathUtf8, TFileMode mode) : fileName_(pathUtf8)
{
    // O_CLOEXEC keeps the descriptor out of programs this process starts. The 0666, less the
    // umask, counts only when fmCreate makes a new file.
    fd_ = ::open(pathUtf8.c_str(), OpenFlags(mode) | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        // Saved at once, since building the message may itself change errno.
        const int error = errno;
        const char* what = mode == TFileMode::fmCreate ? "Cannot create file \"" : "Cannot open file \"";
        throw EFOpenError(what + pathUtf8 + "\": " + Reason(error));
    }
    struct stat info { };
    // Opening a directory read-only succeeds, so it is turned away here. The destructor does not
    // run when a constructor throws, hence the explicit close.
    if (::fstat(fd_, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd_);
        fd_ = -1;
        throw EFOpenError("Cannot open file \"" + pathUtf8 + "\": " + Reason(EISDIR));
    }
}

TFileStream::~TFileStream()
{
    // A failure of close() goes unreported, so a caller that must know its data is on the disk
    // calls Flush() first.
    if (fd_ >= 0) ::close(fd_);
}

int64_t TFileStream::Read(void* buffer, int64_t count)
{
    // Asks again after a short read, so a result below count means the end of the file, or a file
    // opened only for writing.
    int64_t done = 0;
    auto* bytes = static_cast<uint8_t*>(buffer);
    while (done < count) {
        const ssize_t n = ::read(fd_, bytes + done, static_cast<size_t>(count - done));
        if (n < 0 && errno == EINTR) continue;
        // A failing device is no end of file: what follows would silently be missing. A file
        // opened only for writing reads nothing, as before.
        if (n < 0 && errno != EBADF) throw EReadError("Cannot read file \"" + fileName_ + "\": " + Reason(errno));
        if (n <= 0) break;
        done += n;
    }
    return done;
}

int64_t TFileStream::Write(const void* buffer, int64_t count)
{
    // Unlike Read, a failure does not throw: the caller gets the short count, and writeErrno_
    // keeps the first error even when later writes fail differently.
    int64_t done = 0;
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    while (done < count) {
        const ssize_t n = ::write(fd_, bytes + done, static_cast<size_t>(count - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write of nothing without an error is a device that takes no more.
            if (writeErrno_ == 0) writeErrno_ = n < 0 ? errno : ENOSPC;
            break;
        }
        done += n;
    }
    return done;
}

int64_t TFileStream::Seek(int64_t offset, TSeekOrigin origin)
{
    const int whence = origin == soBeginning ? SEEK_SET : origin == soCurrent ? SEEK_CUR : SEEK_END;
    const off_t position = ::lseek(fd_, static_cast<off_t>(offset), whence);
    if (position < 0) throw EStreamError("Seek to an invalid position in \"" + fileName_ + "\": " + Reason(errno));
    return position;
}

int64_t TFileStream::GetSize() const
{
    struct stat info { };
    if (::fstat(fd_, &info) != 0) throw EStreamError("Cannot read the size of \"" + fileName_ + "\": " + Reason(errno));
    return info.st_size;
}

void TFileStream::SetSize(int64_t size)
{
    // A negative size never reaches ftruncate, so errno would be stale and EINVAL is reported in
    // its place.
    if (size < 0 || ::ftruncate(fd_, static_cast<off_t>(size)) != 0)
        throw EWriteError("Cannot set the size of \"" + fileName_ + "\": " + Reason(size < 0 ? EINVAL : errno));
    // ftruncate leaves the file offset alone; a write from beyond the new end would leave a gap of
    // zeros.
    if (GetPosition() > size) SetPosition(size);
}

void TFileStream::Flush()
{
    // EINVAL and EROFS come from files that do not support syncing, such as pipes, and do not
    // count as lost data.
    if (::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS)
        throw EWriteError("Cannot write \"" + fileName_ + "\" to disk: " + Reason(errno));
}

const std::string& TFileStream::FileName() const
{
    return fileName_;
}

}  // namespace ov
