// TWPCustomRtfEdit: editing operations on objects in the text - pairs of markers (bookmarks,
// hyperlinks), single fields, pictures - and on paragraph attributes and tab stops.
#include "engine/editor/rtf_edit.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <array>
#include <filesystem>

#include "engine/editor/operation_undo_scope.h"
#include "engine/formats/engine_globals.h"
#include "engine/formats/environment.h"
#include "engine/model/attr_interface.h"
#include "engine/model/data_cursor.h"
#include "engine/model/image_object.h"
#include "engine/model/object_env.h"
#include "engine/model/paragraph.h"
#include "engine/model/text_block.h"
#include "engine/model/text_obj.h"
#include "engine/model/undo_snapshot.h"
#include "engine/model/wp_object.h"
#include "platform/core/exception.h"

namespace ov {

namespace {

// The index of a name is the kind that InsertStandardField takes, so kind 0 gives PAGE and kind 4
// gives DATE. A change of order would change what existing callers insert.
constexpr std::array<const char*, 7> kStandardFieldNames {"PAGE",  "NEXTPAGE", "PRIORPAGE",   "NUMPAGES",
                                                          "DATE",  "TIME",     "SECTIONPAGES"};

// Runs the function at the end of the scope, also when an exception passes.
template <typename F>
struct AtExit {
    // A copy would run the function a second time, so guards are built in place from a lambda. The
    // destructor is implicitly noexcept: a function that throws here would end the program.
    F f;
    ~AtExit() { f(); }
};
// An aggregate has no constructor to deduce F from, so C++17 needs this guide for declarations
// such as AtExit restore {...}.
template <typename F>
AtExit(F) -> AtExit<F>;

// Gives null for a position outside the paragraph as well as for a character that is no text
// object, so callers may pass an end position minus one without checking it first.
TWPTextObj* TextObjAt(TParagraph& par, int32_t pos)
{
    if (pos < 0 || pos >= par.CharCount()) return nullptr;
    return dynamic_cast<TWPTextObj*>(par.ObjectAt(pos));
}

bool IsOpening(const TWPTextObj& o)
{
    return (o.Mode & wpobjmode::OpeningTag) != 0;
}

bool IsClosingMarker(const TWPTextObj& o)
{
    return (o.Mode & wpobjmode::ClosingTag) != 0;
}

// The attribute word a marker takes at a position: that of the character it goes before,
// else of the one before it; markers never change the look of the text around them.
uint32_t WordAt(const TParagraph& par, int32_t pos)
{
    // In a paragraph of 5 characters, position 2 takes the word of character 2 and position 5 that
    // of character 4. An empty paragraph gives 0.
    if (pos < par.CharCount()) return par.CharAttrAt(pos);
    return pos > 0 ? par.CharAttrAt(pos - 1) : 0;
}

}  // namespace

// --- pairs of markers ---

TWPTextObj* TWPCustomRtfEdit::InsertTextObjectPair(TWPTextObjType type, const std::string& name, uint32_t mode,
                                                   const std::string& source)
{
    // Puts an opening and a closing marker around the selection, or both at the caret, and returns
    // the opening one. Null means that there was no data, no body or no paragraph to insert into.
    if (!memo_->HasData()) return nullptr;
    // Has to come before the caret and the selection are read, since text that is still pending
    // could shift the positions.
    FlushPendingInput();
    if (!CheckHasBody()) return nullptr;
    TOperationUndoScope undo(*RTFData(), FindActiveText(), memo_->EditOptions & OptionBit(wpActivateUndo));
    memo_->DisableProtection();
    // Covers the early return below as well as the normal end, so protection is switched on again
    // on each path.
    AtExit restore {[&] { memo_->EnableProtection(); }};
    TWPRTFDataCursor& cursor = TextCursor();
    const bool selected = cursor.HasSelection(true);
    TParagraph *startPar = nullptr, *endPar = nullptr;
    int32_t startPos = 0, endPos = 0;
    bool reselect = false;
    // kPairReplace wins when kPairEnclose is set too. With neither bit the selection is deleted as
    // well, so the markers surround selected text only with kPairEnclose alone.
    if (selected && (mode & kPairReplace)) {
        cursor.DeleteSelection(false, true);
    } else if (selected && (mode & kPairEnclose)) {
        // Both ends are read while the selection is still there; HideSelection comes after that.
        startPar = cursor.GetSelStartPar(startPos);
        endPar = cursor.GetSelEndPar(endPos);
        cursor.HideSelection();
        cursor.MoveToParagraph(startPar, startPos);
        reselect = true;
    } else if (selected) {
        cursor.DeleteSelection(false, true);
    }
    // Still null unless a selection is to be enclosed. The caret is read only now because deleting
    // the selection may have moved it.
    if (!startPar) {
        startPar = cursor.CaretPar();
        startPos = cursor.CaretPos();
        // On a table or a row the pair goes into the first cell of the table.
        if (startPar && (startPar->ParagraphType() == wpptTable || startPar->ParagraphType() == wpptRow)) {
            TParagraph* table = startPar->ParagraphType() == wpptTable ? startPar : startPar->Table();
            TParagraph* cell = table ? table->FirstCell() : nullptr;
            while (cell && cell->FirstChild()) cell = cell->FirstChild();
            // This is the innermost first child of the first cell, so nested content is entered
            // down to a paragraph without children.
            if (cell) startPar = cell;
            startPos = 0;
        }
        // Both ends are the same place, which gives an empty pair.
        endPar = startPar;
        endPos = startPos;
    }
    if (!startPar || !endPar) return nullptr;
    // Each paragraph is recorded before its first marker goes in, and only once when both ends lie
    // in the same one.
    undo.Record(startPar, wpundoact::ParText);
    if (endPar != startPar) undo.Record(endPar, wpundoact::ParText);

    TWPTextObj* open = InsertNewTextObj(*startPar, startPos, type, true, false, WordAt(*startPar, startPos));
    open->SetName(name);
    open->SetSource(source);
    open->NewNumber();
    // The opening marker has pushed the rest of its paragraph along by one. For a selection from 3
    // to 7 in one paragraph, the opening marker goes to 3, the text now fills 4 to 7 and the
    // closing marker goes to 8.
    if (startPar == endPar) ++endPos;
    // Unlike the opening marker, the closing one takes the word of the character before it, the
    // last one enclosed; in an empty pair that is the opening marker. Only at the start of a
    // paragraph does it fall back to WordAt.
    const int32_t closeWord = endPos > 0 ? endPar->CharAttrAt(endPos - 1) : WordAt(*endPar, endPos);
    TWPTextObj* close = InsertNewTextObj(*endPar, endPos, type, true, true, closeWord);
    close->SetName(name);
    // Both markers carry the same number, the one just drawn by the opening marker.
    close->SetNumber(open->Number);
    // Read after both insertions, so these are final positions. The selection from 3 to 7 gives 3
    // and 8 here.
    const int32_t openPos = open->GetCharPos(), closePos = close->GetCharPos();

    // The two mark modes differ in what lies between the marks: with markers at 3 and 8, this one
    // marks 3 and 9, markers included, and kPairMarkText marks 4 and 8, the text alone.
    if (mode & kPairMarkObjects) {
        cursor.AddMarkerAt(startPar, openPos);
        cursor.AddMarkerAt(endPar, closePos + 1);
    }
    if (mode & kPairMarkText) {
        cursor.AddMarkerAt(startPar, openPos + 1);
        cursor.AddMarkerAt(endPar, closePos);
    }
    if (mode & kPairCursorInside)
        cursor.MoveToParagraph(startPar, openPos + 1);
    else
        cursor.MoveToParagraph(endPar, closePos + 1);
    // The formerly selected text is selected again without the markers, in the example from 4 to
    // 8. The end position comes before the end paragraph in this call.
    if (reselect) cursor.SetSelection(startPar, openPos + 1, closePos, endPar);
    startPar->IncludeState(wpps::NeedsReformat);
    endPar->IncludeState(wpps::NeedsReformat);
    DoChange();
    DelayedReformat();
    return open;
}

TWPTextObj* TWPCustomRtfEdit::InsertBookmark(const std::string& name, bool cursorInside)
{
    // A selection is kept and enclosed; without one the bookmark is an empty pair at the caret.
    return InsertTextObjectPair(wpobjBookmark, name, cursorInside ? kPairEnclose | kPairCursorInside : kPairEnclose,
                                "");
}

TWPTextObj* TWPCustomRtfEdit::InsertStandardField(int32_t kind, const std::string& params)
{
    // The kind is used as an index below, so a value outside the table is refused with null.
    if (kind < 0 || kind >= int32_t(kStandardFieldNames.size())) return nullptr;
    return InsertTextField(kStandardFieldNames[size_t(kind)], params);
}

TWPTextObj* TWPCustomRtfEdit::InsertTextField(const std::string& name, const std::string& params)
{
    if (!CheckHasBody()) return nullptr;
    FlushPendingInput();
    TWPRTFDataCollection* doc = RTFData();
    TOperationUndoScope undo(*doc, FindActiveText(), memo_->EditOptions & OptionBit(wpActivateUndo));
    TWPRTFDataCursor& cursor = TextCursor();
    if (cursor.HasSelection(true)) DeleteSelection(false);
    // Recorded after the deletion, since the caret may be in another paragraph by then.
    undo.Record(cursor.CaretPar(), wpundoact::ParText);
    // A field is a single object, not a pair, so it has no closing marker to keep in step.
    TWPTextObj* field = doc->GetObjectEnv().InsertTextObjAtCursor(wpobjTextObject, false, false);
    if (!field) return nullptr;
    field->SetName(name);
    field->SetSource(params);
    DoChange();
    DelayedReformat();
    return field;
}

// --- hyperlinks ---

TWPTextObj* TWPCustomRtfEdit::InsertHyperlink(const std::u16string& text, const std::string& url)
{
    if (!memo_->HasData()) return nullptr;
    HideSelection();
    // This scope spans both the pair and its text; InsertTextObjectPair opens its own scope inside
    // it.
    TOperationUndoScope undo(*RTFData(), FindActiveText(), memo_->EditOptions & OptionBit(wpActivateUndo));
    // With no selection the pair is empty and the caret stays between the markers, which is where
    // the text must go to become part of the link.
    TWPTextObj* open = InsertTextObjectPair(wpobjHyperlink, "", kPairEnclose | kPairCursorInside, url);
    if (!open) return nullptr;
    // The guard inside InsertTextObjectPair ended when that call returned, so the text needs
    // protection switched off once more.
    memo_->DisableProtection();
    AtExit protection {[&] { memo_->EnableProtection(); }};
    if (!text.empty()) memo_->InsertTextAtCursor(text, false);
    // Past the closing marker: what is typed next is no part of the link.
    if (TWPTextObj* closing = open->GetClosingPartner())
        TextCursor().MoveToParagraph(closing->ParentPar, closing->GetCharPos() + 1);
    DelayedReformat();
    return open;
}

TWPTextObj* TWPCustomRtfEdit::MakeHyperlink(const std::string& url)
{
    if (!memo_->HasData()) return nullptr;
    TWPRTFDataCursor& cursor = TextCursor();
    // Selecting a whole link changes its address instead of nesting a second link in it. In other
    // cases a new pair encloses the selection, or stands empty at the caret.
    if (cursor.HasSelection(true)) {
        int32_t sp = 0, ep = 0;
        TParagraph* s = cursor.GetSelStartPar(sp);
        TParagraph* e = cursor.GetSelEndPar(ep);
        TWPTextObj* open = s ? TextObjAt(*s, sp) : nullptr;
        // The end of a selection is exclusive, so its last character is at ep - 1. For ep 0 that
        // is -1, which TextObjAt answers with null.
        TWPTextObj* close = e ? TextObjAt(*e, ep - 1) : nullptr;
        // The selection from an opening marker to its own closing one is that link.
        if (open && close && open->ObjType == wpobjHyperlink && close->ObjType == wpobjHyperlink &&
            IsOpening(*open) && IsClosingMarker(*close) && open->GetClosingPartner() == close) {
            SetHyperlinkAddress(*open, url);
            return open;
        }
    }
    return InsertTextObjectPair(wpobjHyperlink, "", kPairEnclose | kPairCursorInside, url);
}

void TWPCustomRtfEdit::SetHyperlinkAddress(TWPTextObj& open, const std::string& url)
{
    // An unchanged address leaves no undo step and does not mark the text as changed.
    if (!memo_->HasData() || url == open.Address()) return;
    // The typing before it is a step of its own.
    FlushPendingInput();
    TOperationUndoScope undo(*RTFData(), FindActiveText(), memo_->EditOptions & OptionBit(wpActivateUndo));
    TWPTextObj* close = open.GetClosingPartner();
    undo.Record(open.ParentPar, wpundoact::ParText);
    if (close && close->ParentPar != open.ParentPar) undo.Record(close->ParentPar, wpundoact::ParText);
    // A link whose text was its address (typed with the detection on) has an address of its own
    // now: the one a save writes and a click follows.
    for (TWPTextObj* marker : {&open, close}) {
        // An opening marker without a partner still gets the new address.
        if (!marker) continue;
        marker->SetMode(marker->Mode & ~wpobjmode::SourceIsEmbeddedText);
        marker->SetSource(url);
    }
    DoChange();
}

TWPTextObj* TWPCustomRtfEdit::CurrentHyperlink()
{
    // Returns the opening marker of the link, whichever of its markers the cursor is on. Null
    // means no link, or a closing marker whose partner is not found.
    if (!memo_->HasData()) return nullptr;
    TWPRTFDataCursor& cursor = TextCursor();
    if (TWPTextObj* o = cursor.TextObjectAtCursor(); o && o->ObjType == wpobjHyperlink)
        return IsClosingMarker(*o) ? o->GetOpeningPartner() : o;
    return FindEnclosingObject(cursor.CaretPar(), cursor.CaretPos(), wpobjHyperlink);
}

void TWPCustomRtfEdit::RemoveHyperlink(bool withText)
{
    TWPTextObj* open = CurrentHyperlink();
    if (!open) return;
    // May be null. Then only the opening marker is removed, even if the text was to go too.
    TWPTextObj* close = open->GetClosingPartner();
    TWPRTFDataCursor& cursor = TextCursor();
    TOperationUndoScope undo(*RTFData(), FindActiveText(), memo_->EditOptions & OptionBit(wpActivateUndo));
    memo_->DisableProtection();
    AtExit restore {[&] { memo_->EnableProtection(); }};
    // Paragraph and position are kept in locals because they are needed after the marker itself
    // has been deleted.
    TParagraph* openPar = open->ParentPar;
    const int32_t openPos = open->GetCharPos();
    cursor.HideSelection();
    cursor.MoveToTextObject(open);
    if (withText && close) {
        // The range takes in both markers: with the opening one at 3 and the closing one at 8, it
        // runs from 3 to 9.
        cursor.SetSelection(openPar, openPos, close->GetCharPos() + 1, close->ParentPar);
        cursor.DeleteSelection(true, true);
    } else {
        // Only the markers go: the closing one first, so that the opening one keeps its place.
        undo.Record(openPar, wpundoact::ParText);
        if (close) {
            TParagraph* closePar = close->ParentPar;
            if (closePar != openPar) undo.Record(closePar, wpundoact::ParText);
            closePar->DeleteChar(close->GetCharPos());
            closePar->IncludeState(wpps::NeedsReformat);
        }
        openPar->DeleteChar(openPos);
        openPar->IncludeState(wpps::NeedsReformat);
        // The caret ends up where the former link text now begins.
        cursor.MoveToParagraph(openPar, openPos);
    }
    DoChange();
    DelayedReformat();
}

// --- enclosing pairs ---

TWPTextObj* TWPCustomRtfEdit::FindEnclosingObject(TParagraph* par, int32_t pos, TWPTextObjType type)
{
    std::vector<TWPTextObj*> list;
    // One bit of the mask stands for one type, and the limit of 1 ends the search at the innermost
    // pair.
    return FindEnclosingObjects(par, pos, list, uint16_t(1u << type), 1);
}

TWPTextObj* TWPCustomRtfEdit::FindEnclosingObjects(TParagraph* par, int32_t pos, std::vector<TWPTextObj*>& list,
                                                   uint16_t types, int32_t maxCount)
{
    // Walks backwards from the position through the paragraphs and lists the opening markers whose
    // pairs are still open there, innermost first. The return value is the first of the list; a
    // maxCount of 0 or less sets no limit.
    list.clear();
    if (!par) return nullptr;
    // The mask has 16 bits and the depth table 16 entries, so a type of 16 or more must be turned
    // away before either is used.
    auto wanted = [types](const TWPTextObj* o) { return o && o->ObjType < 16 && (types >> o->ObjType) & 1u; };
    // A closing marker at the position belongs to the pair it closes.
    if (TWPTextObj* o = TextObjAt(*par, pos); wanted(o) && IsClosingMarker(*o)) {
        if (TWPTextObj* opening = o->GetOpeningPartner()) {
            list.push_back(opening);
            if (maxCount == 1) return opening;
        }
    }
    // Counts, for each type apart, the closing markers passed whose opening ones are still to
    // come. Sharing one count would let overlapping pairs of different types cancel each other.
    std::array<int32_t, 16> depth {};
    // Starts before the position, so an opening marker right at the position does not count as
    // enclosing it. The minimum keeps a position past the end within the paragraph.
    int32_t i = std::min(pos, par->CharCount()) - 1;
    // The step moves to the end of the previous paragraph and resets i along with it, also when a
    // paragraph without objects is skipped by continue.
    for (TParagraph* p = par; p; p = p->PrevInTree(), i = p ? p->CharCount() - 1 : 0) {
        if (!p->HasObjects()) continue;
        for (; i >= 0; --i) {
            TWPTextObj* o = TextObjAt(*p, i);
            if (!wanted(o)) continue;
            int32_t& d = depth[o->ObjType];
            if (IsClosingMarker(*o)) {
                ++d;
            } else if (IsOpening(*o)) {
                // In {ab{cd}ef seen from e at 7, the closing marker at 6 raises the depth to 1,
                // the opening one at 3 lowers it to 0, and the one at 0 is listed as enclosing.
                if (d > 0) {
                    --d;
                } else if (std::find(list.begin(), list.end(), o) == list.end()) {
                    // The opening marker added up front for a closing one at the position is met
                    // again here; the search in the list above keeps it from being entered twice.
                    list.push_back(o);
                    if (maxCount > 0 && int32_t(list.size()) >= maxCount) return list.front();
                }
            }
        }
    }
    // The start of the text was reached with fewer pairs than asked for, possibly none.
    return list.empty() ? nullptr : list.front();
}

TWPTextObj* TWPCustomRtfEdit::EnclosingObjectAtCursor(TWPTextObjType type)
{
    if (!memo_->HasData()) return nullptr;
    return FindEnclosingObject(TextCursor().CaretPar(), TextCursor().CaretPos(), type);
}

TWPTextObj* TWPCustomRtfEdit::ObjectAtPoint(int32_t x, int32_t y, TWPTextObjType type, TParagraph*& par, int32_t& pos)
{
    // The paragraph and position found are handed back even if no object encloses them, so a null
    // result does not mean that the point missed the text.
    par = nullptr;
    pos = 0;
    if (!memo_->HasData() || !TextPositionAt(x, y, par, pos) || !par) return nullptr;
    return FindEnclosingObject(par, pos, type);
}

bool TWPCustomRtfEdit::ObjectCharAt(int32_t x, int32_t y, TWPTextObj*& object)
{
    object = nullptr;
    TParagraph* par = nullptr;
    int32_t pos = 0;
    if (!memo_->HasData() || !TextPositionAt(x, y, par, pos) || !par) return false;
    // A pair marker is still stored in object although the result is then false, so callers have
    // to go by the return value and not by the pointer.
    object = TextObjAt(*par, pos);
    // Markers of pairs are no characters of their own.
    return object && !(object->Mode & (wpobjmode::OpeningTag | wpobjmode::ClosingTag));
}

// --- paragraph attributes and tab stops ---

bool TWPCustomRtfEdit::GetParAttr(int32_t id, int32_t& value)
{
    // The value is 0 when there is no data, so it is defined even if the caller ignores the
    // result.
    value = 0;
    return memo_->HasData() && TextCursor().GetAttrInterface().GetParAttr(id, value);
}

void TWPCustomRtfEdit::SetParAttr(int32_t id, int32_t value)
{
    // The setters from here to DeleteTabStop share one order: check for a body, mark as modified,
    // change through the attribute interface of the cursor, then ask for a delayed reformat.
    if (!CheckHasBody()) return;
    MarkModified();
    TextCursor().GetAttrInterface().SetParAttr(id, value);
    DelayedReformat();
}

void TWPCustomRtfEdit::SetParAttrBits(int32_t id, uint32_t bits)
{
    if (!CheckHasBody()) return;
    MarkModified();
    TextCursor().GetAttrInterface().SetParAttrBits(id, bits);
    DelayedReformat();
}

void TWPCustomRtfEdit::ClearParAttrBits(int32_t id, uint32_t bits)
{
    if (!CheckHasBody()) return;
    MarkModified();
    TextCursor().GetAttrInterface().ClearParAttrBits(id, bits);
    DelayedReformat();
}

void TWPCustomRtfEdit::DeleteParAttr(int32_t id)
{
    if (!CheckHasBody()) return;
    MarkModified();
    TextCursor().GetAttrInterface().DeleteParAttr(id);
    DelayedReformat();
}

void TWPCustomRtfEdit::AddTabStop(int32_t position, TTabKind kind, int32_t fill, int32_t fillColor)
{
    if (!CheckHasBody()) return;
    MarkModified();
    // AddTab takes the colour before the fill, the reverse of this method's own parameters. Both
    // are int32_t here, so the compiler would not notice a swap.
    TextCursor().GetAttrInterface().AddTab(position, kind, fillColor, fill);
    DelayedReformat();
}

void TWPCustomRtfEdit::DeleteTabStop(int32_t position)
{
    if (!CheckHasBody()) return;
    MarkModified();
    TextCursor().GetAttrInterface().DeleteTab(position);
    DelayedReformat();
}

// --- pictures ---

std::shared_ptr<TWPObject> TWPCustomRtfEdit::CreateImageObjectFromFile(const std::string& fileName, bool linked)
{
    // The file suffix alone picks the object class: photo.png is looked up as ".png". No
    // environment, no suffix or no matching class gives null.
    TVOZadezBasicEnviroment* env = GlobalEnvironment();
    const std::string suffix = QFileInfo(QString::fromStdString(fileName)).suffix().toStdString();
    if (!env || suffix.empty()) return nullptr;
    const IWPObjectClass* cls = env->FindObjectClass(RTFData(), "." + suffix);
    if (!cls) return nullptr;
    std::shared_ptr<TWPObject> object = cls->Create(RTFData());
    if (!object) return nullptr;
    // An object whose size is still 0 afterwards is refused by InsertImageObject.
    object->SetSizeTW(0, 0);
    std::error_code error;
    // The overload with an error code does not throw; a path that cannot be examined counts as not
    // existing.
    const bool exists = std::filesystem::is_regular_file(fileName, error);
    if (linked) {
        if (auto* image = dynamic_cast<TWPOImage*>(object.get())) image->FileName = fileName;
    }
    // A missing file is no error here: the object comes back unloaded, with its file name set if
    // it is a linked image. Exceptions from loading pass on to the caller.
    if (exists) object->LoadFromFile(fileName);
    return object;
}

TWPTextObj* TWPCustomRtfEdit::InsertImageObject(std::shared_ptr<TWPObject> object)
{
    if (!object || !CheckHasBody() || GetReadonly()) return nullptr;
    // A picture that did not decode has no size: nothing goes in.
    if (object->WidthTW() <= 0 || object->HeightTW() <= 0) return nullptr;
    FlushPendingInput();
    TWPRTFDataCollection* doc = RTFData();
    TOperationUndoScope undo(*doc, FindActiveText(), memo_->EditOptions & OptionBit(wpActivateUndo));
    // If the selection cannot be deleted, the picture is not inserted either.
    if (HasSelection() && !DeleteSelection(false)) return nullptr;
    undo.Record(TextCursor().CaretPar(), wpundoact::ParText);
    // Read before the call because object is moved from in it, and the order in which arguments
    // are evaluated is not fixed.
    const int32_t w = object->WidthTW(), h = object->HeightTW();
    TWPTextObj* inserted = doc->GetObjectEnv().InsertObject(std::move(object), w, "", "", h);
    if (!inserted) return nullptr;
    DoChange();
    DelayedReformat();
    return inserted;
}

TWPTextObj* TWPCustomRtfEdit::InsertImageFromFile(const std::string& fileName, bool linked)
{
    if (!memo_->HasData()) return nullptr;
    std::shared_ptr<TWPObject> object;
    // Creating the object can load the file, and an ov::Exception from that becomes a null result.
    // Other exception types pass through.
    try {
        object = CreateImageObjectFromFile(fileName, linked);
    } catch (const ov::Exception&) {
        return nullptr;  // an unreadable file inserts nothing
    }
    int32_t pw = 0, ph = 0;
    if (!object || !object->GetGraphicPixelSize(pw, ph) || pw <= 0 || ph <= 0) return nullptr;
    // A damaged file may still tell its size: a picture that does not decode goes nowhere.
    if (QImageReader reader(QString::fromStdString(fileName)); reader.canRead() && reader.read().isNull())
        return nullptr;
    // Pictures that Qt has no reader for also get here, since the decoding test above rejects only
    // files that Qt recognises but cannot decode.
    return InsertImageObject(std::move(object));
}

// --- other queries ---

bool TWPCustomRtfEdit::IsAtEndOfText()
{
    // Without data or a caret paragraph there is nothing after the caret, so the answer is true.
    if (!memo_->HasData()) return true;
    TWPRTFDataCursor& cursor = TextCursor();
    TParagraph* par = cursor.CaretPar();
    if (!par) return true;
    // A further paragraph counts even if it is empty, so the caret has to be in the last one.
    if (par->NextInTree()) return false;
    return cursor.CaretPos() >= par->CharCount();
}

bool TWPCustomRtfEdit::IsEmpty()
{
    if (!memo_->HasData()) return true;
    TWPRTFDataCollection* doc = RTFData();
    for (TWPRTFDataBlock* block : doc->Blocks()) {
        // The body kind for a null block only avoids reading through the pointer; the next line
        // skips such a block anyway.
        const TWPPagePropertyKind kind = block ? block->Kind() : wpIsBody;
        if (!block || !(kind == wpIsBody || kind == wpIsHeader || kind == wpIsFooter)) continue;
        // Objects occupy character positions, so a paragraph holding just a picture counts as
        // content, while any number of empty paragraphs does not.
        for (TParagraph* p = block->PeekFirstPar(); p; p = p->NextInTree())
            if (p->CharCount() > 0) return false;
    }
    return true;
}

TWPRTFDataBlock* TWPCustomRtfEdit::ActiveText()
{
    // Never returns null: callers get a block or an exception, so they should make sure of a body
    // first.
    TWPRTFDataBlock* block = memo_->HasData() ? FindActiveText() : nullptr;
    if (!block) throw Exception("Undefined ActiveText - please use CheckHasBody()");
    return block;
}

void TWPCustomRtfEdit::BlockNextMouseClick()
{
    // Set even without data; only the deselection below needs a cursor.
    mouseBlocked_ = true;
    // A selected picture would take the next click as its own.
    if (memo_->HasData()) TextCursor().SelectTextObject(nullptr);
}

}  // namespace ov
