// TWPCurrentWritingmodeAttrInterface: the writing attributes and the caret's paragraph.
#include "engine/model/writing_mode_attr.h"

#include <algorithm>
#include <utility>

#include "engine/model/attr_undo.h"
#include "engine/model/data_collection.h"
#include "engine/model/data_cursor.h"
#include "engine/model/owned_char_attr.h"
#include "engine/model/paragraph.h"

namespace ov {

// Splits attribute work between two targets: character attributes belong to the collection's
// WritingAttr object, paragraph attributes to the caret's paragraph. Refresh copies the state of
// both into this interface. ApplyOperations scans the queue once to see which targets it touches,
// then serves the paragraph first and the writing attributes second. The caret's paragraph may be
// null; its part is then skipped, while the character part still works.
bool TWPCurrentWritingmodeAttrInterface::Refresh(bool /*force*/)
{
    TWPOwnedCharAttrInterface& writing = Cursor.Collection().WritingAttr();
    writing.Refresh(true);
    ResetCollected();
    Record = writing.Record;
    TParagraph* par = Cursor.CaretPar();
    if (par == nullptr) return false;
    ParAttrs->Assign(par);
    ParAttrs->AssignTabs(par);
    ParAttrs->SetStyleID(par->StyleNumber());
    ParAttrs->SortTabs();
    Dirty = false;
    return true;
}

bool TWPCurrentWritingmodeAttrInterface::GetParAttrInherited(int32_t id, int32_t& value)
{
    value = 0;
    // The paragraph's own value wins; its base style is asked only when the paragraph has none.
    if (GetParAttr(id, value)) return true;
    TParagraph* par = Cursor.CaretPar();
    const TWPTextStyle* base = par != nullptr ? std::as_const(*par).GetBaseStyle() : nullptr;
    return base != nullptr && base->GetAttr(id, value);
}

uint32_t TWPCurrentWritingmodeAttrInterface::GetCharAttrIndex()
{
    return Cursor.Collection().WritingAttr().GetCharAttrIndex();
}

void TWPCurrentWritingmodeAttrInterface::SetCharAttrIndex(uint32_t word)
{
    Cursor.Collection().WritingAttr().SetCharAttrIndex(word);
}

void TWPCurrentWritingmodeAttrInterface::Clear()
{
    TWPSelectedTextAttrInterface::Clear();
    Cursor.Collection().WritingAttr().Clear();
}

void TWPCurrentWritingmodeAttrInterface::ToggleStyles(uint32_t styles)
{
    Cursor.Collection().WritingAttr().ToggleStyles(styles);
}

void TWPCurrentWritingmodeAttrInterface::ApplyOperations()
{
    bool parCodes = false, charCodes = false;
    for (const TWPAttrOperation& r : Operations) {
        const bool record =
            (r.Code >= wpao::ClearCharAttrs && r.Code <= wpao::IncCharAttr) || r.Code == wpao::RemoveBaseStyleAttrs;
        charCodes |= record || r.Code == wpao::ClearAllCharAttrs;
        parCodes |= !record;  // code 24 is both
    }
    TParagraph* par = Cursor.CaretPar();
    if (parCodes && par != nullptr) {
        IWPUndoRecorder* undo = AttrUndoRecorder(Cursor);
        TWPAttrUndoGroup group(undo);
        // The undo entry is taken before the operations run, because it has to hold the old
        // attributes. The recorder may be null, and the change is then made without an entry.
        if (undo) undo->RecordUndo(*par, kUndoActionParAttrs, kUndoChangeAttributes);
        par->ApplyOperations(Operations, -1);
        par->SetOwnState(wpps::NeedsReformat, true);
    }
    if (!charCodes) return;
    TWPOwnedCharAttrInterface& writing = Cursor.Collection().WritingAttr();
    writing.BeginUpdate();
    for (const TWPAttrOperation& r : Operations) {
        if (r.Code == wpao::ClearCharAttrs || r.Code == wpao::ClearAllCharAttrs) {
            // Handled ahead of the range test, since clearing does not depend on the attribute
            // number in C.
            writing.Clear();
            continue;
        }
        // Only the upper bound of A is tested: a negative A must pass for IncCharAttr to lower a
        // value.
        if (r.C < 1 || r.C > 16 || r.A > 65535) continue;
        int32_t value = 0;
        switch (r.Code) {
        case wpao::SetCharAttr:
            writing.SetAttr(r.C, r.A);
            break;
        case wpao::IncludeStyles:
        case wpao::ExcludeStyles: {
            writing.GetAttr(r.C, value);
            // With a value of 1, including 2 gives 3; excluding 1 from 3 gives 2.
            value = r.Code == wpao::IncludeStyles ? (value | r.B) : (value & ~r.B);
            if (r.C == WPAT::CharStyleON) {
                int32_t mask = 0;
                writing.GetAttr(WPAT::CharStyleMask, mask);
                // The mask gains the bits for exclusion too, so a style switched off is still
                // marked in CharStyleMask.
                writing.SetAttr(WPAT::CharStyleMask, mask | r.B);
            }
            writing.SetAttr(r.C, value);
            break;
        }
        case wpao::DeleteCharAttr:
            writing.SetAttr(r.C, -1);
            break;
        case wpao::SetStyleBits:
            writing.SetStyleBits(uint32_t(r.A), uint32_t(r.C));
            break;
        // The sum stays in range: 65000 plus 1000 ends at 65535, and 100 minus 200 at 0.
        case wpao::IncCharAttr:
            // Only an attribute that is there changes.
            if (writing.GetAttr(r.C, value)) writing.SetAttr(r.C, std::clamp(value + r.A, 0, 65535));
            break;
        default:
            break;
        }
    }
    writing.EndUpdate();
}

}  // namespace ov
