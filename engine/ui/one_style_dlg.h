// TWPOneStyleDlg and its form TWPOneStyleDefinition: one paragraph style created or changed,
// either in a style collection or in the style sheet of an editor's document. The form edits
// the style on the one paragraph of its sample editor, which shows it, and copies it back on OK.
#pragma once

#include "engine/editor/custom_attr_dlg.h"
#include "engine/ui/dialog_form.h"

#include <functional>
#include <optional>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace ov {

class TCanvas;
class TParagraph;
class TWPOneStyleDlg;
class TWPRichText;
class TWPStyleCollection;
struct TRect;

// The entries of the "&Format" menu, by their tags.
enum TWPStyleFormatDialog : int { sfParagraph = 1, sfBorders = 3, sfTabs = 4, sfNumbers = 5 };
// Opens a formatting dialog on the sample editor (the form is the parent of what it shows).
using TWPStyleFormatOpener = std::function<void(TWPCustomRtfEdit& sample, QWidget& form)>;
// The dialog the menu entry of that tag opens; an entry without one is disabled. The paragraph,
// borders, tab and bullets dialogs are there from the start; a caller may set others.
void SetStyleFormatDialog(TWPStyleFormatDialog tag, TWPStyleFormatOpener opener);
const TWPStyleFormatOpener& StyleFormatDialog(TWPStyleFormatDialog tag);

// A colour as the colour lists show it: a colour name ("clRed") or "$" and eight hexadecimal
// digits (blue, green, red); and back, nothing for a text that is neither.
std::string ColourListText(uint32_t rgb);
std::optional<uint32_t> ColourFromListText(const std::string& text);

class TWPOneStyleDefinition : public TWPDialogForm {
public:
    TWPOneStyleDefinition(TWPOneStyleDlg* dialog, QWidget* parent = nullptr);

    // The paragraph the style is edited on: the sample's first.
    TParagraph* Sample() const;
    // Shows the sample paragraph's values in the controls.
    void ShowValues();
    // Draws one entry of a colour list (background: the background list's two lines).
    static void PaintColourEntry(TCanvas& canvas, const TRect& rect, const std::string& text, bool first,
                                 bool background);

    QLineEdit* NameEdit;
    QComboBox *BasedOnSel, *NextSel, *FontCombo, *SizeCombo, *FontColor, *BKColor, *LevelSel;
    QCheckBox *BoldCheck, *ItalicCheck, *UnderCheck, *IsOutline, *ckOverwriteParProps;
    QLabel* NONE_str;
    QPushButton* ModifyEntry;
    QMenu* PopupMenu1;
    TWPRichText* TemplateWP;
    QPlainTextEdit* Memo1;
    QPushButton *btnOk, *btnCancel;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Changed();
    void FontChanged();
    void SizeChanged();
    void StyleBoxClicked(QCheckBox* box, uint32_t bit);
    void ColourChosen(QComboBox* list, int32_t id);
    void LevelChosen();
    void OutlineClicked();
    void NameChanged();
    void OpenFormat(TWPStyleFormatDialog tag);
    void SelectColour(QComboBox* list, int32_t id);

    bool showing_ = false;
};

class TWPOneStyleDlg : public TWPCustomAttrDlg {
public:
    explicit TWPOneStyleDlg(QObject* parent = nullptr);

    // Setting either source clears the other.
    void SetEditBox(TWPCustomRtfEdit* editor) override;
    TWPStyleCollection* StyleCollection() const { return styleCollection_; }
    void SetStyleCollection(TWPStyleCollection* collection);

    // True when a style was saved. Without a collection and without an editor of its own it
    // throws "Please assign EditBox".
    bool Execute() override;
    // Execute for a style that does not exist yet: the name field starts as "<New Style>".
    bool ExecuteNewStyle();

    // The style to edit; empty: the style of the editor's current paragraph.
    std::string StyleName;
    // Kept for programs that set them; the dialog does not read them.
    std::string StyleBasedOn;
    std::string StyleNext;
    bool ProcessUpdate = false;
    bool OverwriteMode_Show = true;
    bool OverwriteMode_Preset = false;
    // Where the form opens; used only when both are non-zero, else it is centred.
    int32_t Left = 0;
    int32_t Top = 0;
    // The name of the style the last run saved (empty when it saved nothing).
    std::string SavedName;

private:
    TWPStyleCollection* styleCollection_ = nullptr;
    bool newStyleMode_ = false;
};

}  // namespace ov
