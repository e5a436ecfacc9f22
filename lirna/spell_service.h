// TSpellService: the window side of the process's spell checker. It owns the checker and the
// modeless spell-check dialog, and shows the checker's messages in message boxes.
#pragma once

#include <QPointer>

#include <memory>
#include <string>

class QWidget;

namespace ov {
class TWPCustomRtfEdit;
}

namespace ov::lirna {

class TFSpellCheckDialog;
class TSpellCheck;

// What the user reads when the user dictionary cannot be written: the reason, in Polish, of a
// failure of the file classes.
std::string UserDictionaryFailureText(const std::string& reason);

class TSpellService {
public:
    // The dictionary file and the user dictionary of its name in the per-user folder; messages
    // and the end question belong to owner (the main window).
    TSpellService(const std::string& dicFileName, QWidget* owner);
    ~TSpellService();
    TSpellService(const TSpellService&) = delete;
    TSpellService& operator=(const TSpellService&) = delete;

    // Starts over on another dictionary and user dictionary: nothing is loaded until the next
    // check.
    void UseDictionary(const std::string& dicFileName, const std::string& userDicFileName);
    TSpellCheck& Checker() const { return *checker_; }

    bool IsWordCorrect(const std::u16string& word);
    // Loads the dictionary unless that was tried, with the messages of a first check: callers
    // do it before painting checks words, since a message box must not open inside a paint.
    void LoadDictionary();
    // Adds the word to the user dictionary; a file that cannot be written is reported, and the
    // word still counts as correct until the program ends.
    void AddWord(const std::u16string& word);

    // Shows the dialog (made on first use) over the editor.
    void ShowDialog(TWPCustomRtfEdit& editor);
    // A visible dialog turns to the editor.
    void SetEditor(TWPCustomRtfEdit* editor);
    TFSpellCheckDialog* Dialog() const { return dialog_.get(); }
    void HideDialog();

private:
    void ShowMessage(const std::string& title, const std::string& text) const;

    QPointer<QWidget> owner_;
    std::unique_ptr<TSpellCheck> checker_;
    std::unique_ptr<TFSpellCheckDialog> dialog_;
};

}  // namespace ov::lirna
