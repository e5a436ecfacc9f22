// The symbol dialog: the font list, the character grid and its preview, typing the chosen
// character into the editor as one undoable step.
#include "engine/ui/symbol_dialog.h"

#include "engine/editor/editor_options.h"
#include "engine/editor/rich_text.h"
#include "engine/editor/rtf_edit.h"
#include "engine/editor/set_mode_control.h"
#include "engine/model/cursor_attr_interface.h"
#include "engine/model/data_collection.h"
#include "engine/model/data_cursor.h"
#include "engine/model/owned_char_attr.h"
#include "engine/ui/dialog_execute.h"
#include "engine/ui/font_name_lists.h"
#include "platform/core/code_page.h"
#include "platform/core/exception.h"
#include "platform/core/input_language.h"
#include "platform/core/unicode.h"
#include "platform/qt/qt_canvas.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace ov {

int32_t TWPSymbolDialog::LastWidth = 0;
int32_t TWPSymbolDialog::LastHeight = 0;

namespace {

constexpr int32_t kPanelWidth = 110;

// The enlarged character: the form paints it, the box only gives the place.
class TSymbolPreview : public QWidget {
public:
    explicit TSymbolPreview(TWPSymbolDialog* owner, QWidget* parent) : QWidget(parent), owner_(owner)
    {
        setObjectName(QStringLiteral("PaintBox1"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        TQtCanvas canvas(painter);
        owner_->PaintPreview(canvas, height());
    }

private:
    TWPSymbolDialog* owner_;
};

bool Printable(char16_t c)
{
    return c >= 32 && c != 0x7F && !(c >= 0x80 && c < 0xA0) && c != 0xFFFD;
}

bool SameName(const std::string& a, const std::string& b)
{
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

// The code page the editor's typed input is decoded with, brought up to date as typing does;
// without an editor, the one typing would use.
uint32_t TypingCodePage(TWPCustomRtfEdit* editor)
{
    if (!editor) return AnsiCodePageOfLanguage(CurrentInputLanguage());
    TWPRTFEnginePaint& memo = editor->Memo();
    if (!(memo.EditOptionsEx & OptionBit(wpDisableAutoCharsetSelection))) memo.UpdateKeyboardCodePage();
    return memo.KeyboardCodePage;
}

// The font the next typed character gets: the writing attributes' own, else the one the editor
// shows for the cursor (the text's, its style's or the document's); a symbol font when neither
// is known.
std::string StartFont(TWPCustomRtfEdit& editor)
{
    std::string name;
    editor.RTFData()->WritingAttr().GetFontName(name);
    if (auto* rich = dynamic_cast<TWPCustomRichText*>(&editor); name.empty() && rich)
        rich->SetModeControl().GetFontName(name);
    return name.empty() ? std::string("Wingdings") : name;
}

}  // namespace

std::u16string TWPSymbolDialog::DecodeByte(int32_t code, uint32_t codePage)
{
    if (code < kFirstCode || code > 255) return {};
    const char byte = char(uint8_t(code));
    std::u16string text;
    try {
        text = CodePageToUtf16(std::string_view(&byte, 1), codePage);
    } catch (const Exception&) {
        // A code page the converter lacks: the bytes as the Western one has them.
        text = CodePageToUtf16(std::string_view(&byte, 1), 1252);
    }
    if (text.size() != 1 || !Printable(text[0])) return {};
    return text;
}

TWPSymbolDialog::TWPSymbolDialog(TWPCustomAttrDlg* dialog, TWPCustomRtfEdit* editor, bool withOkButton)
    : TWPDialogForm(dialog, "WPSymbolDialog"), editor_(editor), codePage_(TypingCodePage(editor))
{
    setWindowTitle(QStringLiteral("Symbol"));
    setWindowFlags(Qt::Dialog | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    setMouseTracking(true);

    cbxFontList = new QComboBox(this);
    cbxFontList->setObjectName(QStringLiteral("cbxFontList"));
    std::vector<std::string> names = TWPFontNameLists::Global().ScreenFonts();
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) < 0;
    });
    for (const std::string& name : names) cbxFontList->addItem(QString::fromStdString(name));
    cbxFontList->setCurrentIndex(-1);

    CharacterGrid = new QTableWidget(kRows, kColumns, this);
    CharacterGrid->setObjectName(QStringLiteral("CharacterGrid"));
    // Hidden headers still bound the cells' size by their own font; the grid sets it alone.
    for (QHeaderView* header : {CharacterGrid->horizontalHeader(), CharacterGrid->verticalHeader()}) {
        header->hide();
        header->setMinimumSectionSize(1);
    }
    CharacterGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    CharacterGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    CharacterGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    CharacterGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    CharacterGrid->setMouseTracking(true);
    CharacterGrid->viewport()->setMouseTracking(true);
    CharacterGrid->viewport()->installEventFilter(this);
    CharacterGrid->setMinimumSize(kColumns * 12, kRows * 14);
    for (int32_t r = 0; r < kRows; ++r)
        for (int32_t c = 0; c < kColumns; ++c) {
            auto* item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignCenter);
            CharacterGrid->setItem(r, c, item);
        }

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedWidth(kPanelWidth);
    PaintBox1 = new TSymbolPreview(this, Panel1);
    PaintBox1->setFixedSize(kPanelWidth - 10, kPanelWidth - 10);
    // The preview comes and goes under the mouse; the grid must not move when it does.
    QSizePolicy keepPlace = PaintBox1->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    PaintBox1->setSizePolicy(keepPlace);
    PaintBox1->hide();
    CharCode = new QLabel(Panel1);
    CharCode->setObjectName(QStringLiteral("CharCode"));
    CharCode->setAlignment(Qt::AlignCenter);
    OKButton = new QPushButton(QStringLiteral("OK"), Panel1);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    OKButton->setVisible(withOkButton);
    btnCancel = NewButton(Panel1, "btnCancel", "Cancel");

    auto* panel = new QVBoxLayout(Panel1);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->addWidget(NewLabel(Panel1, "labFont", "&Font:", cbxFontList));
    panel->addWidget(cbxFontList);
    panel->addWidget(PaintBox1, 0, Qt::AlignHCenter);
    panel->addWidget(NewLabel(Panel1, "labCode", "Code:", CharCode));
    panel->addWidget(CharCode);
    panel->addStretch();
    panel->addWidget(OKButton);
    panel->addWidget(btnCancel);
    cbxFontList->setMaximumWidth(kPanelWidth);

    // The grid fills what the panel leaves, 4 pixels spare at the right and the bottom.
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(CharacterGrid, 1);
    layout->addWidget(Panel1);
    resize(kColumns * 22 + kPanelWidth + 16, kRows * 26 + 24);

    // Typed letters, the arrow keys and the drop-down all change the font.
    connect(cbxFontList, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index < 0 || settingFont_) return;
        fontName_ = cbxFontList->itemText(index).toStdString();
        FontChanged();
    });
    connect(CharacterGrid, &QTableWidget::cellClicked, this, &TWPSymbolDialog::CellClicked);
    connect(CharacterGrid, &QTableWidget::cellDoubleClicked, this, &TWPSymbolDialog::CellDoubleClicked);
    // The arrow keys and a press move the current cell as the mouse does.
    connect(CharacterGrid, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
        if (!syncing_ && row >= 0 && column >= 0 && (row != row_ || column != column_)) {
            MakeCurrent(column, row);
            ShowPreview();
        }
    });
    // A double click has typed the current character already; OK closes without typing it a
    // second time. A click on a cell since then clears the mark.
    connect(OKButton, &QPushButton::clicked, this, [this] {
        if (!doubleClicked_) Insert();
        accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool TWPSymbolDialog::WithOk() const
{
    return !OKButton->isHidden();
}

void TWPSymbolDialog::SetFontName(const std::string& name)
{
    fontName_ = name;
    int found = -1;
    for (int i = 0; i < cbxFontList->count() && found < 0; ++i)
        if (SameName(cbxFontList->itemText(i).toStdString(), name)) found = i;
    settingFont_ = true;
    cbxFontList->setCurrentIndex(found);
    settingFont_ = false;
    FontChanged();
}

void TWPSymbolDialog::FontChanged()
{
    QFont font = CharacterGrid->font();
    font.setFamily(QString::fromStdString(fontName_));
    CharacterGrid->setFont(font);
    FillGrid();
    PaintBox1->update();
    cbxFontList->setFocus();
}

void TWPSymbolDialog::FillGrid()
{
    const QString preset = QString::fromStdU16String(character_);
    int32_t presetColumn = 0, presetRow = 0;
    for (int32_t r = 0; r < kRows; ++r)
        for (int32_t c = 0; c < kColumns; ++c) {
            const QString text = QString::fromStdU16String(DecodeByte(CellCode(c, r), codePage_));
            CharacterGrid->item(r, c)->setText(text);
            if (!preset.isEmpty() && text == preset && presetColumn + presetRow == 0) presetColumn = c, presetRow = r;
        }
    // The grid always has a current cell, so that the keyboard entering it chooses nothing by
    // itself: the chosen one, else the preset character's, else the first.
    if (column_ >= 0) ShowGridCell(column_, row_);
    else ShowGridCell(presetColumn, presetRow);
}

void TWPSymbolDialog::ShowGridCell(int32_t column, int32_t row)
{
    syncing_ = true;
    if (column_ >= 0) {
        if (CharacterGrid->currentRow() != row || CharacterGrid->currentColumn() != column)
            CharacterGrid->setCurrentCell(row, column);
    } else {
        // Nothing chosen yet: the keyboard's starting place, not marked as a choice.
        CharacterGrid->selectionModel()->setCurrentIndex(CharacterGrid->model()->index(row, column),
                                                         QItemSelectionModel::Clear);
    }
    syncing_ = false;
}

void TWPSymbolDialog::MakeCurrent(int32_t column, int32_t row)
{
    // Another character is current: the one a double click typed is no longer (the click that
    // ends a double click stays on the same cell and keeps the mark).
    if (column != column_ || row != row_) doubleClicked_ = false;
    column_ = column;
    row_ = row;
    ShowGridCell(column, row);
    // The character is taken here rather than only when the preview paints: a hidden or not
    // yet painted preview must not leave the previous choice in place.
    character_ = CharacterGrid->item(row, column)->text().toStdU16String();
}

void TWPSymbolDialog::ShowPreview()
{
    PaintBox1->show();
    PaintBox1->update();
    if (column_ >= 0) CharCode->setText(QString::number(CellCode(column_, row_)));
}

void TWPSymbolDialog::PaintPreview(TCanvas& canvas, int32_t height)
{
    fontName_ = CharacterGrid->font().family().toStdString();
    if (column_ >= 0) character_ = CharacterGrid->item(row_, column_)->text().toStdU16String();
    canvas.Font().Name = fontName_;
    canvas.Font().Height = std::max(1, height - 2);
    canvas.SetBkMode(TRANSPARENT);
    canvas.TextOut(0, 0, character_);
    if (column_ >= 0) CharCode->setText(QString::number(CellCode(column_, row_)));
}

void TWPSymbolDialog::CellClicked(int32_t row, int32_t column)
{
    if (row == row_ && column == column_ && PaintBox1->isVisible()) {
        if (!WithOk()) {
            Insert();
            accept();
        }
        return;
    }
    MakeCurrent(column, row);
    ShowPreview();
    if (!WithOk()) {
        Insert();
        accept();
    }
}

void TWPSymbolDialog::CellDoubleClicked(int32_t row, int32_t column)
{
    if (row != row_ || column != column_) MakeCurrent(column, row);
    Insert();
    doubleClicked_ = true;
    if (!WithOk()) accept();
}

void TWPSymbolDialog::Insert()
{
    auto* editor = static_cast<TWPCustomRtfEdit*>(editor_.data());
    // A cell whose byte the code page leaves undefined has nothing to type.
    if (!editor || character_.empty() || !editor->Memo().HasData()) return;
    editor->setFocus();
    TWPRTFDataCollection& data = *editor->RTFData();
    // The font and the character undo together, and apart from whatever was typed before.
    data.StartNewUndoStep();
    data.BeginUndoGroup();
    data.WritingAttr().SetFontName(fontName_);
    editor->InputString(Utf16ToUtf8(character_));
    data.EndUndoGroup();
    data.StartNewUndoStep();
    inserted_ = true;
    editor->ReformatAll(true, false);
    editor->viewport()->update();
}

bool TWPSymbolDialog::eventFilter(QObject* watched, QEvent* event)
{
    // The cells share whatever room the layout gives the grid.
    if (watched == CharacterGrid->viewport() && event->type() == QEvent::Resize) FitGrid();
    // Without an OK button the character under the mouse is previewed as it moves.
    if (watched == CharacterGrid->viewport() && event->type() == QEvent::MouseMove && !WithOk()) {
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        const int row = CharacterGrid->rowAt(at.y()), column = CharacterGrid->columnAt(at.x());
        if (row >= 0 && column >= 0 && !(row == row_ && column == column_ && PaintBox1->isVisible())) {
            MakeCurrent(column, row);
            ShowPreview();
        }
    }
    return TWPDialogForm::eventFilter(watched, event);
}

void TWPSymbolDialog::mouseMoveEvent(QMouseEvent* event)
{
    if (!WithOk()) PaintBox1->hide();
    TWPDialogForm::mouseMoveEvent(event);
}

void TWPSymbolDialog::showEvent(QShowEvent* event)
{
    if (!shownOnce_) {
        shownOnce_ = true;
        if (LastWidth > 50 && LastHeight > 50) resize(LastWidth, LastHeight);
        SetFontName(fontName_);
    }
    TWPDialogForm::showEvent(event);
    FitGrid();
}

void TWPSymbolDialog::FitGrid()
{
    const int32_t w = CharacterGrid->viewport()->width(), h = CharacterGrid->viewport()->height();
    const int32_t columnWidth = std::max(1, w / (kColumns + 1));
    const int32_t rowHeight = std::max(1, h / (kRows + 1));
    for (int32_t c = 0; c < kColumns; ++c) CharacterGrid->setColumnWidth(c, columnWidth);
    for (int32_t r = 0; r < kRows; ++r) CharacterGrid->setRowHeight(r, rowHeight);
    // A cell height of the smaller side plus two, as the font's cell (its em is 5/6 of that).
    const int32_t cell = std::min(columnWidth, rowHeight) + 2;
    QFont font = CharacterGrid->font();
    font.setPixelSize(std::max(4, cell - cell / 6));
    CharacterGrid->setFont(font);
}

void TWPSymbolDialog::done(int result)
{
    LastWidth = width();
    LastHeight = height();
    TWPDialogForm::done(result);
}

bool TWPSymbolDlg::Execute()
{
    if (NotAttachedToEditBox) {
        auto form = std::make_unique<TWPSymbolDialog>(this, nullptr, true);
        form->SetFontName(FontName);
        form->SetCharacter(Character);
        if (!BeforeExecute(form.get()) || form->exec() != QDialog::Accepted) return false;
        FontName = form->FontName();
        Character = form->Character();
        return true;
    }

    TWPCustomRtfEdit* editor = DialogEditor(*this);
    if (!editor || !editor->Memo().HasData()) return false;
    if (!CanModify()) return false;
    editor->PushWritingAttr();
    std::string start = StartFont(*editor);
    auto form = std::make_unique<TWPSymbolDialog>(this, editor, UseOKButton);
    form->SetFontName(start);
    const bool shown = BeforeExecute(form.get());
    if (shown && form->exec() != QDialog::Accepted && form->Inserted()) {
        // Cancel takes back the last character typed; the earlier ones stay.
        editor->Undo();
    }
    editor->PopWritingAttr();
    // Nothing typed: the document is as it was, and so is its flag.
    if (!form->Inserted() && EditBox() == editor) editor->SetModified(EditBoxWasModified);
    editor->ReformatAll(true, false);
    return shown;
}

}  // namespace ov
