// The numbering style form: its fields, the texts shown in the chosen font and colour, and the
// size read as typed.
#include "engine/ui/bullet_style_dialog.h"

#include "engine/editor/value_edit.h"
#include "engine/ui/font_name_lists.h"
#include "engine/ui/symbol_dialog.h"
#include "platform/qt/common_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace ov {

namespace {

// The largest size the model keeps (hundredths of a point in 16 bits).
constexpr double kMaxPoints = 655.0;

// Font names are matched without regard to case, so "arial" finds the list's "Arial".
bool SameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The colour goes through ColorToRGB before it is split, because a TColor can name a system colour
// instead of holding red, green and blue itself.
QColor ToQColor(TColor colour)
{
    const TColor rgb = ColorToRGB(colour);
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

QLineEdit* NewLine(QWidget* parent, const char* name)
{
    auto* line = new QLineEdit(parent);
    line->setObjectName(QString::fromLatin1(name));
    return line;
}

}  // namespace

TWPBulletStyleDialog::TWPBulletStyleDialog(TWPCustomAttrDlg* dialog, QWidget* parent)
    : TWPDialogForm(dialog, "WPBulletStyleDialog", parent)
{
    setWindowTitle(QStringLiteral("Edit NumberStyle"));
    SelectType = NewList(this, "SelectType", false);
    // The position in this list is the type number that Type() returns and SetType() takes: 0 is
    // the blank entry, 1 and 2 are the bullet kinds that TypeChanged() tests for, and 3 is "1 2
    // 3". Moving or inserting an entry would change the meaning of the numbers.
    SelectType->addItems({QStringLiteral(" "), QStringLiteral("*"), QStringLiteral("+"), QStringLiteral("1 2 3"),
                          QStringLiteral("I II III IV"), QStringLiteral("i ii iii iv"), QStringLiteral("A B C"),
                          QStringLiteral("a b c")});
    SelectFont = NewList(this, "SelectFont", true);
    // The blank first entry lets the user choose no font; FontName() then returns an empty string.
    SelectFont->addItem(QString());
    for (const std::string& name : TWPFontNameLists::Global().ScreenFonts()) SelectFont->addItem(QString::fromStdString(name));
    cbxFontSize = NewList(this, "cbxFontSize", true);
    // The blank first entry stands for size 0, which SetSize() selects by its index.
    cbxFontSize->addItem(QString());
    for (int points : {6, 7, 8, 9, 10, 11, 12, 15, 18, 22, 28, 36, 48, 56, 72}) cbxFontSize->addItem(QString::number(points));
    EditTextB = NewLine(this, "EditTextB");
    EditTextA = NewLine(this, "EditTextA");
    CheckUsePrev = new QCheckBox(QStringLiteral("Legal mode: 1)   1.1)    1.1.1)"), this);
    CheckUsePrev->setObjectName(QStringLiteral("CheckUsePrev"));
    EditIndent = new TWPValueEdit(this);
    EditIndent->setObjectName(QStringLiteral("EditIndent"));
    AddMeasureField(EditIndent);
    btnSelectFont = NewButton(this, "btnSelectFont", "...");
    btnSelectFont->setToolTip(QStringLiteral("Colour"));
    btnSelectSymbol = NewButton(this, "btnSelectSymbol", "\xce\xa9");  // Omega: a symbol
    btnSelectSymbol->setToolTip(QStringLiteral("Symbol"));
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = NewButton(this, "btnCancel", "Cancel");

    auto* grid = new QGridLayout;
    grid->addWidget(NewLabel(this, "labType", "&Type", SelectType), 0, 0);
    grid->addWidget(SelectType, 0, 1, 1, 2);
    grid->addWidget(NewLabel(this, "labFont", "&Font", SelectFont), 1, 0);
    grid->addWidget(SelectFont, 1, 1);
    grid->addWidget(btnSelectFont, 1, 2);
    grid->addWidget(NewLabel(this, "labSize", "&Size", cbxFontSize), 2, 0);
    grid->addWidget(cbxFontSize, 2, 1, 1, 2);
    grid->addWidget(NewLabel(this, "labTextB", "Text &Before", EditTextB), 3, 0);
    grid->addWidget(EditTextB, 3, 1);
    grid->addWidget(btnSelectSymbol, 3, 2);
    grid->addWidget(NewLabel(this, "labTextA", "Text &After", EditTextA), 4, 0);
    grid->addWidget(EditTextA, 4, 1, 1, 2);
    grid->addWidget(NewLabel(this, "labIndent", "&Indent", EditIndent), 5, 0);
    grid->addWidget(EditIndent, 5, 1, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(CheckUsePrev);
    layout->addLayout(buttons);

    // The signals are connected only after the lists are filled and the text fields exist. Adding
    // the first entry to a list can already change its current index, and the handlers use fields
    // that are created later in the constructor.
    connect(SelectType, &QComboBox::currentIndexChanged, this, [this] { TypeChanged(); });
    connect(SelectFont, &QComboBox::currentTextChanged, this, [this] { ShowTextFont(); });
    connect(cbxFontSize, &QComboBox::currentTextChanged, this, [this] { ShowTextFont(); });
    connect(btnSelectFont, &QPushButton::clicked, this, [this] { PickColour(); });
    connect(btnSelectSymbol, &QPushButton::clicked, this, [this] { PickSymbol(); });
    // OK goes through Confirm() and not straight to accept(), so that a size which can't be read
    // keeps the form open.
    connect(btnOK, &QPushButton::clicked, this, [this] { Confirm(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

int32_t TWPBulletStyleDialog::Type() const
{
    // With nothing selected the index is -1, which is reported as type 0.
    return std::max(0, SelectType->currentIndex());
}

void TWPBulletStyleDialog::SetType(int32_t type)
{
    // Only the remainder by 128 picks the entry: 131 gives 3 and shows "1 2 3". A remainder from 8
    // up has no entry, so the selection is cleared.
    type %= 128;
    SelectType->setCurrentIndex(type < SelectType->count() ? type : -1);
}

std::string TWPBulletStyleDialog::FontName() const
{
    return SelectFont->currentText().trimmed().toStdString();
}

void TWPBulletStyleDialog::SetFontName(const std::string& name)
{
    const QString wanted = QString::fromStdString(name);
    int found = -1;
    // The search starts at 1 to pass over the blank entry. It stops at the first match, and the
    // list's own spelling is then shown.
    for (int i = 1; i < SelectFont->count() && found < 0; ++i)
        if (SameName(SelectFont->itemText(i), wanted)) found = i;
    // The index is set before any free text, because changing the index of an editable list also
    // rewrites its edit field.
    SelectFont->setCurrentIndex(found);
    // A font the list lacks stays as the text of the list, so it is kept as it was.
    if (found < 0) SelectFont->setEditText(wanted);
    ShowTextFont();
}

// Returns false for text that is no usable size, and leaves points at 0. Empty text counts as
// readable and means 0. A comma is taken as the decimal sign, so "10,5" gives 10.5, while "700" is
// above the limit and "-1" is below zero.
bool TWPBulletStyleDialog::ReadSize(double& points) const
{
    QString text = cbxFontSize->currentText().trimmed();
    points = 0;
    if (text.isEmpty()) return true;
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < 0 || value > kMaxPoints) return false;
    points = value;
    return true;
}

// Text that can't be read gives 0, the same as an empty field; callers that must tell them apart
// use ReadSize().
double TWPBulletStyleDialog::Size() const
{
    double points = 0;
    return ReadSize(points) ? points : 0;
}

void TWPBulletStyleDialog::SetSize(double points)
{
    cbxFontSize->setCurrentIndex(points > 0 ? -1 : 0);
    if (points > 0) {
        // The C locale writes a dot and no trailing zeros: 12.0 becomes "12" and selects that
        // entry, while 10.5 becomes "10.5", is not in the list and goes in as free text.
        const QString text = QLocale::c().toString(points, 'g', 6);
        const int index = cbxFontSize->findText(text);
        if (index >= 0) cbxFontSize->setCurrentIndex(index);
        else cbxFontSize->setEditText(text);
    }
}

void TWPBulletStyleDialog::SetColour(TColor colour)
{
    colour_ = colour;
    ShowTextFont();
}

std::u16string TWPBulletStyleDialog::TextB() const
{
    return EditTextB->text().toStdU16String();
}

void TWPBulletStyleDialog::SetTextB(const std::u16string& text)
{
    EditTextB->setText(QString::fromStdU16String(text));
}

std::u16string TWPBulletStyleDialog::TextA() const
{
    return EditTextA->text().toStdU16String();
}

void TWPBulletStyleDialog::SetTextA(const std::u16string& text)
{
    EditTextA->setText(QString::fromStdU16String(text));
}

bool TWPBulletStyleDialog::LegalMode() const
{
    return CheckUsePrev->isChecked();
}

void TWPBulletStyleDialog::SetLegalMode(bool on)
{
    CheckUsePrev->setChecked(on);
}

int32_t TWPBulletStyleDialog::Indent()
{
    // The field shows the twips rounded to its unit: an indent the user left alone keeps its
    // exact value rather than drifting by a few twips each time the style is edited.
    if (EditIndent->text() == indentText_) return indent_;
    return EditIndent->Value();
}

void TWPBulletStyleDialog::SetIndent(int32_t twips)
{
    EditIndent->SetValue(twips);
    indent_ = twips;
    // The text is read back after SetValue() so that it holds the field's own rounding; Indent()
    // compares against it to see whether the user typed anything.
    indentText_ = EditIndent->text();
}

void TWPBulletStyleDialog::KeepIndentText()
{
    // Showing the form puts the field into the shared unit; nothing is typed yet.
    if (!indentText_.isNull()) indentText_ = EditIndent->text();
}

void TWPBulletStyleDialog::showEvent(QShowEvent* event)
{
    // The base class goes first, so that KeepIndentText() sees the field as it is shown. Recorded
    // earlier, a change of unit would look like typing and Indent() would return the rounded
    // value.
    TWPDialogForm::showEvent(event);
    KeepIndentText();
    ShowTextFont();
}

void TWPBulletStyleDialog::ShowTextFont()
{
    // Qt's fonts are Unicode: a symbol font needs no character set of its own.
    QFont font = this->font();
    if (!FontName().empty()) font.setFamily(QString::fromStdString(FontName()));
    QPalette palette = EditTextB->palette();
    palette.setColor(QPalette::Text, ToQColor(colour_));
    for (QLineEdit* text : {EditTextB, EditTextA}) {
        text->setFont(font);
        text->setPalette(palette);
    }
}

void TWPBulletStyleDialog::TypeChanged()
{
    // A bullet kind needs a character to show: the bullet.
    const int32_t type = SelectType->currentIndex();
    // Only an empty field is filled, so text already entered is kept. SetType() also gets here
    // through the signal, so a SetTextB() call made after it has the last word.
    if ((type == 1 || type == 2) && EditTextB->text().isEmpty()) EditTextB->setText(QString(QChar(0x2022)));
}

void TWPBulletStyleDialog::PickColour()
{
    // Without a chosen colour the current one stays.
    if (std::optional<TColor> chosen = Dialogs().Color(this, colour_)) SetColour(*chosen);
}

void TWPBulletStyleDialog::PickSymbol()
{
    TWPSymbolDlg symbol;
    symbol.NotAttachedToEditBox = true;
    symbol.UseOKButton = true;
    symbol.FontName = FontName();
    symbol.Character = u"1";
    if (!symbol.Execute()) return;
    // Font and character are taken over together, since a character picked from a symbol font may
    // look different in another. The character replaces the whole text before the number.
    SetFontName(symbol.FontName);
    SetTextB(symbol.Character);
}

void TWPBulletStyleDialog::Confirm()
{
    double points = 0;
    if (!ReadSize(points)) {
        // The user keeps what was typed and can put it right.
        // The word processor speaks Polish; no engine string says this.
        Dialogs().MessageBox(this, "\u201E" + cbxFontSize->currentText().toStdString() + "\u201D nie jest rozmiarem czcionki.",
                             windowTitle().toStdString(), TMsgIcon::Warning);
        cbxFontSize->setFocus();
        return;
    }
    // Reached only with a readable size, so after OK a Size() of 0 means the field was left empty
    // or held zero.
    accept();
}

}  // namespace ov
