// TLockFile on flock.
#include "platform/sys/lock_file.h"

#include "platform/sys/os_error.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace ov {

// Keeps one descriptor open for the object's life and takes or drops an flock on it, with held_
// remembering the outcome so that repeated calls are harmless. Closing the descriptor in the
// destructor also gives up a lock still held.
TLockFile::TLockFile(std::string pathUtf8) : fileName_(std::move(pathUtf8))
{
    fd_ = open(fileName_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) throw EOSError("Cannot open the lock file \"" + fileName_ + "\": " + SysErrorMessage(errno), errno);
}

TLockFile::~TLockFile()
{
    close(fd_);
}

bool TLockFile::TryAcquire()
{
    if (held_) return true;
    int result;
    // A signal can interrupt flock, so EINTR means trying again.
    do result = flock(fd_, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    // EWOULDBLOCK is the ordinary answer for a lock held elsewhere and gives false.
    if (result != 0 && errno != EWOULDBLOCK)
        throw EOSError("Cannot lock \"" + fileName_ + "\": " + SysErrorMessage(errno), errno);
    held_ = result == 0;
    return held_;
}

void TLockFile::Release()
{
    if (held_) flock(fd_, LOCK_UN);
    held_ = false;
}

bool TLockFile::Held() const
{
    return held_;
}

const std::string& TLockFile::FileName() const
{
    return fileName_;
}

}  // namespace ov
