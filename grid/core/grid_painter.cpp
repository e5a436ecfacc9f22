// Painting of cells, pagination and page drawing on any TCanvas.
#include "grid/core/grid_painter.h"

#include <algorithm>
#include <cmath>

#include "platform/core/c_numbers.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/graphic.h"

namespace ov::grid {

namespace {

// The kind of picture its first bytes show, empty when none the platform reads.
std::string_view PictureKind(const std::vector<uint8_t>& b)
{
    auto starts = [&](std::initializer_list<uint8_t> magic) {
        return b.size() >= magic.size() && std::equal(magic.begin(), magic.end(), b.begin());
    };
    if (starts({0x89, 'P', 'N', 'G'})) return "PNG";
    if (starts({0xFF, 0xD8, 0xFF})) return "JPG";
    if (starts({'G', 'I', 'F', '8'})) return "GIF";
    if (starts({'B', 'M'})) return "BMP";
    if (starts({0xD7, 0xCD, 0xC6, 0x9A}) || starts({0x01, 0x00, 0x09, 0x00}) || starts({0x02, 0x00, 0x09, 0x00}))
        return "WMF";
    if (b.size() >= 44 && starts({0x01, 0x00, 0x00, 0x00}) && b[40] == ' ' && b[41] == 'E' && b[42] == 'M' &&
        b[43] == 'F')
        return "EMF";
    return {};
}

// Draws a picture stretched into r; false when its bytes are none the platform can draw.
bool DrawPicture(TCanvas& canvas, const std::vector<uint8_t>& bytes, const TRect& r)
{
    const std::string_view kind = PictureKind(bytes);
    if (kind.empty()) return false;
    try {
        std::unique_ptr<TGraphic> graphic = LoadGraphic(kind, bytes);
        graphic->Paint(canvas, r);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Paper sizes by paper number (tenths of a millimetre), the common ones.
struct TPaper {
    int16_t Number;
    int32_t Width, Length;
};
constexpr TPaper kPapers[] = {{1, 2159, 2794}, {5, 2159, 3556},  {8, 2970, 4200},
                              {9, 2100, 2970}, {11, 1480, 2100}, {13, 1820, 2570}};

int32_t TenthsMmToTwips(int32_t tenths)
{
    return int32_t(std::lround(tenths * 1440.0 / 254.0));
}

int32_t ToPixels(int32_t twips, double scale, int32_t ppi)
{
    return int32_t(std::lround(twips * scale * ppi / 1440.0));
}

TColor Rgb(int32_t color)
{
    return TColor(uint32_t(color) & 0xFFFFFF);
}

// A cell's text as it is drawn: the rectangle it is placed in and clipped to, wider than its
// cell when it runs into empty neighbours.
struct TShownText {
    int32_t Row = 0;  // 0-based among the shown rows
    TRect Box;
    std::u16string Text;
    uint32_t Flags = 0;
    TFont Font;
    // The advance of each character when the text is drawn narrower than its font sets it, to
    // fill its box; empty for the font's own.
    std::vector<int32_t> Advances;
};

// Advances of text in the canvas's font, narrowed evenly so that they add up to width.
std::vector<int32_t> NarrowedAdvances(TCanvas& canvas, const std::u16string& text, int32_t width)
{
    std::vector<int32_t> advances(text.size());
    int64_t total = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        canvas.GetCharWidth(text[i], text[i], std::span<int32_t>(&advances[i], 1));
        total += advances[i];
    }
    if (total <= 0) return {};
    // Each character ends where its share of the width ends, so that no rounding adds up.
    int64_t sum = 0;
    int32_t placed = 0;
    for (int32_t& a : advances) {
        sum += a;
        const int32_t end = int32_t(sum * std::max(0, width) / total);
        a = end - placed;
        placed = end;
    }
    return advances;
}

// Draws a text placed by DrawText's flags with advances of its own, clipped to its box.
void DrawNarrowed(TCanvas& canvas, const TShownText& t)
{
    TTextMetric m;
    canvas.GetTextMetrics(m);
    int32_t width = 0;
    for (int32_t a : t.Advances) width += a;
    int32_t x = t.Box.Left;
    if (t.Flags & DT_RIGHT) x = t.Box.Right - width;
    else if (t.Flags & DT_CENTER) x = t.Box.Left + (t.Box.Width() - width) / 2;
    int32_t y = t.Box.Top;
    if (t.Flags & DT_BOTTOM) y = t.Box.Bottom - m.tmHeight;
    else if (t.Flags & DT_VCENTER) y = t.Box.Top + (t.Box.Height() - m.tmHeight) / 2;
    const uint32_t align = canvas.GetTextAlign();
    canvas.SetTextAlign(TA_LEFT | TA_TOP);
    canvas.ExtTextOut(x, y, ETO_CLIPPED, &t.Box, t.Text, t.Advances);
    canvas.SetTextAlign(align);
}

// What a cell shows for alignment and width: a formula by its result.
ECellKind ShownKind(const TCell& cell)
{
    return cell.Kind == ECellKind::Formula ? cell.ResultKind : cell.Kind;
}

bool IsBlank(const TRowCells& cells, int32_t col)
{
    auto it = cells.find(col);
    return it == cells.end() || it->second.Kind == ECellKind::Empty;
}

// A general number format: empty, or the one word.
bool IsGeneralCode(const std::u16string& code)
{
    if (code.empty()) return true;
    if (code.size() != 7) return false;
    std::u16string lower = code;
    for (char16_t& c : lower)
        if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
    return lower == u"general";
}

// A number in the general format too wide for its cell, with as many decimals as fit (rounded,
// trailing zeros dropped), the way it was shown with the decimal separator of shown; empty
// when even its whole part does not fit.
std::u16string ShorterGeneral(double value, const std::u16string& shown, auto fits)
{
    if (!std::isfinite(value) || std::fabs(value) >= 1e15) return {};
    char16_t separator = u'.';
    for (char16_t c : shown)
        if (c == u'.' || c == u',') separator = c;
    for (int decimals = 14; decimals >= 0; --decimals) {
        const std::string fixed = CFixedText(value, decimals);
        std::u16string text(fixed.begin(), fixed.end());
        if (const size_t point = text.find(u'.'); point != std::u16string::npos) {
            while (text.back() == u'0') text.pop_back();
            if (text.back() == u'.') text.pop_back();
            else text[point] = separator;
        }
        if (text == u"-0") text = u"0";
        // Rounded away to nothing, a number that is not zero would read as zero.
        if (text == u"0" && value != 0) return {};
        if (fits(text)) return text;
    }
    return {};
}

// The lines of a wrapped text in a width: broken at line ends of its own and between words; a
// word wider than the width alone is broken between characters.
std::vector<std::u16string> WrapLines(TCanvas& canvas, const std::u16string& text, int32_t room)
{
    std::vector<std::u16string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(u'\n', start);
        if (end == std::u16string::npos) end = text.size();
        std::u16string paragraph = text.substr(start, end - start);
        if (!paragraph.empty() && paragraph.back() == u'\r') paragraph.pop_back();
        std::u16string line;
        size_t at = 0;
        while (at < paragraph.size()) {
            size_t wordEnd = paragraph.find(u' ', at);
            if (wordEnd == std::u16string::npos) wordEnd = paragraph.size();
            const std::u16string word = paragraph.substr(at, wordEnd - at);
            const std::u16string joined = line.empty() ? word : line + u' ' + word;
            if (canvas.TextWidth(joined) <= room) {
                line = joined;
            } else {
                if (!line.empty()) lines.push_back(line);
                line.clear();
                // A word of its own too wide: as many characters a line as fit, one at least.
                for (char16_t c : word) {
                    if (!line.empty() && canvas.TextWidth(line + c) > room) {
                        lines.push_back(line);
                        line.clear();
                    }
                    line += c;
                }
            }
            at = wordEnd + 1;
        }
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// Lays out the texts of the shown cells of each row from firstRow on, and of the nearest cell
// outside the shown columns on either side whose text may run into them. xs and ys are the shown
// edges.
std::vector<TShownText> LayoutTexts(TCanvas& canvas, const TGridWorkbook& book, const TGridSheet& sheet, int32_t row,
                                    int32_t col, int32_t firstRow, int32_t nRows, int32_t nCols,
                                    const std::vector<int32_t>& xs, const std::vector<int32_t>& ys, double scale,
                                    bool noColor)
{
    const int32_t ppiX = canvas.PixelsPerInchX(), ppiY = canvas.PixelsPerInchY();
    const int32_t lastCol = col + nCols - 1;
    // The left edge of every column, shown or not (a text from outside may reach into the
    // window): the shown edges, and running sums from them outwards.
    std::vector<int64_t> edges(size_t(kMaxCols) + 2);
    int64_t twips = 0;
    for (int32_t c = col; c >= 1; --c) {
        edges[size_t(c)] = xs.front() - int64_t(std::llround(double(twips) * scale * ppiX / 1440.0));
        if (c > 1) twips += ColumnTwips(book, sheet, c - 1);
    }
    twips = 0;
    for (int32_t c = lastCol + 1; c <= kMaxCols + 1; ++c) {
        edges[size_t(c)] = xs.back() + int64_t(std::llround(double(twips) * scale * ppiX / 1440.0));
        if (c <= kMaxCols) twips += ColumnTwips(book, sheet, c);
    }
    for (int32_t c = col; c <= lastCol + 1; ++c) edges[size_t(c)] = xs[size_t(c - col)];
    auto edgeX = [&](int32_t c) { return edges[size_t(c)]; };
    const int32_t pad = std::max(1, ToPixels(30, scale, ppiX));
    std::vector<TShownText> out;
    for (int32_t i = firstRow; i < nRows; ++i) {
        auto it = sheet.Rows.find(row + i);
        if (it == sheet.Rows.end()) continue;
        const TRowCells& cells = it->second;
        // The shown cells, and the nearest filled ones left and right of them.
        std::vector<int32_t> candidates;
        auto first = cells.lower_bound(col);
        for (auto k = std::make_reverse_iterator(first); k != cells.rend(); ++k)
            if (k->second.Kind != ECellKind::Empty) {
                candidates.push_back(k->first);
                break;
            }
        auto past = cells.upper_bound(lastCol);
        for (auto k = first; k != past; ++k) candidates.push_back(k->first);
        for (auto k = past; k != cells.end(); ++k)
            if (k->second.Kind != ECellKind::Empty) {
                candidates.push_back(k->first);
                break;
            }
        for (int32_t c : candidates) {
            const TCell& cell = cells.at(c);
            const TCellFormat& f = book.CellFormat(cell.Format);
            int32_t colorIndex = 0;
            TShownText t;
            t.Row = i;
            t.Text = book.DisplayText(sheet, row + i, c, &colorIndex);
            const int32_t left = int32_t(edgeX(c));
            int32_t right = int32_t(edgeX(c + 1));
            if (t.Text.empty() || right <= left) continue;
            // Centred across the selection: over the empty cells to the right that are centred
            // across it too.
            int32_t last = c;
            if (f.HAlign == 7) {
                for (auto k = cells.find(c + 1); k != cells.end() && k->first == last + 1 &&
                     k->second.Kind == ECellKind::Empty && book.CellFormat(k->second.Format).HAlign == 7;
                     ++k)
                    ++last;
                right = int32_t(edgeX(last + 1));
            }
            t.Font.Name = std::string(f.FontName.begin(), f.FontName.end());
            t.Font.PixelsPerInch = ppiY;
            t.Font.Height = -std::max(1, int32_t(std::lround(f.FontSize / 20.0 * ppiY / 72.0 * scale)));
            t.Font.Style = (f.Bold ? fsBold : 0) | (f.Italic ? fsItalic : 0) | (f.Underline ? fsUnderline : 0) |
                (f.StrikeOut ? fsStrikeOut : 0);
            const int32_t color = colorIndex ? colorIndex : f.FontColor;
            t.Font.Color = noColor || !color ? clBlack : Rgb(book.GetPaletteEntry(color));
            canvas.Font() = t.Font;
            const ECellKind kind = ShownKind(cell);
            int16_t h = f.HAlign;
            // General alignment: numbers to the right, truth values and errors centred, texts left.
            if (h == 1)
                h = kind == ECellKind::Number ? 4 : (kind == ECellKind::Boolean || kind == ECellKind::Error ? 3 : 2);
            t.Flags = DT_SINGLELINE | (h == 4 ? DT_RIGHT : (h == 3 || h == 7 ? DT_CENTER : DT_LEFT)) |
                (f.VAlign == 1 ? DT_TOP : (f.VAlign == 2 ? DT_VCENTER : DT_BOTTOM));
            t.Box = {left + pad, ys[size_t(i)], right - pad, ys[size_t(i) + 1]};
            const int32_t width = canvas.TextWidth(t.Text), room = t.Box.Right - t.Box.Left;
            if (kind == ECellKind::Number) {
                // Whether a number fits is decided in the one measure of the workbook's text, at the
                // sheet's own size and in its cell's own width, as the screen shows it: each device
                // rounds its glyphs and column edges its own way (the screen's glyphs are whole
                // pixels, mostly narrower), and a number shown on screen must not turn to # on
                // paper, in the preview, at another zoom or in another column of the same width.
                // Where the workbook measures nothing, the canvas decides.
                TCanvas* measure = book.TextMeasure();
                int32_t measureRoom = room;
                TFont measureFont = t.Font;
                if (measure) {
                    const int32_t mx = measure->PixelsPerInchX(), my = measure->PixelsPerInchY();
                    int64_t cellTwips = 0;
                    for (int32_t k = c; k <= last; ++k) cellTwips += ColumnTwips(book, sheet, k);
                    measureRoom = ToPixels(int32_t(std::min<int64_t>(cellTwips, INT32_MAX / 2)), 1, mx) -
                        2 * std::max(1, ToPixels(30, 1, mx));
                    measureFont.PixelsPerInch = my;
                    measureFont.Height = -std::max(1, int32_t(std::lround(f.FontSize / 20.0 * my / 72.0)));
                }
                auto fits = [&](const std::u16string& text) {
                    if (!measure) return canvas.TextWidth(text) <= room;
                    measure->Font() = measureFont;
                    const bool fit = measure->TextWidth(text) <= measureRoom;
                    canvas.Font() = t.Font;
                    return fit;
                };
                if (!fits(t.Text)) {
                    // A number in the general format shows as many decimals as fit. Any other
                    // number that does not fit is never shown cut (a lost minus sign or digit would
                    // read as another number): the cell fills with #.
                    std::u16string shorter;
                    if (IsGeneralCode(f.NumberFormat)) shorter = ShorterGeneral(cell.Number, t.Text, fits);
                    if (!shorter.empty()) {
                        t.Text = std::move(shorter);
                    } else {
                        const int32_t hash = std::max(1, canvas.TextWidth(u"#"));
                        t.Text.assign(size_t(std::clamp(room / hash, 1, 255)), u'#');
                    }
                }
                // A number that fits the screen but is set wider here keeps its cell, its
                // characters a little closer together.
                if (canvas.TextWidth(t.Text) > room) t.Advances = NarrowedAdvances(canvas, t.Text, room);
            } else if (f.Wrap && kind != ECellKind::Boolean && kind != ECellKind::Error) {
                // Every whole line that fits the cell's height, placed as the cell aligns
                // vertically; the first line at least. Such a text stays in its cell.
                if (c < col || c > lastCol) continue;
                TTextMetric m;
                canvas.GetTextMetrics(m);
                const int32_t lineHeight = std::max(1, m.tmHeight);
                const std::vector<std::u16string> lines = WrapLines(canvas, t.Text, std::max(1, room));
                const int32_t top = ys[size_t(i)], height = ys[size_t(i) + 1] - top;
                const int32_t shown = std::clamp(height / lineHeight, 1, int32_t(lines.size()));
                const int32_t block = shown * lineHeight;
                int32_t y = top;
                if (f.VAlign == 2) y = top + (height - block) / 2;
                else if (f.VAlign != 1) y = top + height - block;
                const uint32_t across = t.Flags & (DT_RIGHT | DT_CENTER);
                for (int32_t k = 0; k < shown; ++k) {
                    TShownText line = t;
                    line.Text = lines[size_t(k)];
                    line.Flags = DT_SINGLELINE | DT_TOP | across;
                    line.Box.Top = std::max(top, y + k * lineHeight);
                    line.Box.Bottom = std::min(top + height, y + (k + 1) * lineHeight);
                    out.push_back(std::move(line));
                }
                continue;
            } else if (width > room && kind != ECellKind::Boolean && kind != ECellKind::Error && !f.Wrap) {
                // A text runs on over its empty neighbours, away from the side it is aligned to
                // (a centred one to both sides, as far as the nearer blocked side allows).
                const bool centred = h == 3 || h == 7;
                const int32_t need = centred ? (width - room + 1) / 2 : width - room;
                int32_t from = c, to = last;
                if (centred || h == 4)
                    while (from > 1 && left - edgeX(from) < need && IsBlank(cells, from - 1)) --from;
                if (h != 4)
                    while (to < kMaxCols && edgeX(to + 1) - right < need && IsBlank(cells, to + 1)) ++to;
                const int32_t toLeft = left - int32_t(edgeX(from)), toRight = int32_t(edgeX(to + 1)) - right;
                if (centred) {
                    const int32_t grow = std::min(toLeft, toRight);
                    t.Box.Left -= grow, t.Box.Right += grow;
                } else if (h == 4) {
                    t.Box.Left -= toLeft;
                } else {
                    t.Box.Right += toRight;
                }
            }
            // A cell outside the window counts only when its text runs into it.
            if ((c < col || c > lastCol) && (t.Box.Right <= xs.front() || t.Box.Left >= xs.back())) continue;
            out.push_back(std::move(t));
        }
    }
    return out;
}

}  // namespace

namespace {

// The advance of the digit "0" in thousandths of the em, of the faces workbooks name and of the
// faces of the same metrics that stand in for them (read from Debian's font files).
struct TDigitAdvance {
    const char16_t* Face;
    int32_t Advance;
};
constexpr TDigitAdvance kDigitAdvances[] = {
    {u"arial", 556},        {u"liberation sans", 556}, {u"helvetica", 556}, {u"calibri", 507},
    {u"carlito", 507},      {u"cambria", 517},         {u"caladea", 517},   {u"times new roman", 500},
    {u"liberation serif", 500}, {u"times", 500},       {u"courier new", 600}, {u"liberation mono", 600},
    {u"courier", 600},
};

}  // namespace

double CharTwips(const TGridWorkbook& book)
{
    const TCellFormat& f = book.CellFormat(0);
    std::u16string face = f.FontName;
    for (char16_t& c : face)
        if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
    int32_t advance = 556;
    for (const TDigitAdvance& d : kDigitAdvances)
        if (face == d.Face) advance = d.Advance;
    // FontSize is in twentieths of a point, which are twips.
    return double(std::max<int16_t>(f.FontSize, 20)) * advance / 1000.0;
}

int32_t ColumnTwips(const TGridWorkbook& book, const TGridSheet& sheet, int32_t col)
{
    if (sheet.HiddenCols.count(col)) return 0;
    auto it = sheet.ColWidths.find(col);
    int32_t width = it == sheet.ColWidths.end() ? book.DefaultColWidth() : it->second;
    return int32_t(std::lround(width * CharTwips(book) / 256.0));
}

namespace {

// The height in twips that the wrapped cells of a row between col1 and col2 take to show every
// line in their columns' widths, measured on canvas at scale 1; 0 when none wraps.
int32_t WrappedTwips(TCanvas& canvas, const TGridWorkbook& book, const TGridSheet& sheet, int32_t row, int32_t col1,
                     int32_t col2)
{
    auto cells = sheet.Rows.find(row);
    if (cells == sheet.Rows.end()) return 0;
    const int32_t ppiX = canvas.PixelsPerInchX(), ppiY = canvas.PixelsPerInchY();
    const int32_t pad = std::max(1, ToPixels(30, 1, ppiX));
    int32_t tallest = 0;
    for (auto k = cells->second.lower_bound(col1); k != cells->second.end() && k->first <= col2; ++k) {
        const TCellFormat& f = book.CellFormat(k->second.Format);
        const ECellKind kind = ShownKind(k->second);
        // The painter wraps texts only: numbers show as many decimals as fit, or #.
        if (!f.Wrap || kind == ECellKind::Number || kind == ECellKind::Boolean || kind == ECellKind::Error) continue;
        const std::u16string text = book.DisplayText(sheet, row, k->first);
        const int32_t width = ColumnTwips(book, sheet, k->first);
        if (text.empty() || width == 0) continue;
        // The font and the room the painter gives the text.
        TFont font;
        font.Name = std::string(f.FontName.begin(), f.FontName.end());
        font.PixelsPerInch = ppiY;
        font.Height = -std::max(1, int32_t(std::lround(f.FontSize / 20.0 * ppiY / 72.0)));
        font.Style = (f.Bold ? fsBold : 0) | (f.Italic ? fsItalic : 0);
        canvas.Font() = font;
        TTextMetric m;
        canvas.GetTextMetrics(m);
        const int32_t room = std::max(1, ToPixels(width, 1, ppiX) - 2 * pad);
        const int64_t lines = int64_t(WrapLines(canvas, text, room).size());
        // The lines and a pixel above and below them.
        const int64_t pixels = lines * std::max(1, m.tmHeight) + 2;
        tallest = int32_t(std::max<int64_t>(tallest, std::min<int64_t>(kMaxRowTwips, (pixels * 1440 + ppiY - 1) / ppiY)));
    }
    return tallest;
}

}  // namespace

int32_t FitRowTwips(const TGridWorkbook& book, const TGridSheet& sheet, int32_t row, int32_t col1, int32_t col2)
{
    // Its tallest font (the default font's included), 1.275 times its size, as 10 points give
    // the default 255 twips.
    int32_t tallest = book.CellFormat(0).FontSize;
    bool wraps = false;
    if (auto cells = sheet.Rows.find(row); cells != sheet.Rows.end())
        for (auto k = cells->second.lower_bound(col1); k != cells->second.end() && k->first <= col2; ++k) {
            const TCellFormat& f = book.CellFormat(k->second.Format);
            tallest = std::max<int32_t>(tallest, f.FontSize);
            wraps = wraps || (f.Wrap && k->second.Kind != ECellKind::Empty);
        }
    const int32_t fonts = std::clamp((tallest * 1275 + 999) / 1000, book.DefaultRowHeight(), kMaxRowTwips);
    if (!wraps || !book.TextMeasure()) return fonts;
    return std::max(fonts, WrappedTwips(*book.TextMeasure(), book, sheet, row, col1, col2));
}

int32_t RowTwips(const TGridWorkbook& book, const TGridSheet& sheet, int32_t row)
{
    if (sheet.HiddenRows.count(row)) return 0;
    auto it = sheet.RowHeights.find(row);
    if (it != sheet.RowHeights.end()) return it->second;
    // A row without a height of its own fits its fonts and its wrapped text; a measured row is
    // kept until the next change, as every painting and every mouse move asks again.
    TGridWorkbook::TFittedRows& fitted = book.FittedRows();
    if (auto known = fitted.find({&sheet, row}); known != fitted.end()) return known->second;
    const int32_t height = FitRowTwips(book, sheet, row, 1, kMaxCols);
    if (book.TextMeasure()) fitted.emplace(std::make_pair(&sheet, row), height);
    return height;
}

void PaperTwips(const std::optional<ov::TPrinterSettings>& settings, bool landscape, int32_t& width, int32_t& height)
{
    int32_t w = 2100, l = 2970;
    if (settings) {
        if (settings->PaperWidth > 0 && settings->PaperLength > 0) {
            w = settings->PaperWidth, l = settings->PaperLength;
        } else {
            for (const auto& p : kPapers)
                if (p.Number == settings->PaperSize) w = p.Width, l = p.Length;
        }
        landscape = landscape || settings->Orientation == 2;
    }
    width = TenthsMmToTwips(w);
    height = TenthsMmToTwips(l);
    if (landscape) std::swap(width, height);
}

namespace {

// Splits first..last into bands of at most room twips of the sheet, breaking before each break;
// an item larger than room takes a band of its own. Sizes are whole twips, so that a band
// that fits exactly is not lost to rounding.
std::vector<std::pair<int32_t, int32_t>> Bands(int32_t first, int32_t last, int64_t room,
                                               const std::set<int32_t>& breaks, const std::vector<int32_t>& sizes)
{
    std::vector<std::pair<int32_t, int32_t>> bands;
    int32_t start = first;
    int64_t used = 0;
    for (int32_t i = first; i <= last; ++i) {
        const int64_t s = sizes[size_t(i - first)];
        const bool forced = i > start && breaks.count(i);
        if (i > start && (forced || used + s > room)) {
            bands.emplace_back(start, i - 1);
            start = i;
            used = 0;
        }
        used += s;
    }
    bands.emplace_back(start, last);
    return bands;
}

// The least room in which first..last make at most pages bands (or as few as the breaks
// allow). The count of bands only falls as the room grows, so the room is found by halving.
int64_t FitRoom(int32_t first, int32_t last, size_t pages, const std::set<int32_t>& breaks,
                const std::vector<int32_t>& sizes)
{
    int64_t low = 1, high = 1;
    for (int32_t s : sizes) high += s;
    pages = std::max(pages, Bands(first, last, high, breaks, sizes).size());
    while (low < high) {
        const int64_t mid = low + (high - low) / 2;
        if (Bands(first, last, mid, breaks, sizes).size() <= pages)
            high = mid;
        else
            low = mid + 1;
    }
    return high;
}

}  // namespace

TPagination PaginateSheet(const TGridWorkbook& book, const TGridSheet& sheet)
{
    TPagination p;
    const TPrintSetup& ps = sheet.Print;
    PaperTwips(book.GetPrintDevMode(), ps.Landscape, p.PaperWidth, p.PaperHeight);
    auto twips = [](double inches) { return int32_t(std::lround(std::clamp(inches, 0.0, kMaxPrintMargin) * 1440)); };
    p.Left = twips(ps.LeftMargin), p.Top = twips(ps.TopMargin), p.Right = twips(ps.RightMargin),
    p.Bottom = twips(ps.BottomMargin);
    int32_t availW = std::max(1440 / 2, p.PaperWidth - p.Left - p.Right);
    int32_t availH = std::max(1440 / 2, p.PaperHeight - p.Top - p.Bottom);
    if (ps.RowHeading) availW -= 600;
    if (ps.ColHeading) availH -= 255;
    availW = std::max(availW, 360);
    availH = std::max(availH, 360);

    int32_t r1 = 1, c1 = 1, r2 = 1, c2 = 1;
    if (ps.Area.Row1 > 0) {
        r1 = ps.Area.Row1, c1 = ps.Area.Col1, r2 = ps.Area.Row2, c2 = ps.Area.Col2;
    } else {
        for (const auto& [r, cells] : sheet.Rows) r2 = std::max(r2, r), c2 = std::max(c2, cells.rbegin()->first);
    }
    std::vector<int32_t> colSizes, rowSizes;
    for (int32_t c = c1; c <= c2; ++c) colSizes.push_back(ColumnTwips(book, sheet, c));
    for (int32_t r = r1; r <= r2; ++r) rowSizes.push_back(RowTwips(book, sheet, r));
    p.Scale = std::clamp(ps.Scale, int16_t(10), int16_t(400)) / 100.0;
    // Fitting to pages: the room on the sheet that makes at most so many pages each way, and
    // the scale that puts that room on the paper (never above 100 %).
    int64_t fitW = 0, fitH = 0;
    if (ps.FitToPage) {
        double s = 1;
        if (ps.PagesWide > 0) {
            fitW = FitRoom(c1, c2, size_t(ps.PagesWide), ps.ColBreaks, colSizes);
            s = std::min(s, availW / double(fitW));
        }
        if (ps.PagesTall > 0) {
            fitH = FitRoom(r1, r2, size_t(ps.PagesTall), ps.RowBreaks, rowSizes);
            s = std::min(s, availH / double(fitH));
        }
        p.Scale = std::max(s, 0.1);
    }
    // The room of a page on the sheet: what the paper holds at the scale. A fit the scale
    // reaches keeps the room it found, which the division may round to a twip less; a fit that
    // needs less than the smallest scale gets only what the paper holds, on more pages.
    auto room = [&](int64_t fit, int32_t avail) {
        const int64_t held = int64_t(std::floor(avail / p.Scale));
        return double(fit) * p.Scale <= avail * (1 + 1e-9) ? std::max(fit, held) : held;
    };
    const int64_t roomW = room(fitW, availW);
    const int64_t roomH = room(fitH, availH);
    auto colBands = Bands(c1, c2, roomW, ps.ColBreaks, colSizes);
    auto rowBands = Bands(r1, r2, roomH, ps.RowBreaks, rowSizes);
    // Left to right: across a band of rows before going down; else down the columns first.
    if (ps.LeftToRight) {
        for (const auto& rb : rowBands)
            for (const auto& cb : colBands) p.Pages.push_back({rb.first, cb.first, rb.second, cb.second});
    } else {
        for (const auto& cb : colBands)
            for (const auto& rb : rowBands) p.Pages.push_back({rb.first, cb.first, rb.second, cb.second});
    }
    return p;
}

void PaintCells(TCanvas& canvas, const TGridWorkbook& book, const TGridSheet& sheet, const ov::TRect& rect, int32_t row,
                int32_t col, int32_t lastRow, int32_t lastCol, double scale, bool gridLines, bool noColor,
                int32_t& rows, int32_t& cols, int32_t bandTop, int32_t bandBottom)
{
    int32_t ppiX = canvas.PixelsPerInchX(), ppiY = canvas.PixelsPerInchY();
    // Positions of the column and row edges that fall into the rectangle.
    // Edges come from the running sum in twips, so that rounding does not drift across a page.
    std::vector<int32_t> xs {rect.Left}, ys {rect.Top};
    int64_t sum = 0;
    for (int32_t c = col; c <= lastCol && xs.back() < rect.Right; ++c) {
        sum += ColumnTwips(book, sheet, c);
        xs.push_back(rect.Left + int32_t(std::lround(double(sum) * scale * ppiX / 1440.0)));
    }
    sum = 0;
    for (int32_t r = row; r <= lastRow && ys.back() < rect.Bottom; ++r) {
        sum += RowTwips(book, sheet, r);
        ys.push_back(rect.Top + int32_t(std::lround(double(sum) * scale * ppiY / 1440.0)));
    }
    cols = 0;
    while (cols + 1 < int32_t(xs.size()) && xs[size_t(cols) + 1] <= rect.Right) ++cols;
    rows = 0;
    while (rows + 1 < int32_t(ys.size()) && ys[size_t(rows) + 1] <= rect.Bottom) ++rows;
    if (cols == 0 && xs.size() > 1) cols = 1;
    if (rows == 0 && ys.size() > 1) rows = 1;
    int32_t nCols = int32_t(xs.size()) - 1, nRows = int32_t(ys.size()) - 1;
    // The rows drawn, i0 to i1 - 1: those in the band and one more on either side.
    int32_t i0 = 0, i1 = nRows;
    while (i0 < nRows && ys[size_t(i0) + 1] <= bandTop) ++i0;
    while (i1 > i0 && ys[size_t(i1) - 1] >= bandBottom) --i1;
    i0 = std::max(0, i0 - 1);
    i1 = std::min(nRows, i1 + 1);

    canvas.SaveDC();
    canvas.IntersectClipRect(rect);
    // Fills.
    for (int32_t i = i0; i < i1; ++i) {
        auto it = sheet.Rows.find(row + i);
        if (it == sheet.Rows.end()) continue;
        for (const auto& [c, cell] : it->second) {
            if (c < col || c >= col + nCols) continue;
            const TCellFormat& f = book.CellFormat(cell.Format);
            if (f.Pattern == 0 || noColor) continue;
            canvas.Brush() = {Rgb(book.GetPaletteEntry(f.PatternFore ? f.PatternFore : 1)), bsSolid};
            canvas.FillRect({xs[size_t(c - col)], ys[size_t(i)], xs[size_t(c - col) + 1], ys[size_t(i) + 1]});
        }
    }
    // Texts are laid out before the grid lines so that a text running into its empty
    // neighbours hides the lines it crosses, as on paper.
    const std::vector<TShownText> texts =
        LayoutTexts(canvas, book, sheet, row, col, i0, i1, nCols, xs, ys, scale, noColor);
    if (gridLines) {
        canvas.Pen() = {TColor(0xC0C0C0), 1, psSolid, pmCopy};
        for (int32_t i = i0; i <= i1; ++i) canvas.MoveTo(xs.front(), ys[size_t(i)]), canvas.LineTo(xs.back(), ys[size_t(i)]);
        // crossed[i * (nCols + 1) + k]: row i's text runs over the column edge xs[k].
        std::vector<bool> crossed(size_t(nRows) * size_t(nCols + 1), false);
        for (const TShownText& t : texts)
            for (int32_t k = 0; k <= nCols; ++k)
                if (xs[size_t(k)] > t.Box.Left && xs[size_t(k)] < t.Box.Right)
                    crossed[size_t(t.Row) * size_t(nCols + 1) + size_t(k)] = true;
        for (int32_t k = 0; k <= nCols; ++k) {
            // One line down each run of rows that no text crosses.
            int32_t from = i0;
            for (int32_t i = i0; i <= i1; ++i) {
                if (i < i1 && !crossed[size_t(i) * size_t(nCols + 1) + size_t(k)]) continue;
                if (i > from)
                    canvas.MoveTo(xs[size_t(k)], ys[size_t(from)]), canvas.LineTo(xs[size_t(k)], ys[size_t(i)]);
                from = i + 1;
            }
        }
    }
    canvas.SetBkMode(TRANSPARENT);
    for (const TShownText& t : texts) {
        canvas.Font() = t.Font;
        if (t.Advances.empty()) canvas.DrawText(t.Box, t.Text, t.Flags);
        else DrawNarrowed(canvas, t);
    }
    // Borders.
    for (int32_t i = i0; i < i1; ++i) {
        auto it = sheet.Rows.find(row + i);
        if (it == sheet.Rows.end()) continue;
        for (const auto& [c, cell] : it->second) {
            if (c < col || c >= col + nCols) continue;
            const TCellFormat& f = book.CellFormat(cell.Format);
            const TRect box {xs[size_t(c - col)], ys[size_t(i)], xs[size_t(c - col) + 1], ys[size_t(i) + 1]};
            const int32_t edges[4][4] = {{box.Left, box.Top, box.Left, box.Bottom},
                                         {box.Right, box.Top, box.Right, box.Bottom},
                                         {box.Left, box.Top, box.Right, box.Top},
                                         {box.Left, box.Bottom, box.Right, box.Bottom}};
            for (int k = 0; k < 4; ++k) {
                if (!f.Border[k]) continue;
                int32_t width = f.Border[k] == 2 || f.Border[k] == 5 ? 2 : (f.Border[k] == 6 ? 3 : 1);
                TPenStyle style = f.Border[k] == 3 ? psDash : (f.Border[k] == 4 ? psDot : psSolid);
                TColor color = noColor || !f.BorderColor[k] ? clBlack : Rgb(book.GetPaletteEntry(f.BorderColor[k]));
                canvas.Pen() = {color, width, style, pmCopy};
                canvas.MoveTo(edges[k][0], edges[k][1]);
                canvas.LineTo(edges[k][2], edges[k][3]);
            }
        }
    }
    // Objects over the cells, in the order they were drawn. Their edges come from the same
    // running sums, continued beyond the window for objects that reach out of it.
    if (!sheet.Objects.empty()) {
        auto edge = [&](float v, int32_t first, const std::vector<int32_t>& shown, bool across, int32_t limit) {
            const int32_t line = std::clamp(int32_t(std::floor(v)), 1, limit);
            const double fraction = double(v) - line;
            auto twips = [&](int32_t n) { return across ? ColumnTwips(book, sheet, n) : RowTwips(book, sheet, n); };
            const int32_t ppi = across ? ppiX : ppiY;
            const int32_t last = first + int32_t(shown.size()) - 1;  // the line after the shown ones
            int64_t sum = 0;
            double at = 0;
            // Far beyond the window the exact position no longer shows: the walk stops there.
            constexpr int32_t kFar = 2048;
            if (line < first) {
                for (int32_t n = std::max(line, first - kFar); n < first; ++n) sum += twips(n);
                at = shown.front() - double(sum) * scale * ppi / 1440.0;
            } else if (line >= last) {
                for (int32_t n = last; n < std::min(line, last + kFar); ++n) sum += twips(n);
                at = shown.back() + double(sum) * scale * ppi / 1440.0;
            } else {
                at = shown[size_t(line - first)];
            }
            at += fraction * twips(line) * scale * ppi / 1440.0;
            return int32_t(std::lround(at));
        };
        for (const auto& o : sheet.Objects) {
            // Objects wholly outside the shown lines cost nothing more.
            if (o.X2 < float(col) || o.X1 >= float(col + nCols + 1) || o.Y2 < float(row) ||
                o.Y1 >= float(row + nRows + 1))
                continue;
            const TRect box {edge(o.X1, col, xs, true, kMaxCols), edge(o.Y1, row, ys, false, kMaxRows),
                             edge(o.X2, col, xs, true, kMaxCols), edge(o.Y2, row, ys, false, kMaxRows)};
            if (box.Right < rect.Left || box.Left > rect.Right || box.Bottom < rect.Top || box.Top > rect.Bottom)
                continue;
            PaintObject(canvas, book, sheet, o, box, scale, noColor);
        }
    }
    canvas.RestoreDC(-1);
}

namespace {

// The colours of a chart's series (or a pie's slices), RGB with red in the low byte.
constexpr int32_t kSeriesColors[] = {0x996699, 0x5F3399, 0x336699, 0x339966, 0x3399CC, 0x6666CC, 0x0080FF, 0x808000};

// A chart of the source range in plot: one series per column of the source, one category per
// row. Columns and bars run from 0 (or the smallest negative value) to the largest value; lines
// and areas join a series' values across the categories; a pie shares its circle among the
// first series' positive values.
void PaintChart(TCanvas& canvas, const TGridSheet& sheet, const TGridObject& o, const TRect& plot, int32_t penWidth,
                bool noColor)
{
    const TCellRange& r = o.Source;
    if (r.Row1 == 0 || plot.Right <= plot.Left || plot.Bottom <= plot.Top) return;
    const int32_t rows = std::min(r.Row2 - r.Row1 + 1, 256), cols = std::min(r.Col2 - r.Col1 + 1, 16);
    std::vector<double> values;
    double low = 0, high = 0;
    for (int32_t i = 0; i < rows; ++i)
        for (int32_t j = 0; j < cols; ++j) {
            const TCell* cell = sheet.Find(r.Row1 + i, r.Col1 + j);
            double v = 0;
            if (cell &&
                (cell->Kind == ECellKind::Number ||
                 (cell->Kind == ECellKind::Formula && cell->ResultKind == ECellKind::Number)))
                v = cell->Number;
            if (!std::isfinite(v)) v = 0;
            values.push_back(v);
            low = std::min(low, v), high = std::max(high, v);
        }
    auto seriesColor = [&](size_t n) { return noColor ? clGray : Rgb(kSeriesColors[n % std::size(kSeriesColors)]); };
    auto value = [&](int32_t i, int32_t j) { return values[size_t(i * cols + j)]; };
    const int32_t kind = o.Value;
    if (kind == gcPie) {
        double total = 0;
        for (int32_t i = 0; i < rows; ++i) total += std::max(0.0, value(i, 0));
        if (total <= 0) return;
        const int32_t side = std::min(plot.Right - plot.Left, plot.Bottom - plot.Top);
        const double cx = (plot.Left + plot.Right) / 2.0, cy = (plot.Top + plot.Bottom) / 2.0, radius = side / 2.0;
        double angle = -1.5707963267948966;  // from the top, clockwise
        canvas.Pen() = {noColor ? clBlack : clWhite, penWidth, psSolid, pmCopy};
        for (int32_t i = 0; i < rows; ++i) {
            const double share = std::max(0.0, value(i, 0)) / total;
            if (share <= 0) continue;
            std::vector<TPoint> slice {{int32_t(std::lround(cx)), int32_t(std::lround(cy))}};
            const int steps = std::max(2, int(std::ceil(share * 72)));
            for (int k = 0; k <= steps; ++k) {
                const double t = angle + share * 6.283185307179586 * k / steps;
                slice.push_back(
                    {int32_t(std::lround(cx + radius * std::cos(t))), int32_t(std::lround(cy + radius * std::sin(t)))});
            }
            canvas.Brush() = {seriesColor(size_t(i)), bsSolid};
            canvas.Polygon(slice);
            angle += share * 6.283185307179586;
        }
        return;
    }
    if (high == low) return;
    const bool across = kind == gcBar;  // values run from left to right
    const int32_t length = across ? plot.Right - plot.Left : plot.Bottom - plot.Top;
    const double unit = length / (high - low);
    // The position of a value along the value axis, and of a category's start across it.
    auto at = [&](double v) {
        return across ? plot.Left + int32_t(std::lround((v - low) * unit))
                      : plot.Bottom - int32_t(std::lround((v - low) * unit));
    };
    const int32_t zero = at(0);
    const double group = double(across ? plot.Bottom - plot.Top : plot.Right - plot.Left) / rows;
    const int32_t start = across ? plot.Top : plot.Left;
    if (kind == gcLine || kind == gcArea) {
        for (int32_t j = 0; j < cols; ++j) {
            std::vector<TPoint> points;
            for (int32_t i = 0; i < rows; ++i)
                points.push_back({start + int32_t(std::lround(group * (i + 0.5))), at(value(i, j))});
            if (kind == gcArea) {
                points.push_back({points.back().X, zero});
                points.push_back({points.front().X, zero});
                canvas.Pen() = {seriesColor(size_t(j)), penWidth, psSolid, pmCopy};
                canvas.Brush() = {seriesColor(size_t(j)), bsSolid};
                canvas.Polygon(points);
            } else {
                canvas.Pen() = {seriesColor(size_t(j)), std::max(2, penWidth * 2), psSolid, pmCopy};
                if (points.size() >= 2) canvas.Polyline(points);
            }
        }
    } else {
        const double bar = group * 0.8 / cols;
        for (int32_t i = 0; i < rows; ++i)
            for (int32_t j = 0; j < cols; ++j) {
                const int32_t from = start + int32_t(std::lround(group * i + group * 0.1 + bar * j));
                const int32_t to = from + std::max(1, int32_t(bar));
                const int32_t end = at(value(i, j));
                canvas.Brush() = {seriesColor(size_t(j)), bsSolid};
                canvas.FillRect(across ? TRect {std::min(zero, end), from, std::max(zero, end), to}
                                       : TRect {from, std::min(zero, end), to, std::max(zero, end)});
            }
    }
    // The zero line.
    canvas.Pen() = {clBlack, penWidth, psSolid, pmCopy};
    canvas.MoveTo(across ? zero : plot.Left, across ? plot.Top : zero);
    canvas.LineTo(across ? zero : plot.Right, across ? plot.Bottom : zero);
}

}  // namespace

void PaintObject(TCanvas& canvas, const TGridWorkbook& book, const TGridSheet& sheet, const TGridObject& o,
                 const ov::TRect& box, double scale, bool noColor)
{
    const int32_t ppiY = canvas.PixelsPerInchY();
    auto color = [&](int32_t rgb, TColor fallback) { return noColor ? fallback : Rgb(rgb); };
    const int32_t width = std::max(1, int32_t(std::lround(scale * canvas.PixelsPerInchX() / 96.0)));
    canvas.Pen() = {color(o.LineColor, clBlack), width, psSolid, pmCopy};
    canvas.Brush() = o.FillColor < 0 ? TBrush {clWhite, bsClear} : TBrush {color(o.FillColor, clWhite), bsSolid};
    auto useFont = [&](double points) {
        TFont font;
        font.PixelsPerInch = ppiY;
        font.Height = -std::max(1, int32_t(std::lround(points * ppiY / 72.0 * scale)));
        font.Color = clBlack;
        canvas.Font() = font;
    };
    const int32_t pad = std::max(1, int32_t(std::lround(3 * scale * ppiY / 96.0)));
    const int32_t w = box.Right - box.Left, h = box.Bottom - box.Top;
    switch (o.Type) {
    case goLine:
        canvas.MoveTo(box.Left, o.Flip ? box.Bottom : box.Top);
        canvas.LineTo(box.Right, o.Flip ? box.Top : box.Bottom);
        break;
    case goRectangle:
        canvas.Rectangle(box.Left, box.Top, box.Right, box.Bottom);
        if (!o.Text.empty()) {
            // A rectangle with text is a text box: its lines from the top left.
            useFont(10);
            const int32_t lineHeight = std::max(1, canvas.GetTextExtentPoint(u"Ag").cy);
            int32_t y = box.Top + pad;
            size_t from = 0;
            while (from <= o.Text.size() && y < box.Bottom) {
                size_t to = o.Text.find(u'\n', from);
                if (to == std::u16string::npos) to = o.Text.size();
                std::u16string_view line(o.Text.data() + from, to - from);
                if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
                canvas.DrawText({box.Left + pad, y, box.Right - pad, y + lineHeight}, line, DT_LEFT | DT_TOP);
                y += lineHeight;
                from = to + 1;
            }
        }
        break;
    case goEllipse:
        canvas.Ellipse(box.Left, box.Top, box.Right, box.Bottom);
        break;
    case goArc: {
        // A quarter of an ellipse from the top-left to the bottom-right corner (mirrored when flipped).
        std::vector<TPoint> points;
        constexpr int kSteps = 24;
        for (int i = 0; i <= kSteps; ++i) {
            const double t = 1.5707963267948966 * i / kSteps;
            const int32_t x = box.Left + int32_t(std::lround(w * std::sin(t)));
            const int32_t y = int32_t(std::lround(h * (1 - std::cos(t))));
            points.push_back({x, o.Flip ? box.Bottom - y : box.Top + y});
        }
        canvas.Polyline(points);
        break;
    }
    case goPolygon: {
        std::vector<TPoint> points;
        for (const auto& p : o.Points)
            points.push_back({box.Left + int32_t(std::lround(w * p.X)), box.Top + int32_t(std::lround(h * p.Y))});
        if (points.size() >= 2) canvas.Polygon(points);
        break;
    }
    case goChart:
        canvas.Rectangle(box.Left, box.Top, box.Right, box.Bottom);
        PaintChart(canvas, sheet, o, {box.Left + 2 * pad, box.Top + 2 * pad, box.Right - 2 * pad, box.Bottom - 2 * pad},
                   width, noColor);
        break;
    case goButton:
        canvas.Pen() = {clGray, width, psSolid, pmCopy};
        canvas.Brush() = {clSilver, bsSolid};
        canvas.Rectangle(box.Left, box.Top, box.Right, box.Bottom);
        useFont(8);
        canvas.DrawText(box, o.Text, DT_CENTER | DT_VCENTER);
        break;
    case goCheckBox: {
        const int32_t side = std::min(h - 2, int32_t(std::lround(13 * scale * ppiY / 96.0)));
        const TRect mark {box.Left + pad, box.Top + (h - side) / 2, box.Left + pad + side,
                          box.Top + (h - side) / 2 + side};
        canvas.Pen() = {clBlack, width, psSolid, pmCopy};
        canvas.Brush() = {clWhite, bsSolid};
        canvas.Rectangle(mark.Left, mark.Top, mark.Right, mark.Bottom);
        if (o.Value) {
            const TPoint tick[] = {{mark.Left + side / 5, mark.Top + side / 2},
                                   {mark.Left + side * 2 / 5, mark.Bottom - side / 5},
                                   {mark.Right - side / 5, mark.Top + side / 5}};
            canvas.Pen() = {clBlack, std::max(2, side / 6), psSolid, pmCopy};
            canvas.Polyline(tick);
        }
        useFont(8);
        canvas.DrawText({mark.Right + pad, box.Top, box.Right, box.Bottom}, o.Text, DT_LEFT | DT_VCENTER);
        break;
    }
    case goComboBox: {
        canvas.Pen() = {clGray, width, psSolid, pmCopy};
        canvas.Brush() = {clWhite, bsSolid};
        canvas.Rectangle(box.Left, box.Top, box.Right, box.Bottom);
        const int32_t button = std::min(w / 2, h);
        canvas.Brush() = {clSilver, bsSolid};
        canvas.Rectangle(box.Right - button, box.Top, box.Right, box.Bottom);
        const int32_t cx = box.Right - button / 2, cy = box.Top + h / 2, a = std::max(2, button / 5);
        const TPoint arrow[] = {{cx - a, cy - a / 2}, {cx + a, cy - a / 2}, {cx, cy + a / 2}};
        canvas.Brush() = {clBlack, bsSolid};
        canvas.Pen() = {clBlack, 1, psSolid, pmCopy};
        canvas.Polygon(arrow);
        if (o.Value > 0 && o.Source.Row1 != 0) {
            const int32_t across = o.Source.Col2 - o.Source.Col1 + 1;
            const int32_t r = o.Source.Row1 + (o.Value - 1) / across, c = o.Source.Col1 + (o.Value - 1) % across;
            if (r <= o.Source.Row2) {
                useFont(8);
                canvas.DrawText({box.Left + pad, box.Top, box.Right - button - pad, box.Bottom},
                                book.DisplayText(sheet, r, c), DT_LEFT | DT_VCENTER);
            }
        }
        break;
    }
    default:
        if (DrawPicture(canvas, o.Picture, box)) break;
        // A picture the platform cannot draw (a metafile) keeps its place as a framed box.
        canvas.Pen() = {clGray, 1, psSolid, pmCopy};
        canvas.Brush() = {clWhite, bsClear};
        canvas.Rectangle(box.Left, box.Top, box.Right, box.Bottom);
        break;
    }
}

namespace {

std::u16string Digits(int32_t n, size_t width = 1)
{
    std::u16string s;
    for (char c : std::to_string(n)) s += char16_t(c);
    if (s.size() < width) s.insert(0, width - s.size(), u'0');
    return s;
}

bool IsCodeDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool IsColourChar(char16_t c)
{
    return IsCodeDigit(c) || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f') || c == u'+' || c == u'-';
}

}  // namespace

TPrintFields PrintFieldsAt(const std::u16string& fileName, std::time_t when)
{
    std::tm t {};
    localtime_r(&when, &t);
    return {fileName, Digits(t.tm_mday, 2) + u"." + Digits(t.tm_mon + 1, 2) + u"." + Digits(t.tm_year + 1900, 4),
            Digits(t.tm_hour, 2) + u":" + Digits(t.tm_min, 2) + u":" + Digits(t.tm_sec, 2)};
}

THeaderParts ExpandHeader(const std::u16string& code, int32_t page, int32_t pages, const std::u16string& sheetName,
                          const TPrintFields& fields)
{
    THeaderParts parts;
    std::u16string* part = &parts.Center;
    const size_t n = code.size();
    size_t i = 0;
    while (i < n) {
        const char16_t c = code[i++];
        if (c == u'\r') continue;  // a line break typed as CR LF is one break
        if (c != u'&') {
            *part += c;
            continue;
        }
        if (i == n) break;  // a lone & at the end prints nothing
        const char16_t k = code[i++];
        switch (k >= u'a' && k <= u'z' ? char16_t(k - u'a' + u'A') : k) {
        case u'L':
            part = &parts.Left;
            break;
        case u'C':
            part = &parts.Center;
            break;
        case u'R':
            part = &parts.Right;
            break;
        case u'P':
            *part += Digits(page);
            break;
        case u'N':
            *part += Digits(pages);
            break;
        case u'A':
            *part += sheetName;
            break;
        case u'F':
            *part += fields.FileName;
            break;
        case u'D':
            *part += fields.Date;
            break;
        case u'T':
            *part += fields.Time;
            break;
        case u'&':
            *part += u'&';
            break;
        case u'"':  // a font, &"Times New Roman,Bold": up to the closing quote
            while (i < n && code[i] != u'"') ++i;
            if (i < n) ++i;
            break;
        case u'K':  // a colour, &KRRGGBB, or a theme's, &K01+050: six characters
            for (size_t m = 0; m < 6 && i < n && IsColourChar(code[i]); ++m) ++i;
            break;
        default:
            // A size in points, &12 (up to three digits: a text starting with a digit is written
            // after a space); the styles &B, &I, &U, &E, &S, &X, &Y, &O, &H, a picture &G, the
            // folder &Z and codes we do not know print nothing.
            if (IsCodeDigit(k))
                for (size_t m = 1; m < 3 && i < n && IsCodeDigit(code[i]); ++m) ++i;
            break;
        }
    }
    return parts;
}

void PaintPage(TCanvas& canvas, const TGridWorkbook& book, const TGridSheet& sheet, const TPagination& p,
               size_t pageIndex, const TPrintFields& fields)
{
    const TPrintPage& page = p.Pages[pageIndex];
    const TPrintSetup& ps = sheet.Print;
    int32_t ppiX = canvas.PixelsPerInchX(), ppiY = canvas.PixelsPerInchY();
    auto px = [&](int32_t twips) { return ToPixels(twips, 1.0, ppiX); };
    auto py = [&](int32_t twips) { return ToPixels(twips, 1.0, ppiY); };
    int32_t pageW = px(p.PaperWidth), pageH = py(p.PaperHeight);
    // The page's column and row edges from the running sums in twips, where PaintCells draws
    // them: hundreds of small rows at a small scale do not add up their rounding past the paper.
    auto edges = [&](int32_t first, int32_t last, bool across) {
        std::vector<int32_t> at {0};
        int64_t sum = 0;
        for (int32_t n = first; n <= last; ++n) {
            sum += across ? ColumnTwips(book, sheet, n) : RowTwips(book, sheet, n);
            at.push_back(int32_t(std::lround(double(sum) * p.Scale * (across ? ppiX : ppiY) / 1440.0)));
        }
        return at;
    };
    const std::vector<int32_t> xs = edges(page.Col1, page.Col2, true), ys = edges(page.Row1, page.Row2, false);
    // Size of the page's cells, for centring.
    const int32_t cellsW = xs.back(), cellsH = ys.back();
    int32_t headW = ps.RowHeading ? ToPixels(600, p.Scale, ppiX) : 0;
    int32_t headH = ps.ColHeading ? ToPixels(255, p.Scale, ppiY) : 0;
    int32_t left = px(p.Left), top = py(p.Top), right = pageW - px(p.Right), bottom = pageH - py(p.Bottom);
    if (ps.HCenter) left = std::max(left, (pageW - cellsW - headW) / 2);
    if (ps.VCenter) top = std::max(top, (pageH - cellsH - headH) / 2);

    // Headings: column letters above, row numbers on the left.
    canvas.Font() = TFont {};
    canvas.Font().PixelsPerInch = ppiY;
    canvas.Font().Height = -std::max(1, int32_t(std::lround(10 * ppiY / 72.0 * p.Scale)));
    canvas.Font().Color = clBlack;
    canvas.SetBkMode(TRANSPARENT);
    if (ps.ColHeading) {
        for (int32_t c = page.Col1; c <= page.Col2; ++c) {
            const int32_t x = left + headW + xs[size_t(c - page.Col1)];
            const int32_t w = xs[size_t(c - page.Col1) + 1] - xs[size_t(c - page.Col1)];
            if (w > 0) {
                std::u16string ref = book.FormatCellRef(1, c, false);
                canvas.DrawText({x, top, x + w, top + headH}, ref.substr(0, ref.size() - 1),
                                DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            }
        }
    }
    if (ps.RowHeading) {
        for (int32_t r = page.Row1; r <= page.Row2; ++r) {
            const int32_t y = top + headH + ys[size_t(r - page.Row1)];
            const int32_t h = ys[size_t(r - page.Row1) + 1] - ys[size_t(r - page.Row1)];
            if (h > 0) {
                std::u16string n;
                for (char ch : std::to_string(r)) n += char16_t(ch);
                canvas.DrawText({left, y, left + headW, y + h}, n, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            }
        }
    }
    int32_t rows = 0, cols = 0;
    PaintCells(
        canvas, book, sheet,
        {left + headW, top + headH, std::max(right, left + headW + cellsW), std::max(bottom, top + headH + cellsH)},
        page.Row1, page.Col1, page.Row2, page.Col2, p.Scale, ps.GridLines, ps.NoColor, rows, cols);

    // Header half way into the top margin, its further lines below the first; footer half way
    // into the bottom margin, its earlier lines above the last.
    const int32_t pages = int32_t(p.Pages.size());
    const int32_t lineH = py(255);
    canvas.Font().Height = -std::max(1, int32_t(std::lround(10 * ppiY / 72.0)));
    auto band = [&](const std::u16string& code, int32_t y, bool upwards) {
        const THeaderParts parts = ExpandHeader(code, int32_t(pageIndex) + 1, pages, sheet.Name, fields);
        auto draw = [&](const std::u16string& text, uint32_t align) {
            std::vector<std::u16string> lines(1);
            for (char16_t c : text) {
                if (c == u'\n')
                    lines.emplace_back();
                else
                    lines.back().push_back(c);
            }
            int32_t top = upwards ? y + lineH / 2 - int32_t(lines.size()) * lineH : y - lineH / 2;
            for (const std::u16string& line : lines) {
                if (!line.empty())
                    canvas.DrawText({px(p.Left), top, pageW - px(p.Right), top + lineH}, line,
                                    align | DT_VCENTER | DT_SINGLELINE);
                top += lineH;
            }
        };
        draw(parts.Left, DT_LEFT);
        draw(parts.Center, DT_CENTER);
        draw(parts.Right, DT_RIGHT);
    };
    band(ps.Header, py(p.Top) / 2, false);
    band(ps.Footer, pageH - py(p.Bottom) / 2, true);
}

}  // namespace ov::grid
