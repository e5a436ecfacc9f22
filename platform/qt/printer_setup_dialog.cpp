/*
 * Shows the printers of a TPrinterService with the papers of the selected one, and writes the
 * user's choice back to it. The printer changes in the service as soon as another is picked, since
 * the paper list is read from whichever printer is selected there. Paper and orientation stay in
 * the widgets until done() runs with an accepted result. Rows of the paper box and entries of
 * papers_ share one index, so the two are always filled together.
 */
#include "platform/qt/printer_setup_dialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace ov {

namespace {

// "A4 (210 × 297 mm)": the paper's name and its upright size.
QString PaperText(const TPaperInfo& paper)
{
    // Sizes come in tenths of a millimetre, and a decimal appears only when there is one: 2100
    // gives "210", 2159 gives "215.9".
    return QStringLiteral("%1 (%2 × %3 mm)")
        .arg(QString::fromStdString(paper.Name))
        .arg(QString::number(paper.Width / 10.0, 'f', paper.Width % 10 ? 1 : 0))
        .arg(QString::number(paper.Height / 10.0, 'f', paper.Height % 10 ? 1 : 0));
}

}  // namespace

TPrinterSetupDialog::TPrinterSetupDialog(TPrinterService& printer, QWidget* parent)
    : QDialog(parent), printer_(printer), startPrinter_(printer.PrinterName()), startSettings_(printer.DeviceMode())
{
    setWindowTitle(QStringLiteral("Ustawienia drukarki"));
    printerBox_ = new QComboBox;
    printerBox_->setObjectName(QStringLiteral("printer"));
    for (const std::string& name : printer.Printers()) printerBox_->addItem(QString::fromStdString(name));
    printerBox_->setCurrentIndex(printerBox_->findText(QString::fromStdString(startPrinter_)));
    auto* printerGroup = new QGroupBox(QStringLiteral("Drukarka"));
    auto* printerForm = new QFormLayout(printerGroup);
    printerForm->addRow(QStringLiteral("&Nazwa:"), printerBox_);

    paperBox_ = new QComboBox;
    paperBox_->setObjectName(QStringLiteral("paper"));
    auto* paperGroup = new QGroupBox(QStringLiteral("Papier"));
    auto* paperForm = new QFormLayout(paperGroup);
    paperForm->addRow(QStringLiteral("&Rozmiar:"), paperBox_);

    portrait_ = new QRadioButton(QStringLiteral("&Pionowa"));
    portrait_->setObjectName(QStringLiteral("portrait"));
    landscape_ = new QRadioButton(QStringLiteral("P&ozioma"));
    landscape_->setObjectName(QStringLiteral("landscape"));
    auto* orientation = new QButtonGroup(this);
    orientation->addButton(portrait_);
    orientation->addButton(landscape_);
    auto* orientationGroup = new QGroupBox(QStringLiteral("Orientacja"));
    auto* orientationBox = new QVBoxLayout(orientationGroup);
    orientationBox->addWidget(portrait_);
    orientationBox->addWidget(landscape_);
    (startSettings_.Orientation == 2 ? landscape_ : portrait_)->setChecked(true);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Anuluj"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* lower = new QHBoxLayout;
    lower->addWidget(paperGroup, 1);
    lower->addWidget(orientationGroup);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(printerGroup);
    layout->addLayout(lower);
    layout->addWidget(buttons);

    FillPapers();
    // Connected last, so that filling the box and selecting the current printer above do not call
    // PrinterChosen.
    connect(printerBox_, &QComboBox::currentIndexChanged, this, [this](int index) { PrinterChosen(index); });
}

void TPrinterSetupDialog::PrinterChosen(int index)
{
    // The index is -1 when nothing is selected in the box.
    if (index < 0) return;
    // Each printer lists its own papers: it is selected at once, and put back when cancelled.
    if (!printer_.SetPrinter(printerBox_->itemText(index).toStdString())) return;
    // Only the papers are read again; the orientation buttons keep what the user has set.
    FillPapers();
}

void TPrinterSetupDialog::FillPapers()
{
    papers_.clear();
    for (const TPaperInfo& paper : printer_.Papers())
        if (paper.Width > 0 && paper.Height > 0) papers_.push_back(paper);
    const TPrinterSettings current = printer_.DeviceMode();
    // A size of the printer's own that no listed paper has is offered as it stands.
    auto listed = std::find_if(papers_.begin(), papers_.end(), [&](const TPaperInfo& p) {
        return p.Code == current.PaperSize && p.Code != kCustomPaper;
    });
    // Taken before the push_back below, which may invalidate the iterator. With five papers and no
    // match it is 5, exactly the index the added custom paper gets.
    int chosen = int(listed - papers_.begin());
    if (listed == papers_.end() && current.PaperWidth > 0 && current.PaperLength > 0)
        papers_.push_back({kCustomPaper, current.PaperWidth, current.PaperLength, "Własny"});
    paperBox_->clear();
    for (const TPaperInfo& paper : papers_) paperBox_->addItem(PaperText(paper));
    // When nothing matched and nothing was added, the last paper is selected; an empty list gives
    // min(0, -1) = -1, no selection.
    paperBox_->setCurrentIndex(std::min(chosen, int(papers_.size()) - 1));
}

// QDialog's accept() and reject() both end here, so this one place either commits the choice or
// undoes the change of printer.
void TPrinterSetupDialog::done(int result)
{
    if (result == QDialog::Accepted) {
        // Starts from the service's present settings, so copies, tray, duplex and the rest go back
        // unchanged.
        TPrinterSettings settings = printer_.DeviceMode();
        const int index = paperBox_->currentIndex();
        if (index >= 0 && size_t(index) < papers_.size()) {
            const TPaperInfo& paper = papers_[size_t(index)];
            settings.PaperSize = paper.Code;
            settings.PaperWidth = int16_t(paper.Width);
            settings.PaperLength = int16_t(paper.Height);
            // Code and both dimensions are marked together, so that a custom paper, whose code
            // says nothing of its size, arrives with its measurements.
            settings.Fields |= DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH;
        }
        settings.Orientation = landscape_->isChecked() ? 2 : 1;
        settings.Fields |= DM_ORIENTATION;
        printer_.SetDeviceMode(settings);
    } else if (printer_.PrinterName() != startPrinter_) {
        // The printer is selected before its settings are applied, because SetDeviceMode acts on
        // the selected printer.
        printer_.SetPrinter(startPrinter_);
        printer_.SetDeviceMode(startSettings_);
    }
    QDialog::done(result);
}

}  // namespace ov
