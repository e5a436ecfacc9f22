#include "lirna/document_saving.h"

#include <filesystem>
#include <optional>
#include <unordered_set>

#include "engine/editor/converter_hooks.h"
#include "engine/editor/rich_text.h"
#include "engine/formats/picture_files.h"
#include "engine/formats/text_losses.h"
#include "engine/model/paragraph.h"
#include "engine/model/text_block.h"
#include "lirna/start_up.h"
#include "platform/core/code_page.h"
#include "platform/core/unicode.h"
#include "platform/qt/common_dialogs.h"
#include "platform/qt/desktop_opener.h"
#include "platform/qt/system_error_text.h"

namespace ov::lirna {

namespace {

bool InList(std::string_view extension, std::initializer_list<std::string_view> list)
{
    const std::string upper = ToUpperUtf8(extension);
    for (std::string_view item : list)
        if (upper == item) return true;
    return false;
}

std::string Extension(const std::string& fileName)
{
    return std::filesystem::path(fileName).extension().string();
}

std::vector<TParagraph*> BodyParagraphs(TWPCustomRtfEdit& editor)
{
    std::vector<TParagraph*> list;
    if (!editor.RTFData() || !editor.BodyText()) return list;
    for (TParagraph* par = editor.BodyText()->FirstPar(); par; par = par->NextInTree()) list.push_back(par);
    return list;
}

// Takes the tags out and closes the update bracket however the save ends.
class TSaveScope {
public:
    TSaveScope(TWPCustomRichText& editor, bool insertTags) : editor_(editor)
    {
        editor_.BeginUpdate();
        editor_.SetWorkOnText(0);
        if (insertTags) tags_ = InsertPageMakerTags(editor_);
    }
    ~TSaveScope()
    {
        try {
            RemoveInsertedTags(editor_, tags_);
        } catch (...) {
            // Nothing may leave a destructor; the tags stay in the text, visible to the user.
        }
        editor_.EndUpdate();
    }
    TSaveScope(const TSaveScope&) = delete;
    TSaveScope& operator=(const TSaveScope&) = delete;

private:
    TWPCustomRichText& editor_;
    std::vector<TInsertedTag> tags_;
};

// The writer of the type (an extension with its dot): chosen by the file's own extension when
// it is the type's, else named. A text read from a text file goes back as that file was (its
// encoding and line ends); other text in the Polish code page: the writer's own default, 1252,
// would turn every Polish letter but "ó" into a plain one.
std::string NativeSaveFormat(TWPCustomRichText& editor, const std::string& fileName, const std::string& type)
{
    const std::string upper = ToUpperUtf8(type);
    if (upper == ".TXT") {
        if (editor.RTFData() != nullptr && editor.RTFData()->LoadedText.CodePage != 0) return "ANSI";
        return "ANSI-codepage" + std::to_string(DefaultAnsiCodePage());
    }
    if (SameTextUtf8(Extension(fileName), type)) return "";
    return upper.substr(1);
}

// The old file is kept whole by the writers; the message says which file and why.
void ShowSaveFailure(TWPCustomRichText& editor, const std::string& fileName, const std::string& reason)
{
    std::string text = "Nie można zapisać pliku \"" + fileName + "\".";
    if (!reason.empty()) text += "\n" + UserFailureReason(reason);
    Dialogs().MessageBox(&editor, text, kAppTitle, TMsgIcon::Error, TMsgButtons::Ok);
}

void ShowConverterPageUnreachable()
{
    Dialogs().MessageBox(nullptr, kNoBrowserMessage, kNoBrowserCaption, TMsgIcon::Warning, TMsgButtons::Ok);
}

// The converter failed: Yes opens the converter page (opened tells whether it did).
void OfferConverterPack(bool& opened)
{
    opened = false;
    const TMsgResult answer = Dialogs().MessageBox(
        nullptr,
        "Nie można zapisać dokumentu w wybranym formacie z powodu braku wymaganego konwertera tekstu.\r\n"
        "Kliknij przycisk Tak, aby pobrać konwerter.\r\n"
        "Kliknij przycisk Nie, aby zapisać dokument w innym formacie.\r\n\r\n"
        "Czy pobrać teraz zestaw konwerterów potrzebnych do zapisania dokumentu ?",
        "Brak konwertera", TMsgIcon::Question, TMsgButtons::YesNoDefaultNo);
    if (answer != TMsgResult::Yes) return;
    opened = DesktopOpener().OpenUrl(kConverterPackUrl);
    if (!opened) ShowConverterPageUnreachable();
}

// A text file keeps the words only: where the document holds more, the user says whether to
// write it all the same. No writes nothing.
bool TextLossAccepted(TWPCustomRichText& editor, const std::string& fileName, const std::string& kind)
{
    if (!SameTextUtf8(kind, ".txt") || editor.RTFData() == nullptr || !TextFileLoses(*editor.RTFData())) return true;
    const TMsgResult answer =
        Dialogs().MessageBox(&editor,
                             "Formatowanie, tabele i obrazy dokumentu zostaną utracone w pliku tekstowym \"" +
                                 fileName + "\".\r\nCzy zapisać dokument jako zwykły tekst?",
                             kAppTitle, TMsgIcon::Warning, TMsgButtons::YesNo);
    return answer == TMsgResult::Yes;
}

}  // namespace

bool IsNativeSaveExtension(std::string_view extension)
{
    return InList(extension, {".RTF", ".TXT", ".HTM", ".HTML", ".HTX", ".OTX", ".OTM"});
}

bool WriteNativeDocument(TWPCustomRichText& editor, const std::string& fileName, const std::string& type)
{
    const std::string kind = type.empty() ? Extension(fileName) : type;
    // An HTML page's pictures go into files beside it, which the page names.
    std::optional<TWPPictureFilesScope> pictures;
    if (InList(kind, {".HTM", ".HTML", ".HTX"}) && editor.RTFData() != nullptr)
        pictures.emplace(*editor.RTFData(), fileName);
    return editor.SaveToFile(fileName, false, NativeSaveFormat(editor, fileName, kind));
}

bool IsDirectSaveExtension(std::string_view extension)
{
    return IsNativeSaveExtension(extension) || InList(extension, {".DOC", ".WPS"});
}

std::string FilterIndexToExt(std::string_view filter, int32_t index)
{
    std::vector<std::string_view> parts;
    for (size_t start = 0;;) {
        const size_t bar = filter.find('|', start);
        parts.push_back(filter.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
    const size_t patternAt = size_t(index) * 2 - 1;
    if (index < 1 || patternAt >= parts.size()) return ".rtf";
    std::string_view pattern = parts[patternAt];
    pattern = pattern.substr(0, pattern.find(';'));
    const size_t dot = pattern.rfind('.');
    if (dot == std::string_view::npos) return ".rtf";
    return std::string(pattern.substr(dot));
}

std::vector<TInsertedTag> InsertPageMakerTags(TWPCustomRtfEdit& editor)
{
    std::vector<TInsertedTag> tags;
    for (TParagraph* par : BodyParagraphs(editor)) {
        if (par->CharCount() == 0 || par->IsTableOrRow() || par->Cell()) continue;
        if (par->Text()[0] == u'<') continue;
        std::string style;
        par->GetStyleName(style);
        TInsertedTag tag{par, u"<" + Utf8ToUtf16(style) + u">"};
        par->InsertText(0, tag.Text, par->CharAttrAt(0));
        tags.push_back(std::move(tag));
    }
    return tags;
}

void RemoveInsertedTags(TWPCustomRtfEdit& editor, const std::vector<TInsertedTag>& tags)
{
    if (tags.empty()) return;
    // A paragraph is touched only while it is still part of the document.
    const std::vector<TParagraph*> body = BodyParagraphs(editor);
    const std::unordered_set<TParagraph*> present(body.begin(), body.end());
    for (const TInsertedTag& tag : tags) {
        if (!present.count(tag.Paragraph)) continue;
        if (tag.Paragraph->Text().compare(0, tag.Text.size(), tag.Text) != 0) continue;
        tag.Paragraph->DeleteChars(0, int32_t(tag.Text.size()));
    }
}

bool SaveDocument(TWPCustomRichText& editor, const std::string& fileName, const TSaveSettings& settings,
                  const TSaveServices& services, const std::string& type)
{
    const std::string kind = type.empty() ? Extension(fileName) : type;
    if (!TextLossAccepted(editor, fileName, kind)) return false;
    bool saved = false;
    bool runSaveAs = false;
    // A write that failed: the document stays modified and the user reads why.
    bool failed = false;
    std::string reason;
    {
        TSaveScope scope(editor, settings.PageMaker_InsertTagsOnSave);
        try {
            if (IsNativeSaveExtension(kind)) {
                saved = WriteNativeDocument(editor, fileName, kind);
                failed = !saved;
            } else if (SaveWithConverterHook) {
                saved = SaveWithConverterHook(editor, false, false, fileName);
                if (!saved) {
                    bool opened = false;
                    OfferConverterPack(opened);
                    // With the download page open the user picks another format in Save as.
                    runSaveAs = opened;
                }
            }
        } catch (const std::exception& error) {
            saved = false;
            failed = true;
            reason = error.what();
        }
        // The editor's own Save as dialog reports its own failures.
        if (!saved && !failed && !runSaveAs && !IsNativeSaveExtension(kind)) {
            // Nothing written: the window keeps its name (a new one "Bez nazwy N"), and with it
            // the type Save writes.
            saved = editor.SaveAsDialog("", std::filesystem::path(fileName).replace_extension(".RTF").string());
        }
        if (saved) editor.SetModified(false);
        if (saved && services.AddRecent) services.AddRecent(editor.LastFileName());
    }
    if (failed) ShowSaveFailure(editor, fileName, reason);
    if (runSaveAs) return SaveFileAs(editor, settings, services);
    return saved;
}

bool SaveFile(TWPCustomRichText& editor, const TSaveSettings& settings, const TSaveServices& services)
{
    const std::filesystem::path name(editor.LastFileName());
    if (IsDirectSaveExtension(name.extension().string()) && name.has_parent_path())
        return SaveDocument(editor, editor.LastFileName(), settings, services);
    return SaveFileAs(editor, settings, services);
}

bool SaveFileAs(TWPCustomRichText& editor, const TSaveSettings& settings, const TSaveServices& services)
{
    TFileQuestion question;
    question.Title = "Zapisz jako";
    question.Filter = kSaveDialogFilter;
    question.FileName = editor.LastFileName();
    // The replace question is ours, asked after the format's extension is added.
    question.OverwritePrompt = false;
    for (;;) {
        question.FileName = std::filesystem::path(question.FileName).replace_extension().string();
        const std::optional<std::string> chosen = Dialogs().SaveFile(&editor, question);
        if (!chosen) return false;
        // The dialog gives back the type of a listed extension typed in the name; a name
        // without extension gets the type's, and one of its own stays as typed, written in
        // the chosen type.
        std::string file = *chosen;
        const std::string ext = FilterIndexToExt(question.Filter, question.FilterIndex);
        if (Extension(file).empty()) file += ext;
        question.FileName = file;
        std::error_code error;
        if (std::filesystem::exists(file, error)) {
            const TMsgResult answer = Dialogs().MessageBox(&editor,
                                                           file + " już istnieje.\r\nCzy zamienić go ?",
                                                           "Zapisz jako", TMsgIcon::Warning, TMsgButtons::YesNoDefaultNo);
            if (answer != TMsgResult::Yes) continue;
        }
        return SaveDocument(editor, file, settings, services, ext);
    }
}

}  // namespace ov::lirna
