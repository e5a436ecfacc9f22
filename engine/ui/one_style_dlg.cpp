// The one-style dialog: the form's controls over the sample paragraph, and saving the style into
// a style collection or into the style sheet of the editor's document.
#include "engine/ui/one_style_dlg.h"

#include "engine/editor/par_style_collection.h"
#include "engine/editor/rich_text.h"
#include "engine/model/attr_table.h"
#include "engine/model/data_collection.h"
#include "engine/model/data_cursor.h"
#include "engine/model/number_styles.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/style_collection.h"
#include "engine/model/text_block.h"
#include "engine/model/vcl_strings.h"
#include "engine/ui/bullet_dialog.h"
#include "engine/ui/dialog_undo.h"
#include "engine/ui/font_name_lists.h"
#include "engine/ui/paragraph_border_dlg.h"
#include "engine/ui/paragraph_prop_dlg.h"
#include "engine/ui/style_commands.h"
#include "engine/ui/tab_dialog.h"
#include "platform/core/colour_names.h"
#include "platform/core/exception.h"
#include "platform/core/string_list.h"
#include "platform/qt/common_dialogs.h"
#include "platform/gfx/color.h"
#include "platform/gfx/pen_brush.h"
#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_convert.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <charconv>
#include <cstdio>
#include <cmath>
#include <map>
#include <optional>

namespace ov {

namespace {

// Stands for "no colour": ColourChosen takes it as a wish to drop the attribute, and
// PaintColourEntry leaves such an entry unfilled.
constexpr uint32_t kNoColour = 0x1FFFFFFF;
// The one group mask for both directions, so what GetAttrStrings takes from a style or from the
// sample is what SetAttrStrings puts back. Change it here and reading and saving stay matched.
constexpr int32_t kAllAttributeGroups = 62;
// The colours of the lists: each by its name in the style files and as the user reads it.
struct TListColour {
    // The key of the entry: it is stored as the entry's data, matched by findData and turned into
    // a value by ColourFromListText. Renaming one breaks that lookup, while Shown can be reworded
    // freely.
    const char* Ident;
    const char* Shown;
};
// Kept apart from kListColours because it has no paint value of its own there; AddColourEntry
// looks at it separately.
constexpr TListColour kNoListColour {"clNone", "Brak"};
constexpr TListColour kListColours[] = {
    {"clBlack", "Czarny"},     {"clRed", "Czerwony"},  {"clGreen", "Zielony"},     {"clBlue", "Niebieski"},
    {"clYellow", "Żółty"},     {"clFuchsia", "Fuksja"}, {"clPurple", "Fioletowy"},  {"clMaroon", "Bordowy"},
    {"clLime", "Limonkowy"},   {"clAqua", "Błękitny"}, {"clTeal", "Morski"},       {"clNavy", "Granatowy"},
    {"clWhite", "Biały"},      {"clGray", "Szary"},
};
// The font colours start with black, the backgrounds with white.
constexpr const char* kFontColours[] = {"clNone", "clBlack", "clRed",  "clGreen", "clBlue",
                                        "clYellow", "clFuchsia", "clPurple", "clMaroon", "clLime",
                                        "clAqua", "clTeal",  "clNavy", "clWhite", "clGray"};
constexpr const char* kBackgroundColours[] = {"clNone", "clWhite", "clBlack",  "clRed",  "clGreen",
                                              "clBlue", "clYellow", "clFuchsia", "clPurple", "clMaroon",
                                              "clLime", "clAqua",  "clTeal",   "clNavy", "clGray"};

// The entry of a colour: its Polish name shown, its style-file name as the entry's data; a colour
// without a name shows its value.
void AddColourEntry(QComboBox* list, const QString& ident)
{
    // Starting from the ident itself gives the fallback: "clRed" ends as "Czerwony", while
    // "$00123456" matches no row and is shown as it stands.
    QString shown = ident;
    if (ident == QLatin1String(kNoListColour.Ident)) shown = QString::fromUtf8(kNoListColour.Shown);
    for (const TListColour& c : kListColours)
        if (ident == QLatin1String(c.Ident)) shown = QString::fromUtf8(c.Shown);
    // The ident goes in as the item's user data (Qt::UserRole), which is where the delegate,
    // SelectColour and ColourChosen read it. The shown text is not used for any lookup.
    list->addItem(shown, ident);
}
constexpr const char* kSizes[] = {"6",  "7",  "8",  "9",  "10", "11", "12", "13", "14", "15", "16", "17",
                                  "18", "20", "22", "24", "28", "32", "36", "42", "48", "56", "76"};

// The one table of openers for the whole program, keyed by menu tag. It is built with the standard
// dialogs on first use, so a replacement made through SetStyleFormatDialog always lands on top of
// them, even when it is registered very early.
std::map<TWPStyleFormatDialog, TWPStyleFormatOpener>& FormatDialogs()
{
    static std::map<TWPStyleFormatDialog, TWPStyleFormatOpener> dialogs = [] {
        std::map<TWPStyleFormatDialog, TWPStyleFormatOpener> built;
        // Each standard opener creates its dialog on the stack, points it at the sample and
        // returns when Execute does. OpenFormat counts on that: it reads the sample again right
        // after the call.
        built[sfTabs] = [](TWPCustomRtfEdit& sample, QWidget& form) {
            TWPTabDlg tabs(&form);
            tabs.SetEditBox(&sample);
            tabs.Execute();
        };
        built[sfParagraph] = [](TWPCustomRtfEdit& sample, QWidget& form) {
            TWPParagraphPropDlg paragraph(&form);
            paragraph.SetEditBox(&sample);
            // The tab stops belong to the style as well; they are reached from here.
            paragraph.OnEditTabsClick = [&sample](QWidget& sender) {
                TWPTabDlg tabs(&sender);
                tabs.SetEditBox(&sample);
                tabs.Execute();
            };
            paragraph.Execute();
        };
        built[sfBorders] = [](TWPCustomRtfEdit& sample, QWidget& form) {
            TWPParagraphBorderDlg borders(&form);
            borders.SetEditBox(&sample);
            borders.Execute();
        };
        built[sfNumbers] = [](TWPCustomRtfEdit& sample, QWidget& form) {
            TWPBulletDlg bullets(&form);
            bullets.SetEditBox(&sample);
            // A style takes a bullet or number; the outline styles are the document's own.
            bullets.NoOutlineEdit = true;
            bullets.Execute();
        };
        return built;
    }();
    return dialogs;
}

// Draws the colour lists' entries through the form's painting on the list's canvas.
class TColourEntryDelegate : public QStyledItemDelegate {
public:
    TColourEntryDelegate(QComboBox* list, bool background) : QStyledItemDelegate(list), background_(background) { }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The canvas below changes the painter's brush and pen, and the view goes on to draw other
        // rows with the same painter, hence the save and restore around it.
        painter->save();
        TQtCanvas canvas(*painter);
        const bool selected = option.state & QStyle::State_Selected;
        canvas.Brush().Color = selected ? clHighlight : clWindow;
        const QRect r = option.rect;
        // QRect's right() and bottom() name the last pixel inside, while TRect holds the edge
        // after it. A row 80 wide starting at 0 has right() 79 and becomes Right 80; without the
        // +1 a strip at each far edge would stay unpainted.
        const TRect rect{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
        canvas.FillRect(rect);
        // The row number, not the colour, tells the painting which entry is "no colour", so that
        // entry has to stay first in both lists.
        TWPOneStyleDefinition::PaintColourEntry(canvas, rect, index.data(Qt::UserRole).toString().toStdString(),
                                                index.row() == 0, background_);
        painter->restore();
    }

    // A height of 16 leaves 12 for the swatch once PaintColourEntry has taken 2 from each side.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {80, 16}; }

private:
    bool background_;
};

// A three-state box that a click turns on, then grey (not set), then off, as style boxes go.
class TStyleStateBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    void nextCheckState() override
    {
        // NewCheck makes every box of the form from this class, but just the bold, italic and
        // underline boxes are made tristate; the others keep Qt's plain on and off.
        if (!isTristate()) return QCheckBox::nextCheckState();
        const Qt::CheckState state = checkState();
        // Qt's own order would be off, grey, on. The clicked signal comes after this step, so
        // StyleBoxClicked already reads the new state.
        setCheckState(state == Qt::Unchecked ? Qt::Checked : state == Qt::Checked ? Qt::PartiallyChecked : Qt::Unchecked);
    }
};

QCheckBox* NewCheck(QWidget* parent, const char* name, const char* text)
{
    auto* box = new TStyleStateBox(QString::fromUtf8(text), parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

std::string S(const QString& text)
{
    return text.toStdString();
}

}  // namespace

void SetStyleFormatDialog(TWPStyleFormatDialog tag, TWPStyleFormatOpener opener)
{
    // An empty opener is allowed and switches the dialog off: the form greys the menu entry. The
    // entries are enabled while the form is constructed, so a registration has to come before
    // Execute to show there.
    FormatDialogs()[tag] = std::move(opener);
}

const TWPStyleFormatOpener& StyleFormatDialog(TWPStyleFormatDialog tag)
{
    // A tag nobody registered gets an empty opener added to the map, so the caller receives
    // something it can test and not an exception. The reference stays good when other tags are
    // added, as std::map does not move its nodes.
    return FormatDialogs()[tag];
}

// Gives the text used as an entry's data and is the counterpart of ColourFromListText. A colour
// with a name gives that name; another one gives "$" and eight hex digits, so 0x123456 becomes
// "$00123456".
std::string ColourListText(uint32_t rgb)
{
    if (std::optional<std::string_view> name = ColourIdentName(rgb)) return std::string(*name);
    // Room for "$", eight digits and the closing zero; a 32-bit value cannot need more.
    char hex[10];
    std::snprintf(hex, sizeof hex, "$%08X", rgb);
    return hex;
}

// Takes a colour name or "$" with hex digits, and gives no value for anything else. "$FF" gives
// 255; "$" alone is too short, "$12G" stops before its end, and "$123456789" overflows 32 bits.
std::optional<uint32_t> ColourFromListText(const std::string& text)
{
    if (std::optional<uint32_t> named = ColourIdentToValue(text)) return named;
    if (text.size() < 2 || text[0] != '$') return std::nullopt;
    uint32_t value = 0;
    const char* end = text.data() + text.size();
    auto [at, error] = std::from_chars(text.data() + 1, end, value, 16);
    // Both tests are needed: from_chars reports success on "12G" too, having read just the "12",
    // and only the end position shows that something was left over.
    if (error != std::errc() || at != end) return std::nullopt;
    return value;
}

// --- the form ---

TWPOneStyleDefinition::TWPOneStyleDefinition(TWPOneStyleDlg* dialog, QWidget* parent)
    : TWPDialogForm(dialog, "WPOneStyleDefinition", parent)
{
    setWindowTitle(QStringLiteral("Modify Style"));
    NameEdit = new QLineEdit(this);
    NameEdit->setObjectName(QStringLiteral("NameEdit"));
    BasedOnSel = NewList(this, "BasedOnSel");
    NextSel = NewList(this, "NextSel");
    FontCombo = NewList(this, "FontCombo");
    // The empty entry stands for "the style sets no font": ShowValues selects it when the sample
    // has none, and FontChanged deletes the attribute when it is chosen.
    FontCombo->addItem(QString());
    try {
        for (const std::string& name : TWPFontNameLists::Global().ScreenFonts()) FontCombo->addItem(ToQString(name));
    } catch (const Exception&) {
        // Without a font configuration the list offers only what the style already names.
    }
    SizeCombo = NewList(this, "SizeCombo");
    SizeCombo->setEditable(true);
    for (const char* size : kSizes) SizeCombo->addItem(QString::fromLatin1(size));
    // The comma is let through because SizeChanged reads it as a decimal point.
    SizeCombo->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]*")), SizeCombo));
    // Pressing Enter on a typed size such as 10.5 would otherwise add it to the list.
    SizeCombo->setInsertPolicy(QComboBox::NoInsert);
    BoldCheck = NewCheck(this, "BoldCheck", "Bold");
    ItalicCheck = NewCheck(this, "ItalicCheck", "Italic");
    UnderCheck = NewCheck(this, "UnderCheck", "Underline");
    for (QCheckBox* box : {BoldCheck, ItalicCheck, UnderCheck}) box->setTristate(true);
    FontColor = NewList(this, "FontColor");
    for (const char* name : kFontColours) AddColourEntry(FontColor, QString::fromLatin1(name));
    FontColor->setItemDelegate(new TColourEntryDelegate(FontColor, false));
    BKColor = NewList(this, "BKColor");
    for (const char* name : kBackgroundColours) AddColourEntry(BKColor, QString::fromLatin1(name));
    BKColor->setItemDelegate(new TColourEntryDelegate(BKColor, true));
    // A hidden label used as storage for the word: ShowValues copies its text into the first level
    // entry each time, so a text changed on the label after construction still reaches the list.
    NONE_str = new QLabel(QStringLiteral("None"), this);
    NONE_str->setObjectName(QStringLiteral("NONE_str"));
    NONE_str->hide();
    LevelSel = NewList(this, "LevelSel");
    LevelSel->addItem(NONE_str->text());
    // The index of an entry equals its level, with "None" at 0. ShowValues and LevelChosen use the
    // index as the level directly, so nothing may be inserted before or between these.
    for (int level = 1; level <= 9; ++level) LevelSel->addItem(QString::number(level));
    IsOutline = NewCheck(this, "IsOutline", "Is Outline Level");
    ckOverwriteParProps = NewCheck(this, "ckOverwriteParProps", "Overwrite paragraph properties");

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    const struct {
        const char* name;
        const char* text;
        TWPStyleFormatDialog tag;
    } entries[] = {{"Alignment1", "Alignment/Spacing/Indents", sfParagraph},
                   {"Shading1", "Shading", sfBorders},
                   {"Tabstops1", "Tabstops", sfTabs},
                   {"Numbers1", "Numbers", sfNumbers}};
    for (const auto& entry : entries) {
        QAction* action = PopupMenu1->addAction(QString::fromLatin1(entry.text));
        action->setObjectName(QString::fromLatin1(entry.name));
        action->setData(int(entry.tag));
        // The tab stops are reached through the paragraph dialog's button.
        action->setVisible(entry.tag != sfTabs);
        // Asked once, here. OpenFormat looks the opener up again at the click and does nothing if
        // it is empty by then.
        action->setEnabled(bool(StyleFormatDialog(entry.tag)));
        const TWPStyleFormatDialog tag = entry.tag;
        // The tag is captured by value because the local entries table is gone by the time the
        // action is triggered.
        connect(action, &QAction::triggered, this, [this, tag] { OpenFormat(tag); });
    }
    ModifyEntry = NewButton(this, "ModifyEntry", "&Format");
    ModifyEntry->setMenu(PopupMenu1);

    TemplateWP = new TWPRichText(this);
    TemplateWP->setObjectName(QStringLiteral("TemplateWP"));
    TemplateWP->setMinimumSize(360, 110);
    // The sample shows what fits into its area; with no typing and no scroll bars the rest of its
    // text is simply cut off.
    TemplateWP->ScrollBars = ssNone;
    TemplateWP->Clear();
    TemplateWP->SetLayoutMode(0);
    // The sample's lines wrap within the narrowest the form gets.
    TemplateWP->Header().SetLeftMargin(0);
    TemplateWP->Header().SetRightMargin(0);
    TemplateWP->Header().SetPageWidth(5000);
    // The sample is looked at: the dialogs work on it, the user does not type into it.
    TemplateWP->setEnabled(false);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setMaximumHeight(48);
    Memo1->setToolTip(QStringLiteral("Ctrl+click shows the style's text"));

    btnOk = NewButton(this, "btnOk", "&Ok");
    btnOk->setDefault(true);
    btnCancel = NewButton(this, "btnCancel", "Cancel");

    auto* grid = new QGridLayout;
    int row = 0;
    // Puts a label and its control on one row and moves to the next. The counter goes up in the
    // second call, so both must stay in this order.
    auto addRow = [&](const char* labelName, const char* text, QWidget* control) {
        grid->addWidget(NewLabel(this, labelName, text, control), row, 0);
        grid->addWidget(control, row++, 1);
    };
    addRow("labName", "&Name", NameEdit);
    addRow("labBasedOn", "&Based on", BasedOnSel);
    addRow("labNext", "Ne&xt Style", NextSel);
    addRow("labFont", "F&ont", FontCombo);
    addRow("labSize", "&Size", SizeCombo);
    addRow("labColor", "&Color", FontColor);
    addRow("labBKColor", "Back&ground", BKColor);
    addRow("labLevel", "Number &Level", LevelSel);
    auto* styles = new QHBoxLayout;
    styles->addWidget(BoldCheck);
    styles->addWidget(ItalicCheck);
    styles->addWidget(UnderCheck);
    styles->addStretch();
    grid->addLayout(styles, row++, 1);
    grid->addWidget(IsOutline, row++, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ModifyEntry);
    buttons->addWidget(ckOverwriteParProps);
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(TemplateWP, 1);
    layout->addWidget(Memo1);
    layout->addLayout(buttons);

    // The signals are connected after the lists are filled, since adding the first item to an
    // empty combo box already changes its current text. Font and size use currentTextChanged,
    // which also fires when the program sets the value, so their handlers check showing_.
    connect(FontCombo, &QComboBox::currentTextChanged, this, [this] { FontChanged(); });
    connect(SizeCombo, &QComboBox::currentTextChanged, this, [this] { SizeChanged(); });
    // The check boxes use clicked and the colour and level lists use activated. Both come from the
    // user alone, not from setChecked or setCurrentIndex, so these handlers need no showing_
    // check.
    connect(BoldCheck, &QCheckBox::clicked, this, [this] { StyleBoxClicked(BoldCheck, 1); });
    connect(ItalicCheck, &QCheckBox::clicked, this, [this] { StyleBoxClicked(ItalicCheck, 2); });
    connect(UnderCheck, &QCheckBox::clicked, this, [this] { StyleBoxClicked(UnderCheck, 4); });
    connect(FontColor, &QComboBox::activated, this, [this] { ColourChosen(FontColor, WPAT::CharColor); });
    connect(BKColor, &QComboBox::activated, this, [this] { ColourChosen(BKColor, WPAT::CharBGColor); });
    connect(LevelSel, &QComboBox::activated, this, [this] { LevelChosen(); });
    connect(IsOutline, &QCheckBox::clicked, this, [this] { OutlineClicked(); });
    connect(NameEdit, &QLineEdit::textChanged, this, [this] { NameChanged(); });
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TParagraph* TWPOneStyleDefinition::Sample() const
{
    // The sample paragraph is the form's real state: the handlers write to it at once, ShowValues
    // reads from it, and Execute takes the saved attributes from it. It is null while the sample
    // editor has no document data.
    return TemplateWP->RTFData() ? TemplateWP->BodyText()->FirstPar() : nullptr;
}

void TWPOneStyleDefinition::showEvent(QShowEvent* event)
{
    TWPDialogForm::showEvent(event);
    // The controls are filled on showing because Execute puts the style into the sample after the
    // form is constructed. It happens again when the form reopens after a refused overwrite, which
    // loses nothing, as the edits are in the sample.
    ShowValues();
}

void TWPOneStyleDefinition::ShowValues()
{
    TParagraph* p = Sample();
    if (!p) return;
    // Without the flag, setting the font or size below would run FontChanged or SizeChanged and
    // write the half-filled controls back into the sample.
    showing_ = true;
    LevelSel->setItemText(0, NONE_str->text());
    const std::pair<QCheckBox*, uint32_t> boxes[] = {{BoldCheck, 1}, {ItalicCheck, 2}, {UnderCheck, 4}};
    // Grey means that the style says nothing about this bit, which differs from switching it off.
    // StyleBoxClicked makes the reverse mapping, with tsIgnore for grey.
    for (auto [box, bit] : boxes) {
        const TThreeState state = p->GetCharStyleState(bit);
        box->setCheckState(state == tsTRUE ? Qt::Checked : state == tsFALSE ? Qt::Unchecked : Qt::PartiallyChecked);
    }
    int32_t size = 0;
    // The attribute holds hundredths of a point: 1050 is shown as "10.5", 1200 as "12". A size the
    // style does not set leaves the field empty, not 0.
    SizeCombo->setEditText(p->GetOwnAttr(WPAT::CharFontSize, size) ? QString::number(size / 100.0) : QString());
    std::string font;
    p->GetFontName(font);
    // A font missing from the list, for example one not installed here, is added first; otherwise
    // findText would give -1 and the style would look as if it had no font.
    if (!font.empty() && FontCombo->findText(ToQString(font)) < 0) FontCombo->addItem(ToQString(font));
    FontCombo->setCurrentIndex(FontCombo->findText(ToQString(font)));
    SelectColour(FontColor, WPAT::CharColor);
    SelectColour(BKColor, WPAT::CharBGColor);
    IsOutline->setChecked(p->GetOwnAttrDef(WPAT::ParIsOutline, 0) >= 1);
    const int32_t level = p->GetOwnAttrDef(WPAT::NumberLevel, 0);
    // A level outside 1 to 9 is shown as "None", but the attribute itself stays as it is until the
    // user picks an entry.
    LevelSel->setCurrentIndex(level >= 1 && level <= 9 ? level : 0);
    showing_ = false;
}

void TWPOneStyleDefinition::SelectColour(QComboBox* list, int32_t id)
{
    TParagraph* p = Sample();
    int32_t index = 0;
    // Just the presence of the attribute matters here; its raw number is an index into the
    // document's colours, so the colour itself is fetched through GetColorAttr below. No attribute
    // means no selection at all.
    if (!p->GetOwnAttr(id, index)) {
        list->setCurrentIndex(-1);
        return;
    }
    const QString ident = ToQString(ColourListText(p->GetColorAttr(id)));
    // A colour outside the standard list gets its own entry at the end, once: the next call finds
    // it by its data.
    if (list->findData(ident) < 0) AddColourEntry(list, ident);
    list->setCurrentIndex(list->findData(ident));
}

void TWPOneStyleDefinition::Changed()
{
    TemplateWP->ReformatAll(true, true);
    TemplateWP->viewport()->update();
}

void TWPOneStyleDefinition::FontChanged()
{
    if (showing_) return;
    TParagraph* p = Sample();
    TemplateWP->TextCursor().MoveToParagraph(p, 0);
    const std::string font = S(FontCombo->currentText());
    // Deleting the attribute is not the same as setting an empty font: the style then leaves the
    // font open.
    if (font.empty()) p->DeleteAttr(WPAT::CharFont);
    else p->SetFontName(font);
    Changed();
}

void TWPOneStyleDefinition::SizeChanged()
{
    if (showing_) return;
    TParagraph* p = Sample();
    TemplateWP->TextCursor().MoveToParagraph(p, 0);
    QString text = SizeCombo->currentText().trimmed();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double points = text.toDouble(&ok);
    // A half-typed number ("1." or ".") waits for the rest.
    if (text.isEmpty()) p->DeleteAttr(WPAT::CharFontSize);
    else if (ok && points > 0) p->SetAttr(WPAT::CharFontSize, std::lround(points * 100));
    else return;
    Changed();
}

void TWPOneStyleDefinition::StyleBoxClicked(QCheckBox* box, uint32_t bit)
{
    TParagraph* p = Sample();
    TemplateWP->TextCursor().MoveToParagraph(p, 0);
    const Qt::CheckState state = box->checkState();
    // The bit is the same one ShowValues pairs with this box; the two lists of pairs must agree,
    // or a click would change one style and show another.
    p->SetCharStyleState(state == Qt::Checked ? tsTRUE : state == Qt::Unchecked ? tsFALSE : tsIgnore, bit);
    Changed();
}

void TWPOneStyleDefinition::ColourChosen(QComboBox* list, int32_t id)
{
    TParagraph* p = Sample();
    TemplateWP->TextCursor().MoveToParagraph(p, 0);
    const std::string text = S(list->currentData().toString());
    const std::optional<uint32_t> colour = ColourFromListText(text);
    // Picking the "no colour" entry or one whose text gives no colour removes the attribute, so
    // the style leaves the colour open.
    if (text.empty() || !colour || *colour == kNoColour) p->DeleteAttr(id);
    else p->SetColorAttr(id, *colour);
    Changed();
}

void TWPOneStyleDefinition::LevelChosen()
{
    TParagraph* p = Sample();
    TemplateWP->TextCursor().MoveToParagraph(p, 0);
    const int level = LevelSel->currentIndex();
    if (level > 0) p->SetAttr(WPAT::NumberLevel, level);
    else p->DeleteAttr(WPAT::NumberLevel);
    Changed();
}

void TWPOneStyleDefinition::OutlineClicked()
{
    TParagraph* p = Sample();
    TemplateWP->TextCursor().MoveToParagraph(p, 0);
    // Unticking deletes the attribute and does not store 0, so the style makes no statement about
    // it; ShowValues reads a missing one as unticked.
    if (IsOutline->isChecked()) p->SetAttr(WPAT::ParIsOutline, 1);
    else p->DeleteAttr(WPAT::ParIsOutline);
    Changed();
}

void TWPOneStyleDefinition::NameChanged()
{
    const QString name = NameEdit->text().trimmed();
    // Runs for names set by the program too, since textChanged fires on setText. That is why
    // Execute sets the button itself after it has filled the name.
    btnOk->setEnabled(!name.isEmpty() && name != EngineText(meNewStyleName));
}

void TWPOneStyleDefinition::OpenFormat(TWPStyleFormatDialog tag)
{
    const TWPStyleFormatOpener& open = StyleFormatDialog(tag);
    if (!open) return;
    TemplateWP->TextCursor().MoveToParagraph(Sample(), 0);
    open(*TemplateWP, *this);
    // The opened dialog may have changed attributes that this form shows as well, so the controls
    // are read again from the sample. An opener that returned before its dialog was finished would
    // leave them stale.
    ShowValues();
    Changed();
}

bool TWPOneStyleDefinition::eventFilter(QObject* watched, QEvent* event)
{
    // The viewport is tested and not Memo1 itself, because a QPlainTextEdit gets its mouse presses
    // there. The press is swallowed, so the click does not also move the memo's cursor.
    if (watched == Memo1->viewport() && event->type() == QEvent::MouseButtonPress &&
        (static_cast<QMouseEvent*>(event)->modifiers() & Qt::ControlModifier)) {
        std::string text;
        if (TParagraph* p = Sample()) p->GetDUDAZ(text);
        Memo1->setPlainText(ToQString(text));
        return true;
    }
    return TWPDialogForm::eventFilter(watched, event);
}

void TWPOneStyleDefinition::PaintColourEntry(TCanvas& canvas, const TRect& rect, const std::string& text,
                                             bool first, bool background)
{
    const TRect inner{rect.Left + 2, rect.Top + 2, rect.Right - 2, rect.Bottom - 2};
    // The first entry ("no colour") keeps the list's background.
    const std::optional<uint32_t> colour = ColourFromListText(text);
    // An entry without a usable colour still gets its frame below, so it shows as an empty box.
    if (!first && colour && *colour != kNoColour) {
        canvas.Brush().Color = *colour;
        canvas.Brush().Style = bsSolid;
        canvas.FillRect(inner);
    }
    canvas.Brush().Color = clBlack;
    canvas.FrameRect(inner);
    if (background) {
        canvas.Pen().Color = clBlack;
        const int32_t height = inner.Bottom - inner.Top;
        // Two lines at the thirds mark the background list's swatches. With an inner height of 12
        // they lie 4 and 8 below the top.
        for (int32_t y : {inner.Top + height / 3, inner.Top + 2 * height / 3}) {
            canvas.MoveTo(inner.Left, y);
            canvas.LineTo(inner.Right, y);
        }
    }
}

// --- the component ---

TWPOneStyleDlg::TWPOneStyleDlg(QObject* parent) : TWPCustomAttrDlg(parent) { }

void TWPOneStyleDlg::SetEditBox(TWPCustomRtfEdit* editor)
{
    TWPCustomAttrDlg::SetEditBox(editor);
    // The dialog works on one target at a time: setting an editor drops the collection, and
    // setting a collection drops the editor. Passing null clears just its own side.
    if (editor) styleCollection_ = nullptr;
}

void TWPOneStyleDlg::SetStyleCollection(TWPStyleCollection* collection)
{
    styleCollection_ = collection;
    if (collection) TWPCustomAttrDlg::SetEditBox(nullptr);
}

bool TWPOneStyleDlg::ExecuteNewStyle()
{
    newStyleMode_ = true;
    struct Reset {
        // The flag is put back by a destructor so that it is also cleared when Execute throws; a
        // later plain Execute would otherwise start with an empty style.
        bool& flag;
        ~Reset() { flag = false; }
    } reset{newStyleMode_};
    return Execute();
}

namespace {

// The form at the place asked for, else centred, and wholly on its screen: its size is that of
// its filled controls, known only once they are laid out.
void PlaceOnScreen(QWidget& form, int32_t left, int32_t top)
{
    form.adjustSize();
    QScreen* screen = form.screen();
    if (screen == nullptr) return;
    const QRect area = screen->availableGeometry();
    QRect place(QPoint(left, top), form.frameSize());
    // A zero in either coordinate counts as "no place given" and centres the form in both
    // directions.
    if (left == 0 || top == 0) place.moveCenter(area.center());
    // Right and bottom are limited first, left and top last, so a form larger than the screen
    // keeps its top left corner in view. On an area from 0 to 1919, a form 600 wide asked for at
    // 1500 would end at 2099; it is moved to end at 1919 and starts at 1320.
    place.moveRight(std::min(place.right(), area.right()));
    place.moveBottom(std::min(place.bottom(), area.bottom()));
    place.moveLeft(std::max(place.left(), area.left()));
    place.moveTop(std::max(place.top(), area.top()));
    form.move(place.topLeft());
}

}  // namespace

bool TWPOneStyleDlg::Execute()
{
    // A collection goes before an editor. Past the check below at least one is set, so the
    // branches without a collection may use the editor directly.
    TWPStyleCollection* collection = styleCollection_;
    TWPCustomRtfEdit* editor = EditBox();
    if (!collection && !editor) throw Exception("Please assign EditBox");
    // Cleared at the start and set after a save, so after a cancelled run the caller finds it
    // empty and not the name from an earlier one.
    SavedName.clear();

    TWPOneStyleDefinition form(this);

    std::string name = StyleName;
    // With no style asked for, the one at work in the editor is taken. A collection has no such
    // default: an empty name there begins a new style.
    if (name.empty() && editor) name = editor->CurrentStyleName();

    TWPRichText& sample = *form.TemplateWP;
    // The text goes; the sample's narrow page stays.
    sample.ClearDocument(false, true, false);
    std::string text;
    for (int i = 0; i < 16; ++i) text += "Abcd ";
    sample.InputString(text);

    std::vector<std::string> names;
    if (collection) {
        // A list that cannot be edited takes just names that are in it, so with a collection the
        // base and next style must be existing ones; with a document they may be typed. This also
        // decides what setCurrentText does below.
        for (QComboBox* list : {form.BasedOnSel, form.NextSel}) list->setEditable(false);
        TStringList list;
        collection->GetStyleNames(list);
        for (int32_t i = 0; i < list.Count(); ++i) names.push_back(list[i]);
    } else {
        for (QComboBox* list : {form.BasedOnSel, form.NextSel}) list->setEditable(true);
        TWPRTFProps* props = editor->RTFData()->Props();
        // The bullets dialog works on the sample, so the sample gets its own copy of the
        // document's numbering styles. Cancelling then leaves the document's untouched; after OK
        // the copy goes back.
        sample.RTFData()->Props()->NumberStyles().Assign(props->NumberStyles());
        props->ParStyles().GetStyleList(names, false, std::string());
    }
    for (QComboBox* list : {form.BasedOnSel, form.NextSel}) {
        // The blank entry means no base or next style. The lists must be filled before the style's
        // own names are selected further down, as a list that cannot be edited ignores a text it
        // does not hold.
        list->addItem(QString());
        for (const std::string& entry : names) list->addItem(ToQString(entry));
    }
    // Clearing the name makes both lookups below come back empty, so a new style takes the same
    // path as a name that was not found.
    if (newStyleMode_) name.clear();
    form.ckOverwriteParProps->setVisible(OverwriteMode_Show);
    form.ckOverwriteParProps->setChecked(OverwriteMode_Preset);

    TParagraph* p = form.Sample();
    TWPParStyle* collectionStyle = collection && !name.empty() ? collection->FindStyle(name) : nullptr;
    TWPRTFStyleElement* documentStyle =
        !collection && !name.empty() ? editor->RTFData()->Props()->ParStyles().FindStyleByName(name) : nullptr;
    std::string originalName;
    TStringList values;
    if (collectionStyle) {
        originalName = collectionStyle->Name();
        form.BasedOnSel->setCurrentText(ToQString(collectionStyle->BasedOnStyle()));
        form.NextSel->setCurrentText(ToQString(collectionStyle->NextStyle()));
        values = collectionStyle->Values();
    } else if (documentStyle) {
        originalName = documentStyle->Name();
        std::string base;
        documentStyle->TextStyle().GetStyleName(base);
        form.BasedOnSel->setCurrentText(ToQString(base));
        form.NextSel->setCurrentText(ToQString(documentStyle->GetNextStyleName()));
        // Through the attribute texts: fonts and colours are numbers of each document's own tables.
        documentStyle->TextStyle().GetAttrStrings(values, kAllAttributeGroups);
    }
    const bool found = collectionStyle || documentStyle;
    if (found) {
        // The style arrives in the sample as attribute texts, the same form in which it is taken
        // back after OK. From here on the style itself is not touched until the save.
        p->SetAttrStrings(values, kAllAttributeGroups, nullptr);
        form.NameEdit->setText(ToQString(originalName));
    } else {
        form.NameEdit->setText(ToQString(VCLString(meNewStyleName)));
        form.NextSel->setCurrentIndex(0);
        p->ClearCharAttributes(true);
    }
    // Has to follow the setText calls above, which run NameChanged. A style that was found can be
    // confirmed at once; a new one waits until its name is typed.
    form.btnOk->setEnabled(found);
    sample.ReformatAll(true, true);

    // Called when the form is completely filled but not yet placed, so changes made there count
    // towards the size PlaceOnScreen works out.
    if (!BeforeExecute(&form)) return false;
    PlaceOnScreen(form, Left, Top);
    // Repeats just when the user refuses to overwrite another style. The form lives outside the
    // loop, so the typed name and the edits are still there the second time.
    for (;;) {
        if (form.exec() != QDialog::Accepted) return false;
        const std::string newName = S(form.NameEdit->text().trimmed());
        if (newName.empty()) return false;
        // A change of case alone is still the same name: "heading" for "Heading" asks no question,
        // and the style takes the new spelling.
        const bool keepsName = !newStyleMode_ && found && QString::compare(ToQString(newName), ToQString(originalName),
                                                                           Qt::CaseInsensitive) == 0;
        // Another style of the new name is written into only when the user says so; the style
        // that was edited keeps its name, so two styles never share one.
        bool other = false;
        if (!keepsName) {
            if (collection) {
                TWPParStyle* same = collection->FindStyle(newName);
                // Renaming "A" to an unused "B" leaves this false and renames the edited style. If
                // "B" exists and the user agrees, it becomes true: "B" is written into and "A"
                // stays as it was.
                other = same && same != collectionStyle;
            } else {
                TWPRTFStyleElement* same = editor->RTFData()->Props()->ParStyles().FindStyleByName(newName);
                other = same && same != documentStyle;
            }
            if (other) {
                const std::string question = "Styl \"" + newName + "\" już istnieje. Czy kontynuować ?";
                if (Dialogs().MessageBox(&form, question, "Możliwość nadpisania", TMsgIcon::Question,
                                         TMsgButtons::YesNo) != TMsgResult::Yes)
                    continue;
            }
        }
        // Compared with the same text that filled the field: a new style still carrying the
        // placeholder name counts as not named, and nothing is saved.
        if (!found && !other && newName == VCLString(meNewStyleName)) return false;

        // The document's styles and its paragraphs of the style come back as one step.
        std::optional<TWPDialogChange> change;
        // The record has to begin before the first change to the style sheet. The paragraphs' text
        // is recorded along with it because applying the style at the end changes them too. A
        // collection has no editor and so no record.
        if (editor) {
            change.emplace(*editor);
            change->RecordStyleSheet();
            change->RecordAllText();
        }
        TStringList lines;
        // The sample paragraph, not the controls, is the source of what is saved, so settings made
        // in the format dialogs are included. Name, base and next style are the fields that come
        // from the form.
        p->GetAttrStrings(lines, kAllAttributeGroups);
        const std::string next = S(form.NextSel->currentText());
        const std::string base = S(form.BasedOnSel->currentText());
        std::string savedName = newName;
        if (collection) {
            TWPParStyle* target = other || !collectionStyle || newStyleMode_ ? &collection->FindOrAddStyle(newName)
                                                                             : collectionStyle;
            // Just the edited style is renamed. A style found or added under the new name already
            // has it.
            if (target == collectionStyle) target->SetName(newName);
            target->SetValues(lines);
            target->SetNextStyle(next);
            target->SetBasedOnStyle(base);
            savedName = target->Name();
        } else {
            TWPRTFStyleCollection& sheet = editor->RTFData()->Props()->ParStyles();
            TWPRTFStyleElement* target = nullptr;
            if (other || !documentStyle || newStyleMode_) {
                // Looked up first because the user may have agreed to overwrite an existing style;
                // adding is for a name the sheet does not have.
                target = sheet.FindStyleByName(newName);
                if (!target) target = sheet.AddStyle(newName, kUsedByAll);
            } else {
                target = documentStyle;
                target->SetName(newName);
            }
            target->TextStyle().SetAttrStrings(lines, kAllAttributeGroups, target);
            target->SetNextStyleName(next);
            // The base style is held as the style name of the style's own text attributes, the
            // same place it was read from when the form was filled.
            target->TextStyle().SetStyleName(base);
            // Read back from the style, so that the calls below and the caller use the name as the
            // style itself holds it.
            savedName = target->Name();
        }
        SavedName = savedName;
        if (editor) {
            TWPRTFProps* props = editor->RTFData()->Props();
            // The numbering styles were the editor's copy; the bullets dialog may have changed them.
            props->NumberStyles().Assign(sample.RTFData()->Props()->NumberStyles());
            // Comes after the style and the numbering styles are in the document, since applying
            // by name looks to what the sheet holds now.
            editor->ApplyParStyle(savedName);
            // The tick chooses between two treatments of the paragraphs that use the style. It is
            // read even when OverwriteMode_Show hides the box, so OverwriteMode_Preset then
            // decides alone.
            if (form.ckOverwriteParProps->isChecked()) NormalizeParagraphsOfStyle(*editor, savedName);
            else MarkParagraphsOfStyle(*editor, savedName);
            // Ends the recorded step after the last change to styles and paragraphs, before the
            // layout is worked out again.
            change.reset();
            editor->ReformatAll(true, false);
            editor->SetModified(true);
            editor->viewport()->update();
        }
        return true;
    }
}

}  // namespace ov
