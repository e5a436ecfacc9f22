// Report bands: the band paragraphs and the text of their band object.
#include "engine/model/report_band.h"

#include "engine/model/attr_table.h"
#include "engine/model/paragraph.h"
#include "platform/core/unicode.h"

namespace ov {

// Null is answered with false. The range test relies on the group, header, data and footer types
// having consecutive values.
bool IsReportBand(const TParagraph* par)
{
    return par && par->ParagraphType() >= wpptGroup && par->ParagraphType() <= wpptFooter;
}

std::u16string SyncReportBandText(TParagraph& par)
{
    std::u16string stored;
    if (!IsReportBand(&par)) return stored;
    // The flag tells a missing attribute from an empty one, so an empty band text is still written
    // when no attribute exists.
    const bool has = par.GetStringAttr(WPAT::BANDPAR_STR, stored);
    if (const TCustomParagraphObj* band = par.FindParagraphObj(kReportBandObjectID)) {
        std::string text;
        band->SaveToString(text);
        std::u16string own = Utf8ToUtf16(text);
        if (!has || own != stored) par.SetStringAttr(WPAT::BANDPAR_STR, own);
        // The object's text wins over the stored one.
        return own;
    }
    return stored;
}

}  // namespace ov
