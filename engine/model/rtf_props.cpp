// TWPRTFProps: a document's fonts, colour palette, string table, styles and caches.
#include "engine/model/rtf_props.h"

#include <algorithm>
#include <atomic>

#include "engine/model/colour_text.h"
#include "engine/model/engine_tables.h"
#include "engine/model/model_hooks.h"
#include "engine/model/number_styles.h"
#include "engine/model/style_collection.h"
#include "platform/core/code_page.h"
#include "platform/core/unicode.h"

namespace ov {

namespace {

// Stamps that let font-dependent caches notice a replaced font table.
int32_t NextPropsNumber()
{
    // The counter is shared by all props objects and atomic, so documents set up on different
    // threads draw different numbers. The first number given is 1, which keeps it apart from the 0
    // a fresh propsNumber_ starts with.
    static std::atomic<int32_t> counter {0};
    return ++counter;
}

// Red is in the low byte, so 0x0000FF is red and 0xFF0000 is blue. Black stands at both ends:
// entry 0 is the automatic colour and entry 15 the explicit black that blackIndex_ points to.
constexpr uint32_t kDefaultPalette[16] = {
    0x000000, 0x0000FF, 0x008000, 0xFF0000, 0x00FFFF, 0xFF00FF, 0x800080, 0x000080,
    0x00FF00, 0xFFFF00, 0x808000, 0x800000, 0xFFFFFF, 0xC0C0C0, 0x808080, 0x000000,
};

// The casts to uint8_t matter where char is signed: bytes of 0x80 and above, as in UTF-8 letters,
// would otherwise be negative and be cut off as blanks. The result is a view into the caller's
// text.
std::string_view TrimBlanks(std::string_view s)
{
    while (!s.empty() && uint8_t(s.front()) <= ' ') s.remove_prefix(1);
    while (!s.empty() && uint8_t(s.back()) <= ' ') s.remove_suffix(1);
    return s;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && SameTextUtf8(text.substr(0, prefix.size()), prefix);
}

}  // namespace

// The reference can be written through: a name assigned to it becomes font 0 at each later Reset
// that is given no name.
std::string& TWPRTFProps::DefaultFontName()
{
    static std::string name = "Arial";
    return name;
}

// The order counts: the empty text must be entry 0 of the string table, and both style collections
// must exist before Reset, which calls into numberStyles_.
TWPRTFProps::TWPRTFProps(int32_t maxCacheRecords) : attrCache_(maxCacheRecords), charAttrInterface_(this)
{
    strings_.push_back(std::u16string());
    IndexStrings();
    attrCache_.SetProps(this);
    parStyles_ = std::make_unique<TWPRTFStyleCollection>(this);
    numberStyles_ = std::make_unique<TWPRTFNumberStyleCollection>(this);
    Reset();
}

TWPRTFProps::~TWPRTFProps()
{
    // Styles first: their text styles still refer to these props while they go.
    numberStyles_.reset();
    parStyles_.reset();
}

// Makes slots 0 to 255, of which the first 16 are used. Whether a slot is taken is told by
// paletteUsed_ and not by its colour, and the index is rebuilt last because it reads both lists.
void TWPRTFProps::ResetPalette()
{
    paletteMax_ = kInitialPaletteMax;
    blackIndex_ = 15;
    palette_.assign(size_t(paletteMax_) + 1, kUndefinedColor);
    paletteUsed_.assign(size_t(paletteMax_) + 1, 0);
    for (int i = 0; i < 16; ++i) {
        palette_[size_t(i)] = kDefaultPalette[i];
        paletteUsed_[size_t(i)] = 1;
    }
    IndexPalette();
}

// Entry 0 is left out, so the automatic colour is neither found by value nor given out as free.
// With the default palette the walk down from 255 ends with firstFreeColor_ at 16.
void TWPRTFProps::IndexPalette()
{
    colorIndex_.clear();
    firstFreeColor_ = paletteMax_ + 1;
    // Downwards, so that the first entry of a colour is the one that stays.
    for (int32_t i = paletteMax_; i >= 1; --i) {
        if (paletteUsed_[size_t(i)])
            colorIndex_[palette_[size_t(i)]] = i;
        else
            firstFreeColor_ = i;
    }
}

// Fonts, palette and default number styles start again; the string table, paragraph styles and
// caches are left as they are. Clearing the fonts first is what makes the added name font 0.
void TWPRTFProps::Reset(const std::string& defaultFontName)
{
    propsNumber_ = NextPropsNumber();
    ClearFonts();
    AddFontName(defaultFontName.empty() ? DefaultFontName() : defaultFontName);
    ResetPalette();
    numberStyles_->CreateDefaultStyles(true);
    UpdateResolution(false);
}

// Copies the document's tables and styles but not its ties to the surroundings: registered users,
// environment, resolutions, undo owner and running number stay those of this object. Assigning to
// itself must return early, since the fonts are cleared before the source is read.
void TWPRTFProps::Assign(const TWPRTFProps& source)
{
    if (&source == this) return;
    fonts_.clear();
    for (const auto& f : source.fonts_) {
        auto copy = std::make_unique<TWPRTFFont>(*f);
        // Keeps the count within the fixed Charsets array, so that a reader looping up to it stays
        // inside its 11 entries.
        copy->CharsetCount = std::min<uint8_t>(copy->CharsetCount, TWPRTFFont::kMaxCharsets);
        fonts_.push_back(std::move(copy));
    }
    IndexFonts();
    paletteMax_ = source.paletteMax_;
    blackIndex_ = source.blackIndex_;
    palette_ = source.palette_;
    paletteUsed_ = source.paletteUsed_;
    palette_[0] = 0;  // index 0 stays the automatic colour
    IndexPalette();
    numberStyles_->Assign(*source.numberStyles_);
    parStyles_->Assign(*source.parStyles_);
    // The keys of stringIndex_ are views into strings_, so replacing the table must be followed at
    // once by rebuilding the index.
    strings_ = source.strings_;
    IndexStrings();
    // Character words that pointed into the old cache are not remapped; the caller replaces
    // all text together with the properties.
    attrCache_.Clear();
    fontCache_.Clear();
    propsNumber_ = NextPropsNumber();
}

// --- fonts ---

int32_t TWPRTFProps::AddFontName(std::string_view name)
{
    bool added;
    return AddFontNameEx(name, added);
}

// The name is cut and trimmed before it is looked up: " Menlo , Monaco" is stored as "Menlo" and
// found again as "MENLO". added becomes true only when an entry is created or an unnamed one is
// taken over, not when an existing font is returned.
int32_t TWPRTFProps::AddFontNameEx(std::string_view name, bool& added)
{
    added = false;
    size_t comma = name.find(',');
    if (comma != std::string_view::npos) name = name.substr(0, comma);
    name = TrimBlanks(name);
    const std::string key = ToUpperUtf8(name);
    // An empty name shares the lowest unnamed font. Without one it falls through to a new entry,
    // because fontByName_ holds no empty key.
    if (name.empty() && !unnamedFonts_.empty()) return *unnamedFonts_.begin();
    if (const auto it = fontByName_.find(key); it != fontByName_.end()) return it->second;
    added = true;
    int32_t index;
    if (!unnamedFonts_.empty()) {
        // A new name takes the first font that has none.
        index = *unnamedFonts_.begin();
        // The slot keeps its index but starts from a blank font, so the symbol state, charsets and
        // fallbacks of the unnamed entry do not pass to the new name.
        unnamedFonts_.erase(unnamedFonts_.begin());
        *fonts_[size_t(index)] = TWPRTFFont();
    } else {
        index = int32_t(fonts_.size());
        fonts_.push_back(std::make_unique<TWPRTFFont>());
    }
    fonts_[size_t(index)]->Name = std::string(name);
    if (name.empty())
        unnamedFonts_.insert(index);
    else
        fontByName_.emplace(key, index);
    return index;
}

void TWPRTFProps::ClearFonts()
{
    fonts_.clear();
    IndexFonts();
}

void TWPRTFProps::IndexFonts()
{
    fontByName_.clear();
    unnamedFonts_.clear();
    // emplace leaves an existing key alone, so among fonts of equal name the lowest index is the
    // one look-ups return.
    for (size_t i = 0; i < fonts_.size(); ++i) {
        if (fonts_[i]->Name.empty())
            unnamedFonts_.insert(int32_t(i));
        else
            fontByName_.emplace(ToUpperUtf8(fonts_[i]->Name), int32_t(i));
    }
}

std::string TWPRTFProps::GetFontName(int32_t index) const
{
    if (index < 0 || index >= FontCount()) return std::string();
    return fonts_[size_t(index)]->Name;
}

TWPRTFFont* TWPRTFProps::GetFont(int32_t index)
{
    if (index < 0 || index >= FontCount()) return nullptr;
    return fonts_[size_t(index)].get();
}

const TWPRTFFont* TWPRTFProps::GetFont(int32_t index) const
{
    if (index < 0 || index >= FontCount()) return nullptr;
    return fonts_[size_t(index)].get();
}

// Decided from the name on the first question and then kept in SymbolState. The prefix test also
// takes in names such as "Wingdings 2". An index outside the table counts as a text font.
bool TWPRTFProps::IsSymbolFont(int32_t index)
{
    TWPRTFFont* f = GetFont(index);
    if (!f) return false;
    if (f->SymbolState == 0) {
        bool symbol = SameTextUtf8(f->Name, "Symbol") || StartsWithIgnoringCase(f->Name, "Wingdings") ||
            SameTextUtf8(f->Name, "Webdings");
        f->SymbolState = symbol ? 1 : 2;
    }
    return f->SymbolState == 1;
}

// Stores 1 or 2 but not 0, so IsSymbolFont no longer looks at the name afterwards.
void TWPRTFProps::SetFontIsSymbol(int32_t index, bool isSymbol)
{
    if (TWPRTFFont* f = GetFont(index)) f->SymbolState = isSymbol ? 1 : 2;
}

// --- colours ---

uint32_t TWPRTFProps::GetColor(int32_t index) const
{
    if (index < 0 || index > paletteMax_) return kUndefinedColor;
    return palette_[size_t(index)];
}

// Adds the colour when it is missing, so the result is true in each case. Black gives the
// automatic index 0 and not 15; with the default palette 0x0000FF gives 1, and the first unknown
// colour takes 16.
bool TWPRTFProps::FindColor(uint32_t color, int32_t& index)
{
    if (color == 0) {
        index = 0;
        return true;
    }
    if (const auto it = colorIndex_.find(color); it != colorIndex_.end()) {
        index = it->second;
        return true;
    }
    // With entries 1 to 255 taken, firstFreeColor_ is 256; the palette then grows to a maximum of
    // 355 and the new colour goes into 256. Existing indexes do not move.
    if (firstFreeColor_ > paletteMax_) {
        paletteMax_ += kPaletteStep;
        palette_.resize(size_t(paletteMax_) + 1, kUndefinedColor);
        paletteUsed_.resize(size_t(paletteMax_) + 1, 0);
    }
    index = firstFreeColor_;
    palette_[size_t(index)] = color;
    paletteUsed_[size_t(index)] = 1;
    colorIndex_.emplace(color, index);
    while (firstFreeColor_ <= paletteMax_ && paletteUsed_[size_t(firstFreeColor_)]) ++firstFreeColor_;
    return true;
}

int32_t TWPRTFProps::ColorToIndex(uint32_t color)
{
    int32_t index = 0;
    return FindColor(color, index) ? index : 0;
}

int32_t TWPRTFProps::AddRGB(uint8_t red, uint8_t green, uint8_t blue)
{
    return ColorToIndex(uint32_t(red) | (uint32_t(green) << 8) | (uint32_t(blue) << 16));
}

// This is the highest used index plus one, not the number of used entries, so a loop below it
// reaches them all; the default palette gives 16.
int32_t TWPRTFProps::ColorCount() const
{
    for (int32_t i = paletteMax_; i >= 0; --i)
        if (paletteUsed_[size_t(i)]) return i + 1;
    return 0;
}

// --- string table ---

int32_t TWPRTFProps::AddString(const std::u16string& text)
{
    if (text.empty()) return 0;
    if (const auto it = stringIndex_.find(text); it != stringIndex_.end()) return it->second;
    strings_.push_back(text);
    const int32_t index = int32_t(strings_.size()) - 1;
    // The key must view the stored copy and not the text parameter, which may be gone after the
    // call.
    stringIndex_.emplace(strings_.back(), index);
    return index;
}

void TWPRTFProps::IndexStrings()
{
    stringIndex_.clear();
    for (size_t i = 1; i < strings_.size(); ++i) stringIndex_.emplace(strings_[i], int32_t(i));
}

int32_t TWPRTFProps::AddAnsiString(std::string_view text)
{
    std::u16string wide;
    StringToWideCP(DefaultAnsiCodePage(), text, wide);
    return AddString(wide);
}

std::u16string TWPRTFProps::GetString(int32_t index) const
{
    if (index < 1 || index >= StringCount()) return std::u16string();
    return strings_[size_t(index)];
}

std::string TWPRTFProps::GetAnsiString(int32_t index) const
{
    std::string text;
    WideToStringCP(DefaultAnsiCodePage(), GetString(index), text);
    return text;
}

// --- users ---

int32_t TWPRTFProps::RegisterDataCollection(IWPDataCollectionUser* collection)
{
    if (!collection) return 0;
    if (std::find(collections_.begin(), collections_.end(), collection) == collections_.end())
        collections_.push_back(collection);
    // The result is a single bit for the user's slot: 1, 2, 4 and so on up to 1 << 30, which still
    // fits a positive int32_t. Registering again returns the same bit. When all 31 slots are taken
    // the result is 0, yet the user stays in collections_ and still gets RequestReformat.
    for (int32_t s = 0; s < kUserSlots; ++s)
        if (slots_[s] == collection) return int32_t(1u << s);
    for (int32_t s = 0; s < kUserSlots; ++s) {
        if (!slots_[s]) {
            slots_[s] = collection;
            return int32_t(1u << s);
        }
    }
    return 0;
}

// The other users keep their slots and bits; the freed bit goes to a later registration.
void TWPRTFProps::UnregisterDataCollection(IWPDataCollectionUser* collection)
{
    std::erase(collections_, collection);
    for (auto& slot : slots_)
        if (slot == collection) slot = nullptr;
}

IWPDataCollectionUser* TWPRTFProps::GetDataCollection(int32_t index) const
{
    if (index < 0 || index >= DataCollectionCount()) return nullptr;
    return collections_[size_t(index)];
}

// The users are called while the vector is being walked, so they must not register or unregister
// here during the call.
void TWPRTFProps::RequestReformat()
{
    for (IWPDataCollectionUser* c : collections_) c->RequestReformat();
}

// The values are read once and kept, so a new environment or a changed resolution takes effect
// only at the next call. Without an environment both axes are 96.
void TWPRTFProps::UpdateResolution(bool alwaysScreen)
{
    alwaysScreen_ = alwaysScreen;
    if (!environment_) {
        resolutionX_ = resolutionY_ = 96;
    } else if (alwaysScreen) {
        resolutionX_ = resolutionY_ = environment_->ScreenResolution();
    } else {
        resolutionX_ = environment_->ReferenceResolutionX();
        resolutionY_ = environment_->ReferenceResolutionY();
    }
}

}  // namespace ov
