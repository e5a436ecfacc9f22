// TOcxDict: the dictionary that puts the grid control's dialogs into Polish. A UTF-8 text file,
// one entry a line: the first lines (at most 15, ended by the first empty line) are titles of
// windows to translate; every other line is a text of the dialogs without its first "&", "="
// and its translation. A translation ending with "!" keeps its control's width.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ov::rubrikant {

class TOcxDict {
public:
    // The most titles the first lines hold.
    static constexpr size_t kMaxTitles = 15;
    // Control texts are at most this long; a longer line can never match and is skipped.
    static constexpr size_t kMaxText = 255;

    TOcxDict() = default;
    // Reads the lines of a file's contents. Whatever is damaged in a line (no "=", an empty
    // source, overlong texts) drops that line alone.
    explicit TOcxDict(std::string_view contents);
    // The dictionary in a file; a missing or unreadable file gives an empty dictionary.
    static TOcxDict LoadFile(const std::string& path);

    bool Empty() const { return lines_ == 0; }
    // The title on line index (0-14), when that line is among the titles and not empty.
    bool Title(size_t index, std::string& title) const;
    const std::vector<std::string>& Titles() const { return titles_; }
    // The translation of a control text (its first "&" is dropped before the look-up, letter
    // case is not compared); empty when the dictionary has none.
    std::string Translate(std::string_view text) const;
    size_t Size() const { return values_.size(); }
    // The translation of a message of the grid: "<what>: <detail>" (": " may part it more than
    // once) or a text alone, each part looked up whole, then against the entries whose source holds "%s", which stands for the
    // name or text the message carries ("Unknown name %s=Nieznana nazwa %s"). A part without a
    // translation stays as it is.
    std::string TranslateMessage(std::string_view message) const;

private:
    // An entry with "%s": the key before and after it, and the translation.
    struct TPattern {
        std::string Before, After, Translation;
    };

    static std::string Key(std::string_view text);
    // The translation of a text whole or by a pattern; empty when there is none.
    std::string TranslatePart(std::string_view text) const;

    size_t lines_ = 0;
    std::vector<std::string> titles_;
    std::unordered_map<std::string, std::string> values_;
    std::vector<TPattern> patterns_;
};

}  // namespace ov::rubrikant
