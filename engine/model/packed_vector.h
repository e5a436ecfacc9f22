// TPackedVector: a growable array of plain values held through one pointer.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>
#include <type_traits>
#include <vector>

namespace ov {

// The few operations of std::vector that the model's per-paragraph lists use, in the space of
// one pointer: the count and the capacity live in the heap block before the values, so an empty
// list costs 8 bytes where std::vector costs 24. Deep tables and many sections make a paragraph
// node for every few bytes of a file, each with several such lists, nearly all of them empty.
// Growth doubles, as std::vector's does. Values must be trivially copyable.
template <class T> class TPackedVector {
    // Values are moved by realloc, memmove and memcpy and released by free without running
    // destructors, which is valid only for such types.
    static_assert(std::is_trivially_copyable_v<T>);

public:
    using value_type = T;
    using size_type = size_t;
    using iterator = T*;
    using const_iterator = const T*;
    using reference = T&;
    using const_reference = const T&;

    TPackedVector() = default;
    TPackedVector(std::initializer_list<T> values) { Append(values.begin(), values.size()); }
    TPackedVector(const TPackedVector& other) { Append(other.data(), other.size()); }
    // Takes over the block without copying; the source is left as an empty list that can be used
    // again.
    TPackedVector(TPackedVector&& other) noexcept : block_(other.block_) { other.block_ = nullptr; }
    TPackedVector& operator=(const TPackedVector& other)
    {
        if (this != &other) {
            // Clearing keeps the block, so Append allocates only when the other list is longer
            // than the present capacity.
            clear();
            Append(other.data(), other.size());
        }
        return *this;
    }
    TPackedVector& operator=(TPackedVector&& other) noexcept
    {
        if (this != &other) {
            std::free(block_);
            block_ = other.block_;
            other.block_ = nullptr;
        }
        return *this;
    }
    ~TPackedVector() { std::free(block_); }

    size_t size() const { return block_ ? block_->Size : 0; }
    size_t capacity() const { return block_ ? block_->Capacity : 0; }
    bool empty() const { return size() == 0; }
    T* data() { return block_ ? Items() : nullptr; }
    const T* data() const { return block_ ? Items() : nullptr; }
    T* begin() { return data(); }
    T* end() { return data() + size(); }
    const T* begin() const { return data(); }
    const T* end() const { return data() + size(); }
    // Element access checks nothing: the index must be below size(), and on a list without a block
    // there is no memory behind Items().
    T& operator[](size_t i) { return Items()[i]; }
    const T& operator[](size_t i) const { return Items()[i]; }
    T& front() { return Items()[0]; }
    const T& front() const { return Items()[0]; }
    T& back() { return Items()[size() - 1]; }
    const T& back() const { return Items()[size() - 1]; }

    void reserve(size_t count)
    {
        if (count > capacity()) Reallocate(count);
    }
    void push_back(const T& value)
    {
        const T copy = value;  // value may lie in the block that growing moves
        Grow(size() + 1);
        Items()[block_->Size++] = copy;
    }
    iterator insert(const_iterator at, const T& value)
    {
        // The value may be an element of this list, which growing or shifting would move before it
        // is copied in.
        const T copy = value;
        return insert(at, &copy, 1);
    }
    iterator insert(const_iterator at, std::initializer_list<T> values)
    {
        return insert(at, values.begin(), values.size());
    }
    iterator insert(const_iterator at, const T* values, size_t count)
    {
        // Taken as an index before Grow, because a reallocation makes the iterator invalid. For
        // the same reason values must not point into this list.
        const size_t index = size_t(at - begin());
        if (count == 0) return begin() + index;
        Grow(size() + count);
        T* items = Items();
        // Opens the gap from the old tail. With 4 values, inserting 2 at index 1 moves 3 values
        // from index 1 to index 3; the ranges overlap, so memcpy would not do.
        std::memmove(items + index + count, items + index, (block_->Size - index) * sizeof(T));
        std::memcpy(items + index, values, count * sizeof(T));
        block_->Size += uint32_t(count);
        return items + index;
    }
    iterator erase(const_iterator at) { return erase(at, at + 1); }
    iterator erase(const_iterator first, const_iterator last)
    {
        const size_t from = size_t(first - begin()), to = size_t(last - begin());
        if (from == to) return begin() + from;
        T* items = Items();
        // Closes the gap. Erasing indexes 1 and 2 of 5 values moves the last 2 down to index 1 and
        // leaves a size of 3; the capacity stays.
        std::memmove(items + from, items + to, (block_->Size - to) * sizeof(T));
        block_->Size -= uint32_t(to - from);
        return items + from;
    }
    void resize(size_t count) { resize(count, T {}); }
    void resize(size_t count, const T& value)
    {
        // Copied because Grow may free the block that value refers to.
        const T copy = value;
        if (count > size()) {
            Grow(count);
            std::fill(Items() + block_->Size, Items() + count, copy);
        }
        // The block is still null here only when count is 0 and nothing was ever allocated, and
        // then there is no size to store.
        if (block_) block_->Size = uint32_t(count);
    }
    void assign(const T* values, size_t count)
    {
        clear();
        Append(values, count);
    }
    // Keeps the capacity, as std::vector does.
    void clear()
    {
        if (block_) block_->Size = 0;
    }
    void shrink_to_fit()
    {
        // An empty list gives its block back entirely and returns to the one-pointer state;
        // otherwise the block is cut to the values in use.
        if (empty()) {
            std::free(block_);
            block_ = nullptr;
        } else if (capacity() > size()) {
            Reallocate(size());
        }
    }
    void swap(TPackedVector& other) noexcept { std::swap(block_, other.block_); }

    friend bool operator==(const TPackedVector& a, const TPackedVector& b)
    {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }
    friend bool operator==(const TPackedVector& a, const std::vector<T>& b)
    {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }
    std::vector<T> ToVector() const { return std::vector<T>(begin(), end()); }

private:
    struct Header {
        uint32_t Size;
        uint32_t Capacity;
    };
    // The values start directly behind the 8-byte header, so a type with a stricter alignment than
    // 8 could be misplaced there.
    static_assert(alignof(T) <= sizeof(Header));

    T* Items() const { return reinterpret_cast<T*>(block_ + 1); }
    void Grow(size_t needed)
    {
        // Doubling keeps repeated push_back cheap: the capacity goes 1, 2, 4, 8. A larger request
        // is met exactly, so inserting 10 values into an empty list allocates 10.
        if (needed > capacity()) Reallocate(std::max(needed, capacity() * 2));
    }
    void Reallocate(size_t count)
    {
        // Size and Capacity are 32-bit fields; a larger count would be cut off when stored.
        if (count > UINT32_MAX) throw std::bad_alloc();
        // With a null block realloc allocates a new one. If it fails, the old block stays valid
        // and block_ still owns it, so the list is unchanged when the exception leaves.
        auto* block = static_cast<Header*>(std::realloc(block_, sizeof(Header) + count * sizeof(T)));
        if (block == nullptr) throw std::bad_alloc();
        // Fresh memory holds no defined size, and Append and push_back read Size right after
        // growing.
        if (block_ == nullptr) block->Size = 0;
        block->Capacity = uint32_t(count);
        block_ = block;
    }
    void Append(const T* values, size_t count)
    {
        // Copying or appending an empty list thus allocates no block, and memcpy is not handed a
        // null pointer.
        if (count == 0) return;
        Grow(size() + count);
        std::memcpy(Items() + block_->Size, values, count * sizeof(T));
        block_->Size += uint32_t(count);
    }

    Header* block_ = nullptr;
};

// Removes the values that pred accepts; returns how many went.
template <class T, class Pred> size_t erase_if(TPackedVector<T>& list, Pred pred)
{
    // Moves the kept values to the front in their order; erase then only lowers the size, so the
    // capacity remains.
    T* kept = std::remove_if(list.begin(), list.end(), pred);
    const size_t removed = size_t(list.end() - kept);
    list.erase(kept, list.end());
    return removed;
}

}  // namespace ov
