/*
 * Builds the settings dialog and carries values between its controls and a TMainSettings record.
 * ShowSettingsDialog runs the whole course: Fill copies the record into the controls, the user
 * edits them, and ReadBack copies them out again only after OK. Fill and ReadBack mirror each
 * other, so a new setting needs a control and a line in both. UpdateDependents greys the controls
 * whose check box is off, during construction, filling and editing alike.
 */
#include "lirna/settings_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "lirna/main_settings.h"
#include "platform/qt/common_dialogs.h"

namespace ov::lirna {

namespace {

// Limits of the spin box in minutes. The minimum must stay above 0, because an AutoSaveTime of 0
// means that no backups are made.
constexpr int kMinAutoSave = 1;
constexpr int kMaxAutoSave = 90;

QCheckBox* NewCheckBox(QWidget* parent, const char* name, const char* caption)
{
    auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
    box->setObjectName(name);
    return box;
}

// A control moved in by the width of a check box, under the box it depends on.
QLayout* Indented(QWidget* widget)
{
    auto* row = new QHBoxLayout;
    row->addSpacing(22);
    row->addWidget(widget);
    return row;
}

}  // namespace

// A text field with a button that opens the file dialog. The inner names "Edit" and "Browse" are
// the same in every instance, so a search by name has to start from the particular TFileNameEdit.
TFileNameEdit::TFileNameEdit(const std::string& filter, QWidget* parent)
    : QWidget(parent), filter_(filter), edit_(new QLineEdit(this)), browse_(new QToolButton(this))
{
    edit_->setObjectName("Edit");
    browse_->setObjectName("Browse");
    browse_->setText("...");
    connect(browse_, &QToolButton::clicked, this, [this] { BrowseClicked(); });
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    // The stretch of 1 gives the field all the spare width; the button keeps its own size.
    layout->addWidget(edit_, 1);
    layout->addWidget(browse_);
}

std::string TFileNameEdit::FileName() const { return edit_->text().toStdString(); }

void TFileNameEdit::SetFileName(const std::string& name) { edit_->setText(QString::fromStdString(name)); }

// The dialog starts from whatever is in the field now, including a name typed by hand. Cancelling
// returns nothing and leaves the field as it was.
void TFileNameEdit::BrowseClicked()
{
    TFileQuestion question;
    question.Filter = filter_;
    question.FileName = FileName();
    if (const std::optional<std::string> chosen = Dialogs().OpenFile(this, question)) SetFileName(*chosen);
}

// Creates the controls, arranges them and connects them. They hold no settings until Fill is
// called.
TFSettings::TFSettings(QWidget* parent)
    : QDialog(parent)
{
    setObjectName("FSettings");
    setWindowTitle(QString::fromUtf8("Ustawienia"));
    CBLoadRTFViaRichText20 =
        NewCheckBox(this, "CBLoadRTFViaRichText20", "Otwieraj pliki RTF za pomocą mechanizmów systemu Windows");
    // There is no system RTF reader here: the setting is kept for the file, the program's own
    // reader takes every file.
    CBLoadRTFViaRichText20->setToolTip(
        QString::fromUtf8("W tym systemie pliki RTF zawsze czyta własny czytnik programu."));
    auto* pageMaker = new QGroupBox(QString::fromUtf8("PageMaker"), this);
    pageMaker->setObjectName("GBPageMaker");
    cbPageMaker_RemoveTagsOnLoad =
        NewCheckBox(pageMaker, "cbPageMaker_RemoveTagsOnLoad", "Ukrywaj tagi podczas ładowania dokumentu");
    cbPageMaker_InsertTagsOnSave = NewCheckBox(pageMaker, "cbPageMaker_InsertTagsOnSave", "Wstaw tagi podczas zapisu");
    auto* pageMakerLayout = new QVBoxLayout(pageMaker);
    pageMakerLayout->addWidget(cbPageMaker_RemoveTagsOnLoad);
    pageMakerLayout->addWidget(cbPageMaker_InsertTagsOnSave);
    cbANSIConvertion = NewCheckBox(this, "cbANSIConvertion",
                                   "Podczas otwierania dokumentu konwertuj znaki do odpowiedniej strony kodowej");
    cbUseTemplate = NewCheckBox(this, "cbUseTemplate", "Podczas tworzenia nowego dokumentu zastosuj szablon:");
    fnTemplate = new TFileNameEdit("RTF (*.rtf)|*.rtf", this);
    fnTemplate->setObjectName("fnTemplate");
    cbUseTemplateForExistedFiles = NewCheckBox(this, "cbUseTemplateForExistedFiles",
                                               "Zastosuj powyższy szablon również do istniejących plików");
    cbNewOnStart = NewCheckBox(this, "cbNewOnStart", "Po uruchomieniu programu stwórz nowy dokument");
    cbLoadDefaultStyles =
        NewCheckBox(this, "cbLoadDefaultStyles", "Przy otwieraniu dokumentu załaduj domyślny arkusz stylów:");
    fnDefaultStyles = new TFileNameEdit("RTF (*.css)|*.css", this);
    fnDefaultStyles->setObjectName("fnDefaultStyles");
    cbSaveFileAfterCreate =
        NewCheckBox(this, "cbSaveFileAfterCreate", "Przy tworzeniu nowego dokumentu pytaj o nazwę pliku");
    auto* charsCodeLabel = new QLabel(QString::fromUtf8("Format kodowania znaków (pliki RTF):"), this);
    cbCharsCode = new QComboBox(this);
    cbCharsCode->setObjectName("cbCharsCode");
    // These texts are also the stored values: ReadBack writes the chosen one into CharsCode and
    // Fill searches by it. Changing or translating them would change what is saved.
    cbCharsCode->addItems({"Unicode", "ANSI"});
    charsCodeLabel->setBuddy(cbCharsCode);
    cbAutoSave =
        NewCheckBox(this, "cbAutoSave", "Wykonuj kopie zapasowe dokumentów. Odstęp czasowy [minuta]:");
    seAutoSave = new QSpinBox(this);
    seAutoSave->setObjectName("seAutoSave");
    // The range also corrects values set from code: setValue(0) leaves the box at 1.
    seAutoSave->setRange(kMinAutoSave, kMaxAutoSave);
    cbHyperlinks = NewCheckBox(this, "cbHyperlinks", "Wykrywaj odnośniki internetowe");

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QString::fromUtf8("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName("BOK");
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QString::fromUtf8("Anuluj"), QDialogButtonBox::RejectRole);
    cancel->setObjectName("BCancel");
    // OK and Cancel only close the dialog with a result. The record is written later, by
    // ShowSettingsDialog.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* charsCodeRow = new QHBoxLayout;
    charsCodeRow->addWidget(charsCodeLabel);
    charsCodeRow->addWidget(cbCharsCode);
    charsCodeRow->addStretch();
    auto* autoSaveRow = new QHBoxLayout;
    autoSaveRow->addWidget(cbAutoSave);
    autoSaveRow->addWidget(seAutoSave);
    autoSaveRow->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(CBLoadRTFViaRichText20);
    layout->addWidget(pageMaker);
    layout->addWidget(cbANSIConvertion);
    layout->addWidget(cbUseTemplate);
    layout->addLayout(Indented(fnTemplate));
    layout->addLayout(Indented(cbUseTemplateForExistedFiles));
    layout->addWidget(cbNewOnStart);
    layout->addWidget(cbLoadDefaultStyles);
    layout->addLayout(Indented(fnDefaultStyles));
    layout->addWidget(cbSaveFileAfterCreate);
    layout->addLayout(charsCodeRow);
    layout->addLayout(autoSaveRow);
    layout->addWidget(cbHyperlinks);
    layout->addStretch();
    layout->addWidget(buttons);

    // The toggled signal comes from setChecked as well as from a click, but only when the state
    // really changes.
    for (QCheckBox* box : {cbUseTemplate, cbLoadDefaultStyles, cbAutoSave})
        connect(box, &QCheckBox::toggled, this, [this] { UpdateDependents(); });
    // The boxes start unchecked and have sent no signal yet, so the dependent controls are greyed
    // here.
    UpdateDependents();
}

// Disabling a control does not clear it. A template name stays in its greyed field, is still saved
// by ReadBack and is there again when the box is checked.
void TFSettings::UpdateDependents()
{
    fnTemplate->setEnabled(cbUseTemplate->isChecked());
    cbUseTemplateForExistedFiles->setEnabled(cbUseTemplate->isChecked());
    fnDefaultStyles->setEnabled(cbLoadDefaultStyles->isChecked());
    seAutoSave->setEnabled(cbAutoSave->isChecked());
}

void TFSettings::Fill(const TMainSettings& record)
{
    CBLoadRTFViaRichText20->setChecked(record.ForceLoadRTFViaRichEdit20);
    cbPageMaker_RemoveTagsOnLoad->setChecked(record.PageMaker_RemoveTagsOnLoad);
    cbPageMaker_InsertTagsOnSave->setChecked(record.PageMaker_InsertTagsOnSave);
    cbANSIConvertion->setChecked(record.ANSIConvertion);
    cbUseTemplate->setChecked(record.UseTemplate);
    fnTemplate->SetFileName(record.TemplateFileName);
    cbUseTemplateForExistedFiles->setChecked(record.UseTemplateForExistedFiles);
    cbNewOnStart->setChecked(record.NewOnStart);
    cbLoadDefaultStyles->setChecked(record.LoadDefaultStyles);
    fnDefaultStyles->SetFileName(record.DefaultStylesFileName);
    cbSaveFileAfterCreate->setChecked(record.SaveFileAfterCreate);
    // MatchFixedString ignores case, so "ansi" finds "ANSI". An unknown or empty code gives -1 and
    // falls back to the first entry, "Unicode", which is then what OK saves.
    const int code = cbCharsCode->findText(QString::fromStdString(record.CharsCode), Qt::MatchFixedString);
    cbCharsCode->setCurrentIndex(code >= 0 ? code : 0);
    // Any positive time counts as switched on, even one that rounds to 0 below.
    cbAutoSave->setChecked(record.AutoSaveTime > 0);
    // Clamped before the conversion, so a huge value cannot overflow the integer. 200 becomes 90
    // and 2.5 becomes 3, while 0 or 0.4 rounds to 0 and the spin box raises it to 1.
    seAutoSave->setValue(static_cast<int>(std::lround(std::clamp<double>(record.AutoSaveTime, 0, kMaxAutoSave))));
    cbHyperlinks->setChecked(record.DetectHyperlinks);
    // A box that already had the wanted state sends no signal, so the greying is settled here once
    // more.
    UpdateDependents();
}

// Assigns only the fields that have a control; whatever else the record holds stays as it was.
void TFSettings::ReadBack(TMainSettings& record) const
{
    record.ForceLoadRTFViaRichEdit20 = CBLoadRTFViaRichText20->isChecked();
    record.PageMaker_RemoveTagsOnLoad = cbPageMaker_RemoveTagsOnLoad->isChecked();
    record.PageMaker_InsertTagsOnSave = cbPageMaker_InsertTagsOnSave->isChecked();
    record.ANSIConvertion = cbANSIConvertion->isChecked();
    record.UseTemplate = cbUseTemplate->isChecked();
    record.TemplateFileName = fnTemplate->FileName();
    record.UseTemplateForExistedFiles = cbUseTemplateForExistedFiles->isChecked();
    record.NewOnStart = cbNewOnStart->isChecked();
    record.LoadDefaultStyles = cbLoadDefaultStyles->isChecked();
    record.DefaultStylesFileName = fnDefaultStyles->FileName();
    record.SaveFileAfterCreate = cbSaveFileAfterCreate->isChecked();
    record.CharsCode = cbCharsCode->currentText().toStdString();
    // An unchecked box is saved as 0, so the chosen number of minutes is not kept. The next Fill
    // then shows the box unchecked with 1 minute.
    record.AutoSaveTime = cbAutoSave->isChecked() ? seAutoSave->value() : 0;
    record.DetectHyperlinks = cbHyperlinks->isChecked();
}

// Shows the dialog modally and returns true only after OK. On Cancel, or when the dialog is closed
// in another way, the record is left untouched, so the caller needs to save or apply settings only
// on true.
bool ShowSettingsDialog(TMainSettings& record, QWidget* parent)
{
    TFSettings dialog(parent);
    dialog.Fill(record);
    if (dialog.exec() != QDialog::Accepted) return false;
    dialog.ReadBack(record);
    return true;
}

}  // namespace ov::lirna
