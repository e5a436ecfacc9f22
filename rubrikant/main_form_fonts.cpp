// The font of the selection from the tool bar: the font-name and size boxes of TBFormat, the
// four style actions, the font colour, and the boxes and actions following the selection.
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QScopedValueRollback>
#include <QToolBar>

#include <algorithm>
#include <cmath>

#include "engine/ui/combo_box.h"
#include "platform/core/unicode.h"
#include "rubrikant/color_palette_dialog.h"
#include "rubrikant/main_form.h"
#include "rubrikant/workbook_window.h"

namespace ov::rubrikant {

namespace {

constexpr int16_t kFallbackSize = 10;

struct TStyleAction {
    const char* Name;
    const char* Caption;
    QKeyCombination Shortcut;
};
const TStyleAction kStyleActions[] = {
    {"fontBold", "Pogrubienie", Qt::CTRL | Qt::Key_B},
    {"fontItalic", "Kursywa", Qt::CTRL | Qt::Key_I},
    {"fontUnderline", "Podkreślenie", Qt::CTRL | Qt::Key_U},
    {"fontStrikeout", "Przekreślenie", Qt::CTRL | Qt::Key_5},
};

// The size box's text in whole points. The grid takes whole points, so a size shown with a
// fraction (" 10.5", or "10,5" typed) is rounded rather than dropped to the fallback: a style
// button pressed on such a cell would otherwise shrink its text to 10 points.
int16_t SizeFromText(QString text)
{
    text = text.trimmed();
    bool ok = false;
    const int whole = text.toInt(&ok);
    if (ok) return int16_t(std::clamp(whole, -32768, 32767));
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    const double value = text.toDouble(&ok);
    if (ok && std::isfinite(value) && text.contains(QLatin1Char('.')))
        return int16_t(std::clamp(std::lround(value), -32768L, 32767L));
    return kFallbackSize;
}

// " 14" or " 10.5": the control's size in twentieths of a point with one leading blank.
QString SizeText(int16_t twentieths)
{
    QString text = QStringLiteral(" %1").arg(twentieths / 20);
    if (int fraction = std::abs(twentieths % 20)) {
        QString digits = QStringLiteral("%1").arg(fraction * 5, 2, 10, QLatin1Char('0'));
        if (digits.endsWith(QLatin1Char('0'))) digits.chop(1);
        text += QLatin1Char('.') + digits;
    }
    return text;
}

// Sorts the names, letter case ignored, as the name box keeps them.
void SortNames(ov::TWPComboBox& box)
{
    QStringList names;
    for (int i = 0; i < box.count(); ++i) names << box.itemText(i);
    std::stable_sort(names.begin(), names.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    box.clear();
    box.addItems(names);
}

// Puts a name the list lacks at its sorted place, so that the box can show it.
void InsertSorted(ov::TWPComboBox& box, const QString& name)
{
    if (name.trimmed().isEmpty() || box.FindItem(name) >= 0) return;
    int at = 0;
    while (at < box.count() && box.itemText(at).compare(name, Qt::CaseInsensitive) < 0) ++at;
    box.insertItem(at, name);
}

}  // namespace

void TMainForm::CreateFontCommands()
{
    QMenu* format = Menu("Format");
    format->addSeparator();
    for (const TStyleAction& s : kStyleActions) {
        // The action checks or unchecks itself before it runs; the change reads its state.
        QAction* action =
            AddCommand(format, s.Name, QString::fromUtf8(s.Caption), 1, [this](TMDIChild&) { FontChange(); },
                       QKeySequence(s.Shortcut));
        action->setCheckable(true);
    }
    AddCommand(format, "fontColor", QString::fromUtf8("Kolor czcionki..."), 1,
               [this](TMDIChild& child) { FontColor(child); });
}

void TMainForm::CreateFontBoxes(QToolBar* bar)
{
    cbFontName_ = new ov::TWPComboBox(bar, ov::cbsPrinterFonts);
    cbFontName_->setObjectName("CBFontName");
    SortNames(*cbFontName_);
    cbFontSize_ = new ov::TWPComboBox(bar, ov::cbsFontSize);
    cbFontSize_->setObjectName("CBFontSize");
    for (ov::TWPComboBox* box : {cbFontName_, cbFontSize_}) {
        // A name or size not in the list can be typed and applied with Enter.
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->OnChange = [this](QObject*) { FontBoxChanged(); };
        // Enter is taken where the keys arrive: the box has the focus and hands the rest of
        // them to its line.
        box->installEventFilter(this);
        bar->addWidget(box);
    }
    cbFontName_->setMinimumContentsLength(16);
    cbFontSize_->setMinimumContentsLength(3);
    // The size box takes any text here: a word is a size too, the default one (FontChange).
    cbFontSize_->lineEdit()->setValidator(nullptr);
    {
        QScopedValueRollback quiet(fontBoxesQuiet_, true);
        InsertSorted(*cbFontName_, "Arial");
        cbFontName_->SelectFontName("Arial");
        cbFontSize_->SelectValue(kFallbackSize);
    }
}

void TMainForm::FontBoxChanged()
{
    if (fontBoxesQuiet_) return;
    try {
        RunCommand("FontChange", 1, [this](TMDIChild&) { FontChange(); });
    } catch (const std::exception& e) {
        ShowError(e.what());
    }
}

void TMainForm::FontChange()
{
    TMDIChild* child = ActiveChild();
    if (child == nullptr || cbFontName_ == nullptr) return;
    // The grid's change reports itself back to the boxes; the name box must not answer it.
    QScopedValueRollback quiet(fontBoxesQuiet_, true);
    // A listed name typed in another letter case is taken as the list writes it.
    QString typed = cbFontName_->currentText();
    if (const int listed = cbFontName_->FindItem(typed); listed >= 0) typed = cbFontName_->itemText(listed);
    const std::u16string name = Utf8ToUtf16(typed.toStdString());
    const int16_t size = SizeFromText(cbFontSize_->currentText());
    child->Grid().SetFont(name, size, actions_["fontBold"]->isChecked(), actions_["fontItalic"]->isChecked(),
                          actions_["fontUnderline"]->isChecked(), actions_["fontStrikeout"]->isChecked(),
                          CurrentFontColor, false, false);
    child->RefreshGrid();
}

void TMainForm::FontColor(TMDIChild& child)
{
    grid::TGridBook& book = child.Grid();
    TGridPalette palette;
    for (int32_t i = 1; i <= grid::kPaletteSize; ++i) palette[size_t(i - 1)] = book.GetPaletteEntry(i);
    int32_t color = CurrentFontColor;
    if (!ColorPaletteExecute(this, palette, color)) return;
    // The grid keeps a font's colour as a palette entry: an edited swatch must be in the
    // palette before the font takes the colour, or the nearest old entry would stand for it.
    for (int32_t i = 1; i <= grid::kPaletteSize; ++i)
        if (book.GetPaletteEntry(i) != palette[size_t(i - 1)]) book.SetPaletteEntry(i, palette[size_t(i - 1)]);
    CurrentFontColor = color;
    FontChange();
}

void TMainForm::ShowSelectionFont()
{
    TMDIChild* child = ActiveChild();
    if (child == nullptr || cbFontName_ == nullptr) return;
    std::u16string name;
    int16_t size = 0;
    bool bold = false, italic = false, underline = false, strikeOut = false, outline = false, shadow = false;
    int32_t color = 0;
    child->Grid().GetFont(name, size, bold, italic, underline, strikeOut, color, outline, shadow);
    QScopedValueRollback quiet(fontBoxesQuiet_, true);
    const QString shownName = QString::fromStdString(Utf16ToUtf8(name));
    InsertSorted(*cbFontName_, shownName);
    cbFontName_->SelectFontName(shownName.toStdString());
    // A name typed in another letter case leaves the item selected: the box shows the item.
    if (cbFontName_->currentIndex() >= 0) cbFontName_->setEditText(cbFontName_->itemText(cbFontName_->currentIndex()));
    if (size % 20 == 0) {
        // From no item, so that a typed text equal to the size still selects its item.
        cbFontSize_->setCurrentIndex(-1);
        cbFontSize_->SelectValue(size / 20);
        // A typed text over the same item gives way to the item's.
        if (cbFontSize_->currentIndex() >= 0) cbFontSize_->setEditText(cbFontSize_->itemText(cbFontSize_->currentIndex()));
    } else {
        const QString text = SizeText(size);
        const int at = cbFontSize_->findText(text);
        cbFontSize_->setCurrentIndex(at);
        if (at < 0) cbFontSize_->setEditText(text);
    }
    actions_["fontBold"]->setChecked(bold);
    actions_["fontItalic"]->setChecked(italic);
    actions_["fontUnderline"]->setChecked(underline);
    actions_["fontStrikeout"]->setChecked(strikeOut);
    CurrentFontColor = color;
}

}  // namespace ov::rubrikant
