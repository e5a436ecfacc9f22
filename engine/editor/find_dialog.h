// The modeless find and replace dialogs of the full editor. One of each exists per process,
// made on first use; their handlers follow the editor that was activated last.
#pragma once

#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>

class QCheckBox;
class QGridLayout;
class QVBoxLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ov {

class TWPCustomRichText;

// The options a search dialog reports.
enum TFindOption : uint32_t {
    frDown = 1,
    frWholeWord = 2,
    frMatchCase = 4,
    frFindNext = 8,
    frReplace = 16,
    frReplaceAll = 32,
};
using TFindOptions = uint32_t;

// What both dialogs share: the text to find, whole word, match case, the Find Next button and
// the close handler.
class TWPSearchDialog : public QDialog {
public:
    using THandler = std::function<void(TWPSearchDialog& sender)>;

    std::u16string FindText() const;
    void SetFindText(const std::u16string& text);
    // The direction, whole word and match case as shown, plus the button being pressed.
    virtual TFindOptions Options() const;
    virtual void SetOptions(TFindOptions options);
    // Shows the dialog without blocking; True when it is shown.
    bool Execute();
    // Asks the dialog to close; the object stays.
    void CloseDialog();

    THandler OnFind;
    THandler OnClose;
    // The editor the handlers were set for (nil when none).
    TWPCustomRichText* HandlerEditor = nullptr;

    QLineEdit* FindEdit() const { return findEdit_; }
    QCheckBox* WholeWordBox() const { return wholeWord_; }
    QCheckBox* MatchCaseBox() const { return matchCase_; }
    QPushButton* FindNextButton() const { return findNext_; }
    QPushButton* CancelButton() const { return cancel_; }

protected:
    explicit TWPSearchDialog(const QString& title);
    void done(int result) override;
    // The button currently pressed: frFindNext, frReplace or frReplaceAll (0 otherwise).
    TFindOptions pressed_ = 0;
    QLineEdit* findEdit_;
    QCheckBox* wholeWord_;
    QCheckBox* matchCase_;
    QPushButton* findNext_;
    QPushButton* cancel_;
    QGridLayout* grid_;
    QVBoxLayout* buttons_;

    void Press(TFindOptions button, const THandler& handler);
    virtual void UpdateButtons();
};

class TWPFindDialog : public TWPSearchDialog {
public:
    TWPFindDialog();
    ~TWPFindDialog() override;
    TFindOptions Options() const override;
    void SetOptions(TFindOptions options) override;
    QRadioButton* UpButton() const { return up_; }
    QRadioButton* DownButton() const { return down_; }

private:
    QRadioButton* up_;
    QRadioButton* down_;
};

// Searches forward always: it has no direction to choose.
class TWPReplaceDialog : public TWPSearchDialog {
public:
    TWPReplaceDialog();
    ~TWPReplaceDialog() override;
    TFindOptions Options() const override;
    std::u16string ReplaceText() const;
    void SetReplaceText(const std::u16string& text);

    THandler OnReplace;

    QLineEdit* ReplaceEdit() const { return replaceEdit_; }
    QPushButton* ReplaceButton() const { return replace_; }
    QPushButton* ReplaceAllButton() const { return replaceAll_; }

private:
    void UpdateButtons() override;
    QLineEdit* replaceEdit_ = nullptr;
    QPushButton* replace_ = nullptr;
    QPushButton* replaceAll_ = nullptr;
};

// The process-wide dialogs: nil until first made, and again after they are freed.
TWPFindDialog* FindDialog();
TWPReplaceDialog* ReplaceDialog();
// Made on first use; they live until FreeSearchDialogs or the end of the application.
TWPFindDialog& MakeFindDialog();
TWPReplaceDialog& MakeReplaceDialog();
void FreeSearchDialogs();

}  // namespace ov
