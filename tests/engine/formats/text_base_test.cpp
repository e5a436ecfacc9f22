// Tests of the reader and writer bases: building paragraphs and characters (collapsed white
// space, soft hyphens, double-byte code pages, blocks) and the writer's walk over a block.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/formats/html_tag.h"
#include "engine/formats/text_reader.h"
#include "engine/formats/text_writer.h"
#include "engine/model/data_collection.h"
#include "engine/model/paragraph.h"
#include "engine/model/stored_char_attr.h"
#include "engine/model/text_obj.h"
#include "engine/model/text_obj_base.h"
#include "platform/core/memory_stream.h"
#include "platform/core/unicode.h"

namespace ov {
namespace {

// The reader tests hand Parse an empty stream and then make by hand the calls that fill a
// document: select a block, open paragraphs, add characters and objects. They judge the result by
// looking at the paragraph tree. The writer tests go the other way: a fixture builds a tree in one
// block, a recording subclass turns the walk's callbacks into marks in a string, and that string
// is compared as a whole. The table fixtures extend the plain one, so a change to an inner tree
// changes the strings expected further down.
class ReaderBaseTest : public ::testing::Test {
protected:
    ReaderBaseTest() : reader_(&doc_, doc_.Props())
    {
        reader_.Parse(stream_);
        reader_.SelectBlock(wpIsBody, wpraOnAllPages, "");
    }
    // Asks for the current paragraph anew each time, because after NewParagraph it is a different
    // one.
    std::string Text() { return Utf16ToUtf8(reader_.CurrentParagraph()->Text()); }

    TWPRTFDataCollection doc_;
    TMemoryStream stream_;
    TWPCustomTextReader reader_;
};

TEST_F(ReaderBaseTest, CurrentParagraphMakesTheFirstParagraphOfAnEmptyBlock)
{
    // Has to come before CurrentParagraph: it shows that selecting the block alone leaves it
    // without a paragraph.
    EXPECT_EQ(reader_.DefaultBlock()->PeekFirstPar(), nullptr);
    TParagraph* par = reader_.CurrentParagraph();
    EXPECT_EQ(reader_.DefaultBlock()->PeekFirstPar(), par);
    EXPECT_EQ(reader_.FirstParagraph(), par);
    // The block was selected as wpIsBody, yet what the reader fills reports the kind
    // wpIsLoadedBody.
    EXPECT_EQ(reader_.DefaultBlock()->Kind(), wpIsLoadedBody);
}

TEST_F(ReaderBaseTest, CollapsedWhiteSpaceBecomesOneSpaceAndIsDroppedAtParagraphEnds)
{
    reader_.CurrentParagraph();
    reader_.CollapseWhiteSpace = true;
    for (char16_t c : std::u16string(u"a \t\r\n b  ")) reader_.AddChar(c);
    // The five white-space characters between the letters give one space. The two at the end are
    // missing though the paragraph is still open, so a space is held back until something visible
    // follows it.
    EXPECT_EQ(Text(), "a b");
    reader_.NewParagraph(100);
    reader_.AddChar(u'c');
    // The space still held from the paragraph before must not turn up in front of the "c".
    EXPECT_EQ(Text(), "c");
}

TEST_F(ReaderBaseTest, SoftHyphenMarkGoesToTheNextRealCharacter)
{
    TParagraph* par = reader_.CurrentParagraph();
    reader_.CurrentAttrIndex = 5;
    reader_.SoftHyphenMark = true;
    reader_.AddChar(0);
    reader_.AddChar(u'x');
    reader_.SoftHyphenMark = true;
    reader_.AddChar(u'y');
    // Called for its effect, not its result: characters are gathered before they reach the
    // paragraph, and this brings "y" into it before the attributes are looked at.
    reader_.CurrentParagraph();
    EXPECT_EQ(par->CharAttrAt(0), 5u);
    // Bit 24 of the attribute word carries the mark and the low bits keep the index, so index 5
    // with the mark reads 16777221.
    EXPECT_EQ(par->CharAttrAt(1), 5u | (1u << 24));
}

TEST(ReaderAttrInterface, IgnoredFontAndSizeAreLockedForTheWholeRead)
{
    struct Case {
        const char* name;
        bool ignoreFonts, ignoreFontSize;
        uint32_t formatOptions;
        // "Kept" means that the value set before Parse outlives the style string applied after it.
        // The last case shows that bits 7 and 8 of FormatOptions together lock the same two
        // attributes as the two flags.
        bool fontKept, sizeKept;
    };
    const Case cases[] = {
        {"nothing ignored", false, false, 0, false, false},
        {"fonts ignored", true, false, 0, true, false},
        {"sizes ignored", false, true, 0, false, true},
        {"both by the format options", false, false, (1u << 7) | (1u << 8), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TWPRTFDataCollection doc;
        TMemoryStream stream;
        TWPCustomTextReader reader(&doc, doc.Props());
        TWPStoredCharAttrInterface& attr = reader.AttrInterface();
        EXPECT_EQ(attr.GetRTFProps(), doc.Props());
        attr.SetFontName("Arial");
        attr.SetFontSize(10);
        reader.IgnoreFonts = c.ignoreFonts;
        reader.IgnoreFontSize = c.ignoreFontSize;
        reader.FormatOptions = c.formatOptions;
        reader.Parse(stream);
        attr.SetDUDAZ("CharFont:'Georgia';CharFontSize:2000;CharWidth:90;", false, false);
        std::string font;
        float size = 0;
        attr.GetFontName(font);
        // Compared with the flag, so the case fails both when a locked font is replaced and when
        // an unlocked one is not.
        EXPECT_EQ(font == "Arial", c.fontKept) << font;
        EXPECT_EQ(attr.GetFontSize(size) && size == 10.0f, c.sizeKept) << size;

        // The characters appended next carry the interface's attributes.
        reader.SelectBlock(wpIsBody, wpraOnAllPages, "");
        TParagraph* par = reader.CurrentParagraph();
        // Makes the interface's present attributes those of the characters that follow, so it has
        // to stand before AddChar.
        reader.TakeCurrentAttr();
        reader.AddChar(u'ą');
        reader.FlushChars();
        EXPECT_EQ(par->CharAttrAt(0), attr.GetCharAttrIndex());
        // Without this, the comparison above would also hold if both sides were zero.
        EXPECT_NE(par->CharAttrAt(0), 0u);
    }
}

TEST_F(ReaderBaseTest, CodePageCharacters)
{
    reader_.CurrentParagraph();
    // A lead byte in code page 932: it gives no character yet, and 0xA0 in the next call completes
    // it to U+3042.
    reader_.AddCodePageChar(0x82, 932);
    reader_.AddCodePageChar(0xA0, 932);
    reader_.AddCodePageChar(0xB9, 1250);
    // Windows-1252 has the euro sign here, but the reader keeps the byte's own value as the code
    // unit, U+0080.
    reader_.AddCodePageChar(0x80, 1252);
    reader_.PairMode = true;
    // A space is no lead byte, so even in pair mode it must come out at once and not wait for a
    // second byte.
    reader_.AddCodePageChar(0x20, 932);
    EXPECT_EQ(reader_.CurrentParagraph()->Text(), std::u16string(u"\u3042\u0105\u0080 "));
}

TEST_F(ReaderBaseTest, ParagraphLevelsAndPageBreaks)
{
    TParagraph* top = reader_.CurrentParagraph();
    TParagraph* child = reader_.NewChildParagraph(10);
    EXPECT_EQ(child->Parent(), top);
    EXPECT_EQ(reader_.NestingLevel(), 1);
    EXPECT_TRUE(reader_.GoToParent());
    // On the top level the call refuses and the nesting level stays at 0 instead of going below
    // it.
    EXPECT_FALSE(reader_.GoToParent());
    EXPECT_EQ(reader_.NestingLevel(), 0);
    // Serves one paragraph only: the next one made takes the page break as its own state, and the
    // flag is cleared.
    reader_.PageBreakPending = true;
    TParagraph* next = reader_.NewParagraph(10);
    EXPECT_EQ(top->Next(), next);
    EXPECT_TRUE(next->HasOwnState(wpps::PageBreak));
    EXPECT_FALSE(reader_.PageBreakPending);
}

TEST_F(ReaderBaseTest, OtherBlocksAreFilledUnlessOnlyTheBodyIsRead)
{
    TWPRTFDataBlock* old = doc_.AddBlock(wpIsHeader, wpraOnOddPages, "");
    old->GetFirstPar()->AppendText(u"old", 0);
    EXPECT_TRUE(reader_.SelectBlock(wpIsHeader, wpraOnOddPages, ""));
    EXPECT_EQ(reader_.CurrentBlock(), old);
    // Selecting a block that exists gives back the same object, but emptied, so a loaded header
    // replaces the old text instead of following it.
    EXPECT_EQ(old->PeekFirstPar(), nullptr);
    reader_.OnlyBody = true;
    // The refusal also ends the use of the header selected before: NewParagraph then gives null,
    // so text meant for the footer cannot run into the header.
    EXPECT_FALSE(reader_.SelectBlock(wpIsFooter, wpraOnAllPages, ""));
    EXPECT_EQ(reader_.NewParagraph(10), nullptr);
    reader_.AddChar(u'x');  // dropped without a paragraph
}

TEST_F(ReaderBaseTest, TextObjectsGetPlaceholdersByPairingAndMergeFieldNamesAreUnquoted)
{
    EXPECT_EQ(reader_.AddTextObject(1, "x", "", false, false), nullptr) << "no paragraph yet";
    TParagraph* par = reader_.CurrentParagraph();
    reader_.AddChar(u'a');
    // The name's value is "Imi""e" with its quotes: the outer pair is removed and the doubled one
    // inside becomes a single quote. The type 2 object below keeps its quotes.
    TWPTextObj* field = reader_.AddTextObject(1, "\"Imi\"\"e\"", "src", false, false);
    TWPTextObj* open = reader_.AddTextObject(2, "\"link\"", "", true, false);
    TWPTextObj* close = reader_.AddTextObject(2, "", "", true, true);
    reader_.AddChar(u'b');
    reader_.CurrentParagraph();
    // The placeholder is 1 for an unpaired object, 2 for an opening and 3 for a closing one. The
    // literal is split because "b" is a hex digit and would otherwise be read as part of \x03.
    EXPECT_EQ(par->Text(),
              std::u16string(u"a\x01\x02\x03"
                             u"b"));
    EXPECT_EQ(field->Name(), "Imi\"e");
    EXPECT_EQ(field->Source(), "src");
    EXPECT_EQ(open->Name(), "\"link\"");
    EXPECT_EQ(field->Mode, 0u);
    // Both halves of a pair share bit 0; the opening one adds 8 and the closing one 16, which
    // gives 9 and 17.
    EXPECT_EQ(open->Mode, 9u);
    EXPECT_EQ(close->Mode, 17u);
    EXPECT_EQ(par->ObjectAt(2), open);
}

TEST_F(ReaderBaseTest, BlocksFromTagsByRangeWordAndName)
{
    struct Case {
        const char* range;
        bool ok;
        TWPPagePropertyRange expected;
    };
    const Case cases[] = {
        {"onoddpages", true, wpraOnOddPages},
        {"", true, wpraOnAllPages},
        {"nowhere", false, wpraIgnored},
        {"NotOnFirstPage", true, wpraNotOnFirstPage},
    };
    for (const Case& c : cases) {
        TWPCustomHTMLTag tag = TWPCustomHTMLTag::CreateTag("header", 2);
        // An empty entry leaves the attribute out altogether, so that case is about a missing
        // range, which means all pages.
        if (*c.range) tag.AddAttr("range", c.range);
        tag.AddAttr("name", "h");
        tag.AddAttr("readonly", "1");
        // An unknown range word gives false, yet a block is still selected, with its name and
        // read-only flag, under wpraIgnored. The words match in either letter case.
        EXPECT_EQ(reader_.SelectBlockFromTag(tag, wpIsHeader, "", false), c.ok) << c.range;
        ASSERT_NE(reader_.CurrentBlock(), nullptr);
        EXPECT_EQ(reader_.CurrentBlock()->Range, c.expected) << c.range;
        EXPECT_EQ(reader_.CurrentBlock()->Name(), "h");
        EXPECT_TRUE(reader_.CurrentBlock()->Readonly);
    }
    TWPCustomHTMLTag plain = TWPCustomHTMLTag::CreateTag("footer", 2);
    EXPECT_TRUE(reader_.SelectBlockFromTag(plain, wpIsFooter, "Given", true));
    // This tag has neither name nor range: the name comes from the call, and the range becomes
    // wpraNamed, not the all-pages range a missing word gave above.
    EXPECT_EQ(reader_.CurrentBlock()->Range, wpraNamed);
    EXPECT_EQ(reader_.CurrentBlock()->Name(), "Given");
}

// A writer that records the traversal's calls.
class RecordingWriter : public TWPCustomTextWriter {
public:
    using TWPCustomTextWriter::TWPCustomTextWriter;
    std::string log;
    bool ParagraphStart(TParagraph& par, uint8_t, TWPTextStyle&) override
    {
        // Logs the paragraph's whole text whatever the selection is; WriteChar then adds only what
        // is written. A fully written "a" therefore reads "[aa", and "bb" cut after its first
        // letter reads "[bbb".
        log += "[" + Utf16ToUtf8(par.Text());
        return true;
    }
    bool ParagraphEnd(TParagraph&, uint8_t, bool complete) override
    {
        log += complete ? "]" : ")";
        return true;
    }
    bool WriteChar(char16_t c) override
    {
        log += char(c);
        return true;
    }
    bool ContainerEnd(TParagraph&) override
    {
        log += "/L";
        return true;
    }
    bool WriteTable(TParagraph&, TWPTextStyle&, bool start) override
    {
        log += start ? "T(" : ")T";
        return true;
    }
    bool WriteRow(TParagraph&, TWPTextStyle&, bool start, bool) override
    {
        log += start ? "R(" : ")R";
        return true;
    }
    bool WriteCell(TParagraph&, TWPTextStyle&, bool start) override
    {
        log += start ? "C(" : ")C";
        return true;
    }
    bool WriteTextObject(TWPTextObjBase& object, TParagraph&, int32_t) override
    {
        log += "<" + std::to_string(object.ObjType) + ">";
        return true;
    }
};

class WriterBaseTest : public ::testing::Test {
protected:
    WriterBaseTest() : writer_(&doc_, doc_.Props())
    {
        block_ = doc_.AddBlock(wpIsBody, wpraOnAllPages, "");
        a_ = block_->GetFirstPar();
        a_->AppendText(u"a", 0);
        TParagraph* child = new TParagraph(block_, doc_.Props());
        child->AppendText(u"c", 0);
        a_->AppendChild(child);
        b_ = block_->AppendPar(true);
        // Two letters, so that a selection can begin or end inside the paragraph.
        b_->AppendText(u"bb", 0);
    }
    // Null ends with zero offsets stand for the whole block.
    std::string Write(TParagraph* start = nullptr, TParagraph* end = nullptr, int32_t s = 0, int32_t e = 0)
    {
        // Cleared for each walk, so one test can write several times with different options.
        writer_.log.clear();
        EXPECT_TRUE(writer_.WriteText(stream_, *block_, start, end, s, e));
        return writer_.log;
    }

    TWPRTFDataCollection doc_;
    TMemoryStream stream_;
    RecordingWriter writer_;
    TWPRTFDataBlock* block_;
    TParagraph* a_;
    TParagraph* b_;
};

TEST_F(WriterBaseTest, ParagraphEndsComeBeforeChildrenOnlyWhenAskedAndAfterThemWhenFlat)
{
    // With neither flag set, ParagraphEnd is not called at all.
    EXPECT_EQ(Write(), "[aa[cc[bbbb");
    writer_.EndBeforeChildren = true;
    EXPECT_EQ(Write(), "[aa][cc][bbbb]");
    writer_.EndBeforeChildren = false;
    writer_.Flat = true;
    EXPECT_EQ(Write(), "[aa[cc]][bbbb]");
}

TEST_F(WriterBaseTest, ASelectionEndingInsideAParagraphGetsNoEndThere)
{
    writer_.EndBeforeChildren = true;
    EXPECT_EQ(Write(b_, b_, 0, 1), "[bbb");
    // Offset 2 is the end of "bb", so the paragraph's end is reached and written, though its first
    // letter was not.
    EXPECT_EQ(Write(b_, b_, 1, 2), "[bbb]");
}

// A table of three rows of two cells after the two paragraphs; cells hold "11", "12", ...
class TableWriterTest : public WriterBaseTest {
protected:
    TableWriterTest()
    {
        TParagraph* table = new TParagraph(block_, doc_.Props());
        table->SetParagraphType(wpptTable);
        b_->InsertNextPar(table);
        for (int r = 1; r <= 3; ++r) {
            TParagraph* row = new TParagraph(block_, doc_.Props());
            row->SetParagraphType(wpptRow);
            table->AppendChild(row);
            for (int c = 1; c <= 2; ++c) {
                TParagraph* cell = new TParagraph(block_, doc_.Props());
                // A cell is known by this state bit, while tables and rows are known by their
                // paragraph type.
                cell->IncludeState(wpps::IsCell);
                cell->AppendText(std::u16string {char16_t('0' + r), char16_t('0' + c)}, 0);
                row->AppendChild(cell);
                // Stored row by row: row r, column c is at 2 * (r - 1) + (c - 1), so cells_[3]
                // holds "22".
                cells_.push_back(cell);
            }
        }
        writer_.EndBeforeChildren = true;
    }
    std::vector<TParagraph*> cells_;
};

TEST_F(TableWriterTest, SelectionsAcrossCellsAreWidenedToWholeRowsUnlessTheOptionsForbidIt)
{
    // The selection runs from inside "12" to inside "21"; both rows are written complete, the
    // offsets no longer count, and the third row stays out.
    EXPECT_EQ(Write(cells_[1], cells_[2], 1, 1), "T(R(C(11)CC(12)C)RR(C(21)CC(22)C)R)T");
    writer_.SaveOptions = 1u << 23;
    // Without widening only the start's own row is opened around the rest of its cells.
    EXPECT_EQ(Write(cells_[1], cells_[2], 1, 1), "T(R(C(2)C)R)T");
    writer_.SaveOptions = 0;
    EXPECT_EQ(Write(cells_[4], nullptr, 0, 0).substr(0, 8), "T(R(C(31");
}

TEST_F(TableWriterTest, CollapsedParagraphsAndRowsAreLeftOutOnlyWhenAsked)
{
    a_->IncludeState(wpps::Collapsed);
    // The parent of cell "21" is the second row, so the whole row is marked, not one cell. In the
    // same way "a" takes its child "c" with it.
    cells_[2]->Parent()->IncludeState(wpps::Collapsed);
    const std::string all = "[aa][cc][bbbb]T(R(C(11)CC(12)C)RR(C(21)CC(22)C)RR(C(31)CC(32)C)R)T";
    EXPECT_EQ(Write(), all);
    writer_.IgnoreCollapsedPar = true;
    EXPECT_EQ(Write(), "[bbbb]T(R(C(11)CC(12)C)RR(C(31)CC(32)C)R)T");
    writer_.IgnoreCollapsedPar = false;
    EXPECT_EQ(Write(), all);
}

TEST_F(TableWriterTest, ASelectionInsideOneCellHasNoCellCalls)
{
    // The cell is written like an ordinary paragraph: "22" from ParagraphStart, then the one
    // selected character, and no end because the cell goes on.
    EXPECT_EQ(Write(cells_[3], cells_[3], 0, 1), "[222");
    EXPECT_EQ(Write(cells_[3], cells_[3], 1, 2), "[222]");
    EXPECT_TRUE(cells_[3]->HasOwnState(wpps::IsCell)) << "the cell bit comes back";
}

// Cell "12" holds a table of one cell "n" besides its text; after the table comes a level
// container "L" with a child "m".
class NestedTableWriterTest : public TableWriterTest {
protected:
    NestedTableWriterTest()
    {
        // Given null, AppendChild makes the paragraph itself and returns it.
        TParagraph* table = cells_[1]->AppendChild(nullptr);
        table->SetParagraphType(wpptTable);
        TParagraph* row = table->AppendChild(nullptr);
        row->SetParagraphType(wpptRow);
        nested_ = row->AppendChild(nullptr);
        nested_->IncludeState(wpps::IsCell);
        nested_->AppendText(u"n", 0);
        TParagraph* level = block_->AppendPar(true);
        level->SetParagraphType(wpptALevel);
        level->AppendText(u"L", 0);
        level->AppendChild(nullptr)->AppendText(u"m", 0);
    }
    TParagraph* nested_;
};

TEST_F(NestedTableWriterTest, NestedTablesAndContainersAreOpenedAndClosedInTreeOrder)
{
    // Cell "12" has a child, so its own text gets a paragraph start and end inside the cell marks;
    // cells without children log their text alone.
    EXPECT_EQ(Write(), "[aa][cc][bbbb]T(R(C(11)CC([1212]T(R(C(n)C)R)T)C)RR(C(21)CC(22)C)RR(C(31)CC(32)C)R)T[LL][mm]/L");
    // A selection ending in the nested cell closes everything it opened, innermost first.
    EXPECT_EQ(Write(cells_[0], nested_, 0, 1), "T(R(C(11)CC([1212]T(R(C(n])C)R)T)C)R)T");
    writer_.Flat = true;
    // When flat, tables, rows and cells are all plain paragraphs closed after their children,
    // hence five brackets after "nn": nested cell, row and table, then cell "12" and its row. The
    // level container still closes its own paragraph before its child and ends with "/L".
    EXPECT_EQ(Write(), "[aa[cc]][bbbb][[[1111][1212[[[nn]]]]][[2121][2222]][[3131][3232]]][LL][mm]/L");
}

TEST_F(WriterBaseTest, FilteredTextObjectsDisappearWithTheirPlaceholders)
{
    for (uint8_t type : {1, 2, 3, 4}) {
        auto object = std::make_unique<TWPTextObjBase>();
        object->ObjType = type;
        b_->AppendTextObj(std::move(object), 0);
    }
    EXPECT_EQ(Write(b_, nullptr, 0, 0),
              "[bb\x01\x01\x01\x01"
              "bb<1><2><3><4>");
    writer_.NoMergeFields = writer_.NoHyperlinks = writer_.NoBookmarks = true;
    // The placeholders still show in the start mark because the document's text is unchanged; the
    // walk leaves out types 1 to 3, and type 4 falls under none of the three flags.
    EXPECT_EQ(Write(b_, nullptr, 0, 0),
              "[bb\x01\x01\x01\x01"
              "bb<4>");
}

}  // namespace
}  // namespace ov
