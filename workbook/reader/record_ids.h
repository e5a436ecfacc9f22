// Record ids of the workbook file, and their names for messages, tests and fuzzing.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace ov::xls {

// The name without a suffix is the id of BIFF5 and BIFF8; where an older version writes the
// same record under another id, that id carries the version that introduced it (_B2 BIFF2,
// _B3 BIFF3, _B4 BIFF4).
constexpr uint16_t BIFF_DIMENSIONS_B2 = 0x0000;
constexpr uint16_t BIFF_BLANK_B2 = 0x0001;
constexpr uint16_t BIFF_INTEGER_B2 = 0x0002;
constexpr uint16_t BIFF_NUMBER_B2 = 0x0003;
constexpr uint16_t BIFF_LABEL_B2 = 0x0004;
constexpr uint16_t BIFF_BOOLERR_B2 = 0x0005;
constexpr uint16_t BIFF_FORMULA = 0x0006;
constexpr uint16_t BIFF_STRING_B2 = 0x0007;
constexpr uint16_t BIFF_BOF_B2 = 0x0009;  // every BOF has 0x09 in its low byte
constexpr uint16_t BIFF_EOF = 0x000A;
constexpr uint16_t BIFF_INDEX_B2 = 0x000B;
constexpr uint16_t BIFF_CALCCOUNT = 0x000C;
constexpr uint16_t BIFF_CALCMODE = 0x000D;
constexpr uint16_t BIFF_PRECISION = 0x000E;
constexpr uint16_t BIFF_REFMODE = 0x000F;
constexpr uint16_t BIFF_DELTA = 0x0010;
constexpr uint16_t BIFF_ITERATION = 0x0011;
constexpr uint16_t BIFF_PROTECT = 0x0012;
constexpr uint16_t BIFF_PASSWORD = 0x0013;
constexpr uint16_t BIFF_HEADER = 0x0014;
constexpr uint16_t BIFF_FOOTER = 0x0015;
constexpr uint16_t BIFF_EXTERNCOUNT = 0x0016;
constexpr uint16_t BIFF_EXTERNSHEET = 0x0017;
constexpr uint16_t BIFF_NAME = 0x0018;
constexpr uint16_t BIFF_WINDOWPROTECT = 0x0019;
constexpr uint16_t BIFF_VERTICALPAGEBREAKS = 0x001A;
constexpr uint16_t BIFF_HORIZONTALPAGEBREAKS = 0x001B;
constexpr uint16_t BIFF_NOTE = 0x001C;
constexpr uint16_t BIFF_SELECTION = 0x001D;
constexpr uint16_t BIFF_ARRAY_B2 = 0x0021;
constexpr uint16_t BIFF_DATEMODE = 0x0022;
constexpr uint16_t BIFF_EXTERNNAME = 0x0023;
constexpr uint16_t BIFF_LEFTMARGIN = 0x0026;
constexpr uint16_t BIFF_RIGHTMARGIN = 0x0027;
constexpr uint16_t BIFF_TOPMARGIN = 0x0028;
constexpr uint16_t BIFF_BOTTOMMARGIN = 0x0029;
constexpr uint16_t BIFF_PRINTHEADERS = 0x002A;
constexpr uint16_t BIFF_PRINTGRIDLINES = 0x002B;
constexpr uint16_t BIFF_FILEPASS = 0x002F;
constexpr uint16_t BIFF_FONT = 0x0031;
constexpr uint16_t BIFF_CONTINUE = 0x003C;
constexpr uint16_t BIFF_WINDOW1 = 0x003D;
constexpr uint16_t BIFF_BACKUP = 0x0040;
constexpr uint16_t BIFF_PANE = 0x0041;
constexpr uint16_t BIFF_CODEPAGE = 0x0042;
constexpr uint16_t BIFF_PLS = 0x004D;
constexpr uint16_t BIFF_DEFCOLWIDTH = 0x0055;
constexpr uint16_t BIFF_XCT = 0x0059;
constexpr uint16_t BIFF_CRN = 0x005A;
constexpr uint16_t BIFF_WRITEACCESS = 0x005C;
constexpr uint16_t BIFF_OBJ = 0x005D;
constexpr uint16_t BIFF_SAVERECALC = 0x005F;
constexpr uint16_t BIFF_COLINFO = 0x007D;
constexpr uint16_t BIFF_RK_B3 = 0x007E;  // the RK id some BIFF3-4 writers use
constexpr uint16_t BIFF_IMDATA = 0x007F;
constexpr uint16_t BIFF_GUTS = 0x0080;
constexpr uint16_t BIFF_WSBOOL = 0x0081;
constexpr uint16_t BIFF_GRIDSET = 0x0082;
constexpr uint16_t BIFF_HCENTER = 0x0083;
constexpr uint16_t BIFF_VCENTER = 0x0084;
constexpr uint16_t BIFF_BOUNDSHEET = 0x0085;
constexpr uint16_t BIFF_COUNTRY = 0x008C;
constexpr uint16_t BIFF_HIDEOBJ = 0x008D;
constexpr uint16_t BIFF_PALETTE = 0x0092;
constexpr uint16_t BIFF_FNGROUPCOUNT = 0x009C;
constexpr uint16_t BIFF_SETUP = 0x00A1;
constexpr uint16_t BIFF_SHRFMLA_B5 = 0x00BC;  // the SHRFMLA id of early BIFF5 writers
constexpr uint16_t BIFF_MULRK = 0x00BD;
constexpr uint16_t BIFF_MULBLANK = 0x00BE;
constexpr uint16_t BIFF_RSTRING = 0x00D6;
constexpr uint16_t BIFF_DBCELL = 0x00D7;
constexpr uint16_t BIFF_BOOKBOOL = 0x00DA;
constexpr uint16_t BIFF_XF = 0x00E0;
constexpr uint16_t BIFF_INTERFACEHDR = 0x00E1;
constexpr uint16_t BIFF_INTERFACEEND = 0x00E2;
constexpr uint16_t BIFF_MERGEDCELLS = 0x00E5;
constexpr uint16_t BIFF_MSODRAWINGGROUP = 0x00EB;
constexpr uint16_t BIFF_MSODRAWING = 0x00EC;
constexpr uint16_t BIFF_MSODRAWINGSELECTION = 0x00ED;
constexpr uint16_t BIFF_SST = 0x00FC;
constexpr uint16_t BIFF_LABELSST = 0x00FD;
constexpr uint16_t BIFF_EXTSST = 0x00FF;
constexpr uint16_t BIFF_RRDHEAD = 0x0138;
constexpr uint16_t BIFF_TABID = 0x013D;
constexpr uint16_t BIFF_USESELFS = 0x0160;
constexpr uint16_t BIFF_DSF = 0x0161;
constexpr uint16_t BIFF_USREXCL = 0x0194;
constexpr uint16_t BIFF_FILELOCK = 0x0195;
constexpr uint16_t BIFF_RRDINFO = 0x0196;
constexpr uint16_t BIFF_USERBVIEW = 0x01A9;
constexpr uint16_t BIFF_USERSVIEWBEGIN = 0x01AA;
constexpr uint16_t BIFF_USERSVIEWEND = 0x01AB;
constexpr uint16_t BIFF_SUPBOOK = 0x01AE;
constexpr uint16_t BIFF_PROT4REV = 0x01AF;
constexpr uint16_t BIFF_CONDFMT = 0x01B0;
constexpr uint16_t BIFF_CF = 0x01B1;
constexpr uint16_t BIFF_DVAL = 0x01B2;
constexpr uint16_t BIFF_TXO = 0x01B6;
constexpr uint16_t BIFF_REFRESHALL = 0x01B7;
constexpr uint16_t BIFF_HLINK = 0x01B8;
constexpr uint16_t BIFF_PROT4REVPASS = 0x01BC;
constexpr uint16_t BIFF_DV = 0x01BE;
constexpr uint16_t BIFF_EXCEL9FILE = 0x01C0;
constexpr uint16_t BIFF_RECALCID = 0x01C1;
constexpr uint16_t BIFF_DIMENSIONS = 0x0200;
constexpr uint16_t BIFF_BLANK = 0x0201;
constexpr uint16_t BIFF_NUMBER = 0x0203;
constexpr uint16_t BIFF_LABEL = 0x0204;
constexpr uint16_t BIFF_BOOLERR = 0x0205;
constexpr uint16_t BIFF_FORMULA_B3 = 0x0206;
constexpr uint16_t BIFF_STRING = 0x0207;
constexpr uint16_t BIFF_ROW = 0x0208;
constexpr uint16_t BIFF_BOF_B3 = 0x0209;
constexpr uint16_t BIFF_INDEX = 0x020B;
constexpr uint16_t BIFF_NAME_B3 = 0x0218;
constexpr uint16_t BIFF_ARRAY = 0x0221;
constexpr uint16_t BIFF_EXTERNNAME_B3 = 0x0223;
constexpr uint16_t BIFF_DEFAULTROWHEIGHT = 0x0225;
constexpr uint16_t BIFF_FONT_B3 = 0x0231;
constexpr uint16_t BIFF_WINDOW2 = 0x023E;
constexpr uint16_t BIFF_XF_B3 = 0x0243;
constexpr uint16_t BIFF_RK = 0x027E;
constexpr uint16_t BIFF_STYLE = 0x0293;
constexpr uint16_t BIFF_FORMULA_B4 = 0x0406;
constexpr uint16_t BIFF_BOF_B4 = 0x0409;
constexpr uint16_t BIFF_FORMAT = 0x041E;
constexpr uint16_t BIFF_XF_B4 = 0x0443;
constexpr uint16_t BIFF_SHRFMLA = 0x04BC;
constexpr uint16_t BIFF_HLINKTOOLTIP = 0x0800;
constexpr uint16_t BIFF_BOF = 0x0809;  // BIFF5 and BIFF8
constexpr uint16_t BIFF_FEATHEADR = 0x0867;
constexpr uint16_t BIFF_GELFRAME = 0x1066;

struct TXLSRecordName {
    uint16_t Id;
    const char* Name;  // as the record is called in messages: "FONT"
};

// Every id above with its name, ascending by id.
std::span<const TXLSRecordName> XLSRecordNames();
// The name of a known id; nullptr for any other.
// A beginning-of-file record of any of the four versions.
inline bool IsBof(uint16_t id)
{
    return id == BIFF_BOF_B2 || id == BIFF_BOF_B3 || id == BIFF_BOF_B4 || id == BIFF_BOF;
}

const char* XLSRecordName(uint16_t id);
// "0x0031 FONT" for a known id, "0x1234" for any other: how messages name a record.
std::string XLSRecordText(uint16_t id);

}  // namespace ov::xls
