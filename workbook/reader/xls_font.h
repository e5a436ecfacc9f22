// TXFont and TXFonts: the fonts of a workbook that cell formats and string runs refer to.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "workbook/reader/xls_palette.h"
#include "workbook/reader/xls_stream.h"

namespace ov::xls {

// Style bits of TXFont::Style.
inline constexpr uint8_t fsBold = 1;
inline constexpr uint8_t fsItalic = 2;
inline constexpr uint8_t fsStrikeOut = 4;

// A font as the screen knows it (what the grid and the dialogs hand over).
struct TScreenFont {
    std::u16string Name;
    uint8_t Charset = 1;
    int32_t Size = 10;  // points
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    TColorRef Color = 0;
};

class TXFont {
public:
    TXFont() = default;
    TXFont(const TXFont&) = default;
    TXFont& operator=(const TXFont&) = default;

    std::u16string Name = u"Arial";
    uint8_t Charset = 0;
    uint8_t Family = 2;
    uint8_t Color = 8;  // palette index
    int32_t Size20 = 200;  // height in twentieths of a point
    uint8_t Style = 0;  // fsBold, fsItalic, fsStrikeOut
    uint8_t SubSuperScript = 0;
    uint8_t Underline = 0;  // 0 none, 1 single, 2 and more other kinds

    int32_t Index = -1;  // position in its list; -1 when detached
    int32_t UseCount = 0;
    bool NeverEqual = false;

    int32_t Size() const { return Size20 / 20; }
    // Stores points * 20; values below 1 are ignored.
    void SetSize(int32_t points);
    // Copies name and attributes (not index, use count or flag).
    void AssignAttributes(const TXFont& other);
    // Same lower-cased name and same attributes; never when either has NeverEqual.
    bool Equals(const TXFont& other) const;
    // Charset, name, size * 20, style bits and colour index agree, no sub/superscript,
    // Underline below 2 and underlined exactly when Underline is 1.
    bool EqualsScreenFont(const TScreenFont& font, const TXLSPalette& palette) const;
    // Takes charset, name, size, style bits and the colour index from a screen font.
    void AssignScreenFont(const TScreenFont& font, const TXLSPalette& palette);
};

// The palette index of a screen colour: the sixteen named colours by a fixed map, any
// other the nearest palette entry.
int32_t ScreenColorToIndex(TColorRef color, const TXLSPalette& palette);

// Fonts by index; starts with five default fonts, the fixed part that is never counted or
// deleted.
class TXFonts {
public:
    TXFonts();
    TXFonts(const TXFonts&) = delete;
    TXFonts& operator=(const TXFonts&) = delete;

    int32_t Count() const { return int32_t(fonts_.size()); }
    TXFont& Items(int32_t index);
    const TXFont& Items(int32_t index) const;
    int32_t FixedCount() const { return fixedCount_; }

    // Appends a default font.
    TXFont& Add();
    int32_t Find(const TXFont& font) const;
    int32_t FindOrAdd(const TXFont& font);
    int32_t FindOrAddTFont(const TScreenFont& font, const TXLSPalette& palette);
    // Later fonts move down by one.
    void Delete(int32_t index);
    // Empties the list; the fixed part becomes 0.
    void Clear();
    // Five default fonts, which are the fixed part.
    void Reset();
    // Cell formats read from a file refer to its fonts without counting them: pin them all
    // by making them the fixed part, so that none still in use is ever deleted.
    void FinishRead();

private:
    std::vector<std::unique_ptr<TXFont>> fonts_;
    int32_t fixedCount_ = 0;
};

// Reads a FONT record of any version into font (BIFF2-4 records keep no family or character
// set; BIFF2 keeps its colour in another record). Damaged: EXLSError.
void ReadFontRecord(std::span<const uint8_t> data, TExcelVersion version, TXFont& font);

}  // namespace ov::xls
