#include "grid/core/grid_recalculation.h"

#include <exception>

#include "grid/core/functions/function_table.h"
#include "platform/core/unicode.h"
#include "workbook/adapter/formula_walker.h"
#include "workbook/reader/cell.h"
#include "workbook/reader/formula_calculator.h"
#include "workbook/reader/xls_workbook.h"

namespace ov::grid {

namespace {

uint64_t Key(int32_t sheet, int32_t row, int32_t col)
{
    return (uint64_t(uint32_t(sheet)) << 32) | (uint64_t(uint32_t(row)) << 9) | uint64_t(uint32_t(col));
}

uint8_t ErrorNumberOfText(const std::u16string& text)
{
    for (uint8_t n = xls::errNull; n <= xls::errNA; ++n)
        if (xls::ErrorNumberToText(n) == text) return n;
    return xls::errValue;
}

std::u16string_view FormulaBody(std::u16string_view text)
{
    if (!text.empty() && text[0] == u'=') text.remove_prefix(1);
    return text;
}

// Whether a formula reads more than its references show: a volatile function, a defined name,
// or a reference over a range of sheets.
bool IsVolatile(const TFormulaTokens& formula, xls::TXLSWorkbook& book)
{
    const std::vector<uint8_t>& tokens = formula.Bytes;
    const size_t end = std::min<size_t>(formula.TokenLength, tokens.size());
    static constexpr uint16_t kVolatile[] = {
        63 /* RAND */,  74 /* NOW */, 221 /* TODAY */, 148 /* INDIRECT */, 78 /* OFFSET */,
        125 /* CELL */, 255 /* add-in */};
    const auto& external = book.FormulaHandler().ExternalNames();
    for (size_t at = 0; at < end;) {
        const size_t size = xlsrec::TokenSize(tokens.data(), at, end);
        if (size == 0) return true;
        const uint8_t id = tokens[at];
        const uint8_t base = id >= 0x20 ? uint8_t(id & 0x1F) : id;
        // A call of a fixed count of arguments takes 3 bytes, one of a variable count 4.
        if (id >= 0x20 && (base == 0x01 || base == 0x02) && at + (base == 0x01 ? 3 : 4) <= end) {
            const uint16_t number = base == 0x01 ? uint16_t(tokens[at + 1] | (tokens[at + 2] << 8))
                                                 : uint16_t((tokens[at + 2] | (tokens[at + 3] << 8)) & 0x7FFF);
            for (uint16_t v : kVolatile)
                if (number == v) return true;
        }
        if (id >= 0x20 && (base == 0x03 || base == 0x19)) return true;  // names
        if (id >= 0x20 && (base == 0x1A || base == 0x1B || base == 0x1C || base == 0x1D)) {
            const uint16_t index = uint16_t(tokens[at + 1] | (tokens[at + 2] << 8));
            if (index >= external.ExtSheetCount()) return true;
            const xls::TExtSheet& entry = external.ExtSheet(index);
            if (entry.FirstSheet != entry.LastSheet) return true;
        }
        at += size;
    }
    return false;
}

// Whether the engine's cell holds an error, for an array's cell its element.
bool GivesError(xls::TCell& cell)
{
    switch (cell.CellType()) {
    case xls::ckNumberFormula:
    case xls::ckStringFormula:
    case xls::ckBooleanFormula:
        return false;
    case xls::ckArrayFormula: {
        const xls::TFormulaValue& value = static_cast<xls::TArrayFormulaCell&>(cell).Value;
        return value.Kind != xls::fvFloat && value.Kind != xls::fvEmpty && value.Kind != xls::fvString &&
            value.Kind != xls::fvBoolean;
    }
    default:
        return true;
    }
}

// The file's result of a formula's cell as the engine's value.
xls::TFormulaValue FileValue(const TCell& cell)
{
    xls::TFormulaValue value;
    switch (cell.ResultKind) {
    case ECellKind::Text:
        value.SetString(cell.Result());
        break;
    case ECellKind::Boolean:
        value.SetBoolean(cell.Boolean);
        break;
    case ECellKind::Error:
        value.SetError(ErrorNumberOfText(cell.Result()));
        break;
    default:
        value.SetFloat(cell.Number);
        break;
    }
    return value;
}

}  // namespace

bool KeepsFileResult(bool readsChanged, bool gridGivesError)
{
    return !readsChanged && gridGivesError;
}

TGridRecalculation::TGridRecalculation(const ov::TFormatSettings& settings, const std::vector<TGridSheet*>& sheets,
                                       const std::vector<TGridName>& names, bool keepTokens, bool date1904,
                                       const TGridChanges& changes)
    : keepTokens_(keepTokens)
{
    std::vector<std::u16string> sheetNames;
    for (const TGridSheet* s : sheets) sheetNames.push_back(s->Name);
    context_ = std::make_unique<TFormulaContext>(settings, sheetNames, names);
    if (date1904) context_->Book().Store().SetWord(xls::BIFF_DATEMODE, 0, 1);
    caches_ = functions::InstallFunctions(context_->Book());
    // Room for every formula at once: the indexes grow without rehashing.
    size_t count = 0;
    for (const TGridSheet* s : sheets)
        for (const auto& [row, cells] : s->Rows)
            for (const auto& [col, cell] : cells) count += cell.Kind == ECellKind::Formula;
    formulas_.reserve(count);
    formulaAt_.reserve(count);
    cellReaders_.reserve(count);
    cellLinks_.reserve(count * 2);
    for (size_t i = 0; i < sheets.size(); ++i)
        for (auto& [row, cells] : sheets[i]->Rows)
            for (auto& [col, cell] : cells) Mirror(sheets, int32_t(i), row, col, &cell);
    // Hidden rows, for the subtotals that leave them out: ROW records with the hidden bit.
    for (size_t i = 0; i < sheets.size(); ++i) {
        xls::TXLSRows& rows = context_->Book().GetSheet(int32_t(i)).Rows();
        for (int32_t row : sheets[i]->HiddenRows) {
            if (row < 1 || row > 65536) continue;
            const auto r = uint16_t(row - 1);
            const uint8_t record[16] = {uint8_t(r), uint8_t(r >> 8), 0, 0, 0, 1, 0xFF, 0, 0, 0, 0, 0, 0x20, 0, 15, 0};
            rows.ReadRow(record);
        }
        rows.Sort();
    }
    // Formulas without a result yet, and those changes reach, are calculated; one holding its
    // file's result waits for a change that reaches it, or for every formula to be calculated.
    std::vector<uint8_t> reach(formulas_.size(), kNotReached);
    std::vector<uint32_t> list;
    ReachChanges(sheets, changes, reach, list);
    if (!changes.Edited.empty() || !changes.Restored.empty() || !changes.Moved.empty() || !changes.Along.empty())
        ReachVolatile(reach, list);
    for (uint32_t i = 0; i < formulas_.size(); ++i) {
        if (reach[i] != kNotReached) continue;
        const TFormula& f = formulas_[i];
        if (!changes.All && sheets[size_t(f.Sheet)]->Rows.at(f.Row + 1).at(f.Col + 1).FileResult) continue;
        reach[i] = kUnchanged;
        list.push_back(i);
    }
    Calculate(sheets, list, reach);
}

TGridRecalculation::~TGridRecalculation() = default;

void TGridRecalculation::Mirror(const std::vector<TGridSheet*>& sheets, int32_t sheetIndex, int32_t row, int32_t col,
                                TCell* cell)
{
    (void)sheets;
    xls::TXLSWorkbook& book = context_->Book();
    xls::TSheet& mirror = book.GetSheet(sheetIndex);
    const int32_t format = book.DefaultCellFormat();
    const int32_t r = row - 1, c = col - 1;
    mirror.Cells().PutCell(xls::CellKey(c, r), nullptr);
    if (!cell) return;
    switch (cell->Kind) {
    case ECellKind::Number:
        mirror.AddFloat(c, r, cell->Number, format);
        break;
    case ECellKind::Text:
        mirror.AddString(c, r, cell->Text, format);
        break;
    case ECellKind::Boolean:
        mirror.AddBoolean(c, r, cell->Boolean, format);
        break;
    case ECellKind::Error:
        mirror.AddError(c, r, ErrorNumberOfText(cell->Text), format);
        break;
    case ECellKind::Formula:
        AddFormula(sheetIndex, r, c, *cell);
        break;
    case ECellKind::Empty:
        break;
    }
}

void TGridRecalculation::MirrorResult(xls::TSheet& mirror, int32_t r, int32_t c, const TCell& cell)
{
    const int32_t format = context_->Book().DefaultCellFormat();
    switch (cell.ResultKind) {
    case ECellKind::Number:
        mirror.AddFloat(c, r, cell.Number, format);
        break;
    case ECellKind::Text:
        mirror.AddString(c, r, cell.Result(), format);
        break;
    case ECellKind::Boolean:
        mirror.AddBoolean(c, r, cell.Boolean, format);
        break;
    case ECellKind::Error:
        mirror.AddError(c, r, ErrorNumberOfText(cell.Result()), format);
        break;
    default:
        break;
    }
}

void TGridRecalculation::AddFormula(int32_t sheetIndex, int32_t r, int32_t c, TCell& cell)
{
    xls::TXLSWorkbook& book = context_->Book();
    xls::TSheet& mirror = book.GetSheet(sheetIndex);
    const int32_t format = book.DefaultCellFormat();
    TFormulaTokens tokens;
    bool reused = false;
    try {
        reused = cell.Kept() && context_->Reuse(*cell.Kept(), cell.Text, sheetIndex, tokens);
    } catch (const std::exception&) {
        reused = false;  // read from its text below
    }
    if (!reused) {
        cell.SetKept(nullptr);
        try {
            tokens = context_->Encode(FormulaBody(cell.Text), sheetIndex);
        } catch (const std::exception&) {
            if (cell.FileResult) {
                // A text the engine cannot read (a function it does not know the arguments of, a
                // name deleted since): what it reads cannot be traced, so no change reaches it,
                // and its file's result stands, as the value formulas reading the cell read.
                MirrorResult(mirror, r, c, cell);
                return;
            }
            cell.FileResult = false;
            mirror.AddError(c, r, xls::errValue, format);
            cell.ResultKind = ECellKind::Error;
            cell.SetResult(xls::ErrorNumberToText(xls::errValue));
            return;
        }
        if (keepTokens_) cell.SetKept(context_->Keep(cell.Text, tokens, sheetIndex));
    }
    TFormula formula {sheetIndex, r, c, false, true};
    const int32_t sheetCount = book.Sheets().Count();
    refs_.clear();
    try {
        context_->ChangeReferences(tokens, sheetIndex, [this, sheetCount](TFormulaRef& ref) {
            if (ref.Sheet >= 0 && ref.Sheet < sheetCount) refs_.push_back(ref);
            return true;
        });
        formula.Volatile = cell.AlwaysCalc || IsVolatile(tokens, book);
    } catch (const std::exception&) {
        formula.Volatile = true;  // the calculator reports what the walk cannot read
    }
    const auto index = uint32_t(formulas_.size());
    for (const TFormulaRef& ref : refs_) {
        if (ref.IsArea && (ref.Row1 != ref.Row2 || ref.Col1 != ref.Col2))
            AddAreaReader(ref, index);
        else
            Link(cellReaders_, cellLinks_, Key(ref.Sheet, ref.Row1 - 1, ref.Col1 - 1), index);
    }
    formulaAt_[Key(sheetIndex, r, c)] = index;
    formulas_.push_back(std::move(formula));
    if (cell.Array().Rows <= 0) {
        if (cell.FileResult)
            MirrorFileResult(mirror, r, c, cell, std::move(tokens));
        else
            mirror.AddNumberFormula(c, r, 0, std::move(tokens), format);
        return;
    }
    // A cell of an array: the ARRAY record of its range (rows, columns, options, chain, tokens),
    // through which the calculator spreads the result from the range's first cell.
    const int32_t row1 = r - cell.Array().Row, col1 = c - cell.Array().Col;
    const int32_t row2 = row1 + cell.Array().Rows - 1, col2 = col1 + cell.Array().Cols - 1;
    std::vector<uint8_t> record = {uint8_t(row1), uint8_t(row1 >> 8), uint8_t(row2), uint8_t(row2 >> 8),
                                   uint8_t(col1), uint8_t(col2), 0, 0, 0, 0, 0, 0,
                                   uint8_t(tokens.TokenLength), uint8_t(tokens.TokenLength >> 8)};
    record.insert(record.end(), tokens.Bytes.begin(), tokens.Bytes.end());
    const bool member = cell.Array().Row != 0 || cell.Array().Col != 0;
    // The file's element of the result, which formulas reading the cell read.
    xls::TFormulaValue value;
    if (cell.FileResult) value = FileValue(cell);
    mirror.AddArrayFormula(c, r, member, std::move(record), std::move(value), std::move(tokens), format);
    if (cell.FileResult) static_cast<xls::TFormulaCell*>(mirror.GetCell(c, r))->Calculated = true;
}

void TGridRecalculation::MirrorFileResult(xls::TSheet& mirror, int32_t r, int32_t c, const TCell& cell,
                                          TFormulaTokens tokens)
{
    const int32_t format = context_->Book().DefaultCellFormat();
    switch (cell.ResultKind) {
    case ECellKind::Text:
        mirror.AddStringFormula(c, r, cell.Result(), std::move(tokens), format);
        break;
    case ECellKind::Boolean:
        mirror.AddBooleanFormula(c, r, cell.Boolean, std::move(tokens), format);
        break;
    case ECellKind::Error:
        mirror.AddErrorFormula(c, r, xls::ErrorNumberToCode(ErrorNumberOfText(cell.Result())), std::move(tokens),
                               format);
        break;
    default:
        mirror.AddNumberFormula(c, r, cell.Number, std::move(tokens), format);
        break;
    }
    static_cast<xls::TFormulaCell*>(mirror.GetCell(c, r))->Calculated = true;
}

void TGridRecalculation::RemoveFormula(int32_t sheet, int32_t r, int32_t c)
{
    // Its index entries stay behind, dead: readers met later are skipped.
    auto it = formulaAt_.find(Key(sheet, r, c));
    if (it == formulaAt_.end()) return;
    formulas_[it->second].Live = false;
    formulaAt_.erase(it);
}

void TGridRecalculation::Link(std::unordered_map<uint64_t, uint32_t>& heads, std::vector<TLink>& links, uint64_t key,
                              uint32_t item)
{
    const auto [head, added] = heads.try_emplace(key, kEnd);
    links.push_back({item, head->second});
    head->second = uint32_t(links.size() - 1);
}

void TGridRecalculation::AddAreaReader(const TFormulaRef& ref, uint32_t formula)
{
    const auto [known, added] = areaAt_.try_emplace({ref.Sheet, ref.Row1, ref.Col1, ref.Row2, ref.Col2},
                                                    uint32_t(areaReaders_.size()));
    if (!added) {
        areaReaders_[known->second].Formulas.push_back(formula);
        return;
    }
    const auto at = uint32_t(areaReaders_.size());
    areaReaders_.push_back({ref.Sheet, ref.Row1, ref.Col1, ref.Row2, ref.Col2, {formula}});
    // Only the cells an area holds ever find it, so a reversed or empty area is listed nowhere.
    if (ref.Row1 < 1 || ref.Col1 < 1 || ref.Row1 > ref.Row2 || ref.Col1 > ref.Col2) return;
    // The area's rows as the fewest aligned runs of 2^level rows (at most two of each length),
    // so that a long area costs a few entries per column rather than one per block of rows.
    std::array<std::pair<int32_t, int32_t>, 2 * (kAreaLevels + 1)> runs;  // level, run
    size_t count = 0;
    int64_t low = ref.Row1 - 1, high = ref.Row2;
    for (int32_t level = 0; low < high && level <= kAreaLevels; ++level, low >>= 1, high >>= 1) {
        if (low & 1) runs[count++] = {level, int32_t(low++)};
        if (high & 1) runs[count++] = {level, int32_t(--high)};
    }
    const int64_t places = int64_t(count) * (int64_t(ref.Col2) - ref.Col1 + 1);
    if (ref.Row2 > (1 << kAreaLevels) || places > kAreaMostBlocks || ref.Col2 > 512) {
        wideAreas_.push_back(at);
        return;
    }
    for (size_t i = 0; i < count; ++i)
        for (int32_t col = ref.Col1 - 1; col < ref.Col2; ++col)
            Link(areasAt_, areaLinks_, RunKey(ref.Sheet, runs[i].first, runs[i].second, col), at);
}

uint64_t TGridRecalculation::RunKey(int32_t sheet, int32_t level, int32_t run, int32_t col)
{
    return (uint64_t(uint32_t(sheet)) << 40) | (uint64_t(uint32_t(level)) << 32) | (uint64_t(uint32_t(run)) << 10) |
        uint64_t(uint32_t(col));
}

void TGridRecalculation::Readers(int32_t sheet, int32_t row, int32_t col, std::vector<uint32_t>& out) const
{
    if (auto it = cellReaders_.find(Key(sheet, row, col)); it != cellReaders_.end())
        for (uint32_t link = it->second; link != kEnd; link = cellLinks_[link].Next)
            out.push_back(cellLinks_[link].Item);
    auto holding = [&](uint32_t at) {
        ++areaChecks_;
        const TAreaReaders& area = areaReaders_[at];
        if (area.Sheet == sheet && row + 1 >= area.Row1 && row + 1 <= area.Row2 && col + 1 >= area.Col1 &&
            col + 1 <= area.Col2)
            out.insert(out.end(), area.Formulas.begin(), area.Formulas.end());
    };
    if (row >= 0 && row < (1 << kAreaLevels) && col >= 0 && col < 512 && !areasAt_.empty())
        for (int32_t level = 0; level <= kAreaLevels; ++level)
            if (auto it = areasAt_.find(RunKey(sheet, level, row >> level, col)); it != areasAt_.end())
                for (uint32_t link = it->second; link != kEnd; link = areaLinks_[link].Next)
                    holding(areaLinks_[link].Item);
    for (uint32_t at : wideAreas_) holding(at);
}

void TGridRecalculation::Apply(const std::vector<TGridSheet*>& sheets, const TGridChanges& changes)
{
    // New contents first, so that the walk below sees new formulas and their references.
    for (const auto* cells : {&changes.Edited, &changes.Restored, &changes.Moved, &changes.Along})
        for (const TGridCellPlace& p : *cells) {
            RemoveFormula(p.Sheet, p.Row - 1, p.Col - 1);
            TGridSheet& sheet = *sheets[size_t(p.Sheet)];
            auto row = sheet.Rows.find(p.Row);
            TCell* cell = nullptr;
            if (row != sheet.Rows.end())
                if (auto c = row->second.find(p.Col); c != row->second.end()) cell = &c->second;
            Mirror(sheets, p.Sheet, p.Row, p.Col, cell);
        }
    areaChecks_ = 0;
    std::vector<uint8_t> reach(formulas_.size(), kNotReached);
    std::vector<uint32_t> reached;
    ReachChanges(sheets, changes, reach, reached);
    ReachVolatile(reach, reached);
    Calculate(sheets, reached, reach);
}

void TGridRecalculation::ReachChanges(const std::vector<TGridSheet*>& sheets, const TGridChanges& changes,
                                      std::vector<uint8_t>& reach, std::vector<uint32_t>& reached) const
{
    Reach(changes.Edited, kChanged, reach, reached);
    if (!changes.Moved.empty()) {
        std::vector<uint8_t> along(formulas_.size(), 0);
        for (const TGridCellPlace& p : changes.Along)
            if (auto it = formulaAt_.find(Key(p.Sheet, p.Row - 1, p.Col - 1)); it != formulaAt_.end())
                along[it->second] = 1;
        Reach(changes.Moved, kChanged, reach, reached, &along);
    }
    MarkRestored(sheets, changes.Restored, reach);
    Reach(changes.Restored, kUnchanged, reach, reached);
    Reach(changes.Along, kUnchanged, reach, reached);
}

void TGridRecalculation::Reach(const std::vector<TGridCellPlace>& cells, EReach how, std::vector<uint8_t>& reach,
                               std::vector<uint32_t>& reached, const std::vector<uint8_t>* along) const
{
    // Breadth first, from the cells, with a list of its own.
    const size_t first = reached.size();
    std::vector<uint32_t> next;
    auto add = [&](uint32_t index) {
        if (reach[index] != kNotReached || !formulas_[index].Live) return;
        reach[index] = how;
        reached.push_back(index);
    };
    // A formula moved along reads the same cells' values: the cells do not reach it themselves.
    auto addFromCell = [&](uint32_t index) {
        if (!along || !(*along)[index]) add(index);
    };
    for (const TGridCellPlace& p : cells) {
        if (auto it = formulaAt_.find(Key(p.Sheet, p.Row - 1, p.Col - 1)); it != formulaAt_.end())
            addFromCell(it->second);
        next.clear();
        Readers(p.Sheet, p.Row - 1, p.Col - 1, next);
        for (uint32_t index : next) addFromCell(index);
    }
    for (size_t at = first; at < reached.size(); ++at) {
        const TFormula& f = formulas_[reached[at]];
        next.clear();
        Readers(f.Sheet, f.Row, f.Col, next);
        for (uint32_t index : next) add(index);
    }
}

void TGridRecalculation::MarkRestored(const std::vector<TGridSheet*>& sheets, const std::vector<TGridCellPlace>& cells,
                                      std::vector<uint8_t>& reach) const
{
    // A formula restored with its file's result holds it as it was, nothing it reads having
    // changed since: only what reads it is calculated again. Other results a state holds may be
    // older than its cells (a block shared between states is taken once), and are calculated.
    for (const TGridCellPlace& p : cells)
        if (auto it = formulaAt_.find(Key(p.Sheet, p.Row - 1, p.Col - 1)); it != formulaAt_.end())
            if (reach[it->second] == kNotReached && sheets[size_t(p.Sheet)]->Rows.at(p.Row).at(p.Col).FileResult)
                reach[it->second] = kRestored;
}

void TGridRecalculation::ReachVolatile(std::vector<uint8_t>& reach, std::vector<uint32_t>& reached) const
{
    std::vector<TGridCellPlace> cells;
    for (uint32_t i = 0; i < formulas_.size(); ++i)
        if (formulas_[i].Volatile && formulas_[i].Live && reach[i] == kNotReached)
            cells.push_back({formulas_[i].Sheet, formulas_[i].Row + 1, formulas_[i].Col + 1});
    Reach(cells, kUnchanged, reach, reached);
}

void TGridRecalculation::Calculate(const std::vector<TGridSheet*>& sheets, const std::vector<uint32_t>& formulas,
                                   std::vector<uint8_t>& reach)
{
    std::vector<uint32_t> kept;
    CalculateOnce(sheets, formulas, reach, kept);
    lastCount_ = formulas.size();
    // The kept results are what their readers read: those are calculated again, and may keep
    // theirs in turn. A formula kept is never calculated again here, so this ends.
    std::vector<uint8_t> done(formulas_.size(), 0);
    while (!kept.empty()) {
        std::vector<TGridCellPlace> cells;
        for (uint32_t index : kept) {
            done[index] = 1;
            const TFormula& f = formulas_[index];
            cells.push_back({f.Sheet, f.Row + 1, f.Col + 1});
        }
        // Their readers, but for the kept ones, keep the mark they had; one not reached before
        // reads nothing changed.
        std::vector<uint8_t> marks(formulas_.size(), kNotReached);
        for (uint32_t i = 0; i < formulas_.size(); ++i)
            if (done[i]) marks[i] = kUnchanged;
        std::vector<uint32_t> readers;
        Reach(cells, kUnchanged, marks, readers);
        for (uint32_t index : readers)
            if (reach[index] == kNotReached) reach[index] = kUnchanged;
        kept.clear();
        CalculateOnce(sheets, readers, reach, kept);
        lastCount_ += readers.size();
    }
}

void TGridRecalculation::CalculateOnce(const std::vector<TGridSheet*>& sheets, const std::vector<uint32_t>& formulas,
                                       const std::vector<uint8_t>& reach, std::vector<uint32_t>& kept)
{
    xls::TXLSWorkbook& book = context_->Book();
    const int32_t format = book.DefaultCellFormat();
    auto mirrorCell = [&](const TFormula& f) {
        return static_cast<xls::TFormulaCell*>(book.GetSheet(f.Sheet).GetCell(f.Col, f.Row));
    };
    // Cells may have changed since the last calculation.
    caches_->Clear();
    // Every formula to calculate waits first: the calculator then takes the ones it reads
    // before them, whatever their order here, through its own work list.
    for (uint32_t index : formulas) mirrorCell(formulas_[index])->Calculated = false;
    xls::TFormulaCalculator calculator(book);
    for (uint32_t index : formulas) {
        const TFormula& f = formulas_[index];
        xls::TSheet& mirror = book.GetSheet(f.Sheet);
        xls::TFormulaCell* cell = mirrorCell(f);
        if (!cell->Calculated) {
            try {
                calculator.CalculateCell(f.Sheet, f.Col, f.Row);
            } catch (const std::exception&) {
                // The cell where the engine gave up keeps an error; formulas reaching it read it.
                xls::TFormulaBytes bytes = cell->Formula();
                mirror.AddErrorFormula(f.Col, f.Row, xls::ErrorNumberToCode(xls::errValue), std::move(bytes), format);
                static_cast<xls::TFormulaCell*>(mirror.GetCell(f.Col, f.Row))->Calculated = true;
            }
            cell = mirrorCell(f);
        }
        TCell& target = sheets[size_t(f.Sheet)]->Rows.at(f.Row + 1).at(f.Col + 1);
        if (target.FileResult) {
            if (KeepsFileResult(reach[index] == kChanged, GivesError(*cell))) {
                // The file's value stands, and is what its readers read.
                xls::TFormulaBytes tokens = cell->Formula();
                if (cell->CellType() == xls::ckArrayFormula)
                    static_cast<xls::TArrayFormulaCell*>(cell)->Value = FileValue(target);
                else
                    MirrorFileResult(book.GetSheet(f.Sheet), f.Row, f.Col, target, std::move(tokens));
                kept.push_back(index);
                continue;
            }
            // An ordinary formula from now on: a state for undo takes its row again.
            dropped_.push_back({{f.Sheet, f.Row + 1, f.Col + 1}, target});
            target.FileResult = false;
            sheets[size_t(f.Sheet)]->Changes.Mark(f.Row + 1);
        }
        target.SetResult({});
        target.Number = 0;
        target.Boolean = false;
        if (cell->CellType() == xls::ckArrayFormula) {
            // An element of an array's result.
            const xls::TFormulaValue& value = static_cast<xls::TArrayFormulaCell*>(cell)->Value;
            switch (value.Kind) {
            case xls::fvFloat:
                target.ResultKind = ECellKind::Number;
                target.Number = value.Float;
                break;
            case xls::fvEmpty:
                target.ResultKind = ECellKind::Number;
                break;
            case xls::fvString:
                target.ResultKind = ECellKind::Text;
                target.SetResult(value.String);
                break;
            case xls::fvBoolean:
                target.ResultKind = ECellKind::Boolean;
                target.Boolean = value.Boolean;
                break;
            default:
                target.ResultKind = ECellKind::Error;
                target.SetResult(xls::ErrorNumberToText(value.Kind == xls::fvError ? value.Error : uint8_t(xls::errValue)));
                break;
            }
            continue;
        }
        switch (cell->CellType()) {
        case xls::ckNumberFormula:
            target.ResultKind = ECellKind::Number;
            target.Number = static_cast<xls::TNumberFormulaCell*>(cell)->Value;
            break;
        case xls::ckStringFormula:
            target.ResultKind = ECellKind::Text;
            target.SetResult(static_cast<xls::TStringFormulaCell*>(cell)->Value);
            break;
        case xls::ckBooleanFormula:
            target.ResultKind = ECellKind::Boolean;
            target.Boolean = static_cast<xls::TBooleanFormulaCell*>(cell)->Value;
            break;
        default:
            target.ResultKind = ECellKind::Error;
            target.SetResult(xls::ErrorNumberToText(cell->CellType() == xls::ckErrorFormula
                                                       ? static_cast<xls::TErrorFormulaCell*>(cell)->ErrorNumber
                                                       : uint8_t(xls::errValue)));
            break;
        }
    }
}

}  // namespace ov::grid
