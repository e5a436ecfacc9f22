// Fuzz target: any bytes read as an .xls workbook by both readers, then imported into the
// logging grid, as Rubrikant opens a file, and what the grid does not carry counted for the
// opening's message. Every failure must be a clean exception.
#include "rubrikant/dropped_objects.h"
#include "rubrikant/import_progress.h"
#include "rubrikant/workbook_import.h"

#include "platform/core/memory_stream.h"
#include "tests/grid/core/grid_book_fake.h"
#include "workbook/adapter/xls_adapter.h"
#include "workbook/reader/xls_workbook.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The import component reads files only: the input goes to one file of this process,
    // removed when it ends.
    struct TInputFile {
        std::string Path = "/tmp/fuzz_rubrikant_import_" + std::to_string(::getpid()) + ".xls";
        ~TInputFile() { std::remove(Path.c_str()); }
    };
    static const TInputFile input;
    const std::string& path = input.Path;
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) return 0;
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    ov::TMemoryStream stream;
    stream.Write(data, int64_t(size));
    stream.Seek(0, ov::soBeginning);
    ov::xls::TXLSWorkbook reader;
    try {
        reader.Read(stream);
    } catch (const ov::Exception&) {
        return 0;  // the program converts such a file through the office suite instead
    }
    (void)ov::rubrikant::CountDroppedObjects(reader).Text();
    ov::xlsrec::TXLSAdapter adapter;
    ov::xlsrec::TXLSImport fci;
    fci.Adapter = &adapter;
    ov::grid::TGridBookFake grid;
    ov::rubrikant::TImportProgress progress;
    try {
        ov::rubrikant::TWorkbookImport(grid, reader, fci, progress).Run(path);
    } catch (const ov::rubrikant::EImportFailed&) {
        // The message the user sees; the window closes.
    }
    return 0;
}
