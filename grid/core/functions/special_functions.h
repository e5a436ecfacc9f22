// Numeric helpers of the worksheet functions: rounding as users read decimals, the gamma and
// beta integrals behind the distributions, the normal distribution and inverse of a
// distribution by bisection.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace ov::grid::functions {

// The number rounded to 15 significant digits: 0.1 + 0.2 is 0.3 again before it is cut.
double Significant15(double x);
// Halves away from zero; digits may be negative.
double RoundHalfAway(double x, int32_t digits);
// Toward (down) or away from (up) zero.
double RoundToward(double x, int32_t digits, bool up);

double RegularizedGammaP(double a, double x);
double RegularizedGammaQ(double a, double x);
double RegularizedBeta(double x, double a, double b);
double NormalCdf(double z);
double NormalInverse(double p);
// The x in [lo, hi] where the increasing function f reaches p.
double InverseOf(const std::function<double(double)>& f, double p, double lo, double hi);

double Mean(const std::vector<double>& x);
// Sum of squared deviations from the mean.
double SquaredDeviations(const std::vector<double>& x);
// Variance of a sample (n - 1) or a whole population (n); #DIV/0! for too few values.
double Variance(const std::vector<double>& x, bool sample);

}  // namespace ov::grid::functions
