// Taking drawing trees in from BIFF records, and reading pictures, anchors and comment texts.
#include "workbook/adapter/escher.h"

#include "platform/core/md5.h"
#include "platform/core/stream.h"
#include "workbook/adapter/excel_string.h"
#include "workbook/adapter/rec_error.h"
#include "workbook/adapter/record_chain.h"
#include "workbook/adapter/sheet.h"

#include <algorithm>
#include <unordered_set>
#include <cstring>
#include <functional>

#include <zlib.h>

namespace ov::xlsrec {

namespace {

// Reads the next whole record; 65203 when the stream ends first.
std::unique_ptr<TBaseRecord> NextRecord(TStream& stream)
{
    uint8_t header[4];
    // A short read leaves no usable header, so the load stops here instead of building a record
    // from part of one.
    if (stream.Read(header, 4) != 4) RaiseRec(rmFileInvalid);
    return CreateRecord(stream, GetLongWord(header, 0));
}

}  // namespace

// The size is the one the record's header declared. Loading measures children against it; writing
// ignores it, as SaveEscherTree counts the sizes again from what the tree holds.
TEscherRecord::TEscherRecord(uint16_t pre, uint16_t id, uint32_t size, TEscherContainerRecord* parent)
    : pre_(pre), id_(id), totalDataSize_(size), parent_(parent)
{
}

// Looks at direct children and returns the first match, so a record of the same id deeper in the
// tree is not found. Null when there is none.
TEscherRecord* TEscherContainerRecord::FindRec(uint16_t id) const
{
    for (const auto& child : children_) {
        if (child->Id() == id) return child.get();
    }
    return nullptr;
}

// Matches by address and hands the child to the caller, who then decides its life: dropping the
// result destroys the child with its whole subtree. Null when the record is not a direct child of
// this container.
std::unique_ptr<TEscherRecord> TEscherContainerRecord::Remove(const TEscherRecord* child)
{
    for (auto it = children_.begin(); it != children_.end(); ++it) {
        if (it->get() != child) continue;
        // The pointer is moved out before the erase; erasing first would destroy the record.
        std::unique_ptr<TEscherRecord> taken = std::move(*it);
        children_.erase(it);
        return taken;
    }
    return nullptr;
}

// Walks the bytes of a drawing through the BIFF records that carry them and builds the tree
// with an explicit stack, so nesting costs no native stack.
class TEscherLoader {
public:
    // The caller has read the first carrier record already. The raw pointer is taken before the
    // move, because first is empty afterwards; held_ then keeps the record alive while piece_
    // points into it.
    TEscherLoader(TStream& stream, std::unique_ptr<TBaseRecord> first, uint16_t carrierId, TSST* sst)
        : stream_(stream), carrierId_(carrierId), sst_(sst)
    {
        piece_ = first.get();
        held_.push_back(std::move(first));
    }

    // Leaves drawing_ null. The rest of the loader tells a drawing group from a sheet's drawing by
    // that, both when choosing record types and when filling caches.
    void LoadGroup(TDrawingGroup& group)
    {
        group_ = &group;
        Load(group.root_);
    }

    // The group supplies the picture store that property tables refer to, so it has to be loaded
    // before its sheets: without a store the picture ids resolve to nothing.
    void LoadSheet(TDrawing& drawing)
    {
        drawing_ = &drawing;
        group_ = drawing.group_;
        Load(drawing.root_);
    }

private:
    // The root goes to its owner first: the caches point into the tree, so a load that fails
    // half-way leaves them pointing at records that are still there.
    void Load(std::unique_ptr<TEscherContainerRecord>& owner)
    {
        // A header is a word with the version in its low 4 bits and the instance in the upper 12,
        // a word with the id, and a long word with the size of what follows. Version 0xF marks a
        // container, and the root must be one.
        uint8_t header[8];
        Read(header, 8);
        if ((GetWord(header, 0) & 0x0F) != 0x0F) RaiseRec(rmFileInvalid);
        owner = std::make_unique<TEscherContainerRecord>(GetWord(header, 0), GetWord(header, 2), GetLongWord(header, 4),
                                                         nullptr);
        // The stack holds the open containers from the root down to the one being filled.
        std::vector<TEscherContainerRecord*> stack {owner.get()};
        while (!stack.empty()) {
            TEscherContainerRecord* top = stack.back();
            // A container is complete when the bytes read for it equal its declared size; an empty
            // one closes on its first turn. Size 24 is filled by one atom of 16 bytes, since 8 +
            // 16 = 24. The parent is credited with a child container only here, when the child is
            // complete.
            if (top->LoadedDataSize == top->TotalDataSize()) {
                stack.pop_back();
                if (!stack.empty()) stack.back()->LoadedDataSize += top->TotalSizeNoSplit();
                continue;
            }
            Read(header, 8);
            uint16_t pre = GetWord(header, 0), id = GetWord(header, 2);
            uint32_t size = GetLongWord(header, 4);
            // A child with its header must fit into what the parent has left. The sum is made in
            // 64 bits, so a size near 4 GB cannot wrap round to a small one. The check also keeps
            // LoadedDataSize from passing the total, which the subtraction relies on.
            if (8ull + size > top->TotalDataSize() - top->LoadedDataSize) RaiseRec(rmFileInvalid);
            if ((pre & 0x0F) == 0x0F) {
                // The root counts as one level, so at most kMaxEscherDepth containers are open at
                // a time.
                if (stack.size() >= kMaxEscherDepth) RaiseRec(rmFileInvalid);
                auto child = std::make_unique<TEscherContainerRecord>(pre, id, size, top);
                TEscherContainerRecord* container = child.get();
                top->Add(std::move(child));
                // Registered before its children are read, so an outer container reaches the
                // caches ahead of those nested in it.
                RegisterContainer(*container);
                stack.push_back(container);
            } else {
                LoadAtom(*top, pre, id, size);
                top->LoadedDataSize += 8ull + size;
            }
        }
    }

    // Remembers the containers other code needs directly: the picture store for a group, the
    // solver and the outermost shape group for a sheet. A store found in a sheet's drawing, or a
    // solver in a group, stays in the tree without being cached; a second one in its proper place
    // fails the load.
    void RegisterContainer(TEscherContainerRecord& container)
    {
        switch (container.Id()) {
        case erBStoreContainer:
            if (drawing_) break;
            if (group_->bstore_) RaiseRec(rmDuplicatedBStore);
            group_->bstore_ = &container;
            break;
        case erSolverContainer:
            if (!drawing_) break;
            if (drawing_->solver_) RaiseRec(rmDuplicatedSolver);
            drawing_->solver_ = &container;
            break;
        case erSpgrContainer:
            // Parents are registered before children, so the first group container met is the
            // outermost. Later ones are nested groups or siblings and must not replace it.
            if (drawing_ && !drawing_->patriarch_) drawing_->patriarch_ = &container;
            break;
        default:
            break;
        }
    }

    // Picks the record class by id and by what is being loaded: a property table inside the
    // drawing group, for example, remains plain data, because picture references are resolved for
    // sheets only. The atom joins the tree before the caches learn of it.
    void LoadAtom(TEscherContainerRecord& parent, uint16_t pre, uint16_t id, uint32_t size)
    {
        std::unique_ptr<TEscherDataRecord> atom;
        TEscherClientDataRecord* client = nullptr;
        if (id == erBSE && !drawing_) {
            atom = std::make_unique<TEscherBSERecord>(pre, id, size, &parent);
        } else if (id == erOPT && drawing_) {
            atom = std::make_unique<TEscherOPTRecord>(pre, id, size, &parent);
        } else if ((id == erClientData || id == erClientTextbox) && drawing_) {
            auto record = std::make_unique<TEscherClientDataRecord>(pre, id, size, &parent);
            // Kept as its own type, since atom knows it only by the base class and is moved away
            // before the client data is read.
            client = record.get();
            atom = std::move(record);
        } else {
            atom = std::make_unique<TEscherDataRecord>(pre, id, size, &parent);
        }
        // Taken in pieces: a size beyond the bytes present fails where they end.
        for (uint32_t left = size; left > 0;) {
            // The buffer grows with the bytes really read, so a false size does not reserve
            // gigabytes up front. An atom of 150,000 bytes comes in pieces of 65,536, 65,536 and
            // 18,928.
            uint32_t piece = std::min<uint32_t>(left, 65536);
            size_t at = atom->Data.size();
            atom->Data.resize(at + piece);
            Read(atom->Data.data() + at, piece);
            left -= piece;
        }
        TEscherDataRecord* loaded = atom.get();
        parent.Add(std::move(atom));
        AfterLoad(*loaded);
        // Comes last: the atom's own bytes must be consumed before the OBJ or TXO behind them can
        // be read from the stream.
        if (client) TakeClientData(*client);
    }

    // Files the atom in the cache for its id. The caches hold plain pointers into the tree in
    // loading order, and the order of property tables with pictures becomes the picture index
    // callers use.
    void AfterLoad(TEscherDataRecord& atom)
    {
        if (!drawing_) {
            if (atom.Id() == erDgg) {
                if (group_->dgg_) RaiseRec(rmDuplicatedDgg);
                group_->dgg_ = &atom;
            }
            return;
        }
        switch (atom.Id()) {
        case erDg:
            if (drawing_->dg_) RaiseRec(rmDuplicatedDg);
            drawing_->dg_ = &atom;
            break;
        case erSp:
            drawing_->shapeCache_.push_back(&atom);
            break;
        case erClientAnchor:
            drawing_->anchorCache_.push_back(&atom);
            break;
        case erOPT:
            LoadProperties(static_cast<TEscherOPTRecord&>(atom));
            break;
        default:
            break;
        }
    }

    // Resolves the picture ids of a property table and takes the shape name.
    void LoadProperties(TEscherOPTRecord& opt)
    {
        // The table starts with one 6-byte entry per property, a word for the id and a long word
        // for the value; the header's instance is their number. Data of complex properties follows
        // the entries in the same order. With 3 entries that data begins at byte 18.
        const std::vector<uint8_t>& data = opt.Data;
        uint64_t count = opt.Instance();
        if (count * 6 > data.size()) RaiseRec(rmEscherLoading);
        size_t complexAt = static_cast<size_t>(count * 6);
        TEscherContainerRecord* bstore = group_ ? group_->bstore_ : nullptr;
        for (size_t i = 0; i < count; ++i) {
            uint16_t pid = GetWord(data.data(), 6 * i);
            uint32_t value = GetLongWord(data.data(), 6 * i + 2);
            // For a complex property the value is the length of its data, not a picture id, so
            // this bit is tested before 0x4000.
            if (pid & 0x8000) {
                // complexAt never passes the end of the data, thanks to this same check in earlier
                // rounds, so the subtraction cannot wrap.
                if (value > data.size() - complexAt) RaiseRec(rmEscherLoading);
                if ((pid & 0x3FFF) == 0x380) {
                    std::u16string name;
                    // Two bytes per character; an odd last byte is left out. Zero characters at
                    // the end are then cut off, so the name holds text alone.
                    for (size_t c = 0; c + 1 < value; c += 2)
                        name += static_cast<char16_t>(GetWord(data.data(), complexAt + c));
                    while (!name.empty() && name.back() == u'\0') name.pop_back();
                    opt.ShapeName = std::move(name);
                }
                // Moves on for every complex property, also those not used here, because the next
                // one's data starts where this one's ends. With 3 entries and lengths 10 and 4,
                // the data lies at 18 and at 28.
                complexAt += value;
            } else if (pid & 0x4000) {
                // An id outside the picture store names no picture.
                if (!bstore || value < 1 || value > bstore->Children().size()) continue;
                // Picture ids count from 1, so id 1 is child 0. A child of the store that is no
                // picture entry gives null and is passed over.
                auto* bse = dynamic_cast<TEscherBSERecord*>(bstore->Children()[value - 1].get());
                if (!bse) continue;
                // Each use of an entry is counted. DeleteObject and the destructor of TDrawing
                // give the count back through the same Pictures list, so the list and the count
                // must change together.
                bse->RefCount++;
                opt.Pictures.push_back(bse);
                // A table is filed once, at its first picture, however many it names. Picture
                // indexes therefore count tables, not pictures.
                if (opt.Pictures.size() == 1) drawing_->optCache_.push_back(&opt);
            }
        }
    }

    // The OBJ or TXO that follows a client-data atom in the stream.
    void TakeClientData(TEscherClientDataRecord& client)
    {
        // The atom must end exactly where its carrier ends, since the next record in the stream is
        // the object's own. UsedUp also steps over empty CONTINUE records here.
        if (!UsedUp()) RaiseRec(rmFileInvalid);
        std::unique_ptr<TBaseRecord> record = NextRecord(stream_);
        if (client.Id() == erClientData) {
            if (record->Id() != xrOBJ) RaiseRec(rmUnsupportedDrawing);
            // sst_ is null while a group loads, but client atoms are made for sheets only, where
            // LoadFromStream passes a table.
            auto obj = std::make_unique<TMsObj>(std::move(record), stream_, *sst_);
            // The highest id in use is kept so that CopyShapes can number its copies from there.
            drawing_->maxObjId_ = std::max(drawing_->maxObjId_, obj->ObjId());
            if (obj->RemainingData()) {
                // The drawing goes on in the CONTINUE records the OBJ carried.
                piece_ = obj->RemainingData();
                position_ = 0;
            }
            client.ClientData = std::move(obj);
            drawing_->objCache_.push_back(&client);
        } else {
            if (record->Id() != xrTXO) RaiseRec(rmUnsupportedDrawing);
            client.ClientData = std::make_unique<TTXO>(std::move(record));
        }
    }

    // True when the current record and its CONTINUE records hold no more bytes.
    bool UsedUp()
    {
        // Moves piece_ and position_ as it answers: a loop, because several CONTINUE records in a
        // row may be empty.
        while (position_ == piece_->DataSize() && piece_->Continue()) {
            piece_ = piece_->Continue();
            position_ = 0;
        }
        return position_ == piece_->DataSize();
    }

    void Read(uint8_t* target, size_t count)
    {
        // A further carrier is read only while bytes are still wanted. After the last byte of the
        // tree the stream therefore stands right behind the last record used, and a request for no
        // bytes leaves it alone.
        while (count > 0) {
            if (UsedUp()) {
                std::unique_ptr<TBaseRecord> next = NextRecord(stream_);
                // A drawing may be spread over several carriers, but any other record in the
                // middle of it means the bytes are missing.
                if (next->Id() != carrierId_) RaiseRec(rmFileInvalid);
                piece_ = next.get();
                position_ = 0;
                held_.push_back(std::move(next));
                continue;
            }
            // UsedUp has just returned false, so at least one byte is taken and the loop moves
            // forward each time.
            size_t take = std::min<size_t>(count, piece_->DataSize() - position_);
            std::memcpy(target, piece_->Data() + position_, take);
            target += take;
            position_ += take;
            count -= take;
        }
    }

    TStream& stream_;
    // The record id that may carry further bytes of this drawing.
    uint16_t carrierId_;
    TSST* sst_;
    TDrawingGroup* group_ = nullptr;
    // Null while a drawing group is loaded.
    TDrawing* drawing_ = nullptr;
    std::vector<std::unique_ptr<TBaseRecord>> held_;  // the carrier records, freed with the loader
    // The record being read: one in held_, a CONTINUE of it, or the CONTINUE data an OBJ brought
    // along.
    const TBaseRecord* piece_ = nullptr;
    size_t position_ = 0;
};

// Expects a record already known to be an OBJ, as the cast is not checked. Besides taking the
// record it reads a chart section from the stream, finds out whether the object is embedded, and
// where in the body its storage id stands.
TMsObj::TMsObj(std::unique_ptr<TBaseRecord> obj, TStream& stream, TSST& sst)
    : obj_(static_cast<TObjRecord*>(obj.release()))
{
    if (obj_->ObjType() == 5) {
        // A chart object: its whole chart section follows.
        std::unique_ptr<TBaseRecord> bof = NextRecord(stream);
        if (bof->Id() != xrBOF) RaiseRec(rmFileInvalid);
        // The BOF is already off the stream, so it is handed over with the rest of the section
        // still to be read.
        chart_ = std::make_unique<TChart>(nullptr);
        chart_->LoadFromStream(stream, std::unique_ptr<TBOFRecord>(static_cast<TBOFRecord*>(bof.release())), sst);
    }
    std::span<const uint8_t> body = obj_->Body();
    uint16_t pictureFlags = 0;
    size_t formulaAt = 0;
    // The body is a run of sub-records, each with a word for its kind, a word for its length and
    // then that many bytes. A sub-record of length 18 at 0 puts the next at 22. Kind 0, or a
    // length reaching past the body, ends the walk and what was found until then counts.
    for (size_t at = 0; at + 4 <= body.size();) {
        uint16_t kind = GetWord(body.data(), at), length = GetWord(body.data(), at + 2);
        if (kind == 0 || at + 4 + length > body.size()) break;
        // Only noted here; whether it matters is decided after the loop, when the formula's place
        // is known too.
        if (kind == 8 && length >= 2) pictureFlags = GetWord(body.data(), at + 4);
        if (kind == 9) {
            // Set even when the formula below turns out unusable. CanCopy then finds no storage id
            // and refuses the object.
            embedded_ = true;
            // The formula naming the object, then the id of its storage.
            if (length >= 2 && 2u + GetWord(body.data(), at + 4) + 4u <= length) formulaAt = at + 4;
        }
        at += 4u + length;
    }
    // A control's data (or one kept in the controls' stream) is no storage of its own.
    const bool inControlStream = (pictureFlags & 0x30) != 0;
    // The storage id follows the formula, which has a length word in front: with formulaAt 40 and
    // a formula of 5 bytes it stands at 47. storageAt_ stays 0 for objects without a storage, and
    // 0 cannot be a real place because sub-record headers come first.
    if (formulaAt && obj_->ObjType() == 8 && !inControlStream)
        storageAt_ = formulaAt + 2 + GetWord(body.data(), formulaAt);
    // CONTINUE records behind an OBJ hold further drawing bytes and no object data; the loader
    // reads on in them through RemainingData().
    remaining_ = obj_->DetachContinue();
}

// Takes a record without looking into it. Copy uses it and fills the other fields from the
// original.
TMsObj::TMsObj(std::unique_ptr<TObjRecord> obj) : obj_(std::move(obj))
{
}

TMsObj::~TMsObj() = default;

// The clone has the same bytes, so the original's storageAt_ fits it as well. The chart is copied
// too, which leaves the two objects independent; the storage itself is not copied here, the caller
// passes the id the copy is to name.
std::unique_ptr<TMsObj> TMsObj::Copy(uint16_t objId, uint32_t storageId) const
{
    std::unique_ptr<TBaseRecord> record = obj_->Clone();
    auto copy =
        std::unique_ptr<TMsObj>(new TMsObj(std::unique_ptr<TObjRecord>(static_cast<TObjRecord*>(record.release()))));
    if (chart_) copy->chart_ = chart_->Copy();
    copy->embedded_ = embedded_;
    copy->storageAt_ = storageAt_;
    copy->Renumber(objId, storageId);
    return copy;
}

// Writes the ids straight into the body. The object id is the word at 6, which is there only when
// the first sub-record is of kind 0x15. A storage id of 0 means that the present one stays.
void TMsObj::Renumber(uint16_t objId, uint32_t storageId)
{
    if (obj_->FirstKind() == 0x15 && obj_->DataSize() >= 8) SetWord(obj_->Data(), 6, objId);
    if (storageAt_ && storageId) SetLongWord(obj_->Data(), storageAt_, storageId);
}

// 0 stands for an object that names no storage.
uint32_t TMsObj::StorageId() const
{
    return storageAt_ ? GetLongWord(obj_->Data(), storageAt_) : 0;
}

// An object that is not embedded can be copied without further conditions. An embedded one needs a
// storage id and that storage among those given, since its copy would otherwise name data that
// does not exist.
bool TMsObj::CanCopy(const TEmbeddedStorages* storages) const
{
    if (!embedded_) return true;
    return StorageId() != 0 && storages && storages->Has(StorageId());
}

uint16_t TMsObj::ObjId() const
{
    return obj_->ObjId();
}

void TMsObj::SaveToStream(TStream& stream) const
{
    obj_->SaveToStream(stream);
    // The chart section has to come directly behind its OBJ, where the constructor looks for it on
    // loading.
    if (chart_) chart_->SaveToStream(stream);
}

// Replaces the text and its formatting: the old CONTINUE records go, the length words in the TXO
// change, and new CONTINUE records take the characters in pieces, followed by one for the
// formatting runs. Text beyond 65,535 characters is cut, as the length is a word.
void TTXO::SetText(const std::u16string& text)
{
    std::unique_ptr<TContinueRecord> old = txo_->DetachContinue();
    uint16_t length = static_cast<uint16_t>(std::min<size_t>(text.size(), 0xFFFF));
    SetWord(txo_->Data(), 10, length);
    // Two formatting runs of 8 bytes each; an empty text has none, and then no CONTINUE record
    // follows at all.
    SetWord(txo_->Data(), 12, length ? 16 : 0);
    if (length == 0) return;
    const bool wide = IsWide(text);
    const size_t charSize = wide ? 2 : 1;
    // One byte of each piece goes to the flag in front of its characters. The division rounds
    // down, so a two-byte character is not split between records: 99 free bytes would take 49 of
    // them.
    const size_t perPiece = (kMaxRecordBody - 1) / charSize;
    TBaseRecord* tail = txo_.get();
    for (size_t at = 0; at < length; at += perPiece) {
        size_t count = std::min<size_t>(perPiece, length - at);
        TRecordBody body(1 + count * charSize);
        // The flag is repeated in each piece, because a reader learns from it whether that piece
        // holds one or two bytes per character.
        body[0] = wide ? 1 : 0;
        for (size_t i = 0; i < count; ++i) {
            if (wide) {
                SetWord(body.data(), 1 + 2 * i, text[at + i]);
            } else {
                body[1 + i] = static_cast<uint8_t>(text[at + i]);
            }
        }
        auto piece = std::make_unique<TContinueRecord>(std::move(body));
        // Taken before the move, so that the next piece can be hung on this one. The pieces form a
        // chain, not a list under the TXO.
        TBaseRecord* next = piece.get();
        tail->AddContinue(std::move(piece));
        tail = next;
    }
    TRecordBody runs(16);
    // The second run starts at the end of the text and so closes the first, which covers all of
    // it.
    SetWord(runs.data(), 8, length);
    tail->AddContinue(std::make_unique<TContinueRecord>(std::move(runs)));
}

TTXO::TTXO(std::unique_ptr<TBaseRecord> txo) : txo_(static_cast<TTXORecord*>(txo.release()))
{
}

// Gathers the characters from the chain of CONTINUE records, which begins with a flag byte.
// Without text or without a CONTINUE the result is empty; a flag byte other than 0 or 1 is taken
// as damage.
std::u16string TTXO::GetText() const
{
    uint16_t length = txo_->TextLength();
    const TBaseRecord* piece = txo_->Continue();
    if (length == 0 || !piece) return {};
    if (piece->DataSize() < 1) RaiseRec(rmFileInvalid);
    uint8_t flags = piece->Data()[0];
    if (flags > 1) RaiseRec(rmFileInvalid);
    size_t position = 1;
    // Both buffers have the full length, since the characters may end up in either; stringFlags
    // tells afterwards which one holds the text.
    std::string narrow(length, '\0');
    std::u16string wide(length, u'\0');
    uint32_t charsRead = 0;
    uint8_t pieceFlags = flags, stringFlags = flags;
    ReadRecordChars(piece, position, narrow, length, charsRead, pieceFlags, stringFlags, wide);
    if (stringFlags & 1) return wide;
    CompressedToWide(narrow, wide);
    return wide;
}

// Loads once: a group that has a tree already refuses another until Clear. No string table is
// needed, as objects occur on sheets only.
void TDrawingGroup::LoadFromStream(TStream& stream, std::unique_ptr<TBaseRecord> first)
{
    if (root_) RaiseRec(rmFileInvalid);
    TEscherLoader loader(stream, std::move(first), xrMSODRAWINGGROUP, nullptr);
    loader.LoadGroup(*this);
}

namespace {

// Writes a drawing tree: its bytes go into a carrier record and CONTINUE records of at most
// the longest body; after each atom with client data the carrier ends, the client data's own
// records follow, and the bytes after it start a new carrier. Container sizes are counted
// anew, so a changed picture keeps the tree consistent. Walked with explicit stacks.
void SaveEscherTree(const TEscherContainerRecord& root, uint16_t carrier, TStream& stream)
{
    // First the order of writing: each record ahead of its children. Children are pushed last to
    // first, so the stack gives them back first to last.
    std::vector<const TEscherRecord*> order;
    std::vector<const TEscherRecord*> stack {&root};
    while (!stack.empty()) {
        const TEscherRecord* record = stack.back();
        stack.pop_back();
        order.push_back(record);
        if (auto* container = dynamic_cast<const TEscherContainerRecord*>(record)) {
            for (auto it = container->Children().rbegin(); it != container->Children().rend(); ++it) {
                stack.push_back(it->get());
            }
        }
    }
    std::unordered_map<const TEscherRecord*, uint64_t> sizes;
    // Going backwards through that order reaches children before their parent, so each child's
    // size is ready when it is added up. Atoms of 10 and 4 bytes make a container of 8 + 10 + 8 +
    // 4 = 30.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const TEscherRecord* record = *it;
        uint64_t size = 0;
        if (auto* container = dynamic_cast<const TEscherContainerRecord*>(record)) {
            for (const auto& child : container->Children()) size += 8 + sizes[child.get()];
        } else {
            size = static_cast<const TEscherDataRecord*>(record)->Data.size();
        }
        // The size field in the header has 32 bits.
        if (size > 0xFFFFFFFFull) RaiseRec(rmLogicalError);
        sizes[record] = size;
    }

    std::vector<uint8_t> bytes;
    auto flush = [&] {
        // Nothing gathered means no carrier, as at the end of a tree whose last atom had client
        // data.
        if (bytes.empty()) return;
        TRecordChain chain(carrier);
        chain.AddSplittable(bytes);
        chain.SaveToStream(stream);
        bytes.clear();
    };
    for (const TEscherRecord* record : order) {
        uint8_t header[8];
        uint16_t pre = record->Pre();
        // For the store the instance is made anew from the number of children: three entries and a
        // version of 0xF give 0x003F.
        auto* store = record->Id() == erBStoreContainer ? dynamic_cast<const TEscherContainerRecord*>(record) : nullptr;
        if (store) {
            // Its instance counts its entries, which a new picture may have added to (an atom of
            // its id in a damaged file is written as it was).
            pre = static_cast<uint16_t>((store->Children().size() << 4) | (pre & 0x0F));
        }
        SetWord(header, 0, pre);
        SetWord(header, 2, record->Id());
        SetLongWord(header, 4, static_cast<uint32_t>(sizes[record]));
        bytes.insert(bytes.end(), header, header + 8);
        auto* atom = dynamic_cast<const TEscherDataRecord*>(record);
        // A container is written as its header alone; its children come next in the order.
        if (!atom) continue;
        bytes.insert(bytes.end(), atom->Data.begin(), atom->Data.end());
        auto* client = dynamic_cast<const TEscherClientDataRecord*>(record);
        if (client && client->ClientData) {
            // The carrier must end with the atom, because TakeClientData expects the object's
            // record straight after it when the file is loaded again.
            flush();
            client->ClientData->SaveToStream(stream);
        }
    }
    flush();
}

}  // namespace

void TDrawingGroup::SaveToStream(TStream& stream) const
{
    if (root_) SaveEscherTree(*root_, xrMSODRAWINGGROUP, stream);
}

void TDrawing::SaveToStream(TStream& stream) const
{
    if (root_) SaveEscherTree(*root_, xrMSODRAWING, stream);
}

// Moves the anchors as rows are inserted at position, or deleted from there when count is
// negative. The low two bits of an anchor's first word choose how: 0 moves both corners by
// themselves, 2 moves the shape at its old height, other values leave it in place. forceMove
// treats each anchor like 2.
void TDrawing::ArrangeInsert(int32_t position, int32_t count, bool forceMove)
{
    for (TEscherDataRecord* anchor : anchorCache_) {
        if (anchor->Data.size() < 18) continue;
        uint8_t* d = anchor->Data.data();
        uint16_t kind = GetWord(d, 0) & 3;
        auto moved = [&](int32_t row, bool& deleted) {
            // With position 5 and count -3, rows 5 to 7 are deleted: row 6 becomes 5, row 9
            // becomes 6 and row 3 stays. With count 2, row 5 becomes 7. Results stay within
            // position and 65535.
            deleted = count < 0 && row >= position && row < position - count;
            if (row < position) return row;
            return std::clamp(deleted ? position : row + count, position, 65535);
        };
        bool deleted1 = false, deleted2 = false;
        int32_t row1 = GetWord(d, 6), row2 = GetWord(d, 14);
        if (kind == 0 && !forceMove) {
            // The corners move separately, so the shape grows or shrinks with the rows under it:
            // rows 3 to 8 become 3 to 10 when two are inserted at 5.
            int32_t new1 = moved(row1, deleted1), new2 = moved(row2, deleted2);
            SetWord(d, 6, static_cast<uint16_t>(new1));
            SetWord(d, 14, static_cast<uint16_t>(new2));
            // The offset into the row belonged to a row that is gone; the corner now sits at the
            // top edge of the row that took its place.
            if (deleted1) SetWord(d, 8, 0);
            if (deleted2) SetWord(d, 16, 0);
        } else if (kind == 2 || forceMove) {
            int32_t new1 = moved(row1, deleted1);
            if (deleted1) SetWord(d, 8, 0);
            SetWord(d, 6, static_cast<uint16_t>(new1));
            // The lower corner follows by the distance the upper one went. Rows 6 to 9, with rows
            // 5 to 7 deleted, become 5 to 8.
            SetWord(d, 14, static_cast<uint16_t>(std::clamp(row2 + (new1 - row1), 0, 65535)));
        }
    }
}

// Removes the shape container around the object's client data, after clearing it from each cache.
// False, with nothing changed, when the id is unknown or the shape has no container above it.
bool TDrawing::DeleteObject(uint16_t objId)
{
    TEscherClientDataRecord* client = FindObjId(objId);
    if (!client || !client->Parent() || !client->Parent()->Parent()) return false;
    TEscherContainerRecord* shape = client->Parent();
    // Every record of the shape, so that no cache keeps a pointer into it.
    std::unordered_set<const TEscherRecord*> inside;
    std::vector<const TEscherRecord*> stack {shape};
    while (!stack.empty()) {
        const TEscherRecord* record = stack.back();
        stack.pop_back();
        inside.insert(record);
        if (auto* container = dynamic_cast<const TEscherContainerRecord*>(record)) {
            for (const auto& child : container->Children()) stack.push_back(child.get());
        }
    }
    auto gone = [&](const TEscherRecord* record) { return inside.count(record) > 0; };
    // The uses are given back while optCache_ still lists the shape's tables; after the next step
    // they could no longer be found.
    for (TEscherOPTRecord* opt : optCache_) {
        if (!gone(opt)) continue;
        for (TEscherBSERecord* bse : opt->Pictures) bse->RefCount--;
    }
    std::erase_if(optCache_, gone);
    std::erase_if(anchorCache_, gone);
    std::erase_if(shapeCache_, gone);
    std::erase_if(objCache_, gone);
    // The index holds pointers too, and objIndexed_ is a position in objCache_, which has just
    // shrunk. FindObjId builds both again on its next call.
    objIndex_.clear();
    objIndexed_ = 0;
    if (dg_ && dg_->Data.size() >= 4) {
        // The drawing's first long word counts its shapes; a count of 0 is left alone instead of
        // wrapping.
        uint32_t shapes = GetLongWord(dg_->Data.data(), 0);
        if (shapes > 0) SetLongWord(dg_->Data.data(), 0, shapes - 1);
    }
    // The returned owner is dropped, which destroys the shape and its object. It must come after
    // the caches are cleared.
    shape->Parent()->Remove(shape);
    return true;
}

namespace {

// Every record of a shape or group, in the order of the tree.
std::vector<TEscherRecord*> RecordsOf(TEscherContainerRecord& top)
{
    std::vector<TEscherRecord*> records;
    std::vector<TEscherRecord*> stack {&top};
    while (!stack.empty()) {
        TEscherRecord* record = stack.back();
        stack.pop_back();
        records.push_back(record);
        if (auto* container = dynamic_cast<TEscherContainerRecord*>(record)) {
            // Pushed last to first, so that the records come out in tree order; CopyShapes hands
            // out ids in that order.
            for (auto it = container->Children().rbegin(); it != container->Children().rend(); ++it)
                stack.push_back(it->get());
        }
    }
    return records;
}

// The client anchor of a shape, or of a group's own shape (its first child); null for none.
TEscherDataRecord* TopAnchor(const TEscherContainerRecord& top)
{
    const TEscherContainerRecord* shape = &top;
    if (top.Id() == erSpgrContainer) {
        if (top.Children().empty()) return nullptr;
        shape = dynamic_cast<const TEscherContainerRecord*>(top.Children().front().get());
        if (!shape || shape->Id() != erSpContainer) return nullptr;
    }
    auto* anchor = dynamic_cast<TEscherDataRecord*>(shape->FindRec(erClientAnchor));
    // A shorter anchor counts as none, so callers can read the row words at 6 and 14 without
    // checking.
    return anchor && anchor->Data.size() >= 18 ? anchor : nullptr;
}

// A copy of one record without its children; client data with a copy of its OBJ or TXO.
std::unique_ptr<TEscherRecord> CopyRecord(const TEscherRecord& record, TEscherContainerRecord* parent)
{
    // A container copy starts empty. Its size is the original's, which does no harm as writing
    // counts sizes anew.
    if (dynamic_cast<const TEscherContainerRecord*>(&record)) {
        return std::make_unique<TEscherContainerRecord>(record.Pre(), record.Id(), record.TotalDataSize(), parent);
    }
    const auto& atom = static_cast<const TEscherDataRecord&>(record);
    std::unique_ptr<TEscherDataRecord> made;
    if (const auto* client = dynamic_cast<const TEscherClientDataRecord*>(&atom)) {
        auto copy = std::make_unique<TEscherClientDataRecord>(atom.Pre(), atom.Id(), atom.TotalDataSize(), parent);
        if (const auto* object = dynamic_cast<const TMsObj*>(client->ClientData.get())) {
            // The object keeps its id and storage id for now; CopyShapes gives it new ones once
            // the copied tree is complete.
            copy->ClientData = object->Copy(object->ObjId());
        } else if (const auto* text = dynamic_cast<const TTXO*>(client->ClientData.get())) {
            copy->ClientData = text->Copy();
        }
        made = std::move(copy);
    } else if (const auto* opt = dynamic_cast<const TEscherOPTRecord*>(&atom)) {
        auto copy = std::make_unique<TEscherOPTRecord>(atom.Pre(), atom.Id(), atom.TotalDataSize(), parent);
        // The pointers are copied without raising the entries' RefCount; the caller has to count
        // them.
        copy->Pictures = opt->Pictures;
        copy->ShapeName = opt->ShapeName;
        made = std::move(copy);
    } else {
        made = std::make_unique<TEscherDataRecord>(atom.Pre(), atom.Id(), atom.TotalDataSize(), parent);
    }
    made->Data = atom.Data;
    return made;
}

}  // namespace

// Copies the top shapes and groups whose upper row lies in [first, last], moved by offset rows.
// The result pairs each original object id with that of its copy, so that records naming objects
// can follow. It works in two passes: first choose and check the limits, then build, number and
// file each copy.
std::vector<std::pair<uint16_t, uint16_t>> TDrawing::CopyShapes(int32_t first, int32_t last, int32_t offset,
                                                                TEmbeddedStorages* storages)
{
    std::vector<std::pair<uint16_t, uint16_t>> copied;
    // The drawing's record must hold the shape count at 0 and the last shape id at 4, as both are
    // continued here.
    if (!patriarch_ || !dg_ || dg_->Data.size() < 8) return copied;
    // The shapes and groups to copy, chosen before any copy is added; with them the number of
    // shape and object ids they take.
    std::vector<TEscherContainerRecord*> chosen;
    uint32_t shapeIds = 0, objectIds = 0;
    for (const auto& child : patriarch_->Children()) {
        auto* top = dynamic_cast<TEscherContainerRecord*>(child.get());
        if (!top || (top->Id() != erSpContainer && top->Id() != erSpgrContainer)) continue;
        TEscherDataRecord* anchor = TopAnchor(*top);
        if (!anchor) continue;
        // The upper corner alone decides: a shape that begins above first and reaches into the
        // range is not copied.
        const int32_t row = GetWord(anchor->Data.data(), 6);
        if (row < first || row > last) continue;
        bool copyable = true;
        uint32_t sp = 0, objects = 0;
        for (TEscherRecord* record : RecordsOf(*top)) {
            if (record->Id() == erSp) ++sp;
            auto* client = record->Id() == erClientData ? dynamic_cast<TEscherClientDataRecord*>(record) : nullptr;
            if (!client) continue;
            auto* object = dynamic_cast<TMsObj*>(client->ClientData.get());
            // One object that cannot be copied rules out the whole group, so no group arrives with
            // parts missing.
            copyable &= object != nullptr && object->CanCopy(storages);
            ++objects;
        }
        // A shape without its OBJ is not one the sheet shows.
        if (!copyable || objects == 0) continue;
        chosen.push_back(top);
        shapeIds += sp;
        objectIds += objects;
    }
    if (chosen.empty()) return copied;
    std::vector<uint8_t>& dg = dg_->Data;
    // Shape ids go on in the drawing's cluster of 1,024, object ids up to 65,535: checked before
    // anything is copied, so a failure leaves the drawing as it was.
    const uint32_t lastSpid = GetLongWord(dg.data(), 4);
    // The low 10 bits are the place within the cluster. A last id of 1,029 has place 5, and three
    // more shapes end at 8; from place 1,022 two more would reach 1,024 and fail.
    if ((lastSpid & 0x3FF) + shapeIds > 0x3FF || maxObjId_ + objectIds > 0xFFFF) {
        RaiseRec(rmTooManyEntries, static_cast<int>((lastSpid & 0x3FF) + shapeIds), 1023);
    }
    for (TEscherContainerRecord* top : chosen) {
        // The copy knows its future parent but joins it at the end of the round, when it is
        // complete.
        auto copy = std::make_unique<TEscherContainerRecord>(top->Pre(), top->Id(), top->TotalDataSize(), patriarch_);
        // The copy is built first, ids and storages given afterwards, walking both trees.
        std::vector<std::pair<const TEscherContainerRecord*, TEscherContainerRecord*>> pending {{top, copy.get()}};
        // Each pair is an original container and its copy still to be filled. All children of one
        // container are added in one go, so their order holds whichever pair is taken next.
        while (!pending.empty()) {
            auto [from, to] = pending.back();
            pending.pop_back();
            for (const auto& part : from->Children()) {
                std::unique_ptr<TEscherRecord> made = CopyRecord(*part, to);
                if (auto* container = dynamic_cast<TEscherContainerRecord*>(made.get())) {
                    pending.emplace_back(static_cast<const TEscherContainerRecord*>(part.get()), container);
                }
                to->Add(std::move(made));
            }
        }
        for (TEscherRecord* record : RecordsOf(*copy)) {
            auto* atom = dynamic_cast<TEscherDataRecord*>(record);
            if (!atom) continue;
            switch (atom->Id()) {
            case erSp: {
                // The last id is read from the drawing's record each time and written back below,
                // so shapes of one call get consecutive ids: after 1,029 come 1,030 and 1,031.
                const uint32_t spid = GetLongWord(dg.data(), 4) + 1;
                if (atom->Data.size() >= 4) SetLongWord(atom->Data.data(), 0, spid);
                SetLongWord(dg.data(), 0, GetLongWord(dg.data(), 0) + 1);
                SetLongWord(dg.data(), 4, spid);
                // The group's totals must follow each new id, or they would no longer cover the
                // ids in use.
                group_->CountShape(spid);
                shapeCache_.push_back(atom);
                break;
            }
            case erClientAnchor: {
                uint8_t* d = atom->Data.data();
                if (atom->Data.size() < 18) break;
                // The offset may be negative, so the rows are held within the sheet at both ends.
                SetWord(d, 6, static_cast<uint16_t>(std::clamp(GetWord(d, 6) + offset, 0, 65535)));
                SetWord(d, 14, static_cast<uint16_t>(std::clamp(GetWord(d, 14) + offset, 0, 65535)));
                anchorCache_.push_back(atom);
                break;
            }
            case erOPT: {
                auto* opt = static_cast<TEscherOPTRecord*>(atom);
                // Makes up for CopyRecord, which copied the pointers without counting them.
                for (TEscherBSERecord* bse : opt->Pictures) bse->RefCount++;
                if (!opt->Pictures.empty()) optCache_.push_back(opt);
                break;
            }
            case erClientData: {
                auto* client = static_cast<TEscherClientDataRecord*>(atom);
                auto* object = dynamic_cast<TMsObj*>(client->ClientData.get());
                if (!object) break;
                // Read before Renumber overwrites it; the returned pair needs both ids.
                const uint16_t original = object->ObjId();
                const uint16_t objId = static_cast<uint16_t>(maxObjId_ + 1);
                // A nonzero storage id occurs only in an embedded object, and CanCopy accepted
                // that one only with storages present, so the pointer is not null here. The copy
                // gets a storage of its own.
                object->Renumber(objId, object->StorageId() ? storages->Copy(object->StorageId()) : 0);
                maxObjId_ = objId;
                copied.emplace_back(original, objId);
                objCache_.push_back(client);
                break;
            }
            default:
                break;
            }
        }
        // Adding to the patriarch is possible here because chosen was gathered beforehand; no loop
        // runs over its children any more.
        patriarch_->Add(std::move(copy));
    }
    return copied;
}

// Gives each object a copy of its storage while its object id stays, so that two drawings do not
// share one. An object whose storage is not among those given keeps the id it has.
void TDrawing::CopyStorages(TEmbeddedStorages& storages)
{
    for (TEscherClientDataRecord* record : objCache_) {
        auto* obj = dynamic_cast<TMsObj*>(record->ClientData.get());
        if (obj && obj->StorageId() != 0 && storages.Has(obj->StorageId()))
            obj->Renumber(obj->ObjId(), storages.Copy(obj->StorageId()));
    }
}

// The charts of the drawing's objects in the order of objCache_. They still belong to their
// objects, so the pointers end with DeleteObject or the drawing.
std::vector<TChart*> TDrawing::Charts() const
{
    std::vector<TChart*> charts;
    for (TEscherClientDataRecord* record : objCache_) {
        auto* obj = dynamic_cast<TMsObj*>(record->ClientData.get());
        if (obj && obj->Chart()) charts.push_back(obj->Chart());
    }
    return charts;
}

// Gives a copied drawing a drawing id and shape ids of its own, and enters both in the group's
// record. That record holds the upper bound of shape ids at 0, the cluster count plus one at 4,
// the number of shapes at 8 and of drawings at 12; entries of 8 bytes follow, with a cluster's
// drawing id and its count of ids used.
void TDrawingGroup::AddCopiedDrawing(TDrawing& drawing)
{
    if (!drawing.dg_) return;
    if (!dgg_ || dgg_->Data.size() < 16) RaiseRec(rmFileInvalid);
    std::vector<uint8_t>& dgg = dgg_->Data;
    // Clusters of 1,024 shape ids, numbered from 1; the cluster list ends the record.
    uint32_t clusters = GetLongWord(dgg.data(), 4);
    uint32_t listed = clusters > 0 ? clusters - 1 : 0;
    // A cluster count larger than the record has room for is cut to the entries really there.
    if (16 + 8ull * listed > dgg.size()) listed = static_cast<uint32_t>((dgg.size() - 16) / 8);
    uint32_t drawingId = 0;
    for (uint32_t i = 0; i < listed; ++i) drawingId = std::max(drawingId, GetLongWord(dgg.data(), 16 + 8 * i));
    drawingId += 1;
    // The drawing id is written as the instance of the drawing's record, which has 12 bits.
    if (drawingId > 0xFFF) RaiseRec(rmTooManyEntries, static_cast<int>(drawingId), 0xFFF);
    // A copy of the pointer list, so sorting it leaves the drawing's cache in its own order.
    std::vector<TEscherDataRecord*> shapes = drawing.shapeCache_;
    std::stable_sort(shapes.begin(), shapes.end(), [](const TEscherDataRecord* a, const TEscherDataRecord* b) {
        uint32_t x = a->Data.size() >= 4 ? GetLongWord(a->Data.data(), 0) : 0;
        uint32_t y = b->Data.size() >= 4 ? GetLongWord(b->Data.data(), 0) : 0;
        return x < y;
    });
    // A drawing within one cluster keeps the low bits of its ids; a larger one is numbered in order.
    bool oneCluster = true;
    for (const TEscherDataRecord* shape : shapes) {
        if (shape->Data.size() >= 4 && shapes.front()->Data.size() >= 4 &&
            GetLongWord(shape->Data.data(), 0) >> 10 != GetLongWord(shapes.front()->Data.data(), 0) >> 10) {
            oneCluster = false;
        }
    }
    // 2,500 shapes, for example, take 2,500 / 1,024 + 1 = 3 clusters.
    const uint32_t needed = oneCluster ? 1 : static_cast<uint32_t>(shapes.size() / 1024 + 1);
    const uint32_t first = listed + 1;
    std::vector<uint32_t> used(needed, 0);
    uint32_t maxId = 0;
    for (size_t i = 0; i < shapes.size(); ++i) {
        if (shapes[i]->Data.size() < 4) continue;
        uint32_t old = GetLongWord(shapes[i]->Data.data(), 0);
        uint32_t low = oneCluster ? (old & 0x3FF) : static_cast<uint32_t>(i % 1024);
        uint32_t cluster = oneCluster ? 0 : static_cast<uint32_t>(i / 1024);
        // The cluster number stands above the low 10 bits. With first 3 in a drawing of one
        // cluster, old id 0x405 keeps its 5 and becomes 0xC05.
        uint32_t id = ((first + cluster) << 10) | low;
        SetLongWord(shapes[i]->Data.data(), 0, id);
        // Place numbers start at 0, so the count used is the highest place plus one.
        used[cluster] = std::max(used[cluster], low + 1);
        maxId = std::max(maxId, id);
    }
    drawing.dg_->SetInstance(static_cast<uint16_t>(drawingId));
    // CopyShapes goes on numbering from this last id.
    if (drawing.dg_->Data.size() >= 8) SetLongWord(drawing.dg_->Data.data(), 4, maxId);
    uint32_t shapeCount = drawing.dg_->Data.size() >= 4 ? GetLongWord(drawing.dg_->Data.data(), 0) : 0;
    for (uint32_t i = 0; i < needed; ++i) {
        uint8_t entry[8];
        SetLongWord(entry, 0, drawingId);
        SetLongWord(entry, 4, used[i]);
        // Each new entry goes directly behind those listed, so that an entry's place gives its
        // cluster number.
        dgg.insert(dgg.begin() + static_cast<ptrdiff_t>(16 + 8 * (listed + i)), entry, entry + 8);
    }
    SetLongWord(dgg.data(), 0, std::max(GetLongWord(dgg.data(), 0), maxId + 1));
    // Stored as one more than the number of clusters: with 2 listed and 1 added, first is 3 and
    // the value 4.
    SetLongWord(dgg.data(), 4, first + needed);
    SetLongWord(dgg.data(), 8, GetLongWord(dgg.data(), 8) + shapeCount);
    SetLongWord(dgg.data(), 12, GetLongWord(dgg.data(), 12) + 1);
}

// Enters one new shape id in the group's record: the upper bound, the number of shapes and the use
// of the id's cluster. Without a usable record it does nothing.
void TDrawingGroup::CountShape(uint32_t spid)
{
    if (!dgg_ || dgg_->Data.size() < 16) return;
    std::vector<uint8_t>& dgg = dgg_->Data;
    SetLongWord(dgg.data(), 0, std::max(GetLongWord(dgg.data(), 0), spid + 1));
    SetLongWord(dgg.data(), 8, GetLongWord(dgg.data(), 8) + 1);
    // The cluster of the id counts the ids used in it.
    const size_t at = 16 + 8 * static_cast<size_t>((spid >> 10) - 1) + 4;
    // Cluster numbers start at 1; for 0 the place worked out above is meaningless and must not be
    // used. Id 1,029 is place 5 of cluster 1, so the long word at 20 becomes at least 6.
    if ((spid >> 10) >= 1 && at + 4 <= dgg.size()) {
        SetLongWord(dgg.data(), at, std::max(GetLongWord(dgg.data(), at), (spid & 0x3FF) + 1));
    }
}

// Allows a new load. Drawings point to entries of this tree and their destructor writes to them,
// so they must be gone before the group is cleared.
void TDrawingGroup::Clear()
{
    bstore_ = nullptr;
    dgg_ = nullptr;
    root_.reset();
}

// Gives back the picture uses of this drawing. The entries belong to the group's tree, which
// therefore has to outlive the drawing.
TDrawing::~TDrawing()
{
    for (TEscherOPTRecord* opt : optCache_) {
        for (TEscherBSERecord* bse : opt->Pictures) bse->RefCount--;
    }
}

void TDrawing::LoadFromStream(TStream& stream, std::unique_ptr<TBaseRecord> first, TSST& sst)
{
    if (root_) RaiseRec(rmFileInvalid);
    TEscherLoader loader(stream, std::move(first), xrMSODRAWING, &sst);
    loader.LoadSheet(*this);
    // Shapes are kept by ascending id, whatever their order in the tree; a record too short for an
    // id counts as 0.
    std::stable_sort(shapeCache_.begin(), shapeCache_.end(),
                     [](const TEscherDataRecord* a, const TEscherDataRecord* b) {
                         uint32_t x = a->Data.size() >= 4 ? GetLongWord(a->Data.data(), 0) : 0;
                         uint32_t y = b->Data.size() >= 4 ? GetLongWord(b->Data.data(), 0) : 0;
                         return x < y;
                     });
}

TEscherClientDataRecord* TDrawing::FindObjId(uint16_t objId) const
{
    // Every note looks its object up: an index keeps a sheet of many notes linear.
    for (; objIndexed_ < objCache_.size(); ++objIndexed_) {
        TEscherClientDataRecord* record = objCache_[objIndexed_];
        // Takes in only objects added since the last call, so CopyShapes need not touch the index.
        // When two objects have the same id, emplace keeps the first.
        if (record->ClientData) objIndex_.emplace(record->ClientData->ObjId(), record);
    }
    auto it = objIndex_.find(objId);
    return it == objIndex_.end() ? nullptr : it->second;
}

// The index counts property tables with at least one resolved picture, in the order of optCache_;
// deleting a shape moves later ones up.
const TEscherOPTRecord& TDrawing::Opt(int32_t index) const
{
    if (index < 0 || index >= PictureCount()) {
        RaiseRec(rmIndexOutOfRange, index, "Picture", 0, PictureCount() - 1);
    }
    return *optCache_[static_cast<size_t>(index)];
}

namespace {

// A bitmap file header for a device-independent bitmap: its size and where its pixels start.
std::vector<uint8_t> BitmapFileHeader(const uint8_t* dib, size_t size)
{
    uint64_t offset = 14;
    if (size >= 4) {
        uint32_t headerSize = GetLongWord(dib, 0);
        uint64_t palette = 0;
        // The 12-byte header has palette entries of 3 bytes: at 8 bits that makes 768 bytes, and
        // the pixels start at 14 + 12 + 768 = 794.
        if (headerSize == 12 && size >= 12) {
            uint16_t bits = GetWord(dib, 10);
            if (bits <= 8) palette = 3ull << bits;
        } else if (headerSize >= 40 && size >= 40) {
            uint16_t bits = GetWord(dib, 14);
            uint32_t compression = GetLongWord(dib, 16), used = GetLongWord(dib, 32);
            // Longer headers use 4 bytes per colour and may state how many there are; 0 means all
            // the depth allows. At 8 bits this gives 1,024 bytes and a start at 14 + 40 + 1,024 =
            // 1,078.
            palette = 4ull * (used ? used : (bits <= 8 ? 1ull << bits : 0));
            if (headerSize == 40 && compression == 3) palette += 12;  // colour masks after the header
        }
        // Damaged header values cannot place the pixels beyond the end of the file.
        offset = std::min<uint64_t>(14ull + headerSize + palette, 14ull + size);
    }
    std::vector<uint8_t> header(14, 0);
    header[0] = 'B';
    header[1] = 'M';
    SetLongWord(header.data(), 2, static_cast<uint32_t>(14 + size));
    SetLongWord(header.data(), 10, static_cast<uint32_t>(offset));
    return header;
}

// The metafile kept behind its 34-byte header in the picture store (its size, bounds, size in
// EMUs, stored size, compression, filter): inflated when kept deflated. A stream that does not
// inflate, or would grow past 256 MB, is damage.
std::vector<uint8_t> StoredMetafile(const uint8_t* data, size_t size)
{
    if (size < 34) RaiseRec(rmEscherProcessing);
    // The stored size is trusted no further than the bytes present.
    const size_t saved = std::min<size_t>(GetLongWord(data, 28), size - 34);
    const uint8_t* body = data + 34;
    if (data[32] != 0) return {body, body + saved};
    constexpr size_t kCeiling = size_t(256) << 20;
    z_stream zs {};
    if (inflateInit(&zs) != Z_OK) RaiseRec(rmEscherProcessing);
    zs.next_in = const_cast<Bytef*>(body);
    zs.avail_in = static_cast<uInt>(saved);
    std::vector<uint8_t> out;
    int rc = Z_OK;
    // Each round offers 64 KB more room and then trims the buffer to what was written. Input that
    // ends too early makes inflate report an error, which ends the loop.
    while (rc == Z_OK && out.size() < kCeiling) {
        const size_t at = out.size();
        out.resize(at + 65536);
        zs.next_out = out.data() + at;
        zs.avail_out = 65536;
        rc = inflate(&zs, Z_NO_FLUSH);
        out.resize(at + 65536 - zs.avail_out);
    }
    inflateEnd(&zs);
    // Anything but a proper end of the stream fails, including a loop that stopped at the ceiling
    // with rc still Z_OK. The zlib state is released before that.
    if (rc != Z_STREAM_END) RaiseRec(rmEscherProcessing);
    return out;
}

bool HasTwoIdentifiers(uint16_t instance)
{
    // Each is one above the instance BlipRecord writes for that format, and means that a second
    // 16-byte identifier stands before the data.
    return instance == 0x3D5 || instance == 0x217 || instance == 0x46B || instance == 0x6E1 || instance == 0x7A9;
}

}  // namespace

TXlsPictureKind TDrawing::GetPictureKind(int32_t index) const
{
    const TEscherOPTRecord& opt = Opt(index);
    // A table that names several pictures has no single kind, so it fails instead of picking one.
    if (opt.Pictures.size() != 1) RaiseRec(rmEscherProcessing);
    const std::vector<uint8_t>& bse = opt.Pictures[0]->Data;
    if (bse.size() < 36) RaiseRec(rmEscherProcessing);
    switch (bse[0]) {
    case 2:
        return xpEMF;
    case 3:
        return xpWMF;
    case 5:
        return xpJPEG;
    case 6:
        return xpPNG;
    case 7:
        return xpDIB;
    default:
        return xpOther;
    }
}

void TDrawing::GetPicture(int32_t index, TStream& stream, TXlsPictureKind& kind) const
{
    kind = GetPictureKind(index);
    const std::vector<uint8_t>& bse = Opt(index).Pictures[0]->Data;
    // The picture record follows the entry's fixed part and its name.
    size_t blip = 36 + static_cast<size_t>(bse[33]);
    if (blip + 8 > bse.size()) RaiseRec(rmEscherProcessing);
    uint16_t instance = static_cast<uint16_t>(GetWord(bse.data(), blip) >> 4);
    // The size the picture record states is cut to the bytes the entry has.
    uint64_t blipSize = std::min<uint64_t>(GetLongWord(bse.data(), blip + 4), bse.size() - blip - 8);
    size_t start = blip + 8 + (HasTwoIdentifiers(instance) ? 32 : 16);
    // Bitmap formats have one more byte before the data, the 0xFF BlipRecord writes. A PNG with
    // one identifier in an entry without a name starts at 36 + 8 + 16 + 1 = 61.
    if (kind == xpJPEG || kind == xpPNG || kind == xpDIB) start += 1;
    size_t end = blip + 8 + static_cast<size_t>(blipSize);
    if (start > end) RaiseRec(rmEscherProcessing);
    if (kind == xpEMF || kind == xpWMF) {
        const std::vector<uint8_t> metafile = StoredMetafile(bse.data() + start, end - start);
        if (!metafile.empty()) stream.WriteBuffer(metafile.data(), static_cast<int64_t>(metafile.size()));
        return;
    }
    // The store keeps such a bitmap without a file header, so one is made and written first.
    if (kind == xpDIB) {
        std::vector<uint8_t> header = BitmapFileHeader(bse.data() + start, end - start);
        stream.WriteBuffer(header.data(), static_cast<int64_t>(header.size()));
    }
    if (end > start) stream.WriteBuffer(bse.data() + start, static_cast<int64_t>(end - start));
}

namespace {

// The picture record of an entry: its type, instance and payload.
std::vector<uint8_t> BlipRecord(std::span<const uint8_t> data, TXlsPictureKind kind, const ov::TMD5Digest& uid)
{
    // Both tables are indexed by the picture kind and must follow the order of that enumeration,
    // as must kWindowsType in AssignPicture.
    static const uint16_t kType[] = {0xF01A, 0xF01B, 0xF01D, 0xF01E, 0xF01F, 0xF019};
    static const uint16_t kInstance[] = {0x3D4, 0x216, 0x46A, 0x6E0, 0x7A8, 0};
    std::vector<uint8_t> payload(uid.begin(), uid.end());
    if (kind == xpEMF || kind == xpWMF) {
        // The metafile header: sizes, bounds, and the deflated data after it.
        uLongf packed = compressBound(static_cast<uLong>(data.size()));
        std::vector<uint8_t> deflated(packed);
        if (compress2(deflated.data(), &packed, data.data(), static_cast<uLong>(data.size()), Z_BEST_COMPRESSION) !=
            Z_OK) {
            RaiseRec(rmEscherProcessing);
        }
        // compress2 has replaced the capacity in packed by the real length.
        deflated.resize(packed);
        int32_t bounds[4] = {0, 0, 0, 0};
        if (kind == xpEMF && data.size() >= 24) {
            for (int i = 0; i < 4; ++i) bounds[i] = static_cast<int32_t>(GetLongWord(data.data(), 8 + 4 * i));
        } else if (kind == xpWMF && data.size() >= 14 && GetLongWord(data.data(), 0) == 0x9AC6CDD7u) {
            // The words are signed; the cast keeps bounds left of or above the origin negative.
            for (int i = 0; i < 4; ++i) bounds[i] = static_cast<int16_t>(GetWord(data.data(), 6 + 2 * i));
        }
        uint8_t header[34] = {};
        SetLongWord(header, 0, static_cast<uint32_t>(data.size()));
        for (int i = 0; i < 4; ++i) SetLongWord(header, 4 + 4 * i, static_cast<uint32_t>(bounds[i]));
        // The size in EMUs; bounds from a damaged header must not overflow it.
        auto emu = [](int64_t from, int64_t to) {
            // A width of 100 gives 1,270,000; reversed bounds give 0 and huge ones the largest
            // signed 32-bit value.
            return static_cast<uint32_t>(std::clamp<int64_t>((to - from) * 12700, 0, INT32_MAX));
        };
        SetLongWord(header, 20, emu(bounds[0], bounds[2]));
        SetLongWord(header, 24, emu(bounds[1], bounds[3]));
        SetLongWord(header, 28, static_cast<uint32_t>(deflated.size()));
        header[32] = 0;  // deflate
        header[33] = 0xFE;  // no filter
        payload.insert(payload.end(), header, header + 34);
        payload.insert(payload.end(), deflated.begin(), deflated.end());
    } else {
        // GetPicture skips this byte for the same three kinds, so the two must change together.
        if (kind == xpJPEG || kind == xpPNG || kind == xpDIB) payload.push_back(0xFF);
        payload.insert(payload.end(), data.begin(), data.end());
    }
    std::vector<uint8_t> record(8);
    SetWord(record.data(), 0, static_cast<uint16_t>(kInstance[kind] << 4));
    SetWord(record.data(), 2, kType[kind]);
    SetLongWord(record.data(), 4, static_cast<uint32_t>(payload.size()));
    record.insert(record.end(), payload.begin(), payload.end());
    return record;
}

}  // namespace

// Gives the picture at index new data. It builds a complete store entry, reuses an equal one or
// adds it, points the shape's property at it and moves one use from the old entry to the new.
// Other shapes showing the old picture keep it.
void TDrawing::AssignPicture(int32_t index, std::span<const uint8_t> data, TXlsPictureKind kind)
{
    TEscherOPTRecord& opt = const_cast<TEscherOPTRecord&>(Opt(index));
    TEscherContainerRecord* bstore = group_ ? group_->bstore_ : nullptr;
    if (opt.Pictures.size() != 1 || !bstore || kind < xpEMF || kind > xpOther) RaiseRec(rmEscherProcessing);
    // A bitmap is stored without the file header a reader puts in front of it.
    if (kind == xpDIB && data.size() >= 14 && data[0] == 'B' && data[1] == 'M') data = data.subspan(14);
    // Made after the file header is cut off, so a bitmap given with or without it has the same
    // identifier and can share an entry.
    ov::TMD5Digest uid = ov::TMD5::Digest(data);
    std::vector<uint8_t> blip = BlipRecord(data, kind, uid);
    static const uint8_t kWindowsType[] = {2, 3, 5, 6, 7, 1};
    // The fixed part of 36 bytes. The name length at 33 stays 0, so the picture record starts at
    // 36, where GetPicture looks; the use count at 24 stays 0 until adjust raises it.
    std::vector<uint8_t> entry(36, 0);
    entry[0] = kWindowsType[kind];
    entry[1] = 4;
    std::copy(uid.begin(), uid.end(), entry.begin() + 2);
    SetWord(entry.data(), 18, 0xFF);
    SetLongWord(entry.data(), 20, static_cast<uint32_t>(blip.size()));
    entry.insert(entry.end(), blip.begin(), blip.end());

    // An equal entry is shared (reference count aside).
    TEscherBSERecord* target = nullptr;
    uint32_t position = 0;
    for (size_t i = 0; i < bstore->Children().size(); ++i) {
        // Bytes 24 to 27 are left out of the comparison because they count uses, which differ
        // between entries of the same picture.
        auto* bse = dynamic_cast<TEscherBSERecord*>(bstore->Children()[i].get());
        if (bse && bse->Data.size() == entry.size() &&
            std::equal(entry.begin(), entry.begin() + 24, bse->Data.begin()) &&
            std::equal(entry.begin() + 28, entry.end(), bse->Data.begin() + 28)) {
            target = bse;
            position = static_cast<uint32_t>(i + 1);
            break;
        }
    }
    if (!target) {
        // The instance repeats the entry's type above version 2, so a PNG of type 6 gives 0x62.
        auto bse = std::make_unique<TEscherBSERecord>(static_cast<uint16_t>((kWindowsType[kind] << 4) | 2), erBSE,
                                                      static_cast<uint32_t>(entry.size()), bstore);
        bse->Data = std::move(entry);
        target = bse.get();
        bstore->Add(std::move(bse));
        position = static_cast<uint32_t>(bstore->Children().size());
    }
    TEscherBSERecord* old = opt.Pictures[0];
    // The shape shows this very picture already, and nothing was added in that case, so no count
    // may change.
    if (old == target) return;
    // The property that named the old entry names the new one.
    uint32_t oldPosition = 0;
    for (size_t i = 0; i < bstore->Children().size(); ++i) {
        if (bstore->Children()[i].get() == old) oldPosition = static_cast<uint32_t>(i + 1);
    }
    for (size_t i = 0; i < opt.Instance() && 6 * i + 6 <= opt.Data.size(); ++i) {
        uint16_t pid = GetWord(opt.Data.data(), 6 * i);
        // A complex property's value is a length that might equal the old position by chance, so
        // those are left out.
        if (!(pid & 0x8000) && (pid & 0x4000) && GetLongWord(opt.Data.data(), 6 * i + 2) == oldPosition) {
            SetLongWord(opt.Data.data(), 6 * i + 2, position);
        }
    }
    // Keeps the count in memory and the one stored at byte 24 in step.
    auto adjust = [](TEscherBSERecord& bse, int32_t delta) {
        bse.RefCount += delta;
        if (bse.Data.size() >= 28)
            SetLongWord(bse.Data.data(), 24, static_cast<uint32_t>(GetLongWord(bse.Data.data(), 24) + delta));
    };
    // The old entry stays in the store even when no use is left: taking it out would shift the
    // positions by which other tables name their pictures.
    adjust(*old, -1);
    adjust(*target, +1);
    opt.Pictures[0] = target;
}

std::u16string TDrawing::GetPictureName(int32_t index) const
{
    return Opt(index).ShapeName;
}

// Gives 18 bytes in any case: zeros without an anchor, and a shorter anchor filled up with zeros.
std::vector<uint8_t> TDrawing::GetAnchor(int32_t index) const
{
    std::vector<uint8_t> anchor(18, 0);
    const TEscherOPTRecord& opt = Opt(index);
    if (opt.Parent()) {
        if (auto* record = dynamic_cast<TEscherDataRecord*>(opt.Parent()->FindRec(erClientAnchor))) {
            std::copy_n(record->Data.begin(), std::min<size_t>(18, record->Data.size()), anchor.begin());
        }
    }
    return anchor;
}

int32_t TDrawing::GetPictureRow(int32_t index) const
{
    // The word at 6 is the upper row; a picture without an anchor thus reports row 0.
    return GetWord(GetAnchor(index).data(), 6);
}

}  // namespace ov::xlsrec
