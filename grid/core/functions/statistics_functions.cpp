// Statistical functions: counts, averages and spreads, ranks, regressions, the distributions
// and their tests.
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "grid/core/functions/function_families.h"
#include "grid/core/functions/special_functions.h"
#include "grid/core/functions/value_compare.h"

namespace ov::grid::functions {

namespace {

// The list comes in by value, so sorting works on a copy and the caller's order is kept.
std::vector<double> Sorted(std::vector<double> x)
{
    std::sort(x.begin(), x.end());
    return x;
}

// Pairs of numbers at the same places of two arrays; arrays of different sizes are #N/A.
void Pairs(TArgs& a, size_t i, size_t j, std::vector<double>& x, std::vector<double>& y)
{
    // Only the number of cells is compared, not the shape: a row of four pairs with a 2 x 2 block,
    // both read in the order Grid gives.
    int32_t r1, c1, r2, c2;
    const std::vector<TFormulaValue> first = a.Grid(i, r1, c1), second = a.Grid(j, r2, c2);
    if (first.size() != second.size()) Fail(xls::errNA);
    for (size_t k = 0; k < first.size(); ++k) {
        // Errors are looked for before kinds, so an error beside a text still becomes the result.
        // At the same place the first array's error wins.
        if (first[k].Kind == xls::fvError) Fail(first[k].Error);
        if (second[k].Kind == xls::fvError) Fail(second[k].Error);
        // A place is dropped as a whole unless both cells are numbers; this keeps x and y equally
        // long, which Fit and the loops over the pairs rely on.
        if (first[k].Kind == xls::fvFloat && second[k].Kind == xls::fvFloat) {
            x.push_back(first[k].Float);
            y.push_back(second[k].Float);
        }
    }
}

// The numbers of one array argument (numbers only; errors raise).
std::vector<double> ArrayOf(TArgs& a, size_t i)
{
    return a.Numbers(i, i + 1);
}

// Sums of a one-variable regression. Sxx, Syy and Sxy are sums of squares and products of the
// deviations, not yet divided by the count N.
struct TFit {
    double Slope, Intercept, Sxx, Syy, Sxy, N;
};

// Least-squares line through paired x and y. For x = 1, 2, 3 and y = 3, 5, 7 the means are 2 and
// 5, Sxx is 2 and Sxy is 4, so the slope is 2 and the intercept 5 - 2 * 2 = 1. Both lists must
// have the same length, as Pairs gives them.
TFit Fit(const std::vector<double>& x, const std::vector<double>& y, bool constant = true)
{
    TFit f {};
    f.N = double(x.size());
    if (x.empty()) Fail(xls::errDiv0);
    const double mx = constant ? Mean(x) : 0, my = constant ? Mean(y) : 0;
    for (size_t i = 0; i < x.size(); ++i) {
        f.Sxx += (x[i] - mx) * (x[i] - mx);
        f.Syy += (y[i] - my) * (y[i] - my);
        f.Sxy += (x[i] - mx) * (y[i] - my);
    }
    // Equal x values leave the slope undefined. A flat y (Syy of 0) passes here, since a slope of
    // 0 is a valid answer; Correl and Rsq, which divide by Syy, test it themselves.
    if (f.Sxx == 0) Fail(xls::errDiv0);
    f.Slope = f.Sxy / f.Sxx;
    f.Intercept = my - f.Slope * mx;
    return f;
}

// The known values of a regression (LINEST, LOGEST, TREND, GROWTH): y, and one list of x per
// variable. Known x of y's size is one variable; with y a column, each column of x is a
// variable; with y a row, each row of x is.
struct TKnown {
    // Holds logarithms of the known y when the caller asked for an exponential fit. Each list in X
    // has as many entries as Y.
    std::vector<double> Y;
    std::vector<std::vector<double>> X;  // X[variable][observation]
    // How the variables lie in the known x. FittedArray reads new x the same way and shapes its
    // result by it.
    enum class ELayout { One, Columns, Rows } Layout = ELayout::One;
    std::vector<double> XGrid;  // the known x as given (1, 2, 3... in y's shape when not given)
    int32_t XRows = 0, XCols = 0;
};

// The cells of an argument as numbers, row by row: an error is the result, anything else
// that is not a number #VALUE!.
std::vector<double> GridNumbers(TArgs& a, size_t i, int32_t& rows, int32_t& cols)
{
    const std::vector<TFormulaValue> grid = a.Grid(i, rows, cols);
    std::vector<double> out;
    out.reserve(grid.size());
    for (const TFormulaValue& v : grid) {
        if (v.Kind == xls::fvError) Fail(v.Error);
        if (v.Kind != xls::fvFloat) Fail(xls::errValue);
        out.push_back(v.Float);
    }
    return out;
}

// Reads arguments 0 (known y) and 1 (known x, optional) into the form FitLinear takes. With
// logarithm set, the curve y = b * m^x becomes the line ln y = ln b + x * ln m, so the same linear
// fit serves both cases and the callers take exp of the results.
TKnown Known(TArgs& a, bool logarithm)
{
    TKnown k;
    int32_t rows = 0, cols = 0;
    k.Y = GridNumbers(a, 0, rows, cols);
    if (logarithm)
        for (double& v : k.Y) {
            // The logarithm exists for positive y only, so zero or a negative value ends the
            // calculation.
            if (v <= 0) Fail(xls::errNum);
            v = std::log(v);
        }
    const size_t n = k.Y.size();
    // Without known x the observations are numbered row by row: y in a 2 x 2 block gets 1, 2 over
    // 3, 4. The shape of y is kept because FittedArray returns its values in it.
    if (!a.Has(1)) {
        k.XRows = rows;
        k.XCols = cols;
        for (size_t i = 0; i < n; ++i) k.XGrid.push_back(double(i + 1));
        k.X.push_back(k.XGrid);
        return k;
    }
    k.XGrid = GridNumbers(a, 1, k.XRows, k.XCols);
    // Equal size is tested first, so a column of y with a row of x of the same length is still one
    // variable.
    if (k.XGrid.size() == n) {
        k.X.push_back(k.XGrid);
    } else if (cols == 1 && k.XRows == rows) {
        k.Layout = TKnown::ELayout::Columns;
        // Turns the row-by-row grid into one list per column. With y of 3 x 1 and x of 3 x 2, the
        // first observation of the second variable is X[1][0], taken from XGrid[0 * 2 + 1].
        k.X.assign(size_t(k.XCols), std::vector<double>(n));
        for (size_t r = 0; r < n; ++r)
            for (size_t c = 0; c < size_t(k.XCols); ++c) k.X[c][r] = k.XGrid[r * size_t(k.XCols) + c];
    } else if (rows == 1 && k.XCols == cols) {
        k.Layout = TKnown::ELayout::Rows;
        // Here each row of x is a variable and its columns are the observations, so the rows are
        // copied as they stand.
        k.X.assign(size_t(k.XRows), std::vector<double>(n));
        for (size_t r = 0; r < size_t(k.XRows); ++r)
            for (size_t c = 0; c < n; ++c) k.X[r][c] = k.XGrid[r * n + c];
    } else {
        Fail(xls::errRef);
    }
    return k;
}

// Least squares over any number of variables, with the statistics LINEST gives.
struct TLinearFit {
    // Coefficients and their standard errors in the order of TKnown::X; RegressionArray reverses
    // them when it writes its row.
    std::vector<double> M, SeM;  // per variable
    // The intercept and its standard error, r squared, the standard error of y, the F statistic,
    // the residual degrees of freedom, and the regression and residual sums of squares.
    double B = 0, SeB = 0, R2 = 0, SeY = 0, F = 0, Df = 0, SsReg = 0, SsResid = 0;
};

// The inverse of the p x p matrix (row by row); a singular one (variables that are sums of
// others) is #VALUE!, as LibreOffice gives.
std::vector<double> Inverse(std::vector<double> m, size_t p)
{
    // Gauss-Jordan elimination: inv starts as the identity and gets each row operation that m
    // gets, so when m has become the identity, inv is the inverse.
    std::vector<double> inv(p * p, 0.0);
    for (size_t i = 0; i < p; ++i) inv[i * p + i] = 1;
    // The largest entry sets the scale of the singularity test, so that the test does not depend
    // on the units of the variables as a whole.
    double largest = 0;
    for (double v : m) largest = std::max(largest, std::fabs(v));
    for (size_t col = 0; col < p; ++col) {
        // The row with the largest entry in this column becomes the pivot row, which avoids
        // division by a small number and keeps rounding errors down.
        size_t pivot = col;
        for (size_t r = col + 1; r < p; ++r)
            if (std::fabs(m[r * p + col]) > std::fabs(m[pivot * p + col])) pivot = r;
        // Dependent variables leave a pivot of rounding noise only.
        if (std::fabs(m[pivot * p + col]) <= largest * 1e-13 || largest == 0) Fail(xls::errValue);
        for (size_t c = 0; c < p; ++c) {
            std::swap(m[col * p + c], m[pivot * p + c]);
            std::swap(inv[col * p + c], inv[pivot * p + c]);
        }
        // The divisor is copied first because the loop overwrites the pivot itself with 1 on its
        // way through the row.
        const double d = m[col * p + col];
        for (size_t c = 0; c < p; ++c) {
            m[col * p + c] /= d;
            inv[col * p + c] /= d;
        }
        // The column is cleared above the pivot as well as below it, so no back substitution is
        // needed afterwards.
        for (size_t r = 0; r < p; ++r) {
            if (r == col) continue;
            // Copied for the same reason as the divisor: the loop sets this entry to zero while
            // the later columns still need the factor.
            const double f = m[r * p + col];
            if (f == 0) continue;
            for (size_t c = 0; c < p; ++c) {
                m[r * p + c] -= f * m[col * p + c];
                inv[r * p + c] -= f * inv[col * p + c];
            }
        }
    }
    return inv;
}

// Solves the normal equations: the coefficients are the inverse of X'X times X'y, and the inverse
// is kept because the standard errors need it too. Without a constant the means stay 0, so the
// same sums run over the raw values and the line passes through the origin.
TLinearFit FitLinear(const TKnown& k, bool constant)
{
    const size_t n = k.Y.size(), p = k.X.size();
    if (n == 0) Fail(xls::errValue);
    // With a constant the variables are centred: the intercept follows from the means.
    std::vector<double> mx(p, 0.0);
    // Stays 0 without a constant; the total sum of squares below is then measured from zero
    // instead of from the mean.
    double my = 0;
    if (constant) {
        for (size_t j = 0; j < p; ++j) mx[j] = Mean(k.X[j]);
        my = Mean(k.Y);
    }
    // X'X is symmetric, so only the upper half is summed and each sum is stored at both places.
    std::vector<double> normal(p * p, 0.0), xy(p, 0.0);
    for (size_t i = 0; i < p; ++i) {
        for (size_t j = i; j < p; ++j) {
            double s = 0;
            for (size_t o = 0; o < n; ++o) s += (k.X[i][o] - mx[i]) * (k.X[j][o] - mx[j]);
            normal[i * p + j] = normal[j * p + i] = s;
        }
        for (size_t o = 0; o < n; ++o) xy[i] += (k.X[i][o] - mx[i]) * (k.Y[o] - my);
    }
    const std::vector<double> inv = Inverse(normal, p);
    TLinearFit f;
    f.M.assign(p, 0.0);
    for (size_t i = 0; i < p; ++i)
        for (size_t j = 0; j < p; ++j) f.M[i] += inv[i * p + j] * xy[j];
    // The fitted plane passes through the point of the means, which gives the intercept: with a
    // mean y of 5, a slope of 2 and a mean x of 2 it is 5 - 2 * 2 = 1.
    if (constant) {
        f.B = my;
        for (size_t j = 0; j < p; ++j) f.B -= f.M[j] * mx[j];
    }
    // The residuals are taken from the original, uncentred x, with the intercept included, so this
    // loop has to come after the coefficients and B are known.
    double total = 0;
    for (size_t o = 0; o < n; ++o) {
        double fitted = f.B;
        for (size_t j = 0; j < p; ++j) fitted += f.M[j] * k.X[j][o];
        f.SsResid += (k.Y[o] - fitted) * (k.Y[o] - fitted);
        total += (k.Y[o] - my) * (k.Y[o] - my);
    }
    f.SsReg = total - f.SsResid;
    // Each coefficient uses up one observation, and so does the constant: 10 observations with 2
    // variables and a constant leave 7.
    f.Df = double(n) - double(p) - (constant ? 1 : 0);
    if (f.Df < 0) Fail(xls::errNum);
    // NaN stands for a statistic without a value. With as many coefficients as observations Df is
    // 0, and the error of y, F and the errors of the coefficients built on SeY become NaN; a y
    // without spread does the same to r squared.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    f.R2 = total == 0 ? nan : f.SsReg / total;
    f.SeY = f.Df == 0 ? nan : std::sqrt(f.SsResid / f.Df);
    f.F = f.Df == 0 || f.SsResid == 0 ? nan : (f.SsReg / double(p)) / (f.SsResid / f.Df);
    // The standard error of a coefficient is the error of y scaled by the root of its diagonal
    // element in the inverse.
    for (size_t j = 0; j < p; ++j) f.SeM.push_back(f.SeY * std::sqrt(inv[j * p + j]));
    if (constant) {
        // The intercept's variance has two parts: that of the mean of y (1/n), and that of the
        // slopes carried from the means back to zero (mx' * inv * mx).
        double spread = 1 / double(n);
        for (size_t i = 0; i < p; ++i)
            for (size_t j = 0; j < p; ++j) spread += mx[i] * inv[i * p + j] * mx[j];
        f.SeB = f.SeY * std::sqrt(spread);
    }
    return f;
}

// LINEST's and LOGEST's array: the coefficients (the last variable's first) and the constant,
// and with stats four more rows: their standard errors, r2 and the error of y, F and the degrees
// of freedom, the regression's and the residual sums of squares; the rest #N/A.
TFormulaValue RegressionArray(TArgs& a, bool exponential)
{
    // Argument 2 says whether to fit a constant and argument 3 whether to add the statistics.
    // FittedArray takes its constant from argument 3 instead, because its argument 2 is the new x.
    const TKnown k = Known(a, exponential);
    const bool constant = a.Boolean(2, true), stats = a.Boolean(3, false);
    const TLinearFit f = FitLinear(k, constant);
    const size_t p = f.M.size(), cols = p + 1, rows = stats ? 5 : 1;
    // Starting with #N/A everywhere means only cells that hold a result are written. With one
    // variable the array is two columns wide, just enough for the pairs of statistics; further
    // columns keep the #N/A in the lower rows.
    std::vector<TFormulaValue> items(rows * cols, ErrorResult(xls::errNA));
    auto put = [&](size_t r, size_t c, double v) {
        items[r * cols + c] = NumberResult(v);
    };
    // The columns run backwards: with two variables M[1] goes to column 0 and M[0] to column 1,
    // and the constant follows in column 2. For an exponential fit the coefficients return from
    // logarithms here, while the statistics below stay on the logarithmic scale.
    for (size_t j = 0; j < p; ++j) put(0, p - 1 - j, exponential ? std::exp(f.M[j]) : f.M[j]);
    put(0, p, exponential ? std::exp(f.B) : f.B);
    if (stats) {
        for (size_t j = 0; j < p; ++j) put(1, p - 1 - j, f.SeM[j]);
        // Without a constant there is no error of it.
        if (constant) put(1, p, f.SeB);
        put(2, 0, f.R2);
        put(2, 1, f.SeY);
        put(3, 0, f.F);
        put(3, 1, f.Df);
        put(4, 0, f.SsReg);
        put(4, 1, f.SsResid);
    }
    return ArrayResult(std::move(items), int32_t(rows), int32_t(cols));
}

// TREND's and GROWTH's array: the fitted values at new x (the known x when not given), in the
// shape of new x for one variable, else one value per row (or column) of new x.
TFormulaValue FittedArray(TArgs& a, bool exponential)
{
    const TKnown k = Known(a, exponential);
    const TLinearFit f = FitLinear(k, a.Boolean(3, true));
    // Starts with the shape of the known x; GridNumbers overwrites both numbers when new x is
    // given, so after the next line they describe the values in either case.
    int32_t rows = k.XRows, cols = k.XCols;
    const std::vector<double> at = a.Has(2) ? GridNumbers(a, 2, rows, cols) : k.XGrid;
    const size_t p = f.M.size();
    std::vector<double> out;
    // Appends the value of the fit for one observation; x must hold one number per variable in the
    // order of TKnown::X. The sum is made in logarithms for GROWTH, so exp comes last.
    auto fitted = [&](const std::vector<double>& x) {
        double v = f.B;
        for (size_t j = 0; j < p; ++j) v += f.M[j] * x[j];
        out.push_back(exponential ? std::exp(v) : v);
    };
    // With one variable each cell of new x is an observation of its own, whatever the shape of the
    // range.
    if (k.Layout == TKnown::ELayout::One) {
        for (double x : at) fitted({x});
        return NumbersResult(out, rows, cols);
    }
    if (k.Layout == TKnown::ELayout::Columns) {
        // New x needs one column per known variable, but may have a different number of rows; each
        // row gives one fitted value.
        if (size_t(cols) != p) Fail(xls::errRef);
        for (int32_t r = 0; r < rows; ++r)
            fitted(std::vector<double>(at.begin() + r * cols, at.begin() + (r + 1) * cols));
        return NumbersResult(out, rows, 1);
    }
    if (size_t(rows) != p) Fail(xls::errRef);
    for (int32_t c = 0; c < cols; ++c) {
        // An observation is a column here, so its values lie cols places apart in the row-by-row
        // list and are gathered one by one.
        std::vector<double> x;
        for (int32_t r = 0; r < rows; ++r) x.push_back(at[size_t(r * cols + c)]);
        fitted(x);
    }
    return NumbersResult(out, 1, cols);
}

double Percentile(std::vector<double> x, double k)
{
    if (x.empty() || k < 0 || k > 1) Fail(xls::errNum);
    std::sort(x.begin(), x.end());
    const double rank = k * double(x.size() - 1);
    const auto low = size_t(std::floor(rank));
    // With k = 1, or a single value, the rank is the last place and there is no next value to
    // interpolate towards.
    if (low + 1 >= x.size()) return x[low];
    return x[low] + (rank - double(low)) * (x[low + 1] - x[low]);
}

// Number of combinations of k out of n, through logarithms of the gamma function so that the
// factorials themselves are not formed. The result can be off a whole number by rounding.
double Choose(double n, double k)
{
    return std::exp(std::lgamma(n + 1) - std::lgamma(k + 1) - std::lgamma(n - k + 1));
}

// Probability of exactly k successes in n trials. Coefficient and powers are added as logarithms,
// so a huge coefficient and a tiny power cancel before exp.
double BinomialPmf(double k, double n, double p)
{
    // For p of 0 or 1 the general formula would meet 0 * log(0), which is NaN, so the certain
    // outcomes are answered directly.
    if (p == 0) return k == 0 ? 1 : 0;
    if (p == 1) return k == n ? 1 : 0;
    return std::exp(std::lgamma(n + 1) - std::lgamma(k + 1) - std::lgamma(n - k + 1) + k * std::log(p) +
                    (n - k) * std::log1p(-p));
}

// Probability that Student's t exceeds t, for t >= 0. At t = 0 the beta argument is df / df = 1,
// its integral is 1 and the tail 0.5. As t enters squared, a negative value would give the tail of
// its absolute value, so TDist rejects it and TTest passes fabs.
double StudentTail(double t, double df)
{
    return 0.5 * RegularizedBeta(df / (df + t * t), df / 2, 0.5);
}

// Upper tail of the F distribution. The beta argument falls from 1 at x = 0 towards 0 as x grows,
// and the tail falls with it.
double FTail(double x, double d1, double d2)
{
    return RegularizedBeta(d2 / (d2 + d1 * x), d2 / 2, d1 / 2);
}

// Upper tail of the chi-squared distribution, which is a gamma distribution with shape df / 2 and
// scale 2; hence both halves.
double ChiTail(double x, double df)
{
    return RegularizedGammaQ(df / 2, x / 2);
}

// The x where a decreasing tail probability reaches p.
double TailInverse(double (*tail)(double, double, double), double p, double a, double b)
{
    // The upper bound doubles until the tail is no longer above p, which brackets the answer; the
    // limit of 1e300 ends the loop when the tail stays above p. InverseOf wants an increasing
    // function, so both the tail and p are negated.
    double hi = 1;
    while (tail(hi, a, b) > p && hi < 1e300) hi *= 2;
    return InverseOf([&](double x) { return -tail(x, a, b); }, -p, 0, hi);
}

// The three functions from here on give the tails the common signature that TailInverse takes by
// pointer; a parameter without a name is not used.
double StudentTail3(double t, double df, double)
{
    return StudentTail(t, df);
}

double ChiTail3(double x, double df, double)
{
    return ChiTail(x, df);
}

double FTail3(double x, double d1, double d2)
{
    return FTail(x, d1, d2);
}

// Reads a probability, with both ends 0 and 1 allowed. Callers for which an end has no finite
// answer test it themselves.
double Probability(TArgs& a, size_t i)
{
    const double p = a.Number(i);
    if (p < 0 || p > 1) Fail(xls::errNum);
    return p;
}

}  // namespace

TFormulaValue Var(TArgs& a)
{
    return NumberResult(Variance(a.Numbers(), true));
}

TFormulaValue VarP(TArgs& a)
{
    return NumberResult(Variance(a.Numbers(), false));
}

TFormulaValue StDevP(TArgs& a)
{
    return NumberResult(std::sqrt(Variance(a.Numbers(), false)));
}

// Differs from Var only in the selection of values passed to Numbers; VarPA, StDevA, StDevPA,
// AverageA, MaxA and MinA use the same selection.
TFormulaValue VarA(TArgs& a)
{
    return NumberResult(Variance(a.Numbers(ENumbers::Counted), true));
}

TFormulaValue VarPA(TArgs& a)
{
    return NumberResult(Variance(a.Numbers(ENumbers::Counted), false));
}

TFormulaValue StDevA(TArgs& a)
{
    return NumberResult(std::sqrt(Variance(a.Numbers(ENumbers::Counted), true)));
}

TFormulaValue StDevPA(TArgs& a)
{
    return NumberResult(std::sqrt(Variance(a.Numbers(ENumbers::Counted), false)));
}

TFormulaValue AverageA(TArgs& a)
{
    const std::vector<double> x = a.Numbers(ENumbers::Counted);
    if (x.empty()) Fail(xls::errDiv0);
    return NumberResult(Mean(x));
}

// No values give 0 rather than an error, unlike AverageA, which would have to divide by zero.
TFormulaValue MaxA(TArgs& a)
{
    const std::vector<double> x = a.Numbers(ENumbers::Counted);
    return NumberResult(x.empty() ? 0 : *std::max_element(x.begin(), x.end()));
}

TFormulaValue MinA(TArgs& a)
{
    const std::vector<double> x = a.Numbers(ENumbers::Counted);
    return NumberResult(x.empty() ? 0 : *std::min_element(x.begin(), x.end()));
}

TFormulaValue CountA(TArgs& a)
{
    double n = 0;
    for (size_t i = 0; i < a.Count(); ++i)
        a.ForEach(i, [&](const TFormulaValue& v, bool fromRef) {
            // An argument written directly counts even when it is empty; a cell reached through a
            // reference counts only when it holds something.
            n += !fromRef || v.Kind != xls::fvEmpty;
            return true;
        });
    return NumberResult(n);
}

TFormulaValue CountBlank(TArgs& a)
{
    // The unevaluated argument is tested, because blank cells can only be counted in a reference
    // or an area.
    const TFormulaValue& range = a.Raw(0);
    if (!IsReference(range) && !IsArea(range)) Fail(xls::errValue);
    double n = 0;
    a.ForEach(0, [&](const TFormulaValue& v, bool) {
        // A cell holding an empty text counts as blank too, although CountA counts the same cell
        // as filled.
        n += v.Kind == xls::fvEmpty || (v.Kind == xls::fvString && v.String.empty());
        return true;
    });
    return NumberResult(n);
}

TFormulaValue CountIf(TArgs& a)
{
    const TFormulaValue& range = a.Raw(0);
    if (!IsReference(range) && !IsArea(range)) Fail(xls::errValue);
    // The criterion is built once, before the scan, and then tested against each cell.
    const TCriterion criterion(a, a.Value(1, true));
    double n = 0;
    a.ForEach(0, [&](const TFormulaValue& v, bool) {
        n += criterion.Matches(v);
        return true;
    });
    return NumberResult(n);
}

TFormulaValue Median(TArgs& a)
{
    const std::vector<double> x = Sorted(a.Numbers());
    if (x.empty()) Fail(xls::errNum);
    const size_t h = x.size() / 2;
    // An odd count has one middle value; an even one averages the two beside the middle: 1, 3, 5,
    // 9 gives (3 + 5) / 2 = 4.
    return NumberResult(x.size() % 2 ? x[h] : (x[h - 1] + x[h]) / 2);
}

TFormulaValue Mode(TArgs& a)
{
    const std::vector<double> x = a.Numbers();
    std::map<double, size_t> counts;
    for (double v : x) ++counts[v];
    // Starting at 1 means a value must occur at least twice to be taken; if none does, the result
    // is #N/A.
    size_t best = 1;
    double value = 0;
    // The values are walked in the given order, not in the map's sorted order, and only a higher
    // count replaces the choice. A tie goes to the value that appears first: 3, 1, 1, 3 gives 3.
    for (double v : x)
        if (counts[v] > best) best = counts[v], value = v;
    if (best < 2) Fail(xls::errNA);
    return NumberResult(value);
}

TFormulaValue AveDev(TArgs& a)
{
    const std::vector<double> x = a.Numbers();
    if (x.empty()) Fail(xls::errNum);
    const double mean = Mean(x);
    double sum = 0;
    for (double v : x) sum += std::fabs(v - mean);
    return NumberResult(sum / double(x.size()));
}

TFormulaValue DevSq(TArgs& a)
{
    const std::vector<double> x = a.Numbers();
    if (x.empty()) Fail(xls::errNum);
    return NumberResult(SquaredDeviations(x));
}

TFormulaValue GeoMean(TArgs& a)
{
    const std::vector<double> x = a.Numbers();
    if (x.empty()) Fail(xls::errNum);
    // Adding logarithms avoids overflow of a long product. For 2 and 8 the mean logarithm is ln 4,
    // so the result is 4; zero and negative values have no logarithm and are refused.
    double logs = 0;
    for (double v : x) {
        if (v <= 0) Fail(xls::errNum);
        logs += std::log(v);
    }
    return NumberResult(std::exp(logs / double(x.size())));
}

TFormulaValue HarMean(TArgs& a)
{
    const std::vector<double> x = a.Numbers();
    if (x.empty()) Fail(xls::errNum);
    // The count divided by the sum of reciprocals: 2 and 6 give 2 / (1/2 + 1/6) = 3.
    double sum = 0;
    for (double v : x) {
        if (v <= 0) Fail(xls::errNum);
        sum += 1 / v;
    }
    return NumberResult(double(x.size()) / sum);
}

TFormulaValue Kurt(TArgs& a)
{
    const std::vector<double> x = a.Numbers();
    const double n = double(x.size());
    // The correction for sample size divides by n - 3, so four values are the least; equal values
    // are refused next because the deviations are divided by s.
    if (n < 4) Fail(xls::errDiv0);
    const double mean = Mean(x), s = std::sqrt(Variance(x, true));
    if (s == 0) Fail(xls::errDiv0);
    double sum = 0;
    for (double v : x) sum += std::pow((v - mean) / s, 4);
    return NumberResult(n * (n + 1) / ((n - 1) * (n - 2) * (n - 3)) * sum -
                        3 * (n - 1) * (n - 1) / ((n - 2) * (n - 3)));
}

TFormulaValue Skew(TArgs& a)
{
    const std::vector<double> x = a.Numbers();
    const double n = double(x.size());
    // The factor divides by n - 2, so at least three values are needed.
    if (n < 3) Fail(xls::errDiv0);
    const double mean = Mean(x), s = std::sqrt(Variance(x, true));
    if (s == 0) Fail(xls::errDiv0);
    double sum = 0;
    for (double v : x) sum += std::pow((v - mean) / s, 3);
    return NumberResult(n / ((n - 1) * (n - 2)) * sum);
}

TFormulaValue Large(TArgs& a)
{
    std::vector<double> x = Sorted(ArrayOf(a, 0));
    // A fractional k is rounded up, so 1.2 asks for the second largest. Equal values each keep a
    // place of their own: in 9, 9, 5 the second largest is 9.
    const double k = std::ceil(a.Number(1));
    if (k < 1 || k > double(x.size())) Fail(xls::errNum);
    return NumberResult(x[x.size() - size_t(k)]);
}

TFormulaValue Small(TArgs& a)
{
    std::vector<double> x = Sorted(ArrayOf(a, 0));
    const double k = std::ceil(a.Number(1));
    if (k < 1 || k > double(x.size())) Fail(xls::errNum);
    return NumberResult(x[size_t(k) - 1]);
}

TFormulaValue Quartile(TArgs& a)
{
    const double q = a.Integer(1);
    if (q < 0 || q > 4) Fail(xls::errNum);
    // Quartile 1 is the percentile 0.25; 0 and 4 give the smallest and the largest value.
    return NumberResult(Percentile(ArrayOf(a, 0), q / 4));
}

TFormulaValue PercentileOf(TArgs& a)
{
    return NumberResult(Percentile(ArrayOf(a, 0), a.Number(1)));
}

TFormulaValue PercentRank(TArgs& a)
{
    const std::vector<double> x = Sorted(ArrayOf(a, 0));
    const double value = a.Number(1), digits = a.Integer(2, 3);
    if (x.empty() || digits < 1) Fail(xls::errNum);
    // Values outside the data are not extrapolated. This test also ensures that lower_bound below
    // finds an element, and that a value between two data points has a left neighbour.
    if (value < x.front() || value > x.back()) Fail(xls::errNA);
    double rank;
    if (x.size() == 1) {
        rank = 1;
    } else {
        const auto lower = std::lower_bound(x.begin(), x.end(), value);
        const auto i = double(lower - x.begin());
        if (*lower == value)
            rank = i / double(x.size() - 1);
        else
            rank = (i - 1 + (value - *(lower - 1)) / (*lower - *(lower - 1))) / double(x.size() - 1);
    }
    const double scale = std::pow(10.0, digits);
    // The rank is cut, not rounded, to the given digits. Rounding to 15 digits first keeps a
    // product that falls a hair below a whole number from losing a unit in the last digit.
    return NumberResult(std::floor(Significant15(rank * scale)) / scale);
}

TFormulaValue TrimMean(TArgs& a)
{
    const std::vector<double> x = Sorted(ArrayOf(a, 0));
    const double percent = a.Number(1);
    if (percent < 0 || percent >= 1 || x.empty()) Fail(xls::errNum);
    // The share is split between both ends and rounded down: 10 values at 0.3 give 1.5, so one is
    // dropped from each end and eight are averaged. Since percent is below 1, something is left to
    // average.
    const auto cut = size_t(std::floor(double(x.size()) * percent / 2));
    double sum = 0;
    for (size_t i = cut; i < x.size() - cut; ++i) sum += x[i];
    return NumberResult(sum / double(x.size() - 2 * cut));
}

TFormulaValue Rank(TArgs& a)
{
    const double value = a.Number(0);
    if (!IsReference(a.Raw(1)) && !IsArea(a.Raw(1))) Fail(xls::errValue);
    const std::vector<double> x = ArrayOf(a, 1);
    const bool ascending = a.Number(2, 0) != 0;
    double before = 0;
    bool found = false;
    for (double v : x) {
        found = found || v == value;
        // The rank is one more than the number of values ahead, so ties share a rank: in 7, 5, 5,
        // 3 descending both 5s are second and 3 is fourth.
        before += ascending ? v < value : v > value;
    }
    if (!found) Fail(xls::errNA);
    return NumberResult(before + 1);
}

TFormulaValue Correl(TArgs& a)
{
    std::vector<double> x, y;
    Pairs(a, 0, 1, x, y);
    const TFit f = Fit(x, y);
    if (f.Syy == 0) Fail(xls::errDiv0);
    return NumberResult(f.Sxy / std::sqrt(f.Sxx * f.Syy));
}

TFormulaValue Covar(TArgs& a)
{
    std::vector<double> x, y;
    Pairs(a, 0, 1, x, y);
    if (x.empty()) Fail(xls::errDiv0);
    const double mx = Mean(x), my = Mean(y);
    double sum = 0;
    for (size_t i = 0; i < x.size(); ++i) sum += (x[i] - mx) * (y[i] - my);
    return NumberResult(sum / double(x.size()));
}

TFormulaValue Rsq(TArgs& a)
{
    std::vector<double> x, y;
    // The known y comes first among the arguments, so the indices are swapped to hand Fit its x
    // first. Slope, Intercept and Steyx do the same.
    Pairs(a, 1, 0, x, y);
    const TFit f = Fit(x, y);
    if (f.Syy == 0) Fail(xls::errDiv0);
    return NumberResult(f.Sxy * f.Sxy / (f.Sxx * f.Syy));
}

TFormulaValue Slope(TArgs& a)
{
    std::vector<double> x, y;
    Pairs(a, 1, 0, x, y);
    return NumberResult(Fit(x, y).Slope);
}

TFormulaValue Intercept(TArgs& a)
{
    std::vector<double> x, y;
    Pairs(a, 1, 0, x, y);
    return NumberResult(Fit(x, y).Intercept);
}

TFormulaValue Steyx(TArgs& a)
{
    std::vector<double> x, y;
    Pairs(a, 1, 0, x, y);
    // The residual sum is divided by n - 2, so two points are not enough.
    if (x.size() < 3) Fail(xls::errDiv0);
    const TFit f = Fit(x, y);
    // What is left of Syy after the part explained by the line, Sxy squared over Sxx, is the
    // residual sum of squares.
    return NumberResult(std::sqrt((f.Syy - f.Sxy * f.Sxy / f.Sxx) / (f.N - 2)));
}

TFormulaValue Forecast(TArgs& a)
{
    const double at = a.Number(0);
    std::vector<double> x, y;
    // The x to predict for is argument 0, so known y and known x move to 1 and 2.
    Pairs(a, 2, 1, x, y);
    const TFit f = Fit(x, y);
    return NumberResult(f.Intercept + f.Slope * at);
}

TFormulaValue Linest(TArgs& a)
{
    return RegressionArray(a, false);
}

TFormulaValue Logest(TArgs& a)
{
    return RegressionArray(a, true);
}

TFormulaValue Trend(TArgs& a)
{
    return FittedArray(a, false);
}

TFormulaValue Growth(TArgs& a)
{
    return FittedArray(a, true);
}

TFormulaValue Frequency(TArgs& a)
{
    const std::vector<double> data = ArrayOf(a, 0), bins = Sorted(ArrayOf(a, 1));
    // A column of counts: up to each bin and above the last.
    std::vector<double> counts(bins.size() + 1, 0.0);
    for (double v : data)
        counts[size_t(std::lower_bound(bins.begin(), bins.end(), v) - bins.begin())] += 1;
    return NumbersResult(counts, int32_t(counts.size()), 1);
}

TFormulaValue Prob(TArgs& a)
{
    std::vector<double> x, p;
    Pairs(a, 0, 1, x, p);
    double total = 0;
    for (double v : p) {
        if (v < 0 || v > 1) Fail(xls::errNum);
        total += v;
    }
    // The probabilities must add up to 1; the tolerance allows for rounding in sums of decimals
    // such as 0.1.
    if (std::fabs(total - 1) > 1e-7) Fail(xls::errNum);
    // Without an upper limit the range shrinks to the lower one, which gives the probability of
    // exactly that value.
    const double low = a.Number(2), high = a.Number(3, low);
    double sum = 0;
    for (size_t i = 0; i < x.size(); ++i) sum += x[i] >= low && x[i] <= high ? p[i] : 0;
    return NumberResult(sum);
}

TFormulaValue Standardize(TArgs& a)
{
    const double x = a.Number(0), mean = a.Number(1), sd = a.Number(2);
    if (sd <= 0) Fail(xls::errNum);
    return NumberResult((x - mean) / sd);
}

TFormulaValue Fisher(TArgs& a)
{
    const double x = a.Number(0);
    if (x <= -1 || x >= 1) Fail(xls::errNum);
    return NumberResult(std::atanh(x));
}

TFormulaValue FisherInv(TArgs& a)
{
    return NumberResult(std::tanh(a.Number(0)));
}

TFormulaValue GammaLn(TArgs& a)
{
    const double x = a.Number(0);
    if (x <= 0) Fail(xls::errNum);
    return NumberResult(std::lgamma(x));
}

TFormulaValue Permut(TArgs& a)
{
    const double n = a.Integer(0), k = a.Integer(1);
    if (n < 0 || k < 0 || n < k) Fail(xls::errNum);
    double r = 1;
    // Multiplies k factors downwards from n: 5 and 2 give 5 * 4 = 20. With k = 0 the loop does not
    // run and the result is 1.
    for (double i = 0; i < k; ++i) r *= n - i;
    return NumberResult(r);
}

TFormulaValue NormDist(TArgs& a)
{
    const double x = a.Number(0), mean = a.Number(1), sd = a.Number(2);
    const bool cumulative = a.Boolean(3);
    if (sd <= 0) Fail(xls::errNum);
    const double z = (x - mean) / sd;
    return NumberResult(cumulative ? NormalCdf(z) : std::exp(-z * z / 2) / (sd * std::sqrt(2 * M_PI)));
}

TFormulaValue NormSDist(TArgs& a)
{
    return NumberResult(NormalCdf(a.Number(0)));
}

TFormulaValue NormInv(TArgs& a)
{
    const double p = a.Number(0), mean = a.Number(1), sd = a.Number(2);
    // The ends 0 and 1 are refused because the normal distribution reaches them only at infinity.
    if (p <= 0 || p >= 1 || sd <= 0) Fail(xls::errNum);
    return NumberResult(mean + sd * NormalInverse(p));
}

TFormulaValue NormSInv(TArgs& a)
{
    const double p = a.Number(0);
    if (p <= 0 || p >= 1) Fail(xls::errNum);
    return NumberResult(NormalInverse(p));
}

TFormulaValue LogNormDist(TArgs& a)
{
    const double x = a.Number(0), mean = a.Number(1), sd = a.Number(2);
    if (x <= 0 || sd <= 0) Fail(xls::errNum);
    return NumberResult(NormalCdf((std::log(x) - mean) / sd));
}

TFormulaValue LogInv(TArgs& a)
{
    const double p = a.Number(0), mean = a.Number(1), sd = a.Number(2);
    if (p <= 0 || p >= 1 || sd <= 0) Fail(xls::errNum);
    return NumberResult(std::exp(mean + sd * NormalInverse(p)));
}

TFormulaValue ExponDist(TArgs& a)
{
    const double x = a.Number(0), lambda = a.Number(1);
    const bool cumulative = a.Boolean(2);
    if (x < 0 || lambda <= 0) Fail(xls::errNum);
    // expm1 keeps the digits of the cumulative value when lambda * x is tiny, where 1 - exp would
    // cancel most of them.
    return NumberResult(cumulative ? -std::expm1(-lambda * x) : lambda * std::exp(-lambda * x));
}

TFormulaValue Poisson(TArgs& a)
{
    const double k = a.Integer(0), mean = a.Number(1);
    const bool cumulative = a.Boolean(2);
    if (k < 0 || mean < 0) Fail(xls::errNum);
    // The chance of at most k events equals the upper gamma integral with shape k + 1, so no sum
    // is needed; for k = 0 it is exp(-mean).
    if (cumulative) return NumberResult(RegularizedGammaQ(k + 1, mean));
    return NumberResult(std::exp(k * std::log(mean) - mean - std::lgamma(k + 1)));
}

TFormulaValue BinomDist(TArgs& a)
{
    const double k = a.Integer(0), n = a.Integer(1), p = a.Number(2);
    const bool cumulative = a.Boolean(3);
    if (k < 0 || k > n || p < 0 || p > 1) Fail(xls::errNum);
    if (!cumulative) return NumberResult(BinomialPmf(k, n, p));
    double sum = 0;
    for (double i = 0; i <= k; ++i) sum += BinomialPmf(i, n, p);
    // Rounding can carry the sum slightly over 1, which no probability may exceed.
    return NumberResult(std::min(sum, 1.0));
}

TFormulaValue CritBinom(TArgs& a)
{
    const double n = a.Integer(0), p = a.Number(1), alpha = a.Number(2);
    if (n < 0 || p < 0 || p > 1 || alpha < 0 || alpha > 1) Fail(xls::errNum);
    double sum = 0;
    for (double k = 0; k <= n; ++k) {
        sum += BinomialPmf(k, n, p);
        // The smallest k whose cumulative probability reaches alpha. The slightly lowered
        // threshold keeps rounding in the sum from pushing the answer one step too far.
        if (sum >= alpha * (1 - 1e-15)) return NumberResult(k);
    }
    return NumberResult(n);
}

TFormulaValue NegBinomDist(TArgs& a)
{
    const double f = a.Integer(0), s = a.Integer(1), p = a.Number(2);
    if (f < 0 || s < 1 || p < 0 || p > 1) Fail(xls::errNum);
    // Chance of f failures before success number s. The last trial is a success, so only the other
    // f + s - 1 are arranged: f = 2, s = 1, p = 0.5 gives 1 * 0.5 * 0.25 = 0.125.
    return NumberResult(Choose(f + s - 1, s - 1) * std::pow(p, s) * std::pow(1 - p, f));
}

TFormulaValue HypGeomDist(TArgs& a)
{
    const double k = a.Integer(0), n = a.Integer(1), good = a.Integer(2), all = a.Integer(3);
    // Besides the plain limits, the draws that are not successes must exist too: with 8 successes
    // among 10, drawing 5 with only 2 successes would need 3 others where there are 2.
    if (k < 0 || k > n || k > good || n > all || good > all || n - k > all - good || all <= 0) Fail(xls::errNum);
    return NumberResult(Choose(good, k) * Choose(all - good, n - k) / Choose(all, n));
}

TFormulaValue Weibull(TArgs& a)
{
    const double x = a.Number(0), alpha = a.Number(1), beta = a.Number(2);
    const bool cumulative = a.Boolean(3);
    if (x < 0 || alpha <= 0 || beta <= 0) Fail(xls::errNum);
    const double t = std::pow(x / beta, alpha);
    return NumberResult(cumulative ? -std::expm1(-t)
                                   : alpha / std::pow(beta, alpha) * std::pow(x, alpha - 1) * std::exp(-t));
}

TFormulaValue GammaDist(TArgs& a)
{
    const double x = a.Number(0), alpha = a.Number(1), beta = a.Number(2);
    const bool cumulative = a.Boolean(3);
    if (x < 0 || alpha <= 0 || beta <= 0) Fail(xls::errNum);
    if (cumulative) return NumberResult(RegularizedGammaP(alpha, x / beta));
    if (x == 0) return NumberResult(alpha == 1 ? 1 / beta : 0);
    return NumberResult(std::exp((alpha - 1) * std::log(x) - x / beta - alpha * std::log(beta) - std::lgamma(alpha)));
}

TFormulaValue GammaInv(TArgs& a)
{
    const double p = Probability(a, 0), alpha = a.Number(1), beta = a.Number(2);
    if (alpha <= 0 || beta <= 0) Fail(xls::errNum);
    // Probability 0 lies at x = 0, while 1 is reached only at infinity and is an error; settling
    // both first leaves the search a finite answer.
    if (p == 0) return NumberResult(0);
    if (p == 1) Fail(xls::errNum);
    double hi = 1;
    while (RegularizedGammaP(alpha, hi) < p && hi < 1e300) hi *= 2;
    // The search runs for scale 1 and the result is multiplied by beta, because beta only
    // stretches the distribution.
    return NumberResult(beta * InverseOf([&](double x) { return RegularizedGammaP(alpha, x); }, p, 0, hi));
}

TFormulaValue BetaDist(TArgs& a)
{
    const double x = a.Number(0), alpha = a.Number(1), beta = a.Number(2);
    const double low = a.Number(3, 0), high = a.Number(4, 1);
    if (alpha <= 0 || beta <= 0 || x < low || x > high || low == high) Fail(xls::errNum);
    // The range low to high is mapped onto 0 to 1, where the beta integral is defined; BetaInv
    // maps its result back the same way.
    return NumberResult(RegularizedBeta((x - low) / (high - low), alpha, beta));
}

TFormulaValue BetaInv(TArgs& a)
{
    const double p = Probability(a, 0), alpha = a.Number(1), beta = a.Number(2);
    const double low = a.Number(3, 0), high = a.Number(4, 1);
    if (alpha <= 0 || beta <= 0 || low >= high) Fail(xls::errNum);
    const double x = InverseOf([&](double t) { return RegularizedBeta(t, alpha, beta); }, p, 0, 1);
    return NumberResult(low + x * (high - low));
}

TFormulaValue ChiDist(TArgs& a)
{
    const double x = a.Number(0), df = a.Integer(1);
    if (x < 0 || df < 1) Fail(xls::errNum);
    return NumberResult(ChiTail(x, df));
}

TFormulaValue ChiInv(TArgs& a)
{
    const double p = Probability(a, 0), df = a.Integer(1);
    // These are upper tails, so the ends are reversed compared with GammaInv: p = 0 lies at
    // infinity and is an error, p = 1 lies at 0. FInv treats them alike.
    if (df < 1 || p == 0) Fail(xls::errNum);
    if (p == 1) return NumberResult(0);
    return NumberResult(TailInverse(ChiTail3, p, df, 0));
}

TFormulaValue ChiTest(TArgs& a)
{
    int32_t r1, c1, r2, c2;
    const std::vector<TFormulaValue> actual = a.Grid(0, r1, c1), expected = a.Grid(1, r2, c2);
    // The shapes must agree, not only the sizes, since the degrees of freedom depend on rows and
    // columns.
    if (r1 != r2 || c1 != c2) Fail(xls::errNA);
    double chi = 0;
    for (size_t i = 0; i < actual.size(); ++i) {
        if (actual[i].Kind == xls::fvError) Fail(actual[i].Error);
        if (expected[i].Kind == xls::fvError) Fail(expected[i].Error);
        if (actual[i].Kind != xls::fvFloat || expected[i].Kind != xls::fvFloat) continue;
        if (expected[i].Float == 0) Fail(xls::errDiv0);
        const double d = actual[i].Float - expected[i].Float;
        chi += d * d / expected[i].Float;
    }
    // A single row or column has one degree less than its cells, a table (rows - 1) * (columns -
    // 1): 1 x 4 gives 3 and 2 x 3 gives 2.
    const double df = r1 == 1 || c1 == 1 ? double(r1) * c1 - 1 : double(r1 - 1) * (c1 - 1);
    if (df < 1) Fail(xls::errNA);
    return NumberResult(ChiTail(chi, df));
}

TFormulaValue TDist(TArgs& a)
{
    const double x = a.Number(0), df = a.Integer(1), tails = a.Integer(2);
    if (x < 0 || df < 1 || (tails != 1 && tails != 2)) Fail(xls::errNum);
    return NumberResult(StudentTail(x, df) * tails);
}

TFormulaValue TInv(TArgs& a)
{
    const double p = a.Number(0), df = a.Integer(1);
    if (p <= 0 || p > 1 || df < 1) Fail(xls::errNum);
    if (p == 1) return NumberResult(0);
    // p covers both tails together, so half of it is looked up in the one-sided tail.
    return NumberResult(TailInverse(StudentTail3, p / 2, df, 0));
}

TFormulaValue TTest(TArgs& a)
{
    const double tails = a.Integer(2), type = a.Integer(3);
    if ((tails != 1 && tails != 2) || type < 1 || type > 3) Fail(xls::errNum);
    double t, df;
    // Type 1 tests the mean of the paired differences against zero; type 2 assumes both samples
    // share one variance; type 3 lets the variances differ.
    if (type == 1) {
        std::vector<double> x, y;
        Pairs(a, 0, 1, x, y);
        std::vector<double> d;
        for (size_t i = 0; i < x.size(); ++i) d.push_back(x[i] - y[i]);
        if (d.size() < 2) Fail(xls::errDiv0);
        const double v = Variance(d, true);
        if (v == 0) Fail(xls::errDiv0);
        t = Mean(d) / std::sqrt(v / double(d.size()));
        df = double(d.size() - 1);
    } else {
        const std::vector<double> x = ArrayOf(a, 0), y = ArrayOf(a, 1);
        if (x.size() < 2 || y.size() < 2) Fail(xls::errDiv0);
        const double n1 = double(x.size()), n2 = double(y.size());
        const double v1 = Variance(x, true), v2 = Variance(y, true);
        if (type == 2) {
            // Each variance is weighted by its degrees of freedom, so the larger sample counts for
            // more.
            const double pooled = ((n1 - 1) * v1 + (n2 - 1) * v2) / (n1 + n2 - 2);
            t = (Mean(x) - Mean(y)) / std::sqrt(pooled * (1 / n1 + 1 / n2));
            df = n1 + n2 - 2;
        } else {
            const double s1 = v1 / n1, s2 = v2 / n2;
            t = (Mean(x) - Mean(y)) / std::sqrt(s1 + s2);
            // The approximate degrees of freedom for unequal variances. They are usually not
            // whole, which StudentTail accepts.
            df = (s1 + s2) * (s1 + s2) / (s1 * s1 / (n1 - 1) + s2 * s2 / (n2 - 1));
        }
    }
    // Two samples without spread make the denominator zero, and t infinite or NaN.
    if (!std::isfinite(t)) Fail(xls::errDiv0);
    return NumberResult(StudentTail(std::fabs(t), df) * tails);
}

TFormulaValue FDist(TArgs& a)
{
    const double x = a.Number(0), d1 = a.Integer(1), d2 = a.Integer(2);
    if (x < 0 || d1 < 1 || d2 < 1) Fail(xls::errNum);
    return NumberResult(FTail(x, d1, d2));
}

TFormulaValue FInv(TArgs& a)
{
    const double p = Probability(a, 0), d1 = a.Integer(1), d2 = a.Integer(2);
    if (d1 < 1 || d2 < 1 || p == 0) Fail(xls::errNum);
    if (p == 1) return NumberResult(0);
    return NumberResult(TailInverse(FTail3, p, d1, d2));
}

TFormulaValue FTest(TArgs& a)
{
    const std::vector<double> x = ArrayOf(a, 0), y = ArrayOf(a, 1);
    if (x.size() < 2 || y.size() < 2) Fail(xls::errDiv0);
    const double v1 = Variance(x, true), v2 = Variance(y, true);
    if (v1 == 0 || v2 == 0) Fail(xls::errDiv0);
    const double tail = FTail(v1 / v2, double(x.size() - 1), double(y.size() - 1));
    // Taking the smaller of the two tails before doubling makes the result independent of which
    // sample is given first.
    return NumberResult(2 * std::min(tail, 1 - tail));
}

TFormulaValue ZTest(TArgs& a)
{
    const std::vector<double> x = ArrayOf(a, 0);
    const double value = a.Number(1);
    // Sigma has to be estimated from the data when it is not given, and that takes two values;
    // with a given sigma one is enough.
    if (x.size() < 2 && !a.Has(2)) Fail(xls::errDiv0);
    const double sigma = a.Has(2) ? a.Number(2) : std::sqrt(Variance(x, true));
    if (sigma == 0 || x.empty()) Fail(xls::errDiv0);
    return NumberResult(1 - NormalCdf((Mean(x) - value) / (sigma / std::sqrt(double(x.size())))));
}

TFormulaValue Confidence(TArgs& a)
{
    const double alpha = a.Number(0), sd = a.Number(1), n = a.Integer(2);
    if (alpha <= 0 || alpha >= 1 || sd <= 0 || n < 1) Fail(xls::errNum);
    // Alpha is split over both sides: 0.05 looks up 0.975, about 1.96, so sd = 10 and n = 100 give
    // a half-width of about 1.96.
    return NumberResult(NormalInverse(1 - alpha / 2) * sd / std::sqrt(n));
}

// The last two digits of the code pick the calculation and a code above 100 also skips hidden
// rows: 109 is the sum (9) over visible rows. The cells are collected once for every kind, and the
// switch then works on the collected values.
TFormulaValue Subtotal(TArgs& a)
{
    const double code = a.Integer(0);
    const double kind = std::fmod(code, 100);
    const bool visibleOnly = code > 100;
    for (size_t i = 1; i < a.Count(); ++i)
        if (!IsReference(a.Raw(i)) && !IsArea(a.Raw(i))) Fail(xls::errValue);
    // The cells of the ranges, without the subtotals among them and (101-111) hidden rows.
    std::vector<double> x;
    double filled = 0;
    for (size_t i = 1; i < a.Count(); ++i) {
        const TFormulaValue& r = a.Raw(i);
        // A single reference is treated as an area of one cell, and max makes sure that at least
        // the first sheet is visited.
        const int32_t c2 = IsArea(r) ? r.Col2 : r.Col1, lastSheet = std::max<int32_t>(r.Sheet, r.LastSheet);
        for (int32_t sheet = r.Sheet; sheet <= lastSheet; ++sheet) {
            const int32_t r2 = a.LastRowIn(sheet, r.Col1, r.Row1, c2, IsArea(r) ? r.Row2 : r.Row1);
            for (int32_t row = r.Row1; row <= r2; ++row) {
                if (visibleOnly && a.RowHidden(sheet, row)) continue;
                for (int32_t col = r.Col1; col <= c2; ++col) {
                    // Leaving out nested subtotals prevents counting twice: with 1, 2 and their
                    // subtotal 3 in one range, the sum stays 3 instead of 6.
                    if (a.IsSubtotalCell(sheet, col, row)) continue;
                    const TFormulaValue v = a.CellValue(sheet, col, row);
                    if (v.Kind == xls::fvError) Fail(v.Error);
                    if (v.Kind == xls::fvFloat) x.push_back(v.Float);
                    // Counts texts and other non-empty values as well as numbers, which is what
                    // kind 3 returns; x holds the numbers alone.
                    filled += v.Kind != xls::fvEmpty;
                }
            }
        }
    }
    auto sum = [&] {
        double s = 0;
        for (double v : x) s += v;
        return s;
    };
    switch (int(kind)) {
    case 1:
        if (x.empty()) Fail(xls::errDiv0);
        return NumberResult(sum() / double(x.size()));
    case 2:
        return NumberResult(double(x.size()));
    case 3:
        return NumberResult(filled);
    case 4:
        return NumberResult(x.empty() ? 0 : *std::max_element(x.begin(), x.end()));
    case 5:
        return NumberResult(x.empty() ? 0 : *std::min_element(x.begin(), x.end()));
    case 6: {
        // Without numbers the product is 0, not the neutral 1.
        double p = x.empty() ? 0 : 1;
        for (double v : x) p *= v;
        return NumberResult(p);
    }
    case 7:
        return NumberResult(std::sqrt(Variance(x, true)));
    case 8:
        return NumberResult(std::sqrt(Variance(x, false)));
    case 9:
        return NumberResult(sum());
    case 10:
        return NumberResult(Variance(x, true));
    case 11:
        return NumberResult(Variance(x, false));
    default:
        Fail(xls::errValue);
    }
}

}  // namespace ov::grid::functions
