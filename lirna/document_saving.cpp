#include "lirna/document_saving.h"

#include <filesystem>
#include <optional>
#include <unordered_set>

#include "engine/editor/converter_hooks.h"
#include "engine/editor/rich_text.h"
#include "engine/formats/picture_files.h"
#include "engine/formats/plain_text.h"
#include "engine/formats/text_losses.h"
#include "engine/model/data_collection.h"
#include "engine/model/text_file_form.h"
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

// The converter failed: Yes opens the converter page. Either way Save as follows, for another
// type (or the same one once a converter is installed).
void OfferConverterPack()
{
    const TMsgResult answer = Dialogs().MessageBox(
        nullptr,
        "Nie można zapisać dokumentu w wybranym formacie z powodu braku wymaganego konwertera tekstu.\r\n"
        "Kliknij przycisk Tak, aby pobrać konwerter.\r\n"
        "Kliknij przycisk Nie, aby zapisać dokument w innym formacie.\r\n\r\n"
        "Czy pobrać teraz zestaw konwerterów potrzebnych do zapisania dokumentu ?",
        "Brak konwertera", TMsgIcon::Question, TMsgButtons::YesNoDefaultNo);
    if (answer != TMsgResult::Yes) return;
    if (!DesktopOpener().OpenUrl(kConverterPackUrl)) ShowConverterPageUnreachable();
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

// The name of an 8-bit code page as people know it.
std::string CodePageName(int32_t codePage)
{
    if ((codePage >= 1250 && codePage <= 1258) || codePage == 874) return "Windows-" + std::to_string(codePage);
    return "strona kodowa " + std::to_string(codePage);
}

// The code page a save as text writes in: the text file's own, else the Polish one.
int32_t TextSaveCodePage(TWPCustomRichText& editor)
{
    const int32_t loaded = editor.RTFData() != nullptr ? editor.RTFData()->LoadedText.CodePage : 0;
    return loaded != 0 ? loaded : int32_t(DefaultAnsiCodePage());
}

// A text file whose code page cannot hold every character of the document: the user says
// whether to write it in UTF-8, which holds them all, or not at all. A changed letter is never
// written unasked. True when the save goes on; then the document's text form is UTF-8 from now
// on (so that Save keeps it) and restore holds the form it had, for a write that fails.
bool EncodingAccepted(TWPCustomRichText& editor, const std::string& fileName, const std::string& kind,
                      std::optional<TTextFileForm>& restore)
{
    if (!SameTextUtf8(kind, ".txt") || editor.RTFData() == nullptr) return true;
    const int32_t codePage = TextSaveCodePage(editor);
    const std::u16string lost = TextFileLostCharacters(*editor.RTFData(), codePage);
    if (lost.empty()) return true;
    std::u16string shown;
    for (const char16_t c : lost) {
        if (!shown.empty() && !(c >= 0xDC00 && c <= 0xDFFF)) shown += u' ';
        shown += c;
    }
    if (lost.size() >= TWPTextWriter::kLostCharactersKept) shown += u" …";
    const TMsgResult answer = Dialogs().MessageBox(
        &editor,
        "Znaków " + Utf16ToUtf8(shown) + " nie można zapisać w kodowaniu " + CodePageName(codePage) +
            " pliku tekstowego \"" + fileName + "\".\r\nKliknij OK, aby zapisać plik w kodowaniu UTF-8, "
            "które obejmuje wszystkie znaki.",
        kAppTitle, TMsgIcon::Warning, TMsgButtons::OkCancel);
    if (answer != TMsgResult::Ok) return false;
    TTextFileForm& form = editor.RTFData()->LoadedText;
    restore = form;
    // The line ends stay the file's; a new text gets the writer's own.
    form.CodePage = int32_t(CP_UTF8);
    form.ByteOrderMark = false;
    return true;
}

// What one attempt at a save did; AnotherName: nothing was written, and the user is to name
// the file again (a type no converter writes).
enum class TSaveResult { Saved, NotSaved, AnotherName };

TSaveResult WriteDocument(TWPCustomRichText& editor, const std::string& fileName, const TSaveSettings& settings,
                          const TSaveServices& services, const std::string& kind)
{
    if (!TextLossAccepted(editor, fileName, kind)) return TSaveResult::NotSaved;
    std::optional<TTextFileForm> formBefore;
    if (!EncodingAccepted(editor, fileName, kind, formBefore)) return TSaveResult::NotSaved;
    bool saved = false;
    bool anotherName = false;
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
                if (!saved) OfferConverterPack();
            }
        } catch (const std::exception& error) {
            saved = false;
            failed = true;
            reason = error.what();
        }
        // Nothing written in a type the program does not write itself: the window keeps its
        // name (a new one "Bez nazwy N"), and with it the type Save writes, until the user
        // names a file in another type.
        anotherName = !saved && !failed && !IsNativeSaveExtension(kind);
        if (saved) editor.SetModified(false);
        if (saved && services.AddRecent) services.AddRecent(editor.LastFileName());
    }
    if (!saved && formBefore) editor.RTFData()->LoadedText = *formBefore;
    if (failed) ShowSaveFailure(editor, fileName, reason);
    if (saved) return TSaveResult::Saved;
    return anotherName ? TSaveResult::AnotherName : TSaveResult::NotSaved;
}

// Save as: asks for a name, starting with proposed, until a file is written or the user
// cancels. Every name goes through the same questions and writers, the second dialog after a
// type no converter writes included.
bool AskNameAndSave(TWPCustomRichText& editor, const TSaveSettings& settings, const TSaveServices& services,
                    std::string proposed)
{
    TFileQuestion question;
    question.Title = "Zapisz jako";
    question.Filter = kSaveDialogFilter;
    question.FileName = std::move(proposed);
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
        switch (WriteDocument(editor, file, settings, services, ext)) {
        case TSaveResult::Saved:
            return true;
        case TSaveResult::NotSaved:
            return false;
        case TSaveResult::AnotherName:
            // Offered again in the first type, the program's own.
            question.FilterIndex = 1;
            break;
        }
    }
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
    switch (WriteDocument(editor, fileName, settings, services, kind)) {
    case TSaveResult::Saved:
        return true;
    case TSaveResult::NotSaved:
        return false;
    case TSaveResult::AnotherName:
        break;
    }
    // Save as, proposing the name in the program's own type.
    return AskNameAndSave(editor, settings, services, std::filesystem::path(fileName).replace_extension(".rtf").string());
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
    return AskNameAndSave(editor, settings, services, editor.LastFileName());
}

}  // namespace ov::lirna
