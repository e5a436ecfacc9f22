// The attribute ID table: long name, short key and value kind of every paragraph and
// character attribute, and the packed 32-bit attribute entry.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace ov {

// How a value of an attribute is to be read. Only colours (palette indexes) and strings
// (string-table indexes) are treated differently; all others are plain signed integers.
enum TWPAttrKind : uint8_t {
    wpakInteger = 0,
    wpakTwips = 1,
    wpakBits = 2,
    wpakPercent = 3,
    wpakFontSize = 4,  // points x 100
    wpakFont = 5,  // index into the font table
    wpakCharset = 6,
    wpakColor = 7,  // index into the palette
    wpakString = 8,  // index into the string table
};

struct TWPCodeNameRec {
    uint8_t id;
    std::string_view name;  // compared without regard to case
    std::string_view key;  // compared exactly
    uint8_t kind;  // TWPAttrKind
    std::string_view description;
};

inline constexpr int32_t kLastAttrId = 179;

// Attribute IDs by their long names. IDs 1..16 are the character attributes.
namespace WPAT {
inline constexpr uint8_t CharFont = 1;
inline constexpr uint8_t CharCharset = 2;
inline constexpr uint8_t CharFontSize = 3;
inline constexpr uint8_t CharWidth = 4;
inline constexpr uint8_t CharEffect = 5;
inline constexpr uint8_t CharStyleMask = 6;
inline constexpr uint8_t CharStyleON = 7;
inline constexpr uint8_t CharColor = 8;
inline constexpr uint8_t CharBGColor = 9;
inline constexpr uint8_t CharSpacing = 10;
inline constexpr uint8_t CharLevel = 11;
inline constexpr uint8_t CharHighlight = 12;
inline constexpr uint8_t UnderlineMode = 13;
inline constexpr uint8_t UnderlineColor = 14;
inline constexpr uint8_t TextLanguage = 15;
inline constexpr uint8_t CharStyleSheet = 16;
inline constexpr uint8_t IndentLeft = 17;
inline constexpr uint8_t IndentRight = 18;
inline constexpr uint8_t IndentFirst = 19;
inline constexpr uint8_t SpaceBefore = 20;
inline constexpr uint8_t SpaceAfter = 21;
inline constexpr uint8_t LineHeight = 22;
inline constexpr uint8_t SpaceBetween = 23;
inline constexpr uint8_t PaddingLeft = 24;
inline constexpr uint8_t PaddingRight = 25;
inline constexpr uint8_t PaddingTop = 26;
inline constexpr uint8_t PaddingBottom = 27;
inline constexpr uint8_t WordSpacing = 28;
inline constexpr uint8_t Alignment = 29;
inline constexpr uint8_t VertAlignment = 30;
inline constexpr uint8_t NumberStyle = 31;
inline constexpr uint8_t NumberLevel = 32;
inline constexpr uint8_t NumberMode = 33;
inline constexpr uint8_t NumberTEXTB = 34;
inline constexpr uint8_t NumberTEXTA = 35;
inline constexpr uint8_t NumberTEXT = 36;
inline constexpr uint8_t Number_STARTAT = 37;
inline constexpr uint8_t Number_ALIGN = 38;
inline constexpr uint8_t Number_SPACE = 39;
inline constexpr uint8_t NumberFONT = 40;
inline constexpr uint8_t NumberFONTSIZE = 41;
inline constexpr uint8_t NumberFONTColor = 42;
inline constexpr uint8_t NumberFONTSTYLES = 43;
inline constexpr uint8_t NumberINDENT = 44;
inline constexpr uint8_t NumberFLAGS = 45;
inline constexpr uint8_t NumberPICTURE = 46;
inline constexpr uint8_t Number_RES1 = 47;
inline constexpr uint8_t Number_RES2 = 48;
inline constexpr uint8_t Number_RES3 = 49;
inline constexpr uint8_t BGColor = 50;
inline constexpr uint8_t FGColor = 51;
inline constexpr uint8_t ShadingValue = 52;
inline constexpr uint8_t ShadingType = 53;
inline constexpr uint8_t BGBitMap = 54;
inline constexpr uint8_t BGBitMapMode = 55;
inline constexpr uint8_t AParRes1 = 56;
inline constexpr uint8_t AParRes2 = 57;
inline constexpr uint8_t AParRes3 = 58;
inline constexpr uint8_t AParRes4 = 59;
inline constexpr uint8_t BorderTypeL = 60;
inline constexpr uint8_t BorderTypeT = 61;
inline constexpr uint8_t BorderTypeR = 62;
inline constexpr uint8_t BorderTypeB = 63;
inline constexpr uint8_t BorderTypeDiaTLBR = 64;
inline constexpr uint8_t BorderTypeDiaTRBL = 65;
inline constexpr uint8_t BorderWidthL = 66;
inline constexpr uint8_t BorderWidthT = 67;
inline constexpr uint8_t BorderWidthR = 68;
inline constexpr uint8_t BorderWidthB = 69;
inline constexpr uint8_t BorderWidthDiaTLBR = 70;
inline constexpr uint8_t BorderWidthDiaTRBL = 71;
inline constexpr uint8_t BorderColorL = 72;
inline constexpr uint8_t BorderColorT = 73;
inline constexpr uint8_t BorderColorR = 74;
inline constexpr uint8_t BorderColorB = 75;
inline constexpr uint8_t BorderColorDiaTLBR = 76;
inline constexpr uint8_t BorderColorDiaTRBL = 77;
inline constexpr uint8_t BorderTypeH = 78;
inline constexpr uint8_t BorderWidthH = 79;
inline constexpr uint8_t BorderColorH = 80;
inline constexpr uint8_t BorderTypeV = 81;
inline constexpr uint8_t BorderWidthV = 82;
inline constexpr uint8_t BorderColorV = 83;
inline constexpr uint8_t BorderTypeBar = 84;
inline constexpr uint8_t BorderWidthBar = 85;
inline constexpr uint8_t BorderColorBar = 86;
inline constexpr uint8_t BorderType = 87;
inline constexpr uint8_t BorderWidth = 88;
inline constexpr uint8_t BorderColor = 89;
inline constexpr uint8_t BorderFlags = 90;
inline constexpr uint8_t PaddingAll = 91;
inline constexpr uint8_t ParProtected = 92;
inline constexpr uint8_t ParKeep = 93;
inline constexpr uint8_t ParKeepN = 94;
inline constexpr uint8_t paresD = 95;
inline constexpr uint8_t paresE = 96;
inline constexpr uint8_t paresF = 97;
inline constexpr uint8_t paresG = 98;
inline constexpr uint8_t paresH = 99;
inline constexpr uint8_t paresI = 100;
inline constexpr uint8_t paresJ = 101;
inline constexpr uint8_t Box_HPositionMode = 102;
inline constexpr uint8_t Box_VPositionMode = 103;
inline constexpr uint8_t BoxWidth = 104;
inline constexpr uint8_t BoxHeight = 105;
inline constexpr uint8_t BoxMinWidth = 106;
inline constexpr uint8_t BoxMinHeight = 107;
inline constexpr uint8_t BoxMaxWidth = 108;
inline constexpr uint8_t BoxMaxHeight = 109;
inline constexpr uint8_t BoxOverflow = 110;
inline constexpr uint8_t Box_XPos = 111;
inline constexpr uint8_t Box_YPos = 112;
inline constexpr uint8_t Boy_ZIndex = 113;
inline constexpr uint8_t Box_TextDistanceX = 114;
inline constexpr uint8_t Box_TextDistanceY = 115;
inline constexpr uint8_t Box_NoWrapMode = 116;
inline constexpr uint8_t Box_TextFlow = 117;
inline constexpr uint8_t Box_Align = 118;
inline constexpr uint8_t BoxWidth_PC = 119;
inline constexpr uint8_t BoxMarginLeft = 120;
inline constexpr uint8_t BoxMarginRight = 121;
inline constexpr uint8_t Display = 122;
inline constexpr uint8_t Visibility = 123;
inline constexpr uint8_t VisibilityOptions = 124;
inline constexpr uint8_t NoWrap = 125;
inline constexpr uint8_t ParID = 126;
inline constexpr uint8_t ParFlags = 127;
inline constexpr uint8_t HTMLSyntax = 128;
inline constexpr uint8_t BANDFLAGS_1 = 129;
inline constexpr uint8_t BANDFLAGS_2 = 130;
inline constexpr uint8_t BANDPAR_1 = 131;
inline constexpr uint8_t BANDPAR_2 = 132;
inline constexpr uint8_t BANDPAR_STR = 133;
inline constexpr uint8_t CounterReset = 134;
inline constexpr uint8_t CounterID = 135;
inline constexpr uint8_t CounterIncrement = 136;
inline constexpr uint8_t ContentBefore = 137;
inline constexpr uint8_t ContentAfter = 138;
inline constexpr uint8_t ContentDefault = 139;
inline constexpr uint8_t LINENUM_INC = 140;
inline constexpr uint8_t LINENUM_X = 141;
inline constexpr uint8_t LINENUM_START = 142;
inline constexpr uint8_t LINENUM_FLAGS = 143;
inline constexpr uint8_t COLUMNS = 144;
inline constexpr uint8_t COLUMN_X = 145;
inline constexpr uint8_t COLFLAGS = 146;
inline constexpr uint8_t COLRES1 = 147;
inline constexpr uint8_t COLRES2 = 148;
inline constexpr uint8_t COLRES3 = 149;
inline constexpr uint8_t PAR_NAME = 150;
inline constexpr uint8_t PAR_COMMAND = 151;
inline constexpr uint8_t PAR_FORMAT = 152;
inline constexpr uint8_t paresA = 153;
inline constexpr uint8_t ParProtectStyle = 154;
inline constexpr uint8_t ParOnlyNumbers = 155;
inline constexpr uint8_t ParOneLine = 156;
inline constexpr uint8_t paresB = 157;
inline constexpr uint8_t paresC = 158;
inline constexpr uint8_t NumberStart = 159;
inline constexpr uint8_t ParIsOutline = 160;
inline constexpr uint8_t ParOutlineBreak = 161;
inline constexpr uint8_t paresK = 162;
inline constexpr uint8_t paresL = 163;
inline constexpr uint8_t paresM = 164;
inline constexpr uint8_t paresN = 165;
inline constexpr uint8_t paresO = 166;
inline constexpr uint8_t paresP = 167;
inline constexpr uint8_t USERPROPA = 168;
inline constexpr uint8_t USERPROPB = 169;
inline constexpr uint8_t CellSpaceL = 170;
inline constexpr uint8_t CellSpaceR = 171;
inline constexpr uint8_t CellSpaceT = 172;
inline constexpr uint8_t CellSpaceB = 173;
inline constexpr uint8_t CELLFlags = 174;
inline constexpr uint8_t COLWIDTH_PC = 175;
inline constexpr uint8_t COLWIDTH = 176;
inline constexpr uint8_t COLRESERVED = 177;
inline constexpr uint8_t CellRes1 = 178;
inline constexpr uint8_t CellRes2 = 179;
// A style's flags: 32 updated automatically, 64 hidden, 512 additive.
inline constexpr uint8_t StyleFlags = 180;
// Used internally, never written as attributes: the next style's name and a base style name
// that could not be resolved, both as string-table indexes.
inline constexpr uint8_t NextStyleName = 181;
inline constexpr uint8_t UnresolvedBaseStyle = 182;
}  // namespace WPAT

// The attributes that a paragraph passes on to text split off it or inserted into it: the
// character attributes and the paragraph's own up to keep-with-next.
inline constexpr uint8_t kFirstPassedOnAttr = WPAT::CharFont;
inline constexpr uint8_t kLastPassedOnAttr = WPAT::ParKeepN;

// The row of an ID 1..179, nullptr for any other.
const TWPCodeNameRec* AttrInfo(int32_t id);
// Kind of an ID; 181 and 182 count as strings, unknown IDs as plain integers.
TWPAttrKind AttrKind(int32_t id);
// ID of a long name (any letter case), 0 when unknown.
int32_t AttrIdByName(std::string_view name);
// ID of a short key (exact); of two IDs sharing a key the higher; 0 when unknown.
int32_t AttrIdByKey(std::string_view key);

// Packed entry: ID in bits 24-31, value in bits 0-23 as a 24-bit two's-complement number.
inline constexpr int32_t kAttrValueMin = -8388608;
inline constexpr int32_t kAttrValueMax = 8388607;

// Values that do not fit 24 bits are clamped where they enter, never wrapped.
constexpr int32_t ClampAttrValue(int64_t value)
{
    return value < kAttrValueMin ? kAttrValueMin : value > kAttrValueMax ? kAttrValueMax : int32_t(value);
}
constexpr uint32_t PackAttr(uint8_t id, int32_t value)
{
    return (uint32_t(id) << 24) | (uint32_t(ClampAttrValue(value)) & 0xFFFFFFu);
}
constexpr uint8_t AttrEntryId(uint32_t entry)
{
    return uint8_t(entry >> 24);
}
constexpr uint32_t AttrEntryField(uint32_t entry)
{
    return entry & 0xFFFFFFu;
}
constexpr int32_t AttrEntryValue(uint32_t entry)
{
    uint32_t field = entry & 0xFFFFFFu;
    return (field & 0x800000u) ? int32_t(field) - 0x1000000 : int32_t(field);
}

}  // namespace ov
