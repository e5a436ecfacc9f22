// TWPCustomRuler and TWPCustomGutter: the state a full editor pushes into its linked rulers
// and gutter - zoom, origin, margin flags, the document - and the change events the rulers
// raise. The drawn rulers and the gutter derive from these.
#pragma once

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>

#include "platform/gfx/color.h"
#include "platform/gfx/geometry.h"

namespace ov {

class TCanvas;
class TParagraph;
class TWPCustomRichText;
class TWPRTFDataCollection;
class TWPRTFSectionProps;

// What a ruler change touches; OnChanging can refuse it, OnChanged tells it happened.
enum TWPRulerElement : int32_t {
    wprulerLeftIndent,
    wprulerFirstIndent,
    wprulerRightIndent,
    wprulerTab,
    wprulerMarginLeft,
    wprulerMarginRight,
    wprulerMarginTop,
    wprulerMarginBottom
};

enum TWPRulerUnit : uint8_t { wrCentimeter, wrInch };

// TWPRulerDrawOptions: a set of these bits.
enum : uint8_t { wrUseSmallNumbers = 1, wrShow3DLines = 2, wrShadedBackground = 4 };

class TWPCustomRuler : public QWidget {
public:
    explicit TWPCustomRuler(QWidget* parent = nullptr);

    double Zoom = 1.0;
    // The ruler pixel where position 0 lies: the page edge while the leading margin is shown,
    // else the text edge.
    int32_t Origin = 0;
    // Bit 0: the leading margin is shown and can be dragged; bit 1: the trailing one.
    int32_t MarginFlags = 3;
    uint8_t DrawOptions = 0;
    TWPRulerUnit Units = wrCentimeter;
    // Plain fields: a change shows at the next paint (update()).
    TColor ColorPaper = clWhite;
    TColor ColorBack = clBtnFace;
    TColor ColorMargin = clAppWorkSpace;
    TColor ColorBorder = clBtnShadow;
    TColor ColorLines = clBlack;
    TColor ColorTableMarker = clBtnFace;

    // The base keeps the document and the editor; a drawn ruler rebuilds its marks from them.
    virtual void UpdateFromData(TWPRTFDataCollection* data, QWidget* editor, TParagraph* par);
    virtual bool DoChanging(int32_t element);
    // OnChanged, then the document counts as modified.
    virtual void DoChanged(int32_t element);
    // The page properties of the cursor's page in the linked document; nil without one.
    TWPRTFSectionProps* PageProps() const;
    TWPRTFDataCollection* Data() const { return data_; }
    QWidget* LinkedEditor() const { return editor_.data(); }

    // The dotted line across the linked editor while something is dragged: the editor paints
    // it over its pages, (x1, y1) to (x2, y2) in its viewport's pixels.
    void DrawGuideLine(int32_t x1, int32_t y1, bool visible, int32_t y2, int32_t x2);
    // Pixels per inch of the linked editor's engine (the screen's without one).
    int32_t Resolution() const;
    // Twips to ruler pixels at Zoom, and back, both rounded.
    int32_t TwipsToPixels(int32_t twips) const;
    int32_t PixelsToTwips(int32_t pixels) const;
    // A ruler writes into the document only while its editor can be edited.
    bool CanWrite() const;
    // Writes one page margin (element wprulerMarginLeft .. wprulerMarginBottom) into the page
    // setup of the cursor's section (the document's when it has none) and lays the pages out
    // again.
    void WriteMargin(int32_t element, int32_t value);
    // Draws the whole ruler, as a paint does.
    virtual void PaintTo(TCanvas& /*canvas*/) { }

    std::function<void(TWPCustomRuler& sender, int32_t element, bool& proceed)> OnChanging;
    std::function<void(TWPCustomRuler& sender, int32_t element)> OnChanged;
    std::function<void(TWPCustomRuler& sender, TCanvas& canvas, const TRect& area)> OnPaint;

protected:
    void paintEvent(QPaintEvent* event) override;
    // The ruler's font for the scale's numbers.
    void SelectScaleFont(TCanvas& canvas) const;

private:
    TWPRTFDataCollection* data_ = nullptr;
    QPointer<QWidget> editor_;
    // The document belongs to the editor: both links go when it does.
    QMetaObject::Connection editorGone_;
};

class TWPCustomGutter : public QWidget {
public:
    explicit TWPCustomGutter(QWidget* parent = nullptr) : QWidget(parent) { }

    // The editor whose lines the gutter marks; cleared when that editor goes.
    TWPCustomRichText* Editor() const;
    void SetEditor(TWPCustomRichText* editor);
    // Draws again from the editor's state.
    virtual void Refresh() { update(); }

private:
    QPointer<QWidget> editor_;
};

}  // namespace ov
