// Tests of the attribute word runs: a random script checked after every step against a plain
// vector of words, the splitting and joining of runs at their edges, and the paragraph's run
// queries.
#include "engine/model/char_attr_runs.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/model/paragraph.h"

namespace ov {
namespace {

// Runs built from a list of words, one per position.
TWPCharAttrRuns RunsOf(const std::vector<uint32_t>& words)
{
    TWPCharAttrRuns runs;
    for (uint32_t w : words) runs.Resize(runs.Size() + 1, w);
    return runs;
}

void ExpectSame(const TWPCharAttrRuns& runs, const std::vector<uint32_t>& ref)
{
    ASSERT_NO_THROW(runs.Check());
    ASSERT_EQ(runs.Words(), ref);
    for (int32_t i = 0; i < int32_t(ref.size()); ++i) {
        ASSERT_EQ(runs.At(i), ref[size_t(i)]) << i;
        // The run end is the next change of word, since neighbouring runs differ.
        int32_t end = i + 1;
        while (end < int32_t(ref.size()) && ref[size_t(end)] == ref[size_t(i)]) ++end;
        ASSERT_EQ(runs.RunEnd(i), end) << i;
    }
}

TEST(CharAttrRuns, RandomScriptMatchesPlainWords)
{
    for (uint32_t seed : {1u, 42u, 2026u}) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        auto pick = [&rng](int32_t n) { return int32_t(rng() % uint32_t(n)); };
        TWPCharAttrRuns runs;
        std::vector<uint32_t> ref;
        for (int step = 0; step < 4000; ++step) {
            const int32_t size = int32_t(ref.size());
            const uint32_t word = uint32_t(pick(4));  // few words, so that runs join often
            switch (pick(size > 200 ? 6 : 5)) {
            case 0: {
                const int32_t at = pick(size + 1), n = 1 + pick(5);
                runs.Insert(at, n, word);
                ref.insert(ref.begin() + at, size_t(n), word);
                break;
            }
            case 1:
                if (size > 0) {
                    const int32_t at = pick(size);
                    runs.Set(at, word);
                    ref[size_t(at)] = word;
                }
                break;
            case 2:
                if (size > 0) {
                    const int32_t at = pick(size), n = 1 + pick(6);
                    runs.Erase(at, n);
                    ref.erase(ref.begin() + at, ref.begin() + std::min(size, at + n));
                }
                break;
            case 3: {
                const int32_t n = pick(size + 6);
                runs.Resize(n, word);
                ref.resize(size_t(n), word);
                break;
            }
            case 4: {
                const int32_t from = pick(size + 1), to = from + pick(size - from + 1);
                const TWPCharAttrRuns copy = runs;
                const std::vector<uint32_t> refCopy = ref;
                runs.AppendRange(copy, from, to);
                ref.insert(ref.end(), refCopy.begin() + from, refCopy.begin() + to);
                break;
            }
            default:
                runs.Transform([](uint32_t w) { return w / 2; });
                for (uint32_t& w : ref) w /= 2;
                break;
            }
            ASSERT_NO_FATAL_FAILURE(ExpectSame(runs, ref)) << "step " << step;
        }
    }
}

TEST(CharAttrRuns, EditsAtRunEdgesSplitAndJoinRuns)
{
    using Words = std::vector<uint32_t>;
    enum Op { kSet, kInsert, kErase };
    struct Case {
        const char* name;
        Op op;
        int32_t at;
        int32_t count;  // of Insert and Erase
        uint32_t word;  // of Set and Insert
        Words after;
        int32_t runs;
    };
    // Starting from 1 1 2 2 3 3 (three runs).
    const Case cases[] = {
        {"set the middle of nothing new", kSet, 2, 0, 2, {1, 1, 2, 2, 3, 3}, 3},
        {"set a run's first to the previous word", kSet, 2, 0, 1, {1, 1, 1, 2, 3, 3}, 3},
        {"set a run's last to the next word", kSet, 3, 0, 3, {1, 1, 2, 3, 3, 3}, 3},
        {"set a run's first to a new word", kSet, 0, 0, 9, {9, 1, 2, 2, 3, 3}, 4},
        {"set a run's last to a new word", kSet, 5, 0, 9, {1, 1, 2, 2, 3, 9}, 4},
        {"set inside a run splits it", kSet, 1, 0, 9, {1, 9, 2, 2, 3, 3}, 4},
        {"insert the run's word", kInsert, 3, 2, 2, {1, 1, 2, 2, 2, 2, 3, 3}, 3},
        {"insert at a run start the previous word", kInsert, 2, 1, 1, {1, 1, 1, 2, 2, 3, 3}, 3},
        {"insert at a run start a new word", kInsert, 2, 1, 9, {1, 1, 9, 2, 2, 3, 3}, 4},
        {"insert inside a run splits it", kInsert, 1, 2, 9, {1, 9, 9, 1, 2, 2, 3, 3}, 5},
        {"insert at the end joins the last run", kInsert, 6, 1, 3, {1, 1, 2, 2, 3, 3, 3}, 3},
        {"erase a whole run joins nothing", kErase, 2, 2, 0, {1, 1, 3, 3}, 2},
        {"erase across runs", kErase, 1, 4, 0, {1, 3}, 2},
        {"erase past the end stops there", kErase, 4, 9, 0, {1, 1, 2, 2}, 2},
        {"erase everything", kErase, 0, 6, 0, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TWPCharAttrRuns runs = RunsOf({1, 1, 2, 2, 3, 3});
        ASSERT_EQ(runs.RunCount(), 3);
        if (c.op == kSet) runs.Set(c.at, c.word);
        if (c.op == kInsert) runs.Insert(c.at, c.count, c.word);
        if (c.op == kErase) runs.Erase(c.at, c.count);
        ExpectSame(runs, c.after);
        EXPECT_EQ(runs.RunCount(), c.runs);
    }
    // Erasing the run between two of one word joins them into one.
    TWPCharAttrRuns runs = RunsOf({1, 1, 2, 1});
    runs.Erase(2, 1);
    ExpectSame(runs, {1, 1, 1});
    EXPECT_EQ(runs.RunCount(), 1);
    // Setting the one character between two runs of its new word joins all three.
    runs = RunsOf({4, 5, 4});
    runs.Set(1, 4);
    EXPECT_EQ(runs.RunCount(), 1);
}

TEST(CharAttrRuns, ParagraphWalksItsWordsByRuns)
{
    TParagraph par(nullptr, nullptr);
    par.AppendText(u"abc", 0);
    // Without words every character has word 0 and one run covers the text.
    EXPECT_FALSE(par.HasCharAttrArray());
    EXPECT_EQ(par.CharAttrRunEnd(0), 3);
    EXPECT_EQ(par.CharAttrRunEnd(5), 6);  // outside the text: that position alone
    par.AppendText(u"defg", 7);
    par.SetCharAttrAt(5, 8);
    EXPECT_EQ(par.CharAttrWords(), (std::vector<uint32_t> {0, 0, 0, 7, 7, 8, 7}));
    EXPECT_EQ(par.CharAttrRunEnd(0), 3);
    EXPECT_EQ(par.CharAttrRunEnd(3), 5);
    EXPECT_EQ(par.CharAttrRunEnd(6), 7);
    EXPECT_EQ(par.CharAttrAt(-1), 0u);
    EXPECT_EQ(par.CharAttrAt(7), 0u);
    // The walk gives every word, forwards and after stepping back.
    TWPCharAttrWalk walk(par);
    std::vector<uint32_t> seen;
    for (int32_t i = 0; i < par.CharCount(); ++i) seen.push_back(walk.At(i));
    EXPECT_EQ(seen, par.CharAttrWords());
    EXPECT_EQ(walk.At(4), 7u);
    EXPECT_EQ(walk.At(2), 0u);
    EXPECT_EQ(walk.At(5), 8u);
    EXPECT_EQ(walk.At(9), 0u);
    // Removing the odd word joins the runs again.
    par.SetCharAttrAt(5, 7);
    EXPECT_EQ(par.CharAttrRunEnd(3), 7);
}

}  // namespace
}  // namespace ov
