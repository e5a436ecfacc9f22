// Fuzz target: load any bytes into the record model, apply row, sheet, note and format edits
// chosen by the last bytes of the input, write the workbook back and load it again. Edits may be
// refused with a clear error; what is written must always load.
#include "platform/core/exception.h"
#include "workbook/adapter/xls_adapter.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace ov::xlsrec;
    if (size < 8) return 0;
    // The last eight bytes choose the edits; the rest is the document.
    const uint8_t* choice = data + size - 8;
    TXLSAdapter adapter;
    TXLSFile file(&adapter);
    file.CreateWorkbook();
    try {
        file.OpenCompoundBytes(std::vector<uint8_t>(data, data + size - 8));
    } catch (const ov::Exception&) {
        return 0;
    }
    const int32_t sheets = file.GetSheetCount();
    if (sheets == 0) return 0;
    file.SetActiveSheet(1 + choice[0] % sheets);
    const int32_t row = 1 + choice[1] % 64, count = 1 + choice[2] % 8;
    auto attempt = [](auto&& edit) {
        try {
            edit();
        } catch (const ov::Exception&) {
            // A refused edit leaves a workbook that must still write and load.
        }
    };
    if (choice[3] & 1) attempt([&] { file.DeleteRows(row, count); });
    if (choice[3] & 2)
        attempt([&] { file.InsertAndCopyRows(row, row + choice[4] % 4, row + 8, count, choice[3] & 4); });
    if (choice[3] & 8) attempt([&] { file.InsertSheets(1 + choice[5] % (sheets + 1), 1 + choice[6] % 2); });
    if (choice[3] & 16) attempt([&] { file.SetComment(row, choice[4] % 2, u""); });
    if (choice[3] & 32) attempt([&] { file.SetRowFormat(row, choice[7]); });
    if (choice[3] & 64) attempt([&] { file.SetColumnFormat(1 + choice[7] % 200, choice[6]); });
    if (choice[3] & 128) attempt([&] { file.SetCellValue(row, 1 + choice[7] % 20, static_cast<double>(choice[5])); });
    std::vector<uint8_t> written;
    try {
        written = file.SaveToBytes();
    } catch (const ov::Exception&) {
        return 0;  // a model the writer refuses: a clean failure
    }
    TXLSFile again(&adapter);
    again.CreateWorkbook();
    try {
        again.OpenCompoundBytes(written);
    } catch (const ov::Exception& e) {
        std::fprintf(stderr, "edited workbook does not load: %s\n", e.what());
        std::abort();
    }
    return 0;
}
