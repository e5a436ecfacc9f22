// The grid's objects of the shapes of a sheet's drawing: the shape's kind decides the grid's, the
// anchor its box, the properties its colours, the attached object its text, link and data.
#include "rubrikant/file_objects.h"

#include <algorithm>
#include <span>
#include <vector>

#include "grid/core/grid_book.h"
#include "grid/core/grid_sheet.h"
#include "workbook/reader/byte_order.h"
#include "workbook/reader/cell_reference.h"
#include "workbook/reader/external_names.h"
#include "workbook/reader/shape_controls.h"

namespace ov::rubrikant {

namespace {

using xls::Word;

// Shape types of the drawn shapes.
enum : uint16_t {
    kShapeFreeForm = 0,
    kShapeRectangle = 1,
    kShapeEllipse = 3,
    kShapeArc = 19,
    kShapeLine = 20,
    kShapeTextBox = 202,
};

// Shape properties: line colour, fill colour, and the fill's switches (a mask of the ones set in
// the high word, their values in the low one).
constexpr uint16_t kLineColor = 0x01C0;
constexpr uint16_t kFillColor = 0x0181;
constexpr uint16_t kFillSwitches = 0x01BF;
constexpr uint32_t kFilledSet = 0x00100000, kFilled = 0x00000010;
// A free form's geometry: its box (21,600 units a side unless it says), corners and segments.
constexpr uint16_t kGeoLeft = 0x0140, kGeoTop = 0x0141, kGeoRight = 0x0142, kGeoBottom = 0x0143, kVertices = 0x0145,
                   kSegments = 0x0146;
constexpr int64_t kGeoSize = 21600;
constexpr uint16_t kLineTo = 0x0000, kMoveTo = 0x4000, kCloseSegment = 0x6001, kEndSegment = 0x8000;

// The OBJ sub-record of the macro a control runs: the grid's controls run none.
constexpr uint16_t kObjMacro = 0x04;
// OBJ sub-records of a check box: its state, and the formula of its linked cell.
constexpr uint16_t kCheckBoxState = 0x0A;
constexpr uint16_t kCheckBoxLink = 0x14;
// Chart records: the chart, a series and its references, the axis group and its chart kind.
constexpr uint16_t kChart = 0x1002, kSeries = 0x1003, kReference = 0x1051, kAxisParent = 0x1041, kChartFormat = 0x1014,
                   kBarKind = 0x1017, kLineKind = 0x1018, kPieKind = 0x1019, kAreaKind = 0x101A;
// What a series reference stands for, and its kind that refers to cells.
constexpr uint8_t kSeriesName = 0, kValues = 1, kCategories = 2, kToCells = 2;
// A series' literal name, and the record that makes an axis group's chart 3-D.
constexpr uint16_t kSeriesText = 0x100D, kChart3d = 0x103A;

// A reference of a formula that holds one and nothing else; 0-based, ExtSheet -1 for the
// formula's own sheet.
struct TRef {
    int32_t ExtSheet = -1;
    int32_t Row1 = 0, Col1 = 0, Row2 = 0, Col2 = 0;
    bool operator==(const TRef&) const = default;
};

std::optional<TRef> ReadRef(std::span<const uint8_t> t)
{
    if (t.empty()) return std::nullopt;
    TRef r;
    // The token without its class bits: a cell, an area, and both on a sheet of the book.
    switch (t[0] & 0x9F) {
    case 0x04:
        if (t.size() != 5) return std::nullopt;
        r.Row1 = r.Row2 = Word(t, 1), r.Col1 = r.Col2 = Word(t, 3) & 0xFF;
        return r;
    case 0x05:
        if (t.size() != 9) return std::nullopt;
        r.Row1 = Word(t, 1), r.Row2 = Word(t, 3), r.Col1 = Word(t, 5) & 0xFF, r.Col2 = Word(t, 7) & 0xFF;
        return r;
    case 0x1A:
        if (t.size() != 7) return std::nullopt;
        r.ExtSheet = Word(t, 1), r.Row1 = r.Row2 = Word(t, 3), r.Col1 = r.Col2 = Word(t, 5) & 0xFF;
        return r;
    case 0x1B:
        if (t.size() != 11) return std::nullopt;
        r.ExtSheet = Word(t, 1), r.Row1 = Word(t, 3), r.Row2 = Word(t, 5), r.Col1 = Word(t, 7) & 0xFF,
        r.Col2 = Word(t, 9) & 0xFF;
        return r;
    default:
        return std::nullopt;
    }
}

// The reference's text on the sheet when it refers to a range of it ("B2", "A1:B4").
std::optional<std::u16string> RefOnSheet(const std::optional<TRef>& r, int32_t sheet, const xls::TExternalNames& names)
{
    if (!r || r->Row1 > r->Row2 || r->Col1 > r->Col2) return std::nullopt;
    if (r->ExtSheet >= 0) {
        if (names.SelfSheetIndex(r->ExtSheet) != sheet) return std::nullopt;
        if (names.ExtSheet(r->ExtSheet).LastSheet != uint16_t(sheet)) return std::nullopt;
    }
    if (r->Row1 == r->Row2 && r->Col1 == r->Col2) return xls::CellRefText(r->Col1, r->Row1, false, false);
    return xls::AreaRefText(r->Col1, r->Row1, r->Col2, r->Row2, false, false, false, false);
}

// A formula of an OBJ sub-record or chart reference: its token length, then (after four unused
// bytes in a sub-record) its tokens.
std::optional<TRef> FormulaRef(std::span<const uint8_t> d, size_t lengthAt, size_t tokensAt)
{
    if (d.size() < lengthAt + 2) return std::nullopt;
    const size_t length = Word(d, lengthAt);
    if (length == 0 || d.size() < tokensAt + length) return std::nullopt;
    return ReadRef(d.subspan(tokensAt, length));
}

// An RGB colour property; the default where it is absent or names a colour of the palette or
// the system rather than one of its own.
int32_t Colour(const xls::TShape& shape, uint16_t id, int32_t fallback)
{
    const int64_t v = shape.Opt.GetValue(id);
    return v >= 0 && v <= 0xFFFFFF ? int32_t(v) : fallback;
}

bool Filled(const xls::TShape& shape)
{
    const int64_t v = shape.Opt.GetValue(kFillSwitches);
    return v < 0 || !(v & kFilledSet) || (v & kFilled);
}

std::u16string TextOf(const xls::TShape& shape)
{
    const auto* text = dynamic_cast<const xls::TShapeOutsideMsoBaseText*>(shape.Attached.get());
    return text ? text->Text : std::u16string();
}

// The sub-record of the shape's OBJ with this type, null when it has none.
const std::vector<uint8_t>* SubRecord(const xls::TShape& shape, uint16_t ft)
{
    for (const xls::TObjSubRecord& r : shape.Obj)
        if (r.Ft == ft) return &r.Data;
    return nullptr;
}

// The complex property's elements of two coordinates: its count, the size of each, then the
// elements; false where they are not that (or are of a size no corner has).
bool Pairs(const xls::TShape& shape, uint16_t id, std::vector<std::pair<int32_t, int32_t>>& pairs)
{
    const int32_t at = shape.Opt.IndexOfId(id);
    if (at < 0) return false;
    const std::vector<uint8_t>& d = shape.Opt.Items(at).Data;
    if (d.size() < 6) return false;
    const size_t count = Word(d, 0), size = Word(d, 4) == 0xFFF0 ? 4 : Word(d, 4);
    if ((size != 4 && size != 8) || d.size() < 6 + count * size) return false;
    for (size_t i = 0; i < count; ++i) {
        const size_t e = 6 + i * size;
        const auto dword = [&](size_t a) { return int32_t(uint32_t(Word(d, a)) | uint32_t(Word(d, a + 2)) << 16); };
        if (size == 8)
            pairs.emplace_back(dword(e), dword(e + 4));
        else
            pairs.emplace_back(Word(d, e), Word(d, e + 2));
    }
    return true;
}

// A free form of straight lines that closes, as the grid draws its polygons: its corners as
// fractions of its geometry's box.
bool PolygonPoints(const xls::TShape& shape, std::vector<grid::TObjectPoint>& points)
{
    std::vector<std::pair<int32_t, int32_t>> corners;
    if (!Pairs(shape, kVertices, corners) || corners.size() < 2 || corners.size() > 4096) return false;
    const int32_t at = shape.Opt.IndexOfId(kSegments);
    if (at < 0) return false;
    const std::vector<uint8_t>& d = shape.Opt.Items(at).Data;
    if (d.size() < 6 || Word(d, 4) != 2 || d.size() < 6 + size_t(Word(d, 0)) * 2) return false;
    // A move to the first corner, lines to the others, the close and the end.
    std::vector<uint16_t> segments;
    for (size_t i = 0; i < Word(d, 0); ++i) segments.push_back(Word(d, 6 + 2 * i));
    if (segments.size() < 4 || segments[0] != kMoveTo || segments[segments.size() - 2] != kCloseSegment ||
        segments.back() != kEndSegment)
        return false;
    size_t lines = 0;
    for (size_t i = 1; i + 2 < segments.size(); ++i) {
        if ((segments[i] & 0xE000) != kLineTo) return false;
        lines += segments[i] & 0x1FFF;
    }
    if (lines + 1 != corners.size()) return false;
    auto value = [&](uint16_t id, int64_t fallback) {
        const int64_t v = shape.Opt.GetValue(id);
        return v < 0 ? fallback : int64_t(int32_t(uint32_t(v)));
    };
    const int64_t left = value(kGeoLeft, 0), top = value(kGeoTop, 0), right = value(kGeoRight, kGeoSize),
                  bottom = value(kGeoBottom, kGeoSize);
    if (right <= left || bottom <= top) return false;
    for (const auto& [x, y] : corners) {
        const grid::TObjectPoint p {float(double(x - left) / double(right - left)),
                                    float(double(y - top) / double(bottom - top))};
        if (!(p.X >= 0 && p.X <= 1 && p.Y >= 0 && p.Y <= 1)) return false;
        points.push_back(p);
    }
    return true;
}

bool DrawnShape(const xls::TShape& shape, uint16_t ot, TFileObject& o)
{
    const std::u16string text = TextOf(shape);
    switch (ot) {
    case kObjLine:
        if (shape.ShapeType != kShapeLine) return false;
        o.Type = grid::goLine;
        break;
    case kObjRectangle:
        if (shape.ShapeType != kShapeRectangle) return false;
        o.Type = grid::goRectangle;
        break;
    case kObjText:
        if (shape.ShapeType != kShapeTextBox && shape.ShapeType != kShapeRectangle) return false;
        o.Type = grid::goRectangle;
        break;
    case kObjOval:
        if (shape.ShapeType != kShapeEllipse) return false;
        o.Type = grid::goEllipse;
        break;
    case kObjArc:
        if (shape.ShapeType != kShapeArc) return false;
        o.Type = grid::goArc;
        break;
    case kObjPolygon:
        if (shape.ShapeType != kShapeFreeForm || !PolygonPoints(shape, o.Points)) return false;
        o.Type = grid::goPolygon;
        break;
    default:
        return false;
    }
    // Only a rectangle shows a text of its own.
    if (o.Type == grid::goRectangle)
        o.Text = text;
    else if (!text.empty())
        return false;
    o.LineColor = Colour(shape, kLineColor, 0);
    o.FillColor = o.Type != grid::goLine && Filled(shape) ? Colour(shape, kFillColor, 0xFFFFFF) : -1;
    return true;
}

bool CheckBox(const xls::TShape& shape, int32_t sheet, const xls::TExternalNames& names, TFileObject& o)
{
    if (!shape.ObjParsed || SubRecord(shape, kObjMacro)) return false;
    o.Type = grid::goCheckBox;
    o.Text = TextOf(shape);
    if (const auto* state = SubRecord(shape, kCheckBoxState); state && state->size() >= 2)
        o.Value = Word(*state, 0) != 0 ? 1 : 0;
    if (const auto* link = SubRecord(shape, kCheckBoxLink)) {
        const auto cell = RefOnSheet(FormulaRef(*link, 0, 6), sheet, names);
        if (!cell || cell->find(u':') != std::u16string::npos) return false;
        o.LinkedCell = *cell;
    }
    return true;
}

bool ComboBox(const xls::TShape& shape, int32_t sheet, const xls::TExternalNames& names, TFileObject& o)
{
    const auto* box = dynamic_cast<const xls::TShapeControlListBox*>(shape.Attached.get());
    // A list box the grid has not; a drop-down a program draws for its own use (an autofilter's
    // arrow) is none of the sheet's objects.
    if (!box || !box->DropDown || (box->Options & kObjUserInterface) || !box->Macro.empty()) return false;
    o.Type = grid::goComboBox;
    if (!box->LinkedCell.empty()) {
        const auto cell = RefOnSheet(ReadRef(box->LinkedCell), sheet, names);
        if (!cell || cell->find(u':') != std::u16string::npos) return false;
        o.LinkedCell = *cell;
    }
    if (!box->SourceRange.empty()) {
        const auto list = RefOnSheet(ReadRef(box->SourceRange), sheet, names);
        if (!list) return false;
        o.Range = *list;
    }
    o.Value = int32_t(box->ListSettings[3] | (box->ListSettings[4] << 8));
    return true;
}

// The kind of a chart of one axis group and one kind the grid draws.
std::optional<int32_t> ChartKind(const xls::TChartRecord& chart)
{
    const xls::TChartRecord* format = nullptr;
    for (int32_t i = 0; i < chart.Count(); ++i) {
        const xls::TChartRecord& group = chart.Items(i);
        if (group.Id() != kAxisParent) continue;
        for (int32_t j = 0; j < group.Count(); ++j) {
            if (group.Items(j).Id() != kChartFormat) continue;
            if (format) return std::nullopt;
            format = &group.Items(j);
        }
    }
    if (!format || format->Count() == 0 || format->IndexOfId(kChart3d) >= 0) return std::nullopt;
    const xls::TChartRecord& kind = format->Items(0);
    switch (kind.Id()) {
    case kBarKind:
        return kind.Data().size() > 4 && (kind.Data()[4] & 1) ? grid::gcBar : grid::gcColumn;
    case kLineKind:
        return grid::gcLine;
    case kPieKind:
        // A doughnut has a hole.
        return kind.Data().size() >= 4 && Word(kind.Data(), 2) != 0 ? std::nullopt : std::optional(grid::gcPie);
    case kAreaKind:
        return grid::gcArea;
    default:
        return std::nullopt;
    }
}

// The grid draws a chart of a range of its sheet, one series for each column, the first column
// the categories where it names them: the series of the file's chart must be those columns, over
// the same rows, with the column before the first the categories of all or of none.
bool Chart(const xls::TShape& shape, int32_t sheet, const xls::TExternalNames& names, TFileObject& o)
{
    const auto* attached = dynamic_cast<const xls::TShapeOutsideMsoChart*>(shape.Attached.get());
    if (!attached) return false;
    const xls::TChartRecord& root = attached->Root();
    const int32_t at = root.IndexOfId(kChart);
    if (at < 0) return false;
    const xls::TChartRecord& chart = root.Items(at);
    const std::optional<int32_t> kind = ChartKind(chart);
    if (!kind) return false;
    std::vector<TRef> values;
    std::optional<TRef> categories;
    bool named = false;
    for (int32_t i = 0; i < chart.Count(); ++i) {
        const xls::TChartRecord& series = chart.Items(i);
        if (series.Id() != kSeries) continue;
        std::optional<TRef> value, category;
        for (int32_t k = 0; k < series.Count(); ++k) {
            const xls::TChartRecord& ref = series.Items(k);
            if (ref.Id() == kSeriesText) return false;
            const std::vector<uint8_t>& d = ref.Data();
            // A reference of no tokens refers to nothing (the categories' numbers then).
            if (ref.Id() != kReference || d.size() < 8 || d[1] != kToCells || Word(d, 6) == 0) continue;
            // The grid draws no series name (it names a series by its column).
            if (d[0] == kSeriesName) return false;
            if (d[0] == kValues) value = FormulaRef(d, 6, 8);
            if (d[0] == kCategories) category = FormulaRef(d, 6, 8);
            if (d[0] == kCategories && !category) return false;
        }
        if (!value || value->Col1 != value->Col2) return false;
        if (!values.empty() &&
            (value->ExtSheet != values[0].ExtSheet || value->Row1 != values[0].Row1 || value->Row2 != values[0].Row2 ||
             value->Col1 != values.back().Col1 + 1))
            return false;
        if (values.empty()) {
            named = category.has_value();
            categories = category;
        } else if (category != categories) {
            return false;
        }
        values.push_back(*value);
    }
    o.Type = grid::goChart;
    o.Value = *kind;
    if (values.empty()) return true;
    TRef whole = values[0];
    whole.Col2 = values.back().Col2;
    if (named) {
        if (categories->Col1 != categories->Col2 || categories->Col1 + 1 != whole.Col1 ||
            categories->Row1 != whole.Row1 || categories->Row2 != whole.Row2 || categories->ExtSheet != whole.ExtSheet)
            return false;
        whole.Col1 = categories->Col1;
    }
    const auto range = RefOnSheet(whole, sheet, names);
    if (!range) return false;
    o.Range = *range;
    return true;
}

}  // namespace

std::optional<TFileObject> FileObject(const xls::TShape& shape, int32_t sheet, const xls::TExternalNames& names)
{
    // A shape of a group has a place in the group alone.
    const std::array<uint8_t, 18>* anchor = shape.IsGroup() ? nullptr : shape.ClientAnchor();
    if (!anchor || !shape.HasAnchor) return std::nullopt;
    const auto field = [&](size_t at) { return int32_t(Word(*anchor, at)); };
    if (field(2) >= grid::kMaxCols || field(10) >= grid::kMaxCols) return std::nullopt;
    TFileObject o;
    // Cells counted from 0 and offsets in 1/1024 of a column and 1/256 of a row.
    o.X1 = float(field(2) + 1) + float(std::min(field(4), 1024)) / 1024;
    o.Y1 = float(field(6) + 1) + float(std::min(field(8), 256)) / 256;
    o.X2 = float(field(10) + 1) + float(std::min(field(12), 1024)) / 1024;
    o.Y2 = float(field(14) + 1) + float(std::min(field(16), 256)) / 256;
    // A button or combo box gives its OBJ record to the control the reader makes of it.
    const bool found = [&] {
        if (const auto* button = dynamic_cast<const xls::TShapeControlButton*>(shape.Attached.get())) {
            if ((button->Options & kObjUserInterface) || !button->Macro.empty()) return false;
            o.Type = grid::goButton;
            o.Text = TextOf(shape);
            return true;
        }
        if (dynamic_cast<const xls::TShapeControlListBox*>(shape.Attached.get()))
            return ComboBox(shape, sheet, names, o);
        if (!shape.HasObj) return false;
        switch (const uint16_t ot = shape.ObjType()) {
        case kObjCheckBox:
            return CheckBox(shape, sheet, names, o);
        case kObjChart:
            return Chart(shape, sheet, names, o);
        default:
            return DrawnShape(shape, ot, o);
        }
    }();
    // A text longer than any the grid holds would be cut.
    if (!found || o.Text.size() > grid::kMaxCellText) return std::nullopt;
    // A line flipped one way runs up to the right.
    const bool flipped = bool(shape.Flags & xls::spFlipH) != bool(shape.Flags & xls::spFlipV);
    if ((o.Type == grid::goLine || o.Type == grid::goArc) && flipped) std::swap(o.Y1, o.Y2);
    return o;
}

void CreateFileObject(grid::TGridBook& grid, const TFileObject& o)
{
    int32_t id = 0;
    switch (o.Type) {
    case grid::goChart:
        grid.CreateChartObject(o.X1, o.Y1, o.X2, o.Y2, id, o.Range, o.Value);
        return;
    case grid::goButton:
    case grid::goCheckBox:
    case grid::goComboBox:
        grid.CreateControlObject(o.X1, o.Y1, o.X2, o.Y2, id, o.Type, o.Text, o.LinkedCell, o.Range, o.Value);
        return;
    default:
        grid.CreateShapeObject(o.X1, o.Y1, o.X2, o.Y2, id, o.Type, o.LineColor, o.FillColor, o.Text, o.Points);
        return;
    }
}

}  // namespace ov::rubrikant
