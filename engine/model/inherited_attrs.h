// TWPInheritedAttrs: reads a fixed set of paragraph attributes of many paragraphs, each with the
// value TParagraph::GetAttr gives, at a cost that does not grow with the depth of the tree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace ov {

class TParagraph;

class TWPInheritedAttrs {
public:
    explicit TWPInheritedAttrs(std::initializer_list<int32_t> ids);

    // The value of the id-th id (its index in the list given) for par, as GetAttr reads it.
    // Only valid while no attribute, style or link of par and its ancestors changes: a layout
    // run reads with one reader and drops it.
    bool Get(const TParagraph& par, size_t index, int32_t& value);
    int32_t Id(size_t index) const { return ids_.at(index); }
    // Whether par or an ancestor is a table cell.
    bool InCell(const TParagraph& par);

private:
    // What a paragraph's own attributes and styles and its ancestors give, for each id.
    struct Resolved {
        int32_t Value = 0;
        bool InChain = false;
        // The outermost paragraph without a style the inheritance passed: it brings the
        // block's default style when nothing in the chain has the id.
        const TParagraph* Unstyled = nullptr;
    };
    struct Node {
        std::vector<Resolved> Ids;
        bool InCell = false;
    };

    const Node& Resolve(const TParagraph& par);
    void Fill(const TParagraph& par, const Node* parent, Node& node) const;

    std::vector<int32_t> ids_;
    // The ancestors of the paragraph read last, outermost first, entry k at depth k: the next
    // paragraph in tree order shares most of them, so a run costs no more than the tree and
    // keeps no more than its depth. Entries from ancestorCount_ on only lend their storage.
    struct Ancestor {
        const TParagraph* Par = nullptr;
        Node Resolved;
    };
    std::vector<Ancestor> ancestors_;
    size_t ancestorCount_ = 0;
    const TParagraph* last_ = nullptr;
    Node lastNode_;
    std::vector<const TParagraph*> chain_;
};

}  // namespace ov
