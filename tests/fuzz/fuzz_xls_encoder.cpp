// Fuzz target: any formula text encoded, the tokens decoded, and that text encoded and decoded
// again, which must give the same tokens; with bit 2 of the first byte, any tokens decoded and
// the text encoded and decoded again. Failures must be clean errors.
#include "workbook/reader/formula_handler.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace ov::xls;
    if (size < 1) return 0;
    TFormulaHandler handler;
    // First byte: English or Polish separators.
    handler.SetFormatSettings(data[0] & 1 ? ov::TFormatSettings::English() : ov::TFormatSettings());
    handler.OnSheetInfo = [](int32_t, int32_t index, std::u16string& text, int32_t, int32_t) {
        if (index == 0) text = u"Dane";
        if (index == 1) text = u"Q1 Sprzedaż";
    };
    handler.OnFindSheet = [](std::u16string_view name, int32_t& index, int32_t& count) {
        count = 2;
        index = name == u"DANE" || name == u"Dane" ? 0 : name == u"Q1 Sprzedaż" ? 1 : -1;
    };
    if (data[0] & 4) {
        // The other way: any tokens decoded, and the text the decoder wrote encoded. What the
        // encoder accepts decodes back to that same text; refusals must be clean errors.
        handler.SetFormatSettings(ov::TFormatSettings::English());
        std::u16string decoded;
        try {
            decoded = handler.DecodeFormula(std::span<const uint8_t>(data + 1, size - 1), size - 1);
        } catch (const ov::Exception&) {
            return 0;
        }
        std::vector<uint8_t> tokens;
        try {
            tokens = handler.EncodeFormula(decoded, 0, 8224);
        } catch (const ov::Exception&) {
            return 0;
        }
        std::u16string again;
        try {
            again = handler.DecodeFormula(tokens, tokens.size());
        } catch (const ov::Exception&) {
            __builtin_trap();  // what the encoder wrote always decodes
        }
        if (again != decoded) __builtin_trap();
        return 0;
    }
    std::u16string text;
    for (size_t i = 1; i + 1 < size; i += 2) text += char16_t(data[i] | (data[i + 1] << 8));
    if (size % 2 == 0) text += char16_t(data[size - 1]);
    std::vector<uint8_t> first;
    try {
        first = handler.EncodeFormula(text, data[0] & 2 ? 0x20 : 0, 8224);
    } catch (const ov::Exception&) {
        return 0;
    }
    std::u16string decoded;
    try {
        decoded = handler.DecodeFormula(first, first.size());
    } catch (const ov::Exception&) {
        __builtin_trap();  // what the encoder wrote always decodes
    }
    // Once through the decoder, the tokens are stable: a number reads back from its 15 digits
    // and spaces are gone, so a second round gives the same bytes.
    try {
        const uint8_t cls = data[0] & 2 ? 0x20 : 0;
        const std::vector<uint8_t> second = handler.EncodeFormula(decoded, cls, 8224);
        const std::vector<uint8_t> third =
            handler.EncodeFormula(handler.DecodeFormula(second, second.size()), cls, 8224);
        if (second != third) __builtin_trap();
    } catch (const ov::Exception&) {
    }
    return 0;
}
