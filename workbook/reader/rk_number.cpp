// The RK number encoding of BIFF cells.
#include "workbook/reader/rk_number.h"

#include <bit>

namespace ov::xls {

double DecodeRK(uint32_t rk)
{
    double value;
    if (rk & 2) {
        value = double(std::bit_cast<int32_t>(rk) >> 2);
    } else {
        uint64_t bits = uint64_t(rk & 0xFFFFFFFCu) << 32;
        value = std::bit_cast<double>(bits);
    }
    if (rk & 1) value /= 100.0;
    return value;
}

}  // namespace ov::xls
