// Formula texts of workbooks written by LibreOffice Calc and Gnumeric against the texts their
// source script expects (tests/data/xls/remake-formula-fixtures.sh).
#include "workbook/reader/flagged_string.h"
#include "workbook/reader/formula_handler.h"
#include "workbook/reader/record_ids.h"
#include "workbook/reader/xls_stream.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace ov::xls {
namespace {

using test::DataPath;

std::u16string FromUtf8(const std::string& text)
{
    std::u16string out;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        uint32_t code = c;
        size_t extra = c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        if (extra) code = c & (extra == 2 ? 0x0F : 0x1F);
        // The size check ends a sequence cut off at the end of the text instead of reading past
        // it. Two bytes 0xC5 0xBC give (0x05 << 6) | 0x3C = 0x17C, the letter ż; one char16_t
        // comes from each sequence of one to three bytes.
        for (size_t k = 1; k <= extra && i + k < text.size(); ++k) code = (code << 6) | (text[i + k] & 0x3F);
        out += static_cast<char16_t>(code);
        i += extra + 1;
    }
    return out;
}

// The reverse of FromUtf8 for the same one to three byte range: 0x17C becomes 0xC5 0xBC again. The
// test compares in UTF-8 so that a mismatch prints as readable text.
std::string ToUtf8(const std::u16string& text)
{
    std::string out;
    for (char16_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Row -> expected text, from the file the fixture script wrote beside the workbooks.
std::map<int32_t, std::u16string> ExpectedTexts()
{
    std::map<int32_t, std::u16string> texts;
    std::ifstream in(DataPath("formula_texts.txt"));
    std::string line;
    while (std::getline(in, line)) {
        // The row number stands first on a line, so an expected text such as #N/A is not mistaken
        // for a comment here.
        if (line.empty() || line[0] == '#') continue;
        size_t tab = line.find('\t');
        texts[std::stoi(line.substr(0, tab))] = FromUtf8(line.substr(tab + 1));
    }
    return texts;
}

// Reads a little-endian word. There is no bounds check, so the caller must know that the record
// holds both bytes.
uint16_t Word(const std::vector<uint8_t>& data, size_t at)
{
    return static_cast<uint16_t>(data[at] | (data[at + 1] << 8));
}

// Until the workbook component reads formula cells, this walk gives the handler what the
// record reader will: the code page, sheet names, names and external references, and the
// shared formulas; it returns the text of each formula of column C of the first sheet.
std::map<int32_t, std::u16string> FormulaTexts(const std::string& file, TExcelVersion& version)
{
    TXLSStream stream;
    version = stream.OpenRead(DataPath(file));
    // The records are kept because decoding needs a second pass: a shared formula's record comes
    // after the first cell that uses it, so no cell can be decoded before the whole file has been
    // gone through.
    std::vector<TXLSRecord> records;
    for (TXLSRecord record; stream.ReadRecord(record, true);) records.push_back(record);

    TFormulaHandler handler;
    handler.SetVersion(version);
    handler.SetFormatSettings(TFormatSettings::English());
    std::vector<std::u16string> sheets;
    handler.OnSheetInfo = [&](int32_t, int32_t index, std::u16string& text, int32_t, int32_t) {
        // at() throws on an index outside the list, so a wrong sheet reference fails the test
        // instead of giving an empty name.
        text = sheets.at(static_cast<size_t>(index));
    };
    struct Shared {
        uint16_t Row1, Row2;
        uint8_t Col1, Col2;
        uint16_t Length;
        std::vector<uint8_t> Data;
    };
    std::vector<Shared> shared;
    int32_t sheet = -1;
    bool unicodeNames = false;
    for (const TXLSRecord& r : records) {
        const std::vector<uint8_t>& d = r.Data;
        switch (r.RecId) {
        case BIFF_BOF:
            ++sheet;
            break;
        case BIFF_CODEPAGE:
            if (version < xvExcel97) handler.SetCodePage(Word(d, 0));
            // Used by the sheet names below, so this record has to come before the BOUNDSHEET
            // records.
            unicodeNames = Word(d, 0) == 1200;
            break;
        case BIFF_BOUNDSHEET:
            if (version == xvExcel97) {
                // In BIFF8 the characters start after the flag byte at 7, whose bit 0 says that
                // they are 16-bit. In BIFF5 there is no flag: the byte at 6 counts the bytes that
                // start at 7.
                std::span<const uint8_t> chars(d.data() + 8, d.size() - 8);
                sheets.push_back(d[7] & 1 ? Utf16LEBytesToWide(chars) : WidenBytes(chars));
            } else {
                // Gnumeric's BIFF5 files name code page 1200 and hold a sheet name that is not
                // ASCII in UTF-16, counted in bytes, while their other texts stay 8-bit.
                std::span<const uint8_t> bytes(d.data() + 7, d[6]);
                size_t zeros = 0;
                // The odd bytes are the high halves of UTF-16LE units. The name is taken as wide
                // when at least half of them are zero: six letters, one of them not Latin-1, make
                // 12 bytes with 5 zeros, and 5 * 4 >= 12. An 8-bit name has no zeros and fails the
                // test.
                for (size_t i = 1; i < bytes.size(); i += 2) zeros += bytes[i] == 0;
                const bool wide = unicodeNames && bytes.size() % 2 == 0 && zeros * 4 >= bytes.size();
                sheets.push_back(wide ? Utf16LEBytesToWide(bytes) : ByteStringToWide(bytes, handler.CodePage()));
            }
            break;
        case BIFF_NAME:
            // Names are added in file order, which must be kept: name tokens refer to them by
            // position, counted from 1.
            handler.InternalNames().ReadName(d, version, handler.CodePage());
            break;
        case BIFF_SUPBOOK:
            handler.ExternalNames().ReadSupBook(d);
            break;
        case BIFF_EXTERNSHEET:
            if (version == xvExcel97)
                handler.ExternalNames().ReadExternSheet(d);
            else
                handler.ExternalNames().ReadExternSheet5(d, handler.CodePage());
            break;
        // An external name belongs to the SUPBOOK (BIFF8) or EXTERNSHEET (BIFF5) read last, so
        // these records can't be regrouped by kind.
        case BIFF_EXTERNNAME:
            if (version == xvExcel97)
                handler.ExternalNames().ReadExternName(d);
            else
                handler.ExternalNames().ReadExternName5(d, handler.CodePage());
            break;
        case BIFF_SHRFMLA:
        case BIFF_SHRFMLA_B5:
            // Rows are words and columns single bytes; the token length is at 8 and the tokens
            // start at 10.
            shared.push_back(
                {Word(d, 0), Word(d, 2), d[4], d[5], Word(d, 8), std::vector<uint8_t>(d.begin() + 10, d.end())});
            break;
        default:
            break;
        }
    }

    std::map<int32_t, std::u16string> texts;
    sheet = -1;
    for (const TXLSRecord& r : records) {
        if (r.RecId == BIFF_BOF) ++sheet;
        // The workbook globals open with the first BOF and count as 0, so 1 is the first
        // worksheet.
        if (r.RecId != BIFF_FORMULA || sheet != 1) continue;
        const std::vector<uint8_t>& d = r.Data;
        const int32_t row = Word(d, 0), col = Word(d, 2);
        if (col != 2) continue;
        // The tokens run to the end of the record, while the length at 20 covers the formula
        // proper; data after it, such as array constants, stays in the vector.
        std::vector<uint8_t> tokens(d.begin() + 22, d.end());
        size_t length = Word(d, 20);
        // Token 0x01 holds no formula of its own but points to a shared one. The length is tested
        // first because an empty formula has no token to look at.
        if (length > 0 && tokens[0] == 0x01) {
            for (const Shared& s : shared) {
                if (s.Row1 <= row && row <= s.Row2 && s.Col1 <= col && col <= s.Col2) {
                    // A copy is converted, not the shared entry, since the relative references
                    // come out differently for each cell of the range.
                    tokens = s.Data;
                    length = s.Length;
                    ConvertSharedFormula(version, tokens, length, row, col);
                    break;
                }
            }
        }
        // The handler counts worksheets from 0 without the globals, so the sheet counted as 1
        // above is passed as 0.
        texts[row] = handler.DecodeFormulaAt(tokens, length, 0, col, row);
    }
    return texts;
}

TEST(FormulaFixtures, TextsOfEveryWriterAndVersion)
{
    const std::map<int32_t, std::u16string> expected = ExpectedTexts();
    // A missing text file gives an empty map, with which the loop over the rows would check
    // nothing; the fixed count stops the test here instead.
    ASSERT_EQ(expected.size(), 25u);
    const std::pair<const char*, TExcelVersion> files[] = {
        {"formula_lo_biff8.xls", xvExcel97},
        {"formula_gnumeric_biff8.xls", xvExcel97},
        {"formula_gnumeric_biff5.xls", xvExcel50},
    };
    for (const auto& [file, wantedVersion] : files) {
        SCOPED_TRACE(file);
        TExcelVersion version = xvNone;
        const std::map<int32_t, std::u16string> texts = FormulaTexts(file, version);
        EXPECT_EQ(version, wantedVersion);
        // Catches formulas in the workbook that the text file doesn't list; the loop below finds
        // only the ones missing from the workbook.
        EXPECT_EQ(texts.size(), expected.size());
        for (const auto& [row, text] : expected) {
            auto found = texts.find(row);
            ASSERT_NE(found, texts.end()) << "row " << row;
            EXPECT_EQ(ToUtf8(found->second), ToUtf8(text)) << "row " << row;
        }
    }
}

}  // namespace
}  // namespace ov::xls
