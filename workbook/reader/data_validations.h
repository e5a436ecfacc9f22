// TDataValidations: a sheet's data validations, from its DVAL record and the DV records after it.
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

enum TValidationType : uint8_t { vtAny, vtInteger, vtNumber, vtList, vtDate, vtTime, vtTextLength, vtCustom };
enum TValidationStyle : uint8_t { vsStop, vsWarning, vsInfo };
enum TValidationOperator : uint8_t {
    vopBetween,
    vopNotBetween,
    vopEqual,
    vopNotEqual,
    vopGreater,
    vopLess,
    vopGreateEqual,
    vopLessEqual,
};
enum TValidationOption : uint8_t {
    voAllowEmptyCells = 1,
    voSupressDropDown = 2,
    voShowPromptBox = 4,
    voShowErrorBox = 8,
};
using TValidationOptions = uint8_t;

class TDataValidation : public TCollectionItemMoveCopy {
public:
    explicit TDataValidation(TFormulaHandler& handler) : handler_(&handler) { }

    TValidationType ValidationType = vtAny;
    TValidationStyle ValidationStyle = vsStop;
    TValidationOperator ValidationOperator = vopEqual;
    TValidationOptions Options = voAllowEmptyCells | voShowPromptBox | voShowErrorBox;
    std::u16string InputTitle;
    std::u16string ErrorTitle;
    std::u16string InputMsg;
    std::u16string ErrorMsg;
    TCellAreas Areas;
    uint32_t OptionFlags = 0;  // as the DV record holds them
    // The two formulas as tokens (BIFF8), empty when absent.
    std::vector<uint8_t> Formula1;
    std::vector<uint8_t> Formula2;

    // The formulas' texts; empty for an absent formula.
    std::u16string Expression1() const;
    std::u16string Expression2() const;
    // Encode the text as a reference-class formula of at most 512 bytes (the encoder's
    // Exception passes out, leaving the formula as it was); an empty text removes it.
    void SetExpression1(std::u16string_view text);
    void SetExpression2(std::u16string_view text);

    // Reads a DV record's data. Damaged: EXLSError.
    void ReadDV(std::span<const uint8_t> data);

    bool Intersects(int32_t col1, int32_t row1, int32_t col2, int32_t row2) const override;
    void CopyAreas(int32_t col1, int32_t row1, int32_t col2, int32_t row2, int32_t dCol, int32_t dRow) override;
    void DeleteArea(int32_t col1, int32_t row1, int32_t col2, int32_t row2) override;
    void ClipToArea(int32_t col1, int32_t row1, int32_t col2, int32_t row2) override;
    void OffsetAreas(int32_t dCol, int32_t dRow) override;
    void MoveAreas(int32_t col1, int32_t row1, int32_t col2, int32_t row2, int32_t dCol, int32_t dRow) override;

private:
    TFormulaHandler* handler_;
};

class TDataValidations {
public:
    explicit TDataValidations(TFormulaHandler& handler) : handler_(handler) { Clear(); }

    // A DVAL record, then from the stream as many DV records as it announces. A missing DV:
    // Exception "Excpected record missing: DV".
    void ReadDVAL(TXLSStream& stream, std::span<const uint8_t> data);
    int32_t Count() const { return int32_t(items_.size()); }
    TDataValidation& Items(int32_t index) { return *items_.at(size_t(index)); }
    TDataValidation& Add();
    void Clear();
    // The DVAL record as read: options, drop-down position, object id, DV count.
    std::array<uint8_t, 18> DVAL {};

private:
    TFormulaHandler& handler_;
    std::vector<std::unique_ptr<TDataValidation>> items_;
};

}  // namespace ov::xls
