// Fuzz target: any token array calculated over a small fixed workbook with formula cells and
// names, as BIFF8 tokens and in the layouts of BIFF5 and BIFF2; every failure must be a clean
// error.
#include "workbook/reader/formula_calculator.h"
#include "workbook/reader/xls_workbook.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace ov::xls;
    TXLSWorkbook book;
    TSheet& sheet = book.GetSheet(0);
    sheet.AddFloat(0, 0, 2, 15);
    sheet.AddString(1, 0, u"abc", 15);
    sheet.AddBoolean(2, 0, true, 15);
    sheet.AddError(3, 0, 2, 15);
    // A2 = A1 + 1, B2 = A2 * 2, C2 = C2 (a circle), D2 = the fuzzed tokens themselves.
    const std::vector<uint8_t> a2 {0x44, 0, 0, 0, 0, 0x1E, 1, 0, 0x03};
    const std::vector<uint8_t> b2 {0x44, 1, 0, 0, 0, 0x1E, 2, 0, 0x05};
    const std::vector<uint8_t> c2 {0x44, 1, 0, 2, 0};
    const std::vector<uint8_t> tokens(data, data + size);
    sheet.AddNumberFormula(0, 1, 0, TFormulaBytes {a2, uint16_t(a2.size())}, 15);
    sheet.AddNumberFormula(1, 1, 0, TFormulaBytes {b2, uint16_t(b2.size())}, 15);
    sheet.AddNumberFormula(2, 1, 0, TFormulaBytes {c2, uint16_t(c2.size())}, 15);
    sheet.AddNumberFormula(3, 1, 0, TFormulaBytes {tokens, uint16_t(size > 65535 ? 65535 : size)}, 15);
    try {
        const std::vector<uint8_t> name {0, 0, 0, 1, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'N', 0x44, 1, 0, 1, 0};
        book.FormulaHandler().InternalNames().ReadName(name, xvExcel97, 1250);
    } catch (const ov::Exception&) {
        __builtin_trap();  // the set-up itself is well formed
    }
    try {
        TFormulaCalculator(book).Calculate(tokens, tokens.size(), 0, 5, 5);
    } catch (const ov::Exception&) {
    }
    try {
        sheet.CalculateCell(3, 1);
    } catch (const ov::Exception&) {
    }
    for (TExcelVersion version : {xvExcel50, xvExcel21}) {
        book.FormulaHandler().SetVersion(version);
        try {
            TFormulaCalculator(book).Calculate(tokens, tokens.size(), 0, 5, 5);
        } catch (const ov::Exception&) {
        }
    }
    return 0;
}
