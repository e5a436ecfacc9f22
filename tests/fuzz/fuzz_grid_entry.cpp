// Fuzz target: any text typed into a cell, any text as a number format code applied to values,
// and any text as a header or footer code expanded.
#include <cstddef>
#include <cstdint>
#include <string>

#include "grid/core/cell_entry.h"
#include "grid/core/grid_book.h"
#include "grid/core/grid_painter.h"
#include "grid/core/number_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::u16string text;
    for (size_t i = 0; i + 1 < size; i += 2) text += char16_t(data[i] | data[i + 1] << 8);
    ov::TFormatSettings settings;
    try {
        (void)ov::grid::ParseCellEntry(text, settings);
    } catch (const ov::grid::EGridError&) {
    }
    try {
        ov::grid::TNumberFormat format(text);
        for (double v : {0.0, -1.5, 1234567.891, 1e300, -1e-300, 45657.75, 0.5, 1e15})
            (void)format.Format(v, settings);
        (void)format.FormatText(u"tekst");
        (void)ov::grid::NumberFormatFromLocal(ov::grid::NumberFormatToLocal(text, settings), settings);
    } catch (const ov::grid::EGridError&) {
    }
    const ov::grid::THeaderParts parts =
        ov::grid::ExpandHeader(text, 3, 12, u"Arkusz1", {u"plik.xls", u"31.12.2024", u"09:05:07"});
    // Codes only take characters away, but for the fields they put in.
    if (parts.Left.size() + parts.Center.size() + parts.Right.size() > text.size() * 10) __builtin_trap();
    return 0;
}
