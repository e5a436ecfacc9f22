// A long scripted and a random sequence of edits of the Polish text (typing, formatting,
// splitting, joining, deleting ranges, rows and tables, replacing): every undo gives back the
// dump taken before its step, every redo the dump after it, and undoing all gives the start.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "engine/model/attr_table.h"
#include "engine/model/text_finder.h"
#include "engine/model/undo_stack.h"
#include "tests/engine/model/editing_support.h"
#include "tests/engine/model/table_support.h"

namespace ov {
namespace {

// Drives random or scripted edits through an editing document and proves that each can be undone
// and redone exactly. Step wraps one edit in one undo group and stores the dumps around it in
// history; RandomEdit picks an edit and hands it to Step. UndoAllAndRedo then walks history
// backwards and forwards against those dumps, so every change after the start dump has to go
// through Step. The ASSERT macros leave only the function or lambda they stand in, so the tests
// ask HasFatalFailure before they go on.
class RandomEditScript {
public:
    explicit RandomEditScript(uint32_t seed) : rng_(seed)
    {
        for (int round = 0; round < 3; ++round)
            for (const auto& l : test::PolishLines()) ed.AddW(l);
        TParagraph* table = test::BuildTable(Nth(2), {{"a1", "a2"}, {"b1", "b2"}, {"c1", "c2"}});
        test::AddPair(Nth(0), 2, Nth(1), 4, wpobjBookmark, 1, "zakładka");
        test::AddPair(table->FirstCell(), 0, table->FirstCell(), 1, wpobjHyperlink, 2, "łącze");
        ed.Cursor().MoveToParagraph(Nth(0), 0);
        // Drops the steps left by the set-up, so that undoing everything ends at the filled
        // document and not at an empty one.
        ed.doc.ClearUndo();
    }
    TParagraph* Nth(int i)
    {
        // The walk stops at the last top-level paragraph, so an index past the end gives that one:
        // Nth(9) among four paragraphs is the fourth. Null comes back only for a body without
        // paragraphs.
        TParagraph* p = ed.body->PeekFirstPar();
        while (p && p->Next() && i-- > 0) p = p->Next();
        return p;
    }
    // Any paragraph with text room in tree order (cells and their children too).
    TParagraph* AnyText()
    {
        std::vector<TParagraph*> all;
        // Table and row nodes are left out because they only hold other nodes; cells stay in. At
        // least one paragraph must remain, as the pick below indexes the list without a check.
        for (TParagraph* p = ed.body->PeekFirstPar(); p; p = p->NextInTree())
            if (p->ParagraphType() != wpptTable && p->ParagraphType() != wpptRow) all.push_back(p);
        return all[Rand(int32_t(all.size()))];
    }
    // Gives 0 to n - 1. For n of 1 or less it gives 0 and draws nothing from the generator, so the
    // numbers that follow for a seed depend on the sizes met on the way.
    int32_t Rand(int32_t n) { return n <= 1 ? 0 : int32_t(rng_() % uint32_t(n)); }

    // Runs one edit as one undo step; records the dumps to check against.
    void Step(const char* name, const std::function<void()>& edit)
    {
        const std::string before = ed.Dump();
        const int32_t steps = ed.doc.GetUndoStack().StepCount();
        ed.doc.BeginUndoGroup();
        edit();
        ed.doc.EndUndoGroup();
        // Closes the step, so that the next edit cannot be merged into this one.
        ed.doc.StartNewUndoStep();
        std::string problem;
        ASSERT_TRUE(test::MarkerPairsWhole(*ed.body, &problem)) << name << ": " << problem;
        const std::string after = ed.Dump();
        const int32_t added = ed.doc.GetUndoStack().StepCount() - steps;
        // An edit may find nothing to do, such as a split that lands on a cell. It is then kept
        // out of history, but the dump must not have changed either.
        if (added == 0) {
            ASSERT_EQ(after, before) << name << " changed the document without an undo step";
            return;
        }
        // UndoAllAndRedo calls Undo once per history entry, so a group that left two steps would
        // shift every later comparison.
        ASSERT_EQ(added, 1) << name;
        history.push_back({name, before, after, lastRange});
        lastRange.clear();
    }

    void RandomEdit()
    {
        // Values 0 to 6 have their own case and 7 falls to the default, so each kind of edit has
        // about one chance in eight.
        switch (Rand(8)) {
        case 0:
            Step("typing", [&] {
                TParagraph* p = AnyText();
                // The + 1 lets the text also go in after the last character: with 5 characters the
                // position is 0 to 5.
                p->InsertText(Rand(p->CharCount() + 1), u"źdźbło ", 0);
            });
            break;
        case 1:
            Step("formatting", [&] { AnyText()->SetAttr(WPAT::IndentLeft, 100 * (1 + Rand(9))); });
            break;
        case 2:
            Step("splitting", [&] {
                TParagraph* p = AnyText();
                if (!p->IsCell()) p->SplitAt(Rand(p->CharCount() + 1), false);
            });
            break;
        case 3:
            Step("joining", [&] {
                TParagraph* p = AnyText();
                // The last paragraph has nothing to join with, and a following node with children,
                // such as a table, is not joined.
                if (!p->IsCell() && p->Next() && !p->Next()->HasChildren()) p->JoinWithNext();
            });
            break;
        case 4:
            Step("deleting a range", [&] {
                TParagraph* a = AnyText();
                TParagraph* b = AnyText();
                if (ed.engine.ComparePositions(a, 0, b, 0) > 0) std::swap(a, b);
                // In tree order: a before b.
                bool ordered = false;
                // Checks the order by walking from a: if b is not met before the tree ends, b
                // stands in front and the two are swapped. When both are the same paragraph it is
                // met at once.
                for (TParagraph* p = a; p; p = p->NextInTree())
                    if (p == b) ordered = true;
                if (!ordered) std::swap(a, b);
                int32_t sp = Rand(a->CharCount() + 1), ep = Rand(b->CharCount() + 1);
                // Positions in two different paragraphs need no ordering; only within one
                // paragraph can the end fall before the start.
                if (a == b && ep < sp) std::swap(sp, ep);
                // Noted before the deletion, since the paragraphs whose paths it names may be gone
                // afterwards.
                lastRange =
                    test::PathOf(a) + "@" + std::to_string(sp) + ".." + test::PathOf(b) + "@" + std::to_string(ep);
                ed.Cursor().DeleteRange(a, sp, false, true, ep, b);
            });
            break;
        case 5:
            Step("deleting a row", [&] {
                TParagraph* p = AnyText();
                // Outside a table this leaves only the lambda; Step goes on, finds no new step and
                // checks that nothing changed.
                if (!p->Cell()) return;
                ed.Cursor().MoveToParagraph(p, 0);
                ed.Cursor().SelectRow(false);
                ed.Cursor().DeleteSelection(false, true);
            });
            break;
        case 6:
            Step("replacing", [&] {
                TWPTextFinder& f = ed.Cursor().Finder();
                f.ToStart();
                f.ReplaceAll(Rand(2) ? u"łódź" : u"ą", u"ŁÓDKA");
            });
            break;
        default:
            Step("deleting a selection", [&] {
                TParagraph* a = AnyText();
                ed.Cursor().MoveToParagraph(a, 0);
                // Selects from a random position to the end of the same paragraph; when the draw
                // equals CharCount the selection is empty.
                ed.Cursor().SetSelection(a, Rand(a->CharCount() + 1), a->CharCount(), a);
                ed.Cursor().DeleteSelection(false, true);
            });
            break;
        }
    }

    // Undoes every step, checking each dump, then redoes every step.
    void UndoAllAndRedo(const std::string& start)
    {
        for (auto it = history.rbegin(); it != history.rend(); ++it) {
            ASSERT_TRUE(ed.doc.Undo()) << it->name;
            ASSERT_EQ(ed.Dump(), it->before) << "undo of " << it->name << " " << it->detail;
            ASSERT_TRUE(test::MarkerPairsWhole(*ed.body)) << it->name;
        }
        // Also covers a run in which no edit was recorded, where the loop above compares nothing.
        EXPECT_EQ(ed.Dump(), start);
        for (const auto& h : history) {
            ed.doc.Redo();
            ASSERT_EQ(ed.Dump(), h.after) << "redo of " << h.name;
        }
    }

    struct Done {
        std::string name, before, after, detail;
    };
    // Set while a range deletion runs; Step copies it into the record's detail, which the failure
    // message of an undo prints.
    std::string lastRange;
    std::vector<Done> history;
    test::EditingDocument ed;

private:
    std::mt19937 rng_;
};

TEST(UndoScriptTest, ScriptedEditsOfThePolishText)
{
    RandomEditScript s(1);
    const std::string start = s.ed.Dump();
    s.Step("typing", [&] { s.Nth(0)->InsertText(3, u"Ćma ", 0); });
    s.Step("formatting", [&] { s.Nth(1)->SetAttr(WPAT::IndentFirst, 360); });
    s.Step("splitting", [&] { s.Nth(1)->SplitAt(5, false); });
    s.Step("joining", [&] { s.Nth(0)->JoinWithNext(); });
    s.Step("deleting a range", [&] { s.ed.Cursor().DeleteRange(s.Nth(0), 4, false, true, 3, s.Nth(3)); });
    s.Step("deleting a row", [&] {
        TParagraph* table = nullptr;
        for (TParagraph* p = s.ed.body->PeekFirstPar(); p; p = p->Next())
            if (p->ParagraphType() == wpptTable) table = p;
        ASSERT_NE(table, nullptr);
        s.ed.Cursor().MoveToParagraph(table->RowByIndex(1)->FirstChild(), 0);
        s.ed.Cursor().SelectRow(false);
        s.ed.Cursor().DeleteSelection(false, true);
    });
    s.Step("replacing", [&] {
        s.ed.Cursor().Finder().ToStart();
        s.ed.Cursor().Finder().ReplaceAll(u"łódź", u"statek");
    });
    s.Step("deleting the table", [&] {
        TParagraph* table = nullptr;
        for (TParagraph* p = s.ed.body->PeekFirstPar(); p; p = p->Next())
            if (p->ParagraphType() == wpptTable) table = p;
        ASSERT_NE(table, nullptr);
        // The selection ends behind the last character of the last cell, so it spans every cell of
        // the table.
        TParagraph* last = table->LastRow()->LastCell();
        s.ed.Cursor().MoveToParagraph(table->FirstCell(), 0);
        s.ed.Cursor().SetSelection(table->FirstCell(), 0, last->CharCount(), last);
        s.ed.Cursor().DeleteSelection(false, true);
    });
    s.Step("deleting everything", [&] {
        // The last top-level node may be a container, so the end position is taken from the
        // deepest last paragraph.
        TParagraph* last = s.ed.body->GetLastPar()->LastDescendant();
        s.ed.Cursor().DeleteRange(s.ed.body->PeekFirstPar(), 0, false, true, last->CharCount(), last);
    });
    // Step leaves out edits that did nothing, so nine entries prove that each scripted edit really
    // changed the document.
    EXPECT_EQ(s.history.size(), 9u);
    s.UndoAllAndRedo(start);
}

TEST(UndoScriptTest, RandomEditsAreUndoneToTheStart)
{
    for (uint32_t seed : {11u, 23u, 37u, 41u, 59u, 61u, 73u, 97u}) {
        // Puts the seed into each failure message, which is enough to run the same sequence again.
        SCOPED_TRACE(seed);
        RandomEditScript s(seed);
        const std::string start = s.ed.Dump();
        for (int i = 0; i < 80 && !::testing::Test::HasFatalFailure(); ++i) s.RandomEdit();
        if (::testing::Test::HasFatalFailure()) return;
        s.UndoAllAndRedo(start);
        if (::testing::Test::HasFatalFailure()) return;
    }
}

// Typing steps whose paragraph is found again by the shape the tree kept since the snapshot,
// mixed with splits, joins and a paragraph inserted in front that change the shape: each
// undo gives back the text of its own paragraph, never of the one that now stands there.
TEST(UndoScriptTest, TypingAroundChangesOfTheTreeShape)
{
    for (uint32_t seed : {5u, 6u, 7u}) {
        SCOPED_TRACE(seed);
        RandomEditScript s(seed);
        const std::string start = s.ed.Dump();
        for (int i = 0; i < 120 && !::testing::Test::HasFatalFailure(); ++i) {
            // Every ten rounds hold one split, one join, one paragraph in front and seven typings:
            // 12, 12, 12 and 84 in 120 rounds.
            switch (i % 10) {
            case 3:
                s.Step("splitting", [&] {
                    TParagraph* p = s.AnyText();
                    if (!p->IsCell()) p->SplitAt(s.Rand(p->CharCount() + 1), false);
                });
                break;
            case 6:
                s.Step("joining", [&] {
                    TParagraph* p = s.AnyText();
                    if (!p->IsCell() && p->Next() && !p->Next()->HasChildren()) p->JoinWithNext();
                });
                break;
            case 9:
                s.Step("a paragraph in front", [&] {
                    TParagraph* first = s.ed.body->PeekFirstPar();
                    // A split at 0 leaves an empty paragraph in front, which moves every following
                    // top-level paragraph one place on.
                    first->SplitAt(0, false);
                });
                break;
            default:
                s.Step("typing", [&] {
                    TParagraph* p = s.AnyText();
                    p->InsertText(s.Rand(p->CharCount() + 1), u"ż", 0);
                });
                break;
            }
        }
        if (::testing::Test::HasFatalFailure()) return;
        s.UndoAllAndRedo(start);
        if (::testing::Test::HasFatalFailure()) return;
    }
}

}  // namespace
}  // namespace ov
