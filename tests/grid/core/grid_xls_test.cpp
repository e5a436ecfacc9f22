// Saving as .xls (types 2 and 4): the file read back through the record model of the import and
// through the workbook reader gives the grid's values, formulas, formats, sizes and page settings.
#include "grid/core/grid_workbook.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "platform/core/compound_file.h"
#include "platform/core/memory_stream.h"
#include "platform/core/unicode.h"
#include "tests/platform/core/temp_folder.h"
#include "workbook/adapter/escher.h"
#include "workbook/adapter/formula_walker.h"
#include "workbook/adapter/workbook.h"
#include "workbook/adapter/xls_adapter.h"
#include "workbook/reader/escher_shapes.h"
#include "workbook/reader/sheet.h"
#include "workbook/reader/xls_workbook.h"

namespace ov::grid {
namespace {

using xlsrec::TVariant;

std::vector<uint8_t> XlsFixture(const std::string& name)
{
    std::ifstream in(std::string(OV_TEST_DATA) + "/grid/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Two sheets: "Dane" with values, formats and page settings, "Wyniki" with formulas over it.
void FillWorkbook(TGridWorkbook& book)
{
    book.SetSheetName(1, u"Dane");
    book.SetCellNumber(1, 1, 12.5);
    book.SetCellNumber(2, 1, 100000);
    book.SetCellText(3, 1, u"Zażółć gęślą jaźń");
    book.SetCellText(4, 1, u"#N/A");  // a text, not the error
    book.SetActiveCell(5, 1);
    book.SetEntry(u"PRAWDA");
    book.SetActiveCell(1, 2);
    book.SetEntry(u"31.12.2024");
    // Formats of B2: bold italic red 14 pt Times, centred and wrapped, borders, a pattern, a code.
    book.SetActiveCell(2, 2);
    book.SetEntry(u"1234,5");
    book.SetFont(u"Times New Roman", 14, true, true, false, false, 0x0000FF, false, false);
    book.SetAlignment(3, true, 1, 0);
    book.SetBorder(-1, 1, 2, 5, 6, 0, 0, 0, 0, 0xFF0000, 0);
    book.SetPattern(1, 0x00FFFF, 0);
    book.SetNumberFormat(u"# ##0,00");
    book.SetColWidth(2, 4000);
    book.SetRowHeight(2, 600);
    book.SetColHidden(4, true);
    book.SetRowHidden(7, true);
    book.SetPrintHeader(u"Nagłówek &P");
    book.SetPrintFooter(u"");
    book.SetPrintLeftMargin(0.5);
    book.SetPrintLandscape(true);
    book.SetPrintGridLines(true);
    int32_t picture = 0;
    book.CreatePictureObject(6, 2, 8, 6, picture, XlsFixture("picture.png"), 0, 0, 0);
    book.DefineName(u"Stawka", u"=Dane!$A$1");
    book.InsertSheets(2, 1);
    book.SetSheetName(2, u"Wyniki");
    book.SetSheet(2);
    book.SetCellFormula(1, 1, u"=Dane!A1*2+Stawka");
    book.SetCellFormula(2, 1, u"=CONCATENATE(\"x\";Dane!A3)");
    book.SetCellFormula(3, 1, u"=Dane!A1>10");
    book.SetCellFormula(4, 1, u"=1/0");
    book.SetCellFormula(5, 1, u"=SUM(A1;A4)");
    book.SetCellFormula(6, 1, u"=B1+1");
    book.SetCellNumber(1, 2, 41);
}

TEST(GridXls, TypeFourKeepsEverySheetForBothReaders)
{
    ov::test::TempFolder folder("grid");
    TGridWorkbook book;
    FillWorkbook(book);
    const std::string path = folder / "a.xls";
    book.SaveFile(path, kFileExcel5);

    // The record model of the import.
    xlsrec::TXLSAdapter adapter;
    xlsrec::TXLSImport file;
    file.Adapter = &adapter;
    file.OpenFile(path);
    ASSERT_EQ(file.GetSheetCount(), 2);
    file.SetActiveSheet(1);
    EXPECT_EQ(file.GetActiveSheetName(), u"Dane");
    EXPECT_EQ(file.GetCellValue(1, 1), TVariant(12.5));
    EXPECT_EQ(file.GetCellValue(2, 1), TVariant(100000.0));
    EXPECT_EQ(file.GetCellValue(3, 1), TVariant(std::u16string(u"Zażółć gęślą jaźń")));
    EXPECT_EQ(file.GetCellValue(4, 1), TVariant(std::u16string(u"#N/A")));
    EXPECT_FALSE(file.GetIsFormula(4, 1));
    EXPECT_EQ(file.GetCellValue(5, 1), TVariant(true));
    EXPECT_EQ(file.GetCellValue(1, 2), TVariant(45657.0));
    EXPECT_EQ(file.GetCellValue(2, 2), TVariant(1234.5));
    xlsrec::TAdapterFormat f;
    file.GetFormatList(file.GetCellFormat(2, 2), f);
    EXPECT_EQ(f.Font.Name, u"Times New Roman");
    EXPECT_EQ(f.Font.Height, 280);
    EXPECT_EQ(f.Font.Style & 3, 3);  // bold and italic
    EXPECT_EQ(file.GetColorPalette(uint8_t(f.Font.ColorIndex)), 0x0000FFu);
    EXPECT_EQ(f.HAlign, 2);
    EXPECT_EQ(f.VAlign, 0);
    EXPECT_TRUE(f.Wrap);
    EXPECT_EQ(f.Left.Style, 1);
    EXPECT_EQ(f.Right.Style, 2);
    EXPECT_EQ(f.Top.Style, 5);
    EXPECT_EQ(f.Bottom.Style, 6);
    EXPECT_EQ(file.GetColorPalette(uint8_t(f.Top.ColorIndex)), 0xFF0000u);
    EXPECT_EQ(f.FillPattern, 2);
    EXPECT_EQ(file.GetColorPalette(uint8_t(f.FillFore)), 0x00FFFFu);
    EXPECT_EQ(f.Format, u"#,##0.00");
    file.GetFormatList(file.GetCellFormat(1, 2), f);
    EXPECT_EQ(f.Format, book.CellFormat(book.SheetAt(1).Find(1, 2)->Format).NumberFormat);
    EXPECT_EQ(file.GetColumnWidth(2), 4000);
    EXPECT_EQ(file.GetRowHeight(2), 600);
    EXPECT_EQ(file.GetPageHeader(), u"Nagłówek &P");
    EXPECT_EQ(file.GetPageFooter(), u"");
    EXPECT_DOUBLE_EQ(file.GetMarginLeft(), 0.5);
    EXPECT_TRUE(file.GetPrintLandscape());
    EXPECT_TRUE(file.GetPrintGridLines());
    file.SetActiveSheet(2);
    EXPECT_EQ(file.GetActiveSheetName(), u"Wyniki");
    EXPECT_TRUE(file.GetIsFormula(1, 1));
    EXPECT_EQ(file.GetCellValue(1, 1), TVariant(37.5));
    EXPECT_EQ(file.GetCellValue(2, 1), TVariant(std::u16string(u"xZażółć gęślą jaźń")));
    EXPECT_EQ(file.GetCellValue(3, 1), TVariant(true));
    EXPECT_TRUE(file.GetIsFormula(4, 1));  // the record model hands on no cached error
    EXPECT_EQ(file.GetCellValue(6, 1), TVariant(42.0));

    // The workbook reader: formula texts and what its calculator makes of them.
    xls::TXLSWorkbook reader;
    reader.FormulaHandler().SetFormatSettings(ov::TFormatSettings());
    reader.Filename = ov::Utf8ToUtf16(path);
    reader.Read();
    ASSERT_EQ(reader.Sheets().Count(), 2);
    xls::TSheet& results = reader.GetSheet(1);
    for (int32_t r = 1; r <= 6; ++r) EXPECT_EQ(u"=" + results.GetFormulaText(0, r - 1), book.GetCellFormula(r, 1)) << r;
    EXPECT_EQ(reader.GetSheet(0).GetCellText(0, 2), u"Zażółć gęślą jaźń");
    EXPECT_EQ(results.GetCellText(0, 3), u"#DIV/0!");  // the cached error
    EXPECT_EQ(results.GetCellText(0, 2), u"TRUE");
    EXPECT_DOUBLE_EQ(xls::FormulaValueToFloat(results.CalculateCell(0, 0)), 37.5);
    EXPECT_DOUBLE_EQ(xls::FormulaValueToFloat(results.CalculateCell(0, 5)), 42);
}

// The type that keeps the active sheet alone makes the names of the other sheets the
// workbook's: a text the workbook (or another sheet left out) has already is written hidden
// under a text of its own, and formulas keep reading the names they read.
TEST(GridXls, TypeTwoWritesNoNameTwice)
{
    ov::test::TempFolder folder("grid");
    TGridWorkbook book;
    book.InsertSheets(2, 2);
    book.SetCellNumber(1, 1, 10);
    book.DefineName(u"Stawka", u"=Arkusz1!$A$1");
    book.DefineName(u"stawka", u"=Arkusz2!$B$1*4", 2);
    book.DefineName(u"Kurs", u"=3", 2);
    book.DefineName(u"Kurs", u"=5", 3);
    book.DefineName(u"Stawka_2", u"=7");
    book.SetCellFormula(2, 1, u"=Stawka+Stawka_2");
    book.SetSheet(1);
    const std::string path = folder / "one.xls";
    book.SaveFile(path, kFileExcel4);

    xls::TXLSWorkbook reader;
    reader.FormulaHandler().SetFormatSettings(ov::TFormatSettings());
    reader.Filename = ov::Utf8ToUtf16(path);
    reader.Read();
    ASSERT_EQ(reader.Sheets().Count(), 1);
    const xls::TInternalNames& names = reader.FormulaHandler().InternalNames();
    std::multiset<std::u16string> texts;
    for (int32_t i = 0; i < names.Count(); ++i) {
        const xls::TInternalName& n = names.Item(i);
        if (n.BuiltIn()) continue;
        EXPECT_EQ(n.SheetIndex, 0) << ov::Utf16ToUtf8(n.Name);
        std::u16string lower;
        for (char16_t c : n.Name) lower += c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
        texts.insert(lower);
    }
    EXPECT_EQ(texts, (std::multiset<std::u16string> {u"stawka", u"stawka_2", u"stawka_3", u"kurs", u"kurs_2"}));
    EXPECT_EQ(reader.GetSheet(0).GetFormulaText(0, 1), u"Stawka+Stawka_2");
    EXPECT_DOUBLE_EQ(xls::FormulaValueToFloat(reader.GetSheet(0).CalculateCell(0, 1)), 17);
}

// A sheet's own names keep their sheet in the file, and formulas keep naming the right one also
// when print areas (names of their own) are written.
TEST(GridXls, SheetNamesKeepTheirSheet)
{
    ov::test::TempFolder folder("grid");
    TGridWorkbook book;
    book.InsertSheets(2, 1);
    book.SetCellNumber(1, 1, 10);
    book.SetSelEndRow(3);
    book.SetPrintAreaFromSelection();
    book.DefineName(u"Stawka", u"=Arkusz1!$A$1");
    book.DefineName(u"Stawka", u"=Arkusz2!$B$1*4", 2);
    book.SetCellFormula(2, 1, u"=Stawka+1");
    book.SetSheet(2);
    book.SetPrintAreaFromSelection();
    book.SetCellNumber(1, 2, 10);
    book.SetCellFormula(1, 1, u"=Stawka+1");
    const std::string path = folder / "names.xls";
    book.SaveFile(path, kFileExcel5);

    xls::TXLSWorkbook reader;
    reader.FormulaHandler().SetFormatSettings(ov::TFormatSettings());
    reader.Filename = ov::Utf8ToUtf16(path);
    reader.Read();
    const xls::TInternalNames& names = reader.FormulaHandler().InternalNames();
    int32_t user = 0;
    for (int32_t i = 0; i < names.Count(); ++i) {
        const xls::TInternalName& n = names.Item(i);
        if (n.BuiltIn()) continue;
        EXPECT_EQ(n.Name, u"Stawka");
        EXPECT_EQ(n.SheetIndex, user == 0 ? 0 : 2);
        ++user;
    }
    EXPECT_EQ(user, 2);
    EXPECT_EQ(reader.GetSheet(0).GetFormulaText(0, 1), u"Stawka+1");
    EXPECT_DOUBLE_EQ(xls::FormulaValueToFloat(reader.GetSheet(0).CalculateCell(0, 1)), 11);
    EXPECT_DOUBLE_EQ(xls::FormulaValueToFloat(reader.GetSheet(1).CalculateCell(0, 0)), 41);
    // The type that keeps the active sheet alone keeps that sheet's names.
    book.SaveFile(folder / "one.xls", kFileExcel4);
    xls::TXLSWorkbook one;
    one.FormulaHandler().SetFormatSettings(ov::TFormatSettings());
    one.Filename = ov::Utf8ToUtf16(folder / "one.xls");
    one.Read();
    EXPECT_DOUBLE_EQ(xls::FormulaValueToFloat(one.GetSheet(0).CalculateCell(0, 0)), 41);
}

// PNG and JPEG pictures go into the file's picture store, anchored where the grid has them;
// pictures of other kinds stay in the grid's own files only.
TEST(GridXls, PicturesAreStoredWithTheirAnchors)
{
    ov::test::TempFolder folder("grid");
    TGridWorkbook book;
    const std::vector<uint8_t> png = XlsFixture("picture.png"), jpeg = XlsFixture("picture.jpg");
    ASSERT_GT(png.size(), 8u);
    int32_t id = 0;
    book.CreatePictureObject(2.5f, 3.25f, 4, 6, id, png, 0, 0, 0);
    book.CreatePictureObject(1, 10, 3, 12.5f, id, {'x', 'y', 'z'}, 0, 0, 0);
    book.InsertSheets(2, 1);
    book.SetSheet(2);
    book.CreatePictureObject(5, 5, 6, 6, id, jpeg, 0, 0, 0);
    book.SetCellNumber(1, 1, 1);
    const std::string path = folder / "pictures.xls";
    book.SaveFile(path, kFileExcel5);
    xlsrec::TXLSAdapter adapter;
    xlsrec::TXLSFile file(&adapter);
    file.OpenFile(path);
    file.SetActiveSheet(1);
    ASSERT_EQ(file.GetPicturesInRow(0), 1);
    xlsrec::TXlsPictureProperties p;
    file.GetPictureProperties(0, p);
    EXPECT_EQ(p.Col1, 2);
    EXPECT_EQ(p.Col1Offset, 512);
    EXPECT_EQ(p.Row1, 3);
    EXPECT_EQ(p.Row1Offset, 64);
    EXPECT_EQ(p.Col2, 4);
    EXPECT_EQ(p.Row2, 6);
    EXPECT_EQ(p.Kind, xlsrec::xpPNG);
    ASSERT_EQ(file.GetPicturesInRow(3), 1);
    ov::TMemoryStream bytes;
    file.GetPicture(3, 0, bytes);
    EXPECT_EQ(std::vector<uint8_t>(bytes.Bytes().begin(), bytes.Bytes().end()), png);
    file.SetActiveSheet(2);
    file.RefreshPictureRows();  // the rows of pictures are kept from the sheet read first
    ASSERT_EQ(file.GetPicturesInRow(0), 1);
    file.GetPictureProperties(0, p);
    EXPECT_EQ(p.Kind, xlsrec::xpJPEG);
    ov::TMemoryStream jpegBytes;
    file.GetPicture(5, 0, jpegBytes);
    EXPECT_EQ(std::vector<uint8_t>(jpegBytes.Bytes().begin(), jpegBytes.Bytes().end()), jpeg);
    EXPECT_EQ(file.GetCellValue(1, 1), TVariant(1.0));
}

// A placeable metafile of a 100 x 50 box at 1,440 units per inch that draws nothing.
std::vector<uint8_t> SmallWmf()
{
    std::vector<uint16_t> words = {0xCDD7, 0x9AC6, 0, 0, 0, 100, 50, 1440, 0, 0};
    uint16_t sum = 0;
    for (uint16_t w : words) sum ^= w;
    words.push_back(sum);
    for (uint16_t w : {1, 9, 0x0300, 12, 0, 0, 3, 0, 0, 3, 0, 0}) words.push_back(w);
    std::vector<uint8_t> bytes;
    for (uint16_t w : words) bytes.push_back(uint8_t(w)), bytes.push_back(uint8_t(w >> 8));
    return bytes;
}

// Lines, rectangles, ellipses, arcs and text boxes are written as the file's shapes with their
// colours, direction and text; bitmaps and metafiles go into the picture store.
TEST(GridXls, ShapesAndPicturesOfEveryStoredKindAreWritten)
{
    ov::test::TempFolder folder("grid");
    TGridWorkbook book;
    book.CreateObject(goLine, 2, 6, 4, 3);
    const int32_t rect = book.CreateObject(goRectangle, 2, 8, 4, 10);
    auto options = book.GetObjectOptions(rect);
    options.FillColor = 0x00FFFF;
    options.LineColor = 0x0000FF;
    book.SetObjectOptions(rect, options);
    book.CreateObject(goEllipse, 5, 2, 6, 4);
    book.CreateObject(goArc, 5, 6, 6, 8);
    const int32_t text = book.CreateObject(goRectangle, 7, 2, 9, 5);
    options = book.GetObjectOptions(text);
    options.Text = u"Zażółć gęślą jaźń";
    book.SetObjectOptions(text, options);
    const int32_t check = book.CreateObject(goCheckBox, 7, 8, 9, 9);
    options = book.GetObjectOptions(check);
    options.Text = u"Zgoda";
    options.LinkedCell = u"C3";
    book.SetObjectOptions(check, options);
    book.ClickObject(check);
    int32_t id = 0;
    book.CreatePictureObject(10, 2, 11, 4, id, XlsFixture("picture.bmp"), 0, 0, 0);
    book.CreatePictureObject(10, 6, 11, 8, id, SmallWmf(), 8, 0, 0);
    const int32_t polygon = book.CreateObject(goPolygon, 2, 12, 4, 14);
    book.SetObjectPoints(polygon, {{0, 0}, {1, 0}, {0.5f, 1}});
    const int32_t button = book.CreateObject(goButton, 5, 12, 6, 13);
    options = book.GetObjectOptions(button);
    options.Text = u"Oblicz";
    book.SetObjectOptions(button, options);
    for (int32_t r = 1; r <= 3; ++r) book.SetCellText(r, 8, u"pozycja " + std::u16string(1, char16_t(u'0' + r)));
    const int32_t combo = book.CreateObject(goComboBox, 7, 12, 9, 13);
    options = book.GetObjectOptions(combo);
    options.LinkedCell = u"D4";
    options.SourceRange = u"H1:H3";
    book.SetObjectOptions(combo, options);
    book.ChooseObjectItem(combo, 2);
    book.CreatePictureObject(10, 12, 11, 14, id, XlsFixture("picture.gif"), 0, 0, 0);
    // Two charts over J1:K3: columns of two series, and a pie of the first.
    for (int32_t r = 1; r <= 3; ++r) {
        book.SetCellNumber(r, 10, r);
        book.SetCellNumber(r, 11, 2 * r);
    }
    const int32_t columns = book.CreateObject(goChart, 2, 16, 5, 22);
    options = book.GetObjectOptions(columns);
    options.SourceRange = u"J1:K3";
    book.SetObjectOptions(columns, options);
    const int32_t pie = book.CreateObject(goChart, 6, 16, 9, 22);
    options = book.GetObjectOptions(pie);
    options.SourceRange = u"J1:J3";
    options.ChartType = gcPie;
    book.SetObjectOptions(pie, options);
    const std::string path = folder / "shapes.xls";
    book.SaveFile(path, kFileExcel5);
    // The check script has LibreOffice read this file too.
    if (const char* kept = std::getenv("OV_GRID_WRITTEN_DIR"))
        std::filesystem::copy_file(path, std::filesystem::path(kept) / "grid-shapes.xls",
                                   std::filesystem::copy_options::overwrite_existing);

    xls::TXLSWorkbook reader;
    reader.FormulaHandler().SetFormatSettings(ov::TFormatSettings());
    reader.Filename = ov::Utf8ToUtf16(path);
    reader.Read();
    xls::TShapeGroup& shapes = reader.GetSheet(0).Drawing().Patriarch();
    ASSERT_EQ(shapes.Count(), 14);
    // The button and the combo box give their OBJ to the reader's controls (object type 0 left).
    const uint16_t expected[14][2] = {{20, 1}, {1, 2}, {3, 3},   {19, 4},  {202, 6}, {201, 11}, {75, 8},
                                      {75, 8}, {0, 9}, {201, 0}, {201, 0}, {75, 8},  {201, 5},  {201, 5}};
    for (int32_t i = 0; i < 14; ++i) {
        EXPECT_EQ(shapes.Shapes(i).ShapeType, expected[i][0]) << i;
        EXPECT_EQ(shapes.Shapes(i).ObjType(), expected[i][1]) << i;
        // Properties in ascending order of their ids: a reader calls the file corrupted otherwise.
        const xls::TOPT& opt = shapes.Shapes(i).Opt;
        EXPECT_GT(opt.Count(), 0) << i;
        for (int32_t k = 1; k < opt.Count(); ++k)
            EXPECT_LT(opt.Items(k - 1).IdWord & 0x3FFF, opt.Items(k).IdWord & 0x3FFF) << i << " " << k;
    }
    EXPECT_TRUE(shapes.Shapes(0).Flags & xls::spFlipV);
    EXPECT_FALSE(shapes.Shapes(1).Flags & xls::spFlipV);
    EXPECT_EQ(shapes.Shapes(1).Opt.GetValue(0x181), 0x00FFFF);
    EXPECT_EQ(shapes.Shapes(1).Opt.GetValue(0x1C0), 0x0000FF);
    auto* box = dynamic_cast<xls::TShapeOutsideMsoBaseText*>(shapes.Shapes(4).Attached.get());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Text, u"Zażółć gęślą jaźń");
    // The check box: its caption, its state and the cell it sets.
    auto* caption = dynamic_cast<xls::TShapeOutsideMsoBaseText*>(shapes.Shapes(5).Attached.get());
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->Text, u"Zgoda");
    bool sawState = false, sawLink = false;
    for (const xls::TObjSubRecord& r : shapes.Shapes(5).Obj) {
        if (r.Ft == 0x12) sawState = r.Data.size() == 8 && r.Data[0] == 1;
        if (r.Ft == 0x14) sawLink = r.Data.size() == 11 && r.Data[6] == 0x24 && r.Data[7] == 2 && r.Data[9] == 2;  // C3
    }
    EXPECT_TRUE(sawState);
    EXPECT_TRUE(sawLink);
    // The polygon's corners in a 21,600-unit box over its bounds: (0,0), (21600,0), (10800,21600).
    const xls::TShape& free = shapes.Shapes(8);
    EXPECT_EQ(free.Opt.GetValue(0x142), 21600);
    const int32_t at = free.Opt.IndexOfId(0x145);
    ASSERT_GE(at, 0);
    const std::vector<uint8_t>& vertices = free.Opt.Items(at).Data;
    ASSERT_EQ(vertices.size(), 6u + 3 * 8);
    EXPECT_EQ(vertices[0], 3);
    EXPECT_EQ(vertices[6 + 8] | vertices[7 + 8] << 8, 21600);
    EXPECT_EQ(vertices[6 + 16] | vertices[7 + 16] << 8, 10800);
    EXPECT_EQ(vertices[6 + 20] | vertices[7 + 20] << 8, 21600);
    // The button and the combo box through the reader's controls.
    auto* push = dynamic_cast<xls::TShapeControlButton*>(shapes.Shapes(9).Attached.get());
    ASSERT_NE(push, nullptr);
    EXPECT_EQ(push->Text, u"Oblicz");
    auto* list = dynamic_cast<xls::TShapeControlComboBox*>(shapes.Shapes(10).Attached.get());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->DestCell(), u"$D$4");
    EXPECT_EQ(list->SourceArea(), u"$H$1:$H$3");
    EXPECT_EQ(list->LineCount(), 3);
    EXPECT_EQ(list->ListSettings[3], 2);  // the chosen item
    // The charts: a series per column, each over its cells of the sheet, and the kind.
    struct TChartCase {
        int32_t Shape;
        int32_t Series;
        uint16_t Kind;  // the first record of the chart format
    } charts[] = {{12, 2, 0x1017}, {13, 1, 0x1019}};
    for (const TChartCase& c : charts) {
        auto* chart = dynamic_cast<xls::TShapeOutsideMsoChart*>(shapes.Shapes(c.Shape).Attached.get());
        ASSERT_NE(chart, nullptr) << c.Shape;
        xls::TChartRecord* body = nullptr;
        for (int32_t k = 0; k < chart->Root().Count(); ++k)
            if (chart->Root().Items(k).Id() == 0x1002) body = &chart->Root().Items(k);
        ASSERT_NE(body, nullptr);
        std::vector<std::vector<uint8_t>> values;
        for (int32_t k = 0; k < body->Count(); ++k) {
            xls::TChartRecord& series = body->Items(k);
            if (series.Id() != 0x1003) continue;
            EXPECT_EQ(series.Data()[4], 3);  // three values
            for (int32_t n = 0; n < series.Count(); ++n)
                if (series.Items(n).Id() == 0x1051 && series.Items(n).Data()[0] == 1)
                    values.push_back(series.Items(n).Data());
        }
        ASSERT_EQ(values.size(), size_t(c.Series)) << c.Shape;
        for (int32_t j = 0; j < c.Series; ++j) {
            ASSERT_EQ(values[size_t(j)].size(), 8u + 11);
            EXPECT_EQ(values[size_t(j)][8], 0x3B);
            EXPECT_EQ(values[size_t(j)][11], 0);  // rows 1 to 3
            EXPECT_EQ(values[size_t(j)][13], 2);
            EXPECT_EQ(values[size_t(j)][15], 9 + j);  // column J, then K
        }
        const int32_t parent = body->IndexOfId(0x1041);
        ASSERT_GE(parent, 0);
        const int32_t format = body->Items(parent).IndexOfId(0x1014);
        ASSERT_GE(format, 0);
        EXPECT_EQ(body->Items(parent).Items(format).Items(0).Id(), c.Kind);
    }

    xlsrec::TXLSAdapter adapter;
    xlsrec::TXLSFile file(&adapter);
    file.OpenFile(path);
    file.SetActiveSheet(1);
    file.RefreshPictureRows();
    xlsrec::TXlsPictureProperties p;
    file.GetPictureProperties(0, p);
    EXPECT_EQ(p.Kind, xlsrec::xpDIB);
    EXPECT_EQ(p.Col1, 10);
    EXPECT_EQ(p.Row1, 2);
    file.GetPictureProperties(1, p);
    EXPECT_EQ(p.Kind, xlsrec::xpWMF);
    EXPECT_EQ(p.Row1, 6);
    // The GIF picture goes in as PNG, the kind the picture store holds.
    file.GetPictureProperties(2, p);
    EXPECT_EQ(p.Kind, xlsrec::xpPNG);
    EXPECT_EQ(p.Row1, 12);
    // The picture store holds the metafile behind its header (size, bounds 0,0,100,50, a width
    // of 100/1,440 inch in EMU, stored size, no compression), without its placeable header;
    // the record model hands out the metafile.
    ov::TMemoryStream wmf;
    file.GetPicture(6, 0, wmf);
    const std::vector<uint8_t> whole = SmallWmf();
    const std::vector<uint8_t> body(whole.begin() + 22, whole.end());
    EXPECT_EQ(std::vector<uint8_t>(wmf.Bytes().begin(), wmf.Bytes().end()), body);
    std::vector<uint8_t> stored;
    for (const auto& child : file.Workbook()->Globals.DrawingGroup.BStore()->Children()) {
        const auto* entry = dynamic_cast<const xlsrec::TEscherBSERecord*>(child.get());
        if (!entry || entry->Data.size() < 36 || entry->Data[0] != 3) continue;
        const size_t blip = 36 + size_t(entry->Data[33]) + 8 + 16;  // name, record header, identifier
        ASSERT_LE(blip, entry->Data.size());
        stored.assign(entry->Data.begin() + std::ptrdiff_t(blip), entry->Data.end());
    }
    ASSERT_EQ(stored.size(), 34 + body.size());
    EXPECT_EQ(stored[0], body.size());
    EXPECT_EQ(stored[12], 100);
    EXPECT_EQ(stored[16], 50);
    EXPECT_EQ(stored[20] | stored[21] << 8 | stored[22] << 16, 63500);
    EXPECT_EQ(stored[32], 0xFE);
    EXPECT_EQ(std::vector<uint8_t>(stored.begin() + 34, stored.end()), body);
}

// The first chart record of this id under a record, depth first.
const xls::TChartRecord* FindChartRecord(const xls::TChartRecord& parent, uint16_t id)
{
    std::vector<const xls::TChartRecord*> todo {&parent};
    while (!todo.empty()) {
        const xls::TChartRecord* r = todo.back();
        todo.pop_back();
        if (r->Id() == id) return r;
        for (int32_t k = r->Count() - 1; k >= 0; --k) todo.push_back(&r->Items(k));
    }
    return nullptr;
}

// Charts are written as the grid draws them: the value axis scaled to the values (its range was
// fixed at 0 to 0, and other programs drew every bar at full height), and a first column of
// texts the names of the categories, not a series of zeros.
TEST(GridXls, ChartsScaleTheirAxesAndNameTheirCategories)
{
    struct TCase {
        const char16_t* Source;
        std::vector<int32_t> ValueColumns;  // from 0
        int32_t Categories;  // the column of the category names, -1 for none
    } cases[] = {
        {u"A1:B4", {1}, 0},
        {u"A1:C4", {1, 2}, 0},
        {u"B1:C4", {1, 2}, -1},
        {u"A1:A4", {0}, -1},
    };
    ov::test::TempFolder folder("grid");
    TGridWorkbook book;
    const char16_t* months[] = {u"Styczeń", u"Luty", u"Marzec", u"Kwiecień"};
    for (int32_t r = 1; r <= 4; ++r) {
        book.SetCellText(r, 1, months[r - 1]);
        book.SetCellNumber(r, 2, 10 + 5 * r);
        book.SetCellNumber(r, 3, r);
    }
    for (size_t i = 0; i < std::size(cases); ++i) {
        const int32_t chart = book.CreateObject(goChart, 5, float(1 + 8 * i), 9, float(7 + 8 * i));
        auto options = book.GetObjectOptions(chart);
        options.SourceRange = cases[i].Source;
        book.SetObjectOptions(chart, options);
    }
    const std::string path = folder / "charts.xls";
    book.SaveFile(path, kFileExcel5);
    // The check script has LibreOffice read this file too.
    if (const char* kept = std::getenv("OV_GRID_WRITTEN_DIR"))
        std::filesystem::copy_file(path, std::filesystem::path(kept) / "grid-charts.xls",
                                   std::filesystem::copy_options::overwrite_existing);

    xls::TXLSWorkbook reader;
    reader.Filename = ov::Utf8ToUtf16(path);
    reader.Read();
    xls::TShapeGroup& shapes = reader.GetSheet(0).Drawing().Patriarch();
    ASSERT_EQ(shapes.Count(), int32_t(std::size(cases)));
    for (int32_t i = 0; i < shapes.Count(); ++i) {
        const TCase& c = cases[i];
        auto* chart = dynamic_cast<xls::TShapeOutsideMsoChart*>(shapes.Shapes(i).Attached.get());
        ASSERT_NE(chart, nullptr) << i;
        const xls::TChartRecord* range = FindChartRecord(chart->Root(), 0x101F);
        ASSERT_NE(range, nullptr) << i;
        ASSERT_EQ(range->Data().size(), 42u);
        EXPECT_EQ(range->Data()[40] & 0x1F, 0x1F) << i;
        const xls::TChartRecord* body = FindChartRecord(chart->Root(), 0x1002);
        ASSERT_NE(body, nullptr);
        std::vector<int32_t> values;
        for (int32_t k = 0; k < body->Count(); ++k) {
            const xls::TChartRecord& series = body->Items(k);
            if (series.Id() != 0x1003) continue;
            EXPECT_EQ(series.Data()[0], c.Categories >= 0 ? 3 : 1) << i;  // texts or numbers
            for (int32_t n = 0; n < series.Count(); ++n) {
                if (series.Items(n).Id() != 0x1051) continue;
                const std::vector<uint8_t>& ai = series.Items(n).Data();
                const bool reference = ai.size() == 8u + 11 && ai[1] == 2 && ai[8] == 0x3B;
                if (ai[0] == 1) {
                    ASSERT_TRUE(reference) << i;
                    EXPECT_EQ(ai[11] | ai[12] << 8, 0);  // rows 1 to 4
                    EXPECT_EQ(ai[13] | ai[14] << 8, 3);
                    values.push_back(ai[15]);
                }
                if (ai[0] == 2) {
                    EXPECT_EQ(reference, c.Categories >= 0) << i;
                    if (reference) { EXPECT_EQ(ai[15], c.Categories) << i; }
                }
            }
        }
        EXPECT_EQ(values, c.ValueColumns) << i;
    }
}

// The FONT and sheet-setting records of a saved file, as other programs read them.
std::vector<std::pair<uint16_t, std::vector<uint8_t>>> WorkbookRecords(const std::string& path, uint16_t id)
{
    ov::TMemoryStream file;
    file.LoadFromFile(path);
    const std::vector<uint8_t> stream =
        ov::TCompoundFile(std::vector<uint8_t>(file.Bytes().begin(), file.Bytes().end())).ReadStream("Workbook");
    std::vector<std::pair<uint16_t, std::vector<uint8_t>>> records;
    for (size_t at = 0; at + 4 <= stream.size(); at += 4u + size_t(stream[at + 2] | stream[at + 3] << 8)) {
        const size_t length = size_t(stream[at + 2] | stream[at + 3] << 8);
        if ((stream[at] | stream[at + 1] << 8) != id || at + 4 + length > stream.size()) continue;
        records.emplace_back(id, std::vector<uint8_t>(stream.begin() + std::ptrdiff_t(at + 4),
                                                      stream.begin() + std::ptrdiff_t(at + 4 + length)));
    }
    return records;
}

// Bold fonts carry the flag beside the weight (readers that look at the flag showed them plain);
// columns of the default width are written as such, and come back at the grid's width, where
// the record model took a wider default.
TEST(GridXls, BoldFontsAndDefaultWidthsReadBackAsWritten)
{
    ov::test::TempFolder folder("grid");
    TGridWorkbook book;
    FillWorkbook(book);
    const std::string path = folder / "a.xls";
    book.SaveFile(path, kFileExcel5);
    // The check script has xlrd read this file too.
    if (const char* kept = std::getenv("OV_GRID_WRITTEN_DIR"))
        std::filesystem::copy_file(path, std::filesystem::path(kept) / "grid-fonts-widths.xls",
                                   std::filesystem::copy_options::overwrite_existing);

    int32_t bold = 0;
    for (const auto& [id, font] : WorkbookRecords(path, 0x0031)) {
        ASSERT_GE(font.size(), 8u);
        const bool weightBold = (font[6] | font[7] << 8) >= 700;
        EXPECT_EQ(bool(font[2] & 0x01), weightBold);
        bold += weightBold;
    }
    EXPECT_GT(bold, 0);  // B2 of "Dane"
    // Every sheet says its default width: 8 characters, and exactly the grid's.
    EXPECT_EQ(WorkbookRecords(path, 0x0055).size(), 2u);
    for (const auto& [id, width] : WorkbookRecords(path, 0x0099)) {
        ASSERT_EQ(width.size(), 2u);
        EXPECT_EQ(width[0] | width[1] << 8, book.DefaultColWidth());
    }
    EXPECT_EQ(WorkbookRecords(path, 0x0099).size(), 2u);

    xlsrec::TXLSAdapter adapter;
    xlsrec::TXLSImport file;
    file.Adapter = &adapter;
    file.OpenFile(path);
    for (int32_t s = 1; s <= 2; ++s) {
        file.SetActiveSheet(s);
        book.SetSheet(s);
        for (int32_t c : {1, 3, 5, 200})
            EXPECT_EQ(file.GetColumnWidth(c), book.GetColWidth(c)) << s << " " << c;
    }
    file.SetActiveSheet(1);
    EXPECT_EQ(file.GetColumnWidth(2), 4000);
    EXPECT_EQ(file.GetColumnWidth(1), 2340);
}

// How a sheet's file showed it (hidden, very hidden), the colour of its tab and the options of
// its page setup as the file held them are written as they were: a sheet hidden on purpose stays
// hidden, one never printed keeps its setup without printer settings, and prints portrait, until
// its orientation is set. The file opens at a sheet it shows, and the grid's own file keeps them.
TEST(GridXls, SheetsKeepHowTheirFileShowedThemAndTheirPageSetup)
{
    struct TCase {
        ESheetVisibility Visibility;
        int32_t TabColor;
        uint16_t FileOptions;
        uint16_t Written;  // the SETUP options written
        uint8_t WrittenColor;  // the SHEETEXT colour index, 0 for no record
    };
    const TCase cases[] = {
        {ESheetVisibility::Visible, 3, kSetupNoPrinter, 0x0004, 10},  // never printed: portrait bit clear
        {ESheetVisibility::Hidden, 0, 0, 0x0002, 0},  // a fresh setup: portrait
        {ESheetVisibility::VeryHidden, 56, 0x0046 | 0x0010 | 0x0200, 0x0256, 63},
        {ESheetVisibility::Visible, 0, 0x0080, 0x0082, 0},  // printer settings: the grid's portrait
    };
    ov::test::TempFolder folder("grid");
    TGridWorkbook book;
    book.InsertSheets(2, 3);
    for (int32_t s = 1; s <= 4; ++s) {
        const TCase& c = cases[s - 1];
        book.SetSheet(s);
        book.SetCellNumber(1, 1, s);
        book.SetSheetVisibility(s, c.Visibility);
        book.SetSheetTabColor(s, c.TabColor);
        book.SetPrintFileOptions(c.FileOptions);
    }
    book.SetSheet(2);  // shown by the grid, hidden by the file
    const std::string path = folder / "look.xls";
    book.SaveFile(path, kFileExcel5);

    const auto setups = WorkbookRecords(path, 0x00A1);
    ASSERT_EQ(setups.size(), 4u);
    xls::TXLSWorkbook reader;
    reader.Filename = ov::Utf8ToUtf16(path);
    reader.Read();
    ASSERT_EQ(reader.Sheets().Count(), 4);
    for (int32_t s = 0; s < 4; ++s) {
        const TCase& c = cases[s];
        EXPECT_EQ(int(reader.GetSheet(s).Hidden), int(c.Visibility)) << s;
        const std::vector<uint8_t>& setup = setups[size_t(s)].second;
        ASSERT_GE(setup.size(), 12u);
        EXPECT_EQ(setup[10] | setup[11] << 8, c.Written) << s;
        uint8_t color = 0;
        const xls::TRecordStorageSheet& store = reader.GetSheet(s).Store();
        for (int32_t i = 0; i < store.Count(); ++i)
            if (store.Items(i).RecId == 0x0862 && store.Items(i).Data.size() > 16) color = store.Items(i).Data[16];
        EXPECT_EQ(color, c.WrittenColor) << s;
    }
    xlsrec::TXLSAdapter adapter;
    xlsrec::TXLSImport file;
    file.Adapter = &adapter;
    file.OpenFile(path);
    EXPECT_EQ(file.GetActiveSheet(), 1);  // the first sheet the file shows
    file.SetActiveSheet(1);
    EXPECT_TRUE(file.GetPrintNoPrinterData());
    EXPECT_FALSE(file.GetPrintLandscape());

    // The grid's own file keeps them all.
    book.SaveFile(folder / "look.vts", kFileVts);
    TGridWorkbook back;
    int16_t type = 0;
    back.LoadFile(folder / "look.vts", type);
    for (int32_t s = 1; s <= 4; ++s) {
        back.SetSheet(s);
        EXPECT_EQ(back.GetSheetVisibility(s), cases[s - 1].Visibility) << s;
        EXPECT_EQ(back.GetSheetTabColor(s), cases[s - 1].TabColor) << s;
        EXPECT_EQ(back.GetPrintFileOptions(), cases[s - 1].FileOptions) << s;
    }

    // Set to landscape, the never printed sheet holds printer settings; the same orientation or
    // scale set again changes nothing.
    book.SetSheet(1);
    book.SetPrintLandscape(false);
    book.SetPrintScale(100, false, 1, 1);
    EXPECT_EQ(book.GetPrintFileOptions(), kSetupNoPrinter);
    book.SetPrintLandscape(true);
    book.SaveFile(path, kFileExcel5);
    EXPECT_EQ(WorkbookRecords(path, 0x00A1)[0].second[10], 0x00);
    book.SetSheet(3);
    book.SetPrintScale(50, false, 1, 1);
    book.SaveFile(path, kFileExcel5);
    EXPECT_EQ(WorkbookRecords(path, 0x00A1)[2].second[10], 0x12);  // draft, the grid's portrait
}

TEST(GridXls, TypeTwoKeepsTheActiveSheetAndLosesReferencesToOthers)
{
    ov::test::TempFolder folder("grid");
    TGridWorkbook book;
    FillWorkbook(book);
    const std::string path = folder / "a.xls";
    book.SaveFile(path, kFileExcel4);
    xlsrec::TXLSAdapter adapter;
    xlsrec::TXLSImport file;
    file.Adapter = &adapter;
    file.OpenFile(path);
    ASSERT_EQ(file.GetSheetCount(), 1);
    file.SetActiveSheet(1);
    EXPECT_EQ(file.GetActiveSheetName(), u"Wyniki");
    EXPECT_EQ(file.GetCellValue(6, 1), TVariant(42.0));
    EXPECT_EQ(file.GetCellValue(1, 2), TVariant(41.0));
    xls::TXLSWorkbook reader;
    reader.Filename = ov::Utf8ToUtf16(path);
    reader.Read();
    ASSERT_EQ(reader.Sheets().Count(), 1);
    EXPECT_EQ(reader.GetSheet(0).GetFormulaText(0, 0), u"#REF!*2+Stawka");
    EXPECT_EQ(reader.GetSheet(0).GetFormulaText(0, 5), u"B1+1");
    // The grid itself keeps all its sheets.
    EXPECT_EQ(book.GetNumSheets(), 2);
}

TEST(GridXls, AnEmptyWorkbookAndLongTextsAreWritten)
{
    ov::test::TempFolder folder("grid");
    TGridWorkbook book;
    const std::string empty = folder / "empty.xls";
    book.SaveFile(empty, kFileExcel5);
    std::u16string longText(32767, u'ż');
    book.SetCellText(1, 1, longText);
    book.SetCellFormula(2, 1, u"=A1");
    const std::string path = folder / "long.xls";
    book.SaveFile(path, kFileExcel5);
    xlsrec::TXLSAdapter adapter;
    xlsrec::TXLSImport file;
    file.Adapter = &adapter;
    file.OpenFile(empty);
    EXPECT_EQ(file.GetSheetCount(), 1);
    file.OpenFile(path);
    file.SetActiveSheet(1);
    EXPECT_EQ(file.GetCellValue(1, 1), TVariant(longText));
    EXPECT_TRUE(file.GetIsFormula(2, 1));
}

// The text of every sheet as the grid shows it: rows to the last used one, cells tab-separated.
std::string ShownSheet(const TGridWorkbook& book, int32_t sheet)
{
    const TGridSheet& s = book.SheetAt(sheet);
    int32_t rows = 0, cols = 0;
    for (const auto& [r, cells] : s.Rows) {
        rows = std::max(rows, r);
        if (!cells.empty()) cols = std::max(cols, cells.rbegin()->first);
    }
    std::string out;
    for (int32_t r = 1; r <= rows; ++r) {
        for (int32_t c = 1; c <= cols; ++c) {
            if (c > 1) out += '\t';
            out += ov::Utf16ToUtf8(book.DisplayText(s, r, c));
        }
        out += '\n';
    }
    return out;
}

// Types 2, 3 and 4 with what the grid shows of each sheet beside them. When OV_GRID_WRITTEN_DIR
// names a folder the files stay there for tests/data/grid/check-saved.sh, which has LibreOffice
// read them.
// Array constants typed into formulas and names calculate, and are saved with their data after
// the tokens: the file read back gives the same formulas and values, to the grid and the reader.
TEST(GridXls, ArrayConstantsAreSavedWithTheirData)
{
    ov::test::TempFolder folder("grid");
    TGridWorkbook book;
    book.SetCellNumber(1, 1, 5);
    book.SetCellFormula(1, 2, u"=SUM({1;2|3;4}*A1)");
    book.SetCellFormula(2, 2, u"=COUNT({\"a\";PRAWDA;-1,5|#N/A;0;2})+A1");
    book.DefineName(u"Stałe", u"={1;2;3}");
    book.SetCellFormula(3, 2, u"=SUM(Stałe)*A1");
    const char16_t* values[] = {u"50", u"8", u"30"};
    std::vector<std::u16string> formulas;
    for (int32_t r = 1; r <= 3; ++r) {
        EXPECT_EQ(book.GetCellText(r, 2), values[r - 1]) << r << ov::Utf16ToUtf8(book.GetCellFormula(r, 2));
        formulas.push_back(book.GetCellFormula(r, 2));
    }
    EXPECT_EQ(formulas[0], u"=SUM({1;2|3;4}*A1)");
    const std::string path = folder / "arrays.xls";
    book.SaveFile(path, kFileExcel5);

    // The record model of the import: the cached results.
    xlsrec::TXLSAdapter adapter;
    xlsrec::TXLSImport file;
    file.Adapter = &adapter;
    file.OpenFile(path);
    file.SetActiveSheet(1);
    for (int32_t r = 1; r <= 3; ++r) {
        EXPECT_TRUE(file.GetIsFormula(r, 2)) << r;
        EXPECT_EQ(file.GetCellValue(r, 2), TVariant(std::stod(ov::Utf16ToUtf8(values[r - 1])))) << r;
    }

    xls::TXLSWorkbook reader;
    reader.Filename = ov::Utf8ToUtf16(path);
    reader.Read();
    xls::TSheet& sheet = reader.GetSheet(0);
    reader.FormulaHandler().SetFormatSettings(ov::TFormatSettings());
    reader.SetStrTRUE(u"PRAWDA");
    reader.SetStrFALSE(u"FAŁSZ");
    for (int32_t r = 1; r <= 3; ++r) {
        EXPECT_EQ(u"=" + sheet.GetFormulaText(1, r - 1), formulas[size_t(r - 1)]) << r;
        EXPECT_EQ(xls::FormulaValueToFloat(sheet.CalculateCell(1, r - 1)), std::stod(ov::Utf16ToUtf8(values[r - 1])))
            << r;
    }
}

TEST(GridXls, SavedFilesComeWithWhatTheGridShows)
{
    ov::test::TempFolder temp("grid");
    const char* kept = std::getenv("OV_GRID_WRITTEN_DIR");
    const std::string folder = kept && *kept ? std::string(kept) : std::string(temp / "");
    TGridWorkbook book;
    FillWorkbook(book);
    book.SetSheet(1);
    book.SaveFile(folder + "/grid-type4.xls", kFileExcel5);
    book.SaveFile(folder + "/grid-type3.txt", kFileText);
    book.SetSheet(2);
    book.SaveFile(folder + "/grid-type2.xls", kFileExcel4);
    for (int32_t sheet = 1; sheet <= book.GetNumSheets(); ++sheet) {
        const std::string shown = ShownSheet(book, sheet);
        std::ofstream(folder + "/grid-shown-" + ov::Utf16ToUtf8(book.GetSheetName(sheet)) + ".tsv", std::ios::binary)
            << shown;
        EXPECT_FALSE(shown.empty());
    }
    for (const char* name : {"grid-type4.xls", "grid-type3.txt", "grid-type2.xls"})
        EXPECT_GT(std::filesystem::file_size(folder + "/" + name), 0u) << name;
}

// An empty last argument is an argument: IF(A1;1;) gives 0 where IF(A1;1) gives FALSE. It stays in
// the formula shown, in its result and in the saved file.
TEST(GridXls, AnEmptyLastArgumentIsKept)
{
    ov::test::TempFolder folder("grid");
    TGridWorkbook book;
    const std::u16string formulas[] = {u"=IF(A1;1;)", u"=SUM(2;)", u"=IF(A1;;)"};
    for (int32_t r = 0; r < 3; ++r) book.SetCellFormula(r + 2, 1, formulas[r]);
    for (int32_t r = 0; r < 3; ++r) EXPECT_EQ(book.GetCellFormula(r + 2, 1), formulas[r]);
    EXPECT_EQ(book.GetCellText(2, 1), u"0");
    EXPECT_EQ(book.GetCellText(3, 1), u"2");
    EXPECT_EQ(book.GetCellText(4, 1), u"0");
    const std::string path = folder / "empty.xls";
    book.SaveFile(path, kFileExcel5);
    xls::TXLSWorkbook reader;
    reader.FormulaHandler().SetFormatSettings(ov::TFormatSettings());
    reader.Filename = ov::Utf8ToUtf16(path);
    reader.Read();
    for (int32_t r = 0; r < 3; ++r)
        EXPECT_EQ(u"=" + reader.GetSheet(0).GetFormulaText(0, r + 1), formulas[r]) << r;
    EXPECT_EQ(xls::FormulaValueToFloat(reader.GetSheet(0).CalculateCell(0, 1)), 0);
}

}  // namespace
}  // namespace ov::grid

namespace ov::grid {
namespace {

// The names of the functions a saved file calls by name, as the reader reads them: the add-in
// book's external names and the workbook's hidden function names.
struct TCalledNames {
    std::multiset<std::u16string> AddIns;
    std::multiset<std::u16string> WorkbookFunctions;
};

TCalledNames CalledNames(xls::TXLSWorkbook& reader)
{
    TCalledNames called;
    const xls::TExternalNames& external = reader.FormulaHandler().ExternalNames();
    for (int32_t b = 0; b < external.SupBookCount(); ++b)
        if (external.SupBook(b).Kind == xls::sbAddIn)
            for (const auto& name : external.SupBook(b).Names) called.AddIns.insert(name->NameText());
    const xls::TInternalNames& names = reader.FormulaHandler().InternalNames();
    for (int32_t i = 0; i < names.Count(); ++i) {
        const xls::TInternalName& n = names.Item(i);
        if (n.Options & xls::nameFunction) {
            EXPECT_TRUE(n.Options & xls::nameHidden) << ov::Utf16ToUtf8(n.Name);
            called.WorkbookFunctions.insert(n.Name);
        }
    }
    return called;
}

// A newer function ("_xlfn." and its name) and an unknown one are written as other programs
// write them, a hidden function name of the workbook called by a name token, which they read as
// the function; the add-in functions of old stay calls of the add-in book.
TEST(GridXls, NewerFunctionsAreCalledByTheWorkbooksHiddenNames)
{
    ov::test::TempFolder folder("grid");
    TGridWorkbook book;
    const std::u16string formulas[] = {u"=_xlfn.IFERROR(1/0;2)", u"=EDATE(A1;1)+_xlfn.IFERROR(3;4)",
                                       u"=IF(A1;_xlfn.BETA.DIST(0,5;2;3;PRAWDA);MOJAFUNKCJA(1))", u"=EOMONTH(A1;1)"};
    book.SetCellNumber(1, 1, 45000);
    // Read from a file: typed, only the functions the grid computes may be named.
    for (int32_t r = 0; r < 4; ++r) {
        book.SetActiveCell(r + 2, 1);
        TGridWorkbook::TCachedResult cached;
        cached.Kind = ECellKind::Number;
        cached.Number = 2;
        book.SetImportedFormula(formulas[r], cached);
    }
    const std::string path = folder / "newer.xls";
    book.SaveFile(path, kFileExcel5);

    xls::TXLSWorkbook reader;
    reader.FormulaHandler().SetFormatSettings(ov::TFormatSettings());
    reader.Filename = ov::Utf8ToUtf16(path);
    reader.Read();
    // Read back as other programs read them (the reader writes TRUE, and the prefix as written).
    const std::u16string read[] = {u"=_xlfn.IFERROR(1/0;2)", u"=EDATE(A1;1)+_xlfn.IFERROR(3;4)",
                                   u"=IF(A1;_xlfn.BETA.DIST(0,5;2;3;TRUE);MOJAFUNKCJA(1))", u"=EOMONTH(A1;1)"};
    // The add-in name tokens left in each formula: the old add-in functions' alone.
    const size_t addInCalls[] = {0, 1, 0, 1};
    for (int32_t r = 0; r < 4; ++r) {
        EXPECT_EQ(u"=" + reader.GetSheet(0).GetFormulaText(0, r + 1), read[r]) << r;
        const auto* cell = dynamic_cast<xls::TFormulaCell*>(reader.GetSheet(0).GetCell(0, r + 1));
        ASSERT_NE(cell, nullptr);
        const xls::TFormulaBytes tokens = cell->Formula();
        size_t calls = 0;
        for (size_t at = 0; at < tokens.TokenLength;) {
            const size_t size = xlsrec::TokenSize(tokens.Bytes.data(), at, tokens.TokenLength);
            ASSERT_GT(size, 0u);
            calls += tokens.Bytes[at] >= 0x20 && (tokens.Bytes[at] & 0x1F) == 0x19;
            at += size;
        }
        EXPECT_EQ(calls, addInCalls[r]) << r;
    }
    const TCalledNames called = CalledNames(reader);
    EXPECT_TRUE(called.AddIns.count(u"EDATE") && called.AddIns.count(u"EOMONTH"));
    EXPECT_EQ(called.WorkbookFunctions,
              (std::multiset<std::u16string> {u"_xlfn.IFERROR", u"_xlfn.BETA.DIST", u"MOJAFUNKCJA"}));

    // The results are the saved ones: no formula asks to be calculated on load, which made other
    // programs show their own results, and errors for the functions they lack.
    ov::TMemoryStream file;
    file.LoadFromFile(path);
    const std::vector<uint8_t> stream =
        ov::TCompoundFile(std::vector<uint8_t>(file.Bytes().begin(), file.Bytes().end())).ReadStream("Workbook");
    int32_t formulaRecords = 0;
    for (size_t at = 0; at + 4 <= stream.size(); at += 4u + size_t(stream[at + 2] | stream[at + 3] << 8)) {
        if ((stream[at] | stream[at + 1] << 8) != 0x0006 || at + 4 + 16 > stream.size()) continue;
        ++formulaRecords;
        EXPECT_EQ(stream[at + 4 + 14] & 0x02, 0) << "row " << (stream[at + 4] | stream[at + 5] << 8);
    }
    EXPECT_EQ(formulaRecords, 4);
}

}  // namespace
}  // namespace ov::grid
