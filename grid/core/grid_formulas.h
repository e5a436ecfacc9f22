// The formula engine at work for the grid: formula texts checked and written in one standard form,
// references moved when cells move, and whole workbooks calculated.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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
    // A reference through a range of sheets (Arkusz1:Arkusz3!B1): Sheet is its first sheet and
    // this its last (0-based); -1 for a reference to one sheet.
    int32_t LastSheet = -1;
    int32_t Row1 = 0, Col1 = 0, Row2 = 0, Col2 = 0;
    bool Row1Relative = false, Col1Relative = false, Row2Relative = false, Col2Relative = false;
    bool IsArea = false;
    // The reference names its sheet (Arkusz2!B1, a range of sheets), not only the formula's own.
    bool NamesSheet = false;
};

// A formula as the engine writes it: its tokens, then the data of its array constants.
using TFormulaTokens = xls::TFormulaBytes;

// What a formula text means besides its own letters: the separators it is written with, the
// sheets in their order and the defined names. A text encodes to the same tokens wherever
// the worlds are equal.
struct TFormulaWorld {
    char16_t DecimalSeparator = u',', ListSeparator = u';', ArrayRowSeparator = u'|';
    std::vector<std::u16string> SheetNames;
    std::vector<TGridName> Names;

    bool operator==(const TFormulaWorld&) const = default;
};

// A formula's tokens kept on its cell. A reference to another sheet carries the sheet's
// position instead of the engine's external-sheet index, which depends on the order in
// which a context first met the sheets. Valid for the same text on the same sheet in an
// equal world only.
struct TKeptFormula {
    std::shared_ptr<const TFormulaWorld> World;
    int32_t Sheet = 0;  // 0-based, whose names the text saw
    std::u16string Text;  // the cell's text, with its "="
    TFormulaTokens Tokens;
    bool NamesSheets = false;  // some reference carries a sheet's position
};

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
    // The defined names the tokens use, as positions in the names this context was made with.
    std::vector<size_t> NamesIn(const TFormulaTokens& formula) const;
    // The engine's external-sheet index of a sheet of the workbook (0-based), or of the range of
    // sheets from sheet to lastSheet.
    uint16_t SheetIndex(int32_t sheet);
    uint16_t SheetRangeIndex(int32_t sheet, int32_t lastSheet);
    // The kept form of tokens this context encoded from cellText (with its "=") on the 0-based
    // sheet; null when they name what a kept form cannot carry (another workbook, a range of
    // sheets).
    std::shared_ptr<const TKeptFormula> Keep(std::u16string_view cellText, const TFormulaTokens& tokens,
                                             int32_t sheet);
    // The tokens of a kept form in this context's terms, when it still holds for a cell of the
    // 0-based sheet with this text; false when the text must be encoded again.
    bool Reuse(const TKeptFormula& kept, std::u16string_view cellText, int32_t sheet, TFormulaTokens& tokens);
    // While set, texts may call only the functions the library computes, as a typed formula
    // may; else any name, as a formula a file holds may (an add-in or macro function).
    void SetOnlyKnownFunctions(bool only) { onlyKnownFunctions_ = only; }
    // Whether the context still matches these sheets and names.
    bool Matches(const std::vector<std::u16string>& sheetNames, const std::vector<TGridName>& names) const
    {
        return sheetNames == world_->SheetNames && names == world_->Names;
    }
    // Gives a sheet another name (texts decoded afterwards name it so).
    void RenameSheet(int32_t sheet, const std::u16string& name);
    xls::TXLSWorkbook& Book() { return *book_; }

private:
    bool SameWorld(const std::shared_ptr<const TFormulaWorld>& world);

    std::unique_ptr<xls::TXLSWorkbook> book_;
    std::shared_ptr<const TFormulaWorld> world_;
    // The last other world found equal and the last found different to this one: kept forms
    // made by another context share a world, compared once.
    std::shared_ptr<const TFormulaWorld> equalWorld_, otherWorld_;
    std::vector<int32_t> sheetIndexes_;  // the external-sheet index of each sheet once known, else -1
    std::vector<size_t> nameIndexes_;  // the position in the world's names of each name the engine knows
    bool onlyKnownFunctions_ = false;
};

}  // namespace ov::grid
