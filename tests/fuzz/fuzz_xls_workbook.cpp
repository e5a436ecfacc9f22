// Fuzz target: the whole read of a workbook from any bytes, then every cell's value and text
// and every formula's text, as the import walks them.
#include "workbook/reader/xls_workbook.h"

#include "platform/core/memory_stream.h"
#include "tests/platform/core/compound_file_builder.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace ov::xls;
    if (size < 1) return 0;
    // The first byte chooses: the bytes as a file, or BIFF5/8 records placed in a compound
    // document, so that the fuzzer reaches the record handlers without building one.
    std::vector<uint8_t> file(data + 1, data + size);
    if (data[0] & 1) file = ov::test::BuildCompoundFile({{(data[0] & 2) ? u"Book" : u"Workbook", false, file, {}}});
    ov::TMemoryStream stream;
    stream.Write(file.data(), int64_t(file.size()));
    stream.Seek(0, ov::soBeginning);
    TXLSWorkbook book;
    book.OnPassword = [](std::u16string& password) { password = u"password"; };
    try {
        book.Read(stream);
    } catch (const ov::Exception&) {
        return 0;  // a damaged workbook is a clean failure
    }
    for (int32_t i = 0; i < book.Sheets().Count(); ++i) {
        TSheet& sheet = book.GetSheet(i);
        sheet.Cells().ForEach([&](TCell& cell) {
            sheet.GetCellValue(cell.Col(), cell.Row());
            try {
                sheet.GetCellText(cell.Col(), cell.Row());
                if (cell.CellType() >= ckNumberFormula) sheet.GetFormulaText(cell.Col(), cell.Row());
            } catch (const ov::Exception&) {
                // A formula the decoder refuses is reported, not a crash.
            }
        });
        for (int32_t k = 0; k < sheet.Validations().Count(); ++k) {
            try {
                sheet.Validations().Items(k).Expression1();
                sheet.Validations().Items(k).Expression2();
            } catch (const ov::Exception&) {
            }
        }
        for (int32_t k = 0; k < sheet.ConditionalFormats().Count(); ++k)
            for (int32_t c = 0; c < sheet.ConditionalFormats().Items(k).ConditionCount; ++c) {
                try {
                    sheet.ConditionalFormats().Items(k).Condition(c).Formula1();
                    sheet.ConditionalFormats().Items(k).Condition(c).Formula2();
                } catch (const ov::Exception&) {
                }
            }
    }
    return 0;
}
