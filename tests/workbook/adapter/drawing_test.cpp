// Drawing trees written inline: the picture store, shapes with pictures and anchors, comments,
// embedded charts, drawings cut across BIFF records, and damaged trees.
#include "tests/workbook/adapter/rec_bytes.h"
#include "workbook/adapter/escher.h"
#include "workbook/adapter/rec_error.h"
#include "workbook/adapter/workbook.h"

#include <gtest/gtest.h>

namespace ov::xlsrec {
namespace {

using test::FailureCode;
using test::LoadBook;
using test::TBody;
using test::TStreamBytes;

// One drawing record with its children, written with the places where BIFF cuts the bytes
// (after each client-data atom) noted.
struct TNode {
    // Decides which of the last two fields Write uses: a container writes Children and ignores
    // Payload, an atom the reverse.
    bool IsContainer = false;
    // Shares a 16-bit word with the 4-bit version, so it must stay below 0x1000.
    uint16_t Instance = 0;
    uint16_t Type = 0;
    std::vector<uint8_t> Payload;
    std::vector<TNode> Children;
};

TNode Atom(uint16_t type, std::vector<uint8_t> payload, uint16_t instance = 0)
{
    return {false, instance, type, std::move(payload), {}};
}
TNode Box(uint16_t type, std::vector<TNode> children)
{
    return {true, 0, type, {}, std::move(children)};
}

// The test trees are a few levels deep, so the writer may recurse.
void Write(const TNode& node, std::vector<uint8_t>& out, std::vector<std::pair<size_t, uint16_t>>& cuts)
{
    // The eight header bytes are reserved now and filled in last, when the body's length is known.
    // headerAt is an offset and not a pointer because out may reallocate while the children are
    // written.
    size_t headerAt = out.size();
    out.resize(out.size() + 8);
    if (node.IsContainer) {
        for (const TNode& child : node.Children) Write(child, out, cuts);
    } else {
        out.insert(out.end(), node.Payload.begin(), node.Payload.end());
    }
    // Version 0xF marks a container and a picture-store entry carries 2. An entry of instance 6
    // therefore starts with the word 0x62.
    uint16_t version = node.IsContainer ? 0xF : (node.Type == 0xF007 ? 2 : 0);
    SetWord(out.data(), headerAt, static_cast<uint16_t>((node.Instance << 4) | version));
    SetWord(out.data(), headerAt + 2, node.Type);
    // The length leaves out the record's own header: a container with one empty atom takes 16
    // bytes and states 8.
    SetLongWord(out.data(), headerAt + 4, static_cast<uint32_t>(out.size() - headerAt - 8));
    // Noted after the atom is complete, so the offset is where the next piece of the drawing
    // starts. Children are written in order, which keeps the offsets ascending, as SheetRecords
    // needs.
    if (node.Type == 0xF011 || node.Type == 0xF00D) cuts.emplace_back(out.size(), node.Type);
}

std::vector<uint8_t> Bytes(const TNode& node, std::vector<std::pair<size_t, uint16_t>>* cuts = nullptr)
{
    std::vector<uint8_t> out;
    std::vector<std::pair<size_t, uint16_t>> found;
    Write(node, out, found);
    if (cuts) *cuts = found;
    return out;
}

// A picture-store entry holding a picture record.
TNode Entry(uint8_t kind, uint16_t blipType, uint16_t instance, const std::vector<uint8_t>& data)
{
    // Built from the inside out, because each layer states the size of the one inside it: image
    // bytes, then the picture record, then the store entry.
    TBody blip;
    blip.Zeros(16);  // identifier
    // The lowest bit of the instance tells how many identifiers there are: 0x6E0 has one and 0x6E1
    // has two.
    if (instance & 1) blip.Zeros(16);  // a second one
    // These kinds have one more byte between the identifiers and the image; a reader that did not
    // pass over it would return the image shifted by one.
    if (kind == 5 || kind == 6 || kind == 7) blip.B(0xFF);
    blip.Raw(data);
    TBody record;
    record.W(static_cast<uint16_t>(instance << 4)).W(blipType).D(static_cast<uint32_t>(blip.Size())).Raw(blip.Bytes);
    TBody entry;
    // The size covers the picture record with its header: for kPng and instance 0x6E0 it is 8 + 16
    // + 1 + 12 = 37. The reference count after it is written as 1 however many shapes use the
    // picture, so a test that expects 2 shows that loading counts the shapes.
    entry.B(kind).B(kind).Zeros(16).W(0xFF).D(static_cast<uint32_t>(record.Size())).D(1).D(0).B(0).B(0).B(0).B(0);
    entry.Raw(record.Bytes);
    return Atom(0xF007, entry.Bytes, kind);
}

TNode Group(std::vector<TNode> entries)
{
    return Box(0xF000, {Atom(0xF006, TBody().Zeros(16).Bytes), Box(0xF001, std::move(entries))});
}

// Makes a picture frame (shape type 75) that ends in one client-data atom, so it needs one OBJ.
// The anchor spans columns 1 to 3 and rows row to row + 2, with all offsets inside the cells zero.
TNode PictureShape(uint32_t id, uint32_t pictureId, uint16_t row)
{
    TBody opt;
    opt.W(0x4104).D(pictureId);  // the picture, by its 1-based place in the store
    // The 10 bytes are the three UTF-16 units of the name and two zero words. They lie behind both
    // table entries, and the atom's instance of 2 counts only the entries.
    opt.W(0xC380).D(10);  // the shape name, as complex data after the table
    opt.Wide(u"Obr").W(0).W(0);
    return Box(0xF004,
               {Atom(0xF00A, TBody().D(id).D(0).Bytes, 75), Atom(0xF00B, opt.Bytes, 2),
                Atom(0xF010, TBody().W(0).W(1).W(0).W(row).W(0).W(3).W(0).W(row + 2).W(0).Bytes), Atom(0xF011, {})});
}

// A text box (shape type 202) that ends in two client atoms, so SheetRecords cuts twice: an OBJ
// follows the first and a TXO the second.
TNode CommentShape(uint32_t id)
{
    return Box(0xF004,
               {Atom(0xF00A, TBody().D(id).D(0).Bytes, 202), Atom(0xF00B, TBody().W(0x0080).D(0).Bytes, 1),
                Atom(0xF010, TBody().Zeros(18).Bytes), Atom(0xF011, {}), Atom(0xF00D, {})});
}

// Puts the sheet's own group shape, id 1024, before the shapes given, which is why the tests
// number theirs from 1025. The counts in the 0xF008 atom are fixed and do not follow the number of
// shapes.
TNode SheetDrawing(std::vector<TNode> shapes)
{
    shapes.insert(shapes.begin(),
                  Box(0xF004, {Atom(0xF009, TBody().Zeros(16).Bytes), Atom(0xF00A, TBody().D(1024).D(5).Bytes)}));
    return Box(0xF002, {Atom(0xF008, TBody().D(3).D(1026).Bytes), Box(0xF003, std::move(shapes))});
}

TBody Obj(uint16_t type, uint16_t id)
{
    // The first part states 0x12 = 18 bytes: type, id and flags of two bytes each and 12 zeros.
    // The last two words are the empty part that ends the list.
    return TBody().W(0x15).W(0x12).W(type).W(id).W(0).Zeros(12).W(0).W(0);
}

// The worksheet records of a drawing: cut after each client-data atom, each cut followed by
// the OBJ (with the object ids given in order) or the TXO (with its text).
TStreamBytes SheetRecords(const TNode& drawing, std::vector<uint16_t> objIds, const std::u16string& text,
                          size_t extraCut = 0)
{
    std::vector<std::pair<size_t, uint16_t>> cuts;
    std::vector<uint8_t> bytes = Bytes(drawing, &cuts);
    TStreamBytes out;
    size_t from = 0, obj = 0;
    for (auto& [at, type] : cuts) {
        std::vector<uint8_t> piece(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                                   bytes.begin() + static_cast<std::ptrdiff_t>(at));
        // The extra cut applies to the first piece alone and counts from the start of the drawing.
        // An offset at or past the end of that piece is ignored without notice, so a test that
        // passes one must keep it small enough.
        if (extraCut > 0 && from == 0 && extraCut < piece.size()) {
            out.Add(0x00EC, std::vector<uint8_t>(piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(extraCut)));
            out.Add(0x003C, std::vector<uint8_t>(piece.begin() + static_cast<std::ptrdiff_t>(extraCut), piece.end()));
        } else {
            out.Add(0x00EC, piece);
        }
        from = at;
        if (type == 0xF011) {
            // Ids from 100 up get object type 0x19, lower ones type 8. objIds needs an entry for
            // every 0xF011 atom, since the index is not checked.
            out.Add(0x005D, Obj(objIds[obj] >= 100 ? 0x19 : 8, objIds[obj]));
            ++obj;
        } else {
            // The 16 is the size of the formatting runs, two of eight bytes: one starts at
            // character 0 and the other stands at the text's length to close the list. Text and
            // runs each take a CONTINUE of their own, and both are left out for an empty text.
            out.Add(0x01B6, TBody().W(0x0212).Zeros(8).W(static_cast<uint16_t>(text.size())).W(16).Zeros(4));
            if (!text.empty()) {
                out.Add(0x003C, TBody().B(1).Wide(text));
                out.Add(0x003C, TBody().W(0).W(0).D(0).W(static_cast<uint16_t>(text.size())).W(0).D(0));
            }
        }
    }
    // Bytes after the last cut are not written, so a drawing passed in must end with a client
    // atom.
    return out;
}

std::vector<uint8_t> kPng = {0x89, 'P', 'N', 'G', 13, 10, 26, 10, 1, 2, 3, 4};
std::vector<uint8_t> DibBytes()
{
    TBody dib;
    // Two pixels by one at 24 bits: six bytes of colour, padded to eight because bitmap rows end
    // on a multiple of four. With the 40-byte header that makes 48 bytes.
    dib.D(40).D(2).D(1).W(1).W(24).D(0).D(8).D(2835).D(2835).D(0).D(0);
    dib.B(1).B(2).B(3).B(4).B(5).B(6).B(0).B(0);
    return dib.Bytes;
}

// Builds a workbook with the single sheet "A". The picture store goes into the workbook globals
// and the shapes into the sheet, so the shapes' picture ids are resolved across the two when the
// book loads.
std::unique_ptr<TWorkbook> BookWith(const TNode& group, const TStreamBytes& sheetRecords)
{
    TStreamBytes globals;
    globals.Add(0x00EB, Bytes(group));
    TStreamBytes bytes;
    bytes.Globals({u"A"}, globals);
    bytes.Bof(0x10).Append(sheetRecords).Eof();
    return LoadBook(bytes);
}

TEST(Drawing, PicturesSharedByTwoShapesAndAnAnchor)
{
    TNode group = Group({Entry(6, 0xF01E, 0x6E0, kPng), Entry(7, 0xF01F, 0x7A8, DibBytes())});
    TNode drawing = SheetDrawing({PictureShape(1025, 1, 4), PictureShape(1026, 1, 9), PictureShape(1027, 2, 12)});
    auto book = BookWith(group, SheetRecords(drawing, {1, 2, 3}, u""));
    TDrawing& d = *book->WorkSheets(0)->Drawing;
    ASSERT_EQ(d.PictureCount(), 3);
    auto* store = book->Globals.DrawingGroup.BStore();
    // Shapes 1025 and 1026 both name picture 1, so its count is 2 although the entry was written
    // with 1.
    EXPECT_EQ(static_cast<TEscherBSERecord&>(*store->Children()[0]).RefCount, 2);
    for (int i = 0; i < 2; ++i) {
        TMemoryStream out;
        TXlsPictureKind kind = xpOther;
        d.GetPicture(i, out, kind);
        EXPECT_EQ(kind, xpPNG);
        EXPECT_EQ(std::vector<uint8_t>(out.Bytes().begin(), out.Bytes().end()), kPng);
    }
    EXPECT_EQ(d.GetPictureRow(1), 9);
    EXPECT_EQ(d.GetPictureName(0), u"Obr");
    std::vector<uint8_t> anchor = d.GetAnchor(0);
    // Byte 2 of the anchor holds the left column, 1, and byte 14 the bottom row, 4 + 2 = 6.
    EXPECT_EQ(GetWord(anchor.data(), 2), 1);
    EXPECT_EQ(GetWord(anchor.data(), 14), 6);
    // A device-independent bitmap comes out as a bitmap file with its real size and pixel offset.
    TMemoryStream bmp;
    TXlsPictureKind kind = xpOther;
    d.GetPicture(2, bmp, kind);
    EXPECT_EQ(kind, xpDIB);
    const uint8_t* b = bmp.Bytes().data();
    ASSERT_EQ(bmp.Bytes().size(), 14 + DibBytes().size());
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(GetLongWord(b, 2), 14 + DibBytes().size());
    // 14 bytes of file header and 40 of bitmap header; a 24-bit image without a palette has its
    // pixels right after them.
    EXPECT_EQ(GetLongWord(b, 10), 54u);
    EXPECT_EQ(std::vector<uint8_t>(bmp.Bytes().begin() + 14, bmp.Bytes().end()), DibBytes());
    book.reset();  // sheets go before the store they count references in
}

TEST(Drawing, TreeCutInsideAPropertyTableReadsTheSame)
{
    TNode group = Group({Entry(6, 0xF01E, 0x6E1, kPng)});
    TNode drawing = SheetDrawing({PictureShape(1025, 1, 4)});
    // Each offset lies below the 168 bytes of the drawing, so every cut takes effect. They fall in
    // the first atom's header (9), in the bodies of the sheet shape's two atoms (60, 75), right
    // after the picture shape's container header (88) and between that shape's id and flags (100).
    for (size_t cut : {9, 60, 75, 88, 100}) {
        SCOPED_TRACE(cut);
        auto book = BookWith(group, SheetRecords(drawing, {1}, u"", cut));
        TDrawing& d = *book->WorkSheets(0)->Drawing;
        ASSERT_EQ(d.PictureCount(), 1);
        TMemoryStream out;
        TXlsPictureKind kind = xpOther;
        d.GetPicture(0, out, kind);
        // Instance 0x6E1 holds two identifiers: both are passed over.
        EXPECT_EQ(std::vector<uint8_t>(out.Bytes().begin(), out.Bytes().end()), kPng);
    }
}

// A damaged group whose picture-store id stands on an atom is written back as it was read.
TEST(Drawing, AnAtomWithTheStoreIdIsWrittenAsItWas)
{
    const TNode group = Box(0xF000, {Atom(0xF006, TBody().Zeros(16).Bytes), Atom(0xF001, {1, 2, 3})});
    auto book = BookWith(group, TStreamBytes());
    TMemoryStream out;
    book->Globals.DrawingGroup.SaveToStream(out);
    // The record states 43 bytes: the container's header of 8, the first atom's 24 and the 11 of
    // the atom with the store id.
    std::vector<uint8_t> expected = TBody().W(0x00EB).W(static_cast<uint16_t>(Bytes(group).size())).Bytes;
    const std::vector<uint8_t> tree = Bytes(group);
    expected.insert(expected.end(), tree.begin(), tree.end());
    EXPECT_EQ(std::vector<uint8_t>(out.Bytes().begin(), out.Bytes().end()), expected);
}

TEST(Drawing, PictureIdsOutsideTheStoreNameNoPicture)
{
    TNode group = Group({Entry(6, 0xF01E, 0x6E0, kPng)});
    // Picture ids count from 1 and the store has one entry: 5 lies past its end, 0 names no
    // picture, and only the third shape is left to count.
    TNode drawing = SheetDrawing({PictureShape(1025, 5, 4), PictureShape(1026, 0, 4), PictureShape(1027, 1, 4)});
    auto book = BookWith(group, SheetRecords(drawing, {1, 2, 3}, u""));
    EXPECT_EQ(book->WorkSheets(0)->Drawing->PictureCount(), 1);
}

TEST(Drawing, CommentTextsAndNotes)
{
    TNode group = Group({});
    TNode drawing = SheetDrawing({CommentShape(1025)});
    TStreamBytes records = SheetRecords(drawing, {7}, u"Uwaga: źdźbło");
    // The note on row 2 carries object id 7, the same as the OBJ's; that number joins the note to
    // the box holding its text.
    records.Add(0x001C, TBody().W(2).W(1).W(0).W(7).Str16(u"Autor").B(0));
    TStreamBytes empty = SheetRecords(drawing, {7}, u"");
    empty.Add(0x001C, TBody().W(2).W(1).W(0).W(7).Str16(u"Autor").B(0));
    auto book = BookWith(group, records);
    TWorkSheet& sheet = *book->WorkSheets(0);
    EXPECT_EQ(sheet.NoteCount(2), 1);
    EXPECT_EQ(sheet.NoteText(2, 0), u"Uwaga: źdźbło");
    EXPECT_EQ(sheet.NoteCount(1), 0);
    // A position past the row's last note gives an empty text and no error.
    EXPECT_EQ(sheet.NoteText(2, 1), u"");
    auto noText = BookWith(group, empty);
    EXPECT_EQ(noText->WorkSheets(0)->NoteText(2, 0), u"");
}

TEST(Drawing, ChartObjectCarriesItsChart)
{
    TNode group = Group({});
    TNode drawing = SheetDrawing({PictureShape(1025, 0, 1)});
    std::vector<std::pair<size_t, uint16_t>> cuts;
    std::vector<uint8_t> bytes = Bytes(drawing, &cuts);
    TStreamBytes records;
    records.Add(0x00EC, bytes);
    // Object type 5 announces a chart, so the records from the next BOF to its EOF belong to the
    // object and not to the sheet.
    records.Add(0x005D, Obj(5, 1));
    records.Bof(0x20).Add(0x1051, TBody().Zeros(8)).Add(0x00FD, TBody().Zeros(10)).Eof();
    // The chart's LABELSST needs a string: the workbook has one.
    TStreamBytes globals;
    globals.Add(0x00EB, Bytes(group)).Add(0x00FC, TBody().D(1).D(1).Str16(u"seria"));
    TStreamBytes book;
    book.Globals({u"A"}, globals).Bof(0x10).Append(records).Eof();
    auto loaded = LoadBook(book);
    TDrawing& d = *loaded->WorkSheets(0)->Drawing;
    TEscherClientDataRecord* object = d.FindObjId(1);
    ASSERT_NE(object, nullptr);
    auto* obj = dynamic_cast<TMsObj*>(object->ClientData.get());
    ASSERT_NE(obj, nullptr);
    ASSERT_NE(obj->Chart(), nullptr);
    // The two records between BOF and EOF; those two themselves are not counted.
    EXPECT_EQ(obj->Chart()->ChartRecords.Count(), 2);
}

TEST(Drawing, DamagedTreesEndInTheirMessages)
{
    TNode deep = Atom(0xF00A, TBody().D(1).D(0).Bytes);
    // Each turn adds only a container header, giving 16 + 70 * 8 = 576 bytes, so the tree is
    // unusual in its depth and not in its size.
    for (int i = 0; i < 70; ++i) deep = Box(0xF004, {deep});
    // A picture shape is taken in before the load fails: nothing may point into a freed tree.
    TNode okGroup = Group({Entry(6, 0xF01E, 0x6E0, kPng)});
    TNode drawing = SheetDrawing({PictureShape(1025, 1, 1)});
    std::vector<uint8_t> whole = Bytes(drawing);
    // Each case puts one kind of damage into an otherwise ordinary book. In the huge atom the two
    // sizes fit each other, the child ending at 0xFFFFFFF0 and its container at 0xFFFFFFF8, but
    // only 10 bytes follow the headers. The last case states 9 properties, 54 bytes of table, and
    // holds 6.
    struct {
        const char* What;
        TStreamBytes Globals;
        TStreamBytes Sheet;
        int32_t Code;
    } cases[] = {
        {"nested 70 deep", TStreamBytes().Add(0x00EB, Bytes(Box(0xF000, {deep}))), TStreamBytes(), rmFileInvalid},
        {"child larger than its container",
         TStreamBytes().Add(0x00EB, TBody().W(0xF).W(0xF000).D(8).W(0).W(0xF006).D(100).Bytes), TStreamBytes(),
         rmFileInvalid},
        {"group breaks off", TStreamBytes().Add(0x00EB, TBody().W(0xF).W(0xF000).D(100).Bytes), TStreamBytes(),
         rmFileInvalid},
        {"no OBJ after client data", TStreamBytes().Add(0x00EB, Bytes(okGroup)),
         TStreamBytes().Add(0x00EC, whole).Add(0x0203, TBody().Zeros(14)), rmUnsupportedDrawing},
        {"a huge atom",
         TStreamBytes().Add(0x00EB,
                            TBody().W(0xF).W(0xF000).D(0xFFFFFFF0).W(0).W(0xF006).D(0xFFFFFFE0).Zeros(10).Bytes),
         TStreamBytes(), rmFileInvalid},
        {"two Dgg atoms", TStreamBytes().Add(0x00EB, Bytes(Box(0xF000, {Atom(0xF006, {}), Atom(0xF006, {})}))),
         TStreamBytes(), rmDuplicatedDgg},
        {"property table past its atom", TStreamBytes().Add(0x00EB, Bytes(okGroup)),
         TStreamBytes().Add(0x00EC,
                            Bytes(SheetDrawing({Box(0xF004, {Atom(0xF00B, TBody().W(0x4104).D(1).Bytes, 9)})}))),
         rmEscherLoading},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.What);
        TStreamBytes bytes;
        bytes.Globals({u"A"}, c.Globals).Bof(0x10).Append(c.Sheet).Eof();
        EXPECT_EQ(FailureCode([&] { LoadBook(bytes); }), c.Code);
    }
}

}  // namespace
}  // namespace ov::xlsrec
