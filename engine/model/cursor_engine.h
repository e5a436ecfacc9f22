// The engine as the document's cursor sees it: its edit options, protection, field lookup,
// position order, edit-field focus, state flag and notifications. The engine basis of the
// layout implements it; the cursor only borrows it.
#pragma once

#include <cstdint>

#include "engine/model/rtf_data_notify.h"

namespace ov {

class TParagraph;
class TWPTextObj;

// Edit options (EditOptions), by bit number.
enum TWPEditOption : uint8_t {
    wpTableResizing = 0,
    wpTableOneCellResizing,
    wpTableColumnResizing,
    wpTableRowResizing,
    wpClearAttrOnStyleChange,
    wpNoAutoWordSelection,
    wpObjectMoving,
    wpObjectResizingWidth,
    wpObjectResizingHeight,
    wpObjectResizingKeepRatio,
    wpObjectSelecting,
    wpObjectDeletion,
    wpNoAutoScroll,
    wpSpreadsheetCursorMovement,
    wpAutoInsertRow,
    wpNoEditOutsideTable,
    wpBreakTableOnReturnInRow,
    wpActivateUndo,
    wpActivateUndoHotkey,
    wpActivateRedo,
    wpActivateRedoHotkey,
    wpAlwaysInsert,
    wpMoveCPOnPageUpDown,
    wpAutoDetectHyperlinks,
    wpNoHorzScrolling,
    wpNoVertScrolling,
    wpDontSelectCompleteField,
    wpSelectCompleteFieldAlsoWhenInside,
    wpStreamUndoOperation,
    wpTabToEditFields,
    wpSelectPageOnDblClick,
    wpAllowCreateTableInTable,
};

// Further edit options (EditOptionsEx), by bit number.
enum TWPEditOptionEx : uint8_t {
    wpDisableSelection = 0,
    wpDisableCaret,
    wpDisableGetFocus,
    wpDisableEditOfNonBodyDataBlocks,
    wpAllowCursorInRow,
    wpTextObjectMoving,
    wpTextObjectSelecting,
    wpNoAutoWordStartEndFieldSelection,
    wpDisableAutoCharsetSelection,
    wpIgnoreSingleCellSelection,
    wpTABMovesToNextEditField,
    wpDblClickCreateHeaderFooter,
    wpRepaintOnFieldMove,
    wpKeepCellsWhenCombiningCells,
    wpAllowSplitOfCombinedCellsOnly,
    wpDontClearStylesInNew,
    wpDontResetPagesizeInNew,
    wpSetDefaultAttrInNew,
    wpAllowDrawDropBetweenTextBlocks,
    wpDisableFastInitOnTyping,
    wpDontTriggerPopupInContextEvent,
    wpAlwaysColWidthPC,
    wpDisableXPosLineUpDown,
    wpDontInitSelTextAttrWithDefaultFont,
    wpDontSelectCellOnSpreadsheetMovement,
    wpScrollLineWise,
};

// View options (ViewOptions), by bit number.
enum TWPViewOption : uint8_t {
    wpShowGridlines = 0,
    wpDisableHotStyles,
    wpShowCR,
    wpShowCRButNotInCells,
    wpShowFF,
    wpShowNL,
    wpShowSPC,
    wpShowHardSPC,
    wpShowTAB,
    wpShowParCalcNames,
    wpShowParCalcCommands,
    wpShowParNames,
    wpNoEndOfDocumentLine,
    wpHideSelection,
    wpHideSelectionNonFocussed,
    wpHideSelectionNonFocussedAndInactive,
    wpTraditionalMisspellMarkers,
    wpDisableMisspellMarkers,
    wpShowPageNRinGap,
    wpDrawFineUnderlines,
    wpDontGrayHeaderFooterInLayout,
    wpInfiniteTextArea,
    wpDontPaintPageFrame,
    wpCenterPaintPages,
    wpUseOwnDoubleBuffer,
    wpDrawPageMarginLines,
    wpDontDrawSectionMarker,
    wpDrawHeaderFooterLines,
    wpDontDisplayScrollPageHint,
    wpDontDrawObjectAnchors,
};

// Edit-box modes (EditBoxModes), by bit number.
enum TWPEditBoxMode : uint8_t {
    wpemLimitTextWidth = 0,
    wpemLimitTextHeight,
    wpemAutoSizeWidth,
    wpemAutoSizeHeight,
};

// Print options of the print parameters, by bit number, and the header/footer page choice.
enum TWPPrintOption : uint8_t {
    wpIgnoreBorders = 0,
    wpIgnoreShading,
    wpIgnoreText,
    wpIgnoreGraphics,
    wpUsePrintPageNumber,
    wpDoNotChangePrinterDefaults,
    wpDontPrintWatermark,
    wpDontReadPapernamesFromPrinter,
    wpAlwaysHideFieldmarkers,
    wpDontAllowSelectionPrinting,
};
enum TWPPrintHeaderFooterPageOpt : uint8_t { wprHeader = 0, wprFooter };

// Protection settings (ProtectedProp), by bit number.
enum TWPProtectProp : uint8_t {
    ppProtectSelectedTextToo = 0,
    ppBookmarkKeepStructure,
    ppInsertpointKeepStructure,
    ppDontProtectAttributes,
    ppDontUseAttrOfProtected,
    ppAllExceptForEditFields,
};

// What a position is protected against (GetProtection), as bit values.
namespace wpprot {
inline constexpr uint32_t NoOverwrite = 1;
inline constexpr uint32_t NoInsertPar = 2;
inline constexpr uint32_t NoInsertChar = 4;
inline constexpr uint32_t NoDeletePar = 8;
inline constexpr uint32_t NoDeleteChar = 16;
}  // namespace wpprot

class IWPCursorEngine {
public:
    virtual ~IWPCursorEngine() = default;

    // Option sets: bit n is member n.
    virtual uint32_t EditOptions() const = 0;
    virtual uint32_t EditOptionsEx() const = 0;
    virtual uint32_t ProtectedProp() const = 0;
    bool HasEditOption(TWPEditOption o) const { return (EditOptions() >> o) & 1u; }
    bool HasEditOptionEx(TWPEditOptionEx o) const { return (EditOptionsEx() >> o) & 1u; }
    bool HasProtectProp(TWPProtectProp o) const { return (ProtectedProp() >> o) & 1u; }

    // The protection of a position (position -1: the paragraph as a whole), wpprot bits.
    virtual uint32_t GetProtection(TParagraph* par, int32_t position, bool checkClearSelection) = 0;

    // The opening marker of the innermost pair of the kind that encloses (par, position): its
    // opening marker lies before the position, its closing marker at or after it (so the
    // positions inside are those from after the opening marker up to the closing marker's
    // own). Nil when none does.
    virtual TWPTextObj* FindEnclosingObject(TParagraph* par, int32_t position, uint8_t objType) = 0;
    // Negative, 0 or positive as (par1, pos1) lies before, at or after (par2, pos2) in
    // document order.
    virtual int32_t ComparePositions(TParagraph* par1, int32_t pos1, TParagraph* par2, int32_t pos2) = 0;

    // The edit-field focus event: asked for the field being left, then the field being
    // entered (either nil when there is none); sets refuse to keep the caret where it is.
    virtual void EditFieldFocus(TWPTextObj* leaving, TWPTextObj* entering, bool& refuse) = 0;

    // The engine's flag that it is the one working with the document.
    virtual void SetStateFlag() = 0;
    virtual void ResetStateFlag() = 0;

    // A notification to this engine alone.
    virtual void EngineNotify(TWPNotifyCode code) = 0;
};

}  // namespace ov
