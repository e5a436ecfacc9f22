// TWPRTFExtraDataCollection: a document's named values besides its text (document
// properties, variables for fields and mail merge, named blocks of binary data).
#include "engine/model/rtf_variables.h"

#include "platform/core/exception.h"
#include "platform/core/unicode.h"

namespace ov {

bool TWPRTFExtraDataItem::IsStandardName(std::string_view name)
{
    static constexpr std::string_view kNames[] = {"Title",     "Subject", "Author",  "Keywords", "Operator", "DocComm",
                                                  "Generator", "Manager", "Company", "Category", "HLinkBase"};
    for (std::string_view n : kNames)
        if (SameTextUtf8(n, name)) return true;
    return false;
}

// Name, options, sub type and the binary flag survive, so an emptied item is still found under its
// name and kind.
void TWPRTFExtraDataItem::Clear()
{
    Text.clear();
    data_.Clear();
}

void TWPRTFExtraDataItem::Assign(const TWPRTFExtraDataItem& source)
{
    if (&source == this) return;
    Name = source.Name;
    Text = source.Text;
    binary_ = source.binary_;
    Options = source.Options;
    SubType = source.SubType;
    // Emptied for both kinds, so a text item ends up without data even if the source holds some,
    // and a binary item does not keep old bytes.
    data_.Clear();
    if (binary_) {
        auto bytes = source.data_.Bytes();
        data_.Write(bytes.data(), int64_t(bytes.size()));
    }
}

std::string TWPRTFExtraDataItem::GetDisplayName() const
{
    // Only the content that fits the kind is shown: a binary item without bytes reads "<empty>"
    // even when its Text is set.
    if (!binary_ && !Text.empty()) return Name + "= \"" + Text + "\"";
    if (binary_ && !data_.Bytes().empty()) return Name + " (" + std::to_string(data_.Bytes().size()) + " Bytes)";
    return Name + " <empty>";
}

TWPRTFExtraDataItem* TWPRTFExtraDataCollection::GetItem(int32_t index) const
{
    if (index < 0 || index >= Count()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return items_[size_t(index)].get();
}

// The collection owns the item. Its address stays the same while the list grows, because the
// vector holds pointers, and is valid until Delete or Clear.
TWPRTFExtraDataItem* TWPRTFExtraDataCollection::Add()
{
    items_.push_back(std::make_unique<TWPRTFExtraDataItem>());
    return items_.back().get();
}

void TWPRTFExtraDataCollection::Delete(int32_t index)
{
    // Called for its range check alone: it throws EListError before erase can meet a bad index.
    GetItem(index);
    items_.erase(items_.begin() + index);
}

TWPRTFExtraDataItem* TWPRTFExtraDataCollection::AddNamed(std::string_view name, bool binary)
{
    TWPRTFExtraDataItem* item = Add();
    item->Name = name;
    item->SetBinary(binary);
    return item;
}

// Name and kind must both match, so a text item and a binary item of the same name can stand side
// by side.
TWPRTFExtraDataItem* TWPRTFExtraDataCollection::Find(std::string_view name, bool binary) const
{
    for (const auto& item : items_)
        if (item->IsBinary() == binary && SameTextUtf8(item->Name, name)) return item.get();
    return nullptr;
}

void TWPRTFExtraDataCollection::GetText(std::string_view name, std::string& text) const
{
    const TWPRTFExtraDataItem* item = Find(name, false);
    text = item ? item->Text : std::string();
}

// Unlike Find, this takes an item of either kind: if "Logo" is binary, asking for "logo" returns
// that binary item. Only a newly made item is sure to be text.
TWPRTFExtraDataItem* TWPRTFExtraDataCollection::GetOrAdd(std::string_view name)
{
    for (const auto& item : items_)
        if (SameTextUtf8(item->Name, name)) return item.get();
    return AddNamed(name, false);
}

// An empty text still empties an item that exists; the item itself stays in the list.
void TWPRTFExtraDataCollection::SetText(std::string_view name, const std::string& text)
{
    TWPRTFExtraDataItem* item = Find(name, false);
    if (!item) {
        if (text.empty()) return;
        item = AddNamed(name, false);
    }
    item->Text = text;
}

// Unlike SetText, this creates the item even for an empty text. With "ab" stored, "cd" gives
// "abcd" when appending and "cd" otherwise.
void TWPRTFExtraDataCollection::SetTextAppend(std::string_view name, const std::string& text, bool append)
{
    TWPRTFExtraDataItem* item = Find(name, false);
    if (!item) {
        AddNamed(name, false)->Text = text;
        return;
    }
    item->Text = append ? item->Text + text : text;
}

TWPRTFExtraDataItem* TWPRTFExtraDataCollection::GetOrAddBinary(std::string_view name)
{
    TWPRTFExtraDataItem* item = Find(name, true);
    return item ? item : AddNamed(name, true);
}

}  // namespace ov
