// The dictionary builder: words to code page 1250, the endings worth a code, stems and records.
#include "lirna/spell/dictionary_builder.h"

#include "lirna/spell/dictionary_files.h"
#include "lirna/spell/letter_order.h"
#include "platform/core/atomic_file.h"
#include "platform/core/unicode.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace ov::lirna {

namespace {

// Endings longer than this are rare enough not to pay for a code.
constexpr size_t kMaxSuffixBytes = 8;

// The words of the list, their bytes kept in one block; beside it the same words as weights of
// the dictionary order (each below 256, so one byte), so that the sort compares plain bytes.
struct TWordStore {
    std::string bytes;
    std::string weights;
    std::vector<uint32_t> offsets;  // word i is bytes[offsets[i], offsets[i + 1])

    std::string_view Word(uint32_t i) const { return Part(bytes, i); }
    std::string_view Weights(uint32_t i) const { return Part(weights, i); }
    std::string_view Part(const std::string& text, uint32_t i) const
    {
        return std::string_view(text).substr(offsets[i], offsets[i + 1] - offsets[i]);
    }
    uint32_t Count() const { return uint32_t(offsets.size() - 1); }
};

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

// Encodes the list's words in code page 1250, dropping and counting those it cannot hold.
TWordStore ReadWords(std::string_view list, TDictionaryBuild& build)
{
    TWordStore store;
    store.bytes.reserve(list.size());
    store.offsets.push_back(0);
    std::u16string text;
    size_t at = 0;
    while (at < list.size()) {
        size_t end = list.find('\n', at);
        if (end == std::string_view::npos) end = list.size();
        std::string_view line = list.substr(at, end - at);
        at = end + 1;
        while (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
        while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
        if (line.empty()) continue;
        ++build.lines;
        text = Utf8ToUtf16(line);
        if (text.size() > kMaxStemBytes) {
            ++build.skippedLong;
            continue;
        }
        const size_t start = store.bytes.size();
        bool fits = true;
        for (const char16_t c : text) {
            const int32_t b = CharToDictionaryByte(c);
            // A control character would end a suffix line or hide in a stem.
            if (b < 0x20 || c == 0xFFFD) {
                fits = false;
                break;
            }
            store.bytes.push_back(char(b));
        }
        if (!fits) {
            store.bytes.resize(start);
            ++build.skippedCodePage;
            continue;
        }
        store.offsets.push_back(uint32_t(store.bytes.size()));
    }
    const TLetterWeight* weights = ByteWeights();
    store.weights.resize(store.bytes.size());
    for (size_t i = 0; i < store.bytes.size(); ++i) store.weights[i] = char(weights[uint8_t(store.bytes[i])]);
    return store;
}

// Counts the endings of up to kMaxSuffixBytes bytes that leave a stem of at least one byte, over
// the words sorted by their reversed bytes, and keeps the 255 of most occurrences times length.
std::vector<std::string> ChooseSuffixes(const TWordStore& store, const std::vector<uint32_t>& words)
{
    // Only the last kMaxSuffixBytes bytes matter here: sorted by them, read backwards and packed
    // into a number, the words sharing an ending lie together.
    std::vector<std::pair<uint64_t, uint32_t>> ends;
    ends.reserve(words.size());
    for (const uint32_t w : words) {
        const std::string_view word = store.Word(w);
        uint64_t key = 0;
        for (size_t k = 0; k < kMaxSuffixBytes; ++k)
            key = key << 8 | (k < word.size() ? uint8_t(word[word.size() - 1 - k]) : 0);
        ends.emplace_back(key, w);
    }
    std::sort(ends.begin(), ends.end());
    std::vector<uint32_t> byEnd(ends.size());
    for (size_t i = 0; i < ends.size(); ++i) byEnd[i] = ends[i].second;
    ends = {};
    struct TCandidate {
        std::string ending;
        int64_t saving;
    };
    std::vector<TCandidate> candidates;
    // count[k] words of the current run share their last k bytes (each longer than k bytes);
    // runStart[k] is one word of that run.
    int64_t count[kMaxSuffixBytes + 1] = {};
    uint32_t runStart[kMaxSuffixBytes + 1] = {};
    auto close = [&](size_t k) {
        if (count[k] > 1) {
            const std::string_view w = store.Word(runStart[k]);
            candidates.push_back({std::string(w.substr(w.size() - k)), count[k] * int64_t(k)});
        }
        count[k] = 0;
    };
    for (size_t i = 0; i < byEnd.size(); ++i) {
        const std::string_view w = store.Word(byEnd[i]);
        size_t common = 0;
        if (i > 0) {
            const std::string_view p = store.Word(byEnd[i - 1]);
            while (common < kMaxSuffixBytes && common < w.size() && common < p.size() &&
                   w[w.size() - 1 - common] == p[p.size() - 1 - common])
                ++common;
        }
        for (size_t k = 1; k <= kMaxSuffixBytes; ++k) {
            if (k > common) {
                close(k);
                runStart[k] = byEnd[i];
            }
            if (w.size() > k) {
                if (count[k] == 0) runStart[k] = byEnd[i];
                ++count[k];
            }
        }
    }
    for (size_t k = 1; k <= kMaxSuffixBytes; ++k) close(k);
    const size_t keep = std::min(kMaxSuffixes, candidates.size());
    std::partial_sort(candidates.begin(), candidates.begin() + keep, candidates.end(),
                      [](const TCandidate& a, const TCandidate& b) {
                          return a.saving != b.saving ? a.saving > b.saving : a.ending < b.ending;
                      });
    std::vector<std::string> chosen;
    for (size_t i = 0; i < keep; ++i) chosen.push_back(candidates[i].ending);
    std::sort(chosen.begin(), chosen.end(), [](const std::string& a, const std::string& b) {
        const int c = CompareDictionaryBytes(a, b);
        return c != 0 ? c < 0 : a < b;
    });
    return chosen;
}

// One word split: its stem's length and its code.
struct TEntry {
    uint64_t key;  // the stem's first eight weights, packed; most comparisons end here
    uint32_t word;
    uint8_t stemLength;
    uint8_t code;
};

}  // namespace

TDictionaryBuild BuildDictionary(std::string_view wordListUtf8)
{
    TDictionaryBuild build;
    const TWordStore store = ReadWords(wordListUtf8, build);

    // Repeated lines are counted among the endings as often as they occur; they become one
    // word below, where equal words meet in the sorted entries.
    std::vector<uint32_t> words(store.Count());
    for (uint32_t i = 0; i < store.Count(); ++i) words[i] = i;

    const std::vector<std::string> suffixes = ChooseSuffixes(store, words);
    build.suffixes = int64_t(suffixes.size());
    std::unordered_map<std::string_view, uint8_t> codeOf;
    for (size_t i = 0; i < suffixes.size(); ++i) {
        codeOf.emplace(suffixes[i], uint8_t(i + 1));
        build.sfx += suffixes[i];
        build.sfx += '\n';
    }

    std::vector<TEntry> entries;
    entries.reserve(words.size());
    for (const uint32_t w : words) {
        const std::string_view word = store.Word(w);
        TEntry entry {0, w, uint8_t(word.size()), 0};
        for (size_t k = std::min(kMaxSuffixBytes, word.size() - 1); k >= 1; --k) {
            const auto found = codeOf.find(word.substr(word.size() - k));
            if (found != codeOf.end()) {
                entry = {0, w, uint8_t(word.size() - k), found->second};
                break;
            }
        }
        const std::string_view weights = store.Weights(w).substr(0, entry.stemLength);
        for (size_t k = 0; k < 8; ++k) entry.key = entry.key << 8 | (k < weights.size() ? uint8_t(weights[k]) : 0);
        entries.push_back(entry);
    }
    auto stemOf = [&](const TEntry& e) { return store.Word(e.word).substr(0, e.stemLength); };
    // A weight is never 0 (bytes below a blank are no word's), so the packed zeros of a short stem
    // put it before the longer stems it starts.
    std::sort(entries.begin(), entries.end(), [&](const TEntry& a, const TEntry& b) {
        if (a.key != b.key) return a.key < b.key;
        const int c = store.Weights(a.word).substr(0, a.stemLength).compare(store.Weights(b.word).substr(0, b.stemLength));
        if (c != 0) return c < 0;
        const int raw = stemOf(a).compare(stemOf(b));
        if (raw != 0) return raw < 0;
        return a.code < b.code;
    });

    // A stem and a code make one word, so a repeated word is an entry equal to the one before.
    const auto last = std::unique(entries.begin(), entries.end(), [&](const TEntry& a, const TEntry& b) {
        return a.code == b.code && stemOf(a) == stemOf(b);
    });
    build.duplicates = entries.end() - last;
    entries.erase(last, entries.end());
    build.words = int64_t(entries.size());

    build.dic.reserve(entries.size() * 3);
    size_t i = 0;
    while (i < entries.size()) {
        const std::string_view stem = stemOf(entries[i]);
        size_t end = i;
        while (end < entries.size() && stemOf(entries[end]) == stem) ++end;
        // Distinct words of one stem have distinct codes, so a run holds at most 256 of them.
        for (size_t from = i; from < end; from += kMaxRecordCodes) {
            const size_t to = std::min(end, from + kMaxRecordCodes);
            build.dic += stem;
            for (size_t e = from; e < to; ++e) build.dic += char(entries[e].code);
            build.idx += char(stem.size());
            build.idx += char(to - from);
            ++build.records;
        }
        i = end;
    }
    return build;
}

void WriteDictionary(const TDictionaryBuild& build, const std::string& dicFileName)
{
    const std::pair<std::string, const std::string*> files[] = {
        {dicFileName, &build.dic},
        {DictionarySibling(dicFileName, ".idx"), &build.idx},
        {DictionarySibling(dicFileName, ".sfx"), &build.sfx},
    };
    for (const auto& [name, bytes] : files) {
        TAtomicFileStream out(name);
        out.WriteBuffer(bytes->data(), int64_t(bytes->size()));
        out.Commit();
    }
}

}  // namespace ov::lirna
