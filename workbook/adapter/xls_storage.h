// TXlsStorageList: a whole compound document copied into memory as a tree of storages and streams.
#pragma once
#include "platform/core/memory_stream.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ov {
class TCompoundFile;
class TCompoundWriter;
}  // namespace ov

namespace ov::xlsrec {

class TXlsStorage;

// Owning list of storage entries in directory order.
class TXlsStorageList {
public:
    // Reads the compound document of that path; a file that is none raises 65201 with the path.
    void LoadFrom(const std::string& pathUtf8);
    // The same from bytes in memory; nameUtf8 names them in the error text.
    void LoadFromBytes(std::vector<uint8_t> bytes, const std::string& nameUtf8);
    // The content of the top-level stream of that name (compared without regard to letter case,
    // as writers differ in it); 65205 with the name when there is none.
    TMemoryStream& GetStream(const std::u16string& name);

    int32_t Count() const { return static_cast<int32_t>(items_.size()); }
    TXlsStorage& Items(int32_t index) { return *items_.at(static_cast<size_t>(index)); }
    void Clear() { items_.clear(); }
    void Add(std::unique_ptr<TXlsStorage> entry) { items_.push_back(std::move(entry)); }
    // The top-level entry of that name (compared without regard to letter case), or null.
    TXlsStorage* Find(const std::u16string& name) const;
    // Adds a copy of an entry, with all it holds, under another name.
    void AddCopy(const TXlsStorage& source, const std::u16string& name);
    // Writes every entry into a storage of the document, but the one named skip (compared
    // without regard to letter case; none when empty).
    void WriteToStorage(TCompoundWriter& writer, int32_t storage, const std::u16string& skip = {}) const;

private:
    friend class TXlsStorage;
    void Load(const TCompoundFile& file);

    std::vector<std::unique_ptr<TXlsStorage>> items_;
};

// One element: a stream with its bytes, or a storage with its children.
class TXlsStorage {
public:
    std::u16string Name;
    TMemoryStream Data;
    TXlsStorageList Children;
    // A storage is written as one even when it is empty, and a stream even when it is.
    bool IsStorage = false;
    // Writes this entry (with its children) into a storage of the document.
    void WriteToStorage(TCompoundWriter& writer, int32_t storage) const;
};

// A ready storage tree for a file name in place of reading the file (none is built in).
class TXlsBaseTemplateStore {
public:
    virtual ~TXlsBaseTemplateStore() = default;
    virtual std::unique_ptr<TXlsStorageList> GetStorages(const std::string& fileNameUtf8) = 0;
};

}  // namespace ov::xlsrec
