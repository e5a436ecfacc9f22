// The attribute ID table: long name, short key and value kind of every paragraph and
// character attribute, and the packed 32-bit attribute entry.
#include "engine/model/attr_table.h"

namespace ov {

namespace {

// Columns: ID, long name, short key, value kind, meaning (documentation only).
constexpr std::array<TWPCodeNameRec, kLastAttrId> kAttrTable = {{
    {1, "CharFont", "cF", 5, "font: index into the document's font table"},
    {2, "CharCharset", "cCS", 6, "character set of the font"},
    {3, "CharFontSize", "cS", 4, "font size in points x 100"},
    {4, "CharWidth", "cW", 0, "character width scaling"},
    {5, "CharEffect", "cE", 2, "special character effects and styles (bit set)"},
    {6, "CharStyleMask", "cSM", 2, "mask of the style bits that CharStyleON decides"},
    {7, "CharStyleON", "cSO", 2, "style bits switched on (bold, italic, ...)"},
    {8, "CharColor", "cC", 7, "text colour"},
    {9, "CharBGColor", "cBC", 7, "text background colour"},
    {10, "CharSpacing", "cSP", 1, "letter spacing in twips (0..32768 expands, larger values compress)"},
    {11, "CharLevel", "cLVL", 0, "raise or lower the character, in half points"},
    {12, "CharHighlight", "cHigh", 0, "highlight mode (reserved)"},
    {13, "UnderlineMode", "cUL", 0, "underline mode: 0 off, 1 solid, 2 double, 3 dotted, ..."},
    {14, "UnderlineColor", "cUC", 7, "underline colour (0 = text colour, else palette index + 1)"},
    {15, "TextLanguage", "cB", 0, "language identifier of the text"},
    {16, "CharStyleSheet", "cSTY", 0, "character style number"},
    {17, "IndentLeft", "IL", 1, "left indent"},
    {18, "IndentRight", "IR", 1, "right indent"},
    {19, "IndentFirst", "IF", 1, "first-line indent (negative = hanging)"},
    {20, "SpaceBefore", "SB", 1, "space before the paragraph"},
    {21, "SpaceAfter", "SA", 1, "space after the paragraph"},
    {22, "LineHeight", "LH", 3, "line height in percent (has priority over SpaceBetween)"},
    {23, "SpaceBetween", "SL", 1, "line spacing: negative = exact, positive = at least"},
    {24, "PaddingLeft", "PL", 1, "left padding between border and text"},
    {25, "PaddingRight", "PR", 1, "right padding"},
    {26, "PaddingTop", "PT", 1, "top padding"},
    {27, "PaddingBottom", "PB", 1, "bottom padding"},
    {28, "WordSpacing", "WS", 0, "word spacing: 0 = default, else percent of an em (not for justified text)"},
    {29, "Alignment", "AL", 0, "horizontal alignment"},
    {30, "VertAlignment", "VAL", 0, "vertical alignment in cells"},
    {31, "NumberStyle", "NSTY", 0, "numbering style number"},
    {32, "NumberLevel", "NLVL", 0, "numbering (outline) level"},
    {33, "NumberMode", "NMOD", 0, "numbering mode (decimal, roman, ...)"},
    {34, "NumberTEXTB", "NTB", 8, "text before the number (string index; obsolete)"},
    {35, "NumberTEXTA", "NTA", 8, "text after the number (string index; obsolete)"},
    {36, "NumberTEXT", "NT", 8, "number text: characters 1..10 are level placeholders, the rest is literal text (string index)"},
    {37, "Number_STARTAT", "NST", 0, "start value when first in its level"},
    {38, "Number_ALIGN", "NA", 0, "number alignment: 0 left, 1 centre, 2 right"},
    {39, "Number_SPACE", "NSP", 0, "minimum distance from the number's right edge to the text"},
    {40, "NumberFONT", "NF", 5, "font of the number text"},
    {41, "NumberFONTSIZE", "NFS", 0, "font size of the number text, points x 100"},
    {42, "NumberFONTColor", "NFC", 4, "colour of the number text"},
    {43, "NumberFONTSTYLES", "NFSty", 0, "style bits of the number text"},
    {44, "NumberINDENT", "NIND", 1, "old-style number indent"},
    {45, "NumberFLAGS", "NFLAGS", 0, "numbering flags"},
    {46, "NumberPICTURE", "NPIC", 0, "number picture (reserved)"},
    {47, "Number_RES1", "NRes1", 0, "reserved"},
    {48, "Number_RES2", "NRes2", 0, "reserved"},
    {49, "Number_RES3", "NRes3", 0, "reserved"},
    {50, "BGColor", "bgBC", 7, "background colour"},
    {51, "FGColor", "bgFC", 7, "foreground shading colour"},
    {52, "ShadingValue", "shadV", 3, "shading percentage"},
    {53, "ShadingType", "shadT", 0, "shading pattern type"},
    {54, "BGBitMap", "bgBit", 0, "background image"},
    {55, "BGBitMapMode", "bgBitM", 0, "background image mode bits (scroll, centre, repeat)"},
    {56, "AParRes1", "parres1", 0, "reserved"},
    {57, "AParRes2", "parres2", 0, "reserved"},
    {58, "AParRes3", "parres3", 0, "reserved"},
    {59, "AParRes4", "parres4", 0, "reserved"},
    {60, "BorderTypeL", "brTL", 0, "border line type left (none, single, double, ...)"},
    {61, "BorderTypeT", "brTT", 0, "border line type top"},
    {62, "BorderTypeR", "brTR", 0, "border line type right"},
    {63, "BorderTypeB", "brTB", 0, "border line type bottom"},
    {64, "BorderTypeDiaTLBR", "brTDa", 0, "diagonal line top-left to bottom-right: type"},
    {65, "BorderTypeDiaTRBL", "brTDb", 0, "diagonal line top-right to bottom-left: type"},
    {66, "BorderWidthL", "brWL", 0, "border width left"},
    {67, "BorderWidthT", "brWT", 0, "border width top"},
    {68, "BorderWidthR", "brWR", 0, "border width right"},
    {69, "BorderWidthB", "brEB", 0, "border width bottom"},
    {70, "BorderWidthDiaTLBR", "brWDa", 0, "diagonal top-left to bottom-right: width"},
    {71, "BorderWidthDiaTRBL", "brWDb", 0, "diagonal top-right to bottom-left: width"},
    {72, "BorderColorL", "brCL", 7, "border colour left"},
    {73, "BorderColorT", "brCT", 7, "border colour top"},
    {74, "BorderColorR", "brCR", 7, "border colour right"},
    {75, "BorderColorB", "brCB", 7, "border colour bottom"},
    {76, "BorderColorDiaTLBR", "brCDa", 7, "diagonal top-left to bottom-right: colour"},
    {77, "BorderColorDiaTRBL", "brCDb", 7, "diagonal top-right to bottom-left: colour"},
    {78, "BorderTypeH", "brTH", 0, "inner horizontal lines of a table: type"},
    {79, "BorderWidthH", "brWH", 0, "inner horizontal lines: width"},
    {80, "BorderColorH", "brCH", 7, "inner horizontal lines: colour"},
    {81, "BorderTypeV", "brTV", 0, "inner vertical lines of a table: type"},
    {82, "BorderWidthV", "brWV", 0, "inner vertical lines: width"},
    {83, "BorderColorV", "brCV", 7, "inner vertical lines: colour"},
    {84, "BorderTypeBar", "brTBa", 0, "bar line: type"},
    {85, "BorderWidthBar", "brWBa", 0, "bar line: width"},
    {86, "BorderColorBar", "brCBa", 7, "bar line: colour"},
    {87, "BorderType", "brT", 0, "line type of all sides"},
    {88, "BorderWidth", "brW", 0, "width of all sides"},
    {89, "BorderColor", "brC", 7, "colour of all sides"},
    {90, "BorderFlags", "brFL", 0, "border sides switched on (bit set, see BorderFlags below); no border shows without it"},
    {91, "PaddingAll", "Pall", 0, "padding of all sides (the single sides override it)"},
    {92, "ParProtected", "ParProtect", 0, "paragraph protected against editing"},
    {93, "ParKeep", "ParKeep", 0, "keep the paragraph together"},
    {94, "ParKeepN", "ParKeepN", 0, "keep with the next paragraph"},
    {95, "paresD", "resD", 0, "reserved"},
    {96, "paresE", "resE", 0, "reserved"},
    {97, "paresF", "resF", 0, "reserved"},
    {98, "paresG", "resG", 0, "reserved"},
    {99, "paresH", "resH", 0, "reserved"},
    {100, "paresI", "resI", 0, "reserved"},
    {101, "paresJ", "resJ", 0, "reserved"},
    {102, "Box_HPositionMode", "bxHM", 0, "horizontal position mode of a box (normal, relative, absolute, fixed on page, alignment)"},
    {103, "Box_VPositionMode", "bxVM", 0, "vertical position mode of a box"},
    {104, "BoxWidth", "bxW", 0, "box or table width"},
    {105, "BoxHeight", "bxH", 0, "box height"},
    {106, "BoxMinWidth", "bxMW", 0, "minimum box width"},
    {107, "BoxMinHeight", "bxMH", 0, "minimum box height; also the minimum row height"},
    {108, "BoxMaxWidth", "bxMxW", 0, "maximum box width"},
    {109, "BoxMaxHeight", "bxMxH", 0, "maximum box height; also the absolute row height"},
    {110, "BoxOverflow", "bxOV", 0, "overflow mode"},
    {111, "Box_XPos", "bxX", 0, "box x position (reserved)"},
    {112, "Box_YPos", "bxY", 0, "box y position (reserved)"},
    {113, "Boy_ZIndex", "bxZ", 0, "stacking order"},
    {114, "Box_TextDistanceX", "bxDistX", 0, "horizontal distance between frame and text"},
    {115, "Box_TextDistanceY", "bxDistY", 0, "vertical distance between frame and text"},
    {116, "Box_NoWrapMode", "bxNWR", 0, "no wrapping on the left or right side"},
    {117, "Box_TextFlow", "bxFlow", 0, "text flow (reserved)"},
    {118, "Box_Align", "bxA", 0, "alignment of the box or image (overrides the position)"},
    {119, "BoxWidth_PC", "bxWpc", 0, "table or row width in percent"},
    {120, "BoxMarginLeft", "bxMargL", 0, "left margin of the table"},
    {121, "BoxMarginRight", "bxMargR", 0, "right margin of the table"},
    {122, "Display", "dspl", 0, "display mode (none hides; inline or block for images)"},
    {123, "Visibility", "vis", 0, "visibility"},
    {124, "VisibilityOptions", "visO", 0, "visibility options (reserved)"},
    {125, "NoWrap", "nwrap", 0, "no-wrap length in characters (0 = neutral)"},
    {126, "ParID", "ID", 0, "paragraph identifier (any value)"},
    {127, "ParFlags", "FL", 0, "paragraph flags (page break before, widow control, no line numbers, ...; in styles)"},
    {128, "HTMLSyntax", "HTMSTX", 0, "flags of the HTML reader: use HTML instead of CSS syntax"},
    {129, "BANDFLAGS_1", "BANDFLAGS_1", 0, "report band flags 1"},
    {130, "BANDFLAGS_2", "BANDFLAGS_2", 0, "report band flags 2"},
    {131, "BANDPAR_1", "BANDPAR_1", 0, "report band parameter 1"},
    {132, "BANDPAR_2", "BANDPAR_2", 0, "report band parameter 2"},
    {133, "BANDPAR_STR", "BANDPAR_STR", 8, "report band parameter text"},
    {134, "CounterReset", "CounterReset", 0, "counter reset: low word counter ID (0 = the current numbering style), high word value"},
    {135, "CounterID", "CounterID", 0, "counter identifier"},
    {136, "CounterIncrement", "CounterIncrement", 0, "counter increment"},
    {137, "ContentBefore", "ContentBefore", 0, "generated content before"},
    {138, "ContentAfter", "ContentAfter", 0, "generated content after"},
    {139, "ContentDefault", "ContentDefault", 0, "generated content of an empty element"},
    {140, "LINENUM_INC", "LINENUM_INC", 0, "line numbering: increment"},
    {141, "LINENUM_X", "LINENUM_X", 0, "line numbering: distance from the text in twips (default 360)"},
    {142, "LINENUM_START ", "LINENUM_START", 0, "line numbering: start number"},
    {143, "LINENUM_FLAGS", "LINENUM_FLAGS", 0, "line numbering: flags"},
    {144, "COLUMNS", "COLUMNS", 0, "column count (0 = off)"},
    {145, "COLUMN_X", "COLUMN_X", 0, "space between columns (default 720)"},
    {146, "COLFLAGS", "COLFLAGS", 0, "column flags"},
    {147, "COLRES1", "COLRES1", 0, "reserved"},
    {148, "COLRES2", "COLRES2", 0, "reserved"},
    {149, "COLRES3", "COLRES3", 0, "reserved"},
    {150, "PAR_NAME", "PAR_NAME", 8, "paragraph name (string index)"},
    {151, "PAR_COMMAND", "PAR_COMMAND", 8, "paragraph command (string index)"},
    {152, "PAR_FORMAT", "PAR_FORMAT", 0, "paragraph format"},
    {153, "paresA", "paresA", 0, "reserved"},
    {154, "ParProtectStyle", "ProtectStyle", 0, "the paragraph's style may not be changed"},
    {155, "ParOnlyNumbers", "ParOnlyNum", 0, "only numbers may be entered"},
    {156, "ParOneLine", "ParOneLine", 0, "no line break may be entered"},
    {157, "paresB", "paresB", 0, "reserved"},
    {158, "paresC", "paresC", 0, "reserved"},
    {159, "NumberStart", "NumberStart", 0, "start number of the numbering"},
    {160, "ParIsOutline", "ParIsOutline", 0, "outline level for exports"},
    {161, "ParOutlineBreak", "ParOutlineBreak", 0, "restart numbering"},
    {162, "paresK", "resK", 0, "reserved"},
    {163, "paresL", "resL", 0, "reserved"},
    {164, "paresM", "resM", 0, "reserved"},
    {165, "paresN", "resN", 0, "reserved"},
    {166, "paresO", "resO", 0, "reserved"},
    {167, "paresP", "resO", 0, "reserved"},
    {168, "USERPROPA", "usrA", 0, "user property 1"},
    {169, "USERPROPB", "usrB", 0, "user property 2"},
    {170, "CellSpaceL", "clSL", 0, "cell spacing left"},
    {171, "CellSpaceR", "clSR", 0, "cell spacing right"},
    {172, "CellSpaceT", "clST", 0, "cell spacing top"},
    {173, "CellSpaceB", "clSB", 0, "cell spacing bottom"},
    {174, "CELLFlags", "clFL", 0, "cell or row flags"},
    {175, "COLWIDTH_PC", "clWpc", 3, "cell width in percent"},
    {176, "COLWIDTH", "clW", 0, "cell width in twips"},
    {177, "COLRESERVED", "clReserved", 0, "reserved"},
    {178, "CellRes1", "cResA", 0, "reserved"},
    {179, "CellRes2", "cResB", 0, "reserved"},
}};

// Compares two texts without regard to the case of the letters A to Z. It does not use the locale,
// so attribute names match alike on every system. Nothing is trimmed, so a single extra space
// makes two names differ.
bool SameAscii(std::string_view a, std::string_view b) {
    // Besides being a quick way out, this makes the loop valid: it runs to the length of a but
    // also indexes b, which would be read past its end if it were shorter.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        // Capitals lie 32 below their small letters in ASCII, so 'C' (67) becomes 'c' (99).
        // Digits, underscores and bytes outside A to Z stay as they are, so accented letters in
        // UTF-8 match only byte for byte.
        if (x >= 'A' && x <= 'Z') x = char(x + 32);
        if (y >= 'A' && y <= 'Z') y = char(y + 32);
        // The first difference left after folding settles it; "BorderTypeL" and "BorderTypeT" part
        // only at their last letter.
        if (x != y) return false;
    }
    // Two empty texts get here without entering the loop and count as equal.
    return true;
}

}  // namespace

// Finds the row by position, not by search, so it costs the same for every ID. The pointer leads
// into the constant table: it stays valid for the whole run and must not be freed. Callers have to
// test for nullptr unless they have already limited the ID, as the string writer does with its
// group filter.
const TWPCodeNameRec* AttrInfo(int32_t id) {
    // The test is made on the signed number, before the conversion below. ID 0 would otherwise
    // become index -1, which as size_t is a huge number far outside the table. StyleFlags,
    // NextStyleName and UnresolvedBaseStyle (180 to 182) have no row and end here as well.
    if (id < 1 || id > kLastAttrId) return nullptr;
    // IDs start at 1 and the array at 0: ID 8 reads index 7, the row of CharColor. This holds only
    // while the rows stand in ID order without gaps. A row inserted or removed in the middle would
    // give the IDs after it the data of a neighbour, and nothing here compares the row's own ID
    // with the one asked for.
    return &kAttrTable[size_t(id - 1)];
}

// Tells callers how to treat a stored value; the reader of attribute strings uses it to find the
// attributes whose text has to become a string index. It answers for any number, so callers need
// no range test of their own.
TWPAttrKind AttrKind(int32_t id) {
    // These two IDs lie beyond the table but hold string indexes. Without this test they would get
    // no row below and pass for plain integers.
    if (id == WPAT::NextStyleName || id == WPAT::UnresolvedBaseStyle) return wpakString;
    const TWPCodeNameRec* rec = AttrInfo(id);
    // The cast relies on the kind column holding only values of the enumeration, 0 to 8; a new
    // kind has to be added to the enumeration and to the column together. IDs without a row, such
    // as 0 or 180, come out as plain integers.
    return rec ? TWPAttrKind(rec->kind) : wpakInteger;
}

// Searches the rows from ID 1 upwards and stops at the first match, so "charcolor" gives 8. The
// whole name has to match: "Char" finds nothing, and callers must trim the text first, as the
// reader of attribute strings does with its keys. Aliases such as "BrdWidth" are not known here;
// that reader resolves them before it asks.
int32_t AttrIdByName(std::string_view name) {
    // The search is linear, but most rows are turned away by the length test in SameAscii before a
    // letter is compared.
    for (const TWPCodeNameRec& rec : kAttrTable)
        if (SameAscii(rec.name, name)) return rec.id;
    // 0 can stand for "unknown" because IDs start at 1. The names of the internal IDs 180 to 182
    // end here too, since they have no row. Callers have to test for 0 before they use the result
    // as an ID.
    return 0;
}

// Looks in the short-key column only, so a long name such as "CharColor" is not found here, while
// "cC" gives 8. Letter case counts, unlike in the search by long name: "cc" gives 0.
int32_t AttrIdByKey(std::string_view key) {
    // Running backwards is what lets the higher ID win: "resO" stands in rows 166 and 167, and the
    // search meets 167 first. The condition compares before it decrements, so the body sees the
    // indexes 178 down to 0. A test for i >= 0 would never fail, because size_t has no negative
    // values.
    for (size_t i = kAttrTable.size(); i-- > 0;)
        if (kAttrTable[i].key == key) return kAttrTable[i].id;
    // As with the search by name, 0 means that no row matched. An empty key also ends here,
    // because no row has an empty key.
    return 0;
}

}  // namespace ov
