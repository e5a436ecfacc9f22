#include "lirna/wp_popup_menu.h"

#include <QAction>

#include "engine/editor/rich_text.h"
#include "engine/model/data_cursor.h"
#include "engine/model/paragraph.h"
#include "engine/model/text_block.h"
#include "engine/model/text_obj.h"
#include "engine/ui/editor_actions.h"
#include "lirna/spell/spell_check.h"
#include "lirna/spell_check_dialog.h"
#include "lirna/spell_service.h"

namespace ov::lirna {

namespace {

// The suggestions come in lower case: a word typed with a capital, or in capitals, keeps that
// when corrected.
QString MatchCase(const QString& suggestion, const QString& word)
{
    if (word.isEmpty() || !word[0].isUpper()) return suggestion;
    if (word.size() > 1 && word == word.toUpper()) return suggestion.toUpper();
    return suggestion.left(1).toUpper() + suggestion.mid(1);
}

}  // namespace

TWPPopupMenu::TWPPopupMenu(QObject& actions) : actions_(actions)
{
    setObjectName("PM");
    MWrap = addMenu(QString::fromUtf8("Otaczanie obrazka"));
    MWrap->setObjectName("MWrap");
    MWrapTopBottom = MWrap->addAction(QString::fromUtf8("Tekst z góry i z dołu"));
    MWrapTopBottom->setObjectName("MWrapTopBottom");
    MWrapTight = MWrap->addAction(QString::fromUtf8("Tekst przylegający"));
    MWrapTight->setObjectName("MWrapTight");
    MAddToDictionary = addAction(QString::fromUtf8("Dodaj do słownika"));
    MAddToDictionary->setObjectName("MAddToDictionary");
    addSeparator();
    for (TVOZadezActionStyle row : {wpaSellAll, wpaCut, wpaCopy, wpaPaste}) {
        TVOZadezCustomAction* action = TVOZadezCustomAction::CreateCmd(this, row);
        action->setObjectName(ActionStyleName(row));
        editorActions_.push_back(action);
        addAction(action);
    }
    dialogSeparator_ = addSeparator();

    // Text above and below puts the picture back in its line; text beside lets it float where
    // it stands. Each takes the other back.
    connect(MWrapTopBottom, &QAction::triggered, this, [this] {
        if (TWPTextObj* picture = SelectedPicture()) editor_->WrapTextAroundPicture(*picture, false);
    });
    connect(MWrapTight, &QAction::triggered, this, [this] {
        if (TWPTextObj* picture = SelectedPicture()) editor_->WrapTextAroundPicture(*picture, true);
    });
    connect(MAddToDictionary, &QAction::triggered, this, [this] { AddWordToDictionary(); });
}

void TWPPopupMenu::AddDialogItems()
{
    // The dialog commands may come after the menu was made: each is added once it exists.
    for (const char* name : kDialogActions) {
        QAction* action = actions_.findChild<QAction*>(name);
        if (action != nullptr && !actions().contains(action)) addAction(action);
    }
}

TWPTextObj* TWPPopupMenu::SelectedPicture() const
{
    if (!editor_ || !editor_->Memo().HasData()) return nullptr;
    TWPTextObj* object = editor_->TextCursor().SelectedObject;
    return object != nullptr && object->ObjType == wpobjImage ? object : nullptr;
}

std::u16string TWPPopupMenu::WordAtCursor(bool select)
{
    if (!editor_ || !editor_->Memo().HasData()) return {};
    const std::u16string word = TrimNonLetters(editor_->GetWordAtCursor());
    if (select && !word.empty()) {
        TParagraph* par = editor_->TextCursor().CaretPar();
        TWPRTFDataBlock* block = editor_->ActiveText();
        // Only the letters go: what follows them stays.
        if (par != nullptr && block != nullptr)
            editor_->SelectRange(block->ParPosToOffset(par, editor_->WordStart), int32_t(word.size()), false);
    }
    return word;
}

void TWPPopupMenu::Prepare(TWPCustomRichText& editor)
{
    editor_ = &editor;
    for (TVOZadezCustomAction* action : editorActions_) {
        action->SetEditor(&editor);
        action->Update();
    }
    AddDialogItems();
    for (QAction* item : SuggestionItems()) {
        removeAction(item);
        delete item;
    }
    MWrap->menuAction()->setVisible(SelectedPicture() != nullptr);

    const std::u16string word = WordAtCursor(false);
    bool offerAdd = false;
    std::vector<std::u16string> suggestions;
    if (Spell != nullptr && !word.empty()) suggestions = PopupSuggestions(Spell->Checker(), word, offerAdd);
    MAddToDictionary->setVisible(offerAdd);
    if (!offerAdd) return;
    // Each goes in at the top, so the last of the sorted list comes first.
    for (const std::u16string& suggestion : suggestions) {
        const QString text = MatchCase(QString::fromStdU16String(suggestion), QString::fromStdU16String(word));
        auto* item = new QAction(QString(text).replace("&", "&&"), this);
        item->setData(kSuggestionTag);
        item->setObjectName("MSuggestion");
        connect(item, &QAction::triggered, this, [this, text] { ReplaceWord(text); });
        insertAction(actions().value(0), item);
    }
    if (suggestions.empty()) {
        auto* none = new QAction(QString::fromUtf8("(Brak sugestii)"), this);
        none->setData(kSuggestionTag);
        none->setObjectName("MNoSuggestion");
        none->setEnabled(false);
        insertAction(actions().value(0), none);
    }
}

std::vector<QAction*> TWPPopupMenu::SuggestionItems() const
{
    std::vector<QAction*> items;
    for (QAction* item : actions())
        if (item->data().toInt() == kSuggestionTag) items.push_back(item);
    return items;
}

void TWPPopupMenu::PopupAt(TWPCustomRichText& editor, QPoint viewportPoint)
{
    TParagraph* par = nullptr;
    int32_t pos = 0;
    if (editor.Memo().HasData() && editor.TextPositionAt(viewportPoint.x(), viewportPoint.y(), par, pos) &&
        !editor.TextCursor().IsInSelection(par, pos))
        editor.MoveCursorToPoint(viewportPoint.x(), viewportPoint.y(), false);
    Prepare(editor);
    popup(editor.viewport()->mapToGlobal(viewportPoint));
}

void TWPPopupMenu::ReplaceWord(const QString& text)
{
    if (!editor_ || WordAtCursor(true).empty()) return;
    editor_->ReplaceSelection(text.toStdU16String());
    // The caret stands after the new word and nothing is selected: the next key types there,
    // as after "Dodaj do słownika".
    if (editor_->HasSelection()) {
        const int32_t end = editor_->SelStart() + editor_->SelLength();
        editor_->HideSelection();
        editor_->SetCPPosition(end);
    }
}

void TWPPopupMenu::AddWordToDictionary()
{
    // The caret stays where it was and nothing gets selected: the next key types, as after the
    // spelling dialog's button.
    const std::u16string word = WordAtCursor(false);
    if (!editor_ || word.empty()) return;
    if (Spell != nullptr) Spell->AddWord(QString::fromStdU16String(word).toLower().toStdU16String());
    if (TParagraph* par = editor_->TextCursor().CaretPar()) ForgetWordMark(*editor_, *par, editor_->WordStart);
}

}  // namespace ov::lirna
