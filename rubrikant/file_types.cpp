/*
 * Turns file names into save types and back by plain string work, without touching the disk. A
 * name's extension is cut off, put in lower case and compared with the extensions the types write.
 * Since an unknown extension also yields a type, ftExcel5, callers that must tell a real match
 * compare the extension again.
 */
#include "rubrikant/file_types.h"

#include <algorithm>
#include <cctype>
#include <iterator>

#include "grid/core/grid_book.h"

namespace ov::rubrikant {

namespace {

std::string Lower(std::string text)
{
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which bytes of non-ASCII names can be.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

}  // namespace

bool IsOtherFormatExt(const std::string& ext)
{
    // Workbooks and documents of other programs and formats.
    static constexpr const char* kOther[] = {".xlsx", ".xlsm", ".xlsb", ".xltx", ".xltm", ".xlt", ".xlam",
                                             ".xla",  ".ods",  ".ots",  ".fods", ".sxc",  ".gnumeric",
                                             ".numbers", ".wk1", ".wks", ".wb2", ".dbf", ".doc", ".docx",
                                             ".odt",  ".rtf",  ".pdf",  ".html", ".htm",  ".xml", ".csv"};
    const std::string lower = Lower(ext);
    return std::any_of(std::begin(kOther), std::end(kOther), [&](const char* other) { return lower == other; });
}

std::string SavedNameForType(const std::string& typed, int32_t fileType)
{
    const std::string ext = Lower(ExtractExt(typed));
    const int32_t named = FileTypeFromExt(typed);
    // Guards against the fallback type: "plan.v2" gives ftExcel5, but ".v2" is not ".xls", so the
    // name stays as typed.
    const bool another = ext == FileTypeExt(named) && ext != FileTypeExt(fileType);
    if (ext.empty() || IsOtherFormatExt(ext) || another) return typed + FileTypeExt(fileType);
    return typed;
}

bool SavesUnderItsName(const std::string& fileName, int16_t typeRead, const grid::TTextReading& text)
{
    const int32_t type = FileTypeFromExt(fileName);
    // Without the extension test "a.csv" would pass as ftExcel5. A ".xls" name always maps to
    // ftExcel5, so a workbook read as Excel 4 gets false here.
    if (Lower(ExtractExt(fileName)) != FileTypeExt(type) || GridFileCode(type) != typeRead) return false;
    return typeRead != grid::kFileText || text.WrittenBackAsRead();
}

std::string ExtractExt(const std::string& fileName)
{
    const size_t slash = fileName.find_last_of('/');
    const size_t dot = fileName.find_last_of('.');
    // A dot before the last slash belongs to a folder: "/a.b/plan" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return fileName.substr(dot);
}

std::string FileTypeExt(int32_t fileType)
{
    switch (fileType) {
    case ftExcel4:
    case ftExcel5:
        return ".xls";
    case ftText:
        return ".txt";
    default:
        return ".vts";
    }
}

int32_t FileTypeFromExt(const std::string& fileName)
{
    const std::string ext = Lower(ExtractExt(fileName));
    int32_t type = ftExcel5;
    // Runs on after a match, so ".xls" sets 2 and then 4.
    for (int32_t t = ftVts; t <= ftExcel5; ++t)
        if (ext == FileTypeExt(t)) type = t;
    return type;
}

int16_t GridFileCode(int32_t fileType)
{
    switch (fileType) {
    case ftExcel4:
        return grid::kFileExcel4;
    case ftText:
        return grid::kFileText;
    case ftExcel5:
        return grid::kFileExcel5;
    default:
        return grid::kFileVts;
    }
}

}  // namespace ov::rubrikant
