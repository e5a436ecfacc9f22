// Fuzz target: the parsers of a sheet's validation, hyperlink and conditional-format records
// over any bytes, with the formula texts they give.
#include "workbook/reader/xls_workbook.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace ov::xls;
    if (size < 1) return 0;
    static TXLSWorkbook book;
    std::span<const uint8_t> body(data + 1, size - 1);
    try {
        switch (data[0] % 3) {
        case 0: {
            TDataValidation validation(book.FormulaHandler());
            validation.ReadDV(body);
            validation.Expression1();
            validation.Expression2();
            break;
        }
        case 1: {
            THyperlink link;
            link.Read(body);
            break;
        }
        default: {
            TCondFmtData condition(book.FormulaHandler());
            condition.ReadCF(body);
            condition.Formula1();
            condition.Formula2();
            condition.FmtFont.GetFontStyle();
            condition.FmtBorder.GetColor(3);
            condition.FmtPattern.GetBackColor();
            break;
        }
        }
    } catch (const ov::Exception&) {
        // A damaged record is a clean failure.
    }
    return 0;
}
