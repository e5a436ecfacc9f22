// The page layout dialog: the paper list, the margins kept on the page, the drawn page, the
// printer's paper and border, and writing it all to the editor's page setup.
#include "engine/ui/page_prop_dlg.h"

#include "engine/editor/editor_environment.h"
#include "engine/editor/paper_definitions.h"
#include "engine/editor/rtf_edit.h"
#include "engine/editor/value_edit.h"
#include "engine/editor/value_edit_text.h"
#include "engine/model/block_layout.h"
#include "engine/model/text_header.h"
#include "engine/model/vcl_strings.h"
#include "engine/ui/dialog_execute.h"
#include "engine/ui/dialog_undo.h"
#include "platform/qt/common_dialogs.h"
#include "platform/qt/printer_service.h"
#include "platform/qt/qt_canvas.h"
#include "platform/qt/radio_group.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <exception>

namespace ov {

namespace {

// The paint box of the drawn page: it paints through the form on a canvas.
class TPagePreviewBox : public QWidget {
public:
    // form_ is a plain back pointer. The box sits in the form's own PreviewPanel, so the form owns
    // it through Qt's parent chain and the box must not delete the form.
    TPagePreviewBox(TWPPageProp* form, QWidget* parent) : QWidget(parent), form_(form)
    {
        setObjectName(QStringLiteral("PagePreview"));
    }

protected:
    // The size is passed anew on each paint, so the drawn page follows a resize of the dialog
    // without any stored layout.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        TQtCanvas canvas(painter);
        form_->PagePreviewPaint(canvas, width(), height());
    }

private:
    TWPPageProp* form_;
};

// The edit belongs to the parent given. Its object name is only for lookup; the unit list is
// limited to inches, centimetres and points. Lengths go in and out in twips, and callers should
// use Show and Twips rather than SetValue and Value, or the rounding of the shown text leaks into
// the page.
TWPValueEdit* NewLengthEdit(QWidget* parent, const char* name)
{
    auto* edit = new TWPValueEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->AvailableUnits = EditUnitBit(euInch) | EditUnitBit(euCm) | EditUnitBit(euPt);
    return edit;
}

// Converts twips to pixels of the preview, rounded to the nearest: with a scale of 0.01, 1440
// twips give 14.4 and so 14 pixels. Halves round away from zero.
int32_t Scaled(int32_t twips, double scale)
{
    return int32_t(std::lround(twips * scale));
}

}  // namespace

// Builds the controls first and attaches the handlers last, so setting the first orientation here
// does not run OrientationClicked. No page values are read yet: Fill brings the paper list and
// page size before the form is shown, and the first showEvent brings the margins.
TWPPageProp::TWPPageProp(TWPCustomAttrDlg* dialog, TWPCustomRtfEdit* editor, TWPPagePropOptions options)
    : TWPDialogForm(dialog, "WPPageProp"), editor_(editor), dialog_(dialog), options_(options)
{
    setWindowTitle(QStringLiteral("Page Layout"));
    PreviewPanel = new QWidget(this);
    PreviewPanel->setObjectName(QStringLiteral("PreviewPanel"));
    PagePreview = new TPagePreviewBox(this, PreviewPanel);
    PagePreview->setMinimumSize(260, 150);
    auto* previewLayout = new QVBoxLayout(PreviewPanel);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    previewLayout->addWidget(PagePreview);

    GroupPaper = new QGroupBox(QStringLiteral("Papersize"), this);
    GroupPaper->setObjectName(QStringLiteral("GroupPaper"));
    cbxPaperSize = new QComboBox(GroupPaper);
    cbxPaperSize->setObjectName(QStringLiteral("cbxPaperSize"));
    PW = NewLengthEdit(GroupPaper, "PW");
    PH = NewLengthEdit(GroupPaper, "PH");
    auto* paperGrid = new QGridLayout(GroupPaper);
    paperGrid->addWidget(NewLabel(GroupPaper, "labPaperSize", "Pap&er", cbxPaperSize), 0, 0);
    paperGrid->addWidget(cbxPaperSize, 0, 1);
    paperGrid->addWidget(NewLabel(GroupPaper, "labWidth", "&Width", PW), 1, 0);
    paperGrid->addWidget(PW, 1, 1);
    paperGrid->addWidget(NewLabel(GroupPaper, "labHeight", "&Height", PH), 2, 0);
    paperGrid->addWidget(PH, 2, 1);

    Orientation = new TRadioGroup(QStringLiteral("Orientation"), this);
    Orientation->setObjectName(QStringLiteral("Orientation"));
    Orientation->SetItems({QStringLiteral("P&ortrait"), QStringLiteral("L&andscape")});
    Orientation->SetItemIndex(0);

    GroupMargins = new QGroupBox(QStringLiteral("Margins"), this);
    GroupMargins->setObjectName(QStringLiteral("GroupMargins"));
    ML = NewLengthEdit(GroupMargins, "ML");
    MR = NewLengthEdit(GroupMargins, "MR");
    MT = NewLengthEdit(GroupMargins, "MT");
    MB = NewLengthEdit(GroupMargins, "MB");
    MH = NewLengthEdit(GroupMargins, "MH");
    MF = NewLengthEdit(GroupMargins, "MF");
    auto* marginGrid = new QGridLayout(GroupMargins);
    marginGrid->addWidget(NewLabel(GroupMargins, "labLeft", "&Left", ML), 0, 0);
    marginGrid->addWidget(ML, 0, 1);
    marginGrid->addWidget(NewLabel(GroupMargins, "labRight", "&Right", MR), 0, 2);
    marginGrid->addWidget(MR, 0, 3);
    marginGrid->addWidget(NewLabel(GroupMargins, "labTop", "&Top", MT), 1, 0);
    marginGrid->addWidget(MT, 1, 1);
    marginGrid->addWidget(NewLabel(GroupMargins, "labBottom", "&Bottom", MB), 1, 2);
    marginGrid->addWidget(MB, 1, 3);
    marginGrid->addWidget(NewLabel(GroupMargins, "labHeader", "Hea&der", MH), 2, 0);
    marginGrid->addWidget(MH, 2, 1);
    marginGrid->addWidget(NewLabel(GroupMargins, "labFooter", "&Footer", MF), 2, 2);
    marginGrid->addWidget(MF, 2, 3);

    btnOK = NewButton(this, "btnOK", "OK");
    btnOK->setDefault(true);
    btnCancel = NewButton(this, "btnCancel", "Cancel");
    btnPrinter = NewButton(this, "btnPrinter", "&Printer...");
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    buttons->addStretch();
    buttons->addWidget(btnPrinter);

    auto* left = new QVBoxLayout;
    left->addWidget(GroupPaper);
    left->addWidget(Orientation);
    auto* settings = new QHBoxLayout;
    settings->addLayout(left);
    settings->addWidget(GroupMargins, 1);
    settings->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PreviewPanel, 1);
    layout->addLayout(settings);
    // Must come after the labels, MH, MF and PagePreview exist, because it looks the labels up by
    // name and asks for a repaint.
    SetHeaderFooterVisible(false);

    for (TWPValueEdit* edit : {PW, PH, ML, MR, MT, MB, MH, MF}) AddMeasureField(edit);
    // The handler also has to cope with values set by code; loading_ tells it when both boxes are
    // being filled and its conclusions would be premature.
    PW->OnChange = PH->OnChange = [this](TWPValueEdit&) { PaperSizeChanged(); };
    // A margin redraws the page at each change but is held to its limits only when editing ends.
    // Checking on each key would cut a number that is still half typed.
    for (TWPValueEdit* margin : {ML, MR, MT, MB}) {
        margin->OnChange = [this](TWPValueEdit& edit) { MarginChanged(edit); };
        connect(margin, &QAbstractSpinBox::editingFinished, this, [this, margin] { CheckMargins(margin); });
    }
    MH->OnChange = MF->OnChange = [this](TWPValueEdit&) { Repaint(); };
    Orientation->OnClick = [this] { OrientationClicked(); };
    // activated reports only a choice made by the user, unlike currentIndexChanged, so filling the
    // list or selecting a paper from code does not come back through PaperChosen.
    connect(cbxPaperSize, &QComboBox::activated, this, &TWPPageProp::PaperChosen);
    connect(btnOK, &QPushButton::clicked, this, [this] {
        // Enter on the default button leaves no edit, so the check runs here too, the margin
        // being typed in giving way.
        TWPValueEdit* typing = nullptr;
        for (TWPValueEdit* margin : {ML, MR, MT, MB})
            if (margin->hasFocus()) typing = margin;
        CheckMargins(typing);
        // The page setup is written before accept, so whoever runs the dialog finds the new page
        // in the header as soon as it closes. Cancel goes straight to reject and leaves the header
        // as it was.
        WriteToHeader();
        accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnPrinter, &QPushButton::clicked, this, &TWPPageProp::PrinterClick);
}

// Sets a length and remembers its exact twips. The map is updated before the box, so a change
// handler that runs inside SetValue and asks Twips already gets the new length.
void TWPPageProp::Show(TWPValueEdit* edit, int32_t twips)
{
    exact_[edit] = twips;
    edit->SetValue(twips);
}

int32_t TWPPageProp::Twips(TWPValueEdit* edit)
{
    // A length shown rounded (A4's 11906 twips are 8.27 inches) is still the length it was
    // given, until the user types another.
    auto known = exact_.find(edit);
    // Compares the text with what the remembered length looks like in the box's present unit and
    // precision. Equal text means the length was not really changed. Without this, A4's width
    // shown as 8.27 inches would be read back as about 11909 twips instead of 11906, and would no
    // longer be an exact match for the paper. The entry is kept when the user types, so returning
    // to the same text restores the exact length.
    if (known != exact_.end() &&
        edit->text() ==
            FormatEditValue(known->second, edit->UnitType(), edit->Precision, edit->PlainTwips,
                            edit->DecimalSeparator()))
        return known->second;
    return edit->Value();
}

// The two labels are not kept as members and are found by object name, so the names here must
// match those given to NewLabel in the constructor.
void TWPPageProp::SetHeaderFooterVisible(bool visible)
{
    for (const char* name : {"labHeader", "labFooter"})
        if (auto* label = GroupMargins->findChild<QLabel*>(QString::fromLatin1(name))) label->setVisible(visible);
    MH->setVisible(visible);
    MF->setVisible(visible);
    Repaint();
}

// isHidden tells whether the box itself was hidden. isVisible would be false for as long as the
// dialog is not on screen, even with the header and footer boxes switched on.
bool TWPPageProp::HeaderFooterVisible() const
{
    return !MH->isHidden();
}

// Runs before the form is shown. loading_ is on throughout so that PaperSizeChanged does not draw
// conclusions while the width is new and the height is still old. Without an editor nothing is
// filled.
void TWPPageProp::Fill()
{
    if (!editor_) return;
    loading_ = true;
    // The paper list is loaded before the combo box is filled, since the entries store indexes
    // into that list.
    editor_->PaperList().LoadPaperSizes((options_ & PagePropOption(ppoGetPrinterPaperList)) != 0);
    const TTextHeader& header = editor_->Header();
    // The page as it will be printed, turned across in landscape.
    Show(PW, header.PageWidth());
    Show(PH, header.PageHeight());
    Show(MH, header.MarginHeader());
    Show(MF, header.MarginFooter());
    // Papers are looked up upright, so a landscape page of 16838 by 11906 is searched as 11906 by
    // 16838.
    const TSize paper = UprightPaper();
    FillPaperList(paper.cx, paper.cy);
    loading_ = false;
    UpdateSizeEdits();
}

// Rebuilds the list and selects the paper of the given upright size. Entry 0 is the custom size
// with data -1; after it, paper i stands at entry i + 1. A size below 1 or one not found leaves
// the custom entry selected. The previous loading_ is put back rather than cleared, because Fill
// calls this while it is still loading.
void TWPPageProp::FillPaperList(int32_t width, int32_t height)
{
    const bool wasLoading = loading_;
    loading_ = true;
    cbxPaperSize->clear();
    cbxPaperSize->addItem(EngineText(mePaperCustom), -1);
    if (editor_) {
        const TWPPaperDefinitionCollection& papers = editor_->PaperList();
        for (int32_t i = 0; i < papers.Count(); ++i)
            cbxPaperSize->addItem(QString::fromStdString(papers[i].DisplayName), i);
    }
    int32_t found = -1;
    if (editor_ && width >= 1 && height >= 1) found = editor_->PaperList().IndexOfSize(width, height);
    cbxPaperSize->setCurrentIndex(0);
    if (found >= 0) SelectPaper(found);
    loading_ = wasLoading;
}

void TWPPageProp::SelectPaper(int32_t index)
{
    const int entry = cbxPaperSize->findData(index);
    // findData gives -1 for an unknown index, and 0 is the custom entry, so only positive entries
    // are papers. Paper 0 is found at entry 1.
    if (entry > 0) cbxPaperSize->setCurrentIndex(entry);
}

void TWPPageProp::showEvent(QShowEvent* event)
{
    TWPDialogForm::showEvent(event);
    btnPrinter->setEnabled(!TVOZadezEnviroment::NoPrinterInstalled);
    // Loaded once: coming back from the printer set-up or another window keeps what the user
    // typed.
    if (!loaded_) {
        loaded_ = true;
        LoadFromHeader();
    }
}

void TWPPageProp::changeEvent(QEvent* event)
{
    TWPDialogForm::changeEvent(event);
    // A printer may have been installed or removed while another window was active.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        btnPrinter->setEnabled(!TVOZadezEnviroment::NoPrinterInstalled);
}

// Takes margins and orientation from the header; the page size is already in the boxes from Fill.
// Without an editor the boxes keep their values, but the remembered margins and the size controls
// are still brought in step.
void TWPPageProp::LoadFromHeader()
{
    if (editor_) {
        const TTextHeader& header = editor_->Header();
        Show(MT, header.TopMargin());
        Show(MB, header.BottomMargin());
        Show(ML, header.LeftMargin());
        Show(MR, header.RightMargin());
        Show(MH, header.MarginHeader());
        Show(MF, header.MarginFooter());
        // This decides only for a square page. For others PaperSizeChanged, called at the end,
        // sets the orientation from width and height.
        Orientation->SetItemIndex(header.Landscape() ? 1 : 0);
    }
    // Taken after the boxes are filled, so MarginChanged compares the next edit with the length
    // now shown.
    lastLeft_ = Twips(ML);
    lastTop_ = Twips(MT);
    lastRight_ = Twips(MR);
    lastBottom_ = Twips(MB);
    PaperSizeChanged();
}

bool TWPPageProp::Landscape() const
{
    return Orientation->ItemIndex() == 1;
}

// Gives the page with its shorter side as width: 16838 by 11906 becomes 11906 by 16838. A square
// comes back as it is.
TSize TWPPageProp::UprightPaper()
{
    const int32_t width = Twips(PW), height = Twips(PH);
    return width > height ? TSize {height, width} : TSize {width, height};
}

// Takes an upright size and shows it turned according to Orientation, which must therefore be set
// beforehand. loading_ hides the step between the two boxes. Going from 5000 by 7000 to 8000 by
// 12000, the page is 8000 by 7000 for a moment; PaperSizeChanged would take that for landscape,
// and the height would then be set to 8000.
void TWPPageProp::ShowPage(int32_t paperWidth, int32_t paperHeight)
{
    const bool wasLoading = loading_;
    loading_ = true;
    Show(PW, Landscape() ? paperHeight : paperWidth);
    Show(PH, Landscape() ? paperWidth : paperHeight);
    loading_ = wasLoading;
}

void TWPPageProp::OrientationClicked()
{
    // The boxes show the page as it will be: turning it exchanges its width and height.
    const int32_t width = Twips(PW), height = Twips(PH);
    // Exchanges the sides only if they contradict the chosen orientation, so choosing the same
    // orientation again does not turn the page back. A square never needs turning.
    if (Landscape() ? width < height : width > height) {
        const TSize paper = UprightPaper();
        ShowPage(paper.cx, paper.cy);
    }
    Repaint();
}

void TWPPageProp::Repaint()
{
    PagePreview->update();
}

// The preview is refreshed even while loading, but orientation and paper are worked out only once
// both sides are settled.
void TWPPageProp::PaperSizeChanged()
{
    Repaint();
    if (loading_) return;
    // A page wider than tall lies across, and one taller than wide stands, whichever way its
    // size came; a square keeps the orientation chosen. So the page stored upright and turned
    // is always the page typed.
    const int32_t width = Twips(PW), height = Twips(PH);
    if (width != height) Orientation->SetItemIndex(width > height ? 1 : 0);
    if (!editor_) return;
    const TSize paper = UprightPaper();
    // If no paper has this size, the selected entry stays as it is. If one has, selecting it makes
    // UpdateSizeEdits lock the two size boxes.
    const int32_t found = editor_->PaperList().IndexOfSize(paper.cx, paper.cy);
    // The first paper of the list counts like every other, as filling the list does.
    if (found >= 0) SelectPaper(found);
    UpdateSizeEdits();
}

// Choosing the custom entry keeps the present size and merely unlocks the boxes. For a paper,
// ShowPage works under loading_, so the size is not searched again and the user's own entry stays
// selected even when another paper has the same size.
void TWPPageProp::PaperChosen(int entry)
{
    if (entry > 0 && !loading_ && editor_) {
        const int32_t index = cbxPaperSize->itemData(entry).toInt();
        const TWPPaperDefinitionCollection& papers = editor_->PaperList();
        if (index >= 0 && index < papers.Count()) ShowPage(papers[index].Width, papers[index].Height);
    }
    UpdateSizeEdits();
    Repaint();
}

// Call this after each change of the selected entry, as it reads only the combo box. An index of
// -1, a list with nothing selected, counts as custom.
void TWPPageProp::UpdateSizeEdits()
{
    // A paper from the list fixes the size; "Custom Size" lets it be typed.
    const bool custom = cbxPaperSize->currentIndex() <= 0;
    for (TWPValueEdit* edit : {PW, PH}) {
        edit->setEnabled(custom);
        QPalette colours = edit->palette();
        // The colours come from a fresh default palette, not from the edit's own, whose Base may
        // already have been replaced by the Button colour in an earlier call.
        colours.setColor(QPalette::Base, QPalette().color(custom ? QPalette::Base : QPalette::Button));
        edit->setPalette(colours);
    }
}

void TWPPageProp::MarginChanged(TWPValueEdit& edit)
{
    // Any edit that is not ML, MT or MR is taken for MB, so this handler may be attached to the
    // four margins only.
    int32_t* last = &edit == ML ? &lastLeft_ : &edit == MT ? &lastTop_ : &edit == MR ? &lastRight_ : &lastBottom_;
    const int32_t value = Twips(&edit);
    // A change of text that leaves the length the same in twips needs no repaint.
    if (value == *last) return;
    *last = value;
    Repaint();
}

// Called with the margin just edited, or null when none was. Each pair is handled on its own: if
// the left margin was edited, an excess of top and bottom is still taken from the bottom.
void TWPPageProp::CheckMargins(TWPValueEdit* edited)
{
    // The page as the boxes and the preview show it.
    const int32_t width = Twips(PW);
    const int32_t height = Twips(PH);
    // No margin is negative, and two opposite ones leave the page some room: the one just
    // edited gives way (the right or bottom one when neither was), the other keeps its value
    // as far as the page allows.
    auto keep = [this, edited](TWPValueEdit* first, TWPValueEdit* second, int32_t page) {
        page = std::max(0, page);
        for (TWPValueEdit* edit : {first, second})
            if (Twips(edit) < 0) Show(edit, 0);
        // The sum is made in 64 bits, since two very large typed lengths could overflow 32.
        if (int64_t(Twips(first)) + Twips(second) <= page) return;
        // On a page 12240 wide with left 9000 and right 5000, the excess is 1760. If the left was
        // edited it becomes 7240 and the right stays 5000; otherwise the right becomes 3240.
        TWPValueEdit* cut = edited == first ? first : second;
        TWPValueEdit* kept = cut == first ? second : first;
        // The kept margin is limited first, so the remainder given to the other cannot be
        // negative: a kept 13000 on a 12240 page becomes 12240 and the other 0.
        if (Twips(kept) > page) Show(kept, page);
        Show(cut, page - Twips(kept));
    };
    keep(ML, MR, width);
    keep(MT, MB, height);
}

void TWPPageProp::WriteToHeader()
{
    if (!editor_) return;
    TWPDialogChange change(*editor_);
    // Recorded before the first setter runs, while the header still holds the old page setup.
    change.RecordPageSetup();
    TTextHeader& header = editor_->Header();
    header.BeginUpdate();
    // The stored paper is upright; the header turns it while it is in landscape, so that the
    // page written (paperw, paperh, landscape) is the page shown.
    const TSize paper = UprightPaper();
    const int32_t width = Twips(PW), height = Twips(PH);
    // Landscape is switched off before the size is set so that the two sides are stored as upright
    // values, and switched on again only after both are in.
    header.SetLandscape(false);
    // Both sides are held between 1 and kMaxPaperSize, so an empty or huge size typed in the boxes
    // does not reach the header.
    header.SetPageWidth(std::clamp(paper.cx, 1, TWPRTFSectionProps::kMaxPaperSize));
    header.SetPageHeight(std::clamp(paper.cy, 1, TWPRTFSectionProps::kMaxPaperSize));
    // The shape of the page decides, as in PaperSizeChanged; the radio group counts only for a
    // square.
    header.SetLandscape(width > height || (width == height && Landscape()));
    header.SetTopMargin(Twips(MT));
    header.SetBottomMargin(Twips(MB));
    header.SetLeftMargin(Twips(ML));
    header.SetRightMargin(Twips(MR));
    // Hidden distances hold what was loaded, so they go back unchanged.
    header.SetMarginHeader(Twips(MH));
    header.SetMarginFooter(Twips(MF));
    header.EndUpdate();
    // Runs after EndUpdate, when all the new sizes and margins are in the header, so the text is
    // laid out once for the finished page.
    editor_->ReformatAll(true, false);
    editor_->viewport()->update();
}

// Lets the user set up the printer, then takes its sheet and smallest margins into the boxes. The
// header is not touched here; the values reach it only through OK. If there is no printer service
// or the set-up is cancelled, the boxes stay as they were.
void TWPPageProp::PrinterClick()
{
    TVOZadezEnviroment* environment = EditorEnvironment();
    TPrinterService* printer = environment ? environment->PrinterService() : nullptr;
    if (!printer) return;
    const std::string printerBefore = printer->PrinterName();
    // The set-up opens on the page the dialog shows.
    if (editor_) editor_->SetupPrinterForPage(*printer, 0, Twips(PW), Twips(PH));
    if (!Dialogs().PrinterSetup(this, *printer)) return;

    // The papers are read again if another printer was chosen, or if the list was not taken from
    // the printer to begin with. This must precede FillPaperList, whose entries index the list.
    if (editor_ && dialog_ &&
        (printer->PrinterName() != printerBefore || !(options_ & PagePropOption(ppoGetPrinterPaperList))))
        editor_->PaperList().LoadPaperSizes(true);

    TPrinterSettings settings;
    bool haveSettings = true;
    try {
        settings = printer->DeviceMode();
    } catch (const std::exception&) {
        // A driver that cannot say: list and sizes come from the sheet alone.
        haveSettings = false;
    }
    // The sheet as the printer turns it; a driver that does not say lays it as it is.
    const TSize sheet = printer->PhysicalPage();
    const bool landscape = haveSettings ? settings.Orientation == 2 : sheet.cx > sheet.cy;
    // The paper upright, as the list holds papers.
    int32_t width = landscape ? sheet.cy : sheet.cx;
    int32_t height = landscape ? sheet.cx : sheet.cy;
    // A first selection by the physical size of the sheet; the driver's paper code below may
    // replace it with a more exact one.
    FillPaperList(width, height);

    if (haveSettings) {
        loading_ = true;
        if (settings.PaperSize == kCustomPaper) {
            width = PaperTenthsToTwips(settings.PaperWidth);
            height = PaperTenthsToTwips(settings.PaperLength);
            cbxPaperSize->setCurrentIndex(0);
        } else if (editor_) {
            // When the code is in the list, the paper's listed size replaces the measured one. An
            // unknown code leaves the measured sheet in place.
            const int32_t index = editor_->PaperList().IndexOfCode(settings.PaperSize);
            if (index >= 0) {
                width = editor_->PaperList()[index].Width;
                height = editor_->PaperList()[index].Height;
                SelectPaper(index);
            }
        }
        // Margins smaller than the printer's offset are raised to it, and larger ones are left
        // alone: with an offset of 240, a margin of 200 becomes 240 and one of 720 stays.
        if (!(options_ & PagePropOption(ppoNoMimimumMargins))) {
            const TPoint offset = printer->PrintableOffset();
            for (TWPValueEdit* edit : {MT, MB})
                if (Twips(edit) < offset.Y) Show(edit, offset.Y);
            for (TWPValueEdit* edit : {ML, MR})
                if (Twips(edit) < offset.X) Show(edit, offset.X);
        }
        loading_ = false;
    }
    // Set before ShowPage, which reads it to decide which side of the upright sheet is the width.
    Orientation->SetItemIndex(landscape ? 1 : 0);
    ShowPage(width, height);
    // Now that loading_ is off again, the final size is matched with the list, so a custom size
    // equal to a listed paper ends up as that paper.
    PaperSizeChanged();
    UpdateSizeEdits();
}

// Draws the page to scale, centred in the box. Lengths come through Twips, so the drawing follows
// the boxes, not the header, and shows edits before OK.
void TWPPageProp::PagePreviewPaint(TCanvas& canvas, int32_t boxWidth, int32_t boxHeight)
{
    const int32_t width = Twips(PW), height = Twips(PH);
    int32_t largest = std::max(width, height);
    // Keeps the division below valid when both sides are 0.
    if (largest == 0) largest = 1;
    // The longer side fills the box height less the border in either orientation, so turning the
    // page keeps the scale. With 140 pixels available, A4's 16838 gives about 0.0083, and the
    // width of 11906 becomes 99 pixels.
    const double scale = double(boxHeight - kPreviewBorder) / largest;
    const int32_t w = Scaled(width, scale);
    const int32_t h = std::max(1, Scaled(height, scale));
    int32_t left = (boxWidth - w) / 2, top = (boxHeight - h) / 2;
    int32_t right = left + w, bottom = top + h;

    canvas.Pen() = TPen {clBlack, 1, psSolid, pmCopy};
    canvas.Brush() = TBrush {clWhite, bsClear};
    canvas.Rectangle(left + 1, top + 1, right + 1, bottom + 1);  // the shadow
    canvas.Brush() = TBrush {clWhite, bsSolid};
    canvas.Rectangle(left, top, right, bottom);
    // Steps inside the outline, so margins are measured from the inner edge and do not draw over
    // the frame.
    ++left, ++top, --right, --bottom;

    const int32_t textLeft = left + Scaled(Twips(ML), scale);
    const int32_t textRight = right - Scaled(Twips(MR), scale);
    const int32_t textTop = top + Scaled(Twips(MT), scale);
    const int32_t textBottom = bottom - Scaled(Twips(MB), scale);

    if (HeaderFooterVisible()) {
        canvas.Pen() = TPen {clGreen, 1, psDot, pmCopy};
        canvas.Brush() = TBrush {clWhite, bsClear};
        const int32_t headerTop = top + Scaled(Twips(MH), scale), headerBottom = textTop - 1;
        // Drawn only if the header distance leaves room above the text; the same holds for the
        // footer below.
        if (headerBottom > headerTop) canvas.Rectangle(textLeft, headerTop, textRight, headerBottom);
        const int32_t footerTop = textBottom + 1, footerBottom = bottom - Scaled(Twips(MF), scale) - 1;
        if (footerBottom > footerTop) canvas.Rectangle(textLeft, footerTop, textRight, footerBottom);
    }

    // Paragraphs of three full lines and a short one, each followed by a blank line.
    canvas.Pen() = TPen {clBlack, 1, psSolid, pmCopy};
    // The lines are 288 twips apart. On a very small scale that rounds to 0, and without the lower
    // limit of 1 the loop would not advance.
    const int32_t pitch = std::max(1, Scaled(288, scale));
    const int32_t quarter = (textRight - textLeft) / 4;
    int count = 1;
    for (int32_t y = textTop + 1; y < textBottom; y += pitch) {
        // The fifth step draws nothing and starts the next paragraph; continue still moves y on by
        // one pitch, which makes the blank line.
        if (count == 5) {
            count = 1;
            continue;
        }
        canvas.MoveTo(textLeft + 1, y);
        canvas.LineTo(count == 4 ? textRight - quarter : textRight - 1, y);
        ++count;
    }

    // Without header and footer areas, a dotted frame marks the text area instead. It is drawn
    // last, over the lines.
    if (!HeaderFooterVisible()) {
        canvas.Pen() = TPen {clGray, 1, psDot, pmCopy};
        canvas.Brush() = TBrush {clWhite, bsClear};
        canvas.Rectangle(textLeft, textTop, textRight, textBottom);
    }
}

// Describes how to make the form, runs it through ExecuteAttrDialog and, after OK, can pass the
// new page on to the printer. Returns whether the dialog was accepted.
bool TWPPagePropDlg::Execute()
{
    TWPDialogSteps steps;
    steps.MakeForm = [this](TWPCustomRtfEdit* editor) {
        auto form = std::make_unique<TWPPageProp>(this, editor, Options);
        if (Options & PagePropOption(ppoNoPagePreview)) form->PreviewPanel->hide();
        // The boxes appear only if the option asks for them and the editor's print settings do not
        // rule headers and footers out.
        form->SetHeaderFooterVisible((Options & PagePropOption(ppoHeaderFooterMargins)) &&
                                     editor->PrintParameter().PrintHeaderFooter != wprNever);
        form->Fill();
        // Sized last, when it is settled which parts are hidden.
        form->adjustSize();
        return std::unique_ptr<TWPDialogForm>(std::move(form));
    };
    TWPCustomRtfEdit* editor = DialogEditor(*this);
    const bool ok = ExecuteAttrDialog(*this, steps);
    // By now the OK handler has written the header, so its width and height are those of the new
    // page. The printer is left alone on Cancel, without an editor, or when none is installed.
    if (ok && UpdatePrinter && editor) {
        TVOZadezEnviroment* environment = EditorEnvironment();
        if (TPrinterService* printer = environment ? environment->PrinterService() : nullptr;
            printer && !TVOZadezEnviroment::NoPrinterInstalled)
            editor->SetupPrinterForPage(*printer, 0, editor->Header().PageWidth(), editor->Header().PageHeight());
    }
    return ok;
}

}  // namespace ov
