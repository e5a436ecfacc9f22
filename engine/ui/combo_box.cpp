#include "engine/ui/combo_box.h"

#include "engine/editor/rich_text.h"
#include "engine/editor/set_mode_control.h"
#include "engine/model/attr_interface.h"
#include "engine/model/attr_table.h"
#include "engine/model/char_attr_record.h"
#include "engine/model/data_collection.h"
#include "engine/model/data_cursor.h"
#include "engine/model/rtf_props.h"
#include "engine/model/selected_text_attr.h"
#include "engine/model/style_collection.h"
#include "engine/model/text_style.h"
#include "engine/model/vcl_strings.h"
#include "engine/ui/combo_item_painter.h"
#include "engine/ui/font_name_lists.h"
#include "engine/ui/tool_panel.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QTimer>

#include <cmath>
#include <vector>

namespace ov {

namespace {

int ItemNumber(const QString& text, bool* whole = nullptr)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (whole) *whole = ok;
    return ok ? n : 0;
}

// A size as a user types it or the list shows it: " 10", "10.5" or "10,5"; 0 when the text is
// no size a character can have (1 to 1638 points).
double TypedSize(const QString& text)
{
    QString number = text.trimmed();
    number.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double points = number.toDouble(&ok);
    return ok && points >= 1 && points <= 1638 ? points : 0;
}

// " 10" or " 10,5": the size with one leading blank and the decimal point the user reads.
QString SizeText(float points, const QString& decimalPoint)
{
    const long hundredths = std::lround(double(points) * 100.0);
    QString text = QStringLiteral(" %1").arg(hundredths / 100);
    if (long fraction = hundredths % 100) {
        QString digits = QStringLiteral("%1").arg(fraction, 2, 10, QLatin1Char('0'));
        if (digits.endsWith(QLatin1Char('0'))) digits.chop(1);
        text += decimalPoint + digits;
    }
    return text;
}

// The size text as the editor's commands read it: "." for the decimal point.
std::string CommandSizeText(const QString& text)
{
    return text.trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toStdString();
}

}  // namespace

TWPComboBox::TWPComboBox(QWidget* parent, TWPComboBoxStyle style) : TWPTBCombo(parent)
{
    setItemDelegate(new TWPComboItemPainter(this));
    QAbstractItemModel* items = model();
    auto stale = [this] { indexValid_ = false; };
    connect(items, &QAbstractItemModel::rowsInserted, this, stale);
    connect(items, &QAbstractItemModel::rowsRemoved, this, stale);
    connect(items, &QAbstractItemModel::rowsMoved, this, stale);
    connect(items, &QAbstractItemModel::modelReset, this, stale);
    connect(items, &QAbstractItemModel::layoutChanged, this, stale);
    connect(items, &QAbstractItemModel::dataChanged, this, stale);
    SetComboBoxStyle(style);
    if (style_ == cbsFontSize || style_ == cbsFontSizeManual) {
        // A size not in the list (10.5, 13) is typed into the box and applied with Enter.
        setEditable(true);
        setInsertPolicy(QComboBox::NoInsert);
        lineEdit()->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral(R"(\s*\d{0,4}([.,]\d{0,2})?)")), this));
        connect(lineEdit(), &QLineEdit::returnPressed, this, [this] { ApplyTypedSize(); });
    }
}

void TWPComboBox::ApplyTypedSize()
{
    TWPCustomRichText* ed = Editor();
    // The box hands an Enter the edit left to it back to the edit: one key, one change.
    if (typedApplied_) return;
    typedApplied_ = true;
    QTimer::singleShot(0, this, [this] { typedApplied_ = false; });
    const QString text = currentText();
    const double points = TypedSize(text);
    if (DontApplyChanges || !ed || points <= 0) {
        RefreshFromEditor();
        return;
    }
    // Enter on the size the text has already (the box as it was shown) is no change to make.
    if (std::abs(points - double(EditorSize())) < 0.005) {
        ShowEditorSize();
        if (ed->isVisible()) ed->setFocus();
        return;
    }
    uint8_t kind = 2;
    applying_ = true;
    if (ed->isVisible()) ed->setFocus();
    ed->ExecuteComboCommand(parentWidget(), kind, CommandSizeText(text), int32_t(points));
    applying_ = false;
    // The box shows the size as its list writes it.
    ShowEditorSize();
    if (OnChange) OnChange(this);
}

int TWPComboBox::FindItem(const QString& text) const
{
    if (!indexValid_) {
        index_.clear();
        index_.reserve(count());
        // From the end, so that of equal names the first one stays.
        for (int i = count() - 1; i >= 0; --i) index_[itemText(i).toCaseFolded()] = i;
        indexValid_ = true;
    }
    return index_.value(text.toCaseFolded(), -1);
}

void TWPComboBox::SetComboBoxStyle(TWPComboBoxStyle style)
{
    style_ = style;
    BuildList();
}

uint8_t TWPComboBox::CommandKind() const
{
    if (IsFontBox()) return 1;
    if (IsSizeBox()) return 2;
    switch (style_) {
    case cbsColor: return 3;
    case cbsBKColor: return 4;
    case cbsParColor: return 10;
    case cbsParAlignment: return 11;
    case cbsStyleNames:
    case cbsStyleNamesEx: return 12;
    default: return 0;
    }
}

void TWPComboBox::BuildList()
{
    TWPFontNameLists& fonts = TWPFontNameLists::Global();
    switch (style_) {
    case cbsPrinterFonts:
    case cbsScreenFonts: {
        // Printing goes through the screen fonts, so the printer's list is the screen's.
        std::vector<std::string> names = fonts.ScreenFonts();
        AddCENamesAndCollapse(names);
        clear();
        for (const std::string& n : names) addItem(QString::fromStdString(n));
        break;
    }
    case cbsTrueTypeFonts:
        clear();
        for (const std::string& n : fonts.ScreenFonts())
            if (fonts.IsTrueTypeFont(n)) addItem(QString::fromStdString(n));
        break;
    case cbsFontSize:
        clear();
        for (int i = 6; i <= 72; ++i) addItem(QStringLiteral(" %1").arg(i));
        break;
    case cbsHtmlFontSize:
        clear();
        for (int i : {8, 10, 12, 14, 18, 24, 36}) addItem(QStringLiteral(" %1").arg(i));
        break;
    case cbsColor:
    case cbsBKColor:
    case cbsParColor: FillColors(); break;
    case cbsParAlignment:
        clear();
        for (TWPVCLString s : {meDiaAlLeft, meDiaAlCenter, meDiaAlRight, meDiaAlJustified})
            addItem(QString::fromStdString(VCLString(s)));
        setCurrentIndex(0);
        break;
    case cbsStyleNames:
    case cbsStyleNamesEx: FillStyles(true); break;
    default: break;  // standard, any fonts and manual sizes keep what the program put there
    }
}

void TWPComboBox::FillColors()
{
    const int index = currentIndex();
    clear();
    TWPCustomRichText* ed = Editor();
    const int count = ed && ed->Memo().HasData() ? ed->RTFData()->Props()->ColorCount() : 16;
    for (int i = 0; i < std::max(count, 1); ++i) addItem(QString::number(i), i);
    if (index < count) setCurrentIndex(index);
}

void TWPComboBox::FillStyles(bool select)
{
    clear();
    TWPCustomRichText* ed = Editor();
    if (!ed || !ed->Memo().HasData()) return;
    std::vector<std::string> names;
    const std::string current = select ? ed->CurrentStyleName() : std::string();
    const int found = ed->RTFData()->Props()->ParStyles().GetStyleList(names, !NoEditItemsInStyleList, current);
    for (const std::string& n : names) addItem(QString::fromStdString(n));
    if (select) setCurrentIndex(found);
}

void TWPComboBox::SelectFontName(const std::string& name)
{
    const QString text = QString::fromStdString(name);
    if (text.trimmed().isEmpty()) {
        setCurrentIndex(-1);
        return;
    }
    int i = FindItem(text);
    if (i < 0) {
        addItem(text);
        i = FindItem(text);
    }
    if (i != currentIndex()) setCurrentIndex(i);
}

void TWPComboBox::ShowStyleName(const QString& name)
{
    int i = name.isEmpty() ? -1 : FindItem(name);
    if (!name.isEmpty() && i < 0) {
        i = std::max(count() - 1, 0);
        insertItem(i, name);
    }
    setCurrentIndex(i);
}

void TWPComboBox::SelectValue(int32_t value)
{
    if (value < 0) {
        setCurrentIndex(-1);
        return;
    }
    if (currentText().trimmed() == QString::number(value) && currentIndex() >= 0) return;
    const QString text = QStringLiteral(" %1").arg(value);
    for (int i = 0; i < count(); ++i) {
        const int n = ItemNumber(itemText(i));
        if (n == value) {
            setCurrentIndex(i);
            return;
        }
        if (n > value) {
            insertItem(i, text, value);
            setCurrentIndex(i);
            return;
        }
    }
    addItem(text, value);
    setCurrentIndex(count() - 1);
}

void TWPComboBox::RefreshFromEditor()
{
    TWPCustomRichText* ed = Editor();
    // A tool panel shows the editor's state in its boxes itself.
    if (!ed || applying_ || !ed->Memo().HasData() || dynamic_cast<TWPToolPanel*>(parentWidget())) return;
    // A selection is asked through its attribute interface; the caret through the editor's
    // writing state, which knows what the text there inherits from its style and the defaults.
    TWPRTFDataCursor& cursor = ed->TextCursor();
    const bool selection = cursor.HasSelection(false);
    TWPSelectedTextAttrInterface& sel = cursor.SelectedAttr();
    TWPSetModeControl& caret = ed->SetModeControl();
    int32_t value = -1;
    if (IsStyleBox()) {
        FillStyles(true);
    } else if (style_ == cbsColor) {
        if (!selection || !sel.GetCharColor(value)) value = selection ? -1 : caret.GetTextColor();
        SelectValue(value);
    } else if (style_ == cbsBKColor) {
        if (!selection || !sel.GetCharBGColor(value)) value = selection ? -1 : caret.GetBackgroundColor();
        SelectValue(value);
    } else if (style_ == cbsParColor) {
        SelectValue(ed->GetParAttr(WPAT::BGColor, value) ? value : -1);
    } else if (style_ == cbsFontSize) {
        ShowEditorSize();
    } else if (IsFontBox()) {
        std::string name;
        if (!selection)
            caret.GetFontName(name);
        else if (!sel.GetFontName(name))
            name.clear();
        SelectFontName(name);
    }
}

float TWPComboBox::EditorSize() const
{
    TWPCustomRichText* ed = Editor();
    if (!ed || !ed->Memo().HasData()) return -1;
    TWPRTFDataCursor& cursor = ed->TextCursor();
    float points = -1;
    if (!cursor.HasSelection(false))
        points = ed->SetModeControl().GetFontSize();
    else if (!cursor.SelectedAttr().GetFontSize(points))
        points = -1;
    return points > 0 ? points : -1;
}

void TWPComboBox::ShowEditorSize()
{
    ShowSize(EditorSize());
}

void TWPComboBox::ShowReportedSize(int32_t value)
{
    const float points = style_ == cbsFontSize ? EditorSize() : -1;
    if (value > 0 && points > 0 && std::lround(points) == value)
        ShowSize(points);
    else
        SelectValue(value);
}

void TWPComboBox::ShowSize(float points)
{
    if (points < 0) {
        setCurrentIndex(-1);
        return;
    }
    const QString text = SizeText(points, locale().decimalPoint());
    if (findText(text) < 0) {
        // A fractional size goes right after its whole-point size, at the top without one.
        const int whole = findText(QStringLiteral(" %1").arg(int(points)));
        insertItem(whole + 1, text);
    }
    int found = -1;
    for (int i = 0; i < count() && found < 0; ++i)
        if (itemText(i).trimmed().compare(text.trimmed(), Qt::CaseInsensitive) == 0) found = i;
    setCurrentIndex(found);
    // A text typed over the same item gives way to the item's.
    if (isEditable()) setEditText(text);
}

void TWPComboBox::showPopup()
{
    // Palette and styles may have grown since the list was built.
    if (Editor()) {
        if (IsColorBox())
            FillColors();
        else if (IsStyleBox())
            FillStyles(false), setCurrentIndex(findText(QString::fromStdString(Editor()->CurrentStyleName())));
    }
    TWPTBCombo::showPopup();
}

void TWPComboBox::Click()
{
    TWPCustomRichText* ed = Editor();
    if (DontApplyChanges || !ed) return;
    uint8_t kind = CommandKind();
    if (kind == 0) return;
    std::string text = currentIndex() >= 0 ? currentText().toStdString() : std::string();
    int32_t value = 0;
    if (kind == 2) {
        text = CommandSizeText(currentText());
        // The text carries a fraction (" 10.5"); a word that is no size sends nothing.
        const double points = TypedSize(currentText());
        if (points <= 0) return;
        value = int32_t(points);
    } else if (kind == 11) {
        value = currentIndex();
    } else if (kind != 1 && kind != 12) {
        value = ItemNumber(currentText());
    }
    const bool styleBox = IsStyleBox();
    applying_ = true;
    if (ed->isVisible()) ed->setFocus();
    ed->ExecuteComboCommand(parentWidget(), kind, text, value);
    applying_ = false;
    // "<Edytuj styl...>" and "<Nowy styl...>" name no style but open a dialog: whatever it did,
    // the box shows the paragraph's style, which the editor's report skipped while applying.
    if (!styleBox) return;
    if (dynamic_cast<TWPToolPanel*>(parentWidget()))
        ShowStyleName(QString::fromStdString(ed->CurrentStyleName()));
    else
        RefreshFromEditor();
}

void TWPComboBox::paintEvent(QPaintEvent* event)
{
    if (!IsColorBox()) {
        QComboBox::paintEvent(event);
        return;
    }
    // The closed colour box shows the swatch of its item, not the palette number.
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText.clear();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    if (currentIndex() >= 0) TWPComboItemPainter::PaintColor(*this, painter, field, currentIndex());
}

}  // namespace ov
