// TStringList: an ordered list of UTF-8 strings with borrowed objects, name=value access and sorting.
#include "platform/core/string_list.h"

#include "platform/core/exception.h"
#include "platform/core/file_stream.h"
#include "platform/core/memory_stream.h"
#include "platform/core/unicode.h"

#include <algorithm>

namespace ov {

namespace {

// Characters that force an item of the comma text into quotes.
bool NeedsQuotes(std::string_view s)
{
    // Quotes tell a list with one empty string apart from an empty list, whose comma text is
    // empty.
    if (s.empty()) return true;
    // The cast keeps bytes from 0x80 up, the parts of multibyte characters, from comparing as
    // negative numbers and so counting as blanks.
    for (const char c : s)
        if (static_cast<uint8_t>(c) <= ' ' || c == ',' || c == '"') return true;
    return false;
}

bool IsControlOrSpace(char c)
{
    // Both tests together leave out NUL and, whether char is signed or not, the bytes from 0x80
    // up, so a multibyte character is not split.
    return c > 0 && static_cast<uint8_t>(c) <= ' ';
}

}  // namespace

// limit is exclusive: Insert passes Count() + 1 so that a string may go behind the last one, the
// others pass Count().
void TStringList::CheckIndex(int32_t index, int32_t limit) const
{
    if (index < 0 || index >= limit) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

// Sorting, searching and name lookup all compare through here, so they agree on what is equal. A
// change to its order requires a sorted list to be sorted again, as SetCaseSensitive does.
int TStringList::Compare(std::string_view a, std::string_view b) const
{
    if (caseSensitive_) return a.compare(b) < 0 ? -1 : a == b ? 0 : 1;
    return CompareTextUtf8(a, b);
}

// Does not check index; callers bring one in 0..Count(). The size limit keeps the cast in Count()
// exact.
int32_t TStringList::InsertItem(int32_t index, const std::string& s, void* object)
{
    if (Count() == INT32_MAX) throw EListError("List capacity exceeded");
    items_.insert(items_.begin() + index, Item {s, object});
    return index;
}

int32_t TStringList::Add(const std::string& s)
{
    return AddObject(s, nullptr);
}

int32_t TStringList::AddObject(const std::string& s, void* object)
{
    if (!sorted_) return InsertItem(Count(), s, object);
    int32_t index = 0;
    // Find leaves in index the first position whose string is not less than s, so an accepted
    // duplicate goes in front of its equals. Adding "b" to "a", "c" inserts at 1.
    if (Find(s, index)) {
        // The object passed in is dropped here; the item already held keeps its own.
        if (duplicates_ == dupIgnore) return index;
        if (duplicates_ == dupError) throw EListError("String list does not allow duplicates");
    }
    return InsertItem(index, s, object);
}

void TStringList::Insert(int32_t index, const std::string& s)
{
    if (sorted_) throw EListError("Operation not allowed on sorted list");
    CheckIndex(index, Count() + 1);
    InsertItem(index, s, nullptr);
}

void TStringList::Delete(int32_t index)
{
    CheckIndex(index, Count());
    items_.erase(items_.begin() + index);
}

void TStringList::Clear()
{
    items_.clear();
}

int32_t TStringList::Count() const
{
    return static_cast<int32_t>(items_.size());
}

const std::string& TStringList::Get(int32_t index) const
{
    CheckIndex(index, Count());
    return items_[static_cast<size_t>(index)].text;
}

const std::string& TStringList::operator[](int32_t index) const
{
    return Get(index);
}

void TStringList::Put(int32_t index, const std::string& s)
{
    if (sorted_) throw EListError("Operation not allowed on sorted list");
    CheckIndex(index, Count());
    items_[static_cast<size_t>(index)].text = s;
}

void* TStringList::GetObject(int32_t index) const
{
    CheckIndex(index, Count());
    return items_[static_cast<size_t>(index)].object;
}

void TStringList::PutObject(int32_t index, void* object)
{
    CheckIndex(index, Count());
    items_[static_cast<size_t>(index)].object = object;
}

int32_t TStringList::IndexOf(const std::string& s) const
{
    // Find and IndexOf call each other, but on opposite values of sorted_, so the calls end after
    // one step.
    if (sorted_) {
        int32_t index = 0;
        return Find(s, index) ? index : -1;
    }
    for (int32_t i = 0; i < Count(); ++i)
        if (Compare(items_[static_cast<size_t>(i)].text, s) == 0) return i;
    return -1;
}

// Scans from the front even in a sorted list, and names follow the case setting. A line without
// "=" has no name and is passed over.
int32_t TStringList::IndexOfName(const std::string& name) const
{
    for (int32_t i = 0; i < Count(); ++i) {
        const std::string& text = items_[static_cast<size_t>(i)].text;
        const size_t eq = text.find('=');
        if (eq != std::string::npos && Compare(std::string_view(text).substr(0, eq), name) == 0) return i;
    }
    return -1;
}

std::string TStringList::Names(int32_t index) const
{
    const std::string& text = Get(index);
    const size_t eq = text.find('=');
    return eq == std::string::npos ? std::string() : text.substr(0, eq);
}

std::string TStringList::ValueFromIndex(int32_t index) const
{
    const std::string& text = Get(index);
    const size_t eq = text.find('=');
    // Only the first "=" splits, so "path=a=b" has the value "a=b".
    return eq == std::string::npos ? std::string() : text.substr(eq + 1);
}

std::string TStringList::Values(const std::string& name) const
{
    // The result is the same for an absent name and for a name with an empty value; IndexOfName
    // tells them apart.
    const int32_t index = IndexOfName(name);
    return index < 0 ? std::string() : ValueFromIndex(index);
}

void TStringList::SetValue(const std::string& name, const std::string& value)
{
    const int32_t index = IndexOfName(name);
    if (value.empty()) {
        if (index >= 0) Delete(index);
        return;
    }
    const std::string line = name + "=" + value;
    if (index < 0) {
        Add(line);
    } else if (sorted_) {  // the new text may belong elsewhere
        // The object has to be fetched before Delete removes its item, so that it can move along
        // with the new text. Put is no way here, as it throws on a sorted list.
        void* object = GetObject(index);
        Delete(index);
        AddObject(line, object);
    } else {
        Put(index, line);
    }
}

std::string TStringList::GetText() const
{
    std::string text;
    for (const Item& item : items_) {
        text += item.text;
        text += "\r\n";
    }
    return text;
}

void TStringList::SetText(std::string_view text)
{
    // Clearing comes first, so text must not view a string held by this list.
    Clear();
    size_t start = 0;
    while (start < text.size()) {
        size_t end = start;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
        // A line end closes a line and does not open another: "a\r\n" gives one string,
        // "a\r\n\r\nb" gives "a", "" and "b". In a sorted list Add also applies the order and the
        // duplicate rule.
        Add(std::string(text.substr(start, end - start)));
        if (end < text.size() && text[end] == '\r') {
            ++end;
            if (end < text.size() && text[end] == '\n') ++end;  // CRLF is one line end
        } else if (end < text.size()) {
            ++end;
        }
        start = end;
    }
}

std::string TStringList::GetCommaText() const
{
    std::string text;
    for (size_t i = 0; i < items_.size(); ++i) {
        if (i > 0) text += ',';
        const std::string& s = items_[i].text;
        if (!NeedsQuotes(s)) {
            text += s;
            continue;
        }
        text += '"';
        for (const char c : s) {
            // Doubling lets SetCommaText tell a quote in the text from the closing one: a"b is
            // written as "a""b".
            if (c == '"') text += '"';
            text += c;
        }
        text += '"';
    }
    return text;
}

void TStringList::SetCommaText(std::string_view text)
{
    Clear();
    size_t pos = 0;
    const auto skipBlanks = [&] {
        while (pos < text.size() && IsControlOrSpace(text[pos])) ++pos;
    };
    skipBlanks();
    // Each round adds one item and then takes at most one comma with the blanks around it. The
    // text a b,"c,d", gives the four items a, b, c,d and an empty one; two commas in a row give an
    // empty item between them.
    while (pos < text.size()) {
        std::string item;
        // A quote matters only as the first character of an item; further in, it is ordinary text.
        // Without a closing quote the item runs to the end of the text.
        if (text[pos] == '"') {
            ++pos;
            while (pos < text.size()) {
                if (text[pos] == '"') {
                    if (pos + 1 < text.size() && text[pos + 1] == '"') {
                        item += '"';
                        pos += 2;
                        continue;
                    }
                    ++pos;
                    break;
                }
                item += text[pos++];
            }
        } else {
            while (pos < text.size() && text[pos] != ',' && !IsControlOrSpace(text[pos])) item += text[pos++];
        }
        Add(item);
        skipBlanks();
        if (pos < text.size() && text[pos] == ',') {
            ++pos;
            skipBlanks();
            if (pos == text.size()) Add("");  // a trailing comma ends with an empty item
        }
    }
}

void TStringList::Sort()
{
    // Equal strings keep their relative order, and objects travel with their strings. sorted_ is
    // left as it is, so a later Add to an unsorted list still appends.
    std::stable_sort(items_.begin(), items_.end(),
                     [this](const Item& a, const Item& b) { return Compare(a.text, b.text) < 0; });
}

bool TStringList::Find(const std::string& s, int32_t& index) const
{
    if (!sorted_) {
        // In an unsorted list index becomes -1 when s is absent, not a place to insert.
        index = IndexOf(s);
        return index >= 0;
    }
    // The first position whose string is not less than s.
    int32_t low = 0, high = Count();
    while (low < high) {
        // Written this way because low + high could overflow int32_t in a very long list.
        const int32_t mid = low + (high - low) / 2;
        if (Compare(items_[static_cast<size_t>(mid)].text, s) < 0)
            low = mid + 1;
        else
            high = mid;
    }
    // Looking for "d" in "a", "c", "e" moves low to 2, then high to 2: the result is false with
    // index 2. When every string is less than s, index is Count(), hence the range test below.
    index = low;
    return low < Count() && Compare(items_[static_cast<size_t>(low)].text, s) == 0;
}

void TStringList::SetSorted(bool sorted)
{
    // Duplicates already in the list stay when sorting is switched on; the duplicate rule acts
    // only in AddObject.
    if (sorted && !sorted_) Sort();
    sorted_ = sorted;
}

void TStringList::SetCaseSensitive(bool caseSensitive)
{
    if (caseSensitive == caseSensitive_) return;
    // Must be set before Sort, which compares by the new setting.
    caseSensitive_ = caseSensitive;
    if (sorted_) Sort();
}

void TStringList::SetDuplicates(TDuplicates duplicates)
{
    duplicates_ = duplicates;
}

void TStringList::Exchange(int32_t index1, int32_t index2)
{
    if (sorted_) throw EListError("Operation not allowed on sorted list");
    CheckIndex(index1, Count());
    CheckIndex(index2, Count());
    std::swap(items_[static_cast<size_t>(index1)], items_[static_cast<size_t>(index2)]);
}

void TStringList::Move(int32_t from, int32_t to)
{
    if (sorted_) throw EListError("Operation not allowed on sorted list");
    CheckIndex(from, Count());
    CheckIndex(to, Count());
    if (from == to) return;
    // Taken out before the erase, which destroys the slot. The index to counts in the list without
    // the item: moving 0 to 2 in a, b, c, d leaves b, c, d, and inserting at 2 gives b, c, a, d.
    Item item = std::move(items_[static_cast<size_t>(from)]);
    items_.erase(items_.begin() + from);
    items_.insert(items_.begin() + to, std::move(item));
}

void TStringList::LoadFromFile(const std::string& path)
{
    TFileStream file(path, TFileMode::fmOpenRead);
    LoadFromStream(file);
}

void TStringList::SaveToFile(const std::string& path) const
{
    TFileStream file(path, TFileMode::fmCreate);
    SaveToStream(file);
}

void TStringList::LoadFromStream(TStream& stream)
{
    // A position past the end gives a negative size, which the next line turns into an empty text.
    const int64_t size = stream.GetSize() - stream.GetPosition();
    std::string text(static_cast<size_t>(std::max<int64_t>(size, 0)), '\0');
    // The text is read in full before SetText clears the list, so a failed read leaves the old
    // strings in place.
    stream.ReadBuffer(text.data(), static_cast<int64_t>(text.size()));
    std::string_view view(text);
    if (view.substr(0, 3) == "\xEF\xBB\xBF") view.remove_prefix(3);
    SetText(view);
}

void TStringList::SaveToStream(TStream& stream) const
{
    // Written at the stream's current position, without a byte order mark.
    const std::string text = GetText();
    stream.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
}

}  // namespace ov
