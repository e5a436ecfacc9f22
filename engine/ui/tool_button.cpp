#include "engine/ui/tool_button.h"

#include "engine/editor/rich_text.h"
#include "engine/ui/tool_button_pictures.h"
#include "engine/ui/tool_panel.h"

namespace ov {

TWPSpeedButton::TWPSpeedButton(QWidget* parent) : QToolButton(parent)
{
    setAutoRaise(true);
}

TWPCustomRichText* TWPSpeedButton::Editor() const
{
    return editor_.data();
}

void TWPSpeedButton::SetEditor(TWPCustomRichText* editor)
{
    editor_ = editor;
}

TWPToolButton::TWPToolButton(QWidget* parent) : TWPSpeedButton(parent)
{
    setCheckable(true);
    connect(this, &QAbstractButton::clicked, this, [this] { Clicked(); });
}

void TWPToolButton::SetStyleName(const std::string& name)
{
    styleName_ = name;
    if (name.empty()) {
        if (!UseOwnGylph) setIcon(QIcon());
        group_ = 0;
        number_ = 0;
        return;
    }
    // A name nobody has a picture for leaves the button's own.
    if (!UseOwnGylph) {
        if (const QIcon picture = ToolButtonPicture(name); !picture.isNull()) setIcon(picture);
    }
    JoinGroup();
}

void TWPToolButton::SetStyleGroup(int32_t group)
{
    if (group_ != 0) return;
    group_ = group;
    JoinGroup();
}

void TWPToolButton::SetStyleNumber(int32_t number)
{
    if (number_ == 0) number_ = number;
    // The Left button is the one held down until the editor says otherwise.
    if (IsAlignment() && number_ == 1 && !styleName_.empty()) setChecked(true);
}

void TWPToolButton::JoinGroup()
{
    auto* panel = dynamic_cast<TWPToolPanel*>(parentWidget());
    if (!panel || styleName_.empty()) return;
    if (IsAlignment()) panel->AlignmentButtons().addButton(this);
}

void TWPToolButton::Clicked()
{
    TWPCustomRichText* ed = Editor();
    if (!ed || styleName_.empty()) return;
    // Down after the click switches the command on, up switches it off.
    uint8_t kind = isChecked() ? 6 : 7;
    ed->ExecuteToolCommand(this, kind, styleName_, group_, number_, Tag);
}

}  // namespace ov
