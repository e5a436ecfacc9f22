// Loading and saving a document through the registered readers and writers: the format
// filters that the document collection calls, and the moving of loaded text into a block.
#include "engine/formats/document_io.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/formats/engine_globals.h"
#include "engine/formats/format_choice.h"
#include "engine/formats/html_reader.h"
#include "engine/formats/html_writer.h"
#include "engine/formats/linked_files.h"
#include "engine/formats/native_format/native_reader.h"
#include "engine/formats/native_format/native_writer.h"
#include "engine/formats/plain_text.h"
#include "engine/formats/text_reader.h"
#include "engine/formats/text_writer.h"
#include "engine/formats/unicode_text.h"
#include "engine/model/attr_table.h"
#include "engine/model/data_collection.h"
#include "engine/model/data_cursor.h"
#include "engine/model/large_load_heap.h"
#include "engine/model/paragraph.h"
#include "engine/model/undo_snapshot.h"
#include "engine/model/vcl_strings.h"
#include "platform/core/exception.h"
#include "platform/core/stream.h"
#include "platform/core/unicode.h"

namespace ov {

namespace {

template <class T> std::unique_ptr<T> CreateAs(const TWPReaderWriterClass& cls, TWPRTFDataCollection& document)
{
    std::unique_ptr<TVOZadezReaderWriter> made = cls.Create(&document, document.Props());
    T* typed = dynamic_cast<T*>(made.get());
    if (typed == nullptr) throw Exception("The class " + cls.ClassName() + " does not make a reader or writer of text");
    made.release();
    return std::unique_ptr<T>(typed);
}

// The undo of an insertion into a block that records undo: one group holding the caret before
// it, an insertion cell whole, and every paragraph linked in. Splits, joins and inserted
// characters record their own snapshots.
class InsertionUndo {
public:
    InsertionUndo(TWPRTFDataCollection& document, TWPRTFDataBlock& target, TParagraph* par)
        : document_(document), on_(target.RecordUndo && document.HasBlock(&target))
    {
        if (!on_) return;
        document_.BeginUndoGroup();
        document_.RecordUndo(nullptr, wpundoact::Caret, kUndoPaste, 0, false);
        if (par != nullptr && par->IsCell()) Changing(*par, wpundoact::ParWithChildren);
    }
    ~InsertionUndo()
    {
        if (on_) document_.EndUndoGroup();
    }
    InsertionUndo(const InsertionUndo&) = delete;
    InsertionUndo& operator=(const InsertionUndo&) = delete;

    // Before a change that the paragraph does not record itself.
    void Changing(TParagraph& par, int32_t action)
    {
        if (on_) document_.RecordUndo(&par, action, kUndoPaste, 0, false);
    }
    // The siblings from first up to stop (nil: to the end) were linked in; undoing takes
    // them out again, the last first.
    void Linked(TParagraph* first, const TParagraph* stop)
    {
        if (!on_) return;
        for (TParagraph* p = first; p != nullptr && p != stop; p = p->Next())
            document_.RecordUndo(p, wpundoact::InsertedPar, kUndoPaste, 0, false);
    }

private:
    static constexpr int32_t kUndoPaste = meutPaste - meutNone;
    TWPRTFDataCollection& document_;
    const bool on_;
};

// A table of one row with one cell that holds its text itself.
bool IsOneCellTable(const TParagraph& table)
{
    const TParagraph* row = table.FirstChild();
    if (row == nullptr || row->Next() != nullptr || row->ParagraphType() != wpptRow) return false;
    const TParagraph* cell = row->FirstChild();
    return cell != nullptr && cell->Next() == nullptr && !cell->HasChildren();
}

// Moves a detached chain of top-level paragraphs to the end of a block.
void AppendChain(TWPRTFDataBlock& target, TParagraph* chain)
{
    if (chain == nullptr) return;
    chain->DetachChain();
    if (TParagraph* last = target.PeekFirstPar() ? target.GetLastPar() : nullptr) {
        last->InsertNextPar(chain);
    } else {
        for (TParagraph* p = chain; p != nullptr; p = p->Next()) p->SetOwnerRecursive(&target, target.RTFProps());
        target.SetFirstPar(chain);
    }
}

// The table of a loaded block that holds only a table, perhaps followed by one empty
// paragraph; nil for any other loaded text.
TParagraph* LoadedTableAlone(TWPRTFDataBlock& loaded)
{
    TParagraph* first = loaded.PeekFirstPar();
    if (first == nullptr || first->ParagraphType() != wpptTable) return nullptr;
    const TParagraph* after = first->Next();
    if (after != nullptr && (after->Next() != nullptr || !after->IsEmpty())) return nullptr;
    return first;
}

// Pastes the rows of a loaded table into the table of the cell that holds par instead of
// nesting the table in the cell. With par's cell in column 0, no cells selected and as many
// columns as the loaded table, the loaded rows go before par's row and the caret to their
// first cell; otherwise the loaded cells overwrite the cells from par's cell to the right and
// down (only selected ones when cells are selected), rows being added as copies of the last
// row while no cells are selected, and the caret goes to par's cell. False when par lies in no
// cell (nothing changed).
bool PasteRowsIntoTable(TWPRTFDataCollection& document, TParagraph& loadedTable, TParagraph* par, TParagraph*& caret,
                        int32_t& caretPos)
{
    TParagraph* cell = par != nullptr ? par->Cell() : nullptr;
    if (cell == nullptr || cell->Parent() == nullptr || cell->Parent()->Parent() == nullptr) return false;
    TParagraph* row = cell->Parent();
    TParagraph* table = row->Parent();
    // One snapshot of the whole table undoes the paste: rows inserted or added, cells filled.
    if (document.Cursor().UndoActive())
        document.RecordUndo(table, wpundoact::ParWithChildren, meutPaste - meutNone, 0, false);
    const bool cellsSelected = document.Cursor().CellSelCount() > 0;
    const int32_t column = cell->ColumnIndex();
    std::vector<TParagraph*> loadedRows;
    for (TParagraph* r = loadedTable.FirstChild(); r != nullptr; r = r->Next())
        if (r->ParagraphType() == wpptRow) loadedRows.push_back(r);
    caretPos = 0;
    if (column == 0 && !cellsSelected && !loadedRows.empty() && row->ChildCount() == loadedTable.ColumnCount()) {
        for (TParagraph* r : loadedRows) {
            r->Unlink();
            r->SetOwnerRecursive(row->Owner(), row->RTFProps());
            row->InsertPrevPar(r);
        }
        caret = loadedRows.front()->FirstChild() != nullptr ? loadedRows.front()->FirstChild() : loadedRows.front();
        return true;
    }
    TParagraph* targetRow = row;
    for (TParagraph* sourceRow : loadedRows) {
        if (targetRow == nullptr) {
            if (cellsSelected) break;
            TParagraph* last = table->LastChild();
            targetRow = last->CreateCopy(false, false);
            last->InsertNextPar(targetRow);
        }
        int32_t c = 0;
        for (TParagraph* source = sourceRow->FirstChild(); source != nullptr; source = source->Next(), ++c) {
            TParagraph* target = targetRow->CellByIndex(column + c);
            if (target == nullptr) break;
            if (cellsSelected && !target->HasOwnState(wpps::Selected)) continue;
            target->ClearText(true);
            target->MergeAttrRange(source, true, 59, 1);
            target->MarkAttr = source->MarkAttr;
            target->InsertCharsFrom(0, *source, source->CharCount());
            if (TParagraph* children = source->FirstChild()) {
                children->DetachChain();
                target->AppendChild(children);
            }
        }
        targetRow = targetRow->Next();
    }
    caret = cell;
    return true;
}

// Whether loaded text inserted at par would nest deeper than the model allows. Whatever the
// insertion does (into the paragraph, beside it, rows into its table), nothing of the loaded
// text lands deeper than par's depth plus the depth it had in its own block; asked before the
// document changes, so that a refused paste leaves it as it was.
bool PasteTooDeep(const TWPRTFDataBlock& loaded, const TParagraph* par)
{
    if (par == nullptr) return false;
    const int32_t room = kMaxParagraphDepth - par->Depth();
    for (const TParagraph* p = loaded.PeekFirstPar(); p != nullptr; p = p->Next())
        if (p->SubtreeHeight(room) > room) return true;
    return false;
}

}  // namespace

TVOZadezBasicEnviroment& TWPFormatFilters::Environment(TWPRTFDataCollection& /*document*/) const
{
    TVOZadezBasicEnviroment* env = environment_ ? environment_ : GlobalEnvironment();
    if (env == nullptr) throw Exception("The engine has not been started: no reader or writer is registered");
    return *env;
}

const TWPReaderClass* TWPFormatFilters::GetReaderClass(TWPRTFDataCollection& document, TStream* stream,
                                                       const std::string& format, const std::string& extension)
{
    return ov::GetReaderClass(Environment(document), stream, format, extension);
}

const TWPWriterClass* TWPFormatFilters::GetWriterClass(TWPRTFDataCollection& document, const std::string& format,
                                                       const std::string& extension)
{
    return ov::GetWriterClass(Environment(document), format, extension);
}

TWPRTFDataBlock* RunReader(TWPRTFDataCollection& document, TStream& stream, TWPCustomTextReader& reader, bool onlyBody,
                           const TWPAfterLoadCallback& callback)
{
    reader.StartPosition = stream.GetPosition();
    reader.OnlyBody = onlyBody;
    reader.SectionProps = &document.Header();
    bool handled = false;
    if (document.BeforeLoadEvent) document.BeforeLoadEvent(stream, reader, onlyBody, handled);
    if (handled) return nullptr;
    TWPRTFDataBlock* block = nullptr;
    {
        // The reader fills a block of its own, no part of the document yet: nothing it does is
        // an edit to undo, and its attribute setters leave the undo and redo lists alone.
        struct UndoOff {
            TWPRTFDataCollection& document;
            explicit UndoOff(TWPRTFDataCollection& d) : document(d) { document.DisableUndo(); }
            ~UndoOff() { document.EnableUndo(); }
        } undoOff(document);
        block = reader.Parse(stream);
    }
    if (callback)
        callback(stream, reader, onlyBody, block);
    else if (document.AfterLoadEvent)
        document.AfterLoadEvent(stream, reader, onlyBody, block);
    return block;
}

TParagraph* InsertLoadedBlock(TWPRTFDataCollection& document, TWPRTFDataBlock& source, TWPRTFDataBlock& target,
                              TParagraph* par, int32_t pos, int32_t& resultPos, bool insertAsParagraph,
                              bool overwriteParAttr)
{
    resultPos = 0;
    TParagraph* result = nullptr;
    TParagraph* first = source.PeekFirstPar();
    if (first == nullptr) {
        document.DeleteBlock(source);
        return nullptr;
    }
    if (par == nullptr && target.PeekFirstPar() != nullptr) {
        par = target.GetLastPar();
        pos = par->CharCount();
    }
    InsertionUndo undo(document, target, par);
    if (par == nullptr) {
        // An empty target takes the loaded paragraphs as they are.
        TParagraph* last = source.GetLastPar();
        AppendChain(target, first);
        undo.Linked(first, nullptr);
        resultPos = last->CharCount();
        document.DeleteBlock(source);
        return last;
    }
    pos = std::clamp(pos, 0, par->CharCount());
    const bool onlyTable = first->Next() == nullptr && first->ParagraphType() == wpptTable;
    if (onlyTable && par->IsEmpty() && par->IsCell() && IsOneCellTable(*first)) {
        // A one-cell table pasted into an empty cell gives only the cell's content.
        TParagraph* cell = first->FirstChild()->FirstChild();
        par->InsertCharsFrom(0, *cell, cell->CharCount());
        resultPos = par->CharCount();
        document.DeleteBlock(source);
        return par;
    }
    if (onlyTable) {
        // A table goes before the insertion paragraph, split first at the position.
        if (pos > 0) par = par->SplitAt(pos, false);
        first->DetachChain();
        par->InsertPrevPar(first);
        undo.Linked(first, par);
        document.DeleteBlock(source);
        return par;
    }
    const bool single = first->Next() == nullptr && !first->HasChildren();
    const bool emptyP = par->CharCount() == 0 && !par->IsCell();
    if (insertAsParagraph && single && par->CharCount() > 0) {
        TParagraph* after = pos >= par->CharCount() ? par : (par->SplitAt(pos, false), par);
        first->DetachChain();
        after->InsertNextPar(first);
        undo.Linked(first, first->Next());
        result = first->Next();
    } else if (single) {
        par->InsertCharsFrom(pos, *first, first->CharCount());
        if (emptyP || overwriteParAttr) {
            undo.Changing(*par, wpundoact::Attributes);
            par->CopyAttrRange(first, kFirstPassedOnAttr, kLastPassedOnAttr);
        }
        result = par;
        resultPos = pos + first->CharCount();
    } else {
        // P is split at the position; the first loaded paragraph joins the first half, the
        // last one the second half.
        TParagraph* tail = par->SplitAt(pos, false);
        if (emptyP || overwriteParAttr) {
            undo.Changing(*par, wpundoact::Attributes);
            par->CopyAttrRange(first, kFirstPassedOnAttr, kLastPassedOnAttr);
        }
        TParagraph* last = source.GetLastPar();
        TParagraph* rest = first->Next();
        // The loaded paragraphs go between the halves: after P, or in a cell, whose second half
        // is its first paragraph, before that (as the cell's lines, not the row's).
        auto insertBetween = [par, tail](TParagraph* chain) {
            if (tail != nullptr && tail->Parent() == par)
                tail->InsertPrevPar(chain);
            else
                par->InsertNextPar(chain);
        };
        const bool firstIsPlain = !first->HasChildren() && first->ParagraphType() == par->ParagraphType();
        if (firstIsPlain) {
            undo.Changing(*par, wpundoact::ParText);
            par->AppendParagraphContent(*first);
            if (rest != nullptr) {
                rest->DetachChain();
                insertBetween(rest);
                undo.Linked(rest, tail);
            }
        } else {
            first->DetachChain();
            insertBetween(first);
            undo.Linked(first, tail);
        }
        result = last;
        resultPos = last->CharCount();
        if (tail != nullptr && last->Next() == tail && last->ParagraphType() == tail->ParagraphType() &&
            !last->HasChildren())
            last->JoinWithNext();
    }
    document.DeleteBlock(source);
    return result;
}

bool TWPFormatFilters::ReadLinkedFile(TWPCustomTextReader* reader, const std::string& url, TWPLinkedFileKind kind,
                                      std::string& bytes)
{
    return ov::ReadLinkedFile(reader, url, kind, bytes);
}

bool TWPFormatFilters::LoadFromStream(TWPRTFDataCollection& document, const TWPLoadRequest& request)
{
    if (request.Stream == nullptr) throw Exception("No stream to load from");
    TStream& stream = *request.Stream;
    const std::string format = request.FormatString.empty() ? request.DefaultFormat : request.FormatString;
    const TWPReaderClass* cls =
        request.ReaderClass ? request.ReaderClass : GetReaderClass(document, &stream, format, request.ExtensionHint);
    if (cls == nullptr) throw Exception("No reader class was found - please include unit ZUDE");
    // Pictures and other objects that the reader makes come from the environment's classes;
    // a document given its own registry keeps it.
    if (document.ObjectRegistry() == nullptr) document.SetObjectRegistry(&Environment(document));
    std::unique_ptr<TWPCustomTextReader> reader = CreateAs<TWPCustomTextReader>(*cls, document);
    reader->SetOptions(request.FormatString);
    if (!request.FileName.empty()) {
        // The folder is made absolute, so that the files it names stay found even when the
        // current folder changes during the load.
        std::error_code error;
        std::filesystem::path path = std::filesystem::absolute(request.FileName, error);
        if (error) path = request.FileName;
        reader->LoadPath = path.parent_path().string();
        reader->LoadName = path.filename().string();
    }
    reader->InsertParagraph = request.Insert ? request.InsertPoint.Par : nullptr;
    if (!reader->FormatOptionsFixed) reader->FormatOptions = request.FormatOptions;
    if (!reader->LoadOptionsFixed()) reader->LoadOptions = request.LoadOptions;
    reader->ExtraOptions = request.ExtraOptions;

    TWPRTFDataBlock* target = request.TargetBlock;
    if (target == nullptr) target = document.FindBlock(wpIsBody, wpraOnAllPages, "", 0);
    if (target != nullptr && !document.HasBlock(target))
        throw Exception("The target block is not part of the document");
    if (request.Insert && request.InsertPoint.Par != nullptr && request.InsertPoint.Par->Owner() != target)
        throw Exception("The insertion point is not in the block to load into");
    document.FireProgress(1, "");
    const std::string options = LowerAscii(request.FormatString) + ",";
    bool onlyBody = (target != nullptr && target->Kind() != wpIsBody) || request.Insert;
    if (options.find("-complete,") != std::string::npos) onlyBody = false;
    const bool overwriteParAttr = options.find("-overwriteparattr,") != std::string::npos;

    document.BeginBlockLoad();
    TWPRTFDataBlock* loaded = nullptr;
    try {
        const TLargeLoadHeap heap(stream.GetSize() - stream.GetPosition());
        loaded = RunReader(document, stream, *reader, onlyBody, request.AfterLoad);
    } catch (...) {
        // Every block of this load goes again, so the document stays as it was.
        document.CancelBlockLoad();
        document.Notify(wpnReformat);
        document.Notify(wpnRepaint);
        throw;
    }
    document.FireProgress(1, "Loaded");
    bool ok = loaded != nullptr;
    if (ok && !request.Insert && (target == nullptr || target->Kind() == wpIsBody))
        document.LoadedText = reader->DetectedText;
    if (loaded == nullptr) {
        document.CancelBlockLoad();
    } else if (target == nullptr ||
               (target->Kind() == wpIsBody && (!request.Insert || target->PeekFirstPar() == nullptr))) {
        if (target != nullptr) document.DeleteBlock(*target);
        loaded->SetKind(wpIsBody);
        loaded->Range = wpraOnAllPages;
        document.EndBlockLoad(true, false);
        document.NotifyEngines(wpnDocumentLoaded, loaded);
    } else if (!request.Insert) {
        target->Clear(false);
        document.FireProgress(1, "inserting...");
        int32_t resultPos = 0;
        InsertLoadedBlock(document, *loaded, *target, target->GetFirstPar(), 0, resultPos, false, overwriteParAttr);
        document.EndBlockLoad(false, true);
    } else {
        if (PasteTooDeep(*loaded, request.InsertPoint.Par)) {
            document.CancelBlockLoad();
            document.Notify(wpnReformat);
            document.Notify(wpnRepaint);
            throw EParagraphTooDeep();
        }
        document.FireProgress(1, "inserting...");
        int32_t resultPos = 0;
        TParagraph* caret = nullptr;
        TParagraph* table = LoadedTableAlone(*loaded);
        if (table != nullptr && reader->DontNestTable &&
            PasteRowsIntoTable(document, *table, request.InsertPoint.Par, caret, resultPos)) {
            document.DeleteBlock(*loaded);
        } else {
            if (table != nullptr) {
                // The last row's cells with a bottom border keep it as the table's lower edge.
                if (TParagraph* last = table->LastChild())
                    for (TParagraph* c = last->FirstChild(); c != nullptr; c = c->Next()) {
                        int32_t flags = 0;
                        if (c->GetOwnAttr(WPAT::BorderFlags, flags) && (flags & 2))
                            c->SetAttr(WPAT::BorderFlags, flags | 8);
                    }
            }
            caret = InsertLoadedBlock(document, *loaded, *target, request.InsertPoint.Par, request.InsertPoint.Pos,
                                      resultPos, request.InsertAsParagraph, overwriteParAttr);
        }
        document.EndBlockLoad(false, true);
        // The caret goes where the inserted text ends.
        if (caret != nullptr && caret->Owner() == target) document.Cursor().SetCursor(*caret, resultPos);
    }
    if (ok) document.Notify(wpnContentsLoaded);
    document.Notify(wpnReformat);
    document.Notify(wpnRepaint);
    return ok;
}

bool TWPFormatFilters::SaveToStream(TWPRTFDataCollection& document, const TWPSaveRequest& request,
                                    const TWPSaveRange* selection)
{
    if (request.Stream == nullptr) return false;
    TWPRTFDataBlock* block = request.Block;
    if (block == nullptr) block = document.FindBlock(wpIsBody, wpraOnAllPages, "", 0);
    if (block == nullptr) return false;
    const TWPWriterClass* cls = GetWriterClass(document, request.FormatString, request.ExtensionHint);
    if (cls == nullptr) throw EWPNoFormatClass("No writer fits the format \"" + request.FormatString + "\"");
    std::unique_ptr<TWPCustomTextWriter> writer = CreateAs<TWPCustomTextWriter>(*cls, document);
    writer->SetOptions(request.ExtensionHint);
    writer->SetOptions(request.FormatString);
    writer->SaveOptions = request.SaveOptions;
    writer->SaveFlags = request.SaveFlags;
    if (!request.FileName.empty()) {
        const std::filesystem::path path(request.FileName);
        writer->SavePath = path.parent_path().string();
        writer->SaveName = path.filename().string();
    }
    if (selection == nullptr) {
        if (document.BeforeSaveEvent)
            document.BeforeSaveEvent(*writer, *request.Stream, *block, nullptr, nullptr, 0, 0);
        return writer->WriteText(*request.Stream, *block, nullptr, nullptr, 0, 0);
    }
    writer->SelectionOnly = true;
    writer->CellsSelected = selection->CellsSelected;
    if (selection->StartPar == nullptr) return true;  // an empty selection writes nothing
    if (document.BeforeSaveEvent)
        document.BeforeSaveEvent(*writer, *request.Stream, *block, selection->StartPar, selection->EndPar,
                                 selection->StartPos, selection->EndPos);
    return writer->WriteText(*request.Stream, *block, selection->StartPar, selection->EndPar, selection->StartPos,
                             selection->EndPos);
}

void RegisterTextFormats(TVOZadezBasicEnviroment& environment)
{
    environment.RegisterReader({&TextReaderClass(), &UnicodeReaderClass()});
    environment.RegisterWriter({&TextWriterClass(), &UnicodeWriterClass()});
}

void InstallFormatFilters()
{
    static TWPFormatFilters filters;
    SetFormatFilters(&filters);
}

void WPTextFormatsStartup()
{
    TVOZadezBasicEnviroment* env = GlobalEnvironment();
    if (env == nullptr) throw Exception("The engine must be started before its formats");
    const auto& readers = env->ReaderClasses();
    if (std::find(readers.begin(), readers.end(), &TextReaderClass()) == readers.end()) RegisterTextFormats(*env);
    if (std::find(readers.begin(), readers.end(), &HTMLReaderClass()) == readers.end()) {
        env->RegisterReader({&HTMLReaderClass()});
        env->RegisterWriter({&HTMLWriterClass()});
    }
    if (std::find(readers.begin(), readers.end(), &NativeReaderClass()) == readers.end()) {
        env->RegisterReader({&NativeReaderClass()});
        env->RegisterWriter({&NativeWriterClass()});
    }
    InstallFormatFilters();
}

}  // namespace ov
