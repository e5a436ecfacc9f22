// TFileBytes: the whole content of a file, read once into memory of its own.
#include "platform/core/file_bytes.h"

#include "platform/core/exception.h"
#include "platform/core/large_buffer.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace ov {

namespace {

// Closes the descriptor whatever happens.
class TDescriptor {
public:
    explicit TDescriptor(int fd) : fd_(fd) { }
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;
    ~TDescriptor()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

TFileBytes::TFileBytes(std::vector<uint8_t> bytes) : memory_(std::move(bytes)), view_(memory_)
{
}

TFileBytes::TFileBytes(TFileBytes&& other) noexcept
{
    *this = std::move(other);
}

TFileBytes& TFileBytes::operator=(TFileBytes&& other) noexcept
{
    if (this != &other) {
        Reset();
        // A moved vector keeps its buffer, so the view stays right.
        memory_ = std::move(other.memory_);
        map_ = std::exchange(other.map_, nullptr);
        mapSize_ = std::exchange(other.mapSize_, 0);
        view_ = std::exchange(other.view_, {});
        other.memory_.clear();
    }
    return *this;
}

TFileBytes::~TFileBytes()
{
    Reset();
}

void TFileBytes::Reset()
{
    if (map_) FreePages(map_, mapSize_);
    map_ = nullptr;
    mapSize_ = 0;
    view_ = {};
    memory_.clear();
    memory_.shrink_to_fit();
}

TFileBytes TFileBytes::Open(const std::string& pathUtf8)
{
    TDescriptor file(::open(pathUtf8.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) {
        const int error = errno;
        throw EFOpenError("Cannot open file \"" + pathUtf8 + "\": " + std::strerror(error));
    }
    struct stat info { };
    if (::fstat(file.get(), &info) == 0) {
        if (S_ISDIR(info.st_mode))
            throw EFOpenError("Cannot open file \"" + pathUtf8 + "\": " + std::strerror(EISDIR));
        if (S_ISREG(info.st_mode) && info.st_size > 0 && uint64_t(info.st_size) <= SIZE_MAX) {
            // The bytes are read, not mapped from the file: another program that shortens the
            // file while we look at it would make every later access to a file mapping fail
            // with a bus error, which ends the whole program and its other windows. They go
            // into fresh pages that nobody clears first, whole large pages where the system has
            // them: for files of tens of megabytes, taking fresh memory costs more than reading.
            const auto size = size_t(info.st_size);
            void* room = nullptr;
            try {
                room = AllocatePages(size);
            } catch (const std::bad_alloc&) {
                room = nullptr;  // the system would not give the room: read below, in pieces
            }
            if (room) {
                TFileBytes bytes;
                bytes.map_ = room;
                bytes.mapSize_ = size;
                auto* at = static_cast<uint8_t*>(room);
                size_t have = 0;
                while (have < size) {
                    const ssize_t got = ::read(file.get(), at + have, size - have);
                    if (got < 0 && errno == EINTR) continue;
                    if (got < 0) {
                        const int error = errno;
                        throw EReadError("Cannot read file \"" + pathUtf8 + "\": " + std::strerror(error));
                    }
                    if (got == 0) break;  // shortened since we asked its size: what is there
                    have += size_t(got);
                }
                bytes.view_ = {at, have};
                return bytes;
            }
        }
    }
    // Not a plain file, or the system would not map it: read to its end.
    std::vector<uint8_t> bytes;
    uint8_t block[65536];
    for (;;) {
        ssize_t got = ::read(file.get(), block, sizeof block);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            const int error = errno;
            throw EReadError("Cannot read file \"" + pathUtf8 + "\": " + std::strerror(error));
        }
        if (got == 0) break;
        bytes.insert(bytes.end(), block, block + got);
    }
    return TFileBytes(std::move(bytes));
}

}  // namespace ov
