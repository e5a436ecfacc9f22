// Paragraphs of one style: normalizing, marking, locating, and the style's sample.
#include "engine/ui/style_commands.h"

#include "engine/editor/rtf_edit.h"
#include "engine/model/attr_table.h"
#include "engine/model/data_collection.h"
#include "engine/model/data_cursor.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/style_collection.h"
#include "engine/model/text_block.h"
#include "platform/core/unicode.h"
#include "platform/gfx/canvas.h"

#include <algorithm>

namespace ov {

namespace {

// The style's number in the editor's document; 0 when it has no such style (or no document).
int32_t StyleNumber(TWPCustomRtfEdit& editor, const std::string& styleName)
{
    // The document is checked here, so callers that got a number other than 0 may use RTFData()
    // without a test of their own.
    if (styleName.empty() || !editor.RTFData()) return 0;
    TWPRTFStyleElement* style = editor.RTFData()->Props()->ParStyles().FindStyleByName(styleName);
    return style ? style->ID() : 0;
}

// A paragraph that holds text (tables and rows only hold cells).
bool HoldsText(const TParagraph& par)
{
    return !par.IsTableOrRow();
}

// Calls visit for the text paragraphs whose style number matches and returns how many there were.
// The name is resolved to a number once, before the walk, so each paragraph costs only an integer
// comparison.
template <class Visit>
int32_t ForParagraphsOfStyle(TWPCustomRtfEdit& editor, const std::string& styleName, Visit visit)
{
    const int32_t number = StyleNumber(editor, styleName);
    if (number == 0) return 0;
    int32_t count = 0;
    editor.RTFData()->ForEachParagraph([&](TParagraph& par) {
        if (par.StyleNumber() != number || !HoldsText(par)) return;
        visit(par);
        ++count;
    });
    return count;
}

// Puts the cursor at the paragraph's first position and requests a repaint. False for a null
// paragraph, with the cursor untouched.
bool MoveTo(TWPCustomRtfEdit& editor, TParagraph* par)
{
    if (!par) return false;
    editor.TextCursor().MoveToParagraph(par, 0);
    editor.viewport()->update();
    return true;
}

}  // namespace

void NormalizeParagraph(TParagraph& par)
{
    par.ClearParAttributes();
    par.ClearCharAttributes(false);
    // The stored lines were laid out with the attributes just removed, so they are marked invalid.
    // The caller still has to start the reformat.
    par.IncludeState(wpps::LinesInvalid);
}

int32_t NormalizeParagraphsOfStyle(TWPCustomRtfEdit& editor, const std::string& styleName)
{
    const int32_t count = ForParagraphsOfStyle(editor, styleName, [](TParagraph& par) { NormalizeParagraph(par); });
    // Without a match the document is neither marked as modified nor laid out again.
    if (count > 0) {
        editor.SetModified(true);
        editor.DelayedReformat();
    }
    return count;
}

// Only sets the marks: it neither starts a reformat nor sets the modified flag, so both are left
// to the caller.
int32_t MarkParagraphsOfStyle(TWPCustomRtfEdit& editor, const std::string& styleName)
{
    return ForParagraphsOfStyle(editor, styleName, [](TParagraph& par) {
        par.IncludeState(wpps::NeedsReformat);
        par.IncludeState(wpps::LinesInvalid);
    });
}

bool LocateStyle(TWPCustomRtfEdit& editor, const std::string& styleName, TParagraph* start)
{
    const int32_t number = StyleNumber(editor, styleName);
    if (number == 0 || !editor.CheckHasBody()) return false;
    // The start paragraph is itself a candidate, so repeated calls with the same start find the
    // same paragraph.
    for (TParagraph* par = start ? start : editor.BodyText()->FirstPar(); par; par = par->NextInTree())
        if (par->StyleNumber() == number && HoldsText(*par)) return MoveTo(editor, par);
    return false;
}

bool LocateNextStyle(TWPCustomRtfEdit& editor, const std::string& styleName)
{
    const int32_t number = StyleNumber(editor, styleName);
    if (number == 0 || !editor.CheckHasBody()) return false;
    TParagraph* current = editor.TextCursor().CaretPar();
    TParagraph* first = editor.BodyText()->FirstPar();
    // A cursor in a header or footer starts the search at the beginning of the body.
    TParagraph* from = current && current->Owner() == first->Owner() ? current->NextInTree() : first;
    // First pass: from the paragraph after the cursor's to the end. It does nothing when the
    // cursor is in the last paragraph, where from is null.
    for (TParagraph* par = from; par; par = par->NextInTree())
        if (par->StyleNumber() == number && HoldsText(*par)) return MoveTo(editor, par);
    // Second pass: from the beginning up to, but not including, from. The cursor's own paragraph
    // comes last, so a style used only there is still found. If from is null this pass covers the
    // whole text; if from is the first paragraph it ends at once.
    for (TParagraph* par = first; par && par != from; par = par->NextInTree())
        if (par->StyleNumber() == number && HoldsText(*par)) return MoveTo(editor, par);
    return false;
}

void DrawStyleSample(TWPCustomRtfEdit& editor, const std::string& styleName, TCanvas& canvas, const TRect& rect)
{
    const std::u16string text = Utf8ToUtf16(styleName);
    TFont& font = canvas.Font();
    const int32_t number = StyleNumber(editor, styleName);
    TWPTextStyle* style = number ? editor.RTFData()->Props()->ParStyles().GetTextStyleByNumber(number) : nullptr;
    if (style) {
        std::string face;
        style->GetFontName(face);
        if (!face.empty()) font.Name = face;
        int32_t size = 0;
        if (style->GetAttr(WPAT::CharFontSize, size) && size > 0) {
            // The name must fit the entry, however large the style's text.
            const int32_t pixels = (size * canvas.PixelsPerInchY() + 3600) / 7200;
            // Sizes are in hundredths of a point, hence 7200 to the inch. At 96 pixels per inch
            // 1200 gives 16 pixels; 4800 gives 64, which a 24 pixel entry cuts to 22. The inner
            // max keeps the upper bound from falling below 6, as std::clamp requires. A negative
            // Height measures the characters without their internal leading.
            font.Height = -std::clamp(pixels, 6, std::max(6, rect.Bottom - rect.Top - 2));
        }
        // Starts from plain, so styles left on the canvas font do not leak in; only a state of
        // tsTRUE adds one.
        font.Style = 0;
        if (style->GetCharStyleState(1) == tsTRUE) font.Style |= fsBold;
        if (style->GetCharStyleState(2) == tsTRUE) font.Style |= fsItalic;
        if (style->GetCharStyleState(4) == tsTRUE) font.Style |= fsUnderline;
        const uint32_t colour = style->GetColorAttr(WPAT::CharColor);
        // On that value the font keeps the colour the caller put on the canvas.
        if (colour != 0x1FFFFFFF) font.Color = colour;
    }
    canvas.SetBkMode(TRANSPARENT);
    const int32_t height = canvas.TextHeight(text);
    canvas.TextOut(rect.Left + 4, rect.Top + std::max(0, (rect.Bottom - rect.Top - height) / 2), text);
}

}  // namespace ov
