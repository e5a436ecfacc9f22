// Tests of the drawings of real workbooks read through the workbook component: LibreOffice's
// pictures and notes, an embedded chart of the corpus, each written with its twin and read
// back.
#include "workbook/reader/xls_workbook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "platform/core/memory_stream.h"
#include "platform/core/unicode.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/metafile.h"
#include "tests/support/test_files.h"

namespace ov::xls {
namespace {

using test::DataPath;

using test::FileBytes;

TXLSStream* OpenRecordStream(TXLSStream& stream, const std::vector<uint8_t>& records)
{
    // A plain record file: a BIFF4 BOF in front, passed over.
    std::vector<uint8_t> file = {0x09, 0x04, 6, 0, 0, 0, 0x10, 0, 0, 0};
    file.insert(file.end(), records.begin(), records.end());
    stream.OpenReadBytes(file);
    TXLSRecordHeader h;
    stream.ReadHeader(h);
    stream.Seek(h.Length, soCurrent);
    return &stream;
}

std::vector<uint8_t> Written(const std::function<void(TXLSStream&)>& write)
{
    TMemoryStream memory;
    TXLSStream stream;
    stream.OpenWrite(memory);
    write(stream);
    return {memory.Bytes().begin(), memory.Bytes().end()};
}

// The drawing written, read into a new drawing and written again: the same records, and the
// same shapes.
void ExpectDrawingRoundTrip(TXLSWorkbook& book, TEscherDrawing& drawing)
{
    std::vector<uint8_t> first = Written([&](TXLSStream& s) { drawing.Write(s); });
    TXLSStream stream;
    OpenRecordStream(stream, first);
    TXLSRecordHeader h;
    stream.ReadHeader(h);
    ASSERT_EQ(h.RecId, BIFF_MSODRAWING);
    TMSOPictures group;
    TEscherDrawing back(&group, &book.Fonts());
    back.Read(stream, h.Length);
    TXLSRecord record;
    while (stream.ReadRecord(record, false)) {
        if (record.RecId == BIFF_NOTE) {
            EXPECT_TRUE(back.ReadNote(record.Data));
        }
    }
    ASSERT_EQ(back.ShapeCount(), drawing.ShapeCount());
    for (int32_t i = 0; i < drawing.ShapeCount(); ++i) {
        const TShape& a = drawing.Patriarch().Shapes(i);
        const TShape& b = back.Patriarch().Shapes(i);
        EXPECT_EQ(a.ShapeType, b.ShapeType);
        EXPECT_EQ(a.ShapeId, b.ShapeId);
        EXPECT_EQ(a.Opt.DataSize(), b.Opt.DataSize());
        if (a.ClientAnchor()) {
            EXPECT_EQ(*a.ClientAnchor(), *b.ClientAnchor());
        }
    }
    EXPECT_EQ(Written([&](TXLSStream& s) { back.Write(s); }), first);
}

TEST(DrawingFixtureTest, LibreOfficePicturesAndNotes)
{
    // Made by the script from a flat ODF sheet: picture.png at two places, picture.jpg at one,
    // a short and a long note on A1 and A2 by "Orvella".
    TXLSWorkbook book;
    book.Filename = Utf8ToUtf16(DataPath("recmodel_lo.xls"));
    book.Read();
    const std::vector<uint8_t> png = FileBytes(DataPath("picture.png"));
    const std::vector<uint8_t> jpeg = FileBytes(DataPath("picture.jpg"));
    TMSOPictures& store = book.MSOPictures();
    ASSERT_EQ(store.Count(), 2);  // the PNG is stored once
    EXPECT_EQ(store.GetItem(0).Kind(), pkPNG);
    EXPECT_EQ(store.GetItem(0).Data(), png);
    EXPECT_EQ(store.GetItem(0).Identity(), TMD4::Digest(png));
    EXPECT_EQ(store.GetItem(1).Kind(), pkJPEG);
    EXPECT_EQ(store.GetItem(1).Data(), jpeg);
    EXPECT_EQ(store.GetItem(1).BlipIndex(), 1);
    TBitmap bitmap;
    EXPECT_TRUE(store.GetItem(0).LoadIntoBitmap(bitmap));
    EXPECT_TRUE(store.GetItem(1).LoadIntoBitmap(bitmap));

    TSheet& sheet = book.GetSheet(0);
    TDrwPictures& pictures = sheet.DrawingObjects().Pictures;
    ASSERT_EQ(pictures.Count(), 3);
    std::vector<int64_t> ids;
    for (int32_t i = 0; i < 3; ++i) ids.push_back(pictures.Items(i).PictureId());
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 1), 2);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 2), 1);
    // Each anchor spans the picture's cells with its offsets in the cell.
    for (int32_t i = 0; i < 3; ++i) {
        TDrwPicture& p = pictures.Items(i);
        EXPECT_LE(p.Col1(), p.Col2());
        EXPECT_LE(p.Row1(), p.Row2());
        EXPECT_GE(p.Col1Offset(), 0.0);
        EXPECT_LT(p.Col1Offset(), 1.0);
    }
    TDrwNotes& notes = sheet.DrawingObjects().Notes;
    ASSERT_EQ(notes.Count(), 2);
    EXPECT_EQ(notes.Items(0).Text(), u"Krótka notatka");
    EXPECT_EQ(notes.Items(0).CellCol(), 0);
    EXPECT_EQ(notes.Items(0).CellRow(), 0);
    EXPECT_EQ(notes.Items(0).Author(), u"Orvella");
    std::u16string longNote;
    for (int i = 1; i <= 120; ++i) {
        char number[8];
        std::snprintf(number, sizeof number, "%04d", i);
        longNote += u"Długi komentarz " + Utf8ToUtf16(number) + u" – zażółć gęślą jaźń. ";
    }
    EXPECT_EQ(notes.Items(1).Text().size(), 5040u);
    EXPECT_TRUE(notes.Items(1).Text() == longNote);  // 5,040 characters: not printed
    EXPECT_EQ(notes.Items(1).CellRow(), 1);
    EXPECT_EQ(sheet.DrawingObjects().Texts.Count(), 0);
    EXPECT_EQ(book.GetSheet(1).Drawing().ShapeCount(), 0);

    ExpectDrawingRoundTrip(book, sheet.Drawing());
    // The drawing group written and read back holds the same pictures.
    TMsoWriter out;
    store.Write(out);
    TMSOPictures back;
    TMsoBufferSource source(out.Bytes);
    back.ReadFromSource(source);
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back.GetItem(0).Data(), png);
    EXPECT_EQ(back.GetItem(1).Data(), jpeg);
}

TEST(DrawingFixtureTest, LibreOfficeShapesTextBoxNotesAndMetafile)
{
    // Made by the script: notes on A1:A3 (A1's shown), a text box of 5,800 characters, a
    // rectangle, a line and drawing.wmf.
    TXLSWorkbook book;
    book.Filename = Utf8ToUtf16(DataPath("drawing_lo.xls"));
    book.Read();
    ASSERT_EQ(book.MSOPictures().Count(), 1);
    const TMSOPicture& picture = book.MSOPictures().GetItem(0);
    EXPECT_EQ(picture.Kind(), pkWMF);
    // LibreOffice stores the metafile without its 22-byte placeable header.
    const std::vector<uint8_t> wmf = FileBytes(DataPath("drawing.wmf"));
    ASSERT_GT(wmf.size(), 22u);
    EXPECT_TRUE(picture.Data() == std::vector<uint8_t>(wmf.begin() + 22, wmf.end()));
    EXPECT_EQ(picture.Identity(), TMD4::Digest(picture.Data()));
    TMetafile metafile;
    EXPECT_TRUE(picture.LoadIntoMetafile(metafile));
    EXPECT_GT(metafile.MMWidth(), 0);

    TSheet& sheet = book.GetSheet(0);
    TDrwNotes& notes = sheet.DrawingObjects().Notes;
    ASSERT_EQ(notes.Count(), 3);
    const char16_t* authors[] = {u"Łucja Nowak", u"Orvella", u"Żaneta"};
    for (int32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(notes.Items(i).CellCol(), 0);
        EXPECT_EQ(notes.Items(i).CellRow(), i);
        EXPECT_EQ(notes.Items(i).Author(), authors[i]);
        EXPECT_EQ(notes.Items(i).Text(), u"Notatka " + Utf8ToUtf16(std::to_string(i + 1)) + u": zażółć gęślą jaźń");
        EXPECT_EQ(notes.Items(i).Shape()->Shown, i == 0 ? 1 : 0);
    }
    ASSERT_EQ(sheet.DrawingObjects().Texts.Count(), 1);
    std::u16string boxText;
    for (int i = 1; i <= 200; ++i) {
        char number[8];
        std::snprintf(number, sizeof number, "%04d", i);
        boxText += u"Pole tekstowe " + Utf8ToUtf16(number) + u" – źdźbło. ";
    }
    const std::u16string read = sheet.DrawingObjects().Texts.Items(0).Text();
    EXPECT_EQ(read.size(), 5800u);
    EXPECT_TRUE(read == boxText);  // 5,800 characters: not printed
    ASSERT_EQ(sheet.DrawingObjects().Pictures.Count(), 1);
    EXPECT_EQ(sheet.DrawingObjects().Pictures.Items(0).PictureId(), 1);
    // The rectangle and the line go to no collection.
    std::vector<uint16_t> types;
    for (int32_t i = 0; i < sheet.Drawing().ShapeCount(); ++i)
        types.push_back(sheet.Drawing().Patriarch().Shapes(i).ShapeType);
    EXPECT_EQ(types, (std::vector<uint16_t> {202, 202, 202, 202, 1, 20, 75}));
    EXPECT_EQ(sheet.DrawingObjects().Basics.Count(), 0);

    ExpectDrawingRoundTrip(book, sheet.Drawing());
}

TEST(DrawingFixtureTest, EmbeddedChartOfTheCorpus)
{
    TXLSWorkbook book;
    book.Filename = Utf8ToUtf16(DataPath("xlrd_Formate.xls"));
    book.Read();
    TSheet& sheet = book.GetSheet(2);
    ASSERT_EQ(sheet.Drawing().ShapeCount(), 1);
    const TShape& shape = sheet.Drawing().Patriarch().Shapes(0);
    EXPECT_EQ(shape.ShapeType, 201);
    auto* chart = dynamic_cast<const TShapeOutsideMsoChart*>(shape.Attached.get());
    ASSERT_TRUE(chart);
    const TChartRecord& root = chart->Root();
    ASSERT_GT(root.Count(), 2);
    EXPECT_EQ(root.Items(0).Id(), BIFF_BOF);
    EXPECT_EQ(root.Items(root.Count() - 1).Id(), BIFF_EOF);
    // The CHART record holds the chart's parts between BEGIN and END.
    const int32_t chartRecord = root.IndexOfId(0x1002);
    ASSERT_GE(chartRecord, 0);
    EXPECT_GT(root.Items(chartRecord).Count(), 0);
    EXPECT_EQ(sheet.DrawingObjects().Pictures.Count() + sheet.ControlObjects().ListBoxes.Count(), 0);

    // The tree written and read back gives the same records.
    std::vector<uint8_t> written = Written([&](TXLSStream& s) { root.Write(s); });
    TXLSStream stream;
    OpenRecordStream(stream, written);
    TChartRecord back(nullptr, chartRootId);
    back.Read(stream, &book.Fonts());
    EXPECT_EQ(Written([&](TXLSStream& s) { back.Write(s); }), written);
    ExpectDrawingRoundTrip(book, sheet.Drawing());
}

}  // namespace
}  // namespace ov::xls
