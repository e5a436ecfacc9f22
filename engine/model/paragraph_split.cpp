// TParagraph: splitting a paragraph in two, joining two into one, copying paragraphs and
// chains, moving a paragraph among its siblings and the attribute clean-up of style changes.
#include "engine/model/paragraph.h"

#include <algorithm>

#include "engine/model/cell_frame_attrs.h"
#include "engine/model/char_word_map.h"
#include <map>

#include "engine/model/model_hooks.h"
#include "engine/model/rtf_props.h"
#include "engine/model/style_char_attr_memo.h"
#include "engine/model/style_collection.h"
#include "engine/model/undo_snapshot.h"
#include "engine/model/vcl_strings.h"
#include "platform/core/exception.h"
#include "platform/core/large_buffer.h"
#include "platform/core/unicode.h"

namespace ov {

namespace {

bool RecordsUndo(const TParagraph& par)
{
    return par.Owner() && par.Owner()->UndoRecording() && par.RTFProps() && par.RTFProps()->UndoOwner();
}

void Record(TParagraph& par, int32_t action, int32_t undoName)
{
    if (par.RTFProps() && par.RTFProps()->UndoOwner()) par.RTFProps()->UndoOwner()->RecordUndo(par, action, undoName);
}

// Saves the block's undo switch, turns it off, and restores it at the end of the scope.
class UndoSwitchOff {
public:
    explicit UndoSwitchOff(IWPParagraphOwner* owner) : owner_(owner), was_(owner && owner->UndoRecording())
    {
        if (was_) owner_->SetUndoRecording(false);
    }
    ~UndoSwitchOff()
    {
        if (was_) owner_->SetUndoRecording(true);
    }
    UndoSwitchOff(const UndoSwitchOff&) = delete;
    UndoSwitchOff& operator=(const UndoSwitchOff&) = delete;
    bool WasOn() const { return was_; }

private:
    IWPParagraphOwner* owner_;
    bool was_;
};

bool HasOption(const TParagraph& par, TWPFormatOptionEx option)
{
    return par.Owner() && par.Owner()->HasFormatOptionEx(option);
}

}  // namespace

// Moves the markers of source to this paragraph, adding offset to their positions.
static void MoveMarkers(TParagraph& source, TParagraph& target, int32_t from, int32_t offset)
{
    if (!source.HasOwnState(wpps::CursorMarker) || !source.Owner()) return;
    std::vector<TWPPositionMarker>* markers = source.Owner()->PositionMarkers();
    if (!markers) return;
    bool moved = false, left = false;
    for (TWPPositionMarker& m : *markers) {
        if (m.Par != &source) continue;
        if (m.Pos >= from) {
            m.Par = &target;
            m.Pos = std::max(0, m.Pos + offset);
            moved = true;
        } else {
            left = true;
        }
    }
    if (moved) target.SetOwnState(wpps::CursorMarker, true);
    if (!left) source.SetOwnState(wpps::CursorMarker, false);
}

// The document's default paragraph style when that style exists, else 0.
static int32_t DefaultParagraphStyle(const TParagraph& par)
{
    if (!par.RTFProps()) return 0;
    TWPRTFStyleCollection& styles = par.RTFProps()->ParStyles();
    return styles.DefaultStyle > 0 && styles.FindStyleByNumber(styles.DefaultStyle) ? styles.DefaultStyle : 0;
}

// The style number of a paragraph that a split at the end of this one starts.
static int32_t NextStyleNumber(TParagraph& par)
{
    TWPRTFStyleElement* element =
        par.RTFProps() ? par.RTFProps()->ParStyles().FindStyleByNumber(par.StyleNumber()) : nullptr;
    std::string next = element ? element->GetNextStyleName() : std::string();
    if (!next.empty() && par.RTFProps())
        if (TWPRTFStyleElement* e = par.RTFProps()->ParStyles().FindStyleByName(next)) return e->ID();
    if (HasOption(par, wpNoDefaultParStyles)) return 0;
    int32_t def = DefaultParagraphStyle(par);
    return def > 0 ? def : par.StyleNumber();
}

// What the second half of a split (not in a cell) takes over from the first: attributes,
// tab stops, user values and the style; a split at the very start moves the keep and
// protection flags to the second half.
static void InheritSplitAttrs(TParagraph& first, TParagraph& par, const TParagraph* oldNext, int32_t position)
{
    uint8_t type = first.ParagraphType();
    bool band = type >= wpptGroup && type <= wpptFooter;
    bool inside = position < first.CharCount();
    bool sameBorders =
        oldNext && oldNext->GetOwnAttrDef(WPAT::BorderFlags, 0) == first.GetOwnAttrDef(WPAT::BorderFlags, 0);
    if (band)
        par.CopyAttrRange(&first, 1, 16);
    else if (HasOption(first, wpAlwaysContinueBorderAfterCR) || inside || sameBorders)
        par.CopyAttrRange(&first, kFirstPassedOnAttr, kLastPassedOnAttr);
    else
        par.CopyAttrRange(&first, 1, 59);
    if (position == 0) first.DeleteAttrRange(WPAT::ParProtected, WPAT::ParKeepN);
    par.AssignTabs(&first);
    par.SetFirstPage(first.FirstPage());
    for (int32_t id : {WPAT::USERPROPA, WPAT::USERPROPB, WPAT::ParID, WPAT::ParFlags}) {
        int32_t value = 0;
        if (first.GetOwnAttr(id, value)) par.SetAttr(id, value);
    }
    int32_t style = inside ? first.StyleNumber() : NextStyleNumber(first);
    if (style == 0 && !HasOption(first, wpNoDefaultParStyles)) style = DefaultParagraphStyle(first);
    par.SetStyleID(style);
}

TParagraph* TParagraph::SplitAt(int32_t position, bool recordUndo)
{
    position = std::clamp(position, 0, CharCount());
    bool record = RecordsUndo(*this) || recordUndo;
    UndoSwitchOff pause(Owner());
    // Outside cells undo joins the halves again: only this paragraph's attributes are kept,
    // where a copy of its text would cost as much as the text.
    const bool joinsBack = !IsCell();
    if (record) Record(*this, joinsBack ? wpundoact::Attributes : wpundoact::ParText, kUndoInput);

    auto* par = new TParagraph(Owner(), RTFProps());
    IncludeState(wpps::NeedsReformat);
    par->IncludeState(wpps::NeedsReformat);
    if (HasOwnState(wpps::RightToLeft)) par->IncludeState(wpps::RightToLeft);

    if (IsCell()) {
        InsertFirstChild(par);
        CopyCellLineAttrs(*par, *this);
        par->AssignTabs(this);
        par->SetFirstPage(FirstPage());
    } else {
        TParagraph* oldNext = next_;
        InsertNextPar(par);
        InheritSplitAttrs(*this, *par, oldNext, position);
    }

    MoveMarkers(*this, *par, position, -position);
    if (Text().empty())
        par->MarkAttr = MarkAttr;
    else if (position >= CharCount() - 1)
        par->MarkAttr = CharAttrAt(CharCount() - 1) & kCharIndexMask;

    // The tail moves in one pass; each object it uses is cloned once into the new paragraph.
    const int32_t total = CharCount();
    int32_t count = total - position;
    if (count > 0) {
        MakeTextPart();  // the words are read from the runs below
        size_t at = size_t(position);
        if (!Runs().Empty()) par->MutableRuns().AppendRange(Runs(), position, total);
        // A long tail longer than the head keeps the paragraph's memory: the new paragraph takes
        // the text and layout records over and drops the head from their front in place, and
        // this one gets a copy of the head. Copying the longer half would touch as much new
        // memory, page by page, as it holds.
        const bool tailTakesMemory = size_t(total) >= kRoomyParagraphChars && count > position;
        const bool withLayout = LayoutPtr() && LayoutPtr()->CharLayout.size() == size_t(total);
        // The half that moves to new memory goes in whole large pages where it is large.
        auto copyOfText = [this](size_t from, size_t n) {
            std::u16string copy;
            copy.reserve(n);
            AdviseLargePages(copy.data(), n * sizeof(char16_t));
            copy.assign(Text(), from, n);
            return copy;
        };
        if (tailTakesMemory) {
            std::u16string head = copyOfText(0, at);
            par->MutableText() = std::move(MutableText());
            par->MutableText().erase(0, at);
            MutableText() = std::move(head);
            if (withLayout) {
                TWPCharLayouts& layout = LayoutPtr()->CharLayout;
                TWPCharLayouts headLayout(layout.begin(), layout.begin() + ptrdiff_t(at));
                par->MutableCharLayout() = std::move(layout);
                TWPCharLayouts& moved = par->MutableCharLayout();
                moved.erase(moved.begin(), moved.begin() + ptrdiff_t(at));
                LayoutPtr()->CharLayout = std::move(headLayout);
            }
        } else {
            par->MutableText() = copyOfText(at, size_t(count));
            if (withLayout)
                par->MutableCharLayout().assign(LayoutPtr()->CharLayout.begin() + ptrdiff_t(at),
                                                LayoutPtr()->CharLayout.end());
        }
        std::map<uint16_t, uint16_t> cloned;
        if (ExtrasOrNull()) {
            for (const TWPObjIndexMap::Entry& e : ExtrasOrNull()->objIndex.Entries()) {
                TWPTextObjBase* object = GetObjectByIndex(e.Index);
                if (e.Position < position || e.Position >= total || !object) continue;
                auto found = cloned.find(e.Index);
                if (found == cloned.end())
                    found = cloned.emplace(e.Index, uint16_t(par->AttachObject(object->Clone()))).first;
                par->SetObjIndex(e.Position - position, found->second);
            }
            ExtrasOrNull()->objIndex.Truncate(position);
        }
        if (!tailTakesMemory) MutableText().resize(at);
        if (!Runs().Empty()) MutableRuns().Resize(position, 0);
        if (CharLayout().size() > at) LayoutPtr()->CharLayout.resize(at);
        IncludeState(wpps::LinesInvalid);
        par->IncludeState(wpps::LinesInvalid);
    }
    FreeUnusedObjects();
    par->FreeUnusedObjects();
    // A long head keeps its room to type in: trimming would copy it whole to new memory.
    if (size_t(CharCount()) < kRoomyParagraphChars) TrimCapacity();
    if (record) Record(*par, joinsBack ? wpundoact::SplitOff : wpundoact::InsertedPar, kUndoInput);
    return par;
}

bool TParagraph::JoinWithNext()
{
    bool nodeWithChildren = IsCell() || (type_ == wpptDiv && firstChild_);
    TParagraph* other = nodeWithChildren ? firstChild_ : next_;
    if (!other || other->IsTableOrRow()) return false;
    if (!nodeWithChildren && HasOption(*this, wpfDontCombineDifferentStylePars) &&
        other->StyleNumber() != StyleNumber())
        return false;
    UndoSwitchOff pause(Owner());
    // Two paragraphs without children are split again by undo: their attributes are kept, not
    // copies of their texts.
    const bool splitsBack = !nodeWithChildren && !other->firstChild_;
    if (pause.WasOn() && splitsBack) {
        Record(*this, wpundoact::Attributes, kUndoDeleteText);
        Record(*this, wpundoact::JoinedBack, kUndoDeleteText);
    } else if (pause.WasOn()) {
        Record(*this, wpundoact::ParText, kUndoDeleteText);
        Record(*other, wpundoact::Subtree, kUndoDeleteText);
    }
    if (!nodeWithChildren) {
        AbsorbNext();
        return true;
    }
    MoveMarkers(*other, *this, 0, CharCount());
    AppendParagraphContent(*other);
    if (other->firstChild_) {
        // The child's own children take its place, in order.
        TParagraph* chain = other->firstChild_;
        other->firstChild_ = nullptr;
        chain->prev_ = nullptr;  // the ring link: a detached chain's first has none
        for (TParagraph* c = chain; c; c = c->next_) c->parent_ = nullptr;
        other->InsertNextPar(chain);
    }
    other->DeleteParagraph();
    return true;
}

void TParagraph::AbsorbNext()
{
    TParagraph* other = next_;
    if (!other) return;
    MoveMarkers(*other, *this, 0, CharCount());
    AppendParagraphContent(*other);
    other->DeleteParagraph();
}

void TParagraph::AppendParagraphContent(TParagraph& source)
{
    if (&source == this) return;
    if (Text().empty()) MarkAttr = source.MarkAttr;
    if (source.Text().empty()) return;
    // The measures of the characters go with them when both paragraphs have all of theirs: a
    // layout that finds nothing else changed need not measure them again.
    const bool measured = !Text().empty() && CharLayout().size() == Text().size() &&
        source.CharLayout().size() == source.Text().size();
    if (measured)
        MutableCharLayout().insert(MutableCharLayout().end(), source.CharLayout().begin(), source.CharLayout().end());
    else
        ClearCharLayout();
    ClearXOffsets();
    EnsureCapacity(CharCount() + source.CharCount() + 1);
    size_t base = Text().size();
    if (source.HasCharAttrArray() || HasCharAttrArray()) {
        if (!HasCharAttrArray()) MutableRuns().Assign(int32_t(base), 0);
        if (source.side_.HoldsChar() || source.Runs().Empty())
            MutableRuns().Resize(int32_t(base + source.Text().size()), source.CharAttrAt(0));
        else
            MutableRuns().AppendRange(source.Runs(), 0, source.CharCount());
    }
    if (source.ExtrasOrNull() && !source.ExtrasOrNull()->objIndex.Empty() && source.HasObjects()) {
        if (TextObjects().size() + source.TextObjects().size() > 0xFFFF) FreeUnusedObjects();
        if (TextObjects().size() + source.TextObjects().size() > 0xFFFF)
            throw Exception("A paragraph cannot hold more than 65535 text objects");
        uint16_t shift = uint16_t(TextObjects().size());
        Extras& extras = MakeExtras();
        extras.objIndex.Truncate(int32_t(base));
        for (const TWPObjIndexMap::Entry& e : source.ExtrasOrNull()->objIndex.Entries())
            if (e.Position < source.CharCount())
                extras.objIndex.Set(int32_t(base) + e.Position, uint16_t(e.Index + shift));
        source.ExtrasOrNull()->objIndex.Clear();
        for (auto& o : source.ExtrasOrNull()->textObjects) {
            if (o) o->ParentPar = this;
            extras.textObjects.push_back(std::move(o));
        }
        source.ClearObjects();
    } else if (ExtrasOrNull()) {
        ExtrasOrNull()->objIndex.Truncate(int32_t(base));
    }
    MutableText() += source.Text();
    IncludeState(wpps::NeedsReformat);
    IncludeState(wpps::LinesInvalid);
}

void TParagraph::AssignParagraph(const TParagraph& source, bool copyText)
{
    if (&source == this) return;
    bool foreign = RTFProps() != source.RTFProps();
    if (foreign && (!RTFProps() || !source.RTFProps()))
        throw Exception("The paragraphs must not use different RTFDataProps!");
    TWPCharWordMap map(source.RTFProps(), RTFProps());
    TWPTextStyle::Assign(&source);
    AssignTabs(&source);
    if (!foreign) SetStyleID(source.StyleNumber());
    if (!copyText) {
        MarkAttr = source.MarkAttr;
        for (int32_t i = 0; i < source.CharCount(); ++i)
            if (!source.ObjectAt(i)) {
                MarkAttr = source.CharAttrAt(i);
                break;
            }
        MarkAttr = map(MarkAttr);
        IncludeState(wpps::NeedsReformat);
        return;
    }
    MarkAttr = map(source.MarkAttr);
    if (ExtrasOrNull()) ExtrasOrNull()->parObjects.clear();
    if (source.ExtrasOrNull())
        for (auto it = source.ExtrasOrNull()->parObjects.rbegin(); it != source.ExtrasOrNull()->parObjects.rend(); ++it)
            AddParagraphObj((*it)->Clone());
    ClearObjects();
    if (!source.Text().empty()) {
        MutableText() = source.Text();
        if (source.side_.HoldsChar()) {
            MutableRuns().Clear();
            if (source.HasCharAttrArray()) MutableRuns().Assign(1, source.CharAttrAt(0));
        } else {
            MutableRuns() = source.Runs();
        }
        if (foreign) MutableRuns().Transform(map);
    } else {
        side_.DropText();
    }
    if (source.CharLayout().empty())
        ClearCharLayout();
    else
        MutableCharLayout() = source.CharLayout();
    if (source.ExtrasOrNull()) {
        Extras& extras = MakeExtras();
        extras.objIndex = source.ExtrasOrNull()->objIndex;
        for (const auto& o : source.ExtrasOrNull()->textObjects) {
            extras.textObjects.push_back(o ? o->Clone() : nullptr);
            if (extras.textObjects.back()) extras.textObjects.back()->ParentPar = this;
        }
        extras.extraLines = source.ExtrasOrNull()->extraLines;
    } else if (ExtrasOrNull()) {
        ExtrasOrNull()->extraLines.clear();
    }
    ClearXOffsets();
    ClearLines();
    IncludeState(wpps::NeedsReformat);
    IncludeState(wpps::LinesInvalid);
}

std::unique_ptr<TParagraph> TParagraph::CopyAlone(IWPParagraphOwner* block, TWPRTFProps* props, bool copyText) const
{
    auto copy = std::make_unique<TParagraph>(block, props);
    copy->SetParagraphType(type_);
    copy->IncludeStates(StateBits() & ~(1ull << wpps::CursorMarker));
    copy->AssignParagraph(*this, copyText);
    copy->SetMeasuredWidth(MeasuredWidth());
    return copy;
}

// Each copy is linked into the result as soon as it is made, so the result owns everything
// built so far; the links are set directly because every copy already has its block and
// properties, and nothing needs to be re-walked.
TParagraph* TParagraph::CopyTrees(const TParagraph* first, const TParagraph* last,
                                  const std::function<std::unique_ptr<TParagraph>(const TParagraph&)>& copyOne)
{
    struct Pending {
        const TParagraph* source;
        TParagraph* copy;
    };
    std::vector<Pending> pending;
    TParagraphChainPtr result;
    TParagraph* tail = nullptr;
    for (const TParagraph* p = first; p; p = p->next_) {
        TParagraph* copy = copyOne(*p).release();
        if (tail) {
            tail->next_ = copy;
            copy->prev_ = tail;
        } else {
            result.reset(copy);
        }
        tail = copy;
        pending.push_back({p, copy});
        if (p == last) break;
    }
    while (!pending.empty()) {
        Pending node = pending.back();
        pending.pop_back();
        TParagraph* childTail = nullptr;
        for (const TParagraph* c = node.source->firstChild_; c; c = c->next_) {
            TParagraph* child = copyOne(*c).release();
            child->parent_ = node.copy;
            child->depth_ = int16_t(node.copy->depth_ + 1);
            if (childTail) {
                childTail->next_ = child;
                child->prev_ = childTail;
            } else {
                node.copy->firstChild_ = child;
            }
            childTail = child;
            pending.push_back({c, child});
        }
        CloseRing(node.copy->firstChild_, childTail);
    }
    return result.release();
}

TParagraph* TParagraph::CopyChain(bool copyText, TParagraph* last)
{
    return CopyTrees(this, last, [&](const TParagraph& p) { return p.CopyAlone(p.Owner(), p.RTFProps(), copyText); });
}

TParagraph* TParagraph::CreateCopy(bool copyText, bool deep)
{
    if (parent_) parent_->IncludeState(wpps::NeedsReformat);
    std::unique_ptr<TParagraph> copy = CopyAlone(Owner(), RTFProps(), copyText);
    if (firstChild_ && (deep || type_ == wpptRow)) {
        TParagraphChainPtr chain;
        if (type_ == wpptRow && !deep) {
            // A row always gets its cells; only deep copies take the cells' contents.
            TParagraph* tail = nullptr;
            for (TParagraph* cell = firstChild_; cell; cell = cell->next_) {
                TParagraph* c = cell->CopyAlone(Owner(), RTFProps(), copyText).release();
                if (tail) {
                    tail->next_ = c;
                    c->prev_ = tail;
                } else {
                    chain.reset(c);
                }
                tail = c;
            }
        } else {
            chain.reset(firstChild_->CopyChain(copyText, nullptr));
        }
        copy->InsertFirstChild(chain.release());
    }
    InsertNextPar(copy.get());
    return copy.release();
}

TParagraph* TParagraph::CopyToBlock(IWPParagraphOwner* block, TWPRTFProps* props) const
{
    // The style number of each source style in the target, looked up once per style.
    std::vector<std::pair<int32_t, int32_t>> styleNumbers;
    auto targetStyle = [&](int32_t number) {
        for (const auto& [from, to] : styleNumbers)
            if (from == number) return to;
        TWPRTFStyleElement* element = RTFProps() ? RTFProps()->ParStyles().FindStyleByNumber(number) : nullptr;
        int32_t to = 0;
        if (element) {
            TWPRTFStyleElement* found = props->ParStyles().FindStyleByName(element->Name());
            to = found ? found->ID() : props->ParStyles().CopyStyleFrom(element);
        }
        styleNumbers.emplace_back(number, to);
        return to;
    };
    auto copyOne = [&](const TParagraph& p) {
        std::unique_ptr<TParagraph> copy = p.CopyAlone(block, props, true);
        if (props != RTFProps() && props) copy->SetStyleID(targetStyle(p.StyleNumber()));
        return copy;
    };
    // Only this paragraph: its following siblings stay behind.
    return CopyTrees(this, this, copyOne);
}

void TParagraph::MoveDown()
{
    if (!next_) return;
    if (RecordsUndo(*this)) Record(*this, 12, kUndoAny);
    next_->InsertNextPar(this);
}

void TParagraph::MoveUp()
{
    if (TParagraph* before = PrevLink()) before->MoveDown();
}

void TParagraph::ClearCharAttributes(bool alsoOwn)
{
    if (alsoOwn) TWPTextStyle::ClearCharAttributes(false);
    TransformWords([](uint32_t word) { return word & kCharFlagMask; });
    MarkAttr = 0;
    IncludeState(wpps::NeedsReformat);
}

void TParagraph::RemoveEqualAttrs(const TWPTextStyle* other)
{
    if (!other) return;
    TWPTextStyle::RemoveEqualAttrs(other);
    RemoveStyleCharAttrs(other, true, nullptr);
}

void TParagraph::ApplyStyle(TWPRTFStyleElement* element, bool removeEqualPar, bool removeChar)
{
    if (TWPTextStyle* old = GetBaseStyle()) {
        if (removeEqualPar) TWPTextStyle::RemoveEqualAttrs(old);
        if (removeChar) RemoveStyleCharAttrs(old, true, nullptr);
    }
    TWPTextStyle::ApplyStyle(element, removeEqualPar, removeChar);
    if (removeChar && element) RemoveStyleCharAttrs(&element->TextStyle(), false, nullptr);
    IncludeState(wpps::NeedsReformat);
    IncludeState(wpps::LinesInvalid);
}

namespace {

// Removes a style's character attributes from attribute records, one record at a time.
class TStyleCharAttrRemover {
public:
    TStyleCharAttrRemover(TWPRTFProps& props, const TWPTextStyle& style, bool onlyEqual, const TWPTextStyle* other)
        : props_(props), style_(style), other_(other), onlyEqual_(onlyEqual)
    {
    }

    // The record the style's attributes leave of record index, added to the cache. Out of line,
    // so that the lookups before it, which mostly find the answer, stay cheap.
    [[gnu::noinline]] uint32_t Clean(uint32_t index)
    {
        TWPAttrCache& cache = props_.AttrCache();
        TWPCharAttrRecord r;
        cache.GetRecord(index, r);
        auto remove = [&](int32_t id) {
            r.Mask = uint16_t(r.Mask & ~(1u << (id - 1)));
            r.Values[id - 1] = 0;
        };
        for (int32_t id : {WPAT::CharFont, WPAT::CharCharset, WPAT::CharFontSize, WPAT::CharColor})
            if (Applies(id) && r.Has(id) && (!onlyEqual_ || r.Value(id) == uint16_t(style_.GetOwnAttrDef(id, 0))))
                remove(id);
        if (Applies(WPAT::CharBGColor)) {
            if (!r.Has(WPAT::CharBGColor)) {
                // Without its own background the character would show the style's: it gets
                // white, as a palette entry.
                if (!onlyEqual_) {
                    if (white_ < 0) white_ = props_.ColorToIndex(0xFFFFFF);
                    r.Set(WPAT::CharBGColor, uint16_t(white_));
                }
            } else if (!onlyEqual_ ||
                       r.Value(WPAT::CharBGColor) == uint16_t(style_.GetOwnAttrDef(WPAT::CharBGColor, 0))) {
                remove(WPAT::CharBGColor);
            }
        }
        if (Applies(WPAT::CharStyleMask) && r.Has(WPAT::CharStyleMask)) {
            uint16_t bits = uint16_t(style_.GetOwnAttrDef(WPAT::CharStyleMask, 0));
            if (onlyEqual_) bits &= uint16_t(style_.GetOwnAttrDef(WPAT::CharStyleON, 0)) & r.Value(WPAT::CharStyleON);
            r.Values[WPAT::CharStyleMask - 1] &= uint16_t(~bits);
            r.Values[WPAT::CharStyleON - 1] &= uint16_t(~bits);
            if (r.Value(WPAT::CharStyleMask) == 0) {
                remove(WPAT::CharStyleMask);
                remove(WPAT::CharStyleON);
            }
        }
        return uint32_t(cache.AddRecord(r));
    }

private:
    // Which attributes the style takes over, asked once and only when a record needs it: most
    // paragraphs of a long document have no record of their own to clean.
    bool Applies(int32_t id)
    {
        if (!appliesKnown_) {
            for (int32_t each : {WPAT::CharFont, WPAT::CharCharset, WPAT::CharFontSize, WPAT::CharColor,
                                 WPAT::CharBGColor, WPAT::CharStyleMask})
                if (style_.HasOwnAttr(each) && !(other_ && other_->HasOwnAttr(each))) appliesMask_ |= 1u << each;
            appliesKnown_ = true;
        }
        return (appliesMask_ >> id & 1u) != 0;
    }

    TWPRTFProps& props_;
    const TWPTextStyle& style_;
    const TWPTextStyle* other_;
    bool onlyEqual_;
    bool appliesKnown_ = false;
    uint32_t appliesMask_ = 0;
    int32_t white_ = -1;
};

}  // namespace

void TParagraph::RemoveStyleCharAttrs(const TWPTextStyle* style, bool onlyEqual, const TWPTextStyle* other,
                                      TStyleCharAttrMemo* memo)
{
    if (!style || !RTFProps()) return;
    TStyleCharAttrRemover remover(*RTFProps(), *style, onlyEqual, other);
    uint32_t lastIn = 0xFFFFFFFFu, lastOut = 0;
    auto clean = [&](uint32_t word) -> uint32_t {
        const uint32_t index = word & kCharIndexMask;
        if (index != lastIn) {
            if (memo == nullptr || !memo->Find(index, lastOut)) {
                lastOut = remover.Clean(index);
                if (memo != nullptr) memo->Keep(index, lastOut);
            }
            lastIn = index;
        }
        return (word & kCharFlagMask) | lastOut;
    };
    MarkAttr = clean(MarkAttr);
    TransformWords(clean);
    // Only this paragraph's characters changed: its children keep their lines. (Marking the
    // subtree made a pass over every paragraph in tree order cost its depth each.)
    SetOwnState(wpps::NeedsReformat, true);
}

}  // namespace ov
