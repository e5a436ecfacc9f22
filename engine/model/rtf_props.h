// TWPRTFProps: a document's fonts, colour palette, string table, styles and caches.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/model/attr_cache.h"
#include "engine/model/cache_list.h"

namespace ov {

class TWPRTFStyleCollection;
class TWPRTFNumberStyleCollection;
class IWPDataCollectionUser;
class IWPUndoRecorder;
class TCanvas;

// One entry of the font table.
struct TWPRTFFont {
    static constexpr int32_t kMaxCharsets = 11;
    uint8_t SymbolState = 0;  // 0 undecided, 1 symbol font, 2 text font
    std::string Name;
    uint8_t Charsets[kMaxCharsets] = {};
    uint8_t CharsetCount = 0;
    // The names a page's font list gives after this font's ("Monaco", "monospace" of "Menlo,
    // Monaco, monospace"), for a reader without it; an HTML save names them after it.
    std::vector<std::string> Fallbacks;
};

class TWPMMInsertTextContents;

// Supplies the measuring resolutions; implemented by the environment of the layout.
class IWPMeasureEnvironment {
public:
    virtual ~IWPMeasureEnvironment() = default;
    virtual int32_t ScreenResolution() const = 0;
    virtual int32_t ReferenceResolutionX() const = 0;
    virtual int32_t ReferenceResolutionY() const = 0;
    // The canvas that text is measured on; nil when there is none.
    virtual TCanvas* ReferenceCanvas() const { return nullptr; }
    // The environment's mail-merge handler, asked for every merge field before the caller's
    // own (sender, field name, contents); nil when none is assigned.
    virtual const std::function<void(void*, const std::string&, TWPMMInsertTextContents&)>* MailMergeHandler() const
    {
        return nullptr;
    }
};

class TWPRTFProps {
public:
    static constexpr int32_t kInitialPaletteMax = 255;
    static constexpr int32_t kPaletteStep = 100;
    static constexpr int32_t kUserSlots = 31;

    // maxCacheRecords lowers the attribute cache's limit (for tests).
    explicit TWPRTFProps(int32_t maxCacheRecords = TWPAttrCache::kMaxRecords);
    ~TWPRTFProps();
    TWPRTFProps(const TWPRTFProps&) = delete;
    TWPRTFProps& operator=(const TWPRTFProps&) = delete;

    // The name that becomes font 0 when Reset is given none.
    static std::string& DefaultFontName();

    int32_t PropsNumber() const { return propsNumber_; }
    void Reset(const std::string& defaultFontName = std::string());
    void Assign(const TWPRTFProps& source);

    // Fonts. Names are cut before the first comma and trimmed; lookups ignore letter case.
    int32_t AddFontName(std::string_view name);
    int32_t AddFontNameEx(std::string_view name, bool& added);
    int32_t FontCount() const { return int32_t(fonts_.size()); }
    std::string GetFontName(int32_t index) const;
    TWPRTFFont* GetFont(int32_t index);
    const TWPRTFFont* GetFont(int32_t index) const;
    bool IsSymbolFont(int32_t index);
    void SetFontIsSymbol(int32_t index, bool isSymbol);
    void ClearFonts();

    // Colours (red in the low byte); index 0 is the automatic colour.
    uint32_t GetColor(int32_t index) const;
    bool FindColor(uint32_t color, int32_t& index);
    int32_t ColorToIndex(uint32_t color);
    int32_t AddRGB(uint8_t red, uint8_t green, uint8_t blue);
    int32_t ColorCount() const;
    int32_t PaletteMax() const { return paletteMax_; }
    int32_t BlackIndex() const { return blackIndex_; }

    // String table of string-valued attributes; entry 0 is the empty text.
    int32_t AddString(const std::u16string& text);
    int32_t AddAnsiString(std::string_view text);
    std::u16string GetString(int32_t index) const;
    std::string GetAnsiString(int32_t index) const;
    int32_t StringCount() const { return int32_t(strings_.size()); }

    // Users.
    int32_t RegisterDataCollection(IWPDataCollectionUser* collection);
    void UnregisterDataCollection(IWPDataCollectionUser* collection);
    int32_t DataCollectionCount() const { return int32_t(collections_.size()); }
    IWPDataCollectionUser* GetDataCollection(int32_t index) const;
    void RequestReformat();

    // Measuring.
    void SetEnvironment(IWPMeasureEnvironment* environment) { environment_ = environment; }
    IWPMeasureEnvironment* Environment() const { return environment_; }
    void UpdateResolution(bool alwaysScreen);
    int32_t ResolutionX() const { return resolutionX_; }
    int32_t ResolutionY() const { return resolutionY_; }
    bool AlwaysScreenResolution() const { return alwaysScreen_; }
    TCanvas* GetReferenceCanvas() const { return environment_ ? environment_->ReferenceCanvas() : nullptr; }

    int32_t NewNumber() { return ++runningNumber_; }
    int32_t RunningNumber() const { return runningNumber_; }
    void SetRunningNumber(int32_t value) { runningNumber_ = value; }

    TWPRTFStyleCollection& ParStyles() { return *parStyles_; }
    TWPRTFNumberStyleCollection& NumberStyles() { return *numberStyles_; }
    TWPAttrCache& AttrCache() { return attrCache_; }
    TWPCharAttrInterface& CharAttrInterface() { return charAttrInterface_; }
    TWPCacheList& FontCache() { return fontCache_; }

    // The data collection that records undo for this document; nil when none does.
    IWPUndoRecorder* UndoOwner() const { return undoOwner_; }
    void SetUndoOwner(IWPUndoRecorder* owner) { undoOwner_ = owner; }

private:
    void ResetPalette();
    // Rebuild the look-ups below from the lists they index.
    void IndexFonts();
    void IndexPalette();
    void IndexStrings();

    int32_t propsNumber_ = 0;
    std::vector<std::unique_ptr<TWPRTFFont>> fonts_;
    // Documents may name thousands of fonts, colours and strings, each looked up by value for
    // every run that uses it: these indexes keep the look-ups from walking the lists. Each is
    // kept in step with its list wherever the list changes.
    // The first font of each non-empty name, by its upper case (SameTextUtf8 finds names equal
    // exactly when their upper cases are), and the fonts without a name, which a new name reuses.
    std::unordered_map<std::string, int32_t> fontByName_;
    std::set<int32_t> unnamedFonts_;
    int32_t resolutionX_ = 96;
    int32_t resolutionY_ = 96;
    bool alwaysScreen_ = false;
    IWPMeasureEnvironment* environment_ = nullptr;
    int32_t runningNumber_ = 0;
    // A deque, so that the views the index keeps stay valid while the table grows.
    std::deque<std::u16string> strings_;
    std::unordered_map<std::u16string_view, int32_t> stringIndex_;
    TWPAttrCache attrCache_;
    TWPCharAttrInterface charAttrInterface_;
    TWPCacheList fontCache_;
    IWPDataCollectionUser* slots_[kUserSlots] = {};
    std::vector<IWPDataCollectionUser*> collections_;
    IWPUndoRecorder* undoOwner_ = nullptr;
    int32_t paletteMax_ = kInitialPaletteMax;
    int32_t blackIndex_ = 15;
    std::vector<uint32_t> palette_;
    std::vector<uint8_t> paletteUsed_;
    // The first used entry (from 1) of each colour, and the first unused entry from 1
    // (paletteMax_ + 1 when all are used): entries only become unused when the palette is
    // replaced.
    std::unordered_map<uint32_t, int32_t> colorIndex_;
    int32_t firstFreeColor_ = 1;
    // Declared last: their elements' text styles refer back to these props.
    std::unique_ptr<TWPRTFStyleCollection> parStyles_;
    std::unique_ptr<TWPRTFNumberStyleCollection> numberStyles_;
};

}  // namespace ov
