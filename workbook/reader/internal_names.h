// TInternalNames: the workbook's defined names, as NAME records hold them.
#pragma once

#include "workbook/reader/xls_stream.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ov::xls {

class TInternalNames;

// Option bits of a defined name.
constexpr uint16_t nameHidden = 0x0001;
constexpr uint16_t nameFunction = 0x0002;
constexpr uint16_t nameBuiltIn = 0x0020;

struct TInternalName {
    TInternalNames* Owner = nullptr;
    uint16_t Options = 0;
    uint8_t Key = 0;  // keyboard shortcut
    uint16_t Value6 = 0;  // the word at offset 6 of the record
    uint16_t SheetIndex = 0;  // 0: the workbook's; else the 1-based sheet it belongs to
    // The name's characters; a built-in name is one character, its code (6: print area).
    std::u16string Name;
    uint16_t TokenLength = 0;
    // The formula's tokens (TokenLength bytes), then its extra data (array constants).
    std::vector<uint8_t> Formula;
    std::u16string CustomMenu;
    std::u16string Description;
    std::u16string HelpTopic;
    std::u16string StatusText;
    bool Read = false;

    bool BuiltIn() const { return (Options & nameBuiltIn) != 0 && Name.size() == 1; }
    // The name as a formula writes it: a built-in name by its English name ("Print_Area").
    std::u16string FormulaText() const;
};

// The English names of the built-in name codes 0..13 ("Consolidate_Area" .. "_FilterDatabase");
// empty for other codes.
std::u16string_view BuiltInNameText(char16_t code);

class TInternalNames {
public:
    // Appends the name of a NAME record; texts before BIFF8 are in codePage. Versions 2 to 4
    // have shorter records: options (a byte in version 2, a word after), shortcut key, name
    // length, formula length (a byte in version 2, a word after), the name, the formula;
    // their names are global and have no texts. A field running past the record throws the
    // reader's error.
    void ReadName(std::span<const uint8_t> data, TExcelVersion version, uint32_t codePage);

    int32_t Count() const { return static_cast<int32_t>(names_.size()); }
    // Name at index 0..Count()-1; another index throws EListError.
    const TInternalName& Item(int32_t index) const;
    TInternalName& Item(int32_t index);
    // The name's characters (GetName).
    std::u16string GetName(int32_t index) const;
    // The first name equal to name ignoring letter case, -1 when none.
    int32_t FindName(std::u16string_view name) const;
    // The name as a formula on the 0-based sheet sees it: that sheet's own name first, then
    // the workbook's; names of other sheets are not seen. -1 when none.
    int32_t FindName(std::u16string_view name, int32_t sheet) const;
    void Clear() { names_.clear(); }

private:
    std::vector<std::unique_ptr<TInternalName>> names_;
};

}  // namespace ov::xls
