// Tests of the engine basis and the paint engine object: documents owned and borrowed,
// protection, notifications, page measuring for wrap-to-window modes.
#include <gtest/gtest.h>

#include "layout_test_support.h"
#include "platform/core/exception.h"
#include "platform/core/input_language.h"

namespace ov {
namespace {

using test::FakeHost;
using test::LayoutDoc;
using namespace wpprotect;

TEST(EngineBasisTest, FreshEngineCreatesOneDocumentOnFirstUseAndAttachesOnce)
{
    TWPRTFEnginePaint engine;
    EXPECT_FALSE(engine.HasData());
    int created = 0, propsCreated = 0;
    // Both handlers have to be set before the first RTFData() call, because that call creates the
    // document and fires them.
    engine.OnRTFDataCreated = [&](TWPRTFEngineBasis&) { ++created; };
    engine.OnRTFPropsCreated = [&](TWPRTFEngineBasis&) { ++propsCreated; };
    TWPRTFDataCollection* doc = engine.RTFData();
    ASSERT_NE(doc, nullptr);
    // Asking again returns the same document and creates no second one, which is why both counters
    // still read 1 below.
    EXPECT_EQ(engine.RTFData(), doc);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(propsCreated, 1);
    EXPECT_TRUE(engine.Attached);
    EXPECT_EQ(doc->GetActiveEngine(), &engine);
    EXPECT_TRUE(engine.IsEmpty());
}

TEST(EngineBasisTest, AssignRTFDataKeepsAnOwnDocumentAndIgnoresNothing)
{
    TWPRTFEnginePaint engine;
    TWPRTFDataCollection* own = engine.RTFData();
    TWPRTFDataCollection other;
    // Once an engine has made its own document, neither null nor another document displaces it.
    // The refused document is not attached either, so its active engine stays null.
    engine.AssignRTFData(nullptr, nullptr);
    engine.AssignRTFData(&other, nullptr);
    EXPECT_EQ(engine.RTFData(), own);
    EXPECT_EQ(other.GetActiveEngine(), nullptr);

    TWPRTFEnginePaint borrower;
    borrower.AssignRTFData(&other, nullptr);
    EXPECT_EQ(borrower.RTFData(), &other);
    EXPECT_EQ(other.GetActiveEngine(), &borrower);
    // Releasing a borrowed document also detaches the engine from it, so the document no longer
    // names the borrower as its active engine.
    borrower.ReleaseRTFData();
    EXPECT_EQ(other.GetActiveEngine(), nullptr);
}

TEST(EngineBasisTest, RequiredDocumentMissingRaisesAndAProviderLendsOne)
{
    TWPRTFEnginePaint engine;
    engine.RequireAssignedRTFData = true;
    // With an assigned document required, RTFData() throws instead of creating one. The failure is
    // not final: once a provider is set, the same call succeeds and keeps the lent document in
    // AssignedRTFData.
    EXPECT_THROW(engine.RTFData(), Exception);
    TWPRTFDataCollection lent;
    FakeHost host(&lent);
    engine.DataProviderControl = &host;
    EXPECT_EQ(engine.RTFData(), &lent);
    EXPECT_EQ(engine.AssignedRTFData, &lent);
    // Locals are destroyed in reverse order, so the lent document goes before the engine.
    // Releasing it here means the engine no longer holds it by then.
    engine.ReleaseRTFData();
}

TEST(EngineBasisTest, UnbalancedEnableProtectionRaisesAndStartsAgainFromZero)
{
    TWPRTFEnginePaint engine;
    engine.DisableProtection();
    engine.EnableProtection();
    // The count has gone 0, 1, 0, so this call has nothing to undo. It throws and leaves the count
    // at 0 rather than -1, and the next DisableProtection therefore gives 1.
    EXPECT_THROW(engine.EnableProtection(), Exception);
    EXPECT_EQ(engine.ProtectionDisableCount, 0);
    engine.DisableProtection();
    EXPECT_EQ(engine.ProtectionDisableCount, 1);
}

TEST(EngineBasisTest, ProtectedRunAllowsTypingAtItsFirstCharacterOnly)
{
    LayoutDoc d;
    d.engine->ProtectedProp = ProtectBit(ppProtected);
    const uint32_t prot = d.Word(0, StyleBit(afsProtected));
    TParagraph* p = d.Par(u"ab", 0);
    p->AppendText(u"cd", prot);  // "cd" at 2..3 is protected
    using namespace wpprot;
    // The answer depends on both neighbours of the position. At 1 the character "b" is free. At 2
    // "c" is protected but "b" before it is not, so only overwriting and deleting are barred. At 3
    // both "c" and "d" are protected, so inserting is barred as well.
    EXPECT_EQ(d.engine->GetProtection(p, 1, false), 0);
    EXPECT_EQ(d.engine->GetProtection(p, 2, false), wpNoOverwrite | wpNoDeleteChar);  // typing before it allowed
    EXPECT_EQ(d.engine->GetProtection(p, 3, false), wpNoOverwrite | wpNoDeleteChar | wpNoInsertChar | wpNoInsertPar);
    d.engine->DisableProtection();
    EXPECT_EQ(d.engine->GetProtection(p, 3, false), 0);
    d.engine->EnableProtection();
    // A null paragraph yields no protection, even with checking enabled again.
    EXPECT_EQ(d.engine->GetProtection(nullptr, 0, false), 0);
}

TEST(EngineBasisTest, TextCanBeAppendedAfterProtectedTextAtTheEndWhenAllowed)
{
    LayoutDoc d;
    const uint32_t prot = d.Word(0, StyleBit(afsProtected));
    TParagraph* p = d.Par(u"xyz", prot);
    d.engine->ProtectedProp = ProtectBit(ppProtected);
    // At the end the mark is read from the last character: protected on both sides.
    const TWPProtectedMode atEnd = d.engine->GetProtection(p, 3, false);
    EXPECT_TRUE(atEnd & wpprot::wpNoInsertChar);
    // The option lifts only the two insert flags at position 3, the end of "xyz". Deleting stays
    // barred, so text can be added after the protected run without eating into it.
    d.engine->ProtectedProp |= ProtectBit(ppAllowEditAtTextEnd);
    const TWPProtectedMode allowed = d.engine->GetProtection(p, 3, false);
    EXPECT_FALSE(allowed & wpprot::wpNoInsertChar);
    EXPECT_FALSE(allowed & wpprot::wpNoInsertPar);
    EXPECT_TRUE(allowed & wpprot::wpNoDeleteChar);
}

TEST(EngineBasisTest, CustomTextObjectsProtectAllButTheNamedFields)
{
    LayoutDoc d;
    TParagraph* p = d.Par(u"");
    // The paragraph has no text, so the two objects take positions 0 and 1, the positions asked
    // about below.
    auto* page = InsertNewTextObj(*p, 0, wpobjTextObject, false, false, 0);
    page->SetName("PAGE");
    auto* other = InsertNewTextObj(*p, 1, wpobjTextObject, false, false, 0);
    other->SetName("MYFIELD");
    d.engine->ProtectedProp = ProtectBit(ppIsTextObjectCustom);
    EXPECT_EQ(d.engine->GetProtection(p, 0, false), 0);
    EXPECT_EQ(d.engine->GetProtection(p, 1, false), wpprot::wpNoOverwrite | wpprot::wpNoDeleteChar);
    int calls = 0;
    // The handler gets the mode by reference and what it leaves there is the result: clearing it
    // lifts the protection of MYFIELD at position 1.
    d.engine->OnCheckProtection = [&](TWPRTFEngineBasis&, TParagraph*, int32_t, TWPProtectedMode& m, bool) {
        ++calls;
        m = 0;
    };
    EXPECT_EQ(d.engine->GetProtection(p, 1, false), 0);
    EXPECT_EQ(d.engine->GetProtection(p, 0, false), 0);
    EXPECT_EQ(calls, 1);  // only asked about a protected result without ppCheckAllText
}

TEST(EngineBasisTest, ProtectedParagraphAttributeProtectsEverything)
{
    LayoutDoc d;
    TParagraph* p = d.Par(u"abc");
    p->SetAttr(WPAT::ParProtected, 1);
    d.engine->ProtectedProp = ProtectBit(ppParProtected);
    // Position -1 names no character, so the result comes from the paragraph's attribute alone,
    // and it sets every protection flag.
    EXPECT_EQ(d.engine->GetProtection(p, -1, false), wpprot::All);
    EXPECT_TRUE(d.engine->ContainsProtectedText(nullptr, false) == false);
}

TEST(EngineBasisTest, ReformatAllInsideAnUpdateBracketDoesNothing)
{
    LayoutDoc d;
    d.Par(u"Ala");
    // A level above zero stands for an open update bracket. Layout() then builds no pages at all,
    // and the same call does its work once the level is back at 0.
    d.doc->Layout.UpdateLevel = 1;
    d.Layout();
    EXPECT_EQ(d.PageCount(), 0);
    d.doc->Layout.UpdateLevel = 0;
    d.Layout();
    EXPECT_EQ(d.PageCount(), 1);
}

TEST(PaintEngineTest, DefaultsOfTheConstructor)
{
    TWPRTFEnginePaint e;
    EXPECT_EQ(e.ResolutionX, 600);
    EXPECT_EQ(e.PageGapHeight, 200);
    EXPECT_EQ(e.SelectedPage, -1);
    EXPECT_EQ(e.SaveOptions, 48u);
    EXPECT_EQ(e.TextLoadFormat, "AUTO");
    EXPECT_EQ(e.Resizing, 100);
    EXPECT_TRUE(e.EditOptions & wpedit::wpMoveCPOnPageUpDown);
    EXPECT_FALSE(e.EditOptions & (1u << 1));
    // The mask has one bit for each object type, at the position given by the type's value.
    EXPECT_EQ(e.SpellIgnoredForObj, (1u << wpobjMergeField) | (1u << wpobjHyperlink));
}

TEST(PaintEngineTest, WrapToWindowPagesFollowTheEditorWidth)
{
    struct Case {
        int32_t visible;
        TWPAutoZoom zoom;
        int32_t width;
        int32_t left;
    };
    const Case cases[] = {
        {800, wpAutoZoomOff, 12000, 0},  // 800 / 1 * 1440 / 96
        {20, wpAutoZoomOff, 566, 0},  // 300 twips is raised to the minimum
        {800, wpAutoZoomWidth, 12240, 1880},  // the document's own page
    };
    for (const Case& c : cases) {
        TWPRTFEnginePaint e;
        e.EditBoxModes = wpembox::wpemLimitTextWidth;
        e.VisibleWidth = c.visible;
        e.AutoZoom = c.zoom;
        int fired = 0;
        e.OnMeasureTextPage = [&](TWPRTFEnginePaint&, TWPMeasurePageParam&) { ++fired; };
        TWPMeasurePageParam param {1, 12240, 15840, 1880, 1440, 1880, 1440, false, false};
        // The document passes the notification to its attached engine, which writes its answer
        // into param through the pointer. The event fires with width zoom too, although the page
        // then keeps its 12240 and 1880 and UseValues stays false.
        e.RTFData()->NotifyEngines(wpnMeasurePage, TWPNotifyParam(&param));
        EXPECT_EQ(param.PageWidth, c.width) << c.visible;
        EXPECT_EQ(param.LeftMargin, c.left);
        EXPECT_EQ(param.UseValues, c.zoom == wpAutoZoomOff);
        EXPECT_EQ(fired, 1);
    }
}

TEST(PaintEngineTest, HostThatClearsTheCodeSuppressesTheEngineReaction)
{
    LayoutDoc d;
    d.Par(u"Ala ma kota");
    std::vector<int32_t> seen;
    d.engine->OnNotify = [&](TWPRTFEnginePaint&, TWPNotifyCode& code, const TWPNotifyParam&) {
        // The code is noted before it is cleared, so the list still shows a request that the host
        // took over.
        seen.push_back(code);
        // The code is passed by reference, and setting it to 0 keeps the engine from laying out,
        // hence no pages after SetActiveText. wpnReformatAll goes through unchanged and builds the
        // page.
        if (code == wpnReformat) code = TWPNotifyCode(0);
    };
    d.engine->SetActiveText(d.body);  // asks for 1006, which the host takes over
    EXPECT_EQ(d.PageCount(), 0);
    d.doc->Notify(wpnReformatAll);
    EXPECT_EQ(d.PageCount(), 1);
    EXPECT_NE(std::find(seen.begin(), seen.end(), 1006), seen.end());
}

TEST(PaintEngineTest, FontSubstitutesAndSymbolFonts)
{
    TWPRTFEnginePaint e;
    std::string name;
    e.GetFontNameSubstitute("ms sans serif", name);
    EXPECT_EQ(name, "Arial");
    // The string still holds "Arial" from the call before, so this also shows that a font without
    // a substitute has its own name written back.
    e.GetFontNameSubstitute("Times New Roman", name);
    EXPECT_EQ(name, "Times New Roman");
    EXPECT_TRUE(IsSymbolFontName("SYMBOL"));
    EXPECT_TRUE(IsSymbolFontName("Wingdings 3"));
    EXPECT_TRUE(IsSymbolFontName("webdings"));
    // Case is ignored and "Wingdings 3" counts, but a name one letter short of "Wingdings" does
    // not.
    EXPECT_FALSE(IsSymbolFontName("Wingding"));
}

TEST(PaintEngineTest, KeyboardCodePageFollowsTheInputLanguage)
{
    // The source must be in place before the engine is constructed, since the constructor already
    // reads the code page from it. Later changes of language take effect through
    // UpdateKeyboardCodePage().
    SetInputLanguageSource([] { return std::string("pl_PL.UTF-8"); });
    TWPRTFEnginePaint e;
    EXPECT_EQ(e.KeyboardCodePage, 1250u);
    SetInputLanguageSource([] { return std::string("ru-RU"); });
    e.UpdateKeyboardCodePage();
    EXPECT_EQ(e.KeyboardCodePage, 1251u);
    SetInputLanguageSource([] { return std::string("de_DE"); });
    e.UpdateKeyboardCodePage();
    EXPECT_EQ(e.KeyboardCodePage, 1252u);
    EXPECT_EQ(AnsiCodePageOfLanguage("zh_TW"), 950u);
    // The source is shared by the whole process, so it is removed here to keep it from leaking
    // into later tests.
    SetInputLanguageSource(nullptr);
}

TEST(PaintEngineTest, LayoutFailuresReachTheProgressEventNotTheCaller)
{
    LayoutDoc d;
    d.Par(u"Ala");
    d.engine->OnInitializePar = [](TWPRTFEngineBasis&, TWPRTFDataBlock&, TParagraph&) {
        throw Exception("measuring failed");
    };
    // The handler's exception is caught on this path and its text ends up in d.messages, so a
    // caller must look there to learn that the layout failed.
    EXPECT_NO_THROW(d.Layout());
    ASSERT_FALSE(d.messages.empty());
    EXPECT_EQ(d.messages.back(), "12 measuring failed");
    EXPECT_THROW(d.body->Reformat(-1, -1), Exception);  // direct callers still see it
}

}  // namespace
}  // namespace ov

namespace ov {
namespace {

TEST(PaintEngineTest, ObjectOperationsFindParagraphsOnTheLaidOutPages)
{
    test::LayoutDoc d;
    TParagraph* a = d.Par(u"pierwszy");
    TParagraph* b = d.Par(u"drugi");
    d.Layout();
    IWPObjectLayout* layout = d.doc->ObjectLayout();
    ASSERT_NE(layout, nullptr);
    // The second paragraph's top is 719 pixels at 600 dpi: 115 at the screen's 96.
    int32_t top = -1;
    // The position 116 lies just under the second paragraph's top at 115, so b is found, and top
    // receives the paragraph's own top, not the position asked for.
    EXPECT_EQ(layout->ParagraphAtPageY(0, 116, top), b);
    EXPECT_EQ(top, 115);
    // Page indexes start at 0 and only one that exists can be searched, so 5 falls back to the
    // last page. There 100 lies between the tops 96 and 115, which gives a.
    EXPECT_EQ(layout->ParagraphAtPageY(5, 100, top), a);  // beyond the pages: the last page
    EXPECT_EQ(top, 96);
    EXPECT_EQ(layout->ParagraphTopOnPage(*b, 0), 115);
    d.engine.reset();
}

}  // namespace
}  // namespace ov
