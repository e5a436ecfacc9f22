// What the style dialogs do with the paragraphs of one style in an editor's document: find them,
// strip their direct formatting, mark them for new layout, and draw a style's name in its look.
#pragma once

#include <string>

namespace ov {

class TCanvas;
class TParagraph;
class TWPCustomRtfEdit;
struct TRect;

// Removes the paragraph's own attributes, tab stops and the attributes of its characters; its
// style stays, so it looks as the style says.
void NormalizeParagraph(TParagraph& par);
// Every paragraph of the document (all texts) that uses the style: normalized, or only marked
// for new layout. The number of paragraphs; 0 when there is no such style.
int32_t NormalizeParagraphsOfStyle(TWPCustomRtfEdit& editor, const std::string& styleName);
int32_t MarkParagraphsOfStyle(TWPCustomRtfEdit& editor, const std::string& styleName);

// The first paragraph of the style in the body text from start on (nil: from the beginning);
// the cursor moves to its start. False, with the cursor where it was, when there is none.
bool LocateStyle(TWPCustomRtfEdit& editor, const std::string& styleName, TParagraph* start);
// The next paragraph of the style after the cursor's, wrapping to the beginning of the text.
bool LocateNextStyle(TWPCustomRtfEdit& editor, const std::string& styleName);

// The style's name drawn into the rectangle with its font, size (at most the rectangle's
// height), character styles and colours, as the style sheet of the editor's document says.
void DrawStyleSample(TWPCustomRtfEdit& editor, const std::string& styleName, TCanvas& canvas, const TRect& rect);

}  // namespace ov
