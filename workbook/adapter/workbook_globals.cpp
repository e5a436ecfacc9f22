// Loading the workbook globals; names, references and sheet names.
#include "workbook/adapter/workbook_globals.h"

#include "platform/core/stream.h"
#include "platform/core/unicode.h"

#include <algorithm>
#include "workbook/adapter/rec_error.h"
#include "workbook/adapter/record_chain.h"

namespace ov::xlsrec {

// Holds what the sheets of a workbook share: names, sheet list, external references, formats,
// strings and colours. Loading sorts each record by identifier into its own list, and those
// without one go to MiscRecords in file order. Window1 and Palette are plain pointers to records
// that MiscRecords owns. TReferences translates between the indexes used in 3-D references and
// sheet numbers, and must be told when sheets are inserted. Saving writes the lists in a fixed
// order between BOF and EOF.
TWindow1Record::TWindow1Record(uint16_t id, TRecordBody data) : TBaseRecord(id, std::move(data))
{
    RequireSize(16);
}

void TWindow1Record::SetActiveSheet(uint16_t index)
{
    SetWord(data_.data(), 10, index);
    // The words at 12 and 14 are set to 0 and 1 whatever they held before, so only the index
    // passed in carries over.
    SetWord(data_.data(), 12, 0);
    SetWord(data_.data(), 14, 1);
}

TExternSheetRecord::TExternSheetRecord(uint16_t id, TRecordBody data) : TBaseRecord(id, std::move(data))
{
    RequireSize(2);
}

TNameRecord::TNameRecord(uint16_t id, TRecordBody data) : TBaseRecord(id, std::move(data))
{
    // The fixed part before the name is 15 bytes, so the length, formula size and flag bytes can
    // be read unchecked afterwards.
    RequireSize(15);
}

std::u16string TNameRecord::Name() const
{
    const uint8_t* d = data_.data();
    uint32_t count = d[3];
    bool wide = d[14] & 1;
    std::u16string name;
    for (uint32_t i = 0; i < count; ++i) {
        size_t at = 15 + (wide ? 2 * i : i);
        // A name cut short by the body yields the characters that fit. The third wide character
        // lies at 19 and needs a body of 21 bytes.
        if (at + (wide ? 2 : 1) > data_.size()) break;
        name += wide ? static_cast<char16_t>(GetWord(d, at)) : static_cast<char16_t>(d[at]);
    }
    return name;
}

// Five characters put the formula at 20 when narrow and at 25 when wide. The result may lie past
// the body, so callers compare it with the size before they read.
size_t TNameRecord::FormulaStart() const
{
    return 15 + static_cast<size_t>(data_[3]) * ((data_[14] & 1) ? 2 : 1);
}

bool TNameRecord::HasArea() const
{
    size_t start = FormulaStart();
    // An area token takes 11 bytes: the token, a two-byte external-sheet index and four two-byte
    // row and column fields.
    if (start + 11 > data_.size() || Word(4) < 11) return false;
    uint8_t token = data_[start];
    // One 3-D area token in its reference, value and array classes.
    return token == 0x3B || token == 0x5B || token == 0x7B;
}

int32_t TNameRecord::AreaField(size_t offset, bool column) const
{
    // HasArea also vouches for the bytes, so an offset up to 9 stays within the body.
    if (!HasArea()) return -1;
    uint16_t value = Word(FormulaStart() + offset);
    return column ? (value & 0x00FF) : value;  // a column field carries the relative flags above its byte
}

int32_t TNameRecord::RangeSheet(const TReferences& references) const
{
    if (!HasArea()) return -1;
    // The external-sheet index follows directly after the token byte.
    return references.GetSheet(Word(FormulaStart() + 1));
}

void TSheetNameList::Add(const std::u16string& name)
{
    if (!names_.insert(name).second) RaiseRec(rmSheetNameExists, Utf16ToUtf8(name).c_str());
}

std::u16string TSheetNameList::AddUniqueName(const std::u16string& name)
{
    std::u16string candidate = name;
    // The plain name is tried first, then numbers from 1: with Sheet and Sheet1 taken, the result
    // is Sheet2.
    for (int32_t number = 1; names_.count(candidate); ++number) {
        std::string digits = std::to_string(number);
        candidate = name + std::u16string(digits.begin(), digits.end());
    }
    // Recorded at once, so that the next call with the same name gets another one.
    names_.insert(candidate);
    return candidate;
}

void TReferences::Clear()
{
    SupBooks.clear();
    SupBookParts.clear();
    ExternRefs.clear();
    LocalSupBook = -1;
}

void TReferences::AddSupBook(std::unique_ptr<TSupBookRecord> record)
{
    // The first SUPBOOK for this workbook is the one that counts; a later one is stored but does
    // not replace it.
    if (record->IsLocal() && LocalSupBook < 0) LocalSupBook = static_cast<int32_t>(SupBooks.size());
    SupBooks.push_back(std::move(record));
    // SupBookParts runs parallel to SupBooks, so each book gets an entry even if no parts follow.
    SupBookParts.emplace_back();
}

void TReferences::LoadExternSheet(const TBaseRecord& record)
{
    const TBaseRecord* piece = &record;
    size_t position = 2;
    uint16_t count = record.Word(0);
    uint8_t field[6];
    for (uint16_t i = 0; i < count; ++i) {
        // The loop never changes piece or position itself: the read moves both on, past the
        // two-byte count at first.
        ReadRecordBytes(piece, position, 6, field);
        ExternRefs.push_back({GetWord(field, 0), GetWord(field, 2), GetWord(field, 4)});
    }
}

int32_t TReferences::GetSheet(int32_t externIndex) const
{
    if (externIndex < 0 || static_cast<size_t>(externIndex) >= ExternRefs.size()) return -1;
    const TExternRef& ref = ExternRefs[static_cast<size_t>(externIndex)];
    // A reference to another workbook or to a span of sheets has no single local sheet, hence -1.
    if (LocalSupBook < 0 || ref.SupBook != LocalSupBook || ref.FirstSheet != ref.LastSheet) return -1;
    return ref.FirstSheet;
}

int32_t TReferences::SetSheet(int32_t sheet)
{
    // Only called for references that came through GetSheet, which needs this workbook's SUPBOOK.
    if (LocalSupBook < 0) RaiseRec(rmFileInvalid);
    // An existing entry is reused. Otherwise one is appended, so indexes already stored in
    // formulas keep their meaning.
    for (size_t i = 0; i < ExternRefs.size(); ++i) {
        const TExternRef& ref = ExternRefs[i];
        if (ref.SupBook == LocalSupBook && ref.FirstSheet == sheet && ref.LastSheet == sheet) {
            return static_cast<int32_t>(i);
        }
    }
    // The count is saved as a 16-bit word, which limits the table to 65,535 entries.
    if (ExternRefs.size() >= 0xFFFF) RaiseRec(rmTooManyEntries, static_cast<int>(ExternRefs.size()), 0xFFFF);
    auto local = static_cast<uint16_t>(LocalSupBook);
    ExternRefs.push_back({local, static_cast<uint16_t>(sheet), static_cast<uint16_t>(sheet)});
    return static_cast<int32_t>(ExternRefs.size() - 1);
}

void TReferences::InsertSheets(int32_t before, int32_t count)
{
    if (LocalSupBook >= 0) {
        TSupBookRecord& local = *SupBooks[static_cast<size_t>(LocalSupBook)];
        // The first word of this workbook's SUPBOOK is its sheet count, which grows with the
        // insertion.
        SetWord(local.Data(), 0, static_cast<uint16_t>(local.Word(0) + count));
    }
    for (TExternRef& ref : ExternRefs) {
        if (LocalSupBook < 0 || ref.SupBook != LocalSupBook) continue;
        // 0xFFFE and 0xFFFF stand for no sheet and the whole book: they stay.
        for (uint16_t* sheet : {&ref.FirstSheet, &ref.LastSheet}) {
            // Each end moves on its own, so a span around the insertion point widens: sheets 1 to
            // 3 become 1 to 5 when two are inserted before 2.
            if (*sheet >= 0xFFFE || *sheet < before) continue;
            if (*sheet + count > 0xFFFD) RaiseRec(rmTooManyEntries, *sheet + count, 0xFFFD);
            *sheet = static_cast<uint16_t>(*sheet + count);
        }
    }
}

bool TReferences::AddSupBookPart(std::unique_ptr<TBaseRecord>& record)
{
    // Without a SUPBOOK to attach to, the record is left untouched and stays with the caller.
    if (SupBookParts.empty()) return false;
    SupBookParts.back().push_back(std::move(record));
    return true;
}

void TReferences::SaveToStream(TStream& stream) const
{
    // With a SUPBOOK but no references, an EXTERNSHEET record with a count of zero is still
    // written.
    if (SupBooks.empty() && ExternRefs.empty()) return;
    for (size_t i = 0; i < SupBooks.size(); ++i) {
        SupBooks[i]->SaveToStream(stream);
        // The parts must directly follow their book, since loading attaches them to the latest
        // SUPBOOK.
        for (const auto& part : SupBookParts[i]) part->SaveToStream(stream);
    }
    TRecordChain chain(xrEXTERNSHEET);
    uint8_t count[2];
    // The same limit applies to the count and to the loop, so the count matches the entries
    // written.
    SetWord(count, 0, static_cast<uint16_t>(std::min<size_t>(ExternRefs.size(), 0xFFFF)));
    chain.AddWhole(count);
    for (size_t i = 0; i < ExternRefs.size() && i < 0xFFFF; ++i) {
        uint8_t ref[6];
        SetWord(ref, 0, ExternRefs[i].SupBook);
        SetWord(ref, 2, ExternRefs[i].FirstSheet);
        SetWord(ref, 4, ExternRefs[i].LastSheet);
        chain.AddWhole(ref);  // 1,370 references fill a record
    }
    chain.SaveToStream(stream);
}

TWorkbookGlobals::TWorkbookGlobals() = default;
TWorkbookGlobals::~TWorkbookGlobals() = default;

void TWorkbookGlobals::Clear()
{
    TBaseSection::Clear();
    MiscRecords.Clear();
    // This and Palette point into the records just cleared and must not be used after them.
    Window1 = nullptr;
    Palette = nullptr;
    PalettePosition = 0;
    BoundSheetRecords.clear();
    SheetNames.Clear();
    Names.clear();
    References.Clear();
    DrawingGroup.Clear();
    XF.Clear();
    Fonts.Clear();
    Formats.Clear();
    SST.Clear();
}

std::u16string TWorkbookGlobals::SheetName(int32_t index) const
{
    if (index < 0 || index >= SheetCount()) return {};
    return BoundSheetRecords[static_cast<size_t>(index)]->SheetName();
}

uint16_t TWorkbookGlobals::SheetOptions(int32_t index) const
{
    if (index < 0 || index >= SheetCount()) return 0;
    return BoundSheetRecords[static_cast<size_t>(index)]->Options();
}

TXlsColor TWorkbookGlobals::GetColorPalette(int32_t index) const
{
    return Palette ? Palette->GetColor(index) : DefaultColor(index);
}

void TWorkbookGlobals::SaveToStream(TStream& stream, std::vector<int64_t>* boundSheets, int64_t base)
{
    // Loading sets both only when it reaches the EOF record, so globals that were read in part are
    // refused.
    if (!BOF || !EOF_) RaiseRec(rmSectionNotLoaded);
    BOF->SaveToStream(stream);
    MiscRecords.SaveToStream(stream);
    for (const auto& sheet : BoundSheetRecords) {
        // Taken before the record is written, so it is the place of its header.
        // TWorkbook::SaveToStream goes back there to fill in the sheet's start.
        if (boundSheets) boundSheets->push_back(stream.GetPosition());
        sheet->SaveToStream(stream);
    }
    References.SaveToStream(stream);
    for (const auto& name : Names) name->SaveToStream(stream);
    DrawingGroup.SaveToStream(stream);
    SST.SaveToStream(stream, base);
    EOF_->SaveToStream(stream);
}

void TWorkbookGlobals::SetColorPalette(int32_t index, TXlsColor color)
{
    // The first colour change creates a palette record where there was none. MiscRecords owns it,
    // and the plain pointer is taken before ownership moves.
    if (!Palette) {
        auto palette = std::make_unique<TPaletteRecord>();
        Palette = palette.get();
        // The remembered position is limited to the present number of records, so the insertion
        // index is always valid.
        MiscRecords.Insert(static_cast<size_t>(std::clamp(PalettePosition, 0, MiscRecords.Count())),
                           std::move(palette));
    }
    Palette->SetColor(index, color);
}

void TWorkbookGlobals::SetActiveSheet(int32_t index)
{
    // Without a WINDOW1 record the active sheet cannot be stored, and the call does nothing.
    if (Window1) Window1->SetActiveSheet(static_cast<uint16_t>(index));
}

void TWorkbookGlobals::LoadFromStream(TStream& stream, std::unique_ptr<TBOFRecord> bof, TSST&)
{
    Clear();
    for (;;) {
        uint8_t header[4];
        if (stream.Read(header, 4) != 4) RaiseRec(rmFileInvalid);
        std::unique_ptr<TBaseRecord> record = CreateRecord(stream, GetLongWord(header, 0));
        uint16_t id = record->Id();
        // The format lists are written back where their first record stood.
        if (id == xrXF && XF.Count() == 0) MiscRecords.Add(std::make_unique<TSubListRecord>(&XF));
        // The list is still empty only at the first such record, because the switch below adds the
        // record after this test. So the placeholder is made once.
        if (id == xrFONT && Fonts.Count() == 0) MiscRecords.Add(std::make_unique<TSubListRecord>(&Fonts));
        if (id == xrFORMAT && Formats.Count() == 0) MiscRecords.Add(std::make_unique<TSubListRecord>(&Formats));
        // The record reaches MiscRecords through the default case. Moving its owner does not move
        // the object, so the pointer stays good.
        if (id == xrPALETTE) Palette = static_cast<TPaletteRecord*>(record.get());

        if (id == xrBOF) RaiseRec(rmFileInvalid);
        // Ignored records are dropped here and so are not written back.
        if (record->IsIgnored()) continue;
        switch (id) {
        case xrBOUNDSHEET: {
            auto sheet = std::unique_ptr<TBoundSheetRecord>(static_cast<TBoundSheetRecord*>(record.release()));
            // A repeated sheet name raises an error here and ends the load.
            SheetNames.Add(sheet->SheetName());
            BoundSheetRecords.push_back(std::move(sheet));
            break;
        }
        case xrNAME:
            Names.emplace_back(static_cast<TNameRecord*>(record.release()));
            break;
        case xrXF:
            XF.Add(std::move(record));
            break;
        case xrFONT:
            Fonts.Add(std::move(record));
            break;
        case xrFORMAT:
            Formats.Add(std::move(record));
            Formats.Added();
            break;
        case xrSST:
            // The table only reads from the record, which is freed at the end of this turn.
            SST.Load(static_cast<const TSSTRecord&>(*record));
            break;
        case xrSUPBOOK:
            References.AddSupBook(std::unique_ptr<TSupBookRecord>(static_cast<TSupBookRecord*>(record.release())));
            break;
        case xrEXTERNSHEET:
            References.LoadExternSheet(*record);
            break;
        case xrEXTERNNAME:
        case xrXCT:
        case xrCRN:
            // The record is taken only when the call returns true, so it can still be moved to
            // MiscRecords here.
            if (!References.AddSupBookPart(record)) MiscRecords.Add(std::move(record));
            break;
        case xrMSODRAWINGGROUP:
            DrawingGroup.LoadFromStream(stream, std::move(record));
            break;
        case xrEOF:
            EOF_ = std::move(record);
            // Handed over only now, so BOF stays empty if loading fails earlier.
            BOF = std::move(bof);
            return;
        default:
            if (id == xrWINDOW1) Window1 = static_cast<TWindow1Record*>(record.get());
            MiscRecords.Add(std::move(record));
            break;
        }
        // Uses the saved id, as record may have been moved away. The position ends up behind the
        // last XF placeholder or STYLE record, where SetColorPalette puts a new palette.
        if (id == xrXF || id == xrSTYLE) PalettePosition = MiscRecords.Count();
    }
}

}  // namespace ov::xlsrec
