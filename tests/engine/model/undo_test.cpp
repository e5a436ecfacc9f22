// Tests of the undo stack (groups, limit, checkpoints, value events) and of the document's
// snapshots: every undo and redo gives back the dump taken before or after the step.
#include <gtest/gtest.h>

#include <functional>

#include "engine/model/data_collection.h"
#include "engine/model/rtf_props.h"
#include "engine/model/section_props.h"
#include "engine/model/style_collection.h"
#include "engine/model/text_header.h"
#include "engine/model/undo_snapshot.h"
#include "engine/model/undo_stack.h"
#include "tests/engine/model/editing_support.h"
#include "tests/engine/model/table_support.h"

namespace ov {
namespace {

std::unique_ptr<TWPUndoObject> IntStep(std::vector<int>& log, int value)
{
    auto step = std::make_unique<TWPUndoObject>(wpundokind::IntegerValue);
    step->IntegerValue = value;
    step->OnApply = [&log, value](TWPUndoStack&, void*, TWPUndoObject*& s) {
        log.push_back(value);
        s = nullptr;
    };
    return step;
}

TEST(UndoStackTest, LimitGroupsCheckpointsAndRedo)
{
    std::vector<int> log;
    {
        TWPUndoStack stack;
        stack.SetMaxCount(2);
        for (int i = 1; i <= 3; ++i) {
            stack.StartNewStep();
            stack.AddUndoObject(false, IntStep(log, i));
        }
        EXPECT_EQ(stack.UndoCount(), 2);  // the oldest went
        stack.Undo();
        stack.Undo();
        EXPECT_FALSE(stack.Undo());
        EXPECT_EQ(log, (std::vector<int> {3, 2}));
    }
    log.clear();
    {
        TWPUndoStack stack;
        stack.BeginGroup();
        for (int i = 1; i <= 10; ++i) stack.AddUndoObject(false, IntStep(log, i));
        EXPECT_FALSE(stack.EndGroup());
        EXPECT_FALSE(stack.Undo());  // all ten in one undo
        EXPECT_EQ(log.size(), 10u);
        EXPECT_EQ(log.front(), 10);
    }
    log.clear();
    {
        TWPUndoStack stack;
        stack.AddUndoObject(false, IntStep(log, 1));
        stack.AddUndoObject(false, std::make_unique<TWPUndoObject>(wpundokind::Checkpoint));
        EXPECT_TRUE(stack.CanUndo());
        stack.Undo();  // the checkpoint is skipped, step 1 applied
        EXPECT_EQ(log, (std::vector<int> {1}));
        stack.AddUndoObject(false, std::make_unique<TWPUndoObject>(wpundokind::Checkpoint));
        EXPECT_FALSE(stack.CanUndo());
        EXPECT_EQ(stack.CheckpointCount(), 1);
        stack.AddUndoObject(true, IntStep(log, 7));
        EXPECT_TRUE(stack.CanRedo());
        stack.AddUndoObject(false, IntStep(log, 8));  // a new edit empties the redo list
        EXPECT_FALSE(stack.CanRedo());
    }
}

TEST(UndoStackTest, ValueEventsAndMerging)
{
    TWPUndoStack stack;
    std::string seen;
    int32_t seenId = 0;
    stack.OnUndoStringAction = [&](TWPUndoStack&, void*, TWPUndoObject*& s, int32_t id, const std::string& v) {
        seen = v;
        seenId = id;
        s = nullptr;
    };
    bool generic = false;
    stack.OnApplyUndoAction = [&](TWPUndoStack&, void*, TWPUndoObject*&) { generic = true; };
    auto step = std::make_unique<TWPUndoObject>(wpundokind::StringValue);
    step->StringValue = "Łódź";
    step->ID = 42;
    stack.AddOrMergeUndoObject(false, std::move(step));
    auto same = std::make_unique<TWPUndoObject>(wpundokind::StringValue);
    same->ID = 42;
    stack.AddOrMergeUndoObject(false, std::move(same));  // merges: dropped
    EXPECT_EQ(stack.UndoCount(), 1);
    stack.Undo();
    EXPECT_EQ(seen, "Łódź");
    EXPECT_EQ(seenId, 42);
    EXPECT_FALSE(generic);  // the string handler took it
}

class DocumentUndoTest : public ::testing::Test {
protected:
    DocumentUndoTest()
    {
        for (const auto& line : test::PolishLines()) ed.AddW(line);
    }
    TParagraph* Par(int i) { return ed.body->PeekFirstPar()->ChildByIndex(0) ? nullptr : Nth(i); }
    TParagraph* Nth(int i)
    {
        TParagraph* p = ed.body->PeekFirstPar();
        while (p && i-- > 0) p = p->Next();
        return p;
    }
    TWPUndoStack& Stack() { return ed.doc.GetUndoStack(); }
    // One edit as one undo group, as the editor opens one for every command.
    void Step(const std::function<void()>& edit)
    {
        ed.doc.BeginUndoGroup();
        edit();
        ed.doc.EndUndoGroup();
    }
    test::EditingDocument ed;
};

TEST_F(DocumentUndoTest, TypingInOneParagraphIsOneSnapshotUntilANewStep)
{
    const std::string before = ed.Dump();
    TParagraph* p = Nth(0);
    p->InsertText(0, u"a", 0);
    p->InsertText(1, u"b", 0);
    p->InsertText(2, u"c", 0);
    EXPECT_EQ(Stack().UndoCount(), 1);
    const std::string afterThree = ed.Dump();
    ed.doc.StartNewUndoStep();
    p->InsertText(3, u"d", 0);
    EXPECT_EQ(Stack().UndoCount(), 2);
    EXPECT_TRUE(ed.doc.Undo());
    EXPECT_EQ(ed.Dump(), afterThree);
    EXPECT_TRUE(ed.doc.Undo());
    EXPECT_EQ(ed.Dump(), before);
    EXPECT_FALSE(ed.doc.Undo());
    EXPECT_FALSE(ed.doc.UndoInProgress());
    ed.doc.Redo();
    EXPECT_EQ(ed.Dump(), afterThree);
    ed.doc.Redo();
    EXPECT_NE(ed.Dump().find("abcdZa"), std::string::npos);
}

TEST_F(DocumentUndoTest, SplitJoinAndInsertedParagraphComeBack)
{
    const std::string d0 = ed.Dump();
    Step([&] { Nth(1)->SplitAt(6, false); });
    const std::string d1 = ed.Dump();
    Step([&] { Nth(0)->JoinWithNext(); });
    const std::string d2 = ed.Dump();
    TParagraph* added = nullptr;
    Step([&] { added = Nth(0)->SplitAt(Nth(0)->CharCount(), false); });  // a new empty paragraph
    Step([&] {
        ed.body->RecordUndo = false;
        ed.doc.RecordUndo(added, wpundoact::Subtree, 3, 0, false);
        added->DeleteParagraph();
        ed.body->RecordUndo = true;
    });
    EXPECT_EQ(ed.Dump(), d2);
    ed.doc.Undo();  // the deletion
    ed.doc.Undo();  // the insertion
    EXPECT_EQ(ed.Dump(), d2);
    ed.doc.Undo();
    EXPECT_EQ(ed.Dump(), d1);
    ed.doc.Undo();
    EXPECT_EQ(ed.Dump(), d0);
    ed.doc.Redo();
    EXPECT_EQ(ed.Dump(), d1);
    ed.doc.Redo();
    EXPECT_EQ(ed.Dump(), d2);
}

// Return and the join in a long paragraph are undone by joining and splitting again: every cut,
// also at the ends and where the halves carry their own keep flags, styles and mark attributes,
// gives back the document before and after it exactly (a cut at the start leaves an empty
// paragraph, into which the join brings the other's mark attribute).
TEST_F(DocumentUndoTest, SplitsAndJoinsOfALongParagraphComeBackExactly)
{
    TWPRTFStyleElement* heading = ed.doc.Props()->ParStyles().AddStyle("Nagłówek", 0);
    ed.body->RecordUndo = false;
    TParagraph* p = Nth(1);
    std::u16string text;
    while (text.size() < 70000)
        for (const auto& line : test::PolishLines()) text += line;
    p->AppendText(text, 0);
    p->SetAttr(WPAT::ParKeep, 1);
    p->SetStyleID(heading->ID());
    ed.body->RecordUndo = true;
    const int32_t n = p->CharCount();
    for (const int32_t at : {0, 3, n / 2, n - 3, n}) {
        SCOPED_TRACE(at);
        const std::string d0 = ed.Dump();
        Step([&] { Nth(1)->SplitAt(at, false); });
        const std::string d1 = ed.Dump();
        ASSERT_NE(d1, d0);
        Step([&] { Nth(1)->JoinWithNext(); });
        const std::string d2 = ed.Dump();
        ed.doc.Undo();
        EXPECT_EQ(ed.Dump(), d1);
        ed.doc.Undo();
        EXPECT_EQ(ed.Dump(), d0);
        ed.doc.Redo();
        EXPECT_EQ(ed.Dump(), d1);
        ed.doc.Redo();
        EXPECT_EQ(ed.Dump(), d2);
        ed.doc.Undo();
        EXPECT_EQ(ed.Dump(), d1);
        ed.doc.Undo();
        EXPECT_EQ(ed.Dump(), d0);
        ASSERT_EQ(Nth(1)->CharCount(), n);
    }
}

TEST_F(DocumentUndoTest, AttributesStyleElementsAndRedoSwitch)
{
    const std::string d0 = ed.Dump();
    Nth(2)->SetAttr(WPAT::IndentLeft, 720);
    Nth(2)->SetAttr(WPAT::SpaceAfter, 120);
    EXPECT_EQ(Stack().UndoCount(), 1);
    TWPTextStyle style(ed.doc.Props());
    style.SetAttr(WPAT::IndentLeft, 100);  // not a paragraph: nothing recorded
    EXPECT_EQ(Stack().UndoCount(), 1);
    ed.doc.RedoOption = false;
    ed.doc.Undo();
    EXPECT_EQ(ed.Dump(), d0);
    EXPECT_FALSE(ed.doc.CanRedo());
    EXPECT_FALSE(ed.doc.Redo());
}

TEST_F(DocumentUndoTest, ANewEditAfterUndoEmptiesRedoAndClearEmptiesTheStack)
{
    Nth(0)->InsertText(0, u"x", 0);
    ed.doc.Undo();
    EXPECT_TRUE(ed.doc.CanRedo());
    Nth(1)->InsertText(0, u"y", 0);
    EXPECT_FALSE(ed.doc.CanRedo());
    EXPECT_TRUE(ed.doc.CanUndo());
    ed.doc.Clear(false, false);
    EXPECT_FALSE(ed.doc.CanUndo());
    EXPECT_FALSE(ed.doc.Undo());
}

TEST_F(DocumentUndoTest, AGroupEndsOnlyTheGroupItBegan)
{
    // Recording switched off between a group's begin and its end: the end closes the group
    // begun (else every later edit joined it), and the end of a group begun while recording
    // was off leaves the outer group open (else the outer command came apart).
    const std::string d0 = ed.Dump();
    ed.doc.BeginUndoGroup();
    Nth(0)->InsertText(0, u"a", 0);
    ed.doc.DisableUndo();
    ed.doc.EndUndoGroup();
    ed.doc.EnableUndo();
    const std::string d1 = ed.Dump();
    ed.doc.StartNewUndoStep();
    Nth(1)->InsertText(0, u"b", 0);
    ed.doc.Undo();
    EXPECT_EQ(ed.Dump(), d1);
    ed.doc.Undo();
    EXPECT_EQ(ed.Dump(), d0);

    ed.doc.BeginUndoGroup();
    Nth(0)->InsertText(0, u"c", 0);
    ed.doc.DisableUndo();
    ed.doc.BeginUndoGroup();
    ed.doc.EnableUndo();
    ed.doc.EndUndoGroup();
    Nth(1)->InsertText(0, u"d", 0);
    ed.doc.EndUndoGroup();
    EXPECT_FALSE(Stack().InGroup());
    ed.doc.Undo();  // both letters: one command
    EXPECT_EQ(ed.Dump(), d0);
}

TEST_F(DocumentUndoTest, CaretAndMarkersKeepTheirPlaceWhenUndoPutsCopiesBack)
{
    // Undo and redo put copies in the place of the paragraphs they restore (a table with its
    // cells, the whole text): the caret and a marker in paragraphs that go stand at the same
    // place in the copies, not at the start of the text.
    TParagraph* table = test::BuildTable(Nth(0), {{"a1", "a2"}, {"b1", "b2"}});
    auto cell = [&](int row, int column) { return table->RowByIndex(row)->ChildByIndex(column); };
    struct Case {
        const char* what;
        int32_t action;
        std::function<TParagraph*()> caretPar, markerPar;
        int32_t caretPos, markerPos;
    };
    const Case cases[] = {
        {"a table and its cells", wpundoact::ParWithChildren, [&] { return cell(1, 1); }, [&] { return cell(0, 1); }, 1,
         2},
        {"the whole text", wpundoact::WholeText, [&] { return Nth(3); }, [&] { return Nth(2); }, 4, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ed.doc.Cursor().PlaceCaret(c.caretPar(), c.caretPos);
        const int32_t marker = ed.doc.Cursor().AddMarkerAt(c.markerPar(), c.markerPos);
        const std::string before = ed.Dump();
        ed.doc.BeginUndoGroup();
        ed.doc.RecordUndo(c.action == wpundoact::WholeText ? Nth(0) : table, c.action, 3, 0, false);
        cell(0, 0)->InsertText(0, u"x", 0);
        ed.doc.EndUndoGroup();
        const std::string after = ed.Dump();
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round == 0 ? "undo" : "redo");
            if (round == 0)
                ed.doc.Undo();
            else
                ed.doc.Redo();
            EXPECT_EQ(ed.Dump(), round == 0 ? before : after);
            table = Nth(1);
            ASSERT_EQ(table->ParagraphType(), wpptTable);
            EXPECT_EQ(ed.doc.Cursor().CaretPar(), c.caretPar());
            EXPECT_EQ(ed.doc.Cursor().CaretPos(), c.caretPos);
            const TWPPositionMarker& m = ed.doc.Cursor().Markers()[size_t(marker - 1)];
            EXPECT_EQ(m.Par, c.markerPar());
            EXPECT_EQ(m.Pos, c.markerPos);
        }
        ed.doc.Undo();
        table = Nth(1);
        ed.doc.Cursor().Markers().resize(size_t(marker - 1));
    }
}

TEST_F(DocumentUndoTest, MarginChangesAreStepsOfTheirOwnAndGoBackWhereTheyCameFrom)
{
    TTextHeader& page = ed.doc.Header();
    page.SetLeftMargin(1134);
    page.SetTopMargin(1134);
    // A section with margins of its own, and one that takes the page setup's.
    TWPRTFSectionProps* own = ed.doc.AddSectionProps();
    own->SetLocalFlags(wpsecMargins);
    own->SetLeftMargin(500);
    TWPRTFSectionProps* inherits = ed.doc.AddSectionProps();
    inherits->SetLocalFlags(0);
    Nth(0)->InsertText(0, u"x", 0);
    const int32_t before = Stack().UndoCount();

    ed.doc.RecordMarginsUndo(own->SectionID);
    own->SetLeftMargin(900);
    ed.doc.RecordMarginsUndo(inherits->SectionID);
    inherits->SetTopMargin(2000);  // goes to the page setup
    ed.doc.RecordMarginsUndo(0);
    page.SetLeftMargin(3000);
    ASSERT_EQ(page.TopMargin(), 2000);
    // Each change is one step, separate from the typing before them.
    EXPECT_EQ(Stack().UndoCount(), before + 3);
    EXPECT_TRUE(ed.doc.Undo());
    EXPECT_EQ(page.LeftMargin(), 1134);
    EXPECT_EQ(page.TopMargin(), 2000);
    EXPECT_TRUE(ed.doc.Undo());
    EXPECT_EQ(page.TopMargin(), 1134);
    EXPECT_EQ(inherits->LocalFlags() & wpsecMargins, 0);
    EXPECT_EQ(inherits->TopMargin(), 1134);
    EXPECT_TRUE(ed.doc.Undo());
    EXPECT_EQ(own->LeftMargin(), 500);
    EXPECT_EQ(page.LeftMargin(), 1134);
    EXPECT_NE(Nth(0)->Text().find(u"x"), std::u16string::npos);
    // Redo, one margin change at a time.
    ed.doc.Redo();
    EXPECT_EQ(own->LeftMargin(), 900);
    EXPECT_EQ(page.TopMargin(), 1134);
    ed.doc.Redo();
    EXPECT_EQ(page.TopMargin(), 2000);
    EXPECT_EQ(page.LeftMargin(), 1134);
    ed.doc.Redo();
    EXPECT_EQ(page.LeftMargin(), 3000);
    // Undone again after the redo.
    EXPECT_TRUE(ed.doc.Undo());
    EXPECT_EQ(page.LeftMargin(), 1134);
    // Nothing is recorded while undo is switched off.
    ed.doc.DisableUndo();
    const int32_t count = Stack().UndoCount();
    ed.doc.RecordMarginsUndo(0);
    EXPECT_EQ(Stack().UndoCount(), count);
    ed.doc.EnableUndo();
}

}  // namespace
}  // namespace ov
