// TBitmapGraphic: BMP files and device-independent bitmaps.
#include "platform/gfx/bitmap_graphic.h"

#include <algorithm>
#include <bit>
#include <string>

#include "platform/gfx/byte_reader.h"
#include "platform/gfx/graphics_error.h"

namespace ov {

namespace {

// Turns BMP files and bare device-independent bitmaps into raster images, and writes BMP files
// back. ReadDIBInfo parses and checks the header first; the TDIBInfo it returns tells DecodeDIB
// the row order, the colour masks and how many bytes of pixels must be there. TBitmapGraphic works
// on the stored file bytes: ReadHeader validates them and records size and resolution, and
// DecodePixels and DecodeReduced read the same bytes later, relying on that validation having
// passed. Damaged data ends in Fail, which throws EInvalidGraphic.
constexpr uint32_t BI_RGB = 0;
constexpr uint32_t BI_RLE8 = 1;
constexpr uint32_t BI_RLE4 = 2;
constexpr uint32_t BI_BITFIELDS = 3;
constexpr uint32_t BI_ALPHABITFIELDS = 6;
constexpr uint32_t kFileHeaderSize = 14;

[[noreturn]] void Fail(const std::string& what)
{
    throw EInvalidGraphic("Damaged bitmap: " + what);
}

// Scales a masked field to 8 bits.
uint8_t MaskedValue(uint32_t pixel, uint32_t mask)
{
    // An absent mask gives 0; without this test countr_zero would answer 32, and shifting a 32-bit
    // value by 32 is undefined.
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask);
    const int width = std::popcount(mask >> shift);
    const uint32_t value = (pixel & mask) >> shift;
    // A mask with gaps has fewer set bits than its value spans, hence the clamp here and below:
    // mask 5 has width 2 but values up to 5.
    if (width >= 8) return uint8_t(std::min<uint32_t>(value >> (width - 8), 255));
    // Rounded scaling that maps the largest field value to 255: in a 5-bit field 31 gives 255 and
    // 16 gives (4080 + 15) / 31 = 132.
    const uint32_t max = (1u << width) - 1;
    return uint8_t(std::min<uint32_t>((value * 255 + max / 2) / max, 255));
}

// An inch is 0.0254 m, so the factor is 254 / 10000, rounded: 3780 per metre gives 96. Zero or
// negative input gives 0.
int32_t PpmToPpi(int32_t ppm)
{
    return ppm > 0 ? int32_t((int64_t(ppm) * 254 + 5000) / 10000) : 0;
}

// Run-length compressed rows (4 or 8 bits, stored bottom-up) into palette indices, row by row
// from the top, every factor-th pixel of every factor-th row (indices has the reduced size);
// pixels the data never reaches stay index 0. The runs are bounded by the picture, the data by
// its size.
void DecodeRLE(std::span<const uint8_t> bits, bool four, int32_t width, int32_t height, int32_t factor,
               std::vector<uint8_t>& indices)
{
    // Rounded up, because column 0 is kept even when the last group is short: width 10 at factor 4
    // keeps columns 0, 4 and 8, so 3.
    const size_t reducedWidth = size_t((width + factor - 1) / factor);
    int64_t x = 0, y = 0;  // y: the stored row, from the bottom
    size_t i = 0;
    // Stores the index only inside the picture and on the reduced grid, but steps x either way, so
    // a literal that overshoots its row is still consumed without spilling into the next one.
    auto put = [&](uint8_t index) {
        const int64_t top = height - 1 - y;
        if (x < width && y < height && x % factor == 0 && top % factor == 0)
            indices[size_t(top / factor) * reducedWidth + size_t(x / factor)] = index;
        ++x;
    };
    while (i + 1 < bits.size() && y < height) {
        const uint8_t count = bits[i], value = bits[i + 1];
        i += 2;
        if (count > 0) {
            // With 4 bits the value byte holds two indices used in turn, high half first: count 5
            // and value 0x12 give 1 2 1 2 1.
            for (int k = 0; k < count && x < width; ++k) put(four ? ((k & 1) ? value & 0x0F : value >> 4) : value);
            continue;
        }
        // After a zero count the second byte is a command: 0 ends the row, 1 ends the picture, 2
        // jumps, and from 3 up it is the number of literal pixels that follow.
        if (value == 0) {
            x = 0, ++y;
        } else if (value == 1) {
            return;
        } else if (value == 2) {
            if (i + 1 >= bits.size()) Fail("a run-length jump is cut off");
            x += bits[i], y += bits[i + 1];
            i += 2;
        } else {
            const size_t bytes = four ? (value + 1) / 2 : value;
            // Literals are padded to an even number of bytes: five 4-bit pixels take 3 bytes and
            // one pad. Only the 3 must be present; the min below lets the data end without the pad
            // and keeps i within bits.
            const size_t padded = (bytes + 1) & ~size_t(1);
            if (i + bytes > bits.size()) Fail("a run-length literal is cut off");
            for (int k = 0; k < value; ++k) {
                const uint8_t b = bits[i + (four ? size_t(k / 2) : size_t(k))];
                put(four ? ((k & 1) ? b & 0x0F : b >> 4) : b);
            }
            i += std::min(padded, bits.size() - i);
        }
    }
}

}  // namespace

// Reads the fields in stored order and derives sizes only after the checks. ImageSize is merely
// what the header asks for: each caller has to compare it with the bytes it really holds.
TDIBInfo ReadDIBInfo(std::span<const uint8_t> info)
{
    TByteReader r(info);
    TDIBInfo d;
    d.HeaderSize = r.U32();
    // Checked before the size is compared, since a failed read gives 0 and would otherwise be
    // reported as an unknown header size.
    if (r.Failed()) Fail("the header is cut off");
    int64_t height = 0;
    // The 12-byte header has 16-bit sides and neither compression nor resolution, so those keep
    // their zero defaults (zero being BI_RGB); its palette entries have 3 bytes instead of 4.
    if (d.HeaderSize == 12) {
        d.Width = r.U16();
        height = r.I16();
        r.U16();
        d.BitsPerPixel = r.U16();
        d.PaletteEntrySize = 3;
    } else if (d.HeaderSize == 40 || d.HeaderSize == 52 || d.HeaderSize == 56 || d.HeaderSize == 64 ||
               d.HeaderSize == 108 || d.HeaderSize == 124) {
        d.Width = r.I32();
        height = r.I32();
        r.U16();  // planes
        d.BitsPerPixel = r.U16();
        d.Compression = r.U32();
        r.U32();  // image size, often 0; worked out below
        d.PixelsPerMeterX = r.I32();
        d.PixelsPerMeterY = r.I32();
        d.PaletteCount = r.U32();
        r.U32();  // important colours
        if (d.HeaderSize >= 52) {
            for (int k = 0; k < (d.HeaderSize >= 56 ? 4 : 3); ++k) d.Masks[k] = r.U32();
        }
    } else {
        Fail("unknown header size " + std::to_string(d.HeaderSize));
    }
    // One check covers the whole group of reads above, as the reader's error is sticky.
    if (r.Failed()) Fail("the header is cut off");
    // INT32_MIN is refused because its positive counterpart does not fit the int32_t Height.
    if (d.Width <= 0 || height == 0 || height == INT32_MIN) Fail("the picture has no size");
    d.TopDown = height < 0;
    d.Height = int32_t(height < 0 ? -height : height);
    TRasterImage::CheckSize(d.Width, d.Height);
    switch (d.BitsPerPixel) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        break;
    default:
        Fail(std::to_string(d.BitsPerPixel) + " bits per pixel are not supported");
    }
    const bool rle = d.Compression == BI_RLE8 || d.Compression == BI_RLE4;
    if (d.Compression == BI_RLE8 && d.BitsPerPixel != 8) Fail("8-bit run lengths on another depth");
    if (d.Compression == BI_RLE4 && d.BitsPerPixel != 4) Fail("4-bit run lengths on another depth");
    const bool fields = d.Compression == BI_BITFIELDS || d.Compression == BI_ALPHABITFIELDS;
    if (fields && d.BitsPerPixel != 16 && d.BitsPerPixel != 32) Fail("bit masks on a palette picture");
    if (!rle && !fields && d.Compression != BI_RGB)
        Fail("compression " + std::to_string(d.Compression) + " is not supported");
    // Behind a 40-byte header the masks are separate fields, and reading them here moves the
    // position past them, so they count towards InfoSize.
    if (fields && d.HeaderSize == 40) {
        const int n = d.Compression == BI_ALPHABITFIELDS ? 4 : 3;
        for (int k = 0; k < n; ++k) d.Masks[k] = r.U32();
    }
    if (d.TopDown && rle) Fail("a run-length picture cannot be top-down");
    // Without bit fields the masks become the fixed 5-5-5 or 8-8-8 layout, replacing whatever the
    // header held; the alpha mask 0 makes DecodeDIB produce opaque pixels.
    if (!fields) {
        if (d.BitsPerPixel == 16) d.Masks[0] = 0x7C00, d.Masks[1] = 0x03E0, d.Masks[2] = 0x001F, d.Masks[3] = 0;
        if (d.BitsPerPixel == 32) d.Masks[0] = 0xFF0000, d.Masks[1] = 0xFF00, d.Masks[2] = 0xFF, d.Masks[3] = 0;
    }
    if (d.BitsPerPixel <= 8) {
        const uint32_t full = 1u << d.BitsPerPixel;
        // A count of 0 stands for the full palette, 16 colours at 4 bits; the 12-byte header has
        // no count field at all. Larger counts are refused below, which keeps DecodeDIB within its
        // 256 entries.
        if (d.PaletteCount == 0 || d.HeaderSize == 12) d.PaletteCount = full;
        if (d.PaletteCount > full) Fail("the palette has " + std::to_string(d.PaletteCount) + " colours");
    } else {
        d.PaletteCount = 0;  // a palette beside true colours is only a hint for displays
    }
    d.PaletteOffset = r.Position();
    if (!r.Has(d.PaletteCount, d.PaletteEntrySize)) Fail("the palette is cut off");
    r.Skip(uint64_t(d.PaletteCount) * d.PaletteEntrySize);
    d.InfoSize = r.Position();
    // Rows are rounded up to whole 32-bit units: 10 pixels of 24 bits are 240 bits, so 8 units or
    // 32 bytes.
    const uint64_t rowBytes = ((uint64_t(d.Width) * uint64_t(d.BitsPerPixel) + 31) / 32) * 4;
    // The header arithmetic cannot tell the length of run-length data, so it gets 0 and passes the
    // callers' size comparisons; DecodeRLE checks its own reads.
    d.ImageSize = rle ? 0 : rowBytes * uint64_t(d.Height);
    return d;
}

TRasterImage DecodeDIB(std::span<const uint8_t> info, std::span<const uint8_t> bits, int32_t factor)
{
    const TDIBInfo d = ReadDIBInfo(info);
    if (factor < 1) factor = 1;
    const bool rle = d.Compression == BI_RLE8 || d.Compression == BI_RLE4;
    // The row pointers below are not checked again, so this comparison must come before them.
    if (!rle && bits.size() < d.ImageSize) Fail("the pixels are cut off");
    // Runs can leave most of a picture blank, so a tiny run-length body may not claim an
    // enormous picture.
    if (rle && uint64_t(d.Width) * uint64_t(d.Height) > (uint64_t(bits.size()) + 1) * 4096)
        Fail("the run-length data is too short for its size");
    // All 256 entries exist whatever the file lists, so any index byte stays in range; entries
    // beyond PaletteCount remain 0.
    uint32_t palette[256] = {};
    for (uint32_t k = 0; k < d.PaletteCount; ++k) {
        const uint8_t* e = info.data() + d.PaletteOffset + uint64_t(k) * d.PaletteEntrySize;
        // Entries are stored blue, green, red. A fourth byte is not read, and listed colours are
        // opaque.
        palette[k] = MakeArgb(255, e[2], e[1], e[0]);
    }
    // Pixel (ox, oy) of the picture reduced by factor is (ox * factor, oy * factor) of the whole:
    // only those rows and pixels are read, so a large picture never takes its whole size.
    const int32_t width = (d.Width + factor - 1) / factor, height = (d.Height + factor - 1) / factor;
    TRasterImage image(width, height);
    // The stored row (from the first in the data) of a row of the picture.
    auto storedOf = [&](int32_t y) { return d.TopDown ? y : d.Height - 1 - y; };
    if (rle) {
        std::vector<uint8_t> indices(size_t(width) * size_t(height), 0);
        DecodeRLE(bits, d.Compression == BI_RLE4, d.Width, d.Height, factor, indices);
        for (int32_t oy = 0; oy < height; ++oy) {
            uint32_t* out = image.Row(oy);
            const uint8_t* in = indices.data() + size_t(oy) * size_t(width);
            for (int32_t ox = 0; ox < width; ++ox) out[ox] = palette[in[ox]];
        }
        return image;
    }
    // Gives back the padded row length. Height is never 0 here, and run-length pictures, whose
    // ImageSize is 0, have already returned.
    const size_t rowBytes = size_t(d.ImageSize / uint64_t(d.Height));
    const bool alpha = d.Masks[3] != 0;
    for (int32_t oy = 0; oy < height; ++oy) {
        // With 10 bottom-up rows and factor 3, oy = 1 is picture row 3, which is stored row 10 - 1
        // - 3 = 6.
        const uint8_t* in = bits.data() + size_t(storedOf(oy * factor)) * rowBytes;
        uint32_t* out = image.Row(oy);
        switch (d.BitsPerPixel) {
        case 1:
            // The leftmost pixel is the highest bit: x = 10 lies in byte 1, bit 5.
            for (int32_t ox = 0, x = 0; ox < width; ++ox, x += factor)
                out[ox] = palette[(in[x >> 3] >> (7 - (x & 7))) & 1];
            break;
        case 4:
            for (int32_t ox = 0, x = 0; ox < width; ++ox, x += factor)
                out[ox] = palette[(x & 1) ? in[x >> 1] & 0x0F : in[x >> 1] >> 4];
            break;
        case 8:
            for (int32_t ox = 0, x = 0; ox < width; ++ox, x += factor) out[ox] = palette[in[x]];
            break;
        case 24:
            for (int32_t ox = 0, x = 0; ox < width; ++ox, x += factor)
                out[ox] = MakeArgb(255, in[3 * size_t(x) + 2], in[3 * size_t(x) + 1], in[3 * size_t(x)]);
            break;
        // Only 16 and 32 bits arrive here, since ReadDIBInfo refuses other depths. The bytes are
        // joined low byte first before the masks pick out the channels.
        default: {
            const int step = d.BitsPerPixel / 8;
            for (int32_t ox = 0, x = 0; ox < width; ++ox, x += factor) {
                const uint8_t* p = in + size_t(x) * size_t(step);
                const uint32_t v = step == 2
                    ? uint32_t(p[0] | (p[1] << 8))
                    : uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
                out[ox] = MakeArgb(alpha ? MaskedValue(v, d.Masks[3]) : 255, MaskedValue(v, d.Masks[0]),
                                   MaskedValue(v, d.Masks[1]), MaskedValue(v, d.Masks[2]));
            }
        }
        }
    }
    return image;
}

std::vector<uint8_t> EncodeBMP24(const TRasterImage& image, int32_t pixelsPerInch)
{
    const uint64_t rowBytes = ((uint64_t(image.Width()) * 24 + 31) / 32) * 4;
    const uint64_t imageSize = rowBytes * uint64_t(image.Height());
    const uint64_t fileSize = kFileHeaderSize + 40 + imageSize;
    // The header stores sizes in 32 bits, so the 64-bit total is tested before anything is
    // narrowed or reserved.
    if (fileSize > UINT32_MAX) throw EGraphicsError("The picture is too large for a bitmap file");
    std::vector<uint8_t> out;
    out.reserve(size_t(fileSize));
    auto u16 = [&](uint32_t v) { out.push_back(uint8_t(v)), out.push_back(uint8_t(v >> 8)); };
    auto u32 = [&](uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
    // The rounded inverse of PpmToPpi: 96 per inch is written as 3780 and reads back as 96.
    const uint32_t ppm = pixelsPerInch > 0 ? uint32_t((int64_t(pixelsPerInch) * 10000 + 127) / 254) : 0;
    out.push_back('B'), out.push_back('M');
    u32(uint32_t(fileSize)), u32(0), u32(kFileHeaderSize + 40);
    u32(40), u32(uint32_t(image.Width())), u32(uint32_t(image.Height())), u16(1), u16(24);
    u32(BI_RGB), u32(uint32_t(imageSize)), u32(ppm), u32(ppm), u32(0), u32(0);
    // The positive height written above means bottom-up, so the last row goes first.
    for (int32_t y = image.Height() - 1; y >= 0; --y) {
        const uint32_t* row = image.Row(y);
        for (int32_t x = 0; x < image.Width(); ++x) {
            out.push_back(uint8_t(row[x])), out.push_back(uint8_t(row[x] >> 8)), out.push_back(uint8_t(row[x] >> 16));
        }
        // Zeros fill the row to a multiple of 4 bytes: 3 pixels are 9 bytes and get 3 more.
        for (uint64_t pad = uint64_t(image.Width()) * 3; pad < rowBytes; ++pad) out.push_back(0);
    }
    return out;
}

// Puts a file header before an unchanged copy of dib; the pixel offset it writes assumes that the
// bits directly follow the InfoSize bytes.
std::vector<uint8_t> DIBToBMPFile(std::span<const uint8_t> dib)
{
    const TDIBInfo d = ReadDIBInfo(dib);
    // InfoSize is a reader position within dib, so the subtraction cannot wrap.
    if (d.ImageSize > dib.size() - d.InfoSize) Fail("the pixels are cut off");
    const uint64_t fileSize = kFileHeaderSize + uint64_t(dib.size());
    if (fileSize > UINT32_MAX) Fail("the bitmap is too large for a file");
    std::vector<uint8_t> file;
    file.reserve(size_t(fileSize));
    auto u32 = [&](uint64_t v) {
        for (int k = 0; k < 4; ++k) file.push_back(uint8_t(v >> (8 * k)));
    };
    file.push_back('B'), file.push_back('M');
    u32(fileSize), u32(0), u32(kFileHeaderSize + d.InfoSize);
    file.insert(file.end(), dib.begin(), dib.end());
    return file;
}

void TBitmapGraphic::Assign(const TRasterImage& image)
{
    TRasterImage copy = image;
    // The 24-bit file has no alpha, so the copy kept beside it is made opaque too; otherwise it
    // would differ from what decoding the file gives.
    for (uint32_t& p : copy.Pixels()) p |= 0xFF000000u;
    std::vector<uint8_t> file = EncodeBMP24(copy);
    SetContent(std::move(file), std::move(copy));
    // Matches the default resolution EncodeBMP24 has just written into the file.
    SetResolution(96, 96);
    bitsPerPixel_ = 24;
}

void TBitmapGraphic::ReadHeader()
{
    const auto& data = Data();
    TByteReader r(data);
    if (r.U8() != 'B' || r.U8() != 'M') Fail("the file does not start with \"BM\"");
    // Two signature bytes and these 8 put the pixel offset at byte 10, where DecodeReduced reads
    // it again.
    r.Skip(8);
    const uint32_t bitsOffset = r.U32();
    if (r.Failed()) Fail("the file header is cut off");
    const TDIBInfo d = ReadDIBInfo(std::span<const uint8_t>(data).subspan(kFileHeaderSize));
    // A gap between header and pixels is accepted, an overlap is not. The upper bound also keeps
    // the next subtraction from wrapping.
    if (bitsOffset < kFileHeaderSize + d.InfoSize || bitsOffset > data.size())
        Fail("the pixel offset is out of the file");
    if (d.ImageSize > data.size() - bitsOffset) Fail("the pixels are cut off");
    bitsPerPixel_ = d.BitsPerPixel;
    SetSize(d.Width, d.Height);
    SetResolution(PpmToPpi(d.PixelsPerMeterX), PpmToPpi(d.PixelsPerMeterY));
}

TRasterImage TBitmapGraphic::DecodePixels() const
{
    return DecodeReduced(1);
}

// Takes the offset from the file without checking it: ReadHeader must have accepted these bytes,
// or the subspans could start beyond the end.
TRasterImage TBitmapGraphic::DecodeReduced(int32_t factor) const
{
    std::span<const uint8_t> data(Data());
    TByteReader r(data);
    r.Skip(10);
    const uint32_t bitsOffset = r.U32();
    return DecodeDIB(data.subspan(kFileHeaderSize), data.subspan(bitsOffset), factor);
}

}  // namespace ov
