// The common dialogs every window asks through: message box, file open and save, picture
// open, print, page set-up, printer set-up, colour, font, an input line and a password. The program uses the Qt ones;
// tests install a scripted fake.
#pragma once

#include <QStringList>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/color.h"
#include "platform/gfx/font.h"

class QWidget;

namespace ov {

class TPrinterService;

enum class TMsgIcon { None, Information, Warning, Error, Question };
// The default button (Enter) is Ok or Yes, except for YesNoDefaultNo: a question whose Yes
// loses something answers No to a hasty Enter.
enum class TMsgButtons { Ok, OkCancel, YesNo, YesNoCancel, YesNoDefaultNo };
enum class TMsgResult { Ok, Cancel, Yes, No };

// A file dialog's question. Filter is "Description|*.a;*.b|Other|*.c"; FilterIndex counts
// from 1 and comes back as chosen.
struct TFileQuestion {
    std::string Title;
    std::string Filter;
    int32_t FilterIndex = 1;
    std::string InitialDir;  // empty: see StartFolder
    std::string FileName;  // proposed name, with or without its folder
    // Without the dot. When set, a saved name without extension gets the chosen filter's (its
    // first pattern's, "html" of "*.html"), or this one when the filter names none.
    std::string DefaultExt;
    bool Multiple = false;  // open: several files may be chosen
    bool OverwritePrompt = true;  // save: asks before replacing a file
};

// The print dialog's question and answer: the page range (0 = all pages), copies and whether
// they are collated.
struct TPrintQuestion {
    int32_t MinPage = 1;
    int32_t MaxPage = 1;
    int32_t FromPage = 0;
    int32_t ToPage = 0;
    int32_t Copies = 1;
    bool Selection = false;  // the selection only was asked for
    bool Collate = true;  // each copy printed whole before the next
    bool LastPageFirst = false;  // the pages printed from the last to the first
};

// Page margins in twips, as page set-up shows and returns them.
struct TPageMargins {
    int32_t Left = 1440, Top = 1440, Right = 1440, Bottom = 1440;
};

class TCommonDialogs {
public:
    virtual ~TCommonDialogs() = default;

    // Modal for the whole application; Cancel also answers Esc and closing the box. Details, when
    // given, stay hidden under a button ("Pokaż szczegóły...") until the user opens them: what
    // the user need not read, such as a reader's own technical text.
    virtual TMsgResult MessageBox(QWidget* parent, const std::string& text, const std::string& caption,
                                  TMsgIcon icon = TMsgIcon::None, TMsgButtons buttons = TMsgButtons::Ok,
                                  const std::string& details = {}) = 0;
    // The chosen files, none when cancelled; FilterIndex comes back as chosen.
    virtual std::vector<std::string> OpenFiles(QWidget* parent, TFileQuestion& question) = 0;
    // The name to write, settled by ResolveSaveChoice, and FilterIndex the type to write it in.
    virtual std::optional<std::string> SaveFile(QWidget* parent, TFileQuestion& question) = 0;
    // A file dialog for pictures (the picture filter when the question has none) that shows the
    // picture under the cursor.
    virtual std::optional<std::string> OpenPicture(QWidget* parent, TFileQuestion& question) = 0;
    // Chooses the printer and settings of the service, and the pages; false when cancelled.
    virtual bool Print(QWidget* parent, TPrinterService& printer, TPrintQuestion& question) = 0;
    // Chooses the paper and orientation of the service, and the margins; false when cancelled.
    virtual bool PageSetup(QWidget* parent, TPrinterService& printer, TPageMargins& margins) = 0;
    // Chooses the printer of the service, its paper and orientation; false, with the printer
    // as it was, when cancelled.
    virtual bool PrinterSetup(QWidget* parent, TPrinterService& printer) = 0;
    virtual std::optional<TColor> Color(QWidget* parent, TColor initial) = 0;
    virtual std::optional<TFont> Font(QWidget* parent, const TFont& initial) = 0;
    // One line of text: the new value, or nothing when cancelled.
    virtual std::optional<std::string> InputQuery(QWidget* parent, const std::string& caption,
                                                  const std::string& prompt, const std::string& value) = 0;
    // A folder, starting in Initial; nothing when cancelled.
    virtual std::optional<std::string> SelectFolder(QWidget* parent, const std::string& caption,
                                                    const std::string& initial) = 0;
    // A password typed into a line that shows no characters: the text, or nothing when cancelled.
    virtual std::optional<std::string> Password(QWidget* parent, const std::string& caption,
                                                const std::string& prompt) = 0;

    // One file, as OpenFiles with a single choice.
    std::optional<std::string> OpenFile(QWidget* parent, TFileQuestion& question);
};

// The dialogs the windows use: the Qt ones unless a test has installed others.
TCommonDialogs& Dialogs();
// Installs the dialogs (borrowed) while the object lives; what was there comes back after.
class TDialogsOverride {
public:
    explicit TDialogsOverride(TCommonDialogs& dialogs);
    ~TDialogsOverride();
    TDialogsOverride(const TDialogsOverride&) = delete;
    TDialogsOverride& operator=(const TDialogsOverride&) = delete;

private:
    TCommonDialogs* previous_;
};

// The Qt dialogs.
class TQtCommonDialogs : public TCommonDialogs {
public:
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
    std::optional<std::string> SelectFolder(QWidget* parent, const std::string& caption,
                                            const std::string& initial) override;
    std::optional<std::string> Password(QWidget* parent, const std::string& caption,
                                        const std::string& prompt) override;
};

// A filter "Text|*.txt;*.TXT|All|*.*" as Qt's name filters, one per pair: the description
// and its patterns ("Text (*.txt *.TXT)"). The dialogs list them in either case.
QStringList QtNameFilters(const std::string& filter);
// A save dialog's answer made whole, as people expect of it: a typed extension that the chosen
// type does not list but another type does picks that type (of several, the last listed);
// an unknown extension keeps the chosen type and the name as typed; a name without any
// extension gets one only as DefaultExt says. Returns the name; FilterIndex is the type.
std::string ResolveSaveChoice(TFileQuestion& question, const std::string& fileName);
// The folder a file dialog opens in: InitialDir; else the folder of the proposed name; else
// the folder of the file chosen last in a file dialog of this program; else the user's
// documents folder (the home folder when there is none). Never the program's working folder.
std::string StartFolder(const TFileQuestion& question);
// Whether a file name matches one of a filter's patterns ("*.a;*.b"), ignoring case.
bool MatchesPattern(const std::string& fileName, const std::string& patterns);

}  // namespace ov
