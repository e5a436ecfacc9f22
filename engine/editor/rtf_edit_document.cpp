// TWPCustomRtfEdit: loading and saving, queries at the cursor, counting, and the document
// operations (update brackets, clearing, undo, edit fields, mail merge).
#include "engine/editor/rtf_edit.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

#include "engine/editor/edit_undo_scope.h"
#include "engine/editor/editor_environment.h"
#include "engine/editor/operation_undo_scope.h"
#include "engine/formats/format_options.h"
#include "engine/model/attr_cache.h"
#include "engine/model/data_cursor.h"
#include "engine/model/format_filters.h"
#include "engine/model/owned_char_attr.h"
#include "engine/model/mail_merge.h"
#include "engine/model/object_env.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_data_notify.h"
#include "engine/model/rtf_props.h"
#include "engine/model/rtf_variables.h"
#include "engine/model/style_collection.h"
#include "engine/model/text_block.h"
#include "engine/model/text_header.h"
#include "engine/model/text_obj.h"
#include "engine/model/writing_mode_attr.h"
#include "platform/core/atomic_file.h"
#include "platform/core/exception.h"
#include "platform/core/file_stream.h"
#include "platform/core/memory_stream.h"
#include "platform/core/unicode.h"

namespace ov {

namespace {

// Only the letters A to Z change, whatever the locale is, so the bytes of a UTF-8 name pass
// through as they are. SaveToFile uses it to recognise "auto" in any mix of cases.
std::string LowerAscii(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

// Runs the closing action on every path out of a scope.
template <typename F>
struct Finally {
    // The action runs in a destructor, which is noexcept by default: an exception leaving it would
    // end the program. Actions handed in here must therefore not throw. Declare the guard right
    // after the state it has to undo, since nothing before its declaration is covered.
    F action;
    ~Finally() { action(); }
};
// Finally is a plain aggregate, so this guide is what lets callers write Finally x {lambda}
// without naming the lambda's type before C++20.
template <typename F>
Finally(F) -> Finally<F>;

// A field is a pair of objects, an opening and a closing one. The searches below stop at opening
// objects and use this test to pass over the closing ones, so that one field is not found twice.
bool IsClosing(const TWPTextObj& o)
{
    return o.Mode & wpobjmode::ClosingTag;
}

// Tables, rows and the kinds from wpptGroup to wpptFooter are left out of the paragraph, line and
// word counts. The range test relies on the numeric order of the wppt constants: a kind placed
// between these two is left out of the statistics as well.
bool IsCountedParagraph(const TParagraph& p)
{
    const uint8_t t = p.ParagraphType();
    return t != wpptTable && t != wpptRow && !(t >= wpptGroup && t <= wpptFooter);
}

}  // namespace

// --- loading and saving ---

bool TWPCustomRtfEdit::SaveThrough(TStream& stream, const std::string& format, bool selection)
{
    if (!selection) return memo_->SaveToStream(stream, format);
    NotifyLinked(4);
    Finally after {[this] { NotifyLinked(5); }};
    TWPSaveRequest request;
    request.Stream = &stream;
    request.Block = FindActiveText();
    request.SaveOptions = memo_->SaveOptions;
    request.FormatString = format.empty() ? memo_->TextSaveFormat : format;
    request.ExtensionHint = memo_->DefaultExtension;
    return RTFData()->SaveSelectionToStream(request);
}

// When the text being edited is the one the engine shows, the engine loads it. Otherwise the
// request names the target block itself, and the notifications 2 and 3 that bracket the load are
// sent from here. A load option added to the engine path must be carried into this request too.
bool TWPCustomRtfEdit::LoadAtCursor(TStream& stream, bool insert, const std::string& format,
                                    const TWPRTFEngineBasis::TWPLoadCallback& callback)
{
    TWPRTFDataBlock* block = FindActiveText();
    if (!block || block == memo_->ActiveText())
        return memo_->LoadFromStream(stream, insert, format, false, nullptr, callback);
    // The engine would load into the text it shows, not into the header or footer being edited.
    NotifyLinked(2);
    Finally after {[this] { NotifyLinked(3); }};
    TWPLoadRequest request;
    request.Stream = &stream;
    request.Insert = insert;
    request.FormatString = format;
    request.ExtensionHint = memo_->DefaultExtension;
    request.LoadOptions = memo_->LoadOptions;
    request.TargetBlock = block;
    request.AfterLoad = callback;
    return RTFData()->LoadFromStream(request);
}

bool TWPCustomRtfEdit::SaveToStream(TStream& stream, const std::string& format)
{
    return SaveThrough(stream, format, false);
}

bool TWPCustomRtfEdit::SaveSelectionToStream(TStream& stream, const std::string& format)
{
    return SaveThrough(stream, format, true);
}

// Loads a document or adds to the present one: text still there after the optional Clear makes the
// load an insertion. Clear may replace the text blocks, so whether the user was in the body is
// settled before it and the body is looked up anew afterwards.
bool TWPCustomRtfEdit::LoadFromStream(TStream& stream, const std::string& format, bool clear)
{
    std::string f = format;
    // A format holding a colon or a slash is taken for a file path and cut down to its extension:
    // "/docs/letter.rtf" becomes ".rtf".
    if (f.find(':') != std::string::npos || f.find('/') != std::string::npos)
        f = std::filesystem::path(f).extension().string();
    TWPRTFDataBlock* active = memo_->ActiveText();
    // Both the engine and the cursor must be in the body. If the user was in a header or footer,
    // the caret is not pulled into the body after the load.
    const bool bodyActive = active && active->Kind() == wpIsBody && active == TextCursor().GetActiveBlock();
    if (clear) Clear();
    // IsEmpty is asked after Clear, so a cleared document is loaded as new and not inserted into.
    const bool ok = memo_->LoadFromStream(stream, !memo_->IsEmpty(), f, false, nullptr, nullptr);
    if (bodyActive) {
        memo_->SetActiveText(memo_->BodyText());
        TextCursor().SetActiveBlock(memo_->ActiveText());
    }
    // A new document: what is typed first takes the attributes of the text at the caret.
    if (clear && TextCursor().CaretPar()) TextCursor().RefreshWritingAttr();
    DoChangeCursorPos();
    ActivateEditor(CurrentEditor() == this);
    return ok;
}

bool TWPCustomRtfEdit::LoadFromString(const std::string& bytes, const std::string& format, bool clear)
{
    TMemoryStream stream;
    if (!bytes.empty()) stream.Write(bytes.data(), int64_t(bytes.size()));
    // Writing leaves the stream at its end; without going back to the start the reader would find
    // nothing.
    stream.Seek(0, soBeginning);
    return LoadFromStream(stream, format, clear);
}

// Inserts at the cursor in place of the selection. Pending typing is flushed before the new undo
// step starts, or those letters would fall into the same step as the insertion. The undo scope
// lives to the end of the method and so spans both the deletion and the load.
bool TWPCustomRtfEdit::InsertFromStream(TStream& stream, const std::string& format)
{
    if (!CheckHasBody()) return false;
    // The inserted text is one undo step, as a paste is, after the typing before it.
    FlushPendingInput();
    RTFData()->StartNewUndoStep();
    const bool recorded = memo_->EditOptions & OptionBit(wpActivateUndo);
    const EditUndoScope undo(*RTFData(), TextCursor().GetActiveBlock(), recorded);
    // The text read may bring numberings and styles of its own.
    if (recorded) RTFData()->RecordStyleSheetUndo();
    TWPRTFDataCursor& cursor = TextCursor();
    // The caret goes to the start of the selection first, so that the writing attributes are
    // refreshed from there while the selected text still exists. After the deletion that text
    // could no longer be asked.
    if (cursor.HasSelection(true)) {
        int32_t pos = 0;
        TParagraph* par = cursor.GetSelStartPar(pos);
        if (par) cursor.MoveToParagraph(par, pos);
    }
    cursor.RefreshWritingAttr();
    DeleteSelection(false);
    const bool ok = memo_->LoadFromStream(stream, true, format, false, nullptr, nullptr);
    DoChangeCursorPos();
    return ok;
}

// Writes the document or the selection to a file. A handler may refuse to overwrite, which returns
// false before the target is touched. False also means a failed save without a file system error;
// with one, an exception carries the system's reason.
bool TWPCustomRtfEdit::SaveToFile(const std::string& fileName, bool onlySelection, const std::string& format)
{
    if (BeforeOverwriteFile && std::filesystem::exists(fileName)) {
        bool abort = false;
        BeforeOverwriteFile(*this, fileName, format, onlySelection ? wpInSaveSelectionToFile : wpInSaveTextToFile,
                            abort);
        if (abort) return false;
    }
    std::string f = format.empty() ? memo_->TextSaveFormat : format;
    // Without a definite format the file name decides: "report.rtf" with an empty format or "Auto"
    // is saved as ".rtf".
    if (f.empty() || LowerAscii(f) == "auto") f = std::filesystem::path(fileName).extension().string();
    // The old file is replaced only when every byte of the new one was written.
    TAtomicFileStream file(fileName);
    const bool ok = SaveThrough(file, f, onlySelection);
    // A write the file system refused (a full disk) says why, so that the user can act on it.
    if (!ok && file.WriteErrno() != 0)
        throw EWriteError("Cannot write file \"" + fileName + "\": " + std::strerror(file.WriteErrno()));
    if (!ok) return false;
    // Commit comes after the error checks because it is what puts the new file in place. Any
    // return or exception above it leaves the old file standing.
    file.Commit();
    // A saved selection is only an excerpt, so the document keeps the file name it had.
    if (!onlySelection) SetLastFileName(fileName);
    return true;
}

// Opens a file as the new document or inserts it at the cursor. The file is opened before anything
// is cleared, so a folder or a file that cannot be opened throws while the present text is still
// whole.
bool TWPCustomRtfEdit::LoadFromFile(const std::string& fileName, bool clear, const std::string& format)
{
    if (std::filesystem::is_directory(fileName)) throw EFOpenError("Cannot open a folder as a file: " + fileName);
    TFileStream file(fileName, TFileMode::fmOpenRead);
    // A text reads in the same letters whichever command reads its file.
    const std::string f = FileLoadFormat(format.empty() ? memo_->TextLoadFormat : format);
    bool makeBodyActive = clear;
    if (clear) {
        Clear();
    } else {
        TWPRTFDataBlock* active = memo_->HasData() ? FindActiveText() : nullptr;
        // An insertion made from a header or footer leaves that text active. The body becomes
        // active after a clearing load, when no text was active, or when the body was active
        // already.
        makeBodyActive = !active || active->Kind() == wpIsBody;
    }
    const std::filesystem::path path(fileName);
    // The folder and the extension are set before the load so that they are in place while the
    // file is read.
    memo_->SetLoadPath(path.parent_path().string());
    memo_->DefaultExtension = path.extension().string();
    // Taken after Clear. It decides three things: whether the load inserts, whether an undo step
    // is needed, and whether the document takes over the file's name.
    const bool wasEmpty = memo_->IsEmpty();
    // A file inserted into the text is one undo step, as a paste is, after the typing before it.
    std::optional<EditUndoScope> undo;
    if (!clear && !wasEmpty) {
        FlushPendingInput();
        RTFData()->StartNewUndoStep();
        const bool recorded = memo_->EditOptions & OptionBit(wpActivateUndo);
        undo.emplace(*RTFData(), TextCursor().GetActiveBlock(), recorded);
        // The file may bring numberings and styles of its own.
        if (recorded) RTFData()->RecordStyleSheetUndo();
    }
    // The engine carries the file name only during the load. The guard stands before the
    // assignment, so the name is cleared again when the load throws as well.
    struct TLoadFileName {
        TWPRTFEngineBasis& engine;
        ~TLoadFileName() { engine.LoadFileName.clear(); }
    } loading {*memo_};
    memo_->LoadFileName = fileName;
    const bool ok = memo_->LoadFromStream(file, !wasEmpty, f, false, nullptr, nullptr);
    if (makeBodyActive) {
        memo_->SetActiveText(memo_->BodyText());
        TextCursor().SetActiveBlock(memo_->ActiveText());
    }
    // A file inserted into existing text does not rename the document; only a successful load into
    // an empty or cleared one does.
    if (ok && (clear || wasEmpty)) SetLastFileName(fileName);
    // A new document: what is typed first takes the attributes of the text at the caret.
    if (clear && TextCursor().CaretPar()) TextCursor().RefreshWritingAttr();
    ChangeNotification(1, 0);
    DoChangeCursorPos();
    ActivateEditor(CurrentEditor() == this);
    return ok;
}

// Saves into memory and returns the bytes, which may be binary and contain zeros, so the length
// comes from the stream. The extra option is set in the engine's shared SaveOptions for this one
// call, and the guard puts the old value back even if saving throws.
std::string TWPCustomRtfEdit::SaveToString(const std::string& format, bool onlySelection, bool extraOption)
{
    TMemoryStream stream;
    const uint32_t keep = memo_->SaveOptions;
    if (extraOption) memo_->SaveOptions |= 1u << 23;
    Finally restore {[&] { memo_->SaveOptions = keep; }};
    SaveThrough(stream, format, onlySelection);
    const uint8_t* bytes = stream.Memory();
    // A stream that was never written may have no memory at all, and building a string from a null
    // pointer is undefined; that case gives an empty string.
    return bytes ? std::string(reinterpret_cast<const char*>(bytes), size_t(stream.GetSize())) : std::string();
}

// The early return keeps the event for real changes, so saving repeatedly under one name does not
// fire it again.
void TWPCustomRtfEdit::SetLastFileName(const std::string& name)
{
    if (name == lastFileName_) return;
    lastFileName_ = name;
    if (OnChangeLastFileName) OnChangeLastFileName(*this);
}

// Copies another editor's document by saving it to memory and loading it here. View and format
// options are set before the load, so the text arrives under the source's settings. The whole
// exchange runs inside one update bracket, which holds back ReformatAll until the end.
void TWPCustomRtfEdit::Assign(TWPCustomRtfEdit& source)
{
    BeginUpdate();
    Finally end {[this] { EndUpdate(); }};
    // Loading clears this document and with it the active block, so the block is remembered by
    // kind, range and name rather than by pointer. An editor without an active text of its own
    // follows the source's.
    TWPRTFDataBlock* active = memo_->HasData() ? memo_->ActiveText() : nullptr;
    if (!active && source.memo_->HasData()) active = source.memo_->ActiveText();
    const std::string name = active ? active->Name() : std::string();
    const TWPPagePropertyRange range = active ? active->Range : wpraOnAllPages;
    const TWPPagePropertyKind kind = active ? active->Kind() : wpIsBody;
    memo_->SetViewOptions(source.memo_->ViewOptions());
    SetFormatOptions(source.FormatOptions());
    RTFData()->FormatOptionsEx = source.RTFData()->FormatOptionsEx;
    TMemoryStream stream;
    source.SaveToStream(stream, "VOZADEZ-wptembbin");
    stream.Seek(0, soBeginning);
    LoadFromStream(stream, "VOZADEZ", true);
    // If the new document has no such block, the text that the load made active stays active.
    if (TWPRTFDataBlock* block = RTFData()->FindBlock(kind, range, name, 0)) {
        memo_->SetActiveText(block);
        TextCursor().SetActiveBlock(block);
    }
}

// True means that text was really removed. Callers such as ReplaceSelection rely on false to learn
// that the selection is still there. The change notice and the reformat follow only a real
// deletion.
bool TWPCustomRtfEdit::DeleteSelection(bool keepUndo)
{
    (void)keepUndo;
    if (!HasSelection()) return false;
    // Protected text anywhere in the selection keeps all of it.
    TWPRTFDataCursor& cursor = TextCursor();
    int32_t sp = 0, ep = 0;
    TParagraph* s = cursor.GetSelStartPar(sp);
    TParagraph* e = cursor.GetSelEndPar(ep);
    constexpr TWPProtectedMode kNoDelete = wpprot::wpNoOverwrite | wpprot::wpNoDeleteChar | wpprot::wpNoDeletePar;
    // The first paragraph is checked from the selection start, the last up to its end, those
    // between in full. With a selection from position 3 of A to position 2 of C, this tests A from
    // 3 on, all of B, and positions 0 and 1 of C.
    for (TParagraph* p = s; p; p = p->NextInTree()) {
        const int32_t from = p == s ? sp : 0, to = p == e ? ep : p->CharCount();
        for (int32_t i = from; i < to; ++i)
            if (memo_->GetProtection(p, i, true) & kNoDelete) return false;
        if (p == e) break;
    }
    const bool deleted = cursor.DeleteSelection(false, true);
    if (deleted) {
        DoChange();
        DelayedReformat();
    }
    return deleted;
}

// --- queries ---

TParagraph* TWPCustomRtfEdit::ActiveParagraph()
{
    if (!CheckHasBody()) return nullptr;
    return TextCursor().CaretPar();
}

// For callers that need a paragraph at the caret: it first tries to place the caret through
// CheckHasBody and throws if there is still none. After it returns, CaretPar is not null.
void TWPCustomRtfEdit::CheckActiveParagraph()
{
    if (!memo_->HasData() || !TextCursor().CaretPar()) CheckHasBody();
    if (!TextCursor().CaretPar()) throw Exception("The ActiveParagraph has not been set. Please use CPPosition");
}

// Minus 1 means that there is no document or no active block, which keeps it apart from 0, the
// start of the text.
int32_t TWPCustomRtfEdit::CPPosition()
{
    if (!memo_->HasData() || !TextCursor().GetActiveBlock()) return -1;
    return TextCursor().GetCPPosition();
}

// Selecting is switched off before the move, or the move would stretch a selection instead of just
// placing the caret. The writing attributes are refreshed last, because they depend on where the
// caret ended up.
void TWPCustomRtfEdit::SetCPPosition(int32_t value)
{
    TWPRTFDataCursor& cursor = TextCursor();
    // A caret without a paragraph is placed before CheckHasBody is asked, so that method finds it
    // set and does not send its notifications 1 and 3 for a position that is about to change
    // anyway.
    if (cursor.GetActiveBlock() && !cursor.CaretPar()) cursor.MoveToParagraph(cursor.GetActiveBlock()->GetFirstPar(), 0);
    CheckHasBody();
    if (!cursor.GetActiveBlock()) cursor.SetActiveBlock(memo_->ActiveText());
    cursor.SetSelecting(false);
    cursor.SetCPPosition(value);
    cursor.RefreshWritingAttr();
}

int32_t TWPCustomRtfEdit::PosInPar()
{
    return memo_->HasData() ? TextCursor().CaretPos() : 0;
}

void TWPCustomRtfEdit::SetPosInPar(int32_t value)
{
    TWPRTFDataCursor& cursor = TextCursor();
    if (!cursor.CaretPar()) return;
    cursor.SetSelecting(false);
    cursor.MoveToParagraph(cursor.CaretPar(), value);
}

int32_t TWPCustomRtfEdit::SelStart()
{
    if (HasSelection()) return TextCursor().GetSelStart();
    return CPPosition();
}

int32_t TWPCustomRtfEdit::SelLength()
{
    return HasSelection() ? TextCursor().GetSelLength() : 0;
}

// Returns the character right of the caret. 0 means no paragraph, 13 stands for the paragraph end.
// In "ab" with the caret at 2, this gives 13 and CPPrevChar gives 'b'; at 0 it is the reverse, 'a'
// here and 13 there.
char16_t TWPCustomRtfEdit::CPChar()
{
    TParagraph* par = memo_->HasData() ? TextCursor().CaretPar() : nullptr;
    if (!par) return 0;
    const int32_t pos = TextCursor().CaretPos();
    if (pos < 0 || pos >= par->CharCount()) return 13;
    return par->Text()[size_t(pos)];
}

char16_t TWPCustomRtfEdit::CPPrevChar()
{
    TParagraph* par = memo_->HasData() ? TextCursor().CaretPar() : nullptr;
    if (!par) return 0;
    const int32_t pos = TextCursor().CaretPos();
    if (pos < 1 || pos > par->CharCount()) return 13;
    return par->Text()[size_t(pos - 1)];
}

// The page holding the caret's position is preferred, since a paragraph may run over several
// pages. If the layout cannot place the position, the paragraph's first page is used; minus 1
// means no caret.
int32_t TWPCustomRtfEdit::CPPageIndex()
{
    TParagraph* par = memo_->HasData() ? TextCursor().CaretPar() : nullptr;
    if (!par) return -1;
    const int32_t page = memo_->FindPageOfPosition(par, TextCursor().CaretPos());
    return page >= 0 ? page : par->FirstPage();
}

// Also leaves WordStart, WordLength and WordAfterDelimiter for the caller; they describe the last
// call only. In "one two" with the caret at 5, the search walks back to the blank at 3, steps to 4
// and reads to 7: "two", start 4, length 3, after a delimiter.
std::u16string TWPCustomRtfEdit::GetWordAtCursor()
{
    WordAfterDelimiter = false;
    WordLength = 0;
    TParagraph* par = memo_->HasData() ? TextCursor().CaretPar() : nullptr;
    WordStart = par ? TextCursor().CaretPos() : 0;
    if (!par) return std::u16string();
    int32_t p = WordStart;
    // A caret right behind a word stands on the delimiter that follows it. Stepping back once
    // finds that word: in "one two" at position 3 the result is "one".
    if (par->IsDelimiterAt(p) && p >= 1) --p;
    while (p >= 1 && !par->IsDelimiterAt(p)) --p;
    if (par->IsDelimiterAt(p)) {
        WordAfterDelimiter = true;
        ++p;
    }
    // One object at the start of the word is skipped, so that its placeholder character does not
    // become part of the word.
    if (p < par->CharCount() && par->HasObjectAt(p)) ++p;
    WordStart = p;
    int32_t e = p;
    while (e < par->CharCount() && !par->IsDelimiterAt(e)) ++e;
    WordLength = e - p;
    return std::u16string(WordLength > 0 ? par->Text().substr(size_t(p), size_t(WordLength)) : std::u16string_view());
}

// Called repeatedly it walks through the words: each search starts at the end of the present
// selection. In "one two" from 0 it selects 0 to 3, then 4 to 7, then returns false with the
// selection gone and the caret at the end of the last paragraph.
bool TWPCustomRtfEdit::SelectNextWord()
{
    if (!CheckHasBody()) return false;
    TWPRTFDataCursor& cursor = TextCursor();
    int32_t pos = cursor.CaretPos();
    TParagraph* par = cursor.CaretPar();
    // GetSelEndPar also writes the end position into pos, so paragraph and position change
    // together here.
    if (cursor.HasSelection(true))
        if (TParagraph* end = cursor.GetSelEndPar(pos)) par = end;
    auto outsideWord = [](const TParagraph& p, int32_t at) { return p.IsDelimiterAt(at) || p.HasObjectAt(at); };
    // A start inside a word (not at its first letter) belongs to a word already seen: the
    // search begins after it.
    if (par) {
        pos = std::clamp(pos, 0, par->CharCount());
        // Position 0 is exempt: with no letter before it, a word starting there has not been seen
        // yet and must be found.
        if (pos > 0 && !outsideWord(*par, pos - 1))
            while (pos < par->CharCount() && !outsideWord(*par, pos)) ++pos;
    }
    TParagraph* last = par;
    while (par) {
        while (pos < par->CharCount() && outsideWord(*par, pos)) ++pos;
        if (pos < par->CharCount()) break;
        last = par;
        par = par->NextInTree();
        pos = 0;
    }
    TWPRTFDataBlock* block = ActiveText();
    if (!par) {
        HideSelection();
        if (last) cursor.MoveToParagraph(last, last->CharCount());
        UpdateCaret();
        return false;
    }
    int32_t end = pos;
    while (end < par->CharCount() && !outsideWord(*par, end)) ++end;
    // The search works with a position inside a paragraph, while SelectRange counts from the start
    // of the block, hence the conversion.
    SelectRange(block->ParPosToOffset(par, pos), end - pos, false);
    UpdateCaret();
    viewport()->update();
    return true;
}

bool TWPCustomRtfEdit::HideSelection()
{
    if (!memo_->HasData()) return false;
    const bool had = TextCursor().HideSelection();
    viewport()->update();
    memo_->OpaqueSelectionPainted = false;
    return had;
}

// The old selection is dropped before the check for a body, so it is gone even when nothing new
// can be selected. Callers that update the view themselves pass false for repaint.
void TWPCustomRtfEdit::SelectRange(int32_t start, int32_t length, bool repaint)
{
    HideSelection();
    if (!CheckHasBody()) return;
    TextCursor().SelectRange(start, length);
    if (repaint) viewport()->repaint();
}

// With no cell given, the one around the caret is taken; outside a table nothing happens. When
// extending, the present selection is kept and the new cell joins it. The paint cache is marked
// invalid so that the cells are drawn afresh.
void TWPCustomRtfEdit::SelectCell(TParagraph* cell, bool extend)
{
    if (!CheckHasBody()) return;
    TWPRTFDataCursor& cursor = TextCursor();
    TParagraph* c = cell ? cell : (cursor.CaretPar() ? cursor.CaretPar()->Cell() : nullptr);
    if (!c || !c->IsCell()) return;
    if (!extend) cursor.HideSelection();
    cursor.MoveToParagraph(c, 0);
    cursor.SelectCell(extend);
    memo_->PaintCacheValid = false;
    viewport()->update();
}

std::u16string TWPCustomRtfEdit::SelText()
{
    return memo_->HasData() ? TextCursor().GetSelTextW() : std::u16string();
}

// Puts text in place of the selection, or at the caret, and leaves the new text selected. The
// characters go through the UNICODE reader, and afterwards the look of the first replaced
// character is laid over them.
void TWPCustomRtfEdit::ReplaceSelection(const std::u16string& text)
{
    if (!CheckHasBody()) return;
    FlushPendingInput();
    // One undo step that gives back the replaced text as it was.
    const TOperationUndoScope undo(*RTFData(), FindActiveText(), memo_->EditOptions & OptionBit(wpActivateUndo));
    int32_t start = CPPosition();
    std::optional<uint32_t> look;
    if (HasSelection()) {
        start = SelStart();
        // The new text takes the look of the text it replaces (a bold word stays bold).
        int32_t pos = 0;
        if (const TParagraph* par = TextCursor().GetSelStartPar(pos); par && pos < par->CharCount())
            look = par->GetCharAttrIndexAt(pos) & kCharIndexMask;  // not the word's spelling marks
        if (!DeleteSelection(false)) return;  // protected text stays, and nothing is inserted
    }
    // Taken after the deletion, which may have moved the caret. These two mark where the new text
    // begins for the loop that gives it its look.
    TParagraph* at = TextCursor().CaretPar();
    const int32_t atPos = TextCursor().CaretPos();
    // UTF-16 with its byte-order mark: every character arrives as it was.
    std::string bytes = "\xFF\xFE";
    // The mark FF FE announces the low byte first, so each unit is written in that order: U+0105
    // becomes 05 01. Characters beyond the first plane are already two units and pass through as
    // such.
    for (char16_t c : text) bytes += char(c & 0xFF), bytes += char(c >> 8);
    TMemoryStream stream;
    stream.Write(bytes.data(), int64_t(bytes.size()));
    stream.Seek(0, soBeginning);
    memo_->LoadFromStream(stream, true, "UNICODE", false, nullptr, nullptr);
    // The text read comes plain: within one paragraph it gets the replaced text's look.
    if (look && at != nullptr && TextCursor().CaretPar() == at)
        for (int32_t i = std::max(0, atPos); i < std::min(TextCursor().CaretPos(), at->CharCount()); ++i)
            at->SetCharAttrAt(i, (at->CharAttrAt(i) & ~kCharIndexMask) | *look);
    SelectRange(start, CPPosition() - start, false);
    DoChange();
}

namespace {

// The block the statistics count: the active text, else the body; nil when it is empty.
TWPRTFDataBlock* CountedBlock(TWPRTFEnginePaint& e)
{
    if (!e.HasData()) return nullptr;
    TWPRTFDataBlock* block = e.ActiveText() ? e.ActiveText() : e.RTFData()->FindBlock(wpIsBody, wpraOnAllPages, "", 0);
    if (!block) return nullptr;
    TParagraph* first = block->PeekFirstPar();
    // A single paragraph without characters, children or a successor counts as an empty document:
    // CountParagraphs and CountLines then answer 1 and CountWords 0. Two empty paragraphs are no
    // longer empty in this sense.
    if (!first || (first->CharCount() == 0 && !first->FirstChild() && !first->Next())) return nullptr;
    return block;
}

}  // namespace

int32_t TWPCustomRtfEdit::CountParagraphs()
{
    TWPRTFDataBlock* block = CountedBlock(*memo_);
    if (!block) return 1;
    int32_t n = 0;
    for (TParagraph* p = block->PeekFirstPar(); p; p = p->NextInTree())
        if (IsCountedParagraph(*p)) ++n;
    return n;
}

// The figure comes from the paragraphs' present line layout. Unlike CountPages, this method does
// not finish the layout first.
int32_t TWPCustomRtfEdit::CountLines()
{
    TWPRTFDataBlock* block = CountedBlock(*memo_);
    if (!block) return 1;
    int32_t n = 0;
    for (TParagraph* p = block->PeekFirstPar(); p; p = p->NextInTree())
        if (IsCountedParagraph(*p)) n += p->LineCount();
    return n;
}

// In "345,67 – o.o." the comma stands between digits and stays inside, so the blank closes word
// one. The lone dash never sets the flag, so its blank counts nothing. The first dot of "o.o." is
// inside, the last one closes word two. The result is 2.
int32_t TWPCustomRtfEdit::CountWords()
{
    TWPRTFDataBlock* block = CountedBlock(*memo_);
    if (!block) return 0;
    // Words end at blanks and at the marks that end them. A comma between two digits belongs
    // to its number ("345,67"), a dot between two letters or digits to its word ("17.12.2026",
    // "o.o.", "m.in.", "www.firma.pl"); dashes alone ("–") are no word.
    auto digit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
    auto letterOrDigit = [](char16_t c) { return c > u' ' && !IsWordDelimiterChar(c); };
    auto dash = [](char16_t c) { return c == u'-' || (c >= 0x2010 && c <= 0x2015); };
    int32_t n = 0;
    for (TParagraph* p = block->PeekFirstPar(); p; p = p->NextInTree()) {
        if (!IsCountedParagraph(*p)) continue;
        const std::u16string_view text = p->Text();
        bool word = false;  // the piece so far holds more than dashes
        // The loop runs one step past the text and reads a blank there, which closes a word that
        // reaches the end of the paragraph.
        for (size_t i = 0; i <= text.size(); ++i) {
            const char16_t c = i < text.size() ? text[i] : u' ';
            // Guards the neighbour lookups below: a comma or dot at the first or last position has
            // a neighbour on one side only and so always separates.
            const bool inside = i > 0 && i + 1 < text.size();
            const bool inWord = inside && ((c == u',' && digit(text[i - 1]) && digit(text[i + 1])) ||
                                           (c == u'.' && letterOrDigit(text[i - 1]) && letterOrDigit(text[i + 1])));
            if (c < 33 || c == u'!' || c == u'?' || ((c == u'.' || c == u',') && !inWord)) {
                if (word) ++n;
                word = false;
            } else if (!dash(c)) {
                word = true;
            }
        }
    }
    return n;
}

// The page count is final only when the layout is, so it is completed first; on a long text this
// may take time. The result is at least 1.
int32_t TWPCustomRtfEdit::CountPages()
{
    memo_->FinishLayout();
    return std::max(1, memo_->DisplayedPageCount());
}

// --- document operations ---

bool TWPCustomRtfEdit::CheckHasBody()
{
    TWPRTFEnginePaint& e = *memo_;
    if (!e.ActiveText()) e.SetActiveText(e.BodyText());
    TWPRTFDataCursor& cursor = TextCursor();
    if (!cursor.GetActiveBlock()) cursor.SetActiveBlock(e.ActiveText());
    if (cursor.GetActiveBlock() && !cursor.CaretPar()) {
        cursor.MoveToParagraph(cursor.GetActiveBlock()->GetFirstPar(), 0);
        ChangeNotification(1, 0);
        ChangeNotification(3, 0);
    }
    ChangeNotification(7, 0);
    return cursor.CaretPar() != nullptr;
}

void TWPCustomRtfEdit::InputString(const std::string& text)
{
    if (!CheckHasBody()) return;
    memo_->InputString(Utf8ToUtf16(text), false);
    DelayedReformat();
}

// Brackets may be nested. Protection is lifted by the outermost call only, while the document's
// own BeginUpdate runs on every call and so needs an EndUpdate for each. After two calls, the
// first EndUpdate changes nothing visible; the second restores protection and asks for the
// reformat.
void TWPCustomRtfEdit::BeginUpdate()
{
    if (updateCount_ == 0) memo_->DisableProtection();
    ++updateCount_;
    memo_->InUpdate = true;
    RTFData()->BeginUpdate();
}

void TWPCustomRtfEdit::EndUpdate()
{
    // An EndUpdate without its BeginUpdate would break every later bracket: it does nothing.
    if (updateCount_ == 0) return;
    RTFData()->EndUpdate();
    // The reformat is asked for when the count is back at 0 and InUpdate is off, because
    // ReformatAll returns at once while a bracket is open.
    if (--updateCount_ == 0) {
        memo_->EnableProtection();
        memo_->InUpdate = false;
        DelayedReformat();
    }
}

void TWPCustomRtfEdit::ReformatAll(bool reformat, bool repaintCaret)
{
    if (updateCount_ > 0) return;
    if (CheckHasBody()) {
        // The request is cleared before the work, so that a new one raised during the formatting
        // is not lost.
        RTFData()->SetNeedReformat(false);
        memo_->ReformatAll(reformat, false);
        if (repaintCaret) viewport()->update();
    }
    // The active text may have been removed from the document in the meantime. The engine must not
    // keep pointing at it, so the body takes its place.
    if (memo_->ActiveText() && !RTFData()->HasBlock(memo_->ActiveText())) memo_->SetActiveText(BodyText());
    ChangeNotification(19, 0);
}

// Empties the document between the notifications 0 and 1. What happens to the styles depends on
// keepStyles and on whether the properties belong to this document alone, since clearing shared
// properties would reach into the other documents that use them.
void TWPCustomRtfEdit::ClearDocument(bool keepStyles, bool keepPageSetup, bool setDefaultAttr)
{
    NotifyLinked(0);
    TWPRTFDataCollection* doc = RTFData();
    if (setDefaultAttr) doc->WritingAttr().Clear();
    const bool ownProps = doc->Props()->DataCollectionCount() <= 1;
    if (!keepStyles) {
        doc->Clear(true, !keepPageSetup);
        // Styles that other documents use stay theirs.
        if (ownProps) doc->Props()->ParStyles().Clear();
    } else if (ownProps) {
        // Properties of this document alone: reset them, but give the style sheet back.
        std::string sheet;
        // The style sheet is written to a string before Clear resets the properties, and read back
        // afterwards. In the other order there would be nothing left to save.
        doc->Props()->ParStyles().GetDUDAZ(sheet);
        doc->Clear(true, !keepPageSetup);
        doc->Props()->ParStyles().SetDUDAZText(sheet, false, kUsedByAll);
    } else {
        doc->Clear(false, !keepPageSetup);
    }
    // The default attribute is applied after Clear, so that typing in the empty document starts
    // with the defaults and not with the look of the removed text.
    if (setDefaultAttr) doc->WritingAttr().SetCharAttrIndex(doc->DefaultAttr().GetCharAttrIndex());
    memo_->SetTopOffset(0);
    memo_->OpaqueSelectionPainted = false;
    NotifyLinked(1);
    viewport()->update();
    ActivateEditor(CurrentEditor() == this);
}

// Clears the body text alone; other blocks, such as headers and footers, are not touched here. The
// first paragraph also loses its character attributes, so the old formatting does not live on in
// it.
void TWPCustomRtfEdit::ClearBody()
{
    TWPRTFDataBlock* body = memo_->BodyText();
    body->Clear(false);
    if (TParagraph* par = body->GetFirstPar()) par->ClearCharAttributes(true);
    memo_->SetTopOffset(0);
    memo_->OpaqueSelectionPainted = false;
    viewport()->update();
}

// The pointer passed as before is only compared and never followed, because an undo or redo may
// have removed that block.
void TWPCustomRtfEdit::FollowActiveBlock(const TWPRTFDataBlock* before)
{
    TWPRTFDataBlock* block = TextCursor().GetActiveBlock();
    if (!block || block == before) return;
    // An undo or redo may take the caret into a header or out of it: the view shows the text
    // the next key goes into, and the window says which text that is.
    if (LayoutMode() < wplayLayout) memo_->SetActiveText(block);
    RTFData()->NotifyEngines(wpnActiveBlockChanged, TWPNotifyParam(block));
}

// The active block, the caret offset and the list of merge fields are taken before the step, since
// all three can change with it. Fields the step brought back are refilled before the caret is
// settled, because refilling changes text.
bool TWPCustomRtfEdit::Undo()
{
    if (!memo_->HasData() || !RTFData()->CanUndo()) return false;
    const TWPRTFDataBlock* before = TextCursor().GetActiveBlock();
    const int32_t offset = CPPosition();
    // Undo gives paragraphs new objects: an object selected with the mouse is gone.
    TextCursor().SelectedObject = nullptr;
    const TMergeFieldKeys fields = MergeFieldKeys();
    if (!RTFData()->Undo()) return false;
    RefillReturnedMergeFields(fields);
    // A caret that was thrown to the start of the text goes back to its old offset, so that the
    // view does not jump away from where the user was working.
    if (CPPosition() == 0 && offset > 0) SetCPPosition(offset);
    CheckHasBody();
    FollowActiveBlock(before);
    TextCursor().RefreshWritingAttr();
    ActivateEditor(true);
    DoChange();
    ChangeNotification(7, 0);
    viewport()->update();
    return true;
}

bool TWPCustomRtfEdit::Redo()
{
    if (!memo_->HasData() || !RTFData()->CanRedo()) return false;
    const TWPRTFDataBlock* before = TextCursor().GetActiveBlock();
    TextCursor().SelectedObject = nullptr;
    const TMergeFieldKeys fields = MergeFieldKeys();
    // The document answers whether more steps remain; the last one was redone all the same, and
    // changed the document as any other.
    RTFData()->Redo();
    RefillReturnedMergeFields(fields);
    FollowActiveBlock(before);
    TextCursor().RefreshWritingAttr();
    ActivateEditor(true);
    DoChange();
    ChangeNotification(7, 0);
    viewport()->update();
    return true;
}

bool TWPCustomRtfEdit::CanUndo()
{
    return memo_->HasData() && RTFData()->CanUndo();
}

// Inserts a pair of field objects at the caret with the text between them, and returns the opening
// one. The text is also stored in the opening object's parameters. Protection is lifted so that
// the field can be placed in a protected form.
TWPTextObj* TWPCustomRtfEdit::InsertEditField(const std::string& name, const std::u16string& text,
                                              const std::string& command)
{
    if (!CheckHasBody()) return nullptr;
    TWPRTFDataCollection* doc = RTFData();
    memo_->DisableProtection();
    doc->BeginUndoGroup();
    // Protection and the undo group close on every path, also when an insertion fails.
    Finally restore {[&] {
        doc->EndUndoGroup();
        memo_->EnableProtection();
    }};
    TWPRTFDataCursor& cursor = TextCursor();
    TParagraph* par = cursor.CaretPar();
    const int32_t pos = cursor.CaretPos();
    // Both objects go in at the same position, the closing one first, so the opening one pushes it
    // right. At position 5 the opening lands on 5 and the closing on 6. The caret goes to 6, "abc"
    // fills 6 to 8, the closing moves to 9, and the final step right ends at 10.
    TWPTextObj* close = InsertNewTextObj(*par, pos, wpobjMergeField, true, true, 0);
    TWPTextObj* open = InsertNewTextObj(*par, pos, wpobjMergeField, true, false, 0);
    open->NewNumber();
    // The shared number is what ties the two objects together as one field.
    close->SetNumber(open->Number);
    open->SetName(name);
    close->SetName(name);
    open->SetSource(command);
    open->SetParams(Utf16ToUtf8(text));
    cursor.MoveToParagraph(par, pos + 1);
    if (!text.empty()) memo_->InsertTextAtCursor(text, false);
    cursor.MoveRight(1);
    DoChange();
    DelayedReformat();
    return open;
}

// Returns the opening object of the field at the caret, or null. It looks at the object under the
// caret, then at a closing one just before it, and then back through the same paragraph; a field
// opened in an earlier paragraph is not found by that walk.
TWPTextObj* TWPCustomRtfEdit::CurrentEditField()
{
    if (!memo_->HasData()) return nullptr;
    TWPRTFDataCursor& cursor = TextCursor();
    TParagraph* par = cursor.CaretPar();
    if (!par) return nullptr;
    auto field = [](TWPTextObj* o) { return o && o->ObjType == wpobjMergeField ? o : nullptr; };
    auto opening = [](TWPTextObj* o) {
        TWPTextObj* partner = o->GetOpeningPartner();
        return partner ? partner : o;
    };
    if (TWPTextObj* o = field(cursor.TextObjectAtCursor())) return IsClosing(*o) ? opening(o) : o;
    if (TWPTextObj* o = field(cursor.TextObjectBeforeCursor()); o && IsClosing(*o)) return opening(o);
    // Walk back to an opening field whose closing partner lies after the cursor.
    int32_t depth = 0;
    // Depth counts closed fields that still await their opening. Going back from inside an outer
    // field past a finished inner one, the inner closing raises it to 1, the inner opening lowers
    // it to 0, and the outer opening then meets 0 and is returned.
    for (int32_t p = cursor.CaretPos() - 1; p >= 0; --p) {
        TWPTextObj* o = field(dynamic_cast<TWPTextObj*>(par->ObjectAt(p)));
        if (!o) continue;
        if (IsClosing(*o))
            ++depth;
        else if (depth-- == 0)
            return o;
    }
    return nullptr;
}

// Moves the caret into the next field and returns its name, which stays empty when none is found
// or a handler aborts. The handler is first told that the present field is left (false), then that
// the new one is entered (true); the caret moves only after both have agreed.
void TWPCustomRtfEdit::NextEditField(bool fromStart, std::string& name)
{
    name.clear();
    if (!CheckHasBody()) return;
    TWPRTFDataCursor& cursor = TextCursor();
    TParagraph* startPar = cursor.CaretPar();
    const int32_t startPos = cursor.CaretPos();
    if (TWPTextObj* current = CurrentEditField(); current && OnEditFieldFocus) {
        bool abort = false;
        OnEditFieldFocus(*this, current->Name(), false, current, abort);
        if (abort) return;
    }
    TParagraph* par = fromStart ? memo_->ActiveText()->GetFirstPar() : startPar;
    // The search starts one place after the caret, so that an opening object the caret stands on
    // is not found again.
    int32_t pos = fromStart ? 0 : startPos + 1;
    for (; par; par = par->NextInTree(), pos = 0) {
        for (; pos < par->CharCount(); ++pos) {
            auto* o = dynamic_cast<TWPTextObj*>(par->ObjectAt(pos));
            if (!o || o->ObjType != wpobjMergeField || IsClosing(*o)) continue;
            bool abort = false;
            if (OnEditFieldFocus) OnEditFieldFocus(*this, o->Name(), true, o, abort);
            if (abort) return;
            cursor.MoveToParagraph(par, pos + 1);
            name = o->Name();
            cursor.RefreshWritingAttr();
            if (updateCount_ == 0) NotifySelection();
            return;
        }
    }
    // None found: the cursor stays where it was.
}

// Lists every opening field of the active text and goes through the list from the back, taking the
// first that lies before the caret and is not the present field. The present field is fetched
// beforehand, as the loop moves the caret.
void TWPCustomRtfEdit::PrevEditField(bool fromEnd, std::string& name)
{
    name.clear();
    if (!CheckHasBody()) return;
    TWPRTFDataCursor& cursor = TextCursor();
    TWPTextObj* current = CurrentEditField();
    std::vector<std::pair<TParagraph*, int32_t>> opening;
    for (TParagraph* p = memo_->ActiveText()->GetFirstPar(); p; p = p->NextInTree())
        for (int32_t i = 0; i < p->CharCount(); ++i) {
            auto* o = dynamic_cast<TWPTextObj*>(p->ObjectAt(i));
            if (o && o->ObjType == wpobjMergeField && !IsClosing(*o)) opening.emplace_back(p, i);
        }
    const int32_t here = fromEnd ? INT32_MAX : CPPosition();
    for (auto it = opening.rbegin(); it != opening.rend(); ++it) {
        auto* o = dynamic_cast<TWPTextObj*>(it->first->ObjectAt(it->second));
        // CPPosition reads the caret, so each candidate's offset is measured by moving there. That
        // is why the old position is set again below when no candidate fits.
        cursor.MoveToParagraph(it->first, it->second);
        const int32_t at = CPPosition();
        if (o == current || at >= here) continue;
        cursor.MoveToParagraph(it->first, it->second + 1);
        name = o->Name();
        cursor.RefreshWritingAttr();
        if (updateCount_ == 0) NotifySelection();
        return;
    }
    if (here != INT32_MAX) SetCPPosition(here);
}

void TWPCustomRtfEdit::DoMailMergeGetText(const std::string& fieldName, TWPMMInsertTextContents& contents)
{
    if (OnMailMergeGetText) OnMailMergeGetText(*this, fieldName, contents);
}

// Fills the fields whose names match, asking OnMailMergeGetText for the contents. Undo recording
// and protection are both off meanwhile, so the merge leaves no undo steps and can also fill
// protected fields.
void TWPCustomRtfEdit::MergeTextEx(const std::string& namePattern, const std::string& sourcePattern, bool allBlocks)
{
    MarkModified();
    TWPRTFDataCollection* doc = RTFData();
    doc->DisableUndo();
    memo_->DisableProtection();
    // Undo and protection come back whatever a handler throws; the block's merge gives the
    // user's caret and selection back itself.
    Finally restore {[&] {
        doc->EnableUndo();
        memo_->EnableProtection();
    }};
    const TWPMailMergeGetTextEvent callback = [this](void*, const std::string& name, TWPMMInsertTextContents& c) {
        DoMailMergeGetText(name, c);
    };
    bool merged = false;
    if (!allBlocks) {
        TWPRTFDataBlock* block = memo_->ActiveText() ? memo_->ActiveText() : memo_->BodyText();
        merged = block->MergeText(this, false, callback, namePattern, sourcePattern);
    } else {
        std::vector<TWPRTFDataBlock*> blocks = doc->Blocks();
        // Body texts are merged first, the others after them in their old order. The list is a
        // copy, so sorting it does not disturb the document's own.
        std::stable_partition(blocks.begin(), blocks.end(), [](TWPRTFDataBlock* b) { return b->Kind() == wpIsBody; });
        for (TWPRTFDataBlock* b : blocks)
            if (!b->IsEmpty()) merged |= b->MergeText(this, false, callback, namePattern, sourcePattern);
    }
    if (merged && !mergeFlagged_) DelayedReformat();
}

// Lists the fields of all blocks as pairs of block and number, as the same number may occur in two
// blocks. The result is sorted, which both set_difference and binary_search need. Without a merge
// handler it stays empty, and undo is spared the walk.
TWPCustomRtfEdit::TMergeFieldKeys TWPCustomRtfEdit::MergeFieldKeys()
{
    TMergeFieldKeys keys;
    if (!OnMailMergeGetText || !memo_->HasData()) return keys;
    for (TWPRTFDataBlock* block : RTFData()->Blocks())
        for (TParagraph* par = block->PeekFirstPar(); par; par = par->NextInTree())
            for (const auto& slot : par->TextObjects())
                if (auto* o = dynamic_cast<const TWPTextObj*>(slot.get());
                    o && o->ObjType == wpobjMergeField && (o->Mode & wpobjmode::OpeningTag))
                    keys.emplace_back(block, o->Number);
    std::sort(keys.begin(), keys.end());
    return keys;
}

// An undo can bring back fields whose contents are out of date. Fields present now but not before
// are refilled: with 1 and 2 before and 1, 2 and 5 after, it is field 5. The merge works by name,
// so other fields of that name are filled again too.
void TWPCustomRtfEdit::RefillReturnedMergeFields(const TMergeFieldKeys& before)
{
    if (!OnMailMergeGetText || !memo_->HasData()) return;
    const TMergeFieldKeys after = MergeFieldKeys();
    TMergeFieldKeys returned;
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(returned));
    if (returned.empty()) return;
    // The names are gathered completely, each once, before the first merge, because merging may
    // change the objects being walked through here.
    std::vector<std::string> names;
    for (TWPRTFDataBlock* block : RTFData()->Blocks())
        for (TParagraph* par = block->PeekFirstPar(); par; par = par->NextInTree())
            for (const auto& slot : par->TextObjects())
                if (auto* o = dynamic_cast<const TWPTextObj*>(slot.get());
                    o && o->ObjType == wpobjMergeField && (o->Mode & wpobjmode::OpeningTag) &&
                    std::binary_search(returned.begin(), returned.end(),
                                       std::pair<const void*, int32_t>(block, o->Number)) &&
                    std::find(names.begin(), names.end(), o->Name()) == names.end())
                    names.push_back(o->Name());
    for (const std::string& name : names) MergeTextEx(name, "", true);
}

// While the flag is set, MergeTextEx does not ask for a reformat, so the caller has to see to the
// layout. The guard takes the flag back even if a handler throws.
void TWPCustomRtfEdit::MergeTextFlagged(const std::string& namePattern, bool allBlocks)
{
    mergeFlagged_ = true;
    Finally clear {[this] { mergeFlagged_ = false; }};
    MergeText(namePattern, allBlocks);
}

// Like InsertEditField, but it replaces the selection, marks both objects as an edit field and can
// leave the caret in front of the closing object (noAdvance), so that typing continues inside the
// field.
TWPTextObj* TWPCustomRtfEdit::InsertMergeField(const std::string& name, const std::u16string& text, bool noAdvance,
                                               const std::string& command)
{
    if (!CheckHasBody()) return nullptr;
    // The field is one step of the user's, the selection it replaces with it.
    TOperationUndoScope undo(*RTFData(), FindActiveText(), memo_->EditOptions & OptionBit(wpActivateUndo));
    memo_->DisableProtection();
    // Declared after the undo scope and therefore run before it: protection is back before the
    // undo step is closed.
    Finally restore {[this] { memo_->EnableProtection(); }};
    // The field replaces the selection.
    if (HasSelection()) {
        TWPRTFDataCursor& cursor = TextCursor();
        int32_t pos = 0;
        TParagraph* start = cursor.GetSelStartPar(pos);
        // The cursor's own deletion is called here, not this class's DeleteSelection with its
        // protection check. If nothing was removed, the field goes to the start of the selection.
        if (!cursor.DeleteSelection(false, true) && start) cursor.MoveToParagraph(start, pos);
    }
    TWPRTFDataCursor& cursor = TextCursor();
    TParagraph* par = cursor.CaretPar();
    const int32_t pos = cursor.CaretPos();
    TWPTextObj* close = InsertNewTextObj(*par, pos, wpobjMergeField, true, true, 0);
    TWPTextObj* open = InsertNewTextObj(*par, pos, wpobjMergeField, true, false, 0);
    // A pair of its own, as the readers give every field: a merge tells its fields apart by it.
    open->NewNumber();
    close->SetNumber(open->Number);
    for (TWPTextObj* o : {open, close}) {
        o->SetName(name);
        o->SetMode(o->Mode | wpobjmode::EditField);
    }
    open->SetSource(command);
    open->SetParams(Utf16ToUtf8(text));
    cursor.MoveToParagraph(par, pos + 1);
    if (!text.empty()) memo_->InsertTextAtCursor(text, false);
    if (!noAdvance) cursor.MoveRight(1);
    DoChange();
    DelayedReformat();
    return open;
}

// Prepares the editor for the mode and calls a handler; the result says whether there was one.
// Mode 3 switches checking while typing off and removes the marks, mode 0 moves the caret to the
// start of its word, mode 2 switches checking while typing on. The handler is called in each of
// these cases.
bool TWPCustomRtfEdit::StartSpellCheck(int32_t mode)
{
    if (mode == 3) {
        spellAsYouGo_ = false;
        if (memo_->HasData()) {
            RTFData()->ForEachParagraph([](TParagraph& par) {
                for (int32_t i = 0; i < par.CharCount(); ++i)
                    if (const uint32_t w = par.CharAttrAt(i); w & (kCharWordChecked | kCharWordWrong))
                        par.SetCharAttrAt(i, w & ~(kCharWordChecked | kCharWordWrong));
                par.SetOwnState(kStateCheckAtPaint, false);
            });
            memo_->PaintCacheValid = false;
        }
        viewport()->update();
    }
    if (mode == 0 && CheckHasBody()) {
        TWPRTFDataCursor& cursor = TextCursor();
        TParagraph* par = cursor.CaretPar();
        int32_t pos = cursor.CaretPos();
        while (pos > 0 && !par->IsDelimiterAt(pos)) --pos;
        cursor.MoveToParagraph(par, pos);
    }
    bool ran = false;
    if (OnStartSpellCheck) {
        OnStartSpellCheck(*this, mode);
        // The editor's own handler comes first; the one shared through the environment is used
        // only if the editor has none.
        ran = true;
    } else if (TVOZadezEnviroment* env = EditorEnvironment(); env && env->OnStartSpellCheck) {
        env->OnStartSpellCheck(*this, mode);
        ran = true;
    }
    if (mode == 2) {
        spellAsYouGo_ = true;
        RefreshDisplay();
    }
    return ran;
}

// --- page setup and variables kept until the document exists ---

TTextHeader& TWPCustomRtfEdit::Header()
{
    if (memo_->HasData()) return RTFData()->Header();
    if (!storedHeader_) storedHeader_ = std::make_unique<TTextHeader>(nullptr);
    return *storedHeader_;
}

TWPRTFExtraDataCollection& TWPCustomRtfEdit::RTFVariables()
{
    if (memo_->HasData()) return RTFData()->RTFVariables();
    if (!storedVariables_) storedVariables_ = std::make_unique<TWPRTFExtraDataCollection>(this);
    return *storedVariables_;
}

// Passes on what was set before the document existed. Stored variables replace those of the
// document, whose list is emptied first so that no entry appears twice. The stored copies are then
// released, which makes a second call leave the header and variables alone.
void TWPCustomRtfEdit::HandStoredSettings(TWPRTFDataCollection& doc)
{
    if (storedHeader_) doc.Header().Assign(*storedHeader_);
    if (storedVariables_) {
        TWPRTFExtraDataCollection& variables = doc.RTFVariables();
        variables.Clear();
        for (int32_t i = 0; i < storedVariables_->Count(); ++i) variables.Add()->Assign(*storedVariables_->GetItem(i));
    }
    storedHeader_.reset();
    storedVariables_.reset();
    doc.FormatOptionsEx = formatOptionsEx_;
    doc.WriteObjectMode = writeObjectMode_;
}

}  // namespace ov
