// TDecodedPictures: the decoded pixels of pictures, kept within a byte budget.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/gfx/raster_image.h"

namespace ov {

class TGraphic;

// Decoded pictures are many times their file (a 1-bit PNG of 16384 x 16384 pixels is a few
// kilobytes and 1 GiB decoded), so a document of several cannot keep all of them. The cache
// keeps the most recently used ones while their bytes stay within the budget, at least the
// last one used, and drops the others; whoever holds a decoded picture keeps it alive until
// it lets go. One cache serves the process: the budget bounds all open documents together.
class TDecodedPictures {
public:
    using TPixels = std::shared_ptr<const TRasterImage>;

    explicit TDecodedPictures(size_t budgetBytes) : budget_(budgetBytes) {}
    TDecodedPictures(const TDecodedPictures&) = delete;
    TDecodedPictures& operator=(const TDecodedPictures&) = delete;

    // The process's cache (256 MiB).
    static TDecodedPictures& Shared();

    // The pixels of owner reduced by at most `reduction` (1: whole; see TGraphic::DecodeReduced):
    // the kept ones when they are reduced no more, else decode() called after room was made for
    // expectedBytes (others dropped first, so two huge pictures are never held by the cache at
    // once) and kept in place of the others. Exceptions from decode pass through and nothing
    // is kept.
    TPixels Get(const TGraphic* owner, size_t expectedBytes, const std::function<TRasterImage()>& decode,
                int32_t reduction = 1);
    // Keeps pixels made rather than decoded (they count against the budget like the others).
    void Put(const TGraphic* owner, TRasterImage pixels);
    // Drops what is kept for owner (its picture changed or is destroyed).
    void Forget(const TGraphic* owner);

    size_t BytesKept() const;
    size_t Budget() const { return budget_; }
    void SetBudget(size_t budgetBytes);

    static size_t BytesOf(const TRasterImage& image) { return image.Pixels().size() * sizeof(uint32_t); }

private:
    struct TEntry {
        const TGraphic* Owner;
        TPixels Pixels;
        size_t Bytes;
        int32_t Reduction;
    };
    using TOrder = std::list<TEntry>;  // most recently used first

    void MakeRoom(size_t bytes);  // with mutex_ held
    void Insert(const TGraphic* owner, TPixels pixels, int32_t reduction);  // with mutex_ held
    void Erase(const TGraphic* owner);                  // with mutex_ held

    mutable std::mutex mutex_;
    size_t budget_;
    size_t kept_ = 0;
    TOrder order_;
    std::unordered_map<const TGraphic*, TOrder::iterator> index_;
};

}  // namespace ov
