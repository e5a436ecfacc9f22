// Formula token arrays: their text, the cells of shared formulas, and the data after the tokens.
#pragma once

#include "platform/core/format_settings.h"
#include "workbook/reader/xls_stream.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace ov::xls {

// What the decoder asks of the workbook: the texts of names, sheets and external references.
// Errors it throws (an index outside a list) pass to the decoder's caller.
class TFormulaTextLookup {
public:
    // The kinds of question.
    enum TLookupKind : uint8_t {
        lkName = 0,  // B: 1-based index of a defined name; the name's text
        lkExternName5 = 1,  // A: external-sheet index, B: name index (BIFF5); the name's text
        // A: external-sheet index; B: 1-based external name index, or -1 for a reference.
        // The name's text, or the sheet prefix of a reference with its closing "!"
        lkExternSheet = 2,
        lkSheet = 3,  // A: a sheet index; the sheet's name, unquoted
        lkNaturalRef = 4,  // A: the formula's sheet, C: column, D: row; a reference text
    };

    virtual ~TFormulaTextLookup() = default;
    virtual std::u16string LookupText(uint8_t kind, int32_t a, int32_t b, int32_t c, int32_t d) = 0;
};

// How texts are written: separators and numbers from Settings (borrowed; null takes the
// defaults), 8-bit strings of BIFF2-5 in CodePage (0: the settings' ANSI code page), names
// and sheets from Lookup (borrowed; null writes placeholders such as "[NAME]").
struct TFormulaTextEnv {
    TFormulaTextLookup* Lookup = nullptr;
    const TFormatSettings* Settings = nullptr;
    uint32_t CodePage = 0;
};

// The text (without a leading "=") of the token array data[0, length) of a formula of that
// version, for the formula at (col, row) of sheet sheetIndex (each -1 without a cell).
// data goes on past length with the formula's extra data (array constants, memory areas),
// which is read in token order and never beyond data's end. Operators, functions, names,
// references (sheet names quoted where a formula needs it), strings with doubled quotes and
// array constants ({1,2;3,4}) come out as a formula can be typed. Throws Exception for a
// token or extra data running past the bytes, too few arguments for a function ("Function
// arguments missing") and for a formula that only points at a shared or array formula or a
// data table.
// Malformed arithmetic gives "<Val missing>" in place of the missing operand; an unknown
// token id ends the text with "Unknown ptg[XX]".
std::u16string DecodeFormulaTokens(TExcelVersion version, std::span<const uint8_t> data, size_t length,
                                   int32_t sheetIndex, int32_t col, int32_t row, const TFormulaTextEnv& env);

// Rewrites tokens[0, length) of a shared formula in place for the cell (col, row): relative
// reference tokens become plain references holding positions, relative flags kept. Only BIFF5
// and BIFF8 files share formulas; any other version is read as BIFF5. Throws Exception
// "Unknown ptg[XX] in Shared Formula" for a token it cannot step over, and Exception for a
// token running past length.
void ConvertSharedFormula(TExcelVersion version, std::span<uint8_t> tokens, size_t length, int32_t row, int32_t col);

// The byte count of the extra data (array constants, memory areas) that follows the token
// array data[0, length) of a formula of that version; reads that data within data. Throws as
// ConvertSharedFormula does, and Exception when the extra data runs past data's end.
size_t FormulaArrayDataSize(TExcelVersion version, std::span<const uint8_t> data, size_t length);

// An 8-bit text of a BIFF2-5 file in its code page; bytes of a code page this system cannot
// decode (1200, which some writers name in BIFF5 files) are widened one by one.
std::u16string ByteStringToWide(std::span<const uint8_t> bytes, uint32_t codePage);

// The sheet name as a formula writes it before "!": quoted, with quotes doubled, when it is
// empty, holds anything but letters, digits, "_" and ".", starts with a digit or "." or reads
// as a cell reference.
std::u16string QuoteSheetName(std::u16string_view name);
// first:last as a formula writes it before "!" (quoted as a whole when either needs it).
std::u16string QuoteSheetRange(std::u16string_view first, std::u16string_view last);

}  // namespace ov::xls
