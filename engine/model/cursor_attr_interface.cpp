// TWPCursorCharAttrInterface: the attribute interface on the character at the caret and on
// its paragraph.
#include "engine/model/cursor_attr_interface.h"

#include "engine/model/attr_cache.h"
#include "engine/model/attr_undo.h"
#include "engine/model/data_collection.h"
#include "engine/model/data_cursor.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/writing_mode_attr.h"

namespace ov {

namespace {
// The flags a stored word keeps: the hyphenation point and bits 28-31.
constexpr uint32_t kKeptCharFlags = 0xF1000000u;
}  // namespace

// Reads and changes the attributes of one character and its paragraph, either at a fixed Paragraph
// and Position or wherever the caret stands. Character attributes pass from the stored word
// through the attribute cache into a record and back; ids above 16 belong to the paragraph and go
// to it directly. Between BeginUpdate and EndUpdate, changes to character attributes gather in
// Record and are stored once at the end. Paragraph changes fetch their target through ParTarget,
// which records undo first. The last methods create the cursor's interfaces and choose between
// them.
TParagraph* TWPCursorCharAttrInterface::Target() const
{
    return Paragraph != nullptr ? Paragraph : Cursor.CaretPar();
}

int32_t TWPCursorCharAttrInterface::Offset() const
{
    return Paragraph != nullptr ? Position : Cursor.CaretPos();
}

TParagraph* TWPCursorCharAttrInterface::CharTarget() const
{
    TParagraph* par = Target();
    const int32_t x = Offset();
    // A caret behind the last character has no character: with five characters, offsets 0 to 4
    // give the paragraph and 5 gives nullptr.
    return par != nullptr && x >= 0 && x < par->CharCount() ? par : nullptr;
}

TWPRTFProps* TWPCursorCharAttrInterface::GetRTFProps()
{
    return Cursor.GetRTFProps();
}

uint32_t TWPCursorCharAttrInterface::GetCharAttrIndex()
{
    TParagraph* par = CharTarget();
    return par != nullptr ? par->CharAttrAt(Offset()) : 0;
}

void TWPCursorCharAttrInterface::SetCharAttrIndex(uint32_t word)
{
    if (TParagraph* par = CharTarget()) {
        // The word is passed on whole, flag bits included, unlike StoreRecord, which keeps the
        // character's own flags.
        par->SetCharAttrAt(Offset(), word);
    } else if (TParagraph* empty = Target(); empty != nullptr && empty->CharCount() == 0) {
        // An empty paragraph has no character to hold the word, so it goes into the paragraph's
        // MarkAttr.
        empty->MarkAttr = word;
        empty->SetOwnState(wpps::NeedsReformat, true);
    }
}

bool TWPCursorCharAttrInterface::GetAttr(int32_t id, int32_t& value)
{
    if (id > 16) return GetParAttr(id, value);
    TParagraph* par = CharTarget();
    TWPRTFProps* props = GetRTFProps();
    if (par == nullptr || props == nullptr) return false;
    TWPCharAttrRecord record;
    // This reads the stored word, so changes gathered in an open bracket do not show until
    // EndUpdate stores them. When the result is false, value is left as it was.
    props->AttrCache().GetRecord(par->CharAttrAt(Offset()), record);
    if (!record.Has(id)) return false;
    value = record.Value(id);
    return true;
}

void TWPCursorCharAttrInterface::LoadRecord()
{
    // Loads once per bracket, as a second load would overwrite the changes already gathered.
    // RecordLoaded also tells EndUpdate that there is something to store.
    if (RecordLoaded) return;
    Record = TWPCharAttrRecord();
    TParagraph* par = CharTarget();
    TWPRTFProps* props = GetRTFProps();
    if (par != nullptr && props != nullptr) props->AttrCache().GetRecord(par->CharAttrAt(Offset()), Record);
    RecordLoaded = true;
}

void TWPCursorCharAttrInterface::StoreRecord(TParagraph& par, int32_t x, const TWPCharAttrRecord& record)
{
    TWPRTFProps* props = GetRTFProps();
    if (props == nullptr) return;
    const uint32_t old = par.CharAttrAt(x);
    par.EnsureCharAttrArray();
    // The record gives the new index and the old word its kept flags: old word 0x03000005 with new
    // record index 9 becomes 0x01000009, as bit 25 is outside the mask.
    par.SetCharAttrAt(x, uint32_t(props->AttrCache().AddRecord(record)) | (old & kKeptCharFlags));
}

// Callers run this before they change the paragraph, so the recorder is handed its old state.
// Without a recorder the change goes ahead unrecorded.
void TWPCursorCharAttrInterface::RecordUndo(TParagraph& par, int32_t action)
{
    if (Paragraph != nullptr) return;  // only the interface that follows the caret records
    if (IWPUndoRecorder* undo = AttrUndoRecorder(Cursor)) undo->RecordUndo(par, action, kUndoChangeAttributes);
}

void TWPCursorCharAttrInterface::NotifyChanged()
{
    // The flag is set before the notifications go out, so a receiver already finds it set.
    Cursor.Collection().NeedReformat = true;
    Cursor.Collection().Notify(wpnReformat);
    Cursor.Collection().Notify(wpnRepaint);
}

void TWPCursorCharAttrInterface::SetAttr(int32_t id, int32_t value)
{
    if (id > 16) {
        SetParAttr(id, value);
        return;
    }
    TParagraph* par = CharTarget();
    // Values must fit the record's 16 bits; larger ones are ignored. A negative value is let
    // through, since it means removal.
    if (par == nullptr || id < 1 || value > 65535) return;
    if (UpdateCount > 0) {
        LoadRecord();
        if (value < 0) {
            // For id 3 this clears bit 2. The value is zeroed too because SameAs compares all
            // sixteen values, even those whose presence bit is off.
            Record.Mask = uint16_t(Record.Mask & ~(1u << (id - 1)));
            Record.Values[id - 1] = 0;
        } else {
            Record.Set(id, uint16_t(value));
        }
    } else {
        TWPRTFProps* props = GetRTFProps();
        if (props == nullptr) return;
        // A change outside a bracket is undone like the bracket's one store.
        RecordUndo(*par, kUndoActionChars);
        par->EnsureCharAttrArray();
        par->SetCharAttrAt(Offset(), props->AttrCache().SetRecordValue(par->CharAttrAt(Offset()), id, value));
    }
    par->SetOwnState(wpps::NeedsReformat, true);
}

void TWPCursorCharAttrInterface::DeleteAttr(int32_t id)
{
    if (id <= 16) {
        SetAttr(id, -1);
    } else if (TParagraph* par = ParTarget(kUndoActionParAttrs)) {
        par->DeleteAttr(id);
        ParChanged(*par);
    }
    // A removal outside a bracket announces itself here, whereas SetAttr only marks the paragraph.
    // Inside a bracket the notice waits for EndUpdate.
    if (UpdateCount == 0) NotifyChanged();
}

void TWPCursorCharAttrInterface::SetStyleBits(uint32_t bits, uint32_t onBits)
{
    TParagraph* par = CharTarget();
    if (par == nullptr) return;
    if (UpdateCount > 0) {
        // The bits are applied to the gathered record; undo and the store follow once, in
        // EndUpdate.
        LoadRecord();
        TWPCharAttrInterface::SetStyleBits(Record, bits, onBits);
    } else {
        TWPRTFProps* props = GetRTFProps();
        if (props == nullptr) return;
        TWPCharAttrRecord record;
        props->AttrCache().GetRecord(par->CharAttrAt(Offset()), record);
        TWPCharAttrInterface::SetStyleBits(record, bits, onBits);
        RecordUndo(*par, kUndoActionChars);
        StoreRecord(*par, Offset(), record);
    }
    par->SetOwnState(wpps::NeedsReformat, true);
}

void TWPCursorCharAttrInterface::Clear()
{
    TParagraph* par = CharTarget();
    if (par != nullptr && par->HasCharAttrArray()) {
        RecordUndo(*par, kUndoActionChars);
        if (UpdateCount == 0) {
            // Only the kept flags survive and the record index becomes 0: 0x81000012 turns into
            // 0x81000000.
            par->SetCharAttrAt(Offset(), par->CharAttrAt(Offset()) & kKeptCharFlags);
            par->SetOwnState(wpps::NeedsReformat, true);
        }
    }
    Record = TWPCharAttrRecord();
    // Inside a bracket the empty record is what the bracket stores, not the character's.
    RecordLoaded = UpdateCount > 0;
}

void TWPCursorCharAttrInterface::BeginUpdate()
{
    // Only the outermost bracket forgets the old record; a nested one must keep what has been
    // gathered so far.
    if (UpdateCount == 0) RecordLoaded = false;
    ++UpdateCount;
}

bool TWPCursorCharAttrInterface::EndUpdate()
{
    if (UpdateCount <= 0) return false;
    // With two open brackets the inner call goes from 2 to 1 and returns, and the outer one
    // reaches 0 and stores. A bracket in which no record was loaded stores nothing.
    if (--UpdateCount > 0 || !RecordLoaded) return false;
    RecordLoaded = false;
    TParagraph* par = Target();
    TWPRTFProps* props = GetRTFProps();
    if (par == nullptr || props == nullptr) return false;
    // The character is looked up again here, so Position or the caret must not move inside a
    // bracket; otherwise the record loaded from one character is stored on another.
    if (CharTarget() != nullptr) {
        RecordUndo(*par, kUndoActionChars);
        StoreRecord(*par, Offset(), Record);
    } else if (par->CharCount() == 0) {
        par->MarkAttr = uint32_t(props->AttrCache().AddRecord(Record));
    } else {
        // The position is outside a paragraph that has text, such as behind its last character, so
        // the gathered record is dropped.
        return false;
    }
    par->SetOwnState(wpps::NeedsReformat, true);
    NotifyChanged();
    return true;
}

// --- paragraph operations ---

TParagraph* TWPCursorCharAttrInterface::ParTarget(int32_t action)
{
    TParagraph* par = Target();
    // Recording comes before the paragraph is handed out, so callers should ask for it only when
    // they are about to change it.
    if (par != nullptr) RecordUndo(*par, action);
    return par;
}

void TWPCursorCharAttrInterface::ParChanged(TParagraph& par)
{
    par.SetOwnState(wpps::NeedsReformat, true);
}

bool TWPCursorCharAttrInterface::GetParAttr(int32_t id, int32_t& value)
{
    TParagraph* par = Target();
    return par != nullptr && par->GetOwnAttr(id, value);
}

// SetAttr sends ids above 16 here and this sends ids up to 16 back; the two tests exclude each
// other, so the calls cannot circle.
void TWPCursorCharAttrInterface::SetParAttr(int32_t id, int32_t value)
{
    if (id <= 16) {
        SetAttr(id, value);
    } else if (TParagraph* par = ParTarget(kUndoActionParAttrs)) {
        par->SetAttr(id, value);
        ParChanged(*par);
    }
}

bool TWPCursorCharAttrInterface::GetStyleID(int32_t& number)
{
    TParagraph* par = Target();
    // The result tells a missing paragraph from one whose style number is 0; StyleID returns 0 for
    // both.
    number = par != nullptr ? par->StyleNumber() : 0;
    return par != nullptr;
}

int32_t TWPCursorCharAttrInterface::StyleID()
{
    TParagraph* par = Target();
    return par != nullptr ? par->StyleNumber() : 0;
}

void TWPCursorCharAttrInterface::SetStyleID(int32_t number)
{
    if (TParagraph* par = ParTarget(kUndoActionStyle)) {
        par->SetStyleID(number);
        ParChanged(*par);
    }
}

void TWPCursorCharAttrInterface::ApplyStyleID(int32_t number, bool clearPar, bool clearChar)
{
    if (TParagraph* par = ParTarget(kUndoActionStyle)) {
        par->ApplyStyleID(number, clearPar, clearChar);
        ParChanged(*par);
    }
}

// The id goes straight to the paragraph, without the hand-over to SetAttr that SetParAttr makes
// for ids up to 16.
void TWPCursorCharAttrInterface::IncParAttr(int32_t id, int32_t delta, int32_t minimum)
{
    if (TParagraph* par = ParTarget(kUndoActionParAttrs)) {
        par->IncAttr(id, delta, minimum);
        ParChanged(*par);
    }
}

void TWPCursorCharAttrInterface::SetParColorAttr(int32_t id, uint32_t rgb)
{
    if (TParagraph* par = ParTarget(kUndoActionParAttrs)) par->SetColorAttr(id, rgb);
}

void TWPCursorCharAttrInterface::SetParAttrBits(int32_t id, uint32_t bits)
{
    if (TParagraph* par = ParTarget(kUndoActionParAttrs)) {
        par->SetAttrBits(id, bits);
        ParChanged(*par);
    }
}

void TWPCursorCharAttrInterface::ClearParAttrBits(int32_t id, uint32_t bits)
{
    if (TParagraph* par = ParTarget(kUndoActionParAttrs)) {
        par->ClearAttrBits(id, bits);
        ParChanged(*par);
    }
}

void TWPCursorCharAttrInterface::SetOrDeleteParAttr(int32_t id, int32_t value)
{
    if (TParagraph* par = ParTarget(kUndoActionParAttrs)) {
        par->SetOrDeleteAttr(id, value);
        ParChanged(*par);
    }
}

void TWPCursorCharAttrInterface::DeleteParAttr(int32_t id)
{
    if (TParagraph* par = ParTarget(kUndoActionParAttrs)) {
        par->DeleteAttr(id);
        ParChanged(*par);
    }
}

// --- tab stops of the paragraph ---

int32_t TWPCursorCharAttrInterface::TabCount()
{
    TParagraph* par = Target();
    return par != nullptr ? par->TabCount() : 0;
}

void TWPCursorCharAttrInterface::GetTab(int32_t index, int32_t& position, int32_t& colour, int32_t& fill,
                                        TTabKind& kind)
{
    // Without a paragraph the four outputs keep the caller's values, so set them beforehand or ask
    // TabCount first.
    if (TParagraph* par = Target()) par->GetTab(index, position, colour, fill, kind);
}

bool TWPCursorCharAttrInterface::AddTab(int32_t position, TTabKind kind, int32_t colour, int32_t fill)
{
    TParagraph* par = ParTarget(kUndoActionParAttrs);
    if (par == nullptr) return false;
    par->AddTab(position, kind, colour, fill);
    ParChanged(*par);
    return true;
}

bool TWPCursorCharAttrInterface::DeleteTab(int32_t position)
{
    TParagraph* par = ParTarget(kUndoActionParAttrs);
    // Whether a tab stood at this position is known only after trying, so undo has been recorded
    // by then; a miss skips the reformat mark.
    if (par == nullptr || !par->DeleteTab(position)) return false;
    ParChanged(*par);
    return true;
}

void TWPCursorCharAttrInterface::MoveTab(int32_t oldPosition, int32_t newPosition)
{
    if (TParagraph* par = ParTarget(kUndoActionParAttrs)) {
        par->MoveTab(oldPosition, newPosition);
        ParChanged(*par);
    }
}

void TWPCursorCharAttrInterface::ClearTabs()
{
    if (TParagraph* par = ParTarget(kUndoActionParAttrs)) {
        par->ClearTabs();
        ParChanged(*par);
    }
}

// --- the cursor's attribute interfaces ---

TWPCursorCharAttrInterface& TWPRTFDataCursor::CursorAttr()
{
    // Created on first use and owned by the cursor, so the returned reference must not outlive it.
    if (!cursorAttr_) cursorAttr_ = std::make_unique<TWPCursorCharAttrInterface>(*this);
    return *cursorAttr_;
}

TWPSelectedTextAttrInterface& TWPRTFDataCursor::SelectedAttr()
{
    if (!selectedAttr_) selectedAttr_ = std::make_unique<TWPSelectedTextAttrInterface>(*this);
    return *selectedAttr_;
}

TWPCurrentWritingmodeAttrInterface& TWPRTFDataCursor::WritingAttr()
{
    if (!writingAttr_) writingAttr_ = std::make_unique<TWPCurrentWritingmodeAttrInterface>(*this);
    return *writingAttr_;
}

TWPAbstractCharAttrInterface& TWPRTFDataCursor::GetAttrInterface()
{
    // The choice is made for the selection as it is now; ask again after it changes rather than
    // keeping the reference. Without a selection the writing-mode interface answers, not
    // CursorAttr.
    if (HasSelection(false)) return SelectedAttr();
    return WritingAttr();
}

}  // namespace ov
