/*
 * Maps worksheet function names to the code that computes them and connects that code to a
 * workbook's calculator. InstallFunctions marks which built-in functions the table takes over and
 * sets a handler. For each call the handler finds the entry by name, checks the number of
 * arguments, wraps them in TArgs and runs the implementation, turning a raised TErrorResult into
 * an error value. The same table also feeds the listing of FunctionTable and the text of
 * FormulasDat, so an entry added here shows up in both.
 */
#include "grid/core/functions/function_table.h"

#include <algorithm>

#include "grid/core/functions/function_families.h"
#include "platform/core/unicode.h"
#include "workbook/reader/excel_functions.h"
#include "workbook/reader/xls_workbook.h"

namespace ov::grid::functions {

namespace {

// Each row gives the name, the least and greatest number of arguments, the family and the
// implementation. A null implementation means that the function is known and listed, but
// InstallFunctions leaves its computing to the calculator. Two names may share one implementation,
// as PEARSON and CORREL do. Names must be in capitals, because FindFunction converts the name it
// seeks to capitals and compares exactly. A greatest number of 30 has a second meaning:
// FormulasDat shows such a function with an open-ended argument list.
constexpr TFunctionEntry kFunctions[] = {
    {u"ABS", 1, 1, EFunctionFamily::Math, nullptr},
    {u"ACOS", 1, 1, EFunctionFamily::Math, &Acos},
    {u"ACOSH", 1, 1, EFunctionFamily::Math, &Acosh},
    {u"ADDRESS", 2, 5, EFunctionFamily::Lookup, &Address},
    {u"AND", 1, 30, EFunctionFamily::Logical, nullptr},
    {u"AREAS", 1, 1, EFunctionFamily::Lookup, &Areas},
    {u"ASIN", 1, 1, EFunctionFamily::Math, &Asin},
    {u"ASINH", 1, 1, EFunctionFamily::Math, &Asinh},
    {u"ATAN", 1, 1, EFunctionFamily::Math, nullptr},
    {u"ATAN2", 2, 2, EFunctionFamily::Math, &Atan2},
    {u"ATANH", 1, 1, EFunctionFamily::Math, &Atanh},
    {u"AVEDEV", 1, 30, EFunctionFamily::Statistics, &AveDev},
    {u"AVERAGE", 1, 30, EFunctionFamily::Statistics, nullptr},
    {u"AVERAGEA", 1, 30, EFunctionFamily::Statistics, &AverageA},
    {u"BETADIST", 3, 5, EFunctionFamily::Statistics, &BetaDist},
    {u"BETAINV", 3, 5, EFunctionFamily::Statistics, &BetaInv},
    {u"BINOMDIST", 4, 4, EFunctionFamily::Statistics, &BinomDist},
    {u"CEILING", 2, 2, EFunctionFamily::Math, &Ceiling},
    {u"CELL", 1, 2, EFunctionFamily::Logical, &Cell},
    {u"CHAR", 1, 1, EFunctionFamily::Text, &Char},
    {u"CHIDIST", 2, 2, EFunctionFamily::Statistics, &ChiDist},
    {u"CHIINV", 2, 2, EFunctionFamily::Statistics, &ChiInv},
    {u"CHITEST", 2, 2, EFunctionFamily::Statistics, &ChiTest},
    {u"CHOOSE", 2, 30, EFunctionFamily::Lookup, &Choose},
    {u"CLEAN", 1, 1, EFunctionFamily::Text, &Clean},
    {u"CODE", 1, 1, EFunctionFamily::Text, &Code},
    {u"COLUMN", 0, 1, EFunctionFamily::Lookup, nullptr},
    {u"COLUMNS", 1, 1, EFunctionFamily::Lookup, &Columns},
    {u"COMBIN", 2, 2, EFunctionFamily::Math, &Combin},
    {u"CONCATENATE", 1, 30, EFunctionFamily::Text, nullptr},
    {u"CONFIDENCE", 3, 3, EFunctionFamily::Statistics, &Confidence},
    {u"CORREL", 2, 2, EFunctionFamily::Statistics, &Correl},
    {u"COS", 1, 1, EFunctionFamily::Math, nullptr},
    {u"COSH", 1, 1, EFunctionFamily::Math, &Cosh},
    {u"COUNT", 1, 30, EFunctionFamily::Statistics, nullptr},
    {u"COUNTA", 1, 30, EFunctionFamily::Statistics, &CountA},
    {u"COUNTBLANK", 1, 1, EFunctionFamily::Statistics, &CountBlank},
    {u"COUNTIF", 2, 2, EFunctionFamily::Statistics, &CountIf},
    {u"COVAR", 2, 2, EFunctionFamily::Statistics, &Covar},
    {u"CRITBINOM", 3, 3, EFunctionFamily::Statistics, &CritBinom},
    {u"DATE", 3, 3, EFunctionFamily::DateTime, &Date},
    {u"DATEDIF", 3, 3, EFunctionFamily::DateTime, &DateDif},
    {u"DATEVALUE", 1, 1, EFunctionFamily::DateTime, &DateValue},
    {u"DAVERAGE", 3, 3, EFunctionFamily::Database, &DAverage},
    {u"DAY", 1, 1, EFunctionFamily::DateTime, &Day},
    {u"DAYS360", 2, 3, EFunctionFamily::DateTime, &Days360},
    {u"DB", 4, 5, EFunctionFamily::Financial, &Db},
    {u"DCOUNT", 3, 3, EFunctionFamily::Database, &DCount},
    {u"DCOUNTA", 3, 3, EFunctionFamily::Database, &DCountA},
    {u"DDB", 4, 5, EFunctionFamily::Financial, &Ddb},
    {u"DEGREES", 1, 1, EFunctionFamily::Math, &Degrees},
    {u"DEVSQ", 1, 30, EFunctionFamily::Statistics, &DevSq},
    {u"DGET", 3, 3, EFunctionFamily::Database, &DGet},
    {u"DMAX", 3, 3, EFunctionFamily::Database, &DMax},
    {u"DMIN", 3, 3, EFunctionFamily::Database, &DMin},
    {u"DOLLAR", 1, 2, EFunctionFamily::Text, &Dollar},
    {u"DPRODUCT", 3, 3, EFunctionFamily::Database, &DProduct},
    {u"DSTDEV", 3, 3, EFunctionFamily::Database, &DStDev},
    {u"DSTDEVP", 3, 3, EFunctionFamily::Database, &DStDevP},
    {u"DSUM", 3, 3, EFunctionFamily::Database, &DSum},
    {u"DVAR", 3, 3, EFunctionFamily::Database, &DVar},
    {u"DVARP", 3, 3, EFunctionFamily::Database, &DVarP},
    {u"ERROR.TYPE", 1, 1, EFunctionFamily::Logical, &ErrorType},
    {u"EVEN", 1, 1, EFunctionFamily::Math, &Even},
    {u"EXACT", 2, 2, EFunctionFamily::Text, &Exact},
    {u"EXP", 1, 1, EFunctionFamily::Math, nullptr},
    {u"EXPONDIST", 3, 3, EFunctionFamily::Statistics, &ExponDist},
    {u"FACT", 1, 1, EFunctionFamily::Math, &Fact},
    {u"FALSE", 0, 0, EFunctionFamily::Logical, nullptr},
    {u"FDIST", 3, 3, EFunctionFamily::Statistics, &FDist},
    {u"FIND", 2, 3, EFunctionFamily::Text, nullptr},
    {u"FINV", 3, 3, EFunctionFamily::Statistics, &FInv},
    {u"FISHER", 1, 1, EFunctionFamily::Statistics, &Fisher},
    {u"FISHERINV", 1, 1, EFunctionFamily::Statistics, &FisherInv},
    {u"FIXED", 1, 3, EFunctionFamily::Text, &Fixed},
    {u"FLOOR", 2, 2, EFunctionFamily::Math, &Floor},
    {u"FORECAST", 3, 3, EFunctionFamily::Statistics, &Forecast},
    {u"FREQUENCY", 2, 2, EFunctionFamily::Statistics, &Frequency},
    {u"FTEST", 2, 2, EFunctionFamily::Statistics, &FTest},
    {u"FV", 3, 5, EFunctionFamily::Financial, &Fv},
    {u"GAMMADIST", 4, 4, EFunctionFamily::Statistics, &GammaDist},
    {u"GAMMAINV", 3, 3, EFunctionFamily::Statistics, &GammaInv},
    {u"GAMMALN", 1, 1, EFunctionFamily::Statistics, &GammaLn},
    {u"GEOMEAN", 1, 30, EFunctionFamily::Statistics, &GeoMean},
    {u"GROWTH", 1, 4, EFunctionFamily::Statistics, &Growth},
    {u"HARMEAN", 1, 30, EFunctionFamily::Statistics, &HarMean},
    {u"HLOOKUP", 3, 4, EFunctionFamily::Lookup, &HLookup},
    {u"HOUR", 1, 1, EFunctionFamily::DateTime, &Hour},
    {u"HYPERLINK", 1, 2, EFunctionFamily::Lookup, &Hyperlink},
    {u"HYPGEOMDIST", 4, 4, EFunctionFamily::Statistics, &HypGeomDist},
    {u"IF", 2, 3, EFunctionFamily::Logical, nullptr},
    {u"INDEX", 1, 4, EFunctionFamily::Lookup, &Index},
    {u"INDIRECT", 1, 2, EFunctionFamily::Lookup, &Indirect},
    {u"INT", 1, 1, EFunctionFamily::Math, nullptr},
    {u"INTERCEPT", 2, 2, EFunctionFamily::Statistics, &Intercept},
    {u"IPMT", 4, 6, EFunctionFamily::Financial, &Ipmt},
    {u"IRR", 1, 2, EFunctionFamily::Financial, &Irr},
    {u"ISBLANK", 1, 1, EFunctionFamily::Logical, &IsBlank},
    {u"ISERR", 1, 1, EFunctionFamily::Logical, &IsErr},
    {u"ISERROR", 1, 1, EFunctionFamily::Logical, nullptr},
    {u"ISHYPERLINK", 1, 1, EFunctionFamily::Logical, &IsHyperlink},
    {u"ISLOGICAL", 1, 1, EFunctionFamily::Logical, &IsLogical},
    {u"ISNA", 1, 1, EFunctionFamily::Logical, nullptr},
    {u"ISNONTEXT", 1, 1, EFunctionFamily::Logical, &IsNonText},
    {u"ISNUMBER", 1, 1, EFunctionFamily::Logical, nullptr},
    {u"ISPMT", 4, 4, EFunctionFamily::Financial, &IsPmt},
    {u"ISREF", 1, 1, EFunctionFamily::Logical, &IsRef},
    {u"ISTEXT", 1, 1, EFunctionFamily::Logical, &IsText},
    {u"KURT", 1, 30, EFunctionFamily::Statistics, &Kurt},
    {u"LARGE", 2, 2, EFunctionFamily::Statistics, &Large},
    {u"LEFT", 1, 2, EFunctionFamily::Text, &Left},
    {u"LEN", 1, 1, EFunctionFamily::Text, &Len},
    {u"LINEST", 1, 4, EFunctionFamily::Statistics, &Linest},
    {u"LN", 1, 1, EFunctionFamily::Math, nullptr},
    {u"LOG", 1, 2, EFunctionFamily::Math, &Log},
    {u"LOG10", 1, 1, EFunctionFamily::Math, nullptr},
    {u"LOGEST", 1, 4, EFunctionFamily::Statistics, &Logest},
    {u"LOGINV", 3, 3, EFunctionFamily::Statistics, &LogInv},
    {u"LOGNORMDIST", 3, 3, EFunctionFamily::Statistics, &LogNormDist},
    {u"LOOKUP", 2, 3, EFunctionFamily::Lookup, nullptr},
    {u"LOWER", 1, 1, EFunctionFamily::Text, &Lower},
    {u"MATCH", 2, 3, EFunctionFamily::Lookup, &Match},
    {u"MAX", 1, 30, EFunctionFamily::Statistics, nullptr},
    {u"MAXA", 1, 30, EFunctionFamily::Statistics, &MaxA},
    {u"MDETERM", 1, 1, EFunctionFamily::Math, &MDeterm},
    {u"MEDIAN", 1, 30, EFunctionFamily::Statistics, &Median},
    {u"MID", 3, 3, EFunctionFamily::Text, &Mid},
    {u"MIN", 1, 30, EFunctionFamily::Statistics, nullptr},
    {u"MINA", 1, 30, EFunctionFamily::Statistics, &MinA},
    {u"MINUTE", 1, 1, EFunctionFamily::DateTime, &Minute},
    {u"MINVERSE", 1, 1, EFunctionFamily::Math, &MInverse},
    {u"MIRR", 3, 3, EFunctionFamily::Financial, &Mirr},
    {u"MMULT", 2, 2, EFunctionFamily::Math, &MMult},
    {u"MOD", 2, 2, EFunctionFamily::Math, nullptr},
    {u"MODE", 1, 30, EFunctionFamily::Statistics, &Mode},
    {u"MONTH", 1, 1, EFunctionFamily::DateTime, &Month},
    {u"N", 1, 1, EFunctionFamily::Logical, &N},
    {u"NA", 0, 0, EFunctionFamily::Logical, nullptr},
    {u"NEGBINOMDIST", 3, 3, EFunctionFamily::Statistics, &NegBinomDist},
    {u"NORMDIST", 4, 4, EFunctionFamily::Statistics, &NormDist},
    {u"NORMINV", 3, 3, EFunctionFamily::Statistics, &NormInv},
    {u"NORMSDIST", 1, 1, EFunctionFamily::Statistics, &NormSDist},
    {u"NORMSINV", 1, 1, EFunctionFamily::Statistics, &NormSInv},
    {u"NOT", 1, 1, EFunctionFamily::Logical, nullptr},
    {u"NOW", 0, 0, EFunctionFamily::DateTime, &Now},
    {u"NPER", 3, 5, EFunctionFamily::Financial, &Nper},
    {u"NPV", 2, 30, EFunctionFamily::Financial, nullptr},
    {u"ODD", 1, 1, EFunctionFamily::Math, &Odd},
    {u"OFFSET", 3, 5, EFunctionFamily::Lookup, &Offset},
    {u"OR", 1, 30, EFunctionFamily::Logical, nullptr},
    {u"PEARSON", 2, 2, EFunctionFamily::Statistics, &Correl},
    {u"PERCENTILE", 2, 2, EFunctionFamily::Statistics, &PercentileOf},
    {u"PERCENTRANK", 2, 3, EFunctionFamily::Statistics, &PercentRank},
    {u"PERMUT", 2, 2, EFunctionFamily::Statistics, &Permut},
    {u"PHONETIC", 1, 1, EFunctionFamily::Text, &Phonetic},
    {u"PI", 0, 0, EFunctionFamily::Math, nullptr},
    {u"PMT", 3, 5, EFunctionFamily::Financial, &Pmt},
    {u"POISSON", 3, 3, EFunctionFamily::Statistics, &Poisson},
    {u"POWER", 2, 2, EFunctionFamily::Math, nullptr},
    {u"PPMT", 4, 6, EFunctionFamily::Financial, &Ppmt},
    {u"PROB", 3, 4, EFunctionFamily::Statistics, &Prob},
    {u"PRODUCT", 1, 30, EFunctionFamily::Math, &Product},
    {u"PROPER", 1, 1, EFunctionFamily::Text, &Proper},
    {u"PV", 3, 5, EFunctionFamily::Financial, &Pv},
    {u"QUARTILE", 2, 2, EFunctionFamily::Statistics, &Quartile},
    {u"RADIANS", 1, 1, EFunctionFamily::Math, &Radians},
    {u"RAND", 0, 0, EFunctionFamily::Math, &Rand},
    {u"RANK", 2, 3, EFunctionFamily::Statistics, &Rank},
    {u"RATE", 3, 6, EFunctionFamily::Financial, &Rate},
    {u"REPLACE", 4, 4, EFunctionFamily::Text, &Replace},
    {u"REPT", 2, 2, EFunctionFamily::Text, &Rept},
    {u"RIGHT", 1, 2, EFunctionFamily::Text, &Right},
    {u"ROMAN", 1, 2, EFunctionFamily::Math, &Roman},
    {u"ROUND", 2, 2, EFunctionFamily::Math, nullptr},
    {u"ROUNDDOWN", 2, 2, EFunctionFamily::Math, &RoundDown},
    {u"ROUNDUP", 2, 2, EFunctionFamily::Math, &RoundUp},
    {u"ROW", 0, 1, EFunctionFamily::Lookup, nullptr},
    {u"ROWS", 1, 1, EFunctionFamily::Lookup, &Rows},
    {u"RSQ", 2, 2, EFunctionFamily::Statistics, &Rsq},
    {u"SEARCH", 2, 3, EFunctionFamily::Text, &Search},
    {u"SECOND", 1, 1, EFunctionFamily::DateTime, &Second},
    {u"SIGN", 1, 1, EFunctionFamily::Math, nullptr},
    {u"SIN", 1, 1, EFunctionFamily::Math, nullptr},
    {u"SINH", 1, 1, EFunctionFamily::Math, &Sinh},
    {u"SKEW", 1, 30, EFunctionFamily::Statistics, &Skew},
    {u"SLN", 3, 3, EFunctionFamily::Financial, &Sln},
    {u"SLOPE", 2, 2, EFunctionFamily::Statistics, &Slope},
    {u"SMALL", 2, 2, EFunctionFamily::Statistics, &Small},
    {u"SQRT", 1, 1, EFunctionFamily::Math, &Sqrt},
    {u"STANDARDIZE", 3, 3, EFunctionFamily::Statistics, &Standardize},
    {u"STDEV", 1, 30, EFunctionFamily::Statistics, nullptr},
    {u"STDEVA", 1, 30, EFunctionFamily::Statistics, &StDevA},
    {u"STDEVP", 1, 30, EFunctionFamily::Statistics, &StDevP},
    {u"STDEVPA", 1, 30, EFunctionFamily::Statistics, &StDevPA},
    {u"STEYX", 2, 2, EFunctionFamily::Statistics, &Steyx},
    {u"SUBSTITUTE", 3, 4, EFunctionFamily::Text, &Substitute},
    {u"SUBTOTAL", 2, 30, EFunctionFamily::Math, &Subtotal},
    {u"SUM", 1, 30, EFunctionFamily::Math, nullptr},
    {u"SUMIF", 2, 3, EFunctionFamily::Math, &SumIf},
    {u"SUMPRODUCT", 1, 30, EFunctionFamily::Math, &SumProduct},
    {u"SUMSQ", 1, 30, EFunctionFamily::Math, &SumSq},
    {u"SUMX2MY2", 2, 2, EFunctionFamily::Math, &SumX2MY2},
    {u"SUMX2PY2", 2, 2, EFunctionFamily::Math, &SumX2PY2},
    {u"SUMXMY2", 2, 2, EFunctionFamily::Math, &SumXMY2},
    {u"SYD", 4, 4, EFunctionFamily::Financial, &Syd},
    {u"T", 1, 1, EFunctionFamily::Text, &T},
    {u"TAN", 1, 1, EFunctionFamily::Math, nullptr},
    {u"TANH", 1, 1, EFunctionFamily::Math, &Tanh},
    {u"TDIST", 3, 3, EFunctionFamily::Statistics, &TDist},
    {u"TEXT", 2, 2, EFunctionFamily::Text, &Text},
    {u"TIME", 3, 3, EFunctionFamily::DateTime, &Time},
    {u"TIMEVALUE", 1, 1, EFunctionFamily::DateTime, &TimeValue},
    {u"TINV", 2, 2, EFunctionFamily::Statistics, &TInv},
    {u"TODAY", 0, 0, EFunctionFamily::DateTime, &Today},
    {u"TRANSPOSE", 1, 1, EFunctionFamily::Lookup, &Transpose},
    {u"TREND", 1, 4, EFunctionFamily::Statistics, &Trend},
    {u"TRIM", 1, 1, EFunctionFamily::Text, &Trim},
    {u"TRIMMEAN", 2, 2, EFunctionFamily::Statistics, &TrimMean},
    {u"TRUE", 0, 0, EFunctionFamily::Logical, nullptr},
    {u"TRUNC", 1, 2, EFunctionFamily::Math, &Trunc},
    {u"TTEST", 4, 4, EFunctionFamily::Statistics, &TTest},
    {u"TYPE", 1, 1, EFunctionFamily::Logical, &Type},
    {u"UPPER", 1, 1, EFunctionFamily::Text, &Upper},
    {u"VALUE", 1, 1, EFunctionFamily::Text, &Value},
    {u"VAR", 1, 30, EFunctionFamily::Statistics, &Var},
    {u"VARA", 1, 30, EFunctionFamily::Statistics, &VarA},
    {u"VARP", 1, 30, EFunctionFamily::Statistics, &VarP},
    {u"VARPA", 1, 30, EFunctionFamily::Statistics, &VarPA},
    {u"VDB", 5, 7, EFunctionFamily::Financial, &Vdb},
    {u"VLOOKUP", 3, 4, EFunctionFamily::Lookup, &VLookup},
    {u"WEEKDAY", 1, 2, EFunctionFamily::DateTime, &Weekday},
    {u"WEIBULL", 4, 4, EFunctionFamily::Statistics, &Weibull},
    {u"YEAR", 1, 1, EFunctionFamily::DateTime, &Year},
    {u"ZTEST", 2, 3, EFunctionFamily::Statistics, &ZTest},
};

// Being constexpr, it lets the assertion below test the table while compiling, so a misplaced row
// stops the build instead of making lookups fail at run time.
constexpr bool Sorted()
{
    // Starts at 1 because each name is compared with the one before it. The comparison is strict,
    // so a name entered twice is refused as well as one out of order.
    for (size_t i = 1; i < std::size(kFunctions); ++i)
        if (!(kFunctions[i - 1].Name < kFunctions[i].Name)) return false;
    return true;
}
// The order is that of the character codes, where digits come before letters and a shorter name
// before a longer one that begins with it: ATAN, ATAN2, ATANH, and likewise LOG, LOG10, LOGEST. A
// new row has to be placed by this rule.
static_assert(Sorted(), "the function table is searched by halves: keep it in alphabetical order");

// Functions of the add-in packages that files made by other programs call by name (an add-in
// call, not a built-in function number). Typed formulas cannot name them, so the picker does
// not list them.
constexpr TFunctionEntry kAddIns[] = {
    {u"EDATE", 2, 2, EFunctionFamily::DateTime, &EDate},
    {u"EOMONTH", 2, 2, EFunctionFamily::DateTime, &EoMonth},
};

// The name must already be in capitals, as FindFunction passes it. These entries are compared one
// after another, so unlike the main table they need no particular order.
const TFunctionEntry* FindAddIn(std::u16string_view upperName)
{
    for (const TFunctionEntry& e : kAddIns)
        if (e.Name == upperName) return &e;
    // Null here is the final answer of FindFunction too, since the add-ins are searched last.
    return nullptr;
}

}  // namespace

// The span points at the constant table itself, so it stays valid for the whole run and nothing
// has to be released. Entries with a null implementation are included: a caller that wants to run
// one must test Impl first.
std::span<const TFunctionEntry> FunctionTable()
{
    return kFunctions;
}

// Returns a pointer into one of the two constant tables, or null for an unknown name; the caller
// never owns it. The main table is searched first and the add-ins only when it has no match. A
// found entry may still lack an implementation, which the handler in InstallFunctions tests for
// separately.
const TFunctionEntry* FindFunction(std::u16string_view name)
{
    // Capitals come before the prefix test, so that the prefix is recognised in any case as well:
    // "_xlfn.error.type" becomes "_XLFN.ERROR.TYPE" and then "ERROR.TYPE".
    std::u16string upper = ov::ToUpper(name);
    // Files call the functions newer than their format by name, after this prefix
    // ("_xlfn.ERROR.TYPE"): the function is the one without it.
    constexpr std::u16string_view kNewer = u"_XLFN.";
    // Removed only at the start of the name and only once; a name without the prefix goes on
    // unchanged.
    if (upper.starts_with(kNewer)) upper.erase(0, kNewer.size());
    // Finds the first entry whose name is not less than the one sought, halving the range at each
    // step. This holds only for a sorted table, which the assertion above ensures.
    const auto* it = std::lower_bound(std::begin(kFunctions), std::end(kFunctions), upper,
                                      [](const TFunctionEntry& e, const std::u16string& n) { return e.Name < n; });
    // The search gives a position even when the name is absent, so both tests are needed, in this
    // order. "AVERAGEX" stops at BETADIST, which is not equal, and "ZZZ" stops at the end, where
    // there is no entry to read.
    if (it != std::end(kFunctions) && it->Name == upper) return it;
    return FindAddIn(upper);
}

// Gives the English caption of a family; FormulasDat has its own Polish list, so a new family
// needs a text in both places. The views point at string literals and stay valid.
std::u16string_view FamilyName(EFunctionFamily family)
{
    switch (family) {
    case EFunctionFamily::Math:
        return u"Math and trigonometry";
    case EFunctionFamily::Text:
        return u"Text";
    case EFunctionFamily::Logical:
        return u"Logical and information";
    case EFunctionFamily::Lookup:
        return u"Lookup and reference";
    case EFunctionFamily::DateTime:
        return u"Date and time";
    case EFunctionFamily::Statistics:
        return u"Statistics";
    case EFunctionFamily::Financial:
        return u"Financial";
    case EFunctionFamily::Database:
        return u"Database";
    }
    // Reached only by a value that none of the cases names. With no default label, compilers can
    // warn when a new family has no case.
    return u"";
}

// Writes one line per table entry: name, tab, Polish family name, three tabs, syntax and a line
// end of CR and LF. The add-in functions are not part of it. With a semicolon as separator, PV,
// which takes 3 to 5 arguments, gets the syntax "PV(arg1; arg2; arg3; [arg4]; [arg5])".
std::u16string FormulasDat(char16_t listSeparator)
{
    // Indexed below by the numeric value of the family, so the texts must stand in the order of
    // the EFunctionFamily values, with one for each. Inserting a family in the middle of the
    // enumeration shifts all the later names unless this list is changed in the same way.
    static const char16_t* kFamilies[] = {u"Matematyczne i trygonometryczne",
                                          u"Tekstowe",
                                          u"Logiczne i informacyjne",
                                          u"Wyszukiwania i adresu",
                                          u"Daty i czasu",
                                          u"Statystyczne",
                                          u"Finansowe",
                                          u"Bazy danych"};
    std::u16string out;
    for (const TFunctionEntry& e : kFunctions) {
        std::u16string syntax = std::u16string(e.Name) + u"(";
        // For an open-ended function only the required arguments and one optional one are written
        // out, and dots stand for the rest. SUM, with 1 to 30, becomes "SUM(arg1; [arg2]; ...)";
        // CHOOSE, with 2 to 30, shows three arguments before the dots. Other functions show every
        // argument they can take, and NOW, which takes none, becomes "NOW()".
        const int shown = e.MaxArgs == 30 ? e.MinArgs + 1 : e.MaxArgs;
        for (int i = 0; i < shown; ++i) {
            if (i > 0) syntax += std::u16string(1, listSeparator) + u" ";
            std::u16string arg = u"arg" + ov::Utf8ToUtf16(std::to_string(i + 1));
            // i counts from 0, so the first MinArgs arguments are the required ones and the rest
            // get brackets.
            syntax += i < e.MinArgs ? arg : u"[" + arg + u"]";
        }
        if (e.MaxArgs == 30) syntax += std::u16string(1, listSeparator) + u" ...";
        syntax += u")";
        // The adjoining tabs leave two empty fields between the family and the syntax; the syntax
        // must stay the fifth field of the line.
        out += std::u16string(e.Name) + u"\t" + kFamilies[int(e.Family)] + u"\t\t\t" + syntax + u"\r\n";
    }
    return out;
}

// Replaces the workbook's function handler and its list of functions to be sent there, so earlier
// settings of both are lost. The returned caches are the very ones the handler uses: the caller
// keeps the pointer to clear them whenever cells may have changed, since otherwise lookups could
// answer from old indexes.
std::shared_ptr<TFunctionCaches> InstallFunctions(xls::TXLSWorkbook& book)
{
    // Shared between the handler, which captures the pointer by value, and the caller. The caches
    // therefore last as long as either of them does, and the handler stays usable if the caller
    // drops its pointer.
    auto caches = std::make_shared<TFunctionCaches>();
    // A function of the table with an implementation is always computed here, also where the
    // calculator knows one of its own (FIXED and DOLLAR: the grid's number formats show them).
    book.FunctionsOfHandler.assign(size_t(xls::kExcelFunctionCount), false);
    // The flags are indexed by built-in function number, not by table position, so each name is
    // translated first. Names without such a number are skipped, and so are entries without an
    // implementation, whose flag stays false from the assignment above.
    for (const TFunctionEntry& e : kFunctions) {
        const int32_t number = xls::FindExcelFunction(e.Name);
        if (e.Impl && number >= 0) book.FunctionsOfHandler[size_t(number)] = true;
    }
    book.OnFunction = [caches](xls::TXLSWorkbook& sender, const std::u16string& name, xls::TFormulaValueArray& args,
                               TFormulaValue& result) {
        // Looked up by name on each call, so the prefixed names of newer functions and the add-in
        // functions, which have no flag above, are found here too.
        const TFunctionEntry* entry = FindFunction(name);
        // The order matters: entry may be null, and Impl can be read only after that test. Either
        // case gives #NAME?.
        if (!entry || !entry->Impl) {
            result.SetError(xls::errName);
            return;
        }
        // Checked before the implementation runs, so that it can count on its required arguments
        // being present and test only the optional ones. PMT with two arguments ends here with
        // #VALUE!, as its minimum is 3. Arguments left empty between separators are counted when
        // they are part of args.
        if (args.size() < entry->MinArgs || args.size() > entry->MaxArgs) {
            result.SetError(xls::errValue);
            return;
        }
        // Lives for this one call and only borrows the arguments and the caches. It works on
        // sender, the workbook that is calculating, so references are read there.
        TArgs a(sender, args, caches.get());
        try {
            // The result is assigned only when the implementation returns. If it raises an error
            // value half way, the handler below sets that error instead. Other exceptions are not
            // caught here and go on to the calculator.
            result = entry->Impl(a);
        } catch (const TErrorResult& error) {
            result.SetError(error.Error);
        }
    };
    return caches;
}

}  // namespace ov::grid::functions
