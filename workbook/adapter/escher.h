// The office drawing layer: the drawing group of a workbook and the drawing of each worksheet,
// rebuilt as trees of drawing records from the BIFF records that carry them.
#pragma once
#include "workbook/adapter/base_record.h"

#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <string>
#include <vector>

namespace ov {
class TStream;
}

namespace ov::xlsrec {

class TSST;
class TChart;
class TEscherContainerRecord;
class TEscherBSERecord;
class TEscherOPTRecord;
class TEscherClientDataRecord;
class TDrawingGroup;
class TDrawing;

// Containers nest at most this deep; a deeper one is a damaged file.
constexpr size_t kMaxEscherDepth = 64;

enum : uint16_t {
    erDggContainer = 0xF000,
    erBStoreContainer = 0xF001,
    erDgContainer = 0xF002,
    erSpgrContainer = 0xF003,
    erSpContainer = 0xF004,
    erSolverContainer = 0xF005,
    erDgg = 0xF006,
    erBSE = 0xF007,
    erDg = 0xF008,
    erSp = 0xF00A,
    erOPT = 0xF00B,
    erClientTextbox = 0xF00D,
    erClientAnchor = 0xF010,
    erClientData = 0xF011,
};

// One drawing record: header fields and its place in the tree.
class TEscherRecord {
public:
    TEscherRecord(uint16_t pre, uint16_t id, uint32_t size, TEscherContainerRecord* parent);
    TEscherRecord(const TEscherRecord&) = delete;
    TEscherRecord& operator=(const TEscherRecord&) = delete;
    virtual ~TEscherRecord() = default;

    uint16_t Pre() const { return pre_; }
    uint16_t Instance() const { return static_cast<uint16_t>(pre_ >> 4); }
    void SetInstance(uint16_t instance) { pre_ = static_cast<uint16_t>((instance << 4) | (pre_ & 0x0F)); }
    uint16_t Id() const { return id_; }
    uint32_t TotalDataSize() const { return totalDataSize_; }
    // Header and payload.
    uint64_t TotalSizeNoSplit() const { return 8ull + totalDataSize_; }
    TEscherContainerRecord* Parent() const { return parent_; }

private:
    uint16_t pre_;
    uint16_t id_;
    uint32_t totalDataSize_;
    TEscherContainerRecord* parent_;
};

class TEscherContainerRecord : public TEscherRecord {
public:
    using TEscherRecord::TEscherRecord;
    const std::vector<std::unique_ptr<TEscherRecord>>& Children() const { return children_; }
    void Add(std::unique_ptr<TEscherRecord> child) { children_.push_back(std::move(child)); }
    // Takes a child out of the container; null when it is not one of its children.
    std::unique_ptr<TEscherRecord> Remove(const TEscherRecord* child);
    // The first child of that type, or null.
    TEscherRecord* FindRec(uint16_t id) const;
    uint64_t LoadedDataSize = 0;

private:
    std::vector<std::unique_ptr<TEscherRecord>> children_;
};

class TEscherDataRecord : public TEscherRecord {
public:
    using TEscherRecord::TEscherRecord;
    std::vector<uint8_t> Data;
};

// A picture-store entry; RefCount counts the property tables of loaded sheets that show it.
class TEscherBSERecord : public TEscherDataRecord {
public:
    using TEscherDataRecord::TEscherDataRecord;
    int32_t RefCount = 0;
};

// A property table; the pictures it names (resolved when loaded) and the shape name.
class TEscherOPTRecord : public TEscherDataRecord {
public:
    using TEscherDataRecord::TEscherDataRecord;
    std::vector<TEscherBSERecord*> Pictures;
    std::u16string ShapeName;
};

// What an OBJ or a TXO record adds to a shape.
class TBaseClientData {
public:
    virtual ~TBaseClientData() = default;
    virtual uint16_t ObjId() const { return 0; }
    // Its records, written right after the drawing bytes of its atom.
    virtual void SaveToStream(TStream& stream) const = 0;
};

// The storages of embedded objects, kept beside the workbook stream (named "MBD" and their id
// in eight hexadecimal digits).
class TEmbeddedStorages {
public:
    virtual ~TEmbeddedStorages() = default;
    virtual bool Has(uint32_t id) const = 0;
    // Copies the storage of that id under a new id, which it returns.
    virtual uint32_t Copy(uint32_t id) = 0;
};

// The OBJ record of a shape, the CONTINUE records it carried, and an embedded chart.
class TMsObj : public TBaseClientData {
public:
    TMsObj(std::unique_ptr<TBaseRecord> obj, TStream& stream, TSST& sst);
    ~TMsObj() override;
    // A copy with another object id, a chart with a copy of its records, an embedded object
    // naming the storage given (copied by the caller). The CONTINUE records the OBJ carried are
    // not copied: they hold drawing bytes, which are in the tree and written from there.
    std::unique_ptr<TMsObj> Copy(uint16_t objId, uint32_t storageId = 0) const;
    // Whether a copy can stand on its own: any object but a control or an embedded object whose
    // storage is not among those given (null: none).
    bool CanCopy(const TEmbeddedStorages* storages) const;
    // Gives the object another id and, when not 0, another storage id.
    void Renumber(uint16_t objId, uint32_t storageId);
    // The storage id of an embedded object whose data is a storage of the file, 0 for none.
    uint32_t StorageId() const;
    uint16_t ObjId() const override;
    // The OBJ, then the chart section of a chart object.
    void SaveToStream(TStream& stream) const override;
    const TObjRecord& Obj() const { return *obj_; }
    TContinueRecord* RemainingData() const { return remaining_.get(); }
    TChart* Chart() const { return chart_.get(); }
    bool IsEmbeddedObject() const { return embedded_; }

private:
    explicit TMsObj(std::unique_ptr<TObjRecord> obj);
    std::unique_ptr<TObjRecord> obj_;
    std::unique_ptr<TContinueRecord> remaining_;
    std::unique_ptr<TChart> chart_;
    bool embedded_ = false;
    // Where the storage id lies in the OBJ's body, 0 for none.
    size_t storageAt_ = 0;
};

// The TXO record of a text box or comment with the CONTINUE records holding its text.
class TTXO : public TBaseClientData {
public:
    explicit TTXO(std::unique_ptr<TBaseRecord> txo);
    std::u16string GetText() const;
    // Replaces the text: its characters (16-bit when any needs it) in CONTINUE records that
    // each start with their flag byte, then a record of two formatting runs; an empty text
    // has no CONTINUE records.
    void SetText(const std::u16string& text);
    void SaveToStream(TStream& stream) const override { txo_->SaveToStream(stream); }
    const TTXORecord& Txo() const { return *txo_; }
    std::unique_ptr<TTXO> Copy() const { return std::make_unique<TTXO>(txo_->Clone()); }

private:
    std::unique_ptr<TTXORecord> txo_;
};

class TEscherClientDataRecord : public TEscherDataRecord {
public:
    using TEscherDataRecord::TEscherDataRecord;
    std::unique_ptr<TBaseClientData> ClientData;
};

// The drawing group: the picture store shared by the sheets.
class TDrawingGroup {
public:
    // 65203 when the group is loaded already or its records break off.
    void LoadFromStream(TStream& stream, std::unique_ptr<TBaseRecord> first);
    bool Loaded() const { return root_ != nullptr; }
    // The tree in an MSODRAWINGGROUP and its CONTINUE records; nothing when none was loaded.
    void SaveToStream(TStream& stream) const;
    TEscherContainerRecord* BStore() const { return bstore_; }
    void Clear();
    // Gives a drawing copied from another sheet a drawing id and shape ids of its own, and
    // counts them in the group (65203 without a group record).
    void AddCopiedDrawing(TDrawing& drawing);
    // Counts a shape id given out in a sheet's drawing.
    void CountShape(uint32_t spid);

private:
    friend class TEscherLoader;
    friend class TDrawing;  // a sheet's pictures go into the group's picture store
    std::unique_ptr<TEscherContainerRecord> root_;
    TEscherContainerRecord* bstore_ = nullptr;
    TEscherDataRecord* dgg_ = nullptr;
};

// The picture of a shape: its kind (0 EMF, 1 WMF, 2 JPEG, 3 PNG, 4 DIB, 5 other).
enum TXlsPictureKind : int32_t { xpEMF = 0, xpWMF = 1, xpJPEG = 2, xpPNG = 3, xpDIB = 4, xpOther = 5 };

// The drawing of one worksheet with its caches.
class TDrawing {
public:
    explicit TDrawing(TDrawingGroup* group) : group_(group) { }
    ~TDrawing();
    // Loads the tree that starts in this MSODRAWING record, taking the OBJ and TXO records that
    // follow client data from the stream; 65203 when the sheet has a drawing already.
    void LoadFromStream(TStream& stream, std::unique_ptr<TBaseRecord> first, TSST& sst);
    bool Loaded() const { return root_ != nullptr; }
    // The tree in MSODRAWING records, each client data's records after its atom.
    void SaveToStream(TStream& stream) const;
    // Moves anchors as rows are inserted (count > 0) or deleted at position: move-and-size
    // anchors move each row at or after it, move-only ones (or all when forced) move as a whole.
    void ArrangeInsert(int32_t position, int32_t count, bool forceMove);

    // The client-data record of that object id, or null.
    TEscherClientDataRecord* FindObjId(uint16_t objId) const;
    // Removes the shape of that object id with its records (a note's box); false without one.
    bool DeleteObject(uint16_t objId);
    // Copies the shapes and groups whose anchor starts in rows [first, last] offset rows further
    // down (both anchor rows move by the offset, whatever the anchor's kind; the shapes inside a
    // group keep their places in it), with new shape and object ids; charts with copies of
    // their records, embedded objects with copies of their storages. Controls, and embedded
    // objects whose storage is not among those given, stay behind with the group holding them.
    // Returns the object ids of the copies by the ids of their originals (notes follow them);
    // 65214 when the drawing has no shape ids left.
    std::vector<std::pair<uint16_t, uint16_t>> CopyShapes(int32_t first, int32_t last, int32_t offset,
                                                          TEmbeddedStorages* storages = nullptr);
    // Gives each embedded object whose storage is among those given a copy of that storage
    // (a copied sheet's objects would otherwise share the original's).
    void CopyStorages(TEmbeddedStorages& storages);
    // The charts embedded in the drawing.
    std::vector<TChart*> Charts() const;
    int32_t PictureCount() const { return static_cast<int32_t>(optCache_.size()); }
    // Writes picture index into the stream: a metafile as it was made (inflated, without the
    // store's header), a bitmap with a file header. 65168 unless its shape shows exactly one
    // picture, or for a metafile that does not inflate.
    void GetPicture(int32_t index, TStream& stream, TXlsPictureKind& kind) const;
    TXlsPictureKind GetPictureKind(int32_t index) const;
    std::u16string GetPictureName(int32_t index) const;
    // Replaces the image of picture index: a picture-store entry identified by the MD5 of the
    // data (an equal one is shared); metafiles are stored compressed behind their header, a
    // bitmap without its file header. 65168 unless the shape shows exactly one picture.
    void AssignPicture(int32_t index, std::span<const uint8_t> data, TXlsPictureKind kind);
    // The 18 bytes of the shape's client anchor, zero without one.
    std::vector<uint8_t> GetAnchor(int32_t index) const;
    int32_t GetPictureRow(int32_t index) const;

private:
    friend class TEscherLoader;
    friend class TDrawingGroup;  // numbers a copied drawing
    const TEscherOPTRecord& Opt(int32_t index) const;

    TDrawingGroup* group_;
    std::unique_ptr<TEscherContainerRecord> root_;
    TEscherDataRecord* dg_ = nullptr;
    TEscherContainerRecord* solver_ = nullptr;
    TEscherContainerRecord* patriarch_ = nullptr;
    uint16_t maxObjId_ = 0;
    std::vector<TEscherDataRecord*> anchorCache_;
    std::vector<TEscherDataRecord*> shapeCache_;
    std::vector<TEscherClientDataRecord*> objCache_;
    std::vector<TEscherOPTRecord*> optCache_;
    // Object id to client data, made on the first lookup (the first of equal ids wins).
    mutable std::unordered_map<uint16_t, TEscherClientDataRecord*> objIndex_;
    mutable size_t objIndexed_ = 0;
};

}  // namespace ov::xlsrec
