// The main window's commands over the grid: menus and tool-bar buttons for the forwarding
// table, sums, numbering, sorting, sheets, alignment, pictures, objects, search and the
// default font.
#include <QActionGroup>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QToolBar>

#include "grid/widget/grid_control.h"
#include "grid/widget/grid_widget.h"
#include "platform/core/unicode.h"
#include "platform/qt/common_dialogs.h"
#include "platform/qt/desktop_opener.h"
#include "rubrikant/grid_commands.h"
#include "rubrikant/main_form.h"
#include "rubrikant/search_dialogs.h"
#include "rubrikant/workbook_window.h"

namespace ov::rubrikant {

namespace {

inline constexpr const char* kSiteUrl = "https://www.orvella.pl";

// Name is both the command's name and its key in actions_. Caption is UTF-8 text for the menu, and
// Code is what ApplyAlignment takes and ShownAlignment gives back.
struct TAlignAction {
    const char* Name;
    const char* Caption;
    int16_t Code;
};
// Creating the actions, running them and showing the selection's alignment all walk this table, so
// they stay in step when a row changes. kAlignGeneral has no row: it is the state in which no
// action is checked.
const TAlignAction kAlignActions[] = {
    {"alignLeft", "Do lewej", kAlignLeft},
    {"alignCenter", "Do środka", kAlignCenter},
    {"alignRight", "Do prawej", kAlignRight},
    {"alignAcross", "Scal i wyśrodkuj", kAlignAcross},
};

// Apart from "&Plik", these are the same strings CreateGridCommands passes to Menu, so a caption
// changed here has to change there too.
const char* MenuCaption(TCommandMenu menu)
{
    switch (menu) {
    case TCommandMenu::Edit:
        return "&Edycja";
    case TCommandMenu::Insert:
        return "Wstaw";
    case TCommandMenu::Format:
        return "Format";
    case TCommandMenu::Data:
        return "Dane";
    case TCommandMenu::File:
        return "&Plik";
    }
    // Reached for a value outside the enumeration; such a command goes to the edit menu.
    return "&Edycja";
}

}  // namespace

void TMainForm::CreateGridCommands()
{
    // The search handlers below dereference search_ when they run, so it has to exist before a
    // command can be triggered. The callback asks for the active child at each call and so follows
    // a switch of windows.
    search_ = std::make_unique<TSearchCommands>(this, [this] { return ActiveChild(); });
    QMenu* edit = Menu("&Edycja");
    QMenu* insert = Menu("Wstaw");
    QMenu* format = Menu("Format");
    QMenu* data = Menu("Dane");

    edit->addSeparator();
    AddCommand(edit, "SelectAll", "Zaznacz wszystko", 0, [](TMDIChild& child) { SelectAll(child.Grid()); },
               QKeySequence::SelectAll);
    AddCommand(edit, "editFind", "Znajdź...", 0, [this](TMDIChild&) { search_->Find(); }, QKeySequence::Find);
    AddCommand(edit, "editFindNext", "Znajdź następny", 0, [this](TMDIChild&) { search_->FindNext(); },
               QKeySequence(Qt::Key_F3));
    AddCommand(edit, "editReplace", "Zamień...", 0, [this](TMDIChild&) { search_->Replace(); },
               QKeySequence(Qt::CTRL | Qt::Key_H));
    AddCommand(edit, "editAllowSelectObjects", "Zaznacz obiekty", 0,
               [](TMDIChild& child) { SelectAllObjects(child.Grid()); });
    edit->addSeparator();

    for (const TForwardCommand& command : ForwardCommands()) {
        // The handler outlives this loop, so it captures its own copy of the function and not the
        // reference to the table entry.
        auto run = command.Run;
        AddCommand(Menu(MenuCaption(command.Menu)), command.Name, QString::fromUtf8(command.Caption), command.Tag,
                   [run](TMDIChild& child) { run(child.Grid()); });
    }

    // A new sheet is a change of its own, undone apart from what was typed before it.
    AddCommand(insert, "editInsertSheet", "Arkusz", 1, [](TMDIChild& child) { InsertNamedSheet(child.Grid()); });
    AddCommand(insert, "insertMetafile", "Obraz z pliku...", 1, [this](TMDIChild& child) { InsertPicture(child); });
    AddAction(Menu("Pomoc"), "AVisitSite", "Odwiedź stronę sieciową Orvella",
              [] { DesktopOpener().OpenUrl(kSiteUrl); });

    format->addSeparator();
    AddCommand(format, "formatFontDef", "Czcionka standardowa...", 1, [this](TMDIChild& child) { DefaultFont(child); });
    for (const char* name : {"aobjProp", "aobjName"}) {
        // Made a std::string because comparing two const char* would compare addresses, not
        // letters. The result is captured by value, so each of the two handlers keeps its own
        // answer.
        const bool properties = std::string(name) == "aobjProp";
        AddCommand(format, name, properties ? "Właściwości obiektu..." : "Nazwa obiektu...", 1,
                   [properties](TMDIChild& child) {
                       grid::TGridWorkbook& book = child.Grid();
                       // What the object dialogs cannot do is not the user's error.
                       try {
                           // An object dialog that does not apply to the selection ends the
                           // command quietly. The test stands inside the try, so an exception from
                           // it is swallowed like one from the dialogs.
                           if (!ObjectDialogApplies(book)) return;
                           if (properties)
                               book.ShowObjectOptionsDialog();
                           else
                               book.ShowObjectNameDialog();
                       } catch (const std::exception&) {
                       }
                   });
    }
    format->addSeparator();
    alignments_ = new QActionGroup(this);
    // Checking one alignment unchecks the others, and pressing the checked one again leaves none
    // checked, which the handler below reads as general alignment.
    alignments_->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (const TAlignAction& a : kAlignActions) {
        const std::string name = a.Name;
        QAction* action = AddCommand(format, a.Name, QString::fromUtf8(a.Caption), 1, [this, name](TMDIChild& child) {
            // The action checked itself (or unchecked itself) before it ran.
            int16_t code = kAlignGeneral;
            // The code comes from the checked state, not from which action was pressed. With
            // alignCenter checked, pressing alignRight leaves alignRight checked and gives
            // kAlignRight; pressing it again leaves nothing checked and code stays kAlignGeneral.
            for (const TAlignAction& b : kAlignActions)
                if (actions_[b.Name]->isChecked()) code = b.Code;
            ApplyAlignment(child.Grid(), code);
        });
        action->setCheckable(true);
        alignments_->addAction(action);
    }

    AddCommand(data, "Autosum", "Autosumowanie", 1, [](TMDIChild& child) { Autosum(child.Grid()); },
               QKeySequence(Qt::ALT | Qt::Key_Equal));
    AddCommand(data, "AAutonum", "Autonumerowanie", 1, [](TMDIChild& child) { AutoNumber(child.Grid()); });
    data->addSeparator();
    AddCommand(data, "SortAZ", "Sortuj rosnąco", 1, [](TMDIChild& child) { SortSelection(child.Grid(), true); });
    AddCommand(data, "SortZA", "Sortuj malejąco", 1, [](TMDIChild& child) { SortSelection(child.Grid(), false); });
    // Called last, so the style and colour commands follow the alignments in the Format menu,
    // behind a separator of their own.
    CreateFontCommands();
}

// The way back from the grid to the buttons: the reverse of the alignment handler, which reads the
// buttons and changes the grid.
void TMainForm::ShowSelectionAlignment()
{
    TMDIChild* child = ActiveChild();
    // While alignments_ is null the alignment actions have not been made, and the look-ups in
    // actions_ would find nothing to check.
    if (child == nullptr || alignments_ == nullptr) return;
    const int16_t shown = ShownAlignment(child->Grid());
    // Zero leaves the buttons as they were. Any other code without a row in the table unchecks all
    // of them.
    if (shown == 0) return;
    for (const TAlignAction& a : kAlignActions) actions_[a.Name]->setChecked(a.Code == shown);
}

// The file is chosen, read and decoded before the grid is touched, so a cancelled dialog or a bad
// file leaves the sheet unchanged.
void TMainForm::InsertPicture(TMDIChild& child)
{
    TFileQuestion question;
    std::optional<std::string> name = Dialogs().OpenPicture(this, question);
    if (!name) return;
    QFile file(QString::fromStdString(*name));
    if (!file.open(QIODevice::ReadOnly)) throw grid::EGridError("Nie można odczytać pliku " + *name);
    const QByteArray bytes = file.readAll();
    // No format is named, so Qt recognises it from the bytes; a wrong file extension does not
    // matter.
    const QImage image = QImage::fromData(bytes);
    if (image.isNull()) throw grid::EGridError("Plik " + *name + " nie zawiera obrazu, który można odczytać");
    // The grid keeps pictures as PNG; the picture goes in as a paste places one, and what the
    // user copied stays on the clipboard.
    QByteArray png;
    // The buffer writes straight into png, which therefore has to outlive it.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    child.Control().Grid()->InsertPicture(png, image.size());
}

void TMainForm::DefaultFont(TMDIChild& child)
{
    grid::TGridBook& book = child.Grid();
    std::u16string name;
    int16_t size = 0;
    bool bold = false, italic = false, underline = false, strike = false, outline = false, shadow = false;
    int32_t color = 0;
    // The selection's font is the dialog's starting point. GetFont fills all nine values, but just
    // the name and the size are used here.
    book.GetFont(name, size, bold, italic, underline, strike, color, outline, shadow);
    TFont initial;
    initial.Name = Utf16ToUtf8(name);
    // GetFont gives twentieths of a point and the dialog takes whole points: 200 becomes 10, and
    // 210 (10.5 points) is cut to 10 as well.
    initial.SetSize(size / 20);
    std::optional<TFont> chosen = Dialogs().Font(this, initial);
    if (!chosen) return;
    // The size goes back in whole points, without the factor of 20 that GetFont's value carries.
    // Styles and colour picked in the dialog are not passed on.
    book.SetDefaultFont(Utf8ToUtf16(chosen->Name), int16_t(chosen->Size()));
}

}  // namespace ov::rubrikant
