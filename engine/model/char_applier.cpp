// The character applier: one pass of queued attribute operations over a range of text.
#include "engine/model/char_applier.h"

#include <algorithm>
#include <climits>
#include <unordered_map>

#include "engine/model/attr_cache.h"
#include "engine/model/attr_undo.h"
#include "engine/model/cursor_engine.h"
#include "engine/model/data_cursor.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"

namespace ov {

namespace {

// These codes change the attribute record behind a character word's index, so they need the
// attribute cache. The range test relies on the numbering 7 to 13, and any code given a number in
// between would count as a record code.
bool IsRecordCode(uint8_t code)
{
    return (code >= wpao::ClearCharAttrs && code <= wpao::IncCharAttr) || code == wpao::RemoveBaseStyleAttrs;
}

bool IsCharCode(uint8_t code)
{
    return IsRecordCode(code) || code == wpao::ClearAllCharAttrs || code == wpao::OrWordBits ||
        code == wpao::ClearWordBits;
}

// Ids 1 to 16 match the 16 mask bits and value slots. A negative A passes, because IncCharAttr
// uses it to count down; SetCharAttr refuses it separately.
bool CharIdOk(const TWPAttrOperation& r)
{
    return r.C >= 1 && r.C <= 16 && r.A <= 65535;
}

// Id 3 clears mask bit 2 and Values[2]. The value must go too: IncludeStyles ORs into it without
// asking the mask, so a leftover would come back.
void Remove(TWPCharAttrRecord& record, int32_t id)
{
    record.Mask = uint16_t(record.Mask & ~(1u << (id - 1)));
    record.Values[id - 1] = 0;
}

// Paragraph work never reaches table and row nodes, groups, headers, data and footers.
bool TakesParagraphCodes(const TParagraph& par)
{
    // The second test needs the paragraph types from wpptGroup to wpptFooter to stay contiguous.
    const uint8_t type = par.ParagraphType();
    return type != wpptTable && type != wpptRow && !(type >= wpptGroup && type <= wpptFooter);
}

// One pass over one range; cells marks a pass over a selected cell.
class TApplyPass {
public:
    // Dereferences the cursor's properties, so the caller must have ruled out null. The records
    // are only viewed and must outlive the pass.
    TApplyPass(TWPRTFDataCursor& cursor, bool doChar, bool doPar, std::span<const TWPAttrOperation> records,
               IWPUndoRecorder* undo)
        : cursor_(cursor), props_(*cursor.GetRTFProps()), doChar_(doChar), doPar_(doPar), records_(records), undo_(undo)
    {
        const IWPCursorEngine* engine = cursor.GetEngine();
        // Protection counts only when the engine has protected properties, does not exempt
        // attributes and extends protection to selected text. Without an engine nothing is
        // protected.
        protect_ = engine != nullptr && engine->ProtectedProp() != 0 &&
            !engine->HasProtectProp(ppDontProtectAttributes) && engine->HasProtectProp(ppProtectSelectedTextToo);
        for (const TWPAttrOperation& r : records) {
            hasRecordCodes_ |= IsRecordCode(r.Code);
            clearAll_ |= r.Code == wpao::ClearAllCharAttrs;
            hasBase_ |= r.Code == wpao::RemoveBaseStyleAttrs;
        }
    }

    // Walks in tree order from StartPar to EndPar inclusive; if EndPar is never met, it goes on
    // until the tree ends. In a cell pass the positions are ignored and only paragraphs marked
    // Selected are changed, each in full.
    void Run(const TWPApplyRange& range, bool cells)
    {
        for (TParagraph* p = range.StartPar; p != nullptr; p = p->NextInTree()) {
            const bool first = p == range.StartPar, last = p == range.EndPar;
            if ((!cells || p->HasOwnState(wpps::Selected)) && !Protected(*p, -1)) {
                // Only the first paragraph starts at StartPos and only the last stops at EndPos,
                // both held inside the text. Over three paragraphs with positions 4 and 2, the
                // middle one is taken whole.
                const int32_t from = cells || !first ? 0 : std::max(0, range.StartPos);
                const int32_t to = cells || !last ? p->CharCount() : std::min(range.EndPos, p->CharCount());
                // A selection that ends at the start of a paragraph leaves that paragraph alone.
                const bool endsBefore = last && !cells && range.EndPos <= 0 && !first;
                // Must come before the work below, so that the recorder still sees the old
                // attributes.
                if (undo_)
                    undo_->RecordUndo(*p, doChar_ ? kUndoActionChars : kUndoActionParAttrs, kUndoChangeAttributes);
                if (doChar_ && !endsBefore) CharWork(*p, from, to);
                if (doPar_ && !endsBefore && TakesParagraphCodes(*p)) {
                    p->ApplyOperations(records_, -1);
                    p->SetOwnState(wpps::NeedsReformat, true);
                }
            }
            if (last) break;
        }
    }

private:
    // Position -1 asks about the paragraph as a whole, otherwise about one character. The engine
    // pointer is used unchecked because protect_ is true only when there is an engine.
    bool Protected(TParagraph& par, int32_t position)
    {
        return protect_ && (cursor_.GetEngine()->GetProtection(&par, position, false) & wpprot::NoOverwrite);
    }

    // Within a word the order is fixed, whatever the queue says: first ClearAllCharAttrs, then the
    // word bits, then the record codes. A SetCharAttr queued before ClearAllCharAttrs therefore
    // still takes effect.
    void CharWork(TParagraph& par, int32_t from, int32_t to)
    {
        const TWPTextStyle* base = hasBase_ ? par.GetBaseStyle() : nullptr;
        if (hasRecordCodes_) par.SetOwnState(wpps::NeedsReformat, true);
        if (par.CharCount() == 0) {
            // An empty paragraph has no characters to carry the change, so its MarkAttr takes it.
            // Word-bit codes and ClearAllCharAttrs leave MarkAttr as it is.
            if (hasRecordCodes_ && TakesParagraphCodes(par)) par.MarkAttr = NewWord(par.MarkAttr, base);
            return;
        }
        for (int32_t i = from; i < to; ++i) {
            if (Protected(par, i)) continue;
            uint32_t word = par.CharAttrAt(i);
            // Sets the index part to 0 and keeps the flag bits.
            if (clearAll_) word &= kCharFlagMask;
            for (const TWPAttrOperation& r : records_) {
                if (r.Code == wpao::OrWordBits) word |= uint32_t(r.B);
                if (r.Code == wpao::ClearWordBits) word &= ~uint32_t(r.B);
            }
            if (hasRecordCodes_) word = NewWord(word, base);
            if (word != par.CharAttrAt(i)) par.SetCharAttrAt(i, word);
        }
    }

    // The same index as before reuses the result (runs of equal looks are the rule).
    uint32_t NewWord(uint32_t word, const TWPTextStyle* base)
    {
        // The flags stay out of the comparison and are joined again on return, so characters that
        // differ only in flags share one cache look-up. The base style belongs to the comparison
        // because a pass crosses paragraphs, and the same index can give another result under
        // another style.
        const uint32_t index = word & kCharIndexMask;
        if (!haveLast_ || index != lastIndex_ || base != lastBase_) {
            TWPCharAttrRecord record;
            props_.AttrCache().GetRecord(index, record);
            ApplyRecordRule(record, records_, base);
            lastIndex_ = index;
            lastBase_ = base;
            lastResult_ = uint32_t(props_.AttrCache().AddRecord(record));
            haveLast_ = true;
        }
        return lastResult_ | (word & kCharFlagMask);
    }

    TWPRTFDataCursor& cursor_;
    TWPRTFProps& props_;
    bool doChar_, doPar_;
    std::span<const TWPAttrOperation> records_;
    IWPUndoRecorder* undo_;
    bool protect_ = false;
    bool hasRecordCodes_ = false, clearAll_ = false, hasBase_ = false;
    // Needed beside lastIndex_, since 0 is itself an index a word can have.
    bool haveLast_ = false;
    uint32_t lastIndex_ = 0, lastResult_ = 0;
    const TWPTextStyle* lastBase_ = nullptr;
};

}  // namespace

void ApplyRecordRule(TWPCharAttrRecord& record, std::span<const TWPAttrOperation> records,
                     const TWPTextStyle* baseStyle)
{
    // Each record works on the result of those before it: SetCharAttr followed by ClearCharAttrs
    // leaves an empty record, the reverse order leaves the attribute set.
    for (const TWPAttrOperation& r : records) {
        switch (r.Code) {
        case wpao::ClearCharAttrs:
            record = TWPCharAttrRecord();
            break;
        case wpao::SetCharAttr:
            if (CharIdOk(r) && r.A >= 0) record.Set(r.C, uint16_t(r.A));
            break;
        case wpao::IncludeStyles:
        case wpao::ExcludeStyles:
            if (!CharIdOk(r)) break;
            if (r.Code == wpao::IncludeStyles)
                record.Values[r.C - 1] = uint16_t(record.Values[r.C - 1] | r.B);
            else
                record.Values[r.C - 1] = uint16_t(record.Values[r.C - 1] & ~r.B);
            // Both codes add their bits to CharStyleMask, so an excluded style is noted as decided
            // and not merely missing. Excluding 1 from CharStyleON 3 leaves 2, while the mask
            // gains 1.
            if (r.C == WPAT::CharStyleON)
                record.Set(WPAT::CharStyleMask, uint16_t(record.Value(WPAT::CharStyleMask) | r.B));
            record.Set(r.C, record.Values[r.C - 1]);
            break;
        case wpao::DeleteCharAttr:
            if (CharIdOk(r)) Remove(record, r.C);
            break;
        case wpao::SetStyleBits:
            TWPCharAttrInterface::SetStyleBits(record, uint32_t(r.A), uint32_t(r.C));
            break;
        // The result is held to the 16-bit range: 20 with A = -30 becomes 0, and 65530 with A = 10
        // becomes 65535.
        case wpao::IncCharAttr:
            // Only an attribute that is there changes: an absent size stays inherited.
            if (CharIdOk(r) && record.Has(r.C))
                record.Values[r.C - 1] = uint16_t(std::clamp<int64_t>(int64_t(record.Values[r.C - 1]) + r.A, 0, 65535));
            break;
        // Drops the attributes that the base style sets itself. The loop stops at 15, so id 16
        // stays even if the style has it.
        case wpao::RemoveBaseStyleAttrs:
            if (baseStyle == nullptr) break;
            for (int32_t id = 1; id <= 15; ++id)
                if (baseStyle->HasOwnAttr(id)) Remove(record, id);
            break;
        // Paragraph and word-bit codes land here, which lets callers pass the whole queue
        // unfiltered.
        default:
            break;
        }
    }
}

// Sorts the queue into character and paragraph work, then runs one pass over the given range, the
// selected cells or the plain selection, in that order of preference. Nothing happens when the
// queue is empty or the allowed kinds have no code in it.
void ApplyCharOperations(TWPRTFDataCursor& cursor, bool allowChar, bool allowPar,
                         std::span<const TWPAttrOperation> records, const TWPApplyRange& range)
{
    if (records.empty() || cursor.GetRTFProps() == nullptr) return;
    bool charCodes = false, parCodes = false, undoable = false;
    for (const TWPAttrOperation& r : records) {
        (IsCharCode(r.Code) ? charCodes : parCodes) = true;
        // A queue made up only of OrWordBits and ClearWordBits records no undo; one other code
        // makes the whole pass undoable.
        undoable |= r.Code != wpao::OrWordBits && r.Code != wpao::ClearWordBits;
    }
    const bool doChar = allowChar && charCodes, doPar = allowPar && parCodes;
    if (!doChar && !doPar) return;
    IWPUndoRecorder* undo = undoable ? AttrUndoRecorder(cursor) : nullptr;
    // Lives until the function returns, so the early returns below close the group as well.
    TWPAttrUndoGroup group(undo);
    TApplyPass pass(cursor, doChar, doPar, records, undo);

    if (range.StartPar != nullptr) {
        pass.Run(range, false);
        return;
    }
    int32_t startPos = 0, endPos = 0;
    TParagraph* start = cursor.GetSelStartPar(startPos);
    TParagraph* end = cursor.GetSelEndPar(endPos);
    if (start == nullptr || end == nullptr) return;
    if (cursor.CellSelCount() > 0) {
        // The selection may start at the table node itself or somewhere inside a cell; outside
        // both there is no table to walk.
        TParagraph* table = start->ParagraphType() == wpptTable ? start
            : start->Cell() != nullptr                          ? start->Cell()->Table()
                                                                : nullptr;
        if (table == nullptr) return;
        // Each marked cell gets its own run, from the cell to its last descendant. They share one
        // pass object, so the last computed attribute result carries over from cell to cell, and
        // one undo group covers them all.
        for (TParagraph* row = table->FirstChild(); row != nullptr; row = row->Next())
            for (TParagraph* cell = row->FirstChild(); cell != nullptr; cell = cell->Next())
                if (cell->IsCell() && cell->HasOwnState(wpps::SelectedMark))
                    pass.Run({cell, 0, cell->LastDescendant(), INT_MAX}, true);
        return;
    }
    pass.Run({start, startPos, end, endPos}, false);
}

}  // namespace ov
