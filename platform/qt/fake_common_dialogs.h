// TFakeCommonDialogs: common dialogs for tests, answered from a script, every question recorded.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/qt/common_dialogs.h"

namespace ov {

// One scripted answer. Accepted false cancels any dialog (a message box then answers Cancel).
struct TDialogAnswer {
    bool Accepted = true;
    TMsgResult Result = TMsgResult::Ok;  // message box
    std::vector<std::string> Files;  // file and picture dialogs
    int32_t FilterIndex = 0;  // file dialogs; 0 keeps the question's
    std::string Text;  // input line
    TColor Color = clBlack;
    TFont Font;
    TPrintQuestion Print;  // print: the pages and copies chosen
    // Print and printer set-up: the printer chosen (empty keeps the service's), its paper code
    // and orientation (1 portrait, 2 landscape; 0 keeps the printer's).
    std::string Printer;
    int16_t Paper = 0;
    int16_t Orientation = 0;
    TPageMargins Margins;  // page set-up
};

// What a dialog was asked: its kind ("MessageBox", "OpenFiles", "SaveFile", "OpenPicture",
// "Print", "PageSetup", "PrinterSetup", "Color", "Font", "InputQuery", "SelectFolder",
// "Password"), caption or title (the printer's name for the printing dialogs), text or prompt,
// the file filter or proposed name where there is one, and the buttons and details of a message box.
struct TDialogQuestion {
    std::string Kind;
    std::string Caption;
    std::string Text;
    std::string Filter;
    std::string FileName;
    std::string InitialDir;  // file dialogs
    TMsgIcon Icon = TMsgIcon::None;
    TMsgButtons Buttons = TMsgButtons::Ok;
    std::string Details;  // a message box's hidden details
};

// Each dialog takes the next answer in order; a dialog with no answer left raises, so that an
// unexpected question fails the test, unless a standing answer is set for the rest.
class TFakeCommonDialogs : public TCommonDialogs {
public:
    void Answer(TDialogAnswer answer) { answers_.push_back(std::move(answer)); }
    void AnswerMessage(TMsgResult result);
    void AnswerFiles(std::vector<std::string> files);
    void AnswerText(std::string text);
    void AnswerCancel();
    // Every question after the scripted answers takes this one (a fuzz run that cancels whatever
    // it is asked); still recorded.
    void AnswerTheRest(TDialogAnswer answer) { rest_ = std::move(answer); }

    const std::vector<TDialogQuestion>& Questions() const { return questions_; }
    size_t AnswersLeft() const { return answers_.size(); }

    TMsgResult MessageBox(QWidget* parent, const std::string& text, const std::string& caption, TMsgIcon icon,
                          TMsgButtons buttons, const std::string& details = {}) override;
    std::vector<std::string> OpenFiles(QWidget* parent, TFileQuestion& question) override;
    std::optional<std::string> SaveFile(QWidget* parent, TFileQuestion& question) override;
    std::optional<std::string> OpenPicture(QWidget* parent, TFileQuestion& question) override;
    bool Print(QWidget* parent, TPrinterService& printer, TPrintQuestion& question) override;
    bool PageSetup(QWidget* parent, TPrinterService& printer, TPageMargins& margins) override;
    bool PrinterSetup(QWidget* parent, TPrinterService& printer) override;
    std::optional<TColor> Color(QWidget* parent, TColor initial) override;
    std::optional<TFont> Font(QWidget* parent, const TFont& initial) override;
    std::optional<std::string> InputQuery(QWidget* parent, const std::string& caption, const std::string& prompt,
                                          const std::string& value) override;
    // Answers the answer's Text; the question's FileName is the initial folder.
    std::optional<std::string> SelectFolder(QWidget* parent, const std::string& caption,
                                            const std::string& initial) override;
    // Answers the answer's Text.
    std::optional<std::string> Password(QWidget* parent, const std::string& caption,
                                        const std::string& prompt) override;

private:
    TDialogAnswer Next(TDialogQuestion question);
    std::vector<std::string> FileAnswer(const char* kind, TFileQuestion& question);

    std::deque<TDialogAnswer> answers_;
    std::optional<TDialogAnswer> rest_;
    std::vector<TDialogQuestion> questions_;
};

}  // namespace ov
