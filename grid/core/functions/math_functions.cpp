// Math and trigonometry functions.
#include <algorithm>
#include <cmath>
#include <random>

#include "grid/core/functions/function_families.h"
#include "grid/core/functions/special_functions.h"
#include "grid/core/functions/value_compare.h"

namespace ov::grid::functions {

namespace {

// Lambdas passed here must capture nothing, since they convert to a plain function pointer.
TFormulaValue One(TArgs& a, double (*f)(double))
{
    return NumberResult(f(a.Number(0)));
}

// The numbers of an array argument: texts, Booleans and empty cells count as 0.
std::vector<double> ArrayNumbers(TArgs& a, size_t i, int32_t& rows, int32_t& cols)
{
    std::vector<double> out;
    for (const TFormulaValue& v : a.Grid(i, rows, cols)) {
        // An error cell ends the whole function with that error. The push below it relies on Fail
        // not returning.
        if (v.Kind == xls::fvError) Fail(v.Error);
        out.push_back(v.Kind == xls::fvFloat ? v.Float : 0);
    }
    return out;
}

// A square matrix of numbers only.
std::vector<double> SquareMatrix(TArgs& a, size_t i, int32_t& n)
{
    int32_t rows, cols;
    std::vector<double> m;
    for (const TFormulaValue& v : a.Grid(i, rows, cols)) {
        if (v.Kind == xls::fvError) Fail(v.Error);
        if (v.Kind != xls::fvFloat) Fail(xls::errValue);
        m.push_back(v.Float);
    }
    // The shape is tested after the cells, so an error value inside a non-square block is reported
    // in preference to errValue.
    if (rows != cols) Fail(xls::errValue);
    n = rows;
    return m;
}

// Gauss-Jordan elimination with partial pivoting; the determinant, and m becomes its inverse
// when inverse is given.
double Eliminate(std::vector<double> m, int32_t n, std::vector<double>* inverse)
{
    // m arrives by value and serves as the working copy. inv starts as the identity and receives
    // the same row operations as m, so when m has become the identity, inv holds the inverse. Both
    // are stored row by row, with row r starting at r * n.
    std::vector<double> inv(size_t(n) * size_t(n), 0);
    for (int32_t i = 0; i < n; ++i) inv[size_t(i * n + i)] = 1;
    double det = 1;
    for (int32_t col = 0; col < n; ++col) {
        // The row with the largest absolute value in this column becomes the pivot, which limits
        // rounding error and avoids dividing by a zero that a row swap could move away.
        int32_t pivot = col;
        for (int32_t r = col + 1; r < n; ++r)
            if (std::fabs(m[size_t(r * n + col)]) > std::fabs(m[size_t(pivot * n + col)])) pivot = r;
        const double p = m[size_t(pivot * n + col)];
        // A column without a nonzero pivot means the matrix is singular. The return comes before
        // the assignment to *inverse, so the caller's vector stays as it was.
        if (p == 0) return 0;
        if (pivot != col) {
            for (int32_t k = 0; k < n; ++k) {
                std::swap(m[size_t(pivot * n + k)], m[size_t(col * n + k)]);
                std::swap(inv[size_t(pivot * n + k)], inv[size_t(col * n + k)]);
            }
            // Swapping two rows negates the determinant. For {0,2},{3,4} the rows swap, det
            // becomes -1, then -3 after pivot 3 and -6 after pivot 2, which equals 0*4 - 2*3.
            det = -det;
        }
        // Dividing the pivot row by p divides the determinant by p, so det collects the factor.
        det *= p;
        for (int32_t k = 0; k < n; ++k) {
            m[size_t(col * n + k)] /= p;
            inv[size_t(col * n + k)] /= p;
        }
        // Rows above the pivot are cleared as well as those below, so no back substitution is
        // needed afterwards.
        for (int32_t r = 0; r < n; ++r) {
            if (r == col) continue;
            const double f = m[size_t(r * n + col)];
            if (f == 0) continue;
            for (int32_t k = 0; k < n; ++k) {
                m[size_t(r * n + k)] -= f * m[size_t(col * n + k)];
                inv[size_t(r * n + k)] -= f * inv[size_t(col * n + k)];
            }
        }
    }
    if (inverse) *inverse = std::move(inv);
    return det;
}

// Two arrays of the same size, element by element.
template <typename F> TFormulaValue PairSum(TArgs& a, F&& term)
{
    int32_t r1, c1, r2, c2;
    const std::vector<TFormulaValue> x = a.Grid(0, r1, c1), y = a.Grid(1, r2, c2);
    // The element counts are compared, not the shapes: a 1x6 row pairs with a 6x1 column or a 2x3
    // block, in the order Grid returns them.
    if (size_t(r1) * size_t(c1) != size_t(r2) * size_t(c2)) Fail(xls::errNA);
    double sum = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        if (x[i].Kind == xls::fvError) Fail(x[i].Error);
        if (y[i].Kind == xls::fvError) Fail(y[i].Error);
        // A position counts when both sides are numbers. If either is a text, Boolean or empty
        // cell, the pair adds nothing, whereas ArrayNumbers would turn it into 0.
        if (x[i].Kind == xls::fvFloat && y[i].Kind == xls::fvFloat) sum += term(x[i].Float, y[i].Float);
    }
    return NumberResult(sum);
}

}  // namespace

TFormulaValue Sqrt(TArgs& a)
{
    const double x = a.Number(0);
    if (x < 0) Fail(xls::errNum);
    return NumberResult(std::sqrt(x));
}

TFormulaValue Asin(TArgs& a)
{
    const double x = a.Number(0);
    if (x < -1 || x > 1) Fail(xls::errNum);
    return NumberResult(std::asin(x));
}

TFormulaValue Acos(TArgs& a)
{
    const double x = a.Number(0);
    if (x < -1 || x > 1) Fail(xls::errNum);
    return NumberResult(std::acos(x));
}

TFormulaValue Atan2(TArgs& a)
{
    const double x = a.Number(0), y = a.Number(1);
    // The sheet function takes x first and std::atan2 takes y first, hence the swap below:
    // arguments 0 and 1 give pi/2. The origin has no angle and is an error here, although
    // std::atan2 would return a value for it.
    if (x == 0 && y == 0) Fail(xls::errDiv0);
    return NumberResult(std::atan2(y, x));
}

TFormulaValue Sinh(TArgs& a)
{
    return One(a, [](double x) { return std::sinh(x); });
}

TFormulaValue Cosh(TArgs& a)
{
    return One(a, [](double x) { return std::cosh(x); });
}

TFormulaValue Tanh(TArgs& a)
{
    return One(a, [](double x) { return std::tanh(x); });
}

TFormulaValue Asinh(TArgs& a)
{
    return One(a, [](double x) { return std::asinh(x); });
}

TFormulaValue Acosh(TArgs& a)
{
    const double x = a.Number(0);
    if (x < 1) Fail(xls::errNum);
    return NumberResult(std::acosh(x));
}

TFormulaValue Atanh(TArgs& a)
{
    const double x = a.Number(0);
    // Both ends are excluded because the function is infinite at -1 and 1.
    if (x <= -1 || x >= 1) Fail(xls::errNum);
    return NumberResult(std::atanh(x));
}

TFormulaValue Log(TArgs& a)
{
    const double x = a.Number(0), base = a.Number(1, 10);
    if (x <= 0 || base <= 0) Fail(xls::errNum);
    // The logarithm of base 1 is 0 and would be the divisor below. The base defaults to 10; with 8
    // and base 2 the quotient is 3.
    if (base == 1) Fail(xls::errDiv0);
    return NumberResult(std::log(x) / std::log(base));
}

TFormulaValue Radians(TArgs& a)
{
    return NumberResult(a.Number(0) * M_PI / 180);
}

TFormulaValue Degrees(TArgs& a)
{
    return NumberResult(a.Number(0) * 180 / M_PI);
}

TFormulaValue Trunc(TArgs& a)
{
    // Negative digits cut to the left of the decimal point: 1234.5 with -2 is scaled to 12.345,
    // cut to 12 and returned as 1200.
    return NumberResult(RoundToward(a.Number(0), int32_t(a.Integer(1, 0)), false));
}

TFormulaValue RoundUp(TArgs& a)
{
    // Up means away from zero for both signs, so -3.2 with 0 digits gives -4.
    return NumberResult(RoundToward(a.Number(0), int32_t(a.Integer(1)), true));
}

TFormulaValue RoundDown(TArgs& a)
{
    return NumberResult(RoundToward(a.Number(0), int32_t(a.Integer(1)), false));
}

TFormulaValue Ceiling(TArgs& a)
{
    const double x = a.Number(0), step = a.Number(1);
    if (x == 0 || step == 0) return NumberResult(0);
    if (x > 0 && step < 0) Fail(xls::errNum);
    // Rounding the quotient to 15 digits removes binary noise; a quotient of 7.000000000000001
    // would otherwise go up to 8 steps. For -7 and step 2 the quotient -3.5 is cut to -3, giving
    // -6; for -7 and step -2 the quotient 3.5 rises to 4, giving -8.
    const double q = Significant15(x / step);
    // A negative number with a positive step rounds toward zero; both negative, away from it.
    return NumberResult((x < 0 && step > 0 ? std::trunc(q) : std::ceil(q)) * step);
}

TFormulaValue Floor(TArgs& a)
{
    const double x = a.Number(0), step = a.Number(1);
    // Unlike Ceiling, a zero step is an error here unless the number is zero too.
    if (step == 0) {
        if (x == 0) return NumberResult(0);
        Fail(xls::errDiv0);
    }
    if (x > 0 && step < 0) Fail(xls::errNum);
    // 0.3 / 0.1 is 2.9999999999999996 in binary and would drop to 2 steps without this rounding.
    // For -7 and step 2 the result is floor(-3.5) * 2 = -8; for -7 and step -2 it is 3 * -2 = -6.
    const double q = Significant15(x / step);
    return NumberResult((x < 0 && step > 0 ? std::floor(q) : std::trunc(q)) * step);
}

TFormulaValue Even(TArgs& a)
{
    const double x = a.Number(0);
    // Works on the absolute value so that negatives also move away from zero: 3 gives 4 and -1
    // gives -2.
    const double r = std::ceil(std::fabs(x) / 2) * 2;
    return NumberResult(x < 0 ? -r : r);
}

TFormulaValue Odd(TArgs& a)
{
    const double x = a.Number(0);
    double r = std::ceil(std::fabs(x));
    // An even result moves one further from zero, so 2 gives 3, -1.5 gives -3, and 0 gives 1.
    if (std::fmod(r, 2) == 0) r += 1;
    return NumberResult(x < 0 ? -r : r);
}

TFormulaValue Fact(TArgs& a)
{
    const double n = a.Integer(0);
    if (n < 0) Fail(xls::errNum);
    double r = 1;
    // For 0 and 1 the loop does not run and the result stays 1.
    for (double k = 2; k <= n; ++k) r *= k;
    return NumberResult(r);
}

TFormulaValue Combin(TArgs& a)
{
    const double n = a.Integer(0), k = a.Integer(1);
    if (n < 0 || k < 0 || n < k) Fail(xls::errNum);
    // Choosing k or n - k items gives the same count, so the smaller one keeps the loop short.
    const double m = std::min(k, n - k);
    double r = 1;
    // Multiplying before dividing keeps each intermediate a whole binomial coefficient. For 5 and
    // 2, r goes 1, 4, 10. The final round removes what floating-point division may leave.
    for (double i = 1; i <= m; ++i) r = r * (n - m + i) / i;
    return NumberResult(std::round(r));
}

TFormulaValue Product(TArgs& a)
{
    const std::vector<double> x = a.Numbers();
    // No numbers at all gives 0, not the empty product 1.
    if (x.empty()) return NumberResult(0);
    double r = 1;
    for (double v : x) r *= v;
    return NumberResult(r);
}

TFormulaValue SumSq(TArgs& a)
{
    double r = 0;
    for (double v : a.Numbers()) r += v * v;
    return NumberResult(r);
}

TFormulaValue SumProduct(TArgs& a)
{
    std::vector<double> total;
    size_t size = 0;
    for (size_t i = 0; i < a.Count(); ++i) {
        int32_t rows, cols;
        std::vector<double> x = ArrayNumbers(a, i, rows, cols);
        if (i == 0) {
            // total holds one running product per position, seeded by the first array. {1,2} and
            // {3,4} give 3 and 8, so the sum is 11.
            total = std::move(x);
            size = total.size();
            continue;
        }
        // As in PairSum, the element count must agree and not the shape, but the error is errValue
        // instead of errNA.
        if (x.size() != size) Fail(xls::errValue);
        for (size_t k = 0; k < size; ++k) total[k] *= x[k];
    }
    double sum = 0;
    for (double v : total) sum += v;
    return NumberResult(sum);
}

TFormulaValue SumIf(TArgs& a)
{
    const TFormulaValue& range = a.Raw(0);
    // The raw argument is needed because the loop works from cell positions, which a plain value
    // does not have.
    if (!IsReference(range) && !IsArea(range)) Fail(xls::errValue);
    const TCriterion criterion(a, a.Value(1, true));
    // Without a reference or area as third argument, the tested cells are also the ones summed.
    const bool other = a.Count() > 2 && (IsReference(a.Raw(2)) || IsArea(a.Raw(2)));
    const TFormulaValue& sum = other ? a.Raw(2) : range;
    // cols and rows are the last offsets, not counts, so the loops include them; a single cell has
    // 0 for both. A last row above Row1 makes rows negative and nothing is visited.
    const int32_t cols = IsArea(range) ? range.Col2 - range.Col1 : 0;
    const int32_t rows =
        IsArea(range) ? a.LastRowIn(range.Sheet, range.Col1, range.Row1, range.Col2, range.Row2) - range.Row1 : 0;
    double total = 0;
    for (int32_t r = 0; r <= rows; ++r)
        for (int32_t c = 0; c <= cols; ++c) {
            if (!criterion.Matches(a.CellValue(range.Sheet, range.Col1 + c, range.Row1 + r))) continue;
            // Only the top left corner of the sum range matters: cells are taken at the same
            // offset as the tested cell, whatever size that range has. Errors here count only
            // where the criterion matched.
            const TFormulaValue v = a.CellValue(sum.Sheet, sum.Col1 + c, sum.Row1 + r);
            if (v.Kind == xls::fvError) Fail(v.Error);
            if (v.Kind == xls::fvFloat) total += v.Float;
        }
    return NumberResult(total);
}

TFormulaValue Rand(TArgs&)
{
    // Each thread seeds its own generator on first use, so no lock is needed. The distribution
    // includes 0 and excludes 1.
    static thread_local std::mt19937_64 generator {std::random_device {}()};
    return NumberResult(std::uniform_real_distribution<double>(0.0, 1.0)(generator));
}

TFormulaValue MDeterm(TArgs& a)
{
    int32_t n;
    const std::vector<double> m = SquareMatrix(a, 0, n);
    return NumberResult(Eliminate(m, n, nullptr));
}

TFormulaValue MInverse(TArgs& a)
{
    int32_t n;
    const std::vector<double> m = SquareMatrix(a, 0, n);
    std::vector<double> inverse;
    // A zero determinant also means that inverse was not filled, so this test must come before the
    // result is built.
    if (Eliminate(m, n, &inverse) == 0) Fail(xls::errNum);
    return NumbersResult(inverse, n, n);
}

TFormulaValue MMult(TArgs& a)
{
    int32_t r1, c1, r2, c2;
    const std::vector<double> x = ArrayNumbers(a, 0, r1, c1), y = ArrayNumbers(a, 1, r2, c2);
    // The columns of the first matrix must equal the rows of the second: 2x3 times 3x1 gives 2x1.
    // Texts and empty cells enter as 0 here, while SquareMatrix refuses them.
    if (c1 != r2) Fail(xls::errValue);
    std::vector<double> product(size_t(r1) * size_t(c2), 0.0);
    for (int32_t i = 0; i < r1; ++i)
        for (int32_t j = 0; j < c2; ++j)
            for (int32_t k = 0; k < c1; ++k)
                product[size_t(i) * size_t(c2) + size_t(j)] +=
                    x[size_t(i) * size_t(c1) + size_t(k)] * y[size_t(k) * size_t(c2) + size_t(j)];
    return NumbersResult(product, r1, c2);
}

TFormulaValue SumX2MY2(TArgs& a)
{
    return PairSum(a, [](double x, double y) { return x * x - y * y; });
}

TFormulaValue SumX2PY2(TArgs& a)
{
    return PairSum(a, [](double x, double y) { return x * x + y * y; });
}

TFormulaValue SumXMY2(TArgs& a)
{
    return PairSum(a, [](double x, double y) { return (x - y) * (x - y); });
}

TFormulaValue Roman(TArgs& a)
{
    const double n = a.Integer(0);
    // A Boolean second argument is read apart from numbers: TRUE selects the classic form 0 and
    // FALSE the shortest form 4.
    const double form = a.Count() > 1 && a.Raw(1).Kind == xls::fvBoolean ? (a.Raw(1).Boolean ? 0 : 4) : a.Integer(1, 0);
    // Zero is accepted and gives an empty text, since the loop below does not run.
    if (n < 0 || n > 3999 || form < 0 || form > 4) Fail(xls::errValue);
    // The classic form; the concise forms 1-4 drop subtractions in steps.
    static const struct {
        int Value;
        const char16_t* Text;
    } kSteps[] = {{1000, u"M"}, {900, u"CM"}, {500, u"D"}, {400, u"CD"}, {100, u"C"}, {90, u"XC"}, {50, u"L"},
                  {40, u"XL"},  {10, u"X"},   {9, u"IX"},  {5, u"V"},    {4, u"IV"},  {1, u"I"}};
    static const struct {
        int Value;
        const char16_t* Text;
        int Form;
    } kConcise[] = {{990, u"XM", 2}, {995, u"VM", 3}, {999, u"IM", 4}, {950, u"LM", 1},
                    {490, u"XD", 2}, {495, u"VD", 3}, {499, u"ID", 4}, {450, u"LD", 1},
                    {99, u"IC", 4},  {95, u"VC", 2},  {49, u"IL", 4},  {45, u"VL", 1}};
    std::u16string out;
    int value = int(n);
    while (value > 0) {
        const char16_t* text = nullptr;
        int step = 0;
        // The table is in descending order, so the first step that fits is the largest. The entry
        // for 1 fits any positive value, so text is set on each pass.
        for (const auto& s : kSteps)
            if (value >= s.Value) {
                step = s.Value;
                text = s.Text;
                break;
            }
        // This table is not sorted, so each allowed entry replaces the step only when larger. 499
        // gives CDXCIX in form 0, LDVLIV in form 1, XDIX in form 2, VDIV in form 3 and ID in form
        // 4.
        for (const auto& c : kConcise)
            if (c.Form <= form && value >= c.Value && c.Value > step) {
                step = c.Value;
                text = c.Text;
            }
        out += text;
        value -= step;
    }
    return TextResult(out);
}

}  // namespace ov::grid::functions
