// TCompoundFile: a reader of compound documents (OLE2 structured storage) held in memory.
#pragma once
#include "platform/core/exception.h"
#include "platform/core/file_bytes.h"
#include "platform/core/stream.h"
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ov {

// A compound document is damaged or is none at all; the message says what was expected
// and what was found.
class ECompoundFileError : public EReadError {
public:
    using EReadError::EReadError;
};

enum TCompoundEntryType : uint8_t {
    cetUnknown = 0,
    cetStorage = 1,
    cetStream = 2,
    cetRoot = 5,
};

// One element of the document's directory.
struct TCompoundEntry {
    std::u16string Name;
    TCompoundEntryType Type = cetUnknown;
    uint32_t StartSector = 0;
    uint64_t Size = 0;
    int32_t Parent = -1;  // the storage holding it; -1 for the root
    std::vector<int32_t> Children;  // storages and streams inside a storage, in directory order
};

// Parses the whole structure on construction and checks it: every sector number against
// the file, every chain for loops and length, the directory tree for cycles, every stream
// size against its chain. Streams are read on demand, bounded by the bytes present. Both
// 512- and 4096-byte sectors and the mini stream are supported.
class TCompoundFile {
public:
    explicit TCompoundFile(std::vector<uint8_t> bytes);
    // A file's bytes as read (TFileBytes::Open): streams are then read in place.
    explicit TCompoundFile(TFileBytes bytes);
    // Reads the whole stream from its start.
    explicit TCompoundFile(TStream& source);

    // True when the bytes start with the compound document signature.
    static bool IsCompoundFile(std::span<const uint8_t> bytes);
    // The same for a file; false when it cannot be read.
    static bool IsCompoundFile(const std::string& pathUtf8);

    static constexpr int32_t RootEntry = 0;
    int32_t EntryCount() const { return static_cast<int32_t>(entries_.size()); }
    // EListError for an index out of range.
    const TCompoundEntry& Entry(int32_t index) const;
    // The element of that name directly inside a storage, names compared without regard to
    // letter case; -1 when there is none.
    int32_t FindChild(int32_t storage, std::u16string_view name) const;
    // An element by its path from the root, parts separated by "/"; -1 when there is none.
    int32_t FindPath(std::string_view pathUtf8) const;
    // The whole content of a stream element (ECompoundFileError when it is no stream).
    std::vector<uint8_t> ReadStream(int32_t entry) const;
    // By path; ECompoundFileError naming the path when there is no such stream.
    std::vector<uint8_t> ReadStream(std::string_view pathUtf8) const;
    // The content of a stream element without copying it: pieces of this object's memory
    // in stream order, adjacent sectors joined, checked as ReadStream checks them. Valid as
    // long as this object lives.
    std::vector<std::span<const uint8_t>> StreamPieces(int32_t entry) const;

    uint32_t SectorSize() const { return sectorSize_; }

private:
    void ReadHeader();
    void ReadFat();
    void ReadDirectory();
    void ReadMiniStream();
    void LinkTree();
    void LinkSiblings(int32_t storage, uint32_t top, std::vector<bool>& seen);
    void ResolveStreams();
    void ResolveStream(int32_t index);
    // Follows a chain for up to limit sectors. Every sector may belong to one chain only:
    // owner (parallel to table) records which, so loops and chains running into each other
    // are found, and all chains together never cost more than the table's size.
    std::vector<uint32_t> Chain(uint32_t start, const std::vector<uint32_t>& table, uint64_t limit, const char* what,
                                std::vector<int32_t>& owner, int32_t id);
    std::span<const uint8_t> Sector(uint32_t sector, uint32_t needed) const;
    void CheckSector(uint32_t sector, const char* what) const;

    TFileBytes file_;
    std::span<const uint8_t> bytes_;  // the whole of file_
    uint32_t sectorSize_ = 512;
    uint32_t sectorCount_ = 0;  // sectors present in the file (the last one may be partial)
    uint32_t fatSectors_ = 0;
    uint32_t firstDirSector_ = 0;
    uint32_t miniCutoff_ = 4096;
    uint32_t firstMiniFatSector_ = 0;
    uint32_t firstDifatSector_ = 0;
    uint32_t difatSectors_ = 0;
    std::vector<uint32_t> fat_;
    std::vector<uint32_t> miniFat_;
    std::vector<uint8_t> miniStream_;
    std::vector<TCompoundEntry> entries_;
    std::vector<std::vector<uint32_t>> chains_;  // of each stream entry, found on construction
    std::vector<std::string> chainErrors_;  // why a stream cannot be read; empty if it can
    std::vector<int32_t> fatOwner_, miniOwner_;
    std::vector<uint32_t> left_, right_, child_;  // raw directory links, parallel to entries_
};

}  // namespace ov
