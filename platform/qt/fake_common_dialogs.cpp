/*
 * Plays the user's part in every dialog from a queue of answers. A test queues answers first; each
 * dialog then packs what it was asked into a TDialogQuestion and passes it to Next, which records
 * it and hands back the answer at the front. The dialog turns that answer into its own return
 * value and writes the chosen settings into the caller's objects. Answers carry no dialog kind, so
 * the script must follow the order in which the dialogs appear.
 */
#include "platform/qt/fake_common_dialogs.h"

#include <algorithm>

#include "platform/core/exception.h"
#include "platform/qt/printer_service.h"

namespace ov {

// Accepted stays true, so the message box returns the result given here.
void TFakeCommonDialogs::AnswerMessage(TMsgResult result)
{
    TDialogAnswer answer;
    answer.Result = result;
    Answer(answer);
}

void TFakeCommonDialogs::AnswerFiles(std::vector<std::string> files)
{
    TDialogAnswer answer;
    answer.Files = std::move(files);
    Answer(answer);
}

// Serves the three dialogs that read Text: InputQuery, Password and SelectFolder.
void TFakeCommonDialogs::AnswerText(std::string text)
{
    TDialogAnswer answer;
    answer.Text = std::move(text);
    Answer(answer);
}

void TFakeCommonDialogs::AnswerCancel()
{
    TDialogAnswer answer;
    answer.Accepted = false;
    Answer(answer);
}

namespace {

TDialogQuestion Question(const char* kind, std::string caption, std::string text = {}, std::string filter = {},
                         std::string fileName = {})
{
    TDialogQuestion q;
    q.Kind = kind;
    q.Caption = std::move(caption);
    q.Text = std::move(text);
    q.Filter = std::move(filter);
    q.FileName = std::move(fileName);
    return q;
}

// The printer, paper and orientation an answer chose, as the printer's own dialog sets them.
void ChoosePrinter(const TDialogAnswer& answer, TPrinterService& printer)
{
    // The printer is switched first, so that the settings and the paper list below are read after
    // the switch.
    if (!answer.Printer.empty() && !printer.SetPrinter(answer.Printer))
        throw Exception("Nie ma drukarki " + answer.Printer);
    if (answer.Paper == 0 && answer.Orientation == 0) return;
    // Changes gather in this local value and reach the printer only through SetDeviceMode at the
    // end; an unknown paper raises before that, with the printer already switched.
    TPrinterSettings settings = printer.DeviceMode();
    if (answer.Paper != 0) {
        const std::vector<TPaperInfo> papers = printer.Papers();
        const auto paper =
            std::find_if(papers.begin(), papers.end(), [&](const TPaperInfo& p) { return p.Code == answer.Paper; });
        if (paper == papers.end()) throw Exception("Drukarka nie zna papieru " + std::to_string(answer.Paper));
        settings.PaperSize = paper->Code;
        settings.PaperWidth = int16_t(paper->Width);
        settings.PaperLength = int16_t(paper->Height);
        // Fields flags the members that were set; the bits already there are kept. With Paper 0
        // and Orientation 2 only DM_ORIENTATION is added.
        settings.Fields |= DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH;
    }
    if (answer.Orientation != 0) {
        settings.Orientation = answer.Orientation;
        settings.Fields |= DM_ORIENTATION;
    }
    printer.SetDeviceMode(settings);
}

}  // namespace

TDialogAnswer TFakeCommonDialogs::Next(TDialogQuestion question)
{
    // Recorded before an answer is sought, so a question that raises still shows in Questions().
    questions_.push_back(question);
    // Copied, not moved out, so the standing answer can serve again; queued answers go first.
    if (answers_.empty() && rest_) return *rest_;
    if (answers_.empty())
        throw Exception("Nieoczekiwane okno " + question.Kind + ": " + question.Caption + " " + question.Text);
    TDialogAnswer answer = std::move(answers_.front());
    answers_.pop_front();
    return answer;
}

TMsgResult TFakeCommonDialogs::MessageBox(QWidget*, const std::string& text, const std::string& caption,
                                          TMsgIcon icon, TMsgButtons buttons, const std::string& details)
{
    TDialogQuestion question = Question("MessageBox", caption, text);
    question.Icon = icon;
    question.Buttons = buttons;
    question.Details = details;
    const TDialogAnswer answer = Next(question);
    // A cancelled answer gives Cancel whatever the buttons were, YesNo included.
    return answer.Accepted ? answer.Result : TMsgResult::Cancel;
}

std::vector<std::string> TFakeCommonDialogs::FileAnswer(const char* kind, TFileQuestion& question)
{
    TDialogQuestion asked = Question(kind, question.Title, {}, question.Filter, question.FileName);
    asked.InitialDir = question.InitialDir;
    const TDialogAnswer answer = Next(std::move(asked));
    // Leaves before FilterIndex is touched, so a cancelled dialog keeps the caller's type.
    if (!answer.Accepted) return {};
    if (answer.FilterIndex > 0) question.FilterIndex = answer.FilterIndex;
    return answer.Files;
}

std::vector<std::string> TFakeCommonDialogs::OpenFiles(QWidget*, TFileQuestion& question)
{
    return FileAnswer("OpenFiles", question);
}

std::optional<std::string> TFakeCommonDialogs::SaveFile(QWidget*, TFileQuestion& question)
{
    // The scripted name comes back as it stands, without ResolveSaveChoice, so a script gives the
    // extension in full.
    std::vector<std::string> files = FileAnswer("SaveFile", question);
    // An accepted answer without files also counts as cancelled; of several files the first is
    // taken.
    if (files.empty()) return std::nullopt;
    return files.front();
}

std::optional<std::string> TFakeCommonDialogs::OpenPicture(QWidget*, TFileQuestion& question)
{
    std::vector<std::string> files = FileAnswer("OpenPicture", question);
    if (files.empty()) return std::nullopt;
    return files.front();
}

bool TFakeCommonDialogs::Print(QWidget*, TPrinterService& printer, TPrintQuestion& question)
{
    // The page range is recorded as text: MinPage 1 and MaxPage 12 give "1-12".
    const TDialogAnswer answer = Next(Question("Print", printer.PrinterName(),
                                                std::to_string(question.MinPage) + "-" + std::to_string(question.MaxPage)));
    if (!answer.Accepted) return false;
    ChoosePrinter(answer, printer);
    // Replaces the whole structure, MinPage and MaxPage included, so a script fills in each field
    // the caller reads afterwards.
    question = answer.Print;
    return true;
}

bool TFakeCommonDialogs::PageSetup(QWidget*, TPrinterService& printer, TPageMargins& margins)
{
    const TDialogAnswer answer = Next(Question("PageSetup", printer.PrinterName()));
    if (!answer.Accepted) return false;
    // Only the margins are taken; the answer's printer, paper and orientation play no part here.
    margins = answer.Margins;
    return true;
}

bool TFakeCommonDialogs::PrinterSetup(QWidget*, TPrinterService& printer)
{
    const TDialogAnswer answer = Next(Question("PrinterSetup", printer.PrinterName()));
    if (!answer.Accepted) return false;
    ChoosePrinter(answer, printer);
    return true;
}

std::optional<TColor> TFakeCommonDialogs::Color(QWidget*, TColor initial)
{
    // The initial colour is recorded in Text as a decimal number.
    const TDialogAnswer answer = Next(Question("Color", {}, std::to_string(initial)));
    if (!answer.Accepted) return std::nullopt;
    return answer.Color;
}

std::optional<TFont> TFakeCommonDialogs::Font(QWidget*, const TFont& initial)
{
    const TDialogAnswer answer = Next(Question("Font", {}, initial.Name + " " + std::to_string(initial.Size())));
    if (!answer.Accepted) return std::nullopt;
    return answer.Font;
}

std::optional<std::string> TFakeCommonDialogs::InputQuery(QWidget*, const std::string& caption,
                                                          const std::string& prompt, const std::string& value)
{
    // The value first shown in the line is recorded as FileName, since Text holds the prompt.
    const TDialogAnswer answer = Next(Question("InputQuery", caption, prompt, {}, value));
    if (!answer.Accepted) return std::nullopt;
    return answer.Text;
}

std::optional<std::string> TFakeCommonDialogs::Password(QWidget*, const std::string& caption,
                                                        const std::string& prompt)
{
    const TDialogAnswer answer = Next(Question("Password", caption, prompt));
    if (!answer.Accepted) return std::nullopt;
    return answer.Text;
}

std::optional<std::string> TFakeCommonDialogs::SelectFolder(QWidget*, const std::string& caption,
                                                            const std::string& initial)
{
    const TDialogAnswer answer = Next(Question("SelectFolder", caption, {}, {}, initial));
    if (!answer.Accepted) return std::nullopt;
    // The folder comes from Text, not Files, so AnswerText scripts it.
    return answer.Text;
}

}  // namespace ov
