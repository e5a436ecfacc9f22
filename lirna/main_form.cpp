#include "lirna/main_form.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QSessionManager>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <filesystem>

#include "engine/editor/rich_text.h"
#include "engine/formats/format_options.h"
#include "engine/layout/engine_paint.h"
#include "engine/model/data_cursor.h"
#include "engine/model/paragraph.h"
#include "engine/model/text_block.h"
#include "engine/ui/language_control.h"
#include "lirna/document_loading.h"
#include "lirna/document_stats.h"
#include "lirna/file_finder.h"
#include "lirna/mdi_child.h"
#include "lirna/settings_dialog.h"
#include "lirna/start_up.h"
#include "lirna/wp_actions.h"
#include "platform/core/unicode.h"
#include "platform/qt/common_dialogs.h"
#include "platform/qt/desktop_opener.h"
#include "lirna/spell_service.h"
#include "lirna/zoom_box.h"
#include "suite/about_box.h"
#include "suite/command_line.h"
#include "suite/hints.h"
#include "suite/recent.h"
#include "suite/store.h"

namespace ov::lirna {

namespace {

// The tick items of "Paski narzędzi", one per tool bar, in the control bar's order.
constexpr std::pair<const char*, const char*> kToolBarTicks[] = {
    {"TBStandard", "Standardowy"}, {"TBFormat1", "Format I"},
    {"TBFormat2", "Format II"},    {"TBTable", "Tabele"},
    {"TBMailMerge", "Korespondencja seryjna"}, {"TBAutotekst", "Autotekst"},
};

}  // namespace

TWPMainForm::TWPMainForm()
    : wpActions_(std::make_unique<TWPActions>()), mdiArea_(new QMdiArea(this))
{
    setObjectName("WPMainForm");
    setWindowTitle(kAppTitle);
    setCentralWidget(mdiArea_);
    setAcceptDrops(true);
    resize(1024, 700);
    ReadMainSettings();
    Localize();
    CreateEditorActions();
    CreateMenus();
    CreateSpelling();
    CreateToolBars();
    CreateMailMergeCommands();
    FillHintsFromCaptions(this);
    pagePanel_ = new QLabel(this);
    pagePanel_->setObjectName("StatusPage");
    hintPanel_ = new QLabel(this);
    hintPanel_->setObjectName("StatusHint");
    hintPanel_->setMinimumWidth(300);
    statusBar()->setObjectName("StatusLine");
    statusBar()->addWidget(pagePanel_);
    statusBar()->addWidget(hintPanel_, 1);
    CreateBackground();
    recent_ = std::make_unique<TRecent>(mRecent_, "");
    recent_->OnOpen = [this](const std::string& name, bool, bool) { OpenDocument(name, true, false); };
    wpActions_->AddRecent = [this](const std::string& name) { recent_->AddFile(name); };
    wpActions_->ShowStatistics = [this](TWPCustomRichText& editor) { ShowStatistics(editor); };
    // The tool bar's tag switch and the setting are one value.
    connect(wpActions_->AInsertPMTag, &QAction::toggled, this, [this](bool on) { PageMaker_InsertTagsOnSave = on; });
    wpActions_->OnSaved = [](TWPCustomRichText& editor) {
        // The editor sits in the window's document area, beside the mail-merge panel.
        for (QWidget* owner = editor.parentWidget(); owner != nullptr; owner = owner->parentWidget())
            if (auto* child = dynamic_cast<TWPMDIChild*>(owner)) {
                child->DocumentSaved();
                break;
            }
    };
    RestoreToolBars();
    connect(mdiArea_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* window) {
        SetActiveChild(window != nullptr ? dynamic_cast<TWPMDIChild*>(window->widget()) : nullptr, true);
        UpdatePagePanel();
        FillWindowMenu();
    });
    auto* pageTimer = new QTimer(this);
    connect(pageTimer, &QTimer::timeout, this, [this] { UpdatePagePanel(); });
    pageTimer->start(1000);
    UpdatePagePanel();
    // Asking is done before the handler returns: the session manager waits for it.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
        if (!CommitSession([&manager] { return manager.allowsInteraction(); })) manager.cancel();
    });
}

TWPMainForm::~TWPMainForm()
{
    // The document windows go after this class: their going must not call back into it.
    disconnect(mdiArea_, nullptr, this, nullptr);
    for (auto& [bar, tick] : toolBars_) disconnect(bar, &QToolBar::visibilityChanged, nullptr, nullptr);
    disconnect(cbScale_, nullptr, this, nullptr);
    disconnect(cbScale_->lineEdit(), nullptr, this, nullptr);
    try {
        SaveToolBars();
    } catch (const std::exception&) {
        // Ending the program never fails over its tool-bar layout.
    }
    // The document windows go while the tool panels and actions their editors know are whole.
    for (TWPMDIChild* child : Children()) child->WPRichText1().OnChangeSelection = nullptr;
    delete mdiArea_;
    mdiArea_ = nullptr;
}

QAction* TWPMainForm::AddAction(QMenu* menu, const char* name, const char* caption, const QKeySequence& keys)
{
    QAction* action = menu->addAction(QString::fromUtf8(caption));
    action->setObjectName(name);
    if (!keys.isEmpty()) action->setShortcut(keys);
    actions_[name] = action;
    return action;
}

void TWPMainForm::CreateMenus()
{
    QMenu* file = menuBar()->addMenu(QString::fromUtf8("&Plik"));
    connect(AddAction(file, "MNew", "&Nowy", QKeySequence("Ctrl+N")), &QAction::triggered, this,
            [this] { CreateMDIChild(""); });
    connect(AddAction(file, "MOpen", "&Otwórz...", QKeySequence("Ctrl+O")), &QAction::triggered, this, [this] {
        TFileQuestion question;
        question.Filter = "Dokumenty|*.rtf;*.htm;*.html;*.txt;*.wpt|Wszystkie pliki|*.*";
        // The folder of the document in front; without one the dialog's own choice.
        if (TWPMDIChild* child = ActiveChild())
            question.InitialDir = std::filesystem::path(child->WPRichText1().LastFileName()).parent_path().string();
        for (const std::string& name : Dialogs().OpenFiles(this, question)) CreateMDIChild(name);
    });
    mRecent_ = file->addMenu(QString::fromUtf8("Otwórz ponownie"));
    mRecent_->setObjectName("MRecent");
    // Ctrl+W is the document window's own key: the item only names it, or the two would
    // take the key from each other.
    connect(AddAction(file, "MClose", "Zamknij\tCtrl+W"), &QAction::triggered, this,
            [this] { mdiArea_->closeActiveSubWindow(); });
    // Saving is the action module's: enabled while a document window is active.
    file->addAction(actions_["MSave"] = wpActions_->ASaveFile);
    file->addAction(actions_["MSaveAs"] = wpActions_->ASaveAsFile);
    file->addAction(actions_["MInsertPMTag"] = wpActions_->AInsertPMTag);
    file->addSeparator();
    connect(AddAction(file, "MFindInFiles", "Szukaj w plikach..."), &QAction::triggered, this, [this] { FindInFiles(); });
    connect(AddAction(file, "MFileFinder", "Wyszukiwarka plików...", QKeySequence("Alt+F7")), &QAction::triggered, this,
            [this] { FindInFiles(); });
    file->addSeparator();
    connect(AddAction(file, "MExit", "Wyjście", QKeySequence("Alt+X")), &QAction::triggered, this, &QWidget::close);

    QMenu* view = menuBar()->addMenu(QString::fromUtf8("&Widok"));
    QMenu* bars = view->addMenu(QString::fromUtf8("Paski narzędzi"));
    bars->setObjectName("MToolBars");
    for (const auto& [name, caption] : kToolBarTicks) {
        QAction* tick = AddAction(bars, (std::string("M") + name).c_str(), caption);
        tick->setCheckable(true);
        tick->setChecked(true);
    }
    QAction* mainMenu = AddAction(bars, "MMainMenu", "Menu główne");
    mainMenu->setCheckable(true);
    mainMenu->setChecked(true);
    connect(mainMenu, &QAction::toggled, this, [this](bool on) { menuBar()->setVisible(on); });
    connect(AddAction(bars, "MDefaultBars", "Ustawienia domyślne"), &QAction::triggered, this,
            [this] { DefaultToolBars(); });

    CreateViewItems(view);
    CreateDocumentMenus(file);

    QMenu* options = menuBar()->addMenu(QString::fromUtf8("&Opcje"));
    for (const auto& [name, caption] : {std::pair{"MGridLines", "Linie siatki"}, std::pair{"MSpecialChars", "Znaki specjalne"},
                                        std::pair{"MCodes", "Kody i zakotwiczenia"}}) {
        QAction* tick = AddAction(options, name, caption);
        tick->setCheckable(true);
        connect(tick, &QAction::toggled, this, [this] { ApplyViewOptions(); });
    }
    AddAction(options, "MUserDict", "Słownik użytkownika...")->setEnabled(false);
    connect(AddAction(options, "MSettings", "Ustawienia..."), &QAction::triggered, this, [this] {
        if (!ShowSettingsDialog(*this, this)) return;
        try {
            SettingsConfirmed();
        } catch (const std::exception& e) {
            Dialogs().MessageBox(this, e.what(), "Ustawienia", TMsgIcon::Error);
        }
    });

    QMenu* mailMerge = menuBar()->addMenu(QString::fromUtf8("&Korespondencja seryjna"));
    AddAction(mailMerge, "MMMLoad", "Załaduj dane...")->setEnabled(false);
    AddAction(mailMerge, "MMMSelect", "Wybierz pola...")->setEnabled(false);
    AddAction(mailMerge, "MMMShow", "Pokaż pola")->setEnabled(false);

    windowMenu_ = menuBar()->addMenu(QString::fromUtf8("O&kno"));
    windowMenu_->setObjectName("MWindow");
    connect(windowMenu_, &QMenu::aboutToShow, this, [this] { FillWindowMenu(); });
    FillWindowMenu();

    QMenu* help = menuBar()->addMenu(QString::fromUtf8("Pomo&c"));
    connect(AddAction(help, "MAbout", "O programie..."), &QAction::triggered, this, [] { ShowAboutBox(true); });
    connect(AddAction(help, "MHomePage", "Odwiedź stronę sieciową Orvella"), &QAction::triggered, this,
            [] { DesktopOpener().OpenUrl(kHomePageUrl); });
    AddAction(help, "MSupport", "Pomoc techniczna");
}

void TWPMainForm::FillWindowMenu()
{
    if (windowMenu_ == nullptr || mdiArea_ == nullptr) return;
    // An item may be filled over from its own trigger (choosing a window activates it): the old
    // items go once that is over.
    for (QAction* old : windowMenu_->actions()) {
        windowMenu_->removeAction(old);
        old->deleteLater();
    }
    windowMenu_->addAction(QString::fromUtf8("&Kaskada"), mdiArea_, &QMdiArea::cascadeSubWindows)
        ->setObjectName("MCascade");
    windowMenu_->addAction(QString::fromUtf8("&Sąsiadująco"), mdiArea_, &QMdiArea::tileSubWindows)
        ->setObjectName("MTile");
    const QList<QMdiSubWindow*> windows = mdiArea_->subWindowList(QMdiArea::CreationOrder);
    if (!windows.isEmpty()) windowMenu_->addSeparator();
    QMdiSubWindow* active =
        mdiArea_->activeSubWindow() != nullptr ? mdiArea_->activeSubWindow() : mdiArea_->currentSubWindow();
    int number = 0;
    for (QMdiSubWindow* window : windows) {
        // Numbered as the keys that choose them: 1 to 9.
        ++number;
        const QString caption = window->widget() != nullptr ? window->widget()->windowTitle() : window->windowTitle();
        QAction* item = windowMenu_->addAction(number <= 9 ? QString("&%1 %2").arg(number).arg(caption) : caption,
                                               this, [this, window] { mdiArea_->setActiveSubWindow(window); });
        item->setCheckable(true);
        item->setChecked(window == active);
    }
}

void TWPMainForm::ApplyZoom(int32_t zoom)
{
    TWPMDIChild* child = ActiveChild();
    if (child == nullptr) return;
    TWPRichText& editor = child->WPRichText1();
    if (zoom == kZoomWholePage) {
        editor.SetLayoutMode(7);
        editor.SetAutoZoom(wpAutoZoomFullPage);
    } else if (zoom == kZoomPageWidth) {
        editor.SetAutoZoom(wpAutoZoomWidth);
    } else if (zoom >= 1 && zoom < kZoomUnchanged) {
        editor.SetAutoZoom(wpAutoZoomOff);
        editor.SetZooming(zoom);
    }
    editor.setFocus();
    QTimer::singleShot(0, this, [this] { ShowActiveZoom(); });
}

void TWPMainForm::ShowActiveZoom()
{
    if (TWPMDIChild* child = ActiveChild()) cbScale_->setEditText(QString("%1%").arg(child->WPRichText1().CurrentZoom()));
}

namespace {

// The page of the insertion point, where the body is edited and its line is laid out; else the
// page the editor shows.
int32_t CaretPage(TWPRichText& editor)
{
    const int32_t shown = std::max<int32_t>(0, editor.PageNumber());
    if (!editor.Memo().HasData()) return shown;
    const TWPRTFDataBlock* active = editor.Memo().ActiveText();
    TParagraph* par = editor.TextCursor().CaretPar();
    if (active == nullptr || active->Kind() != wpIsBody || par == nullptr || par->LineCount() == 0) return shown;
    // A header or footer is laid out once and placed on many pages: the caret is on the page
    // the user edits it on.
    if (editor.TextCursor().GetActiveBlock() != active) {
        const int32_t displayed = editor.CPPageIndex();
        if (displayed < 0 || displayed >= editor.Memo().DisplayedPageCount()) return shown;
        return std::max(0, editor.Memo().DisplayedPages[size_t(displayed)].PageNr - 1);
    }
    const int32_t page = par->GetPageIndexOfLine(par->LineOfPos(editor.TextCursor().CaretPos(), false));
    return page >= 0 ? page : shown;
}

}  // namespace

void TWPMainForm::UpdatePagePanel()
{
    TWPMDIChild* child = ActiveChild();
    // Before a page shows, the current page is unknown: the panel says the first.
    if (child == nullptr) {
        pagePanel_->clear();
        pagePanel_->setFixedWidth(0);
        return;
    }
    pagePanel_->setFixedWidth(100);
    // The pages laid out so far: a long document is laid out in steps after its first screen,
    // and the count follows them at the next tick rather than laying out the rest now.
    TWPRichText& editor = child->WPRichText1();
    pagePanel_->setText(QString::fromUtf8("Strona: %1/%2")
                            .arg(CaretPage(editor) + 1)
                            .arg(std::max<int32_t>(1, editor.Memo().DisplayedPageCount())));
}

TWPMDIChild* TWPMainForm::ActiveChild() const
{
    QMdiSubWindow* window = mdiArea_->activeSubWindow();
    if (window == nullptr) window = mdiArea_->currentSubWindow();
    return window != nullptr ? dynamic_cast<TWPMDIChild*>(window->widget()) : nullptr;
}

QAction* TWPMainForm::Action(const std::string& name) const
{
    const auto found = actions_.find(name);
    return found != actions_.end() ? found->second : nullptr;
}

QToolBar* TWPMainForm::ToolBar(const std::string& name) const
{
    for (const auto& [bar, tick] : toolBars_)
        if (bar->objectName().toStdString() == name) return bar;
    return nullptr;
}

void TWPMainForm::SetStartFiles(const std::vector<std::string>& files) { startFiles_ = files; }

void TWPMainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (startFilesOpened_) return;
    startFilesOpened_ = true;
    QTimer::singleShot(0, this, [this] {
        // As with a second start's line and dropped files, only the first name opens.
        if (startFiles_.empty()) {
            if (NewOnStart) CreateMDIChild("");
        } else {
            OpenDocument(startFiles_.front(), true, false);
        }
        RecoverBackups();
    });
}

void TWPMainForm::QueueParamLine(const std::string& line)
{
    QTimer::singleShot(0, this, [this, line] { OpenParamLine(line); });
}

void TWPMainForm::OpenParamLine(const std::string& line)
{
    // The first token is the program; of what follows, the first name is the document, as a
    // first start opens only its first name too.
    std::string token;
    const std::string_view rest = GetNextParam(line, token);
    GetNextParam(rest, token);
    OpenDocument(token, true, false);
}

std::vector<TWPMDIChild*> TWPMainForm::Children() const
{
    std::vector<TWPMDIChild*> children;
    for (QMdiSubWindow* window : mdiArea_->subWindowList(QMdiArea::CreationOrder))
        if (auto* child = dynamic_cast<TWPMDIChild*>(window->widget())) children.push_back(child);
    return children;
}

void TWPMainForm::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TWPMainForm::dropEvent(QDropEvent* event)
{
    // Only the first dropped file opens.
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) {
            event->acceptProposedAction();
            const std::string file = url.toLocalFile().toStdString();
            QTimer::singleShot(0, this, [this, file] { CreateMDIChild(file); });
            return;
        }
}

void TWPMainForm::closeEvent(QCloseEvent* event)
{
    // Every document answers the save question before the program ends; one that stays open
    // keeps the program running, and then every document stays as it was: the changes of
    // those answered No go only once every answer is in.
    std::vector<TWPMDIChild*> dropped;
    for (TWPMDIChild* child : Children()) {
        // The document asked about is the one shown.
        if (child->WPRichText1().GetModified())
            if (auto* window = qobject_cast<QMdiSubWindow*>(child->parentWidget())) mdiArea_->setActiveSubWindow(window);
        switch (child->AskToSave()) {
        case TWPMDIChild::TSaveAnswer::Saved:
            break;
        case TWPMDIChild::TSaveAnswer::Drop:
            dropped.push_back(child);
            break;
        case TWPMDIChild::TSaveAnswer::Keep:
            event->ignore();
            return;
        }
    }
    for (TWPMDIChild* child : dropped) child->WPRichText1().SetModified(false);
    // Closing each window, now unmodified, removes its backups.
    mdiArea_->closeAllSubWindows();
    // The spell-check dialog has no owner: it must not outlive the program's window.
    spell_->HideDialog();
    event->accept();
}

bool TWPMainForm::CommitSession(const std::function<bool()>& mayAsk)
{
    const std::vector<TWPMDIChild*> children = Children();
    if (std::none_of(children.begin(), children.end(),
                     [](TWPMDIChild* child) { return child->WPRichText1().GetModified(); }))
        return true;
    if (mayAsk()) return close();
    // The copies stay when the program is ended: only closing a window removes them.
    for (TWPMDIChild* child : children) child->AutoSave();
    return true;
}

void TWPMainForm::ExtractText(const std::string& fileName, std::string& text)
{
    if (ToUpperUtf8(std::filesystem::path(fileName).extension().string()) == ".PDF") {
        text = PdfToText(fileName);
        return;
    }
    const std::unique_ptr<TWPCustomRtfEdit> editor = TWPCustomRtfEdit::CreateWindowless();
    // The text as UTF-8: every letter of a text read as it is opened is found.
    editor->SetTextSaveFormat("ANSI-codepage65001");
    TLoadSettings settings;
    settings.ForceLoadRTFViaRichEdit20 = ForceLoadRTFViaRichEdit20;
    settings.ANSIConvertion = ANSIConvertion;
    settings.PageMaker_RemoveTagsOnLoad = PageMaker_RemoveTagsOnLoad;
    if (LoadWithFallbacks(fileName, *editor, false, settings)) {
        text = editor->GetAsString();
        return;
    }
    // A file no reader took: the search compares its letters as the open reads a text's.
    editor->LoadFromString(ReadFileToString(fileName), FileLoadFormat("ANSI"), true);
    text = editor->GetAsString();
}

void TWPMainForm::FindInFiles()
{
    ov::lirna::ShowFileFinder([this](const std::string& fileName) { OpenDocument(fileName, false, false); },
                              [this](const std::string& fileName, std::string& text) { ExtractText(fileName, text); },
                              this);
}

void TWPMainForm::ShowStatistics(TWPCustomRichText& editor)
{
    ov::lirna::ShowStatistics(&editor, this);
}

}  // namespace ov::lirna
