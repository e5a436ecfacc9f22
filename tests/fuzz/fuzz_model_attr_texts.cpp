// Fuzz target: attribute texts, style sheets, section texts, key:value pairs and field
// commands read from outside never fail, hang or grow without bound.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/model/rtf_props.h"
#include "engine/model/string_builder.h"
#include "engine/model/style_collection.h"
#include "engine/model/text_header.h"
#include "engine/model/text_style.h"
#include "engine/model/word_commands.h"
#include "platform/core/string_list.h"

// Hands the same whole input to each parser in turn, with one props object shared by the styles
// and the style sheet. Nothing is caught here, so an exception fails the run just as a trap does.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    ov::TWPRTFProps props;
    ov::TWPTextStyle style(&props);
    style.SetDUDAZ(input, true);
    std::string written;
    style.WriteDUDAZ(true, true, written, false, true);
    // The second style parses what the first one wrote, so the CSS comes from reloaded attributes;
    // the two are not compared.
    ov::TWPTextStyle again(&props);
    again.SetDUDAZ(written, false);
    std::string css;
    again.WriteHTMLCSS(true, true, true, css);

    ov::TStringList lines;
    lines.SetText(input);
    style.SetAttrStrings(lines, 255, nullptr);
    props.ParStyles().SetDUDAZ(lines, false, ov::kUsedByAll);
    props.ParStyles().Check();
    props.ParStyles().GetDUDAZ(written);

    ov::TTextHeader header(nullptr);
    header.SetAsString(input);
    // Margins must leave room for text: width 1000 with margins of 500 and 500 gives 0 and traps.
    if (header.PageWidth() - header.LeftMargin() - header.RightMargin() <= 0) __builtin_trap();
    if (header.PageHeight() - header.TopMargin() - header.BottomMargin() <= 0) __builtin_trap();

    ov::TWPStringBuilder builder;
    builder.Append(input);
    builder.StartPairs();
    // Bounds the loop by input length: with 3 bytes, guards 0 to 3 pass and a fifth pair traps.
    for (size_t guard = 0; builder.ReadPair() != ov::TWPStringBuilder::pkEnd; ++guard)
        if (guard > size) __builtin_trap();  // every pair consumes input
    ov::TWPWordCommands commands(input);
    (void)commands.GetFloatValue("@");
    return 0;
}
