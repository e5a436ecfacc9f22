// The texts of the record model's messages and the raising of them.
#include "workbook/adapter/rec_error.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace ov::xlsrec {

namespace {

// Turns the numbers of the record model's messages into texts and throws them. A constant table
// pairs a number with a printf pattern; RecMessageText looks the pattern up and Format fills it
// from a va_list. RaiseRec and FormatRec are the two variadic ways in: the first throws the filled
// text together with its number, the second returns it. The arguments of a call have to match the
// fields of the pattern in number, order and type, so a changed pattern means changing its callers
// too.
struct TMessageText {
    int32_t Message;
    const char* Text;
};

// Looked up by number from the top, so the order of rows carries no meaning and the first match
// wins. A %s field takes a const char*, not a std::string, because the arguments travel through C
// varargs.
constexpr TMessageText kTexts[] = {
    {rmWorkbookStream, "Workbook"},
    {rmErrNull, "#NULL!"},
    {rmErrDiv0, "#DIV/0!"},
    {rmErrValue, "#VALUE!"},
    {rmErrRef, "#REF!"},
    {rmErrName, "#NAME?"},
    {rmErrNum, "#NUM!"},
    {rmErrNA, "#N/A"},
    {rmEscherProcessing, "Error processing Escher record"},
    {rmLogicalError, "XLS: Logical Error"},
    {rmCopyOle, "Can't copy OLE objects embedded on a sheet"},
    {rmInvalidErrorCode, "Invalid cell error code: \"%s\""},
    {rmInvalidCellValue, "Invalid cell value: \"%s\""},
    {rmNoSharedFormula, "Can't find Shared Formula"},
    {rmStrLenLength, "StrLenLength should be 1 or 2"},
    {rmInvalidString, "Invalid String record"},
    {rmNotImplemented, "This file has a not implemented kind of record: %s"},
    {rmSheet, "Sheet"},
    {rmTooManyPageBreaks, "Too many manual Page breaks for this sheet"},
    {rmInvalidRow, "Invalid Row (%d)"},
    {rmInvalidColumn, "Invalid Column (%d)"},
    {rmIndexOutOfRange, "The index \"%d\" of the property \"%s\" is not in the range %d-%d"},
    {rmPasswordProtected, "File is password protected"},
    {rmTwoContinues, "Trying to add more than one CONTINUE record to the same record"},
    {rmStringTooLarge, "String too large"},
    {rmUnsupportedDrawing, "The file has an usupported drawing record"},
    {rmInvalidCondFmt, "Invalid conditional format record"},
    {rmSheetNameExists, "Sheet name already exist: %s"},
    {rmDuplicatedRow, "Duplicated ROW record"},
    {rmMissingRow, "Missing ROW Record for row %d"},
    {rmInsertAndCopyArgs, "Ivalid arguments to call InsertAndCopyRows"},
    {rmInvalidSheetNumber, "Sheet number \"%d\" invalid. Must be between %d and %d"},
    {rmRowCount, "Number of ROW record is not the same that the cell count"},
    {rmEscherNotLoaded, "Escher record is not fully loaded"},
    {rmEscherLoading, "Error loading Escher record"},
    {rmDuplicatedBStore, "Error loading Escher record. Duplicated BStore"},
    {rmDuplicatedDg, "Error loading Escher record. Duplicated Dg"},
    {rmDuplicatedDgg, "Error loading Escher record. Duplicated Dgg"},
    {rmDuplicatedSolver, "Error loading Escher record. Duplicated Solver container"},
    {rmInvalidFile, "The file \"%s\" is invalid"},
    {rmCantReadFile, "Can't read file \"%s\""},
    {rmFileInvalid, "Error reading Excel records. File invalid"},
    {rmWriteError, "Error writing output file"},
    {rmCantOpenStream, "Can't open Stream \"%s\""},
    {rmInvalidRecord, "Record with ID 0x%x is invalid"},
    {rmTokenNotSupported, "Error reading formula, Token Id: 0x%2x is not supported"},
    {rmFormulaNotSupported, "Formula at Row %d, column %d is not supported. Token Id: 0x%2x"},
    {rmNameFormula, "Error in Worksheet name: \"%s\". Token Id: 0x%2x"},
    {rmCondFmtFormula, "Bad Conditional format. Token Id: 0x%2x"},
    {rmChartFormula, "Error in Chart formula. Token Id: 0x%2x"},
    {rmReadingRecord, "Error reading record"},
    {rmInvalidVersion, "Template file is saved with an invalid Excel version"},
    {rmTooManyEntries, "Too many entries for this kind of record (%d out of a maximum of %d)"},
    {rmSectionNotLoaded, "A section of the workbook is not loaded"},
};

// Prints twice: once into nothing to learn the length, once into a buffer of that size. "Invalid
// Row (%d)" with 70000 measures 19, so the buffer gets 20 bytes and the returned string 19.
std::string Format(int32_t message, va_list args)
{
    const char* pattern = RecMessageText(message);
    va_list copy;
    // The measuring call uses up the list it is given, so it works on a copy and args stays fresh
    // for the second print.
    va_copy(copy, args);
    // locale-check: allow (the fixed messages above: integers and texts)
    int length = std::vsnprintf(nullptr, 0, pattern, copy);
    va_end(copy);
    // Zero comes from the empty pattern of an unknown number, a negative length from a failed
    // conversion; both give back the pattern unfilled.
    if (length <= 0) return pattern;
    // The extra byte is for the closing zero that vsnprintf writes; the returned string leaves it
    // out.
    std::vector<char> text(static_cast<size_t>(length) + 1);
    // locale-check: allow (as above)
    std::vsnprintf(text.data(), text.size(), pattern, args);
    return std::string(text.data(), static_cast<size_t>(length));
}

}  // namespace

const char* RecMessageText(int32_t message)
{
    for (const TMessageText& entry : kTexts) {
        if (entry.Message == message) return entry.Text;
    }
    // An empty text rather than null, since Format hands the result straight to vsnprintf and to a
    // std::string.
    return "";
}

EXlsRecError::EXlsRecError(int32_t code, std::string messageUtf8) : Exception(std::move(messageUtf8)), code_(code)
{
}

void RaiseRec(int32_t message, ...)
{
    va_list args;
    va_start(args, message);
    std::string text = Format(message, args);
    // Has to come before the throw, which would otherwise leave the function with the list still
    // open.
    va_end(args);
    throw EXlsRecError(message, std::move(text));
}

std::string FormatRec(int32_t message, ...)
{
    va_list args;
    va_start(args, message);
    std::string text = Format(message, args);
    va_end(args);
    return text;
}

}  // namespace ov::xlsrec
