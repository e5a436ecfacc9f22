// TGridWorkbook: saving as a version-8 .xls workbook. The grid writes what only it knows (fonts,
// formats, cell formats, palette, sheets, names, page settings, sizes, formulas with their
// results) as the records of a workbook stream; the record model of the .xls writer reads that
// stream, takes the values (shared strings, numbers, Booleans, errors), and writes the file.
#include "grid/core/grid_workbook.h"

#include "grid/core/grid_painter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string_view>

#include "grid/core/functions/function_table.h"
#include "grid/core/polish_collation.h"
#include "platform/core/md5.h"
#include "platform/core/memory_stream.h"
#include "platform/core/unicode.h"
#include "workbook/adapter/format_records.h"
#include "workbook/adapter/formula_walker.h"
#include "workbook/adapter/xls_adapter.h"
#include "platform/gfx/gif_graphic.h"
#include "platform/gfx/png_encoder.h"
#include "workbook/reader/cell_reference.h"
#include "workbook/reader/chart_records.h"
#include "workbook/reader/external_names.h"
#include "workbook/reader/formula_value.h"
#include "workbook/reader/internal_names.h"
#include "workbook/reader/shape_controls.h"
#include "workbook/reader/xls_workbook.h"

namespace ov::grid {

namespace {

// The largest record body of a version-8 stream.
constexpr size_t kMaxBody = 8224;
// The longest cached text result kept with a formula: its STRING record stays one record.
constexpr size_t kMaxCachedText = 4000;

// Writes records: an id, a length and the body, one after another.
class TRecordWriter {
public:
    void Begin(uint16_t id)
    {
        start_ = out_.size();
        U16(id);
        U16(0);
    }
    void End()
    {
        const size_t length = out_.size() - start_ - 4;
        if (length > kMaxBody) throw EGridError("Rekord pliku Excel jest zbyt długi");
        out_[start_ + 2] = uint8_t(length & 0xFF);
        out_[start_ + 3] = uint8_t(length >> 8);
    }
    void U8(uint8_t v) { out_.push_back(v); }
    void U16(uint16_t v)
    {
        out_.push_back(uint8_t(v & 0xFF));
        out_.push_back(uint8_t(v >> 8));
    }
    void U32(uint32_t v)
    {
        U16(uint16_t(v & 0xFFFF));
        U16(uint16_t(v >> 16));
    }
    void F64(double v)
    {
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        U32(uint32_t(bits & 0xFFFFFFFF));
        U32(uint32_t(bits >> 32));
    }
    void Bytes(const std::vector<uint8_t>& bytes) { out_.insert(out_.end(), bytes.begin(), bytes.end()); }
    // A text with an 8-bit (short) or 16-bit length, always in 16-bit characters.
    void Text(const std::u16string& text, bool shortLength)
    {
        if (shortLength)
            U8(uint8_t(text.size()));
        else
            U16(uint16_t(text.size()));
        U8(1);
        for (char16_t c : text) U16(uint16_t(c));
    }
    void Record(uint16_t id, std::initializer_list<uint16_t> words)
    {
        Begin(id);
        for (uint16_t w : words) U16(w);
        End();
    }
    void RecordF64(uint16_t id, double value)
    {
        Begin(id);
        F64(value);
        End();
    }
    size_t Size() const { return out_.size(); }
    void PatchU32(size_t at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i) out_[at + size_t(i)] = uint8_t(v >> (8 * i));
    }
    std::vector<uint8_t>& Out() { return out_; }

private:
    std::vector<uint8_t> out_;
    size_t start_ = 0;
};

void Bof(TRecordWriter& w, uint16_t kind)
{
    w.Begin(0x0809);
    w.U16(0x0600);
    w.U16(kind);
    w.U16(0x0DBB);
    w.U16(0x07CC);
    w.U32(0);
    w.U32(0x06);
    w.End();
}

// Palette positions 1..56 are colour indexes 8..63; 0 is automatic.
uint16_t ColorIndex(uint8_t position, uint16_t automatic)
{
    return position >= 1 && position <= kPaletteSize ? uint16_t(position + 7) : automatic;
}

struct TFontKey {
    std::u16string Name;
    int16_t Size;
    bool Bold, Italic, Underline, StrikeOut, Outline, Shadow;
    uint8_t Color;
    auto operator<=>(const TFontKey&) const = default;
};

TFontKey FontOf(const TCellFormat& f)
{
    return {f.FontName, f.FontSize, f.Bold, f.Italic, f.Underline, f.StrikeOut, f.Outline, f.Shadow, f.FontColor};
}

void Font(TRecordWriter& w, const TFontKey& f)
{
    w.Begin(0x0031);
    w.U16(uint16_t(std::clamp<int>(f.Size, 20, 8191)));
    // Bold both as the flag and as the weight: some readers look at one only.
    w.U16(uint16_t((f.Bold ? 0x01 : 0) | (f.Italic ? 0x02 : 0) | (f.StrikeOut ? 0x08 : 0) | (f.Outline ? 0x10 : 0) |
                   (f.Shadow ? 0x20 : 0)));
    w.U16(ColorIndex(f.Color, 0x7FFF));
    w.U16(f.Bold ? 700 : 400);
    w.U16(0);  // no super- or subscript
    w.U8(f.Underline ? 1 : 0);
    w.U8(0);  // family
    w.U8(0);  // character set
    w.U8(0);
    w.Text(f.Name.substr(0, 255), true);
    w.End();
}

void StyleXF(TRecordWriter& w, bool first)
{
    w.Begin(0x00E0);
    w.U16(0);  // font
    w.U16(0);  // number format
    w.U16(0xFFF5);  // locked, a style, no parent
    w.U8(0x20);  // bottom aligned
    w.U8(0);
    w.U8(0);
    w.U8(first ? 0 : 0xF4);
    w.U32(0);
    w.U32(0);
    w.U16(0x20C0);  // automatic pattern colours
    w.End();
}

void CellXF(TRecordWriter& w, const TCellFormat& f, uint16_t font, uint16_t numberFormat)
{
    w.Begin(0x00E0);
    w.U16(font);
    w.U16(numberFormat);
    w.U16(0x0001);  // locked, parent style 0
    const uint8_t h = uint8_t(std::clamp<int>(f.HAlign - 1, 0, 6));
    const uint8_t v = uint8_t(std::clamp<int>(f.VAlign - 1, 0, 2));
    w.U8(uint8_t(h | (f.Wrap ? 0x08 : 0) | (v << 4)));
    static const uint8_t kRotation[] = {0, 255, 90, 180};
    w.U8(f.Orientation >= 0 && f.Orientation <= 3 ? kRotation[f.Orientation] : 0);
    w.U8(0);
    w.U8(0xFC);  // every attribute its own
    auto style = [&](int side) { return uint32_t(std::clamp<int>(f.Border[side], 0, 13)); };
    auto color = [&](int side) { return uint32_t(f.Border[side] ? ColorIndex(f.BorderColor[side], 64) : 0); };
    w.U32(style(0) | (style(1) << 4) | (style(2) << 8) | (style(3) << 12) | (color(0) << 16) | (color(1) << 23));
    w.U32(color(2) | (color(3) << 7) | (uint32_t(std::clamp<int>(f.Pattern, 0, 18)) << 26));
    w.U16(uint16_t(ColorIndex(f.PatternFore, 64) | (ColorIndex(f.PatternBack, 65) << 7)));
    w.End();
}

// The value a formula's result takes in its record, with a STRING record after it for a text.
// The first cell of an array formula has the ARRAY record of the range with the formula's
// tokens (array) after its own; every cell of the range points at that first cell.
// The last result of a formula, written as a value of the cell.
void ResultRecord(TRecordWriter& w, int32_t row, int32_t col, uint16_t xf, const TCell& cell)
{
    switch (cell.ResultKind) {
    case ECellKind::Number:
        w.Begin(0x0203);  // NUMBER
        w.U16(uint16_t(row - 1));
        w.U16(uint16_t(col - 1));
        w.U16(xf);
        w.F64(cell.Number);
        break;
    case ECellKind::Boolean:
    case ECellKind::Error: {
        const bool boolean = cell.ResultKind == ECellKind::Boolean;
        uint8_t code = xls::ErrorNumberToCode(xls::errValue);
        for (uint8_t n = xls::errNull; n <= xls::errNA; ++n)
            if (xls::ErrorNumberToText(n) == cell.Result()) code = xls::ErrorNumberToCode(n);
        w.Begin(0x0205);  // BOOLERR
        w.U16(uint16_t(row - 1));
        w.U16(uint16_t(col - 1));
        w.U16(xf);
        w.U8(boolean ? uint8_t(cell.Boolean ? 1 : 0) : code);
        w.U8(boolean ? 0 : 1);
        break;
    }
    case ECellKind::Text:
        w.Begin(0x0204);  // LABEL
        w.U16(uint16_t(row - 1));
        w.U16(uint16_t(col - 1));
        w.U16(xf);
        w.Text(cell.Result(), false);
        break;
    default:
        w.Begin(0x0201);  // BLANK: the cell keeps its format
        w.U16(uint16_t(row - 1));
        w.U16(uint16_t(col - 1));
        w.U16(xf);
        break;
    }
    w.End();
}

void FormulaRecord(TRecordWriter& w, int32_t row, int32_t col, uint16_t xf, const TCell& cell,
                   const TFormulaTokens& tokens, const TFormulaTokens* array = nullptr)
{
    w.Begin(0x0006);
    w.U16(uint16_t(row - 1));
    w.U16(uint16_t(col - 1));
    w.U16(xf);
    const bool text = cell.ResultKind == ECellKind::Text;
    switch (cell.ResultKind) {
    case ECellKind::Number:
        w.F64(cell.Number);
        break;
    case ECellKind::Boolean:
    case ECellKind::Error: {
        const bool boolean = cell.ResultKind == ECellKind::Boolean;
        uint8_t code = 0x0F;  // #VALUE!
        for (uint8_t n = xls::errNull; n <= xls::errNA; ++n)
            if (xls::ErrorNumberToText(n) == cell.Result()) code = xls::ErrorNumberToCode(n);
        w.U16(boolean ? 1 : 2);
        w.U16(boolean ? (cell.Boolean ? 1 : 0) : code);
        w.U16(0);
        w.U16(0xFFFF);
        break;
    }
    default:
        w.U16(text && !cell.Result().empty() ? 0 : 3);
        w.U16(0);
        w.U16(0);
        w.U16(0xFFFF);
        break;
    }
    w.U16(cell.AlwaysCalc ? 0x0001 : 0);  // options: calculated at every calculation
    w.U32(0);
    w.U16(tokens.TokenLength);  // the data of array constants follows, uncounted
    w.Bytes(tokens.Bytes);
    w.End();
    if (array) {
        const int32_t row2 = row - 1 + cell.Array().Rows - 1, col2 = col - 1 + cell.Array().Cols - 1;
        w.Begin(0x0221);
        w.U16(uint16_t(row - 1));
        w.U16(uint16_t(row2));
        w.U8(uint8_t(col - 1));
        w.U8(uint8_t(col2));
        w.U16(0);  // options
        w.U32(0);
        w.U16(array->TokenLength);
        w.Bytes(array->Bytes);
        w.End();
    }
    if (text && !cell.Result().empty()) {
        w.Begin(0x0207);
        w.Text(cell.Result().substr(0, kMaxCachedText), false);
        w.End();
    }
}

// Office drawing records: each a header (version and instance, type, length) and a body;
// containers hold records and learn their length when closed.
class TMsoWriter {
public:
    size_t Open(uint16_t type, uint16_t instance = 0)
    {
        const size_t at = out_.size();
        Header(0xF, instance, type);
        return at;
    }
    void Close(size_t at)
    {
        const uint32_t length = uint32_t(out_.size() - at - 8);
        for (int i = 0; i < 4; ++i) out_[at + 4 + size_t(i)] = uint8_t(length >> (8 * i));
    }
    void Atom(uint16_t type, uint8_t version, uint16_t instance, const std::vector<uint8_t>& body)
    {
        Header(version, instance, type);
        Fill(body.size());
        std::copy(body.begin(), body.end(), out_.end() - std::ptrdiff_t(body.size()));
        const uint32_t length = uint32_t(body.size());
        for (int i = 0; i < 4; ++i) out_[out_.size() - body.size() - 4 + size_t(i)] = uint8_t(length >> (8 * i));
    }
    std::vector<uint8_t>& Out() { return out_; }

private:
    void Header(uint8_t version, uint16_t instance, uint16_t type)
    {
        const uint16_t first = uint16_t(version | (instance << 4));
        for (uint16_t w : {first, type}) {
            out_.push_back(uint8_t(w & 0xFF));
            out_.push_back(uint8_t(w >> 8));
        }
        for (int i = 0; i < 4; ++i) out_.push_back(0);
    }
    void Fill(size_t n) { out_.resize(out_.size() + n); }
    std::vector<uint8_t> out_;
};

struct TBytes {
    std::vector<uint8_t> Data;
    TBytes& W(uint16_t v)
    {
        Data.push_back(uint8_t(v & 0xFF));
        Data.push_back(uint8_t(v >> 8));
        return *this;
    }
    TBytes& D(uint32_t v)
    {
        W(uint16_t(v & 0xFFFF));
        return W(uint16_t(v >> 16));
    }
    TBytes& B(uint8_t v)
    {
        Data.push_back(v);
        return *this;
    }
    TBytes& Raw(std::span<const uint8_t> bytes)
    {
        Data.insert(Data.end(), bytes.begin(), bytes.end());
        return *this;
    }
};

// A shape's property table. Readers take the properties in ascending order of their ids (one
// calls a file with them out of order corrupted and drops every shape), so they are put in that
// order here, whatever order they are added in; a complex property's data follows the table in
// the same order.
class TShapeProperties {
public:
    TShapeProperties& Add(uint16_t id, uint32_t value)
    {
        properties_.push_back({id, value, {}});
        return *this;
    }
    TShapeProperties& AddComplex(uint16_t id, std::vector<uint8_t> data)
    {
        properties_.push_back({uint16_t(id | 0x8000), uint32_t(data.size()), std::move(data)});
        return *this;
    }
    uint16_t Count() const { return uint16_t(properties_.size()); }
    std::vector<uint8_t> Bytes() const
    {
        std::vector<const TProperty*> sorted;
        for (const TProperty& p : properties_) sorted.push_back(&p);
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const TProperty* a, const TProperty* b) { return (a->Id & 0x3FFF) < (b->Id & 0x3FFF); });
        TBytes out;
        for (const TProperty* p : sorted) out.W(p->Id).D(p->Value);
        for (const TProperty* p : sorted) out.Raw(p->Complex);
        return out.Data;
    }

private:
    struct TProperty {
        uint16_t Id;
        uint32_t Value;
        std::vector<uint8_t> Complex;
    };
    std::vector<TProperty> properties_;
};

// The picture-store kind of a picture the file can hold (5 JPEG, 6 PNG), 0 for any other.
// The picture-store kind of a picture: 2 EMF, 3 WMF, 5 JPEG, 6 PNG, 7 a device-independent
// bitmap (a BMP file without its file header); 0 for pictures a file cannot hold (GIF).
uint8_t BlipKind(const std::vector<uint8_t>& b)
{
    if (b.size() > 8 && b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G') return 6;
    if (b.size() > 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return 5;
    if (b.size() > 54 && b[0] == 'B' && b[1] == 'M') return 7;
    if (b.size() > 88 && b[0] == 1 && b[1] == 0 && b[2] == 0 && b[3] == 0 && b[40] == ' ' && b[41] == 'E' &&
        b[42] == 'M' && b[43] == 'F')
        return 2;
    if (b.size() > 40 && b[0] == 0xD7 && b[1] == 0xCD && b[2] == 0xC6 && b[3] == 0x9A) return 3;
    if (b.size() > 18 && (b[0] == 1 || b[0] == 2) && b[1] == 0 && b[2] == 9 && b[3] == 0) return 3;
    return 0;
}

int32_t Int32At(const std::vector<uint8_t>& b, size_t at)
{
    return int32_t(uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24);
}

int16_t Int16At(const std::vector<uint8_t>& b, size_t at)
{
    return int16_t(uint16_t(b[at] | b[at + 1] << 8));
}

bool IsGif(const std::vector<uint8_t>& b)
{
    return b.size() > 6 && b[0] == 'G' && b[1] == 'I' && b[2] == 'F' && b[3] == '8';
}

// The content of a picture's blip record after its identifier: a metafile behind its header of
// bounds and size (stored uncompressed), a bitmap without its file header, other pictures as
// they are behind a tag byte.
std::vector<uint8_t> BlipContent(const TGridObject& o, uint8_t kind)
{
    const std::vector<uint8_t>& b = o.Picture;
    if (kind == 7) {
        std::vector<uint8_t> out {0xFF};
        out.insert(out.end(), b.begin() + 14, b.end());
        return out;
    }
    if (kind != 2 && kind != 3) {
        std::vector<uint8_t> out {0xFF};
        out.insert(out.end(), b.begin(), b.end());
        return out;
    }
    int32_t left = 0, top = 0, right = 0, bottom = 0, emuWidth = 0, emuHeight = 0;
    size_t skip = 0;
    if (kind == 2) {
        // EMF: the bounds in device units, the frame in 1/100 mm.
        left = Int32At(b, 8), top = Int32At(b, 12), right = Int32At(b, 16), bottom = Int32At(b, 20);
        emuWidth = (Int32At(b, 32) - Int32At(b, 24)) * 360;
        emuHeight = (Int32At(b, 36) - Int32At(b, 28)) * 360;
    } else if (b[0] == 0xD7) {
        // A placeable WMF: its box in units of its own inch; the file holds the metafile behind it.
        left = Int16At(b, 6), top = Int16At(b, 8), right = Int16At(b, 10), bottom = Int16At(b, 12);
        const int32_t inch = std::max<int32_t>(1, uint16_t(Int16At(b, 14)));
        emuWidth = int32_t(int64_t(right - left) * 914400 / inch);
        emuHeight = int32_t(int64_t(bottom - top) * 914400 / inch);
        skip = 22;
    } else {
        // A plain WMF: the extent the program gave, in 1/100 mm.
        right = std::max(1, o.ExtentX), bottom = std::max(1, o.ExtentY);
        emuWidth = right * 360, emuHeight = bottom * 360;
    }
    const uint32_t size = uint32_t(b.size() - skip);
    std::vector<uint8_t> out;
    auto d = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
    };
    d(size);
    for (int32_t v : {left, top, right, bottom, std::abs(emuWidth), std::abs(emuHeight)}) d(uint32_t(v));
    d(size);
    out.push_back(0xFE);  // not compressed
    out.push_back(0xFE);  // no filter
    out.insert(out.end(), b.begin() + std::ptrdiff_t(skip), b.end());
    return out;
}

// The record instance of a blip of each kind (its identifier's signature).
uint16_t BlipInstance(uint8_t kind)
{
    switch (kind) {
    case 2:
        return 0x3D4;
    case 3:
        return 0x216;
    case 5:
        return 0x46A;
    case 6:
        return 0x6E0;
    default:
        return 0x7A8;
    }
}

// One shape of a sheet's drawing: its object and, for a picture, its place in the picture
// store (1-based).
struct TXlsPicture {
    const TGridObject* Object;
    uint32_t Store;
};

// A record split into the record and CONTINUE records of at most kMaxBody bytes each.
void SplitRecord(TRecordWriter& w, uint16_t id, const std::vector<uint8_t>& body)
{
    size_t at = 0;
    do {
        const size_t n = std::min(kMaxBody, body.size() - at);
        w.Begin(at == 0 ? id : 0x003C);
        w.Bytes(std::vector<uint8_t>(body.begin() + std::ptrdiff_t(at), body.begin() + std::ptrdiff_t(at + n)));
        w.End();
        at += n;
    } while (at < body.size());
}

// The drawing group of the workbook: the drawings' shape counts and the picture store.
std::vector<uint8_t> DrawingGroup(const std::vector<std::vector<TXlsPicture>>& sheets,
                                  const std::vector<const TGridObject*>& store)
{
    TMsoWriter m;
    const size_t group = m.Open(0xF000);
    uint32_t drawings = 0, shapes = 0, spidMax = 0;
    TBytes clusters;
    for (const auto& pictures : sheets) {
        if (pictures.empty()) continue;
        ++drawings;
        shapes += uint32_t(pictures.size() + 1);
        spidMax = drawings * 1024 + uint32_t(pictures.size()) + 1;
        clusters.D(drawings).D(uint32_t(pictures.size() + 2));
    }
    m.Atom(0xF006, 0, 0, TBytes().D(spidMax).D(drawings + 1).D(shapes).D(drawings).Raw(clusters.Data).Data);
    if (!store.empty()) {
        const size_t bstore = m.Open(0xF001, uint16_t(store.size()));
        for (const TGridObject* object : store) {
            const std::vector<uint8_t>& picture = object->Picture;
            const uint8_t kind = BlipKind(picture);
            const TMD5Digest uid = TMD5::Digest(picture);
            TMsoWriter blip;
            blip.Atom(uint16_t(0xF018 + kind), 0, BlipInstance(kind),
                      TBytes().Raw(uid).Raw(BlipContent(*object, kind)).Data);
            TBytes bse;
            bse.Data.reserve(36 + blip.Out().size());
            bse.B(kind).B(kind).Raw(uid).W(0xFF).D(uint32_t(blip.Out().size())).D(1).D(0).B(0).B(0).B(0).B(0);
            bse.Raw(blip.Out());
            m.Atom(0xF007, 2, kind, bse.Data);
        }
        m.Close(bstore);
    }
    m.Close(group);
    return m.Out();
}

// How each kind of object is written: its shape type and OBJ object type; false for kinds the
// file does not get.
bool XlsShapeKind(const TGridObject& o, uint16_t& shapeType, uint16_t& objType)
{
    switch (o.Type) {
    case goChart:
        shapeType = 201, objType = 5;
        return true;
    case goPolygon:
        shapeType = 0, objType = 9;  // a free form
        return o.Points.size() >= 2;
    case goButton:
        shapeType = 201, objType = 7;
        return true;
    case goCheckBox:
        shapeType = 201, objType = 11;
        return true;
    case goComboBox:
        shapeType = 201, objType = 20;
        return true;
    case goLine:
        shapeType = 20, objType = 1;
        return true;
    case goRectangle:
        // A rectangle with text is a text box.
        shapeType = o.Text.empty() ? 1 : 202, objType = o.Text.empty() ? 2 : 6;
        return true;
    case goEllipse:
        shapeType = 3, objType = 3;
        return true;
    case goArc:
        shapeType = 19, objType = 4;
        return true;
    case goPicture:
        shapeType = 75, objType = 8;
        return BlipKind(o.Picture) != 0;
    default:
        return false;
    }
}

// Whether a shape of this OBJ type carries a text after its OBJ record.
bool HasXlsText(uint16_t objType)
{
    return objType == 6 || objType == 7 || objType == 11;
}

// The property table of a polygon: a 21,600-unit box over its bounds, its corners and the path
// that joins them and closes, line and fill.
TShapeProperties PolygonProperties(const TGridObject& o)
{
    constexpr int32_t kBox = 21600;
    TBytes vertices;
    const auto n = uint16_t(o.Points.size());  // at most 4,096
    vertices.W(n).W(n).W(8);
    for (const TObjectPoint& p : o.Points) {  // fractions of the object's box
        vertices.D(uint32_t(std::clamp(int32_t(std::lround(p.X * kBox)), 0, kBox)));
        vertices.D(uint32_t(std::clamp(int32_t(std::lround(p.Y * kBox)), 0, kBox)));
    }
    TBytes segments;
    segments.W(4).W(4).W(2);
    segments.W(0x4000).W(uint16_t(n - 1)).W(0x6001).W(0x8000);  // move, lines, close, end
    TShapeProperties opt;
    opt.Add(0x0142, kBox).Add(0x0143, kBox).Add(0x0144, 4);  // geometry box, closed path
    opt.AddComplex(0x0145, vertices.Data).AddComplex(0x0146, segments.Data);
    opt.Add(0x017F, 0x00010001);  // the path is the shape's geometry
    opt.Add(0x01C0, uint32_t(o.LineColor));
    if (o.FillColor >= 0) opt.Add(0x0181, uint32_t(o.FillColor));
    opt.Add(0x01BF, o.FillColor >= 0 ? 0x00100010 : 0x00100000);
    return opt;
}

// A reference to the cell of a control's link as formula tokens after their length and four
// unused bytes, as OBJ sub-records hold formulas.
std::vector<uint8_t> LinkFormula(const TCellRange& cell)
{
    return TBytes().W(5).D(0).B(0x24).W(uint16_t(cell.Row1 - 1)).W(uint16_t(cell.Col1 - 1)).Data;
}

// A cell's name as the control sub-records take it ("B2").
std::u16string CellName(int32_t row, int32_t col)
{
    return xls::CellRefText(col - 1, row - 1, false, false);
}

// The OBJ record of a shape with this id.
std::vector<uint8_t> ObjRecord(const TGridObject& o, uint16_t objType, uint16_t id)
{
    std::vector<uint8_t> obj;
    if (objType == 20) {
        xls::TShapeControlComboBox box;
        box.SetDefaults();
        box.ObjectId = id;
        if (o.Link.Row1 > 0)
            box.SetDestCell(CellName(o.Link.Row1, o.Link.Col1));
        else
            box.LinkedCell.clear();
        if (o.Source.Row1 > 0)
            box.SetSourceArea(CellName(o.Source.Row1, o.Source.Col1) + u":" + CellName(o.Source.Row2, o.Source.Col2));
        else
            box.SourceRange.clear();
        // The count of lines and the chosen one (words after a pad byte).
        const auto lines = uint16_t(o.Source.Row1 > 0 ? std::clamp(o.Source.Row2 - o.Source.Row1 + 1, 1, 65535) : 1);
        const auto chosen = uint16_t(std::clamp(o.Value, 0, 65535));
        box.ListSettings[1] = uint8_t(lines), box.ListSettings[2] = uint8_t(lines >> 8);
        box.ListSettings[3] = uint8_t(chosen), box.ListSettings[4] = uint8_t(chosen >> 8);
        box.WriteObj(obj);
        return obj;
    }
    TBytes b;
    b.W(0x15).W(0x12).W(objType).W(id).W(0x6011);
    for (int k = 0; k < 6; ++k) b.W(0);
    if (objType == 11) {
        b.W(0x0A).W(12);  // check box: state, accelerator, options
        b.W(uint16_t(o.Value)).W(0).W(0).W(0).W(0).W(0);
        if (o.Link.Row1 > 0) {
            const std::vector<uint8_t> link = LinkFormula(o.Link);
            b.W(0x14).W(uint16_t(link.size())).Raw(link);
        }
        b.W(0x12).W(8).W(uint16_t(o.Value)).W(0).W(0).W(0);
    }
    b.W(0).W(0);
    return b.Data;
}

// The TXO record of a text box and its text and formatting runs.
void TextRecords(TRecordWriter& w, const std::u16string& full)
{
    const std::u16string text = full.substr(0, 32767);
    w.Begin(0x01B6);
    for (uint16_t v : {uint16_t(0x0212), uint16_t(0), uint16_t(0), uint16_t(0), uint16_t(0), uint16_t(text.size()),
                       uint16_t(text.empty() ? 0 : 16), uint16_t(0), uint16_t(0)})
        w.U16(v);
    w.End();
    if (text.empty()) return;
    constexpr size_t kChunk = 4096;
    for (size_t at = 0; at < text.size(); at += kChunk) {
        w.Begin(0x003C);
        w.U8(1);
        for (size_t i = at; i < std::min(text.size(), at + kChunk); ++i) w.U16(uint16_t(text[i]));
        w.End();
    }
    w.Begin(0x003C);
    for (uint16_t v : {uint16_t(0), uint16_t(0), uint16_t(0), uint16_t(0), uint16_t(text.size()), uint16_t(0),
                       uint16_t(0), uint16_t(0)})
        w.U16(v);
    w.End();
}

// Whether the first column of a chart's source names its categories: it holds texts and no
// number, and columns of values follow it. The grid draws no value of such a column; other
// programs would draw it as a series of zeros and number the categories.
bool LabelColumn(const TGridSheet& sheet, const TCellRange& r)
{
    if (r.Row1 == 0 || r.Col2 <= r.Col1) return false;
    bool text = false;
    for (int32_t row = r.Row1; row <= r.Row2 && row < r.Row1 + 256; ++row) {
        const TCell* cell = sheet.Find(row, r.Col1);
        if (!cell) continue;
        const ECellKind kind = cell->Kind == ECellKind::Formula ? cell->ResultKind : cell->Kind;
        if (kind == ECellKind::Number) return false;
        text = text || kind == ECellKind::Text;
    }
    return text;
}

// The chart substream of a chart over its source range on the sheet with this external-sheet
// entry: the record model's default chart with one series per column of the source (as the
// grid draws it), the first column the categories where it holds their names, and the chart's
// kind.
std::vector<uint8_t> ChartSubstream(const TGridObject& o, const TGridSheet& sheet, uint16_t extSheet)
{
    constexpr uint16_t kChart = 0x1002, kSeries = 0x1003, kAi = 0x1051, kSerToCrt = 0x1045, kAxisParent = 0x1041,
                       kChartFormat = 0x1014;
    xls::TXFonts fonts;
    const int32_t known = fonts.Count();
    xls::TChartRecord root(nullptr, xls::chartRootId);
    root.ApplyTemplate(0, fonts);
    // The chart's texts use the file's default font.
    for (int32_t i = known; i < fonts.Count(); ++i) fonts.Items(i).Index = 0;
    auto child = [](xls::TChartRecord& parent, uint16_t id) -> xls::TChartRecord& {
        const int32_t at = parent.IndexOfId(id);
        if (at < 0) throw EGridError("Szablon wykresu jest niepełny");
        return parent.Items(at);
    };
    xls::TChartRecord& chart = child(root, kChart);
    const TCellRange& r = o.Source;
    const bool labels = LabelColumn(sheet, r);
    const int32_t firstValues = r.Col1 + (labels ? 1 : 0);
    const int32_t rows = r.Row1 == 0 ? 0 : std::min(r.Row2 - r.Row1 + 1, 256);
    const int32_t cols = r.Row1 == 0 ? 0 : std::min(r.Col2 - firstValues + 1, 16);
    // A reference to the rows of the source in column col (from 1), as an AI record of this kind.
    auto reference = [&](uint8_t kind, int32_t col) {
        return TBytes()
            .B(kind)
            .B(2)  // a reference to the sheet
            .W(0)
            .W(0)
            .W(11)
            .B(0x3B)
            .W(extSheet)
            .W(uint16_t(r.Row1 - 1))
            .W(uint16_t(r.Row1 - 2 + rows))
            .W(uint16_t(col - 1))
            .W(uint16_t(col - 1))
            .Data;
    };
    // Values, categories (texts where the first column names them) and their count of the
    // series of value column j.
    auto fill = [&](xls::TChartRecord& series, int32_t j) {
        series.Data() = TBytes().W(labels ? 3 : 1).W(1).W(uint16_t(rows)).W(uint16_t(rows)).W(1).W(0).Data;
        for (int32_t k = 0; k < series.Count(); ++k) {
            xls::TChartRecord& ai = series.Items(k);
            if (ai.Id() != kAi || ai.Data().empty()) continue;
            if (ai.Data()[0] == 1) ai.Data() = reference(1, firstValues + j);
            if (ai.Data()[0] == 2 && labels) ai.Data() = reference(2, r.Col1);
        }
    };
    const int32_t first = chart.IndexOfId(kSeries);
    if (cols > 0) fill(chart.Items(first), 0);
    for (int32_t j = 1; j < cols; ++j) {
        xls::TChartRecord& series = chart.Insert(first + j, kSeries, false, 12);
        const uint8_t title[] = {0, 1, 0, 0, 0, 0, 0, 0}, values[] = {1, 2, 0, 0, 0, 0, 0, 0},
                      categories[] = {2, 2, 0, 0, 0, 0, 0, 0}, bubbles[] = {3, 1, 0, 0, 0, 0, 0, 0}, group[] = {0, 0};
        for (const auto* ai : {title, values, categories, bubbles}) series.CreateWithData({ai, 8}, kAi);
        series.CreateWithData(group, kSerToCrt);
        fill(series, j);
    }
    // The kind: the first record under the chart format (a column chart in the template).
    xls::TChartRecord& format = child(child(chart, kAxisParent), kChartFormat);
    switch (o.Value) {
    case gcBar:
        format.Items(0).Data()[4] |= 1;  // horizontal
        break;
    case gcLine:
    case gcArea:
    case gcPie:
        format.DeleteAt(0);
        format.Insert(0,
                      o.Value == gcLine       ? 0x1018
                          : o.Value == gcArea ? 0x101A
                                              : 0x1019,
                      false, o.Value == gcPie ? 6 : 2);
        if (o.Value == gcPie) format.Data()[16] |= 1;  // a colour for each slice
        break;
    default:
        break;
    }
    ov::TMemoryStream bytes;
    xls::TXLSStream stream;
    stream.OpenWrite(bytes);
    root.Write(stream);
    stream.Close();
    return {bytes.Bytes().begin(), bytes.Bytes().end()};
}

// A sheet's drawing: the records of its shapes, each cut after its client data and followed
// by its OBJ record (and a text box's text).
void SheetDrawing(TRecordWriter& w, uint32_t drawing, const std::vector<TXlsPicture>& pictures,
                  const std::map<const TGridObject*, std::vector<uint8_t>>& charts)
{
    TMsoWriter m;
    std::vector<size_t> cuts;
    const size_t dg = m.Open(0xF002);
    const uint32_t firstId = drawing * 1024;
    m.Atom(0xF008, 0, uint16_t(drawing),
           TBytes().D(uint32_t(pictures.size() + 1)).D(firstId + uint32_t(pictures.size())).Data);
    const size_t spgr = m.Open(0xF003);
    const size_t patriarch = m.Open(0xF004);
    m.Atom(0xF009, 1, 0, std::vector<uint8_t>(16, 0));
    m.Atom(0xF00A, 2, 0, TBytes().D(firstId).D(0x0005).Data);  // group, patriarch
    m.Close(patriarch);
    for (size_t i = 0; i < pictures.size(); ++i) {
        const TGridObject& o = *pictures[i].Object;
        uint16_t shapeType = 0, objType = 0;
        XlsShapeKind(o, shapeType, objType);
        const size_t shape = m.Open(0xF004);
        // Has an anchor and a shape type; a line or arc up to the right is flipped vertically.
        const uint32_t flags = 0x0A00 | (o.Flip ? 0x80 : 0);
        m.Atom(0xF00A, 2, shapeType, TBytes().D(firstId + uint32_t(i) + 1).D(flags).Data);
        TShapeProperties opt;
        if (o.Type == goPicture) {
            opt.Add(0x4104, pictures[i].Store);
        } else if (o.Type == goPolygon) {
            opt = PolygonProperties(o);
        } else if (objType == 5) {
            // A chart: locked, text fitted, filled and lined in the colours charts default to.
            opt.Add(0x007F, 0x01040104).Add(0x00BF, 0x00080008).Add(0x0181, 0x0800004E).Add(0x0183, 0x0800004D);
            opt.Add(0x01BF, 0x00100010).Add(0x01C0, 0x0800004D).Add(0x01FF, 0x00100010).Add(0x023F, 0x00020000);
        } else if (shapeType == 201) {
            // Controls: a text id when they have a caption (readers look for its text then),
            // locked, text fitted, no fill or line of their own (they draw themselves).
            if (HasXlsText(objType)) opt.Add(0x0080, uint32_t(i + 1) << 16);
            opt.Add(0x007F, 0x01040104).Add(0x00BF, 0x00080008).Add(0x01BF, 0x00010000).Add(0x01FF, 0x00080000);
        } else {
            // Line colour, fill colour and whether it is filled (colours are RGB with red low).
            opt.Add(0x01C0, uint32_t(o.LineColor));
            if (o.FillColor >= 0) opt.Add(0x0181, uint32_t(o.FillColor));
            opt.Add(0x01BF, o.FillColor >= 0 ? 0x00100010 : 0x00100000);
        }
        m.Atom(0xF00B, 3, opt.Count(), opt.Bytes());
        // Anchor: cells counted from 0, offsets in 1/1024 of a column and 1/256 of a row.
        auto cell = [](float v) { return uint16_t(std::max(0, int32_t(std::floor(v)) - 1)); };
        auto part = [](float v, float scale) {
            return uint16_t(std::clamp((v - std::floor(v)) * scale, 0.0f, scale - 1));
        };
        m.Atom(0xF010, 0, 0,
               TBytes()
                   .W(2)
                   .W(cell(o.X1))
                   .W(part(o.X1, 1024))
                   .W(cell(o.Y1))
                   .W(part(o.Y1, 256))
                   .W(cell(o.X2))
                   .W(part(o.X2, 1024))
                   .W(cell(o.Y2))
                   .W(part(o.Y2, 256))
                   .Data);
        m.Atom(0xF011, 0, 0, {});
        cuts.push_back(m.Out().size());
        if (HasXlsText(objType)) {
            m.Atom(0xF00D, 0, 0, {});
            cuts.push_back(m.Out().size());
        }
        m.Close(shape);
    }
    m.Close(spgr);
    m.Close(dg);
    size_t from = 0, cut = 0;
    for (size_t i = 0; i < pictures.size(); ++i) {
        const TGridObject& o = *pictures[i].Object;
        uint16_t shapeType = 0, objType = 0;
        XlsShapeKind(o, shapeType, objType);
        // The containers close after the last client data: their lengths were patched above.
        auto piece = [&] {
            const size_t to = cut + 1 == cuts.size() ? m.Out().size() : cuts[cut];
            ++cut;
            SplitRecord(
                w, 0x00EC,
                std::vector<uint8_t>(m.Out().begin() + std::ptrdiff_t(from), m.Out().begin() + std::ptrdiff_t(to)));
            from = to;
        };
        piece();
        w.Begin(0x005D);  // OBJ: the common data of the object, its own sub-records, the end
        w.Bytes(ObjRecord(o, objType, uint16_t(i + 1)));
        w.End();
        if (objType == 5) w.Bytes(charts.at(&o));  // the chart's own substream follows its OBJ
        if (HasXlsText(objType)) {
            piece();
            TextRecords(w, o.Text);
        }
    }
}

bool IsErrorText(const std::u16string& text)
{
    for (uint8_t n = xls::errNull; n <= xls::errNA; ++n)
        if (xls::ErrorNumberToText(n) == text) return true;
    return false;
}

struct TXlsName {
    std::u16string Name;
    uint16_t Sheet;  // 1-based in the file; 0: the workbook's
    TFormulaTokens Tokens;
    bool Hidden = false;
    // A built-in name's code ("Print_Area" is 6), written as the file wrote it; -1 for others.
    int32_t BuiltIn = -1;
    // The name of a function the file calls by name, with its options: hidden, function,
    // procedure, as other programs write a newer function's "_xlfn." name and a macro
    // function's, unless the file had the name with options of its own.
    bool Function = false;
    uint16_t FunctionOptions = 0x000B;
};

struct TExtEntry {
    uint16_t First, Last;
    uint16_t Book = 0;  // 0 this workbook, 1 the add-in functions
};

// Writes one workbook as a version-8 .xls file, in steps: the sheets the file holds, the tokens
// of formulas and names, the objects, the external-sheet list, then the records of the workbook
// stream, which the record model takes with the cells' values to write the file.
class TXlsSaver {
public:
    TXlsSaver(const TGridWorkbook& book, const std::vector<std::unique_ptr<TGridSheet>>& sheets,
              const std::vector<TCellFormat>& formats, const int32_t (&palette)[kPaletteSize],
              const std::vector<TGridName>& names, int32_t active, bool activeSheetOnly, TFormulaContext& context)
        : book_(book),
          sheets_(sheets),
          formats_(formats),
          palette_(palette),
          names_(names),
          active_(active),
          activeSheetOnly(activeSheetOnly),
          context(context)
    {
    }

    // The sheets the file holds: every one, or the active one only.
    void CollectSheets()
    {
        if (activeSheetOnly)
            written.push_back(active_);
        else
            for (int32_t i = 0; i < int32_t(sheets_.size()); ++i) written.push_back(i);
        fileIndex.assign(sheets_.size(), -1);
        for (size_t i = 0; i < written.size(); ++i) fileIndex[size_t(written[i])] = int32_t(i);
        // The file opens at a sheet it shows: the active one, unless its file hides it (the
        // grid shows every sheet), then the first the file shows.
        const auto shown = [&](size_t i) {
            return sheets_[size_t(written[i])]->Visibility == ESheetVisibility::Visible;
        };
        fileActive = activeSheetOnly ? 0 : active_;
        for (size_t i = 0; i < written.size() && !shown(size_t(fileActive)); ++i)
            if (shown(i)) fileActive = int32_t(i);
    }

    // Formulas and names as tokens of one context: its external-sheet list becomes the file's.
    // References to sheets left out of the file become #REF!.
    void CollectTokens()
    {
        for (int32_t s : written)
            for (const auto& [r, cells] : sheets_[size_t(s)]->Rows)
                for (const auto& [c, cell] : cells)
                    if (cell.Kind == ECellKind::Formula) {
                        const bool array = cell.Array().Rows > 0;
                        const bool first = array && cell.Array().Row == 0 && cell.Array().Col == 0;
                        // A cell whose array lost its first cell is written as a formula of its own.
                        const TCell* anchor =
                            array ? sheets_[size_t(s)]->Find(r - cell.Array().Row, c - cell.Array().Col) : nullptr;
                        const bool whole = anchor && anchor->Kind == ECellKind::Formula && anchor->Array().Row == 0 &&
                            anchor->Array().Col == 0 && anchor->Array().Rows == cell.Array().Rows &&
                            anchor->Array().Cols == cell.Array().Cols;
                        if (array && !first && whole) {
                            // The array's first cell could not be written as a formula: nor can
                            // the rest of its range.
                            if (!arrayTokens.count({s, {r - cell.Array().Row, c - cell.Array().Col}})) {
                                valuesOnly.push_back({s, r, c});
                                continue;
                            }
                            formulaTokens[{s, {r, c}}] = ArrayPointer(r - cell.Array().Row, c - cell.Array().Col);
                            continue;
                        }
                        auto tokens = TokensOf(cell.Text, s, s);
                        // A formula text the engine cannot read has no tokens to write: its last
                        // result goes into the file as a value, and the cell is named to the user.
                        if (!tokens) {
                            valuesOnly.push_back({s, r, c});
                            continue;
                        }
                        if (first) {
                            arrayTokens[{s, {r, c}}] = *tokens;
                            tokens = ArrayPointer(r, c);
                        }
                        formulaTokens[{s, {r, c}}] = *tokens;
                    }
        // The file's names are the context's, in its order, so that the name numbers in the tokens
        // stay right; print areas follow them. A name of a sheet left out of the file belongs to
        // the workbook there.
        const auto& internal = context.Book().FormulaHandler().InternalNames();
        std::vector<size_t> leftOut;  // names of sheets left out of the file
        for (int32_t i = 0; i < internal.Count(); ++i) {
            const xls::TInternalName& item = internal.Item(i);
            const int32_t sheet = int32_t(item.SheetIndex) - 1;
            const auto grid = std::find_if(names_.begin(), names_.end(), [&](const TGridName& n) {
                return n.Name == item.Name && n.Sheet == int32_t(item.SheetIndex);
            });
            std::optional<TFormulaTokens> tokens;
            if (grid != names_.end()) tokens = TokensOf(grid->RefersTo, -1, sheet);
            const bool inFile = sheet >= 0 && sheet < int32_t(fileIndex.size()) && fileIndex[size_t(sheet)] >= 0;
            names.push_back({item.Name, uint16_t(inFile ? fileIndex[size_t(sheet)] + 1 : 0),
                             tokens ? *tokens : TFormulaTokens {{0x1C, 0x1D}, 2}});
            // A sheet's name by a built-in name's text (a print area or titles kept from the
            // file) is that built-in name, as other programs read it only so.
            if (inFile && sheet >= 0)
                for (char16_t code = 0; !xls::BuiltInNameText(code).empty(); ++code)
                    if (item.Name == xls::BuiltInNameText(code)) {
                        names.back().BuiltIn = code;
                        // The filter's range is hidden wherever other programs write it.
                        names.back().Hidden = code == 0x0D;
                    }
            if (sheet >= 0 && !inFile) leftOut.push_back(names.size() - 1);
        }
        UniqueLeftOutNames(leftOut);
    }

    // A name of a sheet left out of the file becomes the workbook's there; where the workbook has
    // a name of that text already (or another left-out sheet's name took it), it is written
    // hidden under a text of its own, as two workbook names of one text make the file
    // ambiguous to every reader. It stays in the list: tokens number the names.
    void UniqueLeftOutNames(const std::vector<size_t>& leftOut)
    {
        // The first of them to come keeps its text.
        std::vector<bool> waiting(names.size(), false);
        for (size_t at : leftOut) waiting[at] = true;
        auto taken = [&](const std::u16string& text, size_t except) {
            for (size_t i = 0; i < names.size(); ++i)
                if (i != except && !waiting[i] && names[i].Sheet == 0 && SamePolishIgnoringCase(names[i].Name, text))
                    return true;
            return false;
        };
        for (size_t at : leftOut) {
            waiting[at] = false;
            if (!taken(names[at].Name, at)) continue;
            const std::u16string base = names[at].Name.substr(0, 240) + u"_";
            std::u16string text;
            for (int32_t n = 2; text.empty() || taken(text, at); ++n) text = base + ov::Utf8ToUtf16(std::to_string(n));
            names[at].Name = text;
            names[at].Hidden = true;
        }
    }

    // Charts name their sheet through an external-sheet entry, so their substreams are made
    // before the file's list of entries.
    void CollectObjects()
    {
        for (int32_t s : written)
            for (const TGridObject& o : sheets_[size_t(s)]->Objects)
                if (o.Type == goChart)
                    charts[&o] = ChartSubstream(o, *sheets_[size_t(s)], o.Source.Row1 == 0 ? 0 : context.SheetIndex(s));
        pictures.assign(written.size(), {});
        for (size_t i = 0; i < written.size(); ++i) {
            for (const TGridObject& original : sheets_[size_t(written[i])]->Objects) {
                const TGridObject* object = &original;
                if (original.Type == goPicture && IsGif(original.Picture)) {
                    try {
                        ov::TGIFGraphic gif;
                        gif.LoadFromBytes(original.Picture);
                        converted.push_back(original);
                        converted.back().Picture = ov::EncodePNG(*gif.Decode());
                        object = &converted.back();
                    } catch (const std::exception&) {
                        continue;  // a damaged GIF is kept in the grid's own files only
                    }
                }
                const TGridObject& o = *object;
                uint16_t shapeType = 0, objType = 0;
                if (!XlsShapeKind(o, shapeType, objType)) continue;
                anyShape = true;
                if (o.Type == goPicture) store.push_back(&o);
                pictures[i].push_back({&o, o.Type == goPicture ? uint32_t(store.size()) : 0});
            }
        }
    }

    // The external-sheet entries of the context, as the file's sheets number them (#REF! for a
    // sheet left out), and one for each print area.
    void CollectExternalSheets()
    {
        const auto& external = context.Book().FormulaHandler().ExternalNames();
        for (int32_t i = 0; i < external.ExtSheetCount(); ++i) {
            const xls::TExtSheet& e = external.ExtSheet(i);
            const xls::TSupBook* book = external.EntryBook(i);
            if (book && book->Kind == xls::sbAddIn) {
                // Functions called by name: the add-in book and its names follow this workbook's.
                addIns = book;
                extSheets.push_back({0xFFFE, 0xFFFE, 1});
                continue;
            }
            const bool self = e.Book >= 0 && e.Book < external.SupBookCount() &&
                external.SupBook(e.Book).Kind == xls::sbSelf && e.FirstSheet >= 0 &&
                e.FirstSheet < int32_t(sheets_.size()) && e.LastSheet < sheets_.size();
            const int32_t first = self ? fileIndex[size_t(e.FirstSheet)] : -1;
            const int32_t last = self ? fileIndex[size_t(e.LastSheet)] : -1;
            extSheets.push_back(first >= 0 && last >= 0 ? TExtEntry {uint16_t(first), uint16_t(last)}
                                                        : TExtEntry {0xFFFE, 0xFFFE});
        }
        // Print areas are built-in names of their sheets; the grid's area of a sheet stands for
        // the one its file named, which keeps its place among the names.
        for (size_t i = 0; i < written.size(); ++i) {
            const TCellRange& a = sheets_[size_t(written[i])]->Print.Area;
            if (a.Row1 == 0) continue;
            extSheets.push_back({uint16_t(i), uint16_t(i)});
            const auto kept = std::find_if(names.begin(), names.end(),
                                           [&](const TXlsName& n) { return n.BuiltIn == 0x06 && n.Sheet == i + 1; });
            if (kept == names.end()) {
                printAreas.emplace_back(int32_t(i), uint16_t(extSheets.size() - 1));
                continue;
            }
            const auto entry = uint16_t(extSheets.size() - 1);
            const auto row1 = uint16_t(std::min(a.Row1, a.Row2) - 1), row2 = uint16_t(std::max(a.Row1, a.Row2) - 1);
            const auto col1 = uint16_t(std::min(a.Col1, a.Col2) - 1), col2 = uint16_t(std::max(a.Col1, a.Col2) - 1);
            kept->Tokens = {{0x3B, uint8_t(entry), uint8_t(entry >> 8), uint8_t(row1), uint8_t(row1 >> 8),
                             uint8_t(row2), uint8_t(row2 >> 8), uint8_t(col1), uint8_t(col1 >> 8), uint8_t(col2),
                             uint8_t(col2 >> 8)},
                            11};
        }
    }

    // Calls of functions by name reach the tokens as add-in calls of the context. A function is
    // called as the file called it, where the workbook knows: through its name of the workbook,
    // or as an add-in's. Otherwise only the add-in functions the library knows by their own name
    // (EDATE and the like) are an add-in's; a newer function ("_xlfn.IFERROR") or a macro's is a
    // hidden function name of the workbook, as other programs write them (they read an add-in call
    // of such a name as a missing add-in).
    void CallFunctionsByWorkbookNames()
    {
        if (!addIns) return;
        std::vector<uint16_t> nameOf(addIns->Names.size() + 1, 0);  // add-in name -> NAME, 1-based
        bool any = false;
        for (size_t k = 0; k < addIns->Names.size(); ++k) {
            std::u16string text = addIns->Names[k]->NameText().substr(0, 255);
            const std::u16string upper = ov::ToUpper(text);
            const bool newer = upper.starts_with(u"_XLFN.");
            const TGridFunctionName* known = nullptr;
            for (const TGridFunctionName& f : book_.FunctionNames())
                if (ov::ToUpper(f.Name) == upper) known = &f;
            if (known ? known->AddIn : !newer && functions::FindFunction(text) != nullptr) continue;
            if (names.size() >= 0xFFFF) break;
            // The prefix as other programs write it: they know "_xlfn." in this case only.
            if (newer) text.replace(0, 6, u"_xlfn.");
            TXlsName name {text, 0, TFormulaTokens {{0x1C, 0x1D}, 2}};
            name.Function = true;
            if (known) {
                // As the file had it: its case, and a macro's function or a VBA one.
                name.Name = known->Name.substr(0, 255);
                name.FunctionOptions = known->Options;
                // A name that stood for no formula stands for none again (other programs take
                // an empty one for a macro's); the file's own tokens are not kept.
                if (!known->Defined) name.Tokens = {};
            }
            names.push_back(std::move(name));
            nameOf[k + 1] = uint16_t(names.size());
            any = true;
        }
        if (!any) return;
        for (auto& [place, tokens] : formulaTokens) WorkbookNameCalls(tokens, nameOf);
        for (auto& [place, tokens] : arrayTokens) WorkbookNameCalls(tokens, nameOf);
        for (TXlsName& name : names) WorkbookNameCalls(name.Tokens, nameOf);
    }

    // Each add-in name token (7 bytes) of a name given a NAME becomes a name token (5 bytes) of
    // its class. Tokens with jumps keep their add-in call: their offsets would move.
    void WorkbookNameCalls(TFormulaTokens& tokens, const std::vector<uint16_t>& nameOf) const
    {
        std::vector<uint8_t>& bytes = tokens.Bytes;
        size_t end = std::min<size_t>(tokens.TokenLength, bytes.size());
        for (size_t at = 0; at < end;) {
            const size_t size = xlsrec::TokenSize(bytes.data(), at, end);
            if (size == 0) return;
            if (bytes[at] == 0x19 && at + 1 < end && (bytes[at + 1] & 0x0E) != 0) return;
            at += size;
        }
        for (size_t at = 0; at < end;) {
            const size_t size = xlsrec::TokenSize(bytes.data(), at, end);
            const uint8_t id = bytes[at];
            if (id >= 0x20 && (id & 0x1F) == 0x19 && size == 7) {
                const uint16_t entry = uint16_t(bytes[at + 1] | bytes[at + 2] << 8);
                const uint16_t index = uint16_t(bytes[at + 3] | bytes[at + 4] << 8);
                if (entry < extSheets.size() && extSheets[entry].Book == 1 && index < nameOf.size() &&
                    nameOf[index] != 0) {
                    bytes[at] = uint8_t((id & 0x60) | 0x03);
                    bytes[at + 1] = uint8_t(nameOf[index]);
                    bytes[at + 2] = uint8_t(nameOf[index] >> 8);
                    bytes[at + 3] = 0;
                    bytes[at + 4] = 0;
                    bytes.erase(bytes.begin() + std::ptrdiff_t(at + 5), bytes.begin() + std::ptrdiff_t(at + 7));
                    end -= 2;
                    tokens.TokenLength = uint16_t(tokens.TokenLength - 2);
                    at += 5;
                    continue;
                }
            }
            at += size;
        }
    }

    std::vector<uint8_t> WriteRecords()
    {
        TRecordWriter w;
        WriteFormats(w);
        const std::vector<size_t> sheetPositions = WriteWorkbookRecords(w);
        for (size_t i = 0; i < written.size(); ++i) {
            w.PatchU32(sheetPositions[i], uint32_t(w.Size()));
            WriteSheetSettings(w, i);
            WriteSheetContents(w, i);
        }
        return w.Out();
    }

    // The record model takes the values and writes the file.
    void WriteFile(const std::string& path, const std::vector<uint8_t>& records) const
    {
        try {
            xlsrec::TXLSAdapter adapter;
            xlsrec::TXLSFile file(&adapter);
            ov::TMemoryStream stream;
            stream.Write(records.data(), int64_t(records.size()));
            stream.Seek(0, ov::soBeginning);
            file.OpenWorkbookStream(stream);
            for (size_t i = 0; i < written.size(); ++i) {
                file.SetActiveSheet(int32_t(i + 1));
                for (const auto& [r, cells] : sheets_[size_t(written[i])]->Rows) {
                    for (const auto& [c, cell] : cells) {
                        xlsrec::TXlsCellValue value;
                        value.XF = int32_t(15 + cell.Format);
                        switch (cell.Kind) {
                        case ECellKind::Number:
                            value.Value = cell.Number;
                            break;
                        case ECellKind::Boolean:
                            value.Value = cell.Boolean;
                            break;
                        case ECellKind::Text:
                            // Written with the formulas: the writer's values would turn such a
                            // text into an error, or an empty one into an empty cell.
                            if (IsErrorText(cell.Text) || cell.Text.empty()) continue;
                            value.Value = cell.Text;
                            break;
                        case ECellKind::Error:  // written with the formulas, as an error value
                        case ECellKind::Formula:
                            continue;
                        case ECellKind::Empty:
                            break;
                        }
                        file.SetCellValueX(r, c, value);
                    }
                }
            }
            file.SetActiveSheet(fileActive + 1);
            for (const TGridFileStream& stream : book_.FileStreams()) file.AddStream(stream.Name, stream.Bytes);
            file.SaveToFile(path);
        } catch (const EGridError&) {
            throw;
        } catch (const std::exception& e) {
            throw EGridError("Nie można zapisać pliku " + path, e.what());
        }
    }

    // The formula cells written as their last results, their texts being unreadable.
    const std::vector<TGridCellPlace>& ValuesOnly() const { return valuesOnly; }

private:
    // The token of a cell of an array formula: the array's first cell (1-based row and column).
    static TFormulaTokens ArrayPointer(int32_t row, int32_t col)
    {
        return {{0x01, uint8_t(row - 1), uint8_t((row - 1) >> 8), uint8_t(col - 1), uint8_t((col - 1) >> 8)}, 5};
    }

    // sheet: the formula's own (-1 for a name); scope: the sheet whose names it sees.
    std::optional<TFormulaTokens> TokensOf(std::u16string_view text, int32_t sheet, int32_t scope)
    {
        if (!text.empty() && text[0] == u'=') text.remove_prefix(1);
        try {
            TFormulaTokens tokens = context.Encode(text, scope);
            context.ChangeReferences(
                tokens, sheet, [&](TFormulaRef& ref) { return ref.Sheet < 0 || fileIndex[size_t(ref.Sheet)] >= 0; });
            return tokens;
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }

    // The start of the stream: code page, window, date system, fonts, number formats, cell
    // formats and the palette.
    void WriteFormats(TRecordWriter& w) const
    {
        Bof(w, 0x0005);
        w.Record(0x0042, {1200});  // code page: UTF-16
        w.Begin(0x003D);  // WINDOW1
        for (uint16_t v : {uint16_t(360), uint16_t(270), uint16_t(14940), uint16_t(9150), uint16_t(0x0038),
                           uint16_t(fileActive), uint16_t(0), uint16_t(1), uint16_t(600)})
            w.U16(v);
        w.End();
        w.Record(0x0022, {uint16_t(book_.GetDate1904() ? 1 : 0)});  // DATEMODE
        // Fonts: four copies of the default one (index 4 does not exist), then the others.
        std::map<TFontKey, uint16_t> fontIndex;
        const TFontKey defaultFont = FontOf(formats_[0]);
        for (int i = 0; i < 4; ++i) Font(w, defaultFont);
        fontIndex[defaultFont] = 0;
        uint16_t nextFont = 5;
        std::vector<uint16_t> fontOf(formats_.size());
        for (size_t i = 0; i < formats_.size(); ++i) {
            const TFontKey key = FontOf(formats_[i]);
            auto it = fontIndex.find(key);
            if (it == fontIndex.end()) {
                Font(w, key);
                it = fontIndex.emplace(key, nextFont++).first;
            }
            fontOf[i] = it->second;
        }
        // Number formats: a built-in one by its number, which other programs show in their
        // locale's form (the system's short date for 14); every other code gets its own record.
        std::map<std::u16string, uint16_t> formatIndex;
        for (uint16_t i = 1; i < 50; ++i) {
            const std::u16string code = xlsrec::BuiltInFormat(i);
            if (!code.empty()) formatIndex.emplace(code, i);
        }
        uint16_t nextFormat = 164;
        std::vector<uint16_t> formatOf(formats_.size());
        for (size_t i = 0; i < formats_.size(); ++i) {
            const std::u16string& code = formats_[i].NumberFormat;
            if (code.empty() || code == u"General") continue;
            auto it = formatIndex.find(code);
            if (it == formatIndex.end()) {
                it = formatIndex.emplace(code, nextFormat++).first;
                w.Begin(0x041E);
                w.U16(it->second);
                w.Text(code.substr(0, 255), false);
                w.End();
            }
            formatOf[i] = it->second;
        }
        // Cell formats: 15 styles, then format i of the grid as XF 15 + i.
        for (int i = 0; i < 15; ++i) StyleXF(w, i == 0);
        for (size_t i = 0; i < formats_.size(); ++i) CellXF(w, formats_[i], fontOf[i], formatOf[i]);
        w.Record(0x0293, {0x8000, 0xFF00});  // the normal style
        w.Begin(0x0092);  // PALETTE
        w.U16(kPaletteSize);
        for (int32_t color : palette_) w.U32(uint32_t(color) & 0xFFFFFF);
        w.End();
    }

    // The sheet list (BOUNDSHEET positions to patch), external sheets, names, print areas, the
    // drawing group; answers where each sheet's position goes.
    std::vector<size_t> WriteWorkbookRecords(TRecordWriter& w) const
    {
        std::vector<size_t> sheetPositions;
        for (int32_t s : written) {
            w.Begin(0x0085);
            sheetPositions.push_back(w.Size());
            w.U32(0);
            w.U8(uint8_t(Visibility(sheetPositions.size() - 1)));
            w.U8(0);  // a worksheet
            w.Text(sheets_[size_t(s)]->Name.substr(0, 31), true);
            w.End();
        }
        if (!extSheets.empty()) {
            w.Record(0x01AE, {uint16_t(written.size()), 0x0401});  // SUPBOOK of this workbook
            if (addIns) {
                w.Record(0x01AE, {1, 0x3A01});  // SUPBOOK of the add-in functions
                for (const auto& name : addIns->Names) {
                    // EXTERNNAME: no options, no sheet, the name, and #REF! as its formula.
                    const std::u16string text = name->NameText().substr(0, 255);
                    w.Begin(0x0023);
                    w.U16(0);
                    w.U32(0);
                    w.U8(uint8_t(text.size()));
                    w.U8(1);
                    for (char16_t c : text) w.U16(uint16_t(c));
                    w.U16(2);
                    w.U8(0x1C);
                    w.U8(0x17);
                    w.End();
                }
            }
            w.Begin(0x0017);
            w.U16(uint16_t(extSheets.size()));
            for (const TExtEntry& e : extSheets) {
                w.U16(e.Book);
                w.U16(e.First);
                w.U16(e.Last);
            }
            w.End();
        }
        for (const TXlsName& name : names) {
            w.Begin(0x0018);
            w.U16(name.Function ? name.FunctionOptions
                                : uint16_t((name.Hidden ? 0x0001 : 0) | (name.BuiltIn >= 0 ? 0x0020 : 0)));
            w.U8(0);
            if (name.BuiltIn >= 0) {
                // A built-in name: its code as an 8-bit character.
                w.U8(1);
                w.U16(name.Tokens.TokenLength);
                w.U16(0);
                w.U16(name.Sheet);
                w.U32(0);
                w.U8(0);
                w.U8(uint8_t(name.BuiltIn));
                w.Bytes(name.Tokens.Bytes);
                w.End();
                continue;
            }
            w.U8(uint8_t(std::min<size_t>(name.Name.size(), 255)));
            w.U16(name.Tokens.TokenLength);
            w.U16(0);
            w.U16(name.Sheet);
            w.U32(0);
            w.U8(1);
            for (char16_t c : name.Name.substr(0, 255)) w.U16(uint16_t(c));
            w.Bytes(name.Tokens.Bytes);
            w.End();
        }
        for (const auto& [sheet, entry] : printAreas) {
            const TCellRange& a = sheets_[size_t(written[size_t(sheet)])]->Print.Area;
            w.Begin(0x0018);
            w.U16(0x0020);  // built in
            w.U8(0);
            w.U8(1);
            w.U16(11);
            w.U16(0);
            w.U16(uint16_t(sheet + 1));
            w.U32(0);
            w.U8(0);
            w.U8(0x06);  // Print_Area
            w.U8(0x3B);
            w.U16(entry);
            w.U16(uint16_t(std::min(a.Row1, a.Row2) - 1));
            w.U16(uint16_t(std::max(a.Row1, a.Row2) - 1));
            w.U16(uint16_t(std::min(a.Col1, a.Col2) - 1));
            w.U16(uint16_t(std::max(a.Col1, a.Col2) - 1));
            w.End();
        }
        if (anyShape) SplitRecord(w, 0x00EB, DrawingGroup(pictures, store));
        w.Begin(0x00FC);  // an empty string table, filled by the values below
        w.U32(0);
        w.U32(0);
        w.End();
        w.Record(0x000A, {});

        return sheetPositions;
    }

    // The start of a sheet's substream: options, page breaks, header and footer, margins, page
    // setup and column sizes.
    void WriteSheetSettings(TRecordWriter& w, size_t i) const
    {
        const TGridSheet& s = *sheets_[size_t(written[i])];
        Bof(w, 0x0010);
        // CALCMODE, which readers take from the sheets: 1 automatic, 0 manual calculation.
        w.Record(0x000D, {uint16_t(book_.GetAutoRecalc() ? 1 : 0)});
        w.Record(0x0081, {uint16_t(0x04C1 | (s.Print.FitToPage ? 0x0100 : 0))});  // WSBOOL
        w.Record(0x002A, {uint16_t(s.Print.RowHeading || s.Print.ColHeading)});
        w.Record(0x002B, {uint16_t(s.Print.GridLines)});
        w.Record(0x0082, {1});
        if (!s.Print.RowBreaks.empty()) {
            w.Begin(0x001B);
            w.U16(uint16_t(s.Print.RowBreaks.size()));
            for (int32_t r : s.Print.RowBreaks) {
                w.U16(uint16_t(r - 1));
                w.U16(0);
                w.U16(255);
            }
            w.End();
        }
        if (!s.Print.ColBreaks.empty()) {
            w.Begin(0x001A);
            w.U16(uint16_t(s.Print.ColBreaks.size()));
            for (int32_t c : s.Print.ColBreaks) {
                w.U16(uint16_t(c - 1));
                w.U16(0);
                w.U16(65535);
            }
            w.End();
        }
        for (auto [id, text] : {std::pair<uint16_t, const std::u16string*> {0x0014, &s.Print.Header},
                                std::pair<uint16_t, const std::u16string*> {0x0015, &s.Print.Footer}}) {
            w.Begin(id);
            if (!text->empty()) w.Text(text->substr(0, 255), false);
            w.End();
        }
        w.Record(0x0083, {uint16_t(s.Print.HCenter)});
        w.Record(0x0084, {uint16_t(s.Print.VCenter)});
        w.RecordF64(0x0026, s.Print.LeftMargin);
        w.RecordF64(0x0027, s.Print.RightMargin);
        w.RecordF64(0x0028, s.Print.TopMargin);
        w.RecordF64(0x0029, s.Print.BottomMargin);
        w.Begin(0x00A1);  // SETUP
        w.U16(9);  // A4
        w.U16(uint16_t(std::clamp<int>(s.Print.Scale, 10, 400)));
        w.U16(1);
        w.U16(uint16_t(std::clamp(s.Print.PagesWide, 0, 32767)));
        w.U16(uint16_t(std::clamp(s.Print.PagesTall, 0, 32767)));
        w.U16(s.Print.Options());
        w.U16(600);
        w.U16(600);
        w.F64(0.5);
        w.F64(0.5);
        w.U16(1);
        w.End();
        // The default width: in characters for readers that take only that (8, as they take a
        // file without it), and exactly, in the units of the widths below, for the others.
        w.Record(0x0055, {8});  // DEFCOLWIDTH
        w.Record(0x0099, {uint16_t(DefaultColWidth())});  // STANDARDWIDTH
        // Widths and hidden columns, then heights and hidden rows, all in the file's own units.
        std::set<int32_t> columns;
        for (const auto& [c, width] : s.ColWidths) columns.insert(c);
        columns.insert(s.HiddenCols.begin(), s.HiddenCols.end());
        for (int32_t c : columns) {
            auto width = s.ColWidths.find(c);
            w.Begin(0x007D);
            w.U16(uint16_t(c - 1));
            w.U16(uint16_t(c - 1));
            w.U16(uint16_t(width == s.ColWidths.end() ? DefaultColWidth() : width->second));
            w.U16(15);
            w.U16(s.HiddenCols.count(c) ? 1 : 0);
            w.U16(0);
            w.End();
        }
    }

    // Sizes of rows, the cells only this writer knows (formulas, texts that read as errors), the
    // drawing and the window.
    void WriteSheetContents(TRecordWriter& w, size_t i)
    {
        const TGridSheet& s = *sheets_[size_t(written[i])];
        w.Begin(0x0200);  // DIMENSIONS, made anew by the writer
        w.U32(0);
        w.U32(0);
        w.U16(0);
        w.U16(0);
        w.U16(0);
        w.End();
        // Rows of their own height, hidden rows, and rows that fit cells taller than the default:
        // the last with the height they are shown in and without the flag of a height of their own.
        std::map<int32_t, int32_t> rows;
        for (const auto& [r, cells] : s.Rows)
            if (!s.HiddenRows.count(r) && !s.RowHeights.count(r))
                if (const int32_t fitted = RowTwips(book_, s, r); fitted != DefaultRowHeight()) rows[r] = fitted;
        for (const auto& [r, height] : s.RowHeights) rows[r] = height;
        for (int32_t r : s.HiddenRows) rows.emplace(r, DefaultRowHeight());
        for (const auto& [r, shown] : rows) {
            auto height = s.RowHeights.find(r);
            w.Begin(0x0208);
            w.U16(uint16_t(r - 1));
            w.U16(0);
            w.U16(0);
            w.U16(uint16_t(shown));
            w.U16(0);
            w.U16(0);
            w.U16(uint16_t(0x0100 | (s.HiddenRows.count(r) ? 0x20 : 0) | (height != s.RowHeights.end() ? 0x40 : 0)));
            w.U16(15);
            w.End();
        }
        for (const auto& [r, cells] : s.Rows) {
            for (const auto& [c, cell] : cells) {
                if (cell.Kind == ECellKind::Formula && !formulaTokens.count({written[i], {r, c}})) {
                    ResultRecord(w, r, c, uint16_t(15 + cell.Format), cell);
                } else if (cell.Kind == ECellKind::Formula) {
                    auto array = arrayTokens.find({written[i], {r, c}});
                    FormulaRecord(w, r, c, uint16_t(15 + cell.Format), cell, formulaTokens[{written[i], {r, c}}],
                                  array == arrayTokens.end() ? nullptr : &array->second);
                } else if (cell.Kind == ECellKind::Error) {
                    // BOOLERR: the error's code, flagged as an error.
                    uint8_t code = xls::ErrorNumberToCode(xls::errValue);
                    for (uint8_t n = xls::errNull; n <= xls::errNA; ++n)
                        if (xls::ErrorNumberToText(n) == cell.Text) code = xls::ErrorNumberToCode(n);
                    w.Begin(0x0205);
                    w.U16(uint16_t(r - 1));
                    w.U16(uint16_t(c - 1));
                    w.U16(uint16_t(15 + cell.Format));
                    w.U8(code);
                    w.U8(1);
                    w.End();
                } else if (cell.Kind == ECellKind::Text && (IsErrorText(cell.Text) || cell.Text.empty())) {
                    // A text that reads as an error code, or holds no letters, stays a text.
                    w.Begin(0x0204);
                    w.U16(uint16_t(r - 1));
                    w.U16(uint16_t(c - 1));
                    w.U16(uint16_t(15 + cell.Format));
                    w.Text(cell.Text, false);
                    w.End();
                }
            }
        }
        if (!pictures[i].empty()) {
            uint32_t drawing = 0;
            for (size_t k = 0; k <= i; ++k) drawing += pictures[k].empty() ? 0 : 1;
            SheetDrawing(w, drawing, pictures[i], charts);
        }
        w.Begin(0x023E);  // WINDOW2
        const bool activeHere = int32_t(i) == fileActive;
        w.U16(uint16_t((s.ShowGridLines ? 0x0002 : 0) | 0x0004 | 0x0010 | 0x0020 | 0x0080 | (activeHere ? 0x0600 : 0)));
        w.U16(uint16_t(s.TopRow - 1));
        w.U16(uint16_t(s.LeftCol - 1));
        w.U32(64);
        w.U16(0);
        w.U16(0);
        w.U32(0);
        w.End();
        if (s.TabColor > 0) {
            // SHEETEXT: its own id and no flags (a future record's header), the size of what
            // follows, the tab's colour index (the palette's positions are 8-63).
            w.Begin(0x0862);
            w.U16(0x0862);
            w.U16(0);
            w.U32(0);
            w.U32(0);
            w.U32(20);
            w.U32(uint32_t(s.TabColor + 7));
            w.End();
        }
        w.Record(0x000A, {});
    }

    // How the file shows the i-th sheet it holds: as the sheet's own file did, but a file opens
    // at a sheet it shows, and one of a single sheet shows it.
    ESheetVisibility Visibility(size_t i) const
    {
        if (activeSheetOnly || int32_t(i) == fileActive) return ESheetVisibility::Visible;
        return sheets_[size_t(written[i])]->Visibility;
    }

    int32_t DefaultColWidth() const { return book_.DefaultColWidth(); }
    int32_t DefaultRowHeight() const { return book_.DefaultRowHeight(); }

    const TGridWorkbook& book_;
    const std::vector<std::unique_ptr<TGridSheet>>& sheets_;
    const std::vector<TCellFormat>& formats_;
    const int32_t (&palette_)[kPaletteSize];
    const std::vector<TGridName>& names_;
    const int32_t active_;
    const bool activeSheetOnly;
    TFormulaContext& context;

    std::vector<int32_t> written;  // sheet indexes in the file's order
    std::vector<int32_t> fileIndex;  // the file's sheet of each sheet, -1 when left out
    int32_t fileActive = 0;  // the file's sheet it opens at
    std::map<std::pair<int32_t, std::pair<int32_t, int32_t>>, TFormulaTokens> formulaTokens;
    std::map<std::pair<int32_t, std::pair<int32_t, int32_t>>, TFormulaTokens> arrayTokens;  // first cells
    std::vector<TGridCellPlace> valuesOnly;  // formulas written as their results
    std::vector<TXlsName> names;
    std::map<const TGridObject*, std::vector<uint8_t>> charts;
    std::vector<TExtEntry> extSheets;
    const xls::TSupBook* addIns = nullptr;  // the context's book of add-in functions, when used
    std::vector<std::pair<int32_t, uint16_t>> printAreas;  // file sheet, external-sheet entry
    // The objects the file can hold: pictures it can store, each with its own entry in the
    // picture store, and the simple shapes.
    std::vector<std::vector<TXlsPicture>> pictures;
    std::vector<const TGridObject*> store;
    std::deque<TGridObject> converted;  // GIF pictures as PNG, which the picture store holds
    bool anyShape = false;
};

}  // namespace

void TGridWorkbook::SaveXls(const std::string& path, bool activeSheetOnly) const
{
    TXlsSaver saver(*this, sheets_, formats_, palette_, names_, active_, activeSheetOnly, Context());
    saver.CollectSheets();
    saver.CollectTokens();
    saver.CollectObjects();
    saver.CollectExternalSheets();
    saver.CallFunctionsByWorkbookNames();
    saver.WriteFile(path, saver.WriteRecords());
    savedAsValues_.clear();
    for (const TGridCellPlace& place : saver.ValuesOnly())
        savedAsValues_.push_back(sheets_[size_t(place.Sheet)]->Name + u"!" + FormatCellRef(place.Row, place.Col, false));
}

}  // namespace ov::grid
