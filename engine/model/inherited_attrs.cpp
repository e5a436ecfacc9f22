/*
 * Resolves a paragraph's attributes from its parent's resolved ones instead of climbing the tree
 * for each read. Get and InCell both go through Resolve, which keeps the current ancestors as a
 * stack and has Fill work out those not yet on it, outermost first. Entries are matched by
 * paragraph address alone, so a change in the tree goes unnoticed.
 */
#include "engine/model/inherited_attrs.h"

#include "engine/model/model_hooks.h"
#include "engine/model/paragraph.h"

namespace ov {

TWPInheritedAttrs::TWPInheritedAttrs(std::initializer_list<int32_t> ids) : ids_(ids) { }

bool TWPInheritedAttrs::Get(const TParagraph& par, size_t index, int32_t& value)
{
    const Resolved& r = Resolve(par).Ids.at(index);
    if (r.InChain) {
        value = r.Value;
        return true;
    }
    // Nothing on the way up has the id or lacks a style: value stays untouched.
    if (!r.Unstyled) return false;
    // The same fallback as GetAttr: the default style the outermost unstyled paragraph brings.
    const TWPTextStyle* style = r.Unstyled->StyleByNumber(r.Unstyled->Owner()->DefaultParStyle());
    return style && style != r.Unstyled && style->GetAttr(ids_[index], value);
}

bool TWPInheritedAttrs::InCell(const TParagraph& par)
{
    return Resolve(par).InCell;
}

const TWPInheritedAttrs::Node& TWPInheritedAttrs::Resolve(const TParagraph& par)
{
    if (&par == last_) return lastNode_;
    // The ancestors not on the stack, innermost first, up to the innermost one that is; then
    // each is resolved from its parent, so the walk is a loop whatever the depth.
    chain_.clear();
    size_t kept = 0;
    for (const TParagraph* p = par.Parent(); p && p != &par; p = p->Parent()) {
        const size_t depth = size_t(p->Depth());
        if (depth < ancestorCount_ && ancestors_[depth].Par == p) {
            kept = depth + 1;
            break;
        }
        chain_.push_back(p);
    }
    // With A, B, C stacked and par in D in B, the walk stops at B (depth 1): kept is 2, and D
    // overwrites C's entry.
    ancestorCount_ = kept;
    // Resized before known is taken, as growing later would move the entry it points to.
    if (ancestors_.size() < kept + chain_.size()) ancestors_.resize(kept + chain_.size());
    const Node* known = kept > 0 ? &ancestors_[kept - 1].Resolved : nullptr;
    for (size_t i = chain_.size(); i-- > 0;) {
        Ancestor& a = ancestors_[ancestorCount_++];
        a.Par = chain_[i];
        Fill(*chain_[i], known, a.Resolved);
        known = &a.Resolved;
    }
    last_ = &par;
    Fill(par, known, lastNode_);
    return lastNode_;
}

void TWPInheritedAttrs::Fill(const TParagraph& par, const Node* parent, Node& node) const
{
    node.Ids.resize(ids_.size());
    node.InCell = par.IsCell() || (parent && parent->InCell);
    const bool unstyled = par.StyleNumber() == 0 && par.Owner() && par.Owner()->DefaultParStyle() > 0;
    for (size_t i = 0; i < ids_.size(); ++i) {
        Resolved& r = node.Ids[i];
        // Entries are reused, so the previous paragraph's result must go first.
        r = Resolved {};
        if (par.TWPTextStyle::GetAttr(ids_[i], r.Value)) {
            r.InChain = true;
            continue;
        }
        const bool inherits = parent && par.InheritFrom(ids_[i]) != nullptr;
        if (inherits) {
            r.InChain = parent->Ids[i].InChain;
            r.Value = parent->Ids[i].Value;
            r.Unstyled = parent->Ids[i].Unstyled;
        }
        // An inherited Unstyled wins, which keeps the outermost; where InheritFrom gives nothing,
        // the search starts anew at par.
        if (!r.InChain && !r.Unstyled && unstyled) r.Unstyled = &par;
    }
}

}  // namespace ov
