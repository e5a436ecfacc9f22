/*
 * Hands out one function-local mutex, built thread-safely on the first call.
 */
#include "engine/layout/paint_lock.h"

namespace ov {

std::recursive_mutex& PaintLock()
{
    static std::recursive_mutex lock;
    return lock;
}

}  // namespace ov
