// The main window's spelling: the process's spell checker with its dialog, the "Opcje" items
// (check, spell-as-you-type, the user dictionary) and what each document window gets of them.
#include <QAction>
#include <QMenu>

#include "engine/editor/rich_text.h"
#include "engine/ui/editor_actions.h"
#include "lirna/main_form.h"
#include "lirna/mdi_child.h"
#include "lirna/spell/spell_check.h"
#include "lirna/spell_service.h"
#include "lirna/start_up.h"
#include "lirna/user_dict_browser.h"
#include "lirna/wp_actions.h"
#include "lirna/wp_popup_menu.h"
#include "platform/qt/common_dialogs.h"
#include "suite/paths.h"

namespace ov::lirna {

void TWPMainForm::CreateSpelling()
{
    spell_ = std::make_unique<TSpellService>(GetSettingsPath(0, "pl.dic"), this);
    wpActions_->PM->Spell = spell_.get();

    // "Sprawdź pisownię" and "Sprawdzaj pisownię podczas pisania" are editor commands: they
    // join the editing actions and stand in "Opcje" before the user dictionary.
    QAction* userDict = actions_["MUserDict"];
    auto* options = qobject_cast<QMenu*>(userDict->parent());
    for (TVOZadezActionStyle row : {wpaSpellcheck, wpaSpellAsYouGo}) {
        TVOZadezCustomAction* action = TVOZadezCustomAction::CreateCmd(this, row);
        action->setObjectName(ActionStyleName(row));
        action->setShortcutContext(Qt::WindowShortcut);
        action->Loaded();
        // Nothing to act on until a document window is active.
        action->setEnabled(false);
        StandardActions().Add(action);
        actions_[ActionStyleName(row)] = action;
        if (options != nullptr) options->insertAction(userDict, action);
    }
    if (options != nullptr) options->insertSeparator(actions_["wpaSpellcheck"]);
    // Once it has run, the choice holds for new windows and the active one checks anew.
    static_cast<TVOZadezCustomAction*>(actions_["wpaSpellAsYouGo"])->AfterExecute = [this](QObject*) {
        TWPMDIChild* child = ActiveChild();
        if (child == nullptr) return;
        spellAsYouType_ = child->WPRichText1().SpellAsYouGo();
        child->RestartSpellCheck();
    };
    userDict->setEnabled(true);
    connect(userDict, &QAction::triggered, this, [this] { EditUserWords(); });
}

void TWPMainForm::SetupChildSpelling(TWPMDIChild& child)
{
    TWPRichText& editor = child.WPRichText1();
    child.IsWordCorrect = [this](const std::u16string& word) { return spell_->IsWordCorrect(word); };
    child.OnSpellDialog = [this](TWPMDIChild& window) { spell_->ShowDialog(window.WPRichText1()); };
    child.OnSpellStart = [this] { spell_->LoadDictionary(); };
    editor.OnContextPopup = [this, &editor](TWPCustomRtfEdit&, QPoint point, bool& handled) {
        wpActions_->PM->PopupAt(editor, point);
        handled = true;
    };
    // The window starts with spell-as-you-type as last chosen: the command runs once in it, so
    // that its item shows ticked there too.
    if (auto* spelling = dynamic_cast<TVOZadezBasicCustomAction*>(actions_["wpaSpellAsYouGo"]);
        spelling != nullptr && spellAsYouType_) {
        uint8_t kind = 6;
        editor.ExecuteToolCommand(spelling, kind, "", spelling->Group, spelling->Index, 0);
    }
}

void TWPMainForm::EditUserWords()
{
    // The user words are read with the dictionary: before the first check they would show
    // empty, and what the person typed would not be stored.
    spell_->LoadDictionary();
    std::string words = QString::fromStdU16String(spell_->Checker().GetUserWords()).toStdString();
    if (!EditUserDictionary(words, this)) return;
    try {
        spell_->Checker().SetUserWords(QString::fromStdString(words).toStdU16String());
    } catch (const std::exception& error) {
        Dialogs().MessageBox(this, UserDictionaryFailureText(error.what()), kAppTitle, TMsgIcon::Error);
    }
    if (TWPMDIChild* child = ActiveChild()) child->RestartSpellCheck();
}

}  // namespace ov::lirna
