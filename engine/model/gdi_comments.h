// Marker records in metafile output: comments tagged with a magic number that mark links,
// bookmarks, fields, letter spacing and pictures for a PDF writer reading the metafile.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/gfx/geometry.h"

namespace ov {

class TCanvas;

inline constexpr uint32_t kGdiCommentMagic = 120269;

// The record: kind, magic, rectangle (left, top, right, bottom), data length, data; all
// 32-bit little-endian. A text record's data is the text and a zero byte.
std::string MakeGdiCommentText(uint32_t kind, const TRect& rect, std::string_view text);
std::string MakeGdiCommentData(uint32_t kind, const TRect& rect, std::span<const uint8_t> data);
// Writes a text record, one double quote at each end of the text removed.
void AddGdiCommentText(TCanvas& canvas, uint32_t kind, const TRect& rect, std::string_view text);
void AddGdiCommentData(TCanvas& canvas, uint32_t kind, const TRect& rect, std::span<const uint8_t> data);

}  // namespace ov
