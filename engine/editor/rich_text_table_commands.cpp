// The full editor's table, border, numbering and field commands.
#include "engine/editor/rich_text.h"

namespace ov {

void TWPCustomRichText::ExecuteTableCommand(TToolCommand& command)
{
    (void)command;
}

void TWPCustomRichText::ExecuteNumberingCommand(TToolCommand& command)
{
    (void)command;
}

void TWPCustomRichText::ExecuteFieldCommand(TToolCommand& command)
{
    (void)command;
}

}  // namespace ov
