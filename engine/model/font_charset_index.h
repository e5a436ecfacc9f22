// TWPFontCharsetIndex: the rows of a font table by font name and character set.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace ov {

// Finds the first row that was noted for a name (in any letter case) and a character set, so
// that writing a document of thousands of fonts does not walk its font table for every run.
class TWPFontCharsetIndex {
public:
    // The first row noted for the name and charset; -1 when none was.
    int32_t Find(std::string_view name, int32_t charset) const;
    // Notes a row; a name and charset noted before keep their first row.
    void Note(std::string_view name, int32_t charset, int32_t row);
    void Clear() { rows_.clear(); }

private:
    static std::string Key(std::string_view name, int32_t charset);

    std::unordered_map<std::string, int32_t> rows_;
};

}  // namespace ov
