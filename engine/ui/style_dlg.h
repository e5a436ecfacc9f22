// TWPStyleDlg and its form TWPStyleDefinition: the whole set of paragraph styles, listed with
// samples, created, changed and deleted through the one-style dialog, loaded from and saved to
// style sheet files, found in the text and cleaned of direct formatting. The form works on a
// copy in its sample editor; only OK copies the styles back to the source.
#pragma once

#include "engine/editor/custom_attr_dlg.h"
#include "engine/ui/dialog_form.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace ov {

class TCanvas;
class TWPOneStyleDlg;
class TWPRTFProps;
class TWPRichText;
class TWPStyleCollection;
class TWPStyleDlg;
struct TRect;

// Sender: the manager's form. Setting cancel stops the deletion or the change.
using TWPOnBeforeChangeStyleEvent =
    std::function<void(QObject* sender, const std::string& thisStyleName, bool& cancelOperation)>;

class TWPStyleDefinition : public TWPDialogForm {
public:
    TWPStyleDefinition(TWPStyleDlg* dialog, TWPCustomRtfEdit* editor, QWidget* parent = nullptr);
    ~TWPStyleDefinition() override;

    // The working copy's style names into the list, nothing selected.
    void FillList();
    // Shows the selected style (the list's current row; -1 none) in both samples.
    void SelectionChanged();
    // Selects the entry of that name (letter case ignored); False when there is none.
    bool SelectStyle(const std::string& name);
    std::string SelectedName() const;
    // Draws one entry of the list: the name in the look of its style.
    void PaintEntry(TCanvas& canvas, const TRect& rect, int row, bool selected);

    void ChangeClick();
    void NewClick();
    void DeleteClick();
    void LoadClick();
    void SaveClick();
    void LocateClick();
    void NormalizeThisClick();
    void NormalizeAllClick();

    QListWidget* ListBox1;
    TWPRichText* TemplateWP;
    TWPRichText* WPRichText1;
    QLineEdit *NameEdit, *BasedOn;
    QPushButton* btnChangeStyle;
    QToolButton *NewStyle, *DelStyle, *LoadStyleSheet, *SaveStyleSheet, *LocateThisStyleInText;
    QMenu* ParCommands;
    QPlainTextEdit* ValueLines;
    QLabel *labPreviewText, *labNewStyleName, *labFontPreview;
    QPushButton *btnOk, *btnCancel;
    // The one-style dialog that works on TemplateWP.
    std::unique_ptr<TWPOneStyleDlg> OneStyleDlg;

protected:
    void showEvent(QShowEvent* event) override;

private:
    TWPStyleDlg& Component() const;
    std::string Filter() const;
    void RunOneStyle(bool newStyle, const std::string& name);

    TWPCustomRtfEdit* editor_;
    bool locateFromStart_ = false;
    bool previewShown_ = false;
};

class TWPStyleDlg : public TWPCustomAttrDlg {
public:
    explicit TWPStyleDlg(QObject* parent = nullptr);
    ~TWPStyleDlg() override;

    // Setting either source clears the other.
    void SetEditBox(TWPCustomRtfEdit* editor) override;
    TWPStyleCollection* StyleCollection() const { return styleCollection_; }
    void SetStyleCollection(TWPStyleCollection* collection);
    // Edited when neither a collection nor an editor is set (not owned).
    TWPRTFProps* RTFProps = nullptr;

    // True after OK: the source then holds the edited styles. Without any source it throws
    // "Need Style Collection or Editor or runtime property RTFProps!".
    bool Execute() override;

    // Empty: the engine's style sheet filter.
    std::string FilterString;
    bool ShowValueList = false;
    bool SaveCSSAsDUDAZ = false;
    // On OK every style changed during the run is applied again to the paragraphs that use it.
    bool OverwriteAttr = false;
    TWPOnBeforeChangeStyleEvent OnBeforeStyleDelete;
    TWPOnBeforeChangeStyleEvent OnBeforeStyleEdit;
    // The names of the styles changed or created during the last run.
    std::vector<std::string> EditedNames;

private:
    void CopyBack(TWPRTFProps& props, TWPRichText& working);

    TWPStyleCollection* styleCollection_ = nullptr;
};

}  // namespace ov
