// TWPOwnedCharAttrInterface: character attributes in a record owned by another object (the
// document's writing and default attributes), which is told of every change; it also serves
// a bound font and the symbol dialog as the document's writing attributes.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/model/attr_interface.h"
#include "engine/model/char_attr_record.h"
#include "engine/model/wp_font.h"

namespace ov {

class TWPRTFDataCollection;

class TWPOwnedCharAttrInterface : public TWPAbstractCharAttrInterface, public IWPWritingAttr {
public:
    // Told of the IDs set since the last notification (Mask) with their new values.
    using TChangeEvent = std::function<void(TWPOwnedCharAttrInterface& sender, TWPCharAttrRecord& changes)>;

    TWPOwnedCharAttrInterface(TWPRTFDataCollection* collection, TChangeEvent onChange);

    TWPRTFProps* GetRTFProps() override;
    bool GetAttr(int32_t id, int32_t& value) override;
    // A value of 0 or more (capped at 65535) is stored and notified; a negative value removes
    // the attribute without a notification.
    void SetAttr(int32_t id, int32_t value) override;
    void DeleteAttr(int32_t id) override { SetAttr(id, -1); }
    void SetStyleBits(uint32_t bits, uint32_t onBits) override;
    uint32_t GetCharAttrIndex() override;
    void SetCharAttrIndex(uint32_t word) override;
    void Clear() override;
    void BeginUpdate() override { ++UpdateCount; }
    // True when it closed the outermost bracket (and notified).
    bool EndUpdate() override;
    // The styles of the set go off when the on-state has any of them, else on.
    void ToggleStyles(uint32_t styles);

    // --- the writing attributes as a bound font and the symbol dialog see them ---
    void SetFontName(const std::string& name) override { TWPAbstractCharAttrInterface::SetFontName(name); }
    void SetFontSize(float points) override { TWPAbstractCharAttrInterface::SetFontSize(points); }
    void SetColor(uint32_t rgb) override { SetTextColor(rgb); }
    void SetBKColor(uint32_t rgb) override { SetBackgroundColor(rgb); }
    void SetStyle(uint32_t styleBits) override { SetCharStyles(styleBits & kAllWrtStyles); }
    bool GetFontName(std::string& name) override { return TWPAbstractCharAttrInterface::GetFontName(name); }
    bool GetFontSize(float& points) override { return TWPAbstractCharAttrInterface::GetFontSize(points); }
    bool GetColor(uint32_t& rgb) override { return GetTextColor(rgb); }
    bool GetBKColor(uint32_t& rgb) override { return GetBackgroundColor(rgb); }
    bool GetStyle(uint32_t& styleBits) override { return GetCharStyles(styleBits); }
    bool GetCharset(int32_t& charset) override { return GetCharCharset(charset); }

    TWPRTFDataCollection* Collection;
    TChangeEvent OnChange;
    int32_t UpdateCount = 0;
    int32_t LockCount = 0;  // while above 0 every write is ignored
    TWPCharAttrRecord Record;
    TWPCharAttrRecord Changes;

private:
    void NotifyChange();
};

}  // namespace ov
