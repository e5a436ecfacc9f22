// TWPMainForm::OpenDocument and the recovery of backups live here, apart from the window's own
// layout, so that every way of getting a document on screen reads as one path.
#include "lirna/document_opening.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>

#include "engine/editor/par_style_collection.h"
#include "engine/editor/rich_text.h"
#include "engine/editor/table_end.h"
#include "lirna/document_loading.h"
#include "lirna/document_saving.h"
#include "lirna/main_form.h"
#include "lirna/mdi_child.h"
#include "lirna/start_up.h"
#include "lirna/wp_actions.h"
#include "platform/core/exception.h"
#include "platform/core/unicode.h"
#include "platform/qt/common_dialogs.h"
#include "platform/qt/desktop_opener.h"
#include "platform/sys/special_folders.h"
#include "suite/converter_pack.h"
#include "suite/paths.h"
#include "suite/recent.h"
#include "suite/store.h"
#include "platform/qt/system_error_text.h"

namespace ov::lirna {

namespace {

// Loads an existing file into the window's editor; a failure is raised.
void LoadExistingFile(TWPRichText& editor, std::string& fileName, bool showMessages, bool isRecovery,
                      const TOpenSettings& settings)
{
    fileName = ExpandLongPath(fileName);
    // A file is read by what it holds: one named .wpt may hold RTF (Save as with the name
    // typed and the type left as it was), which read as the program's own format would show an
    // empty page. What a .wpt holds otherwise is the engine's to read, never a converter's.
    const bool nativeName = ToUpperUtf8(std::filesystem::path(fileName).extension().string()) == ".WPT";
    if (isRecovery || IsNativeFile(fileName)) {
        // Backups and native documents must never be read as a foreign format.
        if (!editor.LoadFromFile(fileName, true, "WPT")) throw Exception("Nieznany format pliku.");
    } else if (!nativeName && LoadWithFallbacks(fileName, editor, settings.UseTemplateForExistedFiles, settings.Load)) {
        editor.SetLastFileName(fileName);
    } else {
        if (!editor.LoadFromFile(fileName, true, nativeName && IsRtfFile(fileName) ? "RTF" : ""))
            throw Exception("Nieznany format pliku.");
        if (showMessages && !nativeName) AskForConverters();
    }
    RunLoadFixUps(editor, settings.Load);
    // A file that ends in a table gets a paragraph to type in below it.
    EnsureTextAfterTables(editor);
}

void MergeDefaultStyles(TWPRichText& editor, const TOpenSettings& settings)
{
    if (!settings.LoadDefaultStyles || !IsExistingFile(settings.DefaultStylesFileName)) return;
    TWPStyleCollection styles;
    styles.GetFromEditor(&editor);
    styles.MergeFromFile(settings.DefaultStylesFileName);
    styles.ApplyToEditor(editor);
}

}  // namespace

TOpenSettings ReadOpenSettings()
{
    TOpenSettings settings;
    settings.UseTemplate = StoreReadBool("UseTemplate", "main", false);
    settings.UseTemplateForExistedFiles = StoreReadBool("UseTemplateForExistedFiles", "main", false);
    settings.TemplateFileName = StoreReadString("TemplateFileName", "main", "");
    settings.LoadDefaultStyles = StoreReadBool("LoadDefaultStyles", "main", false);
    settings.DefaultStylesFileName = StoreReadString("DefaultStylesFileName", "main", "");
    settings.SaveFileAfterCreate = StoreReadBool("SaveFileAfterCreate", "main", false);
    settings.CharsCode = StoreReadString("CharsCode", "main", "");
    settings.AutoSaveTime = StoreReadInteger("AutoSaveTime", "main", 5, false);
    settings.Load.ForceLoadRTFViaRichEdit20 = StoreReadBool("ForceLoadRTFViaRichEdit20", "main", false);
    settings.Load.ANSIConvertion = StoreReadBool("ANSIConvertion", "main", false);
    settings.Load.PageMaker_RemoveTagsOnLoad = StoreReadBool("PageMaker_RemoveTagsOnLoad", "main", false);
    return settings;
}

void AskForConverters()
{
    const TMsgResult answer =
        Dialogs().MessageBox(nullptr, kNoConvertersMessage, kNoConvertersCaption, TMsgIcon::Error, TMsgButtons::YesNo);
    if (answer != TMsgResult::Yes) return;
    if (!DesktopOpener().OpenUrl(kConverterPackUrl))
        Dialogs().MessageBox(nullptr, kNoBrowserMessage, kNoBrowserCaption, TMsgIcon::Warning, TMsgButtons::Ok);
}

std::vector<std::string> RecoveryBackups()
{
    std::vector<std::string> backups;
    const std::filesystem::path folder = std::filesystem::path(GetSettingsPath(CSIDL_APPDATA, "x.bak")).parent_path();
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().string();
        if (IsRecoveryBackupName(name) && it->is_regular_file(error)) backups.push_back(name);
    }
    std::sort(backups.begin(), backups.end());
    return backups;
}

TWPMDIChild* TWPMainForm::OpenDocument(const std::string& name, bool showMessages, bool isRecovery)
{
    // A file already open is brought forward, as a second start hands it over: two windows on
    // one file would each save over the other's changes.
    if (!isRecovery && !name.empty())
        for (TWPMDIChild* open : Children()) {
            std::error_code error;
            const std::string& shown = open->WPRichText1().LastFileName();
            if (shown.empty() || !std::filesystem::equivalent(shown, name, error) || error) continue;
            if (auto* window = qobject_cast<QMdiSubWindow*>(open->parentWidget())) mdiArea_->setActiveSubWindow(window);
            open->WPRichText1().setFocus();
            return open;
        }
    // A program or a picture shown as text is pages of noise: the user says first.
    if (!isRecovery && IsExistingFile(name) && OpensAsText(name) && !LooksLikeText(ReadFileToString(name)) &&
        Dialogs().MessageBox(this,
                             "Plik \"" + name +
                                 "\" nie jest dokumentem ani plikiem tekstowym: zawiera dane binarne (np. program "
                                 "lub obraz).\nCzy mimo to otworzyć go jako tekst?",
                             kAppTitle, TMsgIcon::Warning, TMsgButtons::YesNoDefaultNo) != TMsgResult::Yes)
        return nullptr;
    const TOpenSettings settings = ReadOpenSettings();
    std::string fileName = name;
    std::unique_ptr<TWPMDIChild> owned;
    try {
        owned = std::make_unique<TWPMDIChild>("");
    } catch (const std::exception&) {
        Dialogs().MessageBox(this, "Brak pamięci. Uruchom ponownie komputer.", kAppTitle, TMsgIcon::Error);
        return nullptr;
    }
    // Whatever fails past the file's own load takes the half-made window with it.
    QMdiSubWindow* window = nullptr;
    try {
        TWPMDIChild* child = owned.get();
        TWPRichText& editor = child->WPRichText1();
        // The window takes the link mode before the file comes in, so the editor's after-load event
        // finds the addresses once, over the whole loaded text.
        child->SetHyperlinkMode(DetectHyperlinks);
        // The View menu's ticked layout, that of the window last active, is the new window's.
        if (Action("PageLayout1")->isChecked())
            child->ALayoutFullPage->trigger();
        else if (Action("NormalLayout1")->isChecked())
            child->ALayoutStandard->trigger();

        // CharsCode's Unicode option is not handed to the writers: the RTF writer then leaves out
        // the code page, and the file reads back with other character sets than it was saved with.
        bool loaded = false;
        if (settings.UseTemplateForExistedFiles && IsExistingFile(fileName) &&
            IsExistingFile(settings.TemplateFileName)) {
            try {
                editor.LoadFromFile(settings.TemplateFileName, true);
            } catch (const std::exception&) {
                // A template that cannot be read leaves the file to open on its own.
            }
        }
        if (settings.UseTemplate && fileName.empty()) fileName = settings.TemplateFileName;
        if (IsExistingFile(fileName)) {
            ShowLoadProgress(0);
            try {
                LoadExistingFile(editor, fileName, showMessages, isRecovery, settings);
                loaded = true;
            } catch (const std::exception& error) {
                Dialogs().MessageBox(this, "Nie można otworzyć pliku \"" + fileName + "\". " + UserFailureReason(error.what()),
                                     kAppTitle, TMsgIcon::Information, TMsgButtons::Ok);
                // What was read stays to look at, but Save must not write it over the original.
                editor.SetLastFileName("");
            }
            ShowLoadProgress(100);
            editor.SetPageNumber(0);
            if (loaded) {
                if (settings.UseTemplate && fileName == settings.TemplateFileName) {
                    editor.SetLastFileName("");
                } else if (!isRecovery) {
                    recent_->AddFile(fileName);
                }
                if (isRecovery) {
                    // The backup goes once this window has a copy of its own or is closed.
                    child->SetRestoredBackup(fileName);
                    editor.SetLastFileName(RecoveredDocumentName(fileName));
                }
            }
            LoadStoredMergeData(*child, fileName);
        }
        MergeDefaultStyles(editor, settings);

        child->Save = [this](TWPMDIChild& window) { return wpActions_->SaveFile(window.WPRichText1()); };
        SetupChild(*child);
        child->ApplyStoredLayout();
        window = mdiArea_->addSubWindow(owned.release());
        window->setAttribute(Qt::WA_DeleteOnClose);
        editor.SetModified(false);
        // Untitled documents count up from 1 however many windows are open or were closed.
        const std::string caption = !editor.LastFileName().empty()
                                        ? std::filesystem::path(editor.LastFileName()).filename().string()
                                        : "Bez nazwy " + std::to_string(++untitledCount_);
        if (isRecovery && loaded)
            child->ShowAsRecovered(caption);
        else
            child->setWindowTitle(QString::fromStdString(caption));
        window->showMaximized();
        // The window list follows the window's caption, now and when a new name renames it.
        connect(child, &QWidget::windowTitleChanged, this, [this] { FillWindowMenu(); });
        connect(window, &QObject::destroyed, this,
                [this] { QTimer::singleShot(0, this, [this] { FillWindowMenu(); }); });
        FillWindowMenu();
        wpActions_->SetActiveEditor(&editor);
        if (settings.SaveFileAfterCreate && editor.LastFileName().empty()) wpActions_->SaveFile(editor);
        child->SetAutoSaveMinutes(settings.AutoSaveTime);
        editor.SetModified(isRecovery && loaded);
        editor.SetCPPosition(0);
        editor.setFocus();
        return child;
    } catch (const std::exception&) {
        delete window;
        Dialogs().MessageBox(this, "Brak pamięci. Uruchom ponownie komputer.", kAppTitle, TMsgIcon::Error);
        return nullptr;
    }
}

void TWPMainForm::RecoverBackups()
{
    for (const std::string& backup : RecoveryBackups()) OpenDocument(backup, true, true);
}

}  // namespace ov::lirna
