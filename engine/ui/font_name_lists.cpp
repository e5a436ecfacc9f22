/*
 * Keeps the installed font names in their given order beside a lower-case lookup of which are
 * TrueType, filled on first use, and trims charset variants from a name list.
 */
#include "engine/ui/font_name_lists.h"

#include <algorithm>
#include <cctype>

namespace ov {

namespace {

std::string Lower(std::string s)
{
    // The cast matters: tolower is undefined for negative char values, which bytes above 127 can
    // be.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

TWPFontNameLists& TWPFontNameLists::Global()
{
    static TWPFontNameLists lists;
    return lists;
}

void TWPFontNameLists::EnsureBuilt()
{
    if (!built_) Assign(InstalledFontFamilies());
}

void TWPFontNameLists::Assign(const std::vector<TInstalledFontFamily>& families)
{
    names_.clear();
    trueType_.clear();
    for (const TInstalledFontFamily& f : families) {
        names_.push_back(f.name);
        trueType_[Lower(f.name)] = f.trueType;
    }
    built_ = true;
}

const std::vector<std::string>& TWPFontNameLists::ScreenFonts()
{
    EnsureBuilt();
    return names_;
}

bool TWPFontNameLists::IsTrueTypeFont(const std::string& name)
{
    EnsureBuilt();
    // emplace leaves an existing entry alone, so false is stored only for unknown names.
    return trueType_.emplace(Lower(name), false).first->second;
}

void AddCENamesAndCollapse(std::vector<std::string>& names)
{
    names.insert(names.end(), {"Arial CE", "Courier New CE", "Times New Roman CE"});
    static const char* const suffixes[] = {"", " baltic", " cyr", " greek", " tur"};
    std::vector<std::string> kept;
    std::unordered_map<std::string, bool> seen;  // lower-case names that drop a later item
    for (const std::string& name : names) {
        const std::string lower = Lower(name);
        if (seen.count(lower)) continue;
        kept.push_back(name);
        // Keeping "Arial" blocks a later "Arial CYR"; one listed before "Arial" stays.
        for (const char* suffix : suffixes) seen.emplace(lower + suffix, true);
    }
    names = std::move(kept);
}

}  // namespace ov
