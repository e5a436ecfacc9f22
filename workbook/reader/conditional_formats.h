// TConditionalFormats: a sheet's conditional formats, from CONDFMT records and their CF records.
#pragma once

#include "workbook/reader/cell_area.h"
#include "workbook/reader/xls_stream.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace ov::xls {

class TFormulaHandler;

enum TConditionOperator : uint8_t {
    coNoComparision,
    coBetween,
    coNotBetween,
    coEqual,
    coNotEqual,
    coGreater,
    coLess,
    coGreateEqual,
    coLessEqual,
};

enum TXFontStyle : uint8_t { xfsBold = 1, xfsItalic = 2, xfsStrikeOut = 4 };
using TXFontStyles = uint8_t;
enum TXSubSuperscript : uint8_t { xssNone, xssSuperscript, xssSubscript };
enum TXUnderline : uint8_t { xulNone, xulSingle, xulDouble, xulSingleAccount, xulDoubleAccount };

// The font block of a condition (118 bytes as the CF record holds it).
class TCondFmtFont {
public:
    TCondFmtFont();
    std::array<uint8_t, 118> Block {};
    bool Present = false;

    uint8_t GetColor() const;  // 64: automatic
    void SetColor(uint8_t color);
    TXFontStyles GetFontStyle() const;
    void SetFontStyle(TXFontStyles style);
    uint32_t GetHeight20() const;  // 0: not set
    void SetHeight20(uint32_t height);
    TXSubSuperscript GetEscapment() const { return TXSubSuperscript(Word(74)); }
    void SetEscapment(TXSubSuperscript value);
    TXUnderline GetUnderline() const;
    void SetUnderline(TXUnderline value);

private:
    uint32_t DWord(size_t at) const;
    void SetDWord(size_t at, uint32_t value);
    uint16_t Word(size_t at) const { return uint16_t(DWord(at) & 0xFFFF); }
    void SetWord(size_t at, uint16_t value);
};

// The border block: styles (4 bits a side) and colours (7 bits a side).
class TCondFmtBorder {
public:
    TCondFmtBorder();
    std::array<uint8_t, 8> Block {};
    bool LeftUsed = false;
    bool TopUsed = false;
    bool RightUsed = false;
    bool BottomUsed = false;

    // Sides: 0 left, 1 right, 2 top, 3 bottom.
    uint8_t GetStyle(int side) const;
    void SetStyle(int side, uint8_t style);
    uint8_t GetColor(int side) const;
    void SetColor(int side, uint8_t color);
};

// The pattern block: the fill pattern and its two colours.
class TCondFmtPattern {
public:
    std::array<uint8_t, 4> Block {};
    bool PatternUsed = false;
    bool ForeColorUsed = false;
    bool BackColorUsed = false;

    uint8_t GetFillPattern() const;
    void SetFillPattern(uint8_t pattern);
    uint8_t GetForeColor() const;  // 64 for none
    void SetForeColor(uint8_t color);
    uint8_t GetBackColor() const;
    void SetBackColor(uint8_t color);
};

// One condition: what it compares, its formulas and the formatting it applies.
class TCondFmtData {
public:
    explicit TCondFmtData(TFormulaHandler& handler);
    // Kind (1 compare the cell value, 2 formula), comparison code, the two token lengths and
    // the formatting flags, as the CF record starts.
    std::array<uint8_t, 12> Head {};
    std::vector<uint8_t> Formula1Tokens;
    std::vector<uint8_t> Formula2Tokens;
    TCondFmtFont FmtFont;
    TCondFmtBorder FmtBorder;
    TCondFmtPattern FmtPattern;

    bool GetCompareCell() const { return Head[0] == 1; }
    void SetCompareCell(bool value) { Head[0] = value ? 1 : 2; }
    TConditionOperator GetCompOperator() const { return TConditionOperator(Head[1]); }
    void SetCompOperator(TConditionOperator value) { Head[1] = value; }
    uint32_t Flags() const;
    std::u16string Formula1() const;
    std::u16string Formula2() const;
    // Encode a formula of at most 1024 bytes and keep its length in the head (the encoder's
    // Exception passes out, leaving the formula as it was); an empty text removes it.
    void SetFormula1(std::u16string_view text);
    void SetFormula2(std::u16string_view text);

    // A CF record's data. Damaged: EXLSError.
    void ReadCF(std::span<const uint8_t> data);

private:
    TFormulaHandler* handler_;
};

class TConditionalFormat : public TCollectionItemMoveCopy {
public:
    explicit TConditionalFormat(TFormulaHandler& handler)
        : Condition1(handler), Condition2(handler), Condition3(handler)
    {
    }
    TCondFmtData Condition1;
    TCondFmtData Condition2;
    TCondFmtData Condition3;
    TCellAreas Areas;
    // How many conditions the file gave (1..3).
    int32_t ConditionCount = 0;
    TCondFmtData& Condition(int32_t index);

    bool Intersects(int32_t col1, int32_t row1, int32_t col2, int32_t row2) const override;
    void CopyAreas(int32_t col1, int32_t row1, int32_t col2, int32_t row2, int32_t dCol, int32_t dRow) override;
    void DeleteArea(int32_t col1, int32_t row1, int32_t col2, int32_t row2) override;
    void ClipToArea(int32_t col1, int32_t row1, int32_t col2, int32_t row2) override;
    void OffsetAreas(int32_t dCol, int32_t dRow) override;
    void MoveAreas(int32_t col1, int32_t row1, int32_t col2, int32_t row2, int32_t dCol, int32_t dRow) override;
};

class TConditionalFormats {
public:
    explicit TConditionalFormats(TFormulaHandler& handler) : handler_(handler) { }

    // A CONDFMT record, then the 1 to 3 CF records it announces from the stream. Exception
    // "Bad number of CF records." for another count, "Excpected record missing: CF" when one
    // is missing.
    void ReadCONDFMT(TXLSStream& stream, std::span<const uint8_t> data);
    int32_t Count() const { return int32_t(items_.size()); }
    TConditionalFormat& Items(int32_t index) { return *items_.at(size_t(index)); }
    TConditionalFormat& Add();
    void Clear() { items_.clear(); }

private:
    TFormulaHandler& handler_;
    std::vector<std::unique_ptr<TConditionalFormat>> items_;
};

}  // namespace ov::xls
