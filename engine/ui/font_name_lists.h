// The font names the font boxes offer: the installed families, each known as TrueType or not.
#pragma once

#include "platform/gfx/installed_fonts.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace ov {

class TWPFontNameLists {
public:
    // The process's lists, read from fontconfig the first time a box or panel needs them.
    static TWPFontNameLists& Global();

    // Reads the installed families unless the lists are filled already.
    void EnsureBuilt();
    // Replaces the lists with the given families (a program or test with fonts of its own).
    void Assign(const std::vector<TInstalledFontFamily>& families);

    // The screen's font names, in the order fontconfig's list gives them.
    const std::vector<std::string>& ScreenFonts();
    // Whether the name (any letter case) is a TrueType family. A name in neither list is
    // remembered as not TrueType: the outline mark promises an installed outline font.
    bool IsTrueTypeFont(const std::string& name);

private:
    bool built_ = false;
    std::vector<std::string> names_;
    std::unordered_map<std::string, bool> trueType_;  // lower-case name -> TrueType
};

// Adds the three CE names the boxes always offer, then drops every later name that repeats an
// earlier one or is it with a charset suffix (" Baltic", " CYR", " GREEK", " TUR"), letter case
// ignored: the charset variants of a family collapse into the family.
void AddCENamesAndCollapse(std::vector<std::string>& names);

}  // namespace ov
