/*
 * Builds the find and replace dialogs and drives SearchStep from their buttons over whichever
 * workbook activeChild_ returns at the moment of the click. Opening a dialog, and hiding one,
 * stores the current cell as the child's FindRow and FindCol; a step passes that pair on as the
 * cell where the walk ends. Step makes one move and at most one replacement, ReplaceAll loops over
 * the same walk under one snapshot, and both finish through Ended. Ended shows the message and
 * closes the dialog, and its hideEvent then stores the place reached as the next start.
 */
#include "rubrikant/search_dialogs.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

#include "grid/widget/grid_control.h"
#include "platform/core/unicode.h"
#include "platform/qt/common_dialogs.h"
#include "rubrikant/workbook_window.h"

namespace ov::rubrikant {

namespace {

QString ToQ(const std::u16string& text)
{
    // The length is passed, so a null character inside the text does not cut it short.
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

std::u16string FromQ(const QString& text)
{
    // QString stores UTF-16 units, so they are copied as they are; a letter outside the basic
    // plane counts as two in size() and in the copy.
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size()));
}

}  // namespace

// With replace false, replaceText_, replace_ and replaceAll_ stay null. The other methods test
// those pointers to tell the two kinds of dialog apart, so they must not be created for the find
// dialog.
TSearchDialog::TSearchDialog(bool replace, QWidget* parent) : QDialog(parent)
{
    setObjectName(replace ? "ReplaceDialog1" : "FindDialog1");
    setWindowTitle(replace ? "Zamień" : "Znajdź");
    setModal(false);
    auto* fields = new QGridLayout;
    findText_ = new QLineEdit(this);
    findText_->setObjectName("FindText");
    auto* findLabel = new QLabel("&Znajdź:", this);
    findLabel->setBuddy(findText_);
    fields->addWidget(findLabel, 0, 0);
    fields->addWidget(findText_, 0, 1);
    if (replace) {
        replaceText_ = new QLineEdit(this);
        replaceText_->setObjectName("ReplaceText");
        auto* replaceLabel = new QLabel("Za&mień na:", this);
        replaceLabel->setBuddy(replaceText_);
        fields->addWidget(replaceLabel, 1, 0);
        fields->addWidget(replaceText_, 1, 1);
    }
    matchCase_ = new QCheckBox("Uwzględniaj wielkość &liter", this);
    matchCase_->setObjectName("MatchCase");
    wholeWord_ = new QCheckBox("&Tylko całe komórki", this);
    wholeWord_->setObjectName("WholeWord");
    auto* direction = new QGroupBox("Kierunek", this);
    auto* up = new QRadioButton("W &górę", direction);
    up->setObjectName("Up");
    down_ = new QRadioButton("W &dół", direction);
    down_->setObjectName("Down");
    down_->setChecked(true);
    auto* directionLayout = new QHBoxLayout(direction);
    directionLayout->addWidget(up);
    directionLayout->addWidget(down_);
    // Replacing walks down, as a replacement that follows the text read does.
    direction->setVisible(!replace);

    auto* left = new QVBoxLayout;
    left->addLayout(fields);
    left->addWidget(matchCase_);
    left->addWidget(wholeWord_);
    left->addWidget(direction);
    left->addStretch();

    auto* buttons = new QVBoxLayout;
    findNext_ = new QPushButton("Znajdź &następny", this);
    findNext_->setObjectName("FindNext");
    findNext_->setDefault(true);
    buttons->addWidget(findNext_);
    // The callback is looked up at the click, not here: TSearchCommands assigns it only after the
    // constructor has returned. An empty one makes the button do nothing.
    QObject::connect(findNext_, &QPushButton::clicked, this, [this] {
        if (OnFindNext) OnFindNext();
    });
    if (replace) {
        replace_ = new QPushButton("&Zamień", this);
        replace_->setObjectName("Replace");
        replaceAll_ = new QPushButton("Zamień &wszystko", this);
        replaceAll_->setObjectName("ReplaceAll");
        buttons->addWidget(replace_);
        buttons->addWidget(replaceAll_);
        QObject::connect(replace_, &QPushButton::clicked, this, [this] {
            if (OnReplace) OnReplace();
        });
        QObject::connect(replaceAll_, &QPushButton::clicked, this, [this] {
            if (OnReplaceAll) OnReplaceAll();
        });
    }
    auto* cancel = new QPushButton("Anuluj", this);
    cancel->setObjectName("Cancel");
    // reject hides the dialog without deleting it, so its text and check boxes are still there at
    // the next opening, and for FindNext while it is hidden.
    QObject::connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    buttons->addStretch();

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);
    QObject::connect(findText_, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
    // The field starts empty and no textChanged has been sent yet, so the buttons are disabled by
    // this direct call.
    UpdateButtons();
}

void TSearchDialog::UpdateButtons()
{
    const bool any = !findText_->text().isEmpty();
    findNext_->setEnabled(any);
    if (replace_ != nullptr) replace_->setEnabled(any);
    if (replaceAll_ != nullptr) replaceAll_->setEnabled(any);
}

TSearchOptions TSearchDialog::Options() const
{
    TSearchOptions options;
    options.Text = FromQ(findText_->text());
    // The replace dialog has its direction box hidden, so the walk goes down there whatever the
    // radio buttons hold.
    options.Down = down_->isChecked() || replaceText_ != nullptr;
    options.MatchCase = matchCase_->isChecked();
    options.WholeWord = wholeWord_->isChecked();
    return options;
}

std::u16string TSearchDialog::ReplaceText() const
{
    return replaceText_ == nullptr ? std::u16string() : FromQ(replaceText_->text());
}

void TSearchDialog::SetSearchText(const std::u16string& text)
{
    findText_->setText(ToQ(text));
    findText_->selectAll();
    // Shown again, the dialog starts at its search text, ready to be typed over, wherever the
    // focus was when it closed.
    findText_->setFocus();
}

// Cancel, Escape, the close box and the close() in Ended all come through here, which makes it the
// one place where OnClose has to be called.
void TSearchDialog::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    if (OnClose) OnClose();
}

// Both dialogs are children of parent and are also deleted by the destructor, so the commands must
// be destroyed before parent is. The callbacks capture this, which binds the dialogs' life to that
// of the commands.
TSearchCommands::TSearchCommands(QWidget* parent, std::function<TMDIChild*()> activeChild)
    : parent_(parent), activeChild_(std::move(activeChild)), find_(new TSearchDialog(false, parent)),
      replace_(new TSearchDialog(true, parent))
{
    for (TSearchDialog* dialog : {find_, replace_}) {
        dialog->OnFindNext = [this, dialog] {
            if (TMDIChild* child = activeChild_()) Step(*dialog, *child, false);
        };
        // The next search starts where the user is when the dialog goes.
        dialog->OnClose = [this] {
            if (TMDIChild* child = activeChild_()) {
                grid::TGridWorkbook& book = child->Grid();
                child->FindRow = book.GetRow();
                // The column is limited just as SearchStep limits its own starting column;
                // otherwise the walk might never meet the start cell. With the first column 1 and
                // the cursor in column 9 of a row used up to column 4, the start is column 4; in
                // an empty row it is column 1.
                child->FindCol =
                    std::min(std::max(book.GetRowLastCol(child->FindRow), book.GetMinCol()), book.GetCol());
            }
        };
    }
    replace_->OnReplace = [this] {
        if (TMDIChild* child = activeChild_()) Step(*replace_, *child, true);
    };
    replace_->OnReplaceAll = [this] { ReplaceAll(); };
}

TSearchCommands::~TSearchCommands()
{
    // The dialogs go with the commands, which their buttons call.
    for (TSearchDialog* dialog : {find_, replace_}) {
        // Cleared first, so that no hiding on the way out can ask for the active window or write a
        // start into it.
        dialog->OnClose = nullptr;
        delete dialog;
    }
}

// Also serves a dialog that is already visible: it gets the new text, a count of zero and a new
// start, and is brought to the front.
void TSearchCommands::Open(TSearchDialog& dialog, const std::u16string& text)
{
    TMDIChild* child = activeChild_();
    if (child == nullptr) return;
    grid::TGridWorkbook& book = child->Grid();
    dialog.SetSearchText(text);
    dialog.Changed = 0;
    // The search ends where it starts: at the cell the user is in.
    child->FindRow = book.GetRow();
    child->FindCol = std::min(std::max(book.GetRowLastCol(child->FindRow), book.GetMinCol()), book.GetCol());
    dialog.Tag = 0;
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
}

void TSearchCommands::Find()
{
    if (TMDIChild* child = activeChild_()) Open(*find_, child->Grid().GetText());
}

void TSearchCommands::Replace()
{
    TMDIChild* child = activeChild_();
    if (child == nullptr) return;
    // The find dialog keeps its text while hidden, so a search made earlier carries over into the
    // replacing; the grid's text is used only when there is none.
    const std::u16string found = find_->Options().Text;
    Open(*replace_, found.empty() ? child->Grid().GetText() : found);
}

void TSearchCommands::FindNext()
{
    TMDIChild* child = activeChild_();
    if (child == nullptr) return;
    // The find dialog need not be visible: its kept text and options are enough for a step.
    // Without a text there is nothing to repeat, so the dialog opens instead.
    if (find_->Options().Text.empty())
        Find();
    else
        Step(*find_, *child, false);
}

void TSearchCommands::Ended(TSearchDialog& dialog)
{
    dialog.ReplaceAllSet = false;
    // The message takes the count before it is reset, and the dialog closes only after the message
    // has been answered.
    const std::string message = SearchEndMessage(&dialog == replace_, dialog.Changed);
    dialog.Changed = 0;
    Dialogs().MessageBox(parent_, message, kAppTitle, TMsgIcon::Information, TMsgButtons::Ok);
    dialog.close();
}

// SearchStep moves before it compares, so Replace changes the next match and not the cell the
// cursor is in. When that cell is the start, it is reached last.
bool TSearchCommands::Step(TSearchDialog& dialog, TMDIChild& child, bool replacing)
{
    grid::TGridWorkbook& book = child.Grid();
    const TSearchOptions options = dialog.Options();
    const int32_t findRow = child.FindRow, findCol = child.FindCol;
    const TSearchStep step = SearchStep(book, options, findRow, findCol);
    // The search's own moves do not move its start, wherever the focus is.
    child.FindRow = findRow;
    child.FindCol = findCol;
    dialog.Tag = step.Found ? 1 : 0;
    if (step.Found && replacing) {
        // A replacement is a change the history can undo.
        book.SetModified(true);
        // Taken after the search has moved but before the cell is written, so the snapshot holds
        // the old content.
        child.TakeSnapshot();
        try {
            // A formula, or a cell whose entry stays the same, is found but not counted.
            if (ReplaceInActiveCell(book, options, dialog.ReplaceText())) ++dialog.Changed;
        } catch (const std::exception& e) {
            // CommandDone runs on the failing path too, as it does after a success. Ended is not
            // called, so the dialog stays open and keeps its count.
            child.CommandDone();
            child.ShowError(e.what());
            return false;
        }
        child.CommandDone();
    } else {
        child.RefreshGrid();
    }
    // A match in the start cell itself comes back with Found and Ended both true: it is replaced
    // and counted above before the message ends the search.
    if (!step.Found || step.Ended) {
        Ended(dialog);
        return false;
    }
    return true;
}

// Options and replacement are read once, and one snapshot is taken before the loop, so the whole
// run is a single change rather than one for each cell.
void TSearchCommands::ReplaceAll()
{
    TMDIChild* child = activeChild_();
    if (child == nullptr) return;
    grid::TGridWorkbook& book = child->Grid();
    const TSearchOptions options = replace_->Options();
    const std::u16string replacement = replace_->ReplaceText();
    replace_->ReplaceAllSet = true;
    book.SetModified(true);
    child->TakeSnapshot();
    // However the start cell lies, one pass over the sheet is the most a replace-all walks.
    const int64_t limit = WalkLength(book) + 1;
    // Each SearchStep counts from zero, so the loop needs its own sum. Replacing "a" with "aa"
    // leaves a cell that matches again, and with a start cell off the walk the steps alone would
    // keep finding it. For 3 rows used to 4 columns the limit is 13 steps.
    int64_t walked = 0;
    bool ended = false;
    const int32_t findRow = child->FindRow, findCol = child->FindCol;
    try {
        while (replace_->ReplaceAllSet && !ended) {
            const TSearchStep step = SearchStep(book, options, findRow, findCol);
            walked += step.Steps;
            replace_->Tag = step.Found ? 1 : 0;
            // The count adds to single replacements made since the dialog opened: 2 by Replace and
            // 5 here are reported as 7.
            if (step.Found && ReplaceInActiveCell(book, options, replacement)) ++replace_->Changed;
            ended = !step.Found || step.Ended || walked >= limit;
        }
    } catch (const std::exception& e) {
        // Nothing here takes back the cells replaced before the failure, and the search is not
        // reported as ended.
        child->CommandDone();
        child->ShowError(e.what());
        return;
    }
    child->FindRow = findRow;
    child->FindCol = findCol;
    child->CommandDone();
    Ended(*replace_);
}

}  // namespace ov::rubrikant
