// Fuzz target: scanning markup tag by tag never fails, hangs, reads past the end or loses its
// place, and decoding attribute values and recognising UTF-8 never fail.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/formats/html_tag.h"
#include "engine/formats/utf8_text.h"
#include "platform/core/memory_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // Read like a markup reader: text up to each "<", then a tag; what is no tag is text.
    ov::TWPStringTagInput tags(input);
    char c;
    while (tags.ReadChar(c)) {
        if (c != '<') continue;
        const size_t before = tags.Position();
        ov::TWPCustomHTMLTag tag(tags);
        if (tags.Position() > input.size()) std::abort();
        if (tag.TagKind() == ov::wptagNone && tags.Position() < before) std::abort();  // never before the "<"
        if (tag.Values().size() < tag.AttrNames().size()) std::abort();
        for (int32_t i = 0; i < tag.AttrCount(); ++i) {
            std::string name;
            if (!tag.AttrName(i, name)) std::abort();
            (void)tag.GetDecodedAttr(name, u"", 1250);  // the first attribute of that name
            const std::u16string decoded = ov::DecodeHTMLAttrValue(tag.Values()[size_t(i)], 1250);
            if (decoded.size() > tag.Values()[size_t(i)].size()) std::abort();  // never longer
            (void)tag.GetIntAttrByIndex(i, 0);
        }
    }
    ov::TMemoryStream stream;
    if (size > 0) stream.WriteBuffer(data, int64_t(size));
    stream.SetPosition(0);
    (void)ov::IsUTF8Stream(stream);
    if (stream.GetPosition() != 0) std::abort();
    return 0;
}
