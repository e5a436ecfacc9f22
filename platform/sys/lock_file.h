// TLockFile: an exclusive per-user lock on a file, held until released or the process ends.
#pragma once

#include <string>

namespace ov {

// The lock is an flock on the open file: taking it is one atomic step, and the system
// drops it when the holder ends, however it ends, so a crashed holder leaves no stale lock.
// The descriptor is closed on exec, so a started program never inherits the lock.
class TLockFile {
public:
    // Opens (creating with mode 0600) the file; EOSError when it cannot be opened.
    explicit TLockFile(std::string pathUtf8);
    ~TLockFile();
    TLockFile(const TLockFile&) = delete;
    TLockFile& operator=(const TLockFile&) = delete;

    // Takes the lock without waiting; false when another open of the file holds it.
    bool TryAcquire();
    void Release();
    bool Held() const;
    const std::string& FileName() const;

private:
    std::string fileName_;
    int fd_ = -1;
    bool held_ = false;
};

}  // namespace ov
