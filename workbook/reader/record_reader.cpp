// TXLSRecordReader: walks the records of a workbook and hands each to the model part it fills.
#include "workbook/reader/record_reader.h"

#include "workbook/reader/body_reader.h"
#include "workbook/reader/cell_format.h"
#include "workbook/reader/merged_cells.h"
#include "workbook/reader/number_format.h"
#include "workbook/reader/shared_strings.h"
#include "workbook/reader/xls_font.h"
#include "workbook/reader/xls_palette.h"

#include <algorithm>

namespace ov::xls {

namespace {

// A PALETTE record replaces entries 8..63 at most.
constexpr uint16_t kMaxPaletteColors = 56;

}  // namespace

TXLSRecordReader::TXLSRecordReader(TXLSReadTarget target) : target_(target)
{
}

void TXLSRecordReader::ReadRecords(TXLSStream& stream, TExcelVersion version)
{
    version_ = version;
    TXLSRecord record;
    for (;;) {
        // The shared string table reads itself from the stream and keeps the data it read
        // (its keys point into it), so its records are not copied into a record first.
        if (stream.PeekRecordId() == BIFF_SST) {
            TXLSRecordHeader header;
            stream.ReadHeader(header);
            target_.SST.ReadSST(stream, header.Length);
            continue;
        }
        if (!stream.ReadRecord(record, true)) break;
        if (record.RecId == BIFF_FILEPASS) {
            StartFilePassDecryption(stream, record.Data, version_, OnPassword);
            continue;
        }
        if (!HandleRecord(record) && OnOtherRecord) OnOtherRecord(record);
    }
    target_.Formats.FinishRead();
    target_.Fonts.FinishRead();
}

bool TXLSRecordReader::HandleRecord(const TXLSRecord& record)
{
    switch (record.RecId) {
    case BIFF_FONT:
    case BIFF_FONT_B3:
        ReadFont(record);
        return true;
    case BIFF_XF:
    case BIFF_XF_B3:
    case BIFF_XF_B4:
        ReadCellFormat(record);
        return true;
    case BIFF_FORMAT:
        ReadNumberFormat(record);
        return true;
    case BIFF_SST:
        target_.SST.ReadSST(record);
        return true;
    case BIFF_MERGEDCELLS:
        ReadMergedCellsRecord(record.Data, target_.Merged);
        return true;
    case BIFF_PALETTE:
        // The colours are taken, the record is kept as well.
        ReadPalette(record);
        return false;
    default:
        return false;
    }
}

void TXLSRecordReader::ReadFont(const TXLSRecord& record)
{
    ReadFontRecord(record.Data, version_, target_.Fonts.Add());
    // Files leave font index 4 out (their fifth FONT record is font 5): an empty font takes
    // its place, so that the font indexes of cell formats and text runs stay right.
    if (target_.Fonts.Count() == 4) target_.Fonts.Add();
}

void TXLSRecordReader::ReadCellFormat(const TXLSRecord& record)
{
    // BIFF2 keeps its cell formats in the cells; BIFF3-4 formats are taken as they are not
    // read, so that the indexes of later formats stay right.
    if (version_ <= xvExcel21) return;
    TCellFormat& format = target_.Formats.Add();
    if (version_ >= xvExcel50) ReadXFRecord(record.Data, version_, format);
}

void TXLSRecordReader::ReadNumberFormat(const TXLSRecord& record)
{
    int32_t index = 0;
    std::u16string text;
    ReadFormatRecord(record.Data, version_, index, text);
    target_.Formats.NumberFormats().AddWithIndex(text, index, 0);
}

void TXLSRecordReader::ReadPalette(const TXLSRecord& record)
{
    TBodyReader body(record.Data, "PALETTE");
    uint16_t count = std::min(body.Word(), kMaxPaletteColors);
    for (uint16_t i = 0; i < count; ++i) {
        uint32_t rgb = body.DWord();  // red, green, blue, unused
        body.Check();
        target_.Palette.SetPalette(8 + i, rgb & 0xFFFFFF);
    }
}

}  // namespace ov::xls
