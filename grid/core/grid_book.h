// TGridBook: what the spreadsheet program asks of its grid control, as an abstract class.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "grid/core/cell_entry.h"
#include "platform/core/exception.h"
#include "platform/core/printer_settings.h"

namespace ov {
class TCanvas;
}

namespace ov::grid {

// A member of the control refused what it was asked; the message is the one the program shows.
class EGridError : public ov::Exception {
public:
    using ov::Exception::Exception;
    // A failure of the layers below: the message is the control's sentence ("Nie można zapisać
    // pliku x"), the details the technical text they gave, which the program words for the user.
    EGridError(std::string message, std::string details) : ov::Exception(std::move(message)), details_(std::move(details))
    {
    }
    const std::string& Details() const { return details_; }

private:
    std::string details_;
};

// LoadFile's refusal of a file whose first bytes are text but whose text it cannot read: the
// message says why, in Polish, for the user (no other reader takes such a file).
class EGridTextRefused : public EGridError {
public:
    using EGridError::EGridError;
};

// An element of the compound document a workbook was read from, kept as it was read: the
// document's properties (title, author), which the .xls saves write back beside the workbook.
struct TGridFileStream {
    std::u16string Name;  // "\x05SummaryInformation"
    std::vector<uint8_t> Bytes;
};

// The messages the program relies on.
inline constexpr const char* kStringTooLong = "String too long";
inline constexpr const char* kInvalidNumberFormat = "Invalid number format";

// Limits of a sheet.
inline constexpr int32_t kMaxRows = 65536;
inline constexpr int32_t kMaxCols = 256;
// The most characters a cell holds (an .xls cell holds no more).
inline constexpr size_t kMaxCellText = 32767;
inline constexpr int32_t kPaletteSize = 56;

// Whether a workbook's file shows a sheet: the grid shows every sheet, and saves each as it was.
enum class ESheetVisibility : uint8_t { Visible = 0, Hidden = 1, VeryHidden = 2 };

// File types of LoadFile and SaveFile.
inline constexpr int16_t kFileExcel4 = 2;
inline constexpr int16_t kFileText = 3;
inline constexpr int16_t kFileExcel5 = 4;
inline constexpr int16_t kFileVts = 5;

// How LoadFile read a text file: its separator (0: none reads it as a table, one column) and
// encoding, and what of it the sheet could not hold. A save as text writes UTF-8 text at tabs,
// each field as the sheet shows it; a text read whole as such, every field shown as written, is
// written back as it was read where the sheet shows what was read (its mark, line breaks, quotes
// and empty fields), so that it keeps Text, the text as read.
struct TTextReading {
    char16_t Separator = u'\t';
    bool Windows1250 = false;  // not UTF-8: read in the suite's code page
    bool Utf16 = false;  // UTF-16 with its byte-order mark
    bool Utf8Mark = false;  // UTF-8 after its byte-order mark
    std::u16string Text;  // after the mark, where WrittenBackAsRead
    int64_t RowsLeftOut = 0;  // lines with fields below the sheet's last row
    int64_t FieldsLeftOut = 0;  // fields right of its last column, in the lines it holds
    int64_t FieldsCut = 0;  // fields longer than a cell holds, cut to kMaxCellText
    // Fields the sheet shows otherwise than written ("1.2.2026" as 01.02.2026, "+5" as 5): a
    // save as text would write them changed.
    int64_t FieldsShownOtherwise = 0;
    // Fields that start with a quote they do not close within themselves ("otwarty, "a""b): read
    // as written only for what follows them, a save as text puts them in quotes.
    int64_t FieldsOpenQuoted = 0;
    bool Whole() const { return RowsLeftOut == 0 && FieldsLeftOut == 0 && FieldsCut == 0; }
    bool WrittenBackAsRead() const
    {
        return Separator == u'\t' && !Windows1250 && !Utf16 && Whole() && FieldsShownOtherwise == 0 &&
            FieldsOpenQuoted == 0;
    }
};

// The most the print settings hold: a margin in inches, a header or footer in characters.
inline constexpr double kMaxPrintMargin = 10;
inline constexpr size_t kMaxPrintHeader = 255;

// One printed page: the cells it shows, in the order pages are printed.
struct TPrintPage {
    int32_t Row1 = 0, Col1 = 0, Row2 = 0, Col2 = 0;
};

// The pages of a sheet: paper and margins in twips, the scale cells print at and the pages.
struct TPagination {
    int32_t PaperWidth = 0, PaperHeight = 0;  // twips, orientation applied
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;  // margins, twips
    double Scale = 1;  // printed size / size on the sheet
    std::vector<TPrintPage> Pages;
};

// A point of a polygon: fractions of its object's box, 0..1 from the left and top.
struct TObjectPoint {
    float X = 0, Y = 0;
    bool operator==(const TObjectPoint&) const = default;
};

// Object types of GetObjectType and drawing modes of Mode (0 is the normal mode).
enum : int16_t {
    goLine = 1,
    goRectangle = 2,
    goEllipse = 3,
    goArc = 4,
    goChart = 5,
    goPicture = 6,
    goButton = 7,
    goPolygon = 8,
    goCheckBox = 9,
    goComboBox = 10,
};

// InsertCells and DeleteCells: 1 shift cells right (insert) or left (delete), 2 down or up,
// 3 whole rows, 4 whole columns.
enum : int16_t { gsShiftHorizontal = 1, gsShiftVertical = 2, gsRows = 3, gsColumns = 4 };

// The control's own dialogs, in the order of the table of members.
enum class EGridDialog {
    Recalc,
    Palette,
    ColWidth,
    DefineName,
    PrintSetup,
    Border,
    Font,
    NumberFormat,
    Pattern,
    ObjectName,
    ObjectOptions,
    RowHeight,
};

// Rows, columns and sheets count from 1. Indexed properties are Get/Set pairs with the index
// first. Strings are UTF-16, paths UTF-8. Colours are RGB values (red in the low byte); the
// control keeps them as positions in its 56-entry palette, so a colour reads back as the
// nearest palette entry. Font sizes are set in points and read in twentieths of a point.
// A member that cannot do what it is asked raises EGridError; the control is then unchanged.
class TGridBook {
public:
    virtual ~TGridBook();

    // Called after any change made while Modified was False.
    std::function<void()> OnModified;
    // Called when the active cell or the selection moved.
    std::function<void()> OnSelChange;
    // Called when the first shown row or column or the zoom changed.
    std::function<void()> OnTopLeftChanged;

    // ---- Active cell, selection, used range ----
    virtual int32_t GetRow() const = 0;
    virtual void SetRow(int32_t row) = 0;
    virtual int32_t GetCol() const = 0;
    virtual void SetCol(int32_t col) = 0;
    virtual void GetActiveCell(int32_t& row, int32_t& col) const = 0;
    // Makes the cell active and the selection that one cell.
    virtual void SetActiveCell(int32_t row, int32_t col) = 0;
    virtual int32_t GetSelStartRow() const = 0;
    virtual void SetSelStartRow(int32_t row) = 0;
    virtual int32_t GetSelStartCol() const = 0;
    virtual void SetSelStartCol(int32_t col) = 0;
    virtual int32_t GetSelEndRow() const = 0;
    virtual void SetSelEndRow(int32_t row) = 0;
    virtual int32_t GetSelEndCol() const = 0;
    virtual void SetSelEndCol(int32_t col) = 0;
    // Range 0 is the selection rectangle; there are no others.
    virtual void GetSelectionRange(int16_t index, int32_t& row1, int32_t& col1, int32_t& row2, int32_t& col2) const = 0;
    virtual int32_t GetMinRow() const = 0;  // always 1
    virtual int32_t GetMinCol() const = 0;  // always 1
    // The last used row and column of the active sheet (1 on an empty sheet).
    virtual int32_t GetMaxRow() const = 0;
    virtual int32_t GetMaxCol() const = 0;
    virtual int32_t GetLastRow() const = 0;
    // The last used column of a row, 0 for an empty row.
    virtual int32_t GetRowLastCol(int32_t row) const = 0;
    // The first row and column shown (scrolling).
    virtual int32_t GetTopRow() const = 0;
    virtual void SetTopRow(int32_t row) = 0;
    virtual int32_t GetLeftCol() const = 0;
    virtual void SetLeftCol(int32_t col) = 0;
    virtual void ShowActiveCell() = 0;

    // ---- Contents ----
    // The text of the active cell: a text, a number in the general form, a formula's result.
    virtual std::u16string GetText() const = 0;
    // Stores the text literally, as text.
    virtual void SetText(const std::u16string& text) = 0;
    virtual std::u16string GetEntry() const = 0;
    // Interprets the text as typed (see the entry rules); "String too long" above 32,767.
    virtual void SetEntry(const std::u16string& text) = 0;
    // The formula with "=" (the content as typed for other cells). Set takes a formula with or
    // without its "=" as the formula engine reads it (English function names, the locale's
    // separators); a formula it cannot read raises EGridError with the engine's message.
    virtual std::u16string GetFormula() const = 0;
    virtual void SetFormula(const std::u16string& formula) = 0;
    virtual std::u16string GetCellText(int32_t row, int32_t col) const = 0;
    virtual void SetCellText(int32_t row, int32_t col, const std::u16string& text) = 0;
    virtual double GetCellNumber(int32_t row, int32_t col) const = 0;
    virtual void SetCellNumber(int32_t row, int32_t col, double value) = 0;
    virtual std::u16string GetCellFormula(int32_t row, int32_t col) const = 0;
    virtual void SetCellFormula(int32_t row, int32_t col, const std::u16string& formula) = 0;
    // "A1" or "$A$1".
    virtual std::u16string FormatCellRef(int32_t row, int32_t col, bool absolute) const = 0;

    // ---- What a workbook read from another program's file brings ----
    // A formula of the active cell with the result the file keeps for it (Kind Number, Text,
    // Boolean or Error; Empty for none). The formula is read as SetFormula reads it; one the
    // engine cannot read, or one calling a function the grid does not compute, is kept as its
    // text with that result, which then stays (and saves) as the file gave it. Raises as
    // SetFormula only when there is no result to keep.
    struct TCachedResult {
        ECellKind Kind = ECellKind::Empty;
        double Number = 0;
        bool Boolean = false;
        std::u16string Text;
    };
    virtual void SetImportedFormula(const std::u16string& formula, const TCachedResult& cached) = 0;
    // An array formula over the range from the active cell to (row2, col2): each cell of it
    // shows its element of the formula's result. Raises as SetFormula.
    virtual void SetArrayFormula(int32_t row2, int32_t col2, const std::u16string& formula) = 0;
    // The active cell holds a text of no letters, as a file may keep one: not an empty cell.
    virtual void SetEmptyText() = 0;
    // Defines or changes the name of the 1-based sheet (0: the workbook's), standing for a
    // formula with its "=" (a text the engine cannot read is kept as it is).
    virtual void DefineName(const std::u16string& name, const std::u16string& refersTo, int32_t sheet) = 0;
    // The active cell's formula, read from a file, asks to be calculated at every calculation
    // (the "always calculate" option of its record): kept, and written back so. A cell without
    // a formula ignores it.
    virtual void SetAlwaysCalc(bool always) = 0;
    // The active cell's formula, read from a file (a cell of an array formula, whose formula
    // came with the range's first cell), holds the result the file gives it until what it
    // reads changes. A cell without a formula ignores it.
    virtual void SetFileResult(const TCachedResult& cached) = 0;
    // A function the file's formulas call by its name: through a name of the workbook (a
    // macro's, a newer version's), with the options of its record and whether it stood for a
    // formula (most stand for none), or as an add-in's (addIn). A save calls it as the file did.
    virtual void DefineFunctionName(const std::u16string& name, uint16_t options, bool defined, bool addIn) = 0;
    // Dates count from 1904-01-01 (serial 0) instead of 1900-01-00; shown, calculated and saved so.
    virtual bool GetDate1904() const = 0;
    virtual void SetDate1904(bool date1904) = 0;

    // ---- Formats (of the selection; read from its active cell) ----
    // In the locale's form ("# ##0,00"); "Invalid number format" for a code that cannot be read.
    virtual std::u16string GetNumberFormat() const = 0;
    virtual void SetNumberFormat(const std::u16string& format) = 0;
    virtual void GetFont(std::u16string& name, int16_t& size, bool& bold, bool& italic, bool& underline,
                         bool& strikeOut, int32_t& color, bool& outline, bool& shadow) const = 0;
    virtual void SetFont(const std::u16string& name, int16_t size, bool bold, bool italic, bool underline,
                         bool strikeOut, int32_t color, bool outline, bool shadow) = 0;
    virtual void SetDefaultFont(const std::u16string& name, int16_t size) = 0;
    virtual void GetAlignment(int16_t& horizontal, bool& wrap, int16_t& vertical, int16_t& orientation) const = 0;
    virtual void SetAlignment(int16_t horizontal, bool wrap, int16_t vertical, int16_t orientation) = 0;
    virtual void GetPattern(int16_t& pattern, int32_t& foreColor, int32_t& backColor) const = 0;
    virtual void SetPattern(int16_t pattern, int32_t foreColor, int32_t backColor) = 0;
    virtual void SetBorder(int16_t outline, int16_t left, int16_t right, int16_t top, int16_t bottom, int16_t shade,
                           int32_t outlineColor, int32_t leftColor, int32_t rightColor, int32_t topColor,
                           int32_t bottomColor) = 0;
    virtual void FormatCurrency() = 0;
    virtual void FormatFixed() = 0;
    virtual void FormatPercent() = 0;
    virtual int32_t GetPaletteEntry(int32_t index) const = 0;  // 1..56
    virtual void SetPaletteEntry(int32_t index, int32_t color) = 0;
    // The active cell's whole format as a number that stands for it until the workbook is
    // loaded or reset, and that format given to the active cell: a file's import sets each
    // kind of format once through the setters above and copies it to the other cells of that
    // kind. SetCellFormatId raises "Nieprawidłowy format komórki" for a number no format has.
    virtual uint32_t GetCellFormatId() const = 0;
    virtual void SetCellFormatId(uint32_t id) = 0;

    // ---- Structure ----
    virtual void InsertCells(int16_t shift) = 0;
    virtual void DeleteCells(int16_t shift) = 0;
    virtual int16_t GetColWidth(int32_t col) const = 0;  // 1/256 of a character
    virtual void SetColWidth(int32_t col, int16_t width) = 0;
    virtual int16_t GetRowHeight(int32_t row) const = 0;  // twips
    virtual void SetRowHeight(int32_t row, int16_t height) = 0;
    virtual void SetRowHeightAuto(int32_t row1, int32_t col1, int32_t row2, int32_t col2, bool autoHeight) = 0;
    virtual bool GetColHidden(int32_t col) const = 0;
    virtual void SetColHidden(int32_t col, bool hidden) = 0;
    virtual bool GetRowHidden(int32_t row) const = 0;
    virtual void SetRowHidden(int32_t row, bool hidden) = 0;
    // byRows: sort the rows of the range (else its columns); keys are column (row) numbers,
    // positive ascending, negative descending, 0 none.
    virtual void SortRange(int32_t row1, int32_t col1, int32_t row2, int32_t col2, bool byRows, int32_t key1,
                           int32_t key2, int32_t key3) = 0;
    virtual int32_t GetNumSheets() const = 0;
    virtual void SetNumSheets(int32_t count) = 0;
    virtual int32_t GetSheet() const = 0;
    virtual void SetSheet(int32_t sheet) = 0;
    virtual std::u16string GetSheetName(int32_t sheet) const = 0;
    virtual void SetSheetName(int32_t sheet, const std::u16string& name) = 0;
    virtual bool GetSheetSelected(int32_t sheet) const = 0;
    virtual void SetSheetSelected(int32_t sheet, bool selected) = 0;
    virtual ESheetVisibility GetSheetVisibility(int32_t sheet) const = 0;
    virtual void SetSheetVisibility(int32_t sheet, ESheetVisibility visibility) = 0;
    // The colour of a sheet's tab: a palette position 1..56, 0 for none.
    virtual int32_t GetSheetTabColor(int32_t sheet) const = 0;
    virtual void SetSheetTabColor(int32_t sheet, int32_t position) = 0;
    virtual void InsertSheet() = 0;  // before the active sheet
    virtual void InsertSheets(int32_t first, int32_t count) = 0;
    virtual void DeleteSheets(int32_t first, int32_t count) = 0;
    // Moves sheet from to position to with everything it holds.
    virtual void MoveSheet(int32_t from, int32_t to) = 0;

    // ---- Clipboard ----
    virtual void CopyToClipboard() = 0;
    virtual void CutToClipboard() = 0;
    virtual void PasteFromClipboard() = 0;
    virtual void PasteSpecial() = 0;
    // The Delete key: clears the contents of the selection (or deletes the selected objects).
    virtual void ClearSelection() = 0;
    // The F2 key: starts editing the active cell; EditText gives the text being edited.
    virtual void StartEdit() = 0;
    virtual bool IsEditing() const = 0;

    // ---- Objects ----
    virtual int16_t GetMode() const = 0;
    virtual void SetMode(int16_t mode) = 0;
    virtual int32_t GetFirstObject() const = 0;
    virtual int32_t GetNextObject(int32_t id) const = 0;
    virtual int16_t GetObjectType(int32_t id) const = 0;
    virtual void SelectObject(int32_t id) = 0;
    virtual int16_t GetSelectedObjectCount() const = 0;
    // x and y are column and row numbers plus fractions of a cell; picture holds an encoded
    // picture (or metafile) of the given mapping mode and extent.
    virtual void CreatePictureObject(float x1, float y1, float x2, float y2, int32_t& id,
                                     const std::vector<uint8_t>& picture, int32_t mapMode, int32_t extentX,
                                     int32_t extentY) = 0;
    // The other kinds as a file holds them, each over the box from (x1, y1) to (x2, y2): a line
    // or arc runs that way. A shape (goLine, goRectangle, goEllipse, goArc, goPolygon) with its
    // line and fill colours (RGB; fill -1 for none), a rectangle's text and a polygon's corners
    // (2 to 4,096).
    virtual void CreateShapeObject(float x1, float y1, float x2, float y2, int32_t& id, int16_t type,
                                   int32_t lineColor, int32_t fillColor, const std::u16string& text,
                                   const std::vector<TObjectPoint>& points) = 0;
    // A control (goButton, goCheckBox, goComboBox): its caption, the cell it sets ("B2"; empty
    // for none), a combo box's list ("A1:A5") and its state (a check box 1 when checked, a combo
    // box the chosen item from 1).
    virtual void CreateControlObject(float x1, float y1, float x2, float y2, int32_t& id, int16_t type,
                                     const std::u16string& text, const std::u16string& linkedCell,
                                     const std::u16string& listRange, int32_t value) = 0;
    // A chart of a kind (gcColumn .. gcArea) over a range of its sheet ("A1:B4"; empty for none).
    virtual void CreateChartObject(float x1, float y1, float x2, float y2, int32_t& id,
                                   const std::u16string& sourceRange, int32_t chartType) = 0;

    // ---- View ----
    virtual void Refresh() = 0;
    virtual bool GetRepaint() const = 0;
    virtual void SetRepaint(bool repaint) = 0;
    virtual bool GetVisible() const = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual void SetFocus() = 0;
    virtual bool Focused() const = 0;
    virtual int16_t GetMousePointer() const = 0;
    virtual void SetMousePointer(int16_t pointer) = 0;
    virtual bool GetShowGridLines() const = 0;
    virtual void SetShowGridLines(bool show) = 0;
    virtual int16_t GetShowSelections() const = 0;
    virtual void SetShowSelections(int16_t show) = 0;
    virtual bool GetShowEditBar() const = 0;
    virtual void SetShowEditBar(bool show) = 0;
    virtual int16_t GetViewScale() const = 0;  // percent, 10..400
    virtual void SetViewScale(int16_t scale) = 0;
    // True: every formula is calculated once after each change, before a result is read;
    // false: results stay until the workbook is recalculated (a formula never calculated is
    // calculated when read). A formula the engine cannot calculate shows #VALUE!.
    virtual bool GetAutoRecalc() const = 0;
    virtual void SetAutoRecalc(bool autoRecalc) = 0;
    virtual bool GetModified() const = 0;
    virtual void SetModified(bool modified) = 0;

    // ---- Printing (settings of the active sheet; margins in inches) ----
    virtual bool GetPrintGridLines() const = 0;
    virtual void SetPrintGridLines(bool value) = 0;
    virtual bool GetPrintRowHeading() const = 0;
    virtual void SetPrintRowHeading(bool value) = 0;
    virtual bool GetPrintColHeading() const = 0;
    virtual void SetPrintColHeading(bool value) = 0;
    virtual bool GetPrintHCenter() const = 0;
    virtual void SetPrintHCenter(bool value) = 0;
    virtual bool GetPrintVCenter() const = 0;
    virtual void SetPrintVCenter(bool value) = 0;
    virtual bool GetPrintLeftToRight() const = 0;
    virtual void SetPrintLeftToRight(bool value) = 0;
    virtual bool GetPrintNoColor() const = 0;
    virtual void SetPrintNoColor(bool value) = 0;
    virtual bool GetPrintLandscape() const = 0;
    virtual void SetPrintLandscape(bool value) = 0;
    // The option bits of the page setup as the sheet's file held them (see TPrintSetup).
    virtual uint16_t GetPrintFileOptions() const = 0;
    virtual void SetPrintFileOptions(uint16_t options) = 0;
    virtual std::u16string GetPrintHeader() const = 0;
    virtual void SetPrintHeader(const std::u16string& value) = 0;
    virtual std::u16string GetPrintFooter() const = 0;
    virtual void SetPrintFooter(const std::u16string& value) = 0;
    virtual double GetPrintLeftMargin() const = 0;
    virtual void SetPrintLeftMargin(double inches) = 0;
    virtual double GetPrintTopMargin() const = 0;
    virtual void SetPrintTopMargin(double inches) = 0;
    virtual double GetPrintRightMargin() const = 0;
    virtual void SetPrintRightMargin(double inches) = 0;
    virtual double GetPrintBottomMargin() const = 0;
    virtual void SetPrintBottomMargin(double inches) = 0;
    virtual void GetPrintScale(int16_t& scale, bool& fitToPage, int32_t& pagesWide, int32_t& pagesTall) const = 0;
    virtual void SetPrintScale(int16_t scale, bool fitToPage, int16_t pagesWide, int16_t pagesTall) = 0;
    virtual void SetPrintAreaFromSelection() = 0;
    // Breaks before the active cell's row (and column when it is not in column 1).
    virtual void AddPageBreak() = 0;
    virtual void RemovePageBreak() = 0;
    // The workbook's printer settings; none (the old handle 0) until some are set.
    virtual std::optional<ov::TPrinterSettings> GetPrintDevMode() const = 0;
    virtual void SetPrintDevMode(const std::optional<ov::TPrinterSettings>& settings) = 0;
    // Draws the cells from (startRow, startCol) into the rectangle (x, y, cx, cy) of the
    // canvas and answers in rows and cols how many rows and columns fitted. Cells are drawn
    // at scaleNum / scaleDen of their size on the page; refWidth and refHeight, when not 0,
    // are the size in canvas units the rectangle stands for at that scale, so that a
    // rectangle drawn s times smaller shows the same cells s times smaller. 0 takes the
    // printable area of the page at the canvas's resolution (or the rectangle itself when
    // there are no printer settings).
    virtual void DrawRange(ov::TCanvas& canvas, int32_t x, int32_t y, int32_t cx, int32_t cy, int32_t startRow,
                           int32_t startCol, int32_t& rows, int32_t& cols, int32_t scaleNum, int32_t scaleDen,
                           int32_t refWidth, int32_t refHeight) = 0;
    virtual void PrintWorkbook(bool showDialog) = 0;
    // The name &F prints in headers and footers: the workbook's file without its folder. The
    // window that shows the workbook names it; it is no part of the workbook.
    virtual std::u16string GetPrintFileName() const = 0;
    virtual void SetPrintFileName(const std::u16string& name) = 0;
    // The pages PrintWorkbook prints of the active sheet, in their order, and one of them drawn
    // onto a canvas whose device is the paper, as it prints: what a preview shows.
    virtual TPagination GetPrintPages() const = 0;
    virtual void DrawPrintPage(ov::TCanvas& canvas, const TPagination& pages, size_t index) const = 0;

    // ---- Files and snapshots ----
    // Reads a workbook of our own format or text (a ".csv" at its separator, any other at tabs;
    // UTF-8, or Windows-1250 where it is not); fileType answers which. A text larger than a sheet
    // is read as far as it fits. Raises EGridTextRefused for a text it cannot read, and another
    // EGridError for a file that is neither.
    virtual void LoadFile(const std::string& path, int16_t& fileType) = 0;
    // How the last LoadFile read a text file; an empty reading after any other file.
    virtual const TTextReading& LastTextReading() const = 0;
    // Type 5 our own format; 3 the active sheet's shown values as UTF-8 tab-separated text;
    // 4 a version-8 .xls workbook, 2 the same of the active sheet alone (references to other
    // sheets become #REF!). A failed save raises and leaves the old file whole.
    virtual void SaveFile(const std::string& path, int16_t fileType) = 0;
    // The cells ("Arkusz1!B2") whose formulas the last SaveFile could not write as formulas (a
    // text from another program's file the engine cannot read): their last results were written
    // instead, and the workbook keeps the formulas.
    virtual const std::vector<std::u16string>& FormulasSavedAsValues() const = 0;
    // The elements of the file the workbook was read from that the .xls saves write back as
    // they were; a new workbook and one the grid read itself have none.
    virtual void SetFileStreams(std::vector<TGridFileStream> streams) = 0;
    virtual const std::vector<TGridFileStream>& FileStreams() const = 0;
    // An empty workbook of one sheet; it has no file streams.
    virtual void ResetWorkbook() = 0;
    virtual void PrepareSnapshot() = 0;
    virtual void SaveToHandle(std::vector<uint8_t>& snapshot, int16_t type) const = 0;
    virtual void LoadFromHandle(const std::vector<uint8_t>& snapshot, int16_t type) = 0;

    // ---- Dialogs ----
    virtual void ShowDialog(EGridDialog dialog) = 0;
    void ShowRecalcDialog() { ShowDialog(EGridDialog::Recalc); }
    void ShowPaletteDialog() { ShowDialog(EGridDialog::Palette); }
    void ShowColWidthDialog() { ShowDialog(EGridDialog::ColWidth); }
    void ShowDefineNameDialog() { ShowDialog(EGridDialog::DefineName); }
    void ShowPrintSetupDialog() { ShowDialog(EGridDialog::PrintSetup); }
    void ShowBorderDialog() { ShowDialog(EGridDialog::Border); }
    void ShowFontDialog() { ShowDialog(EGridDialog::Font); }
    void ShowNumberFormatDialog() { ShowDialog(EGridDialog::NumberFormat); }
    void ShowPatternDialog() { ShowDialog(EGridDialog::Pattern); }
    void ShowObjectNameDialog() { ShowDialog(EGridDialog::ObjectName); }
    void ShowObjectOptionsDialog() { ShowDialog(EGridDialog::ObjectOptions); }
    void ShowRowHeightDialog() { ShowDialog(EGridDialog::RowHeight); }
};

}  // namespace ov::grid
