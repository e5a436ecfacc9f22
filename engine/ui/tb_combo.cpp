#include "engine/ui/tb_combo.h"

#include "engine/editor/rich_text.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QTimer>

namespace ov {

TWPTBCombo::TWPTBCombo(QWidget* parent) : QComboBox(parent)
{
    // Our filter goes on after the list's own, so it sees Escape before the list closes.
    view()->installEventFilter(this);
    // Qt reports a chosen item after it has hidden the list, and also reports keys in the
    // closed box as choices; only a choice while the list is open counts.
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (!open_) return;
        chosen_ = true;
        chosenIndex_ = index;
    });
}

TWPCustomRichText* TWPTBCombo::Editor() const
{
    return editor_.data();
}

void TWPTBCombo::SetEditor(TWPCustomRichText* editor)
{
    if (editor == editor_.data()) return;
    editor_ = editor;
    RefreshFromEditor();
}

void TWPTBCombo::showPopup()
{
    savedText_ = currentText();
    savedIndex_ = currentIndex();
    cancelled_ = false;
    chosen_ = false;
    open_ = true;
    QComboBox::showPopup();
}

void TWPTBCombo::hidePopup()
{
    QComboBox::hidePopup();
    // The chosen item is reported after this returns; decide once it has been.
    if (open_) QTimer::singleShot(0, this, [this] { ListClosed(); });
}

bool TWPTBCombo::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view() && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
        cancelled_ = true;
    return QComboBox::eventFilter(watched, event);
}

void TWPTBCombo::ListClosed()
{
    if (!open_) return;
    open_ = false;
    if (!chosen_) {
        // Escape or a click elsewhere: the box shows again what it showed before.
        setCurrentIndex(savedIndex_);
        // A box that takes typed text keeps the focus: what is typed next goes into it.
        if (cancelled_ && !isEditable() && editor_ && editor_->isVisible()) editor_->setFocus();
        return;
    }
    // The editor may have shown its state in the box since (the focus back in its text): the
    // choice stands.
    if (currentIndex() != chosenIndex_) setCurrentIndex(chosenIndex_);
    if (currentText() == savedText_ && OnReselect) OnReselect(this);
    Click();
    if (OnChange) OnChange(this);
}

}  // namespace ov
