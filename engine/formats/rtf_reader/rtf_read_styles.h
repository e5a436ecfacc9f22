// What the RTF reader collects from the font table, the style sheet, the list tables and the
// old-style numbering groups before it turns them into the document's fonts and styles.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/model/text_style.h"

namespace ov {

class TWPRTFStyleElement;

// One entry of the font table as the reader maps it.
struct TWPRTFReadFont {
    int32_t Index = 0;  // in the document's font list
    int32_t Charset = 0;
    int32_t CodePage = 0;  // 0: the default text code page; -1: bytes unchanged (symbol)
};

// One style sheet entry.
struct TWPRTFReadStyleEntry {
    std::unique_ptr<TWPTextStyle> Attrs;
    int32_t Number = 0;
    bool HasNumber = false;
    bool IsCharStyle = false;
    int32_t BasedOn = -1;
    int32_t Next = -1;
    bool IsDefault = false;
    std::u16string Name;  // given up once the style bears it
    TWPRTFStyleElement* Element = nullptr;  // the document style once created
    int32_t Position = 0;  // in the style sheet
    int32_t StyleId = 0;
    bool Created = false;
    bool Dropped = false;  // an entry of a kind not read (its group was skipped)
};

// Numbers mapped to entry positions: numbers a style sheet gives close together (most do)
// go into an array, the rest into a hash map.
class TWPRTFReadNumberIndex {
public:
    // The position stored for number, -1 when none.
    int32_t Find(int32_t number) const;
    // Stores position for number; a number that has one keeps it unless replace.
    void Set(int32_t number, int32_t position, bool replace);

private:
    std::vector<int32_t> dense_;  // -1: none
    std::unordered_map<int32_t, int32_t> sparse_;
    size_t stored_ = 0;
};

// TWPRTFReadStyleSheet: the entries in the order read, found by their number.
class TWPRTFReadStyleSheet {
public:
    TWPRTFReadStyleEntry& Add(TWPRTFProps* props);
    int32_t Count() const { return count_; }
    TWPRTFReadStyleEntry& Entry(int32_t index) { return blocks_[size_t(index) / kBlock][size_t(index) % kBlock]; }
    // The entry with the number, else the entry at that position, else nil.
    TWPRTFReadStyleEntry* Find(int32_t number);
    // Records the number of an entry (the first entry with a number keeps it).
    void SetNumber(TWPRTFReadStyleEntry& entry, int32_t number, bool isCharStyle);
    TWPRTFReadStyleEntry* Current() { return current_; }
    void SetCurrent(TWPRTFReadStyleEntry* entry) { current_ = entry; }
    // Entries before this one have had their style created.
    int32_t CreatedUpTo = 0;
    // The entry that last made the document style of the ID, nil when none did.
    TWPRTFReadStyleEntry* EntryOfStyle(int32_t styleId);
    void SetEntryOfStyle(int32_t styleId, TWPRTFReadStyleEntry& entry);

private:
    // Entries live in blocks, not one allocation each: a style sheet may hold one every few bytes.
    static constexpr size_t kBlock = 256;
    std::vector<std::unique_ptr<TWPRTFReadStyleEntry[]>> blocks_;
    int32_t count_ = 0;
    TWPRTFReadNumberIndex byNumber_;
    TWPRTFReadNumberIndex byStyleId_;
    TWPRTFReadStyleEntry* current_ = nullptr;
};

// One list definition of the list table.
struct TWPRTFReadList {
    int32_t Id = 0;
    std::u16string Name;
    std::vector<std::unique_ptr<TWPTextStyle>> Levels;  // at most 9
    int32_t NumberStyleId = 0;  // of level 1, 0 until made
    // The engine's writer's mark: the file's first level is this many levels down, and the
    // levels above it follow the others. 0 once they are put back.
    int32_t Shift = 0;
    // Puts the levels of a list with the mark back in their order, their placeholders with them.
    void PutBackShiftedLevels();
};

// One list override: the list it names and the levels whose count it restarts.
struct TWPRTFReadOverride {
    int32_t ListId = 0;
    int32_t Number = 0;  // its \ls number
    bool HasNumber = false;
    int32_t LevelsRead = 0;  // level override groups read, the first for level 1
    // Per level: whether the override restarts its count, and the start it gives (0: the
    // list level's own start).
    std::array<bool, 9> Restart {};
    std::array<int32_t, 9> Start {};
    int32_t NumberStyleId = 0;  // of level 1 when it restarts a level, 0 until made
    bool Restarts() const
    {
        for (bool r : Restart)
            if (r) return true;
        return false;
    }
};

// The list table and the list override table.
class TWPRTFReadLists {
public:
    static constexpr int32_t kMaxLevels = 9;
    TWPRTFReadList& AddList();
    TWPRTFReadList* CurrentList() { return lists_.empty() ? nullptr : lists_.back().get(); }
    TWPRTFReadOverride& AddOverride();
    TWPRTFReadOverride* CurrentOverride() { return overrides_.empty() ? nullptr : &overrides_.back(); }
    // The override that \ls N names: by its own number, else by position (1-based).
    TWPRTFReadOverride* FindOverride(int32_t number);
    TWPRTFReadList* FindList(int32_t id);
    // The id of the last list and the number of the last override (the first of a number
    // or id is the one found).
    void SetListId(int32_t id);
    void SetOverrideNumber(int32_t number);
    // The level style being read (nil outside a level).
    TWPTextStyle* Level = nullptr;

private:
    std::vector<std::unique_ptr<TWPRTFReadList>> lists_;
    std::vector<TWPRTFReadOverride> overrides_;
    std::unordered_map<int32_t, int32_t> overrideByNumber_;
    std::unordered_map<int32_t, TWPRTFReadList*> listById_;
};

// A "pn" group's numbering description.
struct TWPRTFReadPn {
    void Clear() { *this = TWPRTFReadPn(); }
    bool Active = false;
    int32_t Level = 0;
    int32_t Type = 0;  // the type word's value, 0 without one
    int32_t Indent = 0;
    int32_t Font = -1;  // RTF font number
    int32_t Size = 0;
    int32_t Start = -1;
    int32_t Flags = 0;
    std::u16string TextBefore, TextAfter;
};

}  // namespace ov
