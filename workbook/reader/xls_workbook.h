// TXLSWorkbook: the workbook model that a .xls file is read into, with its settings and sheets.
#pragma once

#include "workbook/reader/cell_format.h"
#include "workbook/reader/chart_records.h"
#include "workbook/reader/escher_group.h"
#include "workbook/reader/form_controls.h"
#include "workbook/reader/formula_handler.h"
#include "workbook/reader/record_store.h"
#include "workbook/reader/sheet.h"
#include "workbook/reader/xls_encryption.h"
#include "workbook/reader/xls_font.h"
#include "workbook/reader/xls_palette.h"
#include "workbook/reader/xls_stream.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ov {
class TStream;
}

namespace ov::xls {

class TXLSWorkbook;

// A function the formula calculator does not compute: name, arguments (references carry their
// sheet; one over a range of sheets is an area from Sheet to LastSheet, a cell such an area of
// one cell) and the result to set; a result left as error number 0 means "not computed either".
using TFunctionEvent = std::function<void(TXLSWorkbook& sender, const std::u16string& name, TFormulaValueArray& args,
                                          TFormulaValue& result)>;

// Reports progress of a read in percent (0..100); sender is the record reader.
using TIntegerEvent = std::function<void(const void* sender, int32_t value)>;

enum TWorkbookOption : uint8_t {
    woHidden = 0x01,
    woIconized = 0x02,
    woHScroll = 0x08,
    woVScroll = 0x10,
    woTabs = 0x20,
};
using TWorkbookOptions = uint8_t;

// The window settings of the workbook, over the workbook store's WINDOW1 record, and its date
// system, from DATEMODE.
class TWorkbookData {
public:
    explicit TWorkbookData(TRecordStorageGlobals& store) : store_(store) { }
    uint16_t GetLeft() const { return store_.GetWord(BIFF_WINDOW1, 0); }
    void SetLeft(uint16_t v) { store_.SetWord(BIFF_WINDOW1, 0, v); }
    uint16_t GetTop() const { return store_.GetWord(BIFF_WINDOW1, 2); }
    void SetTop(uint16_t v) { store_.SetWord(BIFF_WINDOW1, 2, v); }
    uint16_t GetWidth() const { return store_.GetWord(BIFF_WINDOW1, 4); }
    void SetWidth(uint16_t v) { store_.SetWord(BIFF_WINDOW1, 4, v); }
    uint16_t GetHeight() const { return store_.GetWord(BIFF_WINDOW1, 6); }
    void SetHeight(uint16_t v) { store_.SetWord(BIFF_WINDOW1, 6, v); }
    uint16_t GetSelectedTab() const { return store_.GetWord(BIFF_WINDOW1, 10); }
    void SetSelectedTab(uint16_t v) { store_.SetWord(BIFF_WINDOW1, 10, v); }
    TWorkbookOptions GetOptions() const;
    void SetOptions(TWorkbookOptions options);
    // Dates count from 1904-01-01 rather than 1900-01-01.
    bool GetDate1904() const { return store_.GetWord(BIFF_DATEMODE) == 1; }

private:
    TRecordStorageGlobals& store_;
};

enum TCalcMode : uint8_t { cmManual, cmAutomatic, cmAutoExTables };
enum TShowObjects : uint8_t { soShowAll, soPlaceholders, soHideAll };

// Calculation settings, filled from the first sheet's store after a read.
class TOptionsDialog {
public:
    explicit TOptionsDialog(TRecordStorageGlobals& store) : store_(store) { }
    bool GetSaveExtLinkVal() const { return store_.GetBool(BIFF_BOOKBOOL); }
    void SetSaveExtLinkVal(bool v) { store_.SetBool(BIFF_BOOKBOOL, v); }
    uint16_t GetCalcCount() const { return calcCount_; }
    // 0 becomes 1, 32768 and more 32767.
    void SetCalcCount(uint16_t count);
    TCalcMode CalcMode = cmAutomatic;
    double Delta = 0.001;
    TShowObjects GetShowObjects() const { return TShowObjects(store_.GetWord(BIFF_HIDEOBJ) % 3); }
    void SetShowObjects(TShowObjects v) { store_.SetWord(BIFF_HIDEOBJ, 0, v); }
    bool Iteration = false;
    bool GetPrecisionAsDisplayed() const { return store_.GetBool(BIFF_PRECISION); }
    void SetPrecisionAsDisplayed(bool v) { store_.SetBool(BIFF_PRECISION, v); }
    bool R1C1Mode = false;
    bool RecalcBeforeSave = false;
    bool Uncalced = false;
    bool SaveRecalc = false;

private:
    TRecordStorageGlobals& store_;
    uint16_t calcCount_ = 100;
};

class TXLSWorkbook {
public:
    TXLSWorkbook();
    TXLSWorkbook(const TXLSWorkbook&) = delete;
    TXLSWorkbook& operator=(const TXLSWorkbook&) = delete;
    ~TXLSWorkbook();

    // Reads Filename into a fresh model. Failures of the records: Exception "Error on reading
    // record # N, ID Offs: POS" followed by the cause (EXLSPasswordError for a password that
    // is missing or wrong); a file that is no workbook: EXLSNotWorkbook.
    void Read();
    // The same from the whole of a stream (Filename still names the folder of external
    // references).
    void Read(TStream& source);

    TExcelVersion GetVersion() const { return version_; }
    // Also the longest record accepted and the formula handler's version.
    void SetVersion(TExcelVersion version);
    int32_t MaxRecordLength() const;

    TSheets& Sheets() { return *sheets_; }
    // EListError outside 0..Count()-1.
    TSheet& GetSheet(int32_t index) { return sheets_->GetItem(index); }
    TWorkbookData& Workbook() { return workbook_; }
    TOptionsDialog& OptionsDialog() { return options_; }
    // The first font; null with no fonts.
    TXFont* Font();
    TXFonts& Fonts() { return fonts_; }
    TCellFormats& CellFormats() { return formats_; }
    // The default cell format: 15 when there are 16 formats, else 0.
    int32_t DefaultCellFormat() const { return defaultFormat_; }
    TFormulaHandler& FormulaHandler() { return handler_; }
    TRecordStorageGlobals& Store() { return store_; }
    // The drawing group with its pictures, and the chart sheets.
    TMSOPictures& MSOPictures() { return pictures_; }
    TSheetCharts& SheetCharts() { return *sheetCharts_; }
    // The defined names as buttons look them up.
    const TNameLookup& NameLookup() const { return nameLookup_; }
    TExtraObjects& ExtraObjects() { return extraObjects_; }
    TXLSPalette& Palette() { return palette_; }
    // Index 0..64; another: Exception "Palette index out of range".
    TColorRef GetPalette(int32_t index) const { return palette_.GetPalette(index); }
    uint8_t DefaultPaperSize() const { return defaultPaperSize_; }
    bool HasDevMode() const { return false; }
    // The value of an external name of a formula.
    TFormulaValue GetExternValue(int32_t externSheet, int32_t nameIndex) const;

    // Over the workbook store's WRITEACCESS record: at most 109 characters.
    std::u16string GetUserName() const;
    void SetUserName(const std::u16string& name);
    bool GetBookProtected() const { return store_.GetWord(BIFF_WINDOWPROTECT) == 1; }
    void SetBookProtected(bool v) { store_.SetBool(BIFF_WINDOWPROTECT, v); }
    bool GetBackup() const { return store_.GetBool(BIFF_BACKUP); }
    void SetBackup(bool v) { store_.SetBool(BIFF_BACKUP, v); }
    bool GetRefreshAll() const { return store_.GetBool(BIFF_REFRESHALL); }
    void SetRefreshAll(bool v) { store_.SetBool(BIFF_REFRESHALL, v); }
    const std::u16string& StrTRUE() const { return handler_.StrTRUE(); }
    void SetStrTRUE(std::u16string text) { handler_.SetStrTRUE(std::move(text)); }
    const std::u16string& StrFALSE() const { return handler_.StrFALSE(); }
    void SetStrFALSE(std::u16string text) { handler_.SetStrFALSE(std::move(text)); }
    static std::string ComponentVersion() { return "1.0.0"; }

    bool ShowFormulas = false;
    std::u16string Filename;
    bool IsMac = false;
    bool PreserveMacros = true;
    std::u16string WritePassword;  // kept for a writer; reading does not use it
    TIntegerEvent OnProgress;
    TPasswordEvent OnPassword;
    TFunctionEvent OnFunction;
    // Built-in functions (true at their number) that OnFunction computes in place of the
    // calculator's own: a host with its own number formats gives FIXED and DOLLAR its texts.
    std::vector<bool> FunctionsOfHandler;
    // The cell whose formula calls OnFunction (each -1 for a formula of no cell): functions that
    // read their own place (INDIRECT without a sheet, a row of an area taken for the cell's row).
    struct TCallingCell {
        int32_t Sheet = -1, Col = -1, Row = -1;
    };
    TCallingCell CallingCell;

private:
    void ClearModel();
    void ReadFrom(TStream* source);
    void FinishRead();

    TExcelVersion version_ = xvExcel97;
    uint8_t defaultPaperSize_ = 9;  // A4
    TXLSPalette palette_;
    TRecordStorageGlobals store_;
    TExtraObjects extraObjects_;
    TWorkbookData workbook_;
    TOptionsDialog options_;
    TXFonts fonts_;
    TCellFormats formats_;
    int32_t defaultFormat_ = 15;
    TFormulaHandler handler_;
    TMSOPictures pictures_;
    TNameLookup nameLookup_;
    std::unique_ptr<TSheetCharts> sheetCharts_;
    std::unique_ptr<TSheets> sheets_;  // made last, freed first: cells give formats back
};

}  // namespace ov::xls
