// TWPRuler: the horizontal ruler above a document window's editor. It shows the page at the
// editor's zoom with its scale, the page margins, the columns of the table the cursor is in,
// and the indents and tab stops of the current paragraph; the user drags margins, indents and
// tab stops, drops tab stops off the ruler, clicks to add one and cycles the kind of new ones.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "engine/editor/ruler_state.h"
#include "engine/model/text_style.h"
#include "platform/gfx/geometry.h"

namespace ov {

class TWPAbstractCharAttrInterface;

enum TWPRulerDesign : uint8_t { wpRulerSimple, wpRulerNorm, wpRulerBlue };

// TWPRulerOptions: a set of these bits.
enum : uint32_t {
    wrShowTabSelector = 1,
    wrShowTabStops = 2,
    wrShowIndents = 4,
    wpUseIntervalls = 8,
    wpNoVertRulerAttached = 16,
    wpRulerReadOnly = 32,
    wpPageMarginsReadOnly = 64
};

// Mark flags.
enum : uint8_t { wpmarkInactive = 1, wpmarkToRemove = 2, wpmarkNotSelectable = 4 };

// One mark. Kinds: 0 left indent, 1 left indent without box, 2 first-line indent, 3 right
// indent, 4 centre, 5 right, 6 decimal, 7 left and 8 bar tab stop, 9 table column boundary,
// 10 table edge. Positions are twips from the left text edge.
struct TWPRulerMark {
    uint8_t Kind = 0;
    int32_t Position = 0;
    uint8_t Flags = 0;
    // Tab stops: the stored position; column boundaries: the boundary number; table edges:
    // 0 left, 1 right.
    int32_t Extra = 0;
    int32_t MinPos = 0;
    int32_t MaxPos = 0;
    TRect Hit;  // pixels, set when drawn
};

class TWPRuler : public TWPCustomRuler {
public:
    explicit TWPRuler(QWidget* parent = nullptr);

    static constexpr int32_t kHeight = 26;

    TWPRulerDesign Design = wpRulerNorm;
    // The kind of tab stop a click adds.
    TTabKind TabKind = tkLeft;
    uint32_t Options = wrShowTabSelector | wrShowTabStops | wrShowIndents | wpUseIntervalls | wpNoVertRulerAttached;
    int32_t LeftMargin = 1134;
    int32_t RightMargin = 1134;
    int32_t PageWidth = 11906;
    // The cursor's cell, twips from the left text edge; 0 and 0 outside tables.
    int32_t CellLeft = 0;
    int32_t CellRight = 0;

    bool InTable() const { return inTable_; }
    const std::vector<TWPRulerMark>& Marks() const { return marks_; }
    // The mark a hover or drag holds (-1 none) and the armed margin (0 none, 1 left, 2 right).
    int32_t SelectedMark() const { return selected_; }
    int32_t MarginMode() const { return marginMode_; }
    const TRect& TabSelectorRect() const { return tabSelector_; }
    int32_t LeftMarginHandle() const { return leftHandle_; }
    int32_t RightMarginHandle() const { return rightHandle_; }

    // Rebuilds margins, cell bounds and marks from the document's cursor; does nothing while
    // a drag is in progress.
    void UpdateFromData(TWPRTFDataCollection* data, QWidget* editor, TParagraph* par) override;
    void PaintTo(TCanvas& canvas) override;

    // The first mark of a kind, or its stand-in (see the .cpp).
    int32_t GetMarkPos(int32_t kind) const;
    void SetMarkPos(int32_t kind, int32_t pos);
    int32_t AddMark(uint8_t kind, int32_t pos, bool enabled, int32_t extra, int32_t minPos, int32_t maxPos);
    void DeleteMark(int32_t index);
    // The first selectable mark under the point; indents skipped on request.
    int32_t HitTest(int32_t x, int32_t y, bool skipIndents) const;
    // The left margin when it is shown, else 0.
    int32_t LeftOffset() const;
    // 0 when the left margin is shown, else both margins.
    int32_t RightOffset() const;
    int32_t TextWidth() const { return PageWidth - LeftMargin - RightMargin; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    using Clock = std::chrono::steady_clock;

    int32_t FindMark(int32_t kind) const;
    void DrawMark(TCanvas& canvas, int32_t index);
    void DrawTabSelector(TCanvas& canvas);
    void EndHover();
    void Hover(int32_t x, int32_t y);
    void DragMargin(int32_t x);
    void DragMark(int32_t x, int32_t y);
    void Click();
    void ReleaseMargin();
    void ReleaseTab(int32_t y);
    void ReleaseIndent();
    void ShowGuideAt(int32_t rulerX);
    void HideGuide();
    void Refresh();
    TWPAbstractCharAttrInterface& Attributes();

    std::vector<TWPRulerMark> marks_;
    bool inTable_ = false;
    int32_t leftHandle_ = 0;
    int32_t rightHandle_ = 0;
    TRect tabSelector_;
    int32_t selected_ = -1;
    int32_t marginMode_ = 0;
    bool mouseDown_ = false;
    bool decouple_ = false;
    bool busy_ = false;
    // A press (not a double click) began on the ruler: its release is a click.
    bool clickArmed_ = false;
    QPoint lastPos_;
    Clock::time_point suppressClickUntil_ {};
    Clock::time_point suppressMouseDownUntil_ {};
};

}  // namespace ov
