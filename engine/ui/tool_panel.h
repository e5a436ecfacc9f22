// TWPCustomToolPanel and TWPToolPanel: the tool bar an editor drives. The editor tells the panel
// which commands are down or disabled and what the caret's font, size, colours and style are;
// the panel shows it on its buttons and boxes and passes it on to the next panel of a chain.
#pragma once

#include "engine/editor/tool_ctrl.h"

#include <QButtonGroup>
#include <QPointer>

#include <cstdint>
#include <string>

namespace ov {

class TWPComboBox;

enum class TBevelCut : uint8_t { None, Lowered, Raised, Space };

class TWPCustomToolPanel : public TWPCustomToolCtrl {
public:
    explicit TWPCustomToolPanel(QWidget* parent = nullptr);

    // The next panel of a chain, driven by the same editor; a cycle is broken where it closes.
    TWPCustomToolCtrl* NextToolBar() const { return next_.data(); }
    void SetNextToolBar(TWPCustomToolCtrl* next) { next_ = next; }
    // Enabled exactly while an editor is attached; children keep their own state meanwhile.
    bool AutoEnabling = true;

    void AttachEditor(TWPCustomRichText* editor) override;
    void SelectCommand(int32_t kind, int32_t group, int32_t index) override;
    void DeselectCommand(int32_t kind, int32_t group, int32_t index) override;
    void SetCommandEnabled(int32_t kind, int32_t group, int32_t index, bool enabled) override;
    void UpdateCombo(int32_t comboKind, const std::string& text, int32_t value) override;
    void RefreshCombos() override;
    void UpdateButtons() override;
    // The editor calls the operations above directly; there are no panel messages to map.
    void PanelMessage(int32_t, int32_t) override { }

    // The frame: an outer bevel, a border in the panel's colour, an inner bevel; and etched
    // lines across the top or bottom edge.
    TBevelCut BevelOuter = TBevelCut::Raised;
    TBevelCut BevelInner = TBevelCut::None;
    int32_t BevelWidth = 1;
    int32_t BorderWidth = 0;
    bool LineTop = false;
    bool LineBottom = false;

    // A single border draws a sunken edge round the whole panel, outside the bevels.
    enum TBorderStyle : uint8_t { bsNone = 0, bsSingle };
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle value);
    // Where a caption would sit. The panel draws no caption, so a change only repaints.
    enum TAlignment : uint8_t { taLeftJustify, taRightJustify, taCenter };
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment value);
    // Keeps the panel from being taken as a dockable tool control; it never moves or sizes the
    // panel.
    bool Locked = false;

    // Dragging a point on no child moves a Moveable panel; the right and bottom edges (2
    // pixels) and their corner size a Sizeable one.
    bool Moveable = false;
    bool Sizeable = false;
    enum class THitArea : uint8_t { Client, Caption, Right, Bottom, BottomRight };
    // What a point of the panel (not on a child) does while the left button is down.
    THitArea HitTest(const QPoint& point) const;

    // Whether one of this panel's own buttons matched the last command-state call.
    bool LastMatched() const { return matched_; }

protected:
    // This panel's own buttons and boxes; the custom panel has none it handles itself.
    virtual bool SetDownHere(int32_t, int32_t, bool) { return false; }
    virtual bool SetEnabledHere(int32_t, int32_t, bool) { return false; }
    virtual void UpdateComboHere(int32_t, const std::string&, int32_t) { }
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The frame's width on each side: the edge of the border style, bevels and border.
    int FrameWidth() const;

    TBorderStyle borderStyle_ = bsNone;
    TAlignment alignment_ = taCenter;
    // A drag under way: what it does, where the mouse and the panel were when it began.
    THitArea dragging_ = THitArea::Client;
    QPoint dragStart_;
    QRect startGeometry_;
    // Runs the operation here and then on the next panel, once per panel even in a cycle.
    template <typename Here, typename Next>
    void Forward(Here here, Next next);
    bool EnterGuard();

    QPointer<TWPCustomToolCtrl> next_;
    bool inside_ = false;
    bool matched_ = false;
};

class TWPToolPanel : public TWPCustomToolPanel {
public:
    explicit TWPToolPanel(QWidget* parent = nullptr);

    // The alignment buttons: one of them is down at a time.
    QButtonGroup& AlignmentButtons() { return alignment_; }

    // Lines the visible children up in rows (columns when Vertical) with the gaps between
    // them, wrapping at the panel's edge, and fits the panel's height (width) to them. Runs on
    // every resize and gap change while Autoalign is set.
    void ArrangeChildren();
    bool Autoalign = false;
    // Docked at a left or right edge: children go in columns.
    bool Vertical = false;
    int32_t XGap() const { return xGap_; }
    int32_t YGap() const { return yGap_; }
    void SetGaps(int32_t xGap, int32_t yGap);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool SetDownHere(int32_t group, int32_t index, bool down) override;
    bool SetEnabledHere(int32_t group, int32_t index, bool enabled) override;
    void UpdateComboHere(int32_t kind, const std::string& text, int32_t value) override;

private:
    void UpdateBox(TWPComboBox& box, int32_t kind, const std::string& text, int32_t value);

    QButtonGroup alignment_;
    int32_t xGap_ = 0;
    int32_t yGap_ = 0;
    bool arranging_ = false;
};

}  // namespace ov
