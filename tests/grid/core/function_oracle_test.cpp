// The worksheet function library against independent programs: every formula cell of the
// per-family fixtures (calculated by LibreOffice) and of every workbook under tests/data/xls
// (written by other programs), recalculated through the grid's function handler, equals the
// value the file caches, apart from the listed cases where that cached value is known wrong.
#include "grid/core/functions/function_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "platform/core/unicode.h"
#include "workbook/reader/cell.h"
#include "workbook/reader/cell_reference.h"
#include "workbook/reader/sheet.h"
#include "workbook/reader/xls_workbook.h"

namespace ov::grid::functions {
namespace {

using xls::TFormulaValue;

std::string Show(const TFormulaValue& v)
{
    switch (v.Kind) {
    case xls::fvFloat: {
        char text[64];
        std::snprintf(text, sizeof text, "number %.17g", v.Float);
        return text;
    }
    case xls::fvBoolean:
        return v.Boolean ? "TRUE" : "FALSE";
    case xls::fvError:
        return "error " + Utf16ToUtf8(xls::ErrorNumberToText(v.Error));
    case xls::fvString:
        return "text \"" + Utf16ToUtf8(v.String) + "\"";
    default:
        return "kind " + std::to_string(int(v.Kind));
    }
}

bool Same(const TFormulaValue& a, const TFormulaValue& b)
{
    if (a.Kind != b.Kind) return false;
    switch (a.Kind) {
    case xls::fvFloat:
        return std::fabs(a.Float - b.Float) <= 1e-9 * std::max(std::fabs(a.Float), std::fabs(b.Float)) ||
            std::fabs(a.Float - b.Float) < 1e-300;
    case xls::fvBoolean:
        return a.Boolean == b.Boolean;
    case xls::fvError:
        return a.Error == b.Error;
    case xls::fvString:
        return a.String == b.String;
    default:
        return false;
    }
}

// Cached values known wrong, by file and formula text (null: every formula of the file), with
// the reason. Where Gnumeric's recalculation beside a family fixture has the right value, the
// cell is checked against that instead.
struct TKnownWrong {
    const char* File;
    const char16_t* Formula;
    bool GnumericRight;
    const char* Reason;
};

const TKnownWrong kKnownWrong[] = {
#include "function_oracle_known_wrong.inc"
};

const TKnownWrong* KnownWrong(const std::string& file, const std::u16string& formula)
{
    for (const TKnownWrong& k : kKnownWrong)
        if (file == k.File && (!k.Formula || formula == k.Formula)) return &k;
    return nullptr;
}

bool IsFormula(int32_t kind)
{
    return kind >= xls::ckNumberFormula && kind <= xls::ckArrayFormula;
}

// Files the reader cannot open without a password the test does not give.
bool Encrypted(const std::string& name)
{
    return name.find("password") != std::string::npos;
}

struct TCount {
    int Checked = 0, Known = 0, Gnumeric = 0;
};

TCount CheckFile(const std::string& path)
{
    const std::string name = std::filesystem::path(path).filename().string();
    xls::TXLSWorkbook book;
    book.Filename = Utf8ToUtf16(path);
    book.Read();
    // The second opinion beside a family fixture.
    const std::string gnumericPath = path.substr(0, path.size() - 4) + "_gnumeric.xls";
    std::unique_ptr<xls::TXLSWorkbook> gnumeric;
    if (std::filesystem::exists(gnumericPath)) {
        gnumeric = std::make_unique<xls::TXLSWorkbook>();
        gnumeric->Filename = Utf8ToUtf16(gnumericPath);
        gnumeric->Read();
    }
    // The fixtures were written under an English locale.
    book.FormulaHandler().SetFormatSettings(TFormatSettings::English());
    InstallFunctions(book);
    TCount count;
    for (int32_t s = 0; s < book.Sheets().Count(); ++s) {
        xls::TSheet& sheet = book.GetSheet(s);
        struct TEntry {
            int32_t Col, Row;
            std::u16string Text;
            TFormulaValue Cached;
        };
        std::vector<TEntry> cells;
        sheet.Cells().ForEach([&](xls::TCell& cell) {
            if (!IsFormula(cell.CellType())) return;
            std::u16string text;
            try {
                text = sheet.GetFormulaText(cell.Col(), cell.Row());
            } catch (const Exception&) {
                text = u"?";
            }
            cells.push_back({cell.Col(), cell.Row(), text, sheet.GetCellValue(cell.Col(), cell.Row())});
        });
        for (const TEntry& e : cells) {
            TFormulaValue value;
            std::string failure;
            try {
                sheet.CalculateCell(e.Col, e.Row);
                // What the cell keeps, as the grid shows it (a reference or an area as a result
                // is no value of a cell).
                value = sheet.GetCellValue(e.Col, e.Row);
            } catch (const Exception& error) {
                failure = error.what();
            }
            TFormulaValue expected = e.Cached;
            if (const TKnownWrong* known = KnownWrong(name, e.Text)) {
                if (!known->GnumericRight || !gnumeric) {
                    ++count.Known;
                    continue;
                }
                expected = gnumeric->GetSheet(s).GetCellValue(e.Col, e.Row);
                ++count.Gnumeric;
            }
            ++count.Checked;
            EXPECT_TRUE(failure.empty() && Same(value, expected))
                << name << " " << Utf16ToUtf8(sheet.Name()) << "!"
                << Utf16ToUtf8(xls::CellRefText(e.Col, e.Row, false, false)) << " =" << Utf16ToUtf8(e.Text) << " gave "
                << (failure.empty() ? Show(value) : failure) << ", cached " << Show(expected);
        }
    }
    return count;
}

TEST(FunctionOracle, FamilyFixturesMatchLibreOffice)
{
    const std::string dir = std::string(OV_TEST_DATA) + "/xls/functions/";
    for (const char* family : {"math", "text", "logical", "lookup", "date", "statistics", "financial", "database"}) {
        const TCount count = CheckFile(dir + family + ".xls");
        EXPECT_GT(count.Checked, 10) << family;
        std::printf("%-10s %4d formula cells checked (%d against Gnumeric's value), %d known wrong\n", family,
                    count.Checked, count.Gnumeric, count.Known);
    }
}

TEST(FunctionOracle, EveryWorkbookOfTheTestDataMatchesItsCache)
{
    int total = 0, files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(OV_TEST_DATA) + "/xls")) {
        const std::string path = entry.path().string();
        if (entry.path().extension() != ".xls" || Encrypted(path)) continue;
        const TCount count = CheckFile(path);
        total += count.Checked;
        ++files;
    }
    std::printf("%d workbooks, %d formula cells checked\n", files, total);
    EXPECT_GT(total, 100);
}

}  // namespace
}  // namespace ov::grid::functions
