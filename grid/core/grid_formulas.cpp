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

uint8_t ErrorNumberOfText(const std::u16string& text)
{
    for (uint8_t n = xls::errNull; n <= xls::errNA; ++n)
        if (xls::ErrorNumberToText(n) == text) return n;
    return xls::errValue;
}

}  // namespace

TFormulaContext::TFormulaContext(const ov::TFormatSettings& settings, const std::vector<std::u16string>& sheetNames,
                                 const std::vector<TGridName>& names)
    : book_(std::make_unique<xls::TXLSWorkbook>()), sheetNames_(sheetNames), names_(names)
{
    book_->FormulaHandler().SetFormatSettings(settings);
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
    for (const TGridName& name : names) {
        if (name.Name.size() > 255 || name.Sheet < 0 || name.Sheet > int32_t(sheetNames.size())) continue;
        internal.ReadName(NameRecord(name.Name, name.Sheet, {}), xls::xvExcel97, 1200);
        registered.push_back(&name);
    }
    for (size_t i = 0; i < registered.size(); ++i) {
        std::vector<uint8_t> tokens;
        try {
            tokens = Encode(WithoutEquals(registered[i]->RefersTo), registered[i]->Sheet - 1);
        } catch (const std::exception&) {
            tokens = {0x1C, 0x1D};  // the error constant #NAME?
        }
        xls::TInternalName& defined = internal.Item(int32_t(i));
        defined.TokenLength = uint16_t(tokens.size());
        defined.Formula = std::move(tokens);
    }
}

TFormulaContext::~TFormulaContext() = default;

void TFormulaContext::RenameSheet(int32_t sheet, const std::u16string& name)
{
    book_->GetSheet(sheet).SetName(name);
    sheetNames_[size_t(sheet)] = name;
}

std::vector<uint8_t> TFormulaContext::Encode(std::u16string_view text, int32_t sheet)
{
    if (text.empty()) throw EGridError("Błąd w formule: formuła jest pusta");
    book_->FormulaHandler().SetNameSheet(sheet);
    try {
        return book_->FormulaHandler().EncodeFormula(text, 0, 1800);
    } catch (const std::exception& e) {
        throw EGridError(EncodeMessage(e.what()));
    }
}

std::u16string TFormulaContext::Decode(const std::vector<uint8_t>& tokens, int32_t sheet, int32_t row, int32_t col)
{
    try {
        return book_->FormulaHandler().DecodeFormulaAt(tokens, tokens.size(), sheet, col - 1, row - 1);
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
    // The engine adds the external-sheet entry of a sheet when a formula first names it.
    std::u16string quoted = u"'";
    for (char16_t c : sheetNames_.at(size_t(sheet))) {
        quoted += c;
        if (c == u'\'') quoted += c;
    }
    const std::vector<uint8_t> tokens = Encode(quoted + u"'!A1");
    if (tokens.size() < 3 || (tokens[0] & 0x1F) != 0x1A) throw EGridError("Błąd w formule: odwołanie do arkusza");
    return Word(tokens, 1);
}

bool TFormulaContext::ChangeReferences(std::vector<uint8_t>& tokens, int32_t formulaSheet, const TRefChange& change,
                                       std::optional<int32_t> targetSheet)
{
    const int32_t target = targetSheet.value_or(formulaSheet);
    const auto& external = book_->FormulaHandler().ExternalNames();
    auto sheetOf = [&](uint16_t index) -> int32_t {
        if (index >= external.ExtSheetCount()) return -1;
        const xls::TExtSheet& entry = external.ExtSheet(index);
        if (entry.Book < 0 || entry.Book >= external.SupBookCount() || external.SupBook(entry.Book).Kind != xls::sbSelf)
            return -1;
        return entry.FirstSheet;
    };
    bool changed = false;
    for (size_t at = 0; at < tokens.size();) {
        const size_t size = xlsrec::TokenSize(tokens.data(), at, tokens.size());
        const uint8_t id = tokens[at];
        const uint8_t base = id & 0x1F;
        if (id >= 0x20 && (base == 0x04 || base == 0x05 || base == 0x1A || base == 0x1B)) {
            const bool is3d = base == 0x1A || base == 0x1B;
            const bool area = base == 0x05 || base == 0x1B;
            const size_t p = at + 1 + (is3d ? 2 : 0);
            TFormulaRef ref;
            ref.Sheet = is3d ? sheetOf(Word(tokens, at + 1)) : formulaSheet;
            ref.IsArea = area;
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
                ref.Row1 > ref.Row2 || ref.Col1 > ref.Col2 ||
                (ref.Sheet != before.Sheet && (ref.Sheet < 0 || ref.Sheet >= int32_t(sheetNames_.size())))) {
                // A lost reference becomes a plain #REF! of its class, without a sheet that may be
                // gone. The engine writes no jump offsets, so tokens may shrink.
                tokens[at] = uint8_t((id & 0x60) | (area ? 0x0B : 0x0A));
                std::fill(tokens.begin() + std::ptrdiff_t(at + 1), tokens.begin() + std::ptrdiff_t(at + 1 + payload),
                          0);
                if (is3d)
                    tokens.erase(tokens.begin() + std::ptrdiff_t(at + 1 + payload),
                                 tokens.begin() + std::ptrdiff_t(at + size));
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
            const bool needs3d = ref.Sheet != target || (is3d && ref.Sheet == before.Sheet);
            if (needs3d != is3d || (is3d && ref.Sheet != before.Sheet)) {
                std::vector<uint8_t> token;
                token.push_back(uint8_t((id & 0x60) | (needs3d ? (area ? 0x1B : 0x1A) : (area ? 0x05 : 0x04))));
                if (needs3d) PutWord(token, SheetIndex(ref.Sheet));
                token.insert(token.end(), tokens.begin() + std::ptrdiff_t(p),
                             tokens.begin() + std::ptrdiff_t(p + payload));
                tokens.erase(tokens.begin() + std::ptrdiff_t(at), tokens.begin() + std::ptrdiff_t(at + size));
                tokens.insert(tokens.begin() + std::ptrdiff_t(at), token.begin(), token.end());
                changed = true;
                at += token.size();
                continue;
            }
        }
        at += size;
    }
    return changed;
}

namespace {

// The order that calculates the formula cells an area covers before the formulas over it (the
// engine reads an area's cached values; single references it calculates itself). A depth-first
// walk with its own stack; a circle is cut where the walk meets it again.
template <typename TPending>
std::vector<size_t> CalculationOrder(const std::vector<TGridSheet*>& sheets, const std::vector<TPending>& formulas,
                                     const std::vector<std::vector<TFormulaRef>>& references)
{
    auto key = [](int32_t sheet, int32_t row, int32_t col) {
        return (uint64_t(uint32_t(sheet)) << 32) | (uint64_t(uint32_t(row)) << 9) | uint64_t(uint32_t(col));
    };
    std::unordered_map<uint64_t, size_t> indexOf;
    indexOf.reserve(formulas.size());
    for (size_t i = 0; i < formulas.size(); ++i)
        indexOf.emplace(key(formulas[i].Sheet, formulas[i].Row, formulas[i].Col), i);
    // The formula cells a formula's references cover.
    auto covered = [&](size_t formula) {
        std::vector<size_t> out;
        for (const TFormulaRef& ref : references[formula]) {
            const TGridSheet& sheet = *sheets[size_t(ref.Sheet)];
            for (auto row = sheet.Rows.lower_bound(ref.Row1); row != sheet.Rows.end() && row->first <= ref.Row2; ++row)
                for (auto cell = row->second.lower_bound(ref.Col1);
                     cell != row->second.end() && cell->first <= ref.Col2; ++cell)
                    if (cell->second.Kind == ECellKind::Formula)
                        out.push_back(indexOf.at(key(ref.Sheet, row->first - 1, cell->first - 1)));
        }
        return out;
    };
    enum : uint8_t { kNew, kOpen, kDone };
    std::vector<uint8_t> state(formulas.size(), kNew);
    std::vector<size_t> order;
    order.reserve(formulas.size());
    struct TFrame {
        size_t Formula;
        std::vector<size_t> Needs;
        size_t Next = 0;
    };
    std::vector<TFrame> stack;
    for (size_t start = 0; start < formulas.size(); ++start) {
        if (state[start] != kNew) continue;
        state[start] = kOpen;
        stack.push_back({start, covered(start)});
        while (!stack.empty()) {
            TFrame& top = stack.back();
            if (top.Next < top.Needs.size()) {
                const size_t need = top.Needs[top.Next++];
                if (state[need] == kNew) {
                    state[need] = kOpen;
                    stack.push_back({need, covered(need)});
                }
                continue;
            }
            state[top.Formula] = kDone;
            order.push_back(top.Formula);
            stack.pop_back();
        }
    }
    return order;
}

}  // namespace

void CalculateFormulas(const ov::TFormatSettings& settings, const std::vector<TGridSheet*>& sheets,
                       const std::vector<TGridName>& names)
{
    std::vector<std::u16string> sheetNames;
    for (const TGridSheet* s : sheets) sheetNames.push_back(s->Name);
    TFormulaContext context(settings, sheetNames, names);
    xls::TXLSWorkbook& book = context.Book();
    const int32_t format = book.DefaultCellFormat();
    struct TPending {
        int32_t Sheet;
        int32_t Row;
        int32_t Col;
        TCell* Cell;
    };
    std::vector<TPending> formulas;
    std::vector<std::vector<TFormulaRef>> references;  // of each formula
    for (size_t i = 0; i < sheets.size(); ++i) {
        xls::TSheet& mirror = book.GetSheet(int32_t(i));
        for (auto& [row, cells] : sheets[i]->Rows) {
            for (auto& [col, cell] : cells) {
                const int32_t r = row - 1, c = col - 1;
                switch (cell.Kind) {
                case ECellKind::Number:
                    mirror.AddFloat(c, r, cell.Number, format);
                    break;
                case ECellKind::Text:
                    mirror.AddString(c, r, cell.Text, format);
                    break;
                case ECellKind::Boolean:
                    mirror.AddBoolean(c, r, cell.Boolean, format);
                    break;
                case ECellKind::Error:
                    mirror.AddError(c, r, ErrorNumberOfText(cell.Text), format);
                    break;
                case ECellKind::Formula: {
                    std::vector<uint8_t> tokens;
                    try {
                        tokens = context.Encode(WithoutEquals(cell.Text), int32_t(i));
                    } catch (const std::exception&) {
                        mirror.AddError(c, r, xls::errValue, format);
                        cell.ResultKind = ECellKind::Error;
                        cell.Result = xls::ErrorNumberToText(xls::errValue);
                        break;
                    }
                    std::vector<TFormulaRef> refs;
                    try {
                        context.ChangeReferences(tokens, int32_t(i), [&](TFormulaRef& ref) {
                            if (ref.Sheet >= 0 && ref.Sheet < int32_t(sheets.size())) refs.push_back(ref);
                            return true;
                        });
                    } catch (const std::exception&) {
                        // The calculator reports what the walk cannot read.
                    }
                    references.push_back(std::move(refs));
                    const auto length = uint16_t(tokens.size());
                    mirror.AddNumberFormula(c, r, 0, xls::TFormulaBytes {std::move(tokens), length}, format);
                    formulas.push_back({int32_t(i), r, c, &cell});
                    break;
                }
                case ECellKind::Empty:
                    break;
                }
            }
        }
    }
    functions::InstallFunctions(book);
    xls::TFormulaCalculator calculator(book);
    for (size_t next : CalculationOrder(sheets, formulas, references)) {
        const TPending& p = formulas[next];
        xls::TSheet& mirror = book.GetSheet(p.Sheet);
        auto* cell = static_cast<xls::TFormulaCell*>(mirror.GetCell(p.Col, p.Row));
        if (!cell->Calculated) {
            try {
                calculator.CalculateCell(p.Sheet, p.Col, p.Row);
            } catch (const std::exception&) {
                // The cell where the engine gave up keeps an error; formulas reaching it read it.
                xls::TFormulaBytes bytes = cell->Formula();
                mirror.AddErrorFormula(p.Col, p.Row, xls::ErrorNumberToCode(xls::errValue), std::move(bytes), format);
                static_cast<xls::TFormulaCell*>(mirror.GetCell(p.Col, p.Row))->Calculated = true;
            }
            cell = static_cast<xls::TFormulaCell*>(mirror.GetCell(p.Col, p.Row));
        }
        TCell& target = *p.Cell;
        target.Result.clear();
        target.Number = 0;
        target.Boolean = false;
        switch (cell->CellType()) {
        case xls::ckNumberFormula:
            target.ResultKind = ECellKind::Number;
            target.Number = static_cast<xls::TNumberFormulaCell*>(cell)->Value;
            break;
        case xls::ckStringFormula:
            target.ResultKind = ECellKind::Text;
            target.Result = static_cast<xls::TStringFormulaCell*>(cell)->Value;
            break;
        case xls::ckBooleanFormula:
            target.ResultKind = ECellKind::Boolean;
            target.Boolean = static_cast<xls::TBooleanFormulaCell*>(cell)->Value;
            break;
        default:
            target.ResultKind = ECellKind::Error;
            target.Result = xls::ErrorNumberToText(cell->CellType() == xls::ckErrorFormula
                                                       ? static_cast<xls::TErrorFormulaCell*>(cell)->ErrorNumber
                                                       : uint8_t(xls::errValue));
            break;
        }
    }
}

}  // namespace ov::grid
