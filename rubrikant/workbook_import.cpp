#include "rubrikant/workbook_import.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "grid/core/grid_book.h"
#include "platform/core/unicode.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/bitmap_graphic.h"
#include "platform/gfx/metafile.h"
#include "rubrikant/file_objects.h"
#include "rubrikant/import_progress.h"
#include "rubrikant/number_format_locale.h"
#include "workbook/adapter/format_records.h"
#include "workbook/adapter/xls_adapter.h"
#include "workbook/reader/cell.h"
#include "workbook/reader/cell_format.h"
#include "workbook/reader/drawing_objects.h"
#include "workbook/reader/formula_handler.h"
#include "workbook/reader/formula_value.h"
#include "workbook/reader/internal_names.h"
#include "workbook/reader/record_ids.h"
#include "workbook/reader/xls_workbook.h"

namespace ov::rubrikant {

namespace {

using grid::EGridError;
using xlsrec::TAdapterFormat;
using xlsrec::TXlsRect;

// The row of the first sheet at which the grid is shown, so the user sees a large workbook early.
constexpr int32_t kEarlyShowRow = 2000;
constexpr int64_t kProgressEveryMs = 150;
// What the grid keeps of a value it refuses as too long.
constexpr size_t kShortenedText = 255;

int16_t ToInt16(int64_t v)
{
    return int16_t(std::clamp<int64_t>(v, 0, 32767));
}

bool EqualNoCase(const std::u16string& a, const std::u16string& b)
{
    return ov::ToLower(a) == ov::ToLower(b);
}

// The colour of a sheet's tab from its SHEETEXT record, a future record: after its 12-byte
// header and its size, a colour index in the low 7 bits (0x7F none). The grid's palette
// positions are the indexes 8-63; 0-7, fixed colours, are the default palette's first eight.
int32_t TabColor(xls::TSheet& sheet)
{
    constexpr uint16_t kSheetExt = 0x0862;
    constexpr size_t kColourAt = 16;
    const xls::TRecordStorageSheet& store = sheet.Store();
    for (int32_t i = 0; i < store.Count(); ++i) {
        const xls::TRecordBlock& record = store.Items(i);
        if (record.RecId != kSheetExt || record.Data.size() <= kColourAt) continue;
        const int32_t index = record.Data[kColourAt] & 0x7F;
        if (index < 8) return index + 1;
        return index < 8 + grid::kPaletteSize ? index - 7 : 0;
    }
    return 0;
}

// The options of a sheet's page setup as its file holds them; 0 without one.
uint16_t SetupOptions(xls::TSheet& sheet)
{
    constexpr size_t kOptionsAt = 10;
    const xls::TRecordBlock* setup = sheet.Store().DefaultRecord(xls::BIFF_SETUP);
    if (!sheet.Store().IsPlaced(xls::BIFF_SETUP) || !setup || setup->Data.size() < kOptionsAt + 2) return 0;
    return uint16_t(setup->Data[kOptionsAt] | setup->Data[kOptionsAt + 1] << 8);
}

std::string ProgressText(int32_t percent)
{
    if (percent < 0) return "Trwa ładowanie dokumentu... (Przytrzymaj klawisz ESC, aby przerwać ładowanie)";
    return "Trwa ładowanie dokumentu..." + std::to_string(percent) +
        "%. (Przytrzymaj klawisz ESC, aby przerwać ładowanie)";
}

}  // namespace

EImportFailed::EImportFailed(std::string cause) : ov::Exception(kImportFailedMessage), cause_(std::move(cause))
{
}

EImportFailed::EImportFailed(const std::string& message, std::string cause)
    : ov::Exception(message), cause_(std::move(cause))
{
}

EImportCancelled::EImportCancelled() : EImportFailed(kImportCancelled)
{
}

EImportRefused::EImportRefused(const std::string& message) : EImportFailed(message, message)
{
}

// One run of the copy: the counters and the per-row flags.
class TWorkbookImport::TCopy {
public:
    TCopy(TWorkbookImport& owner)
        : grid_(owner.grid_),
          reader_(owner.reader_),
          original_(owner.Original),
          fci_(owner.fci_),
          progress_(owner.progress_),
          settings_(owner.Settings),
          skipped_(owner.skippedSheets_)
    {
    }

    void Run(const std::string& fileName)
    {
        fci_.OpenFile(fileName);
        Copy();
    }

    void Run(TStream& workbookStream)
    {
        fci_.OpenWorkbookStream(workbookStream);
        Copy();
    }

    void Run(std::future<void>& opened)
    {
        opened.get();
        Copy();
    }

private:
    void Copy()
    {
        if (!fci_.GetIsLoaded()) return;
        const int32_t sheets = SetUpWorkbook();
        for (int32_t s = 1; s <= sheets; ++s)
            if (gridSheet_[size_t(s)] > 0) CopySheet(s);
        const int32_t active = activeSheet_ >= 1 && activeSheet_ <= sheets ? gridSheet_[size_t(activeSheet_)] : 0;
        grid_.SetSheet(std::max(1, active));
    }

    int32_t SetUpWorkbook()
    {
        grid_.SetShowEditBar(true);
        // The grid's 56 positions are the file's colours 8-63; 0-7 are fixed ones it has not.
        for (int32_t i = 1; i <= grid::kPaletteSize; ++i) grid_.SetPaletteEntry(i, int32_t(reader_.GetPalette(i + 7)));
        const int32_t sheets = std::max(0, fci_.GetSheetCount());
        // Chart, macro and dialog sheets hold nothing the grid can: they stay out of it (and so
        // out of what it saves), and the opening says which. A file of no worksheet at all
        // keeps them as empty sheets rather than open as nothing.
        gridSheet_.assign(size_t(sheets) + 1, 0);
        int32_t kept = 0;
        for (int32_t s = 1; s <= sheets; ++s)
            if (fci_.File().IsWorksheet(s)) gridSheet_[size_t(s)] = ++kept;
        if (kept == 0)
            for (int32_t s = 1; s <= sheets; ++s) gridSheet_[size_t(s)] = ++kept;
        grid_.SetNumSheets(std::max(1, kept));
        activeSheet_ = fci_.GetActiveSheet();
        formatCount_ = fci_.GetFormatListCount();
        if (formatCount_ > 0) {
            TAdapterFormat f;
            fci_.GetFormatList(0, f);
            grid_.SetDefaultFont(f.Font.Name, ToInt16(f.Font.Height / 20));
        }
        total_ = 0;
        // Every sheet has its name before the first cell: a formula may refer to a later sheet.
        std::vector<std::u16string> names(size_t(kept) + 1);
        for (int32_t s = 1; s <= sheets; ++s) {
            fci_.SetActiveSheet(s);
            if (gridSheet_[size_t(s)] == 0) {
                skipped_.push_back(fci_.GetActiveSheetName());
                continue;
            }
            names[size_t(gridSheet_[size_t(s)])] = fci_.GetActiveSheetName();
            total_ += int64_t(std::max(0, fci_.GetMaxRow())) * std::max(0, fci_.GetMaxCol());
        }
        NameSheets(names);
        AlignSheets(sheets);
        grid_.SetDate1904(xls::TWorkbookData(reader_.Store()).GetDate1904());
        CopyNames(sheets);
        return sheets;
    }

    // The grid's new sheets are Arkusz1…N, and a sheet cannot take a name another still has: the
    // file's Arkusz2, Arkusz1 would meet the second sheet's name at the first. Every sheet first
    // takes a name none of the file's has, then its own.
    void NameSheets(const std::vector<std::u16string>& names)
    {
        const auto inFile = [&](const std::u16string& name) {
            return std::any_of(names.begin(), names.end(), [&](const std::u16string& n) { return EqualNoCase(n, name); });
        };
        int32_t free = 0;
        for (int32_t g = 1; g < int32_t(names.size()); ++g) {
            if (!inFile(grid_.GetSheetName(g))) continue;
            std::u16string spare;
            do spare = u"~" + ov::Utf8ToUtf16(std::to_string(++free));
            while (inFile(spare));
            grid_.SetSheetName(g, spare);
        }
        for (int32_t g = 1; g < int32_t(names.size()); ++g) {
            try {
                grid_.SetSheetName(g, names[size_t(g)]);
            } catch (const EGridError&) {
                std::string text = kSheetNameRefused;
                text.replace(text.find("%s"), 2, ov::Utf16ToUtf8(names[size_t(g)]));
                throw EImportRefused(text);
            }
        }
    }

    // The defined names, before any formula that may use them. The names of macro functions are
    // not names a grid formula uses; they are kept for the save, as are a sheet's built-in names
    // (print areas and titles), under the texts formulas write them with.
    void CopyNames(int32_t sheets)
    {
        xls::TFormulaHandler& handler = reader_.FormulaHandler();
        // Functions the file calls as an add-in's, to be called so again.
        const xls::TExternalNames& external = handler.ExternalNames();
        for (int32_t b = 0; b < external.SupBookCount(); ++b) {
            const xls::TSupBook& book = external.SupBook(b);
            if (book.Kind != xls::sbAddIn) continue;
            for (const auto& name : book.Names) {
                try {
                    grid_.DefineFunctionName(name->NameText(), 0, false, true);
                } catch (const EGridError&) {
                    // An add-in name the grid refuses is called as the grid calls such names.
                }
            }
        }
        const xls::TInternalNames& names = handler.InternalNames();
        for (int32_t i = 0; i < names.Count(); ++i) {
            const xls::TInternalName& name = names.Item(i);
            if (name.Name.empty() || (name.BuiltIn() && name.SheetIndex == 0)) continue;
            if (name.Options & xls::nameFunction) {
                // Not a name a formula reads, but the one its calls of the function go through:
                // saved as the file had it.
                try {
                    grid_.DefineFunctionName(name.Name, name.Options, name.TokenLength > 0, false);
                } catch (const EGridError&) {
                    // A name the grid refuses is written as the grid writes function names.
                }
                continue;
            }
            // A name of a sheet left out goes with it.
            if (name.SheetIndex > sheets || (name.SheetIndex > 0 && gridSheet_[name.SheetIndex] == 0)) continue;
            std::u16string text;
            try {
                text = handler.DecodeFormula(name.Formula, name.TokenLength);
            } catch (const std::exception&) {
                continue;  // tokens no reader understands name nothing a formula could use
            }
            try {
                grid_.DefineName(name.FormulaText(), u"=" + text,
                                 name.SheetIndex > 0 ? gridSheet_[name.SheetIndex] : 0);
            } catch (const EGridError&) {
                // A name the grid refuses leaves its formulas with #NAME?; the cells still come.
            }
        }
    }

    // The reader keeps no sheet of some kinds the import component counts: an empty sheet put
    // in its place keeps the two lists in step. The walk ends at the component's count, so
    // names that never match cannot grow the list without end.
    void AlignSheets(int32_t sheets)
    {
        if (sheets <= reader_.Sheets().Count()) return;
        for (int32_t i = 1; i <= reader_.Sheets().Count() && i <= sheets; ++i) {
            fci_.SetActiveSheet(i);
            if (!EqualNoCase(reader_.GetSheet(i - 1).Name(), fci_.GetActiveSheetName())) reader_.Sheets().Insert(i - 1);
        }
    }

    void CopySheet(int32_t s)
    {
        fci_.SetActiveSheet(s);
        grid_.SetSheet(gridSheet_[size_t(s)]);
        arrays_.clear();
        CopySheetSettings();
        xls::TSheet* sheet = s - 1 < reader_.Sheets().Count() ? &reader_.GetSheet(s - 1) : nullptr;
        if (sheet) CopySheetLook(*sheet);
        const int32_t maxRow = std::min(fci_.GetMaxRow(), grid::kMaxRows);
        const int32_t maxCol = std::min(fci_.GetMaxCol(), grid::kMaxCols);
        // The cells decide how far a row goes: a file may declare fewer columns than it holds.
        const int32_t lastCol = std::min(std::max(sheet ? sheet->GetLastCol() + 1 : 0, maxCol), grid::kMaxCols);
        for (int32_t r = 1; r <= maxRow; ++r) {
            rowWantsAutoHeight_ = false;
            rowEmpty_ = true;
            for (int32_t c = 1; c <= lastCol; ++c) CopyCell(s, sheet, r, c);
            if (rowWantsAutoHeight_ && !rowEmpty_) FitRowHeight(r, maxCol);
        }
        CopyOtherColumnWidths(maxRow >= 1 ? lastCol + 1 : 1);
        // The copy went through every cell: the sheet opens at its first, where its view is.
        grid_.SetActiveCell(1, 1);
        if (gridSheet_[size_t(s)] == 1) ShowGrid();
        if (sheet) CopyObjects(*sheet, s - 1);
    }

    // The columns right of the cells keep the sheet's widths too, where they differ from the
    // grid's own.
    void CopyOtherColumnWidths(int32_t firstCol)
    {
        for (int32_t c = std::max(1, firstCol); c <= grid::kMaxCols; ++c) {
            const int16_t width = ToInt16(fci_.GetColumnWidth(c));
            if (width != grid_.GetColWidth(c)) grid_.SetColWidth(c, width);
        }
    }

    void CopySheetSettings()
    {
        grid_.SetShowGridLines(fci_.GetShowGridLines());
        grid_.SetPrintHCenter(fci_.GetPrintHCentered());
        grid_.SetPrintVCenter(fci_.GetPrintVCentered());
        grid_.SetPrintGridLines(fci_.GetPrintGridLines());
        grid_.SetPrintRowHeading(fci_.GetPrintHeadings());
        grid_.SetPrintColHeading(fci_.GetPrintHeadings());
        grid_.SetPrintHeader(fci_.GetPageHeader());
        grid_.SetPrintFooter(fci_.GetPageFooter());
        grid_.SetPrintLeftMargin(fci_.GetMarginLeft());
        grid_.SetPrintRightMargin(fci_.GetMarginRight());
        grid_.SetPrintTopMargin(fci_.GetMarginTop());
        grid_.SetPrintBottomMargin(fci_.GetMarginBottom());
        if (!fci_.GetPrintNoOrientation()) grid_.SetPrintLandscape(fci_.GetPrintLandscape());
        grid_.SetPrintLeftToRight(fci_.GetPrintLeftToRight());
        grid_.SetPrintNoColor(fci_.GetPrintNoColor());
        if (!fci_.GetPrintNoPrinterData()) {
            try {
                grid_.SetPrintScale(ToInt16(fci_.GetPrintScale()), fci_.GetPrintFitToPage(),
                                    ToInt16(fci_.GetPrintFitWidth()), ToInt16(fci_.GetPrintFitHeight()));
            } catch (const EGridError&) {
                // A scale the grid does not take leaves its own; the cells matter more.
            }
        }
    }

    // How the file shows the sheet, the tab's colour, and the options of its page setup, kept
    // for the save.
    void CopySheetLook(xls::TSheet& sheet)
    {
        const int32_t g = grid_.GetSheet();
        // The grid counts the states as the file does: visible 0, hidden 1, very hidden 2.
        grid_.SetSheetVisibility(g,
                                 sheet.Hidden <= xls::hsVeryHidden ? grid::ESheetVisibility(sheet.Hidden)
                                                                   : grid::ESheetVisibility::Visible);
        grid_.SetSheetTabColor(g, TabColor(sheet));
        grid_.SetPrintFileOptions(SetupOptions(sheet));
    }

    void ShowGrid()
    {
        grid_.SetVisible(true);
        grid_.SetRepaint(true);
        grid_.Refresh();
        grid_.SetRepaint(false);
        progress_.GridShown();
    }

    void CountCell(int32_t s)
    {
        ++counter_;
        const int64_t now = progress_.Tick();
        if (now < lastTick_ + kProgressEveryMs) return;
        lastTick_ = now;
        int32_t percent = -1;
        if (total_ > 0)
            percent = int32_t(std::clamp<int64_t>(std::llround(double(counter_) * 100.0 / double(total_)), 0, 100));
        progress_.Progress(ProgressText(percent), percent, gridSheet_[size_t(s)] == 1);
    }

    void CopyCell(int32_t s, xls::TSheet* sheet, int32_t r, int32_t c)
    {
        if (gridSheet_[size_t(s)] == 1 && r == kEarlyShowRow && c == 1) ShowGrid();
        CountCell(s);
        if (progress_.CancelRequested()) throw EImportCancelled();
        const xlsrec::TXlsCellValue cell = fci_.GetCellValueX(r, c);
        const bool hasValue = !std::holds_alternative<std::monostate>(cell.Value);
        const bool hasFormat = cell.XF >= 0 && cell.XF < formatCount_;
        // A cell the file does not hold needs no call: a damaged used range of 65536 rows by
        // 256 columns then costs the walk, not sixteen million grid calls.
        if (cell.IsFormula || hasValue || hasFormat) grid_.SetActiveCell(r, c);
        const int32_t kind = sheet && (cell.IsFormula || hasValue) ? sheet->GetCellType(c - 1, r - 1) : xls::ckNone;
        if (cell.IsFormula) {
            rowEmpty_ = false;
            CopyFormula(s, sheet, r, c, cell.Value, kind);
            // "Always calculate", as the file's record says, for the save to write again.
            if (cell.FormulaOptions & 0x0001) grid_.SetAlwaysCalc(true);
        } else if (hasValue) {
            EnterValue(r, c, cell.Value, kind == xls::ckError);
            rowEmpty_ = false;
        }
        if (r == 1) grid_.SetColWidth(c, ToInt16(fci_.GetColumnWidth(c)));
        if (c == 1) grid_.SetRowHeight(r, FileRowHeight(r));
        if (hasFormat) CopyFormat(sheet, r, c, cell.XF, hasValue);
    }

    void CopyFormula(int32_t s, xls::TSheet* sheet, int32_t r, int32_t c, const xlsrec::TVariant& cached,
                     int32_t kind)
    {
        grid::TGridBook::TCachedResult result;
        if (const bool* b = std::get_if<bool>(&cached)) {
            result.Kind = grid::ECellKind::Boolean;
            result.Boolean = *b;
        } else if (const double* d = std::get_if<double>(&cached)) {
            result.Kind = grid::ECellKind::Number;
            result.Number = *d;
        } else if (const std::u16string* t = std::get_if<std::u16string>(&cached)) {
            result.Kind = kind == xls::ckErrorFormula ? grid::ECellKind::Error : grid::ECellKind::Text;
            result.Text = *t;
        }
        if (kind == xls::ckArrayFormula && CopyArrayFormula(*sheet, r, c)) {
            // The element of the result the original file holds, where the suite's copy (which
            // may cache array elements as numbers only) came from one.
            xls::TSheet* original = OriginalSheet(s, *sheet);
            if (!(original && ArrayResult(*original, r, c, result))) ArrayResult(*sheet, r, c, result);
            grid_.SetFileResult(result);
            return;
        }
        try {
            if (!sheet) throw EGridError("no formula text");
            // The original file's text, where it differs from the converted copy's, when the
            // grid reads it (the copy may name sheets as the suite read them).
            const std::u16string text = sheet->GetFormulaText(c - 1, r - 1);
            std::u16string own;
            if (xls::TSheet* original = OriginalSheet(s, *sheet)) own = OriginalFormula(*original, r, c, result);
            if (!own.empty() && own != text) {
                try {
                    grid_.SetImportedFormula(own, {});
                    grid_.SetImportedFormula(own, result);
                    return;
                } catch (const EGridError&) {
                    // Not read: the copy's text follows.
                }
            }
            // A formula the grid cannot calculate keeps its text and the result the file holds.
            grid_.SetImportedFormula(text, result);
            return;
        } catch (const std::exception&) {
            // Not even its text can be kept: the result the file holds stays.
        }
        if (!std::holds_alternative<std::monostate>(cached)) EnterValue(r, c, cached, kind == xls::ckErrorFormula);
    }

    // The text of the formula the original file holds in a cell, and the result it holds for it
    // into result (the suite's copy may hold one of its own calculating, as an error for a
    // function only the file's program knows); empty, and result unchanged, when the original
    // holds no formula there.
    static std::u16string OriginalFormula(xls::TSheet& original, int32_t r, int32_t c,
                                          grid::TGridBook::TCachedResult& result)
    {
        try {
            const xls::TCell* cell = original.GetCell(c - 1, r - 1);
            grid::TGridBook::TCachedResult own;
            if (const auto* number = dynamic_cast<const xls::TNumberFormulaCell*>(cell)) {
                own.Kind = grid::ECellKind::Number;
                own.Number = number->Value;
            } else if (const auto* text = dynamic_cast<const xls::TStringFormulaCell*>(cell)) {
                own.Kind = grid::ECellKind::Text;
                own.Text = text->Value;
            } else if (const auto* boolean = dynamic_cast<const xls::TBooleanFormulaCell*>(cell)) {
                own.Kind = grid::ECellKind::Boolean;
                own.Boolean = boolean->Value;
            } else if (const auto* error = dynamic_cast<const xls::TErrorFormulaCell*>(cell)) {
                own.Kind = grid::ECellKind::Error;
                own.Text = xls::ErrorNumberToText(error->ErrorNumber);
            } else {
                return {};
            }
            std::u16string formula = original.GetFormulaText(c - 1, r - 1);
            result = own;
            return formula;
        } catch (const std::exception&) {
            return {};  // the original's formula cannot be decoded: the copy's stands
        }
    }

    // The element of an array formula's result a sheet holds in a cell (an error as an error, not
    // as its text); false, and result unchanged, when the cell is no cell of an array.
    static bool ArrayResult(xls::TSheet& sheet, int32_t r, int32_t c, grid::TGridBook::TCachedResult& result)
    {
        const auto* cell = dynamic_cast<const xls::TArrayFormulaCell*>(sheet.GetCell(c - 1, r - 1));
        if (!cell) return false;
        const xls::TFormulaValue& value = cell->Value;
        grid::TGridBook::TCachedResult own;
        switch (value.Kind) {
        case xls::fvFloat:
            own.Kind = grid::ECellKind::Number;
            own.Number = value.Float;
            break;
        case xls::fvString:
            own.Kind = grid::ECellKind::Text;
            own.Text = value.String;
            break;
        case xls::fvBoolean:
            own.Kind = grid::ECellKind::Boolean;
            own.Boolean = value.Boolean;
            break;
        case xls::fvError:
            own.Kind = grid::ECellKind::Error;
            own.Text = xls::ErrorNumberToText(value.Error);
            break;
        default:
            return false;
        }
        result = own;
        return true;
    }

    // The original's sheet of the copy's sheet s: the one of the same name, or the only one of a
    // workbook of one sheet (a file of a version before 5 names none).
    xls::TSheet* OriginalSheet(int32_t s, xls::TSheet& sheet)
    {
        if (!original_) return nullptr;
        const int32_t count = original_->Sheets().Count();
        if (count == 1 && reader_.Sheets().Count() == 1 && s == 1) return &original_->GetSheet(0);
        for (int32_t i = 0; i < count; ++i)
            if (EqualNoCase(original_->GetSheet(i).Name(), sheet.Name())) return &original_->GetSheet(i);
        return nullptr;
    }

    // A cell of an array formula: its range is made an array at its first cell (which comes first
    // in the walk); true when the cell is part of an array the grid holds.
    bool CopyArrayFormula(xls::TSheet& sheet, int32_t r, int32_t c)
    {
        const auto* cell = static_cast<const xls::TArrayFormulaCell*>(sheet.GetCell(c - 1, r - 1));
        const std::vector<uint8_t>& record = cell->ArrayRecord();
        if (record.size() < 6) return false;
        const int32_t row1 = (record[0] | (record[1] << 8)) + 1, row2 = (record[2] | (record[3] << 8)) + 1;
        const int32_t col1 = record[4] + 1, col2 = record[5] + 1;
        if (r < row1 || r > row2 || c < col1 || c > col2 || row2 > grid::kMaxRows || col2 > grid::kMaxCols)
            return false;
        if (r != row1 || c != col1) {
            for (const xlsrec::TXlsRect& a : arrays_)
                if (a.Top == row1 && a.Left == col1 && a.Bottom == row2 && a.Right == col2) return true;
            return false;
        }
        try {
            grid_.SetArrayFormula(row2, col2, sheet.GetFormulaText(c - 1, r - 1));
        } catch (const EGridError&) {
            return false;  // each cell goes in as a formula of its own
        }
        arrays_.push_back({col1, row1, col2, row2});
        return true;
    }

    // Each kind through the member that keeps it as it is: a text stays a text even when it
    // reads as a number or a formula, a number is not rounded through its text.
    void EnterValue(int32_t r, int32_t c, const xlsrec::TVariant& value, bool isError)
    {
        try {
            if (const bool* b = std::get_if<bool>(&value)) {
                grid_.SetEntry(*b ? u"PRAWDA" : u"FAŁSZ");
            } else if (const double* d = std::get_if<double>(&value)) {
                grid_.SetCellNumber(r, c, *d);
            } else if (const std::u16string* t = std::get_if<std::u16string>(&value)) {
                EnterText(*t, isError);
            }
        } catch (const EGridError&) {
            // A value the grid refuses leaves the cell empty; the rest of the workbook still comes.
        }
    }

    void EnterText(const std::u16string& text, bool isError)
    {
        try {
            if (text.empty())
                grid_.SetEmptyText();
            else if (isError)
                grid_.SetEntry(text);
            else
                grid_.SetText(text);
        } catch (const EGridError& e) {
            if (std::string_view(e.what()) != grid::kStringTooLong) throw;
            grid_.SetText(text.substr(0, kShortenedText));
        }
    }

    // The file's format of an XF index, read once: the cells of a format share it.
    const TAdapterFormat& FileFormat(int32_t xf)
    {
        if (fileFormats_.empty()) fileFormats_.resize(size_t(formatCount_));
        std::optional<TAdapterFormat>& f = fileFormats_[size_t(xf)];
        if (!f) fci_.GetFormatList(xf, f.emplace());
        return *f;
    }

    // A number format code in the user's locale, made once for each code.
    const std::u16string& LocaleCode(const std::u16string& code)
    {
        auto it = localeCodes_.find(code);
        if (it == localeCodes_.end()) it = localeCodes_.emplace(code, NumberFormatForLocale(code, settings_)).first;
        return it->second;
    }

    // What decides the grid format a cell of the file gets: the cells that share it share the
    // grid's format, made once through the setters for the first of them.
    struct TFormatKey {
        int32_t Xf;  // the import component's format
        int32_t ReaderFormat;  // the reader's (its number format and fill), -1 for no cell
        int32_t HAlign;  // the alignment after merges
        uint32_t Before;  // the grid format the cell had (an entry may have given it one)
        auto operator<=>(const TFormatKey&) const = default;
    };

    void CopyFormat(xls::TSheet* sheet, int32_t r, int32_t c, int32_t xf, bool hasValue)
    {
        const TAdapterFormat& f = FileFormat(xf);
        const xls::TCell* cell = sheet ? sheet->GetCell(c - 1, r - 1) : nullptr;
        TXlsRect m;
        fci_.GetCellMergedBounds(r, c, m);
        rowWantsAutoHeight_ = rowWantsAutoHeight_ || m.Bottom > m.Top || f.Wrap || fci_.GetAutoRowHeight(r);
        const int32_t h = HorizontalAlignment(f, r, c, m, hasValue);
        const TFormatKey key {xf, cell ? cell->GetFormatIndex() : -1, h, grid_.GetCellFormatId()};
        if (auto known = gridFormats_.find(key); known != gridFormats_.end()) {
            grid_.SetCellFormatId(known->second);
            return;
        }
        // The built-in dates and times (14-22) show in the system's form whatever code the
        // writing program put beside them; the grid's save writes that form back by its number.
        const int32_t index = cell ? cell->Format().GetNumberFormatIndex() : -1;
        const std::u16string builtIn = index >= 14 && index <= 22 ? xlsrec::BuiltInFormat(index) : std::u16string();
        const std::u16string& code = builtIn.empty() ? f.Format : builtIn;
        if (!code.empty()) {
            try {
                grid_.SetNumberFormat(LocaleCode(code));
            } catch (const EGridError&) {
                // A code the grid cannot read: the cell shows its value in the general form.
            }
        }
        CopyFont(f);
        CopyFill(cell);
        grid_.SetAlignment(int16_t(h + 1), f.Wrap && h != 6, int16_t(std::min(f.VAlign + 1, 3)), 0);
        CopyBorders(f);
        gridFormats_.emplace(key, grid_.GetCellFormatId());
    }

    void CopyFont(const TAdapterFormat& f)
    {
        int32_t ci = f.Font.ColorIndex;
        if (ci < 1 || ci > xlsrec::TXLSImport::GetColorPaletteCount()) ci = 1;
        // The grid draws no symbol font: its letters would show as Latin ones anyway.
        const std::u16string name = f.Font.Name == u"Symbol" ? u"Arial" : f.Font.Name;
        grid_.SetFont(name, ToInt16(f.Font.Height / 20), f.Font.Style & 1, f.Font.Style & 2, f.Font.Underline != 0,
                      f.Font.Style & 4, int32_t(fci_.GetColorPalette(uint8_t(ci))), false, false);
    }

    // A fill colour index names one of the reader's 65 colours; 64 is the automatic
    // foreground (black), anything above it the automatic background (white).
    int32_t FillColor(int32_t index) const
    {
        index %= 128;
        if (index < 64) return int32_t(reader_.GetPalette(index));
        return index == 64 ? 0x000000 : 0xFFFFFF;
    }

    void CopyFill(const xls::TCell* cell)
    {
        if (!cell) {
            grid_.SetPattern(0, FillColor(0), FillColor(0));
            return;
        }
        grid_.SetPattern(cell->GetFillPattern(), FillColor(cell->GetFillPatternForeColor()),
                         FillColor(cell->GetFillPatternBackColor()));
    }

    // The file's horizontal alignment (0 general .. 6 centre across), as the cell shows it in a
    // merge: an empty cell inside one shows as its first column does.
    int32_t HorizontalAlignment(const TAdapterFormat& f, int32_t r, int32_t c, const TXlsRect& m, bool hasValue)
    {
        const bool acrossColumns = m.Right > m.Left;
        int32_t h = f.HAlign;
        if (!hasValue && acrossColumns && c > m.Left && c <= m.Right) {
            const int32_t xf = fci_.GetCellFormat(r, m.Left);
            if (xf >= 0 && xf < formatCount_) h = FileFormat(xf).HAlign;
        }
        if ((h == 2 || h == 3) && acrossColumns) h = 6;
        return h;
    }

    void CopyBorders(const TAdapterFormat& f)
    {
        if (f.Left.Style == 0 && f.Right.Style == 0 && f.Top.Style == 0 && f.Bottom.Style == 0) return;
        auto color = [&](int32_t i) {
            return i >= 1 && i <= xlsrec::TXLSImport::GetColorPaletteCount() ? int32_t(fci_.GetColorPalette(uint8_t(i)))
                                                                             : 0;
        };
        auto style = [](int32_t s) { return int16_t(std::clamp(s, 0, 7)); };
        grid_.SetBorder(-1, style(f.Left.Style), style(f.Right.Style), style(f.Top.Style), style(f.Bottom.Style), 0, 0,
                        color(f.Left.ColorIndex), color(f.Right.ColorIndex), color(f.Top.ColorIndex),
                        color(f.Bottom.ColorIndex));
    }

    // The height a row takes from the file. A row the file sizes automatically at the default
    // height (give or take the writer's rounding: 256 twips for 12.8 points) gets none of its
    // own, so that it grows with the wrapped text typed into it; any other keeps its height.
    int16_t FileRowHeight(int32_t r)
    {
        constexpr int16_t kDefaultHeight = 255, kRounding = 5;
        const int16_t stored = ToInt16(fci_.GetRowHeight(r));
        return fci_.GetAutoRowHeight(r) && std::abs(stored - kDefaultHeight) <= kRounding ? kDefaultHeight : stored;
    }

    // A row with wrapped or merged cells grows to its text, but never below its stored height.
    void FitRowHeight(int32_t r, int32_t maxCol)
    {
        const int32_t lastCol = std::max(1, maxCol);
        grid_.SetRowHeightAuto(r, 1, r, lastCol, true);
        const int16_t stored = FileRowHeight(r);
        if (grid_.GetRowHeight(r) < stored) {
            grid_.SetRowHeightAuto(r, 1, r, lastCol, false);
            grid_.SetRowHeight(r, stored);
        }
    }

    // The sheet's objects in the order the drawing holds them, the topmost last: its pictures
    // and what else the grid holds of them.
    void CopyObjects(xls::TSheet& sheet, int32_t index)
    {
        try {
            xls::TDrwPictures& pictures = sheet.DrawingObjects().Pictures;
            std::map<const xls::TShape*, xls::TDrwPicture*> pictureOf;
            for (int32_t i = 0; i < pictures.Count(); ++i) pictureOf[pictures.Items(i).Shape()] = &pictures.Items(i);
            const xls::TExternalNames& names = reader_.FormulaHandler().ExternalNames();
            const xls::TShapeGroup& patriarch = sheet.Drawing().Patriarch();
            for (int32_t i = 0; i < patriarch.Count(); ++i) {
                const xls::TShape& shape = patriarch.Shapes(i);
                if (auto picture = pictureOf.find(&shape); picture != pictureOf.end()) {
                    CopyPicture(*picture->second);
                    pictureOf.erase(picture);
                } else if (const std::optional<TFileObject> object = FileObject(shape, index, names)) {
                    CreateFileObject(grid_, *object);
                }
            }
            // A picture the drawing holds elsewhere than at its top still shows, above the rest.
            for (int32_t i = 0; i < pictures.Count(); ++i)
                if (pictureOf.count(pictures.Items(i).Shape())) CopyPicture(pictures.Items(i));
        } catch (const std::exception&) {
            // An object that cannot be placed ends this sheet's objects; its cells are all there.
        }
    }

    void CopyPicture(xls::TDrwPicture& picture)
    {
        if (!picture.Shape()) return;
        const int64_t id = picture.PictureId();
        xls::TMSOPictures& store = reader_.MSOPictures();
        if (id < 1 || id > store.Count()) return;
        const xls::TMSOPicture& stored = store.GetItem(int32_t(id - 1));
        std::vector<uint8_t> bytes;
        int32_t width = 0, height = 0;
        switch (stored.Kind()) {
        case xls::pkEMF:
        case xls::pkWMF: {
            ov::TMetafile metafile;
            if (stored.Compressed() || !stored.LoadIntoMetafile(metafile)) return;
            bytes = stored.Data();
            width = metafile.Width(), height = metafile.Height();
            break;
        }
        case xls::pkJPEG:
        case xls::pkPNG:
        case xls::pkDIB: {
            ov::TBitmap bitmap;
            if (!stored.LoadIntoBitmap(bitmap)) return;
            // The store keeps a bitmap without the file header the grid reads it by.
            bytes = stored.Kind() == xls::pkDIB ? ov::DIBToBMPFile(stored.Data()) : stored.Data();
            width = bitmap.Width(), height = bitmap.Height();
            break;
        }
        default:
            return;
        }
        // The anchor counts cells from 0, the grid from 1.
        const float x1 = float(picture.Col1() + 1 + picture.Col1Offset());
        const float y1 = float(picture.Row1() + 1 + picture.Row1Offset());
        const float x2 = float(picture.Col2() + 1 + picture.Col2Offset());
        const float y2 = float(picture.Row2() + 1 + picture.Row2Offset());
        int32_t objectId = 0;
        constexpr int32_t kAnisotropic = 8;
        grid_.CreatePictureObject(x1, y1, x2, y2, objectId, bytes, kAnisotropic, width, height);
    }

    grid::TGridBook& grid_;
    xls::TXLSWorkbook& reader_;
    xls::TXLSWorkbook* original_;
    xlsrec::TXLSImport& fci_;
    TImportProgress& progress_;
    const ov::TFormatSettings& settings_;
    int32_t activeSheet_ = 1;
    int32_t formatCount_ = 0;
    int64_t total_ = 0;
    int64_t counter_ = 0;
    int64_t lastTick_ = 0;
    bool rowWantsAutoHeight_ = false;
    bool rowEmpty_ = true;
    std::vector<xlsrec::TXlsRect> arrays_;  // the array ranges of the sheet being copied
    std::vector<std::optional<TAdapterFormat>> fileFormats_;  // by XF index, as read
    std::map<std::u16string, std::u16string> localeCodes_;  // file's code -> the locale's
    std::map<TFormatKey, uint32_t> gridFormats_;  // made so far
    std::vector<int32_t> gridSheet_;  // the grid's sheet of each of the file's (from 1), 0 left out
    std::vector<std::u16string>& skipped_;
};

TWorkbookImport::TWorkbookImport(grid::TGridBook& grid, xls::TXLSWorkbook& reader, xlsrec::TXLSImport& fci,
                                 TImportProgress& progress)
    : grid_(grid), reader_(reader), fci_(fci), progress_(progress)
{
}

// Any failure of the copy is the import's; a cancel stays one.
template <class Source>
void TWorkbookImport::RunFrom(Source& source)
{
    skippedSheets_.clear();
    try {
        TCopy(*this).Run(source);
    } catch (const EImportFailed&) {
        throw;
    } catch (const std::exception& e) {
        throw EImportFailed(e.what());
    }
}

void TWorkbookImport::Run(const std::string& fileName)
{
    RunFrom(fileName);
}

void TWorkbookImport::Run(TStream& workbookStream)
{
    RunFrom(workbookStream);
}

void TWorkbookImport::Run(std::future<void>& opened)
{
    RunFrom(opened);
}

}  // namespace ov::rubrikant
