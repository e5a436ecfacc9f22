/*
 * Turns a workbook into a map of text lines, for its sheets, cells, merges, columns, rows, print
 * settings and pictures, so that two workbooks can be compared as text. DumpWorkbook hands one map
 * to DumpSheet for each sheet in turn, and the sheet's index at the front of the key keeps their
 * lines apart. A cell's line joins its value and its look, brought to one form first: several
 * settings that have no effect are left out, and defaults are written as the sizes or margins they
 * stand for. DumpDifferences works on two finished maps and needs no workbook.
 */
#include "tests/rubrikant/workbook_dump.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>

#include "platform/core/c_numbers.h"
#include "platform/core/unicode.h"
#include "workbook/reader/cell.h"
#include "workbook/reader/drawing_objects.h"
#include "workbook/reader/excel_functions.h"
#include "workbook/reader/xls_workbook.h"

namespace ov::test {

namespace {

std::string Utf8(const std::u16string& s)
{
    return ov::Utf16ToUtf8(s);
}

std::string Number(double v)
{
    return ov::CGeneralText(v, 15);
}

// Column letters from a zero-based index. There is no letter for zero, so the index is raised by
// one and each step takes one off before dividing: 27 starts as 28, gives B from 27 % 26 = 1, goes
// on with 27 / 26 = 1 and gives A, so the name is AB. Index 25 ends after one step as Z.
std::string ColumnName(int32_t col)
{
    std::string name;
    for (int32_t c = col + 1; c > 0; c = (c - 1) / 26) name.insert(name.begin(), char('A' + (c - 1) % 26));
    return name;
}

// The alignment Look writes for a cell shown as centred across its merge, in place of the cell's
// own.
constexpr int32_t kCentreAcross = 6;
// A sheet's default width counts characters with their margins, as the import reads it.
constexpr int32_t kWidthPerCharacter = 290;

// Red is in the lowest byte, so 0x0000FF becomes #FF0000. The text takes seven characters and its
// end mark, within the buffer's 16.
std::string Rgb(uint32_t color)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X", unsigned(color & 0xFF), unsigned((color >> 8) & 0xFF),
                  unsigned((color >> 16) & 0xFF));
    return buffer;
}

// A palette index as its colour. Indexes 0-7 are the eight fixed colours a palette record
// cannot change; the automatic colours (64 and above) are written by that word.
std::string Color(xls::TXLSWorkbook& book, int32_t index)
{
    // Same byte order as Rgb reads: entry 2, 0x0000FF, is red.
    static constexpr uint32_t kFixed[8] = {0x000000, 0xFFFFFF, 0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF, 0xFFFF00};
    if (index >= 64) return "auto";
    return Rgb(index < 8 ? kFixed[index] : book.GetPalette(index));
}

// Text takes the window's text colour, black, when its font asks for the automatic one.
std::string FontColor(xls::TXLSWorkbook& book, int32_t index)
{
    return index >= 64 ? "#000000" : Color(book, index);
}

// "General" is the general format's name; an empty code means the same. The built-in date and
// time formats take the locale's form when the options give it.
std::u16string NumberFormatCode(const xls::TCellFormat& f, const TDumpOptions& options)
{
    const int32_t index = f.GetNumberFormatIndex();
    // The locale's function is optional and is tested before the call; only the indexes 14 to 22
    // go to it, and the others keep the code in the file.
    if (options.LocaleDateFormat && index >= 14 && index <= 22) return options.LocaleDateFormat(index);
    const std::u16string code = f.GetNumberFormat();
    return code == u"General" ? std::u16string() : code;
}

// A cell's format as one line. DumpSheet also compares this text with the look of the default
// format, so both must be built here with the same options; a property added here takes part in
// that comparison too.
std::string Look(xls::TXLSWorkbook& book, const xls::TCellFormat& f, const TDumpOptions& options,
                 bool centredAcross = false)
{
    std::string s = "fmt=\"" + Utf8(NumberFormatCode(f, options)) + "\"";
    const xls::TXFont& font = f.Font();
    s += " font=" + Utf8(font.Name) + "," + std::to_string(font.Size20) + ",s" + std::to_string(font.Style) + ",u" +
         std::to_string(font.Underline) + "," + FontColor(book, font.Color);
    // Without a pattern no fill is drawn, so colours left in the format must not make two cells
    // differ.
    if (f.GetFillPattern() != 0)
        s += " fill=" + std::to_string(f.GetFillPattern()) + "," + Color(book, f.GetFillPatternForeColor()) + "," +
             Color(book, f.GetFillPatternBackColor());
    const std::pair<char, std::pair<int32_t, int32_t>> borders[] = {
        {'L', {f.GetBorderLeftStyle(), f.GetBorderLeftColor()}},
        {'R', {f.GetBorderRightStyle(), f.GetBorderRightColor()}},
        {'T', {f.GetBorderTopStyle(), f.GetBorderTopColor()}},
        {'B', {f.GetBorderBottomStyle(), f.GetBorderBottomColor()}},
    };
    // A side without a style is left out together with its colour. A left border of style 1 in the
    // automatic colour reads " L1auto".
    for (const auto& [side, border] : borders)
        if (border.first != 0) s += std::string(" ") + side + std::to_string(border.first) + Color(book, border.second);
    // The horizontal alignment gives way to the one across the merge, while the vertical one stays
    // the cell's own.
    s += " align=" + std::to_string(centredAcross ? kCentreAcross : f.GetHorizAlignment()) + "," +
         std::to_string(f.GetVertAlignment());
    if ((f.GetFormatOptions() & xls::foWrap) && !centredAcross) s += ",wrap";
    if (f.GetRotation() != 0) s += ",rot" + std::to_string(f.GetRotation());
    if (f.GetIndent() != 0) s += ",indent" + std::to_string(f.GetIndent());
    return s;
}

// Whether the formula calls a function that is not built in (a macro or add-in function).
bool CallsOtherFunction(const std::u16string& formula)
{
    // One pass over the text: start holds where the current run of name characters began, or npos
    // outside a run. In "=SUM(A1)" the run starts at 1, the bracket at 4 ends it, and SUM is
    // looked up.
    bool quoted = false;
    size_t start = std::u16string::npos;
    for (size_t i = 0; i < formula.size(); ++i) {
        const char16_t c = formula[i];
        // Names and brackets inside a text constant are no calls. A doubled quote within the text
        // toggles twice and so leaves the state as it was.
        if (c == u'"') quoted = !quoted;
        if (quoted) continue;
        const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
                            c == u'.' || c == u'_';
        if (letter && start == std::u16string::npos) start = i;
        if (letter) continue;
        // A bracket with no name right before it only groups, as in "=(A1+A2)". The name is looked
        // up in capitals, and a negative result means it is not a built-in function.
        if (c == u'(' && start != std::u16string::npos &&
            xls::FindExcelFunction(ov::ToUpper(formula.substr(start, i - start))) < 0)
            return true;
        start = std::u16string::npos;
    }
    return false;
}

// The value part of a cell's line, empty when there is nothing to show. Constants return from the
// first switch; the remaining types leave it and are treated as formulas, whose text decides how
// the result is written.
std::string Value(xls::TSheet& sheet, xls::TCell& cell)
{
    const int32_t col = cell.Col(), row = cell.Row();
    switch (cell.CellType()) {
    case xls::ckBlank:
        return "";
    case xls::ckFloat:
        return "number " + Number(sheet.GetFloat(col, row));
    case xls::ckString: {
        // An empty text is an empty cell.
        const std::u16string text = sheet.GetCellText(col, row);
        return text.empty() ? "" : "text \"" + Utf8(text) + "\"";
    }
    case xls::ckBoolean:
        return "boolean " + Utf8(sheet.GetCellText(col, row));
    case xls::ckError:
        return "error " + Utf8(sheet.GetCellText(col, row));
    default:
        break;
    }
    // A function no program but the one that made the file calculates: its result is kept as
    // a value of its kind.
    const std::u16string text = sheet.GetFormulaText(col, row);
    const bool kept = CallsOtherFunction(text);
    // With the formula's text dropped, a kept result of 5 reads "number 5", the same as a typed 5.
    // An ordinary formula reads like "formula =A1*2 -> 74", without the word for its kind.
    std::string formula = kept ? "" : "formula =" + Utf8(text) + " -> ";
    switch (cell.CellType()) {
    case xls::ckNumberFormula:
        return formula + (kept ? "number " : "") + Number(sheet.GetFloat(col, row));
    case xls::ckBooleanFormula:
        return formula + "boolean " + Utf8(sheet.GetCellText(col, row));
    case xls::ckErrorFormula:
        return formula + "error " + Utf8(sheet.GetCellText(col, row));
    default: {
        const std::u16string result = sheet.GetCellText(col, row);
        // A kept result that is an empty text counts as an empty cell, as an empty constant does
        // above.
        return kept && result.empty() ? "" : formula + "text \"" + Utf8(result) + "\"";
    }
    }
}

// A cell of a merged area over several columns whose first cell is centred or right-aligned.
bool CentredAcross(xls::TSheet& sheet, const xls::TCell& cell)
{
    const xls::TAreaRect area = sheet.MergedCells().CellMergedBounds(cell.Col(), cell.Row());
    if (area.Col2 <= area.Col1) return false;
    // The first cell's alignment decides for the whole area, so its other cells get the same
    // answer whatever their own formats say. If the first cell does not exist, the alignment
    // counts as 0 and the answer is no.
    const xls::TCell* first = sheet.GetCell(area.Col1, area.Row1);
    const int32_t h = first ? first->Format().GetHorizAlignment() : 0;
    return h == 2 || h == 3;
}

// Margins not set print with the defaults.
double Margin(double inches, double standard)
{
    // A negative margin means not set; a margin of exactly 0 is a real setting and stays.
    return inches < 0 ? standard : inches;
}

void DumpSheet(xls::TXLSWorkbook& book, int32_t s, const TDumpOptions& options, TWorkbookDump& dump)
{
    xls::TSheet& sheet = book.GetSheet(s);
    const std::string prefix = std::to_string(s) + "!";
    dump[prefix + "sheet"] = "name=\"" + Utf8(sheet.Name()) + "\" gridlines=" +
                             std::to_string((sheet.GetOptions() & xls::soGridlines) != 0) +
                             " hidden=" + std::to_string(int32_t(sheet.Hidden));
    // The look of a cell nobody formatted, worked out once for the sheet and compared with each
    // cell below.
    const std::string plain = Look(book, book.CellFormats().Items(book.DefaultCellFormat()), options);
    sheet.Cells().ForEach([&](xls::TCell& cell) {
        const std::string value = Value(sheet, cell);
        const std::string look =
            Look(book, cell.Format(), options, options.MergesCentredAcross && CentredAcross(sheet, cell));
        // A cell that exists in the file but shows nothing and looks like the default gets no
        // line, so it compares equal to a cell that is not there at all.
        if (value.empty() && look == plain) return;
        dump[CellKey(s, cell.Col(), cell.Row())] = value + " | " + look;
    });
    // When merges are shown as centring across, their cells already carry that alignment, and the
    // areas themselves are not listed.
    for (int32_t i = 0; i < sheet.MergedCells().Count() && !options.MergesCentredAcross; ++i) {
        const xls::TCellArea& a = sheet.MergedCells().Items(i);
        dump[prefix + "merge " + ColumnName(a.Col1) + std::to_string(a.Row1 + 1) + ":" + ColumnName(a.Col2) +
             std::to_string(a.Row2 + 1)] = "merged";
    }
    // Sizes as they take effect: a column or row without settings has the sheet's default.
    const int32_t defaultWidth = sheet.GetDefaultColWidth() * kWidthPerCharacter;
    // All 256 columns get a line, with or without settings of their own, so a width written out in
    // one file equals the same default width in another.
    for (int32_t c = 0; c < 256; ++c) {
        const xls::TXLSColumn* column = sheet.Columns().Column(c);
        dump[prefix + "col " + ColumnName(c)] = "width=" + std::to_string(column ? column->Width : defaultWidth) +
                                                (column && column->Hidden ? " hidden" : "");
    }
    const int32_t defaultHeight = sheet.GetDefaultRowHeight() & 0x7FFF;
    // Twips to whole points, rounded to the nearest: 255 gives 265 / 20 = 13.
    auto points = [](int32_t twips) { return std::to_string((twips + 10) / 20); };
    int32_t lastRow = sheet.GetLastRow();
    for (int32_t i = 0; i < sheet.Rows().Count(); ++i) {
        const xls::TXLSRow& row = sheet.Rows().Items(i);
        // A row below the last one extends the listing only if its height differs from the default
        // or it is hidden (bit 0x20). Row records that change nothing must not add lines.
        if ((row.Height & 0x7FFF) != defaultHeight || (row.Options & 0x20)) lastRow = std::max(lastRow, row.Row);
    }
    for (int32_t r = 0; r <= lastRow; ++r) {
        const xls::TXLSRow* row = sheet.Rows().Row(r);
        const bool hidden = row && (row->Options & 0x20);
        dump[prefix + "row " + std::to_string(r + 1)] =
            "height=" + points(row ? row->Height & 0x7FFF : defaultHeight) + (hidden ? " hidden" : "");
    }
    xls::TPrintSettings& p = sheet.PrintSettings();
    // Without printer data the scale, paper and orientation fields hold nothing: the page prints
    // portrait at 100%. The options show the orientation the page prints in.
    const bool noPrinterData = (sheet.Store().GetWord(xls::BIFF_SETUP, 10) & 0x04) != 0;
    // Portrait is set by hand here because the stored orientation does not count without printer
    // data.
    const xls::TPrintSetupOptions printOptions =
        noPrinterData ? xls::TPrintSetupOptions(p.GetOptions() | xls::psoPortrait) : p.GetOptions();
    std::string print = "header=\"" + Utf8(p.Header) + "\" footer=\"" + Utf8(p.Footer) + "\" margins=" +
                        Number(Margin(p.MarginLeft, 0.75)) + "," + Number(Margin(p.MarginRight, 0.75)) + "," +
                        Number(Margin(p.MarginTop, 1)) + "," + Number(Margin(p.MarginBottom, 1)) +
                        " options=" + std::to_string(printOptions);
    if (options.PaperSize && !noPrinterData) print += " paper=" + std::to_string(p.GetPaperSize());
    // Fitting to pages and scaling exclude each other, so only the one in effect is written, and a
    // scale left over in a fitted sheet makes no difference.
    if (sheet.GetWorkspaceOptions() & xls::woFitToPage)
        print += " fit=" + std::to_string(sheet.Store().GetWord(xls::BIFF_SETUP, 6)) + "x" +
                 std::to_string(sheet.Store().GetWord(xls::BIFF_SETUP, 8));
    else
        print += " scale=" + std::to_string(noPrinterData ? 100 : p.GetScalingFactor());
    // Breaks are written with their stored numbers, without the 1 added to rows in the keys.
    for (const xls::THorizPagebreak& b : p.HorizPagebreaks) print += " break-row" + std::to_string(b.Row);
    for (const xls::TVertPagebreak& b : p.VertPagebreaks) print += " break-col" + std::to_string(b.Col);
    dump[prefix + "print"] = print;
    xls::TDrwPictures& pictures = sheet.DrawingObjects().Pictures;
    for (int32_t i = 0; i < pictures.Count(); ++i) {
        xls::TDrwPicture& picture = pictures.Items(i);
        std::string line = "at " + ColumnName(picture.Col1()) + std::to_string(picture.Row1() + 1) + "+" +
                           Number(picture.Col1Offset()) + "," + Number(picture.Row1Offset()) + " to " +
                           ColumnName(picture.Col2()) + std::to_string(picture.Row2() + 1) + "+" +
                           Number(picture.Col2Offset()) + "," + Number(picture.Row2Offset());
        const int64_t id = picture.PictureId();
        // Picture ids count from 1 and the stored pictures from 0. An id outside the list leaves
        // the line with the position alone.
        if (id >= 1 && id <= book.MSOPictures().Count()) {
            const xls::TMSOPicture& stored = book.MSOPictures().GetItem(int32_t(id - 1));
            const std::vector<uint8_t>& data = stored.Data();
            // The hash stands for the picture's bytes. std::hash promises equal results only
            // within one run of the program, so a dump with pictures must be compared in the run
            // that made it and not kept for later.
            line += " kind=" + std::to_string(stored.Kind()) + " bytes=" + std::to_string(data.size()) + " hash=" +
                    std::to_string(std::hash<std::string_view>()(
                        std::string_view(reinterpret_cast<const char*>(data.data()), data.size())));
        }
        dump[prefix + "picture " + std::to_string(i)] = line;
    }
}

}  // namespace

// Takes zero-based indexes and gives the address as a person reads it, with the sheet's index in
// front: sheet 0, column 2, row 9 is "0!C10". DumpSheet stores cells under the same key, so a
// caller can use it to look one up or to skip it in DumpDifferences.
std::string CellKey(int32_t sheet, int32_t col, int32_t row)
{
    return std::to_string(sheet) + "!" + ColumnName(col) + std::to_string(row + 1);
}

// Sheets are numbered by position, so a sheet inserted before others moves all their lines to new
// keys.
TWorkbookDump DumpWorkbook(xls::TXLSWorkbook& book, const TDumpOptions& options)
{
    TWorkbookDump dump;
    for (int32_t s = 0; s < book.Sheets().Count(); ++s) DumpSheet(book, s, options, dump);
    return dump;
}

std::vector<std::string> DumpDifferences(const TWorkbookDump& a, const TWorkbookDump& b,
                                         const std::vector<std::string>& skipped)
{
    // The keys of both sides together, so that a line found on one side alone is reported too. The
    // set sorts them as text: "0!A10" comes before "0!A2".
    std::set<std::string> keys;
    for (const auto& [key, line] : a) keys.insert(key);
    for (const auto& [key, line] : b) keys.insert(key);
    std::vector<std::string> out;
    for (const std::string& key : keys) {
        // A skipped entry must match the whole key, with the sheet's index.
        if (std::find(skipped.begin(), skipped.end(), key) != skipped.end()) continue;
        const auto i = a.find(key), j = b.find(key);
        // A missing line shows as "-".
        const std::string left = i == a.end() ? "-" : i->second;
        const std::string right = j == b.end() ? "-" : j->second;
        if (left != right) out.push_back(key + "\n  was: " + left + "\n  now: " + right);
    }
    return out;
}

}  // namespace ov::test
