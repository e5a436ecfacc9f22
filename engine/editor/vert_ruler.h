// TWPVertRuler: the vertical ruler at the left of a document window's editor. It shows the
// page height at the editor's zoom with its scale and, in page layouts, the top and bottom
// margins, which the user drags.
#pragma once

#include <chrono>
#include <cstdint>

#include "engine/editor/ruler_state.h"

namespace ov {

class TWPVertRuler : public TWPCustomRuler {
public:
    explicit TWPVertRuler(QWidget* parent = nullptr);

    static constexpr int32_t kWidth = 26;

    int32_t TopMargin = 1134;
    int32_t BottomMargin = 1134;
    int32_t PageHeight = 16838;

    // The armed or running drag: 0 none, 3 top margin, 4 bottom margin.
    int32_t DragMode() const { return mode_; }
    int32_t TopMarginHandle() const { return topHandle_; }
    int32_t BottomMarginHandle() const { return bottomHandle_; }
    // The top margin when it is shown, else 0.
    int32_t TopOffset() const { return (MarginFlags & 1) ? TopMargin : 0; }
    // 0 when the top margin is shown, else both margins.
    int32_t BottomOffset() const { return (MarginFlags & 1) ? 0 : TopMargin + BottomMargin; }

    // Reads the margins, also during a drag.
    void UpdateFromData(TWPRTFDataCollection* data, QWidget* editor, TParagraph* par) override;
    void PaintTo(TCanvas& canvas) override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    using Clock = std::chrono::steady_clock;

    void EndHover();

    int32_t topHandle_ = 0;
    int32_t bottomHandle_ = 0;
    bool mouseDown_ = false;
    int32_t mode_ = 0;
    Clock::time_point suppressMouseDownUntil_ {};
};

}  // namespace ov
