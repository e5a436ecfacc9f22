// The tree's block memory: pieces handed out in order from the current block.
#include "engine/ui/xml_arena.h"
#include "platform/core/address_checker.h"

#include "platform/core/large_buffer.h"

#include <algorithm>
#include <cstdint>

#if defined(OV_ADDRESS_CHECKER)
#include <sanitizer/asan_interface.h>
#endif

namespace ov {
namespace {

constexpr std::size_t kSmallestBlock = std::size_t(4) << 10;
constexpr std::size_t kLargestBlock = std::size_t(64) << 20;
// A single expected reading larger than this still takes its blocks one after another.
constexpr std::size_t kLargestExpected = std::size_t(256) << 20;
// Large pages are only asked for where a block holds several of them.
constexpr std::size_t kLargePagesFrom = std::size_t(4) << 20;

#if defined(OV_ADDRESS_CHECKER)
// Untaken room and given-back pieces are marked unusable, and a gap follows each piece, so that
// the address checker sees a piece overrun or used after it was given back.
constexpr std::size_t kGap = 16;
void MarkUnusable(void* at, std::size_t bytes) { ASAN_POISON_MEMORY_REGION(at, bytes); }
void MarkUsable(void* at, std::size_t bytes) { ASAN_UNPOISON_MEMORY_REGION(at, bytes); }
#else
constexpr std::size_t kGap = 0;
void MarkUnusable(void*, std::size_t) {}
void MarkUsable(void*, std::size_t) {}
#endif

} // namespace

XmlArena::~XmlArena()
{
    Release();
}

void XmlArena::Expect(std::size_t bytes)
{
    nextBlock_ = std::max(nextBlock_, std::min(bytes, kLargestExpected));
}

void XmlArena::Release()
{
    for (Block& block : blocks_)
        MarkUsable(block.bytes.get(), block.size); // as the heap handed it out
    blocks_.clear();
    next_ = end_ = nullptr;
    nextBlock_ = 0;
    reserved_ = 0;
}

std::byte* XmlArena::NewBlock(std::size_t bytes)
{
    // Not value-initialised: fresh pages come cleared from the system, and clearing them here
    // would touch every page of a block that may be used only in part.
    auto block = std::make_unique_for_overwrite<std::byte[]>(bytes);
    std::byte* at = block.get();
    if (bytes >= kLargePagesFrom)
        AdviseLargePages(at, bytes);
    MarkUnusable(at, bytes);
    blocks_.push_back({std::move(block), bytes});
    reserved_ += bytes;
    return at;
}

void* XmlArena::do_allocate(std::size_t bytes, std::size_t alignment)
{
    const std::size_t need = std::max<std::size_t>(bytes, 1) + kGap;
    auto fits = [&](std::byte* from) -> std::byte* {
        if (!from)
            return nullptr;
        const auto address = reinterpret_cast<std::uintptr_t>(from);
        const std::uintptr_t aligned = (address + alignment - 1) & ~(std::uintptr_t(alignment) - 1);
        std::byte* piece = from + (aligned - address);
        return piece <= end_ && static_cast<std::size_t>(end_ - piece) >= need ? piece : nullptr;
    };
    std::byte* piece = fits(next_);
    if (!piece) {
        // A short text expects little, but its tree may still be given long pieces later.
        const std::size_t standard = std::max(nextBlock_, kSmallestBlock);
        if (need + alignment > standard / 4) {
            // A piece large for the blocks of this size gets a block of its own; the current
            // block goes on serving the small pieces after it.
            std::byte* own = NewBlock(need + alignment);
            const auto address = reinterpret_cast<std::uintptr_t>(own);
            const std::uintptr_t aligned = (address + alignment - 1) & ~(std::uintptr_t(alignment) - 1);
            piece = own + (aligned - address);
            MarkUsable(piece, bytes);
            return piece;
        }
        next_ = NewBlock(standard);
        end_ = next_ + standard;
        nextBlock_ = std::min(standard * 2, std::max(standard, kLargestBlock));
        piece = fits(next_); // a quarter of the block at most: it fits
    }
    next_ = piece + need;
    MarkUsable(piece, bytes);
    return piece;
}

void XmlArena::do_deallocate(void* piece, std::size_t bytes, std::size_t)
{
    // The room is taken until Release; marked, a later use of it is caught under the checker.
    MarkUnusable(piece, bytes);
}

} // namespace ov
