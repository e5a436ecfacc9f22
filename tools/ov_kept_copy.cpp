// ov_kept_copy: a workbook opened as Rubrikant opens it and saved with the grid's .xls save, as a
// user saves it without editing, for checks that read the copy with other programs.
//
//   ov_kept_copy <source> <target.xls>
//
// The opening's questions are answered with their first answer (OK, Yes), but for a password,
// which the tool does not know: that question is cancelled, and the opening with it. Each is
// printed, one line each, as "question: <caption>: <text>"; the save's warning is printed the
// same way. Exits 1 when the opening closes the window or the save fails.
#include <QApplication>

#include <cstdio>
#include <exception>
#include <optional>
#include <string>

#include "grid/core/grid_workbook.h"
#include "platform/core/unicode.h"
#include "platform/qt/fake_common_dialogs.h"
#include "rubrikant/workbook_opening.h"

namespace {

// Answered with a password, a wrong one is asked for again, for ever.
class TCopyDialogs : public ov::TFakeCommonDialogs {
public:
    std::optional<std::string> Password(QWidget* parent, const std::string& caption,
                                        const std::string& prompt) override
    {
        TFakeCommonDialogs::Password(parent, caption, prompt);  // recorded
        return std::nullopt;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: ov_kept_copy <source> <target.xls>\n");
        return 2;
    }
    QApplication application(argc, argv);
    ov::grid::TGridWorkbook grid;
    TCopyDialogs dialogs;
    dialogs.AnswerTheRest(ov::TDialogAnswer {});
    int status = 0;
    {
        ov::TDialogsOverride installed(dialogs);
        ov::rubrikant::TOpeningWindow window;
        ov::rubrikant::TWorkbookOpening opening(grid, window);
        const ov::rubrikant::TOpeningResult result = opening.Open(argv[1], 1);
        if (result.Close || result.FileType != ov::grid::kFileExcel5) {
            std::fprintf(stderr, "%s: not opened as a workbook\n", argv[1]);
            status = 1;
        } else {
            try {
                grid.SaveFile(argv[2], ov::grid::kFileExcel5);
                for (const std::u16string& cell : grid.FormulasSavedAsValues())
                    std::printf("saved as a value: %s\n", ov::Utf16ToUtf8(cell).c_str());
            } catch (const std::exception& e) {
                std::fprintf(stderr, "%s: %s\n", argv[2], e.what());
                status = 1;
            }
        }
    }
    for (const ov::TDialogQuestion& q : dialogs.Questions())
        std::printf("question: %s: %s\n", q.Caption.c_str(), q.Text.c_str());
    return status;
}
