// Sheet sections: worksheets with their cells, drawing, notes, ranges and print settings, and
// chart sheets (and other kinds) kept as records.
#pragma once
#include "platform/core/printer_settings.h"
#include "workbook/adapter/cells.h"
#include "workbook/adapter/escher.h"
#include "workbook/adapter/sheet_records.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ov {
class TStream;
}

namespace ov::xlsrec {

class TSST;
class TWorkbookGlobals;

// A section of the stream from its BOF to its EOF.
class TBaseSection {
public:
    TBaseSection() = default;
    TBaseSection(const TBaseSection&) = delete;
    TBaseSection& operator=(const TBaseSection&) = delete;
    virtual ~TBaseSection() = default;
    virtual void Clear();
    virtual void LoadFromStream(TStream& stream, std::unique_ptr<TBOFRecord> bof, TSST& sst) = 0;
    // 65215 without BOF or EOF.
    virtual void SaveToStream(TStream& stream) = 0;

    std::unique_ptr<TBOFRecord> BOF;
    std::unique_ptr<TBaseRecord> EOF_;
};

class TSheet : public TBaseSection {
public:
    explicit TSheet(TWorkbookGlobals* globals) : Globals(globals) { }
    virtual bool IsWorkSheet() const { return false; }
    // True without WINDOW2.
    bool ShowGridLines() const;
    // True when WINDOW2's headings bit is clear; false without WINDOW2.
    bool HeadingsHidden() const;
    void SetSelected(bool selected);
    // Nothing without WINDOW2.
    void SetShowGridLines(bool show);

    TWorkbookGlobals* Globals;
    TWindow2Record* Window2 = nullptr;  // held in a record list of the section
};

// Merged-cell and conditional-format ranges: first row, last row, first column, last column.
struct TXlsRange {
    uint16_t FirstRow = 0, LastRow = 0, FirstCol = 0, LastCol = 0;
};

class TRangeEntry {
public:
    virtual ~TRangeEntry() = default;
    // Moves the ranges as rows are inserted or deleted; ranges wholly in deleted rows go.
    void ArrangeInsert(int32_t position, int32_t count);
    // The ranges in records of as many as fit, each after the record's other data.
    virtual void SaveToStream(TStream& stream) const = 0;
    std::vector<TXlsRange> RangeValues;

protected:
    // Reads a range count and that many ranges from position on, across CONTINUE records.
    void ReadRanges(const TBaseRecord& record, size_t position);
};

class TMergedCells : public TRangeEntry {
public:
    explicit TMergedCells(const TBaseRecord& record);
    TMergedCells() = default;
    void SaveToStream(TStream& stream) const override;
};

class TCondFmt : public TRangeEntry {
public:
    // Reads the CF records that follow from the stream.
    TCondFmt(std::unique_ptr<TBaseRecord> record, TStream& stream);
    // CONDFMT with the bounding range of its ranges, then its CF records.
    void SaveToStream(TStream& stream) const override;
    // Moves the references of the CF formulas (65210 for a token the walk does not know).
    void ArrangeFormulas(const TSheetContext& context, int32_t position, int32_t count);
    std::unique_ptr<TBaseRecord> CondFmt;
    std::vector<std::unique_ptr<TBaseRecord>> CFRecords;
};

struct TPageBreak {
    uint16_t Row = 0, FirstCol = 0, LastCol = 0;
};

// Sorted by row, one break per row (the first one read wins), at most the 1,026 breaks one
// record can hold (from files too).
class TPageBreakList {
public:
    static constexpr int32_t kMaxBreaks = 1026;
    // Merges a HORIZONTALPAGEBREAKS record; duplicates are dropped.
    void AddRecord(const TBaseRecord& record);
    // A break above row over all columns; 65179 when the list is full.
    void InsertHPageBreak(uint16_t row);
    // Breaks in deleted rows go, the ones after them move.
    void ArrangeInsert(int32_t position, int32_t count);
    // One record with all breaks; nothing without breaks.
    void SaveToStream(TStream& stream) const;
    int32_t Count() const;
    const TPageBreak& operator[](size_t index) const;

private:
    // Breaks are sorted once when first asked for, so that many records in any order cost
    // no more than one sort.
    void SortIfNeeded() const;
    mutable std::vector<TPageBreak> items_;
    mutable bool sorted_ = true;
};

// Print settings of a worksheet as its records left them.
struct TSheetPrintSettings {
    bool HCentered = false, VCentered = false, GridLines = false, Headings = false, GridSet = false;
    std::u16string PageHeader, PageFooter;
    double MarginLeft = 0.75, MarginRight = 0.75, MarginTop = 1.0, MarginBottom = 1.0;
    uint16_t PaperSize = 0, Scale = 0, PageStart = 0, FitWidth = 0, FitHeight = 0, HResolution = 0, VResolution = 0,
             Copies = 0;
    double HeaderMargin = 0, FooterMargin = 0;
    bool LeftToRight = false, Landscape = false, NoPrinterData = false, NoColor = false, DraftQuality = false,
         PrintNotes = false, NoOrientation = false, UsePageStart = false;
    bool FitToPage = false;
    std::optional<TPrinterSettings> PrinterDevMode;
};

class TWorkSheet : public TSheet {
public:
    explicit TWorkSheet(TWorkbookGlobals* globals);
    ~TWorkSheet() override;
    bool IsWorkSheet() const override { return true; }
    void Clear() override;
    void LoadFromStream(TStream& stream, std::unique_ptr<TBOFRecord> bof, TSST& sst) override;
    // Gives rows with cells their ROW records first.
    void SaveToStream(TStream& stream) override;
    // Writes a cell value (0-based) with the sheet's column settings.
    void SetValue(int32_t row, int32_t column, const TXlsCellValue& value);
    void SetColWidth(int32_t column, int32_t width);
    void SetRowHeight(int32_t row, int32_t height);
    // An automatic height clears the row's custom-height flag (a row without ROW is automatic).
    void SetAutoRowHeight(int32_t row, bool automatic);
    // The XF of a column (an entry of the default width made when missing) or of a row (its
    // ROW made when missing), and of every cell there is in it.
    void SetColXF(int32_t column, int32_t xf);
    void SetRowXF(int32_t row, int32_t xf);

    // COLINFO width or the default (1/256 of a character).
    int32_t GetColWidth(int32_t column) const;
    // ROW height or the default (twips).
    int32_t GetRowHeight(int32_t row) const;
    int32_t GetColXF(int32_t column) const;
    int32_t GetRowXF(int32_t row) const;
    // The merged range that holds the cell, else the cell itself (0-based).
    TXlsRange CellMergedBounds(int32_t row, int32_t column) const;
    // Notes of a row in load order; none beyond the note rows.
    int32_t NoteCount(int32_t row) const;
    std::u16string NoteText(int32_t row, int32_t position) const;
    // Rows deleted or inserted on this sheet: cells, notes, ranges, page breaks and anchors
    // follow (formulas are moved by the workbook, which knows every sheet).
    void DeleteRows(int32_t row, int32_t count);
    void InsertRows(int32_t row, int32_t count);
    // Replaces the text of a note's comment; nothing for a note that is not there.
    void SetNoteText(int32_t row, int32_t position, const std::u16string& text);
    // Removes a note with its shape and comment box; nothing for a note that is not there.
    void DeleteNote(int32_t row, int32_t position);
    // The merged ranges that lie wholly in rows [first, last], again offset rows further.
    void CopyMergedRanges(int32_t first, int32_t last, int32_t offset);
    // The pictures and notes whose anchors start in rows [first, last], again offset rows further.
    void CopyRowObjects(int32_t first, int32_t last, int32_t offset, TEmbeddedStorages* storages = nullptr);

    TBaseRecordList SheetRecords, SheetRecords2;
    TPageBreakList HPageBreaks;
    std::unique_ptr<TDrawing> Drawing;
    TCells Cells;
    std::vector<std::unique_ptr<TRangeEntry>> Ranges;
    std::vector<std::vector<std::unique_ptr<TNoteRecord>>> Notes;  // by row
    TColInfoList ColInfo;
    int32_t DefRowHeight = 255;
    // A DEFCOLWIDTH of n characters is n * 290 in the units of COLINFO, margins included; a file
    // without one has columns of 8 characters, as other programs read it.
    static int32_t ColWidthOfCharacters(int32_t characters) { return characters * 290; }
    static constexpr int32_t kDefColCharacters = 8;
    int32_t DefColWidth = ColWidthOfCharacters(kDefColCharacters);
    bool StandardWidth = false;  // DefColWidth is STANDARDWIDTH's exact width: DEFCOLWIDTH leaves it
    TSheetPrintSettings Print;

private:
    void ReadSetting(const TBaseRecord& record);
    TTXO* NoteTxo(int32_t row, int32_t position) const;
};

// A chart sheet, or a chart embedded in a drawing: its records as they are.
class TChart : public TSheet {
public:
    using TSheet::TSheet;
    void Clear() override;
    void LoadFromStream(TStream& stream, std::unique_ptr<TBOFRecord> bof, TSST& sst) override;
    void SaveToStream(TStream& stream) override;
    // Moves the references of the series links (65211 for a token the walk does not know).
    void ArrangeFormulas(const TSheetContext& context, int32_t position, int32_t count);
    // A copy of a loaded chart with copies of all its records, for the same globals.
    std::unique_ptr<TChart> Copy() const;
    TBaseRecordList ChartRecords;
};

// A section of a kind the model does not use (a macro sheet): kept as records, no worksheet.
class TOtherSheet : public TChart {
public:
    using TChart::TChart;
};

}  // namespace ov::xlsrec
