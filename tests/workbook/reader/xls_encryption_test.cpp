// Tests of encrypted workbooks: the FILEPASS decision, passwords, and RC4 round trips.
#include "workbook/reader/xls_encryption.h"

#include "platform/core/compound_file.h"
#include "tests/workbook/reader/record_bytes.h"
#include "tests/platform/core/compound_file_builder.h"
#include "platform/core/md5.h"
#include "workbook/reader/rc4.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>

namespace ov::xls {
namespace {

using test::BuildCompoundFile;
using test::TCfbNode;

using test::AddRecord;
using test::Filled;

// --- An encryptor written here from the published scheme, independent of the reader ---

const std::array<uint8_t, 16> kSalt = {0x5A, 0x11, 0x90, 0x07, 0xC3, 0x2E, 0x64, 0xF1,
                                       0x08, 0x9B, 0x3D, 0x72, 0xAE, 0x45, 0x16, 0xD0};

// Derives the 5-byte base key: hash the password, mix the first 5 bytes of that hash with the
// salt, hash again and keep 5 bytes. The password is taken by value because it is cut down in
// place.
std::array<uint8_t, 5> BaseKey(std::u16string password)
{
    // Only the first 31 characters count. The min matters: a plain resize to 31 would pad shorter
    // passwords with zero characters and change their hash.
    password.resize(std::min<size_t>(password.size(), 31));
    std::vector<uint8_t> bytes;
    // Each character is hashed as two bytes, low byte first, so ż (U+017C) gives 7C 01. Neither
    // the length nor a terminator goes in.
    for (char16_t c : password) {
        bytes.push_back(static_cast<uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<uint8_t>(c >> 8));
    }
    TMD5Digest h0 = TMD5::Digest(bytes);
    std::vector<uint8_t> material;
    // The 5 hash bytes and the 16 salt bytes are repeated 16 times, so the second hash runs over
    // 336 bytes.
    for (int i = 0; i < 16; ++i) {
        material.insert(material.end(), h0.begin(), h0.begin() + 5);
        material.insert(material.end(), kSalt.begin(), kSalt.end());
    }
    TMD5Digest h1 = TMD5::Digest(material);
    return {h1[0], h1[1], h1[2], h1[3], h1[4]};
}

// The key stream over `length` bytes of a stream: block b keyed by MD5(base key, b).
std::vector<uint8_t> KeyStream(const std::array<uint8_t, 5>& base, size_t length)
{
    std::vector<uint8_t> stream(length, 0);
    // The last block may be partial: 5000 bytes take blocks 0 to 4, and block 4 yields only 904
    // bytes. A length of 0 gives an empty stream.
    for (size_t block = 0; block * 1024 < length; ++block) {
        // The base key is followed by the block number as four bytes, lowest first.
        uint8_t material[9] = {base[0],
                               base[1],
                               base[2],
                               base[3],
                               base[4],
                               static_cast<uint8_t>(block),
                               static_cast<uint8_t>(block >> 8),
                               static_cast<uint8_t>(block >> 16),
                               static_cast<uint8_t>(block >> 24)};
        // All 16 bytes of this digest key the cipher, although only 5 bytes of the material depend
        // on the password. Each block starts from a fresh RC4 state, so it can be computed without
        // the blocks before it.
        TMD5Digest key = TMD5::Digest(material);
        TRC4State state;
        RC4Init(key.data(), 16, state);
        // The buffer holds zeros, and RC4 XORs its output into the data, so what remains is the
        // key stream itself.
        RC4Crypt(stream.data() + block * 1024, std::min<size_t>(1024, length - block * 1024), state);
    }
    return stream;
}

// Builds the 54 data bytes of an RC4 FILEPASS record: 6 bytes of header words, then 16 each of
// salt, encrypted verifier and encrypted verifier hash. A reader proves a password by decrypting
// the last two and comparing the MD5 of the verifier with the hash.
std::vector<uint8_t> FilePass(const std::u16string& password)
{
    std::vector<uint8_t> data = {0x01, 0x00, 0x01, 0x00, 0x01, 0x00};
    for (uint8_t b : kSalt) data.push_back(b);  // insert() here trips a false -Warray-bounds in g++ 12
    std::vector<uint8_t> verifier = Filled(16, 0x33);
    TMD5Digest hash = TMD5::Digest(verifier);
    // Verifier and hash share one run of block 0: the verifier takes key bytes 0 to 15 and the
    // hash 16 to 31. Restarting the key for the hash would make the right password fail.
    std::vector<uint8_t> key = KeyStream(BaseKey(password), 32);
    for (int i = 0; i < 16; ++i) data.push_back(verifier[i] ^ key[i]);
    for (int i = 0; i < 16; ++i) data.push_back(hash[i] ^ key[16 + i]);
    return data;
}

// Encrypts the record data from `from` on, leaving headers, the records kept in the clear
// and the stream offset at the start of BOUNDSHEET as they are.
std::vector<uint8_t> Encrypt(std::vector<uint8_t> s, size_t from, const std::u16string& password)
{
    // The key stream covers the whole stream from offset 0, not from `from`, so key[i] belongs to
    // s[i]. Headers and clear records use up key bytes without being changed by them.
    std::vector<uint8_t> key = KeyStream(BaseKey(password), s.size());
    for (size_t at = from; at + 4 <= s.size();) {
        uint16_t id = static_cast<uint16_t>(s[at] | (s[at + 1] << 8));
        // The size in the header is limited to the end of the buffer, so a record cut short is
        // encrypted as far as it goes.
        size_t next = std::min(s.size(), at + 4 + (s[at + 2] | (s[at + 3] << 8)));
        bool clear = id == BIFF_BOF || id == BIFF_FILEPASS || id == BIFF_INTERFACEHDR || id == BIFF_RRDHEAD ||
            id == BIFF_USREXCL || id == BIFF_FILELOCK || id == BIFF_RRDINFO;
        size_t start = at + 4 + (id == BIFF_BOUNDSHEET ? 4 : 0);
        if (!clear)
            for (size_t i = start; i < next; ++i) s[i] ^= key[i];
        at = next;
    }
    return s;
}

// Reads to the end of the stream and switches decryption on when FILEPASS turns up, before the
// next record is read. FILEPASS itself is left out, so the result can be compared with the records
// of an unencrypted copy. Password and format errors pass through to the caller.
std::vector<TXLSRecord> AllRecords(TXLSStream& stream, const TPasswordEvent& onPassword)
{
    std::vector<TXLSRecord> records;
    TXLSRecord record;
    while (stream.ReadRecord(record, false)) {
        if (record.RecId == BIFF_FILEPASS)
            StartFilePassDecryption(stream, record.Data, xvExcel97, onPassword);
        else
            records.push_back(record);
    }
    return records;
}

// The handler holds its own copy of the password, so it can outlive the argument.
TPasswordEvent Giving(std::u16string password)
{
    return [password](std::u16string& out) { out = password; };
}

// The records of a corpus workbook, as one plain record sequence.
std::vector<uint8_t> LoadWorkbookStream(const char* name)
{
    // Headers are written anew from the id and data of each record, so the result is a bare record
    // sequence without the compound file around it.
    TXLSStream stream;
    stream.OpenRead(std::string(OV_TEST_DATA "/xls/") + name);
    std::vector<uint8_t> bytes;
    TXLSRecord record;
    while (stream.ReadRecord(record, false)) AddRecord(bytes, record.RecId, record.Data);
    return bytes;
}

// The plain records with FILEPASS inserted after the first BOF and everything after it
// encrypted with the password, as the workbook stream of a compound document.
std::vector<uint8_t> WithFilePass(const std::vector<uint8_t>& plain, const std::u16string& password)
{
    // The first record must be the BOF; its data size sits in bytes 2 and 3. With 16 bytes of data
    // the BOF ends at 20.
    size_t bofEnd = 4 + (plain[2] | (plain[3] << 8));
    std::vector<uint8_t> s(plain.begin(), plain.begin() + bofEnd);
    AddRecord(s, BIFF_FILEPASS, FilePass(password));
    // Encryption starts after FILEPASS, which must stay readable. The insertion moves later
    // records by 58 bytes, and offsets stored inside them are not adjusted, so the result suits
    // reading in sequence.
    size_t from = s.size();
    s.insert(s.end(), plain.begin() + bofEnd, plain.end());
    return BuildCompoundFile({TCfbNode {u"Workbook", false, Encrypt(s, from, password), {}}});
}

// --- Tests ----------------------------------------------------------------------------------

TEST(XLSEncryption, DecryptsAnEncryptedCopyOfARealWorkbook)
{
    // A round trip: merge_cells.xls re-encrypted here, read back record for record.
    std::vector<uint8_t> plain = LoadWorkbookStream("merge_cells.xls");
    // The expected records go through the same compound file and reader, only without encryption,
    // so a difference points to decryption.
    TXLSStream expected;
    expected.OpenReadBytes(BuildCompoundFile({TCfbNode {u"Workbook", false, plain, {}}}));
    std::vector<TXLSRecord> want = AllRecords(expected, nullptr);

    TXLSStream stream;
    stream.OpenReadBytes(WithFilePass(plain, u"password"));
    std::vector<TXLSRecord> got = AllRecords(stream, Giving(u"password"));
    EXPECT_TRUE(stream.Decrypting());
    ASSERT_EQ(got.size(), want.size());
    int crossing = 0;
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].RecId, want[i].RecId) << i;
        EXPECT_EQ(got[i].Data, want[i].Data) << "record " << i << " id " << got[i].RecId;
        // Offset is that of the record header, so the data starts 4 bytes later. Data from 1020 to
        // 1035 counts as crossing, since 1020 / 1024 is 0 and 1035 / 1024 is 1. BOF is left out
        // because it is stored in the clear and would not exercise a key change.
        int64_t start = got[i].Offset + 4, end = start + static_cast<int64_t>(got[i].Data.size());
        if (start / 1024 != (end - 1) / 1024 && got[i].RecId != BIFF_BOF) ++crossing;
    }
    // Guards the test itself: without such a record, the round trip would not show that the key
    // changes in the middle of a record.
    EXPECT_GT(crossing, 0) << "no record crosses a key block boundary";
}

// Offsets in the encrypted stream: BOF 0, FILEPASS 20, SST 78, second BOF 1016 with data from 1020
// to 1035, BOUNDSHEET 1036, long SST 1052 with data from 1056 to 2555, which crosses 2048.
TEST(XLSEncryption, BlockBoundariesInsideBofAndOtherRecordsAndSeeksBack)
{
    std::vector<uint8_t> plain;
    AddRecord(plain, BIFF_BOF, Filled(16, 1));
    // FILEPASS (58 bytes) comes next, so this record ends where the next BOF's data crosses 1024.
    AddRecord(plain, BIFF_SST, Filled(1016 - 20 - 58 - 4, 2));
    AddRecord(plain, BIFF_BOF, Filled(16, 3));
    AddRecord(plain, BIFF_BOUNDSHEET, Filled(12, 4));  // BOUNDSHEET: stream offset kept in the clear
    AddRecord(plain, BIFF_SST, Filled(1500, 5));
    AddRecord(plain, BIFF_EOF, {});
    TXLSStream stream;
    stream.OpenReadBytes(WithFilePass(plain, u"secret"));
    std::vector<TXLSRecord> got = AllRecords(stream, Giving(u"secret"));
    // Six records were added to the plain stream; FILEPASS is dropped by AllRecords and so is not
    // counted.
    ASSERT_EQ(got.size(), 6u);
    EXPECT_EQ(got[2].Offset, 1016);
    EXPECT_EQ(got[2].Data, Filled(16, 3));
    EXPECT_EQ(got[3].Data, Filled(12, 4));
    EXPECT_EQ(got[4].Data, Filled(1500, 5));

    // Reading a record again after seeking back gives the same clear data.
    stream.Seek(got[1].Offset, soBeginning);
    TXLSRecord again;
    // The stream had been read to its end, in block 2, while this data starts at 82 in block 0.
    // The reader must therefore key block 0 again instead of going on with its current state.
    ASSERT_TRUE(stream.ReadRecord(again, false));
    EXPECT_EQ(again.Data, got[1].Data);
    // This lands inside the data at offset 1756, in block 1, so 732 key bytes of that block have
    // to be passed over before the first byte is decrypted.
    stream.Seek(got[4].Offset + 4 + 700, soBeginning);
    uint8_t middle[10];
    ASSERT_EQ(stream.Read(middle, 10), 10);
    EXPECT_EQ(std::vector<uint8_t>(middle, middle + 10),
              std::vector<uint8_t>(got[4].Data.begin() + 700, got[4].Data.begin() + 710));
}

TEST(XLSEncryption, KeyStreamAtAnyOffsetFollowsTheBlockRule)
{
    // Every slice, in any order, must be the key stream of those stream offsets: block b
    // keyed by b, its key stream starting at the block's first byte.
    std::vector<uint8_t> expected = KeyStream(BaseKey(u"klucz"), 5000);
    TXLSDecryptor decryptor;
    // An assertion, because this call is what gives the decryptor its key; the slices below mean
    // nothing if it fails.
    ASSERT_TRUE(decryptor.CheckPassword(FilePass(u"klucz"), u"klucz"));
    struct TSlice {
        int64_t Start, Count;
    };
    // The slices cover a start at 0, a run to the exact end of a block (10 to 1023), short
    // crossings at 1024 and 2048, a run over four blocks (1000 to 3999), steps backwards, the last
    // byte of the expected stream and an empty slice.
    for (TSlice slice : {TSlice {0, 10}, TSlice {10, 1014}, TSlice {1020, 8}, TSlice {1000, 3000}, TSlice {5, 1},
                         TSlice {2047, 2}, TSlice {4095, 905}, TSlice {3000, 0}}) {
        // Decrypting zeros returns the key stream, which is then compared directly with the
        // expected bytes.
        std::vector<uint8_t> bytes(static_cast<size_t>(slice.Count), 0);
        decryptor.Decrypt(bytes.data(), slice.Count, slice.Start);
        EXPECT_EQ(bytes,
                  std::vector<uint8_t>(expected.begin() + slice.Start, expected.begin() + slice.Start + slice.Count))
            << slice.Start << "+" << slice.Count;
    }
    // Skipping moves the key stream on without touching anything.
    decryptor.SkipKeyStream(100, 1000);
    // Offset 1100 is 76 bytes into block 1, so the skip has to carry the state over the boundary
    // at 1024.
    uint8_t next[30] = {};
    decryptor.Decrypt(next, 30, 1100);
    EXPECT_EQ(std::vector<uint8_t>(next, next + 30),
              std::vector<uint8_t>(expected.begin() + 1100, expected.begin() + 1130));
}

TEST(XLSEncryption, ReadClearLeavesDataAsStored)
{
    std::vector<uint8_t> plain;
    AddRecord(plain, BIFF_BOF, Filled(16, 1));
    AddRecord(plain, BIFF_FONT, Filled(40, 2));
    AddRecord(plain, BIFF_FONT, Filled(40, 3));
    TXLSStream stream;
    stream.OpenReadBytes(WithFilePass(plain, u"haslo"));
    TXLSRecord record;
    ASSERT_TRUE(stream.ReadRecord(record, false));
    // The second read leaves the FILEPASS data in `record`, which the next call needs.
    ASSERT_TRUE(stream.ReadRecord(record, false));
    StartFilePassDecryption(stream, record.Data, xvExcel97, Giving(u"haslo"));
    TXLSRecordHeader header;
    ASSERT_EQ(stream.ReadHeader(header), 4);
    std::vector<uint8_t> stored(40);
    ASSERT_EQ(stream.ReadClear(stored.data(), 40), 40);
    // ReadClear returned the encrypted bytes although decryption is on.
    EXPECT_NE(stored, Filled(40, 2));
    ASSERT_TRUE(stream.ReadRecord(record, false));
    // The key position must move past the 40 bytes read in the clear. Otherwise this record, whose
    // data starts at 126, would be decrypted with the wrong key bytes.
    EXPECT_EQ(record.Data, Filled(40, 3));
}

// HasHandler tells a missing handler from one that returns an empty password; the two give
// different messages. Name becomes part of the test name, so it must be unique and hold only
// letters, digits and underscores.
struct TPasswordCase {
    const char* Name;
    std::u16string Encrypted;
    bool HasHandler;
    std::u16string Given;
    const char* Error;  // nullptr: opens
};

// The two long cases pin the cut at 31 characters: a password that differs only from character 32
// on opens the file, while one of 30 characters does not.
const TPasswordCase kPasswords[] = {
    {"right", u"password", true, u"password", nullptr},
    {"wrong", u"password", true, u"wrong", "Invalid password"},
    {"other_case", u"password", true, u"Password", "Invalid password"},
    {"empty", u"password", true, u"", "Password is missing."},
    {"no_handler", u"password", false, u"", "File is encrypted. Password required."},
    {"polish", u"zażółć gęślą jaźń", true, u"zażółć gęślą jaźń", nullptr},
    {"long_uses_31_characters", u"0123456789012345678901234567890123456789", true,
     u"0123456789012345678901234567890-anything", nullptr},
    {"long_cut_short", u"0123456789012345678901234567890123456789", true, u"012345678901234567890123456789",
     "Invalid password"},
};

class XLSEncryptionPassword : public ::testing::TestWithParam<TPasswordCase> { };

TEST_P(XLSEncryptionPassword, IsCheckedAgainstTheVerifier)
{
    const TPasswordCase& c = GetParam();
    std::vector<uint8_t> plain;
    AddRecord(plain, BIFF_BOF, Filled(16, 1));
    AddRecord(plain, BIFF_FONT, Filled(40, 2));
    AddRecord(plain, BIFF_EOF, {});
    TXLSStream stream;
    stream.OpenReadBytes(WithFilePass(plain, c.Encrypted));
    // A default TPasswordEvent is empty, which stands for a caller that set no handler.
    TPasswordEvent handler = c.HasHandler ? Giving(c.Given) : TPasswordEvent();
    if (!c.Error) {
        std::vector<TXLSRecord> got = AllRecords(stream, handler);
        ASSERT_EQ(got.size(), 3u);
        EXPECT_EQ(got[1].Data, Filled(40, 2));
        return;
    }
    try {
        AllRecords(stream, handler);
        // FAIL returns from the test, so the check after the catch runs only when a password error
        // was thrown.
        FAIL() << "opened";
    } catch (const EXLSPasswordError& e) {
        EXPECT_EQ(e.Message(), c.Error);
    }
    // A refused password must not leave the stream decrypting with a wrong key.
    EXPECT_FALSE(stream.Decrypting());
}

INSTANTIATE_TEST_SUITE_P(Cases, XLSEncryptionPassword, ::testing::ValuesIn(kPasswords),
                         [](const auto& info) { return std::string(info.param.Name); });

// Version is part of the case because it changes how the bytes are read: a first word of 1 means
// XOR in the xvExcel50 case, but an RC4 kind in the xvExcel97 ones.
struct TFilePassCase {
    const char* Name;
    std::vector<uint8_t> Data;
    TExcelVersion Version;
    TFilePassKind Kind;
    const char* Error;
};

// Makes FILEPASS data with three leading words, low byte first, and zeros after them. The default
// of 54 is the full size of an RC4 record; a word that does not fit in `length` is left out.
std::vector<uint8_t> Header(uint16_t type, uint16_t major, uint16_t minor, size_t length = 54)
{
    std::vector<uint8_t> data(length, 0);
    uint16_t words[3] = {type, major, minor};
    for (size_t i = 0; i < 3 && 2 * i + 1 < length; ++i) {
        data[2 * i] = static_cast<uint8_t>(words[i]);
        data[2 * i + 1] = static_cast<uint8_t>(words[i] >> 8);
    }
    return data;
}

// The last case separates the two steps: 40 bytes are still classified as fpkRC4, and only
// starting the decryption reports the length.
const TFilePassCase kFilePasses[] = {
    {"xor", Header(0, 0, 0, 6), xvExcel97, fpkXor, "File encrypted with non-standard key. French?"},
    {"biff5_xor_key_1", {0x01, 0x00, 0x34, 0x12}, xvExcel50, fpkXor, "File encrypted with non-standard key. French?"},
    {"cryptoapi_2_2", Header(1, 2, 2, 200), xvExcel97, fpkRC4CryptoAPI,
     "Can not read file, unsupported type of encryption (RC4 CryptoAPI)."},
    {"cryptoapi_4_2", Header(1, 4, 2, 200), xvExcel97, fpkRC4CryptoAPI,
     "Can not read file, unsupported type of encryption (RC4 CryptoAPI)."},
    {"unknown_type", Header(7, 1, 1), xvExcel97, fpkUnknown, "Can not read file, unknown type of encryption."},
    {"empty", {}, xvExcel97, fpkUnknown, "Can not read file, unknown type of encryption."},
    {"rc4_too_short", Header(1, 1, 1, 40), xvExcel97, fpkRC4, "FILEPASS record too short: expected 54 bytes, found 40"},
};

class XLSEncryptionFilePass : public ::testing::TestWithParam<TFilePassCase> { };

TEST_P(XLSEncryptionFilePass, RefusesWhatItCannotDecrypt)
{
    const TFilePassCase& c = GetParam();
    EXPECT_EQ(GetFilePassKind(c.Data, c.Version), c.Kind);
    TXLSStream stream;
    try {
        // Even with a password at hand these are no password matter.
        StartFilePassDecryption(stream, c.Data, c.Version, Giving(u"password"));
        FAIL() << "accepted";
    } catch (const EXLSError& e) {
        // Catching the base class by reference keeps the real type of the exception, so the
        // message and the type can both be checked here.
        EXPECT_EQ(e.Message(), c.Error);
        EXPECT_EQ(dynamic_cast<const EXLSPasswordError*>(&e), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, XLSEncryptionFilePass, ::testing::ValuesIn(kFilePasses),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(XLSEncryption, RealEncryptedFilesAreReportedAsUnsupported)
{
    struct TCase {
        const char* Name;
        const char* Error;
    };
    for (TCase c :
         {TCase {"password_2002_128_strong.xls", "Can not read file, unsupported type of encryption (RC4 CryptoAPI)."},
          TCase {"biff5_password_2002_40_xor.xls", "File encrypted with non-standard key. French?"}}) {
        TXLSStream stream;
        // The version found on opening is passed on, since the older file has a FILEPASS of a
        // different layout.
        TExcelVersion version = stream.OpenRead(std::string(OV_TEST_DATA "/xls/") + c.Name);
        try {
            TXLSRecord record;
            bool met = false;
            while (!met && stream.ReadRecord(record, false)) {
                if (record.RecId != BIFF_FILEPASS) continue;
                // Set before the call, so that if nothing is thrown the failure message can tell a
                // decrypted file from one where no FILEPASS was found.
                met = true;
                StartFilePassDecryption(stream, record.Data, version, Giving(u"password"));
            }
            FAIL() << c.Name << (met ? " was decrypted" : " has no FILEPASS");
        } catch (const EXLSUnsupportedEncryption& e) {
            EXPECT_EQ(e.Message(), c.Error) << c.Name;
        }
    }
}

}  // namespace
}  // namespace ov::xls
