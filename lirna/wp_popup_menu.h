// TWPPopupMenu: the document editors' context menu. On opening it offers corrections of the
// word at the insertion point (items tagged kSuggestionTag at the top), and "Dodaj do słownika"
// for a word the checker refuses; then the picture wrapping items (with a picture selected),
// the clipboard and selection commands and the paragraph dialogs.
#pragma once

#include <QMenu>
#include <QPointer>

#include <string>
#include <vector>

namespace ov {
class TVOZadezCustomAction;
class TWPCustomRichText;
class TWPTextObj;
}

namespace ov::lirna {

class TSpellService;

class TWPPopupMenu : public QMenu {
public:
    // Marks the suggestion items, so that the next opening removes them.
    static constexpr int kSuggestionTag = 776;
    // The document commands whose dialogs the menu offers, by their names.
    static constexpr const char* kDialogActions[] = {"AIndentAndSpacingDialog", "ABulletDialog", "ABorderDialog",
                                                     "AInsertTable"};

    // actions: the object holding the document commands the menu offers (found by name).
    explicit TWPPopupMenu(QObject& actions);

    // The process's spell checker; without it no word is checked.
    TSpellService* Spell = nullptr;

    // Opens the menu over the editor at a screen point. A point in the text outside the
    // selection first moves the insertion point there, so that the menu speaks of that word.
    void PopupAt(TWPCustomRichText& editor, QPoint viewportPoint);
    // Fills the menu for the editor, as opening it does.
    void Prepare(TWPCustomRichText& editor);
    // The suggestion items at the top, in menu order.
    std::vector<QAction*> SuggestionItems() const;
    // Replaces the word at the insertion point with the text.
    void ReplaceWord(const QString& text);
    // Adds the word at the insertion point, in lower case, to the user dictionary and puts the
    // word in again, so that its mark is checked anew.
    void AddWordToDictionary();

    QMenu* MWrap;
    QAction* MWrapTopBottom;
    QAction* MWrapTight;
    QAction* MAddToDictionary;

private:
    // The word at the insertion point without the characters after its letters; selects it
    // when select is set.
    std::u16string WordAtCursor(bool select);
    TWPTextObj* SelectedPicture() const;
    void AddDialogItems();

    QObject& actions_;
    QPointer<TWPCustomRichText> editor_;
    std::vector<TVOZadezCustomAction*> editorActions_;
    QAction* dialogSeparator_;
};

}  // namespace ov::lirna
