// Tests of fonts, formats, shared strings and merged cells of real programs' workbooks.
// Expected values are what tests/data/xls/remake-fixtures.sh told the programs to write.
#include "workbook/reader/cell_format.h"
#include "workbook/reader/flagged_string.h"
#include "workbook/reader/merged_cells.h"
#include "workbook/reader/record_reader.h"
#include "workbook/reader/rk_number.h"
#include "workbook/reader/shared_strings.h"
#include "workbook/reader/xls_encryption.h"
#include "workbook/reader/xls_stream.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace ov::xls {
namespace {

// --- What the fixtures were made from ----------------------------------------------------

std::u16string Utf16Long()
{
    // Each round adds 7 + 4 + 2 = 13 characters, so the text has 9100, too many for one record.
    // The running number makes every piece different, so a part lost or repeated at a CONTINUE
    // boundary changes the text.
    std::u16string text;
    char digits[8];
    for (int i = 1; i <= 700; ++i) {
        std::snprintf(digits, sizeof digits, "%04d", i);
        text += u"\u017Ad\u017Ab\u0142o ";  // "źdźbło "
        for (const char* d = digits; *d; ++d) text += char16_t(*d);
        text += u"; ";
    }
    return text;
}

std::u16string AsciiLong()
{
    // 12 characters a round, 9600 in all, and none above 0x7F, so a writer can store it with one
    // byte per character, unlike the text above.
    std::u16string text;
    char part[16];
    for (int i = 1; i <= 800; ++i) {
        std::snprintf(part, sizeof part, "ascii %05d ", i);
        for (const char* c = part; *c; ++c) text += char16_t(*c);
    }
    return text;
}

// Red is in the lowest byte and blue in the third, so 0x0000FF is red.
constexpr TColorRef kBlack = 0x000000, kRed = 0x0000FF, kBlue = 0xFF0000, kGreen = 0x008000;

// Size20 counts twentieths of a point: 200 is 10 points.
struct TToldFont {
    const char16_t* Name;
    int32_t Size20;
    bool Bold, Italic;
    TColorRef Color;
};
const TToldFont kPlain {u"Arial", 200, false, false, kBlack};

// Format decides which value is compared: Text when it is null, Number otherwise.
struct TToldCell {
    int32_t Row, Col;
    std::u16string Text;  // empty for numbers
    double Number;
    TToldFont Font;
    const char16_t* Format;  // number format; null for text cells
};

std::vector<TToldCell> ToldCells()
{
    const TToldFont red {u"Times New Roman", 280, true, false, kRed};
    const TToldFont blue {u"Courier New", 240, false, true, kBlue};
    const TToldFont green {u"Arial", 160, true, true, kGreen};
    return {
        {0, 0, u"Za\u017C\u00F3\u0142\u0107 g\u0119\u015Bl\u0105 ja\u017A\u0144", 0, red, nullptr},
        {1, 0, u"\u0141\u00F3d\u017A", 0, blue, nullptr},
        {2, 0, u"\u0141\u00F3d\u017A", 0, blue, nullptr},
        {5, 0, u"\u0141\u00F3d\u017A", 0, blue, nullptr},
        {3, 0, Utf16Long(), 0, kPlain, nullptr},
        {4, 0, AsciiLong(), 0, kPlain, nullptr},
        {7, 0, u"Krak\u00F3w", 0, green, nullptr},
        {0, 1, u"Scalone kom\u00F3rki", 0, kPlain, nullptr},
        {0, 3, u"", 1234.5, kPlain, u"0.00"},
        {1, 3, u"", 1234.5, kPlain, u"#,##0"},
        {2, 3, u"", 0.25, kPlain, u"0%"},
        {3, 3, u"", 3.14159, kPlain, u"0.000"},
        {4, 3, u"", 1234.5, kPlain, u"#,##0.00 z\u0142"},
        {5, 3, u"", 45351, kPlain, u"YYYY-MM-DD"},  // 2024-02-29
    };
}
const std::u16string kRichText = u"Zwyk\u0142y i pogrubiony";  // from character 9 in bold
// Counted from 0: the first word takes 0 to 5, "i" is 7, and "p" is 9. The string sits in row 6,
// column 0, which ToldCells leaves out because its font changes within the cell.
constexpr uint32_t kBoldFrom = 9;

// A version-5 file keeps 8-bit text in its code page (here Western): every character
// outside it became "?".
std::u16string InCodePage(const std::u16string& text, bool eightBit)
{
    // One character is replaced by one, so lengths and run positions such as kBoldFrom stay valid.
    // U+00F3 survives while U+0142 becomes "?".
    std::u16string out = text;
    if (eightBit)
        for (char16_t& c : out)
            if (c > 0xFF) c = u'?';
    return out;
}

// Number format texts as the programs spell them: quotes and escapes dropped, lower case.
std::u16string FormatKey(std::u16string_view text)
{
    std::u16string key;
    for (char16_t c : text) {
        if (c == u'"' || c == u'\\') continue;
        key += (c >= u'A' && c <= u'Z') ? char16_t(c - u'A' + u'a') : c;
    }
    return key;
}

// --- Reading the records into the model --------------------------------------------------

using test::U16;
using test::U32;
double F64(const std::vector<uint8_t>& d, size_t at)
{
    // The low half comes first. The high half must be widened before the shift, since shifting a
    // 32-bit value by 32 is undefined.
    uint64_t bits = U32(d, at) | uint64_t(U32(d, at + 4)) << 32;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// SSTIndex of -1 means the text, if there is one, is in Text. The field is wider than the file's
// 32-bit index, so no real index can be taken for -1.
struct TFixtureCell {
    uint16_t XF = 0;
    bool IsText = false;
    int64_t SSTIndex = -1;  // LABELSST cells
    std::u16string Text;  // LABEL and RSTRING cells
    double Number = 0;
    std::vector<std::pair<uint32_t, uint16_t>> Runs;  // RSTRING: first character, font
};

// Loads a whole workbook in its constructor; the tests then only query it. Fonts is declared
// before Formats and SST, which are given its address, so it is destroyed after them.
struct TBook {
    TExcelVersion Version = xvNone;
    TXFonts Fonts;
    TXLSPalette Palette;
    std::unique_ptr<TCellFormats> Formats;
    std::unique_ptr<TSST2> SST;
    TMergedCells Merged;
    // Keyed by row, then column, with no sheet number, which is enough because each fixture has
    // one sheet.
    std::map<std::pair<int32_t, int32_t>, TFixtureCell> Cells;

    TBook(const std::string& name, const std::u16string& password)
    {
        Fonts.Clear();
        Formats = std::make_unique<TCellFormats>(&Fonts);
        Formats->Clear();
        Formats->NumberFormats().Reset();
        SST = std::make_unique<TSST2>(&Fonts);
        TXLSStream stream;
        Version = stream.OpenRead(std::string(OV_TEST_DATA) + "/xls/" + name);
        TXLSRecordReader reader({Fonts, *Formats, *SST, Palette, Merged});
        // Both callbacks must be set before ReadRecords, which does the reading. They capture the
        // constructor's argument and this, which is fine as the reader does not outlive the
        // constructor.
        reader.OnPassword = [&](std::u16string& p) { p = password; };
        reader.OnOtherRecord = [this](const TXLSRecord& record) { HandleCell(record); };
        reader.ReadRecords(stream, Version);
    }

    // Sets end to the first byte after the characters, where an RSTRING has its runs. Version 8
    // puts a flags byte first, whose bit 0 means two bytes per character: five wide characters at
    // 8 end at 8 + 1 + 10 = 19. Version 5 has no flags byte, so they would end at 13.
    std::u16string CellString(const std::vector<uint8_t>& d, size_t at, uint16_t count, size_t& end) const
    {
        if (Version == xvExcel97) {
            std::span<const uint8_t> rest(d.data() + at, d.size() - at);
            end = at + 1 + size_t(count) * ((d.at(at) & 1) ? 2 : 1);
            return ReadFlaggedString(rest, count);
        }
        end = at + count;
        return WidenBytes(std::span<const uint8_t>(d.data() + at, count));
    }

    // The cells, which the model does not hold yet.
    void HandleCell(const TXLSRecord& r)
    {
        const std::vector<uint8_t>& d = r.Data;
        // Reads the row, column and XF words that open a single-cell record, which leaves the
        // value at byte 6. It is called only inside the cases, because it adds a cell to the map
        // and other records do not begin this way.
        auto cell = [&]() -> TFixtureCell& {
            TFixtureCell& c = Cells[{U16(d, 0), U16(d, 2)}];
            c.XF = U16(d, 4);
            return c;
        };
        switch (r.RecId) {
        case BIFF_LABELSST: {
            TFixtureCell& c = cell();
            c.IsText = true;
            c.SSTIndex = U32(d, 6);
            break;
        }
        case BIFF_LABEL:
        case BIFF_RSTRING: {  // a LABEL followed by its formatting runs
            TFixtureCell& c = cell();
            c.IsText = true;
            size_t end = 0;
            c.Text = CellString(d, 8, U16(d, 6), end);
            if (r.RecId == BIFF_RSTRING) {
                // Version 8 has a 16-bit run count and two 16-bit words per run, version 5 a byte
                // count and two bytes per run: two runs take 10 bytes or 5. The position comes
                // from CellString, so the text must be read first.
                bool wide = Version == xvExcel97;
                size_t count = wide ? U16(d, end) : d.at(end);
                size_t at = end + (wide ? 2 : 1);
                for (size_t i = 0; i < count; ++i, at += wide ? 4 : 2)
                    c.Runs.push_back(wide ? std::pair<uint32_t, uint16_t> {U16(d, at), U16(d, at + 2)}
                                          : std::pair<uint32_t, uint16_t> {d.at(at), d.at(at + 1)});
            }
            break;
        }
        case BIFF_NUMBER:
            cell().Number = F64(d, 6);
            break;
        case BIFF_RK:
            cell().Number = DecodeRK(U32(d, 6));
            break;
        case BIFF_MULRK:  // row, first column, (XF, RK) per column, last column
            // The last two bytes hold the last column and are kept out of the loop. Three cells
            // make 4 + 18 + 2 = 24 bytes: at takes 4, 10 and 16, and stops at 22.
            for (size_t at = 4, col = U16(d, 2); at + 6 <= d.size() - 2; at += 6, ++col) {
                TFixtureCell& c = Cells[{U16(d, 0), int32_t(col)}];
                c.XF = U16(d, at);
                c.Number = DecodeRK(U32(d, at + 2));
            }
            break;
        default:
            break;
        }
    }

    std::u16string Text(const TFixtureCell& c) const
    {
        // Shared strings are looked up on each call; LABEL and RSTRING cells carry their own text.
        return c.SSTIndex >= 0 ? SST->GetText(*SST->Entry(uint32_t(c.SSTIndex))) : c.Text;
    }
};

struct TModelFixture {
    const char* Name;
    const char16_t* Password;
    TExcelVersion Version;
    int32_t SharedStrings;  // distinct texts in the shared string table; 0 without one
    bool RichInSST;  // the formatted string is a shared string, else an RSTRING cell
};

// ToldCells has six distinct texts. The formatted string makes the seventh where it is shared;
// where it is an RSTRING cell the table keeps six.
const TModelFixture kModelFixtures[] = {
    {"fixture_lo_biff8.xls", u"", xvExcel97, 7, true},
    {"fixture_lo_biff8_password.xls", u"password", xvExcel97, 7, true},
    {"fixture_gnumeric_biff8.xls", u"", xvExcel97, 6, false},
    {"fixture_gnumeric_biff5.xls", u"", xvExcel50, 0, false},
};

TEST(FixtureModel, CellTextsFontsAndNumberFormatsAreTheOnesTold)
{
    for (const TModelFixture& f : kModelFixtures) {
        SCOPED_TRACE(f.Name);
        TBook book(f.Name, f.Password);
        // A failed ASSERT leaves the whole test, so later fixtures are not tried either.
        ASSERT_EQ(book.Version, f.Version);
        const bool eightBit = f.Version == xvExcel50;
        for (const TToldCell& told : ToldCells()) {
            SCOPED_TRACE(testing::Message() << "row " << told.Row << " column " << told.Col);
            auto it = book.Cells.find({told.Row, told.Col});
            ASSERT_NE(it, book.Cells.end());
            const TFixtureCell& cell = it->second;
            if (told.Format == nullptr) {
                ASSERT_TRUE(cell.IsText);
                // Compared inside EXPECT_TRUE, so a failure does not print texts of over 9000
                // characters.
                EXPECT_TRUE(book.Text(cell) == InCodePage(told.Text, eightBit));
            } else {
                EXPECT_FALSE(cell.IsText);
                EXPECT_DOUBLE_EQ(cell.Number, told.Number);
            }

            // Must stop the test on failure, as the next line uses XF as an index.
            ASSERT_LT(cell.XF, book.Formats->Count());
            const TCellFormat& format = book.Formats->Items(cell.XF);
            const TXFont& font = format.Font();
            EXPECT_TRUE(font.Name == told.Font.Name);
            EXPECT_EQ(font.Size20, told.Font.Size20);
            EXPECT_EQ((font.Style & fsBold) != 0, told.Font.Bold);
            EXPECT_EQ((font.Style & fsItalic) != 0, told.Font.Italic);
            // The font's colour is resolved through the workbook's own palette before it is
            // compared with the RGB value told.
            EXPECT_EQ(PaletteColor(book.Palette, font.Color), told.Font.Color);

            // The told format goes through the code page too: in version 5 its U+0142 is expected
            // as "?".
            if (told.Format != nullptr) {
                EXPECT_TRUE(FormatKey(book.Formats->NumberFormats().Text(format.GetNumberFormatIndex())) ==
                            FormatKey(InCodePage(told.Format, eightBit)))
                    << "number format " << format.GetNumberFormatIndex();
            }
        }
    }
}

TEST(FixtureModel, SharedStringsHoldEachTextOnce)
{
    for (const TModelFixture& f : kModelFixtures) {
        if (f.SharedStrings == 0) continue;
        SCOPED_TRACE(f.Name);
        TBook book(f.Name, f.Password);
        EXPECT_EQ(book.SST->EntryCount(), f.SharedStrings);
        std::set<int64_t> used;
        for (const auto& [where, cell] : book.Cells)
            if (cell.SSTIndex >= 0) used.insert(cell.SSTIndex);
        // As many different indexes in use as there are entries: no entry is left without a cell.
        EXPECT_EQ(int32_t(used.size()), f.SharedStrings);
        // LibreOffice counts every use in the table's header (Gnumeric writes the number of
        // distinct texts there).
        if (std::string(f.Name).starts_with("fixture_lo_")) {
            // Eight text cells of ToldCells and the formatted string make nine uses: seven
            // distinct texts, one of them used three times.
            EXPECT_EQ(book.SST->TotalCount(), 9u);
        }
        // The three cells of the repeated text name one entry.
        int64_t lodz = book.Cells.at({1, 0}).SSTIndex;
        // Without this check three cells that are not shared strings would pass as equal, all
        // holding -1.
        EXPECT_GE(lodz, 0);
        EXPECT_EQ(book.Cells.at({2, 0}).SSTIndex, lodz);
        EXPECT_EQ(book.Cells.at({5, 0}).SSTIndex, lodz);
        // Each long text was split across CONTINUE records by the program.
        for (int32_t row : {3, 4}) {
            const TSSTEntry& entry = *book.SST->Entry(uint32_t(book.Cells.at({row, 0}).SSTIndex));
            // A loose lower bound: the texts have 9100 and 9600 characters, so even one byte each
            // is far above it.
            EXPECT_GT(entry.CharBytes(), 2000u);
            EXPECT_EQ(entry.Runs.size(), 0u);
        }
    }
}

TEST(FixtureModel, FormattedStringKeepsItsBoldRun)
{
    for (const TModelFixture& f : kModelFixtures) {
        SCOPED_TRACE(f.Name);
        TBook book(f.Name, f.Password);
        const TFixtureCell& cell = book.Cells.at({6, 0});
        EXPECT_TRUE(book.Text(cell) == InCodePage(kRichText, f.Version == xvExcel50));
        // The run starting at "pogrubiony" uses a bold font; the text before it is the
        // cell's own plain font.
        EXPECT_EQ(book.Formats->Items(cell.XF).Font().Style & fsBold, 0);
        // Brings both storage forms to one shape, first character and font. The pointers lead into
        // book and are valid only while it lives.
        std::vector<std::pair<uint32_t, const TXFont*>> runs;
        if (f.RichInSST) {
            const TSSTEntry& entry = *book.SST->Entry(uint32_t(cell.SSTIndex));
            EXPECT_NE(entry.Kind & sstRuns, 0);
            for (int32_t i = 0; i < int32_t(entry.Runs.size()); ++i)
                runs.emplace_back(book.SST->RunPtr(entry, i).FirstChar, book.SST->RunPtr(entry, i).Font);
        } else {
            for (const auto& [first, font] : cell.Runs) runs.emplace_back(first, &book.Fonts.Items(font));
        }
        // Programs may also open with a run of the plain font at character 0.
        auto fontAt = [&](uint32_t ch) {
            // The last run starting at or before ch wins, so runs must be in ascending order. With
            // runs at 0 and 9, character 8 gets the first font and character 9 the second; before
            // any run the cell's own font applies.
            const TXFont* font = &book.Formats->Items(cell.XF).Font();
            for (const auto& [first, runFont] : runs)
                if (first <= ch) font = runFont;
            return font;
        };
        bool boldStarts = false;
        // Only the position is tested here; the loop below tests that the font from there on is
        // bold.
        for (const auto& run : runs) boldStarts |= run.first == kBoldFrom;
        EXPECT_TRUE(boldStarts);
        // Characters 0 to 8 must be plain and 9 to 18 bold, all at the same size.
        for (uint32_t ch = 0; ch < kRichText.size(); ++ch) {
            SCOPED_TRACE(ch);
            EXPECT_EQ((fontAt(ch)->Style & fsBold) != 0, ch >= kBoldFrom);
            EXPECT_EQ(fontAt(ch)->Size20, 200);
        }
    }
}

TEST(FixtureModel, MergedAreaIsTheOneTold)
{
    for (const TModelFixture& f : kModelFixtures) {
        SCOPED_TRACE(f.Name);
        TBook book(f.Name, f.Password);
        ASSERT_EQ(book.Merged.Count(), 1);
        // B1:C2: every cell of it gives the whole area, cells beside it only themselves.
        for (int32_t col : {1, 2})
            for (int32_t row : {0, 1}) EXPECT_EQ(book.Merged.CellMergedBounds(col, row), (TAreaRect {1, 0, 2, 1}));
        // D2 and B3 touch the area on its right and lower edges, so bounds one too large would
        // show here.
        EXPECT_EQ(book.Merged.CellMergedBounds(3, 1), (TAreaRect {3, 1, 3, 1}));
        EXPECT_EQ(book.Merged.CellMergedBounds(1, 2), (TAreaRect {1, 2, 1, 2}));
    }
}

}  // namespace
}  // namespace ov::xls
