// TFileModeMask: the user's mask of new files' rights (umask) for the tests of every library
// that write files, and the rights a file has.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

namespace ov::test {

// While it lives, the process makes new files with this umask.
class TFileModeMask {
public:
    explicit TFileModeMask(mode_t mask) : previous_(::umask(mask)) { }
    ~TFileModeMask() { ::umask(previous_); }
    TFileModeMask(const TFileModeMask&) = delete;
    TFileModeMask& operator=(const TFileModeMask&) = delete;

private:
    mode_t previous_;
};

// The permission bits of a file (a link followed); -1 when there is none.
inline int FileMode(const std::string& path)
{
    struct stat info { };
    if (::stat(path.c_str(), &info) != 0) return -1;
    return int(info.st_mode & 07777);
}

}  // namespace ov::test
