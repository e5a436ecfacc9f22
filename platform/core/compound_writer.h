// TCompoundWriter: builds a compound document (OLE2 structured storage) from storages and streams.
#pragma once
#include "platform/core/compound_file.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ov {

class TStream;

// Collects the elements of a document in memory and writes them out as version 3 with
// 512-byte sectors: streams under 4,096 bytes in the mini stream, the FAT listed in the
// header and, beyond 109 FAT sectors, in DIFAT sectors; every storage's children form a
// red-black tree ordered as the format requires (shorter names first, then by upper case).
class TCompoundWriter {
public:
    static constexpr int32_t Root = 0;

    TCompoundWriter();

    // A new storage inside storage; ECompoundFileError for a name that is empty, longer
    // than 31 characters, holds "/", "\", ":" or "!", or is there already (letter case aside).
    int32_t AddStorage(int32_t storage, const std::u16string& name);
    // A new stream inside storage, with the same checks on the name.
    void AddStream(int32_t storage, const std::u16string& name, std::vector<uint8_t> data);

    // Writes the whole document at the stream's position (EWriteError when the stream
    // takes fewer bytes).
    void SaveToStream(TStream& target) const;
    std::vector<uint8_t> SaveToBytes() const;

private:
    struct TNode {
        std::u16string Name;
        TCompoundEntryType Type = cetStream;
        std::vector<uint8_t> Data;
        std::vector<int32_t> Children;
    };
    int32_t AddNode(int32_t storage, const std::u16string& name, TCompoundEntryType type);

    std::vector<TNode> nodes_;
};

}  // namespace ov
