// Fuzz target: the workbook model's record parsers fed from any bytes taken as records.
#include "workbook/reader/cell_format.h"
#include "workbook/reader/merged_cells.h"
#include "workbook/reader/number_format.h"
#include "workbook/reader/shared_strings.h"
#include "workbook/reader/xls_font.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

using namespace ov::xls;

struct TModel {
    TXFonts fonts;
    TCellFormats formats {&fonts};
    TSST2 sst {&fonts};
    TMergedCells merged;
};

void Handle(TModel& model, const TXLSRecord& record, TExcelVersion version)
{
    switch (record.RecId) {
    case 0x0031: {
        TXFont& font = model.fonts.Add();
        ReadFontRecord(record.Data, version, font);
        break;
    }
    case 0x00E0:
        ReadXFRecord(record.Data, version, model.formats.Add());
        break;
    case 0x041E: {
        int32_t index;
        std::u16string text;
        ReadFormatRecord(record.Data, version, index, text);
        model.formats.NumberFormats().AddWithIndex(text, index, 0);
        break;
    }
    case 0x00FC:
        model.sst.ReadSST(record);
        for (int32_t i = 0; i < model.sst.EntryCount(); ++i) model.sst.GetText(*model.sst.Entry(uint32_t(i)));
        break;
    case 0x00E5:
        ReadMergedCellsRecord(record.Data, model.merged);
        model.merged.MoveAreas(0, 2, 255, 65535, 0, 3);
        break;
    default:
        break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    TExcelVersion version = data[0] & 1 ? xvExcel97 : xvExcel50;
    TModel model;
    size_t pos = 1;
    try {
        // Records: id and length (16 bits each), then the data; CONTINUE records (0x003C)
        // are joined to the record before them.
        std::vector<TXLSRecord> records;
        while (pos + 4 <= size) {
            uint16_t id = uint16_t(data[pos] | (data[pos + 1] << 8));
            size_t length = std::min<size_t>(data[pos + 2] | (data[pos + 3] << 8), size - pos - 4);
            const uint8_t* body = data + pos + 4;
            pos += 4 + length;
            if (id == 0x003C && !records.empty()) {
                TXLSRecord& last = records.back();
                last.ContinueStarts.push_back(uint32_t(last.Data.size()));
                last.Data.insert(last.Data.end(), body, body + length);
                continue;
            }
            records.push_back({id, int64_t(pos), std::vector<uint8_t>(body, body + length), {}});
        }
        for (const TXLSRecord& record : records) Handle(model, record, version);
        model.formats.FinishRead();
    } catch (const ov::Exception&) {
        // A damaged record is a clean failure.
    }
    return 0;
}
