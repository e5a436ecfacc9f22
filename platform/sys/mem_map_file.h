// TMemMapFile: a file mapped read-only into memory, for large data files read in place.
#pragma once

#include "platform/core/exception.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ov {

// A file could not be opened or mapped; the message names the step that failed.
class EFileMapError : public Exception {
public:
    using Exception::Exception;
};

// Maps the whole file read-only for the object's life; the bytes are never copied. An empty
// file gives an empty view. Move only.
class TMemMapFile {
public:
    // EFileMapError "Failed to open or create file" or "Failed to map view of file".
    explicit TMemMapFile(const std::string& fileNameUtf8);
    TMemMapFile(TMemMapFile&& other) noexcept;
    TMemMapFile& operator=(TMemMapFile&& other) noexcept;
    TMemMapFile(const TMemMapFile&) = delete;
    TMemMapFile& operator=(const TMemMapFile&) = delete;
    ~TMemMapFile();

    const std::string& FileName() const { return fileName_; }
    const uint8_t* Data() const { return data_; }
    size_t Size() const { return size_; }
    std::string_view View() const { return {reinterpret_cast<const char*>(data_), size_}; }

private:
    void Release() noexcept;

    std::string fileName_;
    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
    void* map_ = nullptr;
};

}  // namespace ov
