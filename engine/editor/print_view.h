// TPrintView: while it lives, an editor shows its pages as they print - in page layout, and
// without the insertion-point markers when the print options say so. The same rule gives a copy
// of a document the look of its printout, for a preview that may not change the editor itself.
#pragma once

#include "engine/editor/rtf_edit.h"
#include "engine/model/data_collection.h"
#include "engine/model/paragraph.h"
#include "engine/model/special_char_attr.h"
#include "engine/model/text_obj.h"

namespace ov {

// The view comes back on every path.
class TPrintView {
public:
    explicit TPrintView(TWPCustomRtfEdit& editor) : editor_(editor)
    {
        wordWrap_ = editor.WordWrap();
        const bool hideMarkers = HidesMarkers(editor);
        if (wordWrap_ || hideMarkers) {
            if (hideMarkers) {
                editor.InsertPointAttr().SetHidden(true);
                markersHidden_ = true;
            }
            editor.SetWordWrap(false);
            // Hidden markers take no room: every paragraph holding one is measured again.
            editor.ReformatAll(hideMarkers, false);
        } else if (editor.RTFData()->NeedReformat) {
            editor.ReformatAll(false, false);
        }
    }
    ~TPrintView()
    {
        if (markersHidden_) {
            editor_.SetWordWrap(wordWrap_);
            editor_.InsertPointAttr().SetHidden(false);
            editor_.ReformatAll(true, false);
        } else if (wordWrap_) {
            editor_.SetWordWrap(true);
            editor_.ReformatAll(false, false);
        }
    }
    TPrintView(const TPrintView&) = delete;
    TPrintView& operator=(const TPrintView&) = delete;

    // Whether the editor's pages on the screen are not the printed ones: its text wraps at the
    // window, or it shows field markers that printing hides.
    static bool PrintsOtherwise(TWPCustomRtfEdit& editor)
    {
        return editor.WordWrap() || (HidesMarkers(editor) && HoldsMergeFields(editor));
    }

    // An editor holding a copy of source's document takes the look source prints with, for good.
    static void ShowAsPrinted(TWPCustomRtfEdit& copy, TWPCustomRtfEdit& source)
    {
        if (source.PrintParameter().PrintOptions & OptionBit(wpAlwaysHideFieldmarkers))
            copy.InsertPointAttr().SetHidden(true);
        copy.SetWordWrap(false);
        copy.ReformatAll(true, false);
    }

private:
    // The markers show on the screen and the print options hide them.
    static bool HidesMarkers(TWPCustomRtfEdit& editor)
    {
        return !editor.InsertPointAttr().Hidden() &&
            (editor.PrintParameter().PrintOptions & OptionBit(wpAlwaysHideFieldmarkers));
    }

    static bool HoldsMergeFields(TWPCustomRtfEdit& editor)
    {
        bool found = false;
        editor.RTFData()->ForEachParagraph([&found](TParagraph& par) {
            if (found) return;
            for (const auto& object : par.TextObjects())
                if (auto* field = dynamic_cast<const TWPTextObj*>(object.get());
                    field && field->ObjType == wpobjMergeField) {
                    found = true;
                    return;
                }
        });
        return found;
    }

    TWPCustomRtfEdit& editor_;
    bool wordWrap_ = false;
    bool markersHidden_ = false;
};

}  // namespace ov
