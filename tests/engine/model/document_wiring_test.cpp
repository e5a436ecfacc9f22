// Tests of a real document joined to its properties and its blocks: style sheets and style
// clean-up reach the document's paragraphs, and paragraphs get the page width, default tab,
// options, tag names and default attributes of their document. Each repeats on a
// TWPRTFDataCollection what the stand-in tests show on the stand-ins.
#include "engine/model/data_collection.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/model/attr_cache.h"
#include "engine/model/owned_char_attr.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/style_collection.h"
#include "engine/model/text_obj.h"
#include "tests/engine/model/model_test_support.h"

namespace ov {
namespace {

// Gives each test a fresh document with properties of its own; the tests fill its body through Par
// and check what the paragraphs then get from the document.
class DocumentWiringTest : public ::testing::Test {
protected:
    // Adds a paragraph at the end of the body. The first call uses the body's first paragraph
    // instead of appending, so no empty one is left ahead of the test's text. The text gets
    // attribute word 0, meaning no character attributes of its own.
    TParagraph* Par(std::u16string_view text = u"")
    {
        TWPRTFDataBlock* body = doc.BodyBlock();
        TParagraph* par = body->PeekFirstPar() ? body->AppendPar(true) : body->GetFirstPar();
        par->AppendText(text, 0);
        return par;
    }
    // Looks the name up from the paragraph's current number, so it can tell whether a paragraph
    // kept its style after the styles were renumbered. Gives an empty string if no style has that
    // number.
    std::string StyleName(const TParagraph* par)
    {
        TWPRTFStyleElement* e = doc.Props()->ParStyles().FindStyleByNumber(par->StyleNumber());
        return e ? e->Name() : std::string();
    }

    TWPRTFDataCollection doc;
    // Must stay below doc: members are initialised in the order of declaration, and this reference
    // is taken from the document's properties.
    TWPRTFStyleCollection& styles = doc.Props()->ParStyles();
};

TEST_F(DocumentWiringTest, TheDocumentIsRegisteredWithItsPropertiesWhileItLives)
{
    EXPECT_EQ(doc.Props()->DataCollectionCount(), 1);
    EXPECT_EQ(doc.Props()->GetDataCollection(0), &doc);
    // Declared outside the inner block so that it outlives the borrower and can be asked
    // afterwards whether the registration is gone.
    TWPRTFProps shared;
    {
        TWPRTFDataCollection borrower(&shared);
        EXPECT_EQ(shared.GetDataCollection(0), &borrower);
        // Declared after the borrower and therefore destroyed before it, which is why the borrower
        // has to be moved off these properties before the block ends.
        TWPRTFProps next;
        borrower.Clear(true, true, &next);  // moves its registration with it
        EXPECT_EQ(shared.DataCollectionCount(), 0);
        EXPECT_EQ(next.GetDataCollection(0), &borrower);
        borrower.Clear(true, true, &shared);
        EXPECT_EQ(next.DataCollectionCount(), 0);
    }
    // The borrower was registered here again when it was destroyed, so its destruction must have
    // removed the entry.
    EXPECT_EQ(shared.DataCollectionCount(), 0);
}

TEST_F(DocumentWiringTest, ReplacingTheStyleSheetKeepsParagraphsOnTheirStyles)
{
    styles.SetDUDAZText("Tekst=SpaceAfter:120;\r\nCytat=IndentLeft:720;\r\nStary=SpaceBefore:60;", false, kUsedByAll);
    TParagraph* body = Par(u"treść");
    TParagraph* quote = Par(u"cytat");
    TParagraph* gone = Par(u"usunięty");
    // Numbers are looked up by name, as a sheet decides them and the second sheet will assign them
    // differently.
    body->SetStyleID(styles.FindStyleNumber("Tekst"));
    quote->SetStyleID(styles.FindStyleNumber("Cytat"));
    gone->SetStyleID(styles.FindStyleNumber("Stary"));
    test::RecordingEngine engine;
    doc.AttachEngine(&engine, true);
    doc.NeedReformat = false;

    // The new sheet numbers the two styles the other way round and drops the third.
    styles.SetDUDAZText("Cytat=IndentLeft:360;\r\nTekst=SpaceAfter:240;", false, kUsedByAll);
    // The paragraphs are matched by style name: had they kept their old numbers, these two would
    // have swapped styles.
    EXPECT_EQ(StyleName(body), "Tekst");
    EXPECT_EQ(StyleName(quote), "Cytat");
    // The style of this paragraph is missing from the new sheet, so the paragraph falls back to 0,
    // no style.
    EXPECT_EQ(gone->StyleNumber(), 0);
    // Neither paragraph has attributes of its own, so the values show the new definitions: the
    // indent went from 720 to 360 and the space after from 120 to 240.
    EXPECT_EQ(quote->GetAttrDef(WPAT::IndentLeft, 0), 360);
    EXPECT_EQ(body->GetAttrDef(WPAT::SpaceAfter, 0), 240);
    EXPECT_TRUE(doc.NeedReformat);
    EXPECT_TRUE(engine.Told(wpnReformat));
    doc.AttachEngine(&engine, false);
}

TEST_F(DocumentWiringTest, EditingAStyleCleansTheDocumentsParagraphs)
{
    TWPRTFStyleElement* style = styles.AddStyle("Wcięty", kUsedByAll);
    style->TextStyle().SetAttr(WPAT::IndentLeft, 720);
    style->TextStyle().SetAttr(WPAT::CharFontSize, 1400);
    TWPCharAttrRecord big;
    big.Set(WPAT::CharFontSize, 1000);
    // Text carries attribute words, not records, so the record is put into the cache of the same
    // properties to get its word.
    const uint32_t bigWord = uint32_t(doc.Props()->AttrCache().AddRecord(big));
    TParagraph* user = Par();
    user->AppendText(u"ab", bigWord);
    user->SetStyleID(style->ID());
    // Differs from the style's 720 and is still removed below: what counts is that the style sets
    // the attribute, not that the values agree. SpaceAfter is not set by the style and so
    // survives.
    user->SetAttr(WPAT::IndentLeft, 100);
    user->SetAttr(WPAT::SpaceAfter, 100);
    TParagraph* other = Par();
    other->AppendText(u"cd", bigWord);
    other->SetAttr(WPAT::IndentLeft, 100);

    // Only the paragraph using the style is counted; the other one has the same indent but not the
    // style, and keeps it.
    EXPECT_EQ(style->UpdateUsingParagraphs(true), 1);
    EXPECT_FALSE(user->HasOwnAttr(WPAT::IndentLeft));
    EXPECT_TRUE(user->HasOwnAttr(WPAT::SpaceAfter));
    EXPECT_TRUE(other->HasOwnAttr(WPAT::IndentLeft));
    // This call works on the characters. Font size was the only attribute in the word and the
    // style sets it too, so the word drops to 0.
    EXPECT_EQ(style->UpdateUsingParagraphs(false, true), 1);
    EXPECT_EQ(user->CharAttrAt(0), 0u);
    EXPECT_EQ(other->CharAttrAt(0), bigWord);
}

TEST_F(DocumentWiringTest, ACustomTagReadsBackThroughTheDocumentsTagList)
{
    TParagraph* aside = Par(u"na marginesie");
    TParagraph* figure = Par(u"rycina");
    aside->SetHTMLTagName("Aside");
    figure->SetHTMLTagName("figure");
    std::string tag;
    aside->GetHTMLTagName(tag);
    EXPECT_EQ(tag, "aside");  // kept in lower case
    figure->GetHTMLTagName(tag);
    EXPECT_EQ(tag, "figure");
    // Indices are given from 1 in the order in which the tags were first used.
    EXPECT_EQ(aside->HTMLTagIndex(), 1);
    EXPECT_EQ(figure->HTMLTagIndex(), 2);
    EXPECT_EQ(doc.GetTagName(2), "figure");
    Par()->SetHTMLTagName("ASIDE");
    EXPECT_EQ(doc.GetTagIndex("aside"), 1);  // not listed twice
}

TEST_F(DocumentWiringTest, WidthsComeFromThePageSetupOfTheParagraphsSection)
{
    doc.Header().SetPageWidth(12240);
    doc.Header().SetLeftMargin(1880);
    doc.Header().SetRightMargin(1880);
    TParagraph* first = Par(u"pierwszy");
    EXPECT_EQ(first->GetAvailableWidth(), 12240 - 1880 - 1880);
    // A style of the document's properties asks the document.
    TWPTextStyle style(doc.Props());
    EXPECT_EQ(style.GetAvailableWidth(), 12240 - 1880 - 1880);

    TParagraph* second = Par(u"drugi");
    ASSERT_TRUE(second->StartNewSection());
    TWPRTFSectionProps* section = second->GetSectionProps();
    ASSERT_NE(section, nullptr);
    // Only the margins are marked as the section's own, so the page width of 12240 still comes
    // from the document: 12240 - 1000 - 500 = 10740.
    section->SetLocalFlags(wpsecMargins);
    section->SetLeftMargin(1000);
    section->SetRightMargin(500);
    EXPECT_EQ(second->GetAvailableWidth(), 12240 - 1000 - 500);
    EXPECT_EQ(Par(u"trzeci")->GetAvailableWidth(), 12240 - 1000 - 500);  // still in the section
    EXPECT_EQ(first->GetAvailableWidth(), 12240 - 1880 - 1880);
}

TEST_F(DocumentWiringTest, IndentByTabUsesTheDefaultTabAndStopsShortOfTheMargin)
{
    doc.Header().SetPageWidth(12240);
    doc.Header().SetLeftMargin(1880);
    doc.Header().SetRightMargin(1880);  // 8480 between the margins
    doc.Header().SetDefaultTabstop(1000);
    TParagraph* par = Par(u"wcięcie");
    // Lies between the default stops at 3000 and 4000, so the step forward must land on a stop and
    // not simply add 1000.
    par->SetAttr(WPAT::IndentLeft, 3500);
    par->ApplyOperations(std::vector<TWPParOperation> {{1, 0, 0, 21}}, -1);
    EXPECT_EQ(par->GetOwnAttrDef(WPAT::IndentLeft, 0), 4000);  // the next default stop
    // The paragraph now stands exactly on a stop, so going back takes it a whole stop, from 4000
    // to 3000.
    par->ApplyOperations(std::vector<TWPParOperation> {{-1, 0, 0, 21}}, -1);
    EXPECT_EQ(par->GetOwnAttrDef(WPAT::IndentLeft, 0), 3000);
    par->SetAttr(WPAT::IndentLeft, 8000);
    par->ApplyOperations(std::vector<TWPParOperation> {{1, 0, 0, 21}}, -1);
    // The next stop after 8000 would be 9000, beyond the 8480 available, so the indent is held 360
    // short of the margin, at 8120.
    EXPECT_EQ(par->GetOwnAttrDef(WPAT::IndentLeft, 0), 8480 - 360);
}

TEST_F(DocumentWiringTest, CellsInheritTheirRowsAttributesUnlessTheDocumentSaysNo)
{
    TParagraph* table = Par();
    table->SetHTMLTagName("table");
    TParagraph* row = table->AppendChild(nullptr);
    row->SetHTMLTagName("tr");
    row->SetAttr(WPAT::CharFontSize, 1600);
    TParagraph* cell = row->AppendChild(nullptr);
    cell->SetHTMLTagName("td");
    EXPECT_EQ(cell->GetAttrDef(WPAT::CharFontSize, 0), 1600);
    // The option is a bit number, hence the shift. The cell itself is not touched, so the lookup
    // must consult the document's options each time; it then finds nothing and returns the default
    // 0.
    doc.FormatOptionsEx |= 1u << wpDontInheritCellAttr;
    EXPECT_EQ(cell->GetAttrDef(WPAT::CharFontSize, 0), 0);
}

TEST_F(DocumentWiringTest, TextWithoutAttributesHasTheDocumentsDefaultLook)
{
    TParagraph* par = Par(u"zwykły");
    TWPCharAttrRecord record;
    par->GetCharAttrRecordAt(0, record, TWPCharWordTest());
    // With word 0 and no document defaults there is nothing to report, so the record stays empty.
    EXPECT_EQ(record.Mask, 0);
    doc.DefaultAttr().SetAttr(WPAT::CharFontSize, 1100);
    // The same text is read again without being edited: the defaults are filled in on reading, so
    // a change to them reaches existing text.
    par->GetCharAttrRecordAt(0, record, TWPCharWordTest());
    EXPECT_TRUE(record.Has(WPAT::CharFontSize));
    EXPECT_EQ(record.Value(WPAT::CharFontSize), 1100);

    // A new body starts with the default look as the look of its empty first paragraph.
    doc.Clear(false, false);
    // Fetched anew because Clear has given the document a new body; "par" belonged to the old one
    // and must not be used from here on.
    TParagraph* fresh = doc.BodyBlock()->GetFirstPar();
    ASSERT_NE(fresh->MarkAttr, 0u);
    doc.Props()->AttrCache().GetRecord(fresh->MarkAttr, record);
    EXPECT_EQ(record.Value(WPAT::CharFontSize), 1100);
}

TEST_F(DocumentWiringTest, AParagraphsReformatMarksItsBlock)
{
    TParagraph* par = Par(u"tekst");
    // Adding the paragraph may already have set the flag, so it is cleared to leave Reformat as
    // the only cause.
    doc.BodyBlock()->NeedReformat = false;
    par->Reformat();
    EXPECT_TRUE(doc.BodyBlock()->NeedReformat);
}

// A caret at a paragraph position, and a layout of one paragraph per 100 pixels.
struct TestCursor : IWPObjectCursor {
    // Hands out the stored place, or returns false while no paragraph is set, which tells the
    // caller that there is nowhere to insert.
    bool PrepareInsertion(TParagraph*& p, int32_t& position) override
    {
        p = par;
        position = pos;
        return p != nullptr;
    }
    // Keeps what the insertion reports back, so that the test can read the new position from pos.
    void SetCursor(TParagraph& p, int32_t position) override
    {
        par = &p;
        pos = position;
    }
    uint32_t WritingAttrWord() override { return 0; }
    TWPTextObj* CursorObject() override { return nullptr; }
    TParagraph* par = nullptr;
    int32_t pos = 0;
};
struct TestLayout : IWPObjectLayout {
    explicit TestLayout(TWPRTFDataBlock& body) : body(body) { }
    // Walks the paragraphs in tree order, giving each a band of 100. For y 150 the first fails
    // (150 < 100), the second fits (150 < 200) and parTop becomes 100. Anything below the last
    // band goes to the last paragraph; an empty body gives null and leaves parTop alone.
    TParagraph* ParagraphAtPageY(int32_t, int32_t y, int32_t& parTop) override
    {
        int32_t index = 0;
        for (TParagraph* p = body.PeekFirstPar(); p; p = p->NextInTree(), ++index)
            if (y < (index + 1) * 100 || !p->NextInTree()) {
                parTop = index * 100;
                return p;
            }
        return nullptr;
    }
    // Has to use the same 100 per paragraph as ParagraphAtPageY, or the two answers would
    // contradict each other.
    int32_t ParagraphTopOnPage(const TParagraph& p, int32_t) override { return p.IndexInBlock() * 100; }
    TWPRTFDataBlock& body;
};

TEST_F(DocumentWiringTest, ObjectOperationsUseTheCursorAndLayoutPluggedIn)
{
    TParagraph* first = Par(u"ab");
    TParagraph* second = Par(u"cd");
    TWPObjectEnv& env = doc.GetObjectEnv();
    EXPECT_EQ(env.InsertTextObjAtCursor(wpobjTextObject, false, false), nullptr);  // no cursor: no place

    TestCursor cursor;
    TestLayout layout(*doc.BodyBlock());
    // The document is a member of the fixture and outlives these two locals, so both are unplugged
    // again at the end of the test.
    doc.SetObjectCursor(&cursor);
    doc.SetObjectLayout(&layout);
    cursor.SetCursor(*first, 1);
    TWPTextObj* object = env.InsertTextObjAtCursor(wpobjTextObject, false, false);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(first->ObjectAt(1), object);
    EXPECT_EQ(cursor.pos, 2);  // after the new object

    ASSERT_TRUE(env.MoveObjectToPagePos(*object, nullptr, 0, 150, 0, 0));
    EXPECT_EQ(object->ParentPar, second);  // y 150 lies in the second paragraph
    doc.SetObjectCursor(nullptr);
    doc.SetObjectLayout(nullptr);
}

}  // namespace
}  // namespace ov
