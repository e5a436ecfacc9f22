// TWPLineBases: a number for each page of a block, to which the line offsets of the paragraphs
// laid out on that page are relative. Lines added or removed on one page move the numbers of
// every later page at once, in logarithmic time, so that a keystroke which changes a
// paragraph's line count costs no walk over the rest of a long document.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace ov {

class TWPLineBases {
public:
    // The number of a page; 0 before the first page, and the last page's for pages beyond it.
    int32_t At(int32_t page) const;
    // Adds delta to the number of this page and of every later page.
    void AddFrom(int32_t page, int32_t delta);
    // Every page back to 0.
    void Clear();
    // How many pages have a number of their own.
    int32_t Size() const { return data_ ? int32_t(data_->steps.size()) : 0; }

private:
    // The number of page k is the sum of steps[0..k]; tree holds the same steps summed over
    // the ranges of a binary indexed tree.
    struct Data {
        std::vector<int32_t> steps;
        std::vector<int32_t> tree;
    };
    void Grow(Data& data, size_t size);
    // Made when a page first gets a number: every block owns one, and a document of many
    // sections has a header block for each that is never laid out.
    std::unique_ptr<Data> data_;
};

}  // namespace ov
