// TFileBytes: the whole content of a file, read only, mapped from the file or held in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace ov {

// A reader that looks at a whole file gets its bytes without copying them: the file is
// mapped, so its pages come straight from the system's file cache instead of being read
// into fresh memory (which costs more than the reading itself for files of tens of
// megabytes). Bytes handed over in memory are held the same way. Move only; the bytes stay
// where they are for the object's life.
class TFileBytes {
public:
    TFileBytes() = default;
    explicit TFileBytes(std::vector<uint8_t> bytes);
    TFileBytes(TFileBytes&& other) noexcept;
    TFileBytes& operator=(TFileBytes&& other) noexcept;
    TFileBytes(const TFileBytes&) = delete;
    TFileBytes& operator=(const TFileBytes&) = delete;
    ~TFileBytes();

    // The file's content: mapped read only, or read into memory when the file cannot be
    // mapped (a pipe, a file system without mapping). EFOpenError / EReadError naming the path.
    static TFileBytes Open(const std::string& pathUtf8);

    std::span<const uint8_t> Bytes() const { return view_; }
    size_t size() const { return view_.size(); }
    const uint8_t* data() const { return view_.data(); }
    bool Mapped() const { return map_ != nullptr; }
    // Unmaps or frees the bytes.
    void Reset();

private:
    std::vector<uint8_t> memory_;
    void* map_ = nullptr;
    size_t mapSize_ = 0;
    std::span<const uint8_t> view_;
};

}  // namespace ov
