// Reading one record from the stream and choosing its class by identifier.
#include "platform/core/stream.h"
#include "workbook/adapter/base_record.h"
#include "workbook/adapter/cell_records.h"
#include "workbook/adapter/escher.h"
#include "workbook/adapter/excel_string.h"
#include "workbook/adapter/format_records.h"
#include "workbook/adapter/rec_error.h"
#include "workbook/adapter/sheet_records.h"
#include "workbook/adapter/workbook_globals.h"

namespace ov::xlsrec {

namespace {

// The records of the drawing layer carry no fields of their own.
class TXlsEscherRecord : public TBaseRecord {
public:
    using TBaseRecord::TBaseRecord;
};

// Reads records from a stream and makes an object of the class that fits each identifier.
// CreateRecord takes a header its caller has already read, reads the body and lets MakeRecord
// choose the class. It then looks at the headers that follow: CONTINUE records are linked to the
// record, and a formula also takes in a TABLE or ARRAY and a STRING. The first header that does
// not belong is put back, so the stream has to be able to seek backwards. A trace kept per thread
// notes the record being read.
template <class T> std::unique_ptr<TBaseRecord> Make(uint16_t id, TRecordBody& data)
{
    return std::make_unique<T>(id, std::move(data));
}

TRecordBody ReadBody(TStream& stream, uint16_t size)
{
    TRecordBody data(size);
    // A short read raises, so a truncated file does not pass as a record padded with the zeros the
    // body starts with.
    if (size > 0 && stream.Read(data.data(), size) != size) RaiseRec(rmFileInvalid);
    return data;
}

}  // namespace

// CreateRecord casts by identifier without a check, so the cases for FORMULA, TABLE, ARRAY and
// STRING must go on making the classes it casts to, or classes derived from them. The body is
// moved into the chosen object, not copied.
std::unique_ptr<TBaseRecord> MakeRecord(uint16_t id, TRecordBody data)
{
    switch (id) {
    case xrFORMULA:
        return Make<TFormulaRecord>(id, data);
    case xrEOF:
        return Make<TEOFRecord>(id, data);
    case xrHEADER:
        return Make<THeaderRecord>(id, data);
    case xrFOOTER:
        return Make<TFooterRecord>(id, data);
    case xrEXTERNSHEET:
        return Make<TExternSheetRecord>(id, data);
    case xrNAME:
        return Make<TNameRecord>(id, data);
    case xrNOTE:
        return Make<TNoteRecord>(id, data);
    case xrLEFTMARGIN:
    case xrRIGHTMARGIN:
    case xrTOPMARGIN:
    case xrBOTTOMMARGIN:
        return Make<TMarginRecord>(id, data);
    case xrPRINTHEADERS:
    case xrPRINTGRIDLINES:
    case xrGRIDSET:
    case xrHCENTER:
    case xrVCENTER:
        return Make<TFlagRecord>(id, data);
    case xrFILEPASS:
        // RaiseRec does not return, so this case does not run on into the FONT one.
        RaiseRec(rmPasswordProtected);
    case xrFONT:
        return Make<TFontRecord>(id, data);
    case xrCONTINUE:
        // Built directly because this constructor takes the body alone, without the identifier
        // that Make passes.
        return std::make_unique<TContinueRecord>(std::move(data));
    case xrWINDOW1:
        return Make<TWindow1Record>(id, data);
    case xrPLS:
        return Make<TPLSRecord>(id, data);
    case xrDEFCOLWIDTH:
    case xrSTANDARDWIDTH:
        return Make<TDefColWidthRecord>(id, data);
    case xrXCT:
    case xrCRN:
    case xrDBCELL:
    case xrMSODRAWINGSELECTION:
    case xrEXTSST:
    case xrRECALCID:
    case xrDIMENSIONS:
    case xrINDEX:
        return Make<TIgnoreRecord>(id, data);
    case xrOBJ:
        return Make<TObjRecord>(id, data);
    case xrCOLINFO:
        return Make<TColInfoRecord>(id, data);
    case xrWSBOOL:
        return Make<TWSBoolRecord>(id, data);
    case xrBOUNDSHEET:
        return Make<TBoundSheetRecord>(id, data);
    case xrPALETTE:
        return Make<TPaletteRecord>(id, data);
    case xrSETUP:
        return Make<TSetupRecord>(id, data);
    case xrMULRK:
        return Make<TMulRKRecord>(id, data);
    case xrMULBLANK:
        return Make<TMulBlankRecord>(id, data);
    case xrXF:
        return Make<TXFRecord>(id, data);
    case xrMERGEDCELLS:
        return Make<TCellMergingRecord>(id, data);
    case xrMSODRAWINGGROUP:
    case xrMSODRAWING:
        return Make<TXlsEscherRecord>(id, data);
    case xrSST:
        return Make<TSSTRecord>(id, data);
    case xrLABELSST:
        return Make<TLabelSSTRecord>(id, data);
    case xrSUPBOOK:
        return Make<TSupBookRecord>(id, data);
    case xrCONDFMT:
        return Make<TCondFmtRecord>(id, data);
    case xrCF:
        return Make<TCFRecord>(id, data);
    case xrDVAL:
        return Make<TDValRecord>(id, data);
    case xrTXO:
        return Make<TTXORecord>(id, data);
    case xrLABEL:
    case xrRSTRING:
        return Make<TLabelRecord>(id, data);
    case xrBLANK:
        return Make<TBlankRecord>(id, data);
    case xrNUMBER:
        return Make<TNumberRecord>(id, data);
    case xrBOOLERR:
        return Make<TBoolErrRecord>(id, data);
    case xrSTRING:
        return Make<TStringRecord>(id, data);
    case xrROW:
        return Make<TRowRecord>(id, data);
    case xrARRAY:
        return Make<TArrayRecord>(id, data);
    case xrDEFAULTROWHEIGHT:
        return Make<TDefRowHeightRecord>(id, data);
    case xrTABLE:
        return Make<TTableRecord>(id, data);
    case xrWINDOW2:
        return Make<TWindow2Record>(id, data);
    case xrRK:
        return Make<TRKRecord>(id, data);
    case xrSTYLE:
        return Make<TStyleRecord>(id, data);
    case xrFORMAT:
        return Make<TFormatRecord>(id, data);
    case xrSHRFMLA:
        return Make<TShrFmlaRecord>(id, data);
    case xrBOF:
        return Make<TBOFRecord>(id, data);
    case xrCHARTAI:
        return Make<TChartAIRecord>(id, data);
    default:
        // An unknown identifier is no error: it becomes a plain TBaseRecord made from its id and
        // bytes.
        return Make<TBaseRecord>(id, data);
    }
}

namespace {
// Kept per thread so that a read error can name its record without every section passing a
// counter along; workbooks read on other threads keep their own.
thread_local TRecordTrace trace;
}  // namespace

// Refers to the calling thread's own trace, so ask on the thread that did the reading; the next
// CreateRecord there changes what the reference shows.
const TRecordTrace& LastRecordRead()
{
    return trace;
}

// Without this the record count runs on from whatever was read earlier on the same thread.
void ResetRecordTrace()
{
    trace = TRecordTrace();
}

// The header holds the id in its low 16 bits and the body size in the high ones: 0x00080809 is id
// 0x0809 with 8 bytes. The stream must stand just behind that header.
std::unique_ptr<TBaseRecord> CreateRecord(TStream& stream, uint32_t header)
{
    uint16_t id = static_cast<uint16_t>(header), size = static_cast<uint16_t>(header >> 16);
    // Updated before the body is read, so a failure there already finds this record in the trace.
    // CONTINUE records are not counted, as they do not come through this function; the TABLE,
    // ARRAY and STRING records of a formula are.
    ++trace.Number;
    trace.Id = id;
    // The caller has consumed the 4 header bytes, so stepping back over them gives the record's
    // own start.
    trace.Offset = stream.GetPosition() - 4;
    std::unique_ptr<TBaseRecord> record = MakeRecord(id, ReadBody(stream, size));
    TBaseRecord* tail = record.get();
    for (;;) {
        uint8_t next[4];
        int64_t got = stream.Read(next, 4);
        if (got < 4) {
            // The stream ends here. Up to 3 stray bytes are handed back, so the caller finds the
            // stream right behind the record.
            if (got > 0) stream.Seek(-got, soCurrent);
            return record;
        }
        uint16_t nextId = GetWord(next, 0), nextSize = GetWord(next, 2);
        if (nextId == xrCONTINUE) {
            // Joined in a loop, so a chain of any length costs no native stack.
            auto piece = std::make_unique<TContinueRecord>(ReadBody(stream, nextSize));
            TBaseRecord* added = piece.get();
            tail->AddContinue(std::move(piece));
            // The next CONTINUE goes on this one, which keeps the pieces in file order.
            tail = added;
            continue;
        }
        // Null for any other kind of record, which the tests below use to tell whether a formula
        // is being read.
        auto* formula = id == xrFORMULA ? static_cast<TFormulaRecord*>(record.get()) : nullptr;
        // A formula's text result: held with the formula wherever it stands, in a sheet or
        // not, so that the formula writes it back once (after its ARRAY or TABLE, if any).
        auto takeString = [&] {
            uint8_t after[4];
            int64_t got = stream.Read(after, 4);
            if (got == 4 && GetWord(after, 0) == xrSTRING) {
                // Going through CreateRecord joins the CONTINUE records of a long text first. Only
                // the text is handed to the formula; the STRING object itself goes away here.
                std::unique_ptr<TBaseRecord> string = CreateRecord(stream, GetLongWord(after, 0));
                formula->TakeStringResult(static_cast<const TStringRecord&>(*string).Text());
            } else if (got > 0) {
                stream.Seek(-got, soCurrent);
            }
            return std::move(record);
        };
        if (nextId == xrTABLE) {
            // A TABLE is accepted only directly after a formula and its CONTINUE records; an ARRAY
            // elsewhere is put back and read as a record of its own.
            if (!formula) RaiseRec(rmFileInvalid);
            std::unique_ptr<TBaseRecord> table = CreateRecord(stream, GetLongWord(next, 0));
            // The cast holds because MakeRecord makes a TTableRecord for this identifier; release
            // passes the ownership on to the new pointer.
            formula->SetTableRecord(std::unique_ptr<TTableRecord>(static_cast<TTableRecord*>(table.release())));
            return takeString();
        }
        if (nextId == xrARRAY && formula) {
            // An array formula's range and tokens: held with its first cell, never filed as a cell.
            std::unique_ptr<TBaseRecord> array = CreateRecord(stream, GetLongWord(next, 0));
            formula->SetArrayRecord(std::unique_ptr<TArrayRecord>(static_cast<TArrayRecord*>(array.release())));
            return takeString();
        }
        if (nextId == xrSTRING && formula) {
            // takeString reads the header itself, so the one just read has to go back first.
            stream.Seek(-4, soCurrent);
            return takeString();
        }
        // The excepted kinds may stand between a formula and its text. While a formula's ARRAY is
        // read by the nested call, that call meets the STRING first; it must put it back for
        // takeString instead of raising.
        if (nextId == xrSTRING && !formula && id != xrSHRFMLA && id != xrTABLE && id != xrARRAY) {
            RaiseRec(rmFileInvalid);
        }
        // Belongs to the next record, whose reader expects to find the whole header.
        stream.Seek(-4, soCurrent);
        return record;
    }
}

}  // namespace ov::xlsrec
