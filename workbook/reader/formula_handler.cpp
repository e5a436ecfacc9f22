#include "workbook/reader/formula_handler.h"

#include <utility>

#include "platform/core/code_page.h"
#include "platform/core/exception.h"
#include "workbook/reader/cell_reference.h"
#include "workbook/reader/formula_calculator.h"

namespace ov::xls {

TFormulaHandler::TFormulaHandler() : encoder_(settings_)
{
    encoder_.OnNameLookup = [this](std::u16string_view name) { return FindNameIndex(name); };
    encoder_.OnHostFunction = [this](std::u16string_view name) { return OnHostFunction && OnHostFunction(name); };
    encoder_.OnAddInLookup = [this](std::u16string_view name, int32_t& externSheet, int32_t& nameIndex) {
        externSheet = externalNames_.GetOrAddAddIn(name, nameIndex);
    };
    encoder_.OnExternSheetLookup = [this](std::u16string_view path, std::u16string_view file, int32_t& sheetIndex,
                                          int32_t& externSheet, bool create, std::u16string_view nameText,
                                          std::u16string_view sheetText) {
        return LookupExternSheet(path, file, sheetIndex, externSheet, create, nameText, sheetText);
    };
}

void TFormulaHandler::Clear()
{
    externalNames_.Clear();
    internalNames_.Clear();
}

uint32_t TFormulaHandler::CodePage() const
{
    // A CODEPAGE record naming no 8-bit code page (1200 in some BIFF5 writers' files) leaves
    // the 8-bit texts in the settings' one.
    return codePage_ && IsCodePageSupported(codePage_) ? codePage_ : settings_.AnsiCodePage;
}

std::u16string TFormulaHandler::DecodeFormula(std::span<const uint8_t> data, size_t length)
{
    return DecodeFormulaAt(data, length, -1, -1, -1);
}

std::u16string TFormulaHandler::DecodeFormulaAt(std::span<const uint8_t> data, size_t length, int32_t sheetIndex,
                                                int32_t col, int32_t row)
{
    TFormulaTextEnv env;
    env.Lookup = this;
    env.Settings = &settings_;
    env.CodePage = CodePage();
    return DecodeFormulaTokens(version_, data, length, sheetIndex, col, row, env);
}

TFormulaValue TFormulaHandler::Calculate(std::span<const uint8_t> tokens, size_t length, int32_t col, int32_t row,
                                         int32_t sheetIndex)
{
    if (!owner_) throw Exception("The formula has no workbook to be calculated in");
    return TFormulaCalculator(*owner_).Calculate(tokens, length, sheetIndex, col, row);
}

std::u16string TFormulaHandler::SheetName(int32_t index)
{
    std::u16string name;
    if (OnSheetInfo) OnSheetInfo(0, index, name, 0, 0);
    return name;
}

std::u16string TFormulaHandler::LookupText(uint8_t kind, int32_t a, int32_t b, int32_t c, int32_t d)
{
    switch (kind) {
    case lkName:
        return internalNames_.Item(b - 1).FormulaText();
    case lkExternName5:
        // Such a token names an add-in function or another document's name, never one of the
        // workbook's own names.
        if (externalNames_.SupBookCount() == 0)
            throw Exception("The formula names an external name, but the file lists no external references");
        return externalNames_.ExternName5Text(a, b);
    case lkExternSheet: {
        const TExtSheet& entry = externalNames_.ExtSheet(a);
        const TSupBook& book = externalNames_.SupBook(entry.Book);
        if (book.Kind != sbSelf) return externalNames_.ExternSheetText(a, b);
        if (b >= 0) return internalNames_.Item(b - 1).FormulaText();
        const uint16_t first = static_cast<uint16_t>(entry.FirstSheet);
        const uint16_t last = entry.LastSheet;
        // A deleted sheet, or the workbook as a whole where a sheet was due.
        if (first >= kBookLevelSheet || last >= kBookLevelSheet) return u"#REF!";
        if (first == last) return QuoteSheetName(SheetName(first)) + u'!';
        return QuoteSheetRange(SheetName(first), SheetName(last)) + u'!';
    }
    case lkSheet:
        return SheetName(a);
    case lkNaturalRef:
        // A label reference of old files: the cell it was written at is the closest
        // reference a formula can hold.
        return CellRefText(c, d, false, false);
    default:
        return std::u16string();
    }
}

bool TFormulaHandler::LookupExternSheet(std::u16string_view path, std::u16string_view file, int32_t& sheetIndex,
                                        int32_t& externSheet, bool create, std::u16string_view nameText,
                                        std::u16string_view sheetText)
{
    if (path.empty() && file.empty()) {
        int32_t count = 0;
        sheetIndex = -1;
        // "First:Last" is a range of sheets (no sheet name holds a colon): one entry spans them.
        const size_t colon = sheetText.find(u':');
        int32_t lastSheet = -1;
        if (colon != std::u16string_view::npos) {
            if (OnFindSheet) OnFindSheet(sheetText.substr(colon + 1), lastSheet, count);
            sheetText = sheetText.substr(0, colon);
            if (lastSheet < 0) return false;
        }
        if (OnFindSheet) OnFindSheet(sheetText, sheetIndex, count);
        if (sheetIndex < 0) return false;
        // The range takes in the sheets between its ends whatever order they stand in (a sheet
        // moved since the text was written may have put its last end first): its entry runs
        // from the one standing first.
        if (lastSheet >= 0 && lastSheet < sheetIndex) std::swap(sheetIndex, lastSheet);
        externSheet = externalNames_.GetOrAddSelfRef(sheetIndex, count, lastSheet < 0 ? sheetIndex : lastSheet);
        return true;
    }
    if (create) {
        int32_t book = 0;
        externalNames_.AddExternSheet(path, file, sheetText, book, externSheet);
        sheetIndex = 0;
        return true;
    }
    return externalNames_.FindExternName(path, file, nameText, externSheet, sheetIndex);
}

}  // namespace ov::xls
