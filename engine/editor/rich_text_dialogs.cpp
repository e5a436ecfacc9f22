// The full editor's standard commands: the save question, new, open, insert file, save and
// save as, insert picture, edit hyperlink and printing, reached through OpenDialog or called
// directly.

#include <QApplication>

#include <algorithm>
#include <filesystem>

#include "engine/editor/converter_hooks.h"
#include "engine/editor/document_file_check.h"
#include "engine/editor/rich_text.h"
#include "engine/layout/engine_paint.h"
#include "engine/model/data_cursor.h"
#include "engine/model/text_block.h"
#include "engine/model/text_obj.h"
#include "engine/model/vcl_strings.h"
#include "engine/model/wp_object.h"
#include "platform/qt/application_title.h"
#include "platform/qt/common_dialogs.h"

namespace ov {

namespace {

// Changes only the letters a to z, so the result does not hang on the locale and the bytes of
// other characters pass unchanged.
std::string UpperAscii(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

bool StartsWith(const std::string& s, const char* prefix)
{
    // A reverse search from position 0 can match only at the start, so the rest of a long string
    // is not scanned.
    return s.rfind(prefix, 0) == 0;
}

// A translated text puts the value in place of its first "%s"; anything else in it is
// shown as it stands.
std::string WithFirst(const std::string& text, const char* marker, const std::string& value)
{
    const size_t at = text.find(marker);
    if (at == std::string::npos) return text;
    // The skip of 2 is the length of "%s", the marker ShowFailure passes; a marker of another
    // length would need its own skip.
    return text.substr(0, at) + value + text.substr(at + 2);
}

// The index and default extension a format string starts with; the name's own index otherwise.
struct TFormatChoice {
    // A made-up file name: FilterIndexFor looks only at its extension.
    const char* probe;
    const char* ext;
};

// Matches the start of the format string, case included, so a format with further text after
// "HTML" still counts as HTML. The result points into a static table and stays valid; nullptr
// means that no prefix fits.
const TFormatChoice* ChoiceFor(const std::string& format)
{
    static const TFormatChoice choices[] = {{"a.HTM", "HTM"}, {"a.TXT", "TXT"}, {"a.WPT", "WPT"}, {"a.RTF", "RTF"}};
    // Runs parallel to choices: entry i of one belongs to entry i of the other, so both must be
    // extended together and in the same order.
    static const char* const prefixes[] = {"HTML", "ANSI", "VOZADEZ", "RTF"};
    for (int i = 0; i < 4; ++i)
        if (StartsWith(format, prefixes[i])) return &choices[i];
    return nullptr;
}

// A failed load or save is never silent: the user reads why.
void ShowFailure(QWidget* owner, TWPVCLString message, const std::string& fileName, const std::string& reason)
{
    std::string text = WithFirst(VCLString(message), "%s", fileName);
    // The reason is empty when the operation answered False without raising; the message then
    // stands alone.
    if (!reason.empty()) text += "\n" + reason;
    Dialogs().MessageBox(owner, text, ApplicationTitle(), TMsgIcon::Error,
                         TMsgButtons::Ok);
}

// Runs a load or save and reports its failure, whether it raised or answered False.
template <typename F> bool Guarded(QWidget* owner, TWPVCLString message, const std::string& fileName, F&& operation)
{
    // Both ways of failing end with ok still false: a raised std::exception adds its text as the
    // reason, a plain False leaves it empty. Exceptions of other types pass through to the caller.
    std::string reason;
    bool ok = false;
    try {
        ok = operation();
    } catch (const std::exception& e) {
        reason = e.what();
    }
    if (!ok) ShowFailure(owner, message, fileName, reason);
    return ok;
}

}  // namespace

bool TWPCustomRichText::OpenDialog(int32_t dialog)
{
    // The base class goes first, and its True settles the command: the built-in dialogs below run
    // only when it answered False.
    bool result = TWPCustomRtfEdit::OpenDialog(dialog);
    if (!result) {
        switch (dialog) {
        case wpStartSave:
            result = Save();
            break;
        case wpdiaSaveAs:
            result = SaveAsDialog();
            break;
        case wpdiaLoad:
            result = OpenFileDialog("", "", true);
            break;
        case wpdiaCanClose:
            // True here means that the caller may go on and discard the document, not that a box
            // was shown; ExecuteFileCommand stops on False.
            result = AskToSave();
            break;
        case wpStartNewDocument:
            result = NewDocument();
            break;
        case wpEditHyperlink:
            result = EditHyperlinkDialog();
            break;
        case wpdiaFind:
            result = ShowFindDialog();
            break;
        case wpdiaReplace:
            result = ShowReplaceDialog();
            break;
        case wpStartFindNext:
            result = FindNext();
            break;
        case wpStartPrint:
            result = Print();
            break;
        case wpdiaPrint:
            result = PrintDialog();
            break;
        case wpdiaPrinterSetup:
            result = PrinterSetupDialog();
            break;
        default:
            break;
        }
    }
    // Runs after every command that returns, whether it was confirmed or cancelled; an exception
    // skips it.
    ActivateEditor(true);
    return result;
}

// True tells the caller that the document may be replaced or closed. An unmodified document passes
// without a question.
bool TWPCustomRichText::AskToSave()
{
    if (!GetModified()) return true;
    const TMsgResult answer =
        Dialogs().MessageBox(this, VCLString(meSaveChangedText), ApplicationTitle(),
                             TMsgIcon::Question, TMsgButtons::YesNoCancel);
    switch (answer) {
    case TMsgResult::Yes:
        // A save that fails or is cancelled in the save dialog answers False, so the caller keeps
        // the document instead of losing the unsaved work.
        return Save();
    case TMsgResult::No:
        // Dropping the mark keeps a later step of the same command from asking again.
        SetModified(false);
        return true;
    // Cancel, and whatever else closed the box: the document stays as it is.
    default:
        return false;
    }
}

// Clears without asking: callers put the save question or a save first, as ExecuteFileCommand does
// for its entries 2 and 5.
bool TWPCustomRichText::NewDocument()
{
    const uint32_t ex = EditOptionsEx();
    ClearDocument(ex & OptionBit(wpDontClearStylesInNew), ex & OptionBit(wpDontResetPagesizeInNew),
                  ex & OptionBit(wpSetDefaultAttrInNew));
    if (CheckHasBody())
        if (TWPRTFDataBlock* block = FindActiveText())
            if (TParagraph* first = block->GetFirstPar()) TextCursor().MoveToParagraph(first, 0);
    // Without a name the next Save goes to SaveAsDialog and cannot overwrite the file of the
    // previous document.
    SetLastFileName("");
    viewport()->update();
    NotifySelection();
    return true;
}

bool TWPCustomRichText::Save(const std::string& initialDir, const std::string& /*filter*/)
{
    // Leaves a header, footer or other block for the body before anything is written; the other
    // file commands start the same way.
    SetWorkOnText(0);
    if (LastFileName().empty()) return SaveAsDialog(initialDir);
    const std::string name = LastFileName();
    const bool ok = Guarded(this, meErrorWriteToFile, name, [&] { return SaveToFile(name, false, ""); });
    // The mark goes only after a successful write, so after a failure AskToSave still asks.
    if (ok) SetModified(false);
    return ok;
}

bool TWPCustomRichText::SaveAsDialog(const std::string& initialDir, const std::string& suggestedName)
{
    SetWorkOnText(0);
    TFileQuestion q;
    q.Filter = VCLString(meFilter);
    q.OverwritePrompt = true;
    q.InitialDir = initialDir.empty() ? DefaultDirectory : initialDir;
    const std::string offered = suggestedName.empty() ? LastFileName() : suggestedName;
    // With a default directory only the bare name is offered, "/docs/a.rtf" becoming "a.rtf"; a
    // path in the name would compete with the start folder.
    q.FileName = DefaultDirectory.empty() ? offered : std::filesystem::path(offered).filename().string();
    std::string format = DefaultIOFormat.empty() ? TextSaveFormat() : DefaultIOFormat;
    if (const TFormatChoice* choice = ChoiceFor(format)) {
        q.FilterIndex = FilterIndexFor(q.Filter, choice->probe);
        q.DefaultExt = choice->ext;
    } else {
        // An unknown format leaves DefaultExt unset and picks the filter by the offered name's
        // extension, which may give 0.
        q.FilterIndex = FilterIndexFor(q.Filter, q.FileName);
    }
    const std::optional<std::string> chosen = Dialogs().SaveFile(this, q);
    if (!chosen) return false;
    std::string name = *chosen;
    const std::string ext = std::filesystem::path(name).extension().string();
    // An empty extension passes this test too, and one of digits counts as part of the name:
    // "report.2" saved with filter 3 becomes "report.2.TXT".
    if (std::all_of(ext.begin(), ext.end(), [](char c) { return c == '.' || (c >= '0' && c <= '9'); })) {
        switch (q.FilterIndex) {
        case 2:
            name += ".HTM";
            break;
        case 3:
            name += ".TXT";
            break;
        case 4:
            name += ".WPT";
            break;
        default:
            name += ".RTF";
            break;
        }
    } else {
        static const char* const known[] = {".HTM", ".HTML", ".WPT", ".RTF", ".DOC", ".TXT", ".XML"};
        const std::string upper = UpperAscii(ext);
        if (std::none_of(std::begin(known), std::end(known), [&](const char* k) { return upper == k; })) {
            static const char* const forced[] = {"RTF-__", "HTML-__", "ANSI-__", "WPT-__"};
            // With an unfamiliar extension the chosen filter decides the format: "notes.abc" with
            // filter 3 and format "RTF" is written as "ANSI-__RTF". The entries follow the filter
            // order of the switch above; an index outside 1 to 4 leaves the format alone.
            if (q.FilterIndex >= 1 && q.FilterIndex <= 4) format = forced[q.FilterIndex - 1] + format;
        }
    }
    const bool ok = Guarded(this, meErrorWriteToFile, name, [&] { return SaveToFile(name, false, format); });
    if (ok) {
        SetLastFileName(name);
        SetModified(false);
    }
    return ok;
}

namespace {

// Clears the in-dialog flag and gives the editor back its enabled state on every path.
struct TFileDialogScope {
    TWPCustomRichText& editor;
    bool wasEnabled;
    explicit TFileDialogScope(TWPCustomRichText& e) : editor(e), wasEnabled(e.isEnabled())
    {
        // While this is set, OpenFileDialog and InsertFileDialog refuse to start, so a second file
        // dialog cannot open over the first.
        editor.InFileDialog = true;
    }
    ~TFileDialogScope()
    {
        editor.InFileDialog = false;
        editor.setEnabled(wasEnabled);
    }
};

}  // namespace

bool TWPCustomRichText::OpenFileDialog(const std::string& initialDir, const std::string& filter, bool useHook)
{
    SetWorkOnText(0);
    if (GetReadonly() || !IsWritable() || InFileDialog) return false;
    // The document about to be replaced may hold unsaved work.
    if (!AskToSave()) return false;
    // The hook takes over the whole command, its result included; initialDir and filter do not
    // reach it. Its second argument is false for opening and true for inserting.
    if (useHook && OpenWithConvertersHook) return OpenWithConvertersHook(*this, false, true, DefaultDirectory);
    TFileDialogScope scope(*this);
    TFileQuestion q;
    q.InitialDir = initialDir.empty() ? DefaultDirectory : initialDir;
    q.Filter = filter.empty() ? VCLString(meFilter) : filter;
    q.OverwritePrompt = false;
    const std::string format = DefaultIOFormat.empty() ? TextLoadFormat() : DefaultIOFormat;
    const TFormatChoice* choice = ChoiceFor(format);
    q.FilterIndex = FilterIndexFor(q.Filter, choice ? choice->probe : q.FileName);
    const std::optional<std::string> chosen = Dialogs().OpenFile(this, q);
    if (!chosen) return false;
    const bool ok = Guarded(this, meErrorReadingFile, *chosen, [&] {
        // Runs before the load, so a refusal raised here leaves the document untouched, and
        // Guarded shows the reason.
        RequireDocumentFile(*chosen);
        return LoadFromFile(*chosen, true, "");
    });
    // After a failed load the document keeps its earlier name.
    if (ok) SetLastFileName(*chosen);
    return ok;
}

// Adds to the document instead of replacing it: there is no save question, and the document keeps
// its own name.
bool TWPCustomRichText::InsertFileDialog(const std::string& initialDir, const std::string& filter)
{
    SetWorkOnText(0);
    if (GetReadonly() || !IsWritable() || InFileDialog) return false;
    if (OpenWithConvertersHook) return OpenWithConvertersHook(*this, true, true, DefaultDirectory);
    TFileDialogScope scope(*this);
    TFileQuestion q;
    q.InitialDir = initialDir.empty() ? DefaultDirectory : initialDir;
    q.Filter = filter.empty() ? VCLString(meFilter) : filter;
    q.OverwritePrompt = false;
    // Compared as a whole, unlike the prefix test of ChoiceFor: a format with anything after
    // "HTML" falls through to the document's own extension.
    const std::string format = UpperAscii(DefaultIOFormat.empty() ? TextLoadFormat() : DefaultIOFormat);
    if (format == "HTML")
        q.FilterIndex = 2;
    else if (format == "ANSI")
        q.FilterIndex = 3;
    else if (format == "VOZADEZ")
        q.FilterIndex = 4;
    else
        q.FilterIndex = FilterIndexFor(q.Filter, q.FileName);
    const std::optional<std::string> chosen = Dialogs().OpenFile(this, q);
    if (!chosen) return false;
    // A picture or another file that is no document is refused: read as text, it would insert
    // pages of stray characters.
    return Guarded(this, meErrorReadingFile, *chosen, [&] {
        RequireDocumentFile(*chosen);
        return LoadFromFile(*chosen, false, "");
    });
}

int32_t TWPCustomRichText::FilterIndexFor(const std::string& filter, const std::string& fileName) const
{
    const std::string name = fileName.empty() ? LastFileName() : fileName;
    // A name without an extension leaves just "*", which fits the first pair containing a star.
    const std::string wanted = "*" + UpperAscii(std::filesystem::path(name).extension().string());
    const std::string upper = UpperAscii(filter);
    int32_t index = 1;
    size_t start = 0;
    int bars = 0;
    // Runs one step past the end, so that the last pair, which no bar closes, is tested too.
    for (size_t i = 0; i <= upper.size(); ++i) {
        const bool end = i == upper.size();
        // An odd bar only parts a description from its pattern; an even one ends the pair. For
        // "A|*.RTF|B|*.HTML" and "a.HTM" the second bar closes pair 1 without a match, and the end
        // of the string closes pair 2, where "*.HTM" is found inside "*.HTML": the result is 2.
        if (!end && upper[i] == '|' && ++bars % 2 == 1) continue;
        if (!end && upper[i] != '|') continue;
        if (upper.substr(start, i - start).find(wanted) != std::string::npos) return index;
        ++index;
        start = i + 1;
    }
    return 0;
}

TWPTextObj* TWPCustomRichText::InsertGraphicDialog(const std::string& filter, bool linked, uint32_t objectFlags)
{
    // Cleared first, so that after a refusal, a cancel or a failure no earlier picture is taken
    // for the new one.
    LastInsertedPicture = nullptr;
    if (GetReadonly() || !IsWritable()) return nullptr;
    TFileQuestion q;
    // Before the first picture the document's own folder, where its pictures most often lie.
    q.InitialDir = !DefaultDirectory.empty() ? DefaultDirectory
                                              : std::filesystem::path(LastFileName()).parent_path().string();
    q.Filter = filter.empty() ? VCLString(meObjGraphicFilterExt) : filter;
    q.OverwritePrompt = false;
    const std::optional<std::string> chosen = Dialogs().OpenPicture(this, q);
    if (!chosen) return nullptr;
    std::shared_ptr<TWPObject> object;
    try {
        object = CreateImageObjectFromFile(*chosen, linked);
    } catch (const std::exception& e) {
        ShowFailure(this, meErrorReadingFile, *chosen, e.what());
        return nullptr;
    }
    // Also the start folder of the open, insert and save dialogs when they are given none. It is
    // set even when the picture turns out to be unsupported.
    DefaultDirectory = std::filesystem::path(*chosen).parent_path().string();
    if (!object) {
        ShowFailure(this, meErrorReadingFile, *chosen, VCLString(meObjNotSupported));
        return nullptr;
    }
    object->WriteRTFMode = wobBoth;
    // Read before the insertion, which may move the cursor; object is given away in the next line
    // and must not be used after it.
    const int32_t x = std::max(CPXPosition(), 0);
    TWPTextObj* inserted = InsertImageObject(std::move(object));
    if (!inserted) {
        ShowFailure(this, meErrorReadingFile, *chosen, "");
        return nullptr;
    }
    LastInsertedPicture = inserted;
    // Only the flags inside the mask are added to the object's own mode: objectFlags of 0xFF
    // contributes just 0xC0.
    inserted->SetMode(inserted->Mode | (objectFlags & 0x1BCC0));
    if (inserted->Mode & (wpobjmode::RelativeToPar | wpobjmode::RelativeToPage)) {
        // The positions come from the layout, which must know the new object first.
        ReformatAll(false, false);
        const int32_t y = std::max(CPYPosition(), 0);
        // Relative to the paragraph wins when both flags are set.
        if (inserted->Mode & wpobjmode::RelativeToPar) {
            int32_t parY = 0, parX = 0, page = -1;
            TWPRTFDataCursor& cursor = TextCursor();
            if (cursor.CaretPar())
                Memo().GetPositionInPage(cursor.GetActiveBlock(), cursor.CaretPar(), true, parY, parX, page, 0);
            inserted->SetRelX(x);
            // The page position becomes a distance from the paragraph's top: y 3000 with parY 2400
            // gives 600. Without a caret paragraph parY stays 0 and y is taken whole; a negative
            // distance becomes 0.
            inserted->SetRelY(std::max(y - parY, 0));
        } else {
            inserted->SetRelX(x);
            inserted->SetRelY(y);
        }
    }
    DoChange();
    return inserted;
}

bool TWPCustomRichText::EditHyperlinkDialog(const std::u16string& name)
{
    // A read-only editor's links stay as they are.
    if (GetReadonly() || !IsWritable()) return false;
    // Decides between three outcomes: an existing link gets the new address, else a selection
    // becomes a link, else a new one is inserted. Only the last uses name.
    TWPTextObj* link = CurrentHyperlink();
    // The address the link has: a typed one's is its text.
    const std::string url = link ? link->Address() : std::string();
    const std::optional<std::string> answer =
        Dialogs().InputQuery(this, VCLString(wpInsertHyperlink), VCLString(wpInsertHyperlink_URL), url);
    // Only a cancelled box ends here; an emptied field is still an answer and is passed on.
    if (!answer) return false;
    const std::string address = AddressWithoutBlanks(*answer);
    if (link) {
        SetHyperlinkAddress(*link, address);
        viewport()->update();
    } else if (HasSelection()) {
        MakeHyperlink(address);
    } else {
        InsertHyperlink(name, address);
    }
    return true;
}

}  // namespace ov
