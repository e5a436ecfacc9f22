// TRecordingCanvas: the call log and the fixed text metrics.
#include "platform/gfx/recording_canvas.h"


#include "platform/core/c_numbers.h"
#include "platform/core/unicode.h"

namespace ov {

namespace {

std::string Num(int32_t v)
{
    return std::to_string(v);
}

std::string Pt(int32_t x, int32_t y)
{
    return Num(x) + "," + Num(y);
}

std::string Rc(const TRect& r)
{
    return Num(r.Left) + "," + Num(r.Top) + "," + Num(r.Right) + "," + Num(r.Bottom);
}

std::string Real(double v)
{
    return CGeneralText(v, 6);
}

std::string Quoted(std::u16string_view text)
{
    std::string out = "\"";
    // Escaping byte by byte is sound because in UTF-8 the codes of a quote and a backslash never
    // occur inside a longer character.
    for (char c : Utf16ToUtf8(text)) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string Points(std::span<const TPoint> points)
{
    // Each point brings its own leading space, so callers append the result straight to the call's
    // name; no points add nothing.
    std::string out;
    for (const auto& p : points) {
        out += ' ';
        out += Pt(p.X, p.Y);
    }
    return out;
}

const char* PenStyleName(TPenStyle s)
{
    switch (s) {
    case psSolid:
        return "psSolid";
    case psDash:
        return "psDash";
    case psDot:
        return "psDot";
    case psDashDot:
        return "psDashDot";
    case psDashDotDot:
        return "psDashDotDot";
    case psClear:
        return "psClear";
    case psInsideFrame:
        return "psInsideFrame";
    }
    return "?";
}

const char* BrushStyleName(TBrushStyle s)
{
    switch (s) {
    case bsSolid:
        return "bsSolid";
    case bsClear:
        return "bsClear";
    case bsHorizontal:
        return "bsHorizontal";
    case bsVertical:
        return "bsVertical";
    case bsFDiagonal:
        return "bsFDiagonal";
    case bsBDiagonal:
        return "bsBDiagonal";
    case bsCross:
        return "bsCross";
    case bsDiagCross:
        return "bsDiagCross";
    }
    return "?";
}

std::string AlignName(uint32_t align)
{
    // The masked field is compared as a whole, since the Windows values overlap: TA_CENTER
    // contains the bit of TA_RIGHT, and TA_BASELINE that of TA_BOTTOM.
    std::string h = (align & TA_HORIZONTAL_MASK) == TA_CENTER ? "center"
        : (align & TA_HORIZONTAL_MASK) == TA_RIGHT            ? "right"
                                                              : "left";
    std::string v = (align & TA_VERTICAL_MASK) == TA_BASELINE ? "baseline"
        : (align & TA_VERTICAL_MASK) == TA_BOTTOM             ? "bottom"
                                                              : "top";
    return h + "|" + v;
}

// A negative height is the em size itself; a positive one is the cell height, of which a sixth is
// taken off as leading. So -12 gives 12 and 24 gives 24 - 4 = 20. Zero falls back to 12.
int32_t EmOf(const TFont& font)
{
    if (font.Height < 0) return -font.Height;
    if (font.Height > 0) return font.Height - font.Height / 6;
    return 12;
}

// Character widths in tenths of the em, in three classes: narrow 3, wide 9 and 6 for the rest.
// They depend on no installed font, so text measures the same on every machine.
int32_t TenthsOf(char16_t c)
{
    if (IsControlChar(c)) return 0;
    switch (c) {
    case u' ':
    case u'!':
    case u'\'':
    case u',':
    case u'.':
    case u':':
    case u';':
    case u'I':
    case u'i':
    case u'j':
    case u'l':
    case u'|':
        return 3;
    case u'M':
    case u'W':
    case u'm':
    case u'w':
        return 9;
    default:
        return 6;
    }
}

}  // namespace

TRecordingCanvas::TRecordingCanvas(int32_t pixelsPerInchX, int32_t pixelsPerInchY, TSize deviceSize)
    : ppiX_(pixelsPerInchX), ppiY_(pixelsPerInchY), deviceSize_(deviceSize)
{
    Font().PixelsPerInch = ppiY_;
}

void TRecordingCanvas::ClearLog()
{
    log_.clear();
    // Forgetting what was noted makes the next drawing call write its pen, brush or font again
    // even if unchanged, so the new log can be read by itself. The canvas state and the kept
    // comments_ stay.
    penNoted_ = brushNoted_ = fontNoted_ = false;
}

std::string TRecordingCanvas::LogText() const
{
    std::string out;
    for (const auto& line : log_) out += line + "\n";
    return out;
}

void TRecordingCanvas::Add(std::string line)
{
    log_.push_back(std::move(line));
}

// Pens are logged when a drawing call needs one, not when they are changed: a pen changed and set
// back between two lines leaves no trace. The flag is needed because lastPen_ means nothing until
// a pen was noted. NoteBrush and NoteFont work the same way.
void TRecordingCanvas::NotePen()
{
    const TPen& p = State().Pen;
    if (penNoted_ && p == lastPen_) return;
    penNoted_ = true;
    lastPen_ = p;
    std::string line = "Pen " + ColorToString(p.Color) + " " + Num(p.Width) + " " + PenStyleName(p.Style);
    // Only these two modes are named; a line without a mode word covers the others.
    if (p.Mode == pmXor) line += " pmXor";
    if (p.Mode == pmNot) line += " pmNot";
    Add(line);
}

void TRecordingCanvas::NoteBrush()
{
    const TBrush& b = State().Brush;
    if (brushNoted_ && b == lastBrush_) return;
    brushNoted_ = true;
    lastBrush_ = b;
    Add("Brush " + ColorToString(b.Color) + " " + BrushStyleName(b.Style));
}

void TRecordingCanvas::NoteFont()
{
    const TFont& f = State().Font;
    if (fontNoted_ && f == lastFont_) return;
    fontNoted_ = true;
    lastFont_ = f;
    std::string styles;
    const std::pair<TFontStyles, const char*> names[] = {
        {fsBold, "bold"}, {fsItalic, "italic"}, {fsUnderline, "underline"}, {fsStrikeOut, "strikeout"}};
    for (const auto& [bit, name] : names) {
        // Joined in the order of the table, as in "bold|italic"; a font with no style shows "-".
        if (f.Style & bit) styles += (styles.empty() ? "" : "|") + std::string(name);
    }
    Add("Font \"" + f.Name + "\" " + Num(f.Height) + " " + (styles.empty() ? "-" : styles) + " charset " +
        Num(f.Charset) + " " + ColorToString(f.Color));
}

void TRecordingCanvas::MoveTo(int32_t x, int32_t y)
{
    // The base class keeps the state and this class adds the log line; the setters further down
    // follow the same pattern.
    TCanvas::MoveTo(x, y);
    Add("MoveTo " + Pt(x, y));
}

void TRecordingCanvas::LineTo(int32_t x, int32_t y)
{
    NotePen();
    Add("LineTo " + Pt(x, y));
    // The base class's MoveTo is called by name, so the position moves to the line's end without a
    // MoveTo entry in the log.
    TCanvas::MoveTo(x, y);
}

void TRecordingCanvas::Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    // The tools are noted before the shape, so a reader of the log meets the pen and brush in
    // force ahead of the call that uses them.
    NotePen();
    NoteBrush();
    Add("Rectangle " + Rc({left, top, right, bottom}));
}

void TRecordingCanvas::RoundRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t cornerWidth,
                                 int32_t cornerHeight)
{
    NotePen();
    NoteBrush();
    Add("RoundRect " + Rc({left, top, right, bottom}) + "," + Pt(cornerWidth, cornerHeight));
}

void TRecordingCanvas::Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    NotePen();
    NoteBrush();
    Add("Ellipse " + Rc({left, top, right, bottom}));
}

void TRecordingCanvas::Polygon(std::span<const TPoint> points)
{
    NotePen();
    NoteBrush();
    Add("Polygon" + Points(points));
}

void TRecordingCanvas::Polyline(std::span<const TPoint> points)
{
    // An open line is not filled, so no brush is noted.
    NotePen();
    Add("Polyline" + Points(points));
}

void TRecordingCanvas::FillRect(const TRect& r)
{
    NoteBrush();
    Add("FillRect " + Rc(r));
}

void TRecordingCanvas::FrameRect(const TRect& r)
{
    // The frame is drawn with the brush, as in GDI, so the pen is not noted.
    NoteBrush();
    Add("FrameRect " + Rc(r));
}

void TRecordingCanvas::SetPixel(int32_t x, int32_t y, TColor color)
{
    // The colour comes with the call, so neither pen nor brush is involved.
    Add("SetPixel " + Pt(x, y) + " " + ColorToString(color));
}

void TRecordingCanvas::InvertRect(const TRect& r)
{
    Add("InvertRect " + Rc(r));
}

void TRecordingCanvas::Draw(int32_t x, int32_t y, const TBitmap& bitmap)
{
    // Only the place and the bitmap's size are logged; two bitmaps of one size with different
    // pixels give the same line.
    Add("Draw " + Pt(x, y) + " " + Num(bitmap.Width()) + "x" + Num(bitmap.Height()));
}

void TRecordingCanvas::StretchDraw(const TRect& r, const TBitmap& bitmap)
{
    Add("StretchDraw " + Rc(r) + " " + Num(bitmap.Width()) + "x" + Num(bitmap.Height()));
}

std::unique_ptr<TCanvas> TRecordingCanvas::CreateBuffer(TSize size)
{
    CheckBufferSize(size);
    Add("CreateBuffer " + Num(size.cx) + "x" + Num(size.cy));
    // The buffer is a recorder of its own with the same resolution. What is drawn on it goes to
    // its own log; here only its creation and a later CopyRect show.
    return std::make_unique<TRecordingCanvas>(ppiX_, ppiY_, size);
}

void TRecordingCanvas::CopyRect(const TRect& dest, TCanvas&, const TRect& sourceRect)
{
    // The source canvas is neither read nor named in the log, only the two rectangles.
    Add("CopyRect " + Rc(dest) + " from " + Rc(sourceRect));
}

void TRecordingCanvas::TextOut(int32_t x, int32_t y, std::u16string_view text)
{
    NoteFont();
    Add("TextOut " + Pt(x, y) + " " + Quoted(text));
}

void TRecordingCanvas::ExtTextOut(int32_t x, int32_t y, uint32_t options, const TRect* rect, std::u16string_view text,
                                  std::span<const int32_t> dx)
{
    NoteFont();
    // Every field is always present, with "-" for no options or no rectangle and "[]" for no
    // advances, so the fields keep their order: ExtTextOut 5,7 - - "ab" [6,6]. Option bits other
    // than these two are not logged.
    std::string opts;
    if (options & ETO_OPAQUE) opts = "opaque";
    if (options & ETO_CLIPPED) opts += opts.empty() ? "clipped" : "|clipped";
    std::string advances = "[";
    for (size_t i = 0; i < dx.size(); ++i) {
        if (i > 0) advances += ',';
        advances += Num(dx[i]);
    }
    advances += "]";
    Add("ExtTextOut " + Pt(x, y) + " " + (opts.empty() ? "-" : opts) + " " + (rect ? Rc(*rect) : "-") + " " +
        Quoted(text) + " " + advances);
}

int32_t TRecordingCanvas::CharAdvance(const TFont& font, char16_t c)
{
    // Tenths of an em times ten, or eleven for bold, gives hundredths of a pixel, and adding 50
    // rounds. An x at em 12 is 720, so 7 pixels; in bold it is 792, so 8. The product is 64 bits
    // wide so that a large font cannot overflow it.
    int64_t scaled = int64_t(EmOf(font)) * TenthsOf(c) * (font.IsBold() ? 11 : 10);
    return int32_t((scaled + 50) / 100);
}

TTextMetric TRecordingCanvas::MetricsOf(const TFont& font)
{
    TTextMetric m;
    int32_t em = EmOf(font);
    // The reverse of EmOf: a height of -20 gives em 20, height 24, descent 4, ascent 20 and
    // internal leading 4. Ascent and descent add up to the height because one is taken from the
    // other.
    m.tmHeight = font.Height > 0 ? font.Height : em + em / 5;
    m.tmDescent = m.tmHeight / 5;
    m.tmAscent = m.tmHeight - m.tmDescent;
    m.tmInternalLeading = m.tmHeight - em;
    m.tmExternalLeading = em / 10;
    m.tmAveCharWidth = CharAdvance(font, u'x');
    m.tmMaxCharWidth = CharAdvance(font, u'W');
    m.tmWeight = font.IsBold() ? 700 : 400;
    m.tmItalic = font.IsItalic() ? 1 : 0;
    // These fonts report the symbol character set by their name, whatever Charset the font asks
    // for.
    if (SameAscii(font.Name, "Symbol") || SameAscii(font.Name, "Wingdings") || SameAscii(font.Name, "Webdings")) {
        m.tmCharSet = SYMBOL_CHARSET;
    } else {
        // DEFAULT_CHARSET is a request and not a real character set, so ANSI stands in for it.
        m.tmCharSet = font.Charset == DEFAULT_CHARSET ? ANSI_CHARSET : font.Charset;
    }
    return m;
}

bool TRecordingCanvas::GetTextMetrics(TTextMetric& metrics) const
{
    metrics = MetricsOf(State().Font);
    return true;
}

bool TRecordingCanvas::GetCharWidth(char16_t first, char16_t last, std::span<int32_t> widths)
{
    // A reversed range or too small a span is refused before anything is written; both ends of the
    // range count, hence the + 1.
    if (last < first || widths.size() < size_t(last - first) + 1) return false;
    // The counter is wider than char16_t, because with last at 0xFFFF a 16-bit one would wrap to 0
    // and never end the loop.
    for (uint32_t c = first; c <= last; ++c) widths[c - first] = CharAdvance(State().Font, char16_t(c));
    return true;
}

TSize TRecordingCanvas::GetTextExtentPoint(std::u16string_view text)
{
    // Each advance is rounded before it is added, so the extent agrees with the sum of
    // GetCharWidth's widths for text without surrogates. Empty text has width 0 but still the full
    // line height.
    int64_t width = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        // The second half of a surrogate pair adds nothing: the pair is one character.
        if (c >= 0xDC00 && c <= 0xDFFF && i > 0 && text[i - 1] >= 0xD800 && text[i - 1] <= 0xDBFF) continue;
        // The first half of a pair is measured as an x and stands for the whole character. A
        // second half without its first was not skipped above and counts by itself.
        width += CharAdvance(State().Font, c >= 0xD800 && c <= 0xDBFF ? u'x' : c);
    }
    return {int32_t(width), MetricsOf(State().Font).tmHeight};
}

void TRecordingCanvas::SetTextAlign(uint32_t align)
{
    TCanvas::SetTextAlign(align);
    Add("SetTextAlign " + AlignName(align));
}

void TRecordingCanvas::SetBkMode(int32_t mode)
{
    TCanvas::SetBkMode(mode);
    // Reads the mode back from the base class, so the line shows the mode in force after the call.
    Add(std::string("SetBkMode ") + (GetBkMode() == OPAQUE ? "opaque" : "transparent"));
}

void TRecordingCanvas::SetBkColor(TColor color)
{
    TCanvas::SetBkColor(color);
    Add("SetBkColor " + ColorToString(color));
}

void TRecordingCanvas::GdiComment(std::span<const uint8_t> data)
{
    // The bytes are copied, so the caller's buffer may go away afterwards; the log gets only their
    // number.
    comments_.emplace_back(data.begin(), data.end());
    Add("GdiComment " + Num(int32_t(data.size())) + " bytes");
}

void TRecordingCanvas::SelectClipRect(const TRect& r)
{
    TCanvas::SelectClipRect(r);
    // The rectangle is logged as it was passed, not the clip region that results; the same holds
    // for IntersectClipRect and ExcludeClipRect.
    Add("SelectClipRect " + Rc(r));
}

void TRecordingCanvas::RemoveClip()
{
    TCanvas::RemoveClip();
    Add("RemoveClip");
}

void TRecordingCanvas::IntersectClipRect(const TRect& r)
{
    TCanvas::IntersectClipRect(r);
    Add("IntersectClipRect " + Rc(r));
}

void TRecordingCanvas::ExcludeClipRect(const TRect& r)
{
    TCanvas::ExcludeClipRect(r);
    Add("ExcludeClipRect " + Rc(r));
}

void TRecordingCanvas::SetMapMode(TMapMode mode)
{
    TCanvas::SetMapMode(mode);
    // Any mode other than mmAnisotropic is logged as text.
    Add(std::string("SetMapMode ") + (mode == mmAnisotropic ? "anisotropic" : "text"));
}

void TRecordingCanvas::SetWindowOrg(int32_t x, int32_t y)
{
    TCanvas::SetWindowOrg(x, y);
    Add("SetWindowOrg " + Pt(x, y));
}

void TRecordingCanvas::SetWindowExt(int32_t cx, int32_t cy)
{
    TCanvas::SetWindowExt(cx, cy);
    Add("SetWindowExt " + Pt(cx, cy));
}

void TRecordingCanvas::SetViewportOrg(int32_t x, int32_t y)
{
    TCanvas::SetViewportOrg(x, y);
    Add("SetViewportOrg " + Pt(x, y));
}

void TRecordingCanvas::SetViewportExt(int32_t cx, int32_t cy)
{
    TCanvas::SetViewportExt(cx, cy);
    Add("SetViewportExt " + Pt(cx, cy));
}

void TRecordingCanvas::SetWorldTransform(const TXForm& x)
{
    TCanvas::SetWorldTransform(x);
    Add("SetWorldTransform " + Real(x.eM11) + "," + Real(x.eM12) + "," + Real(x.eM21) + "," + Real(x.eM22) + "," +
        Real(x.eDx) + "," + Real(x.eDy));
}

int32_t TRecordingCanvas::SaveDC()
{
    // The base class has to save first, since the level it returns is part of the log line.
    int32_t level = TCanvas::SaveDC();
    Add("SaveDC " + Num(level));
    return level;
}

bool TRecordingCanvas::RestoreDC(int32_t level)
{
    bool ok = TCanvas::RestoreDC(level);
    // Logged with the level asked for even when the base class returns false; only the caller
    // learns of that. The last noted pen, brush and font are not rolled back, so if the tools now
    // differ from them, the next drawing call notes them again.
    Add("RestoreDC " + Num(level));
    return ok;
}

}  // namespace ov
