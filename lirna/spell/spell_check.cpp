// TSpellCheck: loading and checking the dictionary files, the lookup, suggestions, user words.
#include "lirna/spell/spell_check.h"

#include "lirna/spell/dictionary_files.h"
#include "lirna/spell/letter_order.h"
#include "platform/core/atomic_file.h"
#include "platform/core/file_bytes.h"
#include "platform/core/unicode.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <system_error>

namespace ov::lirna {

namespace {

const char* const kNoDictionaryTitle = "Brak słownika";
const char* const kNoDictionaryText = "Słownik nie jest zainstalowany. Sprawdzanie pisowni nie jest możliwe.";
const char* const kOpenError = "Błąd otwarcia słownika!";
const char* const kCannotLoad = "Nie można załadować słownika!";

// Suggestions end after this many forms (or after the checker's suggest time).
constexpr int kMaxSuggestions = 6;

// Weights of a stem compared with weights of a text: negative, 0 or positive; a shorter one
// that starts the other comes first.
int CompareWeights(const uint8_t* stem, size_t stemLength, const TLetterWeight* text, size_t textLength)
{
    static const TLetterWeight* const weights = ByteWeights();
    const size_t n = std::min(stemLength, textLength);
    for (size_t i = 0; i < n; ++i) {
        const int d = int(weights[stem[i]]) - int(text[i]);
        if (d != 0) return d;
    }
    return stemLength < textLength ? -1 : stemLength > textLength ? 1 : 0;
}

bool SameUserWord(const std::u16string& a, const std::u16string& b)
{
    return ToLower(a) == ToLower(b);
}

// In the dictionary's order, so that the user's list reads alphabetically.
bool UserWordLess(const std::u16string& a, const std::u16string& b)
{
    const std::u16string la = ToLower(a), lb = ToLower(b);
    const TWeightText wa = WeightsOfText(la), wb = WeightsOfText(lb);
    return wa != wb ? wa < wb : la < lb;
}

}  // namespace

struct TSpellCheck::Data {
    explicit Data(const std::string& fileName) : map(fileName) { }

    TMemMapFile map;
    // Record i: stem [starts[i], ends[i]), codes [ends[i], starts[i + 1]). Filled whole by the
    // load, so left uncleared: clearing nearly a million entries cost a third of the load.
    std::unique_ptr<uint32_t[]> starts;
    std::unique_ptr<uint32_t[]> ends;
    int32_t count = 0;
    std::vector<std::string> suffixes;  // code n is suffixes[n - 1]
    std::vector<TWeightText> suffixWeights;

    int32_t Count() const { return count; }
    const uint8_t* Stem(int32_t i) const { return map.Data() + starts[i]; }
    size_t StemLength(int32_t i) const { return ends[i] - starts[i]; }
    const uint8_t* Codes(int32_t i) const { return map.Data() + ends[i]; }
    size_t CodeCount(int32_t i) const { return starts[i + 1] - ends[i]; }

    // Whether record i holds the word whose first StemLength(i) weights equal its stem.
    bool HoldsRest(int32_t i, const TLetterWeight* rest, size_t restLength) const
    {
        const uint8_t* codes = Codes(i);
        for (size_t c = 0; c < CodeCount(i); ++c) {
            const uint8_t code = codes[c];
            if (code == 0) {
                if (restLength == 0) return true;
            } else if (restLength > 0 && suffixWeights[code - 1].size() == restLength &&
                       std::equal(rest, rest + restLength, suffixWeights[code - 1].begin())) {
                return true;
            }
        }
        return false;
    }
};

TSpellCheck::TSpellCheck(std::string dicFileName, std::string userDicFileName)
    : dicFileName_(std::move(dicFileName)), userDicFileName_(std::move(userDicFileName))
{
}

TSpellCheck::~TSpellCheck() = default;

std::string TSpellCheck::UserDictionaryName(const std::string& dicFileName)
{
    const std::string sibling = DictionarySibling(dicFileName, "-User.dic");
    const size_t slash = sibling.find_last_of('/');
    return slash == std::string::npos ? sibling : sibling.substr(slash + 1);
}

void TSpellCheck::Message(const std::string& title, const std::string& text) const
{
    if (OnMessage) OnMessage(title, text);
}

void TSpellCheck::Load()
{
    loadTried_ = true;
    if (!loaded_) {
        data_.reset();
        std::error_code error;
        if (!std::filesystem::is_regular_file(dicFileName_, error)) {
            Message(kNoDictionaryTitle, kNoDictionaryText);
        } else {
            try {
                data_ = std::make_unique<Data>(dicFileName_);
                loaded_ = LoadIndex();
            } catch (const Exception&) {
                loaded_ = false;
            }
            if (!loaded_) {
                data_.reset();
                Message("", kOpenError);
            }
        }
        loadTried_ = !loaded_;
    }
    LoadUserWords();
}

bool TSpellCheck::LoadIndex()
{
    if (!data_) return false;
    Data& d = *data_;
    d.starts.reset();
    d.ends.reset();
    d.count = 0;
    d.suffixes.clear();
    d.suffixWeights.clear();
    try {
        const TFileBytes index = TFileBytes::Open(DictionarySibling(dicFileName_, ".idx"));
        const TFileBytes suffixes = TFileBytes::Open(DictionarySibling(dicFileName_, ".sfx"));

        std::string_view text(reinterpret_cast<const char*>(suffixes.data()), suffixes.size());
        while (!text.empty() && d.suffixes.size() < kMaxSuffixes) {
            size_t end = text.find('\n');
            std::string_view line = text.substr(0, end);
            text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            d.suffixes.emplace_back(line);
            d.suffixWeights.push_back(WeightsOfBytes(line));
        }

        // The index must walk the .dic file exactly: every record inside it, the last one ending
        // at its end, and every code naming a suffix line.
        const size_t size = data_->map.Size();
        if (index.size() % 2 != 0 || size > UINT32_MAX || index.size() / 2 > size_t(INT32_MAX)) return false;
        const size_t count = index.size() / 2;
        d.starts = std::make_unique_for_overwrite<uint32_t[]>(count + 1);
        d.ends = std::make_unique_for_overwrite<uint32_t[]>(count);
        const uint8_t* bytes = index.data();
        const uint8_t* dic = d.map.Data();
        // With all 255 suffixes present every code byte names one; only a shorter list needs
        // each code looked at (which would touch every page of the mapping).
        const bool checkCodes = d.suffixes.size() < kMaxSuffixes;
        uint64_t at = 0;
        d.starts[0] = 0;
        for (size_t i = 0; i < count; ++i) {
            const uint64_t stemEnd = at + bytes[2 * i];
            const uint64_t recordEnd = stemEnd + bytes[2 * i + 1];
            if (bytes[2 * i] == 0 || recordEnd > size) return false;
            if (checkCodes) {
                for (uint64_t c = stemEnd; c < recordEnd; ++c) {
                    if (dic[c] > d.suffixes.size()) return false;
                }
            }
            d.ends[i] = uint32_t(stemEnd);
            d.starts[i + 1] = uint32_t(recordEnd);
            at = recordEnd;
        }
        if (at != size) return false;
        d.count = int32_t(count);
        // The halving search needs the records in order.
        const TLetterWeight* weights = ByteWeights();
        for (int32_t i = 1; i < d.Count(); ++i) {
            const uint8_t* a = d.Stem(i - 1);
            const uint8_t* b = d.Stem(i);
            const size_t la = d.StemLength(i - 1), lb = d.StemLength(i);
            const size_t n = std::min(la, lb);
            size_t k = 0;
            while (k < n && weights[a[k]] == weights[b[k]]) ++k;
            if (k < n ? weights[a[k]] > weights[b[k]] : la > lb) return false;
        }
        return true;
    } catch (const Exception&) {
        return false;
    }
}

int32_t TSpellCheck::RecordCount() const
{
    return data_ && loaded_ ? data_->Count() : 0;
}

std::vector<std::u16string> TSpellCheck::RecordForms(int32_t i) const
{
    std::vector<std::u16string> forms;
    if (i < 0 || i >= RecordCount()) return forms;
    const Data& d = *data_;
    std::u16string stem;
    for (size_t k = 0; k < d.StemLength(i); ++k) stem += DictionaryByteToChar(d.Stem(i)[k]);
    for (size_t c = 0; c < d.CodeCount(i); ++c) {
        std::u16string form = stem;
        const uint8_t code = d.Codes(i)[c];
        if (code != 0) {
            for (const char b : d.suffixes[code - 1]) form += DictionaryByteToChar(uint8_t(b));
        }
        forms.push_back(std::move(form));
    }
    return forms;
}

bool TSpellCheck::IsWordCorrect(const std::u16string& word)
{
    if (!loaded_) {
        // After a failed load every word is reported wrong without a further message.
        if (loadTried_) return false;
        Load();
        if (!loaded_) {
            Message("", kCannotLoad);
            return false;
        }
    }
    if (word.size() <= 1) return true;
    const char16_t first = word[0];
    if ((first >= u'0' && first <= u'9') || first == u'+' || first == u'-' || first == u'$') return true;
    int32_t index = 0;
    if (Find(word, index)) return true;
    return UserWordsContain(word);
}

bool TSpellCheck::Find(const std::u16string& word, int32_t& index)
{
    index = 0;
    if (!loaded_ || !data_ || data_->Count() == 0 || word.empty()) return false;
    const Data& d = *data_;
    const TWeightText key = WeightsOfText(word);
    // The word is listed when a stem equals one of its starts and the rest is one of that
    // record's forms. The records whose stems begin with the word's first k letters lie together;
    // within those of k - 1 letters they follow the stem of exactly k - 1 letters, ordered by
    // their k-th letter. So each letter narrows the range by two halving searches over that one
    // letter, and the stems equal to the k letters open the narrowed range. An empty range ends
    // the search: no longer start can be a stem.
    const TLetterWeight* weights = ByteWeights();
    int32_t lo = 0, hi = d.Count();
    for (size_t k = 1; k <= key.size(); ++k) {
        const TLetterWeight c = key[k - 1];
        // Whether record r lies before those whose k-th letter is c (upper: is not after them).
        auto before = [&](int32_t r, bool upper) {
            if (d.StemLength(r) < k) return true;
            const TLetterWeight w = weights[d.Stem(r)[k - 1]];
            return upper ? w <= c : w < c;
        };
        auto search = [&](int32_t from, int32_t to, bool upper) {
            while (from < to) {
                const int32_t mid = from + (to - from) / 2;
                lastIndex_ = mid;
                if (before(mid, upper))
                    from = mid + 1;
                else
                    to = mid;
            }
            return from;
        };
        lo = search(lo, hi, false);
        hi = search(lo, hi, true);
        index = lo;
        if (lo == hi) return false;
        for (int32_t r = lo; r < hi && d.StemLength(r) == k; ++r) {
            lastIndex_ = r;
            if (d.HoldsRest(r, key.data() + k, key.size() - k)) {
                index = r;
                return true;
            }
        }
    }
    return false;
}

int TSpellCheck::Compare(const std::u16string& word, int32_t i)
{
    lastIndex_ = i;
    // No record there: the word sorts after those before the start and before those past the end.
    if (i < 0) return 1;
    if (i >= RecordCount()) return -1;
    const Data& d = *data_;
    const TWeightText key = WeightsOfText(word);
    const size_t stemLength = d.StemLength(i);
    const int c = CompareWeights(d.Stem(i), stemLength, key.data(), std::min(stemLength, key.size()));
    if (c != 0) return c < 0 ? 1 : -1;
    if (key.size() < stemLength) return -1;
    if (d.HoldsRest(i, key.data() + stemLength, key.size() - stemLength)) return 0;
    return 1;
}

std::u16string TSpellCheck::Suggest(const std::u16string& word)
{
    if (IsWordCorrect(word) || !loaded_) return {};
    // Timed from here: the dictionary's load on first use must not eat the search's time.
    const auto began = std::chrono::steady_clock::now();
    const Data& d = *data_;
    const int32_t count = d.Count();
    if (count == 0) return {};
    const int32_t code = SoundexInt(word, 8);
    const int32_t centre = std::clamp(lastIndex_, 0, count - 1);
    std::u16string text;
    int previousHits = 0;
    int64_t window = 15;
    while (true) {
        // Each wider window is scanned afresh, so a form found before is not listed twice; a scan
        // the clock cuts short keeps the narrower window's forms when it found fewer.
        std::u16string found;
        int hits = 0;
        const int32_t first = int32_t(std::max<int64_t>(0, centre - window));
        const int32_t last = int32_t(std::min<int64_t>(count - 1, centre + window));
        bool late = false;
        for (int32_t r = first; r <= last && hits < kMaxSuggestions && !late; ++r) {
            for (const std::u16string& form : RecordForms(r)) {
                if (SoundexInt(form, 8) != code) continue;
                found += u',';
                found += form;
                if (++hits == kMaxSuggestions) break;
            }
            // The whole dictionary takes longer than the limit: the clock is read as it goes.
            if ((r - first) % 512 == 511) late = std::chrono::steady_clock::now() - began > suggestTime_;
        }
        if (!late || hits >= previousHits) {
            text = std::move(found);
            previousHits = hits;
        }
        if (hits == kMaxSuggestions || late || (first == 0 && last == count - 1) ||
            std::chrono::steady_clock::now() - began > suggestTime_)
            break;
        window *= 3;
    }
    if (!text.empty()) text.erase(0, 1);
    return text;
}

void TSpellCheck::AddWord(const std::u16string& word)
{
    if (!loaded_ && !loadTried_) Load();
    if (!loaded_ || word.empty()) return;
    InsertUserWord(word);
    SaveUserWords();
}

std::u16string TSpellCheck::GetUserWords() const
{
    std::u16string text;
    for (const std::u16string& w : userWords_) {
        if (!text.empty()) text += u',';
        const bool quote = w.empty() || std::any_of(w.begin(), w.end(), [](char16_t c) {
                               return c <= u' ' || c == u'"' || c == u',';
                           });
        if (!quote) {
            text += w;
            continue;
        }
        text += u'"';
        for (const char16_t c : w) {
            if (c == u'"') text += u'"';
            text += c;
        }
        text += u'"';
    }
    return text;
}

void TSpellCheck::SetUserWords(const std::u16string& commaText)
{
    if (!loaded_) return;
    userWords_.clear();
    size_t at = 0;
    const size_t n = commaText.size();
    while (at < n) {
        while (at < n && commaText[at] <= u' ') ++at;
        if (at >= n) break;
        std::u16string item;
        if (commaText[at] == u'"') {
            ++at;
            while (at < n) {
                if (commaText[at] == u'"') {
                    if (at + 1 < n && commaText[at + 1] == u'"') {
                        item += u'"';
                        at += 2;
                        continue;
                    }
                    ++at;
                    break;
                }
                item += commaText[at++];
            }
        } else {
            while (at < n && commaText[at] > u' ' && commaText[at] != u',') item += commaText[at++];
        }
        while (at < n && commaText[at] <= u' ') ++at;
        if (at < n && commaText[at] == u',') ++at;
        if (!item.empty()) InsertUserWord(item);
    }
    SaveUserWords();
}

bool TSpellCheck::UserWordsContain(const std::u16string& word) const
{
    const auto it = std::lower_bound(userWords_.begin(), userWords_.end(), word, UserWordLess);
    return it != userWords_.end() && SameUserWord(*it, word);
}

void TSpellCheck::InsertUserWord(const std::u16string& word)
{
    const auto it = std::lower_bound(userWords_.begin(), userWords_.end(), word, UserWordLess);
    if (it != userWords_.end() && SameUserWord(*it, word)) return;
    userWords_.insert(it, word);
}

void TSpellCheck::LoadUserWords()
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(userDicFileName_, error)) return;
    try {
        const TFileBytes file = TFileBytes::Open(userDicFileName_);
        std::string_view text(reinterpret_cast<const char*>(file.data()), file.size());
        if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
        userWords_.clear();
        while (!text.empty()) {
            const size_t end = text.find('\n');
            std::string_view line = text.substr(0, end);
            text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
            while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
                line.remove_suffix(1);
            while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
            if (!line.empty()) InsertUserWord(Utf8ToUtf16(line));
        }
    } catch (const Exception& e) {
        // The main dictionary works without the user's words; the user learns why they are missing.
        Message("", e.Message());
    }
}

void TSpellCheck::SaveUserWords() const
{
    const std::filesystem::path folder = std::filesystem::path(userDicFileName_).parent_path();
    std::error_code error;
    if (!folder.empty()) std::filesystem::create_directories(folder, error);
    std::string text;
    for (const std::u16string& w : userWords_) {
        text += Utf16ToUtf8(w);
        text += '\n';
    }
    TAtomicFileStream out(userDicFileName_);
    out.WriteBuffer(text.data(), int64_t(text.size()));
    out.Commit();
}

}  // namespace ov::lirna
