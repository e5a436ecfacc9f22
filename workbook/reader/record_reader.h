// TXLSRecordReader: walks the records of a workbook and hands each to the model part it fills.
#pragma once

#include "workbook/reader/cell.h"
#include "workbook/reader/xls_encryption.h"
#include "workbook/reader/xls_stream.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ov {
class TStream;
}

namespace ov::xls {

class TCellFormats;
class TMergedCells;
class TRecordStorageDefault;
class TSheet;
class TSST2;
class TXFonts;
class TXLSPalette;
class TXLSWorkbook;

// The parts of the workbook model that records fill, borrowed for one read. The caller
// empties them before (a reader only adds).
struct TXLSReadTarget {
    TXFonts& Fonts;
    TCellFormats& Formats;  // and their number formats
    TSST2& SST;
    TXLSPalette& Palette;
    TMergedCells& Merged;  // of the sheet being read
};

// One read of a workbook file. Made on the parts of a model (ReadRecords with a stream and a
// version: fonts, formats, strings, palette and merged cells only), or on a whole workbook
// (ReadRecords with a source: every sheet, cell and setting).
class TXLSRecordReader {
public:
    explicit TXLSRecordReader(TXLSReadTarget target);
    explicit TXLSRecordReader(TXLSWorkbook& owner);
    ~TXLSRecordReader();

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

    // The whole read into the workbook the reader was made on: of source, or of the file its
    // Filename names when source is null. Every failure of a record comes as Exception (or
    // EXLSPasswordError) "Error on reading record # N, ID Offs: POS" and the cause.
    void ReadRecords(TStream* source);

    TExcelVersion Version() const { return version_; }
    void SetVersion(TExcelVersion version) { version_ = version; }

private:
    struct TSharedFormula {
        uint16_t Row1 = 0;
        uint16_t Row2 = 0;
        uint8_t Col1 = 0;
        uint8_t Col2 = 0;
        uint16_t TokenLength = 0;
        std::vector<uint8_t> Bytes;  // tokens, then their extra data
    };
    // The sheet-name list entry of a BOUNDSHEET record.
    struct TSheetName {
        std::u16string Name;
        uint8_t Hidden = 0;
    };

    void ReadWorkbookRecords(TStream* source);
    void ReadRecordLoop();
    bool JoinsContinue(uint16_t id) const;
    // The workbook's handler of one record; false leaves it to the current store.
    bool HandleWorkbookRecord(const TXLSRecord& record);
    void ReadBOF(const TXLSRecord& record);
    void ReadEOF(const TXLSRecord& record);
    void SkipSubstream();
    void KeepSubstream(const TXLSRecord& bof);
    void ReadBoundSheet(const TXLSRecord& record);
    void ReadFormula(const TXLSRecord& record);
    // The cached result of a FORMULA record: a number, or the kind its last bytes mark, a text
    // read from the STRING record that follows. False when that STRING record is missing.
    bool ReadCachedResult(std::span<const uint8_t> result, TFormulaValue& value);
    void ReadFormulaResult(TSheet& sheet, int32_t col, int32_t row, int32_t format, std::span<const uint8_t> result,
                           TFormulaBytes formula);
    void ReadLabel(const TXLSRecord& record);
    void ReadHeaderFooter(const TXLSRecord& record);
    void ReadXCT(const TXLSRecord& record);
    void ReadWriteAccess(const TXLSRecord& record);
    void ReadDimensions(const TXLSRecord& record);
    void ReadWindow2(const TXLSRecord& record);
    void ReadPane(const TXLSRecord& record);
    void ReadCodePage(const TXLSRecord& record);
    // A default record of the current store; a record the store has no place for goes to the
    // workbook store when that has one, else it is kept as it is.
    void SetDefault(uint16_t id, std::span<const uint8_t> data);
    void Mark(uint16_t placeholder);
    TSheet& CurrentSheet();
    bool HasSheet() const { return currentSheet_ >= 0; }
    // An 8-bit text of the file: in its code page before BIFF8, widened byte by byte in BIFF8.
    std::u16string Text8(std::span<const uint8_t> bytes) const;
    // count characters from data[at]: an option byte and 8-bit or UTF-16 characters in BIFF8
    // (again at each CONTINUE start of record), else 8-bit characters.
    std::u16string RecordString(const TXLSRecord& record, size_t at, uint32_t count, bool optionByte) const;
    void Progress(int32_t value);
    void KeepRecord(const TXLSRecord& record);
    void ReadDrawingGroup();

    void ReadFont(const TXLSRecord& record);
    void ReadCellFormat(const TXLSRecord& record);
    void ReadNumberFormat(const TXLSRecord& record);
    void ReadPalette(const TXLSRecord& record);

    std::unique_ptr<TMergedCells> noSheetMerged_;  // merged areas met outside every sheet
    TXLSReadTarget target_;
    TExcelVersion version_ = xvExcel97;

    TXLSWorkbook* owner_ = nullptr;
    std::unique_ptr<TXLSStream> stream_;
    TRecordStorageDefault* store_ = nullptr;  // the store records go to now
    std::vector<TSheetName> sheetNames_;
    int32_t currentSheet_ = -1;
    int32_t sheetPosition_ = -1;
    bool inSheet_ = false;  // between a sheet's BOF and its EOF
    bool keepRecord_ = false;
    bool customView_ = false;
    uint32_t codePage_ = 0;  // of 8-bit texts; 0 until a CODEPAGE record names one
    std::vector<TSharedFormula> sharedFormulas_;
    // The ARRAY records of the current sheet by the cell key of their first cell, the cell their
    // members' formulas point at: blocks side by side interleave their records with the members.
    std::map<uint32_t, std::vector<uint8_t>> arrays_;
    uint32_t recordsHandled_ = 0;
    uint16_t currentId_ = 0;  // the record being read, for the error text
    int64_t currentPosition_ = 0;
    bool stopped_ = false;  // the last sheet ended
    uint32_t progressCount_ = 0;
};

}  // namespace ov::xls
