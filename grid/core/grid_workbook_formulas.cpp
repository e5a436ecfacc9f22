// TGridWorkbook: formulas read by the engine, calculated, and their references kept on the cells
// they name when cells move.
#include "grid/core/grid_workbook.h"

#include <algorithm>
#include <iterator>

#include "grid/core/polish_collation.h"
#include "platform/core/unicode.h"

namespace ov::grid {

namespace {

// Moves one line range [first, last] of a reference for count lines inserted (count > 0) at
// line at, or deleted (count < 0) from line at on; false when the reference loses its cells.
bool MoveLines(int32_t& first, int32_t& last, bool area, int32_t at, int32_t count, int32_t limit)
{
    if (count > 0) {
        if (first >= at) first += count;
        if (last >= at) last += count;
        if (first > limit) return false;
        if (last > limit) {
            if (!area) return false;
            last = limit;
        }
        return true;
    }
    const int32_t gone1 = at, gone2 = at - count - 1;
    if (first >= gone1 && last <= gone2) return false;
    if (first > gone2)
        first += count;
    else if (first >= gone1)
        first = gone1;
    if (last > gone2)
        last += count;
    else if (last >= gone1)
        last = gone1 - 1;
    return first <= last;
}

}  // namespace

TFormulaContext& TGridWorkbook::Context() const
{
    std::vector<std::u16string> sheetNames;
    sheetNames.reserve(sheets_.size());
    for (const auto& s : sheets_) sheetNames.push_back(s->Name);
    if (!context_ || !context_->Matches(sheetNames, names_))
        context_ = std::make_unique<TFormulaContext>(settings_, sheetNames, names_);
    return *context_;
}

std::u16string TGridWorkbook::NormalizeFormula(std::u16string_view text, int32_t row, int32_t col) const
{
    if (!text.empty() && text[0] == u'=') text.remove_prefix(1);
    // A typed formula names the functions the library computes; one read from a file may name
    // others.
    TFormulaContext& context = Context();
    context.SetOnlyKnownFunctions(!importing_);
    try {
        std::u16string normal = context.Normalize(text, active_, row, col);
        context.SetOnlyKnownFunctions(false);
        return normal;
    } catch (...) {
        context.SetOnlyKnownFunctions(false);
        throw;
    }
}

void TGridWorkbook::EnsureCalculated() const
{
    if (!hasFormulas_) return;
    if (uncalculated_ || (autoRecalc_ && (!recalculation_ || !changes_.Empty()))) Calculate();
}

void TGridWorkbook::CalculateForSave() const
{
    if (hasFormulas_ && (uncalculated_ || !recalculation_ || !changes_.Empty())) Calculate();
}

void TGridWorkbook::Recalc()
{
    CommitPendingEdits();
    changes_.All = true;
    Calculate();
}

void TGridWorkbook::RecordEdit(int32_t sheet, int32_t row, int32_t col)
{
    if (autoRecalc_) opening_ = false;
    if (Reading()) {
        // A file's cell: its formulas' results are the file's; the mirror is made anew.
        recalculation_.reset();
        return;
    }
    changes_.Edited.push_back({sheet, row, col});
}

void TGridWorkbook::RecordMove(const TGridCellPlace& place, bool along)
{
    if (autoRecalc_) opening_ = false;
    if (Reading()) {
        recalculation_.reset();
        return;
    }
    (along ? changes_.Along : changes_.Moved).push_back(place);
}

void TGridWorkbook::CalculateAll()
{
    if (!Reading()) changes_.All = true;
}

void TGridWorkbook::CalculateChanges() const
{
    if (hasFormulas_ && (!changes_.Edited.empty() || !changes_.Restored.empty() || !changes_.Moved.empty() ||
                         !changes_.Along.empty()))
        Calculate();
}

void TGridWorkbook::Calculate() const
{
    // Results are a cache of the cells: the sheets are reached through their owning pointers.
    std::vector<TGridSheet*> sheets;
    for (const auto& s : sheets_) sheets.push_back(s.get());
    if (recalculation_ && !changes_.All) {
        // Only cells changed since the last calculation: their dependents are calculated again.
        recalculation_->Apply(sheets, changes_);
    } else {
        bool any = false;
        for (const auto& s : sheets_)
            for (const auto& [r, cells] : s->Rows)
                for (const auto& [c, cell] : cells) any = any || cell.Kind == ECellKind::Formula;
        recalculation_.reset();
        // Formulas calculated after the opening are likely to be again: they keep their tokens.
        if (any)
            recalculation_ =
                std::make_unique<TGridRecalculation>(settings_, sheets, names_, !opening_, date1904_, changes_);
        hasFormulas_ = any;
    }
    changes_ = {};
    uncalculated_ = false;
    if (recalculation_) {
        std::vector<TGridRecalculation::TDropped> dropped = recalculation_->TakeDropped();
        if (Clipboard().CutFrom == this && cutCount_ == changeCount_)
            cutDropped_.insert(cutDropped_.end(), std::make_move_iterator(dropped.begin()),
                               std::make_move_iterator(dropped.end()));
    }
}

void TGridWorkbook::RewriteFormulas(const TTokenChange& change, const std::function<void(TFormulaContext&)>& beforeDecode,
                                    const TUnreadFormula& unread)
{
    struct TChanged {
        TCell* Cell;  // null for a name
        size_t Name;
        int32_t Sheet, Row, Col;
        TFormulaTokens Tokens;
    };
    TFormulaContext& context = Context();
    std::vector<TChanged> changed;
    // scope: the sheet whose names the text sees.
    auto visit = [&](TCell* cell, size_t name, int32_t sheet, int32_t scope, int32_t row, int32_t col,
                     std::u16string_view text) {
        if (!text.empty() && text[0] == u'=') text.remove_prefix(1);
        try {
            TFormulaTokens tokens = context.Encode(text, scope);
            if (change(sheet, row, col, tokens, context)) changed.push_back({cell, name, sheet, row, col, tokens});
        } catch (const std::exception&) {
            // A formula the engine cannot read names nothing it could move; the caller may still
            // look at its text.
            if (cell && unread) unread(sheet, row, col, *cell);
        }
    };
    if (hasFormulas_) {
        for (size_t i = 0; i < sheets_.size(); ++i)
            for (auto& [r, cells] : sheets_[i]->Rows)
                for (auto& [c, cell] : cells)
                    if (cell.Kind == ECellKind::Formula) visit(&cell, 0, int32_t(i), int32_t(i), r, c, cell.Text);
    }
    for (size_t n = 0; n < names_.size(); ++n) visit(nullptr, n, -1, names_[n].Sheet - 1, 0, 0, names_[n].RefersTo);
    if (beforeDecode) beforeDecode(context);
    for (TChanged& item : changed) {
        std::u16string text;
        try {
            text = context.Decode(item.Tokens, item.Sheet, item.Row, item.Col);
        } catch (const std::exception&) {
            continue;
        }
        if (item.Cell) {
            sheets_[size_t(item.Sheet)]->Changes.Mark(item.Row);
            item.Cell->Text = u"=" + text;
            item.Cell->SetKept(nullptr);
        } else {
            std::u16string& refersTo = names_[item.Name].RefersTo;
            const bool equals = !refersTo.empty() && refersTo[0] == u'=';
            refersTo = (equals ? u"=" : u"") + text;
        }
    }
    // New texts of the same results (a renamed sheet): the mirror is made anew; the callers
    // that move or delete the cells the formulas read record those themselves.
    if (!changed.empty()) recalculation_.reset();
}

void TGridWorkbook::MoveReferences(bool vertical, int32_t first, int32_t count, int32_t band1, int32_t band2)
{
    const int32_t edited = active_;
    // Formulas that read deleted cells read something changed.
    std::vector<TGridCellPlace> lost;
    RewriteFormulas([&](int32_t sheet, int32_t row, int32_t col, TFormulaTokens& tokens, TFormulaContext& context) {
        bool loses = false;
        const bool changed = context.ChangeReferences(tokens, sheet, [&](TFormulaRef& ref) {
            if (ref.Sheet != edited) return true;
            const int32_t across1 = vertical ? ref.Col1 : ref.Row1, across2 = vertical ? ref.Col2 : ref.Row2;
            if (across1 < band1 || across2 > band2) return true;
            int32_t& line1 = vertical ? ref.Row1 : ref.Col1;
            int32_t& line2 = vertical ? ref.Row2 : ref.Col2;
            loses = loses || (count < 0 && line1 <= first - count - 1 && line2 >= first);
            if (!ref.IsArea) {
                bool kept = MoveLines(line1, line2, false, first, count, vertical ? kMaxRows : kMaxCols);
                line2 = line1;
                return kept;
            }
            return MoveLines(line1, line2, true, first, count, vertical ? kMaxRows : kMaxCols);
        });
        if (loses && sheet >= 0) lost.push_back({sheet, row, col});
        return changed;
    });
    for (const TGridCellPlace& p : lost) RecordEdit(p.Sheet, p.Row, p.Col);
}

void TGridWorkbook::CopyFormula(TCell& cell, int32_t row, int32_t col, int32_t rows, int32_t cols, int32_t fromSheet)
{
    TFormulaContext& context = Context();
    try {
        TFormulaTokens tokens = context.Encode(std::u16string_view(cell.Text).substr(1), active_);
        bool changed = MoveRelativeReferences(context, tokens, active_, rows, cols);
        if (fromSheet >= 0 && fromSheet != active_)
            changed = context.ChangeReferences(
                          tokens, fromSheet, [](TFormulaRef&) { return true; }, active_) ||
                changed;
        if (changed) cell.Text = u"=" + context.Decode(tokens, active_, row, col);
    } catch (const std::exception&) {
        // A formula the engine cannot read here could not be read where it was copied either:
        // it stays as it is.
    }
    FormulaLanded(cell);
}

void TGridWorkbook::FormulaLanded(TCell& cell)
{
    // Wherever it came from, the formula is an ordinary one where it lands, calculated as one.
    cell.ResultKind = ECellKind::Empty;
    cell.SetResult({});
    cell.FileResult = false;
    hasFormulas_ = true;
    uncalculated_ = true;
    recalculation_.reset();
}

bool TGridWorkbook::OtherWorld(const TGridClip& clip) const
{
    if (clip.Names != names_ || clip.SheetNames.size() != sheets_.size()) return true;
    for (size_t i = 0; i < sheets_.size(); ++i)
        if (clip.SheetNames[i] != sheets_[i]->Name) return true;
    return false;
}

bool TGridWorkbook::LoseMissingSheets(TFormulaTokens& tokens, int32_t sheet,
                                      const std::vector<std::u16string>& sheetNames, TFormulaContext& source) const
{
    auto here = [&](int32_t n) {
        if (n < 0 || size_t(n) >= sheetNames.size()) return false;
        for (const auto& s : sheets_)
            if (SamePolishIgnoringCase(s->Name, sheetNames[size_t(n)])) return true;
        return false;
    };
    // A plain reference names the sheet the formula stands on, here the one pasted on; one to
    // another workbook stays as it is.
    return source.ChangeReferences(tokens, sheet, [&](TFormulaRef& ref) {
        if (!ref.NamesSheet || ref.Sheet < 0) return true;
        return here(ref.Sheet) && (ref.LastSheet < 0 || here(ref.LastSheet));
    });
}

void TGridWorkbook::TakeNames(const TGridClip& clip, TFormulaContext& source)
{
    // The names the copied formulas use, then the names those names use, each once.
    std::vector<bool> needed(clip.Names.size(), false);
    std::vector<size_t> pending;
    auto use = [&](std::u16string_view text, int32_t sheet) {
        if (!text.empty() && text[0] == u'=') text.remove_prefix(1);
        try {
            for (size_t n : source.NamesIn(source.Encode(text, sheet)))
                if (n < needed.size() && !needed[n]) {
                    needed[n] = true;
                    pending.push_back(n);
                }
        } catch (const std::exception&) {
            // Unreadable there too: it names nothing to take.
        }
    };
    for (const TCell& cell : clip.Cells)
        if (cell.Kind == ECellKind::Formula) use(cell.Text, clip.Sheet);
    while (!pending.empty()) {
        const TGridName& name = clip.Names[pending.back()];
        pending.pop_back();
        use(name.RefersTo, name.Sheet - 1);
    }
    for (size_t n = 0; n < clip.Names.size(); ++n) {
        if (!needed[n]) continue;
        const TGridName& name = clip.Names[n];
        // A name the formulas find here already is the one they read here.
        const bool known = std::any_of(names_.begin(), names_.end(), [&](const TGridName& own) {
            return (own.Sheet == 0 || own.Sheet == active_ + 1) && ov::ToUpper(own.Name) == ov::ToUpper(name.Name);
        });
        if (known) continue;
        std::u16string refersTo = name.RefersTo;
        const bool equals = !refersTo.empty() && refersTo[0] == u'=';
        try {
            TFormulaTokens tokens = source.Encode(std::u16string_view(refersTo).substr(equals ? 1 : 0), name.Sheet - 1);
            if (LoseMissingSheets(tokens, name.Sheet - 1, clip.SheetNames, source))
                refersTo = (equals ? u"=" : u"") + source.Decode(tokens, -1, 0, 0);
        } catch (const std::exception&) {
            // A definition the engine cannot read stands for #NAME? here as it does there.
        }
        names_.push_back({name.Name, refersTo, name.Sheet == 0 ? 0 : active_ + 1});
        NameChanged(name.Name);
    }
}

void TGridWorkbook::PasteFormula(TCell& cell, int32_t row, int32_t col, int32_t rows, int32_t cols,
                                 const TGridClip& clip, TFormulaContext& source)
{
    try {
        TFormulaTokens tokens = source.Encode(std::u16string_view(cell.Text).substr(1), clip.Sheet);
        MoveRelativeReferences(source, tokens, clip.Sheet, rows, cols);
        LoseMissingSheets(tokens, clip.Sheet, clip.SheetNames, source);
        const std::u16string text = source.Decode(tokens, clip.Sheet, row, col);
        cell.Text = u"=" + Context().Normalize(text, active_, row, col);
        FormulaLanded(cell);
        return;
    } catch (const std::exception&) {
    }
    // Never a formula this workbook cannot read (nor save): what it showed where it was copied.
    const ECellKind shown = cell.ResultKind;
    const std::u16string result = cell.Result();
    cell.SetResult({});
    cell.SetKept(nullptr);
    cell.SetArray({});
    cell.ResultKind = ECellKind::Empty;
    cell.FileResult = false;
    cell.Kind = shown == ECellKind::Formula ? ECellKind::Empty : shown;
    cell.Text = shown == ECellKind::Text || shown == ECellKind::Error ? result : std::u16string();
    if (shown != ECellKind::Number) cell.Number = 0;
    if (shown != ECellKind::Boolean) cell.Boolean = false;
}

bool MoveRelativeReferences(TFormulaContext& context, TFormulaTokens& tokens, int32_t sheet, int32_t rows,
                            int32_t cols)
{
    return context.ChangeReferences(tokens, sheet, [&](TFormulaRef& ref) {
        if (ref.Row1Relative) ref.Row1 += rows;
        if (ref.Col1Relative) ref.Col1 += cols;
        if (!ref.IsArea) {
            ref.Row2 = ref.Row1;
            ref.Col2 = ref.Col1;
            return true;
        }
        if (ref.Row2Relative) ref.Row2 += rows;
        if (ref.Col2Relative) ref.Col2 += cols;
        return true;
    });
}

}  // namespace ov::grid
