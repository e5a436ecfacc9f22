#include "engine/model/line_bases.h"

#include <algorithm>

namespace ov {

int32_t TWPLineBases::At(int32_t page) const
{
    if (page < 0 || tree_.empty()) return 0;
    int32_t sum = 0;
    for (size_t i = std::min(size_t(page), tree_.size() - 1) + 1; i > 0; i &= i - 1) sum += tree_[i - 1];
    return sum;
}

void TWPLineBases::AddFrom(int32_t page, int32_t delta)
{
    if (page < 0 || delta == 0) return;
    if (size_t(page) >= steps_.size()) Grow(size_t(page) + 1);
    steps_[size_t(page)] += delta;
    for (size_t i = size_t(page) + 1; i <= tree_.size(); i += i & (0 - i)) tree_[i - 1] += delta;
}

void TWPLineBases::Clear()
{
    steps_.clear();
    tree_.clear();
}

void TWPLineBases::Grow(size_t size)
{
    // Doubling keeps a document that gains page after page from rebuilding the tree each time.
    steps_.resize(std::max(size, steps_.size() * 2), 0);
    tree_.assign(steps_.begin(), steps_.end());
    for (size_t i = 1; i <= tree_.size(); ++i)
        if (const size_t up = i + (i & (0 - i)); up <= tree_.size()) tree_[up - 1] += tree_[i - 1];
}

}  // namespace ov
