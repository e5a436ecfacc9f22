// ov_e2e_book XLS ROWS COLUMNS: writes a workbook of ROWS by COLUMNS numbers (row * 1000 +
// column) as .xls through the grid's own writer, a workbook large enough for the end-to-end
// tests to act while it loads.
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "grid/core/grid_workbook.h"

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: ov_e2e_book XLS ROWS COLUMNS\n");
        return 2;
    }
    const int rows = std::atoi(argv[2]), cols = std::atoi(argv[3]);
    try {
        ov::grid::TGridWorkbook book;
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= cols; ++c) book.SetCellNumber(r, c, r * 1000.0 + c);
        book.SaveFile(argv[1], ov::grid::kFileExcel5);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ov_e2e_book: %s\n", e.what());
        return 1;
    }
    return 0;
}
