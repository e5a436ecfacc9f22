/*
 * Converts between the programs' clipboard bytes and Qt's MIME data, both ways. For a copy,
 * TClipboardOffer collects the formats, MakeMimeData packs them into a new QMimeData, and
 * SetClipboard hands that to the system clipboard. For a paste, TClipboardContent reads borrowed
 * MIME data, such as that of ClipboardData, and Get turns it back into the bytes a reader takes.
 * Text is held as a QString in between, so 8-bit text is decoded when offered and encoded again
 * when read, perhaps in another code page.
 */
#include "platform/qt/clipboard_adapter.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QStringDecoder>
#include <QVariant>

#include "platform/core/code_page.h"
#include "platform/qt/qt_convert.h"

namespace ov {

namespace {

// Cuts zero bytes off the end, whole units of the given width.
std::string_view WithoutZeros(std::string_view bytes, size_t unit = 1)
{
    // Only a unit made wholly of zeros goes. With unit 2 the bytes 41 00 00 00 become 41 00;
    // cutting byte by byte would also take the high half of the "A".
    while (bytes.size() >= unit && bytes.substr(bytes.size() - unit).find_first_not_of('\0') == std::string_view::npos)
        bytes.remove_suffix(unit);
    return bytes;
}

std::u16string Utf16LeToText(std::string_view bytes)
{
    // The mask drops an odd last byte, so 5 bytes are read as two units and the loop below finds a
    // full pair for each.
    bytes = WithoutZeros(bytes.substr(0, bytes.size() & ~size_t(1)), 2);
    std::u16string text(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = char16_t(uint8_t(bytes[2 * i]) | uint8_t(bytes[2 * i + 1]) << 8);
    return text;
}

std::string TextToUtf16Le(std::u16string_view text)
{
    std::string bytes(text.size() * 2, '\0');
    for (size_t i = 0; i < text.size(); ++i) {
        // The low byte goes first whatever the machine's own byte order: U+0105 becomes 05 01.
        bytes[2 * i] = char(text[i] & 0xFF);
        bytes[2 * i + 1] = char(text[i] >> 8);
    }
    return bytes;
}

uint32_t CodePageOr(uint32_t codePage)
{
    return codePage != 0 ? codePage : DefaultAnsiCodePage();
}

QByteArray ToBytes(std::string_view bytes)
{
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

// In order of preference: Get returns the first of these types that is present.
constexpr const char* kRtfMimes[] = {kRtfMime, "text/richtext", "application/rtf"};

}  // namespace

std::string HtmlToUtf8(std::string_view bytes)
{
    if (bytes.size() >= 2 && ((uint8_t(bytes[0]) == 0xFF && uint8_t(bytes[1]) == 0xFE) ||
                              (uint8_t(bytes[0]) == 0xFE && uint8_t(bytes[1]) == 0xFF))) {
        const bool bigEndian = uint8_t(bytes[0]) == 0xFE;
        QStringDecoder decoder(bigEndian ? QStringConverter::Utf16BE : QStringConverter::Utf16LE,
                               QStringConverter::Flag::Stateless);
        const QString text = decoder(ToBytes(bytes.substr(2)));
        const QByteArray utf8 = text.toUtf8();
        // Zeros are cut only after the conversion. In UTF-16 little-endian a final ">" is 3E 00,
        // and trimming that earlier would split the character.
        return std::string(WithoutZeros(std::string_view(utf8.constData(), size_t(utf8.size()))));
    }
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    return std::string(WithoutZeros(bytes));
}

void TClipboardOffer::Set(TClipFormat format, std::string_view bytes, uint32_t codePage)
{
    switch (format) {
    case TClipFormat::Vozadez:
        // Bytes that are all zeros become empty here, and SetData then removes what an earlier
        // call stored for the format.
        SetData(kVozadezMime, ToBytes(WithoutZeros(bytes)));
        break;
    case TClipFormat::Rtf:
        SetData(kRtfMime, ToBytes(WithoutZeros(bytes)));
        break;
    case TClipFormat::Html:
        SetData(kHtmlMime, ToBytes(HtmlToUtf8(bytes)));
        break;
    case TClipFormat::Text: {
        const std::string_view text = WithoutZeros(bytes);
        if (text.empty())
            ansiText_.reset();
        else
            ansiText_ = ToQString(CodePageToUtf16(text, CodePageOr(codePage)));
        break;
    }
    case TClipFormat::UnicodeText:
        SetUnicodeText(Utf16LeToText(bytes));
        break;
    }
}

void TClipboardOffer::SetUnicodeText(std::u16string_view text)
{
    while (!text.empty() && text.back() == u'\0') text.remove_suffix(1);
    if (text.empty())
        unicodeText_.reset();
    else
        unicodeText_ = QString::fromUtf16(text.data(), qsizetype(text.size()));
}

void TClipboardOffer::SetImage(const QImage& image)
{
    image_ = image;
}

void TClipboardOffer::SetData(const QString& mime, const QByteArray& bytes)
{
    if (bytes.isEmpty())
        data_.erase(mime);
    else
        data_[mime] = bytes;
}

bool TClipboardOffer::IsEmpty() const
{
    return data_.empty() && !unicodeText_ && !ansiText_ && image_.isNull();
}

// The offer is only read, so it can build several independent objects, one for the clipboard and
// one for a drag.
std::unique_ptr<QMimeData> TClipboardOffer::MakeMimeData() const
{
    auto mime = std::make_unique<QMimeData>();
    for (const auto& [type, bytes] : data_) mime->setData(type, bytes);
    if (unicodeText_)
        mime->setText(*unicodeText_);
    else if (ansiText_)
        mime->setText(*ansiText_);
    if (!image_.isNull()) mime->setImageData(image_);
    return mime;
}

TClipboardContent::TClipboardContent(const QMimeData* data) : data_(data)
{
}

bool TClipboardContent::Has(TClipFormat format) const
{
    if (data_ == nullptr) return false;
    switch (format) {
    case TClipFormat::Vozadez: return data_->hasFormat(kVozadezMime);
    case TClipFormat::Rtf:
        for (const char* mime : kRtfMimes)
            if (data_->hasFormat(mime)) return true;
        return false;
    case TClipFormat::Html: return data_->hasFormat(kHtmlMime);
    case TClipFormat::Text:
    // Both text formats share text/plain, so they are present or absent together, whichever one
    // the source wrote.
    case TClipFormat::UnicodeText: return data_->hasText();
    }
    return false;
}

std::string TClipboardContent::Get(TClipFormat format, uint32_t codePage) const
{
    if (!Has(format)) return {};
    auto bytesOf = [&](const char* mime) {
        const QByteArray bytes = data_->data(mime);
        return std::string(WithoutZeros(std::string_view(bytes.constData(), size_t(bytes.size()))));
    };
    switch (format) {
    case TClipFormat::Vozadez: return bytesOf(kVozadezMime);
    case TClipFormat::Rtf:
        for (const char* mime : kRtfMimes)
            if (data_->hasFormat(mime)) return bytesOf(mime);
        return {};
    case TClipFormat::Html: {
        const QByteArray bytes = data_->data(kHtmlMime);
        return HtmlToUtf8(std::string_view(bytes.constData(), size_t(bytes.size())));
    }
    // The source's own 8-bit bytes are not kept: the text is encoded afresh from Unicode into the
    // code page asked for.
    case TClipFormat::Text: return Utf16ToCodePage(UnicodeText(), CodePageOr(codePage));
    case TClipFormat::UnicodeText: return TextToUtf16Le(UnicodeText());
    }
    return {};
}

std::u16string TClipboardContent::UnicodeText() const
{
    if (data_ == nullptr || !data_->hasText()) return {};
    std::u16string text = FromQString(data_->text());
    while (!text.empty() && text.back() == u'\0') text.pop_back();
    return text;
}

bool TClipboardContent::HasImage() const
{
    return data_ != nullptr && data_->hasImage();
}

QImage TClipboardContent::Image() const
{
    return HasImage() ? qvariant_cast<QImage>(data_->imageData()) : QImage();
}

bool TClipboardContent::HasData(const QString& mime) const
{
    return data_ != nullptr && data_->hasFormat(mime);
}

QByteArray TClipboardContent::Data(const QString& mime) const
{
    return HasData(mime) ? data_->data(mime) : QByteArray();
}

void SetClipboard(const TClipboardOffer& offer)
{
    // The clipboard takes ownership of the object, hence the release.
    QGuiApplication::clipboard()->setMimeData(offer.MakeMimeData().release());
}

// The clipboard owns the data returned and may drop it when its contents change, so use the
// reference at once and do not store it.
const QMimeData& ClipboardData()
{
    if (const QMimeData* data = QGuiApplication::clipboard()->mimeData()) return *data;
    // Made once and never deleted, so the reference stays valid until the program ends.
    static const QMimeData* empty = new QMimeData;
    return *empty;
}

}  // namespace ov
