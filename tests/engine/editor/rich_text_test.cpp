// Tests of the full editor's command model: the command state mirrored into a linked tool bar
// and actions as the cursor walks a real document, the links and their lifetime, the clipboard
// action's shortcut, and the attribute access at the selection or the insertion point, each
// change undone back to an equal document.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/editor/editor_action.h"
#include "engine/editor/rich_text.h"
#include "tests/engine/editor/rich_text_support.h"
#include "engine/editor/ruler_state.h"
#include "engine/editor/set_mode_control.h"
#include "engine/editor/tool_ctrl.h"
#include "engine/model/attr_table.h"
#include "engine/model/data_cursor.h"
#include "engine/model/number_styles.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/text_block.h"
#include "platform/core/exception.h"
#include "platform/core/unicode.h"
#include "platform/qt/clipboard_adapter.h"
#include "tests/engine/editor/editor_input_support.h"
#include "tests/engine/editor/editor_test_support.h"
#include "tests/engine/model/document_dump.h"

namespace ov {
namespace {

using test::FindPar;
using test::MoveTo;
using test::Settle;
using test::ShownRichText;

// Remembers every call the editor makes, and the state they leave.
class RecordingToolBar : public TWPCustomToolCtrl {
public:
    // The base handler still runs after the count, so the bar keeps the normal link to its editor,
    // which the link tests read back through Editor().
    void AttachEditor(TWPCustomRichText* editor) override
    {
        ++attaches;
        TWPCustomToolCtrl::AttachEditor(editor);
    }
    void RefreshCombos() override { log.push_back("refresh"); }
    // Log lines read "select kind group index", so SetCommandDown(256, 0, true) ends up as "select
    // 0 256 0". The map is keyed by group and index without the kind, and a later call for the
    // same pair overwrites the earlier one, leaving the last state told.
    void SelectCommand(int32_t kind, int32_t group, int32_t index) override
    {
        log.push_back("select " + std::to_string(kind) + " " + std::to_string(group) + " " + std::to_string(index));
        down[{group, index}] = true;
    }
    void DeselectCommand(int32_t kind, int32_t group, int32_t index) override
    {
        log.push_back("deselect " + std::to_string(kind) + " " + std::to_string(group) + " " + std::to_string(index));
        down[{group, index}] = false;
    }
    void SetCommandEnabled(int32_t kind, int32_t group, int32_t index, bool on) override
    {
        log.push_back("enable " + std::to_string(kind) + " " + std::to_string(group) + " " + std::to_string(index) +
                      (on ? " 1" : " 0"));
        enabled[{group, index}] = on;
    }
    // Combo updates stay out of the log on purpose of counting: a test that counts log entries
    // sees command calls and refreshes, not these. Just the latest text and value per combo are
    // kept.
    void UpdateCombo(int32_t comboKind, const std::string& text, int32_t value) override
    {
        combos[comboKind] = {text, value};
    }
    void PanelMessage(int32_t, int32_t) override { }

    int attaches = 0;
    std::vector<std::string> log;
    // Reading with operator[] inserts false for a missing pair, so a command the editor never
    // mentioned reads as up and disabled.
    std::map<std::pair<int32_t, int32_t>, bool> down, enabled;
    std::map<int32_t, std::pair<std::string, int32_t>> combos;
};

// The smallest concrete action: it takes the editor it is given and counts caption updates. Group
// and Index, set in the constructor, tie it to one command, so (256, 2) follows the same command
// as the bar's pair {256, 2}.
class RecordingAction : public TVOZadezBasicCustomAction {
public:
    RecordingAction(int32_t group, int32_t index, QObject* parent = nullptr) : TVOZadezBasicCustomAction(parent)
    {
        Group = group;
        Index = index;
    }
    void SetEditor(TWPCustomRichText* editor) override { StoreEditor(editor); }
    void UpdateCaption() override { ++captions; }
    int captions = 0;
};

// The base class does its work first, so by the time the call is counted the ruler already holds
// the data, zoom and origin that the tests read from it.
class RecordingRuler : public TWPCustomRuler {
public:
    void UpdateFromData(TWPRTFDataCollection* data, QWidget* editor, TParagraph* par) override
    {
        TWPCustomRuler::UpdateFromData(data, editor, par);
        ++updates;
        lastEditor = editor;
    }
    int updates = 0;
    QWidget* lastEditor = nullptr;
};

// Fixture for the state tests: a shown editor with commands.rtf loaded, a recording bar and four
// recording actions, one each from the groups 256, 512, 2304 and 2048.
class RichTextState : public ::testing::Test {
protected:
    // The document is loaded and settled before the bar and the list are linked, so the bar's log
    // holds nothing from the loading. The actions have the list as QObject parent and are freed
    // with it.
    void SetUp() override
    {
        ed = ShownRichText();
        toolBar = std::make_unique<RecordingToolBar>();
        ASSERT_TRUE(ed->LoadFromFile(std::string(OV_TEST_DATA) + "/editor/commands.rtf"));
        Settle();
        ed->SetWPToolBar(toolBar.get());
        bold = new RecordingAction(256, 2, &list);
        center = new RecordingAction(512, 4, &list);
        bullets = new RecordingAction(2304, 1, &list);
        rowInsert = new RecordingAction(2048, 8, &list);
        for (QAction* a : {static_cast<QAction*>(bold), static_cast<QAction*>(center),
                           static_cast<QAction*>(bullets), static_cast<QAction*>(rowInsert)})
            list.Add(a);
        ed->SetActionList(&list);
    }
    // This runs even when an ASSERT in SetUp stopped it halfway, hence the check of ed. Both links
    // are cut while the bar, the list and the editor all still exist.
    void TearDown() override
    {
        if (ed) {
            ed->SetWPToolBar(nullptr);
            ed->SetActionList(nullptr);
        }
    }
    // Joins two sources: what the bar was last told and what the editor's own mask says. A true
    // result needs both to agree on "down"; a false one needs just one of them to say "up".
    bool Down(int32_t group, int32_t index)
    {
        return toolBar->down[{group, index}] && ed->IsCommandDown(group, index);
    }

    // Members are destroyed in reverse order, so ed, declared last, goes first, while the bar and
    // the list it may be linked to are still alive. Keep ed at the end when adding members.
    std::unique_ptr<RecordingToolBar> toolBar;
    TCustomActionList list;
    RecordingAction *bold = nullptr, *center = nullptr, *bullets = nullptr, *rowInsert = nullptr;
    std::unique_ptr<TWPRichText> ed;
};

// In group 256, index 1 is Normal, 2 bold, 3 italic and 4 underline. The caret visits one run of
// each kind in a single paragraph, so a button left down from the previous run shows up as a
// failure.
TEST_F(RichTextState, StylesFontsAndSizesFollowTheCursor)
{
    // Linking the list does not check the action by itself, although the document opens at a bold
    // run; the state arrives with the next update.
    EXPECT_EQ(list.Action(0)->isChecked(), false);
    MoveTo(*ed, "Pogrubiony", 3);
    EXPECT_TRUE(Down(256, 2));
    EXPECT_FALSE(Down(256, 3));
    EXPECT_FALSE(Down(256, 1));  // Normal is up on bold text
    EXPECT_TRUE(bold->isChecked());
    EXPECT_TRUE(bold->isEnabled());
    // Combo 1 carries its result in the text, the font name, while combo 2 is read through its
    // number, the size in points.
    EXPECT_EQ(toolBar->combos[1].first, "Liberation Serif");
    EXPECT_EQ(toolBar->combos[2].second, 12);

    MoveTo(*ed, "Pogrubiony", 14);  // in "kursywa"
    EXPECT_FALSE(Down(256, 2));
    EXPECT_TRUE(Down(256, 3));
    EXPECT_FALSE(bold->isChecked());

    MoveTo(*ed, "Pogrubiony", 22);  // in "podkreślony"
    EXPECT_TRUE(Down(256, 4));

    TParagraph* plain = FindPar(*ed, "Pogrubiony");
    MoveTo(*ed, "Pogrubiony", plain->CharCount() - 1);  // in "zwykły"
    EXPECT_FALSE(Down(256, 2));
    EXPECT_FALSE(Down(256, 4));
    EXPECT_TRUE(Down(256, 1));

    // Two fonts and two sizes selected: no single name, no size; Normal is up with a selection.
    TParagraph* fonts = FindPar(*ed, "Bezszeryfowy");
    // The selection is set straight on the cursor, so UpdateCharacterState is called by hand to
    // push the new state. Mixed values have their own marks: two spaces for the font name and -1
    // for the size.
    ed->TextCursor().SetSelection(fonts, 0, fonts->CharCount(), fonts);
    ed->UpdateCharacterState();
    EXPECT_EQ(toolBar->combos[1].first, "  ");
    EXPECT_EQ(toolBar->combos[2].second, -1);
    EXPECT_FALSE(Down(256, 1));
    ed->TextCursor().SetSelection(fonts, 0, 5, fonts);
    ed->UpdateCharacterState();
    EXPECT_EQ(toolBar->combos[1].first, "Liberation Sans");
    EXPECT_EQ(toolBar->combos[2].second, 11);
    ed->HideSelection();

    MoveTo(*ed, "Czerwony", 2);
    TWPRTFProps& props = *ed->RTFData()->Props();
    // Combo 3 holds a palette index, not a colour, so it goes through GetColor first. Colours are
    // stored with red in the lowest byte: 0x0000FF is red and 0x00FFFF, used below, is yellow.
    EXPECT_EQ(props.GetColor(toolBar->combos[3].second), 0x0000FFu);
    // The typing's background colour reaches combo 4.
    const int32_t yellow = ed->SetModeControl().ColorToIndex(0x00FFFF, true);
    ed->SetModeControl().SetBackgroundColor(yellow);
    ed->UpdateCharacterState();
    EXPECT_EQ(toolBar->combos[4].second, yellow);
    // The combos go in the Part's order: name, styles, refresh, then size and colours.
    auto refresh = std::find(toolBar->log.rbegin(), toolBar->log.rend(), "refresh");
    EXPECT_NE(refresh, toolBar->log.rend());
}

TEST_F(RichTextState, ProgramMovesTakeTheTypingAttributesOfTheirPlace)
{
    TParagraph* first = FindPar(*ed, "Pogrubiony");
    ASSERT_NE(first, nullptr);
    // Two before the end leaves a neighbour on the right. With 30 characters the place is 28;
    // after a letter is typed there, the old character 28 stands at 29 and can be compared with
    // the new one.
    const int32_t plain = first->CharCount() - 2;  // inside "zwykły"
    struct Case {
        int32_t pos;
        bool bold;
    };
    // Bold, plain, bold again: each step differs from the one before, so attributes left over from
    // the previous place cannot pass.
    for (const Case c : {Case {3, true}, Case {plain, false}, Case {5, true}}) {
        // No click and no key: a program or a command puts the caret there.
        ed->TextCursor().MoveToParagraph(first, c.pos);
        uint8_t kind = 0;
        // The call carries no sender, text or numbers; it stands for any command passing through
        // the editor, and the button state is expected to match the caret's new place afterwards.
        ed->ExecuteToolCommand(nullptr, kind, "", 0, 0, 0);
        EXPECT_EQ(Down(256, 2), c.bold) << c.pos;
    }
    // Typed after such a move from the bold run into plain text, the letter is as plain as
    // its neighbours.
    ed->TextCursor().MoveToParagraph(first, plain);
    ed->InputText(u"Q");
    Settle();
    ASSERT_EQ(first->Text()[size_t(plain)], u'Q');
    TWPRTFProps& props = *ed->RTFData()->Props();
    // The attributes are compared as dumps, by content. The line after checks that the dump of a
    // bold character differs, so the equality cannot hold merely because all dumps look alike.
    EXPECT_EQ(test::DumpCharAttrs(props, first->CharAttrAt(plain)),
              test::DumpCharAttrs(props, first->CharAttrAt(plain + 1)));
    EXPECT_NE(test::DumpCharAttrs(props, first->CharAttrAt(plain)), test::DumpCharAttrs(props, first->CharAttrAt(3)));
}

TEST_F(RichTextState, AnOpenedDocumentTypesWithTheAttributesAtTheCaret)
{
    // The fixture opens with the caret before its bold run: Bold shows pressed at once.
    uint8_t kind = 0;
    ed->ExecuteToolCommand(nullptr, kind, "", 0, 0, 0);
    EXPECT_EQ(ed->TextCursor().CaretPos(), 0);
    EXPECT_TRUE(Down(256, 2));
    EXPECT_FALSE(Down(256, 1));
    // Loaded from a string as well: the first letter typed is as bold as the text after it.
    ASSERT_TRUE(ed->LoadFromString("{\\rtf1\\ansi {\\b gruby} cienki\\par}", "RTF", true));
    Settle();
    ed->InputText(u"Q");
    Settle();
    TParagraph* first = ed->BodyText()->PeekFirstPar();
    // "Qg" proves that the letter went in before the first bold one, so characters 0 and 1 are the
    // typed letter and its right neighbour.
    ASSERT_EQ(first->Text().substr(0, 2), u"Qg");
    TWPRTFProps& props = *ed->RTFData()->Props();
    EXPECT_EQ(test::DumpCharAttrs(props, first->CharAttrAt(0)), test::DumpCharAttrs(props, first->CharAttrAt(1)));
}

// "Edycja nagłówka" moves the caret into the header: what is typed there looks like the header's
// text, not like the bold heading the caret left in the body.
TEST_F(RichTextState, TypingInAHeaderJustEnteredTakesTheHeadersLook)
{
    // The two texts differ in both size and weight: \fs counts half points, so the header is plain
    // 10 point and the body heading bold 16 point. Attributes carried over from the body would
    // show in the comparison at the end.
    ASSERT_TRUE(ed->LoadFromString("{\\rtf1\\ansi {\\header\\pard\\fs20 Nag\\u322?\\'b3\\u243?\\'f3wek\\par}"
                                   "\\pard\\b\\fs32 Tytu\\u322?\\'b3\\par}",
                                   "RTF", true));
    Settle();
    // The caret is put into the heading and the typing attributes are taken from there first.
    // Without this there would be no bold state for the move into the header to replace.
    ed->TextCursor().MoveToParagraph(ed->BodyText()->PeekFirstPar(), 3);
    ed->TextCursor().RefreshWritingAttr();
    ed->SetWorkOnText(wpIsHeader);
    ed->InputText(u"Q");
    Settle();
    TParagraph* header = ed->TextCursor().CaretPar();
    ASSERT_NE(header, nullptr);
    // Nothing moves the caret after SetWorkOnText, so the Q in front shows that entering the
    // header puts it at the start of its text.
    ASSERT_EQ(header->Text().substr(0, 2), u"QN");
    TWPRTFProps& props = *ed->RTFData()->Props();
    EXPECT_EQ(test::DumpCharAttrs(props, header->CharAttrAt(0)), test::DumpCharAttrs(props, header->CharAttrAt(1)));
}

// In a document with a different first page, "Edycja nagłówka" edits the header of the page the
// caret is on: page 1's own header there, the other pages' header further on.
TEST_F(RichTextState, EditingAHeaderEditsTheOneOfTheCaretsPage)
{
    // \titlepg switches on the separate first page, which prints \headerf and \footerf; the pages
    // after it print \header and \footer. The \page puts the second paragraph on page 2.
    ASSERT_TRUE(ed->LoadFromString("{\\rtf1\\ansi\\sectd\\titlepg{\\headerf\\pard Pierwsza\\par}"
                                   "{\\header\\pard Dalsze\\par}{\\footerf\\pard Stopka pierwsza\\par}"
                                   "{\\footer\\pard Stopka dalsza\\par}"
                                   "\\pard Strona jeden\\par\\page\\pard Strona dwa\\par}",
                                   "RTF", true));
    Settle();
    const struct {
        const char* body;
        TWPPagePropertyKind kind;
        const char* typed;
    } cases[] = {
        {"Strona jeden", wpIsHeader, "QPierwsza"}, {"Strona dwa", wpIsHeader, "QDalsze"},
        {"Strona jeden", wpIsFooter, "QStopka pierwsza"}, {"Strona dwa", wpIsFooter, "QStopka dalsza"},
    };
    // The four cases type into four different texts, so each one gains a single Q and the cases do
    // not disturb each other.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Back to the body first: the paragraph is looked up and the caret placed there, and this
        // place decides which page's header or footer is edited next.
        ed->SetWorkOnText(wpIsBody);
        TParagraph* par = FindPar(*ed, c.body);
        ASSERT_NE(par, nullptr);
        ed->TextCursor().MoveToParagraph(par, 0);
        Settle();
        // Read after Settle, when the caret's move has been worked through, and before switching
        // to the header, so that it can be compared with the page shown while editing.
        const int32_t page = ed->CPPageIndex();
        ed->SetWorkOnText(c.kind);
        ed->InputText(u"Q");
        Settle();
        TParagraph* edited = ed->TextCursor().CaretPar();
        ASSERT_NE(edited, nullptr);
        EXPECT_EQ(Utf16ToUtf8(edited->Text()), c.typed);
        EXPECT_EQ(ed->WorkOnText(), int32_t(c.kind));
        // The caret shows on the page the user was on, not on the first page printing it.
        EXPECT_EQ(ed->CPPageIndex(), page);
    }
    // A double click on page 1's header goes into page 1's header as well.
    ed->SetWorkOnText(wpIsBody);
    ed->resize(700, 1300);
    Settle();
    // The page rectangle comes back in the order bottom, right, top, left. The window is resized
    // and settled beforehand because the click point is worked out from this rectangle.
    int32_t bottom = 0, right = 0, top = 0, left = 0;
    ASSERT_TRUE(ed->Memo().GetPositionPageRect(FindPar(*ed, "Strona jeden"), 0, -1, bottom, right, top, left));
    uint32_t now = 1000;
    // The memo's clock is replaced, so the two clicks are exactly 100 ticks apart however slowly
    // the test runs, and count as a double click.
    ed->Memo().TickCount = [&] { return now; };
    const QPoint header(left + 120, top + 20);
    QTest::mouseClick(ed->viewport(), Qt::LeftButton, {}, header);
    now += 100;
    QTest::mouseClick(ed->viewport(), Qt::LeftButton, {}, header);
    // The hook refers to the local variable now, while the editor lives on until the fixture is
    // destroyed, so the hook is taken out before the function returns.
    ed->Memo().TickCount = nullptr;
    Settle();
    EXPECT_EQ(ed->WorkOnText(), int32_t(wpIsHeader));
    ASSERT_NE(ed->TextCursor().CaretPar(), nullptr);
    // The Q is the one typed into this header by the first case above; the double click adds
    // nothing.
    EXPECT_EQ(Utf16ToUtf8(ed->TextCursor().CaretPar()->Text()), "QPierwsza");
}

TEST_F(RichTextState, AlignmentShadingListsAndTables)
{
    const std::vector<std::pair<std::string, int32_t>> alignments = {
        {"Do lewej", 1}, {"Do środka", 4}, {"Do prawej", 2}, {"Wyjustowany", 3}};
    for (const auto& [text, index] : alignments) {
        MoveTo(*ed, text, 1);
        // All four buttons are checked for each paragraph, so exactly one may be down. In group
        // 512, 1 is left, 2 right, 3 justified and 4 centred.
        for (int32_t i = 1; i <= 4; ++i) EXPECT_EQ(Down(512, i), i == index) << text << " " << i;
        EXPECT_EQ(center->isChecked(), index == 4) << text;
    }

    // The old entry is removed so that finding combo 10 again proves that this very move reported
    // the shading.
    toolBar->combos.erase(10);
    MoveTo(*ed, "Cieniowany", 1);
    ASSERT_TRUE(toolBar->combos.count(10));
    EXPECT_EQ(ed->RTFData()->Props()->GetColor(toolBar->combos[10].second), 0xD9D9D9u);

    // The second number is the button expected down: 1 for bullets, 2 for numbers, 0 for neither.
    // The walk mixes list items with ordinary paragraphs, so buttons must also come up again.
    const std::vector<std::pair<std::string, int32_t>> lists = {{"Punkt pierwszy", 1}, {"Punkt trzeci", 1},
                                                                 {"Przerwa", 0},        {"Punkt czwarty", 1},
                                                                 {"Numer dwa", 2},      {"Do lewej", 0}};
    for (const auto& [text, kind] : lists) {
        MoveTo(*ed, text, 1);
        EXPECT_EQ(Down(2304, 1), kind == 1) << text;
        EXPECT_EQ(Down(2304, 2), kind == 2) << text;
        EXPECT_EQ(bullets->isChecked(), kind == 1) << text;
    }

    MoveTo(*ed, "B2", 1);
    EXPECT_FALSE(ed->IsCommandEnabled(2048, 1));  // no table in a table
    for (int32_t i : {7, 8, 9, 10, 11, 12, 15, 16}) EXPECT_TRUE(ed->IsCommandEnabled(2048, i)) << i;
    EXPECT_TRUE(rowInsert->isEnabled());
    // The inner parentheses are needed: the preprocessor does not treat braces as grouping, so the
    // comma in {2048, 8} would otherwise split the macro's argument.
    EXPECT_TRUE((toolBar->enabled[{2048, 8}]));
    for (int32_t i : {3, 4, 5, 6}) EXPECT_TRUE(Down(2048, i)) << i;  // B2 has a box

    ed->viewport()->grab().save(QString::fromStdString(test::TestOutputFolder() + "/rich_text_in_cell.png"));

    MoveTo(*ed, "Przerwa", 1);
    EXPECT_TRUE(ed->IsCommandEnabled(2048, 1));
    // Outside a table the commands that need one are off, while 1, which makes a table, is on: the
    // reverse of the state in B2. The border buttons 3 to 6 come up too.
    for (int32_t i : {7, 8, 13, 14, 16}) EXPECT_FALSE(ed->IsCommandEnabled(2048, i)) << i;
    EXPECT_FALSE(rowInsert->isEnabled());
    for (int32_t i : {3, 4, 5, 6}) EXPECT_FALSE(Down(2048, i)) << i;
}

TEST_F(RichTextState, RulersGetZoomOriginAndDocument)
{
    RecordingRuler ruler, vruler;
    ed->SetWPRuler(&ruler);
    ed->SetVRuler(&vruler);
    // In layout mode both rulers are expected to have margin flags 3; after the switch to mode 0
    // further down they must fall back to 0, so the flags have to be set anew on each update.
    ed->SetLayoutMode(wplayLayout);
    Settle();
    MoveTo(*ed, "Do lewej", 0);
    ed->UpdateRulers();
    EXPECT_EQ(ruler.lastEditor, ed.get());
    EXPECT_EQ(ruler.Data(), ed->RTFData());
    EXPECT_DOUBLE_EQ(ruler.Zoom, ed->Memo().ZoomFactor);
    EXPECT_EQ(ruler.MarginFlags, 3);
    EXPECT_EQ(vruler.MarginFlags, 3);
    int32_t bottom = 0, right = 0, top = 0, left = 0;
    ed->Memo().GetPositionPageRect(ed->TextCursor().CaretPar(), ed->TextCursor().CaretPos(), -1, bottom, right, top,
                                   left);
    // The page's left edge is measured inside the editor, so the editor's own x is added to get
    // the horizontal ruler's origin: an edge at 40 in an editor at x 10 gives 50. The vertical
    // ruler takes the top edge as it is.
    EXPECT_EQ(ruler.Origin, left + ed->x());
    EXPECT_EQ(vruler.Origin, top);
    ASSERT_NE(ruler.PageProps(), nullptr);
    ed->SetLayoutMode(0);
    ed->UpdateRulers();
    EXPECT_EQ(ruler.MarginFlags, 0);
    EXPECT_EQ(vruler.MarginFlags, 0);
    ed->SetWPRuler(nullptr);
    ed->SetVRuler(nullptr);
}

// Each group has a 32-bit mask numbered group / 256, so 768 is mask 3, and index i uses bit i - 1.
// Index 0 stands for the first 28 commands, hence 0x0FFFFFFF with 28 off and 29 still on; -1
// stands for the whole mask; index 32 is the top bit, 0x80000000.
TEST(RichTextCommands, MasksKeepTheirBounds)
{
    test::EnsureEditorStartup();
    TWPRichText ed;
    RecordingToolBar bar;
    ed.SetWPToolBar(&bar);
    ed.EnableCommand(768, 0, false);
    EXPECT_EQ(ed.DisabledMask(3), 0x0FFFFFFFu);
    EXPECT_FALSE(ed.IsCommandEnabled(768, 28));
    EXPECT_TRUE(ed.IsCommandEnabled(768, 29));
    ed.EnableCommand(768, -1, true);
    EXPECT_EQ(ed.DisabledMask(3), 0u);
    ed.EnableCommand(768, 32, false);
    EXPECT_EQ(ed.DisabledMask(3), 0x80000000u);

    // Outside the masks nothing is written, and the tool bar still hears of it.
    const std::vector<std::pair<int32_t, int32_t>> outside = {{4096, 1}, {-256, 1}, {256, 33}, {0x7FFFFF00, 5}};
    for (const auto& [group, index] : outside) {
        bar.log.clear();
        ed.EnableCommand(group, index, false);
        EXPECT_TRUE(ed.SetCommandDown(group, index, true));
        // One entry from EnableCommand and one from SetCommandDown.
        EXPECT_EQ(bar.log.size(), 2u) << group << " " << index;
    }
    // For pressing, index 0 touches no bit at all, unlike EnableCommand, where it covers 28
    // commands; the loop after this checks it.
    ed.SetCommandDown(256, 0, true);
    for (int32_t m = 0; m < TWPCustomRichText::kMaskCount; ++m) {
        EXPECT_EQ(ed.DownMask(m), 0u) << m;
        // Mask 3 is left out because it still holds the top bit set by the call with index 32.
        if (m != 3) {
            EXPECT_EQ(ed.DisabledMask(m), 0u) << m;
        }
    }
    EXPECT_EQ(bar.log.back(), "select 0 256 0");

    // An action of index 32 or 0 is left to its own update.
    RecordingAction wide(256, 32), none(256, 0), fine(256, 31);
    wide.StoreEditor(&ed);
    none.StoreEditor(&ed);
    fine.StoreEditor(&ed);
    EXPECT_FALSE(wide.Update());
    EXPECT_FALSE(none.Update());
    ed.EnableCommand(256, 31, false);
    EXPECT_TRUE(fine.Update());
    EXPECT_FALSE(fine.isEnabled());
    ed.SetWPToolBar(nullptr);
}

// The linked objects are created with new so that they can be freed one at a time, in the middle
// of the test. After each delete the editor must hold null, or its next update would call into
// freed memory.
TEST(RichTextLinks, FreedObjectsClearTheirLinks)
{
    test::EnsureEditorStartup();
    auto ed = std::make_unique<TWPRichText>();
    auto* bar = new RecordingToolBar;
    auto* ruler = new RecordingRuler;
    auto* vruler = new RecordingRuler;
    auto* gutter = new TWPCustomGutter;
    auto* list = new TCustomActionList;
    auto* action = new RecordingAction(256, 2, list);
    list->Add(action);
    ed->SetWPToolBar(bar);
    ed->SetWPRuler(ruler);
    ed->SetVRuler(vruler);
    ed->SetWPGutter(gutter);
    ed->SetActionList(list);
    EXPECT_EQ(bar->Editor(), ed.get());
    EXPECT_EQ(gutter->Editor(), ed.get());
    // Linking the list updates the caption once.
    EXPECT_EQ(action->captions, 1);
    ed->ActivateEditor(true);
    EXPECT_EQ(action->Editor(), ed.get());

    delete bar;
    EXPECT_EQ(ed->WPToolBar(), nullptr);
    delete ruler;
    EXPECT_EQ(ed->WPRuler(), nullptr);
    delete vruler;
    EXPECT_EQ(ed->VRuler(), nullptr);
    delete list;
    EXPECT_EQ(ed->ActionList(), nullptr);

    // A gutter linked to another editor is taken over; the first editor's unlink then leaves it.
    TWPRichText other;
    other.SetWPGutter(gutter);
    EXPECT_EQ(gutter->Editor(), &other);
    // Unlinking may clear the gutter's editor only if it still points to the editor doing the
    // unlinking. Here it already points to other, so it must stay; the same call on other then
    // really clears it.
    ed->SetWPGutter(nullptr);
    EXPECT_EQ(gutter->Editor(), &other);
    other.SetWPGutter(nullptr);
    EXPECT_EQ(gutter->Editor(), nullptr);
    ed->SetWPGutter(gutter);
    delete gutter;
    EXPECT_EQ(ed->WPGutter(), nullptr);

    // Freeing the editor tells its tool bar, and an action forgets it.
    RecordingToolBar panel;
    std::vector<TWPCustomRichText*> told;
    panel.RTFEditChanged = [&](QObject*, TWPCustomRichText* e) { told.push_back(e); };
    TCustomActionList keep;
    // Declared after its parent list on purpose: as a local it is destroyed first and leaves the
    // list's children. The other way round, the list would delete an object on the stack.
    RecordingAction copy(768, 1, &keep);
    keep.Add(&copy);
    ed->SetWPToolBar(&panel);
    ed->SetActionList(&keep);
    ed->ActivateEditor(true);
    EXPECT_EQ(copy.Editor(), ed.get());
    ed.reset();
    // The callback collects every editor it is told of, so the last entry must be null: the bar is
    // informed of the editor's end rather than left with the old pointer.
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.back(), nullptr);
    EXPECT_EQ(panel.Editor(), nullptr);
    EXPECT_EQ(copy.Editor(), nullptr);
    EXPECT_FALSE(copy.Update());
}

// The copy action is bound to Ctrl+C for the whole window, so it must step back while another text
// field has the focus and return with its shortcut when the editor gets it again.
TEST(RichTextLinks, CopyShortcutGoesToTheFocusedLineEdit)
{
    test::EnsureEditorStartup();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* line = new QLineEdit(QStringLiteral("zeszyt"));
    auto* ed = new TWPRichText;
    layout->addWidget(line);
    // Adding the widgets to the layout makes the window their parent, so the window frees them, as
    // it does the action created below.
    layout->addWidget(ed);
    window.resize(600, 400);
    TCustomActionList list;
    auto* copy = new RecordingAction(768, 1, &window);
    copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    copy->setShortcutContext(Qt::WindowShortcut);
    // Called once the shortcut is set; this same shortcut is the one expected back after it has
    // been cleared.
    copy->Loaded();
    window.addAction(copy);
    list.Add(copy);
    int copies = 0;
    QObject::connect(copy, &QAction::triggered, [&] {
        ++copies;
        ed->Copy();
    });
    window.show();
    Settle();
    ASSERT_TRUE(ed->LoadFromString("{\\rtf1\\ansi kopiowany tekst\\par}", "RTF", true));
    Settle();
    ed->SetActionList(&list);
    // Nine characters, exactly the word "kopiowany", without the space after it.
    ed->SelectRange(0, 9, false);

    QApplication::setActiveWindow(&window);
    ed->setFocus();
    Settle();
    ASSERT_TRUE(ed->hasFocus());
    EXPECT_TRUE(copy->isEnabled());
    EXPECT_EQ(copy->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));

    line->setFocus();
    Settle();
    ASSERT_TRUE(line->hasFocus());
    EXPECT_FALSE(copy->isEnabled());
    EXPECT_TRUE(copy->shortcut().isEmpty());
    line->selectAll();
    QTest::keyClick(line, Qt::Key_C, Qt::ControlModifier);
    Settle();
    // The clipboard alone would not tell who copied; the zero shows that the action did not fire
    // and the line edit handled the key itself.
    EXPECT_EQ(copies, 0);
    EXPECT_EQ(TClipboardContent(&ClipboardData()).UnicodeText(), u"zeszyt");

    ed->setFocus();
    Settle();
    EXPECT_TRUE(copy->isEnabled());
    EXPECT_EQ(copy->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
    QTest::keyClick(ed, Qt::Key_C, Qt::ControlModifier);
    Settle();
    // This also shows that the editor kept its selection while the line edit had the focus.
    EXPECT_EQ(TClipboardContent(&ClipboardData()).UnicodeText(), u"kopiowany");
    // The list is a local declared after the window and dies before it, while the editor lives
    // until the window goes, so the link is cut here.
    ed->SetActionList(nullptr);
}

// --- attribute access ---

class RichTextAttributes : public ::testing::Test {
protected:
    // Undo is switched on before loading because the tests compare the document with its dump
    // after undoing. smc belongs to the editor and is valid as long as ed is.
    void SetUp() override
    {
        ed = ShownRichText();
        ed->Memo().EditOptions |= OptionBit(wpActivateUndo);
        ASSERT_TRUE(ed->LoadFromString("{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 pierwszy akapit\\par "
                                       "drugi akapit\\par trzeci akapit\\par czwarty\\par}",
                                       "RTF", true));
        Settle();
        smc = &ed->SetModeControl();
    }
    // Selects whole paragraphs, from the start of the first to the end of the last; the same text
    // twice selects one. A failed ASSERT returns from this helper, not from the calling test.
    void Select(const std::string& from, const std::string& to)
    {
        TParagraph* a = FindPar(*ed, from);
        TParagraph* b = FindPar(*ed, to);
        ASSERT_TRUE(a && b);
        ed->TextCursor().SetSelection(a, 0, b->CharCount(), b);
    }
    // Exactly one Undo is made, so this checks not just the content but also that the change went
    // in as a single step. Dumps used as "before" must therefore be taken right before that step.
    void ExpectUndoneTo(const std::string& before)
    {
        Settle();
        ASSERT_TRUE(ed->CanUndo());
        ed->Undo();
        Settle();
        EXPECT_EQ(test::input::Dump(*ed), before);
    }
    std::unique_ptr<TWPRichText> ed;
    TWPSetModeControl* smc = nullptr;
};

TEST_F(RichTextAttributes, ShadingLineSpacingAndBordersOnParagraphs)
{
    ed->TextCursor().MoveToParagraph(FindPar(*ed, "drugi"), 1);
    std::string before = test::input::Dump(*ed);
    // The number lands in two attributes of the paragraph, FGColor and BGColor, and one undo has
    // to take both back.
    smc->SetShading(5);
    EXPECT_EQ(smc->GetShading(), 5);
    TParagraph* second = FindPar(*ed, "drugi");
    EXPECT_EQ(second->GetOwnAttrDef(WPAT::FGColor, 0), 5);
    EXPECT_EQ(second->GetOwnAttrDef(WPAT::BGColor, 0), 5);
    ExpectUndoneTo(before);

    smc->SetSpaceBetween(360);
    // Line height and space between lines exclude each other: setting one puts the other to 0.
    // After 360 and then 120 as height, the spacing reads 0; setting 240 as spacing clears the
    // height in turn.
    smc->SetLineHeight(120);
    EXPECT_EQ(smc->GetLineHeight(), 120);
    EXPECT_EQ(smc->GetSpaceBetween(), 0);
    smc->SetSpaceBetween(240);
    EXPECT_EQ(smc->GetLineHeight(), 0);
    EXPECT_EQ(smc->GetSpaceBetween(), 240);

    // Borders over three paragraphs: the last one closes the group.
    before = test::input::Dump(*ed);
    Select("pierwszy", "trzeci");
    // For each side, 1 sets the border, 2 removes it and 0 leaves it alone. The four sides fill
    // 0xF, and the last selected paragraph also carries 0x400 as the group's end, giving 0x40F.
    smc->SetBorders(1, 1, 1, 1, 0);
    EXPECT_EQ(FindPar(*ed, "pierwszy")->GetOwnAttrDef(WPAT::BorderFlags, 0), 0xF);
    EXPECT_EQ(FindPar(*ed, "drugi")->GetOwnAttrDef(WPAT::BorderFlags, 0), 0xF);
    EXPECT_EQ(FindPar(*ed, "trzeci")->GetOwnAttrDef(WPAT::BorderFlags, 0), 0x40F);
    EXPECT_EQ(FindPar(*ed, "czwarty")->GetOwnAttrDef(WPAT::BorderFlags, 0), 0);
    Settle();
    const std::string afterFirst = test::input::Dump(*ed);
    // Leaving every side still moves the group's end.
    Select("pierwszy", "drugi");
    // Only the second side is removed: 0xF without bit 2 is 0xD. The selection now ends at
    // "drugi", so that paragraph gains the end mark and becomes 0x40D.
    smc->SetBorders(0, 2, 0, 0, 0);
    EXPECT_EQ(FindPar(*ed, "pierwszy")->GetOwnAttrDef(WPAT::BorderFlags, 0), 0xD);
    EXPECT_EQ(FindPar(*ed, "drugi")->GetOwnAttrDef(WPAT::BorderFlags, 0), 0x40D);
    ExpectUndoneTo(afterFirst);
    ExpectUndoneTo(before);
}

TEST_F(RichTextAttributes, BordersOnACellSelection)
{
    // Position 7 is the end of "czwarty", so the table is inserted behind the text.
    ed->TextCursor().MoveToParagraph(FindPar(*ed, "czwarty"), 7);
    ed->InsertTable(3, 3);
    Settle();
    TParagraph* table = ed->FindTable("");
    ASSERT_NE(table, nullptr);
    std::vector<std::vector<TParagraph*>> cells;
    for (TParagraph* row = table->FirstRow(); row; row = row->Next()) {
        cells.emplace_back();
        for (TParagraph* cell = row->FirstCell(); cell; cell = cell->NextCell()) cells.back().push_back(cell);
    }
    ASSERT_EQ(cells.size(), 3u);
    const std::string before = test::input::Dump(*ed);
    // The flags are saved beforehand because the cells outside the selection are compared with
    // their old values, whatever those are.
    std::vector<std::vector<int32_t>> old(3);
    for (size_t r = 0; r < 3; ++r)
        for (TParagraph* c : cells[r]) old[r].push_back(c->GetOwnAttrDef(WPAT::BorderFlags, 0));
    // B1..C2 selected, cell by cell as Ctrl+clicks do.
    ed->SelectCell(cells[0][1], false);
    ed->SelectCell(cells[0][2], true);
    ed->SelectCell(cells[1][1], true);
    ed->SelectCell(cells[1][2], true);
    for (TParagraph* c : {cells[0][1], cells[0][2], cells[1][1], cells[1][2]})
        ASSERT_TRUE(c->HasOwnState(wpps::SelectedMark));
    ASSERT_TRUE(cells[0][1]->HasOwnState(wpps::SelectedMark));
    ASSERT_TRUE(cells[1][2]->HasOwnState(wpps::SelectedMark));
    ASSERT_FALSE(cells[0][0]->HasOwnState(wpps::SelectedMark));

    // A line between two cells is held by one of them. Every selected cell gets bits 1 and 2, only
    // the right column gets 4 and only the bottom row 8, so the line between B1 and C1 is C1's bit
    // 1. The mask 0xF sets aside flags that are not sides.
    smc->SetBorders(1, 1, 1, 1, 1);
    EXPECT_EQ(cells[0][1]->GetOwnAttrDef(WPAT::BorderFlags, 0) & 0xF, 1 | 2);
    EXPECT_EQ(cells[0][2]->GetOwnAttrDef(WPAT::BorderFlags, 0) & 0xF, 1 | 2 | 4);
    EXPECT_EQ(cells[1][1]->GetOwnAttrDef(WPAT::BorderFlags, 0) & 0xF, 1 | 2 | 8);
    EXPECT_EQ(cells[1][2]->GetOwnAttrDef(WPAT::BorderFlags, 0) & 0xF, 1 | 2 | 4 | 8);
    // The cells outside keep theirs.
    EXPECT_EQ(cells[0][0]->GetOwnAttrDef(WPAT::BorderFlags, 0), old[0][0]);
    EXPECT_EQ(cells[2][1]->GetOwnAttrDef(WPAT::BorderFlags, 0), old[2][1]);
    ExpectUndoneTo(before);
}

TEST_F(RichTextAttributes, NumberingKindFindsOrAddsOneBulletStyle)
{
    ed->TextCursor().MoveToParagraph(FindPar(*ed, "drugi"), 1);
    TWPRTFNumberStyleCollection& styles = ed->RTFData()->Props()->NumberStyles();
    const std::string before = test::input::Dump(*ed);
    smc->SetNumberingKind(wp_bullet);
    const int32_t number = smc->GetNumberStyle();
    ASSERT_GT(number, 0);
    EXPECT_EQ(smc->GetNumberingKind(), int32_t(wp_bullet));
    const int32_t count = styles.Count();
    ed->TextCursor().MoveToParagraph(FindPar(*ed, "trzeci"), 1);
    // The second paragraph asks for bullets again and must get the same style number, with the
    // collection no longer than before.
    smc->SetNumberingKind(wp_bullet);
    EXPECT_EQ(smc->GetNumberStyle(), number);
    EXPECT_EQ(styles.Count(), count);
    // No level of the outline group numbers with leading zeros: nothing changes.
    const std::string bulleted = test::input::Dump(*ed);
    smc->SetNumberingKind(wp_01);
    EXPECT_EQ(smc->GetNumberStyle(), number);
    EXPECT_EQ(test::input::Dump(*ed), bulleted);
    smc->SetNumberingKind(0);
    EXPECT_EQ(smc->GetNumberStyle(), 0);
    EXPECT_EQ(smc->GetNumberingKind(), 0);
    // Three undos in all, with the one in the helper: the two bullets and the removal. The refused
    // wp_01 must leave no step behind, or the third undo would not reach the starting document.
    ed->Undo();
    ed->Undo();
    ExpectUndoneTo(before);
}

TEST_F(RichTextAttributes, ColorToIndexOnAFullPalette)
{
    TWPRTFProps& props = *ed->RTFData()->Props();
    const int32_t red = smc->ColorToIndex(0x0000FF, true);
    ASSERT_GT(red, 0);
    EXPECT_EQ(smc->ColorToIndex(0x0000FF, false), red);
    // Index 0 means "no palette colour". It is the answer for 0x1FFFFFFF even when adding is
    // allowed, and for an unknown colour when it is not.
    EXPECT_EQ(smc->ColorToIndex(0x1FFFFFFF, true), 0);
    EXPECT_EQ(smc->ColorToIndex(0x123456, false), 0);
    // No room left for another colour: the palette stays as it was.
    smc->PaletteLimit = props.ColorCount() - 1;
    const int32_t count = props.ColorCount();
    try {
        smc->ColorToIndex(0x654321, true);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "All colors in palette in use");
    }
    EXPECT_EQ(props.ColorCount(), count);
    EXPECT_EQ(smc->ColorToIndex(0x0000FF, true), red);
}

TEST_F(RichTextAttributes, ApplyFontAndTabStops)
{
    Select("drugi", "drugi");
    std::string before = test::input::Dump(*ed);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSize(14);
    font.setBold(true);
    font.setItalic(true);
    ed->ApplyFont(font, 0x00FF00);
    const uint32_t styles = smc->GetCharStyles();
    EXPECT_TRUE(styles & (1u << afsBold));
    EXPECT_TRUE(styles & (1u << afsItalic));
    EXPECT_FALSE(styles & (1u << afsUnderline));
    std::string name;
    smc->GetFontName(name);
    EXPECT_EQ(name, "Liberation Sans");
    EXPECT_FLOAT_EQ(smc->GetFontSize(), 14.0f);
    EXPECT_EQ(ed->RTFData()->Props()->GetColor(smc->GetTextColor()), 0x00FF00u);
    ExpectUndoneTo(before);

    // With none of the four set, all four go.
    Select("pierwszy", "drugi");
    // Bold and underline are set first, so that the plain font has something to remove.
    smc->IncludeStyles((1u << afsBold) | (1u << afsUnderline));
    QFont plain(QStringLiteral("Liberation Serif"));
    ed->ApplyFont(plain);
    EXPECT_EQ(smc->GetCharStyles() & 0xF, 0u);

    ed->HideSelection();
    ed->TextCursor().MoveToParagraph(FindPar(*ed, "trzeci"), 1);
    before = test::input::Dump(*ed);
    ed->ChangeTabStop(300000, tkLeft, false, 0, 0);
    TParagraph* third = FindPar(*ed, "trzeci");
    ASSERT_EQ(third->TabCount(), 1);
    int32_t pos = 0, colour = 0, fill = 0;
    TTabKind kind = tkLeft;
    third->GetTab(0, pos, colour, fill, kind);
    // Cut to 262143, which is beyond what a tab stop can hold: it stands at the last place one can.
    EXPECT_EQ(pos, kTabPositionMax);
    ExpectUndoneTo(before);
    ed->ChangeTabStop(1440, tkLeft, false, 0, 0);
    // The third argument true removes the stop at that position. 1440 twips are one inch.
    ed->ChangeTabStop(1440, tkLeft, true, 0, 0);
    EXPECT_EQ(FindPar(*ed, "trzeci")->TabCount(), 0);
}

TEST_F(RichTextAttributes, AssignCopiesTheParagraphAndCharacterSettings)
{
    ed->TextCursor().MoveToParagraph(FindPar(*ed, "drugi"), 1);
    // The bracket makes the six settings one change. Setting the line height also leaves the
    // spacing at 0, which the copy has to show as well.
    smc->BeginUpdate();
    smc->SetAlignment(1);
    smc->SetIndentLeft(720);
    smc->SetIndentFirst(-360);
    smc->SetSpaceAfter(120);
    smc->SetLineHeight(150);
    smc->SetShading(3);
    smc->EndUpdate();

    auto target = ShownRichText();
    target->Memo().EditOptions |= OptionBit(wpActivateUndo);
    ASSERT_TRUE(target->LoadFromString("{\\rtf1\\ansi cel\\par}", "RTF", true));
    Settle();
    const std::string before = test::input::Dump(*target);
    TWPSetModeControl& to = target->SetModeControl();
    to.Assign(*smc);
    EXPECT_EQ(to.GetAlignment(), 1);
    EXPECT_EQ(to.GetIndentLeft(), 720);
    EXPECT_EQ(to.GetIndentFirst(), -360);
    EXPECT_EQ(to.GetSpaceAfter(), 120);
    EXPECT_EQ(to.GetLineHeight(), 150);
    EXPECT_EQ(to.GetSpaceBetween(), 0);
    EXPECT_EQ(to.GetShading(), 3);
    // Fonts are compared by name, since the two editors hold separate documents and the target's
    // text names no font of its own.
    std::string a, b;
    to.GetFontName(a);
    smc->GetFontName(b);
    EXPECT_EQ(a, b);
    // One bracket, one undo step.
    Settle();
    // Undone by hand because ExpectUndoneTo works on ed, not on the target.
    target->Undo();
    Settle();
    EXPECT_EQ(test::input::Dump(*target), before);
}

}  // namespace
}  // namespace ov
