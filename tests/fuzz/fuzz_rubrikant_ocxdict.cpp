// Fuzz target: any bytes read as the dictionary of the grid's dialogs, then every line looked
// up again, as the translator does with the texts of a dialog. Nothing may crash or hang.
#include "rubrikant/ocx_dict.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view contents(reinterpret_cast<const char*>(data), size);
    const ov::rubrikant::TOcxDict dict(contents);
    std::string title;
    for (size_t i = 0; i <= ov::rubrikant::TOcxDict::kMaxTitles; ++i) dict.Title(i, title);
    size_t pos = 0;
    while (pos < contents.size()) {
        size_t end = contents.find('\n', pos);
        if (end == std::string_view::npos) end = contents.size();
        const std::string_view line = contents.substr(pos, end - pos);
        (void)dict.Translate(line.substr(0, line.find('=')));
        pos = end + 1;
    }
    return 0;
}
