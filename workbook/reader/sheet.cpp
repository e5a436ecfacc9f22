// TSheet and TSheets: the workbook's sheets, each with its cells, store and the objects of its records.
#include "workbook/reader/sheet.h"

#include "platform/core/format_settings.h"
#include "platform/core/unicode.h"
#include "workbook/reader/flagged_string.h"
#include "workbook/reader/formula_calculator.h"
#include "workbook/reader/formula_handler.h"
#include "workbook/reader/xls_workbook.h"

#include <algorithm>

namespace ov::xls {

namespace {

// Builds sheets, fills and reads their cells, and keeps the list that owns them. The Add methods
// test the position, make a cell of one kind and hand it to Put; the readers fetch it through
// GetCell and branch on its kind before casting. String cells point at entries of the table held
// by TSheets, so sheets must go before that table is emptied. Handlers set in the sheet's
// constructor carry column and row format changes to the cells, and shapes to their collections.
// The used range and the workspace options are not fields but words of the sheet's record store.
constexpr int32_t kDefaultFormat = 15;

// Both sides are folded to upper case, so "data" and "Data" both compare as "DATA". SetName and
// FindByName share this test and so agree on what counts as the same name.
bool SameNameIgnoringCase(std::u16string_view a, std::u16string_view b)
{
    return WideUpperToString(a) == WideUpperToString(b);
}

}  // namespace

// store_ is passed to printSettings_ and selection_, so it must stay declared before them in the
// class: members are built in declaration order, whatever the order written here.
TSheet::TSheet(TSheets& owner, TSheetKind kind, int32_t id)
    : owner_(owner),
      kind_(kind),
      printSettings_(store_),
      columns_(owner.Owner().CellFormats()),
      rows_(owner.Owner().CellFormats()),
      selection_(store_),
      validations_(owner.Owner().FormulaHandler()),
      conditionalFormats_(owner.Owner().FormulaHandler())
{
    // Ids start at 0 and names at 1, so id 0 gives "Sheet1". The digits are plain ASCII, which
    // lets them be widened one by one to UTF-16.
    std::string number = std::to_string(id + 1);
    name_ = u"Sheet" + std::u16string(number.begin(), number.end());
    printSettings_.SetPaperSize(owner.Owner().DefaultPaperSize());
    printSettings_.Clear();
    // A column's or row's new format is passed on to its cells.
    columns_.OnFormatChange = [this](TCellFormat& format, int32_t col) { ApplyFormatToColumn(col, format.Index); };
    // The handlers capture this, which stays valid because a sheet can be neither copied nor
    // moved.
    rows_.OnFormatChange = [this](TCellFormat& format, int32_t row) { ApplyFormatToRow(row, format.Index); };
    TXLSWorkbook& book = owner.Owner();
    drawing_ = std::make_unique<TEscherDrawing>(&book.MSOPictures(), &book.Fonts());
    // RegisterShape uses all three collections made just below, so no shape may be reported before
    // they exist.
    drawing_->OnShape = [this](TShape& shape) { RegisterShape(shape); };
    drawingObjects_ = std::make_unique<TDrawingObjects>(drawing_.get(), &book.MSOPictures());
    controlObjects_ = std::make_unique<TControlObjects>(drawing_.get(), &book.NameLookup());
    charts_ = std::make_unique<TDrwCharts>(drawing_.get(), ChartContext());
}

// Each collection is offered the shape in turn and the first to return true ends the search:
// drawing objects, then charts, then controls.
void TSheet::RegisterShape(TShape& shape)
{
    // Lines, rectangles, groups and the like belong to no collection and stay in the drawing.
    if (!drawingObjects_->ShapeRead(shape) && !charts_->ShapeRead(shape)) controlObjects_->ShapeRead(shape);
}

TChartContext TSheet::ChartContext()
{
    TXLSWorkbook& book = owner_.Owner();
    return TChartContext {&book.FormulaHandler(), &book.Fonts(), &book.Palette()};
}

TSheet::~TSheet()
{
    // Cells, columns and rows give their formats back while the format list still lives.
    cells_.Clear();
}

TCellFormats& TSheet::Formats()
{
    return owner_.Owner().CellFormats();
}

int32_t TSheet::Index() const
{
    return owner_.IndexOf(*this);
}

void TSheet::SetName(const std::u16string& name)
{
    // Returning here also lets the loop below run over all sheets without leaving this one out,
    // since its own name can no longer match. Setting "DATA" on a sheet named "Data" keeps "Data".
    if (SameNameIgnoringCase(name, name_)) return;
    for (int32_t i = 0; i < owner_.Count(); ++i)
        if (SameNameIgnoringCase(owner_.GetItem(i).Name(), name))
            throw Exception("Sheet name \"" + Utf16ToUtf8(name) + "\" allready exists");
    // Reached only when no sheet has the name, so a refused name leaves the old one in place.
    name_ = name;
}

TWorkspaceOptions TSheet::GetWorkspaceOptions() const
{
    constexpr uint16_t kMapped =
        woShowAutoBreaks | woApplyStyles | woRowSumsBelow | woColSumsRight | woFitToPage | woOutlineSymbols;
    // Bits outside the mapped set are dropped. The mask comes to 0x05E1, so a stored 0x0FC1 is
    // returned as 0x05C1.
    return store_.GetWord(BIFF_WSBOOL) & kMapped;
}

void TSheet::SetWorkspaceOptions(TWorkspaceOptions options)
{
    store_.SetWord(BIFF_WSBOOL, 0, options);
}

// The DIMENSIONS data is read as two 32-bit row values at offsets 0 and 4, then two 16-bit column
// values at 8 and 10. The first of each pair is the first used index, the second is one past the
// last.
int32_t TSheet::GetFirstRow() const
{
    return int32_t(store_.GetDWord(BIFF_DIMENSIONS, 0) & 0xFFFF);
}

int32_t TSheet::GetLastRow() const
{
    uint32_t last = store_.GetDWord(BIFF_DIMENSIONS, 4);
    // Zero is tested before subtracting, as the unsigned value would wrap round. A stored 10 gives
    // row 9, 65536 gives 65535, and anything larger is held at 65535. An empty range gives 0, the
    // same answer as a range holding only row 0.
    return last < 1 ? 0 : int32_t(std::min<uint32_t>(last - 1, 65535));
}

int32_t TSheet::GetFirstCol() const
{
    return store_.GetWord(BIFF_DIMENSIONS, 8);
}

int32_t TSheet::GetLastCol() const
{
    uint16_t last = store_.GetWord(BIFF_DIMENSIONS, 10);
    // One past the last column, as with rows: 256 gives 255, and 0 stays 0 instead of becoming -1.
    return last == 0 ? 0 : last - 1;
}

// Makes no range test of its own. Each Add method calls Inside first, and a new caller must do the
// same, because the key is built from whatever position it is given.
void TSheet::Put(int32_t col, int32_t row, std::unique_ptr<TCell> cell)
{
    cells_.PutCell(CellKey(col, row), std::move(cell));
}

void TSheet::AddBlank(int32_t col, int32_t row, int32_t format)
{
    if (!Inside(col, row)) return;
    Put(col, row, std::make_unique<TBlankCell>(Formats(), format, CellKey(col, row)));
}

void TSheet::AddBoolean(int32_t col, int32_t row, bool value, int32_t format)
{
    if (!Inside(col, row)) return;
    Put(col, row, std::make_unique<TBooleanCell>(Formats(), format, CellKey(col, row), value));
}

void TSheet::AddError(int32_t col, int32_t row, uint8_t errorNumber, int32_t format)
{
    if (!Inside(col, row)) return;
    Put(col, row, std::make_unique<TErrorCell>(Formats(), format, CellKey(col, row), errorNumber));
}

void TSheet::AddFloat(int32_t col, int32_t row, double value, int32_t format)
{
    if (!Inside(col, row)) return;
    Put(col, row, std::make_unique<TFloatCell>(Formats(), format, CellKey(col, row), value));
}

void TSheet::AddString(int32_t col, int32_t row, std::u16string_view text, int32_t format)
{
    // Tested before the table is touched, so a cell that is not made adds no string.
    if (!Inside(col, row)) return;
    TSSTEntry* entry = owner_.SST().AddString(text);
    Put(col, row, std::make_unique<TStringCell>(Formats(), format, CellKey(col, row), entry));
}

void TSheet::AddSSTString(int32_t col, int32_t row, uint32_t sstIndex, int32_t format)
{
    // The index is looked up before the position is tested, so a bad index raises EXLSError even
    // for a cell that would be skipped.
    TSSTEntry* entry = owner_.SST().Entry(sstIndex);
    if (!Inside(col, row)) return;
    // Counted only once the position is accepted; a skipped cell must not leave a reference
    // behind.
    ++entry->RefCount;
    Put(col, row, std::make_unique<TStringCell>(Formats(), format, CellKey(col, row), entry));
}

void TSheet::AddNumberFormula(int32_t col, int32_t row, double value, TFormulaBytes formula, int32_t format)
{
    if (!Inside(col, row)) return;
    Put(col, row,
        std::make_unique<TNumberFormulaCell>(Formats(), format, CellKey(col, row), std::move(formula), value));
}

void TSheet::AddStringFormula(int32_t col, int32_t row, std::u16string value, TFormulaBytes formula, int32_t format)
{
    if (!Inside(col, row)) return;
    Put(col, row,
        std::make_unique<TStringFormulaCell>(Formats(), format, CellKey(col, row), std::move(formula),
                                             std::move(value)));
}

void TSheet::AddBooleanFormula(int32_t col, int32_t row, bool value, TFormulaBytes formula, int32_t format)
{
    if (!Inside(col, row)) return;
    Put(col, row,
        std::make_unique<TBooleanFormulaCell>(Formats(), format, CellKey(col, row), std::move(formula), value));
}

void TSheet::AddErrorFormula(int32_t col, int32_t row, uint8_t errorCode, TFormulaBytes formula, int32_t format)
{
    if (!Inside(col, row)) return;
    // The file's code is turned into an error number here, whereas AddError takes the number
    // itself. Both kinds of error cell can then be read the same way by GetCellText and
    // GetCellValue.
    Put(col, row,
        std::make_unique<TErrorFormulaCell>(Formats(), format, CellKey(col, row), std::move(formula),
                                            ErrorCodeToNumber(errorCode)));
}

void TSheet::AddArrayFormula(int32_t col, int32_t row, bool member, std::vector<uint8_t> arrayRecord,
                             TFormulaValue value, TFormulaBytes formula, int32_t format)
{
    if (!Inside(col, row)) return;
    Put(col, row,
        std::make_unique<TArrayFormulaCell>(Formats(), format, CellKey(col, row), std::move(formula), std::move(value),
                                            std::move(arrayRecord), member));
}

// A null result means either no cell or a position outside the sheet; the readers below treat the
// two alike.
TCell* TSheet::GetCell(int32_t col, int32_t row)
{
    if (!Inside(col, row)) return nullptr;
    return cells_.GetCell(CellKey(col, row));
}

int32_t TSheet::GetCellType(int32_t col, int32_t row)
{
    TCell* cell = GetCell(col, row);
    return cell ? cell->CellType() : ckNone;
}

// An array formula gives 0 here even when its cached result is a number; GetCellValue returns that
// result.
double TSheet::GetFloat(int32_t col, int32_t row)
{
    TCell* cell = GetCell(col, row);
    if (!cell) return 0;
    if (cell->CellType() == ckFloat) return static_cast<TFloatCell*>(cell)->Value;
    if (cell->CellType() == ckNumberFormula) return static_cast<TNumberFormulaCell*>(cell)->Value;
    return 0;
}

std::u16string TSheet::GetCellText(int32_t col, int32_t row)
{
    TCell* cell = GetCell(col, row);
    if (!cell) return {};
    TXLSWorkbook& book = owner_.Owner();
    const TFormatSettings& settings = book.FormulaHandler().FormatSettings();
    int32_t kind = cell->CellType();
    // Relies on the order of the cell kinds: the formula kinds must stay at ckNumberFormula and
    // above. GetFormulaText makes the same comparison, so a new plain kind has to be numbered
    // below it.
    if (kind >= ckNumberFormula && book.ShowFormulas) return GetFormulaText(col, row);
    switch (kind) {
    case ckFloat:
        return FloatToText(static_cast<TFloatCell*>(cell)->Value, settings);
    case ckString: {
        TSSTEntry* entry = static_cast<TStringCell*>(cell)->Entry();
        // A string cell may have no entry, which reads as empty text; GetCellValue handles it the
        // same way.
        return entry ? owner_.SST().GetText(*entry) : std::u16string();
    }
    case ckBoolean:
        return static_cast<TBooleanCell*>(cell)->Value ? book.StrTRUE() : book.StrFALSE();
    case ckError:
        return ErrorNumberToText(static_cast<TErrorCell*>(cell)->ErrorNumber);
    case ckNumberFormula:
        return FloatToText(static_cast<TNumberFormulaCell*>(cell)->Value, settings);
    case ckStringFormula:
        return static_cast<TStringFormulaCell*>(cell)->Value;
    case ckBooleanFormula:
        return static_cast<TBooleanFormulaCell*>(cell)->Value ? book.StrTRUE() : book.StrFALSE();
    case ckErrorFormula:
        return ErrorNumberToText(static_cast<TErrorFormulaCell*>(cell)->ErrorNumber);
    case ckArrayFormula: {
        // The array's cached result, as the file gives it.
        const TFormulaValue& value = static_cast<TArrayFormulaCell*>(cell)->Value;
        switch (value.Kind) {
        case fvString:
            return value.String;
        case fvBoolean:
            return value.Boolean ? book.StrTRUE() : book.StrFALSE();
        case fvError:
            return ErrorNumberToText(value.Error);
        case fvFloat:
            return FloatToText(value.Float, settings);
        default:
            return {};
        }
    }
    default:
        return {};
    }
}

// The calculator lives for this one call. It finds the sheet by its current place in the list, so
// the sheet must belong to its owner's list.
TFormulaValue TSheet::CalculateCell(int32_t col, int32_t row)
{
    return TFormulaCalculator(owner_.Owner()).CalculateCell(Index(), col, row);
}

TFormulaValue TSheet::GetCellValue(int32_t col, int32_t row)
{
    TFormulaValue value;
    TCell* cell = GetCell(col, row);
    switch (cell ? cell->CellType() : ckNone) {
    case ckFloat:
        value.SetFloat(static_cast<TFloatCell*>(cell)->Value);
        break;
    case ckNumberFormula:
        value.SetFloat(static_cast<TNumberFormulaCell*>(cell)->Value);
        break;
    case ckArrayFormula:
        value = static_cast<TArrayFormulaCell*>(cell)->Value;
        break;
    case ckString: {
        TSSTEntry* entry = static_cast<TStringCell*>(cell)->Entry();
        value.SetString(entry ? owner_.SST().GetText(*entry) : std::u16string());
        break;
    }
    case ckStringFormula:
        value.SetString(static_cast<TStringFormulaCell*>(cell)->Value);
        break;
    case ckBoolean:
        value.SetBoolean(static_cast<TBooleanCell*>(cell)->Value);
        break;
    case ckBooleanFormula:
        value.SetBoolean(static_cast<TBooleanFormulaCell*>(cell)->Value);
        break;
    case ckError:
        value.SetError(static_cast<TErrorCell*>(cell)->ErrorNumber);
        break;
    case ckErrorFormula:
        value.SetError(static_cast<TErrorFormulaCell*>(cell)->ErrorNumber);
        break;
    // Covers a missing cell as well as a blank one, because a null cell was switched on as ckNone;
    // no case that casts the pointer is reached with null.
    default:
        value.SetError(errNA);
        break;
    }
    return value;
}

std::u16string TSheet::GetFormulaText(int32_t col, int32_t row)
{
    TCell* cell = GetCell(col, row);
    if (!cell || cell->CellType() < ckNumberFormula) throw Exception("Cell is missing/is of wrong type");
    TFormulaHandler& handler = owner_.Owner().FormulaHandler();
    // For an array formula the expression is decoded from the array record's tokens, not from the
    // cell's own formula bytes.
    if (cell->CellType() == ckArrayFormula) {
        auto* array = static_cast<TArrayFormulaCell*>(cell);
        return handler.DecodeFormulaAt(array->ArrayBytes(), array->ArrayTokenLength(), Index(), col, row);
    }
    auto* formula = static_cast<TFormulaCell*>(cell);
    return handler.DecodeFormulaAt(formula->Bytes(), formula->TokenLength(), Index(), col, row);
}

// The column wins over the row, and format 15 counts as having none. With column 20 and row 22 the
// result is 20; with column 15 and row 22 it is 22; with 15 in both, or neither object present, it
// is 15.
int32_t TSheet::GetEffectiveFormat(int32_t col, int32_t row)
{
    int32_t format = kDefaultFormat;
    TFormattedObject* source = nullptr;
    if (TXLSColumn* column = columns_.Column(col); column && column->GetFormatIndex() != kDefaultFormat)
        source = column;
    else if (TXLSRow* rowObject = rows_.Row(row); rowObject && rowObject->GetFormatIndex() != kDefaultFormat)
        source = rowObject;
    if (!source) return format;
    TCellFormat& entry = source->Format();
    // Only formats past the default ones have their uses counted. The count is raised for the
    // caller, so calling this merely to look at the format would leave a use too many.
    if (entry.Index >= Formats().DefaultCount()) ++entry.UseCount;
    return entry.Index;
}

// The bounds come from the DIMENSIONS record, not from the cells present, so a cell outside that
// range keeps its format. Positions without a cell are passed over and none is created.
void TSheet::ApplyFormatToRow(int32_t row, int32_t formatIndex)
{
    for (int32_t col = GetFirstCol(); col <= GetLastCol(); ++col)
        if (TCell* cell = GetCell(col, row)) cell->SetFormatIndex(formatIndex);
}

void TSheet::ApplyFormatToColumn(int32_t col, int32_t formatIndex)
{
    for (int32_t row = GetFirstRow(); row <= GetLastRow(); ++row)
        if (TCell* cell = GetCell(col, row)) cell->SetFormatIndex(formatIndex);
}

void TSheet::Clear()
{
    store_.SetDefaults();
    mergedCells_.Clear();
    validations_.Clear();
    printSettings_.Clear();
    columns_.Clear();
    rows_.Clear();
    pane_.Clear();
    hyperlinks_.Clear();
    conditionalFormats_.Clear();
    selection_.SetActiveRow(0);
    selection_.SetActiveCol(0);
    selectedAreas_.Clear();
    cells_.Clear();
    // The objects go with their shapes: new collections over a drawing emptied of all shapes.
    TXLSWorkbook& book = owner_.Owner();
    // The old collections are released while the shapes they point into still exist, and only then
    // is the drawing emptied. The drawing object itself is kept, since the new collections point
    // to it.
    controlObjects_ = std::make_unique<TControlObjects>(drawing_.get(), &book.NameLookup());
    charts_ = std::make_unique<TDrwCharts>(drawing_.get(), ChartContext());
    drawingObjects_ = std::make_unique<TDrawingObjects>(drawing_.get(), &book.MSOPictures());
    drawing_->Clear();
}

void TSheet::FinishRead()
{
    rows_.Sort();
}

TSheets::TSheets(TXLSWorkbook& owner) : owner_(owner), sst_(&owner.Fonts())
{
}

TSheets::~TSheets()
{
    // String cells hold pointers to entries of sst_, so the sheets are destroyed while the table
    // is still alive.
    sheets_.clear();
}

TSheet& TSheets::GetItem(int32_t index) const
{
    if (index < 0 || index >= Count()) throw EListError("Sheet index out of range: " + std::to_string(index));
    return *sheets_[size_t(index)];
}

TSheet& TSheets::Add(TSheetKind kind)
{
    // The id is never reused, so a sheet added after three others were made and removed is named
    // "Sheet4". Sheets are held by pointer, so the returned reference stays valid when the list
    // grows.
    sheets_.push_back(std::make_unique<TSheet>(*this, kind, nextId_++));
    return *sheets_.back();
}

TSheet& TSheets::Insert(int32_t index)
{
    // An index out of range is moved to the nearest end instead of raising: with three sheets, -5
    // inserts at the front and 10 appends.
    index = std::clamp(index, 0, Count());
    auto sheet = std::make_unique<TSheet>(*this, skWorksheet, nextId_++);
    TSheet& result = *sheet;
    sheets_.insert(sheets_.begin() + index, std::move(sheet));
    // Sheets from this index on have moved up by one, and the formula handler is told so after the
    // list has changed. It gets the clamped index, not the one passed in. Add, which moves no
    // sheet, makes no such call.
    owner_.FormulaHandler().SheetInserted(index);
    return result;
}

TSheet* TSheets::FindByName(std::u16string_view name) const
{
    for (const auto& sheet : sheets_)
        if (SameNameIgnoringCase(sheet->Name(), name)) return sheet.get();
    return nullptr;
}

// Compares addresses, not names. The result is a position that a later Insert can change, so it
// should be asked for anew rather than stored; -1 means the sheet is not in this list.
int32_t TSheets::IndexOf(const TSheet& sheet) const
{
    for (size_t i = 0; i < sheets_.size(); ++i)
        if (sheets_[i].get() == &sheet) return int32_t(i);
    return -1;
}

void TSheets::ClearAll()
{
    // Sheets first: clearing the table frees the entries that their string cells point to.
    sheets_.clear();
    sst_.Clear();
}

void TSheets::Reset()
{
    ClearAll();
    Add(skWorksheet);
}

}  // namespace ov::xls
