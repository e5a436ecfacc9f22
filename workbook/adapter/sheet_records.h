// The records of a sheet section that the model reads fields from: page setup, window, notes,
// ranges, conditional formats and chart links.
#pragma once
#include "platform/core/printer_settings.h"
#include "workbook/adapter/base_record.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ov::xlsrec {

// HEADER and FOOTER: one version-8 string with a 16-bit count; an empty body is no text.
class THeaderFooterRecord : public TBaseRecord {
public:
    using TBaseRecord::TBaseRecord;
    std::u16string Text() const;
};
class THeaderRecord : public THeaderFooterRecord {
public:
    using THeaderFooterRecord::THeaderFooterRecord;
};
class TFooterRecord : public THeaderFooterRecord {
public:
    using THeaderFooterRecord::THeaderFooterRecord;
};

// HCENTER, VCENTER, PRINTGRIDLINES, PRINTHEADERS, GRIDSET: set when the word at 0 is 1.
class TFlagRecord : public TBaseRecord {
public:
    TFlagRecord(uint16_t id, TRecordBody data);
    bool Value() const { return Word(0) == 1; }
};
using THCenterRecord = TFlagRecord;
using TVCenterRecord = TFlagRecord;
using TPrintGridLinesRecord = TFlagRecord;
using TPrintHeadersRecord = TFlagRecord;
using TGridSetRecord = TFlagRecord;

// LEFTMARGIN, RIGHTMARGIN, TOPMARGIN, BOTTOMMARGIN: inches.
class TMarginRecord : public TBaseRecord {
public:
    TMarginRecord(uint16_t id, TRecordBody data);
    double Value() const { return GetDouble(data_.data(), 0); }
};

class TSetupRecord : public TBaseRecord {
public:
    TSetupRecord(uint16_t id, TRecordBody data);
    uint16_t PaperSize() const { return Word(0); }
    uint16_t Scale() const { return Word(2); }
    uint16_t PageStart() const { return Word(4); }
    uint16_t FitWidth() const { return Word(6); }
    uint16_t FitHeight() const { return Word(8); }
    uint8_t Options() const { return data_[10]; }
    uint16_t HResolution() const { return Word(12); }
    uint16_t VResolution() const { return Word(14); }
    double HeaderMargin() const { return GetDouble(data_.data(), 16); }
    double FooterMargin() const { return GetDouble(data_.data(), 24); }
    uint16_t Copies() const { return Word(32); }
};

class TWSBoolRecord : public TBaseRecord {
public:
    TWSBoolRecord(uint16_t id, TRecordBody data);
    bool FitToPage() const { return (data_[1] & 1) != 0; }
};

class TDefRowHeightRecord : public TBaseRecord {
public:
    TDefRowHeightRecord(uint16_t id, TRecordBody data);
    uint16_t Height() const { return Word(2); }
};

class TDefColWidthRecord : public TBaseRecord {
public:
    TDefColWidthRecord(uint16_t id, TRecordBody data);
    uint16_t Width() const { return Word(0); }
};

// PLS: the printer-settings structure of the printer the sheet was set up for.
class TPLSRecord : public TBaseRecord {
public:
    using TBaseRecord::TBaseRecord;
    // None when the record holds another kind of settings or a structure that does not fit it.
    std::optional<TPrinterSettings> PrinterSettings() const;
};

// WINDOW2: bit 1 grid lines, bit 2 headings, bit 9 selected.
class TWindow2Record : public TBaseRecord {
public:
    TWindow2Record(uint16_t id, TRecordBody data);
    std::unique_ptr<TBaseRecord> Clone() const override;
    uint16_t Options() const { return Word(0); }
    void SetOption(uint16_t bit, bool on);
};

// NOTE: row, column, options, object id.
class TNoteRecord : public TBaseRowColRecord {
public:
    TNoteRecord(uint16_t id, TRecordBody data);
    uint16_t ObjId() const { return Word(6); }
};

class TCondFmtRecord : public TBaseRecord {
public:
    TCondFmtRecord(uint16_t id, TRecordBody data);
};

class TCFRecord : public TBaseRecord {
public:
    TCFRecord(uint16_t id, TRecordBody data);
};

class TChartAIRecord : public TBaseRecord {
public:
    TChartAIRecord(uint16_t id, TRecordBody data);
};

}  // namespace ov::xlsrec
