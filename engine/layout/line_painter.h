// TWPLinePainter: paints the line records of a page - shading, borders, list numbers, the
// characters as runs of up to 200 with the laid-out advances, tabs with their fills, objects
// and field texts, hyphens, underlines, strike-outs, spell marks and the paragraph-end
// symbols - on the canvas of a page paint state.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/layout/page_paint_state.h"

namespace ov {

class TWPCharAttrStack;
class TWPTextObj;

class TWPLinePainter {
public:
    TWPLinePainter(TWPRTFEnginePaint& engine, TWPPagePaintState& state) : engine_(engine), s_(state) { }

    // Paints the record in the state's Line (copied from the page, placement shift applied).
    void PaintLine(int32_t dy);

    // Draws the run buffer and empties it; first is the paragraph position of its first
    // character, -1 for a text that is not the paragraph's (a field's); lineEnd the last
    // position of the line or -1.
    void PaintTextRun(TParagraph* par, int32_t first, int32_t lineEnd);
    // One run of glyphs at its advances, with the character effect drawn under it; own is the
    // text colour.
    void DrawRun(int32_t left, int32_t y, uint32_t options, const TRect& box, std::u16string_view glyphs,
                 std::span<const int32_t> adv, TColor own);
    void DrawUnderline();
    void DrawStrikeOut();
    void DrawSpellMark(TColor colour);
    // The borders of the box record in Line (a table cell's frame), drawn after the text so
    // that they lie over it; a shared edge is drawn once, by the cell to the right or below.
    void PaintBoxBorders();
    // The frame of the report band paragraph (group, header, data or footer band) in Line.
    void PaintBandFrame();

private:
    void PaintShading();
    // The markers before the text on the screen: where a section starts, the element tags of
    // the outline view, and the indicator of a table row.
    void PaintSectionMarker(int32_t s);
    void PaintOutlineTag();
    void PaintRowIndicator(int32_t s);
    // The paragraph's calculation name and command, 5 points high, on its first line.
    void PaintParagraphNames();
    void PaintBorder();
    void PaintNumber(TWPCharAttrStack& stack);
    void CharacterLoop(TWPCharAttrStack& stack);
    void NewAppearance(int32_t pos, uint32_t masked, TWPCharAttrStack& stack);
    void AddToRun(int32_t pos);
    void ExtendDecorations(int32_t pos);
    void PaintTab(int32_t pos);
    // The object at pos, keeping the attribute stack in step with the styled ranges that paired
    // objects open and close.
    void PaintObject(int32_t pos, TWPCharAttrStack& stack);
    // What the object shows inside the line: a field's text, a picture, a rule or a cell.
    void PaintObjectContents(TWPTextObj& obj, int32_t pos);
    // The top of an inline object h high in the current line.
    int32_t InlineObjectTop(int32_t h) const;
    // An object painted as a filled cell of its laid-out size (an edit field's end mark, or one
    // the host paints through its handler), its text right-aligned over it.
    void PaintCellObject(TWPTextObj& obj, int32_t pos, int32_t w, bool selected, const std::u16string& text,
                         int32_t resX, int32_t resY);
    // A horizontal rule: a hairline for heights of 1 to 9 twips, else a bar of the given height.
    void PaintRule(const TWPTextObj& obj, int32_t resX, int32_t height);
    void PaintHyphen();
    void PaintEndSymbols(bool lineFeedLine);
    int32_t Advance(int32_t pos) const;
    int32_t Distance(int32_t pos) const;
    int32_t Ascent(int32_t pos) const;
    int32_t Extent(int32_t pos) const;
    int32_t FontHeight() const;
    // Whether the position is painted in hover colours.
    bool Hot(int32_t pos) const;
    int32_t DecorationStep() const;

    TWPRTFEnginePaint& engine_;
    TWPPagePaintState& s_;
    // A field's text in the run buffer: all of its characters stand for the object's position.
    bool fieldRun_ = false;
    bool objectText_ = false;  // the run being painted is a text object's (a field's) text
};

}  // namespace ov
