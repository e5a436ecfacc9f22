// TArgs: the arguments of one worksheet function call as the functions read them: values behind
// references, numbers and texts coerced as a spreadsheet user expects, and errors raised as
// TErrorResult so that the first faulty argument decides the result.
#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>
#include <string>
#include <vector>

#include "platform/core/format_settings.h"
#include "workbook/reader/formula_value.h"

namespace ov::xls {
class TXLSWorkbook;
}

namespace ov::grid::functions {

using xls::TFormulaValue;

// An error value a function gives. Raised from argument reading and caught where the function
// was called; it is a result, not a failure of the program.
struct TErrorResult {
    uint8_t Error;
};

[[noreturn]] inline void Fail(uint8_t error)
{
    throw TErrorResult {error};
}

bool IsReference(const TFormulaValue& v);
bool IsArea(const TFormulaValue& v);

// What functions keep between calls of one calculation: indexes of the lines exact lookups
// search. Cleared whenever cells may have changed (before each calculation).
class TFunctionCaches {
public:
    struct TLineIndex {
        std::unordered_map<double, int32_t> Numbers;  // value -> first position
        std::unordered_map<std::u16string, int32_t> Texts;  // upper case -> first position
        int32_t Booleans[2] = {-1, -1};
    };
    // The index of a line, made by make on first use.
    template <typename F>
    const TLineIndex& Line(int32_t sheet, int32_t fixed, int32_t first, int32_t last, bool vertical, F&& make)
    {
        const std::array<int32_t, 5> key {sheet, fixed, first, last, vertical ? 1 : 0};
        auto it = lines_.find(key);
        if (it == lines_.end()) it = lines_.emplace(key, make()).first;
        return it->second;
    }
    void Clear() { lines_.clear(); }

private:
    struct THash {
        size_t operator()(const std::array<int32_t, 5>& k) const
        {
            size_t h = 0;
            for (int32_t v : k) h = h * 1000003u ^ std::hash<int32_t>()(v);
            return h;
        }
    };
    std::unordered_map<std::array<int32_t, 5>, TLineIndex, THash> lines_;
};

// How numbers are gathered from arguments: references give only their numbers (Plain), or
// their texts as 0 and Booleans as 1 or 0 too (Counted); values given directly count always.
enum class ENumbers { Plain, Counted };

class TArgs {
public:
    TArgs(xls::TXLSWorkbook& book, xls::TFormulaValueArray& args, TFunctionCaches* caches = nullptr);

    size_t Count() const { return args_.size(); }
    // Given and not left empty (",,").
    bool Has(size_t i) const { return i < args_.size() && args_[i].Kind != xls::fvEmpty; }
    const TFormulaValue& Raw(size_t i) const { return args_.at(i); }
    // The value of an argument, a single cell's for a reference; an area or a missing argument
    // is #VALUE!. Errors are raised unless keepErrors.
    TFormulaValue Value(size_t i, bool keepErrors = false);
    double Number(size_t i);
    double Number(size_t i, double fallback) { return Has(i) ? Number(i) : fallback; }
    // The number without its fraction (toward zero).
    double Integer(size_t i);
    double Integer(size_t i, double fallback) { return Has(i) ? Integer(i) : fallback; }
    bool Boolean(size_t i);
    bool Boolean(size_t i, bool fallback) { return Has(i) ? Boolean(i) : fallback; }
    std::u16string Text(size_t i);

    // Every value an argument stands for: cells of an area row by row (sheet by sheet) and the
    // elements of an array constant, with fromRef true, or the value itself. visit returns false to stop.
    template <typename F> void ForEach(size_t i, F&& visit);
    // The numbers of arguments [first, last) under the rules of the kind.
    std::vector<double> Numbers(size_t first, size_t last, ENumbers kind = ENumbers::Plain);
    std::vector<double> Numbers(ENumbers kind = ENumbers::Plain) { return Numbers(0, Count(), kind); }
    // The cells of an argument as a grid (areas, single references, single values), row by
    // row, their values as they are.
    std::vector<TFormulaValue> Grid(size_t i, int32_t& rows, int32_t& cols);

    TFormulaValue CellValue(int32_t sheet, int32_t col, int32_t row);
    // The last row of the area that holds a cell (row1 - 1 when none): searches over whole
    // columns end there. Small areas answer row2 at once.
    int32_t LastRowIn(int32_t sheet, int32_t col1, int32_t row1, int32_t col2, int32_t row2);
    int32_t SheetCount() const;
    // A formula cell that calls SUBTOTAL: a subtotal leaves the subtotals inside its ranges out,
    // so that the totals of groups are not counted twice.
    bool IsSubtotalCell(int32_t sheet, int32_t col, int32_t row);
    bool RowHidden(int32_t sheet, int32_t row);

    // Conversions that follow the workbook's settings.
    double ToNumber(const TFormulaValue& v);
    std::u16string ToText(const TFormulaValue& v);
    bool ToBoolean(const TFormulaValue& v);
    bool TextToNumber(const std::u16string& text, double& out);

    // The cell whose formula calls (-1 each when none).
    int32_t OwnSheet() const;
    int32_t OwnCol() const;
    int32_t OwnRow() const;

    bool Date1904() const;
    const ov::TFormatSettings& Settings() const;
    xls::TXLSWorkbook& Book() { return book_; }
    // Null when the caller keeps none.
    TFunctionCaches* Caches() { return caches_; }

private:
    xls::TXLSWorkbook& book_;
    xls::TFormulaValueArray& args_;
    TFunctionCaches* caches_;
};

template <typename F> void TArgs::ForEach(size_t i, F&& visit)
{
    const TFormulaValue& v = Raw(i);
    if (v.Kind == xls::fvArray) {
        // The elements of an array constant count as the cells of a range do.
        for (const TFormulaValue& item : *v.Items)
            if (!visit(item, true)) return;
        return;
    }
    if (!IsReference(v) && !IsArea(v) && v.Kind != xls::fvUnion) {
        visit(v, false);
        return;
    }
    // A reference, an area, or a union of them (whose parts are never unions).
    const TFormulaValue* parts = v.Kind == xls::fvUnion ? v.Items->data() : &v;
    const size_t count = v.Kind == xls::fvUnion ? v.Items->size() : 1;
    for (size_t k = 0; k < count; ++k) {
        const TFormulaValue& p = parts[k];
        const int32_t c2 = IsArea(p) ? p.Col2 : p.Col1, r2 = IsArea(p) ? p.Row2 : p.Row1;
        const int32_t last = std::max<int32_t>(p.Sheet, p.LastSheet);
        for (int32_t sheet = p.Sheet; sheet <= last; ++sheet)
            for (int32_t row = p.Row1; row <= r2; ++row)
                for (int32_t col = p.Col1; col <= c2; ++col)
                    if (!visit(CellValue(sheet, col, row), true)) return;
    }
}

// A number result: NaN and infinities are #NUM!.
TFormulaValue NumberResult(double x);
TFormulaValue TextResult(std::u16string text);
TFormulaValue BooleanResult(bool b);
TFormulaValue ErrorResult(uint8_t error);
// An array of rows x cols values, row by row: what an array formula spreads over its cells (a
// single cell shows the first element).
TFormulaValue ArrayResult(std::vector<TFormulaValue> items, int32_t rows, int32_t cols);
// An array of numbers, row by row; NaN and infinities are #NUM!.
TFormulaValue NumbersResult(const std::vector<double>& numbers, int32_t rows, int32_t cols);

}  // namespace ov::grid::functions
