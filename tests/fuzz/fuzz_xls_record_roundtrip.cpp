// Fuzz target: load any bytes into the record model, write the workbook back and load it again;
// the second load must hold what the first one did (or the input was refused cleanly).
#include "platform/core/exception.h"
#include "platform/core/memory_stream.h"
#include "tests/workbook/adapter/workbook_dump.h"
#include "workbook/adapter/xls_adapter.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace ov::xlsrec;
    TXLSAdapter adapter;
    for (int asCompound = 0; asCompound < 2; ++asCompound) {
        TXLSFile file(&adapter);
        file.CreateWorkbook();
        std::vector<uint8_t> written;
        std::string expected;
        try {
            if (asCompound) {
                file.OpenCompoundBytes(std::vector<uint8_t>(data, data + size));
            } else {
                ov::TMemoryStream stream;
                if (size > 0) stream.WriteBuffer(data, static_cast<int64_t>(size));
                file.OpenWorkbookStream(stream);
            }
            written = file.SaveToBytes();
            expected = ov::test::DumpWorkbook(*file.Workbook());
        } catch (const ov::Exception&) {
            continue;  // refused on loading, or a model the writer cannot write: a clean failure
        }
        TXLSFile again(&adapter);
        again.CreateWorkbook();
        try {
            again.OpenCompoundBytes(written);
        } catch (const ov::Exception& e) {
            std::fprintf(stderr, "written workbook does not load: %s\n", e.what());
            std::abort();
        }
        if (ov::test::DumpWorkbook(*again.Workbook()) != expected) {
            std::fprintf(stderr, "written workbook reads back different\n");
            std::abort();
        }
    }
    return 0;
}
