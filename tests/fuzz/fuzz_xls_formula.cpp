// Fuzz target: formula token arrays of any bytes and record version turned into text, converted
// as shared formulas and measured for their constant data, through the handler's lookups.
#include "workbook/reader/formula_handler.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace ov::xls;
    if (size < 3) return 0;
    // First byte: the version; second: how many bytes are tokens (the rest is constant data).
    const TExcelVersion version = static_cast<TExcelVersion>(data[0] % 8);
    const std::vector<uint8_t> bytes(data + 2, data + size);
    const size_t length = bytes.empty() ? 0 : data[1] % (bytes.size() + 1);

    // A handler with a few names and entries, so that lookups answer and fail.
    TFormulaHandler handler;
    handler.SetVersion(version);
    handler.OnSheetInfo = [](int32_t, int32_t index, std::u16string& text, int32_t, int32_t) {
        if (index >= 0 && index < 3) text = index == 2 ? u"Q1 Sprzedaż" : u"Dane";
    };
    try {
        TExternalNames& ext = handler.ExternalNames();
        ext.ReadSupBook(std::vector<uint8_t> {3, 0, 1, 4});
        ext.ReadSupBook(std::vector<uint8_t> {1, 0, 1, 0x3A});
        ext.ReadExternName(std::vector<uint8_t> {0, 0, 0, 0, 0, 0, 1, 0, 'F', 0, 0});
        ext.ReadExternSheet(
            std::vector<uint8_t> {3, 0, 0, 0, 2, 0, 2, 0, 1, 0, 0xFE, 0xFF, 0xFE, 0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF});
        handler.InternalNames().ReadName(
            std::vector<uint8_t> {0, 0, 0, 1, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'N', 0x1E, 1, 0}, xvExcel97, 1250);
    } catch (const ov::Exception&) {
        __builtin_trap();  // the set-up itself is well formed
    }

    try {
        handler.DecodeFormulaAt(bytes, length, 0, 3, 10);
    } catch (const ov::Exception&) {
        // A damaged formula is a clean failure.
    }
    try {
        handler.DecodeFormula(bytes, length);
    } catch (const ov::Exception&) {
    }
    try {
        FormulaArrayDataSize(version, bytes, length);
    } catch (const ov::Exception&) {
    }
    try {
        std::vector<uint8_t> shared = bytes;
        ConvertSharedFormula(version, shared, length, 65535, 255);
        handler.DecodeFormula(shared, length);
    } catch (const ov::Exception&) {
    }
    return 0;
}
