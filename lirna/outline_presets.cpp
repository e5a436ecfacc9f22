/*
 * Fills the nine levels of an outline numbering from one of two presets. CreateOutlinePreset works
 * on an editor: it opens an undo scope, has ApplyOutlinePreset write the levels, then marks the
 * document changed and lays it out again. ApplyOutlinePreset alone changes only the style
 * collection, without undo or layout.
 */
#include "lirna/outline_presets.h"

#include "engine/editor/operation_undo_scope.h"
#include "engine/editor/rich_text.h"
#include "engine/model/data_collection.h"
#include "engine/model/number_styles.h"
#include "engine/model/rtf_props.h"

namespace ov::lirna {

namespace {

constexpr int32_t kLevels = 9;
constexpr int32_t kIndentPerLevel = 360;

struct TPresetLevel {
    TWPNumberStyle Kind;
    const char16_t* TextAfter;
};

constexpr TPresetLevel kStandardLevels[kLevels] = {
    {wp_i, u"."}, {wp_a, u"."}, {wp_1, u"."},      {wp_i, u")"},     {wp_a, u")"},
    {wp_1, u")"}, {wp_none, u""}, {wp_none, u""}, {wp_none, u""},
};

}  // namespace

void ApplyOutlinePreset(TWPRTFNumberStyleCollection& styles, TOutlinePreset preset)
{
    for (int32_t level = 1; level <= kLevels; ++level) {
        TWPRTFNumberingStyle* style = styles.GetOrAddOutline(1, level);
        if (style == nullptr) continue;
        const bool legal = preset == TOutlinePreset::Legal;
        // Levels count from 1, the table from 0. Level 2 becomes wp_1 with "." and the previous
        // numbers in Legal, wp_a with "." in Standard; both are indented by 720.
        style->SetStyle(legal ? wp_1 : kStandardLevels[level - 1].Kind);
        style->SetTextA(legal ? u"." : kStandardLevels[level - 1].TextAfter);
        style->SetTextB(u"");
        style->SetFont("");
        style->SetIndent(level * kIndentPerLevel);
        style->SetUsePrev(legal);
    }
}

void CreateOutlinePreset(TWPCustomRichText& editor, TOutlinePreset preset)
{
    if (!editor.CheckHasBody()) return;
    editor.FlushPendingInput();
    {
        // One undo step that puts the numbering back, after the typing before it.
        TOperationUndoScope undo(*editor.RTFData(), editor.FindActiveText(),
                                 editor.Memo().EditOptions & OptionBit(wpActivateUndo));
        // Must come before the levels change, since it records the styles as they still are.
        if (undo.Active()) editor.RTFData()->RecordStyleSheetUndo();
        ApplyOutlinePreset(editor.RTFData()->Props()->NumberStyles(), preset);
    }
    editor.SetModified(true);
    editor.ReformatAll(true, true);
}

}  // namespace ov::lirna
