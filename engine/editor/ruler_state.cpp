/*
 * Links a ruler to an editor and its document, converts between twips and ruler pixels, and
 * carries margin changes back into the document. UpdateFromData sets the link that the resolution,
 * write check, guide line and margin code read later. The linked widget is cast to
 * TWPCustomRtfEdit wherever its engine is needed; when the cast fails, that step is left out or a
 * fallback is used.
 */
#include "engine/editor/ruler_state.h"

#include <QFontDatabase>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

#include "engine/editor/rich_text.h"
#include "engine/formats/engine_globals.h"
#include "engine/model/cursor_engine.h"
#include "engine/model/data_cursor.h"
#include "engine/model/paragraph.h"
#include "engine/model/section_props.h"
#include "platform/qt/qt_canvas.h"

namespace ov {

TWPCustomRuler::TWPCustomRuler(QWidget* parent) : QWidget(parent)
{
    // Every pixel is painted each time: nothing to erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TWPCustomRuler::UpdateFromData(TWPRTFDataCollection* data, QWidget* editor, TParagraph* /*par*/)
{
    // Connects again only for a different editor, so repeated updates do not pile up connections.
    // The document is taken on each call, since the same editor may come with another one.
    if (editor != editor_.data()) {
        QObject::disconnect(editorGone_);
        editorGone_ = {};
        if (editor)
            editorGone_ = connect(editor, &QObject::destroyed, this, [this] {
                // data_ is a raw pointer that does not clear itself; CanWrite and PageProps rely
                // on it being null once the document is gone.
                data_ = nullptr;
                editor_ = nullptr;
                update();
            });
    }
    data_ = data;
    editor_ = editor;
}

bool TWPCustomRuler::DoChanging(int32_t element)
{
    // Without a handler the change goes ahead; a handler refuses it by setting proceed to false.
    bool proceed = true;
    if (OnChanging) OnChanging(*this, element, proceed);
    return proceed;
}

void TWPCustomRuler::DoChanged(int32_t element)
{
    if (OnChanged) OnChanged(*this, element);
    if (data_) data_->Modified = true;
}

// The last two parameters are y2, then x2, the reverse of the first pair.
void TWPCustomRuler::DrawGuideLine(int32_t x1, int32_t y1, bool visible, int32_t y2, int32_t x2)
{
    if (auto* editor = dynamic_cast<TWPCustomRtfEdit*>(LinkedEditor()))
        editor->SetGuideLine(visible, TPoint {x1, y1}, TPoint {x2, y2});
}

int32_t TWPCustomRuler::Resolution() const
{
    if (auto* editor = dynamic_cast<TWPCustomRtfEdit*>(LinkedEditor())) return editor->Memo().ScreenResolution;
    if (TVOZadezBasicEnviroment* env = GlobalEnvironment()) return env->ScreenResolution();
    return 96;
}

int32_t TWPCustomRuler::TwipsToPixels(int32_t twips) const
{
    // At 96 pixels per inch and a Zoom of 1.5, 1440 twips (one inch) give 144 pixels.
    return int32_t(std::lround(double(twips) / 1440.0 * Resolution() * Zoom));
}

int32_t TWPCustomRuler::PixelsToTwips(int32_t pixels) const
{
    // A Zoom of 0 or less counts as 1, which avoids a division by zero. At 96 pixels per inch and
    // a Zoom of 0.5, 48 pixels give 1440 twips.
    const double zoom = Zoom > 0 ? Zoom : 1.0;
    return int32_t(std::lround(double(pixels) / Resolution() / zoom * 1440.0));
}

bool TWPCustomRuler::CanWrite() const
{
    if (!data_) return false;
    auto* editor = dynamic_cast<TWPCustomRtfEdit*>(LinkedEditor());
    return !editor || editor->IsWritable();
}

void TWPCustomRuler::WriteMargin(int32_t element, int32_t value)
{
    // Needs a linked document: data_ is used without a test here, so CanWrite must have held
    // first.
    TParagraph* caret = data_->Cursor().CaretPar();
    TWPRTFSectionProps* section = caret ? caret->GetSectionProps() : nullptr;
    if (!section) section = &data_->Header();
    // A margin drag is one undo step of its own, as any other change the user makes.
    if (const IWPCursorEngine* engine = data_->Cursor().GetEngine(); engine && engine->HasEditOption(wpActivateUndo))
        data_->RecordMarginsUndo(section == &data_->Header() ? 0 : section->SectionID);
    // The cursor page's copy shows the new value until the pages are laid out again.
    TWPRTFSectionProps* shown = PageProps();
    // When the cursor page uses the section's own object, the second entry is null and the value
    // is set just once.
    for (TWPRTFSectionProps* props : {section, shown == section ? nullptr : shown}) {
        if (!props) continue;
        switch (element) {
        case wprulerMarginLeft:
            props->SetLeftMargin(value);
            break;
        case wprulerMarginRight:
            props->SetRightMargin(value);
            break;
        case wprulerMarginTop:
            props->SetTopMargin(value);
            break;
        case wprulerMarginBottom:
            props->SetBottomMargin(value);
            break;
        default:
            break;
        }
    }
    if (auto* editor = dynamic_cast<TWPCustomRtfEdit*>(LinkedEditor())) editor->ReformatAll(true, true);
}

void TWPCustomRuler::paintEvent(QPaintEvent*)
{
    if (width() < 1 || height() < 1) return;
    QPainter painter(this);
    TQtCanvas canvas(painter, Resolution(), Resolution());
    PaintTo(canvas);
}

void TWPCustomRuler::SelectScaleFont(TCanvas& canvas) const
{
    // Starts from a fresh font, so that no setting left by earlier drawing reaches the numbers.
    canvas.Font() = TFont();
    canvas.Font().Name = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family().toStdString();
    canvas.Font().Height = (DrawOptions & wrUseSmallNumbers) ? -9 : -12;
    canvas.Font().Color = ColorLines;
}

TWPRTFSectionProps* TWPCustomRuler::PageProps() const
{
    return data_ ? &data_->GetCursorPageProps() : nullptr;
}

TWPCustomRichText* TWPCustomGutter::Editor() const
{
    // Null when no editor is linked, when it is gone, or when the widget is not a
    // TWPCustomRichText.
    return dynamic_cast<TWPCustomRichText*>(editor_.data());
}

void TWPCustomGutter::SetEditor(TWPCustomRichText* editor)
{
    editor_ = editor;
}

}  // namespace ov
