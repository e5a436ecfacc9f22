// Whether a font is installed, asked of fontconfig by exact family or full name.
#include "platform/gfx/installed_fonts.h"

#include <fontconfig/fontconfig.h>

#include <mutex>
#include <unordered_map>

namespace ov {

namespace {

// Lists the fonts whose property (family or full name) fontconfig matches with the name, and
// checks that one of their values is the name itself (fontconfig ignores case and blanks).
bool Listed(const char* property, const std::string& name)
{
    FcPattern* pattern = FcPatternCreate();
    if (pattern == nullptr) return false;
    FcPatternAddString(pattern, property, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcObjectSet* objects = FcObjectSetBuild(property, static_cast<char*>(nullptr));
    FcFontSet* fonts = objects != nullptr ? FcFontList(nullptr, pattern, objects) : nullptr;
    bool found = false;
    for (int i = 0; fonts != nullptr && i < fonts->nfont && !found; ++i) {
        FcChar8* value = nullptr;
        for (int n = 0; !found && FcPatternGetString(fonts->fonts[i], property, n, &value) == FcResultMatch; ++n)
            found = name == reinterpret_cast<const char*>(value);
    }
    if (fonts != nullptr) FcFontSetDestroy(fonts);
    if (objects != nullptr) FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return found;
}

}  // namespace

bool IsFontInstalled(const std::string& name)
{
    static std::mutex lock;
    static std::unordered_map<std::string, bool> cache;
    std::lock_guard<std::mutex> guard(lock);
    auto it = cache.find(name);
    if (it != cache.end()) return it->second;
    const bool installed = !name.empty() && FcInit() && (Listed(FC_FAMILY, name) || Listed(FC_FULLNAME, name));
    cache.emplace(name, installed);
    return installed;
}

}  // namespace ov
