// The Polish hyphenation patterns of Debian's hyphen-pl (copied into tests/data/layout) read by
// libhyphen: the hyphenation points of a word.
#pragma once

#include <hyphen.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ov::test {

// Hyphenation points of a word by the Polish patterns; the dictionary reads ISO-8859-2.
class PolishHyphenator {
public:
    explicit PolishHyphenator(const char* patterns) : dict_(hnj_hyphen_load(patterns), &hnj_hyphen_free) { }
    bool Loaded() const { return dict_ != nullptr; }

    // Offsets after which a hyphen may stand.
    std::vector<int32_t> Points(std::u16string_view word) const
    {
        std::string bytes;
        for (char16_t c : word) bytes += Latin2(c);
        std::vector<char> hyphens(bytes.size() + 5, 0);
        char** rep = nullptr;
        int* pos = nullptr;
        int* cut = nullptr;
        std::vector<int32_t> points;
        if (hnj_hyphen_hyphenate2(dict_.get(), bytes.c_str(), int(bytes.size()), hyphens.data(), nullptr, &rep, &pos,
                                  &cut) == 0)
            for (size_t i = 0; i + 1 < bytes.size(); ++i)
                if (hyphens[i] & 1) points.push_back(int32_t(i + 1));
        return points;
    }

private:
    static char Latin2(char16_t c)
    {
        static const std::u16string polish = u"ąćęłńóśźż";
        static const char codes[] = {'\xB1', '\xE6', '\xEA', '\xB3', '\xF1', '\xF3', '\xB6', '\xBC', '\xBF'};
        const size_t at = polish.find(c);
        if (at != std::u16string::npos) return codes[at];
        return c < 128 ? char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) : '?';
    }
    std::unique_ptr<HyphenDict, void (*)(HyphenDict*)> dict_;
};

}  // namespace ov::test
