// TEscherDrawing: one sheet's drawing, the tree of shapes its MSODRAWING records carry with
// the OBJ, TXO and NOTE records and chart substreams that belong to them.
#include "workbook/reader/escher_drawing.h"

#include <algorithm>
#include <cstdio>
#include <variant>

#include "workbook/reader/drawing_stream.h"
#include "workbook/reader/shape_controls.h"
#include "workbook/reader/byte_order.h"

namespace ov::xls {

namespace {

// The text for a shape or trailing record whose length does not fit what is left of its container;
// kGroupLength below does the same for group containers and their children.
constexpr const char* kShapeLength = "Error while reading Shape. Length <> 0";
constexpr const char* kGroupLength = "Error while reading Shape. Group Length <> 0";

// Opens a container whose length is patched by Close once its content is written.
size_t Open(TMsoWriter& w, uint16_t instance, uint16_t type)
{
    // The returned offset is that of the header, not of the content, so Close can find the length
    // field. Version 15 marks a container, and the length stays 0 until then.
    size_t at = w.Bytes.size();
    WriteMsoHeader(w, 15, instance, 0, type);
    return at;
}

void Close(TMsoWriter& w, size_t at)
{
    // The length leaves out the 8 header bytes and is stored low byte first in header bytes 4 to
    // 7. A container opened at 100 in a buffer now 140 bytes long gets 140 - 100 - 8 = 32, written
    // as 20 00 00 00 at 104. Inner containers must be written in full before the outer one is
    // closed.
    uint32_t length = uint32_t(w.Bytes.size() - at - 8);
    for (int i = 0; i < 4; ++i) w.Bytes[at + 4 + size_t(i)] = uint8_t(length >> (8 * i));
}

// The common object data of a new shape, and the end.
std::vector<TObjSubRecord> NewObj(uint16_t ot, uint16_t objectId, uint16_t options)
{
    // The three words take 6 bytes and zeros fill the data up to 18. With the empty end
    // sub-record, ObjBytes turns the result into 4 + 18 + 4 = 26 bytes. Callers that need more
    // sub-records insert them before the end one.
    std::vector<uint8_t> common;
    PutWord(common, ot);
    PutWord(common, objectId);
    PutWord(common, options);
    common.resize(18, 0);
    return {{0x15, common, -1}, {0x00, {}, -1}};
}

std::vector<uint8_t> ObjBytes(const std::vector<TObjSubRecord>& records)
{
    std::vector<uint8_t> obj;
    for (const TObjSubRecord& r : records) {
        PutWord(obj, r.Ft);
        // A Cb of 0 or more is written in place of the real data size. ReadObj sets it for
        // sub-record 0x13, whose stated length need not match its bytes; -1 means the size is
        // taken from the data.
        PutWord(obj, uint16_t(r.Cb >= 0 ? r.Cb : int32_t(r.Data.size())));
        obj.insert(obj.end(), r.Data.begin(), r.Data.end());
    }
    return obj;
}

// What follows a drawing record where a shape's drawing bytes are cut: BIFF records, or a
// chart's whole substream.
using TCutAction = std::variant<TBiffRecord, const TShapeOutsideMsoChart*>;
// Offset is a position in the finished drawing buffer, and the actions are what Write puts into
// the stream at that point, in order. Chart pointers are borrowed from the shapes, so a cut must
// not outlive the drawing it was made from.
struct TCut {
    size_t Offset;
    std::vector<TCutAction> Actions;
};

// A shape's own container: Spgr for a group, Sp, OPT, the other records, the anchor, the
// ClientData with its OBJ, the ClientTextbox with its TXO.
void WriteShape(TMsoWriter& w, const TShape& shape, std::vector<TCut>& cuts)
{
    // Writes only the shape's own container; the group container around a group and its children
    // is opened and closed by Write. Each cut is noted at the current end of the buffer, which
    // keeps the offsets in ascending order.
    size_t sp = Open(w, 0, msoSpContainer);
    if (auto* group = dynamic_cast<const TShapeGroup*>(&shape)) {
        WriteMsoHeader(w, 1, 0, 16, msoSpgr);
        w.Append(group->Rect);
    }
    WriteMsoHeader(w, 2, shape.ShapeType, 8, msoSp);
    w.DWord(shape.ShapeId);
    w.DWord(shape.Flags);
    // An OPT that was read is written back even when it holds no property; a new shape gets one
    // only once it has properties.
    if (shape.HasOpt || shape.Opt.Count() > 0) shape.Opt.Write(w);
    shape.OtherRecords.Write(w);
    if (shape.HasAnchor) {
        if (auto* a = shape.ClientAnchor()) {
            WriteMsoHeader(w, 0, 0, 18, msoClientAnchor);
            w.Append(*a);
        } else if (auto* c = shape.ChildAnchor()) {
            WriteMsoHeader(w, 0, 0, 16, msoChildAnchor);
            w.Append(*c);
        }
    }
    if (shape.HasClientData) {
        // The ClientData header is the last thing before the cut and has length 0, because the OBJ
        // follows as a BIFF record of its own and is not counted in any drawing container.
        WriteMsoHeader(w, 0, 0, 0, msoClientData);
        TCut cut {w.Bytes.size(), {}};
        std::vector<uint8_t> obj;
        if (shape.HasObj)
            obj = shape.ObjParsed ? ObjBytes(shape.Obj) : shape.ObjRaw;
        else if (shape.Attached)
            shape.Attached->WriteObj(obj);
        // HasObj means the shape itself holds the OBJ; without it the attached object has just
        // built one. A chart's substream is added after this record, the order in which
        // AttachObject expects to read them.
        if (shape.HasObj || shape.Attached) cut.Actions.push_back(TBiffRecord {BIFF_OBJ, std::move(obj)});
        if (auto* chart = dynamic_cast<const TShapeOutsideMsoChart*>(shape.Attached.get()))
            cut.Actions.push_back(chart);
        cuts.push_back(std::move(cut));
    }
    auto* text = dynamic_cast<const TShapeOutsideMsoBaseText*>(shape.Attached.get());
    // ClientData alone is enough for a text object to get a textbox. NewTextBox and NewNote rely
    // on this, since they never set HasClientTextbox.
    if (text && (shape.HasClientTextbox || shape.HasClientData)) {
        WriteMsoHeader(w, 0, 0, 0, msoClientTextbox);
        TCut cut {w.Bytes.size(), {}};
        for (TBiffRecord& r : text->TxoRecords()) cut.Actions.push_back(std::move(r));
        cuts.push_back(std::move(cut));
    }
    Close(w, sp);
}

}  // namespace

// An empty patriarch exists from the start, so Patriarch, ShapeCount and Write can use it on a
// drawing that was never read. It has no drawing id until Register or Read supplies one.
TEscherDrawing::TEscherDrawing(TEscherGroup* group, TXFonts* fonts, int32_t depth)
    : group_(group), fonts_(fonts), depth_(depth), patriarch_(std::make_unique<TShapeGroupClientAnchor>(this))
{
}

TEscherDrawing::~TEscherDrawing() = default;

void TEscherDrawing::Read(TXLSStream& stream, uint16_t firstLength)
{
    // Every length is checked against its container as the records are read, since a drawing may
    // run over many BIFF records with OBJ, TXO and chart records in between. The container check
    // stands before the try block, so its message carries no shape number.
    TDrawingStream ds(stream);
    ds.Begin(firstLength);
    TMSOHeader dgc = ds.ReadHeader();
    if (dgc.Type != msoDgContainer) throw EXLSError("Expected record missing: DGCONTAINER");
    // State from an earlier read is dropped first. The note map holds plain pointers into the old
    // tree, so it has to be emptied before that tree is replaced.
    highestObjectId_ = 0;
    shapesBegun_ = 0;
    notes_.clear();
    regroupItems_.clear();
    trailing_.reset();
    try {
        TMSOHeader h = ds.ReadHeader();
        // At least 8 bytes are needed for the shape count and the next shape id; a shorter length
        // would also wrap around in the Skip below.
        if (h.Type != msoDg || h.Length < 8) throw EXLSError("Expected record missing: DG");
        drawingId_ = h.Instance();
        shapeCount_ = ds.ReadDWord();
        nextShapeId_ = ds.ReadDWord();
        ds.Skip(h.Length - 8);
        if (group_) group_->RegisterDrawing(*this, drawingId_, shapeCount_);
        // dgLeft is what remains of the drawing container after each record and its 8-byte header.
        // Whatever is still left once the group container is taken off belongs to the trailing
        // records.
        int64_t dgLeft = int64_t(dgc.Length) - 8 - h.Length;
        h = ds.ReadHeader();
        dgLeft -= 8;
        if (h.Type == msoRegroupItems) {
            // The header's instance is the number of items, 4 bytes each: 3 items need a length of
            // at least 12, and bytes beyond them are skipped.
            if (uint64_t(h.Instance()) * 4 > h.Length) throw EXLSError("RegroupItems longer than their record");
            regroupItems_.assign(h.Instance(), 0);
            for (auto& item : regroupItems_) item = ds.ReadDWord();
            ds.Skip(h.Length - uint64_t(h.Instance()) * 4);
            dgLeft -= h.Length;
            h = ds.ReadHeader();
            dgLeft -= 8;
        }
        if (h.Type != msoSpgrContainer) throw EXLSError("Expected record missing: SPGRCONTAINER");
        const int64_t spgrLength = h.Length;
        dgLeft -= spgrLength;
        if (spgrLength < 8) throw EXLSError("Expected record missing: SPCONTAINER");
        TMSOHeader sp = ds.ReadHeader();
        if (sp.Type != msoSpContainer) throw EXLSError("Expected record missing: SPCONTAINER");
        if (int64_t(sp.Length) > spgrLength - 8) throw EXLSError(kGroupLength);
        // The first shape of the outer group container is the patriarch. It is read outside
        // ReadShapes, so OnShape is not called for it and it is not counted in shapesBegun_.
        std::unique_ptr<TShape> root = ReadShape(ds, sp.Length, true);
        auto* patriarch = dynamic_cast<TShapeGroupClientAnchor*>(root.get());
        if (!patriarch || !(patriarch->Flags & spPatriarch)) throw EXLSError("SP is not root");
        // Ownership moves through the cast pointer, with nothing in between that can throw. Up to
        // this point a failed read leaves the previous patriarch in place.
        root.release();
        patriarch_.reset(patriarch);
        ReadShapes(ds, *patriarch_, spgrLength - 8 - sp.Length);

        // Records after the shapes (in a drawing record of their own) belong to the container.
        if (dgLeft > 0 && (ds.LeftInRecord() > 0 || ds.PeekRecordId() == BIFF_MSODRAWING)) {
            trailing_ = std::make_unique<TMSORecords>();
            while (dgLeft > 0) {
                if (dgLeft < 8) throw EXLSError(kShapeLength);
                TMSOHeader t = ds.ReadHeader();
                dgLeft -= 8;
                // Only the header of a container is counted, and it is stored without data. Its
                // children come up in the next turns of the loop and are kept as a flat list in
                // file order.
                if (t.IsContainer()) {
                    trailing_->Add(t, {});
                    continue;
                }
                if (int64_t(t.Length) > dgLeft) throw EXLSError(kShapeLength);
                trailing_->Add(t, ds.ReadBytes(t.Length));
                dgLeft -= t.Length;
            }
        }
    } catch (const EXLSError& e) {
        // The number is that of the shape being read when the error came up, counted from 1 across
        // all groups. It is 0 when the fault lies in the DG, the regroup items or the patriarch.
        char number[16];
        std::snprintf(number, sizeof number, "%d", shapesBegun_);
        throw EXLSError(std::string("Error on reading shape #") + number + "\r" + e.what());
    }
}

void TEscherDrawing::ReadShapes(TDrawingStream& ds, TShapeGroup& patriarch, int64_t length)
{
    // Groups nest as deep as the file says: walked with a stack of our own.
    struct TFrame {
        TShapeGroup* Group;
        int64_t Left;
    };
    // Left is the number of bytes of the group's children still to be read. A frame is popped when
    // it reaches exactly 0; a remainder of 1 to 7 bytes cannot hold a header and is an error.
    std::vector<TFrame> stack {{&patriarch, length}};
    if (length < 0) throw EXLSError(kGroupLength);
    while (!stack.empty()) {
        TFrame& top = stack.back();
        if (top.Left == 0) {
            stack.pop_back();
            continue;
        }
        if (top.Left < 8) throw EXLSError(kGroupLength);
        ++shapesBegun_;
        TMSOHeader h = ds.ReadHeader();
        // -1 stands for a plain shape. 0 or more marks a group, and 0 is a group without children,
        // whose frame is popped on the next turn.
        int64_t childrenLength = -1;
        if (h.Type == msoSpgrContainer) {
            if (int64_t(h.Length) + 8 > top.Left || h.Length < 8) throw EXLSError(kGroupLength);
            const int64_t groupLength = h.Length;
            top.Left -= 8;
            h = ds.ReadHeader();
            if (h.Type != msoSpContainer) throw EXLSError("Expected record missing: SPCONTAINER");
            // A group container of length 200 whose own shape takes 60 leaves 200 - 8 - 60 = 132
            // bytes for children. The parent loses 8, then 68, then 132, which is the 208 bytes of
            // the container with its header.
            childrenLength = groupLength - 8 - h.Length;
            if (childrenLength < 0) throw EXLSError(kGroupLength);
        } else if (h.Type != msoSpContainer) {
            throw EXLSError("Expected record missing: SPCONTAINER");
        }
        top.Left -= 8 + int64_t(h.Length);
        if (top.Left < 0) throw EXLSError(kGroupLength);
        std::unique_ptr<TShape> shape = ReadShape(ds, h.Length, childrenLength >= 0);
        TShape& added = *shape;
        TShapeGroup* parent = top.Group;
        parent->Add(std::move(shape));
        // The shape already has its parent and its attached object here, but a group has no
        // children yet: they are read after the call and reported one by one.
        if (OnShape) OnShape(added);
        if (childrenLength >= 0) {
            stack.back().Left -= childrenLength;
            if (stack.back().Left < 0) throw EXLSError(kGroupLength);
            auto* group = dynamic_cast<TShapeGroup*>(&added);
            if (!group) throw EXLSError(kGroupLength);
            // The push may move the stack's storage, so the reference top must not be used after
            // it.
            stack.push_back({group, childrenLength});
        }
    }
}

std::unique_ptr<TShape> TEscherDrawing::ReadShape(TDrawingStream& ds, uint32_t length, bool inGroupContainer)
{
    // Builds one shape from the records of its container. The SP record decides the class and has
    // to come before everything except SPGR; a container without one is refused.
    int64_t left = length;
    std::array<uint8_t, 16> rect {};
    std::unique_ptr<TShape> shape;
    while (left > 0) {
        if (left < 8) throw EXLSError(kShapeLength);
        TMSOHeader h = ds.ReadHeader();
        left -= 8;
        if (int64_t(h.Length) > left) throw EXLSError(kShapeLength);
        // A container's records follow one by one in this loop.
        if (!h.IsContainer()) left -= h.Length;
        if (h.Type == msoSpgr) {
            if (h.Length < 16) throw EXLSError("Expected record missing: SPGR");
            // SPGR normally comes before SP, when there is no shape to take the rectangle yet. It
            // is kept in rect and copied when SP creates the group; one that comes later goes
            // straight into the group.
            ds.Read(rect.data(), 16);
            ds.Skip(h.Length - 16);
            if (auto* group = dynamic_cast<TShapeGroup*>(shape.get())) group->Rect = rect;
            continue;
        }
        if (h.Type == msoSp) {
            if (h.Length < 8 || shape) throw EXLSError("Expected record missing: SP");
            const uint32_t id = ds.ReadDWord();
            const uint32_t flags = ds.ReadDWord();
            ds.Skip(h.Length - 8);
            // Being the first shape of a group container makes a group even without the spGroup
            // flag, so ReadShapes can add the children to it. spChild then chooses between an
            // anchor relative to the parent group and one on the sheet.
            if ((flags & spGroup) || inGroupContainer) {
                std::unique_ptr<TShapeGroup> group;
                if (flags & spChild)
                    group = std::make_unique<TShapeGroupChildAnchor>(this);
                else
                    group = std::make_unique<TShapeGroupClientAnchor>(this);
                group->Rect = rect;
                shape = std::move(group);
            } else if (flags & spChild) {
                shape = std::make_unique<TShapeChildAnchor>();
            } else {
                shape = std::make_unique<TShapeClientAnchor>();
            }
            shape->ShapeId = id;
            shape->Flags = flags;
            shape->ShapeType = h.Instance();
            continue;
        }
        if (!shape) throw EXLSError("Expected record missing: SP");
        switch (h.Type) {
        case msoOPT:
            shape->Opt.ReadFromSource(ds, h.Length, h.Instance());
            shape->HasOpt = true;
            break;
        case msoChildAnchor:
            // The class chosen from the SP flags has room for one kind of anchor only, so an
            // anchor that does not match the flags is an error.
            if (!shape->ChildAnchor()) throw EXLSError("CHILDANCHOR when shape not is ChildAnchor");
            if (h.Length < 16) throw EXLSError(kShapeLength);
            ds.Read(shape->ChildAnchor()->data(), 16);
            ds.Skip(h.Length - 16);
            shape->HasAnchor = true;
            break;
        case msoClientAnchor:
            if (!shape->ClientAnchor()) throw EXLSError("CLIENTANCHOR when shape not is ClientAnchor");
            if (h.Length == 18) {
                ds.Read(shape->ClientAnchor()->data(), 18);
                shape->HasAnchor = true;
            } else {
                // An anchor of another size (charts' own shapes) is kept as it is.
                shape->OtherRecords.Add(h, ds.ReadBytes(h.Length));
            }
            break;
        case msoClientData:
            if (h.Length != 0) throw EXLSError("Size of CLIENTDATA > 0");
            shape->HasClientData = true;
            // The OBJ must be read first: AttachObject picks the object by the type and id found
            // in it, and for a chart reads on from the stream position right behind it.
            ReadObj(ds, *shape);
            AttachObject(ds, *shape);
            break;
        case msoClientTextbox: {
            ds.Skip(h.Length);
            shape->HasClientTextbox = true;
            // An object that got nothing attached from its OBJ, or a shape with no ClientData
            // before this point, becomes a plain text holder. An attached object that cannot hold
            // text, such as a chart, is an error.
            if (!shape->Attached) shape->Attached = std::make_unique<TShapeOutsideMsoBaseText>();
            auto* text = dynamic_cast<TShapeOutsideMsoBaseText*>(shape->Attached.get());
            if (!text) throw EXLSError("Excpected record missing: TXO");
            text->Read(ds);
            break;
        }
        default:
            if (h.IsContainer())
                shape->OtherRecords.Add(h, {});
            else
                shape->OtherRecords.Add(h, ds.ReadBytes(h.Length));
            break;
        }
    }
    if (!shape) throw EXLSError("Expected record missing: SP");
    return shape;
}

void TEscherDrawing::ReadObj(TDrawingStream& ds, TShape& shape)
{
    // Splits the OBJ into sub-records of a 2-byte type, a 2-byte length and data. The bytes are
    // also kept whole in ObjRaw, and WriteShape uses those when ObjParsed is false.
    std::vector<uint8_t> data = ds.ReadRecord(BIFF_OBJ, "Expected record missing: OBJ");
    shape.HasObj = true;
    shape.ObjParsed = true;
    shape.Obj.clear();
    const size_t size = data.size();
    size_t at = 0;
    while (at < size) {
        // Sub-records that do not fit, or of kinds outside those known, leave the OBJ as it
        // was read: it is written back from its bytes.
        if (size - at < 4) {
            shape.ObjParsed = false;
            break;
        }
        const uint16_t ft = Word(data, at);
        const uint16_t cb = Word(data, at + 2);
        if (ft == 0x13) {
            if (size - at < 6) {
                shape.ObjParsed = false;
                break;
            }
            // This sub-record takes all the bytes up to the end of the OBJ, whatever its length
            // field says. The field is kept in Cb so that it is written back unchanged.
            shape.Obj.push_back({ft, {data.begin() + std::ptrdiff_t(at + 4), data.end()}, cb});
            break;
        }
        if (ft != 0 && (ft < 4 || ft > 21)) {
            shape.ObjParsed = false;
            break;
        }
        if (ft == 0) {
            shape.Obj.push_back({0, {}, -1});
            // The end sub-record must have length 0 and close the data exactly. In an OBJ of 26
            // bytes it starts at 22; with 2 more bytes behind it the raw bytes are kept, so
            // nothing is lost on writing.
            if (at + 4 != size || cb != 0) shape.ObjParsed = false;
            break;
        }
        // At least 4 bytes are left here, so the subtraction cannot wrap around.
        if (cb > size - at - 4) {
            shape.ObjParsed = false;
            break;
        }
        shape.Obj.push_back(
            {ft, {data.begin() + std::ptrdiff_t(at + 4), data.begin() + std::ptrdiff_t(at + 4 + cb)}, -1});
        // The object id is the second word of the common data, at + 6. Tracking the highest one
        // lets NextObjectId hand out ids above those seen in this drawing.
        if (ft == 0x15 && cb >= 4) highestObjectId_ = std::max<int32_t>(highestObjectId_, Word(data, at + 6));
        at += 4 + cb;
    }
    shape.ObjRaw = std::move(data);
}

void TEscherDrawing::AttachObject(TDrawingStream& ds, TShape& shape)
{
    // Creates the object that belongs to the shape's OBJ type. A chart is read at once, because
    // its substream comes before the rest of the drawing in the stream.
    const uint16_t ot = shape.ObjType();
    std::unique_ptr<TShapeOutsideMso> object;
    switch (ot) {
    case otChart: {
        // Refusing the chart here limits how deep drawings and charts can call each other,
        // whatever the file holds.
        if (depth_ > 0) throw EXLSError("A chart inside a chart's drawing");
        auto chart = std::make_unique<TShapeOutsideMsoChart>(group_, fonts_, depth_);
        chart->ObjectId = shape.ObjId();
        chart->Root().Read(ds.Stream(), fonts_);
        object = std::move(chart);
        break;
    }
    case otText:
        object = std::make_unique<TShapeOutsideMsoBaseText>();
        break;
    case otButton:
        object = std::make_unique<TShapeControlButton>();
        break;
    case otListBox:
        object = std::make_unique<TShapeControlListBox>();
        break;
    case otComboBox:
        object = std::make_unique<TShapeControlComboBox>();
        break;
    case otNote:
        object = std::make_unique<TShapeOutsideMsoNote>();
        // The pointer stays valid when the shape is later moved into its parent, since only the
        // owning pointer moves. With two notes of the same id, the later one is found.
        notes_[shape.ObjId()] = &shape;
        break;
    default:
        // Other object types get a text holder only if their OPT names a text. The OPT must
        // therefore have been read before the ClientData.
        if (shape.Opt.TextId() != 0) object = std::make_unique<TShapeOutsideMsoBaseText>();
        break;
    }
    if (!object) return;
    object->ObjectId = shape.ObjId();
    // A control takes its settings from the sub-records and writes its own OBJ from then on.
    if (ot == otButton || ot == otListBox || ot == otComboBox) {
        // Once the settings are taken over, HasObj is cleared and WriteShape asks the control for
        // its OBJ. If they cannot be parsed, the OBJ that was read stays and is written back.
        if (shape.ObjParsed && object->ParseObj(shape.Obj)) {
            shape.Obj.clear();
            shape.ObjRaw.clear();
            shape.HasObj = false;
        }
    }
    shape.Attached = std::move(object);
}

bool TEscherDrawing::ReadNote(std::span<const uint8_t> data)
{
    // The fixed part is 11 bytes: five words and the byte that tells whether the author has 2-byte
    // characters. A wide author of length 5 needs 11 + 10 = 21 bytes, and a shorter record is
    // refused before anything changes.
    if (data.size() < 11) return false;
    const uint16_t row = Word(data, 0), col = Word(data, 2), flags = Word(data, 4), id = Word(data, 6);
    const uint16_t length = Word(data, 8);
    const bool wide = data[10] & 1;
    if (data.size() < 11 + size_t(length) * (wide ? 2 : 1)) return false;
    std::u16string author(length, u'\0');
    for (size_t i = 0; i < length; ++i) author[i] = wide ? char16_t(Word(data, 11 + 2 * i)) : char16_t(data[11 + i]);
    // The record stores the row before the column, while SetNoteData takes the column first.
    return SetNoteData(col, row, std::move(author), id, flags);
}

bool TEscherDrawing::SetNoteData(int32_t col, int32_t row, std::u16string author, uint16_t objectId, uint16_t flags)
{
    auto found = notes_.find(objectId);
    // Both lookups come before the first assignment, so a false result leaves the note untouched.
    // The id must belong to a note shape that was read or made by NewNote.
    if (found == notes_.end()) return false;
    auto* note = dynamic_cast<TShapeOutsideMsoNote*>(found->second->Attached.get());
    if (!note) return false;
    note->Col = col;
    note->Row = row;
    note->NoteFlags = flags;
    note->Author = std::move(author);
    note->HasNoteData = true;
    if (auto* anchored = dynamic_cast<TShapeClientAnchor*>(found->second)) anchored->Shown = (flags & 0x2) ? 1 : 0;
    return true;
}

void TEscherDrawing::RemapBlipIds(const std::vector<int32_t>& list)
{
    std::unordered_map<int32_t, uint32_t> position;
    // With the list {5, 9}, a picture id of 10 looks up 9 and becomes 2, while an id of 4 looks up
    // 3, finds nothing and becomes 0. If a value is listed twice, emplace keeps the first
    // position.
    for (size_t i = 0; i < list.size(); ++i) position.emplace(list[i], uint32_t(i + 1));
    // The walk uses its own stack so that deeply nested groups do not deepen the call stack. The
    // patriarch is checked like the other shapes.
    std::vector<TShape*> work {patriarch_.get()};
    while (!work.empty()) {
        TShape* shape = work.back();
        work.pop_back();
        if (auto* group = dynamic_cast<TShapeGroup*>(shape))
            for (int32_t i = 0; i < group->Count(); ++i) work.push_back(&group->Shapes(i));
        const int64_t p = shape->Opt.GetBlipId();
        if (p <= 0) continue;
        auto found = position.find(int32_t(p - 1));
        shape->Opt.SetBlipId(found == position.end() ? 0 : found->second);
    }
}

void TEscherDrawing::Clear()
{
    // The note map only points into the shapes, so it is emptied along with them. The drawing is
    // removed from the group only while the group still lists it; setting the id to 0 then marks
    // it as unregistered.
    patriarch_->ClearShapes();
    notes_.clear();
    if (drawingId_ != 0 && group_) {
        const auto& items = group_->Dgg().Items;
        if (std::any_of(items.begin(), items.end(), [&](const TDGGData& d) { return d.DrawingId == drawingId_; }))
            group_->RemoveDrawing(drawingId_);
    }
    drawingId_ = 0;
}

void TEscherDrawing::DeleteShape(uint32_t shapeId)
{
    // Looks at the patriarch's direct children only; an id not found there changes nothing.
    for (int32_t i = 0; i < patriarch_->Count(); ++i) {
        if (patriarch_->Shapes(i).ShapeId != shapeId) continue;
        // The local owner keeps the shape alive while its note entries are removed by address; it
        // is destroyed on return.
        std::unique_ptr<TShape> shape = patriarch_->Remove(i);
        std::erase_if(notes_, [&](const auto& entry) { return entry.second == shape.get(); });
        if (shapeCount_ > 0) --shapeCount_;
        if (!group_ || drawingId_ == 0) return;
        if (patriarch_->Count() > 0) {
            group_->MarkDrawing(drawingId_);
        } else {
            // Removing the last shape gives the drawing id back to the group. The next new shape
            // goes through Register, which sees the empty patriarch and takes a fresh id.
            group_->RemoveDrawing(drawingId_);
            drawingId_ = 0;
        }
        return;
    }
}

void TEscherDrawing::Register()
{
    if (!group_) throw EXLSError("A drawing without a drawing group cannot take new shapes");
    if (patriarch_->Count() == 0) {
        // The patriarch uses the first shape id and counts as a shape. If AddDrawing gives 1024,
        // the patriarch gets 1024, the first new shape 1025, and shapeCount_ goes from 1 to 2 in
        // NewShape. Read accepts a root only with the spPatriarch flag set here.
        uint32_t first = 0;
        drawingId_ = uint16_t(group_->AddDrawing(*this, first));
        nextShapeId_ = first;
        patriarch_->Flags = spGroup | spPatriarch;
        patriarch_->ShapeId = NextShapeId();
        shapeCount_ = 1;
    } else {
        group_->MarkDrawing(drawingId_);
    }
}

TShapeClientAnchor& TEscherDrawing::NewShape(uint16_t type, std::array<uint16_t, 4> anchor)
{
    // Register must run before NextShapeId, because on an empty drawing it sets the id range the
    // new shape draws from.
    Register();
    auto shape = std::make_unique<TShapeClientAnchor>();
    shape->ShapeId = NextShapeId();
    shape->Flags = spHaveAnchor | spHaveSpt;
    shape->ShapeType = type;
    shape->HasAnchor = true;
    shape->HasClientData = true;
    // The anchor is 18 bytes; only the four cell numbers are set, low byte first, and the words
    // between them stay 0. For {1, 1, 3, 5} the shape runs from column 1, row 1 to column 3, row
    // 5, so byte 10 is 3 and byte 14 is 5.
    shape->Anchor.fill(0);
    const size_t at[4] = {2, 6, 10, 14};  // column, row of the top-left corner; then bottom-right
    for (size_t i = 0; i < 4; ++i)
        shape->Anchor[at[i]] = uint8_t(anchor[i]), shape->Anchor[at[i] + 1] = uint8_t(anchor[i] >> 8);
    TShapeClientAnchor& added = *shape;
    patriarch_->Add(std::move(shape));
    ++shapeCount_;
    return added;
}

namespace {

void FillOpt(TOPT& opt, std::initializer_list<std::pair<uint16_t, uint32_t>> values)
{
    for (auto [id, value] : values) opt.AddValue(id, value);
    // The OPT header carries the number of properties as its instance, so it is set after the last
    // value has been added.
    opt.SetInstance(uint16_t(opt.Count()));
}

}  // namespace

TShapeClientAnchor& TEscherDrawing::NewTextBox()
{
    TShapeClientAnchor& s = NewShape(202, {1, 1, 3, 5});
    FillOpt(s.Opt, {{128, NewTextId()}, {139, 2}, {191, 0x80008}, {385, 0x8000041}, {448, 0x8000040}});
    // The OBJ is set before the text object is made, since s.ObjId() takes the id from it.
    s.HasObj = true;
    s.Obj = NewObj(otText, uint16_t(NextObjectId()), 0x6011);
    auto text = std::make_unique<TShapeOutsideMsoBaseText>();
    text->SetDefaults();
    text->ObjectId = s.ObjId();
    s.Attached = std::move(text);
    return s;
}

TShapeClientAnchor& TEscherDrawing::NewBasicShape()
{
    TShapeClientAnchor& s = NewShape(20, {1, 1, 3, 5});
    FillOpt(s.Opt, {{191, 0x80008}, {324, 4}, {383, 0x10000}, {447, 0x100000}, {448, 0x8000040}, {511, 0x100010}});
    s.HasObj = true;
    s.Obj = NewObj(1, uint16_t(NextObjectId()), 0x6011);
    return s;
}

TShapeClientAnchor& TEscherDrawing::NewListBox()
{
    TShapeClientAnchor& s = NewShape(201, {3, 1, 5, 5});
    FillOpt(s.Opt, {{127, 0x1040104}, {191, 0x80008}, {448, 0x8000040}, {511, 0x100010}});
    // The shape holds no OBJ itself: HasObj stays false and the control builds its own when the
    // drawing is written. That is why the object id goes straight into the control, as it does for
    // the combo box and the button.
    auto box = std::make_unique<TShapeControlListBox>();
    box->SetDefaults();
    box->ObjectId = uint16_t(NextObjectId());
    s.Attached = std::move(box);
    return s;
}

TShapeClientAnchor& TEscherDrawing::NewComboBox()
{
    TShapeClientAnchor& s = NewShape(201, {3, 1, 5, 2});
    FillOpt(s.Opt, {{127, 0x1040104}, {191, 0x80008}, {448, 0x8000040}, {511, 0x100010}});
    auto box = std::make_unique<TShapeControlComboBox>();
    box->SetDefaults();
    box->DropDown = 1;
    box->ObjectId = uint16_t(NextObjectId());
    s.Attached = std::move(box);
    return s;
}

TShapeClientAnchor& TEscherDrawing::NewButton()
{
    TShapeClientAnchor& s = NewShape(201, {3, 1, 4, 2});
    FillOpt(s.Opt,
            {{127, 0x1040104},
             {128, NewTextId()},
             {133, 1},
             {139, 2},
             {191, 0x1A0008},
             {385, 0x8000043},
             {387, 0x8000043},
             {447, 0x110011},
             {448, 0x8000040},
             {959, 0x80008}});
    auto button = std::make_unique<TShapeControlButton>();
    button->SetButtonDefaults();
    button->ObjectId = uint16_t(NextObjectId());
    s.Attached = std::move(button);
    return s;
}

TShapeClientAnchor& TEscherDrawing::NewNote()
{
    TShapeClientAnchor& s = NewShape(202, {1, 1, 3, 5});
    FillOpt(s.Opt,
            {{128, NewTextId()},
             {139, 2},
             {191, 0x80008},
             {344, 0},
             {385, 0x8000050},
             {387, 0x8000050},
             {447, 0x100010},
             {513, 0},
             {575, 0x30003},
             {959, 0x20002}});
    s.HasObj = true;
    s.Obj = NewObj(otNote, uint16_t(NextObjectId()), 0x4011);
    // The extra sub-record goes between the common data and the end, which must stay last for
    // ReadObj to accept the OBJ as parsed.
    s.Obj.insert(s.Obj.begin() + 1, TObjSubRecord {0x0D, {}, -1});
    auto note = std::make_unique<TShapeOutsideMsoNote>();
    note->SetDefaults();
    note->ObjectId = s.ObjId();
    // Without this flag Write would put out no NOTE record for the shape.
    note->HasNoteData = true;
    if (fonts_) {
        TXFont& font = fonts_->Add();
        font.Size20 = 160;
        ++font.UseCount;  // the note's text uses it
        // The first run is set without a check, so it relies on SetDefaults having been called.
        // With no font table, as in a chart's drawing, the note keeps its default font index.
        note->Runs[0].FontIndex = uint16_t(font.Index);
    }
    // Puts the note where SetNoteData looks for it, so its cell and author can be set by object id
    // as for a note that was read.
    notes_[note->ObjectId] = &s;
    s.Attached = std::move(note);
    return s;
}

TShapeClientAnchor& TEscherDrawing::NewAutoShape()
{
    TShapeClientAnchor& s = NewShape(183, {1, 1, 2, 5});
    FillOpt(s.Opt, {{191, 0x80008}, {385, 0x8000041}, {448, 0x8000040}});
    s.HasObj = true;
    s.Obj = NewObj(30, uint16_t(NextObjectId()), 0x6011);
    return s;
}

TShapeClientAnchor& TEscherDrawing::NewPicture()
{
    TShapeClientAnchor& s = NewShape(75, {1, 1, 3, 7});
    s.Opt.AddValue(260, 0, true);
    s.Opt.AddString(261, u"[???]");
    s.Opt.SetInstance(uint16_t(s.Opt.Count()));
    s.HasObj = true;
    s.Obj = NewObj(8, uint16_t(NextObjectId()), 0x6011);
    // The order becomes 0x15, 0x07, 0x08, 0x00, with the end sub-record still last.
    s.Obj.insert(s.Obj.begin() + 1, {TObjSubRecord {0x07, {0xFF, 0xFF}, -1}, TObjSubRecord {0x08, {0, 0}, -1}});
    return s;
}

TShapeClientAnchor& TEscherDrawing::NewChart()
{
    TShapeClientAnchor& s = NewShape(201, {2, 1, 8, 16});
    FillOpt(s.Opt,
            {{127, 0x1040104},
             {191, 0x80008},
             {385, 0x800004E},
             {387, 0x800004D},
             {447, 0x100010},
             {448, 0x800004D},
             {511, 0x100010},
             {575, 0x20000}});
    s.HasObj = true;
    s.Obj = NewObj(otChart, uint16_t(NextObjectId()), 0x6011);
    auto chart = std::make_unique<TShapeOutsideMsoChart>(group_, fonts_, depth_);
    chart->ObjectId = s.ObjId();
    // The template needs a font table; without one the chart is attached with no template applied.
    if (fonts_) chart->Root().ApplyTemplate(0, *fonts_);
    s.Attached = std::move(chart);
    return s;
}

void TEscherDrawing::Write(TXLSStream& stream) const
{
    // The drawing is first built in one buffer, so container lengths can be patched across the
    // places where it will be cut. Only then is it written out in pieces, with the other records
    // in between.
    TMsoWriter w;
    std::vector<TCut> cuts;
    size_t dg = Open(w, 0, msoDgContainer);
    WriteMsoHeader(w, 0, drawingId_, 8, msoDg);
    w.DWord(shapeCount_);
    w.DWord(nextShapeId_);
    if (!regroupItems_.empty()) {
        WriteMsoHeader(w, 0, uint16_t(regroupItems_.size()), uint32_t(regroupItems_.size() * 4), msoRegroupItems);
        for (uint32_t item : regroupItems_) w.DWord(item);
    }
    // Groups and their children, with a stack of open group containers.
    struct TFrame {
        const TShapeGroup* Group;
        int32_t Next;
        size_t Container;
    };
    std::vector<TFrame> stack;
    size_t root = Open(w, 0, msoSpgrContainer);
    WriteShape(w, *patriarch_, cuts);
    stack.push_back({patriarch_.get(), 0, root});
    while (!stack.empty()) {
        TFrame& top = stack.back();
        if (top.Next >= top.Group->Count()) {
            Close(w, top.Container);
            stack.pop_back();
            continue;
        }
        // Next is advanced before a child group is pushed, because the push may move the frames
        // and leave top invalid. The parent then carries on with the following child once the
        // group's container is closed.
        const TShape& shape = top.Group->Shapes(top.Next++);
        if (auto* group = dynamic_cast<const TShapeGroup*>(&shape)) {
            size_t container = Open(w, 0, msoSpgrContainer);
            WriteShape(w, shape, cuts);
            stack.push_back({group, 0, container});
        } else {
            WriteShape(w, shape, cuts);
        }
    }
    const size_t shapesEnd = w.Bytes.size();
    if (trailing_) trailing_->Write(w);
    Close(w, dg);

    size_t from = 0;
    auto emit = [&](size_t to) {
        // Writes the bytes from the last cut up to this one; two cuts at the same offset give no
        // empty record. With cuts at 300 and 420 and the shapes ending at 420, the stream gets
        // bytes 0 to 300, the OBJ, bytes 300 to 420 and the TXO.
        if (to > from) stream.WriteRecord(BIFF_MSODRAWING, w.Bytes.data() + from, int32_t(to - from));
        from = to;
    };
    for (const TCut& cut : cuts) {
        emit(cut.Offset);
        for (const TCutAction& action : cut.Actions) {
            if (auto* record = std::get_if<TBiffRecord>(&action))
                stream.WriteRecord(record->Id, record->Data.data(), int32_t(record->Data.size()));
            else
                std::get<const TShapeOutsideMsoChart*>(action)->Root().Write(stream);
        }
    }
    emit(shapesEnd);
    // Trailing records go into a drawing record of their own, one of the forms in which Read looks
    // for them; without any, this call writes nothing.
    emit(w.Bytes.size());

    // NOTE records follow the whole drawing. On reading, ReadNote can match a note only after Read
    // has entered its shape in the map.
    for (int32_t i = 0; i < patriarch_->Count(); ++i) {
        auto* note = dynamic_cast<const TShapeOutsideMsoNote*>(patriarch_->Shapes(i).Attached.get());
        if (!note || !note->HasNoteData) continue;
        std::vector<uint8_t> data = note->NoteRecord();
        stream.WriteRecord(BIFF_NOTE, data.data(), int32_t(data.size()));
    }
}

}  // namespace ov::xls
