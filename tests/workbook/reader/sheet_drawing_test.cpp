// Tests of a sheet's drawing: shapes, anchors, OBJ, TXO and NOTE records read from hand-built
// record sequences, written back, damaged, and new shapes.
#include "workbook/reader/escher_drawing.h"

#include <gtest/gtest.h>

#include "platform/core/memory_stream.h"
#include "tests/workbook/reader/sheet_drawing_bytes.h"
#include "workbook/reader/drawing_stream.h"
#include "workbook/reader/shape_controls.h"

namespace ov::xls {
namespace {

using test::Append;
using test::Mso;
using test::TShapeBytes;

// Reads the drawing that starts at the first record after the BOF, then the NOTE records.
struct TReadResult {
    // Read has finished before ReadSheet returns, so this drawing outlives the local stream. It
    // was given the address of the caller's group, though, so tests declare the group first and it
    // is destroyed last.
    std::unique_ptr<TEscherDrawing> Drawing;
    // Counts the OnShape calls, nested shapes included, so it can exceed ShapeCount, which covers
    // the top level.
    int32_t ShapesSeen = 0;
    int32_t NotesUnmatched = 0;
    bool AtEnd = false;
};

// Mirrors the steps a workbook reader takes: pass over the BOF body, read one record header, then
// hand its length to Read, which fetches the further drawing, OBJ and TXO records itself. The
// header check is an EXPECT because an ASSERT cannot be used in a function that returns a value.
TReadResult ReadSheet(const std::vector<uint8_t>& records, TEscherGroup& group, TXFonts* fonts = nullptr)
{
    TXLSStream stream;
    stream.OpenReadBytes(test::RecordFile(records));
    TXLSRecordHeader h;
    stream.ReadHeader(h);
    // The first header belongs to the BOF that RecordFile adds. Its 6 body bytes must be passed
    // over before the next header can be read.
    stream.Seek(h.Length, soCurrent);
    stream.ReadHeader(h);
    EXPECT_EQ(h.RecId, BIFF_MSODRAWING);
    TReadResult result;
    result.Drawing = std::make_unique<TEscherDrawing>(&group, fonts);
    result.Drawing->OnShape = [&](TShape&) { ++result.ShapesSeen; };
    result.Drawing->Read(stream, h.Length);
    TXLSRecord record;
    // What Read leaves behind is walked record by record. NOTE records come after the drawing and
    // name their shape by object id, so they can be matched only once all shapes exist.
    while (stream.ReadRecord(record, false)) {
        if (record.RecId == BIFF_NOTE && !result.Drawing->ReadNote(record.Data)) ++result.NotesUnmatched;
    }
    result.AtEnd = stream.Position() == stream.Size();
    return result;
}

// The result carries no BOF, so it can be compared directly with the bytes that SheetDrawing
// builds.
std::vector<uint8_t> WriteDrawing(const TEscherDrawing& drawing)
{
    TMemoryStream memory;
    TXLSStream stream;
    stream.OpenWrite(memory);
    drawing.Write(stream);
    return {memory.Bytes().begin(), memory.Bytes().end()};
}

// Builds five words (row, column, flags, object id, author length in characters), a byte 1 for
// 16-bit text, then the author. With 14 characters the body is 10 + 1 + 28 = 39 bytes. The id must
// equal the id in the note shape's OBJ for ReadNote to find it.
std::vector<uint8_t> NoteRecord(uint16_t row, uint16_t col, uint16_t flags, uint16_t id, const std::u16string& author)
{
    std::vector<uint8_t> p;
    for (uint16_t v : {row, col, flags, id, uint16_t(author.size())}) test::PutWord(p, v);
    p.push_back(1);
    for (char16_t c : author) test::PutWord(p, uint16_t(c));
    std::vector<uint8_t> out;
    test::AddRecord(out, BIFF_NOTE, p);
    return out;
}

// Holds characters above 0xFF, so it survives only if both bytes of each character are read and
// written.
const std::u16string kNoteText = u"Zażółć gęślą jaźń – uwaga";

// A picture, a note, a text box, a rectangle and a list box, with image data between shapes.
std::vector<TShapeBytes> SampleShapes()
{
    // The order matters: tests address these shapes by index, and their ids 1025 to 1029 follow
    // the patriarch's 1024. Object ids run from 1 to 5 in the same order.
    std::vector<TShapeBytes> shapes(5);
    // Picture: picture id 3 flagged, anchor with offsets.
    shapes[0].Records = test::Sp(75, 1025, 0xA00);
    Append(shapes[0].Records, test::Opt({{0x4104, 3}, {0x007F, 0x00800080}}));
    Append(shapes[0].Records, test::ClientAnchor(1, 512, 2, 128, 4, 1023, 9, 255));
    Append(shapes[0].Records, test::ClientData());
    // The extra bytes are two sub-records, each a type word, a length word of 2 and two data
    // bytes.
    shapes[0].After = test::ObjRecord(8, 1, {0x07, 0, 2, 0, 0xFF, 0xFF, 0x08, 0, 2, 0, 0, 0});
    std::vector<uint8_t> imdata;
    test::AddRecord(imdata, BIFF_IMDATA, test::Filled(20, 1));
    test::AddRecord(imdata, BIFF_CONTINUE, test::Filled(30, 2));
    // These records stand after the OBJ and before the next MSODRAWING, so the reader has to step
    // over them to reach the second shape.
    Append(shapes[0].After, imdata);
    // Note.
    shapes[1].Records = test::Sp(202, 1026, 0xA00);
    Append(shapes[1].Records, test::Opt({{0x0080, 0x1234}}));
    Append(shapes[1].Records, test::ClientAnchor(3, 0, 1, 0, 5, 0, 6, 0));
    Append(shapes[1].Records, test::ClientData());
    // Object id 2 is what the tests' NOTE record refers to. Type 25 tells this shape from the text
    // box below, which has the same shape type 202 but object type 6.
    shapes[1].After = test::ObjRecord(25, 2, {0x0D, 0, 0, 0});
    shapes[1].Text = true;
    shapes[1].TextRecords = test::TxoRecords(kNoteText);
    // Text box with a long text in several chunks.
    shapes[2].Records = test::Sp(202, 1027, 0xA00);
    Append(shapes[2].Records, test::ClientAnchor(0, 0, 10, 0, 2, 0, 14, 0));
    Append(shapes[2].Records, test::ClientData());
    shapes[2].After = test::ObjRecord(6, 3);
    shapes[2].Text = true;
    std::u16string longText;
    // At the default 4111 characters a chunk, 5000 characters make two chunks, of 4111 and 889. A
    // full chunk takes 1 + 2 * 4111 = 8223 bytes, just under the 8224 a BIFF8 record may hold. The
    // pattern repeats every 7 characters and 4111 is no multiple of 7, so a character lost or
    // doubled at the seam shifts all that follow.
    for (int i = 0; i < 5000; ++i) longText += char16_t(u'ą' + i % 7);
    shapes[2].TextRecords = test::TxoRecords(longText);
    // Rectangle, flipped.
    shapes[3].Records = test::Sp(1, 1028, 0xA00 | 0x40 | 0x80);
    Append(shapes[3].Records, test::ClientAnchor(6, 0, 0, 0, 7, 0, 1, 0));
    Append(shapes[3].Records, test::ClientData());
    shapes[3].After = test::ObjRecord(2, 4);
    // List box: scroll bar, linked cell $B$3, source $A$1:$A$6 with multiple selection.
    shapes[4].Records = test::Sp(201, 1029, 0xA00);
    Append(shapes[4].Records, test::ClientAnchor(8, 0, 1, 0, 10, 0, 6, 0));
    Append(shapes[4].Records, test::ClientData());
    std::vector<uint8_t> sub = {0x0C, 0, 20, 0};
    sub.resize(sub.size() + 20, 0);
    // The linked cell: a formula of 5 bytes, token 0x24 with row 2 and column 1. Both count from
    // zero, which gives $B$3.
    Append(sub, {0x0E, 0, 11, 0, 5, 0, 0, 0, 0, 0, 0x24, 2, 0, 1, 0});
    // The 9 is the size of the area token: one byte 0x25 and four words for first row, last row,
    // first column and last column.
    std::vector<uint8_t> lbs = {16, 0, 9, 0, 0, 0, 0, 0, 0x25, 0, 0, 5, 0, 0, 0, 0, 0};  // rows 0-5, column 0
    Append(lbs, {0xF0, 6, 0, 0, 0, 0x10, 0});  // 6 lines, multiple selection
    // One byte for each of the 6 lines, so the first, third and sixth are selected.
    Append(lbs, {1, 0, 1, 0, 0, 1});
    std::vector<uint8_t> obj;
    // Put together by hand because ObjRecord would close with four zero bytes and this record ends
    // in two. The words are the common object data: object type 18, id 5.
    for (uint16_t v : {0x15, 18, 18, 5, 0x2011}) test::PutWord(obj, v);
    obj.resize(obj.size() + 12, 0);
    Append(obj, sub);
    test::PutWord(obj, 0x13);
    // This length word is not the 30 bytes that follow, so the list data has to be read by its own
    // inner counts, not stepped over by length.
    test::PutWord(obj, 0x1FEE);
    Append(obj, lbs);
    Append(obj, {0, 0});  // what remains of the end
    test::AddRecord(shapes[4].After, BIFF_OBJ, obj);
    return shapes;
}

TEST(SheetDrawingTest, ReadsShapesWithTheirObjectsTextsAndNotes)
{
    // The 0xF122 record follows the last shape inside the DgContainer and must come back through
    // TrailingRecords. Drawing id 2 rather than 1 shows that the id is taken from the Dg record
    // and not numbered afresh.
    std::vector<uint8_t> records = test::SheetDrawing(SampleShapes(), 2, Mso(0, 0, 0xF122, {1, 2, 3, 4}));
    Append(records, NoteRecord(4, 2, 0x2, 2, u"Łucja Kowalska"));
    TMSOPictures group;
    TReadResult r = ReadSheet(records, group);
    const TEscherDrawing& d = *r.Drawing;
    EXPECT_TRUE(r.AtEnd);
    EXPECT_EQ(r.ShapesSeen, 5);
    EXPECT_EQ(r.NotesUnmatched, 0);
    EXPECT_EQ(d.DrawingId(), 2);
    ASSERT_EQ(d.ShapeCount(), 5);
    EXPECT_EQ(d.Patriarch().ShapeId, 1024u);
    // The group started empty, so this entry was made by reading the drawing.
    ASSERT_EQ(group.Dgg().Items.size(), 1u);
    EXPECT_EQ(group.Dgg().Items[0].DrawingId, 2u);
    ASSERT_TRUE(d.TrailingRecords());
    EXPECT_EQ(d.TrailingRecords()->Items(0).Header.Type, 0xF122);

    const TShape& picture = d.Patriarch().Shapes(0);
    EXPECT_EQ(picture.ShapeType, 75);
    EXPECT_EQ(picture.Opt.GetBlipId(), 3);
    const auto& anchor = *picture.ClientAnchor();
    // The anchor is kept as raw little-endian words: a flag word, then column, offset, row, offset
    // for each corner. Bytes 2 and 3 are the first column, 4 and 5 its offset, 14 and 15 the last
    // row.
    EXPECT_EQ(anchor[2] | (anchor[3] << 8), 1);
    EXPECT_EQ(anchor[4] | (anchor[5] << 8), 512);
    EXPECT_EQ(anchor[14] | (anchor[15] << 8), 9);
    EXPECT_EQ(picture.ObjType(), 8);
    EXPECT_FALSE(picture.Attached);

    const TShape& noteShape = d.Patriarch().Shapes(1);
    // The class of Attached follows from the object type in the OBJ, since the shape type 202 is
    // shared with the text box.
    auto* note = dynamic_cast<const TShapeOutsideMsoNote*>(noteShape.Attached.get());
    ASSERT_TRUE(note);
    EXPECT_EQ(note->Text, kNoteText);
    EXPECT_EQ(note->Author, u"Łucja Kowalska");
    EXPECT_EQ(note->Col, 2);
    EXPECT_EQ(note->Row, 4);
    // Comes from flag 0x2 in the NOTE record, not from the shape's own records.
    EXPECT_EQ(dynamic_cast<const TShapeClientAnchor&>(noteShape).Shown, 1);
    ASSERT_EQ(note->Runs.size(), 2u);
    // TxoRecords puts the last run at the end of the text and numbers the fonts from 5, so the
    // second run has font 6.
    EXPECT_EQ(note->Runs[1].Position, kNoteText.size());
    EXPECT_EQ(note->Runs[1].FontIndex, 6);

    auto* text = dynamic_cast<const TShapeOutsideMsoBaseText*>(d.Patriarch().Shapes(2).Attached.get());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->Text.size(), 5000u);
    // 4999 % 7 is 1, so the last character is the one after the first of the pattern. Checking it
    // covers the second chunk as well as the length.
    EXPECT_EQ(text->Text[4999], char16_t(u'ą' + 4999 % 7));

    const TShape& rectangle = d.Patriarch().Shapes(3);
    EXPECT_EQ(rectangle.Flags & (spFlipH | spFlipV), spFlipH | spFlipV);
    EXPECT_FALSE(rectangle.Attached);

    auto* box = dynamic_cast<const TShapeControlListBox*>(d.Patriarch().Shapes(4).Attached.get());
    ASSERT_TRUE(box);
    EXPECT_EQ(box->Valid, 1);
    EXPECT_EQ(box->ObjectId, 5);
    EXPECT_EQ(box->DestCell(), u"$B$3");
    EXPECT_EQ(box->SourceArea(), u"$A$1:$A$6");
    EXPECT_EQ(box->Selection, (std::vector<uint8_t> {1, 0, 1, 0, 0, 1}));
    EXPECT_FALSE(d.Patriarch().Shapes(4).HasObj);  // the control writes its own OBJ
}

// Compares bytes, so a changed length, order or padding fails here even where the values read are
// right. The NOTE record is part of the comparison: Write puts it out after the shapes.
TEST(SheetDrawingTest, WritesTheRecordsItRead)
{
    std::vector<uint8_t> records = test::SheetDrawing(SampleShapes(), 2, Mso(0, 0, 0xF122, {1, 2, 3, 4}));
    Append(records, NoteRecord(4, 2, 0x2, 2, u"Łucja Kowalska"));
    TMSOPictures group;
    TReadResult r = ReadSheet(records, group);
    // The image data between shapes is no part of the drawing: everything else comes back.
    std::vector<uint8_t> expected = records;
    std::vector<uint8_t> imdata;
    test::AddRecord(imdata, BIFF_IMDATA, test::Filled(20, 1));
    test::AddRecord(imdata, BIFF_CONTINUE, test::Filled(30, 2));
    // The block must be found before it is erased, as its place depends on the lengths of all
    // records before it.
    auto at = std::search(expected.begin(), expected.end(), imdata.begin(), imdata.end());
    ASSERT_NE(at, expected.end());
    expected.erase(at, at + std::ptrdiff_t(imdata.size()));
    EXPECT_EQ(WriteDrawing(*r.Drawing), expected);
}

TEST(SheetDrawingTest, ShapesSplitAcrossDrawingRecordsReadTheSame)
{
    // The first MSODRAWING cut in the middle of the picture's OPT, the rest in a CONTINUE.
    std::vector<TShapeBytes> shapes(1);
    shapes[0].Records = test::Sp(75, 1025, 0xA00);
    Append(shapes[0].Records, test::Opt({{0x4104, 1}}));
    Append(shapes[0].Records, test::ClientAnchor(1, 0, 1, 0, 2, 0, 2, 0));
    Append(shapes[0].Records, test::ClientData());
    shapes[0].After = test::ObjRecord(8, 1);
    std::vector<uint8_t> whole = test::SheetDrawing(shapes);
    // A BIFF header is an id word and a length word, so the length is in bytes 2 and 3 and the
    // body starts at byte 4.
    const size_t length = whole[2] | (whole[3] << 8);
    std::vector<uint8_t> split;
    // 8 + 16 + 8 + 8 + 24 = 64 body bytes precede the patriarch's Sp record, so a cut at 70 falls
    // 6 bytes into its 8-byte header. The reader must join the two bodies even within a header.
    test::AddRecord(split, BIFF_MSODRAWING, {whole.begin() + 4, whole.begin() + 4 + 70});
    test::AddRecord(split, BIFF_CONTINUE, {whole.begin() + 4 + 70, whole.begin() + 4 + std::ptrdiff_t(length)});
    split.insert(split.end(), whole.begin() + 4 + std::ptrdiff_t(length), whole.end());
    // Both readings register the same drawing id, so each gets a group of its own.
    TMSOPictures g1, g2;
    TReadResult a = ReadSheet(whole, g1), b = ReadSheet(split, g2);
    ASSERT_EQ(b.Drawing->ShapeCount(), 1);
    EXPECT_EQ(b.Drawing->Patriarch().Shapes(0).Opt.GetBlipId(), 1);
    EXPECT_EQ(*b.Drawing->Patriarch().Shapes(0).ClientAnchor(), *a.Drawing->Patriarch().Shapes(0).ClientAnchor());
}

// Text is set even when textRecords is empty. SheetDrawing then still writes the ClientTextbox but
// no TXO after it, which the damage test relies on.
TShapeBytes TextBox(const std::vector<uint8_t>& textRecords)
{
    TShapeBytes s;
    s.Records = test::Sp(202, 1025, 0xA00);
    Append(s.Records, test::ClientAnchor(0, 0, 0, 0, 1, 0, 1, 0));
    Append(s.Records, test::ClientData());
    s.After = test::ObjRecord(6, 1);
    s.Text = true;
    s.TextRecords = textRecords;
    return s;
}

TEST(SheetDrawingTest, TextChunksAreCollectedUpToTheTextLength)
{
    // With the flag byte this fills a record of exactly 8224 bytes. A reader that looked for
    // another chunk here would take the formatting runs for text.
    std::u16string exact(8223, u'x');  // one full 8-bit chunk: no further chunk to read
    std::u16string mixed = u"Ąb" + std::u16string(10, u'c');
    // A 16-bit first chunk and an 8-bit second one.
    std::vector<uint8_t> mixedRecords;
    {
        std::vector<uint8_t> txo(18, 0);
        txo[10] = uint8_t(mixed.size());
        // The size of the runs in bytes: two runs of 8, matching the 16 zero bytes added last.
        txo[12] = 16;
        test::AddRecord(mixedRecords, 0x01B6, txo);
        // Each chunk starts with its own width flag. Here it is 1, followed by 0x0104 and 'b' as
        // two-byte characters; the next chunk has flag 0 and ten single bytes, which makes the 12
        // characters claimed.
        test::AddRecord(mixedRecords, 0x003C, {1, 0x04, 0x01, 'b', 0});
        std::vector<uint8_t> narrow {0};
        narrow.resize(11, 'c');
        test::AddRecord(mixedRecords, 0x003C, narrow);
        test::AddRecord(mixedRecords, 0x003C, std::vector<uint8_t>(16, 0));
    }
    struct TCase {
        const char* What;
        std::vector<uint8_t> Records;
        std::u16string Text;
    };
    const TCase cases[] = {
        {"8-bit text of exactly one chunk", test::TxoRecords(exact, 8223, 2, false), exact},
        {"16-bit then 8-bit chunk", mixedRecords, mixed},
        {"empty text", test::TxoRecords(u"", 10, 0), u""},
        {"text in many small chunks", test::TxoRecords(u"abcdefghij", 3), u"abcdefghij"},
    };
    // The cases take the collecting loop through one full chunk, a change of width, no chunk at
    // all, and four chunks of 3, 3, 3 and 1 characters.
    for (const TCase& c : cases) {
        TMSOPictures group;
        TReadResult r = ReadSheet(test::SheetDrawing({TextBox(c.Records)}), group);
        auto* text = dynamic_cast<const TShapeOutsideMsoBaseText*>(r.Drawing->Patriarch().Shapes(0).Attached.get());
        ASSERT_TRUE(text) << c.What;
        EXPECT_EQ(text->Text, c.Text) << c.What;
        EXPECT_TRUE(r.AtEnd) << c.What;
    }
}

// The number in a message counts the shapes begun: #0 means the failure came while the patriarch
// was being read, #1 in the first shape. Messages are compared whole, with the carriage return
// between the two parts.
TEST(SheetDrawingTest, DamagedDrawingsFailWithTheirMessages)
{
    auto withShape = [](std::vector<uint8_t> spRecords, std::vector<uint8_t> after) {
        TShapeBytes s;
        s.Records = std::move(spRecords);
        s.After = std::move(after);
        return test::SheetDrawing({s});
    };
    // Holds just Sp and ClientData. The missing OBJ is reported all the same, so no ClientAnchor
    // is needed to get that far.
    std::vector<uint8_t> anchorData = test::Sp(1, 1025, 0xA00);
    Append(anchorData, test::ClientData());
    std::vector<uint8_t> withAnchorAndData = anchorData;
    std::vector<uint8_t> longerText = test::TxoRecords(u"abcdef", 10, 0);
    longerText[4 + 10] = 7;  // the TXO claims 7 characters, its chunk has 6
    std::vector<uint8_t> noRuns = test::TxoRecords(u"abc", 10, 0);
    noRuns[4 + 12] = 16;  // claims two runs that never come
    std::vector<uint8_t> clientDataWithBytes = test::Sp(1, 1025, 0xA00);
    Append(clientDataWithBytes, Mso(0, 0, 0xF011, {1, 2}));
    std::vector<uint8_t> childAnchorOnClientShape = test::Sp(1, 1025, 0xA00);
    // The flags 0xA00 lack the child bit 0x2, so a ChildAnchor contradicts them.
    Append(childAnchorOnClientShape, Mso(0, 0, 0xF00F, std::vector<uint8_t>(16)));
    std::vector<uint8_t> optPastShape = test::Sp(1, 1025, 0xA00);
    // The id word 0xC105 has the complex bit 0x8000, so its value 0x40 promises 64 bytes of data
    // after the table, while the record ends after its 6 bytes.
    Append(optPastShape, Mso(3, 1, 0xF00B, {0x05, 0xC1, 0x40, 0, 0, 0}));
    std::vector<uint8_t> wholeGood = withShape(anchorData, test::ObjRecord(2, 1));
    struct TCase {
        const char* What;
        std::vector<uint8_t> Records;
        const char* Message;
    };
    const TCase cases[] = {
        {"no DgContainer",
         [] {
             std::vector<uint8_t> o;
             // Starts with an SpgrContainer where the DgContainer 0xF002 has to come first.
             test::AddRecord(o, BIFF_MSODRAWING, Mso(15, 0, 0xF003, {}));
             return o;
         }(),
         "Expected record missing: DGCONTAINER"},
        {"OBJ missing", withShape(withAnchorAndData, {}), "Error on reading shape #1\rExpected record missing: OBJ"},
        {"ClientData with bytes", withShape(clientDataWithBytes, {}),
         "Error on reading shape #1\rSize of CLIENTDATA > 0"},
        {"child anchor on a client shape", withShape(childAnchorOnClientShape, {}),
         "Error on reading shape #1\rCHILDANCHOR when shape not is ChildAnchor"},
        {"OPT longer than its shape", withShape(optPastShape, {}),
         "Error on reading shape #1\rError when reading OPT items, Length <> 0"},
        {"TXO missing",
         [&] {
             TShapeBytes s = TextBox({});
             return test::SheetDrawing({s});
         }(),
         "Error on reading shape #1\rExcpected record missing: TXO"},
        {"TXO longer than its chunks", test::SheetDrawing({TextBox(longerText)}),
         "Error on reading shape #1\rTXO text is shorter than its length"},
        {"runs missing", test::SheetDrawing({TextBox(noRuns)}),
         "Error on reading shape #1\rTXO formatting runs are shorter than their length"},
        {"cut off",
         {wholeGood.begin(), wholeGood.begin() + 60},
         "Error on reading shape #0\rDrawing record cut off: the data ends before its length"},
        {"next drawing record missing",
         [&] {
             auto b = wholeGood;
             // With the length cut to 40 the body ends right after the header of the patriarch's
             // SpContainer. The next record header is then taken from the middle of the old body
             // and is not a drawing record.
             b[2] = 40, b[3] = 0;
             return b;
         }(),
         "Error on reading shape #0\rExpected record missing: MSODRAWING"},
    };
    for (const TCase& c : cases) {
        TMSOPictures group;
        try {
            ReadSheet(c.Records, group);
            // Reached only when nothing was thrown; without it a damaged drawing that reads
            // without error would pass.
            ADD_FAILURE() << c.What;
        } catch (const EXLSError& e) {
            EXPECT_STREQ(e.what(), c.Message) << c.What;
        }
    }
}

TEST(SheetDrawingTest, SideObjectsThatDoNotFitAreKeptNotFatal)
{
    // An OBJ with a sub-record outside 4..21: the list box stays unparsed, the OBJ as read.
    TShapeBytes s;
    s.Records = test::Sp(201, 1025, 0xA00);
    Append(s.Records, test::ClientAnchor(0, 0, 0, 0, 1, 0, 1, 0));
    Append(s.Records, test::ClientData());
    // Sub-record type 0x30 is 48. Object type 18 still makes the attached object a list box, so
    // the test can check a control whose details could not be read.
    s.After = test::ObjRecord(18, 7, {0x30, 0, 2, 0, 9, 9});
    std::vector<uint8_t> records = test::SheetDrawing({s});
    Append(records, NoteRecord(0, 0, 0, 99, u"Nikt"));  // names no note shape
    TMSOPictures group;
    TReadResult r = ReadSheet(records, group);
    EXPECT_EQ(r.NotesUnmatched, 1);
    const TShape& shape = r.Drawing->Patriarch().Shapes(0);
    EXPECT_TRUE(shape.HasObj);
    EXPECT_FALSE(shape.ObjParsed);
    auto* box = dynamic_cast<const TShapeControlListBox*>(shape.Attached.get());
    ASSERT_TRUE(box);
    EXPECT_EQ(box->Valid, 0);
    // With Valid at 0 there is no linked cell to give, and asking for it throws instead of
    // returning an empty text.
    EXPECT_THROW(box->DestCell(), EXLSError);
    // Written back, the OBJ is the same bytes.
    std::vector<uint8_t> written = WriteDrawing(*r.Drawing);
    // Built without the NOTE record: a note that matched no shape is not kept by the drawing and
    // so is not written.
    std::vector<uint8_t> drawingOnly = test::SheetDrawing({s});
    EXPECT_EQ(written, drawingOnly);
}

TEST(SheetDrawingTest, PictureIdsAreRenumberedByStorePosition)
{
    struct TCase {
        uint32_t Id;
        int64_t Expected;
    };
    // BlipIndex values of the store: 0 and 2 (the second entry was empty).
    const TCase cases[] = {{0, 0}, {1, 1}, {2, 0}, {3, 2}, {40, 0}};
    for (const TCase& c : cases) {
        TShapeBytes s;
        s.Records = test::Sp(75, 1025, 0xA00);
        Append(s.Records, test::Opt({{0x4104, c.Id}}));
        Append(s.Records, test::ClientAnchor(0, 0, 0, 0, 1, 0, 1, 0));
        Append(s.Records, test::ClientData());
        s.After = test::ObjRecord(8, 1);
        TMSOPictures group;
        TReadResult r = ReadSheet(test::SheetDrawing({s}), group);
        // A picture id is a store index plus one, and 0 means none. Id 3 looks for index 2, finds
        // it at position 1 and becomes 2. Id 2 looks for index 1, which is not in the list, and
        // becomes 0, as does 40.
        r.Drawing->RemapBlipIds({0, 2});
        EXPECT_EQ(r.Drawing->Patriarch().Shapes(0).Opt.GetBlipId(), c.Expected) << c.Id;
    }
}

TEST(SheetDrawingTest, NestedGroupsAreReadWithoutRecursion)
{
    // 300 groups, each holding the next, the innermost a child rectangle.
    const int depth = 300;
    std::vector<uint8_t> inner = Mso(15, 0, 0xF004, [] {
        std::vector<uint8_t> p = test::Sp(1, 5000, 0xA02);
        Append(p, Mso(0, 0, 0xF00F, std::vector<uint8_t>(16, 1)));
        return p;
    }());
    // Works from the inside out: each round wraps what exists so far in a new group, so the last
    // round makes the outermost one.
    for (int i = 0; i < depth; ++i) {
        std::vector<uint8_t> groupSp = Mso(1, 0, 0xF009, std::vector<uint8_t>(16, 0));
        // The outermost group hangs directly under the patriarch, so it alone lacks the child bit
        // 0x2 and, below, the ChildAnchor.
        Append(groupSp, test::Sp(0, uint32_t(2000 + i), i == depth - 1 ? 0x201 : 0x203));
        if (i != depth - 1) Append(groupSp, Mso(0, 0, 0xF00F, std::vector<uint8_t>(16, 2)));
        std::vector<uint8_t> body = Mso(15, 0, 0xF004, groupSp);
        Append(body, inner);
        inner = Mso(15, 0, 0xF003, body);
    }
    // The outermost group is a top-level shape: its SpgrContainer holds its own SpContainer
    // first. Build the drawing by hand around it.
    TShapeBytes top;
    top.Records = {};
    std::vector<uint8_t> patriarch = Mso(1, 0, 0xF009, std::vector<uint8_t>(16, 0));
    Append(patriarch, test::Sp(0, 1024, 5));
    std::vector<uint8_t> spgrBody = Mso(15, 0, 0xF004, patriarch);
    Append(spgrBody, inner);
    std::vector<uint8_t> dgBody = Mso(0, 1, 0xF008, {2, 0, 0, 0, 0, 8, 0, 0});
    Append(dgBody, Mso(15, 0, 0xF003, spgrBody));
    std::vector<uint8_t> records;
    std::vector<uint8_t> all = Mso(15, 0, 0xF002, dgBody);
    // The whole drawing is 24104 bytes, so it takes one MSODRAWING and two CONTINUE records, the
    // first two full at 8224 bytes. The cuts fall wherever the count runs out, inside groups and
    // records.
    for (size_t at = 0; at < all.size(); at += 8224)
        test::AddRecord(
            records, at == 0 ? BIFF_MSODRAWING : BIFF_CONTINUE,
            {all.begin() + std::ptrdiff_t(at), all.begin() + std::ptrdiff_t(std::min(all.size(), at + 8224))});
    TMSOPictures group;
    TReadResult r = ReadSheet(records, group);
    // OnShape is called for the 300 groups and for the rectangle inside them, while the top level
    // holds one shape.
    EXPECT_EQ(r.ShapesSeen, depth + 1);
    const TShape* shape = &r.Drawing->Patriarch().Shapes(0);
    for (int i = 0; i < depth; ++i) {
        auto* g = dynamic_cast<const TShapeGroup*>(shape);
        ASSERT_TRUE(g) << i;
        ASSERT_EQ(g->Count(), 1) << i;
        shape = &g->Shapes(0);
    }
    ASSERT_TRUE(dynamic_cast<const TShapeChildAnchor*>(shape));
    // Group anchors were filled with 2 and the rectangle's with 1, so this shows that the anchor
    // belongs to the innermost shape.
    EXPECT_EQ((*shape->ChildAnchor())[0], 1);
    // And written back the same.
    EXPECT_EQ(WriteDrawing(*r.Drawing), records);
}

TEST(SheetDrawingTest, NewShapesGetTheirTypesPropertiesAndObjects)
{
    TMSOPictures group;
    TXFonts fonts;
    TEscherDrawing drawing(&group, &fonts);
    // The source is shared by all drawings, not held by this one, so it is set back to an empty
    // function once the shapes are made.
    SetTextIdRandomSource([] { return 7u; });
    struct TCase {
        const char* What;
        // A pointer to the member function that makes the shape, so one loop can drive all nine
        // kinds. The shapes stay in the drawing, and the checks after the loop depend on the order
        // of the table.
        TShapeClientAnchor& (TEscherDrawing::*Make)();
        uint16_t Type;
        std::array<uint16_t, 4> Anchor;
        int32_t OptCount;
        uint16_t ObjType;
    };
    const TCase cases[] = {
        {"text box", &TEscherDrawing::NewTextBox, 202, {1, 1, 3, 5}, 5, otText},
        {"basic shape", &TEscherDrawing::NewBasicShape, 20, {1, 1, 3, 5}, 6, 1},
        {"list box", &TEscherDrawing::NewListBox, 201, {3, 1, 5, 5}, 4, 0},
        {"drop-down box", &TEscherDrawing::NewComboBox, 201, {3, 1, 5, 2}, 4, 0},
        {"button", &TEscherDrawing::NewButton, 201, {3, 1, 4, 2}, 10, 0},
        {"note", &TEscherDrawing::NewNote, 202, {1, 1, 3, 5}, 10, otNote},
        {"auto shape", &TEscherDrawing::NewAutoShape, 183, {1, 1, 2, 5}, 3, 30},
        {"picture", &TEscherDrawing::NewPicture, 75, {1, 1, 3, 7}, 2, 8},
        {"chart", &TEscherDrawing::NewChart, 201, {2, 1, 8, 16}, 8, otChart},
    };
    for (const TCase& c : cases) {
        TShapeClientAnchor& s = (drawing.*c.Make)();
        EXPECT_EQ(s.ShapeType, c.Type) << c.What;
        EXPECT_EQ(s.Flags, 0xA00u) << c.What;
        EXPECT_EQ(s.Opt.Count(), c.OptCount) << c.What;
        // The count in the OPT header must agree with the properties held, or a reader would split
        // the table wrongly.
        EXPECT_EQ(s.Opt.Instance(), c.OptCount) << c.What;
        EXPECT_EQ(s.ObjType(), c.ObjType) << c.What;
        // Steps of 4 bytes from byte 2 pick first column, first row, last column and last row,
        // passing over the offsets. One byte is enough for values this small.
        for (size_t i = 0; i < 4; ++i) EXPECT_EQ(s.Anchor[2 + 4 * i], c.Anchor[i]) << c.What;
    }
    SetTextIdRandomSource({});
    EXPECT_EQ(drawing.DrawingId(), 1);
    EXPECT_EQ(drawing.Patriarch().ShapeId, 1024u);
    EXPECT_EQ(drawing.Patriarch().Shapes(0).ShapeId, 1025u);
    EXPECT_EQ(drawing.Patriarch().Shapes(7).Opt.GetString(261), u"[???]");
    // The auto shape and the picture, made between the note and the chart, add no fonts, so the
    // note's is third from the end.
    EXPECT_EQ(fonts.Items(fonts.Count() - 3).Size20, 160);  // the note's font, before the chart's two

    // Written and read back: the same kinds of shapes with the same objects.
    std::vector<uint8_t> written = WriteDrawing(drawing);
    TMSOPictures group2;
    TXFonts fonts2;
    // The written texts refer to fonts by index, so the second table is filled up to the same
    // count before they are read.
    for (int i = fonts2.Count(); i < fonts.Count(); ++i) fonts2.Add();
    TReadResult r = ReadSheet(written, group2, &fonts2);
    ASSERT_EQ(r.Drawing->ShapeCount(), 9);
    EXPECT_TRUE(dynamic_cast<TShapeOutsideMsoBaseText*>(r.Drawing->Patriarch().Shapes(0).Attached.get()));
    EXPECT_TRUE(dynamic_cast<TShapeControlListBox*>(r.Drawing->Patriarch().Shapes(2).Attached.get()));
    auto* combo = dynamic_cast<TShapeControlComboBox*>(r.Drawing->Patriarch().Shapes(3).Attached.get());
    ASSERT_TRUE(combo);
    EXPECT_EQ(combo->DestCell(), u"$B$2");
    EXPECT_EQ(combo->SourceArea(), u"$A$1:$A$6");
    auto* button = dynamic_cast<TShapeControlButton*>(r.Drawing->Patriarch().Shapes(4).Attached.get());
    ASSERT_TRUE(button);
    EXPECT_EQ(button->Text, u"Button");
    auto* note = dynamic_cast<TShapeOutsideMsoNote*>(r.Drawing->Patriarch().Shapes(5).Attached.get());
    ASSERT_TRUE(note);
    EXPECT_TRUE(note->HasNoteData);
    auto* chart = dynamic_cast<TShapeOutsideMsoChart*>(r.Drawing->Patriarch().Shapes(8).Attached.get());
    ASSERT_TRUE(chart);
    EXPECT_EQ(chart->Root().Items(0).Id(), BIFF_BOF);
    EXPECT_EQ(chart->Root().Items(chart->Root().Count() - 1).Id(), BIFF_EOF);
    // A second write with the same bytes shows that reading lost nothing the first write put out.
    EXPECT_EQ(WriteDrawing(*r.Drawing), written);

    // Deleting every shape releases the cluster.
    while (drawing.ShapeCount() > 0) drawing.DeleteShape(drawing.Patriarch().Shapes(0).ShapeId);
    // The drawing gives up its id along with its entry in the group, so 0 marks a drawing without
    // one.
    EXPECT_EQ(drawing.DrawingId(), 0);
    EXPECT_TRUE(group.Dgg().Items.empty());
}

TEST(SheetDrawingTest, ShapesAreCopiedWithNewTextIds)
{
    TMSOPictures group;
    TEscherDrawing drawing(&group, nullptr);
    SetTextIdRandomSource([] { return 1u; });
    TShapeClientAnchor& box = drawing.NewTextBox();
    dynamic_cast<TShapeOutsideMsoBaseText&>(*box.Attached).Text = u"kopia";
    // A different value from the one used for the original makes a copied text id distinguishable
    // from a new one.
    SetTextIdRandomSource([] { return 1000u; });
    std::unique_ptr<TShape> copy = box.Clone();
    SetTextIdRandomSource({});
    // A clone belongs to no drawing yet, so it has no shape id.
    EXPECT_EQ(copy->ShapeId, 0u);
    EXPECT_NE(copy->Opt.TextId(), box.Opt.TextId());
    EXPECT_EQ(dynamic_cast<TShapeOutsideMsoBaseText&>(*copy->Attached).Text, u"kopia");
    TShapeClientAnchor& list = drawing.NewListBox();
    try {
        // Controls cannot be copied: the attached list box refuses by throwing, so no shape with
        // half its object comes back.
        list.Clone();
        ADD_FAILURE();
    } catch (const EXLSError& e) {
        EXPECT_STREQ(e.what(), "TShapeControlListBox: Assign not implemented");
    }
}

}  // namespace
}  // namespace ov::xls
