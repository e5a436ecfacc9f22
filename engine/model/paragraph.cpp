// TParagraph: a node of a text block's paragraph tree (paragraph, table, row, cell or
// container) with its 16-bit text and one character attribute word per character.
#include "engine/model/paragraph.h"

#include <algorithm>
#include <atomic>
#include <set>
#include <vector>

#include "engine/model/model_hooks.h"
#include "engine/model/object_pool.h"
#include "engine/model/rtf_props.h"
#include "platform/core/exception.h"

namespace ov {

namespace {

constexpr const char* kTypeNames[16] = {"div",    "p",      "li",     "code",  "tag",    "com",  "table",  "tr",
                                        "alevel", "blevel", "clevel", "group", "header", "data", "footer", "ol"};

// Tells the paragraph's owner that its tree changes shape.
void StructureChanged(const TParagraph* par)
{
    if (IWPParagraphOwner* owner = par->Owner()) owner->StructureChanged();
}

}  // namespace

uint32_t IWPParagraphOwner::NewStructureStamp()
{
    // Each thread takes the stamps in batches from the shared counter: an atomic operation for
    // every paragraph linked is a good part of reading a document of many sections. No batch
    // is handed out twice, so no stamp is (until the counter wraps, as before); 0 is none.
    static std::atomic<uint32_t> counter {0};
    constexpr uint32_t kBatch = 1024;  // divides 2^32: a batch ends at 0 when the counter wraps
    thread_local uint32_t last = 0, end = 0;
    uint32_t stamp = 0;
    while (stamp == 0) {
        if (last == end) {
            last = counter.fetch_add(kBatch, std::memory_order_relaxed);
            end = last + kBatch;
        }
        stamp = ++last;
    }
    return stamp;
}

const char* ParagraphTypeName(uint8_t type)
{
    return type < 16 ? kTypeNames[type] : "";
}

std::unique_ptr<TCustomParagraphObj> TCustomParagraphObj::Clone() const
{
    std::unique_ptr<TCustomParagraphObj> copy = CreateSame(ID);
    std::string state;
    SaveToString(state);
    copy->LoadFromString(state);
    return copy;
}

void* TParagraph::operator new(size_t size)
{
    return PooledNew<TParagraph>(size);
}

void TParagraph::operator delete(void* memory, size_t size)
{
    PooledDelete<TParagraph>(memory, size);
}

void* TParagraph::TextPart::operator new(size_t size)
{
    return PooledNew<TextPart>(size);
}

void TParagraph::TextPart::operator delete(void* memory, size_t size)
{
    PooledDelete<TextPart>(memory, size);
}

TParagraph::SideLink::~SideLink()
{
    switch (word_ & kTags) {
    case kText:
        delete Text();
        break;
    case kPlace:
        delete Place();
        break;
    case kLayout:
        delete Layout();
        break;
    default:
        break;
    }
}

TParagraph::TextPart& TParagraph::SideLink::MakeText()
{
    if (TextPart* text = Text()) return *text;
    auto part = std::make_unique<TextPart>();
    TextPart& made = *part;
    if ((word_ & kTags) == kChar) {
        part->Text = TextView();
        if (CharHasWord()) part->Runs.Assign(1, CharWord());
    }
    if (PlacePart* place = Place()) {
        place->text = std::move(part);
    } else {
        static_assert(alignof(TextPart) > kTags);
        word_ = reinterpret_cast<uintptr_t>(part.release());
    }
    return made;
}

TParagraph::PlacePart& TParagraph::SideLink::MakePlace()
{
    if (PlacePart* place = Place()) return *place;
    if ((word_ & kTags) == kChar) MakeText();
    auto part = std::make_unique<PlacePart>();
    // The text record moves over as it is: only the link to it changes hands.
    part->text.reset(Text());
    static_assert(alignof(PlacePart) > kTags);
    word_ = reinterpret_cast<uintptr_t>(part.release()) | kPlace;
    return *Place();
}

TParagraph::LayoutPart& TParagraph::SideLink::MakeLayout()
{
    if (LayoutPart* layout = Layout()) return *layout;
    if ((word_ & kTags) == kChar) MakeText();
    auto part = std::make_unique<LayoutPart>();
    static_assert(alignof(LayoutPart) > kTags);
    if ((word_ & kTags) == kPlace) {
        PlacePart* place = Place();
        part->place = std::move(*place);
        delete place;
    } else {
        part->place.text.reset(Text());
    }
    word_ = reinterpret_cast<uintptr_t>(part.release()) | kLayout;
    return *Layout();
}

void TParagraph::SideLink::DropText()
{
    if (PlacePart* place = Place()) {
        place->text.reset();
    } else {
        delete Text();
        word_ = 0;
    }
}

void TParagraph::SideLink::FoldSingleChar()
{
    if ((word_ & kTags) != kText) return;
    const TextPart* text = Text();
    if (text == nullptr || text->Text.size() != 1) return;
    const char16_t ch = text->Text[0];
    const bool hasWord = !text->Runs.Empty();
    const uint32_t attrWord = hasWord ? text->Runs.At(0) : 0;
    delete text;
    word_ = 0;
    HoldChar(ch, hasWord, attrWord);
}

namespace {
constexpr std::array<char16_t, 0x10000> MakeCodeUnits()
{
    std::array<char16_t, 0x10000> units {};
    for (size_t i = 0; i < units.size(); ++i) units[i] = char16_t(i);
    return units;
}
// Made by the compiler into the program's read-only data: only the pages of the characters
// that documents use are ever read in, where a table filled at run time would take all 128 KB.
constexpr std::array<char16_t, 0x10000> kCodeUnits = MakeCodeUnits();
}  // namespace

const char16_t* TParagraph::SideLink::StableChar(char16_t ch)
{
    return &kCodeUnits[ch];
}

void* TParagraph::PlacePart::operator new(size_t size)
{
    return PooledNew<PlacePart>(size);
}

void TParagraph::PlacePart::operator delete(void* memory, size_t size)
{
    PooledDelete<PlacePart>(memory, size);
}

void TParagraph::SetDefaultExtent(uint16_t pixels)
{
    if (side_.Place() || pixels != 0) side_.MakePlace().DefaultExtent = pixels;
}

void TParagraph::SetDefaultAscent(uint16_t pixels)
{
    if (side_.Place() || pixels != 0) side_.MakePlace().DefaultAscent = pixels;
}

void TParagraph::SetTextOffset(int32_t lines)
{
    if (side_.Place() || lines != 0) side_.MakePlace().TextOffset = lines;
}

void TParagraph::SetLineAnchor(int32_t page)
{
    if (side_.Place() || page != 0) side_.MakePlace().LineAnchor = page;
}

void TParagraph::SetWidth(int32_t pixels)
{
    if (side_.Place() || pixels != 0) side_.MakePlace().Width = pixels;
}

void* TParagraph::LayoutPart::operator new(size_t size)
{
    return PooledNew<LayoutPart>(size);
}

void TParagraph::LayoutPart::operator delete(void* memory, size_t size)
{
    PooledDelete<LayoutPart>(memory, size);
}

// Deep tables make twelve nodes for every sixty bytes of a file: a node that grows past this
// shows at once in the memory every such document needs.
static_assert(sizeof(TParagraph) <= 104);

TParagraph::TParagraph(IWPParagraphOwner* block, TWPRTFProps* props) : TWPTextStyle(nullptr)
{
    SetLinks(block, props);
    SetStateBits((1ull << wpps::NeedsReformat) | (1ull << wpps::LinesInvalid));
}

TParagraph::~TParagraph()
{
    if (Owner()) {
        Owner()->ParagraphDestroying(*this);
        // A descendant freed with an ancestor of the same owner: the ancestor's destructor has
        // changed the owner's structure stamp already.
        if (depth_ != kFreedWithAncestor) Owner()->StructureChanged();
    }
    if (ExtrasOrNull()) ExtrasOrNull()->parObjects.clear();
    // Descendants go in document order, the order they were made in, so that memory is walked
    // forward; each is emptied of its own children before it is deleted, so deeply nested
    // tables cost no call stack. The stack holds the next sibling of each level entered.
    std::vector<TParagraph*> resume;
    TParagraph* p = firstChild_;
    firstChild_ = nullptr;
    while (p || !resume.empty()) {
        if (!p) {
            p = resume.back();
            resume.pop_back();
        }
        TParagraph* following = p->next_;
        if (p->firstChild_) {
            if (following) resume.push_back(following);
            following = p->firstChild_;
            p->firstChild_ = nullptr;
        }
        if (Owner() && p->Owner() == Owner()) p->depth_ = kFreedWithAncestor;
        delete p;
        p = following;
    }
}

void TParagraph::SetParagraphType(uint8_t type)
{
    if (type != type_) SetStateBits(StateBits() | 1ull << wpps::NeedsReformat);
    type_ = type;
}

// Walks with its own stack, so that depth costs no call stack; a paragraph without children
// (the common case) needs no stack at all, and the walk is kept out of line so that the test
// for that is made where the visit is.
template <class Visit> void TParagraph::ForEachInSubtree(Visit visit)
{
    if (!firstChild_) {
        visit(*this);
        return;
    }
    WalkSubtree(visit);
}

template <class Visit> [[gnu::noinline]] void TParagraph::WalkSubtree(Visit visit)
{
    std::vector<TParagraph*> pending {this};
    while (!pending.empty()) {
        TParagraph* p = pending.back();
        pending.pop_back();
        visit(*p);
        for (TParagraph* c = p->firstChild_; c; c = c->next_) pending.push_back(c);
    }
}

void TParagraph::SetOwnerRecursive(IWPParagraphOwner* block, TWPRTFProps* props)
{
    ForEachInSubtree([&](TParagraph& p) {
        p.SetLinks(block, props);
    });
}

void TParagraphChainDeleter::operator()(TParagraph* chain) const
{
    TParagraph::DeleteChain(chain);
}

void TParagraph::DeleteChain(TParagraph* chain)
{
    while (chain) {
        TParagraph* next = chain->next_;
        chain->next_ = nullptr;
        if (next) next->prev_ = nullptr;
        delete chain;
        chain = next;
    }
}

// --- insertion ---

EParagraphTooDeep::EParagraphTooDeep()
    : Exception("The text nests paragraphs more than " + std::to_string(kMaxParagraphDepth) + " levels deep")
{
}

// A walk down and back up by the links, without a stack: the subtree may be as deep as the
// input that built it.
int32_t TParagraph::SubtreeHeight(int32_t stopAbove) const
{
    int32_t level = 0, height = 0;
    const TParagraph* p = this;
    while (true) {
        if (p->firstChild_) {
            p = p->firstChild_;
            height = std::max(height, ++level);
            if (height > stopAbove) return height;
            continue;
        }
        while (level > 0 && !p->next_) {
            p = p->parent_;
            --level;
        }
        if (level == 0) return height;
        p = p->next_;
    }
}

// Every node is within the limit, so a chain that goes no deeper than it was needs no walk.
void TParagraph::RefuseTooDeep(const TParagraph* chain, bool wholeChain, int32_t depth)
{
    if (depth > kMaxParagraphDepth) throw EParagraphTooDeep();
    const int32_t room = kMaxParagraphDepth - depth;
    for (const TParagraph* p = chain; p; p = wholeChain ? p->next_ : nullptr)
        if (p->firstChild_ && depth > p->depth_ && p->SubtreeHeight(room) > room) throw EParagraphTooDeep();
}

void TParagraph::ShiftDepth(int32_t delta)
{
    ForEachInSubtree([delta](TParagraph& p) { p.depth_ = int16_t(p.depth_ + delta); });
}

bool TParagraph::IsDetachedChain(const TParagraph* par)
{
    return !par->prev_ && !par->parent_ && !(par->Owner() && par->Owner()->FirstPar() == par);
}

// A node may not be linked next to or under itself, one of its ancestors or one of its
// descendants: the tree would close a loop and every walk over it would run forever.
void TParagraph::RefuseCycle(const TParagraph* chain) const
{
    bool wholeChain = IsDetachedChain(chain);
    for (const TParagraph* p = chain; p; p = wholeChain ? p->next_ : nullptr)
        if (p == this || p->IsAncestorOf(this) || IsAncestorOf(p)) throw Exception("Circular reference!");
}

// A subtree shares its node's block and properties (Check holds every tree to that), so only
// a node that comes from elsewhere needs its subtree walked.
void TParagraph::AdoptChain(TParagraph* chain, TParagraph* parent)
{
    // Siblings of this node share its depth; children lie one deeper.
    const int32_t depth = parent == this ? depth_ + 1 : depth_;
    for (TParagraph* p = chain; p; p = p->next_) {
        p->parent_ = parent;
        if (p->depth_ != depth) p->ShiftDepth(depth - p->depth_);
        if (p->Owner() != Owner() || p->RTFProps() != RTFProps()) p->SetOwnerRecursive(Owner(), RTFProps());
    }
}

// Links a detached chain after anchor (anchor nil: in front of this node's children).
void TParagraph::LinkChainAfter(TParagraph* anchor, TParagraph* chain)
{
    StructureChanged(this);
    TParagraph* last = chain;
    while (last->next_) last = last->next_;
    TParagraph* follower = anchor ? anchor->next_ : firstChild_;
    // The last child before the link; a first child's ring link names it.
    TParagraph* oldLast = anchor ? nullptr : follower ? follower->prev_ : nullptr;
    last->next_ = follower;
    if (follower) follower->prev_ = last;
    if (anchor) {
        anchor->next_ = chain;
        chain->prev_ = anchor;
        if (!follower && chain->parent_) CloseRing(chain->parent_->firstChild_, last);
    } else {
        firstChild_ = chain;
        chain->prev_ = follower ? oldLast : last;
    }
}

TParagraph* TParagraph::InsertNextPar(TParagraph* par)
{
    if (!par) throw Exception("Cannot assign <nil>!");
    if (par == this) throw Exception("Circular reference!");
    if (par->RTFProps() != RTFProps()) throw Exception("The paragraphs must not use different RTFDataProps!");
    RefuseCycle(par);
    if (next_ == par) return par;
    RefuseTooDeep(par, IsDetachedChain(par), Depth());
    if (!IsDetachedChain(par)) par->Unlink();
    AdoptChain(par, parent_);
    StructureChanged(this);
    TParagraph* last = par;
    while (last->next_) last = last->next_;
    last->next_ = next_;
    if (next_) next_->prev_ = last;
    else if (parent_) CloseRing(parent_->firstChild_, last);
    next_ = par;
    par->prev_ = this;
    return par;
}

TParagraph* TParagraph::InsertNewNextPar()
{
    auto* par = new TParagraph(Owner(), RTFProps());
    par->parent_ = parent_;
    par->depth_ = depth_;
    StructureChanged(this);
    par->next_ = next_;
    if (next_)
        next_->prev_ = par;
    else if (parent_)
        CloseRing(parent_->firstChild_, par);
    next_ = par;
    par->prev_ = this;
    return par;
}

TParagraph* TParagraph::InsertPrevPar(TParagraph* par)
{
    if (!par || par->RTFProps() != RTFProps()) throw Exception("wrong operation for prevpar");
    if (par == this) throw Exception("Circular reference!");
    RefuseCycle(par);
    RefuseTooDeep(par, IsDetachedChain(par), Depth());
    if (!IsDetachedChain(par)) par->Unlink();
    AdoptChain(par, parent_);
    StructureChanged(this);
    TParagraph* last = par;
    while (last->next_) last = last->next_;
    TParagraph* before = PrevLink();
    if (before)
        before->next_ = par;
    else if (parent_)
        parent_->firstChild_ = par;
    else if (Owner() && Owner()->FirstPar() == this)
        Owner()->SetFirstPar(par);
    // In front of a first child, par takes over the ring link to the last child.
    par->prev_ = before ? before : parent_ ? prev_ : nullptr;
    last->next_ = this;
    prev_ = last;
    return par;
}

TParagraph* TParagraph::InsertFirstChild(TParagraph* chain)
{
    if (!chain) {
        if (Owner())
            for (TParagraph* c = firstChild_; c; c = c->next_) Owner()->MoveCursorRefsTo(*c, *this);
        while (firstChild_) firstChild_->DeleteParagraph();
        return nullptr;
    }
    if (chain->RTFProps() != RTFProps()) throw Exception("The paragraphs must not use different RTFDataProps!");
    RefuseCycle(chain);
    RefuseTooDeep(chain, IsDetachedChain(chain), Depth() + 1);
    if (!IsDetachedChain(chain)) chain->Unlink();
    AdoptChain(chain, this);
    LinkChainAfter(nullptr, chain);
    return chain;
}

TParagraph* TParagraph::AppendChild(TParagraph* par)
{
    if (!par) {
        RefuseTooDeep(nullptr, false, Depth() + 1);
        par = new TParagraph(Owner(), RTFProps());
    } else {
        if (par->RTFProps() != RTFProps()) throw Exception("The paragraphs must not use different RTFDataProps!");
        RefuseCycle(par);
        RefuseTooDeep(par, IsDetachedChain(par), Depth() + 1);
        if (!IsDetachedChain(par)) par->Unlink();
    }
    AdoptChain(par, this);
    LinkChainAfter(LastChild(), par);
    return par;
}

void TParagraph::InsertParChain(TParagraph*& chain)
{
    TParagraph* c = chain;
    if (!c) return;
    if (c->RTFProps() != RTFProps()) throw Exception("The paragraphs must not use different RTFDataProps!");
    // Cut the chain from where it was: c and its following siblings.
    bool wasFirst = !c->prev_ && !c->parent_ && c->Owner() && c->Owner()->FirstPar() == c;
    TParagraph* oldPrev = c->PrevLink();
    TParagraph* oldParent = c->parent_;
    RefuseCycle(c);
    RefuseTooDeep(c, true, IsCell() ? Depth() + 1 : Depth());
    StructureChanged(c);
    if (oldParent) {
        if (oldPrev) CloseRing(oldParent->firstChild_, oldPrev);
    } else if (c->Owner()) {
        c->Owner()->TopChainCutting(*c);
    }
    if (oldPrev)
        oldPrev->next_ = nullptr;
    else if (oldParent && oldParent->firstChild_ == c)
        oldParent->firstChild_ = nullptr;
    else if (wasFirst)
        c->Owner()->SetFirstPar(nullptr);
    c->prev_ = nullptr;
    chain = nullptr;
    if (IsCell()) {
        if (firstChild_ && !firstChild_->next_ && firstChild_->IsEmpty()) firstChild_->DeleteParagraph();
        AdoptChain(c, this);
        LinkChainAfter(nullptr, c);
    } else {
        AdoptChain(c, parent_);
        LinkChainAfter(this, c);
    }
}

void TParagraph::Unlink()
{
    if (Owner()) Owner()->ParagraphUnlinking(*this);
    StructureChanged(this);
    TParagraph* before = PrevLink();
    if (before)
        before->next_ = next_;
    else if (parent_) {
        if (parent_->firstChild_ == this) parent_->firstChild_ = next_;
    } else if (Owner() && Owner()->FirstPar() == this) {
        Owner()->SetFirstPar(next_);
    }
    // A following first child takes over the ring link (this node's own, naming the last).
    if (next_) next_->prev_ = before || !parent_ ? before : prev_;
    else if (parent_ && before) CloseRing(parent_->firstChild_, before);
    next_ = prev_ = parent_ = nullptr;
}

TParagraph* TParagraph::DetachChain()
{
    StructureChanged(this);
    TParagraph* before = PrevLink();
    if (parent_) {
        if (before) CloseRing(parent_->firstChild_, before);
    } else if (Owner()) {
        Owner()->TopChainCutting(*this);
    }
    if (before)
        before->next_ = nullptr;
    else if (parent_)
        parent_->firstChild_ = nullptr;
    else if (Owner() && Owner()->FirstPar() == this)
        Owner()->SetFirstPar(nullptr);
    prev_ = nullptr;
    for (TParagraph* p = this; p; p = p->next_) p->parent_ = nullptr;
    return this;
}

TParagraph* TParagraph::DeleteParagraph()
{
    TParagraph* result = next_ ? next_ : PrevLink() ? PrevLink() : parent_;
    Unlink();
    delete this;
    return result;
}

// --- navigation ---

TParagraph* TParagraph::LastSibling()
{
    TParagraph* p = this;
    while (p->next_) p = p->next_;
    return p;
}

TParagraph* TParagraph::FirstSibling()
{
    if (parent_) return parent_->firstChild_;
    TParagraph* p = this;
    while (p->prev_) p = p->prev_;
    return p;
}

TParagraph* TParagraph::ChildByIndex(int32_t index) const
{
    if (index < 0) return nullptr;
    TParagraph* c = firstChild_;
    for (; c && index > 0; --index) c = c->next_;
    return c;
}

int32_t TParagraph::SiblingIndex() const
{
    IWPParagraphOwner* owner = Owner();
    if (!owner) {
        int32_t n = 0;
        for (TParagraph* p = PrevLink(); p; p = p->PrevLink()) ++n;
        return n;
    }
    const uint32_t stamp = owner->StructureStamp();
    TSiblingIndexCache& cache = owner->SiblingIndexes();
    if (int32_t index = cache.Find(stamp, parent_, this); index >= 0) return index;
    const TParagraph* first = this;
    if (parent_)
        first = parent_->firstChild_;
    else
        while (first->prev_) first = first->prev_;
    return cache.Store(stamp, parent_, first, this);
}

TParagraph* TParagraph::LastChild() const
{
    return firstChild_ ? firstChild_->prev_ : nullptr;
}

int32_t TParagraph::ChildCount() const
{
    int32_t n = 0;
    for (TParagraph* c = firstChild_; c; c = c->next_) ++n;
    return n;
}

TParagraph* TParagraph::LastDescendant()
{
    TParagraph* p = this;
    while (p->firstChild_) p = p->LastChild();
    return p;
}

bool TParagraph::HasAncestor(const TParagraph* par) const
{
    if (!par) return false;
    for (const TParagraph* p = parent_; p; p = p->parent_)
        if (p == par) return true;
    return false;
}

bool TParagraph::IsAncestorOf(const TParagraph* par) const
{
    return par && par->HasAncestor(this);
}

TParagraph* TParagraph::FoldedAncestor() const
{
    TParagraph* folded = nullptr;
    for (TParagraph* p = parent_; p; p = p->parent_)
        if (p->HidesChildren()) folded = p;
    return folded;
}

TParagraph* TParagraph::NextInTree() const
{
    return firstChild_ ? firstChild_ : NextAfterChildren();
}

TParagraph* TParagraph::NextAfterChildren() const
{
    for (const TParagraph* p = this; p; p = p->parent_)
        if (p->next_) return p->next_;
    return nullptr;
}

TParagraph* TParagraph::PrevInTree() const
{
    TParagraph* before = PrevLink();
    return before ? before->LastDescendant() : parent_;
}

TParagraph* TParagraph::NextInTreeSkipCells() const
{
    if (firstChild_) return firstChild_;
    for (const TParagraph* p = this; p; p = p->parent_) {
        if (p->IsCell() && p->parent_) return p->parent_->NextAfterChildren();
        if (p->next_) return p->next_;
    }
    return nullptr;
}

TParagraph* TParagraph::NextAcrossBlocks() const
{
    TParagraph* n = NextInTree();
    if (!n && Owner()) n = Owner()->NextBlockFirstPar();
    return n;
}

TParagraph* TParagraph::NextSiblingOrFirstChild() const
{
    return (IsCell() && firstChild_) ? firstChild_ : next_;
}

TParagraph* TParagraph::PrevSiblingOrCellParent() const
{
    if (IsCell()) return nullptr;
    if (TParagraph* before = PrevLink()) return before;
    return (parent_ && parent_->IsCell()) ? parent_ : nullptr;
}

bool TParagraph::IsFirstInBlock() const
{
    if (!Owner()) return false;
    const TParagraph* first = Owner()->FirstPar();
    if (first == this) return true;
    return IsCell() && !PrevLink() && parent_ && !parent_->PrevLink() && parent_->parent_ == first;
}

int32_t TParagraph::IndexInBlock() const
{
    int32_t n = 0;
    for (const TParagraph* p = PrevInTree(); p; p = p->PrevInTree()) ++n;
    return n;
}

int32_t TParagraph::TableNestingLevel() const
{
    int32_t n = 0;
    for (const TParagraph* p = parent_; p; p = p->parent_)
        if (p->type_ == wpptTable) ++n;
    return n;
}

bool TParagraph::InCell() const
{
    for (const TParagraph* p = this; p; p = p->parent_)
        if (p->IsCell()) return true;
    return false;
}

// --- state ---

bool TParagraph::IncludeSubtreeState(int bit)
{
    if (bit < 0 || bit >= wpps::Count) return false;
    bool changed = false;
    uint64_t b = 1ull << bit;
    ForEachInSubtree([&](TParagraph& p) {
        if (!(p.StateBits() & b)) changed = true;
        p.SetStateBits(p.StateBits() | b);
    });
    return changed;
}

bool TParagraph::ExcludeSubtreeState(int bit)
{
    if (bit < 0 || bit >= wpps::Count) return false;
    bool changed = false;
    uint64_t b = 1ull << bit;
    ForEachInSubtree([&](TParagraph& p) {
        if (p.StateBits() & b) changed = true;
        p.SetStateBits(p.StateBits() & ~b);
    });
    return changed;
}

void TParagraph::IncludeStates(uint64_t states)
{
    states &= (1ull << wpps::Count) - 1;
    ForEachInSubtree([&](TParagraph& p) { p.SetStateBits(p.StateBits() | states); });
}

bool TParagraph::HasState(int bit) const
{
    if (HasOwnState(bit)) return true;
    for (TParagraph* c = firstChild_; c; c = c->next_)
        if (c->HasOwnState(bit)) return true;
    return false;
}

// --- invariants ---

void TParagraph::CheckNode(const TParagraph* expectedParent, IWPParagraphOwner* owner) const
{
    if (parent_ != expectedParent) throw Exception("Paragraph tree: a child's parent link is wrong");
    if (Owner() != owner) throw Exception("Paragraph tree: a node refers to another block");
    if (next_ && next_->prev_ != this) throw Exception("Paragraph tree: next/prev links disagree");
    if (const TextPart* text = TextPtr()) {
        if (!text->Runs.Empty() && size_t(text->Runs.Size()) != text->Text.size())
            throw Exception("Paragraph tree: attribute words and characters differ in number");
        text->Runs.Check();
    }
    if (ExtrasOrNull() && !ExtrasOrNull()->objIndex.Empty() && ExtrasOrNull()->objIndex.Entries().back().Position >= CharCount())
        throw Exception("Paragraph tree: an object index lies past the text");
    if (firstChild_ && (!firstChild_->prev_ || firstChild_->prev_->next_ || firstChild_->prev_->parent_ != this))
        throw Exception("Paragraph tree: the first child's link names no last child");
    TWPTextStyle::Check();
}

void TParagraph::Check() const
{
    // Iterative walk over the subtree with a visited set, so that a broken tree is reported
    // instead of looping.
    std::set<const TParagraph*> seen;
    std::vector<const TParagraph*> stack {this};
    CheckNode(parent_, Owner());
    while (!stack.empty()) {
        const TParagraph* p = stack.back();
        stack.pop_back();
        if (!seen.insert(p).second) throw Exception("Paragraph tree: a node is reached twice");
        std::set<const TParagraph*> siblings;
        for (const TParagraph* c = p->firstChild_; c; c = c->next_) {
            if (seen.count(c) || !siblings.insert(c).second) throw Exception("Paragraph tree: a child chain loops");
            c->CheckNode(p, Owner());
            if (c->RTFProps() != RTFProps()) throw Exception("Paragraph tree: a node uses other properties");
            if (c->depth_ != p->depth_ + 1) throw Exception("Paragraph tree: a node's depth is wrong");
            stack.push_back(c);
        }
    }
}

// --- layout part ---

constinit const TParagraph::LayoutPart TParagraph::kNoLayout {};
constinit const TWPCharAttrRuns TParagraph::kNoRuns;

void TParagraph::SetMinMaxWidth(int32_t minimum, int32_t maximum)
{
    if (LayoutPtr() || minimum != 0 || maximum != 0) {
        MakeLayout().MinWidth = minimum;
        MakeLayout().MaxWidth = maximum;
    }
}

// A zero is what a paragraph without the part reads already, so it makes nothing.
void TParagraph::SetMeasuredWidth(int32_t twips)
{
    if (LayoutPtr() || twips != 0) MakeLayout().MeasuredWidth = twips;
}

void TParagraph::SetPaddings(const std::array<int32_t, 4>& paddings)
{
    if (LayoutPtr() || paddings != std::array<int32_t, 4> {}) MakeLayout().Paddings = paddings;
}

void TParagraph::SetHotMark(int32_t mark)
{
    if (LayoutPtr() || mark != 0) MakeLayout().HotMark = mark;
}

void TParagraph::SetFirstPage(int32_t page)
{
    if (LayoutPtr() || page != 0) MakeLayout().FirstPage = page;
}

void TParagraph::SetNumberValue(int32_t value)
{
    if (LayoutPtr() || value != 0) MakeLayout().NumberValue = value;
}

void TParagraph::ClearCharLayout()
{
    if (LayoutPtr()) LayoutPtr()->CharLayout.clear();
}

void TParagraph::ClearLines()
{
    if (LayoutPtr()) LayoutPtr()->Lines.clear();
}

std::unique_ptr<TWPTextObjBase> TParagraph::ReleaseObject(int32_t index)
{
    if (!GetObjectByIndex(index)) return nullptr;
    std::unique_ptr<TWPTextObjBase> object = std::move(ExtrasOrNull()->textObjects[size_t(index - 1)]);
    object->ParentPar = nullptr;
    ExtrasOrNull()->objIndex.RemoveIndex(uint16_t(index));
    IncludeState(wpps::NeedsReformat);
    return object;
}

}  // namespace ov
