// Tests of the image and shape objects on the picture fixtures: object streams, format names,
// RTF picture groups read back, linked pictures as fields, files with unique names, painting
// to a recording canvas, marker records and damaged picture data.
#include "engine/model/image_object.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/model/data_collection.h"
#include "engine/model/gdi_comments.h"
#include "engine/model/shape_object.h"
#include "engine/model/text_obj.h"
#include "platform/core/exception.h"
#include "platform/gfx/bitmap_graphic.h"
#include "platform/gfx/graphic.h"
#include "platform/gfx/metafile.h"
#include "platform/gfx/recording_canvas.h"

namespace ov {
namespace {

// Reads in binary mode so that the bytes can be compared with saved pictures. A missing file is
// recorded as a failure but doesn't stop the test; the caller then goes on with an empty string.
std::string Fixture(const std::string& name)
{
    std::ifstream in(std::string(OV_TEST_DATA) + "/pictures/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << "missing fixture " << name;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Collects what an object writes as RTF.
class StringOutput : public IWPRTFOutput {
public:
    // Each of the three writes reports success, so when WriteRTF returns false the cause lies in
    // the object and not in this output.
    bool WriteString(std::string_view bytes) override
    {
        text += bytes;
        return true;
    }
    bool WriteInteger(int32_t value) override
    {
        text += std::to_string(value);
        return true;
    }
    bool WriteBinaryBytes(std::string_view bytes, bool asHex) override
    {
        static const char kDigits[] = "0123456789abcdef";
        for (char c : bytes) {
            if (!asHex) {
                text.push_back(c);
                continue;
            }
            // The cast comes first because char may be signed: a byte such as 0xD1 would otherwise
            // give a negative index. It is written as "d1", in the lower-case digits that Unhex
            // needs.
            text.push_back(kDigits[uint8_t(c) >> 4]);
            text.push_back(kDigits[uint8_t(c) & 15]);
        }
        return true;
    }
    // False unless a test sets it, so an object with a link is written as a field by default.
    bool EmbedsLinkedImages() const override { return alwaysEmbed; }
    std::string text;
    bool alwaysEmbed = false;
};

// Turns pairs of lower-case hex digits back into bytes: "d1" gives 13 * 16 + 1 = 209. Nothing is
// skipped or checked, so the caller has to pass digits only; a single digit left at the end is
// dropped.
std::string Unhex(std::string_view hex)
{
    std::string out;
    auto digit = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
    for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(char(digit(hex[i]) * 16 + digit(hex[i + 1])));
    return out;
}

// The value of a control word in an RTF text, -1 when absent.
int32_t Word(const std::string& rtf, const std::string& word)
{
    // A match counts only when a digit or a minus sign follows, so looking for "picw" passes over
    // "\picwgoal2880", where a "g" follows. A match at the very end is fine too, as reading a
    // string at its size gives a null character.
    size_t at = rtf.find("\\" + word);
    while (at != std::string::npos && !std::isdigit(uint8_t(rtf[at + word.size() + 1])) &&
           rtf[at + word.size() + 1] != '-')
        at = rtf.find("\\" + word, at + 1);
    // The conversion stops at the first character that isn't part of the number, so the rest of
    // the group may follow. A word whose real value is -1 can't be told from an absent one.
    return at == std::string::npos ? -1 : std::stoi(rtf.substr(at + word.size() + 1));
}

// The format name has to be set before the load, which goes by it: an unknown name is refused. A
// load that returns false is recorded as a failure and the object is still returned, so callers
// get a pointer in either case.
std::unique_ptr<TWPOImage> LoadImage(TWPRTFDataCollection* doc, const std::string& format, const std::string& bytes)
{
    auto image = std::make_unique<TWPOImage>(doc);
    image->FormatName = format;
    EXPECT_TRUE(image->LoadGraphicFromStream(bytes));
    return image;
}

// The format is the name given to the load, savedAs the name that the object read back must
// report. The flag chooses between comparing whole files and comparing pixels.
struct PictureCase {
    const char* file;
    const char* format;
    const char* savedAs;
    bool sameBytes;
};
const PictureCase kPictures[] = {
    {"picture.jpg", "JPG", "JPG", true},
    {"picture_grey.jpg", "JPG", "JPG", true},
    {"picture_alpha.png", "PNG", "PNG", true},
    {"drawing.wmf", "WMF", "WMF", true},
    {"drawing.emf", "EMF", "EMF", true},
    {"picture_1.bmp", "BMP", "BMP", true},
    {"picture_8.bmp", "BMP", "BMP", true},
    {"picture_24.bmp", "BMP", "BMP", true},
    {"picture_transparent.gif", "GIF", "GIF", true},
    {"picture_interlaced.gif", "GIF", "GIF", true},
};

// Each picture is loaded, saved to an object stream and read into a fresh object. That object is
// given no format name, so the name it reports must come from the stream.
TEST(ImageObjectTest, EveryPictureSurvivesAnObjectStream)
{
    TWPRTFDataCollection doc;
    for (const PictureCase& k : kPictures) {
        const std::string bytes = Fixture(k.file);
        auto image = LoadImage(&doc, k.format, bytes);
        // The size is set before saving, so the width checked at the end must have travelled in
        // the stream and can't be the picture's own.
        image->SetSizeTW(1440, 720);
        std::string stream;
        image->SaveToObjectStream(stream, false);
        TWPOImage loaded(&doc);
        ASSERT_TRUE(loaded.LoadFromObjectStream(stream, false)) << k.file;
        EXPECT_EQ(loaded.FormatName, k.savedAs) << k.file;
        // An ASSERT, since the lines below use the graphic; a failure here ends the whole test,
        // not just this picture.
        ASSERT_TRUE(loaded.Graphic()) << k.file;
        std::string saved;
        ASSERT_TRUE(loaded.SaveGraphicToStream(saved));
        if (k.sameBytes) {
            EXPECT_EQ(saved, bytes) << k.file;
        } else {
            // Saved as a bitmap of the same pixels.
            const auto originalHeld = image->Graphic()->Decode();
            // The reference points into what the variable above holds. Taking it straight from the
            // temporary result of Decode could leave it dangling on the next line.
            const TRasterImage& original = *originalHeld;
            const auto againHeld = loaded.Graphic()->Decode();
            const TRasterImage& again = *againHeld;
            ASSERT_EQ(again.Width(), original.Width());
            ASSERT_EQ(again.Height(), original.Height());
            for (int32_t y = 0; y < original.Height(); ++y)
                for (int32_t x = 0; x < original.Width(); ++x)
                    ASSERT_EQ(again.Pixel(x, y) & 0xFFFFFF, original.Pixel(x, y) & 0xFFFFFF) << k.file;
        }
        EXPECT_EQ(loaded.WidthTW(), 1440);
        // The names are wrapped in strings because comparing two char pointers with != would
        // compare addresses and not text.
        EXPECT_EQ(loaded.HasBitmapGraphic(), std::string(k.format) != "WMF" && std::string(k.format) != "EMF");
    }
}

TEST(ImageObjectTest, FormatNamesFollowTheGraphic)
{
    TWPRTFDataCollection doc;
    auto png = LoadImage(&doc, "PNG", Fixture("picture_alpha.png"));
    EXPECT_EQ(png->GetFormatName(), "PNG");
    EXPECT_EQ(png->KeptData(), Fixture("picture_alpha.png"));
    // A new bitmap: saved as "BMP".
    auto bitmap = std::make_unique<TBitmapGraphic>();
    // Both strings are temporaries that live to the end of this statement, so the span is valid
    // during the call and no longer.
    bitmap->LoadFromBytes(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(Fixture("picture_24.bmp").data()),
                                                   Fixture("picture_24.bmp").size()));
    // The object takes over the new bitmap. Its earlier name "PNG" must not stick: the name now
    // has to follow the graphic.
    png->SetPicture(std::move(bitmap));
    EXPECT_EQ(png->GetFormatName(), "BMP");
    // A metafile stays one when asked to become a JPEG; a bitmap becomes one.
    auto wmf = LoadImage(&doc, "WMF", Fixture("drawing.wmf"));
    wmf->ConvertToJPEG();
    EXPECT_EQ(wmf->GetFormatName(), "WMF");
    EXPECT_TRUE(wmf->Graphic()->IsMetafile());
    auto bmp = LoadImage(&doc, "BMP", Fixture("picture_24.bmp"));
    bmp->ConvertToJPEG();
    // The field and the getter differ here: the conversion sets the field to "JPEG", while
    // GetFormatName gives the short form "JPG".
    EXPECT_EQ(bmp->FormatName, "JPEG");
    EXPECT_EQ(bmp->GetFormatName(), "JPG");
    EXPECT_FALSE(bmp->KeptData().empty());
    // Unknown names are refused; damaged data fails clearly.
    TWPOImage other(&doc);
    // Two kinds of failure are kept apart: an unknown name makes the load return false, while a
    // known name with broken data throws. The 20 bytes of PNG end inside the header chunk, after
    // the 8-byte signature, 8 bytes of chunk length and type, and the width.
    other.FormatName = "TIFF";
    EXPECT_FALSE(other.LoadGraphicFromStream("II*"));
    other.FormatName = "PNG";
    EXPECT_THROW(other.LoadGraphicFromStream(Fixture("picture_alpha.png").substr(0, 20)), Exception);
    EXPECT_TRUE(TWPOImage::SupportsFormatName("jpeg"));
    EXPECT_FALSE(TWPOImage::SupportsFormatName("TWPOShape"));
}

// Each picture is written as an RTF group, which the test then takes apart by hand with Word and
// Unhex and passes to LoadFromRTFData. The writer and the reader are thus checked against each
// other.
TEST(ImageObjectTest, RTFPictureGroupsReadBackToTheSamePictures)
{
    TWPRTFDataCollection doc;
    struct Case {
        const char* file;
        const char* format;
        const char* keyword;
        TWPReadPictData::TKind kind;
    };
    const Case cases[] = {
        {"picture_24.bmp", "BMP", "dibitmap0", TWPReadPictData::pkDIB},
        {"picture_8.bmp", "BMP", "dibitmap0", TWPReadPictData::pkDIB},
        {"picture_alpha.png", "PNG", "pngblip", TWPReadPictData::pkPNG},
        {"picture.jpg", "JPG", "jpegblip", TWPReadPictData::pkJPEG},
        {"drawing.wmf", "WMF", "wmetafile8", TWPReadPictData::pkWMF},
        {"drawing.emf", "EMF", "emfblip", TWPReadPictData::pkEMF},
    };
    for (const Case& k : cases) {
        auto image = LoadImage(&doc, k.format, Fixture(k.file));
        TWPTextObj object;
        // This size differs from the picture's own, so the goal words in the group must come from
        // the object and the size read back from the goal words.
        object.SetWidth(2880);
        object.SetHeight(1440);
        StringOutput out;
        ASSERT_TRUE(image->WriteRTF(out, &object, false, 0)) << k.file;
        const std::string& rtf = out.text;
        // Searching backwards from position 0 can match only at the start, so this is a test for a
        // prefix.
        EXPECT_EQ(rtf.rfind("{\\pict\\", 0), 0u) << rtf.substr(0, 40);
        EXPECT_NE(rtf.find(std::string("\\") + k.keyword), std::string::npos) << k.file;
        EXPECT_EQ(Word(rtf, "picwgoal"), 2880);
        EXPECT_EQ(Word(rtf, "pichgoal"), 1440);
        EXPECT_EQ(rtf.back(), '}');
        // tests/data/pictures/check_rtf_pictures.sh asks for the groups as small documents
        // to open them in another program; the test itself reads nothing from there.
        if (const char* folder = std::getenv("OV_RTF_PICTURE_DIR")) {
            // Inside this block the name doc means the file and hides the data collection. The
            // full fixture name is kept, so drawing.wmf and drawing.emf don't write to the same
            // file.
            std::ofstream doc(std::string(folder) + "/" + k.file + ".rtf", std::ios::binary);
            doc << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard " << rtf << "\\par}";
        }
        // The control words end at the first line break and the hex digits run from there to the
        // closing brace. In a group of 143 characters with the break at 40, the data starts at 42
        // and has 143 - 1 - 42 = 100 digits, or 50 bytes.
        size_t dataStart = rtf.find("\r\n") + 2;
        std::string data = Unhex(std::string_view(rtf).substr(dataStart, rtf.size() - 1 - dataStart));

        TWPReadPictData pict;
        pict.Kind = k.kind;
        pict.Data = data;
        // Taken from the group itself and not from the image, so a wrong or absent word shows up
        // in the result; an absent one arrives as -1.
        pict.PicW = Word(rtf, "picw");
        pict.PicH = Word(rtf, "pich");
        pict.GoalW = Word(rtf, "picwgoal");
        pict.GoalH = Word(rtf, "pichgoal");
        pict.MapMode = 8;
        TWPOImage read(&doc);
        ASSERT_TRUE(read.LoadFromRTFData(pict)) << k.file;
        EXPECT_EQ(read.WidthTW(), 2880);
        EXPECT_EQ(read.HeightTW(), 1440);
        ASSERT_TRUE(read.Graphic());
        if (!read.Graphic()->IsMetafile()) {
            EXPECT_EQ(read.Graphic()->Width(), image->Graphic()->Width()) << k.file;
            EXPECT_EQ(read.Graphic()->Height(), image->Graphic()->Height()) << k.file;
            // Only the middle pixel is compared, but with all its bits, unlike the checks that
            // mask the top byte away.
            const auto aHeld = image->Graphic()->Decode();
            const TRasterImage& a = *aHeld;
            const auto bHeld = read.Graphic()->Decode();
            const TRasterImage& b = *bHeld;
            EXPECT_EQ(a.Pixel(a.Width() / 2, a.Height() / 2), b.Pixel(b.Width() / 2, b.Height() / 2)) << k.file;
        } else {
            // A metafile's size is the goal size the group gave it; its records are the same.
            EXPECT_EQ(dynamic_cast<const TMetafile*>(read.Graphic())->Records().size(),
                      dynamic_cast<const TMetafile*>(image->Graphic())->Records().size());
        }
    }
}

TEST(ImageObjectTest, DamagedRTFPictureDataIsNotLoaded)
{
    TWPRTFDataCollection doc;
    struct Case {
        const char* what;
        TWPReadPictData pict;
    };
    auto make = [](TWPReadPictData::TKind kind, std::string data, int32_t w, int32_t h) {
        TWPReadPictData p;
        p.Kind = kind;
        p.Data = std::move(data);
        p.PicW = w;
        p.PicH = h;
        return p;
    };
    // The one sound record. The broken ones are copies that each change a single value, so a
    // refusal can be put down to that value.
    TWPReadPictData ddb = make(TWPReadPictData::pkDDB, std::string(16, '\xFF'), 8, 8);
    ddb.BitsPerPixel = 1;
    ddb.WidthBytes = 2;  // 8 rows of 2 bytes: 16 bytes, all there
    TWPReadPictData shortDdb = ddb;
    // One byte less than the 2 * 8 that the rows need.
    shortDdb.Data.resize(15);
    TWPReadPictData planes = ddb;
    planes.Planes = 3;
    TWPReadPictData depth = ddb;
    depth.BitsPerPixel = 7;
    TWPReadPictData huge = ddb;
    // At one bit per pixel such a row would need 2^30 / 8 bytes, 128 MB, against the 2 given in
    // WidthBytes.
    huge.PicW = 1 << 30;
    // Drops the 14-byte file header of the BMP, as a bitmap in RTF starts with its info header.
    const std::string dib = Fixture("picture_24.bmp").substr(14);
    const Case bad[] = {
        {"rows missing", shortDdb},
        {"three planes", planes},
        {"seven bits", depth},
        {"huge width", huge},
        {"cut bitmap", make(TWPReadPictData::pkDIB, dib.substr(0, dib.size() / 2), 0, 0)},
        {"cut PNG", make(TWPReadPictData::pkPNG, Fixture("picture_alpha.png").substr(0, 60), 0, 0)},
        {"cut metafile", make(TWPReadPictData::pkEMF, Fixture("drawing.emf").substr(0, 200), 0, 0)},
        {"no data", make(TWPReadPictData::pkPNG, "", 0, 0)},
    };
    for (const Case& k : bad) {
        TWPOImage image(&doc);
        // Damaged data must give false here and not an exception, unlike LoadGraphicFromStream,
        // and must leave no half-read graphic behind.
        EXPECT_FALSE(image.LoadFromRTFData(k.pict)) << k.what;
        EXPECT_EQ(image.Graphic(), nullptr) << k.what;
    }
    // The sound device-dependent bitmap loads; crops never leave less than one twip.
    ddb.GoalW = 100;
    ddb.GoalH = 100;
    // The two crops add up to 160 of a goal width of 100. The plain result would be -60, which is
    // held at 1, while the uncropped height stays 100.
    ddb.CropL = 80;
    ddb.CropR = 80;
    TWPOImage image(&doc);
    ASSERT_TRUE(image.LoadFromRTFData(ddb));
    EXPECT_EQ(image.Graphic()->Width(), 8);
    EXPECT_EQ(image.Graphic()->Decode()->Pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(image.WidthTW(), 1);
    EXPECT_EQ(image.HeightTW(), 100);
}

TEST(ImageObjectTest, LinkedPicturesAreFieldsThatCannotBreakTheGroups)
{
    TWPRTFDataCollection doc;
    TWPOImage image(&doc);
    TWPTextObj object;
    // Unescaped, the braces in this path would close the field's group early and "\par" would be
    // read as a control word. The image has no graphic, so the link alone has to be enough for
    // writing.
    object.SetSource("C:\\obrazy\\kot}{\\par.png");
    object.SetWidth(1000);
    object.SetHeight(500);
    StringOutput out;
    ASSERT_TRUE(image.WriteRTF(out, &object, false, 0));
    // Each backslash of the path comes out as four: doubled once for the quoted field text and
    // once more for RTF. Braces mean nothing to the field and get a single backslash; the switches
    // need only the RTF doubling.
    EXPECT_EQ(out.text,
              "\r{\\field{\\*\\fldinst{INCLUDEPICTURE \"C:\\\\\\\\obrazy\\\\\\\\kot\\}\\{\\\\\\\\par.png\" "
              "MERGEFORMAT \\\\d \\\\w1000 \\\\h500}}}");
    // Braces of the output stay balanced whatever the link holds.
    int depth = 0;
    // A backslash takes the next character with it, so "\}" isn't counted as a brace.
    for (size_t i = 0; i < out.text.size(); ++i) {
        if (out.text[i] == '\\') {
            ++i;
            continue;
        }
        depth += out.text[i] == '{' ? 1 : out.text[i] == '}' ? -1 : 0;
        // Checked at every step, because a stray "}{" would bring the final count back to zero and
        // still break the groups.
        ASSERT_GE(depth, 0);
    }
    EXPECT_EQ(depth, 0);
    // Save option 64, or the writer's embedding option: the picture instead (none here).
    StringOutput embed;
    embed.alwaysEmbed = true;
    EXPECT_FALSE(image.WriteRTF(embed, &object, false, 0));
    // A refused write must leave nothing in the output, not even an opened group.
    EXPECT_EQ(embed.text, "");
}

TEST(ImageObjectTest, PositionedPicturesAreShapes)
{
    TWPRTFDataCollection doc;
    auto image = LoadImage(&doc, "PNG", Fixture("picture_alpha.png"));
    struct Case {
        uint8_t wrap;
        const char* keyword;  // nullptr: none
    };
    const Case cases[] = {
        {0, "\\shpwr2\\shpwrk3"}, {3, "\\shpwr3"}, {4, "\\shpwr2\\shpwrk0"}, {7, nullptr}, {6, "\\shpwr1"}};
    for (const Case& k : cases) {
        TWPTextObj object;
        object.SetPositionMode(1);
        object.SetWrap(k.wrap);
        // The shape words give edges, not sizes: right is 100 + 300 = 400 and bottom is 200 + 400
        // = 600.
        object.SetRelX(100);
        object.SetRelY(200);
        object.SetWidth(300);
        object.SetHeight(400);
        StringOutput out;
        ASSERT_TRUE(image->WriteRTF(out, &object, true, 0));
        // The wrapping stands in the shape's own words, before its properties.
        EXPECT_EQ(out.text.rfind(std::string("{\\shp{\\*\\shpinst\\shpleft100\\shptop200\\shpright400\\shpbottom600"
                                             "\\shpbypara\\shpbxpage") +
                                     (k.keyword ? k.keyword : "") + "{\\sp{\\sn shapeType}{\\sv 75}}{\\sp{\\sn pib}{\\sv{",
                                 0),
                  0u)
            << out.text.substr(0, 120);
        // For the wrap without a keyword this makes sure that no wrapping word turns up later in
        // the text either.
        EXPECT_EQ(out.text.find("\\shpwr") != std::string::npos, k.keyword != nullptr);
        EXPECT_NE(out.text.find("\\pngblip"), std::string::npos);
        // The count must be exact, since a reader takes that many raw bytes whatever they hold.
        // The space ends the number and isn't part of the data.
        EXPECT_NE(out.text.find("\\bin" + std::to_string(Fixture("picture_alpha.png").size()) + " "),
                  std::string::npos);
        // The five braces close, from the inside, the picture, the property value, the property,
        // the shape instruction and the shape.
        EXPECT_EQ(out.text.substr(out.text.size() - 5), "}}}}}");
    }
}

TEST(ImageObjectTest, FilesGetUniqueNamesAndAreNeverOverwritten)
{
    namespace fs = std::filesystem;
    // The process id keeps test runs at the same time out of each other's folder.
    fs::path folder = fs::temp_directory_path() / ("ov_image_test_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    // The temporary stream is closed at the end of this statement, so number 1 is taken before the
    // first save. The saves below build on each other: each finds the files of those before it.
    std::ofstream(folder / "name1.png") << "old";
    TWPRTFDataCollection doc;
    auto image = LoadImage(&doc, "PNG", Fixture("picture_alpha.png"));
    EXPECT_EQ(image->SaveToFileUnique(folder.string(), "name.png", "%d"), (folder / "name2.png").string());
    EXPECT_EQ(Fixture("picture_alpha.png").size(), fs::file_size(folder / "name2.png"));
    // Only the name's base counts; a format that is not one integer conversion counts as %d.
    EXPECT_EQ(image->SaveToFileUnique(folder.string(), "../../etc/name", "%s%n"), (folder / "name3.png").string());
    // A new base starts again at 1, and a folder that already ends in a slash gives the same path
    // as one without.
    EXPECT_EQ(image->SaveToFileUnique(folder.string() + "/", "x", "_%03d"), (folder / "x_001.png").string());
    // A format without a conversion counts as %d too, so it never names the same file twice;
    // an existing file is never overwritten.
    EXPECT_EQ(image->SaveToFileUnique(folder.string(), "name", "1"), (folder / "name4.png").string());
    std::ifstream old(folder / "name1.png");
    std::string text((std::istreambuf_iterator<char>(old)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "old");
    TWPOImage empty(&doc);
    EXPECT_EQ(empty.SaveToFileUnique(folder.string(), "e", "%d"), "");
    // The checks above are all of the EXPECT kind, so the folder is removed even when one of them
    // fails.
    fs::remove_all(folder);

    struct Case {
        const char* format;
        int32_t counter;
        const char* text;
    };
    // A single integer conversion is used as given, with flags, a modest width, hex or an escaped
    // percent sign. The rest falls back to the plain number: text or floating conversions, two
    // conversions for one value, none at all, or a width of 999.
    const Case cases[] = {{"%d", 7, "7"},   {"(%02d)", 7, "(07)"}, {"%x", 255, "ff"}, {"%%%d", 3, "%3"}, {"%s", 7, "7"},
                          {"%d%d", 7, "7"}, {"", 7, "7"},          {"%999d", 7, "7"}, {"%5.2f", 7, "7"}};
    for (const Case& k : cases) EXPECT_EQ(FormatFileCounter(k.format, k.counter), k.text) << k.format;
}

// The picture is painted twice for PDF. The first paint writes its data and a reference to it, the
// second only the reference, so a picture used often is stored once.
TEST(ImageObjectTest, PaintingDrawsThePictureAndMarksJPEGsForPDF)
{
    TWPRTFDataCollection doc;
    auto jpeg = LoadImage(&doc, "JPG", Fixture("picture.jpg"));
    TRecordingCanvas canvas;
    const TRect rect(0, 0, 40, 20);
    jpeg->Paint(canvas, rect, wppaintobj::DestIsPDF, nullptr);
    jpeg->Paint(canvas, rect, wppaintobj::DestIsPDF, nullptr);
    std::vector<std::string> comments;
    for (const std::string& line : canvas.Log())
        if (line.rfind("GdiComment", 0) == 0) comments.push_back(line);
    const size_t dataRecord = 28 + 16 + Fixture("picture.jpg").size();
    // The 12 characters of the name and a closing null follow 28 bytes of record head: 28 + 12 + 1
    // = 41.
    const size_t reference = 28 + std::string("VOZadezJIF_1").size() + 1;
    EXPECT_EQ(comments,
              (std::vector<std::string> {"GdiComment " + std::to_string(dataRecord) + " bytes",
                                         "GdiComment " + std::to_string(reference) + " bytes",
                                         "GdiComment " + std::to_string(reference) + " bytes"}));
    // The document's counter moved once for two paints of the same object.
    EXPECT_EQ(doc.PDFImageNumber, 1);
    EXPECT_NE(canvas.LogText().find("StretchDraw"), std::string::npos);
    // In the editor: only the picture.
    canvas.ClearLog();
    // The log was cleared just before, or the comments of the PDF paints would still be found.
    jpeg->Paint(canvas, rect, wppaintobj::InEditor, nullptr);
    EXPECT_EQ(canvas.LogText().find("GdiComment"), std::string::npos);
    EXPECT_FALSE(jpeg->PaintFailed());

    // The records themselves.
    std::string text = MakeGdiCommentText(2001, TRect(1, -2, 3, 4), "\"ab\"");
    // 24 bytes of numbers and rectangle, 4 of length, then "ab" and a null make 31. The quotes
    // around the text are dropped.
    EXPECT_EQ(text.size(), 31u);
    // The lengths are given explicitly because a string built from a literal alone would end at
    // its first zero byte. The first four bytes are 2001, lowest byte first: 0x07D1.
    EXPECT_EQ(text.substr(0, 8), std::string("\xD1\x07\0\0\xCD\xD5\x01\0", 8));
    // The rectangle starts at byte 8, so its top is at byte 12; -2 is stored as four bytes in
    // two's complement.
    EXPECT_EQ(text.substr(12, 4), std::string("\xFE\xFF\xFF\xFF", 4));
    EXPECT_EQ(text.substr(24), std::string("\3\0\0\0ab\0", 7));
    const uint8_t raw[] = {9, 8};
    // Raw data gets no closing null, so the length is exactly 2; for text the null is counted.
    EXPECT_EQ(MakeGdiCommentData(3001, TRect(), raw).substr(24), std::string("\2\0\0\0\x09\x08", 6));
}

TEST(ImageObjectTest, ShapesPaintTheirOutlineAndCaption)
{
    struct Case {
        TShapeType shape;
        const char* call;
    };
    // In the 200 by 100 rectangle the square shapes get a side of 100 and start at (200 - 100) / 2
    // = 50. The corners are a quarter of the side, 25. The polyline stops at 199 and 99, the last
    // pixels inside the rectangle.
    const Case cases[] = {
        {stRectangle, "Rectangle 0,0,200,100"},
        {stCircle, "Ellipse 50,0,150,100"},  // centred in the wide rectangle
        {stRoundSquare, "RoundRect 50,0,150,100,25,25"},
        {stEllipse, "Ellipse 0,0,200,100"},
        {stParenteseLeft, "Polyline 0,0 199,0 199,99 0,99"},
    };
    for (const Case& k : cases) {
        TWPOShape shape(nullptr);
        shape.Shape = k.shape;
        shape.Caption = "Zażółć";
        TRecordingCanvas canvas;
        shape.Paint(canvas, TRect(0, 0, 200, 100), 0, nullptr);
        const std::string log = canvas.LogText();
        // The background covers the whole rectangle even when the outline takes only the square in
        // its middle.
        EXPECT_NE(log.find("FillRect 0,0,200,100"), std::string::npos) << k.call;
        EXPECT_NE(log.find(k.call), std::string::npos) << log;
        EXPECT_NE(log.find("Zażółć"), std::string::npos) << log;
    }
    // Properties survive an object stream.
    TWPOShape shape(nullptr);
    shape.Shape = stCircle;
    shape.Pen.Width = 3;
    shape.Brush.Color = 0x123456;
    shape.Caption = "koło";
    std::string stream;
    shape.SaveToObjectStream(stream, false);
    // A fresh object, so the values checked below can't be left over from the one that was saved.
    TWPOShape loaded(nullptr);
    ASSERT_TRUE(loaded.LoadFromObjectStream(stream, false));
    EXPECT_EQ(loaded.Shape, stCircle);
    EXPECT_EQ(loaded.Pen.Width, 3);
    EXPECT_EQ(loaded.Brush.Color, 0x123456u);
    EXPECT_EQ(loaded.Caption, "koło");
}

}  // namespace
}  // namespace ov
