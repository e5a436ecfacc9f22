// TWPOImage: pictures as embedded objects.
#include "engine/model/image_object.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <span>

#include "engine/model/data_collection.h"
#include "engine/model/engine_tables.h"
#include "engine/model/gdi_comments.h"
#include "engine/model/object_properties.h"
#include "engine/model/text_obj.h"
#include "platform/core/exception.h"
#include "platform/core/unicode.h"
#include "platform/gfx/bitmap_graphic.h"
#include "platform/gfx/gif_graphic.h"
#include "platform/gfx/graphics_error.h"
#include "platform/gfx/jpeg_image.h"
#include "platform/gfx/metafile.h"
#include "platform/gfx/png_graphic.h"

namespace ov {

namespace {

// Holds an embedded picture, paints it, and moves it between raw bytes, RTF and files.
// LoadGraphicFromStream decodes bytes into picture_ and, for PNG and GIF, keeps the original bytes
// in kept_, which saving prefers to encoding again. LoadFromRTFData brings RTF picture data into
// that form and then sets the size in twips; WriteRTF goes the other way, as a link, a compressed
// picture, a metafile or a bitmap. FormatName, picture_ and kept_ belong together, since the
// writers choose the output format from all three.
constexpr uint32_t kPdfImageReference = 2001;
constexpr uint32_t kPdfImageData = 3001;
constexpr int32_t kMaxPictureSide = 1 << 16;
// Bounds the search for a free file name; past it SaveToFileUnique gives up and returns an empty
// path.
constexpr int32_t kMaxFileCounter = 100000;

std::span<const uint8_t> AsBytes(std::string_view s)
{
    // The span only views the characters, so the string must outlive it.
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

std::string FromBytes(std::span<const uint8_t> b)
{
    return std::string(reinterpret_cast<const char*>(b.data()), b.size());
}

std::string Upper(std::string_view s)
{
    std::string out(s);
    // The cast matters: toupper is undefined for the negative values that a char beyond ASCII can
    // have.
    for (char& c : out) c = char(std::toupper(uint8_t(c)));
    return out;
}

bool IsBitmapBased(const TGraphic* g)
{
    return g && !g->IsMetafile();
}

int32_t ScreenPpi(const TWPRTFDataCollection* doc)
{
    return doc && doc->ScreenPixelsPerInch > 0 ? doc->ScreenPixelsPerInch : 96;
}

void PutDWord(std::string& out, uint32_t v)
{
    // Lowest byte first, whatever the machine's byte order: 40 becomes the bytes 40, 0, 0, 0.
    for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xFF));
}

// A BMP file of a device-dependent bitmap as rich text stores one: rows of widthBytes bytes,
// top row first; a palette of greys for 8 bits and less (black and white for 1 bit).
std::string DDBToBMPFile(const TWPReadPictData& p)
{
    const int32_t bpp = p.BitsPerPixel;
    // BMP rows are padded to four bytes: 10 pixels of 24 bits need 30 bytes and take (240 + 31) /
    // 32 * 4 = 32.
    const int64_t rowBytes = ((int64_t(p.PicW) * bpp + 31) / 32) * 4;
    const int32_t colours = bpp <= 8 ? 1 << bpp : 0;
    const int64_t bitsSize = rowBytes * p.PicH;
    // The pixels start after the file header (14), the info header (40) and the palette: 1078 for
    // 8 bits, with its 256 colours of four bytes.
    const uint32_t offset = 14 + 40 + uint32_t(colours) * 4;
    std::string out = "BM";
    PutDWord(out, uint32_t(offset + bitsSize));
    PutDWord(out, 0);
    PutDWord(out, offset);
    PutDWord(out, 40);
    PutDWord(out, uint32_t(p.PicW));
    // A negative height marks the rows as stored from the top, so they can be copied without
    // reversing their order.
    PutDWord(out, uint32_t(-p.PicH));  // top-down
    out += std::string("\1\0", 2);
    out.push_back(char(bpp));
    out.push_back('\0');
    // Compression, image size, two resolutions, colours used and colours important. Zero colours
    // used means the full palette for the depth, which is what follows.
    for (int i = 0; i < 6; ++i) PutDWord(out, 0);
    for (int32_t i = 0; i < colours; ++i) {
        // Spreads the greys evenly from 0 to 255: with 16 colours, entry 5 becomes 5 * 255 / 15 =
        // 85.
        uint8_t grey = uint8_t(colours == 1 ? 0 : i * 255 / (colours - 1));
        out += std::string({char(grey), char(grey), char(grey), '\0'});
    }
    for (int32_t y = 0; y < p.PicH; ++y) {
        // The source rows lie WidthBytes apart but the file's rows are rowBytes long, so each is
        // cut or filled with zeros. LoadFromRTFData has checked that Data holds all the rows;
        // substr would throw on a start past the end.
        std::string row =
            p.Data.substr(size_t(y) * size_t(p.WidthBytes), size_t(std::min<int64_t>(p.WidthBytes, rowBytes)));
        row.resize(size_t(rowBytes), '\0');
        out += row;
    }
    return out;
}

// The link of a field as RTF text: backslashes doubled twice, braces escaped so that the link
// can never open or close a group, other control characters dropped, characters beyond ASCII
// as Unicode escapes.
std::string EscapeLink(std::string_view utf8)
{
    std::string out;
    for (char16_t c : Utf8ToUtf16(utf8)) {
        if (c == u'\\')
            out += "\\\\\\\\";
        else if (c == u'{' || c == u'}')
            out += std::string("\\") + char(c);
        else if (c < 32)
            continue;
        else if (c < 128)
            out.push_back(char(c));
        else
            out += "\\u" + std::to_string(int16_t(c)) + "?";
    }
    return out;
}

}  // namespace

// Puts the counter into the format's text: "_%03d" with 7 gives "_007". Only the checked
// conversion reaches snprintf, never the text around it, and a format that is not accepted gives
// the plain number.
std::string FormatFileCounter(const std::string& numberFormat, int32_t counter)
{
    // One conversion: "%", flags "0" or "-", a width of at most two digits, d, i, u, x or X.
    std::string before, after, conversion;
    bool found = false;
    for (size_t i = 0; i < numberFormat.size(); ++i) {
        char c = numberFormat[i];
        if (c != '%') {
            (found ? after : before).push_back(c);
            continue;
        }
        if (i + 1 < numberFormat.size() && numberFormat[i + 1] == '%') {
            (found ? after : before).push_back('%');
            ++i;
            continue;
        }
        // A second conversion would make snprintf read an argument that is not passed.
        if (found) return std::to_string(counter);
        size_t j = i + 1;
        std::string flags;
        while (j < numberFormat.size() && (numberFormat[j] == '0' || numberFormat[j] == '-'))
            flags += numberFormat[j++];
        std::string width;
        while (j < numberFormat.size() && std::isdigit(uint8_t(numberFormat[j])) && width.size() < 2)
            width += numberFormat[j++];
        // A third width digit, a length letter such as "l" or a "%" at the end stops here, and the
        // plain number is returned.
        if (j >= numberFormat.size() || std::string_view("diuxX").find(numberFormat[j]) == std::string_view::npos)
            return std::to_string(counter);
        conversion = "%" + flags + width + numberFormat[j];
        found = true;
        i = j;
    }
    // Without a conversion the text is dropped as well, so "abc" with 5 gives "5"; the text alone
    // would be the same for every counter.
    if (!found) return std::to_string(counter);
    char buffer[64];
    // locale-check: allow (one integer conversion, checked above)
    std::snprintf(buffer, sizeof buffer, conversion.c_str(), counter);
    return before + buffer + after;
}

TWPOImage::TWPOImage(TWPRTFDataCollection* rtfData) : TWPObject(rtfData)
{
}

bool TWPOImage::SupportsFormatName(std::string_view name)
{
    static const char* const kNames[] = {"TWPOImage", "WMF", "EMF", "BMP", "GIF", "PNG", "JPG", "JPEG"};
    for (const char* n : kNames)
        if (SameAscii(name, n)) return true;
    return false;
}

std::shared_ptr<TWPObject> TWPOImage::CreateSame(TWPRTFDataCollection* document) const
{
    // The new object is an empty image for the given document; the picture is not copied.
    return std::make_shared<TWPOImage>(document);
}

void TWPOImage::SetPicture(std::unique_ptr<TGraphic> graphic)
{
    // The kept bytes belong to the former picture and would otherwise be saved in place of the new
    // one. FormatName is left as it is.
    kept_.clear();
    picture_.SetGraphic(std::move(graphic));
    paintFailed_ = false;
}

bool TWPOImage::HasBitmapGraphic() const
{
    return IsBitmapBased(Graphic());
}

bool TWPOImage::GetGraphicPixelSize(int32_t& width, int32_t& height) const
{
    // On false, width and height are not touched.
    if (picture_.Empty()) return false;
    width = picture_.Width();
    height = picture_.Height();
    return true;
}

std::string TWPOImage::GetFormatName() const
{
    const TGraphic* g = Graphic();
    if (!g) return FormatName;
    // Names what saving produces, not what was once loaded: a PNG or GIF without its kept bytes is
    // saved as a bitmap and so reports "BMP".
    if (dynamic_cast<const TPNGGraphic*>(g) && !kept_.empty()) return "PNG";
    if (dynamic_cast<const TGIFGraphic*>(g) && !kept_.empty()) return "GIF";
    if (dynamic_cast<const TJPEGImage*>(g)) return "JPG";
    // A Windows metafile stays one, an enhanced one stays enhanced.
    if (g->IsMetafile()) return g->FormatName();
    return "BMP";
}

void TWPOImage::ConvertToJPEG()
{
    std::string format = Upper(FormatName);
    // Pictures under these names are left alone, so a JPEG does not lose quality by a second
    // compression.
    if (format == "JPG" || format == "PNG" || format == "JPEG") return;
    const TGraphic* g = Graphic();
    if (!g || g->IsMetafile()) return;
    auto jpeg = std::make_unique<TJPEGImage>();
    jpeg->Compress(*g->Decode(), 75);
    // The bytes are copied before the graphic is moved into picture_, because jpeg is null
    // afterwards.
    std::string data = FromBytes(jpeg->Data());
    picture_.SetGraphic(std::move(jpeg));
    kept_ = std::move(data);
    FormatName = "JPEG";
}

bool TWPOImage::LoadGraphicFromStream(std::string_view bytes)
{
    std::string format = FormatName;
    // ".png" and "png" both become "PNG".
    if (!format.empty() && format[0] == '.') format.erase(0, 1);
    format = Upper(format);
    static const char* const kKnown[] = {"BMP", "WMF", "EMF", "JPG", "JPEG", "PNG", "GIF"};
    // An unknown format returns here, before any member has changed.
    if (std::none_of(std::begin(kKnown), std::end(kKnown), [&](const char* k) { return format == k; })) return false;
    // The name as the writers compare it: a file's extension ("png") names the same format.
    FormatName = format;
    // Cleared before decoding, so that if LoadGraphic throws, no bytes of an earlier picture stand
    // under the new format name.
    kept_.clear();
    // EInvalidGraphic for damaged data: the caller decides what a broken picture means.
    picture_.SetGraphic(LoadGraphic(format, AsBytes(bytes)));
    paintFailed_ = false;
    // PNG and GIF are saved as they came: a bitmap of their pixels is many times larger.
    if (format == "PNG" || format == "GIF") kept_ = std::string(bytes);
    return true;
}

bool TWPOImage::SaveGraphicToStream(std::string& out) const
{
    const TGraphic* g = Graphic();
    // False means that there is no picture to save, even if kept bytes were appended. In every
    // case out is added to, not replaced.
    if (!g || g->Empty()) {
        out += kept_;
        return false;
    }
    // Class and FormatName must agree before the kept bytes are used; otherwise they could go out
    // under the name of another format.
    if (((dynamic_cast<const TPNGGraphic*>(g) && FormatName == "PNG") ||
         (dynamic_cast<const TGIFGraphic*>(g) && FormatName == "GIF")) &&
        !kept_.empty()) {
        out.reserve(out.size() + kept_.size());
        out += kept_;
        return true;
    }
    if (dynamic_cast<const TJPEGImage*>(g) || g->IsMetafile() || dynamic_cast<const TBitmapGraphic*>(g)) {
        // Exactly the room needed: large pictures are not copied twice or over-allocated.
        out.reserve(out.size() + g->Data().size());
        out.append(reinterpret_cast<const char*>(g->Data().data()), g->Data().size());
        return true;
    }
    // PNG or GIF without kept data: as a bitmap of the same pixels.
    out += FromBytes(EncodeBMP24(*g->Decode()));
    return true;
}

void TWPOImage::WriteProperties(TWPPropertyWriter& writer) const
{
    TWPObject::WriteProperties(writer);
    writer.WriteString("FileName", FileName);
    writer.WriteString("URL", URL);
    writer.WriteBoolean("Transparent", Transparent);
    // White is the value left out, so a missing entry stands for white.
    if (TransparentColor != clWhite) writer.WriteInteger("TransparentColor", int32_t(TransparentColor));
}

bool TWPOImage::ReadProperty(const std::string& name, const TWPPropertyValue& v)
{
    // The base class gets each name first; only names it does not take are compared here.
    if (TWPObject::ReadProperty(name, v)) return true;
    if (SameAscii(name, "FileName")) {
        // A known name with a value of the wrong type still counts as read and leaves the field
        // unchanged. Only an unknown name returns false.
        if (v.IsText()) FileName = v.Text;
    } else if (SameAscii(name, "URL")) {
        if (v.IsText()) URL = v.Text;
    } else if (SameAscii(name, "Transparent")) {
        if (v.Type == vaTrue || v.Type == vaFalse) Transparent = v.Type == vaTrue;
    } else if (SameAscii(name, "TransparentColor")) {
        if (v.IsInteger()) TransparentColor = TColor(uint32_t(v.Integer));
    } else {
        return false;
    }
    return true;
}

std::string TWPOImage::SaveToFileUnique(const std::string& folder, const std::string& name,
                                        const std::string& numberFormat)
{
    std::string extension = GetFormatName();
    for (char& c : extension) c = char(std::tolower(uint8_t(c)));
    std::string data;
    // The bytes are made before any file is opened, so a picture that cannot be saved leaves no
    // empty file behind.
    if (!Graphic() || extension.empty() || extension == "???" || !SaveGraphicToStream(data)) return std::string();
    std::string dir = folder;
    if (!dir.empty() && dir.back() != '/' && dir.back() != '\\') dir += '/';
    // Only the base of the name: no folders, no way out of the folder.
    std::string base = name.substr(name.find_last_of("/\\") == std::string::npos ? 0 : name.find_last_of("/\\") + 1);
    // Only the last extension goes: "photo.old.png" becomes "photo.old". A name whose only dot
    // comes first, such as ".png", stays whole.
    size_t dot = base.find_last_of('.');
    if (dot != std::string::npos && dot > 0) base.erase(dot);
    // By now ".." has lost its last dot and is ".". With an empty base, the formatted counter
    // alone is the name.
    if (base == "." || base == "..") base.clear();
    // Every counter gives another name (see FormatFileCounter); a file is created only when
    // none of that name exists, so nothing is ever overwritten.
    for (int32_t counter = 1; counter <= kMaxFileCounter; ++counter) {
        std::string path = dir + base + FormatFileCounter(numberFormat, counter) + "." + extension;
        // O_EXCL makes the test for an existing file and its creation one step, so two programs
        // cannot both take the same name.
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            // Only a name already taken is worth another counter; an error such as a missing
            // folder ends the search.
            if (errno == EEXIST) continue;
            return std::string();
        }
        size_t written = 0;
        // write may take fewer bytes than asked for, so the rest is offered again until all are
        // out or it fails.
        while (written < data.size()) {
            ssize_t n = ::write(fd, data.data() + written, data.size() - written);
            if (n <= 0) break;
            written += size_t(n);
        }
        // close comes first in the condition so that the file is closed after a short write too;
        // it can also report a write error that came late. An incomplete file is then removed.
        bool ok = ::close(fd) == 0 && written == data.size();
        if (!ok) {
            ::unlink(path.c_str());
            return std::string();
        }
        return path;
    }
    return std::string();
}

// --- painting ---

void TWPOImage::Paint(TCanvas& canvas, const TRect& rect, uint32_t modes, const TWPTextObj* /*textObject*/)
{
    if (paintFailed_) return;
    try {
        const TGraphic* g = Graphic();
        // Marker records go out only for JPEG pictures painted for a PDF outside the editor. This
        // test also makes the static_cast in PaintForPDF valid.
        if (g && !(modes & wppaintobj::InEditor) && (modes & wppaintobj::DestIsPDF) &&
            dynamic_cast<const TJPEGImage*>(g))
            PaintForPDF(canvas, rect);
        // No canvas of ours reads the marker records, so the picture is drawn on every path.
        picture_.Paint(canvas, rect);
    } catch (const Exception&) {
        // A picture that cannot be drawn is not tried again.
        paintFailed_ = true;
    }
}

void TWPOImage::PaintForPDF(TCanvas& canvas, const TRect& rect)
{
    // The document holds the export and picture counters; without it no number can be given.
    if (!RTFData) return;
    const auto* jpeg = static_cast<const TJPEGImage*>(Graphic());
    // The JPEG data goes out once per export: the first painting writes it under a new number, and
    // later ones in the same export add only a reference. A new export number makes the data go
    // out again.
    if (pdfImageNumber_ == 0 || pdfExportNumber_ != RTFData->PDFExportNumber) {
        int32_t number = ++RTFData->PDFImageNumber;
        std::string record;
        PutDWord(record, uint32_t(number));
        PutDWord(record, jpeg->Grayscale() ? 7 : 2);
        PutDWord(record, uint32_t(jpeg->Width()));
        PutDWord(record, uint32_t(jpeg->Height()));
        record += FromBytes(jpeg->Data());
        AddGdiCommentData(canvas, kPdfImageData, rect, AsBytes(record));
        // Stored only after the data record is written, so that an exception leaves no number
        // without its data.
        pdfExportNumber_ = RTFData->PDFExportNumber;
        pdfImageNumber_ = number;
    }
    // The number at the end repeats the first field of the data record; it ties the reference to
    // the picture.
    AddGdiCommentText(canvas, kPdfImageReference, rect, "VOZadezJIF_" + std::to_string(pdfImageNumber_));
}

// --- RTF ---

namespace {

bool WriteData(IWPRTFOutput& out, std::string_view data, bool binary)
{
    if (binary) {
        // \bin needs the exact byte count and one space, which ends the keyword and is not data;
        // the raw bytes follow. The && chain stops at the first write that fails. Without \bin,
        // RTF expects hex digits.
        return out.WriteString("\\bin") && out.WriteInteger(int32_t(data.size())) && out.WriteString(" ") &&
            out.WriteBinaryBytes(data, false);
    }
    return out.WriteBinaryBytes(data, true);
}

}  // namespace

// Writes the inside of a \pict group that the caller has opened. It returns false before anything
// is written, so WriteRTF can go on with a metafile or bitmap in the same group.
bool TWPOImage::WriteRTFPicture(IWPRTFOutput& out, const TWPTextObj* textObject, bool binary)
{
    const TGraphic* g = Graphic();
    if (!g) return false;
    int32_t goalW = textObject ? textObject->Width() : WidthTW();
    int32_t goalH = textObject ? textObject->Height() : HeightTW();
    std::string format = Upper(FormatName);
    std::string data;
    const char* keyword = nullptr;
    if ((format == "JPG" || format == "JPEG") && dynamic_cast<const TJPEGImage*>(g)) {
        keyword = "\\jpegblip";
        data = FromBytes(g->Data());
    } else if (format == "PNG" && !kept_.empty()) {
        keyword = "\\pngblip";
        data = kept_;
    } else {
        return false;
    }
    out.WriteString(keyword);
    out.WriteString("\\picw");
    // The pixel size is given in twips at a fixed 96 pixels to the inch: 100 pixels become 1500.
    // The goal size below is the size on the page.
    out.WriteInteger(MulDiv(g->Width(), 1440, 96));
    out.WriteString("\\pich");
    out.WriteInteger(MulDiv(g->Height(), 1440, 96));
    out.WriteString("\\picwgoal");
    out.WriteInteger(goalW);
    out.WriteString("\\pichgoal");
    out.WriteInteger(goalH);
    out.WriteString("\r\n");
    WriteData(out, data, binary);
    return true;
}

bool TWPOImage::WriteRTF(IWPRTFOutput& out, const TWPTextObj* textObject, bool binary, uint32_t saveOptions)
{
    std::string link = textObject ? textObject->GetSource() : std::string();
    // The text object's own link goes before the name stored with the image.
    if (link.empty()) link = StreamName();
    // Such an output wants the picture itself, so the link is dropped and the data is written
    // below.
    if (out.EmbedsLinkedImages()) link.clear();
    int32_t width = textObject ? textObject->Width() : WidthTW();
    int32_t height = textObject ? textObject->Height() : HeightTW();
    int32_t positionMode = textObject ? textObject->GetPositionMode() : 0;
    // Bit 64 of the options turns the link field off; a linked picture is then embedded, provided
    // a graphic is loaded.
    if (!link.empty() && !(saveOptions & 64)) {
        out.WriteString("\r{\\field{\\*\\fldinst{INCLUDEPICTURE \"");
        out.WriteString(EscapeLink(link));
        out.WriteString("\" MERGEFORMAT \\\\d \\\\w");
        out.WriteInteger(width);
        out.WriteString(" \\\\h");
        out.WriteInteger(height);
        // positionMode is 0 without a text object, so textObject can be used freely inside this
        // branch.
        if (positionMode == 1 || positionMode == 2) {
            out.WriteString(" \\\\pm");
            out.WriteInteger(positionMode);
            out.WriteString(" \\\\px");
            out.WriteInteger(textObject->RelX());
            out.WriteString(" \\\\py");
            out.WriteInteger(textObject->RelY());
            out.WriteString(" \\\\pw");
            out.WriteInteger(textObject->Wrap());
        }
        // Closes the instruction text, \fldinst and \field, the three groups opened above.
        return out.WriteString("}}}");
    }
    const TGraphic* g = Graphic();
    if (!g) return false;
    bool shape = textObject && (positionMode == 1 || positionMode == 2);
    if (shape) {
        out.WriteString("{\\shp{\\*\\shpinst\\shpleft");
        out.WriteInteger(textObject->RelX());
        out.WriteString("\\shptop");
        out.WriteInteger(textObject->RelY());
        out.WriteString("\\shpright");
        out.WriteInteger(textObject->RelX() + width);
        out.WriteString("\\shpbottom");
        out.WriteInteger(textObject->RelY() + height);
        // Both modes measure across from the page; mode 1 measures down from the paragraph and
        // mode 2 from the page.
        out.WriteString(positionMode == 1 ? "\\shpbypara\\shpbxpage" : "\\shpbxpage\\shpbypage");
        // The wrapping belongs to the shape itself: other programs read none inside the picture's
        // property and put the text below the picture.
        static const char* const kWrap[] = {"\\shpwr2\\shpwrk3", "\\shpwr2\\shpwrk1", "\\shpwr2\\shpwrk2",
                                            "\\shpwr3",          "\\shpwr2\\shpwrk0", nullptr,
                                            "\\shpwr1"};
        // Wrap 5 has no keyword in the table and numbers from 7 up lie outside it; the shape is
        // then written without one.
        if (textObject->Wrap() < 7 && kWrap[textObject->Wrap()]) out.WriteString(kWrap[textObject->Wrap()]);
        if (textObject->Frame() == 0) out.WriteString("{\\sp{\\sn shapeType}{\\sv 75}}");
        // Leaves three groups open: the property, its value and the picture. With \shp and
        // \shpinst that makes five, closed by the one brace and the four more at the end.
        out.WriteString("{\\sp{\\sn pib}{\\sv{");
        if (textObject->Mode & wpobjmode::ShapePos1)
            out.WriteString("\\wpshppos1");
        else if (textObject->Mode & wpobjmode::ShapePos2)
            out.WriteString("\\wpshppos2");
        else if (textObject->Mode & wpobjmode::ShapePos3)
            out.WriteString("\\wpshppos3");
    } else {
        out.WriteString("{");
    }
    out.WriteString("\\pict");
    if (ObjTag != 0) {
        // The application's number for the picture, which the reader gives back.
        out.WriteString("\\wpobjtag");
        out.WriteInteger(ObjTag);
    }
    // Tried first because it keeps the compressed data. If it returns false, only "\pict" and
    // perhaps the object tag have been written.
    if (!WriteRTFPicture(out, textObject, binary)) {
        if (const auto* meta = dynamic_cast<const TMetafile*>(g)) {
            if (meta->Enhanced()) {
                out.WriteString("\\emfblip\\picw");
                out.WriteInteger(meta->MMWidth());
                out.WriteString("\\pich");
                out.WriteInteger(meta->MMHeight());
            } else {
                out.WriteString("\\wmetafile8\\picw");
                // Twips to hundredths of a millimetre: 1440 twips become 2540. LoadFromRTFData
                // reverses this for map mode 8.
                out.WriteInteger(MulDiv(width, 254, 144));
                out.WriteString("\\pich");
                out.WriteInteger(MulDiv(height, 254, 144));
            }
            out.WriteString("\\picwgoal");
            out.WriteInteger(width);
            out.WriteString("\\pichgoal");
            out.WriteInteger(height);
            out.WriteString("\r\n");
            std::string data = FromBytes(meta->Enhanced() ? meta->Data() : meta->WindowsMetafileBits());
            WriteData(out, data, binary);
        } else {
            // A bitmap keeps its own depth; other graphics, such as GIF, are decoded and written
            // with 24 bits.
            std::string bmp = FromBytes(dynamic_cast<const TBitmapGraphic*>(g) ? g->Data() : EncodeBMP24(*g->Decode()));
            int32_t bpp = 24;
            if (const auto* b = dynamic_cast<const TBitmapGraphic*>(g)) bpp = b->BitsPerPixel();
            out.WriteString("\\dibitmap0\\wbmbitspixel");
            out.WriteInteger(bpp);
            out.WriteString("\\wbmplanes1\\wbmwidthbytes");
            // Bytes per row, rounded up: 10 pixels of 1 bit take 2.
            out.WriteInteger(int32_t((int64_t(g->Width()) * bpp + 7) / 8));
            out.WriteString("\\picw");
            out.WriteInteger(g->Width());
            out.WriteString("\\pich");
            out.WriteInteger(g->Height());
            out.WriteString("\\picwgoal");
            out.WriteInteger(width);
            out.WriteString("\\pichgoal");
            out.WriteInteger(height);
            out.WriteString("\r\n");
            // Skips the 14-byte file header, as a \dibitmap begins with the info header. Loading
            // puts one back through DIBToBMPFile.
            if (bmp.size() > 14) WriteData(out, std::string_view(bmp).substr(14), binary);
        }
    }
    out.WriteString("}");
    if (shape) out.WriteString("}}}}");
    return true;
}

bool TWPOImage::LoadFromRTFData(const TWPReadPictData& p)
{
    if (p.Data.empty() && p.Name.empty()) return false;
    auto scaled = [](int32_t goal, int32_t scale) {
        // The scale is a percentage: a goal of 1440 at 50 gives 720. Zero or less counts as
        // unscaled, and more than 10000 is capped.
        return scale > 0 && scale != 100 ? MulDiv(goal, std::min(scale, 10000), 100) : goal;
    };
    // The goal is kept between 0 and 316800 twips, which is 220 inches.
    int32_t goalW = std::clamp(scaled(p.GoalW, p.ScaleX), 0, 31680 * 10);
    int32_t goalH = std::clamp(scaled(p.GoalH, p.ScaleY), 0, 31680 * 10);
    // A name makes this a linked picture: only the name and size are taken, any data is ignored,
    // and DataLoaded is not set.
    if (!p.Name.empty()) {
        SetStreamName(p.Name);
        SetSizeTW(goalW, goalH);
        return true;
    }
    if (p.Data.size() > kMaxRTFPictureBytes || p.PicW < 0 || p.PicH < 0 || p.PicW > kMaxPictureSide * 100 ||
        p.PicH > kMaxPictureSide * 100)
        return false;
    const int32_t ppi = ScreenPpi(RTFData);
    int32_t width = 0, height = 0;
    try {
        // Each case sets FormatName, loads the data and works out the natural size in twips. The
        // result of LoadGraphicFromStream needs no test here: the names set are ones it knows, and
        // damaged data throws.
        switch (p.Kind) {
        case TWPReadPictData::pkDDB: {
            static const int32_t kDepths[] = {1, 4, 8, 16, 24, 32};
            bool depthOk = std::find(std::begin(kDepths), std::end(kDepths), p.BitsPerPixel) != std::end(kDepths);
            // The rows the sizes claim must be there.
            if (!depthOk || p.Planes != 1 || p.PicW < 1 || p.PicH < 1 || p.PicW > kMaxPictureSide ||
                p.PicH > kMaxPictureSide || p.WidthBytes < (int64_t(p.PicW) * p.BitsPerPixel + 7) / 8 ||
                int64_t(p.WidthBytes) * p.PicH > int64_t(p.Data.size()))
                return false;
            FormatName = "BMP";
            LoadGraphicFromStream(DDBToBMPFile(p));
            // Pixels become twips at the document's screen resolution: 96 pixels at 96 per inch
            // are 1440.
            width = MulDiv(picture_.Width(), 1440, ppi);
            height = MulDiv(picture_.Height(), 1440, ppi);
            break;
        }
        case TWPReadPictData::pkDIB: {
            FormatName = "BMP";
            LoadGraphicFromStream(FromBytes(DIBToBMPFile(AsBytes(p.Data))));
            width = MulDiv(picture_.Width(), 1440, ppi);
            height = MulDiv(picture_.Height(), 1440, ppi);
            break;
        }
        case TWPReadPictData::pkWMF: {
            FormatName = "WMF";
            LoadGraphicFromStream(p.Data);
            auto* meta = dynamic_cast<TMetafile*>(Graphic());
            // Map modes 7 and 8 (isotropic and anisotropic) give the size in hundredths of a
            // millimetre.
            bool metric = p.MapMode == 7 || p.MapMode == 8;
            // A placeable or enhanced metafile carries its own size; a plain one has none and
            // takes it from the RTF keywords.
            if (meta && !meta->Placeable() && !meta->Enhanced() && p.PicW > 0 && p.PicH > 0)
                meta->SetMMSize(metric ? p.PicW : MulDiv(p.PicW, 2540, 1440),
                                metric ? p.PicH : MulDiv(p.PicH, 2540, 1440));
            if (metric) {
                width = MulDiv(p.PicW, 144, 254);
                height = MulDiv(p.PicH, 144, 254);
            } else if (p.MapMode == 6) {
                // Map mode 6 is already in twips.
                width = p.PicW;
                height = p.PicH;
            } else {
                width = MulDiv(p.PicW, 1440, 96);
                height = MulDiv(p.PicH, 1440, 96);
            }
            break;
        }
        case TWPReadPictData::pkEMF: {
            FormatName = "EMF";
            LoadGraphicFromStream(p.Data);
            auto* meta = dynamic_cast<TMetafile*>(Graphic());
            // The size comes from the metafile itself, not from the RTF keywords: 2540 hundredths
            // of a millimetre become 1440 twips.
            width = meta ? MulDiv(meta->MMWidth(), 144, 254) : 0;
            height = meta ? MulDiv(meta->MMHeight(), 144, 254) : 0;
            break;
        }
        case TWPReadPictData::pkJPEG:
        case TWPReadPictData::pkPNG:
            FormatName = p.Kind == TWPReadPictData::pkJPEG ? "JPG" : "PNG";
            LoadGraphicFromStream(p.Data);
            width = MulDiv(picture_.Width(), 1440, ppi);
            height = MulDiv(picture_.Height(), 1440, ppi);
            break;
        default:
            return false;
        }
    } catch (const EGraphicsError&) {
        // Data that does not hold the picture it claims is not loaded.
        SetPicture(nullptr);
        return false;
    }
    // The natural size holds unless both goals are positive. Cropping is then taken off the goal,
    // so 2880 with 360 off each side gives 2160, and never less than 1.
    SetSizeTW(width, height);
    if (goalW > 0 && goalH > 0)
        SetSizeTW(std::max(1, goalW - p.CropL - p.CropR), std::max(1, goalH - p.CropT - p.CropB));
    DataLoaded = true;
    return true;
}

}  // namespace ov
