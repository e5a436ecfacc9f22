// The editor command table: every editing command the actions stand for, as its row, with the
// command's group and number in the editor's command model and an English caption and hint. The
// captions and hints can be replaced at run time (by the localization); the hints start as copies
// of the captions.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace ov {

// The rows of the table. The names are the keys of the rows in the localization text, so they
// stay as they are, including wapInsertField.
enum TVOZadezActionStyle : uint8_t {
    wpaZoomOut,
    wpaZoomIn,
    wpaBBottom,
    wpaBInner,
    wpaBLeft,
    wpaBAllOff,
    wpaBAllOn,
    wpaBOuter,
    wpaBRight,
    wpaBTop,
    wpaBullets,
    wpaCancel,
    wpaCenter,
    wpaClose,
    wpaCopy,
    wpaCreateTable,
    wpaCut,
    wpaDecIndent,
    wpaDelete,
    wpaCombineCell,
    wpaAdd,
    wpaDelRow,
    wpaEdit,
    wpaExit,
    wpaSearch,
    wpaFitHeight,
    wpaFitWidth,
    wpaSellAll,
    wpaHidden,
    wpaIncIndent,
    wpaSplitCells,
    wpaInsRow,
    wpaItalic,
    wpaBold,
    wpaJustified,
    wpaLeft,
    wpaProtected,
    wpaNew,
    wpaNext,
    wpaNorm,
    wpaNumbers,
    wpaOpen,
    wpaPaste,
    wpaOK,
    wpaUndo,
    wpaToEnd,
    wpaToStart,
    wpaBack,
    wpaPrint,
    wpaPriorPage,
    wpaPrinterSetup,
    wpaNextPage,
    wpaReplace,
    wpaRight,
    wpaRTFCode,
    wpaSave,
    wpaHideSelection,
    wpaSelectColumn,
    wpaSelectRow,
    wpaFindNext,
    wpaSpellcheck,
    wpaUnderline,
    wpaStrikeout,
    wpaSubscript,
    wpaSuperscript,
    wpaInsCol,
    wpaDelCol,
    wpaPrintDialog,
    wpaDeleteText,
    wpaRedo,
    wpaInsertNumber,
    wapInsertField,
    wpaIsOutline,
    wpaOutlineUp,
    wpaOutlineDown,
    wpaEditHyperlink,
    wpaHyperlinkStyle,
    wpaSpellAsYouGo,
    wpaStartThesaurus,
    wpaFontSelection,
    wpaFontSizeSelection,
    wpaFontColorSelection,
    wpaFontBKColorSelection,
    wpaParColorSelection,
    wpaParStyleSelection,
    wpaParProtect,
    wpaParKeep,
};

inline constexpr int32_t kActionStyleCount = 87;

// The first row whose group and number match: its caption and hint; false with both empty when
// no row holds the pair.
bool FindActionStrings(int32_t group, int32_t number, std::string& caption, std::string& hint);
void GetActionStrings(TVOZadezActionStyle row, std::string& caption, std::string& hint);
void GetActionCommand(TVOZadezActionStyle row, int32_t& number, int32_t& group);
// The row's name, as the localization text knows it ("wpaBold").
const char* ActionStyleName(TVOZadezActionStyle row);
// Replaces the texts of one row (the localization does this for every row it finds).
void SetActionStrings(TVOZadezActionStyle row, const std::string& caption, const std::string& hint);
// Takes the caption (C) and hint (H) of every row from the global localization store, item
// "WPAction/" + the row's name; a missing attribute gives an empty text, a missing item leaves
// the row. Then the changed hook runs. Without a global store nothing happens.
void LocalizeActionStrings();
// Puts every caption back to its English text and every hint to its caption.
void ResetActionStrings();

// Called after the table's texts were replaced. A module that must react saves the previous
// value, installs its own procedure, calls the saved one at the end, and restores it when it goes.
using TActionStringsChanged = std::function<void()>;
TActionStringsChanged& ActionStringsChangedHook();

}  // namespace ov
