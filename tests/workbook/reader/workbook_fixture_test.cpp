// Tests of the workbook component on workbooks written by real spreadsheet programs.
#include "workbook/reader/xls_workbook.h"

#include "platform/core/unicode.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>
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
    std::vector<std::string> files;
    if (const char* dump = std::getenv("XLS_DUMP"))
        files.push_back(dump);
    else
        for (const char* name : names) files.push_back(std::string(OV_TEST_DATA) + "/xls/" + name);
    for (const std::string& file : files) {
        const char* name = file.c_str();
        TXLSWorkbook book;
        book.Filename = Utf8ToUtf16(file);
        try {
            book.Read();
        } catch (const std::exception& e) {
            std::printf("%s: %s\n", name, e.what());
            continue;
        }
        std::printf("== %s version %d sheets %d 1904 %d names %d\n", name, int(book.GetVersion()), book.Sheets().Count(),
                    book.Workbook().GetDate1904(), book.FormulaHandler().InternalNames().Count());
        for (int32_t s = 0; s < book.Sheets().Count(); ++s) {
            TSheet& sheet = book.GetSheet(s);
            std::printf(" sheet '%s' hidden %d last col %d last row %d merged %d hl %d dv %d cf %d pane %d %d,%d opt %x\n",
                        Utf16ToUtf8(sheet.Name()).c_str(), int(sheet.Hidden), sheet.GetLastCol(), sheet.GetLastRow(),
                        sheet.MergedCells().Count(), sheet.Hyperlinks().Count(), sheet.Validations().Count(),
                        sheet.ConditionalFormats().Count(), int(sheet.Pane().PaneType), sheet.Pane().SplitColX,
                        sheet.Pane().SplitRowY, sheet.GetOptions());
            auto& ps = sheet.PrintSettings();
            std::printf("  print: hdr [%s] ftr [%s] margins %g %g %g %g paper %d opts %x hbreaks %zu\n",
                        Utf16ToUtf8(ps.Header).c_str(), Utf16ToUtf8(ps.Footer).c_str(), ps.MarginLeft, ps.MarginRight,
                        ps.MarginTop, ps.MarginBottom, ps.GetPaperSize(), ps.GetOptions(), ps.HorizPagebreaks.size());
            for (int32_t c = 0; c < 9; ++c)
                if (auto* col = sheet.Columns().Column(c))
                    std::printf("  col %d width %d hidden %d\n", c, col->Width, col->Hidden);
            for (int32_t r = 0; r < 25; ++r)
                if (auto* row = sheet.Rows().Row(r))
                    if (row->Height != 255 || (row->Options & 0x20))
                        std::printf("  row %d height %d opts %x\n", r, row->Height, row->Options);
            for (int32_t i = 0; i < sheet.Hyperlinks().Count(); ++i) {
                auto& h = sheet.Hyperlinks().Items(i);
                std::printf("  link %d,%d type %d [%s] [%s] [%s] [%s]\n", h.Col1, h.Row1, h.HyperlinkType,
                            Utf16ToUtf8(h.Address).c_str(), Utf16ToUtf8(h.Description).c_str(),
                            Utf16ToUtf8(h.ToolTip).c_str(), Utf16ToUtf8(h.Location).c_str());
            }
            for (int32_t i = 0; i < sheet.Validations().Count(); ++i) {
                auto& v = sheet.Validations().Items(i);
                std::printf("  dv type %d op %d areas %d [%s] [%s] [%s] [%s]\n", v.ValidationType,
                            v.ValidationOperator, v.Areas.Count(), Utf16ToUtf8(v.Expression1()).c_str(),
                            Utf16ToUtf8(v.Expression2()).c_str(), Utf16ToUtf8(v.InputTitle).c_str(),
                            Utf16ToUtf8(v.ErrorMsg).c_str());
            }
            for (int32_t i = 0; i < sheet.ConditionalFormats().Count(); ++i) {
                auto& cf = sheet.ConditionalFormats().Items(i);
                for (int32_t k = 0; k < cf.ConditionCount; ++k)
                    std::printf("  cf %d.%d areas %d op %d [%s] [%s] font %d pat %d\n", i, k, cf.Areas.Count(),
                                cf.Condition(k).GetCompOperator(), Utf16ToUtf8(cf.Condition(k).Formula1()).c_str(),
                                Utf16ToUtf8(cf.Condition(k).Formula2()).c_str(), cf.Condition(k).FmtFont.Present,
                                cf.Condition(k).FmtPattern.PatternUsed);
            }
            for (int32_t r = 0; r <= std::min(sheet.GetLastRow(), 30); ++r)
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
