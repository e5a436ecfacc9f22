// Walking version-8 formula token arrays to change the references inside them in place.
#pragma once
#include "workbook/adapter/rec_error.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace ov::xlsrec {

// A token the walk cannot step over; callers turn it into their own message.
class ETokenException : public EXlsRecError {
public:
    explicit ETokenException(uint8_t tokenId);
    uint8_t TokenId() const noexcept { return tokenId_; }

private:
    uint8_t tokenId_;
};

// Bytes the token at data[position] takes, id included; ETokenException for an id the walk
// does not know or a token that runs past end.
size_t TokenSize(const uint8_t* data, size_t position, size_t end);

// Turns the relative references of a shared formula's tokens in data[start, end) into
// references for the cell at (row, column); the relative flags stay set.
void MakeSharedFormulaAbsolute(uint8_t* data, size_t start, size_t end, uint16_t row, uint16_t column);

// What a walk needs to know of the workbook: the sheet being edited (or the new copy), the
// sheet the formula lives on, and the mapping of external-sheet indexes to sheets and back.
struct TSheetContext {
    int32_t InsSheet = -1;
    int32_t FormulaSheet = -1;
    std::function<int32_t(int32_t)> GetSheet;  // external index -> sheet, -1 for another book
    std::function<int32_t(int32_t)> SetSheet;  // sheet -> external index
};

// Moves the rows of references to the edited sheet at or after position by count (negative
// for deleted rows, where a reference into them, or moved above row 0, takes its error form;
// rows stop at 65535). With a copy offset, relative rows also move by it (a copied formula).
void ArrangeTokensInsertRows(uint8_t* data, size_t start, size_t end, const TSheetContext& context, int32_t position,
                             int32_t count, int32_t copyOffset);

// Points 3-D references to the formula's own sheet at the new sheet (a copied sheet's formulas
// refer to the copy).
void ArrangeTokensCopySheet(uint8_t* data, size_t start, size_t end, const TSheetContext& context);

}  // namespace ov::xlsrec
