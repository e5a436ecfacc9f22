// TWPBulletDlg and its form TWPBulletDialog: the document's bullet, numbering and outline styles
// as sample tiles on three tabs; the chosen one is applied to the selected or current paragraphs,
// and new bullet and numbering styles are added and existing ones edited there.
#pragma once

#include "engine/editor/custom_attr_dlg.h"
#include "engine/ui/dialog_form.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QPushButton;
class QScrollArea;
class QTabWidget;

namespace ov {

class TCanvas;
class TWPBulletDialog;
class TWPCustomRtfEdit;
class TWPDialogChange;
class TWPRTFNumberingStyle;
class TWPRTFNumberStyleCollection;

// A sample tile: three numbered lines of its style, or crossed out for no numbering.
class TWPBulletDialogBtn : public QWidget {
public:
    static constexpr int32_t kWidth = 60;
    static constexpr int32_t kHeight = 80;

    TWPBulletDialogBtn(TWPBulletDialog* owner, QWidget* page, TWPRTFNumberingStyle* style);

    TWPRTFNumberingStyle* Style() const { return style_; }
    QWidget* Page() const { return page_; }
    bool Selected = false;
    bool Focused = false;

    void Paint(TCanvas& canvas) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    TWPBulletDialog* owner_;
    QWidget* page_;
    TWPRTFNumberingStyle* style_;
};

class TWPBulletDialog : public TWPDialogForm {
public:
    // The tiles' place: from (2, 2), 62 apart, a new row 84 lower when the next tile would come
    // closer than 30 pixels to the page's right edge.
    static constexpr int32_t kStepX = 62;
    static constexpr int32_t kStepY = 84;

    TWPBulletDialog(TWPCustomAttrDlg* dialog, TWPCustomRtfEdit* editor);
    ~TWPBulletDialog() override;

    // Makes the tiles of the document's styles again.
    void BuildTiles();
    const std::vector<TWPBulletDialogBtn*>& Tiles() const { return tiles_; }
    // The tiles of one page (Bullets, Numbers or Outline), in order.
    std::vector<TWPBulletDialogBtn*> TilesOf(QWidget* page) const;
    // The style the paragraph at the cursor is numbered with gets its tiles selected.
    void SelectCurrent();

    // A tile clicked: a style tile alone, or all the no-numbering tiles.
    void TileClicked(TWPBulletDialogBtn* tile);
    // The edit menu for a style tile, at the global point.
    void TileMenu(TWPBulletDialogBtn* tile, const QPoint& at);
    // Writes the chosen numbering to the paragraphs.
    void Apply();

    void NewBullet();
    void NewNumber();
    void EditStyle(TWPBulletDialogBtn* tile);

    bool HideOutline = false;
    bool NoOutlineEdit = false;

    QTabWidget* PageControl;
    QWidget *Bullets, *Numbers, *Outline;
    QScrollArea *BulletBox, *NumberBox, *OutlineBox;
    QPushButton *btnOk, *btnCancel, *btnAdd;
    QMenu *AddPopup, *EditPopup;
    QAction *NewBulletItem, *NewNumberItem, *NewOutlineItem, *EditItem;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Closing ends the form's undo step.
    void done(int result) override;

private:
    TWPRTFNumberStyleCollection* Styles() const;
    TWPCustomRtfEdit* Editor() const;
    void PlaceTiles(QWidget* page);
    // The one undo step of what the form changes in the document, made at its first change
    // (nil without an editor).
    TWPDialogChange* Change();
    // The numbering styles as they are, before the form changes them.
    void RecordStyles();

    QPointer<QObject> editor_;
    std::unique_ptr<TWPDialogChange> change_;
    std::vector<TWPBulletDialogBtn*> tiles_;
    QPointer<TWPBulletDialogBtn> menuTile_;
    bool shownOnce_ = false;
    bool recordedStyles_ = false;
};

class TWPBulletDlg : public TWPCustomAttrDlg {
public:
    using TWPCustomAttrDlg::TWPCustomAttrDlg;
    bool Execute() override;

    // Hides the "Outline" tab.
    bool HideOutline = false;
    // Tiles of outline styles offer no "Edit".
    bool NoOutlineEdit = false;
};

}  // namespace ov
