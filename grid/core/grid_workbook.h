// TGridWorkbook: the headless workbook behind the grid control, implementing TGridBook.
#pragma once

#include <memory>
#include <unordered_map>
#include <utility>

#include "grid/core/grid_book.h"
#include "grid/core/grid_formulas.h"
#include "grid/core/grid_recalculation.h"
#include "grid/core/grid_sheet.h"
#include "platform/core/format_settings.h"

namespace ov::grid {

struct TGridState;

// What the clipboard of the grid holds: a block of cells with their formats, or a picture.
struct TGridClip {
    int32_t Rows = 0;
    int32_t Cols = 0;
    int32_t Row = 0;  // where the block was copied from, for moving its relative references
    int32_t Col = 0;
    // The sheet's row and column each row and column of the block was copied from (Rows and
    // Cols of them): a filtered copy leaves out what the filter hid, and each formula keeps the
    // distance of its references from the cell it stood in.
    std::vector<int32_t> FromRows;
    std::vector<int32_t> FromCols;
    // A cut block: its workbook and sheet (index), so that pasting it into that workbook moves
    // the references to its cells; a pasted cut becomes a copy, and so do a cut whose sheets
    // were inserted, deleted or moved before the paste and a cut of a filtered selection, whose
    // cells are no block.
    const void* CutFrom = nullptr;
    int32_t CutSheet = -1;
    // The sheets and names of the workbook copied from and the sheet (0-based) the block was on:
    // what its formulas read there, so that pasted into another workbook they read the same
    // where it can.
    std::vector<std::u16string> SheetNames;
    std::vector<TGridName> Names;
    int32_t Sheet = 0;
    std::vector<TCell> Cells;  // Rows x Cols, row by row; Format indexes Formats
    std::vector<TCellFormat> Formats;
    std::vector<uint8_t> Picture;  // an encoded picture put there by the program
};

// Prints pages: the grid asks for a canvas per page. A printer backend implements it.
class TGridPrintTarget {
public:
    virtual ~TGridPrintTarget();
    // Answers false when the user cancelled the printer dialog.
    virtual bool Begin(bool showDialog, const std::optional<ov::TPrinterSettings>& settings) = 0;
    // The canvas of a new page; its device size is the paper, at its resolution.
    virtual ov::TCanvas& NewPage() = 0;
    virtual void End() = 0;
};

// The workbook model: sheets of 65,536 x 256 cells, shared formats, a 56-colour palette,
// names, print settings and objects, with the events of TGridBook. A new workbook has one
// empty sheet "Arkusz1". Formulas are kept as the formula engine writes them (English function
// names, the locale's separators) and calculated by it: with AutoRecalc, what changed when a
// result is next read after a change; without it on Recalc (and once after a file is opened).
// Results are a cache of the cells and never count as a change. A formula read from a file
// with its result shows that result until something it reads changes, as the one rule says
// (KeepsFileResult): opening a workbook changes none of its values.
class TGridWorkbook : public TGridBook {
public:
    TGridWorkbook();
    ~TGridWorkbook() override;

    int32_t GetRow() const override;
    void SetRow(int32_t row) override;
    int32_t GetCol() const override;
    void SetCol(int32_t col) override;
    void GetActiveCell(int32_t& row, int32_t& col) const override;
    void SetActiveCell(int32_t row, int32_t col) override;
    // An active cell whose row or column shows no longer (hidden, or of no height or width)
    // moves to the nearest cell that shows, on in the sheet first, as a move steps over hidden
    // lines: the view calls it after each change, so that what is typed never lands out of
    // sight. The selection stays when it holds that cell, else it becomes the cell. (Hiding a
    // line leaves the active cell where it is: the program writes cells through it.)
    void KeepActiveCellShown();
    int32_t GetSelStartRow() const override;
    void SetSelStartRow(int32_t row) override;
    int32_t GetSelStartCol() const override;
    void SetSelStartCol(int32_t col) override;
    int32_t GetSelEndRow() const override;
    void SetSelEndRow(int32_t row) override;
    int32_t GetSelEndCol() const override;
    void SetSelEndCol(int32_t col) override;
    void GetSelectionRange(int16_t index, int32_t& row1, int32_t& col1, int32_t& row2, int32_t& col2) const override;
    int32_t GetMinRow() const override;
    int32_t GetMinCol() const override;
    int32_t GetMaxRow() const override;
    int32_t GetMaxCol() const override;
    int32_t GetLastRow() const override;
    int32_t GetRowLastCol(int32_t row) const override;
    int32_t GetTopRow() const override;
    void SetTopRow(int32_t row) override;
    int32_t GetLeftCol() const override;
    void SetLeftCol(int32_t col) override;
    void ShowActiveCell() override;
    std::u16string GetText() const override;
    void SetText(const std::u16string& text) override;
    std::u16string GetEntry() const override;
    void SetEntry(const std::u16string& text) override;
    std::u16string GetFormula() const override;
    void SetFormula(const std::u16string& formula) override;
    std::u16string GetCellText(int32_t row, int32_t col) const override;
    void SetCellText(int32_t row, int32_t col, const std::u16string& text) override;
    double GetCellNumber(int32_t row, int32_t col) const override;
    void SetCellNumber(int32_t row, int32_t col, double value) override;
    std::u16string GetCellFormula(int32_t row, int32_t col) const override;
    void SetCellFormula(int32_t row, int32_t col, const std::u16string& formula) override;
    std::u16string FormatCellRef(int32_t row, int32_t col, bool absolute) const override;
    void SetImportedFormula(const std::u16string& formula, const TCachedResult& cached) override;
    void SetEmptyText() override;
    void SetArrayFormula(int32_t row2, int32_t col2, const std::u16string& formula) override;
    bool GetDate1904() const override { return date1904_; }
    void SetDate1904(bool date1904) override;
    std::u16string GetNumberFormat() const override;
    void SetNumberFormat(const std::u16string& format) override;
    void GetFont(std::u16string& name, int16_t& size, bool& bold, bool& italic, bool& underline, bool& strikeOut,
                 int32_t& color, bool& outline, bool& shadow) const override;
    void SetFont(const std::u16string& name, int16_t size, bool bold, bool italic, bool underline, bool strikeOut,
                 int32_t color, bool outline, bool shadow) override;
    void SetDefaultFont(const std::u16string& name, int16_t size) override;
    void GetAlignment(int16_t& horizontal, bool& wrap, int16_t& vertical, int16_t& orientation) const override;
    void SetAlignment(int16_t horizontal, bool wrap, int16_t vertical, int16_t orientation) override;
    void GetPattern(int16_t& pattern, int32_t& foreColor, int32_t& backColor) const override;
    void SetPattern(int16_t pattern, int32_t foreColor, int32_t backColor) override;
    void SetBorder(int16_t outline, int16_t left, int16_t right, int16_t top, int16_t bottom, int16_t shade,
                   int32_t outlineColor, int32_t leftColor, int32_t rightColor, int32_t topColor,
                   int32_t bottomColor) override;
    void FormatCurrency() override;
    void FormatFixed() override;
    void FormatPercent() override;
    int32_t GetPaletteEntry(int32_t index) const override;
    void SetPaletteEntry(int32_t index, int32_t color) override;
    uint32_t GetCellFormatId() const override;
    void SetCellFormatId(uint32_t id) override;
    void InsertCells(int16_t shift) override;
    void DeleteCells(int16_t shift) override;
    int16_t GetColWidth(int32_t col) const override;
    void SetColWidth(int32_t col, int16_t width) override;
    int16_t GetRowHeight(int32_t row) const override;
    void SetRowHeight(int32_t row, int16_t height) override;
    void SetRowHeightAuto(int32_t row1, int32_t col1, int32_t row2, int32_t col2, bool autoHeight) override;
    bool GetColHidden(int32_t col) const override;
    void SetColHidden(int32_t col, bool hidden) override;
    bool GetRowHidden(int32_t row) const override;
    void SetRowHidden(int32_t row, bool hidden) override;
    void SortRange(int32_t row1, int32_t col1, int32_t row2, int32_t col2, bool byRows, int32_t key1, int32_t key2,
                   int32_t key3) override;
    int32_t GetNumSheets() const override;
    void SetNumSheets(int32_t count) override;
    int32_t GetSheet() const override;
    void SetSheet(int32_t sheet) override;
    std::u16string GetSheetName(int32_t sheet) const override;
    void SetSheetName(int32_t sheet, const std::u16string& name) override;
    bool GetSheetSelected(int32_t sheet) const override;
    void SetSheetSelected(int32_t sheet, bool selected) override;
    ESheetVisibility GetSheetVisibility(int32_t sheet) const override;
    void SetSheetVisibility(int32_t sheet, ESheetVisibility visibility) override;
    int32_t GetSheetTabColor(int32_t sheet) const override;
    void SetSheetTabColor(int32_t sheet, int32_t position) override;
    void InsertSheet() override;
    void InsertSheets(int32_t first, int32_t count) override;
    void DeleteSheets(int32_t first, int32_t count) override;
    void MoveSheet(int32_t from, int32_t to) override;
    void CopyToClipboard() override;
    void CutToClipboard() override;
    void PasteFromClipboard() override;
    void PasteSpecial() override;
    void ClearSelection() override;
    void StartEdit() override;
    bool IsEditing() const override;
    int16_t GetMode() const override;
    void SetMode(int16_t mode) override;
    int32_t GetFirstObject() const override;
    int32_t GetNextObject(int32_t id) const override;
    int16_t GetObjectType(int32_t id) const override;
    void SelectObject(int32_t id) override;
    int16_t GetSelectedObjectCount() const override;
    void CreatePictureObject(float x1, float y1, float x2, float y2, int32_t& id, const std::vector<uint8_t>& picture,
                             int32_t mapMode, int32_t extentX, int32_t extentY) override;
    void CreateShapeObject(float x1, float y1, float x2, float y2, int32_t& id, int16_t type, int32_t lineColor,
                           int32_t fillColor, const std::u16string& text,
                           const std::vector<TObjectPoint>& points) override;
    void CreateControlObject(float x1, float y1, float x2, float y2, int32_t& id, int16_t type,
                             const std::u16string& text, const std::u16string& linkedCell,
                             const std::u16string& listRange, int32_t value) override;
    void CreateChartObject(float x1, float y1, float x2, float y2, int32_t& id, const std::u16string& sourceRange,
                           int32_t chartType) override;
    void Refresh() override;
    bool GetRepaint() const override;
    void SetRepaint(bool repaint) override;
    bool GetVisible() const override;
    void SetVisible(bool visible) override;
    void SetFocus() override;
    bool Focused() const override;
    int16_t GetMousePointer() const override;
    void SetMousePointer(int16_t pointer) override;
    bool GetShowGridLines() const override;
    void SetShowGridLines(bool show) override;
    int16_t GetShowSelections() const override;
    void SetShowSelections(int16_t show) override;
    bool GetShowEditBar() const override;
    void SetShowEditBar(bool show) override;
    int16_t GetViewScale() const override;
    void SetViewScale(int16_t scale) override;
    bool GetAutoRecalc() const override;
    void SetAutoRecalc(bool autoRecalc) override;
    bool GetModified() const override;
    void SetModified(bool modified) override;
    bool GetPrintGridLines() const override;
    void SetPrintGridLines(bool value) override;
    bool GetPrintRowHeading() const override;
    void SetPrintRowHeading(bool value) override;
    bool GetPrintColHeading() const override;
    void SetPrintColHeading(bool value) override;
    bool GetPrintHCenter() const override;
    void SetPrintHCenter(bool value) override;
    bool GetPrintVCenter() const override;
    void SetPrintVCenter(bool value) override;
    bool GetPrintLeftToRight() const override;
    void SetPrintLeftToRight(bool value) override;
    bool GetPrintNoColor() const override;
    void SetPrintNoColor(bool value) override;
    bool GetPrintLandscape() const override;
    void SetPrintLandscape(bool value) override;
    uint16_t GetPrintFileOptions() const override;
    void SetPrintFileOptions(uint16_t options) override;
    std::u16string GetPrintHeader() const override;
    void SetPrintHeader(const std::u16string& value) override;
    std::u16string GetPrintFooter() const override;
    void SetPrintFooter(const std::u16string& value) override;
    double GetPrintLeftMargin() const override;
    void SetPrintLeftMargin(double inches) override;
    double GetPrintTopMargin() const override;
    void SetPrintTopMargin(double inches) override;
    double GetPrintRightMargin() const override;
    void SetPrintRightMargin(double inches) override;
    double GetPrintBottomMargin() const override;
    void SetPrintBottomMargin(double inches) override;
    void GetPrintScale(int16_t& scale, bool& fitToPage, int32_t& pagesWide, int32_t& pagesTall) const override;
    void SetPrintScale(int16_t scale, bool fitToPage, int16_t pagesWide, int16_t pagesTall) override;
    void SetPrintAreaFromSelection() override;
    void AddPageBreak() override;
    void RemovePageBreak() override;
    std::optional<ov::TPrinterSettings> GetPrintDevMode() const override;
    void SetPrintDevMode(const std::optional<ov::TPrinterSettings>& settings) override;
    void DrawRange(ov::TCanvas& canvas, int32_t x, int32_t y, int32_t cx, int32_t cy, int32_t startRow,
                   int32_t startCol, int32_t& rows, int32_t& cols, int32_t scaleNum, int32_t scaleDen, int32_t refWidth,
                   int32_t refHeight) override;
    void PrintWorkbook(bool showDialog) override;
    std::u16string GetPrintFileName() const override { return printFileName_; }
    void SetPrintFileName(const std::u16string& name) override { printFileName_ = name; }
    TPagination GetPrintPages() const override;
    void DrawPrintPage(ov::TCanvas& canvas, const TPagination& pages, size_t index) const override;
    void LoadFile(const std::string& path, int16_t& fileType) override;
    const TTextReading& LastTextReading() const override { return textReading_; }
    void SaveFile(const std::string& path, int16_t fileType) override;
    const std::vector<std::u16string>& FormulasSavedAsValues() const override { return savedAsValues_; }
    void SetFileStreams(std::vector<TGridFileStream> streams) override { fileStreams_ = std::move(streams); }
    const std::vector<TGridFileStream>& FileStreams() const override { return fileStreams_; }
    void ResetWorkbook() override;
    void PrepareSnapshot() override;
    void SaveToHandle(std::vector<uint8_t>& snapshot, int16_t type) const override;
    void LoadFromHandle(const std::vector<uint8_t>& snapshot, int16_t type) override;
    void ShowDialog(EGridDialog dialog) override;
    // ---- Beyond the control's members: what the painter, the files and the widget use ----
    const ov::TFormatSettings& FormatSettings() const { return settings_; }
    void SetFormatSettings(const ov::TFormatSettings& settings) { settings_ = settings; }
    int32_t SheetCount() const { return int32_t(sheets_.size()); }
    const TGridSheet& SheetAt(int32_t sheet) const;  // 1-based
    const TGridSheet& ActiveSheet() const { return *sheets_[size_t(active_)]; }
    const TCellFormat& CellFormat(uint32_t index) const { return formats_[index]; }
    const std::vector<TCellFormat>& Formats() const { return formats_; }
    int32_t DefaultColWidth() const { return 2340; }
    int32_t DefaultRowHeight() const { return 255; }
    // A number through a number format code: a date or time counted in the workbook's date system.
    std::u16string FormatNumber(const std::u16string& code, double value, int32_t* colorIndex = nullptr) const;
    // The text a cell shows: its value through its number format.
    std::u16string DisplayText(const TGridSheet& sheet, int32_t row, int32_t col, int32_t* colorIndex = nullptr) const;
    // Number format codes as files hold them, in the format's own convention whatever the
    // locale ("#,##0.00": a point before the decimals, a comma between thousands; "General" for
    // none), unlike GetNumberFormat and SetNumberFormat, which use the locale's separators.
    std::u16string GetNumberFormatCode() const;
    void SetNumberFormatCode(const std::u16string& code);
    // The active cell as it would show through code, with the palette position of its colour
    // (0 for none); raises "Invalid number format" for a code that cannot be read.
    std::u16string PreviewNumberFormat(const std::u16string& code, int32_t* colorIndex = nullptr) const;
    // The codes the workbook's cell formats use, each once, in the order of the formats.
    std::vector<std::u16string> NumberFormatCodes() const;
    // Defined names, each with the formula or reference it stands for and its sheet.
    const std::vector<TGridName>& Names() const { return names_; }
    // Defines or changes the name of the 1-based sheet (0: the workbook's). Plain references in
    // refersTo are written with the active sheet's name.
    void DefineName(const std::u16string& name, const std::u16string& refersTo, int32_t sheet = 0) override;
    void SetAlwaysCalc(bool always) override;
    void SetFileResult(const TCachedResult& cached) override;
    void DefineFunctionName(const std::u16string& name, uint16_t options, bool defined, bool addIn) override;
    // The function names the file had.
    const std::vector<TGridFunctionName>& FunctionNames() const { return functionNames_; }
    void DeleteName(const std::u16string& name, int32_t sheet = 0);
    // The text being edited (after StartEdit), its change, commit and cancel.
    const std::u16string& EditText() const { return editText_; }
    void SetEditText(const std::u16string& text) { editText_ = text; }
    // A refused entry raises and stays in progress with its text: nothing typed is lost.
    void CommitEdit();
    void CancelEdit();
    // An editor over the workbook (the widget's): BeforeCommit hands over what it holds outside
    // the workbook (a text box edited in place) before the workbook commits an edit itself (a
    // sheet change, saving, printing, a snapshot, a recalculation); AfterEditEnds closes the
    // editor once the edit in progress ended, whoever ended it.
    std::function<void()> BeforeCommit;
    std::function<void()> AfterEditEnds;
    // Where ShowActiveCell brings a cell into view: the widget, which knows the sizes of its
    // window, rows and columns at its zoom. Without one the view is taken as 20 rows by 8 columns.
    std::function<void(int32_t row, int32_t col)> ShowCellHandler;
    // Calculates every formula of the workbook once.
    void Recalc();
    // Where the control's dialogs run (the widget sets it); without one they raise.
    std::function<void(EGridDialog)> DialogHandler;
    // Where PrintWorkbook prints; without one it raises.
    void SetPrintTarget(TGridPrintTarget* target) { printTarget_ = target; }
    // Where the grid measures text (the widget's canvas at screen resolution, borrowed), so that
    // a row without a height of its own grows to show its wrapped cells; without one such a row
    // fits its fonts alone.
    void SetTextMeasure(ov::TCanvas* canvas);
    ov::TCanvas* TextMeasure() const { return measure_; }
    // The heights in twips that rows of a sheet without a height of their own took to show their
    // wrapped cells, kept until the next change (RowTwips fills it).
    using TFittedRows = std::map<std::pair<const TGridSheet*, int32_t>, int32_t>;
    TFittedRows& FittedRows() const { return fittedRows_; }
    // The clipboard this control shares with others of the process.
    static TGridClip& Clipboard();
    // The rows and columns of the selection that clearing, copying and cutting reach, ascending:
    // all but those the filter hid (RowHidden, ColHidden), so that on a filtered list these
    // commands act on the cells the user sees. Rows and columns the user hid by hand (of no
    // height or width) are reached as ever.
    struct TFilteredSelection {
        std::vector<int32_t> Rows;
        std::vector<int32_t> Cols;
        // Every row and column of the selection: the cells form one block.
        bool Whole = true;
        bool Holds(int32_t row, int32_t col) const;
    };
    TFilteredSelection FilteredSelection() const;

    // ---- Objects, beyond the members of the control: what the widget draws and edits ----
    // Draws an object of a type (goLine .. goComboBox, not a picture) over the box of the
    // active sheet, selected alone; Mode returns to 0. A line or arc drawn from the
    // bottom-left to the top-right keeps that direction; a chart shows the selection.
    int32_t CreateObject(int16_t type, float x1, float y1, float x2, float y2);
    // The object of the active sheet with that id, null when there is none.
    const TGridObject* FindObject(int32_t id) const;
    const std::vector<int32_t>& SelectedObjects() const { return selectedObjects_; }
    void DeselectObjects();
    // The topmost object whose box holds the point (column and row plus fractions), 0 for none.
    int32_t ObjectAt(float x, float y) const;
    // Moves or sizes an object.
    void SetObjectBox(int32_t id, float x1, float y1, float x2, float y2);
    // The name the object was given, or its kind and number ("Prostokąt 3").
    std::u16string GetObjectName(int32_t id) const;
    // Names must differ between the objects of a sheet; empty returns to the default.
    void SetObjectName(int32_t id, const std::u16string& name);
    // What the object options dialog changes: the text or caption, colours (RGB; fill -1 for
    // none), the linked cell ("B2") and the source range ("A1:A5") as references on the sheet,
    // and a chart's kind (gcColumn .. gcArea; other objects keep theirs).
    struct TObjectOptions {
        std::u16string Text;
        int32_t LineColor = 0;
        int32_t FillColor = -1;
        std::u16string LinkedCell;
        std::u16string SourceRange;
        int32_t ChartType = gcColumn;
    };
    TObjectOptions GetObjectOptions(int32_t id) const;
    // Raises for an unreadable reference or colour and changes nothing then.
    void SetObjectOptions(int32_t id, const TObjectOptions& options);
    // A polygon's corners as fractions of its box (2 to 4,096 of them).
    void SetObjectPoints(int32_t id, const std::vector<TObjectPoint>& points);
    // A copy of an object (from this or another workbook) placed with its top-left corner at
    // (x, y) of the active sheet, keeping its size in cells; its name is dropped when taken.
    int32_t AddObjectCopy(const TGridObject& object, float x, float y);
    // A click on a control in the normal mode: a check box turns on or off and writes the
    // Boolean into its linked cell; other objects do nothing.
    void ClickObject(int32_t id);
    // A combo box's items: the cells of its source range as they show; choosing one (from 1,
    // 0 for none) writes its number into the linked cell.
    std::vector<std::u16string> ObjectItems(int32_t id) const;
    void ChooseObjectItem(int32_t id, int32_t item);

    // The whole workbook as data, for the file format (files read build a new one).
    struct TData {
        std::vector<std::unique_ptr<TGridSheet>> Sheets;
        std::vector<TCellFormat> Formats;
        int32_t Palette[kPaletteSize] = {};
        std::vector<TGridName> Names;
        std::optional<ov::TPrinterSettings> DevMode;
        int32_t ActiveSheet = 1;
        int32_t NextObjectId = 1;
        bool Date1904 = false;
        // The calculation mode the workbook was saved in; an undo leaves the present one.
        bool AutoRecalc = true;
    };
    // withSheets false leaves Sheets empty, for writers that read the sheets in place.
    TData ExportData(bool withSheets = true) const;
    // Replaces the workbook by data (checked: at least one sheet, format indexes in range).
    void ImportData(TData data);

    // The whole workbook as it is now, for undo: the blocks of rows no cell change marked since
    // the state last taken or restored are shared with it, so that a command copies only the
    // blocks it changed.
    std::shared_ptr<const TGridState> TakeState();
    // Makes the workbook the state (one TakeState gave): only the blocks of rows that differ from
    // the workbook's present cells are replaced. Reported as a change; every formula is calculated
    // again when next read.
    void RestoreState(const std::shared_ptr<const TGridState>& state);

protected:
    // Called after every change; sets Modified and fires OnModified when it was False.
    void Changed();
    void SelChanged();
    // Commits the edit in progress, with what an editor outside the workbook holds.
    void CommitPendingEdits();
    void TopLeftChanged();

private:
    // ImportData's second half: takes checked data.
    void AdoptData(TData data);
    // A copy of the sheet but for its cells.
    static TGridSheet SheetWithoutCells(TGridSheet& sheet);
    // The state is the workbook as it is now: its sheets' changes start from it.
    void Adopt(const std::shared_ptr<const TGridState>& state);
    TGridSheet& Active() { return *sheets_[size_t(active_)]; }
    const TGridSheet& Active() const { return *sheets_[size_t(active_)]; }
    TGridSheet& SheetRef(int32_t sheet);
    const TCellFormat& ActiveFormat() const;
    uint32_t Intern(const TCellFormat& format);
    // Applies change to the format of every cell of the selection.
    template <typename F> void ChangeSelectionFormat(F change);
    void WriteEntry(int32_t row, int32_t col, TCellEntry entry);
    uint8_t PalettePosition(int32_t color) const;
    int32_t PaletteColor(uint8_t position, int32_t automatic) const;
    void CheckCell(int32_t row, int32_t col) const;
    void CheckSheet(int32_t sheet) const;
    std::u16string NewSheetName() const;
    void ShiftCells(int16_t shift, bool insert);
    // Objects of the active sheet, their linked cells and sources follow inserted (delta > 0) or
    // deleted rows (vertical) or columns from line first.
    void MoveObjects(bool vertical, int32_t first, int32_t delta);
    // Copies the cells of the selection into clip; a selection too large raises, clip unchanged.
    void CopySelection(TGridClip& clip, const TFilteredSelection& selection) const;
    void CheckBox(float x1, float y1, float x2, float y2) const;
    // A polygon's corners: 2 to 4,096 of them, each inside its box.
    static void CheckPoints(const std::vector<TObjectPoint>& points);
    // Adds an object a file holds, drawn over the box from (x1, y1) to (x2, y2); its id.
    int32_t AddFileObject(TGridObject o, float x1, float y1, float x2, float y2);
    TGridObject& ObjectRef(int32_t id);
    void ForgetCut();
    void Paste(bool withPicture);
    // Formulas: the engine's view of the sheets and names, kept while they stay the same.
    TFormulaContext& Context() const;
    std::u16string NormalizeFormula(std::u16string_view text, int32_t row, int32_t col) const;
    std::u16string DisplayTextAs(const TCell& cell, const std::u16string& code, int32_t* colorIndex) const;
    // Results up to date when they are read: after a change with AutoRecalc, or when a formula
    // has none yet.
    void EnsureCalculated() const;
    // Before a save, whatever the mode: what changed is calculated, so that no file holds stale
    // results as current (other spreadsheets recalculate before saving too). The window shows
    // what was saved.
    void CalculateForSave() const;
    // A file's cells are being read in (see opening_).
    bool Reading() const { return opening_ && !autoRecalc_; }
    // The cell of the sheet (0-based) got new contents: what reads it is calculated, and shows
    // what the grid gives.
    void RecordEdit(int32_t sheet, int32_t row, int32_t col);
    // A move gave the cell new contents (see TGridChanges::Moved); along: it is a formula that
    // reads what it read before the move (TGridChanges::Along).
    void RecordMove(const TGridCellPlace& place, bool along = false);
    // Before cells or sheets move: the changes recorded so far are calculated while their places
    // still name their cells.
    void CalculateChanges() const;
    // A change that reaches every formula (hidden rows, the count of days, sheets a reference
    // over a range of them takes in): each is calculated; a file being read in changes nothing.
    void CalculateAll();
    // A name was defined, changed or deleted: the formulas naming it read something changed.
    void NameChanged(const std::u16string& name);
    void Calculate() const;
    // Every formula and name as tokens of the current context, changed by change (true: it
    // changed), then written back as text; before the texts are made, beforeDecode may rename
    // the context's sheets. Formulas the engine cannot read stay as they are; unread is shown
    // each such cell.
    using TTokenChange =
        std::function<bool(int32_t sheet, int32_t row, int32_t col, TFormulaTokens& tokens, TFormulaContext&)>;
    using TUnreadFormula = std::function<void(int32_t sheet, int32_t row, int32_t col, TCell& cell)>;
    void RewriteFormulas(const TTokenChange& change, const std::function<void(TFormulaContext&)>& beforeDecode = {},
                         const TUnreadFormula& unread = {});
    // References into cells that moved along rows (vertical) or columns by count from line
    // first, across lines band1..band2 of the active sheet; negative counts delete.
    void MoveReferences(bool vertical, int32_t first, int32_t count, int32_t band1, int32_t band2);
    // A formula cell copied or moved to (row, col) of the active sheet, its relative references
    // moved by rows and cols; fromSheet, when given, is the sheet it was cut from: its plain
    // references keep naming that sheet's cells.
    void CopyFormula(TCell& cell, int32_t row, int32_t col, int32_t rows, int32_t cols, int32_t fromSheet = -1);
    // A formula copied or pasted into its cell is calculated there anew.
    void FormulaLanded(TCell& cell);
    // Whether the clip's formulas were written among other sheets or names than this workbook's.
    bool OtherWorld(const TGridClip& clip) const;
    // Defines on the active sheet (a workbook's name for the whole workbook) each name the
    // clip's formulas use, directly or through other names, that they would not find here, as
    // the clip's workbook defines it (source reads it there).
    void TakeNames(const TGridClip& clip, TFormulaContext& source);
    // A formula cell of the clip pasted at (row, col) of the active sheet from another
    // workbook: read there (source), its relative references moved by rows and cols, its
    // references to sheets this workbook lacks #REF!, written for this workbook. One that
    // cannot be pasted as a formula becomes its last value.
    void PasteFormula(TCell& cell, int32_t row, int32_t col, int32_t rows, int32_t cols, const TGridClip& clip,
                      TFormulaContext& source);
    // The tokens of another workbook's formula (source) with a #REF! for each reference to a sheet
    // that workbook's sheetNames has and this one lacks; false when none changed.
    bool LoseMissingSheets(TFormulaTokens& tokens, int32_t sheet, const std::vector<std::u16string>& sheetNames,
                           TFormulaContext& source) const;
    // Writes a version-8 .xls file: every sheet, or the active one only.
    void SaveXls(const std::string& path, bool activeSheetOnly) const;

    ov::TFormatSettings settings_;
    std::vector<std::unique_ptr<TGridSheet>> sheets_;
    int32_t active_ = 0;  // index of the active sheet
    std::vector<TCellFormat> formats_;
    std::map<TCellFormat, uint32_t> formatIndex_;
    int32_t palette_[kPaletteSize];
    // The palette position nearest to each colour asked for, while the palette stays as it is.
    mutable std::unordered_map<int32_t, uint8_t> nearest_;
    std::vector<TGridName> names_;
    std::vector<TGridFunctionName> functionNames_;
    std::optional<ov::TPrinterSettings> devMode_;
    int32_t nextObjectId_ = 1;
    bool date1904_ = false;
    std::vector<int32_t> selectedObjects_;
    TGridPrintTarget* printTarget_ = nullptr;
    std::u16string printFileName_;
    ov::TCanvas* measure_ = nullptr;
    mutable TFittedRows fittedRows_;
    bool modified_ = false;
    bool repaint_ = true;
    bool visible_ = true;
    bool focused_ = false;
    bool autoRecalc_ = true;
    bool showEditBar_ = true;
    int16_t showSelections_ = 1;
    int16_t mousePointer_ = 0;
    int16_t mode_ = 0;
    int16_t viewScale_ = 100;
    bool editing_ = false;
    std::u16string editText_;
    mutable std::unique_ptr<TFormulaContext> context_;
    mutable std::vector<std::u16string> savedAsValues_;  // of the last save
    // Kept across undo and redo: no edit changes them.
    std::vector<TGridFileStream> fileStreams_;
    TTextReading textReading_;  // of the last LoadFile
    mutable bool hasFormulas_ = false;  // false only when the workbook surely holds no formula
    // The last calculation, kept so that edits recalculate only their dependents; none when the
    // next one mirrors the cells anew (a change it cannot follow).
    mutable std::unique_ptr<TGridRecalculation> recalculation_;
    // What changed since the last calculation, recorded from the opening on in any mode: the
    // one rule on the files' results (KeepsFileResult) reads it.
    mutable TGridChanges changes_;
    // Counts the changes (Changed), so that a paste knows whether anything changed since the cut.
    uint64_t changeCount_ = 0;
    // The count right after this workbook's last cut, and the formulas whose files' results the
    // calculations since then turned into ordinary ones: the cut emptied what they read. Pasted
    // with nothing changed in between, the block gives them the same values again, where their
    // references follow it, and they hold their files' results again.
    uint64_t cutCount_ = 0;
    mutable std::vector<TGridRecalculation::TDropped> cutDropped_;
    // A formula waits for its first result: calculated when read, whatever the mode.
    mutable bool uncalculated_ = false;
    // From ResetWorkbook until automatic calculation is turned on or an edit is made with it on:
    // with it off meanwhile, a file's cells are being read in, and they are no edits.
    bool opening_ = true;
    bool typing_ = false;  // a typed entry is being stored
    bool importing_ = false;  // a formula read from a file is being stored
    // The state last taken or restored, and the sheets whose cells it holds, in its order (for
    // telling them apart only: a sheet deleted since is never looked into). What changed since
    // each sheet marks in its Changes.
    std::shared_ptr<const TGridState> lastState_;
    std::vector<const TGridSheet*> stateSheets_;
};

// Moves the relative ends of the references in tokens by rows and cols (a copied formula);
// an end pushed off the sheet turns the reference into #REF!.
bool MoveRelativeReferences(TFormulaContext& context, TFormulaTokens& tokens, int32_t sheet, int32_t rows,
                            int32_t cols);

// The palette a new workbook starts with (RGB, red in the low byte).
extern const int32_t kDefaultPalette[kPaletteSize];

}  // namespace ov::grid
