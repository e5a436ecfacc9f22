// A fresh process that opens one file into a workbook as Rubrikant opens a file that is not an
// Excel workbook (a text or .vts file: the grid's own reading) and tells the benchmark that
// started it what the open cost, in the line MeasureOpen prints.
#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>

#include "grid/core/grid_workbook.h"
#include "process_figures.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    try {
        // The window's empty workbook exists before the user opens a file into it.
        return ov::bench::MeasureOpen(std::make_unique<ov::grid::TGridWorkbook>(), argv[1],
                                      [](ov::grid::TGridWorkbook& book, const char* path) {
                                          int16_t fileType = 0;
                                          book.LoadFile(path, fileType);  // raises when it cannot read the file
                                          return true;
                                      });
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[1], e.what());
        return 1;
    }
}
