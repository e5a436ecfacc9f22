// TFSpellCheckDialog: the modeless spell-check dialog. It walks the words of one editor from
// the insertion point, stops at each word the checker refuses and lets the user ignore, replace
// or add it to the user dictionary.
#pragma once

#include <QDialog>
#include <QPointer>

#include <functional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace ov {
class TParagraph;
class TWPCustomRtfEdit;
}

namespace ov::lirna {

// A word added to the dictionary is right as it stands: the document keeps it as it is, and
// only the mark of a misspelling on the selected word goes (it is checked again when painted).
void ForgetSelectedWordMark(TWPCustomRtfEdit& editor);
// The same for the word around pos of par, selected or not.
void ForgetWordMark(TWPCustomRtfEdit& editor, TParagraph& par, int32_t pos);

class TFSpellCheckDialog : public QDialog {
public:
    // isWordCorrect answers for each word; addWord puts one into the user dictionary.
    TFSpellCheckDialog(std::function<bool(const std::u16string&)> isWordCorrect,
                       std::function<void(const std::u16string&)> addWord, QWidget* parent = nullptr);

    // The editor whose words are checked (borrowed; cleared when it goes).
    void SetEditor(TWPCustomRtfEdit* editor);
    TWPCustomRtfEdit* Editor() const { return editor_; }
    // The owner of the question at the end of the text (the main window).
    QPointer<QWidget> MessageOwner;

    // Finds the next word the checker refuses and selects it; at the end of the text the dialog
    // closes and asks whether to start again from the top.
    void Ignore();
    // Replaces the selected word with ESpelled, then finds the next one.
    void Replace();
    // Adds the shown word to the user dictionary and goes on as Replace does.
    void AddToDictionary();

    QLabel* LMisspelled;
    QLabel* LSpelled;
    QLineEdit* EMisspelled;
    QLineEdit* ESpelled;
    QPushButton* BIgnore;
    QPushButton* BReplace;
    QPushButton* BClose;
    QPushButton* BAdd;
    QTimer* TimStart;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::function<bool(const std::u16string&)> isWordCorrect_;
    std::function<void(const std::u16string&)> addWord_;
    QPointer<TWPCustomRtfEdit> editor_;
};

}  // namespace ov::lirna
