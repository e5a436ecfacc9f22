// The rich-text label: the engine's pages painted on a TQtCanvas over the widget, and its hit
// test finding the link under the mouse.
#include "engine/ui/rich_text_label.h"

#include "engine/layout/engine_paint.h"
#include "engine/layout/measure_environment.h"
#include "engine/layout/paint_view.h"
#include "engine/model/data_collection.h"
#include "engine/model/format_filters.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/special_char_attr.h"
#include "engine/model/text_obj.h"
#include "platform/core/memory_stream.h"
#include "platform/core/unicode.h"
#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_image_canvas.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace ov {

namespace {

// Text is measured at 600 dots per inch, while pages are arranged and painted at 96. The canvases
// in paintEvent must use the same screen figure that the constructor gives the engine, or pages
// would not match their arranged size.
constexpr int32_t kLayoutResolution = 600;
constexpr int32_t kScreenResolution = 96;
// The frame of an empty label being designed: the button-shadow colour.
const QColor kFrameColor(0xA0, 0xA0, 0xA0);

// The cast gives null both where there is no object and where the object is of another class, so
// callers can pass any character position that ObjectAt accepts.
TWPTextObj* HyperlinkAt(const TParagraph& par, int32_t pos)
{
    auto* object = dynamic_cast<TWPTextObj*>(par.ObjectAt(pos));
    return object != nullptr && object->ObjType == wpobjHyperlink ? object : nullptr;
}

// The link whose text holds the position: the first opening marker before it that no closing
// marker between them matches. A marker exactly at the position lies after it.
TWPTextObj* LinkBefore(TParagraph* par, int32_t pos)
{
    // Counts closing markers still waiting for their opening one. With an opening marker at 2 and
    // a closing one at 6, position 9 meets 6 first (count 1), then 2 (back to 0), and finds no
    // link; position 4 meets 2 with the count at 0 and returns it.
    int32_t closings = 0;
    for (TParagraph* p = par; p != nullptr; p = p->PrevInTree()) {
        // The first paragraph is scanned from just before the position, earlier ones from their
        // last character. The count carries over between paragraphs, so a link may open in one and
        // close in another. Where no link encloses the position, the walk goes back through all
        // preceding paragraphs.
        for (int32_t i = (p == par ? pos : p->CharCount()) - 1; i >= 0; --i) {
            TWPTextObj* link = HyperlinkAt(*p, i);
            if (link == nullptr) continue;
            if (link->Mode & wpobjmode::ClosingTag) {
                ++closings;
            } else if (link->Mode & wpobjmode::OpeningTag) {
                if (closings == 0) return link;
                --closings;
            }
        }
    }
    return nullptr;
}

// Searches by identity, not by content. Gives -1 when the object belongs to no paragraph or is not
// found in its own.
int32_t PositionOf(const TWPTextObj& object)
{
    const TParagraph* par = object.ParentPar;
    if (par == nullptr) return -1;
    for (int32_t i = 0; i < par->CharCount(); ++i)
        if (par->ObjectAt(i) == &object) return i;
    return -1;
}

}  // namespace

// The environment is built on the reference canvas, so reference_ must stay declared before
// environment_ in the class: members are initialised in declaration order, whatever the order
// here.
TWPRichTextLabel::TWPRichTextLabel(QWidget* parent)
    : QWidget(parent), reference_(std::make_unique<TQtImageCanvas>(TSize {16, 16}, kLayoutResolution,
                                                                   kLayoutResolution)),
      environment_(std::make_unique<TWPMeasureEnvironment>(reference_.get(), kLayoutResolution, kScreenResolution)),
      engine_(std::make_unique<TWPRTFEnginePaint>())
{
    // Without tracking, Qt sends move events only while a button is held, and links would not
    // light up under a hovering mouse.
    setMouseTracking(true);
    TWPRTFDataCollection* doc = engine_->RTFData();
    doc->Props()->SetEnvironment(environment_.get());
    doc->Props()->UpdateResolution(false);
    // Links are blue at rest; text and underline turn red in the range that SetHotLink marks.
    TCharacterAttr& link = doc->SpecialAttr(wpsca::Hyperlink);
    link.SetTextColor(RGB(0, 0, 255));
    link.SetUseTextColor(true);
    link.SetHotTextColor(RGB(255, 0, 0));
    link.UseHotTextColor = true;
    link.SetHotUnderlineColor(RGB(255, 0, 0));
    link.UseHotUnderlineColor = true;
    engine_->SetViewOptions(wpview::HideSelection);
    engine_->LayoutMode = wplayNormal;
    engine_->XOffset = engine_->YOffset = 0;
    engine_->ScreenResolution = kScreenResolution;
    engine_->OnInvalidate = [this] { update(); };
    // The document's repaint notice; every other notice is the engine's own business.
    engine_->OnNotify = [this](TWPRTFEnginePaint&, TWPNotifyCode& code, const TWPNotifyParam&) {
        if (code == wpnRepaint) update();
    };
    engine_->SetActiveText(engine_->BodyText());
    RefreshLayout();
}

TWPRichTextLabel::~TWPRichTextLabel()
{
    // The document goes with the engine; it must not keep our canvas past it.
    TWPRTFDataCollection* doc = engine_->RTFData();
    // An environment that someone else has set through Engine() is left alone.
    if (doc->Props()->Environment() == environment_.get()) doc->Props()->SetEnvironment(nullptr);
    engine_.reset();
}

void TWPRichTextLabel::SetRTFText(const std::string& bytes)
{
    rtfText_ = bytes;
    // The hot link is an object of the old text, so it is forgotten before the document changes;
    // otherwise later mouse events would compare against a stale pointer.
    hotLink_ = nullptr;
    TWPRTFDataCollection* doc = engine_->RTFData();
    if (bytes.empty()) {
        doc->Clear(false, false);
    } else {
        TMemoryStream stream;
        stream.Write(bytes.data(), int64_t(bytes.size()));
        // Writing leaves the stream at its end; the reader has to start at the first byte.
        stream.Seek(0, TSeekOrigin::soBeginning);
        TWPLoadRequest request;
        request.Stream = &stream;
        request.FormatString = "AUTO";
        doc->LoadFromStream(request);
    }
    // Both branches meet here: environment and resolution are set before ReformatAll measures the
    // text.
    doc->Props()->SetEnvironment(environment_.get());
    doc->Props()->UpdateResolution(false);
    engine_->SetActiveText(engine_->BodyText());
    ReformatAll();
}

void TWPRichTextLabel::SetStretched(bool value)
{
    // Stretching scales the painted page only, so a repaint is enough and no line breaks change.
    stretched_ = value;
    update();
}

void TWPRichTextLabel::SetTransparent(bool value)
{
    transparent_ = value;
    update();
}

void TWPRichTextLabel::SetWordWrap(bool value)
{
    if (wordWrap_ == value) return;
    wordWrap_ = value;
    ReformatAll();
}

void TWPRichTextLabel::SetDesigning(bool value)
{
    designing_ = value;
    update();
}

int32_t TWPRichTextLabel::ScrollTop() const
{
    return engine_->TopOffset;
}

void TWPRichTextLabel::SetScrollTop(int32_t pixels)
{
    // Past the end of the text too: a scrolling credit runs out of the window.
    engine_->TopOffset = pixels;
    engine_->PaintCacheValid = false;
    update();
}

void TWPRichTextLabel::RefreshLayout()
{
    // Kept at 1 or more, so a label that has no size yet still gives the engine a usable area.
    engine_->VisibleWidth = std::max(1, width());
    engine_->VisibleHeight = std::max(1, height());
    if (wordWrap_)
        engine_->EditBoxModes |= wpembox::wpemLimitTextWidth;
    else
        engine_->EditBoxModes &= uint8_t(~wpembox::wpemLimitTextWidth);
    // This arranges pages but does not break lines anew. After a change of wrapping or text,
    // ReformatAll is needed.
    engine_->ArrangePages();
    engine_->PaintCacheValid = false;
}

void TWPRichTextLabel::ReformatAll()
{
    // The scroll position is kept across the rebuild. RefreshLayout comes first because it sets
    // the width and wrap mode for the reformatting; the page table then follows the new lines, and
    // the pages are arranged again from that table.
    const int32_t top = engine_->TopOffset;
    RefreshLayout();
    engine_->ReformatAll(true, false);
    engine_->BuildPageTable();
    engine_->ArrangePages();
    engine_->TopOffset = top;
    update();
}

void TWPRichTextLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (rtfText_.empty()) {
        if (designing_) {
            painter.setPen(kFrameColor);
            // A one-pixel pen draws the right and bottom edges just outside the rectangle's size.
            // For a 100 by 20 label the rectangle is 99 by 19, and its edges fall on the last
            // visible column and row.
            painter.drawRect(rect().adjusted(0, 0, -1, -1));
        }
        return;
    }
    if (!stretched_) {
        TQtCanvas canvas(painter, kScreenResolution, kScreenResolution);
        engine_->PaintPages(canvas, width(), height(), uint8_t(2 | (transparent_ ? 4 : 0)));
        return;
    }
    const int32_t index = std::max(0, engine_->CurrentPage());
    if (index >= engine_->DisplayedPageCount()) return;
    const TWPDisplayedPage r = engine_->DisplayedPages[size_t(index)];
    const int32_t pageWidth = r.Right - r.Left, pageHeight = r.Bottom - r.Top;
    if (pageWidth <= 0 || pageHeight <= 0) return;
    // Kept for ToEngine, so that hit tests undo the scale last painted. A 600-pixel page in a
    // 300-pixel label gives 0.5.
    stretchX_ = double(width()) / pageWidth;
    stretchY_ = double(height()) / pageHeight;
    // The page painted at its own size into a picture that is then drawn over the window:
    // the engine paints in whole screen pixels, the picture scales.
    const QRect source(r.Left - engine_->LeftOffset, r.Top - engine_->TopOffset, pageWidth, pageHeight);
    // The picture starts at the engine's origin, not at the page's corner, because the engine
    // paints the page where it arranged it. With the page at left 10 and 600 wide, right() is 609
    // and the picture 610 wide.
    QImage page(std::max(1, source.right() + 1), std::max(1, source.bottom() + 1), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; whatever the engine leaves unpainted must let the
    // parent show through.
    page.fill(Qt::transparent);
    {
        QPainter pagePainter(&page);
        TQtCanvas pageCanvas(pagePainter, kScreenResolution, kScreenResolution);
        const int32_t keepWidth = engine_->VisibleWidth, keepHeight = engine_->VisibleHeight;
        // The visible area is widened for this call to the page's far edges, so the page is not
        // cut off at the window's size. The old values must come back, since they describe the
        // real window.
        engine_->VisibleWidth = r.Right - engine_->LeftOffset;
        engine_->VisibleHeight = r.Bottom - engine_->TopOffset;
        engine_->PaintPages(pageCanvas, engine_->VisibleWidth, engine_->VisibleHeight,
                            uint8_t(2 | (transparent_ ? 4 : 0)));
        engine_->VisibleWidth = keepWidth;
        engine_->VisibleHeight = keepHeight;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), page, source);
}

void TWPRichTextLabel::resizeEvent(QResizeEvent*)
{
    if (wordWrap_)
        ReformatAll();
    else
        RefreshLayout();
}

QPoint TWPRichTextLabel::ToEngine(QPoint point) const
{
    if (!stretched_) return point;
    const int32_t index = std::max(0, engine_->CurrentPage());
    if (index >= engine_->DisplayedPageCount()) return point;
    // The stretched page fills the window from its corner; the engine has it where it arranged it.
    const TWPDisplayedPage& r = engine_->DisplayedPages[size_t(index)];
    // Reverses the painting: with a scale of 0.5, a page left of 10 and no offset, window x 150
    // becomes 300 on the page and 310 for the engine.
    const int32_t x = int32_t(std::lround(point.x() / stretchX_)) + r.Left - engine_->LeftOffset;
    const int32_t y = int32_t(std::lround(point.y() / stretchY_)) + r.Top - engine_->TopOffset;
    return {x, y};
}

// Undoes the stretching, finds the page, then the text position on it, and searches backwards from
// there for an enclosing link.
TWPTextObj* TWPRichTextLabel::LinkAt(QPoint point)
{
    if (rtfText_.empty()) return nullptr;
    const QPoint p = ToEngine(point);
    int32_t x = p.x(), y = p.y();
    const int32_t page = engine_->ScreenToPage(x, y, false);
    if (page < 0) return nullptr;
    int32_t sizer = 0, pos = 0;
    TWPTextObj* object = nullptr;
    uint16_t area = 0;
    TParagraph* par = nullptr;
    TWPRTFDataBlock* block = nullptr;
    if (!engine_->GetPositionAtXY(page, x, 0, true, sizer, object, area, pos, par, block, y) || par == nullptr)
        return nullptr;
    return LinkBefore(par, pos);
}

void TWPRichTextLabel::SetHotLink(TWPTextObj* link)
{
    // Mouse moves arrive constantly; staying on the same link costs no new range and no repaint.
    if (link == hotLink_) return;
    hotLink_ = link;
    TWPTextObj* closing = link != nullptr ? link->GetClosingPartner() : nullptr;
    // The closing marker's position is passed before the opening one's. A link without a closing
    // partner becomes the hot link but lights nothing.
    if (link != nullptr && closing != nullptr)
        engine_->SetHotStyleRange(link->ParentPar, closing->ParentPar, 0, PositionOf(*closing), PositionOf(*link));
    else
        engine_->SetHotStyleRange(nullptr, nullptr, 0, 0, 0);
    update();
}

void TWPRichTextLabel::ApplyCursor(bool overLink)
{
    if (overLink)
        setCursor(CursorShape(HyperLinkCursor));
    else
        unsetCursor();
}

void TWPRichTextLabel::mouseMoveEvent(QMouseEvent* event)
{
    mousePos_ = event->position().toPoint();
    TWPTextObj* link = LinkAt(mousePos_);
    // With crDefault links stay unlit and the cursor unchanged, but clicks still fire, as
    // FireLinkAt does not look at the cursor.
    if (link == nullptr || HyperLinkCursor == crDefault) {
        SetHotLink(nullptr);
        ApplyCursor(false);
    } else {
        ApplyCursor(true);
        SetHotLink(link);
    }
    QWidget::mouseMoveEvent(event);
}

void TWPRichTextLabel::mousePressEvent(QMouseEvent* event)
{
    mousePos_ = event->position().toPoint();
    pressed_ = event->button() == Qt::LeftButton;
    QWidget::mousePressEvent(event);
}

void TWPRichTextLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // A click: pressed and let go over the label.
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    QWidget::mouseReleaseEvent(event);
    // The point is that of the last press or move, not read from the release itself.
    if (click && OneClickHyperlink) FireLinkAt(mousePos_);
}

void TWPRichTextLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    mousePos_ = event->position().toPoint();
    // Qt's default handler passes a double click on to mousePressEvent, which sets pressed_ again.
    // In one-click mode the release that follows therefore counts as another click.
    QWidget::mouseDoubleClickEvent(event);
    if (!OneClickHyperlink && event->button() == Qt::LeftButton) FireLinkAt(mousePos_);
}

void TWPRichTextLabel::FireLinkAt(QPoint point)
{
    TWPTextObj* link = LinkAt(point);
    if (link == nullptr || !HyperLinkEvent) return;
    HyperLinkEvent(this, Utf16ToUtf8(link->GetEmbeddedText()), link->GetSource(), 0);
}

void TWPRichTextLabel::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    if (OnMouseEnter) OnMouseEnter();
}

void TWPRichTextLabel::leaveEvent(QEvent* event)
{
    // No more moves arrive once the mouse is outside, so the light has to be put out here.
    if (hotLink_ != nullptr && HyperLinkCursor != crDefault) {
        SetHotLink(nullptr);
        ApplyCursor(false);
    }
    QWidget::leaveEvent(event);
    if (OnMouseLeave) OnMouseLeave();
}

}  // namespace ov
