// TWPRTFNumberingStyle and TWPRTFNumberStyleCollection: numbering and bullet styles, outline
// groups and the default numbering styles.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/model/style_collection.h"

namespace ov {

enum TWPNumberStyle : uint8_t {
    wp_none,
    wp_bullet,
    wp_circle,
    wp_1,
    wp_lg_i,
    wp_i,
    wp_lg_a,
    wp_a,
    wp_1st,
    wp_One,
    wp_First,
    wp_unicode,
    wp_char,
    wp_01,
};

// NumberMode value stored for a style (0 for wp_none), and the style of a stored value.
int32_t NumberModeOfStyle(TWPNumberStyle style);
TWPNumberStyle StyleOfNumberMode(int32_t mode);

// A numbering style; its properties live as attributes of its text style.
class TWPRTFNumberingStyle : public TWPRTFStyleElement {
public:
    explicit TWPRTFNumberingStyle(TWPRTFStyleCollection& collection);

    TWPNumberStyle Style() const;
    void SetStyle(TWPNumberStyle style);
    std::u16string TextB() const;  // text before the number
    void SetTextB(const std::u16string& text);
    std::u16string TextA() const;  // text after the number
    void SetTextA(const std::u16string& text);
    std::string Font();
    void SetFont(const std::string& name);
    int32_t Size() const;  // points
    void SetSize(int32_t points);
    int32_t Indent() const;
    void SetIndent(int32_t twips);
    int32_t IndentFirst() const;
    void SetIndentFirst(int32_t twips);
    int32_t IndentLeft() const;
    void SetIndentLeft(int32_t twips);
    bool UsePrev() const;
    void SetUsePrev(bool value);
    int32_t Number() const { return ID(); }

    // TextB, the number in the style's NumberMode, TextA.
    void GetNumberString(int32_t number, std::u16string& text) const;
};

class TWPRTFNumberStyleCollection : public TWPRTFStyleCollection {
public:
    // Values the engine's start-up sets for the default numbering styles.
    static constexpr char16_t kDefaultBullet = u'l';
    static constexpr const char* kDefaultBulletFont = "Wingdings";
    static constexpr int32_t kDefaultIndent = 360;

    explicit TWPRTFNumberStyleCollection(TWPRTFProps* props) : TWPRTFStyleCollection(props) { }

    TWPRTFNumberingStyle* Item(int32_t index) const;
    TWPRTFNumberingStyle* GetOrAddByNumber(int32_t number);
    int32_t FindOrAddNumberStyle(TWPNumberStyle style, const std::u16string& textB, int32_t levelInGroup, int32_t group,
                                 bool usePrev, int32_t size, int32_t indent, const std::string& font,
                                 const std::u16string& textA);
    TWPRTFNumberingStyle* GetOrAddOutline(int32_t group, int32_t level);
    TWPRTFNumberingStyle* FindNumberingStyle(int32_t number, int32_t level) const;
    TWPRTFNumberingStyle* GetNumberingFor(const TWPTextStyle& textStyle, int32_t& level, bool& isOutline);
    int32_t SelectOutlineGroup(int32_t group);
    TWPRTFNumberingStyle* GetOutlineLevel(int32_t level) const;
    void ClearUnlocked();
    void CreateDefaultStyles(bool keepExisting);

protected:
    std::unique_ptr<TWPRTFStyleElement> CreateElement() override;

private:
    TWPRTFNumberingStyle* AddNumbering(TWPNumberStyle style, int32_t indent, const std::u16string& textB,
                                       const std::u16string& textA);
    TWPRTFNumberingStyle* outlineLevels_[9] = {};
    // The first style of the group in collection order, of the level when one is given.
    TWPRTFNumberingStyle* FirstOfGroup(int32_t group, const int32_t* level) const;
    TWPRTFNumberingStyle* FindNumberingStyleByWalk(int32_t number, int32_t level) const;
    // Brings the maps below up to the styles (all again after a change other than appending).
    void UpdateGroupIndex() const;
    // The first style of each group, and of each group and level, for FindNumberingStyle,
    // which runs for every numbered paragraph; taken again when the generation moved on.
    static uint64_t GroupLevelKey(int32_t group, int32_t level)
    {
        return uint64_t(uint32_t(group)) << 32 | uint32_t(level);
    }
    mutable std::unordered_map<uint64_t, TWPRTFNumberingStyle*> byGroupLevel_;
    mutable std::unordered_map<int32_t, TWPRTFNumberingStyle*> byGroup_;
    mutable std::unordered_map<int32_t, int32_t> numberUses_;  // styles of each number
    mutable int32_t indexedCount_ = 0;  // the styles before this one are in the maps
    mutable uint64_t byGroupGeneration_ = ~uint64_t(0);
};

}  // namespace ov
