// The clipboard adapter: each format through the system clipboard both ways, under its MIME
// type, without padding, and nothing offered for empty output.
#include "platform/qt/clipboard_adapter.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "platform/core/code_page.h"
#include "platform/core/unicode.h"
#include "tests/platform/qt/qt_test_support.h"

namespace ov {
namespace {

using namespace std::string_literals;

QByteArray Bytes(const std::string& s)
{
    // The length is passed along because the data may hold zero bytes; a bare pointer would end at
    // the first one, which in UTF-16 comes right after a plain Latin letter.
    return QByteArray(s.data(), qsizetype(s.size()));
}

// Each unit is written low byte first: ż, U+017C, becomes 7C 01. The byte order mark FF FE goes in
// front only on request.
std::string Utf16Le(std::u16string_view text, bool bom = false)
{
    std::string out = bom ? "\xFF\xFE"s : ""s;
    for (char16_t c : text) out += char(c & 0xFF), out += char(c >> 8);
    return out;
}

const std::u16string kPolish = u"Zażółć gęślą jaźń";

struct FormatCase {
    TClipFormat Format;
    std::string Written;  // what the writer produced, padding and all
    const char* Mime;
    std::string Offered;  // the bytes under the MIME type
    std::string ReadBack;  // what a paste hands to the reader
};

TEST(ClipboardAdapterTest, EachFormatThroughTheClipboardBothWays)
{
    // Qt's clipboard belongs to the GUI application, so one has to exist before it is touched.
    test::EnsureApplication();
    const std::string html = "<p>Zażółć</p>";
    // The zeros at the end need the s suffix, since a plain literal would lose them. The three
    // Html rows hold the same markup as UTF-8, as UTF-8 with a byte order mark and as UTF-16, and
    // all must be offered as the same UTF-8 without a mark. Both plain text formats are offered as
    // UTF-8 but read back in the encoding they were written in.
    const FormatCase cases[] = {
        {TClipFormat::Vozadez, "VOZ\x01\x02"s + "\0\0\0\0"s, kVozadezMime, "VOZ\x01\x02", "VOZ\x01\x02"},
        {TClipFormat::Rtf, "{\\rtf1 Za\\'bf\\'f3\\'b3\\'e6}"s + "\0\0\0\0"s, "text/rtf", "{\\rtf1 Za\\'bf\\'f3\\'b3\\'e6}",
         "{\\rtf1 Za\\'bf\\'f3\\'b3\\'e6}"},
        {TClipFormat::Html, html + "\0\0\0\0"s, "text/html", html, html},
        {TClipFormat::Html, "\xEF\xBB\xBF" + html, "text/html", html, html},
        {TClipFormat::Html, Utf16Le(u"<p>Zażółć</p>", true) + "\0\0"s, "text/html", html, html},
        {TClipFormat::UnicodeText, Utf16Le(kPolish) + "\0\0"s, "text/plain", Utf16ToUtf8(kPolish),
         Utf16Le(kPolish)},
        {TClipFormat::Text, Utf16ToCodePage(kPolish, 1250) + "\0\0\0\0"s, "text/plain", Utf16ToUtf8(kPolish),
         Utf16ToCodePage(kPolish, 1250)},
    };
    for (const FormatCase& c : cases) {
        TClipboardOffer offer;
        offer.Set(c.Format, c.Written, 1250);
        SetClipboard(offer);
        const QMimeData& data = ClipboardData();
        // Stops the test here, as comparing the bytes of an absent type would only repeat the
        // failure.
        ASSERT_TRUE(data.hasFormat(c.Mime)) << c.Mime;
        EXPECT_EQ(data.data(c.Mime), Bytes(c.Offered)) << c.Mime;
        const TClipboardContent content(&data);
        EXPECT_TRUE(content.Has(c.Format));
        EXPECT_EQ(content.Get(c.Format, 1250), c.ReadBack) << c.Mime;
    }
}

TEST(ClipboardAdapterTest, PasteTakesEveryRtfTypeAndUtf16Html)
{
    test::EnsureApplication();
    for (const char* mime : {"text/rtf", "text/richtext", "application/rtf"}) {
        // The clipboard takes ownership in setMimeData, so the test must not delete the object.
        auto* data = new QMimeData;
        data->setData(mime, "{\\rtf1 x}");
        QGuiApplication::clipboard()->setMimeData(data);
        const TClipboardContent content(&ClipboardData());
        EXPECT_TRUE(content.Has(TClipFormat::Rtf)) << mime;
        EXPECT_EQ(content.Get(TClipFormat::Rtf), "{\\rtf1 x}") << mime;
        // RTF alone must not be taken for HTML as well.
        EXPECT_FALSE(content.Has(TClipFormat::Html));
    }
    // A browser's HTML in UTF-16 (either byte order) reaches the reader as UTF-8.
    for (bool bigEndian : {false, true}) {
        // The byte order mark tells the reader which order follows: ą, U+0105, is 01 05 in
        // big-endian and 05 01 in little-endian.
        std::string bytes = bigEndian ? "\xFE\xFF"s : "\xFF\xFE"s;
        for (char16_t ch : std::u16string(u"<b>ą</b>"))
            bytes += bigEndian ? std::string{char(ch >> 8), char(ch & 0xFF)} : std::string{char(ch & 0xFF), char(ch >> 8)};
        auto* data = new QMimeData;
        data->setData("text/html", Bytes(bytes));
        QGuiApplication::clipboard()->setMimeData(data);
        EXPECT_EQ(TClipboardContent(&ClipboardData()).Get(TClipFormat::Html), "<b>ą</b>");
    }
}

TEST(ClipboardAdapterTest, UnicodeTextWinsOverAnsiInOnePlainText)
{
    test::EnsureApplication();
    TClipboardOffer offer;
    // The two texts differ, so the result shows which one was used. Both formats map to
    // text/plain, where there is room for one.
    offer.Set(TClipFormat::Text, Utf16ToCodePage(u"ANSI ąę", 1250), 1250);
    offer.Set(TClipFormat::UnicodeText, Utf16Le(u"UNICODE ąę"));
    SetClipboard(offer);
    const QMimeData& data = ClipboardData();
    EXPECT_EQ(data.text(), QStringLiteral("UNICODE ąę"));
    EXPECT_EQ(TClipboardContent(&data).UnicodeText(), u"UNICODE ąę");
    // One text/plain only.
    EXPECT_EQ(data.formats().count("text/plain"), 1);
}

TEST(ClipboardAdapterTest, EmptyOutputIsNotOffered)
{
    test::EnsureApplication();
    TClipboardOffer offer;
    // Four zeros are nothing but padding, so once they are stripped this counts as empty, just
    // like the empty string below.
    offer.Set(TClipFormat::Rtf, "\0\0\0\0"s);
    offer.Set(TClipFormat::Html, "");
    offer.Set(TClipFormat::Vozadez, "\0"s);
    offer.Set(TClipFormat::Text, "\0\0\0\0"s, 1250);
    offer.Set(TClipFormat::UnicodeText, "\0\0"s);
    // Data set directly under a MIME type follows the same rule: an empty array adds nothing.
    offer.SetData(kGridCellsMime, QByteArray());
    EXPECT_TRUE(offer.IsEmpty());
    EXPECT_TRUE(offer.MakeMimeData()->formats().isEmpty());
    // A format set again with empty output is withdrawn.
    offer.Set(TClipFormat::Rtf, "{\\rtf1}");
    // The offer must hold something first, or the withdrawal below would prove nothing.
    EXPECT_FALSE(offer.IsEmpty());
    offer.Set(TClipFormat::Rtf, "");
    EXPECT_TRUE(offer.IsEmpty());
}

TEST(ClipboardAdapterTest, PicturesAndTheGridsOwnTypes)
{
    test::EnsureApplication();
    // Width and height differ, so a swap of the two would be noticed.
    QImage image(7, 5, QImage::Format_RGB32);
    image.fill(Qt::red);
    TClipboardOffer offer;
    offer.SetImage(image);
    offer.SetData(kGridCellsMime, "12:1");
    offer.SetData(kGridPictureMime, "PNG");
    offer.SetData(kGridObjectsMime, "12:objects:1");
    SetClipboard(offer);
    const TClipboardContent content(&ClipboardData());
    ASSERT_TRUE(content.HasImage());
    EXPECT_EQ(content.Image().size(), QSize(7, 5));
    EXPECT_EQ(content.Image().pixel(3, 3), qRgb(255, 0, 0));
    // The type names are spelled out here while the offer used the constants, so changing a
    // constant's value makes this fail. Other programs, or another copy of this one, find the data
    // by that exact name.
    EXPECT_EQ(content.Data("application/x-orvella-grid-cells"), "12:1");
    EXPECT_EQ(content.Data("application/x-orvella-grid-picture"), "PNG");
    EXPECT_EQ(content.Data("application/x-orvella-grid-objects"), "12:objects:1");
    // A picture and the grid's own types must not pass for text.
    EXPECT_FALSE(content.Has(TClipFormat::UnicodeText));
    // Asking for a format that is not there gives an empty string and no error.
    EXPECT_EQ(content.Get(TClipFormat::Rtf), "");
}

}  // namespace
}  // namespace ov
