// TGridWorkbook: active cell, selection, contents, formats, view settings and events.
#include "grid/core/grid_workbook.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "grid/core/functions/serial_date.h"
#include "grid/core/number_format.h"
#include "platform/core/unicode.h"

namespace ov::grid {

// The standard 56 colours of a workbook palette.
const int32_t kDefaultPalette[kPaletteSize] = {
    0x000000, 0xFFFFFF, 0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF, 0xFFFF00, 0x000080, 0x008000,
    0x800000, 0x008080, 0x800080, 0x808000, 0xC0C0C0, 0x808080, 0xFF9999, 0x663399, 0xCCFFFF, 0xFFFFCC,
    0x660066, 0x8080FF, 0xCC6600, 0xFFCCCC, 0x800000, 0xFF00FF, 0x00FFFF, 0xFFFF00, 0x800080, 0x000080,
    0x808000, 0xFF0000, 0xFFCC00, 0xFFFFCC, 0xCCFFCC, 0x99FFFF, 0xFFCC99, 0xCC99FF, 0xFF99CC, 0x99CCFF,
    0xFF6633, 0xCCCC33, 0x00CC99, 0x00CCFF, 0x0099FF, 0x0066FF, 0x996666, 0x969696, 0x663300, 0x669933,
    0x003300, 0x003333, 0x003399, 0x663399, 0x993333, 0x333333};

TGridPrintTarget::~TGridPrintTarget() = default;
TGridBook::~TGridBook() = default;

TGridWorkbook::TGridWorkbook()
{
    std::copy(std::begin(kDefaultPalette), std::end(kDefaultPalette), palette_);
    nearest_.clear();
    ResetWorkbook();
    // ResetWorkbook ends with opening_ on and, through Changed, modified_ on. A new workbook is
    // neither being read in nor changed, so both are cleared after that call and not before it.
    opening_ = false;
    modified_ = false;
}

TGridWorkbook::~TGridWorkbook()
{
    // A cut block of this workbook pastes as a copy into any other.
    if (Clipboard().CutFrom == this) Clipboard().CutFrom = nullptr;
}

// One clip serves every workbook of the process, made at the first call. CutFrom names the
// workbook a block was cut from, which is why the destructor clears it when that workbook goes.
TGridClip& TGridWorkbook::Clipboard()
{
    static TGridClip clip;
    return clip;
}

void TGridWorkbook::ResetWorkbook()
{
    sheets_.clear();
    auto sheet = std::make_unique<TGridSheet>();
    sheet->Name = u"Arkusz1";
    sheet->Selected = true;
    sheets_.push_back(std::move(sheet));
    active_ = 0;
    // Position 0 is the format of every cell that does not exist. It must be in formatIndex_ as
    // well, so that Intern gives 0 for the default format: WriteEntry and SetBorder drop empty
    // cells whose format is 0.
    formats_.assign(1, TCellFormat {});
    formatIndex_.clear();
    formatIndex_[formats_[0]] = 0;
    std::copy(std::begin(kDefaultPalette), std::end(kDefaultPalette), palette_);
    nearest_.clear();
    names_.clear();
    functionNames_.clear();
    devMode_.reset();
    fileStreams_.clear();
    textReading_ = {};  // of a file this workbook no longer is
    nextObjectId_ = 1;
    selectedObjects_.clear();
    // An edit in progress is given up, not written: its text belonged to a cell of the sheets just
    // cleared. AfterEditEnds is still called if there was one.
    CancelEdit();
    mode_ = 0;
    hasFormulas_ = false;
    recalculation_.reset();
    changes_ = {};
    uncalculated_ = false;
    // What is written next with automatic calculation off is a file being read in.
    opening_ = true;
    Changed();
}

// ---- Events ----

void TGridWorkbook::Changed()
{
    ++changeCount_;
    // A cell, a format or a width changed: wrapped rows are measured again.
    fittedRows_.clear();
    // Changes other than typed entries may move or rename what formulas read: the next
    // calculation mirrors the cells anew.
    if (!typing_) recalculation_.reset();
    // OnModified is raised at the first change only, until SetModified(false) makes the workbook
    // unmodified again. The flag is set before the call, so that a change made by the handler does
    // not raise it a second time.
    if (modified_) return;
    modified_ = true;
    if (OnModified) OnModified();
}

void TGridWorkbook::SetTextMeasure(ov::TCanvas* canvas)
{
    // The heights in fittedRows_ were measured with the canvas used until now, so they are dropped
    // with it.
    measure_ = canvas;
    fittedRows_.clear();
}

void TGridWorkbook::SelChanged()
{
    if (OnSelChange) OnSelChange();
}

void TGridWorkbook::TopLeftChanged()
{
    if (OnTopLeftChanged) OnTopLeftChanged();
}

// ---- Checks ----

void TGridWorkbook::CheckCell(int32_t row, int32_t col) const
{
    if (row < 1 || row > kMaxRows || col < 1 || col > kMaxCols)
        throw EGridError("Nieprawidłowy adres komórki (wiersz " + std::to_string(row) + ", kolumna " +
                         std::to_string(col) + ")");
}

// Callers count sheets from 1, while active_ and the places given to RecordEdit count from 0:
// sheet 1 is sheets_[0].
void TGridWorkbook::CheckSheet(int32_t sheet) const
{
    if (sheet < 1 || sheet > int32_t(sheets_.size()))
        throw EGridError("Nieprawidłowy numer arkusza: " + std::to_string(sheet));
}

TGridSheet& TGridWorkbook::SheetRef(int32_t sheet)
{
    CheckSheet(sheet);
    return *sheets_[size_t(sheet - 1)];
}

const TGridSheet& TGridWorkbook::SheetAt(int32_t sheet) const
{
    CheckSheet(sheet);
    return *sheets_[size_t(sheet - 1)];
}

// ---- Active cell and selection ----

int32_t TGridWorkbook::GetRow() const
{
    return Active().ActiveRow;
}

// Goes through SetActiveCell, so it also ends an edit in progress and shrinks the selection to the
// one cell.
void TGridWorkbook::SetRow(int32_t row)
{
    SetActiveCell(row, Active().ActiveCol);
}

int32_t TGridWorkbook::GetCol() const
{
    return Active().ActiveCol;
}

void TGridWorkbook::SetCol(int32_t col)
{
    SetActiveCell(Active().ActiveRow, col);
}

void TGridWorkbook::GetActiveCell(int32_t& row, int32_t& col) const
{
    row = Active().ActiveRow;
    col = Active().ActiveCol;
}

void TGridWorkbook::SetActiveCell(int32_t row, int32_t col)
{
    CheckCell(row, col);
    auto& s = Active();
    TCellRange one {row, col, row, col};
    if (s.ActiveRow == row && s.ActiveCol == col && s.Selection == one) return;
    // CommitEdit writes to the active cell, so it must run before the cell moves. If the typed
    // text is refused, the exception leaves the active cell and the selection where they were,
    // with the edit still open.
    if (editing_) CommitEdit();
    s.ActiveRow = row;
    s.ActiveCol = col;
    s.Selection = one;
    SelChanged();
}

namespace {

// The corners may stand in either order, and the getters below sort them. With Row2 at 5, setting
// Row1 to 9 selects rows 5 to 9; an active row of 3 is then outside and goes to 9, the edge held
// in Row1.
void SetSelectionEdge(TGridSheet& s, int32_t TCellRange::*field, int32_t value)
{
    s.Selection.*field = value;
    TCellRange& r = s.Selection;
    // The active cell stays inside the selection.
    if (s.ActiveRow < std::min(r.Row1, r.Row2) || s.ActiveRow > std::max(r.Row1, r.Row2)) s.ActiveRow = r.Row1;
    if (s.ActiveCol < std::min(r.Col1, r.Col2) || s.ActiveCol > std::max(r.Col1, r.Col2)) s.ActiveCol = r.Col1;
}

}  // namespace

int32_t TGridWorkbook::GetSelStartRow() const
{
    return std::min(Active().Selection.Row1, Active().Selection.Row2);
}
int32_t TGridWorkbook::GetSelStartCol() const
{
    return std::min(Active().Selection.Col1, Active().Selection.Col2);
}
int32_t TGridWorkbook::GetSelEndRow() const
{
    return std::max(Active().Selection.Row1, Active().Selection.Row2);
}
int32_t TGridWorkbook::GetSelEndCol() const
{
    return std::max(Active().Selection.Col1, Active().Selection.Col2);
}

void TGridWorkbook::SetSelStartRow(int32_t row)
{
    CheckCell(row, 1);
    SetSelectionEdge(Active(), &TCellRange::Row1, row);
    SelChanged();
}
void TGridWorkbook::SetSelStartCol(int32_t col)
{
    CheckCell(1, col);
    SetSelectionEdge(Active(), &TCellRange::Col1, col);
    SelChanged();
}
void TGridWorkbook::SetSelEndRow(int32_t row)
{
    CheckCell(row, 1);
    SetSelectionEdge(Active(), &TCellRange::Row2, row);
    SelChanged();
}
void TGridWorkbook::SetSelEndCol(int32_t col)
{
    CheckCell(1, col);
    SetSelectionEdge(Active(), &TCellRange::Col2, col);
    SelChanged();
}

void TGridWorkbook::GetSelectionRange(int16_t index, int32_t& row1, int32_t& col1, int32_t& row2, int32_t& col2) const
{
    // A sheet has one selected range, so 0 is the only index; the corners come back sorted,
    // top-left first.
    if (index != 0) throw EGridError("Nieprawidłowy numer zakresu zaznaczenia: " + std::to_string(index));
    row1 = GetSelStartRow();
    col1 = GetSelStartCol();
    row2 = GetSelEndRow();
    col2 = GetSelEndCol();
}

int32_t TGridWorkbook::GetMinRow() const
{
    return 1;
}
int32_t TGridWorkbook::GetMinCol() const
{
    return 1;
}

// Rows is ordered, so its last key is the last row with a cell; a cell that is empty but formatted
// counts too. A sheet without cells gives 1, not 0, so the result is a row in every case.
int32_t TGridWorkbook::GetMaxRow() const
{
    const auto& rows = Active().Rows;
    return rows.empty() ? 1 : rows.rbegin()->first;
}

int32_t TGridWorkbook::GetMaxCol() const
{
    int32_t last = 1;
    // Reading the last cell of each row needs the rule that Rows keeps no empty row: rbegin of an
    // empty map must not be read.
    for (const auto& [row, cells] : Active().Rows) last = std::max(last, cells.rbegin()->first);
    return last;
}

int32_t TGridWorkbook::GetLastRow() const
{
    return GetMaxRow();
}

// Unlike GetMaxCol, which gives at least 1, this gives 0 for a row without cells.
int32_t TGridWorkbook::GetRowLastCol(int32_t row) const
{
    CheckCell(row, 1);
    auto r = Active().Rows.find(row);
    return r == Active().Rows.end() ? 0 : r->second.rbegin()->first;
}

int32_t TGridWorkbook::GetTopRow() const
{
    return Active().TopRow;
}
void TGridWorkbook::SetTopRow(int32_t row)
{
    CheckCell(row, 1);
    if (Active().TopRow == row) return;
    Active().TopRow = row;
    TopLeftChanged();
}
int32_t TGridWorkbook::GetLeftCol() const
{
    return Active().LeftCol;
}
void TGridWorkbook::SetLeftCol(int32_t col)
{
    CheckCell(1, col);
    if (Active().LeftCol == col) return;
    Active().LeftCol = col;
    TopLeftChanged();
}

void TGridWorkbook::ShowActiveCell()
{
    auto& s = Active();
    // With a handler set, scrolling is left to it, and TopRow and LeftCol are not changed here.
    if (ShowCellHandler) {
        ShowCellHandler(s.ActiveRow, s.ActiveCol);
        return;
    }
    // Without a window the view is taken as 20 rows by 8 columns.
    int32_t top = s.TopRow, left = s.LeftCol;
    // The view moves only as far as it must. With row 5 on top, rows 5 to 24 are in view: active
    // row 30 makes the top 11, so that it comes last, while active row 3 becomes the top itself.
    if (s.ActiveRow < top)
        top = s.ActiveRow;
    else if (s.ActiveRow >= top + 20)
        top = s.ActiveRow - 19;
    if (s.ActiveCol < left)
        left = s.ActiveCol;
    else if (s.ActiveCol >= left + 8)
        left = s.ActiveCol - 7;
    if (top == s.TopRow && left == s.LeftCol) return;
    s.TopRow = top;
    s.LeftCol = left;
    TopLeftChanged();
}

// ---- Contents ----

std::u16string TGridWorkbook::GetText() const
{
    return GetCellText(Active().ActiveRow, Active().ActiveCol);
}

void TGridWorkbook::SetText(const std::u16string& text)
{
    SetCellText(Active().ActiveRow, Active().ActiveCol, text);
}

// Gives the text an edit starts with, meant to give the same contents when SetEntry reads it
// again. That is why a formula shows its text and not its result, and why dates and percentages
// keep their written form.
std::u16string TGridWorkbook::GetEntry() const
{
    const TCell* c = Active().Find(Active().ActiveRow, Active().ActiveCol);
    if (!c) return {};
    if (c->Kind == ECellKind::Formula) return c->Text;
    if (c->Kind == ECellKind::Text) {
        // Text that would read back as something else keeps its apostrophe.
        TCellEntry e = ParseCellEntry(c->Text, settings_);
        return e.Kind == ECellKind::Text && e.Text == c->Text ? c->Text : u"'" + c->Text;
    }
    if (c->Kind == ECellKind::Number) {
        const std::u16string& f = formats_[c->Format].NumberFormat;
        if (!f.empty()) {
            TNumberFormat nf(f);
            // A time of the day shows no days, but what is edited must enter again whole: a
            // span of a day or more in elapsed hours, as it was typed, a moment of a later day
            // (from March 1900 on) with its date.
            if (nf.IsTimeOfDay() && c->Number >= 1) {
                // The time is rounded to whole seconds first, so that a tiny error in the fraction
                // does not bring seconds into view. 1.25 days are 108000 seconds, a whole number
                // of minutes, so the shorter form is used and shows 30:00.
                const bool seconds = std::fmod(std::floor(c->Number * 86400 + 0.5), 60) != 0;
                if (c->Number < 61) return FormatNumber(seconds ? u"[h]:mm:ss" : u"[h]:mm", c->Number);
                return FormatNumber(seconds ? u"dd.mm.yyyy hh:mm:ss" : u"dd.mm.yyyy hh:mm", c->Number);
            }
            if (nf.IsDateTime() || f.find(u'%') != std::u16string::npos) return FormatNumber(f, c->Number);
        }
    }
    return GetCellText(Active().ActiveRow, Active().ActiveCol);
}

void TGridWorkbook::SetEntry(const std::u16string& text)
{
    // The text is parsed by the user's settings and may become a number, a date, a formula or
    // plain text; SetCellText, by contrast, stores its text unread. Numbers below 1 skip the date
    // correction, as a time of the day has no date in it.
    TCellEntry entry = ParseCellEntry(text, settings_);
    // A typed date is a day of the calendar: in the 1904 system it has another number. A
    // duration counts from nothing in either.
    if (entry.Kind == ECellKind::Number && entry.Number >= 1 && !entry.Format.empty() &&
        TNumberFormat(entry.Format).IsDateTime() && !TNumberFormat(entry.Format).IsElapsed()) {
        // In the 1900 system only entries from 2 up to 60 move: 2 becomes 1 and 60 becomes 59,
        // while 61, the first of March 1900, stays as it is.
        if (date1904_)
            entry.Number -= functions::SerialToGridDays(0, true);
        else if (entry.Number >= 2 && entry.Number < 61)
            entry.Number -= 1;  // before March 1900 the 1900 system counts one day less
    }
    WriteEntry(Active().ActiveRow, Active().ActiveCol, std::move(entry));
}

void TGridWorkbook::SetDate1904(bool date1904)
{
    if (date1904 == date1904_) return;
    // Numbers in cells are left alone. FormatNumber reads this flag, so the same number shows
    // another day from now on.
    date1904_ = date1904;
    // Date functions count days anew: every formula is calculated.
    CalculateAll();
    Changed();
}

std::u16string TGridWorkbook::FormatNumber(const std::u16string& code, double value, int32_t* colorIndex) const
{
    return FormatCellValue(TNumberFormat(code), value, settings_, date1904_, colorIndex);
}

// Every typed or set entry of a single cell comes through here. The new cell is built beside the
// old one and stored only at the end, so an exception on the way leaves the sheet as it was. Of
// the old cell only the format is carried over.
void TGridWorkbook::WriteEntry(int32_t row, int32_t col, TCellEntry entry)
{
    CheckCell(row, col);
    auto& s = Active();
    const TCell* old = s.Find(row, col);
    TCell cell;
    cell.Format = old ? old->Format : 0;
    cell.Kind = entry.Kind;
    cell.Number = entry.Number;
    cell.Boolean = entry.Boolean;
    if (cell.Kind == ECellKind::Formula) {
        // The engine reads the formula now, so that a broken one is refused as it is typed.
        cell.Number = 0;
        cell.Boolean = false;
        // NormalizeFormula throws for a formula it refuses, which happens before anything is
        // written. The entry's text has no "="; the cell's text always has one.
        cell.Text = u"=" + NormalizeFormula(entry.Text, row, col);
        // Its tokens go with it, so that calculating need not read the text again.
        try {
            TFormulaContext& context = Context();
            // The engine takes the text without its "=", hence the substr. Keeping tokens only
            // saves time: if it fails, the cell is still stored, with its text alone.
            cell.SetKept(context.Keep(cell.Text, context.Encode(std::u16string_view(cell.Text).substr(1), active_),
                                      active_));
        } catch (const std::exception&) {
            cell.SetKept(nullptr);  // the calculation reads the text
        }
        // Equality leaves out results and tokens, so typing the same formula again changes
        // nothing: the old cell keeps its result, also one that came from a file, and no
        // calculation is asked for.
        if (old && *old == cell) return;
        hasFormulas_ = true;
        uncalculated_ = true;
    } else {
        cell.Text = std::move(entry.Text);
    }
    // A typed form (a date, a percentage) brings its format unless the cell has one of its own.
    if (!entry.Format.empty() && formats_[cell.Format].NumberFormat.empty()) {
        // Formats are shared between cells, so a copy is changed and interned; changing the
        // table's entry would alter every cell that uses it.
        TCellFormat f = formats_[cell.Format];
        f.NumberFormat = entry.Format;
        cell.Format = Intern(f);
    }
    if (old && *old == cell) return;
    // An empty cell of format 0 is the same as no cell, so it is taken out and the sheet stays
    // sparse. An empty cell with another format stays, since it carries that format.
    if (cell.Kind == ECellKind::Empty && cell.Format == 0)
        s.Erase(row, col);
    else
        s.At(row, col) = std::move(cell);
    RecordEdit(active_, row, col);
    // While typing_ is on, Changed keeps recalculation_, as an entry recorded by RecordEdit can be
    // followed without mirroring the workbook again. It must be off again afterwards, or a later
    // change that moves cells would keep a mirror that no longer fits.
    typing_ = true;
    Changed();
    typing_ = false;
}

std::u16string TGridWorkbook::GetFormula() const
{
    return GetCellFormula(Active().ActiveRow, Active().ActiveCol);
}

void TGridWorkbook::SetFormula(const std::u16string& formula)
{
    SetCellFormula(Active().ActiveRow, Active().ActiveCol, formula);
}

// Gives the value without the cell's number format, which DisplayText applies. Logical values read
// in Polish whatever the settings.
std::u16string TGridWorkbook::GetCellText(int32_t row, int32_t col) const
{
    CheckCell(row, col);
    const TCell* c = Active().Find(row, col);
    if (!c) return {};
    switch (c->Kind) {
    case ECellKind::Empty:
        return {};
    case ECellKind::Formula:
        // The cell was found before the calculation and is read after it, so calculating has to
        // write results into the cells in place and must not replace or remove them.
        EnsureCalculated();
        if (c->ResultKind == ECellKind::Number) return ov::FloatToText(c->Number, settings_);
        if (c->ResultKind == ECellKind::Boolean) return c->Boolean ? u"PRAWDA" : u"FAŁSZ";
        return c->Result();
    case ECellKind::Text:
    case ECellKind::Error:
        return c->Text;
    case ECellKind::Boolean:
        return c->Boolean ? u"PRAWDA" : u"FAŁSZ";
    case ECellKind::Number:
        return ov::FloatToText(c->Number, settings_);
    }
    return {};
}

// The text is stored as it is, with no parsing: "12" becomes a text and not the number 12. An
// empty text clears the cell's contents but leaves its format.
void TGridWorkbook::SetCellText(int32_t row, int32_t col, const std::u16string& text)
{
    if (text.size() > kMaxCellText) throw EGridError(kStringTooLong);
    TCellEntry e;
    e.Kind = text.empty() ? ECellKind::Empty : ECellKind::Text;
    e.Text = text;
    WriteEntry(row, col, std::move(e));
}

// Text is not converted: a cell with the text "12" gives 0, as do errors and missing cells. A true
// logical value gives 1, whether typed or the result of a formula.
double TGridWorkbook::GetCellNumber(int32_t row, int32_t col) const
{
    CheckCell(row, col);
    const TCell* c = Active().Find(row, col);
    if (!c) return 0;
    if (c->Kind == ECellKind::Formula) {
        EnsureCalculated();
        if (c->ResultKind == ECellKind::Number) return c->Number;
        return c->ResultKind == ECellKind::Boolean && c->Boolean ? 1 : 0;
    }
    if (c->Kind == ECellKind::Number) return c->Number;
    if (c->Kind == ECellKind::Boolean) return c->Boolean ? 1 : 0;
    return 0;
}

void TGridWorkbook::SetCellNumber(int32_t row, int32_t col, double value)
{
    // Neither an infinity nor a NaN may get into a cell. A NaN is unequal to itself, so the test
    // for an unchanged cell in WriteEntry would not work with one.
    if (!std::isfinite(value)) throw EGridError("Nieprawidłowa wartość liczbowa");
    TCellEntry e;
    e.Kind = ECellKind::Number;
    e.Number = value;
    WriteEntry(row, col, std::move(e));
}

std::u16string TGridWorkbook::GetCellFormula(int32_t row, int32_t col) const
{
    CheckCell(row, col);
    const TCell* c = Active().Find(row, col);
    if (!c) return {};
    // A formula's text needs no calculation, so none is started here.
    if (c->Kind == ECellKind::Formula) return c->Text;
    return GetCellText(row, col);
}

void TGridWorkbook::SetCellFormula(int32_t row, int32_t col, const std::u16string& formula)
{
    // The formula comes with or without its "="; the engine judges it.
    if (formula.size() > kMaxCellText) throw EGridError(kStringTooLong);
    CheckCell(row, col);
    TCellEntry e;
    const std::u16string_view text =
        !formula.empty() && formula[0] == u'=' ? std::u16string_view(formula).substr(1) : std::u16string_view(formula);
    if (!text.empty()) {
        e.Kind = ECellKind::Formula;
        e.Text = text;
    }
    WriteEntry(row, col, std::move(e));
}

// Stores a formula read from a file in the active cell, then gives it the file's result. A formula
// the engine refuses is kept with its text when the file has a result to show for it; otherwise
// the refusal goes on to the caller.
void TGridWorkbook::SetImportedFormula(const std::u16string& formula, const TCachedResult& cached)
{
    const int32_t row = Active().ActiveRow, col = Active().ActiveCol;
    const std::u16string_view body =
        !formula.empty() && formula[0] == u'=' ? std::u16string_view(formula).substr(1) : std::u16string_view(formula);
    try {
        // The flag holds for this one call and is taken back on both ways out, so that a refused
        // formula does not leave later typed ones treated as imported.
        importing_ = true;
        try {
            SetCellFormula(row, col, formula);
        } catch (...) {
            importing_ = false;
            throw;
        }
        importing_ = false;
    } catch (const EGridError&) {
        // Without a result the cell would have nothing to show, and an empty or too long text
        // cannot be kept at all, so in these cases the exception is passed on.
        if (cached.Kind == ECellKind::Empty || body.empty() || formula.size() > kMaxCellText) throw;
        // A text the engine cannot read stays as the file wrote it, with the file's result.
        TCell& cell = Active().At(row, col);
        cell.Kind = ECellKind::Formula;
        cell.Text = u"=" + std::u16string(body);
        cell.SetKept(nullptr);
        hasFormulas_ = true;
        RecordEdit(active_, row, col);
        Changed();
    }
    // Both ways above recorded the cell as edited; SetFileResult takes that record back. If the
    // file gave no result, the record stays and the formula is calculated like a typed one.
    SetFileResult(cached);
}

// The active cell is the top-left of the range, and row2 and col2 its last row and column. Every
// cell gets the same text, read as it stands in the top-left cell, and its own place in the range.
void TGridWorkbook::SetArrayFormula(int32_t row2, int32_t col2, const std::u16string& formula)
{
    const int32_t row1 = Active().ActiveRow, col1 = Active().ActiveCol;
    CheckCell(row2, col2);
    if (row2 < row1 || col2 < col1) throw EGridError("Nieprawidłowy zakres formuły tablicowej");
    if (formula.size() > kMaxCellText) throw EGridError(kStringTooLong);
    std::u16string_view body = formula;
    if (!body.empty() && body[0] == u'=') body.remove_prefix(1);
    if (body.empty()) throw EGridError("Błąd w formule: formuła jest pusta");
    importing_ = true;
    std::u16string text;
    try {
        // The text is read before any cell is touched, so a refused formula leaves the whole range
        // as it was.
        text = u"=" + NormalizeFormula(body, row1, col1);
    } catch (...) {
        importing_ = false;
        throw;
    }
    importing_ = false;
    auto& s = Active();
    for (int32_t r = row1; r <= row2; ++r) {
        for (int32_t c = col1; c <= col2; ++c) {
            TCell& cell = s.At(r, c);
            TCell fresh;
            fresh.Kind = ECellKind::Formula;
            fresh.Text = text;
            fresh.Format = cell.Format;
            // From B2 to C4 the range has 3 rows and 2 columns, and C4 gets row 2, column 1: both
            // are counted from the top-left cell, starting at 0.
            fresh.SetArray({r - row1, c - col1, row2 - row1 + 1, col2 - col1 + 1});
            // The cell is replaced as a whole, so an older result, tokens or a file's result
            // cannot remain beside the new formula; only the format was carried over.
            cell = std::move(fresh);
            RecordEdit(active_, r, c);
        }
    }
    hasFormulas_ = true;
    uncalculated_ = true;
    Changed();
}

// Makes a text cell without characters, which is not the same as an empty cell. SetCellText cannot
// make one, since it takes an empty text as clearing.
void TGridWorkbook::SetEmptyText()
{
    TCellEntry e;
    e.Kind = ECellKind::Text;
    WriteEntry(Active().ActiveRow, Active().ActiveCol, std::move(e));
}

std::u16string TGridWorkbook::FormatCellRef(int32_t row, int32_t col, bool absolute) const
{
    CheckCell(row, col);
    std::u16string letters;
    // Letters count in 26s without a zero, hence the c - 1. Column 28 gives B (27 % 26 is 1), then
    // c becomes 27 / 26 = 1 and gives A in front: AB. Column 26 gives Z and stops, as 25 / 26 is
    // 0.
    for (int32_t c = col; c > 0; c = (c - 1) / 26) letters.insert(letters.begin(), char16_t(u'A' + (c - 1) % 26));
    std::u16string digits;
    for (char ch : std::to_string(row)) digits += char16_t(ch);
    return absolute ? u"$" + letters + u"$" + digits : letters + digits;
}

std::u16string TGridWorkbook::DisplayText(const TGridSheet& sheet, int32_t row, int32_t col, int32_t* colorIndex) const
{
    if (colorIndex) *colorIndex = 0;
    const TCell* c = sheet.Find(row, col);
    if (!c) return {};
    return DisplayTextAs(*c, formats_[c->Format].NumberFormat, colorIndex);
}

std::u16string TGridWorkbook::PreviewNumberFormat(const std::u16string& code, int32_t* colorIndex) const
{
    if (colorIndex) *colorIndex = 0;
    // The general format is held as an empty code, and the tests on NumberFormat rely on that, so
    // both of its names are turned into it before use.
    const std::u16string own = code == u"General" || code == u"Standardowy" ? std::u16string() : code;
    if (!own.empty()) TNumberFormat check(own);  // raises "Invalid number format"
    const TCell* c = Active().Find(Active().ActiveRow, Active().ActiveCol);
    return c ? DisplayTextAs(*c, own, colorIndex) : std::u16string();
}

std::vector<std::u16string> TGridWorkbook::NumberFormatCodes() const
{
    // The codes come in the order of the format table, each once. The table is read and not the
    // cells, so a code is listed also when no cell uses its format any longer.
    std::vector<std::u16string> codes;
    for (const TCellFormat& f : formats_)
        if (!f.NumberFormat.empty() && std::find(codes.begin(), codes.end(), f.NumberFormat) == codes.end())
            codes.push_back(f.NumberFormat);
    return codes;
}

std::u16string TGridWorkbook::GetNumberFormatCode() const
{
    const std::u16string& code = ActiveFormat().NumberFormat;
    return code.empty() ? u"General" : code;
}

void TGridWorkbook::SetNumberFormatCode(const std::u16string& code)
{
    std::u16string own = code == u"General" || code == u"Standardowy" ? std::u16string() : code;
    if (!own.empty()) TNumberFormat check(own);  // raises "Invalid number format"
    ChangeSelectionFormat([&](TCellFormat& f) { f.NumberFormat = own; });
}

// The code is passed in and not taken from the cell, so that PreviewNumberFormat can try one
// without storing it. It works on numbers and texts; logical values and errors show the same under
// every code. colorIndex is set only by formatting, so callers clear it first.
std::u16string TGridWorkbook::DisplayTextAs(const TCell& cell, const std::u16string& code, int32_t* colorIndex) const
{
    const TCell* c = &cell;
    switch (c->Kind) {
    case ECellKind::Number:
        if (code.empty()) return ov::FloatToText(c->Number, settings_);
        return FormatNumber(code, c->Number, colorIndex);
    case ECellKind::Text:
        return code.empty() ? c->Text : TNumberFormat(code).FormatText(c->Text, colorIndex);
    case ECellKind::Boolean:
        return c->Boolean ? u"PRAWDA" : u"FAŁSZ";
    case ECellKind::Formula:
        EnsureCalculated();
        switch (c->ResultKind) {
        case ECellKind::Number:
            if (code.empty()) return ov::FloatToText(c->Number, settings_);
            return FormatNumber(code, c->Number, colorIndex);
        case ECellKind::Text:
            return code.empty() ? c->Result() : TNumberFormat(code).FormatText(c->Result(), colorIndex);
        case ECellKind::Boolean:
            return c->Boolean ? u"PRAWDA" : u"FAŁSZ";
        default:
            return c->Result();
        }
    case ECellKind::Error:
        return c->Text;
    case ECellKind::Empty:
        break;
    }
    return {};
}

// ---- Formats ----

uint32_t TGridWorkbook::Intern(const TCellFormat& format)
{
    // Equal formats share one position, so cells can be compared by number. Adding to the table
    // may move it in memory: a reference into formats_ must not be held across a call that may
    // add, which is why callers change a copy.
    auto it = formatIndex_.find(format);
    if (it != formatIndex_.end()) return it->second;
    uint32_t index = uint32_t(formats_.size());
    formats_.push_back(format);
    formatIndex_[format] = index;
    return index;
}

const TCellFormat& TGridWorkbook::ActiveFormat() const
{
    const TCell* c = Active().Find(Active().ActiveRow, Active().ActiveCol);
    return formats_[c ? c->Format : 0];
}

// Runs change once for each different format in the selection, not once for each cell: a thousand
// cells of two formats take two calls. So change may depend only on the format it is given, not on
// the cell.
template <typename F> void TGridWorkbook::ChangeSelectionFormat(F change)
{
    auto& s = Active();
    bool any = false;
    // Old format -> new format, each made once; the last pair apart, so that a single cell (a
    // file's import sets each cell's format alone) needs no map.
    std::map<uint32_t, uint32_t> done;
    uint32_t lastOld = 0, lastNew = 0;
    bool hasLast = false;
    for (int32_t r = GetSelStartRow(); r <= GetSelEndRow(); ++r) {
        for (int32_t c = GetSelStartCol(); c <= GetSelEndCol(); ++c) {
            const TCell* cell = s.Find(r, c);
            const uint32_t old = cell ? cell->Format : 0;
            if (!hasLast || old != lastOld) {
                auto d = done.find(old);
                if (d == done.end()) {
                    TCellFormat f = formats_[old];
                    change(f);
                    d = done.emplace(old, Intern(f)).first;
                }
                lastOld = old, lastNew = d->second, hasLast = true;
            }
            // A cell whose format comes out the same is left alone, so a missing cell is not
            // created for nothing and its row is not marked as changed.
            if (lastNew == old) continue;
            s.At(r, c).Format = lastNew;
            any = true;
        }
    }
    if (any) Changed();
}

std::u16string TGridWorkbook::GetNumberFormat() const
{
    const std::u16string& code = ActiveFormat().NumberFormat;
    return code.empty() ? u"General" : NumberFormatToLocal(code, settings_);
}

void TGridWorkbook::SetNumberFormat(const std::u16string& format)
{
    // The user writes the code by local settings; it is stored in the neutral form, so that the
    // workbook does not depend on them. It is converted and checked before any cell changes.
    std::u16string code = NumberFormatFromLocal(format, settings_);
    if (code == u"General" || code == u"Standardowy") code.clear();
    if (!code.empty()) TNumberFormat check(code);  // raises "Invalid number format"
    ChangeSelectionFormat([&](TCellFormat& f) { f.NumberFormat = code; });
}

uint32_t TGridWorkbook::GetCellFormatId() const
{
    const TCell* c = Active().Find(Active().ActiveRow, Active().ActiveCol);
    return c ? c->Format : 0;
}

// Sets the active cell alone, not the selection, to a position of the format table as
// GetCellFormatId gives it. A missing cell already counts as format 0, so for that id no cell is
// made.
void TGridWorkbook::SetCellFormatId(uint32_t id)
{
    if (id >= formats_.size()) throw EGridError("Nieprawidłowy format komórki");
    auto& s = Active();
    if (TCell* cell = s.FindToChange(s.ActiveRow, s.ActiveCol)) {
        if (cell->Format == id) return;
        cell->Format = id;
    } else if (id != 0) {
        s.At(s.ActiveRow, s.ActiveCol).Format = id;
    } else {
        return;
    }
    Changed();
}

// Finds the palette colour with the smallest sum of squared differences in red, green and blue. In
// the standard palette 0x0000FE is 1 away from 0x0000FF and gives 3. The result is never 0, so an
// automatic colour cannot come from here.
uint8_t TGridWorkbook::PalettePosition(int32_t color) const
{
    // A file's cells name the same few colours again and again.
    if (auto known = nearest_.find(color); known != nearest_.end()) return known->second;
    int64_t best = std::numeric_limits<int64_t>::max();
    uint8_t position = 1;
    for (int32_t i = 0; i < kPaletteSize; ++i) {
        int64_t dr = (palette_[i] & 0xFF) - (color & 0xFF);
        int64_t dg = ((palette_[i] >> 8) & 0xFF) - ((color >> 8) & 0xFF);
        int64_t db = ((palette_[i] >> 16) & 0xFF) - ((color >> 16) & 0xFF);
        int64_t d = dr * dr + dg * dg + db * db;
        // Only a smaller distance wins, so of equal colours the first is taken: 0x800000 stands at
        // 11 and 25 in the standard palette and gives 11.
        if (d < best) best = d, position = uint8_t(i + 1);
    }
    if (nearest_.size() >= 4096) nearest_.clear();  // colours of no file's few: keep it small
    nearest_.emplace(color, position);
    return position;
}

int32_t TGridWorkbook::PaletteColor(uint8_t position, int32_t automatic) const
{
    // Position 0, the automatic colour, and any position past the palette give the colour the
    // caller chose for it, such as black for a pattern's lines and white for its background.
    return position >= 1 && position <= kPaletteSize ? palette_[position - 1] : automatic;
}

void TGridWorkbook::GetFont(std::u16string& name, int16_t& size, bool& bold, bool& italic, bool& underline,
                            bool& strikeOut, int32_t& color, bool& outline, bool& shadow) const
{
    const TCellFormat& f = ActiveFormat();
    name = f.FontName;
    // The size is given in twentieths of a point, 200 for 10 points, while SetFont takes whole
    // points.
    size = f.FontSize;
    bold = f.Bold;
    italic = f.Italic;
    underline = f.Underline;
    strikeOut = f.StrikeOut;
    color = PaletteColor(f.FontColor, 0);
    outline = f.Outline;
    shadow = f.Shadow;
}

void TGridWorkbook::SetFont(const std::u16string& name, int16_t size, bool bold, bool italic, bool underline,
                            bool strikeOut, int32_t color, bool outline, bool shadow)
{
    if (name.empty() || name.size() > 31) throw EGridError("Nieprawidłowa nazwa czcionki");
    if (size < 1 || size > 409) throw EGridError("Nieprawidłowy rozmiar czcionki: " + std::to_string(size));
    uint8_t position = PalettePosition(color);
    ChangeSelectionFormat([&](TCellFormat& f) {
        f.FontName = name;
        // Points become twentieths, so 10 is stored as 200; the largest size, 409, gives 8180,
        // which fits the 16 bits.
        f.FontSize = int16_t(size * 20);
        f.Bold = bold;
        f.Italic = italic;
        f.Underline = underline;
        f.StrikeOut = strikeOut;
        f.FontColor = position;
        f.Outline = outline;
        f.Shadow = shadow;
    });
}

void TGridWorkbook::SetDefaultFont(const std::u16string& name, int16_t size)
{
    if (name.empty() || name.size() > 31) throw EGridError("Nieprawidłowa nazwa czcionki");
    if (size < 1 || size > 409) throw EGridError("Nieprawidłowy rozmiar czcionki: " + std::to_string(size));
    // The default format is changed in its place, so all cells of format 0, and all that do not
    // exist, take the new font at once. Cells with another format keep theirs.
    TCellFormat f = formats_[0];
    f.FontName = name;
    f.FontSize = int16_t(size * 20);
    if (f == formats_[0]) return;
    // The index is looked up by a format's contents, so the old contents must go before position 0
    // is changed; Intern would otherwise give 0 for a format no longer held there.
    formatIndex_.erase(formats_[0]);
    formats_[0] = f;
    formatIndex_.emplace(f, 0);  // an equal later format stays, unused by new cells
    Changed();
}

void TGridWorkbook::GetAlignment(int16_t& horizontal, bool& wrap, int16_t& vertical, int16_t& orientation) const
{
    const TCellFormat& f = ActiveFormat();
    horizontal = f.HAlign;
    wrap = f.Wrap;
    vertical = f.VAlign;
    orientation = f.Orientation;
}

void TGridWorkbook::SetAlignment(int16_t horizontal, bool wrap, int16_t vertical, int16_t orientation)
{
    if (horizontal < 1 || horizontal > 7 || vertical < 1 || vertical > 3 || orientation < 0 || orientation > 3)
        throw EGridError("Nieprawidłowe wyrównanie");
    ChangeSelectionFormat([&](TCellFormat& f) {
        f.HAlign = horizontal;
        f.Wrap = wrap;
        f.VAlign = vertical;
        f.Orientation = orientation;
    });
}

void TGridWorkbook::GetPattern(int16_t& pattern, int32_t& foreColor, int32_t& backColor) const
{
    const TCellFormat& f = ActiveFormat();
    pattern = f.Pattern;
    foreColor = PaletteColor(f.PatternFore, 0x000000);
    backColor = PaletteColor(f.PatternBack, 0xFFFFFF);
}

void TGridWorkbook::SetPattern(int16_t pattern, int32_t foreColor, int32_t backColor)
{
    if (pattern < 0 || pattern > 18) throw EGridError("Nieprawidłowy wzór wypełnienia: " + std::to_string(pattern));
    uint8_t fore = PalettePosition(foreColor), back = PalettePosition(backColor);
    ChangeSelectionFormat([&](TCellFormat& f) {
        f.Pattern = pattern;
        // Without a pattern the colours are stored as 0 whatever was passed, so that formats that
        // look the same are equal and share one position.
        f.PatternFore = pattern ? fore : 0;
        f.PatternBack = pattern ? back : 0;
    });
}

void TGridWorkbook::SetBorder(int16_t outline, int16_t left, int16_t right, int16_t top, int16_t bottom, int16_t shade,
                              int32_t outlineColor, int32_t leftColor, int32_t rightColor, int32_t topColor,
                              int32_t bottomColor)
{
    // -1 leaves a side as it is (the border dialog's "no change"); 0 removes it.
    for (int16_t s : {outline, left, right, top, bottom})
        if (s < -1 || s > 7) throw EGridError("Nieprawidłowy styl obramowania: " + std::to_string(s));
    (void)shade;  // the shade of the old control's 3-D borders has no look of its own here
    int32_t r1 = GetSelStartRow(), r2 = GetSelEndRow(), c1 = GetSelStartCol(), c2 = GetSelEndCol();
    const int16_t styles[4] = {left, right, top, bottom};
    const int32_t colors[4] = {leftColor, rightColor, topColor, bottomColor};
    auto& s = Active();
    bool any = false;
    for (int32_t r = r1; r <= r2; ++r) {
        for (int32_t c = c1; c <= c2; ++c) {
            // The cell is made even if it was missing, so that there is a format to change; the
            // end of the loop takes it out again if it came out empty with format 0.
            TCell* cell = &s.At(r, c);
            TCellFormat f = formats_[cell->Format];
            const bool edge[4] = {c == c1, c == c2, r == r1, r == r2};
            for (int k = 0; k < 4; ++k) {
                int16_t style = styles[k];
                int32_t color = colors[k];
                // The outline fills only sides on the rim that have no style of their own. For
                // B2:C3 with outline 1, left 2 and the rest -1, C2 gets left 2, right 1 and top 1,
                // and its bottom stays as it was.
                if (outline >= 0 && edge[k] && style < 0) style = outline, color = outlineColor;
                if (style < 0) continue;
                f.Border[k] = style;
                f.BorderColor[k] = style ? PalettePosition(color) : 0;
            }
            uint32_t index = Intern(f);
            if (index != cell->Format) cell->Format = index, any = true;
            // This may free the cell, so the pointer must not be used after it in this round.
            if (cell->Kind == ECellKind::Empty && cell->Format == 0) s.Erase(r, c);
        }
    }
    if (any) Changed();
}

void TGridWorkbook::FormatCurrency()
{
    std::u16string code = u"#,##0.00 \"" + settings_.CurrencyString + u"\"";
    ChangeSelectionFormat([&](TCellFormat& f) { f.NumberFormat = code; });
}

void TGridWorkbook::FormatFixed()
{
    ChangeSelectionFormat([](TCellFormat& f) { f.NumberFormat = u"0.00"; });
}

void TGridWorkbook::FormatPercent()
{
    ChangeSelectionFormat([](TCellFormat& f) { f.NumberFormat = u"0%"; });
}

int32_t TGridWorkbook::GetPaletteEntry(int32_t index) const
{
    if (index < 1 || index > kPaletteSize) throw EGridError("Nieprawidłowy numer koloru palety");
    return palette_[index - 1];
}

void TGridWorkbook::SetPaletteEntry(int32_t index, int32_t color)
{
    if (index < 1 || index > kPaletteSize) throw EGridError("Nieprawidłowy numer koloru palety");
    // Only the 24 bits of red, green and blue are kept, so that the comparison with the stored
    // colour holds.
    color &= 0xFFFFFF;
    if (palette_[index - 1] == color) return;
    palette_[index - 1] = color;
    // Formats hold positions, so all cells using this one change colour with it. The remembered
    // nearest positions were worked out from the old palette and must go.
    nearest_.clear();
    Changed();
}

// ---- View ----

void TGridWorkbook::Refresh()
{
    // The model has nothing to draw; the widget repaints on this call.
}

bool TGridWorkbook::GetRepaint() const
{
    return repaint_;
}
void TGridWorkbook::SetRepaint(bool repaint)
{
    repaint_ = repaint;
}
bool TGridWorkbook::GetVisible() const
{
    return visible_;
}
void TGridWorkbook::SetVisible(bool visible)
{
    visible_ = visible;
}
void TGridWorkbook::SetFocus()
{
    focused_ = true;
}
bool TGridWorkbook::Focused() const
{
    return focused_;
}
int16_t TGridWorkbook::GetMousePointer() const
{
    return mousePointer_;
}
void TGridWorkbook::SetMousePointer(int16_t pointer)
{
    mousePointer_ = pointer;
}
bool TGridWorkbook::GetShowGridLines() const
{
    return Active().ShowGridLines;
}
void TGridWorkbook::SetShowGridLines(bool show)
{
    if (Active().ShowGridLines == show) return;
    Active().ShowGridLines = show;
    Changed();
}
int16_t TGridWorkbook::GetShowSelections() const
{
    return showSelections_;
}
void TGridWorkbook::SetShowSelections(int16_t show)
{
    showSelections_ = show;
}
bool TGridWorkbook::GetShowEditBar() const
{
    return showEditBar_;
}
void TGridWorkbook::SetShowEditBar(bool show)
{
    showEditBar_ = show;
}
int16_t TGridWorkbook::GetViewScale() const
{
    return viewScale_;
}
void TGridWorkbook::SetViewScale(int16_t scale)
{
    if (scale < 10 || scale > 400) throw EGridError("Skala widoku musi mieścić się w granicach 10-400%");
    if (scale == viewScale_) return;
    viewScale_ = scale;
    // Another scale brings other cells into view, so the view's event is raised. The workbook does
    // not count as modified for it.
    TopLeftChanged();
}
bool TGridWorkbook::GetAutoRecalc() const
{
    return autoRecalc_;
}
void TGridWorkbook::SetAutoRecalc(bool autoRecalc)
{
    // Turned on, it ends an opening; what changed meanwhile is calculated when next read.
    autoRecalc_ = autoRecalc;
    if (autoRecalc) opening_ = false;
}
bool TGridWorkbook::GetModified() const
{
    return modified_;
}
void TGridWorkbook::SetModified(bool modified)
{
    // Sets the flag without raising an event. Once it is false, the next change raises OnModified
    // again.
    modified_ = modified;
}

// ---- Editing ----

void TGridWorkbook::StartEdit()
{
    // A second start leaves the text typed so far alone and does not read the cell again.
    if (editing_) return;
    editing_ = true;
    editText_ = GetEntry();
}

bool TGridWorkbook::IsEditing() const
{
    return editing_;
}

void TGridWorkbook::CommitEdit()
{
    if (!editing_) return;
    // The flag is cleared before writing, because the events raised on the way may lead back here,
    // and the entry must not be written twice. If the text is refused, the edit is open again with
    // its text, and AfterEditEnds is not called.
    editing_ = false;
    try {
        SetEntry(std::u16string(editText_));
    } catch (...) {
        editing_ = true;
        throw;
    }
    if (AfterEditEnds) AfterEditEnds();
}

void TGridWorkbook::CancelEdit()
{
    if (!editing_) return;
    editing_ = false;
    if (AfterEditEnds) AfterEditEnds();
}

void TGridWorkbook::CommitPendingEdits()
{
    // The handler comes first, so that an edit it starts, or text it puts into the edit, is still
    // written by the CommitEdit that follows.
    if (BeforeCommit) BeforeCommit();
    CommitEdit();
}

void TGridWorkbook::PrepareSnapshot()
{
    CommitPendingEdits();
}

void TGridWorkbook::ShowDialog(EGridDialog dialog)
{
    if (!DialogHandler) throw EGridError("Okna dialogowe arkusza nie są dostępne");
    DialogHandler(dialog);
}

namespace {

// A name a formula can use: a letter or "_" first, then letters, digits, "_" and "."; not a cell
// address, which a formula would read as the cell. Letters beyond ASCII count as letters, as
// the formula reader takes them into names.
void CheckDefinedName(const std::u16string& name)
{
    if (name.empty()) throw EGridError("Nazwa nie może być pusta");
    if (name.size() > 255) throw EGridError("Nazwa może mieć najwyżej 255 znaków");
    auto letter = [](char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c >= 0xC0; };
    auto digit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
    const std::string quoted = "„" + Utf16ToUtf8(name) + "”";
    if (!letter(name[0]) && name[0] != u'_')
        throw EGridError("Nazwa " + quoted + " musi zaczynać się literą lub podkreśleniem");
    for (char16_t c : name)
        if (!letter(c) && !digit(c) && c != u'_' && c != u'.')
            throw EGridError("Nazwa " + quoted + " może zawierać tylko litery, cyfry, kropki i podkreślenia");
    // One or two letters of a column up to IV, then a row number.
    size_t p = 0;
    int32_t col = 0;
    // For AB12 the column is 1 * 26 + 2 = 28; the mask makes small letters count as capitals do.
    // Up to three letters are read so that ABC1 shows more than two and passes as a name.
    while (p < name.size() && p < 3 && name[p] < 0x80 && letter(name[p]))
        col = col * 26 + (((name[p++] - u'A') & 0x1F) + 1);
    // Reading stops once the row is past the last one, so a long run of digits cannot overflow.
    // Digits left over mean the name is no address.
    int64_t row = 0;
    const size_t digits = p;
    while (p < name.size() && digit(name[p]) && row <= kMaxRows) row = row * 10 + (name[p++] - u'0');
    if (digits > 0 && digits <= 2 && p == name.size() && p > digits && col <= kMaxCols && row >= 1 && row <= kMaxRows)
        throw EGridError("Nazwa " + quoted + " jest adresem komórki");
}

}  // namespace

void TGridWorkbook::DefineName(const std::u16string& name, const std::u16string& text, int32_t sheet)
{
    // The sheet is 0 for a name of the whole workbook and otherwise counted from 1; the engine
    // gets sheet - 1, so -1 stands for the workbook.
    CheckDefinedName(name);
    if (sheet != 0) CheckSheet(sheet);
    // A plain reference names a cell of the active sheet, as a user defining the name sees it;
    // written with its sheet, it follows that sheet's cells when rows and columns move.
    std::u16string refersTo = text;
    try {
        TFormulaContext& context = Context();
        // The "=" is taken off for the engine and put back only if it was there, so the stored
        // text keeps the form it was given in.
        const bool equals = !text.empty() && text[0] == u'=';
        TFormulaTokens tokens = context.Encode(std::u16string_view(text).substr(equals ? 1 : 0), sheet - 1);
        if (context.ChangeReferences(
                tokens, active_, [](TFormulaRef&) { return true; }, -1))
            refersTo = (equals ? u"=" : u"") + context.Decode(tokens, -1, 0, 0);
    } catch (const std::exception&) {
        // A text the engine cannot read is kept as it is; it stands for #NAME?.
    }
    // A name is told apart by its exact text and its sheet together, so a sheet's name and the
    // workbook's may share a text. Defining one again with the same meaning changes nothing and
    // starts no calculation.
    for (TGridName& n : names_) {
        if (n.Name == name && n.Sheet == sheet) {
            if (n.RefersTo == refersTo) return;
            n.RefersTo = refersTo;
            NameChanged(name);
            Changed();
            return;
        }
    }
    names_.push_back({name, refersTo, sheet});
    NameChanged(name);
    Changed();
}

void TGridWorkbook::SetFileResult(const TCachedResult& cached)
{
    auto& s = Active();
    const TCell* found = s.Find(s.ActiveRow, s.ActiveCol);
    if (!found || found->Kind != ECellKind::Formula || cached.Kind == ECellKind::Empty ||
        cached.Kind == ECellKind::Formula)
        return;
    // The file's result, shown as the one rule says (KeepsFileResult): the formula is the
    // file's, not an edit, also where it was stored after the opening.
    const int32_t row = s.ActiveRow, col = s.ActiveCol;
    std::erase_if(changes_.Edited,
                  [&](const TGridCellPlace& p) { return p.Sheet == active_ && p.Row == row && p.Col == col; });
    // The lookup above was for reading only; this one marks the row as changed, without which an
    // undo could bring back a copy of the cell without its result.
    TCell& cell = *s.FindToChange(row, col);
    cell.FileResult = true;
    cell.ResultKind = cached.Kind;
    // Only the field of the result's own kind is filled and the others are cleared, so nothing is
    // left of an earlier result.
    cell.Number = cached.Kind == ECellKind::Number ? cached.Number : 0;
    cell.Boolean = cached.Kind == ECellKind::Boolean && cached.Boolean;
    cell.SetResult(cached.Kind == ECellKind::Text || cached.Kind == ECellKind::Error ? cached.Text : std::u16string());
}

void TGridWorkbook::NameChanged(const std::u16string& name)
{
    // The formulas naming it read something changed. A text that merely holds the name (a
    // longer name, a string) is calculated too, which shows what the grid gives: no harm.
    const std::u16string upper = ov::ToUpper(name);
    // The places are gathered first and recorded after the walk, so that recording cannot disturb
    // the maps being walked. Both texts are in capitals, so a formula that writes the name in
    // another case is found too.
    std::vector<TGridCellPlace> naming;
    for (size_t i = 0; i < sheets_.size(); ++i)
        for (const auto& [r, cells] : sheets_[i]->Rows)
            for (const auto& [c, cell] : cells)
                if (cell.Kind == ECellKind::Formula && ov::ToUpper(cell.Text).find(upper) != std::u16string::npos)
                    naming.push_back({int32_t(i), r, c});
    for (const TGridCellPlace& p : naming) RecordEdit(p.Sheet, p.Row, p.Col);
}

void TGridWorkbook::SetAlwaysCalc(bool always)
{
    auto& s = Active();
    const TCell* found = s.Find(s.ActiveRow, s.ActiveCol);
    if (!found || found->Kind != ECellKind::Formula || found->AlwaysCalc == always) return;
    s.FindToChange(s.ActiveRow, s.ActiveCol)->AlwaysCalc = always;
    // It is volatile from the next calculation on (Changed makes the mirror anew).
    Changed();
}

void TGridWorkbook::DefineFunctionName(const std::u16string& name, uint16_t options, bool defined, bool addIn)
{
    if (name.empty() || name.size() > 255) throw EGridError("Nieprawidłowa nazwa");
    // Names are compared without regard to case, and each is listed once. A workbook's name
    // replaces the entry already there; an add-in's call of a known name changes nothing.
    for (TGridFunctionName& known : functionNames_)
        if (ov::ToUpper(known.Name) == ov::ToUpper(name)) {
            // A workbook's name of the function comes before an add-in's call of it.
            if (!addIn) known = {name, options, defined, false};
            return;
        }
    functionNames_.push_back({name, options, defined, addIn});
}

void TGridWorkbook::DeleteName(const std::u16string& name, int32_t sheet)
{
    // Only the name with this exact text and sheet goes; if there is none, nothing happens.
    auto it = std::find_if(names_.begin(), names_.end(),
                           [&](const TGridName& n) { return n.Name == name && n.Sheet == sheet; });
    if (it == names_.end()) return;
    names_.erase(it);
    // The name is gone by now, so the formulas holding it are calculated without it. Where a
    // sheet's own name hid a workbook name of the same text, they read that one from now on.
    NameChanged(name);
    Changed();
}

}  // namespace ov::grid
