/*
 * Copies the settings struct to and from the settings store, one store call per field. Reading
 * overwrites the fields in place, and writing leaves the struct untouched. The two methods share
 * nothing but the section name and the key strings, so a new setting needs a line in both.
 */
#include "lirna/main_settings.h"

#include <cmath>

#include "suite/store.h"

namespace ov::lirna {

namespace {
constexpr const char* kSection = "main";
}

// Each key must be spelled exactly as in WriteMainSettings, odd spellings included, or a saved
// value is no longer found.
void TMainSettings::ReadMainSettings()
{
    ForceLoadRTFViaRichEdit20 = StoreReadBool("ForceLoadRTFViaRichEdit20", kSection, false);
    PageMaker_RemoveTagsOnLoad = StoreReadBool("PageMaker_RemoveTagsOnLoad", kSection, false);
    PageMaker_InsertTagsOnSave = StoreReadBool("PageMaker_InsertTagsOnSave", kSection, false);
    ANSIConvertion = StoreReadBool("ANSIConvertion", kSection, false);
    UseTemplate = StoreReadBool("UseTemplate", kSection, false);
    UseTemplateForExistedFiles = StoreReadBool("UseTemplateForExistedFiles", kSection, false);
    TemplateFileName = StoreReadString("TemplateFileName", kSection, "");
    NewOnStart = StoreReadBool("NewOnStart", kSection, false);
    LoadDefaultStyles = StoreReadBool("LoadDefaultStyles", kSection, false);
    DefaultStylesFileName = StoreReadString("DefaultStylesFileName", kSection, "");
    SaveFileAfterCreate = StoreReadBool("SaveFileAfterCreate", kSection, false);
    CharsCode = StoreReadString("CharsCode", kSection, "");
    // Read as an integer, so the double field holds whole minutes after a read.
    AutoSaveTime = StoreReadInteger("AutoSaveTime", kSection, 5, false);
    DetectHyperlinks = StoreReadBool("DetectHyperlinks", kSection, false);
}

void TMainSettings::WriteMainSettings() const
{
    // Here the value comes first, then key and section; the reads take the key first.
    StoreWriteBool(ForceLoadRTFViaRichEdit20, "ForceLoadRTFViaRichEdit20", kSection);
    StoreWriteBool(PageMaker_RemoveTagsOnLoad, "PageMaker_RemoveTagsOnLoad", kSection);
    StoreWriteBool(PageMaker_InsertTagsOnSave, "PageMaker_InsertTagsOnSave", kSection);
    StoreWriteBool(ANSIConvertion, "ANSIConvertion", kSection);
    StoreWriteBool(UseTemplate, "UseTemplate", kSection);
    StoreWriteBool(UseTemplateForExistedFiles, "UseTemplateForExistedFiles", kSection);
    StoreWriteString(TemplateFileName, "TemplateFileName", kSection);
    StoreWriteBool(NewOnStart, "NewOnStart", kSection);
    StoreWriteBool(LoadDefaultStyles, "LoadDefaultStyles", kSection);
    StoreWriteString(DefaultStylesFileName, "DefaultStylesFileName", kSection);
    StoreWriteBool(SaveFileAfterCreate, "SaveFileAfterCreate", kSection);
    StoreWriteString(CharsCode, "CharsCode", kSection);
    // Rounds to the nearest minute, halves away from zero: 2.5 is stored as 3, 0.4 as 0. The field
    // itself keeps its fraction until the next read.
    StoreWriteInteger(static_cast<int32_t>(std::lround(AutoSaveTime)), "AutoSaveTime", kSection);
    StoreWriteBool(DetectHyperlinks, "DetectHyperlinks", kSection);
}

}  // namespace ov::lirna
