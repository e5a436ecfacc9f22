// TWPComboBox: the tool bar's selection box for one attribute of the attached editor: font
// name, size, colours, alignment or paragraph style. Font-name and size boxes also work with
// no editor, where the program reads the chosen value itself.
#pragma once

#include "engine/ui/tb_combo.h"

#include <QHash>

#include <cstdint>
#include <string>

namespace ov {

enum TWPComboBoxStyle : uint8_t {
    cbsStandard,
    cbsPrinterFonts,
    cbsScreenFonts,
    cbsAnyFonts,
    cbsTrueTypeFonts,
    cbsFontSize,
    cbsFontSizeManual,
    cbsColor,
    cbsBKColor,
    cbsParColor,
    cbsHtmlFontSize,
    cbsParAlignment,
    cbsStyleNames,
    cbsStyleNamesEx,
};

class TWPComboBox : public TWPTBCombo {
public:
    explicit TWPComboBox(QWidget* parent = nullptr, TWPComboBoxStyle style = cbsStandard);

    TWPComboBoxStyle ComboBoxStyle() const { return style_; }
    // Stores the style and rebuilds the list.
    void SetComboBoxStyle(TWPComboBoxStyle style);

    // The box's command kind by style: 1 font, 2 size, 3 text colour, 4 background colour,
    // 10 paragraph colour, 11 alignment, 12 style; 0 none.
    uint8_t CommandKind() const;
    bool IsFontBox() const { return style_ >= cbsPrinterFonts && style_ <= cbsTrueTypeFonts; }
    bool IsSizeBox() const { return style_ == cbsFontSize || style_ == cbsFontSizeManual || style_ == cbsHtmlFontSize; }
    bool IsColorBox() const { return style_ == cbsColor || style_ == cbsBKColor || style_ == cbsParColor; }
    bool IsStyleBox() const { return style_ == cbsStyleNames || style_ == cbsStyleNamesEx; }

    // True while the box itself sends a choice to the editor, so that the state updates the
    // command causes leave it alone.
    bool Applying() const { return applying_; }

    // Selects the item equal to the name (any letter case), adding the name when missing.
    void SelectFontName(const std::string& name);
    // Selects the item whose number is value; a missing number is inserted in order. Below 0
    // clears the selection.
    void SelectValue(int32_t value);
    // A style box: selects the style of that name, added when the list lacks it; nothing for
    // an empty name.
    void ShowStyleName(const QString& name);
    // A size box: shows the size the editor reports in whole points (below 0: none), as the
    // text has it when that is the attached editor's size with a fraction (" 10,5" for 11).
    void ShowReportedSize(int32_t value);

    // The first item equal to the text, letter case ignored; -1 when none. Kept in an index
    // that follows the list's changes, so that a caret move costs the same with any number of
    // fonts or styles.
    int FindItem(const QString& text) const;

    void RefreshFromEditor() override;
    void showPopup() override;

    // Choosing an item sends nothing to the editor (a dialog reads the choice itself).
    bool DontApplyChanges = false;
    // The style list leaves out "<default>", "<Edit Style...>" and "<New Style...>".
    bool NoEditItemsInStyleList = false;

protected:
    void Click() override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Applies the size typed into a size box (Enter); a text that is no size shows the
    // editor's again.
    void ApplyTypedSize();
    void BuildList();
    void FillColors();
    void FillStyles(bool select);
    // The size of the editor's selection or caret; -1 for several sizes or no editor.
    float EditorSize() const;
    // Shows the size of the editor's selection or caret as it is, a fraction too; nothing
    // for a selection of several sizes.
    void ShowEditorSize();
    void ShowSize(float points);

    mutable QHash<QString, int> index_;
    mutable bool indexValid_ = false;
    TWPComboBoxStyle style_ = cbsStandard;
    bool applying_ = false;
    bool typedApplied_ = false;  // a typed size was applied for the Enter being handled
};

}  // namespace ov
