// The engine's localized string table: captions and messages by TWPVCLString index.
#include "engine/model/vcl_strings.h"

#include <array>
#include <string_view>

namespace ov {

namespace {

// The order is the contract: entry i is the default text of the index with value i, so a new text
// must go in at the same place here and in TWPVCLString, with kVCLStringCount raised. For example,
// meutNone is 49, so undo name 2 is entry 51, "Input". Too many entries fail to compile, but too
// few leave empty texts at the end. A lost comma joins two literals, as is done on purpose for the
// long combined filter, and moves the later texts down by one.
constexpr std::array<std::string_view, kVCLStringCount> kDefaults = {
    "INCH",
    "Inch",
    "Cm",
    "",
    "0",
    "RTF files (*.rtf)|*.RTF",
    "HTML files (*.htm,*.html)|*.HTM;*.HTML",
    "Text files (*.txt)|*.TXT",
    "XML files (*.xml)|*.XML",
    "Stylesheets files (*.sty,*.css)|*.STY;*.CSS",
    "All files (*.*)|*.*",
    "RTF files (*.rtf)|*.RTF|HTML files (*.htm,*.html)|*.HTM;*.HTML|Text files (*.txt)|*.TXT|VOZadez Files "
    "(*.WPT)|*.WPT|All files (*.*)|*.*",
    "Do you want to abort operation?",
    "Ready",
    "reading ...",
    "writing ...",
    "formatting ...",
    "formatting ...",
    "initialize memory",
    "no text selected",
    "RICH",
    "PLAIN",
    "Internal Error",
    "Delete all tab stops?",
    "Graphic Files (*.BMP,*.WMF,*.JPG)|*.BMP;*.WMF;*.EMF;*.JPG;*.JPEG",
    "Graphic Files (*.BMP,*.WMF,*.JPG,*.GIF,*.PNG)|*.BMP;*.WMF;*.EMF;*.JPG;*.JPEG;*.GIF;*.PNG",
    "Textfiles (*.TXT)|*.TXT",
    "Cannot use other objects than of type TWPObject.",
    "Graphic support was not linked. Please include unit VEVeRUD to project.",
    "Delete the object",
    "Insert new object",
    "Save changed text?",
    "Discard changes?",
    "Cannot rename file %s!",
    "Cannot write to file %s!",
    "Error occured when reading file %s!",
    "property NextToolBar was used recursively",
    "Wrong ScreenResMode in object ",
    "Text not found",
    "Insertpoint not defined. Provide tag or fieldname",
    "This property is not yet supported",
    "Please use only bitmaps",
    "cannot append text to <self>",
    "All colors in palette in use",
    "Text-Writer class not found ",
    "Wrong Arguments!",
    "Text-Reader class not found ",
    "Incorrect IO Class :",
    "Mode not supported",
    "",
    "Changes",
    "Input",
    "Delete",
    "Attribute Modification",
    "Indent Modification",
    "Spacing Modification",
    "Align{ ment Modification",
    "Tabs Modification",
    "Border Modification",
    "Deletion",
    "Drag and Drop",
    "Paste",
    "Change Table",
    "Change Graphic",
    "Change Code",
    "Update Style",
    "Change Template",
    "Insert Bookmark",
    "Insert Hyperlink",
    "Insert Field",
    "Left",
    "Center",
    "Right",
    "Justified",
    "Yes",
    "No",
    "Left",
    "Center",
    "Right",
    "Decimal",
    "multiple",
    "at least",
    "exactly",
    "Custom Size",
    "File has wrong format!",
    "Error in Report Template!",
    "Unicode mode was not activated",
    "<default>",
    "<default>",
    "Transparent",
    "None",
    "<New Style...>",
    "<New Style>",
    "<Edit Style...>",
    "Found and replaced text %d times!",
    "Cannot insert object in Object",
    "Insert Text Field",
    "Name",
    "Insert Mailmerge Field",
    "Fieldname",
    "Insert Bookmark",
    "Name",
    "Insert Form Field",
    "Fieldname",
    "Insert Hyperlink",
    "Hyperlink Name",
    "URL",
    "Normal View",
    "100%",
    "Page Width",
    "Page Height",
    "Two Pages",
    "Thumbnails",
};

// Written from the user-interface thread only (the localization store); read by the engine.
std::array<std::string, kVCLStringCount>& Table()
{
    // Built on the first call, so it is ready even for code that runs during static
    // initialization. The language guards this construction against concurrent first calls, but
    // later reads and writes have no lock.
    static std::array<std::string, kVCLStringCount> table = [] {
        std::array<std::string, kVCLStringCount> t;
        // Copies the text, because an entry must be replaceable while kDefaults stays unchanged
        // for ResetVCLStrings.
        for (int32_t i = 0; i < kVCLStringCount; ++i) t[i] = std::string(kDefaults[i]);
        return t;
    }();
    return table;
}

bool InRange(TWPVCLString index)
{
    // The enum has a fixed 32-bit type, so a cast integer can hold a negative or too large value.
    // Both ends are tested: 112 is the last valid index, 113 the first bad one.
    return index >= 0 && index < kVCLStringCount;
}

}  // namespace

void GetVCLString(TWPVCLString index, std::string& text)
{
    // A bad index empties text instead of leaving the caller's old content in it. The caller gets
    // a copy, which a later SetVCLString does not alter.
    text = InRange(index) ? Table()[index] : std::string();
}

std::string VCLString(TWPVCLString index)
{
    std::string text;
    GetVCLString(index, text);
    return text;
}

void SetVCLString(TWPVCLString index, const std::string& text)
{
    // An empty text is stored like any other and does not bring back the default.
    if (InRange(index)) Table()[index] = text;
}

void ResetVCLStrings()
{
    // Rewrites the whole table, since no record is kept of which texts were replaced.
    for (int32_t i = 0; i < kVCLStringCount; ++i) Table()[i] = std::string(kDefaults[i]);
}

}  // namespace ov
