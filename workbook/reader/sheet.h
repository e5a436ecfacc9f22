// TSheet and TSheets: the workbook's sheets, each with its cells, store and the objects of its records.
#pragma once

#include "workbook/reader/cell_storage.h"
#include "workbook/reader/columns_rows.h"
#include "workbook/reader/conditional_formats.h"
#include "workbook/reader/data_validations.h"
#include "workbook/reader/drawing_objects.h"
#include "workbook/reader/drw_chart.h"
#include "workbook/reader/escher_drawing.h"
#include "workbook/reader/form_controls.h"
#include "workbook/reader/formula_value.h"
#include "workbook/reader/hyperlinks.h"
#include "workbook/reader/merged_cells.h"
#include "workbook/reader/print_settings.h"
#include "workbook/reader/record_store.h"
#include "workbook/reader/shared_strings.h"
#include "workbook/reader/sheet_view.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ov::xls {

class TSheets;
class TXLSWorkbook;

enum THiddenState : uint8_t { hsVisible = 0, hsHidden = 1, hsVeryHidden = 2 };

// What may be changed in a protected sheet: bits 0-14 in this order.
enum TSheetProtection : uint16_t {
    spEditObjects = 0x0001,
    spEditScenarios = 0x0002,
    spEditCellFormattingm = 0x0004,
    spEditColumnFormatting = 0x0008,
    spEditRowFormatting = 0x0010,
    spInsertColumns = 0x0020,
    spInsertRows = 0x0040,
    spInsertHyperlinks = 0x0080,
    spDeleteColumns = 0x0100,
    spDeleteRows = 0x0200,
    spSelectLockedCells = 0x0400,
    spSortCellRange = 0x0800,
    spEditAutoFileters = 0x1000,
    spEditPivotTables = 0x2000,
    spSelectUnlockedCells = 0x4000,
};
using TSheetProtections = uint16_t;
inline constexpr TSheetProtections kAllSheetProtections = 0x7FFF;

// WINDOW2 option bits the sheet shows as its Options.
enum TSheetOption : uint16_t {
    soShowFormulas = 0x0001,
    soGridlines = 0x0002,
    soRowColHeadings = 0x0004,
    soFrozenPanes = 0x0008,
    soShowZeros = 0x0010,
};
using TSheetOptions = uint16_t;

// WSBOOL bits the sheet shows as its WorkspaceOptions.
enum TWorkspaceOption : uint16_t {
    woShowAutoBreaks = 0x0001,
    woApplyStyles = 0x0020,
    woRowSumsBelow = 0x0040,
    woColSumsRight = 0x0080,
    woFitToPage = 0x0100,
    woOutlineSymbols = 0x0400,
};
using TWorkspaceOptions = uint16_t;

// Sheet kinds.
enum TSheetKind : uint8_t { skWorksheet = 0, skModule = 1, skMacroSheet = 2 };

// Cell operations take the column first, then the row, both from 0; formats are cell-format
// indexes.
class TSheet {
public:
    TSheet(TSheets& owner, TSheetKind kind, int32_t id);
    TSheet(const TSheet&) = delete;
    TSheet& operator=(const TSheet&) = delete;
    ~TSheet();

    const std::u16string& Name() const { return name_; }
    // A name another sheet has (letter case ignored): Exception 'Sheet name "X" allready
    // exists'. The same name in other letters changes nothing.
    void SetName(const std::u16string& name);
    TSheetKind Kind() const { return kind_; }
    // The sheet's place in the list.
    int32_t Index() const;

    int32_t BoundSheetIndex = -1;
    bool ReadFromFile = false;
    THiddenState Hidden = hsVisible;
    TSheetProtections SheetProtection = kAllSheetProtections;
    bool RecalcFormulas = false;

    TRecordStorageSheet& Store() { return store_; }
    TCellStorage& Cells() { return cells_; }
    TPrintSettings& PrintSettings() { return printSettings_; }
    TMergedCells& MergedCells() { return mergedCells_; }
    TXLSColumns& Columns() { return columns_; }
    TXLSRows& Rows() { return rows_; }
    TPane& Pane() { return pane_; }
    TSelection& Selection() { return selection_; }
    TSelectedAreas& SelectedAreas() { return selectedAreas_; }
    TDataValidations& Validations() { return validations_; }
    THyperlinks& Hyperlinks() { return hyperlinks_; }
    TConditionalFormats& ConditionalFormats() { return conditionalFormats_; }
    // The drawing of the sheet, and the objects and controls published over its shapes.
    TEscherDrawing& Drawing() { return *drawing_; }
    TDrawingObjects& DrawingObjects() { return *drawingObjects_; }
    TControlObjects& ControlObjects() { return *controlObjects_; }
    TDrwCharts& Charts() { return *charts_; }
    // Puts a shape that was read into the collection of its kind.
    void RegisterShape(TShape& shape);
    // Adds count to the defined-name index of the controls' macros (names inserted before).
    void ShiftNameIndexes(int32_t count) { controlObjects_->ShiftNameIndexes(count); }

    // Over the store's default records.
    uint16_t GetDefaultColWidth() const { return store_.GetWord(BIFF_DEFCOLWIDTH); }
    void SetDefaultColWidth(uint16_t v) { store_.SetWord(BIFF_DEFCOLWIDTH, 0, v); }
    uint16_t GetDefaultRowHeight() const { return store_.GetWord(BIFF_DEFAULTROWHEIGHT, 2); }
    void SetDefaultRowHeight(uint16_t v) { store_.SetWord(BIFF_DEFAULTROWHEIGHT, 2, v); }
    TSheetOptions GetOptions() const { return store_.GetWord(BIFF_WINDOW2) & 0x1F; }
    void SetOptions(TSheetOptions options) { store_.SetWord(BIFF_WINDOW2, 0, uint16_t(0x04A0 | (options & 0x1F))); }
    TWorkspaceOptions GetWorkspaceOptions() const;
    void SetWorkspaceOptions(TWorkspaceOptions options);
    uint16_t GetZoom() const { return store_.GetWord(BIFF_WINDOW2, 12); }
    void SetZoom(uint16_t v) { store_.SetWord(BIFF_WINDOW2, 12, v); }
    uint16_t GetZoomPreview() const { return store_.GetWord(BIFF_WINDOW2, 10); }
    void SetZoomPreview(uint16_t v) { store_.SetWord(BIFF_WINDOW2, 10, v); }

    // The used range as the DIMENSIONS record gives it.
    int32_t GetFirstRow() const;
    int32_t GetLastRow() const;
    int32_t GetFirstCol() const;
    int32_t GetLastCol() const;

    // Cell creation. A cell outside 256 columns and 65536 rows is not made.
    void AddBlank(int32_t col, int32_t row, int32_t format);
    void AddBoolean(int32_t col, int32_t row, bool value, int32_t format);
    void AddError(int32_t col, int32_t row, uint8_t errorNumber, int32_t format);
    void AddFloat(int32_t col, int32_t row, double value, int32_t format);
    void AddString(int32_t col, int32_t row, std::u16string_view text, int32_t format);
    // The shared string at that index of the table being read (EXLSError beyond it).
    void AddSSTString(int32_t col, int32_t row, uint32_t sstIndex, int32_t format);
    void AddNumberFormula(int32_t col, int32_t row, double value, TFormulaBytes formula, int32_t format);
    void AddStringFormula(int32_t col, int32_t row, std::u16string value, TFormulaBytes formula, int32_t format);
    void AddBooleanFormula(int32_t col, int32_t row, bool value, TFormulaBytes formula, int32_t format);
    // errorCode: the BIFF code (0x07 ... 0x2A).
    void AddErrorFormula(int32_t col, int32_t row, uint8_t errorCode, TFormulaBytes formula, int32_t format);
    // value: the cell's cached result (a number, text, Boolean or error).
    void AddArrayFormula(int32_t col, int32_t row, bool member, std::vector<uint8_t> arrayRecord,
                         TFormulaValue value, TFormulaBytes formula, int32_t format);

    TCell* GetCell(int32_t col, int32_t row);
    // The kind (TCellKind), ckNone without a cell.
    int32_t GetCellType(int32_t col, int32_t row);
    // A float cell's value or a number formula's cached one; else 0.
    double GetFloat(int32_t col, int32_t row);
    // The cell as text: numbers in the general format, Booleans as the workbook's StrTRUE and
    // StrFALSE, errors by their text, formulas by their cached result (their formula text
    // when the workbook shows formulas).
    std::u16string GetCellText(int32_t col, int32_t row);
    // No cell or a blank one: error #N/A.
    TFormulaValue GetCellValue(int32_t col, int32_t row);
    // Calculates the formula cell, with every formula cell and name it reaches that is not yet
    // calculated, and keeps the result as the cell's value; no formula cell: error #N/A.
    // Failures (a circular reference, a function nobody computes) raise Exception.
    TFormulaValue CalculateCell(int32_t col, int32_t row);
    // Exception "Cell is missing/is of wrong type" for a cell that holds no formula.
    std::u16string GetFormulaText(int32_t col, int32_t row);
    void ClearCells() { cells_.Clear(); }

    // The column's format when it has one other than 15, else the row's, else 15; the caller
    // gets one counted use of it.
    int32_t GetEffectiveFormat(int32_t col, int32_t row);
    // Gives each cell of the row (within the used columns) or of the column (within the used
    // rows) that format.
    void ApplyFormatToRow(int32_t row, int32_t formatIndex);
    void ApplyFormatToColumn(int32_t col, int32_t formatIndex);

    // Back to a new sheet's state.
    void Clear();
    // Sorts the rows; called once reading is done.
    void FinishRead();

private:
    TChartContext ChartContext();
    void Put(int32_t col, int32_t row, std::unique_ptr<TCell> cell);
    bool Inside(int32_t col, int32_t row) const { return col >= 0 && col <= 255 && row >= 0 && row <= 65535; }
    TCellFormats& Formats();

    TSheets& owner_;
    TSheetKind kind_;
    std::u16string name_;
    TRecordStorageSheet store_;
    TCellStorage cells_;
    TPrintSettings printSettings_;
    TMergedCells mergedCells_;
    TXLSColumns columns_;
    TXLSRows rows_;
    TPane pane_;
    TSelection selection_;
    TSelectedAreas selectedAreas_;
    TDataValidations validations_;
    THyperlinks hyperlinks_;
    TConditionalFormats conditionalFormats_;
    // The drawing outlives the objects that point into it.
    std::unique_ptr<TEscherDrawing> drawing_;
    std::unique_ptr<TDrawingObjects> drawingObjects_;
    std::unique_ptr<TControlObjects> controlObjects_;
    std::unique_ptr<TDrwCharts> charts_;
};

// The sheets of a workbook and their shared string table.
class TSheets {
public:
    explicit TSheets(TXLSWorkbook& owner);
    TSheets(const TSheets&) = delete;
    TSheets& operator=(const TSheets&) = delete;
    ~TSheets();

    TXLSWorkbook& Owner() const { return owner_; }
    TSST2& SST() { return sst_; }
    int32_t Count() const { return int32_t(sheets_.size()); }
    // EListError outside 0..Count()-1.
    TSheet& GetItem(int32_t index) const;
    TSheet& Add(TSheetKind kind = skWorksheet);
    TSheet& Insert(int32_t index);
    TSheet* FindByName(std::u16string_view name) const;
    int32_t IndexOf(const TSheet& sheet) const;
    // Empties the string table and removes every sheet.
    void ClearAll();
    // ClearAll, then one worksheet.
    void Reset();

private:
    TXLSWorkbook& owner_;
    TSST2 sst_;
    std::vector<std::unique_ptr<TSheet>> sheets_;
    int32_t nextId_ = 0;  // counts every sheet ever made, for new sheets' names
};

}  // namespace ov::xls
