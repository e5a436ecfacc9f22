// Tests of paragraph text editing: a long random script checked after every step against a
// plain model of text, attribute words, object numbers and markers; and the edge cases.
#include "engine/model/paragraph.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/model/attr_cache.h"
#include "engine/model/rtf_props.h"
#include "engine/model/style_collection.h"
#include "engine/model/vcl_strings.h"
#include "paragraph_edit_support.h"

namespace ov {
namespace {

using test::EditBlock;
using test::NumberedObj;
using test::ObjNumberAt;

// One character of the reference model.
struct RefChar {
    char16_t c;
    uint32_t word;
    int32_t obj;
};
using RefPar = std::vector<RefChar>;

struct RefMarker {
    size_t par;
    int32_t pos;
};

class ParagraphEditTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        while (block.FirstPar()) block.FirstPar()->DeleteParagraph();
        EXPECT_EQ(NumberedObj::live, 0) << "text objects leaked or freed twice";
    }
    TParagraph* Par(std::u16string_view text, uint32_t word = 0)
    {
        TParagraph* p = block.Add();
        p->AppendText(text, word);
        return p;
    }
    std::vector<TParagraph*> Pars()
    {
        std::vector<TParagraph*> out;
        for (TParagraph* p = block.FirstPar(); p; p = p->Next()) out.push_back(p);
        return out;
    }

    TWPRTFProps props;
    EditBlock block {&props};
};

// --- the scripted sequence ---

class EditScript {
public:
    EditScript(EditBlock& block, uint32_t seed) : block_(block), rng_(seed) { }

    void Run(int steps)
    {
        TParagraph* first = block_.Add();
        ref_.push_back({});
        (void)first;
        for (int step = 0; step < steps; ++step) {
            Step();
            Compare(step);
            if (::testing::Test::HasFailure()) return;
        }
    }

private:
    int32_t Rand(int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng_); }
    std::vector<TParagraph*> Pars()
    {
        std::vector<TParagraph*> out;
        for (TParagraph* p = block_.FirstPar(); p; p = p->Next()) out.push_back(p);
        return out;
    }
    uint32_t RandomWord()
    {
        static const uint32_t flags[] = {0, 0, kCharWordChecked, kCharWordWrong | kCharHyphenPoint, kCharWordMark2};
        return uint32_t(Rand(0, 3)) | flags[Rand(0, 4)];
    }
    static void ClearMark(RefPar& p, int32_t i)
    {
        if (i >= 0 && i < int32_t(p.size())) p[size_t(i)].word &= kCharClearWordMarks;
    }
    void RefInsert(size_t pi, int32_t pos, const std::u16string& s, uint32_t word, int32_t obj)
    {
        RefPar& p = ref_[pi];
        ClearMark(p, pos - 1);
        ClearMark(p, pos);
        ClearMark(p, pos + 1);
        std::vector<RefChar> add;
        for (char16_t c : s) add.push_back({c, word, obj});
        p.insert(p.begin() + pos, add.begin(), add.end());
        for (RefMarker& m : markers_)
            if (m.par == pi && m.pos >= pos) m.pos += int32_t(s.size());
    }
    void RefDelete(size_t pi, int32_t pos, int32_t count)
    {
        RefPar& p = ref_[pi];
        p.erase(p.begin() + pos, p.begin() + pos + count);
        for (RefMarker& m : markers_)
            if (m.par == pi && m.pos > pos) m.pos = std::max(pos, m.pos - count);
    }
    std::u16string RandomText()
    {
        std::u16string s;
        int n = Rand(1, 4);
        for (int i = 0; i < n; ++i) s.push_back(char16_t(u"abcąęłźż "[Rand(0, 8)]));
        return s;
    }

    void Step()
    {
        std::vector<TParagraph*> pars = Pars();
        size_t pi = size_t(Rand(0, int32_t(pars.size()) - 1));
        TParagraph* par = pars[pi];
        RefPar& ref = ref_[pi];
        int32_t n = int32_t(ref.size());
        int32_t pos = Rand(0, n);
        switch (Rand(0, 11)) {
        case 0:
        case 1: {  // typing
            std::u16string s = RandomText();
            uint32_t word = RandomWord();
            ASSERT_EQ(par->InsertText(pos, s, word), pos + int32_t(s.size()));
            RefInsert(pi, pos, s, word, 0);
            break;
        }
        case 2: {  // an object
            uint32_t word = RandomWord();
            int32_t number = ++objects_;
            ASSERT_EQ(par->InsertTextObj(pos, std::make_unique<NumberedObj>(number), word, 1), pos + 1);
            RefInsert(pi, pos, std::u16string(1, char16_t(1)), word, number);
            break;
        }
        case 3: {  // one character
            if (pos == n) return;
            ASSERT_TRUE(par->DeleteChar(pos));
            ClearMark(ref, pos - 1);
            ClearMark(ref, pos + 1);
            RefDelete(pi, pos, 1);
            break;
        }
        case 4: {  // a range
            if (pos == n) return;
            int32_t count = Rand(1, 6);
            ASSERT_TRUE(par->DeleteChars(pos, count));
            RefDelete(pi, pos, std::min(count, n - pos));
            break;
        }
        case 5: {  // overwrite
            std::u16string s = RandomText();
            uint32_t word = RandomWord();
            par->OverwriteText(pos, s, word);
            size_t i = 0;
            for (; i < s.size() && pos + int32_t(i) < n; ++i) ref[size_t(pos) + i] = {s[i], word, 0};
            if (i < s.size()) RefInsert(pi, pos + int32_t(i), s.substr(i), word, 0);
            break;
        }
        case 6:
        case 7: {  // split
            TParagraph* tail = par->SplitAt(pos, false);
            ASSERT_EQ(tail, par->Next());
            RefPar rest(ref.begin() + pos, ref.end());
            ref.erase(ref.begin() + pos, ref.end());
            ref_.insert(ref_.begin() + ptrdiff_t(pi) + 1, rest);
            for (RefMarker& m : markers_) {
                if (m.par > pi)
                    ++m.par;
                else if (m.par == pi && m.pos >= pos)
                    m = {pi + 1, m.pos - pos};
            }
            break;
        }
        case 8: {  // join
            if (pi + 1 >= pars.size()) return;
            ASSERT_TRUE(par->JoinWithNext());
            for (RefMarker& m : markers_) {
                if (m.par == pi + 1)
                    m = {pi, m.pos + n};
                else if (m.par > pi + 1)
                    --m.par;
            }
            ref.insert(ref.end(), ref_[pi + 1].begin(), ref_[pi + 1].end());
            ref_.erase(ref_.begin() + ptrdiff_t(pi) + 1);
            break;
        }
        case 9: {  // replace a range with other text
            if (pos == n) return;
            int32_t len = std::min(Rand(1, 3), n - pos);
            std::u16string s = RandomText();
            par->ReplaceTextW(pos, len, s);
            if (int32_t(s.size()) == len) {
                for (int32_t i = 0; i < len; ++i) ref[size_t(pos + i)].c = s[size_t(i)];
            } else {
                uint32_t word = ref[size_t(pos)].word;
                RefDelete(pi, pos, len);
                RefInsert(pi, pos, s, word, 0);
            }
            break;
        }
        case 10: {  // deleted-mark removal
            if (n == 0) return;
            for (int32_t i = 0; i < n; ++i)
                if (Rand(0, 5) == 0) {
                    par->SetCharAttrAt(i, par->CharAttrAt(i) | kCharDeleted);
                    ref[size_t(i)].word |= kCharDeleted;
                }
            par->DeleteMarkedChars();
            std::vector<int32_t> removedBefore(size_t(n) + 1, 0);
            RefPar kept;
            for (int32_t i = 0; i < n; ++i) {
                bool gone = ref[size_t(i)].word & kCharDeleted;
                removedBefore[size_t(i) + 1] = removedBefore[size_t(i)] + (gone ? 1 : 0);
                if (!gone) kept.push_back(ref[size_t(i)]);
            }
            for (RefMarker& m : markers_)
                if (m.par == pi) m.pos -= removedBefore[size_t(std::min(m.pos, n))];
            ref = kept;
            break;
        }
        case 11: {  // a new marker
            block_.Mark(par, pos);
            markers_.push_back({pi, pos});
            break;
        }
        }
    }

    void Compare(int step)
    {
        std::vector<TParagraph*> pars = Pars();
        ASSERT_EQ(pars.size(), ref_.size()) << "step " << step;
        int32_t referenced = 0;
        for (size_t pi = 0; pi < pars.size(); ++pi) {
            TParagraph* par = pars[pi];
            const RefPar& ref = ref_[pi];
            par->Check();
            ASSERT_EQ(par->CharCount(), int32_t(ref.size())) << "step " << step << " paragraph " << pi;
            for (size_t i = 0; i < ref.size(); ++i) {
                ASSERT_EQ(par->Text()[i], ref[i].c) << "step " << step << " paragraph " << pi << " char " << i;
                ASSERT_EQ(par->CharAttrAt(int32_t(i)), ref[i].word)
                    << "step " << step << " paragraph " << pi << " char " << i;
                ASSERT_EQ(ObjNumberAt(*par, int32_t(i)), ref[i].obj)
                    << "step " << step << " paragraph " << pi << " char " << i;
                if (ref[i].obj) ++referenced;
            }
            for (const auto& o : par->TextObjects())
                if (o) {
                    ASSERT_EQ(o->ParentPar, par) << "step " << step;
                }
        }
        ASSERT_EQ(NumberedObj::live, referenced) << "step " << step << ": unused objects kept or used ones freed";
        ASSERT_EQ(block_.markers.size(), markers_.size());
        for (size_t i = 0; i < markers_.size(); ++i) {
            ASSERT_EQ(block_.markers[i].Par, pars[markers_[i].par]) << "step " << step << " marker " << i;
            ASSERT_EQ(block_.markers[i].Pos, markers_[i].pos) << "step " << step << " marker " << i;
        }
    }

    EditBlock& block_;
    std::mt19937 rng_;
    std::vector<RefPar> ref_;
    std::vector<RefMarker> markers_;
    int32_t objects_ = 0;
};

TEST_F(ParagraphEditTest, LongScriptMatchesThePlainModelAfterEveryStep)
{
    for (uint32_t seed : {1u, 7u, 2026u}) {
        SCOPED_TRACE(seed);
        EditScript(block, seed).Run(3000);
        while (block.FirstPar()) block.FirstPar()->DeleteParagraph();
        block.markers.clear();
    }
}

// --- edge cases ---

TEST_F(ParagraphEditTest, AttributeRunsSplitAndJoinAtTheirEdges)
{
    TParagraph* p = Par(u"aaa", 1);
    p->AppendText(u"bbb", 2);
    using Words = std::vector<uint32_t>;
    // Typing with the word before a run edge extends that run; another word splits a run.
    p->InsertText(3, u"x", 1);
    EXPECT_EQ(p->CharAttrRunEnd(0), 4);
    p->InsertText(1, u"y", 5);
    EXPECT_EQ(p->CharAttrWords(), (Words {1, 5, 1, 1, 1, 2, 2, 2}));
    EXPECT_EQ(p->CharAttrRunEnd(0), 1);
    EXPECT_EQ(p->CharAttrRunEnd(1), 2);
    // Deleting the odd character joins the two halves again.
    p->DeleteChars(1, 1);
    EXPECT_EQ(p->CharAttrRunEnd(0), 4);
    // Splitting at the run edge and joining again gives the same runs.
    TParagraph* tail = p->SplitAt(4, false);
    ASSERT_NE(tail, nullptr);
    EXPECT_EQ(p->CharAttrWords(), (Words {1, 1, 1, 1}));
    EXPECT_EQ(tail->CharAttrWords(), (Words {2, 2, 2}));
    ASSERT_TRUE(p->JoinWithNext());
    EXPECT_EQ(p->CharAttrWords(), (Words {1, 1, 1, 1, 2, 2, 2}));
    EXPECT_EQ(p->CharAttrRunEnd(3), 4);
    EXPECT_EQ(p->CharAttrRunEnd(4), 7);
    // Setting the second run's words one by one to the first's leaves one run.
    for (int32_t i = 4; i < 7; ++i) p->SetCharAttrAt(i, 1);
    EXPECT_EQ(p->CharAttrRunEnd(0), 7);
    // Removing marked characters across the edge of a run keeps the others' words.
    p->SetCharAttrAt(2, 1 | kCharDeleted);
    p->SetCharAttrAt(3, 1 | kCharDeleted);
    p->SetCharAttrAt(5, 3);
    EXPECT_TRUE(p->DeleteMarkedChars());
    EXPECT_EQ(p->Text(), u"aabbb");
    EXPECT_EQ(p->CharAttrWords(), (Words {1, 1, 1, 3, 1}));
    EXPECT_NO_THROW(p->Check());
}

TEST_F(ParagraphEditTest, InsertClearsNeighbourMarksAndMovesMarkers)
{
    TParagraph* p = Par(u"abcdef");
    for (int32_t i = 0; i < 6; ++i) p->SetCharAttrAt(i, 5 | kCharWordChecked | kCharWordWrong);
    size_t at3 = block.Mark(p, 3), at2 = block.Mark(p, 2);
    EXPECT_EQ(p->InsertText(3, u"xy", 7), 5);
    EXPECT_EQ(p->Text(), u"abcxydef");
    const uint32_t marked = 5 | kCharWordChecked | kCharWordWrong;
    const std::vector<uint32_t> expected {marked, marked, 5, 7, 7, 5, 5, marked};
    EXPECT_EQ(p->CharAttrWords(), expected);
    EXPECT_EQ(block.markers[at3].Pos, 5);
    EXPECT_EQ(block.markers[at2].Pos, 2);
}

TEST_F(ParagraphEditTest, DeleteCharsMovesMarkersInsideToTheStart)
{
    TParagraph* p = Par(u"0123456789");
    std::vector<size_t> m;
    for (int32_t pos : {1, 2, 3, 4, 5, 6, 9}) m.push_back(block.Mark(p, pos));
    EXPECT_TRUE(p->DeleteChars(2, 4));
    EXPECT_EQ(p->Text(), u"016789");
    std::vector<int32_t> got;
    for (size_t i : m) got.push_back(block.markers[i].Pos);
    EXPECT_EQ(got, (std::vector<int32_t> {1, 2, 2, 2, 2, 2, 5}));
    EXPECT_FALSE(p->DeleteChars(6, 1));
    EXPECT_TRUE(p->DeleteChars(4, 100));
    EXPECT_EQ(p->Text(), u"0167");
}

TEST_F(ParagraphEditTest, AMarkerScanThatFindsNoneClearsTheFlag)
{
    TParagraph* p = Par(u"abc");
    p->IncludeState(wpps::CursorMarker);
    p->InsertText(0, u"x", 0);
    EXPECT_FALSE(p->HasOwnState(wpps::CursorMarker));
}

TEST_F(ParagraphEditTest, DeletionsKeepTheLineRecordsInStep)
{
    TParagraph* p = Par(u"abcd efgh ijk");
    auto lines = [&] {
        std::vector<std::pair<int32_t, int32_t>> out;
        for (const TWPLineRecord& r : p->Lines()) out.push_back({r.Start, r.Length});
        return out;
    };
    p->MutableLines() = {TWPLineRecord {0, 5, 0, 0, 0, 0}, TWPLineRecord {5, 5, 0, 0, 0, 0},
                         TWPLineRecord {10, 3, 0, 0, 0, 0}};
    EXPECT_TRUE(p->DeleteChar(6));
    EXPECT_EQ(lines(), (std::vector<std::pair<int32_t, int32_t>> {{0, 5}, {5, 4}, {9, 3}}));
    // Marked characters: "b", "d" in line 0, "i" starting line 2.
    for (int32_t i : {1, 3, 9}) p->SetCharAttrAt(i, kCharDeleted);
    p->IncludeState(wpps::HasDeleted);
    EXPECT_TRUE(p->DeleteMarkedChars());
    EXPECT_EQ(p->Text(), u"ac egh jk");
    EXPECT_EQ(lines(), (std::vector<std::pair<int32_t, int32_t>> {{0, 3}, {3, 4}, {7, 2}}));
    EXPECT_FALSE(p->HasOwnState(wpps::HasDeleted));
    EXPECT_FALSE(p->DeleteMarkedChars());
}

TEST_F(ParagraphEditTest, DeletingAnObjectCharacterFreesItOnlyWhenUnused)
{
    TParagraph* p = Par(u"ab");
    p->InsertTextObj(1, std::make_unique<NumberedObj>(4), 0, 1);
    p->SetObjIndex(2, p->GetObjIndex(1));  // "b" refers to the same object
    EXPECT_TRUE(p->DeleteChar(1));
    EXPECT_EQ(NumberedObj::live, 1);
    EXPECT_EQ(ObjNumberAt(*p, 1), 4);
    EXPECT_TRUE(p->DeleteChar(1));
    EXPECT_EQ(NumberedObj::live, 0);
    EXPECT_FALSE(p->HasObjects());
}

TEST_F(ParagraphEditTest, SplitAtStartLeavesProtectionOnTheSecondParagraphOnly)
{
    TParagraph* p = Par(u"chroniony");
    p->SetAttr(WPAT::ParProtected, 1);
    p->SetAttr(WPAT::ParKeep, 1);
    p->SetAttr(WPAT::IndentLeft, 360);
    TParagraph* tail = p->SplitAt(0, false);
    EXPECT_EQ(p->Text(), u"");
    EXPECT_EQ(tail->Text(), u"chroniony");
    EXPECT_FALSE(p->HasOwnAttr(WPAT::ParProtected));
    EXPECT_FALSE(p->HasOwnAttr(WPAT::ParKeep));
    EXPECT_EQ(tail->GetOwnAttrDef(WPAT::ParProtected, 0), 1);
    EXPECT_EQ(tail->GetOwnAttrDef(WPAT::IndentLeft, 0), 360);
    EXPECT_EQ(p->GetOwnAttrDef(WPAT::IndentLeft, 0), 360);
}

TEST_F(ParagraphEditTest, SplitAtEndKeepsBordersOnlyWhenTheNextParagraphHasThem)
{
    TParagraph* p = Par(u"ramka");
    p->SetAttr(WPAT::BorderFlags, 15);
    EXPECT_FALSE(p->SplitAt(5, false)->HasOwnAttr(WPAT::BorderFlags));
    block.options.insert(wpAlwaysContinueBorderAfterCR);
    EXPECT_EQ(p->SplitAt(5, false)->GetOwnAttrDef(WPAT::BorderFlags, 0), 15);
}

TEST_F(ParagraphEditTest, SplitAtTheEndStartsTheNextStyle)
{
    TWPRTFStyleElement* heading = props.ParStyles().AddStyle("Nagłówek", kUsedByAll);
    TWPRTFStyleElement* body = props.ParStyles().AddStyle("Tekst", kUsedByAll);
    TWPRTFStyleElement* plain = props.ParStyles().AddStyle("Zwykły", kUsedByAll);
    heading->SetNextStyleName("Tekst");
    TParagraph* p = Par(u"Rozdział");
    p->SetStyleID(heading->ID());
    EXPECT_EQ(p->SplitAt(3, false)->StyleNumber(), heading->ID());
    EXPECT_EQ(p->SplitAt(3, false)->StyleNumber(), body->ID());
    TParagraph* q = Par(u"bez stylu");
    EXPECT_EQ(q->SplitAt(9, false)->StyleNumber(), 0);
    props.ParStyles().DefaultStyle = plain->ID();
    EXPECT_EQ(q->SplitAt(9, false)->StyleNumber(), plain->ID());
    block.options.insert(wpNoDefaultParStyles);
    EXPECT_EQ(q->SplitAt(9, false)->StyleNumber(), 0);
}

TEST_F(ParagraphEditTest, SplitMovesObjectsAndTheirCopiesStayApart)
{
    TParagraph* p = Par(std::u16string(600, u'x'));
    p->InsertTextObj(10, std::make_unique<NumberedObj>(1), 0, 1);
    p->InsertTextObj(550, std::make_unique<NumberedObj>(2), 0, 1);
    TParagraph* tail = p->SplitAt(20, false);
    EXPECT_EQ(ObjNumberAt(*p, 10), 1);
    EXPECT_EQ(ObjNumberAt(*tail, 530), 2);
    EXPECT_EQ(NumberedObj::live, 2);
    EXPECT_EQ(p->TextObjects().size(), 1u);
    EXPECT_TRUE(p->JoinWithNext());
    EXPECT_EQ(ObjNumberAt(*p, 550), 2);
    EXPECT_EQ(NumberedObj::live, 2);
}

// A paragraph long enough that a split leaves the longer half's records where they are: each
// half still holds its characters, words, objects and layout records, wherever it is cut, and
// the join gives the whole paragraph its records back.
TEST_F(ParagraphEditTest, SplitOfALongParagraphKeepsEveryRecordOfBothHalves)
{
    constexpr int32_t kLength = 70000;
    for (const int32_t at : {0, 1, 100, kLength / 2, kLength / 2 + 1, kLength - 100, kLength}) {
        SCOPED_TRACE(at);
        TParagraph* p = Par(u"");
        std::u16string text;
        for (int32_t i = 0; i < kLength; ++i) text += char16_t(u'a' + i % 26);
        for (int32_t i = 0; i < kLength; i += 7000) p->AppendText(text.substr(size_t(i), 7000), uint32_t(i / 7000 + 1));
        p->InsertTextObj(50, std::make_unique<NumberedObj>(1), 0, 1);
        p->InsertTextObj(kLength - 50, std::make_unique<NumberedObj>(2), 0, 1);
        p->EnsureLayoutArray();
        TWPCharLayouts& layout = p->MutableCharLayout();
        for (size_t i = 0; i < layout.size(); ++i)
            layout[i] = {uint16_t(i % 60000), uint16_t(i / 3), uint16_t(i % 7), uint16_t(i % 11)};
        const std::u16string whole(p->Text());
        std::vector<uint32_t> words;
        for (int32_t i = 0; i < p->CharCount(); ++i) words.push_back(p->CharAttrAt(i));
        const TWPCharLayouts records = p->CharLayout();
        const int32_t n = p->CharCount();
        TParagraph* tail = p->SplitAt(at, false);
        ASSERT_EQ(p->Text(), whole.substr(0, size_t(at)));
        ASSERT_EQ(tail->Text(), whole.substr(size_t(at)));
        ASSERT_EQ(p->CharLayout().size(), size_t(at));
        ASSERT_EQ(tail->CharLayout().size(), size_t(n - at));
        for (int32_t i = 0; i < n; ++i) {
            const TParagraph& half = i < at ? *p : *tail;
            const int32_t j = i < at ? i : i - at;
            ASSERT_EQ(half.CharAttrAt(j), words[size_t(i)]) << i;
            const TWPCharLayout& r = half.CharLayout()[size_t(j)];
            const TWPCharLayout& o = records[size_t(i)];
            ASSERT_TRUE(r.Height == o.Height && r.Width == o.Width && r.Ascent == o.Ascent && r.Distance == o.Distance)
                << i;
        }
        for (const auto& [objectAt, number] : {std::pair {50, 1}, std::pair {kLength - 50, 2}})
            EXPECT_EQ(ObjNumberAt(objectAt < at ? *p : *tail, objectAt < at ? objectAt : objectAt - at), number);
        // Joined again, the characters keep their records when both halves had all of theirs.
        EXPECT_TRUE(p->JoinWithNext());
        EXPECT_EQ(p->Text(), whole);
        ASSERT_EQ(p->CharLayout().size(), at > 0 ? size_t(n) : 0u);
        for (size_t i = 0; i < p->CharLayout().size(); ++i)
            ASSERT_EQ(p->CharLayout()[i].Width, records[i].Width) << i;
        p->DeleteParagraph();
        EXPECT_EQ(NumberedObj::live, 0);
    }
}

TEST_F(ParagraphEditTest, JoinRefusesTablesAndDifferentStylesWhenAsked)
{
    TParagraph* p = Par(u"a");
    TParagraph* t = Par(u"");
    t->SetParagraphType(wpptTable);
    EXPECT_FALSE(p->JoinWithNext());
    TParagraph* q = Par(u"b");
    q->SetStyleID(3);
    block.options.insert(wpfDontCombineDifferentStylePars);
    EXPECT_FALSE(t->JoinWithNext());  // a table does not join
    t->SetParagraphType(wpptDiv);
    EXPECT_FALSE(t->JoinWithNext());
    block.options.clear();
    EXPECT_TRUE(t->JoinWithNext());
    EXPECT_EQ(t->Text(), u"b");
}

TEST_F(ParagraphEditTest, ReplaceTextOfEqualLengthKeepsObjectsAndCacheIndexes)
{
    TParagraph* p = Par(u"abc", 3 | kCharWordWrong);
    p->InsertTextObj(1, std::make_unique<NumberedObj>(9), 4 | kCharWordChecked, 1);
    p->ReplaceText(0, 2, "xy");
    EXPECT_EQ(p->Text(), u"xybc");
    EXPECT_EQ(p->CharAttrAt(0), 3u);
    EXPECT_EQ(p->CharAttrAt(1), 4u);
    EXPECT_EQ(ObjNumberAt(*p, 1), 9);
    p->ReplaceText(2, 2, "zzz");
    EXPECT_EQ(p->Text(), u"xyzzz");
    EXPECT_EQ(p->CharAttrAt(2), 3u);
}

TEST_F(ParagraphEditTest, EditsRecordOneUndoStepEach)
{
    test::UndoSpy spy;
    props.SetUndoOwner(&spy);
    TParagraph* p = Par(u"abcdef");
    block.recording = true;
    p->OverwriteText(4, u"xyz", 0);  // overwrites two, inserts one: one step
    ASSERT_EQ(spy.calls.size(), 1u);
    EXPECT_EQ(spy.calls[0].action, 2);
    EXPECT_EQ(spy.calls[0].undoName, meutInput - meutNone);
    spy.calls.clear();
    TParagraph* tail = p->SplitAt(2, false);
    // Undo joins the halves again: the head's attributes (action 5) and the half split off
    // (13) frame the tail's attribute list, which records its own changes (action 5).
    ASSERT_GE(spy.calls.size(), 2u);
    EXPECT_EQ(spy.calls.front().object, p);
    EXPECT_EQ(spy.calls.front().action, 5);
    EXPECT_EQ(spy.calls.back().object, tail);
    EXPECT_EQ(spy.calls.back().action, 13);
    for (size_t i = 1; i + 1 < spy.calls.size(); ++i) {
        EXPECT_EQ(spy.calls[i].object, tail);
        EXPECT_EQ(spy.calls[i].action, 5);
    }
    EXPECT_TRUE(block.recording);
    spy.calls.clear();
    p->DeleteChars(0, 1);
    ASSERT_EQ(spy.calls.size(), 1u);
    EXPECT_EQ(spy.calls[0].undoName, meutDeleteText - meutNone);
    block.recording = false;
    p->InsertText(0, u"q", 0);
    EXPECT_EQ(spy.calls.size(), 1u);
    props.SetUndoOwner(nullptr);
}

TEST_F(ParagraphEditTest, SetTextAndAssignTextDropCarriageReturnsAndObjects)
{
    TParagraph* p = Par(u"ab", 12);
    p->AppendTextObj(std::make_unique<NumberedObj>(1), 12);
    size_t m = block.Mark(p, 3);
    p->SetText(u"x\ry");
    EXPECT_EQ(p->Text(), u"xy");
    EXPECT_EQ(p->CharAttrWords(), (std::vector<uint32_t> {12, 12}));
    EXPECT_EQ(NumberedObj::live, 0);
    EXPECT_EQ(block.markers[m].Pos, 2);  // no marker beyond the text
    p->AssignText(u"\r\rz", 5);
    EXPECT_EQ(p->Text(), u"z");
    EXPECT_EQ(p->CharAttrWords(), (std::vector<uint32_t> {5}));
}

TEST_F(ParagraphEditTest, MoveCharKeepsTheObjectWithinAndAcrossParagraphs)
{
    TParagraph* p = Par(u"abc");
    TParagraph* q = Par(u"12");
    p->InsertTextObj(0, std::make_unique<NumberedObj>(3), 6, 1);
    p->MoveChar(0, *p, 4);  // after "c": the destination counts the moved character
    EXPECT_EQ(p->Text(), u"abc\x01");
    EXPECT_EQ(ObjNumberAt(*p, 3), 3);
    p->MoveChar(3, *q, 1);
    EXPECT_EQ(p->Text(), u"abc");
    EXPECT_EQ(q->Text(),
              u"1\x01"
              u"2");
    EXPECT_EQ(ObjNumberAt(*q, 1), 3);
    EXPECT_EQ(q->CharAttrAt(1), 6u);
    EXPECT_EQ(NumberedObj::live, 1);
    EXPECT_EQ(p->InsertCharsFrom(1, *q, 10), 4);
    EXPECT_EQ(p->Text(),
              u"a1\x01"
              u"2bc");
    EXPECT_EQ(NumberedObj::live, 2);
    EXPECT_EQ(p->InsertCharsFrom(0, *p, 2), 2);
    EXPECT_EQ(p->Text(),
              u"a1a1\x01"
              u"2bc");
}

TEST_F(ParagraphEditTest, CopiesCloneTextObjectsAndChildren)
{
    TParagraph* p = Par(u"abc", 2);
    p->AppendTextObj(std::make_unique<NumberedObj>(5), 2);
    p->AppendChild(new TParagraph(&block, &props))->AppendText(u"child", 0);
    TParagraph* copy = p->CreateCopy(true, true);
    EXPECT_EQ(p->Next(), copy);
    EXPECT_EQ(copy->Text(), p->Text());
    EXPECT_EQ(ObjNumberAt(*copy, 3), 5);
    EXPECT_NE(copy->ObjectAt(3), p->ObjectAt(3));
    ASSERT_NE(copy->FirstChild(), nullptr);
    EXPECT_EQ(copy->FirstChild()->Text(), u"child");
    copy->Check();
    TParagraph* shallow = p->CreateCopy(false, false);
    EXPECT_EQ(shallow->Text(), u"");
    EXPECT_EQ(shallow->MarkAttr, 2u);
    EXPECT_EQ(shallow->FirstChild(), nullptr);
    EXPECT_EQ(NumberedObj::live, 2);
}

TEST_F(ParagraphEditTest, CopyToAnotherDocumentCarriesLooksAndTheStyle)
{
    TWPRTFStyleElement* quote = props.ParStyles().AddStyle("Cytat", kUsedByAll);
    quote->TextStyle().SetAttr(WPAT::IndentLeft, 567);
    TWPCharAttrRecord look;
    look.Set(WPAT::CharFont, uint16_t(props.AddFontName("Garamond")));
    look.Set(WPAT::CharColor, uint16_t(props.ColorToIndex(0x3366CC)));
    look.Set(WPAT::CharFontSize, 1300);
    TParagraph* p = Par(u"");
    p->InsertTextWithAttrRec(0, u"żółw", look);
    p->SetCharAttrAt(1, p->CharAttrAt(1) | kCharWordChecked);
    p->AppendTextObj(std::make_unique<NumberedObj>(8), p->CharAttrAt(0));
    p->SetStyleID(quote->ID());
    p->AppendChild(new TParagraph(&block, &props))->AppendText(u"dziecko", 0);

    TWPRTFProps otherProps;
    otherProps.AddFontName("Arial");
    EditBlock other(&otherProps);
    TParagraph* copy = p->CopyToBlock(&other, &otherProps);
    other.SetFirstPar(copy);
    EXPECT_EQ(copy->Text(), u"żółw");
    TWPCharAttrRecord r;
    ASSERT_TRUE(otherProps.AttrCache().GetRecord(copy->CharAttrAt(0), r));
    EXPECT_EQ(otherProps.GetFontName(r.Value(WPAT::CharFont)), "Garamond");
    EXPECT_EQ(otherProps.GetColor(r.Value(WPAT::CharColor)), 0x3366CCu);
    EXPECT_EQ(r.Value(WPAT::CharFontSize), 1300);
    EXPECT_EQ(copy->CharAttrAt(1), copy->CharAttrAt(0) | kCharWordChecked);
    EXPECT_EQ(ObjNumberAt(*copy, 4), 8);
    TWPRTFStyleElement* copied = otherProps.ParStyles().FindStyleByNumber(copy->StyleNumber());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->Name(), "Cytat");
    EXPECT_EQ(copied->TextStyle().GetOwnAttrDef(WPAT::IndentLeft, 0), 567);
    ASSERT_NE(copy->FirstChild(), nullptr);
    EXPECT_EQ(copy->FirstChild()->Text(), u"dziecko");
    copy->Check();
}

TEST_F(ParagraphEditTest, MoveDownAndUpSwapSiblings)
{
    TParagraph* a = Par(u"a");
    TParagraph* b = Par(u"b");
    a->MoveDown();
    EXPECT_EQ(block.FirstPar(), b);
    EXPECT_EQ(b->Next(), a);
    a->MoveUp();
    EXPECT_EQ(block.FirstPar(), a);
    a->Check();
}

TEST_F(ParagraphEditTest, ClearCharAttributesKeepsOnlyTheFlagBits)
{
    TParagraph* p = Par(u"ab", 7 | kCharWordChecked);
    p->MarkAttr = 7;
    p->SetAttr(WPAT::CharFontSize, 1200);
    p->ClearCharAttributes(true);
    EXPECT_EQ(p->CharAttrWords(), (std::vector<uint32_t> {kCharWordChecked, kCharWordChecked}));
    EXPECT_EQ(p->MarkAttr, 0u);
    EXPECT_FALSE(p->HasOwnAttr(WPAT::CharFontSize));
}

}  // namespace
}  // namespace ov
