// TWPPreviewDlg and its window TWPPreviewForm: the pages of the component's editor in a window of
// their own, with zoom modes, page navigation, print, printer set-up and save buttons and an
// optional edit mode. The window may stay open (non-modal); the component keeps it between calls
// and remembers where it was and how large.
#pragma once

#include "engine/editor/custom_attr_dlg.h"
#include "engine/ui/dialog_form.h"

#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QWidget;

namespace ov {

class TWPCustomRtfEdit;
class TWPPreview;
class TWPRichText;

// The entries of the zoom list, in order.
enum TWPPvZoomMode : uint8_t {
    wp500Percent,
    wp200Percent,
    wp150Percent,
    wp100Percent,
    wp75Percent,
    wp50Percent,
    wp25Percent,
    wp10Percent,
    wpPvFullWidth,
    wpPvFullPage,
    wpPvDoublePage,
};

// Where the window first appears: where the component's left and top say, or centred on the screen.
enum TWPPreviewPosition : uint8_t { poDesigned, poScreenCenter };
enum TWPPreviewWindowState : uint8_t { wsNormal, wsMaximized };

class TWPPreviewDlg;

class TWPPreviewForm : public TWPDialogForm {
public:
    TWPPreviewForm(TWPPreviewDlg* dialog, TWPCustomRtfEdit* editor);
    ~TWPPreviewForm() override;

    // The editor whose pages are shown: the editor itself, or the copy laid out as printing lays
    // it out, made of an editor whose screen is not its printout.
    TWPCustomRtfEdit* Shown() const;
    // The copy (nil when the editor is shown itself).
    TWPRichText* Copy() const { return copy_.get(); }
    // Shows the given editor's pages, through a copy when it wraps at the window or shows field
    // markers that printing hides.
    void SetSource(TWPCustomRtfEdit* editor);

    // The list text decides the zoom (unless the list is being set by code).
    void ZoomReaction();
    // Read-only or editable, and the zoom list and value as the preview shows them.
    void UpdateControls();
    // Shows a 0-based page (kept within the document) and its number.
    void GoToPage(int32_t page);
    // The page edit and the page count as the preview shows them now.
    void ShowPageNumber();
    bool EditMode() const { return editMode_; }

    TWPPreview* WPPreview1;
    QComboBox* cbxZoomModes;
    QLabel *ZoomValue, *NumPages;
    QWidget *TopPanel, *BottomPanel, *grpStatusButtons, *grpPageButtons, *PageNoParent;
    QPushButton *btnClose, *btnPrint, *btnPrintSetup, *btnSaveExport, *btnSavePDF, *btnMail, *btnEditMode;
    QPushButton *btnFirstPage, *btnPrevPage, *btnNextPage, *btnLastPage;
    QLineEdit* PageNo;
    QTimer* Timer1;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TWPPreviewDlg* Owner() const;
    // Page Up, Page Down, Home and End turn pages wherever the focus is; True when consumed.
    bool PageKey(int key);
    void PageNoEntered();
    void ToggleEditMode();
    void Print();
    void Save();
    void PrinterSetup();

    QPointer<TWPCustomRtfEdit> editor_;
    std::unique_ptr<TWPRichText> copy_;
    bool editMode_ = false;
    bool suppressZoom_ = false;
    bool resizeRestartsTimer_ = false;
};

class TWPPreviewDlg : public TWPCustomAttrDlg {
public:
    explicit TWPPreviewDlg(QObject* parent = nullptr);
    // An open window goes with the component.
    ~TWPPreviewDlg() override;

    // False without its own editor or when the environment refuses; True when the window was
    // shown (modally: once it was closed).
    bool Execute() override;

    // The open window, nil when none.
    TWPPreviewForm* Form() const { return form_; }
    // The window was closed: its bounds become the defaults of the next one.
    void FormClosed(TWPPreviewForm& form);

    bool SinglePageMode() const { return singlePageMode_; }
    // Passed on to an open window at once.
    void SetSinglePageMode(bool value);
    uint32_t DisabledDialogs() const { return disabledDialogs_; }
    // Starting, saving, loading, new documents, finding and the thesaurus are never offered here.
    void SetDisabledDialogs(uint32_t value);
    static uint32_t AlwaysDisabled();

    std::string Caption;
    TWPPreviewPosition DefaultPosition = poScreenCenter;
    int32_t DefaultLeft = 10, DefaultTop = 10, DefaultWidth = 319, DefaultHeight = 426;
    int32_t MinWidth = 220, MinHeight = 220;
    TWPPreviewWindowState WindowState = wsNormal;
    TWPPvZoomMode ZoomMode = wp100Percent;
    // Hidden selection, no misspelling marks, headers and footers not greyed.
    uint32_t ViewOptions;
    bool Modal = true;
    bool AllowEditMode = false;
    std::function<void(TWPPreviewDlg& sender)> OnPrintClick, OnSaveClick;
    std::function<void(TWPCustomAttrDlg& sender, TWPPreviewForm& dialog, TWPPreview& preview)> OnPrepareDlg;

private:
    QPointer<TWPPreviewForm> form_;
    bool singlePageMode_ = false;
    uint32_t disabledDialogs_ = AlwaysDisabled();
};

}  // namespace ov
