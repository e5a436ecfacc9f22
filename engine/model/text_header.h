// TTextHeader: the page setup of a whole document, parent of its sections' page setup, with
// the defaults that a reset goes back to.
#pragma once

#include <cstdint>

#include "engine/model/section_props.h"

namespace ov {

// The unit in which dialogs show lengths.
enum TWPUnit : uint8_t { UnitCm, UnitIn, UnitPt, UnitPix };

class TTextHeader : public TWPRTFSectionProps {
public:
    explicit TTextHeader(IWPSectionOwner* owner);

    void ResetToDefaults() override;
    // From another header also the defaults; from a plain section as a section.
    void Assign(const TWPRTFSectionProps& source) override;

    int32_t DefaultPageWidth = 12240;
    int32_t DefaultPageHeight = 15840;
    int32_t DefaultTopMargin = 1440;
    int32_t DefaultBottomMargin = 1440;
    int32_t DefaultRightMargin = 1880;
    int32_t DefaultLeftMargin = 1880;
    bool DefaultLandscape = false;
    int32_t DefaultMarginHeader = 720;
    int32_t DefaultMarginFooter = 720;
    TWPPageSettings DefaultPageSize() const { return defaultPageSize_; }
    // Sets DefaultPageWidth and DefaultPageHeight from the table (not for wp_Custom).
    void SetDefaultPageSize(TWPPageSettings size);
    TWPUnit UsedUnit = UnitCm;
    // The character decimal tab stops align on; used when above the space character.
    char16_t DecimalTabChar = 0;
    bool PrintHeaderFooterInPageMargins = true;

private:
    TWPPageSettings defaultPageSize_ = wp_Custom;
};

}  // namespace ov
