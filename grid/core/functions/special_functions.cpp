/*
 * Supplies the numeric groundwork for rounding and statistical sheet functions: decimal rounding,
 * the incomplete beta and gamma integrals, the normal distribution, a general inverter and basic
 * moments. The beta and gamma functions choose by argument between expansions that converge
 * quickly and combine them with a factor computed through logarithms. The normal inverse corrects
 * its first guess against NormalCdf, and the variance builds on the mean. The functions depend
 * only on their arguments and fixed coefficients.
 */
#include "grid/core/functions/special_functions.h"

#include "grid/core/functions/function_args.h"
#include "platform/core/c_numbers.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace ov::grid::functions {

double Significant15(double x)
{
    if (!std::isfinite(x) || x == 0) return x;
    // Writing 15 digits and reading them back removes binary noise: 100.49999999999999 becomes
    // 100.5. Zero and non-finite values return earlier, as there is nothing to trim.
    return CTextToDouble(CGeneralText(x, 15).c_str());
}

double RoundHalfAway(double x, int32_t digits)
{
    // Beyond 308 the power of ten would overflow a double. So many decimals leave x unchanged, and
    // so many places left of the point leave nothing of it.
    if (digits > 308 || digits < -308) return digits > 0 ? x : 0;
    const double scale = std::pow(10.0, std::abs(digits));
    // 1.005 with 2 digits scales to 100.49999999999999, which would round to 100. Trimmed to 100.5
    // it rounds to 101 and gives 1.01.
    const double scaled = Significant15(digits >= 0 ? x * scale : x / scale);
    const double r = std::round(scaled);
    return digits >= 0 ? r / scale : r * scale;
}

double RoundToward(double x, int32_t digits, bool up)
{
    if (digits > 308 || digits < -308) return digits > 0 ? x : 0;
    const double scale = std::pow(10.0, std::abs(digits));
    const double scaled = Significant15(digits >= 0 ? x * scale : x / scale);
    // Up moves away from zero, so negatives use floor: -3.21 with 1 digit scales to -32.1 and
    // gives -3.3, or -3.2 when up is false.
    const double r = up ? (scaled < 0 ? std::floor(scaled) : std::ceil(scaled)) : std::trunc(scaled);
    return digits >= 0 ? r / scale : r * scale;
}

namespace {

// The continued fraction of the incomplete beta integral (modified Lentz).
double BetaFraction(double x, double a, double b)
{
    // Stands in for a denominator that reaches zero, so the recurrence can go on without dividing
    // by it.
    const double tiny = 1e-300;
    double c = 1, d = 1 - (a + b) * x / (a + 1);
    if (std::fabs(d) < tiny) d = tiny;
    d = 1 / d;
    double h = d;
    // Each pass applies an even and an odd term of the fraction, and the loop ends once the last
    // factor no longer changes h.
    for (int m = 1; m <= 10000; ++m) {
        const double m2 = 2.0 * m;
        double aa = m * (b - m) * x / ((a + m2 - 1) * (a + m2));
        d = 1 + aa * d;
        if (std::fabs(d) < tiny) d = tiny;
        c = 1 + aa / c;
        if (std::fabs(c) < tiny) c = tiny;
        d = 1 / d;
        h *= d * c;
        aa = -(a + m) * (a + b + m) * x / ((a + m2) * (a + m2 + 1));
        d = 1 + aa * d;
        if (std::fabs(d) < tiny) d = tiny;
        c = 1 + aa / c;
        if (std::fabs(c) < tiny) c = tiny;
        d = 1 / d;
        const double delta = d * c;
        h *= delta;
        if (std::fabs(delta - 1) < 1e-16) break;
    }
    return h;
}

}  // namespace

double RegularizedBeta(double x, double a, double b)
{
    if (x <= 0) return 0;
    if (x >= 1) return 1;
    // Logarithms of gamma keep large a and b from overflowing, and log1p stays exact for small x.
    // The ends 0 and 1 must return earlier because a logarithm is infinite there.
    const double front =
        std::exp(std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b) + a * std::log(x) + b * std::log1p(-x));
    // The fraction converges quickly below this limit; above it, the symmetry 1 - I(1 - x, b, a)
    // brings the argument back under. For a = b = 1 and x = 0.25, front is 0.1875 and the fraction
    // 4/3, giving 0.25.
    if (x < (a + 1) / (a + b + 2)) return front * BetaFraction(x, a, b) / a;
    return 1 - front * BetaFraction(1 - x, b, a) / b;
}

namespace {

// P(a, x) by its series (x < a + 1) or Q(a, x) by its continued fraction.
double GammaSeries(double a, double x)
{
    double term = 1 / a, sum = term;
    for (int n = 1; n < 100000; ++n) {
        // Each term follows from the one before, starting at 1/a, until it is too small to change
        // the sum.
        term *= x / (a + n);
        sum += term;
        if (std::fabs(term) < std::fabs(sum) * 1e-17) break;
    }
    return sum * std::exp(a * std::log(x) - x - std::lgamma(a));
}

double GammaFraction(double a, double x)
{
    const double tiny = 1e-300;
    // Callers pass x of at least a + 1, so b starts at 2 or more and 1 / b is finite.
    double b = x + 1 - a, c = 1 / tiny, d = 1 / b, h = d;
    for (int i = 1; i < 100000; ++i) {
        const double an = -i * (i - a);
        b += 2;
        d = an * d + b;
        if (std::fabs(d) < tiny) d = tiny;
        c = b + an / c;
        if (std::fabs(c) < tiny) c = tiny;
        d = 1 / d;
        const double delta = d * c;
        h *= delta;
        if (std::fabs(delta - 1) < 1e-16) break;
    }
    return std::exp(a * std::log(x) - x - std::lgamma(a)) * h;
}

}  // namespace

double RegularizedGammaP(double a, double x)
{
    if (x <= 0) return 0;
    return x < a + 1 ? GammaSeries(a, x) : 1 - GammaFraction(a, x);
}

double RegularizedGammaQ(double a, double x)
{
    if (x <= 0) return 1;
    // Q takes the fraction directly for large x, because 1 - P would lose a tiny tail to
    // cancellation.
    return x < a + 1 ? 1 - GammaSeries(a, x) : GammaFraction(a, x);
}

double NormalCdf(double z)
{
    // erfc keeps small lower tails precise where 1 minus a value near 1 would not.
    return 0.5 * std::erfc(-z / std::sqrt(2.0));
}

double NormalInverse(double p)
{
    // A rational first guess refined by Newton steps on the exact distribution.
    static const double a[] = {-3.969683028665376e+01, 2.209460984245205e+02,  -2.759285104469687e+02,
                               1.383577518672690e+02,  -3.066479806614716e+01, 2.506628277459239e+00};
    static const double b[] = {-5.447609879822406e+01, 1.615858368580409e+02, -1.556989798598866e+02,
                               6.680131188771972e+01, -1.328068155288572e+01};
    static const double c[] = {-7.784894002430293e-03, -3.223964580411365e-01, -2.400758277161838e+00,
                               -2.549732539343734e+00, 4.374664141464968e+00,  2.938163982698783e+00};
    static const double d[] = {7.784695709041462e-03, 3.224671290700398e-01, 2.445134137142996e+00,
                               3.754408661907416e+00};
    double x;
    // p must lie strictly between 0 and 1. The two tails share one set of coefficients with
    // opposite sign, and the middle has its own.
    if (p < 0.02425) {
        const double q = std::sqrt(-2 * std::log(p));
        x = (((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
            ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1);
    } else if (p > 1 - 0.02425) {
        const double q = std::sqrt(-2 * std::log1p(-p));
        x = -(((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
            ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1);
    } else {
        const double q = p - 0.5, r = q * q;
        x = (((((a[0] * r + a[1]) * r + a[2]) * r + a[3]) * r + a[4]) * r + a[5]) * q /
            (((((b[0] * r + b[1]) * r + b[2]) * r + b[3]) * r + b[4]) * r + 1);
    }
    for (int i = 0; i < 3; ++i) {
        const double e = NormalCdf(x) - p;
        // u is the error in probability divided by the density at x. The divisor in the next line
        // adds a second-order correction to the plain Newton step.
        const double u = e * std::sqrt(2 * M_PI) * std::exp(x * x / 2);
        x = x - u / (1 + x * u / 2);
    }
    return x;
}

// Bisection: f must not decrease between lo and hi, and the answer must lie between them. When p
// is out of reach, the result moves to one of the ends.
double InverseOf(const std::function<double(double)>& f, double p, double lo, double hi)
{
    for (int i = 0; i < 300; ++i) {
        const double mid = lo + (hi - lo) / 2;
        // The midpoint equals an end once lo and hi are neighbouring doubles, so no further
        // halving is possible.
        if (mid <= lo || mid >= hi) break;
        if (f(mid) < p)
            lo = mid;
        else
            hi = mid;
    }
    return lo + (hi - lo) / 2;
}

double Mean(const std::vector<double>& x)
{
    double sum = 0;
    for (double v : x) sum += v;
    // An empty vector gives 0 / 0, so callers must rule it out.
    return sum / double(x.size());
}

double SquaredDeviations(const std::vector<double>& x)
{
    const double mean = Mean(x);
    double sum = 0;
    // Taking deviations from the mean avoids subtracting two large, nearly equal sums of squares.
    for (double v : x) sum += (v - mean) * (v - mean);
    return sum;
}

double Variance(const std::vector<double>& x, bool sample)
{
    // This test must precede the division, whose divisor would be 0 for one sample value. {2,4}
    // has squared deviations of 2, giving 2 as a sample and 1 as a population.
    if (x.size() < (sample ? 2u : 1u)) Fail(xls::errDiv0);
    return SquaredDeviations(x) / double(x.size() - (sample ? 1 : 0));
}

}  // namespace ov::grid::functions
