// TWPPagePropDlg and its form TWPPageProp: the paper (from the editor's paper list or typed),
// orientation, margins and header and footer distances of an editor's page setup, with a drawn
// page that follows every change and a button that takes paper, orientation and the printable
// border from the printer. The width and height boxes show the page as it will be printed; the
// orientation follows its shape, and turning it exchanges the two.
#pragma once

#include "engine/editor/custom_attr_dlg.h"
#include "engine/ui/dialog_form.h"
#include "platform/gfx/geometry.h"

#include <cstdint>
#include <unordered_map>

class QComboBox;
class QGroupBox;
class QPushButton;

namespace ov {

class TCanvas;
class TRadioGroup;
class TWPCustomRtfEdit;
class TWPValueEdit;

enum TWPPagePropOption : uint8_t {
    ppoNoPagePreview,  // no drawn page
    ppoGetPrinterPaperList,  // the editor's paper list comes from the printer
    ppoHeaderFooterMargins,  // header and footer distances are offered
    ppoNoMimimumMargins  // the printer's unprintable border does not raise the margins
};
using TWPPagePropOptions = uint8_t;
constexpr TWPPagePropOptions PagePropOption(TWPPagePropOption option)
{
    return TWPPagePropOptions(1u << option);
}

class TWPPageProp : public TWPDialogForm {
public:
    // The paint box's room around the drawn page, in pixels (half on each side).
    static constexpr int32_t kPreviewBorder = 20;

    TWPPageProp(TWPCustomAttrDlg* dialog, TWPCustomRtfEdit* editor, TWPPagePropOptions options);

    // Reloads the editor's paper list and shows the page as it will be printed (turned across
    // in landscape), the header and footer distances and the matching list entry.
    void Fill();
    // "Custom Size", then the editor's papers; selects the paper of that size, "Custom Size"
    // when none or when a side is below one twip.
    void FillPaperList(int32_t width, int32_t height);
    // Shows or hides the header and footer distances.
    void SetHeaderFooterVisible(bool visible);
    bool HeaderFooterVisible() const;
    // Keeps the text area on the page as shown: each margin at least zero, and two opposite
    // ones within the page's width or height, the edited one (if any) giving way.
    void CheckMargins(TWPValueEdit* edited = nullptr);
    // Writes paper, orientation and margins to the editor's page setup in one change.
    void WriteToHeader();
    // Takes paper, orientation and printable border from the printer the user sets up.
    void PrinterClick();
    // Draws the page in a box of that size, in the box's coordinates.
    void PagePreviewPaint(TCanvas& canvas, int32_t boxWidth, int32_t boxHeight);

    QGroupBox *GroupPaper, *GroupMargins;
    QComboBox* cbxPaperSize;
    TWPValueEdit *PW, *PH, *ML, *MR, *MT, *MB, *MH, *MF;
    TRadioGroup* Orientation;
    QWidget *PreviewPanel, *PagePreview;
    QPushButton *btnOK, *btnCancel, *btnPrinter;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Shows a length; Twips reads it back exactly while its text still shows that length.
    void Show(TWPValueEdit* edit, int32_t twips);
    int32_t Twips(TWPValueEdit* edit);
    void LoadFromHeader();
    void PaperSizeChanged();
    void PaperChosen(int entry);
    void OrientationClicked();
    // The paper of the page the boxes show, upright (its shorter side across).
    TSize UprightPaper();
    // Shows an upright paper turned as the orientation chosen lays it.
    void ShowPage(int32_t paperWidth, int32_t paperHeight);
    void MarginChanged(TWPValueEdit& edit);
    void UpdateSizeEdits();
    void SelectPaper(int32_t index);
    bool Landscape() const;
    void Repaint();

    TWPCustomRtfEdit* editor_;
    TWPCustomAttrDlg* dialog_;
    TWPPagePropOptions options_;
    bool loading_ = false;
    bool loaded_ = false;
    // The margins as last seen, so that only a real change repaints.
    std::unordered_map<const TWPValueEdit*, int32_t> exact_;
    int32_t lastLeft_ = 0, lastTop_ = 0, lastRight_ = 0, lastBottom_ = 0;
};

class TWPPagePropDlg : public TWPCustomAttrDlg {
public:
    using TWPCustomAttrDlg::TWPCustomAttrDlg;
    // Works on the component's editor, else the one activated last. True after OK.
    bool Execute() override;

    // After OK the printer is set up for the new page.
    bool UpdatePrinter = false;
    TWPPagePropOptions Options = PagePropOption(ppoGetPrinterPaperList) | PagePropOption(ppoHeaderFooterMargins);
};

}  // namespace ov
