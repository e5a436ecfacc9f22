// Editing operations beyond cell values: column and row formats, grid lines, range values,
// deleted notes, inserted sheets, and the conditional formats, chart links and merged ranges
// that follow row edits; each written and read back.
#include "platform/core/compound_file.h"
#include "platform/core/exception.h"
#include "platform/core/memory_stream.h"
#include "tests/platform/core/temp_folder.h"
#include "tests/workbook/adapter/rec_bytes.h"
#include "tests/workbook/adapter/workbook_dump.h"
#include "workbook/adapter/rec_error.h"
#include "workbook/adapter/sheet_records.h"
#include "workbook/adapter/workbook.h"
#include "workbook/adapter/xls_adapter.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace ov::xlsrec {
namespace {

using test::kXlsData;

// When OV_XLS_WRITTEN_DIR names a folder, the written workbooks are kept there for the outside
// readers of tests/data/xls/check-written.sh.
void KeepEditedForCheck(const std::string& name, const std::vector<uint8_t>& bytes)
{
    const char* folder = std::getenv("OV_XLS_WRITTEN_DIR");
    if (!folder || !*folder) return;
    std::ofstream out(std::string(folder) + "/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// No record body of the written workbook stream is above the format's limit.
void ExpectShortRecords(const std::vector<uint8_t>& document)
{
    std::vector<uint8_t> stream = TCompoundFile(document).ReadStream("Workbook");
    size_t at = 0;
    while (at + 4 <= stream.size()) {
        EXPECT_LE(GetWord(stream.data(), at + 2), 8224u) << "record at " << at;
        at += 4u + GetWord(stream.data(), at + 2);
    }
    EXPECT_EQ(at, stream.size());
}

struct TOpened {
    TXLSAdapter Adapter;
    TXLSFile File {&Adapter};
    explicit TOpened(const std::string& name)
    {
        File.CreateWorkbook();
        File.OpenFile(kXlsData + name);
    }
    explicit TOpened(const std::vector<uint8_t>& bytes)
    {
        File.CreateWorkbook();
        File.OpenCompoundBytes(bytes);
    }
};

// The first sheet (1-based) and row of a note, 0 when there is none.
std::pair<int32_t, int32_t> FirstNote(TXLSFile& file)
{
    for (int32_t s = 1; s <= file.GetSheetCount(); ++s) {
        file.SetActiveSheet(s);
        for (int32_t r = 1; r <= file.GetMaxRow() + 1; ++r) {
            if (file.GetCommentsCount(r) > 0) return {s, r};
        }
    }
    return {0, 0};
}

TEST(EditSetters, FormatsGridLinesAutoHeightAndRangeValuesReadBack)
{
    TOpened book("recmodel_lo.xls");
    TXLSFile& file = book.File;
    file.SetActiveSheet(1);
    ASSERT_GT(file.GetFormatListCount(), 16);
    const int32_t xf = file.GetFormatListCount() - 1;
    const double a1 = std::get<double>(file.GetCellValue(1, 1));
    file.SetColumnFormat(1, xf);  // column A has cells: they take the format too
    file.SetColumnFormat(30, xf);  // no entry yet: one of the default width is made
    file.SetRowFormat(2, xf);
    file.SetRowFormat(400, xf);  // a row without ROW gets one
    file.SetShowGridLines(!file.GetShowGridLines());
    const bool grid = file.GetShowGridLines();
    file.SetRowHeight(7, 500);
    file.SetAutoRowHeight(7, true);
    file.SetAutoRowHeight(8, false);
    file.SetRangeCellValue(20, 2, 41.5);  // column C: the range starts at column A
    file.AssignCellValue(21, 0, std::u16string(u"przypisane"));
    const int32_t width = file.GetColumnWidth(2);
    const int32_t width30 = file.GetColumnWidth(30);

    std::vector<uint8_t> written = file.SaveToBytes();
    KeepEditedForCheck("edit_setters_recmodel_lo.xls", written);
    TOpened back(written);
    TXLSFile& again = back.File;
    again.SetActiveSheet(1);
    EXPECT_EQ(again.GetColumnFormat(1), xf);
    EXPECT_EQ(again.GetColumnFormat(30), xf);
    EXPECT_EQ(again.GetColumnWidth(30), width30);
    EXPECT_EQ(again.GetColumnWidth(2), width);
    EXPECT_EQ(again.GetCellValueX(1, 1).XF, xf);
    EXPECT_EQ(std::get<double>(again.GetCellValue(1, 1)), a1);
    EXPECT_EQ(again.GetRowFormat(2), xf);
    EXPECT_EQ(again.GetRowFormat(400), xf);
    EXPECT_EQ(again.GetCellValueX(2, 2).XF, xf);  // B2 has a formula: it takes the row's XF
    EXPECT_EQ(again.GetRowFormat(3), 0);
    EXPECT_EQ(again.GetShowGridLines(), grid);
    EXPECT_TRUE(again.GetAutoRowHeight(7));
    EXPECT_EQ(again.GetRowHeight(7), 500);
    EXPECT_FALSE(again.GetAutoRowHeight(8));
    EXPECT_EQ(std::get<double>(again.GetCellValue(20, 3)), 41.5);
    EXPECT_EQ(std::get<std::u16string>(again.GetCellValue(21, 1)), u"przypisane");
    EXPECT_TRUE(std::holds_alternative<std::monostate>(again.GetCellValue(20, 2)));
    EXPECT_THROW(file.SetColumnFormat(300, xf), EXlsRecError);
}

TEST(EditNotes, AnEmptyTextDeletesTheNoteAndItsBox)
{
    TOpened book("recmodel_lo.xls");
    TXLSFile& file = book.File;
    auto [sheet, row] = FirstNote(file);
    ASSERT_GT(sheet, 0);
    file.SetActiveSheet(sheet);
    // Every other note of the sheet with its text, to find them again after the deletion.
    std::vector<std::pair<int32_t, std::u16string>> others;
    for (int32_t r = 1; r <= file.GetMaxRow() + 1; ++r) {
        for (int32_t p = 0; p < file.GetCommentsCount(r); ++p) {
            if (r != row || p != 0) others.emplace_back(r, file.GetComment(r, p));
        }
    }
    ASSERT_FALSE(others.empty()) << "the fixture has two notes on a sheet";
    const int32_t pictures = file.GetPicturesInRow(0);
    const int32_t count = file.GetCommentsCount(row);
    file.SetComment(row, 0, u"");
    EXPECT_EQ(file.GetCommentsCount(row), count - 1);
    file.SetComment(row, 5, u"");  // no such note: nothing happens

    std::vector<uint8_t> written = file.SaveToBytes();
    ExpectShortRecords(written);
    KeepEditedForCheck("edit_note_deleted_recmodel_lo.xls", written);
    TOpened back(written);
    TXLSFile& again = back.File;
    again.SetActiveSheet(sheet);
    EXPECT_EQ(again.GetCommentsCount(row), count - 1);
    for (const auto& [r, text] : others) {
        bool found = false;
        for (int32_t p = 0; p < again.GetCommentsCount(r); ++p) found |= again.GetComment(r, p) == text;
        EXPECT_TRUE(found) << "note of row " << r;
    }
    EXPECT_EQ(again.GetPicturesInRow(0), pictures);
    // Written again unchanged, the deletion stays as it is.
    EXPECT_EQ(test::DumpWorkbook(*TOpened(again.SaveToBytes()).File.Workbook()), test::DumpWorkbook(*again.Workbook()));
}

TEST(EditNotes, DeletedRowsTakeTheirNotesBoxesAlong)
{
    TOpened book("recmodel_lo.xls");
    TXLSFile& file = book.File;
    file.SetActiveSheet(1);
    TWorkSheet& sheet = *file.Workbook()->WorkSheets(0);
    ASSERT_EQ(file.GetCommentsCount(1), 1);
    ASSERT_EQ(file.GetCommentsCount(2), 1);
    const uint16_t gone = sheet.Notes[0][0]->ObjId(), kept = sheet.Notes[1][0]->ObjId();
    const std::u16string second = file.GetComment(2, 0);
    file.DeleteRows(1, 1);
    EXPECT_EQ(sheet.Drawing->FindObjId(gone), nullptr);

    std::vector<uint8_t> written = file.SaveToBytes();
    KeepEditedForCheck("edit_note_row_deleted_recmodel_lo.xls", written);
    TOpened back(written);
    back.File.SetActiveSheet(1);
    EXPECT_EQ(back.File.GetCommentsCount(1), 1);
    EXPECT_EQ(back.File.GetComment(1, 0), second);
    const TDrawing& drawing = *back.File.Workbook()->WorkSheets(0)->Drawing;
    EXPECT_EQ(drawing.FindObjId(gone), nullptr);
    EXPECT_NE(drawing.FindObjId(kept), nullptr);
}

// The 3-D area token of a name or a chart link: external sheet, rows, columns.
std::vector<uint8_t> Area3d(uint16_t external, uint16_t row1, uint16_t row2, uint16_t col1, uint16_t col2)
{
    return test::TBody().B(0x3B).W(external).W(row1).W(row2).W(col1).W(col2).Bytes;
}

TEST(EditSheets, InsertedCopiesHoldTheSourceAndEverythingElseFollows)
{
    TOpened book("recmodel_lo.xls");
    TXLSFile& file = book.File;
    TWorkbook& model = *file.Workbook();
    const int32_t sheets = file.GetSheetCount();
    ASSERT_GE(sheets, 2);
    file.SetActiveSheet(1);
    const std::u16string sourceName = file.GetActiveSheetName();
    const std::u16string secondName = model.Globals.SheetName(1);
    const int32_t pictures = file.GetPicturesInRow(0);
    auto [noteSheet, noteRow] = FirstNote(file);
    ASSERT_EQ(noteSheet, 1) << "the fixture's first sheet has notes and pictures";
    file.SetActiveSheet(1);
    const std::u16string note = file.GetComment(noteRow, 0);
    // A formula on the source that points at its own sheet through a 3-D reference, and one on
    // the second sheet that points at the source.
    const int32_t self = model.Globals.References.SetSheet(0);
    TWorkSheet& source = *model.WorkSheets(0);
    test::TBody formula;
    std::vector<uint8_t> tokens = Area3d(static_cast<uint16_t>(self), 0, 4, 0xC000, 0xC001);
    formula.W(30).W(0).W(15).F(0).W(2).D(0).W(static_cast<uint16_t>(tokens.size())).Raw(tokens);
    std::unique_ptr<TBaseRecord> record = MakeRecord(xrFORMULA, formula.Bytes);
    source.Cells.CellList.Add(std::unique_ptr<TCellRecord>(record.release()->AsCell()), 30);
    source.Cells.RowList.AddRow(30);
    std::vector<std::u16string> names;
    for (int32_t i = 0; i < file.GetRangeCount(); ++i) names.push_back(file.GetRangeName(i));

    file.InsertSheets(1, 2);  // two copies of the first sheet before it
    EXPECT_EQ(file.GetSheetCount(), sheets + 2);
    EXPECT_EQ(file.GetActiveSheet(), 3);
    EXPECT_EQ(file.GetActiveSheetName(), sourceName);
    EXPECT_THROW(model.InsertSheets(sheets + 2, 0, 1), EXlsRecError);
    EXPECT_THROW(model.InsertSheets(0, sheets + 3, 1), EXlsRecError);

    std::vector<uint8_t> written = file.SaveToBytes();
    ExpectShortRecords(written);
    KeepEditedForCheck("edit_sheets_inserted_recmodel_lo.xls", written);
    TOpened back(written);
    TXLSFile& again = back.File;
    TWorkbook& read = *again.Workbook();
    ASSERT_EQ(again.GetSheetCount(), sheets + 2);
    EXPECT_EQ(read.Globals.SheetName(0), u"Sheet");
    EXPECT_EQ(read.Globals.SheetName(1), u"Sheet1");
    EXPECT_EQ(read.Globals.SheetName(2), sourceName);
    EXPECT_EQ(read.Globals.SheetName(3), secondName);
    EXPECT_EQ(again.GetActiveSheet(), 3);
    // The copies read like the source: values, notes, pictures.
    std::set<uint32_t> drawingIds;
    for (int32_t s = 1; s <= 3; ++s) {
        again.SetActiveSheet(s);
        EXPECT_EQ(std::get<double>(again.GetCellValue(1, 1)), 1.0) << s;
        EXPECT_EQ(again.GetComment(noteRow, 0), note) << s;
        EXPECT_EQ(again.GetPicturesInRow(0), pictures) << s;
        TWorkSheet& work = *read.WorkSheets(s - 1);
        ASSERT_TRUE(work.Drawing && work.Drawing->Loaded());
        EXPECT_FALSE(work.Window2 && (work.Window2->Options() & 0x0200) && s != 3) << "only the source is selected";
        // The 3-D reference of each sheet's formula in row 31 points at that sheet.
        const TCellRecord* cell = work.Cells.CellList.Row(30)->Find(0);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(read.Globals.References.GetSheet(cell->Word(23)), s - 1) << s;
    }
    // Every drawing has an id of its own (the pictures' shapes would clash otherwise).
    for (int32_t s = 0; s < read.SheetCount(); ++s) {
        if (TWorkSheet* work = read.WorkSheets(s); work && work->Drawing) {
            std::vector<uint8_t> bytes;
            TMemoryStream stream;
            work->Drawing->SaveToStream(stream);
            bytes.assign(stream.Bytes().begin(), stream.Bytes().end());
            // MSODRAWING header, the container's 8 bytes, then the drawing atom's instance.
            ASSERT_GT(bytes.size(), 14u);
            EXPECT_TRUE(drawingIds.insert(GetWord(bytes.data(), 12) >> 4).second) << s;
        }
    }
    // Names: the old ones keep their sheets; names local to the source come once per copy.
    again.SetActiveSheet(3);
    for (int32_t i = 0; i < again.GetRangeCount(); ++i) {
        std::u16string name = again.GetRangeName(i);
        if (name == u"Zakres") {
            EXPECT_EQ(again.GetRangeSheet(i), 3);
        } else if (name == u"Drugi_zakres") {
            EXPECT_EQ(again.GetRangeSheet(i), 4);
        }
    }
    EXPECT_GE(again.GetRangeCount(), static_cast<int32_t>(names.size()));
    // Written again unchanged, the workbook stays as it is.
    EXPECT_EQ(test::DumpWorkbook(*TOpened(again.SaveToBytes()).File.Workbook()), test::DumpWorkbook(read));
}

// A conditional format on rows 5-9 with a formula on row 20, and a chart sheet whose series
// link reads rows 2-8 of the first sheet; rows deleted and copied on the first sheet.
struct TLinkCase {
    const char* Name;
    bool Delete;
    int32_t Row, Count;  // deleted rows, or rows [Row, Row + 1] copied Count times to row 1
    uint16_t CfFirst, CfLast, CfFormulaRow;  // after the edit
    uint16_t LinkFirst, LinkLast;
    bool LinkError;
};

class RowEditLinks : public ::testing::TestWithParam<TLinkCase> { };

TEST_P(RowEditLinks, ConditionalFormatsAndChartLinksFollowTheRows)
{
    const TLinkCase& c = GetParam();
    TOpened book("recmodel_lo.xls");
    TXLSFile& file = book.File;
    TWorkbook& model = *file.Workbook();
    TWorkSheet& sheet = *model.WorkSheets(0);
    const int32_t external = model.Globals.References.SetSheet(0);
    // CONDFMT with one CF whose first formula is a reference to row 20.
    test::TStreamBytes cf;
    std::vector<uint8_t> ref = test::TBody().B(0x24).W(20).W(0xC001).Bytes;
    cf.Add(xrCF, test::TBody().B(1).B(1).W(static_cast<uint16_t>(ref.size())).W(0).D(0x003FFFFF).W(0).Raw(ref));
    TMemoryStream cfStream;
    cfStream.WriteBuffer(cf.Bytes.data(), static_cast<int64_t>(cf.Bytes.size()));
    cfStream.Seek(0, soBeginning);
    auto condFmt = MakeRecord(xrCONDFMT, test::TBody().W(1).W(0).W(5).W(9).W(0).W(0).W(1).W(5).W(9).W(0).W(0).Bytes);
    sheet.Ranges.push_back(std::make_unique<TCondFmt>(std::move(condFmt), cfStream));
    // The chart sheet with its series link.
    auto chart = std::make_unique<TChart>(&model.Globals);
    chart->BOF.reset(
        static_cast<TBOFRecord*>(MakeRecord(xrBOF, test::TBody().W(0x0600).W(0x0020).Zeros(12).Bytes).release()));
    chart->EOF_ = MakeRecord(xrEOF, {});
    std::vector<uint8_t> area = Area3d(static_cast<uint16_t>(external), 2, 8, 1, 1);
    chart->ChartRecords.Add(
        MakeRecord(xrCHARTAI, test::TBody().B(1).B(2).W(0).W(0).W(static_cast<uint16_t>(area.size())).Raw(area).Bytes));
    model.Sheets.push_back(std::move(chart));
    model.Globals.BoundSheetRecords.push_back(std::make_unique<TBoundSheetRecord>(0x0200, u"Wykres"));
    model.Globals.SheetNames.Add(u"Wykres");

    file.SetActiveSheet(1);
    if (c.Delete) {
        file.DeleteRows(c.Row + 1, c.Count);
    } else {
        file.InsertAndCopyRows(c.Row + 1, c.Row + 2, 1, c.Count, false);
    }
    std::vector<uint8_t> written = file.SaveToBytes();
    KeepEditedForCheck(std::string("edit_links_") + c.Name + ".xls", written);
    TOpened back(written);
    TWorkbook& read = *back.File.Workbook();
    const TCondFmt* format = nullptr;
    for (const auto& entry : read.WorkSheets(0)->Ranges) {
        if (auto* f = dynamic_cast<const TCondFmt*>(entry.get())) format = f;
    }
    ASSERT_NE(format, nullptr);
    ASSERT_EQ(format->RangeValues.size(), 1u);
    EXPECT_EQ(format->RangeValues[0].FirstRow, c.CfFirst) << c.Name;
    EXPECT_EQ(format->RangeValues[0].LastRow, c.CfLast) << c.Name;
    EXPECT_EQ(format->CondFmt->Word(4), c.CfFirst) << c.Name;  // the bounding range follows
    EXPECT_EQ(format->CondFmt->Word(6), c.CfLast) << c.Name;
    const TBaseRecord& cfRecord = *format->CFRecords.front();
    EXPECT_EQ(cfRecord.Word(cfRecord.DataSize() - 4), c.CfFormulaRow) << c.Name;
    auto* readChart = dynamic_cast<TChart*>(read.Sheets.back().get());
    ASSERT_NE(readChart, nullptr);
    const TBaseRecord* link = nullptr;
    for (int32_t i = 0; i < readChart->ChartRecords.Count(); ++i) {
        if (readChart->ChartRecords[static_cast<size_t>(i)]->Id() == xrCHARTAI)
            link = readChart->ChartRecords[static_cast<size_t>(i)];
    }
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->Data()[8], c.LinkError ? 0x3D : 0x3B) << c.Name;
    if (!c.LinkError) {
        EXPECT_EQ(link->Word(11), c.LinkFirst) << c.Name;
        EXPECT_EQ(link->Word(13), c.LinkLast) << c.Name;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RowEditLinks,
                         ::testing::Values(
                             // Rows 0-1 deleted: everything moves up by two.
                             TLinkCase {"delete_0_2", true, 0, 2, 3, 7, 18, 0, 6, false},
                             // Row 20 deleted: the CF formula's reference takes its error form, the ranges stay.
                             TLinkCase {"delete_20_1", true, 20, 1, 5, 9, 20, 2, 8, false},
                             // Rows 2-8 deleted: the link lay wholly in them.
                             TLinkCase {"delete_2_7", true, 2, 7, 2, 2, 13, 0, 0, true},
                             // Rows 0-1 copied twice to row 0: four rows inserted above everything.
                             TLinkCase {"copy_0_2", false, 0, 2, 9, 13, 24, 6, 12, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(RowEditLinks, CopiedRowsTakeTheirMergedRangesAlong)
{
    TOpened book("recmodel_xlwt.xls");
    TWorkbook& model = *book.File.Workbook();
    int32_t index = 0;
    while (!model.WorkSheets(index)) ++index;
    TWorkSheet& sheet = *model.WorkSheets(index);
    auto merged = std::make_unique<TMergedCells>();
    merged->RangeValues = {{40, 41, 0, 2}, {41, 43, 5, 5}};
    sheet.Ranges.push_back(std::move(merged));
    book.File.SetActiveSheet(index + 1);
    // Rows 40-41 (0-based) copied twice to row 50: the range inside them comes along, the one
    // that runs past them does not.
    book.File.InsertAndCopyRows(41, 42, 51, 2, false);
    std::vector<uint8_t> written = book.File.SaveToBytes();
    KeepEditedForCheck("edit_merged_copied_recmodel_xlwt.xls", written);
    TOpened back(written);
    std::multiset<std::string> ranges;
    for (const auto& entry : back.File.Workbook()->WorkSheets(index)->Ranges) {
        if (!dynamic_cast<const TMergedCells*>(entry.get())) continue;
        for (const TXlsRange& r : entry->RangeValues) {
            if (r.FirstRow >= 40)
                ranges.insert(std::to_string(r.FirstRow) + "-" + std::to_string(r.LastRow) + ":" +
                              std::to_string(r.FirstCol));
        }
    }
    EXPECT_EQ(ranges, (std::multiset<std::string> {"40-41:0", "41-43:5", "50-51:0", "52-53:0"}));
    back.File.SetActiveSheet(index + 1);
    TXlsRect bounds;
    back.File.GetCellMergedBounds(53, 2, bounds);
    EXPECT_EQ(bounds.Top, 53);
    EXPECT_EQ(bounds.Bottom, 54);
}

}  // namespace
}  // namespace ov::xlsrec

namespace ov::xlsrec {
namespace {

// The bytes of picture pos of a row.
std::vector<uint8_t> PictureBytes(TXLSFile& file, int32_t row, int32_t pos)
{
    TMemoryStream stream;
    file.GetPicture(row, pos, stream);
    return {stream.Bytes().begin(), stream.Bytes().end()};
}

TEST(RowEditLinks, CopiedRowsTakeTheirNotesAndPicturesAlong)
{
    TOpened book("recmodel_lo.xls");
    TXLSFile& file = book.File;
    file.SetActiveSheet(1);
    file.RefreshPictureRows();
    const int32_t pictures = file.GetPicturesInRow(0);
    // The pictures and notes of rows 1-2 (a picture stands in one of them).
    const int32_t inRows[2] = {file.GetPicturesInRow(1), file.GetPicturesInRow(2)};
    const int32_t pictureRow = inRows[0] > 0 ? 1 : 2;
    ASSERT_GT(inRows[0] + inRows[1], 0);
    ASSERT_GT(file.GetCommentsCount(1), 0);
    ASSERT_GT(file.GetCommentsCount(2), 0);
    const std::u16string first = file.GetComment(1, 0), second = file.GetComment(2, 0);
    const std::vector<uint8_t> image = PictureBytes(file, pictureRow, 0);
    TXlsPictureProperties where;
    for (int32_t i = 0; i < pictures; ++i) {
        file.GetPictureProperties(i, where);
        if (where.Row1 == pictureRow) break;
    }
    // Rows 1-2 copied twice to row 11: copies in rows 11-12 and 13-14.
    file.InsertAndCopyRows(1, 2, 11, 2, false);

    std::vector<uint8_t> written = file.SaveToBytes();
    ExpectShortRecords(written);
    KeepEditedForCheck("edit_objects_copied_recmodel_lo.xls", written);
    TOpened back(written);
    TXLSFile& again = back.File;
    again.SetActiveSheet(1);
    again.RefreshPictureRows();
    EXPECT_EQ(again.GetPicturesInRow(0), pictures + 2 * (inRows[0] + inRows[1]));
    for (int32_t row : {1, 11, 13}) {
        ASSERT_EQ(again.GetCommentsCount(row), 1) << row;
        EXPECT_EQ(again.GetComment(row, 0), first) << row;
        ASSERT_EQ(again.GetCommentsCount(row + 1), 1) << row;
        EXPECT_EQ(again.GetComment(row + 1, 0), second) << row;
    }
    // The copies show the same image and keep the original's size: both anchor rows moved by
    // the same distance.
    for (int32_t top : {pictureRow, 10 + pictureRow, 12 + pictureRow}) {
        int32_t found = -1;
        for (int32_t i = 0; i < again.GetPicturesInRow(0) && found < 0; ++i) {
            TXlsPictureProperties p;
            again.GetPictureProperties(i, p);
            if (p.Col1 == where.Col1 && p.Row1 == top && p.Row2 == top + where.Row2 - where.Row1) found = i;
        }
        ASSERT_GE(found, 0) << top;
        EXPECT_EQ(PictureBytes(again, 0, found), image) << top;
    }
    EXPECT_EQ(test::DumpWorkbook(*TOpened(again.SaveToBytes()).File.Workbook()), test::DumpWorkbook(*again.Workbook()));
}

}  // namespace
}  // namespace ov::xlsrec

namespace ov::xlsrec {
namespace {

// A full disk, simulated by a file-size limit below the workbook's size: the save fails with a
// clear error that says why the system refused the write, and the file that was there stays as
// it was, with no temporary file left.
TEST(EditSave, AFullDiskLeavesTheTargetAsItWas)
{
    test::TempFolder folder("xlsfull");
    const std::string target = folder / "book.xls";
    TOpened book("recmodel_lo.xls");
    book.File.SaveToFile(target);
    std::vector<uint8_t> before;
    {
        std::ifstream in(target, std::ios::binary);
        before.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GT(before.size(), 4096u);
    book.File.SetActiveSheet(1);
    book.File.SetCellValue(2, 9, std::u16string(u"nowa wartość"));

    rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string message;
    try {
        book.File.SaveToFile(target);
    } catch (const Exception& e) {
        message = e.what();
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(message, "Cannot write file \"" + target + "\": " + std::strerror(EFBIG));
    std::ifstream in(target, std::ios::binary);
    EXPECT_EQ(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

}  // namespace
}  // namespace ov::xlsrec

namespace ov::xlsrec {
namespace {

// The bytes of a chart's records, BOF to EOF.
std::vector<uint8_t> ChartBytes(TChart& chart)
{
    TMemoryStream stream;
    chart.SaveToStream(stream);
    return {stream.Bytes().begin(), stream.Bytes().end()};
}

// The first worksheet (0-based) whose drawing holds charts, -1 for none.
int32_t SheetWithCharts(TWorkbook& book)
{
    for (int32_t s = 0; s < book.SheetCount(); ++s) {
        TWorkSheet* sheet = book.WorkSheets(s);
        if (sheet && sheet->Drawing && !sheet->Drawing->Charts().empty()) return s;
    }
    return -1;
}

TEST(RowEditLinks, CopiedRowsTakeTheirChartsAlong)
{
    TOpened book("charts_lo.xls");
    TXLSFile& file = book.File;
    const int32_t index = SheetWithCharts(*file.Workbook());
    ASSERT_GE(index, 0);
    std::vector<std::vector<uint8_t>> charts;
    for (TChart* chart : file.Workbook()->WorkSheets(index)->Drawing->Charts()) charts.push_back(ChartBytes(*chart));
    // Every chart of the fixture is anchored in its first 200 rows: they are copied once, 300
    // rows further down.
    file.SetActiveSheet(index + 1);
    file.InsertAndCopyRows(1, 200, 301, 1, false);

    std::vector<uint8_t> written = file.SaveToBytes();
    ExpectShortRecords(written);
    KeepEditedForCheck("edit_charts_copied_charts_lo.xls", written);
    TOpened back(written);
    std::vector<TChart*> read = back.File.Workbook()->WorkSheets(index)->Drawing->Charts();
    ASSERT_EQ(read.size(), 2 * charts.size());
    // The copies hold the same records as their originals (a chart's records name no rows of
    // the copy), and the originals are unchanged.
    std::multiset<std::vector<uint8_t>> expected, found;
    for (const auto& bytes : charts) {
        expected.insert(bytes);
        expected.insert(bytes);
    }
    for (TChart* chart : read) found.insert(ChartBytes(*chart));
    EXPECT_TRUE(found == expected);
    EXPECT_EQ(test::DumpWorkbook(*TOpened(back.File.SaveToBytes()).File.Workbook()),
              test::DumpWorkbook(*back.File.Workbook()));
}

}  // namespace
}  // namespace ov::xlsrec

namespace ov::xlsrec {
namespace {

// What a sheet's drawing holds, read from its records as written: the shape ids, the group
// containers, the first rows of the client anchors, and each OBJ's id, kind and storage id.
struct TDrawingFacts {
    std::vector<uint32_t> ShapeIds;
    int32_t Groups = 0;
    std::multiset<int32_t> AnchorRows;
    std::vector<uint16_t> ObjIds;
    std::multiset<uint16_t> ObjTypes;
    std::vector<uint32_t> Storages;
};

TDrawingFacts FactsOf(const TDrawing& drawing)
{
    TMemoryStream stream;
    drawing.SaveToStream(stream);
    std::span<const uint8_t> d = stream.Bytes();
    std::vector<uint8_t> tree;
    TDrawingFacts facts;
    uint16_t last = 0;
    bool inChart = false;
    for (size_t at = 0; at + 4 <= d.size();) {
        const uint16_t id = GetWord(d.data(), at), size = GetWord(d.data(), at + 2);
        const uint8_t* body = d.data() + at + 4;
        at += 4u + size;
        if (inChart) {
            inChart = id != 0x000A;
            continue;
        }
        if (id == 0x0809) inChart = true;
        if (id == 0x00EC || (id == 0x003C && last == 0x00EC)) tree.insert(tree.end(), body, body + size);
        if (id == 0x005D) {
            facts.ObjIds.push_back(GetWord(body, 6));
            facts.ObjTypes.insert(GetWord(body, 4));
            for (size_t sub = 0; sub + 4 <= size;) {
                const uint16_t kind = GetWord(body, sub), length = GetWord(body, sub + 2);
                if (kind == 0) break;
                if (kind == 9) facts.Storages.push_back(GetLongWord(body, sub + 4 + 2 + GetWord(body, sub + 4)));
                sub += 4u + length;
            }
        }
        if (id != 0x003C) last = id;
    }
    for (size_t at = 0; at + 8 <= tree.size();) {
        const uint16_t pre = GetWord(tree.data(), at), id = GetWord(tree.data(), at + 2);
        const uint32_t size = GetLongWord(tree.data(), at + 4);
        if ((pre & 0x0F) == 0x0F) {
            if (id == 0xF003) facts.Groups++;
            at += 8;
            continue;
        }
        if (id == 0xF00A) facts.ShapeIds.push_back(GetLongWord(tree.data(), at + 8));
        if (id == 0xF010) facts.AnchorRows.insert(GetWord(tree.data(), at + 8 + 6));
        at += 8u + size;
    }
    return facts;
}

std::string StorageName(uint32_t id)
{
    char name[16];
    std::snprintf(name, sizeof name, "MBD%08X", id);
    return name;
}

// The streams of a storage of the document by their names.
std::map<std::u16string, std::vector<uint8_t>> StorageStreams(const TCompoundFile& file, int32_t storage)
{
    std::map<std::u16string, std::vector<uint8_t>> streams;
    for (int32_t child : file.Entry(storage).Children) streams[file.Entry(child).Name] = file.ReadStream(child);
    return streams;
}

template <typename T> bool AllDifferent(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    return std::adjacent_find(values.begin(), values.end()) == values.end();
}

// A group of two shapes (rows 3 to 6) and an embedded formula object (rows 7 to 10) are copied
// with rows 1 to 10 ten rows further down: the group with its shapes, each with new ids, and
// the object with a storage of its own holding the same streams. Without the document's
// storages (the workbook model alone) the embedded object stays behind.
TEST(RowEditLinks, CopiedRowsTakeGroupsAndEmbeddedObjectsAlong)
{
    TOpened book("objects_lo.xls");
    TWorkSheet* sheet = book.File.Workbook()->WorkSheets(0);
    ASSERT_TRUE(sheet && sheet->Drawing);
    const TDrawingFacts before = FactsOf(*sheet->Drawing);
    ASSERT_EQ(before.Groups, 2);  // the sheet's own group and "Grupa"
    ASSERT_EQ(before.ObjIds.size(), 4u);
    ASSERT_EQ(before.Storages.size(), 1u);
    ASSERT_EQ(before.AnchorRows, (std::multiset<int32_t> {2, 6}));

    book.File.SetActiveSheet(1);
    book.File.InsertAndCopyRows(1, 10, 11, 1, false);
    std::vector<uint8_t> written = book.File.SaveToBytes();
    ExpectShortRecords(written);
    KeepEditedForCheck("edit_objects_copied_objects_lo.xls", written);
    TOpened back(written);
    const TDrawingFacts after = FactsOf(*back.File.Workbook()->WorkSheets(0)->Drawing);
    EXPECT_EQ(after.Groups, 3);
    EXPECT_EQ(after.AnchorRows, (std::multiset<int32_t> {2, 6, 12, 16}));
    EXPECT_EQ(after.ObjIds.size(), 8u);
    EXPECT_TRUE(AllDifferent(after.ObjIds));
    EXPECT_EQ(after.ShapeIds.size(), 2 * before.ShapeIds.size() - 1);  // one sheet shape
    EXPECT_TRUE(AllDifferent(after.ShapeIds));
    std::multiset<uint16_t> types = before.ObjTypes;
    types.insert(before.ObjTypes.begin(), before.ObjTypes.end());
    EXPECT_EQ(after.ObjTypes, types);
    ASSERT_EQ(after.Storages.size(), 2u);
    EXPECT_EQ(after.Storages[0], before.Storages[0]);
    EXPECT_NE(after.Storages[1], before.Storages[0]);
    TCompoundFile document(written);
    const int32_t original = document.FindPath(StorageName(after.Storages[0]));
    const int32_t copy = document.FindPath(StorageName(after.Storages[1]));
    ASSERT_GE(original, 0);
    ASSERT_GE(copy, 0);
    EXPECT_EQ(StorageStreams(document, copy), StorageStreams(document, original));
    EXPECT_EQ(StorageStreams(document, original).size(), 3u);
    EXPECT_EQ(test::DumpWorkbook(*TOpened(back.File.SaveToBytes()).File.Workbook()),
              test::DumpWorkbook(*back.File.Workbook()));

    TOpened alone("objects_lo.xls");
    alone.File.Workbook()->InsertAndCopyRows(0, 0, 9, 10, 1, false);
    const TDrawingFacts without = FactsOf(*alone.File.Workbook()->WorkSheets(0)->Drawing);
    EXPECT_EQ(without.Groups, 3);
    EXPECT_EQ(without.AnchorRows, (std::multiset<int32_t> {2, 6, 12}));
    EXPECT_EQ(without.ObjIds.size(), 7u);
    EXPECT_EQ(without.Storages.size(), 1u);
}

}  // namespace
}  // namespace ov::xlsrec

namespace ov::xlsrec {
namespace {

// Metafile pictures of files LibreOffice wrote (a WMF picture, the EMF shown for an embedded
// object) come out as metafiles: their own header first, their own size matching the bytes.
TEST(Pictures, MetafilesComeOutWithoutTheStoreHeader)
{
    std::multiset<TXlsPictureKind> kinds;
    for (const char* name : {"drawing_lo.xls", "objects_lo.xls"}) {
        TOpened book(name);
        for (int32_t sheet = 0; sheet < book.File.Workbook()->SheetCount(); ++sheet) {
            TWorkSheet* work = book.File.Workbook()->WorkSheets(sheet);
            if (!work || !work->Drawing) continue;
            for (int32_t i = 0; i < work->Drawing->PictureCount(); ++i) {
                TMemoryStream out;
                TXlsPictureKind kind = xpOther;
                try {
                    work->Drawing->GetPicture(i, out, kind);
                } catch (const EXlsRecError&) {
                    continue;  // a shape showing no single picture
                }
                if (kind != xpEMF && kind != xpWMF) continue;
                SCOPED_TRACE(std::string(name) + " picture " + std::to_string(i));
                kinds.insert(kind);
                const std::span<const uint8_t> m = out.Bytes();
                if (kind == xpEMF) {
                    ASSERT_GE(m.size(), 52u);
                    EXPECT_EQ(GetLongWord(m.data(), 0), 1u);  // the header record
                    EXPECT_EQ(GetLongWord(m.data(), 40), 0x464D4520u);  // " EMF"
                    EXPECT_EQ(GetLongWord(m.data(), 48), m.size());
                } else {
                    // A placeable header may stand before the metafile's own.
                    const size_t at = m.size() >= 22 && GetLongWord(m.data(), 0) == 0x9AC6CDD7u ? 22 : 0;
                    ASSERT_GE(m.size(), at + 18);
                    EXPECT_TRUE(GetWord(m.data(), at) == 1 || GetWord(m.data(), at) == 2);
                    EXPECT_EQ(GetWord(m.data(), at + 2), 9);  // header size in words
                    EXPECT_EQ(2ull * GetLongWord(m.data(), at + 6), m.size() - at);
                }
            }
        }
    }
    EXPECT_EQ(kinds.count(xpWMF), 1u);
    EXPECT_EQ(kinds.count(xpEMF), 1u);
}


// A sheet holding an embedded formula object is copied twice: each copy's object names a
// storage of its own holding the same streams as the original's, which stays as it was.
TEST(SheetEditLinks, InsertedSheetsTakeCopiesOfEmbeddedStorages)
{
    TOpened book("objects_lo.xls");
    const TDrawingFacts before = FactsOf(*book.File.Workbook()->WorkSheets(0)->Drawing);
    ASSERT_EQ(before.Storages.size(), 1u);
    book.File.SetActiveSheet(1);
    book.File.InsertSheets(2, 2);
    std::vector<uint8_t> written = book.File.SaveToBytes();
    ExpectShortRecords(written);
    KeepEditedForCheck("edit_sheets_objects_lo.xls", written);
    TOpened back(written);
    std::vector<uint32_t> storages;
    for (int32_t sheet = 0; sheet < 3; ++sheet) {
        TWorkSheet* work = back.File.Workbook()->WorkSheets(sheet);
        ASSERT_TRUE(work && work->Drawing) << sheet;
        const TDrawingFacts facts = FactsOf(*work->Drawing);
        ASSERT_EQ(facts.Storages.size(), 1u) << sheet;
        storages.push_back(facts.Storages[0]);
    }
    EXPECT_EQ(storages[0], before.Storages[0]);
    EXPECT_TRUE(AllDifferent(storages));
    TCompoundFile document(written);
    const int32_t original = document.FindPath(StorageName(storages[0]));
    ASSERT_GE(original, 0);
    EXPECT_EQ(StorageStreams(document, original).size(), 3u);
    for (size_t i = 1; i < storages.size(); ++i) {
        const int32_t copy = document.FindPath(StorageName(storages[i]));
        ASSERT_GE(copy, 0) << i;
        EXPECT_EQ(StorageStreams(document, copy), StorageStreams(document, original)) << i;
    }
}

}  // namespace
}  // namespace ov::xlsrec
