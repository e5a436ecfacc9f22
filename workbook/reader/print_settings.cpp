// TPrintSettings: a sheet's header, footer, margins, page breaks and page setup.
#include "workbook/reader/print_settings.h"

#include "workbook/reader/body_reader.h"

namespace ov::xls {

// Resets a sheet's print settings, translates its option flags and decodes its page-break records.
// The flags have no field of their own: they are put together from the SETUP word at offset 10 and
// four on/off records of the sheet's store, and taken apart again in the same way. Page breaks go
// into the two vectors, which a read appends to and Clear empties.
void TPrintSettings::Clear()
{
    Header.clear();
    Footer.clear();
    MarginLeft = MarginRight = MarginTop = MarginBottom = -1;
    HorizPagebreaks.clear();
    VertPagebreaks.clear();
    SetStartingPage(1);
    SetOptions(psoPortrait);
}

TPrintSetupOptions TPrintSettings::GetOptions() const
{
    TPrintSetupOptions options = store_.GetWord(BIFF_SETUP, 10) & kSetupOptionBits;
    if (store_.GetBool(BIFF_PRINTHEADERS)) options |= psoRowColHeading;
    if (store_.GetBool(BIFF_PRINTGRIDLINES)) options |= psoGridlines;
    if (store_.GetBool(BIFF_HCENTER)) options |= psoHorizCenter;
    if (store_.GetBool(BIFF_VCENTER)) options |= psoVertCenter;
    return options;
}

void TPrintSettings::SetOptions(TPrintSetupOptions options)
{
    // The word is read first so that its bits outside kSetupOptionBits survive the write.
    uint16_t word = store_.GetWord(BIFF_SETUP, 10);
    store_.SetWord(BIFF_SETUP, 10, uint16_t((word & ~kSetupOptionBits) | (options & kSetupOptionBits)));
    store_.SetBool(BIFF_PRINTHEADERS, options & psoRowColHeading);
    store_.SetBool(BIFF_PRINTGRIDLINES, options & psoGridlines);
    store_.SetBool(BIFF_HCENTER, options & psoHorizCenter);
    store_.SetBool(BIFF_VCENTER, options & psoVertCenter);
}

void TPrintSettings::ReadPagebreaks(uint16_t recId, std::span<const uint8_t> data, bool biff8)
{
    bool horizontal = recId == BIFF_HORIZONTALPAGEBREAKS;
    TBodyReader body(data, horizontal ? "HORIZONTALPAGEBREAKS" : "VERTICALPAGEBREAKS");
    uint16_t count = body.Word();
    body.Check();
    // The whole list is measured before a break is stored: three BIFF8 breaks need 18 bytes.
    // Asking for more than remains makes the Check below report the damage.
    if (size_t(count) * (biff8 ? 6 : 2) > body.Remaining()) body.Bytes(size_t(count) * (biff8 ? 6 : 2));
    body.Check();
    for (uint16_t i = 0; i < count; ++i) {
        // The file gives the first row (column) after the break.
        uint16_t position = uint16_t(body.Word() - 1);
        // Before BIFF8 an entry is the position alone, so the break spans the full width or
        // height.
        uint16_t first = biff8 ? body.Word() : 0;
        uint16_t last = biff8 ? body.Word() : (horizontal ? 255 : 65535);
        if (horizontal)
            HorizPagebreaks.push_back({position, first, last});
        else
            VertPagebreaks.push_back({position, first, last});
    }
}

}  // namespace ov::xls
