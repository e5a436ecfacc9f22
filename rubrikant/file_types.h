// The file types a workbook is saved in, as the save dialog numbers them (1-4), their
// extensions and the grid's own type codes.
#pragma once

#include <cstdint>
#include <string>

#include "grid/core/grid_book.h"

namespace ov::rubrikant {

enum : int32_t { ftVts = 1, ftExcel4 = 2, ftText = 3, ftExcel5 = 4 };

inline constexpr const char* kSaveFilter =
    "Skoroszyt Orvella (*.vts) |*.vts|Microsoft Excel 4.0 (*.xls)|*.xls|Tekst (rozdzielany znakami "
    "tabulacji) (*.txt)|*.txt|Microsoft Excel 5.0 (*.xls)|*.xls";

// ".vts", ".xls", ".txt" or ".xls" for types 1-4 (".vts" for any other).
std::string FileTypeExt(int32_t fileType);
// The type a name's extension stands for, letter case ignored: ".vts" 1, ".txt" 3, ".xls" 4
// (types 2 and 4 share it; the newer one wins), anything else 4.
int32_t FileTypeFromExt(const std::string& fileName);
// The grid's SaveFile code of a dialog type: 1 is the grid's own format 5, the others stay.
int16_t GridFileCode(int32_t fileType);
// Whether an extension (with its dot, letter case ignored) is that of another program's
// workbook or document (".xlsx", ".ods", ".csv", ".pdf"...), which a file of ours must not carry.
bool IsOtherFormatExt(const std::string& ext);
// The name Save As writes for a name typed in its dialog with a type chosen there: the type's
// extension is added to a name without one, to one ending in another format's extension
// ("plan.xlsx" as Excel 5.0 is "plan.xlsx.xls", "wyciag.csv" "wyciag.csv.xls") and to one ending
// in another of our types' ("a.txt" as Excel 5.0 is "a.txt.xls": no binary file under a text
// name); any other name stays as typed.
std::string SavedNameForType(const std::string& typed, int32_t fileType);
// Whether Save may write a workbook read from fileName (typeRead the grid's code of what was
// read) under that name: its extension is that of the type read, and a text was read as the
// text a save writes. Otherwise a save under the name would turn the file into another type (a
// bank's ".csv" into a binary workbook): Save asks for a name instead.
bool SavesUnderItsName(const std::string& fileName, int16_t typeRead, const grid::TTextReading& text = {});
// The extension of a name with its dot ("" when none), as written.
std::string ExtractExt(const std::string& fileName);

}  // namespace ov::rubrikant
