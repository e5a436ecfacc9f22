// TEscherGroup and TMSOPictures: the workbook's drawing group with its clusters and its
// picture store.
#include "workbook/reader/escher_group.h"

#include <algorithm>
#include <chrono>
#include <random>

#include "platform/core/memory_stream.h"
#include "platform/core/unicode.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/bitmap_graphic.h"
#include "platform/gfx/jpeg_image.h"
#include "platform/gfx/metafile.h"
#include "platform/gfx/png_encoder.h"
#include "platform/gfx/png_graphic.h"
#include "workbook/reader/zlib_blocks.h"

namespace ov::xls {

namespace {

// Atoms of the drawing group that are kept raw must fit the record buffer.
constexpr uint32_t kRecordBuffer = 8224;
// The fixed part in the order WriteBSE emits it: two kind bytes, a 16-byte identity, a word, the
// BLIP size, the reference count, a zero DWord, a zero byte, the name length and a zero word, 2 +
// 16 + 2 + 4 + 4 + 4 + 1 + 1 + 2 = 36 bytes.
constexpr uint32_t kBSEFixed = 36;
// Uncompressed size (4), bounds and size (24), stored size (4), the compression byte and one more
// byte: 34 in all. ReadBSE and BlipBody both depend on this layout.
constexpr uint32_t kMetafileHeader = 34;

// The BLIP instance of each kind; one more means the BLIP carries a second UID.
uint16_t BlipInstance(uint8_t kind)
{
    switch (kind) {
    case pkEMF:
        return 0x3D4;
    case pkWMF:
        return 0x216;
    case pkPICT:
        return 0x542;
    case pkJPEG:
        return 0x46A;
    case pkPNG:
        return 0x6E0;
    case pkDIB:
        return 0x7A8;
    default:
        return 0;
    }
}

// Decides whether ReadBSE steps over 32 bytes of UIDs or 16. A wrong answer would shift the
// metafile header or tag that follows by 16 bytes.
bool HasSecondUid(uint16_t instance)
{
    switch (instance) {
    case 0x3D5:
    case 0x217:
    case 0x543:
    case 0x46B:
    case 0x6E3:
    case 0x6E1:
    case 0x7A9:
        return true;
    default:
        return false;
    }
}

bool IsMetafileKind(uint8_t kind)
{
    return kind == pkEMF || kind == pkWMF || kind == pkPICT;
}

// Puts the value together byte by byte, so neither the alignment of b nor the byte order of the
// machine matters; 10 27 00 00 gives 10000. The caller must have four readable bytes at b.
uint32_t LE32(const uint8_t* b)
{
    return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
}

// A function-local static, so the source exists from its first use whatever the order of static
// initialisation. While it is empty, NewTextId uses its own engine.
std::function<uint32_t()>& RandomSource()
{
    static std::function<uint32_t()> source;
    return source;
}

}  // namespace

// The remainder lies in 0 to 65534. The tick count is cut to 32 bits and the sum wraps modulo
// 2^32, so ids are spread out but not guaranteed to differ.
uint32_t NewTextId()
{
    uint32_t random;
    if (RandomSource()) {
        random = RandomSource()() % 65535;
    } else {
        // Seeded once, on the first call that finds no replacement source; later calls go on with
        // the same sequence.
        static std::mt19937 engine {std::random_device {}()};
        random = uint32_t(engine() % 65535);
    }
    auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
    return random + uint32_t(ms.count());
}

void SetTextIdRandomSource(std::function<uint32_t()> source)
{
    RandomSource() = std::move(source);
}

// An empty extension matches no kind and throws like an unknown one, so LoadFromFile refuses a
// file name without an extension.
uint8_t PictureKindFromExt(std::u16string_view ext)
{
    std::u16string e = ToUpper(ext);
    if (e == u"EMF") return pkEMF;
    if (e == u"WMF") return pkWMF;
    if (e == u"PICT") return pkPICT;
    if (e == u"JPG" || e == u"JPEG") return pkJPEG;
    if (e == u"PNG") return pkPNG;
    if (e == u"BMP") return pkDIB;
    throw EXLSError("Unknown picture type " + Utf16ToUtf8(ext));
}

// ---- TMSOPicture

void TMSOPicture::CalcIdentity()
{
    // For a compressed picture size_ is the uncompressed length, so the count has to come from
    // compressedSize_. The minimum keeps the span inside data_ whatever the sizes say.
    size_t count = std::min<size_t>(compressed_ ? compressedSize_ : size_, data_.size());
    identity_ = TMD4::Digest(std::span<const uint8_t>(data_.data(), count));
}

// Reads the header, the fixed part, the optional name and then the optional BLIP. Each length is
// checked against what encloses it before its bytes are used, and a mismatch throws. Unless it
// throws, the source ends exactly behind the BSE, where the next entry starts.
bool TMSOPicture::ReadBSE(TMsoSource& source, int64_t& left)
{
    if (left < 8) throw EXLSError("Expected record missing: BSE");
    TMSOHeader bse = source.ReadHeader();
    left -= 8;
    if (bse.Type != msoBSE) throw EXLSError("Expected record missing: BSE");
    if (bse.Length > left || bse.Length < kBSEFixed) throw EXLSError("Blip size in BSE don't match actually blip");
    // The whole entry is taken off at once; from here bseLeft alone tracks what remains inside it.
    left -= bse.Length;
    uint8_t fixed[kBSEFixed];
    source.Read(fixed, kBSEFixed);
    int64_t bseLeft = int64_t(bse.Length) - kBSEFixed;
    // Offsets into the fixed part: BLIP size at 20, reference count at 24, name length at 33. They
    // match the order of writes in WriteBSE.
    const uint32_t blipSize = LE32(fixed + 20);
    const uint8_t nameLength = fixed[33];
    if (nameLength > 0) {
        if (bseLeft < 1) throw EXLSError("Blip size in BSE don't match actually blip");
        const uint8_t flag = source.ReadByte();
        // The name length counts characters, so 12 characters with flag 1 take 24 bytes, and 25
        // with the flag byte itself. With any other flag each character is one byte.
        const int64_t bytes = flag == 1 ? 2 * nameLength : nameLength;
        if (bseLeft < 1 + bytes) throw EXLSError("Blip size in BSE don't match actually blip");
        bseLeft -= 1 + bytes;
        filename_.assign(nameLength, u'\0');
        for (auto& c : filename_) c = flag == 1 ? char16_t(source.ReadWord()) : char16_t(source.ReadByte());
    }
    kind_ = fixed[0];
    refCount_ = LE32(fixed + 24);
    compressed_ = false;
    // An entry with nothing after its fixed part and name has no picture here.
    if (bseLeft == 0) return false;

    if (bseLeft < 8) throw EXLSError("Expected record missing: BLIP");
    TMSOHeader blip = source.ReadHeader();
    if (blip.Type < msoBlipFirst || blip.Type > msoBlipLast) throw EXLSError("Expected record missing: BLIP");
    // The size in the fixed part includes the BLIP's 8-byte header, which blip.Length leaves out;
    // a BLIP of length 100 needs 108 here.
    if (int64_t(blip.Length) + 8 != blipSize || int64_t(blip.Length) + 8 > bseLeft)
        throw EXLSError("Blip size in BSE don't match actually blip");
    int64_t blipLeft = blip.Length;
    const int64_t uidBytes = HasSecondUid(blip.Instance()) ? 32 : 16;
    if (blipLeft < uidBytes) throw EXLSError("Blip size in BSE don't match actually blip");
    // The stored UIDs are not kept: CalcIdentity computes a digest from the data at the end.
    source.Skip(uint64_t(uidBytes));
    blipLeft -= uidBytes;

    // The kind in the BSE, not the type of the BLIP record, decides how the remaining bytes are
    // laid out.
    if (IsMetafileKind(kind_)) {
        if (blipLeft < kMetafileHeader) throw EXLSError("Blip size in BSE don't match actually blip");
        uint8_t header[kMetafileHeader];
        source.Read(header, kMetafileHeader);
        blipLeft -= kMetafileHeader;
        const uint32_t uncompressed = LE32(header);
        // Bytes 4 to 27 are kept as they are, for BlipBody to write back and for LoadIntoMetafile
        // to take a size from.
        metaHeader_.assign(header + 4, header + 28);
        const uint32_t saved = LE32(header + 28);
        const uint8_t compression = header[32];
        if (saved > blipLeft) throw EXLSError("Blip size in BSE don't match actually blip");
        data_ = source.ReadBytes(saved);
        // Bytes of the BLIP behind the stored data are passed over, so that the source stays in
        // step with bseLeft.
        source.Skip(uint64_t(blipLeft - saved));
        size_ = saved;
        // Compression 0 means deflated data. With any other value the bytes stay as stored and
        // size_ remains their count.
        if (compression == 0) {
            if (auto inflated = InflateBlock(data_, uncompressed)) {
                data_ = std::move(*inflated);
                size_ = uint32_t(data_.size());
            } else {
                // A stream that does not inflate is kept as the deflated bytes it claims to
                // be: nothing is lost, and loading it gives false.
                compressed_ = true;
                // CalcIdentity counts by this field once compressed_ is set, and PictureBytes uses
                // size_ as the inflated size.
                compressedSize_ = saved;
                size_ = uncompressed;
            }
        }
    } else {
        if (blipLeft < 1) throw EXLSError("Blip size in BSE don't match actually blip");
        blipTag_ = source.ReadByte();
        // One byte of blipLeft went to the tag, so the picture is the rest; a length of 101 after
        // the UIDs gives 100 bytes of data.
        data_ = source.ReadBytes(uint32_t(blipLeft - 1));
        size_ = uint32_t(data_.size());
    }
    bseLeft -= 8 + int64_t(blip.Length);
    // Whatever the BSE holds after its BLIP is skipped, because the caller has already counted the
    // full entry as read.
    source.Skip(uint64_t(bseLeft));
    CalcIdentity();
    // An entry of kind pkNone counts as empty even when it carried a BLIP, and ReadBStore then
    // drops it but keeps its position.
    return kind_ != pkNone;
}

namespace {

// The BLIP bytes after the header: UID, the metafile header or the tag, and the data.
std::vector<uint8_t> BlipBody(const TMSOPicture& p, uint8_t tag, const std::vector<uint8_t>& metaHeader)
{
    TMsoWriter body;
    // One UID is written, the digest of the data. This fits the instances from BlipInstance, for
    // which HasSecondUid is false.
    body.Append(p.Identity());
    if (IsMetafileKind(p.Kind())) {
        // Data that is already deflated goes out unchanged; inflated metafile data is deflated for
        // each call. The stored form is therefore always deflated, as the compression byte below
        // says.
        std::vector<uint8_t> stored = p.Compressed() ? p.Data() : DeflateBlock(p.Data());
        // Size() is the uncompressed length in both states, which is what this field has to hold.
        body.DWord(p.Size());
        if (metaHeader.size() == 24)
            body.Append(metaHeader);
        else
            body.Bytes.resize(body.Bytes.size() + 24, 0);
        body.DWord(uint32_t(stored.size()));
        body.Byte(0);  // deflated
        body.Byte(0xFE);
        body.Append(stored);
    } else {
        body.Byte(tag);
        body.Append(p.Data());
    }
    return std::move(body.Bytes);
}

}  // namespace

// Builds the complete BLIP body just to measure it, which for an inflated metafile includes
// deflating it. The terms must stay equal to what WriteBSE appends: BSE header, fixed part, name,
// BLIP header and body.
uint32_t TMSOPicture::BSESize() const
{
    const size_t name = std::min<size_t>(filename_.size(), 255);
    return 8 + kBSEFixed + uint32_t(name ? 1 + 2 * name : 0) + 8 +
        uint32_t(BlipBody(*this, blipTag_, metaHeader_).size());
}

void TMSOPicture::WriteBSE(TMsoWriter& out) const
{
    const std::vector<uint8_t> body = BlipBody(*this, blipTag_, metaHeader_);
    // The name length is stored in one byte, so longer names are cut to 255 characters. A full
    // name takes 1 + 2 * 255 = 511 bytes with its flag.
    const size_t name = std::min<size_t>(filename_.size(), 255);
    const uint32_t nameBytes = uint32_t(name ? 1 + 2 * name : 0);
    // The BSE's length covers the BLIP's 8-byte header as well as its body, but not the BSE's own
    // header.
    WriteMsoHeader(out, 2, kind_, kBSEFixed + nameBytes + 8 + uint32_t(body.size()), msoBSE);
    out.Byte(kind_);
    out.Byte(kind_);
    out.Append(identity_);
    out.Word(0xFF);
    // Includes the BLIP header; ReadBSE rejects the entry if this is not the BLIP's length plus 8.
    out.DWord(8 + uint32_t(body.size()));
    out.DWord(refCount_);
    out.DWord(0);
    out.Byte(0);
    out.Byte(uint8_t(name));
    out.Word(0);
    if (name) {
        // Flag 1 announces 16-bit characters, the form in which names are written here. An entry
        // without a name has no flag byte either.
        out.Byte(1);
        for (size_t i = 0; i < name; ++i) out.Word(uint16_t(filename_[i]));
    }
    // The BLIP type is the kind counted from msoBlipFirst, so a PNG of kind 6 gets msoBlipFirst +
    // 6.
    WriteMsoHeader(out, 0, BlipInstance(kind_), uint32_t(body.size()), uint16_t(msoBlipFirst + kind_));
    out.Append(body);
}

// Picks the kind from the extension and brings the bytes into the form the store keeps: metafiles
// deflated, large bitmaps as PNG, small bitmaps without file header, and JPEG and PNG unchanged.
// The whole path becomes the picture's name.
void TMSOPicture::LoadFromFile(const std::string& path)
{
    std::u16string name = Utf8ToUtf16(path);
    // The name check leaves out this picture, so it can be loaded again from the same path. A
    // picture that belongs to no store skips the check.
    if (store_ && store_->IndexOfName(name, this) >= 0) throw EXLSError("A picture with this name already exists.");
    const size_t slash = name.find_last_of(u"/\\");
    const size_t dot = name.rfind(u'.');
    // A dot before the last slash belongs to a directory: in "a.b/logo" the dot is at 1 and the
    // slash at 3, so the extension is empty.
    std::u16string ext = dot == std::u16string::npos || (slash != std::u16string::npos && dot < slash)
        ? std::u16string()
        : name.substr(dot + 1);
    uint8_t kind = PictureKindFromExt(ext);
    TMemoryStream file;
    file.LoadFromFile(path);
    std::vector<uint8_t> bytes(file.Bytes().begin(), file.Bytes().end());
    // A bitmap file of 256 bytes or more is decoded and stored as PNG; a smaller one stays a
    // bitmap.
    if (kind == pkDIB && bytes.size() > 255) {
        TBitmapGraphic bitmap;
        bitmap.LoadFromBytes(bytes);
        bytes = EncodePNG(*bitmap.Decode());
        kind = pkPNG;
        // The kind came from the extension BMP, so the last three characters are that extension
        // and can be exchanged in place.
        name.replace(name.size() - 3, 3, u"png");
    } else if (kind == pkDIB) {
        if (bytes.size() < 14) throw EXLSError("The bitmap file is shorter than its file header");
        // Drops the 14-byte file header, because the store keeps only what follows it;
        // LoadIntoBitmap puts one back.
        bytes.erase(bytes.begin(), bytes.begin() + 14);
    }
    // Members change only from here on, so a duplicate name, an unknown extension or a file that
    // cannot be read or decoded leaves the picture as it was.
    filename_ = name;
    kind_ = kind;
    refCount_ = 0;
    size_ = uint32_t(bytes.size());
    compressed_ = false;
    compressedSize_ = 0;
    // A header from an earlier picture must not describe the new one; BlipBody writes 24 zero
    // bytes when there is none.
    metaHeader_.clear();
    if (IsMetafileKind(kind)) {
        data_ = DeflateBlock(bytes);
        // size_ keeps the length of the file and compressedSize_ the length after deflating;
        // PictureBytes needs the first, CalcIdentity the second.
        compressedSize_ = uint32_t(data_.size());
        compressed_ = true;
    } else {
        data_ = std::move(bytes);
    }
    // Must come last, since it reads the data, both sizes and the compressed flag.
    CalcIdentity();
}

// Leaves bytes untouched and gives false when the data does not inflate.
bool TMSOPicture::PictureBytes(std::vector<uint8_t>& bytes) const
{
    if (!compressed_) {
        bytes = data_;
        return true;
    }
    auto inflated = InflateBlock(data_, size_);
    if (!inflated) return false;
    bytes = std::move(*inflated);
    return true;
}

bool TMSOPicture::LoadIntoMetafile(TMetafile& metafile) const
{
    if (kind_ != pkEMF && kind_ != pkWMF) return false;
    try {
        std::vector<uint8_t> bytes;
        // A stream that ReadBSE could not inflate was kept compressed; it fails again here and
        // ends as false, not as an exception.
        if (!PictureBytes(bytes)) return false;
        metafile.LoadFromBytes(bytes);
        // A Windows metafile stored without its placeable header takes its size from the
        // BLIP's metafile header (in EMU, 360 to a hundredth of a millimetre).
        if (kind_ == pkWMF && !metafile.Placeable() && metaHeader_.size() == 24) {
            // The size follows the 16 bytes of bounds, as two signed values. A width of 3600000
            // EMU becomes 10000, which is 100 mm; zero or negative sizes are ignored.
            const int64_t cx = int32_t(LE32(metaHeader_.data() + 16)), cy = int32_t(LE32(metaHeader_.data() + 20));
            if (cx > 0 && cy > 0) metafile.SetMMSize(int32_t(cx / 360), int32_t(cy / 360));
        }
        return metafile.Width() > 0 && metafile.Height() > 0;
    } catch (const std::exception&) {
        return false;
    }
}

// Decodes by kind_ alone. Exceptions from loading or decoding stop here and show up as an empty
// bitmap and a false result; for another kind the bitmap is left untouched.
bool TMSOPicture::LoadIntoBitmap(TBitmap& bitmap) const
{
    if (kind_ != pkJPEG && kind_ != pkPNG && kind_ != pkDIB) return false;
    try {
        std::unique_ptr<TGraphic> graphic;
        if (kind_ == pkJPEG) {
            graphic = std::make_unique<TJPEGImage>();
            graphic->LoadFromBytes(data_);
        } else if (kind_ == pkPNG) {
            graphic = std::make_unique<TPNGGraphic>();
            graphic->LoadFromBytes(data_);
        } else {
            // The store keeps a bitmap without its file header: put one in front.
            graphic = std::make_unique<TBitmapGraphic>();
            graphic->LoadFromBytes(DIBToBMPFile(data_));
        }
        bitmap = graphic->Decode()->ToBitmap(clWhite);
    } catch (const std::exception&) {
        bitmap.SetSize(0, 0);
    }
    return bitmap.Width() > 0 && bitmap.Height() > 0;
}

// ---- TEscherGroup

TEscherGroup::TEscherGroup() = default;
TEscherGroup::~TEscherGroup() = default;

void TEscherGroup::ReadMsoDrawingGroup(TXLSStream& stream)
{
    TMsoJoinedSource source(stream);
    ReadFromSource(source);
}

// Walks the records inside the container, with left counting the bytes of it still to come. Each
// case must consume exactly what it takes off left, or the next header would be read from the
// wrong place. Clusters, pictures and kept records are added to those already present.
void TEscherGroup::ReadFromSource(TMsoSource& source)
{
    TMSOHeader h = source.ReadHeader();
    if (h.Type != msoDggContainer) throw EXLSError("Expected record missing: DGGContainer");
    int64_t left = h.Length;
    while (left > 0) {
        if (left < 8) throw EXLSError("MSOHeader split in MSODRAWINGGROUP");
        h = source.ReadHeader();
        left -= 8;
        if (h.Type == msoCLSID) throw EXLSError("CLSID in MSODRAWINGGROUP");
        // A container's length covers the records after its header, an atom's its payload:
        // neither may run past the group.
        if (int64_t(h.Length) > left) throw EXLSError("Error while reading MSODRAWINGGROUP. Length < 0");
        switch (h.Type) {
        case msoBStoreContainer:
            ReadBStore(source, h.Length);
            left -= h.Length;
            break;
        case msoDgg: {
            if (h.Length < 16) throw EXLSError("Error while reading MSODRAWINGGROUP. Length < 0");
            dgg_.SpidMax = source.ReadDWord();
            // One more than the number of entries, so a stored 3 means two entries follow.
            const uint32_t cidcl = source.ReadDWord();
            dgg_.CspSaved = source.ReadDWord();
            dgg_.CdgSaved = source.ReadDWord();
            // The count includes one more than the entries present; 0 reads none.
            const uint32_t entries = cidcl > 0 ? cidcl - 1 : 0;
            // Multiplied in 64 bits: 0x20000000 entries times 8 would wrap to 0 in 32 bits and
            // pass the check.
            if (uint64_t(entries) * 8 > h.Length - 16)
                throw EXLSError("Error while reading MSODRAWINGGROUP. Length < 0");
            for (uint32_t i = 0; i < entries; ++i) {
                // Drawing stays null and Mark 0 for a cluster from the stream until
                // RegisterDrawing connects it.
                TDGGData d;
                d.DrawingId = source.ReadDWord();
                d.ShapeIdsUsed = source.ReadDWord();
                dgg_.Items.push_back(d);
            }
            source.Skip(h.Length - 16 - uint64_t(entries) * 8);
            // Rounds down to a multiple of 1024: 0x0C05 gives 0x0C00, and the next call of
            // NextShapeIdBase returns 0x1000.
            shapeIdBase_ = dgg_.SpidMax & ~uint32_t(0x3FF);
            left -= h.Length;
            break;
        }
        case msoOPT:
            defaultOpt_.ReadFromSource(source, h.Length, h.Instance());
            left -= h.Length;
            break;
        case msoColorMRU:
        case msoSplitMenuColors: {
            // The instance is the number of colours, four bytes each. It is checked before the
            // vector is filled; surplus bytes are skipped below.
            if (uint64_t(h.Instance()) * 4 > h.Length)
                throw EXLSError("Error while reading MSODRAWINGGROUP. Length < 0");
            std::vector<uint32_t> colors(h.Instance());
            for (auto& c : colors) c = source.ReadDWord();
            source.Skip(h.Length - uint64_t(h.Instance()) * 4);
            (h.Type == msoColorMRU ? colorMRU_ : splitMenuColors_) = std::move(colors);
            left -= h.Length;
            break;
        }
        default:
            // Only the container's header has been taken off left. With a length of 40, those 40
            // bytes are counted by the following rounds as its records are read.
            if (h.IsContainer()) {
                // Its records follow in this loop and are kept one by one.
                otherRecords_.Add(h, {});
            } else {
                if (h.Length > kRecordBuffer) throw EXLSError("Unknown FBT in MSODRAWINGGROUP to large");
                otherRecords_.Add(h, source.ReadBytes(h.Length));
                left -= h.Length;
            }
            break;
        }
    }
    if (left < 0) throw EXLSError("Error while reading MSODRAWINGGROUP. Length < 0");
}

// ReadBSE takes each entry off left. Entries without a picture still use up an id and a position,
// so with the second of three entries empty, the two items have BlipIndex 0 and 2.
void TEscherGroup::ReadBStore(TMsoSource& source, uint32_t length)
{
    int64_t left = length;
    int32_t position = 0;
    while (left > 0) {
        auto item = std::make_unique<TMSOPicture>(nextId_++);
        // Set before the item is read or loaded; LoadFromFile looks for duplicate names through
        // it.
        item->store_ = this;
        if (item->ReadBSE(source, left)) {
            item->blipIndex_ = position;
            items_.push_back(std::move(item));
        }
        ++position;
    }
}

// The records are collected in a buffer first, because the container's header comes in front and
// needs their total length. Nothing reaches out until the whole body is built.
void TEscherGroup::Write(TMsoWriter& out) const
{
    TMsoWriter body;
    const uint32_t entries = uint32_t(dgg_.Items.size());
    WriteMsoHeader(body, 0, 0, 16 + 8 * entries, msoDgg);
    body.DWord(dgg_.SpidMax);
    // Counts one more than the entries that follow, matching the subtraction in ReadFromSource.
    body.DWord(entries + 1);
    body.DWord(dgg_.CspSaved);
    body.DWord(dgg_.CdgSaved);
    for (const TDGGData& d : dgg_.Items) body.DWord(d.DrawingId), body.DWord(d.ShapeIdsUsed);
    if (!items_.empty()) {
        // Empty store slots are written back as empty entries, so positions stay.
        TMsoWriter store;
        int32_t position = 0;
        for (const auto& item : items_) {
            // Relies on items_ being in ascending order of BlipIndex. Indexes 0 and 2 give a
            // picture, one empty entry and a picture.
            for (; position < item->BlipIndex(); ++position) {
                WriteMsoHeader(store, 2, 0, kBSEFixed, msoBSE);
                store.Bytes.resize(store.Bytes.size() + kBSEFixed, 0);
            }
            item->WriteBSE(store);
            ++position;
        }
        // The instance is the number of slots written, with the empty ones between pictures
        // included.
        WriteMsoHeader(body, 15, uint16_t(position), uint32_t(store.Bytes.size()), msoBStoreContainer);
        body.Append(store.Bytes);
    }
    if (defaultOpt_.Count() > 0) defaultOpt_.Write(body);
    otherRecords_.Write(body);
    for (auto [type, colors] :
         {std::pair {msoColorMRU, &colorMRU_}, std::pair {msoSplitMenuColors, &splitMenuColors_}}) {
        if (colors->empty()) continue;
        WriteMsoHeader(body, 0, uint16_t(colors->size()), uint32_t(colors->size() * 4), type);
        for (uint32_t c : *colors) body.DWord(c);
    }
    WriteMsoHeader(out, 15, 0, uint32_t(body.Bytes.size()), msoDggContainer);
    out.Append(body.Bytes);
}

// The new picture gets the slot after the last one, which keeps items_ in the order Write needs.
// The reference stays valid when more pictures are added, since the items are held by pointer;
// Clear ends it.
TMSOPicture& TEscherGroup::Add()
{
    auto item = std::make_unique<TMSOPicture>(nextId_++);
    item->store_ = this;
    item->blipIndex_ = items_.empty() ? 0 : items_.back()->BlipIndex() + 1;
    items_.push_back(std::move(item));
    return *items_.back();
}

void TEscherGroup::CollectBlipIndexes(std::vector<int32_t>& list) const
{
    for (const auto& item : items_) list.push_back(item->BlipIndex());
}

// The result is a position in items_, which differs from BlipIndex as soon as the store has empty
// slots.
int32_t TEscherGroup::IndexOfName(std::u16string_view name, const TMSOPicture* except) const
{
    const std::u16string lower = ToLower(name);
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() != except && ToLower(items_[i]->Filename()) == lower) return int32_t(i);
    return -1;
}

// Connects a drawing to the cluster that has its id. A known cluster keeps its own ShapeIdsUsed;
// shapeCount is used only when the cluster has to be added.
void TEscherGroup::RegisterDrawing(TEscherDrawing& drawing, uint32_t drawingId, uint32_t shapeCount)
{
    for (TDGGData& d : dgg_.Items) {
        if (d.DrawingId == drawingId) {
            d.Drawing = &drawing;
            d.Mark = 0;
            return;
        }
    }
    dgg_.Items.push_back({drawingId, shapeCount, &drawing, 0});
    // Only ever raises the count, so a larger value read from the workbook survives.
    dgg_.CdgSaved = std::max<uint32_t>(dgg_.CdgSaved, uint32_t(dgg_.Items.size()));
}

// The first cluster of a group also sets up the default properties, the split-menu colours and
// CspSaved, replacing what was there. Each new cluster gets a block of 1024 shape ids of its own.
uint32_t TEscherGroup::AddDrawing(TEscherDrawing& drawing, uint32_t& firstShapeId)
{
    if (dgg_.Items.empty()) {
        defaultOpt_.Clear();
        defaultOpt_.AddValue(191, 0x00080008);
        defaultOpt_.AddValue(385, 0x08000041);
        defaultOpt_.AddValue(448, 0x08000040);
        // The instance of a property table holds its number of properties, so it is set after the
        // last value is added.
        defaultOpt_.SetInstance(uint16_t(defaultOpt_.Count()));
        splitMenuColors_ = {0x0800000D, 0x0800000C, 0x08000017, 0x100000F7};
        dgg_.CspSaved = 1;
    }
    const uint32_t id = uint32_t(dgg_.Items.size()) + 1;
    dgg_.Items.push_back({id, 0, &drawing, 1});
    firstShapeId = NextShapeIdBase();
    ++dgg_.CdgSaved;
    return id;
}

void TEscherGroup::MarkDrawing(uint32_t drawingId)
{
    for (TDGGData& d : dgg_.Items) {
        if (d.DrawingId == drawingId) {
            d.Mark = 1;
            return;
        }
    }
    throw EXLSError("Can not update FIDCL for DgId #" + std::to_string(drawingId));
}

// With no clusters at all this does nothing; with clusters present, an id that is not among them
// throws. MarkDrawing throws in both cases.
void TEscherGroup::RemoveDrawing(uint32_t drawingId)
{
    if (dgg_.Items.empty()) return;
    for (size_t i = 0; i < dgg_.Items.size(); ++i) {
        if (dgg_.Items[i].DrawingId == drawingId) {
            dgg_.Items.erase(dgg_.Items.begin() + std::ptrdiff_t(i));
            // The count comes from the file and may already be 0; without the test it would wrap
            // to the largest value.
            if (dgg_.CdgSaved > 0) --dgg_.CdgSaved;
            return;
        }
    }
    throw EXLSError("Can not delete FIDCL for DgId #" + std::to_string(drawingId));
}

uint32_t TEscherGroup::NextShapeIdBase()
{
    // Advances before returning, so the block that shapeIdBase_ was rounded down to is not handed
    // out again. From 0 the first result is 1024.
    shapeIdBase_ += 1024;
    return shapeIdBase_;
}

void TEscherGroup::Clear()
{
    dgg_.Clear();
    defaultOpt_.Clear();
    splitMenuColors_.clear();
    otherRecords_.Clear();
    // Destroys the pictures, so references from Add or GetItem must not be used afterwards.
    items_.clear();
    nextId_ = 0;
}

}  // namespace ov::xls
