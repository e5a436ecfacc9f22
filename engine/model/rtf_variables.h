// TWPRTFExtraDataCollection: a document's named values besides its text (document
// properties, variables for fields and mail merge, named blocks of binary data).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/memory_stream.h"

namespace ov {

// How a value is to be read.
enum TWPRTFExtraSubType : uint8_t { wpxDefault, wpxString, wpxNumber, wpxBoolean, wpxDate };

// Bits of TWPRTFExtraDataItem::Options.
enum TWPRTFExtraDataOption : uint8_t {
    wpxSaveToRTF = 1,
    wpxLoadFromRTF = 2,
    wpxDoNotClear = 4,
    wpxDoNotRemoveOnClear = 8,
    wpxInvisible = 16,
};

class TWPRTFExtraDataItem {
public:
    TWPRTFExtraDataItem() = default;
    virtual ~TWPRTFExtraDataItem() = default;
    TWPRTFExtraDataItem(const TWPRTFExtraDataItem&) = delete;
    TWPRTFExtraDataItem& operator=(const TWPRTFExtraDataItem&) = delete;

    // The document property names that the RTF writer writes as document information:
    // "Title", "Subject", "Author", ... (letter case ignored).
    static bool IsStandardName(std::string_view name);

    std::string Name;  // compared ignoring letter case
    std::string Text;
    TWPRTFExtraSubType SubType = wpxDefault;
    uint8_t Options = wpxSaveToRTF | wpxLoadFromRTF;

    bool IsBinary() const { return binary_; }
    void SetBinary(bool binary) { binary_ = binary; }
    TMemoryStream& GetData() { return data_; }
    const TMemoryStream& GetData() const { return data_; }

    // Empties Text and the data.
    virtual void Clear();
    // Name, text, kind, options and sub type; the data of a binary item.
    void Assign(const TWPRTFExtraDataItem& source);
    // 'Name= "Text"', 'Name (10 Bytes)' or 'Name <empty>'.
    std::string GetDisplayName() const;

private:
    TMemoryStream data_;
    bool binary_ = false;
};

class TWPRTFExtraDataCollection {
public:
    // owner is reported by GetOwner and never used otherwise.
    explicit TWPRTFExtraDataCollection(void* owner = nullptr) : owner_(owner) { }
    TWPRTFExtraDataCollection(const TWPRTFExtraDataCollection&) = delete;
    TWPRTFExtraDataCollection& operator=(const TWPRTFExtraDataCollection&) = delete;

    void* GetOwner() const { return owner_; }
    int32_t Count() const { return int32_t(items_.size()); }
    // EListError outside 0..Count()-1.
    TWPRTFExtraDataItem* GetItem(int32_t index) const;
    TWPRTFExtraDataItem* Add();
    void Delete(int32_t index);
    void Clear() { items_.clear(); }

    // Look-ups take the first match in collection order.
    TWPRTFExtraDataItem* Find(std::string_view name, bool binary) const;
    void GetText(std::string_view name, std::string& text) const;
    TWPRTFExtraDataItem* GetOrAdd(std::string_view name);
    // An empty text never creates an item.
    void SetText(std::string_view name, const std::string& text);
    void SetTextAppend(std::string_view name, const std::string& text, bool append);
    TWPRTFExtraDataItem* GetOrAddBinary(std::string_view name);

private:
    TWPRTFExtraDataItem* AddNamed(std::string_view name, bool binary);

    void* owner_;
    std::vector<std::unique_ptr<TWPRTFExtraDataItem>> items_;
};

}  // namespace ov
