// The one process-wide, re-entrant lock that serialises measuring, field texts and painting.
#pragma once

#include <mutex>

namespace ov {

std::recursive_mutex& PaintLock();

}  // namespace ov
