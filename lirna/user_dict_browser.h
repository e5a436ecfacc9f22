// TfUserDictBrowser: the modal dialog that lists, adds, changes and removes the words of the
// user dictionary; EditUserDictionary runs it over a comma text of words.
#pragma once

#include <QDialog>

#include <string>

class QListWidget;
class QLineEdit;
class QPushButton;

namespace ov::lirna {

class TfUserDictBrowser : public QDialog {
public:
    explicit TfUserDictBrowser(QWidget* parent = nullptr);

    // The words of the list as comma text; setting replaces the list.
    std::string Words() const;
    void SetWords(const std::string& commaText);

    // Sorted without regard to case; several entries may be selected.
    QListWidget* lbDict;
    QLineEdit* eWord;
    QPushButton* bAdd;
    QPushButton* bMod;
    QPushButton* bSub;
    QPushButton* bOK;
    QPushButton* bCancel;

private:
    void Add();
    void Modify();
    void Remove();
    // Puts the word in the list in its sorted place.
    void InsertSorted(const QString& word);
    // The list's entry equal to the text without regard to case; -1 when none.
    int Find(const QString& text) const;
    // The text of eWord without the blanks around it (a word never holds them).
    QString Word() const;
    void UpdateButtons();
};

// Shows the dialog over the words; on OK the words come back in CommaText and the result is
// true, on Cancel CommaText stays as it was.
bool EditUserDictionary(std::string& commaText, QWidget* parent = nullptr);

}  // namespace ov::lirna
