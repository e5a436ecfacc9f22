// TPrintSettings: a sheet's header, footer, margins, page breaks and page setup.
#pragma once

#include "workbook/reader/record_store.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace ov::xls {

enum TPaperSize : uint8_t { psNone = 0, psLetter = 1, psA4 = 9 };  // the other sizes by their numbers

// Options of the page setup: the first five are bits of the SETUP record's option word.
enum TPrintSetupOption : uint16_t {
    psoLeftToRight = 0x0001,
    psoPortrait = 0x0002,
    psoNoColor = 0x0008,
    psoDraftQuality = 0x0010,
    psoNotes = 0x0020,
    psoRowColHeading = 0x0100,  // the PRINTHEADERS record
    psoGridlines = 0x0200,  // PRINTGRIDLINES
    psoHorizCenter = 0x0400,  // HCENTER
    psoVertCenter = 0x0800,  // VCENTER
};
using TPrintSetupOptions = uint16_t;
inline constexpr uint16_t kSetupOptionBits = psoLeftToRight | psoPortrait | psoNoColor | psoDraftQuality | psoNotes;

struct THorizPagebreak {
    uint16_t Row = 0;
    uint16_t Col1 = 0;
    uint16_t Col2 = 255;
};

struct TVertPagebreak {
    uint16_t Col = 0;
    uint16_t Row1 = 0;
    uint16_t Row2 = 65535;
};

// Header, footer and margins are fields of their own; the page setup lives in the sheet
// store's SETUP, PRINTHEADERS, PRINTGRIDLINES, HCENTER and VCENTER records.
class TPrintSettings {
public:
    explicit TPrintSettings(TRecordStorageSheet& store) : store_(store) { }

    // StartingPage 1, options [psoPortrait], margins not set, no breaks, no texts.
    void Clear();

    std::u16string Header;
    std::u16string Footer;
    double MarginLeft = -1;  // inches; -1: not set
    double MarginRight = -1;
    double MarginTop = -1;
    double MarginBottom = -1;
    double GetMarginLeftCm() const { return MarginLeft * 2.54; }
    void SetMarginLeftCm(double v) { MarginLeft = v / 2.54; }
    double GetMarginRightCm() const { return MarginRight * 2.54; }
    void SetMarginRightCm(double v) { MarginRight = v / 2.54; }
    double GetMarginTopCm() const { return MarginTop * 2.54; }
    void SetMarginTopCm(double v) { MarginTop = v / 2.54; }
    double GetMarginBottomCm() const { return MarginBottom * 2.54; }
    void SetMarginBottomCm(double v) { MarginBottom = v / 2.54; }
    std::vector<THorizPagebreak> HorizPagebreaks;
    std::vector<TVertPagebreak> VertPagebreaks;

    uint8_t GetPaperSize() const { return uint8_t(store_.GetWord(BIFF_SETUP, 0) & 0xFF); }
    void SetPaperSize(uint8_t v) { store_.SetWord(BIFF_SETUP, 0, v); }
    uint16_t GetScalingFactor() const { return store_.GetWord(BIFF_SETUP, 2); }
    void SetScalingFactor(uint16_t v) { store_.SetWord(BIFF_SETUP, 2, v); }
    uint16_t GetStartingPage() const { return store_.GetWord(BIFF_SETUP, 4); }
    void SetStartingPage(uint16_t v) { store_.SetWord(BIFF_SETUP, 4, v); }
    uint16_t GetResolution() const { return store_.GetWord(BIFF_SETUP, 12); }
    void SetResolution(uint16_t v) { store_.SetWord(BIFF_SETUP, 12, v); }
    double GetHeaderMargin() const { return store_.GetDouble(BIFF_SETUP, 16); }
    void SetHeaderMargin(double v) { store_.SetDouble(BIFF_SETUP, 16, v); }
    double GetFooterMargin() const { return store_.GetDouble(BIFF_SETUP, 24); }
    void SetFooterMargin(double v) { store_.SetDouble(BIFF_SETUP, 24, v); }
    uint16_t GetCopies() const { return store_.GetWord(BIFF_SETUP, 32); }
    void SetCopies(uint16_t v) { store_.SetWord(BIFF_SETUP, 32, v); }
    TPrintSetupOptions GetOptions() const;
    void SetOptions(TPrintSetupOptions options);

    // A HORIZONTALPAGEBREAKS or VERTICALPAGEBREAKS record in its version's layout.
    // Damaged: EXLSError.
    void ReadPagebreaks(uint16_t recId, std::span<const uint8_t> data, bool biff8);

private:
    TRecordStorageSheet& store_;
};

}  // namespace ov::xls
