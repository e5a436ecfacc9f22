// TGridBookFake (test support): the workbook model with a log of every member call, scripted failures and
// scripted dialog answers, for tests of the program that drives the grid.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "grid/core/grid_workbook.h"

namespace ov::grid {

// Every TGridBook member called from outside first logs "Name(arg, arg, ...)" (strings quoted, UTF-8; "&" for an
// argument passed back by reference), then raises a failure scripted for it, else does what
// the model does. Dialogs run the answer scripted for them, or do nothing (cancelled).
class TGridBookFake : public TGridWorkbook {
public:
    // This is a reference to the live log, not a copy. A later call on the fake may reallocate the
    // vector and invalidate iterators into it, and ClearCalls empties it. Getters are logged too,
    // so asking the model for a value adds an entry: a test that checks the last call, such as
    // Calls().back(), has to do so before it reads any results.
    const std::vector<std::string>& Calls() const { return calls_; }
    // Only the log is emptied. Failures and dialog answers still queued stay in force for the
    // calls that follow.
    void ClearCalls() { calls_.clear(); }
    // The calls whose name is name, in order.
    std::vector<std::string> CallsOf(const std::string& name) const;
    // The next call of member name raises EGridError(message).
    void FailNext(const std::string& name, const std::string& message);
    // The next ShowDialog(dialog) runs answer on this workbook (a user's choice in it).
    void AnswerDialog(EGridDialog dialog, std::function<void(TGridBookFake&)> answer);

    // From here on the signatures must match the model's virtual members exactly. The override
    // keyword turns a mismatch into a compile error; without it the member would become a separate
    // overload and calls through TGridBook would bypass the log. A virtual member added to the
    // model without an override here would likewise run unlogged.
    int32_t GetRow() const override;
    void SetRow(int32_t row) override;
    int32_t GetCol() const override;
    void SetCol(int32_t col) override;
    void GetActiveCell(int32_t& row, int32_t& col) const override;
    void SetActiveCell(int32_t row, int32_t col) override;
    int32_t GetSelStartRow() const override;
    void SetSelStartRow(int32_t row) override;
    int32_t GetSelStartCol() const override;
    void SetSelStartCol(int32_t col) override;
    int32_t GetSelEndRow() const override;
    void SetSelEndRow(int32_t row) override;
    int32_t GetSelEndCol() const override;
    void SetSelEndCol(int32_t col) override;
    // Only index is an input, so a call with index 1 is logged as "GetSelectionRange(1, &, &, &,
    // &)".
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
    // Stores the characters literally: "=1+1" stays the text "=1+1" and is not calculated, unlike
    // with SetEntry.
    void SetText(const std::u16string& text) override;
    std::u16string GetEntry() const override;
    // Reads the text as typed input: "12,5" becomes the number 12.5, "=..." a formula, and a
    // leading apostrophe keeps the rest as text. A broken formula raises EGridError and leaves the
    // cell as it was. Text that is too long raises kStringTooLong, after which the import retries
    // with the first 255 characters, so one long cell gives two SetEntry entries in the log.
    void SetEntry(const std::u16string& text) override;
    std::u16string GetFormula() const override;
    // The leading "=" is optional: "4" is stored as "=4". Text that cannot be parsed raises
    // EGridError.
    void SetFormula(const std::u16string& formula) override;
    // Gives the value without the cell's number format: 0.5 under "0,00%" reads as "0,5", not
    // "50,00%".
    std::u16string GetCellText(int32_t row, int32_t col) const override;
    void SetCellText(int32_t row, int32_t col, const std::u16string& text) override;
    double GetCellNumber(int32_t row, int32_t col) const override;
    void SetCellNumber(int32_t row, int32_t col, double value) override;
    std::u16string GetCellFormula(int32_t row, int32_t col) const override;
    void SetCellFormula(int32_t row, int32_t col, const std::u16string& formula) override;
    std::u16string FormatCellRef(int32_t row, int32_t col, bool absolute) const override;
    // Stores a formula together with the result its file held. That result is shown until
    // something the formula reads changes, even if the engine cannot read the formula. With a
    // cached 7, "=Brak+Arkusz3!B1" shows 7 until Arkusz3 is deleted, then #VALUE!.
    void SetImportedFormula(const std::u16string& formula, const TCachedResult& cached) override;
    void SetEmptyText() override;
    void SetArrayFormula(int32_t row2, int32_t col2, const std::u16string& formula) override;
    // Sheet 0 defines a name for the whole workbook; another number gives that sheet its own name,
    // which wins there over a workbook name of the same text. References without a sheet are bound
    // to the current sheet, so "=$B$2" defined on Arkusz2 becomes "=Arkusz2!$B$2". C++ takes a
    // default argument from the static type of the object, so this default has to agree with the
    // one in the base classes.
    void DefineName(const std::u16string& name, const std::u16string& refersTo, int32_t sheet = 0) override;
    bool GetDate1904() const override;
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
    // Works on the selection and moves references along with their cells. Inserting whole rows
    // over rows 3 to 4 turns "=A2+A3+$B$5" into "=A2+A5+$B$7"; absolute references move as well.
    void InsertCells(int16_t shift) override;
    // References to deleted cells become #REF!, while areas only shrink as long as part of them is
    // left: with rows 2 to 3 deleted, SUM(A1:A5) becomes SUM(A1:A3).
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
    // Formulas are ordered by their results and travel with their rows, and a key of 0 is unused.
    // With 3, 1, 2 in column B and "=B1*10" and so on in column C, sorting by column 3 brings the
    // second row to the top, where its formula now reads "=B1*10".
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
    void InsertSheet() override;
    // The new sheets start at number first, and sheets from there on move up, as do the sheet
    // numbers kept with names: inserting one sheet at 1 changes a name of sheet 3 into one of
    // sheet 4.
    void InsertSheets(int32_t first, int32_t count) override;
    // The second argument is a count, not a last sheet: (2, 2) deletes sheets 2 and 3. The names
    // belonging to those sheets go with them, and a range of sheets shrinks to the ones that stay.
    void DeleteSheets(int32_t first, int32_t count) override;
    // The second argument is the position the sheet ends up in: (1, 3) turns the order 1, 2, 3
    // into 2, 3, 1.
    void MoveSheet(int32_t from, int32_t to) override;
    void CopyToClipboard() override;
    // The first paste after a cut moves the block, so references to it follow and its own formulas
    // keep their targets. Pasting again makes a copy, with relative references shifted from where
    // the block was cut. If sheets were inserted in between, even the first paste is a copy.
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
    // Switching this on calculates what was left pending. While it is off, formulas keep their old
    // results until Recalc.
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
    // The page counts are int16_t here but int32_t in GetPrintScale, so passing back values that
    // were read narrows them.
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
    // A scripted failure is raised before the model runs, so a test can use a path that does not
    // exist and still get exactly the scripted message.
    void LoadFile(const std::string& path, int16_t& fileType) override;
    void SaveFile(const std::string& path, int16_t fileType) override;
    void ResetWorkbook() override;
    void PrepareSnapshot() override;
    void SaveToHandle(std::vector<uint8_t>& snapshot, int16_t type) const override;
    void LoadFromHandle(const std::vector<uint8_t>& snapshot, int16_t type) override;
    // The model's dialog methods arrive here: ShowColWidthDialog is logged as ShowDialog. Each
    // call uses up one answer scripted for that dialog, so a second call with none left changes
    // nothing.
    void ShowDialog(EGridDialog dialog) override;

private:
    class TCallScope;
    void Record(const char* name, const std::string& args) const;

    // The mutable members let const getters log and fail like any other call. The depth is needed
    // because a model method that calls another virtual member lands in these overrides again,
    // while the log is meant for calls from outside only.
    mutable int32_t depth_ = 0;
    mutable std::vector<std::string> calls_;
    // Messages waiting by member name, without arguments; a queue, so that several failures can be
    // scripted for one member and each is used once.
    mutable std::map<std::string, std::deque<std::string>> failures_;
    // Not mutable, unlike the failures, because ShowDialog, which uses the answers, is not const.
    std::map<EGridDialog, std::deque<std::function<void(TGridBookFake&)>>> answers_;
};

}  // namespace ov::grid
