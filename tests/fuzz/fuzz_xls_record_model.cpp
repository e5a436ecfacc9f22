// Fuzz target: loading any bytes into the record model, as a compound document or as a bare
// workbook stream, and calling every read operation of the adapter on each sheet.
#include "platform/core/exception.h"
#include "platform/core/memory_stream.h"
#include "workbook/adapter/xls_adapter.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

using namespace ov::xlsrec;

// Each call may fail on its own (a picture that is no picture, a damaged comment): that is a
// clean failure of that call only.
template <class F> void Try(F&& call)
{
    try {
        call();
    } catch (const ov::Exception&) {
    }
}

// Reads whichever sheet is active, so the caller must set it first. A throw from a call outside
// the inner guards ends this sheet only, since ReadAll wraps the whole call.
void ReadSheet(TXLSFile& file)
{
    Try([&] { file.GetActiveSheetName(); });
    int32_t rows = file.GetMaxRow(), cols = file.GetMaxCol();
    for (int32_t row = 1; row <= rows && row <= 300; ++row) {
        // One guard covers the row's own getters. If one throws, the rest of them are skipped, but
        // the cells of the row are still read below.
        Try([&] {
            file.GetRowHeight(row);
            file.GetAutoRowHeight(row);
            file.GetRowFormat(row);
            file.IsEmptyRow(row);
            file.GetRangeColCount(row);
            // Feeds each column found by index back into the reverse lookup; the result is not
            // compared.
            for (int32_t i = 0; i < file.ColIndexCount(row) && i < 300; ++i)
                file.ColIndex(row, file.ColByIndex(row, i));
            for (int32_t n = 0; n < file.GetCommentsCount(row); ++n) file.GetComment(row, n);
        });
        for (int32_t col = 1; col <= cols && col <= 256; ++col) {
            Try([&] {
                TXlsCellValue cell = file.GetCellValueX(row, col);
                // A cell may carry an XF outside the format list, so the index is checked before
                // it is used.
                if (cell.XF >= 0 && cell.XF < file.GetFormatListCount()) {
                    TAdapterFormat format;
                    file.GetFormatList(cell.XF, format);
                }
                TXlsRect range;
                file.GetCellMergedBounds(row, col, range);
            });
        }
    }
    // Goes to column 256 whatever GetMaxCol says, so columns past the used area are asked for too.
    for (int32_t col = 1; col <= 256; ++col) {
        file.GetColumnWidth(col);
        file.GetColumnFormat(col);
    }
    file.GetDefaultColWidth();
    file.GetDefaultRowHeight();
    file.GetPrintHCentered();
    file.GetPrintVCentered();
    file.GetPrintGridLines();
    file.GetPrintHeadings();
    file.GetPrintGridSet();
    file.GetPageHeader();
    file.GetPageFooter();
    file.GetMarginLeft();
    file.GetMarginRight();
    file.GetMarginTop();
    file.GetMarginBottom();
    file.GetPrintPaperSize();
    file.GetPrintScale();
    file.GetPrintPageStart();
    file.GetPrintFitWidth();
    file.GetPrintFitHeight();
    file.GetPrintHRes();
    file.GetPrintVRes();
    file.GetPrintHeaderMargin();
    file.GetPrintFooterMargin();
    file.GetPrintCopies();
    file.GetPrintLeftToRight();
    file.GetPrintLandscape();
    file.GetPrintNoPrinterData();
    file.GetPrintNoColor();
    file.GetPrintDraft();
    file.GetPrintNotes();
    file.GetPrintNoOrientation();
    file.GetPrintUsePageStart();
    file.GetPrintFitToPage();
    file.GetPrinterDevMode();
    file.GetShowGridLines();
    file.GetHeadingsHidden();
    // Runs before the per-row picture queries that follow.
    file.RefreshPictureRows();
    // The count for row 0 bounds n, which GetPictureProperties below takes without a row.
    int32_t pictures = file.GetPicturesInRow(0);
    for (int32_t n = 0; n < pictures && n < 50; ++n) {
        Try([&] {
            ov::TMemoryStream data;
            file.GetPicture(0, n, data);
            TXlsPictureProperties properties;
            file.GetPictureProperties(n, properties);
            // Asks again with the row the picture itself reports, which comes from the fuzzed
            // document.
            file.GetPicturesInRow(properties.Row1);
        });
    }
}

// Runs outside the caller's try block, so the calls here without a Try, such as the counts and
// SetActiveSheet, must not throw on a workbook that has loaded: an exception from them ends the
// run.
void ReadAll(TXLSFile& file)
{
    for (int32_t i = 0; i < 64; ++i) Try([&] { file.GetColorPalette(i); });
    // Ranges count from 0, while the sheets below count from 1.
    for (int32_t n = 0; n < file.GetRangeCount() && n < 100; ++n) {
        Try([&] {
            file.GetRangeName(n);
            file.GetRangeR1(n);
            file.GetRangeR2(n);
            file.GetRangeC1(n);
            file.GetRangeC2(n);
            file.GetRangeSheet(n);
        });
    }
    int32_t sheets = file.GetSheetCount();
    for (int32_t sheet = 1; sheet <= sheets && sheet <= 20; ++sheet) {
        // Must come before ReadSheet, which takes no sheet number and would otherwise read the
        // previous sheet again.
        file.SetActiveSheet(sheet);
        Try([&] { file.SelectSheet(sheet); });
        // The answer is not used, so sheets that are not worksheets go through ReadSheet as well.
        file.IsWorksheet(sheet);
        Try([&] { ReadSheet(file); });
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes(data, data + size);
    TXLSAdapter adapter;
    // The same bytes are tried twice, first as a bare workbook stream and then as a compound
    // document. Each pass has a new file object, but both share the adapter.
    for (int asCompound = 0; asCompound < 2; ++asCompound) {
        TXLSFile file(&adapter);
        try {
            if (asCompound) {
                file.OpenCompoundBytes(bytes);
            } else {
                ov::TMemoryStream stream;
                // With empty input data may be null, so nothing is written and an empty stream is
                // opened.
                if (size > 0) stream.WriteBuffer(data, static_cast<int64_t>(size));
                // The stream is destroyed at the end of this block, before ReadAll, so the file
                // must have taken what it needs from it by then.
                file.OpenWorkbookStream(stream);
            }
        } catch (const ov::Exception&) {
            // Moves on to the next pass, so bytes refused as a bare stream are still tried as a
            // compound document.
            continue;  // a damaged workbook is a clean failure
        }
        ReadAll(file);
    }
    return 0;
}
