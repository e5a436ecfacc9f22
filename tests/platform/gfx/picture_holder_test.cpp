// Tests of TPicture and of the forms rich text carries pictures in: bitmaps without their file
// header, Windows metafiles without their placeable header.
#include "platform/gfx/picture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/memory_stream.h"
#include "platform/gfx/bitmap_graphic.h"
#include "platform/gfx/graphics_error.h"
#include "platform/gfx/metafile.h"
#include "platform/gfx/recording_canvas.h"
#include "tests/platform/gfx/picture_test_support.h"
#include "tests/support/thrown_message.h"

namespace ov {
namespace {

using test::ReadPictureFixture;

TEST(Picture, LoadsByFormatKeepsItsBytesAndCopiesThem)
{
    const auto png = ReadPictureFixture("picture_alpha.png");
    TMemoryStream stream;
    stream.WriteBuffer("xx", 2);  // the picture starts after these
    stream.WriteBuffer(png.data(), int64_t(png.size()));
    // Writing leaves the position at the end, so it is set back to 2. The load has to start at the
    // current position, not at the start of the stream, or the two bytes "xx" would come before
    // the PNG signature.
    stream.SetPosition(2);
    TPicture picture;
    EXPECT_TRUE(picture.Empty());
    picture.LoadFromStream("PNG", stream);
    EXPECT_EQ(picture.Graphic()->FormatName(), "PNG");
    EXPECT_EQ(picture.Width(), 37);
    TPicture copy;
    copy.Assign(picture);
    // The copy holds a graphic object of its own, so replacing or clearing one picture leaves the
    // other alone.
    EXPECT_NE(copy.Graphic(), picture.Graphic());
    TMemoryStream saved;
    copy.SaveToStream(saved);
    // Equality with the fixture shows that saving writes the loaded bytes rather than encoding the
    // pixels anew, and that "xx" was not taken in.
    EXPECT_TRUE(std::ranges::equal(saved.Bytes(), png));
    // A failed load leaves the picture as it was.
    TMemoryStream junk;
    junk.WriteBuffer("junk", 4);
    junk.SetPosition(0);
    EXPECT_THROW(picture.LoadFromStream("GIF", junk), EInvalidGraphic);
    EXPECT_THROW(picture.LoadFromStream("TIFF", junk), EInvalidGraphic);
    EXPECT_EQ(picture.Graphic()->FormatName(), "PNG");
    // A null graphic is a valid state: the picture is empty again, and painting it draws nothing
    // instead of failing.
    picture.SetGraphic(nullptr);
    EXPECT_TRUE(picture.Empty());
    TRecordingCanvas canvas;
    picture.Paint(canvas, {0, 0, 10, 10});
    EXPECT_EQ(canvas.LogText(), "");
}

TEST(Picture, LoadsAFileByItsExtension)
{
    TPicture picture;
    picture.LoadFromFile(std::string(OV_TEST_DATA) + "/pictures/picture_8.bmp");
    EXPECT_EQ(picture.Graphic()->FormatName(), "BMP");
    picture.LoadFromFile(std::string(OV_TEST_DATA) + "/pictures/drawing.emf");
    EXPECT_EQ(picture.Graphic()->FormatName(), "EMF");
    EXPECT_THROW(picture.LoadFromFile(std::string(OV_TEST_DATA) + "/pictures/make_pictures.sh"), EInvalidGraphic);
}

TEST(RichTextForms, ABitmapWithoutItsFileHeaderGetsItBack)
{
    for (const char* file : {"picture_1.bmp", "picture_8.bmp", "picture_24.bmp"}) {
        SCOPED_TRACE(file);
        const auto bmp = ReadPictureFixture(file);
        // A BMP file header is 14 bytes long. The span only borrows from bmp, which must outlive
        // it.
        const std::span<const uint8_t> dib = std::span<const uint8_t>(bmp).subspan(14);
        const auto again = DIBToBMPFile(dib);
        // The rebuilt header itself is not compared here. The decoding below covers it, since a
        // wrong pixel offset would give other pixels.
        EXPECT_TRUE(std::ranges::equal(std::span<const uint8_t>(again).subspan(14), dib));
        TBitmapGraphic a, b;
        a.LoadFromBytes(bmp);
        b.LoadFromBytes(again);
        EXPECT_EQ(a.Decode()->Pixels(), b.Decode()->Pixels());
    }
    const auto bmp = ReadPictureFixture("picture_24.bmp");
    // The bitmap without its file header has size - 14 bytes and size - 100 are passed on, so the
    // last 86 bytes of pixels are missing.
    EXPECT_THAT(test::ThrownMessage<EInvalidGraphic>(
                    [&] { DIBToBMPFile(std::span<const uint8_t>(bmp).subspan(14, bmp.size() - 100)); }),
                ::testing::HasSubstr("pixels are cut off"));
}

TEST(RichTextForms, AWindowsMetafileWithoutPlaceableHeaderPlaysTheSame)
{
    TMetafile placeable;
    placeable.LoadFromBytes(ReadPictureFixture("drawing.wmf"));
    const auto bits = placeable.WindowsMetafileBits();
    // The placeable header takes 22 bytes, and nothing else may be dropped.
    EXPECT_EQ(bits.size(), placeable.Data().size() - 22);
    TMetafile plain;
    plain.LoadFromBytes(bits);
    EXPECT_FALSE(plain.Placeable());
    EXPECT_EQ(plain.Records().size(), placeable.Records().size());
    EXPECT_EQ(plain.Width(), 0);  // the size is its carrier's to give
    // The size is in hundredths of a millimetre: about 7495 / 2540 * 96 gives 283 pixels.
    plain.SetMMSize(placeable.MMWidth(), placeable.MMHeight());
    EXPECT_EQ(plain.Width(), placeable.Width());
    // The metafile sets its own window, so both play the same.
    TRecordingCanvas a, b;
    placeable.Paint(a, {0, 0, 283, 170});
    plain.Paint(b, {0, 0, 283, 170});
    EXPECT_EQ(a.LogText(), b.LogText());
}

}  // namespace
}  // namespace ov
