// TXLSWorkbook: the workbook model that a .xls file is read into, with its settings and sheets.
#include "workbook/reader/xls_workbook.h"

#include "workbook/reader/record_reader.h"

#include <algorithm>

namespace ov::xls {

namespace {

// The bits of the WINDOW1 word that the options own; GetOptions hides the others and SetOptions
// preserves them.
constexpr uint8_t kWorkbookOptionBits = woHidden | woIconized | woHScroll | woVScroll | woTabs;
constexpr size_t kUserNameLength = 109;

}  // namespace

TWorkbookOptions TWorkbookData::GetOptions() const
{
    return uint8_t(store_.GetWord(BIFF_WINDOW1, 8) & kWorkbookOptionBits);
}

// Reads the word back first so that the bits outside the mask keep their values, and option bits
// outside it are dropped.
void TWorkbookData::SetOptions(TWorkbookOptions options)
{
    uint16_t word = store_.GetWord(BIFF_WINDOW1, 8);
    store_.SetWord(BIFF_WINDOW1, 8, uint16_t((word & ~kWorkbookOptionBits) | (options & kWorkbookOptionBits)));
}

void TOptionsDialog::SetCalcCount(uint16_t count)
{
    // Keeps the count within 1 to 32767: 0 becomes 1 and 40000 becomes 32767.
    calcCount_ = count == 0 ? 1 : std::min<uint16_t>(count, 32767);
}

// Builds a usable new workbook with one worksheet. The members are wired to each other by address
// and the callbacks capture this, so the object has to stay where it was built.
TXLSWorkbook::TXLSWorkbook() : workbook_(store_), options_(store_), formats_(&fonts_)
{
    workbook_.SetOptions(woHScroll | woVScroll | woTabs);
    sheetCharts_ = std::make_unique<TSheetCharts>(&pictures_, &fonts_);
    // The callbacks look at the handler and the sheets when called, not now, so they may be set
    // before sheets_ exists. An index outside the names gives an empty text.
    nameLookup_.NameAt = [this](int32_t index) {
        const TInternalNames& names = handler_.InternalNames();
        return index >= 0 && index < names.Count() ? names.GetName(index) : std::u16string();
    };
    nameLookup_.IndexOf = [this](std::u16string_view name) { return handler_.InternalNames().FindName(name); };
    workbook_.SetTop(100);
    workbook_.SetLeft(100);
    workbook_.SetWidth(10000);
    workbook_.SetHeight(7000);
    handler_.SetOwner(this);
    handler_.OnFindSheet = [this](std::u16string_view name, int32_t& index, int32_t& count) {
        TSheet* sheet = sheets_->FindByName(name);
        // An unknown sheet name is reported as index -1 with a count of 0.
        index = sheet ? sheet->Index() : -1;
        count = sheet ? sheets_->Count() : 0;
    };
    handler_.OnSheetInfo = [this](int32_t kind, int32_t index, std::u16string& text, int32_t col, int32_t row) {
        // The index goes to GetItem as it comes. Kind 0 asks for the sheet's name, any other kind
        // for the text of the cell.
        TSheet& sheet = sheets_->GetItem(index);
        text = kind == 0 ? sheet.Name() : sheet.GetCellText(col, row);
    };
    sheets_ = std::make_unique<TSheets>(*this);
    sheets_->Add(skWorksheet);
    SetVersion(xvExcel97);
}

TXLSWorkbook::~TXLSWorkbook()
{
    // The sheets were built on this workbook, so they go first, while the other members still
    // exist.
    sheets_.reset();
}

// The handler has its own version setting; changing both here keeps them equal.
void TXLSWorkbook::SetVersion(TExcelVersion version)
{
    version_ = version;
    handler_.SetVersion(version);
}

int32_t TXLSWorkbook::MaxRecordLength() const
{
    return version_ >= xvExcel97 ? XLS_MAX_RECORD_LENGTH_97 : XLS_MAX_RECORD_LENGTH_50;
}

TXFont* TXLSWorkbook::Font()
{
    return fonts_.Count() > 0 ? &fonts_.Items(0) : nullptr;
}

TFormulaValue TXLSWorkbook::GetExternValue(int32_t externSheet, int32_t nameIndex) const
{
    return handler_.ExternalNames().GetExternValue(externSheet, nameIndex);
}

// The name starts at byte 3 and each byte is widened to one character, up to byte 112. Blanks are
// cut at both ends, so a name padded to full length comes back without its padding, and one of
// blanks alone comes back empty.
std::u16string TXLSWorkbook::GetUserName() const
{
    const TRecordBlock* record = store_.DefaultRecord(BIFF_WRITEACCESS);
    if (!record || record->Data.size() <= 3) return {};
    size_t end = std::min(record->Data.size(), 3 + kUserNameLength);
    std::u16string name(record->Data.begin() + 3, record->Data.begin() + std::ptrdiff_t(end));
    size_t last = name.find_last_not_of(u' ');
    name.resize(last == std::u16string::npos ? 0 : last + 1);
    size_t first = name.find_first_not_of(u' ');
    return first == std::u16string::npos ? std::u16string() : name.substr(first);
}

void TXLSWorkbook::SetUserName(const std::u16string& name)
{
    std::vector<uint8_t> data = MakeWriteAccessData(name.substr(0, kUserNameLength));
    store_.SetDefaultRecord(BIFF_WRITEACCESS, data);
}

// Returns the model to its defaults but leaves no sheet, unlike the constructor. Filename and the
// version are not touched; ReadFrom still needs Filename afterwards.
void TXLSWorkbook::ClearModel()
{
    handler_.Clear();
    store_.SetDefaults();
    sheets_->ClearAll();
    sheetCharts_->Clear();
    pictures_.Clear();
    formats_.Reset();
    fonts_.Reset();
    extraObjects_.Clear();
    palette_.Reset();
    IsMac = false;
}

void TXLSWorkbook::Read()
{
    ReadFrom(nullptr);
}

void TXLSWorkbook::Read(TStream& source)
{
    ReadFrom(&source);
}

void TXLSWorkbook::ReadFrom(TStream* source)
{
    ClearModel();
    // The sheet list stays empty until the file's sheets arrive.
    formats_.Clear();
    // ClearModel has just put the default fonts back; they are removed so that the file's own
    // entries count from 0.
    fonts_.Clear();
    formats_.NumberFormats().Reset();
    // Opens the string table for filling; FinishRead closes it with EndRead.
    sheets_->SST().BeginRead();
    {
        TXLSRecordReader reader(*this);
        reader.ReadRecords(source);
    }
    // External references name files beside the workbook.
    size_t slash = Filename.find_last_of(u"\\:/");
    // The separator stays on the folder: "dir/a.xls" gives "dir/", and a bare file name gives an
    // empty folder.
    handler_.ExternalNames().Folder = slash == std::u16string::npos ? std::u16string() : Filename.substr(0, slash + 1);
    FinishRead();
}

// Completes the model once the records are in. Fonts, formats, picture ids and options are settled
// before the sheets finish, and the string table's index is dropped last.
void TXLSWorkbook::FinishRead()
{
    sheets_->SST().EndRead();
    // A file without fonts (BIFF2-4 writers may leave them out) gets the default ones, which
    // its cell formats then refer to.
    if (fonts_.Count() == 0) fonts_.Reset();
    formats_.FinishRead();
    fonts_.FinishRead();
    // Format 15 is the default when it exists, which takes at least 16 formats; a shorter list
    // falls back to the first.
    defaultFormat_ = formats_.Count() >= 16 ? 15 : 0;
    // Picture ids of the file count BStore entries, empty ones included: from here on they
    // count the pictures kept.
    std::vector<int32_t> blipIndexes;
    pictures_.CollectBlipIndexes(blipIndexes);
    for (int32_t i = 0; i < sheets_->Count(); ++i) sheets_->GetItem(i).Drawing().RemapBlipIds(blipIndexes);
    // Chart sheets are remapped with the same table as the worksheets. A chart without a drawing
    // is skipped.
    for (int32_t i = 0; i < sheetCharts_->Count(); ++i)
        if (TEscherDrawing* drawing = sheetCharts_->Items(i).Drawing()) drawing->RemapBlipIds(blipIndexes);
    if (sheets_->Count() > 0) {
        // The calculation settings are stored per sheet; the first sheet's values become those of
        // the whole workbook.
        TRecordStorageSheet& first = sheets_->GetItem(0).Store();
        switch (first.GetWord(BIFF_CALCMODE)) {
        case 0:
            options_.CalcMode = cmManual;
            break;
        case 1:
            options_.CalcMode = cmAutomatic;
            break;
        // The 16-bit form of -1. A value outside these three leaves the mode as it was.
        case 0xFFFF:
            options_.CalcMode = cmAutoExTables;
            break;
        default:
            break;
        }
        // Goes through the setter, so a stored 0 ends up as 1.
        options_.SetCalcCount(first.GetWord(BIFF_CALCCOUNT));
        options_.Delta = first.GetDouble(BIFF_DELTA, 0);
        // The sense is reversed here: a stored 0 switches R1C1 mode on.
        options_.R1C1Mode = first.GetWord(BIFF_REFMODE) == 0;
        options_.Iteration = first.GetWord(BIFF_ITERATION) == 1;
        options_.SaveRecalc = first.GetWord(BIFF_SAVERECALC) == 1;
    }
    for (int32_t i = 0; i < sheets_->Count(); ++i) sheets_->GetItem(i).FinishRead();
    sheets_->SST().DropIndex();
}

}  // namespace ov::xls
