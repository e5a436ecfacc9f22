// Walking version-8 formula token arrays to change the references inside them in place.
#pragma once
#include "workbook/adapter/rec_error.h"

#include <cstddef>
#include <cstdint>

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

}  // namespace ov::xlsrec
