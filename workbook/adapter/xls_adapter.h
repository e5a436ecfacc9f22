// The workbook interface the spreadsheet imports through (TExcelFile), its implementation over the
// record model (TXLSFile), the adapter that makes it (TXLSAdapter) and the import component
// (TXLSImport) that holds one open file.
#pragma once
#include "platform/core/printer_settings.h"
#include "workbook/adapter/cells.h"
#include "workbook/adapter/format_records.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ov {
class TStream;
}

namespace ov::xlsrec {

class TWorkbook;
class TWorkSheet;
class TXlsStorageList;
class TXlsBaseTemplateStore;
class TExcelAdapter;

struct TAdapterFont {
    std::u16string Name;
    int32_t Height = 0;  // twentieths of a point
    int32_t ColorIndex = 0;  // 1-based palette position
    uint8_t Style = 0;  // 1 bold, 2 italic, 4 strike-out, 8 superscript, 16 subscript
    uint8_t Underline = 0;
};

struct TAdapterBorder {
    int32_t Style = 0;  // 0-15
    int32_t ColorIndex = 0;  // 1-based
};

struct TAdapterFormat {
    TAdapterFont Font;
    TAdapterBorder Left, Right, Top, Bottom;
    int32_t DiagonalStyle = 0;
    int32_t DiagonalColor = 0;
    int32_t DiagonalKind = 0;
    std::u16string Format;
    int32_t FillPattern = 0;  // pattern + 1
    int32_t FillFore = 0;  // 1-based
    int32_t FillBack = 0;
    uint8_t HAlign = 0;  // 0-6
    uint8_t VAlign = 0;  // 0-3
    bool Locked = false;
    bool Hidden = false;
    int32_t ParentStyle = 0;
    bool Wrap = false;
    bool Shrink = false;
    bool Unused = false;  // always false
    int32_t Indent = 0;
};

// A cell range, 1-based.
struct TXlsRect {
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// Where a picture is anchored (1-based rows and columns, offsets as stored) and what it is.
struct TXlsPictureProperties {
    int32_t Col1 = 0, Col1Offset = 0, Row1 = 0, Row1Offset = 0;
    int32_t Col2 = 0, Col2Offset = 0, Row2 = 0, Row2Offset = 0;
    int32_t Kind = 0;  // TXlsPictureKind
    std::u16string Name;
};

// The operations of a workbook as the spreadsheet reads it. Rows and columns are 1-based; sheet
// operations act on the active sheet and give their default when it is no worksheet.
class TExcelFile {
public:
    virtual ~TExcelFile() = default;

    virtual TVariant GetCellValue(int32_t row, int32_t col) = 0;
    virtual TXlsCellValue GetCellValueX(int32_t row, int32_t col) = 0;
    virtual int32_t GetCommentsCount(int32_t row) = 0;
    virtual std::u16string GetComment(int32_t row, int32_t pos) = 0;
    virtual void GetPicture(int32_t row, int32_t pos, TStream& stream) = 0;
    virtual int32_t GetPicturesInRow(int32_t row) = 0;
    virtual int32_t GetRangeCount() = 0;
    virtual std::u16string GetRangeName(int32_t index) = 0;
    virtual int32_t GetRangeR1(int32_t index) = 0;
    virtual int32_t GetRangeR2(int32_t index) = 0;
    virtual int32_t GetRangeC1(int32_t index) = 0;
    virtual int32_t GetRangeC2(int32_t index) = 0;
    virtual int32_t GetRangeSheet(int32_t index) = 0;
    virtual int32_t GetActiveSheet() = 0;
    virtual void SetActiveSheet(int32_t value) = 0;
    virtual std::u16string GetActiveSheetName() = 0;
    virtual int32_t GetColumnWidth(int32_t col) = 0;
    virtual int32_t GetRowHeight(int32_t row) = 0;
    virtual int32_t GetDefaultColWidth() = 0;
    virtual int32_t GetDefaultRowHeight() = 0;
    virtual bool GetPrintHCentered() = 0;
    virtual bool GetPrintVCentered() = 0;
    virtual bool GetPrintGridLines() = 0;
    virtual bool GetPrintHeadings() = 0;
    virtual bool GetPrintGridSet() = 0;
    virtual std::u16string GetPageHeader() = 0;
    virtual std::u16string GetPageFooter() = 0;
    virtual double GetMarginLeft() = 0;
    virtual double GetMarginRight() = 0;
    virtual double GetMarginTop() = 0;
    virtual double GetMarginBottom() = 0;
    virtual int32_t GetPrintPaperSize() = 0;
    virtual int32_t GetPrintScale() = 0;
    virtual int32_t GetPrintPageStart() = 0;
    virtual int32_t GetPrintFitWidth() = 0;
    virtual int32_t GetPrintFitHeight() = 0;
    virtual int32_t GetPrintHRes() = 0;
    virtual int32_t GetPrintVRes() = 0;
    virtual double GetPrintHeaderMargin() = 0;
    virtual double GetPrintFooterMargin() = 0;
    virtual int32_t GetPrintCopies() = 0;
    virtual bool GetPrintLeftToRight() = 0;
    virtual bool GetPrintLandscape() = 0;
    virtual bool GetPrintNoPrinterData() = 0;
    virtual bool GetPrintNoColor() = 0;
    virtual bool GetPrintDraft() = 0;
    virtual bool GetPrintNotes() = 0;
    virtual bool GetPrintNoOrientation() = 0;
    virtual bool GetPrintUsePageStart() = 0;
    virtual bool GetPrintFitToPage() = 0;
    virtual std::optional<TPrinterSettings> GetPrinterDevMode() = 0;
    virtual bool GetAutoRowHeight(int32_t row) = 0;
    virtual int32_t GetColumnFormat(int32_t col) = 0;
    virtual int32_t GetRowFormat(int32_t row) = 0;
    virtual TXlsColor GetColorPalette(int32_t index) = 0;
    virtual void GetFormatList(int32_t index, TAdapterFormat& format) = 0;
    virtual bool GetShowGridLines() = 0;
    virtual bool GetHeadingsHidden() = 0;
    virtual void GetCellMergedBounds(int32_t row, int32_t col, TXlsRect& range) = 0;
    virtual void CreateWorkbook() = 0;
    virtual void FreeWorkbook() = 0;
    virtual void OpenFile(const std::string& fileNameUtf8) = 0;
    // A bare workbook stream (its records from the first BOF on), read from its start.
    virtual void OpenWorkbookStream(TStream& stream) = 0;
    virtual void CloseFile() = 0;
    virtual int32_t GetSheetCount() = 0;
    virtual void SelectSheet(int32_t index) = 0;
    virtual void RefreshPictureRows() = 0;
    virtual bool GetLoaded() = 0;
    virtual void GetPictureProperties(int32_t index, TXlsPictureProperties& properties) = 0;
    virtual int32_t GetRangeColCount(int32_t row) = 0;
    virtual TVariant GetRangeCellValue(int32_t row, int32_t col) = 0;
    virtual TXlsCellValue GetRangeCellValueX(int32_t row, int32_t col) = 0;
    virtual int32_t GetMaxRow() = 0;
    virtual int32_t GetMaxCol() = 0;
    virtual bool IsEmptyRow(int32_t row) = 0;
    virtual int32_t ColByIndex(int32_t row, int32_t index) = 0;
    virtual int32_t ColIndexCount(int32_t row) = 0;
    virtual int32_t ColIndex(int32_t row, int32_t col) = 0;
    virtual void SelectRange(int32_t index) = 0;
    virtual int32_t GetRangeColOffset() = 0;
    virtual bool IsWorksheet(int32_t index) = 0;
    virtual int32_t GetFormatListCount() = 0;

    // Editing and writing; the import does not use them.
    virtual void SetCellValue(int32_t row, int32_t col, const TVariant& value) = 0;
    virtual void SetCellValueX(int32_t row, int32_t col, const TXlsCellValue& value) = 0;
    virtual void SetColumnWidth(int32_t col, int32_t width) = 0;
    virtual void SetRowHeight(int32_t row, int32_t height) = 0;
    virtual void SetColorPalette(int32_t index, TXlsColor color) = 0;
    virtual void SetActiveSheetName(const std::u16string& name) = 0;
    virtual void SetComment(int32_t row, int32_t pos, const std::u16string& text) = 0;
    virtual void MakePageBreaks(const std::u16string& mark) = 0;
    virtual void DeleteMarkedRows(const std::u16string& mark) = 0;
    virtual void InsertAndCopyRows(int32_t firstRow, int32_t lastRow, int32_t destRow, int32_t count,
                                   bool onlyFormulas) = 0;
    virtual void DeleteRows(int32_t row, int32_t count) = 0;
    virtual void AssignPicture(int32_t index, std::span<const uint8_t> data, int32_t kind) = 0;
    virtual void SaveToFile(const std::string& fileNameUtf8) = 0;
    virtual void SetAutoRowHeight(int32_t row, bool automatic) = 0;
    virtual void SetColumnFormat(int32_t col, int32_t xf) = 0;
    virtual void SetRowFormat(int32_t row, int32_t xf) = 0;
    virtual void SetShowGridLines(bool show) = 0;
    virtual void InsertSheets(int32_t first, int32_t count) = 0;
    virtual void SetRangeCellValue(int32_t row, int32_t col, const TVariant& value) = 0;
    virtual void SetRangeCellValueX(int32_t row, int32_t col, const TXlsCellValue& value) = 0;
    virtual void AssignCellValue(int32_t row, int32_t col, const TVariant& value) = 0;
};

// Makes the workbook objects of one kind of file.
class TExcelAdapter {
public:
    virtual ~TExcelAdapter() = default;
    virtual std::unique_ptr<TExcelFile> CreateExcelFile() = 0;
};

class TXLSAdapter : public TExcelAdapter {
public:
    std::unique_ptr<TExcelFile> CreateExcelFile() override;
    // Supplies storage trees in place of files when set; none by default.
    TXlsBaseTemplateStore* TemplateStore = nullptr;
};

// TExcelFile over the record model of a version-8 workbook.
class TXLSFile : public TExcelFile {
public:
    explicit TXLSFile(TXLSAdapter* adapter);
    ~TXLSFile() override;

    // Reads a compound document from memory, or a bare workbook stream; for tests and fuzzing.
    void OpenCompoundBytes(std::vector<uint8_t> bytes);
    void OpenWorkbookStream(TStream& stream) override;
    TWorkbook* Workbook() const { return workbook_.get(); }

    TVariant GetCellValue(int32_t row, int32_t col) override;
    TXlsCellValue GetCellValueX(int32_t row, int32_t col) override;
    int32_t GetCommentsCount(int32_t row) override;
    std::u16string GetComment(int32_t row, int32_t pos) override;
    void GetPicture(int32_t row, int32_t pos, TStream& stream) override;
    int32_t GetPicturesInRow(int32_t row) override;
    int32_t GetRangeCount() override;
    std::u16string GetRangeName(int32_t index) override;
    int32_t GetRangeR1(int32_t index) override;
    int32_t GetRangeR2(int32_t index) override;
    int32_t GetRangeC1(int32_t index) override;
    int32_t GetRangeC2(int32_t index) override;
    int32_t GetRangeSheet(int32_t index) override;
    int32_t GetActiveSheet() override { return activeSheet_; }
    void SetActiveSheet(int32_t value) override
    {
        // The pictures by row are those of the sheet they were counted on.
        if (value != activeSheet_) rowPicturesValid_ = false;
        activeSheet_ = value;
    }
    std::u16string GetActiveSheetName() override;
    int32_t GetColumnWidth(int32_t col) override;
    int32_t GetRowHeight(int32_t row) override;
    int32_t GetDefaultColWidth() override;
    int32_t GetDefaultRowHeight() override;
    bool GetPrintHCentered() override;
    bool GetPrintVCentered() override;
    bool GetPrintGridLines() override;
    bool GetPrintHeadings() override;
    bool GetPrintGridSet() override;
    std::u16string GetPageHeader() override;
    std::u16string GetPageFooter() override;
    double GetMarginLeft() override;
    double GetMarginRight() override;
    double GetMarginTop() override;
    double GetMarginBottom() override;
    int32_t GetPrintPaperSize() override;
    int32_t GetPrintScale() override;
    int32_t GetPrintPageStart() override;
    int32_t GetPrintFitWidth() override;
    int32_t GetPrintFitHeight() override;
    int32_t GetPrintHRes() override;
    int32_t GetPrintVRes() override;
    double GetPrintHeaderMargin() override;
    double GetPrintFooterMargin() override;
    int32_t GetPrintCopies() override;
    bool GetPrintLeftToRight() override;
    bool GetPrintLandscape() override;
    bool GetPrintNoPrinterData() override;
    bool GetPrintNoColor() override;
    bool GetPrintDraft() override;
    bool GetPrintNotes() override;
    bool GetPrintNoOrientation() override;
    bool GetPrintUsePageStart() override;
    bool GetPrintFitToPage() override;
    std::optional<TPrinterSettings> GetPrinterDevMode() override;
    bool GetAutoRowHeight(int32_t row) override;
    int32_t GetColumnFormat(int32_t col) override;
    int32_t GetRowFormat(int32_t row) override;
    TXlsColor GetColorPalette(int32_t index) override;
    void GetFormatList(int32_t index, TAdapterFormat& format) override;
    bool GetShowGridLines() override;
    bool GetHeadingsHidden() override;
    void GetCellMergedBounds(int32_t row, int32_t col, TXlsRect& range) override;
    void CreateWorkbook() override;
    void FreeWorkbook() override;
    void OpenFile(const std::string& fileNameUtf8) override;
    void CloseFile() override { }
    int32_t GetSheetCount() override;
    void SelectSheet(int32_t index) override;
    void RefreshPictureRows() override;
    bool GetLoaded() override { return true; }
    void GetPictureProperties(int32_t index, TXlsPictureProperties& properties) override;
    int32_t GetRangeColCount(int32_t row) override;
    TVariant GetRangeCellValue(int32_t row, int32_t col) override;
    TXlsCellValue GetRangeCellValueX(int32_t row, int32_t col) override;
    int32_t GetMaxRow() override;
    int32_t GetMaxCol() override;
    bool IsEmptyRow(int32_t row) override;
    int32_t ColByIndex(int32_t row, int32_t index) override;
    int32_t ColIndexCount(int32_t row) override;
    int32_t ColIndex(int32_t row, int32_t col) override;
    void SelectRange(int32_t index) override;
    int32_t GetRangeColOffset() override { return rangeFirstCol_ + 1; }
    bool IsWorksheet(int32_t index) override;
    int32_t GetFormatListCount() override;

    void SetCellValue(int32_t row, int32_t col, const TVariant& value) override;
    void SetCellValueX(int32_t row, int32_t col, const TXlsCellValue& value) override;
    void SetColumnWidth(int32_t col, int32_t width) override;
    void SetRowHeight(int32_t row, int32_t height) override;
    // Position (index and 127) - 1 of the palette.
    void SetColorPalette(int32_t index, TXlsColor color) override;
    // 65188 when another sheet has that name.
    void SetActiveSheetName(const std::u16string& name) override;
    void SetComment(int32_t row, int32_t pos, const std::u16string& text) override;
    // From the last row up, where the range's first column reads mark: a page break above that
    // row, and the cell emptied.
    void MakePageBreaks(const std::u16string& mark) override;
    // From the last row up, deletes each row whose first range column reads mark.
    void DeleteMarkedRows(const std::u16string& mark) override;
    void InsertAndCopyRows(int32_t firstRow, int32_t lastRow, int32_t destRow, int32_t count,
                           bool onlyFormulas) override;
    void DeleteRows(int32_t row, int32_t count) override;
    // Replaces the image of the sheet's picture index (as GetPictureProperties counts them).
    void AssignPicture(int32_t index, std::span<const uint8_t> data, int32_t kind) override;
    // A new compound document: every element of the opened one but the workbook stream, then
    // the workbook stream from the model. The file is replaced only when all is written; a
    // write the file system refused says why (EWriteError "Cannot write file ...: <reason>").
    void SaveToFile(const std::string& fileNameUtf8) override;
    // A stream the saves write beside the workbook stream, at the top of the document (the
    // document's properties of the file the workbook came from); replaces one of that name.
    void AddStream(const std::u16string& name, std::span<const uint8_t> bytes);
    void SetAutoRowHeight(int32_t row, bool automatic) override;
    // The XF of a column or a row and of the cells in it.
    void SetColumnFormat(int32_t col, int32_t xf) override;
    void SetRowFormat(int32_t row, int32_t xf) override;
    void SetShowGridLines(bool show) override;
    // count copies of the active sheet before sheet first (1-based), named uniquely from "Sheet";
    // the active sheet stays the same sheet.
    void InsertSheets(int32_t first, int32_t count) override;
    // The cell at column (range first column + col) of the row, as the range getters read it.
    void SetRangeCellValue(int32_t row, int32_t col, const TVariant& value) override;
    void SetRangeCellValueX(int32_t row, int32_t col, const TXlsCellValue& value) override;
    void AssignCellValue(int32_t row, int32_t col, const TVariant& value) override
    {
        SetRangeCellValue(row, col, value);
    }
    void SaveToStream(TStream& stream);
    std::vector<uint8_t> SaveToBytes();

private:
    TWorkbook& Book() const;
    // The active sheet when it is a worksheet, else null.
    TWorkSheet* Sheet() const;
    void LoadWorkbook(TStream& stream);
    const class TNameRecord& Name(int32_t index) const;
    // The sheet's picture number of picture pos of a row (row < 1: of the sheet).
    int32_t PictureNumber(int32_t row, int32_t pos);

    TXLSAdapter* adapter_;
    int32_t activeSheet_ = 0;
    std::unique_ptr<TWorkbook> workbook_;
    std::unique_ptr<TXlsStorageList> storages_;
    int32_t rangeFirstCol_ = 0, rangeLastCol_ = 0;
    std::map<int32_t, std::vector<int32_t>> rowPictures_;
    bool rowPicturesValid_ = false;
    int64_t loadedSize_ = 0;  // of the workbook stream read
};

// Holds the one open workbook of an import and refuses every call while none is open.
class TXLSImport {
public:
    ~TXLSImport();
    // Closes the open file, then opens this one through the adapter.
    void OpenFile(const std::string& fileNameUtf8);
    // The same with a bare workbook stream in place of a file (the records of an encrypted
    // file, decrypted): what the file's other elements hold is not there.
    void OpenWorkbookStream(TStream& stream);
    void CloseFile();
    bool GetIsLoaded() const { return file_ != nullptr; }
    // The open file itself, for callers that need operations beyond the import's.
    TExcelFile& File() const;

    int32_t GetActiveSheet();
    void SetActiveSheet(int32_t value);
    std::u16string GetActiveSheetName();
    TVariant GetCellValue(int32_t row, int32_t col);
    TXlsCellValue GetCellValueX(int32_t row, int32_t col);
    bool GetIsFormula(int32_t row, int32_t col);
    int32_t GetCellFormat(int32_t row, int32_t col);
    int32_t GetMaxRow();
    int32_t GetMaxCol();
    int32_t GetSheetCount();
    int32_t GetColumnWidth(int32_t col);
    int32_t GetRowHeight(int32_t row);
    bool GetAutoRowHeight(int32_t row);
    TXlsColor GetColorPalette(uint8_t index);
    static int32_t GetColorPaletteCount() { return 56; }
    int32_t GetFormatListCount();
    void GetFormatList(int32_t index, TAdapterFormat& format);
    bool GetPrintHCentered();
    bool GetPrintVCentered();
    bool GetPrintGridLines();
    bool GetPrintHeadings();
    std::u16string GetPageHeader();
    std::u16string GetPageFooter();
    double GetMarginLeft();
    double GetMarginRight();
    double GetMarginTop();
    double GetMarginBottom();
    int32_t GetPrintScale();
    int32_t GetPrintFitWidth();
    int32_t GetPrintFitHeight();
    bool GetPrintLeftToRight();
    bool GetPrintLandscape();
    bool GetPrintNoPrinterData();
    bool GetPrintNoColor();
    bool GetPrintNoOrientation();
    bool GetPrintFitToPage();
    std::optional<TPrinterSettings> GetPrinterDevMode();
    bool GetShowGridLines();
    void GetCellMergedBounds(int32_t row, int32_t col, TXlsRect& range);

    TExcelAdapter* Adapter = nullptr;

private:
    TExcelFile& Open() const;
    std::unique_ptr<TExcelFile> file_;
};

}  // namespace ov::xlsrec
