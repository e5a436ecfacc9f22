// xls_compare_dump: what the workbook reader reads of a file, and the record model's plain copy
// of one, for bench/xls-compare.sh.
//
//   xls_compare_dump cells <file.xls>          one line per sheet and per cell that has a value:
//       sheet <index> <name>
//       cell <row> <col> <n|s|b|e> <value>     (0-based; formulas by their cached result)
//   xls_compare_dump copy <file.xls> <out.xls> opens the file in the record model and saves it
//
// Texts are UTF-8 with "\n", "\t" and "\\" escaped; numbers with 17 significant digits. A file
// the program refuses prints "refused <message>" and ends with 2.
#include "platform/core/unicode.h"
#include "workbook/adapter/xls_adapter.h"
#include "workbook/reader/cell.h"
#include "workbook/reader/formula_value.h"
#include "workbook/reader/sheet.h"
#include "workbook/reader/xls_workbook.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <string>

namespace {

std::string Escaped(const std::u16string& text)
{
    std::string out;
    for (char c : ov::Utf16ToUtf8(text)) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

const char* const kErrors[] = {"", "#NULL!", "#DIV/0!", "#VALUE!", "#REF!", "#NAME?", "#NUM!", "#N/A"};

void PrintCells(const std::string& path)
{
    ov::xls::TXLSWorkbook book;
    book.Filename = ov::Utf8ToUtf16(path);
    book.Read();
    for (int32_t s = 0; s < book.Sheets().Count(); ++s) {
        ov::xls::TSheet& sheet = book.GetSheet(s);
        std::printf("sheet\t%d\t%s\n", s, Escaped(sheet.Name()).c_str());
        sheet.Cells().ForEach([&](ov::xls::TCell& cell) {
            if (cell.CellType() == ov::xls::ckBlank) return;
            const ov::xls::TFormulaValue v = sheet.GetCellValue(cell.Col(), cell.Row());
            std::printf("cell\t%d\t%d\t", cell.Row(), cell.Col());
            switch (v.Kind) {
            case ov::xls::fvFloat:
                std::printf("n\t%.17g\n", v.Float);
                break;
            case ov::xls::fvString:
                std::printf("s\t%s\n", Escaped(v.String).c_str());
                break;
            case ov::xls::fvBoolean:
                std::printf("b\t%d\n", v.Boolean ? 1 : 0);
                break;
            case ov::xls::fvError:
                std::printf("e\t%s\n", v.Error < 8 ? kErrors[v.Error] : "#?");
                break;
            default:
                std::printf("s\t\n");  // an empty result
                break;
            }
        });
    }
}

void Copy(const std::string& path, const std::string& out)
{
    ov::xlsrec::TXLSAdapter adapter;
    ov::xlsrec::TXLSFile file(&adapter);
    file.CreateWorkbook();
    file.OpenFile(path);
    const std::vector<uint8_t> bytes = file.SaveToBytes();
    std::ofstream(out, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (!((mode == "cells" && argc == 3) || (mode == "copy" && argc == 4))) {
        std::fprintf(stderr, "usage: xls_compare_dump cells <file.xls> | copy <file.xls> <out.xls>\n");
        return 1;
    }
    try {
        if (mode == "cells")
            PrintCells(argv[2]);
        else
            Copy(argv[2], argv[3]);
    } catch (const std::exception& e) {
        std::printf("refused\t%s\n", e.what());
        return 2;
    }
    return 0;
}
