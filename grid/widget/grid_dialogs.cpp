/*
 * Builds the modal dialogs that edit a TGridWorkbook and runs them. RunGridDialog has
 * MakeGridDialog construct the class for the requested EGridDialog, then executes it. Each class
 * puts a QFormLayout on itself, fills its controls in the constructor and calls AddButtons last,
 * because that appends to the layout already installed. OK leads through TGridDialog::accept to
 * the class's Apply, where the controls are written to book_; Cancel does not reach Apply. A bad
 * value travels as EGridError from Apply to accept, so an Apply has to finish its checks before
 * its first write.
 */
#include "grid/widget/grid_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QSpinBox>

#include <algorithm>
#include <array>
#include <cmath>

#include "grid/core/grid_painter.h"
#include "platform/qt/common_dialogs.h"
#include "platform/qt/qt_convert.h"

namespace ov::grid {

namespace {

// GridDialogTranslation is asked at each call, so a function installed later takes effect at once;
// while it is empty the text comes back unchanged.
std::string Translated(const std::string& text)
{
    return GridDialogTranslation() ? GridDialogTranslation()(text) : text;
}

// Colours are edited as "#RRGGBB"; the workbook keeps RGB values with red in the low byte.
QString ColourText(int32_t rgb)
{
    // 0x0080FF prints as "#FF8000": the low byte FF comes first, then 80, then the high byte 00.
    return QString::asprintf("#%02X%02X%02X", rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

// Reverse of ColourText: "#FF8000" is parsed as 0xFF8000 and returned as 0x0080FF, the outer bytes
// swapped and the middle one kept. The '#' and surrounding blanks are optional, the length of six
// is not: "#F80" is refused although it is valid hex. Thrown from an Apply, the EGridError leaves
// the dialog open for correction.
int32_t ColourValue(const QString& text)
{
    const QString hex = text.trimmed().startsWith(u'#') ? text.trimmed().mid(1) : text.trimmed();
    bool ok = false;
    const uint32_t v = hex.toUInt(&ok, 16);
    if (!ok || hex.size() != 6) throw EGridError("Invalid colour, not #RRGGBB: " + text.toStdString());
    return int32_t(((v >> 16) & 0xFF) | (v & 0xFF00) | ((v & 0xFF) << 16));
}

// Returns the widget with its own type, so a constructor can create, name and store a control in
// one statement. The form already belongs to the dialog, so addRow makes the dialog the widget's
// parent: the raw pointers kept in the classes must not be deleted by them.
template <typename W> W* Add(QFormLayout* form, const char* name, const QString& label, W* widget)
{
    widget->setObjectName(name);
    form->addRow(label, widget);
    return widget;
}

// The range goes in before the value, since a new QSpinBox ends at 99 and would cut a print scale
// of 100 down to that. A value outside min..max is clamped, so the box may show something other
// than what was passed.
QSpinBox* SpinBox(int min, int max, int value)
{
    auto* box = new QSpinBox;
    box->setRange(min, max);
    box->setValue(value);
    return box;
}

// Decimals come first because QDoubleSpinBox rounds its limits and its value to the decimals in
// force. value() therefore returns the rounded number, which PrintSetupDialog takes into account.
QDoubleSpinBox* DoubleBox(double min, double max, double value, int decimals)
{
    auto* box = new QDoubleSpinBox;
    box->setDecimals(decimals);
    box->setRange(min, max);
    box->setValue(value);
    return box;
}

QCheckBox* Check(bool value)
{
    auto* box = new QCheckBox;
    box->setChecked(value);
    return box;
}

class RecalcDialog : public TGridDialog {
public:
    RecalcDialog(TGridWorkbook& book, QWidget* parent) : TGridDialog(book, parent)
    {
        setWindowTitle("Recalculation");
        auto* form = new QFormLayout(this);
        automatic_ = Add(form, "autoRecalc", "Automatic recalculation", Check(book.GetAutoRecalc()));
        AddButtons();
    }

protected:
    void Apply() override { book_.SetAutoRecalc(automatic_->isChecked()); }

private:
    QCheckBox* automatic_;
};

// Writes one palette entry per OK. Entries count from 1 to kPaletteSize; the spin box and the
// first colour read both start at 1, so they agree before any signal has fired.
class PaletteDialog : public TGridDialog {
public:
    PaletteDialog(TGridWorkbook& book, QWidget* parent) : TGridDialog(book, parent)
    {
        setWindowTitle("Colour Palette");
        auto* form = new QFormLayout(this);
        entry_ = Add(form, "entry", "Palette entry", SpinBox(1, kPaletteSize, 1));
        colour_ = Add(form, "color", "Colour", new QLineEdit(ColourText(book.GetPaletteEntry(1))));
        // Choosing another entry replaces the text with that entry's stored colour; a colour typed
        // for the previous entry is not written.
        QObject::connect(entry_, &QSpinBox::valueChanged,
                         [this](int entry) { colour_->setText(ColourText(book_.GetPaletteEntry(entry))); });
        AddButtons();
    }

protected:
    // ColourValue runs while the arguments are evaluated, so an unreadable colour throws before
    // SetPaletteEntry is entered.
    void Apply() override { book_.SetPaletteEntry(entry_->value(), ColourValue(colour_->text())); }

private:
    QSpinBox* entry_;
    QLineEdit* colour_;
};

// Shows the width of the one column GetCol() returns, but OK gives the same width to every
// selected column, so columns of different widths become equal.
class ColWidthDialog : public TGridDialog {
public:
    ColWidthDialog(TGridWorkbook& book, QWidget* parent) : TGridDialog(book, parent)
    {
        setWindowTitle("Column Width");
        auto* form = new QFormLayout(this);
        // Stored widths count 1/256 of a character: 2304 shows as 9.00.
        width_ =
            Add(form, "width", "Width (characters)", DoubleBox(0, 255, book.GetColWidth(book.GetCol()) / 256.0, 2));
        AddButtons();
    }

protected:
    void Apply() override
    {
        const auto width = int16_t(std::lround(width_->value() * 256));
        for (int32_t col = book_.GetSelStartCol(); col <= book_.GetSelEndCol(); ++col) book_.SetColWidth(col, width);
    }

private:
    QDoubleSpinBox* width_;
};

// As with column widths, the height shown comes from one row, the one GetRow() returns, and OK
// applies it to all selected rows.
class RowHeightDialog : public TGridDialog {
public:
    RowHeightDialog(TGridWorkbook& book, QWidget* parent) : TGridDialog(book, parent)
    {
        setWindowTitle("Row Height");
        auto* form = new QFormLayout(this);
        height_ = Add(form, "height", "Height (points)", DoubleBox(0, 409, book.GetRowHeight(book.GetRow()) / 20.0, 2));
        AddButtons();
    }

protected:
    void Apply() override
    {
        // Heights are stored in twips, 20 to a point: 12.75 points become 255. One twip is 0.05
        // point, so two decimals hold a stored height exactly. Rounding guards against a product
        // that falls just under the whole number, and the limit of 409 points gives 8180, which
        // fits int16_t.
        const auto height = int16_t(std::lround(height_->value() * 20));
        for (int32_t row = book_.GetSelStartRow(); row <= book_.GetSelEndRow(); ++row) book_.SetRowHeight(row, height);
    }

private:
    QDoubleSpinBox* height_;
};

// Offers the current selection as the reference of a new name; the user may overwrite the proposal
// before OK.
class DefineNameDialog : public TGridDialog {
public:
    DefineNameDialog(TGridWorkbook& book, QWidget* parent) : TGridDialog(book, parent)
    {
        setWindowTitle("Define Name");
        auto* form = new QFormLayout(this);
        name_ = Add(form, "name", "Name", new QLineEdit);
        const std::u16string sheet = book.GetSheetName(book.GetSheet());
        // A selection of one cell gives a single reference, a larger one its two corners joined by
        // a colon: rows 2 to 5 of columns 1 to 3 give the reference of (2, 1), ":" and that of (5,
        // 3).
        const std::u16string area = book.FormatCellRef(book.GetSelStartRow(), book.GetSelStartCol(), true) +
            (book.GetSelStartRow() == book.GetSelEndRow() && book.GetSelStartCol() == book.GetSelEndCol()
                 ? std::u16string()
                 : u":" + book.FormatCellRef(book.GetSelEndRow(), book.GetSelEndCol(), true));
        refersTo_ = Add(form, "refersTo", "Refers to", new QLineEdit(ToQString(u"=" + sheet + u"!" + area)));
        // Item 0 the workbook, item n sheet n.
        scope_ = Add(form, "scope", "Scope", new QComboBox);
        scope_->addItem("Workbook");
        // Sheets are numbered from 1 and follow the workbook item, so the combo index is itself
        // the scope number that Apply passes on. Another item placed before them, or sorting,
        // would shift every scope.
        for (int32_t s = 1; s <= book.GetNumSheets(); ++s) scope_->addItem(ToQString(book.GetSheetName(s)));
        AddButtons();
    }

protected:
    void Apply() override
    {
        // Both texts go on as typed, without a check here; if DefineName raises EGridError, the
        // dialog stays open with them.
        book_.DefineName(FromQString(name_->text()), FromQString(refersTo_->text()), scope_->currentIndex());
    }

private:
    QLineEdit* name_;
    QLineEdit* refersTo_;
    QComboBox* scope_;
};

// Margins show in centimetres, as the program's own page setup shows them. A value the user did
// not change is not written back: confirming the dialog as it came changes nothing.
class PrintSetupDialog : public TGridDialog {
public:
    PrintSetupDialog(TGridWorkbook& book, QWidget* parent) : TGridDialog(book, parent)
    {
        setWindowTitle("Page Setup");
        auto* form = new QFormLayout(this);
        header_ = Add(form, "header", "Header", HeaderBox(book.GetPrintHeader()));
        footer_ = Add(form, "footer", "Footer", HeaderBox(book.GetPrintFooter()));
        // Read back from the box rather than from the workbook: HeaderBox may have cut a long
        // text, and comparing with the full one would make an untouched header look edited.
        shownHeader_ = header_->text();
        shownFooter_ = footer_->text();
        // Left, right, top, bottom: this order is shared by the names, the labels, margins_,
        // shownCm_ and the setter table in Apply. They are matched by index alone, so a change to
        // one must be made in all.
        const double inches[] = {book.GetPrintLeftMargin(), book.GetPrintRightMargin(), book.GetPrintTopMargin(),
                                 book.GetPrintBottomMargin()};
        const char* names[] = {"leftMargin", "rightMargin", "topMargin", "bottomMargin"};
        const char* labels[] = {"Left margin (cm)", "Right margin (cm)", "Top margin (cm)", "Bottom margin (cm)"};
        for (size_t i = 0; i < 4; ++i) {
            margins_[i] =
                Add(form, names[i], labels[i], DoubleBox(0, kMaxPrintMargin * kCmPerInch, inches[i] * kCmPerInch, 2));
            // Keeps the value after rounding to two decimals. A margin of 0.7 inch is 1.778 cm and
            // shows as 1.78; compared with 1.778 it would seem changed, and writing it back would
            // store about 0.7008 inch.
            shownCm_[i] = margins_[i]->value();
        }
        gridLines_ = Add(form, "gridLines", "Grid lines", Check(book.GetPrintGridLines()));
        rowHeading_ = Add(form, "rowHeading", "Row headings", Check(book.GetPrintRowHeading()));
        colHeading_ = Add(form, "colHeading", "Column headings", Check(book.GetPrintColHeading()));
        hCenter_ = Add(form, "hCenter", "Center horizontally", Check(book.GetPrintHCenter()));
        vCenter_ = Add(form, "vCenter", "Center vertically", Check(book.GetPrintVCenter()));
        landscape_ = Add(form, "landscape", "Landscape", Check(book.GetPrintLandscape()));
        leftToRight_ = Add(form, "leftToRight", "Left to right", Check(book.GetPrintLeftToRight()));
        noColor_ = Add(form, "noColor", "Black and white", Check(book.GetPrintNoColor()));
        int16_t scale = 100;
        bool fit = false;
        int32_t wide = 1, tall = 1;
        book.GetPrintScale(scale, fit, wide, tall);
        scale_ = Add(form, "scale", "Scale (%)", SpinBox(10, 400, scale));
        fit_ = Add(form, "fitToPage", "Fit to pages", Check(fit));
        wide_ = Add(form, "pagesWide", "Pages wide", SpinBox(0, 32767, wide));
        tall_ = Add(form, "pagesTall", "Pages tall", SpinBox(0, 32767, tall));
        AddButtons();
    }

protected:
    void Apply() override
    {
        // The scale is the only value the workbook can refuse: it goes first.
        book_.SetPrintScale(int16_t(scale_->value()), fit_->isChecked(), int16_t(wide_->value()),
                            int16_t(tall_->value()));
        if (header_->text() != shownHeader_) book_.SetPrintHeader(FromQString(header_->text()));
        if (footer_->text() != shownFooter_) book_.SetPrintFooter(FromQString(footer_->text()));
        // Setters in the order of margins_, so that index i writes the margin that box i shows.
        void (TGridWorkbook::*setMargin[])(double) = {
            &TGridWorkbook::SetPrintLeftMargin, &TGridWorkbook::SetPrintRightMargin, &TGridWorkbook::SetPrintTopMargin,
            &TGridWorkbook::SetPrintBottomMargin};
        // An exact comparison of doubles works here, since both sides come from value() of the
        // same box. The upper limit is needed because the box rounds its own maximum to two
        // decimals, so converting it back to inches could land slightly above kMaxPrintMargin.
        for (size_t i = 0; i < 4; ++i)
            if (margins_[i]->value() != shownCm_[i])
                (book_.*setMargin[i])(std::min(kMaxPrintMargin, margins_[i]->value() / kCmPerInch));
        // The check boxes need no comparison with what was shown: a yes or no comes back exactly,
        // with no rounding to guard against.
        book_.SetPrintGridLines(gridLines_->isChecked());
        book_.SetPrintRowHeading(rowHeading_->isChecked());
        book_.SetPrintColHeading(colHeading_->isChecked());
        book_.SetPrintHCenter(hCenter_->isChecked());
        book_.SetPrintVCenter(vCenter_->isChecked());
        book_.SetPrintLandscape(landscape_->isChecked());
        book_.SetPrintLeftToRight(leftToRight_->isChecked());
        book_.SetPrintNoColor(noColor_->isChecked());
    }

private:
    static constexpr double kCmPerInch = 2.54;

    // setMaxLength also cuts a text already in the box, so the constructor must read the shown
    // text after this has returned.
    static QLineEdit* HeaderBox(const std::u16string& text)
    {
        auto* box = new QLineEdit(ToQString(text));
        box->setMaxLength(int(kMaxPrintHeader));
        return box;
    }

    QLineEdit *header_, *footer_;
    QString shownHeader_, shownFooter_;
    std::array<QDoubleSpinBox*, 4> margins_ {};
    std::array<double, 4> shownCm_ {};
    QCheckBox *gridLines_, *rowHeading_, *colHeading_, *hCenter_, *vCenter_, *landscape_, *leftToRight_, *noColor_;
    QSpinBox* scale_;
    QCheckBox* fit_;
    QSpinBox *wide_, *tall_;
};

// Does not read the borders the cells have: it opens with "Unchanged" on all five boxes and black
// as the colour.
class BorderDialog : public TGridDialog {
public:
    BorderDialog(TGridWorkbook& book, QWidget* parent) : TGridDialog(book, parent)
    {
        setWindowTitle("Border");
        auto* form = new QFormLayout(this);
        const char* names[] = {"outline", "left", "right", "top", "bottom"};
        const char* labels[] = {"Outline", "Left", "Right", "Top", "Bottom"};
        for (int i = 0; i < 5; ++i) {
            auto* box = new QComboBox;
            // The item's data, not its position, is the style. This first entry shifts the others
            // by one, so "Thin" sits at index 2 but carries 1, and an untouched side hands over
            // -1.
            box->addItem("Unchanged", -1);
            const char* styles[] = {"None", "Thin", "Medium", "Dashed", "Dotted", "Thick", "Double", "Hair"};
            for (int s = 0; s < 8; ++s) box->addItem(styles[s], s);
            styles_[i] = Add(form, names[i], labels[i], box);
        }
        colour_ = Add(form, "color", "Colour", new QLineEdit("#000000"));
        AddButtons();
    }

protected:
    void Apply() override
    {
        const int32_t c = ColourValue(colour_->text());  // checked before anything changes
        // Index i follows the names in the constructor: outline, left, right, top, bottom.
        auto style = [this](int i) { return int16_t(styles_[i]->currentData().toInt()); };
        // One colour serves all five places, also those whose style is -1.
        book_.SetBorder(style(0), style(1), style(2), style(3), style(4), 0, c, c, c, c, c);
    }

private:
    QComboBox* styles_[5] = {};
    QLineEdit* colour_;
};

class FontDialog : public TGridDialog {
public:
    FontDialog(TGridWorkbook& book, QWidget* parent) : TGridDialog(book, parent)
    {
        setWindowTitle("Font");
        std::u16string name;
        int16_t size = 0;
        bool bold = false, italic = false, underline = false, strike = false, outline = false, shadow = false;
        int32_t colour = 0;
        book.GetFont(name, size, bold, italic, underline, strike, colour, outline, shadow);
        auto* form = new QFormLayout(this);
        name_ = Add(form, "fontName", "Font", new QLineEdit(ToQString(name)));
        size_ = Add(form, "size", "Size (points)", SpinBox(1, 409, size / 20));
        bold_ = Add(form, "bold", "Bold", Check(bold));
        italic_ = Add(form, "italic", "Italic", Check(italic));
        underline_ = Add(form, "underline", "Underline", Check(underline));
        strike_ = Add(form, "strikeOut", "Strikeout", Check(strike));
        colour_ = Add(form, "color", "Colour", new QLineEdit(ColourText(colour)));
        AddButtons();
    }

protected:
    // The colour text is converted while the arguments are evaluated, so a malformed colour stops
    // the call before any font property is set.
    void Apply() override
    {
        book_.SetFont(FromQString(name_->text()), int16_t(size_->value()), bold_->isChecked(), italic_->isChecked(),
                      underline_->isChecked(), strike_->isChecked(), ColourValue(colour_->text()), false, false);
    }

private:
    QLineEdit* name_;
    QSpinBox* size_;
    QCheckBox *bold_, *italic_, *underline_, *strike_;
    QLineEdit* colour_;
};

// The usual number formats, in the codes' own convention, after the workbook's own.
constexpr const char16_t* kUsualNumberFormats[] = {
    u"General",        u"0",          u"0.00",     u"#,##0",   u"#,##0.00", u"#,##0.00 \"zł\"",
    u"#,##0 \"zł\"", u"0%",         u"0.00%",    u"0.00E+00", u"dd.mm.yyyy", u"yyyy-mm-dd",
    u"d mmmm yyyy",   u"hh:mm",      u"hh:mm:ss", u"dd.mm.yyyy hh:mm",        u"@",
};

// The code is typed, and stored, in the format's own convention (a point before the decimals,
// a comma between thousands) whatever the user's locale: that is what every file holds. The
// preview shows the active cell as the code would show it here, with the locale's separators.
class NumberFormatDialog : public TGridDialog {
public:
    NumberFormatDialog(TGridWorkbook& book, QWidget* parent) : TGridDialog(book, parent)
    {
        setWindowTitle("Number Format");
        auto* form = new QFormLayout(this);
        list_ = Add(form, "formats", "Formats", new QListWidget);
        // The workbook's codes keep their order at the top, and a usual code is appended only when
        // the list does not hold it yet: if the workbook already has "0.00", that one is not added
        // again.
        std::vector<std::u16string> codes = book.NumberFormatCodes();
        for (const char16_t* usual : kUsualNumberFormats)
            if (std::find(codes.begin(), codes.end(), usual) == codes.end()) codes.push_back(usual);
        for (const std::u16string& code : codes) list_->addItem(ToQString(code));
        format_ = Add(form, "format", "Format code", new QLineEdit(ToQString(book.GetNumberFormatCode())));
        auto* convention = new QLabel("As files store it: 0.00 and #,##0");
        convention->setObjectName("convention");
        form->addRow(convention);
        preview_ = Add(form, "preview", "Preview", new QLabel);
        // Picking a format only fills the edit field, which stays the single source for the
        // preview and for Apply. The text is empty when the list has no current item, and that
        // must not wipe a typed code.
        QObject::connect(list_, &QListWidget::currentTextChanged, [this](const QString& code) {
            if (!code.isEmpty()) format_->setText(code);
        });
        // Typing and picking both end in a change of this field, so one connection keeps the
        // preview current.
        QObject::connect(format_, &QLineEdit::textChanged, [this] { ShowPreview(); });
        // Selecting the stored code sets the field to the text it already holds, which emits no
        // textChanged; hence the direct ShowPreview call that follows.
        const auto found = list_->findItems(format_->text(), Qt::MatchExactly);
        if (!found.isEmpty()) list_->setCurrentItem(found.front());
        ShowPreview();
        AddButtons();
    }

protected:
    void Apply() override { book_.SetNumberFormatCode(FromQString(format_->text())); }

private:
    // Runs at every keystroke, when a code is often half typed, so an exception ends here as a
    // text in the preview instead of escaping from the signal handler. Nothing is refused at this
    // point; that is left to Apply.
    void ShowPreview()
    {
        int32_t color = 0;
        try {
            preview_->setText(ToQString(book_.PreviewNumberFormat(FromQString(format_->text()), &color)));
        } catch (const std::exception&) {
            preview_->setText(QString::fromStdString(Translated("(invalid code)")));
        }
        // In the colour the code gives, as the cell shows it.
        QPalette shown = palette();
        // Zero means the code gave no colour. The palette is copied afresh from the dialog at each
        // call, so the colour of an earlier code does not linger on the label.
        if (color != 0) {
            const int32_t rgb = book_.GetPaletteEntry(color);
            shown.setColor(QPalette::WindowText, QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF));
        }
        preview_->setPalette(shown);
    }

    QListWidget* list_;
    QLineEdit* format_;
    QLabel* preview_;
};

// Shows the pattern number and both colours from a single GetPattern call and writes them with a
// single SetPattern call.
class PatternDialog : public TGridDialog {
public:
    PatternDialog(TGridWorkbook& book, QWidget* parent) : TGridDialog(book, parent)
    {
        setWindowTitle("Patterns");
        int16_t pattern = 0;
        int32_t fore = 0, back = 0;
        book.GetPattern(pattern, fore, back);
        auto* form = new QFormLayout(this);
        pattern_ = Add(form, "pattern", "Pattern", SpinBox(0, 18, pattern));
        fore_ = Add(form, "foreColor", "Foreground", new QLineEdit(ColourText(fore)));
        back_ = Add(form, "backColor", "Background", new QLineEdit(ColourText(back)));
        AddButtons();
    }

protected:
    void Apply() override
    {
        // Both colours are converted before SetPattern is entered, so an error in either one
        // leaves the pattern untouched too.
        book_.SetPattern(int16_t(pattern_->value()), ColourValue(fore_->text()), ColourValue(back_->text()));
    }

private:
    QSpinBox* pattern_;
    QLineEdit *fore_, *back_;
};

// The object the object dialogs work on: the first selected. Without one no dialog opens, and
// whoever asked for it shows the message: in the program's language, as the dialogs would.
int32_t SelectedObject(const TGridWorkbook& book)
{
    if (book.SelectedObjects().empty()) throw EGridError(Translated("No object is selected"));
    return book.SelectedObjects().front();
}

// id_ is set before the constructor's body runs, so with nothing selected SelectedObject throws
// before any control exists. The id is kept, and Apply names that object whatever is selected by
// then.
class ObjectNameDialog : public TGridDialog {
public:
    ObjectNameDialog(TGridWorkbook& book, QWidget* parent) : TGridDialog(book, parent), id_(SelectedObject(book))
    {
        setWindowTitle("Object Name");
        auto* form = new QFormLayout(this);
        name_ = Add(form, "objectName", "Name", new QLineEdit(ToQString(book.GetObjectName(id_))));
        AddButtons();
    }

protected:
    void Apply() override
    {
        const std::u16string name = FromQString(name_->text().trimmed());
        // The text is trimmed first, so a name of blanks alone is refused as well. The message
        // stays in English here because accept translates it.
        if (name.empty()) throw EGridError("The name must not be empty");
        // An unchanged name is not set again.
        if (name != book_.GetObjectName(id_)) book_.SetObjectName(id_, name);
    }

private:
    int32_t id_;
    QLineEdit* name_;
};

// Shows one form for all object types and disables the fields that do not suit the type of the
// object, rather than leaving them out.
class ObjectOptionsDialog : public TGridDialog {
public:
    ObjectOptionsDialog(TGridWorkbook& book, QWidget* parent) : TGridDialog(book, parent), id_(SelectedObject(book))
    {
        setWindowTitle("Object Options");
        const TGridWorkbook::TObjectOptions o = book.GetObjectOptions(id_);
        const int16_t type = book.GetObjectType(id_);
        auto* form = new QFormLayout(this);
        text_ = Add(form, "text", "Text", new QLineEdit(ToQString(o.Text)));
        // A disabled field still holds the object's value. Apply reads it like the others, so the
        // value is handed back and not lost.
        text_->setEnabled(type == goRectangle || type == goButton || type == goCheckBox);
        lineColour_ = Add(form, "lineColour", "Line colour", new QLineEdit(ColourText(o.LineColor)));
        // A negative FillColor means no fill. The box is then clear and the colour field proposes
        // white, ready for when the user ticks it.
        fill_ = Add(form, "fill", "Filled", Check(o.FillColor >= 0));
        fillColour_ = Add(form, "fillColour", "Fill colour",
                          new QLineEdit(ColourText(o.FillColor >= 0 ? o.FillColor : 0xFFFFFF)));
        linkedCell_ = Add(form, "linkedCell", "Cell link", new QLineEdit(ToQString(o.LinkedCell)));
        linkedCell_->setEnabled(type == goCheckBox || type == goComboBox);
        sourceRange_ = Add(form, "sourceRange", "Input range", new QLineEdit(ToQString(o.SourceRange)));
        sourceRange_->setEnabled(type == goComboBox || type == goChart);
        // In the order of the chart kinds.
        chartType_ = Add(form, "chartType", "Chart type", new QComboBox);
        chartType_->addItems({"Column", "Bar", "Line", "Pie", "Area"});
        // The index is used directly as the chart type, here and in Apply, so the order of the
        // items must not change.
        chartType_->setCurrentIndex(o.ChartType);
        chartType_->setEnabled(type == goChart);
        AddButtons();
    }

protected:
    void Apply() override
    {
        // SetObjectOptions takes the whole record, so every field is filled from its control. The
        // colours are converted before the call; an unreadable one leaves the object as it was.
        TGridWorkbook::TObjectOptions o;
        o.Text = FromQString(text_->text());
        o.LineColor = ColourValue(lineColour_->text());
        // The fill colour is parsed only when the box is ticked: with "Filled" off, even a
        // malformed text there does not stop OK.
        o.FillColor = fill_->isChecked() ? ColourValue(fillColour_->text()) : -1;
        o.LinkedCell = FromQString(linkedCell_->text().trimmed());
        o.SourceRange = FromQString(sourceRange_->text().trimmed());
        o.ChartType = chartType_->currentIndex();
        book_.SetObjectOptions(id_, o);
    }

private:
    int32_t id_;
    QLineEdit* text_;
    QLineEdit* lineColour_;
    QComboBox* chartType_;
    QCheckBox* fill_;
    QLineEdit* fillColour_;
    QLineEdit* linkedCell_;
    QLineEdit* sourceRange_;
};

}  // namespace

TGridDialog::TGridDialog(TGridWorkbook& book, QWidget* parent) : QDialog(parent), book_(book)
{
}

// The static_cast relies on the derived constructor having installed a QFormLayout on the dialog;
// called before that, it would work on a null or wrong layout. The buttons become the last row
// only if no control is added afterwards.
void TGridDialog::AddButtons()
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->setObjectName("buttons");
    // accept is virtual, so the signal reaches TGridDialog::accept although QDialog::accept is
    // named here.
    QObject::connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    static_cast<QFormLayout*>(layout())->addRow(buttons);
}

// Closes the dialog only after Apply has returned normally. An EGridError becomes a warning under
// the dialog's own title; other exceptions are not caught here.
void TGridDialog::accept()
{
    try {
        Apply();
    } catch (const EGridError& e) {
        Dialogs().MessageBox(this, Translated(e.what()), windowTitle().toStdString(), TMsgIcon::Warning,
                             TMsgButtons::Ok);
        // Leaving without QDialog::accept keeps the dialog open with everything as typed.
        return;
    }
    QDialog::accept();
}

// The caller owns the result, even when a parent is given. A dialog's constructor reads the
// workbook and may throw, in which case no dialog is returned.
std::unique_ptr<TGridDialog> MakeGridDialog(EGridDialog dialog, TGridWorkbook& book, QWidget* parent)
{
    switch (dialog) {
    case EGridDialog::Recalc:
        return std::make_unique<RecalcDialog>(book, parent);
    case EGridDialog::Palette:
        return std::make_unique<PaletteDialog>(book, parent);
    case EGridDialog::ColWidth:
        return std::make_unique<ColWidthDialog>(book, parent);
    case EGridDialog::DefineName:
        return std::make_unique<DefineNameDialog>(book, parent);
    case EGridDialog::PrintSetup:
        return std::make_unique<PrintSetupDialog>(book, parent);
    case EGridDialog::Border:
        return std::make_unique<BorderDialog>(book, parent);
    case EGridDialog::Font:
        return std::make_unique<FontDialog>(book, parent);
    case EGridDialog::NumberFormat:
        return std::make_unique<NumberFormatDialog>(book, parent);
    case EGridDialog::Pattern:
        return std::make_unique<PatternDialog>(book, parent);
    case EGridDialog::RowHeight:
        return std::make_unique<RowHeightDialog>(book, parent);
    case EGridDialog::ObjectName:
        return std::make_unique<ObjectNameDialog>(book, parent);
    case EGridDialog::ObjectOptions:
        return std::make_unique<ObjectOptionsDialog>(book, parent);
    }
    // Reached for a value without a case above; RunGridDialog turns the null into an EGridError.
    return nullptr;
}

// Returns a reference to one function shared by the whole process, so assigning to the result
// installs a translation. It is created at the first call and starts empty.
std::function<std::string(const std::string&)>& GridDialogTranslation()
{
    static std::function<std::string(const std::string&)> translation;
    return translation;
}

// Errors from building the dialog pass through to the caller, while a refusal at OK is dealt with
// inside accept.
void RunGridDialog(EGridDialog dialog, TGridWorkbook& book, QWidget* parent)
{
    std::unique_ptr<TGridDialog> d = MakeGridDialog(dialog, book, parent);
    if (!d) throw EGridError("Ta opcja arkusza nie jest jeszcze dostępna");
    // The result is not needed: by the time exec returns, Apply has written the values, or the
    // user has cancelled.
    d->exec();
}

}  // namespace ov::grid
