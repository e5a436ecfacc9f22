// Tests of real SST records re-split across CONTINUE records at every place a writer may.
#include "workbook/reader/shared_strings.h"
#include "workbook/reader/xls_stream.h"

#include "tests/platform/core/compound_file_builder.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ov::xls {
namespace {

// One string of an SST as its writer stores it, apart from where records end.
struct TLogical {
    uint8_t Option = 0;  // flags of the string's header (wide, runs, extension)
    std::u16string Chars;
    uint16_t RunCount = 0;
    uint32_t ExtensionSize = 0;
    std::vector<uint8_t> Tail;  // the runs (4 bytes each), then the extension bytes

    size_t HeaderSize() const { return 3 + ((Option & sstRuns) ? 2 : 0) + ((Option & sstExtension) ? 4 : 0); }
    // Units where a split may fall: 0 before the header (between strings), 1 + k before
    // character k (the new record then starts with an option byte), 1 + count + j before
    // tail byte j.
    size_t Units() const { return 1 + Chars.size() + Tail.size(); }
};

using test::U16;
using test::U32;

// Reads the strings of a joined SST record on its own terms, to have something to re-split
// that does not depend on the reader under test.
std::vector<TLogical> ParseSST(const TXLSRecord& record)
{
    const std::vector<uint8_t>& d = record.Data;
    const std::set<uint32_t> starts(record.ContinueStarts.begin(), record.ContinueStarts.end());
    std::vector<TLogical> strings(U32(d, 4));
    size_t at = 8;
    for (TLogical& s : strings) {
        uint16_t count = U16(d, at);
        s.Option = d.at(at + 2);
        at += 3;
        if (s.Option & sstRuns) {
            s.RunCount = U16(d, at);
            at += 2;
        }
        if (s.Option & sstExtension) {
            s.ExtensionSize = U32(d, at);
            at += 4;
        }
        bool wide = s.Option & sstWide;
        for (uint16_t k = 0; k < count; ++k) {
            if (starts.count(uint32_t(at))) wide = d.at(at++) & sstWide;
            s.Chars += wide ? char16_t(U16(d, at)) : char16_t(d.at(at));
            at += wide ? 2 : 1;
        }
        size_t tail = size_t(s.RunCount) * 4 + s.ExtensionSize;
        s.Tail.assign(d.begin() + std::ptrdiff_t(at), d.begin() + std::ptrdiff_t(at + tail));
        at += tail;
    }
    EXPECT_EQ(at, d.size());
    return strings;
}

// Splits before unit Unit of string String, or with a period before every unit that is
// Unit modulo Period.
struct TSplit {
    size_t String = 0;
    size_t Unit = 0;
    bool OtherWidth = false;  // the characters after a split go on in the other width
    size_t Period = 0;
};

// Writes an SST the way a writer does: records of at most limit bytes, string headers never
// split, a string's characters going on in a new record after an option byte; plus one
// split of our choosing.
class TSSTWriter {
public:
    TSSTWriter(size_t limit, std::optional<TSplit> split) : limit_(limit), split_(split) { }

    TXLSRecord Write(const std::vector<TLogical>& strings)
    {
        record_ = {};
        record_.RecId = BIFF_SST;
        Put32(uint32_t(strings.size() + 3));  // total uses: any count at least the unique one
        Put32(uint32_t(strings.size()));
        for (size_t i = 0; i < strings.size(); ++i) WriteString(i, strings[i]);
        return record_;
    }

private:
    bool SplitHere(size_t string, size_t unit) const
    {
        if (!split_ || split_->String != string) return false;
        return split_->Period ? unit % split_->Period == split_->Unit : unit == split_->Unit;
    }
    size_t Room() const { return limit_ - (record_.Data.size() - pieceStart_); }
    void NewRecord()
    {
        pieceStart_ = record_.Data.size();
        record_.ContinueStarts.push_back(uint32_t(pieceStart_));
    }
    void Put(uint8_t b) { record_.Data.push_back(b); }
    void Put16(uint16_t v)
    {
        Put(uint8_t(v));
        Put(uint8_t(v >> 8));
    }
    void Put32(uint32_t v)
    {
        Put16(uint16_t(v));
        Put16(uint16_t(v >> 16));
    }
    void PutChar(char16_t c, bool wide) { wide ? Put16(c) : Put(uint8_t(c)); }

    void WriteString(size_t index, const TLogical& s)
    {
        bool wide = s.Option & sstWide;
        if ((SplitHere(index, 0) && record_.Data.size() > pieceStart_) || Room() < s.HeaderSize()) NewRecord();
        Put16(uint16_t(s.Chars.size()));
        Put(s.Option);
        if (s.Option & sstRuns) Put16(s.RunCount);
        if (s.Option & sstExtension) Put32(s.ExtensionSize);
        for (size_t k = 0; k < s.Chars.size(); ++k) {
            bool forced = SplitHere(index, 1 + k);
            if (forced || Room() < (wide ? 2u : 1u)) {
                NewRecord();
                if (forced && split_->OtherWidth) {
                    // 8-bit characters can always go on as UTF-16; UTF-16 ones as 8-bit only
                    // when none of the rest needs more.
                    bool fits8 = std::all_of(s.Chars.begin() + std::ptrdiff_t(k), s.Chars.end(),
                                             [](char16_t c) { return c <= 0xFF; });
                    if (!wide || fits8) wide = !wide;
                }
                Put(wide ? sstWide : 0);
            }
            PutChar(s.Chars[k], wide);
        }
        for (size_t j = 0; j < s.Tail.size(); ++j) {
            if (SplitHere(index, 1 + s.Chars.size() + j) || Room() < 1) NewRecord();
            Put(s.Tail[j]);
        }
    }

    size_t limit_;
    std::optional<TSplit> split_;
    TXLSRecord record_;
    size_t pieceStart_ = 0;
};

// Fonts enough for the run font indexes of the fixtures.
struct TFonts {
    TXFonts Fonts;
    TFonts()
    {
        while (Fonts.Count() < 16) Fonts.Add();
    }
};

// Reads record and checks every string against what was written.
void ExpectReadsAs(const TXLSRecord& record, const std::vector<TLogical>& strings)
{
    TFonts fonts;
    TSST2 sst(&fonts.Fonts);
    sst.ReadSST(record);
    ASSERT_EQ(sst.EntryCount(), int32_t(strings.size()));
    for (size_t i = 0; i < strings.size(); ++i) {
        const TLogical& s = strings[i];
        const TSSTEntry& entry = *sst.Entry(uint32_t(i));
        ASSERT_TRUE(sst.GetText(entry) == s.Chars) << "string " << i;
        ASSERT_EQ(entry.Runs.size(), s.RunCount) << "string " << i;
        for (size_t r = 0; r < entry.Runs.size(); ++r) {
            EXPECT_EQ(entry.Runs[r].FirstChar, U16(s.Tail, 4 * r));
            EXPECT_EQ(entry.Runs[r].Font->Index, U16(s.Tail, 4 * r + 2));
        }
        EXPECT_EQ(entry.ExtensionSize, s.ExtensionSize);
        EXPECT_EQ(entry.Kind & (sstRuns | sstExtension), s.Option & (sstRuns | sstExtension));
    }
}

// The SST of a fixture, as read (joined) from the file.
TXLSRecord RealSST(const char* name)
{
    TXLSStream stream;
    stream.OpenRead(std::string(OV_TEST_DATA) + "/xls/" + name);
    TXLSRecord record;
    while (stream.ReadRecord(record, true))
        if (record.RecId == BIFF_SST) return record;
    ADD_FAILURE() << "no SST in " << name;
    return {};
}

const char* const kSstFixtures[] = {"fixture_lo_biff8.xls", "fixture_gnumeric_biff8.xls"};

TEST(FixtureSSTSplit, OwnParseAndWriterAgreeWithTheRealRecord)
{
    for (const char* name : kSstFixtures) {
        SCOPED_TRACE(name);
        TXLSRecord real = RealSST(name);
        std::vector<TLogical> strings = ParseSST(real);
        ASSERT_GE(strings.size(), 6u);
        EXPECT_GE(real.ContinueStarts.size(), 3u);
        ExpectReadsAs(real, strings);
        // Written again at the same limit the bytes come out as the program wrote them, so
        // the re-split records below are the program's records with one split moved.
        TXLSRecord again = TSSTWriter(XLS_MAX_RECORD_LENGTH_97, std::nullopt).Write(strings);
        EXPECT_EQ(std::vector<uint8_t>(again.Data.begin() + 8, again.Data.end()),
                  std::vector<uint8_t>(real.Data.begin() + 8, real.Data.end()));
        EXPECT_EQ(again.ContinueStarts, real.ContinueStarts);
    }
}

TEST(FixtureSSTSplit, ShortStringsSplitAtEveryOffset)
{
    for (const char* name : kSstFixtures) {
        SCOPED_TRACE(name);
        std::vector<TLogical> strings = ParseSST(RealSST(name));
        std::erase_if(strings, [](const TLogical& s) { return s.Chars.size() > 1000; });
        ASSERT_GE(strings.size(), 4u);
        for (size_t i = 0; i < strings.size(); ++i)
            for (size_t u = 0; u < strings[i].Units(); ++u)
                for (bool other : {false, true}) {
                    SCOPED_TRACE(testing::Message()
                                 << "string " << i << " unit " << u << (other ? " other width" : ""));
                    ExpectReadsAs(TSSTWriter(XLS_MAX_RECORD_LENGTH_97, TSplit {i, u, other}).Write(strings), strings);
                }
    }
}

TEST(FixtureSSTSplit, LongStringsSplitAtEveryCharacter)
{
    // Each long string with its neighbours, the program's own splits kept and more placed
    // before every 31st character, in turn from every phase: together before every character.
    constexpr size_t kPeriod = 31;
    std::vector<TLogical> all = ParseSST(RealSST("fixture_lo_biff8.xls"));
    size_t tested = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i].Chars.size() <= 1000) continue;
        ++tested;
        std::vector<TLogical> strings(all.begin() + std::ptrdiff_t(i == 0 ? 0 : i - 1),
                                      all.begin() + std::ptrdiff_t(std::min(i + 2, all.size())));
        size_t at = i == 0 ? 0 : 1;
        for (size_t phase = 0; phase < kPeriod; ++phase)
            for (bool other : {false, true}) {
                SCOPED_TRACE(testing::Message()
                             << "string " << i << " phase " << phase << (other ? " other width" : ""));
                TXLSRecord record =
                    TSSTWriter(XLS_MAX_RECORD_LENGTH_97, TSplit {at, phase, other, kPeriod}).Write(strings);
                EXPECT_GT(record.ContinueStarts.size(), all[i].Chars.size() / kPeriod);
                ExpectReadsAs(record, strings);
                if (HasFatalFailure()) return;
            }
    }
    EXPECT_EQ(tested, 2u);
}

// The same through the stream: a compound document whose workbook stream holds the SST as
// real records, read joined and read from the stream.
TEST(FixtureSSTSplit, SplitRecordsReadThroughTheStream)
{
    std::vector<TLogical> strings = ParseSST(RealSST("fixture_lo_biff8.xls"));
    std::erase_if(strings, [](const TLogical& s) { return s.Chars.size() > 1000; });
    // Records of 9 bytes split every string many times; with full records one split more
    // moves through every unit.
    std::vector<std::pair<size_t, std::optional<TSplit>>> cases = {{9, std::nullopt}};
    for (size_t i = 0; i < strings.size(); ++i)
        for (size_t u = 0; u < strings[i].Units(); ++u)
            cases.push_back({XLS_MAX_RECORD_LENGTH_97, TSplit {i, u, true}});
    for (const auto& [limit, split] : cases) {
        SCOPED_TRACE(testing::Message() << "limit " << limit << " string " << (split ? split->String : 0) << " unit "
                                        << (split ? split->Unit : 0));
        TXLSRecord sst = TSSTWriter(limit, split).Write(strings);
        std::vector<uint8_t> stream;
        auto add = [&](uint16_t id, const uint8_t* data, size_t size) {
            stream.insert(stream.end(), {uint8_t(id), uint8_t(id >> 8), uint8_t(size), uint8_t(size >> 8)});
            stream.insert(stream.end(), data, data + size);
        };
        const uint8_t bof[16] = {0x00, 0x06, 0x05, 0x00};
        add(BIFF_BOF, bof, sizeof bof);
        std::vector<uint32_t> ends = sst.ContinueStarts;
        ends.push_back(uint32_t(sst.Data.size()));
        uint32_t from = 0;
        for (size_t p = 0; p < ends.size(); ++p) {
            add(p == 0 ? BIFF_SST : BIFF_CONTINUE, sst.Data.data() + from, ends[p] - from);
            from = ends[p];
        }
        add(BIFF_EOF, nullptr, 0);
        std::vector<uint8_t> file = test::BuildCompoundFile({test::TCfbNode {u"Workbook", false, stream, {}}});

        TXLSStream joined;
        ASSERT_EQ(joined.OpenReadBytes(file), xvExcel97);
        TXLSRecord record;
        ASSERT_TRUE(joined.ReadRecord(record, true));
        ASSERT_TRUE(joined.ReadRecord(record, true));
        ASSERT_EQ(record.RecId, BIFF_SST);
        EXPECT_EQ(record.ContinueStarts, sst.ContinueStarts);
        ExpectReadsAs(record, strings);

        TXLSStream direct;
        direct.OpenReadBytes(file);
        TXLSRecordHeader header;
        direct.ReadHeader(header);
        direct.Seek(header.Length, soCurrent);
        ASSERT_EQ(direct.ReadHeader(header), 4);
        TFonts fonts;
        TSST2 table(&fonts.Fonts);
        table.ReadSST(direct, header.Length);
        ASSERT_EQ(table.EntryCount(), int32_t(strings.size()));
        for (size_t s = 0; s < strings.size(); ++s)
            EXPECT_TRUE(table.GetText(*table.Entry(uint32_t(s))) == strings[s].Chars);
        EXPECT_EQ(direct.PeekRecordId(), BIFF_EOF);
        if (HasFailure()) return;
    }
}

}  // namespace
}  // namespace ov::xls
