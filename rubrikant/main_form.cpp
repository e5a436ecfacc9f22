/*
 * Runs the main window: workbooks are windows of an MDI area, and commands are actions kept by
 * name in actions_, where tool bars and context menus find them. A workbook command goes through
 * RunCommand, which picks the workbook in front and, for a changing command, takes a snapshot
 * first. CreateMDIChild opens files; events run meanwhile, so loading_ counts the openings and
 * waitingFiles_ holds names that arrive during one. The tool bars' places are read on construction
 * and stored on destruction. Controls shared by all workbooks, such as the zoom box, are brought
 * up to date whenever another window comes to the front.
 */
#include "rubrikant/main_form.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>

#include <algorithm>
#include <filesystem>

#include "engine/ui/combo_box.h"
#include "grid/widget/grid_control.h"
#include "platform/qt/common_dialogs.h"
#include "rubrikant/dialog_commands.h"
#include "rubrikant/print_commands.h"
#include "rubrikant/search_dialogs.h"
#include "rubrikant/tool_bar_pictures.h"
#include "rubrikant/workbook_opening.h"
#include "rubrikant/workbook_window.h"
#include "suite/about_box.h"
#include "suite/command_line.h"
#include "suite/hints.h"
#include "suite/paths.h"
#include "suite/recent.h"
#include "suite/store.h"

namespace ov::rubrikant {

namespace {

// These arrays and kToolBarLines run in parallel: index i means the same bar in each and in
// toolBars_. The names are also part of the settings keys, so renaming one loses that bar's stored
// place.
const char* const kToolBarNames[] = {"TBStandard", "TBTable", "TBFormat", "TBDraw", "TBObjects"};
const char* const kToolBarItems[] = {"MM_TBStandard", "MM_TBTable", "MM_TBFormat", "MM_TBDraw", "MM_TBObjects"};
const char* const kToolBarCaptions[] = {"Standardowy", "Tabela", "Formatowanie", "Rysowanie", "Obiekty"};
// The designed lines: the standard and table bars, the formatting bar with its two boxes on a
// line of its own, the drawing and object bars below it.
const int32_t kToolBarLines[] = {0, 0, 1, 2, 2};
const char* const kZoomItems[] = {"25%", "50%", "75%", "100%", "150%", "200%", "400%"};

struct TModeAction {
    const char* Name;
    const char* Caption;
    int16_t Mode;
};
const TModeAction kModeActions[] = {
    {"modeNormal", "Zaznaczanie", 0},   {"modeLine", "Linia", grid::goLine},
    {"modeRectangle", "Prostokąt", grid::goRectangle}, {"modeEllipse", "Elipsa", grid::goEllipse},
    {"modeArc", "Łuk", grid::goArc},    {"Chart", "Wykres", grid::goChart},
    {"modeButton", "Przycisk", grid::goButton}, {"modePolygon", "Wielokąt", grid::goPolygon},
    {"modeCheckBox", "Pole wyboru", grid::goCheckBox}, {"modeComboBox", "Pole kombi", grid::goComboBox},
};

}  // namespace

// What an opening shows: the status bar of the main window, the progress painted in the
// workbook window while its grid is hidden.
class TChildOpening : public TOpeningWindow {
public:
    // Holds references only, so form and child must outlive it; CreateMDIChild keeps it on the
    // stack for the length of one opening.
    TChildOpening(TMainForm& form, TMDIChild& child) : form_(form), child_(child) {}
    void ShowStatus(const std::string& text) override
    {
        if (text.empty())
            form_.statusBar()->clearMessage();
        else
            form_.statusBar()->showMessage(QString::fromStdString(text));
    }
    void ShowProgress(const std::string& text) override { child_.SetProgressText(text); }
    void GridShown() override { child_.ShowGrid(); }
    QWidget* DialogParent() override { return &form_; }

private:
    TMainForm& form_;
    TMDIChild& child_;
};

TMainForm::TMainForm(ov::TPrinterService& printer, QWidget* parent) : QMainWindow(parent), printer_(printer)
{
    setObjectName("MainForm");
    setWindowTitle(QString::fromUtf8(kMainCaption));
    setAcceptDrops(true);
    mdi_ = new QMdiArea(this);
    mdi_->setBackground(QColor(128, 128, 128));
    setCentralWidget(mdi_);
    statusBar()->setObjectName("StatusBar");
    // The order matters: the tool bars pick their actions out of actions_, which the menus fill,
    // and ReadToolBars places bars that must already exist. The hints come last because they are
    // made from the captions of what is there by then.
    CreateMenus();
    CreateToolBars();
    ReadToolBars();
    CreateBackground();
    FillHintsFromCaptions(this);
    // The mode buttons, zoom box, alignment and font boxes belong to the window, not to a
    // workbook, so they have to be loaded again from whichever grid comes to the front.
    QObject::connect(mdi_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow*) {
        SyncModes();
        if (TMDIChild* child = ActiveChild()) {
            cbScale_->setEditText(QString::number(child->Grid().GetViewScale()) + "%");
            ShowSelectionAlignment();
            ShowSelectionFont();
        }
    });
    resize(1024, 700);
}

TMainForm::~TMainForm()
{
    try {
        WriteToolBars();
    } catch (const std::exception&) {
        // Ending the program does not fail for want of a settings file.
    }
    // Nothing the window's parts report while they go reaches it any more.
    for (QToolBar* bar : toolBars_) QObject::disconnect(bar, &QToolBar::visibilityChanged, nullptr, nullptr);
    // The base class deletes the child widgets only after this class's members are gone. A filter
    // or callback still in place would then reach maps and pointers that no longer exist.
    cbScale_->lineEdit()->removeEventFilter(this);
    for (ov::TWPComboBox* box : {cbFontName_, cbFontSize_}) {
        box->OnChange = nullptr;
        box->removeEventFilter(this);
    }
    QObject::disconnect(cbScale_, nullptr, this, nullptr);
    QObject::disconnect(mdi_, nullptr, this, nullptr);
    // The windows go before the list they report saved files to.
    for (QMdiSubWindow* sub : mdi_->subWindowList()) delete sub;
    recent_.reset();
}

// The window owns the action, so it lives even when menu is null. It is registered under its name,
// and a second action of the same name would take the first one's place in actions_.
QAction* TMainForm::AddAction(QMenu* menu, const char* name, const QString& caption, std::function<void()> handler,
                              const QKeySequence& shortcut)
{
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    if (!shortcut.isEmpty()) action->setShortcut(shortcut);
    QObject::connect(action, &QAction::triggered, this, [this, handler = std::move(handler)] {
        // An exception must not pass through Qt's event dispatch, so whatever std::exception a
        // command raises ends here as a message box.
        try {
            handler();
        } catch (const std::exception& e) {
            ShowError(e.what());
        }
    });
    if (menu != nullptr) menu->addAction(action);
    actions_[name] = action;
    return action;
}

// The handler receives its workbook only when the action is triggered, so one action serves
// whichever workbook is in front at that moment. The tag goes into the action's data as well.
QAction* TMainForm::AddCommand(QMenu* menu, const char* name, const QString& caption, int32_t tag,
                               std::function<void(TMDIChild&)> handler, const QKeySequence& shortcut)
{
    const std::string actionName = name;
    QAction* action = AddAction(
        menu, name, caption, [this, tag, actionName, handler = std::move(handler)] { RunCommand(actionName, tag, handler); },
        shortcut);
    action->setData(tag);
    return action;
}

void TMainForm::RunCommand(const std::string& name, int32_t tag, const std::function<void(TMDIChild&)>& handler)
{
    TMDIChild* child = ActiveChild();
    if (child == nullptr) return;
    // Undo and Redo carry tag 1 because they change the workbook, but they are not recorded: a
    // THistory::Push at this point would cut off the very states Redo is to return to.
    const bool recorded = tag != 0 && name != "Undo" && name != "Redo";
    if (recorded) {
        child->Grid().SetModified(true);
        // Taken before the handler runs, as this is the state an undo goes back to.
        child->TakeSnapshot();
    }
    try {
        handler(*child);
    } catch (...) {
        // CommandDone follows TakeSnapshot on the failing path too, so the two stay paired. The
        // exception then travels on to the handler in AddAction, which shows it.
        if (recorded) child->CommandDone();
        // The tool bar shows the font the selection really has, not what a failed change asked.
        if (tag != 0) ShowSelectionFont();
        throw;
    }
    if (recorded)
        child->CommandDone();
    else
        child->RefreshGrid();
    // A change (an undo among them) may have given the selection another font.
    if (tag != 0) ShowSelectionFont();
}

void TMainForm::CreateMenus()
{
    QMenu* file = AddMenu("&Plik");
    AddAction(file, "FileNew", "&Nowy", [this] { CreateMDIChild(""); }, QKeySequence::New);
    AddAction(file, "FileOpen", "&Otwórz...", [this] { OpenCommand(); }, QKeySequence::Open);
    AddCommand(file, "FileSave", "&Zapisz", 0, [](TMDIChild& child) { child.Save(); }, QKeySequence::Save);
    AddCommand(file, "FileSaveAs", "Zapisz &jako...", 0, [](TMDIChild& child) { child.SaveAsDialog(); });
    file->addSeparator();
    AddCommand(file, "PrintQuick", "&Drukuj", 0, [](TMDIChild& child) { child.Grid().PrintWorkbook(true); },
               QKeySequence::Print);
    AddPrintCommands(*this, file);
    file->addSeparator();
    mRecent_ = file->addMenu("Ostatnio otwierane");
    mRecent_->setObjectName("MRecent");
    recent_ = std::make_unique<TRecent>(mRecent_, "");
    recent_->OnOpen = [this](const std::string& name, bool, bool) { CreateMDIChild(name); };
    recent_->OnMessage = [this](const std::string& message) { ShowError(message); };
    file->addSeparator();
    AddAction(file, "FileExit", "Za&kończ", [this] { close(); }, QKeySequence::Quit);

    QMenu* edit = AddMenu("&Edycja");
    AddCommand(edit, "Undo", "&Cofnij", 1, [](TMDIChild& child) { child.Undo(); }, QKeySequence::Undo);
    QAction* redo =
        AddCommand(edit, "Redo", "&Ponów", 1, [](TMDIChild& child) { child.Redo(); }, QKeySequence(Qt::CTRL | Qt::Key_Y));
    // Ctrl+Y as people know it, and the desktop's own keys for redo beside it.
    QList<QKeySequence> redoKeys{QKeySequence(Qt::CTRL | Qt::Key_Y)};
    for (const QKeySequence& keys : QKeySequence::keyBindings(QKeySequence::Redo))
        if (!redoKeys.contains(keys)) redoKeys.append(keys);
    // setShortcuts replaces the single key given above. The first of the list is the main one,
    // which the menu displays, so Ctrl+Y has to stay in front.
    redo->setShortcuts(redoKeys);
    edit->addSeparator();
    AddCommand(edit, "EditCut1", "Wytnij", 1, [](TMDIChild& child) { child.Control().Grid()->Cut(); },
               QKeySequence::Cut);
    AddCommand(edit, "EditCopy1", "&Kopiuj", 0, [](TMDIChild& child) { child.Control().Grid()->Copy(); },
               QKeySequence::Copy);
    AddCommand(edit, "EditPaste1", "&Wklej", 1, [](TMDIChild& child) { child.Control().Grid()->Paste(); },
               QKeySequence::Paste);
    // The grid's own copy carries formats already: both pastes take it.
    AddCommand(edit, "editPasteSpecial", "Wklej (sformatowany)", 1,
               [](TMDIChild& child) { child.Control().Grid()->Paste(); });

    QMenu* view = AddMenu("Widok");
    // These items are only created and registered here; CreateToolBars ties each to its bar once
    // the bars exist.
    for (size_t i = 0; i < std::size(kToolBarItems); ++i) {
        auto* item = view->addAction(QString::fromUtf8(kToolBarCaptions[i]));
        item->setObjectName(kToolBarItems[i]);
        item->setCheckable(true);
        actions_[kToolBarItems[i]] = item;
    }

    AddMenu("Wstaw");
    AddMenu("Format");
    QMenu* mode = AddMenu("Tryb");
    modes_ = new QActionGroup(this);
    modes_->setExclusive(true);
    for (const TModeAction& m : kModeActions) {
        const int16_t value = m.Mode;
        // The mode doubles as the tag: modeNormal, with 0, just switches the grid, while a mode
        // other than 0 is run as a recorded change.
        QAction* action = AddCommand(mode, m.Name, QString::fromUtf8(m.Caption), value, [value](TMDIChild& child) {
            child.Grid().SetMode(value);
        });
        action->setCheckable(true);
        modes_->addAction(action);
    }
    actions_["modeNormal"]->setChecked(true);

    windowMenu_ = AddMenu("&Okno");
    // Workbooks come, go and change their titles, so the list is rebuilt each time just before the
    // menu opens.
    QObject::connect(windowMenu_, &QMenu::aboutToShow, this, [this] { FillWindowMenu(); });
    FillWindowMenu();

    AddMenu("Dane");
    QMenu* help = AddMenu("Pomoc");
    AddAction(help, "HelpAbout", "O programie...", [] { ShowAboutBox(true); });

    // Called when all menus exist, yet still before CreateToolBars, which looks for names not
    // added above, such as "Autosum", "SortAZ" and "fontBold". A name missing there would be
    // inserted into actions_ as a null pointer.
    CreateGridCommands();
    AddDialogCommands(*this);
}

void TMainForm::FillWindowMenu()
{
    windowMenu_->clear();
    windowMenu_->addAction("&Kaskada", mdi_, &QMdiArea::cascadeSubWindows);
    windowMenu_->addAction("&Sąsiadująco", mdi_, &QMdiArea::tileSubWindows);
    const QList<QMdiSubWindow*> windows = mdi_->subWindowList();
    if (!windows.isEmpty()) windowMenu_->addSeparator();
    for (QMdiSubWindow* sub : windows) {
        // The captured window stays valid because the menu is filled afresh before it is shown,
        // and clear() deletes the items of the previous filling.
        QAction* item = windowMenu_->addAction(sub->windowTitle(), this, [this, sub] { mdi_->setActiveSubWindow(sub); });
        item->setCheckable(true);
        item->setChecked(sub == mdi_->activeSubWindow());
    }
}

void TMainForm::CreateToolBars()
{
    for (size_t i = 0; i < std::size(kToolBarNames); ++i) {
        auto* bar = new QToolBar(QString::fromUtf8(kToolBarCaptions[i]), this);
        bar->setObjectName(kToolBarNames[i]);
        toolBars_.push_back(bar);
        QAction* item = actions_[kToolBarItems[i]];
        // Item and bar drive each other: toggling the item shows or hides the bar, and the bar
        // reports back below. This does not go round in circles, since setChecked with an
        // unchanged value emits no toggled signal.
        QObject::connect(item, &QAction::toggled, bar, [bar](bool on) { bar->setVisible(on); });
        // Closing a bar through its own menu unchecks its item.
        QObject::connect(bar, &QToolBar::visibilityChanged, item, [this, bar, item](bool) {
            // A bar also reports a change when the whole window is hidden. Both the test for a
            // visible window and isHidden, which is true only for a bar hidden itself, keep that
            // from unchecking the items.
            if (isVisible()) item->setChecked(!bar->isHidden());
        });
    }
    QToolBar* standard = toolBars_[0];
    for (const char* name : {"FileNew", "FileOpen", "FileSave", "PrintQuick"}) standard->addAction(actions_[name]);
    standard->addSeparator();
    for (const char* name : {"EditCut1", "EditCopy1", "EditPaste1", "Undo", "Redo"}) standard->addAction(actions_[name]);
    standard->addSeparator();
    cbScale_ = new QComboBox(standard);
    cbScale_->setObjectName("CBScale");
    cbScale_->setEditable(true);
    cbScale_->setInsertPolicy(QComboBox::NoInsert);
    for (const char* item : kZoomItems) cbScale_->addItem(item);
    cbScale_->setEditText("100%");
    cbScale_->lineEdit()->installEventFilter(this);
    // activated comes only from a choice by the user, so the places that merely write the current
    // zoom into the box do not set it on the grid again.
    QObject::connect(cbScale_, &QComboBox::activated, this, [this](int) { ApplyZoom(); });
    standard->addWidget(cbScale_);
    QToolBar* table = toolBars_[1];
    table->addAction(actions_["editPasteSpecial"]);
    for (const char* name : {"Autosum", "AAutonum", "SortAZ", "SortZA", "editInsertRow", "editInsertCol"})
        table->addAction(actions_[name]);
    // The two boxes are added before the buttons and so stand at the left end of the bar.
    CreateFontBoxes(toolBars_[2]);
    for (const char* name : {"fontBold", "fontItalic", "fontUnderline", "fontStrikeout", "fontColor"})
        toolBars_[2]->addAction(actions_[name]);
    toolBars_[2]->addSeparator();
    for (const char* name : {"formatCurrency", "formatPercentage", "formatFixed", "alignLeft", "alignCenter",
                             "alignRight", "alignAcross"})
        toolBars_[2]->addAction(actions_[name]);
    for (const char* name : {"modeNormal", "modeLine", "modeRectangle", "modeEllipse", "modeArc", "modePolygon", "Chart"})
        toolBars_[3]->addAction(actions_[name]);
    for (const char* name : {"modeButton", "modeCheckBox", "modeComboBox"}) toolBars_[4]->addAction(actions_[name]);
    // The buttons show pictures; their captions are their hints.
    for (QToolBar* bar : toolBars_)
        for (QAction* action : bar->actions())
            if (const QIcon picture = ToolBarPicture(action->objectName().toStdString(), *style()); !picture.isNull())
                action->setIcon(picture);
}

void TMainForm::CreateBackground()
{
    background_ = new QLabel(mdi_->viewport());
    background_->setObjectName("IBG_OV");
    background_->setPixmap(LogoPicture());
    background_->adjustSize();
    background_->lower();
    PlaceBackground();
}

void TMainForm::PlaceBackground()
{
    // Resize events lead here as well, and until CreateBackground has made the label there is
    // nothing to place.
    if (background_ == nullptr) return;
    // Near the bottom right corner of the window, clear of the status bar.
    const QPoint corner(width() - background_->width() - 40, height() - background_->height() - 90);
    // The corner is reckoned in the window's coordinates, but the label lives in the viewport. In
    // a window of 1024 by 700, a picture of 200 by 100 gets the corner (784, 510), which is then
    // mapped. Lowering it again keeps it behind the workbooks.
    background_->move(mdi_->viewport()->mapFrom(this, corner));
    background_->lower();
}

void TMainForm::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    PlaceBackground();
}

void TMainForm::ReadToolBars()
{
    struct TPlace {
        QToolBar* Bar;
        int32_t Top;
        int32_t Left;
    };
    std::vector<TPlace> places;
    for (size_t i = 0; i < toolBars_.size(); ++i) {
        const std::string name = kToolBarNames[i];
        int32_t top = StoreReadInteger("T" + name, kSettingsSection, kNeverStored, false);
        int32_t left = StoreReadInteger("L" + name, kSettingsSection, kNeverStored, false);
        // A bar never stored keeps its designed place: its designed line, in designed order.
        if (top == kNeverStored) top = kToolBarLines[i];
        if (left == kNeverStored) left = int32_t(i);
        places.push_back({toolBars_[i], top, left});
    }
    std::stable_sort(places.begin(), places.end(), [](const TPlace& a, const TPlace& b) {
        return a.Top != b.Top ? a.Top < b.Top : a.Left < b.Left;
    });
    for (size_t i = 0; i < places.size(); ++i) {
        if (i > 0 && places[i].Top != places[i - 1].Top) addToolBarBreak(Qt::TopToolBarArea);
        addToolBar(Qt::TopToolBarArea, places[i].Bar);
    }
    for (size_t i = 0; i < toolBars_.size(); ++i) {
        const bool visible = StoreReadBool(std::string("V") + kToolBarNames[i], kSettingsSection, true);
        // The bar is hidden directly because the new item is still unchecked: setChecked(false)
        // would change nothing, emit no signal and leave the bar showing.
        toolBars_[i]->setHidden(!visible);
        actions_[kToolBarItems[i]]->setChecked(visible);
    }
}

void TMainForm::WriteToolBars()
{
    for (size_t i = 0; i < toolBars_.size(); ++i) {
        const std::string name = kToolBarNames[i];
        QToolBar* bar = toolBars_[i];
        // isHidden rather than isVisible: this runs from the destructor, when the window itself is
        // usually no longer shown and every bar would count as invisible.
        StoreWriteBool(!bar->isHidden(), "V" + name, kSettingsSection);
        StoreWriteInteger(bar->y(), "T" + name, kSettingsSection);
        StoreWriteInteger(bar->x(), "L" + name, kSettingsSection);
    }
}

// Looks up with find, so asking for an unknown name gives null and adds no entry to the map.
QAction* TMainForm::Action(const std::string& name) const
{
    auto it = actions_.find(name);
    return it == actions_.end() ? nullptr : it->second;
}

QMenu* TMainForm::AddMenu(const char* caption)
{
    QMenu* menu = menuBar()->addMenu(QString::fromUtf8(caption));
    // The key is the caption as written, with its ampersand: Menu("&Plik") finds the file menu,
    // Menu("Plik") finds nothing.
    menus_[caption] = menu;
    return menu;
}

QMenu* TMainForm::Menu(const std::string& caption) const
{
    auto it = menus_.find(caption);
    return it == menus_.end() ? nullptr : it->second;
}

QToolBar* TMainForm::ToolBar(const std::string& name) const
{
    for (QToolBar* bar : toolBars_)
        if (bar->objectName().toStdString() == name) return bar;
    return nullptr;
}

TMDIChild* TMainForm::ActiveChild() const
{
    QMdiSubWindow* sub = mdi_->activeSubWindow();
    if (sub == nullptr) {
        // Without focus in the program (tests, a dialog open) the last window counts.
        const QList<QMdiSubWindow*> list = mdi_->subWindowList(QMdiArea::ActivationHistoryOrder);
        if (list.isEmpty()) return nullptr;
        // In activation order the window used most recently stands at the end.
        sub = list.back();
    }
    // Null also when the window holds some other widget, so callers have to test the result even
    // if windows are open.
    return dynamic_cast<TMDIChild*>(sub->widget());
}

std::vector<TMDIChild*> TMainForm::Children() const
{
    std::vector<TMDIChild*> children;
    for (QMdiSubWindow* sub : mdi_->subWindowList())
        if (auto* child = dynamic_cast<TMDIChild*>(sub->widget())) children.push_back(child);
    return children;
}

// Checking one action unchecks the others of the exclusive group. setChecked does not emit
// triggered, so the mode is only displayed and the command behind it does not run.
void TMainForm::SyncModes()
{
    TMDIChild* child = ActiveChild();
    if (child == nullptr) return;
    const int16_t mode = child->Grid().GetMode();
    for (const TModeAction& m : kModeActions)
        if (m.Mode == mode) actions_[m.Name]->setChecked(true);
}

void TMainForm::ApplyZoom()
{
    QString text = cbScale_->currentText();
    text.remove('%');
    bool ok = false;
    int32_t value = text.toInt(&ok);
    if (!ok) value = 100;
    // Both limits are allowed: 25 and 400 stay, while 24 and 401 become 100. The range also
    // guarantees that the value fits the int16_t it is cast to below.
    if (value < 25 || value > 400) {
        value = 100;
        text = "100";
    }
    cbScale_->setEditText(text + "%");
    if (TMDIChild* child = ActiveChild()) {
        child->Grid().SetViewScale(int16_t(value));
        child->RefreshGrid();
    }
}

// Returning true swallows the key. In the zoom box, Return applies the value and "7" goes through,
// while "a" is dropped; keys without printable text, such as the arrows, pass on to the box. In
// the font boxes only Return and Enter are caught.
bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == cbScale_->lineEdit() && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            ApplyZoom();
            return true;
        }
        // Only digits reach the box; Backspace and every other character are dropped.
        if (key->key() == Qt::Key_Backspace) return true;
        const QString text = key->text();
        if (!text.isEmpty() && text.at(0).isPrint() && !(text.size() == 1 && text.at(0) >= '0' && text.at(0) <= '9'))
            return true;
    }
    if (event->type() == QEvent::KeyPress && (watched == cbFontName_ || watched == cbFontSize_)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            FontBoxChanged();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::OpenCommand()
{
    TFileQuestion question;
    question.Filter = kOpenFilter;
    question.Multiple = false;
    // The folder of the workbook in front; without one the dialog's own choice.
    if (TMDIChild* child = ActiveChild())
        question.InitialDir = std::filesystem::path(child->FileName).parent_path().string();
    // Without an answer nothing is opened. An exception from the opening is shown by the action
    // that called this.
    if (std::optional<std::string> name = Dialogs().OpenFile(this, question)) CreateMDIChild(*name);
}

// Only queues the work, so the caller is not held up by an opening. The line is captured by value
// because it is read after this call has returned.
void TMainForm::OnSecondInstance(const std::string& cmdLine)
{
    QMetaObject::invokeMethod(this, [this, cmdLine] { HandleParamLine(cmdLine); }, Qt::QueuedConnection);
}

// For "rubrikant dane.xls" the first parameter is the program and is passed over, the second is
// the file; further parameters are not read.
void TMainForm::HandleParamLine(const std::string& cmdLine)
{
    std::string program, fileName;
    std::string_view rest = GetNextParam(cmdLine, program);
    GetNextParam(rest, fileName);
    // A start without a file only brings the program forward.
    if (!fileName.empty()) OpenWhenFree(AbsoluteFileName(fileName));
}

// Each name joins the end of the queue first, even when no opening is running, so files open in
// the order they arrived.
void TMainForm::OpenWhenFree(const std::string& fileName)
{
    waitingFiles_.push_back(fileName);
    OpenWaiting();
}

void TMainForm::OpenWaiting()
{
    // The opening in progress calls again when it ends.
    if (loading_ > 0 || waitingFiles_.empty()) return;
    const std::string fileName = waitingFiles_.front();
    // The name leaves the queue before the opening is tried, so a file that fails is not tried
    // again. The error is shown here because queued calls do not pass through the handler in
    // AddAction.
    waitingFiles_.pop_front();
    try {
        CreateMDIChild(fileName);
    } catch (const std::exception& e) {
        ShowError(e.what());
    }
}

void TMainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // A window is shown again after being hidden; without this flag each time would open the start
    // file anew.
    if (activated_) return;
    activated_ = true;
    // While the window was hidden the bars' own reports were ignored, so the items are matched to
    // the bars once here.
    for (size_t i = 0; i < toolBars_.size(); ++i) actions_[kToolBarItems[i]]->setChecked(!toolBars_[i]->isHidden());
    if (!startFiles_.empty()) {
        const std::string first = startFiles_.front();
        // Queued so that the show event finishes before the opening starts; opening at once would
        // hold it up.
        QMetaObject::invokeMethod(this, [this, first] { CreateMDIChild(first); }, Qt::QueuedConnection);
    }
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    // Every workbook answers before any window closes: an opening still running, Cancel or a
    // save that did not happen leaves every window as it was, and the changes of those
    // answered No go only once every answer is in.
    const std::vector<TMDIChild*> children = Children();
    // An opening still uses its window and grid while events run, so closing now would delete both
    // beneath it.
    if (std::any_of(children.begin(), children.end(), [](TMDIChild* child) { return child->Opening; })) {
        event->ignore();
        return;
    }
    // With three workbooks answered No, Cancel, the first is only noted here and keeps its
    // modified mark; the third is never asked.
    std::vector<TMDIChild*> dropped;
    for (TMDIChild* child : children) {
        // The workbook asked about is the one shown.
        if (child->ModifiedMark())
            if (auto* sub = qobject_cast<QMdiSubWindow*>(child->parentWidget())) mdi_->setActiveSubWindow(sub);
        switch (child->AskToSave()) {
        case TMDIChild::TSaveAnswer::Saved:
            break;
        case TMDIChild::TSaveAnswer::Drop:
            dropped.push_back(child);
            break;
        case TMDIChild::TSaveAnswer::Cancel:
        case TMDIChild::TSaveAnswer::NotSaved:
            event->ignore();
            return;
        }
    }
    for (TMDIChild* child : dropped) child->SetModifiedMark(false);
    // Each window, now without changes, closes without a question.
    for (QMdiSubWindow* sub : mdi_->subWindowList()) {
        // The list is a copy, so windows may vanish while the loop runs. A window that still
        // refuses keeps the program open, but those closed before it stay closed.
        if (!sub->close()) {
            event->ignore();
            return;
        }
    }
    event->accept();
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event)
{
    // Without this acceptance Qt delivers no drop, so dragged text or pictures without a URL never
    // reach dropEvent.
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    event->acceptProposedAction();
    // Only the first file dropped is opened.
    for (const QUrl& url : urls) {
        if (!url.isLocalFile()) continue;
        const std::string name = url.toLocalFile().toStdString();
        // Queued so that the drop is finished, and the program dragged from released, before a
        // possibly long opening begins. Going through OpenWhenFree makes the file wait if another
        // is being opened.
        QMetaObject::invokeMethod(this, [this, name] { OpenWhenFree(name); }, Qt::QueuedConnection);
        break;
    }
}

void TMainForm::ShowError(const std::string& message)
{
    Dialogs().MessageBox(this, message, kAppTitle, TMsgIcon::Error, TMsgButtons::Ok);
}

// An empty name, a new workbook, never matches, so any number of those can be open. Names are
// compared first; only then is the disk asked whether both paths lead to one file. The calls with
// an error code report failure through it instead of throwing.
TMDIChild* TMainForm::OpenedChild(const std::string& fileName) const
{
    std::error_code error;
    if (fileName.empty() || !std::filesystem::is_regular_file(fileName, error)) return nullptr;
    const std::filesystem::path path(AbsoluteFileName(ExpandLongPath(fileName)));
    for (TMDIChild* child : Children()) {
        if (child->FileName == path.string()) return child;
        // The same file under another name (a link, "..").
        if (std::filesystem::exists(child->FileName, error) && std::filesystem::equivalent(child->FileName, path, error))
            return child;
    }
    return nullptr;
}

// Returns the window already holding the file, or the new one, or null when the opening asks for
// its window to be closed. If the opening throws, the new window is closed and the exception goes
// on to the caller.
TMDIChild* TMainForm::CreateMDIChild(const std::string& fileName)
{
    // A workbook already open is not opened a second time: its window comes forward, as it is.
    if (TMDIChild* open = OpenedChild(fileName)) {
        for (QMdiSubWindow* sub : mdi_->subWindowList())
            if (sub->widget() == open) mdi_->setActiveSubWindow(sub);
        if (isMinimized()) showNormal();
        raise();
        activateWindow();
        return open;
    }
    auto* child = new TMDIChild(printer_);
    QMdiSubWindow* sub = mdi_->addSubWindow(child);
    // Closing the window therefore deletes it together with its workbook; after sub->close()
    // below, child must not be used again.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // Queued so that the buttons are matched once the grid has finished the change it is
    // reporting.
    child->AfterChange = [this] { QMetaObject::invokeMethod(this, [this] { SyncModes(); }, Qt::QueuedConnection); };
    // A workbook behind the front one may report too, and must not overwrite the zoom shown for
    // the one in front.
    child->ZoomChanged = [this, child](int32_t zoom) {
        if (ActiveChild() == child) cbScale_->setEditText(QString::number(zoom) + "%");
    };
    child->FileSaved = [this](const std::string& name) { recent_->AddFile(name); };
    child->SelectionChanged = [this, child] {
        if (ActiveChild() != child) return;
        ShowSelectionAlignment();
        ShowSelectionFont();
    };
    // The callbacks are set before the grid is attached, so that nothing it reports from then on
    // is lost.
    child->AttachGrid();
    child->CreateContextMenu([this](const char* name) { return Action(name); });
    sub->showMaximized();

    // The opening lets events run: the window stays open until it ends, and files handed over
    // meanwhile wait for it.
    TChildOpening window(*this, *child);
    TOpeningResult result;
    // The two marks guard different things: Opening makes closeEvent refuse, loading_ makes
    // OpenWaiting hold back. The latter is a count because a menu command can start a second
    // opening while the first lets events run.
    child->Opening = true;
    ++loading_;
    // Its destructor lowers the count on every way out: the normal return, the early one and an
    // exception. A count left raised would keep waiting files from ever opening.
    struct TLoadEnd {
        TMainForm& form;
        ~TLoadEnd()
        {
            // Only the end of the outermost opening goes on to the waiting files. The call is
            // queued, as this one is still being left, and it captures the form's address because
            // this local object is gone when it runs.
            if (--form.loading_ == 0 && !form.waitingFiles_.empty())
                QMetaObject::invokeMethod(&form, [f = &form] { f->OpenWaiting(); }, Qt::QueuedConnection);
        }
    } loadEnd {*this};
    try {
        // The new window has already been added, so the count passed includes it: the first
        // workbook gets 1.
        result = TWorkbookOpening(child->Grid(), window).Open(fileName, int32_t(Children().size()));
    } catch (...) {
        // Both marks are cleared before the close: the half-filled workbook would otherwise count
        // as being opened and as changed, and its window could ask about saving or stay.
        child->Opening = false;
        child->SetModifiedMark(false);
        sub->close();
        statusBar()->clearMessage();
        throw;
    }
    child->Opening = false;
    if (!result.RecentFile.empty()) recent_->AddFile(result.RecentFile);
    // An opening may end without an error and still want no window; it is then closed without a
    // question, and the caller gets null.
    if (result.Close) {
        child->SetModifiedMark(false);
        sub->close();
        statusBar()->clearMessage();
        return nullptr;
    }
    // The name and flags are handed over before AfterLoad, so that it finds the workbook's details
    // complete.
    child->FileName = result.FileName;
    child->SaveAsksName = result.SaveAsksName;
    child->SetCaption(result.Caption);
    child->OpenedWithPassword = result.OpenedWithPassword;
    child->DroppedObjects = result.DroppedObjects;
    child->DroppedObjectsFile = result.DroppedObjectsFile;
    child->AfterLoad();
    statusBar()->clearMessage();
    // The window came to the front before its file was loaded, so the controls may still show the
    // empty grid's state.
    SyncModes();
    ShowSelectionFont();
    return child;
}

}  // namespace ov::rubrikant
