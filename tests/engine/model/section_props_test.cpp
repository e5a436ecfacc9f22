// Tests of page setup: the document's header, sections that take groups from it, the page
// size table and the section text with its limits.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/section_props.h"
#include "engine/model/text_header.h"
#include "model_test_support.h"

namespace ov {
namespace {

// Checks page setup from the header down to the paragraphs. A section reads and writes a group of
// values through its parent header until its local flags claim that group, and both report changes
// to an owner, here a stub that counts the reports and supplies the properties and a page count.
// Sections are built parent first so that their reset can take over the header's values. Sizes are
// in twips, 1440 to the inch, and the pixel copies follow from the resolution in the owner's
// properties.
struct Owner : IWPSectionOwner {
    TWPRTFProps* props = nullptr;
    int32_t changes = 0;
    int32_t pages = kNoBodyBlock;
    TWPRTFProps* SectionRTFProps() const override { return props; }
    void PageSetupChanged() override { ++changes; }
    int32_t BodyPagesOfSection(int32_t) const override { return pages; }
};

// A section made as the document makes one: parent first, reset, then the owner.
std::unique_ptr<TWPRTFSectionProps> MakeSection(TTextHeader& header, Owner* owner, int32_t id)
{
    auto s = std::make_unique<TWPRTFSectionProps>(nullptr);
    s->SectionID = id;
    s->SetParent(&header);
    s->ResetToDefaults();
    s->SetOwner(owner);
    return s;
}

TEST(SectionPropsTest, NewHeaderDefaultsAndText)
{
    TTextHeader h(nullptr);
    EXPECT_EQ(h.LocalFlags(), 15);
    EXPECT_EQ(h.Parent(), &h);
    EXPECT_EQ(h.PageWidth(), 12240);
    EXPECT_EQ(h.PageHeight(), 15840);
    EXPECT_EQ(h.LeftMargin(), 1880);
    EXPECT_EQ(h.TopMargin(), 1440);
    EXPECT_EQ(h.MarginHeader(), 720);
    EXPECT_EQ(h.DefaultTabstop(), 720);
    EXPECT_TRUE(h.PrintHeaderFooterInPageMargins);
    EXPECT_EQ(h.GetAsString(),
              "landscape:0;paperw:12240;paperh:15840;margr:1880;margl:1880;margt:1440;margb:1440;"
              "marg_header:720;marg_footer:720;deftabstop:720;marginmirror:0;");
    h.SetLocalFlags(0);  // ignored on its own parent
    EXPECT_EQ(h.LocalFlags(), 15);
}

TEST(SectionPropsTest, SectionTakesGroupsFromTheHeaderUntilItDefinesThem)
{
    TTextHeader h(nullptr);
    auto s = MakeSection(h, nullptr, 3);
    EXPECT_EQ(s->LocalFlags(), 0);
    EXPECT_EQ(s->GetAsString(), "");
    s->SetLeftMargin(500);  // passes to the header
    EXPECT_EQ(h.LeftMargin(), 500);
    EXPECT_EQ(s->LeftMargin(), 500);
    // From here the margins belong to the section: 900 stays in it and the header keeps 500.
    s->SetLocalFlags(wpsecMargins);
    s->SetLeftMargin(900);
    EXPECT_EQ(s->LeftMargin(), 900);
    EXPECT_EQ(h.LeftMargin(), 500);
    s->SetPageWidth(10000);  // paper is still the header's
    EXPECT_EQ(h.PageWidth(), 10000);
    EXPECT_EQ(s->PageWidth(), 10000);
    EXPECT_EQ(s->RightMargin(), 1880) << "taken over by the reset";
    // ForwardAll sends the write to the header although the section owns its margins, so 111
    // arrives there and the section still reads 900.
    s->ForwardAll = true;
    s->SetLeftMargin(111);
    EXPECT_EQ(h.LeftMargin(), 111);
    EXPECT_EQ(s->LeftMargin(), 900);
    EXPECT_EQ(s->GetAsString(), "margr:1880;margl:900;margt:1440;margb:1440;marg_header:720;marg_footer:720;");
}

TEST(SectionPropsTest, LandscapeTurnsThePageNotThePaper)
{
    TTextHeader h(nullptr);
    h.SetPageSize(wp_DinA4);
    EXPECT_EQ(h.PageSize, wp_DinA4);
    h.SetLandscape(true);
    EXPECT_EQ(h.PageWidth(), 16838);
    EXPECT_EQ(h.PageHeight(), 11906);
    EXPECT_NE(h.GetAsString().find("landscape:1;paperw:11906;paperh:16838;"), std::string::npos);
    // On a turned page the width is the paper's height, so the oversized value is capped there,
    // and the page height set next ends in the paper width.
    h.SetPageWidth(20000000);
    EXPECT_EQ(h.PaperHeight(), TWPRTFSectionProps::kMaxPaperSize);
    h.SetPageHeight(-5);
    EXPECT_EQ(h.PaperWidth(), 1) << "no paper of zero or negative size";
    h.SetPageSize(wp_Letter);  // in landscape the table's width lands in the paper height
    EXPECT_EQ(h.PaperHeight(), 12240);
    EXPECT_EQ(h.PaperWidth(), 15840);
}

TEST(SectionPropsTest, PageSizeTable)
{
    const int32_t expected[kPageSizeCount][2] = {{11906, 16441}, {12240, 15840}, {12240, 20160}, {10440, 15120},
                                                 {33676, 47622}, {23811, 33676}, {16838, 23811}, {11906, 16838},
                                                 {8391, 11906},  {5953, 8391}};
    for (int i = 0; i < kPageSizeCount; ++i) {
        int32_t w, h;
        ASSERT_TRUE(PageSizeTwips(TWPPageSettings(i), w, h));
        EXPECT_EQ(w, expected[i][0]) << kPageSizes[i].Name;
        EXPECT_EQ(h, expected[i][1]) << kPageSizes[i].Name;
    }
    int32_t w, h;
    EXPECT_FALSE(PageSizeTwips(TWPPageSettings(10), w, h));
    TTextHeader header(nullptr);
    header.SetDefaultPageSize(wp_DinA5);
    EXPECT_EQ(header.DefaultPageWidth, 8391);
    EXPECT_EQ(header.DefaultPageSize(), wp_DinA5);
}

TEST(SectionPropsTest, ResetFromLandscapeDefaults)
{
    TTextHeader h(nullptr);
    // A landscape default stores the paper itself as 15840 by 12240 and leaves the landscape flag
    // off; with the flag on as well, the page would be turned back to portrait.
    h.DefaultLandscape = true;
    h.ResetToDefaults();
    EXPECT_FALSE(h.Landscape());
    EXPECT_EQ(h.PageWidth(), 15840);
    EXPECT_EQ(h.PageHeight(), 12240);
    auto s = MakeSection(h, nullptr, 1);
    s->SetLocalFlags(wpsecPaper);
    EXPECT_EQ(s->PageWidth(), 15840);
    EXPECT_FALSE(s->Landscape());

    TTextHeader turned(nullptr);
    // Here the header is turned by its flag. The section's reset takes over the page as seen,
    // 15840 by 12240, and not the flag, so the result matches the case above.
    turned.SetLandscape(true);
    auto t = MakeSection(turned, nullptr, 1);
    t->SetLocalFlags(wpsecPaper);
    EXPECT_EQ(t->PageWidth(), 15840);
    EXPECT_EQ(t->PageHeight(), 12240);
    EXPECT_FALSE(t->Landscape());

    TTextHeader narrow(nullptr);
    // Too narrow for the default margins: the reset raises the width to 1880 + 1880 + 100 = 3860,
    // which leaves 100 twips for text.
    narrow.DefaultPageWidth = 1000;
    narrow.ResetToDefaults();
    EXPECT_EQ(narrow.DefaultPageWidth, 3860);
    EXPECT_EQ(narrow.PageWidth(), 3860);
}

TEST(SectionPropsTest, ChangesAreSignalledOnceOutsideUpdates)
{
    TWPRTFProps props;
    Owner owner;
    owner.props = &props;
    TTextHeader h(&owner);
    int32_t before = owner.changes;
    h.BeginUpdate();
    // Two brackets are open, so the first EndUpdate reports nothing and the second reports both
    // margins as one change.
    h.BeginUpdate();
    h.SetLeftMargin(100);
    h.SetRightMargin(100);
    h.EndUpdate();
    EXPECT_EQ(owner.changes, before);
    h.EndUpdate();
    EXPECT_EQ(owner.changes, before + 1);
    h.EndUpdate();  // not below 0
    h.SetLandscape(false);  // unchanged: no signal
    h.SetDefaultTabstop(720);
    EXPECT_EQ(owner.changes, before + 1);
    h.PageSetupChanged = false;
    h.SetMarginHeader(100);  // stored without a signal
    EXPECT_FALSE(h.PageSetupChanged);
    EXPECT_EQ(h.MarginHeader(), 100);
    // The top margin is 1440 already, yet this setter reports without comparing, unlike the
    // landscape and tab stop setters above. The pixel copies are computed again, which lifts the
    // header distance from 100 to 254.
    h.SetTopMargin(1440);
    EXPECT_TRUE(h.PageSetupChanged);
    EXPECT_EQ(h.MarginHeader(), 254) << "raised when the pixel copies are computed";
}

TEST(SectionPropsTest, PixelCopies)
{
    TWPRTFProps props;  // 96 dots per inch without an environment
    Owner owner;
    owner.props = &props;
    TTextHeader h(&owner);
    h.SetPageSize(wp_Letter);
    ASSERT_EQ(props.ResolutionX(), 96);
    // Pixels are twips * 96 / 1440: 12240 gives 816, and 1880 gives 125.3, kept as 125. The text
    // width is taken from the pixel values, 816 - 125 - 125 = 566, and the height likewise, 1056 -
    // 96 - 96 = 864.
    EXPECT_EQ(h.PaperWidthPx(), 816);
    EXPECT_EQ(h.LeftMarginPx(), 125);
    EXPECT_EQ(h.TextAreaWidthPx(), 566);
    EXPECT_EQ(h.TextAreaHeightPx(), 864);
    EXPECT_EQ(h.MarginHeaderPx(), 48);
    TTextHeader unowned(nullptr);
    unowned.SetLeftMargin(5);
    EXPECT_EQ(unowned.LeftMarginPx(), 0);
}

TEST(SectionPropsTest, SectionsWithTheSameValuesShareThemUntilOneChanges)
{
    TWPRTFProps props;
    Owner owner;
    owner.props = &props;
    TTextHeader h(&owner);
    auto a = MakeSection(h, &owner, 1);
    auto b = MakeSection(h, &owner, 2);
    for (TWPRTFSectionProps* s : {a.get(), b.get()}) {
        s->SetLocalFlags(wpsecPaper | wpsecMargins | wpsecDefaultTab);
        s->SetLeftMargin(900);
        s->SetMarginMirror(true);
    }
    b->ShareValuesWith(*a);
    ASSERT_TRUE(b->SharesValuesWith(*a));
    // A change to one leaves the other as it was, pixel copies included.
    b->SetLeftMargin(1440);
    b->SetPageWidth(10000);
    EXPECT_FALSE(b->SharesValuesWith(*a));
    EXPECT_EQ(a->LeftMargin(), 900);
    EXPECT_EQ(a->LeftMarginPx(), 60);
    EXPECT_EQ(a->PageWidth(), 12240);
    EXPECT_TRUE(a->MarginMirror());
    EXPECT_EQ(b->LeftMargin(), 1440);
    EXPECT_EQ(b->LeftMarginPx(), 96);
    EXPECT_EQ(b->PageWidth(), 10000);
    EXPECT_TRUE(b->MarginMirror());
    // Different values are not taken; once equal again they are.
    a->ShareValuesWith(*b);
    EXPECT_FALSE(a->SharesValuesWith(*b));
    // Puts the paper width and left margin back to what a has; the recomputation brings the pixel
    // margin of b from 96 to 60 again, and the two can share.
    b->SetAsString("paperw:12240;margl:900;");
    b->CalcScreenValues();
    a->ShareValuesWith(*b);
    EXPECT_TRUE(a->SharesValuesWith(*b));
    a->SetAsString("margl:700;");
    EXPECT_EQ(a->LeftMargin(), 700);
    EXPECT_EQ(b->LeftMargin(), 900);
    // A header that shares a section's values keeps its own on a reset.
    h.ShareValuesWith(*b);
    h.ResetToDefaults();
    EXPECT_EQ(h.LeftMargin(), 1880);
    EXPECT_EQ(b->LeftMargin(), 900);
}

// SetPage gives what the setters give one after another (landscape first, then the page, the
// margins, the distances and the tab stop), for a section of its own, one that shares its
// record and one that writes to the header; and it signals once.
TEST(SectionPropsTest, SetPageIsTheSettersInOne)
{
    // The flags are the groups the section owns; a value outside them goes to the header. With
    // shareFirst the section begins on the record of another section. The page gives its sizes as
    // seen after turning.
    struct Case {
        const char* name;
        uint8_t flags;
        bool shareFirst;
        TWPSectionPage page;
    };
    constexpr uint8_t kOwn = wpsecPaper | wpsecMargins | wpsecDefaultTab;
    const Case cases[] = {
        {"portrait", kOwn, false, {11906, 16838, false, 1000, 1100, 1200, 1300, 100, 900, 360}},
        {"landscape", kOwn, false, {16838, 11906, true, 1000, 1100, 1200, 1300, 700, 700, 720}},
        {"paper past the limits", kOwn, false, {20000000, -5, false, 0, 0, 0, 0, 0, 0, 0}},
        {"shared record, same page", kOwn, true, {12240, 15840, false, 1880, 1880, 1440, 1440, 720, 720, 720}},
        {"shared record, other page", kOwn, true, {12240, 15840, true, 1880, 1880, 1440, 1440, 720, 720, 500}},
        {"margins go to the header", wpsecPaper, false, {11906, 16838, false, 1000, 1100, 1200, 1300, 100, 900, 360}},
        {"all goes to the header", 0, false, {16838, 11906, true, 1000, 1100, 1200, 1300, 100, 900, 360}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        struct Result {
            std::string section, header;
            int32_t changes = 0;
            bool shares = false;
            int32_t leftPx = 0, headerPx = 0;
        };
        // Builds everything anew for each run, so the two ways of setting the page start from the
        // same state.
        auto run = [&](bool inOne) {
            TWPRTFProps props;
            Owner owner;
            owner.props = &props;
            TTextHeader h(&owner);
            auto first = MakeSection(h, &owner, 1);
            first->SetLocalFlags(wpsecPaper | wpsecMargins | wpsecDefaultTab);
            first->SetLeftMargin(1880);
            auto s = MakeSection(h, &owner, 2);
            s->SetLocalFlags(c.flags);
            // Holds the report back until EndUpdate, so that the separate setters do not report
            // one by one and can be compared with SetPage.
            s->BeginUpdate();
            if (c.shareFirst) s->StartFromPageOf(*first);
            const int32_t before = owner.changes;
            const TWPSectionPage& p = c.page;
            if (inOne) {
                s->SetPage(p);
            } else {
                // Landscape comes first because it decides where width and height land. For a page
                // of 16838 by 11906, a width set before turning would go to the paper width and
                // then be read as the page height.
                s->SetLandscape(p.Landscape);
                s->SetPageWidth(p.PageWidth);
                s->SetPageHeight(p.PageHeight);
                s->SetLeftMargin(p.LeftMargin);
                s->SetRightMargin(p.RightMargin);
                s->SetTopMargin(p.TopMargin);
                s->SetBottomMargin(p.BottomMargin);
                s->SetMarginHeader(p.MarginHeader);
                s->SetMarginFooter(p.MarginFooter);
                s->SetDefaultTabstop(p.DefaultTabstop);
            }
            s->EndUpdate();
            Result r;
            r.changes = owner.changes - before;
            // GetAsString writes only the groups the section owns and is empty for flags 0, so the
            // values in effect are appended to compare forwarded ones too.
            r.section = s->GetAsString() + "w" + std::to_string(s->PageWidth()) + "h" +
                std::to_string(s->PageHeight()) + "l" + std::to_string(s->LeftMargin()) + "t" +
                std::to_string(s->DefaultTabstop()) + "d" + std::to_string(s->MarginHeader());
            r.header = h.GetAsString();
            r.shares = s->SharesValuesWith(*first);
            r.leftPx = s->LeftMarginPx();
            r.headerPx = s->MarginHeaderPx();
            return r;
        };
        const Result inOne = run(true), oneByOne = run(false);
        EXPECT_EQ(inOne.section, oneByOne.section);
        EXPECT_EQ(inOne.header, oneByOne.header);
        EXPECT_EQ(inOne.shares, oneByOne.shares);
        EXPECT_EQ(inOne.leftPx, oneByOne.leftPx);
        EXPECT_EQ(inOne.headerPx, oneByOne.headerPx);
        // Two counts of 0 would pass the next check as well, so one report is required here.
        EXPECT_GE(oneByOne.changes, 1);
        EXPECT_EQ(inOne.changes, oneByOne.changes);
    }
}

TEST(SectionPropsTest, CountPagesKeepsTheCountBeforeTheFirstLayout)
{
    // The owner starts with no body block, which counts as 0 pages. A count of 4 is kept in
    // PageCount, and while nothing is laid out that stored 4 is returned; losing the body block
    // brings 0 again.
    Owner owner;
    TTextHeader h(nullptr);
    auto s = MakeSection(h, &owner, 2);
    EXPECT_EQ(s->CountPages(), 0);
    owner.pages = 4;
    EXPECT_EQ(s->CountPages(), 4);
    owner.pages = IWPSectionOwner::kNotLaidOut;
    EXPECT_EQ(s->CountPages(), 4);
    EXPECT_EQ(s->PageCount, 4);
    owner.pages = IWPSectionOwner::kNoBodyBlock;
    EXPECT_EQ(s->CountPages(), 0);
}

TEST(SectionPropsTest, SectionTextReadsBack)
{
    TTextHeader h(nullptr);
    auto s = MakeSection(h, nullptr, 1);
    s->SetAsString("landscape:1;paperw:11906;paperh:16838;margr:700;margl:800;margt:900;margb:1000;"
                   "marg_header:300;marg_footer:400;deftabstop:360;marginmirror:1;pagenumberingmode:258;"
                   "selectnewhdr:1;resetoutlnum:1;");
    // Together the keys claim seven groups, 127 being the seven low bits. The paper is given
    // upright, so the turned page below is 16838 wide.
    EXPECT_EQ(s->LocalFlags(), 127);
    EXPECT_TRUE(s->Landscape());
    EXPECT_EQ(s->PageWidth(), 16838);
    EXPECT_EQ(s->LeftMargin(), 800);
    EXPECT_EQ(s->MarginFooter(), 400);
    EXPECT_EQ(s->DefaultTabstop(), 360);
    EXPECT_TRUE(s->MarginMirror());
    EXPECT_EQ(s->GetPageNumberingMode(), 2) << "the low byte";
    auto t = MakeSection(h, nullptr, 2);
    t->SetAsString(s->GetAsString());
    EXPECT_EQ(t->GetAsString(), s->GetAsString());
    // A new text replaces the earlier groups instead of adding to them, and a 0 for resetoutlnum
    // claims nothing, so only the tab stop remains.
    t->SetAsString("resetoutlnum:0;deftabstop:100;");
    EXPECT_EQ(t->LocalFlags(), wpsecDefaultTab);
}

TEST(SectionPropsTest, SectionTextSkipsWhatItCannotUse)
{
    TTextHeader h(nullptr);
    auto s = MakeSection(h, nullptr, 1);
    // Case and blanks around a key or number do not matter. The unknown key, the word in place of
    // a number and the quoted 9 are skipped; landscape:yes does not even claim the paper group.
    s->SetAsString(" MARGL : 500 ; unknown:7;landscape:yes;margr:'9';");
    EXPECT_EQ(s->LocalFlags(), wpsecMargins);
    EXPECT_EQ(s->LeftMargin(), 500);
    EXPECT_EQ(s->RightMargin(), 1880);
    EXPECT_FALSE(s->Landscape());
}

// A section text and the paper and margins that must remain once the limits are applied.
struct LimitCase {
    const char* text;
    int32_t paperW, paperH, left, right, top, bottom;
};

TEST(SectionPropsTest, SectionTextGoesThroughTheLimits)
{
    // A paper size of 0 or below and a negative margin give way to the default. Margins too large
    // for the paper are both set to half of what remains after 100 twips for text: paper 3000 with
    // 2000 + 2000 gives (3000 - 100) / 2 = 1450 each, and a bottom margin of 20000 makes both
    // (15840 - 100) / 2 = 7870. Paper of 50 with zero margins is left alone.
    const LimitCase cases[] = {
        {"paperw:0;paperh:-5;", 12240, 15840, 1880, 1880, 1440, 1440},
        {"paperw:99999999;paperh:2000;", 14400000, 2000, 1880, 1880, 950, 950},
        {"paperw:3000;margl:2000;margr:2000;", 3000, 15840, 1450, 1450, 1440, 1440},
        {"margl:-10;margt:-1;margb:20000;", 12240, 15840, 1880, 1880, 7870, 7870},
        {"paperw:50;margl:0;margr:0;", 50, 15840, 0, 0, 1440, 1440},
    };
    for (const LimitCase& c : cases) {
        TTextHeader h(nullptr);
        h.SetAsString(c.text);
        EXPECT_EQ(h.PaperWidth(), c.paperW) << c.text;
        EXPECT_EQ(h.PaperHeight(), c.paperH) << c.text;
        EXPECT_EQ(h.LeftMargin(), c.left) << c.text;
        EXPECT_EQ(h.RightMargin(), c.right) << c.text;
        EXPECT_EQ(h.TopMargin(), c.top) << c.text;
        EXPECT_EQ(h.BottomMargin(), c.bottom) << c.text;
        EXPECT_GT(h.PageWidth() - h.LeftMargin() - h.RightMargin(), 0) << c.text;
        EXPECT_GT(h.PageHeight() - h.TopMargin() - h.BottomMargin(), 0) << c.text;
    }
}

TEST(SectionPropsTest, Assign)
{
    TWPRTFProps props;
    Owner owner;
    owner.props = &props;
    TTextHeader a(nullptr);
    a.SetPageSize(wp_DinA5);
    a.SetMarginMirror(true);
    a.DefaultLandscape = true;
    a.SetDefaultPageSize(wp_Legal);
    a.PrintHeaderFooterInPageMargins = false;
    a.SetDefaultTabstop(500);
    TTextHeader b(&owner);
    b.Assign(a);
    EXPECT_EQ(b.GetAsString(), a.GetAsString());
    EXPECT_TRUE(b.DefaultLandscape);
    EXPECT_EQ(b.DefaultPageSize(), wp_Legal);
    EXPECT_EQ(b.DefaultPageHeight, 20160);
    EXPECT_FALSE(b.PrintHeaderFooterInPageMargins);

    auto s = MakeSection(a, nullptr, 1);
    // Claims only the margins. The copy has to take the flag along with the value, otherwise it
    // would read the header's margin.
    s->SetAsString("margl:123;");
    auto t = MakeSection(a, &owner, 2);
    int32_t before = owner.changes;
    t->Assign(*s);
    EXPECT_EQ(t->LocalFlags(), wpsecMargins);
    EXPECT_EQ(t->LeftMargin(), 123);
    EXPECT_EQ(owner.changes, before + 1);
}

// A block whose document keeps a header and creates sections on demand.
class SectionBlock : public test::TestBlock {
public:
    explicit SectionBlock(TWPRTFProps* props) : TestBlock(props), header(nullptr) { }
    TWPRTFSectionProps* GetSectionProps(int32_t id) override
    {
        if (id <= 0) return &header;
        auto& s = sections[id];
        // The reference points at the slot in the map, so the section made here is stored and the
        // next request for the id returns the same one.
        if (!s) s = MakeSection(header, nullptr, id);
        return s.get();
    }
    int32_t NewSection() override
    {
        // Counting up first gives ids from 1; 0 is left for the header.
        GetSectionProps(++counter);
        return counter;
    }
    // Declared before the sections and so destroyed after them, as they hold it as their parent.
    TTextHeader header;
    std::map<int32_t, std::unique_ptr<TWPRTFSectionProps>> sections;
    int32_t counter = 0;
};

TEST(SectionPropsTest, ParagraphsFindTheSectionTheyLieIn)
{
    TWPRTFProps props;
    SectionBlock block(&props);
    TParagraph* first = block.Add();
    TParagraph* second = block.Add();
    TParagraph* table = block.Add();
    TParagraph* cell = new TParagraph(&block, &props);
    table->AppendChild(cell);
    TParagraph* last = block.Add();
    EXPECT_EQ(last->GetSectionProps(), nullptr) << "no section started: the document's own";
    // Section 1 starts at the second paragraph: the first one, lying before it, still has none,
    // while the cell inside the following table belongs to it.
    ASSERT_TRUE(second->StartNewSection());
    EXPECT_TRUE(second->HasOwnState(wpps::NewSection));
    EXPECT_EQ(second->SectionID, 1);
    TWPRTFSectionProps* one = block.sections[1].get();
    EXPECT_EQ(first->GetSectionProps(), nullptr);
    EXPECT_EQ(second->GetSectionProps(), one);
    EXPECT_EQ(cell->GetSectionProps(), one);
    ASSERT_TRUE(cell->StartNewSection());
    // The cell's section reaches beyond the table to the paragraph after it, but not back to the
    // table paragraph, which comes before the cell.
    EXPECT_EQ(last->GetSectionProps(), block.sections[2].get());
    EXPECT_EQ(table->GetSectionProps(), one);

    test::TestBlock noDocument(&props);
    TParagraph* p = noDocument.Add();
    // A block that cannot make a section refuses, and the paragraph must not be left marked as a
    // section start.
    EXPECT_FALSE(p->StartNewSection());
    EXPECT_FALSE(p->HasOwnState(wpps::NewSection));
}

}  // namespace
}  // namespace ov
