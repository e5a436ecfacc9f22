// Tests of formatting through the cursor's attribute interface: a table of selections and
// calls checked by attribute dumps, one pass per bracket (one undo group, one reformat and one
// repaint notice), what reading collects from a selection, cell selections, protection, and
// the writing-mode interface when nothing is selected.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/model/attr_cache.h"
#include "engine/model/data_collection.h"
#include "engine/model/data_cursor.h"
#include "engine/model/found_text_attr.h"
#include "engine/model/owned_char_attr.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/selected_text_attr.h"
#include "engine/model/stored_char_attr.h"
#include "engine/model/text_finder.h"
#include "engine/model/writing_mode_attr.h"
#include "platform/core/code_page.h"
#include "platform/core/unicode.h"
#include "tests/engine/model/cursor_test_support.h"
#include "tests/engine/model/model_test_support.h"
#include "tests/engine/model/table_support.h"

namespace ov {
namespace {

// Counts the undo groups and the paragraphs recorded in them.
class GroupSpy : public IWPUndoRecorder {
public:
    // Objects other than paragraphs are ignored. The depth is stored with each step so a test can
    // tell whether it was recorded inside a group, 1 or more, or outside, 0.
    void RecordUndo(TWPTextStyle* object, int32_t action, int32_t, int32_t, bool) override
    {
        if (dynamic_cast<TParagraph*>(object)) steps.push_back({depth, action});
    }
    // Nested calls only deepen the count; just the outermost one is a new group.
    void BeginUndoGroup() override
    {
        if (depth++ == 0) ++groups;
    }
    // Returns true while an outer group is still open, false for the call that closes the last.
    bool EndUndoGroup() override { return --depth > 0; }
    struct Step {
        int32_t depth;
        int32_t action;
    };
    std::vector<Step> steps;
    int32_t groups = 0;
    int32_t depth = 0;
};

// An engine whose protection is given per paragraph and offset.
class ProtectingEngine : public test::FakeCursorEngine {
public:
    // With no rule set nothing is protected; the check is needed because calling an empty
    // std::function throws.
    uint32_t GetProtection(TParagraph* par, int32_t position, bool) override
    {
        return isProtected && isProtected(par, position) ? wpprot::NoOverwrite : 0;
    }
    std::function<bool(TParagraph*, int32_t)> isProtected;
};

// A document whose cursor works on an engine with adjustable protection, while one recorder
// collects the notices and a spy the undo groups. Helpers build paragraphs, give characters a look
// and print the result, so that a test can compare the whole document as one string.
class SelectionFormat : public ::testing::Test {
public:
    SelectionFormat()
    {
        cursor.SetEngine(&engine);
        doc.AttachEngine(&notices, true);
        doc.Props()->SetUndoOwner(&undo);
        // Without this bit the passes make no undo groups, which one test uses by clearing the
        // options.
        engine.editOptions = 1u << wpActivateUndo;
    }
    // The recorders are declared after the document and destroyed before it, so the document has
    // to let go of them here while they still exist.
    ~SelectionFormat() override
    {
        doc.Props()->SetUndoOwner(nullptr);
        doc.AttachEngine(&notices, false);
    }
    // An empty body gives null from PeekFirstPar, and GetFirstPar then supplies the first
    // paragraph. Later calls append after the last one, so texts come out in calling order.
    TParagraph* Par(std::u16string_view text)
    {
        TWPRTFDataBlock* body = doc.BodyBlock();
        TParagraph* par = body->PeekFirstPar() ? body->AppendPar(true) : body->GetFirstPar();
        par->AppendText(text, 0);
        return par;
    }
    // The word of a look given as attribute text.
    uint32_t Look(std::string_view dudaz)
    {
        // A temporary interface turns the attribute text into an index for this document; the
        // index can then be stored in as many characters as needed.
        TWPStoredCharAttrInterface look(&doc);
        look.SetDUDAZ(dudaz, false, false);
        return look.GetCharAttrIndex();
    }
    void SetLook(TParagraph* par, int32_t from, int32_t to, std::string_view dudaz)
    {
        const uint32_t word = Look(dudaz);
        for (int32_t i = from; i < to; ++i) par->SetCharAttrAt(i, word);
    }
    // Runs of text with their attributes "{P<id>:<value>;...}", the paragraph's own
    // attributes in brackets, paragraphs separated by " | ".
    std::string Dump()
    {
        std::string out;
        TWPStoredCharAttrInterface look(&doc);
        for (TParagraph* p = doc.BodyBlock()->PeekFirstPar(); p; p = p->NextInTree()) {
            // Table and row paragraphs are left out; their cells follow as paragraphs of their
            // own, nested ones right after the cell that holds them.
            if (p->ParagraphType() == wpptTable || p->ParagraphType() == wpptRow) continue;
            if (!out.empty()) out += " | ";
            for (int32_t i = 0; i < p->CharCount();) {
                // Only the index bits count: characters that differ in the other bits of the word
                // still form one run.
                const uint32_t word = p->CharAttrAt(i) & kCharIndexMask;
                int32_t j = i;
                while (j < p->CharCount() && (p->CharAttrAt(j) & kCharIndexMask) == word) ++j;
                out += Utf16ToUtf8(p->Text().substr(size_t(i), size_t(j - i)));
                look.SetCharAttrIndex(word);
                std::string text;
                look.GetDUDAZEx(true, false, text);
                if (!text.empty()) out += "{" + text + "}";
                i = j;
            }
            std::string own;
            p->WriteDUDAZ(false, false, own, true, true);
            if (!own.empty()) out += "[" + own + "]";
        }
        return out;
    }

    TWPRTFDataCollection doc;
    TWPRTFDataCursor& cursor = doc.Cursor();
    ProtectingEngine engine;
    test::RecordingEngine notices;
    GroupSpy undo;
};

// To read the expected texts: P6 holds the style bits that are set explicitly and P7 their state,
// so P6:1;P7:0 is bold switched off, not bold left open. Sizes are in hundredths of a point, 12
// being P3:1200.
TEST_F(SelectionFormat, EachCaseFormatsTheSelectionInOnePass)
{
    const int32_t arial = doc.Props()->AddFontName("Arial");
    const std::string f = std::to_string(arial);
    struct Case {
        const char* name;
        std::function<void(SelectionFormat&)> build;  // paragraphs, looks and the selection
        std::function<void(TWPAbstractCharAttrInterface&)> calls;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"a font and bold in one bracket",
         [](SelectionFormat& t) {
             TParagraph* a = t.Par(u"Zażółć gęślą");
             TParagraph* b = t.Par(u"jaźń");
             // The arguments run start paragraph, start offset, end offset, end paragraph: from
             // the third character of a up to the third of b, without it.
             t.cursor.SetSelection(a, 2, 2, b);
         },
         [arial](TWPAbstractCharAttrInterface& i) {
             i.BeginUpdate();
             i.SetAttr(WPAT::CharFont, arial);
             i.IncludeStyle(afsBold);
             i.EndUpdate();
         },
         "Za"
         "żółć gęślą{P1:" +
             f + ";P6:1;P7:1;} | ja{P1:" + f + ";P6:1;P7:1;}źń"},
        {"toggling bold: the bold first character switches it off for all",
         [](SelectionFormat& t) {
             TParagraph* a = t.Par(u"ćmaŁ");
             t.SetLook(a, 0, 2, "CharStyleON:1;");
             t.cursor.SetSelection(a, 0, 4, a);
         },
         [](TWPAbstractCharAttrInterface& i) { static_cast<TWPSelectedTextAttrInterface&>(i).ToggleStyles(1); },
         "ćmaŁ{P6:1;P7:0;}"},
        {"toggling bold: a plain first character switches it on for all",
         [](SelectionFormat& t) {
             TParagraph* a = t.Par(u"ćmaŁ");
             t.SetLook(a, 2, 4, "CharStyleON:1;");
             t.cursor.SetSelection(a, 0, 4, a);
         },
         [](TWPAbstractCharAttrInterface& i) { static_cast<TWPSelectedTextAttrInterface&>(i).ToggleStyles(1); },
         "ćmaŁ{P6:1;P7:1;}"},
        {"a selection ending at offset 0 leaves that paragraph alone",
         [](SelectionFormat& t) {
             TParagraph* a = t.Par(u"ab");
             TParagraph* b = t.Par(u"cd");
             // The selection takes in the paragraph break but no character of b, and even the
             // indent, which goes to whole paragraphs, must not reach it.
             t.cursor.SetSelection(a, 0, 0, b);
         },
         [](TWPAbstractCharAttrInterface& i) {
             i.BeginUpdate();
             i.SetFontSize(12);
             i.SetParAttr(WPAT::IndentLeft, 720);
             i.EndUpdate();
         },
         "ab{P3:1200;}[IL:720;] | cd"},
        {"a size step changes only characters that have a size",
         [](SelectionFormat& t) {
             TParagraph* a = t.Par(u"śmiało");
             t.SetLook(a, 0, 3, "CharFontSize:1000;");
             // 65500 + 200 would be 65700; the size stops at 65535, the most 16 bits hold. The
             // letters without a size get none, since there is nothing to step from.
             t.SetLook(a, 3, 4, "CharFontSize:65500;");
             t.cursor.SetSelection(a, 0, 6, a);
         },
         [](TWPAbstractCharAttrInterface& i) { i.IncParAttr(WPAT::CharFontSize, 200, 0); },
         "śmi{P3:1200;}a{P3:65535;}ło"},
        {"excluding underline also drops its mode and colour",
         [](SelectionFormat& t) {
             TParagraph* a = t.Par(u"źdźbło");
             // The width of 80 shows what stays: excluding removes the mode and colour and clears
             // bit 4 in P7, but P6 keeps the bit, so underline is explicitly off.
             t.SetLook(a, 0, 6, "CharStyleON:4;UnderlineMode:2;UnderlineColor:3;CharWidth:80;");
             t.cursor.SetSelection(a, 1, 3, a);
         },
         [](TWPAbstractCharAttrInterface& i) { i.ExcludeStyle(afsUnderline); },
         "ź{P4:80;P6:4;P7:4;P13:2;P14:3;}dź{P4:80;P6:4;P7:0;}bło{P4:80;P6:4;P7:4;P13:2;P14:3;}"},
        {"clearing character and paragraph attributes",
         [](SelectionFormat& t) {
             TParagraph* a = t.Par(u"żółw");
             t.SetLook(a, 0, 4, "CharFontSize:1000;");
             a->SetAttr(WPAT::IndentLeft, 360);
             a->SetAttr(WPAT::CharWidth, 90);  // a character attribute of the paragraph
             t.cursor.SetSelection(a, 1, 3, a);
         },
         [](TWPAbstractCharAttrInterface& i) {
             // The first argument clears the paragraph attributes, the second those of the
             // characters. The paragraph loses its indent and width, while the letters lose their
             // size only from offset 1 up to 3.
             static_cast<TWPSelectedTextAttrInterface&>(i).QueueStyleOperation(true, true);
         },
         "ż{P3:1000;}ół"
         "w{P3:1000;}"},
        {"tab stops, indent and style on every selected paragraph",
         [](SelectionFormat& t) {
             TParagraph* a = t.Par(u"raz");
             TParagraph* b = t.Par(u"dwa");
             // The selection begins and ends inside the words, yet tabs and indents belong to the
             // paragraph and are set on both completely.
             t.cursor.SetSelection(a, 1, 1, b);
         },
         [](TWPAbstractCharAttrInterface& i) {
             i.BeginUpdate();
             i.AddTab(1440, tkRight, 0, 1);
             i.SetParAttr(WPAT::IndentFirst, -360);
             i.EndUpdate();
         },
         "raz[IF:-360;TabFill:1;TabR:1440;] | dwa[IF:-360;TabFill:1;TabR:1440;]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The selection is dropped before its paragraphs are deleted, so the cursor does not go on
        // referring to them.
        cursor.HideSelection();
        doc.BodyBlock()->Clear(true);
        c.build(*this);
        // Building the paragraphs may already have produced notices and undo steps; both are
        // emptied so that only the tested calls count. The spy is overwritten in place, since the
        // document holds its address.
        notices.calls.clear();
        undo = GroupSpy();
        // Asked for after the selection is made, because the cursor chooses the interface by
        // whether something is selected.
        c.calls(cursor.GetAttrInterface());
        EXPECT_EQ(Dump(), c.expected);
        EXPECT_EQ(notices.Count(wpnReformat), 1);
        EXPECT_EQ(notices.Count(wpnRepaint), 1);
        EXPECT_EQ(undo.groups, 1);
        EXPECT_EQ(undo.depth, 0);
        // An empty list would let the loop below pass without checking anything.
        ASSERT_FALSE(undo.steps.empty());
        for (const GroupSpy::Step& s : undo.steps) EXPECT_EQ(s.depth, 1);  // every step inside the group
    }
}

TEST_F(SelectionFormat, FormattingThePolishTextWordByWord)
{
    std::ifstream file(std::string(OV_TEST_DATA) + "/text/polish-cp1250.txt", std::ios::binary);
    ASSERT_TRUE(file);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<TParagraph*> pars;
    const std::u16string text = CodePageToUtf16(bytes, 1250);
    // Splits at line feeds and drops a carriage return before them, so both kinds of line ends
    // give the same paragraphs. The last line may lack its line feed, and one at the very end adds
    // no empty paragraph.
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find(u'\n', start);
        if (end == std::u16string::npos) end = text.size();
        std::u16string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == u'\r') line.pop_back();
        pars.push_back(Par(line));
        start = end + 1;
    }
    ASSERT_EQ(pars.size(), 3u);
    const std::string georgia = std::to_string(doc.Props()->AddFontName("Georgia"));
    const std::string red = std::to_string(doc.Props()->ColorToIndex(0x0000FF));

    // The whole text: one font and bold.
    cursor.MoveToParagraph(pars[2], pars[2]->CharCount());
    cursor.SetSelection(pars[0], 0, pars[2]->CharCount(), pars[2]);
    TWPAbstractCharAttrInterface& all = cursor.GetAttrInterface();
    all.BeginUpdate();
    all.SetFontName("Georgia");
    all.IncludeStyle(afsBold);
    all.EndUpdate();

    // Then one word found by the cursor's word selection: italic and red.
    const int32_t at = int32_t(pars[2]->Text().find(u"Łódź"));
    // A word not found gives npos, which becomes -1 in the 32-bit offset and is caught here.
    ASSERT_GT(at, 0);
    // One past the first letter lies inside the word, so the selection has to reach out to both
    // sides.
    ASSERT_TRUE(cursor.SelectWordAt(pars[2], at + 1, false));
    TWPSelectedTextAttrInterface& word = static_cast<TWPSelectedTextAttrInterface&>(cursor.GetAttrInterface());
    word.BeginUpdate();
    word.ToggleStyles(StyleBit(afsItalic));
    word.SetTextColor(0x0000FF);
    word.EndUpdate();
    const std::string boldFont = "{P1:" + georgia + ";P6:1;P7:1;}";
    EXPECT_EQ(Dump(),
              "Zażółć gęślą jaźń." + boldFont + " | Pchnąć w tę łódź jeża lub ośm skrzyń fig." + boldFont +
                  " | Źródło: " + boldFont + "Łódź{P1:" + georgia + ";P6:3;P7:3;P8:" + red +
                  ";}, Świętokrzyskie, Ćmielów, Żywiec." + boldFont);

    // Reading the word back: its own look; the whole text: what the paragraphs share.
    uint32_t styles = 0;
    EXPECT_TRUE(word.GetCharStyles(styles));
    EXPECT_EQ(styles, StyleBit(afsBold) | StyleBit(afsItalic));
    cursor.SetSelection(pars[0], 0, pars[2]->CharCount(), pars[2]);
    // The interface called word serves whatever the cursor has selected and follows the new
    // selection. Bold is on everywhere and italic on one word only, so just bold is shared, and
    // the colour is reported as not common.
    EXPECT_TRUE(word.GetCharStyles(styles));
    EXPECT_EQ(styles, StyleBit(afsBold));
    uint32_t rgb = 0;
    EXPECT_FALSE(word.GetTextColor(rgb));
}

TEST_F(SelectionFormat, TheBracketQueuesTheRecordsAndAppliesThemOnce)
{
    TParagraph* a = Par(u"Gżegżółka");
    cursor.SetSelection(a, 0, 9, a);
    TWPSelectedTextAttrInterface& sel = cursor.SelectedAttr();
    ASSERT_EQ(&cursor.GetAttrInterface(), &sel);
    notices.calls.clear();
    sel.BeginUpdate();
    sel.SetAttr(WPAT::CharFont, 3);
    sel.IncludeStyle(afsBold);
    sel.ExcludeStyle(afsItalic);
    sel.SetAttr(WPAT::CharFontSize, 1100);
    ASSERT_EQ(sel.Operations.size(), 2u);  // the styles wait for the end of the bracket
    EXPECT_EQ(Dump(), "Gżegżółka");
    EXPECT_TRUE(notices.calls.empty());
    sel.BeginUpdate();
    EXPECT_FALSE(sel.EndUpdate());  // the inner bracket does nothing
    EXPECT_TRUE(sel.EndUpdate());
    EXPECT_TRUE(sel.Operations.empty());
    // Bold on and italic off end in one pair of values: P6:3 names both bits, P7:1 leaves only
    // bold on.
    EXPECT_EQ(Dump(), "Gżegżółka{P1:3;P3:1100;P6:3;P7:1;}");
    EXPECT_EQ(notices.Count(wpnReformat), 1);
    EXPECT_EQ(undo.groups, 1);
    EXPECT_FALSE(sel.EndUpdate());

    // Outside a bracket every call is a pass of its own; a pass without undo makes no group.
    engine.editOptions = 0;
    // A value of -1 deletes the attribute, so P3 is missing from the dump below.
    sel.SetAttr(WPAT::CharFontSize, -1);
    sel.SetAttr(WPAT::CharWidth, 120);
    // One pass came from the bracket and one from each of the two calls; the undo count stays at 1
    // because the option is off.
    EXPECT_EQ(notices.Count(wpnReformat), 3);
    EXPECT_EQ(undo.groups, 1);
    EXPECT_EQ(Dump(), "Gżegżółka{P1:3;P4:120;P6:3;P7:1;}");
}

TEST_F(SelectionFormat, ReadingCollectsWhatTheSelectionHasInCommon)
{
    doc.DefaultAttr().SetFontName("Verdana");
    TParagraph* a = Par(u"Źrebię");
    TParagraph* b = Par(u"łąka");
    SetLook(a, 0, 2, "CharFontSize:1200;CharStyleON:1;");
    // Both looks share size 1200; the styles are 1 and 3, and 1 & 3 = 1 leaves bold as the common
    // one. The characters without a look between them are passed over.
    SetLook(b, 2, 4, "CharFontSize:1200;CharStyleON:3;");
    a->AddTab(720, tkLeft, 0, 0);
    a->AddTab(1440, tkLeft, 0, 0);
    b->AddTab(720, tkLeft, 0, 0);
    a->SetAttr(WPAT::IndentLeft, 360);
    b->SetAttr(WPAT::IndentLeft, 360);
    a->SetAttr(WPAT::SpaceAfter, 120);
    cursor.MoveToParagraph(a, 0);
    cursor.SetSelection(a, 0, 4, b);
    TWPSelectedTextAttrInterface& sel = cursor.SelectedAttr();

    // Characters without attributes do not narrow; the default font that the first one got
    // is narrowed away by later ones without a font.
    int32_t value = 0;
    std::string font;
    std::string dump;
    sel.GetDUDAZEx(true, false, dump);
    EXPECT_EQ(dump, "P3:1200;P6:1;P7:1;");
    EXPECT_TRUE(sel.GetAttr(WPAT::CharFontSize, value));
    EXPECT_EQ(value, 1200);
    EXPECT_FALSE(sel.GetFontName(font));
    bool on = false;
    EXPECT_TRUE(sel.HasStyle(afsBold, on));
    EXPECT_TRUE(on);
    // True is returned for italic as well, though only b has it; the answer lies in on.
    EXPECT_TRUE(sel.HasStyle(afsItalic, on));
    EXPECT_FALSE(on);

    // Tab stops on every paragraph, and those on only some.
    ASSERT_EQ(sel.TabCount(), 1);
    int32_t position = 0, colour = 0, fill = 0;
    TTabKind kind = tkLeft;
    sel.GetTab(0, position, colour, fill, kind);
    EXPECT_EQ(position, 720);
    ASSERT_EQ(sel.CollectedTabCount(), 1);
    sel.GetCollectedTab(0, position, colour, fill, kind);
    EXPECT_EQ(position, 1440);
    EXPECT_TRUE(sel.GetParAttr(WPAT::IndentLeft, value));
    EXPECT_EQ(value, 360);
    EXPECT_FALSE(sel.GetParAttr(WPAT::SpaceAfter, value));
    EXPECT_TRUE(sel.GetStyleID(value));

    // One look alone keeps the default font.
    cursor.SetSelection(a, 0, 2, a);
    // The two letters have no font of their own, so the document's default is filled in, and no
    // later look takes it away.
    EXPECT_TRUE(sel.GetFontName(font));
    EXPECT_EQ(font, "Verdana");
    cursor.SetSelection(a, 2, 6, a);  // no attributes at all: the default attributes
    sel.GetDUDAZEx(true, false, dump);
    EXPECT_EQ(dump, "P1:" + std::to_string(doc.Props()->AddFontName("Verdana")) + ";");

    // A new selection is collected again; with the option set, plain leading characters are
    // skipped and the default font is not taken.
    engine.editOptionsEx = 1u << wpDontInitSelTextAttrWithDefaultFont;
    cursor.MoveToParagraph(b, 4);
    cursor.SetSelection(b, 0, 4, b);
    // The plain letters at 0 and 1 are skipped, so the look of 2 and 3 is the first one read:
    // italic is on and no font comes from the default.
    EXPECT_FALSE(sel.GetFontName(font));
    EXPECT_TRUE(sel.HasStyle(afsItalic, on));
    EXPECT_TRUE(on);
    EXPECT_EQ(sel.CollectedTabCount(), 0);

    cursor.HideSelection();
    // With nothing selected there is nothing to collect, and the cursor hands out its other
    // interface.
    EXPECT_FALSE(sel.GetAttr(WPAT::CharFontSize, value));
    EXPECT_NE(&cursor.GetAttrInterface(), static_cast<TWPAbstractCharAttrInterface*>(&sel));
}

TEST_F(SelectionFormat, AParagraphBackInTheTreeAtTheSameAddressIsReadAgain)
{
    TParagraph* a = Par(u"pierwszy");
    TParagraph* b = Par(u"drugi");
    cursor.MoveToParagraph(b, 5);
    cursor.SetSelection(b, 0, 5, b);
    TWPSelectedTextAttrInterface& sel = cursor.SelectedAttr();
    bool on = false;
    // Reads the selection once before the tree changes, so that a result collected here and
    // wrongly reused would show up as bold still off at the end.
    sel.HasStyle(afsBold, on);
    EXPECT_FALSE(on);
    // The paragraph leaves the tree and comes back bold at the same address, as a new one made
    // where a freed one stood does: the same ends of the same selection are no longer the same
    // text.
    const uint64_t before = doc.TreeGeneration();
    b->Unlink();
    EXPECT_GT(doc.TreeGeneration(), before);
    SetLook(b, 0, 5, "CharStyleON:1;");
    a->InsertNextPar(b);
    cursor.MoveToParagraph(b, 5);
    cursor.SetSelection(b, 0, 5, b);
    EXPECT_TRUE(sel.HasStyle(afsBold, on));
    EXPECT_TRUE(on);
}

TEST_F(SelectionFormat, SelectedCellsGetTheOperationsWhole)
{
    TParagraph* top = Par(u"przed");
    TParagraph* table = test::BuildTable(top, {{"a1", "b1", "c1"}, {"a2", "b2", "c2"}});
    TParagraph* b1 = table->FirstChild()->FirstChild()->Next();
    TParagraph* inner = test::BuildTable(b1, {{"n1"}});  // a nested table inside b1
    (void)inner;
    cursor.MoveToParagraph(b1, 1);
    ASSERT_TRUE(cursor.SelectColumn(false));
    // The column holds b1 and b2; the nested n1 is not counted but is formatted along with the
    // cell around it, as the dump shows.
    ASSERT_EQ(cursor.CellSelCount(), 2);
    notices.calls.clear();
    TWPAbstractCharAttrInterface& attr = cursor.GetAttrInterface();
    attr.BeginUpdate();
    attr.SetFontSize(14);
    attr.SetParAttr(WPAT::Alignment, 1);
    attr.EndUpdate();
    EXPECT_EQ(Dump(), "przed | a1 | b1{P3:1400;}[AL:1;] | n1{P3:1400;}[AL:1;] | c1 | a2 | b2{P3:1400;}[AL:1;] | c2");
    EXPECT_EQ(undo.groups, 1);
    EXPECT_EQ(notices.Count(wpnReformat), 1);
}

// The found-text interface reads and formats the last match of the finder, in either search
// direction, and leaves the selection alone; without a match it reads nothing and changes
// nothing.
TEST_F(SelectionFormat, TheFoundTextIsReadAndFormattedInOnePass)
{
    TParagraph* a = Par(u"Ala ma kota, kot ma Alę.");
    SetLook(a, 7, 10, "P1:3;P6:1;P7:1;");
    cursor.SetSelection(a, 0, 3, a);
    TWPTextFinder& finder = cursor.Finder();
    TWPFoundTextAttrInterface& found = *finder.FoundAttr;
    int32_t value = 0;
    finder.ToStart();
    EXPECT_FALSE(found.Refresh(true));
    EXPECT_FALSE(found.GetAttr(WPAT::CharFont, value));
    found.SetAttr(WPAT::CharFontSize, 1400);  // no match: dropped, the selection keeps its look
    EXPECT_EQ(undo.groups, 0);

    // Finds the kot inside kota, offsets 7 to 10, which is the part given a look above.
    ASSERT_TRUE(finder.Next(u"kot"));
    ASSERT_TRUE(found.GetAttr(WPAT::CharFont, value));
    EXPECT_EQ(value, 3);
    ASSERT_TRUE(found.GetAttr(WPAT::CharStyleON, value));
    EXPECT_EQ(value, 1);
    EXPECT_EQ(found.TabCount(), 0);
    notices.calls.clear();
    found.BeginUpdate();
    found.SetAttr(WPAT::CharFontSize, 1400);
    found.ExcludeStyle(afsBold);
    EXPECT_TRUE(found.EndUpdate());
    EXPECT_EQ(Dump(), "Ala ma kot{P1:3;P3:1400;P6:1;P7:0;}a, kot ma Alę.");
    EXPECT_EQ(undo.groups, 1);
    EXPECT_EQ(notices.Count(wpnReformat), 1);
    EXPECT_EQ(notices.Count(wpnRepaint), 1);
    EXPECT_FALSE(found.GetAttr(WPAT::CharStyleON, value) && (value & 1));  // read again after the pass

    // The second match has no look of its own; the first keeps what it got.
    ASSERT_TRUE(finder.Next());
    EXPECT_FALSE(found.GetAttr(WPAT::CharFont, value));
    // Outside a bracket, so it is a pass with an undo group of its own.
    found.IncludeStyle(afsItalic);
    EXPECT_EQ(Dump(), "Ala ma kot{P1:3;P3:1400;P6:1;P7:0;}a, kot{P6:2;P7:2;} ma Alę.");
    EXPECT_EQ(undo.groups, 2);

    // Backwards the range is the same match, from its start to its end.
    finder.ToEnd();
    ASSERT_TRUE(finder.Prev(u"ma"));
    // Searching from the end meets the ma at 17 before the one at 4; a backward match still runs
    // from 17 to 19.
    EXPECT_EQ(finder.StartPos, 17);
    found.SetAttr(WPAT::CharFontSize, 800);
    EXPECT_EQ(Dump(), "Ala ma kot{P1:3;P3:1400;P6:1;P7:0;}a, kot{P6:2;P7:2;} ma{P3:800;} Alę.");
    ASSERT_TRUE(found.GetAttr(WPAT::CharFontSize, value));
    EXPECT_EQ(value, 800);

    // A replacement takes the look of the first replaced character and is read again.
    finder.ToStart();
    ASSERT_TRUE(finder.Next(u"kot"));
    // Three letters become four, and the range grows with them: the whole of pies carries the look
    // and is what the next read covers.
    finder.ReplaceFound(u"pies");
    ASSERT_TRUE(found.GetAttr(WPAT::CharFont, value));
    EXPECT_EQ(value, 3);
    EXPECT_EQ(Dump(), "Ala ma pies{P1:3;P3:1400;P6:1;P7:0;}a, kot{P6:2;P7:2;} ma{P3:800;} Alę.");
}

TEST_F(SelectionFormat, ProtectedCharactersKeepTheirAttributes)
{
    TParagraph* a = Par(u"abcd");
    TParagraph* b = Par(u"efgh");
    SetLook(a, 0, 4, "CharFontSize:900;");
    SetLook(b, 0, 4, "CharFontSize:900;");
    engine.protectedProp = 1u << ppProtectSelectedTextToo;
    engine.isProtected = [&](TParagraph* par, int32_t position) {
        // In a only the letter at 1 is protected. A negative position stands for the paragraph as
        // a whole, and refusing it protects every letter of b.
        return (par == a && position == 1) || (par == b && position < 0);
    };
    cursor.SetSelection(a, 0, 4, b);
    static_cast<TWPSelectedTextAttrInterface&>(cursor.GetAttrInterface()).QueueStyleOperation(false, true);
    EXPECT_EQ(Dump(),
              "a"
              "b{P3:900;}cd | efgh{P3:900;}");
    cursor.GetAttrInterface().SetFontSize(12);
    EXPECT_EQ(Dump(), "a{P3:1200;}b{P3:900;}cd{P3:1200;} | efgh{P3:900;}");

    // Attributes are not protected when the settings say so.
    engine.protectedProp |= 1u << ppDontProtectAttributes;
    // With the added setting protection no longer holds for attributes, so the second letter of a
    // and all of b change to 1300 as well.
    cursor.GetAttrInterface().SetFontSize(13);
    EXPECT_EQ(Dump(), "abcd{P3:1300;} | efgh{P3:1300;}");
}

TEST_F(SelectionFormat, WithoutSelectionTheWritingAttributesAndTheCaretParagraphChange)
{
    TParagraph* a = Par(u"wąż");
    a->SetAttr(WPAT::IndentLeft, 360);
    a->SetAttr(WPAT::Alignment, 2);
    // The paragraph has a size of 1000 of its own, so the test can tell it from the writing
    // attributes, which get 1200.
    a->SetAttr(WPAT::CharFontSize, 1000);
    cursor.MoveToParagraph(a, 1);
    TWPAbstractCharAttrInterface& attr = cursor.GetAttrInterface();
    ASSERT_EQ(&attr, static_cast<TWPAbstractCharAttrInterface*>(&cursor.WritingAttr()));
    notices.calls.clear();

    std::vector<uint16_t> changes;
    doc.WritingAttr().OnChange = [&](TWPOwnedCharAttrInterface&, TWPCharAttrRecord& c) { changes.push_back(c.Mask); };
    attr.BeginUpdate();
    attr.SetFontSize(12);
    attr.IncludeStyle(afsBold);
    attr.SetParAttr(WPAT::SpaceBefore, 240);
    attr.IncParAttr(WPAT::CharWidth, 10, 0);  // absent: stays absent
    attr.EndUpdate();
    EXPECT_EQ(changes.size(), 1u);  // one notice for the whole bracket
    std::string text;
    doc.WritingAttr().GetDUDAZEx(true, false, text);
    EXPECT_EQ(text, "P3:1200;P6:1;P7:1;");
    // Size and bold went to the writing attributes; only the space before reached the paragraph,
    // whose own P3 stays 1000.
    EXPECT_EQ(Dump(), "wąż[IL:360;AL:2;P3:1000;SB:240;]");
    EXPECT_EQ(attr.GetCharAttrIndex(), doc.WritingAttrWord());
    int32_t value = 0;
    EXPECT_TRUE(attr.GetAttr(WPAT::CharFontSize, value));
    EXPECT_EQ(value, 1200);
    EXPECT_TRUE(attr.GetParAttr(WPAT::SpaceBefore, value));
    EXPECT_EQ(notices.Count(wpnReformat), 1);
    EXPECT_EQ(undo.groups, 1);

    // Bold is on in the writing attributes, so toggling turns it off and keeps it explicit.
    cursor.WritingAttr().ToggleStyles(StyleBit(afsBold));
    doc.WritingAttr().GetDUDAZEx(true, false, text);
    EXPECT_EQ(text, "P3:1200;P6:1;P7:0;");

    // Both clear operations: the writing attributes are emptied, attributes 1-59 of the
    // paragraph deleted.
    cursor.WritingAttr().QueueStyleOperation(true, true);
    EXPECT_EQ(doc.WritingAttrWord(), 0u);
    EXPECT_EQ(Dump(), "wąż");
}

}  // namespace
}  // namespace ov
