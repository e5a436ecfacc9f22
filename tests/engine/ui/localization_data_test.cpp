// The shipped Polish texts: a well-formed text in code page 1250, equal to the UTF-8 copy people
// edit, with an item for every editor command, every engine string it names and every
// formatting dialog, and no text left in English.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/editor/localization_interface.h"
#include "engine/editor/vcl_string_names.h"
#include "engine/model/vcl_strings.h"
#include "engine/ui/command_table.h"
#include "engine/ui/language_control.h"
#include "platform/core/code_page.h"
#include "platform/core/string_list.h"
#include "platform/core/unicode.h"
#include "tests/engine/ui/language_test_support.h"
#include "tests/support/test_files.h"

namespace ov {
namespace {

using test::ReadFile;

// Holds the shipped localization file against the engine's tables and the expectation lists below,
// so that a string, command or dialog present on one side only makes a test fail. Counts are
// compared as well as texts, so kEngineStrings and kDialogs must change together with the file.
// Tests that compare with English first reset the engine's strings, because these are shared by
// the whole program. The last test also sets the global localization, and puts both back when it
// is done.
std::string LocalizationFolder()
{
    const std::string file = TWPLanguageControl::ShippedFileName();
    // Cuts off the file name together with the slash before it, so callers append names that start
    // with a slash, as in "/lirna-pl.utf8.xml".
    return file.substr(0, file.rfind('/'));
}

using test::ShippedStore;

// The engine strings the shipped texts replace, with the entries they replace.
#define OV_ENTRY(name)                                                                                                 \
    {                                                                                                                  \
#name, name                                                                                                    \
    }
// The macro makes the item's name and the engine's entry from one identifier, so the two cannot
// drift apart. A new line here also changes the count of 108 that a test below expects.
const std::vector<std::pair<std::string, TWPVCLString>> kEngineStrings = {
    OV_ENTRY(meDefaultUnit_INCH_or_CM),
    OV_ENTRY(meUnitInch),
    OV_ENTRY(meUnitCm),
    OV_ENTRY(meDefaultCharSet),
    OV_ENTRY(meFilterRTF),
    OV_ENTRY(meFilterHTML),
    OV_ENTRY(meFilterTXT),
    OV_ENTRY(meFilterXML),
    OV_ENTRY(meFilterCSS),
    OV_ENTRY(meFilterALL),
    OV_ENTRY(meFilter),
    OV_ENTRY(meObjGraphicFilter),
    OV_ENTRY(meObjGraphicFilterExt),
    OV_ENTRY(meObjTextFilter),
    OV_ENTRY(meDiaAlLeft),
    OV_ENTRY(meDiaAlCenter),
    OV_ENTRY(meDiaAlRight),
    OV_ENTRY(meDiaAlJustified),
    OV_ENTRY(meDiaYes),
    OV_ENTRY(meDiaNo),
    OV_ENTRY(meTkLeft),
    OV_ENTRY(meTkCenter),
    OV_ENTRY(meTkRight),
    OV_ENTRY(meTkDecimal),
    OV_ENTRY(meSpacingMultiple),
    OV_ENTRY(meSpacingAtLeast),
    OV_ENTRY(meSpacingExact),
    OV_ENTRY(mePaperCustom),
    OV_ENTRY(meClearTabs),
    OV_ENTRY(meObjDelete),
    OV_ENTRY(meObjInsert),
    OV_ENTRY(meSaveChangedText),
    OV_ENTRY(meClearChangedText),
    OV_ENTRY(meCannotRenameFile),
    OV_ENTRY(meErrorWriteToFile),
    OV_ENTRY(meErrorReadingFile),
    OV_ENTRY(meUserCancel),
    OV_ENTRY(meWrongFormat),
    OV_ENTRY(meReportTemplateErr),
    OV_ENTRY(meTextNotFound),
    OV_ENTRY(meNoSelection),
    OV_ENTRY(meObjNotSupported),
    OV_ENTRY(meObjGraphicNotLinked),
    OV_ENTRY(meRecursiveToolbarUsage),
    OV_ENTRY(meWrongScreenmode),
    OV_ENTRY(meUndefinedInsertpoint),
    OV_ENTRY(meNotSupportedProperty),
    OV_ENTRY(meUseOnlyBitmaps),
    OV_ENTRY(meWrongUsageOfFastAppend),
    OV_ENTRY(mePaletteCompletelyUsed),
    OV_ENTRY(meWriterClassNotFound),
    OV_ENTRY(meReaderClassNotFound),
    OV_ENTRY(meWrongArgumentError),
    OV_ENTRY(meIOClassError),
    OV_ENTRY(meNotSupportedError),
    OV_ENTRY(meReady),
    OV_ENTRY(meReading),
    OV_ENTRY(meWriting),
    OV_ENTRY(meFormatA),
    OV_ENTRY(meFormatB),
    OV_ENTRY(meClearMemory),
    OV_ENTRY(meRichText),
    OV_ENTRY(mePlainText),
    OV_ENTRY(meSysError),
    OV_ENTRY(meutAny),
    OV_ENTRY(meutInput),
    OV_ENTRY(meutDeleteText),
    OV_ENTRY(meutChangeAttributes),
    OV_ENTRY(meutChangeIndent),
    OV_ENTRY(meutChangeSpacing),
    OV_ENTRY(meutChangeAlignment),
    OV_ENTRY(meutChangeTabs),
    OV_ENTRY(meutChangeBorder),
    OV_ENTRY(meutDeleteSelection),
    OV_ENTRY(meutDragAndDrop),
    OV_ENTRY(meutPaste),
    OV_ENTRY(meutChangeTable),
    OV_ENTRY(meutChangeGraphic),
    OV_ENTRY(meutChangeCode),
    OV_ENTRY(meutUpdateStyle),
    OV_ENTRY(meutChangeTemplate),
    OV_ENTRY(meutInsertBookmark),
    OV_ENTRY(meutInsertHyperlink),
    OV_ENTRY(meutInsertField),
    OV_ENTRY(meUnicodeModeNotActivated),
    OV_ENTRY(meUndefinedValue),
    OV_ENTRY(meUndefinedStyle),
    OV_ENTRY(meTransparent),
    OV_ENTRY(meNeutralColor),
    OV_ENTRY(meCreateNewStyle),
    OV_ENTRY(meNewStyleName),
    OV_ENTRY(meEditCurrStyle),
    OV_ENTRY(meTextFoundAndReplaced),
    OV_ENTRY(wpCannotInsObject),
    OV_ENTRY(wpInsertTextField),
    OV_ENTRY(wpInsertTextField_Name),
    OV_ENTRY(wpInsertMailmergeField),
    OV_ENTRY(wpInsertMailmergeField_Name),
    OV_ENTRY(wpInsertBookmark),
    OV_ENTRY(wpInsertBookmark_Name),
    OV_ENTRY(wpInsertEditField),
    OV_ENTRY(wpInsertEditField_Name),
    OV_ENTRY(wpInsertHyperlink),
    OV_ENTRY(wpInsertHyperlink_Name),
    OV_ENTRY(wpInsertHyperlink_URL),
    OV_ENTRY(wpZoomNormal),
    OV_ENTRY(wpZoom100),
    OV_ENTRY(wpThumbnails),
};
#undef OV_ENTRY

// The formatting dialogs and their captions.
const std::vector<std::pair<std::string, std::string>> kDialogs = {
    {"WPStyleDefinition", "Style paragrafów"},
    {"WPOneStyleDefinition", "Modyfikacja stylów"},
    {"WPPreviewForm", "Podgląd wydruku"},
    {"WPPageProp", "Ustawienia strony"},
    {"WPParagraphProp", "Format akapitu"},
    {"WPParagraphBord", "Obramowanie i cieniowanie"},
    {"WPTabDialog", "Tabulatory"},
    {"WPSymbolDialog", "Symbol"},
    {"WPTableDialog", "Wstaw tabelę"},
    {"WPBulletDialog", "Wypunktowanie"},
    {"WPBulletStyleDialog", "Edytuj konspekt numerowany"},
    {"WPReportBandsDialogForm", "Report band properties"},
    {"WPManageHeaderFooter/WPManageHeaderFooter", "Waściwości nagłówka i stopki"},
    {"WPDocProperties", "Właściwości dokumentu"},  // its own texts are English
    {"WPStringDialog", ""},  // its caption and labels are the caller's
};

// Engine strings that stay as their English source: a number, and a unit both languages write
// alike (letter case aside).
const std::set<std::string> kSameAsEnglish = {"meDefaultCharSet", "meUnitCm", "wpZoom100"};

// xmllint's exit status and messages on a file.
std::pair<int, std::string> Xmllint(const std::string& path)
{
    // xmllint reports problems on the error stream, while the pipe carries standard output only,
    // so the two are joined. --noout keeps the document itself out of the messages, and the quotes
    // hold a path with spaces together.
    const std::string command = "xmllint --noout '" + path + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    // -1 fails the callers' comparison with 0, so a pipe that cannot be opened is not taken for a
    // well-formed file.
    if (!pipe) return {-1, "xmllint did not start"};
    std::string messages;
    char buffer[512];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) messages.append(buffer, n);
    // The output has been read to its end before the pipe is closed, as closing waits for the
    // process. The number is a wait status rather than the bare exit code: on Linux an exit code
    // of 1 arrives as 256. Callers should therefore only compare it with 0.
    return {pclose(pipe), messages};
}

TEST(LocalizationData, WellFormedFor_xmllint)
{
    for (const char* name : {"/lirna-pl.xml", "/lirna-pl.utf8.xml"}) {
        const auto [status, messages] = Xmllint(LocalizationFolder() + name);
        EXPECT_EQ(status, 0) << name << ": " << messages;
        // Checked apart from the status, since a warning can be printed while the status stays 0.
        EXPECT_EQ(messages, "") << name;
    }
    // What the store writes back, with a Polish text added, is well-formed too.
    std::unique_ptr<TWPLanguageControl> store = ShippedStore();
    // Combines what the writer has to handle: letters outside ASCII, markup characters that need
    // escaping, and a charset that is written as an attribute.
    store->SaveString("WPString/meExtra", "Zażółć <gęślą> & \"jaźń\"", 238);
    const std::string path = testing::TempDir() + "lirna-pl-written.xml";
    store->SaveToFile(path);
    const auto [status, messages] = Xmllint(path);
    EXPECT_EQ(status, 0) << messages;
    std::remove(path.c_str());
}

TEST(LocalizationData, StoredIn1250AndEqualToTheUtf8Copy)
{
    const std::string stored = ReadFile(TWPLanguageControl::ShippedFileName());
    const std::string copy = ReadFile(LocalizationFolder() + "/lirna-pl.utf8.xml");
    // Stops the test here, because with an empty file the loop over its bytes would pass without
    // checking anything.
    ASSERT_FALSE(stored.empty());
    ASSERT_TRUE(IsValidUtf8(copy));
    // Searching backwards from position 0 can only match at the very start, so this asks whether
    // the text begins with the declaration.
    EXPECT_EQ(stored.rfind("<?xml version=\"1.0\" encoding=\"windows-1250\"?>", 0), 0u);
    EXPECT_EQ(copy.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>", 0), 0u);
    // The five bytes code page 1250 leaves without a character.
    for (unsigned char byte : stored) {
        EXPECT_TRUE(byte != 0x81 && byte != 0x83 && byte != 0x88 && byte != 0x90 && byte != 0x98)
            << "byte " << int(byte);
        // Of the characters below 32, XML 1.0 allows only tab, line feed and carriage return.
        EXPECT_TRUE(byte >= 32 || byte == '\n' || byte == '\r' || byte == '\t') << "byte " << int(byte);
    }
    std::string decoded = Utf16ToUtf8(CodePageToUtf16(stored, 1250));
    // The declaration has to differ between the two files, so the 12 characters of "windows-1250"
    // are replaced before comparing. Everything after it must match exactly, down to spaces and
    // line ends.
    decoded.replace(decoded.find("windows-1250"), 12, "utf-8");
    EXPECT_EQ(decoded, copy) << "run data/localization/remake.sh";
}

TEST(LocalizationData, EveryCommandRowWithEqualCaptionAndHint)
{
    std::unique_ptr<TWPLanguageControl> store = ShippedStore();
    TWPXMLOneLevel* group = store->FindItem("WPAction");
    ASSERT_NE(group, nullptr);
    // Must hold before the loop, which uses the row number as an index into the group's children.
    ASSERT_EQ(group->Count(), size_t(kActionStyleCount));
    // The action strings are shared by the whole program. The reset brings back the built-in ones,
    // which the loop takes as the English texts.
    ResetActionStrings();
    for (int32_t row = 0; row < kActionStyleCount; ++row) {
        const std::string name = ActionStyleName(TVOZadezActionStyle(row));
        // One row number picks both the child in the file and the command in the table, so the
        // file must keep the table's order and not just its names.
        EXPECT_EQ(group->Child(row)->Name(), name) << "rows in table order";
        TStringList values;
        int32_t charset = 0;
        ASSERT_TRUE(store->LoadValues("WPAction/" + name, values, charset)) << name;
        // Just the caption and the hint: a third attribute in a command's item would fail here.
        ASSERT_EQ(values.Count(), 2) << name;
        const std::string caption = values.Values("C");
        EXPECT_FALSE(caption.empty()) << name;
        EXPECT_EQ(values.Values("H"), caption) << name;
        std::string english, hint;
        GetActionStrings(TVOZadezActionStyle(row), english, hint);
        EXPECT_FALSE(SameTextUtf8(caption, english)) << name << " is still \"" << english << "\"";
    }
    TStringList values;
    int32_t charset = 0;
    // The loop above only shows that a caption differs from the English one. These samples fix the
    // exact wording.
    for (const auto& [name, caption] :
         std::vector<std::pair<std::string, std::string>> {{"wpaClose", "Zamknij"},
                                                           {"wpaZoomIn", "Powiększ"},
                                                           {"wpaBBottom", "Ramka z dołu"},
                                                           {"wpaHyperlinkStyle", "Styl odnośnika"},
                                                           {"wapInsertField", "Wstaw pole"},
                                                           {"wpaSave", "Zapisz"},
                                                           {"wpaFitWidth", "Szerokość strony"},
                                                           {"wpaFitHeight", "Cała strona"},
                                                           {"wpaCreateTable", "Wstaw tabelę"}}) {
        ASSERT_TRUE(store->LoadValues("WPAction/" + name, values, charset)) << name;
        EXPECT_EQ(values.Values("C"), caption) << name;
    }
}

TEST(LocalizationData, EveryEngineStringTranslatedWithItsFilterPatternsKept)
{
    std::unique_ptr<TWPLanguageControl> store = ShippedStore();
    // Together with the next check this closes the list: the group must hold 108 + 3 = 111 items,
    // so an item in the file that is neither listed above nor one of the three zoom names is
    // noticed.
    ASSERT_EQ(kEngineStrings.size(), 108u);
    // And the three zoom names the print preview lists.
    EXPECT_EQ(store->FindItem("WPString")->Count(), kEngineStrings.size() + 3);
    // These three are not in kEngineStrings, so they are compared with fixed texts instead of
    // going through the loop below.
    for (const auto& [name, polish] : {std::pair<std::string, std::string> {"wpZoomPageWidth", "Szerokość strony"},
                                       {"wpZoomPageHeight", "Wysokość strony"},
                                       {"wpZoomTwoPages", "Dwie strony"}}) {
        std::string text;
        int32_t charset = 0;
        ASSERT_TRUE(store->LoadString("WPString/" + name, text, charset)) << name;
        EXPECT_EQ(text, polish);
    }
    // Without the reset, strings localized earlier in the same program would be taken for the
    // English ones.
    ResetVCLStrings();
    for (const auto& [name, entry] : kEngineStrings) {
        std::string text;
        int32_t charset = 0;
        ASSERT_TRUE(store->LoadString("WPString/" + name, text, charset)) << name;
        const std::string english = VCLString(entry);
        EXPECT_FALSE(text.empty()) << name;
        // The list of exceptions works both ways: a name in it must still equal the English text,
        // so an entry that has since been translated fails until it is removed from
        // kSameAsEnglish.
        if (kSameAsEnglish.count(name))
            EXPECT_TRUE(SameTextUtf8(text, english)) << name;
        else
            EXPECT_FALSE(SameTextUtf8(text, english)) << name << " is still \"" << english << "\"";
        // A filter's patterns (every second part) stay as they are: only the descriptions change.
        if (english.find('|') != std::string::npos) {
            TStringList ours, theirs;
            std::string a = text, b = english;
            for (char& c : a) c = c == '|' ? '\n' : c;
            for (char& c : b) c = c == '|' ? '\n' : c;
            ours.SetText(a);
            theirs.SetText(b);
            // Stops before the loop, which uses one index for both lists and would run past the
            // end of a shorter one.
            ASSERT_EQ(ours.Count(), theirs.Count()) << name;
            // Starts at 1 and goes in steps of 2, so only the patterns are compared. The
            // descriptions at 0, 2 and so on may differ.
            for (int32_t i = 1; i < ours.Count(); i += 2) EXPECT_EQ(ours[i], theirs[i]) << name;
        }
    }
    std::string text;
    int32_t charset = 0;
    // Exact texts for a few entries, where being present and different from English would not be
    // enough.
    for (const auto& [name, expected] :
         std::vector<std::pair<std::string, std::string>> {{"meDefaultUnit_INCH_or_CM", "CAL"},
                                                           {"meDefaultCharSet", "0"},
                                                           {"meReady", "Gotowy"},
                                                           {"meSaveChangedText", "Zapisać zmiany w dokumencie ?"},
                                                           {"meUndefinedValue", "<domyślna>"}}) {
        ASSERT_TRUE(store->LoadString("WPString/" + name, text, charset));
        EXPECT_EQ(text, expected) << name;
    }
}

TEST(LocalizationData, NoEngineMessageNameWithoutAPolishText)
{
    // Every name of the engine's table whose text a user can meet (the English one is not empty).
    std::unique_ptr<TWPLanguageControl> store = ShippedStore();
    ResetVCLStrings();
    // Names are collected instead of failing one by one, so a single run lists every gap.
    std::vector<std::string> missing, english;
    // Walks the engine's whole table by number rather than the hand-kept kEngineStrings, so a
    // string newly added to the engine is found even if nobody listed it.
    for (int32_t i = 0; i < kVCLStringCount; ++i) {
        const TWPVCLString entry = TWPVCLString(i);
        const std::string name(VCLStringName(entry));
        // The name is the last part of the item's path, so without one the lookup below would be
        // meaningless.
        ASSERT_FALSE(name.empty()) << i;
        const std::string source = VCLString(entry);
        if (source.empty()) continue;
        std::string text;
        int32_t charset = 0;
        // An item that exists but holds an empty text counts as missing too. Only a text that is
        // there goes on to the comparison with English.
        if (!store->LoadString("WPString/" + name, text, charset) || text.empty())
            missing.push_back(name);
        else if (!kSameAsEnglish.count(name) && SameTextUtf8(text, source))
            english.push_back(name);
    }
    std::string list;
    for (const std::string& name : missing) list += name + " ";
    EXPECT_TRUE(missing.empty()) << "no Polish text: " << list;
    list.clear();
    for (const std::string& name : english) list += name + " ";
    EXPECT_TRUE(english.empty()) << "still English: " << list;
    // The number just past the last entry must give an empty name instead of a read beyond the
    // table.
    EXPECT_EQ(VCLStringName(TWPVCLString(kVCLStringCount)), "");
}

TEST(LocalizationData, TheFormattingDialogsAndTheirCaptions)
{
    std::unique_ptr<TWPLanguageControl> store = ShippedStore();
    // With equal counts and every listed path found below, the file can hold no dialog that the
    // list lacks. The path with two parts still counts once, because only its first part is a
    // direct child of the group.
    EXPECT_EQ(store->FindItem("WPTDlg")->Count(), kDialogs.size());
    for (const auto& [path, caption] : kDialogs) {
        TStringList values;
        // Starts at 0 for each dialog, so the 1 expected below must come from that dialog's own
        // item and cannot be left over from the one before.
        int32_t charset = 0;
        ASSERT_TRUE(store->LoadValues("WPTDlg/" + path, values, charset)) << path;
        EXPECT_EQ(values.Values("C"), caption) << path;
        EXPECT_EQ(charset, 1) << path;
    }
    // The header and footer dialog keeps its texts one level down.
    TStringList values;
    int32_t charset = 0;
    ASSERT_TRUE(store->LoadValues("WPTDlg/WPManageHeaderFooter", values, charset));
    // The outer item exists, so the load succeeds, but it has no attributes and serves only to
    // hold the inner one.
    EXPECT_EQ(values.Count(), 0);
}

TEST(LocalizationData, TheEngineTakesItsStringsThroughTheStore)
{
    std::unique_ptr<TWPLanguageControl> store = ShippedStore();
    ResetVCLStrings();
    // Makes sure the engine really starts in English. Otherwise "Gotowy" below could be left from
    // an earlier test and would prove nothing.
    ASSERT_EQ(VCLString(meReady), "Ready");
    // Has to come before LocalizeEngineStrings, which is given no store and can reach this one
    // only through the global wrapper.
    SetGlobalLocalization(std::make_unique<TWPLocalizationInterface>(store.get()));
    LocalizeEngineStrings();
    EXPECT_EQ(VCLString(meReady), "Gotowy");
    EXPECT_EQ(VCLString(meUndefinedValue), "<domyślna>");
    // Every entry the text holds reached the engine's table under its own name.
    for (const auto& [name, entry] : kEngineStrings) {
        std::string text;
        int32_t charset = 0;
        ASSERT_TRUE(store->LoadString("WPString/" + name, text, charset));
        // The same text is reached in two ways, by its name in the store and by its entry in the
        // engine. A name tied to the wrong entry would make them differ.
        EXPECT_EQ(VCLString(entry), text) << name;
    }
    EXPECT_EQ(VCLString(meFilterALL), "Wszystkie pliki (*.*)|*.*");
    EXPECT_EQ(VCLString(wpZoom100), "100%") << "a text both languages write alike";
    EXPECT_EQ(VCLString(meTextFoundAndReplaced), "Liczba zamienionych wystąpień: %d.");
    // The wrapper points to the local store, so it is removed while the store still exists. The
    // reset then gives later tests in the same program the English strings again.
    SetGlobalLocalization(nullptr);
    ResetVCLStrings();
}

}  // namespace
}  // namespace ov
