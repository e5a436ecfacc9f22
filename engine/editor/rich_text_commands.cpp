// The command dispatcher of the full editor: every tool button, action and combo box ends here.
#include "engine/editor/rich_text.h"

namespace ov {

namespace {

// The refresh that ends every command runs also when the command threw.
class TCommandRefresh {
public:
    TCommandRefresh(TWPCustomRichText& editor, int32_t group, int32_t index, const bool& springBack)
        : editor_(editor), group_(group), index_(index), springBack_(springBack)
    {
    }
    ~TCommandRefresh()
    {
        try {
            if (springBack_) editor_.SetCommandDown(group_, index_, false);
            editor_.UpdateActions = true;
            editor_.UpdateCharacterState();
        } catch (...) {
            // A refresh failing while a command's own error is on its way must not end the
            // program; the next refresh shows the state again.
        }
        editor_.UpdateActions = false;
    }
    TCommandRefresh(const TCommandRefresh&) = delete;
    TCommandRefresh& operator=(const TCommandRefresh&) = delete;

private:
    TWPCustomRichText& editor_;
    int32_t group_;
    int32_t index_;
    const bool& springBack_;
};

}  // namespace

void TWPCustomRichText::ExecuteToolCommand(QObject* sender, uint8_t& kind, const std::string& text,
                                           int32_t group, int32_t index, int32_t value)
{
    (void)value;  // a button's tag: no command reads it
    TToolCommand command { sender, kind, text, index };
    const TCommandRefresh refresh(*this, group, index, command.springBack);
    if (kind == 0) return;
    // The button already shows its new state, so the tool bar is not told; the mask follows
    // it before the command runs, whether or not the command succeeds.
    if (group >= 0 && (group >> 8) < kMaskCount && index >= 1 && index <= 32)
        down_[size_t(group >> 8)] ^= 1u << (index - 1);
    if (group == 2048) {
        command.switchMode = kind == 6 ? 1 : 2;
        kind = 6;
    }
    if (kind != 6 && kind != 7) return;
    switch (group) {
    case 256: ExecuteCharStyleCommand(command); break;
    case 512: ExecuteAlignmentCommand(command); break;
    case 768: ExecuteEditCommand(command); break;
    case 1024: ExecuteFileCommand(command); break;
    case 1280: ExecuteViewCommand(command); break;
    case 1792: ExecuteParagraphCommand(command); break;
    case 2048: ExecuteTableCommand(command); break;
    case 2304: ExecuteNumberingCommand(command); break;
    case 2560: ExecuteFieldCommand(command); break;
    default: break;
    }
}

void TWPCustomRichText::ExecuteCharStyleCommand(TToolCommand& command) { (void)command; }
void TWPCustomRichText::ExecuteAlignmentCommand(TToolCommand& command) { (void)command; }
void TWPCustomRichText::ExecuteEditCommand(TToolCommand& command) { (void)command; }
void TWPCustomRichText::ExecuteFileCommand(TToolCommand& command) { (void)command; }
void TWPCustomRichText::ExecuteViewCommand(TToolCommand& command) { (void)command; }
void TWPCustomRichText::ExecuteParagraphCommand(TToolCommand& command) { (void)command; }

void TWPCustomRichText::ExecuteComboCommand(QObject* sender, uint8_t& kind, const std::string& text,
                                            int32_t value)
{
    TWPCustomRtfEdit::ExecuteComboCommand(sender, kind, text, value);
}

}  // namespace ov
