// The table of standard paper sizes that page setup chooses from.
#include "engine/model/page_sizes.h"

#include "engine/model/engine_tables.h"

namespace ov {

bool PageSizeTwips(TWPPageSettings size, int32_t& width, int32_t& height)
{
    if (size >= kPageSizeCount) return false;
    const TWPPageSizeRec& r = kPageSizes[size];
    // The single-precision values are converted as they are stored (29.7 cm gives 16838).
    width = r.Metric ? CmToTwips(double(r.Width)) : InchToTwips(double(r.Width));
    height = r.Metric ? CmToTwips(double(r.Height)) : InchToTwips(double(r.Height));
    return true;
}

}  // namespace ov
