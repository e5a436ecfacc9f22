// Loading sheet sections and reading what a worksheet holds.
#include "workbook/adapter/sheet.h"

#include "platform/core/stream.h"
#include "workbook/adapter/excel_string.h"
#include "workbook/adapter/rec_error.h"
#include "workbook/adapter/record_chain.h"
#include "workbook/adapter/workbook_globals.h"

#include <algorithm>

namespace ov::xlsrec {

namespace {

// The next record of a section; 65203 when the stream ends before the section's EOF.
std::unique_ptr<TBaseRecord> NextSectionRecord(TStream& stream)
{
    // A short read, even of no bytes at a clean end of the stream, raises here, so the loading
    // loops need no end test of their own and stop at an EOF record or by an exception.
    uint8_t header[4];
    if (stream.Read(header, 4) != 4) RaiseRec(rmFileInvalid);
    return CreateRecord(stream, GetLongWord(header, 0));
}

// Hands the record over under its derived type and leaves the argument empty. The cast is
// unchecked, so the caller must already know the type from the record id or from AsCell.
template <class T> std::unique_ptr<T> Take(std::unique_ptr<TBaseRecord>& record)
{
    return std::unique_ptr<T>(static_cast<T*>(record.release()));
}

}  // namespace

// With both records gone, SaveToStream of a worksheet or chart raises until a load has run to its
// end.
void TBaseSection::Clear()
{
    BOF.reset();
    EOF_.reset();
}

bool TSheet::ShowGridLines() const
{
    return !Window2 || (Window2->Options() & 0x0002) != 0;
}

bool TSheet::HeadingsHidden() const
{
    return Window2 && (Window2->Options() & 0x0004) == 0;
}

void TSheet::SetSelected(bool selected)
{
    // The selected bit lives in the WINDOW2 record itself, so a sheet without that record has
    // nowhere to keep it and the call does nothing.
    if (Window2) Window2->SetOption(0x0200, selected);
}

void TSheet::SetShowGridLines(bool show)
{
    if (Window2) Window2->SetOption(0x0002, show);
}

void TRangeEntry::ArrangeInsert(int32_t position, int32_t count)
{
    std::vector<TXlsRange> kept;
    for (TXlsRange range : RangeValues) {
        // Widened to 32 bits so that the sums below can pass 65535 or drop below zero without
        // wrapping before they are tested or capped.
        int32_t first = range.FirstRow, last = range.LastRow;
        if (count < 0) {
            int32_t end = position - count;  // first row after the deleted ones
            // A start inside the deleted rows lands on position, the row that moves up into the
            // gap, and an end inside them lands on position - 1. A range wholly inside therefore
            // ends before it starts, which is what the test below looks for.
            if (first >= position) first = first < end ? position : first + count;
            if (last >= position) last = last < end ? position - 1 : last + count;
            if (last < first) continue;
        } else {
            if (first >= position) first = std::min(first + count, 65535);
            if (last >= position) last = std::min(last + count, 65535);
        }
        range.FirstRow = static_cast<uint16_t>(first);
        range.LastRow = static_cast<uint16_t>(last);
        kept.push_back(range);
    }
    RangeValues = std::move(kept);
}

// Appends to RangeValues. The piece pointer and position carry the reading place from one call to
// the next, so the fields must be read strictly in order.
void TRangeEntry::ReadRanges(const TBaseRecord& record, size_t position)
{
    const TBaseRecord* piece = &record;
    uint8_t field[8];
    ReadRecordBytes(piece, position, 2, field);
    uint16_t count = GetWord(field, 0);
    // One range at a time: a count beyond the bytes present fails where they end.
    for (uint16_t i = 0; i < count; ++i) {
        ReadRecordBytes(piece, position, 8, field);
        // The four words stand in the order of the members of TXlsRange, which this brace
        // initialisation relies on. Reordering the struct would silently swap rows and columns.
        RangeValues.push_back({GetWord(field, 0), GetWord(field, 2), GetWord(field, 4), GetWord(field, 6)});
    }
}

TMergedCells::TMergedCells(const TBaseRecord& record)
{
    ReadRanges(record, 0);
}

namespace {

// Ranges in records of as many as fit after the other data; an empty list writes one record.
template <class Write> void SaveRanges(const std::vector<TXlsRange>& ranges, size_t otherSize, Write write)
{
    // How many 8-byte ranges go into one record beside the other data. With no other data it is
    // 8221 / 8 = 1027, so 2000 ranges become records of 1027 and 973; with the 12 bytes of a
    // CONDFMT head it is 1026.
    const size_t perRecord = (8221 - otherSize) / 8;
    size_t at = 0;
    // The test stands at the end so that an empty list still gets its one record with a count of
    // zero. A conditional format without ranges depends on this to have its CF records written.
    do {
        size_t count = std::min(perRecord, ranges.size() - at);
        std::vector<uint8_t> part(2 + 8 * count);
        SetWord(part.data(), 0, static_cast<uint16_t>(count));
        for (size_t i = 0; i < count; ++i) {
            const TXlsRange& range = ranges[at + i];
            SetWord(part.data(), 2 + 8 * i, range.FirstRow);
            SetWord(part.data(), 4 + 8 * i, range.LastRow);
            SetWord(part.data(), 6 + 8 * i, range.FirstCol);
            SetWord(part.data(), 8 + 8 * i, range.LastCol);
        }
        write(part);
        at += count;
    } while (at < ranges.size());
}

}  // namespace

void TMergedCells::SaveToStream(TStream& stream) const
{
    // SaveRanges would write a MERGEDCELLS record with a count of zero for an empty list, so that
    // case is stopped here.
    if (RangeValues.empty()) return;
    SaveRanges(RangeValues, 0, [&](const std::vector<uint8_t>& part) { WriteRecord(stream, xrMERGEDCELLS, part); });
}

void TCondFmt::SaveToStream(TStream& stream) const
{
    // The fixed part of the loaded body: the number of CF records in word 0 and the bounding range
    // in bytes 4 to 11. The range list that begins at byte 12 is left out, because SaveRanges
    // builds it anew from RangeValues.
    std::vector<uint8_t> head(CondFmt->Body().begin(), CondFmt->Body().begin() + 12);
    // Without ranges there is nothing to bound, and the head keeps the bounding range it was
    // loaded with.
    if (!RangeValues.empty()) {
        // The bounding range follows the ranges when rows were edited.
        TXlsRange bounds = RangeValues.front();
        for (const TXlsRange& range : RangeValues) {
            bounds.FirstRow = std::min(bounds.FirstRow, range.FirstRow);
            bounds.LastRow = std::max(bounds.LastRow, range.LastRow);
            bounds.FirstCol = std::min(bounds.FirstCol, range.FirstCol);
            bounds.LastCol = std::max(bounds.LastCol, range.LastCol);
        }
        SetWord(head.data(), 4, bounds.FirstRow);
        SetWord(head.data(), 6, bounds.LastRow);
        SetWord(head.data(), 8, bounds.FirstCol);
        SetWord(head.data(), 10, bounds.LastCol);
    }
    // When the ranges need several records, each one gets the whole head and is followed by the
    // full set of CF records. The constructor reads as many CF records as word 0 announces right
    // after a CONDFMT, so a part without them could not be loaded again.
    SaveRanges(RangeValues, 12, [&](const std::vector<uint8_t>& part) {
        std::vector<uint8_t> body = head;
        body.insert(body.end(), part.begin(), part.end());
        WriteRecord(stream, xrCONDFMT, body);
        for (const auto& cf : CFRecords) cf->SaveToStream(stream);
    });
}

// Takes its CF records off the stream at once, so the loop that loads the worksheet does not meet
// them. Word 0 says how many must follow directly; another record among them raises.
TCondFmt::TCondFmt(std::unique_ptr<TBaseRecord> record, TStream& stream) : CondFmt(std::move(record))
{
    ReadRanges(*CondFmt, 12);
    uint16_t count = CondFmt->Word(0);
    for (uint16_t i = 0; i < count; ++i) {
        std::unique_ptr<TBaseRecord> cf = NextSectionRecord(stream);
        if (cf->Id() != xrCF) RaiseRec(rmInvalidCondFmt);
        CFRecords.push_back(std::move(cf));
    }
}

// Words 2 and 4 of a CF body hold the byte lengths of its two formulas, and their place is counted
// back from the end. In a body of 30 bytes with lengths 5 and 3, the first formula is bytes 22 to
// 26 and the second 27 to 29.
void TCondFmt::ArrangeFormulas(const TSheetContext& context, int32_t position, int32_t count)
{
    for (auto& cf : CFRecords) {
        if (cf->DataSize() < 6) continue;
        const size_t size = cf->DataSize(), first = cf->Word(2), second = cf->Word(4);
        // Lengths that do not fit the body leave the record as it is. Without this test the
        // unsigned subtraction below would wrap to a huge start.
        if (first + second > size) continue;
        // The two formulas close the body, the first before the second.
        const size_t start = size - first - second;
        try {
            ArrangeTokensInsertRows(cf->Data(), start, start + first, context, position, count, 0);
            ArrangeTokensInsertRows(cf->Data(), start + first, size, context, position, count, 0);
        } catch (const ETokenException& e) {
            RaiseRec(rmCondFmtFormula, e.TokenId());
        }
    }
}

// Const because the readers call it; the members it changes are mutable. Rows added as 9, 4, 9
// become 4, 9, and the stable sort ensures that the 9 added first is the one unique keeps.
void TPageBreakList::SortIfNeeded() const
{
    if (sorted_) return;
    std::stable_sort(items_.begin(), items_.end(),
                     [](const TPageBreak& x, const TPageBreak& y) { return x.Row < y.Row; });
    items_.erase(std::unique(items_.begin(), items_.end(),
                             [](const TPageBreak& x, const TPageBreak& y) { return x.Row == y.Row; }),
                 items_.end());
    // One record holds the breaks of a sheet: more than it can carry are dropped.
    if (items_.size() > static_cast<size_t>(kMaxBreaks)) items_.resize(kMaxBreaks);
    sorted_ = true;
}

void TPageBreakList::InsertHPageBreak(uint16_t row)
{
    // Count sorts and removes duplicates first, so repeated rows do not use up the limit. In a
    // full list even a row that already has a break raises.
    if (Count() >= kMaxBreaks) RaiseRec(rmTooManyPageBreaks);
    // Appended without looking for the row. If it has a break already, the next sort keeps the
    // older one and drops this one.
    items_.push_back({row, 0, 255});
    sorted_ = false;
}

// With position 10 and count -3, breaks on rows 10 to 12 go and one on row 13 moves to 10. With a
// positive count, breaks on or after position move down.
void TPageBreakList::ArrangeInsert(int32_t position, int32_t count)
{
    SortIfNeeded();
    std::vector<TPageBreak> kept;
    for (TPageBreak b : items_) {
        if (b.Row >= position) {
            if (count < 0 && b.Row < position - count) continue;
            // The clamp can bring several breaks together on row 65535. Marking the list unsorted
            // at the end lets the next sort reduce them to one.
            b.Row = static_cast<uint16_t>(std::clamp<int32_t>(b.Row + count, 0, 65535));
        }
        kept.push_back(b);
    }
    items_ = std::move(kept);
    sorted_ = false;
}

void TPageBreakList::SaveToStream(TStream& stream) const
{
    // Count also sorts the list and limits its length, which the direct use of items_ below relies
    // on. Testing items_.empty() instead would let unsorted or repeated breaks into the record.
    if (Count() == 0) return;
    std::vector<uint8_t> body(2 + 6 * items_.size());
    SetWord(body.data(), 0, static_cast<uint16_t>(items_.size()));
    for (size_t i = 0; i < items_.size(); ++i) {
        SetWord(body.data(), 2 + 6 * i, items_[i].Row);
        SetWord(body.data(), 4 + 6 * i, items_[i].FirstCol);
        SetWord(body.data(), 6 + 6 * i, items_[i].LastCol);
    }
    WriteRecord(stream, xrHPAGEBREAKS, body);
}

int32_t TPageBreakList::Count() const
{
    SortIfNeeded();
    return static_cast<int32_t>(items_.size());
}

const TPageBreak& TPageBreakList::operator[](size_t index) const
{
    SortIfNeeded();
    // The index refers to the sorted list without duplicates and is not range-checked, so it has
    // to stay below Count().
    return items_[index];
}

void TPageBreakList::AddRecord(const TBaseRecord& record)
{
    const TBaseRecord* piece = &record;
    size_t position = 0;
    uint8_t field[6];
    ReadRecordBytes(piece, position, 2, field);
    uint16_t count = GetWord(field, 0);
    for (uint16_t i = 0; i < count; ++i) {
        ReadRecordBytes(piece, position, 6, field);
        items_.push_back({GetWord(field, 0), GetWord(field, 2), GetWord(field, 4)});
        // Cleared with each break rather than after the loop, so the flag is right even if a later
        // read raises, and a record without breaks does not cause a sort.
        sorted_ = false;
    }
}

TWorkSheet::TWorkSheet(TWorkbookGlobals* globals) : TSheet(globals)
{
}

TWorkSheet::~TWorkSheet() = default;

// Puts a used object back to the state of a new one, so that a second load does not mix two
// sheets. The defaults for heights and widths repeat the member initialisers in the header and
// must change together with them.
void TWorkSheet::Clear()
{
    TSheet::Clear();
    SheetRecords.Clear();
    SheetRecords2.Clear();
    Drawing.reset();
    Cells = TCells();
    Ranges.clear();
    Notes.clear();
    ColInfo.Clear();
    HPageBreaks = TPageBreakList();
    // Window2 does not own its record, which was destroyed with the record lists above, so the
    // pointer must not outlive them.
    Window2 = nullptr;
    DefRowHeight = 255;
    DefColWidth = ColWidthOfCharacters(kDefColCharacters);
    StandardWidth = false;
    Print = TSheetPrintSettings();
}

// Copies values out of a record for reading; the record itself goes on through the loader.
// SaveToStream writes the stored records and does not look at Print, DefColWidth or DefRowHeight,
// so changing those members alone does not change the saved sheet. When a record occurs twice, the
// later one usually wins, with the column width as the exception.
void TWorkSheet::ReadSetting(const TBaseRecord& record)
{
    switch (record.Id()) {
    case xrDEFCOLWIDTH:
        // The exact width wins whichever of the two records comes first. A DEFCOLWIDTH of 8
        // characters gives 8 * 290 = 2320, while the width in STANDARDWIDTH is taken unconverted.
        if (!StandardWidth) DefColWidth = ColWidthOfCharacters(static_cast<const TDefColWidthRecord&>(record).Width());
        break;
    case xrSTANDARDWIDTH:
        DefColWidth = static_cast<const TDefColWidthRecord&>(record).Width();
        StandardWidth = true;
        break;
    case xrDEFAULTROWHEIGHT:
        DefRowHeight = static_cast<const TDefRowHeightRecord&>(record).Height();
        break;
    case xrHCENTER:
        Print.HCentered = static_cast<const TFlagRecord&>(record).Value();
        break;
    case xrVCENTER:
        Print.VCentered = static_cast<const TFlagRecord&>(record).Value();
        break;
    case xrPRINTGRIDLINES:
        Print.GridLines = static_cast<const TFlagRecord&>(record).Value();
        break;
    case xrPRINTHEADERS:
        Print.Headings = static_cast<const TFlagRecord&>(record).Value();
        break;
    case xrGRIDSET:
        Print.GridSet = static_cast<const TFlagRecord&>(record).Value();
        break;
    case xrHEADER:
        Print.PageHeader = static_cast<const THeaderFooterRecord&>(record).Text();
        break;
    case xrFOOTER:
        Print.PageFooter = static_cast<const THeaderFooterRecord&>(record).Text();
        break;
    case xrLEFTMARGIN:
        Print.MarginLeft = static_cast<const TMarginRecord&>(record).Value();
        break;
    case xrRIGHTMARGIN:
        Print.MarginRight = static_cast<const TMarginRecord&>(record).Value();
        break;
    case xrTOPMARGIN:
        Print.MarginTop = static_cast<const TMarginRecord&>(record).Value();
        break;
    case xrBOTTOMMARGIN:
        Print.MarginBottom = static_cast<const TMarginRecord&>(record).Value();
        break;
    case xrSETUP: {
        const auto& setup = static_cast<const TSetupRecord&>(record);
        Print.PaperSize = setup.PaperSize();
        Print.Scale = setup.Scale();
        Print.PageStart = setup.PageStart();
        Print.FitWidth = setup.FitWidth();
        Print.FitHeight = setup.FitHeight();
        uint8_t options = setup.Options();
        Print.LeftToRight = options & 0x01;
        Print.NoPrinterData = options & 0x04;
        // Without printer settings (a sheet never printed) the portrait bit means nothing: such
        // a sheet is portrait.
        Print.Landscape = !Print.NoPrinterData && !(options & 0x02);
        Print.NoColor = options & 0x08;
        Print.DraftQuality = options & 0x10;
        Print.PrintNotes = options & 0x20;
        Print.NoOrientation = options & 0x40;
        Print.UsePageStart = options & 0x80;
        Print.HResolution = setup.HResolution();
        Print.VResolution = setup.VResolution();
        Print.HeaderMargin = setup.HeaderMargin();
        Print.FooterMargin = setup.FooterMargin();
        Print.Copies = setup.Copies();
        break;
    }
    case xrWSBOOL:
        Print.FitToPage = static_cast<const TWSBoolRecord&>(record).FitToPage();
        break;
    case xrPLS:
        Print.PrinterDevMode = static_cast<const TPLSRecord&>(record).PrinterSettings();
        break;
    default:
        break;
    }
}

// Reads up to the EOF record and sorts the records into typed members, with the remainder going
// into the two plain lists. BOF is set as the very last step, so a load that raises halfway leaves
// a sheet that SaveToStream refuses to write.
void TWorkSheet::LoadFromStream(TStream& stream, std::unique_ptr<TBOFRecord> bof, TSST& sst)
{
    Clear();
    // Plain records go to SheetRecords until WINDOW2 and to SheetRecords2 from WINDOW2 on.
    // SaveToStream writes the two lists before and after the cells, drawing and notes, which keeps
    // the records on their side of that data.
    TBaseRecordList* plain = &SheetRecords;
    std::vector<std::unique_ptr<TShrFmlaRecord>> shared;
    TFormulaRecord* lastFormula = nullptr;
    for (;;) {
        std::unique_ptr<TBaseRecord> record = NextSectionRecord(stream);
        uint16_t id = record->Id();
        if (id == xrWINDOW2) {
            plain = &SheetRecords2;
            // Taken while the record is still at hand. Moving the unique_ptr into a list later
            // does not move the record, so the pointer stays valid until that list lets go of it.
            Window2 = static_cast<TWindow2Record*>(record.get());
        }
        // Comes before the test for ignored records, so a record that is not kept can still leave
        // its setting.
        ReadSetting(*record);
        if (id == xrLABELSST) static_cast<TLabelSSTRecord&>(*record).AttachToSST(sst);

        if (id == xrBOF) RaiseRec(rmFileInvalid);
        if (record->IsIgnored()) continue;
        if (TCellRecord* cell = record->AsCell()) {
            // Remembered for the STRING record that carries a formula's text result. It is not
            // reset by other records, so the text goes to the latest formula even if, say, a
            // SHRFMLA stands between them.
            if (id == xrFORMULA) lastFormula = static_cast<TFormulaRecord*>(cell);
            uint16_t row = cell->Row();
            Cells.AddCell(Take<TCellRecord>(record), row);
            continue;
        }
        switch (id) {
        case xrMSODRAWING:
            if (!Drawing) Drawing = std::make_unique<TDrawing>(Globals ? &Globals->DrawingGroup : nullptr);
            Drawing->LoadFromStream(stream, std::move(record), sst);
            break;
        case xrNOTE: {
            auto note = Take<TNoteRecord>(record);
            size_t row = note->Row();
            // The outer index is the row number, so the list grows up to the highest row with a
            // note, with empty entries between.
            if (row >= Notes.size()) Notes.resize(row + 1);
            Notes[row].push_back(std::move(note));
            break;
        }
        case xrCOLINFO:
            ColInfo.AddRecord(static_cast<const TColInfoRecord&>(*record));
            break;
        case xrMULBLANK:
        case xrMULRK:
            Cells.AddMultipleCells(static_cast<TMultipleValueRecord&>(*record));
            break;
        case xrROW:
            Cells.AddRow(Take<TRowRecord>(record));
            break;
        case xrCONDFMT:
            // The constructor reads on in the same stream, so it has to run here, before the loop
            // fetches another record.
            Ranges.push_back(std::make_unique<TCondFmt>(std::move(record), stream));
            break;
        case xrMERGEDCELLS:
            Ranges.push_back(std::make_unique<TMergedCells>(*record));
            break;
        case xrSHRFMLA:
            // Collected until the EOF record, when the cells that use the shared formulas have
            // been loaded.
            shared.push_back(Take<TShrFmlaRecord>(record));
            break;
        case xrHPAGEBREAKS:
            HPageBreaks.AddRecord(*record);
            break;
        case xrSTRING:
            if (!lastFormula) RaiseRec(rmFileInvalid);
            lastFormula->TakeStringResult(static_cast<const TStringRecord&>(*record).Text());
            break;
        case xrEOF:
            EOF_ = std::move(record);
            Cells.CellList.FixSharedFormulas(shared);
            BOF = std::move(bof);
            return;
        default:
            plain->Add(std::move(record));
            break;
        }
    }
}

// Page breaks, columns and ranges are written from their lists at fixed places, not where the file
// had them. SheetRecords2 follows the notes, and the merged and conditional ranges come last
// before EOF.
void TWorkSheet::SaveToStream(TStream& stream)
{
    if (!BOF || !EOF_) RaiseRec(rmSectionNotLoaded);
    // Changes the sheet, which is why saving is not const. It has to come before the cells are
    // written, so that rows with cells have their ROW records.
    Cells.AddMissingRows();
    BOF->SaveToStream(stream);
    SheetRecords.SaveToStream(stream);
    HPageBreaks.SaveToStream(stream);
    ColInfo.SaveToStream(stream);
    // Readers size the sheet by it, so it is computed anew from the cells.
    WriteRecord(stream, xrDIMENSIONS, Cells.Dimensions());
    Cells.SaveToStream(stream);
    if (Drawing) Drawing->SaveToStream(stream);
    for (const auto& row : Notes) {
        for (const auto& note : row) note->SaveToStream(stream);
    }
    SheetRecords2.SaveToStream(stream);
    for (const auto& range : Ranges) range->SaveToStream(stream);
    EOF_->SaveToStream(stream);
}

// Expects row and count not to be negative, since row serves as an offset into Notes. After rows 3
// and 4 are deleted, the notes of row 5 stand at index 3, and SetRow below brings their records
// into line.
void TWorkSheet::DeleteRows(int32_t row, int32_t count)
{
    Cells.DeleteRows(row, count);
    if (row < static_cast<int32_t>(Notes.size())) {
        // A deleted note takes its comment box along: a box without its note is a damaged file.
        for (int32_t r = row; r < row + count && r < static_cast<int32_t>(Notes.size()); ++r) {
            for (const auto& note : Notes[static_cast<size_t>(r)]) {
                // Has to happen before the notes are erased, as the note record holds the id that
                // leads to its shape.
                if (Drawing) Drawing->DeleteObject(note->ObjId());
            }
        }
        Notes.erase(Notes.begin() + row,
                    Notes.begin() + std::min<int32_t>(row + count, static_cast<int32_t>(Notes.size())));
    }
    for (size_t r = static_cast<size_t>(row); r < Notes.size(); ++r) {
        for (auto& note : Notes[r]) note->SetRow(static_cast<uint16_t>(r));
    }
    for (auto& range : Ranges) range->ArrangeInsert(row, -count);
    // Entries whose ranges are gone are removed with their CF records; a conditional format left
    // in the list would still be written with a range count of zero.
    std::erase_if(Ranges, [](const auto& range) { return range->RangeValues.empty(); });
    HPageBreaks.ArrangeInsert(row, -count);
    if (Drawing) Drawing->ArrangeInsert(row, -count, false);
}

void TWorkSheet::InsertRows(int32_t row, int32_t count)
{
    Cells.InsertRows(row, count);
    if (row < static_cast<int32_t>(Notes.size())) {
        std::vector<std::vector<std::unique_ptr<TNoteRecord>>> empty(static_cast<size_t>(count));
        // The rows hold unique_ptrs and cannot be copied, so the new empty rows are built
        // separately and moved in. A row beyond the end of Notes needs no insertion, as nothing
        // lies after it.
        Notes.insert(Notes.begin() + row, std::make_move_iterator(empty.begin()), std::make_move_iterator(empty.end()));
    }
    for (size_t r = static_cast<size_t>(row); r < Notes.size(); ++r) {
        for (auto& note : Notes[r]) note->SetRow(static_cast<uint16_t>(r));
    }
    for (auto& range : Ranges) range->ArrangeInsert(row, count);
    HPageBreaks.ArrangeInsert(row, count);
    if (Drawing) Drawing->ArrangeInsert(row, count, false);
}

void TWorkSheet::SetValue(int32_t row, int32_t column, const TXlsCellValue& value)
{
    // Needs Globals, which is dereferenced here without a test, whereas the loader accepts a sheet
    // without it.
    Cells.SetValue(row, column, value, Globals->SST, ColInfo);
}

void TWorkSheet::SetColWidth(int32_t column, int32_t width)
{
    if (column < 0 || column > 255) RaiseRec(rmInvalidColumn, column);
    uint16_t w = static_cast<uint16_t>(std::clamp(width, 0, 0xFFFF));
    // The width is assigned to the entry that Add returns, so it holds whether or not the column
    // had one before. Widths outside 0 to 65535 are clamped, while a column outside 0 to 255
    // raises.
    ColInfo.Add(static_cast<uint16_t>(column), w).Width = w;
}

void TWorkSheet::SetRowHeight(int32_t row, int32_t height)
{
    TRowRecord& record = Cells.RowList.AddRow(row);
    record.SetHeight(static_cast<uint16_t>(std::clamp(height, 0, 0x7FFF)));
    // Marks the height as set by hand; SetAutoRowHeight clears the same flag without touching the
    // stored height.
    record.SetCustomHeight(true);
}

void TWorkSheet::SetAutoRowHeight(int32_t row, bool automatic)
{
    // Without this return, asking for an automatic height would create a ROW record for a row that
    // does not need one.
    if (automatic && !Cells.RowList.HasRow(row)) return;
    Cells.RowList.AddRow(row).SetCustomHeight(!automatic);
}

void TWorkSheet::SetColXF(int32_t column, int32_t xf)
{
    if (column < 0 || column > 255) RaiseRec(rmInvalidColumn, column);
    const auto index = static_cast<uint16_t>(std::clamp(xf, 0, 0x0FFF));
    const auto col = static_cast<uint16_t>(column);
    int32_t found = 0;
    if (ColInfo.Find(col, found)) {
        ColInfo[static_cast<size_t>(found)].XF = index;
    } else {
        // A new entry needs a width, and the sheet's default keeps GetColWidth's answer for the
        // column as it was.
        ColInfo.Add(col, static_cast<uint16_t>(std::clamp(DefColWidth, 0, 0xFFFF))).XF = index;
    }
    // Cells carry their own XF, so those already in the column are changed one by one. Rows
    // without a cell list give null and are skipped.
    for (int32_t r = 0; r < Cells.CellList.Count(); ++r) {
        if (TCellRecordList* cells = Cells.CellList.Row(r)) cells->SetXF(col, index);
    }
}

void TWorkSheet::SetRowXF(int32_t row, int32_t xf)
{
    if (row < 0 || row > 65535) RaiseRec(rmInvalidRow, row);
    const auto index = static_cast<uint16_t>(std::clamp(xf, 0, 0x0FFF));
    Cells.RowList.AddRow(row).SetRowXF(index);
    if (TCellRecordList* cells = Cells.CellList.Row(row)) cells->SetEveryXF(index);
}

int32_t TWorkSheet::GetColWidth(int32_t column) const
{
    int32_t index = 0;
    // Out-of-range columns give the default instead of raising. The upper bound protects the cast:
    // 65536 would otherwise be looked up as column 0.
    if (column >= 0 && column <= 0xFFFF && ColInfo.Find(static_cast<uint16_t>(column), index)) {
        return ColInfo[static_cast<size_t>(index)].Width;
    }
    return DefColWidth;
}

int32_t TWorkSheet::GetRowHeight(int32_t row) const
{
    return Cells.RowList.HasRow(row) ? Cells.RowList.RowHeight(row) : DefRowHeight;
}

int32_t TWorkSheet::GetColXF(int32_t column) const
{
    int32_t index = 0;
    if (column >= 0 && column <= 0xFFFF && ColInfo.Find(static_cast<uint16_t>(column), index)) {
        return ColInfo[static_cast<size_t>(index)].XF;
    }
    return 0;
}

int32_t TWorkSheet::GetRowXF(int32_t row) const
{
    const TRowRecord* record = Cells.RowList.GetRow(row);
    return record ? record->RowXF() : 0;
}

TXlsRange TWorkSheet::CellMergedBounds(int32_t row, int32_t column) const
{
    for (const auto& entry : Ranges) {
        // Ranges also holds conditional formats, whose ranges say nothing about merging. The first
        // merged range that contains the cell is returned.
        if (!dynamic_cast<const TMergedCells*>(entry.get())) continue;
        for (const TXlsRange& range : entry->RangeValues) {
            if (range.FirstRow <= row && row <= range.LastRow && range.FirstCol <= column && column <= range.LastCol) {
                return range;
            }
        }
    }
    TXlsRange self;
    self.FirstRow = self.LastRow = static_cast<uint16_t>(row);
    self.FirstCol = self.LastCol = static_cast<uint16_t>(column);
    return self;
}

int32_t TWorkSheet::NoteCount(int32_t row) const
{
    // Rows outside the list count as having no notes. NoteTxo and DeleteNote rely on this, since
    // their test of position against the count then rejects a bad row too.
    if (row < 0 || static_cast<size_t>(row) >= Notes.size()) return 0;
    return static_cast<int32_t>(Notes[static_cast<size_t>(row)].size());
}

// Follows the note's object id to the client data in the drawing, goes up to the parent of that
// record, and finds the text box beside it, whose client data is the text object. A missing link
// on the way gives null.
TTXO* TWorkSheet::NoteTxo(int32_t row, int32_t position) const
{
    if (position < 0 || position >= NoteCount(row) || !Drawing) return nullptr;
    const TNoteRecord& note = *Notes[static_cast<size_t>(row)][static_cast<size_t>(position)];
    const TEscherClientDataRecord* object = Drawing->FindObjId(note.ObjId());
    if (!object || !object->Parent()) return nullptr;
    auto* box = dynamic_cast<TEscherClientDataRecord*>(object->Parent()->FindRec(erClientTextbox));
    return box ? dynamic_cast<TTXO*>(box->ClientData.get()) : nullptr;
}

std::u16string TWorkSheet::NoteText(int32_t row, int32_t position) const
{
    TTXO* txo = NoteTxo(row, position);
    // An empty result can mean an empty comment or a note whose text object was not found.
    return txo ? txo->GetText() : std::u16string();
}

void TWorkSheet::SetNoteText(int32_t row, int32_t position, const std::u16string& text)
{
    if (TTXO* txo = NoteTxo(row, position)) txo->SetText(text);
}

void TWorkSheet::DeleteNote(int32_t row, int32_t position)
{
    if (position < 0 || position >= NoteCount(row)) return;
    auto& notes = Notes[static_cast<size_t>(row)];
    if (Drawing) Drawing->DeleteObject(notes[static_cast<size_t>(position)]->ObjId());
    // The row keeps its place in Notes even when its last note goes, because the outer index is
    // the row number.
    notes.erase(notes.begin() + position);
}

void TWorkSheet::CopyMergedRanges(int32_t first, int32_t last, int32_t offset)
{
    for (auto& entry : Ranges) {
        if (!dynamic_cast<TMergedCells*>(entry.get())) continue;
        std::vector<TXlsRange> copies;
        for (TXlsRange range : entry->RangeValues) {
            // With rows 2 to 5 and an offset of 10, a range 3..4 is repeated as 13..14, while 5..6
            // reaches outside and is left out. Copies that would end beyond row 65535 are left out
            // too.
            if (range.FirstRow < first || range.LastRow > last || range.LastRow + offset > 65535) continue;
            range.FirstRow = static_cast<uint16_t>(range.FirstRow + offset);
            range.LastRow = static_cast<uint16_t>(range.LastRow + offset);
            copies.push_back(range);
        }
        // Added after the loop, because inserting while walking the same vector would invalidate
        // its iterators.
        entry->RangeValues.insert(entry->RangeValues.end(), copies.begin(), copies.end());
    }
}

void TWorkSheet::CopyRowObjects(int32_t first, int32_t last, int32_t offset, TEmbeddedStorages* storages)
{
    if (!Drawing) return;
    // Pairs of an original object id and the id of its copy. The shapes are copied first because
    // each copied note needs the new id; a note whose id is not among the pairs is not copied.
    std::vector<std::pair<uint16_t, uint16_t>> copies = Drawing->CopyShapes(first, last, offset, storages);
    for (int32_t row = first; row <= last && row < static_cast<int32_t>(Notes.size()); ++row) {
        const int32_t target = row + offset;
        if (target > 65535) break;
        // Copied first, filed afterwards: the target row may be one of the rows walked.
        std::vector<std::unique_ptr<TNoteRecord>> made;
        for (const auto& note : Notes[static_cast<size_t>(row)]) {
            auto it =
                std::find_if(copies.begin(), copies.end(), [&](const auto& c) { return c.first == note->ObjId(); });
            if (it == copies.end()) continue;
            std::unique_ptr<TBaseRecord> clone = note->Clone();
            auto* copy = static_cast<TNoteRecord*>(clone.release());
            made.emplace_back(copy);
            copy->SetRow(static_cast<uint16_t>(target));
            // Word 6 of the note's body is its object id. The clone still carries the original's,
            // and pointing it to the copied shape keeps the two notes from sharing one comment
            // box.
            SetWord(copy->Data(), 6, it->second);
        }
        if (made.empty()) continue;
        // Growing Notes may move its rows in memory, so it waits until the loop over the source
        // row has ended.
        if (Notes.size() <= static_cast<size_t>(target)) Notes.resize(static_cast<size_t>(target) + 1);
        for (auto& note : made) Notes[static_cast<size_t>(target)].push_back(std::move(note));
    }
}

void TChart::ArrangeFormulas(const TSheetContext& context, int32_t position, int32_t count)
{
    for (int32_t i = 0; i < ChartRecords.Count(); ++i) {
        TBaseRecord* record = ChartRecords[static_cast<size_t>(i)];
        if (!record || record->Id() != xrCHARTAI || record->DataSize() < 8) continue;
        // Word 6 is the length of the formula, which begins at byte 8: a length of 7 gives bytes 8
        // to 14. The end is capped at the size of the body when the length claims more.
        const size_t end = std::min<size_t>(8u + record->Word(6), record->DataSize());
        try {
            ArrangeTokensInsertRows(record->Data(), 8, end, context, position, count, 0);
        } catch (const ETokenException& e) {
            RaiseRec(rmChartFormula, e.TokenId());
        }
    }
}

void TChart::Clear()
{
    TSheet::Clear();
    ChartRecords.Clear();
    Window2 = nullptr;
}

void TChart::SaveToStream(TStream& stream)
{
    if (!BOF || !EOF_) RaiseRec(rmSectionNotLoaded);
    BOF->SaveToStream(stream);
    ChartRecords.SaveToStream(stream);
    EOF_->SaveToStream(stream);
}

std::unique_ptr<TChart> TChart::Copy() const
{
    if (!BOF || !EOF_) RaiseRec(rmSectionNotLoaded);
    auto copy = std::make_unique<TChart>(Globals);
    copy->BOF.reset(static_cast<TBOFRecord*>(BOF->Clone().release()));
    copy->EOF_ = EOF_->Clone();
    copy->ChartRecords.CopyFrom(ChartRecords);
    for (int32_t i = 0; i < copy->ChartRecords.Count(); ++i) {
        TBaseRecord* record = copy->ChartRecords[static_cast<size_t>(i)];
        // The copy must point to its own WINDOW2 record; the original's pointer would dangle once
        // the original is cleared. If there are several, the last one counts, as in loading.
        if (record && record->Id() == xrWINDOW2) copy->Window2 = static_cast<TWindow2Record*>(record);
    }
    return copy;
}

void TChart::LoadFromStream(TStream& stream, std::unique_ptr<TBOFRecord> bof, TSST& sst)
{
    Clear();
    for (;;) {
        std::unique_ptr<TBaseRecord> record = NextSectionRecord(stream);
        uint16_t id = record->Id();
        // Some writers open a chart sheet with a second chart BOF and close both with one EOF:
        // kept as a record of the chart, it is written back where it stood.
        const bool secondBof = id == xrBOF && ChartRecords.Count() == 0 && bof->BofType() == 0x0020 &&
            static_cast<TBOFRecord&>(*record).BofType() == 0x0020;
        if (id == xrBOF && !secondBof) RaiseRec(rmFileInvalid);
        if (record->IsIgnored()) continue;
        // Stands after the test for ignored records, so Window2 does not point to a record about
        // to be dropped.
        if (id == xrWINDOW2) Window2 = static_cast<TWindow2Record*>(record.get());
        if (id == xrLABELSST) static_cast<TLabelSSTRecord&>(*record).AttachToSST(sst);
        if (id == xrEOF) {
            EOF_ = std::move(record);
            // The type of bof is read in the loop above, so it may be moved away no earlier than
            // here. As with worksheets, a load that fails earlier leaves BOF empty, and
            // SaveToStream and Copy then raise.
            BOF = std::move(bof);
            return;
        }
        ChartRecords.Add(std::move(record));
    }
}

}  // namespace ov::xlsrec
