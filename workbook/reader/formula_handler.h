// TFormulaHandler: the formula engine's one entry point for the workbook model.
#pragma once

#include "platform/core/format_settings.h"
#include "workbook/reader/external_names.h"
#include "workbook/reader/formula_decoder.h"
#include "workbook/reader/formula_encoder.h"
#include "workbook/reader/formula_value.h"
#include "workbook/reader/internal_names.h"
#include "workbook/reader/xls_stream.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ov::xls {

class TXLSWorkbook;

// Owns the workbook's external references and defined names, knows the record version and
// the code page of the file being read, and turns token arrays into formula texts, asking the
// workbook about its sheets through two callbacks.
class TFormulaHandler : public TFormulaTextLookup {
public:
    // Given a sheet name: its index and the number of sheets (-1 and 0 when none has it).
    using TFindSheetEvent = std::function<void(std::u16string_view name, int32_t& index, int32_t& count)>;
    // kind 0: the name of sheet index; kind 1: the text of the cell (col, row) of that sheet.
    using TSheetInfoEvent =
        std::function<void(int32_t kind, int32_t index, std::u16string& text, int32_t col, int32_t row)>;

    TFormulaHandler();
    TFormulaHandler(const TFormulaHandler&) = delete;
    TFormulaHandler& operator=(const TFormulaHandler&) = delete;

    TFindSheetEvent OnFindSheet;
    TSheetInfoEvent OnSheetInfo;
    // Whether the host computes a function of this name itself: the encoder then writes it
    // though the table keeps texts from naming it, or as an add-in call when the table does not
    // know it (TEncodeFormula::OnHostFunction). Unset: formula texts name the table's alone.
    std::function<bool(std::u16string_view name)> OnHostFunction;

    // Empties the external references and the defined names.
    void Clear();
    void SetVersion(TExcelVersion version) { version_ = version; }
    TExcelVersion Version() const { return version_; }
    // The code page of the file's 8-bit texts (its CODEPAGE record); 0, or a code page that
    // is no 8-bit one this system decodes: the settings' one.
    void SetCodePage(uint32_t codePage) { codePage_ = codePage; }
    uint32_t CodePage() const;
    void SetFormatSettings(const TFormatSettings& settings) { settings_ = settings; }
    const TFormatSettings& FormatSettings() const { return settings_; }
    // The Boolean texts the formula encoder writes ("TRUE", "FALSE" by default).
    void SetStrTRUE(std::u16string text)
    {
        encoder_.SetStrTRUE(text);
        strTrue_ = std::move(text);
    }
    void SetStrFALSE(std::u16string text)
    {
        encoder_.SetStrFALSE(text);
        strFalse_ = std::move(text);
    }
    const std::u16string& StrTRUE() const { return strTrue_; }
    const std::u16string& StrFALSE() const { return strFalse_; }
    // A sheet was inserted at index: external references keep pointing at their sheets.
    void SheetInserted(int32_t index) { externalNames_.SheetInserted(index); }

    // The BIFF8 tokens of a formula text, operands in class cls, at most bufSize bytes; an
    // error raises Exception with the encoder's message. Validations use class 0x20 and 512
    // bytes, conditional formats class 0 and 1024, hyperlinks class 0 and 255, chart series
    // class 0 and 8224.
    // With tokenLength, array constants are written, their data after the tokens.
    std::vector<uint8_t> EncodeFormula(std::u16string_view text, uint8_t cls, int32_t bufSize,
                                       size_t* tokenLength = nullptr)
    {
        return encoder_.Encode(text, cls, bufSize, tokenLength);
    }

    // The workbook whose cells and names Calculate reads (set by the workbook, not owned).
    void SetOwner(TXLSWorkbook* owner) { owner_ = owner; }
    // The value of the token array tokens[0, length) written for (col, row) of sheet
    // sheetIndex (each -1 without a cell), with the formula cells and names it reaches
    // calculated on demand. Failures raise Exception; without an owner: Exception.
    TFormulaValue Calculate(std::span<const uint8_t> tokens, size_t length, int32_t col, int32_t row,
                            int32_t sheetIndex);

    // The text of a formula with no cell (relative parts resolve against column and row -1).
    // data and length as DecodeFormulaTokens takes them; its exceptions pass on.
    std::u16string DecodeFormula(std::span<const uint8_t> data, size_t length);
    // The text of the formula in cell (col, row) of sheet sheetIndex.
    std::u16string DecodeFormulaAt(std::span<const uint8_t> data, size_t length, int32_t sheetIndex, int32_t col,
                                   int32_t row);

    // Answers the decoder: kind 0 the defined name B - 1 (EListError outside the list);
    // kind 1 the BIFF5 external name B of EXTERNSHEET A (read with ReadExternSheet5 and
    // ReadExternName5); kind 2 the BIFF8 external sheet or name A; kind 3 a sheet's name;
    // kind 4 the cell (C, D).
    std::u16string LookupText(uint8_t kind, int32_t a, int32_t b, int32_t c, int32_t d) override;

    // For the formula encoder: the 0-based index of a defined name, -1 when absent. With a
    // name sheet set, that sheet's own names come first and other sheets' names are not seen.
    int32_t FindNameIndex(std::u16string_view name) const
    {
        return nameSheet_ < 0 ? internalNames_.FindName(name) : internalNames_.FindName(name, nameSheet_);
    }
    // The 0-based sheet whose formulas are encoded next (-1: any name, the first found).
    void SetNameSheet(int32_t sheet) { nameSheet_ = sheet; }
    // For the formula encoder: the external-sheet entry of a sheet of this workbook (no path
    // and no file) or of another workbook. False when the sheet or name is not found.
    bool LookupExternSheet(std::u16string_view path, std::u16string_view file, int32_t& sheetIndex,
                           int32_t& externSheet, bool create, std::u16string_view nameText,
                           std::u16string_view sheetText);

    TExternalNames& ExternalNames() { return externalNames_; }
    const TExternalNames& ExternalNames() const { return externalNames_; }
    TInternalNames& InternalNames() { return internalNames_; }
    const TInternalNames& InternalNames() const { return internalNames_; }

private:
    std::u16string SheetName(int32_t index);

    TXLSWorkbook* owner_ = nullptr;
    TExcelVersion version_ = xvExcel97;
    uint32_t codePage_ = 0;
    int32_t nameSheet_ = -1;
    TFormatSettings settings_;
    std::u16string strTrue_ = u"TRUE";
    std::u16string strFalse_ = u"FALSE";
    TExternalNames externalNames_;
    TInternalNames internalNames_;
    TEncodeFormula encoder_;  // reads settings_
};

}  // namespace ov::xls
