// A face's line metrics read from its own tables, and the scalable form of a face fontconfig
// also offers in Type 1.
#pragma once

#include <QFont>
#include <QRawFont>

#include <optional>

namespace ov {

// Ascent, descent and the gap between lines, in the raw font's pixels.
struct TFontLineMetrics {
    double Ascent = 0;
    double Descent = 0;
    double LineGap = 0;
};

// The metrics other programs lay lines out by: the horizontal header's ascender, descender and
// line gap; the OS/2 Windows ascent and descent (no gap) when the header gives neither; the
// OS/2 typographic values when the font asks for them (USE_TYPO_METRICS). Nothing for a face
// without these tables (Type 1).
std::optional<TFontLineMetrics> FontLineMetrics(const QRawFont& raw);

// The font with its family pinned to a foundry whose face has the tables above, when fontconfig
// chose a Type 1 file for it and the same family is installed in OpenType too (fonts-urw-base35
// installs both): the OpenType face is the one other programs use, so lines get its pitch.
// Otherwise the font unchanged.
QFont PreferTableFace(const QFont& font);

}  // namespace ov
