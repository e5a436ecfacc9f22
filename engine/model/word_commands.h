// TWPWordCommands: the command text of a field split into its words and switches.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/string_list.h"

namespace ov {

// One line per word or switch: a plain word as it stands, a switch with a value as
// "name=value", a switch without one as its name alone (switch names lose their "\").
// "PAGE \* MERGEFORMAT" gives the lines "PAGE" and "*=MERGEFORMAT".
class TWPWordCommands : public TStringList {
public:
    explicit TWPWordCommands(std::string_view commandText);

    // The text after "=" of the first line whose name (at least one character) equals name,
    // letter case ignored; empty when there is none.
    void GetValue(const std::string& name, std::string& value) const;
    // That value as a number with "." as decimal separator. Command texts come from files,
    // so a missing line and a value that is no number both give 0.
    double GetFloatValue(const std::string& name) const;
    // The character whose code is the first line without "=" that is an integer above 0
    // (a code point up to U+10FFFF); empty when there is none.
    void GetNumberParam(std::u16string& text) const;
};

}  // namespace ov
