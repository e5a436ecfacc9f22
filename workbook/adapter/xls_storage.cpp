// Copying a compound document into a storage tree; the tree is walked with an explicit stack.
#include "workbook/adapter/xls_storage.h"

#include "platform/core/compound_file.h"
#include "platform/core/compound_writer.h"
#include "platform/core/file_stream.h"
#include "platform/core/unicode.h"
#include "workbook/adapter/rec_error.h"

#include <utility>

namespace ov::xlsrec {

namespace {

// Folds only the ASCII letters a-z before comparing, so "workbook" equals "WORKBOOK" while any
// other character must match exactly. The length test comes first because the loop indexes both
// strings by the length of a.
bool SameNameIgnoringCase(const std::u16string& a, const std::u16string& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char16_t x = a[i], y = b[i];
        if (x >= u'a' && x <= u'z') x = static_cast<char16_t>(x - 32);
        if (y >= u'a' && y <= u'z') y = static_cast<char16_t>(y - 32);
        if (x != y) return false;
    }
    return true;
}

}  // namespace

// The list is emptied before the file is checked, so a failed load never keeps the previous
// document's entries. A file without the compound signature raises rmInvalidFile; one that has it
// but fails while being parsed or read raises rmCantReadFile.
void TXlsStorageList::LoadFrom(const std::string& pathUtf8)
{
    Clear();
    if (!TCompoundFile::IsCompoundFile(pathUtf8)) RaiseRec(rmInvalidFile, pathUtf8.c_str());
    TFileStream file(pathUtf8, TFileMode::fmOpenRead);
    try {
        TCompoundFile compound(file);
        Load(compound);
    } catch (const ECompoundFileError&) {
        RaiseRec(rmCantReadFile, pathUtf8.c_str());
    }
}

void TXlsStorageList::LoadFromBytes(std::vector<uint8_t> bytes, const std::string& nameUtf8)
{
    Clear();
    // Has to run before the bytes are moved into the compound file below. The name serves only the
    // error messages.
    if (!TCompoundFile::IsCompoundFile(bytes)) RaiseRec(rmInvalidFile, nameUtf8.c_str());
    try {
        TCompoundFile compound(std::move(bytes));
        Load(compound);
    } catch (const ECompoundFileError&) {
        // The document's structure is damaged: its elements cannot be listed or read.
        RaiseRec(rmCantReadFile, nameUtf8.c_str());
    }
}

void TXlsStorageList::Load(const TCompoundFile& file)
{
    // Each pending storage: its directory entry and the list its elements go into.
    std::vector<std::pair<int32_t, TXlsStorageList*>> pending {{TCompoundFile::RootEntry, this}};
    while (!pending.empty()) {
        // Copied out by value, since pop_back destroys the pair and later pushes may reallocate
        // the vector.
        auto [storage, list] = pending.back();
        pending.pop_back();
        for (int32_t child : file.Entry(storage).Children) {
            const TCompoundEntry& entry = file.Entry(child);
            // Entries of other types are dropped together with whatever lies beneath them.
            if (entry.Type != cetStream && entry.Type != cetStorage) continue;
            auto item = std::make_unique<TXlsStorage>();
            item->Name = entry.Name;
            if (entry.Type == cetStream) {
                item->Data.SetBytes(file.ReadStream(child));
            } else {
                item->IsStorage = true;
                // The pointer stays good after the item is moved into the list: the move passes on
                // ownership, and the TXlsStorage itself stays where it is on the heap.
                pending.emplace_back(child, &item->Children);
            }
            list->Add(std::move(item));
        }
    }
}

TMemoryStream& TXlsStorageList::GetStream(const std::u16string& name)
{
    for (auto& item : items_) {
        // Entries with children are passed over, so a filled storage cannot hide a stream of the
        // same name.
        if (item->Children.Count() == 0 && SameNameIgnoringCase(item->Name, name)) {
            // Rewound because the caller gets the list's own stream, which an earlier reader may
            // have left at its end.
            item->Data.SetPosition(0);
            return item->Data;
        }
    }
    RaiseRec(rmCantOpenStream, Utf16ToUtf8(name).c_str());
}

TXlsStorage* TXlsStorageList::Find(const std::u16string& name) const
{
    for (const auto& item : items_) {
        if (SameNameIgnoringCase(item->Name, name)) return item.get();
    }
    return nullptr;
}

// Makes a deep copy, stream bytes included. It joins this list only once complete, so an exception
// on the way leaves the list unchanged.
void TXlsStorageList::AddCopy(const TXlsStorage& source, const std::u16string& name)
{
    auto top = std::make_unique<TXlsStorage>();
    // Each pending entry with the copy it fills.
    std::vector<std::pair<const TXlsStorage*, TXlsStorage*>> pending {{&source, top.get()}};
    while (!pending.empty()) {
        auto [from, to] = pending.back();
        pending.pop_back();
        to->Name = from->Name;
        to->IsStorage = from->IsStorage;
        std::span<const uint8_t> bytes = from->Data.Bytes();
        to->Data.SetBytes(std::vector<uint8_t>(bytes.begin(), bytes.end()));
        for (const auto& child : from->Children.items_) {
            // The empty child is added first and then filled through its pointer when popped; this
            // relies on Add appending at the back.
            to->Children.Add(std::make_unique<TXlsStorage>());
            pending.emplace_back(child.get(), to->Children.items_.back().get());
        }
    }
    // Renamed after the loop, which gives the top entry its source name.
    top->Name = name;
    Add(std::move(top));
}

void TXlsStorageList::WriteToStorage(TCompoundWriter& writer, int32_t storage, const std::u16string& skip) const
{
    for (const auto& item : items_) {
        // The skipped name applies to streams directly in this list; storages of that name, and
        // streams deeper down, are still written. An empty name skips nothing.
        if (!skip.empty() && !item->IsStorage && SameNameIgnoringCase(item->Name, skip)) continue;
        item->WriteToStorage(writer, storage);
    }
}

void TXlsStorage::WriteToStorage(TCompoundWriter& writer, int32_t storage) const
{
    // Each pending entry with the storage of the document it goes into.
    std::vector<std::pair<const TXlsStorage*, int32_t>> pending {{this, storage}};
    while (!pending.empty()) {
        auto [item, parent] = pending.back();
        pending.pop_back();
        if (item->IsStorage || item->Children.Count() > 0) {
            // Created before its children are queued, because they need its number as their
            // parent.
            int32_t created = writer.AddStorage(parent, item->Name);
            // Pushed last to first so that they pop in list order: A, B, C are pushed as C, B, A,
            // and A is written first, with its whole subtree before B.
            for (int32_t i = item->Children.Count() - 1; i >= 0; --i) {
                pending.emplace_back(item->Children.items_[static_cast<size_t>(i)].get(), created);
            }
        } else {
            std::span<const uint8_t> bytes = item->Data.Bytes();
            writer.AddStream(parent, item->Name, std::vector<uint8_t>(bytes.begin(), bytes.end()));
        }
    }
}

}  // namespace ov::xlsrec
