// Loading a workbook stream section by section.
#include "workbook/adapter/workbook.h"

#include "platform/core/stream.h"
#include "workbook/adapter/rec_error.h"

namespace ov::xlsrec {

void TWorkbook::LoadFromStream(TStream& stream)
{
    Sheets.clear();
    Globals.Clear();
    stream.Seek(0, soBeginning);
    bool globalsRead = false;
    for (;;) {
        uint8_t header[4];
        if (stream.Read(header, 4) != 4) break;
        uint32_t fields = GetLongWord(header, 0);
        if ((fields & 0xFFFF) == 0) break;  // zero padding after the last section
        std::unique_ptr<TBaseRecord> record = CreateRecord(stream, fields);
        if (record->Id() != xrBOF) RaiseRec(rmFileInvalid);
        std::unique_ptr<TBOFRecord> bof(static_cast<TBOFRecord*>(record.release()));
        switch (bof->BofType()) {
        case 0x0005:
            if (globalsRead) RaiseRec(rmFileInvalid);
            globalsRead = true;
            Globals.LoadFromStream(stream, std::move(bof), Globals.SST);
            break;
        case 0x0010:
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

bool TWorkbook::IsWorkSheet(int32_t index) const
{
    return WorkSheets(index) != nullptr;
}

TWorkSheet* TWorkbook::WorkSheets(int32_t index) const
{
    if (index < 0 || index >= SheetCount()) return nullptr;
    TSheet* sheet = Sheets[static_cast<size_t>(index)].get();
    return sheet->IsWorkSheet() ? static_cast<TWorkSheet*>(sheet) : nullptr;
}

}  // namespace ov::xlsrec
