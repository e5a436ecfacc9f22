// The entity table and its reverse index by code.
#include "engine/ui/xml_entities.h"

#include <array>

namespace ov {
namespace {

// The basic and dash entries first, then Latin-1 (HTML 4's ISO 8859-1 set) in code order.
constexpr XmlEntity kEntities[] = {
    {"quot", 34}, {"amp", 38}, {"lt", 60}, {"gt", 62}, {"#8364", 128}, {"#8260", 47},
    {"frasl", 47}, {"ndash", 150}, {"mdash", 151},
    {"nbsp", 160}, {"iexcl", 161}, {"cent", 162}, {"pound", 163},
    {"curren", 164}, {"yen", 165}, {"brvbar", 166}, {"sect", 167},
    {"uml", 168}, {"copy", 169}, {"ordf", 170}, {"laquo", 171},
    {"not", 172}, {"shy", 173}, {"reg", 174}, {"macr", 175},
    {"deg", 176}, {"plusmn", 177}, {"sup2", 178}, {"sup3", 179},
    {"acute", 180}, {"micro", 181}, {"para", 182}, {"middot", 183},
    {"cedil", 184}, {"sup1", 185}, {"ordm", 186}, {"raquo", 187},
    {"frac14", 188}, {"frac12", 189}, {"frac34", 190}, {"iquest", 191},
    {"Agrave", 192}, {"Aacute", 193}, {"Acirc", 194}, {"Atilde", 195},
    {"Auml", 196}, {"Aring", 197}, {"AElig", 198}, {"Ccedil", 199},
    {"Egrave", 200}, {"Eacute", 201}, {"Ecirc", 202}, {"Euml", 203},
    {"Igrave", 204}, {"Iacute", 205}, {"Icirc", 206}, {"Iuml", 207},
    {"ETH", 208}, {"Ntilde", 209}, {"Ograve", 210}, {"Oacute", 211},
    {"Ocirc", 212}, {"Otilde", 213}, {"Ouml", 214}, {"times", 215},
    {"Oslash", 216}, {"Ugrave", 217}, {"Uacute", 218}, {"Ucirc", 219},
    {"Uuml", 220}, {"Yacute", 221}, {"THORN", 222}, {"szlig", 223},
    {"agrave", 224}, {"aacute", 225}, {"acirc", 226}, {"atilde", 227},
    {"auml", 228}, {"aring", 229}, {"aelig", 230}, {"ccedil", 231},
    {"egrave", 232}, {"eacute", 233}, {"ecirc", 234}, {"euml", 235},
    {"igrave", 236}, {"iacute", 237}, {"icirc", 238}, {"iuml", 239},
    {"eth", 240}, {"ntilde", 241}, {"ograve", 242}, {"oacute", 243},
    {"ocirc", 244}, {"otilde", 245}, {"ouml", 246}, {"divide", 247},
    {"oslash", 248}, {"ugrave", 249}, {"uacute", 250}, {"ucirc", 251},
    {"uuml", 252}, {"yacute", 253}, {"thorn", 254}, {"yuml", 255},
};

// Built once: a code that occurs twice keeps the later entry's name.
const std::array<std::string_view, 256>& ReverseTable()
{
    // Filled on the first call and constant afterwards; C++ makes this initialisation safe when
    // several threads arrive together. The views point at string literals, so they stay valid for
    // the whole run.
    static const std::array<std::string_view, 256> table = [] {
        std::array<std::string_view, 256> made{};
        // Code 47 is first given "#8260" and then "frasl", which stays. The code is the array
        // index without a check, so a new entry must lie within 0 to 255.
        for (const XmlEntity& e : kEntities)
            made[static_cast<std::size_t>(e.code)] = e.name;
        return made;
    }();
    return table;
}

} // namespace

// The span looks straight at the constant table: nothing is copied, and it never expires.
std::span<const XmlEntity> XmlEntities()
{
    return kEntities;
}

// A linear search over exact bytes: "Agrave" gives 192 and "agrave" 224. The numbered forms are
// compared as plain names, so "#8364" gives 128.
int XmlEntityCode(std::string_view name)
{
    for (const XmlEntity& e : kEntities)
        if (e.name == name)
            return e.code;
    // Cannot be mistaken for a code, as the table's codes run from 34 to 255.
    return -1;
}

// The parameter type limits the index to 0 to 255, exactly the table's size. Code 65 has no entry
// and gives an empty view.
std::string_view XmlEntityName(unsigned char code)
{
    return ReverseTable()[code];
}

} // namespace ov
