// Fuzz target: opening any bytes as a workbook and reading all its records, decrypting
// where a FILEPASS record asks for it and joining drawing data across CONTINUE records.
#include "workbook/reader/xls_encryption.h"
#include "workbook/reader/xls_stream.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace ov::xls;
    try {
        TXLSStream stream;
        TExtraObjects extra;
        stream.SetExtraObjects(&extra);
        TExcelVersion version = stream.OpenReadBytes(std::vector<uint8_t>(data, data + size));
        TXLSRecord record;
        uint8_t buffer[9000];
        std::u16string text;
        for (int n = 0; stream.ReadRecord(record, n % 2 == 0); ++n) {
            if (record.RecId == BIFF_FILEPASS && !stream.Decrypting()) {
                StartFilePassDecryption(stream, record.Data, version,
                                        [](std::u16string& password) { password = u"password"; });
            } else if (record.RecId == BIFF_MSODRAWINGGROUP) {
                // Read the drawing data again, joined, from just after its header.
                stream.Seek(record.Offset, ov::soBeginning);
                TXLSRecordHeader header;
                stream.ReadHeader(header);
                stream.BeginContinue();
                stream.Read(buffer, sizeof buffer);
                stream.ReadUnicodeString(40, text);
                stream.EndContinue();
            }
        }
    } catch (const ov::Exception&) {
        // A damaged workbook is a clean failure.
    }
    return 0;
}
