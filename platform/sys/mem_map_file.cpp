// TMemMapFile: open, size and map in one step; the descriptor is closed once the view exists.
#include "platform/sys/mem_map_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace ov {

namespace {

// Closes the descriptor however the constructor leaves.
class TDescriptor {
public:
    explicit TDescriptor(int fd) : fd_(fd) { }
    ~TDescriptor()
    {
        if (fd_ >= 0) close(fd_);
    }
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;
    int Get() const { return fd_; }

private:
    int fd_;
};

std::string Reason(const std::string& what, const std::string& fileName, int error)
{
    return what + " \"" + fileName + "\": " + std::strerror(error);
}

}  // namespace

TMemMapFile::TMemMapFile(const std::string& fileNameUtf8) : fileName_(fileNameUtf8)
{
    TDescriptor fd(open(fileNameUtf8.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0) throw EFileMapError(Reason("Failed to open or create file", fileNameUtf8, errno));
    struct stat st {};
    if (fstat(fd.Get(), &st) != 0) throw EFileMapError(Reason("Failed to open or create file", fileNameUtf8, errno));
    // A folder or a device has no bytes to map.
    if (!S_ISREG(st.st_mode))
        throw EFileMapError(Reason("Failed to open or create file", fileNameUtf8, EINVAL));
    if (st.st_size == 0) return;  // mmap refuses a length of 0; an empty file is an empty view
    size_ = static_cast<size_t>(st.st_size);
    void* map = mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd.Get(), 0);
    if (map == MAP_FAILED) {
        size_ = 0;
        throw EFileMapError(Reason("Failed to map view of file", fileNameUtf8, errno));
    }
    map_ = map;
    data_ = static_cast<const uint8_t*>(map);
}

TMemMapFile::TMemMapFile(TMemMapFile&& other) noexcept
    : fileName_(std::move(other.fileName_)),
      data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      map_(std::exchange(other.map_, nullptr))
{
}

TMemMapFile& TMemMapFile::operator=(TMemMapFile&& other) noexcept
{
    if (this != &other) {
        Release();
        fileName_ = std::move(other.fileName_);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        map_ = std::exchange(other.map_, nullptr);
    }
    return *this;
}

TMemMapFile::~TMemMapFile()
{
    Release();
}

void TMemMapFile::Release() noexcept
{
    if (map_ != nullptr) munmap(map_, size_);
    map_ = nullptr;
    data_ = nullptr;
    size_ = 0;
}

}  // namespace ov
