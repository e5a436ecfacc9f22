// What the caret, hit-test, movement, typing and word-check code share: block kinds, the
// block of a paragraph and the link through which the document's cursor reaches the engine.
#pragma once

#include <cstdint>
#include <memory>

namespace ov {

class IWPCursorEngine;
class TParagraph;
class TWPRTFDataBlock;
class TWPRTFEngineBasis;

// Paragraph state bit of a cell that the table layout clipped off (it has no lines).
inline constexpr int kStateClippedCell = 35;

bool IsHeaderFooterBlock(const TWPRTFDataBlock* b);
bool IsBodyLikeBlock(const TWPRTFDataBlock* b);
// The text block that holds a paragraph (nil when it is in none).
TWPRTFDataBlock* BlockOfPar(const TParagraph* par);

// An edit at pos: the word around it loses its word-check marks, so that it is checked again.
void ClearWordCheckMarks(TParagraph& par, int32_t pos);

// The engine's options, protection and notifications as the document's cursor asks for them.
std::unique_ptr<IWPCursorEngine> MakeCursorLink(TWPRTFEngineBasis& engine);

}  // namespace ov
