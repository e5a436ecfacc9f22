// Tests of the record stream on workbooks written by real spreadsheet programs.
// Record sequences of BIFF8 and BIFF5 files, their workbook stream as a plain file, RC4.
#include "workbook/reader/xls_encryption.h"
#include "workbook/reader/xls_stream.h"

#include "platform/core/compound_file.h"
#include "platform/core/compound_writer.h"
#include "tests/platform/core/temp_folder.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ov::xls {
namespace {

std::string FixturePath(const char* name)
{
    return std::string(OV_TEST_DATA) + "/xls/" + name;
}

using test::U32;
using test::U16;

// Every record of an opened stream; a FILEPASS record switches decryption on with password.
std::vector<TXLSRecord> ReadAll(TXLSStream& stream, TExcelVersion version, bool join,
                                const std::u16string& password = u"")
{
    std::vector<TXLSRecord> records;
    TXLSRecord record;
    while (stream.ReadRecord(record, join)) {
        records.push_back(record);
        if (record.RecId == BIFF_FILEPASS)
            StartFilePassDecryption(stream, record.Data, version, [&](std::u16string& p) { p = password; });
    }
    return records;
}

struct TRecordFixture {
    const char* Name;
    TExcelVersion Version;
    uint16_t BofVersion;  // version word of the BOF records
    int32_t MaxRecordLength;  // longest record the writer may make
    uint16_t SplitRecord;  // the record whose long data goes on in CONTINUE records
    const char16_t* Password;  // empty when the file is not encrypted
};

const TRecordFixture kRecordFixtures[] = {
    {"fixture_lo_biff8.xls", xvExcel97, 0x0600, XLS_MAX_RECORD_LENGTH_97, BIFF_SST, u""},
    {"fixture_lo_biff8_password.xls", xvExcel97, 0x0600, XLS_MAX_RECORD_LENGTH_97, BIFF_SST, u"password"},
    {"fixture_gnumeric_biff8.xls", xvExcel97, 0x0600, XLS_MAX_RECORD_LENGTH_97, BIFF_SST, u""},
    // BIFF5 has no shared strings: the two long texts are LABEL records with CONTINUE records.
    {"fixture_gnumeric_biff5.xls", xvExcel50, 0x0500, XLS_MAX_RECORD_LENGTH_50, BIFF_LABEL, u""},
};

TEST(FixtureRecords, SequencesOfEveryFixture)
{
    for (const TRecordFixture& f : kRecordFixtures) {
        SCOPED_TRACE(f.Name);
        TXLSStream stream;
        ASSERT_EQ(stream.OpenRead(FixturePath(f.Name)), f.Version);
        std::vector<TXLSRecord> records = ReadAll(stream, f.Version, false, f.Password);
        ASSERT_GE(records.size(), 10u);

        // Records follow each other without gaps, none longer than the writer may make, and
        // CONTINUE records only go on with the record that has long data.
        int64_t next = 0;
        uint16_t continued = 0;
        int32_t continues = 0;
        std::vector<int64_t> bofs;
        for (const TXLSRecord& r : records) {
            EXPECT_EQ(r.Offset, next);
            EXPECT_LE(int32_t(r.Data.size()), f.MaxRecordLength) << std::hex << r.RecId;
            next = r.Offset + 4 + int64_t(r.Data.size());
            if (r.RecId == BIFF_CONTINUE) {
                EXPECT_EQ(continued, f.SplitRecord);
                ++continues;
            } else {
                continued = r.RecId;
            }
            if (r.RecId == BIFF_BOF) {
                ASSERT_GE(r.Data.size(), 4u);
                EXPECT_EQ(U16(r.Data, 0), f.BofVersion);
                bofs.push_back(r.Offset);
            }
        }
        EXPECT_LE(next, stream.Size());
        EXPECT_GT(continues, 2);
        // The workbook globals, then the one sheet, each closed by EOF.
        ASSERT_EQ(bofs.size(), 2u);
        EXPECT_EQ(bofs[0], 0);
        EXPECT_EQ(U16(records.front().Data, 2), 0x0005);
        EXPECT_EQ(records.back().RecId, BIFF_EOF);
        // The sheet's entry in the globals gives the stream offset of the sheet's BOF; in the
        // encrypted file that offset is encrypted too, so this also checks the decryption.
        int32_t sheets = 0;
        for (const TXLSRecord& r : records)
            if (r.RecId == BIFF_BOUNDSHEET) {
                EXPECT_EQ(int64_t(U32(r.Data, 0)), bofs[1]);
                ++sheets;
            }
        EXPECT_EQ(sheets, 1);

        // Joined, the same data comes as fewer records, each CONTINUE piece marked.
        TXLSStream again;
        again.OpenRead(FixturePath(f.Name));
        std::vector<TXLSRecord> joined = ReadAll(again, f.Version, true, f.Password);
        EXPECT_EQ(joined.size() + size_t(continues), records.size());
        size_t at = 0;
        for (const TXLSRecord& r : joined) {
            ASSERT_LT(at, records.size());
            EXPECT_EQ(r.Offset, records[at].Offset);
            std::vector<uint8_t> data = records[at].Data;
            for (uint32_t start : r.ContinueStarts) {
                ++at;
                ASSERT_EQ(records.at(at).RecId, BIFF_CONTINUE);
                EXPECT_EQ(start, data.size());
                data.insert(data.end(), records[at].Data.begin(), records[at].Data.end());
            }
            EXPECT_EQ(r.Data, data) << std::hex << r.RecId;
            ++at;
        }
    }
}

// The bytes of a record file read by walking its headers, independently of the stream.
std::vector<TXLSRecord> WalkRecords(const std::vector<uint8_t>& bytes)
{
    std::vector<TXLSRecord> records;
    size_t at = 0;
    while (at + 4 <= bytes.size()) {
        TXLSRecord r;
        r.RecId = U16(bytes, at);
        r.Offset = int64_t(at);
        size_t length = U16(bytes, at + 2);
        EXPECT_LE(at + 4 + length, bytes.size());
        r.Data.assign(bytes.begin() + std::ptrdiff_t(at + 4),
                      bytes.begin() + std::ptrdiff_t(std::min(at + 4 + length, bytes.size())));
        records.push_back(std::move(r));
        at += 4 + length;
    }
    return records;
}

TEST(FixtureRecords, WorkbookStreamAsAPlainFile)
{
    struct Case {
        const char* Name;
        const char* Stream;
    };
    for (const Case& c : {Case {"fixture_lo_biff8.xls", "Workbook"}, Case {"fixture_gnumeric_biff8.xls", "Workbook"},
                          Case {"fixture_gnumeric_biff5.xls", "Book"}}) {
        SCOPED_TRACE(c.Name);
        std::string whole = test::ReadWholeFile(FixturePath(c.Name));
        TCompoundFile file(std::vector<uint8_t>(whole.begin(), whole.end()));
        std::vector<uint8_t> plain = file.ReadStream(c.Stream);

        // The stream reads the workbook stream in place from the document's sectors: the
        // records are exactly those of the stream's bytes laid end to end.
        TXLSStream stream;
        TExcelVersion version = stream.OpenRead(FixturePath(c.Name));
        EXPECT_EQ(stream.Size(), int64_t(plain.size()));
        std::vector<TXLSRecord> records = ReadAll(stream, version, false);
        std::vector<TXLSRecord> walked = WalkRecords(plain);
        ASSERT_EQ(records.size(), walked.size());
        for (size_t i = 0; i < walked.size(); ++i) {
            EXPECT_EQ(records[i].RecId, walked[i].RecId) << i;
            EXPECT_EQ(records[i].Offset, walked[i].Offset) << i;
            EXPECT_EQ(records[i].Data, walked[i].Data) << i;
        }

        // Outside a compound document the same BIFF5/8 records are no workbook this reader
        // takes (plain record files are BIFF2-4): the import may then try its fallback.
        TXLSStream bytesStream;
        EXPECT_THROW(bytesStream.OpenReadBytes(plain), EXLSNotWorkbook);
        test::TempFolder folder;
        std::string path = folder.File("plain.bin");
        test::WriteWholeFile(path, std::string(plain.begin(), plain.end()));
        TXLSStream fileStream;
        EXPECT_THROW(fileStream.OpenRead(path), EXLSNotWorkbook);
    }
}

TEST(FixtureRecords, EncryptedFileDecryptsToTheRecordsOfThePlainOne)
{
    // Both were stored by the same program from the same source; the encrypted one has a
    // FILEPASS record more, so its stream positions lie 58 bytes further on.
    TXLSStream plainStream, cryptStream;
    ASSERT_EQ(plainStream.OpenRead(FixturePath("fixture_lo_biff8.xls")), xvExcel97);
    ASSERT_EQ(cryptStream.OpenRead(FixturePath("fixture_lo_biff8_password.xls")), xvExcel97);
    std::vector<TXLSRecord> plain = ReadAll(plainStream, xvExcel97, true);
    std::vector<TXLSRecord> crypt = ReadAll(cryptStream, xvExcel97, true, u"password");
    ASSERT_TRUE(cryptStream.Decrypting());
    ASSERT_EQ(crypt.size(), plain.size() + 1);
    ASSERT_EQ(crypt[1].RecId, BIFF_FILEPASS);
    EXPECT_EQ(GetFilePassKind(crypt[1].Data, xvExcel97), fpkRC4);
    crypt.erase(crypt.begin() + 1);
    constexpr uint32_t kShift = 4 + FILEPASS_RC4_LENGTH;
    for (size_t i = 0; i < plain.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(crypt[i].RecId, plain[i].RecId);
        ASSERT_EQ(crypt[i].Data.size(), plain[i].Data.size());
        EXPECT_EQ(crypt[i].Offset, plain[i].Offset + (i == 0 ? 0 : kShift));
        std::vector<uint8_t> expected = plain[i].Data;
        if (plain[i].RecId == BIFF_BOUNDSHEET) {
            EXPECT_EQ(U32(crypt[i].Data, 0), U32(expected, 0) + kShift);
            std::copy_n(crypt[i].Data.begin(), 4, expected.begin());
        } else if (plain[i].RecId == BIFF_EXTSST) {
            // Per bucket: stream position of a string (4 bytes), its offset in its record and
            // a reserved word.
            for (size_t at = 2; at + 8 <= expected.size(); at += 8) {
                EXPECT_EQ(U32(crypt[i].Data, at), U32(expected, at) + kShift);
                std::copy_n(crypt[i].Data.begin() + std::ptrdiff_t(at), 4, expected.begin() + std::ptrdiff_t(at));
            }
        }
        EXPECT_EQ(crypt[i].Data, expected) << std::hex << plain[i].RecId;
        EXPECT_EQ(crypt[i].ContinueStarts, plain[i].ContinueStarts);
    }
}

TEST(FixtureRecords, EncryptedFileRefusesAWrongOrMissingPassword)
{
    TXLSStream stream;
    ASSERT_EQ(stream.OpenRead(FixturePath("fixture_lo_biff8_password.xls")), xvExcel97);
    TXLSRecord bof, filePass;
    ASSERT_TRUE(stream.ReadRecord(bof, true));
    ASSERT_TRUE(stream.ReadRecord(filePass, true));
    ASSERT_EQ(filePass.RecId, BIFF_FILEPASS);
    for (const char16_t* wrong : {u"Password", u"passwort", u"password ", u"pass"}) {
        SCOPED_TRACE(std::string(wrong, wrong + std::char_traits<char16_t>::length(wrong)));
        EXPECT_FALSE(stream.CheckPassword(filePass.Data, wrong));
        EXPECT_THROW(StartFilePassDecryption(stream, filePass.Data, xvExcel97, [&](std::u16string& p) { p = wrong; }),
                     EXLSPasswordError);
        EXPECT_FALSE(stream.Decrypting());
    }
    EXPECT_THROW(StartFilePassDecryption(stream, filePass.Data, xvExcel97, {}), EXLSPasswordError);
    EXPECT_THROW(StartFilePassDecryption(stream, filePass.Data, xvExcel97, [](std::u16string& p) { p.clear(); }),
                 EXLSPasswordError);
    EXPECT_FALSE(stream.Decrypting());
    EXPECT_TRUE(stream.CheckPassword(filePass.Data, u"password"));

    // Read without decryption the records after FILEPASS keep their ids and lengths (those
    // are stored in the clear) but their data is no font name.
    TXLSRecord record;
    bool sawFont = false;
    while (stream.ReadRecord(record, true) && record.RecId != BIFF_EOF) {
        if (record.RecId != BIFF_FONT) continue;
        sawFont = true;
        ASSERT_GE(record.Data.size(), 26u);
        EXPECT_NE(std::vector<uint8_t>(record.Data.begin() + 16, record.Data.begin() + 26),
                  (std::vector<uint8_t> {'A', 0, 'r', 0, 'i', 0, 'a', 0, 'l', 0}));
    }
    EXPECT_TRUE(sawFont);
}

// The decrypted copy of an encrypted workbook reads, with no password, as the records of the file
// read with it: the same ids, data and stream positions, FILEPASS given way to a stand-in of its
// length. A plain workbook comes back as it is; the password's failures are a read's.
TEST(FixtureRecords, DecryptedRecordsReadAsTheEncryptedFileWithItsPassword)
{
    constexpr uint16_t kStandIn = 0x01C1;
    const std::u16string password = u"password";
    for (const TRecordFixture& f : kRecordFixtures) {
        SCOPED_TRACE(f.Name);
        TXLSStream source, original;
        ASSERT_EQ(source.OpenRead(FixturePath(f.Name)), f.Version);
        ASSERT_EQ(original.OpenRead(FixturePath(f.Name)), f.Version);
        const int64_t size = source.Size();
        std::vector<uint8_t> bytes =
            DecryptedRecords(source, f.Version, [&](std::u16string& p) { p = f.Password; }, kStandIn);
        EXPECT_EQ(int64_t(bytes.size()), size);
        std::vector<TXLSRecord> expected = ReadAll(original, f.Version, false, f.Password);
        // Version 8 and 5 streams are read from compound documents alone.
        TCompoundWriter document;
        document.AddStream(TCompoundWriter::Root, f.Version == xvExcel97 ? u"Workbook" : u"Book", std::move(bytes));
        TXLSStream copy;
        ASSERT_EQ(copy.OpenReadBytes(document.SaveToBytes()), f.Version);
        std::vector<TXLSRecord> got = ReadAll(copy, f.Version, false);
        EXPECT_FALSE(copy.Decrypting());
        ASSERT_EQ(got.size(), expected.size());
        int32_t standIns = 0;
        for (size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(got[i].Offset, expected[i].Offset);
            if (expected[i].RecId == BIFF_FILEPASS) {
                ++standIns;
                EXPECT_EQ(got[i].RecId, kStandIn);
                EXPECT_EQ(got[i].Data, std::vector<uint8_t>(expected[i].Data.size(), 0));
                continue;
            }
            ASSERT_EQ(got[i].RecId, expected[i].RecId);
            EXPECT_EQ(got[i].Data, expected[i].Data) << std::hex << got[i].RecId;
        }
        EXPECT_EQ(standIns, std::u16string(f.Password).empty() ? 0 : 1);
    }
    // No password, or a wrong one: nothing comes back.
    for (const char16_t* wrong : {u"", u"Password"}) {
        TXLSStream stream;
        ASSERT_EQ(stream.OpenRead(FixturePath("fixture_lo_biff8_password.xls")), xvExcel97);
        EXPECT_THROW(DecryptedRecords(stream, xvExcel97, [&](std::u16string& p) { p = wrong; }, kStandIn),
                     EXLSPasswordError);
    }
}

}  // namespace
}  // namespace ov::xls
