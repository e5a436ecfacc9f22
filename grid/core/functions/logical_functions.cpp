// Logical and information functions.
#include "grid/core/functions/function_families.h"
#include "platform/core/unicode.h"
#include "workbook/reader/cell_reference.h"

namespace ov::grid::functions {

namespace {

// The value an information function looks at: a reference's (first) cell, errors kept.
TFormulaValue Looked(TArgs& a, size_t i)
{
    const TFormulaValue& raw = a.Raw(i);
    if (IsReference(raw) || IsArea(raw)) return a.CellValue(raw.Sheet, raw.Col1, raw.Row1);
    return raw.Single();
}

}  // namespace

// The result is a code: 1 number, 2 text, 4 boolean, 16 error or an area of several cells, 64
// array. The area test comes before Looked, which would otherwise judge the whole area by its
// first cell. A one-cell area passes the test and is judged by that cell, and an empty cell falls
// to the default, 1.
TFormulaValue Type(TArgs& a)
{
    const TFormulaValue& raw = a.Raw(0);
    if (IsArea(raw) && (raw.Col1 != raw.Col2 || raw.Row1 != raw.Row2)) return NumberResult(16);
    if (raw.Kind == xls::fvArray) return NumberResult(64);
    switch (Looked(a, 0).Kind) {
    case xls::fvString:
        return NumberResult(2);
    case xls::fvBoolean:
        return NumberResult(4);
    case xls::fvError:
        return NumberResult(16);
    default:
        return NumberResult(1);
    }
}

// #N/A is the one error that gives false here.
TFormulaValue IsErr(TArgs& a)
{
    const TFormulaValue v = Looked(a, 0);
    return BooleanResult(v.Kind == xls::fvError && v.Error != xls::errNA);
}

TFormulaValue IsText(TArgs& a)
{
    return BooleanResult(Looked(a, 0).Kind == xls::fvString);
}

// Empty cells, numbers, booleans and errors all give true.
TFormulaValue IsNonText(TArgs& a)
{
    return BooleanResult(Looked(a, 0).Kind != xls::fvString);
}

// Only a reference can be blank: an empty value that did not come from a cell gives false, as does
// a cell holding an empty text.
TFormulaValue IsBlank(TArgs& a)
{
    const TFormulaValue& raw = a.Raw(0);
    return BooleanResult((IsReference(raw) || IsArea(raw)) && Looked(a, 0).Kind == xls::fvEmpty);
}

TFormulaValue IsLogical(TArgs& a)
{
    return BooleanResult(Looked(a, 0).Kind == xls::fvBoolean);
}

TFormulaValue IsRef(TArgs& a)
{
    return BooleanResult(IsReference(a.Raw(0)) || IsArea(a.Raw(0)));
}

TFormulaValue IsHyperlink(TArgs&)
{
    // Hyperlinks are kept beside cells, not as values a formula reaches.
    return BooleanResult(false);
}

// Errors pass through as the result, TRUE becomes 1, and FALSE, texts and empty cells become 0.
TFormulaValue N(TArgs& a)
{
    const TFormulaValue v = Looked(a, 0);
    if (v.Kind == xls::fvError) Fail(v.Error);
    if (v.Kind == xls::fvFloat) return v;
    return NumberResult(v.Kind == xls::fvBoolean && v.Boolean ? 1 : 0);
}

TFormulaValue ErrorType(TArgs& a)
{
    const TFormulaValue v = Looked(a, 0);
    if (v.Kind != xls::fvError) Fail(xls::errNA);
    return NumberResult(v.Error);
}

TFormulaValue Cell(TArgs& a)
{
    const std::u16string info = ov::ToUpper(a.Text(0));
    const bool given = a.Count() > 1;
    if (given && !(IsReference(a.Raw(1)) || IsArea(a.Raw(1)))) {
        // A reference that lost its cells (#REF!) is that error, anything else no reference.
        Fail(a.Raw(1).Kind == xls::fvError ? a.Raw(1).Error : uint8_t(xls::errValue));
    }
    // Without a reference the formula's own cell is described, so a calculation that has no own
    // cell (a negative row) ends in #VALUE!.
    if (!given && a.OwnRow() < 0) Fail(xls::errValue);
    const int32_t sheet = given ? a.Raw(1).Sheet : a.OwnSheet();
    const int32_t col = given ? a.Raw(1).Col1 : a.OwnCol(), row = given ? a.Raw(1).Row1 : a.OwnRow();
    // Positions are answered before the cell is read, so its content, even an error, has no effect
    // on them. Rows and columns count from 0 inside, hence the + 1.
    if (info == u"ROW") return NumberResult(row + 1);
    if (info == u"COL") return NumberResult(col + 1);
    if (info == u"ADDRESS") return TextResult(xls::CellRefText(col, row, true, true));
    const TFormulaValue v = a.CellValue(sheet, col, row);
    if (info == u"CONTENTS") {
        if (v.Kind == xls::fvEmpty) return NumberResult(0);
        return v;
    }
    // "b" is an empty cell, "l" a text, and "v" everything else, booleans and errors included.
    if (info == u"TYPE") return TextResult(v.Kind == xls::fvEmpty ? u"b" : v.Kind == xls::fvString ? u"l" : u"v");
    Fail(xls::errValue);
}

}  // namespace ov::grid::functions
