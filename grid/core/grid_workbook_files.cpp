// TGridWorkbook: files, snapshots, and the workbook as data.
#include "grid/core/grid_workbook.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "grid/core/text_file.h"
#include "grid/core/vts_file.h"
#include "platform/core/atomic_file.h"
#include "platform/core/file_stream.h"

namespace ov::grid {

namespace {

// Files larger than this are not read whole into memory.
constexpr int64_t kMaxFileSize = int64_t(1) << 30;
// What is read of a file to tell whether the grid can read it at all.
constexpr std::streamoff kHeadBytes = 4096;

// The file's bytes, or its first limit bytes.
std::vector<uint8_t> ReadWholeFile(const std::string& path, std::streamoff limit = kMaxFileSize)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) throw EGridError("Nie można otworzyć pliku " + path);
    std::streamoff size = in.tellg();
    if (size < 0 || size > kMaxFileSize) throw EGridError("Plik " + path + " jest zbyt duży");
    size = std::min(size, limit);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.seekg(0);
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size))
        throw EGridError("Nie można odczytać pliku " + path);
    return bytes;
}

// Comma-separated values are read at their separator; any other text at tabs.
ETextFields TextFieldsOf(const std::string& path)
{
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return extension == ".csv" ? ETextFields::Separated : ETextFields::Tabs;
}

}  // namespace

TGridWorkbook::TData TGridWorkbook::ExportData(bool withSheets) const
{
    TData d;
    if (withSheets)
        for (const auto& s : sheets_) d.Sheets.push_back(std::make_unique<TGridSheet>(*s));
    d.Formats = formats_;
    std::copy(std::begin(palette_), std::end(palette_), d.Palette);
    d.Names = names_;
    d.DevMode = devMode_;
    d.ActiveSheet = active_ + 1;
    d.NextObjectId = nextObjectId_;
    d.Date1904 = date1904_;
    d.AutoRecalc = autoRecalc_;
    return d;
}

void TGridWorkbook::ImportData(TData data)
{
    if (data.Sheets.empty() || data.Formats.empty()) throw EGridError("Skoroszyt nie zawiera arkuszy");
    if (data.ActiveSheet < 1 || data.ActiveSheet > int32_t(data.Sheets.size()))
        throw EGridError("Nieprawidłowy aktywny arkusz");
    for (const auto& s : data.Sheets)
        for (const auto& [r, cells] : s->Rows)
            for (const auto& [c, cell] : cells)
                if (cell.Format >= data.Formats.size()) throw EGridError("Nieprawidłowy format komórki");
    for (const TGridName& n : data.Names)
        if (n.Sheet < 0 || n.Sheet > int32_t(data.Sheets.size()))
            throw EGridError("Nazwa należy do arkusza, którego nie ma w skoroszycie");
    const bool automatic = data.AutoRecalc;
    AdoptData(std::move(data));
    // The workbook's own mode; read whole, it is no file being read in (see opening_), whatever
    // the mode.
    autoRecalc_ = automatic;
    if (!automatic) opening_ = false;
}

void TGridWorkbook::AdoptData(TData data)
{
    int32_t maxId = 0;
    for (const auto& s : data.Sheets)
        for (const auto& o : s->Objects) maxId = std::max(maxId, o.Id);
    sheets_ = std::move(data.Sheets);
    // No state holds these sheets' cells as they are.
    for (auto& s : sheets_) s->Changes.MarkAll();
    fittedRows_.clear();
    formats_ = std::move(data.Formats);
    formatIndex_.clear();
    for (uint32_t i = 0; i < formats_.size(); ++i) formatIndex_.emplace(formats_[i], i);
    std::copy(std::begin(data.Palette), std::end(data.Palette), palette_);
    nearest_.clear();
    names_ = std::move(data.Names);
    devMode_ = std::move(data.DevMode);
    active_ = data.ActiveSheet - 1;
    nextObjectId_ = std::max(data.NextObjectId, maxId + 1);
    date1904_ = data.Date1904;
    selectedObjects_.clear();
    CancelEdit();
    mode_ = 0;
    // A file keeps formulas without results: they are calculated when first read, as a new
    // workbook's; cells holding their file's results keep them (see KeepsFileResult).
    recalculation_.reset();
    changes_ = {};
    hasFormulas_ = true;
    uncalculated_ = true;
}

void TGridWorkbook::LoadFile(const std::string& path, int16_t& fileType)
{
    // Most files offered to the grid are workbooks the program's import reads: their first
    // bytes refuse them, without reading megabytes first.
    if (CannotBeOwnFile(ReadWholeFile(path, kHeadBytes))) throw EGridError(kNotOwnFile);
    std::vector<uint8_t> bytes = ReadWholeFile(path);
    TTextReading reading;
    if (IsVts(bytes)) {
        ImportData(ReadVts(bytes));
        fileType = kFileVts;
    } else {
        // Anything else is text, or raises with the reason.
        ImportData(ReadText(bytes, settings_, TextFieldsOf(path), reading));
        fileType = kFileText;
    }
    textReading_ = reading;
    fileStreams_.clear();
    modified_ = false;
    SelChanged();
    TopLeftChanged();
}

void TGridWorkbook::SaveFile(const std::string& path, int16_t fileType)
{
    CommitPendingEdits();
    CalculateForSave();
    savedAsValues_.clear();
    std::string bytes;
    if (fileType == kFileVts)
        bytes = WriteVts(*this);
    else if (fileType == kFileText)
        bytes = WriteTabText(*this, Active(), textReading_);
    else if (fileType == kFileExcel4 || fileType == kFileExcel5) {
        // Both are written as version 8 (a version-5 sheet holds too few rows); type 2 keeps
        // only the active sheet. The writer replaces the file only when all is written.
        SaveXls(path, fileType == kFileExcel4);
        return;
    } else
        throw EGridError("Nieznany typ pliku: " + std::to_string(fileType));
    try {
        ov::WriteFileAtomically(path, bytes);
    } catch (const ov::Exception& e) {
        throw EGridError("Nie można zapisać pliku " + path, e.Message());
    }
}

void TGridWorkbook::SaveToHandle(std::vector<uint8_t>& snapshot, int16_t type) const
{
    if (type != 0) throw EGridError("Nieznany typ migawki: " + std::to_string(type));
    std::string bytes = WriteVts(*this);
    snapshot.assign(bytes.begin(), bytes.end());
}

void TGridWorkbook::LoadFromHandle(const std::vector<uint8_t>& snapshot, int16_t type)
{
    if (type != 0) throw EGridError("Nieznany typ migawki: " + std::to_string(type));
    ImportData(ReadVts(snapshot));
    Changed();
    SelChanged();
}

}  // namespace ov::grid
