// Fuzz target: the model's parsers of outside text never fail, hang or grow without bound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/model/colour_text.h"
#include "engine/model/dudaz_scanner.h"
#include "engine/model/engine_tables.h"
#include "engine/model/rtf_plain_text.h"
#include "engine/model/style_text_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string text;
    ov::RTFToPlainText(input, text);
    if (text.size() > size) std::abort();  // the extract is never longer than its source
    std::vector<std::string> lines;
    ov::DUDAZ::ScanRules(input, &lines, [](const std::string*, const std::string&, bool) {});
    std::string prefix, id, cls, name;
    ov::DUDAZ::SplitSelector(input.substr(0, 300), prefix, id, cls, name);
    (void)ov::ColorFromText(input.substr(0, 40));
    int32_t code = ov::DecodeHTMLEntity(input.substr(0, 40));
    if (code > 0x10FFFF) std::abort();
    std::u16string decoded = ov::DecodeStyleText(input, 1252);
    if (ov::DecodeStyleText(ov::EncodeStyleText(decoded, 1252), 1252) != decoded) std::abort();
    return 0;
}
