/*
 * Turns formula text into the postfix token bytes of Excel's binary workbook format. The tokenizer
 * first cuts the text into typed tokens, looking back at the last kinds it stored to tell a sheet
 * name, a function or an external reference from a plain name. The encoder then pairs the
 * parentheses and works through a stack of tasks: a token range is split at its loosest operator
 * until single operands are left, and the operators, pushed beneath their operands, come out after
 * them. Operands and operators go to one output buffer, while the contents of array constants
 * gather in a second one that is appended at the end. Errors carry a numeric code and leave the
 * encoder as exceptions, so an encoding either completes or gives no result.
 */
#include "workbook/reader/formula_encoder.h"

#include "platform/core/unicode.h"
#include "workbook/reader/cell_reference.h"
#include "workbook/reader/excel_functions.h"
#include "workbook/reader/formula_value.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace ov::xls {

namespace {

// ASCII letters only. An accented letter is no letter here; the tokenizer sends it to ReadName by
// its default branch, so it can begin a name but not a cell reference.
bool IsLetter(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}
bool IsDecimalDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Names are left out although they may stand for references too; callers that accept them add
// ttName and ttNameX themselves.
bool IsRefKind(TTokenType kind)
{
    return kind == ttRef || kind == ttArea || kind == ttRef3d || kind == ttArea3d || kind == ttRefX || kind == ttAreaX;
}

// Tokens after which a "+" or "-" joins two operands rather than signing the next one.
bool EndsOperand(TTokenType kind)
{
    // A call needs no entry of its own, as its last token is a ttParenR.
    return IsRefKind(kind) || kind == ttParenR || kind == ttPercent || kind == ttNumber || kind == ttString ||
        kind == ttName || kind == ttNameX || kind == ttError || kind == ttArray;
}

// Called for the operators of kLevels. The union and range operators are split off later in
// EncodeRange, which sets their ids itself.
uint8_t OperatorId(TTokenType kind)
{
    switch (kind) {
    case ttAdd:
        return 0x03;
    case ttSub:
        return 0x04;
    case ttMul:
        return 0x05;
    case ttDiv:
        return 0x06;
    case ttPower:
        return 0x07;
    case ttConcat:
        return 0x08;
    case ttLT:
        return 0x09;
    case ttLE:
        return 0x0A;
    case ttEQ:
        return 0x0B;
    case ttGE:
        return 0x0C;
    case ttGT:
        return 0x0D;
    case ttNE:
        return 0x0E;
    case ttListSep:
        return 0x10;
    case ttRangeOp:
        return 0x11;
    default:
        throw Exception("Can not find ptg token " + std::to_string(int(kind)));
    }
}

// The position in this list is the error code given to Report and Fail, so entries must not be
// moved: code 5 is the missing quote, code 18 the empty formula. Entry 0 serves codes outside the
// list.
constexpr std::u16string_view kErrorCodeTexts[] = {
    u"Unknown error in formula",
    u"Invalid constant %s",
    u"Invalid symbol %s",
    u"Closing paranthese missing in function",
    u"Invalid function name %s",
    u"Missing quote characther in string %s",
    u"Strings can have max 255 characthers",
    u"Unknown name %s",
    u"Enclosing characther %s missing",
    u"Invalid filename %s",
    u"To many unary operators",
    u"Missmatching parantheses",
    u"Illegal number",
    u"Illegal character in string %s",
    u"Bad filename %s",
    u"Invalid 3D name %s",
    u"Invalid name %s",
    u"Wrong number of arguments for function %s",
    u"Empty formula",
};

// Replaces the first "%s" alone, so a "%s" within arg stays as it is. A pattern without the mark
// comes back unchanged and arg is dropped.
std::u16string Fill(std::u16string_view pattern, std::u16string_view arg)
{
    std::u16string text(pattern);
    size_t at = text.find(u"%s");
    if (at != std::u16string::npos) text.replace(at, 2, arg);
    return text;
}

// Binary operator levels, lowest precedence first.
constexpr TTokenType kLevels[][6] = {
    {ttGT, ttGE, ttLT, ttLE, ttEQ, ttNE},
    {ttConcat, ttConcat, ttConcat, ttConcat, ttConcat, ttConcat},
    {ttAdd, ttSub, ttSub, ttSub, ttSub, ttSub},
    {ttMul, ttDiv, ttDiv, ttDiv, ttDiv, ttDiv},
    {ttPower, ttPower, ttPower, ttPower, ttPower, ttPower},
};

// The levels are padded to six entries by repeating a kind, which does no harm to a membership
// test.
bool InLevel(const TTokenType (&level)[6], TTokenType kind)
{
    for (TTokenType k : level)
        if (k == kind) return true;
    return false;
}

}  // namespace

// Joins two sentences with "\r". For the formula "1+foo" with code 7 and the argument "FOO" the
// text is "Error in formula 1+foo", the "\r", then "Unknown name FOO".
std::string FormulaErrorMessage(int32_t code, std::u16string_view formula, std::u16string_view arg)
{
    std::u16string text = Fill(u"Error in formula %s\r", formula);
    const bool known = code >= 1 && code < int32_t(std::size(kErrorCodeTexts));
    text += Fill(kErrorCodeTexts[known ? size_t(code) : 0], arg);
    return Utf16ToUtf8(text);
}

// ---- tokenizer ----

void TXLSTokenizer::Report(int32_t code, std::u16string_view arg)
{
    // Set before the callback, which may throw, as the encoder's does. Where the callback returns
    // or is not set, this flag is what ends the loop in Tokenize.
    error_ = true;
    if (OnError) OnError(code, arg);
}

// back counts from 1, the newest token. Asking for more tokens than there are gives ttNone, so
// callers need no test of their own at the start of the text.
TTokenType TXLSTokenizer::LastKind(size_t back) const
{
    return count_ >= back ? tokens_[count_ - back].Kind : ttNone;
}

// Tells where ReadName stops. The colon is not in the table: a name first runs over it, and
// ReadName then decides whether it belongs to the name.
bool TXLSTokenizer::IsNameTerminator(char16_t c) const
{
    // Keeps the index within the 128 entries of the table, and lets accented letters and other
    // scripts run on inside a name.
    if (c >= 128) return false;
    // The list separator ends a name, so that "X;B1" is two arguments.
    if (c == settings_.ListSeparator) return true;
    // Looked up for every letter of every name, so a table rather than a search.
    static constexpr auto kTerminators = [] {
        std::array<bool, 128> table {};
        for (char mark : std::string_view(" !\"#%&'()*+-/<=>?[\\]^{}")) table[size_t(mark)] = true;
        return table;
    }();
    return kTerminators[c];
}

// Works on text_, a copy in upper case outside quotes, so that names, functions and references
// compare without regard to case. The copy changes character by character and keeps its length, so
// a position in text_ is the same position in original_, from which line breaks and error texts
// are read.
void TXLSTokenizer::Tokenize(std::u16string_view text)
{
    // Only the count goes back to zero; tokens_ is not cleared here, so its entries count only up
    // to count_.
    count_ = 0;
    error_ = false;
    original_ = text;
    text_.assign(text);
    // Holds the mark that opened the quoted part, so a "'" inside a string does not end it. A
    // doubled mark closes and reopens at once: in "a""b" no letter is reached between the two, and
    // the contents keep their case.
    char16_t quote = 0;
    for (char16_t& c : text_) {
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == u'\n' || c == u'\r') {
            c = u' ';  // a line break parts tokens as a space does; its token keeps it a break
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else {
            c = ToUpperChar(c);
        }
    }

    const size_t n = text_.size();
    size_t pos = 0;
    while (pos < n && !error_) {
        const char16_t c = text_[pos];
        const char16_t next = pos + 1 < n ? text_[pos + 1] : 0;
        switch (c) {
        case u' ':
            // A line break kept in a file's formula is written back as one: "\r\n" is one.
            if (original_[pos] == u'\r' || original_[pos] == u'\n') {
                Add(u"\n", ttSpace);
                // Two characters are passed only for "\r" followed by "\n". The reverse order,
                // "\n\r", gives two line breaks.
                pos += original_[pos] == u'\r' && pos + 1 < n && original_[pos + 1] == u'\n' ? 2 : 1;
            } else {
                Add(u" ", ttSpace);
                ++pos;
            }
            break;
        // Adds no token but changes the kind of the one before it to a sheet name. A sheet may be
        // called "A1", so references qualify as well as names. After a file in brackets the sheet
        // belongs to another workbook and becomes ttSheetNameX. A ttPath keeps its kind, and
        // ReadName then makes the next name a ttNameX.
        case u'!': {
            TTokenType last = LastKind();
            if (last == ttRef || last == ttArea || last == ttName) {
                Last().Kind = LastKind(2) == ttFile ? ttSheetNameX : ttSheetName;
            } else if (last != ttPath) {
                Report(15, count_ == 0 ? std::u16string_view() : std::u16string_view(Last().Text));
            }
            ++pos;
            break;
        }
        case u'"':
            pos = ReadString(pos);
            break;
        case u'#':
            pos = ReadError(pos);
            break;
        case u'%':
            Add(u"%", ttPercent), ++pos;
            break;
        case u'&':
            Add(u"&", ttConcat), ++pos;
            break;
        case u'*':
            Add(u"*", ttMul), ++pos;
            break;
        case u'+':
            Add(u"+", ttAdd), ++pos;
            break;
        case u'-':
            Add(u"-", ttSub), ++pos;
            break;
        case u'/':
            Add(u"/", ttDiv), ++pos;
            break;
        case u'^':
            Add(u"^", ttPower), ++pos;
            break;
        case u')':
            Add(u")", ttParenR), ++pos;
            break;
        case u':':
            Add(u":", ttRangeOp), ++pos;
            break;
        case u'=':
            Add(u"=", ttEQ), ++pos;
            break;
        case u'<':
            if (next == u'=')
                Add(u"<=", ttLE), pos += 2;
            else if (next == u'>')
                Add(u"<>", ttNE), pos += 2;
            else
                Add(u"<", ttLT), ++pos;
            break;
        case u'>':
            if (next == u'=')
                Add(u">=", ttGE), pos += 2;
            else
                Add(u">", ttGT), ++pos;
            break;
        // A name right before "(" becomes the function token, which stands for its parenthesis
        // too: no ttParenL is added, and later code pairs the ttFunc itself with the ")". With a
        // space between, as in "SUM (", the name stays a name.
        case u'(':
            if (LastKind() == ttName)
                Last().Kind = ttFunc;
            else
                Add(u"(", ttParenL);
            ++pos;
            break;
        case u'\'':
            // After a name the mark is taken as the closing quote of an external reference. In
            // 'C:\dir\[book.xls]Sheet1'!A1, ReadQuoted stops at the bracket, the file and Sheet1
            // are read as tokens, and this quote is left over.
            pos = LastKind() == ttName ? pos + 1 : ReadQuoted(pos);
            break;
        case u'[': {
            // The brackets must hold at least one character; "[]" is refused like a missing "]".
            size_t close = text_.find(u']', pos + 1);
            if (close == std::u16string::npos || close == pos + 1) {
                Report(14, std::u16string_view(original_).substr(pos));
                return;
            }
            Add(std::u16string_view(text_).substr(pos + 1, close - pos - 1), ttFile);
            pos = close + 1;
            break;
        }
        case u'{': {
            // An array constant, up to its closing brace outside quotes; no brace within.
            size_t end = pos + 1;
            bool quoted = false;
            while (end < n && (quoted || (text_[end] != u'}' && text_[end] != u'{'))) {
                // A doubled quote flips the flag twice, so it leaves the state as it was.
                if (text_[end] == u'"') quoted = !quoted;
                ++end;
            }
            if (end >= n || text_[end] != u'}') {
                Report(8, u"}");
                return;
            }
            Add(std::u16string_view(text_).substr(pos + 1, end - pos - 1), ttArray);
            pos = end + 1;
            break;
        }
        case u'}':
            // A brace that no "{" has taken in. Without a code and a callback, the flag alone
            // makes Encode throw its general "Error in formula".
            error_ = true;
            break;
        default:
            if (IsDecimalDigit(c)) {
                pos = ReadNumber(pos);
            } else if (c == u'$' || IsLetter(c) || c == u'_') {
                // References are tried before names, since "AB12" could be either. An unchanged
                // position means there was none; a "$" is then an error, as it cannot begin a
                // name.
                size_t end = ReadReference(pos);
                if (end != pos) {
                    pos = end;
                } else if (c == u'$') {
                    Report(16, std::u16string_view(original_).substr(pos));
                    return;
                } else {
                    pos = ReadName(pos);
                }
            } else if (c == settings_.ListSeparator) {
                Add(std::u16string_view(&c, 1), ttListSep);
                ++pos;
            } else {
                pos = ReadName(pos);
            }
        }
    }
}

// Length of a single cell reference at pos, or 0 if there is none. Both "$" marks are optional,
// the column has one or two letters, and column and row must lie within the sheet.
size_t TXLSTokenizer::CellRefLength(size_t pos) const
{
    const size_t n = text_.size();
    size_t p = pos;
    if (p < n && text_[p] == u'$') ++p;
    if (p >= n || !IsLetter(text_[p])) return 0;
    const char16_t first = ToUpperChar(text_[p++]);
    if (p >= n) return 0;  // a letter ending the text
    if (IsLetter(text_[p]) && first <= u'I') {
        const int32_t col = (first - u'A' + 1) * 26 + (ToUpperChar(text_[p]) - u'A');
        if (col > kMaxColumn) return 0;
        ++p;
    }
    if (p < n && text_[p] == u'$') ++p;
    const size_t digits = p;
    int32_t row = 0;
    while (p < n && IsDecimalDigit(text_[p])) {
        // The row stops growing once it is past the limit, so a long run of digits cannot overflow
        // the integer; the digits are still passed over.
        if (row <= kMaxRow + 1) row = row * 10 + (text_[p] - u'0');
        ++p;
    }
    // Rows are typed from 1, so "A0" is refused, and the highest typed row is kMaxRow + 1.
    if (p == digits || row < 1 || row > kMaxRow + 1) return 0;
    // "A1B", "LOG10(" and "X1.Y" are names, not a reference with something glued to it.
    if (p < n &&
        (IsLetter(text_[p]) || IsDecimalDigit(text_[p]) || text_[p] == u'_' || text_[p] == u'.' || text_[p] == u'(' ||
         text_[p] >= 128))
        return 0;
    return p - pos;
}

// Adds one token for a cell or an area and returns the position after it, or returns pos and adds
// nothing.
size_t TXLSTokenizer::ReadReference(size_t pos)
{
    const size_t first = CellRefLength(pos);
    if (first < 2) return pos;
    size_t end = pos + first;
    bool area = false;
    if (end < text_.size() && text_[end] == u':') {
        // If no cell follows the colon, as in "A1:rate", the reference ends before it and the
        // colon is read next as the range operator.
        const size_t second = CellRefLength(end + 1);
        if (second >= 2) {
            end += 1 + second;
            area = true;
        }
    }
    TTokenType kind = area ? ttArea : ttRef;
    // The sheet name must be the token right before, with no space between, for the reference to
    // count as one on that sheet.
    if (LastKind() == ttSheetName)
        kind = area ? ttArea3d : ttRef3d;
    else if (LastKind() == ttSheetNameX)
        kind = area ? ttAreaX : ttRefX;
    Add(std::u16string_view(text_).substr(pos, end - pos), kind);
    return end;
}

// Takes everything up to a terminator, digits and dots included, so names such as "LOG10" or
// "X1.Y", which CellRefLength turns down, come out whole.
size_t TXLSTokenizer::ReadName(size_t pos)
{
    size_t end = pos;
    while (end < text_.size() && !IsNameTerminator(text_[end])) ++end;
    if (end == pos) {
        // A character that starts nothing ("?", "\", "]").
        Report(2, std::u16string_view(original_).substr(pos, 1));
        return pos + 1;
    }
    // A colon in a name joins two sheets' names before "!" ("Styczeń:Marzec!A1"); elsewhere it
    // is the range operator between two references ("rectangle1:rectangle2"), read next.
    const size_t colon = text_.find(u':', pos);
    // Without a colon find gives npos, which is not below end, so the name keeps its full length.
    if (colon > pos && colon < end && (end >= text_.size() || text_[end] != u'!')) end = colon;
    Add(std::u16string_view(text_).substr(pos, end - pos), LastKind() == ttPath ? ttNameX : ttName);
    return end;
}

// Reads the text after a "'" as one of two things. Text that begins like "C:\" is a path: if a "["
// comes before the closing quote, only the part up to it is added and the bracket's position
// returned, so that Tokenize reads the file and the sheet next. Other text is a sheet name, added
// as ttName until the "!" changes its kind. A doubled quote stands for one.
size_t TXLSTokenizer::ReadQuoted(size_t pos)
{
    const size_t n = text_.size();
    std::u16string content;
    size_t p = pos + 1;
    for (; p < n; ++p) {
        if (text_[p] == u'\'') {
            if (p + 1 < n && text_[p + 1] == u'\'') {
                content += u'\'';
                ++p;
                continue;
            }
            break;
        }
        content += text_[p];
    }
    const size_t after = p < n ? p + 1 : n;
    // Seven characters is the least for a path. Shorter text such as "C:\a" goes on to the check
    // below, where its backslash makes it an error.
    if (content.size() >= 7 && content[1] == u':' && content[2] == u'\\') {
        const size_t bracket = text_.find(u'[', pos + 1);
        if (bracket != std::u16string::npos && bracket < p) {
            Add(std::u16string_view(text_).substr(pos + 1, bracket - pos - 1), ttPath);
            return bracket;
        }
        Add(content, ttPath);
        return after;
    }
    // The colon is not among the refused characters, so a quoted span of sheets such as 'Jan:Mar'
    // passes.
    if (content.find_first_of(u"*/?[\\]") != std::u16string::npos) {
        Report(13, std::u16string_view(original_).substr(pos));
        return n;
    }
    Add(content, ttName);
    return after;
}

// The token holds the bare content without its quotes. The length is not checked here;
// EncodeOperand refuses more than 255 characters.
size_t TXLSTokenizer::ReadString(size_t pos)
{
    const size_t n = text_.size();
    std::u16string content;
    for (size_t p = pos + 1; p < n; ++p) {
        if (text_[p] == u'"') {
            // A doubled quote stands for one quote inside the string.
            if (p + 1 < n && text_[p + 1] == u'"') {
                content += u'"';
                ++p;
                continue;
            }
            Add(content, ttString);
            return p + 1;
        }
        content += text_[p];
    }
    Report(5, original_);
    return n;
}

size_t TXLSTokenizer::ReadError(size_t pos)
{
    // EncodeOperand and EncodeArray list the same codes and look the text up again. A code added
    // here alone would pass as a token, and EncodeOperand would then write nothing for it.
    static constexpr uint8_t kCodes[] = {0x00, 0x07, 0x0F, 0x17, 0x1D, 0x24, 0x2A};
    for (uint8_t code : kCodes) {
        const std::u16string text = ErrorCodeToText(code);
        if (text_.compare(pos, text.size(), text) == 0) {
            Add(text, ttError);
            return pos + text.size();
        }
    }
    size_t end = pos + 1;
    while (end < text_.size() && (IsLetter(text_[end]) || text_[end] == u'!')) ++end;
    // The message shows the "#" with the letters and "!" after it, as typed.
    Report(2, std::u16string_view(original_).substr(pos, end - pos));
    return end;
}

// Finds where a number ends; its value is worked out later by TextToFloat. A second decimal
// separator stops the scan and must then pass the check of the next character.
size_t TXLSTokenizer::ReadNumber(size_t pos)
{
    const size_t n = text_.size();
    size_t p = pos;
    bool separator = false;
    while (p < n) {
        if (IsDecimalDigit(text_[p])) {
            ++p;
        } else if (text_[p] == settings_.DecimalSeparator && !separator) {
            separator = true;
            ++p;
        } else {
            break;
        }
    }
    // An exponent, as numbers are written in formula texts beyond 15 digits or below 1E-4.
    if (p < n && text_[p] == u'E') {
        size_t q = p + 1;
        if (q < n && (text_[q] == u'+' || text_[q] == u'-')) ++q;
        // The "E" is taken only with a digit behind it. In "1E+" the number ends before the "E",
        // which may not follow a number, so code 12 is reported.
        if (q < n && IsDecimalDigit(text_[q])) {
            while (q < n && IsDecimalDigit(text_[q])) ++q;
            p = q;
        }
    }
    if (p < n) {
        const char16_t c = text_[p];
        // Only an operator, a space, ")" or the list separator may follow. This refuses "2A" here
        // rather than reading it as a number with a name glued to it.
        const bool ends =
            std::u16string_view(u"/ %)*+-<=>^&").find(c) != std::u16string_view::npos || c == settings_.ListSeparator;
        if (!ends) {
            Report(12, u"");
            return n;
        }
    }
    Add(std::u16string_view(text_).substr(pos, p - pos), ttNumber);
    return p;
}

// ---- encoder ----

struct TEncodeFormula::TTask {
    // A tkRange is still to be split or encoded, and tkValueClass changes a byte already written.
    // The other kinds write their tokens when their turn comes, after whatever was pushed above
    // them.
    enum TKind : uint8_t {
        tkRange,
        tkOperator,
        tkSigns,
        tkValueClass,
        tkPercent,
        tkParens,
        tkMissing,
        tkFunction,
        tkAddInName,  // Count: the external-sheet entry, Number: the name's index
    };
    // Kind, From, To and Class are filled by position in many places, so these four must stay
    // first and in this order.
    TKind Kind = tkRange;
    // Token positions, both ends included. For an operator From is the symbol itself; for
    // parentheses and functions From and To are the opening and closing tokens.
    int32_t From = 0;
    int32_t To = -1;
    // The class asked of the operands in a range. 0 leaves the choice to the operand: a cell
    // reference then gets 0x44, while class 0x20 gives 0x20 | 0x04 = 0x24.
    uint8_t Class = 0;
    uint8_t Id = 0;
    // Depends on the kind: blanks before an operator's symbol, or the number of arguments of a
    // function.
    int32_t Count = 0;
    uint16_t Number = 0;
    // The function takes one fixed number of arguments, so its token carries no count.
    bool Fixed = false;
    // Blanks (spaces and line breaks) before a range, an operator's symbol, the first sign, a
    // "(", a function or a missing argument: the Lead tokens before From. Close: the blanks
    // before the ")" of parentheses or a function, the Close tokens before To.
    int32_t Lead = 0;
    int32_t Close = 0;
};

TEncodeFormula::TEncodeFormula(const TFormatSettings& settings) : settings_(settings), tokenizer_(settings)
{
    // Fail throws, so an error in the tokenizer leaves Tokenize at once. The callback holds this
    // object's address and must not outlive it or serve a copy.
    tokenizer_.OnError = [this](int32_t code, std::u16string_view arg) { Fail(code, arg); };
}

// Defined here because TTask is complete only in this file, and destroying the vector of tasks
// needs the full type.
TEncodeFormula::~TEncodeFormula() = default;

void TEncodeFormula::SetStrTRUE(std::u16string_view text)
{
    // Kept in upper case because tokens are in upper case outside quotes and the two are compared
    // exactly.
    strTrue_ = ToUpper(text);
}

void TEncodeFormula::SetStrFALSE(std::u16string_view text)
{
    strFalse_ = ToUpper(text);
}

// Does not return; callers go on without a check as if the condition had held. The message quotes
// formula_, which Encode must have set before.
void TEncodeFormula::Fail(int32_t code, std::u16string_view arg)
{
    throw Exception(FormulaErrorMessage(code, formula_, arg));
}

// Begins a token and remembers where its id stands, which tkValueClass needs to change it later.
// Data after the id goes through WriteByte, which leaves that mark alone.
void TEncodeFormula::WriteId(uint8_t id)
{
    if (out_.size() + 1 > capacity_) throw Exception("Formula buffer overflow.");
    lastToken_ = int32_t(out_.size());
    out_.push_back(id);
}

void TEncodeFormula::WriteByte(uint8_t value)
{
    if (out_.size() + 1 > capacity_) throw Exception("Formula buffer overflow.");
    out_.push_back(value);
}

void TEncodeFormula::WriteWord(uint16_t value)
{
    // Low byte first, whatever the machine.
    WriteByte(uint8_t(value));
    WriteByte(uint8_t(value >> 8));
}

void TEncodeFormula::WriteDouble(double value)
{
    uint8_t bytes[8];
    // Copies the bytes in the machine's own order, so the low byte comes first only on a
    // little-endian machine.
    std::memcpy(bytes, &value, 8);
    for (uint8_t b : bytes) WriteByte(b);
}

// Encodes one formula with class cls for its outermost operands. With tokenLength given, array
// constants are allowed: their contents follow the tokens, and *tokenLength says where the tokens
// end. bufSize limits both parts together; zero or less makes the first write throw. State is
// reset on entry, so one object can encode many formulas.
std::vector<uint8_t> TEncodeFormula::Encode(std::u16string_view text, uint8_t cls, int32_t bufSize,
                                            size_t* tokenLength)
{
    lastSheet3D_ = -1;
    // Without tokenLength a caller could not tell tokens from array contents, so arrays are
    // refused then.
    arrays_ = tokenLength != nullptr;
    extra_.clear();
    formula_.assign(text);
    // The trimmed bounds only serve to find an empty formula. The whole text is tokenized, and
    // EncodeRange deals with the outer blanks: leading ones are written, trailing ones dropped.
    size_t first = 0, last = text.size();
    while (first < last && text[first] < 33) ++first;
    while (last > first && text[last - 1] < 33) --last;
    if (first == last) Fail(18, u"");

    tokenizer_.Tokenize(text);
    if (tokenizer_.Error()) throw Exception("Error in formula");
    const auto& tokens = tokenizer_.Tokens();

    // Parentheses must pair up before ranges are split at them.
    // Each parenthesis knows its partner, so that groups are stepped over in one move.
    match_.assign(tokens.size(), -1);
    // The buffer is shared with EncodeRange, which clears it. That is possible because the open
    // parentheses are no longer needed once the work loop starts.
    std::vector<int32_t>& open = scratch_;
    open.clear();
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].Kind == ttParenL || tokens[i].Kind == ttFunc) {
            open.push_back(int32_t(i));
        } else if (tokens[i].Kind == ttParenR) {
            if (open.empty()) Fail(11, u"");
            // Both directions are stored, so a scan from the right can jump from ")" to its
            // opening and one from the left the other way. Other tokens keep -1.
            match_[i] = open.back();
            match_[size_t(open.back())] = int32_t(i);
            open.pop_back();
        }
    }
    if (!open.empty()) {
        // The outermost open one decides the message: a function gets its own, a plain parenthesis
        // the general one.
        if (tokens[size_t(open.front())].Kind == ttFunc) Fail(3, tokens[size_t(open.front())].Text);
        Fail(11, u"");
    }

    out_.clear();
    capacity_ = bufSize > 0 ? size_t(bufSize) : 0;
    lastToken_ = -1;
    std::vector<TTask>& work = work_;
    work.clear();
    // The stack replaces recursion, so deep nesting does not use up the call stack. For "1+2*3"
    // the range is split at "+", which pushes "+", then "2*3", then "1". Popping writes 1, splits
    // "2*3" in the same way into 2, 3 and "*", and ends with "+": 1 2 3 * +.
    work.push_back({TTask::tkRange, 0, int32_t(tokens.size()) - 1, cls});
    while (!work.empty()) {
        // A copy, because the task is popped at once and EncodeRange may then make the vector
        // grow.
        TTask task = work.back();
        work.pop_back();
        switch (task.Kind) {
        case TTask::tkRange:
            EncodeRange(task.From, task.To, task.Class, work, task.Lead);
            break;
        case TTask::tkOperator:
            WriteBlanks(false, task.From, task.Count);
            WriteId(task.Id);
            break;
        case TTask::tkSigns:
            // The sign nearest the operand applies first, each after the blanks typed before it.
            for (int32_t i = task.To; i >= task.From; --i) {
                if (Tok(i).Kind == ttSpace) continue;
                // In "- -1" the second sign has one blank before it within the run. Blanks before
                // the first sign lie ahead of From and are counted in Lead.
                int32_t blanks = 0;
                while (i - blanks > task.From && Tok(i - blanks - 1).Kind == ttSpace) ++blanks;
                WriteBlanks(false, i, i - blanks == task.From ? blanks + task.Lead : blanks);
                WriteId(Tok(i).Kind == ttSub ? 0x13 : 0x12);
            }
            break;
        case TTask::tkValueClass:
            // Runs when the signed operand is complete and before its signs, so the last id is the
            // operand's final token. A cell or area, on this sheet or another, changes from 0x20
            // to 0x40 in its class bits, for example 0x24 to 0x44. Other tokens, names among them,
            // stay as they are.
            if (lastToken_ >= 0) {
                uint8_t& id = out_[size_t(lastToken_)];
                const uint8_t base = id & 0x1F;
                if ((id & 0x60) == 0x20 && (base == 0x04 || base == 0x05 || base == 0x1A || base == 0x1B))
                    id = uint8_t(base | 0x40);
            }
            break;
        case TTask::tkPercent:
            // Each sign after the blanks typed before it.
            for (int32_t i = task.From; i <= task.To; ++i) {
                // The run may hold blanks between the signs: "5 %%" gives the blank's attribute
                // and then 0x14 twice.
                if (Tok(i).Kind == ttSpace) continue;
                int32_t blanks = 0;
                while (i - blanks > task.From && Tok(i - blanks - 1).Kind == ttSpace) ++blanks;
                WriteBlanks(false, i, blanks);
                WriteId(0x14);
            }
            break;
        // Comes after everything inside. The order of the tokens already fixes the calculation;
        // this one records that parentheses were typed.
        case TTask::tkParens:
            WriteBlanks(false, task.From, task.Lead);
            WriteBlanks(true, task.To, task.Close);
            WriteId(0x15);
            break;
        case TTask::tkMissing:
            WriteBlanks(false, task.From, task.Lead);
            WriteId(0x16);
            break;
        case TTask::tkAddInName:
            // Pushed last by EncodeFunction, so it goes out before the typed arguments, as the
            // first argument of the call.
            WriteId(0x39);
            WriteWord(uint16_t(task.Count));
            WriteWord(task.Number);
            WriteWord(0);
            break;
        case TTask::tkFunction:
            WriteBlanks(false, task.From, task.Lead);
            WriteBlanks(true, task.To, task.Close);
            // A fixed count follows from the function's number alone; otherwise the count is
            // written between the id and the number.
            if (task.Fixed) {
                WriteId(0x41);
            } else {
                WriteId(0x42);
                WriteByte(uint8_t(task.Count));
            }
            WriteWord(task.Number);
            break;
        }
    }
    if (tokenLength) {
        *tokenLength = out_.size();
        // The tokens were checked as they were written, but the array contents were not, so the
        // sum is checked before they are joined.
        if (out_.size() + extra_.size() > capacity_) throw Exception("Formula buffer overflow.");
        out_.insert(out_.end(), extra_.begin(), extra_.end());
    }
    // A copy goes to the caller; out_ stays with the object and is cleared by the next call.
    return out_;
}

// Leaves two traces: an id with seven zero bytes among the tokens, and the contents in extra_. As
// tokens are written in order, the contents of several arrays stand in the order of their tokens.
// The text comes without its braces.
void TEncodeFormula::EncodeArray(const std::u16string& text, uint8_t cls)
{
    // Elements are split at the list separator, rows at the row separator, outside quotes.
    const char16_t rowSeparator = settings_.ArrayRowSeparator();
    std::vector<std::vector<std::u16string>> rows(1);
    std::u16string element;
    bool quoted = false;
    for (char16_t c : text) {
        if (c == u'"') quoted = !quoted;
        if (!quoted && (c == settings_.ListSeparator || c == rowSeparator)) {
            rows.back().push_back(std::move(element));
            element.clear();
            if (c == rowSeparator) rows.emplace_back();
            continue;
        }
        element += c;
    }
    // The last element has no separator behind it. Empty braces therefore give one empty element,
    // which is refused below as no number.
    rows.back().push_back(std::move(element));
    const size_t cols = rows.front().size();
    for (const auto& row : rows)
        if (row.size() != cols) Fail(1, u"{" + text + u"}");
    // The size is stored less one, the columns in a byte and the rows in a word: 256 columns
    // become 255 and 65536 rows become 65535.
    if (cols > 256 || rows.size() > 65536) Fail(1, u"{" + text + u"}");
    WriteId(cls == 0 || cls == 0x40 ? 0x40 : 0x60);
    for (int32_t i = 0; i < 7; ++i) WriteByte(0);
    auto byte = [this](uint8_t b) { extra_.push_back(b); };
    auto word = [&](uint16_t w) { byte(uint8_t(w)), byte(uint8_t(w >> 8)); };
    // Fills up the short elements: a truth value or an error takes nine bytes with its type byte,
    // the same as a number.
    auto zeros = [&](size_t count) { extra_.insert(extra_.end(), count, 0); };
    byte(uint8_t(cols - 1));
    word(uint16_t(rows.size() - 1));
    for (const auto& row : rows) {
        for (std::u16string item : row) {
            // Spaces around an element are no part of it.
            const size_t first = item.find_first_not_of(u' '), last = item.find_last_not_of(u' ');
            item = first == std::u16string::npos ? std::u16string() : item.substr(first, last - first + 1);
            // The size check keeps a lone quote from counting as both the opening and the closing
            // one.
            if (item.size() >= 2 && item.front() == u'"' && item.back() == u'"') {
                std::u16string value;
                for (size_t i = 1; i + 1 < item.size(); ++i) {
                    // Of a doubled quote the second is kept: "a""b" gives a"b. The bound on i + 2
                    // keeps the closing quote from being taken for half of a pair.
                    if (item[i] == u'"' && i + 2 < item.size() && item[i + 1] == u'"') ++i;
                    value += item[i];
                }
                if (value.size() > 255) Fail(6, u"");
                byte(0x02);
                word(uint16_t(value.size()));
                byte(1);
                for (char16_t c : value) word(c);
                continue;
            }
            if (IsTruthWord(item)) {
                const bool isTrue = item == strTrue_ || item == u"TRUE";
                byte(0x04);
                byte(isTrue ? 1 : 0);
                zeros(7);
                continue;
            }
            // 0xFF is not among the codes tried, so it can mean that none matched.
            uint8_t code = 0xFF;
            for (uint8_t known : {0x00, 0x07, 0x0F, 0x17, 0x1D, 0x24, 0x2A})
                if (ErrorCodeToText(known) == item) code = known;
            if (code != 0xFF) {
                byte(0x10);
                byte(code);
                zeros(7);
                continue;
            }
            double value = 0;
            // One sign is taken off here, and the rest must begin with a digit or the decimal
            // separator. So "-2" passes while "--2" and "- 2" are refused.
            const bool negative = !item.empty() && item.front() == u'-';
            const std::u16string digits = negative || (!item.empty() && item.front() == u'+') ? item.substr(1) : item;
            if (digits.empty() || (!IsDecimalDigit(digits.front()) && digits.front() != settings_.DecimalSeparator) ||
                !TextToFloat(digits, value, settings_))
                Fail(1, item.empty() ? u"{" + text + u"}" : item);
            if (negative) value = -value;
            byte(0x01);
            uint8_t bytes[8];
            std::memcpy(bytes, &value, 8);
            extra_.insert(extra_.end(), bytes, bytes + 8);
        }
    }
}

// Tells a joining "+" or "-" from a sign by the nearest token to the left that is no space. In "1
// - -2" the first follows a number and joins; the second follows an operator and is a sign. With
// nothing to the left within the range it is a sign as well.
bool TEncodeFormula::IsBinaryAt(int32_t index, int32_t from) const
{
    for (int32_t j = index - 1; j >= from; --j) {
        if (Tok(j).Kind == ttSpace) continue;
        return EndsOperand(Tok(j).Kind);
    }
    return false;
}

// Writes the count tokens that stand right before at, which must all be blanks; a count of 0
// writes nothing. 300 spaces give two attributes, of 255 and 45.
void TEncodeFormula::WriteBlanks(bool beforeClose, int32_t at, int32_t count)
{
    // One attribute holds spaces or line breaks, at most 255: a run of each in turn.
    for (int32_t i = at - count; i < at;) {
        const bool lineBreak = Tok(i).Text == u"\n";
        int32_t run = 0;
        while (i < at && (Tok(i).Text == u"\n") == lineBreak && run < 255) ++i, ++run;
        WriteId(0x19);
        WriteByte(0x40);
        // 0 is for spaces and 1 for line breaks; before a closing parenthesis these become 4 and
        // 5.
        WriteByte(uint8_t((beforeClose ? 4 : 0) | (lineBreak ? 1 : 0)));
        WriteByte(uint8_t(run));
    }
}

// Takes one step for a range: it pushes the parts of the loosest construct found, or writes a
// single operand. The tests run from loosest to tightest and return at the first that fits, so a
// later one can rely on the earlier constructs being absent outside parentheses. lead counts the
// blanks standing right before from.
void TEncodeFormula::EncodeRange(int32_t from, int32_t to, uint8_t cls, std::vector<TTask>& work, int32_t lead)
{
    while (from <= to && Tok(from).Kind == ttSpace) ++from, ++lead;
    while (to >= from && Tok(to).Kind == ttSpace) --to;
    if (from > to) return;
    // A range whose operand comes first (before an operator or a percent sign) hands its
    // leading spaces to that operand.
    auto range = [](int32_t first, int32_t last, uint8_t rangeClass, int32_t spaces) {
        TTask task {TTask::tkRange, first, last, rangeClass};
        task.Lead = spaces;
        return task;
    };

    // Binary operators, lowest level first. Operators of one level group from the left: all
    // of the level at depth 0 split the range at once, their operands and operators going out
    // as o0 o1 p1 o2 p2 ..., so that a long chain costs one scan rather than one per operator.
    std::vector<int32_t>& split = scratch_;
    split.clear();
    for (const auto& level : kLevels) {
        for (int32_t i = to; i >= from; --i) {
            const TTokenType kind = Tok(i).Kind;
            if (kind == ttParenR) {
                // Jumps to the opening token, so operators inside parentheses or a call are not
                // seen at this depth.
                i = match_[size_t(i)];
            } else if (InLevel(level, kind) && ((kind != ttAdd && kind != ttSub) || IsBinaryAt(i, from))) {
                split.push_back(i);
            }
        }
        if (split.empty()) continue;
        // Right to left; the work list is a stack, so the last operator goes on first.
        int32_t end = to;
        // For "1-2-3" the split holds the second "-" and then the first. Pushed are the second
        // "-", 3, the first "-", 2, and last 1, so the output is 1 2 - 3 -, which is (1-2)-3.
        for (int32_t i : split) {
            int32_t after = 0, before = 0;
            while (i + 1 + after <= end && Tok(i + 1 + after).Kind == ttSpace) ++after;
            while (i - 1 - before > from && Tok(i - 1 - before).Kind == ttSpace) ++before;
            // from and to are no spaces: an operand is missing only at either end.
            if (i == from || i + after == end) Fail(2, Tok(i).Text);
            TTask op {TTask::tkOperator, i};
            op.Id = OperatorId(Tok(i).Kind);
            op.Count = before;  // the blanks before its symbol
            work.push_back(op);
            // Blanks at the end of an operand are dropped by its own range and written with the
            // operator that follows, by op.Count.
            work.push_back({TTask::tkRange, i + 1, end, cls});
            end = i - 1;
        }
        work.push_back(range(from, end, cls, lead));
        return;
    }

    // Percent signs after the operand.
    if (Tok(to).Kind == ttPercent) {
        int32_t end = to;
        while (end >= from && (Tok(end).Kind == ttPercent || Tok(end).Kind == ttSpace)) --end;
        // Nothing but percent signs and blanks: there is no operand to apply them to.
        if (end < from) Fail(2, u"%");
        work.push_back({TTask::tkPercent, end + 1, to});
        work.push_back(range(from, end, cls, lead));
        return;
    }

    // Signs before the operand.
    if (Tok(from).Kind == ttAdd || Tok(from).Kind == ttSub) {
        // Signs are reached after the binary operators and the percent sign, so they bind tighter
        // than both. "-2^2" is split at "^" first and gives 2, the sign, 2, the power: the square
        // of -2.
        int32_t rest = from;
        int32_t count = 0;
        while (rest <= to && (Tok(rest).Kind == ttAdd || Tok(rest).Kind == ttSub || Tok(rest).Kind == ttSpace)) {
            if (Tok(rest).Kind != ttSpace) ++count;
            ++rest;
        }
        if (count > 63) Fail(10, u"");
        if (rest > to) Fail(2, Tok(from).Text);
        TTask signs {TTask::tkSigns, from, rest - 1, cls};
        signs.Lead = lead;
        work.push_back(signs);
        // Pushed between the signs and the operand, so it runs after the one and before the other.
        work.push_back({TTask::tkValueClass});
        // The blanks after the last sign are the operand's.
        TTask operand {TTask::tkRange, rest, to, cls};
        while (rest - 1 - operand.Lead > from && Tok(rest - 1 - operand.Lead).Kind == ttSpace) ++operand.Lead;
        work.push_back(operand);
        return;
    }

    // Union, binding tightest.
    {
        // A separator between arguments has been used up by EncodeFunction, so one found here is a
        // union, as in SUM((A1,B1)). The rightmost splits and the left part is searched again, so
        // a chain groups from the left.
        for (int32_t i = to; i >= from; --i) {
            const TTokenType kind = Tok(i).Kind;
            if (kind == ttParenR) {
                i = match_[size_t(i)];
            } else if (kind == ttListSep) {
                if (i == from || i == to) Fail(2, Tok(i).Text);
                TTask op {TTask::tkOperator, i};
                op.Id = 0x10;
                while (i - 1 - op.Count > from && Tok(i - 1 - op.Count).Kind == ttSpace) ++op.Count;
                work.push_back(op);
                work.push_back({TTask::tkRange, i + 1, to, cls});
                work.push_back(range(from, i - 1, cls, lead));
                return;
            }
        }
    }

    // Intersection: spaces between two references, binding tighter than the union. Its
    // operands are references whatever the class around them.
    {
        auto endsReference = [](TTokenType kind) {
            return IsRefKind(kind) || kind == ttParenR || kind == ttName || kind == ttNameX;
        };
        auto startsReference = [](TTokenType kind) {
            return IsRefKind(kind) || kind == ttParenL || kind == ttFunc || kind == ttName || kind == ttNameX ||
                kind == ttSheetName || kind == ttSheetNameX || kind == ttPath;
        };
        for (int32_t i = to; i >= from; --i) {
            const TTokenType kind = Tok(i).Kind;
            if (kind == ttParenR) {
                i = match_[size_t(i)];
                continue;
            }
            if (kind != ttSpace) continue;
            // i is the last blank of the run, and first becomes its first, so several blanks count
            // as one operator.
            int32_t first = i;
            while (first > from && Tok(first - 1).Kind == ttSpace) --first;
            // from and to are no spaces.
            if (endsReference(Tok(first - 1).Kind) && startsReference(Tok(i + 1).Kind)) {
                // From and Count stay 0, so no blanks are written for it: the spaces are the
                // operator, and extra ones are not kept.
                TTask op {TTask::tkOperator};
                op.Id = 0x0F;
                work.push_back(op);
                work.push_back({TTask::tkRange, i + 1, to, fcRef});
                work.push_back(range(from, first - 1, fcRef, lead));
                return;
            }
            // These blanks join no references, so the search goes on before them. In "1 2" they
            // are left for EncodeOperand, which refuses the second number.
            i = first;
        }
    }

    // Range: the area holding both references, binding tighter than the intersection. A colon
    // between two corners of an area is read as one area already; this one stands between
    // names or other references.
    for (int32_t i = to; i >= from; --i) {
        const TTokenType kind = Tok(i).Kind;
        if (kind == ttParenR) {
            i = match_[size_t(i)];
        } else if (kind == ttRangeOp) {
            // The neighbours must touch the colon. In "A1 : B1" they are blanks, which are not
            // accepted, and code 2 is raised.
            const TTokenType before = i > from ? Tok(i - 1).Kind : ttNone, after = i < to ? Tok(i + 1).Kind : ttNone;
            if (!(IsRefKind(before) || before == ttName || before == ttNameX || before == ttParenR) ||
                !(IsRefKind(after) || after == ttName || after == ttNameX || after == ttParenL || after == ttFunc ||
                  after == ttSheetName || after == ttSheetNameX))
                Fail(2, Tok(i).Text);
            TTask op {TTask::tkOperator};
            op.Id = 0x11;
            work.push_back(op);
            work.push_back({TTask::tkRange, i + 1, to, fcRef});
            work.push_back(range(from, i - 1, fcRef, lead));
            return;
        }
    }

    // Enclosing parentheses.
    if (Tok(from).Kind == ttParenL && match_[size_t(from)] == to) {
        int32_t inner = from + 1;
        while (inner < to && Tok(inner).Kind == ttSpace) ++inner;
        if (inner == to) Fail(2, u"()");
        TTask parens {TTask::tkParens, from, to};
        parens.Lead = lead;
        while (to - 1 - parens.Close > inner && Tok(to - 1 - parens.Close).Kind == ttSpace) ++parens.Close;
        work.push_back(parens);
        // Blanks after the "(" stay in the inner range, which hands them to its first operand as
        // its lead; those before the ")" are in Close.
        work.push_back({TTask::tkRange, from + 1, to - 1, cls});
        return;
    }

    if (Tok(from).Kind == ttFunc) {
        EncodeFunction(from, to, work, lead);
        return;
    }
    EncodeOperand(from, to, cls, lead);
}

// Writes one operand, its blanks first, then checks that no token but blanks is left in the range.
void TEncodeFormula::EncodeOperand(int32_t from, int32_t to, uint8_t cls, int32_t lead)
{
    WriteBlanks(false, from, lead);
    const TXLSToken& token = Tok(from);
    // Number of tokens the operand takes up; a reference to another sheet or file takes more than
    // one.
    int32_t used = 1;
    switch (token.Kind) {
    case ttRef:
    case ttArea:
    case ttPath:
    case ttName:
    case ttNameX:
    case ttSheetName:
    case ttSheetNameX: {
        int32_t consumed = EncodeReference(from, to, cls) ? 0 : -1;
        if (consumed == 0) {
            // A path with a name is two tokens; a path, file, sheet and reference are four; a
            // sheet with its reference is two.
            used = token.Kind == ttPath ? (from + 1 <= to && Tok(from + 1).Kind == ttNameX ? 2 : 4)
                                        : (token.Kind == ttSheetName ? 2 : 1);
        } else if (IsTruthWord(token.Text)) {
            // Tested before the name lookup, so a defined name spelled like a truth word is not
            // reached.
            WriteId(0x1D);
            WriteByte(token.Text == strTrue_ || token.Text == u"TRUE" ? 1 : 0);
        } else if (token.Kind == ttName) {
            // The lookup counts from 0 and gives a negative number for an unknown name; the token
            // counts from 1. Without a callback no name can be resolved.
            const int32_t index = OnNameLookup ? OnNameLookup(token.Text) : -1;
            if (index < 0) Fail(7, token.Text);
            WriteId(uint8_t(cls ? (cls | 0x03) : 0x43));
            WriteWord(uint16_t(index + 1));
            WriteWord(0);
        } else {
            Fail(2, token.Text);
        }
        break;
    }
    case ttError: {
        static constexpr uint8_t kCodes[] = {0x00, 0x07, 0x0F, 0x17, 0x1D, 0x24, 0x2A};
        for (uint8_t code : kCodes) {
            if (ErrorCodeToText(code) == token.Text) {
                WriteId(0x1C);
                WriteByte(code);
            }
        }
        break;
    }
    case ttArray:
        if (!arrays_) throw Exception("Error in formula");
        EncodeArray(token.Text, cls);
        break;
    case ttString: {
        if (token.Text.size() > 255) Fail(6, u"");
        WriteId(0x17);
        // The length has a single byte, hence the limit of 255. The characters follow with two
        // bytes each.
        WriteByte(uint8_t(token.Text.size()));
        WriteByte(1);
        for (char16_t c : token.Text) WriteWord(c);
        break;
    }
    default: {
        double value = 0;
        // Also catches tokens that cannot begin an operand, such as a "(" whose group does not
        // reach the end of the range.
        if (token.Kind != ttNumber || !TextToFloat(token.Text, value, settings_)) Fail(1, token.Text);
        // Whole numbers from 0 to 65535 take the short form: 12 becomes 1E 0C 00, while 1.5 and
        // 65536 take nine bytes. The bounds are tested first because converting a double outside
        // them to uint16_t is undefined.
        if (value >= 0 && value <= 65535 && value == double(uint16_t(value)) && !std::signbit(value)) {
            WriteId(0x1E);
            WriteWord(uint16_t(value));
        } else {
            WriteId(0x1F);
            WriteDouble(value);
        }
    }
    }
    // Whatever follows the operand joins it to nothing ("1 2", "A1 B1").
    for (int32_t i = from + used; i <= to; ++i)
        if (Tok(i).Kind != ttSpace) Fail(2, Tok(i).Text);
}

// Writes a reference with all its tokens. It returns false before writing anything if the tokens
// form none, so that EncodeOperand can still try a truth word or a name.
bool TEncodeFormula::EncodeReference(int32_t from, int32_t to, uint8_t cls)
{
    const TXLSToken& token = Tok(from);
    auto writeRef = [this](std::u16string_view text, uint8_t id) {
        int32_t col, row;
        bool colAbs, rowAbs;
        if (!ParseCellRef(text, col, row, colAbs, rowAbs)) Fail(2, text);
        WriteId(id);
        WriteWord(uint16_t(row));
        // The two top bits mark relative parts, 0x8000 the row and 0x4000 the column. Column 1 is
        // stored as 0xC001 if both are relative and as 0x0001 if both have a "$".
        WriteWord(uint16_t(col | (rowAbs ? 0 : 0x8000) | (colAbs ? 0 : 0x4000)));
    };
    auto writeArea = [this](std::u16string_view text, uint8_t id) {
        int32_t c1, r1, c2, r2;
        bool c1a, r1a, c2a, r2a;
        if (!ParseAreaRef(text, c1, r1, c2, r2, c1a, r1a, c2a, r2a)) Fail(2, text);
        WriteId(id);
        WriteWord(uint16_t(r1));
        WriteWord(uint16_t(r2));
        WriteWord(uint16_t(c1 | (r1a ? 0 : 0x8000) | (c1a ? 0 : 0x4000)));
        WriteWord(uint16_t(c2 | (r2a ? 0 : 0x8000) | (c2a ? 0 : 0x4000)));
    };
    // Like the two above, with the external-sheet entry between the id and the positions.
    auto write3D = [&](int32_t externSheet, const TXLSToken& ref) {
        const bool area = ref.Kind == ttArea3d || ref.Kind == ttAreaX;
        if (area) {
            WriteId(uint8_t(cls ? (cls | 0x1B) : 0x3B));
            WriteWord(uint16_t(externSheet));
            int32_t c1, r1, c2, r2;
            bool c1a, r1a, c2a, r2a;
            if (!ParseAreaRef(ref.Text, c1, r1, c2, r2, c1a, r1a, c2a, r2a)) Fail(2, ref.Text);
            WriteWord(uint16_t(r1));
            WriteWord(uint16_t(r2));
            WriteWord(uint16_t(c1 | (r1a ? 0 : 0x8000) | (c1a ? 0 : 0x4000)));
            WriteWord(uint16_t(c2 | (r2a ? 0 : 0x8000) | (c2a ? 0 : 0x4000)));
        } else {
            int32_t col, row;
            bool colAbs, rowAbs;
            if (!ParseCellRef(ref.Text, col, row, colAbs, rowAbs)) Fail(2, ref.Text);
            WriteId(uint8_t(cls ? (cls | 0x1A) : 0x5A));
            WriteWord(uint16_t(externSheet));
            WriteWord(uint16_t(row));
            WriteWord(uint16_t(col | (rowAbs ? 0 : 0x8000) | (colAbs ? 0 : 0x4000)));
        }
    };

    int32_t sheetIndex = -1, externSheet = -1;
    switch (token.Kind) {
    case ttRef:
        writeRef(token.Text, uint8_t(cls ? (cls | 0x04) : 0x44));
        return true;
    case ttArea:
        writeArea(token.Text, uint8_t(cls ? (cls | 0x05) : 0x45));
        return true;
    case ttSheetName: {
        // A sheet name must be followed directly by its reference; otherwise EncodeOperand decides
        // what the token is.
        if (from + 1 > to || (Tok(from + 1).Kind != ttRef3d && Tok(from + 1).Kind != ttArea3d)) return false;
        if (!OnExternSheetLookup || !OnExternSheetLookup(u"", u"", sheetIndex, externSheet, true, u"", token.Text) ||
            sheetIndex < 0)
            Fail(15, token.Text);
        write3D(externSheet, Tok(from + 1));
        lastSheet3D_ = sheetIndex;
        return true;
    }
    case ttPath: {
        if (from + 1 <= to && Tok(from + 1).Kind == ttNameX) {
            const TXLSToken& name = Tok(from + 1);
            if (!OnExternSheetLookup ||
                !OnExternSheetLookup(token.Text, u"", sheetIndex, externSheet, false, name.Text, u""))
                Fail(7, name.Text);
            WriteId(uint8_t(cls ? (cls | 0x19) : 0x59));
            WriteWord(uint16_t(externSheet));
            // This lookup is by name, and what it returns in sheetIndex is written one higher, in
            // the same way as the index of a name in EncodeOperand.
            WriteWord(uint16_t(sheetIndex + 1));
            WriteWord(0);
            lastSheet3D_ = sheetIndex;
            return true;
        }
        // The count is tested first, so the tokens after it are read only if all four lie in the
        // range.
        if (from + 3 > to || Tok(from + 1).Kind != ttFile || Tok(from + 2).Kind != ttSheetNameX ||
            (Tok(from + 3).Kind != ttRefX && Tok(from + 3).Kind != ttAreaX))
            Fail(14, token.Text);
        if (!OnExternSheetLookup ||
            !OnExternSheetLookup(token.Text, Tok(from + 1).Text, sheetIndex, externSheet, true, u"",
                                 Tok(from + 2).Text))
            Fail(15, Tok(from + 2).Text);
        write3D(externSheet, Tok(from + 3));
        lastSheet3D_ = sheetIndex;
        return true;
    }
    default:
        return false;
    }
}

// Writes nothing itself: it checks the call and pushes its parts, so that the arguments come out
// in order with the call after them.
void TEncodeFormula::EncodeFunction(int32_t from, int32_t to, std::vector<TTask>& work, int32_t lead)
{
    const TXLSToken& func = Tok(from);
    if (Tok(to).Kind != ttParenR) Fail(3, func.Text);
    // The ")" at to must close this function, not a later group.
    if (match_[size_t(from)] != to) Fail(2, Tok(match_[size_t(from)] + 1).Text);
    const int32_t number = FindExcelFunction(func.Text);
    auto host = [&] { return OnHostFunction && OnHostFunction(func.Text); };
    // An unknown function may still be an add-in's. It needs both the lookup for its name and the
    // host's consent, and is then encoded as a call of kAddInFunction.
    const bool addIn = number < 0 || number == kAddInFunction;
    if (addIn && (!OnAddInLookup || !host())) Fail(4, func.Text);
    const TExcelFunction& entry = ExcelFunction(addIn ? kAddInFunction : number);
    // Forbidden functions are refused outright; those the encoder refuses by itself pass if the
    // host accepts them.
    if (!addIn && (entry.Forbidden() || (entry.EncoderRefuses && !host()))) Fail(4, func.Text);

    std::vector<TArgSpan>& args = args_;
    args.clear();
    // Parentheses with nothing but blanks mean no arguments; without this test the loop below
    // would count one empty argument.
    bool any = false;
    for (int32_t i = from + 1; i < to; ++i)
        if (Tok(i).Kind != ttSpace) any = true;
    if (any) {
        int32_t start = from + 1;
        for (int32_t i = from + 1; i <= to; ++i) {
            // The closing ")" is treated as a last separator, so the final argument is stored like
            // the others. IF(A1,1,) gives three, the last one empty.
            const TTokenType kind = i < to ? Tok(i).Kind : ttListSep;
            if (kind == ttParenL || kind == ttFunc) {
                // Steps over a nested group, whose separators belong to it.
                i = match_[size_t(i)];
            } else if (kind == ttListSep) {
                bool empty = true;
                for (int32_t j = start; j < i; ++j)
                    if (Tok(j).Kind != ttSpace) empty = false;
                args.push_back({start, i - 1, empty});
                start = i + 1;
            }
        }
        // An empty last argument (a separator right before ")") counts like any other: IF(A1,1,)
        // gives 0 where IF(A1,1) gives FALSE, and a file's formula keeps what it says.
    }
    const int32_t count = int32_t(args.size());
    const bool fixed = !addIn && entry.MinArgs == entry.MaxArgs;
    // An add-in call carries the function's name as one argument more, before the others.
    if (addIn ? count + 1 > entry.MaxArgs : count < entry.MinArgs || count > entry.MaxArgs) Fail(17, entry.Name);

    TTask call {TTask::tkFunction, from, to};
    call.Lead = lead;
    while (to - 1 - call.Close > from && Tok(to - 1 - call.Close).Kind == ttSpace) ++call.Close;
    call.Fixed = fixed;
    call.Count = addIn ? count + 1 : count;
    call.Number = uint16_t(addIn ? kAddInFunction : number);
    work.push_back(call);
    // The class carries over: an argument beyond the listed classes, or with class 0 there, takes
    // the last class that was not 0. The arguments of an add-in are all taken as references.
    uint8_t cls = addIn ? fcRef : 0;
    for (size_t k = 0; k < args.size(); ++k) {
        if (!addIn && k < entry.ArgClasses.size() && entry.ArgClasses[k] != 0) cls = entry.ArgClasses[k];
        args[k].Class = cls;
    }
    // From last to first, as the stack hands them back in the opposite order.
    for (size_t k = args.size(); k-- > 0;) {
        if (args[k].Empty) {
            // Its blanks stand before the missing argument; the last one's are the call's Close.
            TTask missing {TTask::tkMissing, args[k].To + 1};
            // From is the separator after the argument, and the blanks are what lies between the
            // argument's bounds.
            if (k + 1 < args.size()) missing.Lead = args[k].To - args[k].From + 1;
            work.push_back(missing);
        } else {
            work.push_back({TTask::tkRange, args[k].From, args[k].To, args[k].Class});
        }
    }
    if (addIn) {
        TTask name {TTask::tkAddInName};
        int32_t externSheet = 0, nameIndex = 0;
        // The callback was checked at the top, and the call's name and argument count have passed
        // by now.
        OnAddInLookup(func.Text, externSheet, nameIndex);
        name.Count = externSheet;
        name.Number = uint16_t(nameIndex);
        work.push_back(name);
    }
}

}  // namespace ov::xls
