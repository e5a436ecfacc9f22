/*
 * Drives a word-by-word check in which the editor's selection carries the state between steps.
 * Showing the dialog starts a short timer that clicks BIgnore, and Ignore then moves the selection
 * on until the checker refuses a word. Replace and AddToDictionary act on that stop and click
 * BIgnore themselves, so every way forward runs through Ignore. When the text runs out the dialog
 * hides, and a Yes to the question moves the editor to the top and shows the dialog again, which
 * starts the timer anew.
 */
#include "lirna/spell_check_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "engine/editor/rtf_edit.h"
#include "engine/layout/engine_basis.h"
#include "engine/layout/interaction_support.h"
#include "engine/model/data_cursor.h"
#include "engine/model/paragraph.h"
#include "lirna/spell/spell_check.h"
#include "platform/qt/common_dialogs.h"

namespace ov::lirna {

void ForgetSelectedWordMark(TWPCustomRtfEdit& editor)
{
    int32_t pos = 0;
    TParagraph* par = editor.HasSelection() ? editor.TextCursor().GetSelStartPar(pos) : nullptr;
    if (par != nullptr) ForgetWordMark(editor, *par, pos);
}

// The update only queues a repaint, so the paragraph's state is already set and the paint cache
// already invalid when painting comes.
void ForgetWordMark(TWPCustomRtfEdit& editor, TParagraph& par, int32_t pos)
{
    ClearWordCheckMarks(par, pos);
    par.IncludeState(kStateCheckAtPaint);
    editor.Memo().PaintCacheValid = false;
    editor.viewport()->update();
}

TFSpellCheckDialog::TFSpellCheckDialog(std::function<bool(const std::u16string&)> isWordCorrect,
                                       std::function<void(const std::u16string&)> addWord, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint),
      LMisspelled(new QLabel(QString::fromUtf8("Błędny wyraz:"), this)),
      LSpelled(new QLabel(QString::fromUtf8("Zamień na:"), this)),
      EMisspelled(new QLineEdit(this)),
      ESpelled(new QLineEdit(this)),
      BIgnore(new QPushButton(QString::fromUtf8("Ignoruj"), this)),
      BReplace(new QPushButton(QString::fromUtf8("Zamień"), this)),
      BClose(new QPushButton(QString::fromUtf8("Zamknij"), this)),
      BAdd(new QPushButton(QString::fromUtf8("Dodaj do słownika"), this)),
      TimStart(new QTimer(this)),
      isWordCorrect_(std::move(isWordCorrect)),
      addWord_(std::move(addWord))
{
    setObjectName("FSpellCheckDialog");
    setWindowTitle(QString::fromUtf8("Sprawdzanie pisowni"));
    EMisspelled->setObjectName("EMisspelled");
    ESpelled->setObjectName("ESpelled");
    BIgnore->setObjectName("BIgnore");
    BReplace->setObjectName("BReplace");
    BClose->setObjectName("BClose");
    BAdd->setObjectName("BAdd");
    TimStart->setObjectName("TimStart");
    LMisspelled->setBuddy(EMisspelled);
    LSpelled->setBuddy(ESpelled);
    // Enter after typing the correction replaces the word.
    for (QPushButton* button : {BIgnore, BClose, BAdd}) button->setAutoDefault(false);
    // Buttons in a QDialog are auto-default, and a focused one would take Enter; with that turned
    // off on the others, Enter stays with BReplace.
    BReplace->setDefault(true);

    auto* layout = new QGridLayout(this);
    layout->addWidget(LMisspelled, 0, 0);
    layout->addWidget(EMisspelled, 1, 0);
    layout->addWidget(LSpelled, 2, 0);
    layout->addWidget(ESpelled, 3, 0);
    layout->addWidget(BIgnore, 1, 1);
    layout->addWidget(BReplace, 3, 1);
    layout->addWidget(BAdd, 4, 0, Qt::AlignLeft);
    layout->addWidget(BClose, 4, 1);
    layout->setColumnStretch(0, 1);
    resize(380, 170);

    TimStart->setInterval(100);
    TimStart->setSingleShot(true);
    connect(TimStart, &QTimer::timeout, this, [this] { BIgnore->click(); });
    connect(BIgnore, &QPushButton::clicked, this, [this] { Ignore(); });
    connect(BReplace, &QPushButton::clicked, this, [this] { Replace(); });
    connect(BAdd, &QPushButton::clicked, this, [this] { AddToDictionary(); });
    // Esc closes the dialog as the button does (reject hides it).
    connect(BClose, &QPushButton::clicked, this, &QDialog::reject);
}

void TFSpellCheckDialog::SetEditor(TWPCustomRtfEdit* editor) { editor_ = editor; }

void TFSpellCheckDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    TimStart->start();
}

void TFSpellCheckDialog::Ignore()
{
    // A click made before the timer fires would otherwise be followed by a second search, which
    // would pass over the word just found.
    TimStart->stop();
    if (!editor_) {
        hide();
        return;
    }
    std::u16string word;
    bool found = false;
    for (;;) {
        const bool taken = editor_->SelectNextWord();
        word = taken ? TrimNonLetters(editor_->SelText()) : std::u16string();
        // Both conditions are needed: a word taken right at the end of the text is still checked,
        // and the walk stops on the next round.
        if (!taken && editor_->IsAtEndOfText()) break;
        // A step that takes no word before the end, or takes one without letters, passes empty
        // text here, so the checker must accept that for the walk to go on. With no checker set,
        // the walk stops at once.
        if (!isWordCorrect_ || !isWordCorrect_(word)) {
            found = true;
            break;
        }
    }
    EMisspelled->setText(QString::fromStdU16String(word));
    ESpelled->setText(QString::fromStdU16String(word));
    ESpelled->setFocus();
    // Only the tail was trimmed, so the start still fits: a selection of "wrut, " (6) shrinks to
    // "wrut" (4).
    if (found) {
        // Characters after the letters stay when the word is replaced.
        if (const int32_t length = int32_t(word.size()); length < int32_t(editor_->SelText().size()))
            editor_->SelectRange(editor_->SelStart(), length, false);
        editor_->viewport()->update();
        return;
    }
    // Has to be hidden before show() below, since showing a visible window sends no show event and
    // the search would not restart.
    hide();
    const TMsgResult answer =
        Dialogs().MessageBox(MessageOwner, "Sprawdzanie pisowni zostało zakończone.\n\nCzy rozpocząć sprawdzanie "
                                           "pisowni od początku ?",
                             "Sprawdzanie zakończone", TMsgIcon::Information, TMsgButtons::YesNoDefaultNo);
    // The editor may be destroyed while the question waits for its answer, so the pointer is
    // tested again.
    if (answer != TMsgResult::Yes || !editor_) return;
    editor_->HideSelection();
    editor_->SetCPPosition(0);
    show();
}

void TFSpellCheckDialog::Replace()
{
    // Relies on the selection Ignore left. Ignore also filled ESpelled with the found word, so an
    // unedited field puts the same word back.
    if (editor_) editor_->ReplaceSelection(ESpelled->text().toStdU16String());
    ESpelled->clear();
    BIgnore->click();
}

void TFSpellCheckDialog::AddToDictionary()
{
    if (EMisspelled->text().isEmpty()) return;
    // The word comes from EMisspelled, so a change typed there is what gets added. If addWord_
    // throws, the mark stays and the search does not move on.
    if (addWord_) addWord_(EMisspelled->text().toStdU16String());
    if (editor_) ForgetSelectedWordMark(*editor_);
    ESpelled->clear();
    BIgnore->click();
}

}  // namespace ov::lirna
