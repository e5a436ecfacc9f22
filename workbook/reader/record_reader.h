// TXLSRecordReader: walks the records of a workbook and hands each to the model part it fills.
#pragma once

#include "workbook/reader/xls_encryption.h"
#include "workbook/reader/xls_stream.h"

#include <functional>

namespace ov::xls {

class TCellFormats;
class TMergedCells;
class TSST2;
class TXFonts;
class TXLSPalette;

// The parts of the workbook model that records fill, borrowed for one read. The caller
// empties them before (a reader only adds).
struct TXLSReadTarget {
    TXFonts& Fonts;
    TCellFormats& Formats;  // and their number formats
    TSST2& SST;
    TXLSPalette& Palette;
    TMergedCells& Merged;  // of the sheet being read
};

class TXLSRecordReader {
public:
    explicit TXLSRecordReader(TXLSReadTarget target);

    // Asked for the password when the workbook is encrypted; without it an encrypted
    // workbook fails with EXLSPasswordError.
    TPasswordEvent OnPassword;
    // Receives, in file order, every record that no handler consumed (FILEPASS excepted).
    std::function<void(const TXLSRecord&)> OnOtherRecord;

    // Reads every record of a stream opened with that version, CONTINUE records joined,
    // decrypting from a FILEPASS record on; then pins the fonts and cell formats read.
    // Damaged records: EXLSError / Exception.
    void ReadRecords(TXLSStream& stream, TExcelVersion version);
    // Hands one record to the handler of its id in the records' version; false when no
    // handler consumed it.
    bool HandleRecord(const TXLSRecord& record);

    TExcelVersion Version() const { return version_; }
    void SetVersion(TExcelVersion version) { version_ = version; }

private:
    void ReadFont(const TXLSRecord& record);
    void ReadCellFormat(const TXLSRecord& record);
    void ReadNumberFormat(const TXLSRecord& record);
    void ReadPalette(const TXLSRecord& record);

    TXLSReadTarget target_;
    TExcelVersion version_ = xvExcel97;
};

}  // namespace ov::xls
