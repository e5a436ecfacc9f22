// The data of a workbook: cells, shared cell formats, sheets with their sizes, print settings and objects.
#pragma once

#include <bitset>
#include <compare>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "grid/core/cell_allocator.h"
#include "grid/core/grid_book.h"
#include "grid/core/cell_entry.h"
#include "grid/core/grid_book.h"

namespace ov::grid {

// One shared cell format. Colours are palette positions 1..56, 0 for automatic.
struct TCellFormat {
    std::u16string FontName = u"Arial";
    int16_t FontSize = 200;  // twentieths of a point
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    bool Outline = false;
    bool Shadow = false;
    uint8_t FontColor = 0;
    int16_t HAlign = 1;  // 1 general, 2 left, 3 centre, 4 right, 5 fill, 6 justify, 7 centre across
    bool Wrap = false;
    int16_t VAlign = 3;  // 1 top, 2 centre, 3 bottom
    int16_t Orientation = 0;
    int16_t Pattern = 0;  // 0 none, 1 solid, 2.. hatches
    uint8_t PatternFore = 0;
    uint8_t PatternBack = 0;
    int16_t Border[4] = {0, 0, 0, 0};  // left, right, top, bottom; styles 0..7
    uint8_t BorderColor[4] = {0, 0, 0, 0};
    std::u16string NumberFormat;  // neutral form; empty for the general format

    auto operator<=>(const TCellFormat&) const = default;
    bool operator==(const TCellFormat&) const = default;
};

struct TKeptFormula;

// A cell's place in the range of an array formula: its row and column from the range's top-left
// cell (0-based) and the range's size; Rows 0 for a cell of no array. Every cell of the range
// holds the array's formula and shows its element of the result.
struct TArrayPlace {
    int32_t Row = 0, Col = 0, Rows = 0, Cols = 0;
    bool operator==(const TArrayPlace&) const = default;
};

// Members are ordered largest first, so that the many cells of a large workbook take no padding.
// What a formula's cell holds beyond a value's, kept apart: the many cells of values of a large
// workbook then take half the room.
struct TFormulaPart {
    // A formula's last result (see ResultKind): a text or an error's text.
    std::u16string Result;
    // A formula's tokens from when it was typed or last calculated, so that the next
    // calculation need not read its text again; it carries what it was made from and is
    // used only while that still holds.
    std::shared_ptr<const TKeptFormula> Kept;
    TArrayPlace Array;
};

struct TCell {
    TCell() = default;
    TCell(const TCell& other) : TCell() { *this = other; }
    TCell(TCell&&) noexcept = default;
    TCell& operator=(const TCell& other)
    {
        if (this == &other) return *this;
        Text = other.Text;
        Number = other.Number;
        Format = other.Format;
        Kind = other.Kind;
        ResultKind = other.ResultKind;
        Boolean = other.Boolean;
        FileResult = other.FileResult;
        AlwaysCalc = other.AlwaysCalc;
        formula_ = other.formula_ ? std::make_unique<TFormulaPart>(*other.formula_) : nullptr;
        return *this;
    }
    TCell& operator=(TCell&&) noexcept = default;

    std::u16string Text;  // the text, or the formula with its "="
    double Number = 0;  // a number, or a formula's number result
    uint32_t Format = 0;  // index into the workbook's format table
    ECellKind Kind = ECellKind::Empty;
    // A formula's last result: Number, Text, Boolean or Error (Empty before the first
    // calculation).
    ECellKind ResultKind = ECellKind::Empty;
    bool Boolean = false;  // a Boolean, or a formula's Boolean result
    // A formula read from a file holds the result the file gave it, which it shows as the one
    // rule says (KeepsFileResult): while nothing the formula reads has changed since the
    // opening, and where it is calculated meanwhile, while the grid's calculation gives an error.
    // Once something it reads changed, it is an ordinary formula.
    bool FileResult = false;
    // A formula calculated at every calculation, as its file asked.
    bool AlwaysCalc = false;

    // The parts of TFormulaPart; empty ones for a cell without them.
    const std::u16string& Result() const { return formula_ ? formula_->Result : NoText(); }
    void SetResult(std::u16string result)
    {
        if (formula_ || !result.empty()) Part().Result = std::move(result);
    }
    const std::shared_ptr<const TKeptFormula>& Kept() const { return formula_ ? formula_->Kept : NoKept(); }
    void SetKept(std::shared_ptr<const TKeptFormula> kept)
    {
        if (formula_ || kept) Part().Kept = std::move(kept);
    }
    const TArrayPlace& Array() const { return formula_ ? formula_->Array : NoArray(); }
    void SetArray(const TArrayPlace& place)
    {
        if (formula_ || !(place == TArrayPlace {})) Part().Array = place;
    }

    // Equal contents; a formula's result and kept tokens are derived and do not count.
    bool operator==(const TCell& other) const
    {
        if (Kind != other.Kind || Text != other.Text || Format != other.Format || !(Array() == other.Array()))
            return false;
        return Kind == ECellKind::Formula || (Number == other.Number && Boolean == other.Boolean);
    }

private:
    TFormulaPart& Part()
    {
        if (!formula_) formula_ = std::make_unique<TFormulaPart>();
        return *formula_;
    }
    static const std::u16string& NoText()
    {
        static const std::u16string none;
        return none;
    }
    static const std::shared_ptr<const TKeptFormula>& NoKept()
    {
        static const std::shared_ptr<const TKeptFormula> none;
        return none;
    }
    static const TArrayPlace& NoArray()
    {
        static const TArrayPlace none;
        return none;
    }

    std::unique_ptr<TFormulaPart> formula_;
};

struct TCellRange {
    int32_t Row1 = 0;  // 0: no range
    int32_t Col1 = 0;
    int32_t Row2 = 0;
    int32_t Col2 = 0;
    bool operator==(const TCellRange&) const = default;
};

// Bits of a page setup's options as files hold them.
inline constexpr uint16_t kSetupLeftToRight = 0x0001;
inline constexpr uint16_t kSetupPortrait = 0x0002;
inline constexpr uint16_t kSetupNoPrinter = 0x0004;  // holds no printer settings: never printed
inline constexpr uint16_t kSetupNoColor = 0x0008;
inline constexpr uint16_t kSetupNoOrientation = 0x0040;

struct TPrintSetup {
    bool GridLines = false;
    bool RowHeading = false;
    bool ColHeading = false;
    bool HCenter = false;
    bool VCenter = false;
    bool LeftToRight = false;
    bool NoColor = false;
    bool Landscape = false;
    std::u16string Header = u"&A";
    std::u16string Footer = u"Strona &P";
    double LeftMargin = 0.75;  // inches
    double TopMargin = 1.0;
    double RightMargin = 0.75;
    double BottomMargin = 1.0;
    int16_t Scale = 100;
    bool FitToPage = false;
    int32_t PagesWide = 1;
    int32_t PagesTall = 1;
    TCellRange Area;
    std::set<int32_t> RowBreaks;  // a break before each of these rows
    std::set<int32_t> ColBreaks;
    // The options as the sheet's file held them, 0 for a sheet of none. Those the grid has no
    // setting of go back into the file as they were: a sheet never printed stays one, and
    // prints portrait, until its orientation or scale is set here.
    uint16_t FileOptions = 0;

    // The options a file is written with: the file's, with the grid's settings of them.
    uint16_t Options() const;
    // The orientation or scale was set: the setup holds printer settings from now.
    void PrinterSet() { FileOptions &= uint16_t(~(kSetupNoPrinter | kSetupNoOrientation)); }

    bool operator==(const TPrintSetup&) const = default;
};

// The kinds of chart (a chart object's Value); other values draw columns.
enum : int32_t { gcColumn = 0, gcBar = 1, gcLine = 2, gcPie = 3, gcArea = 4 };

// A drawing object over the cells; x and y are column and row numbers plus cell fractions.
struct TGridObject {
    int32_t Id = 0;
    int16_t Type = 0;
    float X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    std::vector<uint8_t> Picture;  // encoded picture or metafile bytes
    int32_t MapMode = 0;
    int32_t ExtentX = 0;
    int32_t ExtentY = 0;
    std::u16string Name;
    // Shapes and controls.
    std::u16string Text;  // a rectangle's text (a text box), a button's or check box's caption
    int32_t LineColor = 0;  // RGB, red in the low byte
    int32_t FillColor = -1;  // RGB; -1 for none
    bool Flip = false;  // a line or arc runs from the bottom-left to the top-right corner
    TCellRange Link;  // the cell (Row1, Col1) a check box or combo box sets; 0 for none
    TCellRange Source;  // a chart's data, a combo box's items; 0 for none
    // A check box: 1 checked; a combo box: the chosen item from 1, 0 none; a chart: its kind.
    int32_t Value = 0;
    std::vector<TObjectPoint> Points;  // a polygon's corners

    bool operator==(const TGridObject&) const = default;
};

// A name of a file through which its formulas call a function, as the file had it.
struct TGridFunctionName {
    std::u16string Name;
    uint16_t Options = 0;  // of its NAME record
    bool Defined = false;  // it stood for a formula
    bool AddIn = false;  // called as an add-in's function, with no name of the workbook
};

// A defined name and what it stands for; a sheet's own name is seen by that sheet's formulas
// alone and comes before a workbook name of the same text there.
struct TGridName {
    std::u16string Name;
    std::u16string RefersTo;  // a formula with its "=", or a text the engine cannot read
    int32_t Sheet = 0;  // 1-based sheet it belongs to; 0: the whole workbook's

    bool operator==(const TGridName&) const = default;
};

using TRowCells = std::map<int32_t, TCell, std::less<int32_t>, TCellAllocator<std::pair<const int32_t, TCell>>>;

// Which blocks of 64 rows of a sheet's cells changed since the workbook last took a state of it
// for undo, so that the next state copies those blocks alone and shares the rest. It is no part
// of the sheet's contents: sheets compare equal whatever it holds, and a copied sheet counts as
// changed everywhere, since no state holds its cells yet.
class TChangedRows {
public:
    static constexpr int32_t kRowsPerBlock = 64;
    static constexpr int32_t kBlocks = 65536 / kRowsPerBlock;

    TChangedRows() = default;
    TChangedRows(const TChangedRows&) {}
    TChangedRows& operator=(const TChangedRows&)
    {
        MarkAll();
        return *this;
    }
    bool operator==(const TChangedRows&) const { return true; }

    static int32_t BlockOf(int32_t row) { return (row - 1) / kRowsPerBlock; }
    // The block of the row changed; a row off the sheet counts as everything.
    void Mark(int32_t row)
    {
        const int32_t block = BlockOf(row);
        if (row < 1 || block >= kBlocks)
            all_ = true;
        else
            blocks_.set(size_t(block));
    }
    void MarkAll() { all_ = true; }
    // A state holds the cells as they are now.
    void Clear()
    {
        all_ = false;
        blocks_.reset();
    }
    bool All() const { return all_; }
    bool Block(int32_t block) const { return all_ || (block >= 0 && block < kBlocks && blocks_.test(size_t(block))); }
    bool Any() const { return all_ || blocks_.any(); }

private:
    bool all_ = true;
    std::bitset<size_t(kBlocks)> blocks_;
};

struct TGridSheet {
    std::u16string Name;
    // row -> column -> cell; no empty rows. Whatever changes a cell (At, Erase, or the map
    // itself) marks its row in Changes, or an undo would bring back a stale copy of its block.
    std::map<int32_t, TRowCells> Rows;
    TChangedRows Changes;
    std::map<int32_t, int16_t> ColWidths;  // only those that differ from the default
    std::map<int32_t, int16_t> RowHeights;
    std::set<int32_t> HiddenRows;
    std::set<int32_t> HiddenCols;
    TPrintSetup Print;
    std::vector<TGridObject> Objects;
    ESheetVisibility Visibility = ESheetVisibility::Visible;
    int32_t TabColor = 0;  // a palette position, 0 for none
    bool ShowGridLines = true;
    bool Selected = false;
    int32_t ActiveRow = 1, ActiveCol = 1;
    TCellRange Selection {1, 1, 1, 1};
    int32_t TopRow = 1, LeftCol = 1;

    bool operator==(const TGridSheet&) const = default;

    const TCell* Find(int32_t row, int32_t col) const;
    TCell& At(int32_t row, int32_t col);  // created when missing; marked as changed
    TCell* FindToChange(int32_t row, int32_t col);  // marked as changed when there is one
    void Erase(int32_t row, int32_t col);
};

}  // namespace ov::grid
