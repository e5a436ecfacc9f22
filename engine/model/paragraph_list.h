// TWPParagraphList: a list of borrowed paragraph references with its own iteration index.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ov {

class TParagraph;

// The walk: set Index, then while Current() is not nil, use it and call Next().
class TWPParagraphList {
public:
    int32_t Count() const { return int32_t(items_.size()); }
    void Add(TParagraph* par) { items_.push_back(par); }
    void Clear()
    {
        items_.clear();
        Index = 0;
    }
    TParagraph* Get(int32_t index) const { return index >= 0 && index < Count() ? items_[size_t(index)] : nullptr; }
    // Index grows while below the count (it may so reach the count, where Current is nil).
    bool Next()
    {
        if (Index >= Count()) return false;
        ++Index;
        return true;
    }
    // True while the index stays in 1..count-1.
    bool Prior()
    {
        --Index;
        return Index >= 1 && Index < Count();
    }
    bool Last()
    {
        Index = Count() - 1;
        return Count() > 0;
    }
    TParagraph* Current() const { return Get(Index); }

    int32_t Index = 0;

private:
    std::vector<TParagraph*> items_;
};

}  // namespace ov
