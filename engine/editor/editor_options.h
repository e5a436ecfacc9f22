// The option sets and enumerations that the editor control publishes, values in declaration
// order (bit n of a set is value n).
#pragma once

#include <cstdint>

#include "engine/model/cursor_engine.h"

namespace ov {

// TWPEditOptions, TWPEditOptionsEx and TWPViewOptions are the document model's (cursor_engine.h).
// TWPClipboardOptions.
enum TWPClipboardOption : uint8_t {
    wpcoNoInternalDragAndDrop = 0,
    wpcoNoDragAndDropFromOutside,
    wpcoAlwaysDeleteInDragSource,
    wpcoDontMoveCursorDuringDrag,
    wpcoNoAutoSelSpaceExtension,
    wpDontHideCaret,
    wpcoDontPasteWPT,
    wpcoDontPasteRTF,
    wpcoDontPasteANSI,
    wpcoDontPasteUNICODE,
    wpcoPasteHTMLWhenAvailable,
    wpcoDontPasteGraphics,
    wpcoDontCopyRTF,
    wpcoDontCopyANSI,
    wpcoDontCopyUNICODE,
    wpcoDontCopyVOZADEZ,
    wpcoPreserveBorders,
    wpcoPreserveShading,
    wpcoPreserveIndents,
    wpcoDontAutoAppendSpace,
    wpcoPasteAsNestedTable,
    wpcoDontPasteFonts,
    wpcoDontPasteFontSizes,
    wpcoDoNotUseInsertMode,
    wpcoDontCopyProtectedText,
    wpcoDontCopyProtectedAttribute,
    wpcoAlwaysCopyImagesEmbedded,
    wpcoAlsoCopyHTML,
};

// TWPAcceptFilesOptions.
enum TWPAcceptFilesOption : uint8_t {
    wpDropCreatesLinkedImage = 0,
    wpDropCreatesMovableParObject,
    wpDropCreatesMovablePageObject,
    wpDropCreatesNoWrapImage,
};

// TWPCustomRtfEditDialog: the kinds of OpenDialog and OnOpenDialog.
enum TWPCustomRtfEditDialog : uint8_t {
    wpStartPrint = 0,
    wpdiaPrint,
    wpdiaPrinterSetup,
    wpStartSave,
    wpdiaSaveAs,
    wpdiaLoad,
    wpdiaCanClose,
    wpStartNewDocument,
    wpdiaSaveAsPDF,
    wpdiaSpellCheck,
    wpEditHyperlink,
    wpdiaThesaurus,
    wpdiaFind,
    wpStartFindNext,
    wpdiaReplace,
    wpdiaSendByEMail,
    wpdiaInsertCode,
    wpdiaEditCurrentStyle,
    wpdiaCreateNewStyle,
    wpdiaSpellCheckSetup,
};

enum TScrollStyle : uint8_t { ssNone = 0, ssHorizontal, ssVertical, ssBoth };
enum TWPSaveToFileState : uint8_t { wpInSaveTextToFile = 0, wpInSaveSelectionToFile };

template <typename E>
constexpr uint32_t OptionBit(E e)
{
    return 1u << uint32_t(e);
}

}  // namespace ov
