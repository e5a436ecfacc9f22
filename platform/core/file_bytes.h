// TFileBytes: the whole content of a file, read once into memory of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace ov {

// A reader that looks at a whole file gets its bytes in one block, read in one go into pages
// that are not cleared first (taking fresh memory costs more than the reading itself for files
// of tens of megabytes). Bytes handed over in memory are held as they are. Move only; the bytes
// stay where they are for the object's life, whatever happens to the file meanwhile.
class TFileBytes {
public:
    TFileBytes() = default;
    explicit TFileBytes(std::vector<uint8_t> bytes);
    TFileBytes(TFileBytes&& other) noexcept;
    TFileBytes& operator=(TFileBytes&& other) noexcept;
    TFileBytes(const TFileBytes&) = delete;
    TFileBytes& operator=(const TFileBytes&) = delete;
    ~TFileBytes();

    // The file's content (a pipe's, read to its end). EFOpenError / EReadError naming the path.
    static TFileBytes Open(const std::string& pathUtf8);

    std::span<const uint8_t> Bytes() const { return view_; }
    size_t size() const { return view_.size(); }
    const uint8_t* data() const { return view_.data(); }
    // Whether the bytes sit in a block of their own (a plain file's) rather than in a vector.
    bool OwnBlock() const { return map_ != nullptr; }
    // Frees the bytes.
    void Reset();

private:
    std::vector<uint8_t> memory_;
    void* map_ = nullptr;
    size_t mapSize_ = 0;
    std::span<const uint8_t> view_;
};

}  // namespace ov
