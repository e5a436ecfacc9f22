// The mail merge of a text block: every merge field is offered to the handlers and filled with
// the text or object they answer; loaded text goes through the format filters.
#include "engine/model/owned_char_attr.h"
#include "engine/model/mail_merge.h"

#include <algorithm>

#include "engine/model/attr_table.h"
#include "engine/model/data_collection.h"
#include "engine/model/data_cursor.h"
#include "engine/model/format_filters.h"
#include "engine/model/merge_contexts.h"
#include "engine/model/object_env.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/text_block.h"
#include "engine/model/text_obj.h"
#include "engine/model/wp_object.h"
#include "platform/core/code_page.h"
#include "platform/core/memory_stream.h"
#include "platform/core/unicode.h"

namespace ov {

TWPMMInsertTextContents::TWPMMInsertTextContents(TWPRTFDataCollection& document)
    : RTFData(document), CharAttr(&document)
{
}

TWPMMInsertTextContents::~TWPMMInsertTextContents() = default;

void TWPMMInsertTextContents::Clear()
{
    ContentsMode = 0;
    StringContents.clear();
    FieldName.clear();
    FieldSource.clear();
    FieldPar = nullptr;
    ContentsObject.reset();
    OpenObj = CloseObj = nullptr;
    InnerObject = nullptr;
    InnerEmbedded.reset();
    Options = 0;
    FieldIParam = 0;
}

void TWPMMInsertTextContents::SetAsString(const std::string& text)
{
    StringContents = text;
    ContentsMode = 1;
}

void TWPMMInsertTextContents::SetObject(std::shared_ptr<TWPObject> object)
{
    ContentsObject = std::move(object);
    ContentsMode = ContentsObject ? 3 : 0;
}

std::string TWPMMInsertTextContents::GetAsString() const
{
    return ContentsMode == 1 ? StringContents : GetFieldText();
}

std::string TWPMMInsertTextContents::GetFieldText() const
{
    return OpenObj ? Utf16ToUtf8(OpenObj->GetEmbeddedText()) : std::string();
}

std::string TWPMMInsertTextContents::GetAsRTF() const
{
    TMemoryStream stream;
    TWPSaveRequest request;
    request.Stream = &stream;
    request.Block = Block;
    request.FormatString = "RTF";
    if (!RTFData.SaveSelectionToStream(request)) return std::string();
    return std::string(reinterpret_cast<const char*>(stream.Memory()), size_t(stream.GetSize()));
}

namespace {

bool IsMergeFieldMarker(const TWPTextObj* o, uint32_t flag)
{
    return o && o->ObjType == wpobjMergeField && (o->Mode & flag);
}

bool StartsWithNoCase(const std::string& text, const char* prefix)
{
    size_t n = std::char_traits<char>::length(prefix);
    if (text.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

// Loaded text needs the format filters; a text that no filter reads leaves the field as it was.
bool LoadsThroughFilters(const TWPMMInsertTextContents& c)
{
    return (c.Options & (wpmm::LoadRTF | wpmm::LoadHTML | wpmm::LoadNative)) ||
        StartsWithNoCase(c.StringContents, "{\\rtf") || StartsWithNoCase(c.StringContents, "<html>") ||
        StartsWithNoCase(c.StringContents, "<!VOZadez_Format");
}

std::string LoadFormat(const TWPMMInsertTextContents& c)
{
    std::string format = (c.Options & wpmm::LoadHTML) ? "HTML"
        : (c.Options & wpmm::LoadRTF)                 ? "RTF"
        : (c.Options & wpmm::LoadNative)              ? "VOZADEZ"
                                                      : "AUTO";
    if (c.Options & wpmm::IgnoreFonts) format += "-ignorefonts,";
    if (c.Options & wpmm::IgnoreFontSize) format += "-ignorefontsize,";
    if (c.Options & wpmm::IgnoreFontStyle) format += "-ignorefontstyle,";
    return format;
}

// Whether the text reads at all: it is read once into a scratch document first, so that a
// failed load leaves the field's old text.
bool TextLoads(TWPRTFDataCollection& document, const std::string& text, const std::string& format)
{
    try {
        TWPRTFDataCollection scratch(document.Props());
        TMemoryStream stream;
        stream.Write(text.data(), int64_t(text.size()));
        stream.SetPosition(0);
        TWPLoadRequest request;
        request.Stream = &stream;
        request.FormatString = format;
        return scratch.LoadFromStream(request);
    } catch (const std::exception&) {
        return false;
    }
}

// The closing marker of open: from (par, pos) on across paragraphs; nil when the block ends.
TWPTextObj* FindClosing(TParagraph* par, int32_t pos, const TWPTextObj& open, TParagraph*& at, int32_t& atPos,
                        TWPMMInsertTextContents* contents)
{
    for (TParagraph* p = par; p; p = p->NextInTree(), pos = 0) {
        if (p->TextObjects().empty()) {
            if (contents)
                for (int32_t i = pos; i < p->CharCount() && contents->UniformAttr; ++i)
                    if ((p->CharAttrAt(i) & 0xFFFFFFu) != contents->FieldAttr) contents->UniformAttr = false;
            continue;
        }
        for (int32_t i = pos; i < p->CharCount(); ++i) {
            auto* o = dynamic_cast<TWPTextObj*>(p->ObjectAt(i));
            if (IsMergeFieldMarker(o, wpobjmode::ClosingTag) && o->Number == open.Number) {
                at = p;
                atPos = i;
                return o;
            }
            if (!contents) continue;
            if (o) {
                if (!contents->InnerObject) {
                    contents->InnerObject = o;
                    contents->InnerEmbedded = std::dynamic_pointer_cast<TWPObject>(o->GetEmbeddedObject());
                }
            } else if ((p->CharAttrAt(i) & 0xFFFFFFu) != contents->FieldAttr) {
                contents->UniformAttr = false;
            }
        }
    }
    return nullptr;
}

// Removes a marker's character; true when its paragraph is then empty.
void RemoveMarker(TWPTextObj& marker)
{
    TParagraph* p = marker.ParentPar;
    marker.Mode = 0;
    std::unique_ptr<TWPTextObj> gone = marker.Detach();
    if (p) p->DeleteMarkedChars();
}

// Deletes the field's text, which the selection holds, and leaves the caret at its start. The
// selection is dropped without a walk over the block: setting it marked no paragraph.
void DeleteFieldText(TWPRTFDataCursor& cursor)
{
    int32_t sp = 0, ep = 0;
    TParagraph* s = cursor.GetSelStartPar(sp);
    TParagraph* e = cursor.GetSelEndPar(ep);
    cursor.SetSelection(nullptr, 0, 0, nullptr);
    if (!s || !e) return;
    cursor.PlaceCaret(s, sp);
    auto* block = dynamic_cast<TWPRTFDataBlock*>(s->Owner());
    if (s != e || sp != ep) cursor.DeleteRange(s, sp, true, block && block->RecordUndo, ep, e);
}

// Fills the field from the contents; whether it was filled.
bool FillField(TWPMMInsertTextContents& c, TWPRTFDataCollection& doc, TParagraph* fieldPar)
{
    TWPRTFDataCursor& cursor = doc.Cursor();
    if (c.ContentsMode == 3) {
        if (!c.ContentsObject) return false;
        if (c.ContentsObject != c.InnerEmbedded) {
            DeleteFieldText(cursor);
            doc.GetObjectEnv().InsertObject(c.ContentsObject, 0, "", "", 0);
        }
        c.SetObject(nullptr);
        return true;
    }
    if (c.ContentsMode != 1) return false;
    if (LoadsThroughFilters(c)) {
        const std::string format = LoadFormat(c);
        if (!TextLoads(doc, c.StringContents, format)) return false;
        DeleteFieldText(cursor);
        TMemoryStream stream;
        stream.Write(c.StringContents.data(), int64_t(c.StringContents.size()));
        stream.SetPosition(0);
        TWPLoadRequest request;
        request.Stream = &stream;
        request.Insert = true;
        request.TargetBlock = c.Block;
        request.FormatString = format;
        request.FormatOptions = 8238;
        request.LoadOptions = 16;
        // For the load: the field paragraph, the writing attributes of the field, the merge of
        // the loaded paragraphs into the field's and a caret free to move behind the loaded
        // text (the lock only keeps the callbacks from moving it); all given back however it
        // ends.
        struct Restore {
            TWPRTFDataCollection& doc;
            TWPMMInsertTextContents& c;
            decltype(doc.AfterLoadEvent) after;
            uint32_t writing;
            bool locked;
            ~Restore()
            {
                doc.AfterLoadEvent = after;
                doc.WritingAttr().SetCharAttrIndex(writing);
                c.FieldPar = nullptr;
                doc.Cursor().MovementLocked = locked;
            }
        } restore {doc, c, doc.AfterLoadEvent, doc.WritingAttrWord(), cursor.MovementLocked};
        cursor.MovementLocked = false;
        c.FieldPar = fieldPar;
        doc.WritingAttr().SetCharAttrIndex(c.CharAttr.GetCharAttrIndex());
        doc.AfterLoadEvent = [&c](TStream&, TWPCustomTextReader&, bool, TWPRTFDataBlock*& block) {
            if (block) TWPRTFDataBlock::MergeLoadedParagraphs(block->PeekFirstPar(), c);
        };
        return doc.LoadFromStream(request);
    }
    DeleteFieldText(cursor);
    const std::u16string text = CodePageToUtf16(c.StringContents, c.CodePage);
    TParagraph* at = cursor.CaretPar();
    if (!at) return false;
    const int32_t pos = cursor.CaretPos();
    at->InsertText(pos, text, c.CharAttr.GetCharAttrIndex());
    cursor.PlaceCaret(at, pos + int32_t(text.size()));
    return true;
}

}  // namespace

void TWPRTFDataBlock::MergeLoadedParagraphs(TParagraph* first, TWPMMInsertTextContents& c)
{
    TParagraph* f = c.FieldPar;
    if (!first || !f) return;
    const bool wide = c.Options & wpmm::WideParAttrRange;
    if (c.Options & wpmm::CopyParAttr) {
        f->CopyAttrRange(first, 1, wide ? 94 : 59);
        if (!(c.Options & wpmm::KeepTabs)) f->AssignTabs(first);
        if (!(c.Options & wpmm::StyleFromField) && first->StyleNumber() != 0) f->SetStyleID(first->StyleNumber());
    } else if (c.Options & wpmm::MergeParAttrIfBlank) {
        bool blank = true;
        for (int32_t i = 0; i <= c.FieldPos && i < f->CharCount(); ++i)
            if (f->GetCharCode(i) > 32) blank = false;
        if (blank) {
            if (!(c.Options & wpmm::KeepTabs)) f->AssignTabs(first);
            int32_t borders = 0;
            if (wide) {
                f->MergeAttrRange(first, true, 94, 1);
            } else if (f->GetOwnAttr(WPAT::BorderFlags, borders) && borders != 0) {
                f->MergeAttrRange(first, true, 59, 1);
                int32_t v = 0;
                if (first->GetOwnAttr(WPAT::ParKeep, v) && v != 0) f->SetAttr(WPAT::ParKeep, 1);
                if (first->GetOwnAttr(WPAT::ParKeepN, v) && v != 0) f->SetAttr(WPAT::ParKeepN, 1);
            } else {
                f->MergeAttrRange(first, true, 94, 1);
            }
            if (!(c.Options & wpmm::StyleFromField) && first->StyleNumber() != 0) f->SetStyleID(first->StyleNumber());
        }
    }
    const bool parToText = c.Options & wpmm::FieldParAttrToText;
    const bool charToText = c.Options & wpmm::FieldCharAttrToText;
    if (parToText || charToText)
        for (TParagraph* p = first; p; p = p->NextInTree()) {
            if (p->ParagraphType() != wpptDiv) continue;
            p->CopyAttrRange(f, parToText && charToText ? 1 : parToText ? 17 : 1, parToText ? 59 : 17);
            if (c.Options & wpmm::StyleFromField) p->SetStyleID(f->StyleNumber());
            if (charToText)
                for (int32_t i = 0; i < p->CharCount(); ++i)
                    p->SetCharAttrAt(i, (p->CharAttrAt(i) & 0xFF000000u) | c.FieldAttr);
        }
}

bool TWPRTFDataBlock::MergeText(void* sender, bool readFieldsOnly, const TWPMailMergeGetTextEvent& event,
                                const std::string& nameFilter, const std::string& sourceFilter, TParagraph* startPar,
                                TParagraph* stopPar, const TWPMMContentsFactory& contentsClass)
{
    MergeDeletedStartPar = false;
    const TWPMailMergeGetTextEvent* environment = nullptr;
    if (TWPRTFProps* props = RTFProps(); props && props->Environment())
        environment = props->Environment()->MailMergeHandler();
    TWPRTFDataCollection* document = DataCollection();
    if ((!event && !environment) || IsEmpty() || !document) return false;
    std::unique_ptr<TWPMMInsertTextContents> contents =
        contentsClass ? contentsClass(*document) : std::make_unique<TWPMMInsertTextContents>(*document);
    contents->Block = this;
    TWPRTFDataCursor& cursor = document->Cursor();
    // The merge works through the caret and the selection, field by field; the user's come
    // back when it ends, however it ends, so that typing goes on where it was.
    struct KeepUserPlace {
        TWPRTFDataCursor& cursor;
        TWPRTFDataCursor::TKeptPlace place;
        ~KeepUserPlace() { cursor.RestorePlace(place); }
    } keep {cursor, cursor.KeepPlace()};
    cursor.HideSelection();
    // A merge that records no undo step tells the document what it changed, so that the steps
    // made before stay valid (TWPMergeContexts); whatever ends it, the document hears of it.
    const bool unrecorded = !readFieldsOnly && document->UndoRecordingSuppressed();
    struct Unrecorded {
        TWPRTFDataCollection& document;
        bool on;
        std::vector<TWPMergedField> fields;
        bool exact = true;
        bool told = false;
        void Tell()
        {
            told = true;
            if (on) document.MergedUnrecorded(std::move(fields), exact);
        }
        ~Unrecorded()
        {
            if (told || !on) return;
            // Left by an exception: what it changed is not known for sure, and the steps made
            // before go. A destructor throws nothing; a history that could not be cleared
            // either is left as it is.
            try {
                document.ClearUndo();
            } catch (const std::exception&) {
            }
        }
    } changes {*document, unrecorded, {}};

    TParagraph* p = startPar ? startPar : GetFirstPar();
    TParagraph* stop = stopPar;
    bool stopIsEnd = false;  // the stop is the end of a subtree walk: stop before it
    if (p == stopPar && p->HasChildren()) {
        stop = p->NextAfterChildren();
        stopIsEnd = true;
    }
    bool filledAny = false;
    int32_t x = 0;
    while (p) {
        if (!p->TextObjects().empty() && x < p->CharCount()) {
            auto* open = dynamic_cast<TWPTextObj*>(p->ObjectAt(x));
            if (!IsMergeFieldMarker(open, wpobjmode::OpeningTag) ||
                (!nameFilter.empty() && !open->NameMatches(nameFilter)) ||
                (!sourceFilter.empty() && !open->SourceMatches(sourceFilter))) {
                ++x;
                continue;
            }
            TWPMMInsertTextContents& c = *contents;
            c.Clear();
            c.FieldAttr = p->CharAttrAt(x) & 0xFFFFFFu;
            c.UniformAttr = true;
            c.CharAttr.SetCharAttrIndex(p->CharAttrAt(x));
            c.FieldPos = x;
            TParagraph* q = nullptr;
            int32_t y = 0;
            TWPTextObj* close = FindClosing(p, x + 1, *open, q, y, &c);
            if (!close) {
                ++x;
                continue;
            }
            const int32_t number = open->Number;
            cursor.SetActiveBlock(this);
            cursor.MovementLocked = true;
            cursor.PlaceCaret(p, x + 1);
            cursor.SetSelection(p, x + 1, y, q);
            c.OpenObj = open;
            c.CloseObj = close;
            c.FieldChar = open->Params().size() == 1 ? uint8_t(open->Params()[0]) : 0xAB;
            c.ContentsMode = 0;
            c.FieldPar = p;
            c.FieldName = open->Name();
            c.FieldSource = open->GetSource();
            c.FieldIParam = open->IParam;
            // The field's characters before: a field over two paragraphs cannot be given back.
            std::unique_ptr<TParagraph> before = unrecorded ? TWPMergeContexts::FieldContents(*p, x) : nullptr;
            bool filled = false, tried = false;
            struct Unlock {
                TWPRTFDataCursor& cursor;
                ~Unlock() { cursor.MovementLocked = false; }
            };
            {
                Unlock unlock {cursor};
                if (environment) (*environment)(sender, c.FieldName, c);
                if (event) event(sender, c.FieldName, c);
                if (document->StopMerge) break;
                c.FieldPar = nullptr;
                if (!readFieldsOnly && c.ContentsMode != 0) {
                    tried = true;
                    filled = FillField(c, *document, p);
                }
            }
            filledAny = filledAny || filled;
            // A fill that failed half way may have changed the characters too; markers taken out
            // leave no field to give them back to.
            const bool removing = (c.Options & wpmm::RemoveMarkers) && !readFieldsOnly;
            if (unrecorded && (tried || removing)) {
                TParagraph* openPar = open->ParentPar;
                std::unique_ptr<TParagraph> after = openPar && before && !removing
                    ? TWPMergeContexts::FieldContents(*openPar, open->GetCharPos())
                    : nullptr;
                if (!after)
                    changes.exact = false;
                else if (!TWPMergeContexts::SameContents(*before, *after)) {
                    TWPMergedField field;
                    field.Block = this;
                    field.Number = number;
                    field.Before = std::move(before);
                    field.After = std::move(after);
                    changes.fields.push_back(std::move(field));
                }
            }
            // The caret stands behind the new contents; the field's markers are handled from there.
            p = cursor.CaretPar() ? cursor.CaretPar() : p;
            x = cursor.CaretPos();
            if (removing) {
                TParagraph* openPar = open->ParentPar;
                const int32_t openPos = open->GetCharPos();
                RemoveMarker(*open);
                if (openPar == p && openPos < x) --x;
                if (openPar && openPar->CharCount() == 0 && !openPar->IsCell()) {
                    if (openPar == p) {
                        p = openPar->Next();
                        x = 0;
                    }
                    if (openPar->HasOwnState(wpps::PageBreak) && openPar->Next())
                        openPar->Next()->SetOwnState(wpps::PageBreak, true);
                    if (openPar == startPar) MergeDeletedStartPar = true;
                    openPar->DeleteParagraph();
                }
            }
            // Over to the closing marker.
            for (TParagraph* r = p; r; r = r->NextInTree(), x = 0) {
                if (filled) {
                    r->IncludeState(wpps::NeedsReformat);
                    r->IncludeState(wpps::LinesInvalid);
                }
                int32_t i = x;
                for (; i < r->CharCount(); ++i) {
                    auto* o = dynamic_cast<TWPTextObj*>(r->ObjectAt(i));
                    if (IsMergeFieldMarker(o, wpobjmode::ClosingTag) && o->Number == number) break;
                }
                if (i >= r->CharCount()) continue;
                p = r;
                x = i + 1;
                if (removing) {
                    auto* o = dynamic_cast<TWPTextObj*>(r->ObjectAt(i));
                    RemoveMarker(*o);
                    x = i;
                    if (r->CharCount() == 0 && !r->IsCell() && r->PrevInTree()) {
                        p = r->PrevInTree();
                        x = p->CharCount();
                        if (r == startPar) MergeDeletedStartPar = true;
                        r->DeleteParagraph();
                    }
                }
                break;
            }
            continue;
        }
        if (p == stop && !stopIsEnd) break;
        p = p->NextInTree();
        x = 0;
        if (p && p == stop && stopIsEnd) break;
    }
    cursor.HideSelection();
    changes.Tell();
    return filledAny;
}

}  // namespace ov
