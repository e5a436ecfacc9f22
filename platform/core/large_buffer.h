// Large buffers: room for tens of megabytes, backed by large pages where the system has them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ov {

// Asks the system to back the range with large pages before it is first touched: filling a
// fresh buffer of tens of megabytes page by page costs more than the copying itself. A hint
// only; it does nothing for ranges below a few megabytes or where the system lacks it.
void AdviseLargePages(void* data, size_t size);

// Gives bytes room for at least capacity bytes, keeping its content; a large new buffer is
// advised large pages before the content is copied in.
void ReserveLarge(std::vector<uint8_t>& bytes, size_t capacity);

}  // namespace ov
