// TXLSFile over the record model, the adapter that makes it and the import component.
#include "workbook/adapter/xls_adapter.h"

#include "platform/core/atomic_file.h"
#include "platform/core/compound_writer.h"
#include "platform/core/file_stream.h"
#include "platform/core/memory_stream.h"
#include "platform/core/stream.h"
#include "workbook/adapter/byte_sink.h"
#include "workbook/adapter/rec_error.h"
#include "workbook/adapter/workbook.h"
#include "workbook/adapter/xls_storage.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>

namespace ov::xlsrec {

std::unique_ptr<TExcelFile> TXLSAdapter::CreateExcelFile()
{
    // The file keeps this pointer and OpenFile reads TemplateStore through it, so the adapter has
    // to stay alive as long as files made here may still be opened.
    return std::make_unique<TXLSFile>(this);
}

TXLSFile::TXLSFile(TXLSAdapter* adapter) : adapter_(adapter)
{
}

TXLSFile::~TXLSFile() = default;

void TXLSFile::CreateWorkbook()
{
    workbook_ = std::make_unique<TWorkbook>();
}

void TXLSFile::FreeWorkbook()
{
    workbook_.reset();
}

// Gate to the record model: the methods here reach the workbook through it, so a call before
// CreateWorkbook or after FreeWorkbook throws instead of using a null pointer.
TWorkbook& TXLSFile::Book() const
{
    if (!workbook_) throw EXlsRecError(0, "There is no open file");
    return *workbook_;
}

// Turns the 1-based activeSheet_ into the workbook's 0-based index. The result can be null, for
// instance when the active tab is no worksheet, so callers test it: getters then return a default
// and setters do nothing.
TWorkSheet* TXLSFile::Sheet() const
{
    return Book().WorkSheets(activeSheet_ - 1);
}

// Common end of the three ways to open. Whatever was derived from an earlier workbook (picture
// rows, selected range, size) is reset before the records are read. The callers set activeSheet_
// to 0 first, so a load that throws leaves no sheet active.
void TXLSFile::LoadWorkbook(TStream& stream)
{
    if (!workbook_) CreateWorkbook();
    rowPictures_.clear();
    rowPicturesValid_ = false;
    // With both columns at 0, range-relative columns start at the sheet's first column until
    // SelectRange is called.
    rangeFirstCol_ = rangeLastCol_ = 0;
    // Kept for SaveToStream, which sizes its buffer from it.
    loadedSize_ = stream.GetSize();
    workbook_->LoadFromStream(stream);
    activeSheet_ = workbook_->ActiveSheet() + 1;
}

// Finds the compound file through the adapter's template store when there is one, else on disk,
// and loads its Workbook stream. The storage list stays in storages_ afterwards, because saving
// writes its other entries back and copying sheets or rows may have to copy embedded objects in
// it.
void TXLSFile::OpenFile(const std::string& fileNameUtf8)
{
    activeSheet_ = 0;
    storages_.reset();
    if (adapter_ && adapter_->TemplateStore) {
        storages_ = adapter_->TemplateStore->GetStorages(fileNameUtf8);
    } else {
        // Exactly the path given: no search along other folders, no extension added.
        std::error_code error;
        // The overload with an error code returns false instead of throwing, so a missing path, a
        // folder and an unreadable location all end in the same message.
        if (!std::filesystem::is_regular_file(std::filesystem::u8path(fileNameUtf8), error)) {
            throw EXlsRecError(0, "Can't find the file \"" + fileNameUtf8 + "\"");
        }
        storages_ = std::make_unique<TXlsStorageList>();
        storages_->LoadFrom(fileNameUtf8);
    }
    LoadWorkbook(storages_->GetStream(u"Workbook"));
}

void TXLSFile::OpenCompoundBytes(std::vector<uint8_t> bytes)
{
    activeSheet_ = 0;
    storages_ = std::make_unique<TXlsStorageList>();
    storages_->LoadFromBytes(std::move(bytes), "memory");
    LoadWorkbook(storages_->GetStream(u"Workbook"));
}

// The stream holds the workbook records themselves, without a compound file around them. Hence
// storages_ is dropped: a later save has no other entries to carry over, and InsertSheets and
// InsertAndCopyRows pass no embedded storages.
void TXLSFile::OpenWorkbookStream(TStream& stream)
{
    activeSheet_ = 0;
    storages_.reset();
    LoadWorkbook(stream);
}

TVariant TXLSFile::GetCellValue(int32_t row, int32_t col)
{
    return GetCellValueX(row, col).Value;
}

// Takes an absolute 1-based column. The range offset is subtracted here and added again in
// GetRangeCellValueX, so the selected range has no effect: with rangeFirstCol_ 2, column 5 becomes
// 2 and then 4, the 0-based index of column 5.
TXlsCellValue TXLSFile::GetCellValueX(int32_t row, int32_t col)
{
    return GetRangeCellValueX(row, col - rangeFirstCol_ - 1);
}

TVariant TXLSFile::GetRangeCellValue(int32_t row, int32_t col)
{
    return GetRangeCellValueX(row, col).Value;
}

// Here the row is 1-based but the column is 0-based and counts from the selected range: with
// rangeFirstCol_ 2, column 0 reads sheet index 2. Without a worksheet the result is a default cell
// value.
TXlsCellValue TXLSFile::GetRangeCellValueX(int32_t row, int32_t col)
{
    TWorkSheet* sheet = Sheet();
    if (!sheet) return {};
    return sheet->Cells.CellList.GetValue(row - 1, rangeFirstCol_ + col);
}

int32_t TXLSFile::GetCommentsCount(int32_t row)
{
    TWorkSheet* sheet = Sheet();
    return sheet ? sheet->NoteCount(row - 1) : 0;
}

std::u16string TXLSFile::GetComment(int32_t row, int32_t pos)
{
    TWorkSheet* sheet = Sheet();
    return sheet ? sheet->NoteText(row - 1, pos) : std::u16string();
}

// Rebuilds the map from 1-based row to the sheet-wide indexes of the pictures that start there, in
// ascending order. It runs only on demand, when rowPicturesValid_ is false. A sheet without a
// drawing gives an empty map that still counts as valid, so it is not rebuilt on each query.
void TXLSFile::RefreshPictureRows()
{
    rowPictures_.clear();
    TWorkSheet* sheet = Sheet();
    if (sheet && sheet->Drawing) {
        for (int32_t n = 0; n < sheet->Drawing->PictureCount(); ++n) {
            rowPictures_[sheet->Drawing->GetPictureRow(n) + 1].push_back(n);
        }
    }
    rowPicturesValid_ = true;
}

// Translates a position within a row into the sheet-wide picture index the drawing uses. A row
// below 1 means that pos is such an index already. If pictures 0 and 2 start in row 5, then row 5
// with pos 1 gives 2, and pos 2 gives -1.
int32_t TXLSFile::PictureNumber(int32_t row, int32_t pos)
{
    if (row < 1) return pos;
    if (!rowPicturesValid_) RefreshPictureRows();
    auto it = rowPictures_.find(row);
    if (it == rowPictures_.end() || pos < 0 || pos >= static_cast<int32_t>(it->second.size())) return -1;
    return it->second[static_cast<size_t>(pos)];
}

void TXLSFile::GetPicture(int32_t row, int32_t pos, TStream& stream)
{
    TWorkSheet* sheet = Sheet();
    if (!sheet || !sheet->Drawing) return;
    // GetPicture reports the kind through this argument, but it is not passed on;
    // GetPictureProperties is the way to learn it.
    TXlsPictureKind kind = xpOther;
    sheet->Drawing->GetPicture(PictureNumber(row, pos), stream, kind);
}

// Follows the same convention as PictureNumber: a row below 1 stands for the whole sheet, so the
// positions 0 to the result minus 1 are valid for the same row value.
int32_t TXLSFile::GetPicturesInRow(int32_t row)
{
    TWorkSheet* sheet = Sheet();
    if (!sheet || !sheet->Drawing) return 0;
    if (row < 1) return sheet->Drawing->PictureCount();
    if (!rowPicturesValid_) RefreshPictureRows();
    auto it = rowPictures_.find(row);
    return it == rowPictures_.end() ? 0 : static_cast<int32_t>(it->second.size());
}

// The index is sheet-wide, not a position in a row. Without a drawing the properties are left as
// the caller passed them.
void TXLSFile::GetPictureProperties(int32_t index, TXlsPictureProperties& properties)
{
    TWorkSheet* sheet = Sheet();
    if (!sheet || !sheet->Drawing) return;
    TDrawing& drawing = *sheet->Drawing;
    std::vector<uint8_t> anchor = drawing.GetAnchor(index);
    const uint8_t* a = anchor.data();
    // From byte 2 the anchor holds four pairs of words, each a cell index and an offset inside
    // that cell, in the order left column, top row, right column, bottom row. The cell indexes
    // become 1-based; the offsets are taken as they are.
    properties.Col1 = GetWord(a, 2) + 1;
    properties.Col1Offset = GetWord(a, 4);
    properties.Row1 = GetWord(a, 6) + 1;
    properties.Row1Offset = GetWord(a, 8);
    properties.Col2 = GetWord(a, 10) + 1;
    properties.Col2Offset = GetWord(a, 12);
    properties.Row2 = GetWord(a, 14) + 1;
    properties.Row2Offset = GetWord(a, 16);
    properties.Kind = drawing.GetPictureKind(index);
    properties.Name = drawing.GetPictureName(index);
}

// Shared bounds check of the range getters. Range indexes are 0-based, unlike the rows, columns
// and sheets those getters return.
const TNameRecord& TXLSFile::Name(int32_t index) const
{
    const auto& names = Book().Globals.Names;
    if (index < 0 || static_cast<size_t>(index) >= names.size()) {
        RaiseRec(rmIndexOutOfRange, index, "Range", 0, static_cast<int32_t>(names.size()) - 1);
    }
    return *names[static_cast<size_t>(index)];
}

int32_t TXLSFile::GetRangeCount()
{
    return static_cast<int32_t>(Book().Globals.Names.size());
}
std::u16string TXLSFile::GetRangeName(int32_t index)
{
    return Name(index).Name();
}
int32_t TXLSFile::GetRangeR1(int32_t index)
{
    return Name(index).R1() + 1;
}
int32_t TXLSFile::GetRangeR2(int32_t index)
{
    return Name(index).R2() + 1;
}
int32_t TXLSFile::GetRangeC1(int32_t index)
{
    return Name(index).C1() + 1;
}
int32_t TXLSFile::GetRangeC2(int32_t index)
{
    return Name(index).C2() + 1;
}
// RangeSheet gives -1 for a name that does not start with a 3-D area, so 0 here means that the
// range belongs to no sheet.
int32_t TXLSFile::GetRangeSheet(int32_t index)
{
    return Name(index).RangeSheet(Book().Globals.References) + 1;
}

// Stores just the columns of the name; neither the active sheet nor any row limit changes. Besides
// the range getters and setters, MakePageBreaks and DeleteMarkedRows depend on it, since they look
// for their mark in the first column of the range.
void TXLSFile::SelectRange(int32_t index)
{
    const TNameRecord& name = Name(index);
    // A negative column is raised to 0, so that the offset added to later column numbers cannot
    // point left of the sheet.
    rangeFirstCol_ = std::max(0, name.C1());
    rangeLastCol_ = std::max(0, name.C2());
}

// The count is the same for each row within the cell list and 0 for rows outside it. Both ends are
// included: columns 2 to 5 give 4, and the reset state of 0 to 0 gives 1.
int32_t TXLSFile::GetRangeColCount(int32_t row)
{
    TWorkSheet* sheet = Sheet();
    if (!sheet || row < 1 || row > sheet->Cells.CellList.Count()) return 0;
    return rangeLastCol_ - rangeFirstCol_ + 1;
}

std::u16string TXLSFile::GetActiveSheetName()
{
    return Book().Globals.SheetName(activeSheet_ - 1);
}

int32_t TXLSFile::GetColumnWidth(int32_t col)
{
    TWorkSheet* sheet = Sheet();
    return sheet ? sheet->GetColWidth(col - 1) : 0;
}

int32_t TXLSFile::GetRowHeight(int32_t row)
{
    TWorkSheet* sheet = Sheet();
    return sheet ? sheet->GetRowHeight(row - 1) : 0;
}

int32_t TXLSFile::GetDefaultColWidth()
{
    TWorkSheet* sheet = Sheet();
    // Dividing by the width of one character turns the stored width into whole characters,
    // dropping any fraction. The fallback constant is in characters too, so both branches return
    // the same unit, which is not the unit of GetColumnWidth.
    return sheet ? sheet->DefColWidth / TWorkSheet::ColWidthOfCharacters(1) : TWorkSheet::kDefColCharacters;
}

int32_t TXLSFile::GetDefaultRowHeight()
{
    TWorkSheet* sheet = Sheet();
    return sheet ? sheet->DefRowHeight : 255;
}

namespace {

// One shared instance, built on first use, supplies the print values for active sheets that are
// not worksheets.
const TSheetPrintSettings& DefaultPrint()
{
    static const TSheetPrintSettings settings;
    return settings;
}

}  // namespace

// Defines one getter per print setting. Both branches read the same field, so the fallback is the
// value that a default-constructed TSheetPrintSettings has. A setting that needs another fallback
// must be written out by hand.
#define OV_PRINT_GETTER(type, name, field)                                                                             \
    type TXLSFile::name()                                                                                              \
    {                                                                                                                  \
        TWorkSheet* sheet = Sheet();                                                                                   \
        return sheet ? sheet->Print.field : DefaultPrint().field;                                                      \
    }

OV_PRINT_GETTER(bool, GetPrintHCentered, HCentered)
OV_PRINT_GETTER(bool, GetPrintVCentered, VCentered)
OV_PRINT_GETTER(bool, GetPrintGridLines, GridLines)
OV_PRINT_GETTER(bool, GetPrintHeadings, Headings)
OV_PRINT_GETTER(bool, GetPrintGridSet, GridSet)
OV_PRINT_GETTER(std::u16string, GetPageHeader, PageHeader)
OV_PRINT_GETTER(std::u16string, GetPageFooter, PageFooter)
OV_PRINT_GETTER(double, GetMarginLeft, MarginLeft)
OV_PRINT_GETTER(double, GetMarginRight, MarginRight)
OV_PRINT_GETTER(double, GetMarginTop, MarginTop)
OV_PRINT_GETTER(double, GetMarginBottom, MarginBottom)
OV_PRINT_GETTER(int32_t, GetPrintPaperSize, PaperSize)
OV_PRINT_GETTER(int32_t, GetPrintScale, Scale)
OV_PRINT_GETTER(int32_t, GetPrintPageStart, PageStart)
OV_PRINT_GETTER(int32_t, GetPrintFitWidth, FitWidth)
OV_PRINT_GETTER(int32_t, GetPrintFitHeight, FitHeight)
OV_PRINT_GETTER(int32_t, GetPrintHRes, HResolution)
OV_PRINT_GETTER(int32_t, GetPrintVRes, VResolution)
OV_PRINT_GETTER(double, GetPrintHeaderMargin, HeaderMargin)
OV_PRINT_GETTER(double, GetPrintFooterMargin, FooterMargin)
OV_PRINT_GETTER(int32_t, GetPrintCopies, Copies)
OV_PRINT_GETTER(bool, GetPrintLandscape, Landscape)
OV_PRINT_GETTER(bool, GetPrintNoPrinterData, NoPrinterData)
OV_PRINT_GETTER(bool, GetPrintNoColor, NoColor)
OV_PRINT_GETTER(bool, GetPrintDraft, DraftQuality)
OV_PRINT_GETTER(bool, GetPrintNotes, PrintNotes)
OV_PRINT_GETTER(bool, GetPrintNoOrientation, NoOrientation)
OV_PRINT_GETTER(bool, GetPrintUsePageStart, UsePageStart)
OV_PRINT_GETTER(bool, GetPrintFitToPage, FitToPage)
OV_PRINT_GETTER(std::optional<TPrinterSettings>, GetPrinterDevMode, PrinterDevMode)
#undef OV_PRINT_GETTER

bool TXLSFile::GetPrintLeftToRight()
{
    TWorkSheet* sheet = Sheet();
    // Written out instead of using the macro because the fallback is a fixed true, whatever the
    // default settings hold.
    return sheet ? sheet->Print.LeftToRight : true;
}

bool TXLSFile::GetAutoRowHeight(int32_t row)
{
    TWorkSheet* sheet = Sheet();
    return sheet ? sheet->Cells.RowList.IsAutoRowHeight(row - 1) : true;
}

int32_t TXLSFile::GetColumnFormat(int32_t col)
{
    TWorkSheet* sheet = Sheet();
    return sheet ? sheet->GetColXF(col - 1) : 0;
}

int32_t TXLSFile::GetRowFormat(int32_t row)
{
    TWorkSheet* sheet = Sheet();
    return sheet ? sheet->GetRowXF(row - 1) : 0;
}

TXlsColor TXLSFile::GetColorPalette(int32_t index)
{
    // Only the low seven bits of the index count, and they are 1-based: 129 & 127 is 1, which is
    // palette position 0. SetColorPalette maps its index the same way, so both reach the same
    // entry.
    return Book().Globals.GetColorPalette((index & 127) - 1);
}

// Gathers one cell format from three lists: the XF record itself, the font it points to and the
// text of its number format. The index is the 0-based XF number, as found in the XF field of a
// cell value.
void TXLSFile::GetFormatList(int32_t index, TAdapterFormat& format)
{
    const TWorkbookGlobals& globals = Book().Globals;
    if (index < 0 || index >= globals.XF.Count()) {
        RaiseRec(rmIndexOutOfRange, index, "FormatList", 0, globals.XF.Count());
    }
    const TXFRecord& xf = *globals.XF.Items(static_cast<size_t>(index));
    // There is no font 4: indexes above it are one higher than the font's position.
    int32_t font = xf.FontIndex();
    // The missing number itself falls back to the first font, while 5 becomes position 4.
    if (font == 4) {
        font = 0;
    } else if (font > 4) {
        font -= 1;
    }
    // A number past the end of the font list also falls back to the first font, so the lookup
    // below stays within the list.
    if (font >= globals.Fonts.Count()) font = 0;
    // Clears what the caller's structure held before; with an empty font list the font part keeps
    // these defaults.
    format = TAdapterFormat();
    if (globals.Fonts.Count() > 0) {
        const TFontRecord& record = *globals.Fonts.Items(static_cast<size_t>(font));
        format.Font.Name = record.Name();
        format.Font.Height = record.Height();
        // Colour numbers leave here 1-based, the base GetColorPalette expects; the fill pattern
        // and fill colours below are shifted by one likewise.
        format.Font.ColorIndex = record.ColorIndex() + 1;
        format.Font.Style = record.Style();
        format.Font.Underline = record.Underline();
    }
    // The arguments are a byte offset in the record and a bit shift. Styles take four bits, so
    // left and right share byte 10 and top and bottom byte 11. Colours take seven bits: left and
    // right sit in the word at 12, top, bottom and diagonal at shifts 0, 7 and 14 of the 32-bit
    // value at 14.
    format.Left = {xf.BorderStyle(10, 0), xf.BorderColor(12, 0)};
    format.Right = {xf.BorderStyle(10, 4), xf.BorderColor(12, 7)};
    format.Top = {xf.BorderStyle(11, 0), xf.BorderColor32(14, 0)};
    format.Bottom = {xf.BorderStyle(11, 4), xf.BorderColor32(14, 7)};
    format.DiagonalStyle = xf.DiagonalStyle();
    format.DiagonalColor = xf.BorderColor32(14, 14);
    format.DiagonalKind = xf.DiagonalKind();
    format.Format = globals.Formats.GetFormat(xf.FormatIndex());
    format.FillPattern = xf.FillPattern() + 1;
    format.FillFore = xf.PatternColor() + 1;
    format.FillBack = xf.PatternBackColor() + 1;
    format.HAlign = xf.HAlignment();
    format.VAlign = xf.VAlignment();
    TXFProtection protection = xf.GetProtection();
    format.Locked = protection.Locked;
    format.Hidden = protection.Hidden;
    format.ParentStyle = protection.ParentStyle;
    format.Wrap = protection.Wrap;
    format.Shrink = protection.Shrink;
    format.Unused = protection.Unused;
    format.Indent = protection.Indent;
}

bool TXLSFile::GetShowGridLines()
{
    TWorkSheet* sheet = Sheet();
    return sheet ? sheet->ShowGridLines() : true;
}

bool TXLSFile::GetHeadingsHidden()
{
    TWorkSheet* sheet = Sheet();
    return sheet ? sheet->HeadingsHidden() : true;
}

void TXLSFile::GetCellMergedBounds(int32_t row, int32_t col, TXlsRect& range)
{
    TWorkSheet* sheet = Sheet();
    if (!sheet) return;
    TXlsRange bounds = sheet->CellMergedBounds(row - 1, col - 1);
    // The rectangle is filled as left, top, right, bottom, so columns come before rows here, the
    // reverse of the argument order.
    range = {bounds.FirstCol + 1, bounds.FirstRow + 1, bounds.LastCol + 1, bounds.LastRow + 1};
}

int32_t TXLSFile::GetSheetCount()
{
    return Book().Globals.SheetCount();
}

// Only the value is given; the other fields of the cell, its format among them, go in with the
// defaults of TXlsCellValue. Use SetCellValueX to choose them.
void TXLSFile::SetCellValue(int32_t row, int32_t col, const TVariant& value)
{
    TXlsCellValue cell;
    cell.Value = value;
    SetCellValueX(row, col, cell);
}

void TXLSFile::SetCellValueX(int32_t row, int32_t col, const TXlsCellValue& value)
{
    // Subtracts the range offset that SetRangeCellValueX adds again, so the column stays absolute
    // whatever range is selected.
    SetRangeCellValueX(row, col - rangeFirstCol_ - 1, value);
}

void TXLSFile::SetRangeCellValue(int32_t row, int32_t col, const TVariant& value)
{
    TXlsCellValue cell;
    cell.Value = value;
    SetRangeCellValueX(row, col, cell);
}

void TXLSFile::SetRangeCellValueX(int32_t row, int32_t col, const TXlsCellValue& value)
{
    if (TWorkSheet* sheet = Sheet()) sheet->SetValue(row - 1, rangeFirstCol_ + col, value);
}

void TXLSFile::SetAutoRowHeight(int32_t row, bool automatic)
{
    if (TWorkSheet* sheet = Sheet()) sheet->SetAutoRowHeight(row - 1, automatic);
}

void TXLSFile::SetColumnFormat(int32_t col, int32_t xf)
{
    if (TWorkSheet* sheet = Sheet()) sheet->SetColXF(col - 1, xf);
}

void TXLSFile::SetRowFormat(int32_t row, int32_t xf)
{
    if (TWorkSheet* sheet = Sheet()) sheet->SetRowXF(row - 1, xf);
}

void TXLSFile::SetShowGridLines(bool show)
{
    if (TWorkSheet* sheet = Sheet()) sheet->SetShowGridLines(show);
}


void TXLSFile::SetColumnWidth(int32_t col, int32_t width)
{
    if (TWorkSheet* sheet = Sheet()) sheet->SetColWidth(col - 1, width);
}

void TXLSFile::SetRowHeight(int32_t row, int32_t height)
{
    if (TWorkSheet* sheet = Sheet()) sheet->SetRowHeight(row - 1, height);
}

void TXLSFile::SetColorPalette(int32_t index, TXlsColor color)
{
    Book().Globals.SetColorPalette((index & 127) - 1, color);
}

// Renames through the sheet list in the globals and not through Sheet(), so it also works when the
// active tab is not a worksheet.
void TXLSFile::SetActiveSheetName(const std::u16string& name)
{
    TWorkbookGlobals& globals = Book().Globals;
    int32_t index = activeSheet_ - 1;
    if (index < 0 || index >= globals.SheetCount()) return;
    std::u16string old = globals.SheetName(index);
    // Without this test, setting the present name again would fail, as Add refuses a name that is
    // already in the list.
    if (old == name) return;
    // Add comes first because it raises an error on a duplicate: the old name is then still
    // registered and the sheet record unchanged.
    globals.SheetNames.Add(name);
    globals.SheetNames.Remove(old);
    globals.BoundSheetRecords[static_cast<size_t>(index)]->SetSheetName(name);
}

void TXLSFile::SetComment(int32_t row, int32_t pos, const std::u16string& text)
{
    TWorkSheet* sheet = Sheet();
    if (!sheet) return;
    // An empty text removes the note instead of storing an empty one.
    if (text.empty()) {
        sheet->DeleteNote(row - 1, pos);
    } else {
        sheet->SetNoteText(row - 1, pos, text);
    }
    // Forces the picture rows to be worked out again on the next query.
    rowPicturesValid_ = false;
}

// Looks in the first column of the selected range for cells whose text equals the mark exactly,
// sets a horizontal page break at each such row and clears the cell. Numbers and other values that
// are not text never match.
void TXLSFile::MakePageBreaks(const std::u16string& mark)
{
    TWorkSheet* sheet = Sheet();
    if (!sheet) return;
    for (int32_t row = sheet->Cells.CellList.Count() - 1; row >= 0; --row) {
        TXlsCellValue cell = sheet->Cells.CellList.GetValue(row, rangeFirstCol_);
        const auto* text = std::get_if<std::u16string>(&cell.Value);
        if (!text || *text != mark) continue;
        sheet->HPageBreaks.InsertHPageBreak(static_cast<uint16_t>(row));
        TXlsCellValue empty;
        sheet->SetValue(row, rangeFirstCol_, empty);
    }
}

// Uses the same test as MakePageBreaks but deletes the marked rows. The loop must run from the
// bottom up, because a deletion moves the rows below it up: with marks at indexes 3 and 4, going
// down would delete 3, move the second mark to 3 and go on at 4, missing it.
void TXLSFile::DeleteMarkedRows(const std::u16string& mark)
{
    TWorkSheet* sheet = Sheet();
    if (!sheet) return;
    for (int32_t row = sheet->Cells.CellList.Count() - 1; row >= 0; --row) {
        TXlsCellValue cell = sheet->Cells.CellList.GetValue(row, rangeFirstCol_);
        const auto* text = std::get_if<std::u16string>(&cell.Value);
        if (text && *text == mark) Book().DeleteRows(activeSheet_ - 1, row, 1);
    }
}

namespace {

// The storages of embedded objects among the document's top-level entries.
class TStorageListEmbeddings : public TEmbeddedStorages {
public:
    // Keeps a reference only. The object is made for a single insert call and must not outlive the
    // storage list.
    explicit TStorageListEmbeddings(TXlsStorageList& list) : list_(list) { }

    // The entry must be a storage; a plain stream that happens to have this name does not count.
    bool Has(uint32_t id) const override
    {
        const TXlsStorage* entry = list_.Find(Name(id));
        return entry && entry->IsStorage;
    }

    // The next free id after the original's, so that the copies of one object stay together.
    uint32_t Copy(uint32_t id) override
    {
        const TXlsStorage* source = list_.Find(Name(id));
        if (!source) RaiseRec(rmLogicalError);
        // The search passes over names held by any entry, storage or stream, and over 0, which the
        // sum reaches when the id is the largest 32-bit value. With 0x11 taken, a copy of 0x10
        // gets 0x12.
        uint32_t made = id + 1;
        while (made == 0 || list_.Find(Name(made))) ++made;
        list_.AddCopy(*source, Name(made));
        return made;
    }

private:
    // Builds the entry name from the prefix and eight upper-case hexadecimal digits, highest
    // first: 0x1A2B gives MBD00001A2B. The zero padding matters, since entries are looked up by
    // the full name.
    static std::u16string Name(uint32_t id)
    {
        static const char16_t kDigits[] = u"0123456789ABCDEF";
        std::u16string name = u"MBD";
        for (int shift = 28; shift >= 0; shift -= 4) name += kDigits[(id >> shift) & 0xF];
        return name;
    }

    TXlsStorageList& list_;
};

}  // namespace

void TXLSFile::InsertSheets(int32_t first, int32_t count)
{
    // Stays empty for a workbook that has no storage list, and the workbook then receives a null
    // pointer.
    std::optional<TStorageListEmbeddings> embeddings;
    if (storages_) embeddings.emplace(*storages_);
    Book().InsertSheets(activeSheet_ - 1, first - 1, count, embeddings ? &*embeddings : nullptr);
    // Keeps the same sheet active when sheets are inserted at or before it: with sheet 3 active,
    // inserting two at position 2 makes it 5.
    if (count > 0 && activeSheet_ >= first) activeSheet_ += count;
    rowPicturesValid_ = false;
}

void TXLSFile::InsertAndCopyRows(int32_t firstRow, int32_t lastRow, int32_t destRow, int32_t count, bool onlyFormulas)
{
    // Rows are 1-based here and 0-based in the workbook, while count is passed on unchanged.
    // Nothing happens when the active tab is not a worksheet.
    if (!Sheet()) return;
    std::optional<TStorageListEmbeddings> embeddings;
    if (storages_) embeddings.emplace(*storages_);
    Book().InsertAndCopyRows(activeSheet_ - 1, firstRow - 1, lastRow - 1, destRow - 1, count, onlyFormulas,
                             embeddings ? &*embeddings : nullptr);
}

void TXLSFile::DeleteRows(int32_t row, int32_t count)
{
    if (!Sheet()) return;
    Book().DeleteRows(activeSheet_ - 1, row - 1, count);
}

// The index is sheet-wide, as in GetPictureProperties, and kind must be a value of
// TXlsPictureKind, since it is cast without a check.
void TXLSFile::AssignPicture(int32_t index, std::span<const uint8_t> data, int32_t kind)
{
    TWorkSheet* sheet = Sheet();
    if (!sheet || !sheet->Drawing) return;
    sheet->Drawing->AssignPicture(index, data, static_cast<TXlsPictureKind>(kind));
    rowPicturesValid_ = false;
}

// Builds a whole compound file: first the entries kept from opening or given to AddStream, then a
// Workbook stream written anew from the record model. The output stream is touched only in the
// last step, so an error while the records are written leaves it as it was.
void TXLSFile::SaveToStream(TStream& stream)
{
    TCompoundWriter writer;
    if (storages_) storages_->WriteToStorage(writer, TCompoundWriter::Root, u"Workbook");
    TByteSink workbook;
    // Room for the stream as it was read and a little more: no copies while it grows.
    workbook.Reserve(static_cast<size_t>(loadedSize_ + loadedSize_ / 8 + 65536));
    Book().SaveToStream(workbook);
    writer.AddStream(TCompoundWriter::Root, u"Workbook", workbook.TakeBytes());
    writer.SaveToStream(stream);
}

std::vector<uint8_t> TXLSFile::SaveToBytes()
{
    TMemoryStream stream;
    SaveToStream(stream);
    return stream.TakeBytes();
}

void TXLSFile::SaveToFile(const std::string& fileNameUtf8)
{
    // Written beside the target and renamed over it only when complete: a failure leaves the
    // old file as it was.
    TAtomicFileStream file(fileNameUtf8);
    try {
        SaveToStream(file);
    } catch (const EWriteError&) {
        // The stream knows only how many bytes went; the file knows why the rest did not (a
        // full disk), which the user can act on.
        if (file.WriteErrno() != 0)
            throw EWriteError("Cannot write file \"" + fileNameUtf8 + "\": " + std::strerror(file.WriteErrno()));
        // With no system error recorded there is no better reason to give, so the first exception
        // goes on unchanged.
        throw;
    }
    // Reached only after a complete write, since both throws above leave the function before it.
    file.Commit();
}

// Adds a top-level stream to be written with the next save. The bytes are copied, so the caller's
// buffer may go away after the call.
void TXLSFile::AddStream(const std::u16string& name, std::span<const uint8_t> bytes)
{
    // A new workbook, or one opened from a bare record stream, has no storage list yet.
    if (!storages_) storages_ = std::make_unique<TXlsStorageList>();
    // An existing entry of that name keeps its place and gets the new bytes, so no name occurs
    // twice.
    if (TXlsStorage* kept = storages_->Find(name)) {
        kept->Data.SetBytes(std::vector<uint8_t>(bytes.begin(), bytes.end()));
        return;
    }
    auto stream = std::make_unique<TXlsStorage>();
    stream->Name = name;
    stream->Data.SetBytes(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    storages_->Add(std::move(stream));
}

// Changes which tab the saved workbook shows as active. It does not touch activeSheet_, so the
// getters go on reading the same sheet. An index below 1 or a workbook without a window record is
// ignored.
void TXLSFile::SelectSheet(int32_t index)
{
    TWorkbook& book = Book();
    if (!book.Globals.Window1 || index < 1) return;
    // Only one sheet is selected: the tab that was active gives its selection up.
    if (TWorkSheet* old = book.WorkSheets(book.ActiveSheet())) old->SetSelected(false);
    book.Globals.Window1->SetActiveSheet(static_cast<uint16_t>(index - 1));
    // Selecting after the old tab was deselected also covers the case where both are the same
    // sheet: it ends up selected.
    if (index - 1 < book.SheetCount()) book.Sheets[static_cast<size_t>(index - 1)]->SetSelected(true);
}

int32_t TXLSFile::GetMaxRow()
{
    TWorkSheet* sheet = Sheet();
    return sheet ? sheet->Cells.CellList.Count() : 0;
}

// Walks through all rows on each call, so a caller that loops over columns should keep the result.
// Rows without cells are skipped; the largest 0-based column plus one gives the 1-based answer,
// and 0 means no cells at all.
int32_t TXLSFile::GetMaxCol()
{
    TWorkSheet* sheet = Sheet();
    if (!sheet) return 0;
    int32_t result = 0;
    const TCellList& cells = sheet->Cells.CellList;
    for (int32_t row = 0; row < cells.Count(); ++row) {
        const TCellRecordList* list = cells.Row(row);
        if (list && list->Count() > 0) result = std::max(result, cells.GetRowMaxColumn(row) + 1);
    }
    return result;
}

// Goes by the row records and not by the cells: a row that has a record but no cell is not empty.
// Rows outside the cell list count as empty.
bool TXLSFile::IsEmptyRow(int32_t row)
{
    TWorkSheet* sheet = Sheet();
    if (!sheet || row < 1 || row > sheet->Cells.CellList.Count()) return true;
    return !sheet->Cells.RowList.HasRow(row - 1);
}

// Together with ColByIndex and ColIndex this lets a caller visit only the cells a row really has,
// in sorted column order, instead of each column up to GetMaxCol.
int32_t TXLSFile::ColIndexCount(int32_t row)
{
    TWorkSheet* sheet = Sheet();
    const TCellRecordList* list = sheet ? sheet->Cells.CellList.Row(row - 1) : nullptr;
    return list ? list->Count() : 0;
}

// The index is 0-based and the column returned is 1-based, so 0 can stand for no such cell. For
// cells in columns 2 and 5, index 1 gives 5.
int32_t TXLSFile::ColByIndex(int32_t row, int32_t index)
{
    TWorkSheet* sheet = Sheet();
    const TCellRecordList* list = sheet ? sheet->Cells.CellList.Row(row - 1) : nullptr;
    if (!list || index < 0 || index >= list->Count()) return 0;
    return list->SortedColumn(static_cast<size_t>(index)) + 1;
}

// The inverse of ColByIndex, found by a linear search: with cells in columns 2 and 5, column 5
// gives 1. Since 0 is a valid index, a missing cell gives -1.
int32_t TXLSFile::ColIndex(int32_t row, int32_t col)
{
    TWorkSheet* sheet = Sheet();
    const TCellRecordList* list = sheet ? sheet->Cells.CellList.Row(row - 1) : nullptr;
    if (!list) return -1;
    for (int32_t i = 0; i < list->Count(); ++i) {
        if (list->SortedColumn(static_cast<size_t>(i)) + 1 == col) return i;
    }
    return -1;
}

bool TXLSFile::IsWorksheet(int32_t index)
{
    return Book().IsWorkSheet(index - 1);
}

int32_t TXLSFile::GetFormatListCount()
{
    return Book().Globals.XF.Count();
}

TXLSImport::~TXLSImport()
{
    CloseFile();
}

// The former file is closed first and file_ is set only after everything has succeeded. If opening
// fails, the component is left with no file and later calls throw from Open().
void TXLSImport::OpenFile(const std::string& fileNameUtf8)
{
    if (!Adapter) throw EXlsRecError(0, "There is no Adapter linked to the report");
    CloseFile();
    std::unique_ptr<TExcelFile> file = Adapter->CreateExcelFile();
    file->CreateWorkbook();
    file->OpenFile(fileNameUtf8);
    // Runs the tab that is active already through SelectSheet, so that it is also marked as
    // selected in the workbook.
    file->SelectSheet(file->GetActiveSheet());
    file_ = std::move(file);
}

void TXLSImport::OpenWorkbookStream(TStream& stream)
{
    if (!Adapter) throw EXlsRecError(0, "There is no Adapter linked to the report");
    CloseFile();
    std::unique_ptr<TExcelFile> file = Adapter->CreateExcelFile();
    file->CreateWorkbook();
    file->OpenWorkbookStream(stream);
    file->SelectSheet(file->GetActiveSheet());
    file_ = std::move(file);
}

// The file is closed before its workbook is freed, and the object goes last. A second call finds
// file_ empty and returns, so the destructor and both open methods can call it without a test.
void TXLSImport::CloseFile()
{
    if (!file_) return;
    file_->CloseFile();
    file_->FreeWorkbook();
    file_.reset();
}

TExcelFile& TXLSImport::Open() const
{
    if (!file_) throw EXlsRecError(0, "There is no open file");
    return *file_;
}

// The reference is valid only until CloseFile or the next open, both of which destroy the file.
TExcelFile& TXLSImport::File() const
{
    return Open();
}

int32_t TXLSImport::GetActiveSheet()
{
    return Open().GetActiveSheet();
}

void TXLSImport::SetActiveSheet(int32_t value)
{
    // Both calls are needed: this one sets the sheet the getters read, while SelectSheet moves the
    // active tab inside the workbook and leaves the reading sheet alone.
    Open().SetActiveSheet(value);
    Open().SelectSheet(value);
}

std::u16string TXLSImport::GetActiveSheetName()
{
    return Open().GetActiveSheetName();
}
TVariant TXLSImport::GetCellValue(int32_t row, int32_t col)
{
    return Open().GetCellValue(row, col);
}
TXlsCellValue TXLSImport::GetCellValueX(int32_t row, int32_t col)
{
    return Open().GetCellValueX(row, col);
}
// Fetches the whole cell for one flag, as GetCellFormat does for the format number. Code that
// needs several of these should call GetCellValueX once.
bool TXLSImport::GetIsFormula(int32_t row, int32_t col)
{
    return Open().GetCellValueX(row, col).IsFormula;
}
int32_t TXLSImport::GetCellFormat(int32_t row, int32_t col)
{
    return Open().GetCellValueX(row, col).XF;
}
int32_t TXLSImport::GetMaxRow()
{
    return Open().GetMaxRow();
}
int32_t TXLSImport::GetMaxCol()
{
    return Open().GetMaxCol();
}
int32_t TXLSImport::GetSheetCount()
{
    return Open().GetSheetCount();
}
int32_t TXLSImport::GetColumnWidth(int32_t col)
{
    return Open().GetColumnWidth(col);
}
int32_t TXLSImport::GetRowHeight(int32_t row)
{
    return Open().GetRowHeight(row);
}
bool TXLSImport::GetAutoRowHeight(int32_t row)
{
    return Open().GetAutoRowHeight(row);
}
// Takes a 1-based colour number such as the font and fill colours filled in by GetFormatList.
TXlsColor TXLSImport::GetColorPalette(uint8_t index)
{
    return Open().GetColorPalette(index);
}
int32_t TXLSImport::GetFormatListCount()
{
    return Open().GetFormatListCount();
}
void TXLSImport::GetFormatList(int32_t index, TAdapterFormat& format)
{
    Open().GetFormatList(index, format);
}
// When the active tab is not a worksheet, this and the other page setup getters return default
// settings instead of failing; without an open file they throw.
bool TXLSImport::GetPrintHCentered()
{
    return Open().GetPrintHCentered();
}
bool TXLSImport::GetPrintVCentered()
{
    return Open().GetPrintVCentered();
}
bool TXLSImport::GetPrintGridLines()
{
    return Open().GetPrintGridLines();
}
bool TXLSImport::GetPrintHeadings()
{
    return Open().GetPrintHeadings();
}
std::u16string TXLSImport::GetPageHeader()
{
    return Open().GetPageHeader();
}
std::u16string TXLSImport::GetPageFooter()
{
    return Open().GetPageFooter();
}
double TXLSImport::GetMarginLeft()
{
    return Open().GetMarginLeft();
}
double TXLSImport::GetMarginRight()
{
    return Open().GetMarginRight();
}
double TXLSImport::GetMarginTop()
{
    return Open().GetMarginTop();
}
double TXLSImport::GetMarginBottom()
{
    return Open().GetMarginBottom();
}
int32_t TXLSImport::GetPrintScale()
{
    return Open().GetPrintScale();
}
int32_t TXLSImport::GetPrintFitWidth()
{
    return Open().GetPrintFitWidth();
}
int32_t TXLSImport::GetPrintFitHeight()
{
    return Open().GetPrintFitHeight();
}
bool TXLSImport::GetPrintLeftToRight()
{
    return Open().GetPrintLeftToRight();
}
bool TXLSImport::GetPrintLandscape()
{
    return Open().GetPrintLandscape();
}
bool TXLSImport::GetPrintNoPrinterData()
{
    return Open().GetPrintNoPrinterData();
}
bool TXLSImport::GetPrintNoColor()
{
    return Open().GetPrintNoColor();
}
bool TXLSImport::GetPrintNoOrientation()
{
    return Open().GetPrintNoOrientation();
}
bool TXLSImport::GetPrintFitToPage()
{
    return Open().GetPrintFitToPage();
}
std::optional<TPrinterSettings> TXLSImport::GetPrinterDevMode()
{
    return Open().GetPrinterDevMode();
}
bool TXLSImport::GetShowGridLines()
{
    return Open().GetShowGridLines();
}
// The range keeps the caller's values when the active tab is not a worksheet, so set it before the
// call.
void TXLSImport::GetCellMergedBounds(int32_t row, int32_t col, TXlsRect& range)
{
    Open().GetCellMergedBounds(row, col, range);
}

}  // namespace ov::xlsrec
