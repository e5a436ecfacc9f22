// TWPParagraphPropDlg and its form TWPParagraphProp: indents, spacing, line spacing, alignment
// and outline level of the selected paragraphs, with a small sample that shows every change.
// Fields the selection does not agree on stay empty and are left alone.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "engine/editor/custom_attr_dlg.h"
#include "engine/ui/dialog_form.h"

#include <functional>

class QComboBox;
class QPushButton;

namespace ov {

class TParagraph;
class TWPCustomRtfEdit;
class TWPValueEdit;

class TWPParagraphProp : public TWPDialogForm {
public:
    TWPParagraphProp(TWPCustomAttrDlg* dialog, TWPCustomRtfEdit* editor);

    // Writes the defined fields to the editor's selected paragraphs (nothing without an editor).
    void Apply();
    TWPCustomRtfEdit* Sample() const { return sample_; }
    TParagraph* SampleParagraph() const { return samplePar_; }

    TWPValueEdit *FirstIndent, *LeftIndent, *RightIndent, *SpacingBefore, *SpacingAfter, *SpacingBetween;
    QComboBox *SpacingType, *cbxAlignment, *cbxOutlineLevel;
    QPushButton *ButOK, *ButCancel, *ButUpdate, *ButOpenTabs;
    std::function<void(QWidget& sender)> OnEditTabsClick;

protected:
    void showEvent(QShowEvent* event) override;
    bool FollowsSharedUnit(const TWPValueEdit& field) const override;

private:
    // The attribute writes of Apply, given as set and delete, so the same rules serve the
    // document and the sample.
    struct Target {
        std::function<void(int32_t id, int32_t value)> Set;
        std::function<void(int32_t id)> Delete;
    };
    void WriteTo(const Target& target, bool sample);
    // What WriteTo would write now, in order: an attribute and its value, or none to delete it.
    using TWrites = std::vector<std::pair<int32_t, std::optional<int32_t>>>;
    TWrites Writes();
    void Load();
    void PrepareSample();
    void UpdateSample();
    void SpacingTypeClicked(int index);

    TWPCustomRtfEdit* editor_;
    TWPCustomRtfEdit* sample_ = nullptr;
    TParagraph* samplePar_ = nullptr;
    bool loaded_ = false;
    bool loading_ = false;
    // The writes of the values as loaded: OK writes only what the user changed since.
    TWrites loadedWrites_;
};

class TWPParagraphPropDlg : public TWPCustomAttrDlg {
public:
    using TWPCustomAttrDlg::TWPCustomAttrDlg;
    bool Execute() override;

    // "Apply" is hidden: the changes show in the document only on OK.
    bool AutoUpdate = false;
    // When set the "Tabstops..." button shows and calls it with the form.
    std::function<void(QWidget& sender)> OnEditTabsClick;
};

}  // namespace ov
