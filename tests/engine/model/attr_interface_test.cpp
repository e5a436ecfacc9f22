// Tests of the attribute interfaces: one table of calls run on the character at the caret, a
// stored record and the document's writing attributes; what only one target does (the caret
// at a paragraph end, kept flag bits, the lock mask, one notification per bracket); portable
// copies between documents; the document's writing attributes as a bound font sees them.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/model/attr_cache.h"
#include "engine/model/attr_emulator.h"
#include "engine/model/cursor_attr_interface.h"
#include "engine/model/data_collection.h"
#include "engine/model/data_cursor.h"
#include "engine/model/owned_char_attr.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/stored_char_attr.h"
#include "engine/model/style_collection.h"
#include "engine/model/wp_font.h"
#include "tests/engine/model/cursor_test_support.h"

namespace ov {
namespace {

using Calls = std::function<void(TWPAbstractCharAttrInterface&)>;

// The attributes as "P<id>:<value>;" in ID order.
std::string Dump(TWPAbstractCharAttrInterface& attr)
{
    // The first argument selects numeric "P<id>" keys. Fonts and colours appear as indexes into
    // the document's tables, so expected texts must be built from the indexes that the props
    // return.
    std::string text;
    attr.GetDUDAZEx(true, false, text);
    return text;
}

// Keeps the action of every paragraph snapshot.
struct UndoCounter : IWPUndoRecorder {
    void RecordUndo(TWPTextStyle* object, int32_t action, int32_t, int32_t, bool) override
    {
        // Steps for other text style objects are dropped, so positions in the list can be compared
        // with the paragraph changes a test makes.
        if (dynamic_cast<TParagraph*>(object)) actions.push_back(action);
    }
    std::vector<int32_t> actions;
};

// A document with one paragraph and the caret on its third character.
class Targets : public ::testing::Test {
protected:
    Targets()
    {
        // The cursor gets its engine before it is moved. Offsets count from 0, so offset 2 is the
        // third character, and it has neighbours on both sides to check for stray writes.
        cursor.SetEngine(&engine);
        par = doc.BodyBlock()->GetFirstPar();
        par->AppendText(u"Zażółć gęślą jaźń", 0);
        cursor.MoveToParagraph(par, 2);
    }
    std::vector<std::pair<const char*, TWPAbstractCharAttrInterface*>> All()
    {
        return {{"cursor", &caret}, {"stored", &stored}, {"owned", &doc.WritingAttr()}};
    }
    // Brings all three targets to "no attributes". Writing 0 as the character word clears its flag
    // bits along with its record index.
    void ClearAll()
    {
        par->SetCharAttrAt(2, 0);
        stored.Clear();
        doc.WritingAttr().Clear();
    }

    // Declaration order matters: the cursor reference and both interfaces are initialised from the
    // document, and the caret interface from the cursor reference.
    TWPRTFDataCollection doc;
    TWPRTFDataCursor& cursor = doc.Cursor();
    test::FakeCursorEngine engine;
    TParagraph* par = nullptr;
    TWPCursorCharAttrInterface caret {cursor};
    TWPStoredCharAttrInterface stored {&doc};
};

TEST_F(Targets, TheSameCallsGiveTheSameAttributesOnEveryTarget)
{
    TWPRTFProps& props = *doc.Props();
    // The indexes are fetched before the table is built because the expected texts contain them.
    // Adding a name that is already known returns its existing index.
    const int32_t arial = props.AddFontName("Arial");
    const int32_t red = props.ColorToIndex(0x0000FF);
    const std::string bold = std::to_string(StyleBit(afsBold));
    struct Case {
        const char* name;
        Calls calls;
        std::string expected;
    };
    // Each case lists its calls and the attributes that must remain afterwards. The calls take the
    // abstract interface, so a case cannot depend on the kind of target.
    const std::vector<Case> cases = {
        {"font, size and colour", [](auto& a) { a.SetFontNameColorSize("Arial", 0x0000FF, 12.5f); },
         "P1:" + std::to_string(arial) + ";P3:1250;P8:" + std::to_string(red) + ";"},
        {"colour 0 is left out", [](auto& a) { a.SetFontNameColorSize("", 0, 10); }, "P3:1000;"},
        {"size -1 removes the size",
         [](auto& a) {
             a.SetFontSize(9);
             // The size -1 deletes the 900 stored by the line before. The empty name and colour 0
             // leave font and colour alone, so nothing remains.
             a.SetFontNameColorSize("", 0, -1);
         },
         ""},
        {"size rounds halves to even", [](auto& a) { a.SetFontSize(10.125f); }, "P3:1012;"},
        {"excluded style stays in the mask", [](auto& a) { a.ExcludeStyle(afsBold); }, "P6:" + bold + ";P7:0;"},
        {"excluding a set of styles from plain text changes nothing", [](auto& a) { a.ExcludeStyles(1); }, ""},
        {"include then clear: inherited again",
         [](auto& a) {
             a.IncludeStyle(afsItalic);
             a.IncludeStyle(afsBold);
             // ClearStyle takes italic out of the mask as well as the ON value, so it is inherited
             // again. ExcludeStyle would keep the mask bit and force italic off.
             a.ClearStyle(afsItalic);
         },
         "P6:" + bold + ";P7:" + bold + ";"},
        {"include a set removes underline mode 200",
         [](auto& a) {
             a.SetUnderlineMode(200);
             // Switching plain underline on drops the special mode: only bit 4 in mask and ON
             // value is left, and no underline mode attribute.
             a.IncludeStyles(StyleBit(afsUnderline));
         },
         "P6:4;P7:4;"},
        {"spacing: negative narrows, large is capped",
         [](auto& a) {
             // Narrowing is stored as the top bit plus the amount: -20 becomes 32768 + 20 = 32788.
             // Widening therefore has 15 bits, which is why 40000 is capped at 32767 in the next
             // case.
             a.SetCharSpacing(-20);
             a.SetCharLevel(6);
         },
         "P10:32788;P11:6;"},
        {"spacing 40000 stores 32767", [](auto& a) { a.SetCharSpacing(40000); }, "P10:32767;"},
        {"DUDAZ short key with 0 sets nothing", [](auto& a) { a.SetDUDAZ("cS:0;", false, true); }, ""},
        {"DUDAZ long name sets 12 points", [](auto& a) { a.SetDUDAZ("CharFontSize:1200;", false, false); }, "P3:1200;"},
        {"DUDAZ short font key needs short keys", [](auto& a) { a.SetDUDAZ("cF:'Arial';", false, false); }, ""},
        {"DUDAZ short font key with short keys", [](auto& a) { a.SetDUDAZ(" cF : 'Arial' ; cC:clRed;", false, true); },
         "P1:" + std::to_string(arial) + ";P8:" + std::to_string(red) + ";"},
        {"DUDAZ style on without mask decides its own bits",
         [](auto& a) { a.SetDUDAZ("CharStyleON:3;", false, false); }, "P6:3;P7:3;"},
        {"DUDAZ merge keeps what is there",
         [](auto& a) {
             a.SetCharStyles(StyleBit(afsItalic));
             // With the merge argument true the italic bit 2 survives and bold adds 1, giving 3 in
             // both values. The last entry has no closing semicolon and is still read.
             a.SetDUDAZ("CharStyleMask:1;CharStyleON:1;CharWidth:90", true, false);
         },
         "P4:90;P6:3;P7:3;"},
        {"charset only when it changed; a symbol charset goes with a new font",
         [](auto& a) {
             a.SetCharCharset(2);
             // SetAttr writes the charset directly, without passing through the "written last"
             // memory of SetCharCharset.
             a.SetAttr(WPAT::CharCharset, 5);
             a.SetCharCharset(2);  // the same as written last: not written
             a.SetFontName("Arial");
             a.SetCharCharset(2);
             // Choosing a font replaces the symbol charset 2 by 1, so the result holds charset 1
             // although 2 was requested last.
             a.SetFontName("Arial");
         },
         "P1:" + std::to_string(arial) + ";P2:1;"},
        {"colour name, then removed by an empty name",
         [](auto& a) {
             a.SetCharBGColorName("clRed");
             a.SetCharColorName("clRed");
             // An empty name deletes only the text colour. The background colour is a separate
             // attribute and stays red.
             a.SetCharColorName("");
         },
         "P9:" + std::to_string(red) + ";"},
        {"ID 0 is no character attribute", [](auto& a) { a.SetAttr(0, 5); }, ""},
    };
    for (const Case& c : cases) {
        for (auto [target, attr] : All()) {
            SCOPED_TRACE(std::string(c.name) + " on " + target);
            ClearAll();
            // SetCharCharset skips a charset equal to LastCharset. Resetting it makes the first
            // call of a case count as a change, whatever ran on this target before.
            attr->LastCharset = -1;
            c.calls(*attr);
            EXPECT_EQ(Dump(*attr), c.expected);
        }
    }
}

TEST_F(Targets, TypedReadsAndTextsAgreeOnEveryTarget)
{
    for (auto [target, attr] : All()) {
        SCOPED_TRACE(target);
        ClearAll();
        // The style value comes without a mask, so the mask becomes 1 as well, as the texts read
        // back below show.
        attr->SetDUDAZ("CharFont:'Courier New';CharFontSize:1100;CharColor:clRed;CharStyleON:1;TextLanguage:1045;"
                       "CharStyleSheet:7;",
                       false, false);
        std::string name, text;
        float size = 0;
        uint32_t rgb = 0, styles = 0, known = 0;
        bool on = false;
        EXPECT_TRUE(attr->GetFontName(name));
        EXPECT_EQ(name, "Courier New");
        EXPECT_TRUE(attr->GetFontSize(size));
        // Sizes are stored in hundredths of a point, so 1100 reads as 11.
        EXPECT_FLOAT_EQ(size, 11.0f);
        EXPECT_TRUE(attr->GetTextColor(rgb));
        EXPECT_EQ(rgb, 0x0000FFu);
        EXPECT_FALSE(attr->GetBackgroundColor(rgb));
        EXPECT_TRUE(attr->HasStyle(afsBold, on));
        EXPECT_TRUE(on);
        EXPECT_TRUE(attr->GetCharStylesAndMask(styles, known));
        EXPECT_EQ(styles, 1u);
        EXPECT_EQ(known, 1u);
        // This form uses the long names and leaves out the style sheet number. The extended form
        // below includes it as cSTY, and its second argument selects the short keys.
        attr->GetDUDAZ(false, text);
        EXPECT_EQ(text,
                  "CharFont:'Courier New';CharFontSize:1100;CharStyleMask:1;CharStyleON:1;CharColor:clRed;"
                  "TextLanguage:1045;");
        attr->GetDUDAZEx(false, true, text);
        EXPECT_EQ(text, "cF:'Courier New';cS:1100;cSM:1;cSO:1;cC:clRed;cB:1045;cSTY:7;");

        TWPCharAttrRecord record;
        // The match runs in one direction: the record must hold everything the interface has set,
        // and may hold more. It fails until colour, styles, language and style sheet are added.
        record.Set(WPAT::CharFont, uint16_t(doc.Props()->AddFontName("Courier New")));
        record.Set(WPAT::CharFontSize, 1100);
        EXPECT_FALSE(attr->MatchesRecord(record));  // lacks the colour and styles
        record.Set(WPAT::CharColor, uint16_t(doc.Props()->ColorToIndex(0x0000FF)));
        // The interface has only bold, value 1. The record's 3 contains that bit, and the
        // additional italic bit does not spoil the match.
        record.Set(WPAT::CharStyleMask, 3);
        record.Set(WPAT::CharStyleON, 3);  // holds every bit of ours
        record.Set(WPAT::TextLanguage, 1045);
        record.Set(WPAT::CharStyleSheet, 7);
        EXPECT_TRUE(attr->MatchesRecord(record));
        record.Set(WPAT::CharFontSize, 1200);
        EXPECT_FALSE(attr->MatchesRecord(record));
    }
}

TEST_F(Targets, TheCaretCharacterKeepsItsFlagsAndTheParagraphEndHoldsNothing)
{
    TWPRTFProps& props = *doc.Props();
    // Hyphenation point, word checked, word wrong and marked for deletion.
    const uint32_t flags = kCharHyphenPoint | kCharWordChecked | kCharWordWrong | kCharDeleted;
    par->SetCharAttrAt(2, flags);

    caret.SetAttr(WPAT::CharFontSize, 1200);
    EXPECT_EQ(par->CharAttrAt(2) & kCharFlagMask, flags);  // a single change keeps every flag
    // A style change goes through a different path from the single attribute above: the results of
    // the word check are dropped, while the hyphenation point and the deletion mark stay.
    caret.SetStyleBits(1, 1);
    EXPECT_EQ(par->CharAttrAt(2) & kCharFlagMask, kCharHyphenPoint | kCharDeleted);  // the word was changed
    // Puts all four flags back onto the current record index, so the bracket below has word check
    // flags to drop.
    par->SetCharAttrAt(2, (par->CharAttrAt(2) & kCharIndexMask) | flags);
    int32_t value = 0;
    caret.BeginUpdate();
    caret.SetAttr(WPAT::CharWidth, 80);
    // Inside a bracket changes are only collected. The character still has its old record, so the
    // new width cannot be read until EndUpdate stores it.
    EXPECT_FALSE(caret.GetAttr(WPAT::CharWidth, value));  // reads the character
    EXPECT_TRUE(caret.EndUpdate());
    EXPECT_EQ(par->CharAttrAt(2) & kCharFlagMask, kCharHyphenPoint | kCharDeleted);
    // The size and bold come from the earlier calls and the width from the bracket: EndUpdate adds
    // to the character's record instead of replacing it.
    EXPECT_EQ(Dump(caret), "P3:1200;P4:80;P6:1;P7:1;");
    EXPECT_EQ(par->CharAttrAt(1), 0u);  // the neighbours stay as they were
    EXPECT_EQ(par->CharAttrAt(3), 0u);

    // At the end of the paragraph there is no character: nothing is read or written.
    cursor.MoveToParagraph(par, par->CharCount());
    caret.SetAttr(WPAT::CharFontSize, 900);
    EXPECT_FALSE(caret.GetAttr(WPAT::CharFontSize, value));
    EXPECT_EQ(caret.GetCharAttrIndex(), 0u);

    // An explicit target paragraph and offset instead of the caret.
    caret.Paragraph = par;
    // The caret still stands at the paragraph end, where nothing can be written. A font arriving
    // at offset 0 shows that the explicit target takes precedence.
    caret.Position = 0;
    caret.SetFontName("Arial");
    TWPCharAttrRecord record;
    props.AttrCache().GetRecord(par->CharAttrAt(0), record);
    EXPECT_TRUE(record.Has(WPAT::CharFont));

    // Paragraph attributes and tab stops address the paragraph.
    caret.SetParAttr(WPAT::IndentLeft, 720);
    caret.AddTab(1440, tkRight, 0, 0);
    EXPECT_TRUE(caret.GetParAttr(WPAT::IndentLeft, value));
    EXPECT_EQ(value, 720);
    EXPECT_EQ(par->GetAttrDef(WPAT::IndentLeft, 0), 720);
    EXPECT_EQ(caret.TabCount(), 1);
    caret.DeleteParAttr(WPAT::IndentLeft);
    EXPECT_FALSE(par->HasOwnAttr(WPAT::IndentLeft));

    // Clear inside a bracket stores what the bracket set, not the character's old record.
    caret.BeginUpdate();
    // The target is still the character at offset 0, which has the font Arial from above. Clear
    // must discard that record within the bracket, so only width 70 remains.
    caret.Clear();
    caret.SetAttr(WPAT::CharWidth, 70);
    caret.EndUpdate();
    EXPECT_EQ(Dump(caret), "P4:70;");
}

TEST_F(Targets, AStoredRecordKeepsItsLockedAttributes)
{
    stored.SetAttr(WPAT::CharFont, 3);
    stored.SetAttr(WPAT::CharFontSize, 1000);
    // Locking protects the present value 1000 from removal as well as from change. The font is not
    // locked, so the text below can replace index 3 by Arial.
    stored.Lock(WPAT::CharFontSize);
    stored.SetDUDAZ("CharFont:'Arial';CharFontSize:2400;", false, false);  // clears, then sets
    EXPECT_EQ(Dump(stored), "P1:" + std::to_string(doc.Props()->AddFontName("Arial")) + ";P3:1000;");
    // Neither a direct set to 30 points nor Clear gets past the lock, so the size remains 1000.
    stored.SetFontSize(30);
    stored.Clear();
    EXPECT_EQ(Dump(stored), "P3:1000;");
}

TEST_F(Targets, OneNotificationPerBracketOfTheOwnedRecord)
{
    std::vector<uint16_t> notified;
    // The callback receives a record of the changes, and its mask tells which attributes were
    // touched.
    TWPOwnedCharAttrInterface owned(
        &doc, [&](TWPOwnedCharAttrInterface&, TWPCharAttrRecord& changes) { notified.push_back(changes.Mask); });
    owned.BeginUpdate();
    owned.SetAttr(WPAT::CharFontSize, 1200);
    owned.SetAttr(WPAT::CharWidth, 90);
    EXPECT_TRUE(notified.empty());
    EXPECT_TRUE(owned.EndUpdate());
    ASSERT_EQ(notified.size(), 1u);
    // Attribute N has mask bit N - 1: size is ID 3 and width ID 4, so one bracket with both
    // reports 4 + 8 = 12.
    EXPECT_EQ(notified[0], (1u << 2) | (1u << 3));

    owned.SetAttr(WPAT::CharWidth, 100);  // outside a bracket: at once
    owned.DeleteAttr(WPAT::CharWidth);  // removal: no notification
    owned.SetAttr(WPAT::CharFontSize, 99999);  // capped
    // The bracket, the single width and the capped size give one notification each, and the
    // deletion gives none. Values are 16 bits wide, so 99999 is stored as 65535.
    ASSERT_EQ(notified.size(), 3u);
    EXPECT_EQ(Dump(owned), "P3:65535;");
    // While LockCount is not 0, setting and clearing are both ignored without a notification.
    owned.LockCount = 1;
    owned.SetAttr(WPAT::CharWidth, 100);
    owned.Clear();
    EXPECT_EQ(notified.size(), 3u);
    EXPECT_EQ(Dump(owned), "P3:65535;");
    owned.LockCount = 0;
    // Toggling writes the ON value only and adds no mask, so P6 is missing from the text.
    owned.ToggleStyles(StyleBit(afsBold));
    EXPECT_EQ(Dump(owned), "P3:65535;P7:1;");
    // A set is not toggled bit by bit: with bold on, toggling bold and italic together gives 0,
    // where flipping each bit would have left italic on.
    owned.ToggleStyles(StyleBit(afsBold) | StyleBit(afsItalic));
    EXPECT_EQ(Dump(owned), "P3:65535;P7:0;");
    EXPECT_EQ(notified.size(), 5u);
}

TEST_F(Targets, TheCaretCharacterRecordsAnUndoStepBeforeEachStore)
{
    UndoCounter undo;
    doc.Props()->SetUndoOwner(&undo);
    // Steps are recorded only while this edit option is set, even with a recorder installed.
    engine.editOptions = 1u << wpActivateUndo;
    caret.SetAttr(WPAT::CharFontSize, 1000);
    // Two changes in one bracket share a single step, so one undo takes back both. Together with
    // the changes around it this gives the order 2, 2, 5.
    caret.BeginUpdate();
    caret.SetFontName("Arial");
    caret.IncludeStyle(afsBold);
    caret.EndUpdate();
    caret.SetParAttr(WPAT::IndentLeft, 100);
    ASSERT_GE(undo.actions.size(), 3u);
    EXPECT_EQ(undo.actions[0], 2);  // the character, before the single change
    EXPECT_EQ(undo.actions[1], 2);  // the character, once for the bracket
    EXPECT_EQ(undo.actions[2], 5);  // the paragraph's attributes
    const size_t before = undo.actions.size();
    caret.Paragraph = par;  // an explicit target is not the caret: no steps of its own
    caret.Position = 4;
    caret.SetAttr(WPAT::CharFontSize, 1100);
    EXPECT_EQ(undo.actions.size(), before);
    engine.editOptions = 0;
    // Returns to the caret as the target, so that the switched-off option is the only reason left
    // for recording no step.
    caret.Paragraph = nullptr;
    caret.SetAttr(WPAT::CharFontSize, 1200);
    EXPECT_EQ(undo.actions.size(), before);
    // The recorder is a local and dies before the fixture's document, so the props must let go of
    // it first.
    doc.Props()->SetUndoOwner(nullptr);
}

TEST(AttrText, DamagedTextsSetNothingWrong)
{
    TWPRTFDataCollection doc;
    TWPStoredCharAttrInterface attr(&doc);
    // A quoted name without its closing quote is still taken as a font name. Adding it first gives
    // the index that the expected text needs.
    const std::string broken = std::to_string(doc.Props()->AddFontName("broken"));
    struct Case {
        std::string text;
        std::string expected;
    };
    // Malformed or out-of-range entries are skipped and reading goes on, as with "P4:80" after two
    // foreign keys. Unlike SetAttr, which caps, a text value of 70000 is refused. A mask alone
    // stores the ON value 0, so its styles are off.
    const std::vector<Case> cases = {
        {"", ""},
        {"no colon at all", ""},
        {";;:;:", ""},
        {"CharFontSize", ""},
        {"CharFont:'broken", "P1:" + broken + ";"},
        {"P99999999999:5;P0:5;P3:12x;", ""},
        {"CharFontSize:-5;CharWidth:70000;", ""},
        {"CharColor:no colour here;", ""},
        {"CharFontSize:'abc';", "P3:1100;"},
        {"CharStyleMask:1;", "P6:1;P7:0;"},
        {"IndentLeft:720;UnknownKey:3;P4:80", "P4:80;"},
        {std::string(100000, ':'), ""},
    };
    for (const Case& c : cases) {
        // The trace is cut to 40 characters because the last case is 100000 colons long.
        SCOPED_TRACE(c.text.substr(0, 40));
        // Without merging, each text first clears the record, so a single interface can serve all
        // cases.
        attr.SetDUDAZ(c.text, false, true);
        EXPECT_EQ(Dump(attr), c.expected);
    }
}

TEST(AttrPortable, ACopyBetweenDocumentsKeepsFontsAndColours)
{
    // Two documents with their own font tables and palettes, in different orders.
    TWPRTFDataCollection source, target;
    source.Props()->AddFontName("Times New Roman");
    const int32_t sourceFont = source.Props()->AddFontName("Courier New");
    // The target's tables are filled differently, so a font or colour index copied unchanged from
    // the source would name something else here.
    target.Props()->AddFontName("Verdana");
    target.Props()->AddFontName("Georgia");
    target.Props()->ColorToIndex(0x123456);
    const int32_t sourceColour = source.Props()->ColorToIndex(0x00A5FF);

    TWPStoredCharAttrInterface from(&source);
    from.SetCharFont(sourceFont);
    from.SetCharColor(sourceColour);
    from.SetBackgroundColor(0x00FF00);
    from.SetFontSize(13);
    from.IncludeStyle(afsUnderline);

    TWPStoredCharAttrInterface to(&target);
    to.SetAttr(WPAT::CharWidth, 50);  // replaced by the copy
    // Assign first removes what the target had, then sets fonts by name and colours by RGB value,
    // adding them to the target's tables where needed.
    to.Assign(&from);
    std::string name;
    uint32_t rgb = 0;
    float size = 0;
    ASSERT_TRUE(to.GetFontName(name));
    EXPECT_EQ(name, "Courier New");
    ASSERT_TRUE(to.GetTextColor(rgb));
    EXPECT_EQ(rgb, 0x00A5FFu);
    ASSERT_TRUE(to.GetBackgroundColor(rgb));
    EXPECT_EQ(rgb, 0x00FF00u);
    ASSERT_TRUE(to.GetFontSize(size));
    EXPECT_FLOAT_EQ(size, 13.0f);
    int32_t index = 0;
    to.GetCharFont(index);
    EXPECT_NE(index, sourceFont);  // re-indexed in the target's font table
    EXPECT_FALSE(to.GetAttr(WPAT::CharWidth, index));

    // The same copy onto the target's writing attributes and onto a character of its text.
    target.WritingAttr().Assign(&from);
    EXPECT_TRUE(target.WritingAttr().MatchesRecord(to.Record));
    TParagraph* par = target.BodyBlock()->GetFirstPar();
    par->AppendText(u"ab", 0);
    target.Cursor().MoveToParagraph(par, 1);
    TWPCursorCharAttrInterface caret(target.Cursor());
    caret.Assign(&from);
    // Equal records share one index within a document's cache, so the character and the stored
    // record must end up with the same index.
    EXPECT_EQ(par->CharAttrAt(1) & kCharIndexMask, to.GetCharAttrIndex());

    TWPCharAttrPortable empty;
    // Loading an empty portable copy reports false and leaves the target without attributes, which
    // is index 0.
    EXPECT_FALSE(to.LoadFromPortable(empty));
    EXPECT_EQ(to.GetCharAttrIndex(), 0u);
}

TEST(DocumentAttrs, ClearingWithNewPropsKeepsTheFontsAndColoursOfBothRecords)
{
    TWPRTFProps other;  // outlives the document that comes to use it
    TWPRTFDataCollection doc;
    doc.Props()->AddFontName("Times New Roman");
    doc.DefaultAttr().SetFontName("Georgia");
    doc.DefaultAttr().SetTextColor(0x0080FF);
    doc.WritingAttr().SetFontName("Courier New");
    doc.WritingAttr().SetFontSize(9);
    // The first pass resets the document's own props and the second moves it to other ones. The
    // second starts from what the first left, so the names must survive twice.
    for (TWPRTFProps* next : {static_cast<TWPRTFProps*>(nullptr), &other}) {
        SCOPED_TRACE(next ? "new props" : "reset props");
        // Both records hold indexes into the old tables, so they have to be carried over by font
        // name and colour value and indexed anew.
        doc.Clear(true, true, next);
        std::string name;
        uint32_t rgb = 0;
        float size = 0;
        EXPECT_TRUE(doc.DefaultAttr().GetFontName(name));
        EXPECT_EQ(name, "Georgia");
        EXPECT_TRUE(doc.DefaultAttr().GetTextColor(rgb));
        EXPECT_EQ(rgb, 0x0080FFu);
        EXPECT_TRUE(doc.WritingAttr().GetFontName(name));
        EXPECT_EQ(name, "Courier New");
        EXPECT_TRUE(doc.WritingAttr().GetFontSize(size));
        EXPECT_FLOAT_EQ(size, 9.0f);
    }
}

TEST(DocumentAttrs, WritingAndDefaultAttributesServeTheDocument)
{
    TWPRTFDataCollection doc;
    TParagraph* par = doc.BodyBlock()->GetFirstPar();
    // The caret has to stand in the empty paragraph, because that is the paragraph whose mark
    // follows the writing attributes below.
    doc.Cursor().MoveToParagraph(par, 0);

    // The document's words come from its two owned records.
    doc.DefaultAttr().SetFontSize(10);
    EXPECT_NE(doc.DefaultAttrWord(), 0u);
    TWPCharAttrRecord record;
    ASSERT_TRUE(doc.DefaultCharAttr(record));
    EXPECT_EQ(record.Value(WPAT::CharFontSize), 1000);

    // A change of the writing attributes reaches the empty caret paragraph's mark.
    doc.WritingAttr().IncludeStyle(afsBold);
    // An empty paragraph has no character to carry a look, so its mark holds the writing attribute
    // word. The cursor reports the same word.
    EXPECT_EQ(doc.WritingAttrWord(), par->MarkAttr);
    EXPECT_NE(par->MarkAttr, 0u);
    EXPECT_EQ(doc.Cursor().WritingAttrWord(), doc.WritingAttrWord());

    // A bound font and the symbol dialog read and write them.
    TWPFont font;
    // Once bound, the font passes its setters on to the writing attributes, so there is no
    // separate step to apply them.
    font.Bind(&doc.WritingAttr());
    font.SetName("Georgia");
    font.SetSize(14);
    font.SetColor(0x0000FF);
    font.SetStyle(StyleBit(afsItalic) | StyleBit(afsUnderline));
    EXPECT_EQ(font.Name(), "Georgia");
    EXPECT_FLOAT_EQ(font.Size(), 14.0f);
    EXPECT_EQ(font.Color(), 0x0000FFu);
    EXPECT_EQ(font.Style(), StyleBit(afsItalic) | StyleBit(afsUnderline));
    doc.WritingAttr().SetCharCharset(238);
    TWPTAttrEmulator emulator(&doc.WritingAttr());
    std::string name;
    emulator.GetFontName(name);
    EXPECT_EQ(name, "Georgia");
    EXPECT_EQ(emulator.GetCharset(), 238);
    font.Reset();  // the writing attributes follow: Arial, 11 points, no colour, no style
    // Reset does not touch the charset: 238 was set on the writing attributes directly and remains
    // beside the default font and size.
    EXPECT_EQ(Dump(doc.WritingAttr()), "P1:" + std::to_string(doc.Props()->AddFontName("Arial")) + ";P2:238;P3:1100;");
}

}  // namespace
}  // namespace ov
