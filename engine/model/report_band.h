// Report bands: the paragraphs of types group, header, data and footer that a report template
// is made of. A band's own data is a paragraph object with a fixed ID; the formats keep its
// text in the band's string attribute, so that a file read back without the object still
// holds it.
#pragma once

#include <cstdint>
#include <string>

namespace ov {

class TParagraph;

// The ID of a report band's paragraph object.
inline constexpr int32_t kReportBandObjectID = 101;

// A paragraph of types 11 to 14.
bool IsReportBand(const TParagraph* par);

// The band's text: that of its band object, else its BANDPAR_STR attribute. A band object's
// text is first stored in the attribute when the two differ. Empty for other paragraphs.
std::u16string SyncReportBandText(TParagraph& par);

}  // namespace ov
