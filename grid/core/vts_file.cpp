// .vts writing and reading through zlib-compressed chunks.
#include "grid/core/vts_file.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "platform/core/unicode.h"
#include "platform/gfx/byte_reader.h"

namespace ov::grid {

namespace {

// Serialises a workbook into a binary file of compressed chunks and parses such a file back. After
// an eight-byte header (signature, version, two zero bytes) each chunk is a four-letter id, its
// raw and packed sizes and a zlib stream, up to the chunk "END ". WriteVts fills a TOut for each
// chunk and hands it to Chunk; ReadVts unpacks each chunk, wraps it in a TIn and picks a reader by
// its id. Order matters: BOOK precedes NSCP, FMTS precedes SHET, and OBJP, KEPT, ARRY and LOOK
// belong to the last sheet read. Each write function must match its read function field for field.
constexpr char kMagic[4] = {'O', 'V', 'T', 'S'};
// ReadVts refuses a file whose version is higher than this, so raising it locks out programs that
// have the lower number. A chunk with a new id needs no raise, as unknown ids are passed over.
constexpr uint16_t kVersion = 1;
// No chunk is larger than this, before or after compression.
constexpr uint32_t kMaxChunk = 256u << 20;
// Nor do all chunks of a file together: a small file of highly compressed chunks cannot make the
// reader take more memory than a real workbook needs.
constexpr uint64_t kMaxTotal = uint64_t(1) << 30;

// ---- Writing ----

class TOut {
public:
    void U8(uint8_t v) { bytes_.push_back(char(v)); }
    // Low byte first, whatever the machine's own order: 0x1234 is stored as 34 12. U32, I32, F64
    // and the strings are all built on this, so it sets the byte order of every number in the
    // file.
    void U16(uint16_t v)
    {
        U8(uint8_t(v));
        U8(uint8_t(v >> 8));
    }
    void U32(uint32_t v)
    {
        U16(uint16_t(v));
        U16(uint16_t(v >> 16));
    }
    void I32(int32_t v) { U32(uint32_t(v)); }
    // Stores the bit pattern, low half first, so a double comes back exactly, with no rounding
    // through text. TIn::F64 joins the halves in the same order.
    void F64(double v)
    {
        uint64_t b;
        std::memcpy(&b, &v, 8);
        U32(uint32_t(b));
        U32(uint32_t(b >> 32));
    }
    // The length is counted in UTF-16 units, not bytes: "Ab" takes 4 bytes of length and 4 of
    // text. TIn::Str therefore checks its count against two bytes for each unit.
    void Str(const std::u16string& s)
    {
        U32(uint32_t(s.size()));
        for (char16_t c : s) U16(c);
    }
    void Utf8(const std::string& s)
    {
        U32(uint32_t(s.size()));
        bytes_ += s;
    }
    void Blob(const std::vector<uint8_t>& b)
    {
        U32(uint32_t(b.size()));
        bytes_.append(reinterpret_cast<const char*>(b.data()), b.size());
    }
    // A reference to the buffer itself, so that callers can reserve room in it, append to it or
    // move it out.
    std::string& Bytes() { return bytes_; }

private:
    std::string bytes_;
};

// Appends one chunk to the file: 12 bytes of header, then the packed data. The file is touched
// only after the compression succeeded, so a throw leaves it as it was. An empty raw still packs
// to a short zlib stream, which lets "END " be read like any other chunk.
void Chunk(std::string& file, const char id[4], const std::string& raw)
{
    if (raw.size() > kMaxChunk) throw EGridError("Skoroszyt jest zbyt duży, aby go zapisać");
    // The buffer starts at zlib's worst case, as incompressible data can grow a little. compress2
    // then puts the real length into size, and the buffer is cut to it below.
    uLongf size = compressBound(uLong(raw.size()));
    std::string packed(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
                  uLong(raw.size()), Z_BEST_SPEED) != Z_OK)
        throw EGridError("Nie można skompresować danych skoroszytu");
    packed.resize(size);
    TOut head;
    head.Bytes().append(id, 4);
    head.U32(uint32_t(raw.size()));
    head.U32(uint32_t(packed.size()));
    file += head.Bytes();
    file += packed;
}

void WriteFormat(TOut& o, const TCellFormat& f)
{
    o.Str(f.FontName);
    o.U16(uint16_t(f.FontSize));
    // One bit for each flag, from bit 0 up: a bold, underlined font gives 1 | 4 = 5. The positions
    // are part of the file format and ReadFormat takes them back from the same places.
    o.U8(uint8_t(f.Bold | f.Italic << 1 | f.Underline << 2 | f.StrikeOut << 3 | f.Outline << 4 | f.Shadow << 5 |
                 f.Wrap << 6));
    o.U8(f.FontColor);
    o.U16(uint16_t(f.HAlign));
    o.U16(uint16_t(f.VAlign));
    o.U16(uint16_t(f.Orientation));
    o.U16(uint16_t(f.Pattern));
    o.U8(f.PatternFore);
    o.U8(f.PatternBack);
    for (int k = 0; k < 4; ++k) o.U16(uint16_t(f.Border[k])), o.U8(f.BorderColor[k]);
    o.Str(f.NumberFormat);
}

void WritePrint(TOut& o, const TPrintSetup& p)
{
    // Nine flags need more than a byte: FitToPage sits in bit 8, so landscape with fit to page is
    // 128 + 256 = 384.
    o.U16(uint16_t(p.GridLines | p.RowHeading << 1 | p.ColHeading << 2 | p.HCenter << 3 | p.VCenter << 4 |
                   p.LeftToRight << 5 | p.NoColor << 6 | p.Landscape << 7 | p.FitToPage << 8));
    o.Str(p.Header);
    o.Str(p.Footer);
    o.F64(p.LeftMargin);
    o.F64(p.TopMargin);
    o.F64(p.RightMargin);
    o.F64(p.BottomMargin);
    o.U16(uint16_t(p.Scale));
    o.I32(p.PagesWide);
    o.I32(p.PagesTall);
    // Four zeros stand for no print area; ReadPrint accepts them as such and otherwise wants a
    // proper range from row 1 and column 1 on.
    o.I32(p.Area.Row1), o.I32(p.Area.Col1), o.I32(p.Area.Row2), o.I32(p.Area.Col2);
    o.U32(uint32_t(p.RowBreaks.size()));
    for (int32_t r : p.RowBreaks) o.I32(r);
    o.U32(uint32_t(p.ColBreaks.size()));
    for (int32_t c : p.ColBreaks) o.I32(c);
}

std::string WriteSheet(const TGridSheet& s)
{
    TOut o;
    size_t cells = 0;
    for (const auto& [r, row] : s.Rows) cells += row.size();
    // Only an estimate to spare the buffer from growing repeatedly. A number cell takes 21 bytes
    // (row 4, column 4, kind 1, format 4, value 8); longer texts simply make the buffer grow.
    o.Bytes().reserve(cells * 24 + 4096);
    o.Str(s.Name);
    o.U8(uint8_t(s.ShowGridLines | s.Selected << 1));
    o.I32(s.ActiveRow), o.I32(s.ActiveCol);
    o.I32(s.Selection.Row1), o.I32(s.Selection.Col1), o.I32(s.Selection.Row2), o.I32(s.Selection.Col2);
    o.I32(s.TopRow), o.I32(s.LeftCol);
    o.U32(uint32_t(s.ColWidths.size()));
    for (auto [c, w] : s.ColWidths) o.I32(c), o.U16(uint16_t(w));
    o.U32(uint32_t(s.RowHeights.size()));
    for (auto [r, h] : s.RowHeights) o.I32(r), o.U16(uint16_t(h));
    o.U32(uint32_t(s.HiddenRows.size()));
    for (int32_t r : s.HiddenRows) o.I32(r);
    o.U32(uint32_t(s.HiddenCols.size()));
    for (int32_t c : s.HiddenCols) o.I32(c);
    WritePrint(o, s.Print);
    uint32_t count = 0;
    // The count goes before the cells, hence a pass of its own. The loop below must write a record
    // for each cell counted, empty ones too (they carry a format), or the reader would take the
    // following objects for cells.
    for (const auto& [r, cells] : s.Rows) count += uint32_t(cells.size());
    o.U32(count);
    for (const auto& [r, cells] : s.Rows) {
        for (const auto& [c, cell] : cells) {
            o.I32(r);
            o.I32(c);
            o.U8(uint8_t(cell.Kind));
            // An index into the table of chunk FMTS, not the format itself, so the table written
            // must be the one these cells refer to.
            o.U32(cell.Format);
            switch (cell.Kind) {
            case ECellKind::Number:
                o.F64(cell.Number);
                break;
            case ECellKind::Boolean:
                o.U8(cell.Boolean);
                break;
            case ECellKind::Text:
            // For a formula only its text is stored here. A result taken from a file goes into
            // KEPT and its place in an array into ARRY.
            case ECellKind::Formula:
            case ECellKind::Error:
                o.Str(cell.Text);
                break;
            case ECellKind::Empty:
                break;
            }
        }
    }
    o.U32(uint32_t(s.Objects.size()));
    for (const auto& ob : s.Objects) {
        o.I32(ob.Id);
        o.U16(uint16_t(ob.Type));
        // Coordinates go out as doubles; ReadSheet narrows them to float.
        o.F64(ob.X1), o.F64(ob.Y1), o.F64(ob.X2), o.F64(ob.Y2);
        o.Blob(ob.Picture);
        o.I32(ob.MapMode), o.I32(ob.ExtentX), o.I32(ob.ExtentY);
        o.Str(ob.Name);
    }
    // Bytes() returns a reference to a member, so without the move the whole buffer would be
    // copied; o is not used after this.
    return std::move(o.Bytes());
}

void WriteRange(TOut& o, const TCellRange& r)
{
    o.I32(r.Row1), o.I32(r.Col1), o.I32(r.Row2), o.I32(r.Col2);
}

// The cells of a sheet's array formulas (chunk ARRY).
// How the sheet's file showed it, its tab's colour, the options of its page setup as the file
// held them: written only where one is not a new sheet's.
bool HasFileLook(const TGridSheet& s)
{
    // A sheet without a LOOK chunk keeps the values TGridSheet starts with. The three values
    // compared here must therefore stay equal to those defaults, or a skipped chunk would change
    // the sheet on reading.
    return s.Visibility != ESheetVisibility::Visible || s.TabColor != 0 || s.Print.FileOptions != 0;
}

std::string WriteFileLook(const TGridSheet& s)
{
    TOut o;
    o.U8(uint8_t(s.Visibility));
    o.U8(uint8_t(s.TabColor));
    o.U16(s.Print.FileOptions);
    return o.Bytes();
}

bool HasArrays(const TGridSheet& s)
{
    // An array height above zero is what marks a formula cell as part of an array. The same test
    // decides in WriteArrays which cells are counted and which are written, so all three places
    // must change together.
    for (const auto& [r, cells] : s.Rows)
        for (const auto& [c, cell] : cells)
            if (cell.Kind == ECellKind::Formula && cell.Array().Rows > 0) return true;
    return false;
}

std::string WriteArrays(const TGridSheet& s)
{
    TOut o;
    uint32_t count = 0;
    for (const auto& [r, cells] : s.Rows)
        for (const auto& [c, cell] : cells) count += cell.Kind == ECellKind::Formula && cell.Array().Rows > 0;
    o.U32(count);
    for (const auto& [r, cells] : s.Rows) {
        for (const auto& [c, cell] : cells) {
            if (cell.Kind != ECellKind::Formula || cell.Array().Rows <= 0) continue;
            o.I32(r);
            o.I32(c);
            // Row and Col are the cell's offset inside the array, from 0, and Rows and Cols the
            // array's size. For an array over B2:C4, cell C3 is written as row 3, column 3, offset
            // 1, 1 and size 3, 2.
            o.I32(cell.Array().Row), o.I32(cell.Array().Col), o.I32(cell.Array().Rows), o.I32(cell.Array().Cols);
        }
    }
    return o.Bytes();
}

// The formulas of a sheet that hold the result their file gave them (chunk KEPT).
bool HasKeptResults(const TGridSheet& s)
{
    for (const auto& [r, cells] : s.Rows)
        for (const auto& [c, cell] : cells)
            if (cell.Kind == ECellKind::Formula && cell.FileResult) return true;
    return false;
}

std::string WriteKeptResults(const TGridSheet& s)
{
    TOut o;
    uint32_t count = 0;
    // This sum adds 1 for each cell that passes; its condition must stay the exact opposite of the
    // skip in the loop below, or the count would not match the records.
    for (const auto& [r, cells] : s.Rows)
        for (const auto& [c, cell] : cells) count += cell.Kind == ECellKind::Formula && cell.FileResult;
    o.U32(count);
    for (const auto& [r, cells] : s.Rows) {
        for (const auto& [c, cell] : cells) {
            if (cell.Kind != ECellKind::Formula || !cell.FileResult) continue;
            o.I32(r);
            o.I32(c);
            // Number, Boolean and text are all written whatever the kind, so a record has one
            // layout and the reader needs no switch. With an empty text it takes 4 + 4 + 1 + 8 + 1
            // + 4 = 22 bytes, the minimum ReadKeptResults counts with.
            o.U8(uint8_t(cell.ResultKind));
            o.F64(cell.Number);
            o.U8(cell.Boolean);
            o.Str(cell.Result());
        }
    }
    return o.Bytes();
}

// The shape and control properties of a sheet's objects, in their order (chunk OBJP).
std::string WriteObjectProperties(const TGridSheet& s)
{
    TOut o;
    // The records carry no object id: they are matched to the objects by position. The count lets
    // ReadObjectProperties refuse a chunk that does not fit the sheet's objects.
    o.U32(uint32_t(s.Objects.size()));
    for (const auto& ob : s.Objects) {
        o.Str(ob.Text);
        o.I32(ob.LineColor), o.I32(ob.FillColor);
        o.U8(ob.Flip ? 1 : 0);
        WriteRange(o, ob.Link);
        WriteRange(o, ob.Source);
        o.I32(ob.Value);
        o.U32(uint32_t(ob.Points.size()));
        for (const auto& p : ob.Points) o.F64(p.X), o.F64(p.Y);
    }
    return std::move(o.Bytes());
}

// ---- Reading ----

class TIn {
public:
    TIn(std::span<const uint8_t> data, const char* chunk) : r_(data), chunk_(chunk) { }
    uint8_t U8() { return r_.U8(); }
    uint16_t U16() { return r_.U16(); }
    int16_t I16() { return r_.I16(); }
    uint32_t U32() { return r_.U32(); }
    int32_t I32() { return r_.I32(); }
    double F64()
    {
        // The low half comes first, as TOut::F64 wrote it. Both are held in 64 bits because the
        // high one is shifted by 32 before they are joined.
        uint64_t lo = r_.U32(), hi = r_.U32();
        uint64_t b = lo | hi << 32;
        double v;
        std::memcpy(&v, &b, 8);
        return v;
    }
    // A count of items each at least minSize bytes long, checked against what is left.
    uint32_t Count(uint32_t minSize)
    {
        uint32_t n = r_.U32();
        // Checked before a caller allocates or loops, so a damaged count cannot ask for more items
        // than the chunk could hold. minSize must not exceed the smallest real record, or good
        // files would be refused; a smaller one, such as 30 for formats of at least 34 bytes, only
        // makes the check looser.
        if (!r_.Has(uint64_t(n), minSize)) Fail("a count of " + std::to_string(n) + " beyond the chunk");
        return n;
    }
    std::u16string Str(size_t maxLength)
    {
        uint32_t n = Count(2);
        if (n > maxLength) Fail("a text of " + std::to_string(n) + " characters");
        std::u16string s(n, u'\0');
        for (auto& c : s) c = char16_t(r_.U16());
        return s;
    }
    std::string Utf8(size_t maxLength)
    {
        uint32_t n = Count(1);
        if (n > maxLength) Fail("a text of " + std::to_string(n) + " bytes");
        auto b = r_.Bytes(n);
        return std::string(b.begin(), b.end());
    }
    std::vector<uint8_t> Blob()
    {
        uint32_t n = Count(1);
        auto b = r_.Bytes(n);
        return std::vector<uint8_t>(b.begin(), b.end());
    }
    // Both bounds are inclusive. After a failed read the value is returned unchecked, so that
    // Check reports the data as cut short instead of a misleading range error; callers must reach
    // a Check before they rely on what was read.
    int32_t Index(int32_t low, int32_t high, const char* what)
    {
        int32_t v = r_.I32();
        if (!r_.Failed() && (v < low || v > high)) Fail(std::string(what) + " " + std::to_string(v) + " out of range");
        return v;
    }
    void Check()
    {
        if (r_.Failed()) Fail("data cut short");
    }
    // Never returns, which callers depend on: ReadArrays uses the iterator right after the test
    // that calls this. The offset is in the unpacked chunk, not in the file.
    [[noreturn]] void Fail(const std::string& what)
    {
        throw EGridError("Uszkodzony plik skoroszytu: " + what + " in chunk " + chunk_ + " at offset " +
                         std::to_string(r_.Position()));
    }

private:
    ov::TByteReader r_;
    std::string chunk_;
};

TCellFormat ReadFormat(TIn& in)
{
    TCellFormat f;
    f.FontName = in.Str(255);
    f.FontSize = int16_t(in.U16());
    uint8_t b = in.U8();
    // The shift binds tighter than the &, so each term takes a single bit: 5 gives bold and
    // underline and clears the rest.
    f.Bold = b & 1, f.Italic = b >> 1 & 1, f.Underline = b >> 2 & 1, f.StrikeOut = b >> 3 & 1, f.Outline = b >> 4 & 1,
    f.Shadow = b >> 5 & 1, f.Wrap = b >> 6 & 1;
    f.FontColor = in.U8();
    f.HAlign = in.I16();
    f.VAlign = in.I16();
    f.Orientation = in.I16();
    f.Pattern = in.I16();
    f.PatternFore = in.U8();
    f.PatternBack = in.U8();
    for (int k = 0; k < 4; ++k) f.Border[k] = in.I16(), f.BorderColor[k] = in.U8();
    f.NumberFormat = in.Str(255);
    // Colours run from 0 to kPaletteSize inclusive, so the palette size itself is a valid value
    // here.
    if (f.FontColor > kPaletteSize || f.PatternFore > kPaletteSize || f.PatternBack > kPaletteSize)
        in.Fail("a colour beyond the palette");
    return f;
}

TPrintSetup ReadPrint(TIn& in)
{
    TPrintSetup p;
    uint16_t b = in.U16();
    p.GridLines = b & 1, p.RowHeading = b >> 1 & 1, p.ColHeading = b >> 2 & 1, p.HCenter = b >> 3 & 1,
    p.VCenter = b >> 4 & 1, p.LeftToRight = b >> 5 & 1, p.NoColor = b >> 6 & 1, p.Landscape = b >> 7 & 1,
    p.FitToPage = b >> 8 & 1;
    p.Header = in.Str(255);
    p.Footer = in.Str(255);
    p.LeftMargin = in.F64(), p.TopMargin = in.F64(), p.RightMargin = in.F64(), p.BottomMargin = in.F64();
    // The test is written as "not within" so that a NaN, for which every comparison is false, is
    // refused too; "m < 0 || m > 10" would let it through.
    for (double m : {p.LeftMargin, p.TopMargin, p.RightMargin, p.BottomMargin})
        if (!(m >= 0 && m <= 10)) in.Fail("a margin out of range");
    p.Scale = in.I16();
    if (p.Scale < 10 || p.Scale > 400) in.Fail("a print scale out of range");
    p.PagesWide = in.Index(0, 32767, "pages wide");
    p.PagesTall = in.Index(0, 32767, "pages tall");
    p.Area.Row1 = in.Index(0, kMaxRows, "print area row");
    p.Area.Col1 = in.Index(0, kMaxCols, "print area column");
    p.Area.Row2 = in.Index(0, kMaxRows, "print area row");
    p.Area.Col2 = in.Index(0, kMaxCols, "print area column");
    // The bounds above let 0 through for the sake of the empty area. Any other area has to start
    // at 1 or more and not end before it starts: rows 2 to 5 with columns 0 to 3 are refused.
    bool none = p.Area.Row1 == 0 && p.Area.Col1 == 0 && p.Area.Row2 == 0 && p.Area.Col2 == 0;
    if (!none && (p.Area.Row1 < 1 || p.Area.Col1 < 1 || p.Area.Row2 < p.Area.Row1 || p.Area.Col2 < p.Area.Col1))
        in.Fail("a broken print area");
    for (uint32_t n = in.Count(4); n > 0; --n) p.RowBreaks.insert(in.Index(1, kMaxRows, "page break row"));
    for (uint32_t n = in.Count(4); n > 0; --n) p.ColBreaks.insert(in.Index(1, kMaxCols, "page break column"));
    return p;
}

// Reads the fields in the order WriteSheet put them. formatCount is the size of the table already
// read, against which each cell's format index is checked, so no cell can point past the table.
std::unique_ptr<TGridSheet> ReadSheet(TIn& in, size_t formatCount)
{
    auto s = std::make_unique<TGridSheet>();
    s->Name = in.Str(31);
    uint8_t flags = in.U8();
    s->ShowGridLines = flags & 1;
    s->Selected = flags >> 1 & 1;
    s->ActiveRow = in.Index(1, kMaxRows, "row");
    s->ActiveCol = in.Index(1, kMaxCols, "column");
    s->Selection.Row1 = in.Index(1, kMaxRows, "row");
    s->Selection.Col1 = in.Index(1, kMaxCols, "column");
    s->Selection.Row2 = in.Index(1, kMaxRows, "row");
    s->Selection.Col2 = in.Index(1, kMaxCols, "column");
    s->TopRow = in.Index(1, kMaxRows, "row");
    s->LeftCol = in.Index(1, kMaxCols, "column");
    // Six bytes is an index of 4 and a size of 2; the row heights below are stored the same way.
    for (uint32_t n = in.Count(6); n > 0; --n) {
        int32_t c = in.Index(1, kMaxCols, "column");
        s->ColWidths[c] = in.I16();
        if (s->ColWidths[c] < 0) in.Fail("a negative column width");
    }
    for (uint32_t n = in.Count(6); n > 0; --n) {
        int32_t r = in.Index(1, kMaxRows, "row");
        s->RowHeights[r] = in.I16();
        if (s->RowHeights[r] < 0 || s->RowHeights[r] > 8192) in.Fail("a row height out of range");
    }
    for (uint32_t n = in.Count(4); n > 0; --n) s->HiddenRows.insert(in.Index(1, kMaxRows, "row"));
    for (uint32_t n = in.Count(4); n > 0; --n) s->HiddenCols.insert(in.Index(1, kMaxCols, "column"));
    s->Print = ReadPrint(in);
    // Thirteen bytes is the smallest cell, an empty one: row 4, column 4, kind 1, format 4.
    for (uint32_t n = in.Count(13); n > 0; --n) {
        int32_t r = in.Index(1, kMaxRows, "row");
        int32_t c = in.Index(1, kMaxCols, "column");
        uint8_t kind = in.U8();
        uint32_t format = in.U32();
        // Comes before the kind and format are judged, so that a truncated chunk is reported as
        // cut short and not as an unknown kind.
        in.Check();
        // Kinds are stored as the enumerators' numbers, so reordering ECellKind would change the
        // meaning of existing files, and one placed after Formula would be refused here.
        if (kind > uint8_t(ECellKind::Formula)) in.Fail("an unknown cell kind " + std::to_string(kind));
        if (format >= formatCount) in.Fail("a cell format " + std::to_string(format) + " beyond the table");
        TCell cell;
        cell.Kind = ECellKind(kind);
        cell.Format = format;
        switch (cell.Kind) {
        case ECellKind::Number:
            cell.Number = in.F64();
            break;
        case ECellKind::Boolean:
            cell.Boolean = in.U8() != 0;
            break;
        case ECellKind::Text:
        case ECellKind::Formula:
        case ECellKind::Error:
            cell.Text = in.Str(kMaxCellText);
            break;
        case ECellKind::Empty:
            break;
        }
        in.Check();
        // Cells come in order: each goes at the end of its row, and a new row at the end.
        auto row = s->Rows.empty() ? s->Rows.end() : std::prev(s->Rows.end());
        // The hint at the end spares a search for each cell of a sorted file. After cells (1,1),
        // (1,3) and (2,1), a cell (1,2) is out of order: the last row stays 2, the test below
        // fails and At places it. A repeated cell also goes through At, and the later record wins.
        if (row == s->Rows.end() || row->first < r) row = s->Rows.emplace_hint(s->Rows.end(), r, TRowCells {});
        if (row->first == r && (row->second.empty() || row->second.rbegin()->first < c))
            row->second.emplace_hint(row->second.end(), c, std::move(cell));
        else
            s->At(r, c) = std::move(cell);
    }
    for (uint32_t n = in.Count(50); n > 0; --n) {
        TGridObject o;
        o.Id = in.Index(1, INT32_MAX, "object id");
        o.Type = in.I16();
        o.X1 = float(in.F64()), o.Y1 = float(in.F64()), o.X2 = float(in.F64()), o.Y2 = float(in.F64());
        // X counts columns from 1, so kMaxCols + 1 is the far edge of the last one; Y does the
        // same with rows. The negated test also refuses NaN.
        for (float v : {o.X1, o.X2})
            if (!(v >= 1 && v <= kMaxCols + 1)) in.Fail("an object beyond the sheet");
        for (float v : {o.Y1, o.Y2})
            if (!(v >= 1 && v <= kMaxRows + 1)) in.Fail("an object beyond the sheet");
        o.Picture = in.Blob();
        o.MapMode = in.I32(), o.ExtentX = in.I32(), o.ExtentY = in.I32();
        o.Name = in.Str(255);
        in.Check();
        s->Objects.push_back(std::move(o));
    }
    in.Check();
    return s;
}

TCellRange ReadRange(TIn& in)
{
    TCellRange r;
    r.Row1 = in.Index(0, kMaxRows, "row"), r.Col1 = in.Index(0, kMaxCols, "column");
    r.Row2 = in.Index(0, kMaxRows, "row"), r.Col2 = in.Index(0, kMaxCols, "column");
    // A range of four zeros passes as no range. A start with only one zero, as in 3, 0, 5, 2, is
    // broken, and so is one that ends before it starts.
    if ((r.Row1 == 0) != (r.Col1 == 0) || r.Row2 < r.Row1 || r.Col2 < r.Col1) in.Fail("a broken cell range");
    return r;
}

// Its three fields go to two places: visibility and tab colour to the sheet, the page setup
// options to Print. As ReadSheet has already filled Print, only that one field is set.
void ReadFileLook(TIn& in, TGridSheet& s)
{
    const uint8_t visibility = in.U8();
    if (visibility > uint8_t(ESheetVisibility::VeryHidden)) in.Fail("a sheet visibility out of range");
    s.Visibility = ESheetVisibility(visibility);
    s.TabColor = in.U8();
    if (s.TabColor > kPaletteSize) in.Fail("a tab colour beyond the palette");
    s.Print.FileOptions = in.U16();
    in.Check();
}

void ReadArrays(TIn& in, TGridSheet& s)
{
    // Twenty-four bytes is six 32-bit numbers: the cell, its offset in the array and the array's
    // size.
    for (uint32_t n = in.Count(24); n > 0; --n) {
        const int32_t r = in.Index(1, kMaxRows, "row");
        const int32_t c = in.Index(1, kMaxCols, "column");
        TArrayPlace place;
        place.Row = in.Index(0, kMaxRows - 1, "array row");
        place.Col = in.Index(0, kMaxCols - 1, "array column");
        place.Rows = in.Index(1, kMaxRows, "array rows");
        place.Cols = in.Index(1, kMaxCols, "array columns");
        in.Check();
        // The offset must lie inside the array and the whole array on the sheet. A cell in row 3
        // with offset 1 in an array of 3 rows gives a start of 3 - 1 = 2 and an end of 2 + 3 - 1 =
        // 4. The bounds above keep these sums from overflowing.
        if (place.Row >= place.Rows || place.Col >= place.Cols || r - place.Row < 1 || c - place.Col < 1 ||
            r - place.Row + place.Rows - 1 > kMaxRows || c - place.Col + place.Cols - 1 > kMaxCols)
            in.Fail("an array range beyond the sheet");
        // find, not At: a record for a cell the sheet lacks must be an error and not create an
        // empty cell. It is also why ARRY has to follow its SHET.
        auto row = s.Rows.find(r);
        if (row == s.Rows.end()) in.Fail("an array cell the sheet does not hold");
        auto cell = row->second.find(c);
        if (cell == row->second.end() || cell->second.Kind != ECellKind::Formula)
            in.Fail("an array cell that holds no formula");
        cell->second.SetArray(place);
    }
    in.Check();
}

void ReadKeptResults(TIn& in, TGridSheet& s)
{
    for (uint32_t n = in.Count(22); n > 0; --n) {
        const int32_t r = in.Index(1, kMaxRows, "row");
        const int32_t c = in.Index(1, kMaxCols, "column");
        const uint8_t kind = in.U8();
        const double number = in.F64();
        const bool boolean = in.U8() != 0;
        std::u16string result = in.Str(kMaxCellText);
        in.Check();
        // A result may be of any kind up to Error, but not a formula, so the bound is lower than
        // the one for cells in ReadSheet.
        if (kind > uint8_t(ECellKind::Error)) in.Fail("an unknown result kind " + std::to_string(kind));
        auto row = s.Rows.find(r);
        if (row == s.Rows.end()) in.Fail("a kept result of a cell the sheet does not hold");
        auto cell = row->second.find(c);
        if (cell == row->second.end() || cell->second.Kind != ECellKind::Formula)
            in.Fail("a kept result of a cell that holds no formula");
        TCell& f = cell->second;
        // Marks the result as the file's own, which is what makes WriteKeptResults write it again.
        // Number and Boolean hold the formula's result here, while Text keeps the formula.
        f.FileResult = true;
        f.ResultKind = ECellKind(kind);
        f.Number = number;
        f.Boolean = boolean;
        f.SetResult(std::move(result));
    }
    in.Check();
}

void ReadObjectProperties(TIn& in, TGridSheet& s)
{
    if (in.Count(1) != s.Objects.size()) in.Fail("properties of another count of objects");
    for (auto& o : s.Objects) {
        o.Text = in.Str(kMaxCellText);
        o.LineColor = in.I32() & 0xFFFFFF;
        o.FillColor = in.I32();
        // -1 is kept apart from the colours: masked to 24 bits it would become 0xFFFFFF, an
        // ordinary colour.
        if (o.FillColor != -1) o.FillColor &= 0xFFFFFF;
        o.Flip = (in.U8() & 1) != 0;
        o.Link = ReadRange(in);
        o.Source = ReadRange(in);
        o.Value = in.Index(0, 65535, "object value");
        for (uint32_t n = in.Count(16); n > 0; --n) {
            TObjectPoint p;
            p.X = float(in.F64()), p.Y = float(in.F64());
            // Points are fractions of the object's box, 0 to 1 on both axes, so they need no
            // change when the object is moved or resized. NaN fails the test too.
            if (!(p.X >= 0 && p.X <= 1 && p.Y >= 0 && p.Y <= 1)) in.Fail("a polygon point outside its box");
            o.Points.push_back(p);
        }
        in.Check();
    }
    in.Check();
}

}  // namespace

bool IsVts(std::span<const uint8_t> bytes)
{
    // The length is tested first, so a shorter input gives false without being read past its end.
    // Only the signature is looked at; the version is left to ReadVts.
    return bytes.size() >= 4 && std::memcmp(bytes.data(), kMagic, 4) == 0;
}

// Writes the sheets the data itself owns. The list holds plain pointers into data, valid as long
// as data is.
std::string WriteVts(const TGridWorkbook::TData& data)
{
    std::vector<const TGridSheet*> sheets;
    for (const auto& s : data.Sheets) sheets.push_back(s.get());
    return WriteVts(data, sheets);
}

std::string WriteVts(const TGridWorkbook& book)
{
    std::vector<const TGridSheet*> sheets;
    for (int32_t i = 1; i <= book.SheetCount(); ++i) sheets.push_back(&book.SheetAt(i));
    // The sheets are taken straight from the book, and the exported data supplies the rest: names,
    // palette, formats and settings. The temporary lives until the call returns.
    return WriteVts(book.ExportData(false), sheets);
}

// The sheets come from the list alone; data.Sheets is not read here, so a caller may leave it
// empty.
std::string WriteVts(const TGridWorkbook::TData& data, const std::vector<const TGridSheet*>& sheets)
{
    std::string file(kMagic, 4);
    TOut head;
    head.U16(kVersion);
    head.U16(0);
    file += head.Bytes();

    TOut book;
    book.I32(data.ActiveSheet);
    book.I32(data.NextObjectId);
    // No count is written for the palette: reader and writer both go by its fixed length, so
    // changing that length would shift everything after it in the chunk.
    for (int32_t c : data.Palette) book.I32(c);
    book.U32(uint32_t(data.Names.size()));
    for (const TGridName& n : data.Names) book.Str(n.Name), book.Str(n.RefersTo);
    book.U8(data.DevMode.has_value());
    if (data.DevMode) {
        const auto& d = *data.DevMode;
        book.Utf8(d.DeviceName);
        book.U16(d.SpecVersion), book.U16(d.DriverVersion), book.U32(d.Fields);
        // The order of these thirteen values is the format; the list of pointers in ReadVts must
        // name them in the same order.
        for (int16_t v : {d.Orientation, d.PaperSize, d.PaperLength, d.PaperWidth, d.Scale, d.Copies, d.DefaultSource,
                          d.PrintQuality, d.Color, d.Duplex, d.YResolution, d.TTOption, d.Collate})
            book.U16(uint16_t(v));
        book.Utf8(d.FormName);
        book.Blob(d.Extra);
    }
    Chunk(file, "BOOK", book.Bytes());
    // The sheets names belong to, apart from the book so that older readers skip them.
    if (std::any_of(data.Names.begin(), data.Names.end(), [](const TGridName& n) { return n.Sheet != 0; })) {
        TOut scopes;
        scopes.U32(uint32_t(data.Names.size()));
        // One number for each name, also for those with 0, because they are matched by position.
        // Without this chunk each name keeps the 0 it gets when BOOK is read.
        for (const TGridName& n : data.Names) scopes.I32(n.Sheet);
        Chunk(file, "NSCP", scopes.Bytes());
    }

    // The 1904 date system, apart from the book so that older readers skip it.
    if (data.Date1904) {
        TOut dates;
        dates.U8(1);
        Chunk(file, "DATE", dates.Bytes());
    }

    // Manual calculation, apart from the book so that older readers skip it.
    if (!data.AutoRecalc) {
        TOut calculation;
        calculation.U8(0);
        Chunk(file, "CALC", calculation.Bytes());
    }

    TOut formats;
    formats.U32(uint32_t(data.Formats.size()));
    for (const auto& f : data.Formats) WriteFormat(formats, f);
    Chunk(file, "FMTS", formats.Bytes());

    for (const TGridSheet* s : sheets) {
        // SHET has to come first: the chunks after it name no sheet and are applied to the last
        // one read.
        Chunk(file, "SHET", WriteSheet(*s));
        if (!s->Objects.empty()) Chunk(file, "OBJP", WriteObjectProperties(*s));
        if (HasKeptResults(*s)) Chunk(file, "KEPT", WriteKeptResults(*s));
        if (HasArrays(*s)) Chunk(file, "ARRY", WriteArrays(*s));
        if (HasFileLook(*s)) Chunk(file, "LOOK", WriteFileLook(*s));
    }
    Chunk(file, "END ", "");
    return file;
}

// Walks the chunks until "END "; anything after it is ignored. A damaged file raises EGridError
// and no partly filled data is returned.
TGridWorkbook::TData ReadVts(std::span<const uint8_t> bytes)
{
    if (!IsVts(bytes)) throw EGridError("To nie jest plik skoroszytu (brak sygnatury OVTS)");
    if (bytes.size() < 8) throw EGridError("Uszkodzony plik skoroszytu: nagłówek jest niepełny");
    uint16_t version = uint16_t(bytes[4] | bytes[5] << 8);
    if (version > kVersion)
        throw EGridError("Plik skoroszytu w wersji " + std::to_string(version) + " jest nowszy niż program");
    TGridWorkbook::TData data;
    bool haveBook = false, haveFormats = false, ended = false;
    size_t pos = 8;
    uint64_t total = 0;
    while (!ended) {
        // pos never passes the end, as each step forward is checked first, so this subtraction
        // cannot wrap around. Running out of bytes before "END " means the file was cut off.
        if (bytes.size() - pos < 12) throw EGridError("Uszkodzony plik skoroszytu: brak końca pliku");
        std::string id(reinterpret_cast<const char*>(bytes.data() + pos), 4);
        ov::TByteReader head(bytes.subspan(pos + 4, 8));
        uint32_t rawSize = head.U32(), packedSize = head.U32();
        pos += 12;
        // Added up in 64 bits and checked before the buffer below is allocated, so the sizes a
        // file merely claims cannot exhaust memory.
        total += rawSize;
        if (rawSize > kMaxChunk || packedSize > bytes.size() - pos || total > kMaxTotal)
            throw EGridError("Uszkodzony plik skoroszytu: chunk " + id + " at offset " + std::to_string(pos - 12) +
                             " is larger than the file");
        std::vector<uint8_t> raw(rawSize);
        uLongf size = rawSize;
        int rc = uncompress(raw.data(), &size, bytes.data() + pos, packedSize);
        // size goes in as the room available and comes out as the bytes produced. A stream that
        // unpacks to more than rawSize fails in zlib, and one that gives less is caught by the
        // comparison.
        if (rc != Z_OK || size != rawSize)
            throw EGridError("Uszkodzony plik skoroszytu: chunk " + id + " at offset " + std::to_string(pos - 12) +
                             " does not decompress");
        pos += packedSize;
        // Reads from raw without owning it, so neither outlives this turn of the loop; what the
        // readers keep is copied out.
        TIn in(raw, id.c_str());
        if (id == "END ") {
            ended = true;
        } else if (id == "BOOK") {
            data.ActiveSheet = in.Index(1, 255, "active sheet");
            data.NextObjectId = in.Index(1, INT32_MAX, "next object id");
            for (auto& c : data.Palette) c = in.I32() & 0xFFFFFF;
            for (uint32_t n = in.Count(8); n > 0; --n) {
                std::u16string name = in.Str(255);
                std::u16string refersTo = in.Str(kMaxCellText);
                data.Names.push_back({std::move(name), std::move(refersTo), 0});
            }
            if (in.U8()) {
                ov::TPrinterSettings d;
                d.DeviceName = in.Utf8(255);
                d.SpecVersion = in.U16(), d.DriverVersion = in.U16(), d.Fields = in.U32();
                for (int16_t* v :
                     {&d.Orientation, &d.PaperSize, &d.PaperLength, &d.PaperWidth, &d.Scale, &d.Copies,
                      &d.DefaultSource, &d.PrintQuality, &d.Color, &d.Duplex, &d.YResolution, &d.TTOption, &d.Collate})
                    *v = in.I16();
                d.FormName = in.Utf8(255);
                d.Extra = in.Blob();
                data.DevMode = std::move(d);
            }
            in.Check();
            haveBook = true;
        } else if (id == "NSCP") {
            if (!haveBook) in.Fail("name sheets before the book");
            if (in.Count(4) != data.Names.size()) in.Fail("name sheets for another count of names");
            for (TGridName& n : data.Names) n.Sheet = in.Index(0, 255, "name sheet");
            in.Check();
        } else if (id == "DATE") {
            data.Date1904 = in.U8() == 1;
            in.Check();
        } else if (id == "CALC") {
            data.AutoRecalc = in.U8() != 0;
            in.Check();
        } else if (id == "FMTS") {
            // ReadFormat does not test for truncated data itself; the Check after the loop does it
            // for the whole table.
            for (uint32_t n = in.Count(30); n > 0; --n) data.Formats.push_back(ReadFormat(in));
            in.Check();
            if (data.Formats.empty()) in.Fail("an empty format table");
            haveFormats = true;
        } else if (id == "SHET") {
            if (!haveFormats) in.Fail("a sheet before the format table");
            if (data.Sheets.size() >= 255) in.Fail("more than 255 sheets");
            data.Sheets.push_back(ReadSheet(in, data.Formats.size()));
        } else if (id == "ARRY") {
            if (data.Sheets.empty()) in.Fail("array cells before any sheet");
            ReadArrays(in, *data.Sheets.back());
        } else if (id == "KEPT") {
            if (data.Sheets.empty()) in.Fail("kept results before any sheet");
            ReadKeptResults(in, *data.Sheets.back());
        } else if (id == "LOOK") {
            if (data.Sheets.empty()) in.Fail("a sheet's look before any sheet");
            ReadFileLook(in, *data.Sheets.back());
        } else if (id == "OBJP") {
            if (data.Sheets.empty()) in.Fail("object properties before any sheet");
            ReadObjectProperties(in, *data.Sheets.back());
        }
        // Other chunks belong to later versions: skipped.
    }
    if (!haveBook || !haveFormats || data.Sheets.empty())
        throw EGridError("Uszkodzony plik skoroszytu: brak wymaganych części");
    // Can be judged only now: BOOK comes before the sheets, so when the number was read it could
    // only be held to 1 to 255.
    if (data.ActiveSheet > int32_t(data.Sheets.size()))
        throw EGridError("Uszkodzony plik skoroszytu: aktywny arkusz nie istnieje");
    return data;
}

}  // namespace ov::grid
