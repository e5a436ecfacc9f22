// Tests of the record reader: which records reach which part of the model, and the names of
// record ids.
#include "workbook/reader/record_reader.h"

#include "workbook/reader/cell_format.h"
#include "workbook/reader/merged_cells.h"
#include "workbook/reader/record_ids.h"
#include "workbook/reader/shared_strings.h"
#include "workbook/reader/xls_font.h"
#include "workbook/reader/xls_palette.h"

#include "tests/workbook/reader/record_bytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace ov::xls {
namespace {

using Bytes = std::vector<uint8_t>;

// An empty model, as the workbook holds it before a read.
struct TRecordModel {
    TXFonts Fonts;
    TCellFormats Formats {&Fonts};
    TSST2 SST {&Fonts};
    TXLSPalette Palette;
    TMergedCells Merged;
    TXLSRecordReader Reader {{Fonts, Formats, SST, Palette, Merged}};

    TRecordModel()
    {
        Fonts.Clear();
        Formats.Clear();
    }
};

// A BIFF3-4 FONT record: height, options, colour index, then the counted name.
Bytes Font34(const std::string& name)
{
    Bytes data = {0xF0, 0x00, 0x00, 0x00, 0x08, 0x00, uint8_t(name.size())};
    data.insert(data.end(), name.begin(), name.end());
    return data;
}

Bytes BofB4()
{
    return {0x00, 0x00, 0x10, 0x00, 0x00, 0x00};
}

TEST(RecordReader, FontFourStaysEmptyAndOtherRecordsPassInOrder)
{
    Bytes file;
    test::AddRecord(file, BIFF_BOF_B4, BofB4());
    for (int i = 0; i < 6; ++i) test::AddRecord(file, BIFF_FONT_B3, Font34("F" + std::to_string(i)));
    test::AddRecord(file, BIFF_LABEL, {0, 0, 1, 0, 15, 0, 1, 0, 'x'});
    test::AddRecord(file, BIFF_XF_B4, Bytes(12, 0));
    test::AddRecord(file, BIFF_EOF, {});
    TXLSStream stream;
    ASSERT_EQ(stream.OpenReadBytes(file), xvExcel40);

    TRecordModel model;
    std::vector<uint16_t> others;
    model.Reader.OnOtherRecord = [&](const TXLSRecord& record) { others.push_back(record.RecId); };
    model.Reader.ReadRecords(stream, xvExcel40);

    // The file's fifth font is font 5; font 4 is a default font.
    TXFonts defaults;
    defaults.Clear();
    const TXFont& plain = defaults.Add();
    ASSERT_EQ(model.Fonts.Count(), 7);
    const char16_t* names[] = {u"F0", u"F1", u"F2", u"F3", nullptr, u"F4", u"F5"};
    for (int32_t i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        if (names[i]) {
            EXPECT_EQ(model.Fonts.Items(i).Name, names[i]);
            EXPECT_EQ(model.Fonts.Items(i).Size20, 240);
        } else {
            EXPECT_EQ(model.Fonts.Items(i).Name, plain.Name);
            EXPECT_EQ(model.Fonts.Items(i).Size20, plain.Size20);
        }
    }
    // The read fonts and formats are pinned.
    EXPECT_EQ(model.Fonts.FixedCount(), 7);
    EXPECT_EQ(model.Formats.Count(), 1);
    EXPECT_EQ(model.Formats.DefaultCount(), 1);
    EXPECT_EQ(others, (std::vector<uint16_t> {BIFF_BOF_B4, BIFF_LABEL, BIFF_EOF}));
}

TEST(RecordReader, CellFormatsByVersion)
{
    // BIFF2 formats live in the cells; BIFF3-4 ones keep their place unread; BIFF5 and
    // BIFF8 ones are read.
    struct Case {
        TExcelVersion Version;
        uint16_t Id;
        size_t Length;
        int32_t Added;
    };
    const Case cases[] = {
        {xvExcel21, BIFF_XF, 4, 0},  {xvExcel30, BIFF_XF_B3, 12, 1}, {xvExcel40, BIFF_XF_B4, 12, 1},
        {xvExcel50, BIFF_XF, 16, 1}, {xvExcel97, BIFF_XF, 20, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.Version));
        TRecordModel model;
        model.Reader.SetVersion(c.Version);
        EXPECT_TRUE(model.Reader.HandleRecord({c.Id, 0, Bytes(c.Length, 0), {}}));
        EXPECT_EQ(model.Formats.Count(), c.Added);
    }
    // A BIFF8 cell format too short is the reader's error.
    TRecordModel model;
    EXPECT_THROW(model.Reader.HandleRecord({BIFF_XF, 0, Bytes(10, 0), {}}), EXLSError);
}

TEST(RecordReader, PaletteReplacesColoursFromEightOn)
{
    TRecordModel model;
    const TColorRef first = model.Palette.GetPalette(8);
    // Two colours: red, green, blue and an unused byte each.
    EXPECT_FALSE(model.Reader.HandleRecord({BIFF_PALETTE, 0, {2, 0, 0x11, 0x22, 0x33, 0xFF, 0x44, 0x55, 0x66, 0}, {}}));
    EXPECT_EQ(model.Palette.GetPalette(8), 0x332211u);
    EXPECT_EQ(model.Palette.GetPalette(9), 0x665544u);
    EXPECT_NE(model.Palette.GetPalette(8), first);

    // More colours than the palette has room for: the first 56 are taken.
    Bytes many = {100, 0};
    for (uint8_t i = 0; i < 100; ++i) many.insert(many.end(), {i, 0, 0, 0});
    EXPECT_FALSE(model.Reader.HandleRecord({BIFF_PALETTE, 0, many, {}}));
    EXPECT_EQ(model.Palette.GetPalette(63), 55u);
    EXPECT_EQ(model.Palette.GetPalette(64), 0xFFFFFFu);

    // A count beyond the data is the reader's error, naming the record.
    try {
        model.Reader.HandleRecord({BIFF_PALETTE, 0, {3, 0, 1, 2, 3, 0}, {}});
        ADD_FAILURE() << "no exception";
    } catch (const EXLSError& e) {
        EXPECT_EQ(e.Message(), "PALETTE record: expected at least 10 bytes of data; found 6");
    }
}

TEST(RecordIds, NamesAreFoundByIdAndOlderIdsNameTheirRecord)
{
    auto names = XLSRecordNames();
    ASSERT_GT(names.size(), 100u);
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0) {
            EXPECT_LT(names[i - 1].Id, names[i].Id);
        }
        EXPECT_STREQ(XLSRecordName(names[i].Id), names[i].Name);
    }
    struct Case {
        uint16_t Id;
        const char* Name;
        const char* Text;
    };
    const Case cases[] = {
        {0x0031, "FONT", "0x0031 FONT"}, {0x0231, "FONT", "0x0231 FONT"}, {0x0009, "BOF", "0x0009 BOF"},
        {0x0809, "BOF", "0x0809 BOF"},   {0x00FC, "SST", "0x00FC SST"},   {0x0000, "DIMENSIONS", "0x0000 DIMENSIONS"},
        {0x7777, nullptr, "0x7777"},     {0xFFFF, nullptr, "0xFFFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        const char* name = XLSRecordName(c.Id);
        if (c.Name)
            EXPECT_STREQ(name, c.Name);
        else
            EXPECT_EQ(name, nullptr);
        EXPECT_EQ(XLSRecordText(c.Id), c.Text);
    }
}

}  // namespace
}  // namespace ov::xls
