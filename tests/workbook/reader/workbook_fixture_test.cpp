// Tests of the workbook component on workbooks written by real spreadsheet programs.
#include "workbook/reader/xls_workbook.h"

#include "platform/core/unicode.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace ov::xls {
namespace {

std::u16string FixturePath(const char* name)
{
    return Utf8ToUtf16(std::string(OV_TEST_DATA) + "/xls/" + name);
}

TEST(WorkbookFixtures, DumpForDevelopment)
{
    const char* names[] = {"fixture_lo_biff8.xls", "fixture_gnumeric_biff8.xls", "fixture_gnumeric_biff5.xls",
                           "formulae_test_simple.xls", "defined_names_simple.xls", "crlf_CRLFX5_2.XLS",
                           "crlf_CRLFX5_3.XLS", "crlf_CRLFX5_4.XLS", "1904_1904.xls", "ErrorTypes.xls"};
    for (const char* name : names) {
        TXLSWorkbook book;
        book.Filename = FixturePath(name);
        try {
            book.Read();
        } catch (const std::exception& e) {
            std::printf("%s: %s\n", name, e.what());
            continue;
        }
        std::printf("== %s version %d sheets %d\n", name, int(book.GetVersion()), book.Sheets().Count());
        for (int32_t s = 0; s < book.Sheets().Count(); ++s) {
            TSheet& sheet = book.GetSheet(s);
            std::printf(" sheet '%s' hidden %d last col %d last row %d\n", Utf16ToUtf8(sheet.Name()).c_str(),
                        int(sheet.Hidden), sheet.GetLastCol(), sheet.GetLastRow());
            for (int32_t r = 0; r <= std::min(sheet.GetLastRow(), 12); ++r)
                for (int32_t c = 0; c <= std::min(sheet.GetLastCol(), 8); ++c) {
                    int32_t kind = sheet.GetCellType(c, r);
                    if (!kind) continue;
                    std::string text = Utf8ToUtf16("").empty() ? Utf16ToUtf8(sheet.GetCellText(c, r)) : "";
                    if (text.size() > 40) text = text.substr(0, 40) + "...";
                    std::string formula;
                    if (kind >= ckNumberFormula) {
                        try {
                            formula = Utf16ToUtf8(sheet.GetFormulaText(c, r));
                        } catch (const std::exception& e) {
                            formula = std::string("!") + e.what();
                        }
                    }
                    std::printf("  %d,%d k%d fmt%d [%s] %s\n", c, r, kind, sheet.GetCell(c, r)->GetFormatIndex(),
                                text.c_str(), formula.c_str());
                }
        }
    }
}

}  // namespace
}  // namespace ov::xls
