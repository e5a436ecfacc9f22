// The character applier: one pass of queued attribute operations over a range of text, a cell
// selection or the cursor's selection, with protection honoured and one undo group.
#pragma once

#include <cstdint>
#include <span>

#include "engine/model/text_style.h"

namespace ov {

class TParagraph;
class TWPRTFDataCursor;

// A queued attribute operation: operands A, B, C and the operation code (the codes of the
// selected-text interface; paragraph codes are those of TWPTextStyle::ApplyOperations).
using TWPAttrOperation = TWPParOperation;

// Operation codes.
namespace wpao {
inline constexpr uint8_t SetStyleID = 1, SetParAttr = 2, DeleteParAttr = 3, SetParAttrBits = 4, ClearParAttrBits = 5,
                         IncParAttr = 6, ClearCharAttrs = 7, SetCharAttr = 8, IncludeStyles = 9, ExcludeStyles = 10,
                         DeleteCharAttr = 11, SetStyleBits = 12, IncCharAttr = 13, ClearTabs = 14, AddTab = 15,
                         MoveTab = 16, DeleteTab = 17, ApplyStyleID = 18, OrWordBits = 19, ClearWordBits = 20,
                         Indent = 21, HangingIndent = 22, ClearParAttrs = 23, ClearAllCharAttrs = 24,
                         RemoveBaseStyleAttrs = 26;
}  // namespace wpao

// The range of one pass: from (StartPar, StartPos) to (EndPar, EndPos) in tree order. Without
// a start paragraph the pass takes the cursor's cell selection or selection.
struct TWPApplyRange {
    TParagraph* StartPar = nullptr;
    int32_t StartPos = 0;
    TParagraph* EndPar = nullptr;
    int32_t EndPos = 0;
};

// Applies the records in order to every paragraph of the range that protection allows:
// character codes to its characters (when allowChar), paragraph codes to the paragraph (when
// allowPar). With undo on, the pass is one undo group.
void ApplyCharOperations(TWPRTFDataCursor& cursor, bool allowChar, bool allowPar,
                         std::span<const TWPAttrOperation> records, const TWPApplyRange& range = {});

// The record rule on one character record: every record in order (unknown codes skipped).
// baseStyle serves code 26 (nil: nothing to remove).
void ApplyRecordRule(TWPCharAttrRecord& record, std::span<const TWPAttrOperation> records,
                     const TWPTextStyle* baseStyle);

}  // namespace ov
