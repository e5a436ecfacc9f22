// The grid's formulas through the formula engine: a workbook of the engine mirrors the grid's
// sheets and names, so that texts encode and decode as they would in a file, and for a
// calculation its cells too.
#include "grid/core/grid_formulas.h"

#include <algorithm>
#include <exception>
#include <unordered_map>

#include "grid/core/functions/function_table.h"
#include "grid/core/grid_book.h"
#include "workbook/adapter/formula_walker.h"
#include "workbook/reader/formula_calculator.h"
#include "workbook/reader/xls_workbook.h"

namespace ov::grid {

namespace {

void PutWord(std::vector<uint8_t>& out, uint16_t value)
{
    out.push_back(uint8_t(value & 0xFF));
    out.push_back(uint8_t(value >> 8));
}

uint16_t Word(const std::vector<uint8_t>& data, size_t at)
{
    return uint16_t(data[at] | (data[at + 1] << 8));
}

void SetWord(std::vector<uint8_t>& data, size_t at, uint16_t value)
{
    data[at] = uint8_t(value & 0xFF);
    data[at + 1] = uint8_t(value >> 8);
}

// The body of a NAME record for a name of the 1-based sheet (0: the workbook's) with these tokens.
std::vector<uint8_t> NameRecord(const std::u16string& name, int32_t sheet, const std::vector<uint8_t>& tokens)
{
    std::vector<uint8_t> body;
    PutWord(body, 0);  // options
    body.push_back(0);  // shortcut key
    body.push_back(uint8_t(name.size()));
    PutWord(body, uint16_t(tokens.size()));
    PutWord(body, 0);
    PutWord(body, uint16_t(sheet));
    for (int i = 0; i < 4; ++i) body.push_back(0);  // no menu, description, help or status text
    body.push_back(1);  // characters of 16 bits
    for (char16_t c : name) PutWord(body, uint16_t(c));
    body.insert(body.end(), tokens.begin(), tokens.end());
    return body;
}

std::u16string WithoutEquals(std::u16string_view text)
{
    if (!text.empty() && text[0] == u'=') text.remove_prefix(1);
    return std::u16string(text);
}

// The engine's message "Error in formula <the formula>\r<what is wrong>" as one line that
// names what is wrong: "Error in formula: Unknown name PODWOJNE".
std::string EncodeMessage(const std::string& message)
{
    constexpr std::string_view kLead = "Error in formula";
    const size_t end = message.find('\r');
    if (message.rfind(kLead, 0) != 0 || end == std::string::npos) return message;
    return std::string(kLead) + ": " + message.substr(end + 1);
}

}  // namespace

TFormulaContext::TFormulaContext(const ov::TFormatSettings& settings, const std::vector<std::u16string>& sheetNames,
                                 const std::vector<TGridName>& names)
    : book_(std::make_unique<xls::TXLSWorkbook>()), sheetIndexes_(sheetNames.size(), -1)
{
    auto world = std::make_shared<TFormulaWorld>();
    world->DecimalSeparator = settings.DecimalSeparator;
    world->ListSeparator = settings.ListSeparator;
    world->ArrayRowSeparator = settings.ArrayRowSeparator();
    world->SheetNames = sheetNames;
    world->Names = names;
    world_ = std::move(world);
    book_->FormulaHandler().SetFormatSettings(settings);
    // A function the library computes is taken by its name; one it does not know (a file's
    // add-in or macro function) is kept as the call it is, #NAME? when calculated, unless only
    // known ones may be named.
    book_->FormulaHandler().OnHostFunction = [this](std::u16string_view name) {
        return !onlyKnownFunctions_ || functions::FindFunction(name) != nullptr;
    };
    book_->SetStrTRUE(u"PRAWDA");
    book_->SetStrFALSE(u"FAŁSZ");
    for (size_t i = 0; i < sheetNames.size(); ++i) {
        xls::TSheet& sheet = i == 0 ? book_->GetSheet(0) : book_->Sheets().Add();
        sheet.SetName(sheetNames[i]);
    }
    // Every name is known before any definition is read, so that a name may use one defined
    // after it; a definition the engine cannot read stands for #NAME?.
    auto& internal = book_->FormulaHandler().InternalNames();
    std::vector<const TGridName*> registered;
    for (size_t n = 0; n < names.size(); ++n) {
        const TGridName& name = names[n];
        if (name.Name.size() > 255 || name.Sheet < 0 || name.Sheet > int32_t(sheetNames.size())) continue;
        internal.ReadName(NameRecord(name.Name, name.Sheet, {}), xls::xvExcel97, 1200);
        registered.push_back(&name);
        nameIndexes_.push_back(n);
    }
    for (size_t i = 0; i < registered.size(); ++i) {
        TFormulaTokens tokens;
        try {
            tokens = Encode(WithoutEquals(registered[i]->RefersTo), registered[i]->Sheet - 1);
        } catch (const std::exception&) {
            tokens = {{0x1C, 0x1D}, 2};  // the error constant #NAME?
        }
        xls::TInternalName& defined = internal.Item(int32_t(i));
        defined.TokenLength = tokens.TokenLength;
        defined.Formula = std::move(tokens.Bytes);
    }
}

TFormulaContext::~TFormulaContext() = default;

void TFormulaContext::RenameSheet(int32_t sheet, const std::u16string& name)
{
    book_->GetSheet(sheet).SetName(name);
    auto world = std::make_shared<TFormulaWorld>(*world_);
    world->SheetNames.at(size_t(sheet)) = name;
    world_ = std::move(world);
    equalWorld_.reset();
    otherWorld_.reset();
}

TFormulaTokens TFormulaContext::Encode(std::u16string_view text, int32_t sheet)
{
    if (text.empty()) throw EGridError("Błąd w formule: formuła jest pusta");
    book_->FormulaHandler().SetNameSheet(sheet);
    try {
        size_t length = 0;
        std::vector<uint8_t> bytes = book_->FormulaHandler().EncodeFormula(text, 0, 1800, &length);
        return {std::move(bytes), uint16_t(length)};
    } catch (const std::exception& e) {
        throw EGridError(EncodeMessage(e.what()));
    }
}

std::u16string TFormulaContext::Decode(const TFormulaTokens& tokens, int32_t sheet, int32_t row, int32_t col)
{
    try {
        return book_->FormulaHandler().DecodeFormulaAt(tokens.Bytes, tokens.TokenLength, sheet, col - 1, row - 1);
    } catch (const std::exception& e) {
        throw EGridError(e.what());
    }
}

std::u16string TFormulaContext::Normalize(std::u16string_view text, int32_t sheet, int32_t row, int32_t col)
{
    return Decode(Encode(text, sheet), sheet, row, col);
}

uint16_t TFormulaContext::SheetIndex(int32_t sheet)
{
    int32_t& known = sheetIndexes_.at(size_t(sheet));
    if (known < 0) known = SheetRangeIndex(sheet, sheet);
    return uint16_t(known);
}

uint16_t TFormulaContext::SheetRangeIndex(int32_t sheet, int32_t lastSheet)
{
    // The engine adds the external-sheet entry of a sheet, or a range of them, when a formula
    // first names it.
    std::u16string quoted = u"'";
    auto add = [&](int32_t n) {
        for (char16_t c : world_->SheetNames.at(size_t(n))) {
            quoted += c;
            if (c == u'\'') quoted += c;
        }
    };
    add(sheet);
    if (lastSheet != sheet) {
        quoted += u':';
        add(lastSheet);
    }
    const std::vector<uint8_t> tokens = Encode(quoted + u"'!A1").Bytes;
    if (tokens.size() < 3 || (tokens[0] & 0x1F) != 0x1A) throw EGridError("Błąd w formule: odwołanie do arkusza");
    return Word(tokens, 1);
}

std::vector<size_t> TFormulaContext::NamesIn(const TFormulaTokens& formula) const
{
    std::vector<size_t> used;
    const std::vector<uint8_t>& tokens = formula.Bytes;
    const size_t end = std::min<size_t>(formula.TokenLength, tokens.size());
    for (size_t at = 0; at < end;) {
        const size_t size = xlsrec::TokenSize(tokens.data(), at, end);
        if (size == 0) break;
        const uint8_t id = tokens[at];
        // A name token holds the engine's 1-based index of the name.
        if (id >= 0x20 && (id & 0x1F) == 0x03 && at + 3 <= end) {
            const uint16_t index = Word(tokens, at + 1);
            if (index >= 1 && index <= nameIndexes_.size()) used.push_back(nameIndexes_[index - 1]);
        }
        at += size;
    }
    return used;
}

bool TFormulaContext::SameWorld(const std::shared_ptr<const TFormulaWorld>& world)
{
    if (!world || world == otherWorld_) return false;
    if (world == world_ || world == equalWorld_) return true;
    (*world == *world_ ? equalWorld_ : otherWorld_) = world;
    return world == equalWorld_;
}

std::shared_ptr<const TKeptFormula> TFormulaContext::Keep(std::u16string_view cellText, const TFormulaTokens& tokens,
                                                          int32_t sheet)
{
    auto kept = std::make_shared<TKeptFormula>();
    kept->World = world_;
    kept->Sheet = sheet;
    kept->Text = cellText;
    kept->Tokens = tokens;
    std::vector<uint8_t>& bytes = kept->Tokens.Bytes;
    const size_t end = std::min<size_t>(kept->Tokens.TokenLength, bytes.size());
    const auto& external = book_->FormulaHandler().ExternalNames();
    const auto sheetCount = int32_t(world_->SheetNames.size());
    for (size_t at = 0; at < end;) {
        const size_t size = xlsrec::TokenSize(bytes.data(), at, end);
        if (size == 0) return nullptr;
        const uint8_t id = bytes[at];
        const uint8_t base = id & 0x1F;
        if (id >= 0x20 && base == 0x19) return nullptr;  // a name of another workbook
        if (id >= 0x20 && base >= 0x1A && base <= 0x1D) {
            const uint16_t index = Word(bytes, at + 1);
            if (index >= external.ExtSheetCount()) return nullptr;
            const xls::TExtSheet& entry = external.ExtSheet(index);
            if (entry.Book < 0 || entry.Book >= external.SupBookCount() ||
                external.SupBook(entry.Book).Kind != xls::sbSelf || entry.FirstSheet != entry.LastSheet ||
                entry.FirstSheet < 0 || entry.FirstSheet >= sheetCount)
                return nullptr;
            SetWord(bytes, at + 1, uint16_t(entry.FirstSheet));
            kept->NamesSheets = true;
        }
        at += size;
    }
    return kept;
}

bool TFormulaContext::Reuse(const TKeptFormula& kept, std::u16string_view cellText, int32_t sheet,
                            TFormulaTokens& tokens)
{
    if (kept.Sheet != sheet || kept.Text != cellText || !SameWorld(kept.World)) return false;
    tokens = kept.Tokens;
    if (!kept.NamesSheets) return true;
    std::vector<uint8_t>& bytes = tokens.Bytes;
    const size_t end = std::min<size_t>(tokens.TokenLength, bytes.size());
    for (size_t at = 0; at < end;) {
        const size_t size = xlsrec::TokenSize(bytes.data(), at, end);
        if (size == 0) return false;
        const uint8_t id = bytes[at];
        const uint8_t base = id & 0x1F;
        if (id >= 0x20 && base >= 0x1A && base <= 0x1D) SetWord(bytes, at + 1, SheetIndex(Word(bytes, at + 1)));
        at += size;
    }
    return true;
}

bool TFormulaContext::ChangeReferences(TFormulaTokens& formula, int32_t formulaSheet, const TRefChange& change,
                                       std::optional<int32_t> targetSheet)
{
    // Only the tokens are walked; the data of array constants after them moves along as they
    // grow or shrink.
    std::vector<uint8_t>& tokens = formula.Bytes;
    size_t end = std::min<size_t>(formula.TokenLength, tokens.size());
    const int32_t target = targetSheet.value_or(formulaSheet);
    const auto& external = book_->FormulaHandler().ExternalNames();
    // The sheets of an external-sheet entry: first and, for a range of them, last.
    auto sheetsOf = [&](uint16_t index, TFormulaRef& ref) {
        ref.Sheet = ref.LastSheet = -1;
        if (index >= external.ExtSheetCount()) return;
        const xls::TExtSheet& entry = external.ExtSheet(index);
        if (entry.Book < 0 || entry.Book >= external.SupBookCount() || external.SupBook(entry.Book).Kind != xls::sbSelf)
            return;
        ref.Sheet = entry.FirstSheet;
        if (entry.LastSheet != entry.FirstSheet) ref.LastSheet = entry.LastSheet;
    };
    const auto sheetCount = int32_t(world_->SheetNames.size());
    auto onSheets = [&](int32_t sheet) { return sheet >= 0 && sheet < sheetCount; };
    bool changed = false;
    for (size_t at = 0; at < end;) {
        const size_t size = xlsrec::TokenSize(tokens.data(), at, end);
        const uint8_t id = tokens[at];
        const uint8_t base = id & 0x1F;
        if (id >= 0x20 && (base == 0x04 || base == 0x05 || base == 0x1A || base == 0x1B)) {
            const bool is3d = base == 0x1A || base == 0x1B;
            const bool area = base == 0x05 || base == 0x1B;
            const size_t p = at + 1 + (is3d ? 2 : 0);
            TFormulaRef ref;
            if (is3d)
                sheetsOf(Word(tokens, at + 1), ref);
            else
                ref.Sheet = formulaSheet;
            ref.IsArea = area;
            ref.NamesSheet = is3d;
            const size_t row1 = p, row2 = area ? p + 2 : p, col1 = area ? p + 4 : p + 2, col2 = area ? p + 6 : p + 2;
            ref.Row1 = Word(tokens, row1) + 1;
            ref.Row2 = Word(tokens, row2) + 1;
            const uint16_t c1 = Word(tokens, col1), c2 = Word(tokens, col2);
            ref.Col1 = (c1 & 0xFF) + 1;
            ref.Col2 = (c2 & 0xFF) + 1;
            ref.Col1Relative = (c1 & 0x4000) != 0;
            ref.Row1Relative = (c1 & 0x8000) != 0;
            ref.Col2Relative = (c2 & 0x4000) != 0;
            ref.Row2Relative = (c2 & 0x8000) != 0;
            const TFormulaRef before = ref;
            const bool kept = change(ref);
            const size_t payload = area ? 8 : 4;
            if (!kept || ref.Row1 < 1 || ref.Row2 > kMaxRows || ref.Col1 < 1 || ref.Col2 > kMaxCols ||
                ref.Row1 > ref.Row2 || ref.Col1 > ref.Col2 || (ref.Sheet != before.Sheet && !onSheets(ref.Sheet)) ||
                (ref.LastSheet != before.LastSheet && ref.LastSheet >= 0 &&
                 (!onSheets(ref.LastSheet) || ref.LastSheet <= ref.Sheet))) {
                // A lost reference becomes a plain #REF! of its class, without a sheet that may be
                // gone. The engine writes no jump offsets, so tokens may shrink.
                tokens[at] = uint8_t((id & 0x60) | (area ? 0x0B : 0x0A));
                std::fill(tokens.begin() + std::ptrdiff_t(at + 1), tokens.begin() + std::ptrdiff_t(at + 1 + payload),
                          0);
                if (is3d) {
                    tokens.erase(tokens.begin() + std::ptrdiff_t(at + 1 + payload),
                                 tokens.begin() + std::ptrdiff_t(at + size));
                    end -= size - 1 - payload;
                }
                changed = true;
                at += 1 + payload;
                continue;
            }
            if (ref.Row1 != before.Row1 || ref.Row2 != before.Row2 || ref.Col1 != before.Col1 ||
                ref.Col2 != before.Col2) {
                SetWord(tokens, row1, uint16_t(ref.Row1 - 1));
                if (area) SetWord(tokens, row2, uint16_t(ref.Row2 - 1));
                SetWord(tokens, col1, uint16_t((c1 & 0xC000) | (ref.Col1 - 1)));
                if (area) SetWord(tokens, col2, uint16_t((c2 & 0xC000) | (ref.Col2 - 1)));
                changed = true;
            }
            // A reference that names another sheet than the one its formula is written on needs
            // the sheet in its token; one moved onto that sheet goes without.
            // A range of sheets names them whatever the sheet.
            const bool sheetsMoved = ref.Sheet != before.Sheet || ref.LastSheet != before.LastSheet;
            const bool needs3d = ref.Sheet != target || ref.LastSheet >= 0 || (is3d && !sheetsMoved);
            if (needs3d != is3d || (is3d && sheetsMoved)) {
                std::vector<uint8_t> token;
                token.push_back(uint8_t((id & 0x60) | (needs3d ? (area ? 0x1B : 0x1A) : (area ? 0x05 : 0x04))));
                if (needs3d)
                    PutWord(token,
                            ref.LastSheet >= 0 ? SheetRangeIndex(ref.Sheet, ref.LastSheet) : SheetIndex(ref.Sheet));
                token.insert(token.end(), tokens.begin() + std::ptrdiff_t(p),
                             tokens.begin() + std::ptrdiff_t(p + payload));
                tokens.erase(tokens.begin() + std::ptrdiff_t(at), tokens.begin() + std::ptrdiff_t(at + size));
                tokens.insert(tokens.begin() + std::ptrdiff_t(at), token.begin(), token.end());
                end = end - size + token.size();
                changed = true;
                at += token.size();
                continue;
            }
        }
        at += size;
    }
    formula.TokenLength = uint16_t(end);
    return changed;
}

}  // namespace ov::grid
