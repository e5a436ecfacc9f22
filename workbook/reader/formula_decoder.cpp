/*
 * Turns the postfix token array of a cell formula into the text a user would type, for BIFF2 to
 * BIFF8. DecodeFormulaTokens runs a TDecoder over the tokens: operands push text on a stack,
 * operators and functions join the texts on top of it, and the top entry at the end is the
 * formula. Array constants and memory areas keep their data behind the tokens, so a second reader
 * moves through that data in step with the token walk, and skipping one item would shift the rest.
 * ConvertSharedFormula and FormulaArrayDataSize walk the same tokens without making text: one
 * rewrites relative references in place for a given cell, the other measures the data behind the
 * tokens. Names and sheets come from the caller's lookup, or from placeholders when there is none.
 */
#include "workbook/reader/formula_decoder.h"

#include "platform/core/code_page.h"
#include "platform/core/exception.h"
#include "workbook/reader/excel_functions.h"
#include "workbook/reader/flagged_string.h"
#include "workbook/reader/formula_value.h"
#include "workbook/reader/byte_order.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace ov::xls {

namespace {

// Versions outside BIFF2..BIFF8 are read as BIFF8, the version of today's files.
TExcelVersion Normalised(TExcelVersion version)
{
    // The size tables below compare versions both with == and with <=, so each entry point
    // normalises its version before it reaches them.
    return version < xvExcel21 || version > xvExcel97 ? xvExcel97 : version;
}

// The token id in the reference class: 0x44 and 0x64 give 0x24; ids below 0x20 stay.
uint8_t BaseId(uint8_t id)
{
    // Bit 7 is lost as well, so 0xA4 would also give 0x24. Callers therefore rule out ids from
    // 0x80 up before they use the result.
    return id < 0x20 ? id : static_cast<uint8_t>((id & 0x1F) | 0x20);
}

std::string Hex2(uint8_t value)
{
    char buffer[4];
    // Two digits are written even for small values: 10 gives "0A". The four bytes of the buffer
    // hold them and the terminating zero.
    std::snprintf(buffer, sizeof buffer, "%.2X", value);
    return buffer;
}

std::u16string Ascii(std::string_view text)
{
    // Each char becomes one UTF-16 unit, which is right for ASCII only; other bytes need
    // ByteStringToWide.
    return std::u16string(text.begin(), text.end());
}

void AppendDecimal(std::u16string& out, int64_t value)
{
    // The longest 64-bit value, the lowest negative one, takes 20 characters and a terminating
    // zero, so 24 bytes are enough.
    char buffer[24];
    int length = std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(value));
    for (int i = 0; i < length; ++i) out += static_cast<char16_t>(buffer[i]);
}

// Column and row count from 0 here and from 1 in the text. Column letters are a base-26 number
// without a zero digit, hence the decrement before each division. Column 27 starts as n = 28: 27 %
// 26 = 1 gives B, then n = 1 gives A, and the letters reversed are "AB"; with row 4 the cell is
// "AB5".
void AppendCell(std::u16string& out, int32_t col, int32_t row, bool colAbs, bool rowAbs)
{
    if (colAbs) out += u'$';
    char16_t letters[8];
    int count = 0;
    // A negative column is written as column A; the wider type keeps the + 1 from overflowing.
    int64_t n = static_cast<int64_t>(col < 0 ? 0 : col) + 1;
    while (n > 0 && count < 8) {
        --n;
        letters[count++] = static_cast<char16_t>(u'A' + n % 26);
        n /= 26;
    }
    while (count > 0) out += letters[--count];
    if (rowAbs) out += u'$';
    AppendDecimal(out, static_cast<int64_t>(row) + 1);
}

// A quote inside the text is doubled, as a formula's string literal needs it: a"b becomes "a""b".
void AppendQuoted(std::u16string& out, std::u16string_view text)
{
    out += u'"';
    for (char16_t c : text) {
        if (c == u'"') out += u'"';
        out += c;
    }
    out += u'"';
}

bool IsNameChar(char16_t c)
{
    // Every unit from 0x80 up counts as a name character, so a sheet name in a non-Latin script
    // does not need quotes for its letters alone.
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'.' ||
        c >= 0x80;
}

bool IsAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}
bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// "A1", "iv65536", "R1C1", "R", "C2": names a formula would read as a reference.
bool LooksLikeReference(std::u16string_view name)
{
    size_t i = 0;
    while (i < name.size() && IsAsciiLetter(name[i])) ++i;
    // The A1 form: one to three letters, then digits up to the end. "AB12" matches, while "ABCD1"
    // has too many letters and "AB1x" does not end in its digits.
    if (i >= 1 && i <= 3 && i < name.size()) {
        size_t j = i;
        while (j < name.size() && IsDigit(name[j])) ++j;
        if (j == name.size()) return true;
    }
    i = 0;
    // Steps over one half of an R1C1 reference: the letter in either case (lower case is 32 above
    // upper case in ASCII), then its digits, of which there may be none.
    auto part = [&](char16_t upper) {
        if (i < name.size() && (name[i] == upper || name[i] == upper + 32)) {
            ++i;
            while (i < name.size() && IsDigit(name[i])) ++i;
            return true;
        }
        return false;
    };
    bool any = part(u'R');
    // The call stands before the ||, since with any first a matched R would short-circuit it and
    // the C part would never be stepped over.
    any = part(u'C') || any;
    // The whole name must be used up: "R1C1" is, but "Rate" stops after its R and is no reference.
    // Requiring any keeps an empty name from matching.
    return any && i == name.size();
}

bool NeedsQuotes(std::u16string_view name)
{
    // The test for an empty name comes first because the others read name[0].
    if (name.empty() || IsDigit(name[0]) || name[0] == u'.') return true;
    for (char16_t c : name)
        if (!IsNameChar(c)) return true;
    return LooksLikeReference(name);
}

void AppendEscaped(std::u16string& out, std::u16string_view name)
{
    // Only doubles the apostrophes and adds no outer quotes, so that a sheet range can put both
    // its names within a single pair.
    for (char16_t c : name) {
        if (c == u'\'') out += u'\'';
        out += c;
    }
}

// Bytes per token, the id byte included, for the tokens of fixed size; 0 for tokens whose
// size depends on their data (0x17, 0x18, 0x19) and for ids the version does not know.
size_t FixedTokenSize(TExcelVersion version, uint8_t base)
{
    const bool b8 = version == xvExcel97;
    const bool b5 = version == xvExcel50;
    switch (base) {
    case 0x01:
        // Up to BIFF4 the column takes one byte, from BIFF5 two: 1 + 2 + 1 or 1 + 2 + 2.
        return version <= xvExcel40 ? 4 : 5;  // row and column of the formula pointed at
    case 0x02:
        return version <= xvExcel40 ? 4 : 5;
    case 0x03:
    case 0x04:
    case 0x05:
    case 0x06:
    case 0x07:
    case 0x08:
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x0E:
    case 0x0F:
    case 0x10:
    case 0x11:
    case 0x12:
    case 0x13:
    case 0x14:
    case 0x15:
    case 0x16:
        return 1;
    case 0x1A:
        // These two ids exist only in the old versions; the 0 makes the callers treat them as
        // unknown in BIFF5 and BIFF8.
        return b8 || b5 ? 0 : 11;
    case 0x1B:
        return b8 || b5 ? 0 : 5;
    case 0x1C:
    case 0x1D:
        return 2;
    case 0x1E:
        return 3;
    case 0x1F:
        return 9;
    case 0x20:
        return 8;
    case 0x21:
        return version <= xvExcel30 ? 2 : 3;
    case 0x22:
        return version <= xvExcel30 ? 3 : 4;
    case 0x23:
        return b8 ? 5 : b5 ? 15 : 11;
    case 0x24:
    case 0x2A:
    case 0x2C:
        // BIFF8 has two words, row and column field; older versions have a row word that also
        // holds the flags, and a column byte. The error and relative forms share the size of the
        // plain one, which lets ConvertSharedFormula change one into another in place.
        return b8 ? 5 : 4;
    case 0x25:
    case 0x2B:
    case 0x2D:
        return b8 ? 9 : 7;
    case 0x26:
    case 0x27:
    case 0x28:
        return 7;
    case 0x29:
    case 0x2E:
    case 0x2F:
        return 3;
    case 0x39:
        return b8 ? 7 : 25;
    case 0x3A:
    case 0x3C:
        // The sheet part comes before a cell of the usual layout: 1 + 2 + 4 bytes in BIFF8, and 1
        // + 14 + 3 in the older form. The areas below add 8 and 6 bytes in place of 4 and 3.
        return b8 ? 7 : 18;
    case 0x3B:
    case 0x3D:
        return b8 ? 11 : 21;
    default:
        return 0;
    }
}

[[noreturn]] void ThrowPastEnd(uint8_t id)
{
    throw Exception("Formula token " + Hex2(id) + " runs past the end of the formula");
}

[[noreturn]] void ThrowExtraPastEnd()
{
    throw Exception("Formula constant data runs past the end of the formula");
}

// Size of a token at tokens[pos] (pos < tokens.size()) for the walks that rewrite or measure;
// throws for ids they cannot step over and for tokens past the end.
size_t WalkTokenSize(TExcelVersion version, std::span<const uint8_t> tokens, size_t pos)
{
    const uint8_t id = tokens[pos];
    // Ids from 0x80 up get base 0, which no branch below gives a size, so they end in the
    // exception like id 0x00 and token 0x18.
    const uint8_t base = id < 0x80 ? BaseId(id) : 0;
    const size_t left = tokens.size() - pos;
    size_t size = 0;
    if (base == 0x17) {
        // The length byte must be known to lie within the tokens before it is read; the full size
        // is checked again at the end.
        if (left < 2) ThrowPastEnd(id);
        size_t chars = tokens[pos + 1];
        if (version == xvExcel97) {
            if (left < 3) ThrowPastEnd(id);
            // Id, character count and flags, then the characters; bit 0 of the flags means two
            // bytes each. Five wide characters take 3 + 5 * 2 = 13 bytes.
            size = 3 + chars * ((tokens[pos + 2] & 1) ? 2 : 1);
        } else {
            size = 2 + chars;
        }
    } else if (base == 0x19) {
        size = version == xvExcel21 ? 3 : 4;
        if (left < size) ThrowPastEnd(id);
        // This attribute is followed by a table of count + 1 words. With a count of 3 the token
        // takes 4 + 4 * 2 = 12 bytes.
        if (tokens[pos + 1] & 0x04) {
            size_t count = version == xvExcel21 ? tokens[pos + 2] : Word(&tokens[pos + 2]);
            size += (count + 1) * 2;
        }
    } else if (base != 0 && base != 0x18) {
        size = FixedTokenSize(version, base);
    }
    // A size of 0 must not get through: the walks add the size to their position and would never
    // move on.
    if (size == 0) throw Exception("Unknown ptg[" + Hex2(id) + "] in Shared Formula");
    if (left < size) ThrowPastEnd(id);
    return size;
}

// Reads the extra data of array constants and memory areas in token order.
class TExtraReader {
public:
    // start is the length of the tokens, because the extra data follows them directly in the same
    // bytes.
    TExtraReader(std::span<const uint8_t> data, size_t start) : data_(data), pos_(start) { }

    const uint8_t* Take(size_t count)
    {
        // Testing pos_ first keeps the subtraction from wrapping below zero, and comparing what is
        // left avoids a sum that could overflow for a large count.
        if (pos_ > data_.size() || data_.size() - pos_ < count) ThrowExtraPastEnd();
        const uint8_t* p = data_.data() + pos_;
        pos_ += count;
        return p;
    }
    uint8_t Byte() { return *Take(1); }
    uint16_t Word() { return xls::Word(Take(2)); }
    size_t Position() const { return pos_; }

    // Steps over a memory area's list of rectangles (BIFF8). They only cache the area the
    // tokens inside compute, and some writers leave them out: the data then ends before them.
    void SkipMemArea()
    {
        if (pos_ == data_.size()) return;
        // A word gives the number of rectangles, and each takes 8 bytes.
        Take(static_cast<size_t>(Word()) * 8);
    }

    // The dimensions of the next array: columns and rows.
    void ArraySize(TExcelVersion version, size_t& cols, size_t& rows)
    {
        if (version == xvExcel97) {
            // BIFF8 stores each dimension less one, so a stored 0 means one column. The older
            // versions store the count itself, and 256 columns, which a byte cannot hold, as 0.
            cols = static_cast<size_t>(Byte()) + 1;
            rows = static_cast<size_t>(Word()) + 1;
        } else {
            cols = Byte();
            if (cols == 0) cols = 256;
            rows = Word();
        }
    }

    // Steps over (text null) or reads one array element; false for an element kind that
    // no version writes, whose kind is then in kind.
    bool Element(TExcelVersion version, std::u16string* text, const TFormatSettings& settings, uint32_t codePage,
                 uint8_t& kind)
    {
        // Apart from strings, each known kind fills 8 bytes after its kind byte however few of
        // them it uses. All 8 must be taken, or the next element would start at the wrong place.
        kind = Byte();
        switch (kind) {
        case 0x00:
            // An empty element adds no text, so only the separators around it show in the array.
            Take(8);
            return true;
        case 0x01: {
            const uint8_t* p = Take(8);
            if (text) {
                double value;
                // Copied byte by byte, as the number may stand at any address and need not be
                // aligned for a double.
                std::memcpy(&value, p, 8);
                *text += FloatToText(value, settings);
            }
            return true;
        }
        case 0x02: {
            if (version == xvExcel97) {
                size_t chars = Word();
                bool wide = Byte() & 1;
                // The bytes are taken whether or not text is wanted, so measuring and decoding
                // move the reader equally far.
                const uint8_t* p = Take(chars * (wide ? 2 : 1));
                if (text) {
                    std::u16string value;
                    value.reserve(chars);
                    for (size_t i = 0; i < chars; ++i)
                        value += wide ? static_cast<char16_t>(xls::Word(p + 2 * i)) : static_cast<char16_t>(p[i]);
                    AppendQuoted(*text, value);
                }
            } else {
                size_t chars = Byte();
                const uint8_t* p = Take(chars);
                if (text) AppendQuoted(*text, ByteStringToWide(std::span<const uint8_t>(p, chars), codePage));
            }
            return true;
        }
        case 0x04: {
            const uint8_t* p = Take(8);
            if (text) *text += p[0] ? u"TRUE" : u"FALSE";
            return true;
        }
        case 0x10: {
            const uint8_t* p = Take(8);
            if (text) *text += ErrorCodeToText(p[0]);
            return true;
        }
        default:
            return false;
        }
    }

private:
    std::span<const uint8_t> data_;
    size_t pos_;
};

const TFormatSettings& DefaultSettings()
{
    // A function-local static lives until the program ends, so a decoder can keep a reference to
    // it when the caller gives no settings.
    static const TFormatSettings settings;
    return settings;
}

// Decodes one formula; the position, the stack and the waiting spaces are used up by a single Run.
// The constructor takes the first length bytes as tokens, so the caller must have checked length
// against the data, and what env points to must outlive the object.
class TDecoder {
public:
    TDecoder(TExcelVersion version, std::span<const uint8_t> data, size_t length, int32_t sheetIndex, int32_t col,
             int32_t row, const TFormulaTextEnv& env)
        : version_(Normalised(version)),
          tokens_(data.first(length)),
          extra_(data, length),
          sheetIndex_(sheetIndex),
          col_(col),
          row_(row),
          lookup_(env.Lookup),
          settings_(env.Settings ? *env.Settings : DefaultSettings()),
          codePage_(env.CodePage ? env.CodePage : settings_.AnsiCodePage)
    {
    }

    std::u16string Run();

private:
    bool b8() const { return version_ == xvExcel97; }
    bool b5() const { return version_ == xvExcel50; }

    const uint8_t* Need(size_t size)
    {
        // pos_ is below the token count whenever a token is being read, so the subtraction cannot
        // wrap and the id named in the error exists. The pointer returned is to the id byte, not
        // to what follows it.
        if (tokens_.size() - pos_ < size) ThrowPastEnd(tokens_[pos_]);
        return tokens_.data() + pos_;
    }
    void Push(std::u16string text) { stack_.push_back(std::move(text)); }
    std::u16string Ask(uint8_t kind, int32_t a, int32_t b, int32_t c, int32_t d, std::u16string_view placeholder)
    {
        // Without a lookup the placeholder stands in the text, so a formula can still be shown
        // when the workbook's names are not at hand.
        return lookup_ ? lookup_->LookupText(kind, a, b, c, d) : std::u16string(placeholder);
    }
    void Binary(std::u16string_view op);
    void Unary(std::u16string_view prefix, std::u16string_view suffix);
    void Function(std::u16string name, size_t count);
    void Cell(std::u16string& out, const uint8_t* p, bool relative);
    void Area(std::u16string& out, const uint8_t* p, bool relative);
    void RelPosition(int32_t& col, int32_t& row, uint32_t rawCol, uint32_t rawRow, bool colRel, bool rowRel,
                     bool relative) const;
    std::u16string ArrayText();
    bool Token();

    TExcelVersion version_;
    std::span<const uint8_t> tokens_;
    TExtraReader extra_;
    int32_t sheetIndex_;
    int32_t col_;
    int32_t row_;
    TFormulaTextLookup* lookup_;
    const TFormatSettings& settings_;
    // Must stay declared after settings_: members are initialised in the order of declaration, and
    // this one falls back to the code page held there.
    uint32_t codePage_;
    size_t pos_ = 0;
    bool externSheet_ = false;  // between BIFF2-4 external sheet start and end tokens
    std::vector<std::u16string> stack_;
    // Spaces and line breaks the writer kept (kind, count), waiting for the token they stand
    // before: kinds 0 and 1 before the token (an operator's symbol, else the whole operand),
    // 2 and 3 before its "(", 4 and 5 before its ")", 6 before the formula's "=".
    std::vector<std::pair<uint8_t, uint8_t>> spaces_;
    // Where the "(" of the parentheses or function call the last token made stands in the
    // text on top of the stack; npos when that token made none.
    size_t parenAt_ = std::u16string::npos;
    // The waiting spaces of kinds 0 and 1, taken by an operator for the place before its symbol.
    std::u16string TakeSpacesBefore();
    void PlaceSpaces();
};

namespace {

std::u16string Blanks(uint8_t kind, uint8_t count)
{
    // Odd kinds are line breaks and even kinds are spaces, for every place they can stand.
    return std::u16string(count, kind & 1 ? u'\n' : u' ');
}

}  // namespace

std::u16string TDecoder::TakeSpacesBefore()
{
    std::u16string text;
    // The predicate collects the blanks it removes. Kinds 2 and up stay, to be placed by
    // PlaceSpaces once the token's text is complete.
    std::erase_if(spaces_, [&](const std::pair<uint8_t, uint8_t>& s) {
        if (s.first > 1) return false;
        text += Blanks(s.first, s.second);
        return true;
    });
    return text;
}

// Runs after a token has put its text on the stack and moves the waiting blanks into that text.
// With no text there yet, they go on waiting.
void TDecoder::PlaceSpaces()
{
    if (spaces_.empty() || stack_.empty()) return;
    std::u16string& top = stack_.back();
    // Each place takes its blanks in the order the writer kept them.
    const bool parens = parenAt_ != std::u16string::npos;
    std::u16string before, open, close;
    for (const auto& [kind, count] : spaces_) {
        // Blanks meant for a "(" go before the whole text when the token made no parentheses. Kind
        // 6 fits none of the branches and is dropped with the rest.
        if (kind <= 1 || (kind <= 3 && !parens))
            before += Blanks(kind, count);
        else if (kind <= 3)
            open += Blanks(kind, count);
        else if (kind <= 5 && parens)
            close += Blanks(kind, count);
        // Blanks before a ")" the token did not make have no place in the text: written at
        // its end they would stand where a formula keeps none.
    }
    spaces_.clear();
    if (parens) {
        // The insertions go from the back to the front, so that parenAt_ still points at the "("
        // when it is used. For "SUM(A1)" with parenAt_ 3, one space for each place gives "SUM(A1
        // )", then "SUM (A1 )", then a space before it all.
        top.insert(top.size() - 1, close);
        top.insert(parenAt_, open);
    }
    top.insert(0, before);
}

void TDecoder::Binary(std::u16string_view op)
{
    // Too few operands do not end the decoding: a marker is pushed and any single operand stays
    // below it.
    if (stack_.size() < 2) {
        Push(u"<Val missing>");
        return;
    }
    std::u16string top = std::move(stack_.back());
    stack_.pop_back();
    // The right operand was pushed last and is on top; the left one is extended in place and
    // becomes the result. No parentheses are added for precedence, since the tokens hold those the
    // formula was written with as 0x15.
    std::u16string& left = stack_.back();
    left += TakeSpacesBefore();
    left += op;
    left += top;
}

void TDecoder::Unary(std::u16string_view prefix, std::u16string_view suffix)
{
    if (stack_.empty()) {
        Push(u"<Val missing>");
        return;
    }
    std::u16string& top = stack_.back();
    if (!prefix.empty()) top.insert(0, prefix);
    // A percent sign follows its operand, so its blanks go between the two, as in "A1 %". For a
    // prefix sign or parentheses they are left for PlaceSpaces, which puts them in front of
    // everything.
    if (!suffix.empty() && prefix.empty()) top += TakeSpacesBefore();  // a percent sign's
    top += suffix;
}

void TDecoder::Function(std::u16string name, size_t count)
{
    if (stack_.size() < count) throw Exception("Function arguments missing");
    // Noted before the "(" is added, so it is the index of that character. It stays right when the
    // text is moved to the stack.
    parenAt_ = name.size();
    name += u'(';
    // The arguments are the last count entries, the first of them deepest. They are replaced by
    // one text; a count of 0 takes nothing and gives "NAME()".
    size_t first = stack_.size() - count;
    for (size_t i = first; i < stack_.size(); ++i) {
        if (i > first) name += settings_.ListSeparator;
        name += stack_[i];
    }
    name += u')';
    stack_.resize(first);
    Push(std::move(name));
}

void TDecoder::RelPosition(int32_t& col, int32_t& row, uint32_t rawCol, uint32_t rawRow, bool colRel, bool rowRel,
                           bool relative) const
{
    // Plain references hold the position itself, even where their flags call them relative; the
    // flags then matter only for the "$" signs.
    if (!relative) {
        col = static_cast<int32_t>(rawCol);
        row = static_cast<int32_t>(rawRow);
        return;
    }
    // Offsets from the formula's cell wrap around the sheet as the file's writer computed them.
    if (b8()) {
        // The low byte is a signed offset and the mask wraps it at 256 columns: from column 0 an
        // offset byte of 0xFF is -1, and -1 & 0xFF gives column 255. Rows wrap likewise at 65536.
        col = colRel ? (col_ + static_cast<int8_t>(rawCol & 0xFF)) & 0xFF : static_cast<int32_t>(rawCol & 0xFF);
        row = rowRel ? (row_ + static_cast<int16_t>(rawRow)) & 0xFFFF : static_cast<int32_t>(rawRow);
    } else {
        col = colRel ? (col_ + static_cast<int8_t>(rawCol)) & 0xFF : static_cast<int32_t>(rawCol);
        int32_t offset = static_cast<int32_t>(rawRow & 0x3FFF);
        // Sign extension of a 14-bit offset: 0x3FFF has bit 0x2000 set and becomes 0x3FFF - 0x4000
        // = -1.
        if (offset & 0x2000) offset -= 0x4000;
        row = rowRel ? (row_ + offset) & 0x3FFF : offset & 0x3FFF;
    }
}

// p points at the position after the token id, and after any sheet part. A set flag means
// relative, so "$" is written where the flag is clear: in BIFF8, row 4 with column field 0xC001
// gives "B5", and with 0x0001 "$B$5".
void TDecoder::Cell(std::u16string& out, const uint8_t* p, bool relative)
{
    uint32_t rawRow, rawCol;
    bool colRel, rowRel;
    if (b8()) {
        rawRow = Word(p);
        uint16_t field = Word(p + 2);
        rawCol = field & 0x3FFF;
        colRel = field & 0x4000;
        rowRel = field & 0x8000;
    } else {
        // Before BIFF8 both flags sit in the top bits of the row word, which leaves 14 bits for
        // the row.
        uint16_t field = Word(p);
        rawRow = field & 0x3FFF;
        colRel = field & 0x4000;
        rowRel = field & 0x8000;
        rawCol = p[2];
    }
    int32_t col, row;
    RelPosition(col, row, rawCol, rawRow, colRel, rowRel, relative);
    AppendCell(out, col, row, !colRel, !rowRel);
}

void TDecoder::Area(std::u16string& out, const uint8_t* p, bool relative)
{
    // An area stores its two rows first and then its two columns, while Cell expects one corner's
    // row and column side by side, so each corner is put together anew. In the older layout only
    // three of the four bytes are read.
    uint8_t first[4], last[4];
    if (b8()) {
        // rows 0-1, 2-3; column fields 4-5, 6-7
        first[0] = p[0], first[1] = p[1], first[2] = p[4], first[3] = p[5];
        last[0] = p[2], last[1] = p[3], last[2] = p[6], last[3] = p[7];
    } else {
        // row fields 0-1, 2-3; columns 4, 5
        first[0] = p[0], first[1] = p[1], first[2] = p[4], first[3] = 0;
        last[0] = p[2], last[1] = p[3], last[2] = p[5], last[3] = 0;
    }
    Cell(out, first, relative);
    out += u':';
    Cell(out, last, relative);
}

std::u16string TDecoder::ArrayText()
{
    size_t cols = 0, rows = 0;
    // Array constants lie behind the tokens in the order of their 0x20 tokens, so each token takes
    // the next one without needing an index.
    extra_.ArraySize(version_, cols, rows);
    std::u16string text = u"{";
    for (size_t r = 0; r < rows; ++r) {
        if (r > 0) text += settings_.ArrayRowSeparator();
        for (size_t c = 0; c < cols; ++c) {
            if (c > 0) text += settings_.ListSeparator;
            uint8_t kind = 0;
            // An unknown element kind has no known size, so the rest of the array cannot be read;
            // the message takes the place of the array's whole text.
            if (!extra_.Element(version_, &text, settings_, codePage_, kind)) {
                std::u16string bad = u"Bad element ID#";
                AppendDecimal(bad, kind);
                bad += u" in array";
                return bad;
            }
        }
    }
    text += u'}';
    return text;
}

// One token at pos_; false when decoding ends.
bool TDecoder::Token()
{
    const uint8_t id = tokens_[pos_];
    // Forgets the parentheses of the token before, so that blanks are not placed by an index into
    // another text.
    parenAt_ = std::u16string::npos;
    if (id == 0x00) return false;
    // A cell of a shared or array formula, or of a data table, holds only a pointer to the
    // formula of its range: the text is that formula's, which the caller must find.
    if (id == 0x01) throw Exception("The formula refers to a shared or array formula that the file does not hold");
    if (id == 0x02) throw Exception("The cell belongs to a data table, whose formula has no text of its own");
    // 0xFF matches no case, so ids from 0x80 up reach the default branch.
    const uint8_t base = id < 0x80 ? BaseId(id) : 0xFF;
    size_t size = base != 0xFF ? FixedTokenSize(version_, base) : 0;
    const uint8_t* p = nullptr;
    // p skips the id and is set only for tokens of fixed size. Tokens whose length depends on
    // their data leave size at 0, set it in their own case and call Need themselves.
    if (size > 0) p = Need(size) + 1;
    // Without a size the next token cannot be found, so decoding ends here. The message is then on
    // top of the stack and becomes the result of the whole formula.
    auto unknown = [&]() {
        Push(Ascii("Unknown ptg[" + Hex2(id) + "]"));
        return false;
    };
    // In the order of the token ids from 0x03 to 0x0E: id 0x06 takes index 3, which is "/".
    static constexpr std::u16string_view kOperators[] = {u"+", u"-",  u"*", u"/",  u"^", u"&",
                                                         u"<", u"<=", u"=", u">=", u">", u"<>"};
    switch (base) {
    case 0x03:
    case 0x04:
    case 0x05:
    case 0x06:
    case 0x07:
    case 0x08:
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x0E:
        Binary(kOperators[base - 0x03]);
        break;
    case 0x0F:
        // Intersection: the operands separated by a space, as it is typed. Writers keep that
        // space as an attribute too, before the operator or the second operand: one is shown.
        TakeSpacesBefore();
        if (!stack_.empty()) {
            // If the operand is nothing but blanks, the search gives npos and the erase empties
            // it; the loop below then puts the marker in its place.
            std::u16string& top = stack_.back();
            top.erase(0, top.find_first_not_of(u" \n"));
        }
        // An operand with no text (a missing argument) would leave only the space, which reads
        // as no operator at all: the other operand alone, another formula.
        for (size_t i = stack_.size() >= 2 ? stack_.size() - 2 : stack_.size(); i < stack_.size(); ++i)
            if (stack_[i].find_first_not_of(u" \n") == std::u16string::npos) stack_[i] = u"<Val missing>";
        Binary(u" ");
        break;
    case 0x10:
        // The union operator is written with the character that separates arguments, as the
        // settings give it.
        Binary(std::u16string_view(&settings_.ListSeparator, 1));
        break;
    case 0x11:
        Binary(u":");
        break;
    case 0x12:
        Unary(u"+", u"");
        break;
    case 0x13:
        Unary(u"-", u"");
        break;
    case 0x14:
        Unary(u"", u"%");
        break;
    case 0x15:
        // The "(" will be the first character of the text. With an empty stack Unary pushes a
        // marker without parentheses, so none may be noted.
        if (!stack_.empty()) parenAt_ = 0;
        Unary(u"(", u")");
        break;
    case 0x16:
        // A missing argument is an empty text, which still counts as one: Function writes the
        // separators around nothing, as in "F(A1,,2)".
        Push(std::u16string());
        break;
    case 0x17: {
        // Checked in steps, as each part tells how much more there is: the count first, then the
        // BIFF8 flags, then all the characters.
        const uint8_t* q = Need(2);
        size_t chars = q[1];
        std::u16string text;
        if (b8()) {
            q = Need(3);
            bool wide = q[2] & 1;
            size = 3 + chars * (wide ? 2 : 1);
            q = Need(size);
            std::u16string value;
            value.reserve(chars);
            for (size_t i = 0; i < chars; ++i)
                value += wide ? static_cast<char16_t>(Word(q + 3 + 2 * i)) : static_cast<char16_t>(q[3 + i]);
            AppendQuoted(text, value);
        } else {
            size = 2 + chars;
            q = Need(size);
            AppendQuoted(text, ByteStringToWide(std::span<const uint8_t>(q + 2, chars), codePage_));
        }
        Push(std::move(text));
        break;
    }
    case 0x18: {
        if (!b8()) return unknown();
        const uint8_t* q = Need(2);
        uint8_t eid = q[1];
        switch (eid) {
        case 0x01:
        case 0x02:
        case 0x03:
        case 0x0C:
        case 0x0D:
        case 0x0E:
        case 0x0F:
        case 0x10:
        case 0x1D:
            // These forms add no text; only their bytes are stepped over.
            size = 6;
            Need(size);
            break;
        case 0x0A:
        case 0x0B:
            size = 15;
            Need(size);
            break;
        case 0x06:
        case 0x07:
            size = 6;
            q = Need(size);
            Push(Ask(TFormulaTextLookup::lkNaturalRef, sheetIndex_, -1, q[4], Word(q + 2), u"#REF!"));
            break;
        default:
            size = 2;
            Push(Ascii("Unknown eptg[" + Hex2(eid) + "]"));
            break;
        }
        break;
    }
    case 0x19: {
        size = version_ == xvExcel21 ? 3 : 4;
        const uint8_t* q = Need(size);
        uint8_t attr = q[1];
        if (attr & 0x04) {
            size_t count = version_ == xvExcel21 ? q[2] : Word(q + 2);
            size += (count + 1) * 2;
            Need(size);
        }
        // The size test leaves out BIFF2, whose token ends before q[3], and attributes that carry
        // a table.
        if ((attr & 0x40) && size == 4) spaces_.push_back({q[2], q[3]});
        // A sum of one argument stored as an attribute instead of a function token; it wraps the
        // text on top of the stack in a call.
        if (attr & 0x10) {
            if (stack_.empty()) {
                Push(u"<Val missing>");
            } else {
                stack_.back().insert(0, u"SUM(");
                stack_.back() += u')';
                parenAt_ = 3;  // the call SUM's own token would be: the waiting spaces are its
            }
        }
        break;
    }
    case 0x1A:
    case 0x1B:
        if (size == 0) return unknown();
        // Stays set until token 0x1B, and decides which placeholder a name token of the old
        // versions gets.
        externSheet_ = base == 0x1A;
        break;
    case 0x1C:
        Push(ErrorCodeToText(p[0]));
        break;
    case 0x1D:
        Push(p[0] ? u"TRUE" : u"FALSE");
        break;
    case 0x1E: {
        std::u16string text;
        AppendDecimal(text, Word(p));
        Push(std::move(text));
        break;
    }
    case 0x1F: {
        double value;
        std::memcpy(&value, p, 8);
        Push(FloatToText(value, settings_));
        break;
    }
    case 0x20:
        Push(ArrayText());
        break;
    case 0x21: {
        uint32_t number = version_ <= xvExcel30 ? p[0] : Word(p);
        // The number comes from the file, so it is checked against the table before it is used as
        // an index.
        if (number < static_cast<uint32_t>(kExcelFunctionCount)) {
            const TExcelFunction& f = ExcelFunction(static_cast<int32_t>(number));
            Function(std::u16string(f.Name), f.MinArgs);
        } else {
            std::u16string name = u"?<";
            AppendDecimal(name, number);
            name += u">?";
            // The token holds no argument count, and an unknown number has no table entry to give
            // one, so a single argument is taken.
            Function(std::move(name), 1);
        }
        break;
    }
    case 0x22: {
        // The count is in the low seven bits: 0x83 means three arguments.
        size_t count = p[0] & 0x7F;
        uint32_t number = version_ <= xvExcel40 ? p[1] : Word(p + 1);
        // The digit marks a function without a usable name. It stays for numbers outside the
        // table, and the test below also catches table entries whose name begins with a digit.
        std::u16string name = u"1";
        if (number < static_cast<uint32_t>(kExcelFunctionCount))
            name = std::u16string(ExcelFunction(static_cast<int32_t>(number)).Name);
        if (IsDigit(name[0])) {
            // Add-in and unknown functions carry their name as the first argument.
            if (count == 0 || stack_.size() < count) throw Exception("Function arguments missing");
            // The first argument is the deepest of the count. With "F", "A1" and "2" on the stack
            // and a count of 3, "F" is taken out as the name and the other two make F(A1,2), with
            // the separator of the settings.
            size_t at = stack_.size() - count;
            name = std::move(stack_[at]);
            stack_.erase(stack_.begin() + static_cast<std::ptrdiff_t>(at));
            --count;
        }
        Function(std::move(name), count);
        break;
    }
    case 0x23: {
        int32_t index = Word(p);
        if (b8() || b5())
            Push(Ask(TFormulaTextLookup::lkName, -1, index, 0, 0, b8() ? u"[EXTERNNAME]" : u"[NAME]"));
        else
            Push(externSheet_ ? u"[EXTERNNAME]" : u"[NAME]");
        break;
    }
    case 0x24:
    case 0x2C: {
        std::u16string text;
        Cell(text, p, base == 0x2C);
        Push(std::move(text));
        break;
    }
    case 0x25:
    case 0x2D: {
        std::u16string text;
        Area(text, p, base == 0x2D);
        Push(std::move(text));
        break;
    }
    case 0x26:
        // The list must be passed over even though it gives no text, or the next array constant
        // would be read from the wrong place.
        if (b8()) extra_.SkipMemArea();
        break;
    case 0x27:
    case 0x28:
    case 0x29:
    case 0x2E:
    case 0x2F:
        // The tokens of the sub-expression follow; they make the text.
        break;
    case 0x2A:
    case 0x2B:
        Push(u"#REF!");
        break;
    case 0x39:
        if (b8()) {
            Push(Ask(TFormulaTextLookup::lkExternSheet, Word(p), Word(p + 2), 0, 0, u"[EXTERNNAME X]"));
        } else {
            Push(Ask(TFormulaTextLookup::lkExternName5, static_cast<int16_t>(Word(p)), Word(p + 10), 0, 0,
                     u"[EXTERNNAME X]"));
        }
        break;
    case 0x3A:
    case 0x3B:
    case 0x3C:
    case 0x3D: {
        std::u16string text;
        const uint8_t* ref;
        // In BIFF8 the text from the lookup is used as it comes, so it must hold its own "!", as
        // the placeholder does. The older branch adds the "!" itself.
        if (b8()) {
            text = Ask(TFormulaTextLookup::lkExternSheet, Word(p), -1, 0, 0, u"[ExternSheet]!");
            ref = p + 2;
        } else {
            int16_t index = static_cast<int16_t>(Word(p));
            // The index is signed here: only 0 and above asks for an external sheet, and the sheet
            // numbers at bytes 10 and 12 are used either way.
            if (index >= 0) text = Ask(TFormulaTextLookup::lkExternSheet, index, -1, 0, 0, u"[ExternSheet]!");
            uint16_t first = Word(p + 10);
            uint16_t last = Word(p + 12);
            // 0xFFFF in either place means the sheet is gone; with the "!" added below, the text
            // begins "#REF!".
            if (first == 0xFFFF || last == 0xFFFF) {
                text += u"#REF";
            } else if (first == last) {
                text += QuoteSheetName(Ask(TFormulaTextLookup::lkSheet, first, -1, 0, 0, u"[SHEET]"));
            } else {
                text += QuoteSheetRange(Ask(TFormulaTextLookup::lkSheet, first, -1, 0, 0, u"[SHEET]"),
                                        Ask(TFormulaTextLookup::lkSheet, last, -1, 0, 0, u"[SHEET]"));
            }
            text += u'!';
            ref = p + 14;
        }
        if (base == 0x3C || base == 0x3D)
            text += u"#REF!";
        else if (base == 0x3A)
            Cell(text, ref, false);
        else
            Area(text, ref, false);
        Push(std::move(text));
        break;
    }
    default:
        return unknown();
    }
    // The one place where the position moves on. Each case must have left the full size of its
    // token here, with any table or characters included.
    pos_ += size;
    return true;
}

std::u16string TDecoder::Run()
{
    stack_.reserve(8);
    while (pos_ < tokens_.size()) {
        const uint8_t id = tokens_[pos_];
        const bool more = Token();
        // Spaces wait through attributes and the external-sheet marks of old versions, but for
        // the attribute that sums, which stands for a call of SUM.
        const uint8_t base = id < 0x80 ? BaseId(id) : 0xFF;
        // parenAt_ is set after an attribute only when that attribute made a SUM call, which is
        // how the two kinds of attribute are told apart.
        if ((base != 0x19 && base != 0x1A && base != 0x1B) || parenAt_ != std::u16string::npos) PlaceSpaces();
        if (!more) break;
    }
    // Reached for a formula of length 0, or one whose tokens gave no text.
    if (stack_.empty()) return u"[ERROR]";
    // Only the top entry is the formula; any operands left below it are not shown.
    return std::move(stack_.back());
}

}  // namespace

std::u16string DecodeFormulaTokens(TExcelVersion version, std::span<const uint8_t> data, size_t length,
                                   int32_t sheetIndex, int32_t col, int32_t row, const TFormulaTextEnv& env)
{
    // Taking the first length bytes of a span is undefined when it holds fewer, so this check must
    // come before the decoder is built.
    if (length > data.size()) throw Exception("Formula length runs past the formula's bytes");
    TDecoder decoder(version, data, length, sheetIndex, col, row, env);
    return decoder.Run();
}

// Gives a shared formula's tokens the positions they have for the cell (col, row), by turning 0x2C
// and 0x2D into plain references of the same size. The bytes are changed in place, so a caller
// that needs the shared form for another cell must pass a copy.
void ConvertSharedFormula(TExcelVersion version, std::span<uint8_t> tokens, size_t length, int32_t row, int32_t col)
{
    if (length > tokens.size()) throw Exception("Formula length runs past the formula's bytes");
    // References have only two layouts, BIFF8 and the older one, so each version before BIFF8 is
    // walked here with the BIFF5 token sizes.
    const TExcelVersion v = Normalised(version) == xvExcel97 ? xvExcel97 : xvExcel50;
    std::span<const uint8_t> view(tokens.data(), length);
    size_t pos = 0;
    while (pos < length) {
        // Measured before the token is changed; the view covers the same bytes that are written
        // below.
        const size_t size = WalkTokenSize(v, view, pos);
        uint8_t& id = tokens[pos];
        const uint8_t base = BaseId(id);
        if (base == 0x2C || base == 0x2D) {
            uint8_t* p = &tokens[pos + 1];
            const int cells = base == 0x2C ? 1 : 2;
            for (int i = 0; i < cells; ++i) {
                if (v == xvExcel97) {
                    // rows at 0 and 2, column fields after the rows
                    uint8_t* r = p + 2 * i;
                    uint8_t* c = p + 2 * cells + 2 * i;
                    uint16_t rowField = Word(r);
                    uint16_t colField = Word(c);
                    // The same signed offsets and wrapping as in RelPosition: for row 10 a field
                    // of 0xFFFE is -2 and gives row 8. A part whose flag is clear is already a
                    // position and is kept.
                    int32_t newRow = (colField & 0x8000) ? (row + static_cast<int16_t>(rowField)) & 0xFFFF : rowField;
                    int32_t newCol =
                        (colField & 0x4000) ? (col + static_cast<int8_t>(colField & 0xFF)) & 0xFF : colField & 0xFF;
                    // The two flags are kept, so the decoded text still leaves out "$" for the
                    // relative parts.
                    uint16_t newField = static_cast<uint16_t>((colField & 0xC000) | newCol);
                    r[0] = static_cast<uint8_t>(newRow), r[1] = static_cast<uint8_t>(newRow >> 8);
                    c[0] = static_cast<uint8_t>(newField), c[1] = static_cast<uint8_t>(newField >> 8);
                } else {
                    uint8_t* r = p + 2 * i;
                    uint8_t* c = p + 2 * cells + i;
                    uint16_t rowField = Word(r);
                    int32_t offset = rowField & 0x3FFF;
                    if (offset & 0x2000) offset -= 0x4000;
                    // The row wraps within 14 bits, which also keeps it clear of the flags it is
                    // joined with below.
                    int32_t newRow = (rowField & 0x8000) ? (row + offset) & 0x3FFF : rowField & 0x3FFF;
                    int32_t newCol = (rowField & 0x4000) ? (col + static_cast<int8_t>(*c)) & 0xFF : *c;
                    uint16_t newField = static_cast<uint16_t>((rowField & 0xC000) | newRow);
                    r[0] = static_cast<uint8_t>(newField), r[1] = static_cast<uint8_t>(newField >> 8);
                    *c = static_cast<uint8_t>(newCol);
                }
            }
            // Taking 8 away changes the kind of token and keeps its class bits: 0x2C becomes 0x24
            // and 0x4D becomes 0x45.
            id = static_cast<uint8_t>(id - 8);
        }
        pos += size;
    }
}

// Finds where the data behind the tokens ends by stepping over each item as the decoder would,
// without making text. Where the decoder writes a message for a bad array element, this throws,
// since no size could be given.
size_t FormulaArrayDataSize(TExcelVersion version, std::span<const uint8_t> data, size_t length)
{
    if (length > data.size()) throw Exception("Formula length runs past the formula's bytes");
    const TExcelVersion v = Normalised(version);
    std::span<const uint8_t> tokens = data.first(length);
    TExtraReader extra(data, length);
    const TFormatSettings& settings = DefaultSettings();
    size_t pos = 0;
    while (pos < length) {
        const size_t size = WalkTokenSize(v, tokens, pos);
        const uint8_t base = BaseId(tokens[pos]);
        if (base == 0x20) {
            size_t cols = 0, rows = 0;
            extra.ArraySize(v, cols, rows);
            for (size_t i = 0; i < cols * rows; ++i) {
                uint8_t kind = 0;
                // With no text wanted, the settings and the code page are not used; the arguments
                // only satisfy the signature.
                if (!extra.Element(v, nullptr, settings, 0, kind))
                    throw Exception("Bad element ID#" + std::to_string(kind) + " in array");
            }
        } else if (base == 0x26 && v == xvExcel97) {
            extra.SkipMemArea();
        }
        pos += size;
    }
    // The reader started at length, so the difference is the number of bytes the extra data takes:
    // 0 for a formula without array constants or memory areas.
    return extra.Position() - length;
}

std::u16string ByteStringToWide(std::span<const uint8_t> bytes, uint32_t codePage)
{
    // A code page that cannot be converted goes to WidenBytes, which is given no code page.
    if (!IsCodePageSupported(codePage)) return WidenBytes(bytes);
    return CodePageToUtf16(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), codePage);
}

std::u16string QuoteSheetName(std::u16string_view name)
{
    // "Sheet1" stays as it is, while "AB12" and "2024" are quoted because a formula would read
    // them as a cell and a number. An apostrophe also forces quotes and is doubled: Bob's becomes
    // 'Bob''s'.
    if (!NeedsQuotes(name)) return std::u16string(name);
    std::u16string out = u"'";
    AppendEscaped(out, name);
    out += u'\'';
    return out;
}

std::u16string QuoteSheetRange(std::u16string_view first, std::u16string_view last)
{
    std::u16string out;
    // One pair of quotes encloses the whole range, so a single name that needs them is enough:
    // "Jan 1" and "Feb" give 'Jan 1:Feb'.
    bool quote = NeedsQuotes(first) || NeedsQuotes(last);
    if (quote) out += u'\'';
    AppendEscaped(out, first);
    out += u':';
    AppendEscaped(out, last);
    if (quote) out += u'\'';
    return out;
}

}  // namespace ov::xls
