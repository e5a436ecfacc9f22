// The pictures of a page saved as HTML: each save writes the pictures of the page it writes
// into the folder beside it, and leaves there no picture of its own making that nothing names;
// files of the user's own stay.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/formats/document_io.h"
#include "engine/formats/engine_globals.h"
#include "engine/formats/picture_files.h"
#include "engine/formats/rtf_reader/rtf_reader.h"
#include "engine/model/data_collection.h"
#include "engine/model/image_object.h"
#include "engine/model/paragraph.h"
#include "engine/model/text_block.h"
#include "engine/model/text_obj.h"
#include "platform/core/exception.h"
#include "tests/engine/formats/rtf_test_support.h"
#include "tests/platform/core/temp_folder.h"
#include "tests/support/file_size_limit.h"

namespace ov {
namespace {

using FileNames = std::vector<std::string>;

std::string PictureBytes(const std::string& name)
{
    return test::ReadWholeFile(std::string(OV_TEST_DATA) + "/rtf/pictures/" + name);
}

class HtmlPictureFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The program's start-up: every format, and the picture objects.
        WPEngineStartup();
        WPTextFormatsStartup();
        WPRTFReaderStartup(nullptr);
    }
    void TearDown() override
    {
        SetFormatFilters(nullptr);
        WPEngineShutdown();
    }
    // A document of these pictures ("png", "jpg"), then text of that many bytes.
    void LoadPictures(const FileNames& kinds, size_t text = 0)
    {
        std::string rtf = "{\\rtf1\\ansi ";
        for (const std::string& kind : kinds)
            rtf += std::string(kind == "png" ? "{\\pict\\pngblip" : "{\\pict\\jpegblip") + "\\picwgoal600\\pichgoal400 " +
                test::Hex(PictureBytes(kind == "png" ? "pic_inline.png" : "pic_anchor.jpg")) + "}";
        rtf += "\\par " + std::string(text, 'x') + "\\par}";
        doc_ = std::make_unique<TWPRTFDataCollection>();
        ASSERT_TRUE(test::LoadBytes(*doc_, rtf, "RTF"));
    }
    // Saves the page as the program does; False when nothing was written.
    bool Save()
    {
        TWPPictureFilesScope pictures(*doc_, page_);
        try {
            return doc_->SaveToFile(page_, "HTML");
        } catch (const Exception&) {
            return false;
        }
    }
    FileNames Files() const
    {
        FileNames names;
        for (const auto& entry : std::filesystem::directory_iterator(folder_))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // The pictures the page names, in its order.
    FileNames Named() const
    {
        const std::string html = test::ReadWholeFile(page_);
        FileNames names;
        for (size_t at = html.find("<img src=\""); at != std::string::npos; at = html.find("<img src=\"", at + 1)) {
            const size_t start = at + 10;
            names.push_back(html.substr(start, html.find('"', start) - start));
        }
        return names;
    }

    std::unique_ptr<TWPRTFDataCollection> doc_;
    test::TempFolder tmp_ {"html_pictures"};
    std::string page_ = tmp_ / "strona.html";
    std::string folder_ = tmp_ / "strona_files";
};

TEST_F(HtmlPictureFilesTest, ASaveLeavesThePicturesOfItsPageAndTheUsersFiles)
{
    std::filesystem::create_directory(folder_);
    test::WriteWholeFile(folder_ + "/moje.png", "mój obraz");
    test::WriteWholeFile(folder_ + "/obraz9.png", "też mój");
    const FileNames own {"moje.png", "obraz9.png"};

    LoadPictures({"png", "jpg"});
    for (int save = 1; save <= 3; ++save) {
        ASSERT_TRUE(Save()) << save;
        EXPECT_EQ(Named(), (FileNames {"strona_files/obraz1.png", "strona_files/obraz2.jpg"})) << save;
        EXPECT_EQ(Files(), (FileNames {"moje.png", "obraz1.png", "obraz2.jpg", "obraz9.png"})) << save;
    }
    EXPECT_TRUE(test::ReadWholeFile(folder_ + "/obraz1.png") == PictureBytes("pic_inline.png"));
    EXPECT_TRUE(test::ReadWholeFile(folder_ + "/obraz2.jpg") == PictureBytes("pic_anchor.jpg"));

    // A picture gone from the document goes from the folder with the save.
    LoadPictures({"jpg"});
    ASSERT_TRUE(Save());
    EXPECT_EQ(Named(), (FileNames {"strona_files/obraz1.jpg"}));
    EXPECT_EQ(Files(), (FileNames {"moje.png", "obraz1.jpg", "obraz9.png"}));
    EXPECT_TRUE(test::ReadWholeFile(folder_ + "/obraz1.jpg") == PictureBytes("pic_anchor.jpg"));

    // A save that wrote no page takes back the pictures it wrote: the page keeps its own.
    const std::string html = test::ReadWholeFile(page_);
    LoadPictures({"png", "jpg"}, 200000);
    {
        test::TFileSizeLimit fullDisk(65536);
        EXPECT_FALSE(Save());
    }
    EXPECT_EQ(test::ReadWholeFile(page_), html);
    EXPECT_EQ(Files(), (FileNames {"moje.png", "obraz1.jpg", "obraz9.png"}));
    EXPECT_TRUE(test::ReadWholeFile(folder_ + "/obraz1.jpg") == PictureBytes("pic_anchor.jpg"));
    EXPECT_EQ(test::ReadWholeFile(folder_ + "/moje.png"), "mój obraz");
}

TEST_F(HtmlPictureFilesTest, AGifPictureIsSavedAsTheGifItCameAs)
{
    const std::string gif = test::ReadWholeFile(std::string(OV_TEST_DATA) + "/pictures/picture_interlaced.gif");
    doc_ = std::make_unique<TWPRTFDataCollection>();
    ASSERT_TRUE(test::LoadBytes(*doc_, "{\\rtf1\\ansi obraz\\par}", "RTF"));
    auto image = std::make_shared<TWPOImage>(doc_.get());
    image->FormatName = "GIF";
    ASSERT_TRUE(image->LoadGraphicFromStream(gif));
    TWPTextObj* object = InsertNewTextObj(*doc_->BodyBlock()->PeekFirstPar(), 0, wpobjImage, false, false, 0);
    object->SetEmbeddedObject(image);
    object->SetWidth(600);
    object->SetHeight(400);
    ASSERT_TRUE(Save());
    EXPECT_EQ(Named(), (FileNames {"strona_files/obraz1.gif"}));
    EXPECT_TRUE(test::ReadWholeFile(folder_ + "/obraz1.gif") == gif);
}

}  // namespace
}  // namespace ov
