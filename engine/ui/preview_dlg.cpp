// The print preview window: zoom, pages, buttons, and the component that keeps it.
#include "engine/ui/preview_dlg.h"

#include "engine/editor/editor_options.h"
#include "engine/editor/preview.h"
#include "engine/editor/print_view.h"
#include "engine/editor/rich_text.h"
#include "engine/model/cursor_engine.h"
#include "engine/model/vcl_strings.h"
#include "platform/core/memory_stream.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace ov {

namespace {

// In the order of the first rows of the zoom list; ZoomReaction uses the row number as the index
// here, up to wp10Percent. A new percentage therefore needs a matching change in the row
// constants.
constexpr int32_t kPercentEntries[] = {500, 200, 150, 100, 75, 50, 25, 10};

// Without auto-default, Enter in the page number or the zoom text does not press a button as well.
// Without focus, a click leaves the keyboard with the preview, where the page keys are expected.
QPushButton* NewToolButton(QWidget* parent, const char* name, const char* text, const char* hint)
{
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(QString::fromUtf8(hint));
    button->setAutoDefault(false);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// The number the list text gives ("120" or "120%"); -1 when it is none.
int32_t TypedZoom(QString text)
{
    // Trimmed before and after the percent sign is cut, so "120 %" gives 120 too. Text that is no
    // number, or too large for an int, gives -1, which ZoomReaction matches to no zoom range.
    text = text.trimmed();
    if (text.endsWith(QLatin1Char('%'))) text.chop(1);
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : -1;
}

}  // namespace

// --- the window ---

TWPPreviewForm::TWPPreviewForm(TWPPreviewDlg* dialog, TWPCustomRtfEdit* editor)
    : TWPDialogForm(dialog, "WPPreviewForm"), editor_(editor)
{
    // Filling the zoom list is no choice of the user's.
    suppressZoom_ = true;
    setWindowTitle(QStringLiteral("Print-Preview"));
    // A window of its own beside the editor's, with the usual frame.
    setWindowFlags(Qt::Window);
    // Gives the window a corner to drag; a new size reaches the zoom through resizeEvent.
    setSizeGripEnabled(true);

    TopPanel = new QWidget(this);
    TopPanel->setObjectName(QStringLiteral("TopPanel"));
    grpStatusButtons = new QWidget(TopPanel);
    grpStatusButtons->setObjectName(QStringLiteral("grpStatusButtons"));
    btnClose = NewToolButton(grpStatusButtons, "btnClose", "Close", "Close");
    btnPrint = NewToolButton(grpStatusButtons, "btnPrint", "Print", "Print");
    btnPrintSetup = NewToolButton(grpStatusButtons, "btnPrintSetup", "Setup", "Printer Setup");
    btnSaveExport = NewToolButton(grpStatusButtons, "btnSaveExport", "Save", "Save / Export");
    btnSavePDF = NewToolButton(grpStatusButtons, "btnSavePDF", "PDF", "Save as PDF");
    btnSavePDF->setEnabled(false);
    btnMail = NewToolButton(grpStatusButtons, "btnMail", "Mail", "Send by e-mail");
    btnEditMode = NewToolButton(grpStatusButtons, "btnEditMode", "Edit", "Edit mode");
    btnEditMode->setCheckable(true);
    auto* statusRow = new QHBoxLayout(grpStatusButtons);
    statusRow->setContentsMargins(0, 0, 0, 0);
    for (QPushButton* b : {btnClose, btnPrint, btnPrintSetup, btnSaveExport, btnSavePDF, btnMail, btnEditMode})
        statusRow->addWidget(b);

    cbxZoomModes = new QComboBox(TopPanel);
    cbxZoomModes->setObjectName(QStringLiteral("cbxZoomModes"));
    cbxZoomModes->setEditable(true);
    // Typed text must not become a row: the row numbers are used as zoom modes, and an inserted
    // one would shift them.
    cbxZoomModes->setInsertPolicy(QComboBox::NoInsert);
    // A typed "5" is five percent, not the start of "500%".
    cbxZoomModes->setCompleter(nullptr);
    // The eight percentages come first and the three named modes after them, the order that the
    // row constants in ZoomReaction, UpdateControls and showEvent count on.
    for (int32_t percent : kPercentEntries) cbxZoomModes->addItem(QString::number(percent) + QLatin1Char('%'));
    cbxZoomModes->addItems({EngineText(wpZoomPageWidth), EngineText(wpZoomPageHeight), EngineText(wpZoomTwoPages)});
    ZoomValue = new QLabel(QStringLiteral("100%"), TopPanel);
    ZoomValue->setObjectName(QStringLiteral("ZoomValue"));
    auto* topRow = new QHBoxLayout(TopPanel);
    topRow->setContentsMargins(4, 2, 4, 2);
    topRow->addWidget(grpStatusButtons);
    topRow->addWidget(cbxZoomModes);
    topRow->addWidget(ZoomValue);
    topRow->addStretch();

    WPPreview1 = new TWPPreview(this);
    WPPreview1->setObjectName(QStringLiteral("WPPreview1"));
    WPPreview1->SetLayoutMode(wplayFullLayout);
    WPPreview1->SetColumns(1);
    WPPreview1->SetRows(1);

    BottomPanel = new QWidget(this);
    BottomPanel->setObjectName(QStringLiteral("BottomPanel"));
    BottomPanel->setAutoFillBackground(true);
    grpPageButtons = new QWidget(BottomPanel);
    grpPageButtons->setObjectName(QStringLiteral("grpPageButtons"));
    btnFirstPage = NewToolButton(grpPageButtons, "btnFirstPage", "|<", "First page");
    btnPrevPage = NewToolButton(grpPageButtons, "btnPrevPage", "<", "Previous page");
    PageNoParent = new QWidget(grpPageButtons);
    PageNoParent->setObjectName(QStringLiteral("PageNoParent"));
    PageNo = new QLineEdit(PageNoParent);
    PageNo->setObjectName(QStringLiteral("PageNo"));
    PageNo->setFrame(false);
    PageNo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    PageNo->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), PageNo));
    // Nine digits are at most 999999999, which fits an int, so a long entry cannot overflow the
    // conversion in PageNoEntered.
    PageNo->setMaxLength(9);
    PageNo->setFixedWidth(48);
    QFont underlined = PageNo->font();
    underlined.setUnderline(true);
    PageNo->setFont(underlined);
    // The edit takes the colour of the panel it stands on.
    QPalette panel = PageNo->palette();
    panel.setColor(QPalette::Base, BottomPanel->palette().color(QPalette::Window));
    PageNo->setPalette(panel);
    auto* pageNoRow = new QHBoxLayout(PageNoParent);
    pageNoRow->setContentsMargins(0, 0, 0, 0);
    pageNoRow->addWidget(PageNo);
    NumPages = new QLabel(QStringLiteral(" / 000 "), grpPageButtons);
    NumPages->setObjectName(QStringLiteral("NumPages"));
    btnNextPage = NewToolButton(grpPageButtons, "btnNextPage", ">", "Next page");
    btnLastPage = NewToolButton(grpPageButtons, "btnLastPage", ">|", "Last page");
    auto* pageRow = new QHBoxLayout(grpPageButtons);
    pageRow->setContentsMargins(0, 0, 0, 0);
    // The list type is spelled out because the entries are pointers to different widget classes,
    // from which no common type would be deduced.
    for (QWidget* w : std::initializer_list<QWidget*> {btnFirstPage, btnPrevPage, PageNoParent, NumPages, btnNextPage,
                                                       btnLastPage})
        pageRow->addWidget(w);
    auto* bottomRow = new QHBoxLayout(BottomPanel);
    bottomRow->setContentsMargins(4, 2, 4, 2);
    bottomRow->addWidget(grpPageButtons);
    bottomRow->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(TopPanel);
    layout->addWidget(WPPreview1, 1);
    layout->addWidget(BottomPanel);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // The timer serves as a delay and not as a beat: ZoomReaction stops it when it runs. Since
    // start() begins the interval again, dragging the window's edge leads to one reaction 100 ms
    // after the last resize.
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &TWPPreviewForm::ZoomReaction);
    connect(cbxZoomModes, &QComboBox::currentIndexChanged, this, [this] { ZoomReaction(); });
    if (QLineEdit* typed = cbxZoomModes->lineEdit())
        connect(typed, &QLineEdit::returnPressed, this, &TWPPreviewForm::ZoomReaction);

    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnPrint, &QPushButton::clicked, this, &TWPPreviewForm::Print);
    connect(btnSaveExport, &QPushButton::clicked, this, &TWPPreviewForm::Save);
    connect(btnPrintSetup, &QPushButton::clicked, this, &TWPPreviewForm::PrinterSetup);
    connect(btnMail, &QPushButton::clicked, this, [this] {
        if (editor_) editor_->OpenDialog(wpdiaSendByEMail);
    });
    connect(btnEditMode, &QPushButton::clicked, this, &TWPPreviewForm::ToggleEditMode);
    connect(btnFirstPage, &QPushButton::clicked, this, [this] { GoToPage(0); });
    connect(btnLastPage, &QPushButton::clicked, this, [this] { GoToPage(WPPreview1->PageCount() - 1); });
    // The target may lie before the first or past the last page; GoToPage brings it into range.
    connect(btnPrevPage, &QPushButton::clicked, this,
            [this] { GoToPage(WPPreview1->PageNumber() - std::max(1, WPPreview1->Columns())); });
    connect(btnNextPage, &QPushButton::clicked, this,
            [this] { GoToPage(WPPreview1->PageNumber() + std::max(1, WPPreview1->Columns())); });
    connect(PageNo, &QLineEdit::returnPressed, this, &TWPPreviewForm::PageNoEntered);
    // An automatic zoom follows the window: the value shown follows it.
    WPPreview1->OnChangeZooming = [this](TWPCustomRtfEdit& preview) {
        ZoomValue->setText(QString::number(preview.CurrentZoom()) + QLatin1Char('%'));
    };
    // Scrolling through the pages shows the page reached.
    connect(WPPreview1->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { ShowPageNumber(); });
    // The finished signal comes with accept and reject alike, so the owner gets to keep the
    // window's place and size whichever way it closes.
    connect(this, &QDialog::finished, this, [this] {
        if (TWPPreviewDlg* owner = Owner()) owner->FormClosed(*this);
    });

    // The preview and its handlers have to exist before a document is attached. Zoom reactions
    // stay off until this is done; the first one comes from showEvent, when the owner's zoom mode
    // is chosen.
    SetSource(editor);
    suppressZoom_ = false;
}

// The copy is a member and is destroyed before the base class deletes the child widgets,
// WPPreview1 among them, so the preview would outlive the document it points to.
TWPPreviewForm::~TWPPreviewForm()
{
    // The preview lets go of the document it borrows before the copy holding it goes.
    WPPreview1->SetWPRichText(nullptr);
}

// Null when the form was made without a TWPPreviewDlg, so callers test the result.
TWPPreviewDlg* TWPPreviewForm::Owner() const
{
    return dynamic_cast<TWPPreviewDlg*>(Dialog());
}

// The document on display: the editor itself, or the copy when SetSource had to make one, or null
// without a source.
TWPCustomRtfEdit* TWPPreviewForm::Shown() const
{
    return WPPreview1->WPRichText();
}

void TWPPreviewForm::SetSource(TWPCustomRtfEdit* editor)
{
    editor_ = editor;
    // The preview is detached before copy_ is freed, for it may be showing that very copy.
    WPPreview1->SetWPRichText(nullptr);
    copy_.reset();
    if (!editor) return;
    if (!TPrintView::PrintsOtherwise(*editor)) {
        WPPreview1->SetWPRichText(editor);
        return;
    }
    // The preview shows what prints. A text wrapped at the window has no pages, and field
    // markers that printing hides take room on the screen's lines: a hidden copy laid out as
    // printing lays it out is shown instead, and the editor itself stays as it is.
    copy_ = std::make_unique<TWPRichText>(this);
    copy_->setObjectName(QStringLiteral("PreviewCopy"));
    // From -5 with a size of 4 the widget ends before 0 in both directions, so nothing of it lies
    // inside the form.
    copy_->setGeometry(-5, -5, 4, 4);
    copy_->setFocusPolicy(Qt::NoFocus);
    copy_->SetViewOptions(editor->ViewOptions());
    copy_->SetFormatOptions(editor->FormatOptions());
    copy_->SetWordWrap(false);
    TMemoryStream stream;
    // The document travels through memory. Writing and reading must name the same format, and the
    // stream has to be set back to its start in between, or loading would begin at the end of the
    // data.
    editor->SaveToStream(stream, "VOZADEZ");
    stream.Seek(0, soBeginning);
    copy_->LoadFromStream(stream, "VOZADEZ", true);
    copy_->SetCPPosition(editor->CPPosition());
    copy_->PrintParameter() = editor->PrintParameter();
    // Comes after loading, because it works on the loaded text together with the editor's
    // settings.
    TPrintView::ShowAsPrinted(*copy_, *editor);
    // Building the copy is no edit, so it must not leave the copy marked as changed.
    copy_->SetModified(false);
    WPPreview1->SetWPRichText(copy_.get());
}

// Applies what the zoom box says. It runs on a list choice, on Enter, from the timer and at each
// show. A list row or a typed number ends up either as a named mode or as a percentage in z, and
// the range of z then picks the layout.
void TWPPreviewForm::ZoomReaction()
{
    if (suppressZoom_) return;
    int32_t z = TypedZoom(cbxZoomModes->currentText());
    // Cleared here and set again only for 11 to 50 percent, so a resize restarts the timer in that
    // range alone.
    resizeRestartsTimer_ = false;
    Timer1->stop();
    TWPPreview& pv = *WPPreview1;
    // The page shown before the zoom changes: after it the old scroll position may lie past the
    // new pages' end, where no page shows.
    const int32_t page = std::max(0, pv.PageNumber());
    // "75%" is a row of the list and sets the owner's ZoomMode below; "75" or "120%" is not, and
    // works through z without being remembered.
    const int entry = cbxZoomModes->findText(cbxZoomModes->currentText(), Qt::MatchFixedString);
    if (entry >= 0) {
        if (entry <= wp10Percent) {
            z = kPercentEntries[entry];
        } else {
            // For a named mode z is still -1 as long as its text is no number, so the percentage
            // branches below are passed over and these settings stand.
            pv.SetLayoutMode(wplayFullLayout);
            pv.SetAutoZoom(entry == wpPvFullWidth ? wpAutoZoomWidth : wpAutoZoomFullPage);
            pv.SetPageColumns(entry == wpPvDoublePage ? 2 : 1);
        }
        if (TWPPreviewDlg* owner = Owner()) owner->ZoomMode = TWPPvZoomMode(entry);
    }
    // Up to 10 percent the pages show as thumbnails, and the number itself is not handed on. With
    // z = 50 the column count adjusts to the window, with z = 75 there is one column at a fixed
    // zoom. Zero, negative numbers and unknown text change no zoom setting.
    if (z >= 1 && z <= 10) {
        pv.SetAutoZoom(wpAutoZoomFullPage);
        pv.SetLayoutMode(wpThumbNailView);
    } else if (z >= 11 && z <= 50) {
        // The number of pages in a row follows the window's width.
        pv.SetAutoZoom(wpAutoZoomAdjustColumnCount);
        pv.SetLayoutMode(wplayFullLayout);
        pv.SetZooming(z);
        resizeRestartsTimer_ = true;
    } else if (z > 50) {
        pv.SetLayoutMode(wplayFullLayout);
        pv.SetAutoZoom(wpAutoZoomOff);
        pv.SetPageColumns(1);
        pv.SetZooming(z);
    }
    // The pages are arranged for the new zoom first: only then does the page have its place.
    pv.RefreshDisplay();
    pv.SetPageNumber(page);
    // The label shows the zoom the preview arrived at, which for an automatic mode is not a number
    // the user entered.
    ZoomValue->setText(QString::number(pv.CurrentZoom()) + QLatin1Char('%'));
    ShowPageNumber();
}

// Brings the preview in line with editMode_ and the zoom box in line with the preview. It reads
// the zoom settings back, so it belongs after ZoomReaction when both run.
void TWPPreviewForm::UpdateControls()
{
    TWPPreview& pv = *WPPreview1;
    const bool readOnly = !editMode_;
    pv.SetReadonly(readOnly);
    const uint32_t viewBits = OptionBit(wpHideSelection) | OptionBit(wpCenterPaintPages);
    const uint32_t editBits = OptionBit(wpDisableSelection) | OptionBit(wpDisableCaret);
    // Only the named bits are set or cleared; other options, such as those Execute passed in, stay
    // as they are.
    pv.SetViewOptions(readOnly ? pv.ViewOptions() | viewBits : pv.ViewOptions() & ~viewBits);
    pv.SetEditOptionsEx(readOnly ? pv.EditOptionsEx() | editBits : pv.EditOptionsEx() & ~editBits);
    pv.SetCaretDisabled(readOnly);

    // The box now reports the current zoom, and selecting a row must not apply it a second time.
    suppressZoom_ = true;
    // The full-page modes are told apart by columns and also need the full layout. Thumbnails use
    // the same automatic zoom in another layout, so they fall through to the last branch and show
    // as a percentage.
    if (pv.AutoZoom() == wpAutoZoomWidth)
        cbxZoomModes->setCurrentIndex(wpPvFullWidth);
    else if (pv.LayoutMode() == wplayFullLayout && pv.PageColumns() == 2 && pv.AutoZoom() == wpAutoZoomFullPage)
        cbxZoomModes->setCurrentIndex(wpPvDoublePage);
    else if (pv.AutoZoom() == wpAutoZoomFullPage && pv.PageColumns() == 1 && pv.LayoutMode() == wplayFullLayout)
        cbxZoomModes->setCurrentIndex(wpPvFullPage);
    else
        cbxZoomModes->setEditText(QString::number(pv.CurrentZoom()) + QLatin1Char('%'));
    suppressZoom_ = false;
    ZoomValue->setText(QString::number(pv.CurrentZoom()) + QLatin1Char('%'));
}

// Takes a page counted from 0 and accepts numbers out of range: with 10 pages, 12 becomes 9 and -1
// becomes 0. The count is raised to at least 1 because clamp needs a lower bound that does not
// exceed the upper one.
void TWPPreviewForm::GoToPage(int32_t page)
{
    const int32_t count = std::max(1, WPPreview1->PageCount());
    WPPreview1->SetPageNumber(std::clamp(page, 0, count - 1));
    if (WPPreview1->SinglePageMode()) WPPreview1->UpdateScrollBar(false);
    WPPreview1->viewport()->update();
    ShowPageNumber();
}

// Pages count from 0 inside and from 1 on the screen.
void TWPPreviewForm::ShowPageNumber()
{
    PageNo->setText(QString::number(WPPreview1->PageNumber() + 1));
    NumPages->setText(QStringLiteral("/") + QString::number(WPPreview1->PageCount()));
}

void TWPPreviewForm::PageNoEntered()
{
    const QString typed = PageNo->text().trimmed();
    // An empty entry means the first page. "12" asks for page 11, and "0" asks for -1, which
    // GoToPage turns into the first page.
    if (typed.isEmpty()) {
        GoToPage(0);
        return;
    }
    bool ok = false;
    const int page = typed.toInt(&ok);
    if (ok) GoToPage(page - 1);
    else ShowPageNumber();
}

// Returns true when the key was used, which makes eventFilter swallow it. Paging moves by a whole
// row: with two columns, Page Down goes from page 4 to 6, so the pages shown side by side stay
// paired.
bool TWPPreviewForm::PageKey(int key)
{
    TWPPreview& pv = *WPPreview1;
    const int32_t step = std::max(1, pv.PageColumns());
    switch (key) {
    case Qt::Key_PageUp:
        GoToPage(pv.PageNumber() - step);
        return true;
    case Qt::Key_PageDown:
        GoToPage(pv.PageNumber() + step);
        return true;
    case Qt::Key_Home:
        GoToPage(0);
        return true;
    case Qt::Key_End:
        // The last page in both modes: one page at a time the preview would keep any number.
        GoToPage(pv.PageCount() - 1);
        return true;
    default:
        return false;
    }
}

bool TWPPreviewForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The zoom list's own text keeps Home and End for editing.
        const bool typingZoom = cbxZoomModes->lineEdit() && watched == cbxZoomModes->lineEdit();
        // Keys with a modifier, such as Ctrl+End, go on to the widget they were meant for.
        if (!typingZoom && key->modifiers() == Qt::NoModifier && PageKey(key->key())) return true;
    }
    return TWPDialogForm::eventFilter(watched, event);
}

void TWPPreviewForm::showEvent(QShowEvent* event)
{
    TWPDialogForm::showEvent(event);
    // The entries that name a mode come from the engine's strings, as they are now.
    cbxZoomModes->setItemText(wpPvFullWidth, EngineText(wpZoomPageWidth));
    cbxZoomModes->setItemText(wpPvFullPage, EngineText(wpZoomPageHeight));
    cbxZoomModes->setItemText(wpPvDoublePage, EngineText(wpZoomTwoPages));
    grpPageButtons->setFixedWidth(grpPageButtons->sizeHint().width());
    if (TWPPreviewDlg* owner = Owner()) {
        // The owner's mode is selected silently, and the call below applies it once. If the row is
        // already current no signal would come, so the reaction cannot be left to the list.
        suppressZoom_ = true;
        cbxZoomModes->setCurrentIndex(owner->ZoomMode);
        suppressZoom_ = false;
    }
    // The order matters: the zoom is applied first, then UpdateControls reads the result back, and
    // the page number is shown once the pages are arranged.
    ZoomReaction();
    UpdateControls();
    ShowPageNumber();
    WPPreview1->setFocus();
}

void TWPPreviewForm::resizeEvent(QResizeEvent* event)
{
    TWPDialogForm::resizeEvent(event);
    // Restarting the timer instead of zooming at once spares the preview a new arrangement at each
    // step of a drag.
    if (resizeRestartsTimer_) Timer1->start();
    ZoomValue->setText(QString::number(WPPreview1->CurrentZoom()) + QLatin1Char('%'));
}

void TWPPreviewForm::ToggleEditMode()
{
    editMode_ = !editMode_;
    // The click has already switched the checkable button; setting it from editMode_ keeps the two
    // equal when the method is called in another way.
    btnEditMode->setChecked(editMode_);
    UpdateControls();
    WPPreview1->viewport()->update();
}

// A handler on the component replaces the editor's print dialog; without handler and editor the
// click does nothing. Save follows the same rule.
void TWPPreviewForm::Print()
{
    TWPPreviewDlg* owner = Owner();
    if (owner && owner->OnPrintClick)
        owner->OnPrintClick(*owner);
    else if (editor_)
        editor_->OpenDialog(wpdiaPrint);
    btnPrint->setDown(false);
}

void TWPPreviewForm::Save()
{
    TWPPreviewDlg* owner = Owner();
    if (owner && owner->OnSaveClick)
        owner->OnSaveClick(*owner);
    else if (editor_)
        editor_->OpenDialog(wpdiaSaveAs);
    btnSaveExport->setDown(false);
}

// If the dialog reports false, or there is no editor, the preview is left as it is.
void TWPPreviewForm::PrinterSetup()
{
    if (!editor_ || !editor_->OpenDialog(wpdiaPrinterSetup)) return;
    // The paper may have changed: a copy is made again, the editor's own pages are arranged anew.
    if (copy_) SetSource(editor_);
    WPPreview1->RefreshDisplay();
    ShowPageNumber();
}

// --- the component ---

TWPPreviewDlg::TWPPreviewDlg(QObject* parent)
    : TWPCustomAttrDlg(parent),
      ViewOptions(OptionBit(wpHideSelection) | OptionBit(wpDisableMisspellMarkers) |
                  OptionBit(wpDontGrayHeaderFooterInLayout))
{
}

TWPPreviewDlg::~TWPPreviewDlg()
{
    // The pointer may be empty if the window is already gone, and deleting null does nothing.
    delete form_.data();
}

uint32_t TWPPreviewDlg::AlwaysDisabled()
{
    return OptionBit(wpStartPrint) | OptionBit(wpStartSave) | OptionBit(wpdiaLoad) | OptionBit(wpdiaCanClose) |
           OptionBit(wpStartNewDocument) | OptionBit(wpdiaThesaurus) | OptionBit(wpdiaFind) |
           OptionBit(wpdiaReplace);
}

// The fixed set is added to whatever the caller passes, so assigning 0 still leaves those dialogs
// disabled.
void TWPPreviewDlg::SetDisabledDialogs(uint32_t value)
{
    disabledDialogs_ = value | AlwaysDisabled();
}

// Kept for windows made later and passed on at once to one that is open.
void TWPPreviewDlg::SetSinglePageMode(bool value)
{
    singlePageMode_ = value;
    if (form_) form_->WPPreview1->SetSinglePageMode(value);
}

// Called from the form's finished signal. It stores place and size for the next Execute, and
// poDesigned makes that one use them instead of centring the window.
void TWPPreviewDlg::FormClosed(TWPPreviewForm& form)
{
    DefaultLeft = form.x();
    DefaultTop = form.y();
    DefaultWidth = form.width();
    DefaultHeight = form.height();
    DefaultPosition = poDesigned;
    // A window that stays open goes once it is closed; a modal one is freed by Execute.
    if (!form.isModal()) {
        // The form is still sending its finished signal here, so it is freed from the event loop
        // afterwards. Clearing form_ at once lets an Execute that comes before then make a new
        // window.
        form.deleteLater();
        if (form_ == &form) form_ = nullptr;
    }
}

// Returns true when the window was shown, whatever the user did in it, and false without an editor
// or when BeforeExecute refuses. A window left open by an earlier non-modal call is used again.
bool TWPPreviewDlg::Execute()
{
    TWPCustomRtfEdit* editor = EditBox();
    if (!editor) return false;
    if (!form_) {
        form_ = new TWPPreviewForm(this, editor);
    } else if (form_->Shown() != editor && form_->Copy() == nullptr) {
        form_->SetSource(editor);
    }
    TWPPreviewForm& form = *form_;
    if (!Caption.empty()) form.setWindowTitle(QString::fromStdString(Caption));

    // One of the two may be unset or negative and then counts as 0, which is no limit.
    if (MinWidth > 0 || MinHeight > 0) form.setMinimumSize(std::max(0, MinWidth), std::max(0, MinHeight));
    // A window already open stays where the user put it.
    if (!form.isVisible()) {
        form.resize(DefaultWidth, DefaultHeight);
        if (DefaultPosition == poScreenCenter) {
            const QScreen* screen = QApplication::primaryScreen();
            // Without a screen a 1024 x 768 area is assumed. Its centre is (511, 383), so an 800 x
            // 600 window goes to (111, 83).
            const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
            form.move(area.center() - QPoint(form.width() / 2, form.height() / 2));
        } else {
            form.move(DefaultLeft, DefaultTop);
        }
    }
    form.WPPreview1->SetSinglePageMode(singlePageMode_);

    // A button is offered when the editor offers its dialog and it is not disabled here, or when
    // a handler of the component replaces the dialog.
    const uint32_t offered = editor->DialogSet & ~disabledDialogs_;
    auto offers = [offered](TWPCustomRtfEditDialog kind) { return (offered & OptionBit(kind)) != 0; };
    form.btnSaveExport->setVisible(offers(wpdiaSaveAs) || OnSaveClick);
    form.btnPrint->setVisible(offers(wpdiaPrint) || OnPrintClick);
    form.btnPrintSetup->setVisible(offers(wpdiaPrinterSetup));
    form.btnSavePDF->setVisible(offers(wpdiaSaveAsPDF));
    form.btnMail->setVisible(offers(wpdiaSendByEMail));
    // Edits in the copy of a word-wrapping editor would be thrown away with the window.
    form.btnEditMode->setVisible(AllowEditMode && !form.Copy());

    // A window that is already visible gets no show event, so the timer brings about its zoom
    // reaction. For a hidden one, the ZoomReaction in showEvent comes with the show and stops the
    // timer.
    form.Timer1->start();
    // Replaces the view options as a whole; the UpdateControls call in showEvent then adjusts its
    // own bits on top.
    form.WPPreview1->SetViewOptions(ViewOptions);
    // The handler runs after the buttons and options are set, so what it changes on the form is
    // not overwritten here.
    if (OnPrepareDlg) OnPrepareDlg(*this, form, *form.WPPreview1);

    if (!BeforeExecute(&form)) {
        // The form goes even if it was open from an earlier call; the next Execute builds a new
        // one.
        delete form_.data();
        return false;
    }
    if (Modal) {
        form.setWindowModality(Qt::ApplicationModal);
        if (WindowState == wsMaximized) form.setWindowState(Qt::WindowMaximized);
        // Returns once the window is closed, by which time FormClosed has stored the geometry, so
        // the form can be deleted afterwards.
        form.exec();
        // The component forgets a modal window once it is closed.
        delete form_.data();
        return true;
    }
    // Execute returns while this window is still open; FormClosed frees it later.
    form.setWindowModality(Qt::NonModal);
    if (WindowState == wsMaximized)
        form.showMaximized();
    else
        form.show();
    // Needed for a window that was already open: showing it again would not bring it in front of
    // the others.
    form.raise();
    form.activateWindow();
    return true;
}

}  // namespace ov
