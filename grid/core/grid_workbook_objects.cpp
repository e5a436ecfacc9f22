// TGridWorkbook: drawing objects over the cells (shapes, pictures, charts and form controls),
// their selection, boxes, names and options, and the controls' linked cells.
#include "grid/core/grid_workbook.h"

#include <algorithm>
#include <cmath>

#include "platform/core/unicode.h"

namespace ov::grid {

namespace {

// A reference typed into an object's options: "B2", "$B$2", "A1:A5"; empty for none.
TCellRange ParseRange(std::u16string_view text)
{
    // An empty text gives this untouched range, and the callers take a Row1 of 0 to mean no
    // reference, so rows and columns of real references count from 1.
    TCellRange range;
    if (text.empty()) return range;
    // Reads one cell from the front of t and cuts it off, so that the caller sees what follows. On
    // failure t, row and col stay as they were.
    auto cell = [&](std::u16string_view& t, int32_t& row, int32_t& col) {
        size_t i = 0;
        if (i < t.size() && t[i] == u'$') ++i;
        int32_t c = 0;
        size_t letters = 0;
        // At most three letters are read, in either case. A fourth is left for the digit loop,
        // which finds no digit there and refuses the text.
        for (; i < t.size() && letters < 3; ++i, ++letters) {
            char16_t ch = t[i];
            if (ch >= u'a' && ch <= u'z') ch = char16_t(ch - u'a' + u'A');
            if (ch < u'A' || ch > u'Z') break;
            // Column letters are digits of base 26 without a zero: "AB" gives 1, then 1 * 26 + 2 =
            // 28.
            c = c * 26 + (ch - u'A' + 1);
        }
        if (letters == 0 || c > kMaxCols) return false;
        if (i < t.size() && t[i] == u'$') ++i;
        int64_t r = 0;
        size_t digits = 0;
        // Six digits at most keep r small. A seventh stays in t and is refused as trailing text by
        // the last check of ParseRange.
        for (; i < t.size() && t[i] >= u'0' && t[i] <= u'9' && digits < 6; ++i, ++digits) r = r * 10 + (t[i] - u'0');
        if (digits == 0 || r < 1 || r > kMaxRows) return false;
        row = int32_t(r), col = c;
        t.remove_prefix(i);
        return true;
    };
    std::u16string_view t = text;
    if (!cell(t, range.Row1, range.Col1)) throw EGridError("Nieprawidłowe odwołanie: " + ov::Utf16ToUtf8(text));
    // A single cell is a range whose corners are equal; the callers compare the corners to tell
    // the two apart.
    range.Row2 = range.Row1, range.Col2 = range.Col1;
    if (!t.empty() && t[0] == u':') {
        t.remove_prefix(1);
        if (!cell(t, range.Row2, range.Col2)) throw EGridError("Nieprawidłowe odwołanie: " + ov::Utf16ToUtf8(text));
        // Rows and columns are ordered separately, so any two opposite corners will do: "A5:B2"
        // becomes rows 2 to 5, columns 1 to 2.
        if (range.Row2 < range.Row1) std::swap(range.Row1, range.Row2);
        if (range.Col2 < range.Col1) std::swap(range.Col1, range.Col2);
    }
    if (!t.empty()) throw EGridError("Nieprawidłowe odwołanie: " + ov::Utf16ToUtf8(text));
    return range;
}

}  // namespace

// Raises unless both corners lie on the sheet. The corners may come in either order; callers sort
// them afterwards.
void TGridWorkbook::CheckBox(float x1, float y1, float x2, float y2) const
{
    // Positions are fractional and count from 1, x in columns and y in rows, so limit + 1 is the
    // far edge of the last one. A NaN fails both comparisons and is refused too.
    auto inSheet = [](float x, float limit) { return x >= 1 && x <= limit + 1; };
    if (!inSheet(x1, kMaxCols) || !inSheet(x2, kMaxCols) || !inSheet(y1, kMaxRows) || !inSheet(y2, kMaxRows))
        throw EGridError("Obiekt wykracza poza arkusz");
}

// For callers that change an object: an unknown id raises, where FindObject returns null. Both
// search the active sheet only.
TGridObject& TGridWorkbook::ObjectRef(int32_t id)
{
    for (auto& o : Active().Objects)
        if (o.Id == id) return o;
    throw EGridError("Nie ma obiektu o numerze " + std::to_string(id));
}

const TGridObject* TGridWorkbook::FindObject(int32_t id) const
{
    for (const auto& o : Active().Objects)
        if (o.Id == id) return &o;
    return nullptr;
}

int16_t TGridWorkbook::GetMode() const
{
    return mode_;
}

void TGridWorkbook::SetMode(int16_t mode)
{
    // Pictures cannot be drawn by mode, since they need their bytes: they come through
    // CreatePictureObject. A refused mode leaves the current one in force.
    if (mode < 0 || mode > 10 || mode == goPicture) throw EGridError("Nieprawidłowy tryb rysowania");
    mode_ = mode;
}

// Starts a walk over the active sheet's objects, continued with GetNextObject. The order is that
// of drawing, bottom to top, and 0 means there is none.
int32_t TGridWorkbook::GetFirstObject() const
{
    return Active().Objects.empty() ? 0 : Active().Objects.front().Id;
}

int32_t TGridWorkbook::GetNextObject(int32_t id) const
{
    const auto& objects = Active().Objects;
    // Stopping one short of the end makes the last object answer 0, the same as an unknown id.
    for (size_t i = 0; i + 1 < objects.size(); ++i)
        if (objects[i].Id == id) return objects[i + 1].Id;
    return 0;
}

// Other methods also call this just for its exception, to refuse an unknown id before they
// dereference FindObject's result.
int16_t TGridWorkbook::GetObjectType(int32_t id) const
{
    for (const auto& o : Active().Objects)
        if (o.Id == id) return o.Type;
    throw EGridError("Nie ma obiektu o numerze " + std::to_string(id));
}

void TGridWorkbook::SelectObject(int32_t id)
{
    GetObjectType(id);  // raises for an unknown id
    // Adds to the selection without replacing it; an object already selected is not entered twice,
    // so the count stays that of distinct objects.
    if (std::find(selectedObjects_.begin(), selectedObjects_.end(), id) == selectedObjects_.end())
        selectedObjects_.push_back(id);
}

int16_t TGridWorkbook::GetSelectedObjectCount() const
{
    return int16_t(selectedObjects_.size());
}

void TGridWorkbook::CreatePictureObject(float x1, float y1, float x2, float y2, int32_t& id,
                                        const std::vector<uint8_t>& picture, int32_t mapMode, int32_t extentX,
                                        int32_t extentY)
{
    // Both checks come before the id is taken, so a refused picture uses up no number and leaves
    // the sheet and id as they were.
    CheckBox(x1, y1, x2, y2);
    if (picture.empty()) throw EGridError("Brak obrazu do wstawienia");
    TGridObject o;
    o.Id = nextObjectId_++;
    o.Type = goPicture;
    o.X1 = std::min(x1, x2), o.X2 = std::max(x1, x2), o.Y1 = std::min(y1, y2), o.Y2 = std::max(y1, y2);
    o.Picture = picture;
    o.MapMode = mapMode;
    o.ExtentX = extentX;
    o.ExtentY = extentY;
    Active().Objects.push_back(std::move(o));
    id = Active().Objects.back().Id;
    mode_ = 0;  // after one object the control draws no more
    Changed();
}

// Shared end of the shape, control and chart creators. The caller fills in the type and its
// options; the id, box and Flip are set here, whatever o held. Unlike CreateObject, it leaves the
// selection alone.
int32_t TGridWorkbook::AddFileObject(TGridObject o, float x1, float y1, float x2, float y2)
{
    CheckBox(x1, y1, x2, y2);
    o.Id = nextObjectId_++;
    // A line or arc keeps its direction, as one drawn does.
    o.Flip = (o.Type == goLine || o.Type == goArc) && (x2 - x1) * (y2 - y1) < 0;
    // Sorting the corners loses the direction, which is why Flip holds it. From (2, 6) to (5, 3)
    // the product is 3 * -3 = -9, so Flip is set; the same line given from its other end yields -3
    // * 3 and the same Flip.
    o.X1 = std::min(x1, x2), o.X2 = std::max(x1, x2), o.Y1 = std::min(y1, y2), o.Y2 = std::max(y1, y2);
    Active().Objects.push_back(std::move(o));
    mode_ = 0;
    Changed();
    return Active().Objects.back().Id;
}

// Everything is checked before AddFileObject changes the sheet, and id is written only on success.
void TGridWorkbook::CreateShapeObject(float x1, float y1, float x2, float y2, int32_t& id, int16_t type,
                                      int32_t lineColor, int32_t fillColor, const std::u16string& text,
                                      const std::vector<TObjectPoint>& points)
{
    if (type != goLine && type != goRectangle && type != goEllipse && type != goArc && type != goPolygon)
        throw EGridError("Nieprawidłowy rodzaj kształtu");
    if (type == goPolygon) CheckPoints(points);
    // Colours are 24-bit values; only the fill also accepts -1.
    if (lineColor < 0 || lineColor > 0xFFFFFF || fillColor < -1 || fillColor > 0xFFFFFF)
        throw EGridError("Nieprawidłowy kolor");
    if (text.size() > kMaxCellText) throw EGridError(kStringTooLong);
    TGridObject o;
    o.Type = type;
    o.LineColor = lineColor;
    o.FillColor = fillColor;
    // Text is kept for rectangles and points for polygons. Given with another shape they are
    // dropped without an error, though too long a text is refused for all.
    if (type == goRectangle) o.Text = text;
    if (type == goPolygon) o.Points = points;
    id = AddFileObject(std::move(o), x1, y1, x2, y2);
}

// The kinds keep different arguments: a button its text, a check box its text, link and state, a
// combo box its link, list range and chosen item. The rest is ignored, and an ignored reference is
// not even parsed.
void TGridWorkbook::CreateControlObject(float x1, float y1, float x2, float y2, int32_t& id, int16_t type,
                                        const std::u16string& text, const std::u16string& linkedCell,
                                        const std::u16string& listRange, int32_t value)
{
    if (type != goButton && type != goCheckBox && type != goComboBox) throw EGridError("Nieprawidłowy rodzaj formantu");
    if (text.size() > kMaxCellText) throw EGridError(kStringTooLong);
    TGridObject o;
    o.Type = type;
    if (type != goComboBox) o.Text = text;
    if (type != goButton) {
        o.Link = ParseRange(linkedCell);
        // "B2" and "B2:B2" pass, "B2:B3" raises. An empty text means no link and skips the
        // comparison.
        if (o.Link.Row1 != 0 && (o.Link.Row2 != o.Link.Row1 || o.Link.Col2 != o.Link.Col1))
            throw EGridError("Komórka łącza musi być pojedynczą komórką");
    }
    if (type == goComboBox) o.Source = ParseRange(listRange);
    if (type == goCheckBox) o.Value = value ? 1 : 0;
    // Items count from 1 and 0 means none chosen, so a negative value becomes 0.
    if (type == goComboBox) o.Value = std::max(0, value);
    id = AddFileObject(std::move(o), x1, y1, x2, y2);
}

void TGridWorkbook::CreateChartObject(float x1, float y1, float x2, float y2, int32_t& id,
                                      const std::u16string& sourceRange, int32_t chartType)
{
    if (chartType < gcColumn || chartType > gcArea) throw EGridError("Nieprawidłowy rodzaj wykresu");
    TGridObject o;
    o.Type = goChart;
    o.Source = ParseRange(sourceRange);
    o.FillColor = 0xFFFFFF;
    // Value has a meaning per type: the chart type here, the state of a check box, the chosen item
    // of a combo box.
    o.Value = chartType;
    id = AddFileObject(std::move(o), x1, y1, x2, y2);
}

// Creates an object with the defaults of its kind and makes it the only selected one.
int32_t TGridWorkbook::CreateObject(int16_t type, float x1, float y1, float x2, float y2)
{
    if (type < goLine || type > goComboBox || type == goPicture) throw EGridError("Nieprawidłowy rodzaj obiektu");
    CheckBox(x1, y1, x2, y2);
    TGridObject o;
    // The id is taken before the switch because the default captions of buttons and check boxes
    // contain it.
    o.Id = nextObjectId_++;
    o.Type = type;
    // A line or arc keeps its direction: drawn up to the right it runs from the bottom-left.
    o.Flip = (type == goLine || type == goArc) && (x2 - x1) * (y2 - y1) < 0;
    o.X1 = std::min(x1, x2), o.X2 = std::max(x1, x2), o.Y1 = std::min(y1, y2), o.Y2 = std::max(y1, y2);
    switch (type) {
    case goRectangle:
    case goEllipse:
    case goPolygon:
        o.FillColor = 0xFFFFFF;
        break;
    case goChart: {
        // A chart shows the selection, one series per column.
        const TCellRange& sel = Active().Selection;
        o.Source = sel;
        o.FillColor = 0xFFFFFF;
        break;
    }
    case goButton:
        o.Text = u"Przycisk " + ov::Utf8ToUtf16(std::to_string(o.Id));
        break;
    case goCheckBox:
        o.Text = u"Pole wyboru " + ov::Utf8ToUtf16(std::to_string(o.Id));
        break;
    default:
        break;
    }
    // Points are fractions of the object's box, so they follow it when it is moved or resized.
    // These make a triangle with its tip at the middle of the top edge.
    if (type == goPolygon) o.Points = {{0.5f, 0}, {1, 1}, {0, 1}};
    Active().Objects.push_back(std::move(o));
    mode_ = 0;  // after one object the control draws no more
    selectedObjects_ = {Active().Objects.back().Id};
    Changed();
    return Active().Objects.back().Id;
}

// Puts a copy with its top-left corner at (x, y). Pictures are allowed here, as the source brings
// its bytes. Link and Source are copied unchanged, so the copy names the same cell addresses.
int32_t TGridWorkbook::AddObjectCopy(const TGridObject& object, float x, float y)
{
    if (object.Type < goLine || object.Type > goComboBox) throw EGridError("Nieprawidłowy rodzaj obiektu");
    TGridObject o = object;
    o.X2 = x + (object.X2 - object.X1), o.Y2 = y + (object.Y2 - object.Y1);
    o.X1 = x, o.Y1 = y;
    // Moved near the sheet's end, it keeps its size as far as the sheet allows.
    o.X2 = std::min(o.X2, float(kMaxCols + 1)), o.Y2 = std::min(o.Y2, float(kMaxRows + 1));
    // The far corner has been cut to the sheet by now, so what can still fail is a start outside
    // it. A width of 3 placed at x = kMaxCols is cut to 1 and passes.
    CheckBox(o.X1, o.Y1, o.X2, o.Y2);
    o.Id = nextObjectId_++;
    // Names are unique on a sheet: a copy whose name is taken loses it, and GetObjectName then
    // builds one from its kind and number.
    for (const auto& other : Active().Objects)
        if (!o.Name.empty() && other.Name == o.Name) o.Name.clear();
    Active().Objects.push_back(std::move(o));
    Changed();
    return Active().Objects.back().Id;
}

void TGridWorkbook::DeselectObjects()
{
    selectedObjects_.clear();
}

int32_t TGridWorkbook::ObjectAt(float x, float y) const
{
    const auto& objects = Active().Objects;
    // The last drawn lies on top.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        // Thin lines are hit within a small margin of their box.
        const float mx = it->X2 - it->X1 < 0.2f ? 0.1f : 0, my = it->Y2 - it->Y1 < 0.2f ? 0.1f : 0;
        // Edges count as hits. A horizontal line at y = 3 has no height, so it is hit from 2.9 to
        // 3.1.
        if (x >= it->X1 - mx && x <= it->X2 + mx && y >= it->Y1 - my && y <= it->Y2 + my) return it->Id;
    }
    return 0;
}

void TGridWorkbook::SetObjectBox(int32_t id, float x1, float y1, float x2, float y2)
{
    CheckBox(x1, y1, x2, y2);
    TGridObject& o = ObjectRef(id);
    const float nx1 = std::min(x1, x2), nx2 = std::max(x1, x2), ny1 = std::min(y1, y2), ny2 = std::max(y1, y2);
    // Setting the box an object already has reports no change. The comparison uses sorted corners,
    // so their order does not matter. Flip is not touched: a line keeps its direction.
    if (o.X1 == nx1 && o.X2 == nx2 && o.Y1 == ny1 && o.Y2 == ny2) return;
    o.X1 = nx1, o.X2 = nx2, o.Y1 = ny1, o.Y2 = ny2;
    Changed();
}

std::u16string TGridWorkbook::GetObjectName(int32_t id) const
{
    GetObjectType(id);
    const TGridObject& o = *FindObject(id);
    if (!o.Name.empty()) return o.Name;
    // Indexed by object type, so the order must follow the type constants and a new kind needs its
    // entry. The first entry serves types outside the range.
    static const char16_t* const kinds[] = {u"Obiekt",   u"Linia",       u"Prostokąt", u"Elipsa",
                                            u"Łuk",      u"Wykres",      u"Obraz",     u"Przycisk",
                                            u"Wielokąt", u"Pole wyboru", u"Pole kombi"};
    return std::u16string(kinds[o.Type >= 0 && o.Type <= goComboBox ? o.Type : 0]) + u" " +
        ov::Utf8ToUtf16(std::to_string(o.Id));
}

void TGridWorkbook::SetObjectName(int32_t id, const std::u16string& name)
{
    if (name.size() > 255) throw EGridError("Nazwa obiektu jest zbyt długa");
    // The comparison is exact, case included, and covers the active sheet. Any number of objects
    // may have an empty name, which brings back the built one.
    for (const auto& o : Active().Objects)
        if (o.Id != id && !name.empty() && o.Name == name)
            throw EGridError("Obiekt o nazwie " + ov::Utf16ToUtf8(name) + " już istnieje");
    TGridObject& o = ObjectRef(id);
    if (o.Name == name) return;
    o.Name = name;
    Changed();
}

TGridWorkbook::TObjectOptions TGridWorkbook::GetObjectOptions(int32_t id) const
{
    GetObjectType(id);
    const TGridObject& o = *FindObject(id);
    TObjectOptions options;
    options.Text = o.Text;
    options.LineColor = o.LineColor;
    options.FillColor = o.FillColor;
    // Writes a range in the form ParseRange reads, so options read here can be set again. No
    // reference gives an empty text, and a range of one cell is written without a colon.
    auto ref = [&](const TCellRange& r, bool area) -> std::u16string {
        if (r.Row1 == 0) return {};
        std::u16string text = FormatCellRef(r.Row1, r.Col1, false);
        if (area && (r.Row2 != r.Row1 || r.Col2 != r.Col1)) text += u":" + FormatCellRef(r.Row2, r.Col2, false);
        return text;
    };
    options.LinkedCell = ref(o.Link, false);
    options.SourceRange = ref(o.Source, true);
    if (o.Type == goChart) options.ChartType = o.Value;
    return options;
}

// All options are checked before the object is touched, so a bad one leaves the whole object as it
// was.
void TGridWorkbook::SetObjectOptions(int32_t id, const TObjectOptions& options)
{
    GetObjectType(id);
    if (options.Text.size() > kMaxCellText) throw EGridError(kStringTooLong);
    TCellRange link = ParseRange(options.LinkedCell);
    if (link.Row1 != 0 && (link.Row2 != link.Row1 || link.Col2 != link.Col1))
        throw EGridError("Komórka łącza musi być pojedynczą komórką");
    const TCellRange source = ParseRange(options.SourceRange);
    if (options.LineColor < 0 || options.LineColor > 0xFFFFFF || options.FillColor < -1 || options.FillColor > 0xFFFFFF)
        throw EGridError("Nieprawidłowy kolor");
    if (options.ChartType < gcColumn || options.ChartType > gcArea) throw EGridError("Nieprawidłowy rodzaj wykresu");
    TGridObject& o = ObjectRef(id);
    // The changes are made on a copy and compared as a whole, so setting equal options does not
    // call Changed.
    TGridObject changed = o;
    changed.Text = options.Text;
    changed.LineColor = options.LineColor;
    changed.FillColor = options.FillColor;
    changed.Link = link;
    changed.Source = source;
    // ChartType is range-checked for every object but stored for charts only; elsewhere it would
    // overwrite a check box's state or a combo box's item.
    if (o.Type == goChart) changed.Value = options.ChartType;
    if (changed == o) return;
    o = std::move(changed);
    Changed();
}

void TGridWorkbook::CheckPoints(const std::vector<TObjectPoint>& points)
{
    if (points.size() < 2 || points.size() > 4096) throw EGridError("Wielokąt musi mieć od 2 do 4096 wierzchołków");
    // Written as a negated "inside" test so that a NaN, which fails every comparison, is refused
    // as well.
    for (const auto& p : points)
        if (!(p.X >= 0 && p.X <= 1 && p.Y >= 0 && p.Y <= 1)) throw EGridError("Wierzchołek poza obiektem");
}

void TGridWorkbook::SetObjectPoints(int32_t id, const std::vector<TObjectPoint>& points)
{
    CheckPoints(points);
    TGridObject& o = ObjectRef(id);
    if (o.Points == points) return;
    o.Points = points;
    Changed();
}

void TGridWorkbook::ClickObject(int32_t id)
{
    TGridObject& o = ObjectRef(id);
    // Clicking any other kind does nothing and raises nothing; only an unknown id is an error.
    if (o.Type != goCheckBox) return;
    o.Value = o.Value ? 0 : 1;
    // A linked cell receives TRUE or FALSE to match the new state.
    if (o.Link.Row1 != 0) {
        TCellEntry entry;
        entry.Kind = ECellKind::Boolean;
        entry.Boolean = o.Value != 0;
        WriteEntry(o.Link.Row1, o.Link.Col1, std::move(entry));
    }
    Changed();
}

// Empty cells give items too, so an item's number follows from its place: in A1:B2 the third item
// is A2. Other kinds, and a combo box without a range, give an empty list.
std::vector<std::u16string> TGridWorkbook::ObjectItems(int32_t id) const
{
    GetObjectType(id);
    const TGridObject& o = *FindObject(id);
    std::vector<std::u16string> items;
    if (o.Type != goComboBox || o.Source.Row1 == 0) return items;
    // The items are the cells of the list range as they are shown, row by row.
    for (int32_t r = o.Source.Row1; r <= o.Source.Row2 && items.size() < 65535; ++r)
        for (int32_t c = o.Source.Col1; c <= o.Source.Col2 && items.size() < 65535; ++c)
            items.push_back(DisplayText(Active(), r, c));
    return items;
}

void TGridWorkbook::ChooseObjectItem(int32_t id, int32_t item)
{
    // Raises for an unknown id, but returns an empty list for other kinds, so the type still needs
    // its own check below.
    const auto items = ObjectItems(id);
    TGridObject& o = ObjectRef(id);
    if (o.Type != goComboBox) throw EGridError("Obiekt nie jest polem kombi");
    // With three items 0 to 3 are accepted, 0 clearing the choice.
    if (item < 0 || item > int32_t(items.size())) throw EGridError("Nie ma takiej pozycji listy");
    o.Value = item;
    if (o.Link.Row1 != 0) {
        // The linked cell gets the chosen item's number, as a formula over it would expect.
        TCellEntry entry;
        // Clearing the choice empties the linked cell instead of writing a 0 there.
        entry.Kind = item ? ECellKind::Number : ECellKind::Empty;
        entry.Number = item;
        WriteEntry(o.Link.Row1, o.Link.Col1, std::move(entry));
    }
    Changed();
}

}  // namespace ov::grid
