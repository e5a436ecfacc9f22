// TWorkbook: a whole version-8 workbook stream as its globals and its sheet sections.
#pragma once
#include "workbook/adapter/sheet.h"
#include "workbook/adapter/workbook_globals.h"

#include <memory>
#include <vector>

namespace ov {
class TStream;
}

namespace ov::xlsrec {

class TWorkbook {
public:
    // Reads the sections one after another; a failure leaves what was read (the caller frees it).
    // Read errors name the record where they arose: its number, identifier and offset.
    void LoadFromStream(TStream& stream);
    int32_t ActiveSheet() const { return Globals.ActiveSheet(); }
    bool IsWorkSheet(int32_t index) const;
    // The worksheet of that index, or null for another kind of sheet or an index out of range.
    TWorkSheet* WorkSheets(int32_t index) const;
    int32_t SheetCount() const { return static_cast<int32_t>(Sheets.size()); }
    // Drops strings no cell uses, sets each BOUNDSHEET to where its sheet starts, and writes
    // the globals and every sheet (65203 when the sheet list and the sections differ).
    void SaveToStream(TStream& stream);
    // Deletes count rows of a sheet from row (0-based): references into them in every sheet's
    // formulas and in names take their error forms, later ones move up (65192 for a bad sheet).
    void DeleteRows(int32_t sheet, int32_t row, int32_t count);
    // Inserts count copies of rows [first, last] at destination (65191 for bad arguments);
    // embedded objects are copied with their storages when these are given.
    void InsertAndCopyRows(int32_t sheet, int32_t first, int32_t last, int32_t destination, int32_t count,
                           bool onlyFormulas, TEmbeddedStorages* storages = nullptr);
    void InsertHPageBreak(int32_t sheet, int32_t row);
    // Inserts count copies of sheet source before sheet before (0-based), named uniquely from
    // "Sheet": references and sheet-local names follow the moved sheets, names local to the
    // source are copied for each copy, and a copy's 3-D references to its source point at it.
    // Embedded objects of a copy get copies of their storages when these are given, so that no
    // two sheets name one storage. 65192 for a bad index, 65214 beyond 32,767 sheets.
    void InsertSheets(int32_t source, int32_t before, int32_t count, TEmbeddedStorages* storages = nullptr);
    // Makes index the active sheet: WINDOW1 and the selected flags of the sheets.
    void SetActiveSheet(int32_t index);

    // Moves the references of every formula and name to rows of sheet.
    void ArrangeInsert(int32_t sheet, int32_t position, int32_t count);
    TWorkSheet& CheckedSheet(int32_t sheet) const;

private:
    // A copy of a section, with a drawing of its own.
    std::unique_ptr<TSheet> CopySection(int32_t source);

public:
    // Declared first, so that the sheets, whose cells count references to its strings, go first.
    TWorkbookGlobals Globals;
    std::vector<std::unique_ptr<TSheet>> Sheets;

private:
    void LoadSections(TStream& stream);
};

}  // namespace ov::xlsrec
