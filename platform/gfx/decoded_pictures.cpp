// TDecodedPictures: the decoded pixels of pictures, kept within a byte budget.
#include "platform/gfx/decoded_pictures.h"

namespace ov {

// Caches decoded pixels per owner, with a list ordered by last use and an index of iterators into
// it. Get returns a kept entry or decodes a new one, and MakeRoom drops entries from the back of
// the list before Insert adds one at the front. The list, the index and the byte total must change
// together, under the mutex.
TDecodedPictures& TDecodedPictures::Shared()
{
    // Never destroyed: pictures held by other statics may let go of theirs at exit after it.
    static auto* cache = new TDecodedPictures(size_t(256) << 20);
    return *cache;
}

TDecodedPictures::TPixels TDecodedPictures::Get(const TGraphic* owner, size_t expectedBytes,
                                                const std::function<TRasterImage()>& decode, int32_t reduction)
{
    {
        std::lock_guard lock(mutex_);
        if (auto it = index_.find(owner); it != index_.end()) {
            // A lower reduction means more detail: pixels kept at 2 serve a request for 4, but not
            // one for 1.
            if (it->second->Reduction <= reduction) {
                // Splicing moves the node without invalidating its iterator, so the index stays
                // correct.
                order_.splice(order_.begin(), order_, it->second);
                return it->second->Pixels;
            }
            Erase(owner);
        }
        MakeRoom(expectedBytes);
    }
    // Decoded without the lock: a large picture takes a while and others may paint meanwhile.
    auto pixels = std::make_shared<const TRasterImage>(decode());
    // Another thread may have stored the same owner during the decode, so the index is searched
    // again.
    std::lock_guard lock(mutex_);
    if (auto it = index_.find(owner); it != index_.end()) {
        if (it->second->Reduction <= reduction) return it->second->Pixels;
        Erase(owner);
    }
    MakeRoom(BytesOf(*pixels));
    Insert(owner, pixels, reduction);
    return pixels;
}

void TDecodedPictures::Put(const TGraphic* owner, TRasterImage pixels)
{
    auto kept = std::make_shared<const TRasterImage>(std::move(pixels));
    std::lock_guard lock(mutex_);
    // Erased first, so the owner's old bytes don't push out other pictures.
    Erase(owner);
    MakeRoom(BytesOf(*kept));
    Insert(owner, std::move(kept), 1);
}

void TDecodedPictures::Forget(const TGraphic* owner)
{
    std::lock_guard lock(mutex_);
    Erase(owner);
}

size_t TDecodedPictures::BytesKept() const
{
    std::lock_guard lock(mutex_);
    return kept_;
}

void TDecodedPictures::SetBudget(size_t budgetBytes)
{
    std::lock_guard lock(mutex_);
    budget_ = budgetBytes;
    MakeRoom(0);
}

void TDecodedPictures::MakeRoom(size_t bytes)
{
    // With a budget of 256, 200 kept and 100 coming, entries go until at most 156 remain. An
    // emptied list ends the loop, so a picture larger than the budget is still kept.
    while (!order_.empty() && kept_ + bytes > budget_) {
        kept_ -= order_.back().Bytes;
        index_.erase(order_.back().Owner);
        order_.pop_back();
    }
}

void TDecodedPictures::Erase(const TGraphic* owner)
{
    auto it = index_.find(owner);
    if (it == index_.end()) return;
    kept_ -= it->second->Bytes;
    order_.erase(it->second);
    index_.erase(it);
}

void TDecodedPictures::Insert(const TGraphic* owner, TPixels pixels, int32_t reduction)
{
    const size_t bytes = BytesOf(*pixels);
    order_.push_front({owner, std::move(pixels), bytes, reduction});
    index_[owner] = order_.begin();
    kept_ += bytes;
}

}  // namespace ov
