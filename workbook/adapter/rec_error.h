// EXlsRecError: the one failure of the record model, carrying the number and text of its message.
#pragma once
#include "platform/core/exception.h"

#include <cstdint>
#include <string>

namespace ov::xlsrec {

// Numbers of the record model's messages; the texts are in rec_error.cpp.
enum TRecMessage : int32_t {
    rmWorkbookStream = 65152,
    rmErrNull = 65153,
    rmErrDiv0 = 65154,
    rmErrValue = 65155,
    rmErrRef = 65156,
    rmErrName = 65157,
    rmErrNum = 65158,
    rmErrNA = 65159,
    rmEscherProcessing = 65168,
    rmLogicalError = 65169,
    rmCopyOle = 65170,
    rmInvalidErrorCode = 65171,
    rmInvalidCellValue = 65172,
    rmNoSharedFormula = 65174,
    rmStrLenLength = 65175,
    rmInvalidString = 65176,
    rmNotImplemented = 65177,
    rmSheet = 65178,
    rmTooManyPageBreaks = 65179,
    rmInvalidRow = 65180,
    rmInvalidColumn = 65181,
    rmIndexOutOfRange = 65182,
    rmPasswordProtected = 65183,
    rmTwoContinues = 65184,
    rmStringTooLarge = 65185,
    rmUnsupportedDrawing = 65186,
    rmInvalidCondFmt = 65187,
    rmSheetNameExists = 65188,
    rmDuplicatedRow = 65189,
    rmMissingRow = 65190,
    rmInsertAndCopyArgs = 65191,
    rmInvalidSheetNumber = 65192,
    rmRowCount = 65193,
    rmEscherNotLoaded = 65194,
    rmEscherLoading = 65195,
    rmDuplicatedBStore = 65196,
    rmDuplicatedDg = 65197,
    rmDuplicatedDgg = 65198,
    rmDuplicatedSolver = 65199,
    rmInvalidFile = 65201,
    rmCantReadFile = 65202,
    rmFileInvalid = 65203,
    rmWriteError = 65204,
    rmCantOpenStream = 65205,
    rmInvalidRecord = 65206,
    rmTokenNotSupported = 65207,
    rmFormulaNotSupported = 65208,
    rmNameFormula = 65209,
    rmCondFmtFormula = 65210,
    rmChartFormula = 65211,
    rmReadingRecord = 65212,
    rmInvalidVersion = 65213,
    rmTooManyEntries = 65214,
    rmSectionNotLoaded = 65215,
};

// The message text of a number, with its printf-style fields unfilled; empty for an unknown one.
const char* RecMessageText(int32_t message);

// Every failure of the record model and the adapter. Code is the message number, 0 for the
// adapter's own texts that have none.
class EXlsRecError : public Exception {
public:
    EXlsRecError(int32_t code, std::string messageUtf8);
    int32_t Code() const noexcept { return code_; }

private:
    int32_t code_;
};

// Raises the message with its fields filled from the arguments (printf conventions; strings UTF-8).
[[noreturn]] void RaiseRec(int32_t message, ...);

// A message text with its fields filled, for callers that raise something else.
std::string FormatRec(int32_t message, ...);

}  // namespace ov::xlsrec
