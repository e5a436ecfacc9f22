// Loading a workbook stream section by section.
#include "workbook/adapter/workbook.h"

#include "platform/core/memory_stream.h"
#include "platform/core/stream.h"
#include "platform/core/unicode.h"
#include "workbook/adapter/formula_walker.h"
#include "workbook/adapter/rec_error.h"

#include <algorithm>
#include <cstdio>

namespace ov::xlsrec {

// Loads, saves and edits a workbook as one globals section and a list of sheet sections. Loading
// reads a BOF record, picks the section class by its type and lets the section read the rest.
// Entry i of Globals.BoundSheetRecords describes Sheets[i], and saving and sheet insertion refuse
// to run when the two lists differ in length. Row edits first adjust the formulas and names of the
// whole workbook through ArrangeInsert, then change the rows of the one sheet. Sheets are copied
// by saving a section to memory and loading it again.
void TWorkbook::LoadFromStream(TStream& stream)
{
    ResetRecordTrace();
    try {
        LoadSections(stream);
    } catch (const EXlsRecError& e) {
        if (e.Code() == rmPasswordProtected) throw;  // not damage: the file is whole
        // Where the file went wrong, for whoever looks at it next.
        const TRecordTrace& at = LastRecordRead();
        char where[96];
        std::snprintf(where, sizeof where, " (record #%u, id 0x%.4X, offset 0x%.8llX)", unsigned(at.Number),
                      unsigned(at.Id), static_cast<unsigned long long>(at.Offset));
        throw EXlsRecError(e.Code(), e.Message() + where);
    }
}

void TWorkbook::LoadSections(TStream& stream)
{
    // The sheets go before the globals, because they point to Globals and their cells count
    // references to its strings.
    Sheets.clear();
    Globals.Clear();
    stream.Seek(0, soBeginning);
    bool globalsRead = false;
    for (;;) {
        uint8_t header[4];
        // Running out of bytes between sections is a normal end, not an error.
        if (stream.Read(header, 4) != 4) break;
        uint32_t fields = GetLongWord(header, 0);
        if ((fields & 0xFFFF) == 0) break;  // zero padding after the last section
        std::unique_ptr<TBaseRecord> record = CreateRecord(stream, fields);
        if (record->Id() != xrBOF) RaiseRec(rmFileInvalid);
        // The cast relies on the identifier check just above. Ownership passes on to the section
        // that loads.
        std::unique_ptr<TBOFRecord> bof(static_cast<TBOFRecord*>(record.release()));
        switch (bof->BofType()) {
        case 0x0005:
            // Loading globals starts by clearing them, so a second globals section would wipe what
            // earlier sheets already refer to.
            if (globalsRead) RaiseRec(rmFileInvalid);
            globalsRead = true;
            Globals.LoadFromStream(stream, std::move(bof), Globals.SST);
            break;
        case 0x0010:
            // The sheet joins the list before it loads, so a failure midway leaves the partly read
            // sheet in Sheets.
            Sheets.push_back(std::make_unique<TWorkSheet>(&Globals));
            Sheets.back()->LoadFromStream(stream, std::move(bof), Globals.SST);
            break;
        case 0x0020:
            Sheets.push_back(std::make_unique<TChart>(&Globals));
            Sheets.back()->LoadFromStream(stream, std::move(bof), Globals.SST);
            break;
        default:
            // Macro sheets and other kinds: kept as they are, never taken for worksheets.
            Sheets.push_back(std::make_unique<TOtherSheet>(&Globals));
            Sheets.back()->LoadFromStream(stream, std::move(bof), Globals.SST);
            break;
        }
    }
    Globals.SST.Sort();
}

void TWorkbook::SaveToStream(TStream& stream)
{
    Globals.SST.Pack();
    // The loops below pair sheets with their records by index. Checking here comes before the
    // first byte is written.
    if (Globals.BoundSheetRecords.size() != Sheets.size()) RaiseRec(rmFileInvalid);
    // Written straight into the stream; the sheet list's positions are filled in afterwards,
    // once each sheet's start is known. Positions count from where the workbook starts.
    const int64_t base = stream.GetPosition();
    // These are absolute stream positions, while starts counts from base. With base 512, a sheet
    // written at stream position 5000 gets the start 4488.
    std::vector<int64_t> boundSheets;
    Globals.SaveToStream(stream, &boundSheets, base);
    std::vector<int64_t> starts;
    for (const auto& sheet : Sheets) {
        starts.push_back(stream.GetPosition() - base);
        // The field in the file has 32 bits, so a later start cannot be stored.
        if (starts.back() > 0xFFFFFFFFll) RaiseRec(rmFileInvalid);
        sheet->SaveToStream(stream);
    }
    // Filling in the positions moves the stream back. The end is kept so that the caller finds the
    // stream behind the workbook.
    const int64_t end = stream.GetPosition();
    for (size_t i = 0; i < Sheets.size(); ++i) {
        uint32_t position = static_cast<uint32_t>(starts[i]);
        // The record in memory gets the same position as the stream, so the two agree after
        // saving.
        Globals.BoundSheetRecords[i]->SetStreamPosition(position);
        uint8_t field[4];
        SetLongWord(field, 0, position);
        // The 4 skips the record's header, its identifier and length, to reach the position field.
        stream.Seek(boundSheets[i] + 4, soBeginning);
        stream.WriteBuffer(field, 4);
    }
    stream.Seek(end, soBeginning);
}

// Refuses a chart or other sheet as well as an index out of range, so callers can use the
// reference without a test.
TWorkSheet& TWorkbook::CheckedSheet(int32_t sheet) const
{
    if (sheet < 0 || sheet >= SheetCount()) RaiseRec(rmInvalidSheetNumber, sheet, 0, SheetCount() - 1);
    TWorkSheet* work = WorkSheets(sheet);
    if (!work) RaiseRec(rmInvalidSheetNumber, sheet, 0, SheetCount() - 1);
    return *work;
}

// A positive count is an insertion at position, a negative one a deletion. Only references change
// here; the callers move the rows themselves. Every sheet is visited because a formula anywhere
// may refer to the changed one.
void TWorkbook::ArrangeInsert(int32_t sheet, int32_t position, int32_t count)
{
    TSheetContext context;
    context.InsSheet = sheet;
    // Turns the external-sheet index in a 3-D reference into a sheet index, or -1 when it does not
    // name a single sheet of this workbook.
    context.GetSheet = [this](int32_t index) { return Globals.References.GetSheet(index); };
    for (int32_t s = 0; s < SheetCount(); ++s) {
        context.FormulaSheet = s;
        if (TWorkSheet* work = WorkSheets(s)) {
            work->Cells.CellList.ArrangeInsert(context, position, count);
            for (auto& range : work->Ranges) {
                if (auto* format = dynamic_cast<TCondFmt*>(range.get()))
                    format->ArrangeFormulas(context, position, count);
            }
            if (work->Drawing) {
                for (TChart* chart : work->Drawing->Charts()) chart->ArrangeFormulas(context, position, count);
            }
        } else if (auto* chart = dynamic_cast<TChart*>(Sheets[static_cast<size_t>(s)].get());
                   chart && chart->BOF && chart->BOF->BofType() == 0x0020) {
            // Chart sheets are matched by class and by BOF type, so a section of another kind is
            // passed over.
            chart->ArrangeFormulas(context, position, count);
        }
    }
    for (auto& name : Globals.Names) {
        // A name that belongs to the whole workbook has no sheet of its own, which -1 expresses.
        context.FormulaSheet = name->SheetIndex() == 0xFFFF ? -1 : name->SheetIndex();
        size_t start = name->FormulaStart();
        // The declared formula length is cut to the body: a start of 20 and a length of 11 in a
        // 25-byte record end at 25, not 31.
        size_t end = std::min<size_t>(start + name->Word(4), name->DataSize());
        if (start >= end) continue;
        try {
            ArrangeTokensInsertRows(name->Data(), start, end, context, position, count, 0);
        } catch (const ETokenException& e) {
            // The token error knows nothing of names, so it is replaced by one that tells which
            // name holds the formula.
            RaiseRec(rmNameFormula, Utf16ToUtf8(name->Name()).c_str(), e.TokenId());
        }
    }
}

void TWorkbook::DeleteRows(int32_t sheet, int32_t row, int32_t count)
{
    TWorkSheet& work = CheckedSheet(sheet);
    // A bad row or count is ignored without an error, unlike a bad sheet, which has already been
    // refused.
    if (row < 0 || count <= 0 || row > 65535) return;
    // Ten rows from row 65530 become six, since 65535 is the last row.
    count = std::min(count, 65536 - row);
    // The minus sign makes this a deletion for the references.
    ArrangeInsert(sheet, row, -count);
    work.DeleteRows(row, count);
}

void TWorkbook::InsertAndCopyRows(int32_t sheet, int32_t first, int32_t last, int32_t destination, int32_t count,
                                  bool onlyFormulas, TEmbeddedStorages* storages)
{
    TWorkSheet& work = CheckedSheet(sheet);
    const int32_t height = last - first + 1;
    // A destination inside the source block would split it, but first itself and last + 1 are
    // allowed. The 64-bit product cannot overflow. Two copies of three rows fit at 65530, ending
    // at 65535, and are refused at 65531.
    if (last < first || first < 0 || last > 65535 || (destination > first && destination <= last) || destination < 0 ||
        count < 0 || destination + int64_t(height) * count - 1 > 65535) {
        RaiseRec(rmInsertAndCopyArgs);
    }
    if (count == 0) return;
    const int32_t inserted = height * count;
    TSheetContext context;
    context.InsSheet = context.FormulaSheet = sheet;
    context.GetSheet = [this](int32_t index) { return Globals.References.GetSheet(index); };
    ArrangeInsert(sheet, destination, inserted);
    work.InsertRows(destination, inserted);
    // A source at or below the destination has just moved down. Copying rows 5 to 6 twice to row 2
    // inserts four rows, so the source is now 9 to 10 and the copies land at 2 and 4.
    if (first >= destination) {
        first += inserted;
        last += inserted;
    }
    for (int32_t k = 0; k < count; ++k) {
        work.Cells.CopyRows(first, last, destination + k * height, onlyFormulas, context);
        if (!onlyFormulas) {
            // These two calls take a distance, not a target row: from 9 to 2 it is -7.
            work.CopyMergedRanges(first, last, destination + k * height - first);
            work.CopyRowObjects(first, last, destination + k * height - first, storages);
        }
    }
}

// The caller must have checked the index. The copy is only returned: it has no place in Sheets and
// no BOUNDSHEET record yet.
std::unique_ptr<TSheet> TWorkbook::CopySection(int32_t source)
{
    // Written out and read back: every record, string reference and picture count of the copy
    // is made the way loading makes them.
    Globals.SST.Number();
    TMemoryStream image;
    Sheets[static_cast<size_t>(source)]->SaveToStream(image);
    image.Seek(0, soBeginning);
    uint8_t header[4];
    if (image.Read(header, 4) != 4) RaiseRec(rmFileInvalid);
    std::unique_ptr<TBaseRecord> record = CreateRecord(image, GetLongWord(header, 0));
    if (record->Id() != xrBOF) RaiseRec(rmFileInvalid);
    std::unique_ptr<TBOFRecord> bof(static_cast<TBOFRecord*>(record.release()));
    std::unique_ptr<TSheet> copy;
    if (bof->BofType() == 0x0010) {
        copy = std::make_unique<TWorkSheet>(&Globals);
    } else if (bof->BofType() == 0x0020) {
        copy = std::make_unique<TChart>(&Globals);
    } else {
        copy = std::make_unique<TOtherSheet>(&Globals);
    }
    copy->LoadFromStream(image, std::move(bof), Globals.SST);
    // The section was saved with its source's selected state, which the copy must not share.
    copy->SetSelected(false);
    if (auto* work = dynamic_cast<TWorkSheet*>(copy.get()); work && work->Drawing) {
        // The drawing group is shared by the workbook, so the copy's drawing has to be entered
        // there too.
        Globals.DrawingGroup.AddCopiedDrawing(*work->Drawing);
    }
    return copy;
}

void TWorkbook::InsertSheets(int32_t source, int32_t before, int32_t count, TEmbeddedStorages* storages)
{
    const int32_t sheets = SheetCount();
    if (source < 0 || source >= sheets) RaiseRec(rmInvalidSheetNumber, source, 0, sheets - 1);
    // An insertion point equal to the sheet count is valid and appends the copies.
    if (before < 0 || before > sheets) RaiseRec(rmInvalidSheetNumber, before, 0, sheets);
    if (count <= 0) return;
    if (int64_t(sheets) + count > 0x7FFF) RaiseRec(rmTooManyEntries, static_cast<int>(sheets + count), 0x7FFF);
    if (Globals.BoundSheetRecords.size() != Sheets.size()) RaiseRec(rmFileInvalid);
    // All copies are made while source still has its old index. If one fails, the references,
    // names and sheet lists have not been shifted yet.
    std::vector<std::unique_ptr<TSheet>> copies;
    for (int32_t k = 0; k < count; ++k) {
        copies.push_back(CopySection(source));
        auto* work = dynamic_cast<TWorkSheet*>(copies.back().get());
        if (storages && work && work->Drawing) work->Drawing->CopyStorages(*storages);
    }

    // From here on sheet indexes mean the order after insertion, although Sheets itself is
    // extended further down.
    Globals.References.InsertSheets(before, count);
    for (auto& name : Globals.Names) {
        uint16_t sheet = name->SheetIndex();
        // The word at 8 is the sheet index plus one. With two sheets inserted before 1, a name on
        // sheet 2 moves to sheet 4 and stores 5.
        if (sheet != 0xFFFF && sheet >= before) SetWord(name->Data(), 8, static_cast<uint16_t>(sheet + count + 1));
    }
    // Where the source stands after the insertion: sheet 3 becomes 5 when two are inserted before
    // 1. A source equal to before moves as well.
    const int32_t moved = source >= before ? source + count : source;
    TSheetContext context;
    context.FormulaSheet = moved;
    context.GetSheet = [this](int32_t index) { return Globals.References.GetSheet(index); };
    context.SetSheet = [this](int32_t sheet) { return Globals.References.SetSheet(sheet); };
    // Names local to the source sheet get a copy on each new sheet, pointing at the copy.
    std::vector<std::unique_ptr<TNameRecord>> added;
    // The copies are gathered in a separate list, since appending to Names inside this loop could
    // invalidate its iterators.
    for (const auto& name : Globals.Names) {
        if (name->SheetIndex() != moved) continue;
        for (int32_t k = 0; k < count; ++k) {
            std::unique_ptr<TBaseRecord> clone = name->Clone();
            auto* copy = static_cast<TNameRecord*>(clone.get());
            SetWord(copy->Data(), 8, static_cast<uint16_t>(before + k + 1));
            context.InsSheet = before + k;
            size_t start = copy->FormulaStart();
            size_t end = std::min<size_t>(start + copy->Word(4), copy->DataSize());
            try {
                if (start < end) ArrangeTokensCopySheet(copy->Data(), start, end, context);
            } catch (const ETokenException& e) {
                RaiseRec(rmNameFormula, Utf16ToUtf8(copy->Name()).c_str(), e.TokenId());
            }
            clone.release();
            added.emplace_back(copy);
        }
    }
    for (auto& name : added) Globals.Names.push_back(std::move(name));

    const std::u16string base = Utf8ToUtf16(FormatRec(rmSheet));
    // Read before the loop, because inserting records may shift the source's own entry.
    const uint16_t options = Globals.BoundSheetRecords[static_cast<size_t>(source)]->Options();
    for (int32_t k = 0; k < count; ++k) {
        auto bound = std::make_unique<TBoundSheetRecord>(options, Globals.SheetNames.AddUniqueName(base));
        // Both lists grow at the same index, which keeps them paired and leaves the copies in
        // order.
        Globals.BoundSheetRecords.insert(Globals.BoundSheetRecords.begin() + before + k, std::move(bound));
        Sheets.insert(Sheets.begin() + before + k, std::move(copies[static_cast<size_t>(k)]));
    }
    // 3-D references of the copies to their own sheet go to the copy.
    for (int32_t k = 0; k < count; ++k) {
        // Null for a copied chart or other sheet, which has no cells to adjust.
        TWorkSheet* work = WorkSheets(before + k);
        if (!work) continue;
        context.InsSheet = before + k;
        work->Cells.CellList.ArrangeCopySheet(context);
    }
    // The same sheet stays active: with one sheet inserted before 2, active sheet 2 becomes 3.
    if (Globals.Window1 && Globals.ActiveSheet() >= before)
        Globals.Window1->SetActiveSheet(static_cast<uint16_t>(Globals.ActiveSheet() + count));
}

void TWorkbook::InsertHPageBreak(int32_t sheet, int32_t row)
{
    if (row < 0 || row > 65535) RaiseRec(rmInvalidRow, row);
    CheckedSheet(sheet).HPageBreaks.InsertHPageBreak(static_cast<uint16_t>(row));
}

void TWorkbook::SetActiveSheet(int32_t index)
{
    if (index < 0 || index >= SheetCount()) RaiseRec(rmInvalidSheetNumber, index, 0, SheetCount() - 1);
    int32_t old = ActiveSheet();
    // The old index comes from the file and may be out of range. Deselecting first also leaves the
    // sheet selected when old and new are the same.
    if (old >= 0 && old < SheetCount()) Sheets[static_cast<size_t>(old)]->SetSelected(false);
    Globals.SetActiveSheet(index);
    Sheets[static_cast<size_t>(index)]->SetSelected(true);
}

bool TWorkbook::IsWorkSheet(int32_t index) const
{
    return WorkSheets(index) != nullptr;
}

TWorkSheet* TWorkbook::WorkSheets(int32_t index) const
{
    if (index < 0 || index >= SheetCount()) return nullptr;
    TSheet* sheet = Sheets[static_cast<size_t>(index)].get();
    // The cast is valid only because the sheet itself says that it is a worksheet.
    return sheet->IsWorkSheet() ? static_cast<TWorkSheet*>(sheet) : nullptr;
}

}  // namespace ov::xlsrec
