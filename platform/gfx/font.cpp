// TFont: conversion between point sizes and heights.
#include "platform/gfx/font.h"

#include <cstdlib>

namespace ov {

namespace {

// a * b / c rounded half away from zero, with a 64-bit intermediate.
int32_t MulDivRound(int64_t a, int64_t b, int64_t c)
{
    if (c == 0) return 0;
    int64_t n = a * b;
    int64_t q = (std::llabs(n) * 2 + std::llabs(c)) / (std::llabs(c) * 2);
    return int32_t(((n < 0) != (c < 0)) ? -q : q);
}

}  // namespace

int32_t TFont::Size() const
{
    return MulDivRound(-int64_t(Height), 72, PixelsPerInch > 0 ? PixelsPerInch : 96);
}

void TFont::SetSize(int32_t points)
{
    Height = -MulDivRound(points, PixelsPerInch > 0 ? PixelsPerInch : 96, 72);
}

}  // namespace ov
