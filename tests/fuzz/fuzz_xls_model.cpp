// Fuzz target: the workbook model's record handlers fed from any bytes taken as records.
#include "workbook/reader/cell_format.h"
#include "workbook/reader/merged_cells.h"
#include "workbook/reader/record_ids.h"
#include "workbook/reader/record_reader.h"
#include "workbook/reader/shared_strings.h"
#include "workbook/reader/xls_font.h"
#include "workbook/reader/xls_palette.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

using namespace ov::xls;

struct TModel {
    TXFonts fonts;
    TCellFormats formats {&fonts};
    TSST2 sst {&fonts};
    TXLSPalette palette;
    TMergedCells merged;
};

// Ids from 0x8000 on (never a record's) pick a known record by its place in the table, so
// that the fuzzer reaches every handler without guessing ids.
uint16_t RecordId(uint16_t raw)
{
    if (raw < 0x8000) return raw;
    auto names = XLSRecordNames();
    return names[raw % names.size()].Id;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    static const TExcelVersion kVersions[] = {xvExcel21, xvExcel30, xvExcel40, xvExcel50, xvExcel97};
    TModel model;
    TXLSRecordReader reader({model.fonts, model.formats, model.sst, model.palette, model.merged});
    reader.SetVersion(kVersions[data[0] % 5]);
    size_t pos = 1;
    try {
        // Records: id and length (16 bits each), then the data; CONTINUE records are joined to
        // the record before them.
        std::vector<TXLSRecord> records;
        while (pos + 4 <= size) {
            uint16_t id = RecordId(uint16_t(data[pos] | (data[pos + 1] << 8)));
            size_t length = std::min<size_t>(data[pos + 2] | (data[pos + 3] << 8), size - pos - 4);
            const uint8_t* body = data + pos + 4;
            pos += 4 + length;
            if (id == BIFF_CONTINUE && !records.empty()) {
                TXLSRecord& last = records.back();
                last.ContinueStarts.push_back(uint32_t(last.Data.size()));
                last.Data.insert(last.Data.end(), body, body + length);
                continue;
            }
            records.push_back({id, int64_t(pos), std::vector<uint8_t>(body, body + length), {}});
        }
        for (const TXLSRecord& record : records) {
            reader.HandleRecord(record);
            // Use what was read, as the model's users will.
            if (record.RecId == BIFF_SST)
                for (int32_t i = 0; i < model.sst.EntryCount(); ++i) model.sst.GetText(*model.sst.Entry(uint32_t(i)));
            else if (record.RecId == BIFF_MERGEDCELLS)
                model.merged.MoveAreas(0, 2, 255, 65535, 0, 3);
        }
        model.formats.FinishRead();
        model.fonts.FinishRead();
    } catch (const ov::Exception&) {
        // A damaged record is a clean failure.
    }
    return 0;
}
