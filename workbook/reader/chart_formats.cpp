// The chart model's base and its format objects.
#include "workbook/reader/chart_formats.h"

#include <cstring>

#include "platform/core/exception.h"

namespace ov::xls {

namespace {

// Turns byte offsets inside chart records into typed values and back, with the record's own bytes
// as storage, so a setter changes the record tree at once. The typed accessors go through one
// bounds check that fails before a detached or short record is touched. Wrappers with parts drop
// the old parts on Assign and scan the record's children once, so a child inserted later stays
// unseen until its part is assigned. The gel fill differs: its properties live in a parsed table
// and reach the record's bytes only when the record's update callback runs.
constexpr const char* kNoData = "Property has no data.";

// Twelve bytes are just enough for the last field TLineFormat reads, the word at 10; a shorter
// default would make the new record fail its own accessors.
const uint8_t kLineFormatDefault[12] = {0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 9, 0, 0x4D, 0};
const uint8_t kAreaFormatDefault[16] = {0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0x4E, 0, 0x4E, 0};

}  // namespace

// ---- TRecordObject

TChartRecord& TRecordObject::Rec() const
{
    if (!record_) throw Exception(kNoData);
    return *record_;
}

TChartRecord& TRecordObject::Child(int32_t index) const
{
    TChartRecord& r = Rec();
    if (index < 0 || index >= r.Count()) throw Exception(kNoData);
    return r.Items(index);
}

// Returns the whole data vector, not a slice, so callers still index from at. Word(26), for
// example, needs at least 28 bytes.
std::vector<uint8_t>& TRecordObject::Field(size_t at, size_t size) const
{
    std::vector<uint8_t>& data = Rec().Data();
    // A damaged record shorter than its fields has no data there.
    if (at + size > data.size()) throw Exception(kNoData);
    return data;
}

uint8_t TRecordObject::Byte(size_t at) const
{
    return Field(at, 1)[at];
}

void TRecordObject::SetByte(size_t at, uint8_t value)
{
    Field(at, 1)[at] = value;
}

// Fields are stored low byte first whatever the host's order: bytes 0x34, 0x12 give 0x1234.
uint16_t TRecordObject::Word(size_t at) const
{
    const auto& d = Field(at, 2);
    return uint16_t(d[at] | (d[at + 1] << 8));
}

void TRecordObject::SetWord(size_t at, uint16_t value)
{
    auto& d = Field(at, 2);
    d[at] = uint8_t(value);
    d[at + 1] = uint8_t(value >> 8);
}

uint32_t TRecordObject::DWord(size_t at) const
{
    const auto& d = Field(at, 4);
    // Each byte is widened before the shift; as a plain int, a top byte of 0x80 or more would be
    // shifted into the sign bit.
    return uint32_t(d[at]) | uint32_t(d[at + 1]) << 8 | uint32_t(d[at + 2]) << 16 | uint32_t(d[at + 3]) << 24;
}

void TRecordObject::SetDWord(size_t at, uint32_t value)
{
    auto& d = Field(at, 4);
    for (size_t i = 0; i < 4; ++i) d[at + i] = uint8_t(value >> (8 * i));
}

double TRecordObject::Double(size_t at) const
{
    const auto& d = Field(at, 8);
    uint64_t bits = 0;
    for (size_t i = 0; i < 8; ++i) bits |= uint64_t(d[at + i]) << (8 * i);
    double value;
    // Copying the assembled bits reinterprets them as a double without breaking the aliasing
    // rules; the value is not converted.
    std::memcpy(&value, &bits, 8);
    return value;
}

void TRecordObject::SetDouble(size_t at, double value)
{
    auto& d = Field(at, 8);
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    for (size_t i = 0; i < 8; ++i) d[at + i] = uint8_t(bits >> (8 * i));
}

// Read-modify-write of the whole word, so the other bits survive: clearing 0x20 in 0x0021 leaves
// 0x0001.
void TRecordObject::SetBits(size_t at, uint16_t bits, bool on)
{
    const uint16_t word = Word(at);
    SetWord(at, on ? uint16_t(word | bits) : uint16_t(word & ~bits));
}

// The colour comes from the palette by the stored index; the RGB copy that SetIndexedColor keeps
// in the record is not consulted.
TColorRef TRecordObject::IndexedColor(size_t indexAt) const
{
    const uint16_t index = Word(indexAt);
    if (!context_ || !context_->Palette) throw Exception("The chart has no palette");
    return PaletteColor(*context_->Palette, index);
}

void TRecordObject::SetIndexedColor(size_t colorAt, size_t indexAt, int32_t index)
{
    if (!context_ || !context_->Palette) throw Exception("The chart has no palette");
    // The record's colour is red, green, blue and a zero byte: the palette's own form.
    const TColorRef color = PaletteColor(*context_->Palette, index);
    // Checks room for the colour before the index is written, so a record too short for either
    // field fails with neither changed.
    Field(colorAt, 4);
    SetWord(indexAt, uint16_t(index));
    SetDWord(colorAt, color & 0xFFFFFF);
}

// ---- TChartText

int32_t TChartText::Color() const
{
    // Larger stored values collapse to 64: a word of 0x7FFF is returned as 64.
    return std::min<int32_t>(Word(26), 64);
}

void TChartText::SetColor(int32_t index)
{
    Field(24, 4);
    SetWord(26, uint16_t(index));
    // Both option bits go in one write: options of 0x0031 become 0x0010.
    SetBits(24, 0x1 | 0x20, false);
}

// A missing FONTX child gives null, but an unattached text still throws through Rec().
TXFont* TChartText::Font() const
{
    TChartRecord& r = Rec();
    const int32_t i = r.IndexOfId(chart_id::FontX);
    return i < 0 ? nullptr : r.Items(i).Font();
}

// ---- TMarkerFormat

void TMarkerFormat::SetMarkerType(uint16_t value)
{
    // Checks both words together; with 10 bytes of data the type would otherwise be stored before
    // the options write failed. Since the options are zeroed, SetAutomatic(true) has to follow
    // this call, not precede it.
    Field(8, 4);
    SetWord(8, value);
    SetWord(10, 0);
}

// ---- TGelFrame

void TGelFrame::Assign(TChartRecord* record)
{
    // Starts detached and empty, so an exception from the checks below leaves no record attached.
    TRecordObject::Assign(nullptr);
    opt_.Clear();
    tail_.clear();
    if (!record) return;
    std::vector<uint8_t>& data = record->Data();
    if (data.size() < 8) throw Exception("First MSO record in Gelframe is not OPT");
    const TMSOHeader h = TMSOHeader::FromBytes(data.data());
    if (h.Type != msoOPT) throw Exception("First MSO record in Gelframe is not OPT");
    // Subtracting from the size, already known to be at least 8, avoids a sum that could wrap.
    // With 40 bytes and a length of 20, the table takes bytes 8 to 27 and the tail keeps the last
    // 12.
    if (h.Length > data.size() - 8) throw Exception("Gelframe OPT record is longer than its data");
    opt_.ReadFromBuffer(std::span<const uint8_t>(data).subspan(8, h.Length), h.Instance());
    tail_.assign(data.begin() + std::ptrdiff_t(8 + h.Length), data.end());
    TRecordObject::Assign(record);
    // The table is the record's data from now on: written back in front of the records after it.
    record->OnUpdate = [this](TChartRecord& r) {
        // Edits made through Properties() exist only in opt_ until this runs. It rebuilds the data
        // from opt_ and tail_ and consumes neither, so it can run again after further edits.
        TMsoWriter w;
        opt_.Write(w);
        w.Append(tail_);
        r.Data() = std::move(w.Bytes);
    };
}

int32_t TGelFrame::PictureKind() const
{
    Rec();
    const int32_t i = opt_.IndexOfId(390);
    if (i < 0) return 0;
    const TOPT::TEntry& e = opt_.Items(i);
    // Without attached data only the value can tell: 0 means no picture, and another value means a
    // picture of unknown kind.
    if (!e.HasData) return e.Value == 0 ? 0 : 1;
    // Too short for a record header, so the kind cannot be read; empty data counts as no picture.
    if (e.Data.size() < 8) return e.Data.empty() ? 0 : 1;
    switch (TMSOHeader::FromBytes(e.Data.data()).Instance()) {
    case 0x3D4:
        return 2;
    case 0x216:
        return 3;
    case 0x542:
        return 4;
    case 0x46A:
        return 5;
    case 0x6E0:
        return 6;
    case 0x7A8:
        return 7;
    default:
        return 1;
    }
}

// ---- TPaintFrame

void TPaintFrame::Assign(TChartRecord* record)
{
    // The first child of each kind wins; later duplicates stay in the tree unwrapped.
    TRecordObject::Assign(record);
    LineFormat.Assign(nullptr);
    AreaFormat.Assign(nullptr);
    GelFrame.Assign(nullptr);
    if (!record) return;
    for (int32_t i = 0; i < record->Count(); ++i) {
        TChartRecord& child = record->Items(i);
        if (child.Id() == chart_id::LineFormat && !LineFormat.Record())
            LineFormat.Assign(&child);
        else if (child.Id() == chart_id::AreaFormat && !AreaFormat.Record())
            AreaFormat.Assign(&child);
        else if (child.Id() == chart_id::GelFrame && !GelFrame.Record())
            GelFrame.Assign(&child);
    }
}

// Only builds the records. The caller must Assign the returned frame to a wrapper, as
// TChartLegend::SetHasFrame does.
TChartRecord& TPaintFrame::InsertFrame(TChartRecord& parent, int32_t position)
{
    TChartRecord& frame = parent.Insert(position, chart_id::Frame, false, 4);
    frame.Data() = {0, 0, 3, 0};
    frame.CreateWithData(kLineFormatDefault, chart_id::LineFormat);
    frame.CreateWithData(kAreaFormatDefault, chart_id::AreaFormat);
    return frame;
}

void TPaintFrame::SetHasGelFrame(bool value)
{
    TChartRecord& frame = Rec();
    if (value == HasGelFrame()) return;
    if (!value) {
        // The wrapper supplies the pointer used to find the child, so the deletion has to come
        // before the detach.
        frame.DeleteAt(frame.IndexOf(GelFrame.Record()));
        GelFrame.Assign(nullptr);
        return;
    }
    TChartRecord* root = frame.Root();
    if (!root) throw Exception("Can not find chart root record");
    IChartOwner* owner = root->Owner();
    if (owner && !owner->HasChartDrawing()) {
        // The insertion point is looked up before the owner creates a drawing, so a missing
        // PROTECT record fails with nothing changed. A root without an owner skips the whole step.
        const int32_t protect = root->IndexOfId(chart_id::Protect);
        if (protect < 0) throw Exception("Can not find insertion point for MSODRAWING");
        owner->EnsureChartDrawing();
        root->Insert(protect + 1, chart_id::MsoDrawing, false, 0);
    }
    TOPT opt;
    for (auto [id, v] : {std::pair<uint16_t, uint32_t> {384, 7},
                         {385, 0x8000009},
                         {386, 0x10000},
                         {387, 0x8000016},
                         {388, 0x10000},
                         {389, 0x100000F4}})
        opt.AddValue(id, v);
    opt.AddComplex(390, 0, true);
    opt.AddComplex(391, 0);
    for (uint16_t id = 392; id <= 395; ++id) opt.AddValue(id, 0);
    opt.AddValue(396, 100);
    for (uint16_t id = 397; id <= 406; ++id) opt.AddValue(id, 0);
    opt.AddComplex(407, 0);
    for (uint16_t id = 408; id <= 411; ++id) opt.AddValue(id, 0);
    opt.AddValue(412, 0x40000003);
    opt.AddValue(447, 0x1F001C);
    // The instance carries the number of properties, so it is set after the last one is added; the
    // calls above add 30 distinct ids.
    opt.SetInstance(uint16_t(opt.Count()));
    TMsoWriter w;
    opt.Write(w);
    TChartRecord& gel = frame.Insert(-1, chart_id::GelFrame, true, 0);
    gel.Data() = std::move(w.Bytes);
    // Assign parses the record's bytes at once and rejects fewer than 8, so the written table must
    // already be in place.
    GelFrame.Assign(&gel);
}

// ---- TDataPoint

void TDataPoint::Assign(TChartRecord* record)
{
    // Unlike TPaintFrame, a repeated child replaces the earlier one, so the last of each kind is
    // used.
    TRecordObject::Assign(record);
    LineFormat.Assign(nullptr);
    AreaFormat.Assign(nullptr);
    MarkerFormat.Assign(nullptr);
    pieFormat_ = attachedLabel_ = nullptr;
    if (!record) return;
    for (int32_t i = 0; i < record->Count(); ++i) {
        TChartRecord& child = record->Items(i);
        switch (child.Id()) {
        case chart_id::LineFormat:
            LineFormat.Assign(&child);
            break;
        case chart_id::AreaFormat:
            AreaFormat.Assign(&child);
            break;
        case chart_id::MarkerFormat:
            MarkerFormat.Assign(&child);
            break;
        case chart_id::PieFormat:
            pieFormat_ = &child;
            break;
        case chart_id::AttachedLabel:
            attachedLabel_ = &child;
            break;
        default:
            break;
        }
    }
}

// Guarantees the two bytes that Explosion and SetExplosion index directly; Field cannot serve them
// because it checks the DATAFORMAT's data, not the child's.
TChartRecord& TDataPoint::PieFormat() const
{
    Rec();
    if (!pieFormat_ || pieFormat_->Data().size() < 2) throw Exception(kNoData);
    return *pieFormat_;
}

uint16_t TDataPoint::Explosion() const
{
    const auto& d = PieFormat().Data();
    return uint16_t(d[0] | (d[1] << 8));
}

void TDataPoint::SetExplosion(uint16_t value)
{
    auto& d = PieFormat().Data();
    // Low byte first: 300 is stored as 0x2C, 0x01.
    d[0] = uint8_t(value);
    d[1] = uint8_t(value >> 8);
}

}  // namespace ov::xls
