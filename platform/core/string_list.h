// TStringList: an ordered list of UTF-8 strings with borrowed objects, name=value access and sorting.
#pragma once

#include "platform/core/stream.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ov {

// What a sorted list does with a string it already holds.
enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList {
public:
    TStringList() = default;

    // Appends (or, when sorted, inserts in order); returns the index. A sorted list with
    // dupIgnore returns the existing index; with dupError it throws EListError.
    int32_t Add(const std::string& s);
    int32_t AddObject(const std::string& s, void* object);
    // EListError when sorted (the order would break) or index outside 0..Count().
    void Insert(int32_t index, const std::string& s);
    void Delete(int32_t index);
    void Clear();
    int32_t Count() const;
    const std::string& Get(int32_t index) const;
    const std::string& operator[](int32_t index) const;
    void Put(int32_t index, const std::string& s);
    // Objects are borrowed: the list never frees them.
    void* GetObject(int32_t index) const;
    void PutObject(int32_t index, void* object);

    // -1 when absent.
    int32_t IndexOf(const std::string& s) const;
    // The index of the first "name=value" line with that name; -1 when absent.
    int32_t IndexOfName(const std::string& name) const;
    // The part before the first "=" ("" when the line has none).
    std::string Names(int32_t index) const;
    // The part after the first "=" ("" when the line has none).
    std::string ValueFromIndex(int32_t index) const;
    std::string Values(const std::string& name) const;
    // Sets name's value, adding the line when absent; an empty value deletes the line.
    void SetValue(const std::string& name, const std::string& value);

    // Every line followed by "\r\n".
    std::string GetText() const;
    // Replaces the content by the lines of text, split at CR, LF or CRLF.
    void SetText(std::string_view text);
    // Strings separated by ","; one holding a blank, comma, quote or control character,
    // or empty, is quoted with '"' and its quotes doubled.
    std::string GetCommaText() const;
    // Replaces the content: items separated by "," or blanks, quoted ones may hold any.
    void SetCommaText(std::string_view text);

    void Sort();
    // Binary search of a sorted list: true when found; index is where it is or would go.
    bool Find(const std::string& s, int32_t& index) const;
    bool Sorted() const { return sorted_; }
    void SetSorted(bool sorted);
    bool CaseSensitive() const { return caseSensitive_; }
    // Default false: strings compare as SameTextUtf8.
    void SetCaseSensitive(bool caseSensitive);
    TDuplicates Duplicates() const { return duplicates_; }
    void SetDuplicates(TDuplicates duplicates);
    void Exchange(int32_t index1, int32_t index2);
    // Moves one string (and its object) so that it ends at index to.
    void Move(int32_t from, int32_t to);

    // UTF-8; a byte order mark is skipped on load; lines end with "\r\n" on save.
    void LoadFromFile(const std::string& path);
    void SaveToFile(const std::string& path) const;
    // Reads from the stream's position to its end.
    void LoadFromStream(TStream& stream);
    void SaveToStream(TStream& stream) const;

private:
    struct Item {
        std::string text;
        void* object = nullptr;
    };

    void CheckIndex(int32_t index, int32_t limit) const;
    int Compare(std::string_view a, std::string_view b) const;
    int32_t InsertItem(int32_t index, const std::string& s, void* object);

    std::vector<Item> items_;
    bool sorted_ = false;
    bool caseSensitive_ = false;
    TDuplicates duplicates_ = dupIgnore;
};

}  // namespace ov
