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

// The words of the list, their bytes kept in one block.
struct TWordStore {
    std::string bytes;
    std::vector<uint32_t> offsets;  // word i is bytes[offsets[i], offsets[i + 1])

    std::string_view Word(uint32_t i) const
    {
        return std::string_view(bytes).substr(offsets[i], offsets[i + 1] - offsets[i]);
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
    return store;
}

// Counts the endings of up to kMaxSuffixBytes bytes that leave a stem of at least one byte, over
// the words sorted by their reversed bytes, and keeps the 255 of most occurrences times length.
std::vector<std::string> ChooseSuffixes(const TWordStore& store, const std::vector<uint32_t>& words)
{
    std::vector<uint32_t> byEnd = words;
    std::sort(byEnd.begin(), byEnd.end(), [&](uint32_t a, uint32_t b) {
        const std::string_view x = store.Word(a), y = store.Word(b);
        return std::lexicographical_compare(x.rbegin(), x.rend(), y.rbegin(), y.rend());
    });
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
    uint32_t word;
    uint8_t stemLength;
    uint8_t code;
};

}  // namespace

TDictionaryBuild BuildDictionary(std::string_view wordListUtf8)
{
    TDictionaryBuild build;
    const TWordStore store = ReadWords(wordListUtf8, build);

    std::vector<uint32_t> words(store.Count());
    for (uint32_t i = 0; i < store.Count(); ++i) words[i] = i;
    std::sort(words.begin(), words.end(), [&](uint32_t a, uint32_t b) { return store.Word(a) < store.Word(b); });
    const auto last = std::unique(words.begin(), words.end(),
                                  [&](uint32_t a, uint32_t b) { return store.Word(a) == store.Word(b); });
    build.duplicates = words.end() - last;
    words.erase(last, words.end());
    build.words = int64_t(words.size());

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
        TEntry entry {w, uint8_t(word.size()), 0};
        for (size_t k = std::min(kMaxSuffixBytes, word.size() - 1); k >= 1; --k) {
            const auto found = codeOf.find(word.substr(word.size() - k));
            if (found != codeOf.end()) {
                entry = {w, uint8_t(word.size() - k), found->second};
                break;
            }
        }
        entries.push_back(entry);
    }
    auto stemOf = [&](const TEntry& e) { return store.Word(e.word).substr(0, e.stemLength); };
    std::sort(entries.begin(), entries.end(), [&](const TEntry& a, const TEntry& b) {
        const std::string_view x = stemOf(a), y = stemOf(b);
        const int c = CompareDictionaryBytes(x, y);
        if (c != 0) return c < 0;
        if (x != y) return x < y;
        return a.code < b.code;
    });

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
