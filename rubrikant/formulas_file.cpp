/*
 * Turns the bytes of the function list into records. LoadFormulasDat reads the whole file into
 * memory and passes it to ReadFormulasDat, which eats the view from the front, first line by line,
 * then tab by tab.
 */
#include "rubrikant/formulas_file.h"

#include <fstream>
#include <iterator>

#include "platform/core/unicode.h"

namespace ov::rubrikant {

std::vector<TFormulaLine> ReadFormulasDat(std::string_view bytes)
{
    // A byte-order mark some editors put in front of UTF-8 is no part of the first name.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    std::vector<TFormulaLine> lines;
    while (!bytes.empty()) {
        const size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        // A last line without a line end gives npos: the view is then emptied, which ends the
        // outer loop.
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::u16string fields[5];
        size_t count = 0;
        // "SUM", tab, "Suma" gives count 2 and leaves three fields empty; a sixth field is never
        // looked at, as the loop stops at five.
        while (count < std::size(fields)) {
            const size_t tab = line.find('\t');
            fields[count++] = Utf8ToUtf16(line.substr(0, tab));
            if (tab == std::string_view::npos) break;
            line.remove_prefix(tab + 1);
        }
        if (count < 2) continue;
        lines.push_back({std::move(fields[0]), std::move(fields[1]), std::move(fields[2]), std::move(fields[3]),
                         std::move(fields[4])});
    }
    return lines;
}

std::vector<TFormulaLine> LoadFormulasDat(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) return {};
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return ReadFormulasDat(bytes);
}

}  // namespace ov::rubrikant
