// TEscherGroup and TMSOPictures: the workbook's drawing group with its clusters and its
// picture store.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "workbook/reader/md4.h"
#include "workbook/reader/mso_records.h"

namespace ov {
class TBitmap;
class TMetafile;
}  // namespace ov

namespace ov::xls {

class TEscherDrawing;

// Picture kinds: the office drawing BLIP types.
inline constexpr uint8_t pkNone = 0;
inline constexpr uint8_t pkEMF = 2;
inline constexpr uint8_t pkWMF = 3;
inline constexpr uint8_t pkPICT = 4;
inline constexpr uint8_t pkJPEG = 5;
inline constexpr uint8_t pkPNG = 6;
inline constexpr uint8_t pkDIB = 7;

// One picture of the store.
class TMSOPicture {
public:
    explicit TMSOPicture(int32_t id) : id_(id) { }

    // The collection ID: the position of its BSE when read, including empty entries.
    int32_t ID() const { return id_; }
    std::string DisplayName() const { return "Picture " + std::to_string(id_); }

    uint8_t Kind() const { return kind_; }
    // Picture bytes: inflated for a metafile read from a workbook, deflated for one added
    // from a file (Compressed()).
    const std::vector<uint8_t>& Data() const { return data_; }
    // Bytes of the picture; for a compressed metafile its uncompressed size.
    uint32_t Size() const { return size_; }
    bool Compressed() const { return compressed_; }
    uint32_t CompressedSize() const { return compressedSize_; }
    uint32_t RefCount() const { return refCount_; }
    const TMD4Digest& Identity() const { return identity_; }
    int32_t BlipIndex() const { return blipIndex_; }
    const std::u16string& Filename() const { return filename_; }

    // One BSE from the picture store; left counts down what the BStore has left. False for an
    // empty entry.
    bool ReadBSE(TMsoSource& source, int64_t& left);
    // The BSE with its BLIP, as ReadBSE reads it back.
    void WriteBSE(TMsoWriter& out) const;
    uint32_t BSESize() const;

    // Adds the picture in the file (UTF-8 path); the file name decides the kind. Fails with
    // "A picture with this name already exists." when the store has the name.
    void LoadFromFile(const std::string& path);

    // Kinds 2 and 3: loads the metafile; true when it then has a positive size.
    bool LoadIntoMetafile(TMetafile& metafile) const;
    // Kinds 5, 6 and 7: the decoded pixels over white; true when the bitmap then has a
    // positive size; a failure leaves it 0 x 0.
    bool LoadIntoBitmap(TBitmap& bitmap) const;

    void CalcIdentity();

private:
    friend class TEscherGroup;
    // The picture's own bytes: compressed metafiles inflated.
    bool PictureBytes(std::vector<uint8_t>& bytes) const;

    int32_t id_;
    class TEscherGroup* store_ = nullptr;
    std::vector<uint8_t> data_;
    uint32_t size_ = 0;
    uint8_t kind_ = pkNone;
    uint32_t refCount_ = 0;
    std::u16string filename_;
    bool compressed_ = false;
    uint32_t compressedSize_ = 0;
    TMD4Digest identity_ {};
    int32_t blipIndex_ = 0;
    // What a metafile BLIP's header said, kept for writing it back.
    uint8_t blipTag_ = 0xFF;
    std::vector<uint8_t> metaHeader_;  // bounds and size in EMU, 24 bytes
};

// One cluster of the drawing group.
struct TDGGData {
    uint32_t DrawingId = 0;
    uint32_t ShapeIdsUsed = 0;
    TEscherDrawing* Drawing = nullptr;  // not owned
    uint8_t Mark = 0;
};

// The FDGG record and its clusters.
struct TDGG {
    uint32_t SpidMax = 0;
    uint32_t CspSaved = 0;
    uint32_t CdgSaved = 0;
    std::vector<TDGGData> Items;
    void Clear() { *this = TDGG(); }
};

// The workbook's drawing group: clusters, default properties, colour lists and pictures.
class TEscherGroup {
public:
    TEscherGroup();
    virtual ~TEscherGroup();
    TEscherGroup(const TEscherGroup&) = delete;
    TEscherGroup& operator=(const TEscherGroup&) = delete;

    // The MSODRAWINGGROUP handler's part, with CONTINUE joining switched on.
    void ReadMsoDrawingGroup(TXLSStream& stream);
    // The same from a DggContainer's bytes.
    void ReadFromSource(TMsoSource& source);
    // The whole DggContainer, as ReadFromSource reads it back.
    void Write(TMsoWriter& out) const;

    int32_t Count() const { return int32_t(items_.size()); }
    TMSOPicture& GetItem(int32_t index) { return *items_.at(size_t(index)); }
    const TMSOPicture& GetItem(int32_t index) const { return *items_.at(size_t(index)); }
    // A new empty picture at the end (give it a file with LoadFromFile).
    TMSOPicture& Add();
    // The BlipIndex of every item in store order.
    void CollectBlipIndexes(std::vector<int32_t>& list) const;
    // The item with this name, compared without regard to case; -1 when none.
    int32_t IndexOfName(std::u16string_view name, const TMSOPicture* except = nullptr) const;

    TDGG& Dgg() { return dgg_; }
    const TDGG& Dgg() const { return dgg_; }
    TOPT& DefaultOPT() { return defaultOpt_; }
    const std::vector<uint32_t>& SplitMenuColors() const { return splitMenuColors_; }
    const std::vector<uint32_t>& ColorMRU() const { return colorMRU_; }
    const TMSORecords& OtherRecords() const { return otherRecords_; }
    uint32_t ShapeIdBase() const { return shapeIdBase_; }

    // Clusters.
    void RegisterDrawing(TEscherDrawing& drawing, uint32_t drawingId, uint32_t shapeCount);
    // A new cluster: gives the drawing id; firstShapeId receives the drawing's first shape id.
    uint32_t AddDrawing(TEscherDrawing& drawing, uint32_t& firstShapeId);
    void MarkDrawing(uint32_t drawingId);
    void RemoveDrawing(uint32_t drawingId);
    uint32_t NextShapeIdBase();

    // Before a workbook is read: clusters, default properties, split-menu colours, other
    // records and pictures go; the colour list and the shape id base stay.
    void Clear();

private:
    void ReadBStore(TMsoSource& source, uint32_t length);

    TDGG dgg_;
    TOPT defaultOpt_;
    std::vector<uint32_t> splitMenuColors_;
    std::vector<uint32_t> colorMRU_;
    TMSORecords otherRecords_;
    uint32_t shapeIdBase_ = 0;
    std::vector<std::unique_ptr<TMSOPicture>> items_;
    int32_t nextId_ = 0;
};

// The picture store as the workbook component publishes it.
class TMSOPictures : public TEscherGroup { };

// The text id of a new text-bearing shape: a random number below 65535 plus the millisecond
// tick count.
uint32_t NewTextId();
// Replaces the random source (tests); an empty function restores the default.
void SetTextIdRandomSource(std::function<uint32_t()> source);

// The kind of a picture file's extension (without dot, any case): "Unknown picture type "
// and the extension otherwise.
uint8_t PictureKindFromExt(std::u16string_view ext);

}  // namespace ov::xls
