/*
 * Maps each editing command to its group and number and holds the texts shown for it. The commands
 * sit in a constant array indexed by the enum value, while captions and hints live in a separate
 * writable store that starts from the array's English captions. Lookups by row go through one
 * range check that throws, and the lookup by group and number scans the array and reports a miss
 * by its result. Localization overwrites the store row by row and then runs the hook, so code that
 * copied texts earlier can fetch them again.
 */
#include "engine/ui/command_table.h"

#include <array>

#include "engine/editor/localization_interface.h"
#include "platform/core/exception.h"
#include "platform/core/string_list.h"

namespace ov {
namespace {

// The constant part of a command. name doubles as the key in the localization store, so changing
// one cuts that row off from its translations.
struct TCommandRow {
    const char* name;
    int32_t group;
    int32_t number;
    const char* caption;
};

// Row order must match TVOZadezActionStyle exactly, as the enum value is used directly as the
// index: wpaBold is 33, and row 33 is group 256, number 2. Insert a new command at the same place
// in both and raise kActionStyleCount. Too many rows do not compile, but too few do, leaving null
// texts that Reset would then copy into strings.
constexpr std::array<TCommandRow, kActionStyleCount> kRows = {{
    {"wpaZoomOut", 1280, 6, "Zoom Out"},
    {"wpaZoomIn", 1280, 5, "Zoom In"},
    {"wpaBBottom", 2048, 5, "Bottom Borders"},
    {"wpaBInner", 2048, 16, "Inner Borders"},
    {"wpaBLeft", 2048, 3, "Left Borders"},
    {"wpaBAllOff", 2048, 2, "Switch Borders Off"},
    {"wpaBAllOn", 2048, 15, "Switch Borders On"},
    {"wpaBOuter", 2048, 17, "Outer Borders"},
    {"wpaBRight", 2048, 6, "Right Borders"},
    {"wpaBTop", 2048, 4, "Top Borders"},
    {"wpaBullets", 2304, 1, "Bullets"},
    {"wpaCancel", 1536, 6, "Cancel"},
    {"wpaCenter", 512, 4, "Center"},
    {"wpaClose", 1024, 5, "Close"},
    {"wpaCopy", 768, 1, "Copy"},
    {"wpaCreateTable", 2048, 1, "Create Table"},
    {"wpaCut", 768, 2, "Cut"},
    {"wpaDecIndent", 2304, 4, "Prior Level"},
    {"wpaDelete", 1536, 4, "Del"},
    {"wpaCombineCell", 2048, 14, "Combine Cells"},
    {"wpaAdd", 1536, 3, "Add"},
    {"wpaDelRow", 2048, 9, "Delete Row"},
    {"wpaEdit", 1536, 5, "Edit"},
    {"wpaExit", 1024, 1, "Exit"},
    {"wpaSearch", 768, 6, "Find"},
    {"wpaFitHeight", 1280, 4, "Fit to Pageheight"},
    {"wpaFitWidth", 1280, 3, "Fit to Pagewidth"},
    {"wpaSellAll", 768, 4, "Select All"},
    {"wpaHidden", 256, 9, "Hidden"},
    {"wpaIncIndent", 2304, 3, "Next Level"},
    {"wpaSplitCells", 2048, 13, "Split Cell"},
    {"wpaInsRow", 2048, 8, "Insert Row"},
    {"wpaItalic", 256, 3, "Italic"},
    {"wpaBold", 256, 2, "Bold"},
    {"wpaJustified", 512, 3, "Justified"},
    {"wpaLeft", 512, 1, "Left"},
    {"wpaProtected", 256, 11, "Protected"},
    {"wpaNew", 1024, 2, "New"},
    {"wpaNext", 1536, 1, "Next"},
    {"wpaNorm", 256, 1, "Normal"},
    {"wpaNumbers", 2304, 2, "Numbers"},
    {"wpaOpen", 1024, 3, "Open"},
    {"wpaPaste", 768, 3, "Paste"},
    {"wpaOK", 1536, 9, "Post"},
    {"wpaUndo", 768, 9, "Undo"},
    {"wpaToEnd", 1536, 8, "To End"},
    {"wpaToStart", 1536, 7, "To Start"},
    {"wpaBack", 1536, 2, "Previous"},
    {"wpaPrint", 1280, 1, "Print"},
    {"wpaPriorPage", 1280, 8, "Prior Page"},
    {"wpaPrinterSetup", 1280, 2, "Printer Setup"},
    {"wpaNextPage", 1280, 7, "Next Page"},
    {"wpaReplace", 768, 7, "Replace"},
    {"wpaRight", 512, 2, "Right"},
    {"wpaRTFCode", 256, 10, "RTF-Code"},
    {"wpaSave", 1024, 4, "Save"},
    {"wpaHideSelection", 768, 5, "Hide Selection"},
    {"wpaSelectColumn", 2048, 12, "Select Column"},
    {"wpaSelectRow", 2048, 7, "Select Row"},
    {"wpaFindNext", 768, 10, "Find Next"},
    {"wpaSpellcheck", 768, 8, "Spellcheck"},
    {"wpaUnderline", 256, 4, "Underlined"},
    {"wpaStrikeout", 256, 6, "Strike Out"},
    {"wpaSubscript", 256, 8, "Subscript"},
    {"wpaSuperscript", 256, 7, "Superscript"},
    {"wpaInsCol", 2048, 11, "Insert Column"},
    {"wpaDelCol", 2048, 10, "Delete Column"},
    {"wpaPrintDialog", 1280, 9, "Print Dialog"},
    {"wpaDeleteText", 768, 11, "Delete Text"},
    {"wpaRedo", 768, 12, "Redo"},
    {"wpaInsertNumber", 2560, 1, "Insert Number"},
    {"wapInsertField", 2560, 2, "Insert Field"},
    {"wpaIsOutline", 2304, 5, "Include in Outline"},
    {"wpaOutlineUp", 2304, 6, "Outline Level Up"},
    {"wpaOutlineDown", 2304, 7, "Outline Level Down"},
    {"wpaEditHyperlink", 2560, 3, "Edit Hyperlink"},
    {"wpaHyperlinkStyle", 256, 5, "Hyperlink Style"},
    {"wpaSpellAsYouGo", 768, 13, "Spell-As-You-Go"},
    {"wpaStartThesaurus", 768, 14, "Thesaurus"},
    {"wpaFontSelection", 2816, 1, "Font Name"},
    {"wpaFontSizeSelection", 2816, 2, "Font Size"},
    {"wpaFontColorSelection", 2816, 3, "Font Color"},
    {"wpaFontBKColorSelection", 2816, 4, "Character Background"},
    {"wpaParColorSelection", 2816, 10, "Paragraph Background"},
    {"wpaParStyleSelection", 2816, 84, "Paragraph Style"},
    {"wpaParProtect", 1792, 1, "Protect Paragraph"},
    {"wpaParKeep", 1792, 2, "Keep Paragraph together"},
}};

// The writable columns: the captions, and the hints that start as copies of them.
struct TTexts {
    std::array<std::string, kActionStyleCount> captions;
    std::array<std::string, kActionStyleCount> hints;
    TTexts() { Reset(); }
    void Reset()
    {
        // Caption and hint become separate strings, so replacing one later does not touch the
        // other.
        for (size_t i = 0; i < kRows.size(); ++i) captions[i] = hints[i] = kRows[i].caption;
    }
};

TTexts& Texts()
{
    // Built on first use, so a call made while other static objects are being set up still finds
    // the English texts in place.
    static TTexts texts;
    return texts;
}

// The gate for every access by enum value. Valid rows are 0 to 86; a value of 87 throws with that
// number in the message.
size_t RowIndex(TVOZadezActionStyle row)
{
    // A value cast from a stored number may lie outside the table.
    if (size_t(row) >= kRows.size())
        throw Exception("Editor command row " + std::to_string(int(row)) + " does not exist");
    return size_t(row);
}

}  // namespace

// No pair occurs twice in the table, so the first match is the only one: group 256 with number 2
// gives the texts of wpaBold.
bool FindActionStrings(int32_t group, int32_t number, std::string& caption, std::string& hint)
{
    for (size_t i = 0; i < kRows.size(); ++i) {
        if (kRows[i].group == group && kRows[i].number == number) {
            caption = Texts().captions[i];
            hint = Texts().hints[i];
            return true;
        }
    }
    // Cleared so that a caller reusing its strings does not show the texts of an earlier lookup.
    caption.clear();
    hint.clear();
    return false;
}

// Gives the current texts, localized or replaced ones included. A bad row throws before either
// output is written.
void GetActionStrings(TVOZadezActionStyle row, std::string& caption, std::string& hint)
{
    caption = Texts().captions[RowIndex(row)];
    hint = Texts().hints[RowIndex(row)];
}

void GetActionCommand(TVOZadezActionStyle row, int32_t& number, int32_t& group)
{
    number = kRows[RowIndex(row)].number;
    group = kRows[RowIndex(row)].group;
}

// The pointer is to a string literal, so it stays valid for the whole run and must not be freed.
const char* ActionStyleName(TVOZadezActionStyle row)
{
    return kRows[RowIndex(row)].name;
}

// The changed hook does not run here; a caller that needs dependents refreshed has to see to that
// itself.
void SetActionStrings(TVOZadezActionStyle row, const std::string& caption, const std::string& hint)
{
    Texts().captions[RowIndex(row)] = caption;
    Texts().hints[RowIndex(row)] = hint;
}

void LocalizeActionStrings()
{
    TWPLocalizationInterface* loc = GlobalLocalization();
    if (!loc) return;
    TStringList values;
    for (size_t i = 0; i < kRows.size(); ++i) {
        // One list serves all rows, so it is emptied first, or attributes of the previous row
        // could show up in this one.
        values.Clear();
        int32_t charset = 0;
        // A row without an item keeps the text it has now, which may come from an earlier
        // localization; ResetActionStrings beforehand gives English as the fallback instead.
        if (!loc->LoadValues(std::string("WPAction/") + kRows[i].name, values, charset)) continue;
        Texts().captions[i] = values.Values("C");
        Texts().hints[i] = values.Values("H");
    }
    // Runs once after the whole loop, even if no row was found. The test matters because calling
    // an empty std::function throws.
    if (const TActionStringsChanged& hook = ActionStringsChangedHook()) hook();
}

void ResetActionStrings()
{
    Texts().Reset();
}

TActionStringsChanged& ActionStringsChangedHook()
{
    // Starts empty. Returning a reference lets a module both save the previous procedure and
    // install its own.
    static TActionStringsChanged hook;
    return hook;
}

}  // namespace ov
