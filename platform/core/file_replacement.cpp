// TFileReplacement: a file written beside its target and renamed over it once whole.
#include "platform/core/file_replacement.h"

#include "platform/core/exception.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace ov {

namespace {

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Creates a new, empty file beside path with a name no one else uses; returns its name.
std::string CreateTempFile(const std::string& path)
{
    static thread_local std::mt19937_64 random {std::random_device {}()};
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    struct stat info { };
    const bool exists = ::stat(path.c_str(), &info) == 0;
    int error = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[20];
        std::snprintf(suffix, sizeof suffix, ".%012llx", static_cast<unsigned long long>(random() & 0xFFFFFFFFFFFFull));
        const std::string temp = folder + "." + name + suffix + ".tmp";
        // 0666: the umask takes off what the user's new files lack.
        const int fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            if (exists) {
                // Best effort: keep the old group (a user may give a file only a group of their
                // own), then the old rights, which a change of group may have cut.
                if (info.st_gid != ::getegid()) (void)::fchown(fd, uid_t(-1), info.st_gid);
                (void)::fchmod(fd, info.st_mode & 07777);
            }
            ::close(fd);
            return temp;
        }
        error = errno;
        if (error != EEXIST) break;
    }
    throw EFOpenError("Cannot create file \"" + path + "\": " + std::strerror(error));
}

// The file a write must replace: a symbolic link is followed, so that the link stays a
// link and its target gets the new content.
std::string ResolveLinks(const std::string& path)
{
    struct stat info { };
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    char* real = ::realpath(path.c_str(), nullptr);
    if (real == nullptr) return path;  // a dangling link is replaced like any file
    std::string resolved = real;
    std::free(real);
    return resolved;
}

}  // namespace

TFileReplacement::TFileReplacement(const std::string& pathUtf8)
    : fileName_(pathUtf8), targetName_(ResolveLinks(pathUtf8)), tempName_(CreateTempFile(targetName_))
{
}

TFileReplacement::~TFileReplacement()
{
    if (!committed_) ::unlink(tempName_.c_str());
}

void TFileReplacement::SyncWritten()
{
    const int fd = ::open(tempName_.c_str(), O_RDONLY | O_CLOEXEC);
    const int error = fd < 0 || ::fsync(fd) != 0 ? errno : 0;
    if (fd >= 0) ::close(fd);
    if (error != 0) throw EWriteError("Cannot write file \"" + fileName_ + "\": " + std::strerror(error));
}

void TFileReplacement::Commit()
{
    if (committed_) throw EWriteError("File \"" + fileName_ + "\" was already written");
    if (::rename(tempName_.c_str(), targetName_.c_str()) != 0) {
        const int error = errno;
        throw EWriteError("Cannot write file \"" + fileName_ + "\": " + std::strerror(error));
    }
    committed_ = true;
    // Make the rename itself durable; a failure here no longer endangers the old content.
    const int folder = ::open(FolderOf(targetName_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        (void)::fsync(folder);
        ::close(folder);
    }
}

}  // namespace ov
