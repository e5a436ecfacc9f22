// The RK number encoding of BIFF cells.
#pragma once

#include <cstdint>

namespace ov::xls {

// Bits 0-1 select the form: bit 1 clear, the value is the IEEE double whose upper 32 bits
// are rk with bits 0-1 cleared (lower 32 bits 0); bit 1 set, the signed integer rk >> 2.
// Bit 0 set divides the result by 100.
double DecodeRK(uint32_t rk);

}  // namespace ov::xls
