// Fuzz target: any bytes as the records of a chart substream, read into a record tree with
// font links and written back.
#include "platform/core/memory_stream.h"
#include "workbook/reader/chart_records.h"
#include "workbook/reader/escher_group.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace ov::xls;
    try {
        std::vector<uint8_t> file = {0x09, 0x04, 6, 0, 0, 0, 0x10, 0, 0, 0};
        file.insert(file.end(), data, data + size);
        TXLSStream stream;
        stream.OpenReadBytes(std::move(file));
        TXLSRecordHeader h;
        stream.ReadHeader(h);
        stream.Seek(h.Length, ov::soCurrent);
        TMSOPictures group;
        TXFonts fonts;
        TSheetCharts charts(&group, &fonts);
        TSheetChart& chart = charts.AddChartSheet(stream, u"Wykres", 0, {});
        // Renumber the font list as a format change does: delete a font nothing uses.
        for (int32_t i = 0; i < fonts.Count(); ++i)
            if (fonts.Items(i).UseCount == 0) {
                fonts.Delete(i);
                break;
            }
        ov::TMemoryStream memory;
        TXLSStream out;
        out.OpenWrite(memory);
        chart.Root().Write(out);
    } catch (const ov::Exception&) {
        // A damaged chart is a clean failure.
    }
    return 0;
}
