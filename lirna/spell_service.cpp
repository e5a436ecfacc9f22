/*
 * Puts a spell checker and its dialog behind one object. Word checks and additions go to the
 * checker, and the messages it raises come back through a callback as warning boxes over the
 * owner. The constructor makes a checker at once, so the other methods can rely on having one. The
 * dialog is made by the first ShowDialog, and its two callbacks lead back to the service.
 */
#include "lirna/spell_service.h"

#include "engine/editor/rtf_edit.h"
#include "lirna/spell/spell_check.h"
#include "lirna/spell_check_dialog.h"
#include "lirna/start_up.h"
#include "platform/qt/common_dialogs.h"
#include "platform/qt/system_error_text.h"
#include "platform/sys/special_folders.h"
#include "suite/paths.h"

namespace ov::lirna {

std::string UserDictionaryFailureText(const std::string& reason)
{
    return "Nie można zapisać słownika użytkownika. " + UserFailureReason(reason);
}

TSpellService::TSpellService(const std::string& dicFileName, QWidget* owner) : owner_(owner)
{
    UseDictionary(dicFileName, GetSettingsPath(CSIDL_APPDATA, TSpellCheck::UserDictionaryName(dicFileName)));
}

// Defaulted here because the header only declares the checker and dialog classes, and unique_ptr
// needs the complete types to delete them.
TSpellService::~TSpellService() = default;

void TSpellService::UseDictionary(const std::string& dicFileName, const std::string& userDicFileName)
{
    // Each new checker needs the callback set again. Capturing this works because the service owns
    // the checker and cannot be copied.
    checker_ = std::make_unique<TSpellCheck>(dicFileName, userDicFileName);
    checker_->OnMessage = [this](const std::string& title, const std::string& text) { ShowMessage(title, text); };
}

void TSpellService::ShowMessage(const std::string& title, const std::string& text) const
{
    Dialogs().MessageBox(owner_, text, title.empty() ? std::string(kAppTitle) : title, TMsgIcon::Warning);
}

bool TSpellService::IsWordCorrect(const std::u16string& word) { return checker_->IsWordCorrect(word); }

void TSpellService::LoadDictionary()
{
    // The first check is what loads, and tells the user when that failed.
    if (!checker_->Loaded() && !checker_->LoadTried()) checker_->IsWordCorrect(u"");
}

void TSpellService::AddWord(const std::u16string& word)
{
    try {
        checker_->AddWord(word);
    } catch (const std::exception& error) {
        // In Polish, as the user dictionary's browser says it.
        Dialogs().MessageBox(owner_, UserDictionaryFailureText(error.what()), kAppTitle, TMsgIcon::Error);
    }
}

void TSpellService::ShowDialog(TWPCustomRtfEdit& editor)
{
    if (!dialog_) {
        // No owner: the dialog stays while document windows come and go.
        dialog_ = std::make_unique<TFSpellCheckDialog>([this](const std::u16string& word) { return IsWordCorrect(word); },
                                                       [this](const std::u16string& word) { AddWord(word); });
        dialog_->MessageOwner = owner_;
    }
    dialog_->SetEditor(&editor);
    dialog_->show();
    dialog_->raise();
}

void TSpellService::HideDialog()
{
    if (dialog_) dialog_->hide();
}

void TSpellService::SetEditor(TWPCustomRtfEdit* editor)
{
    // A hidden dialog is not updated, as ShowDialog sets the editor again before showing it.
    if (dialog_ && dialog_->isVisible()) dialog_->SetEditor(editor);
}

}  // namespace ov::lirna
