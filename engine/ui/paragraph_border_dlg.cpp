// The borders and shading dialog: loading the paragraph's own values, the sample, the control
// reactions, and Update.
#include "engine/ui/paragraph_border_dlg.h"

#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>

#include "engine/editor/rich_text.h"
#include "engine/editor/rtf_edit.h"
#include "engine/editor/value_edit.h"
#include "engine/model/attr_table.h"
#include "engine/model/attr_undo.h"
#include "engine/model/colour_text.h"
#include "engine/model/cursor_attr_interface.h"
#include "engine/model/data_collection.h"
#include "engine/model/data_cursor.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/selected_text_attr.h"
#include "engine/model/text_block.h"
#include "engine/ui/color_selector.h"
#include "engine/ui/combo_box.h"
#include "engine/ui/dialog_execute.h"
#include "engine/ui/dialog_undo.h"
#include "platform/qt/qt_canvas.h"

namespace ov {

namespace {

// BorderFlags bits.
constexpr uint32_t kLeft = 1, kTop = 2, kRight = 4, kBottom = 8, kBox = 512;
// BorderType values the form sets.
constexpr int32_t kDoubleLine = 4, kDottedLine = 5;
// A dotted line is drawn one point wide at most.
constexpr int32_t kMaxDottedWidth = 20;
constexpr int32_t kPaletteCells = 16;

// The side attributes in the order left, top, right, bottom.
constexpr int32_t kSideTypes[] = {WPAT::BorderTypeL, WPAT::BorderTypeT, WPAT::BorderTypeR, WPAT::BorderTypeB};
constexpr int32_t kSideWidths[] = {WPAT::BorderWidthL, WPAT::BorderWidthT, WPAT::BorderWidthR, WPAT::BorderWidthB};
constexpr int32_t kSideColors[] = {WPAT::BorderColorL, WPAT::BorderColorT, WPAT::BorderColorR, WPAT::BorderColorB};
constexpr int32_t kSidePaddings[] = {WPAT::PaddingLeft, WPAT::PaddingTop, WPAT::PaddingRight, WPAT::PaddingBottom};

// The sample paints nothing of its own: the form draws it on a canvas over the painter.
class TBorderSample : public QWidget {
public:
    explicit TBorderSample(TWPParagraphBord* form) : QWidget(form), form_(form)
    {
        setObjectName(QStringLiteral("PaintBox1"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        TQtCanvas canvas(painter);
        form_->PaintBox1Paint(canvas);
    }

private:
    TWPParagraphBord* form_;
};

QCheckBox* NewCheck(QWidget* parent, const char* name, const char* text, QRect where)
{
    auto* check = new QCheckBox(QString::fromUtf8(text), parent);
    check->setObjectName(QString::fromLatin1(name));
    check->setTristate(true);
    check->setGeometry(where);
    return check;
}

TWPValueEdit* NewPointEdit(QWidget* parent, const char* name, QRect where)
{
    auto* edit = new TWPValueEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->SetUnitType(euPt);
    // Points only: the unit is not offered for a change.
    edit->AvailableUnits = 0;
    edit->AllowUndefined = true;
    // Widths and distances read from files need not be whole points; their fraction shows, so
    // that the text reads back as the length it was.
    edit->OnFormatValue = [](TWPValueEdit& sender, TWPEditUnit unit, int32_t value, QString& text) {
        if (unit != euPt || value % 20 == 0) return;
        QString number = QString::number(value / 20.0, 'f', 2);
        while (number.endsWith(QLatin1Char('0'))) number.chop(1);
        text = number.replace(QLatin1Char('.'), sender.DecimalSeparator()) + QStringLiteral(" pt");
    };
    edit->setGeometry(where);
    return edit;
}

// Checked, unchecked or grey (leave as is).
bool IsChecked(const QCheckBox* box)
{
    return box->checkState() == Qt::Checked;
}

bool IsUnchecked(const QCheckBox* box)
{
    return box->checkState() == Qt::Unchecked;
}

// What four sides have in common: each side's own value, else the common attribute's; -1 when
// a side has neither or the sides differ.
int32_t CommonSideValue(TWPTextStyle& par, const int32_t (&sides)[4], int32_t common)
{
    int32_t shared = -1;
    if (!par.GetOwnAttr(common, shared)) shared = -1;
    int32_t result = -1;
    for (int i = 0; i < 4; ++i) {
        int32_t value = shared;
        if (!par.GetOwnAttr(sides[i], value)) value = shared;
        if (value < 0 || (i > 0 && value != result)) return -1;
        result = value;
    }
    return result;
}

// Points the cursor's interface at a table cell while the form applies, and back at the caret
// on every way out.
class TCellTarget {
public:
    explicit TCellTarget(TWPCursorCharAttrInterface& caret) : caret_(caret) { }
    ~TCellTarget() { Clear(); }
    TCellTarget(const TCellTarget&) = delete;
    TCellTarget& operator=(const TCellTarget&) = delete;
    void Set(TParagraph* cell)
    {
        caret_.Paragraph = cell;
        caret_.Position = 0;
    }
    void Clear() { caret_.Paragraph = nullptr; }

private:
    TWPCursorCharAttrInterface& caret_;
};

// The paragraph the cursor's interface works on: the caret's, or the table cell that holds it.
TParagraph* TargetParagraph(TWPCustomRtfEdit& editor)
{
    TParagraph* caret = editor.TextCursor().CaretPar();
    TParagraph* cell = caret ? caret->Cell() : nullptr;
    return cell ? cell : caret;
}

}  // namespace

TWPBorderColorButton::TWPBorderColorButton(QWidget* parent, const char* name) : QToolButton(parent)
{
    setObjectName(QString::fromLatin1(name));
    setIconSize(QSize(16, 12));
    SetTag(-1, 0);
}

void TWPBorderColorButton::SetTag(int32_t index, uint32_t rgb)
{
    tag_ = index;
    QPixmap swatch(16, 12);
    if (index < 0 || rgb == kUndefinedColor) {
        // Not set (or the automatic colour): a hollow frame.
        swatch.fill(Qt::transparent);
        QPainter painter(&swatch);
        painter.setPen(index < 0 ? Qt::gray : Qt::black);
        painter.drawRect(0, 0, 15, 11);
    } else {
        swatch.fill(QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF)));
    }
    setIcon(QIcon(swatch));
}

TWPParagraphBord::TWPParagraphBord(TWPCustomAttrDlg* dialog, TWPCustomRtfEdit* editor, QWidget* parent)
    : TWPDialogForm(dialog, "WPParagraphBord", parent), editor_(editor)
{
    setWindowTitle(QStringLiteral("Borders and Shading"));
    setFixedSize(440, 292);

    PaintBox1 = new TBorderSample(this);
    PaintBox1->setGeometry(8, 8, 200, 136);

    btnTop = NewCheck(this, "btnTop", "&Top", {220, 8, 130, 22});
    btnLeft = NewCheck(this, "btnLeft", "&Left", {220, 34, 130, 22});
    btnRight = NewCheck(this, "btnRight", "&Right", {220, 60, 130, 22});
    btnBottom = NewCheck(this, "btnBottom", "&Bottom", {220, 86, 130, 22});
    drBox = NewCheck(this, "drBox", "Draw Bo&x", {220, 112, 130, 22});
    btnTColor = new TWPBorderColorButton(this, "btnTColor");
    btnLColor = new TWPBorderColorButton(this, "btnLColor");
    btnRColor = new TWPBorderColorButton(this, "btnRColor");
    btnBColor = new TWPBorderColorButton(this, "btnBColor");
    int y = 7;
    for (TWPBorderColorButton* button : {btnTColor, btnLColor, btnRColor, btnBColor}) {
        button->setGeometry(360, y, 30, 24);
        y += 26;
    }
    cbxAll = new QToolButton(this);
    cbxAll->setObjectName(QStringLiteral("cbxAll"));
    cbxAll->setText(QStringLiteral("&All"));
    cbxAll->setGeometry(220, 140, 130, 24);
    WPToolButton1 = new TWPBorderColorButton(this, "WPToolButton1");
    WPToolButton1->setGeometry(360, 140, 30, 24);

    vePenWidth = NewPointEdit(this, "vePenWidth", {100, 154, 60, 24});
    veSpace = NewPointEdit(this, "veSpace", {100, 184, 60, 24});
    NewLabel(this, "labWidth", "&Width", vePenWidth)->setGeometry(8, 156, 90, 20);
    NewLabel(this, "labSpace", "&Space", veSpace)->setGeometry(8, 186, 90, 20);
    Ndouble = NewCheck(this, "Ndouble", "Dou&ble Line", {176, 170, 180, 22});
    Dotted = NewCheck(this, "Dotted", "D&otted Line", {176, 196, 180, 22});

    cbxShading = new TWPComboBox(this, cbsBKColor);
    cbxShading->setObjectName(QStringLiteral("cbxShading"));
    cbxShading->DontApplyChanges = true;
    cbxShading->setGeometry(100, 222, 90, 24);
    cpxShadingValue = new TWPValueEdit(this);
    cpxShadingValue->setObjectName(QStringLiteral("cpxShadingValue"));
    cpxShadingValue->SetUnitType(euPercent);
    cpxShadingValue->AvailableUnits = 0;
    cpxShadingValue->AllowUndefined = true;
    cpxShadingValue->SetValue(100);
    cpxShadingValue->setGeometry(196, 222, 70, 24);
    NewLabel(this, "labShading", "S&hading", cbxShading)->setGeometry(8, 224, 90, 20);

    btnUndo = NewButton(this, "btnUndo", "");
    btnUndo->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    btnUndo->setToolTip(QStringLiteral("Undo"));
    btnUndo->setGeometry(8, 258, 32, 26);
    btnUndo->hide();
    btnUpdate = NewButton(this, "btnUpdate", "&Update");
    btnUpdate->setGeometry(150, 258, 90, 26);
    btnOk = NewButton(this, "btnOk", "&Ok");
    btnOk->setDefault(true);
    btnOk->setGeometry(246, 258, 90, 26);
    btnCancel = NewButton(this, "btnCancel", "Cancel");
    btnCancel->setGeometry(342, 258, 90, 26);

    for (QCheckBox* box : {btnTop, btnLeft, btnRight, btnBottom, drBox})
        connect(box, &QCheckBox::stateChanged, this, [this] { Changed(); });
    connect(Dotted, &QCheckBox::stateChanged, this, [this] { DottedClick(); });
    connect(Ndouble, &QCheckBox::stateChanged, this, [this] { DoubleClick(); });
    for (TWPValueEdit* edit : {vePenWidth, veSpace, cpxShadingValue})
        edit->OnChange = [this](TWPValueEdit&) { Changed(); };
    connect(cbxShading, &QComboBox::currentIndexChanged, this, [this] { Changed(); });
    for (TWPBorderColorButton* button : {btnTColor, btnLColor, btnRColor, btnBColor, WPToolButton1})
        connect(button, &QToolButton::clicked, this, [this, button] { PickColor(button); });
    connect(cbxAll, &QToolButton::clicked, this, [this] { AllSidesClick(); });
    connect(btnUpdate, &QPushButton::clicked, this, [this] { Update(); });
    connect(btnUndo, &QPushButton::clicked, this, [this] { UndoClick(); });
    connect(btnOk, &QPushButton::clicked, this, [this] {
        Update();
        accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TWPCustomRtfEdit* TWPParagraphBord::Editor() const
{
    return static_cast<TWPCustomRtfEdit*>(editor_.data());
}

void TWPParagraphBord::showEvent(QShowEvent* event)
{
    TWPDialogForm::showEvent(event);
    // Loaded at the first show only: coming back from the colour picker keeps the user's choices.
    if (!loaded_) {
        loaded_ = true;
        Load();
    }
}

void TWPParagraphBord::Load()
{
    reacting_ = true;
    for (QCheckBox* box : {btnTop, btnLeft, btnRight, btnBottom, drBox, Ndouble, Dotted})
        box->setCheckState(Qt::PartiallyChecked);
    for (TWPBorderColorButton* button : {btnTColor, btnLColor, btnRColor, btnBColor}) button->SetTag(-1, 0);
    vePenWidth->SetUndefined(true);
    veSpace->SetUndefined(true);
    cpxShadingValue->SetUndefined(true);
    vePenWidth->setEnabled(true);
    TWPCustomRtfEdit* editor = Editor();
    drBox->setVisible(!editor || !editor->InTable());
    if (auto* rich = dynamic_cast<TWPCustomRichText*>(editor)) cbxShading->SetEditor(rich);
    cbxShading->SetComboBoxStyle(cbsBKColor);
    cbxShading->setCurrentIndex(-1);
    if (editor && editor->Memo().HasData()) {
        // A selection shows what all its paragraphs share, so that what the user leaves alone
        // stays as each paragraph has it.
        TWPSelectedTextAttrInterface& selected = editor->TextCursor().SelectedAttr();
        if (editor->HasSelection() && selected.Refresh(false))
            LoadFrom(*selected.ParAttrs, false);
        else if (TParagraph* par = TargetParagraph(*editor))
            LoadFrom(*par, true);
    }
    reacting_ = false;
    PaintBox1->update();
}

void TWPParagraphBord::LoadFrom(TWPTextStyle& par, bool whole)
{
    int32_t flags = 0;
    if (par.GetOwnAttr(WPAT::BorderFlags, flags)) {
        btnTop->setCheckState(flags & kTop ? Qt::Checked : Qt::Unchecked);
        btnLeft->setCheckState(flags & kLeft ? Qt::Checked : Qt::Unchecked);
        btnRight->setCheckState(flags & kRight ? Qt::Checked : Qt::Unchecked);
        btnBottom->setCheckState(flags & kBottom ? Qt::Checked : Qt::Unchecked);
        // A paragraph that is a box of its own says so: the box stays as it is on OK.
        drBox->setCheckState(flags & kBox ? Qt::Checked : Qt::Unchecked);
        const int32_t type = par.GetOwnAttrDef(WPAT::BorderType, 0);
        if (type == kDottedLine) Dotted->setCheckState(Qt::Checked);
        else if (type == kDoubleLine) Ndouble->setCheckState(Qt::Checked);
        // A width or distance shows only when all four sides have it, whether from their own
        // attribute or the common one: applying a shown value gives it to every side.
        const int32_t width = CommonSideValue(par, kSideWidths, WPAT::BorderWidth);
        if (width >= 0) vePenWidth->SetValue(width);
        const int32_t space = CommonSideValue(par, kSidePaddings, WPAT::PaddingAll);
        if (space >= 0) veSpace->SetValue(space);
        if (IsChecked(Dotted)) vePenWidth->setEnabled(false);
    }
    int32_t colour = 0;
    if (par.GetOwnAttr(WPAT::FGColor, colour) && colour != 0) cbxShading->SelectValue(colour);
    else if (par.GetOwnAttr(WPAT::BGColor, colour) && colour != 0) cbxShading->SelectValue(colour);
    else if (whole) cbxShading->SelectValue(0);
    int32_t shading = 0;
    if (par.GetOwnAttr(WPAT::ShadingValue, shading)) cpxShadingValue->SetValue(shading);
}

uint32_t TWPParagraphBord::PaletteColor(int32_t index) const
{
    TWPCustomRtfEdit* editor = Editor();
    if (!editor || !editor->Memo().HasData() || !editor->RTFData()->Props()) return kUndefinedColor;
    return editor->RTFData()->Props()->GetColor(index);
}

int32_t TWPParagraphBord::ShadingIndex() const
{
    if (cbxShading->currentIndex() < 0) return -1;
    bool number = false;
    const int32_t index = cbxShading->currentText().trimmed().toInt(&number);
    return number ? index : -1;
}

void TWPParagraphBord::PaintBox1Paint(TCanvas& canvas) const
{
    const int32_t boxWidth = PaintBox1->width(), boxHeight = PaintBox1->height();
    canvas.Brush().Color = clWhite;
    canvas.Brush().Style = bsSolid;
    canvas.Pen() = TPen{};
    canvas.FillRect({0, 0, boxWidth, boxHeight});

    TColor shade = clWhite;
    const int32_t index = ShadingIndex();
    if (index > 0) {
        const uint32_t rgb = PaletteColor(index);
        if (rgb != kUndefinedColor) {
            shade = rgb;
            if (!cpxShadingValue->Undefined())
                shade = ShadeColor(rgb, const_cast<TWPValueEdit*>(cpxShadingValue)->Value());
        }
    }
    canvas.Pen().Color = shade;
    canvas.Brush().Color = shade;
    canvas.Font().Color = shade ^ 0xFFFFFF;
    canvas.Font().Height = 14;

    const std::u16string text = u"  Test  ";
    const int32_t h = canvas.TextHeight(u"Ag");
    const int32_t w = canvas.TextWidth(text);
    const int32_t d = veSpace->Undefined() ? 0 : const_cast<TWPValueEdit*>(veSpace)->Value() / 20;
    const int32_t top = (boxHeight - h - 2 * d) / 2;
    const int32_t left = (boxWidth - w - 2 * d) / 2;
    const int32_t right = left + w + 2 * d, bottom = top + h + 2 * d;
    canvas.Rectangle(left, top, right, bottom);
    canvas.TextOut((boxWidth - w) / 2, top + d, text);

    const int32_t penWidth = vePenWidth->Undefined() ? 0 : const_cast<TWPValueEdit*>(vePenWidth)->Value() / 20;
    canvas.Pen().Style = IsChecked(Dotted) ? psDot : psSolid;
    canvas.Pen().Width = penWidth;
    // The second line of a double border lies outside the first and reaches past its ends.
    const int32_t g = penWidth + 2;
    const bool twice = IsChecked(Ndouble);
    struct Side {
        const QCheckBox* box;
        const TWPBorderColorButton* colour;
        TPoint from, to, outward;
    };
    const Side sides[] = {
        {btnTop, btnTColor, {left, top}, {right, top}, {0, -1}},
        {btnLeft, btnLColor, {left, top}, {left, bottom}, {-1, 0}},
        {btnRight, btnRColor, {right, top}, {right, bottom}, {1, 0}},
        {btnBottom, btnBColor, {left, bottom}, {right, bottom}, {0, 1}},
    };
    for (const Side& s : sides) {
        if (!IsChecked(s.box)) continue;
        const uint32_t rgb = s.colour->Tag() >= 1 ? PaletteColor(s.colour->Tag()) : kUndefinedColor;
        canvas.Pen().Color = rgb != kUndefinedColor ? rgb : clBlack;
        canvas.MoveTo(s.from.X, s.from.Y);
        canvas.LineTo(s.to.X, s.to.Y);
        if (!twice) continue;
        // Along the side the line grows by g at both ends; across it, it moves out by g.
        const int32_t alongX = s.outward.X == 0 ? g : 0, alongY = s.outward.Y == 0 ? g : 0;
        canvas.MoveTo(s.from.X + s.outward.X * g - alongX, s.from.Y + s.outward.Y * g - alongY);
        canvas.LineTo(s.to.X + s.outward.X * g + alongX, s.to.Y + s.outward.Y * g + alongY);
    }
}

void TWPParagraphBord::Changed()
{
    if (!reacting_) PaintBox1->update();
}

void TWPParagraphBord::DottedClick()
{
    if (reacting_) return;
    reacting_ = true;
    if (IsChecked(Dotted)) {
        Ndouble->setCheckState(Qt::PartiallyChecked);
        if (!vePenWidth->Undefined() && vePenWidth->Value() > kMaxDottedWidth)
            vePenWidth->SetValue(kMaxDottedWidth);
        vePenWidth->setEnabled(false);
    } else {
        vePenWidth->setEnabled(true);
    }
    reacting_ = false;
    Changed();
}

void TWPParagraphBord::DoubleClick()
{
    if (reacting_) return;
    reacting_ = true;
    if (IsChecked(Ndouble)) {
        Dotted->setCheckState(Qt::PartiallyChecked);
        vePenWidth->setEnabled(true);
    }
    reacting_ = false;
    Changed();
}

void TWPParagraphBord::AllSidesClick()
{
    reacting_ = true;
    const Qt::CheckState state = IsChecked(btnTop) ? Qt::Unchecked : Qt::Checked;
    for (QCheckBox* box : {btnTop, btnLeft, btnRight, btnBottom}) box->setCheckState(state);
    reacting_ = false;
    Changed();
}

void TWPParagraphBord::PickColor(TWPBorderColorButton* button)
{
    int32_t index = -1;
    if (!PickPaletteColor(this, button, Editor(), index)) return;
    // A cancelled picker, or a place below the cells, changes nothing.
    if (index < 0 || index >= kPaletteCells) return;
    if (button == WPToolButton1) {
        for (TWPBorderColorButton* side : {btnTColor, btnLColor, btnRColor, btnBColor})
            side->SetTag(index, PaletteColor(index));
    }
    button->SetTag(index, PaletteColor(index));
    Changed();
}

bool TWPParagraphBord::WriteTo(TWPAbstractCharAttrInterface& target)
{
    bool spaced = false;
    // No entry chosen (a selection of different shadings) leaves the shading colours alone.
    const int32_t shading = ShadingIndex();
    if (shading > 0) {
        target.SetParAttr(WPAT::BGColor, shading);
        target.SetParAttr(WPAT::FGColor, shading);
    } else if (shading == 0) {
        target.DeleteParAttr(WPAT::BGColor);
        target.DeleteParAttr(WPAT::FGColor);
        target.DeleteParAttr(WPAT::ShadingValue);
    }
    if (!cpxShadingValue->Undefined()) target.SetParAttr(WPAT::ShadingValue, cpxShadingValue->Value());

    if (!veSpace->Undefined()) {
        const int32_t space = veSpace->Value();
        target.DeleteParAttr(WPAT::PaddingAll);
        for (int32_t id : kSidePaddings) target.SetParAttr(id, space);
        spaced = true;
    }

    uint32_t on = 0, off = 0;
    const std::pair<QCheckBox*, uint32_t> bits[] = {
        {btnTop, kTop}, {btnLeft, kLeft}, {btnBottom, kBottom}, {btnRight, kRight}, {drBox, kBox}};
    for (const auto& [box, bit] : bits) {
        if (IsChecked(box)) on |= bit;
        else if (IsUnchecked(box)) off |= bit;
    }
    // The hidden box choice in a table cell stays as it is.
    if (drBox->isHidden()) on &= ~kBox, off &= ~kBox;

    // A chosen line kind, or one taken away, holds for every side: a side's own kind would
    // otherwise keep showing.
    const bool bothGrey = !IsChecked(Ndouble) && !IsUnchecked(Ndouble) && !IsChecked(Dotted) && !IsUnchecked(Dotted);
    if (!bothGrey) {
        target.DeleteParAttr(WPAT::BorderType);
        for (int32_t id : kSideTypes) target.DeleteParAttr(id);
    }
    if (IsChecked(Ndouble)) target.SetParAttr(WPAT::BorderType, kDoubleLine);
    else if (IsChecked(Dotted)) target.SetParAttr(WPAT::BorderType, kDottedLine);

    if (!vePenWidth->Undefined()) {
        const int32_t width = vePenWidth->Value();
        for (int32_t id : kSideWidths) target.DeleteParAttr(id);
        target.SetParAttr(WPAT::BorderWidth, width);
    }

    if (off) target.ClearParAttrBits(WPAT::BorderFlags, off);
    if (on) target.SetParAttrBits(WPAT::BorderFlags, on);

    const int32_t colours[] = {btnLColor->Tag(), btnTColor->Tag(), btnRColor->Tag(), btnBColor->Tag()};
    if (colours[0] == colours[1] && colours[0] == colours[2] && colours[0] == colours[3]) {
        if (colours[0] >= 0) {
            for (int32_t id : kSideColors) target.DeleteParAttr(id);
            target.SetParAttr(WPAT::BorderColor, colours[0]);
        }
    } else {
        for (int i = 0; i < 4; ++i)
            if (colours[i] >= 0) target.SetParAttr(kSideColors[i], colours[i]);
    }
    return spaced;
}

void TWPParagraphBord::Update()
{
    TWPCustomRtfEdit* editor = Editor();
    if (!editor || !editor->Memo().HasData()) return;
    TWPRTFDataBlock* active = editor->ActiveTextBlock();
    bool fullReformat = active && active->Kind() != wpIsBody;
    {
        TWPRTFDataCursor& cursor = editor->TextCursor();
        const bool selection = editor->HasSelection();
        TWPAbstractCharAttrInterface& target =
            selection ? static_cast<TWPAbstractCharAttrInterface&>(cursor.SelectedAttr()) : cursor.CursorAttr();
        // One step, none when the values written are those the document had; the change
        // marks the document changed.
        TWPDialogChange change(*editor);
        // The cursor's interface works on the cell that holds the caret; the cell's attributes
        // are recorded for undo once, as the interface records only the caret's paragraph.
        TCellTarget cellTarget(cursor.CursorAttr());
        if (!selection) {
            TParagraph* cell = TargetParagraph(*editor);
            if (cell && cell != cursor.CaretPar()) {
                if (IWPUndoRecorder* recorder = AttrUndoRecorder(cursor))
                    recorder->RecordUndo(*cell, kUndoActionParAttrs, kUndoChangeAttributes);
                cellTarget.Set(cell);
            }
        }
        target.BeginUpdate();
        if (WriteTo(target)) fullReformat = true;
        cellTarget.Clear();
        target.EndUpdate();
    }

    if (fullReformat) {
        // A distance in a cell changes the heights of its row and the table below it.
        if (TParagraph* table = editor->ActiveTable())
            for (TParagraph* p = table->FirstChild(); p && table->IsAncestorOf(p); p = p->NextInTree())
                if (!p->HasChildren()) p->SetOwnState(wpps::NeedsReformat, true);
        editor->ReformatAll(true, true);
    } else {
        editor->DelayedReformat();
    }
    // Applied: cancelling now must not pretend the document is as it was.
    DocumentChanged = true;
    ShowUndo();
}

void TWPParagraphBord::ShowUndo()
{
    TWPCustomRtfEdit* editor = Editor();
    btnUndo->setVisible(editor && editor->CanUndo());
}

void TWPParagraphBord::UndoClick()
{
    if (TWPCustomRtfEdit* editor = Editor()) editor->Undo();
    ShowUndo();
}

bool TWPParagraphBorderDlg::Execute()
{
    TWPDialogSteps steps;
    // The dialog neither records nor restores the modified flag: "Update" changes the
    // document before the form closes, and only a change marks it.
    steps.StartChange = false;
    steps.RestoreModified = false;
    steps.MakeForm = [this](TWPCustomRtfEdit* editor) {
        auto form = std::make_unique<TWPParagraphBord>(this, editor);
        if (AutoUpdate) form->btnUpdate->hide();
        return std::unique_ptr<TWPDialogForm>(std::move(form));
    };
    const bool ok = ExecuteAttrDialog(*this, steps);
    // Whatever the result, the editor shows the document as it now is.
    if (TWPCustomRtfEdit* editor = DialogEditor(*this)) editor->viewport()->update();
    return ok;
}

}  // namespace ov
