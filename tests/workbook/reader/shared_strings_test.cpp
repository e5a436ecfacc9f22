// Tests of the shared string table: SST records with CONTINUE records, and string entries.
#include "workbook/reader/shared_strings.h"

#include "platform/core/memory_stream.h"
#include "tests/platform/core/compound_file_builder.h"
#include "tests/workbook/reader/record_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace ov::xls {
namespace {

using Bytes = std::vector<uint8_t>;

// One string for the builder to write and the tests to expect back. Wide is set by the caller and
// not worked out from Text: a text with a character above 255 needs it, because the 8-bit form
// keeps only the low byte of each character.
struct TTestString {
    std::u16string Text;
    bool Wide = false;
    // The font is an index into the TXFonts that the table under test was given, so a test must
    // have that many fonts before it reads.
    std::vector<std::pair<uint16_t, uint16_t>> Runs;  // first character, font
    Bytes Extension;
};

// Writes an SST as a record and CONTINUE records. With a break position, the data is cut
// there once (positions count the bytes of the uncut SST); a cut inside characters starts
// the CONTINUE record with an option byte, and the rest of the characters follow in the
// form that byte names.
class TSSTBuilder {
public:
    // The default SIZE_MAX is a position the data does not reach, so the SST stays in one record.
    explicit TSSTBuilder(size_t breakAt = SIZE_MAX, bool continueWide = false)
        : breakAt_(breakAt), continueWide_(continueWide)
    {
    }

    // A builder serves one Build, since records_, position_ and broke_ carry on from call to call.
    // The result is the joined form of a record: the data of all pieces in a row, with
    // ContinueStarts giving the offset at which each CONTINUE piece begins.
    TXLSRecord Build(const std::vector<TTestString>& strings, uint32_t uniqueCount)
    {
        // The total is one more than the number of strings, so that a test can tell the total
        // count from the unique count. Seven strings give 8 here.
        Value(uint32_t(strings.size()) + 1, 4);
        Value(uniqueCount, 4);
        for (const TTestString& s : strings) {
            Value(uint16_t(s.Text.size()), 2);
            // Option bits: 1 for UTF-16 characters, 4 for an extension, 8 for formatting runs. The
            // run count and the extension size follow only when their bit is set, in this order;
            // the runs and the extension bytes themselves come after the characters.
            Value(uint8_t((s.Wide ? 1 : 0) | (s.Runs.empty() ? 0 : 8) | (s.Extension.empty() ? 0 : 4)), 1);
            if (!s.Runs.empty()) Value(uint16_t(s.Runs.size()), 2);
            if (!s.Extension.empty()) Value(uint32_t(s.Extension.size()), 4);
            bool wide = s.Wide;
            for (size_t i = 0; i < s.Text.size(); ++i) {
                char16_t c = s.Text[i];
                // This check also catches a cut just before the first character, where the option
                // byte is repeated too. A cut right after the last character falls to Value
                // instead and adds no option byte. In a UTF-16 string position_ moves by 2, so a
                // break position in the middle of a character is stepped over and the SST stays
                // whole.
                if (!broke_ && position_ == breakAt_) {
                    Cut();
                    // The rest goes on in 8-bit form only if every remaining character fits in it,
                    // whatever form the string began in. This changes the local flag alone; s.Wide
                    // still sets how positions are counted.
                    wide = continueWide_ ||
                        std::any_of(s.Text.begin() + long(i), s.Text.end(), [](char16_t x) { return x > 255; });
                    records_.back().push_back(wide ? 1 : 0);
                }
                records_.back().push_back(uint8_t(c & 0xFF));
                if (wide) records_.back().push_back(uint8_t(c >> 8));
                // Counted by the form the string started in, and without the extra option byte, so
                // that break positions keep their meaning from the uncut SST.
                position_ += s.Wide ? 2 : 1;
            }
            for (auto [first, font] : s.Runs) {
                Value(first, 2);
                Value(font, 2);
            }
            for (uint8_t b : s.Extension) Value(b, 1);
        }
        TXLSRecord record;
        record.RecId = BIFF_SST;
        for (const Bytes& r : records_) {
            // The first piece gets no start of its own. The test on the address matters for a
            // break at 0: the first piece is then empty, Data is still empty at the second one,
            // and the start 0 must be recorded all the same.
            if (!record.Data.empty() || &r != &records_.front())
                record.ContinueStarts.push_back(uint32_t(record.Data.size()));
            record.Data.insert(record.Data.end(), r.begin(), r.end());
        }
        return record;
    }

    bool Broke() const { return broke_; }

private:
    // Opens the next piece. It runs once at most, as both callers check broke_ first.
    void Cut()
    {
        records_.emplace_back();
        broke_ = true;
    }
    // Writes the low size bytes of v, lowest first. The break is checked before each byte, so a
    // cut can fall inside a count, a run or an extension, where no option byte is added.
    void Value(uint32_t v, int size)
    {
        for (int i = 0; i < size; ++i) {
            if (!broke_ && position_ == breakAt_) Cut();
            records_.back().push_back(uint8_t(v >> (8 * i)));
            ++position_;
        }
    }

    std::vector<Bytes> records_ {Bytes {}};
    size_t breakAt_;
    bool continueWide_;
    size_t position_ = 0;
    bool broke_ = false;
};

// One string of each kind: UTF-16, 8-bit, empty, with runs, with an extension, a repeat of "abc",
// and with both runs and an extension. Uncut they take 116 bytes, the 8 bytes of counts included.
// The runs name fonts 0, 5 and 6, so the table needs at least seven fonts.
std::vector<TTestString> SampleStrings()
{
    return {
        {u"Zażółć gęślą jaźń", true, {}, {}},
        {u"abc", false, {}, {}},
        {u"", false, {}, {}},
        {u"Kwota \u00D7 2", false, {{0, 5}, {6, 6}}, {}},
        {u"日本", true, {}, Bytes {1, 2, 3, 4, 5}},
        {u"abc", false, {}, {}},
        {u"tail", false, {{1, 0}}, Bytes {9}},
    };
}

// A new TXFonts already holds five fonts; two more make indexes 5 and 6 valid. The runs of a table
// point into this object, so it has to outlive the checks on them.
std::unique_ptr<TXFonts> SevenFonts()
{
    auto fonts = std::make_unique<TXFonts>();
    fonts->Add();
    fonts->Add();
    return fonts;
}

// Compares by position in the file, so a repeated string is checked at each of its places. The
// 8-bit or UTF-16 form is left out, because a cut may change it, and only the size of an extension
// is compared. A failed ASSERT leaves this helper but not the test that called it.
void ExpectTexts(TSST2& sst, const std::vector<TTestString>& strings)
{
    ASSERT_EQ(sst.EntryCount(), int32_t(strings.size()));
    for (size_t i = 0; i < strings.size(); ++i) {
        const TSSTEntry* entry = sst.Entry(uint32_t(i));
        EXPECT_EQ(sst.GetText(*entry), strings[i].Text) << i;
        ASSERT_EQ(entry->Runs.size(), strings[i].Runs.size()) << i;
        for (size_t r = 0; r < entry->Runs.size(); ++r) {
            EXPECT_EQ(entry->Runs[r].FirstChar, strings[i].Runs[r].first);
            EXPECT_EQ(entry->Runs[r].Font->Index, strings[i].Runs[r].second);
        }
        EXPECT_EQ(entry->ExtensionSize, strings[i].Extension.size());
    }
}

TEST(SSTRecord, ReadsStringsOfEveryKindInOneRecord)
{
    auto fonts = SevenFonts();
    TSST2 sst(fonts.get());
    auto strings = SampleStrings();
    sst.ReadSST(TSSTBuilder().Build(strings, uint32_t(strings.size())));
    ExpectTexts(sst, strings);
    EXPECT_EQ(sst.TotalCount(), strings.size() + 1);
    // Both "abc" share one entry.
    EXPECT_EQ(sst.Entry(1), sst.Entry(5));
    // Seven positions but six entries, as the second "abc" adds none.
    EXPECT_EQ(sst.Count(), int64_t(strings.size()) - 1);
    EXPECT_EQ(sst.Entry(0)->Kind, sstWide);
    EXPECT_EQ(sst.Entry(1)->Kind, 0);
    // A shared entry keeps the first position it was read at: 1, not 5.
    EXPECT_EQ(sst.Entry(1)->Index, 1u);
    EXPECT_EQ(fonts->Items(5).UseCount, 1);
    EXPECT_EQ(sst.RunPtr(*sst.Entry(3), 1).Font, &fonts->Items(6));
}

TEST(SSTRecord, EveryCutPositionReadsTheSameStrings)
{
    auto strings = SampleStrings();
    size_t total = 0;
    {
        TSSTBuilder whole;
        total = whole.Build(strings, uint32_t(strings.size())).Data.size();
    }
    for (bool continueWide : {false, true}) {
        // Both ends are included. A cut at 0 leaves an empty SST record with everything in the
        // CONTINUE record; a cut at total comes after the last byte and so makes no CONTINUE
        // record.
        for (size_t cut = 0; cut <= total; ++cut) {
            SCOPED_TRACE("cut at " + std::to_string(cut) + (continueWide ? " wide" : " 8-bit"));
            TSSTBuilder builder(cut, continueWide);
            TXLSRecord record = builder.Build(strings, uint32_t(strings.size()));
            auto fonts = SevenFonts();
            TSST2 sst(fonts.get());
            sst.ReadSST(record);
            ExpectTexts(sst, strings);
        }
    }
}

TEST(SSTRecord, SplitEightBitStringBecomesUtf16AndReReadsTheOptionByte)
{
    // 100 8-bit characters in the SST record, the last 50 in a CONTINUE record as UTF-16.
    std::u16string text;
    for (int i = 0; i < 150; ++i) text += char16_t(i < 100 ? u'a' + i % 26 : 0x0100 + i);
    TXLSRecord record;
    // Total 1, unique 1, 150 characters, option byte 0. The characters start at offset 11, so the
    // CONTINUE piece begins at 111 with its own option byte.
    record.Data = {1, 0, 0, 0, 1, 0, 0, 0, 150, 0, 0};
    for (int i = 0; i < 100; ++i) record.Data.push_back(uint8_t(text[size_t(i)]));
    record.ContinueStarts.push_back(uint32_t(record.Data.size()));
    record.Data.push_back(1);
    for (int i = 100; i < 150; ++i) {
        record.Data.push_back(uint8_t(text[size_t(i)] & 0xFF));
        record.Data.push_back(uint8_t(text[size_t(i)] >> 8));
    }
    TXFonts fonts;
    TSST2 sst(&fonts);
    sst.ReadSST(record);
    const TSSTEntry* entry = sst.Entry(0);
    EXPECT_EQ(entry->Kind & sstWide, sstWide);
    // CharCount covers both pieces, 100 + 50, and does not count the option byte between them.
    EXPECT_EQ(entry->CharCount, 150);
    EXPECT_EQ(sst.GetText(*entry), text);
}

TEST(SSTRecord, DamagedRecordsGiveClearErrors)
{
    // Starts holds the offsets in Data at which CONTINUE pieces begin; an empty list means a
    // single record. Start 13 in the second case of missing characters equals the size of the
    // data, which makes an empty CONTINUE piece. Start 14 in the split case falls between the two
    // bytes of 'b'.
    struct Case {
        Bytes Data;
        std::vector<uint32_t> Starts;
        const char* Message;
    };
    const Case cases[] = {
        {{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0x02, 'a'}, {}, "STT: Unhandled string type in Read (02)"},
        {{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0x10, 'a'}, {}, "STT: Unhandled string type in Read (10)"},
        // Three strings announced, one present.
        {{3, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 'a'}, {}, "CONTINUE record is missing in SST"},
        // Characters past the end of the data.
        {{1, 0, 0, 0, 1, 0, 0, 0, 5, 0, 0, 'a', 'b'}, {}, "CONTINUE record is missing in SST"},
        {{1, 0, 0, 0, 1, 0, 0, 0, 5, 0, 0, 'a', 'b'}, {13}, "CONTINUE record is missing in SST"},
        // An extension of 4 GB announced: refused before anything is allocated.
        {{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 4, 0xFF, 0xFF, 0xFF, 0xFF, 'a'}, {}, "CONTINUE record is missing in SST"},
        // A run that names font 9 of 5.
        {{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 8, 1, 0, 'a', 0, 0, 9, 0},
         {},
         "SST string 0: formatting run refers to font 9; the workbook has 5 fonts"},
        // A UTF-16 character cut in two.
        {{1, 0, 0, 0, 1, 0, 0, 0, 2, 0, 1, 'a', 0, 'b', 1, 0}, {14}, "SST string 0 is split inside a character"},
        {{1, 0, 0, 0}, {}, "CONTINUE record is missing in SST"},
    };
    for (const Case& c : cases) {
        TXFonts fonts;
        TSST2 sst(&fonts);
        TXLSRecord record;
        record.Data = c.Data;
        record.ContinueStarts = c.Starts;
        try {
            sst.ReadSST(record);
            ADD_FAILURE() << "no exception for " << c.Message;
        } catch (const EXLSError& e) {
            EXPECT_EQ(e.Message(), c.Message);
        }
    }
}

TEST(SSTRecord, HugeUniqueCountWithLittleDataFailsQuickly)
{
    TXFonts fonts;
    TSST2 sst(&fonts);
    TXLSRecord record;
    // Both counts are 0xFFFFFFFF, but only one string of one character follows. The reader must
    // not take the count as a size to reserve; it fails on the second string.
    record.Data = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 'a'};
    EXPECT_THROW(sst.ReadSST(record), EXLSError);
    // The string read before the error stays in the table.
    EXPECT_EQ(sst.EntryCount(), 1);
}

TEST(SSTRecord, ZeroUniqueStringsReadsNothing)
{
    TXFonts fonts;
    TSST2 sst(&fonts);
    TXLSRecord record;
    record.Data = {5, 0, 0, 0, 0, 0, 0, 0};
    sst.ReadSST(record);
    EXPECT_EQ(sst.EntryCount(), 0);
    EXPECT_EQ(sst.TotalCount(), 5u);
    try {
        sst.Entry(0);
        FAIL();
    } catch (const EXLSError& e) {
        EXPECT_EQ(e.Message(), "Shared string 0 expected; the SST holds 0");
    }
}

TEST(SSTRecord, ReadsFromTheRecordStreamWithItsContinueRecords)
{
    auto strings = SampleStrings();
    // Position 31 is a character boundary: the first text starts at offset 11 and ten UTF-16
    // characters take 20 bytes. Position 32 would fall inside a character and give no CONTINUE
    // record, which the next check would report.
    TXLSRecord built = TSSTBuilder(31, true).Build(strings, uint32_t(strings.size()));
    ASSERT_EQ(built.ContinueStarts.size(), 1u);
    // The first record has 31 bytes and the second 86: the remaining 85 of the 116 and the added
    // option byte.
    uint16_t first = uint16_t(built.ContinueStarts[0]);
    uint16_t second = uint16_t(built.Data.size() - first);
    // A plain record sequence (the stream takes it by its first BOF); the stream does not
    // look at the ids of the records that follow.
    Bytes file = {0x09, 0x04, 0x06, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00};
    file.push_back(0xFC);
    file.push_back(0x00);
    file.push_back(uint8_t(first));
    file.push_back(uint8_t(first >> 8));
    file.insert(file.end(), built.Data.begin(), built.Data.begin() + first);
    file.insert(file.end(), {0x3C, 0x00, uint8_t(second), uint8_t(second >> 8)});
    file.insert(file.end(), built.Data.begin() + first, built.Data.end());
    file.insert(file.end(), {0x0A, 0x00, 0x00, 0x00});

    // Read through the stream as the record reader would: header, then the table.
    TXLSStream stream;
    stream.OpenReadBytes(file);
    TXLSRecordHeader header;
    ASSERT_EQ(stream.ReadHeader(header), 4);
    Bytes bof(header.Length);
    // The BOF data has to be consumed first, since the next header is read from wherever the
    // stream stands.
    stream.ReadClearSkip(bof.data(), header.Length);
    ASSERT_EQ(stream.ReadHeader(header), 4);
    ASSERT_EQ(header.RecId, BIFF_SST);
    auto fonts = SevenFonts();
    TSST2 sst(fonts.get());
    sst.ReadSST(stream, header.Length);
    ExpectTexts(sst, strings);
    // ReadSST went through the CONTINUE record by itself and stopped right after it, so the caller
    // can go on with the next header.
    EXPECT_EQ(stream.PeekRecordId(), BIFF_EOF);
}

TEST(SharedStrings, AddStringPicksTheFormAndCountsReferences)
{
    TXFonts fonts;
    TSST2 sst(&fonts);
    TSSTEntry* a = sst.AddString(u"Łódź");
    EXPECT_EQ(a->Kind, sstWide);
    EXPECT_EQ(a->RefCount, 1u);
    // A string that was added and not read has no position in the file; this constant stands in
    // its Index.
    EXPECT_EQ(a->Index, kSSTIndexAdded);
    TSSTEntry* b = sst.AddString(u"caf\u00E9");
    EXPECT_EQ(b->Kind, 0);
    EXPECT_EQ(sst.AddString(u"Łódź"), a);
    EXPECT_EQ(a->RefCount, 2u);
    EXPECT_EQ(sst.GetText(*a), u"Łódź");
    EXPECT_EQ(sst.GetText(*b), u"caf\u00E9");
    // The same bytes as 8-bit and as UTF-16 characters are different texts.
    TSSTEntry* narrow = sst.AddString(u"ab");
    auto wide = std::make_unique<TSSTEntry>();
    // One UTF-16 character, 0x6261, whose two bytes are those of "ab". Only Kind and CharCount
    // tell the entries apart, so a comparison of the bytes alone would merge them.
    wide->Kind = sstWide;
    wide->CharCount = 1;
    wide->Key = {'a', 'b'};
    EXPECT_NE(sst.AddOrFind(std::move(wide)), narrow);
    EXPECT_EQ(sst.Count(), 4);
}

TEST(SharedStrings, RunsAndTheirErrors)
{
    TXFonts fonts;
    TSST2 sst(&fonts);
    TSSTRun runs[] = {{0, &fonts.Items(1)}, {3, &fonts.Items(2)}};
    TSSTEntry* formatted = sst.AddString(u"abcdef", runs);
    EXPECT_EQ(formatted->Kind, sstRuns);
    // The runs are part of what makes an entry: the same text without them gets an entry of its
    // own.
    EXPECT_NE(formatted, sst.AddString(u"abcdef"));
    EXPECT_EQ(sst.RunPtr(*formatted, 1).FirstChar, 3u);
    EXPECT_EQ(fonts.Items(2).UseCount, 1);
    try {
        sst.RunPtr(*formatted, 2);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "FormatIndedx out of range");
    }
    try {
        sst.RunPtr(*sst.AddString(u"x"), 0);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "String is not formatted");
    }
    // A font that does not belong to the table's TXFonts is refused, even though the pointer is
    // valid.
    TXFont stranger;
    TSSTRun bad[] = {{0, &stranger}};
    EXPECT_THROW(sst.AddString(u"y", bad), Exception);
    // The length of a string is a 16-bit count in the SST, so 70000 characters cannot be stored.
    EXPECT_THROW(sst.AddString(std::u16string(70000, u'a')), Exception);
}

TEST(SharedStrings, UnknownKindsCannotBeHashed)
{
    // No fonts are needed as long as no string has runs.
    TSST2 sst(nullptr);
    TSSTEntry entry;
    entry.Kind = 0x02;
    try {
        sst.ItemSize(entry);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Unknown SST string type.");
    }
    try {
        sst.ItemData(entry);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "STT: Unhandled string type.");
    }
}

// Appends 4 bytes to prefix so that its hash becomes target (the hash is a CRC-32 without
// final inversion, so its register can be steered through the table's unique top bytes).
std::string ForgeHash(const std::string& prefix, uint32_t target)
{
    std::array<uint32_t, 256> table {};
    std::array<uint8_t, 256> byTopByte {};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
        // The top bytes of the 256 table entries all differ, so each top byte leads back to
        // exactly one index.
        byTopByte[c >> 24] = uint8_t(i);
    }
    // The register after prefix. With no final inversion the hash is the register itself, and the
    // forward pass below can go on from it.
    uint32_t reg = SSTHash(std::span(reinterpret_cast<const uint8_t*>(prefix.data()), prefix.size()));
    std::array<uint8_t, 4> index {};
    // Works backwards from target. A step computes reg = table[k] ^ (reg >> 8), and the shifted
    // part has a zero top byte, so the top byte of the result names k. Undoing the step loses the
    // lowest byte of the earlier register; after four steps all are unknown, but each step needs
    // only the top one, which is still known.
    for (int i = 3; i >= 0; --i) {
        index[size_t(i)] = byTopByte[target >> 24];
        target = (target ^ table[index[size_t(i)]]) << 8;
    }
    std::string forged = prefix;
    for (uint8_t k : index) {
        // The hash looks up its table at (byte ^ low byte of the register), so this byte makes it
        // use entry k.
        forged += char(uint8_t(k ^ (reg & 0xFF)));
        reg = table[k] ^ (reg >> 8);
    }
    return forged;
}

TEST(SharedStrings, FloodOfStringsWithOneHashStaysFindable)
{
    TSST2 sst(nullptr);
    const int count = 5000;
    std::vector<std::u16string> texts;
    for (int i = 0; i < count; ++i) {
        std::string bytes = ForgeHash("flood " + std::to_string(i), 0x5EED1234);
        texts.emplace_back(bytes.begin(), bytes.end());
        // Where char is signed, a byte such as 0xE9 was widened to 0xFFE9. Cutting it back to 8
        // bits keeps the text in 8-bit form, so that the table hashes the very bytes that were
        // forged.
        for (char16_t& c : texts.back()) c = char16_t(uint8_t(c));
    }
    auto key = [](const std::u16string& t) {
        Bytes b(t.begin(), t.end());
        return SSTHash(b);
    };
    // If the forged bytes missed the target, the rest would still pass without testing a
    // collision.
    ASSERT_EQ(key(texts[0]), 0x5EED1234u);
    ASSERT_EQ(key(texts[count - 1]), 0x5EED1234u);
    std::vector<TSSTEntry*> entries;
    for (const auto& t : texts) entries.push_back(sst.AddString(t));
    EXPECT_EQ(sst.Count(), count);
    for (int i = 0; i < count; ++i) {
        // Adding each text again must return its own entry, so strings of equal hash are told
        // apart by content.
        ASSERT_EQ(sst.AddString(texts[size_t(i)]), entries[size_t(i)]) << i;
        EXPECT_EQ(sst.GetText(*entries[size_t(i)]), texts[size_t(i)]);
    }
}

// A plain record file holding the SST record of built (and its CONTINUE records).
Bytes RecordFile(const TXLSRecord& built)
{
    Bytes file = {0x09, 0x04, 0x06, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00};
    // The end of each record: the starts of the CONTINUE pieces, then the end of the data. With
    // one start at 31 and 117 bytes of data, the records cover 0 to 31 and 31 to 117. Each length
    // must fit in 16 bits.
    std::vector<size_t> cuts(built.ContinueStarts.begin(), built.ContinueStarts.end());
    cuts.push_back(built.Data.size());
    size_t from = 0;
    for (size_t i = 0; i < cuts.size(); ++i) {
        uint16_t id = i == 0 ? BIFF_SST : BIFF_CONTINUE;
        uint16_t length = uint16_t(cuts[i] - from);
        file.insert(file.end(), {uint8_t(id), uint8_t(id >> 8), uint8_t(length), uint8_t(length >> 8)});
        file.insert(file.end(), built.Data.begin() + long(from), built.Data.begin() + long(cuts[i]));
        from = cuts[i];
    }
    file.insert(file.end(), {0x0A, 0x00, 0x00, 0x00});
    return file;
}

TEST(SSTRecord, HoldsRoomForItsOwnRecordsOnlyWhenReadFromTheStream)
{
    // A small table split over CONTINUE records, then 8 MB of other records (the sheets of a
    // large workbook): the table must not hold room for what follows it.
    auto strings = SampleStrings();
    TXLSRecord built = TSSTBuilder(31, true).Build(strings, uint32_t(strings.size()));
    Bytes file = RecordFile(built);
    file.resize(file.size() - 4);  // without its EOF
    const Bytes label(8000, 'x');
    for (int i = 0; i < 1000; ++i) test::AddRecord(file, BIFF_LABEL, label);
    test::AddRecord(file, BIFF_EOF, {});

    TXLSStream stream;
    stream.OpenReadBytes(file);
    TXLSRecordHeader header;
    ASSERT_EQ(stream.ReadHeader(header), 4);
    stream.Seek(header.Length, soCurrent);
    ASSERT_EQ(stream.ReadHeader(header), 4);
    ASSERT_EQ(header.RecId, BIFF_SST);
    // Counts the data of the SST and its CONTINUE records without the 4-byte record headers. The
    // position stays where ReadSST has to begin.
    EXPECT_EQ(stream.ContinuedLength(header.Length), int64_t(built.Data.size()));
    auto fonts = SevenFonts();
    TSST2 sst(fonts.get());
    size_t before = sst.HeldBytes();
    sst.ReadSST(stream, header.Length);
    ExpectTexts(sst, strings);
    EXPECT_EQ(stream.PeekRecordId(), BIFF_LABEL);
    EXPECT_LT(sst.HeldBytes() - before, size_t(1) << 20);
}

TEST(SSTRecord, ContinuedLengthStopsAtTheEndOfTheStream)
{
    // A CONTINUE record whose length runs past the end counts only the bytes there are.
    Bytes file = {0x09, 0x04, 0x06, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00};
    test::AddRecord(file, BIFF_SST, Bytes(10, 1));
    test::AddRecord(file, BIFF_CONTINUE, Bytes(6, 2));
    // This CONTINUE record announces 0x1000 bytes and has 3.
    file.insert(file.end(), {0x3C, 0x00, 0x00, 0x10, 1, 2, 3});
    TXLSStream stream;
    stream.OpenReadBytes(file);
    // The BOF record takes 10 bytes and the header of the SST record 4, so its data starts at 14.
    stream.Seek(14, soBeginning);
    EXPECT_EQ(stream.ContinuedLength(10), 10 + 6 + 3);
    EXPECT_EQ(stream.Position(), 14);
    stream.Seek(14, soBeginning);
    // The length passed in is itself too large, so the result is what is left of the 41 bytes, 27,
    // with the later record headers counted as data.
    EXPECT_EQ(stream.ContinuedLength(0x4000), int64_t(file.size()) - 14);
}

// Reads built as the record reader would (through the stream) or as a joined record.
void ReadBuilt(TSST2& sst, const TXLSRecord& built, bool throughStream)
{
    if (!throughStream) {
        sst.ReadSST(built);
        return;
    }
    TXLSStream stream;
    stream.OpenReadBytes(RecordFile(built));
    TXLSRecordHeader header;
    ASSERT_EQ(stream.ReadHeader(header), 4);
    Bytes bof(header.Length);
    stream.ReadClearSkip(bof.data(), header.Length);
    ASSERT_EQ(stream.ReadHeader(header), 4);
    ASSERT_EQ(header.RecId, BIFF_SST);
    sst.ReadSST(stream, header.Length);
    EXPECT_EQ(stream.PeekRecordId(), BIFF_EOF);
}

// Thousands of strings (enough to be sorted in bulk), some distinct ones sharing one hash,
// some repeated later in the file.
std::vector<TTestString> ManyStrings()
{
    std::vector<TTestString> strings;
    for (int i = 0; i < 5000; ++i) {
        std::string bytes =
            (i % 50 == 0) ? ForgeHash("same " + std::to_string(i), 0xC0FFEE00) : "text " + std::to_string(i);
        TTestString s;
        s.Text.assign(bytes.begin(), bytes.end());
        // Must come before the next step, as it would cut the added ł down to 8 bits.
        for (char16_t& c : s.Text) c = char16_t(uint8_t(c));
        if (i % 7 == 0) {
            s.Text += u"ł";
            s.Wide = true;
        }
        strings.push_back(s);
    }
    // Positions 5000 to 5005 repeat earlier strings, two of them twice.
    for (int from : {3, 50, 100, 4999, 3, 50}) strings.push_back(strings[size_t(from)]);
    return strings;
}

TEST(SSTRecord, EveryStringReadIsFoundAtItsFirstPosition)
{
    const auto strings = ManyStrings();
    TXLSRecord built = TSSTBuilder(30000).Build(strings, uint32_t(strings.size()));
    // Makes sure that position 30000 did not fall inside a UTF-16 character, in which case the
    // builder would not have cut.
    ASSERT_EQ(built.ContinueStarts.size(), 1u);
    for (bool throughStream : {false, true}) {
        SCOPED_TRACE(throughStream ? "stream" : "record");
        TXFonts fonts;
        TSST2 sst(&fonts);
        ReadBuilt(sst, built, throughStream);
        ExpectTexts(sst, strings);
        EXPECT_EQ(sst.Count(), 5000);
        std::vector<const TSSTEntry*> read;
        for (size_t i = 0; i < strings.size(); ++i) read.push_back(sst.Entry(uint32_t(i)));
        // Repeats keep their positions and share the first one's entry.
        for (size_t i = 5000; i < strings.size(); ++i) {
            const TSSTEntry* entry = read[i];
            EXPECT_EQ(sst.GetText(*entry), strings[i].Text);
            EXPECT_EQ(entry, read[entry->Index]);
            EXPECT_EQ(strings[entry->Index].Text, strings[i].Text);
        }
        // The first reading of a string does not count as a reference, but each repeat does:
        // string 3 comes back twice and string 100 once. AddString, in contrast, counts from its
        // first call.
        EXPECT_EQ(read[3]->RefCount, 2u);
        EXPECT_EQ(read[100]->RefCount, 1u);
        // Adding any string read finds its entry (except the one the cut split: kept as
        // UTF-16, it is another text than the 8-bit one added).
        for (size_t i = 0; i < 5000; ++i) {
            if ((read[i]->Kind & sstWide) != (strings[i].Wide ? sstWide : 0)) continue;
            uint32_t before = read[i]->RefCount;
            ASSERT_EQ(sst.AddString(strings[i].Text), read[i]) << i;
            EXPECT_EQ(read[i]->RefCount, before + 1);
            EXPECT_EQ(read[i]->Index, i);
        }
        EXPECT_EQ(sst.Count(), 5000);
    }
}

// A compound document whose workbook stream holds file (padded to 4096 bytes, so that it
// lies in regular sectors) with its second and third sectors swapped: the stream then
// breaks at offsets 512, 1024 and 1536.
Bytes ScatteredCompound(Bytes file)
{
    // The padding has to come before the EOF record, which is put back after it. Streams under
    // 4096 bytes would go to the small sectors of the compound file.
    file.resize(file.size() - 4);  // without its EOF
    while (file.size() < 4096) test::AddRecord(file, BIFF_LABEL, Bytes(100, 'x'));
    test::AddRecord(file, BIFF_EOF, {});
    Bytes compound = test::BuildCompoundFile({test::TCfbNode {u"Workbook", false, file, {}}});
    // The edits below rely on the stream filling sectors from 0 upwards. EXPECT is used because
    // ASSERT cannot stand in a function that returns a value.
    EXPECT_TRUE(std::equal(file.begin(), file.begin() + 512, compound.begin() + 512));  // from sector 0 on
    // Sector n lies at 512 * (n + 1), after the header; the header names the first sector of the
    // allocation table at offset 76.
    const size_t fat = 512 + 512 * size_t(test::GetU32At(compound, 76));
    for (size_t i = 0; i < 512; ++i) std::swap(compound[512 * 2 + i], compound[512 * 3 + i]);
    // The chain becomes 0, 2, 1, 3 to match the swapped contents, so the stream still reads the
    // same bytes in the same order.
    test::PutU32(compound, fat + 0 * 4, 2);
    test::PutU32(compound, fat + 2 * 4, 1);
    test::PutU32(compound, fat + 1 * 4, 3);
    return compound;
}

TEST(SSTRecord, ReadInPlaceAcrossSectorBreaksAndOutlivesTheStream)
{
    // A table that is most of the file is read where it lies; records cut by a break
    // between sectors are copied. The strings stay readable after the stream is gone.
    std::vector<TTestString> strings;
    for (int i = 0; i < 30; ++i)
        for (TTestString s : SampleStrings()) {
            // The letter fits in 8 bits, so a cut just before it makes a UTF-16 string go on in
            // 8-bit form. The letters start again after 26 rounds, so the last four rounds repeat
            // the strings of the first four.
            s.Text += char16_t(u'A' + i % 26);
            strings.push_back(s);
        }
    size_t total = TSSTBuilder().Build(strings, uint32_t(strings.size())).Data.size();
    // The table has to reach beyond the last break at 1536 for all three breaks to fall inside it.
    ASSERT_GT(total, size_t(2000));
    for (size_t cut = 0; cut <= total; cut += 7) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        TXLSRecord built = TSSTBuilder(cut).Build(strings, uint32_t(strings.size()));
        Bytes compound = ScatteredCompound(RecordFile(built));
        auto fonts = SevenFonts();
        TSST2 sst(fonts.get());
        {
            TXLSStream stream;
            ASSERT_EQ(stream.OpenReadBytes(compound), xvExcel97);
            TXLSRecordHeader header;
            ASSERT_EQ(stream.ReadHeader(header), 4);
            stream.Seek(header.Length, soCurrent);
            ASSERT_EQ(stream.ReadHeader(header), 4);
            ASSERT_EQ(header.RecId, BIFF_SST);
            sst.ReadSST(stream, header.Length);
            EXPECT_EQ(stream.PeekRecordId(), BIFF_LABEL);
        }
        // Checked only after the block has destroyed the stream, and outside it on purpose: a text
        // that still depended on the stream's bytes would show here.
        ExpectTexts(sst, strings);
    }
}

TEST(SSTRecord, StringsAlreadyInTheTableAreSharedByTheStringsRead)
{
    for (bool throughStream : {false, true}) {
        TXFonts fonts;
        TSST2 sst(&fonts);
        TSSTEntry* added = sst.AddString(u"abc");
        std::vector<TTestString> strings = {{u"abc", false, {}, {}}, {u"x", false, {}, {}}, {u"abc", false, {}, {}}};
        ReadBuilt(sst, TSSTBuilder().Build(strings, 3), throughStream);
        EXPECT_EQ(sst.Entry(0), added);
        EXPECT_EQ(sst.Entry(2), added);
        // One reference from AddString and one for each of the two positions that found the
        // existing entry.
        EXPECT_EQ(added->RefCount, 3u);
        // Being found by a read does not give the entry a file position.
        EXPECT_EQ(added->Index, kSSTIndexAdded);
        EXPECT_EQ(sst.Count(), 2);
        EXPECT_EQ(sst.AddString(u"x"), sst.Entry(1));
    }
}

TEST(SharedStrings, CopiedKeysOwnTheirBytes)
{
    TSSTKey copy;
    {
        TSST2 sst(nullptr);
        auto strings = SampleStrings();
        strings.resize(3);
        ReadBuilt(sst, TSSTBuilder().Build(strings, 3), true);
        // Taken while the table lives and compared after its end, so the copy must hold the bytes
        // and not refer to the table's.
        copy = sst.Entry(1)->Key;
        TSSTKey moved = TSSTKey(sst.Entry(0)->Key);
        // The size of a key is in bytes: 17 UTF-16 characters give 34.
        EXPECT_EQ(moved.size(), 2 * strings[0].Text.size());
    }
    EXPECT_EQ(copy.view(), "abc");
}

TEST(SharedStrings, ClearAndDropIndex)
{
    auto fonts = SevenFonts();
    TSST2 sst(fonts.get());
    auto strings = SampleStrings();
    sst.BeginRead();
    EXPECT_TRUE(sst.Reading());
    sst.ReadSST(TSSTBuilder().Build(strings, uint32_t(strings.size())));
    sst.EndRead();
    EXPECT_FALSE(sst.Reading());
    TSSTEntry* kept = sst.Entry(1);
    // Drops only the list of file positions. The entries stay and can still be found by text, so
    // the pointer kept above remains the one that AddString returns.
    sst.DropIndex();
    EXPECT_EQ(sst.EntryCount(), 0);
    EXPECT_EQ(sst.AddString(u"abc"), kept);
    sst.Clear();
    EXPECT_EQ(sst.Count(), 0);
    EXPECT_EQ(sst.TotalCount(), 0u);
}

}  // namespace
}  // namespace ov::xls
