// TWPTAttrEmulator: the font name and charset of an owner's writing attributes, for the
// symbol dialog.
#include "engine/model/attr_emulator.h"

#include "engine/model/wp_font.h"

namespace ov {

void TWPTAttrEmulator::GetFontName(std::string& name) const
{
    name.clear();
    if (Owner == nullptr || !Owner->GetFontName(name)) name.clear();
}

int32_t TWPTAttrEmulator::GetCharset() const
{
    int32_t charset = 0;
    if (Owner == nullptr || !Owner->GetCharset(charset)) return 0;
    return charset;
}

}  // namespace ov
