// Tests of the published drawing objects and form controls: which shapes read become which
// objects, anchors, flips, texts, shape types, colours, picture ids and names, linked cells,
// source ranges and macros.
#include "workbook/reader/form_controls.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/memory_stream.h"

#include "tests/workbook/reader/sheet_drawing_bytes.h"

namespace ov::xls {
namespace {

using test::Append;
using test::TShapeBytes;

// Builds the records of one shape, with the OBJ record that follows them kept apart in After. The
// type is the shape type, and the id also decides the anchor.
TShapeBytes Shape(uint16_t type, uint32_t id, std::vector<uint8_t> opt, std::vector<uint8_t> after)
{
    TShapeBytes s;
    s.Records = test::Sp(type, id, 0xA00);
    Append(s.Records, opt);
    // The first column is the id less 1024, so shape 1027 starts in column 3. This gives each
    // shape its own column, which the tests use to tell them apart.
    Append(s.Records, test::ClientAnchor(uint16_t(id - 1024), 1023, 2, 128, 5, 0, 7, 255));
    Append(s.Records, test::ClientData());
    s.After = std::move(after);
    return s;
}

// Builds the OBJ record of a list box (18) or a drop-down box (20), with a linked cell and a
// source range.
std::vector<uint8_t> ListBoxObj(uint16_t ot, uint16_t id)
{
    std::vector<uint8_t> p;
    for (uint16_t v : {uint16_t(0x15), uint16_t(18), ot, id, uint16_t(0x2011)}) test::PutWord(p, v);
    // The common part declares 18 bytes: three words for type, id and flags make 6, and 12 zeros
    // fill the rest.
    p.resize(p.size() + 12, 0);
    // The part is 11 bytes: a formula length of 5, four unused bytes and the 5-byte reference. Row
    // 4 and column 3 count from 0, which gives $D$5.
    Append(p, {0x0E, 0, 11, 0, 5, 0, 0, 0, 0, 0, 0x24, 4, 0, 3, 0});  // $D$5
    // The leading 16 covers a formula length of 9, four unused bytes, the 9-byte area and one byte
    // that pads 15 to an even 16. Rows 1 to 3 of column 2, counted from 0, are $C$2:$C$4, and the
    // 3 after the padding matches its three cells.
    std::vector<uint8_t> lbs = {16, 0, 9, 0, 0, 0, 0, 0, 0x25, 1, 0, 3, 0, 2, 0, 2, 0, 0xF0, 3, 0, 0, 0, 0, 0};
    test::PutWord(p, 0x13);
    // The word in the length place is 0x1FEE, not the 24 bytes appended next, so a reader can't
    // use it to find the end of this part.
    test::PutWord(p, 0x1FEE);
    Append(p, lbs);
    Append(p, {0, 0});
    std::vector<uint8_t> out;
    test::AddRecord(out, 0x005D, p);
    return out;
}

// A sheet: picture, note, text box, rectangle, list box, drop-down box, button.
struct TDrawnSheet {
    // The order of the members matters. Drawing, Objects and Controls hold pointers to the ones
    // above them, and members are destroyed from last to first, so the users go before what they
    // use.
    TMSOPictures Store;
    TXFonts Fonts;
    std::vector<std::u16string> Names {u"Makro1", u"Makro2", u"Drukuj"};
    TNameLookup Lookup;
    std::unique_ptr<TEscherDrawing> Drawing;
    std::unique_ptr<TDrawingObjects> Objects;
    std::unique_ptr<TControlObjects> Controls;
    int32_t Unsorted = 0;

    TDrawnSheet()
    {
        // Captures this, so a TDrawnSheet must stay where it was built. An index outside the list
        // gives an empty name.
        Lookup.NameAt = [this](int32_t i) { return i >= 0 && i < int32_t(Names.size()) ? Names[size_t(i)] : u""; };
        // Compares names exactly, case included, and returns -1 for a name that is not there.
        Lookup.IndexOf = [this](std::u16string_view n) {
            for (size_t i = 0; i < Names.size(); ++i)
                if (Names[i] == n) return int32_t(i);
            return -1;
        };
        Drawing = std::make_unique<TEscherDrawing>(&Store, &Fonts);
        Objects = std::make_unique<TDrawingObjects>(Drawing.get(), &Store);
        Controls = std::make_unique<TControlObjects>(Drawing.get(), &Lookup);
        // A shape is offered to Objects first and to Controls only if Objects declines, so it ends
        // up in one of them at most. The handler has to be set before Read, because it is called
        // while the shapes are read.
        Drawing->OnShape = [this](TShape& s) {
            if (!Objects->ShapeRead(s) && !Controls->ShapeRead(s)) ++Unsorted;
        };
    }

    // Writes seven shapes as sheet records and reads them through Drawing. Shape ids run from 1025
    // to 1031 and object ids from 1 to 7 in the same order.
    void Read()
    {
        std::vector<TShapeBytes> shapes;
        // Property 0x4104 is the picture id with its flag, so this shape refers to picture 1. The
        // store may be empty, as the tests only compare the id.
        shapes.push_back(Shape(75, 1025, test::Opt({{0x4104, 1}}), test::ObjRecord(8, 1)));
        TShapeBytes note = Shape(202, 1026, test::Opt({{0x0080, 77}}), test::ObjRecord(25, 2, {0x0D, 0, 0, 0}));
        note.Text = true;
        note.TextRecords = test::TxoRecords(u"Notatka");
        shapes.push_back(note);
        TShapeBytes text = Shape(202, 1027, {}, test::ObjRecord(6, 3));
        text.Text = true;
        text.TextRecords = test::TxoRecords(u"Pole tekstowe");
        shapes.push_back(text);
        shapes.push_back(Shape(1, 1028, {}, test::ObjRecord(2, 4)));
        shapes.push_back(Shape(201, 1029, {}, ListBoxObj(18, 5)));
        shapes.push_back(Shape(201, 1030, {}, ListBoxObj(20, 6)));
        // The macro part in this OBJ leads to the name at index 2 of Names, "Drukuj".
        TShapeBytes button = Shape(201, 1031, test::Opt({{0x0080, 78}}),
                                   test::ObjRecord(7, 7, {0x04, 0, 13, 0, 5, 0, 0, 0, 0, 0, 0x39, 2, 0, 3, 0, 0, 0}));
        button.Text = true;
        button.TextRecords = test::TxoRecords(u"Przycisk");
        shapes.push_back(button);
        std::vector<uint8_t> records = test::SheetDrawing(shapes);
        // Row 3, column 1, flags 0, object id 2, then the author's name of two characters. The
        // object id ties the record to the note shape, whose OBJ has id 2.
        std::vector<uint8_t> noteRecord = {3, 0, 1, 0, 0, 0, 2, 0, 2, 0, 0, 'J', 'a'};
        test::AddRecord(records, 0x001C, noteRecord);
        TXLSStream stream;
        stream.OpenReadBytes(test::RecordFile(records));
        TXLSRecordHeader h;
        stream.ReadHeader(h);
        // The first record only opens the file. Its body is skipped so that the next header is
        // that of the first drawing record, whose length Read needs.
        stream.Seek(h.Length, soCurrent);
        stream.ReadHeader(h);
        Drawing->Read(stream, h.Length);
        TXLSRecord record;
        // The NOTE record comes after the drawing, and ReadNote can only attach it to a shape that
        // was read before.
        while (stream.ReadRecord(record, false)) {
            if (record.RecId == 0x001C) {
                EXPECT_TRUE(Drawing->ReadNote(record.Data));
            }
        }
    }
};

// Checks that the seven shapes are spread over the collections and that their texts, cells, range
// and macro came through.
TEST(DrawingObjectsTest, ShapesReadGoToTheirCollections)
{
    TDrawnSheet sheet;
    sheet.Read();
    EXPECT_EQ(sheet.Objects->Pictures.Count(), 1);
    EXPECT_EQ(sheet.Objects->Notes.Count(), 1);
    EXPECT_EQ(sheet.Objects->Texts.Count(), 1);
    // Reading does not put the rectangle into Basics, though its object type 2 is one that Basics
    // can create.
    EXPECT_EQ(sheet.Objects->Basics.Count(), 0);
    EXPECT_EQ(sheet.Objects->AutoShapes.Count(), 0);
    EXPECT_EQ(sheet.Controls->ListBoxes.Count(), 1);
    EXPECT_EQ(sheet.Controls->ComboBoxes.Count(), 1);
    EXPECT_EQ(sheet.Controls->Buttons.Count(), 1);
    EXPECT_EQ(sheet.Unsorted, 1);  // the rectangle

    TDrwNote& note = sheet.Objects->Notes.Items(0);
    EXPECT_EQ(note.Name, "Note 0");
    EXPECT_EQ(note.Text(), u"Notatka");
    // The cell comes from the NOTE record. The anchor of this shape starts in column 2, so a value
    // taken from there would be wrong.
    EXPECT_EQ(note.CellCol(), 1);
    EXPECT_EQ(note.CellRow(), 3);
    EXPECT_EQ(note.Author(), u"Ja");
    EXPECT_EQ(sheet.Objects->Texts.Items(0).Text(), u"Pole tekstowe");
    // The shape id is 1027, and 1027 - 1024 = 3.
    EXPECT_EQ(sheet.Objects->Texts.Items(0).Col1(), 3);
    EXPECT_EQ(sheet.Objects->Pictures.Items(0).PictureId(), 1);
    EXPECT_EQ(sheet.Objects->Pictures.Items(0).DisplayName(), "Picture 0");

    TControlListBox& box = sheet.Controls->ListBoxes.Items(0);
    EXPECT_EQ(box.DestCell(), u"$D$5");
    EXPECT_EQ(box.SourceArea(), u"$C$2:$C$4");
    EXPECT_EQ(box.DisplayName(), "ListBox 0");
    EXPECT_EQ(sheet.Controls->ComboBoxes.Items(0).DestCell(), u"$D$5");
    TControlButton& button = sheet.Controls->Buttons.Items(0);
    EXPECT_EQ(button.MacroName(), u"Drukuj");
    EXPECT_EQ(button.Text(), u"Przycisk");
}

// Offsets are fractions of a cell, stored as 1/1024 of a column or 1/256 of a row. What is read
// back is therefore the rounded and limited value, not the one that was set.
TEST(DrawingObjectsTest, AnchorOffsetsAndFlips)
{
    TDrawnSheet sheet;
    TDrwText& text = sheet.Objects->Texts.Add();
    struct TCase {
        const char* What;
        void (TDrwAnchor::*Set)(double);
        double (TDrwAnchor::*Get)() const;
        double Value;
        double Read;
    };
    // Values are limited to 0 to 1, and a value that is no number becomes 0. 2.5 units round to 2,
    // the even neighbour, and 1023 units read as 0.9990234375.
    const TCase cases[] = {
        {"half a column", &TDrwAnchor::SetCol1Offset, &TDrwAnchor::Col1Offset, 0.5, 0.5},
        {"past the column", &TDrwAnchor::SetCol1Offset, &TDrwAnchor::Col1Offset, 1.7, 1.0},
        {"before the column", &TDrwAnchor::SetCol1Offset, &TDrwAnchor::Col1Offset, -0.2, 0.0},
        {"not a number", &TDrwAnchor::SetCol2Offset, &TDrwAnchor::Col2Offset, std::nan(""), 0.0},
        {"half a row", &TDrwAnchor::SetRow1Offset, &TDrwAnchor::Row1Offset, 0.5, 0.5},
        {"half a unit rounds to even", &TDrwAnchor::SetCol1Offset, &TDrwAnchor::Col1Offset, 2.5 / 1024, 2.0 / 1024},
        {"1023 units", &TDrwAnchor::SetCol2Offset, &TDrwAnchor::Col2Offset, 1023.0 / 1024, 0.9990234375},
        {"whole row", &TDrwAnchor::SetRow2Offset, &TDrwAnchor::Row2Offset, 1.0, 1.0},
    };
    for (const TCase& c : cases) {
        (text.*c.Set)(c.Value);
        EXPECT_EQ((text.*c.Get)(), c.Read) << c.What;
    }
    text.SetRow1Offset(0.5);
    // Half a row is 0.5 x 256 = 128 units, held from byte 8 of the anchor.
    EXPECT_EQ(text.Shape()->Anchor[8], 128);
    text.SetCol1Offset(1.0);
    // A whole column is stored as 1024, one more than the 1023 units that fit inside it. The
    // offset takes bytes 4 and 5, low byte first.
    EXPECT_EQ(text.Shape()->Anchor[4] | (text.Shape()->Anchor[5] << 8), 1024);
    text.SetCol2(300);
    // A column above 255 must not be cut to one byte.
    EXPECT_EQ(text.Col2(), 300);
    text.SetFlipHorizontal(true);
    text.SetFlipVertical(true);
    EXPECT_TRUE(text.FlipHorizontal());
    // The two flips are independent, so clearing one has to leave the other set.
    text.SetFlipHorizontal(false);
    EXPECT_FALSE(text.FlipHorizontal());
    EXPECT_TRUE(text.FlipVertical());
    // Longer text is cut at 32767 characters without an error.
    text.SetText(std::u16string(40000, u'ż'));
    EXPECT_EQ(text.Text().size(), 32767u);
}

TEST(DrawingObjectsTest, BasicAndAutoShapeTypes)
{
    TDrawnSheet sheet;
    TDrwBasic& basic = sheet.Objects->Basics.Add();
    EXPECT_EQ(basic.ShapeType(), bstLine);
    struct TCase {
        TBasicShapeType Type;
        uint16_t ShapeType;
        uint16_t ObjType;
        int32_t OptCount;
    };
    // Gives the shape type, object type and property count for each basic shape. Line and arrow
    // have the same three numbers, so ShapeType() must tell them apart in another way. The line
    // comes last because the colour checks below need one.
    const TCase cases[] = {{bstArrow, 20, 1, 7}, {bstEllipse, 3, 3, 4}, {bstRectangle, 1, 2, 4}, {bstLine, 20, 1, 7}};
    for (const TCase& c : cases) {
        basic.SetShapeType(c.Type);
        EXPECT_EQ(basic.ShapeType(), c.Type);
        EXPECT_EQ(basic.Shape()->ShapeType, c.ShapeType);
        EXPECT_EQ(basic.Shape()->ObjType(), c.ObjType);
        EXPECT_EQ(basic.Shape()->Opt.Count(), c.OptCount);
        // The instance goes into the record header as the property count, so it has to follow when
        // a change of type replaces the properties.
        EXPECT_EQ(basic.Shape()->Opt.Instance(), c.OptCount);
    }
    EXPECT_EQ(basic.FillColor(), -1);  // a line has no fill
    // Setting a fill on a line is ignored without an error, and the colour still reads as -1.
    basic.SetFillColor(5);
    EXPECT_EQ(basic.FillColor(), -1);
    basic.SetLineColor(0x08000010);
    EXPECT_EQ(basic.LineColor(), 0x08000010);

    TDrwAutoShape& autoShape = sheet.Objects->AutoShapes.Add();
    EXPECT_EQ(autoShape.ShapeType(), astSun);
    const std::pair<TAutoShapeType, uint16_t> types[] = {
        {astMoon, 184}, {astLeftArrow, 66}, {astQuadArrow, 76}, {astQuadArrowCallout, 83}, {astUpDownArrow, 70}};
    for (auto [type, shapeType] : types) {
        autoShape.SetShapeType(type);
        EXPECT_EQ(autoShape.Shape()->ShapeType, shapeType);
        EXPECT_EQ(autoShape.ShapeType(), type);
    }
    // A shape type without a matching auto shape reads as astSun, which is also the type of a new
    // auto shape.
    autoShape.Shape()->ShapeType = 5;
    EXPECT_EQ(autoShape.ShapeType(), astSun);
    EXPECT_EQ(autoShape.Shape()->ObjType(), 30);  // the setter leaves the OBJ alone
}

TEST(DrawingObjectsTest, PictureIdsAndNames)
{
    // The store gets its named pictures by reading them.
    TDrawnSheet withStore;
    {
        // The picture bytes are no real images. Only the names and positions count here.
        std::vector<uint8_t> store = test::BitmapBSE(6, {1, 2, 3}, 0x6E0, false, u"a.png");
        Append(store, test::BitmapBSE(5, {4, 5, 6}, 0x46A, false, u"B.jpg"));
        std::vector<uint8_t> bytes = test::Mso(15, 0, 0xF000, test::Mso(15, 2, 0xF001, store));
        TMsoBufferSource source(bytes);
        withStore.Store.ReadFromSource(source);
    }
    TDrwPicture& picture = withStore.Objects->Pictures.Add();
    EXPECT_EQ(picture.PictureId(), 0);
    EXPECT_EQ(picture.PictureName(), u"[???]");
    picture.SetPictureId(2);
    EXPECT_EQ(picture.PictureName(), u"B.jpg");
    // Names are found without regard to case. Ids count from 1 with 0 for no picture, so "a.png",
    // first in the store, has id 1.
    picture.SetPictureName(u"A.PNG");
    EXPECT_EQ(picture.PictureId(), 1);
    picture.SetPictureId(0);
    EXPECT_EQ(picture.PictureName(), u"");
    EXPECT_EQ(picture.PictureId(), 0);
    struct TCase {
        const char* What;
        std::function<void()> Action;
        const char* Message;
    };
    // With two pictures, 0 to 2 are valid ids, so 3 and -1 are the nearest wrong ones.
    const TCase cases[] = {
        {"one past the store", [&] { picture.SetPictureId(3); }, "Picture Id out of range."},
        {"below 0", [&] { picture.SetPictureId(-1); }, "Picture Id out of range."},
        {"unknown name", [&] { picture.SetPictureName(u"c.png"); }, "Can not find picture: c.png"},
    };
    for (const TCase& c : cases) {
        try {
            c.Action();
            ADD_FAILURE() << c.What;
        } catch (const EXLSError& e) {
            EXPECT_STREQ(e.what(), c.Message) << c.What;
        }
        // The id was 0 before the loop, so this shows that a refused call changes nothing.
        EXPECT_EQ(picture.PictureId(), 0) << c.What;
    }
}

// Changes the linked cell, source range and macro of controls that were read, and checks that bad
// input leaves the old values in place.
TEST(FormControlsTest, LinkedCellsRangesAndMacros)
{
    TDrawnSheet sheet;
    sheet.Read();
    TControlListBox& box = sheet.Controls->ListBoxes.Items(0);
    // The cast to a reference throws if the attached object is of another type, so the test can't
    // go on with a wrong one.
    auto& shapeBox = dynamic_cast<TShapeControlListBox&>(*box.Shape()->Attached);
    EXPECT_EQ(shapeBox.Changed, 0);
    box.SetDestCell(u"D5");  // the same cell: nothing changes
    EXPECT_EQ(shapeBox.Changed, 0);
    box.SetDestCell(u"D9");  // same column, another row
    EXPECT_EQ(box.DestCell(), u"$D$9");
    EXPECT_EQ(shapeBox.Changed, 1);
    // The reference is given in relative form and comes back absolute.
    box.SetSourceArea(u"A1:B10");
    EXPECT_EQ(box.SourceArea(), u"$A$1:$B$10");
    struct TCase {
        const char* What;
        std::function<void()> Action;
        const char* Message;
    };
    const TCase cases[] = {
        {"bad cell", [&] { box.SetDestCell(u"9D"); }, "Invalid cell reference"},
        {"bad area", [&] { box.SetSourceArea(u"A1"); }, "Invalid area reference"},
        {"unknown macro", [&] { sheet.Controls->Buttons.Items(0).SetMacroName(u"Brak"); }, "Can not find Name Brak"},
    };
    for (const TCase& c : cases) {
        try {
            c.Action();
            ADD_FAILURE() << c.What;
        } catch (const EXLSError& e) {
            EXPECT_STREQ(e.what(), c.Message) << c.What;
        }
    }
    EXPECT_EQ(box.DestCell(), u"$D$9");
    // Five bytes are too few for an area reference, which takes 9, so reading the range has to
    // fail with its own message.
    shapeBox.SourceRange.resize(5);
    try {
        (void)box.SourceArea();
        ADD_FAILURE();
    } catch (const EXLSError& e) {
        EXPECT_STREQ(e.what(), "Unknown LBS formula.");
    }

    TControlButton& button = sheet.Controls->Buttons.Items(0);
    button.SetMacroName(u"Makro1");
    EXPECT_EQ(button.MacroName(), u"Makro1");
    // The button keeps an index, not the name. The insertion moves "Makro1" from 0 to 1, and
    // without the shift the button would now show "Nowa".
    sheet.Names.insert(sheet.Names.begin(), u"Nowa");
    sheet.Controls->ShiftNameIndexes(1);
    EXPECT_EQ(button.MacroName(), u"Makro1");
    TControlButton& fresh = sheet.Controls->Buttons.Add();
    EXPECT_EQ(fresh.MacroName(), u"");
    EXPECT_EQ(fresh.Text(), u"Button");
    // One button was read, so the new one is number 1, counting from 0.
    EXPECT_EQ(fresh.DisplayName(), "Button 1");
}

// Edits two controls, adds a third, writes the drawing and reads it into a fresh sheet, so nothing
// can come from the old objects.
TEST(FormControlsTest, ChangedControlsAreWrittenAndReadBack)
{
    TDrawnSheet sheet;
    sheet.Read();
    sheet.Controls->ListBoxes.Items(0).SetDestCell(u"$F$7");
    sheet.Controls->ComboBoxes.Items(0).SetSourceArea(u"$B$2:$B$20");
    TControlListBox& added = sheet.Controls->ListBoxes.Add();
    added.SetSourceArea(u"$E$1:$E$3");
    TMemoryStream memory;
    {
        // The inner block ends the stream before the memory is copied below.
        TXLSStream stream;
        stream.OpenWrite(memory);
        sheet.Drawing->Write(stream);
    }
    std::vector<uint8_t> written(memory.Bytes().begin(), memory.Bytes().end());
    TDrawnSheet back;
    TXLSStream stream;
    stream.OpenReadBytes(test::RecordFile(written));
    TXLSRecordHeader h;
    stream.ReadHeader(h);
    stream.Seek(h.Length, soCurrent);
    stream.ReadHeader(h);
    back.Drawing->Read(stream, h.Length);
    ASSERT_EQ(back.Controls->ListBoxes.Count(), 2);
    EXPECT_EQ(back.Controls->ListBoxes.Items(0).DestCell(), u"$F$7");
    // Only the linked cell of this box was changed, so its source range must survive the rewriting
    // of the record.
    EXPECT_EQ(back.Controls->ListBoxes.Items(0).SourceArea(), u"$C$2:$C$4");
    EXPECT_EQ(back.Controls->ListBoxes.Items(1).SourceArea(), u"$E$1:$E$3");
    ASSERT_EQ(back.Controls->ComboBoxes.Count(), 1);
    EXPECT_EQ(back.Controls->ComboBoxes.Items(0).SourceArea(), u"$B$2:$B$20");
    EXPECT_EQ(back.Controls->Buttons.Items(0).MacroName(), u"Drukuj");

    // Clearing deletes the shapes of the items.
    const int32_t before = sheet.Drawing->ShapeCount();
    sheet.Controls->Clear();
    EXPECT_EQ(sheet.Drawing->ShapeCount(), before - 4);
    sheet.Objects->Clear();
    EXPECT_EQ(sheet.Drawing->ShapeCount(), 1);  // the rectangle belongs to no collection
}

}  // namespace
}  // namespace ov::xls
