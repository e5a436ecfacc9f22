// TPrintView: while it lives, an editor shows its pages as they print - in page layout, and
// without the insertion-point markers when the print options say so.
#pragma once

#include "engine/editor/rtf_edit.h"
#include "engine/model/data_collection.h"
#include "engine/model/special_char_attr.h"

namespace ov {

// The view comes back on every path.
class TPrintView {
public:
    explicit TPrintView(TWPCustomRtfEdit& editor) : editor_(editor)
    {
        wordWrap_ = editor.WordWrap();
        const bool markersShown = !editor.InsertPointAttr().Hidden();
        const bool hideMarkers =
            markersShown && (editor.PrintParameter().PrintOptions & OptionBit(wpAlwaysHideFieldmarkers));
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

private:
    TWPCustomRtfEdit& editor_;
    bool wordWrap_ = false;
    bool markersHidden_ = false;
};

}  // namespace ov
