// The engine's localized string table: captions and messages by TWPVCLString index.
#pragma once

#include <cstdint>
#include <string>

namespace ov {

// Index of a text in the localized string table. The range meutNone..meutInsertField is
// the list of undo names: undo name n is the text at meutNone + n.
enum TWPVCLString : int32_t {
    meDefaultUnit_INCH_or_CM,
    meUnitInch,
    meUnitCm,
    meDecimalSeperator,
    meDefaultCharSet,
    meFilterRTF,
    meFilterHTML,
    meFilterTXT,
    meFilterXML,
    meFilterCSS,
    meFilterALL,
    meFilter,
    meUserCancel,
    meReady,
    meReading,
    meWriting,
    meFormatA,
    meFormatB,
    meClearMemory,
    meNoSelection,
    meRichText,
    mePlainText,
    meSysError,
    meClearTabs,
    meObjGraphicFilter,
    meObjGraphicFilterExt,
    meObjTextFilter,
    meObjNotSupported,
    meObjGraphicNotLinked,
    meObjDelete,
    meObjInsert,
    meSaveChangedText,
    meClearChangedText,
    meCannotRenameFile,
    meErrorWriteToFile,
    meErrorReadingFile,
    meRecursiveToolbarUsage,
    meWrongScreenmode,
    meTextNotFound,
    meUndefinedInsertpoint,
    meNotSupportedProperty,
    meUseOnlyBitmaps,
    meWrongUsageOfFastAppend,
    mePaletteCompletelyUsed,
    meWriterClassNotFound,
    meReaderClassNotFound,
    meWrongArgumentError,
    meIOClassError,
    meNotSupportedError,
    meutNone,
    meutAny,
    meutInput,
    meutDeleteText,
    meutChangeAttributes,
    meutChangeIndent,
    meutChangeSpacing,
    meutChangeAlignment,
    meutChangeTabs,
    meutChangeBorder,
    meutDeleteSelection,
    meutDragAndDrop,
    meutPaste,
    meutChangeTable,
    meutChangeGraphic,
    meutChangeCode,
    meutUpdateStyle,
    meutChangeTemplate,
    meutInsertBookmark,
    meutInsertHyperlink,
    meutInsertField,
    meDiaAlLeft,
    meDiaAlCenter,
    meDiaAlRight,
    meDiaAlJustified,
    meDiaYes,
    meDiaNo,
    meTkLeft,
    meTkCenter,
    meTkRight,
    meTkDecimal,
    meSpacingMultiple,
    meSpacingAtLeast,
    meSpacingExact,
    mePaperCustom,
    meWrongFormat,
    meReportTemplateErr,
    meUnicodeModeNotActivated,
    meUndefinedValue,
    meUndefinedStyle,
    meTransparent,
    meNeutralColor,
    meCreateNewStyle,
    meNewStyleName,
    meEditCurrStyle,
    meTextFoundAndReplaced,
    wpCannotInsObject,
    wpInsertTextField,
    wpInsertTextField_Name,
    wpInsertMailmergeField,
    wpInsertMailmergeField_Name,
    wpInsertBookmark,
    wpInsertBookmark_Name,
    wpInsertEditField,
    wpInsertEditField_Name,
    wpInsertHyperlink,
    wpInsertHyperlink_Name,
    wpInsertHyperlink_URL,
    wpZoomNormal,
    wpZoom100,
    wpZoomPageWidth,
    wpZoomPageHeight,
    wpZoomTwoPages,
    wpThumbnails
};

constexpr int32_t kVCLStringCount = 113;

// Undo names of the model's own edits (undo name n is the text at meutNone + n).
inline constexpr int32_t kUndoAny = meutAny - meutNone;
inline constexpr int32_t kUndoInput = meutInput - meutNone;
inline constexpr int32_t kUndoDeleteText = meutDeleteText - meutNone;
inline constexpr int32_t kUndoInsertField = meutInsertField - meutNone;

// The current text of an index (UTF-8); an index outside the table gives the empty text.
void GetVCLString(TWPVCLString index, std::string& text);
std::string VCLString(TWPVCLString index);
// Replaces a text at run time (the localization store does this); bad indexes are ignored.
void SetVCLString(TWPVCLString index, const std::string& text);
// Puts every text back to its built-in default.
void ResetVCLStrings();

}  // namespace ov
