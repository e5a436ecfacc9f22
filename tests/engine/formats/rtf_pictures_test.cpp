// RTF pictures: picture data (hexadecimal or binary) becomes an Image text object holding an
// image object; shapes place it; INCLUDEPICTURE names a file that only the rules for files
// named by a document may open.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/formats/document_io.h"
#include "engine/formats/engine_globals.h"
#include "engine/formats/rtf_reader/rtf_reader.h"
#include "engine/model/data_collection.h"
#include "engine/model/image_object.h"
#include "engine/model/paragraph.h"
#include "engine/model/text_block.h"
#include "engine/model/text_obj.h"
#include "engine/model/wp_object.h"
#include "platform/core/memory_stream.h"
#include "tests/engine/formats/rtf_test_support.h"
#include "tests/engine/layout/layout_test_support.h"
#include "tests/platform/core/temp_folder.h"

namespace ov {
namespace {

std::string Picture(const std::string& name)
{
    return test::ReadWholeFile(std::string(OV_TEST_DATA) + "/rtf/pictures/" + name);
}

using test::Hex;

class RtfPicturesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WPEngineStartup();
        WPTextFormatsStartup();
        WPRTFReaderStartup(nullptr);
    }
    void TearDown() override
    {
        SetFormatFilters(nullptr);
        WPEngineShutdown();
    }
    // Loads RTF text; the Image objects of the body in order.
    std::vector<const TWPTextObj*> Images(const std::string& rtf, const std::string& format = "RTF")
    {
        TMemoryStream stream;
        stream.WriteBuffer(rtf.data(), int64_t(rtf.size()));
        stream.SetPosition(0);
        TWPLoadRequest request;
        request.Stream = &stream;
        request.FormatString = format;
        doc_ = std::make_unique<TWPRTFDataCollection>();
        EXPECT_TRUE(doc_->LoadFromStream(request));
        return Collect();
    }
    std::vector<const TWPTextObj*> Collect()
    {
        std::vector<const TWPTextObj*> images;
        for (TParagraph* p = doc_->FindBlock(wpIsBody, wpraOnAllPages, "", 0)->PeekFirstPar(); p != nullptr;
             p = p->NextInTree())
            for (int32_t i = 0; i < p->CharCount(); ++i)
                if (const auto* o = dynamic_cast<const TWPTextObj*>(p->ObjectAt(i)))
                    if (o->ObjType == wpobjImage) images.push_back(o);
        return images;
    }
    static std::string Bytes(const TWPTextObj* image)
    {
        std::string out;
        if (const auto* picture = dynamic_cast<const TWPOImage*>(image->GetEmbeddedObject().get()))
            picture->SaveGraphicToStream(out);
        return out;
    }
    std::unique_ptr<TWPRTFDataCollection> doc_;
};

TEST_F(RtfPicturesTest, HexAndBinaryPictureDataKeepTheFilesBytes)
{
    const std::string png = Picture("pic_inline.png"), jpeg = Picture("pic_anchor.jpg");
    // Blanks, line ends and other letters between the digits are skipped; a lone last digit
    // is dropped.
    std::string odd = Hex(png);
    odd.insert(10, " xyz\n\t");
    const std::string rtf = "{\\rtf1 a{\\pict\\pngblip\\picw40\\pich30\\picwgoal1134\\pichgoal850 " + odd +
        "7}b{\\pict\\jpegblip\\picw64\\pich48\\bin" + std::to_string(jpeg.size()) + " " + jpeg + "}c}";
    const auto images = Images(rtf);
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(Bytes(images[0]), png);
    EXPECT_EQ(images[0]->Width(), 1134);
    EXPECT_EQ(images[0]->Height(), 850);
    EXPECT_EQ(Bytes(images[1]), jpeg);
    // Without goal sizes the picture's pixels at 96 per inch.
    EXPECT_EQ(images[1]->Width(), 64 * 15);
    EXPECT_EQ(images[1]->Height(), 48 * 15);
}

TEST_F(RtfPicturesTest, PictureTagsMarkTheirObjects)
{
    // The tag read in a picture group goes to its object; a picture without one keeps 0, and
    // a tag does not carry over to the next picture.
    const std::string png = Hex(Picture("pic_inline.png"));
    struct Case {
        const char* words;
        int32_t tag;
    };
    const Case cases[] = {
        {"", 0},
        {"\\wpobjtag7", 7},
        {"\\bliptag-12345", -12345},
        {"\\wpobjtag3\\wpobjtag9", 9},
    };
    for (const Case& c : cases) {
        const std::string rtf =
            std::string("{\\rtf1 {\\pict\\pngblip\\picwgoal100\\pichgoal100") + c.words + " " + png + "}";
        const auto images = Images(rtf + "{\\pict\\pngblip " + png + "}}");
        ASSERT_EQ(images.size(), 2u) << c.words;
        const auto* first = dynamic_cast<const TWPObject*>(images[0]->GetEmbeddedObject().get());
        const auto* second = dynamic_cast<const TWPObject*>(images[1]->GetEmbeddedObject().get());
        ASSERT_NE(first, nullptr) << c.words;
        ASSERT_NE(second, nullptr) << c.words;
        EXPECT_EQ(first->ObjTag, c.tag) << c.words;
        EXPECT_EQ(second->ObjTag, 0) << c.words;
    }
}

TEST_F(RtfPicturesTest, ShapePictureAndItsFallback)
{
    const std::string png = Hex(Picture("pic_page.png")), jpeg = Hex(Picture("pic_anchor.jpg"));
    // A shape picture with a PNG: the metafile for older readers is not read.
    auto images =
        Images("{\\rtf1 {\\*\\shppict{\\pict\\pngblip " + png + "}}{\\nonshppict{\\pict\\wmetafile8 0100090000}}}");
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(Bytes(images[0]), Picture("pic_page.png"));
    // A shape picture that holds no picture: the one for older readers stands in.
    images = Images("{\\rtf1 {\\*\\shppict{\\pict\\pngblip 0102}}{\\nonshppict{\\pict\\jpegblip " + jpeg + "}}}");
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(Bytes(images[0]), Picture("pic_anchor.jpg"));
    // A picture of a shape placed on the page takes the shape's box and place.
    images = Images("{\\rtf1 {\\shp{\\*\\shpinst\\shpleft600\\shptop900\\shpright1200\\shpbottom1500\\shpbypage"
                    "\\shpwr2\\shpwrk1{\\sp{\\sn pib}{\\sv {\\pict\\pngblip " +
                    png + "}}}}{\\shprslt{\\pict\\pngblip " + png + "}}}x}");
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0]->Width(), 600);
    EXPECT_EQ(images[0]->Height(), 600);
    EXPECT_EQ(images[0]->RelX(), 600);
    EXPECT_EQ(images[0]->RelY(), 900);
    EXPECT_EQ(images[0]->Wrap(), 1);
    EXPECT_NE(images[0]->Mode & wpobjmode::RelativeToPage, 0u);
    // Placed from its column, the shape is moved by the left margin: the model measures from
    // the page's left edge.
    struct Case {
        std::string reference;
        int32_t relX;
    };
    for (const Case& k : {Case {"\\shpbxcolumn", 1600}, Case {"\\shpbxpage", 600}, Case {"", 600}}) {
        images = Images("{\\rtf1\\margl1000 {\\shp{\\*\\shpinst\\shpleft600\\shptop900\\shpright1200\\shpbottom1500"
                        "\\shpbypara" +
                        k.reference + "\\shpwr3{\\sp{\\sn pib}{\\sv {\\pict\\pngblip " + png + "}}}}}x}");
        ASSERT_EQ(images.size(), 1u);
        EXPECT_EQ(images[0]->RelX(), k.relX) << k.reference;
        EXPECT_NE(images[0]->Mode & wpobjmode::RelativeToPar, 0u);
    }
}

TEST_F(RtfPicturesTest, LibreOfficePicturesTakeTheirShapeBoxes)
{
    const auto images = Images(test::ReadWholeFile(std::string(OV_TEST_DATA) + "/rtf/lo_pictures.rtf"));
    ASSERT_EQ(images.size(), 3u);
    // LibreOffice writes each picture again as PNG (the JPEG too) and without goal sizes: the
    // shape's box gives the size (1 x 1 cm, 2 x 1.5 cm, 3 x 2.25 cm), the pixels stay.
    struct Expected {
        int32_t width, height, pixelsW, pixelsH;
    };
    const Expected expected[] = {{565, 565, 20, 20}, {1132, 849, 40, 30}, {1699, 1274, 64, 48}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(images[i]->Width(), expected[i].width);
        EXPECT_EQ(images[i]->Height(), expected[i].height);
        const auto* picture = dynamic_cast<const TWPOImage*>(images[i]->GetEmbeddedObject().get());
        ASSERT_NE(picture, nullptr);
        int32_t w = 0, h = 0;
        EXPECT_TRUE(picture->GetGraphicPixelSize(w, h));
        EXPECT_EQ(w, expected[i].pixelsW);
        EXPECT_EQ(h, expected[i].pixelsH);
    }
}

// A picture that text flows round in a cell, as Lirna writes it to RTF (a shape placed beside its
// paragraph, its left from the page's edge: here in the page's margin): laid out, it stands in
// its cell, the row grows to hold it, and neither the next row nor the text after the table lies
// beside or under it, as LibreOffice shows the file.
TEST_F(RtfPicturesTest, APictureInACellStaysInItsCellAndTheRowGrowsToHoldIt)
{
    const std::string picture =
        test::Hex(test::ReadWholeFile(std::string(OV_TEST_DATA) + "/rtf/pictures/pic_inline.png"));
    const std::string shape = "{\\shp{\\*\\shpinst\\shpleft300\\shptop0\\shpright2300\\shpbottom2880\\shpbypara"
                              "\\shpbxpage\\shpwr2\\shpwrk0{\\sp{\\sn pib}{\\sv{\\pict\\pngblip\\picwgoal2000"
                              "\\pichgoal2880 " +
        picture + "}}}}}";
    const std::string rtf = "{\\rtf1\\ansi\\paperw11906\\paperh16838\\margl1418\\margr1418\\margt1418\\margb1418\n"
                            "\\pard Przed\\par\n"
                            "\\trowd\\cellx4500\\cellx9000\\pard\\intbl " +
        shape +
        " Obok obrazka\\cell B1\\cell\\row\n"
        "\\trowd\\cellx4500\\cellx9000\\pard\\intbl A2\\cell B2\\cell\\row\n"
        "\\pard Tekst po tabeli, kt\\'f3ry nie op\\u322?ywa obrazka, d\\u322?ugi na dwa wiersze i "
        "wi\\u281?cej, \\u380?eby by\\u322?o wida\\u263?, \\u380?e obrazek nie stoi obok niego.\\par}";
    test::LayoutDoc d;
    ASSERT_TRUE(test::LoadBytes(*d.doc, rtf, "RTF"));
    d.body = d.doc->FindBlock(wpIsBody, wpraOnAllPages, "", 0);
    ASSERT_NE(d.body, nullptr);
    d.Layout();
    TParagraph* table = d.body->PeekFirstPar()->Next();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->ParagraphType(), wpptTable);
    TParagraph* first = table->FirstChild()->FirstChild();
    ASSERT_EQ(d.Page(0).ImageCount(), 1);
    const TWPVirtPageImage& image = *d.Page(0).GetImage(0);
    const TWPVirtPage& page = d.Page(0);
    TWPVirtPageLine cell, below;
    for (int32_t i = 0; i < page.LineCount; ++i) {
        const TWPVirtPageLine& l = page.Lines[size_t(i)];
        if (!(l.Flags & wpvl::Box)) continue;
        if (l.Paragraph == first) cell = l;
        if (l.Paragraph == table->FirstChild()->Next()->FirstChild()) below = l;
    }
    ASSERT_NE(cell.Paragraph, nullptr);
    EXPECT_GE(image.X, cell.X);
    EXPECT_LE(image.X + image.Width, cell.X + cell.Width);
    EXPECT_GE(image.Y, cell.Y);
    EXPECT_LE(image.Y + image.Height, cell.Y + cell.Height);
    EXPECT_EQ(image.Height, 1200);  // 2880 twips at 600 dpi: the row grew to hold it
    EXPECT_GE(below.Y, image.Y + image.Height);
    EXPECT_GE(d.LineOf(table->Next(), 0).Y, image.Y + image.Height);
}

TEST_F(RtfPicturesTest, PandocPictureKeepsTheFileAndItsGoalSize)
{
    const auto images = Images(test::ReadWholeFile(std::string(OV_TEST_DATA) + "/rtf/pandoc_structure.rtf"));
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(Bytes(images[0]), Picture("pic_inline.png"));
    EXPECT_EQ(images[0]->Width(), 800);
    EXPECT_EQ(images[0]->Height(), 600);
}

TEST_F(RtfPicturesTest, DamagedPictureDataEndsInADocument)
{
    for (const std::string rtf : {"{\\rtf1 {\\pict\\pngblip\\bin999999 abc", "{\\rtf1 {\\pict\\pngblip 89504e470d0a}x}",
                                  "{\\rtf1 {\\pict\\wbitmap0\\picw100000\\pich100000\\wbmbitspixel24 00ff}x}",
                                  "{\\rtf1 {\\pict\\dibitmap0 zz}{\\pict\\emfblip 0}{\\pict\\macpict 00}x}",
                                  "{\\rtf1 {\\pict 0011}{\\pict\\pngblip}x}"}) {
        SCOPED_TRACE(rtf);
        EXPECT_TRUE(Images(rtf).empty());
    }
}

TEST_F(RtfPicturesTest, IncludedPicturesOnlyThroughTheRulesForLinkedFiles)
{
    test::TempFolder tmp("rtfinclude");
    std::filesystem::create_directories(tmp.Path() / "doc" / "img");
    const std::string png = Picture("pic_inline.png");
    test::WriteWholeFile(tmp / "doc/beside.png", png);
    test::WriteWholeFile(tmp / "doc/img/sub.png", png);
    test::WriteWholeFile(tmp / "elsewhere.png", png);
    ASSERT_EQ(::mkfifo((tmp / "doc/fifo.png").c_str(), 0600), 0);
    // Larger than the engine reads for a picture (a sparse file).
    test::WriteWholeFile(tmp / "doc/huge.png", png);
    std::filesystem::resize_file(tmp / "doc/huge.png", uintmax_t(65) << 20);
    std::string rtf = "{\\rtf1 ";
    for (const std::string& name : std::vector<std::string> {"beside.png", "img\\\\\\\\sub.png", tmp / "elsewhere.png",
                                                             "/dev/zero", "fifo.png", "huge.png"})
        rtf += "{\\field{\\*\\fldinst INCLUDEPICTURE \"" + name + "\" \\\\w720 \\\\h360}{\\fldrslt x}}";
    rtf += "}";
    test::WriteWholeFile(tmp / "doc/doc.rtf", rtf);
    for (const bool allowed : {false, true}) {
        SCOPED_TRACE(allowed);
        doc_ = std::make_unique<TWPRTFDataCollection>();
        ASSERT_TRUE(doc_->LoadFromFile(tmp / "doc/doc.rtf", allowed ? "RTF-localfiles" : "RTF"));
        const auto images = Collect();
        ASSERT_EQ(images.size(), 6u);
        // The source keeps the name as written, doubled backslashes and all.
        EXPECT_EQ(images[1]->Source(), "img\\\\sub.png");
        EXPECT_EQ(images[3]->Source(), "/dev/zero");
        for (size_t i = 0; i < images.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(images[i]->Width(), 720);
            EXPECT_EQ(images[i]->Height(), 360);
            // The file beside the document and the one in a folder below it load; a path
            // elsewhere, a device, a FIFO and a file above the limit are refused at once.
            const auto* picture = dynamic_cast<const TWPOImage*>(images[i]->GetEmbeddedObject().get());
            int32_t w = 0, h = 0;
            EXPECT_EQ(picture != nullptr && picture->GetGraphicPixelSize(w, h) && w == 40 && h == 30, allowed && i < 2);
        }
    }
}

TEST_F(RtfPicturesTest, NoImagesDropsPicturesButReadsTheirData)
{
    const auto images = Images("{\\rtf1 a{\\pict\\pngblip " + Hex(Picture("pic_page.png")) + "}b}", "RTF-noimages");
    EXPECT_TRUE(images.empty());
    const TParagraph* par = doc_->FindBlock(wpIsBody, wpraOnAllPages, "", 0)->PeekFirstPar();
    EXPECT_EQ(par->Text(), u"ab");
}

}  // namespace
}  // namespace ov
