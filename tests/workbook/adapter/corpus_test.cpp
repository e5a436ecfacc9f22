// Every version-8 workbook of the fixtures against what python3-xlrd read from it (the
// *.xlrd.txt dumps that remake-fixtures.sh writes): values, formats, widths, heights, merges.
// And the files the record model must refuse, with their messages.
#include "platform/core/unicode.h"
#include "workbook/adapter/rec_error.h"
#include "workbook/adapter/workbook.h"
#include "workbook/adapter/xls_adapter.h"
#include "workbook/adapter/xls_storage.h"
#include "platform/core/memory_stream.h"
#include "tests/workbook/adapter/rec_bytes.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace ov::xlsrec {
namespace {

using test::kXlsData;

// Splits at tabs and undoes backslash escapes in one pass, so an escaped tab or line end stays
// inside its field. Empty fields are kept, and an empty line still gives one empty field, so the
// caller may read f[0] without a check.
std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::string field;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (c == '\t') {
            fields.push_back(field);
            field.clear();
        } else if (c == '\\' && i + 1 < line.size()) {
            // The character after the backslash is consumed here: n gives a line feed, t a tab,
            // and any other stands for itself, so two backslashes give one. A lone backslash at
            // the end of the line fails the length test and is kept.
            char e = line[++i];
            field += e == 'n' ? '\n' : (e == 't' ? '\t' : e);
        } else {
            field += c;
        }
    }
    fields.push_back(field);
    return fields;
}

// Makes each sheet active in turn and leaves the match active. The corpus test depends on that
// side effect: the lines after a sheet line are checked against whichever sheet this left active.
// Returns 0 when no name matches.
int32_t SheetByName(TXLSFile& file, const std::u16string& name)
{
    for (int32_t i = 1; i <= file.GetSheetCount(); ++i) {
        file.SetActiveSheet(i);
        if (file.GetActiveSheetName() == name) return i;
    }
    return 0;
}

class CorpusAgainstXlrd : public ::testing::TestWithParam<const char*> { };

TEST_P(CorpusAgainstXlrd, ReadsWhatXlrdReads)
{
    const std::string name = GetParam();
    TXLSAdapter adapter;
    TXLSImport import;
    import.Adapter = &adapter;
    import.OpenFile(kXlsData + name);
    auto& file = static_cast<TXLSFile&>(import.File());
    std::ifstream dump(kXlsData + name + ".xlrd.txt");
    ASSERT_TRUE(dump) << name;
    std::string line;
    int checked = 0;
    while (std::getline(dump, line)) {
        std::vector<std::string> f = Fields(line);
        SCOPED_TRACE(name + ": " + line);
        if (f[0] == "sheet") {
            // An ASSERT, because with the wrong sheet active every later comparison would be
            // meaningless. The continue below also keeps sheet lines out of the checked count.
            ASSERT_GT(SheetByName(file, Utf8ToUtf16(f[2])), 0);
            continue;
        }
        if (f[0] == "cell") {
            // The dump counts rows and columns from 0 and the adapter from 1, so the dump's cell
            // 0, 0 is read as row 1, column 1.
            int32_t row = std::stoi(f[1]) + 1, col = std::stoi(f[2]) + 1;
            TXlsCellValue cell = file.GetCellValueX(row, col);
            EXPECT_EQ(cell.XF, std::stoi(f[5]));
            const std::string& kind = f[3];
            if (kind == "n") {
                // The ASSERT leaves the test on a wrong type, so the std::get below cannot throw
                // and hide which dump line failed.
                ASSERT_TRUE(std::holds_alternative<double>(cell.Value));
                // Compared exactly, without a tolerance, so the dump must hold enough digits for
                // strtod to give back the same double.
                EXPECT_EQ(std::get<double>(cell.Value), std::strtod(f[4].c_str(), nullptr));
            } else if (kind == "s" && f[4].empty() && cell.IsFormula) {
                // A formula result of the empty kind: xlrd reads it as an empty text.
                EXPECT_TRUE(std::holds_alternative<std::monostate>(cell.Value) ||
                            std::get<std::u16string>(cell.Value).empty());
            } else if (kind == "s") {
                ASSERT_TRUE(std::holds_alternative<std::u16string>(cell.Value));
                EXPECT_EQ(Utf16ToUtf8(std::get<std::u16string>(cell.Value)), f[4]);
            } else if (kind == "b") {
                ASSERT_TRUE(std::holds_alternative<bool>(cell.Value));
                EXPECT_EQ(std::get<bool>(cell.Value), f[4] == "1");
            } else if (kind == "e") {
                // A cell's error and a formula's cached error alike: the error's text.
                ASSERT_TRUE(std::holds_alternative<std::u16string>(cell.Value));
                EXPECT_EQ(Utf16ToUtf8(std::get<std::u16string>(cell.Value)), f[4]);
            } else {
                EXPECT_TRUE(std::holds_alternative<std::monostate>(cell.Value));
            }
        } else if (f[0] == "format") {
            // Format indexes are passed on as they stand, unlike rows and columns, which are
            // shifted by one.
            TAdapterFormat format;
            file.GetFormatList(std::stoi(f[1]), format);
            EXPECT_EQ(Utf16ToUtf8(format.Format), f[2]);
        } else if (f[0] == "colwidth") {
            EXPECT_EQ(file.GetColumnWidth(std::stoi(f[1]) + 1), std::stoi(f[2]));
        } else if (f[0] == "rowheight") {
            EXPECT_EQ(file.GetRowHeight(std::stoi(f[1]) + 1), std::stoi(f[2]));
            // The dump's flag has the opposite sense: "0" means the height is automatic.
            EXPECT_EQ(file.GetAutoRowHeight(std::stoi(f[1]) + 1), f[3] == "0");
        } else if (f[0] == "merge") {
            // Rows come before columns, 0-based with both ends included: 1, 2, 0, 3 becomes rows 2
            // to 3 and columns 1 to 4.
            int32_t top = std::stoi(f[1]) + 1, bottom = std::stoi(f[2]) + 1;
            int32_t left = std::stoi(f[3]) + 1, right = std::stoi(f[4]) + 1;
            TXlsRect range;
            // Asked with the bottom right cell, so a lookup that knows a merged range only by its
            // top left cell fails here.
            file.GetCellMergedBounds(bottom, right, range);
            EXPECT_EQ(range.Left, left);
            EXPECT_EQ(range.Top, top);
            EXPECT_EQ(range.Right, right);
            EXPECT_EQ(range.Bottom, bottom);
        }
        ++checked;
    }
    // Without this an empty dump, or one with sheet lines only, would pass without comparing
    // anything.
    EXPECT_GT(checked, 0);
}

INSTANTIATE_TEST_SUITE_P(Version8, CorpusAgainstXlrd,
                         ::testing::Values("recmodel_xlwt.xls", "recmodel_lo.xls", "1904_1904.xls", "ErrorTypes.xls",
                                           "RkNumber.xls", "defined_names_simple.xls", "fixture_gnumeric_biff8.xls",
                                           "fixture_lo_biff8.xls", "formulae_test_simple.xls", "merge_cells.xls",
                                           "number_format.xls", "xlrd_Formate.xls", "xlrd_ragged.xls"),
                         [](const auto& info) {
                             std::string n = info.param;
                             // Test names may hold only letters, digits and underscores, so
                             // merge_cells.xls becomes merge_cells_xls. Names that differ only in
                             // the replaced characters would clash.
                             for (char& c : n) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return n;
                         });

// A file that must not open, with the error code and the text expected. A "%s" in Message is
// replaced by the full path before the comparison.
struct TRefusal {
    const char* File;
    int32_t Code;
    const char* Message;
};

class Refusals : public ::testing::TestWithParam<TRefusal> { };

TEST_P(Refusals, EndInTheirMessage)
{
    TXLSAdapter adapter;
    TXLSImport import;
    import.Adapter = &adapter;
    const TRefusal& refusal = GetParam();
    std::string path = kXlsData + refusal.File;
    try {
        import.OpenFile(path);
        // Reached only when no exception came; FAIL then leaves the test. An exception of another
        // type is not caught below, and the test framework reports it as a failure.
        FAIL() << refusal.File << " opened";
    } catch (const EXlsRecError& e) {
        EXPECT_EQ(e.Code(), refusal.Code) << e.what();
        std::string expected = refusal.Message;
        size_t at = expected.find("%s");
        if (at != std::string::npos) expected.replace(at, 2, path);
        EXPECT_EQ(e.what(), expected);
    }
    EXPECT_FALSE(import.GetIsLoaded());
}

// No name generator is given, so the tests are numbered by their place in the list, and an entry
// put in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Files, Refusals,
    ::testing::Values(TRefusal {"biff5_RkNumber.xls", 65205, "Can't open Stream \"Workbook\""},
                      TRefusal {"biff5_merge_cells.xls", 65205, "Can't open Stream \"Workbook\""},
                      TRefusal {"biff5_number_format.xls", 65205, "Can't open Stream \"Workbook\""},
                      TRefusal {"fixture_gnumeric_biff5.xls", 65205, "Can't open Stream \"Workbook\""},
                      TRefusal {"password_2002_128_strong.xls", 65183, "File is password protected"},
                      TRefusal {"fixture_lo_biff8_password.xls", 65183, "File is password protected"},
                      TRefusal {"crlf_CRLFX5_2.XLS", 65201, "The file \"%s\" is invalid"},
                      TRefusal {"crlf_CRLFX5_3.XLS", 65201, "The file \"%s\" is invalid"},
                      TRefusal {"crlf_CRLFX5_4.XLS", 65201, "The file \"%s\" is invalid"},
                      TRefusal {"no_such_file.xls", 0, "Can't find the file \"%s\""}));

TEST(Storage, DamagedCompoundDocumentAndBareStreams)
{
    TMemoryStream file;
    file.LoadFromFile(kXlsData + "recmodel_lo.xls");
    // 1536 is three times 512: the compound document's header and little more, so the sectors that
    // the header points to further on are gone.
    std::vector<uint8_t> bytes(file.Bytes().begin(), file.Bytes().begin() + 1536);
    TXLSAdapter adapter;
    TXLSFile cut(&adapter);
    try {
        cut.OpenCompoundBytes(bytes);
        FAIL();
    } catch (const EXlsRecError& e) {
        EXPECT_EQ(e.Code(), rmCantReadFile);
        // Bytes opened from memory have no path, so the message carries the word memory where a
        // file name would stand.
        EXPECT_STREQ(e.what(), "Can't read file \"memory\"");
    }
    // The whole document from memory reads as the file does.
    TXLSFile whole(&adapter);
    whole.OpenCompoundBytes(std::vector<uint8_t>(file.Bytes().begin(), file.Bytes().end()));
    EXPECT_EQ(whole.GetSheetCount(), 2);
    TXlsStorageList list;
    list.LoadFrom(kXlsData + "recmodel_lo.xls");
    EXPECT_GT(list.GetStream(u"WORKBOOK").GetSize(), 0);  // found in any letter case
    // The fixture keeps its records in the stream "Workbook", so asking for "Book" must fail with
    // a code instead of giving an empty stream.
    EXPECT_EQ(test::FailureCode([&] { list.GetStream(u"Book"); }), rmCantOpenStream);
}

}  // namespace
}  // namespace ov::xlsrec
