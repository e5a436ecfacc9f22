// Tests of chart record trees: an embedded chart's substream read with its shape, font links
// across a renumbered font list, joined GELFRAME records, nesting limits, chart sheets and the
// built-in templates.
#include "workbook/reader/chart_records.h"

#include <gtest/gtest.h>

#include "platform/core/memory_stream.h"
#include "tests/workbook/reader/sheet_drawing_bytes.h"
#include "workbook/reader/escher_drawing.h"

namespace ov::xls {
namespace {

using test::Append;
using test::Mso;

std::vector<uint8_t> Record(uint16_t id, const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> out;
    test::AddRecord(out, id, data);
    return out;
}

std::vector<uint8_t> Fbi(uint16_t font)
{
    return Record(BIFF_FBI, {0x00, 0x14, 0x00, 0x0F, 0xC8, 0x00, 0x01, 0x00, uint8_t(font), uint8_t(font >> 8)});
}

std::vector<uint8_t> Fontx(uint16_t font)
{
    return Record(BIFF_FONTX, {uint8_t(font), uint8_t(font >> 8)});
}

const std::vector<uint8_t> kBegin = Record(BIFF_CHART_BEGIN, {});
const std::vector<uint8_t> kEnd = Record(BIFF_CHART_END, {});

// A small drawing with one rectangle, as a chart's substream carries one.
std::vector<uint8_t> ChartDrawing()
{
    test::TShapeBytes s;
    s.Records = test::Sp(1, 2049, 0xA00);
    Append(s.Records, test::ClientAnchor(0, 0, 0, 0, 1, 0, 1, 0));
    Append(s.Records, test::ClientData());
    s.After = test::ObjRecord(2, 1);
    return test::SheetDrawing({s}, 2);
}

// A chart substream: BOF, two FBIs, a frame, a text with three FONTX, a GELFRAME split in
// three records, a drawing of its own, and EOF.
std::vector<uint8_t> ChartStream(size_t gelframe = 180)
{
    std::vector<uint8_t> c = Record(BIFF_BOF, test::Filled(16, 9));
    Append(c, Fbi(5));
    Append(c, Fbi(6));
    Append(c, Record(0x1002, test::Filled(16, 3)));  // CHART
    Append(c, kBegin);
    Append(c, Record(0x1032, {0, 0, 2, 0}));  // FRAME
    Append(c, kBegin);
    Append(c, Record(0x1007, test::Filled(12, 4)));  // LINEFORMAT
    Append(c, kEnd);
    Append(c, Record(0x1025, test::Filled(32, 5)));  // TEXT
    Append(c, kBegin);
    Append(c, Fontx(6));  // an FBI's font
    Append(c, Fontx(2));  // no FBI: the workbook's font 2
    Append(c, Fontx(200));  // outside the font list
    Append(c, kEnd);
    std::vector<uint8_t> frame = test::Filled(gelframe, 6);
    const size_t first = std::min<size_t>(100, gelframe), second = std::min<size_t>(50, gelframe - first);
    Append(c, Record(BIFF_GELFRAME, {frame.begin(), frame.begin() + std::ptrdiff_t(first)}));
    Append(
        c,
        Record(BIFF_GELFRAME, {frame.begin() + std::ptrdiff_t(first), frame.begin() + std::ptrdiff_t(first + second)}));
    for (size_t at = first + second; at < gelframe; at += 8224)
        Append(c,
               Record(BIFF_CONTINUE,
                      {frame.begin() + std::ptrdiff_t(at),
                       frame.begin() + std::ptrdiff_t(std::min(gelframe, at + 8224))}));
    Append(c, ChartDrawing());
    Append(c, kEnd);
    Append(c, Record(BIFF_EOF, {}));
    return c;
}

// The ids of a tree in nesting order, with "(" and ")" around children.
std::string Ids(const TChartRecord& root)
{
    std::string out;
    struct TFrame {
        const TChartRecord* Record;
        int32_t Next;
    };
    std::vector<TFrame> stack {{&root, 0}};
    char id[8];
    while (!stack.empty()) {
        TFrame& top = stack.back();
        if (top.Next >= top.Record->Count()) {
            stack.pop_back();
            if (!stack.empty()) out += ")";
            continue;
        }
        const TChartRecord& child = top.Record->Items(top.Next++);
        std::snprintf(id, sizeof id, "%04X ", child.Id());
        out += id;
        if (child.Count() > 0) {
            out += "(";
            stack.push_back({&child, 0});
        }
    }
    return out;
}

struct TChartSheet {
    TMSOPictures Group;
    TXFonts Fonts;
    std::unique_ptr<TEscherDrawing> Drawing;
    TShapeOutsideMsoChart* Chart = nullptr;
};

// A sheet drawing whose one shape is an embedded chart with this substream.
void ReadEmbedded(TChartSheet& sheet, const std::vector<uint8_t>& chart)
{
    while (sheet.Fonts.Count() < 8) sheet.Fonts.Add();
    test::TShapeBytes s;
    s.Records = test::Sp(201, 1025, 0xA00);
    Append(s.Records, test::ClientAnchor(2, 0, 1, 0, 8, 0, 16, 0));
    Append(s.Records, test::ClientData());
    s.After = test::ObjRecord(5, 1);
    Append(s.After, chart);
    TXLSStream stream;
    stream.OpenReadBytes(test::RecordFile(test::SheetDrawing({s})));
    TXLSRecordHeader h;
    stream.ReadHeader(h);
    stream.Seek(h.Length, soCurrent);
    stream.ReadHeader(h);
    sheet.Drawing = std::make_unique<TEscherDrawing>(&sheet.Group, &sheet.Fonts);
    sheet.Drawing->Read(stream, h.Length);
    EXPECT_EQ(stream.Position(), stream.Size());
    sheet.Chart = dynamic_cast<TShapeOutsideMsoChart*>(sheet.Drawing->Patriarch().Shapes(0).Attached.get());
}

std::vector<uint8_t> WriteTree(const TChartRecord& root)
{
    TMemoryStream memory;
    TXLSStream stream;
    stream.OpenWrite(memory);
    root.Write(stream);
    return {memory.Bytes().begin(), memory.Bytes().end()};
}

TEST(ChartRecordTest, EmbeddedChartIsReadAsATreeWithItsDrawing)
{
    TChartSheet sheet;
    ReadEmbedded(sheet, ChartStream());
    ASSERT_TRUE(sheet.Chart);
    const TChartRecord& root = sheet.Chart->Root();
    EXPECT_EQ(Ids(root), "0809 1060 1060 1002 (1032 (1007 )1025 (1026 1026 1026 )1066 00EC )000A ");
    // FBIs link the fonts they named; FONTX the FBI's font, the workbook's, or nothing.
    EXPECT_EQ(root.Items(1).Font(), &sheet.Fonts.Items(5));
    const TChartRecord& text = root.Items(3).Items(1);
    EXPECT_EQ(text.Items(0).Font(), &sheet.Fonts.Items(6));
    EXPECT_EQ(text.Items(1).Font(), &sheet.Fonts.Items(2));
    EXPECT_EQ(text.Items(2).Font(), nullptr);
    EXPECT_EQ(text.Items(2).Data(), (std::vector<uint8_t> {200, 0}));
    EXPECT_EQ(root.Items(3).Items(2).Data(), test::Filled(180, 6));  // GELFRAME joined
    ASSERT_TRUE(sheet.Chart->Drawing());
    EXPECT_EQ(sheet.Chart->Drawing()->ShapeCount(), 1);
    EXPECT_EQ(sheet.Chart->Drawing()->Patriarch().Shapes(0).ShapeType, 1);
}

TEST(ChartRecordTest, FontLinksFollowARenumberedFontList)
{
    TChartSheet sheet;
    ReadEmbedded(sheet, ChartStream());
    const std::vector<uint8_t> before = WriteTree(sheet.Chart->Root());
    // The GELFRAME and its CONTINUE come back as one GELFRAME record; nothing else changes.
    std::vector<uint8_t> original = ChartStream();
    EXPECT_EQ(before.size(), original.size() - 4 - 4);
    sheet.Fonts.Delete(1);
    std::vector<uint8_t> after = WriteTree(sheet.Chart->Root());
    // Every linked font counts as used, so no format change deletes it under the chart.
    EXPECT_GT(sheet.Fonts.Items(4).UseCount, 0);  // was 5, the first FBI's
    EXPECT_GT(sheet.Fonts.Items(1).UseCount, 0);  // was 2, a FONTX's
    EXPECT_EQ(sheet.Fonts.Items(0).UseCount, 0);
    ASSERT_EQ(after.size(), before.size());
    // The first FBI (index at byte 8 of its data) now names font 4, the second 5; the FONTX
    // records 5, 1 and, unlinked, 200 as read.
    const size_t fbi = 4 + 16;
    EXPECT_EQ(after[fbi + 4 + 8], 4);
    EXPECT_EQ(after[fbi + 14 + 4 + 8], 5);
    std::vector<uint8_t> fontx;
    for (size_t at = 0; at + 4 <= after.size();) {
        const uint16_t id = uint16_t(after[at] | (after[at + 1] << 8));
        const uint16_t length = uint16_t(after[at + 2] | (after[at + 3] << 8));
        if (id == BIFF_FONTX) fontx.push_back(after[at + 4]);
        at += 4 + length;
    }
    EXPECT_EQ(fontx, (std::vector<uint8_t> {5, 1, 200}));
}

TEST(ChartRecordTest, LongGelframeIsWrittenWithContinueRecords)
{
    TChartSheet sheet;
    ReadEmbedded(sheet, ChartStream(9000));
    ASSERT_TRUE(sheet.Chart);
    const TChartRecord& frame = sheet.Chart->Root().Items(3).Items(2);
    ASSERT_EQ(frame.Id(), BIFF_GELFRAME);
    EXPECT_EQ(frame.Data(), test::Filled(9000, 6));
    std::vector<uint8_t> written = WriteTree(sheet.Chart->Root());
    const std::vector<uint8_t> start = test::Filled(100, 6);
    auto at = std::search(written.begin(), written.end(), start.begin(), start.end());
    ASSERT_NE(at, written.end());
    const size_t gel = size_t(at - written.begin()) - 4;
    EXPECT_EQ(written[gel] | (written[gel + 1] << 8), BIFF_GELFRAME);
    EXPECT_EQ(written[gel + 2] | (written[gel + 3] << 8), 8224);
    EXPECT_EQ(written[gel + 4 + 8224] | (written[gel + 5 + 8224] << 8), BIFF_CONTINUE);
    EXPECT_EQ(written[gel + 6 + 8224] | (written[gel + 7 + 8224] << 8), 9000 - 8224);
}

TEST(ChartRecordTest, DeepNestingAndBadStructureFail)
{
    std::vector<uint8_t> deep = Record(BIFF_BOF, test::Filled(16, 1));
    for (int i = 0; i < 100000; ++i) Append(deep, Record(0x1032, {0, 0, 2, 0})), Append(deep, kBegin);
    std::vector<uint8_t> orphan = Record(BIFF_CHART_BEGIN, {});
    struct TCase {
        const char* What;
        std::vector<uint8_t> Records;
        const char* Message;
    };
    const TCase cases[] = {
        {"100,000 nested BEGINs", deep, "Chart records nest too deep"},
        {"BEGIN with nothing to open", orphan, "Chart BEGIN record without a record to open"},
        {"record cut off",
         [] {
             auto r = Record(0x1002, test::Filled(16, 1));
             r.resize(10);
             return r;
         }(),
         "Chart record cut off: the data ends before its length"},
    };
    for (const TCase& c : cases) {
        TXLSStream stream;
        stream.OpenReadBytes(test::RecordFile(c.Records));
        TXLSRecordHeader h;
        stream.ReadHeader(h);
        stream.Seek(h.Length, soCurrent);
        TChartRecord root(nullptr, chartRootId);
        try {
            root.Read(stream, nullptr);
            ADD_FAILURE() << c.What;
        } catch (const EXLSError& e) {
            EXPECT_STREQ(e.what(), c.Message) << c.What;
        }
    }
    // A substream that ends without EOF ends at the end of the stream.
    TXLSStream stream;
    stream.OpenReadBytes(test::RecordFile(Record(0x1002, test::Filled(16, 1))));
    TXLSRecordHeader h;
    stream.ReadHeader(h);
    stream.Seek(h.Length, soCurrent);
    TChartRecord root(nullptr, chartRootId);
    root.Read(stream, nullptr);
    EXPECT_EQ(root.Count(), 1);
    // A drawing in a chart whose root has no owner.
    TXLSStream drawingStream;
    drawingStream.OpenReadBytes(test::RecordFile(ChartDrawing()));
    drawingStream.ReadHeader(h);
    drawingStream.Seek(h.Length, soCurrent);
    TChartRecord ownerless(nullptr, chartRootId);
    try {
        ownerless.Read(drawingStream, nullptr);
        ADD_FAILURE();
    } catch (const EXLSError& e) {
        EXPECT_STREQ(e.what(), "Chart record parent is not of excpected type");
    }
}

TEST(ChartRecordTest, ChartSheetKeepsItsDrawing)
{
    TMSOPictures group;
    TXFonts fonts;
    while (fonts.Count() < 8) fonts.Add();
    std::vector<uint8_t> substream = ChartStream();
    // The BOF has been read by the record reader: the rest follows.
    std::vector<uint8_t> bof(substream.begin() + 4, substream.begin() + 20);
    TXLSStream stream;
    stream.OpenReadBytes(test::RecordFile({substream.begin() + 20, substream.end()}));
    TXLSRecordHeader h;
    stream.ReadHeader(h);
    stream.Seek(h.Length, soCurrent);
    TSheetCharts charts(&group, &fonts);
    TSheetChart& chart = charts.AddChartSheet(stream, u"Wykres1", 2, bof);
    EXPECT_EQ(chart.Name, u"Wykres1");
    EXPECT_EQ(chart.SheetIndex, 2);
    EXPECT_EQ(chart.Root().Items(0).Id(), BIFF_BOF);
    ASSERT_TRUE(chart.Drawing());
    EXPECT_EQ(chart.Drawing()->ShapeCount(), 1);
    // Written back: the same substream, the GELFRAME joined.
    std::vector<uint8_t> written = WriteTree(chart.Root());
    EXPECT_EQ(written.size(), substream.size() - 8);
    // Up to the GELFRAME, which comes back as one record.
    auto diff = std::mismatch(substream.begin(), substream.begin() + 166, written.begin());
    EXPECT_EQ(diff.first - substream.begin(), 166);
}

TEST(ChartRecordTest, TemplatesBuildChartParts)
{
    struct TCase {
        int32_t Kind;
        const char* Ids;
    };
    const TCase cases[] = {
        {1, "104F 1025 (104F 1051 )"},
        {3, "105F 1007 100A 100B "},
        {4, "101A 1022 1015 1006 (105F 1007 100A 100B 1009 )"},
        {5, "1017 1022 1015 "},
        {6, "1018 1022 1015 "},
        {7, "1019 1022 1015 "},
        {8, "103E 1022 1015 1006 (105F 1007 100A 100B 1009 )"},
        {9, "101B 1022 1015 1006 (105F 1007 100A 100B 1009 )"},
        {10, "103F 1022 1015 1006 (105F 1007 100A 100B 1009 )"},
    };
    for (const TCase& c : cases) {
        TXFonts fonts;
        SCOPED_TRACE(c.Kind);
        TChartRecord root(nullptr, chartRootId);
        if (c.Kind == 1) root.CreateSized(12, 0x1003);  // the data label opens the last record
        root.ApplyTemplate(c.Kind, fonts);
        std::string ids = Ids(root);
        if (c.Kind == 1) ids = ids.substr(std::string("1003 (").size(), ids.size() - std::string("1003 ()").size());
        EXPECT_EQ(ids, c.Ids) << c.Kind;
    }
    // The default chart: two new fonts for its FBIs, texts linked to them, read back the same.
    TXFonts fonts;
    const int32_t count = fonts.Count();
    TChartRecord root(nullptr, chartRootId);
    root.ApplyTemplate(0, fonts);
    EXPECT_EQ(fonts.Count(), count + 2);
    EXPECT_EQ(root.Items(0).Id(), BIFF_BOF);
    EXPECT_EQ(root.Items(root.Count() - 1).Id(), BIFF_EOF);
    EXPECT_EQ(root.FindFontLink(uint16_t(count)), &fonts.Items(count));
    std::vector<uint8_t> written = WriteTree(root);
    TXLSStream stream;
    stream.OpenReadBytes(test::RecordFile(written));
    TXLSRecordHeader h;
    stream.ReadHeader(h);
    stream.Seek(h.Length, soCurrent);
    TChartRecord back(nullptr, chartRootId);
    back.Read(stream, &fonts);
    EXPECT_EQ(Ids(back), Ids(root));
    EXPECT_EQ(WriteTree(back), written);
    TChartRecord body(nullptr, chartRootId);
    body.ApplyTemplate(2, fonts);
    EXPECT_EQ(body.Items(0).Id(), 0x1064);
}

}  // namespace
}  // namespace ov::xls
