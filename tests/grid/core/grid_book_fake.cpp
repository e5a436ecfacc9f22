// TGridBookFake: logging of member calls around the model.
#include "tests/grid/core/grid_book_fake.h"

#include <cstdio>

#include "platform/core/unicode.h"

namespace ov::grid {

namespace {

// Wraps the workbook model so that a test can check which members were called, make a call fail,
// and script what happens in a dialog. An override turns its arguments into text with the Arg
// overloads, opens a TCallScope, then runs the model's own version of the member. The scope counts
// nesting in depth_, and at the outermost level Record adds a line such as SetActiveCell(3, 2) to
// calls_ and throws if a failure is queued under that name. Tests queue failures and dialog
// answers beforehand and read the log afterwards. ShowDialog differs from the other overrides: it
// runs a queued answer and does not forward to the model.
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
// Gives at most six significant digits, so close values can log alike: 0.1 gives 0.1, 1.0 gives 1,
// and 1234567 gives 1.23457e+06. An expected log line must use this short form, not the full
// value.
std::string Arg(double v)
{
    // The longest %g results, such as -1.23457e-308, take 13 characters plus the terminator, so 32
    // bytes leave ample room.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}
// Widening a float exposes its rounding error, but the six digits kept by the double overload hide
// it again: 0.1f becomes about 0.100000001 and still logs as 0.1.
std::string Arg(float v)
{
    return Arg(double(v));
}
// Takes std::string values, not bare literals. Arg("x") would choose the bool overload, because
// pointer to bool is a standard conversion and ranks above the conversion to std::string, and the
// log would read true. This is why the & markers further down are joined in directly and not
// passed through Arg.
std::string Arg(const std::string& v)
{
    return "\"" + v + "\"";
}
// Converts to UTF-8 so that wide and narrow text can share one log line. The content goes between
// the quotes unchanged, with no escaping, so an empty text logs as a bare pair of quotes and stays
// visible as an argument.
std::string Arg(const std::u16string& v)
{
    return "\"" + ov::Utf16ToUtf8(v) + "\"";
}
// Logs only the length, which keeps binary data out of the log. Two different buffers of 3 bytes
// both read "3 bytes", so a test that cares about the content has to check it in another way.
std::string Arg(const std::vector<uint8_t>& v)
{
    return std::to_string(v.size()) + " bytes";
}
// Only the device name reaches the log, so settings that differ in other fields look the same. An
// absent value is the unquoted word none, which keeps it apart from a device that is really called
// "none", since that one appears in quotes.
std::string Arg(const std::optional<ov::TPrinterSettings>& v)
{
    return v ? "\"" + v->DeviceName + "\"" : "none";
}
// Logs the enumerator's numeric value, so expected lines for ShowDialog depend on the order or
// explicit values in EGridDialog. Renumbering that enum changes the log text.
std::string Arg(EGridDialog v)
{
    return std::to_string(int(v));
}

// Kind decides which field is read, and the other fields are ignored even if they are set. A
// Number kind holding 2.5 gives: number 2.5. The error case takes its wording from Text, the same
// field as the text case, so only the leading word tells them apart.
std::string Arg(const TGridBook::TCachedResult& v)
{
    switch (v.Kind) {
    case ECellKind::Number:
        return "number " + Arg(v.Number);
    case ECellKind::Text:
        return "text " + Arg(v.Text);
    case ECellKind::Boolean:
        return "boolean " + Arg(v.Boolean);
    case ECellKind::Error:
        return "error " + Arg(v.Text);
    // Takes in the remaining kinds, so a kind added to ECellKind logs as none until it gets a case
    // of its own here.
    default:
        return "none";
    }
}

}  // namespace

// Returns copies of the matching log lines in the order in which the calls were made, with their
// arguments. The result is empty if the member was not called from outside, and later calls do not
// alter a list already returned.
std::vector<std::string> TGridBookFake::CallsOf(const std::string& name) const
{
    std::vector<std::string> out;
    // The opening bracket is part of the comparison, so a name matches whole and not as a prefix:
    // "GetRow" finds GetRow() but not GetRowHeight(4), and "InsertSheet" does not pick up
    // InsertSheets(1, 2). A log line shorter than the name is simply unequal, because compare cuts
    // the range to the string's end.
    for (const auto& c : calls_)
        if (c.compare(0, name.size() + 1, name + "(") == 0) out.push_back(c);
    return out;
}

// Queues one failure per call under the given name, first in, first out. After
// FailNext("SaveFile", "a") and FailNext("SaveFile", "b"), the first outside SaveFile throws a,
// the second throws b and the third reaches the model. The name must equal the text that the
// override hands to TCallScope; a misspelt name raises no error and just stays queued.
void TGridBookFake::FailNext(const std::string& name, const std::string& message)
{
    failures_[name].push_back(message);
}

// Queues what the simulated user does the next time this dialog is shown. Each dialog has its own
// queue, and one answer serves one showing. The function receives the fake itself, so it can
// change the workbook as the real dialog would.
void TGridBookFake::AnswerDialog(EGridDialog dialog, std::function<void(TGridBookFake&)> answer)
{
    answers_[dialog].push_back(std::move(answer));
}

// Logs a call made from outside; calls the model makes to its own members are not logged.
class TGridBookFake::TCallScope {
public:
    // The argument text is built by the caller before this constructor runs, even for nested calls
    // whose text is then dropped. If building it throws, depth_ has not been touched yet.
    TCallScope(const TGridBookFake& fake, const char* name, const std::string& args) : fake_(fake)
    {
        // The old value is tested and the count goes up in either case. An outside call sees 0 and
        // is recorded; a call made by the model during it sees 1 or more and returns here, so it
        // neither enters the log nor uses up a queued failure. The early return still counts as a
        // finished constructor, so the destructor takes the increment back.
        if (fake_.depth_++ > 0) return;
        try {
            fake_.Record(name, args);
        } catch (...) {
            // When a constructor throws, the object's destructor does not run, so the increment
            // has to be undone here. Without this, one queued failure would leave depth_ at 1 for
            // good, and later outside calls would look nested and vanish from the log.
            --fake_.depth_;
            throw;
        }
    }
    // Also runs when the model throws, so the level is restored and the next outside call is
    // logged as usual.
    ~TCallScope() { --fake_.depth_; }
    // A copy would run the destructor a second time for a single increment and push depth_ below
    // zero, after which nested calls would be taken for outside ones.
    TCallScope(const TCallScope&) = delete;
    TCallScope& operator=(const TCallScope&) = delete;

private:
    // Const, because scopes are also opened from const getters. The bookkeeping members of the
    // fake are changed through this reference regardless, so they have to be mutable in the class.
    const TGridBookFake& fake_;
};

// Runs only for outermost calls and before the model's member. A queued failure therefore leaves
// the model untouched, as the throw leaves the override before it can forward.
void TGridBookFake::Record(const char* name, const std::string& args) const
{
    // Logged before the failure check, so a call that is made to fail still shows up in CallsOf.
    calls_.push_back(std::string(name) + "(" + args + ")");
    auto it = failures_.find(name);
    // An entry whose messages have been used up stays in the map with an empty queue, so finding
    // the name is not enough and the queue has to be tested too.
    if (it == failures_.end() || it->second.empty()) return;
    // Copied, not held by reference, because pop_front destroys the element. The pop has to come
    // before the throw, or the same failure would repeat on each later call.
    std::string message = it->second.front();
    it->second.pop_front();
    throw EGridError(message);
}

// Getters are logged like setters and can be made to fail in the same way. A test that reads the
// fake in its own checks therefore adds lines to the log, which matters when it compares the order
// or number of calls.
int32_t TGridBookFake::GetRow() const
{
    // The scope must be a named local. An unnamed temporary would end at the semicolon, depth_
    // would be back at 0 during the next line, and the model's inner calls would be logged as if
    // they came from outside.
    TCallScope scope(*this, "GetRow", std::string());
    // The class name in front is needed: a plain GetRow() would call this override again and
    // recurse without end. The return value is computed while the scope is still open.
    return TGridWorkbook::GetRow();
}

void TGridBookFake::SetRow(int32_t row)
{
    TCallScope scope(*this, "SetRow", Arg(row));
    TGridWorkbook::SetRow(row);
}

int32_t TGridBookFake::GetCol() const
{
    TCallScope scope(*this, "GetCol", std::string());
    return TGridWorkbook::GetCol();
}

void TGridBookFake::SetCol(int32_t col)
{
    TCallScope scope(*this, "SetCol", Arg(col));
    TGridWorkbook::SetCol(col);
}

// Reference parameters that receive results are logged as a bare &, giving GetActiveCell(&, &).
// The line is written before the model fills them in, so their contents at that point would mean
// nothing to a test.
void TGridBookFake::GetActiveCell(int32_t& row, int32_t& col) const
{
    TCallScope scope(*this, "GetActiveCell", std::string("&") + ", " + std::string("&"));
    TGridWorkbook::GetActiveCell(row, col);
}

void TGridBookFake::SetActiveCell(int32_t row, int32_t col)
{
    TCallScope scope(*this, "SetActiveCell", Arg(row) + ", " + Arg(col));
    TGridWorkbook::SetActiveCell(row, col);
}

int32_t TGridBookFake::GetSelStartRow() const
{
    TCallScope scope(*this, "GetSelStartRow", std::string());
    return TGridWorkbook::GetSelStartRow();
}

void TGridBookFake::SetSelStartRow(int32_t row)
{
    TCallScope scope(*this, "SetSelStartRow", Arg(row));
    TGridWorkbook::SetSelStartRow(row);
}

int32_t TGridBookFake::GetSelStartCol() const
{
    TCallScope scope(*this, "GetSelStartCol", std::string());
    return TGridWorkbook::GetSelStartCol();
}

void TGridBookFake::SetSelStartCol(int32_t col)
{
    TCallScope scope(*this, "SetSelStartCol", Arg(col));
    TGridWorkbook::SetSelStartCol(col);
}

int32_t TGridBookFake::GetSelEndRow() const
{
    TCallScope scope(*this, "GetSelEndRow", std::string());
    return TGridWorkbook::GetSelEndRow();
}

void TGridBookFake::SetSelEndRow(int32_t row)
{
    TCallScope scope(*this, "SetSelEndRow", Arg(row));
    TGridWorkbook::SetSelEndRow(row);
}

int32_t TGridBookFake::GetSelEndCol() const
{
    TCallScope scope(*this, "GetSelEndCol", std::string());
    return TGridWorkbook::GetSelEndCol();
}

void TGridBookFake::SetSelEndCol(int32_t col)
{
    TCallScope scope(*this, "SetSelEndCol", Arg(col));
    TGridWorkbook::SetSelEndCol(col);
}

// Only index is an input and is logged by value; the four corners are results. A query for index 0
// reads GetSelectionRange(0, &, &, &, &).
void TGridBookFake::GetSelectionRange(int16_t index, int32_t& row1, int32_t& col1, int32_t& row2, int32_t& col2) const
{
    TCallScope scope(*this, "GetSelectionRange",
                     Arg(index) + ", " + std::string("&") + ", " + std::string("&") + ", " + std::string("&") + ", " +
                         std::string("&"));
    TGridWorkbook::GetSelectionRange(index, row1, col1, row2, col2);
}

int32_t TGridBookFake::GetMinRow() const
{
    TCallScope scope(*this, "GetMinRow", std::string());
    return TGridWorkbook::GetMinRow();
}

int32_t TGridBookFake::GetMinCol() const
{
    TCallScope scope(*this, "GetMinCol", std::string());
    return TGridWorkbook::GetMinCol();
}

int32_t TGridBookFake::GetMaxRow() const
{
    TCallScope scope(*this, "GetMaxRow", std::string());
    return TGridWorkbook::GetMaxRow();
}

int32_t TGridBookFake::GetMaxCol() const
{
    TCallScope scope(*this, "GetMaxCol", std::string());
    return TGridWorkbook::GetMaxCol();
}

int32_t TGridBookFake::GetLastRow() const
{
    TCallScope scope(*this, "GetLastRow", std::string());
    return TGridWorkbook::GetLastRow();
}

int32_t TGridBookFake::GetRowLastCol(int32_t row) const
{
    TCallScope scope(*this, "GetRowLastCol", Arg(row));
    return TGridWorkbook::GetRowLastCol(row);
}

int32_t TGridBookFake::GetTopRow() const
{
    TCallScope scope(*this, "GetTopRow", std::string());
    return TGridWorkbook::GetTopRow();
}

void TGridBookFake::SetTopRow(int32_t row)
{
    TCallScope scope(*this, "SetTopRow", Arg(row));
    TGridWorkbook::SetTopRow(row);
}

int32_t TGridBookFake::GetLeftCol() const
{
    TCallScope scope(*this, "GetLeftCol", std::string());
    return TGridWorkbook::GetLeftCol();
}

void TGridBookFake::SetLeftCol(int32_t col)
{
    TCallScope scope(*this, "SetLeftCol", Arg(col));
    TGridWorkbook::SetLeftCol(col);
}

void TGridBookFake::ShowActiveCell()
{
    TCallScope scope(*this, "ShowActiveCell", std::string());
    TGridWorkbook::ShowActiveCell();
}

std::u16string TGridBookFake::GetText() const
{
    TCallScope scope(*this, "GetText", std::string());
    return TGridWorkbook::GetText();
}

// The text is logged exactly as the caller passed it, before the model has handled it, so the log
// shows the request and not what the cell ends up holding.
void TGridBookFake::SetText(const std::u16string& text)
{
    TCallScope scope(*this, "SetText", Arg(text));
    TGridWorkbook::SetText(text);
}

std::u16string TGridBookFake::GetEntry() const
{
    TCallScope scope(*this, "GetEntry", std::string());
    return TGridWorkbook::GetEntry();
}

void TGridBookFake::SetEntry(const std::u16string& text)
{
    TCallScope scope(*this, "SetEntry", Arg(text));
    TGridWorkbook::SetEntry(text);
}

std::u16string TGridBookFake::GetFormula() const
{
    TCallScope scope(*this, "GetFormula", std::string());
    return TGridWorkbook::GetFormula();
}

void TGridBookFake::SetFormula(const std::u16string& formula)
{
    TCallScope scope(*this, "SetFormula", Arg(formula));
    TGridWorkbook::SetFormula(formula);
}

std::u16string TGridBookFake::GetCellText(int32_t row, int32_t col) const
{
    TCallScope scope(*this, "GetCellText", Arg(row) + ", " + Arg(col));
    return TGridWorkbook::GetCellText(row, col);
}

void TGridBookFake::SetCellText(int32_t row, int32_t col, const std::u16string& text)
{
    TCallScope scope(*this, "SetCellText", Arg(row) + ", " + Arg(col) + ", " + Arg(text));
    TGridWorkbook::SetCellText(row, col, text);
}

double TGridBookFake::GetCellNumber(int32_t row, int32_t col) const
{
    TCallScope scope(*this, "GetCellNumber", Arg(row) + ", " + Arg(col));
    return TGridWorkbook::GetCellNumber(row, col);
}

void TGridBookFake::SetCellNumber(int32_t row, int32_t col, double value)
{
    TCallScope scope(*this, "SetCellNumber", Arg(row) + ", " + Arg(col) + ", " + Arg(value));
    TGridWorkbook::SetCellNumber(row, col, value);
}

std::u16string TGridBookFake::GetCellFormula(int32_t row, int32_t col) const
{
    TCallScope scope(*this, "GetCellFormula", Arg(row) + ", " + Arg(col));
    return TGridWorkbook::GetCellFormula(row, col);
}

void TGridBookFake::SetCellFormula(int32_t row, int32_t col, const std::u16string& formula)
{
    TCallScope scope(*this, "SetCellFormula", Arg(row) + ", " + Arg(col) + ", " + Arg(formula));
    TGridWorkbook::SetCellFormula(row, col, formula);
}

// Logs the formula and the cached result together, so a test can see that an importer passed on
// the stored value as well. Formula A1+1 with a cached number 3 reads SetImportedFormula("A1+1",
// number 3).
void TGridBookFake::SetImportedFormula(const std::u16string& formula, const TCachedResult& cached)
{
    TCallScope scope(*this, "SetImportedFormula", Arg(formula) + ", " + Arg(cached));
    TGridWorkbook::SetImportedFormula(formula, cached);
}

// The log holds only row2, col2 and the formula, as the signature has no first corner. A test that
// needs the start of the range has to look at the calls that came before this one.
void TGridBookFake::SetArrayFormula(int32_t row2, int32_t col2, const std::u16string& formula)
{
    TCallScope scope(*this, "SetArrayFormula", Arg(row2) + ", " + Arg(col2) + ", " + Arg(formula));
    TGridWorkbook::SetArrayFormula(row2, col2, formula);
}

// With an empty argument text the line is SetEmptyText(), brackets included, which is the form
// CallsOf searches for.
void TGridBookFake::SetEmptyText()
{
    TCallScope scope(*this, "SetEmptyText", "");
    TGridWorkbook::SetEmptyText();
}

// The sheet is logged last as a plain number, after two quoted texts: DefineName("Total", "A1",
// 0).
void TGridBookFake::DefineName(const std::u16string& name, const std::u16string& refersTo, int32_t sheet)
{
    TCallScope scope(*this, "DefineName", Arg(name) + ", " + Arg(refersTo) + ", " + Arg(sheet));
    TGridWorkbook::DefineName(name, refersTo, sheet);
}

bool TGridBookFake::GetDate1904() const
{
    TCallScope scope(*this, "GetDate1904", "");
    return TGridWorkbook::GetDate1904();
}

void TGridBookFake::SetDate1904(bool date1904)
{
    TCallScope scope(*this, "SetDate1904", Arg(date1904));
    TGridWorkbook::SetDate1904(date1904);
}

std::u16string TGridBookFake::FormatCellRef(int32_t row, int32_t col, bool absolute) const
{
    TCallScope scope(*this, "FormatCellRef", Arg(row) + ", " + Arg(col) + ", " + Arg(absolute));
    return TGridWorkbook::FormatCellRef(row, col, absolute);
}

std::u16string TGridBookFake::GetNumberFormat() const
{
    TCallScope scope(*this, "GetNumberFormat", std::string());
    return TGridWorkbook::GetNumberFormat();
}

void TGridBookFake::SetNumberFormat(const std::u16string& format)
{
    TCallScope scope(*this, "SetNumberFormat", Arg(format));
    TGridWorkbook::SetNumberFormat(format);
}

// All nine parameters are results, so the line is the same for each call and shows only that the
// font was asked for. SetFont below logs real values in the same order.
void TGridBookFake::GetFont(std::u16string& name, int16_t& size, bool& bold, bool& italic, bool& underline,
                            bool& strikeOut, int32_t& color, bool& outline, bool& shadow) const
{
    TCallScope scope(*this, "GetFont",
                     std::string("&") + ", " + std::string("&") + ", " + std::string("&") + ", " + std::string("&") +
                         ", " + std::string("&") + ", " + std::string("&") + ", " + std::string("&") + ", " +
                         std::string("&") + ", " + std::string("&"));
    TGridWorkbook::GetFont(name, size, bold, italic, underline, strikeOut, color, outline, shadow);
}

// The flags appear by position and without names: bold, italic, underline and strikeOut come
// before the colour, outline and shadow after it. A bold 10 point font with colour 0 reads
// SetFont("Sans", 10, true, false, false, false, 0, false, false).
void TGridBookFake::SetFont(const std::u16string& name, int16_t size, bool bold, bool italic, bool underline,
                            bool strikeOut, int32_t color, bool outline, bool shadow)
{
    TCallScope scope(*this, "SetFont",
                     Arg(name) + ", " + Arg(size) + ", " + Arg(bold) + ", " + Arg(italic) + ", " + Arg(underline) +
                         ", " + Arg(strikeOut) + ", " + Arg(color) + ", " + Arg(outline) + ", " + Arg(shadow));
    TGridWorkbook::SetFont(name, size, bold, italic, underline, strikeOut, color, outline, shadow);
}

void TGridBookFake::SetDefaultFont(const std::u16string& name, int16_t size)
{
    TCallScope scope(*this, "SetDefaultFont", Arg(name) + ", " + Arg(size));
    TGridWorkbook::SetDefaultFont(name, size);
}

void TGridBookFake::GetAlignment(int16_t& horizontal, bool& wrap, int16_t& vertical, int16_t& orientation) const
{
    TCallScope scope(*this, "GetAlignment",
                     std::string("&") + ", " + std::string("&") + ", " + std::string("&") + ", " + std::string("&"));
    TGridWorkbook::GetAlignment(horizontal, wrap, vertical, orientation);
}

void TGridBookFake::SetAlignment(int16_t horizontal, bool wrap, int16_t vertical, int16_t orientation)
{
    TCallScope scope(*this, "SetAlignment",
                     Arg(horizontal) + ", " + Arg(wrap) + ", " + Arg(vertical) + ", " + Arg(orientation));
    TGridWorkbook::SetAlignment(horizontal, wrap, vertical, orientation);
}

void TGridBookFake::GetPattern(int16_t& pattern, int32_t& foreColor, int32_t& backColor) const
{
    TCallScope scope(*this, "GetPattern", std::string("&") + ", " + std::string("&") + ", " + std::string("&"));
    TGridWorkbook::GetPattern(pattern, foreColor, backColor);
}

void TGridBookFake::SetPattern(int16_t pattern, int32_t foreColor, int32_t backColor)
{
    TCallScope scope(*this, "SetPattern", Arg(pattern) + ", " + Arg(foreColor) + ", " + Arg(backColor));
    TGridWorkbook::SetPattern(pattern, foreColor, backColor);
}

// Six 16-bit values come first and five colours after them. Shade has no colour of its own, so the
// colour list is one shorter and the two groups do not pair up beyond bottom.
void TGridBookFake::SetBorder(int16_t outline, int16_t left, int16_t right, int16_t top, int16_t bottom, int16_t shade,
                              int32_t outlineColor, int32_t leftColor, int32_t rightColor, int32_t topColor,
                              int32_t bottomColor)
{
    TCallScope scope(*this, "SetBorder",
                     Arg(outline) + ", " + Arg(left) + ", " + Arg(right) + ", " + Arg(top) + ", " + Arg(bottom) + ", " +
                         Arg(shade) + ", " + Arg(outlineColor) + ", " + Arg(leftColor) + ", " + Arg(rightColor) + ", " +
                         Arg(topColor) + ", " + Arg(bottomColor));
    TGridWorkbook::SetBorder(outline, left, right, top, bottom, shade, outlineColor, leftColor, rightColor, topColor,
                             bottomColor);
}

void TGridBookFake::FormatCurrency()
{
    TCallScope scope(*this, "FormatCurrency", std::string());
    TGridWorkbook::FormatCurrency();
}

void TGridBookFake::FormatFixed()
{
    TCallScope scope(*this, "FormatFixed", std::string());
    TGridWorkbook::FormatFixed();
}

void TGridBookFake::FormatPercent()
{
    TCallScope scope(*this, "FormatPercent", std::string());
    TGridWorkbook::FormatPercent();
}

int32_t TGridBookFake::GetPaletteEntry(int32_t index) const
{
    TCallScope scope(*this, "GetPaletteEntry", Arg(index));
    return TGridWorkbook::GetPaletteEntry(index);
}

void TGridBookFake::SetPaletteEntry(int32_t index, int32_t color)
{
    TCallScope scope(*this, "SetPaletteEntry", Arg(index) + ", " + Arg(color));
    TGridWorkbook::SetPaletteEntry(index, color);
}

uint32_t TGridBookFake::GetCellFormatId() const
{
    TCallScope scope(*this, "GetCellFormatId", "");
    return TGridWorkbook::GetCellFormatId();
}

void TGridBookFake::SetCellFormatId(uint32_t id)
{
    // The cast is needed because Arg has no overload for uint32_t and the call would be ambiguous.
    // It affects the log only: an id above 2147483647 appears as a negative number, so 4294967295
    // logs as -1, while the model receives the id unchanged.
    TCallScope scope(*this, "SetCellFormatId", Arg(int32_t(id)));
    TGridWorkbook::SetCellFormatId(id);
}

void TGridBookFake::InsertCells(int16_t shift)
{
    TCallScope scope(*this, "InsertCells", Arg(shift));
    TGridWorkbook::InsertCells(shift);
}

void TGridBookFake::DeleteCells(int16_t shift)
{
    TCallScope scope(*this, "DeleteCells", Arg(shift));
    TGridWorkbook::DeleteCells(shift);
}

int16_t TGridBookFake::GetColWidth(int32_t col) const
{
    TCallScope scope(*this, "GetColWidth", Arg(col));
    return TGridWorkbook::GetColWidth(col);
}

void TGridBookFake::SetColWidth(int32_t col, int16_t width)
{
    TCallScope scope(*this, "SetColWidth", Arg(col) + ", " + Arg(width));
    TGridWorkbook::SetColWidth(col, width);
}

int16_t TGridBookFake::GetRowHeight(int32_t row) const
{
    TCallScope scope(*this, "GetRowHeight", Arg(row));
    return TGridWorkbook::GetRowHeight(row);
}

void TGridBookFake::SetRowHeight(int32_t row, int16_t height)
{
    TCallScope scope(*this, "SetRowHeight", Arg(row) + ", " + Arg(height));
    TGridWorkbook::SetRowHeight(row, height);
}

// The corners are logged as row1, col1, row2, col2, with the row first in each pair, followed by
// the flag: SetRowHeightAuto(1, 1, 5, 3, true).
void TGridBookFake::SetRowHeightAuto(int32_t row1, int32_t col1, int32_t row2, int32_t col2, bool autoHeight)
{
    TCallScope scope(*this, "SetRowHeightAuto",
                     Arg(row1) + ", " + Arg(col1) + ", " + Arg(row2) + ", " + Arg(col2) + ", " + Arg(autoHeight));
    TGridWorkbook::SetRowHeightAuto(row1, col1, row2, col2, autoHeight);
}

bool TGridBookFake::GetColHidden(int32_t col) const
{
    TCallScope scope(*this, "GetColHidden", Arg(col));
    return TGridWorkbook::GetColHidden(col);
}

void TGridBookFake::SetColHidden(int32_t col, bool hidden)
{
    TCallScope scope(*this, "SetColHidden", Arg(col) + ", " + Arg(hidden));
    TGridWorkbook::SetColHidden(col, hidden);
}

bool TGridBookFake::GetRowHidden(int32_t row) const
{
    TCallScope scope(*this, "GetRowHidden", Arg(row));
    return TGridWorkbook::GetRowHidden(row);
}

void TGridBookFake::SetRowHidden(int32_t row, bool hidden)
{
    TCallScope scope(*this, "SetRowHidden", Arg(row) + ", " + Arg(hidden));
    TGridWorkbook::SetRowHidden(row, hidden);
}

// Logs all three keys even if the caller uses fewer, so an expected line needs all eight values,
// for example SortRange(1, 1, 10, 3, true, 2, 0, 0).
void TGridBookFake::SortRange(int32_t row1, int32_t col1, int32_t row2, int32_t col2, bool byRows, int32_t key1,
                              int32_t key2, int32_t key3)
{
    TCallScope scope(*this, "SortRange",
                     Arg(row1) + ", " + Arg(col1) + ", " + Arg(row2) + ", " + Arg(col2) + ", " + Arg(byRows) + ", " +
                         Arg(key1) + ", " + Arg(key2) + ", " + Arg(key3));
    TGridWorkbook::SortRange(row1, col1, row2, col2, byRows, key1, key2, key3);
}

int32_t TGridBookFake::GetNumSheets() const
{
    TCallScope scope(*this, "GetNumSheets", std::string());
    return TGridWorkbook::GetNumSheets();
}

void TGridBookFake::SetNumSheets(int32_t count)
{
    TCallScope scope(*this, "SetNumSheets", Arg(count));
    TGridWorkbook::SetNumSheets(count);
}

int32_t TGridBookFake::GetSheet() const
{
    TCallScope scope(*this, "GetSheet", std::string());
    return TGridWorkbook::GetSheet();
}

void TGridBookFake::SetSheet(int32_t sheet)
{
    TCallScope scope(*this, "SetSheet", Arg(sheet));
    TGridWorkbook::SetSheet(sheet);
}

std::u16string TGridBookFake::GetSheetName(int32_t sheet) const
{
    TCallScope scope(*this, "GetSheetName", Arg(sheet));
    return TGridWorkbook::GetSheetName(sheet);
}

void TGridBookFake::SetSheetName(int32_t sheet, const std::u16string& name)
{
    TCallScope scope(*this, "SetSheetName", Arg(sheet) + ", " + Arg(name));
    TGridWorkbook::SetSheetName(sheet, name);
}

bool TGridBookFake::GetSheetSelected(int32_t sheet) const
{
    TCallScope scope(*this, "GetSheetSelected", Arg(sheet));
    return TGridWorkbook::GetSheetSelected(sheet);
}

void TGridBookFake::SetSheetSelected(int32_t sheet, bool selected)
{
    TCallScope scope(*this, "SetSheetSelected", Arg(sheet) + ", " + Arg(selected));
    TGridWorkbook::SetSheetSelected(sheet, selected);
}

// Logged apart from InsertSheets. If the model carries out one by calling the other on itself,
// only the member that the outside caller used is in the log.
void TGridBookFake::InsertSheet()
{
    TCallScope scope(*this, "InsertSheet", std::string());
    TGridWorkbook::InsertSheet();
}

void TGridBookFake::InsertSheets(int32_t first, int32_t count)
{
    TCallScope scope(*this, "InsertSheets", Arg(first) + ", " + Arg(count));
    TGridWorkbook::InsertSheets(first, count);
}

void TGridBookFake::DeleteSheets(int32_t first, int32_t count)
{
    TCallScope scope(*this, "DeleteSheets", Arg(first) + ", " + Arg(count));
    TGridWorkbook::DeleteSheets(first, count);
}

void TGridBookFake::MoveSheet(int32_t from, int32_t to)
{
    TCallScope scope(*this, "MoveSheet", Arg(from) + ", " + Arg(to));
    TGridWorkbook::MoveSheet(from, to);
}

void TGridBookFake::CopyToClipboard()
{
    TCallScope scope(*this, "CopyToClipboard", std::string());
    TGridWorkbook::CopyToClipboard();
}

void TGridBookFake::CutToClipboard()
{
    TCallScope scope(*this, "CutToClipboard", std::string());
    TGridWorkbook::CutToClipboard();
}

void TGridBookFake::PasteFromClipboard()
{
    TCallScope scope(*this, "PasteFromClipboard", std::string());
    TGridWorkbook::PasteFromClipboard();
}

void TGridBookFake::PasteSpecial()
{
    TCallScope scope(*this, "PasteSpecial", std::string());
    TGridWorkbook::PasteSpecial();
}

void TGridBookFake::ClearSelection()
{
    TCallScope scope(*this, "ClearSelection", std::string());
    TGridWorkbook::ClearSelection();
}

void TGridBookFake::StartEdit()
{
    TCallScope scope(*this, "StartEdit", std::string());
    TGridWorkbook::StartEdit();
}

bool TGridBookFake::IsEditing() const
{
    TCallScope scope(*this, "IsEditing", std::string());
    return TGridWorkbook::IsEditing();
}

int16_t TGridBookFake::GetMode() const
{
    TCallScope scope(*this, "GetMode", std::string());
    return TGridWorkbook::GetMode();
}

void TGridBookFake::SetMode(int16_t mode)
{
    TCallScope scope(*this, "SetMode", Arg(mode));
    TGridWorkbook::SetMode(mode);
}

int32_t TGridBookFake::GetFirstObject() const
{
    TCallScope scope(*this, "GetFirstObject", std::string());
    return TGridWorkbook::GetFirstObject();
}

int32_t TGridBookFake::GetNextObject(int32_t id) const
{
    TCallScope scope(*this, "GetNextObject", Arg(id));
    return TGridWorkbook::GetNextObject(id);
}

int16_t TGridBookFake::GetObjectType(int32_t id) const
{
    TCallScope scope(*this, "GetObjectType", Arg(id));
    return TGridWorkbook::GetObjectType(id);
}

void TGridBookFake::SelectObject(int32_t id)
{
    TCallScope scope(*this, "SelectObject", Arg(id));
    TGridWorkbook::SelectObject(id);
}

int16_t TGridBookFake::GetSelectedObjectCount() const
{
    TCallScope scope(*this, "GetSelectedObjectCount", std::string());
    return TGridWorkbook::GetSelectedObjectCount();
}

// The new object's id is a result and sits in the middle of the list, so its & is the fifth entry.
// Coordinates follow the six-digit form and the picture shows as a length: CreatePictureObject(1,
// 1, 3.5, 6, &, 120 bytes, 8, 0, 0).
void TGridBookFake::CreatePictureObject(float x1, float y1, float x2, float y2, int32_t& id,
                                        const std::vector<uint8_t>& picture, int32_t mapMode, int32_t extentX,
                                        int32_t extentY)
{
    TCallScope scope(*this, "CreatePictureObject",
                     Arg(x1) + ", " + Arg(y1) + ", " + Arg(x2) + ", " + Arg(y2) + ", " + std::string("&") + ", " +
                         Arg(picture) + ", " + Arg(mapMode) + ", " + Arg(extentX) + ", " + Arg(extentY));
    TGridWorkbook::CreatePictureObject(x1, y1, x2, y2, id, picture, mapMode, extentX, extentY);
}

// The points are reduced to their count, so a triangle's list ends the line with "3 points" and an
// empty list with "0 points". Wrong coordinates in the list do not show in the log.
void TGridBookFake::CreateShapeObject(float x1, float y1, float x2, float y2, int32_t& id, int16_t type,
                                      int32_t lineColor, int32_t fillColor, const std::u16string& text,
                                      const std::vector<TObjectPoint>& points)
{
    TCallScope scope(*this, "CreateShapeObject",
                     Arg(x1) + ", " + Arg(y1) + ", " + Arg(x2) + ", " + Arg(y2) + ", &, " + Arg(type) + ", " +
                         Arg(lineColor) + ", " + Arg(fillColor) + ", " + Arg(text) + ", " +
                         std::to_string(points.size()) + " points");
    TGridWorkbook::CreateShapeObject(x1, y1, x2, y2, id, type, lineColor, fillColor, text, points);
}

// Text, linked cell and list range are three quoted entries in a row. One that is not used still
// appears as an empty pair of quotes, which keeps the positions of the others fixed.
void TGridBookFake::CreateControlObject(float x1, float y1, float x2, float y2, int32_t& id, int16_t type,
                                        const std::u16string& text, const std::u16string& linkedCell,
                                        const std::u16string& listRange, int32_t value)
{
    TCallScope scope(*this, "CreateControlObject",
                     Arg(x1) + ", " + Arg(y1) + ", " + Arg(x2) + ", " + Arg(y2) + ", &, " + Arg(type) + ", " +
                         Arg(text) + ", " + Arg(linkedCell) + ", " + Arg(listRange) + ", " + Arg(value));
    TGridWorkbook::CreateControlObject(x1, y1, x2, y2, id, type, text, linkedCell, listRange, value);
}

// The source range is logged as the text the caller gave, so two spellings of the same range make
// different log lines.
void TGridBookFake::CreateChartObject(float x1, float y1, float x2, float y2, int32_t& id,
                                      const std::u16string& sourceRange, int32_t chartType)
{
    TCallScope scope(*this, "CreateChartObject",
                     Arg(x1) + ", " + Arg(y1) + ", " + Arg(x2) + ", " + Arg(y2) + ", &, " + Arg(sourceRange) + ", " +
                         Arg(chartType));
    TGridWorkbook::CreateChartObject(x1, y1, x2, y2, id, sourceRange, chartType);
}

void TGridBookFake::Refresh()
{
    TCallScope scope(*this, "Refresh", std::string());
    TGridWorkbook::Refresh();
}

bool TGridBookFake::GetRepaint() const
{
    TCallScope scope(*this, "GetRepaint", std::string());
    return TGridWorkbook::GetRepaint();
}

void TGridBookFake::SetRepaint(bool repaint)
{
    TCallScope scope(*this, "SetRepaint", Arg(repaint));
    TGridWorkbook::SetRepaint(repaint);
}

bool TGridBookFake::GetVisible() const
{
    TCallScope scope(*this, "GetVisible", std::string());
    return TGridWorkbook::GetVisible();
}

void TGridBookFake::SetVisible(bool visible)
{
    TCallScope scope(*this, "SetVisible", Arg(visible));
    TGridWorkbook::SetVisible(visible);
}

void TGridBookFake::SetFocus()
{
    TCallScope scope(*this, "SetFocus", std::string());
    TGridWorkbook::SetFocus();
}

bool TGridBookFake::Focused() const
{
    TCallScope scope(*this, "Focused", std::string());
    return TGridWorkbook::Focused();
}

int16_t TGridBookFake::GetMousePointer() const
{
    TCallScope scope(*this, "GetMousePointer", std::string());
    return TGridWorkbook::GetMousePointer();
}

void TGridBookFake::SetMousePointer(int16_t pointer)
{
    TCallScope scope(*this, "SetMousePointer", Arg(pointer));
    TGridWorkbook::SetMousePointer(pointer);
}

bool TGridBookFake::GetShowGridLines() const
{
    TCallScope scope(*this, "GetShowGridLines", std::string());
    return TGridWorkbook::GetShowGridLines();
}

void TGridBookFake::SetShowGridLines(bool show)
{
    TCallScope scope(*this, "SetShowGridLines", Arg(show));
    TGridWorkbook::SetShowGridLines(show);
}

int16_t TGridBookFake::GetShowSelections() const
{
    TCallScope scope(*this, "GetShowSelections", std::string());
    return TGridWorkbook::GetShowSelections();
}

void TGridBookFake::SetShowSelections(int16_t show)
{
    TCallScope scope(*this, "SetShowSelections", Arg(show));
    TGridWorkbook::SetShowSelections(show);
}

bool TGridBookFake::GetShowEditBar() const
{
    TCallScope scope(*this, "GetShowEditBar", std::string());
    return TGridWorkbook::GetShowEditBar();
}

void TGridBookFake::SetShowEditBar(bool show)
{
    TCallScope scope(*this, "SetShowEditBar", Arg(show));
    TGridWorkbook::SetShowEditBar(show);
}

int16_t TGridBookFake::GetViewScale() const
{
    TCallScope scope(*this, "GetViewScale", std::string());
    return TGridWorkbook::GetViewScale();
}

void TGridBookFake::SetViewScale(int16_t scale)
{
    TCallScope scope(*this, "SetViewScale", Arg(scale));
    TGridWorkbook::SetViewScale(scale);
}

bool TGridBookFake::GetAutoRecalc() const
{
    TCallScope scope(*this, "GetAutoRecalc", std::string());
    return TGridWorkbook::GetAutoRecalc();
}

void TGridBookFake::SetAutoRecalc(bool autoRecalc)
{
    TCallScope scope(*this, "SetAutoRecalc", Arg(autoRecalc));
    TGridWorkbook::SetAutoRecalc(autoRecalc);
}

bool TGridBookFake::GetModified() const
{
    TCallScope scope(*this, "GetModified", std::string());
    return TGridWorkbook::GetModified();
}

void TGridBookFake::SetModified(bool modified)
{
    TCallScope scope(*this, "SetModified", Arg(modified));
    TGridWorkbook::SetModified(modified);
}

bool TGridBookFake::GetPrintGridLines() const
{
    TCallScope scope(*this, "GetPrintGridLines", std::string());
    return TGridWorkbook::GetPrintGridLines();
}

void TGridBookFake::SetPrintGridLines(bool value)
{
    TCallScope scope(*this, "SetPrintGridLines", Arg(value));
    TGridWorkbook::SetPrintGridLines(value);
}

bool TGridBookFake::GetPrintRowHeading() const
{
    TCallScope scope(*this, "GetPrintRowHeading", std::string());
    return TGridWorkbook::GetPrintRowHeading();
}

void TGridBookFake::SetPrintRowHeading(bool value)
{
    TCallScope scope(*this, "SetPrintRowHeading", Arg(value));
    TGridWorkbook::SetPrintRowHeading(value);
}

bool TGridBookFake::GetPrintColHeading() const
{
    TCallScope scope(*this, "GetPrintColHeading", std::string());
    return TGridWorkbook::GetPrintColHeading();
}

void TGridBookFake::SetPrintColHeading(bool value)
{
    TCallScope scope(*this, "SetPrintColHeading", Arg(value));
    TGridWorkbook::SetPrintColHeading(value);
}

bool TGridBookFake::GetPrintHCenter() const
{
    TCallScope scope(*this, "GetPrintHCenter", std::string());
    return TGridWorkbook::GetPrintHCenter();
}

void TGridBookFake::SetPrintHCenter(bool value)
{
    TCallScope scope(*this, "SetPrintHCenter", Arg(value));
    TGridWorkbook::SetPrintHCenter(value);
}

bool TGridBookFake::GetPrintVCenter() const
{
    TCallScope scope(*this, "GetPrintVCenter", std::string());
    return TGridWorkbook::GetPrintVCenter();
}

void TGridBookFake::SetPrintVCenter(bool value)
{
    TCallScope scope(*this, "SetPrintVCenter", Arg(value));
    TGridWorkbook::SetPrintVCenter(value);
}

bool TGridBookFake::GetPrintLeftToRight() const
{
    TCallScope scope(*this, "GetPrintLeftToRight", std::string());
    return TGridWorkbook::GetPrintLeftToRight();
}

void TGridBookFake::SetPrintLeftToRight(bool value)
{
    TCallScope scope(*this, "SetPrintLeftToRight", Arg(value));
    TGridWorkbook::SetPrintLeftToRight(value);
}

bool TGridBookFake::GetPrintNoColor() const
{
    TCallScope scope(*this, "GetPrintNoColor", std::string());
    return TGridWorkbook::GetPrintNoColor();
}

void TGridBookFake::SetPrintNoColor(bool value)
{
    TCallScope scope(*this, "SetPrintNoColor", Arg(value));
    TGridWorkbook::SetPrintNoColor(value);
}

bool TGridBookFake::GetPrintLandscape() const
{
    TCallScope scope(*this, "GetPrintLandscape", std::string());
    return TGridWorkbook::GetPrintLandscape();
}

void TGridBookFake::SetPrintLandscape(bool value)
{
    TCallScope scope(*this, "SetPrintLandscape", Arg(value));
    TGridWorkbook::SetPrintLandscape(value);
}

std::u16string TGridBookFake::GetPrintHeader() const
{
    TCallScope scope(*this, "GetPrintHeader", std::string());
    return TGridWorkbook::GetPrintHeader();
}

void TGridBookFake::SetPrintHeader(const std::u16string& value)
{
    TCallScope scope(*this, "SetPrintHeader", Arg(value));
    TGridWorkbook::SetPrintHeader(value);
}

std::u16string TGridBookFake::GetPrintFooter() const
{
    TCallScope scope(*this, "GetPrintFooter", std::string());
    return TGridWorkbook::GetPrintFooter();
}

void TGridBookFake::SetPrintFooter(const std::u16string& value)
{
    TCallScope scope(*this, "SetPrintFooter", Arg(value));
    TGridWorkbook::SetPrintFooter(value);
}

double TGridBookFake::GetPrintLeftMargin() const
{
    TCallScope scope(*this, "GetPrintLeftMargin", std::string());
    return TGridWorkbook::GetPrintLeftMargin();
}

// Margins go through the double overload, so 0.75 logs as 0.75 and 1.0 as 1. A value converted
// from another unit is cut to six digits in the log, while the model gets it in full.
void TGridBookFake::SetPrintLeftMargin(double inches)
{
    TCallScope scope(*this, "SetPrintLeftMargin", Arg(inches));
    TGridWorkbook::SetPrintLeftMargin(inches);
}

double TGridBookFake::GetPrintTopMargin() const
{
    TCallScope scope(*this, "GetPrintTopMargin", std::string());
    return TGridWorkbook::GetPrintTopMargin();
}

void TGridBookFake::SetPrintTopMargin(double inches)
{
    TCallScope scope(*this, "SetPrintTopMargin", Arg(inches));
    TGridWorkbook::SetPrintTopMargin(inches);
}

double TGridBookFake::GetPrintRightMargin() const
{
    TCallScope scope(*this, "GetPrintRightMargin", std::string());
    return TGridWorkbook::GetPrintRightMargin();
}

void TGridBookFake::SetPrintRightMargin(double inches)
{
    TCallScope scope(*this, "SetPrintRightMargin", Arg(inches));
    TGridWorkbook::SetPrintRightMargin(inches);
}

double TGridBookFake::GetPrintBottomMargin() const
{
    TCallScope scope(*this, "GetPrintBottomMargin", std::string());
    return TGridWorkbook::GetPrintBottomMargin();
}

void TGridBookFake::SetPrintBottomMargin(double inches)
{
    TCallScope scope(*this, "SetPrintBottomMargin", Arg(inches));
    TGridWorkbook::SetPrintBottomMargin(inches);
}

void TGridBookFake::GetPrintScale(int16_t& scale, bool& fitToPage, int32_t& pagesWide, int32_t& pagesTall) const
{
    TCallScope scope(*this, "GetPrintScale",
                     std::string("&") + ", " + std::string("&") + ", " + std::string("&") + ", " + std::string("&"));
    TGridWorkbook::GetPrintScale(scale, fitToPage, pagesWide, pagesTall);
}

// Takes the page counts as int16_t although GetPrintScale hands them back as int32_t, so values
// read there are narrowed when they are passed in here. The log shows the narrowed values.
void TGridBookFake::SetPrintScale(int16_t scale, bool fitToPage, int16_t pagesWide, int16_t pagesTall)
{
    TCallScope scope(*this, "SetPrintScale",
                     Arg(scale) + ", " + Arg(fitToPage) + ", " + Arg(pagesWide) + ", " + Arg(pagesTall));
    TGridWorkbook::SetPrintScale(scale, fitToPage, pagesWide, pagesTall);
}

void TGridBookFake::SetPrintAreaFromSelection()
{
    TCallScope scope(*this, "SetPrintAreaFromSelection", std::string());
    TGridWorkbook::SetPrintAreaFromSelection();
}

void TGridBookFake::AddPageBreak()
{
    TCallScope scope(*this, "AddPageBreak", std::string());
    TGridWorkbook::AddPageBreak();
}

void TGridBookFake::RemovePageBreak()
{
    TCallScope scope(*this, "RemovePageBreak", std::string());
    TGridWorkbook::RemovePageBreak();
}

std::optional<ov::TPrinterSettings> TGridBookFake::GetPrintDevMode() const
{
    TCallScope scope(*this, "GetPrintDevMode", std::string());
    return TGridWorkbook::GetPrintDevMode();
}

// An empty optional is a valid argument and logs as SetPrintDevMode(none). With settings present,
// only the device name is shown, so checking other fields means reading them back from the model.
void TGridBookFake::SetPrintDevMode(const std::optional<ov::TPrinterSettings>& settings)
{
    TCallScope scope(*this, "SetPrintDevMode", Arg(settings));
    TGridWorkbook::SetPrintDevMode(settings);
}

// The first & stands for the canvas, which has no text form, and the later pair stands for rows
// and cols, which the call can write to. Inputs lie on both sides of that pair: DrawRange(&, 0, 0,
// 800, 600, 1, 1, &, &, 1, 1, 0, 0).
void TGridBookFake::DrawRange(ov::TCanvas& canvas, int32_t x, int32_t y, int32_t cx, int32_t cy, int32_t startRow,
                              int32_t startCol, int32_t& rows, int32_t& cols, int32_t scaleNum, int32_t scaleDen,
                              int32_t refWidth, int32_t refHeight)
{
    TCallScope scope(*this, "DrawRange",
                     std::string("&") + ", " + Arg(x) + ", " + Arg(y) + ", " + Arg(cx) + ", " + Arg(cy) + ", " +
                         Arg(startRow) + ", " + Arg(startCol) + ", " + std::string("&") + ", " + std::string("&") +
                         ", " + Arg(scaleNum) + ", " + Arg(scaleDen) + ", " + Arg(refWidth) + ", " + Arg(refHeight));
    TGridWorkbook::DrawRange(canvas, x, y, cx, cy, startRow, startCol, rows, cols, scaleNum, scaleDen, refWidth,
                             refHeight);
}

void TGridBookFake::PrintWorkbook(bool showDialog)
{
    TCallScope scope(*this, "PrintWorkbook", Arg(showDialog));
    TGridWorkbook::PrintWorkbook(showDialog);
}

// The file type is a result here and logs as &, whereas SaveFile takes it as an input and logs its
// number. A failure queued for LoadFile throws before fileType is written, so the caller's
// variable keeps its earlier value.
void TGridBookFake::LoadFile(const std::string& path, int16_t& fileType)
{
    TCallScope scope(*this, "LoadFile", Arg(path) + ", " + std::string("&"));
    TGridWorkbook::LoadFile(path, fileType);
}

void TGridBookFake::SaveFile(const std::string& path, int16_t fileType)
{
    TCallScope scope(*this, "SaveFile", Arg(path) + ", " + Arg(fileType));
    TGridWorkbook::SaveFile(path, fileType);
}

void TGridBookFake::ResetWorkbook()
{
    TCallScope scope(*this, "ResetWorkbook", std::string());
    TGridWorkbook::ResetWorkbook();
}

void TGridBookFake::PrepareSnapshot()
{
    TCallScope scope(*this, "PrepareSnapshot", std::string());
    TGridWorkbook::PrepareSnapshot();
}

// The snapshot is filled by this call and so logs as &, while LoadFromHandle receives one and logs
// its length. A round trip reads SaveToHandle(&, 5) and then, for a snapshot of 1024 bytes,
// LoadFromHandle(1024 bytes, 5).
void TGridBookFake::SaveToHandle(std::vector<uint8_t>& snapshot, int16_t type) const
{
    TCallScope scope(*this, "SaveToHandle", std::string("&") + ", " + Arg(type));
    TGridWorkbook::SaveToHandle(snapshot, type);
}

void TGridBookFake::LoadFromHandle(const std::vector<uint8_t>& snapshot, int16_t type)
{
    TCallScope scope(*this, "LoadFromHandle", Arg(snapshot) + ", " + Arg(type));
    TGridWorkbook::LoadFromHandle(snapshot, type);
}

// The answer queue is looked up at any depth, so an answer is also used when the dialog is opened
// from within another call, although no line is logged then. A failure queued for ShowDialog
// throws first and leaves the answer in place for the next showing.
void TGridBookFake::ShowDialog(EGridDialog dialog)
{
    TCallScope scope(*this, "ShowDialog", Arg(dialog));
    auto it = answers_.find(dialog);
    if (it == answers_.end() || it->second.empty()) return;  // the user cancelled
    // The answer is moved out and its entry removed before it runs. An answer that shows the same
    // dialog again thus gets the next entry and not itself, and one that queues further answers
    // may change answers_ freely, because the iterator is not used after this point.
    auto answer = std::move(it->second.front());
    it->second.pop_front();
    // Runs while the scope is still open, so changes the answer makes through the fake reach the
    // model but are not logged, and they use up no queued failures. In the log, the whole exchange
    // is the single ShowDialog line.
    answer(*this);
}
}  // namespace ov::grid
