// TMetafile: Windows and enhanced metafiles kept as their bytes, with frame and records.
#include "platform/gfx/metafile.h"

#include <string>

#include "platform/gfx/byte_reader.h"
#include "platform/gfx/graphics_error.h"
#include "platform/gfx/metafile_player.h"

namespace ov {

namespace {

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7u;
constexpr uint32_t kEmfSignature = 0x464D4520u;  // " EMF"
constexpr uint32_t EMR_HEADER = 1;
constexpr uint32_t EMR_EOF = 14;

[[noreturn]] void FailMetafile(const std::string& what)
{
    throw EInvalidGraphic("Damaged metafile: " + what);
}

// Takes hundredths of a millimetre, of which an inch has 2540. Adding 1270, half the divisor,
// rounds to the nearest pixel: 100 gives 10870 / 2540 = 4. The product is formed in 64 bits so
// that a large size cannot overflow before it is limited to the int32_t range.
int32_t MMToPixels(int64_t mm)
{
    const int64_t px = (mm * 96 + 1270) / 2540;
    return int32_t(px < 0 ? 0 : px > INT32_MAX ? INT32_MAX : px);
}

}  // namespace

// Every field is reset first, so a second load into the same object keeps nothing of the previous
// picture. The pixel size is set last because it is derived from the millimetre size that ReadWmf
// or ReadEmf found.
void TMetafile::ReadHeader()
{
    enhanced_ = false;
    mmWidth_ = mmHeight_ = inch_ = 0;
    objectCount_ = 0;
    box_ = bounds_ = frame_ = {};
    device_ = millimeters_ = {};
    records_.clear();
    TByteReader r(Data());
    const uint32_t first = r.U32();
    r.Skip(36);
    const uint32_t signature = r.U32();
    try {
        // The signature sits at offset 40, after the first 4 bytes and the 36 skipped. Data too
        // short to reach it goes to ReadWmf, whose own checks report the damage.
        if (!r.Failed() && first == EMR_HEADER && signature == kEmfSignature) {
            enhanced_ = true;
            ReadEmf();
        } else {
            ReadWmf();
        }
    } catch (...) {
        records_.clear();  // they point into the data that the failed load drops
        throw;
    }
    SetSize(MMToPixels(mmWidth_), MMToPixels(mmHeight_));
}

// Sizes in a WMF record count 16-bit words, hence the factors of 2 below.
void TMetafile::ReadWmf()
{
    std::span<const uint8_t> data(Data());
    TByteReader r(data);
    if (r.U32() == kPlaceableKey) {
        r.U16();  // handle
        const int16_t left = r.I16(), top = r.I16(), right = r.I16(), bottom = r.I16();
        inch_ = r.U16();
        r.Skip(6);  // reserved, checksum
        if (r.Failed()) FailMetafile("the placeable header is cut off");
        box_ = {left, top, right, bottom};
        // A value other than 0 also matters to Placeable(), which tells by inch_ alone whether the
        // 22-byte header is there.
        if (inch_ == 0) inch_ = 1440;  // a writer that left it out meant twips
        // The box may run right to left, so its absolute width counts: 720 units at 1440 per inch
        // give 720 * 2540 / 1440 = 1270, half an inch.
        mmWidth_ = int32_t(int64_t(right - left < 0 ? left - right : right - left) * 2540 / inch_);
        mmHeight_ = int32_t(int64_t(bottom - top < 0 ? top - bottom : bottom - top) * 2540 / inch_);
    } else {
        // Without the key, the four bytes just read already belong to the WMF header.
        r.Seek(0);
    }
    const uint16_t type = r.U16();
    const uint16_t headerWords = r.U16();
    r.U16();  // version
    r.U32();  // size in words; often wrong, the records decide
    objectCount_ = r.U16();
    r.U32();  // largest record
    r.U16();
    if (r.Failed()) FailMetafile("the header is cut off");
    if ((type != 1 && type != 2) || headerWords != 9)
        FailMetafile("this is neither a Windows nor an enhanced metafile");
    while (r.Remaining() > 0) {
        const uint64_t start = r.Position();
        const uint32_t words = r.U32();
        const uint16_t function = r.U16();
        if (r.Failed()) FailMetafile("a record header is cut off at offset " + std::to_string(start));
        // A record is at least its own 3-word header; a size of 0 would keep the loop at the same
        // place. Comparing with what is left after start avoids an addition that could overflow.
        if (words < 3 || uint64_t(words) * 2 > data.size() - start)
            FailMetafile("the record at offset " + std::to_string(start) + " reaches past the end");
        const auto bytes = data.subspan(size_t(start), size_t(words) * 2);
        // The spans are views into the loaded bytes, not copies, so they hold only as long as that
        // data stays. The end-of-file record is listed too.
        records_.push_back({function, bytes, bytes.subspan(6)});
        r.Seek(start + uint64_t(words) * 2);
        if (function == 0) break;  // end of file
    }
}

void TMetafile::ReadEmf()
{
    std::span<const uint8_t> data(Data());
    TByteReader r(data);
    r.U32();
    const uint32_t headerSize = r.U32();
    // Braced initialisers are evaluated from left to right, so these reads follow the order of the
    // file.
    bounds_ = {r.I32(), r.I32(), r.I32(), r.I32()};
    frame_ = {r.I32(), r.I32(), r.I32(), r.I32()};
    r.Skip(16);  // signature, version, bytes, records
    objectCount_ = r.U16();
    r.Skip(14);  // reserved, description, palette entries
    device_ = {r.I32(), r.I32()};
    millimeters_ = {r.I32(), r.I32()};
    // 88 bytes is exactly what the reads above consume, up to and including the millimetre size.
    if (r.Failed() || headerSize < 88 || headerSize > data.size()) FailMetafile("the header is cut off");
    // The frame's edges are inclusive: 0 to 2539 is 2540 wide, one inch. A reversed frame counts
    // as 0.
    mmWidth_ = int32_t((int64_t(frame_.Right) - frame_.Left + 1) < 0 ? 0 : int64_t(frame_.Right) - frame_.Left + 1);
    mmHeight_ = int32_t((int64_t(frame_.Bottom) - frame_.Top + 1) < 0 ? 0 : int64_t(frame_.Bottom) - frame_.Top + 1);
    // The EMF header is itself a record, so the walk starts over at offset 0 and lists it first.
    r.Seek(0);
    while (r.Remaining() > 0) {
        const uint64_t start = r.Position();
        const uint32_t type = r.U32();
        const uint32_t size = r.U32();
        if (r.Failed()) FailMetafile("a record header is cut off at offset " + std::to_string(start));
        if (size < 8 || size % 4 != 0 || size > data.size() - start)
            FailMetafile("the record at offset " + std::to_string(start) + " reaches past the end");
        const auto bytes = data.subspan(size_t(start), size);
        records_.push_back({type, bytes, bytes.subspan(8)});
        r.Seek(start + size);
        if (type == EMR_EOF) break;
    }
}

// Updates the pixel size along with the millimetres so that both stay in step. Loading again
// discards the size given here.
void TMetafile::SetMMSize(int32_t width, int32_t height)
{
    mmWidth_ = width < 0 ? 0 : width;
    mmHeight_ = height < 0 ? 0 : height;
    SetSize(MMToPixels(mmWidth_), MMToPixels(mmHeight_));
}

// The 22 bytes are the key (4), handle (2), box (8), units per inch (2) and the 6 skipped. For an
// EMF inch_ stays 0, so its bytes come back whole.
std::span<const uint8_t> TMetafile::WindowsMetafileBits() const
{
    constexpr size_t kPlaceableSize = 22;
    std::span<const uint8_t> data(Data());
    return Placeable() ? data.subspan(kPlaceableSize) : data;
}

TRasterImage TMetafile::DecodePixels() const
{
    throw EGraphicsError("A metafile has no pixels of its own; it is painted onto a canvas");
}

void TMetafile::Paint(TCanvas& canvas, const TRect& r) const
{
    if (Empty() || r.IsEmpty()) return;
    PlayMetafile(canvas, *this, r);
}

}  // namespace ov
