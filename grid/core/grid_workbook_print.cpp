// TGridWorkbook: print settings of the active sheet, DrawRange and printing.
#include "grid/core/grid_workbook.h"

#include <cmath>
#include <ctime>

#include "grid/core/grid_painter.h"
#include "platform/gfx/canvas.h"

namespace ov::grid {

namespace {

// The result tells the setters whether the field really changed, so storing an equal value never
// reaches Changed(). Both arguments deduce the same T, so a setter's value must have exactly the
// field's type.
template <typename T> bool Assign(T& field, const T& value)
{
    if (field == value) return false;
    field = value;
    return true;
}

double CheckMargin(double inches)
{
    // The finite test is needed because NaN is neither below 0 nor above the limit and would pass
    // the other two. Zero and kMaxPrintMargin itself are accepted.
    if (!std::isfinite(inches) || inches < 0 || inches > kMaxPrintMargin) throw EGridError("Nieprawidłowy margines");
    return inches;
}

}  // namespace

// Each use defines a getter and a setter on the active sheet's print settings. Check runs before
// Assign is entered, so a value it throws on leaves the field as it was.
#define OV_GRID_PRINT_PROPERTY(Name, Field, Type, Check)                                                               \
    Type TGridWorkbook::GetPrint##Name() const                                                                         \
    {                                                                                                                  \
        return Active().Print.Field;                                                                                   \
    }                                                                                                                  \
    void TGridWorkbook::SetPrint##Name(Type value)                                                                     \
    {                                                                                                                  \
        if (Assign(Active().Print.Field, Check(value))) Changed();                                                     \
    }

// The flags have nothing to check, but the property macro needs something to apply to the value.
#define OV_GRID_SAME(v) (v)
OV_GRID_PRINT_PROPERTY(GridLines, GridLines, bool, OV_GRID_SAME)
OV_GRID_PRINT_PROPERTY(RowHeading, RowHeading, bool, OV_GRID_SAME)
OV_GRID_PRINT_PROPERTY(ColHeading, ColHeading, bool, OV_GRID_SAME)
OV_GRID_PRINT_PROPERTY(HCenter, HCenter, bool, OV_GRID_SAME)
OV_GRID_PRINT_PROPERTY(VCenter, VCenter, bool, OV_GRID_SAME)
OV_GRID_PRINT_PROPERTY(LeftToRight, LeftToRight, bool, OV_GRID_SAME)
OV_GRID_PRINT_PROPERTY(NoColor, NoColor, bool, OV_GRID_SAME)
OV_GRID_PRINT_PROPERTY(LeftMargin, LeftMargin, double, CheckMargin)
OV_GRID_PRINT_PROPERTY(TopMargin, TopMargin, double, CheckMargin)
OV_GRID_PRINT_PROPERTY(RightMargin, RightMargin, double, CheckMargin)
OV_GRID_PRINT_PROPERTY(BottomMargin, BottomMargin, double, CheckMargin)
#undef OV_GRID_SAME
#undef OV_GRID_PRINT_PROPERTY

bool TGridWorkbook::GetPrintLandscape() const
{
    return Active().Print.Landscape;
}

// Written out rather than made by the macro because a real change must also call PrinterSet()
// before Changed().
void TGridWorkbook::SetPrintLandscape(bool value)
{
    TPrintSetup& p = Active().Print;
    if (!Assign(p.Landscape, value)) return;
    p.PrinterSet();
    Changed();
}

uint16_t TGridWorkbook::GetPrintFileOptions() const
{
    return Active().Print.FileOptions;
}

void TGridWorkbook::SetPrintFileOptions(uint16_t options)
{
    if (Assign(Active().Print.FileOptions, options)) Changed();
}

std::u16string TGridWorkbook::GetPrintHeader() const
{
    return Active().Print.Header;
}

void TGridWorkbook::SetPrintHeader(const std::u16string& value)
{
    // The size counts UTF-16 units, so a character outside the basic plane takes two. A text of
    // exactly kMaxPrintHeader units is accepted, and the footer has the same limit.
    if (value.size() > kMaxPrintHeader) throw EGridError("Nagłówek jest zbyt długi");
    if (Assign(Active().Print.Header, value)) Changed();
}

std::u16string TGridWorkbook::GetPrintFooter() const
{
    return Active().Print.Footer;
}

void TGridWorkbook::SetPrintFooter(const std::u16string& value)
{
    if (value.size() > kMaxPrintHeader) throw EGridError("Stopka jest zbyt długa");
    if (Assign(Active().Print.Footer, value)) Changed();
}

void TGridWorkbook::GetPrintScale(int16_t& scale, bool& fitToPage, int32_t& pagesWide, int32_t& pagesTall) const
{
    const TPrintSetup& p = Active().Print;
    scale = p.Scale;
    fitToPage = p.FitToPage;
    pagesWide = p.PagesWide;
    pagesTall = p.PagesTall;
}

void TGridWorkbook::SetPrintScale(int16_t scale, bool fitToPage, int16_t pagesWide, int16_t pagesTall)
{
    // The scale is checked even when fitToPage is true, so a caller fitting to pages must still
    // pass 10 to 400. A page count of zero is accepted.
    if (scale < 10 || scale > 400) throw EGridError("Skala wydruku musi mieścić się w granicach 10-400%");
    if (pagesWide < 0 || pagesTall < 0) throw EGridError("Nieprawidłowa liczba stron");
    TPrintSetup& p = Active().Print;
    // The copy lets one comparison decide whether any of the four values changed; setting the same
    // ones again calls neither PrinterSet() nor Changed().
    TPrintSetup before = p;
    p.Scale = scale;
    p.FitToPage = fitToPage;
    p.PagesWide = pagesWide;
    p.PagesTall = pagesTall;
    if (p == before) return;
    p.PrinterSet();
    Changed();
}

void TGridWorkbook::SetPrintAreaFromSelection()
{
    TCellRange area {GetSelStartRow(), GetSelStartCol(), GetSelEndRow(), GetSelEndCol()};
    // A single cell clears the area: the whole used range prints again.
    if (area.Row1 == area.Row2 && area.Col1 == area.Col2) area = {};
    // The area the file named goes: the one set here, or none, is the sheet's.
    DeleteName(u"Print_Area", active_ + 1);
    if (Assign(Active().Print.Area, area)) Changed();
}

void TGridWorkbook::AddPageBreak()
{
    TPrintSetup& p = Active().Print;
    bool changed = false;
    // Row 1 and column 1 get no break. With the cursor at row 5, column 1, only row break 5 is
    // added.
    if (GetRow() > 1) changed = p.RowBreaks.insert(GetRow()).second;
    // The insert stands left of the || so that it runs even when the row break was already new.
    if (GetCol() > 1) changed = p.ColBreaks.insert(GetCol()).second || changed;
    if (changed) Changed();
}

void TGridWorkbook::RemovePageBreak()
{
    TPrintSetup& p = Active().Print;
    // The sum makes both erases run, where || would skip the column once a row break was removed.
    bool changed = p.RowBreaks.erase(GetRow()) + p.ColBreaks.erase(GetCol()) > 0;
    if (changed) Changed();
}

std::optional<ov::TPrinterSettings> TGridWorkbook::GetPrintDevMode() const
{
    return devMode_;
}

// Belongs to the whole workbook, not to a sheet, and reports a change without comparing old and
// new settings.
void TGridWorkbook::SetPrintDevMode(const std::optional<ov::TPrinterSettings>& settings)
{
    devMode_ = settings;
    Changed();
}

void TGridWorkbook::DrawRange(ov::TCanvas& canvas, int32_t x, int32_t y, int32_t cx, int32_t cy, int32_t startRow,
                              int32_t startCol, int32_t& rows, int32_t& cols, int32_t scaleNum, int32_t scaleDen,
                              int32_t refWidth, int32_t refHeight)
{
    CheckCell(startRow, startCol);
    if (cx <= 0 || cy <= 0) {
        rows = cols = 0;
        return;
    }
    // If either part of the ratio is not positive, both are replaced, giving 1:1.
    if (scaleNum <= 0 || scaleDen <= 0) scaleNum = scaleDen = 1;
    // The width that counts as full size is refWidth if positive, else the printable paper width,
    // else the target's own width.
    double reference = refWidth;
    if (reference <= 0) {
        if (devMode_) {
            int32_t w = 0, h = 0;
            PaperTwips(devMode_, Active().Print.Landscape, w, h);
            double margins = (Active().Print.LeftMargin + Active().Print.RightMargin) * 1440;
            // Twips are 1440 to the inch. Paper 12240 wide with two 0.75 inch margins leaves 12240
            // - 2160 = 10080, or 672 pixels at 96 per inch. The floor of 1 keeps the divisor
            // positive when the margins exceed the paper.
            reference = std::max(1.0, (w - margins) * canvas.PixelsPerInchX() / 1440.0);
        } else {
            reference = cx;
        }
    }
    (void)refHeight;  // the width alone sets the scale: cells keep their proportions
    // A target 336 wide against a reference of 672 at 3/4 gives 0.75 * 336 / 672 = 0.375. The cast
    // keeps 3/4 from being cut to 0 by integer division.
    double scale = double(scaleNum) / scaleDen * cx / reference;
    PaintCells(canvas, *this, Active(), {x, y, x + cx, y + cy}, startRow, startCol, kMaxRows, kMaxCols, scale,
               Active().Print.GridLines, Active().Print.NoColor, rows, cols);
}

void TGridWorkbook::PrintWorkbook(bool showDialog)
{
    if (!printTarget_) throw EGridError("Nie wybrano drukarki");
    // Must come before pagination, so that a cell still being edited prints its new contents. The
    // edits stay committed even if Begin then returns false.
    CommitPendingEdits();
    if (!printTarget_->Begin(showDialog, devMode_)) return;
    // Every page prints the date and time the printing began.
    const TPrintFields fields = PrintFieldsAt(printFileName_, std::time(nullptr));
    // Every selected sheet prints, the active one among them.
    for (int32_t i = 1; i <= GetNumSheets(); ++i) {
        const TGridSheet& sheet = SheetAt(i);
        if (!sheet.Selected && i != GetSheet()) continue;
        // Pages are laid out sheet by sheet, so the page index starts again at 0 for each, while
        // all the sheets share one Begin and End.
        TPagination p = PaginateSheet(*this, sheet);
        for (size_t page = 0; page < p.Pages.size(); ++page)
            PaintPage(printTarget_->NewPage(), *this, sheet, p, page, fields);
    }
    printTarget_->End();
}

TPagination TGridWorkbook::GetPrintPages() const
{
    return PaginateSheet(*this, Active());
}

// Pages should come from GetPrintPages with the same sheet still active: the index is checked
// against them, but the cells are read from whichever sheet is active now. The time is taken anew
// on each call, unlike in PrintWorkbook.
void TGridWorkbook::DrawPrintPage(ov::TCanvas& canvas, const TPagination& pages, size_t index) const
{
    if (index >= pages.Pages.size()) throw EGridError("Nie ma takiej strony wydruku");
    PaintPage(canvas, *this, Active(), pages, index, PrintFieldsAt(printFileName_, std::time(nullptr)));
}

}  // namespace ov::grid
