/*
 * Turns the raw arguments of a worksheet function into plain values and wraps what the function
 * computes back into formula values. Single arguments pass through Value, which fetches the cell
 * behind a reference, and then through ToNumber, ToText or ToBoolean. Numbers and Grid instead
 * visit all the cells of an argument through ForEach. Whatever cannot be read leaves by Fail as an
 * exception, so functions use the returned values without testing them. Cells are read from the
 * workbook on each request; nothing is kept between reads.
 */
#include "grid/core/functions/function_args.h"

#include <algorithm>
#include <cmath>

#include "platform/core/unicode.h"
#include "workbook/adapter/formula_walker.h"
#include "workbook/reader/cell.h"
#include "workbook/reader/sheet.h"
#include "workbook/reader/xls_workbook.h"

namespace ov::grid::functions {

bool IsReference(const TFormulaValue& v)
{
    return v.Kind == xls::fvRef || v.Kind == xls::fvRef3D;
}

bool IsArea(const TFormulaValue& v)
{
    return v.Kind == xls::fvArea || v.Kind == xls::fvArea3D;
}

TFormulaValue ArrayResult(std::vector<TFormulaValue> items, int32_t rows, int32_t cols)
{
    // The sizes are tested for being positive first, so the casts to size_t in the last test
    // cannot turn a negative number into a huge one.
    if (rows < 1 || cols < 1 || rows > 65536 || cols > 256 || items.size() != size_t(rows) * size_t(cols))
        Fail(xls::errValue);
    TFormulaValue v;
    v.SetArray(std::move(items), uint16_t(cols), uint16_t(rows));
    return v;
}

TFormulaValue NumbersResult(const std::vector<double>& numbers, int32_t rows, int32_t cols)
{
    std::vector<TFormulaValue> items;
    items.reserve(numbers.size());
    for (double x : numbers) items.push_back(NumberResult(x));
    return ArrayResult(std::move(items), rows, cols);
}

TFormulaValue NumberResult(double x)
{
    // Functions can compute freely and leave overflow or undefined results to this test.
    if (!std::isfinite(x)) Fail(xls::errNum);
    TFormulaValue v;
    v.SetFloat(x == 0 ? 0.0 : x);  // no negative zero
    return v;
}

TFormulaValue TextResult(std::u16string text)
{
    TFormulaValue v;
    v.SetString(std::move(text));
    return v;
}

TFormulaValue BooleanResult(bool b)
{
    TFormulaValue v;
    v.SetBoolean(b);
    return v;
}

TFormulaValue ErrorResult(uint8_t error)
{
    TFormulaValue v;
    v.SetError(error);
    return v;
}

// Keeps references to book and args, not copies: both must outlive this object.
TArgs::TArgs(xls::TXLSWorkbook& book, xls::TFormulaValueArray& args, TFunctionCaches* caches)
    : book_(book), args_(args), caches_(caches)
{
}

int32_t TArgs::SheetCount() const
{
    return book_.Sheets().Count();
}

int32_t TArgs::OwnSheet() const
{
    return book_.CallingCell.Sheet;
}

int32_t TArgs::OwnCol() const
{
    return book_.CallingCell.Col;
}

int32_t TArgs::OwnRow() const
{
    return book_.CallingCell.Row;
}

bool TArgs::Date1904() const
{
    return xls::TWorkbookData(book_.Store()).GetDate1904();
}

const ov::TFormatSettings& TArgs::Settings() const
{
    return book_.FormulaHandler().FormatSettings();
}

int32_t TArgs::LastRowIn(int32_t sheet, int32_t col1, int32_t row1, int32_t col2, int32_t row2)
{
    // row1 - 1 makes an empty range, so a loop from row1 to the result does not run.
    if (sheet < 0 || sheet >= SheetCount()) return row1 - 1;
    // Up to 1024 rows the answer is only an upper bound: the cells are not looked at, and row2 may
    // be empty.
    if (row2 - row1 < 1024) return row2;
    int32_t last = row1 - 1;
    book_.GetSheet(sheet).Cells().ForEachIn(col1, row1, col2, row2,
                                            [&](int32_t, int32_t row, xls::TCell&) { last = std::max(last, row); });
    return last;
}

// Walks the formula's tokens one by one from the start. Searching the bytes for the function
// number would not do, as the data inside another token can hold the same bytes.
bool TArgs::IsSubtotalCell(int32_t sheet, int32_t col, int32_t row)
{
    constexpr uint16_t kSubtotal = 344;
    const xls::TExcelVersion version = book_.FormulaHandler().Version();
    // Older files lay tokens out otherwise; SUBTOTAL came with version 8's token layout anyway.
    if (sheet < 0 || sheet >= SheetCount() || (version >= xls::xvExcel21 && version <= xls::xvExcel50)) return false;
    const xls::TCell* cell = book_.GetSheet(sheet).GetCell(col, row);
    // Relies on the formula cell types standing together in the enumeration, from ckNumberFormula
    // to ckErrorFormula; the cast below needs a formula cell.
    if (!cell || cell->CellType() < xls::ckNumberFormula || cell->CellType() > xls::ckErrorFormula) return false;
    const auto& formula = static_cast<const xls::TFormulaCell*>(cell)->Formula();
    // The stated token length may exceed the bytes present, so the shorter one bounds the walk.
    const size_t end = std::min<size_t>(formula.TokenLength, formula.Bytes.size());
    const uint8_t* data = formula.Bytes.data();
    try {
        for (size_t at = 0; at < end;) {
            const size_t size = xlsrec::TokenSize(data, at, end);
            // The low five bits name the token and the bits above them its operand class, so 0x22,
            // 0x42 and 0x62 all match. The function number follows the argument count, low byte
            // first, and its top bit is a flag: 58 01 reads as 344.
            if (data[at] >= 0x20 && (data[at] & 0x1F) == 0x02 && size == 4 &&
                (uint16_t(data[at + 2] | (data[at + 3] << 8)) & 0x7FFF) == kSubtotal)
                return true;
            at += size;
        }
    } catch (const xlsrec::ETokenException&) {
        // A token the walk does not know: counted as a plain formula.
    }
    return false;
}

bool TArgs::RowHidden(int32_t sheet, int32_t row)
{
    if (sheet < 0 || sheet >= SheetCount()) return false;
    const xls::TXLSRow* entry = book_.GetSheet(sheet).Rows().Row(row);
    // A row without an entry of its own counts as visible.
    return entry && (entry->Options & 0x0020);
}

// Errors come back as values here and are not raised, so that callers such as Value with
// keepErrors can inspect them.
TFormulaValue TArgs::CellValue(int32_t sheetIndex, int32_t col, int32_t row)
{
    TFormulaValue v;
    if (sheetIndex < 0 || sheetIndex >= SheetCount()) {
        v.SetError(xls::errRef);
        return v;
    }
    xls::TSheet& sheet = book_.GetSheet(sheetIndex);
    xls::TCell* cell = sheet.GetCell(col, row);
    if (!cell || cell->CellType() == xls::ckBlank) {
        v.SetEmpty();
        return v;
    }
    switch (cell->CellType()) {
    case xls::ckString:
        v.SetString(sheet.GetCellText(col, row));
        return v;
    case xls::ckFloat:
    case xls::ckNumberFormula:
    case xls::ckArrayFormula:
    case xls::ckStringFormula:
    case xls::ckBoolean:
    case xls::ckBooleanFormula:
    case xls::ckError:
    case xls::ckErrorFormula:
        return sheet.GetCellValue(col, row);
    default:
        v.SetEmpty();
        return v;
    }
}

TFormulaValue TArgs::Value(size_t i, bool keepErrors)
{
    if (i >= args_.size()) Fail(xls::errValue);
    const TFormulaValue& a = args_[i];
    TFormulaValue v;
    if (IsReference(a))
        v = CellValue(a.Sheet, a.Col1, a.Row1);
    else if (IsArea(a)) {
        // A one-cell area is that cell; a column or row of cells gives the one in the formula's
        // own row or column.
        if (a.Sheet != a.LastSheet) Fail(xls::errValue);
        int32_t col = a.Col1, row = a.Row1;
        if (a.Row1 != a.Row2) {
            // With no calling cell OwnRow is -1 and fails this test too. In row 3, A1:A10 gives
            // A3, while A1:B10 has no single answer.
            if (a.Col1 != a.Col2 || OwnRow() < a.Row1 || OwnRow() > a.Row2) Fail(xls::errValue);
            row = OwnRow();
        } else if (a.Col1 != a.Col2) {
            if (OwnCol() < a.Col1 || OwnCol() > a.Col2) Fail(xls::errValue);
            col = OwnCol();
        }
        v = CellValue(a.Sheet, col, row);
    } else
        v = a.Single();
    // Tested last, so that an error found in a cell and one passed directly are treated alike.
    if (v.Kind == xls::fvError && !keepErrors) Fail(v.Error);
    return v;
}

// Returns false for text that is no number and leaves the error to the caller. "12.5% " fails as a
// plain number, loses its trailing space and its sign, and gives 0.125.
bool TArgs::TextToNumber(const std::u16string& text, double& out)
{
    if (ov::TextToFloat(text, out, Settings())) return true;
    // A percentage ("50%") reads as its hundredth.
    std::u16string_view t(text);
    while (!t.empty() && t.back() == u' ') t.remove_suffix(1);
    if (!t.empty() && t.back() == u'%') {
        double x;
        if (ov::TextToFloat(t.substr(0, t.size() - 1), x, Settings())) {
            out = x / 100;
            return true;
        }
    }
    return false;
}

double TArgs::ToNumber(const TFormulaValue& v)
{
    switch (v.Kind) {
    case xls::fvFloat:
        return v.Float;
    case xls::fvBoolean:
        return v.Boolean ? 1 : 0;
    case xls::fvEmpty:
        return 0;
    case xls::fvString: {
        double x;
        if (TextToNumber(v.String, x)) return x;
        // Fail does not return, so control cannot run on into the next case.
        Fail(xls::errValue);
    }
    case xls::fvError:
        Fail(v.Error);
    default:
        Fail(xls::errValue);
    }
}

std::u16string TArgs::ToText(const TFormulaValue& v)
{
    switch (v.Kind) {
    case xls::fvFloat:
        return ov::FloatToText(v.Float, Settings());
    case xls::fvBoolean:
        return v.Boolean ? book_.StrTRUE() : book_.StrFALSE();
    case xls::fvString:
        return v.String;
    case xls::fvError:
        Fail(v.Error);
    // An empty value becomes empty text; no error is raised for other kinds either, unlike in
    // ToNumber and ToBoolean.
    default:
        return {};
    }
}

bool TArgs::ToBoolean(const TFormulaValue& v)
{
    switch (v.Kind) {
    case xls::fvBoolean:
        return v.Boolean;
    case xls::fvFloat:
        return v.Float != 0;
    case xls::fvEmpty:
        return false;
    case xls::fvString: {
        const std::u16string upper = ov::ToUpper(v.String);
        // Both the English words and the workbook's own are accepted, in any case. Other text, "1"
        // included, is #VALUE!.
        if (upper == u"TRUE" || upper == ov::ToUpper(book_.StrTRUE())) return true;
        if (upper == u"FALSE" || upper == ov::ToUpper(book_.StrFALSE())) return false;
        Fail(xls::errValue);
    }
    case xls::fvError:
        Fail(v.Error);
    default:
        Fail(xls::errValue);
    }
}

double TArgs::Number(size_t i)
{
    return ToNumber(Value(i));
}

double TArgs::Integer(size_t i)
{
    // -2.7 gives -2. The result stays a double, so large values do not overflow an integer type.
    return std::trunc(Number(i));
}

bool TArgs::Boolean(size_t i)
{
    return ToBoolean(Value(i));
}

std::u16string TArgs::Text(size_t i)
{
    return ToText(Value(i));
}

std::vector<double> TArgs::Numbers(size_t first, size_t last, ENumbers kind)
{
    std::vector<double> out;
    // last may lie past the arguments given; the missing ones add nothing.
    for (size_t i = first; i < last && i < args_.size(); ++i) {
        ForEach(i, [&](const TFormulaValue& v, bool fromRef) {
            switch (v.Kind) {
            case xls::fvFloat:
                out.push_back(v.Float);
                break;
            case xls::fvError:
                Fail(v.Error);
            case xls::fvEmpty:
                break;
            case xls::fvBoolean:
                if (!fromRef || kind == ENumbers::Counted) out.push_back(v.Boolean ? 1 : 0);
                break;
            case xls::fvString:
                // Text typed as an argument must read as a number: "3" adds 3 and "abc" raises
                // #VALUE!. The same text in a cell is skipped, or adds 0 when Counted.
                if (!fromRef)
                    out.push_back(ToNumber(v));
                else if (kind == ENumbers::Counted)
                    out.push_back(0);
                break;
            default:
                Fail(xls::errValue);
            }
            return true;
        });
    }
    return out;
}

std::vector<TFormulaValue> TArgs::Grid(size_t i, int32_t& rows, int32_t& cols)
{
    const TFormulaValue& a = Raw(i);
    std::vector<TFormulaValue> out;
    if (IsArea(a)) {
        if (a.Sheet != a.LastSheet) Fail(xls::errValue);
        rows = a.Row2 - a.Row1 + 1;
        cols = a.Col2 - a.Col1 + 1;
    } else if (a.Kind == xls::fvArray) {
        // An array keeps its last indexes, counted from 0, so the sizes are one more.
        rows = a.Row2 + 1;
        cols = a.Col2 + 1;
    } else {
        rows = cols = 1;
    }
    // Cells of an area arrive row by row, so the one at row r and column c, from 0, is item r *
    // cols + c.
    out.reserve(size_t(rows) * size_t(cols));
    ForEach(i, [&](const TFormulaValue& v, bool) {
        out.push_back(v);
        return true;
    });
    return out;
}

}  // namespace ov::grid::functions
