// Tests of the full editor's command dispatcher and combo commands on a real document: each
// command pressed and withdrawn where a user would use it, its result read through the
// canonical dump and undone in one step, the kind and the pressed state it leaves, the dialogs
// it asks for, and what a read-only editor and a failing dialog do to it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/editor/rich_text.h"
#include "engine/editor/set_mode_control.h"
#include "engine/model/attr_table.h"
#include "engine/model/char_attr_record.h"
#include "engine/model/data_cursor.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/text_block.h"
#include "engine/model/vcl_strings.h"
#include "platform/core/unicode.h"
#include "platform/qt/fake_common_dialogs.h"
#include "tests/engine/editor/editor_input_support.h"
#include "tests/engine/editor/editor_test_support.h"
#include "tests/engine/model/document_dump.h"

namespace ov {
namespace {

using test::Settle;

// The first paragraph of the body (tables included) whose text starts with the given text.
TParagraph* ParStartingWith(TWPCustomRichText& ed, const std::string& start)
{
    // The prefix is compared in UTF-16 units, as the paragraph text is held, so a letter such as
    // "ś" counts once although it takes two bytes in UTF-8. A paragraph shorter than the prefix
    // compares unequal and is passed over.
    const std::u16string want = Utf8ToUtf16(start);
    // The first match in tree order wins, so two paragraphs of the test document must not share a
    // prefix that a place uses.
    for (TParagraph* p = ed.BodyText()->PeekFirstPar(); p; p = p->NextInTree())
        if (p->Text().compare(0, want.size(), want) == 0) return p;
    return nullptr;
}

// Where a case puts the cursor: a paragraph by its first words, then a selection of length
// characters from offset from, or the insertion point at from.
struct TPlace {
    // UTF-8 prefix handed to ParStartingWith. Place fails when no paragraph starts with it.
    const char* par;
    // Zero-based offset in UTF-16 units from the start of the paragraph, not from the start of the
    // document.
    int32_t from;
    // Zero asks for an insertion point, and any positive value for a selection that ends at from +
    // length in the same paragraph.
    int32_t length;
};

// The first paragraph: "Pogrubiony kursywa podkreślony zwykły".
constexpr TPlace kBoldWord {"Pogrubiony", 0, 10};
// The offsets follow from the word lengths plus one space each: "Pogrubiony" takes 0 to 9, so
// "kursywa" starts at 11 and its 7 letters end before 18.
constexpr TPlace kItalicWord {"Pogrubiony", 11, 7};
// 11 + 7 + 1 gives 19. The 11 letters end before 30, which is the last space.
constexpr TPlace kUnderlinedWord {"Pogrubiony", 19, 11};
// The last word takes 31 to 36, so the paragraph holds 37 characters. The cases count on this:
// cutting this word leaves 31, and typing three letters gives 40.
constexpr TPlace kPlainWord {"Pogrubiony", 31, 6};
// An insertion point two letters into the last word. Typing here leaves the offsets of the words
// before it, and the prefix used to find the paragraph, as they were.
constexpr TPlace kInPlainWord {"Pogrubiony", 33, 0};
constexpr TPlace kLeft {"Do lewej", 2, 0};
constexpr TPlace kCentred {"Do środka", 2, 0};
constexpr TPlace kProtectedWord {"Chroniony", 0, 9};

// The case tables below reach into the fixture: its members are public.
class RichTextDispatcher : public ::testing::Test {
public:
    // The order matters: the environment is started before an editor is made, the editor is shown
    // before anything asks for a dialog, and the handlers are in place before the document is
    // loaded.
    void SetUp() override
    {
        test::EnsureEditorStartup();
        ed = std::make_unique<TWPRichText>();
        ed->resize(800, 600);
        // Dialogs are asked for only from a shown editor.
        ed->show();
        Settle();
        // The application answers every dialog itself, except the save question and the save
        // when the case says no: the editor then asks through the common dialogs, which a case
        // answers, and a question no case expects fails the test instead of waiting for a person.
        useDialogs = std::make_unique<TDialogsOverride>(fakeDialogs);
        // The request is recorded before the handler may throw, so a failing dialog still shows up
        // in the list. Only the can-close question and the save can be declined, through canClose
        // and saved; other dialogs count as confirmed although nothing is shown.
        ed->OnOpenDialog = [this](TWPCustomRtfEdit&, int32_t dialog, bool& result) {
            dialogs.push_back(dialog);
            if (dialog == throwOn) throw std::runtime_error("dialog failed");
            result = dialog == wpdiaCanClose ? canClose : dialog == wpStartSave ? saved : true;
        };
        // Records the mode alone and checks no spelling, so a case can tell which of the spelling
        // commands ran and how often.
        ed->OnStartSpellCheck = [this](TWPCustomRtfEdit&, int32_t mode) { spellModes.push_back(mode); };
        // Counts refreshes of the character state. Tests note the count just before a command and
        // compare the difference, because loading and placing the cursor may raise it too.
        ed->OnCharacterAttrChange = [this](TWPCustomRichText&, TWPSetModeControl&) { ++refreshes; };
        Load();
    }

    // Brings the one editor of the fixture back to a known state; the table tests call it for each
    // case. A failed ASSERT in here leaves only this helper, so the calling test runs on with the
    // failure recorded.
    void Load()
    {
        ASSERT_TRUE(ed->LoadFromFile(std::string(OV_TEST_DATA) + "/editor/commands.rtf"));
        // Undo and redo are switched on by adding their bits, which leaves the other edit options
        // as they are. The tests rely on them to take a command back in one step.
        ed->Memo().EditOptions |= OptionBit(wpActivateUndo) | OptionBit(wpActivateRedo);
        // Read-only mode and zoom are settings of the editor that an earlier case may have
        // changed, so they are set again after the load. The zoom cases count on starting from 100
        // percent with auto zoom off.
        ed->SetReadonly(false);
        ed->SetAutoZoom(wpAutoZoomOff);
        ed->SetZooming(100);
        Settle();
    }

    // Puts the cursor or selection where a case wants it and then has the editor read the state
    // there. As in Load, a failed ASSERT ends only this helper.
    void Place(const TPlace& place)
    {
        TParagraph* par = ParStartingWith(*ed, place.par);
        ASSERT_NE(par, nullptr) << place.par;
        TWPRTFDataCursor& cursor = ed->TextCursor();
        // Drops the selection of an earlier step first, so that a place of length 0 really leaves
        // none.
        cursor.HideSelection();
        if (place.length > 0) {
            // Both ends lie in the same paragraph and the end is exclusive: {"Pogrubiony", 11, 7}
            // selects 11 up to, but not including, 18.
            cursor.SetSelection(par, place.from, place.from + place.length, par);
        } else {
            cursor.MoveToParagraph(par, place.from);
            // Moving the insertion point alone does not ask for the attributes that typed text
            // would take there, so they are read again before the state is updated.
            cursor.RefreshWritingAttr();
        }
        // The pressed state of the commands is compared before and after a run, so it has to
        // reflect the new place before a test reads it.
        ed->UpdateCharacterState();
    }

    // Pending work is settled first, so that two dumps differ because of the document and not
    // because one was taken too early. Equal strings are what the tests mean by an unchanged
    // document.
    std::string Dump()
    {
        Settle();
        return test::DumpDocumentComplete(*ed->RTFData());
    }

    // Presses (kind 6) or withdraws (kind 7) one command, given by its group and index. The editor
    // takes the kind by reference and may rewrite it; the return value is what it left there,
    // often 0, while the caller's own value stays as it was.
    uint8_t Run(int32_t group, int32_t index, uint8_t kind, const std::string& text = "")
    {
        ed->ExecuteToolCommand(nullptr, kind, text, group, index, 0);
        return kind;
    }

    // The same for a combo box choice, where text or value carries the choice depending on the
    // kind. A result of 0 means that the kind was handled; an ignored choice gives the kind back
    // unchanged.
    uint8_t Combo(uint8_t kind, const std::string& text, int32_t value)
    {
        ed->ExecuteComboCommand(nullptr, kind, text, value);
        return kind;
    }

    // The style bits at the cursor or selection, to be tested with StylesHave.
    uint32_t Styles() { return ed->SetModeControl().GetCharStyles(); }

    // Members are destroyed in reverse order, so the editor goes while the dialog override still
    // stands, and these fake dialogs outlast the override that was built on them. Keep the three
    // in this order.
    TFakeCommonDialogs fakeDialogs;
    std::unique_ptr<TDialogsOverride> useDialogs;
    std::unique_ptr<TWPRichText> ed;
    std::vector<int32_t> dialogs, spellModes;
    // The dialog at which the handler throws. The tests set it to a dialog constant; the initial
    // -1 is meant to match none.
    int32_t throwOn = -1;
    bool canClose = true, saved = true;
    int refreshes = 0;
};

// --- every command of the groups pressed (6) and withdrawn (7) ---

enum class TDown { Up, Down, Flipped };

// One row of the command table. The rows are filled by position, so a new field in the middle
// shifts the values of each row.
struct TCommandCase {
    const char* name;
    int32_t group, index;
    uint8_t kind;
    TPlace place;
    // Run on the placed cursor before the document is taken as it was.
    std::function<void(RichTextDispatcher&)> prepare;
    // The value the command must leave in the kind passed by reference: 0 where the command resets
    // it, otherwise the 6 or 7 that went in.
    uint8_t kindAfter;
    // Up and Down demand a fixed state after the command. Flipped demands the opposite of the
    // state before it, for commands whose state the refresh does not read from the text.
    TDown down;
    // When true the dump must differ after the command and, but for the undo command, a single
    // undo must restore it. When false the dump must be identical.
    bool changes;
    // The exact dialogs in the order they are asked for; an empty list demands that none is.
    std::vector<int32_t> dialogs;
    // Runs after the command and before the undo, so it sees the effect itself. May be empty.
    std::function<void(RichTextDispatcher&)> check;
};

// Gives the placed selection a style that the test document does not have there, so that
// withdrawing it has something to remove. The state is updated as well, because a command such as
// hidden decides by the state last read.
void IncludeAtCursor(RichTextDispatcher& t, TOneWrtStyle style)
{
    t.ed->SetModeControl().IncludeStyles(StyleBit(style));
    t.ed->UpdateCharacterState();
}

bool StylesHave(uint32_t styles, TOneWrtStyle style)
{
    // The masked bits convert to bool, so any non-zero result counts as set.
    return styles & StyleBit(style);
}

// The cursor after a select or hide command.
void ExpectSelection(RichTextDispatcher& t, bool selected)
{
    EXPECT_EQ(t.ed->TextCursor().HasSelection(false), selected);
}

// Builds the rows anew on each call. The small helpers below return closures that hold their
// arguments by value, since these run long after the helper has returned.
std::vector<TCommandCase> CommandCases()
{
    auto styleOn = [](TOneWrtStyle style, bool on) {
        return [style, on](RichTextDispatcher& t) { EXPECT_EQ(StylesHave(t.Styles(), style), on); };
    };
    // For cases that need a style in place first. It runs before the document is dumped, so the
    // style belongs to the state that undo must bring back.
    auto prepareStyle = [](TOneWrtStyle style) { return [style](RichTextDispatcher& t) { IncludeAtCursor(t, style); }; };
    // The value is the paragraph attribute, not the index of the command, and the two differ:
    // commands 1, 2, 3 and 4 give 0, 2, 3 and 1.
    auto alignment = [](int32_t value) {
        return [value](RichTextDispatcher& t) { EXPECT_EQ(t.ed->SetModeControl().GetAlignment(), value); };
    };
    // Compares the whole list, so the handler must have been called exactly once. Command 8 gives
    // mode 0, 14 gives 1, 13 gives 2 when pressed and 3 when withdrawn, and 15 gives 4.
    auto spell = [](int32_t mode) {
        return [mode](RichTextDispatcher& t) { EXPECT_EQ(t.spellModes, std::vector<int32_t> {mode}); };
    };
    // Checks both settings together, because a command may switch auto zoom off and also set the
    // percentage.
    auto zoom = [](TWPAutoZoom autoZoom, int32_t zooming) {
        return [autoZoom, zooming](RichTextDispatcher& t) {
            EXPECT_EQ(t.ed->AutoZoom(), autoZoom);
            EXPECT_EQ(t.ed->Zooming(), zooming);
        };
    };
    // Reads the attribute set on the caret's paragraph itself, with -1 standing for not set.
    // Expecting 0 after a withdrawn toggle therefore demands an explicit 0, not a removed
    // attribute.
    auto ownAttr = [](uint8_t id, int32_t value) {
        return [id, value](RichTextDispatcher& t) {
            EXPECT_EQ(t.ed->TextCursor().CaretPar()->GetOwnAttrDef(id, -1), value);
        };
    };
    // Switches the toggle on beforehand, so that withdrawing it is a change from 1 to 0.
    auto setOwn = [](uint8_t id) {
        return [id](RichTextDispatcher& t) { t.ed->SetModeControl().SetParAttr(id, 1); };
    };
    const TPlace left = kLeft;
    using D = TDown;
    // Each row reads: name, group, index, kind, place, preparation, kind after, state after,
    // whether the text changes, dialogs, check. An empty preparation or check is skipped by the
    // loop that runs the rows.
    return {
        // Character styles: toggles read back from the text; Kind 0 but after Normal withdrawn.
        {"normal on bold", 256, 1, 6, kBoldWord, {}, 0, D::Up, true, {}, styleOn(afsBold, false)},
        {"normal withdrawn", 256, 1, 7, kBoldWord, {}, 7, D::Up, false, {}, styleOn(afsBold, true)},
        {"bold", 256, 2, 6, kPlainWord, {}, 0, D::Down, true, {}, styleOn(afsBold, true)},
        {"bold off", 256, 2, 7, kBoldWord, {}, 0, D::Up, true, {}, styleOn(afsBold, false)},
        {"italic", 256, 3, 6, kPlainWord, {}, 0, D::Down, true, {}, styleOn(afsItalic, true)},
        {"italic off", 256, 3, 7, kItalicWord, {}, 0, D::Up, true, {}, styleOn(afsItalic, false)},
        {"underline", 256, 4, 6, kPlainWord, {}, 0, D::Down, true, {}, styleOn(afsUnderline, true)},
        {"underline off", 256, 4, 7, kUnderlinedWord, {}, 0, D::Up, true, {}, styleOn(afsUnderline, false)},
        {"hyperlink", 256, 5, 6, kPlainWord, {}, 0, D::Flipped, false, {wpEditHyperlink}, {}},
        {"hyperlink withdrawn", 256, 5, 7, kPlainWord, {}, 0, D::Flipped, false, {}, {}},
        {"strike out", 256, 6, 6, kPlainWord, {}, 0, D::Down, true, {}, styleOn(afsStrikeOut, true)},
        {"strike out off", 256, 6, 7, kPlainWord, prepareStyle(afsStrikeOut), 0, D::Up, true, {},
         styleOn(afsStrikeOut, false)},
        {"superscript on subscript", 256, 7, 6, kPlainWord, prepareStyle(afsSub), 0, D::Down, true, {},
         [](RichTextDispatcher& t) {
             // The two raised and lowered styles exclude each other: setting one must clear the
             // other in the text and release its button.
             EXPECT_TRUE(StylesHave(t.Styles(), afsSuper));
             EXPECT_FALSE(StylesHave(t.Styles(), afsSub));
             EXPECT_FALSE(t.ed->IsCommandDown(256, 8));
         }},
        {"superscript off", 256, 7, 7, kPlainWord, prepareStyle(afsSuper), 0, D::Up, true, {},
         styleOn(afsSuper, false)},
        {"subscript on superscript", 256, 8, 6, kPlainWord, prepareStyle(afsSuper), 0, D::Down, true, {},
         [](RichTextDispatcher& t) {
             EXPECT_TRUE(StylesHave(t.Styles(), afsSub));
             EXPECT_FALSE(StylesHave(t.Styles(), afsSuper));
         }},
        {"subscript off", 256, 8, 7, kPlainWord, prepareStyle(afsSub), 0, D::Up, true, {}, styleOn(afsSub, false)},
        {"hidden", 256, 9, 6, kPlainWord, {}, 0, D::Down, true, {}, styleOn(afsHidden, true)},
        // An unchecked action on hidden text: the state the refresh read shows it again.
        {"hidden pressed on hidden text", 256, 9, 6, kPlainWord, prepareStyle(afsHidden), 0, D::Up, true, {},
         styleOn(afsHidden, false)},
        {"hidden off", 256, 9, 7, kPlainWord, prepareStyle(afsHidden), 0, D::Up, true, {},
         styleOn(afsHidden, false)},
        {"insert code", 256, 10, 6, kInPlainWord, {}, 0, D::Flipped, false, {wpdiaInsertCode}, {}},
        {"insert code withdrawn", 256, 10, 7, kInPlainWord, {}, 0, D::Flipped, false, {}, {}},
        {"protected", 256, 11, 6, kPlainWord, {}, 0, D::Down, true, {}, styleOn(afsProtected, true)},
        {"protected off", 256, 11, 7, kProtectedWord, {}, 0, D::Up, true, {}, styleOn(afsProtected, false)},
        {"uppercase", 256, 12, 6, kPlainWord, {}, 0, D::Down, true, {}, styleOn(afsUppercaseStyle, true)},
        {"uppercase off", 256, 12, 7, kPlainWord, prepareStyle(afsUppercaseStyle), 0, D::Up, true, {},
         styleOn(afsUppercaseStyle, false)},
        {"no thirteenth style", 256, 13, 6, kPlainWord, {}, 6, D::Flipped, false, {}, {}},

        // Alignment: press only, Kind kept, the refresh shows the paragraph's alignment.
        {"left", 512, 1, 6, kCentred, {}, 6, D::Down, true, {}, alignment(0)},
        {"right", 512, 2, 6, left, {}, 6, D::Down, true, {}, alignment(2)},
        {"justified", 512, 3, 6, left, {}, 6, D::Down, true, {}, alignment(3)},
        {"centred", 512, 4, 6, left, {}, 6, D::Down, true, {}, alignment(1)},
        {"left withdrawn", 512, 1, 7, left, {}, 7, D::Down, false, {}, alignment(0)},
        {"centred withdrawn", 512, 4, 7, left, {}, 7, D::Up, false, {}, alignment(0)},
        {"no fifth alignment", 512, 5, 6, left, {}, 6, D::Flipped, false, {}, {}},

        // Editing.
        {"copy", 768, 1, 6, kPlainWord, {}, 0, D::Up, false, {}, {}},
        {"copy withdrawn", 768, 1, 7, kPlainWord, {}, 7, D::Flipped, false, {}, {}},
        {"cut", 768, 2, 6, kPlainWord, {}, 0, D::Up, true, {},
         [](RichTextDispatcher& t) { EXPECT_EQ(ParStartingWith(*t.ed, "Pogrubiony")->CharCount(), 31); }},
        {"cut withdrawn", 768, 2, 7, kPlainWord, {}, 7, D::Flipped, false, {}, {}},
        {"paste", 768, 3, 6, kInPlainWord,
         [](RichTextDispatcher& t) {
             // Fills the clipboard with the italic word and then returns to the place of the case,
             // since copying needed a selection elsewhere. The paste should then lengthen the 37
             // characters of the paragraph.
             t.Place(kItalicWord);
             t.ed->Copy(false);
             t.Place(kInPlainWord);
         },
         0, D::Up, true, {}, [](RichTextDispatcher& t) { EXPECT_GT(ParStartingWith(*t.ed, "Pogrubiony")->CharCount(), 37); }},
        {"paste withdrawn", 768, 3, 7, kInPlainWord, {}, 7, D::Flipped, false, {}, {}},
        {"select all", 768, 4, 6, kInPlainWord, {}, 0, D::Flipped, false, {},
         [](RichTextDispatcher& t) { EXPECT_GT(t.ed->SelText().size(), 300u); }},
        {"select all withdrawn", 768, 4, 7, kPlainWord, {}, 0, D::Flipped, false, {},
         [](RichTextDispatcher& t) { ExpectSelection(t, false); }},
        {"hide selection", 768, 5, 6, kPlainWord, {}, 0, D::Flipped, false, {},
         [](RichTextDispatcher& t) { ExpectSelection(t, false); }},
        {"hide selection withdrawn", 768, 5, 7, kPlainWord, {}, 0, D::Flipped, false, {},
         [](RichTextDispatcher& t) { ExpectSelection(t, false); }},
        {"find", 768, 6, 6, kInPlainWord, {}, 6, D::Up, false, {wpdiaFind}, {}},
        {"find withdrawn", 768, 6, 7, kInPlainWord, {}, 7, D::Flipped, false, {}, {}},
        {"replace", 768, 7, 6, kInPlainWord, {}, 6, D::Up, false, {wpdiaReplace}, {}},
        {"spell check", 768, 8, 6, kInPlainWord, {}, 6, D::Up, false, {}, spell(0)},
        {"undo", 768, 9, 6, kInPlainWord,
         [](RichTextDispatcher& t) {
             // Typed before the dump, so the state before the command holds 40 characters and the
             // undo must bring it to 37.
             t.ed->InputText(u"xyz");
             Settle();
         },
         6, D::Up, true, {}, [](RichTextDispatcher& t) { EXPECT_EQ(ParStartingWith(*t.ed, "Pogrubiony")->CharCount(), 37); }},
        {"find next", 768, 10, 6, kInPlainWord, {}, 6, D::Up, false, {wpStartFindNext}, {}},
        {"delete text", 768, 11, 6, kPlainWord, {}, 6, D::Up, true, {},
         [](RichTextDispatcher& t) { EXPECT_EQ(ParStartingWith(*t.ed, "Pogrubiony")->CharCount(), 31); }},
        {"delete without a selection", 768, 11, 6, kInPlainWord, {}, 6, D::Up, false, {}, {}},
        {"redo", 768, 12, 6, kInPlainWord,
         [](RichTextDispatcher& t) {
             // Typing and undoing leaves 37 characters and one step to redo. The command brings
             // back 40, and the common undo at the end of the loop returns to 37, which is the
             // dump taken before.
             t.ed->InputText(u"xyz");
             Settle();
             t.ed->Undo();
         },
         6, D::Up, true, {}, [](RichTextDispatcher& t) { EXPECT_EQ(ParStartingWith(*t.ed, "Pogrubiony")->CharCount(), 40); }},
        {"spell as you go", 768, 13, 6, kInPlainWord, {}, 6, D::Flipped, false, {}, spell(2)},
        {"spell as you go off", 768, 13, 7, kInPlainWord, {}, 0, D::Flipped, false, {}, spell(3)},
        {"thesaurus", 768, 14, 6, kInPlainWord, {}, 6, D::Up, false, {}, spell(1)},
        {"spelling setup", 768, 15, 6, kInPlainWord, {}, 6, D::Up, false, {}, spell(4)},
        {"thesaurus withdrawn", 768, 14, 7, kInPlainWord, {}, 7, D::Flipped, false, {},
         [](RichTextDispatcher& t) { EXPECT_TRUE(t.spellModes.empty()); }},

        // Files: press only.
        {"exit", 1024, 1, 6, kInPlainWord, {}, 6, D::Flipped, false, {}, {}},
        {"new", 1024, 2, 6, kInPlainWord, {}, 0, D::Up, false, {wpdiaCanClose, wpStartNewDocument}, {}},
        {"new cancelled", 1024, 2, 6, kInPlainWord, [](RichTextDispatcher& t) {
             // The editor asks to save the changed text; the person cancels.
             t.canClose = false;
             // The text must count as changed for the question to come up at all. The flag
             // canClose needs no reset here, as the loop sets it again for each row.
             t.ed->SetModified(true);
             t.fakeDialogs.AnswerMessage(TMsgResult::Cancel);
         }, 6, D::Flipped,
         false, {wpdiaCanClose}, {}},
        {"open", 1024, 3, 6, kInPlainWord, {}, 0, D::Up, false, {wpdiaLoad}, {}},
        {"save", 1024, 4, 6, kInPlainWord, {}, 0, D::Up, false, {wpdiaSaveAs}, {}},
        {"close", 1024, 5, 6, kInPlainWord, {}, 0, D::Up, false, {wpStartSave, wpStartNewDocument}, {}},
        {"close not saved", 1024, 5, 6, kInPlainWord, [](RichTextDispatcher& t) {
             // A text without a file name: the editor's save asks for one; the person cancels.
             t.saved = false;
             t.ed->SetLastFileName("");
             t.fakeDialogs.AnswerCancel();
         }, 0, D::Up, false,
         {wpStartSave}, {}},
        {"open withdrawn", 1024, 3, 7, kInPlainWord, {}, 7, D::Flipped, false, {}, {}},

        // Printing, zoom and pages.
        {"print", 1280, 1, 6, kInPlainWord, {}, 0, D::Up, false, {wpStartPrint}, {}},
        {"print withdrawn", 1280, 1, 7, kInPlainWord, {}, 7, D::Flipped, false, {}, {}},
        {"printer setup", 1280, 2, 6, kInPlainWord, {}, 0, D::Up, false, {wpdiaPrinterSetup}, {}},
        {"fit width", 1280, 3, 6, kInPlainWord, {}, 0, D::Down, false, {}, zoom(wpAutoZoomWidth, 100)},
        {"fit width again", 1280, 3, 6, kInPlainWord,
         [](RichTextDispatcher& t) { t.ed->SetAutoZoom(wpAutoZoomWidth); }, 0, D::Up, false, {},
         zoom(wpAutoZoomOff, 100)},
        {"fit width withdrawn", 1280, 3, 7, kInPlainWord,
         [](RichTextDispatcher& t) {
             // The percentage is moved away from 100 as well, so the check shows that withdrawing
             // resets the zoom and does not merely switch auto zoom off.
             t.ed->SetAutoZoom(wpAutoZoomWidth);
             t.ed->SetZooming(150);
         },
         7, D::Up, false, {}, zoom(wpAutoZoomOff, 100)},
        {"fit page", 1280, 4, 6, kInPlainWord, {}, 0, D::Down, false, {}, zoom(wpAutoZoomFullPage, 100)},
        {"fit page withdrawn", 1280, 4, 7, kInPlainWord,
         [](RichTextDispatcher& t) { t.ed->SetAutoZoom(wpAutoZoomFullPage); }, 7, D::Up, false, {},
         zoom(wpAutoZoomOff, 100)},
        {"zoom in", 1280, 5, 6, kInPlainWord, [](RichTextDispatcher& t) { t.ed->SetAutoZoom(wpAutoZoomWidth); }, 0,
         D::Up, false, {}, zoom(wpAutoZoomOff, 120)},
        {"zoom out", 1280, 6, 6, kInPlainWord, {}, 0, D::Up, false, {}, zoom(wpAutoZoomOff, 80)},
        {"zoom in withdrawn", 1280, 5, 7, kInPlainWord, {}, 7, D::Flipped, false, {}, zoom(wpAutoZoomOff, 100)},
        {"next page of one", 1280, 7, 6, kInPlainWord, {}, 0, D::Up, false, {}, {}},
        {"prior page of one", 1280, 8, 6, kInPlainWord, {}, 0, D::Up, false, {}, {}},
        {"print dialog", 1280, 9, 6, kInPlainWord, {}, 0, D::Up, false, {wpdiaPrint}, {}},

        // Paragraph: toggles that the refresh leaves alone, Kind kept.
        {"protect paragraph", 1792, 1, 6, kInPlainWord, {}, 6, D::Flipped, true, {}, ownAttr(WPAT::ParProtected, 1)},
        {"protect paragraph off", 1792, 1, 7, kInPlainWord, setOwn(WPAT::ParProtected), 7, D::Flipped, true, {},
         ownAttr(WPAT::ParProtected, 0)},
        {"keep together", 1792, 2, 6, kInPlainWord, {}, 6, D::Flipped, true, {}, ownAttr(WPAT::ParKeep, 1)},
        {"keep together off", 1792, 2, 7, kInPlainWord, setOwn(WPAT::ParKeep), 7, D::Flipped, true, {},
         ownAttr(WPAT::ParKeep, 0)},
        {"no third paragraph command", 1792, 3, 6, kInPlainWord, {}, 6, D::Flipped, false, {}, {}},

        // A group without commands.
        {"group 1536", 1536, 1, 6, kInPlainWord, {}, 6, D::Flipped, false, {}, {}},
    };
}

// Runs each row on a freshly loaded document: place, prepare, dump, command, checks, then one
// undo. The preparation comes before the dump, so undo has to take back the command alone and not
// the preparation.
TEST_F(RichTextDispatcher, EachCommandPressedAndWithdrawn)
{
    for (const TCommandCase& c : CommandCases()) {
        SCOPED_TRACE(c.name);
        Load();
        // The cancelling rows turn these off in their preparation. Without the reset, later rows
        // would find their dialogs declined too.
        canClose = saved = true;
        Place(c.place);
        if (c.prepare) c.prepare(*this);
        const std::string before = Dump();
        const bool wasDown = ed->IsCommandDown(c.group, c.index);
        // Loading, placing and preparing may have recorded something; only what the command itself
        // asks for should be compared.
        dialogs.clear();
        spellModes.clear();
        const int refreshesBefore = refreshes;

        EXPECT_EQ(Run(c.group, c.index, c.kind), c.kindAfter);

        // Undo and redo refresh once more themselves.
        EXPECT_GE(refreshes, refreshesBefore + 1);
        // The flag has to be down again once the command has returned, whatever the command was.
        EXPECT_FALSE(ed->UpdateActions);
        // Read before the check and the undo, either of which could bring about another refresh.
        const bool down = ed->IsCommandDown(c.group, c.index);
        if (c.down == TDown::Flipped)
            EXPECT_NE(down, wasDown);
        else
            EXPECT_EQ(down, c.down == TDown::Down);
        EXPECT_EQ(dialogs, c.dialogs);
        // Has to come before the undo below, which takes the effect away again.
        if (c.check) c.check(*this);
        const std::string after = Dump();
        if (!c.changes) {
            EXPECT_EQ(after, before);
            continue;
        }
        EXPECT_NE(after, before);
        // The undo command itself is checked by its result; every other change is one step.
        if (c.group == 768 && c.index == 9) continue;
        // A failure here ends the whole test and not only this row, since the undo that follows
        // would prove nothing.
        ASSERT_TRUE(ed->CanUndo());
        ed->Undo();
        EXPECT_EQ(Dump(), before);
    }
}

// Commands that act only when pressed: withdrawn, they keep their Kind and change nothing; the
// bit stays flipped unless the refresh reads it from the text (the alignments).
TEST_F(RichTextDispatcher, WithdrawingAPressOnlyCommandDoesNothing)
{
    // Pairs of group and index whose withdrawal has to be without effect.
    const std::pair<int32_t, int32_t> commands[] = {
        {512, 2},   {512, 3},   {768, 7},   {768, 8},   {768, 9},   {768, 10},  {768, 11},  {768, 12},
        {768, 15},  {1024, 1},  {1024, 2},  {1024, 4},  {1024, 5},  {1280, 2},  {1280, 6},  {1280, 7},
        {1280, 8},  {1280, 9},
    };
    // Something to undo, and a selection to delete.
    Place(kInPlainWord);
    // One typed letter gives a mistaken undo something to take back. It goes into the last word,
    // so the offsets of the bold word selected next still hold.
    ed->InputText(u"x");
    Place(kBoldWord);
    // Taken once for the whole list and compared once at the end. The checks inside the loop name
    // the command at fault; the final dump catches a change of the text by any of them.
    const std::string before = Dump();
    for (const auto& [group, index] : commands) {
        SCOPED_TRACE(std::to_string(group) + " " + std::to_string(index));
        dialogs.clear();
        spellModes.clear();
        // Read anew on each pass, because the bit of a command may have been flipped or refreshed
        // by the ones before it.
        const bool wasDown = ed->IsCommandDown(group, index);
        EXPECT_EQ(Run(group, index, 7), 7);
        EXPECT_TRUE(dialogs.empty());
        EXPECT_TRUE(spellModes.empty());
        // The bold word must stay selected, which a mistaken delete would not leave so.
        EXPECT_TRUE(ed->TextCursor().HasSelection(true));
        EXPECT_EQ(ed->Zooming(), 100);
        if (group == 512)
            EXPECT_FALSE(ed->IsCommandDown(group, index));
        else
            EXPECT_NE(ed->IsCommandDown(group, index), wasDown);
    }
    EXPECT_EQ(Dump(), before);
}

// The RTF code command opens its dialog through the handler; with no handler that answers, or
// a dialog cancelled, the document is as unchanged as before.
TEST_F(RichTextDispatcher, TheRtfCodeCommandChangesADocumentOnlyThroughItsDialog)
{
    for (const bool answered : {false, true}) {
        SCOPED_TRACE(answered);
        Load();
        // Cleared after the load, so that the flag read below speaks of this command alone.
        ed->SetModified(false);
        // Takes the place of the fixture's handler, so throwOn, canClose and saved have no say
        // here. It refers to the loop variable, hence it is set again on each pass and dropped
        // after the loop.
        ed->OnOpenDialog = [&](TWPCustomRtfEdit&, int32_t dialog, bool& result) {
            dialogs.push_back(dialog);
            result = answered;
        };
        dialogs.clear();
        Run(256, 10, 6);
        EXPECT_EQ(dialogs, std::vector<int32_t> {wpdiaInsertCode});
        // The handler inserts nothing itself: a confirmed dialog alone marks the document as
        // modified, a cancelled one does not.
        EXPECT_EQ(ed->GetModified(), answered);
    }
    ed->OnOpenDialog = nullptr;
    // The last pass confirmed its dialog and left the document modified, so the flag is cleared
    // again.
    ed->SetModified(false);
    Run(256, 10, 6);
    EXPECT_FALSE(ed->GetModified()) << "no handler at all";
}

TEST_F(RichTextDispatcher, ZoomSteps)
{
    struct TStep {
        int32_t from, in, out;
    };
    // Start, result of zooming in, result of zooming out. The results are not plain additions: 99
    // goes to 110 and 150 to 160. Zooming in stops at 1000, zooming out at 10, and a start of 5
    // ends at 10 either way.
    const TStep steps[] = {
        {100, 120, 80}, {200, 220, 180}, {210, 250, 150}, {990, 1000, 900}, {995, 1000, 900},
        {1000, 1000, 950}, {15, 20, 10}, {10, 20, 10}, {5, 10, 10}, {99, 110, 80}, {150, 160, 120},
    };
    for (const TStep& s : steps) {
        SCOPED_TRACE(s.from);
        // Switched on so that the check below proves that a zoom step turns auto zoom off. The
        // percentage is set after it, to be the start of the step.
        ed->SetAutoZoom(wpAutoZoomFullPage);
        ed->SetZooming(s.from);
        EXPECT_EQ(Run(1280, 5, 6), 0);
        EXPECT_EQ(ed->Zooming(), s.in);
        EXPECT_EQ(ed->AutoZoom(), wpAutoZoomOff);
        // The first step has moved the zoom, so the start is set again and both directions are
        // measured from the same value.
        ed->SetZooming(s.from);
        Run(1280, 6, 6);
        EXPECT_EQ(ed->Zooming(), s.out);
    }
}

// Kind 0 must read the state once and run nothing. The count is compared exactly here, while the
// table test allows more than one refresh.
TEST_F(RichTextDispatcher, KindZeroOnlyRefreshes)
{
    Place(kPlainWord);
    const std::string before = Dump();
    const int refreshesBefore = refreshes;
    EXPECT_EQ(Run(256, 2, 0), 0);
    EXPECT_EQ(refreshes, refreshesBefore + 1);
    EXPECT_FALSE(ed->IsCommandDown(256, 2));
    EXPECT_EQ(Dump(), before);
    // Any other kind flips the bit but runs nothing.
    EXPECT_EQ(Run(256, 2, 3), 3);
    EXPECT_EQ(Dump(), before);
    // The button may show otherwise, but the text has not become bold.
    EXPECT_FALSE(StylesHave(Styles(), afsBold));
}

// Tries editing commands on a read-only document, then undo, then combo choices. Each part
// compares dumps, and the dialogs that would lead to an edit must not be asked for either.
TEST_F(RichTextDispatcher, ReadOnlyEditorChangesNothing)
{
    ed->SetReadonly(true);
    Place(kPlainWord);
    // Puts text on the clipboard, so that the paste command in the list is refused and does not
    // merely find nothing to insert.
    ed->Copy(false);
    const std::string before = Dump();
    struct TReadOnlyCase {
        int32_t group, index;
        uint8_t kind;
    };
    const TReadOnlyCase cases[] = {
        {256, 2, 6}, {256, 1, 6}, {256, 9, 6}, {256, 10, 6}, {512, 2, 6}, {768, 2, 6}, {768, 3, 6},
        {768, 11, 6}, {768, 7, 6}, {1792, 1, 6}, {1792, 2, 7}, {2048, 2, 6},
    };
    for (const TReadOnlyCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.group) + " " + std::to_string(c.index));
        dialogs.clear();
        // Selects the word again for each case, so that cut and delete have something they could
        // remove.
        Place(kPlainWord);
        const bool wasDown = ed->IsCommandDown(c.group, c.index);
        Run(c.group, c.index, c.kind);
        // Compared inside the loop, so the trace names the command that changed the text.
        EXPECT_EQ(Dump(), before);
        EXPECT_TRUE(dialogs.empty());
        if (c.group == 2048 || c.group == 1792) {
            // Nothing ran: the flipped bit stays until the state is read again.
            EXPECT_NE(ed->IsCommandDown(c.group, c.index), wasDown);
        }
    }
    // Undo is refused as the keyboard refuses it.
    ed->SetReadonly(false);
    // Writing is allowed for a moment to make the word bold, which gives the undo below a real
    // step to take back.
    Place(kPlainWord);
    Run(256, 2, 6);
    ed->SetReadonly(true);
    // Taken with the bold word in place; an undo that went through would give a different dump.
    const std::string bold = Dump();
    Run(768, 9, 6);
    EXPECT_EQ(Dump(), bold);

    // A combo choice is ignored without a refresh.
    const int refreshesBefore = refreshes;
    // A font name and an alignment that would be applied in a writable editor. The kind comes back
    // unchanged, where a handled choice would give 0.
    EXPECT_EQ(Combo(1, "Liberation Sans", 0), 1);
    EXPECT_EQ(Combo(11, "", 2), 11);
    EXPECT_EQ(refreshes, refreshesBefore);
    EXPECT_EQ(Dump(), bold);
}

TEST_F(RichTextDispatcher, DialogFailuresReachTheCallerAfterTheRefresh)
{
    Place(kInPlainWord);
    throwOn = wpdiaFind;
    int refreshesBefore = refreshes;
    // The command takes the kind by reference, so it needs a variable of its own here.
    uint8_t kind = 6;
    EXPECT_THROW(ed->ExecuteToolCommand(nullptr, kind, "", 768, 6, 0), std::runtime_error);
    // The refresh has to take place although the exception leaves the command, or the state shown
    // would be out of date.
    EXPECT_EQ(refreshes, refreshesBefore + 1);
    EXPECT_FALSE(ed->UpdateActions);
    // The dialog never ran to its end: the button is not released.
    EXPECT_TRUE(ed->IsCommandDown(768, 6));

    // The open dialog's own failure ends with the command.
    throwOn = wpdiaLoad;
    // The count is noted again, since the first failure has already added its refresh.
    refreshesBefore = refreshes;
    // Unlike find, this failure does not reach the caller: the kind is reset and the button
    // released just as after an open that went well.
    EXPECT_EQ(Run(1024, 3, 6), 0);
    EXPECT_EQ(refreshes, refreshesBefore + 1);
    EXPECT_FALSE(ed->IsCommandDown(1024, 3));

    // A style dialog of a combo box: the refresh runs too.
    throwOn = wpdiaCreateNewStyle;
    refreshesBefore = refreshes;
    // One refresh is expected below, whereas a style dialog that ends normally brings a second one
    // in the combo table test.
    EXPECT_THROW(Combo(5, VCLString(meCreateNewStyle), 0), std::runtime_error);
    EXPECT_EQ(refreshes, refreshesBefore + 1);
    EXPECT_FALSE(ed->UpdateActions);
}

// Uses a longer document than the fixture's, where moving by a page has somewhere to go. The
// sequence of page indexes is 0, 1, 2, 1, 0, and a further step back stays at 0.
TEST_F(RichTextDispatcher, PagesMoveTheCursorOrTheView)
{
    ASSERT_TRUE(ed->LoadFromFile(std::string(OV_TEST_DATA) + "/editor/forty_pages.rtf"));
    Settle();
    ed->SetCPPosition(0);
    ASSERT_EQ(ed->CPPageIndex(), 0);
    EXPECT_EQ(Run(1280, 7, 6), 0);
    EXPECT_EQ(ed->CPPageIndex(), 1);
    EXPECT_FALSE(ed->IsCommandDown(1280, 7));
    Run(1280, 7, 6);
    Run(1280, 8, 6);
    EXPECT_EQ(ed->CPPageIndex(), 1);
    Run(1280, 8, 6);
    Run(1280, 8, 6);
    EXPECT_EQ(ed->CPPageIndex(), 0);

    // Without a caret the shown page moves instead; the cursor stays.
    ed->SetEditOptionsEx(ed->EditOptionsEx() | OptionBit(wpDisableCaret));
    const int32_t page = ed->PageNumber();
    Run(1280, 7, 6);
    EXPECT_EQ(ed->PageNumber(), page + 1);
    EXPECT_EQ(ed->CPPageIndex(), 0);
    Run(1280, 8, 6);
    EXPECT_EQ(ed->PageNumber(), page);
}

// --- combo boxes ---

struct TComboCase {
    // One row of the combo table, read like the command table but with text and value in place of
    // group and index.
    const char* name;
    uint8_t kind;
    std::string text;
    // Its meaning depends on the kind: a font size, a colour index or an alignment. Kinds that go
    // by name leave it at 0.
    int32_t value;
    TPlace place;
    bool changes;
    std::vector<int32_t> dialogs;
    std::function<void(RichTextDispatcher&)> check;
    // Last and with a default, so that rows without a preparation can leave it out.
    std::function<void(RichTextDispatcher&)> prepare = {};
};

TEST_F(RichTextDispatcher, EveryComboKind)
{
    // Builds a check of the paragraph's own shading attributes. For the colours and the value, a
    // missing attribute reads as 0 and so equals a stored 0.
    auto shading = [](const char* name, int32_t fg, int32_t bg, int32_t value) {
        return [=](RichTextDispatcher& t) {
            const TParagraph* par = ParStartingWith(*t.ed, name);
            EXPECT_EQ(par->GetOwnAttrDef(WPAT::FGColor, 0), fg);
            EXPECT_EQ(par->GetOwnAttrDef(WPAT::BGColor, 0), bg);
            EXPECT_EQ(par->GetOwnAttrDef(WPAT::ShadingValue, 0), value);
            // Where there is shading its type must be stored as 0; with a value of 0 the type must
            // be missing, which reads as -1.
            EXPECT_EQ(par->GetOwnAttrDef(WPAT::ShadingType, -1), value ? 0 : -1);
        };
    };
    const TPlace shaded {"Cieniowany", 2, 0};
    const TPlace shadedSelected {"Cieniowany", 0, 10};
    const TPlace plainPar {"Do lewej", 0, 0};
    const TPlace plainSelected {"Do lewej", 0, 3};
    // Paragraph colour rows show the rule for the shading value: a plain paragraph gets 100, one
    // prepared with 30 keeps it, and colour 0 takes the shading away. The rows run both with an
    // insertion point and with a selection.
    const std::vector<TComboCase> cases = {
        {"font name", 1, "Liberation Sans", 0, kPlainWord, true, {},
         [](RichTextDispatcher& t) {
             std::string name;
             t.ed->SetModeControl().GetFontName(name);
             EXPECT_EQ(name, "Liberation Sans");
         }},
        {"no font name", 1, "  ", 0, kPlainWord, false, {}, {}},
        {"font size", 2, "", 20, kPlainWord, true, {},
         [](RichTextDispatcher& t) { EXPECT_EQ(t.ed->SetModeControl().GetFontSize(), 20.0f); }},
        {"no font size", 2, "", -1, kPlainWord, false, {}, {}},
        {"text colour", 3, "", 2, kPlainWord, true, {},
         [](RichTextDispatcher& t) { EXPECT_EQ(t.ed->SetModeControl().GetTextColor(), 2); }},
        {"background colour", 4, "", 3, kPlainWord, true, {},
         [](RichTextDispatcher& t) { EXPECT_EQ(t.ed->SetModeControl().GetBackgroundColor(), 3); }},
        {"style by name", 5, "Heading", 0, kInPlainWord, true, {},
         [](RichTextDispatcher& t) { EXPECT_EQ(t.ed->CurrentStyleName(), "Heading"); }},
        {"style by name on a selection", 12, "Text Body", 0, kPlainWord, true, {},
         [](RichTextDispatcher& t) { EXPECT_EQ(t.ed->CurrentStyleName(), "Text Body"); }},
        {"edit the style", 5, VCLString(meEditCurrStyle), 0, kInPlainWord, false, {wpdiaEditCurrentStyle}, {}},
        {"new style", 12, VCLString(meCreateNewStyle), 0, kInPlainWord, false, {wpdiaCreateNewStyle}, {}},
        {"paragraph colour", 10, "", 4, plainPar, true, {}, shading("Do lewej", 4, 4, 100)},
        {"paragraph colour on a shaded paragraph", 10, "", 4, shaded, true, {}, shading("Cieniowany", 4, 4, 100)},
        {"paragraph colour keeps the shading", 10, "", 4, plainPar, true, {}, shading("Do lewej", 4, 4, 30),
         [](RichTextDispatcher& t) { t.ed->SetModeControl().SetParAttr(WPAT::ShadingValue, 30); }},
        {"paragraph colour off", 10, "", 0, shaded, true, {}, shading("Cieniowany", 0, 0, 0)},
        {"paragraph colour on a selection", 10, "", 5, plainSelected, true, {}, shading("Do lewej", 5, 5, 100)},
        {"paragraph colour off on a selection", 10, "", 0, shadedSelected, true, {}, shading("Cieniowany", 0, 0, 0)},
        {"alignment", 11, "", 3, plainPar, true, {},
         [](RichTextDispatcher& t) { EXPECT_EQ(t.ed->SetModeControl().GetAlignment(), 3); }},
        {"no fifth alignment", 11, "", 4, plainPar, false, {}, {}},
    };
    for (const TComboCase& c : cases) {
        SCOPED_TRACE(c.name);
        Load();
        Place(c.place);
        if (c.prepare) c.prepare(*this);
        const std::string before = Dump();
        dialogs.clear();
        const int refreshesBefore = refreshes;
        // Rows that change nothing, such as a blank font name, a size of -1 or alignment 4, also
        // give 0: the kind is known and the refresh runs, and only the value is turned down.
        EXPECT_EQ(Combo(c.kind, c.text, c.value), 0);
        // One refresh ends the command; a dialog reactivates the editor, which refreshes too.
        EXPECT_EQ(refreshes, refreshesBefore + 1 + int(c.dialogs.size()));
        EXPECT_FALSE(ed->UpdateActions);
        EXPECT_EQ(dialogs, c.dialogs);
        if (c.check) c.check(*this);
        const std::string after = Dump();
        if (!c.changes) {
            EXPECT_EQ(after, before);
            continue;
        }
        EXPECT_NE(after, before);
        ASSERT_TRUE(ed->CanUndo());
        // One step must be enough even where several attributes were set, as with the colours,
        // value and type of a shaded paragraph.
        ed->Undo();
        EXPECT_EQ(Dump(), before);
    }
}

TEST_F(RichTextDispatcher, StyleNamesThatRemoveTheStyle)
{
    // The empty name and the text shown for an undefined style both have to take the style away.
    for (const std::string& name : {std::string(), VCLString(meUndefinedStyle)}) {
        SCOPED_TRACE(name);
        Load();
        Place(kInPlainWord);
        EXPECT_EQ(Combo(5, "Heading", 0), 0);
        ASSERT_EQ(ed->CurrentStyleName(), "Heading");
        // Dumped with the style applied, so the undo below must bring the style back and not go on
        // to the document as loaded.
        const std::string styled = Dump();
        dialogs.clear();
        EXPECT_EQ(Combo(12, name, 0), 0);
        EXPECT_EQ(ed->CurrentStyleName(), "");
        EXPECT_TRUE(dialogs.empty());
        EXPECT_NE(Dump(), styled);
        ed->Undo();
        EXPECT_EQ(Dump(), styled);
    }
    // A new name makes its style; near misses of the special names are names like any other.
    Load();
    Place(kInPlainWord);
    Combo(5, "Cytat", 0);
    EXPECT_EQ(ed->CurrentStyleName(), "Cytat");
    Load();
    Place(kInPlainWord);
    dialogs.clear();
    // The trailing space makes the text differ from the special entry, so no dialog may open.
    Combo(5, VCLString(meEditCurrStyle) + " ", 0);
    EXPECT_TRUE(dialogs.empty());
    // Demands just that some style was applied, and leaves open under what exact name.
    EXPECT_NE(ed->CurrentStyleName(), "");
}

TEST_F(RichTextDispatcher, ComboKindsThatDoNothing)
{
    Place(kPlainWord);
    const std::string before = Dump();
    // The arguments would be valid for other kinds, a font name and a small number, so a kind
    // routed to the wrong command would change the dump.
    for (uint8_t kind : {0, 6, 9, 13, 255}) {
        // Cast to int because a byte would be written into the trace as a character.
        SCOPED_TRACE(int(kind));
        const int refreshesBefore = refreshes;
        EXPECT_EQ(Combo(kind, "Liberation Sans", 3), kind);
        EXPECT_EQ(refreshes, refreshesBefore);
    }
    EXPECT_EQ(Dump(), before);
}

// What the commands did is what the page shows.
TEST_F(RichTextDispatcher, ScreenshotAfterCommands)
{
    Place(kPlainWord);
    Run(256, 2, 6);
    Run(256, 4, 6);
    Place(kLeft);
    Run(512, 4, 6);
    // The combo takes an index and not a colour value, so the colour is first turned into an index
    // of the document.
    Combo(10, "", ed->SetModeControl().ColorToIndex(0x80C0FF, true));
    // Covers the nine characters of the words, and stays selected so that the colour and then the
    // size act on the same text.
    Place({"Do prawej", 0, 9});
    Combo(3, "", ed->SetModeControl().ColorToIndex(0x0000C0, true));
    Combo(2, "", 18);
    Run(1280, 5, 6);
    EXPECT_EQ(ed->Zooming(), 120);
    test::input::SaveShot(*ed, "rich_text_commands.png");
}

}  // namespace
}  // namespace ov
