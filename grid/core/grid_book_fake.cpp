// TGridBookFake: logging of member calls around the model.
#include "grid/core/grid_book_fake.h"

#include <cstdio>

#include "platform/core/unicode.h"

namespace ov::grid {

namespace {

// The Arg overloads turn one argument into the text that Record puts between the parentheses, and
// overload resolution on the parameter's own type picks the format. Watch what you pass: a string
// literal would land in this bool version and log as true, because pointer-to-bool is a standard
// conversion and beats the user-defined one to std::string. An int64_t or uint32_t would not
// compile, since several numeric conversions tie, so a new parameter type needs its own overload.
std::string Arg(bool v)
{
    return v ? "true" : "false";
}
std::string Arg(int16_t v)
{
    return std::to_string(v);
}
std::string Arg(int32_t v)
{
    return std::to_string(v);
}
// The %g format keeps six significant digits and drops trailing zeros: 0.75 gives 0.75, 2.0 gives
// 2 and 1234567.0 gives 1.23457e+06. Two values that differ only beyond the sixth digit therefore
// log the same, so the text is not a full record of the number.
std::string Arg(double v)
{
    // The longest finite result has a sign, six digits with a point and a three-digit exponent, as
    // in -1.23457e-308, which is 13 characters and fits with its terminator.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}
std::string Arg(float v)
{
    // The cast selects the double overload; without it the call would resolve to this function
    // again and recurse without end. Widening leaves no visible trace, because 0.1f becomes about
    // 0.10000000149 and six digits print it as 0.1.
    return Arg(double(v));
}
// The quotes mark where the text begins and ends, so an empty string shows as a pair of quotes
// instead of nothing. Quotes, commas and line breaks inside the value are not escaped, so an entry
// should be compared as a whole and not split back into arguments.
std::string Arg(const std::string& v)
{
    return "\"" + v + "\"";
}
// The log is made of narrow strings, so UTF-16 text is converted to UTF-8 before quoting. An
// expected entry with non-ASCII text has to be written in UTF-8 to match.
std::string Arg(const std::u16string& v)
{
    return "\"" + ov::Utf16ToUtf8(v) + "\"";
}
// Just the length is logged, which keeps entries short. Two different buffers of 1024 bytes both
// give "1024 bytes", so a check on the content has to look at the model instead.
std::string Arg(const std::vector<uint8_t>& v)
{
    return std::to_string(v.size()) + " bytes";
}
// An unset optional gives the bare word none, while a device that happens to be called none is
// quoted, so the two stay apart. Settings that differ in anything other than DeviceName log alike.
std::string Arg(const std::optional<ov::TPrinterSettings>& v)
{
    return v ? "\"" + v->DeviceName + "\"" : "none";
}
// The dialog is logged as its numeric enumerator value, so reordering or inserting enumerators can
// change the expected text of ShowDialog entries.
std::string Arg(EGridDialog v)
{
    return std::to_string(int(v));
}

}  // namespace

// Returns copies of the matching entries in the order they were recorded, repeats included, or an
// empty vector when there are none. The order relative to calls of other names is lost here; that
// lives in calls_ alone.
std::vector<std::string> TGridBookFake::CallsOf(const std::string& name) const
{
    std::vector<std::string> out;
    // The opening parenthesis is part of the compared prefix, so the name has to match in full:
    // "SetRow" finds "SetRow(4)" but not "SetRowHeight(4, 300)", whose seventh character is H. An
    // entry shorter than the prefix is no problem, because compare clamps the length and reports a
    // difference.
    for (const auto& c : calls_)
        if (c.compare(0, name.size() + 1, name + "(") == 0) out.push_back(c);
    return out;
}

// Queues one failure for the named member, to be raised by Record. Messages for one name are used
// first in, first out, one per call: queueing "a" and then "b" for SetRow makes the next two
// SetRow calls throw a and b, and the third goes through. The name must be spelled exactly as the
// member passes it to Record; a misspelt one is accepted here and simply never fires.
void TGridBookFake::FailNext(const std::string& name, const std::string& message)
{
    failures_[name].push_back(message);
}

// Queues a scripted reply that ShowDialog runs in place of a user. Each reply serves one showing
// of that dialog, in the order added, and different dialogs have separate queues. The callback
// receives the fake itself, so it can make the changes the dialog would have made. Whatever it
// captures by reference must live until the dialog is shown.
void TGridBookFake::AnswerDialog(EGridDialog dialog, std::function<void(TGridBookFake&)> answer)
{
    answers_[dialog].push_back(std::move(answer));
}

// Shared first step of the wrapped members: it logs the call, then throws if a failure is queued
// for that name. It is const so that getters can use it, yet it changes both calls_ and failures_,
// which therefore have to stay mutable. Callers must run it before they touch the model, so that a
// thrown failure leaves the model and the output arguments as they were.
void TGridBookFake::Record(const char* name, const std::string& args) const
{
    // Logging comes before the failure check, so a call that is made to fail still appears in the
    // log.
    calls_.push_back(std::string(name) + "(" + args + ")");
    auto it = failures_.find(name);
    // A name whose failures have all been used keeps its empty queue in the map, so finding the
    // key is not enough and the queue must be tested too.
    if (it == failures_.end() || it->second.empty()) return;
    // The message is copied out because pop_front destroys the element, and the pop has to come
    // before the throw or the same failure would be raised on each later call.
    std::string message = it->second.front();
    it->second.pop_front();
    throw EGridError(message);
}

// The pattern for the forwarding members: Record first, then the base class version. The
// TGridWorkbook:: qualifier is essential, since a plain GetRow() would call this function again
// and never return. Getters are logged and can be made to fail just like setters, so a test that
// reads the row through the fake adds an entry of its own and may use up a queued failure.
int32_t TGridBookFake::GetRow() const
{
    Record("GetRow", std::string());
    return TGridWorkbook::GetRow();
}

// With FailNext("SetRow", "locked") queued, SetRow(7) logs "SetRow(7)" and throws before the base
// call, so the model keeps its former row.
void TGridBookFake::SetRow(int32_t row)
{
    Record("SetRow", Arg(row));
    TGridWorkbook::SetRow(row);
}

int32_t TGridBookFake::GetCol() const
{
    Record("GetCol", std::string());
    return TGridWorkbook::GetCol();
}

void TGridBookFake::SetCol(int32_t col)
{
    Record("SetCol", Arg(col));
    TGridWorkbook::SetCol(col);
}

// Output parameters are logged as a bare &, giving "GetActiveCell(&, &)", because they carry no
// input worth showing. The values written to them come from the base call afterwards and do not
// reach the log.
void TGridBookFake::GetActiveCell(int32_t& row, int32_t& col) const
{
    // At least one operand of each + has to be a std::string, as two string literals cannot be
    // added; hence the explicit construction around the & marks.
    Record("GetActiveCell", std::string("&") + ", " + std::string("&"));
    TGridWorkbook::GetActiveCell(row, col);
}

void TGridBookFake::SetActiveCell(int32_t row, int32_t col)
{
    Record("SetActiveCell", Arg(row) + ", " + Arg(col));
    TGridWorkbook::SetActiveCell(row, col);
}

int32_t TGridBookFake::GetSelStartRow() const
{
    Record("GetSelStartRow", std::string());
    return TGridWorkbook::GetSelStartRow();
}

// Each edge of the selection has its own setter, so code that moves all four leaves four separate
// entries, and a failure queued for one of them can stop the sequence with the earlier edges
// already changed.
void TGridBookFake::SetSelStartRow(int32_t row)
{
    Record("SetSelStartRow", Arg(row));
    TGridWorkbook::SetSelStartRow(row);
}

int32_t TGridBookFake::GetSelStartCol() const
{
    Record("GetSelStartCol", std::string());
    return TGridWorkbook::GetSelStartCol();
}

void TGridBookFake::SetSelStartCol(int32_t col)
{
    Record("SetSelStartCol", Arg(col));
    TGridWorkbook::SetSelStartCol(col);
}

int32_t TGridBookFake::GetSelEndRow() const
{
    Record("GetSelEndRow", std::string());
    return TGridWorkbook::GetSelEndRow();
}

void TGridBookFake::SetSelEndRow(int32_t row)
{
    Record("SetSelEndRow", Arg(row));
    TGridWorkbook::SetSelEndRow(row);
}

int32_t TGridBookFake::GetSelEndCol() const
{
    Record("GetSelEndCol", std::string());
    return TGridWorkbook::GetSelEndCol();
}

void TGridBookFake::SetSelEndCol(int32_t col)
{
    Record("SetSelEndCol", Arg(col));
    TGridWorkbook::SetSelEndCol(col);
}

// The index is an input and is logged by value, while the four corners are outputs: index 0 gives
// "GetSelectionRange(0, &, &, &, &)".
void TGridBookFake::GetSelectionRange(int16_t index, int32_t& row1, int32_t& col1, int32_t& row2, int32_t& col2) const
{
    Record("GetSelectionRange",
           Arg(index) + ", " + std::string("&") + ", " + std::string("&") + ", " + std::string("&") + ", " +
               std::string("&"));
    TGridWorkbook::GetSelectionRange(index, row1, col1, row2, col2);
}

int32_t TGridBookFake::GetMinRow() const
{
    Record("GetMinRow", std::string());
    return TGridWorkbook::GetMinRow();
}

int32_t TGridBookFake::GetMinCol() const
{
    Record("GetMinCol", std::string());
    return TGridWorkbook::GetMinCol();
}

int32_t TGridBookFake::GetMaxRow() const
{
    Record("GetMaxRow", std::string());
    return TGridWorkbook::GetMaxRow();
}

int32_t TGridBookFake::GetMaxCol() const
{
    Record("GetMaxCol", std::string());
    return TGridWorkbook::GetMaxCol();
}

int32_t TGridBookFake::GetLastRow() const
{
    Record("GetLastRow", std::string());
    return TGridWorkbook::GetLastRow();
}

int32_t TGridBookFake::GetRowLastCol(int32_t row) const
{
    Record("GetRowLastCol", Arg(row));
    return TGridWorkbook::GetRowLastCol(row);
}

int32_t TGridBookFake::GetTopRow() const
{
    Record("GetTopRow", std::string());
    return TGridWorkbook::GetTopRow();
}

void TGridBookFake::SetTopRow(int32_t row)
{
    Record("SetTopRow", Arg(row));
    TGridWorkbook::SetTopRow(row);
}

int32_t TGridBookFake::GetLeftCol() const
{
    Record("GetLeftCol", std::string());
    return TGridWorkbook::GetLeftCol();
}

void TGridBookFake::SetLeftCol(int32_t col)
{
    Record("SetLeftCol", Arg(col));
    TGridWorkbook::SetLeftCol(col);
}

void TGridBookFake::ShowActiveCell()
{
    Record("ShowActiveCell", std::string());
    TGridWorkbook::ShowActiveCell();
}

// The log holds arguments, not results, so the returned text cannot be found there; the entry is
// just "GetText()".
std::u16string TGridBookFake::GetText() const
{
    Record("GetText", std::string());
    return TGridWorkbook::GetText();
}

void TGridBookFake::SetText(const std::u16string& text)
{
    Record("SetText", Arg(text));
    TGridWorkbook::SetText(text);
}

std::u16string TGridBookFake::GetEntry() const
{
    Record("GetEntry", std::string());
    return TGridWorkbook::GetEntry();
}

void TGridBookFake::SetEntry(const std::u16string& text)
{
    Record("SetEntry", Arg(text));
    TGridWorkbook::SetEntry(text);
}

std::u16string TGridBookFake::GetFormula() const
{
    Record("GetFormula", std::string());
    return TGridWorkbook::GetFormula();
}

void TGridBookFake::SetFormula(const std::u16string& formula)
{
    Record("SetFormula", Arg(formula));
    TGridWorkbook::SetFormula(formula);
}

std::u16string TGridBookFake::GetCellText(int32_t row, int32_t col) const
{
    Record("GetCellText", Arg(row) + ", " + Arg(col));
    return TGridWorkbook::GetCellText(row, col);
}

// Arguments are logged in declaration order, row before column, so text Total for row 2 and column
// 3 gives SetCellText(2, 3, "Total"). A swapped row and column in the calling code shows up as
// swapped numbers here.
void TGridBookFake::SetCellText(int32_t row, int32_t col, const std::u16string& text)
{
    Record("SetCellText", Arg(row) + ", " + Arg(col) + ", " + Arg(text));
    TGridWorkbook::SetCellText(row, col, text);
}

double TGridBookFake::GetCellNumber(int32_t row, int32_t col) const
{
    Record("GetCellNumber", Arg(row) + ", " + Arg(col));
    return TGridWorkbook::GetCellNumber(row, col);
}

// The entry rounds the value to six significant digits, but the model receives the full double:
// 1234567.0 is logged as 1.23457e+06 and stored unrounded by this call. Check precision through
// the model, not the log.
void TGridBookFake::SetCellNumber(int32_t row, int32_t col, double value)
{
    Record("SetCellNumber", Arg(row) + ", " + Arg(col) + ", " + Arg(value));
    TGridWorkbook::SetCellNumber(row, col, value);
}

std::u16string TGridBookFake::GetCellFormula(int32_t row, int32_t col) const
{
    Record("GetCellFormula", Arg(row) + ", " + Arg(col));
    return TGridWorkbook::GetCellFormula(row, col);
}

void TGridBookFake::SetCellFormula(int32_t row, int32_t col, const std::u16string& formula)
{
    Record("SetCellFormula", Arg(row) + ", " + Arg(col) + ", " + Arg(formula));
    TGridWorkbook::SetCellFormula(row, col, formula);
}

std::u16string TGridBookFake::FormatCellRef(int32_t row, int32_t col, bool absolute) const
{
    Record("FormatCellRef", Arg(row) + ", " + Arg(col) + ", " + Arg(absolute));
    return TGridWorkbook::FormatCellRef(row, col, absolute);
}

std::u16string TGridBookFake::GetNumberFormat() const
{
    Record("GetNumberFormat", std::string());
    return TGridWorkbook::GetNumberFormat();
}

void TGridBookFake::SetNumberFormat(const std::u16string& format)
{
    Record("SetNumberFormat", Arg(format));
    TGridWorkbook::SetNumberFormat(format);
}

// All nine parameters are outputs, so the entry is nine & marks whatever the font. The number of
// marks has to follow the parameter list if that changes.
void TGridBookFake::GetFont(std::u16string& name, int16_t& size, bool& bold, bool& italic, bool& underline,
                            bool& strikeOut, int32_t& color, bool& outline, bool& shadow) const
{
    Record("GetFont",
           std::string("&") + ", " + std::string("&") + ", " + std::string("&") + ", " + std::string("&") + ", " +
               std::string("&") + ", " + std::string("&") + ", " + std::string("&") + ", " + std::string("&") + ", " +
               std::string("&"));
    TGridWorkbook::GetFont(name, size, bold, italic, underline, strikeOut, color, outline, shadow);
}

// The log order must mirror the parameter list by hand. The six flags all print as true or false,
// so two of them swapped in the Record line would compile and go unnoticed: name Body, size 10,
// bold alone and color 0 should read SetFont("Body", 10, true, false, false, false, 0, false,
// false).
void TGridBookFake::SetFont(const std::u16string& name, int16_t size, bool bold, bool italic, bool underline,
                            bool strikeOut, int32_t color, bool outline, bool shadow)
{
    Record("SetFont",
           Arg(name) + ", " + Arg(size) + ", " + Arg(bold) + ", " + Arg(italic) + ", " + Arg(underline) + ", " +
               Arg(strikeOut) + ", " + Arg(color) + ", " + Arg(outline) + ", " + Arg(shadow));
    TGridWorkbook::SetFont(name, size, bold, italic, underline, strikeOut, color, outline, shadow);
}

void TGridBookFake::SetDefaultFont(const std::u16string& name, int16_t size)
{
    Record("SetDefaultFont", Arg(name) + ", " + Arg(size));
    TGridWorkbook::SetDefaultFont(name, size);
}

void TGridBookFake::GetAlignment(int16_t& horizontal, bool& wrap, int16_t& vertical, int16_t& orientation) const
{
    Record("GetAlignment",
           std::string("&") + ", " + std::string("&") + ", " + std::string("&") + ", " + std::string("&"));
    TGridWorkbook::GetAlignment(horizontal, wrap, vertical, orientation);
}

void TGridBookFake::SetAlignment(int16_t horizontal, bool wrap, int16_t vertical, int16_t orientation)
{
    Record("SetAlignment", Arg(horizontal) + ", " + Arg(wrap) + ", " + Arg(vertical) + ", " + Arg(orientation));
    TGridWorkbook::SetAlignment(horizontal, wrap, vertical, orientation);
}

void TGridBookFake::GetPattern(int16_t& pattern, int32_t& foreColor, int32_t& backColor) const
{
    Record("GetPattern", std::string("&") + ", " + std::string("&") + ", " + std::string("&"));
    TGridWorkbook::GetPattern(pattern, foreColor, backColor);
}

void TGridBookFake::SetPattern(int16_t pattern, int32_t foreColor, int32_t backColor)
{
    Record("SetPattern", Arg(pattern) + ", " + Arg(foreColor) + ", " + Arg(backColor));
    TGridWorkbook::SetPattern(pattern, foreColor, backColor);
}

// Six int16_t values come first and then five int32_t colors, in the order outline, left, right,
// top, bottom for both groups, with shade between them. Colors are logged in decimal, so 0xFF0000
// appears as 16711680.
void TGridBookFake::SetBorder(int16_t outline, int16_t left, int16_t right, int16_t top, int16_t bottom, int16_t shade,
                              int32_t outlineColor, int32_t leftColor, int32_t rightColor, int32_t topColor,
                              int32_t bottomColor)
{
    Record("SetBorder",
           Arg(outline) + ", " + Arg(left) + ", " + Arg(right) + ", " + Arg(top) + ", " + Arg(bottom) + ", " +
               Arg(shade) + ", " + Arg(outlineColor) + ", " + Arg(leftColor) + ", " + Arg(rightColor) + ", " +
               Arg(topColor) + ", " + Arg(bottomColor));
    TGridWorkbook::SetBorder(outline, left, right, top, bottom, shade, outlineColor, leftColor, rightColor, topColor,
                             bottomColor);
}

void TGridBookFake::FormatCurrency()
{
    Record("FormatCurrency", std::string());
    TGridWorkbook::FormatCurrency();
}

void TGridBookFake::FormatFixed()
{
    Record("FormatFixed", std::string());
    TGridWorkbook::FormatFixed();
}

void TGridBookFake::FormatPercent()
{
    Record("FormatPercent", std::string());
    TGridWorkbook::FormatPercent();
}

int32_t TGridBookFake::GetPaletteEntry(int32_t index) const
{
    Record("GetPaletteEntry", Arg(index));
    return TGridWorkbook::GetPaletteEntry(index);
}

void TGridBookFake::SetPaletteEntry(int32_t index, int32_t color)
{
    Record("SetPaletteEntry", Arg(index) + ", " + Arg(color));
    TGridWorkbook::SetPaletteEntry(index, color);
}

void TGridBookFake::InsertCells(int16_t shift)
{
    Record("InsertCells", Arg(shift));
    TGridWorkbook::InsertCells(shift);
}

void TGridBookFake::DeleteCells(int16_t shift)
{
    Record("DeleteCells", Arg(shift));
    TGridWorkbook::DeleteCells(shift);
}

int16_t TGridBookFake::GetColWidth(int32_t col) const
{
    Record("GetColWidth", Arg(col));
    return TGridWorkbook::GetColWidth(col);
}

void TGridBookFake::SetColWidth(int32_t col, int16_t width)
{
    Record("SetColWidth", Arg(col) + ", " + Arg(width));
    TGridWorkbook::SetColWidth(col, width);
}

int16_t TGridBookFake::GetRowHeight(int32_t row) const
{
    Record("GetRowHeight", Arg(row));
    return TGridWorkbook::GetRowHeight(row);
}

void TGridBookFake::SetRowHeight(int32_t row, int16_t height)
{
    Record("SetRowHeight", Arg(row) + ", " + Arg(height));
    TGridWorkbook::SetRowHeight(row, height);
}

// The two corners are logged as given, without putting them in order, followed by the flag:
// "SetRowHeightAuto(1, 1, 5, 3, true)".
void TGridBookFake::SetRowHeightAuto(int32_t row1, int32_t col1, int32_t row2, int32_t col2, bool autoHeight)
{
    Record("SetRowHeightAuto",
           Arg(row1) + ", " + Arg(col1) + ", " + Arg(row2) + ", " + Arg(col2) + ", " + Arg(autoHeight));
    TGridWorkbook::SetRowHeightAuto(row1, col1, row2, col2, autoHeight);
}

bool TGridBookFake::GetColHidden(int32_t col) const
{
    Record("GetColHidden", Arg(col));
    return TGridWorkbook::GetColHidden(col);
}

void TGridBookFake::SetColHidden(int32_t col, bool hidden)
{
    Record("SetColHidden", Arg(col) + ", " + Arg(hidden));
    TGridWorkbook::SetColHidden(col, hidden);
}

bool TGridBookFake::GetRowHidden(int32_t row) const
{
    Record("GetRowHidden", Arg(row));
    return TGridWorkbook::GetRowHidden(row);
}

void TGridBookFake::SetRowHidden(int32_t row, bool hidden)
{
    Record("SetRowHidden", Arg(row) + ", " + Arg(hidden));
    TGridWorkbook::SetRowHidden(row, hidden);
}

// The three keys are logged even when a caller has no use for some of them, so an expected entry
// needs all eight values, with byRows between the range and the keys.
void TGridBookFake::SortRange(int32_t row1, int32_t col1, int32_t row2, int32_t col2, bool byRows, int32_t key1,
                              int32_t key2, int32_t key3)
{
    Record("SortRange",
           Arg(row1) + ", " + Arg(col1) + ", " + Arg(row2) + ", " + Arg(col2) + ", " + Arg(byRows) + ", " + Arg(key1) +
               ", " + Arg(key2) + ", " + Arg(key3));
    TGridWorkbook::SortRange(row1, col1, row2, col2, byRows, key1, key2, key3);
}

int32_t TGridBookFake::GetNumSheets() const
{
    Record("GetNumSheets", std::string());
    return TGridWorkbook::GetNumSheets();
}

void TGridBookFake::SetNumSheets(int32_t count)
{
    Record("SetNumSheets", Arg(count));
    TGridWorkbook::SetNumSheets(count);
}

int32_t TGridBookFake::GetSheet() const
{
    Record("GetSheet", std::string());
    return TGridWorkbook::GetSheet();
}

void TGridBookFake::SetSheet(int32_t sheet)
{
    Record("SetSheet", Arg(sheet));
    TGridWorkbook::SetSheet(sheet);
}

std::u16string TGridBookFake::GetSheetName(int32_t sheet) const
{
    Record("GetSheetName", Arg(sheet));
    return TGridWorkbook::GetSheetName(sheet);
}

void TGridBookFake::SetSheetName(int32_t sheet, const std::u16string& name)
{
    Record("SetSheetName", Arg(sheet) + ", " + Arg(name));
    TGridWorkbook::SetSheetName(sheet, name);
}

bool TGridBookFake::GetSheetSelected(int32_t sheet) const
{
    Record("GetSheetSelected", Arg(sheet));
    return TGridWorkbook::GetSheetSelected(sheet);
}

void TGridBookFake::SetSheetSelected(int32_t sheet, bool selected)
{
    Record("SetSheetSelected", Arg(sheet) + ", " + Arg(selected));
    TGridWorkbook::SetSheetSelected(sheet, selected);
}

// Logged apart from InsertSheets: CallsOf("InsertSheet") does not return entries of the plural
// member, and a failure queued for one name leaves the other alone.
void TGridBookFake::InsertSheet()
{
    Record("InsertSheet", std::string());
    TGridWorkbook::InsertSheet();
}

void TGridBookFake::InsertSheets(int32_t first, int32_t count)
{
    Record("InsertSheets", Arg(first) + ", " + Arg(count));
    TGridWorkbook::InsertSheets(first, count);
}

void TGridBookFake::DeleteSheets(int32_t first, int32_t count)
{
    Record("DeleteSheets", Arg(first) + ", " + Arg(count));
    TGridWorkbook::DeleteSheets(first, count);
}

void TGridBookFake::MoveSheet(int32_t from, int32_t to)
{
    Record("MoveSheet", Arg(from) + ", " + Arg(to));
    TGridWorkbook::MoveSheet(from, to);
}

void TGridBookFake::CopyToClipboard()
{
    Record("CopyToClipboard", std::string());
    TGridWorkbook::CopyToClipboard();
}

void TGridBookFake::CutToClipboard()
{
    Record("CutToClipboard", std::string());
    TGridWorkbook::CutToClipboard();
}

void TGridBookFake::PasteFromClipboard()
{
    Record("PasteFromClipboard", std::string());
    TGridWorkbook::PasteFromClipboard();
}

void TGridBookFake::PasteSpecial()
{
    Record("PasteSpecial", std::string());
    TGridWorkbook::PasteSpecial();
}

void TGridBookFake::ClearSelection()
{
    Record("ClearSelection", std::string());
    TGridWorkbook::ClearSelection();
}

void TGridBookFake::StartEdit()
{
    Record("StartEdit", std::string());
    TGridWorkbook::StartEdit();
}

bool TGridBookFake::IsEditing() const
{
    Record("IsEditing", std::string());
    return TGridWorkbook::IsEditing();
}

int16_t TGridBookFake::GetMode() const
{
    Record("GetMode", std::string());
    return TGridWorkbook::GetMode();
}

void TGridBookFake::SetMode(int16_t mode)
{
    Record("SetMode", Arg(mode));
    TGridWorkbook::SetMode(mode);
}

int32_t TGridBookFake::GetFirstObject() const
{
    Record("GetFirstObject", std::string());
    return TGridWorkbook::GetFirstObject();
}

// Walking the objects leaves one entry per step, each with the id that was passed in and not the
// one returned, so a result can be seen in the log only when it is handed to the next call.
int32_t TGridBookFake::GetNextObject(int32_t id) const
{
    Record("GetNextObject", Arg(id));
    return TGridWorkbook::GetNextObject(id);
}

int16_t TGridBookFake::GetObjectType(int32_t id) const
{
    Record("GetObjectType", Arg(id));
    return TGridWorkbook::GetObjectType(id);
}

void TGridBookFake::SelectObject(int32_t id)
{
    Record("SelectObject", Arg(id));
    TGridWorkbook::SelectObject(id);
}

int16_t TGridBookFake::GetSelectedObjectCount() const
{
    Record("GetSelectedObjectCount", std::string());
    return TGridWorkbook::GetSelectedObjectCount();
}

// The id is an output and appears as & in fifth place, between the coordinates and the picture,
// which is reduced to its size. Corners 1.5, 2, 4 and 6.25 with a 1024-byte picture, map mode 1
// and extents 100 and 200 give "CreatePictureObject(1.5, 2, 4, 6.25, &, 1024 bytes, 1, 100, 200)".
void TGridBookFake::CreatePictureObject(float x1, float y1, float x2, float y2, int32_t& id,
                                        const std::vector<uint8_t>& picture, int32_t mapMode, int32_t extentX,
                                        int32_t extentY)
{
    Record("CreatePictureObject",
           Arg(x1) + ", " + Arg(y1) + ", " + Arg(x2) + ", " + Arg(y2) + ", " + std::string("&") + ", " + Arg(picture) +
               ", " + Arg(mapMode) + ", " + Arg(extentX) + ", " + Arg(extentY));
    TGridWorkbook::CreatePictureObject(x1, y1, x2, y2, id, picture, mapMode, extentX, extentY);
}

void TGridBookFake::Refresh()
{
    Record("Refresh", std::string());
    TGridWorkbook::Refresh();
}

bool TGridBookFake::GetRepaint() const
{
    Record("GetRepaint", std::string());
    return TGridWorkbook::GetRepaint();
}

void TGridBookFake::SetRepaint(bool repaint)
{
    Record("SetRepaint", Arg(repaint));
    TGridWorkbook::SetRepaint(repaint);
}

bool TGridBookFake::GetVisible() const
{
    Record("GetVisible", std::string());
    return TGridWorkbook::GetVisible();
}

void TGridBookFake::SetVisible(bool visible)
{
    Record("SetVisible", Arg(visible));
    TGridWorkbook::SetVisible(visible);
}

void TGridBookFake::SetFocus()
{
    Record("SetFocus", std::string());
    TGridWorkbook::SetFocus();
}

bool TGridBookFake::Focused() const
{
    Record("Focused", std::string());
    return TGridWorkbook::Focused();
}

int16_t TGridBookFake::GetMousePointer() const
{
    Record("GetMousePointer", std::string());
    return TGridWorkbook::GetMousePointer();
}

void TGridBookFake::SetMousePointer(int16_t pointer)
{
    Record("SetMousePointer", Arg(pointer));
    TGridWorkbook::SetMousePointer(pointer);
}

bool TGridBookFake::GetShowGridLines() const
{
    Record("GetShowGridLines", std::string());
    return TGridWorkbook::GetShowGridLines();
}

void TGridBookFake::SetShowGridLines(bool show)
{
    Record("SetShowGridLines", Arg(show));
    TGridWorkbook::SetShowGridLines(show);
}

int16_t TGridBookFake::GetShowSelections() const
{
    Record("GetShowSelections", std::string());
    return TGridWorkbook::GetShowSelections();
}

void TGridBookFake::SetShowSelections(int16_t show)
{
    Record("SetShowSelections", Arg(show));
    TGridWorkbook::SetShowSelections(show);
}

bool TGridBookFake::GetShowEditBar() const
{
    Record("GetShowEditBar", std::string());
    return TGridWorkbook::GetShowEditBar();
}

void TGridBookFake::SetShowEditBar(bool show)
{
    Record("SetShowEditBar", Arg(show));
    TGridWorkbook::SetShowEditBar(show);
}

int16_t TGridBookFake::GetViewScale() const
{
    Record("GetViewScale", std::string());
    return TGridWorkbook::GetViewScale();
}

void TGridBookFake::SetViewScale(int16_t scale)
{
    Record("SetViewScale", Arg(scale));
    TGridWorkbook::SetViewScale(scale);
}

bool TGridBookFake::GetAutoRecalc() const
{
    Record("GetAutoRecalc", std::string());
    return TGridWorkbook::GetAutoRecalc();
}

void TGridBookFake::SetAutoRecalc(bool autoRecalc)
{
    Record("SetAutoRecalc", Arg(autoRecalc));
    TGridWorkbook::SetAutoRecalc(autoRecalc);
}

bool TGridBookFake::GetModified() const
{
    Record("GetModified", std::string());
    return TGridWorkbook::GetModified();
}

void TGridBookFake::SetModified(bool modified)
{
    Record("SetModified", Arg(modified));
    TGridWorkbook::SetModified(modified);
}

bool TGridBookFake::GetPrintGridLines() const
{
    Record("GetPrintGridLines", std::string());
    return TGridWorkbook::GetPrintGridLines();
}

void TGridBookFake::SetPrintGridLines(bool value)
{
    Record("SetPrintGridLines", Arg(value));
    TGridWorkbook::SetPrintGridLines(value);
}

bool TGridBookFake::GetPrintRowHeading() const
{
    Record("GetPrintRowHeading", std::string());
    return TGridWorkbook::GetPrintRowHeading();
}

void TGridBookFake::SetPrintRowHeading(bool value)
{
    Record("SetPrintRowHeading", Arg(value));
    TGridWorkbook::SetPrintRowHeading(value);
}

bool TGridBookFake::GetPrintColHeading() const
{
    Record("GetPrintColHeading", std::string());
    return TGridWorkbook::GetPrintColHeading();
}

void TGridBookFake::SetPrintColHeading(bool value)
{
    Record("SetPrintColHeading", Arg(value));
    TGridWorkbook::SetPrintColHeading(value);
}

bool TGridBookFake::GetPrintHCenter() const
{
    Record("GetPrintHCenter", std::string());
    return TGridWorkbook::GetPrintHCenter();
}

void TGridBookFake::SetPrintHCenter(bool value)
{
    Record("SetPrintHCenter", Arg(value));
    TGridWorkbook::SetPrintHCenter(value);
}

bool TGridBookFake::GetPrintVCenter() const
{
    Record("GetPrintVCenter", std::string());
    return TGridWorkbook::GetPrintVCenter();
}

void TGridBookFake::SetPrintVCenter(bool value)
{
    Record("SetPrintVCenter", Arg(value));
    TGridWorkbook::SetPrintVCenter(value);
}

bool TGridBookFake::GetPrintLeftToRight() const
{
    Record("GetPrintLeftToRight", std::string());
    return TGridWorkbook::GetPrintLeftToRight();
}

void TGridBookFake::SetPrintLeftToRight(bool value)
{
    Record("SetPrintLeftToRight", Arg(value));
    TGridWorkbook::SetPrintLeftToRight(value);
}

bool TGridBookFake::GetPrintNoColor() const
{
    Record("GetPrintNoColor", std::string());
    return TGridWorkbook::GetPrintNoColor();
}

void TGridBookFake::SetPrintNoColor(bool value)
{
    Record("SetPrintNoColor", Arg(value));
    TGridWorkbook::SetPrintNoColor(value);
}

bool TGridBookFake::GetPrintLandscape() const
{
    Record("GetPrintLandscape", std::string());
    return TGridWorkbook::GetPrintLandscape();
}

void TGridBookFake::SetPrintLandscape(bool value)
{
    Record("SetPrintLandscape", Arg(value));
    TGridWorkbook::SetPrintLandscape(value);
}

std::u16string TGridBookFake::GetPrintHeader() const
{
    Record("GetPrintHeader", std::string());
    return TGridWorkbook::GetPrintHeader();
}

void TGridBookFake::SetPrintHeader(const std::u16string& value)
{
    Record("SetPrintHeader", Arg(value));
    TGridWorkbook::SetPrintHeader(value);
}

std::u16string TGridBookFake::GetPrintFooter() const
{
    Record("GetPrintFooter", std::string());
    return TGridWorkbook::GetPrintFooter();
}

void TGridBookFake::SetPrintFooter(const std::u16string& value)
{
    Record("SetPrintFooter", Arg(value));
    TGridWorkbook::SetPrintFooter(value);
}

double TGridBookFake::GetPrintLeftMargin() const
{
    Record("GetPrintLeftMargin", std::string());
    return TGridWorkbook::GetPrintLeftMargin();
}

// A margin of 0.75 is logged as 0.75 and one of 1.0 as 1, because %g drops trailing zeros;
// expected entries have to use the short form.
void TGridBookFake::SetPrintLeftMargin(double inches)
{
    Record("SetPrintLeftMargin", Arg(inches));
    TGridWorkbook::SetPrintLeftMargin(inches);
}

double TGridBookFake::GetPrintTopMargin() const
{
    Record("GetPrintTopMargin", std::string());
    return TGridWorkbook::GetPrintTopMargin();
}

void TGridBookFake::SetPrintTopMargin(double inches)
{
    Record("SetPrintTopMargin", Arg(inches));
    TGridWorkbook::SetPrintTopMargin(inches);
}

double TGridBookFake::GetPrintRightMargin() const
{
    Record("GetPrintRightMargin", std::string());
    return TGridWorkbook::GetPrintRightMargin();
}

void TGridBookFake::SetPrintRightMargin(double inches)
{
    Record("SetPrintRightMargin", Arg(inches));
    TGridWorkbook::SetPrintRightMargin(inches);
}

double TGridBookFake::GetPrintBottomMargin() const
{
    Record("GetPrintBottomMargin", std::string());
    return TGridWorkbook::GetPrintBottomMargin();
}

void TGridBookFake::SetPrintBottomMargin(double inches)
{
    Record("SetPrintBottomMargin", Arg(inches));
    TGridWorkbook::SetPrintBottomMargin(inches);
}

void TGridBookFake::GetPrintScale(int16_t& scale, bool& fitToPage, int32_t& pagesWide, int32_t& pagesTall) const
{
    Record("GetPrintScale",
           std::string("&") + ", " + std::string("&") + ", " + std::string("&") + ", " + std::string("&"));
    TGridWorkbook::GetPrintScale(scale, fitToPage, pagesWide, pagesTall);
}

// The page counts are int16_t here but int32_t in GetPrintScale, so a count read there has to fit
// 16 bits to be passed back unchanged.
void TGridBookFake::SetPrintScale(int16_t scale, bool fitToPage, int16_t pagesWide, int16_t pagesTall)
{
    Record("SetPrintScale", Arg(scale) + ", " + Arg(fitToPage) + ", " + Arg(pagesWide) + ", " + Arg(pagesTall));
    TGridWorkbook::SetPrintScale(scale, fitToPage, pagesWide, pagesTall);
}

void TGridBookFake::SetPrintAreaFromSelection()
{
    Record("SetPrintAreaFromSelection", std::string());
    TGridWorkbook::SetPrintAreaFromSelection();
}

void TGridBookFake::AddPageBreak()
{
    Record("AddPageBreak", std::string());
    TGridWorkbook::AddPageBreak();
}

void TGridBookFake::RemovePageBreak()
{
    Record("RemovePageBreak", std::string());
    TGridWorkbook::RemovePageBreak();
}

std::optional<ov::TPrinterSettings> TGridBookFake::GetPrintDevMode() const
{
    Record("GetPrintDevMode", std::string());
    return TGridWorkbook::GetPrintDevMode();
}

// An unset value is logged as "SetPrintDevMode(none)" and still handed to the base class. For a
// set one the entry names just the device, so other changed settings have to be checked through
// GetPrintDevMode.
void TGridBookFake::SetPrintDevMode(const std::optional<ov::TPrinterSettings>& settings)
{
    Record("SetPrintDevMode", Arg(settings));
    TGridWorkbook::SetPrintDevMode(settings);
}

// The canvas is logged as & because it has no text form, and rows and cols are marked the same way
// as outputs. The thirteen log fields follow the parameter order, so the numbers after the second
// and third & are the scale pair and then the reference size.
void TGridBookFake::DrawRange(ov::TCanvas& canvas, int32_t x, int32_t y, int32_t cx, int32_t cy, int32_t startRow,
                              int32_t startCol, int32_t& rows, int32_t& cols, int32_t scaleNum, int32_t scaleDen,
                              int32_t refWidth, int32_t refHeight)
{
    Record("DrawRange",
           std::string("&") + ", " + Arg(x) + ", " + Arg(y) + ", " + Arg(cx) + ", " + Arg(cy) + ", " + Arg(startRow) +
               ", " + Arg(startCol) + ", " + std::string("&") + ", " + std::string("&") + ", " + Arg(scaleNum) + ", " +
               Arg(scaleDen) + ", " + Arg(refWidth) + ", " + Arg(refHeight));
    TGridWorkbook::DrawRange(canvas, x, y, cx, cy, startRow, startCol, rows, cols, scaleNum, scaleDen, refWidth,
                             refHeight);
}

// Unlike ShowDialog, this forwards to the base class even when showDialog is true, and it does not
// itself look at the replies queued with AnswerDialog.
void TGridBookFake::PrintWorkbook(bool showDialog)
{
    Record("PrintWorkbook", Arg(showDialog));
    TGridWorkbook::PrintWorkbook(showDialog);
}

// The path is already a narrow string and is logged without conversion, and the file type is an
// output here: LoadFile("budget.dat", &). SaveFile takes the type as an input and logs its number.
void TGridBookFake::LoadFile(const std::string& path, int16_t& fileType)
{
    Record("LoadFile", Arg(path) + ", " + std::string("&"));
    TGridWorkbook::LoadFile(path, fileType);
}

void TGridBookFake::SaveFile(const std::string& path, int16_t fileType)
{
    Record("SaveFile", Arg(path) + ", " + Arg(fileType));
    TGridWorkbook::SaveFile(path, fileType);
}

// The model alone is reset from here. The recorded calls, queued failures and dialog replies are
// not cleared, so entries from before the reset stay in the log.
void TGridBookFake::ResetWorkbook()
{
    Record("ResetWorkbook", std::string());
    TGridWorkbook::ResetWorkbook();
}

void TGridBookFake::PrepareSnapshot()
{
    Record("PrepareSnapshot", std::string());
    TGridWorkbook::PrepareSnapshot();
}

// The snapshot is filled by the base call, so it is logged as & and its size is not known at this
// point. LoadFromHandle takes the same bytes as input and logs their count, for example
// "LoadFromHandle(2048 bytes, 5)".
void TGridBookFake::SaveToHandle(std::vector<uint8_t>& snapshot, int16_t type) const
{
    Record("SaveToHandle", std::string("&") + ", " + Arg(type));
    TGridWorkbook::SaveToHandle(snapshot, type);
}

void TGridBookFake::LoadFromHandle(const std::vector<uint8_t>& snapshot, int16_t type)
{
    Record("LoadFromHandle", Arg(snapshot) + ", " + Arg(type));
    TGridWorkbook::LoadFromHandle(snapshot, type);
}

// Replaces the base behaviour instead of forwarding to it, so no base class dialog is opened from
// here. A queued failure throws from Record before a reply is taken, which leaves that reply for
// the next showing. With two replies queued for a dialog, the first two calls run them in turn and
// the third counts as cancelled and changes nothing further.
void TGridBookFake::ShowDialog(EGridDialog dialog)
{
    Record("ShowDialog", Arg(dialog));
    auto it = answers_.find(dialog);
    if (it == answers_.end() || it->second.empty()) return;  // the user cancelled
    // The reply is moved out and removed before it runs. It can then queue more replies or show
    // the same dialog again without picking itself up a second time, and it stays used up even if
    // it throws.
    auto answer = std::move(it->second.front());
    it->second.pop_front();
    // The reply works on the fake, so wrapped members it calls are logged after the ShowDialog
    // entry and can hit queued failures, whose exceptions pass through to the caller of
    // ShowDialog.
    answer(*this);
}
}  // namespace ov::grid
