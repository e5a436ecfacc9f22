// The main window's zoom box: the entries it offers and how a chosen or typed entry becomes a zoom.
#pragma once

#include <cstdint>
#include <string>

namespace ov::lirna {

inline constexpr int32_t kZoomPageWidth = -10;
inline constexpr int32_t kZoomWholePage = -20;
// A zoom that changes nothing.
inline constexpr int32_t kZoomUnchanged = 999;

// The value of entry Index ("500%" ... "Cała strona"), or -1 past the list.
int32_t ZoomOfEntry(int index);
// A typed zoom: the text with every "%" removed read as a whole number; not a number, below 1
// or above 999 gives 100.
int32_t ZoomOfText(const std::string& text);

}  // namespace ov::lirna
