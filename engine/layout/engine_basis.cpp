// TWPRTFEngineBasis: document access, active text, positions, protection, notifications, the
// whole-document reformat, the shared part of paragraph preparation, loading and saving.
#include "engine/layout/engine_basis.h"

#include <string>

#include "engine/model/data_cursor.h"
#include "engine/model/engine_tables.h"
#include "engine/model/inherited_attrs.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/text_block.h"
#include "engine/model/text_obj.h"
#include "platform/core/exception.h"

namespace ov {

TWPRTFEngineBasis::TWPRTFEngineBasis() = default;

// Leaves the document first, while it still exists. The virtual Attaching() is not called here: in
// a base destructor it could no longer reach a derived engine.
TWPRTFEngineBasis::~TWPRTFEngineBasis()
{
    TWPRTFDataCollection* doc = AssignedRTFData ? AssignedRTFData : OwnRTFData.get();
    if (Attached && doc) doc->AttachEngine(this, false);
    // (A derived engine has left the document in its own destructor.)
    OwnRTFData.reset();
    // The props go after the document that was built on them. Without the two explicit resets the
    // members would die in reverse order of declaration, props first.
    OwnRTFProps.reset();
}

// Finds the document in a fixed order: the borrowed one, the provider's, the engine's own, one
// supplied by OnBeforeCreateRTFData, and last a newly made one. A call can therefore create a
// document, so callers that merely ask test HasData() first.
TWPRTFDataCollection* TWPRTFEngineBasis::RTFData()
{
    TWPRTFDataCollection* result = AssignedRTFData;
    if (!result && DataProviderControl) {
        result = DataProviderControl->GetRTFData();
        // The provider's answer is kept as the borrowed document, so later calls do not ask the
        // control again until ReleaseRTFData() clears it.
        AssignedRTFData = result;
    }
    // Tested before the own document is considered, so with this flag set an existing OwnRTFData
    // does not satisfy the call either.
    if (!result && RequireAssignedRTFData) throw Exception("RTFData object has not been assigned yet");
    if (!result && OwnRTFData) result = OwnRTFData.get();
    if (!result) {
        // The handler may set AssignedRTFData, directly or through AssignRTFData(). In the second
        // case Attached is already true and the registration below is skipped.
        if (OnBeforeCreateRTFData) OnBeforeCreateRTFData(*this);
        result = AssignedRTFData;
    }
    if (!result) {
        if (!AssignedRTFProps) {
            OwnRTFProps = std::make_unique<TWPRTFProps>();
            OwnRTFData = std::make_unique<TWPRTFDataCollection>(OwnRTFProps.get());
            // Raised after OwnRTFData is set, so a handler that calls RTFData() gets this document
            // instead of starting a second creation.
            if (OnRTFPropsCreated) OnRTFPropsCreated(*this);
        } else {
            OwnRTFData = std::make_unique<TWPRTFDataCollection>(AssignedRTFProps);
        }
        result = OwnRTFData.get();
        if (OnRTFDataCreated) OnRTFDataCreated(*this);
    }
    if (result && !Attached) {
        // Set before the two calls below: a nested RTFData() from either of them must not register
        // the engine again.
        Attached = true;
        result->AttachEngine(this, true);
        Attaching(*result, true);
    }
    return result;
}

bool TWPRTFEngineBasis::IsEmpty()
{
    // Keeps the question from creating a document. After that the first item alone gives the
    // answer.
    if (!HasData()) return true;
    TWPRTFDataCollection* doc = RTFData();
    if (doc->Count() == 0) return true;
    return doc->GetItem(0)->IsEmpty();
}

// Two nil arguments change nothing, and an engine that already has its own document ignores a
// collection until ReleaseRTFData() is called. Props without a collection are stored for the
// document RTFData() creates later.
void TWPRTFEngineBasis::AssignRTFData(TWPRTFDataCollection* collection, TWPRTFProps* props)
{
    if (!collection && !props) return;
    if (OwnRTFData && collection) return;
    AssignedRTFData = collection;
    AssignedRTFProps = props;
    if (collection) {
        collection->AttachEngine(this, true);
        Attached = true;
        Attaching(*collection, true);
    }
}

// Lets go of the borrowed document, or else destroys the own one. Attaching() runs first, while
// the document is still registered and alive; clearing Attached lets the next RTFData() register
// afresh.
void TWPRTFEngineBasis::ReleaseRTFData()
{
    if (AssignedRTFData) {
        Attaching(*AssignedRTFData, false);
        AssignedRTFData->AttachEngine(this, false);
        AssignedRTFData = nullptr;
        Attached = false;
    } else if (OwnRTFData) {
        Attaching(*OwnRTFData, false);
        OwnRTFData->AttachEngine(this, false);
        OwnRTFData.reset();
        Attached = false;
    }
    // Cleared directly, because SetActiveText(nullptr) would call RTFData() and so fetch or create
    // a document again.
    activeText_ = nullptr;
}

// Gives the value back without a document, or when index is 0 and the value is defined; otherwise
// the palette decides. Index 0 with value 0xFF returns 0xFF, index 0 with 0x1FFFFFFF reads palette
// entry 0, and index 3 reads entry 3 whatever the value.
uint32_t TWPRTFEngineBasis::PaletteColor(int32_t index, uint32_t value)
{
    constexpr uint32_t kUndefined = 0x1FFFFFFF;
    if (!HasData()) return value;
    if (value != kUndefined && index == 0) return value;
    return RTFData()->Props()->GetColor(index);
}

// Adds the body block if there is none, and through RTFData() the document too, so this is more
// than a query.
TWPRTFDataBlock* TWPRTFEngineBasis::BodyText()
{
    return RTFData()->GetOrAddBlock(wpIsBody, wpraOnAllPages, "");
}

void TWPRTFEngineBasis::SetActiveText(TWPRTFDataBlock* block)
{
    if (block == activeText_) return;
    // Changed before the notifications, so that engines asking ActiveText() while they handle them
    // see the new block.
    activeText_ = block;
    TWPRTFDataCollection* doc = RTFData();
    // A nil block leaves ActiveTextKind and ActiveTextRange as they were. RTFDataNotify() relies
    // on this to return to the body after a document has been cleared and loaded.
    if (block) {
        doc->Notify(wpnReformat);
        ActiveTextKind = block->Kind();
        ActiveTextRange = block->Range;
    }
    doc->NotifyEngines(wpnActiveTextChanged, TWPNotifyParam(), this);
}

TParagraph* TWPRTFEngineBasis::ActiveTextFirstPar() const
{
    return activeText_ ? activeText_->PeekFirstPar() : nullptr;
}

// Returns 1 when A is at or before B, 2 when it is after, and 0 when a paragraph is nil or the two
// have different owners. Mind the order of the arguments, posB before posA: in one paragraph posA
// 3 and posB 3 give 1, posA 5 and posB 3 give 2.
int32_t TWPRTFEngineBasis::ComparePositions(TParagraph* parA, TParagraph* parB, int32_t posB, int32_t posA) const
{
    if (!parA || !parB || parA->Owner() != parB->Owner()) return 0;
    if (parA == parB) return posA <= posB ? 1 : 2;
    // Walks forward from parA; when the tree ends without meeting parB, parB must lie before it.
    // The cost grows with the distance between the two.
    for (TParagraph* p = parA->NextInTree(); p; p = p->NextInTree())
        if (p == parB) return 1;
    return 2;
}

// The types argument is a mask with bit n standing for ObjType n. Objects of other types, and
// those with neither tag mode, do not affect the pairing.
TWPTextObj* TWPRTFEngineBasis::FindEnclosingObject(TParagraph* par, int32_t pos, uint16_t types) const
{
    // The markers before the position, back through the tree: a closing marker skips its pair,
    // the first opening marker left over encloses the position. The position of a closing
    // marker itself (the caret after the field's last character, or in an empty field) is
    // inside; the position of an opening marker is before it, outside.
    int32_t depth = 0;
    bool first = true;
    for (TParagraph* p = par; p; p = p->PrevInTree(), first = false) {
        if (!p->HasObjects()) continue;
        // In the starting paragraph the scan begins just before pos, with a pos past the end cut
        // to the text length. Earlier paragraphs are scanned from their last character.
        for (int32_t i = (first ? std::min(pos, p->CharCount()) : p->CharCount()) - 1; i >= 0; --i) {
            auto* obj = dynamic_cast<TWPTextObj*>(p->ObjectAt(i));
            if (!obj || !((types >> obj->ObjType) & 1u)) continue;
            if (obj->Mode & wpobjmode::ClosingTag) {
                ++depth;
            } else if (obj->Mode & wpobjmode::OpeningTag) {
                // With open A, open B, close B before the position, the scan meets close B (depth
                // 1), open B (back to 0), then open A at depth 0 and returns A.
                if (depth == 0) return obj;
                --depth;
            }
        }
    }
    return nullptr;
}

void TWPRTFEngineBasis::DoEditFieldFocus(const std::string& name, bool enter, TWPTextObj* field, bool& abort)
{
    // Without a handler abort keeps the value the caller gave it.
    if (OnEditFieldFocus) OnEditFieldFocus(*this, name, enter, field, abort);
}

// Calls nest: after two DisableProtection() calls the first call here takes the count from 2 to 1,
// and GetProtection() still reports nothing protected until the second.
void TWPRTFEngineBasis::EnableProtection()
{
    if (--ProtectionDisableCount < 0) {
        // Unbalanced: start counting afresh so that protection works again.
        ProtectionDisableCount = 0;
        throw Exception("too many EnableProtection()!");
    }
}

namespace {

// A merge field that is an edit field carries this flag in its mode.
constexpr uint32_t kEditField = 256;

// Looks at the paragraph's own attribute, then at its base style, then climbs through divs and
// rows to the enclosing div, row or table.
bool HasParProtected(TParagraph* par)
{
    for (TParagraph* p = par; p;) {
        int32_t v = 0;
        bool found = p->GetOwnAttr(WPAT::ParProtected, v);
        if (!found) {
            TWPTextStyle* base = p->GetBaseStyle();
            if (base) found = base->GetOwnAttr(WPAT::ParProtected, v);
        }
        // The nearest setting wins, even when it is 0: an explicit 0 on a row ends the search and
        // frees it from a protected table.
        if (found) return v != 0;
        TParagraph* parent = p->Parent();
        const uint8_t t = p->ParagraphType();
        if ((t == wpptDiv || t == wpptRow) && parent &&
            (parent->ParagraphType() == wpptDiv || parent->ParagraphType() == wpptTable ||
             parent->ParagraphType() == wpptRow))
            p = parent;
        else
            return false;
    }
    return false;
}

}  // namespace

// Collects the wpprot bits that forbid edits at pos. The stages add bits to one result; decided
// skips the later object checks once a stage has settled the matter. The invisible-text test, the
// text-end exception and the handler still run after that.
TWPProtectedMode TWPRTFEngineBasis::GetProtection(TParagraph* par, int32_t pos, bool checkClearSelection)
{
    using namespace wpprot;
    using namespace wpprotect;
    if (ProtectionDisableCount > 0 || !par) return 0;
    auto has = [&](TProtectProps p) { return (ProtectedProp & ProtectBit(p)) != 0; };
    TWPProtectedMode result = 0;
    // A protected paragraph returns at once, so neither ppAllowEditAtTextEnd nor OnCheckProtection
    // can loosen it.
    if (has(ppParProtected) && HasParProtected(par)) return All;
    // A negative position asks about the paragraph as a whole, which has been answered by now.
    if (pos < 0) return result;
    if (has(ppProtected) || has(ppHidden)) {
        auto hit = [&](int32_t at) {
            TWPCharAttrRecord r;
            par->GetCharAttrRecordAt(at, r);
            const uint32_t mask = r.Value(WPAT::CharStyleMask), on = r.Value(WPAT::CharStyleON);
            // A style bit counts when the mask says it is defined and the ON value says it is set;
            // one without the other does not protect.
            const uint32_t both = mask & on;
            return (has(ppProtected) && (both & StyleBit(afsProtected))) ||
                (has(ppHidden) && (both & StyleBit(afsHidden)));
        };
        if (hit(pos)) {
            result |= wpNoOverwrite | wpNoDeleteChar;
            // Typing is barred inside a protected run but not in front of it. With "cd" protected
            // in "abcde", position 2 gives 1 + 16 = 17, position 3 adds 2 + 4 for 23, and position
            // 4 gives 0.
            if (pos >= 1 && hit(pos - 1)) result |= wpNoInsertChar | wpNoInsertPar;
        }
    }
    bool decided = false;
    // The search for the field walks back through the tree, so it is made just for the options
    // that need it.
    if (has(wpprotect::ppAllExceptForEditFields) || has(ppNoNewParagraphsInEditFields) || has(ppIsMergedText)) {
        TWPTextObj* field = FindEnclosingObject(par, pos, 1u << wpobjMergeField);
        if (has(wpprotect::ppAllExceptForEditFields)) {
            // Outside a merge field, or in one without the edit-field flag, everything is locked.
            if (!field || !(field->Mode & kEditField)) {
                result |= All;
                decided = true;
            } else {
                // At the field's closing marker (which need not carry the edit-field flag):
                // text may be typed before it, the marker itself stays.
                auto* at = dynamic_cast<TWPTextObj*>(par->ObjectAt(pos));
                if (at && at->ObjType == wpobjMergeField && (at->Mode & wpobjmode::ClosingTag) &&
                    ((at->Mode & kEditField) || at->Number == field->Number)) {
                    result |= wpNoOverwrite | wpNoDeletePar | wpNoDeleteChar;
                    decided = true;
                }
            }
        }
        // These two options exclude each other here: with both set, a position in a field gets the
        // paragraph bits 2 + 8 = 10 and the merged-text branch is not reached. As decided stays
        // false, the object checks below still add their bits.
        if (!decided && has(ppNoNewParagraphsInEditFields) && field)
            result |= wpNoInsertPar | wpNoDeletePar;
        else if (!decided && has(ppIsMergedText) && field) {
            result |= All;
            decided = true;
        }
    }
    if (!decided && has(ppProtectionTextObjects)) {
        const uint16_t kinds = (1u << wpobjCustom) | (1u << wpobjHyperlink) | (1u << wpobjBookmark) |
            (1u << wpobjTextProtection) | (1u << wpobjSPANStyle) | (1u << wpobjCode);
        TWPTextObj* span = FindEnclosingObject(par, pos, kinds);
        // The innermost enclosing object of these kinds alone is asked, so an unprotected span
        // inside a protected one is open to editing.
        if (span && (span->Mode & wpobjmode::Protected)) {
            result |= All;
            decided = true;
        }
    }
    if (!decided) {
        // Now the object standing at the position itself. It is kept from being overwritten or
        // deleted, while text may still be inserted before it.
        if (auto* obj = dynamic_cast<TWPTextObj*>(par->ObjectAt(pos))) {
            static const char* const unprotected[] = {"ERROR",     "PAGE",         "NUMPAGES", "NEXTPAGE",
                                                      "PRIORPAGE", "SECTIONPAGES", "DATE",     "TIME"};
            const bool protectedObj = (has(ppProtectionTextObjects) && (obj->Mode & wpobjmode::Protected)) ||
                (has(ppIsInsertpoint) && obj->ObjType == wpobjMergeField) ||
                (has(ppIsBookmark) && obj->ObjType == wpobjBookmark);
            if (protectedObj) {
                result |= wpNoOverwrite | wpNoDeleteChar;
            } else if (has(ppIsTextObjectCustom) && obj->ObjType == wpobjTextObject) {
                // The listed names stay deletable. Because this branch comes before the
                // ppIsTextObject test, they stay so even when that option is set as well.
                bool free = false;
                for (const char* n : unprotected) free = free || obj->Name() == n;
                if (!free) result |= wpNoOverwrite | wpNoDeleteChar;
            } else if ((has(ppIsTextObject) && obj->ObjType == wpobjTextObject) ||
                       (has(ppIsImageObject) && obj->ObjType == wpobjImage)) {
                result |= wpNoOverwrite | wpNoDeleteChar;
            }
        }
    }
    // The layout may hold fewer entries than the text has characters, so the index is checked
    // against both before the width is read. Zero width counts as invisible.
    if (has(ppIsInvisible) && pos < int32_t(par->CharLayout().size()) && pos < par->CharCount() &&
        par->CharLayout()[size_t(pos)].Width == 0)
        result |= wpNoOverwrite | wpNoDeleteChar;
    // At the end of the last paragraph in the tree the two insert bits are dropped: 31 becomes 25,
    // so text can be added there but nothing removed.
    if (has(ppAllowEditAtTextEnd) && result != 0 && pos >= par->CharCount() && par->NextInTree() == nullptr)
        result &= TWPProtectedMode(~(wpNoInsertPar | wpNoInsertChar));
    // The handler gets the result by reference and may add or clear bits. Unless ppCheckAllText is
    // set it is asked just where something is already protected.
    if ((has(ppCheckAllText) || result != 0) && OnCheckProtection)
        OnCheckProtection(*this, par, pos, result, checkClearSelection);
    return result;
}

// Examines the children and grandchildren of par, not par itself, and stops at the first one that
// may not be deleted.
bool TWPRTFEngineBasis::ContainsProtectedText(TParagraph* par, bool onlyMarked)
{
    if (!par || !par->HasChildren() || ProtectionDisableCount > 0) return false;
    auto check = [&](TParagraph* child) {
        // Passes over this paragraph alone; the loop below still looks at its children.
        if (onlyMarked && !child->HasOwnState(7)) return false;
        if (GetProtection(child, 0, true) & wpprot::wpNoDeletePar) return true;
        // Runs up to and including CharCount(), so the position after the last character is tested
        // too.
        for (int32_t i = 0; i <= child->CharCount(); ++i)
            if (GetProtection(child, i, true) & wpprot::wpNoDeleteChar) return true;
        return false;
    };
    for (TParagraph* c = par->FirstChild(); c; c = c->Next()) {
        if (check(c)) return true;
        for (TParagraph* g = c->FirstChild(); g; g = g->Next())
            if (check(g)) return true;
    }
    return false;
}

void TWPRTFEngineBasis::SetViewOptions(uint32_t options)
{
    if (options == viewOptions_) return;
    viewOptions_ = options;
    // Drops the paint cache but starts neither a repaint nor a reformat; that is left to the
    // caller.
    PaintCacheValid = false;
}

void TWPRTFEngineBasis::RTFDataNotify(TWPNotifyCode code, const TWPNotifyParam&)
{
    if (code == wpnRepaint) {
        Repaint();
    } else if (code == wpnAfterClear) {
        // The clear may have removed the active block. HasData() is asked first so that the test
        // does not create a document.
        if (activeText_ && HasData() && !RTFData()->HasBlock(activeText_)) SetActiveText(nullptr);
    } else if (code == wpnDocumentLoaded) {
        // Returns to the new body if the body was last active; ActiveTextKind still tells this
        // after the active text was set to nil.
        if (ActiveTextKind == wpIsBody) SetActiveText(BodyText());
    }
}

// Marks every block for layout, reformats the body, then measures the remaining blocks. It does
// nothing without a document or while an update is open (UpdateLevel 1 or more).
void TWPRTFEngineBasis::ReformatAll(bool initAll, bool recheckWords)
{
    if (!HasData()) return;
    TWPRTFDataCollection* doc = RTFData();
    if (doc->Layout.UpdateLevel >= 1) return;
    // A branch folded since the last layout may hold the caret.
    doc->Cursor().LeaveFoldedText();
    TWPRTFDataBlock* block = activeText_;
    // Any block other than the general body, such as a header being edited, is reformatted alone;
    // without an active block nothing happens.
    if (!block || block->Kind() != wpIsBody || block->Range != wpraOnAllPages || block->UsedForSectionID != 0) {
        if (block) block->Reformat(-1, -1);
        return;
    }
    std::vector<TWPRTFDataBlock*> marked;
    for (TWPRTFDataBlock* b : doc->Blocks()) {
        b->NeedReformat = true;
        marked.push_back(b);
        for (TParagraph* p = b->PeekFirstPar(); p; p = p->NextInTree()) {
            if (initAll) {
                // Already forces full preparation of the paragraph, so recheckWords has no effect
                // when initAll is set.
                p->IncludeState(wpps::NeedsReformat);
            } else if (recheckWords && !p->HasOwnState(wpps::NeedsReformat)) {
                // Strategies that check at paint time just get the mark. Otherwise the words are
                // checked now and the paragraph is flagged for layout afterwards.
                if (SpellCheckStrategie != wpspCheckInInit) {
                    p->IncludeState(kStateCheckAtPaint);
                } else {
                    CheckWords(*p, true, false);
                    p->IncludeState(wpps::NeedsReformat);
                }
            }
        }
    }
    block->Reformat(-1, -1);
    IWPBlockLayout* layout = BlockLayout();
    if (!layout) return;
    TTextHeader& h = doc->Header();
    // The body's reformat does not cover headers, footers and the like, so each is measured
    // against the page size and margins. Body and deleted kinds are skipped.
    for (TWPRTFDataBlock* b : marked) {
        if (b->Kind() == wpIsBody || b->Kind() == wpIsLoadedBody || b->Kind() == wpIsDeleted) continue;
        layout->MeasureHeight(*b, false, doc->Props()->ResolutionX(), doc->Props()->ResolutionY(), h.PageWidth(),
                              h.PageHeight(), h.LeftMargin(), h.TopMargin(), h.RightMargin(), h.BottomMargin());
    }
}

void TWPRTFEngineBasis::InitializePar(TWPRTFDataBlock& block, TParagraph& par, int32_t, int32_t)
{
    InitializeParBasis(block, par);
}

// Order matters here: the hooks run first so that attributes they change are read below, paddings
// and border widths are summed in twips, and the sum is converted to device units once, at the
// end.
void TWPRTFEngineBasis::InitializeParBasis(TWPRTFDataBlock& block, TParagraph& par)
{
    TWPRTFDataCollection* doc = RTFData();
    // With the combined strategy a paragraph is not marked while the user types.
    if (SpellCheckStrategie == wpspCheckInPaint ||
        (SpellCheckStrategie == wpspCheckInInitAndPaint && !doc->Layout.Typing))
        par.IncludeState(kStateCheckAtPaint);
    if (OnInitializePar) OnInitializePar(*this, block, par);
    if (BeforeInitializePar) BeforeInitializePar(*this, block, par);

    int32_t pad[4] = {0, 0, 0, 0};  // left, right, top, bottom
    const bool noPadding = (par.ParagraphType() == wpptTable && doc->HasFormatOptionEx(wpDontUseTablePadding)) ||
        (par.ParagraphType() == wpptRow && doc->HasFormatOptionEx(wpDontUseRowPadding));
    if (!noPadding) {
        // A hook may have changed attributes the run's reader has already resolved.
        TWPInheritedAttrs* reader = OnInitializePar || BeforeInitializePar ? nullptr : PaddingReader;
        // Reads through the run's reader by index or directly by attribute id; a missing attribute
        // gives the fallback either way. The indexes follow PaddingReader's order, so both must
        // change together.
        auto read = [&](size_t index, uint8_t id, int32_t fallback) {
            int32_t v = fallback;
            if (reader) return reader->Get(par, index, v) ? v : fallback;
            return par.GetAttrDef(id, fallback);
        };
        // PaddingAll stands in for each side without a value of its own: all 100 and left 40 give
        // 40, 100, 100, 100.
        const int32_t all = read(0, WPAT::PaddingAll, 0);
        pad[0] = read(1, WPAT::PaddingLeft, all);
        pad[1] = read(2, WPAT::PaddingRight, all);
        pad[2] = read(3, WPAT::PaddingTop, all);
        pad[3] = read(4, WPAT::PaddingBottom, all);
        int32_t flags = 0;
        // Neighbours with the same border flags form one box, so the padding between them is
        // dropped. Bit 9 switches this off for the paragraph.
        if (par.GetOwnAttr(WPAT::BorderFlags, flags) && flags != 0 && !(flags & (1 << 9))) {
            // The first paragraph in a cell has the cell as its upper neighbour; likewise a cell
            // takes its first child as the lower one below.
            TParagraph* prev =
                par.Prev() ? par.Prev() : (par.Parent() && par.Parent()->IsCell() ? par.Parent() : nullptr);
            int32_t pf = 0;
            if (prev && prev->GetOwnAttr(WPAT::BorderFlags, pf) && (pf == flags || (pf & (1 << 10)))) pad[2] = 0;
            TParagraph* next = par.IsCell() ? par.FirstChild() : par.Next();
            int32_t nf = 0;
            // Bit 10 drops this paragraph's bottom padding whatever follows. The test of the
            // previous paragraph above honours the same bit, so both sides of the joint agree.
            if ((flags & (1 << 10)) || (next && next->GetOwnAttr(WPAT::BorderFlags, nf) && nf == flags)) pad[3] = 0;
        }
    }
    if (par.ParagraphType() == wpptRow && par.Parent() && par.Parent()->ParagraphType() == wpptTable) {
        TParagraph* table = par.Parent();
        const uint8_t ids[4] = {WPAT::PaddingLeft, WPAT::PaddingRight, WPAT::PaddingTop, WPAT::PaddingBottom};
        // A side still at 0 counts as unset and takes the table's value for that side, or the
        // table's PaddingAll.
        for (int i = 0; i < 4; ++i)
            if (pad[i] == 0) pad[i] = table->GetAttrDef(ids[i], table->GetAttrDef(WPAT::PaddingAll, 0));
    }
    TWPBorderRecord border;
    par.GetBorder(border, true, true);
    if ((border.Sides & kBorderPresent) && !doc->HasFormatOptionEx(wpDontUseBorderPadding)) {
        // Maps the padding order to the border order, in which top comes before right: i = 1
        // (right) reads side 2, i = 2 (top) reads side 1.
        const int sides[4] = {0, 2, 1, 3};  // left, right, top, bottom in border side order
        for (int i = 0; i < 4; ++i) {
            const int s = sides[i];
            // Text must stay clear of the line, so its width is added to the padding. Sides of
            // type 1 add nothing and negative widths count as 0.
            if ((border.Sides & kBorderSideTable[s].flag) && border.Types[s] != 1)
                pad[i] += std::max(0, border.Widths[s]);
        }
    }
    TWPRTFProps* props = doc->Props();
    // There are 1440 twips to the inch: padding 180 plus a border of 60 makes 240 twips, which is
    // 16 units at a resolution of 96.
    par.SetPaddings({MulDiv(pad[0], props->ResolutionX(), 1440), MulDiv(pad[1], props->ResolutionX(), 1440),
                     MulDiv(pad[2], props->ResolutionY(), 1440), MulDiv(pad[3], props->ResolutionY(), 1440)});
    // Cleared last, so a reformat mark set by a hook during this call is cleared as well.
    par.SetOwnState(wpps::NeedsReformat, false);
}

// The plain form: unlike the longer overload it does not append ExtraLoadOptions.
bool TWPRTFEngineBasis::LoadFromStream(TStream& stream, bool insert, const std::string& format)
{
    TWPLoadRequest request;
    request.FormatString = format.empty() ? TextLoadFormat : format;
    return RunLoad(stream, insert, request);
}

bool TWPRTFEngineBasis::LoadFromStream(TStream& stream, bool insert, const std::string& format, bool asParagraph,
                                       const TWPReaderClass* reader, const TWPLoadCallback& callback)
{
    TWPLoadRequest request;
    request.FormatString = format.empty() ? TextLoadFormat : format;
    if (!InClipboardOperation && !ExtraLoadOptions.empty()) {
        // Puts exactly one dash between format and options when they start with one dash or none:
        // "AUTO" with "opt" or with "-opt" both give "AUTO-opt".
        const bool dash = ExtraLoadOptions.front() == '-';
        request.FormatString += (dash ? "" : "-") + ExtraLoadOptions;
    }
    request.InsertAsParagraph = asParagraph;
    request.ReaderClass = reader;
    request.AfterLoad = callback;
    return RunLoad(stream, insert, request);
}

bool TWPRTFEngineBasis::RunLoad(TStream& stream, bool insert, TWPLoadRequest& request)
{
    if (LinkedControl) LinkedControl->NotifyLinked(2);
    // Sends code 3 when the function is left, by return or by exception. It holds the control that
    // heard code 2, so the pair reaches the same one even if LinkedControl changes meanwhile.
    struct Linked {
        TWPCustomRTFControl* control;
        ~Linked()
        {
            if (control) control->NotifyLinked(3);
        }
    } after {LinkedControl};
    TWPRTFDataCollection* doc = RTFData();
    request.Stream = &stream;
    request.Insert = insert;
    request.ExtensionHint = DefaultExtension;
    // Clipboard data does not come from this file, so the request gets no name beside which to
    // look for linked files.
    if (!InClipboardOperation) request.FileName = LoadFileName;
    request.LoadOptions = LoadOptions;
    request.TargetBlock = activeText_;
    bool ok = false;
    try {
        ok = doc->LoadFromStream(request);
    } catch (...) {
        // A failed load may already have removed the active block. The pointer is dropped without
        // notifying anyone, and the exception goes on to the caller.
        if (activeText_ && !doc->HasBlock(activeText_)) ForgetActiveText();
        throw;
    }
    if (ok && !activeText_) SetActiveText(BodyText());
    if (activeText_ && !doc->HasBlock(activeText_)) {
        // Cleared before the call because SetActiveText() returns early on an equal pointer: a new
        // body allocated at the old block's address would otherwise go unannounced.
        activeText_ = nullptr;
        SetActiveText(BodyText());
    }
    return ok;
}


bool TWPRTFEngineBasis::SaveToStream(TStream& stream, const std::string& format)
{
    if (LinkedControl) LinkedControl->NotifyLinked(4);
    // The linked control hears the end of a save also when the writer fails.
    struct Linked {
        TWPCustomRTFControl* control;
        ~Linked()
        {
            if (control) control->NotifyLinked(5);
        }
    } after {LinkedControl};
    TWPSaveRequest request;
    request.Stream = &stream;
    request.Block = activeText_;
    request.SaveOptions = SaveOptions;
    request.FormatString = format.empty() ? TextSaveFormat : format;
    request.ExtensionHint = DefaultExtension;
    // The writer finishes before the guard above is destroyed, so the linked control hears code 5
    // after the last byte is written.
    return RTFData()->SaveToStream(request);
}

void TWPRTFEngineBasis::SetLoadPath(const std::string& path)
{
    LoadPath = path;
    // Removes one trailing separator of either kind, so "docs/" is stored as "docs".
    if (!LoadPath.empty() && (LoadPath.back() == '\\' || LoadPath.back() == '/')) LoadPath.pop_back();
}

}  // namespace ov
