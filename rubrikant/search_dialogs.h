// The find and replace dialogs (modeless, as a search beside the sheet is) and the commands
// that run them over the active workbook.
#pragma once

#include <QDialog>

#include <functional>

#include "rubrikant/search_commands.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ov::rubrikant {

class TMDIChild;

// FindDialog1 without a replacement field, ReplaceDialog1 with one. Controls by name:
// "FindText", "ReplaceText", "MatchCase", "WholeWord", "Up", "Down", "FindNext", "Replace",
// "ReplaceAll", "Cancel".
class TSearchDialog : public QDialog {
public:
    TSearchDialog(bool replace, QWidget* parent);

    TSearchOptions Options() const;
    std::u16string ReplaceText() const;
    void SetSearchText(const std::u16string& text);
    // The last search found a cell (1) or not (0).
    int32_t Tag = 0;
    // Replace All is asked for until the search ends.
    bool ReplaceAllSet = false;
    // Cells the replacements changed since the dialog opened or its search last ended.
    int64_t Changed = 0;

    std::function<void()> OnFindNext;
    std::function<void()> OnReplace;
    std::function<void()> OnReplaceAll;
    std::function<void()> OnClose;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void UpdateButtons();

    QLineEdit* findText_ = nullptr;
    QLineEdit* replaceText_ = nullptr;
    QCheckBox* matchCase_ = nullptr;
    QCheckBox* wholeWord_ = nullptr;
    QRadioButton* down_ = nullptr;
    QPushButton* findNext_ = nullptr;
    QPushButton* replace_ = nullptr;
    QPushButton* replaceAll_ = nullptr;
};

// editFind, editFindNext and editReplace.
class TSearchCommands {
public:
    // The active workbook window comes from activeChild (null: the commands do nothing).
    TSearchCommands(QWidget* parent, std::function<TMDIChild*()> activeChild);
    ~TSearchCommands();
    TSearchCommands(const TSearchCommands&) = delete;
    TSearchCommands& operator=(const TSearchCommands&) = delete;

    void Find();
    void FindNext();
    void Replace();

    TSearchDialog& FindDialog() { return *find_; }
    TSearchDialog& ReplaceDialog() { return *replace_; }

private:
    // One search step with the dialog's options; false when the search ended.
    bool Step(TSearchDialog& dialog, TMDIChild& child, bool replacing);
    void ReplaceAll();
    void Ended(TSearchDialog& dialog);
    void Open(TSearchDialog& dialog, const std::u16string& text);

    QWidget* parent_;
    std::function<TMDIChild*()> activeChild_;
    TSearchDialog* find_;
    TSearchDialog* replace_;
};

}  // namespace ov::rubrikant
