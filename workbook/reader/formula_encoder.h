// TXLSTokenizer and TEncodeFormula: formula texts cut into tokens and written as BIFF8 token arrays.
#pragma once

#include "platform/core/exception.h"
#include "platform/core/format_settings.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ov::xls {

enum TTokenType : uint8_t {
    ttNone = 0,
    ttAdd = 1,
    ttConcat = 2,
    ttSub = 3,
    ttMul = 4,
    ttDiv = 5,
    ttPercent = 6,
    ttPower = 7,
    ttGT = 8,
    ttGE = 9,
    ttLT = 10,
    ttLE = 11,
    ttEQ = 12,
    ttNE = 13,
    ttParenL = 14,
    ttParenR = 15,
    ttSpace = 16,
    ttListSep = 17,
    ttVectL = 18,
    ttVectR = 19,
    ttFunc = 20,
    ttRef = 21,
    ttArea = 22,
    ttRef3d = 23,
    ttArea3d = 24,
    ttRefX = 25,
    ttAreaX = 26,
    ttNumber = 27,
    ttString = 28,
    ttPath = 29,
    ttFile = 30,
    ttName = 31,
    ttNameX = 32,
    ttSheetName = 33,
    ttSheetNameX = 34,
    ttError = 35,
    ttArray = 36,  // an array constant; its text is what stands between the braces
    ttRangeOp = 37,  // ":" between two references that are not one area's corners (two names)
};

struct TXLSToken {
    std::u16string Text;
    TTokenType Kind = ttNone;
};

// The message of an encoder error code, with "%s" filled by arg: "Error in formula <formula>\r"
// followed by the code's own text.
std::string FormulaErrorMessage(int32_t code, std::u16string_view formula, std::u16string_view arg);

// Cuts a formula text into tokens. Outside quotes the text is read upper-cased; errors are
// reported through OnError (code, text argument), which is expected to throw.
class TXLSTokenizer {
public:
    using TErrorEvent = std::function<void(int32_t code, std::u16string_view arg)>;

    explicit TXLSTokenizer(const TFormatSettings& settings) : settings_(settings) { }

    // Fills the token list; Error() tells whether the text could not be read (braces).
    void Tokenize(std::u16string_view text);
    std::span<const TXLSToken> Tokens() const { return {tokens_.data(), count_}; }
    bool Error() const { return error_; }
    TErrorEvent OnError;

private:
    void Report(int32_t code, std::u16string_view arg);
    // Thousands of formulas are read at a time: a token's text keeps its room for the next.
    void Add(std::u16string_view text, TTokenType kind)
    {
        if (count_ == tokens_.size()) tokens_.emplace_back();
        TXLSToken& token = tokens_[count_++];
        token.Text.assign(text);
        token.Kind = kind;
    }
    TXLSToken& Last() { return tokens_[count_ - 1]; }
    TTokenType LastKind(size_t back = 1) const;
    // The length of a cell reference starting at pos, 0 when none starts there.
    size_t CellRefLength(size_t pos) const;
    size_t ReadReference(size_t pos);
    size_t ReadName(size_t pos);
    size_t ReadQuoted(size_t pos);
    size_t ReadString(size_t pos);
    size_t ReadNumber(size_t pos);
    size_t ReadError(size_t pos);
    bool IsNameTerminator(char16_t c) const;

    const TFormatSettings& settings_;
    std::u16string text_;  // upper-cased outside quotes
    std::u16string original_;
    std::vector<TXLSToken> tokens_;  // the first count_ are this text's
    size_t count_ = 0;
    bool error_ = false;
};

// Writes the BIFF8 tokens of a formula text (without a leading "="). Names and sheets are
// resolved through the two callbacks; every error raises Exception with the message of its
// code. Nesting is walked with a work list, so deep parentheses cost memory, not stack.
class TEncodeFormula {
public:
    // The 0-based index of a defined name, -1 when unknown.
    using TNameLookup = std::function<int32_t(std::u16string_view name)>;
    // For path and file (both empty: this workbook), the sheet or name index and the
    // external-sheet index; false when not found.
    using TExternSheetLookup = std::function<bool(std::u16string_view path, std::u16string_view file,
                                                  int32_t& sheetIndex, int32_t& externSheet, bool create,
                                                  std::u16string_view nameText, std::u16string_view sheetText)>;

    // settings is borrowed and must outlive the encoder.
    explicit TEncodeFormula(const TFormatSettings& settings);
    ~TEncodeFormula();

    TNameLookup OnNameLookup;
    TExternSheetLookup OnExternSheetLookup;
    // Whether the host computes a function of this name (upper case) itself. Such a function is
    // written even when the table keeps texts from naming it (ERROR.TYPE, DATEDIF), and a name
    // outside the table becomes an add-in call through OnAddInLookup. Unset: neither.
    using THostFunction = std::function<bool(std::u16string_view name)>;
    THostFunction OnHostFunction;
    // The external-sheet entry and 1-based name index of an add-in function's name.
    using TAddInLookup = std::function<void(std::u16string_view name, int32_t& externSheet, int32_t& nameIndex)>;
    TAddInLookup OnAddInLookup;

    void SetStrTRUE(std::u16string_view text);
    void SetStrFALSE(std::u16string_view text);

    // The tokens of text, with operands in class cls (0, 0x20, 0x40, 0x60); more than bufSize
    // bytes: Exception "Formula buffer overflow.". With tokenLength, array constants are
    // written too: their data follows the tokens, and tokenLength is how many bytes are tokens;
    // without it, a text holding one is an error.
    std::vector<uint8_t> Encode(std::u16string_view text, uint8_t cls, int32_t bufSize,
                                size_t* tokenLength = nullptr);
    // The sheet named by the last 3-D reference written, -1 when none.
    int32_t LastSheet3D() const { return lastSheet3D_; }

private:
    struct TTask;
    [[noreturn]] void Fail(int32_t code, std::u16string_view arg);
    // lead: blanks typed before the range, kept before the token that ends its operand.
    void EncodeRange(int32_t from, int32_t to, uint8_t cls, std::vector<TTask>& work, int32_t lead);
    void EncodeOperand(int32_t from, int32_t to, uint8_t cls, int32_t lead);
    void EncodeFunction(int32_t from, int32_t to, std::vector<TTask>& work, int32_t lead);
    // The count blanks typed before token at as attributes: spaces (kind 0) and line breaks
    // (kind 1) before the next token, or before its ")" (kinds 4 and 5).
    void WriteBlanks(bool beforeClose, int32_t at, int32_t count);
    bool EncodeReference(int32_t from, int32_t to, uint8_t cls);
    // Writes the token of an array constant and its data into extra_.
    void EncodeArray(const std::u16string& text, uint8_t cls);
    void WriteId(uint8_t id);
    void WriteByte(uint8_t value);
    void WriteWord(uint16_t value);
    void WriteDouble(double value);
    bool IsBinaryAt(int32_t index, int32_t from) const;
    const TXLSToken& Tok(int32_t index) const { return tokenizer_.Tokens()[size_t(index)]; }

    const TFormatSettings& settings_;
    TXLSTokenizer tokenizer_;
    // The settings' truth words, and the ones the decoder writes, so that a decoded text reads
    // again whatever the settings say.
    bool IsTruthWord(const std::u16string& text) const
    {
        return text == strTrue_ || text == strFalse_ || text == u"TRUE" || text == u"FALSE";
    }
    std::u16string strTrue_ = u"TRUE";
    std::u16string strFalse_ = u"FALSE";
    std::u16string formula_;
    std::vector<int32_t> match_;  // the partner of each parenthesis and function, else -1
    // Room kept from one formula to the next (thousands are encoded at a time): open
    // parentheses while matching, a range's operators, a function's arguments.
    std::vector<int32_t> scratch_;
    struct TArgSpan {
        int32_t From, To;
        bool Empty;
        uint8_t Class = 0;
    };
    std::vector<TArgSpan> args_;
    std::vector<TTask> work_;
    std::vector<uint8_t> out_;
    std::vector<uint8_t> extra_;  // the data of array constants, in token order
    bool arrays_ = false;  // whether array constants may be written
    size_t capacity_ = 0;
    int32_t lastToken_ = -1;
    int32_t lastSheet3D_ = -1;
};

}  // namespace ov::xls
