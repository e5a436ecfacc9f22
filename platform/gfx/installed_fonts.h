// Whether a font is installed, asked of fontconfig by exact family or full name.
#pragma once

#include <string>

namespace ov {

// True when an installed font's family name or full name equals the name exactly (a best
// match, which always finds some font, is not asked). Answers are cached for the process.
bool IsFontInstalled(const std::string& name);

}  // namespace ov
