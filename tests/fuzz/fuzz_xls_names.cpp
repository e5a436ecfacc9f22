// Fuzz target: NAME, SUPBOOK, EXTERNSHEET, EXTERNNAME (BIFF5 and BIFF8) and CRN record data of any bytes, then the
// lookups and values over what was read.
#include "workbook/reader/external_names.h"
#include "workbook/reader/internal_names.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace ov::xls;
    // The first byte is the selector and is read unconditionally below, so empty input stops here.
    // One byte is enough and leaves an empty body.
    if (size < 1) return 0;
    const std::span<const uint8_t> body(data + 1, size - 1);
    TInternalNames names;
    TExternalNames ext;
    // The first byte chooses the record; the others always have a book to add to.
    try {
        ext.ReadSupBook(std::vector<uint8_t> {2, 0, 1, 0, 0, 'a', 1, 0, 0, 'x', 1, 0, 0, 'y'});
        // Values 0 to 6 pick a reader and 7 falls to the default.
        switch (data[0] % 8) {
        case 0:
            names.ReadName(body, xvExcel97, 1250);
            break;
        case 1:
            names.ReadName(body, xvExcel50, 1250);
            break;
        case 2:
            ext.ReadSupBook(body);
            break;
        case 3:
            ext.ReadExternSheet(body);
            break;
        case 4:
            ext.ReadExternName(body);
            break;
        case 5:
            ext.ReadExternSheet5(body, 1250);
            break;
        case 6:
            ext.ReadExternName5(body, 1250);
            break;
        default:
            // The index varies independently of the selector: 7, 15 and 23 all land here and give
            // 1, 0 and 2. The GetCRNValue loop below repeats the same expression to ask for the
            // index that was filled.
            ext.AddCRN(data[0] % 3, body);
            break;
        }
    } catch (const ov::Exception&) {
        // After a refused record the lookups are skipped, so they never run over a half-read
        // table.
        return 0;
    }
    try {
        for (int32_t i = 0; i < names.Count(); ++i) {
            // There is no inner guard here, so a name whose formula fails ends all the lookups for
            // this input.
            names.Item(i).FormulaText();
            names.FindName(u"x");
        }
        for (int32_t b = 0; b < ext.SupBookCount(); ++b) {
            ext.BookText(b);
            try {
                // The loop counts books from 0 but this call gets b + 1. Its own guard lets the
                // next book be tried after a failure.
                ext.ExternName5Text(b + 1, 1);
            } catch (const ov::Exception&) {
            }
        }
        // The count comes from fuzzed data, so 64 entries at most keep one input quick.
        for (int32_t e = 0; e < ext.ExtSheetCount() && e < 64; ++e) {
            try {
                ext.ExternSheetText(e, -1);
            } catch (const ov::Exception&) {
            }
            try {
                ext.GetExternValue(e, 1);
            } catch (const ov::Exception&) {
            }
        }
        for (int32_t c = 0; c < 4; ++c) ext.GetCRNValue(0, data[0] % 3, c, 0);
        // Comes last because it reports a change of sheets; the lookups above see the tables as
        // they were read.
        ext.SheetInserted(0);
    } catch (const ov::Exception&) {
    }
    return 0;
}
