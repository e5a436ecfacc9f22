/*
 * Shows an editor's state on a panel's child controls and passes each command or combo update
 * along a chain of panels. Such a call goes through Forward, which sets inside_, runs the panel's
 * own virtual hook (SetDownHere, SetEnabledHere or UpdateComboHere) and then calls the same
 * operation on next_. AttachEditor follows the same pattern by hand, and a call that finds inside_
 * already set has come round a cycle. TWPToolPanel fills in the hooks by searching its direct
 * children and can also lay those children out in lines. Mouse drags are separate: press records
 * the starting state in dragging_, dragStart_ and startGeometry_, move works from it, and release
 * ends it.
 */
#include "engine/ui/tool_panel.h"

#include "engine/editor/rich_text.h"
#include "engine/model/rtf_props.h"
#include "engine/model/vcl_strings.h"
#include "engine/ui/combo_box.h"
#include "engine/ui/tool_button.h"
#include "platform/qt/common_dialogs.h"
#include "platform/qt/cursor_table.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <vector>

namespace ov {

TWPCustomToolPanel::TWPCustomToolPanel(QWidget* parent) : TWPCustomToolCtrl(parent)
{
    resize(185, 41);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    // The sizing edges show their cursor before a button is pressed.
    setMouseTracking(true);
}

void TWPCustomToolPanel::SetBorderStyle(TBorderStyle value)
{
    if (value == borderStyle_) return;
    borderStyle_ = value;
    update();
}

void TWPCustomToolPanel::SetAlignment(TAlignment value)
{
    if (value == alignment_) return;
    alignment_ = value;
    update();
}

// Must add up to what paintEvent draws on one side: 2 for the two rings of bsSingle, then outer
// bevel, border and inner bevel. With bsSingle and the default bevels that is 2 + 1 + 0 + 0 = 3. A
// Space bevel counts too, since it takes room without drawing lines.
int TWPCustomToolPanel::FrameWidth() const
{
    auto bevel = [this](TBevelCut cut) { return cut == TBevelCut::None ? 0 : BevelWidth; };
    return (borderStyle_ == bsSingle ? 2 : 0) + bevel(BevelOuter) + BorderWidth + bevel(BevelInner);
}

// The edges are tested before the caption, so a panel both Moveable and Sizeable sizes at its
// right and bottom edges and moves elsewhere. At the initial 185 by 41, x from 182 or y from 38
// counts as an edge.
TWPCustomToolPanel::THitArea TWPCustomToolPanel::HitTest(const QPoint& p) const
{
    if (!Moveable && !Sizeable) return THitArea::Client;
    if (Sizeable) {
        // Within 2 pixels of the edge: the last three columns or rows.
        const bool right = p.x() >= width() - 3, bottom = p.y() >= height() - 3;
        if (right && bottom) return THitArea::BottomRight;
        if (bottom) return THitArea::Bottom;
        if (right) return THitArea::Right;
    }
    return Moveable ? THitArea::Caption : THitArea::Client;
}

void TWPCustomToolPanel::mousePressEvent(QMouseEvent* event)
{
    // Buttons other than the left give Client, which doubles as the "no drag" value and sends the
    // event to the base class.
    dragging_ = event->button() == Qt::LeftButton ? HitTest(event->position().toPoint()) : THitArea::Client;
    if (dragging_ == THitArea::Client) {
        TWPCustomToolCtrl::mousePressEvent(event);
        return;
    }
    // Screen positions: the panel moves under the mouse while it is dragged.
    dragStart_ = event->globalPosition().toPoint();
    // Every later move is computed from this geometry, not from the previous move.
    startGeometry_ = geometry();
    event->accept();
}

void TWPCustomToolPanel::mouseMoveEvent(QMouseEvent* event)
{
    // A move without the left button also ends a drag whose release never arrived here; what
    // follows is plain hovering, which only picks the cursor.
    if (dragging_ == THitArea::Client || !(event->buttons() & Qt::LeftButton)) {
        dragging_ = THitArea::Client;
        const THitArea area = HitTest(event->position().toPoint());
        const TCursor shape = area == THitArea::Right ? crSizeWE
            : area == THitArea::Bottom                ? crSizeNS
            : area == THitArea::BottomRight           ? crSizeNWSE
                                                      : crDefault;
        if (shape == crDefault)
            unsetCursor();
        else
            setCursor(CursorShape(shape));
        TWPCustomToolCtrl::mouseMoveEvent(event);
        return;
    }
    // The whole distance since the press. Because clamping never feeds back into it, an edge held
    // at its minimum meets the mouse again when the mouse returns.
    const QPoint delta = event->globalPosition().toPoint() - dragStart_;
    // Never smaller than the frame with a pixel inside it.
    const int least = 2 * FrameWidth() + 1;
    // With a frame of 3 the least size is 7, so a start width of 185 and a delta of -200 gives 7,
    // not -15.
    const int w = std::max(least, startGeometry_.width() + delta.x());
    const int h = std::max(least, startGeometry_.height() + delta.y());
    switch (dragging_) {
    case THitArea::Caption: move(startGeometry_.topLeft() + delta); break;
    case THitArea::Right: resize(w, startGeometry_.height()); break;
    case THitArea::Bottom: resize(startGeometry_.width(), h); break;
    case THitArea::BottomRight: resize(w, h); break;
    case THitArea::Client: break;
    }
    event->accept();
}

void TWPCustomToolPanel::mouseReleaseEvent(QMouseEvent* event)
{
    if (dragging_ == THitArea::Client) {
        TWPCustomToolCtrl::mouseReleaseEvent(event);
        return;
    }
    dragging_ = THitArea::Client;
    event->accept();
}

// Returns false when this panel is already in the middle of an operation, which means the chain
// led back to it. In a chain A, B, A it is A that is entered twice, so A drops its link to B; the
// outer call on A still finishes normally.
bool TWPCustomToolPanel::EnterGuard()
{
    if (!inside_) return true;
    // The chain came back here: cut it, so that the next update reaches every panel once.
    next_ = nullptr;
    Dialogs().MessageBox(this, VCLString(meRecursiveToolbarUsage), std::string());
    return false;
}

// The flag has to be set before the next panel is called, as it is the only thing that stops
// endless recursion in a cycle. A link to the panel itself is skipped without a message. The
// QPointer turns null when the next panel is destroyed, which simply ends the chain.
template <typename Here, typename Next>
void TWPCustomToolPanel::Forward(Here here, Next next)
{
    if (!EnterGuard()) return;
    inside_ = true;
    here();
    if (TWPCustomToolCtrl* n = next_.data(); n && n != this) next(*n);
    inside_ = false;
}

// Hands the editor to the direct child buttons and combos first, then to the chain, and only then
// settles this panel's own enabled state.
void TWPCustomToolPanel::AttachEditor(TWPCustomRichText* editor)
{
    if (!EnterGuard()) return;
    // Without an editor the panel takes a focused editor of its window, if there is one.
    if (!editor && parentWidget()) {
        // Only direct children of the parent are looked at, so the editor must be a sibling of the
        // panel. The one found here is also what the rest of the chain receives.
        for (TWPCustomRichText* ed : parentWidget()->findChildren<TWPCustomRichText*>(Qt::FindDirectChildrenOnly))
            if (ed->hasFocus()) {
                editor = ed;
                break;
            }
    }
    inside_ = true;
    for (TWPSpeedButton* b : findChildren<TWPSpeedButton*>(Qt::FindDirectChildrenOnly)) b->SetEditor(editor);
    for (TWPTBCombo* c : findChildren<TWPTBCombo*>(Qt::FindDirectChildrenOnly)) c->SetEditor(editor);
    if (TWPCustomToolCtrl* n = next_.data(); n && n != this) n->AttachEditor(editor);
    inside_ = false;
    TWPCustomToolCtrl::AttachEditor(editor);
    if (AutoEnabling) setEnabled(editor != nullptr);
    // Needed even after setEnabled: if the enabled state did not change, no EnabledChange event
    // arrives and the children would not be brought up to date.
    UpdateButtons();
}

// The match on this panel uses group and index alone; kind is just passed on. matched_ tells about
// this panel, not about the ones further down the chain.
void TWPCustomToolPanel::SelectCommand(int32_t kind, int32_t group, int32_t index)
{
    Forward([&] { matched_ = SetDownHere(group, index, true); },
            [&](TWPCustomToolCtrl& n) { n.SelectCommand(kind, group, index); });
}

void TWPCustomToolPanel::DeselectCommand(int32_t kind, int32_t group, int32_t index)
{
    Forward([&] { matched_ = SetDownHere(group, index, false); },
            [&](TWPCustomToolCtrl& n) { n.DeselectCommand(kind, group, index); });
}

void TWPCustomToolPanel::SetCommandEnabled(int32_t kind, int32_t group, int32_t index, bool enabled)
{
    Forward([&] { matched_ = SetEnabledHere(group, index, enabled); },
            [&](TWPCustomToolCtrl& n) { n.SetCommandEnabled(kind, group, index, enabled); });
}

void TWPCustomToolPanel::UpdateCombo(int32_t comboKind, const std::string& text, int32_t value)
{
    Forward([&] { UpdateComboHere(comboKind, text, value); },
            [&](TWPCustomToolCtrl& n) { n.UpdateCombo(comboKind, text, value); });
}

// Stays on this panel: unlike UpdateCombo, it is not passed along the chain.
void TWPCustomToolPanel::RefreshCombos()
{
    for (TWPTBCombo* c : findChildren<TWPTBCombo*>(Qt::FindDirectChildrenOnly)) c->RefreshFromEditor();
}

// Disabling the panel stores each child's own state and enabling it restores that state, using two
// fields kept on the child. With AutoEnabling off, enabling the panel enables these children
// whatever was stored.
void TWPCustomToolPanel::UpdateButtons()
{
    const bool enabled = isEnabled();
    auto update = [&](QWidget& child, bool& remembered, bool& held) {
        // Stored once per disabled period. A second call while the panel is disabled would
        // otherwise read the false set below and lose the real state. isEnabledTo leaves the
        // panel's own state out of the answer.
        if (!held) {
            remembered = child.isEnabledTo(this);
            held = true;
        }
        if (enabled) {
            child.setEnabled(AutoEnabling ? remembered : true);
            held = false;
        } else {
            child.setEnabled(false);
        }
    };
    for (TWPSpeedButton* b : findChildren<TWPSpeedButton*>(Qt::FindDirectChildrenOnly))
        update(*b, b->RememberedEnabled, b->EnabledRemembered);
    for (TWPTBCombo* c : findChildren<TWPTBCombo*>(Qt::FindDirectChildrenOnly))
        update(*c, c->RememberedEnabled, c->EnabledRemembered);
}

void TWPCustomToolPanel::changeEvent(QEvent* event)
{
    TWPCustomToolCtrl::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) UpdateButtons();
}

// Draws from the outside in: rect starts as the whole panel and shrinks past each part of the
// frame, so the order of the steps decides where each part lands.
void TWPCustomToolPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette& pal = palette();
    QRect rect = this->rect();
    painter.fillRect(rect, pal.color(QPalette::Button));
    // Two rings take 4 pixels in each direction, so a smaller panel goes without them.
    if (borderStyle_ == bsSingle && rect.width() > 3 && rect.height() > 3) {
        // A sunken client edge: shadow over the dark line at the top and left.
        auto ring = [&](QColor topLeft, QColor bottomRight) {
            painter.setPen(topLeft);
            painter.drawLine(rect.topLeft(), rect.topRight());
            painter.drawLine(rect.topLeft(), rect.bottomLeft());
            painter.setPen(bottomRight);
            painter.drawLine(rect.bottomLeft(), rect.bottomRight());
            painter.drawLine(rect.topRight(), rect.bottomRight());
            rect.adjust(1, 1, -1, -1);
        };
        ring(pal.color(QPalette::Dark), pal.color(QPalette::Light));
        ring(pal.color(QPalette::Shadow), pal.color(QPalette::Midlight));
    }
    auto bevel = [&](TBevelCut cut) {
        if (cut == TBevelCut::None) return;
        // Lowered swaps the two colours, which makes the same lines look sunken instead of raised.
        const QColor light = pal.color(cut == TBevelCut::Lowered ? QPalette::Dark : QPalette::Light);
        const QColor dark = pal.color(cut == TBevelCut::Lowered ? QPalette::Light : QPalette::Dark);
        for (int i = 0; i < BevelWidth && rect.width() > 1 && rect.height() > 1; ++i) {
            if (cut != TBevelCut::Space) {
                painter.setPen(light);
                painter.drawLine(rect.topLeft(), rect.topRight());
                painter.drawLine(rect.topLeft(), rect.bottomLeft());
                painter.setPen(dark);
                painter.drawLine(rect.bottomLeft(), rect.bottomRight());
                painter.drawLine(rect.topRight(), rect.bottomRight());
            }
            rect.adjust(1, 1, -1, -1);
        }
    };
    bevel(BevelOuter);
    rect.adjust(BorderWidth, BorderWidth, -BorderWidth, -BorderWidth);
    bevel(BevelInner);
    // Uses the full widget size instead of the shrunken rect and runs last, so the etched pair
    // lies over the frame. At height 41 the bottom pair takes rows 39 and 40.
    auto etch = [&](int y) {
        painter.setPen(pal.color(QPalette::Dark));
        painter.drawLine(0, y, width() - 1, y);
        painter.setPen(Qt::white);
        painter.drawLine(0, y + 1, width() - 1, y + 1);
    };
    if (LineTop) etch(0);
    if (LineBottom) etch(height() - 2);
}

TWPToolPanel::TWPToolPanel(QWidget* parent) : TWPCustomToolPanel(parent)
{
    // This alignment_ is the button group of this class; the base class has a private member of
    // the same name for the caption position.
    alignment_.setExclusive(true);
}

// The search goes on after a hit, so several buttons with the same group and number all change
// together.
bool TWPToolPanel::SetDownHere(int32_t group, int32_t index, bool down)
{
    bool matched = false;
    for (TWPToolButton* b : findChildren<TWPToolButton*>(Qt::FindDirectChildrenOnly)) {
        if (b->StyleGroup() == group && b->StyleNumber() == index) {
            b->setChecked(down);
            matched = true;
        }
    }
    return matched;
}

bool TWPToolPanel::SetEnabledHere(int32_t group, int32_t index, bool enabled)
{
    bool matched = false;
    for (TWPToolButton* b : findChildren<TWPToolButton*>(Qt::FindDirectChildrenOnly)) {
        if (b->StyleGroup() == group && b->StyleNumber() == index) {
            b->setEnabled(enabled);
            matched = true;
        }
    }
    return matched;
}

void TWPToolPanel::UpdateComboHere(int32_t kind, const std::string& text, int32_t value)
{
    // A box that reports Applying() keeps what it shows, and the other boxes are still updated.
    for (TWPComboBox* box : findChildren<TWPComboBox*>(Qt::FindDirectChildrenOnly))
        if (!box->Applying()) UpdateBox(*box, kind, text, value);
}

// Each kind reaches only boxes of the fitting type, so one update can be offered to all of them;
// an unknown kind changes nothing.
void TWPToolPanel::UpdateBox(TWPComboBox& box, int32_t kind, const std::string& text, int32_t value)
{
    const TWPComboBoxStyle style = box.ComboBoxStyle();
    switch (kind) {
    case 1:
        // Selecting is skipped when the box already shows this font name.
        if (box.IsFontBox() && box.currentText().toStdString() != text) box.SelectFontName(text);
        break;
    case 2:
        // Sizes 0 to 6 leave the box as it is; -1 (no single size) clears it.
        if (box.IsSizeBox() && (value < 0 || value > 6)) box.ShowReportedSize(value);
        break;
    case 3:
    case 4:
    case 10: {
        const TWPComboBoxStyle wanted = kind == 3 ? cbsColor : kind == 4 ? cbsBKColor : cbsParColor;
        TWPRTFProps* props = EditorProps();
        // Without props, or with a value above PaletteMax(), the box keeps its current colour.
        if (style == wanted && props && value <= props->PaletteMax()) box.SelectValue(value);
        break;
    }
    case 11:
        // The value is used directly as the row, so the items must stand in the order of the
        // alignment values.
        if (style == cbsParAlignment) box.setCurrentIndex(value);
        break;
    case 12:
        if (box.IsStyleBox()) box.ShowStyleName(QString::fromStdString(text));
        break;
    default: break;
    }
}

void TWPToolPanel::SetGaps(int32_t xGap, int32_t yGap)
{
    xGap_ = xGap;
    yGap_ = yGap;
    if (Autoalign) ArrangeChildren();
}

void TWPToolPanel::resizeEvent(QResizeEvent* event)
{
    TWPCustomToolPanel::resizeEvent(event);
    if (Autoalign) ArrangeChildren();
}

void TWPToolPanel::ArrangeChildren()
{
    // The resize at the end can bring resizeEvent back here; the flag makes that nested call
    // return at once.
    if (arranging_) return;
    arranging_ = true;
    // isHidden() is true for explicitly hidden children, not for those merely waiting for the
    // panel to be shown, so a panel can be arranged before it appears.
    std::vector<QWidget*> children;
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!w->isHidden()) children.push_back(w);
    // Children keep the reading order they were placed in: by row, then along it.
    std::stable_sort(children.begin(), children.end(), [this](QWidget* a, QWidget* b) {
        return Vertical ? std::pair(a->x(), a->y()) < std::pair(b->x(), b->y())
                        : std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
    });
    int x = xGap_, y = yGap_, extent = 0;
    for (QWidget* w : children) {
        const int along = Vertical ? w->height() : w->width();
        const int across = Vertical ? w->width() : w->height();
        // References, so the loop below serves both directions: pos runs along the line and line
        // steps across it.
        int& pos = Vertical ? y : x;
        int& line = Vertical ? x : y;
        const int gap = Vertical ? yGap_ : xGap_;
        const int crossGap = Vertical ? xGap_ : yGap_;
        const int room = Vertical ? height() : width();
        // A child too long for any line still starts one of its own.
        if (pos + along + gap > room && pos > gap) {
            // With width 185, gaps 5 and 3 and children of 60 by 24, two fit at x 5 and 70. The
            // third would need 135 + 60 + 5 = 200, so it goes to x 5, y 3 + 3 + 24 = 30.
            line += crossGap + (extent > 0 ? extent : across);
            pos = gap;
            extent = 0;
        }
        if (w->pos() != QPoint(x, y)) w->move(x, y);
        pos += along + gap;
        extent = std::max(extent, across);
    }
    // The last line closes the panel's extent.
    if (Vertical)
        resize(x + xGap_ + extent, height());
    else
        resize(width(), y + yGap_ + extent);
    // Tells an enclosing layout that the panel's size needs may have changed.
    updateGeometry();
    arranging_ = false;
}

}  // namespace ov
