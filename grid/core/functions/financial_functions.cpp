// Financial functions: annuities, rates of return and depreciation.
#include <algorithm>
#include <cmath>

#include "grid/core/functions/function_families.h"

namespace ov::grid::functions {

namespace {

double CompoundFactor(double rate, double n)
{
    // n may be zero or fractional: n = 0 gives 1, so a balance that has run for no periods stays
    // as it was.
    return std::pow(1 + rate, n);
}

// Solves pv * g + pmt * (1 + rate * type) * (g - 1) / rate + fv = 0 for fv; Payment, Pv, Nper and
// Rate solve the same equation for their own unknown, so the signs must agree in all of them. At
// rate 0.1, n 2, pmt -100, pv 0 and type 0, g is 1.21 and the result is 210.
double FutureValue(double rate, double n, double pmt, double pv, double type)
{
    // Without interest (g - 1) / rate would be 0 / 0; the payments simply add up.
    if (rate == 0) return -(pv + pmt * n);
    const double g = CompoundFactor(rate, n);
    return -(pv * g + pmt * (1 + rate * type) * (g - 1) / rate);
}

// The divisor is zero when n is 0, so callers keep n away from it: Pmt tests it, Ipmt and Ppmt
// demand 1 <= per <= n. A loan of 1000 at 0.1 over 2 periods gives -576.19.
double Payment(double rate, double n, double pv, double fv, double type)
{
    if (rate == 0) return -(pv + fv) / n;
    const double g = CompoundFactor(rate, n);
    return -(rate * (fv + pv * g)) / ((1 + rate * type) * (g - 1));
}

// Interest is the rate times the balance left by the earlier payments, which FutureValue returns
// with its sign already turned. For 1000 at 0.1 over 2 periods, period 2 starts from -523.81 and
// costs -52.38.
double InterestPayment(double rate, double per, double n, double pv, double fv, double type)
{
    const double pmt = Payment(rate, n, pv, fv, type);
    double interest;
    // A first payment at the start of the period comes before any interest has grown. For later
    // ones the balance is taken just after the previous payment, hence per - 2 periods and one
    // more pmt.
    if (per == 1)
        interest = type != 0 ? 0 : -pv;
    else if (type != 0)
        interest = FutureValue(rate, per - 2, pmt, pv, 1) - pmt;
    else
        interest = FutureValue(rate, per - 1, pmt, pv, 0);
    return interest * rate;
}

double PaymentTiming(TArgs& a, size_t i)
{
    // Any nonzero number means payment at the start of a period; a missing argument means at the
    // end.
    return a.Number(i, 0) != 0 ? 1 : 0;
}

// The cash flows of an argument: numbers only from references.
std::vector<double> Flows(TArgs& a, size_t i)
{
    // Empty cells, texts and Booleans in a range are left out, not read as 0, so the flows after
    // them move up a period.
    return a.Numbers(i, i + 1);
}

// Newton's method on f with derivative df from guess; #NUM! when it does not settle.
template <typename F, typename D> double Solve(F&& f, D&& df, double guess)
{
    double x = guess;
    for (int i = 0; i < 200; ++i) {
        const double d = df(x);
        // A flat or non-finite slope gives no usable step, so the search ends in #NUM!.
        if (d == 0 || !std::isfinite(d)) break;
        const double next = x - f(x) / d;
        if (!std::isfinite(next)) break;
        // The tolerance is absolute for results up to 1 and relative above, where 1e-13 could be
        // finer than a double resolves.
        if (std::fabs(next - x) <= 1e-13 * std::max(1.0, std::fabs(next))) return next;
        x = next;
    }
    Fail(xls::errNum);
}

}  // namespace

TFormulaValue Pv(TArgs& a)
{
    const double rate = a.Number(0), n = a.Number(1), pmt = a.Number(2, 0), fv = a.Number(3, 0),
                 type = PaymentTiming(a, 4);
    if (rate == 0) return NumberResult(-(fv + pmt * n));
    const double g = CompoundFactor(rate, n);
    // With rate 0.1, n 2 and pmt -100 this is 210 / 1.21 = 173.55.
    return NumberResult(-(fv + pmt * (1 + rate * type) * (g - 1) / rate) / g);
}

TFormulaValue Fv(TArgs& a)
{
    return NumberResult(FutureValue(a.Number(0), a.Number(1), a.Number(2, 0), a.Number(3, 0), PaymentTiming(a, 4)));
}

// Isolates g = (k - fv * rate) / (k + pv * rate) and takes n as ln g / ln(1 + rate). With rate
// 0.1, pmt -576.19 and pv 1000 the ratio is 1.21 and n is 2.
TFormulaValue Nper(TArgs& a)
{
    const double rate = a.Number(0), pmt = a.Number(1), pv = a.Number(2), fv = a.Number(3, 0),
                 type = PaymentTiming(a, 4);
    if (rate == 0) {
        if (pmt == 0) Fail(xls::errNum);
        return NumberResult(-(pv + fv) / pmt);
    }
    const double k = pmt * (1 + rate * type);
    const double ratio = (k - fv * rate) / (k + pv * rate);
    // No real n has a growth factor of zero or less. A zero divisor above passes as infinity or
    // NaN and is caught by NumberResult.
    if (ratio <= 0) Fail(xls::errNum);
    return NumberResult(std::log(ratio) / std::log1p(rate));
}

TFormulaValue Pmt(TArgs& a)
{
    const double n = a.Number(1);
    if (n == 0) Fail(xls::errNum);
    return NumberResult(Payment(a.Number(0), n, a.Number(2), a.Number(3, 0), PaymentTiming(a, 4)));
}

// The rate has no closed formula, so Solve looks for the root of the balance equation, starting
// from guess.
TFormulaValue Rate(TArgs& a)
{
    const double n = a.Number(0), pmt = a.Number(1), pv = a.Number(2), fv = a.Number(3, 0), type = PaymentTiming(a, 4);
    const double guess = a.Number(5, 0.1);
    if (n <= 0) Fail(xls::errNum);
    auto f = [&](double r) {
        if (r == 0) return pv + pmt * n + fv;
        const double g = CompoundFactor(r, n);
        return pv * g + pmt * (1 + r * type) * (g - 1) / r + fv;
    };
    auto df = [&](double r) {
        // The slope is a central difference; the floor of 1e-7 keeps the step from vanishing when
        // r is 0.
        const double h = std::max(1e-7, std::fabs(r) * 1e-7);
        return (f(r + h) - f(r - h)) / (2 * h);
    };
    return NumberResult(Solve(f, df, guess));
}

TFormulaValue Ipmt(TArgs& a)
{
    const double rate = a.Number(0), per = a.Number(1), n = a.Number(2), pv = a.Number(3), fv = a.Number(4, 0);
    const double type = PaymentTiming(a, 5);
    if (per < 1 || per > n) Fail(xls::errNum);
    return NumberResult(InterestPayment(rate, per, n, pv, fv, type));
}

TFormulaValue Ppmt(TArgs& a)
{
    const double rate = a.Number(0), per = a.Number(1), n = a.Number(2), pv = a.Number(3), fv = a.Number(4, 0);
    const double type = PaymentTiming(a, 5);
    if (per < 1 || per > n) Fail(xls::errNum);
    // Principal is what the level payment leaves after interest: -576.19 + 52.38 = -523.81 in
    // period 2 of the loan above.
    return NumberResult(Payment(rate, n, pv, fv, type) - InterestPayment(rate, per, n, pv, fv, type));
}

TFormulaValue IsPmt(TArgs& a)
{
    const double rate = a.Number(0), per = a.Number(1), n = a.Number(2), pv = a.Number(3);
    if (n == 0) Fail(xls::errDiv0);
    // The balance falls in a straight line: 1000 at 0.1 over 4 periods gives -75 for period 1.
    return NumberResult(pv * rate * (per / n - 1));
}

TFormulaValue Irr(TArgs& a)
{
    const std::vector<double> flows = Flows(a, 0);
    const double guess = a.Number(1, 0.1);
    bool positive = false, negative = false;
    for (double v : flows) positive |= v > 0, negative |= v < 0;
    // With flows of one sign only, the discounted sum cannot reach zero at a rate above -1.
    if (!positive || !negative) Fail(xls::errNum);
    auto f = [&](double r) {
        double sum = 0;
        for (size_t i = 0; i < flows.size(); ++i) sum += flows[i] / CompoundFactor(r, double(i));
        return sum;
    };
    auto df = [&](double r) {
        double sum = 0;
        // Starts at 1 because the first flow is not discounted and adds nothing to the slope.
        for (size_t i = 1; i < flows.size(); ++i) sum -= double(i) * flows[i] / CompoundFactor(r, double(i) + 1);
        return sum;
    };
    return NumberResult(Solve(f, df, guess));
}

// Gains are carried to the last period at the reinvest rate, costs back to the first at the
// finance rate. Flows -100, 60, 60 at 0.1 both ways give 126 against 100, so the square root of
// 1.26 less 1, about 0.1225.
TFormulaValue Mirr(TArgs& a)
{
    const std::vector<double> flows = Flows(a, 0);
    const double finance = a.Number(1), reinvest = a.Number(2);
    const double n = double(flows.size());
    double positive = 0, negative = 0;
    for (size_t i = 0; i < flows.size(); ++i) {
        if (flows[i] > 0)
            positive += flows[i] / CompoundFactor(reinvest, double(i));
        else
            negative += flows[i] / CompoundFactor(finance, double(i));
    }
    if (positive == 0 || negative == 0 || n < 2) Fail(xls::errDiv0);
    return NumberResult(std::pow(-positive * CompoundFactor(reinvest, n) / (negative * (1 + reinvest)), 1 / (n - 1)) -
                        1);
}

TFormulaValue Sln(TArgs& a)
{
    const double cost = a.Number(0), salvage = a.Number(1), life = a.Number(2);
    if (life == 0) Fail(xls::errDiv0);
    return NumberResult((cost - salvage) / life);
}

TFormulaValue Syd(TArgs& a)
{
    const double cost = a.Number(0), salvage = a.Number(1), life = a.Number(2), per = a.Number(3);
    if (life <= 0 || per < 1 || per > life) Fail(xls::errNum);
    // Year weights run life, life - 1, down to 1: 900 over 3 years gives 450 in the first.
    return NumberResult((cost - salvage) * (life - per + 1) * 2 / (life * (life + 1)));
}

TFormulaValue Ddb(TArgs& a)
{
    const double cost = a.Number(0), salvage = a.Number(1), life = a.Number(2), period = a.Number(3);
    const double factor = a.Number(4, 2);
    if (cost < 0 || salvage < 0 || life <= 0 || period < 1 || period > life || factor <= 0) Fail(xls::errNum);
    double rate = factor / life, before;
    if (rate >= 1) {
        rate = 1;
        before = period == 1 ? cost : 0;
    } else {
        before = cost * std::pow(1 - rate, period - 1);
    }
    const double after = cost * std::pow(1 - rate, period);
    const double ddb = after < salvage ? before - salvage : before - after;
    // Once the book value has reached salvage, before - salvage is no longer positive; later
    // periods give 0.
    return NumberResult(std::max(ddb, 0.0));
}

TFormulaValue Db(TArgs& a)
{
    const double cost = a.Number(0), salvage = a.Number(1), life = a.Integer(2), period = a.Integer(3);
    const double months = a.Integer(4, 12);
    // Period life + 1 is allowed: it takes the months that a short first year left over.
    if (cost < 0 || salvage < 0 || life <= 0 || period < 1 || months < 1 || months > 12 || period > life + 1)
        Fail(xls::errNum);
    if (cost == 0) return NumberResult(0);
    // The rate is rounded to three decimals: cost 1000, salvage 100 and life 5 give 0.369.
    const double rate = std::round((1 - std::pow(salvage / cost, 1 / life)) * 1000) / 1000;
    double total = cost * rate * months / 12;
    if (period == 1) return NumberResult(total);
    double dep = 0;
    for (double p = 2; p <= period; ++p) {
        dep = p == life + 1 ? (cost - total) * rate * (12 - months) / 12 : (cost - total) * rate;
        total += dep;
    }
    return NumberResult(dep);
}

// Walks whole periods from the first, since each depends on the value left by those before, and
// adds only the parts between start and end.
TFormulaValue Vdb(TArgs& a)
{
    const double cost = a.Number(0), salvage = a.Number(1), life = a.Number(2), start = a.Number(3), end = a.Number(4),
                 factor = a.Number(5, 2);
    const bool noSwitch = a.Boolean(6, false);
    if (cost < 0 || salvage < 0 || life <= 0 || start < 0 || end < start || end > life || factor <= 0)
        Fail(xls::errNum);
    double value = cost, total = 0;
    bool straight = false;
    double straightAmount = 0;
    for (double p = 1; p <= std::ceil(end); ++p) {
        double ddb = std::min(value * factor / life, std::max(value - salvage, 0.0));
        double dep = ddb;
        if (!noSwitch) {
            if (!straight) {
                // Compares with spreading the rest evenly over the remaining life; once that is
                // larger, its amount is kept for all later periods.
                const double sl = (value - salvage) / (life - p + 1);
                if (sl > ddb) {
                    straight = true;
                    straightAmount = sl;
                }
            }
            if (straight) dep = straightAmount;
        }
        // Period p covers p - 1 to p. With start 0.5 and end 1.25, half of period 1 and a quarter
        // of period 2 count.
        const double lo = std::max(start, p - 1), hi = std::min(end, p);
        if (hi > lo) total += dep * (hi - lo);
        value -= dep;
    }
    return NumberResult(total);
}

}  // namespace ov::grid::functions
