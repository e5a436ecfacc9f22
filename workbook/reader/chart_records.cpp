// TChartRecord: the records of a chart substream as a tree, nested as BEGIN and END nest them.
#include "workbook/reader/chart_records.h"

#include <algorithm>

#include "workbook/reader/escher_drawing.h"
#include "workbook/reader/byte_order.h"

namespace ov::xls {

namespace {

// Taking exactly length bytes leaves the stream at the next header, which is why Read calls this
// even for BEGIN and END and drops the result. clear is set for BOF records, whose payload stays
// plain in an encrypted workbook.
std::vector<uint8_t> ReadPayload(TXLSStream& stream, uint16_t length, bool clear)
{
    // Checked before allocating, so a length running past the end throws before any of the payload
    // is read.
    if (stream.Size() - stream.Position() < length)
        throw EXLSError("Chart record cut off: the data ends before its length");
    std::vector<uint8_t> data(length);
    if (length > 0) {
        if (clear)
            stream.ReadClearSkip(data.data(), length);
        else
            stream.Read(data.data(), length);
    }
    return data;
}

}  // namespace

TChartRecord& TChartRecord::Append(std::unique_ptr<TChartRecord> record)
{
    children_.push_back(std::move(record));
    return *children_.back();
}

// The top of the stack is the record being filled. BEGIN descends into the child added last, END
// climbs one level, and the END of the starting record's own level empties the stack and ends the
// call.
void TChartRecord::Read(TXLSStream& stream, TXFonts* fonts)
{
    // BEGIN and END nest as deep as the file says: a stack of our own, with a limit.
    std::vector<TChartRecord*> stack {this};
    while (true) {
        TXLSRecordHeader h;
        // A header of fewer than four bytes is the end of the stream: the tree keeps what was
        // read, even with levels still open.
        if (stream.ReadHeader(h) < 4) return;
        TChartRecord* current = stack.back();
        switch (h.RecId) {
        case BIFF_CHART_BEGIN:
            ReadPayload(stream, h.Length, false);
            if (current->children_.empty()) throw EXLSError("Chart BEGIN record without a record to open");
            // The stack also holds the starting record, so 64 levels may open below it: the 64th
            // BEGIN sees a size of 64 and passes, the 65th sees 65 and throws.
            if (int32_t(stack.size()) > kMaxChartNesting) throw EXLSError("Chart records nest too deep");
            stack.push_back(current->children_.back().get());
            break;
        case BIFF_CHART_END:
            ReadPayload(stream, h.Length, false);
            stack.pop_back();
            if (stack.empty()) return;
            break;
        case BIFF_EOF:
            // The substream ends here, whatever BEGIN records are still open.
            current->CreateWithData(ReadPayload(stream, h.Length, false), BIFF_EOF);
            return;
        case BIFF_MSODRAWING: {
            // This child only marks the drawing's place among its siblings. Its empty data_ is
            // what tells Write to ask the owner for the drawing.
            current->Append(std::make_unique<TChartRecord>(current, BIFF_MSODRAWING));
            TChartRecord* root = current->Root();
            IChartOwner* owner = root ? root->Owner() : nullptr;
            if (!owner) throw EXLSError("Chart record parent is not of excpected type");
            owner->ReadChartDrawing(stream, h.Length);
            break;
        }
        case BIFF_FONTX: {
            std::vector<uint8_t> data = ReadPayload(stream, h.Length, false);
            TXFont* font = nullptr;
            if (data.size() == 2) {
                const uint16_t index = Word(data, 0);
                // An FBI already read under the root wins over the workbook list. For index 6, an
                // FBI holding 6 in bytes 8 and 9 gives its font; without one, Items(6) is used if
                // the list has more than six fonts.
                font = current->FindFontLink(index);
                if (!font && fonts && index < fonts->Count()) font = &fonts->Items(index);
            }
            // An index outside the font list links nothing: the record stays as read.
            if (font) {
                current->CreateLink(font, BIFF_FONTX);
                ++font->UseCount;
            } else
                current->CreateWithData(data, BIFF_FONTX);
            break;
        }
        case BIFF_FBI: {
            TChartRecord& fbi = current->CreateWithData(ReadPayload(stream, h.Length, false), BIFF_FBI);
            const uint16_t index = Word(fbi.data_, 8);
            if (fbi.data_.size() == 10 && fonts && index < fonts->Count()) {
                // The payload keeps the index from the file, which FindFontLink compares; Write
                // puts the font's current Index in its place.
                fbi.font_ = &fonts->Items(index);
                // A font a chart refers to counts as used, so that no format change deletes
                // it; a chart never gives its fonts back.
                ++fbi.font_->UseCount;
            }
            break;
        }
        case BIFF_GELFRAME: {
            std::vector<uint8_t> data = ReadPayload(stream, h.Length, false);
            // Adjacent GELFRAME and CONTINUE payloads are joined in file order, so a run of them
            // becomes one child.
            while (stream.PeekRecordId() == BIFF_GELFRAME || stream.PeekRecordId() == BIFF_CONTINUE) {
                TXLSRecordHeader more;
                stream.ReadHeader(more);
                std::vector<uint8_t> part = ReadPayload(stream, more.Length, false);
                data.insert(data.end(), part.begin(), part.end());
            }
            TChartRecord& frame = current->Insert(-1, BIFF_GELFRAME, true, 0);
            frame.data_ = std::move(data);
            break;
        }
        default:
            current->CreateWithData(ReadPayload(stream, h.Length, IsBof(h.RecId)), h.RecId);
            break;
        }
    }
}

// Walks depth first, each frame holding a record and the position of its next child. The starting
// record's own id and data are not written.
void TChartRecord::Write(TXLSStream& stream) const
{
    struct TFrame {
        const TChartRecord* Record;
        size_t Next;
    };
    std::vector<TFrame> stack {{this, 0}};
    const IChartOwner* owner = nullptr;
    // The loop runs to the top, so the outermost owner wins and Write can also start below the
    // root.
    for (const TChartRecord* r = this; r; r = r->parent_)
        if (r->owner_) owner = r->owner_;
    static const uint8_t none[1] = {0};
    while (!stack.empty()) {
        TFrame& top = stack.back();
        if (top.Next >= top.Record->children_.size()) {
            stack.pop_back();
            // The starting record got no BEGIN, so popping its frame, the last one, writes no END.
            if (!stack.empty()) stream.WriteRecord(BIFF_CHART_END, none, 0);
            continue;
        }
        // Next advances before the push below, which may move the frames and leave top dangling;
        // child lives on the heap and stays valid.
        const TChartRecord& child = *top.Record->children_[top.Next++];
        if (child.id_ == BIFF_MSODRAWING && child.data_.empty()) {
            if (!owner) throw EXLSError("Chart record parent is not of excpected type");
            owner->WriteChartDrawing(stream);
        } else if (child.id_ == BIFF_FONTX && child.font_) {
            // The index is taken from the font at writing time, low byte first: 300 becomes 2C 01.
            const uint8_t data[2] = {uint8_t(child.font_->Index), uint8_t(child.font_->Index >> 8)};
            stream.WriteRecord(BIFF_FONTX, data, 2);
        } else if (child.id_ == BIFF_FBI && child.font_) {
            std::vector<uint8_t> data = child.data_;
            data.resize(10, 0);
            data[8] = uint8_t(child.font_->Index);
            data[9] = uint8_t(child.font_->Index >> 8);
            stream.WriteRecord(BIFF_FBI, data.data(), 10);
        } else {
            // The handler may change the record, so its data and children are looked at only
            // afterwards.
            if (child.update_ && child.OnUpdate)
                const_cast<TChartRecord&>(child).OnUpdate(const_cast<TChartRecord&>(child));
            stream.WriteRecord(child.id_, child.data_.empty() ? none : child.data_.data(), int32_t(child.data_.size()));
        }
        if (!child.children_.empty()) {
            stream.WriteRecord(BIFF_CHART_BEGIN, none, 0);
            stack.push_back({&child, 0});
        }
    }
}

TChartRecord& TChartRecord::CreateWithData(std::span<const uint8_t> data, uint16_t id)
{
    TChartRecord& r = Append(std::make_unique<TChartRecord>(this, id));
    r.data_.assign(data.begin(), data.end());
    return r;
}

TChartRecord& TChartRecord::CreateSized(uint16_t length, uint16_t id)
{
    TChartRecord& r = Append(std::make_unique<TChartRecord>(this, id));
    r.data_.assign(length, 0);
    return r;
}

// Leaves UseCount alone: Read and ApplyTemplate raise it themselves after the call.
TChartRecord& TChartRecord::CreateLink(TXFont* font, uint16_t id)
{
    TChartRecord& r = Append(std::make_unique<TChartRecord>(this, id));
    r.font_ = font;
    return r;
}

TChartRecord& TChartRecord::Insert(int32_t position, uint16_t id, bool update, uint16_t length)
{
    auto record = std::make_unique<TChartRecord>(this, id);
    record->update_ = update;
    record->data_.assign(length, 0);
    if (position < 0 || size_t(position) >= children_.size()) return Append(std::move(record));
    children_.insert(children_.begin() + position, std::move(record));
    return *children_[size_t(position)];
}

TChartRecord* TChartRecord::Root()
{
    // The root is known by its id, not by a missing parent, so a tree without chartRootId at its
    // top gives null.
    for (TChartRecord* r = this; r; r = r->parent_)
        if (r->id_ == chartRootId) return r;
    return nullptr;
}

int32_t TChartRecord::IndexOfId(uint16_t id) const
{
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i]->id_ == id) return int32_t(i);
    return -1;
}

bool TChartRecord::DeleteId(uint16_t id)
{
    int32_t i = IndexOfId(id);
    if (i < 0) return false;
    // Frees the first match with its whole subtree. Pointers to it become invalid and later
    // siblings move down one position.
    children_.erase(children_.begin() + i);
    return true;
}

void TChartRecord::DeleteAt(int32_t index)
{
    if (index >= 0 && size_t(index) < children_.size()) children_.erase(children_.begin() + index);
}

int32_t TChartRecord::IndexOf(const TChartRecord* child) const
{
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == child) return int32_t(i);
    return -1;
}

void TChartRecord::Resize(int32_t delta)
{
    // Summed in 64 bits and held at zero: 4 bytes with a delta of -6 give an empty payload, and
    // added bytes are zero.
    data_.resize(size_t(std::max<int64_t>(int64_t(data_.size()) + delta, 0)), 0);
}

TXFont* TChartRecord::FindFontLink(uint16_t fontIndex)
{
    TChartRecord* root = Root();
    if (!root) return nullptr;
    for (const auto& child : root->children_)
        if (child->id_ == BIFF_FBI && child->font_ && Word(child->data_, 8) == fontIndex) return child->font_;
    return nullptr;
}

// ---- chart sheets

TSheetChart::TSheetChart(TEscherGroup* group, TXFonts* fonts) : group_(group), fonts_(fonts)
{
    // The root keeps a raw pointer to this object, so a chart must not change its address;
    // TSheetCharts holds each one through a unique_ptr.
    root_.SetOwner(this);
}

// Defined here because the header only forward-declares TEscherDrawing, and deleting drawing_
// needs the complete type.
TSheetChart::~TSheetChart() = default;

void TSheetChart::ReadChartDrawing(TXLSStream& stream, uint16_t length)
{
    drawing_ = std::make_unique<TEscherDrawing>(group_, fonts_, 1);
    drawing_->Read(stream, length);
}

void TSheetChart::WriteChartDrawing(TXLSStream& stream) const
{
    if (drawing_) drawing_->Write(stream);
}

void TSheetChart::EnsureChartDrawing()
{
    if (drawing_) return;
    drawing_ = std::make_unique<TEscherDrawing>(group_, fonts_, 1);
    if (group_) drawing_->Register();
}

TSheetChart& TSheetCharts::AddChartSheet(TXLSStream& stream, std::u16string name, int32_t sheetIndex,
                                         std::span<const uint8_t> bof)
{
    // The chart joins the list before its records are read, so if Read throws it stays there with
    // what was read.
    items_.push_back(std::make_unique<TSheetChart>(group_, fonts_));
    TSheetChart& chart = *items_.back();
    chart.Name = std::move(name);
    chart.SheetIndex = sheetIndex;
    // The caller has already consumed the BOF, so Read will not meet it; it is added first to be
    // written first, with at most 16 bytes kept.
    chart.Root().CreateWithData(bof.first(std::min<size_t>(bof.size(), 16)), BIFF_BOF);
    chart.Root().Read(stream, fonts_);
    return chart;
}

}  // namespace ov::xls
