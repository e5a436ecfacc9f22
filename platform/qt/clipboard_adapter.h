// The clipboard adapter: our clipboard formats as MIME types, both ways, over the system clipboard.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QMimeData;

namespace ov {

// The formats the programs copy and paste, by what their writers and readers produce.
enum class TClipFormat {
    Vozadez,  // the native format: "VOZADEZ Format"
    Rtf,  // "Rich Text Format"
    Html,  // "HTML Format"
    Text,  // 8-bit text in a code page (the "ANSI" writer)
    UnicodeText,  // UTF-16 little-endian text (the "UNICODE" writer)
};

inline constexpr char kVozadezMime[] = "application/x-orvella-vozadez";
inline constexpr char kRtfMime[] = "text/rtf";
inline constexpr char kHtmlMime[] = "text/html";
inline constexpr char kTextMime[] = "text/plain";
inline constexpr char kGridCellsMime[] = "application/x-orvella-grid-cells";
inline constexpr char kGridPictureMime[] = "application/x-orvella-grid-picture";
inline constexpr char kGridObjectsMime[] = "application/x-orvella-grid-objects";

// What one copy offers. Each format takes the bytes its writer produced; zero bytes at the end
// (the padding that clipboard memory blocks used to carry) are cut off, and a format whose
// output is then empty is not offered. Both text formats travel as one text/plain: the
// UTF-16 text when it is set, else the 8-bit text decoded from its code page.
class TClipboardOffer {
public:
    // codePage is that of Text; the others ignore it.
    void Set(TClipFormat format, std::string_view bytes, uint32_t codePage = 0);
    void SetUnicodeText(std::u16string_view text);
    void SetImage(const QImage& image);
    // Any other format of our own, under its MIME type, as it is (empty data is not offered).
    void SetData(const QString& mime, const QByteArray& bytes);

    bool IsEmpty() const;
    // The MIME data to hand to the clipboard or a drag.
    std::unique_ptr<QMimeData> MakeMimeData() const;

private:
    std::map<QString, QByteArray> data_;
    std::optional<QString> unicodeText_;
    std::optional<QString> ansiText_;
    QImage image_;
};

// What a paste finds: the formats of MIME data as our readers take them.
class TClipboardContent {
public:
    // The data is borrowed and must outlive the object.
    explicit TClipboardContent(const QMimeData* data);

    bool Has(TClipFormat format) const;
    // The bytes of a format as its reader takes them, without trailing zero bytes: RTF from
    // text/rtf, text/richtext or application/rtf; HTML as UTF-8 (UTF-16 with a byte-order mark
    // is converted); Text encoded in codePage (0: the system's 8-bit code page); UnicodeText
    // as UTF-16 little-endian. Empty when the format is not there.
    std::string Get(TClipFormat format, uint32_t codePage = 0) const;
    std::u16string UnicodeText() const;
    bool HasImage() const;
    QImage Image() const;
    bool HasData(const QString& mime) const;
    QByteArray Data(const QString& mime) const;

private:
    const QMimeData* data_;
};

// The system clipboard: what is offered replaces what was there.
void SetClipboard(const TClipboardOffer& offer);
// The clipboard's MIME data now (never null; empty when the clipboard is).
const QMimeData& ClipboardData();

// HTML bytes as UTF-8: UTF-16 with a byte-order mark is converted, a UTF-8 mark dropped.
std::string HtmlToUtf8(std::string_view bytes);

}  // namespace ov
