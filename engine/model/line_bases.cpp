/*
 * Keeps per-page running sums in a binary indexed tree: AddFrom changes one step and the few sums
 * covering it, and At adds up a few sums.
 */
#include "engine/model/line_bases.h"

#include <algorithm>

namespace ov {

int32_t TWPLineBases::At(int32_t page) const
{
    if (page < 0 || !data_ || data_->tree.empty()) return 0;
    const std::vector<int32_t>& tree = data_->tree;
    int32_t sum = 0;
    // Page 5 starts at i = 6: tree[5] holds steps 4 to 5, then tree[3] steps 0 to 3.
    for (size_t i = std::min(size_t(page), tree.size() - 1) + 1; i > 0; i &= i - 1) sum += tree[i - 1];
    return sum;
}

void TWPLineBases::AddFrom(int32_t page, int32_t delta)
{
    if (page < 0 || delta == 0) return;
    if (!data_) data_ = std::make_unique<Data>();
    Data& data = *data_;
    if (size_t(page) >= data.steps.size()) Grow(data, size_t(page) + 1);
    data.steps[size_t(page)] += delta;
    // In a tree of 8, page 2 updates tree[2], tree[3] and tree[7].
    for (size_t i = size_t(page) + 1; i <= data.tree.size(); i += i & (0 - i)) data.tree[i - 1] += delta;
}

void TWPLineBases::Clear()
{
    if (!data_) return;
    data_->steps.clear();
    data_->tree.clear();
}

void TWPLineBases::Grow(Data& data, size_t size)
{
    // Doubling keeps a document that gains page after page from rebuilding the tree each time.
    std::vector<int32_t>& tree = data.tree;
    data.steps.resize(std::max(size, data.steps.size() * 2), 0);
    tree.assign(data.steps.begin(), data.steps.end());
    // Ascending order matters: each sum is complete before it is passed up.
    for (size_t i = 1; i <= tree.size(); ++i)
        if (const size_t up = i + (i & (0 - i)); up <= tree.size()) tree[up - 1] += tree[i - 1];
}

}  // namespace ov
