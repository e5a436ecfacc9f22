// TSpellCheck: checks words against the Polish dictionary files (pl.dic, pl.idx, pl.sfx) and
// the user's own word list, and proposes corrections.
#pragma once

#include "platform/sys/mem_map_file.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ov::lirna {

// One process-wide checker. The main dictionary is mapped read-only on the first check and read
// in place; each record is a stem in code page 1250 followed by its suffix codes (0: the stem
// alone is a word; n: the stem followed by line n of the .sfx file is a word). Records are in the
// dictionary order of letter_order.h, letter case ignored. The files are checked when loaded, so
// a lookup never reads outside them.
class TSpellCheck {
public:
    // Shows a message to the user; an empty title means the program's own title.
    using MessageHandler = std::function<void(const std::string& title, const std::string& text)>;

    // dicFileName: full path of the .dic file (its .idx and .sfx lie beside it). userDicFileName:
    // the user dictionary, UTF-8, one word a line; the main window passes the per-user settings
    // folder's UserDictionaryName(dicFileName). Nothing is loaded yet.
    TSpellCheck(std::string dicFileName, std::string userDicFileName);
    ~TSpellCheck();
    TSpellCheck(const TSpellCheck&) = delete;
    TSpellCheck& operator=(const TSpellCheck&) = delete;

    // The user dictionary's file name for a dictionary: "pl-User.dic" for ".../pl.dic".
    static std::string UserDictionaryName(const std::string& dicFileName);

    // Called for "Brak słownika", "Błąd otwarcia słownika!" and "Nie można załadować słownika!".
    MessageHandler OnMessage;

    // Maps and checks the dictionary unless it is loaded, then reads the user dictionary. A
    // missing .dic shows "Brak słownika"; a file that cannot be read or does not hold together
    // shows "Błąd otwarcia słownika!". A failed load is not tried again.
    void Load();
    // Reads the .idx and .sfx files of the mapped .dic and checks them against it; false (and
    // nothing kept) when they cannot be read or do not fit.
    bool LoadIndex();

    // True for a listed word (any letter case), a word of at most one character, a word that
    // starts like a number (a digit, "+", "-" or "$") and a user word. Loads on the first call;
    // without a dictionary every word is not correct.
    bool IsWordCorrect(const std::u16string& word);
    // Whether the main dictionary lists the word (letter case ignored); index is the record that
    // holds it, else the record where the search ended.
    bool Find(const std::u16string& word, int32_t& index);
    // The word against record i: 0 when the record holds it, else -1 or 1 as the word sorts
    // before or after the record's stem. Sets LastIndex.
    int Compare(const std::u16string& word, int32_t i);
    // Up to six listed forms near the word's place in the dictionary with the word's sound code,
    // joined by commas; empty when the word is correct or nothing is loaded. Takes about 70 ms at
    // most (the search alone: a first use's dictionary load is not counted).
    std::u16string Suggest(const std::u16string& word);
    // The time Suggest may search, 70 ms unless set: tests on a slow, busy machine give more.
    void SetSuggestTime(std::chrono::milliseconds limit) { suggestTime_ = limit; }

    // Adds a word to the user dictionary and saves its file (only when the dictionary is loaded).
    // Exception when the file cannot be written.
    void AddWord(const std::u16string& word);
    // The user words as comma text (items holding a blank, comma or quote are quoted).
    std::u16string GetUserWords() const;
    // Replaces the user words with the comma text's items and saves the file (only when loaded).
    void SetUserWords(const std::u16string& commaText);
    // The user words in their sorted order.
    const std::vector<std::u16string>& UserWords() const { return userWords_; }

    int32_t LastIndex() const { return lastIndex_; }
    bool Loaded() const { return loaded_; }
    bool LoadTried() const { return loadTried_; }
    // Records of the main dictionary (0 until loaded).
    int32_t RecordCount() const;
    // The words of record i: the stem alone for code 0, the stem and suffix n for code n.
    std::vector<std::u16string> RecordForms(int32_t i) const;
    const std::string& DicFileName() const { return dicFileName_; }
    const std::string& UserDicFileName() const { return userDicFileName_; }

private:
    struct Data;

    void Message(const std::string& title, const std::string& text) const;
    void LoadUserWords();
    void SaveUserWords() const;
    bool UserWordsContain(const std::u16string& word) const;
    void InsertUserWord(const std::u16string& word);

    std::string dicFileName_;
    std::string userDicFileName_;
    std::unique_ptr<Data> data_;
    std::vector<std::u16string> userWords_;
    bool loaded_ = false;
    bool loadTried_ = false;
    int32_t lastIndex_ = -1;
    std::chrono::milliseconds suggestTime_ {70};
};

// The text without its trailing characters that are not letters (A-Z, a-z and the Polish
// letters of code page 1250).
std::u16string TrimNonLetters(std::u16string_view text);
// Whether a character is such a letter.
bool IsSpellLetter(char16_t c);

// The sound code of a word: its first letter and the consonant groups after it, as a number;
// words that sound alike in Polish get the same number. length counts the first letter and the
// digits after it (1 to 8); 0 for a word without letters.
int32_t SoundexInt(std::u16string_view word, int32_t length = 8);

// Corrections for the context menu: the checker's suggestions and the listed words (and pairs of
// listed words) reached by up to three replacements of the typed word's letters with their
// usual misspellings, sorted without duplicates, in lower case. offerAdd tells whether the word
// may be added to the user dictionary (false for a correct word or one of 30 characters or more,
// and then the list is empty).
std::vector<std::u16string> PopupSuggestions(TSpellCheck& spell, const std::u16string& word, bool& offerAdd);

}  // namespace ov::lirna
