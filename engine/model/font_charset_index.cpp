// TWPFontCharsetIndex: the rows of a font table by font name and character set.
#include "engine/model/font_charset_index.h"

#include "platform/core/unicode.h"

namespace ov {

std::string TWPFontCharsetIndex::Key(std::string_view name, int32_t charset)
{
    // Names that SameTextUtf8 finds equal have the same upper case; the charset goes first,
    // ended by a character no number has.
    return std::to_string(charset) + ':' + ToUpperUtf8(name);
}

int32_t TWPFontCharsetIndex::Find(std::string_view name, int32_t charset) const
{
    const auto it = rows_.find(Key(name, charset));
    return it == rows_.end() ? -1 : it->second;
}

void TWPFontCharsetIndex::Note(std::string_view name, int32_t charset, int32_t row)
{
    rows_.emplace(Key(name, charset), row);
}

}  // namespace ov
