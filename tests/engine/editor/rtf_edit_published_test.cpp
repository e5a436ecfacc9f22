// Tests of the editor's published properties: what a fresh editor holds, and the settings the
// editor keeps for a document that does not exist yet and hands to it once it does.
#include <gtest/gtest.h>

#include <QApplication>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/model/special_char_attr.h"
#include "engine/model/text_header.h"
#include "engine/model/text_obj.h"
#include "tests/engine/editor/editor_test_support.h"

namespace ov {
namespace {

// Table-driven: each row names a property, reads it from one shared editor and gives the value
// expected. The editor is neither shown nor asked for its document, so the table sees only what
// the constructor leaves behind.
TEST(RtfEditPublished, FreshEditorDefaults)
{
    test::EnsureEditorStartup();
    TWPCustomRtfEdit ed;
    using Ed = TWPCustomRtfEdit;
    // Readers widen to int64_t so that flags, enums, counts and 32-bit option masks fit one
    // comparison. Rows for option sets expect a mask, not an ordinal: SpellIgnoredForObj expects
    // two bits, one for each object kind.
    const struct {
        const char* name;
        std::function<int64_t(Ed&)> read;
        int64_t expected;
    } cases[] = {
        {"AllowMultiView", [](Ed& e) { return int64_t(e.AllowMultiView); }, 0},
        {"Readonly", [](Ed& e) { return int64_t(e.GetReadonly()); }, 0},
        {"XOffset", [](Ed& e) { return int64_t(e.XOffset()); }, 144},
        {"YOffset", [](Ed& e) { return int64_t(e.YOffset()); }, 144},
        {"XBetween", [](Ed& e) { return int64_t(e.XBetween()); }, 144},
        {"YBetween", [](Ed& e) { return int64_t(e.YBetween()); }, 144},
        {"AutoZoom", [](Ed& e) { return int64_t(e.AutoZoom()); }, wpAutoZoomOff},
        {"Zooming", [](Ed& e) { return int64_t(e.Zooming()); }, 100},
        {"Resizing", [](Ed& e) { return int64_t(e.Resizing()); }, 100},
        {"PageColumns", [](Ed& e) { return int64_t(e.PageColumns()); }, 1},
        {"ScrollBars", [](Ed& e) { return int64_t(e.ScrollBars); }, ssBoth},
        {"WantTabs", [](Ed& e) { return int64_t(e.WantTabs); }, 1},
        {"WantReturns", [](Ed& e) { return int64_t(e.WantReturns); }, 1},
        {"EditOptionsEx", [](Ed& e) { return int64_t(e.EditOptionsEx()); }, 0},
        {"ViewOptions", [](Ed& e) { return int64_t(e.ViewOptions()); }, 0},
        {"ClipboardOptions", [](Ed& e) { return int64_t(e.ClipboardOptions); }, 0},
        {"FormatOptions", [](Ed& e) { return int64_t(e.FormatOptions()); }, OptionBit(wpDisableAutosizeTables)},
        {"FormatOptionsEx", [](Ed& e) { return int64_t(e.FormatOptionsEx()); }, 0},
        {"EditBoxModes", [](Ed& e) { return int64_t(e.EditBoxModes()); }, 0},
        {"WordWrap", [](Ed& e) { return int64_t(e.WordWrap()); }, 0},
        {"AcceptFiles", [](Ed& e) { return int64_t(e.AcceptFiles); }, 0},
        {"AcceptFilesOptions", [](Ed& e) { return int64_t(e.AcceptFilesOptions); }, 0},
        {"BorderStyle", [](Ed& e) { return int64_t(e.BorderStyle()); }, Ed::bsNone},
        {"Transparent", [](Ed& e) { return int64_t(e.Transparent()); }, 0},
        {"WriteObjectMode", [](Ed& e) { return int64_t(e.WriteObjectMode()); }, wobRTF},
        {"SpellIgnoredForObj", [](Ed& e) { return int64_t(e.SpellIgnoredForObj()); },
         (1 << wpobjMergeField) | (1 << wpobjHyperlink)},
        {"ClickableCodes", [](Ed& e) { return int64_t(e.ClickableCodes); }, 1 << wpobjHyperlink},
        {"DialogSet", [](Ed& e) { return int64_t(e.DialogSet); }, OptionBit(wpStartPrint)},
        {"NumberingIndent", [](Ed& e) { return int64_t(e.NumberingIndent); }, 360},
        {"GraphicPopupMenu", [](Ed& e) { return int64_t(e.GraphicPopupMenu != nullptr); }, 0},
    };
    // EXPECT rather than ASSERT, so one wrong default does not hide the others, and the name tells
    // which row failed. Every getter has run before HasData is checked below, so a getter that
    // created the document would be caught there.
    for (const auto& c : cases) EXPECT_EQ(c.read(ed), c.expected) << c.name;
    // None of these made the document.
    EXPECT_FALSE(ed.Memo().HasData());
    // The frame follows BorderStyle.
    ed.SetBorderStyle(TWPCustomRtfEdit::bsSingle);
    // Read through Qt's own frameShape, so this checks the widget and not just the stored
    // property. Going back to bsNone shows that the setter also takes the frame away again.
    EXPECT_EQ(ed.frameShape(), QFrame::Box);
    ed.SetBorderStyle(TWPCustomRtfEdit::bsNone);
    EXPECT_EQ(ed.frameShape(), QFrame::NoFrame);
}

// Each option set keeps its values in declaration order: settings store the bits.
TEST(RtfEditPublished, OptionOrdinalsAreTheStoredBits)
{
    // A value inserted ahead of a listed one raises its ordinal and fails the row; one added after
    // it does not. Such a shift would give settings already stored another meaning: with
    // wpDropCreatesNoWrapImage at 3 its mask is 1 << 3 = 8, and at 4 it would be 16.
    const struct {
        const char* name;
        int ordinal, expected;
    } cases[] = {
        {"wpAllowCreateTableInTable", wpAllowCreateTableInTable, 31},
        {"wpSelectPageOnDblClick", wpSelectPageOnDblClick, 30},
        {"wpScrollLineWise", wpScrollLineWise, 25},
        {"wpAllowDrawDropBetweenTextBlocks", wpAllowDrawDropBetweenTextBlocks, 18},
        {"wpcoAlsoCopyHTML", wpcoAlsoCopyHTML, 27},
        {"wpcoDontCopyVOZADEZ", wpcoDontCopyVOZADEZ, 15},
        {"wpDropCreatesNoWrapImage", wpDropCreatesNoWrapImage, 3},
        {"wpemAutoSizeHeight", wpemAutoSizeHeight, 3},
        {"wpdiaSpellCheckSetup", wpdiaSpellCheckSetup, 19},
        {"wpEditHyperlink", wpEditHyperlink, 10},
        {"wobRTFNoBinary", wobRTFNoBinary, 5},
        {"wobDontSaveImages", wobDontSaveImages, 3},
    };
    for (const auto& c : cases) EXPECT_EQ(c.ordinal, c.expected) << c.name;
}

// Works in two phases: values are set while there is no document, then RTFData() makes it and must
// carry them over. After that the editor and the document have to share one value, whichever side
// writes it.
TEST(RtfEditPublished, StoredCopiesMoveIntoTheDocument)
{
    test::EnsureEditorStartup();
    TWPCustomRtfEdit ed;
    // The shift binds tighter than the |, so this is the default bit plus bit 3. It differs from a
    // fresh editor's value, as do the settings below, so a document left at the editor's defaults
    // cannot pass for one that took them over.
    ed.SetFormatOptions(OptionBit(wpDisableAutosizeTables) | 1u << 3);
    ed.SetFormatOptionsEx(0x21);
    ed.SetWriteObjectMode(wobStandardAndRTF);
    ed.Header().SetLeftMargin(2000);
    // An ASSERT, because with a document already made the setters could have written straight into
    // it and the handover would go untested. It also shows that changing a margin through Header()
    // makes no document.
    ASSERT_FALSE(ed.Memo().HasData());
    EXPECT_EQ(ed.FormatOptionsEx(), 0x21u);
    EXPECT_EQ(ed.WriteObjectMode(), wobStandardAndRTF);

    // This call makes the document. The checks after it read the document's own fields and not the
    // editor's getters, which could still answer from the stored copies.
    TWPRTFDataCollection* doc = ed.RTFData();
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->Layout.FormatOptions, OptionBit(wpDisableAutosizeTables) | 1u << 3);
    EXPECT_EQ(doc->FormatOptionsEx, 0x21u);
    EXPECT_EQ(doc->WriteObjectMode, wobStandardAndRTF);
    EXPECT_EQ(doc->Header().LeftMargin(), 2000);

    // From now on the properties read and write the document's values.
    ed.SetFormatOptionsEx(0x4);
    ed.SetWriteObjectMode(wobDontSaveImages);
    EXPECT_EQ(doc->FormatOptionsEx, 0x4u);
    EXPECT_EQ(doc->WriteObjectMode, wobDontSaveImages);
    // Written past the editor's setter: a getter still reading a stored copy would return 0x4
    // here.
    doc->FormatOptionsEx = 0x8;
    EXPECT_EQ(ed.FormatOptionsEx(), 0x8u);
    // Addresses are compared because a copied header would hold the same margin of 2000 and pass a
    // comparison of values.
    EXPECT_EQ(&ed.Header(), &doc->Header());
}

TEST(RtfEditPublished, SpecialTextAttributesAreTheDocuments)
{
    test::EnsureEditorStartup();
    TWPCustomRtfEdit ed;
    TWPRTFDataCollection* doc = ed.RTFData();
    // The lambdas spell out their reference return type; without it they would return a copy,
    // whose address could never be the document's.
    const struct {
        const char* name;
        std::function<TCharacterAttr&(TWPCustomRtfEdit&)> get;
        uint8_t index;
    } cases[] = {
        {"InsertPointAttr", [](TWPCustomRtfEdit& e) -> TCharacterAttr& { return e.InsertPointAttr(); }, wpsca::InsertPoint},
        {"HyperlinkTextAttr", [](TWPCustomRtfEdit& e) -> TCharacterAttr& { return e.HyperlinkTextAttr(); },
         wpsca::Hyperlink},
        {"BookmarkTextAttr", [](TWPCustomRtfEdit& e) -> TCharacterAttr& { return e.BookmarkTextAttr(); },
         wpsca::Bookmark},
        {"SPANObjectTextAttr", [](TWPCustomRtfEdit& e) -> TCharacterAttr& { return e.SPANObjectTextAttr(); },
         wpsca::SPANObject},
        {"HiddenTextAttr", [](TWPCustomRtfEdit& e) -> TCharacterAttr& { return e.HiddenTextAttr(); },
         wpsca::HiddenText},
        {"AutomaticTextAttr", [](TWPCustomRtfEdit& e) -> TCharacterAttr& { return e.AutomaticTextAttr(); },
         wpsca::AutomaticText},
        {"ProtectedTextAttr", [](TWPCustomRtfEdit& e) -> TCharacterAttr& { return e.ProtectedTextAttr(); },
         wpsca::ProtectedText},
        {"FieldObjectTextAttr", [](TWPCustomRtfEdit& e) -> TCharacterAttr& { return e.FieldObjectTextAttr(); },
         wpsca::FieldObject},
    };
    for (const auto& c : cases) EXPECT_EQ(&c.get(ed), &doc->SpecialAttr(c.index)) << c.name;
    // Hidden text starts hidden.
    EXPECT_TRUE(ed.HiddenTextAttr().Hidden());
}

// Entering and leaving are called directly, so the result does not depend on the window system
// granting focus. A count of exactly 1 also means that entering does not fire the event.
TEST(RtfEditPublished, OnExitFiresWhenTheFocusLeaves)
{
    auto ed = test::ShownEditor(200, 100);
    int exits = 0;
    ed->OnExit = [&](TWPCustomRtfEdit&) { ++exits; };
    ed->DoEnterEditor();
    ed->DoExitEditor();
    EXPECT_EQ(exits, 1);
}

TEST(RtfEditPublished, PrinterSetupPerPageFollowsTheHandlerAndThePrintOptions)
{
    test::EnsureEditorStartup();
    TWPCustomRtfEdit ed;
    // The print option is an ordinal, so it is shifted into a mask before it is passed.
    const uint16_t keepDefaults = uint16_t(1u << wpDoNotChangePrinterDefaults);
    EXPECT_FALSE(ed.OnSetupPrinterEvent);
    EXPECT_TRUE(ed.SetsUpPrinterPerPage(0));
    EXPECT_FALSE(ed.SetsUpPrinterPerPage(keepDefaults));
    int calls = 0;
    ed.OnSetupPrinterEvent = [&](TWPCustomRtfEdit&, TWPPrintParameter&, TPrinterService&, bool, TPrinterSettings&,
                                 int32_t, TParagraph*, int32_t, const TWPDisplayedPage&, TWPVirtPage*,
                                 uint32_t& changed) {
        ++calls;
        changed = TWPCustomRtfEdit::wpOrientation;
    };
    // A handler that wants to see every page is asked even when the printer keeps its defaults.
    EXPECT_TRUE(ed.SetsUpPrinterPerPage(keepDefaults));
    // Asking whether the printer is set up per page must not itself run the handler; only its
    // presence counts.
    EXPECT_EQ(calls, 0);
    // Unlike the option ordinals, these constants are masks already, 1, 2, 4 and 8, so a handler
    // can assign them to its changed argument directly.
    const uint32_t bits[] = {TWPCustomRtfEdit::wpPageSize, TWPCustomRtfEdit::wpOrientation,
                             TWPCustomRtfEdit::wpPaperTay, TWPCustomRtfEdit::wpDuplexMode};
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(bits[i], 1u << i);
}

TEST(RtfEditPublished, EngineAndDocumentEventsAreHandedOn)
{
    test::EnsureEditorStartup();
    TWPCustomRtfEdit ed;
    // An empty handler for the document makes no document for it.
    ed.SetOnGetSpecialText(nullptr);
    EXPECT_FALSE(ed.Memo().HasData());
    int asked = 0;
    ed.SetOnGetSpecialText([&](TParagraph*, int32_t, int32_t, TWPPagePropertyKind, bool&, bool&,
                               TWPRTFDataBlock*&) { ++asked; });
    ASSERT_TRUE(ed.Memo().HasData());
    EXPECT_TRUE(ed.RTFData()->OnGetSpecialText);
    ed.SetBeforeDestroyPaintPage([](TWPRTFEnginePaint&, void*&, void*&) { });
    ed.SetOnPaintExternPage(
        [](TWPRTFEnginePaint&, TCanvas&, int32_t, int32_t, const TRect&, int32_t, void*, int32_t, int32_t) { });
    EXPECT_TRUE(ed.Memo().BeforeDestroyPaintPage);
    EXPECT_TRUE(ed.Memo().OnPaintExternPage);

    // A document with a picture, laid out and saved: the pages' headers are asked for, and the
    // editor hears of the picture written, as the writer's document tells it.
    ASSERT_TRUE(ed.LoadFromString("{\\rtf1 a\\par b}", "RTF", true));
    // Position 1 lies behind the "a", so the picture goes into the first paragraph.
    ed.SetCPPosition(1);
    ASSERT_NE(ed.InsertImageFromFile(std::string(OV_TEST_DATA) + "/editor/small.bmp"), nullptr);
    // The editor is never shown, so the layout is requested here explicitly. The test asks only
    // that the handler was called, not how often.
    ed.ReformatAll(true, false);
    EXPECT_GT(asked, 0);
    std::vector<TWPTextObj*> saved;
    ed.AfterImageSaving = [&](TWPCustomRtfEdit& sender, TWPCustomTextWriter* writer, TWPTextObj& object) {
        EXPECT_EQ(&sender, &ed);
        EXPECT_NE(writer, nullptr);
        saved.push_back(&object);
    };
    // The list is cleared for each format, so each save must report the one picture exactly once.
    // The size is an ASSERT because saved[0] is read next.
    for (const char* format : {"RTF", "WPT"}) {
        saved.clear();
        EXPECT_FALSE(ed.SaveToString(format).empty()) << format;
        ASSERT_EQ(saved.size(), 1u) << format;
        EXPECT_EQ(saved[0]->ObjType, wpobjImage) << format;
    }
    // An image the application keeps out of the file is not reported as saved.
    ed.OnPrepareImageForSaving = [](TWPCustomRtfEdit&, TWPTextObj&, bool& dontSave) { dontSave = true; };
    // Still holds the picture from the last format; without clearing, the check for an empty list
    // would fail.
    saved.clear();
    // Text that is not empty shows that the save did run, so the missing report comes from
    // dontSave and not from a failed save.
    EXPECT_FALSE(ed.SaveToString("RTF").empty());
    EXPECT_TRUE(saved.empty());
}

}  // namespace
}  // namespace ov
