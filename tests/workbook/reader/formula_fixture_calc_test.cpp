// The fixtures' formulas through the encoder and the calculator: every text decoded from a file
// that the encoder accepts encodes and decodes back to itself, and every formula cell whose
// functions the calculator computes gives the value the writing program cached.
#include "workbook/reader/formula_calculator.h"
#include "workbook/reader/xls_workbook.h"

#include "platform/core/unicode.h"
#include "tests/workbook/reader/formula_value_compare.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace ov::xls {
namespace {

using test::Same;
using test::Show;

using test::DataPath;

bool IsFormula(int32_t kind)
{
    return kind >= ckNumberFormula && kind <= ckErrorFormula;
}

class FormulaFixtureCalc : public ::testing::TestWithParam<const char*> { };

TEST_P(FormulaFixtureCalc, TextsRoundTripAndValuesMatchTheCache)
{
    TXLSWorkbook book;
    book.Filename = Utf8ToUtf16(DataPath(GetParam()));
    book.Read();
    // The fixtures were written under an English locale: DOLLAR and FIXED format as it does.
    book.FormulaHandler().SetFormatSettings(TFormatSettings::English());
    int32_t encoded = 0, calculated = 0;
    for (int32_t s = 0; s < book.Sheets().Count(); ++s) {
        TSheet& sheet = book.GetSheet(s);
        // Cached values first: calculating a cell stores its result.
        struct TEntry {
            int32_t Col, Row;
            std::u16string Text;
            TFormulaValue Cached;
        };
        std::vector<TEntry> cells;
        sheet.Cells().ForEach([&](TCell& cell) {
            if (IsFormula(cell.CellType()))
                cells.push_back({cell.Col(), cell.Row(), sheet.GetFormulaText(cell.Col(), cell.Row()),
                                 sheet.GetCellValue(cell.Col(), cell.Row())});
        });
        // The encoder writes BIFF8 tokens only: older files calculate their own tokens.
        for (const TEntry& e : book.GetVersion() == xvExcel97 ? cells : std::vector<TEntry> {}) {
            std::vector<uint8_t> tokens;
            try {
                tokens = book.FormulaHandler().EncodeFormula(e.Text, 0, 8224);
            } catch (const Exception&) {
                continue;  // array constants, functions the encoder does not write
            }
            ++encoded;
            EXPECT_EQ(Utf16ToUtf8(book.FormulaHandler().DecodeFormulaAt(tokens, tokens.size(), s, e.Col, e.Row)),
                      Utf16ToUtf8(e.Text));
        }
        for (const TEntry& e : cells) {
            TFormulaValue value;
            try {
                value = sheet.CalculateCell(e.Col, e.Row);
            } catch (const Exception& error) {
                // Functions the calculator leaves to OnFunction.
                EXPECT_EQ(std::string(error.what()).rfind("Unknown function ", 0), 0u)
                    << Utf16ToUtf8(e.Text) << ": " << error.what();
                continue;
            }
            // Gnumeric caches #VALUE! for a union as SUM's argument; the two cells sum to -6, as
            // LibreOffice caches it.
            if (std::string(GetParam()) == "fixture_book_gnumeric_biff5.xls" && e.Text == u"SUM((B1,B3))") {
                EXPECT_EQ(Show(value), "number -6.000000");
                continue;
            }
            ++calculated;
            EXPECT_TRUE(Same(value, e.Cached))
                << GetParam() << " " << Utf16ToUtf8(sheet.Name()) << " " << Utf16ToUtf8(e.Text) << " gave "
                << Show(value) << ", cached " << Show(e.Cached);
        }
    }
    if (book.GetVersion() == xvExcel97) {
        EXPECT_GT(encoded, 0);
    }
    EXPECT_GT(calculated, 0);
}

INSTANTIATE_TEST_SUITE_P(Files, FormulaFixtureCalc,
                         ::testing::Values("formula_lo_biff8.xls", "formula_gnumeric_biff8.xls",
                                           "formulae_test_simple.xls", "formula_gnumeric_biff5.xls",
                                           "fixture_book_gnumeric_biff5.xls", "calc_lo.xls"));

}  // namespace
}  // namespace ov::xls
