// The formula engine at work for the grid: formula texts checked and written in one standard form,
// references moved when cells move, and whole workbooks calculated.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "grid/core/grid_sheet.h"
#include "platform/core/format_settings.h"
#include "workbook/reader/cell.h"

namespace ov::xls {
class TXLSWorkbook;
}

namespace ov::grid {

// A reference as the grid counts: rows 1..65,536 and columns 1..256, each end absolute or relative.
// A single cell has Row2 = Row1 and Col2 = Col1.
struct TFormulaRef {
    int32_t Sheet = -1;  // 0-based; -1 for a sheet of another workbook
    int32_t Row1 = 0, Col1 = 0, Row2 = 0, Col2 = 0;
    bool Row1Relative = false, Col1Relative = false, Row2Relative = false, Col2Relative = false;
    bool IsArea = false;
};

// A formula as the engine writes it: its tokens, then the data of its array constants.
using TFormulaTokens = xls::TFormulaBytes;

// Changes a reference in place; false turns it into #REF!.
using TRefChange = std::function<bool(TFormulaRef& ref)>;

// The sheets and names formulas can name, as the engine sees them. Formula texts are those the
// engine reads and writes: English function names, the settings' list and decimal separators,
// no leading "=".
class TFormulaContext {
public:
    TFormulaContext(const ov::TFormatSettings& settings, const std::vector<std::u16string>& sheetNames,
                    const std::vector<TGridName>& names);
    ~TFormulaContext();
    TFormulaContext(const TFormulaContext&) = delete;
    TFormulaContext& operator=(const TFormulaContext&) = delete;

    // The tokens of a formula text on the 0-based sheet (its own names first; -1: any sheet's
    // name); EGridError with the engine's message when it cannot read it.
    TFormulaTokens Encode(std::u16string_view text, int32_t sheet = -1);
    // The text of tokens written for (row, col) of the 0-based sheet.
    std::u16string Decode(const TFormulaTokens& tokens, int32_t sheet, int32_t row, int32_t col);
    // The standard text of a formula text; raises as Encode.
    std::u16string Normalize(std::u16string_view text, int32_t sheet, int32_t row, int32_t col);
    // Calls change for every reference of the tokens (on sheet formulaSheet when they name none);
    // true when a reference changed. change may move a reference to another sheet; the tokens
    // then name its sheet unless it is targetSheet (formulaSheet when not given), the sheet the
    // formula will be written on. Tokens the walk cannot step over raise.
    bool ChangeReferences(TFormulaTokens& formula, int32_t formulaSheet, const TRefChange& change,
                          std::optional<int32_t> targetSheet = std::nullopt);
    // The engine's external-sheet index of a sheet of the workbook (0-based).
    uint16_t SheetIndex(int32_t sheet);
    // Whether the context still matches these sheets and names.
    bool Matches(const std::vector<std::u16string>& sheetNames, const std::vector<TGridName>& names) const
    {
        return sheetNames == sheetNames_ && names == names_;
    }
    // Gives a sheet another name (texts decoded afterwards name it so).
    void RenameSheet(int32_t sheet, const std::u16string& name);
    xls::TXLSWorkbook& Book() { return *book_; }

private:
    std::unique_ptr<xls::TXLSWorkbook> book_;
    std::vector<std::u16string> sheetNames_;
    std::vector<TGridName> names_;
};

}  // namespace ov::grid
