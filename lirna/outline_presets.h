// The two ready-made outline numberings of the document commands: "legal" (1, 1.1, 1.1.1 ...) and
// "standard" (i., a., 1., i), a), 1), then unnumbered levels).
#pragma once

#include <cstdint>

namespace ov {
class TWPCustomRichText;
class TWPRTFNumberStyleCollection;
}

namespace ov::lirna {

enum class TOutlinePreset { Legal, Standard };

// Levels 1-9 of outline group 1 (made when missing) take the preset's kind, texts, indent
// (level x 360 twips) and use of the previous levels' numbers; no font, no text before.
void ApplyOutlinePreset(TWPRTFNumberStyleCollection& styles, TOutlinePreset preset);
// The preset on the editor's document, which is marked changed and laid out again.
void CreateOutlinePreset(TWPCustomRichText& editor, TOutlinePreset preset);

}  // namespace ov::lirna
