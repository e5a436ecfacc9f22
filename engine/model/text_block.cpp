// TWPRTFDataBlock: the paragraphs of one text block, offsets and paths of paragraphs, block
// kinds and ranges, and the header and footer choice for a page.
#include "engine/model/text_block.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <iterator>
#include <limits>

#include "engine/model/data_collection.h"
#include "engine/model/object_pool.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/section_props.h"
#include "engine/model/strings_view.h"
#include "engine/model/style_collection.h"
#include "platform/core/exception.h"
#include "platform/core/unicode.h"

namespace ov {

namespace {

// Blocks may be made on several threads at once: two documents loading side by side.
int32_t NextSerialNumber()
{
    static std::atomic<int32_t> counter {0};
    return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace

namespace {

constexpr const char* kKindNameDefaults[] = {"Body",    "Header",  "Footer",       "unused",
                                             "LoadedBody", "Deleted", "OwnerSelected"};
constexpr const char* kRangeNameDefaults[] = {"all pages",        "odd pages",      "even pages",
                                              "first page only",  "last page only", "not on first or last pages",
                                              "not on last page", "named",          "disabled",
                                              "not on first page"};
constexpr size_t kKindNameCount = std::size(kKindNameDefaults);
constexpr size_t kRangeNameCount = std::size(kRangeNameDefaults);

// Written from the user-interface thread only (the localization at start-up).
std::array<std::string, kKindNameCount>& KindNames()
{
    static std::array<std::string, kKindNameCount> names = [] {
        std::array<std::string, kKindNameCount> t;
        for (size_t i = 0; i < kKindNameCount; ++i) t[i] = kKindNameDefaults[i];
        return t;
    }();
    return names;
}

std::array<std::string, kRangeNameCount>& RangeNames()
{
    static std::array<std::string, kRangeNameCount> names = [] {
        std::array<std::string, kRangeNameCount> t;
        for (size_t i = 0; i < kRangeNameCount; ++i) t[i] = kRangeNameDefaults[i];
        return t;
    }();
    return names;
}

}  // namespace

const char* PagePropertyKindName(uint8_t kind)
{
    return kind < kKindNameCount ? KindNames()[kind].c_str() : "";
}

const char* PagePropertyRangeName(uint8_t range)
{
    return range < kRangeNameCount ? RangeNames()[range].c_str() : "";
}

void SetPagePropertyKindName(uint8_t kind, const std::string& text)
{
    if (kind < kKindNameCount) KindNames()[kind] = text;
}

void SetPagePropertyRangeName(uint8_t range, const std::string& text)
{
    if (range < kRangeNameCount) RangeNames()[range] = text;
}

void ResetPagePropertyNames()
{
    for (size_t i = 0; i < kKindNameCount; ++i) KindNames()[i] = kKindNameDefaults[i];
    for (size_t i = 0; i < kRangeNameCount; ++i) RangeNames()[i] = kRangeNameDefaults[i];
}

void* TWPRTFDataBlock::operator new(size_t size)
{
    return PooledNew<TWPRTFDataBlock>(size);
}

void TWPRTFDataBlock::operator delete(void* memory, size_t size)
{
    PooledDelete<TWPRTFDataBlock>(memory, size);
}

TWPRTFDataBlock::TWPRTFDataBlock(IWPBlockDocument* document)
    : SerialNr(NextSerialNumber()), document_(document)
{
    BumpBlockShapeStamp();
    LoadGeneration = document ? document->BlockLoadGeneration() : 0;
    SetParagraphProps(document ? document->Props() : nullptr);
}

TWPRTFDataBlock::~TWPRTFDataBlock()
{
    BumpBlockShapeStamp();
    if (document_) document_->NotifyEngines(wpnBlockDestroying, this);
    Clear(true);
}

TWPRTFDataBlock::Extras& TWPRTFDataBlock::GetExtras() const
{
    if (!extras_) extras_ = std::make_unique<Extras>();
    return *extras_;
}

const std::string& TWPRTFDataBlock::Name() const
{
    static const std::string none;
    return extras_ ? extras_->name : none;
}

void TWPRTFDataBlock::SetName(const std::string& name)
{
    if (name.empty() && !extras_) return;
    if (GetExtras().name == name) return;
    extras_->name = name;
    BumpBlockShapeStamp();
}

std::unique_ptr<IWPBlockPageStore>& TWPRTFDataBlock::PageStore()
{
    return GetExtras().pageStore;
}

void TWPRTFDataBlock::SetLaidOutPages(int32_t pages)
{
    if (pages == -1 && !extras_) return;
    GetExtras().laidOutPages = pages;
}

TWPRtfStrings& TWPRTFDataBlock::Strings()
{
    Extras& extras = GetExtras();
    if (!extras.strings) extras.strings = std::make_unique<TWPRtfStrings>(*this);
    return *extras.strings;
}

TWPRTFDataBlock::TNameList& TWPRTFDataBlock::NameLists(int index)
{
    return GetExtras().nameLists[size_t(index & 1)];
}

const TWPRTFDataBlock::TNameList& TWPRTFDataBlock::NameLists(int index) const
{
    static const TNameList none;
    return extras_ ? extras_->nameLists[size_t(index & 1)] : none;
}

// --- the paragraph owner ---

// Called for a new head linked before the list and for the head's follower when the head
// leaves (the unlink notice has moved the hint already): the hint stays. A chain put into an
// empty block, or an emptied block, starts without one. (Whole chains go only into empty
// blocks: replacing a list that is still there would leave a hint into the old one.)
void TWPRTFDataBlock::SetFirstPar(TParagraph* par)
{
    if (!par || !firstPar_) lastParHint_ = nullptr;
    // An empty block that stays empty keeps its stamp: the one it took when it became empty
    // already marks every position remembered in it before as stale. A header block is
    // cleared so as soon as it is made.
    if (!par && !firstPar_) return;
    firstPar_ = par;
    StructureChanged();
}

TWPRTFDataBlock* IWPBlockDocument::BlockAfter(const TWPRTFDataBlock& block) const
{
    const std::vector<TWPRTFDataBlock*> blocks = Blocks();
    auto it = std::find(blocks.begin(), blocks.end(), &block);
    return it == blocks.end() || std::next(it) == blocks.end() ? nullptr : *std::next(it);
}

TParagraph* TWPRTFDataBlock::NextBlockFirstPar() const
{
    if (!document_) return nullptr;
    for (const TWPRTFDataBlock* b = document_->BlockAfter(*this); b; b = document_->BlockAfter(*b))
        if (b->firstPar_) return b->firstPar_;
    return nullptr;
}

void TWPRTFDataBlock::ParagraphUnlinking(TParagraph& par)
{
    if (extras_) ++extras_->treeChanges;
    if (lastParHint_ == &par) lastParHint_ = par.Prev();
    if (document_) document_->ForgetParagraph(par);
}

void TWPRTFDataBlock::TopChainCutting(TParagraph& first)
{
    // The hint may lie in the part that leaves. The paragraph before first would end the list,
    // but first may head a chain already detached, whose paragraphs are not in the list: the
    // next look walks the list once. (Without a paragraph before, first is the head of the list,
    // which SetFirstPar empties, or of a detached chain.)
    if (first.Prev()) lastParHint_ = nullptr;
}

// A marker may never point at a freed paragraph: it moves to the start of the block (or is
// dropped, Par nil, when the block has none). During Clear the markers wait for the new
// first paragraph.
void TWPRTFDataBlock::ParagraphDestroying(TParagraph& par)
{
    if (extras_) ++extras_->treeChanges;
    if (lastParHint_ == &par) lastParHint_ = nullptr;
    std::vector<TWPPositionMarker>* markers = PositionMarkers();
    if (!markers) return;
    for (TWPPositionMarker& m : *markers) {
        if (m.Par != &par) continue;
        m.Par = clearing_ ? nullptr : firstPar_;
        m.Pos = 0;
        m.Displaced = true;
        if (m.Par) m.Par->SetOwnState(wpps::CursorMarker, true);
    }
}

void TWPRTFDataBlock::MoveCursorRefsTo(TParagraph& subtree, TParagraph& target)
{
    std::vector<TWPPositionMarker>* markers = PositionMarkers();
    if (!markers) return;
    for (TWPPositionMarker& m : *markers)
        if (m.Par && (m.Par == &subtree || subtree.IsAncestorOf(m.Par))) {
            m.Par = &target;
            m.Pos = 0;
            m.Displaced = true;
            target.SetOwnState(wpps::CursorMarker, true);
        }
}

bool TWPRTFDataBlock::HasFormatOptionEx(TWPFormatOptionEx option) const
{
    return document_ && document_->HasFormatOptionEx(option);
}

std::vector<TWPPositionMarker>* TWPRTFDataBlock::PositionMarkers()
{
    return document_ ? document_->PositionMarkers() : nullptr;
}

void TWPRTFDataBlock::TextObjectDetaching(TWPTextObjBase& object, bool announced)
{
    if (document_) document_->TextObjectDetaching(object, announced);
}

TWPRTFSectionProps* TWPRTFDataBlock::GetSectionProps(int32_t sectionId)
{
    return document_ ? document_->GetSectionProps(sectionId) : nullptr;
}

int32_t TWPRTFDataBlock::NewSection()
{
    return document_ ? document_->NewSection() : 0;
}

// Until the block is laid out by a layout pass of its own, asking for a reformat marks it as
// needing one; the layout clears the flag when it has run.
void TWPRTFDataBlock::ReformatBlock()
{
    NeedReformat = true;
}

// The section is that of the nearest paragraph before that starts one; only that paragraph
// carries the section's number.
int32_t TWPRTFDataBlock::AvailablePageWidth(const TParagraph& par) const
{
    TWPRTFSectionProps* section = par.GetSectionProps();
    if (!section && document_) section = document_->GetSectionProps(0);
    if (!section) return 0;
    return section->PageWidth() - section->LeftMargin() - section->RightMargin();
}

int32_t TWPRTFDataBlock::DefaultTabStop() const
{
    TWPRTFSectionProps* setup = document_ ? document_->GetSectionProps(0) : nullptr;
    return setup ? setup->DefaultTabstop() : 0;
}

bool TWPRTFDataBlock::DontInheritCellAttr() const
{
    return HasFormatOptionEx(wpDontInheritCellAttr);
}

bool TWPRTFDataBlock::DefaultCharAttr(TWPCharAttrRecord& record) const
{
    return document_ && document_->DefaultCharAttr(record);
}

int32_t TWPRTFDataBlock::HTMLTagIndex(const std::string& tag)
{
    return document_ ? document_->GetTagIndex(tag) : 0;
}

std::string TWPRTFDataBlock::HTMLTagName(int32_t index) const
{
    return document_ ? document_->GetTagName(index) : std::string();
}

// --- paragraphs ---

void TWPRTFDataBlock::Clear(bool noParagraph)
{
    std::vector<TWPPositionMarker>* markers = PositionMarkers();
    std::vector<size_t> pointedIn;  // markers into this block: they move to the new start
    if (markers)
        for (size_t i = 0; i < markers->size(); ++i)
            if (TParagraph* p = (*markers)[i].Par; p && p->Owner() == this) pointedIn.push_back(i);
    clearing_ = true;
    TParagraph* fresh = nullptr;
    if (!noParagraph) {
        fresh = new TParagraph(this, RTFProps());
        if (firstPar_) fresh->CopyAttrRange(firstPar_, 1, 59);
    }
    while (firstPar_) firstPar_->DeleteParagraph();
    SetFirstPar(fresh);
    SetLaidOutPages(-1);
    clearing_ = false;
    if (markers)
        for (size_t i : pointedIn) {
            (*markers)[i].Par = firstPar_;
            (*markers)[i].Pos = 0;
            (*markers)[i].Displaced = true;
            if (firstPar_) firstPar_->SetOwnState(wpps::CursorMarker, true);
        }
    ContentsChanged = true;
    NeedReformat = true;
    if (document_) {
        document_->BlockCleared(*this);
        document_->NotifyEngines(wpnBlockAddedOrCleared, this);
    }
}

bool TWPRTFDataBlock::IsEmpty() const
{
    return !firstPar_ || (!firstPar_->Next() && firstPar_->CharCount() == 0 && !firstPar_->HasChildren());
}

TParagraph* TWPRTFDataBlock::GetFirstPar()
{
    if (firstPar_) return firstPar_;
    auto* par = new TParagraph(this, RTFProps());
    if (kind_ == wpIsBody) {
        if (document_) par->MarkAttr = document_->DefaultAttrWord();
        if (TWPRTFProps* props = RTFProps(); props && !HasFormatOptionEx(wpNoDefaultParStyles)) {
            int32_t def = props->ParStyles().DefaultStyle;
            if (def > 0 && props->ParStyles().FindStyleByNumber(def)) par->SetStyleID(def);
        }
    }
    SetFirstPar(par);
    return par;
}

TParagraph* TWPRTFDataBlock::GetLastPar()
{
    TParagraph* p = lastParHint_ ? lastParHint_ : GetFirstPar();
    while (p->Next()) p = p->Next();
    lastParHint_ = p;
    return p;
}

TParagraph* TWPRTFDataBlock::AppendPar(bool noAttributes)
{
    if (!firstPar_) return GetFirstPar();
    TParagraph* last = GetLastPar();
    auto* par = new TParagraph(this, RTFProps());
    if (!noAttributes) par->AssignParagraph(*last, false);
    last->InsertNextPar(par);
    lastParHint_ = par;
    return par;
}

TParagraph* TWPRTFDataBlock::AddParagraph(TParagraph* before, uint8_t type)
{
    auto* par = new TParagraph(this, RTFProps());
    par->SetParagraphType(type);
    if (before)
        before->InsertPrevPar(par);
    else if (firstPar_)
        GetLastPar()->InsertNextPar(par);
    else
        SetFirstPar(par);
    return par;
}

TParagraph* TWPRTFDataBlock::AppendParagraphAfter(TParagraph* par, TParagraph* anchor)
{
    if (par) {
        if (par->RTFProps() != RTFProps()) throw Exception("The paragraphs must not use different RTFDataProps!");
        par->Unlink();
        par->SetOwnerRecursive(this, RTFProps());
    } else {
        par = new TParagraph(this, RTFProps());
    }
    if (firstPar_) {
        if (!anchor) anchor = GetLastPar();
        if (anchor->HasOwnState(wpps::Placeholder) && anchor->CharCount() == 0 && !anchor->HasChildren()) {
            // The new paragraph replaces the placeholder and takes over its page and section start.
            if (anchor->HasOwnState(wpps::PageBreak)) par->IncludeState(wpps::PageBreak);
            if (anchor->HasOwnState(wpps::NewSection)) {
                par->IncludeState(wpps::NewSection);
                par->SectionID = anchor->SectionID;
            }
            int32_t start = 0;
            if (anchor->GetOwnAttr(WPAT::NumberStart, start)) par->SetAttr(WPAT::NumberStart, start);
            anchor = anchor->DeleteParagraph();
            if (!anchor) par->ExcludeState(wpps::PageBreak);
        }
    }
    if (firstPar_ && anchor)
        anchor->InsertNextPar(par);
    else if (!firstPar_)
        SetFirstPar(par);
    return par;
}

int32_t TWPRTFDataBlock::ParPosToOffset(const TParagraph* par, int32_t position) const
{
    if (!par) return 0;
    if (!firstPar_) return -1;
    int32_t offset = 0;
    for (const TParagraph* p = firstPar_; p; p = p->NextInTree()) {
        if (p == par) return offset + position;
        offset += p->CharCount() + 1;
    }
    return -1;
}

TParagraph* TWPRTFDataBlock::OffsetToParPos(int32_t offset, int32_t& position) const
{
    position = 0;
    if (!firstPar_) return nullptr;
    if (offset <= 0) return firstPar_;
    if (offset == std::numeric_limits<int32_t>::max()) {
        TParagraph* last = firstPar_->LastSibling();
        if (!last->HasChildren()) {
            position = last->CharCount();
            return last;
        }
    }
    TParagraph* p = firstPar_;
    while (offset > p->CharCount()) {
        TParagraph* next = p->NextInTree();
        if (!next) break;
        offset -= p->CharCount() + 1;
        p = next;
    }
    position = std::min(offset, p->CharCount());
    return p;
}

TParagraph* TWPRTFDataBlock::FindParagraphByName(const std::string& name, TParagraph* start) const
{
    for (TParagraph* p = start ? start : firstPar_; p; p = p->NextInTree())
        if (SameTextUtf8(p->Name(), name)) return p;
    return nullptr;
}

void TWPRTFDataBlock::GetParagraphPath(const TParagraph* par, int32_t& top, int32_t& child, int32_t& descendant) const
{
    top = child = descendant = 0;
    if (!par) return;
    const TParagraph* t = par;
    while (t->Parent()) t = t->Parent();
    top = 1 + t->SiblingIndex();
    if (par == t) return;
    const TParagraph* c = par;
    while (c->Parent() != t) c = c->Parent();
    child = 1 + c->SiblingIndex();
    for (const TParagraph* p = c; p && p != par; p = p->NextInTree()) ++descendant;
}

TParagraph* TWPRTFDataBlock::ParagraphByPath(int32_t top, int32_t child, int32_t descendant) const
{
    if (top < 1) return nullptr;
    // The top-level paragraphs in a list, taken again only after the tree changed shape.
    Extras& extras = GetExtras();
    std::vector<TParagraph*>& topPars = extras.topPars;
    if (extras.topParsStamp != StructureStamp()) {
        topPars.clear();
        for (TParagraph* p = firstPar_; p; p = p->Next()) topPars.push_back(p);
        extras.topParsStamp = StructureStamp();
    }
    if (size_t(top) > topPars.size()) return nullptr;
    TParagraph* t = topPars[size_t(top) - 1];
    if (child <= 0) return t;
    TParagraph* c = t->ChildByIndex(child - 1);
    if (!c || descendant <= 0) return c;
    if (!c->HasChildren()) return nullptr;
    TParagraph* p = c;
    for (int32_t i = 0; p && i < descendant; ++i) {
        p = p->NextInTree();
        if (p && !c->IsAncestorOf(p)) return nullptr;
    }
    return p;
}

// --- names, kind, pages ---

int32_t TWPRTFDataBlock::FindNamedNumber(const std::string& name) const
{
    const TNameList& list = NameLists(ActiveNameList & 1);
    int32_t found = list.Find(name);
    if (found < 0) {
        size_t slash = name.find('\\');
        if (slash != std::string::npos) {
            std::string head = name.substr(0, slash);
            while (!head.empty() && uint8_t(head.back()) <= ' ') head.pop_back();
            found = list.Find(head);
        }
    }
    return found;
}

void TWPRTFDataBlock::SetKind(TWPPagePropertyKind kind)
{
    if (kind == wpIsBody && kind_ != wpIsBody && document_) {
        // The block becomes the body in place of the one there was. A document's own list is
        // searched where it is, not copied: a file of many sections holds a block for each, and
        // a loaded body takes over at the end of the load, when memory is at its peak.
        const auto replaced = [this](const TWPRTFDataBlock* b) {
            return b != this && b->kind_ == wpIsBody && b->UsedForSectionID == 0 && b->Name().empty();
        };
        TWPRTFDataBlock* old = nullptr;
        if (const TWPRTFDataCollection* collection = document_->DataCollection()) {
            for (int32_t i = 0; i < collection->Count() && old == nullptr; ++i)
                if (replaced(collection->GetItem(i))) old = collection->GetItem(i);
        } else {
            for (TWPRTFDataBlock* b : document_->Blocks())
                if (replaced(b)) {
                    old = b;
                    break;
                }
        }
        if (old != nullptr) document_->DeleteBlock(*old);
        Range = wpraOnAllPages;
    }
    if (kind_ != kind) BumpBlockShapeStamp();
    kind_ = kind;
}

int32_t TWPRTFDataBlock::PageCount() const
{
    if (kind_ != wpIsBody || LaidOutPages() < 0) return 1;
    return LaidOutPages();
}

// --- lookups over a document's blocks ---

namespace {

std::atomic<uint64_t> blockShapeStamp {1};

}  // namespace

uint64_t BlockShapeStamp()
{
    return blockShapeStamp.load(std::memory_order_relaxed);
}

void BumpBlockShapeStamp()
{
    blockShapeStamp.fetch_add(1, std::memory_order_relaxed);
}

TWPRTFDataBlock* FindBlock(std::span<TWPRTFDataBlock* const> blocks, TWPPagePropertyKind kind,
                           TWPPagePropertyRange range, const std::string& name, int32_t sectionID)
{
    for (TWPRTFDataBlock* b : blocks)
        if (b->Kind() == kind && (kind == wpIsBody || b->Range == range) && b->UsedForSectionID == sectionID &&
            (name == "*" || SameTextUtf8(b->Name(), name)))
            return b;
    return nullptr;
}

TWPRTFDataBlock* FindHeaderFooterForPage(std::span<TWPRTFDataBlock* const> blocks, int32_t pageIndex,
                                         TWPPagePropertyKind kind, bool isLastPage, int32_t sectionID)
{
    auto find = [&](TWPPagePropertyRange range) { return FindBlock(blocks, kind, range, "*", sectionID); };
    bool even = (pageIndex + 1) % 2 == 0;
    TWPRTFDataBlock* b = nullptr;
    if (pageIndex == 0) {
        b = find(wpraOnFirstPage);
        if (!b && isLastPage) b = find(wpraOnLastPage);
        if (!b) b = find(wpraOnOddPages);
    } else {
        b = find(isLastPage ? wpraOnLastPage : wpraNotOnFirstAndLastPages);
    }
    if (!b) b = find(even ? wpraOnEvenPages : wpraOnOddPages);
    if (b) return b;
    for (TWPRTFDataBlock* c : blocks) {
        if (c->Kind() != kind || c->UsedForSectionID != sectionID) continue;
        switch (c->Range) {
        case wpraOnAllPages:
            return c;
        case wpraOnOddPages:
            if (!even) return c;
            break;
        case wpraOnEvenPages:
            if (even) return c;
            break;
        case wpraOnFirstPage:
            if (pageIndex == 0) return c;
            break;
        case wpraNotOnLastPage:
            if (!isLastPage) return c;
            break;
        case wpraNotOnFirstPage:
            if (pageIndex > 0) return c;
            break;
        default:
            break;
        }
    }
    return nullptr;
}

}  // namespace ov
