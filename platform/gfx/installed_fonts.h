// The installed fonts as fontconfig knows them: whether a name is installed, and the family list
// with the outline mark that the font boxes show.
#pragma once

#include <string>
#include <vector>

namespace ov {

// True when an installed font's family name or full name equals the name exactly (a best
// match, which always finds some font, is not asked). Answers are cached for the process.
bool IsFontInstalled(const std::string& name);

// One font family. TrueType means an outline font in TrueType or OpenType (CFF) form; Type 1
// and bitmap families are not.
struct TInstalledFontFamily {
    std::string name;
    bool trueType = false;
};

// Every installed family, sorted by name without letter case, each once; a family counts as
// TrueType when one of its faces is. An empty configFile asks the process's fontconfig setup;
// otherwise that configuration file alone is read (tests pass their own). Throws
// EGraphicsError when the configuration cannot be loaded.
std::vector<TInstalledFontFamily> InstalledFontFamilies(const std::string& configFile = std::string());

}  // namespace ov
