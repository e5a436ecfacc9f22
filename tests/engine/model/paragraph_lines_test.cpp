// Tests of the line and position queries over a laid-out paragraph.
#include "engine/model/paragraph.h"

#include <gtest/gtest.h>

#include "engine/model/text_obj.h"
#include "model_test_support.h"

namespace ov {
namespace {

class ParagraphLinesTest : public ::testing::Test {
protected:
    // A paragraph laid out in lines of the given lengths; every character is 30 wide and
    // the first of each line stands at shift.
    TParagraph* Laid(std::u16string_view text, std::initializer_list<int32_t> lengths, int32_t shift = 0)
    {
        TParagraph* p = block.Add();
        p->AppendText(text, 0);
        p->EnsureLayoutArray();
        int32_t start = 0;
        for (int32_t len : lengths) {
            TWPLineRecord r;
            r.Start = start;
            r.Length = len;
            r.Height = 200;
            p->MutableLines().push_back(r);
            for (int32_t i = start; i < start + len; ++i)
                p->MutableCharLayout()[size_t(i)] = {100, 30, 80, uint16_t(i == start ? shift : 30)};
            start += len;
        }
        p->ExcludeState(wpps::LinesInvalid);
        return p;
    }

    // A block whose document may have the option that lets frames raise the height.
    struct Block : test::TestBlock {
        using TestBlock::TestBlock;
        bool HasFormatOptionEx(TWPFormatOptionEx option) const override
        {
            return option == wpfKeepNUsesParImages && keepNUsesParImages;
        }
        bool keepNUsesParImages = false;
    };

    TWPRTFProps props;
    Block block {&props};
};

TEST_F(ParagraphLinesTest, LineBoundsAndTheLineOfAPosition)
{
    TParagraph* p = Laid(u"abcd efgh ij", {5, 5, 2});
    EXPECT_EQ(p->LineCount(), 3);
    EXPECT_EQ(p->LineStart(1), 5);
    EXPECT_EQ(p->LineStart(7), 10);  // clipped to the last line
    EXPECT_EQ(p->LineEnd(0), 4);
    EXPECT_EQ(p->LineEnd(2), 11);
    EXPECT_EQ(p->LineLength(3), 0);
    EXPECT_EQ(p->LineOfPos(7, false), 1);
    EXPECT_EQ(p->LineOfPos(5, false), 1);
    EXPECT_EQ(p->LineOfPos(5, true), 0);  // the end of line 0
    EXPECT_EQ(p->LineOfPos(12, true), 2);
    EXPECT_EQ(p->LineOfPos(40, false), 2);
    EXPECT_EQ(p->PosInLine(7), 2);
    EXPECT_EQ(p->PosOfColumnInLine(7, 4), 9);
    EXPECT_EQ(p->PosOfColumnInLine(7, 40), 10);
    p->IncludeState(wpps::LinesInvalid);
    EXPECT_EQ(p->LineEnd(1), 0);
    EXPECT_EQ(p->LineStart(1), 0);
}

TEST_F(ParagraphLinesTest, AFinalLineFeedStartsTheLastLineAfterIt)
{
    TParagraph* p = Laid(u"ab\n", {2, 1});
    EXPECT_EQ(p->LineStart(1), 3);
    EXPECT_EQ(p->LineOfPos(2, false), 0);
}

TEST_F(ParagraphLinesTest, XOfAPositionSumsTheDistances)
{
    TParagraph* p = Laid(u"abcdef", {3, 3}, 100);
    p->SetAttr(WPAT::Alignment, 1);
    EXPECT_EQ(p->XFromPos(0, 0), 100);  // the alignment shift of the first character
    EXPECT_EQ(p->XFromPos(0, 2), 160);
    EXPECT_EQ(p->XFromPos(0, 3), 190);  // end of the line: after the last character
    EXPECT_EQ(p->XFromPos(1, 1), 130);
    EXPECT_EQ(p->XFromPos(9, 1), 130);  // clipped to the last line
    EXPECT_EQ(p->XFromPos(0, 9), 0);  // beyond the layout records
    p->SetCharXOffset(1, 400, false);
    EXPECT_EQ(p->XFromPos(0, 1), 400);
}

TEST_F(ParagraphLinesTest, PositionUnderAnX)
{
    TParagraph* p = Laid(u"abcdef", {6}, 100);
    bool on = false;
    EXPECT_EQ(p->PosFromX(0, 125, on), 1);
    EXPECT_TRUE(on);
    on = false;
    EXPECT_EQ(p->PosFromX(0, 155, on), 2);  // the last third of "b" belongs to "c"
    EXPECT_TRUE(on);
    on = false;
    EXPECT_EQ(p->PosFromX(0, 5000, on), 6);
    EXPECT_FALSE(on);
    p->SetAttr(WPAT::Alignment, 2);
    EXPECT_EQ(p->PosFromX(0, 40, on), 0);
    EXPECT_TRUE(on);
    p->IncludeState(wpps::LinesInvalid);
    EXPECT_EQ(p->PosFromX(0, 155, on), 0);
}

TEST_F(ParagraphLinesTest, RightToLeftOffsetsFindTheCharacter)
{
    TParagraph* p = Laid(u"\u05D0\u05D1\u05D2", {3});
    p->IncludeState(wpps::RightToLeft);
    p->SetCharXOffset(0, 300, true);
    p->SetCharXOffset(1, 270, true);
    bool on = false;
    EXPECT_EQ(p->PosFromX(0, 255, on), 1);
    EXPECT_TRUE(on);
    int32_t x = 0, h = 0, w = 0;
    ASSERT_TRUE(p->GetCharXOffset(0, x, h, w));
    EXPECT_EQ(x, 300);
    EXPECT_EQ(w, -30);
    EXPECT_EQ(h, 100);
    EXPECT_FALSE(p->GetCharXOffset(2, x, h, w));
}

TEST_F(ParagraphLinesTest, HeightsOfParagraphsTablesAndRows)
{
    TParagraph* p = Laid(u"abcdef", {3, 3});
    EXPECT_EQ(p->CalcHeight(), 400);
    EXPECT_EQ(p->GetMaxCharExtent(), 100);
    TParagraph* table = block.Add();
    table->SetParagraphType(wpptTable);
    TParagraph* row = table->AppendChild(nullptr);
    row->SetParagraphType(wpptRow);
    TParagraph* low = row->AppendChild(nullptr);
    TParagraph* high = row->AppendChild(nullptr);
    low->MutableLines().resize(1);
    low->MutableLines()[0].Height = 300;
    high->MutableLines().resize(1);
    high->MutableLines()[0].Height = 100;
    high->AppendChild(nullptr)->MutableLines().assign(3, TWPLineRecord {0, 0, 0, 0, 150, 0});
    EXPECT_EQ(row->CalcHeight(), 550);
    EXPECT_EQ(table->CalcHeight(), 550);
}

TEST_F(ParagraphLinesTest, DeeplyNestedTablesSumWithoutRecursion)
{
    // Each cell holds a line of 10 and, but for the innermost, a nested table: as many tables
    // (three paragraph levels each) as the model's depth limit holds.
    constexpr int kLevels = (kMaxParagraphDepth + 1) / 3;
    TParagraph* outer = block.Add();
    TParagraph* table = outer;
    for (int level = 0; level < kLevels; ++level) {
        table->SetParagraphType(wpptTable);
        TParagraph* row = table->AppendChild(nullptr);
        row->SetParagraphType(wpptRow);
        TParagraph* cell = row->AppendChild(nullptr);
        cell->MutableLines().assign(1, TWPLineRecord {0, 0, 0, 0, 10, 0});
        if (level + 1 < kLevels) table = cell->AppendChild(nullptr);
    }
    EXPECT_EQ(outer->CalcHeight(), 10 * kLevels);
}

TEST_F(ParagraphLinesTest, FramesRelativeToTheParagraphAddToItsHeight)
{
    TParagraph* p = Laid(u"ab", {2});  // 200 high
    auto frame = [&](int32_t relY, int32_t height, uint8_t wrap) {
        auto o = std::make_unique<TWPTextObj>();
        o->Mode |= wpobjmode::RelativeToPar;
        o->SetRelY(relY);
        o->SetHeight(height);
        o->SetWrap(wrap);
        p->AppendTextObj(std::move(o), 0);
    };
    frame(720, 720, 6);  // 1440 twips = 96 pixels, added
    EXPECT_EQ(p->CalcHeight(), 296);
    frame(0, 7200, 1);  // 480 pixels: counts only when asked
    EXPECT_EQ(p->CalcHeight(), 296);
    block.keepNUsesParImages = true;
    EXPECT_EQ(p->CalcHeight(), 480);
}

TEST_F(ParagraphLinesTest, SteppingThroughCharactersAcrossParagraphs)
{
    TParagraph* a = Laid(u"ab", {2});
    block.Add();  // empty: skipped
    TParagraph* c = Laid(u"c", {1});
    TParagraph* par = a;
    int32_t pos = 1;
    ASSERT_TRUE(TParagraph::GetNextCharPos(par, pos));
    EXPECT_EQ(par, c);
    EXPECT_EQ(pos, 0);
    EXPECT_FALSE(TParagraph::GetNextCharPos(par, pos));
    EXPECT_EQ(par, c);
    pos = 9;
    EXPECT_FALSE(TParagraph::GetNextCharPos(par, pos));
    EXPECT_EQ(pos, 1);  // clipped
    pos = 0;
    ASSERT_TRUE(TParagraph::GetPrevCharPos(par, pos));
    EXPECT_EQ(par, a);
    EXPECT_EQ(pos, 1);
}

TEST_F(ParagraphLinesTest, RightToLeftTest)
{
    TParagraph* p = block.Add();
    p->AppendText(u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD ala ma, kota 12", 0);
    struct Case {
        int32_t pos;
        bool def;
        bool rtl;
    } cases[] = {
        {0, false, true},  // Hebrew letter
        {4, false, true},  // space between Hebrew words
        {13, false, false},  // space between Latin words
        {15, false, false},  // Latin letter
        {16, true, false},  // comma after Latin text
        {99, true, true},  // outside: the default
        {99, false, false},
    };
    for (const Case& c : cases) EXPECT_EQ(p->IsRTLAt(c.pos, c.def), c.rtl) << c.pos;
    p->IncludeState(wpps::RightToLeft);
    EXPECT_TRUE(p->IsRTLAt(14, false));
    EXPECT_FALSE(p->IsRTLAt(int32_t(p->Text().size()) - 1, true));  // a digit
    EXPECT_TRUE(p->IsRTLAt(99, false));
}

// What measuring and the layout write lives apart from the paragraph; a paragraph that was
// never laid out reads the old defaults, and copies and splits carry what they carried.
TEST_F(ParagraphLinesTest, LayoutFieldsReadDefaultsAndCopyAsBefore)
{
    TParagraph* fresh = block.Add();
    fresh->AppendText(u"ab", 0);
    const TParagraph& plain = *fresh;
    EXPECT_EQ(plain.MinWidth(), 0);
    EXPECT_EQ(plain.MaxWidth(), 0);
    EXPECT_EQ(plain.MeasuredWidth(), 0);
    EXPECT_EQ(plain.HotMark(), 0);
    EXPECT_EQ(plain.FirstPage(), 0);
    EXPECT_EQ(plain.Paddings(), (std::array<int32_t, 4> {}));
    EXPECT_TRUE(plain.CharLayout().empty());
    EXPECT_TRUE(plain.Lines().empty());
    EXPECT_EQ(plain.LineCount(), 0);
    fresh->SetLineCount(0);
    fresh->ClearLines();
    EXPECT_EQ(fresh->LineCount(), 0);
    // Editing a paragraph without layout records leaves them empty.
    fresh->InsertText(1, u"xy", 0);
    fresh->DeleteChars(0, 1);
    EXPECT_TRUE(plain.CharLayout().empty());

    TParagraph* p = Laid(u"abcd", {4});
    p->SetMinMaxWidth(40, 120);
    p->SetMeasuredWidth(1440);
    p->SetHotMark(7);
    p->SetFirstPage(3);
    p->SetPaddings({1, 2, 3, 4});
    EXPECT_EQ(p->MinWidth(), 40);
    EXPECT_EQ(p->MaxWidth(), 120);
    EXPECT_EQ(p->Paddings()[3], 4);

    // A copy takes the layout records and the measured width, not the lines or the rest.
    TParagraph* copy = p->CreateCopy(true, false);
    EXPECT_EQ(copy->CharLayout().size(), 4u);
    EXPECT_EQ(copy->CharLayout()[1].Width, 30);
    EXPECT_EQ(copy->MeasuredWidth(), 1440);
    EXPECT_TRUE(copy->Lines().empty());
    EXPECT_EQ(copy->MinWidth(), 0);
    EXPECT_EQ(copy->HotMark(), 0);
    EXPECT_EQ(copy->FirstPage(), 0);

    // A split hands the records after the split and the first page on.
    TParagraph* second = p->SplitAt(1, false);
    EXPECT_EQ(p->CharLayout().size(), 1u);
    EXPECT_EQ(second->CharLayout().size(), 3u);
    EXPECT_EQ(second->FirstPage(), 3);
    EXPECT_EQ(second->MeasuredWidth(), 0);
}

}  // namespace
}  // namespace ov
