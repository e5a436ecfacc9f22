// TWPTAttrEmulator: the font name and charset of an owner's writing attributes, for the
// symbol dialog.
#pragma once

#include <cstdint>
#include <string>

namespace ov {

class IWPWritingAttr;

class TWPTAttrEmulator {
public:
    // The owner is borrowed; nil answers as an owner without attributes.
    explicit TWPTAttrEmulator(IWPWritingAttr* owner) : Owner(owner) { }

    IWPWritingAttr* Owner;

    // The font name of the owner's writing attributes; empty when there is none.
    void GetFontName(std::string& name) const;
    // The charset of the owner's writing attributes; 0 when none is known.
    int32_t GetCharset() const;
};

}  // namespace ov
