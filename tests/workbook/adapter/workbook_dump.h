// DumpWorkbook: one canonical text of what the record model holds, shared by the tests and the
// fuzz target that compare a workbook with its written and re-read copy.
#pragma once

#include "platform/core/memory_stream.h"
#include "platform/core/unicode.h"
#include "workbook/adapter/excel_string.h"
#include "workbook/adapter/workbook.h"

#include <cstdio>
#include <sstream>
#include <string>
#include <variant>

namespace ov::test {

// Turns a loaded workbook into plain text, so that two workbooks can be compared as strings.
// DumpWorkbook writes the globals first and then each section in order. It hands whole records to
// DumpRecord and DumpList, which print identifiers and bodies through Hex, and cell values to
// DumpValue. All output goes to one stream, and nothing in the book is changed. What writing may
// renumber, such as the index of a shared string, is replaced by what it refers to.
inline std::string Hex(std::span<const uint8_t> bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (uint8_t b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// The variant is tested type by type, and whatever is neither bool, number nor string prints as
// "-". The quotes keep the string TRUE apart from the boolean, and an empty string ('') apart from
// no value.
inline std::string DumpValue(const xlsrec::TVariant& value)
{
    if (const auto* b = std::get_if<bool>(&value)) return *b ? "TRUE" : "FALSE";
    if (const auto* d = std::get_if<double>(&value)) {
        // Seventeen significant digits tell any two different finite doubles apart. The longest
        // such text has 24 characters, so 40 bytes hold it with its terminator.
        char text[40];
        std::snprintf(text, sizeof text, "%.17g", *d);
        return text;
    }
    if (const auto* s = std::get_if<std::u16string>(&value)) return "'" + Utf16ToUtf8(*s) + "'";
    return "-";
}

// A record with its CONTINUE records: identifier and bodies.
inline void DumpRecord(std::ostream& out, const xlsrec::TBaseRecord& record)
{
    // A record that only groups others gets no line of its own: its members are printed in its
    // place, to any depth. Null members are skipped.
    if (auto* sub = dynamic_cast<const xlsrec::TSubListRecord*>(&record)) {
        for (int32_t i = 0; i < sub->SubList->Count(); ++i) {
            if ((*sub->SubList)[static_cast<size_t>(i)]) DumpRecord(out, *(*sub->SubList)[static_cast<size_t>(i)]);
        }
        return;
    }
    char id[8];
    std::snprintf(id, sizeof id, "%04x", record.Id());
    out << "  " << id << ' ';
    // A string cell tied to the table: its string, not its index, which the table being written
    // renumbers (one never tied keeps its bytes, and is written with them).
    const auto* label = dynamic_cast<const xlsrec::TLabelSSTRecord*>(&record);
    // Bytes 6 to 9 of the body are the string index, and the string is printed instead. The length
    // test comes first because both first(6) and subspan(10) need those bytes to exist.
    if (label && label->Entry() && record.Body().size() >= 10) {
        out << Hex(record.Body().first(6)) << ' ' << DumpValue(label->GetValue()) << ' '
            << Hex(record.Body().subspan(10));
    } else {
        out << Hex(record.Body());
    }
    // Each continuation is set off by " +", so the same bytes split at another point give a
    // different dump.
    for (const xlsrec::TBaseRecord* piece = record.Continue(); piece; piece = piece->Continue()) {
        out << " +" << Hex(piece->Body());
    }
    out << '\n';
}

inline void DumpList(std::ostream& out, const xlsrec::TBaseRecordList& list)
{
    for (int32_t i = 0; i < list.Count(); ++i) {
        if (list[static_cast<size_t>(i)]) DumpRecord(out, *list[static_cast<size_t>(i)]);
    }
}

// A null BOF is left out, but names, sheets, notes and ranges are dereferenced without a test and
// must be present.
inline std::string DumpWorkbook(const xlsrec::TWorkbook& book)
{
    using namespace xlsrec;
    std::ostringstream out;
    const TWorkbookGlobals& g = book.Globals;
    out << "globals\n";
    if (g.BOF) DumpRecord(out, *g.BOF);
    DumpList(out, g.MiscRecords);
    for (const auto& sheet : g.BoundSheetRecords) {
        // Only the name and options are printed. A BOUNDSHEET record also holds the stream
        // position of its section, which can move when the book is written again.
        out << " sheet '" << Utf16ToUtf8(sheet->SheetName()) << "' " << sheet->Options() << '\n';
    }
    for (const auto& name : g.Names) DumpRecord(out, *name);
    for (const auto& book : g.References.SupBooks) DumpRecord(out, *book);
    for (const auto& ref : g.References.ExternRefs) {
        out << " ref " << ref.SupBook << ' ' << ref.FirstSheet << ' ' << ref.LastSheet << '\n';
    }
    {
        TMemoryStream group;
        g.DrawingGroup.SaveToStream(group);
        out << " group " << Hex(group.Bytes()) << '\n';
    }
    for (size_t s = 0; s < book.Sheets.size(); ++s) {
        const TSheet& sheet = *book.Sheets[s];
        out << "section " << s << '\n';
        if (sheet.BOF) DumpRecord(out, *sheet.BOF);
        // A chart has no cells, columns or notes here, so its record list ends the section.
        if (auto* chart = dynamic_cast<const TChart*>(&sheet)) {
            DumpList(out, chart->ChartRecords);
            continue;
        }
        // The cast is unchecked: whatever is not a TChart is taken for a TWorkSheet. A further
        // kind of sheet needs its own branch above this line.
        const auto& ws = static_cast<const TWorkSheet&>(sheet);
        DumpList(out, ws.SheetRecords);
        out << " pagebreaks";
        for (int32_t i = 0; i < ws.HPageBreaks.Count(); ++i) {
            const TPageBreak& b = ws.HPageBreaks[static_cast<size_t>(i)];
            out << ' ' << b.Row << ':' << b.FirstCol << '-' << b.LastCol;
        }
        out << "\n columns";
        for (int32_t i = 0; i < ws.ColInfo.Count(); ++i) {
            const TColInfo& c = ws.ColInfo[static_cast<size_t>(i)];
            out << ' ' << c.Column << ':' << c.Width << '/' << c.XF << '/' << c.Options;
        }
        out << '\n';
        // Row records and cells are held apart, and either may reach further down. With 3 rows in
        // one list and 5 in the other, 5 are visited, and a row missing from a list adds nothing.
        int32_t rows = std::max(ws.Cells.RowList.Count(), ws.Cells.CellList.Count());
        for (int32_t r = 0; r < rows; ++r) {
            if (const TRowRecord* row = ws.Cells.RowList.GetRow(r)) out << " row " << Hex(row->Body()) << '\n';
            const TCellRecordList* list = ws.Cells.CellList.Row(r);
            for (int32_t i = 0; list && i < list->Count(); ++i) {
                const TCellRecord& cell = *list->Sorted(static_cast<size_t>(i));
                char id[8];
                std::snprintf(id, sizeof id, "%04x", cell.Id());
                out << " cell " << cell.Row() << ',' << cell.Column() << ' ' << id << " xf" << cell.XF() << ' '
                    << DumpValue(cell.GetValue());
                // The string index is the table's business; every other byte counts.
                if (cell.Id() != xrLABELSST) out << ' ' << Hex(cell.Body());
                out << '\n';
            }
        }
        if (ws.Drawing) {
            TMemoryStream drawing;
            ws.Drawing->SaveToStream(drawing);
            out << " drawing " << Hex(drawing.Bytes()) << '\n';
        }
        for (const auto& row : ws.Notes) {
            for (const auto& note : row) DumpRecord(out, *note);
        }
        DumpList(out, ws.SheetRecords2);
        for (const auto& range : ws.Ranges) {
            // The "(cf)" mark keeps a conditional format apart from another range record that
            // covers the same cells.
            out << " ranges" << (dynamic_cast<const TCondFmt*>(range.get()) ? "(cf)" : "");
            for (const TXlsRange& r : range->RangeValues) {
                out << ' ' << r.FirstRow << '-' << r.LastRow << ':' << r.FirstCol << '-' << r.LastCol;
            }
            out << '\n';
        }
        out << " defaults " << ws.DefRowHeight << ' ' << ws.DefColWidth << '\n';
    }
    return out.str();
}

}  // namespace ov::test
