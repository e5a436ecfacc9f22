/*
 * Feeds hand-built BIFF token bytes to the formula code and checks the text, rewritten bytes, data
 * sizes and error messages that come back. Tokens stand in postfix order, so an operator or
 * function takes the operands already read: Int(1) + Int(2) + 0x03 reads as 1+2. Array elements
 * and memory area rectangles follow the token stream, and the token size passed along tells the
 * callee where they begin. Most text cases are table rows that run through CheckCases and Decode.
 * The shared formula tests also decode what they converted, which ties the rewriting to the plain
 * decoder.
 */
#include "workbook/reader/formula_decoder.h"

#include "tests/support/thrown_message.h"
#include "tests/workbook/reader/formula_bytes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace ov::xls {
namespace {

using test::Area8;
using test::ArrayHead8;
using test::ArrayToken;
using test::Bytes;
using test::D;
using test::Func8;
using test::FuncVar8;
using test::Int;
using test::Num;
using test::NumElement;
using test::Ref5;
using test::Ref8;
using test::Str8;
using test::W;
using test::operator+;
using ::testing::HasSubstr;

// Fixed settings keep the expected texts independent of the defaults: a point for decimals and a
// comma between arguments.
const TFormatSettings kEnglish = TFormatSettings::English();

// Joins tokens and extra into one buffer, since the decoder finds array data right behind the
// tokens. The column comes before the row here, while ConvertSharedFormula takes the row first.
// The default of -1 for both means the formula has no cell of its own.
std::u16string Decode(TExcelVersion version, const Bytes& tokens, const Bytes& extra = {}, int32_t col = -1,
                      int32_t row = -1, const TFormatSettings& settings = kEnglish)
{
    Bytes data = tokens + extra;
    TFormulaTextEnv env;
    // The environment holds a pointer, so the settings must outlive the decoding call. Both end
    // within this function, which makes the default argument and a caller's local equally usable.
    env.Settings = &settings;
    env.CodePage = 1250;  // what a Polish file's CODEPAGE record says
    // The size of the tokens alone, not of the joined buffer, marks the border: bytes past it are
    // read as array data and never as tokens.
    return DecodeFormulaTokens(version, data, tokens.size(), 0, col, row, env);
}

std::string Utf8(const std::u16string& text)
{
    std::string out;
    for (char16_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

// One row of a decoding table. What only labels a failure, while the other fields are the
// arguments of Decode and the text it must return.
struct DecodeCase {
    const char* What;
    TExcelVersion Version;
    Bytes Tokens;
    // Data that array and memory area tokens refer to, in the order in which those tokens appear.
    // Empty for formulas without them.
    Bytes Extra;
    // Zero-based position of the cell holding the formula, which only offset references need.
    // Column 3 with row 10 is D11, and an offset of -1 in both directions from there gives C10.
    int32_t Col;
    int32_t Row;
    std::u16string Expected;
};

// Runs the whole table even when rows fail, so one run shows every broken case.
void CheckCases(const std::vector<DecodeCase>& cases)
{
    for (const DecodeCase& c : cases) {
        std::u16string text;
        try {
            // A throw is caught for each row; otherwise the first one would end the test and hide
            // the rows after it. The row is then skipped, as there is no text to compare.
            text = Decode(c.Version, c.Tokens, c.Extra, c.Col, c.Row);
        } catch (const std::exception& e) {
            ADD_FAILURE() << c.What << ": threw " << e.what();
            continue;
        }
        EXPECT_EQ(text, c.Expected) << c.What << ": got " << Utf8(text);
    }
}

// The same token comes in three classes 0x20 apart: 0x24, 0x44 and 0x64 all read as a cell. In the
// column word, bit 0x8000 makes the row relative and 0x4000 the column, with the column number in
// the low byte. So row 2 with 0x4002 is C$3, and row 0 with 0xC001 is B1.
TEST(FormulaDecoder, Biff8Tokens)
{
    // String token 0x17 with a length of 200 and flag 1, which means two bytes per character. The
    // length counts characters, so 400 bytes follow; a reader that took it for bytes would stop
    // halfway and read text as tokens.
    const Bytes twoHundred = [] {
        Bytes s {0x17, 200, 1};
        // The remainder cycles through three neighbouring characters beginning with ą. All lie
        // above 0xFF, so none would survive being read as a single byte.
        for (int i = 0; i < 200; ++i) s = s + W(static_cast<uint16_t>(u'ą' + i % 3));
        return s;
    }();
    std::u16string twoHundredText = u"\"";
    for (int i = 0; i < 200; ++i) twoHundredText += static_cast<char16_t>(u'ą' + i % 3);
    // The closing quote followed by &1 shows that the token after the string was found at the
    // right place.
    twoHundredText += u"\"&1";

    // Damage is reported in two ways, and this table holds the milder one: a missing operand or an
    // unknown token replaces the text with a message, and nothing is thrown. Offsets wrap at the
    // sheet's edge, so -1 from row 0 and column 0 gives IV65536. A CHOOSE attribute with count 2
    // is followed by three words, one more than its count, and all must be skipped. The tokens
    // inside a memory area are decoded like others, which is why 4 and 5 still appear in "4 5".
    CheckCases({
        {"no tokens", xvExcel97, {}, {}, -1, -1, u"[ERROR]"},
        {"end token first", xvExcel97, Bytes {0x00} + Int(1), {}, -1, -1, u"[ERROR]"},
        {"integer", xvExcel97, Bytes {0x1E, 0x34, 0x12}, {}, -1, -1, u"4660"},
        {"integer 32768", xvExcel97, Bytes {0x1E, 0x00, 0x80}, {}, -1, -1, u"32768"},
        {"integer 65535", xvExcel97, Bytes {0x1E, 0xFF, 0xFF}, {}, -1, -1, u"65535"},
        {"number", xvExcel97, Num(0.125), {}, -1, -1, u"0.125"},
        {"relative cell", xvExcel97, Ref8(0x24, 0, 0xC001), {}, -1, -1, u"B1"},
        {"absolute cell", xvExcel97, Ref8(0x24, 4, 0x0001), {}, -1, -1, u"$B$5"},
        {"two-letter column", xvExcel97, Ref8(0x44, 9, 27), {}, -1, -1, u"$AB$10"},
        {"mixed cell in the array class", xvExcel97, Ref8(0x64, 2, 0x4002), {}, -1, -1, u"C$3"},
        {"area", xvExcel97, Area8(0x25, 0, 9, 0xC000, 0xC001), {}, -1, -1, u"A1:B10"},
        {"offset cell", xvExcel97, Ref8(0x2C, 0xFFFF, 0xC0FF), {}, 3, 10, u"C10"},
        {"offset cell with an absolute column", xvExcel97, Ref8(0x2C, 1, 0x80C8), {}, 3, 10, u"$GS12"},
        {"offset area", xvExcel97, Area8(0x4D, 0, 2, 0xC000, 0xC001), {}, 1, 1, u"B2:C4"},
        {"offsets wrap around the sheet", xvExcel97, Ref8(0x2C, 0xFFFF, 0xC0FF), {}, 0, 0, u"IV65536"},
        {"offset cell without a cell", xvExcel97, Ref8(0x2C, 1, 0xC001), {}, -1, -1, u"A1"},
        {"deleted references",
         xvExcel97,
         Ref8(0x2A, 0, 0) + Area8(0x2B, 0, 0, 0, 0) + Bytes {0x03},
         {},
         -1,
         -1,
         u"#REF!+#REF!"},
        {"precedence kept by the parenthesis token",
         xvExcel97,
         Int(1) + Int(2) + Bytes {0x03, 0x15} + Int(3) + Bytes {0x05},
         {},
         -1,
         -1,
         u"(1+2)*3"},
        {"every binary operator",
         xvExcel97,
         Int(1) + Int(2) + Bytes {0x04} + Int(3) + Bytes {0x06} + Int(4) + Bytes {0x07} + Int(5) + Bytes {0x08} +
             Int(6) + Bytes {0x09} + Int(7) + Bytes {0x0A} + Int(8) + Bytes {0x0B} + Int(9) + Bytes {0x0C} + Int(10) +
             Bytes {0x0D} + Int(11) + Bytes {0x0E},
         {},
         -1,
         -1,
         u"1-2/3^4&5<6<=7=8>=9>10<>11"},
        {"signs and percent",
         xvExcel97,
         Int(5) + Bytes {0x13, 0x14} + Int(2) + Bytes {0x12, 0x03},
         {},
         -1,
         -1,
         u"-5%++2"},
        {"union, range and intersection",
         xvExcel97,
         Area8(0x25, 0, 1, 0, 1) + Ref8(0x24, 4, 0xC002) + Bytes {0x10} + Ref8(0x24, 0, 0xC000) +
             Ref8(0x24, 1, 0xC001) + Bytes {0x11, 0x0F},
         {},
         -1,
         -1,
         u"$A$1:$B$2,C5 A1:B2"},
        {"union",
         xvExcel97,
         Area8(0x25, 0, 1, 0, 1) + Ref8(0x24, 4, 0xC002) + Bytes {0x10, 0x15},
         {},
         -1,
         -1,
         u"($A$1:$B$2,C5)"},
        {"range", xvExcel97, Ref8(0x24, 0, 0xC000) + Ref8(0x24, 1, 0xC001) + Bytes {0x11}, {}, -1, -1, u"A1:B2"},
        {"string with a quote", xvExcel97, Str8("a\"b"), {}, -1, -1, u"\"a\"\"b\""},
        {"empty string", xvExcel97, Str8(""), {}, -1, -1, u"\"\""},
        {"long UTF-16 string, then the next token",
         xvExcel97,
         twoHundred + Int(1) + Bytes {0x08},
         {},
         -1,
         -1,
         twoHundredText},
        {"Boolean and error constants",
         xvExcel97,
         Bytes {0x1D, 1, 0x1D, 0, 0x1C, 0x07, 0x1C, 0x2A, 0x03, 0x03, 0x03},
         {},
         -1,
         -1,
         u"TRUE+FALSE+#DIV/0!+#N/A"},
        {"unknown error code", xvExcel97, Bytes {0x1C, 0x99}, {}, -1, -1, u"#???"},
        {"missing argument", xvExcel97, Int(1) + Bytes {0x16} + FuncVar8(2, 6), {}, -1, -1, u"MIN(1,)"},
        {"fixed function", xvExcel97, Num(1.5) + Int(0) + Func8(27), {}, -1, -1, u"ROUND(1.5,0)"},
        {"fixed function of no arguments", xvExcel97, Func8(19), {}, -1, -1, u"PI()"},
        {"MID takes three", xvExcel97, Str8("abc") + Int(1) + Int(2) + Func8(31), {}, -1, -1, u"MID(\"abc\",1,2)"},
        {"variable function", xvExcel97, Int(1) + Int(2) + FuncVar8(2, 4), {}, -1, -1, u"SUM(1,2)"},
        {"prompt flag ignored", xvExcel97, Int(1) + FuncVar8(0x81, 4), {}, -1, -1, u"SUM(1)"},
        {"VLOOKUP with three and four",
         xvExcel97,
         Int(1) + Area8(0x25, 0, 9, 0, 1) + Int(2) + FuncVar8(3, 102) + Int(1) + Area8(0x25, 0, 9, 0, 1) + Int(2) +
             Bytes {0x1D, 0} + FuncVar8(4, 102) + Bytes {0x03},
         {},
         -1,
         -1,
         u"VLOOKUP(1,$A$1:$B$10,2)+VLOOKUP(1,$A$1:$B$10,2,FALSE)"},
        {"decoded worksheet function",
         xvExcel97,
         Ref8(0x24, 0, 0xC000) + Ref8(0x24, 1, 0xC000) + Str8("d") + Func8(351),
         {},
         -1,
         -1,
         u"DATEDIF(A1,A2,\"d\")"},
        {"unknown fixed function number", xvExcel97, Int(1) + Func8(384), {}, -1, -1, u"?<384>?(1)"},
        {"unused number takes its name from the first argument",
         xvExcel97,
         Str8("F") + Int(1) + FuncVar8(2, 217),
         {},
         -1,
         -1,
         u"\"F\"(1)"},
        {"first argument names an unknown function",
         xvExcel97,
         Str8("F") + Int(1) + FuncVar8(2, 0x8180),
         {},
         -1,
         -1,
         u"\"F\"(1)"},
        {"attribute sum",
         xvExcel97,
         Area8(0x25, 0, 1, 0xC000, 0xC000) + Bytes {0x19, 0x10, 0, 0},
         {},
         -1,
         -1,
         u"SUM(A1:A2)"},
        {"attribute choose jump table skipped",
         xvExcel97,
         Int(1) + Bytes {0x19, 0x04, 2, 0} + W(1) + W(2) + W(3) + Int(7) + Int(8) + FuncVar8(3, 100),
         {},
         -1,
         -1,
         u"CHOOSE(1,7,8)"},
        {"a volatile attribute makes no text, a space attribute its spaces",
         xvExcel97,
         Bytes {0x19, 0x01, 0, 0, 0x19, 0x40, 0, 1} + Func8(63),
         {},
         -1,
         -1,
         u" RAND()"},
        // As writers keep them: before an operand, before an operator's symbol, line breaks
        // (kind 1), before a "(" (kind 2) and a ")" (kind 4) of parentheses and functions, and
        // before the formula's "=" (kind 6, no text of ours).
        {"spaces and line breaks where the writer kept them",
         xvExcel97,
         Bytes {0x19, 0x40, 6, 1} + Int(1) + Bytes {0x19, 0x40, 0, 2} + Int(2) + Bytes {0x19, 0x40, 1, 1, 0x03} +
             Bytes {0x19, 0x40, 2, 1, 0x19, 0x40, 4, 3, 0x15} + Int(4) + Bytes {0x19, 0x40, 0, 1, 0x05} +
             Bytes {0x19, 0x40, 4, 1} + Func8(19) + Bytes {0x19, 0x40, 0, 1, 0x14, 0x03},
         {},
         -1,
         -1,
         u" (1\n+  2   ) *4+PI( ) %"},
        {"missing operand", xvExcel97, Int(1) + Bytes {0x03}, {}, -1, -1, u"<Val missing>"},
        {"unary on nothing", xvExcel97, Bytes {0x13}, {}, -1, -1, u"<Val missing>"},
        {"unknown token ends the text", xvExcel97, Int(1) + Bytes {0x3E} + Int(2), {}, -1, -1, u"Unknown ptg[3E]"},
        {"id above the array class", xvExcel97, Int(1) + Bytes {0x80}, {}, -1, -1, u"Unknown ptg[80]"},
        {"unknown extended token goes on", xvExcel97, Bytes {0x18, 0x99} + Int(3), {}, -1, -1, u"3"},
        {"memory tokens of errors and relative areas make no text",
         xvExcel97,
         Bytes {0x27, 0, 0, 0, 0} + W(3) + Int(4) + Bytes {0x2E} + W(3) + Int(5) + Bytes {0x0F},
         {},
         -1,
         -1,
         u"4 5"},
        {"known extended tokens make no text", xvExcel97, Int(3) + Bytes {0x18, 0x01, 0, 0, 0, 0}, {}, -1, -1, u"3"},
        {"names without a lookup", xvExcel97, Bytes {0x23} + W(1) + W(0), {}, -1, -1, u"[EXTERNNAME]"},
        {"3-D reference without a lookup",
         xvExcel97,
         Bytes {0x3A} + W(0) + W(0) + W(0xC000),
         {},
         -1,
         -1,
         u"[ExternSheet]!A1"},
        {"array constant", xvExcel97, ArrayToken(),
         ArrayHead8(2, 2) + NumElement(1) + NumElement(2) + NumElement(3) + NumElement(4), -1, -1, u"{1,2;3,4}"},
        {"array of each element kind", xvExcel97, ArrayToken(),
         ArrayHead8(3, 2) + Bytes {0x02} + W(3) + Bytes {0, 'a', '"', 'b'} + Bytes {0x04, 1, 0, 0, 0, 0, 0, 0, 0} +
             Bytes {0x10, 0x2A, 0, 0, 0, 0, 0, 0, 0} + Bytes {0x00, 0, 0, 0, 0, 0, 0, 0, 0} + Bytes {0x02} + W(1) +
             Bytes {1} + W(u'ż') + NumElement(-0.5),
         -1, -1, u"{\"a\"\"b\",TRUE,#N/A;,\"ż\",-0.5}"},
        {"two arrays read their data in turn", xvExcel97, ArrayToken() + ArrayToken() + Bytes {0x08},
         ArrayHead8(1, 1) + NumElement(1) + ArrayHead8(1, 1) + NumElement(2), -1, -1, u"{1}&{2}"},
        {"a memory area's data comes before a later array", xvExcel97, Bytes {0x26, 0, 0, 0, 0} + W(8) + ArrayToken(),
         W(1) + W(0) + W(1) + W(0) + W(1) + ArrayHead8(1, 1) + NumElement(7), -1, -1, u"{7}"},
        {"bad array element", xvExcel97, ArrayToken(), ArrayHead8(1, 1) + Bytes {0x07, 0, 0, 0, 0, 0, 0, 0, 0}, -1, -1,
         u"Bad element ID#7 in array"},
    });
}

// Token lengths differ between versions, so most rows place another token after the one under
// test: a wrong length would turn its operand bytes into tokens.
TEST(FormulaDecoder, Biff5AndEarlierTokens)
{
    // Here the two relative flags sit in the row word and the column has a byte of its own: row
    // word 0x8009 with column 1 is $B10. The BIFF4 variable function still occupies its fourth
    // byte, 0x80, although only the 4 before it selects SUM; left unread, that byte would be taken
    // for an unknown token. The BIFF2 attribute is one byte shorter than later ones, and reading a
    // fourth byte would swallow the id of the integer after it.
    CheckCases({
        {"BIFF5 relative cell", xvExcel50, Ref5(0x24, 0xC000, 1), {}, -1, -1, u"B1"},
        {"BIFF5 absolute cell", xvExcel50, Ref5(0x44, 4, 1), {}, -1, -1, u"$B$5"},
        {"BIFF5 area", xvExcel50, Bytes {0x25} + W(0x8000) + W(0x8009) + Bytes {0, 1}, {}, -1, -1, u"$A1:$B10"},
        {"BIFF5 offset cell", xvExcel50, Ref5(0x2C, 0xFFFF, 0xFF), {}, 3, 10, u"C10"},
        {"BIFF5 offset area", xvExcel50, Bytes {0x2D} + W(0xC000) + W(0xC001) + Bytes {0, 1}, {}, 2, 5, u"C6:D7"},
        {"BIFF5 string in the file's code page",
         xvExcel50,
         Bytes {0x17, 4, 0xA3, 0xF3, 'd', 0x9F},
         {},
         -1,
         -1,
         u"\"Łódź\""},
        {"BIFF5 functions",
         xvExcel50,
         Int(1) + Int(2) + Bytes {0x22, 2, 4, 0} + Bytes {0x21, 24, 0},
         {},
         -1,
         -1,
         u"ABS(SUM(1,2))"},
        {"BIFF5 name without a lookup", xvExcel50, Bytes {0x23} + W(1) + Bytes(12, 0), {}, -1, -1, u"[NAME]"},
        {"BIFF5 array constant", xvExcel50, ArrayToken(),
         Bytes {2} + W(2) + NumElement(1) + NumElement(2) + Bytes {0x02, 1, 'x'} + NumElement(4), -1, -1,
         u"{1,2;\"x\",4}"},
        {"BIFF5 3-D reference to a deleted sheet",
         xvExcel50,
         Bytes {0x3A} + W(0xFFFF) + Bytes(8, 0) + W(0xFFFF) + W(0xFFFF) + W(0xC000) + Bytes {0},
         {},
         -1,
         -1,
         u"#REF!A1"},
        {"BIFF5 has no extended tokens", xvExcel50, Bytes {0x18, 0x01}, {}, -1, -1, u"Unknown ptg[18]"},
        {"BIFF4 fixed function with a word number", xvExcel40, Int(1) + Bytes {0x21, 24, 0}, {}, -1, -1, u"ABS(1)"},
        {"BIFF4 variable function reads one byte of the number",
         xvExcel40,
         Int(1) + Int(2) + Bytes {0x22, 2, 4, 0x80},
         {},
         -1,
         -1,
         u"SUM(1,2)"},
        {"BIFF3 functions with byte numbers",
         xvExcel30,
         Int(1) + Bytes {0x21, 24} + Int(2) + Bytes {0x22, 2, 4},
         {},
         -1,
         -1,
         u"SUM(ABS(1),2)"},
        {"BIFF3 names, inside an external sheet too",
         xvExcel30,
         Bytes {0x23} + Bytes(10, 0) + Bytes {0x1A} + Bytes(10, 0) + Bytes {0x23} + Bytes(10, 0) + Bytes {0x1B} +
             Bytes(4, 0) + Bytes {0x03},
         {},
         -1,
         -1,
         u"[NAME]+[EXTERNNAME]"},
        {"BIFF2 attribute of three bytes",
         xvExcel21,
         Int(1) + Bytes {0x19, 0x01, 0} + Int(2) + Bytes {0x03},
         {},
         -1,
         -1,
         u"1+2"},
    });
}

// One token stream is decoded under two settings, because separators are chosen when the text is
// made and are not stored in the tokens.
TEST(FormulaDecoder, SeparatorsAndNumbersFollowTheSettings)
{
    // The expected text needs a decimal comma and a semicolon as list separator from the
    // default-constructed settings.
    const TFormatSettings polish;
    // Nests the places where a separator shows up: function arguments, a union inside parentheses
    // and an array constant. The last function takes three operands, namely SUM, MIN and the
    // array.
    const Bytes tokens = Num(1.5) + Int(2) + FuncVar8(2, 4) + Area8(0x25, 0, 1, 0, 1) + Ref8(0x24, 4, 0xC002) +
        Bytes {0x10, 0x15} + FuncVar8(1, 6) + ArrayToken() + FuncVar8(3, 0);
    const Bytes extra = ArrayHead8(2, 2) + NumElement(0.5) + NumElement(2) + NumElement(3) + NumElement(4);
    // With a decimal comma, the semicolon separates arguments, union members and array columns
    // alike. Array rows then need a sign of their own, the vertical bar, or {0,5;2|3;4} would lose
    // its two-by-two shape.
    EXPECT_EQ(Decode(xvExcel97, tokens, extra, -1, -1, polish), u"COUNT(SUM(1,5;2);MIN(($A$1:$B$2;C5));{0,5;2|3;4})");
    EXPECT_EQ(Decode(xvExcel97, tokens, extra, -1, -1, kEnglish), u"COUNT(SUM(1.5,2),MIN(($A$1:$B$2,C5)),{0.5,2;3,4})");
}

// These cases must throw, unlike a missing operand of an operator, which only yields a message as
// text.
TEST(FormulaDecoder, DamagedFormulasEndInAnError)
{
    struct ErrorCase {
        const char* What;
        TExcelVersion Version;
        Bytes Tokens;
        Bytes Extra;
        const char* Message;
    };
    // Three groups: functions asking for more operands than were read, tokens whose bytes stop
    // early, and trailing data that is absent or short. ROUND, number 27, needs two operands and
    // gets one. In the last row the count word promises three rectangles and none follows, so a
    // count alone is not enough.
    const ErrorCase cases[] = {
        {"too few arguments", xvExcel97, Int(1) + FuncVar8(3, 4), {}, "Function arguments missing"},
        {"fixed function too few", xvExcel97, Int(1) + Func8(27), {}, "Function arguments missing"},
        {"unused number asks for 255", xvExcel97, Int(1) + Func8(217), {}, "Function arguments missing"},
        {"name taken from no argument", xvExcel97, FuncVar8(0, 255), {}, "Function arguments missing"},
        {"pointer to a shared formula", xvExcel97, Bytes {0x01} + W(0) + W(0), {}, "shared or array formula"},
        {"data table cell", xvExcel97, Bytes {0x02} + W(0) + W(0), {}, "data table"},
        {"cell token cut", xvExcel97, Bytes {0x24, 0, 0}, {}, "runs past the end"},
        {"string cut", xvExcel97, Bytes {0x17, 5, 0, 'a'}, {}, "runs past the end"},
        {"wide string cut", xvExcel97, Bytes {0x17, 2, 1, 'a', 0, 'b'}, {}, "runs past the end"},
        {"BIFF5 3-D token cut", xvExcel50, Bytes {0x3A} + Bytes(10, 0), {}, "runs past the end"},
        {"choose table cut", xvExcel97, Bytes {0x19, 0x04, 9, 0, 1, 0}, {}, "runs past the end"},
        {"array without data", xvExcel97, ArrayToken(), {}, "constant data"},
        {"array data cut", xvExcel97, ArrayToken(), ArrayHead8(2, 1) + NumElement(1) + Bytes {0x01, 0},
         "constant data"},
        {"array string cut", xvExcel97, ArrayToken(), ArrayHead8(1, 1) + Bytes {0x02} + W(9) + Bytes {1, 'a', 0},
         "constant data"},
        {"memory area without data", xvExcel97, Bytes {0x26, 0, 0, 0, 0, 0, 0}, W(3), "constant data"},
    };
    for (const ErrorCase& c : cases) {
        // Matching a part of the message tells the groups apart, since a cut token and cut array
        // data must be reported differently.
        EXPECT_THAT(test::ThrownMessage<Exception>([&] { Decode(c.Version, c.Tokens, c.Extra); }), HasSubstr(c.Message))
            << c.What;
    }
    const Bytes tokens = Int(1);
    TFormulaTextEnv env;
    // An integer token takes three bytes, so a claimed size of four reaches beyond the buffer and
    // must be refused.
    EXPECT_THAT(test::ThrownMessage<Exception>([&] { DecodeFormulaTokens(xvExcel97, tokens, 4, 0, 0, 0, env); }),
                HasSubstr("past the formula's bytes"));
}

// Conversion turns offset tokens into plain references by taking 8 from the id, which keeps the
// class: 0x2C becomes 0x24, 0x4C becomes 0x44 and 0x6D becomes 0x65. Only coordinates flagged
// relative are moved, and the flags themselves stay.
TEST(ConvertSharedFormula, RelativeTokensTakeTheCellsPositions)
{
    // =B2+$A3*A$1 written for the first cell (1, 1) and converted for (2, 5).
    Bytes tokens = Ref8(0x2C, 0, 0xC000) + Ref8(0x4C, 1, 0x8000) + Ref8(0x2C, 0, 0x4000) + Bytes {0x05, 0x03} +
        Area8(0x6D, 0, 1, 0xC0FF, 0xC000) + Bytes {0x10};
    // The conversion overwrites its buffer, so the offset form has to be copied first for the
    // comparison with Decode below.
    const Bytes original = tokens;
    // Row 5 comes first, then column 2. The area's first column offset 0xFF counts as -1 and gives
    // column 1, and its rows 0 and 1 become 5 and 6, hence B6:C7.
    ConvertSharedFormula(xvExcel97, tokens, tokens.size(), 5, 2);
    const Bytes expected = Ref8(0x24, 5, 0xC002) + Ref8(0x44, 6, 0x8000) + Ref8(0x24, 0, 0x4002) + Bytes {0x05, 0x03} +
        Area8(0x65, 5, 6, 0xC001, 0xC002) + Bytes {0x10};
    EXPECT_EQ(tokens, expected);
    // Two routes must agree: converting for a cell and then decoding without one, or decoding the
    // offsets directly for that cell.
    EXPECT_EQ(Decode(xvExcel97, tokens), Decode(xvExcel97, original, {}, 2, 5));
    EXPECT_EQ(Decode(xvExcel97, tokens), u"C6+$A7*C$1,B6:C7");

    // BIFF5: flags in the row field, the column in a byte; offsets wrap at the sheet's edge.
    Bytes biff5 = Ref5(0x2C, 0xFFFF, 0xFF) + Bytes {0x2D} + W(0x8001) + W(0x0004) + Bytes {1, 2} + Bytes {0x03};
    // Only the low fourteen bits of the row word are the row, so 0xFFFF holds offset 0x3FFF under
    // two flags. From row 0 this wraps to row 16383, and the word looks unchanged after the
    // conversion; only the ids differ.
    ConvertSharedFormula(xvExcel50, biff5, biff5.size(), 0, 0);
    EXPECT_EQ(biff5, (Ref5(0x24, 0xFFFF, 0xFF) + Bytes {0x25} + W(0x8001) + W(0x0004) + Bytes {1, 2} + Bytes {0x03}));
    EXPECT_EQ(Decode(xvExcel50, biff5), u"IV16384+$B2:$C$5");
}

// The conversion has to know the length of each token it passes, as it can find the next one in no
// other way.
TEST(ConvertSharedFormula, StepsOverEveryOtherTokenAndRefusesUnknownOnes)
{
    // Strings, attributes with a jump table, functions, 3-D references, names and the tokens
    // inside a memory area's sub-expression.
    Bytes tokens = Bytes {0x17, 2, 1} + W(u'a') + W(u'b') + Bytes {0x19, 0x04, 1, 0} + W(0) + W(0) + Func8(24) +
        Bytes {0x3A} + W(0) + W(0) + W(0xC000) + Bytes {0x23} + W(1) + W(0) + Bytes {0x0F, 0x29} + W(5) +
        Ref8(0x2C, 1, 0xC001);
    ConvertSharedFormula(xvExcel97, tokens, tokens.size(), 3, 3);
    // Checking the last five bytes is enough to test all the lengths before them: the reference is
    // rewritten only if the walk arrives exactly at its id. Row 3 plus 1 and column 3 plus 1 give
    // 4 and 4.
    EXPECT_EQ(Bytes(tokens.end() - 5, tokens.end()), Ref8(0x24, 4, 0xC004));

    struct BadCase {
        TExcelVersion Version;
        Bytes Tokens;
        const char* Message;
    };
    // The conversion is stricter than the decoder. Tokens 0x18 and 0x00 are refused here, while
    // the decoder passes over the first in BIFF8 and answers the second with an error text.
    const BadCase cases[] = {
        {xvExcel97, Int(1) + Bytes {0x18, 0x01, 0, 0, 0, 0}, "Unknown ptg[18] in Shared Formula"},
        {xvExcel97, Int(1) + Bytes {0x00}, "Unknown ptg[00] in Shared Formula"},
        {xvExcel50, Bytes {0x3E}, "Unknown ptg[3E] in Shared Formula"},
        {xvExcel97, Bytes {0x2C, 1, 0, 0}, "runs past the end"},
        {xvExcel97, Bytes {0x17, 3, 1, 'a', 0}, "runs past the end"},
    };
    for (const BadCase& c : cases) {
        // The table is const and the conversion writes into its argument, so each case works on a
        // copy.
        Bytes bytes = c.Tokens;
        EXPECT_THAT(test::ThrownMessage<Exception>([&] { ConvertSharedFormula(c.Version, bytes, bytes.size(), 0, 0); }),
                    HasSubstr(c.Message));
    }
}

// Finds how many bytes of array data follow the tokens by walking both together, without making
// any text.
TEST(FormulaArrayDataSize, MeasuresArraysAndMemoryAreasInTokenOrder)
{
    // The second array lies inside the memory area, whose sub-expression length of 8 is exactly
    // that one token.
    const Bytes tokens = ArrayToken() + Bytes {0x26, 0, 0, 0, 0} + W(8) + ArrayToken() + Bytes {0x10};
    // The order follows the tokens: the first array's two elements, then the memory area's count
    // of 2 with two rectangles of eight bytes, then the inner array. Strings are measured by
    // character width, so "xy" with flag 1 takes four bytes and "abc" with flag 0 takes three.
    const Bytes extra = ArrayHead8(2, 1) + Bytes {0x02} + W(2) + Bytes {1} + W(u'x') + W(u'y') + NumElement(1) + W(2) +
        Bytes(16, 0) + ArrayHead8(1, 1) + Bytes {0x02} + W(3) + Bytes {0, 'a', 'b', 'c'};
    // The two extra bytes belong to nobody and must not be counted, which shows that the size
    // comes from the tokens and not from the end of the buffer.
    const Bytes data = tokens + extra + Bytes {0xEE, 0xEE};
    EXPECT_EQ(FormulaArrayDataSize(xvExcel97, data, tokens.size()), extra.size());
    EXPECT_EQ(FormulaArrayDataSize(xvExcel97, Int(1), 3), 0u);

    // In BIFF5 an array string has a one-byte length and no width flag, and the array head stores
    // the column count itself: 2 for two columns.
    const Bytes biff5 = ArrayToken() + Bytes {2} + W(1) + Bytes {0x02, 2, 'a', 'b'} + NumElement(1);
    EXPECT_EQ(FormulaArrayDataSize(xvExcel50, biff5, 8), biff5.size() - 8);

    // A memory area whose writer left out the rectangles that cache it: the data ends there.
    const Bytes memArea =
        Bytes {0x26, 0, 0, 0, 0} + W(11) + Area8(0x25, 0, 1, 0, 1) + Ref8(0x24, 4, 0xC002) + Bytes {0x10};
    // Missing rectangles are accepted only when nothing at all follows the tokens.
    EXPECT_EQ(FormulaArrayDataSize(xvExcel97, memArea, memArea.size()), 0u);
    EXPECT_EQ(Decode(xvExcel97, memArea), u"$A$1:$B$2,C5");
    // A single byte after the tokens is already treated as the start of the rectangles' data, and
    // is too short for the count, so it must throw.
    EXPECT_THAT(test::ThrownMessage<Exception>([&] { Decode(xvExcel97, memArea, Bytes {1}); }),
                HasSubstr("constant data"));

    // One column by two rows calls for two elements and only one is present.
    const Bytes cut = ArrayToken() + ArrayHead8(1, 2) + NumElement(1);
    EXPECT_THAT(test::ThrownMessage<Exception>([&] { FormulaArrayDataSize(xvExcel97, cut, 8); }),
                HasSubstr("constant data"));
    // Token 0x02 carries four operand bytes, as in the data table case above, and here has two.
    // Measuring must check the bounds of tokens that own no array data as well.
    EXPECT_THAT(test::ThrownMessage<Exception>([&] {
                    FormulaArrayDataSize(xvExcel97, Bytes {0x02, 0, 0}, 3);
                }),
                HasSubstr("runs past the end"));
}

// Quotes are needed when a bare name would read as something else: a cell such as Q1 or iv65536 in
// either case, a form of R1C1 notation, a number, or an expression such as A-B. Non-ASCII letters
// and underscores need none. ABCD1 stays bare, as four letters are no column here.
TEST(QuoteSheetName, QuotesWhatAFormulaWouldNotReadAsAName)
{
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"Dane", u"Dane"},
        {u"Sprzedaż_2024", u"Sprzedaż_2024"},
        {u"Q1 Sprzedaż", u"'Q1 Sprzedaż'"},
        {u"Q1", u"'Q1'"},
        {u"iv65536", u"'iv65536'"},
        {u"R1C1", u"'R1C1'"},
        {u"R", u"'R'"},
        {u"2024", u"'2024'"},
        {u"", u"''"},
        {u"Jan's", u"'Jan''s'"},
        {u"A-B", u"'A-B'"},
        {u"Arkusz1", u"Arkusz1"},
        {u"ABCD1", u"ABCD1"},
    };
    // An apostrophe inside a quoted name is doubled, so Jan's becomes 'Jan''s'.
    for (const auto& [name, quoted] : cases) EXPECT_EQ(QuoteSheetName(name), quoted) << Utf8(name);
    EXPECT_EQ(QuoteSheetRange(u"Dane", u"Ukryty"), u"Dane:Ukryty");
    // One name in need of quotes is enough to quote the range, and a single pair then encloses
    // both names and the colon.
    EXPECT_EQ(QuoteSheetRange(u"Dane", u"Q1 Sprzedaż"), u"'Dane:Q1 Sprzedaż'");
}

}  // namespace
}  // namespace ov::xls
