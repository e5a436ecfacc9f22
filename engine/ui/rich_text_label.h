// TWPRichTextLabel: a read-only window that shows a formatted text through the layout and paint
// engine, without an editor: no caret, no scroll bars, no keyboard. Links in the text light up
// under the mouse and report a click.
#pragma once

#include "platform/qt/cursor_table.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace ov {

class TParagraph;
class TQtImageCanvas;
class TWPMeasureEnvironment;
class TWPRTFEnginePaint;
class TWPTextObj;


// A clicked link: the label, the link's text and its address, and a number that is not used.
using THyperLinkEvent =
    std::function<void(QWidget* sender, const std::string& text, const std::string& url, int32_t ignoredNumber)>;

// The text is read through the registered readers, so a program starts the engine and its
// formats (WPEngineStartup, WPTextFormatsStartup, WPRTFReaderStartup) before it loads one.
class TWPRichTextLabel : public QWidget {
public:
    explicit TWPRichTextLabel(QWidget* parent = nullptr);
    ~TWPRichTextLabel() override;

    // The engine the label is: its document, layout and painting.
    TWPRTFEnginePaint& Engine() { return *engine_; }

    // The stored text (RTF, or any format the readers recognise); loads it at once. Empty: no text.
    void SetRTFText(const std::string& bytes);
    const std::string& RTFText() const { return rtfText_; }

    // The page shown scaled to the whole window.
    bool Stretched() const { return stretched_; }
    void SetStretched(bool value);
    // Paints without a background, over the parent.
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool value);
    // The text wraps at the window's width.
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool value);
    // Shows a frame while the text is empty, as a placeholder on a form being designed.
    bool Designing() const { return designing_; }
    void SetDesigning(bool value);
    // The text scrolled up by this many pixels.
    int32_t ScrollTop() const;
    void SetScrollTop(int32_t pixels);

    // A single click fires HyperLinkEvent; off: a double click.
    bool OneClickHyperlink = true;
    // The cursor over a link; crDefault: links are never lit.
    TCursor HyperLinkCursor = crArrow;
    THyperLinkEvent HyperLinkEvent;
    std::function<void()> OnMouseEnter;
    std::function<void()> OnMouseLeave;

    // The link under a window point: its opening marker, or nil.
    TWPTextObj* LinkAt(QPoint point);
    // The link lit under the mouse, or nil.
    TWPTextObj* HotLink() const { return hotLink_; }

    // Lays the text out again for the window's size.
    void RefreshLayout();
    // Reformats the whole text, rebuilds the page table and repaints.
    void ReformatAll();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // A window point as the engine's arranged pages see it (a stretched page scaled back).
    QPoint ToEngine(QPoint point) const;
    void SetHotLink(TWPTextObj* link);
    void FireLinkAt(QPoint point);
    void ApplyCursor(bool overLink);

    std::unique_ptr<TQtImageCanvas> reference_;
    std::unique_ptr<TWPMeasureEnvironment> environment_;
    std::unique_ptr<TWPRTFEnginePaint> engine_;
    std::string rtfText_;
    bool stretched_ = false;
    bool transparent_ = true;
    bool wordWrap_ = false;
    bool designing_ = false;
    double stretchX_ = 1, stretchY_ = 1;  // of the last stretched painting
    QPoint mousePos_;
    bool pressed_ = false;
    TWPTextObj* hotLink_ = nullptr;
};

}  // namespace ov
