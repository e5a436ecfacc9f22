// TWPGutter: the narrow panel left of the editor that shows, for each visible paragraph, up to
// three state pictures (outline, protection, style, level, cursor, bookmark) and optionally
// the line numbers, lights active pictures under the mouse and acts on clicks.
#pragma once

#include <QWidget>

#include <array>
#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/editor/gutter_images.h"
#include "engine/editor/ruler_state.h"
#include "platform/gfx/font.h"

namespace ov {

class TCanvas;
class TParagraph;

// One painted paragraph: where it stands and which picture each column shows.
struct TWPGutterItem {
    static constexpr int32_t kNotPainted = INT32_MIN + 1;
    int32_t Top = kNotPainted;  // gutter pixels
    std::array<int32_t, 3> Images {-1, -1, -1};  // picture per column, -1 for none
    TParagraph* Paragraph = nullptr;
};

class TWPGutter : public TWPCustomGutter {
public:
    explicit TWPGutter(QWidget* parent = nullptr);

    static constexpr int32_t kColumnWidth = kGutterImageSize;

    // The candidate pictures of columns 0, 1 and 2.
    TWPGutterImages PaintImages =
        GutterImageBit(wpgiHasClosedChildren) | GutterImageBit(wpgiHasOpenChildren) | GutterImageBit(wgpiIndexParagraph);
    TWPGutterImages PaintImagesSecond = GutterImageBit(wpgiCursor);
    TWPGutterImages PaintImagesThird = 0;
    // The pictures that light up under the mouse and react to clicks.
    TWPGutterImages ActiveImages = 0x1FF | GutterImageBit(wpgiComment) | GutterImageBit(wpgiBookmark);
    bool ShowLineNumbers = false;
    // The level digits are shown.
    bool UseNumLevel = true;
    TFont Font;

    // Asked before a click acts: parNumber is the paragraph's index in its block; done set to
    // true keeps the built-in action from running.
    std::function<void(TWPGutter& sender, int32_t parNumber, TWPGutterImage image, bool& done)> OnItemClick;
    // May change the text of a line number; posInPar is the line's first character and
    // lineNr its index in the paragraph.
    std::function<void(TWPGutter& sender, TParagraph& par, int32_t posInPar, int32_t lineNr, std::u16string& text)>
        OnCalcLineNumber;

    // The picture for a paragraph from a set of candidates, -1 for none.
    virtual int32_t GetImageIndex(TParagraph* par, TWPGutterImages candidates) const;
    // Draws the pictures and numbers on a canvas of the gutter's size (a recording canvas in
    // tests, the widget's painter on screen).
    void PaintOn(TCanvas& canvas);
    // The x where line numbers start: 1, or after the last configured picture column.
    int32_t NumberX() const;

    const std::vector<TWPGutterItem>& Items() const { return items_; }
    int32_t LitItem() const { return litItem_; }
    int32_t LitColumn() const { return litColumn_; }
    bool MouseInside() const { return mouseInside_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Finds the items of the visible paragraphs; with a canvas also draws them and the numbers.
    void Walk(TCanvas* canvas);
    // shift: the editor's window y seen from the gutter; bottom: the editor's bottom there.
    void PaintLineNumbers(TCanvas& canvas, TParagraph& par, int32_t lineHeight, int32_t shift, int32_t bottom,
                          int32_t& lastNumberY);
    int32_t ItemAt(int32_t y) const;
    bool IsActiveCell(int32_t item, int32_t column) const;
    void UpdateCell(int32_t item, int32_t column);
    void ClickCell(int32_t x, int32_t y);
    void ActOnParagraph(TParagraph& par, TWPGutterImage image);

    std::vector<TWPGutterItem> items_;
    TParagraph* cursorMarkPar_ = nullptr;
    bool mouseInside_ = false;
    int32_t litItem_ = -1;
    int32_t litColumn_ = -1;
};

}  // namespace ov
