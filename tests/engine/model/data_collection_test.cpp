// Tests of the document collection: blocks and block loads, sections, tag names, engines and
// their notifications, and clearing.
#include "engine/model/data_collection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/model/format_filters.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/text_obj.h"
#include "platform/core/exception.h"
#include "tests/engine/model/model_test_support.h"

namespace ov {
namespace {

using test::RecordingEngine;

// The next free number is one above the highest in use, whether that section came from
// AddSectionProps or was made because GetSectionProps asked for it: 1 is handed out, 7 is asked
// for, and the next one added is 8.
TEST(DataCollectionTest, SectionNumbersAreNeverHandedOutTwice)
{
    TWPRTFDataCollection doc;
    // Zero and negative numbers mean the document header itself. It is no section of its own, so
    // the count after 1, 7 and 8 is 3, not 4.
    EXPECT_EQ(doc.GetSectionProps(0), &doc.Header());
    EXPECT_EQ(doc.GetSectionProps(-5), &doc.Header());
    EXPECT_EQ(doc.AddSectionProps()->SectionID, 1);
    TWPRTFSectionProps* seven = doc.GetSectionProps(7);
    EXPECT_EQ(seven->SectionID, 7);
    EXPECT_EQ(seven->Parent(), &doc.Header());
    EXPECT_EQ(doc.GetSectionProps(7), seven);
    EXPECT_EQ(doc.AddSectionProps()->SectionID, 8);
    EXPECT_EQ(doc.SectionPropertyCount(), 3);
    // With three sections the valid indexes are 0 to 2, so 3 is the first one past the end. The
    // carriage return in the message is part of what is compared.
    try {
        doc.GetSectionProperty(3);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Wrong index in GetSectionProperty!\r(Hint: Use GetSectionProps() with par.SectionID)");
    }
    // Sections made below the highest number are found as well as those made in rising order.
    TWPRTFSectionProps* three = doc.GetSectionProps(3);
    // 3 and then 2 are made after 8, in falling order, so a search that relies on rising creation
    // order would miss them and make doubles. The repeated calls must return the same pointers.
    TWPRTFSectionProps* two = doc.GetSectionProps(2);
    EXPECT_EQ(doc.GetSectionProps(3), three);
    EXPECT_EQ(doc.GetSectionProps(2), two);
    for (int32_t id : {1, 2, 3, 7, 8}) EXPECT_EQ(doc.GetSectionProps(id)->SectionID, id);
    // The loop above asked for existing numbers only, so the count is still 1, 2, 3, 7 and 8. A
    // lookup that failed would have made a section and raised it.
    EXPECT_EQ(doc.SectionPropertyCount(), 5);
    // Filling the gap below 8 does not lower the counter, so the next number is 9.
    EXPECT_EQ(doc.AddSectionProps()->SectionID, 9);
    doc.Clear(true, true);
    EXPECT_EQ(doc.GetSectionProps(2)->SectionID, 2);
    EXPECT_EQ(doc.SectionPropertyCount(), 1) << "cleared sections are not found again";
}

TEST(DataCollectionTest, BlocksAreFoundByKindRangeNameAndSection)
{
    TWPRTFDataCollection doc;
    TWPRTFDataBlock* body = doc.AddBlock(wpIsBody, wpraOnAllPages, "");
    TWPRTFDataBlock* odd = doc.AddBlock(wpIsHeader, wpraOnOddPages, "");
    TWPRTFDataBlock* named = doc.AddBlock(wpIsHeader, wpraNamed, "Kopf");
    // The body is found although it was added for all pages and is asked for with another range
    // and the name "*".
    EXPECT_EQ(doc.FindBlock(wpIsBody, wpraNotOnFirstAndLastPages, "*", 0), body);
    EXPECT_EQ(doc.FindBlock(wpIsHeader, wpraOnOddPages, "", 0), odd);
    // Names match without regard to case, here and in FindBlockByName.
    EXPECT_EQ(doc.FindBlock(wpIsHeader, wpraNamed, "kopf", 0), named);
    // The odd-page header was made without a section number, and asking for section 1 does not
    // fall back to it.
    EXPECT_EQ(doc.FindBlock(wpIsHeader, wpraOnOddPages, "", 1), nullptr);
    EXPECT_EQ(doc.FindBlockByName("KOPF"), named);
    // An existing match is returned as it is, and the count of 3 below shows that no second header
    // was made.
    EXPECT_EQ(doc.GetOrAddBlock(wpIsHeader, wpraOnOddPages, ""), odd);
    EXPECT_EQ(doc.Count(), 3);
    // Bodies of other sections may exist beside the document's body.
    doc.AddBlock(wpIsBody, wpraOnAllPages, "")->UsedForSectionID = 2;
    // The block tied to section 2 is also of the body kind, but the one without a section remains
    // the document's body.
    EXPECT_EQ(doc.BodyBlock(), body);
    TWPRTFDataCollection other;
    TWPRTFDataBlock* foreign = other.AddBlock(wpIsBody, wpraOnAllPages, "");
    // A block of another document is left alone: its owner still has it, and the four blocks here
    // keep their places.
    doc.DeleteBlock(*foreign);
    EXPECT_TRUE(other.HasBlock(foreign));
    EXPECT_EQ(doc.GetItem(3)->UsedForSectionID, 2);
    // The four blocks have indexes 0 to 3, so 4 and -1 are the nearest wrong ones on either side.
    EXPECT_THROW(doc.GetItem(4), Exception);
    EXPECT_THROW(doc.GetItem(-1), Exception);
}

TEST(DataCollectionTest, AWalkAcrossBlocksSkipsEmptyOnesAndFollowsDeletions)
{
    TWPRTFDataCollection doc;
    std::vector<TWPRTFDataBlock*> blocks;
    for (int i = 0; i < 6; ++i) blocks.push_back(doc.AddBlock(wpIsHeader, wpraNamed, "b" + std::to_string(i)));
    // Blocks 1 and 4 stay without text. Each letter gives away its block, 'a' plus the index, so
    // blocks 0, 2, 3 and 5 read as "acdf".
    for (int i : {0, 2, 3, 5}) blocks[size_t(i)]->GetFirstPar()->AppendText(std::u16string(1, char16_t(u'a' + i)), 0);
    // PeekFirstPar only looks at the first block. The loop then leaves every step from one block
    // to the next to NextAcrossBlocks.
    auto walk = [&] {
        std::u16string seen;
        for (TParagraph* p = blocks[0]->PeekFirstPar(); p; p = p->NextAcrossBlocks()) seen += p->Text();
        return seen;
    };
    EXPECT_EQ(walk(), u"acdf");
    EXPECT_EQ(doc.BlockAfter(*blocks[5]), nullptr);
    // BlockAfter goes by the list alone, while the paragraph walk passes over blocks that have
    // nothing to show.
    EXPECT_EQ(doc.BlockAfter(*blocks[1]), blocks[2]);
    doc.DeleteBlock(*blocks[3]);
    EXPECT_EQ(walk(), u"acf");
    // With block 3 gone the neighbour of block 2 is the empty block 4, yet the paragraph after
    // block 2's text is the one in block 5, as the last check shows.
    EXPECT_EQ(doc.BlockAfter(*blocks[2]), blocks[4]);
    TWPRTFDataCollection other;
    // A block that is not in this document has no successor here, and the answer is null instead
    // of an exception.
    EXPECT_EQ(doc.BlockAfter(*other.BodyBlock()), nullptr);
    EXPECT_EQ(blocks[2]->PeekFirstPar()->NextAcrossBlocks(), blocks[5]->PeekFirstPar());
}

TEST(DataCollectionTest, BlockLoadsRemoveReplacedOrNewHeadersOnlyWhenAsked)
{
    struct Case {
        bool removeReplaced, removeNew, cancel;
        bool oldStays, newStays, namedStays;
    };
    // In order: asking to remove only new headers removes nothing here; removing replaced ones
    // drops the old header and keeps the new one; both flags together drop both; cancelling drops
    // what the load made and leaves the old header.
    const Case cases[] = {
        {false, true, false, true, true, true},
        {true, false, false, false, true, true},
        {true, true, false, false, false, true},
        {false, false, true, true, false, true},
    };
    for (const Case& c : cases) {
        TWPRTFDataCollection doc;
        TWPRTFDataBlock* old = doc.AddBlock(wpIsHeader, wpraOnAllPages, "");
        // A named footer from before the load, which must survive in all four cases, since the
        // load brings no block of the same name.
        TWPRTFDataBlock* named = doc.AddBlock(wpIsFooter, wpraNamed, "n");
        doc.BeginBlockLoad();
        TWPRTFDataBlock* made = doc.AddBlock(wpIsHeader, wpraOnAllPages, "");
        TWPRTFDataBlock* madeNamed = doc.AddBlock(wpIsFooter, wpraNamed, "m");  // never removed as replaced
        // While a load runs, the blocks it makes carry a mark other than zero. Ending the load
        // must set it back to zero on those that stay.
        EXPECT_NE(made->LoadGeneration, 0);
        if (c.cancel)
            doc.CancelBlockLoad();
        else
            doc.EndBlockLoad(c.removeReplaced, c.removeNew);
        EXPECT_FALSE(doc.BlockLoading());
        // Some of these pointers name blocks that are gone by now, so they are only passed to
        // HasBlock and not read through.
        EXPECT_EQ(doc.HasBlock(old), c.oldStays);
        EXPECT_EQ(doc.HasBlock(made), c.newStays);
        EXPECT_EQ(doc.HasBlock(named), c.namedStays);
        // The mark can be read only where the block still exists.
        if (c.newStays) {
            EXPECT_EQ(made->LoadGeneration, 0);
        }
        // Every block the load made and kept loses its mark, whatever else went.
        EXPECT_EQ(doc.HasBlock(madeNamed), !c.cancel);
        // Cancelling removes the named footer made by the load as well, so its mark is read only
        // after a normal end.
        if (!c.cancel) {
            EXPECT_EQ(madeNamed->LoadGeneration, 0);
        }
    }
}

TEST(DataCollectionTest, EnginesAreListedOnceAndToldOfChanges)
{
    TWPRTFDataCollection doc;
    RecordingEngine engine, other;
    doc.AttachEngine(&engine, true);
    // Attaching the same engine again must not list it twice. If it did, the notification below
    // would be recorded two times.
    doc.AttachEngine(&engine, true);
    doc.AttachEngine(&other, true);
    // The engine passed as the third argument is left out of the round: only the first one records
    // the code, whose number is 1016.
    doc.NotifyEngines(wpnTextObjectChanged, nullptr, &other);
    EXPECT_EQ(engine.Codes(), std::vector<int32_t> {1016});
    EXPECT_TRUE(other.calls.empty());
    doc.AttachEngine(&other, false);
    // Drops the earlier code, so that the list checked below covers only adding the block and
    // clearing.
    engine.calls.clear();
    doc.AddBlock(wpIsBody, wpraOnAllPages, "");
    doc.Clear(false, false);
    // Added, before clearing, the block going (and emptied), after clearing.
    EXPECT_EQ(engine.Codes(), (std::vector<int32_t> {1031, 1013, 1012, 1031, 1014}));
    EXPECT_TRUE(other.calls.empty());
    // The engines are declared after the document and so are destroyed before it. Detaching keeps
    // the document from holding a pointer to a dead engine.
    doc.AttachEngine(&engine, false);
}

// Numbers start at 1 in the order in which names are first asked for, and spellings that differ
// only in case share one. Index 0 stands for the empty name, and an index not yet given out also
// yields an empty name.
TEST(DataCollectionTest, TagNamesAreKeptInLowerCase)
{
    TWPRTFDataCollection doc;
    EXPECT_EQ(doc.GetTagIndex(""), 0);
    EXPECT_EQ(doc.GetTagIndex("Note"), 1);
    EXPECT_EQ(doc.GetTagIndex("NOTE"), 1);
    EXPECT_EQ(doc.GetTagIndex("aside"), 2);
    EXPECT_EQ(doc.GetTagName(1), "note");
    EXPECT_EQ(doc.GetTagName(0), "");
    EXPECT_EQ(doc.GetTagName(3), "");
}

TEST(DataCollectionTest, ClearEmptiesTheDocumentAndKeepsMarkedVariables)
{
    TWPRTFDataCollection doc;
    doc.AddBlock(wpIsBody, wpraOnAllPages, "")->GetFirstPar()->AppendText(u"text", 0);
    doc.AddSectionProps();
    doc.Header().DefaultPageWidth = 11000;
    doc.RTFVariables().SetText("plain", "x");
    doc.RTFVariables().SetText("kept", "y");
    // This option alone keeps the variable through a clear but not its text. Together with
    // wpxDoNotClear, as set below, the text stays too.
    doc.RTFVariables().Find("kept", false)->Options |= wpxDoNotRemoveOnClear;
    doc.RTFVariables().SetText("untouched", "z");
    doc.RTFVariables().Find("untouched", false)->Options |= wpxDoNotRemoveOnClear | wpxDoNotClear;

    // Without the two resets the blocks go and the section counter restarts, but all three
    // variables stay, even the unmarked one.
    doc.Clear(false, false);
    EXPECT_EQ(doc.Count(), 0);
    EXPECT_EQ(doc.RTFVariables().Count(), 3);
    EXPECT_EQ(doc.AddSectionProps()->SectionID, 1) << "the section counter starts again";

    // The full reset drops "plain", empties "kept" and leaves "untouched" as it was. It also
    // removes the section added just above, hence the count of 0 at the end.
    doc.Clear(true, true);
    ASSERT_EQ(doc.RTFVariables().Count(), 2);
    EXPECT_EQ(doc.RTFVariables().Find("kept", false)->Text, "");
    EXPECT_EQ(doc.RTFVariables().Find("untouched", false)->Text, "z");
    EXPECT_EQ(doc.SectionPropertyCount(), 0);
}

TEST(DataCollectionTest, NewPropertiesNeedBothResets)
{
    TWPRTFProps props;  // borrowed: it outlives the document
    TWPRTFDataCollection doc;
    // The three combinations in which at least one reset is missing. Each must be refused with the
    // same message.
    for (auto [resetProps, resetPage] : {std::pair {true, false}, std::pair {false, true}, std::pair {false, false}}) {
        try {
            doc.Clear(resetProps, resetPage, &props);
            FAIL();
        } catch (const Exception& e) {
            EXPECT_STREQ(e.what(), "When a new RTFProp object should be set all data must be deleted");
        }
    }
    doc.Clear(true, true, &props);
    EXPECT_EQ(doc.Props(), &props);
    // Blocks made after the change must use the new properties as well, not only the document.
    EXPECT_EQ(doc.AddBlock(wpIsBody, wpraOnAllPages, "")->RTFProps(), &props);
}

TEST(DataCollectionTest, LoadingClearsTheTypingFlag)
{
    // Filters that read nothing: only what the document does around a load counts.
    struct Filters : IWPFormatFilters {
        const TWPReaderClass* GetReaderClass(TWPRTFDataCollection&, TStream*, const std::string&,
                                             const std::string&) override
        {
            return nullptr;
        }
        const TWPWriterClass* GetWriterClass(TWPRTFDataCollection&, const std::string&, const std::string&) override
        {
            return nullptr;
        }
        bool LoadFromStream(TWPRTFDataCollection& document, const TWPLoadRequest&) override
        {
            // Notes the flag at the moment the document hands over to the filter, which tells
            // clearing before the load from clearing after it.
            typingDuringLoad = document.Layout.Typing;
            return true;
        }
        bool SaveToStream(TWPRTFDataCollection&, const TWPSaveRequest&, const TWPSaveRange*) override { return true; }
        // Starts as true, so the check below also fails if the filter is not reached at all.
        bool typingDuringLoad = true;
    } filters;
    TWPRTFDataCollection doc;
    SetFormatFilters(&filters);
    doc.Layout.Typing = true;
    EXPECT_TRUE(doc.LoadFromStream(TWPLoadRequest {}));
    EXPECT_FALSE(filters.typingDuringLoad);
    EXPECT_FALSE(doc.Layout.Typing);
    // The filters are set outside the document and this object is local, so it must be taken out
    // before the test ends. Tests that expect no filters depend on this too.
    SetFormatFilters(nullptr);
}

TEST(DataCollectionTest, LoadingAndSavingWithoutFiltersIsAnError)
{
    TWPRTFDataCollection doc;
    SetFormatFilters(nullptr);
    // Asking for a reader class without filters gives null, whereas loading and saving throw.
    EXPECT_EQ(doc.GetReaderClass(nullptr, "AUTO", ""), nullptr);
    EXPECT_THROW(doc.LoadFromStream(TWPLoadRequest {}), Exception);
    EXPECT_THROW(doc.SaveToStream(TWPSaveRequest {}), Exception);
}

}  // namespace
}  // namespace ov

namespace ov {
namespace {

TEST(DataCollectionTest, HTMLTagStylesCarryTheElementDefaults)
{
    TWPRTFDataCollection doc;
    struct Case {
        const char* tag;
        int32_t id, value;
    };
    // Both "P" and "p" are accepted. "ol" has two rows because two of its attributes are checked,
    // each on a freshly made style.
    const Case cases[] = {
        {"P", 21, 150}, {"p", 20, 0},   {"h1", 3, 2400}, {"h3", 21, 75},
        {"h6", 20, 75}, {"ul", 33, 24}, {"ol", 17, 495}, {"ol", 33, 1},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TWPTextStyle> style = doc.CreateHTMLTagStyle(c.tag, 0);
        // No row expects -1, so a value that was not written shows up as a mismatch.
        int32_t value = -1;
        // The result tells whether the style holds the attribute itself. That matters for the "p"
        // row, where a stored 0 must differ from nothing stored.
        EXPECT_TRUE(style->GetOwnAttr(c.id, value)) << c.tag << " " << c.id;
        EXPECT_EQ(value, c.value) << c.tag << " " << c.id;
    }
    int32_t unused = 0;
    EXPECT_FALSE(doc.CreateHTMLTagStyle("li", 0)->GetOwnAttr(21, unused));
    // A paragraph shows in the document's size: a page without a style sheet names none.
    EXPECT_FALSE(doc.CreateHTMLTagStyle("p", 0)->GetOwnAttr(3, unused));
    std::string asked;
    // The handler gets the tag name and the level and may change the style before the caller
    // receives it: "h2" and level 3 are noted as "h23", and the 7 set here is what the caller
    // reads.
    doc.OnRequestStyle = [&](TWPRTFProps&, const std::string& name, int32_t level, TWPTextStyle& style) {
        asked = name + std::to_string(level);
        style.SetAttr(21, 7);
    };
    EXPECT_EQ(doc.CreateHTMLTagStyle("h2", 3)->GetOwnAttrDef(21, 0), 7);
    EXPECT_EQ(asked, "h23");
}

}  // namespace
}  // namespace ov

namespace ov {
namespace {

TEST(DataCollectionTest, LinkedTextsComeFromTheHandlersAndFilesOnlyThroughTheFormatFilters)
{
    TWPRTFDataCollection doc;
    const std::string dir = std::string(OV_TEST_DATA) + "/text";
    std::string loaded;
    // Without format filters no file is read, whatever the reference (the filters' own rules
    // are tested with them).
    SetFormatFilters(nullptr);
    const std::vector<std::string> urls = {"polish-cp1250.txt", "file:///" + dir.substr(1) + "/polish-cp1250.txt", ""};
    for (const std::string& url : urls) {
        EXPECT_FALSE(doc.LoadLinkedText(nullptr, dir, loaded, url)) << url;
        EXPECT_TRUE(loaded.empty()) << url;
    }
    // Only the handler at index 1 is set, which is enough to supply a text. It answers through the
    // last two arguments, the text and the flag that says it has one.
    doc.OnRequestString[1] = [](TWPCustomTextReader*, const std::string&, const std::string& url, std::string& text,
                                bool& ok) {
        text = "from handler " + url;
        ok = true;
    };
    EXPECT_TRUE(doc.LoadLinkedText(nullptr, dir, loaded, "x.css"));
    EXPECT_EQ(loaded, "from handler x.css");
}

}  // namespace
}  // namespace ov

namespace ov {
namespace {

TEST(DataCollectionTest, TheSecondImageHandlerIsAskedOnlyWhenTheFirstDoesNotRefuse)
{
    TWPRTFDataCollection doc;
    TWPTextObj object;
    std::string calls;
    bool refuse = false;
    // The handler captures refuse by reference, so the test changes its answer between the two
    // calls without installing it again.
    doc.OnPrepareImageForSaving[0] = [&](TWPCustomTextWriter*, TWPTextObj&, bool& dontSave) {
        calls += "1";
        dontSave = refuse;
    };
    doc.OnPrepareImageForSaving[1] = [&](TWPCustomTextWriter*, TWPTextObj&, bool&) { calls += "2"; };
    bool dontSave = false;
    doc.FireWriteTextObject(nullptr, object, dontSave);
    refuse = true;
    doc.FireWriteTextObject(nullptr, object, dontSave);
    // The first call runs both handlers and gives "12". In the second the first handler refuses,
    // which adds only a "1", and the refusal reaches the caller in dontSave.
    EXPECT_EQ(calls, "121");
    EXPECT_TRUE(dontSave);
}

}  // namespace
}  // namespace ov
