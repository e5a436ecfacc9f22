// The shapes of a sheet's drawing and the objects attached to them outside the drawing
// records: texts, notes, charts and form controls.
#include "workbook/reader/escher_shapes.h"

#include <algorithm>

#include "workbook/reader/drawing_stream.h"
#include "workbook/reader/escher_drawing.h"
#include "workbook/reader/byte_order.h"

namespace ov::xls {

namespace {

// Stores the low byte first and grows the buffer with zeros when it is too short. With at equal to
// the size it appends, which NoteRecord and TxoRecords use.
void SetWord(std::vector<uint8_t>& d, size_t at, uint16_t v)
{
    if (d.size() < at + 2) d.resize(at + 2, 0);
    d[at] = uint8_t(v);
    d[at + 1] = uint8_t(v >> 8);
}

// The longest text a TXO's length field can count.
constexpr size_t kMaxTxoText = 0xFFFF;
// UTF-16 bytes per CONTINUE record after its flag byte.
constexpr size_t kTextChunk = 8222;

}  // namespace

// ---- attached objects

bool TShapeOutsideMso::ParseObj(const std::vector<TObjSubRecord>&)
{
    return false;
}

std::unique_ptr<TShapeOutsideMso> TShapeOutsideMso::Clone() const
{
    // TShape::CopyTo calls this for the attached object, so a shape whose object does not override
    // it cannot be copied.
    throw EXLSError("Can not assign this interface");
}

bool TShapeOutsideMso::WriteObj(std::vector<uint8_t>&) const
{
    return false;
}

// An empty text with an 18-byte TXO, and two runs: one for the start and one that TxoRecords moves
// to the end of the text.
void TShapeOutsideMsoBaseText::SetDefaults()
{
    Txo.assign(18, 0);
    SetWord(Txo, 0, 0x0212);
    Text.clear();
    Runs.assign(2, TRun {});
}

// Reads the TXO, then the text from CONTINUE records, then the runs from one more. The TXO gives
// the text length in characters at offset 10 and the size of the runs in bytes at 12.
void TShapeOutsideMsoBaseText::Read(TDrawingStream& ds)
{
    Txo = ds.ReadRecord(BIFF_TXO, "Excpected record missing: TXO");
    if (Txo.size() < 18) throw EXLSError("TXO record is shorter than 18 bytes");
    const uint16_t textLength = Word(Txo, 10);
    const uint16_t runBytes = Word(Txo, 12);
    Text.clear();
    Runs.clear();
    // An empty text has no CONTINUE records, so reading on would take records that belong to
    // something else.
    if (textLength == 0) return;

    // Chunks are collected until the text length is reached, whatever their sizes.
    int firstFlag = -1;
    std::u16string text;
    while (text.size() < textLength) {
        std::vector<uint8_t> chunk;
        // A chunk needs at least its flag byte. Running out of CONTINUE records before the length
        // is reached throws, which also ends the loop for chunks that add no characters.
        if (!ds.ReadContinue(chunk) || chunk.empty()) throw EXLSError("TXO text is shorter than its length");
        const int flag = chunk[0] & 1;
        if (firstFlag < 0) firstFlag = flag;
        if (flag == 1) {
            // The first chunk sets the rule: after an 8-bit start a 16-bit chunk is an error,
            // while 8-bit chunks may follow a 16-bit start.
            if (firstFlag != 1) throw EXLSError("Unicode error in TXO");
            for (size_t i = 1; i + 1 < chunk.size(); i += 2) text += char16_t(chunk[i] | (chunk[i + 1] << 8));
        } else {
            // 8-bit characters are the low bytes of UTF-16 ones, as in every BIFF8 string.
            for (size_t i = 1; i < chunk.size(); ++i) text += char16_t(chunk[i]);
        }
    }
    // The last chunk may hold more characters than the length asks for; the surplus is cut off.
    text.resize(textLength);
    Text = std::move(text);

    if (runBytes > 0) {
        std::vector<uint8_t> runs;
        // Runs are 8 bytes each and a partial one is ignored: 20 bytes count as 16, which gives
        // two runs.
        if (!ds.ReadContinue(runs) || runs.size() < size_t(runBytes / 8) * 8)
            throw EXLSError("TXO formatting runs are shorter than their length");
        for (size_t i = 0; i + 8 <= size_t(runBytes / 8) * 8; i += 8)
            Runs.push_back(
                {Word(runs, i), Word(runs, i + 2), uint32_t(Word(runs, i + 4)) | (uint32_t(Word(runs, i + 6)) << 16)});
    }
}

// Works on copies, so Text, Runs and Txo stay as they are while lengths and positions are adjusted
// for writing. The order is the one Read expects: TXO, text, runs.
std::vector<TBiffRecord> TShapeOutsideMsoBaseText::TxoRecords() const
{
    std::u16string text = Text.substr(0, kMaxTxoText);
    std::vector<TRun> runs = Runs;
    std::vector<uint8_t> txo = Txo;
    if (txo.size() < 18) txo.resize(18, 0);
    // Read stops at an empty text, so a record of runs after it would be left unread.
    if (text.empty()) runs.clear();
    // The last run marks the end of the text, and its position has to follow whenever the text has
    // changed.
    if (!runs.empty()) runs.back().Position = uint16_t(text.size());
    SetWord(txo, 10, uint16_t(text.size()));
    SetWord(txo, 12, uint16_t(runs.size() * 8));
    std::vector<TBiffRecord> records {{BIFF_TXO, txo}};
    // Each record takes 4111 characters, 8222 bytes after the flag; a text of 5000 characters is
    // split into 4111 and 889.
    for (size_t at = 0; at < text.size(); at += kTextChunk / 2) {
        TBiffRecord chunk {BIFF_CONTINUE, {1}};
        for (size_t i = at; i < std::min(text.size(), at + kTextChunk / 2); ++i) {
            chunk.Data.push_back(uint8_t(text[i]));
            chunk.Data.push_back(uint8_t(text[i] >> 8));
        }
        records.push_back(std::move(chunk));
    }
    if (!runs.empty()) {
        TBiffRecord r {BIFF_CONTINUE, {}};
        for (const TRun& run : runs) {
            // Every call writes at the current end, so a run becomes four words in the order in
            // which Read takes them apart, Reserved with its low word first.
            SetWord(r.Data, r.Data.size(), run.Position);
            SetWord(r.Data, r.Data.size(), run.FontIndex);
            SetWord(r.Data, r.Data.size(), uint16_t(run.Reserved));
            SetWord(r.Data, r.Data.size(), uint16_t(run.Reserved >> 16));
        }
        records.push_back(std::move(r));
    }
    return records;
}

std::unique_ptr<TShapeOutsideMso> TShapeOutsideMsoBaseText::Clone() const
{
    return std::make_unique<TShapeOutsideMsoBaseText>(*this);
}

std::unique_ptr<TShapeOutsideMso> TShapeOutsideMsoNote::Clone() const
{
    // The note needs its own override: the one inherited from the base text would copy only the
    // text part and lose the cell, flags and author.
    return std::make_unique<TShapeOutsideMsoNote>(*this);
}

// Row, column, flags, object id and author length take 10 bytes, then come a flag byte of 1 and
// the author in 16-bit characters. The author "Ann" gives 10 + 1 + 6 = 17 bytes.
std::vector<uint8_t> TShapeOutsideMsoNote::NoteRecord() const
{
    std::vector<uint8_t> d;
    SetWord(d, 0, uint16_t(Row));
    SetWord(d, 2, uint16_t(Col));
    SetWord(d, 4, NoteFlags);
    SetWord(d, 6, ObjectId);
    const std::u16string author = Author.substr(0, 255);
    SetWord(d, 8, uint16_t(author.size()));
    d.push_back(1);
    for (char16_t c : author) SetWord(d, d.size(), uint16_t(c));
    return d;
}

TShapeOutsideMsoChart::TShapeOutsideMsoChart(TEscherGroup* group, TXFonts* fonts, int32_t depth)
    : group_(group), fonts_(fonts), depth_(depth)
{
    root_.SetOwner(this);
}

TShapeOutsideMsoChart::~TShapeOutsideMsoChart() = default;

// A chart's drawing is one level deeper than the chart and shares its group. A drawing read or
// created earlier is replaced.
void TShapeOutsideMsoChart::ReadChartDrawing(TXLSStream& stream, uint16_t length)
{
    drawing_ = std::make_unique<TEscherDrawing>(group_, nullptr, depth_ + 1);
    drawing_->Read(stream, length);
}

void TShapeOutsideMsoChart::WriteChartDrawing(TXLSStream& stream) const
{
    if (drawing_) drawing_->Write(stream);
}

// May be called repeatedly: a drawing that was read or created before is kept. A new one is
// registered only when there is a group to register with.
void TShapeOutsideMsoChart::EnsureChartDrawing()
{
    if (drawing_) return;
    drawing_ = std::make_unique<TEscherDrawing>(group_, nullptr, depth_ + 1);
    if (group_) drawing_->Register();
}

// ---- shapes

TShape::~TShape() = default;

// The type is the first word of the common object data, subrecord 0x15, which counts only when it
// comes first; otherwise the result is 0.
uint16_t TShape::ObjType() const
{
    if (Obj.empty() || Obj.front().Ft != 0x15) return 0;
    return Word(Obj.front().Data, 0);
}

// An attached object without an OBJ record supplies the id itself. With an OBJ, the second word of
// its 0x15 subrecord is used, and the attached object's id or 0 is the fallback when that
// subrecord is not in front.
uint16_t TShape::ObjId() const
{
    if (Attached && !HasObj) return Attached->ObjectId;
    if (Obj.empty() || Obj.front().Ft != 0x15) return Attached ? Attached->ObjectId : 0;
    return Word(Obj.front().Data, 2);
}

void TShape::SetShapeType(uint16_t type)
{
    ShapeType = type;
    uint16_t ot = 0;
    if (type == 1)
        ot = 2;
    else if (type == 3)
        ot = 3;
    else if (type == 13 || type == 20)
        ot = 1;
    // Keeps the OBJ in step for shape types 1, 3, 13 and 20, which become object types 2, 3, 1 and
    // 1. Other shape types leave the object type as it is, and the object id in the next word is
    // untouched.
    if (ot != 0 && !Obj.empty() && Obj.front().Ft == 0x15) SetWord(Obj.front().Data, 0, ot);
}

// Copies what all shapes share; the Clone methods and CopyGroupTo add anchors, rectangles and
// children. The id becomes 0, because two shapes must not share one; CopyGroupTo gives new ids to
// children.
void TShape::CopyTo(TShape& copy) const
{
    copy.ShapeId = 0;
    copy.ShapeType = ShapeType;
    copy.Flags = Flags;
    copy.Opt.Assign(Opt);
    copy.HasOpt = HasOpt;
    copy.OtherRecords.Assign(OtherRecords);
    copy.HasObj = HasObj;
    copy.ObjParsed = ObjParsed;
    copy.Obj = Obj;
    copy.ObjRaw = ObjRaw;
    copy.HasAnchor = HasAnchor;
    copy.HasClientData = HasClientData;
    copy.HasClientTextbox = HasClientTextbox;
    if (Attached) {
        copy.Attached = Attached->Clone();
        // A copied text is a new text: it gets a text id of its own.
        copy.Opt.SetValue(128, NewTextId());
    }
}

std::unique_ptr<TShape> TShape::Clone() const
{
    auto copy = std::make_unique<TShape>();
    CopyTo(*copy);
    return copy;
}

std::unique_ptr<TShape> TShapeClientAnchor::Clone() const
{
    auto copy = std::make_unique<TShapeClientAnchor>();
    CopyTo(*copy);
    copy->Shown = Shown;
    copy->Anchor = Anchor;
    return copy;
}

std::unique_ptr<TShape> TShapeChildAnchor::Clone() const
{
    auto copy = std::make_unique<TShapeChildAnchor>();
    CopyTo(*copy);
    copy->Anchor = Anchor;
    return copy;
}

TShapeGroup::~TShapeGroup()
{
    ClearShapes();
}

// Hands the shape over to the caller. An index out of range throws before anything has changed.
std::unique_ptr<TShape> TShapeGroup::Remove(int32_t index)
{
    std::unique_ptr<TShape> shape = std::move(children_.at(size_t(index)));
    children_.erase(children_.begin() + index);
    return shape;
}

void TShapeGroup::ClearShapes()
{
    // Nested groups are taken apart with a list of our own: a deep tree from a file must not
    // unwind through as many destructor calls.
    std::vector<std::unique_ptr<TShape>> pending = std::move(children_);
    children_.clear();
    while (!pending.empty()) {
        std::unique_ptr<TShape> shape = std::move(pending.back());
        pending.pop_back();
        // The children move to the list before shape is destroyed at the end of the round, so its
        // destructor finds only null pointers and does not descend.
        if (auto* group = dynamic_cast<TShapeGroup*>(shape.get()))
            for (auto& child : group->children_) pending.push_back(std::move(child));
    }
}

// Copies this group's own data, then works through its descendants. The copy itself keeps the
// shape id 0 that CopyTo gave it; only shapes below it are numbered here.
void TShapeGroup::CopyGroupTo(TShapeGroup& copy) const
{
    CopyTo(copy);
    copy.Rect = Rect;
    // Groups are copied level by level with a work list.
    std::vector<std::pair<const TShapeGroup*, TShapeGroup*>> work {{this, &copy}};
    while (!work.empty()) {
        auto [from, to] = work.back();
        work.pop_back();
        for (const auto& child : from->children_) {
            if (dynamic_cast<const TShapeClientAnchor*>(child.get())) throw EXLSError("ClientAnchor in ShapeGroup");
            std::unique_ptr<TShape> c;
            if (auto* g = dynamic_cast<const TShapeGroupChildAnchor*>(child.get())) {
                auto ng = std::make_unique<TShapeGroupChildAnchor>(copy.drawing_);
                // Only the nested group's own fields are copied here; calling its Clone would
                // recurse through the whole subtree.
                g->CopyTo(*ng);
                ng->Rect = g->Rect;
                ng->Anchor = g->Anchor;
                // The raw pointer stays valid after the move below, since the new group is then
                // owned by its parent's children_.
                work.push_back({g, ng.get()});
                c = std::move(ng);
            } else if (auto* g2 = dynamic_cast<const TShapeGroupClientAnchor*>(child.get())) {
                auto ng = std::make_unique<TShapeGroupClientAnchor>(copy.drawing_);
                g2->CopyTo(*ng);
                ng->Rect = g2->Rect;
                ng->Anchor = g2->Anchor;
                work.push_back({g2, ng.get()});
                c = std::move(ng);
            } else if (dynamic_cast<const TShapeChildAnchor*>(child.get())) {
                c = child->Clone();
            } else {
                throw EXLSError("Dont know how to Copy this shape");
            }
            // New ids come from the drawing of the copy. A group without a drawing leaves its
            // children at 0.
            if (copy.drawing_) c->ShapeId = copy.drawing_->NextShapeId();
            to->children_.push_back(std::move(c));
        }
    }
}

std::unique_ptr<TShape> TShapeGroup::Clone() const
{
    auto copy = std::make_unique<TShapeGroup>(drawing_);
    CopyGroupTo(*copy);
    return copy;
}

std::unique_ptr<TShape> TShapeGroupClientAnchor::Clone() const
{
    // The copy belongs to the same drawing as the original, so the ids of its children are taken
    // from there. CopyGroupTo does not know about the anchor, which is why it is set afterwards.
    auto copy = std::make_unique<TShapeGroupClientAnchor>(Drawing());
    CopyGroupTo(*copy);
    copy->Anchor = Anchor;
    return copy;
}

std::unique_ptr<TShape> TShapeGroupChildAnchor::Clone() const
{
    auto copy = std::make_unique<TShapeGroupChildAnchor>(Drawing());
    CopyGroupTo(*copy);
    copy->Anchor = Anchor;
    return copy;
}

}  // namespace ov::xls
