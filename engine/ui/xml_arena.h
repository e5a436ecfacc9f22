// Memory for one element tree: taken from large blocks and given back all at once when the tree
// is cleared or destroyed.
#pragma once

#include <cstddef>
#include <memory>
#include <memory_resource>
#include <vector>

namespace ov {

// Reading a text of megabytes makes hundreds of thousands of small pieces (nodes, names, texts,
// attribute lines). Taken one by one from the general heap they cost a call each and fresh
// pages scattered over tens of megabytes; here they lie packed in a few blocks, a large block
// in large pages where the system has them, and freeing the tree frees a few blocks.
// A piece given back stays taken until Release: the tree's memory only grows between readings.
class XmlArena final : public std::pmr::memory_resource {
public:
    XmlArena() = default;
    ~XmlArena() override;
    XmlArena(const XmlArena&) = delete;
    XmlArena& operator=(const XmlArena&) = delete;

    // About `bytes` are to be taken soon: the next block is made large enough for them at once.
    void Expect(std::size_t bytes);
    // Gives back every block. Nothing taken from the arena may be used afterwards.
    void Release();
    // The bytes of all blocks (taken or not yet).
    std::size_t Reserved() const { return reserved_; }

private:
    void* do_allocate(std::size_t bytes, std::size_t alignment) override;
    void do_deallocate(void* piece, std::size_t bytes, std::size_t alignment) override;
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }

    std::byte* NewBlock(std::size_t bytes);

    struct Block {
        std::unique_ptr<std::byte[]> bytes;
        std::size_t size;
    };
    std::vector<Block> blocks_;
    std::byte* next_ = nullptr;
    std::byte* end_ = nullptr;
    std::size_t nextBlock_ = 0; // size of the next block; 0: the smallest
    std::size_t reserved_ = 0;
};

} // namespace ov
