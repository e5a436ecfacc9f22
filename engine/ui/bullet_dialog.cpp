// The bullets dialog: the tiles of the document's numbering styles, choosing one for the
// paragraphs, and adding and editing styles.
#include "engine/ui/bullet_dialog.h"

#include "engine/editor/rich_text.h"
#include "engine/editor/rtf_edit.h"
#include "engine/editor/set_mode_control.h"
#include "engine/model/attr_table.h"
#include "engine/model/data_collection.h"
#include "engine/model/data_cursor.h"
#include "engine/model/number_styles.h"
#include "engine/model/symbol_font_text.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/style_collection.h"
#include "engine/ui/bullet_style_dialog.h"
#include "engine/ui/dialog_execute.h"
#include "engine/ui/dialog_undo.h"
#include "engine/ui/symbol_dialog.h"
#include "platform/gfx/color.h"
#include "platform/qt/qt_canvas.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace ov {

namespace {

// Shows the numbering styles as tiles on three pages and writes the chosen one to the paragraphs.
// BuildTiles makes the tiles when the form is first shown, SelectCurrent marks the active
// paragraph's style, and the Selected flags then carry the choice until Apply reads them. Adding
// or editing a style changes the document's collection at once, before OK, so RecordStyles must
// run ahead of it to keep the old state for undo. Apply and RecordStyles share one
// TWPDialogChange, which done releases however the form closes.
constexpr int32_t kNumberIndent = 360;

bool IsBulletKind(TWPNumberStyle s)
{
    return s == wp_bullet || s == wp_circle || s == wp_unicode || s == wp_char;
}

// The range test relies on the enumerators from wp_1 to wp_a standing together. A style that
// neither this nor IsBulletKind accepts gets no tile on the first two pages.
bool IsNumberKind(TWPNumberStyle s)
{
    return s == wp_none || (s >= wp_1 && s <= wp_a) || s == wp_01;
}

// Whether a paragraph the form writes to (the selected ones, else the caret's) is numbered now:
// "no numbering" changes only those, so that OK records no step that changes nothing.
bool AnyNumbered(TWPCustomRtfEdit& editor, TWPRTFNumberStyleCollection& styles)
{
    std::vector<TParagraph*> pars;
    if (editor.HasSelection()) pars = editor.TextCursor().GetSelectedParagraphs(false, false);
    if (pars.empty())
        if (TParagraph* par = editor.ActiveParagraph()) pars.push_back(par);
    for (TParagraph* par : pars) {
        int32_t level = 0;
        bool isOutline = false;
        if (styles.GetNumberingFor(*par, level, isOutline) != nullptr) return true;
    }
    return false;
}

QScrollArea* NewPage(QTabWidget* tabs, const char* name, const char* caption, QWidget*& page)
{
    page = new QWidget;
    page->setObjectName(QString::fromLatin1(name));
    auto* box = new QScrollArea(page);
    box->setObjectName(QString::fromLatin1(name) + QStringLiteral("Box"));
    // The inner widget must not follow the size of the box, because PlaceTiles sets it to the
    // extent of the tiles and the box scrolls over it.
    box->setWidgetResizable(false);
    box->setWidget(new QWidget);
    box->setFrameShape(QFrame::NoFrame);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box);
    tabs->addTab(page, QString::fromLatin1(caption));
    return box;
}

QAction* NewItem(QMenu* menu, const char* name, const char* caption)
{
    QAction* item = menu->addAction(QString::fromLatin1(caption));
    item->setObjectName(QString::fromLatin1(name));
    return item;
}

}  // namespace

// --- the tile ---

TWPBulletDialogBtn::TWPBulletDialogBtn(TWPBulletDialog* owner, QWidget* page, TWPRTFNumberingStyle* style)
    : QWidget(nullptr), owner_(owner), page_(page), style_(style)
{
    // A null style makes this the tile for no numbering. The widget starts without a parent;
    // BuildTiles puts it into the scroll box of its page.
    setFixedSize(kWidth, kHeight);
    setFocusPolicy(Qt::StrongFocus);
}

void TWPBulletDialogBtn::Paint(TCanvas& canvas) const
{
    const int32_t w = kWidth, h = kHeight;
    canvas.Brush().Style = bsSolid;
    canvas.Brush().Color = clWhite;
    canvas.Pen().Width = 3;
    canvas.Pen().Style = psSolid;
    canvas.Pen().Color = Selected ? RGB(0, 0, 128) : clBtnFace;
    // The frame is drawn one pixel in, so that its pen of width 3 stays within the tile; the inner
    // area begins at 3, just past it.
    canvas.Rectangle(1, 1, w - 1, h - 1);
    canvas.Pen().Width = 1;
    const TRect inner{3, 3, w - 3, h - 3};
    if (style_) {
        // The height is shared by three sample rows. For a height of 80, say, a row takes 24 and
        // the rows start at 4, 28 and 52.
        const int32_t l = (h - 8) / 3;
        std::string font = style_->Font();
        // A symbol font's codes ("l" of Wingdings) are drawn as the characters they stand for
        // (●), as the document shows them: the font itself is seldom installed.
        const TSymbolFace face = SymbolFaceOf(font);
        // The text is converted to ordinary characters below, so the symbol font must not be used
        // for it; the empty name leads to Arial.
        if (face != TSymbolFace::None) font.clear();
        canvas.Font().Name = font.empty() ? std::string("Arial") : font;
        canvas.Font().SetSize(11);
        const uint32_t colour = style_->TextStyle().GetColorAttr(WPAT::CharColor);
        canvas.Font().Color = colour == 0x1FFFFFFF ? clWindowText : colour;
        canvas.SetBkMode(TRANSPARENT);
        for (int32_t i = 0; i < 3; ++i) {
            canvas.Pen().Color = clBtnFace;
            canvas.MoveTo(20, 4 + i * l + l / 2);
            canvas.LineTo(w - 6, 4 + i * l + l / 2);
            std::u16string text;
            // The rows show the style's text for the numbers 1, 2 and 3, each in front of a line
            // that stands for the paragraph.
            style_->GetNumberString(i + 1, text);
            canvas.TextOut(inner.Left + 2, 4 + i * l, SymbolTextToUnicode(face, text));
        }
    } else {
        canvas.Pen().Color = clBtnShadow;
        canvas.MoveTo(inner.Left, inner.Top);
        canvas.LineTo(inner.Right, inner.Bottom);
        canvas.MoveTo(inner.Right, inner.Top);
        canvas.LineTo(inner.Left, inner.Bottom);
    }
    if (Focused) {
        // A solid brush would fill the rectangle and cover what was drawn before; the clear one
        // leaves only the dotted outline.
        canvas.Brush().Style = bsClear;
        canvas.Pen().Style = psDot;
        canvas.Pen().Color = clBlack;
        canvas.Rectangle(inner.Left + 1, inner.Top + 1, inner.Right - 1, inner.Bottom - 1);
        canvas.Pen().Style = psSolid;
    }
}

void TWPBulletDialogBtn::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    TQtCanvas canvas(painter);
    Paint(canvas);
}

void TWPBulletDialogBtn::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    // Only the left button changes the selection; the right one opens the menu and leaves the
    // marks alone.
    if (event->button() == Qt::LeftButton) owner_->TileClicked(this);
    else if (event->button() == Qt::RightButton) owner_->TileMenu(this, event->globalPosition().toPoint());
}

void TWPBulletDialogBtn::keyPressEvent(QKeyEvent* event)
{
    // TileClicked toggles, so a held key would flip the tile with each repeat; repeats go to the
    // base class instead.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        owner_->TileClicked(this);
        return;
    }
    QWidget::keyPressEvent(event);
}

void TWPBulletDialogBtn::focusInEvent(QFocusEvent* event)
{
    Focused = true;
    update();
    QWidget::focusInEvent(event);
}

void TWPBulletDialogBtn::focusOutEvent(QFocusEvent* event)
{
    Focused = false;
    update();
    QWidget::focusOutEvent(event);
}

// --- the form ---

TWPBulletDialog::TWPBulletDialog(TWPCustomAttrDlg* dialog, TWPCustomRtfEdit* editor)
    : TWPDialogForm(dialog, "WPBulletDialog"), editor_(editor)
{
    setWindowTitle(QStringLiteral("Bullets"));
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    BulletBox = NewPage(PageControl, "Bullets", "Bullets", Bullets);
    NumberBox = NewPage(PageControl, "Numbers", "Numbers", Numbers);
    OutlineBox = NewPage(PageControl, "Outline", "Outline", Outline);

    btnOk = new QPushButton(QStringLiteral("&Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = NewButton(this, "btnCancel", "Cancel");
    btnAdd = NewButton(this, "btnAdd", "Add");
    AddPopup = new QMenu(this);
    AddPopup->setObjectName(QStringLiteral("AddPopup"));
    NewBulletItem = NewItem(AddPopup, "NewBullet", "New Bullet");
    NewNumberItem = NewItem(AddPopup, "NewNumber", "New Number");
    NewOutlineItem = NewItem(AddPopup, "NewOutline", "New Outline");
    NewOutlineItem->setVisible(false);
    EditPopup = new QMenu(this);
    EditPopup->setObjectName(QStringLiteral("EditPopup"));
    EditItem = NewItem(EditPopup, "EditItem", "Edit");

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnAdd);
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl, 1);
    layout->addLayout(buttons);
    resize(420, 330);

    // OK goes through Apply and not straight to accept, because Apply decides whether the form
    // ends as accepted or rejected.
    connect(btnOk, &QPushButton::clicked, this, [this] { Apply(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnAdd, &QPushButton::clicked, this, [this] { AddPopup->popup(btnAdd->mapToGlobal(QPoint(0, btnAdd->height()))); });
    // The menus' entries run once their menu is gone, so a dialog they open is the modal one.
    connect(NewBulletItem, &QAction::triggered, this, [this] { QMetaObject::invokeMethod(this, [this] { NewBullet(); }, Qt::QueuedConnection); });
    connect(NewNumberItem, &QAction::triggered, this, [this] { QMetaObject::invokeMethod(this, [this] { NewNumber(); }, Qt::QueuedConnection); });
    connect(NewOutlineItem, &QAction::triggered, this, [this] { PageControl->setCurrentWidget(Outline); });
    connect(EditItem, &QAction::triggered, this, [this] {
        // The tile is read when the queued call runs, not when the connection is made; TileMenu
        // has stored it by then.
        QMetaObject::invokeMethod(this, [this] { EditStyle(menuTile_); }, Qt::QueuedConnection);
    });
}

TWPCustomRtfEdit* TWPBulletDialog::Editor() const
{
    // Null when there is no editor; the methods here test for that before using it.
    return static_cast<TWPCustomRtfEdit*>(editor_.data());
}

TWPRTFNumberStyleCollection* TWPBulletDialog::Styles() const
{
    TWPCustomRtfEdit* editor = Editor();
    // The tests run from the outside in: the editor, then its data, and only then the properties
    // reached through that data. Callers take null as a document without numbering styles.
    if (!editor || !editor->Memo().HasData() || !editor->RTFData()->Props()) return nullptr;
    return &editor->RTFData()->Props()->NumberStyles();
}

void TWPBulletDialog::BuildTiles()
{
    // The selection marks go with the old tiles and are not carried over to the new ones.
    for (TWPBulletDialogBtn* tile : tiles_) delete tile;
    tiles_.clear();
    TWPRTFNumberStyleCollection* styles = Styles();
    auto add = [this](QWidget* page, TWPRTFNumberingStyle* style) {
        QScrollArea* box = page == Bullets ? BulletBox : page == Numbers ? NumberBox : OutlineBox;
        auto* tile = new TWPBulletDialogBtn(this, page, style);
        tile->setParent(box->widget());
        // Qt does not show a child that is added to a parent already visible, so after a rebuild
        // in the open form the tiles would stay hidden without this.
        tile->show();
        tiles_.push_back(tile);
    };
    // These tiles offer "no numbering" on each page. They share the null style, so they are marked
    // and cleared together.
    add(Bullets, nullptr);
    add(Numbers, nullptr);
    const int32_t count = styles ? styles->Count() : 0;
    for (int32_t i = 0; i < count; ++i) {
        TWPRTFNumberingStyle* n = styles->Item(i);
        // Styles with a group are left for the outline page.
        if (n->Group != 0) continue;
        // A bullet with neither text before nor after has nothing to show in a tile.
        if (IsBulletKind(n->Style()) && (!n->TextB().empty() || !n->TextA().empty())) add(Bullets, n);
    }
    for (int32_t i = 0; i < count; ++i) {
        TWPRTFNumberingStyle* n = styles->Item(i);
        if (n->Group == 0 && IsNumberKind(n->Style())) add(Numbers, n);
    }
    // The group is looked up only when outlines are wanted and a collection exists; without an
    // outline the tab is hidden and gets no tiles.
    const bool outline = !HideOutline && styles && styles->SelectOutlineGroup(1) > 0;
    PageControl->setTabVisible(PageControl->indexOf(Outline), outline);
    if (outline) {
        add(Outline, nullptr);
        for (int32_t level = 1; level <= 9; ++level)
            if (TWPRTFNumberingStyle* n = styles->GetOutlineLevel(level)) add(Outline, n);
    }
    for (QWidget* page : {Bullets, Numbers, Outline}) PlaceTiles(page);
}

void TWPBulletDialog::PlaceTiles(QWidget* page)
{
    QScrollArea* box = page == Bullets ? BulletBox : page == Numbers ? NumberBox : OutlineBox;
    // A hidden page has no size of its own yet: it takes the shown one's.
    const int32_t width = std::max(box->width(), PageControl->currentWidget() ? PageControl->currentWidget()->width() : 0);
    int32_t x = 2, y = 2, bottom = 0;
    for (TWPBulletDialogBtn* tile : TilesOf(page)) {
        // A tile that would pass the right edge, less 30 pixels, starts a new row; x > 2 keeps the
        // first tile of a row in place however narrow the box is. With tiles 100 wide, a step of
        // 110 and a width of 400, say, tiles stand at 2, 112 and 222, and the fourth wraps because
        // 332 + 100 is more than 370.
        if (x + TWPBulletDialogBtn::kWidth > width - 30 && x > 2) {
            x = 2;
            y += kStepY;
        }
        tile->move(x, y);
        bottom = y + TWPBulletDialogBtn::kHeight;
        x += kStepX;
    }
    box->widget()->resize(std::max(width - 20, 0), bottom + 2);
}

std::vector<TWPBulletDialogBtn*> TWPBulletDialog::TilesOf(QWidget* page) const
{
    // The order in which BuildTiles made the tiles is kept, and with it their order on the page.
    std::vector<TWPBulletDialogBtn*> on;
    for (TWPBulletDialogBtn* tile : tiles_)
        if (tile->Page() == page) on.push_back(tile);
    return on;
}

void TWPBulletDialog::SelectCurrent()
{
    TWPCustomRtfEdit* editor = Editor();
    TWPRTFNumberStyleCollection* styles = Styles();
    if (!editor || !styles) return;
    TParagraph* par = editor->ActiveParagraph();
    TWPRTFNumberingStyle* current = nullptr;
    if (par) {
        int32_t level = 0;
        bool isOutline = false;
        current = styles->GetNumberingFor(*par, level, isOutline);
    }
    for (TWPBulletDialogBtn* tile : tiles_) {
        // For a paragraph without numbering current is null, which matches the tiles without a
        // style. A numbering that has no tile leaves every tile unmarked, and Apply relies on that
        // to change nothing.
        tile->Selected = tile->Style() == current;
        tile->update();
    }
    if (!current) return;
    for (TWPBulletDialogBtn* tile : tiles_)
        if (tile->Style() == current) {
            PageControl->setCurrentWidget(tile->Page());
            break;
        }
}

void TWPBulletDialog::TileClicked(TWPBulletDialogBtn* tile)
{
    tile->Selected = !tile->Selected;
    // There are two outcomes. A style switched on clears the other tiles; a style switched off, or
    // a click on a tile without a style, marks the tiles without a style and clears the rest.
    // Clicking a marked "no numbering" tile therefore leaves it marked, as the loop sets again
    // what the toggle cleared.
    const bool styleChosen = tile->Style() && tile->Selected;
    for (TWPBulletDialogBtn* other : tiles_) {
        if (styleChosen) {
            if (other != tile) other->Selected = false;
        } else {
            other->Selected = other->Style() == nullptr;
        }
        other->update();
    }
}

void TWPBulletDialog::TileMenu(TWPBulletDialogBtn* tile, const QPoint& at)
{
    if (!tile->Style() || (NoOutlineEdit && tile->Style()->Group != 0)) return;
    // Kept because the menu entry runs later and carries no tile of its own.
    menuTile_ = tile;
    EditPopup->popup(at);
}

void TWPBulletDialog::Apply()
{
    TWPCustomRtfEdit* editor = Editor();
    if (!editor) {
        accept();
        return;
    }
    TWPRTFNumberingStyle* chosen = nullptr;
    bool anySelected = false;
    for (TWPBulletDialogBtn* tile : tiles_)
        if (tile->Selected) {
            anySelected = true;
            // The tiles without a style count as a selection but leave chosen null, which tells
            // "no numbering" apart from nothing selected.
            if (tile->Style()) chosen = tile->Style();
        }
    // Nothing selected: the paragraph's numbering has no tile here (a list another program
    // wrote), and OK leaves it as it is: no change, unless a style was made or edited here. So
    // does "no numbering" on paragraphs that have none.
    TWPRTFNumberStyleCollection* styles = Styles();
    if (!anySelected || (!chosen && styles != nullptr && !AnyNumbered(*editor, *styles))) {
        // Styles already made or edited are in the document, so the form has to end as accepted
        // for Execute to reformat the text.
        if (DocumentChanged) accept();
        else reject();
        return;
    }
    // The paragraphs' numbering joins the form's step, written in one bracket.
    Change()->BracketAttributes();
    if (!chosen) {
        // Zero is written instead of deleting the attribute: an absent paragraph attribute is
        // looked up in the base style, whose numbering could then show through.
        editor->SetParAttr(WPAT::NumberStyle, 0);
        editor->SetParAttr(WPAT::NumberLevel, 0);
    } else {
        const TWPTextStyle& own = chosen->TextStyle();
        const bool inGroup = chosen->Group != 0;
        editor->SetParAttr(WPAT::NumberStyle, chosen->Number());
        // Only a style in a group has a level. For a single style the level is removed, so that
        // one left from an earlier outline does not stay behind.
        if (inGroup) editor->SetParAttr(WPAT::NumberLevel, chosen->LevelInGroup);
        else editor->DeleteParAttr(WPAT::NumberLevel);
        // Indents are written only when the style sets neither of the two itself; otherwise they
        // would override the style's own.
        if (!own.HasOwnAttr(WPAT::IndentLeft) && !own.HasOwnAttr(WPAT::IndentFirst)) {
            if (inGroup) {
                // Level 3 gets a left indent of 1080 and a first line of -360, so the number hangs
                // to the left of the text and each level moves in by 360.
                editor->SetParAttr(WPAT::IndentLeft, chosen->LevelInGroup * kNumberIndent);
                editor->SetParAttr(WPAT::IndentFirst, -kNumberIndent);
            } else {
                editor->SetParAttr(WPAT::IndentLeft, 0);
                editor->SetParAttr(WPAT::IndentFirst, 0);
                // Only a TWPCustomRichText has the mode control that takes this request; another
                // editor is left with the zero indents.
                if (auto* rich = dynamic_cast<TWPCustomRichText*>(editor)) rich->SetModeControl().QueueNumberIndent(kNumberIndent);
            }
        }
    }
    editor->DoChange();
    accept();
}

TWPBulletDialog::~TWPBulletDialog() = default;

TWPDialogChange* TWPBulletDialog::Change()
{
    TWPCustomRtfEdit* editor = Editor();
    if (!editor) return nullptr;
    // Made on first use, so a form closed without a change never creates one. Later calls get the
    // same object, which keeps the style changes and the paragraph changes in one step.
    if (!change_) change_ = std::make_unique<TWPDialogChange>(*editor);
    return change_.get();
}

void TWPBulletDialog::RecordStyles()
{
    // The numbering styles are the document's: as they were before the form's first change of
    // them, in the form's one step.
    if (recordedStyles_) return;
    // Recorded once only: a second record would hold styles this form has already changed.
    if (TWPDialogChange* change = Change()) change->RecordStyleSheet();
    recordedStyles_ = true;
}

void TWPBulletDialog::done(int result)
{
    // Both accept and reject arrive here, so the change is released on either way out, before the
    // base class ends the dialog.
    change_.reset();
    TWPDialogForm::done(result);
}

void TWPBulletDialog::NewBullet()
{
    TWPRTFNumberStyleCollection* styles = Styles();
    if (!styles) return;
    TWPSymbolDlg symbol;
    symbol.NotAttachedToEditBox = true;
    symbol.UseOKButton = true;
    symbol.FontName = "Wingdings";
    symbol.Character = u"1";
    if (!symbol.Execute()) return;
    // Placed after the last way out and before AddStyle: a cancelled symbol dialog records
    // nothing, and the record does not yet contain the new style.
    RecordStyles();
    auto* n = static_cast<TWPRTFNumberingStyle*>(styles->AddStyle("", kUsedByAll));
    // Group 0 is what lets BuildTiles put the style on the Bullets page.
    n->Group = 0;
    n->SetStyle(wp_bullet);
    n->SetIndent(kNumberIndent);
    n->SetFont(symbol.FontName);
    n->SetTextB(symbol.Character);
    DocumentChanged = true;
    PageControl->setCurrentWidget(Bullets);
    BuildTiles();
}

void TWPBulletDialog::NewNumber()
{
    TWPRTFNumberStyleCollection* styles = Styles();
    if (!styles) return;
    TWPBulletStyleDialog form(nullptr, this);
    // As in EditStyle, this option is open only to styles within a group, and the new style has
    // none.
    form.CheckUsePrev->setEnabled(false);
    form.SetLegalMode(false);
    form.SetTextA(u".)");
    form.SetTextB(u"");
    form.SetFontName("");
    form.SetType(wp_1);
    form.SetIndent(kNumberIndent);
    if (form.exec() != QDialog::Accepted) return;
    RecordStyles();
    auto* n = static_cast<TWPRTFNumberingStyle*>(styles->AddStyle("", kUsedByAll));
    n->Group = 0;
    n->SetTextA(form.TextA());
    n->SetTextB(form.TextB());
    n->SetFont(form.FontName());
    n->SetStyle(TWPNumberStyle(form.Type()));
    n->SetIndent(form.Indent());
    DocumentChanged = true;
    PageControl->setCurrentWidget(Numbers);
    BuildTiles();
}

void TWPBulletDialog::EditStyle(TWPBulletDialogBtn* tile)
{
    if (!tile || !tile->Style()) return;
    // This is the document's own style and not a copy, so nothing may be set on it before the form
    // is accepted and RecordStyles has run.
    TWPRTFNumberingStyle* n = tile->Style();
    TWPTextStyle& own = n->TextStyle();
    const bool inGroup = n->Group != 0;
    TWPBulletStyleDialog form(nullptr, this);
    form.CheckUsePrev->setEnabled(inGroup);
    form.SetLegalMode(inGroup && n->UsePrev());
    form.SetTextB(n->TextB());
    form.SetTextA(n->TextA());
    form.SetFontName(n->Font());
    // The attribute holds hundredths: 1050 is shown as 10.5 and written back as 1050. A style
    // without a size of its own gives 0.
    form.SetSize(own.GetOwnAttrDef(WPAT::CharFontSize, 0) / 100.0);
    if (own.HasOwnAttr(WPAT::CharColor)) form.SetColour(own.GetColorAttr(WPAT::CharColor));
    form.SetType(n->Style());
    form.SetIndent(n->Indent());
    if (form.exec() != QDialog::Accepted) return;
    RecordStyles();
    n->SetUsePrev(inGroup && form.LegalMode());
    n->SetTextA(form.TextA());
    n->SetTextB(form.TextB());
    n->SetFont(form.FontName());
    n->SetStyle(TWPNumberStyle(form.Type()));
    n->SetIndent(form.Indent());
    // Rounding matters because the product can fall just short: 4.35 * 100 comes out slightly
    // below 435, and a plain cast would store 434.
    own.SetOrDeleteAttr(WPAT::CharFontSize, std::llround(form.Size() * 100));
    // The window text colour stands for no colour of its own, so the attribute is removed. Other
    // choices go through ColorToRGB, which resolves system colours to fixed values.
    if (form.Colour() == clWindowText) own.DeleteAttr(WPAT::CharColor);
    else own.SetColorAttr(WPAT::CharColor, ColorToRGB(form.Colour()));
    DocumentChanged = true;
    // A repaint is enough, as the tile reads its style anew each time it paints; a rebuild would
    // lose the selection marks.
    tile->update();
    // The paragraphs numbered with it show the new text.
    if (TWPCustomRtfEdit* editor = Editor()) {
        editor->RTFData()->Props()->RequestReformat();
        editor->viewport()->update();
    }
}

void TWPBulletDialog::showEvent(QShowEvent* event)
{
    TWPDialogForm::showEvent(event);
    // A form can be shown more than once, and building again would drop the user's choice. The
    // tiles wait for the first showing because Execute sets HideOutline only after the constructor
    // has run.
    if (!shownOnce_) {
        shownOnce_ = true;
        BuildTiles();
        SelectCurrent();
    }
}

void TWPBulletDialog::resizeEvent(QResizeEvent* event)
{
    TWPDialogForm::resizeEvent(event);
    // The number of tiles in a row depends on the width, so the pages are laid out again on each
    // change of size. Before the first showing there are no tiles and only the empty boxes are
    // sized.
    for (QWidget* page : {Bullets, Numbers, Outline}) PlaceTiles(page);
}

// --- the component ---

bool TWPBulletDlg::Execute()
{
    TWPDialogSteps steps;
    steps.MakeForm = [this](TWPCustomRtfEdit* editor) {
        auto form = std::make_unique<TWPBulletDialog>(this, editor);
        // Both options must be set before the form is shown, since BuildTiles reads HideOutline at
        // that moment.
        form->HideOutline = HideOutline;
        form->NoOutlineEdit = NoOutlineEdit;
        return std::unique_ptr<TWPDialogForm>(std::move(form));
    };
    const bool ok = ExecuteAttrDialog(*this, steps);
    // The text is laid out again only after an accepted form, and only if the editor can still be
    // found.
    if (ok)
        if (TWPCustomRtfEdit* editor = DialogEditor(*this)) {
            editor->ReformatAll(false, false);
            editor->viewport()->update();
        }
    return ok;
}

}  // namespace ov
