// Tests of the model's record parsers on real workbooks from tests/data/xls.
#include "workbook/reader/cell_format.h"
#include "workbook/reader/cell_reference.h"
#include "workbook/reader/merged_cells.h"
#include "workbook/reader/record_reader.h"
#include "workbook/reader/shared_strings.h"
#include "workbook/reader/xls_palette.h"
#include "workbook/reader/xls_stream.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace ov::xls {
namespace {

// The parts of the model the records of one file fill, read by the record reader.
struct TModel {
    TExcelVersion Version = xvNone;
    TXFonts Fonts;
    std::unique_ptr<TCellFormats> Formats;
    std::unique_ptr<TSST2> SST;
    TXLSPalette Palette;
    TMergedCells Merged;

    explicit TModel(const std::string& name)
    {
        Fonts.Clear();
        Formats = std::make_unique<TCellFormats>(&Fonts);
        Formats->Clear();
        Formats->NumberFormats().Reset();
        SST = std::make_unique<TSST2>(&Fonts);
        TXLSStream stream;
        Version = stream.OpenRead(std::string(OV_TEST_DATA) + "/xls/" + name);
        TXLSRecordReader reader({Fonts, *Formats, *SST, Palette, Merged});
        reader.ReadRecords(stream, Version);
    }

    std::u16string FormatText(int32_t index) const { return Formats->NumberFormats().Text(index); }
};

TEST(ModelFixtures, MergedAreasAreTheOnesTheirCellsName)
{
    // The first three merged areas hold their own reference as text; C3 stands alone; two
    // more areas hold the sentences.
    TModel model("merge_cells.xls");
    ASSERT_EQ(model.Version, xvExcel97);
    ASSERT_EQ(model.Merged.Count(), 5);
    for (int32_t i = 0; i < 3; ++i) {
        const TCellArea& a = model.Merged.Items(i);
        EXPECT_EQ(model.SST->GetText(*model.SST->Entry(uint32_t(i))),
                  AreaRefText(a.Col1, a.Row1, a.Col2, a.Row2, false, false, false, false));
    }
    EXPECT_EQ(model.SST->GetText(*model.SST->Entry(3)), u"C3");
    EXPECT_EQ(model.Merged.CellMergedBounds(2, 2), (TAreaRect {2, 2, 2, 2}));
    EXPECT_EQ(model.Merged.CellMergedBounds(3, 1), (TAreaRect {3, 0, 3, 1}));  // D1:D2
    EXPECT_EQ(model.Merged.CellMergedBounds(1, 3), (TAreaRect {0, 3, 1, 3}));  // A4:B4
    EXPECT_EQ(model.SST->GetText(*model.SST->Entry(5)), u"\u2026 are merged separately");
}

TEST(ModelFixtures, NumberFormatsOfBiff8AndBiff5)
{
    for (const char* name : {"number_format.xls", "biff5_number_format.xls"}) {
        SCOPED_TRACE(name);
        TModel model(name);
        // The currency formats the file writes at 5-8 are those of the built-in table.
        EXPECT_EQ(model.FormatText(5), u"\"$\"#,##0_);\\(\"$\"#,##0\\)");
        EXPECT_EQ(model.FormatText(43), u"_(* #,##0.00_);_(* \\(#,##0.00\\);_(* \"-\"??_);_(@_)");
        EXPECT_EQ(model.FormatText(164).empty(), false);
        // Every cell format names a number format the list knows.
        for (int32_t i = 0; i < model.Formats->Count(); ++i) {
            int32_t index = model.Formats->Items(i).GetNumberFormatIndex();
            EXPECT_NE(model.Formats->NumberFormats().Find(index), nullptr) << "XF " << i;
        }
        EXPECT_EQ(model.Fonts.Items(0).Name, u"Calibri");
        EXPECT_EQ(model.Fonts.Items(0).Size20, 240);
    }
    TModel biff8("number_format.xls");
    EXPECT_EQ(biff8.FormatText(165), u"[$-409]dddd\\,\\ mmmm\\ d\\,\\ yy");
    EXPECT_EQ(biff8.SST->EntryCount(), 53);
    TModel biff5("biff5_number_format.xls");
    EXPECT_EQ(biff5.FormatText(170), u"0;[Red]0");
}

TEST(ModelFixtures, FontsOfEveryRecordVersion)
{
    struct Case {
        const char* Name;
        TExcelVersion Version;
    };
    for (const Case& c : {Case {"crlf_CRLFX5_2.XLS", xvExcel21}, Case {"crlf_CRLFX5_3.XLS", xvExcel30},
                          Case {"crlf_CRLFX5_4.XLS", xvExcel40}}) {
        SCOPED_TRACE(c.Name);
        TModel model(c.Name);
        EXPECT_EQ(model.Version, c.Version);
        ASSERT_GE(model.Fonts.Count(), 5);
        // The four standard fonts: plain, bold, italic, bold italic Arial 10.
        const uint8_t styles[] = {0, fsBold, fsItalic, fsBold | fsItalic};
        for (int32_t i = 0; i < 4; ++i) {
            EXPECT_EQ(model.Fonts.Items(i).Name, u"Arial");
            EXPECT_EQ(model.Fonts.Items(i).Size20, 200);
            EXPECT_EQ(model.Fonts.Items(i).Style, styles[i]);
        }
    }
}

TEST(ModelFixtures, StringsOfAWorkbookWithErrors)
{
    TModel model("ErrorTypes.xls");
    EXPECT_EQ(model.SST->EntryCount(), 39);
    EXPECT_EQ(model.SST->GetText(*model.SST->Entry(2)), u"Error");
}

}  // namespace
}  // namespace ov::xls
