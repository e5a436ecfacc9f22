// Database functions: a table with a header row, a field of it, and a criteria area whose rows
// are alternatives of conditions under the table's headers.
#include <algorithm>
#include <cmath>
#include <memory>

#include "grid/core/functions/function_families.h"
#include "grid/core/functions/special_functions.h"
#include "grid/core/functions/value_compare.h"

namespace ov::grid::functions {

namespace {

// Computes counts, sums, extremes, spreads and single values over the rows of a table that meet
// given criteria. Selected does the shared work: it finds the field's column, turns each criteria
// row into a list of these conditions, and collects the field's value from each matching row.
// SelectedNumbers narrows that to numbers for the arithmetic functions, while DCountA and DGet
// look at the raw values. Argument 0 is the table, 1 the field and 2 the criteria; bad arguments
// end the calculation through Fail.
struct TCondition {
    int32_t Col;  // of the table
    std::shared_ptr<TCriterion> Test;
};

// The values of the field in the rows of the table that meet the criteria.
std::vector<TFormulaValue> Selected(TArgs& a, bool needField = true)
{
    const TFormulaValue& table = a.Raw(0);
    const TFormulaValue& criteria = a.Raw(2);
    // The criteria may be a single cell, which is then only a header with no alternatives below
    // it.
    if (!IsArea(table) || (!IsArea(criteria) && !IsReference(criteria))) Fail(xls::errValue);
    const int32_t sheet = table.Sheet;
    const int32_t lastRow = a.LastRowIn(sheet, table.Col1, table.Row1, table.Col2, table.Row2);
    auto columnNamed = [&](const std::u16string& name) {
        // The first matching header wins when names repeat, and empty headers are skipped. The
        // answer is a column of the sheet, not an offset in the table.
        for (int32_t c = table.Col1; c <= table.Col2; ++c) {
            const TFormulaValue head = a.CellValue(sheet, c, table.Row1);
            if (head.Kind != xls::fvEmpty && CompareTexts(a.ToText(head), name) == 0) return c;
        }
        return -1;
    };
    int32_t field = -1;
    if (a.Has(1)) {
        const TFormulaValue f = a.Value(1);
        if (f.Kind == xls::fvString) {
            field = columnNamed(f.String);
        } else {
            // A number counts the table's columns from 1, its fraction dropped: with Col1 at 3,
            // 2.9 becomes 2 and gives column 4. The range is checked before the conversion to an
            // integer.
            const double n = std::trunc(a.ToNumber(f));
            if (n >= 1 && n <= table.Col2 - table.Col1 + 1) field = table.Col1 + int32_t(n) - 1;
        }
        // A field that is given but not found fails even where the caller could do without one.
        if (field < 0) Fail(xls::errValue);
    } else if (needField) {
        Fail(xls::errValue);
    }
    // Each criteria row below the header is one alternative.
    const int32_t cc2 = IsArea(criteria) ? criteria.Col2 : criteria.Col1;
    const int32_t cr2 = IsArea(criteria) ? criteria.Row2 : criteria.Row1;
    std::vector<std::vector<TCondition>> alternatives;
    for (int32_t r = criteria.Row1 + 1; r <= cr2; ++r) {
        std::vector<TCondition> conditions;
        for (int32_t c = criteria.Col1; c <= cc2; ++c) {
            const TFormulaValue value = a.CellValue(criteria.Sheet, c, r);
            // An empty cell sets no condition, and its header isn't looked at.
            if (value.Kind == xls::fvEmpty) continue;
            const TFormulaValue head = a.CellValue(criteria.Sheet, c, criteria.Row1);
            const int32_t col = head.Kind == xls::fvEmpty ? -1 : columnNamed(a.ToText(head));
            // A filled cell needs a header found in the table, even if another alternative would
            // match.
            if (col < 0) Fail(xls::errValue);
            conditions.push_back({col, std::make_shared<TCriterion>(a, value)});
        }
        // A row of empty cells is still added. With no condition to fail, it matches every row of
        // the table.
        alternatives.push_back(std::move(conditions));
    }
    std::vector<TFormulaValue> out;
    for (int32_t r = table.Row1 + 1; r <= lastRow; ++r) {
        // With no criteria rows at all, every table row is taken.
        bool any = alternatives.empty();
        for (const auto& conditions : alternatives) {
            // Conditions within a row must all hold; one row that holds is enough.
            bool all = true;
            for (const TCondition& c : conditions)
                if (!c.Test->Matches(a.CellValue(sheet, c.Col, r))) {
                    all = false;
                    break;
                }
            if (all) {
                any = true;
                break;
            }
        }
        if (!any) continue;
        TFormulaValue v;
        // Without a field a zero stands for the row, so that the size of the result counts the
        // matching rows.
        if (field >= 0)
            v = a.CellValue(sheet, field, r);
        else
            v.SetFloat(0);
        out.push_back(v);
    }
    return out;
}

// Values of another kind are dropped, not converted, so a text "5" doesn't count as a number.
std::vector<double> SelectedNumbers(TArgs& a)
{
    std::vector<double> x;
    for (const TFormulaValue& v : Selected(a))
        if (v.Kind == xls::fvFloat) x.push_back(v.Float);
    return x;
}

}  // namespace

// Without a field this counts matching rows, with one only the numbers in it.
TFormulaValue DCount(TArgs& a)
{
    if (!a.Has(1)) return NumberResult(double(Selected(a, false).size()));
    return NumberResult(double(SelectedNumbers(a).size()));
}

TFormulaValue DCountA(TArgs& a)
{
    if (!a.Has(1)) return NumberResult(double(Selected(a, false).size()));
    double n = 0;
    for (const TFormulaValue& v : Selected(a)) n += v.Kind != xls::fvEmpty;
    return NumberResult(n);
}

TFormulaValue DSum(TArgs& a)
{
    double sum = 0;
    for (double v : SelectedNumbers(a)) sum += v;
    return NumberResult(sum);
}

TFormulaValue DAverage(TArgs& a)
{
    const std::vector<double> x = SelectedNumbers(a);
    // Tested before Mean, so that no numbers gives the division error.
    if (x.empty()) Fail(xls::errDiv0);
    return NumberResult(Mean(x));
}

TFormulaValue DMin(TArgs& a)
{
    const std::vector<double> x = SelectedNumbers(a);
    // min_element of an empty list can't be dereferenced, so no numbers gives 0.
    return NumberResult(x.empty() ? 0 : *std::min_element(x.begin(), x.end()));
}

TFormulaValue DMax(TArgs& a)
{
    const std::vector<double> x = SelectedNumbers(a);
    return NumberResult(x.empty() ? 0 : *std::max_element(x.begin(), x.end()));
}

TFormulaValue DProduct(TArgs& a)
{
    const std::vector<double> x = SelectedNumbers(a);
    // Starting from 1 would make the product of no numbers 1; here it is 0.
    double p = x.empty() ? 0 : 1;
    for (double v : x) p *= v;
    return NumberResult(p);
}

// Differs from DStDevP only in the flag to Variance, which also has to deal with too few numbers.
TFormulaValue DStDev(TArgs& a)
{
    return NumberResult(std::sqrt(Variance(SelectedNumbers(a), true)));
}

TFormulaValue DStDevP(TArgs& a)
{
    return NumberResult(std::sqrt(Variance(SelectedNumbers(a), false)));
}

TFormulaValue DVar(TArgs& a)
{
    return NumberResult(Variance(SelectedNumbers(a), true));
}

TFormulaValue DVarP(TArgs& a)
{
    return NumberResult(Variance(SelectedNumbers(a), false));
}

TFormulaValue DGet(TArgs& a)
{
    const std::vector<TFormulaValue> x = Selected(a);
    // Matching rows are counted before their values are looked at, so two rows fail even if one
    // holds an empty cell.
    if (x.empty()) Fail(xls::errValue);
    if (x.size() > 1) Fail(xls::errNum);
    TFormulaValue v = x.front();
    if (v.Kind == xls::fvEmpty) v.SetFloat(0);
    return v;
}

}  // namespace ov::grid::functions
