// The table of standard paper sizes that page setup chooses from.
#pragma once

#include <cstdint>
#include <string_view>

namespace ov {

enum TWPPageSettings : uint8_t {
    wp_Custom,
    wp_Letter,
    wp_Legal,
    wp_Executive,
    wp_DinA1,
    wp_DinA2,
    wp_DinA3,
    wp_DinA4,
    wp_DinA5,
    wp_DinA6,
};
inline constexpr int32_t kPageSizeCount = 10;

// One paper: the printer paper number (-1 for none), whether the sizes are centimetres
// (else inches), the upright width and height as single-precision numbers, and its name.
struct TWPPageSizeRec {
    int32_t PaperCode;
    bool Metric;
    float Width;
    float Height;
    std::string_view Name;
};

// In TWPPageSettings order. A1 is 84.0 cm high, as the stored documents expect.
inline constexpr TWPPageSizeRec kPageSizes[kPageSizeCount] = {
    {-1, true, 21.0f, 29.0f, "Custom"},
    {1, false, 8.5f, 11.0f, "Letter 8 1/2 x 11 in"},
    {5, false, 8.5f, 14.0f, "Legal 8 1/2 x 14 in"},
    {7, false, 7.25f, 10.5f, "Executive 7.25 x 10.5 in"},
    {-1, true, 59.4f, 84.0f, "DIN A1 594 x 840 mm"},
    {-1, true, 42.0f, 59.4f, "DIN A2 420 x 594 mm"},
    {8, true, 29.7f, 42.0f, "DIN A3 297 x 420 mm"},
    {9, true, 21.0f, 29.7f, "DIN A4 210 x 297 mm"},
    {11, true, 14.8f, 21.0f, "DIN A5 148 x 210 mm"},
    {70, true, 10.5f, 14.8f, "DIN A6 105 x 148 mm"},
};

// Upright width and height of a paper in twips (A4: 11906 x 16838); False for a value
// outside the table.
bool PageSizeTwips(TWPPageSettings size, int32_t& width, int32_t& height);

}  // namespace ov
