// Fuzz target: any bytes as the records of a sheet's drawing (MSODRAWING, OBJ, TXO, CONTINUE,
// chart substreams, NOTE records), sorted into drawing objects and controls and written back.
#include "platform/core/memory_stream.h"
#include "workbook/reader/drawing_objects.h"
#include "workbook/reader/form_controls.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace ov::xls;
    try {
        // A plain record file: a BIFF4 BOF in front of the records.
        std::vector<uint8_t> file = {0x09, 0x04, 6, 0, 0, 0, 0x10, 0, 0, 0};
        file.insert(file.end(), data, data + size);
        TXLSStream stream;
        stream.OpenReadBytes(std::move(file));
        TXLSRecordHeader h;
        stream.ReadHeader(h);
        stream.Seek(h.Length, ov::soCurrent);
        if (stream.ReadHeader(h) < 4 || h.RecId != BIFF_MSODRAWING) return 0;
        TMSOPictures group;
        TXFonts fonts;
        TEscherDrawing drawing(&group, &fonts);
        TDrawingObjects objects(&drawing, &group);
        TControlObjects controls(&drawing, nullptr);
        drawing.OnShape = [&](TShape& shape) {
            if (!objects.ShapeRead(shape)) controls.ShapeRead(shape);
        };
        drawing.Read(stream, h.Length);
        TXLSRecord record;
        while (stream.ReadRecord(record, false))
            if (record.RecId == BIFF_NOTE) drawing.ReadNote(record.Data);
        drawing.RemapBlipIds({0, 2});
        for (int32_t i = 0; i < controls.ListBoxes.Count(); ++i) {
            try {
                (void)controls.ListBoxes.Items(i).SourceArea();
                (void)controls.ListBoxes.Items(i).DestCell();
            } catch (const ov::Exception&) {
                // A list box whose formulas are not plain references says so.
            }
        }
        ov::TMemoryStream memory;
        TXLSStream out;
        out.OpenWrite(memory);
        drawing.Write(out);
    } catch (const ov::Exception&) {
        // A damaged drawing is a clean failure.
    }
    return 0;
}
