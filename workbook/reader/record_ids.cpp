// Record ids of the workbook file, and their names for messages, tests and fuzzing.
#include "workbook/reader/record_ids.h"

#include <algorithm>
#include <cstdio>

namespace ov::xls {

namespace {

// Older ids are named like the record they stand for: messages then say what it is.
constexpr TXLSRecordName kNames[] = {
    {BIFF_DIMENSIONS_B2, "DIMENSIONS"},
    {BIFF_BLANK_B2, "BLANK"},
    {BIFF_INTEGER_B2, "INTEGER"},
    {BIFF_NUMBER_B2, "NUMBER"},
    {BIFF_LABEL_B2, "LABEL"},
    {BIFF_BOOLERR_B2, "BOOLERR"},
    {BIFF_FORMULA, "FORMULA"},
    {BIFF_STRING_B2, "STRING"},
    {BIFF_BOF_B2, "BOF"},
    {BIFF_EOF, "EOF"},
    {BIFF_INDEX_B2, "INDEX"},
    {BIFF_CALCCOUNT, "CALCCOUNT"},
    {BIFF_CALCMODE, "CALCMODE"},
    {BIFF_PRECISION, "PRECISION"},
    {BIFF_REFMODE, "REFMODE"},
    {BIFF_DELTA, "DELTA"},
    {BIFF_ITERATION, "ITERATION"},
    {BIFF_PROTECT, "PROTECT"},
    {BIFF_PASSWORD, "PASSWORD"},
    {BIFF_HEADER, "HEADER"},
    {BIFF_FOOTER, "FOOTER"},
    {BIFF_EXTERNCOUNT, "EXTERNCOUNT"},
    {BIFF_EXTERNSHEET, "EXTERNSHEET"},
    {BIFF_NAME, "NAME"},
    {BIFF_WINDOWPROTECT, "WINDOWPROTECT"},
    {BIFF_VERTICALPAGEBREAKS, "VERTICALPAGEBREAKS"},
    {BIFF_HORIZONTALPAGEBREAKS, "HORIZONTALPAGEBREAKS"},
    {BIFF_NOTE, "NOTE"},
    {BIFF_SELECTION, "SELECTION"},
    {BIFF_ARRAY_B2, "ARRAY"},
    {BIFF_DATEMODE, "DATEMODE"},
    {BIFF_EXTERNNAME, "EXTERNNAME"},
    {BIFF_LEFTMARGIN, "LEFTMARGIN"},
    {BIFF_RIGHTMARGIN, "RIGHTMARGIN"},
    {BIFF_TOPMARGIN, "TOPMARGIN"},
    {BIFF_BOTTOMMARGIN, "BOTTOMMARGIN"},
    {BIFF_PRINTHEADERS, "PRINTHEADERS"},
    {BIFF_PRINTGRIDLINES, "PRINTGRIDLINES"},
    {BIFF_FILEPASS, "FILEPASS"},
    {BIFF_FONT, "FONT"},
    {BIFF_CONTINUE, "CONTINUE"},
    {BIFF_WINDOW1, "WINDOW1"},
    {BIFF_BACKUP, "BACKUP"},
    {BIFF_PANE, "PANE"},
    {BIFF_CODEPAGE, "CODEPAGE"},
    {BIFF_PLS, "PLS"},
    {BIFF_DEFCOLWIDTH, "DEFCOLWIDTH"},
    {BIFF_XCT, "XCT"},
    {BIFF_CRN, "CRN"},
    {BIFF_WRITEACCESS, "WRITEACCESS"},
    {BIFF_OBJ, "OBJ"},
    {BIFF_SAVERECALC, "SAVERECALC"},
    {BIFF_COLINFO, "COLINFO"},
    {BIFF_RK_B3, "RK"},
    {BIFF_IMDATA, "IMDATA"},
    {BIFF_GUTS, "GUTS"},
    {BIFF_WSBOOL, "WSBOOL"},
    {BIFF_GRIDSET, "GRIDSET"},
    {BIFF_HCENTER, "HCENTER"},
    {BIFF_VCENTER, "VCENTER"},
    {BIFF_BOUNDSHEET, "BOUNDSHEET"},
    {BIFF_COUNTRY, "COUNTRY"},
    {BIFF_HIDEOBJ, "HIDEOBJ"},
    {BIFF_PALETTE, "PALETTE"},
    {BIFF_FNGROUPCOUNT, "FNGROUPCOUNT"},
    {BIFF_SETUP, "SETUP"},
    {BIFF_SHRFMLA_B5, "SHRFMLA"},
    {BIFF_MULRK, "MULRK"},
    {BIFF_MULBLANK, "MULBLANK"},
    {BIFF_RSTRING, "RSTRING"},
    {BIFF_DBCELL, "DBCELL"},
    {BIFF_BOOKBOOL, "BOOKBOOL"},
    {BIFF_XF, "XF"},
    {BIFF_INTERFACEHDR, "INTERFACEHDR"},
    {BIFF_INTERFACEEND, "INTERFACEEND"},
    {BIFF_MERGEDCELLS, "MERGEDCELLS"},
    {BIFF_MSODRAWINGGROUP, "MSODRAWINGGROUP"},
    {BIFF_MSODRAWING, "MSODRAWING"},
    {BIFF_MSODRAWINGSELECTION, "MSODRAWINGSELECTION"},
    {BIFF_SST, "SST"},
    {BIFF_LABELSST, "LABELSST"},
    {BIFF_EXTSST, "EXTSST"},
    {BIFF_RRDHEAD, "RRDHEAD"},
    {BIFF_TABID, "TABID"},
    {BIFF_USESELFS, "USESELFS"},
    {BIFF_DSF, "DSF"},
    {BIFF_USREXCL, "USREXCL"},
    {BIFF_FILELOCK, "FILELOCK"},
    {BIFF_RRDINFO, "RRDINFO"},
    {BIFF_USERBVIEW, "USERBVIEW"},
    {BIFF_USERSVIEWBEGIN, "USERSVIEWBEGIN"},
    {BIFF_USERSVIEWEND, "USERSVIEWEND"},
    {BIFF_SUPBOOK, "SUPBOOK"},
    {BIFF_PROT4REV, "PROT4REV"},
    {BIFF_CONDFMT, "CONDFMT"},
    {BIFF_CF, "CF"},
    {BIFF_DVAL, "DVAL"},
    {BIFF_TXO, "TXO"},
    {BIFF_REFRESHALL, "REFRESHALL"},
    {BIFF_HLINK, "HLINK"},
    {BIFF_PROT4REVPASS, "PROT4REVPASS"},
    {BIFF_DV, "DV"},
    {BIFF_EXCEL9FILE, "EXCEL9FILE"},
    {BIFF_RECALCID, "RECALCID"},
    {BIFF_DIMENSIONS, "DIMENSIONS"},
    {BIFF_BLANK, "BLANK"},
    {BIFF_NUMBER, "NUMBER"},
    {BIFF_LABEL, "LABEL"},
    {BIFF_BOOLERR, "BOOLERR"},
    {BIFF_FORMULA_B3, "FORMULA"},
    {BIFF_STRING, "STRING"},
    {BIFF_ROW, "ROW"},
    {BIFF_BOF_B3, "BOF"},
    {BIFF_INDEX, "INDEX"},
    {BIFF_NAME_B3, "NAME"},
    {BIFF_ARRAY, "ARRAY"},
    {BIFF_EXTERNNAME_B3, "EXTERNNAME"},
    {BIFF_DEFAULTROWHEIGHT, "DEFAULTROWHEIGHT"},
    {BIFF_FONT_B3, "FONT"},
    {BIFF_WINDOW2, "WINDOW2"},
    {BIFF_XF_B3, "XF"},
    {BIFF_RK, "RK"},
    {BIFF_STYLE, "STYLE"},
    {BIFF_FORMULA_B4, "FORMULA"},
    {BIFF_BOF_B4, "BOF"},
    {BIFF_FORMAT, "FORMAT"},
    {BIFF_XF_B4, "XF"},
    {BIFF_SHRFMLA, "SHRFMLA"},
    {BIFF_HLINKTOOLTIP, "HLINKTOOLTIP"},
    {BIFF_BOF, "BOF"},
    {BIFF_FEATHEADR, "FEATHEADR"},
    {BIFF_GELFRAME, "GELFRAME"},
};

// XLSRecordName searches this table by bisection, which needs ascending ids. An entry put in the
// wrong place, such as 0x0031 after 0x003C, stops the build here instead of making lookups miss at
// run time. Equal neighbours would pass the test, since it compares with less-than.
static_assert(std::is_sorted(std::begin(kNames), std::end(kNames),
                             [](const TXLSRecordName& a, const TXLSRecordName& b) { return a.Id < b.Id; }));

}  // namespace

// The span views the constant table itself, so it stays valid for the whole run and nothing is
// copied. Ids identify an entry, names do not: "BOF" stands there four times, once for each id
// that IsBof accepts.
std::span<const TXLSRecordName> XLSRecordNames()
{
    return kNames;
}

// Bisects the sorted table. The returned pointer refers to a string literal, so callers may keep
// it and must not free it.
const char* XLSRecordName(uint16_t id)
{
    // This finds the first entry whose id is not below the wanted one, which need not be a match:
    // 0x0030 is not in the table and lands on 0x0031, FONT.
    auto it = std::lower_bound(std::begin(kNames), std::end(kNames), id,
                               [](const TXLSRecordName& entry, uint16_t value) { return entry.Id < value; });
    // The end test comes first because an id above the last entry, 0x1066, leaves nothing to look
    // at. The comparison of ids then turns a near miss such as 0x0030 into nullptr.
    return it != std::end(kNames) && it->Id == id ? it->Name : nullptr;
}

// Builds on XLSRecordName and falls back to the bare number for an id it does not know, so a
// message can name whatever id a damaged file contains.
std::string XLSRecordText(uint16_t id)
{
    // The longest name, HORIZONTALPAGEBREAKS, has 20 characters; with the seven of "0x001B " and
    // the terminator that makes 28. A longer name added later would be cut by snprintf, not
    // written past the end.
    char text[48];
    const char* name = XLSRecordName(id);
    if (name)
        std::snprintf(text, sizeof text, "0x%04X %s", unsigned(id), name);
    else
        std::snprintf(text, sizeof text, "0x%04X", unsigned(id));
    // The return type turns the local buffer into a std::string of its own, so nothing points into
    // the stack afterwards.
    return text;
}

}  // namespace ov::xls
