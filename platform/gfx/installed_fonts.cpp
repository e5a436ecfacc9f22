// The installed fonts, asked of fontconfig.
#include "platform/gfx/installed_fonts.h"

#include "platform/gfx/graphics_error.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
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
    // The argument list ends with a null that must have pointer type, as a variadic call does not
    // convert a plain 0.
    FcObjectSet* objects = FcObjectSetBuild(property, static_cast<char*>(nullptr));
    // A null configuration means the process's current one. Only the asked property is returned
    // for each font.
    FcFontSet* fonts = objects != nullptr ? FcFontList(nullptr, pattern, objects) : nullptr;
    bool found = false;
    for (int i = 0; fonts != nullptr && i < fonts->nfont && !found; ++i) {
        FcChar8* value = nullptr;
        // A font can carry several values of one property, such as translated names, so n runs
        // until fontconfig reports no further match. The strings belong to the font set and are
        // compared before it is destroyed.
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
    // The lock is held through the fontconfig query too, so two threads asking for the same new
    // name do not both search.
    std::lock_guard<std::mutex> guard(lock);
    auto it = cache.find(name);
    if (it != cache.end()) return it->second;
    // An empty name is refused before fontconfig is asked, and the full name is tried only when no
    // family matches. A negative answer is cached as well, so a font added later is not noticed
    // for a name already asked.
    const bool installed = !name.empty() && FcInit() && (Listed(FC_FAMILY, name) || Listed(FC_FULLNAME, name));
    cache.emplace(name, installed);
    return installed;
}

namespace {

// Case-blind order of family names, as the font boxes list them.
struct NoCaseLess {
    bool operator()(const std::string& a, const std::string& b) const
    {
        // Names differing only in case compare as equal, so as map keys "Arial" and "ARIAL" are
        // one family under the spelling met first. The casts matter because tolower is undefined
        // for negative char values.
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
        });
    }
};

// These deleters let unique_ptr free the fontconfig objects on each way out of
// InstalledFontFamilies, including its throws.
struct ConfigDeleter {
    void operator()(FcConfig* c) const { FcConfigDestroy(c); }
};
struct FontSetDeleter {
    void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};
struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct ObjectSetDeleter {
    void operator()(FcObjectSet* o) const { FcObjectSetDestroy(o); }
};

// An outline face in a TrueType or OpenType container; "CFF" is OpenType with PostScript outlines.
bool IsTrueTypeFace(FcPattern* face)
{
    FcBool outline = FcFalse;
    // A face that does not state the property counts as not being an outline font, and a missing
    // format below is treated likewise.
    if (FcPatternGetBool(face, FC_OUTLINE, 0, &outline) != FcResultMatch || !outline) return false;
    FcChar8* format = nullptr;
    if (FcPatternGetString(face, FC_FONTFORMAT, 0, &format) != FcResultMatch) return false;
    const std::string f = reinterpret_cast<const char*>(format);
    return f == "TrueType" || f == "CFF";
}

}  // namespace

std::vector<TInstalledFontFamily> InstalledFontFamilies(const std::string& configFile)
{
    // Stays null when the process's setup is used, which FcFontList takes as the current
    // configuration. Being declared first, it is destroyed last, after the font set listed from
    // it.
    std::unique_ptr<FcConfig, ConfigDeleter> own;
    if (!configFile.empty()) {
        own.reset(FcConfigCreate());
        // Loading only reads the settings; FcConfigBuildFonts then scans the font directories they
        // name, and without it the list would have no fonts. FcTrue makes a missing file an error.
        if (!own || !FcConfigParseAndLoad(own.get(), reinterpret_cast<const FcChar8*>(configFile.c_str()), FcTrue) ||
            !FcConfigBuildFonts(own.get()))
            throw EGraphicsError("Cannot load the font configuration " + configFile);
    } else if (!FcInit()) {
        throw EGraphicsError("Cannot load the font configuration");
    }
    // A pattern without properties matches every font.
    std::unique_ptr<FcPattern, PatternDeleter> pattern(FcPatternCreate());
    // The listed faces hold only the properties named here, so whatever the loop or IsTrueTypeFace
    // reads must be in this set.
    std::unique_ptr<FcObjectSet, ObjectSetDeleter> objects(
        FcObjectSetBuild(FC_FAMILY, FC_OUTLINE, FC_FONTFORMAT, static_cast<char*>(nullptr)));
    if (!pattern || !objects) throw EGraphicsError("Out of memory listing the fonts");
    std::unique_ptr<FcFontSet, FontSetDeleter> fonts(FcFontList(own.get(), pattern.get(), objects.get()));
    std::map<std::string, bool, NoCaseLess> families;
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcPattern* face = fonts->fonts[i];
        // The first family value is the face's own (usually English) name; later ones are
        // translations.
        FcChar8* family = nullptr;
        if (FcPatternGetString(face, FC_FAMILY, 0, &family) != FcResultMatch || family[0] == 0) continue;
        // The first face of a family inserts false. Later faces can only turn it to true: a bitmap
        // face followed by a TrueType one gives true, and so does the reverse order.
        bool& trueType = families[reinterpret_cast<const char*>(family)];
        trueType = trueType || IsTrueTypeFace(face);
    }
    std::vector<TInstalledFontFamily> list;
    list.reserve(families.size());
    // The map already runs in case-blind order with unique names, so the list needs no sorting.
    for (const auto& [name, trueType] : families) list.push_back({name, trueType});
    return list;
}

}  // namespace ov
