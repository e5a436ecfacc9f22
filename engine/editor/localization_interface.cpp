// The localization wrapper, its process-wide instance, and the loading of the engine's texts.
#include "engine/editor/localization_interface.h"
#include "engine/editor/vcl_string_names.h"

#include <QObject>

#include <array>
#include <string_view>

#include "engine/model/edit_unit.h"
#include "engine/model/text_block.h"
#include "engine/model/vcl_strings.h"
#include "platform/core/unicode.h"

namespace ov {

namespace {

// The entries' names as the store knows them, in the order of TWPVCLString.
constexpr std::array<std::string_view, kVCLStringCount> kVCLStringNames = {
    "meDefaultUnit_INCH_or_CM", "meUnitInch", "meUnitCm", "meDecimalSeperator", "meDefaultCharSet",
    "meFilterRTF", "meFilterHTML", "meFilterTXT", "meFilterXML", "meFilterCSS", "meFilterALL", "meFilter",
    "meUserCancel", "meReady", "meReading", "meWriting", "meFormatA", "meFormatB", "meClearMemory",
    "meNoSelection", "meRichText", "mePlainText", "meSysError", "meClearTabs", "meObjGraphicFilter",
    "meObjGraphicFilterExt", "meObjTextFilter", "meObjNotSupported", "meObjGraphicNotLinked", "meObjDelete",
    "meObjInsert", "meSaveChangedText", "meClearChangedText", "meCannotRenameFile", "meErrorWriteToFile",
    "meErrorReadingFile", "meRecursiveToolbarUsage", "meWrongScreenmode", "meTextNotFound",
    "meUndefinedInsertpoint", "meNotSupportedProperty", "meUseOnlyBitmaps", "meWrongUsageOfFastAppend",
    "mePaletteCompletelyUsed", "meWriterClassNotFound", "meReaderClassNotFound", "meWrongArgumentError",
    "meIOClassError", "meNotSupportedError", "meutNone", "meutAny", "meutInput", "meutDeleteText",
    "meutChangeAttributes", "meutChangeIndent", "meutChangeSpacing", "meutChangeAlignment", "meutChangeTabs",
    "meutChangeBorder", "meutDeleteSelection", "meutDragAndDrop", "meutPaste", "meutChangeTable",
    "meutChangeGraphic", "meutChangeCode", "meutUpdateStyle", "meutChangeTemplate", "meutInsertBookmark",
    "meutInsertHyperlink", "meutInsertField", "meDiaAlLeft", "meDiaAlCenter", "meDiaAlRight",
    "meDiaAlJustified", "meDiaYes", "meDiaNo", "meTkLeft", "meTkCenter", "meTkRight", "meTkDecimal",
    "meSpacingMultiple", "meSpacingAtLeast", "meSpacingExact", "mePaperCustom", "meWrongFormat",
    "meReportTemplateErr", "meUnicodeModeNotActivated", "meUndefinedValue", "meUndefinedStyle",
    "meTransparent", "meNeutralColor", "meCreateNewStyle", "meNewStyleName", "meEditCurrStyle",
    "meTextFoundAndReplaced", "wpCannotInsObject", "wpInsertTextField", "wpInsertTextField_Name",
    "wpInsertMailmergeField", "wpInsertMailmergeField_Name", "wpInsertBookmark", "wpInsertBookmark_Name",
    "wpInsertEditField", "wpInsertEditField_Name", "wpInsertHyperlink", "wpInsertHyperlink_Name",
    "wpInsertHyperlink_URL", "wpZoomNormal", "wpZoom100", "wpZoomPageWidth", "wpZoomPageHeight",
    "wpZoomTwoPages", "wpThumbnails",
};

// The position of a name is the kind number handed to SetPagePropertyKindName, so a new or moved
// entry here must match the numbering of the page kinds.
constexpr std::array<std::string_view, 7> kPageKindNames = {
    "wpIsBody", "wpIsHeader", "wpIsFooter", "wpIsFootnote", "wpIsLoadedBody", "wpIsDeleted", "wpIsOwnerSelected"};

// Indexed by the page-range number in the same way: entry 3, "wpraOnFirstPage", is loaded as the
// name of range 3.
constexpr std::array<std::string_view, 10> kPageRangeNames = {
    "wpraOnAllPages",  "wpraOnOddPages",           "wpraOnEvenPages",   "wpraOnFirstPage", "wpraOnLastPage",
    "wpraNotOnFirstAndLastPages", "wpraNotOnLastPage", "wpraNamed", "wpraIgnored",     "wpraNotOnFirstPage"};

// Holds the owning pointer in a function-local static, so it is built at the first call and can be
// used from other static initializers. The reference lets the setter replace the owner in place.
std::unique_ptr<TWPLocalizationInterface>& GlobalInstance()
{
    static std::unique_ptr<TWPLocalizationInterface> instance;
    return instance;
}

bool& LocalizeOnCreateFlag()
{
    static bool value = false;
    return value;
}

// The stored text at the path, or nothing.
bool Load(TWPLocalizationInterface& loc, std::string_view path, std::string& text)
{
    // The interface demands a place for the character set, but the value is dropped: the texts are
    // UTF-8 and the engine's setters take no charset.
    int32_t charset = 0;
    return loc.LoadString(std::string(path), text, charset);
}

}  // namespace

// This is a cast across the class hierarchy, which finds the interface only when the object's own
// class also derives from it publicly. A null object gives null.
IWPLocalizationInterface* QueryLocalizationInterface(QObject* object)
{
    return dynamic_cast<IWPLocalizationInterface*>(object);
}

void TWPLocalizationInterface::SaveForm(const std::string& path, QWidget* form, bool withMenus, bool withCaptions,
                                        bool withHints)
{
    if (intf_) intf_->SaveForm(path, form, withMenus, withCaptions, withHints);
}

void TWPLocalizationInterface::LoadForm(const std::string& path, QWidget* form, bool withMenus, bool withCaptions,
                                        bool withHints)
{
    if (intf_) intf_->LoadForm(path, form, withMenus, withCaptions, withHints);
}

bool TWPLocalizationInterface::LoadValues(const std::string& path, TStringList& values, int32_t& charset)
{
    // Without a store the call stops at the null test, so the answer is False and both values and
    // charset keep what the caller put in them.
    return intf_ && intf_->LoadValues(path, values, charset);
}

bool TWPLocalizationInterface::LoadString(const std::string& path, std::string& value, int32_t& charset)
{
    return intf_ && intf_->LoadString(path, value, charset);
}

TWPLocalizationInterface* GlobalLocalization()
{
    return GlobalInstance().get();
}

void SetGlobalLocalization(std::unique_ptr<TWPLocalizationInterface> instance)
{
    // The assignment destroys the wrapper held before, so pointers obtained earlier from
    // GlobalLocalization must not be used after this. The store itself stays alive, because the
    // wrapper only borrows it.
    GlobalInstance() = std::move(instance);
}

bool LocalizeOnCreate()
{
    return LocalizeOnCreateFlag();
}

void SetLocalizeOnCreate(bool value)
{
    LocalizeOnCreateFlag() = value;
}

std::string_view VCLStringName(TWPVCLString index)
{
    // An index outside the table, negative or too large, gives an empty name instead of a read
    // past the array.
    return index >= 0 && size_t(index) < kVCLStringNames.size() ? kVCLStringNames[size_t(index)] : std::string_view();
}

// Runs in two stages: the three name tables are loaded first, then the measuring unit is chosen
// from the string table as it stands after the load.
void LocalizeEngineStrings()
{
    TWPLocalizationInterface* loc = GlobalLocalization();
    if (!loc) return;
    // One buffer serves all the loads. A failed load may leave the previous entry's text in it, so
    // the setters run only after a load that answered True.
    std::string text;
    // The loop index is both the name's position and the enum value: i = 1 asks for
    // "WPString/meUnitInch" and stores the answer as TWPVCLString(1).
    for (size_t i = 0; i < kVCLStringNames.size(); ++i)
        if (Load(*loc, "WPString/" + std::string(kVCLStringNames[i]), text)) SetVCLString(TWPVCLString(i), text);
    for (size_t i = 0; i < kPageKindNames.size(); ++i)
        if (Load(*loc, "WPString/HFK/" + std::string(kPageKindNames[i]), text)) SetPagePropertyKindName(uint8_t(i), text);
    for (size_t i = 0; i < kPageRangeNames.size(); ++i)
        if (Load(*loc, "WPString/HFR/" + std::string(kPageRangeNames[i]), text))
            SetPagePropertyRangeName(uint8_t(i), text);
    // Read from the engine's table and not from the store, so an entry the store lacks still sets
    // the unit through the text the table already had. This must follow the loop above, or a newly
    // loaded entry would be missed.
    const std::string unit = VCLString(meDefaultUnit_INCH_or_CM);
    if (SameTextUtf8(unit, "INCH"))
        SetGlobalValueUnit(euInch);
    else if (SameTextUtf8(unit, "CM"))
        SetGlobalValueUnit(euCm);
}

}  // namespace ov
