// Tests of the drawing group: MD4, zlib blocks, property tables, the picture store read from
// hand-built records and written back, pictures added from files and loaded into pictures.
#include "workbook/reader/escher_group.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/core/memory_stream.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/metafile.h"
#include "platform/gfx/png_encoder.h"
#include "tests/workbook/reader/mso_bytes.h"
#include "tests/workbook/reader/record_bytes.h"
#include "workbook/reader/zlib_blocks.h"
#include "tests/support/test_files.h"

namespace ov::xls {
namespace {

using test::Append;
using test::Mso;

using test::FileBytes;

std::string Pictures(const std::string& name)
{
    return std::string(OV_TEST_DATA) + "/pictures/" + name;
}

// Gives the digest as lowercase hex in byte order, which is the form of the strings in the vector
// table below.
std::string Hex(const TMD4Digest& digest)
{
    std::string text;
    char pair[3];
    // The comma joins formatting and appending into one loop body. "%02x" pads to two digits, so
    // byte 0x0a gives "0a", and pair has room for the two digits and the terminator.
    for (uint8_t b : digest) std::snprintf(pair, sizeof pair, "%02x", b), text += pair;
    return text;
}

// The span points into the string and owns nothing, so the string has to outlive its use. A
// temporary such as the substr below lasts until the Update call that receives it has returned.
std::span<const uint8_t> AsBytes(const std::string& s)
{
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// Hashes each message in one call and again through several Update calls. Both must give the
// listed digest, so how the input is cut must not matter.
TEST(MD4Test, PublishedVectorsWholeAndInPieces)
{
    struct TVector {
        const char* Message;
        const char* Digest;
    };
    const TVector vectors[] = {
        {"", "31d6cfe0d16ae931b73c59d7e0c089c0"},
        {"a", "bde52cb31de33e46245e05fbdbd6fb24"},
        {"abc", "a448017aaf21d8525fc10ae87aa6729d"},
        {"message digest", "d9130a8164549fe818874806e1c7014b"},
        {"abcdefghijklmnopqrstuvwxyz", "d79e1c308aa5bbcdeea8ed63df412da9"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "043f8582f241db351ce627e153e7f0e4"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "e33b4ddc9c38f2199c3e7b164fcc0536"},
    };
    for (const TVector& v : vectors) {
        std::string m = v.Message;
        EXPECT_EQ(Hex(TMD4::Digest(AsBytes(m))), v.Digest) << m;
        TMD4 pieces;
        // Seven does not divide MD4's 64-byte block: in the 80-character message the piece
        // covering bytes 63 to 69 crosses the block edge. For the empty message the loop body does
        // not run, and Final alone has to give the digest.
        for (size_t i = 0; i < m.size(); i += 7) pieces.Update(AsBytes(m.substr(i, 7)));
        EXPECT_EQ(Hex(pieces.Final()), v.Digest) << m;
    }
}

// The second argument of InflateBlock is only an estimate of the output size, while the third is a
// hard ceiling. The test tries the estimate too high, too low and exact, and then damages the
// stream.
TEST(ZlibBlockTest, RoundTripAndDamage)
{
    std::vector<uint8_t> data = test::Filled(100000, 3);
    std::vector<uint8_t> packed = DeflateBlock(data);
    // A claim of 4 GB only sizes the first block: the output is what the stream holds.
    auto inflated = InflateBlock(packed, 0xFFFFFFFFu);
    ASSERT_TRUE(inflated);
    EXPECT_EQ(*inflated, data);
    // An estimate far too small grows.
    inflated = InflateBlock(packed, 10);
    ASSERT_TRUE(inflated);
    EXPECT_EQ(*inflated, data);
    // Cut off, corrupt, or larger than the ceiling: nothing.
    EXPECT_FALSE(InflateBlock(std::span(packed).first(packed.size() / 2), data.size()));
    std::vector<uint8_t> corrupt = packed;
    // The low four bits of a zlib stream's first byte name the method, 8 for deflate. Flipping the
    // byte turns them into 7, so the header is refused before any data is read.
    corrupt[0] ^= 0xFF;
    EXPECT_FALSE(InflateBlock(corrupt, data.size()));
    // The stream and the estimate are both good here. Only the ceiling of 50000, half of the
    // 100000 bytes held, makes the call fail.
    EXPECT_FALSE(InflateBlock(packed, data.size(), 50000));
}

// Entries are six bytes, a word of id and flags and a double word of value. The data of complex
// entries follows after the last entry, so a reader has to get through the whole table before it
// can reach the name.
TEST(OPTTest, ReadsEntriesAndComplexDataInOrder)
{
    std::vector<uint8_t> p;
    // 0x4104 is id 0x0104 = 260 plus flag 0x4000. 0xC105 below is id 0x0105 = 261 plus 0x8000 for
    // complex and 0x4000.
    test::PutWord(p, 0x4104);  // 260, picture id
    test::PutDWord(p, 3);
    test::PutWord(p, 0xC105);  // 261 complex: name "ab"
    // For a complex entry the value is a byte length: two UTF-16 characters and a terminator make
    // 6. GetString returns the text without the terminator.
    test::PutDWord(p, 6);
    test::PutWord(p, 0x0080);
    test::PutDWord(p, 0x1234);
    Append(p, {'a', 0, 'b', 0, 0, 0});
    TOPT opt;
    // The payload does not say how many entries it has, so the caller passes the count, which in a
    // file is the instance of the record header.
    opt.ReadFromBuffer(p, 3);
    EXPECT_EQ(opt.Count(), 3);
    EXPECT_EQ(opt.GetValue(260), 3);
    EXPECT_EQ(opt.GetBlipId(), 3);
    EXPECT_EQ(opt.GetString(261), u"ab");
    EXPECT_EQ(opt.TextId(), 0x1234u);
    // A property that is not in the table reads as -1.
    EXPECT_EQ(opt.GetValue(448), -1);
    EXPECT_EQ(opt.IndexOfId(0x4104), 0);  // flags masked off
    opt.SetBlipId(7);
    EXPECT_EQ(opt.GetValue(260), 7);
    // Setting a property that is absent returns false and adds no entry. The instance of 3 after
    // writing confirms it.
    EXPECT_FALSE(opt.SetValue(448, 1));
    // The new name is longer, 8 bytes with its terminator against 6, so the length stored in the
    // entry has to change with it or the table would not read back.
    EXPECT_TRUE(opt.SetString(261, u"xyz"));
    EXPECT_EQ(opt.GetString(261), u"xyz");

    TMsoWriter out;
    opt.Write(out);
    TOPT back;
    TMSOHeader h = TMSOHeader::FromBytes(out.Bytes.data());
    EXPECT_EQ(h.Type, msoOPT);
    EXPECT_EQ(h.Instance(), 3);
    // The first 8 bytes are the record header and not part of the table. The count goes from the
    // header into the reader, the same way as from a file.
    back.ReadFromBuffer(std::span(out.Bytes).subspan(8), h.Instance());
    EXPECT_EQ(back.GetString(261), u"xyz");
    EXPECT_EQ(back.GetValue(260), 7);

    TOPT empty;
    EXPECT_EQ(empty.TextId(), 0u);
    // Unlike SetValue, which returns false, SetBlipId throws when the table has no property 260.
    EXPECT_THROW(empty.SetBlipId(1), EXLSError);
    // The same id is now present but complex, so its value is a length and not a picture id.
    // Overwriting it would break the table, hence the separate message.
    empty.AddComplex(260, 4, true);
    try {
        empty.SetBlipId(1);
        // FAIL records the failure and returns from the test. It throws nothing, so the handler
        // below can't hide it.
        FAIL();
    } catch (const EXLSError& e) {
        EXPECT_STREQ(e.what(), "OPT value is complex");
    }
}

// Tables whose lengths do not fit the payload must end in the one error message and not in a read
// past the buffer.
TEST(OPTTest, LengthsPastTheRecordFail)
{
    struct TCase {
        const char* What;
        std::vector<uint8_t> Payload;
    };
    // The first case has 3 of the 6 bytes of an entry. The second claims 0x7FFFFFFF bytes of
    // complex data with 2 present, a length that would overflow a signed 32-bit offset if added to
    // it. The third claims 3 with 2 present, the smallest possible excess.
    const TCase cases[] = {
        {"half an entry", {0x80, 0x00, 0x01}},
        {"complex length past the record", {0x05, 0xC1, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0}},
        {"complex length one too long", {0x05, 0xC1, 0x03, 0x00, 0x00, 0x00, 0, 0}},
    };
    for (const TCase& c : cases) {
        TOPT opt;
        try {
            opt.ReadFromBuffer(c.Payload, 1);
            ADD_FAILURE() << c.What;
        } catch (const EXLSError& e) {
            EXPECT_STREQ(e.what(), "Error when reading OPT items, Length <> 0") << c.What;
        }
    }
}

// A drawing group: Dgg with two clusters, a store of a PNG, an empty slot and a WMF, default
// properties and split-menu colours.
std::vector<uint8_t> SampleGroup(const std::vector<uint8_t>& png, const std::vector<uint8_t>& wmf)
{
    std::vector<uint8_t> dgg;
    // The first double word is SpidMax. The second, 3, is one more than the two clusters that
    // follow, which are the pairs (1, 2) and (2, 3) of drawing id and shape ids used.
    for (uint32_t v : {0x0C02u, 3u, 5u, 2u, 1u, 2u, 2u, 3u}) test::PutDWord(dgg, v);
    std::vector<uint8_t> store = test::BitmapBSE(pkPNG, png, 0x6E0, false, u"Obraz żółw");
    // The empty slot takes position 1 in the store but yields no picture, so list positions and
    // store positions part from here on.
    Append(store, test::EmptyBSE());
    // The WMF goes in deflated, with its inflated size beside it. Compression byte 0 means
    // deflated, while 0xFE, used in a later test, means stored as it is.
    Append(store, test::MetafileBSE(pkWMF, uint32_t(wmf.size()), DeflateBlock(wmf), 0, 0x216));
    std::vector<uint8_t> opt;
    // 0x00BF is property 191, which the reading test looks up in the default properties.
    test::PutWord(opt, 0x00BF);
    test::PutDWord(opt, 0x00080008);
    std::vector<uint8_t> split;
    for (uint32_t v : {0x0800000Du, 0x0800000Cu, 0x08000017u, 0x100000F7u}) test::PutDWord(split, v);
    // Mso takes version, instance, type and payload. Version 15 marks a container, and the
    // instance carries a count: 3 store entries, 1 property, 4 colours.
    std::vector<uint8_t> body = Mso(0, 0, 0xF006, dgg);
    Append(body, Mso(15, 3, 0xF001, store));
    Append(body, Mso(3, 1, 0xF00B, opt));
    Append(body, Mso(0, 4, 0xF11E, split));
    return Mso(15, 0, 0xF000, body);
}

// Reads the sample group, checks what each part became, then writes the store and reads the result
// again.
TEST(EscherGroupTest, ReadsThePictureStoreAndWritesItBack)
{
    const std::vector<uint8_t> png = FileBytes(Pictures("picture_alpha.png"));
    const std::vector<uint8_t> wmf = FileBytes(Pictures("drawing.wmf"));
    const std::vector<uint8_t> bytes = SampleGroup(png, wmf);
    TMSOPictures store;
    TMsoBufferSource source(bytes);
    store.ReadFromSource(source);

    ASSERT_EQ(store.Count(), 2);
    const TMSOPicture& first = store.GetItem(0);
    EXPECT_EQ(first.Kind(), pkPNG);
    // BlipIndex counts slots of the store from 0, empty ones included, while GetItem counts
    // pictures. The second picture therefore has item index 1 and blip index 2.
    EXPECT_EQ(first.BlipIndex(), 0);
    EXPECT_EQ(first.ID(), 0);
    EXPECT_EQ(first.Data(), png);
    EXPECT_EQ(first.Filename(), u"Obraz żółw");
    EXPECT_EQ(first.Identity(), TMD4::Digest(png));
    const TMSOPicture& second = store.GetItem(1);
    EXPECT_EQ(second.Kind(), pkWMF);
    EXPECT_EQ(second.BlipIndex(), 2);
    EXPECT_EQ(second.ID(), 2);
    EXPECT_EQ(second.Data(), wmf);  // inflated
    EXPECT_EQ(second.Size(), wmf.size());
    // For a metafile read from a group the identity is the digest of the inflated bytes, not of
    // the deflated ones in the record.
    EXPECT_EQ(second.Identity(), TMD4::Digest(wmf));
    std::vector<int32_t> indexes;
    store.CollectBlipIndexes(indexes);
    EXPECT_EQ(indexes, (std::vector<int32_t> {0, 2}));
    EXPECT_EQ(store.Dgg().SpidMax, 0x0C02u);
    ASSERT_EQ(store.Dgg().Items.size(), 2u);
    EXPECT_EQ(store.Dgg().Items[1].DrawingId, 2u);
    EXPECT_EQ(store.Dgg().Items[1].ShapeIdsUsed, 3u);
    // 0x0C00 is 3 x 1024, the start of the block of 1024 ids in which SpidMax 0x0C02 lies.
    EXPECT_EQ(store.ShapeIdBase(), 0x0C00u);
    EXPECT_EQ(store.DefaultOPT().GetValue(191), 0x00080008);
    EXPECT_EQ(store.SplitMenuColors().size(), 4u);

    TMetafile metafile;
    EXPECT_TRUE(second.LoadIntoMetafile(metafile));
    EXPECT_GT(metafile.MMWidth(), 0);
    TBitmap bitmap;
    // A load of the wrong kind returns false and does not throw. The same bitmap object is then
    // used for the PNG, so a refused load must leave it usable.
    EXPECT_FALSE(second.LoadIntoBitmap(bitmap));
    EXPECT_TRUE(first.LoadIntoBitmap(bitmap));
    EXPECT_FALSE(first.LoadIntoMetafile(metafile));

    // Written and read again: the same pictures at the same positions.
    TMsoWriter out;
    store.Write(out);
    TMSOPictures back;
    TMsoBufferSource again(out.Bytes);
    back.ReadFromSource(again);
    ASSERT_EQ(back.Count(), 2);
    for (int32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(back.GetItem(i).Kind(), store.GetItem(i).Kind());
        // Equal blip indexes mean the empty slot was written too. Without it the WMF would move
        // from 2 to 1, and shapes that refer to it by position would show another picture.
        EXPECT_EQ(back.GetItem(i).BlipIndex(), store.GetItem(i).BlipIndex());
        EXPECT_EQ(back.GetItem(i).Data(), store.GetItem(i).Data());
        EXPECT_EQ(back.GetItem(i).Filename(), store.GetItem(i).Filename());
        EXPECT_EQ(back.GetItem(i).Identity(), store.GetItem(i).Identity());
    }
    EXPECT_EQ(back.Dgg().Items.size(), 2u);
    EXPECT_EQ(back.SplitMenuColors(), store.SplitMenuColors());
}

// The group is too long for one record here, so the reader has to cross record borders wherever
// they fall, inside headers and picture data as well.
TEST(EscherGroupTest, ReadsAcrossContinueRecordsOfTheRecordStream)
{
    const std::vector<uint8_t> group =
        SampleGroup(FileBytes(Pictures("picture_alpha.png")), FileBytes(Pictures("drawing.wmf")));
    std::vector<uint8_t> file;
    test::AddRecord(file, 0x0409, {0, 0, 0x10, 0, 0, 0});  // BIFF4 BOF: a plain record file
    // Cut into an MSODRAWINGGROUP of 100 bytes and CONTINUE records of 1000.
    for (size_t at = 0; at < group.size(); at += at == 0 ? 100 : 1000) {
        // The size follows the same rule as the loop step, so pieces start at 0, 100, 1100, 2100
        // and so on. The minimum cuts the last piece to what is left.
        size_t n = std::min<size_t>(group.size() - at, at == 0 ? 100 : 1000);
        test::AddRecord(file, at == 0 ? 0x00EB : 0x003C,
                        {group.begin() + std::ptrdiff_t(at), group.begin() + std::ptrdiff_t(at + n)});
    }
    TXLSStream stream;
    stream.OpenReadBytes(file);
    TXLSRecordHeader h;
    stream.ReadHeader(h);
    // Skips the body of the BOF record, so that the next header read is that of the drawing group.
    stream.Seek(h.Length, soCurrent);
    stream.ReadHeader(h);
    ASSERT_EQ(h.RecId, 0x00EB);
    // BeginContinue has to come after the header of the first record is read and before the group
    // is, because it lets reads run on into the CONTINUE records. EndContinue closes that mode.
    stream.BeginContinue();
    TMSOPictures store;
    store.ReadMsoDrawingGroup(stream);
    stream.EndContinue();
    ASSERT_EQ(store.Count(), 2);
    EXPECT_EQ(store.GetItem(1).Data(), FileBytes(Pictures("drawing.wmf")));
    // Ending at the end of the stream shows that the last CONTINUE record was used up and nothing
    // was left over.
    EXPECT_EQ(stream.Position(), stream.Size());
}

// Puts one entry at a time into a store and checks the bytes kept and whether they are still
// marked as deflated.
TEST(EscherGroupTest, StoreEntriesOfEveryShape)
{
    const std::vector<uint8_t> jpeg = FileBytes(Pictures("picture.jpg"));
    const std::vector<uint8_t> wmf = FileBytes(Pictures("drawing.wmf"));
    struct TCase {
        const char* What;
        std::vector<uint8_t> Entry;
        uint8_t Kind;
        std::vector<uint8_t> Data;
        bool Compressed;
    };
    // Instance 0x46A goes with one UID and 0x46B with two, which shifts the start of the picture
    // data. The entry marked 0xFE claims a size of 5, yet its full data is kept. Bytes that do not
    // inflate are kept raw with Compressed() true. The claim of 4 GB is no obstacle, as the stream
    // decides the length.
    const TCase cases[] = {
        {"JPEG with one UID", test::BitmapBSE(pkJPEG, jpeg, 0x46A), pkJPEG, jpeg, false},
        {"JPEG with two UIDs", test::BitmapBSE(pkJPEG, jpeg, 0x46B, true), pkJPEG, jpeg, false},
        {"metafile kept as saved (0xFE)", test::MetafileBSE(pkWMF, 5, wmf, 0xFE, 0x216), pkWMF, wmf, false},
        {"deflate stream that does not inflate",
         test::MetafileBSE(pkEMF, 1000, {1, 2, 3, 4}, 0, 0x3D4),
         pkEMF,
         {1, 2, 3, 4},
         true},
        {"deflate stream claiming 4 GB", test::MetafileBSE(pkWMF, 0xFFFFFFFF, DeflateBlock(wmf), 0, 0x216), pkWMF, wmf,
         false},
    };
    for (const TCase& c : cases) {
        TMSOPictures store;
        std::vector<uint8_t> bytes = Mso(15, 0, 0xF000, Mso(15, 1, 0xF001, c.Entry));
        TMsoBufferSource source(bytes);
        store.ReadFromSource(source);
        ASSERT_EQ(store.Count(), 1) << c.What;
        EXPECT_EQ(store.GetItem(0).Kind(), c.Kind) << c.What;
        EXPECT_EQ(store.GetItem(0).Data(), c.Data) << c.What;
        EXPECT_EQ(store.GetItem(0).Compressed(), c.Compressed) << c.What;
        TMetafile metafile;
        if (c.Compressed) {
            // The data could not be inflated on reading, so loading has to report false and not
            // pass deflated bytes off as a metafile.
            EXPECT_FALSE(store.GetItem(0).LoadIntoMetafile(metafile)) << c.What;
        }
    }
}

// Each case breaks one rule of the format, and the exact message shows which check caught it.
TEST(EscherGroupTest, DamagedGroupsGiveTheirMessages)
{
    const std::vector<uint8_t> png = FileBytes(Pictures("picture_alpha.png"));
    std::vector<uint8_t> badSize = test::BitmapBSE(pkPNG, png, 0x6E0);
    // Skips the 8-byte record header and goes to offset 20 of the BSE body, where the size is.
    // Flipping the lowest bit puts it off by exactly one.
    badSize[8 + 20] ^= 1;  // BSE size field disagrees with the BLIP
    std::vector<uint8_t> badBlipType = test::BitmapBSE(pkPNG, png, 0x6E0);
    // The BLIP's own header starts after the 8-byte BSE header and 36 fixed bytes. Its type is at
    // offsets 2 and 3, low byte first, so these two lines make it 0xF010, which is no BLIP type.
    badBlipType[8 + 36 + 3] = 0xF0;
    badBlipType[8 + 36 + 2] = 0x10;
    std::vector<uint8_t> longBlip = test::BitmapBSE(pkPNG, png, 0x6E0);
    longBlip[8 + 36 + 4] += 1;  // BLIP runs past its BSE
    // The size in the BSE is raised by the same one byte, so the two sizes agree and only the end
    // of the BSE can reveal the excess.
    longBlip[8 + 20] += 1;
    const std::vector<uint8_t> fullGroup = SampleGroup(png, FileBytes(Pictures("drawing.wmf")));
    struct TCase {
        const char* What;
        std::vector<uint8_t> Bytes;
        const char* Message;
    };
    // In "atom past the group" the container holds 16 bytes, the atom's header takes 8, and the
    // claimed 100 leave -92. In "cluster count past the record" a count of 9 means eight clusters
    // of 8 bytes, but the record ends after its 16 fixed bytes. The truncated group needs a sample
    // longer than 300 bytes.
    const TCase cases[] = {
        {"not a DggContainer", Mso(15, 0, 0xF002, {}), "Expected record missing: DGGContainer"},
        {"CLSID", Mso(15, 0, 0xF000, Mso(0, 0, 0xF016, std::vector<uint8_t>(16))), "CLSID in MSODRAWINGGROUP"},
        {"header split", Mso(15, 0, 0xF000, {1, 2, 3}), "MSOHeader split in MSODRAWINGGROUP"},
        {"unknown atom of 8225 bytes", Mso(15, 0, 0xF000, Mso(0, 0, 0xF122, std::vector<uint8_t>(8225))),
         "Unknown FBT in MSODRAWINGGROUP to large"},
        {"atom past the group",
         {0x0F, 0, 0, 0xF0, 16, 0, 0, 0, 0, 0, 0x22, 0xF1, 100, 0, 0, 0},
         "Error while reading MSODRAWINGGROUP. Length < 0"},
        {"BSE size disagrees", Mso(15, 0, 0xF000, Mso(15, 1, 0xF001, badSize)),
         "Blip size in BSE don't match actually blip"},
        {"BLIP of another type", Mso(15, 0, 0xF000, Mso(15, 1, 0xF001, badBlipType)), "Expected record missing: BLIP"},
        {"BLIP past its BSE", Mso(15, 0, 0xF000, Mso(15, 1, 0xF001, longBlip)),
         "Blip size in BSE don't match actually blip"},
        {"not a BSE", Mso(15, 0, 0xF000, Mso(15, 1, 0xF001, Mso(0, 0, 0xF00B, {}))), "Expected record missing: BSE"},
        {"truncated group",
         {fullGroup.begin(), fullGroup.begin() + 300},
         "Drawing record cut off: the data ends before its length"},
        {"cluster count past the record",
         Mso(15, 0, 0xF000, Mso(0, 0, 0xF006, {0, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})),
         "Error while reading MSODRAWINGGROUP. Length < 0"},
    };
    for (const TCase& c : cases) {
        TMSOPictures store;
        TMsoBufferSource source(c.Bytes);
        try {
            store.ReadFromSource(source);
            // ADD_FAILURE does not leave the test, so one case that reads without an error does
            // not stop the others from running.
            ADD_FAILURE() << c.What;
        } catch (const EXLSError& e) {
            EXPECT_STREQ(e.what(), c.Message) << c.What;
        }
    }
}

TEST(EscherGroupTest, KeepsUnknownRecordsAndEmptyClusterCounts)
{
    // The count field is one more than the number of clusters, so 0 would give -1. It has to be
    // taken as no clusters.
    std::vector<uint8_t> body = Mso(0, 0, 0xF006, std::vector<uint8_t>(16, 0));  // cluster count 0
    // 8224 bytes is the longest unknown atom accepted; the damaged groups above show 8225 being
    // refused.
    Append(body, Mso(0, 0, 0xF122, std::vector<uint8_t>(8224, 7)));
    TMSOPictures store;
    std::vector<uint8_t> bytes = Mso(15, 0, 0xF000, body);
    TMsoBufferSource source(bytes);
    store.ReadFromSource(source);
    EXPECT_TRUE(store.Dgg().Items.empty());
    ASSERT_EQ(store.OtherRecords().Count(), 1);
    EXPECT_EQ(store.OtherRecords().Items(0).Payload.size(), 8224u);
}

// Two entries stand next to each other and the first has a name at its end. If reading the name
// used too many or too few bytes, the header of the second entry would be read from the wrong
// place.
TEST(EscherGroupTest, NamedEntryWithWideFlagConsumesElevenBytes)
{
    const std::vector<uint8_t> png = FileBytes(Pictures("picture_alpha.png"));
    std::vector<uint8_t> store = test::BitmapBSE(pkPNG, png, 0x6E0, false, u"Kotek");
    Append(store, test::BitmapBSE(pkPNG, png, 0x6E0));
    TMSOPictures pictures;
    std::vector<uint8_t> bytes = Mso(15, 0, 0xF000, Mso(15, 2, 0xF001, store));
    TMsoBufferSource source(bytes);
    pictures.ReadFromSource(source);
    ASSERT_EQ(pictures.Count(), 2);
    EXPECT_EQ(pictures.GetItem(0).Filename(), u"Kotek");
    EXPECT_EQ(pictures.GetItem(1).Data(), png);
}

// Gives each test a directory for picture files that have to exist on disk.
class PictureFileTest : public ::testing::Test {
protected:
    // The process id keeps test programs running at the same time out of each other's directories.
    std::string dir_ =
        (std::filesystem::temp_directory_path() / ("ov_pictures_" + std::to_string(::getpid()))).string();
    void SetUp() override { std::filesystem::create_directories(dir_); }
    // Runs even when an ASSERT has ended the test early, so no files stay behind.
    void TearDown() override { std::filesystem::remove_all(dir_); }
    // Returns the full path, ready for LoadFromFile. The directory must exist, which SetUp sees
    // to.
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        TMemoryStream s;
        s.Write(bytes.data(), int64_t(bytes.size()));
        s.SaveToFile(dir_ + "/" + name);
        return dir_ + "/" + name;
    }
};

// Loads a bitmap, a tiny bitmap and a metafile by file extension, then two files that must be
// refused, and finally writes the store and reads it back.
TEST_F(PictureFileTest, AddsPicturesByKind)
{
    TMSOPictures store;
    const std::vector<uint8_t> bmp = FileBytes(Pictures("picture_24.bmp"));
    // The references returned by Add are used after further calls of Add, so the items must keep
    // their addresses while the store grows.
    TMSOPicture& big = store.Add();
    big.LoadFromFile(Write("duzy.bmp", bmp));
    EXPECT_EQ(big.Kind(), pkPNG);
    // The extension changes along with the kind. Only the last 8 characters are compared, because
    // the file was loaded by its full path.
    EXPECT_EQ(big.Filename().substr(big.Filename().size() - 8), u"duzy.png");
    TBitmap fromPng;
    ASSERT_TRUE(big.LoadIntoBitmap(fromPng));
    // The PNG holds the bitmap's pixels: ImageMagick's reading of the BMP.
    const std::vector<uint8_t> rgb = FileBytes(Pictures("picture_24.rgb"));
    ASSERT_EQ(size_t(fromPng.Width()) * size_t(fromPng.Height()) * 3, rgb.size());
    for (int32_t y = 0; y < fromPng.Height(); ++y)
        for (int32_t x = 0; x < fromPng.Width(); ++x) {
            // The reference file has three bytes per pixel and no padding between rows: at a width
            // of 10, pixel (2, 1) starts at (10 + 2) x 3 = 36.
            size_t at = (size_t(y) * size_t(fromPng.Width()) + size_t(x)) * 3;
            // TColor has red in the lowest byte, then green, then blue, so the three file bytes
            // are put together in that order.
            ASSERT_EQ(fromPng.Pixel(x, y), TColor(rgb[at] | (rgb[at + 1] << 8) | (rgb[at + 2] << 16)));
        }

    // A bitmap file of 255 bytes stays a bitmap without its 14-byte file header.
    std::vector<uint8_t> small(255, 0);
    TMSOPicture& dib = store.Add();
    dib.LoadFromFile(Write("maly.bmp", small));
    EXPECT_EQ(dib.Kind(), pkDIB);
    EXPECT_EQ(dib.Size(), 241u);
    EXPECT_EQ(dib.Identity(), TMD4::Digest(std::vector<uint8_t>(241, 0)));

    // A metafile is stored deflated and loads inflated.
    const std::vector<uint8_t> wmf = FileBytes(Pictures("drawing.wmf"));
    TMSOPicture& meta = store.Add();
    meta.LoadFromFile(Write("rysunek.wmf", wmf));
    EXPECT_TRUE(meta.Compressed());
    // Size gives the length of the original file, while Data and CompressedSize describe the
    // deflated bytes that are held.
    EXPECT_EQ(meta.Size(), wmf.size());
    EXPECT_EQ(meta.CompressedSize(), meta.Data().size());
    // Here the digest covers the deflated bytes, unlike a metafile read from a group, whose
    // identity comes from the inflated ones.
    EXPECT_EQ(meta.Identity(), TMD4::Digest(meta.Data()));
    TMetafile metafile;
    EXPECT_TRUE(meta.LoadIntoMetafile(metafile));
    EXPECT_EQ(metafile.Data(), wmf);

    // Names compare without regard to case; unknown extensions fail.
    TMSOPicture& twin = store.Add();
    try {
        // No file was written under this upper-case name. Where file names are case-sensitive it
        // does not exist, so the name has to be checked before the file is opened.
        twin.LoadFromFile(dir_ + "/RYSUNEK.WMF");
        ADD_FAILURE();
    } catch (const EXLSError& e) {
        EXPECT_STREQ(e.what(), "A picture with this name already exists.");
    }
    try {
        twin.LoadFromFile(Write("x.tiff", {1}));
        ADD_FAILURE();
    } catch (const EXLSError& e) {
        EXPECT_STREQ(e.what(), "Unknown picture type tiff");
    }

    // Written and read back: the deflated metafile is stored once, not deflated twice.
    TMsoWriter out;
    store.Write(out);
    TMSOPictures back;
    TMsoBufferSource source(out.Bytes);
    back.ReadFromSource(source);
    // The item that never got a file is an empty slot: no picture.
    ASSERT_EQ(back.Count(), 3);
    // The store held deflated bytes and the reader inflates once. Getting the plain WMF back shows
    // that writing did not deflate it a second time.
    EXPECT_EQ(back.GetItem(2).Data(), wmf);
    EXPECT_EQ(back.GetItem(0).Data(), big.Data());
}

// Loads each kind through a one-picture store and compares the pixels with reference files, then
// checks what a failed load leaves behind.
TEST(PictureLoadTest, BitmapKindsDecodeAndOthersRefuse)
{
    const std::vector<uint8_t> jpeg = FileBytes(Pictures("picture.jpg"));
    const std::vector<uint8_t> bmp = FileBytes(Pictures("picture_24.bmp"));
    // A DIB is a bitmap file without its 14-byte file header.
    const std::vector<uint8_t> dib(bmp.begin() + 14, bmp.end());
    // Expected pixels: ImageMagick's reading of the same files.
    struct TCase {
        const char* What;
        std::vector<uint8_t> Entry;
        bool Loads;
        const char* Expected;
        int Tolerance;
    };
    // JPEG decoders may round differently, so a channel may be off by 2. A DIB loses nothing and
    // must match exactly. The damaged PNG has only the start of its signature, and PICT is not a
    // bitmap kind.
    const TCase cases[] = {
        {"JPEG", test::BitmapBSE(pkJPEG, jpeg, 0x46A), true, "picture.rgb", 2},
        {"DIB", test::BitmapBSE(pkDIB, dib, 0x7A8), true, "picture_24.rgb", 0},
        {"damaged PNG", test::BitmapBSE(pkPNG, {0x89, 'P', 'N', 'G', 1, 2}, 0x6E0), false, "", 0},
        {"PICT", test::MetafileBSE(pkPICT, 4, {1, 2, 3, 4}, 0xFE, 0x542), false, "", 0},
    };
    for (const TCase& c : cases) {
        TMSOPictures store;
        std::vector<uint8_t> bytes = Mso(15, 0, 0xF000, Mso(15, 1, 0xF001, c.Entry));
        TMsoBufferSource source(bytes);
        store.ReadFromSource(source);
        // Starts at 3 x 3, so a load that did nothing would leave a size the pixel count check can
        // notice.
        TBitmap bitmap(3, 3);
        EXPECT_EQ(store.GetItem(0).LoadIntoBitmap(bitmap), c.Loads) << c.What;
        if (!c.Loads) continue;
        const std::vector<uint8_t> rgb = FileBytes(Pictures(c.Expected));
        ASSERT_EQ(size_t(bitmap.Width()) * size_t(bitmap.Height()) * 3, rgb.size()) << c.What;
        int worst = 0;
        for (int32_t y = 0; y < bitmap.Height(); ++y)
            for (int32_t x = 0; x < bitmap.Width(); ++x) {
                size_t at = (size_t(y) * size_t(bitmap.Width()) + size_t(x)) * 3;
                TColor p = bitmap.Pixel(x, y);
                // The channels are compared as int, so a difference may be negative before abs.
                // Keeping the largest one gives a single figure per picture to hold against the
                // tolerance.
                worst =
                    std::max({worst, std::abs(int(p & 0xFF) - rgb[at]), std::abs(int((p >> 8) & 0xFF) - rgb[at + 1]),
                              std::abs(int((p >> 16) & 0xFF) - rgb[at + 2])});
            }
        EXPECT_LE(worst, c.Tolerance) << c.What;
    }
    // A failed load leaves a 0 x 0 bitmap.
    TMSOPictures store;
    std::vector<uint8_t> bytes =
        Mso(15, 0, 0xF000, Mso(15, 1, 0xF001, test::BitmapBSE(pkJPEG, {0xFF, 0xD8, 0xFF}, 0x46A)));
    TMsoBufferSource source(bytes);
    store.ReadFromSource(source);
    TBitmap bitmap(3, 3);
    EXPECT_FALSE(store.GetItem(0).LoadIntoBitmap(bitmap));
    EXPECT_EQ(bitmap.Width(), 0);
}

// Follows clusters through adding, marking, removing and clearing, with no record read beforehand.
TEST(EscherGroupTest, ClustersAreHandedOutAndReleased)
{
    TMSOPictures group;
    auto* drawing = reinterpret_cast<TEscherDrawing*>(&group);  // only its address is kept
    uint32_t firstShape = 0;
    // AddDrawing returns the drawing id and sets the first shape id through its second argument:
    // drawing 1 starts at 1024 and drawing 2 at 2048, so their ids do not meet.
    EXPECT_EQ(group.AddDrawing(*drawing, firstShape), 1u);
    EXPECT_EQ(firstShape, 1024u);
    // The default properties and the four colours are present although no record supplied them.
    EXPECT_EQ(group.DefaultOPT().GetValue(385), 0x08000041);
    EXPECT_EQ(group.SplitMenuColors().size(), 4u);
    EXPECT_EQ(group.AddDrawing(*drawing, firstShape), 2u);
    EXPECT_EQ(firstShape, 2048u);
    EXPECT_EQ(group.Dgg().CdgSaved, 2u);
    group.MarkDrawing(2);
    group.RemoveDrawing(1);
    EXPECT_EQ(group.Dgg().Items.size(), 1u);
    try {
        // The cluster of drawing 1 is gone while that of drawing 2 remains, so marking 1 must fail
        // and not touch the other one.
        group.MarkDrawing(1);
        ADD_FAILURE();
    } catch (const EXLSError& e) {
        EXPECT_STREQ(e.what(), "Can not update FIDCL for DgId #1");
    }
    // An unknown drawing is an error as long as clusters exist. After Clear the same call does
    // nothing.
    EXPECT_THROW(group.RemoveDrawing(9), EXLSError);
    group.Clear();
    EXPECT_TRUE(group.Dgg().Items.empty());
    group.RemoveDrawing(9);  // nothing to release: nothing happens
}

TEST(TextIdTest, RandomPartComesFromTheSource)
{
    SetTextIdRandomSource([] { return 65535u + 5u; });
    uint32_t a = NewTextId();
    SetTextIdRandomSource([] { return 6u; });
    uint32_t b = NewTextId();
    // The source is shared by the whole process, so it is reset with an empty function; otherwise
    // later tests would go on getting the fixed 6.
    SetTextIdRandomSource({});
    EXPECT_GE(b - a, 1u);  // 6 - 5 and the clock, which never runs backwards
}

}  // namespace
}  // namespace ov::xls
