#include "workbook/reader/formula_calculator.h"

#include "platform/core/c_numbers.h"
#include "platform/core/exception.h"
#include "platform/core/unicode.h"
#include "workbook/reader/cell_reference.h"
#include "workbook/reader/excel_functions.h"
#include "workbook/reader/formula_decoder.h"
#include "workbook/reader/xls_workbook.h"
#include "workbook/reader/byte_order.h"

#include <algorithm>
#include <iterator>
#include <cmath>
#include <cstring>
#include <limits>

namespace ov::xls {

namespace {

TFormulaValue Error(uint8_t number)
{
    TFormulaValue v;
    v.SetError(number);
    return v;
}

// A token this calculator cannot read: the formula has no value, and the caller says so
// rather than showing a text made up here.
[[noreturn]] void UnknownToken(uint8_t id)
{
    char text[48];
    std::snprintf(text, sizeof text, "Unknown token 0x%.2X in the formula", unsigned(id));
    throw Exception(text);
}

bool IsRef(const TFormulaValue& v)
{
    return v.Kind == fvRef || v.Kind == fvRef3D;
}
bool IsArea(const TFormulaValue& v)
{
    return v.Kind == fvArea || v.Kind == fvArea3D;
}
// A cell holding a formula, an array formula's cells included.
bool IsFormulaKind(int32_t kind)
{
    return kind >= ckNumberFormula && kind <= ckArrayFormula;
}

// The range an array formula's cell belongs to, from its ARRAY record copy; false when the copy
// is too short or the range leaves out the cell itself (a damaged file): the cell is then its
// own array of one.
bool ArrayRange(const TArrayFormulaCell& cell, int32_t col, int32_t row, int32_t& col1, int32_t& row1,
                int32_t& col2, int32_t& row2)
{
    const std::vector<uint8_t>& record = cell.ArrayRecord();
    if (record.size() < 6) return false;
    row1 = Word(record.data()), row2 = Word(record.data() + 2), col1 = record[4], col2 = record[5];
    return col >= col1 && col <= col2 && row >= row1 && row <= row2;
}

// A reference over a range of sheets.
bool SpansSheets(const TFormulaValue& v)
{
    return v.Kind == fvArea3D && v.LastSheet != v.Sheet;
}

// An area written in the array class (an argument a function takes as an array, such as
// SUMPRODUCT's) is taken cell by cell under an operator, as in an array formula. The mark rides
// on the area's Boolean, which areas do not use otherwise.
void MarkArrayClass(TFormulaValue& area, uint8_t id)
{
    area.Boolean = (id & 0x60) == 0x60;
}

// The size of a token with a fixed layout in BIFF8, 0 for ids this calculator does not know.
size_t FixedSize(uint8_t id)
{
    if (id >= 0x03 && id <= 0x16) return 1;
    switch (id) {
    case 0x1C:
    case 0x1D:
        return 2;
    case 0x1E:
        return 3;
    case 0x1F:
        return 9;
    default:
        break;
    }
    if (id < 0x20) return 0;
    switch (id & 0x1F) {
    case 0x00:
        return 8;
    case 0x01:
        return 3;
    case 0x02:
        return 4;
    case 0x03:
        return 5;
    case 0x04:
        return 5;
    case 0x05:
        return 9;
    case 0x06:
    case 0x07:
    case 0x08:
        return 7;
    case 0x09:
        return 3;
    case 0x0A:
        return 5;
    case 0x0B:
        return 9;
    case 0x0C:
        return 5;
    case 0x0D:
        return 9;
    case 0x19:
        return 7;
    case 0x1A:
        return 7;
    case 0x1B:
        return 11;
    case 0x1C:
        return 7;
    case 0x1D:
        return 11;
    default:
        return 0;
    }
}

// A token of a BIFF2-5 formula at data[pos] (pos < length): its size in its own layout, and in
// out the same token laid out as BIFF8 has it (id first), so that one evaluation serves every
// version. 3-D references and external names keep their own layout: sheet gives the sheet a
// 3-D reference names (-1: none of this workbook). 0 for ids the version does not know.
size_t LegacyToken(TExcelVersion version, const uint8_t* data, size_t pos, size_t length, uint32_t codePage,
                   std::vector<uint8_t>& out, int32_t& sheet, int32_t& lastSheet)
{
    const uint8_t id = data[pos];
    const uint8_t base = id >= 0x20 ? uint8_t((id & 0x1F) | 0x20) : id;
    const size_t left = length - pos;
    const uint8_t* p = data + pos + 1;
    auto need = [&](size_t size) {
        if (size > left) throw Exception("Formula token runs past its end");
        return size;
    };
    auto word = [](std::vector<uint8_t>& v, uint16_t w) {
        v.push_back(uint8_t(w));
        v.push_back(uint8_t(w >> 8));
    };
    // Row fields carry the relative flags in BIFF2-5 (bits 15 and 14 over 14 bits of row); BIFF8
    // moves them to the column field. A relative row of a shared formula is a signed offset.
    auto row = [](uint16_t field) {
        uint16_t r = field & 0x3FFF;
        if ((field & 0x8000) && (r & 0x2000)) r |= 0xC000;
        return r;
    };
    out.clear();
    out.push_back(id);
    switch (base) {
    case 0x17: {
        const size_t chars = need(2) ? p[0] : 0;
        need(2 + chars);
        const std::u16string text = ByteStringToWide(std::span<const uint8_t>(p + 1, chars), codePage);
        const size_t count = std::min<size_t>(text.size(), 255);
        out.push_back(uint8_t(count));
        out.push_back(1);
        for (size_t i = 0; i < count; ++i) word(out, text[i]);
        return 2 + chars;
    }
    case 0x19: {
        const bool narrow = version == xvExcel21;
        size_t size = need(narrow ? 3 : 4);
        const uint16_t value = narrow ? p[1] : Word(p + 1);
        out.push_back(p[0]);
        word(out, value);
        if (p[0] & 0x04) size = need(size + (size_t(value) + 1) * 2);  // jump table: not followed
        return size;
    }
    case 0x21:
        if (version > xvExcel30) {
            out.insert(out.end(), p, p + need(3) - 1);
            return 3;
        }
        need(2);
        word(out, p[0]);
        return 2;
    case 0x22:
        if (version > xvExcel30) {
            out.insert(out.end(), p, p + need(4) - 1);
            return 4;
        }
        need(3);
        out.push_back(p[0]);
        word(out, p[1]);
        return 3;
    case 0x23: {
        // The 1-based name index leads in every version; the tokens differ in their unused bytes.
        const size_t size = need(version == xvExcel50 ? 15 : 11);
        word(out, Word(p));
        word(out, 0);
        return size;
    }
    case 0x24:
    case 0x2A:
    case 0x2C: {
        need(4);
        const uint16_t r = Word(p);
        word(out, base == 0x2C ? row(r) : uint16_t(r & 0x3FFF));
        word(out, uint16_t(p[2] | (r & 0xC000)));
        return 4;
    }
    case 0x25:
    case 0x2B:
    case 0x2D: {
        need(7);
        const uint16_t r1 = Word(p), r2 = Word(p + 2);
        word(out, base == 0x2D ? row(r1) : uint16_t(r1 & 0x3FFF));
        word(out, base == 0x2D ? row(r2) : uint16_t(r2 & 0x3FFF));
        word(out, uint16_t(p[4] | (r1 & 0xC000)));
        word(out, uint16_t(p[5] | (r2 & 0xC000)));
        return 7;
    }
    case 0x39:
        if (version != xvExcel50) return 0;
        need(25);
        // A negative EXTERNSHEET index is this workbook: the defined name of the index; a
        // positive one (from 1) names the EXTERNSHEET record of the external name.
        word(out, int16_t(Word(p)) < 0 ? 0xFFFF : Word(p));
        word(out, Word(p + 10));
        word(out, 0);
        return 25;
    case 0x3A:
    case 0x3B:
    case 0x3C:
    case 0x3D: {
        if (version != xvExcel50) return 0;
        const bool area = base == 0x3B || base == 0x3D;
        const size_t size = need(area ? 21 : 18);
        const int16_t index = int16_t(Word(p));
        const uint16_t first = Word(p + 10), last = Word(p + 12);
        // A range of sheets (Sheet1:Sheet3!A1) is kept whole; a deleted sheet is 0xFFFF.
        const bool own = index < 0 && first != 0xFFFF && last != 0xFFFF && first <= last;
        sheet = own ? first : -1;
        lastSheet = own ? last : -1;
        word(out, 0);
        const uint8_t* ref = p + 14;
        if (area) {
            word(out, Word(ref) & 0x3FFF);
            word(out, Word(ref + 2) & 0x3FFF);
            word(out, uint16_t(ref[4] | (Word(ref) & 0xC000)));
            word(out, uint16_t(ref[5] | (Word(ref + 2) & 0xC000)));
        } else {
            word(out, Word(ref) & 0x3FFF);
            word(out, uint16_t(ref[2] | (Word(ref) & 0xC000)));
        }
        return size;
    }
    default: {
        // The other tokens have the same layout in every version.
        const size_t size = FixedSize(id);
        if (size == 0 || base == 0x1A || base == 0x1B) return 0;
        need(size);
        out.insert(out.end(), p, p + size - 1);
        return size;
    }
    }
}

// The array constant whose data starts at data[pos], in the formula's bytes after its tokens;
// pos moves past it. BIFF8 counts columns and rows from 0, older versions from 1 (0 columns
// meaning 256).
TFormulaValue ReadArrayConstant(std::span<const uint8_t> data, size_t& pos, bool biff8, uint32_t codePage)
{
    auto take = [&](size_t count) {
        if (pos > data.size() || data.size() - pos < count) throw Exception("Array constant runs past the formula's end");
        const uint8_t* p = data.data() + pos;
        pos += count;
        return p;
    };
    size_t cols = *take(1), rows = Word(take(2));
    if (biff8) {
        ++cols, ++rows;
    } else if (cols == 0) {
        cols = 256;
    }
    if (rows == 0 || rows > 0xFFFF) throw Exception("Array constant of wrong size");
    // Each element takes at least its kind byte: a count beyond the data is refused before room
    // is made for it.
    if (cols * rows > data.size() - pos) throw Exception("Array constant runs past the formula's end");
    std::vector<TFormulaValue> items(cols * rows);
    for (TFormulaValue& item : items) {
        const uint8_t kind = *take(1);
        switch (kind) {
        case 0x00:
            take(8);
            item.SetEmpty();
            break;
        case 0x01: {
            double d;
            std::memcpy(&d, take(8), 8);
            item.SetFloat(d);
            break;
        }
        case 0x02: {
            std::u16string text;
            if (biff8) {
                const size_t chars = Word(take(2));
                const bool wide = *take(1) & 1;
                const uint8_t* p = take(chars * (wide ? 2 : 1));
                text.reserve(chars);
                for (size_t i = 0; i < chars; ++i) text += wide ? char16_t(Word(p + 2 * i)) : char16_t(p[i]);
            } else {
                const size_t chars = *take(1);
                text = ByteStringToWide(std::span<const uint8_t>(take(chars), chars), codePage);
            }
            item.SetString(std::move(text));
            break;
        }
        case 0x04:
            item.SetBoolean(take(8)[0] != 0);
            break;
        case 0x10: {
            const uint8_t number = ErrorCodeToNumber(take(8)[0]);
            item.SetError(number ? number : uint8_t(errNA));
            break;
        }
        default:
            throw Exception("Bad element ID#" + std::to_string(kind) + " in array");
        }
    }
    TFormulaValue array;
    array.SetArray(std::move(items), uint16_t(cols), uint16_t(rows));
    return array;
}

// The element (c, r) of an array, the value itself for other kinds: a single row or column
// repeats along the other direction, and past the end of a larger array there is #N/A.
TFormulaValue ArrayElement(const TFormulaValue& v, size_t c, size_t r)
{
    if (v.Kind != fvArray) return v;
    const size_t vc = size_t(v.Col2) + 1, vr = size_t(v.Row2) + 1;
    if (vc == 1) c = 0;
    if (vr == 1) r = 0;
    return c < vc && r < vr ? (*v.Items)[r * vc + c] : Error(errNA);
}

// The most cells an area is taken cell by cell as an array (a whole sheet would fill gigabytes),
// and the most elements an operator or IF makes of arrays.
constexpr int64_t kMostArrayCells = int64_t(1) << 20;

// The most work one formula may take, over all its runs (it runs again after each cell or name
// it waits for): a token, a cell read and a character of text each cost one, an element of an
// array eight, and an element an operator makes of arrays kArrayElementWork more. Enough
// for several sums over a whole sheet; a formula that asks for more gets #NUM! rather than
// keeping the program busy, or its memory growing, for as long as it asks.
constexpr uint64_t kMostFormulaWork = uint64_t(1) << 25;

// An element an operator makes of arrays takes two values, runs the operator and keeps the
// result: it weighs as much as reading 64 cells, and is paid for before the array is made, so that
// a formula asking for more elements than its work allows (half a million) stops before making
// them. A short formula of arrays operating on arrays could otherwise take seconds, its work
// counted by the tokens that asked for it.
constexpr uint64_t kArrayElementWork = 64;

// Thrown from within a formula's run when it has spent kMostFormulaWork, caught where it runs:
// never an Exception, so that nothing between takes it for a failure of its own.
struct TFormulaWorkSpent {
};

// Rounds halves away from zero; digits may be negative (tens, hundreds).
double RoundTo(double value, int32_t digits)
{
    digits = std::clamp(digits, -308, 308);
    const double scale = std::pow(10.0, std::abs(digits));
    double scaled = digits >= 0 ? value * scale : value / scale;
    // Binary fractions just below a half (2.675) round as their decimal text does.
    scaled = std::round(scaled * (1 + 4 * std::numeric_limits<double>::epsilon()));
    return digits >= 0 ? scaled / scale : scaled * scale;
}

// The number with decimals places, the settings' decimal separator and, when grouped, its
// thousands separator.
std::u16string FixedText(double value, int32_t decimals, bool grouped, const TFormatSettings& settings)
{
    decimals = std::clamp(decimals, 0, 127);
    const std::string digits = CFixedText(std::fabs(value), int(decimals));
    std::string whole = digits.substr(0, digits.find('.'));
    std::u16string text;
    for (size_t i = 0; i < whole.size(); ++i) {
        if (grouped && i > 0 && (whole.size() - i) % 3 == 0) text += settings.ThousandSeparator;
        text += char16_t(whole[i]);
    }
    if (decimals > 0) {
        text += settings.DecimalSeparator;
        for (char c : digits.substr(digits.find('.') + 1)) text += char16_t(c);
    }
    bool zero = value == 0 || text.find_first_not_of(u"0.,\u00A0 ") == std::u16string::npos;
    return (value < 0 && !zero ? u"-" : u"") + text;
}

// The name of a built-in function as the handler takes it, made once for all calls.
const std::u16string& FunctionName(int32_t number)
{
    static const std::vector<std::u16string> names = [] {
        std::vector<std::u16string> all;
        for (int32_t n = 0; n < kExcelFunctionCount; ++n) all.emplace_back(ExcelFunction(n).Name);
        return all;
    }();
    return names[size_t(number)];
}

}  // namespace

// The value stack of one formula and the operators and functions over it.
class TFormulaCalculator::TEvaluation {
public:
    // The value stack is the calculator's, emptied here: one per formula run cost an allocation
    // for every cell of a long chain.
    TEvaluation(TFormulaCalculator& calc, const TFrame& frame, std::span<const uint8_t> tokens, size_t length)
        : calc_(calc),
          book_(calc.book_),
          frame_(frame),
          tokens_(tokens),
          length_(length),
          settings_(book_.FormulaHandler().FormatSettings()),
          stack_(calc.values_)
    {
        stack_.clear();
    }

    // False when a cell or name must be calculated first (need says which). Throws
    // TFormulaWorkSpent when the formula's work, with spent before (its earlier runs), reaches
    // kMostFormulaWork.
    bool Run(TFormulaValue& result, TNeed& need);
    // The work of the runs so far, this one's included.
    uint64_t Spent() const { return spent_; }
    void SetSpent(uint64_t spent) { spent_ = spent; }

private:
    struct TItem {
        TFormulaValue Value;
        bool FromRef;
    };

    TFormulaValue Pop();
    TFormulaValue Top(size_t back) const;
    void Push(TFormulaValue v)
    {
        if (v.Kind == fvString) Spend(v.String.size());
        if (v.Kind == fvArray && v.Items) Spend(8 * v.Items->size());
        stack_.push_back(std::move(v));
    }
    TFormulaValue CellValue(int32_t sheet, int32_t col, int32_t row);
    TFormulaValue Deref(const TFormulaValue& v);
    TFormulaValue Intersect(const TFormulaValue& area);
    int32_t SheetOf(const TFormulaValue& v) const
    {
        return v.Kind == fvRef3D || v.Kind == fvArea3D ? v.Sheet : frame_.Sheet;
    }
    // A number from a value: error values give themselves.
    bool Number(const TFormulaValue& v, double& out, TFormulaValue& error);
    std::u16string Text(const TFormulaValue& v);
    void Expand(const TFormulaValue& v, std::vector<TItem>& items);
    TFormulaValue FirstItem(const TFormulaValue& v);
    // Calls visit(value, fromRef) for each value an argument stands for, cell by cell over
    // areas, until it answers false; false when it did. Sums over large areas take their
    // values one by one instead of a list of them all.
    template <typename F> bool ForEachItem(const TFormulaValue& v, F&& visit)
    {
        if (IsRef(v)) return visit(CellValue(SheetOf(v), v.Col1, v.Row1), true);
        if (v.Kind == fvUnion) {
            // Its parts are references and areas, never unions again: one level deep.
            for (const TFormulaValue& part : *v.Items)
                if (!ForEachItem(part, visit)) return false;
            return true;
        }
        if (v.Kind == fvArray) {
            // The elements of an array constant count as the cells of a range do.
            for (const TFormulaValue& item : *v.Items)
                if (!visit(item, true)) return false;
            return true;
        }
        if (!IsArea(v)) return visit(v, false);
        const int32_t first = SheetOf(v), last = v.Kind == fvArea3D ? std::max<int32_t>(first, v.LastSheet) : first;
        for (int32_t sheet = first; sheet <= last; ++sheet)
            for (int32_t col = v.Col1; col <= v.Col2; ++col)
                for (int32_t row = v.Row1; row <= v.Row2; ++row)
                    if (!visit(CellValue(sheet, col, row), true)) return false;
        return true;
    }
    // Whether an area is taken cell by cell under an operator: in an array formula, or where
    // written in the array class.
    bool Expands(const TFormulaValue& v) const { return IsArea(v) && (frame_.Array || v.Boolean); }
    // The cells of an area as an array of their values.
    TFormulaValue AreaToArray(const TFormulaValue& area);
    // IF over an array of conditions: an array of the chosen values.
    TFormulaValue ArrayIf(const TFormulaValue& conditions, std::vector<TFormulaValue>& args);
    // The truth of a condition as IF reads it; false with error set when it has none.
    bool Truth(const TFormulaValue& v, bool& truth, TFormulaValue& error);
    bool NeedsCell(int32_t sheet, int32_t col, int32_t row);
    bool NeedsArea(int32_t sheet, int32_t col1, int32_t row1, int32_t col2, int32_t row2);
    // SUM's sum and count of numbers over an area of one column whose cells are all calculated,
    // through the calculator's running sums; error gets an error value met (kind fvFloat when
    // none). False when the area does not qualify: it is then read cell by cell.
    bool ColumnSum(const TFormulaValue& area, double& sum, uint32_t& count, TFormulaValue& error);
    static constexpr size_t kMostColumnSumRows = size_t(1) << 21;
    void Operator(uint8_t id);
    void ArrayOperator(uint8_t id, bool unary);
    int32_t Compare(const TFormulaValue& a, const TFormulaValue& b);
    void Function(int32_t number, int32_t count);
    TFormulaValue Compute(int32_t number, std::vector<TFormulaValue>& args, bool& computed);
    TFormulaValue Lookup(std::vector<TFormulaValue>& args);

    TFormulaCalculator& calc_;
    TXLSWorkbook& book_;
    const TFrame& frame_;
    std::span<const uint8_t> tokens_;
    size_t length_;
    const TFormatSettings& settings_;
    std::vector<TFormulaValue>& stack_;
    TNeed* need_ = nullptr;
    bool waiting_ = false;
    uint64_t spent_ = 0;

    void Spend(uint64_t units)
    {
        spent_ += units;
        if (spent_ > kMostFormulaWork) throw TFormulaWorkSpent();
    }
};

TFormulaValue TFormulaCalculator::TEvaluation::Pop()
{
    if (stack_.empty()) throw Exception("Empty stack");
    TFormulaValue v = std::move(stack_.back());
    stack_.pop_back();
    return v;
}

TFormulaValue TFormulaCalculator::TEvaluation::CellValue(int32_t sheetIndex, int32_t col, int32_t row)
{
    Spend(1);
    TFormulaValue v;
    if (sheetIndex < 0 || sheetIndex >= book_.Sheets().Count()) return Error(errRef);
    TSheet& sheet = book_.GetSheet(sheetIndex);
    TCell* cell = sheet.GetCell(col, row);
    switch (cell ? cell->CellType() : ckNone) {
    case ckNone:
    case ckBlank:
        v.SetEmpty();
        break;
    case ckFloat:
        v.SetFloat(static_cast<TFloatCell*>(cell)->Value);
        break;
    case ckNumberFormula:
        v.SetFloat(static_cast<TNumberFormulaCell*>(cell)->Value);
        break;
    case ckArrayFormula:
        v = static_cast<TArrayFormulaCell*>(cell)->Value;
        break;
    case ckString:
        v.SetString(sheet.GetCellText(col, row));
        break;
    case ckStringFormula:
        v.SetString(static_cast<TStringFormulaCell*>(cell)->Value);
        break;
    case ckBoolean:
        v.SetBoolean(static_cast<TBooleanCell*>(cell)->Value);
        break;
    case ckBooleanFormula:
        v.SetBoolean(static_cast<TBooleanFormulaCell*>(cell)->Value);
        break;
    case ckError:
        v.SetError(static_cast<TErrorCell*>(cell)->ErrorNumber);
        break;
    case ckErrorFormula:
        v.SetError(static_cast<TErrorFormulaCell*>(cell)->ErrorNumber);
        break;
    default:
        v.SetEmpty();
    }
    return v;
}

TFormulaValue TFormulaCalculator::TEvaluation::Deref(const TFormulaValue& v)
{
    if (IsRef(v)) return CellValue(SheetOf(v), v.Col1, v.Row1);
    if (IsArea(v) || v.Kind == fvUnion) return Error(errValue);
    return v.Single();
}

TFormulaValue TFormulaCalculator::TEvaluation::AreaToArray(const TFormulaValue& area)
{
    if (SpansSheets(area)) return Error(errValue);
    const int32_t cols = area.Col2 - area.Col1 + 1, rows = area.Row2 - area.Row1 + 1;
    if (cols < 1 || rows < 1 || int64_t(cols) * rows > kMostArrayCells) return Error(errValue);
    const int32_t sheet = SheetOf(area);
    std::vector<TFormulaValue> items;
    items.reserve(size_t(cols) * size_t(rows));
    for (int32_t row = area.Row1; row <= area.Row2; ++row)
        for (int32_t col = area.Col1; col <= area.Col2; ++col) items.push_back(CellValue(sheet, col, row));
    TFormulaValue array;
    array.SetArray(std::move(items), uint16_t(cols), uint16_t(rows));
    return array;
}

bool TFormulaCalculator::TEvaluation::Truth(const TFormulaValue& value, bool& truth, TFormulaValue& error)
{
    const TFormulaValue c = Deref(value);
    truth = false;
    if (c.Kind == fvError) {
        error = c;
        return false;
    }
    if (c.Kind == fvBoolean)
        truth = c.Boolean;
    else if (c.Kind == fvFloat)
        truth = c.Float != 0;
    else if (c.Kind == fvString) {
        double x;
        if (!TextToFloat(c.String, x, settings_)) {
            error = Error(errValue);
            return false;
        }
        truth = x != 0;
    }
    return true;
}

TFormulaValue TFormulaCalculator::TEvaluation::ArrayIf(const TFormulaValue& conditions,
                                                       std::vector<TFormulaValue>& args)
{
    // Branches that are areas are taken cell by cell too, so that each element picks its own.
    for (size_t i = 1; i < args.size() && i < 3; ++i)
        if (Expands(args[i])) args[i] = AreaToArray(args[i]);
    size_t width = size_t(conditions.Col2) + 1, height = size_t(conditions.Row2) + 1;
    for (size_t i = 1; i < args.size() && i < 3; ++i) {
        if (args[i].Kind != fvArray) continue;
        width = std::max(width, size_t(args[i].Col2) + 1);
        height = std::max(height, size_t(args[i].Row2) + 1);
    }
    if (int64_t(width) * int64_t(height) > kMostArrayCells) return Error(errValue);
    std::vector<TFormulaValue> items;
    items.reserve(width * height);
    for (size_t r = 0; r < height; ++r) {
        for (size_t c = 0; c < width; ++c) {
            const TFormulaValue condition = ArrayElement(conditions, c, r);
            bool truth;
            TFormulaValue chosen;
            if (!Truth(condition, truth, chosen)) {
                items.push_back(chosen);
                continue;
            }
            if (truth)
                chosen = args.size() > 1 ? Deref(ArrayElement(args[1], c, r)) : condition;
            else if (args.size() > 2)
                chosen = Deref(ArrayElement(args[2], c, r));
            else
                chosen.SetBoolean(false);
            if (chosen.Kind == fvEmpty) chosen.SetFloat(0);
            items.push_back(std::move(chosen));
        }
    }
    TFormulaValue result;
    result.SetArray(std::move(items), uint16_t(width), uint16_t(height));
    return result;
}

bool TFormulaCalculator::TEvaluation::Number(const TFormulaValue& value, double& out, TFormulaValue& error)
{
    const TFormulaValue v = Deref(value);
    switch (v.Kind) {
    case fvFloat:
        out = v.Float;
        return true;
    case fvBoolean:
        out = v.Boolean ? 1 : 0;
        return true;
    case fvEmpty:
        out = 0;
        return true;
    case fvString:
        if (TextToFloat(v.String, out, settings_)) return true;
        error = Error(errValue);
        return false;
    case fvError:
        error = v;
        return false;
    default:
        error = Error(errValue);
        return false;
    }
}

std::u16string TFormulaCalculator::TEvaluation::Text(const TFormulaValue& value)
{
    const TFormulaValue v = Deref(value);
    switch (v.Kind) {
    case fvFloat:
        return FloatToText(v.Float, settings_);
    case fvBoolean:
        return v.Boolean ? book_.StrTRUE() : book_.StrFALSE();
    case fvError:
        return ErrorNumberToText(v.Error);
    case fvString:
        return v.String;
    default:
        return {};
    }
}

void TFormulaCalculator::TEvaluation::Expand(const TFormulaValue& v, std::vector<TItem>& items)
{
    ForEachItem(v, [&](TFormulaValue value, bool fromRef) {
        items.push_back({std::move(value), fromRef});
        return true;
    });
}

TFormulaValue TFormulaCalculator::TEvaluation::FirstItem(const TFormulaValue& v)
{
    // Only the first cell counts: the walk stops there, not after the millions of cells of an
    // area over a whole sheet. An area whose first row or column lies past its last holds no
    // cell: #VALUE!, as where it is taken cell by cell.
    TFormulaValue first = Error(errValue);
    ForEachItem(v, [&](TFormulaValue value, bool) {
        first = std::move(value);
        return false;
    });
    return first;
}

bool TFormulaCalculator::TEvaluation::NeedsCell(int32_t sheetIndex, int32_t col, int32_t row)
{
    if (sheetIndex < 0 || sheetIndex >= book_.Sheets().Count()) return false;
    TCell* cell = book_.GetSheet(sheetIndex).GetCell(col, row);
    if (!cell || !IsFormulaKind(cell->CellType())) return false;
    if (static_cast<TFormulaCell*>(cell)->Calculated) return false;
    need_->Cells.push_back({sheetIndex, col, row});
    waiting_ = true;
    return true;
}

bool TFormulaCalculator::TEvaluation::NeedsArea(int32_t sheetIndex, int32_t col1, int32_t row1, int32_t col2,
                                                int32_t row2)
{
    if (sheetIndex < 0 || sheetIndex >= book_.Sheets().Count()) return false;
    const std::array<int32_t, 4> key {sheetIndex, col1, col2, row1};
    auto known = calc_.calculatedRows_.find(key);
    int32_t from = row1;
    if (known != calc_.calculatedRows_.end()) {
        if (row2 <= known->second) return false;
        from = std::max(row1, known->second + 1);
    }
    // Every formula cell of the area that waits is calculated before the formula runs again, so
    // the area is walked once, not once per cell.
    const size_t before = need_->Cells.size();
    book_.GetSheet(sheetIndex).Cells().ForEachIn(col1, from, col2, row2, [&](int32_t col, int32_t row, TCell& cell) {
        if (!IsFormulaKind(cell.CellType())) return;
        if (static_cast<TFormulaCell&>(cell).Calculated) return;
        need_->Cells.push_back({sheetIndex, col, row});
    });
    if (need_->Cells.size() == before) {
        calc_.calculatedRows_[key] = row2;
        return false;
    }
    waiting_ = true;
    return true;
}

bool TFormulaCalculator::TEvaluation::ColumnSum(const TFormulaValue& area, double& sum, uint32_t& count,
                                                TFormulaValue& error)
{
    if (!IsArea(area) || SpansSheets(area) || area.Col1 != area.Col2 || area.Row1 > area.Row2) return false;
    const int32_t sheet = SheetOf(area);
    if (sheet < 0 || sheet >= book_.Sheets().Count()) return false;
    // Only an area whose cells are all calculated: their values stay as they are now.
    auto known = calc_.calculatedRows_.find({sheet, area.Col1, area.Col1, area.Row1});
    if (known == calc_.calculatedRows_.end() || known->second < area.Row2) return false;
    const std::array<int32_t, 3> key {sheet, area.Col1, area.Row1};
    auto kept = calc_.columnSums_.find(key);
    if (kept == calc_.columnSums_.end()) {
        // A bound on the memory: areas of many different first rows are summed cell by cell.
        if (calc_.columnSumRows_ + (size_t(area.Row2) - area.Row1 + 1) > kMostColumnSumRows) return false;
        kept = calc_.columnSums_.try_emplace(key).first;
    }
    TColumnSums& sums = kept->second;
    const int32_t last = area.Row1 + int32_t(sums.Sums.size()) - 1;
    if (sums.ErrorRow < 0 && area.Row2 > last) {
        if (calc_.columnSumRows_ + size_t(area.Row2 - last) > kMostColumnSumRows) return false;
        double running = sums.Sums.empty() ? 0 : sums.Sums.back();
        uint32_t numbers = sums.Counts.empty() ? 0 : sums.Counts.back();
        for (int32_t row = last + 1; row <= area.Row2; ++row) {
            const TFormulaValue value = CellValue(sheet, area.Col1, row);
            if (value.Kind == fvError) {
                sums.ErrorRow = row;
                sums.Error = value;
                break;
            }
            if (value.Kind == fvFloat) running += value.Float, ++numbers;
            sums.Sums.push_back(running);
            sums.Counts.push_back(numbers);
            ++calc_.columnSumRows_;
        }
    }
    if (sums.ErrorRow >= 0 && sums.ErrorRow <= area.Row2) {
        error = sums.Error;
        return true;
    }
    error = TFormulaValue();
    sum = sums.Sums[size_t(area.Row2 - area.Row1)];
    count = sums.Counts[size_t(area.Row2 - area.Row1)];
    return true;
}

bool TFormulaCalculator::TEvaluation::Run(TFormulaValue& result, TNeed& need)
{
    need_ = &need;
    const std::span<const uint8_t> data = tokens_;
    const size_t length = std::min(length_, data.size());
    size_t pos = 0;
    const TExcelVersion version = book_.FormulaHandler().Version();
    const bool legacy = version >= xvExcel21 && version <= xvExcel50;
    std::vector<uint8_t> converted;
    // Array constants and memory areas keep their data after the tokens, in token order.
    size_t extra = length;
    while (pos < length) {
        Spend(1);
        const uint8_t id = data[pos];
        size_t size = FixedSize(id);
        int32_t legacySheet = -1, legacyLastSheet = -1;
        if (legacy && id != 0x01 && id != 0x02) {
            size = LegacyToken(version, data.data(), pos, length, book_.FormulaHandler().CodePage(), converted,
                               legacySheet, legacyLastSheet);
            if (size == 0) UnknownToken(id);
        } else if (id == 0x17) {
            if (pos + 3 > length) throw Exception("Formula token runs past its end");
            size = 3 + size_t(data[pos + 1]) * ((data[pos + 2] & 1) ? 2 : 1);
        } else if (id == 0x19) {
            if (pos + 4 > length) throw Exception("Formula token runs past its end");
            size = 4;
            if (data[pos + 1] & 0x04) size += (size_t(Word(&data[pos + 2])) + 1) * 2;
        } else if (id == 0x01 || id == 0x02) {
            throw Exception("Illegal ptg in formula");
        } else if (size == 0) {
            UnknownToken(id);
        }
        if (pos + size > length) throw Exception("Formula token runs past its end");
        const uint8_t* p = legacy ? converted.data() + 1 : &data[pos + 1];
        const uint8_t base = id >= 0x20 ? uint8_t(id & 0x1F) : id;
        // ROW, COLUMN, ROWS, COLUMNS and AREAS read where a reference is, never its cells: a
        // reference they take directly needs no cell calculated, not even the formula's own.
        auto shapeOnly = [&] {
            size_t next = pos + size;
            // The other references of a union, an intersection or a range the function takes
            // whole (AREAS((A1,C1))), and the parentheses and spaces around them, stand between:
            // they join with this reference into the one operand the function takes.
            int32_t operands = 1;
            while (!legacy && next < length) {
                const uint8_t id = data[next];
                const uint8_t kind = id >= 0x20 ? uint8_t(id & 0x1F) : id;
                size_t step = 0;
                if (id >= 0x20 && (kind == 0x04 || kind == 0x0A))
                    step = 5;
                else if (id >= 0x20 && (kind == 0x05 || kind == 0x0B))
                    step = 9;
                else if (id >= 0x20 && (kind == 0x1A || kind == 0x1C))
                    step = 7;
                else if (id >= 0x20 && (kind == 0x1B || kind == 0x1D))
                    step = 11;
                else if (id == 0x0F || id == 0x10 || id == 0x11 || id == 0x15)
                    step = 1;
                else if (id == 0x19 && next + 1 < length && data[next + 1] == 0x40)
                    step = 4;
                if (step == 0) break;
                // operands: the stack's items from this reference's (or what holds it) up.
                if (id >= 0x20) ++operands;
                if ((id == 0x0F || id == 0x10 || id == 0x11) && operands > 1) --operands;
                next += step;
            }
            if (operands != 1 || next >= length || data[next] < 0x20) return false;
            const uint8_t kind = data[next] & 0x1F;
            if (kind != 0x01 && kind != 0x02) return false;
            const size_t at = next + (kind == 0x02 ? 2 : 1);
            const bool wide = version >= xvExcel40;
            if (at + (wide ? 2 : 1) > length) return false;
            const uint16_t number = wide ? uint16_t(Word(&data[at]) & 0x7FFF) : data[at];
            return number == 8 || number == 9 || number == 75 || number == 76 || number == 77;
        };
        TFormulaValue v;
        switch (id >= 0x20 ? uint8_t(base | 0x20) : id) {
        case 0x20 | 0x06:
            // The area's rectangles, a cache of what the tokens inside compute, that some
            // writers leave out where the data ends.
            if (!legacy && extra != data.size()) {
                if (extra > data.size() || data.size() - extra < 2) throw Exception("Formula data runs past its end");
                extra += 2 + size_t(Word(&data[extra])) * 8;
            }
            break;
        case 0x15:
        case 0x20 | 0x07:
        case 0x20 | 0x08:
        case 0x20 | 0x09:
            break;
        case 0x16:
            v.SetEmpty(), Push(v);
            break;
        case 0x17: {
            std::u16string text;
            const uint8_t count = p[0];
            const bool wide = p[1] & 1;
            for (size_t i = 0; i < count; ++i) text += wide ? char16_t(Word(p + 2 + 2 * i)) : char16_t(p[2 + i]);
            v.SetString(std::move(text));
            Push(v);
            break;
        }
        case 0x19:
            if (p[0] & 0x10) Function(4, 1);
            break;
        case 0x1C:
            Push(Error(ErrorCodeToNumber(p[0]) ? ErrorCodeToNumber(p[0]) : uint8_t(errNA)));
            break;
        case 0x1D:
            v.SetBoolean(p[0] != 0), Push(v);
            break;
        case 0x1E:
            v.SetFloat(Word(p)), Push(v);
            break;
        case 0x1F: {
            double d;
            std::memcpy(&d, p, 8);
            v.SetFloat(d);
            Push(v);
            break;
        }
        case 0x20:
            Push(ReadArrayConstant(data, extra, !legacy, book_.FormulaHandler().CodePage()));
            break;
        case 0x21: {
            const uint16_t number = Word(p);
            if (number >= kExcelFunctionCount) {
                v.SetString(u"?<" + Utf8ToUtf16(std::to_string(number)) + u">?");
                Push(v);
            } else {
                Function(number, ExcelFunction(number).MinArgs);
            }
            break;
        }
        case 0x22: {
            const uint16_t number = Word(p + 1) & 0x7FFF;
            Function(number < kExcelFunctionCount ? number : 0, p[0] & 0x7F);
            break;
        }
        case 0x23: {
            const int32_t index = Word(p) - 1;
            const TInternalName& name = book_.FormulaHandler().InternalNames().Item(index);
            if (name.Options & 0x0A) {
                v.SetString(name.FormulaText());
                Push(v);
                break;
            }
            auto known = calc_.names_.find(NameMark(index, frame_));
            if (known == calc_.names_.end()) {
                need.Name = index;
                return false;
            }
            Push(known->second);
            break;
        }
        case 0x24: {
            const uint16_t row = Word(p), col = Word(p + 2) & 0xFF;
            if (!shapeOnly() && NeedsCell(frame_.Sheet, col, row)) return false;
            v.SetRef(col, row);
            Push(v);
            break;
        }
        case 0x25:
            v.SetArea(Word(p + 4) & 0xFF, Word(p), Word(p + 6) & 0xFF, Word(p + 2));
            if (!shapeOnly() && NeedsArea(frame_.Sheet, v.Col1, v.Row1, v.Col2, v.Row2)) return false;
            MarkArrayClass(v, id);
            Push(v);
            break;
        case 0x2A:
        case 0x2B:
        case 0x3C:
        case 0x3D:
            Push(Error(errRef));
            break;
        case 0x2C:
        case 0x2D: {
            // Offsets from the formula's cell where the flags say relative.
            auto rowOf = [&](uint16_t r, uint16_t field) {
                return uint16_t((field & 0x8000) ? r + uint16_t(frame_.Row) : r);
            };
            auto colOf = [&](uint16_t field) {
                return uint16_t((field & 0x4000) ? uint8_t(int8_t(field & 0xFF) + frame_.Col) : field & 0xFF);
            };
            if (base == 0x0C) {
                v.SetRef(colOf(Word(p + 2)), rowOf(Word(p), Word(p + 2)));
                if (!shapeOnly() && NeedsCell(frame_.Sheet, v.Col1, v.Row1)) return false;
            } else {
                v.SetArea(colOf(Word(p + 4)), rowOf(Word(p), Word(p + 4)), colOf(Word(p + 6)),
                          rowOf(Word(p + 2), Word(p + 6)));
                if (!shapeOnly() && NeedsArea(frame_.Sheet, v.Col1, v.Row1, v.Col2, v.Row2)) return false;
                MarkArrayClass(v, id);
            }
            Push(v);
            break;
        }
        case 0x39: {
            const int32_t entry = Word(p), index = Word(p + 2);
            TExternalNames& ext = book_.FormulaHandler().ExternalNames();
            if (legacy && entry != 0xFFFF) {
                // An add-in function's name goes to the function call as its text; a name of
                // another workbook has no value here.
                const TSupBook* book = entry >= 1 && entry <= ext.SupBookCount() ? &ext.SupBook(entry - 1) : nullptr;
                if (book && book->Kind == sbAddIn) {
                    v.SetString(ext.ExternName5Text(entry, index));
                    Push(v);
                } else {
                    Push(Error(errRef));
                }
            } else if (legacy || ext.SupBook(ext.ExtSheet(entry).Book).Kind == sbSelf) {
                if (index < 1 || index > book_.FormulaHandler().InternalNames().Count()) {
                    Push(Error(errName));  // no such name in the workbook
                    break;
                }
                auto known = calc_.names_.find(NameMark(index - 1, frame_));
                if (known == calc_.names_.end()) {
                    need.Name = index - 1;
                    return false;
                }
                Push(known->second);
            } else {
                Push(book_.GetExternValue(entry, index));
            }
            break;
        }
        case 0x3A:
        case 0x3B: {
            TExternalNames& ext = book_.FormulaHandler().ExternalNames();
            bool own = legacySheet >= 0;
            uint16_t sheet = uint16_t(std::max(legacySheet, 0));
            uint16_t lastSheet = uint16_t(std::max(legacyLastSheet, 0));
            if (!legacy) {
                const TExtSheet& entry = ext.ExtSheet(Word(p));
                sheet = uint16_t(entry.FirstSheet);
                lastSheet = entry.LastSheet;
                own = sheet < kBookLevelSheet && lastSheet < kBookLevelSheet && sheet <= lastSheet &&
                    ext.SupBook(entry.Book).Kind == sbSelf;
            }
            // In a defined name, a relative row or column is an offset from the cell that uses
            // the name (from A1 where no cell does), as every program writes and reads it.
            const bool offsets = frame_.Name >= 0;
            auto rowOf = [&](uint16_t r, uint16_t field) {
                return uint16_t(offsets && (field & 0x8000) ? r + uint16_t(std::max(frame_.Row, 0)) : r);
            };
            auto colOf = [&](uint16_t field) {
                return uint16_t(offsets && (field & 0x4000) ? uint8_t(int8_t(field & 0xFF) + std::max(frame_.Col, 0))
                                                            : field & 0xFF);
            };
            if (!own || (sheet != lastSheet && lastSheet >= book_.Sheets().Count())) {
                Push(Error(errRef));
            } else if (base == 0x1A && sheet == lastSheet) {
                const uint16_t row = rowOf(Word(p + 2), Word(p + 4)), col = colOf(Word(p + 4));
                if (!shapeOnly() && NeedsCell(sheet, col, row)) return false;
                v.SetRef3D(col, row, sheet);
                Push(v);
            } else {
                // A cell over a range of sheets is an area of one cell on each of them: it sums,
                // but has no single value.
                if (base == 0x1A)
                    v.SetArea3D(colOf(Word(p + 4)), rowOf(Word(p + 2), Word(p + 4)), colOf(Word(p + 4)),
                                rowOf(Word(p + 2), Word(p + 4)), sheet);
                else
                    v.SetArea3D(colOf(Word(p + 6)), rowOf(Word(p + 2), Word(p + 6)), colOf(Word(p + 8)),
                                rowOf(Word(p + 4), Word(p + 8)), sheet);
                v.LastSheet = lastSheet;
                bool waits = false;
                for (int32_t s = sheet; s <= lastSheet && !shapeOnly(); ++s)
                    waits |= NeedsArea(s, v.Col1, v.Row1, v.Col2, v.Row2);
                if (waits) return false;
                MarkArrayClass(v, id);
                Push(v);
            }
            break;
        }
        default:
            if (id >= 0x03 && id <= 0x14) Operator(id);
            break;
        }
        if (waiting_) return false;
        pos += size;
    }
    // A name defined as nothing is #NAME? where it is used.
    if (stack_.empty() && frame_.Name >= 0) {
        result = Error(errName);
        return true;
    }
    result = Pop();
    if (IsRef(result)) result = Deref(result);
    if (frame_.Array) {
        // An array formula's result is an array, one element for each cell of its range.
        if (IsArea(result)) result = AreaToArray(result);
        if (result.Kind == fvUnion) result = Error(errValue);
        if (result.Kind == fvEmpty) result.SetFloat(0);
        return true;
    }
    if (IsArea(result) && frame_.StoreInCell) result = Intersect(result);
    // A cell shows an array's first element; a name keeps its array or union for the formulas
    // that use it.
    if (result.Kind == fvArray && frame_.Name < 0) result = TFormulaValue(result.Single());
    if (result.Kind == fvUnion && frame_.Name < 0) result = Error(errValue);
    if (result.Kind == fvEmpty) result.SetFloat(0);
    return true;
}

TFormulaValue TFormulaCalculator::TEvaluation::Intersect(const TFormulaValue& area)
{
    // A cell's formula whose result is an area takes the area's cell in its own row (a column of
    // cells) or its own column (a row of cells), as spreadsheets do; other callers get the area.
    if (SpansSheets(area)) return Error(errValue);
    const int32_t sheet = SheetOf(area);
    if (area.Col1 == area.Col2 && area.Row1 == area.Row2) return CellValue(sheet, area.Col1, area.Row1);
    if (area.Col1 == area.Col2 && frame_.Row >= area.Row1 && frame_.Row <= area.Row2)
        return CellValue(sheet, area.Col1, frame_.Row);
    if (area.Row1 == area.Row2 && frame_.Col >= area.Col1 && frame_.Col <= area.Col2)
        return CellValue(sheet, frame_.Col, area.Row1);
    return Error(errValue);
}

int32_t TFormulaCalculator::TEvaluation::Compare(const TFormulaValue& a, const TFormulaValue& b)
{
    // Numbers before texts before Booleans; a blank compares as the other side's empty value.
    auto rank = [](const TFormulaValue& v, const TFormulaValue& other) {
        if (v.Kind == fvEmpty) return other.Kind == fvString ? 1 : other.Kind == fvBoolean ? 2 : 0;
        return v.Kind == fvString ? 1 : v.Kind == fvBoolean ? 2 : 0;
    };
    const int32_t ra = rank(a, b), rb = rank(b, a);
    if (ra != rb) return ra < rb ? -1 : 1;
    if (ra == 1) {
        const std::u16string x = ToUpper(a.Kind == fvEmpty ? u"" : a.String);
        const std::u16string y = ToUpper(b.Kind == fvEmpty ? u"" : b.String);
        return x < y ? -1 : x == y ? 0 : 1;
    }
    double x = 0, y = 0;
    if (ra == 2) {
        x = a.Kind == fvBoolean && a.Boolean;
        y = b.Kind == fvBoolean && b.Boolean;
    } else {
        x = a.Kind == fvFloat ? a.Float : 0;
        y = b.Kind == fvFloat ? b.Float : 0;
    }
    return x < y ? -1 : x == y ? 0 : 1;
}

void TFormulaCalculator::TEvaluation::Operator(uint8_t id)
{
    TFormulaValue result;
    if (id != 0x0F && id != 0x10 && id != 0x11) {
        const bool unary = id >= 0x12;
        const size_t n = stack_.size();
        for (size_t back = 1; back <= (unary ? 1u : 2u) && back <= n; ++back)
            if (Expands(stack_[n - back])) stack_[n - back] = AreaToArray(stack_[n - back]);
        if ((n >= 1 && stack_[n - 1].Kind == fvArray) || (!unary && n >= 2 && stack_[n - 2].Kind == fvArray))
            return ArrayOperator(id, unary);
    }
    if (id >= 0x12) {
        if (stack_.empty()) throw Exception("Value is missing");
        TFormulaValue a = Pop();
        double x;
        if (!Number(a, x, result)) {
            Push(result);
            return;
        }
        result.SetFloat(id == 0x13 ? -x : id == 0x14 ? x / 100 : x);
        Push(result);
        return;
    }
    if (stack_.size() < 2) throw Exception("Value is missing");
    TFormulaValue b = Pop();
    TFormulaValue a = Pop();
    if (id == 0x0F || id == 0x11) {
        // Intersection and range of two references on one sheet.
        auto box = [](const TFormulaValue& v, int32_t& c1, int32_t& r1, int32_t& c2, int32_t& r2) {
            c1 = v.Col1, r1 = v.Row1;
            c2 = IsArea(v) ? v.Col2 : v.Col1;
            r2 = IsArea(v) ? v.Row2 : v.Row1;
        };
        if (!(IsRef(a) || IsArea(a)) || !(IsRef(b) || IsArea(b)) || SheetOf(a) != SheetOf(b) || SpansSheets(a) ||
            SpansSheets(b)) {
            Push(Error(errValue));
            return;
        }
        int32_t ac1, ar1, ac2, ar2, bc1, br1, bc2, br2;
        box(a, ac1, ar1, ac2, ar2);
        box(b, bc1, br1, bc2, br2);
        int32_t c1, r1, c2, r2;
        if (id == 0x11) {
            c1 = std::min(ac1, bc1), r1 = std::min(ar1, br1), c2 = std::max(ac2, bc2), r2 = std::max(ar2, br2);
        } else {
            c1 = std::max(ac1, bc1), r1 = std::max(ar1, br1), c2 = std::min(ac2, bc2), r2 = std::min(ar2, br2);
            if (c1 > c2 || r1 > r2) {
                Push(Error(errNull));
                return;
            }
        }
        const bool threeD = a.Kind == fvRef3D || a.Kind == fvArea3D;
        if (threeD)
            result.SetArea3D(uint16_t(c1), uint16_t(r1), uint16_t(c2), uint16_t(r2), a.Sheet);
        else
            result.SetArea(uint16_t(c1), uint16_t(r1), uint16_t(c2), uint16_t(r2));
        Push(result);
        return;
    }
    if (id == 0x10) {
        // A union lists its references and areas; unions in it are flattened, so that its
        // parts are never unions.
        std::vector<TFormulaValue> parts;
        for (const TFormulaValue* v : {&a, &b}) {
            if (v->Kind == fvUnion)
                parts.insert(parts.end(), v->Items->begin(), v->Items->end());
            else if (IsRef(*v) || IsArea(*v))
                parts.push_back(*v);
            else
                return Push(Error(errValue));
        }
        result.SetUnion(std::move(parts));
        Push(result);
        return;
    }
    if (id == 0x08) {
        const TFormulaValue x = Deref(a), y = Deref(b);
        if (x.Kind == fvError) return Push(x);
        if (y.Kind == fvError) return Push(y);
        result.SetString(Text(x) + Text(y));
        Push(result);
        return;
    }
    if (id >= 0x09 && id <= 0x0E) {
        const TFormulaValue x = Deref(a), y = Deref(b);
        if (x.Kind == fvError) return Push(x);
        if (y.Kind == fvError) return Push(y);
        if (IsArea(a) || IsArea(b)) return Push(Error(errValue));
        const int32_t c = Compare(x, y);
        const bool r = id == 0x09 ? c < 0
            : id == 0x0A          ? c <= 0
            : id == 0x0B          ? c == 0
            : id == 0x0C          ? c >= 0
            : id == 0x0D          ? c > 0
                                  : c != 0;
        result.SetBoolean(r);
        Push(result);
        return;
    }
    double x, y;
    if (!Number(a, x, result) || !Number(b, y, result)) return Push(result);
    double r = 0;
    switch (id) {
    case 0x03:
        r = x + y;
        break;
    case 0x04:
        r = x - y;
        break;
    case 0x05:
        r = x * y;
        break;
    case 0x06:
        if (y == 0) return Push(Error(errDiv0));
        r = x / y;
        break;
    case 0x07:
        r = std::pow(x, y);
        break;
    }
    if (!std::isfinite(r)) return Push(Error(errNum));
    result.SetFloat(r);
    Push(result);
}

void TFormulaCalculator::TEvaluation::ArrayOperator(uint8_t id, bool unary)
{
    // Over an array constant an operator works element by element. A single row, column or
    // value repeats along the other operand; elements past the end of the smaller one are #N/A.
    if (stack_.size() < (unary ? 1u : 2u)) throw Exception("Value is missing");
    const TFormulaValue b = unary ? TFormulaValue() : Pop();
    const TFormulaValue a = Pop();
    auto cols = [](const TFormulaValue& v) { return v.Kind == fvArray ? size_t(v.Col2) + 1 : 1; };
    auto rows = [](const TFormulaValue& v) { return v.Kind == fvArray ? size_t(v.Row2) + 1 : 1; };
    const size_t width = std::max(cols(a), unary ? 1 : cols(b)), height = std::max(rows(a), unary ? 1 : rows(b));
    // A row against a column makes every pairing of them.
    if (int64_t(width) * int64_t(height) > kMostArrayCells) return Push(Error(errValue));
    Spend(kArrayElementWork * width * height);
    std::vector<TFormulaValue> items;
    items.reserve(width * height);
    for (size_t r = 0; r < height; ++r) {
        for (size_t c = 0; c < width; ++c) {
            Push(ArrayElement(a, c, r));
            if (!unary) Push(ArrayElement(b, c, r));
            Operator(id);  // elements are single values: no array again
            items.push_back(Pop());
        }
    }
    TFormulaValue result;
    result.SetArray(std::move(items), uint16_t(width), uint16_t(height));
    Push(result);
}

void TFormulaCalculator::TEvaluation::Function(int32_t number, int32_t count)
{
    const TExcelFunction& entry = ExcelFunction(number);
    const std::u16string_view name = entry.Name;
    if (number != kAddInFunction && entry.Forbidden()) {
        // A macro-sheet command in a worksheet formula: the value worksheets give it.
        stack_.resize(stack_.size() - std::min(stack_.size(), size_t(count == kForbiddenArgs ? 0 : count)));
        return Push(Error(errName));
    }
    if (number != kAddInFunction && (count < entry.MinArgs || count > entry.MaxArgs)) {
        char text[64];
        std::snprintf(text, sizeof text, "Wrong number of arguments (%d) to function ", int(count));
        throw Exception(text + Utf16ToUtf8(name));
    }
    if (stack_.size() < size_t(count)) throw Exception("Empty stack");
    std::vector<TFormulaValue>& args = calc_.args_;
    args.assign(std::make_move_iterator(stack_.end() - count), std::make_move_iterator(stack_.end()));
    stack_.resize(stack_.size() - size_t(count));
    const std::vector<bool>& handlers = book_.FunctionsOfHandler;
    bool computed = number < 0 || size_t(number) >= handlers.size() || !handlers[size_t(number)];
    TFormulaValue result;
    if (computed) result = Compute(number, args, computed);
    if (computed) return Push(result);

    std::u16string addInName;
    const std::u16string* funcName = &FunctionName(number);
    if (number == kAddInFunction) {
        if (args.empty()) throw Exception("Empty stack");
        if (args[0].Kind == fvError) return Push(args[0]);
        addInName = Text(args[0]);
        funcName = &addInName;
        args.erase(args.begin());
    }
    // A handler sees every reference with its sheet, also in unions.
    auto withSheet = [&](TFormulaValue& a) {
        if (a.Kind == fvRef)
            a.SetRef3D(a.Col1, a.Row1, uint16_t(frame_.Sheet));
        else if (a.Kind == fvArea)
            a.SetArea3D(a.Col1, a.Row1, a.Col2, a.Row2, uint16_t(frame_.Sheet));
    };
    for (TFormulaValue& a : args) {
        withSheet(a);
        if (a.Kind == fvUnion) {
            std::vector<TFormulaValue> parts = *a.Items;
            for (TFormulaValue& part : parts) withSheet(part);
            a.SetUnion(std::move(parts));
        }
    }
    result = TFormulaValue();
    result.Kind = fvError;
    result.Error = errNone;
    book_.CallingCell = {frame_.Sheet, frame_.Col, frame_.Row};
    if (book_.OnFunction) book_.OnFunction(book_, *funcName, args, result);
    if (result.Kind == fvError && result.Error == errNone) throw Exception("Unknown function " + Utf16ToUtf8(*funcName));
    Push(result);
}

TFormulaValue TFormulaCalculator::TEvaluation::Compute(int32_t number, std::vector<TFormulaValue>& args, bool& computed)
{
    TFormulaValue result, error;
    std::vector<TItem> items;
    auto expandAll = [&] {
        for (const TFormulaValue& a : args) Expand(a, items);
    };
    // Numbers of the arguments: errors end with that error; values met in references count
    // only when they are numbers, others are read as numbers.
    auto numbers = [&](std::vector<double>& out) {
        auto take = [&](const TFormulaValue& value, bool fromRef) {
            if (value.Kind == fvError) {
                error = value;
                return false;
            }
            if (fromRef) {
                if (value.Kind == fvFloat) out.push_back(value.Float);
                return true;
            }
            double x;
            if (value.Kind == fvEmpty) return true;
            if (!Number(value, x, error)) return false;
            out.push_back(x);
            return true;
        };
        for (const TFormulaValue& a : args) {
            if (!ForEachItem(a, take)) return false;
        }
        return true;
    };
    // The published argument counts allow fewer arguments than some functions read (FIND
    // with one): a missing argument is a wrong argument.
    auto arg = [&](size_t i, double& x) {
        if (i < args.size()) return Number(args[i], x, error);
        error = Error(errValue);
        return false;
    };
    size_t reads = 0;  // arguments read by position below
    switch (number) {
    case 1:
    case 2:
    case 3:
    case 13:
    case 14:
    case 38:
    case 128:
        reads = 1;
        break;
    case 11:
    case 27:
    case 28:
    case 39:
    case 124:
    case 337:
        reads = 2;
        break;
    default:
        break;
    }
    if (args.size() < reads) return Error(errValue);
    auto one = [&](double (*f)(double)) {
        double x;
        if (!arg(0, x)) return error;
        const double r = f(x);
        if (!std::isfinite(r)) return Error(errNum);
        result.SetFloat(r);
        return result;
    };
    switch (number) {
    case 0: {  // COUNT
        // Numbers of references and arrays; given directly, Booleans and numeric texts too.
        double n = 0;
        for (const TFormulaValue& a : args) {
            ForEachItem(a, [&](const TFormulaValue& value, bool fromRef) {
                double x;
                n += value.Kind == fvFloat ||
                    (!fromRef && (value.Kind == fvBoolean ||
                                  (value.Kind == fvString && TextToFloat(value.String, x, settings_))));
                return true;
            });
        }
        result.SetFloat(n);
        return result;
    }
    case 1: {  // IF
        if (Expands(args[0])) args[0] = AreaToArray(args[0]);
        if (args[0].Kind == fvArray && (frame_.Array || args[0].Boolean)) return ArrayIf(args[0], args);
        const TFormulaValue c = Deref(args[0]);
        bool truth = false;
        if (!Truth(c, truth, error)) return error;
        if (truth) return args.size() > 1 ? Deref(args[1]) : c;
        if (args.size() > 2) return Deref(args[2]);
        result.SetBoolean(false);
        return result;
    }
    case 2:  // ISNA
    case 3: {  // ISERROR
        const TFormulaValue v = FirstItem(args[0]);
        result.SetBoolean(v.Kind == fvError && (number == 3 || v.Error == errNA));
        return result;
    }
    case 4:  // SUM
    case 5:  // AVERAGE
    case 6:  // MIN
    case 7:  // MAX
    case 12: {  // STDEV
        if ((number == 4 || number == 5) && args.size() == 1) {
            double sum = 0;
            uint32_t count = 0;
            if (ColumnSum(args[0], sum, count, error)) {
                if (error.Kind == fvError) return error;
                if (number == 5 && count == 0) return Error(errDiv0);
                result.SetFloat(number == 4 ? sum : sum / double(count));
                return result;
            }
        }
        std::vector<double> x;
        if (!numbers(x)) return error;
        double sum = 0;
        for (double d : x) sum += d;
        if (number == 4)
            result.SetFloat(sum);
        else if (number == 5) {
            if (x.empty()) return Error(errDiv0);
            result.SetFloat(sum / double(x.size()));
        } else if (number == 6)
            result.SetFloat(x.empty() ? 0 : *std::min_element(x.begin(), x.end()));
        else if (number == 7)
            result.SetFloat(x.empty() ? 0 : *std::max_element(x.begin(), x.end()));
        else {
            if (x.size() < 2) return Error(errDiv0);
            const double mean = sum / double(x.size());
            double squares = 0;
            for (double d : x) squares += (d - mean) * (d - mean);
            result.SetFloat(std::sqrt(squares / double(x.size() - 1)));
        }
        return result;
    }
    case 8:
    case 9: {  // ROW, COLUMN
        if (args.empty()) {
            if (frame_.Row < 0) throw Exception("Argument must be a reference");
            result.SetFloat((number == 8 ? frame_.Row : frame_.Col) + 1);
            return result;
        }
        if (!IsRef(args[0]) && !IsArea(args[0])) throw Exception("Argument must be a reference");
        result.SetFloat((number == 8 ? args[0].Row1 : args[0].Col1) + 1);
        return result;
    }
    case 10:
        return Error(errNA);
    case 11: {  // NPV
        expandAll();
        if (items.empty()) return Error(errValue);
        double rate;
        if (!Number(items[0].Value, rate, error)) return error;
        double npv = 0, period = 1;
        for (size_t i = 1; i < items.size(); ++i) {
            const TFormulaValue& v = items[i].Value;
            if (v.Kind == fvError) return v;
            double x;
            if (items[i].FromRef) {
                if (v.Kind != fvFloat) continue;
                x = v.Float;
            } else if (!Number(v, x, error)) {
                return error;
            }
            npv += x / std::pow(1 + rate, period++);
        }
        result.SetFloat(npv);
        return result;
    }
    case 13:
    case 14: {  // DOLLAR, FIXED
        double x, digits = number == 13 ? settings_.CurrencyDecimals : 2;
        if (!arg(0, x)) return error;
        if (args.size() > 1 && args[1].Kind != fvEmpty && !arg(1, digits)) return error;
        const int32_t d = int32_t(RoundTo(digits, 0));
        const double rounded = RoundTo(x, d);
        if (number == 13) {
            result.SetString(CurrencyToText(rounded, settings_, std::max(d, 0)));
            return result;
        }
        bool noGrouping = false;
        if (args.size() > 2) {
            const TFormulaValue g = Deref(args[2]);
            if (g.Kind == fvError) return g;
            // A number stands for a truth value as in IF: any but 0 is true.
            if (g.Kind == fvBoolean)
                noGrouping = g.Boolean;
            else if (g.Kind == fvFloat || g.Kind == fvEmpty)
                noGrouping = g.Kind == fvFloat && g.Float != 0;
            else
                return Error(errValue);
        }
        result.SetString(FixedText(rounded, d, !noGrouping, settings_));
        return result;
    }
    case 15:
        return one([](double x) { return std::sin(x); });
    case 16:
        return one([](double x) { return std::cos(x); });
    case 17:
        return one([](double x) { return std::tan(x); });
    case 18:
        return one([](double x) { return std::atan(x); });
    case 19:
        result.SetFloat(3.141592653589793);
        return result;
    case 21:
        return one([](double x) { return std::exp(x); });
    case 22:
        return one([](double x) { return x > 0 ? std::log(x) : NAN; });
    case 23:
        return one([](double x) { return x > 0 ? std::log10(x) : NAN; });
    case 24:
        return one([](double x) { return std::fabs(x); });
    case 25:
        return one([](double x) { return std::floor(x); });
    case 26:
        return one([](double x) { return x > 0 ? 1.0 : x < 0 ? -1.0 : 0.0; });
    case 27: {  // ROUND
        double x, d;
        if (!arg(0, x) || !arg(1, d)) return error;
        result.SetFloat(RoundTo(x, int32_t(std::trunc(d))));
        return result;
    }
    case 28:
        return Lookup(args);
    case 34:
        result.SetBoolean(true);
        return result;
    case 35:
        result.SetBoolean(false);
        return result;
    case 36:
    case 37: {  // AND, OR
        expandAll();
        bool any = false, value = number == 36;
        for (const TItem& item : items) {
            const TFormulaValue& v = item.Value;
            if (v.Kind == fvError) return v;
            bool b;
            if (v.Kind == fvBoolean)
                b = v.Boolean;
            else if (v.Kind == fvFloat)
                b = v.Float != 0;
            else if (item.FromRef || v.Kind == fvEmpty)
                continue;
            else {
                double x;
                if (!Number(v, x, error)) return error;
                b = x != 0;
            }
            any = true;
            value = number == 36 ? value && b : value || b;
        }
        if (!any) return Error(errValue);
        result.SetBoolean(value);
        return result;
    }
    case 38: {  // NOT
        double x;
        if (!arg(0, x)) return error;
        result.SetBoolean(x == 0);
        return result;
    }
    case 39: {  // MOD: the result takes the divisor's sign
        double a, b;
        if (!arg(0, a) || !arg(1, b)) return error;
        if (b == 0) return Error(errDiv0);
        result.SetFloat(a - b * std::floor(a / b));
        return result;
    }
    case 124: {  // FIND
        for (const TFormulaValue& a : args) {
            const TFormulaValue v = Deref(a);
            if (v.Kind == fvError) return v;
        }
        const std::u16string what = Text(args[0]), within = Text(args[1]);
        double start = 1;
        if (args.size() > 2 && !arg(2, start)) return error;
        if (start < 1 || start > double(within.size()) + 1) return Error(errValue);
        const size_t at = within.find(what, size_t(start) - 1);
        if (at == std::u16string::npos) return Error(errValue);
        result.SetFloat(double(at + 1));
        return result;
    }
    case 128: {  // ISNUMBER
        result.SetBoolean(FirstItem(args[0]).Kind == fvFloat);
        return result;
    }
    case 336: {  // CONCATENATE
        std::u16string text;
        for (const TFormulaValue& a : args) {
            const TFormulaValue v = Deref(a);
            if (v.Kind == fvError) return v;
            text += Text(v);
        }
        result.SetString(std::move(text));
        return result;
    }
    case 337: {  // POWER
        double a, b;
        if (!arg(0, a) || !arg(1, b)) return error;
        const double r = std::pow(a, b);
        if (!std::isfinite(r)) return Error(errNum);
        result.SetFloat(r);
        return result;
    }
    default:
        computed = false;
        return result;
    }
}

TFormulaValue TFormulaCalculator::TEvaluation::Lookup(std::vector<TFormulaValue>& args)
{
    // A line of values: the first or last row or column of a reference, an area or an array
    // constant; a single value is a line of one.
    struct TLine {
        const TFormulaValue* Source;
        int32_t Col, Row, Count;
        bool Across;
    };
    auto shape = [](const TFormulaValue& v, int32_t& cols, int32_t& rows) {
        cols = rows = 1;
        if (IsArea(v) || v.Kind == fvArray) cols = v.Col2 - v.Col1 + 1, rows = v.Row2 - v.Row1 + 1;
    };
    auto lineOf = [&](const TFormulaValue& v, bool last) {
        int32_t cols, rows;
        shape(v, cols, rows);
        const bool across = cols > rows;
        const int32_t col = IsArea(v) || IsRef(v) ? v.Col1 : 0, row = IsArea(v) || IsRef(v) ? v.Row1 : 0;
        return TLine {&v, across ? col : col + (last ? cols - 1 : 0), across ? row + (last ? rows - 1 : 0) : row,
                      across ? cols : rows, across};
    };
    auto at = [&](const TLine& line, int32_t i) -> TFormulaValue {
        const TFormulaValue& v = *line.Source;
        const int32_t col = line.Across ? line.Col + i : line.Col, row = line.Across ? line.Row : line.Row + i;
        if (v.Kind == fvArray) return (*v.Items)[size_t(row) * (v.Col2 + 1u) + size_t(col)];
        if (IsRef(v) || IsArea(v)) return CellValue(SheetOf(v), col, row);
        return v;
    };
    for (size_t k = 1; k < args.size(); ++k) {
        if (SpansSheets(args[k])) return Error(errValue);
        if (args[k].Kind == fvError) return args[k];
    }
    const TFormulaValue key = Deref(args[0]);
    if (key.Kind == fvError) return key;
    if (key.Kind == fvEmpty) return Error(errNA);
    // The last entry of the key's kind not greater than the key. Over a sorted line that is the
    // entry a sorted lookup finds; over an unsorted one it is what writing programs give.
    auto category = [](const TFormulaValue& v) {
        return v.Kind == fvFloat ? 0 : v.Kind == fvString ? 1 : v.Kind == fvBoolean ? 2 : -1;
    };
    const TLine search = lineOf(args[1], false);
    int32_t taken = -1;
    for (int32_t i = 0; i < search.Count; ++i) {
        const TFormulaValue v = at(search, i);
        if (category(v) == category(key) && Compare(v, key) <= 0) taken = i;
    }
    if (taken < 0) return Error(errNA);
    const TLine result = args.size() > 2 ? lineOf(args[2], false) : lineOf(args[1], true);
    // A result line shorter than the searched one goes on past its end, as far as the sheet does.
    if (taken >= result.Count &&
        (result.Source->Kind == fvArray || !(IsArea(*result.Source) || IsRef(*result.Source)) ||
         (result.Across ? result.Col + taken > kMaxColumn : result.Row + taken > kMaxRow)))
        return Error(errNA);
    return at(result, taken);
}

// ---- the work list ----

TFormulaValue TFormulaCalculator::Calculate(std::span<const uint8_t> tokens, size_t length, int32_t sheetIndex,
                                            int32_t col, int32_t row)
{
    rootTokens_ = tokens;
    rootLength_ = length;
    TFrame root;
    root.Sheet = sheetIndex;
    root.Col = col;
    root.Row = row;
    return Run(root);
}

TFormulaValue TFormulaCalculator::CalculateCell(int32_t sheetIndex, int32_t col, int32_t row)
{
    TCell* cell = book_.GetSheet(sheetIndex).GetCell(col, row);
    if (!cell || !IsFormulaKind(cell->CellType())) return Error(errNA);
    const TFrame root = CellFrame(sheetIndex, col, row);
    TFormulaValue value = Run(root);
    // An array formula's cell answers with its own element.
    if (root.Array) value = static_cast<TArrayFormulaCell*>(book_.GetSheet(sheetIndex).GetCell(col, row))->Value;
    return value;
}

TFormulaCalculator::TFrame TFormulaCalculator::CellFrame(int32_t sheet, int32_t col, int32_t row) const
{
    TFrame frame;
    frame.Sheet = sheet;
    frame.Col = col;
    frame.Row = row;
    frame.StoreInCell = true;
    const TCell* cell = book_.GetSheet(sheet).GetCell(col, row);
    if (!cell || cell->CellType() != ckArrayFormula) return frame;
    frame.Array = true;
    int32_t col1, row1, col2, row2;
    if (!ArrayRange(*static_cast<const TArrayFormulaCell*>(cell), col, row, col1, row1, col2, row2)) return frame;
    // The anchor's own range must hold the cell, or calculating the anchor would not reach it.
    const TCell* anchor = book_.GetSheet(sheet).GetCell(col1, row1);
    int32_t c1, r1, c2, r2;
    if (anchor && anchor->CellType() == ckArrayFormula &&
        ArrayRange(*static_cast<const TArrayFormulaCell*>(anchor), col, row, c1, r1, c2, r2) && c1 == col1 &&
        r1 == row1)
        frame.Col = col1, frame.Row = row1;
    return frame;
}

void TFormulaCalculator::Circular() const
{
    std::u16string cell;
    for (const TFrame& frame : work_) {
        if (frame.Row >= 0 && frame.Col >= 0) {
            cell = CellRefText(frame.Col, frame.Row, false, false);
            break;
        }
    }
    throw Exception("Circular calculation. Initiade by cell " + Utf16ToUtf8(cell));
}

uint64_t TFormulaCalculator::NameMark(int32_t name, const TFrame& frame)
{
    // 16 bits of name index, then the sheet and the cell (-1 for none) in the rest.
    const uint64_t cell = frame.Row >= 0 && frame.Col >= 0 ? CellKey(frame.Col, frame.Row) : 0xFFFFFF;
    return (uint64_t(uint16_t(name)) << 48) | (uint64_t(uint16_t(frame.Sheet)) << 32) | cell;
}

TFormulaValue TFormulaCalculator::Run(TFrame root)
{
    work_.clear();
    namesInProgress_.clear();
    work_.push_back(root);
    if (TFormulaCell* cell = FormulaCellOf(root)) cell->InProgress = true;
    try {
        return RunWork();
    } catch (...) {
        // The marks of the cells still waiting go with the calculation that failed.
        for (const TFrame& frame : work_) {
            if (TFormulaCell* cell = FormulaCellOf(frame)) cell->InProgress = false;
        }
        work_.clear();
        throw;
    }
}

std::span<const uint8_t> TFormulaCalculator::TokensOf(const TFrame& frame, const TFormulaCell* cell,
                                                      size_t& length) const
{
    if (frame.Name >= 0) {
        const TInternalName& name = book_.FormulaHandler().InternalNames().Item(frame.Name);
        length = name.TokenLength;
        return name.Formula;
    }
    if (cell && frame.Array) {
        const auto* array = static_cast<const TArrayFormulaCell*>(cell);
        length = array->ArrayTokenLength();
        return array->ArrayBytes();
    }
    if (cell) {
        length = cell->TokenLength();
        return cell->Bytes();
    }
    length = rootLength_;
    return rootTokens_;
}

TFormulaCell* TFormulaCalculator::FormulaCellOf(const TFrame& frame) const
{
    if (frame.Name >= 0 || frame.Row < 0 || frame.Col < 0) return nullptr;
    if (frame.Sheet < 0 || frame.Sheet >= book_.Sheets().Count()) return nullptr;
    TCell* cell = book_.GetSheet(frame.Sheet).GetCell(frame.Col, frame.Row);
    return cell && IsFormulaKind(cell->CellType()) ? static_cast<TFormulaCell*>(cell) : nullptr;
}

TFormulaValue TFormulaCalculator::RunWork()
{
    TFormulaValue result;
    TNeed& need = need_;
    while (!work_.empty()) {
        need.Cells.clear();
        need.Name = -1;
        TFormulaValue value;
        const TFrame frame = work_.back();
        TFormulaCell* cell = nullptr;
        if (frame.StoreInCell) {
            cell = static_cast<TFormulaCell*>(book_.GetSheet(frame.Sheet).GetCell(frame.Col, frame.Row));
            if (work_.size() > 1) {
                // A cell an area asked for may have been calculated since, for another formula.
                if (cell->Calculated) {
                    work_.pop_back();
                    continue;
                }
                // In progress from its first run on: the frames above it are all its own.
                cell->InProgress = true;
            }
        }
        size_t length = 0;
        const std::span<const uint8_t> tokens = TokensOf(frame, cell, length);
        TEvaluation evaluation(*this, frame, tokens, length);
        evaluation.SetSpent(frame.Spent);
        bool done = true;
        try {
            done = evaluation.Run(value, need);
        } catch (const TFormulaWorkSpent&) {
            value = Error(errNum);
        }
        if (!done) {
            work_.back().Spent = evaluation.Spent();
            if (need.Name < 0 && need.Cells.empty()) throw Exception("The formula waits for nothing");
            if (need.Name >= 0) {
                if (!namesInProgress_.insert(NameMark(need.Name, frame)).second) Circular();
                TFrame next;
                next.Sheet = frame.Sheet;
                next.Col = frame.Col;
                next.Row = frame.Row;
                next.Name = need.Name;
                work_.push_back(next);
            } else {
                // The first needed cell goes on top, so it is calculated first.
                for (auto it = need.Cells.rbegin(); it != need.Cells.rend(); ++it) {
                    const TFrame next = CellFrame(it->Sheet, it->Col, it->Row);
                    if (FormulaCellOf(next)->InProgress) Circular();
                    work_.push_back(next);
                }
            }
            continue;
        }
        work_.pop_back();
        if (frame.Name >= 0) {
            namesInProgress_.erase(NameMark(frame.Name, frame));
            names_[NameMark(frame.Name, frame)] = value;
        } else if (TFormulaCell* cell = FormulaCellOf(frame)) {
            cell->InProgress = false;
        }
        if (frame.StoreInCell) Store(frame, value);
        result = value;
    }
    return result;
}

void TFormulaCalculator::StoreArray(const TFrame& frame, const TFormulaValue& value)
{
    TSheet& sheet = book_.GetSheet(frame.Sheet);
    auto* anchor = static_cast<TArrayFormulaCell*>(sheet.GetCell(frame.Col, frame.Row));
    int32_t col1 = frame.Col, row1 = frame.Row, col2 = frame.Col, row2 = frame.Row;
    if (!ArrayRange(*anchor, frame.Col, frame.Row, col1, row1, col2, row2) || col1 != frame.Col || row1 != frame.Row)
        col1 = col2 = frame.Col, row1 = row2 = frame.Row;
    sheet.Cells().ForEachIn(col1, row1, col2, row2, [&](int32_t col, int32_t row, TCell& cell) {
        if (cell.CellType() != ckArrayFormula) return;
        auto& member = static_cast<TArrayFormulaCell&>(cell);
        // Only the cells that point at this anchor: a range overwritten in part keeps its others.
        int32_t c1, r1, c2, r2;
        if (&member != anchor && (!ArrayRange(member, col, row, c1, r1, c2, r2) || c1 != col1 || r1 != row1)) return;
        member.Value = ArrayElement(value, size_t(col - col1), size_t(row - row1));
        member.Calculated = true;
    });
    anchor->Calculated = true;
}

void TFormulaCalculator::Store(const TFrame& frame, const TFormulaValue& value)
{
    if (frame.Array) return StoreArray(frame, value);
    TSheet& sheet = book_.GetSheet(frame.Sheet);
    auto* cell = static_cast<TFormulaCell*>(sheet.GetCell(frame.Col, frame.Row));
    const int32_t format = cell->GetFormatIndex();
    const int32_t col = frame.Col, row = frame.Row;
    switch (value.Kind) {
    case fvFloat:
        if (cell->CellType() == ckNumberFormula)
            static_cast<TNumberFormulaCell*>(cell)->Value = value.Float;
        else
            sheet.AddNumberFormula(col, row, value.Float, cell->Formula(), format);
        break;
    case fvString:
        if (cell->CellType() == ckStringFormula)
            static_cast<TStringFormulaCell*>(cell)->Value = value.String;
        else
            sheet.AddStringFormula(col, row, value.String, cell->Formula(), format);
        break;
    case fvBoolean:
        if (cell->CellType() == ckBooleanFormula)
            static_cast<TBooleanFormulaCell*>(cell)->Value = value.Boolean;
        else
            sheet.AddBooleanFormula(col, row, value.Boolean, cell->Formula(), format);
        break;
    default: {
        const uint8_t number = value.Kind == fvError ? value.Error : uint8_t(errValue);
        if (cell->CellType() == ckErrorFormula)
            static_cast<TErrorFormulaCell*>(cell)->ErrorNumber = number;
        else
            sheet.AddErrorFormula(col, row, ErrorNumberToCode(number), cell->Formula(), format);
    }
    }
    static_cast<TFormulaCell*>(sheet.GetCell(col, row))->Calculated = true;
}

}  // namespace ov::xls
