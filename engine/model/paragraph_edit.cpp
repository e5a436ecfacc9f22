// TParagraph: inserting, overwriting, replacing and deleting characters with their attribute
// words and inline text objects, keeping layout records, object indexes and cursor markers
// in step with the text.
#include "engine/model/paragraph.h"

#include <algorithm>

#include "engine/model/model_hooks.h"
#include "engine/model/rtf_props.h"
#include "engine/model/vcl_strings.h"
#include "platform/core/code_page.h"
#include "platform/core/exception.h"

namespace ov {

namespace {

// Turns the block's undo switch off for the life of an operation that calls others, so that
// the whole operation is one undo step.
class UndoPause {
public:
    // The switch's state is taken once here and only a pause that found it on turns it back on. A
    // nested pause finds it off, so its end leaves the outer pause in force. A null owner makes
    // both ends do nothing.
    explicit UndoPause(IWPParagraphOwner* owner) : owner_(owner), was_(owner && owner->UndoRecording())
    {
        if (was_) owner_->SetUndoRecording(false);
    }
    ~UndoPause()
    {
        if (was_) owner_->SetUndoRecording(true);
    }
    // A copy would turn recording back on when the first of the two ends, while the operation is
    // still running.
    UndoPause(const UndoPause&) = delete;
    UndoPause& operator=(const UndoPause&) = delete;

private:
    IWPParagraphOwner* owner_;
    bool was_;
};

// An object the paragraph frees: whoever remembers it (the cursor's selected object) forgets
// it first.
void ForgetFreedObject(const TParagraph& par, TWPTextObjBase* object)
{
    if (object && par.Owner()) par.Owner()->TextObjectDetaching(*object, false);
}

}  // namespace

// --- helpers ---

void TParagraph::RecordUndo(int32_t action, int32_t undoName)
{
    // Recording needs an owner with its switch on and properties that name an undo owner;
    // otherwise the edit goes on unrecorded. A method that also uses UndoPause has to call this
    // before the pause, because a paused block records nothing.
    if (!Owner() || !Owner()->UndoRecording() || !RTFProps() || !RTFProps()->UndoOwner()) return;
    RTFProps()->UndoOwner()->RecordUndo(*this, action, undoName);
}

void TParagraph::ClearWordMarks(int32_t position)
{
    // Positions outside the text are ignored, so the editing methods can pass position - 1 and
    // position + 1 at either end of the paragraph without a check.
    if (position < 0 || position >= CharCount()) return;
    const uint32_t word = CharAttrAt(position);
    if ((word & kCharClearWordMarks) != word) MutableRuns().Set(position, word & kCharClearWordMarks);
}

// Moves markers of this paragraph at (inclusive) or after position by delta, never below
// position when delta is negative; markers inside a deleted range end at its start.
void TParagraph::ShiftMarkers(int32_t from, int32_t delta, bool inclusive)
{
    if (!HasOwnState(wpps::CursorMarker)) return;
    std::vector<TWPPositionMarker>* markers = Owner() ? Owner()->PositionMarkers() : nullptr;
    bool any = false;
    if (markers) {
        for (TWPPositionMarker& m : *markers) {
            if (m.Par != this) continue;
            any = true;
            // For a deletion of 3 characters at 5, a marker at 10 goes to 7, and one at 6, inside
            // the range, goes to max(5, 3) = 5. InsertText passes inclusive, so a marker at the
            // insertion point ends up behind the new text.
            if (m.Pos > from || (inclusive && m.Pos == from)) m.Pos = std::max(from, m.Pos + delta);
            // InsertText shifts markers before the text grows, so the upper limit has to include
            // delta. With 10 characters and 3 inserted at the end, a marker at 10 may go to 13.
            m.Pos = std::clamp(m.Pos, 0, CharCount() + std::max(delta, 0));
        }
    }
    // The state bit saves the search on later edits. It is dropped as soon as a search finds no
    // marker that points to this paragraph.
    if (!any) SetOwnState(wpps::CursorMarker, false);
}

bool TParagraph::ObjectIndexUsed(int32_t index) const
{
    return ExtrasOrNull() && ExtrasOrNull()->objIndex.Uses(uint16_t(index));
}

void TParagraph::ShiftLinesAfterDelete(int32_t position, int32_t count)
{
    if (!LayoutPtr()) return;
    for (TWPLineRecord& line : LayoutPtr()->Lines) {
        if (line.Start > position)
            line.Start = std::max(position, line.Start - count);
        else if (position < line.Start + line.Length)
            line.Length = std::max(0, line.Length - count);
    }
}

// --- objects ---

int32_t TParagraph::AttachObject(std::unique_ptr<TWPTextObjBase> object)
{
    // The result is a 1-based index, and 0 stands for no object. The caller has to give it to a
    // character with SetObjIndex before the next FreeUnusedObjects, which frees objects no
    // character refers to.
    if (!object) return 0;
    // Indexes are stored in 16 bits, which sets the limit. Freeing unused objects helps only if it
    // empties slots at the end of the list, since new objects are appended and gaps are not
    // refilled.
    if (TextObjects().size() >= 0xFFFF) {
        FreeUnusedObjects();
        if (TextObjects().size() >= 0xFFFF) throw Exception("A paragraph cannot hold more than 65535 text objects");
    }
    object->ParentPar = this;
    auto& objects = MakeExtras().textObjects;
    objects.push_back(std::move(object));
    return int32_t(objects.size());
}

const std::vector<std::unique_ptr<TWPTextObjBase>>& TParagraph::TextObjects() const
{
    // Shared empty list, so that a paragraph without extras can still return a reference and
    // reading creates nothing.
    static const std::vector<std::unique_ptr<TWPTextObjBase>> kNone;
    return ExtrasOrNull() ? ExtrasOrNull()->textObjects : kNone;
}

TParagraph::Extras& TParagraph::MakeExtras()
{
    // The extras hang on the layout part, so the first object of a paragraph creates that part
    // too, even if nothing has been measured.
    LayoutPart& side = MakeLayout();
    if (!side.extras) side.extras = std::make_unique<Extras>();
    return *side.extras;
}

TWPTextObjBase* TParagraph::GetObjectByIndex(int32_t index) const
{
    // Null covers three cases: index 0, an index past the list, and a slot whose object has been
    // freed.
    if (!ExtrasOrNull() || index < 1 || size_t(index) > ExtrasOrNull()->textObjects.size()) return nullptr;
    return ExtrasOrNull()->textObjects[size_t(index - 1)].get();
}

TWPTextObjBase* TParagraph::ObjectAt(int32_t position) const
{
    if (position < 0 || position >= CharCount()) return nullptr;
    return GetObjectByIndex(GetObjIndex(position));
}

bool TParagraph::HasObjectAt(int32_t position) const
{
    return ObjectAt(position) != nullptr;
}

int32_t TParagraph::IndexOfObject(const TWPTextObjBase* object) const
{
    if (!object || !ExtrasOrNull()) return -1;
    // Searches the index map rather than the object list, so an object that is attached but not
    // yet given to a character yields -1. Entries at or past the end of the text do not count.
    for (const TWPObjIndexMap::Entry& e : ExtrasOrNull()->objIndex.Entries())
        if (e.Position < CharCount() && GetObjectByIndex(e.Index) == object) return e.Position;
    return -1;
}

bool TParagraph::HasObjects() const
{
    const auto& objects = TextObjects();
    // Freed objects leave null slots behind, so a list that is not empty does not prove there is
    // an object.
    return std::any_of(objects.begin(), objects.end(), [](const auto& o) { return o != nullptr; });
}

void TParagraph::ClearObjects()
{
    if (!ExtrasOrNull()) return;
    for (auto& o : ExtrasOrNull()->textObjects)
        if (o) {
            // The owner is told while the object still exists and still knows its paragraph; the
            // list is emptied after that.
            ForgetFreedObject(*this, o.get());
            o->ParentPar = nullptr;
        }
    ExtrasOrNull()->textObjects.clear();
    ExtrasOrNull()->objIndex.Clear();
}

void TParagraph::DeleteObjectByIndex(int32_t index)
{
    if (index < 1) return;
    RecordUndo(2, kUndoDeleteText);
    if (!ExtrasOrNull()) return;
    if (TWPTextObjBase* object = GetObjectByIndex(index)) {
        ForgetFreedObject(*this, object);
        object->ParentPar = nullptr;
        // The slot is emptied but stays in the list. Erasing it would move the later objects down
        // and make their stored indexes point to the wrong ones.
        ExtrasOrNull()->textObjects[size_t(index - 1)].reset();
    }
    ExtrasOrNull()->objIndex.RemoveIndex(uint16_t(index));
    // If no remaining entry leads to an object, the list and the map are cleared together, which
    // also gets rid of the empty slots.
    for (const TWPObjIndexMap::Entry& e : ExtrasOrNull()->objIndex.Entries())
        if (GetObjectByIndex(e.Index)) return;
    ClearObjects();
}

// Works by mark and sweep: clear the kInUse bits, set them on objects the index map still reaches,
// free the rest. The map must therefore be up to date before the call, which is why the deleting
// methods erase their entries first.
void TParagraph::FreeUnusedObjects()
{
    if (!HasTextObjectSlots()) return;
    auto& objects = ExtrasOrNull()->textObjects;
    for (auto& o : objects)
        if (o) o->Mode &= ~TWPTextObjBase::kInUse;
    // Entries past the end of the text would otherwise keep their objects marked as used.
    ExtrasOrNull()->objIndex.Truncate(CharCount());
    bool any = false;
    for (const TWPObjIndexMap::Entry& e : ExtrasOrNull()->objIndex.Entries())
        if (TWPTextObjBase* o = GetObjectByIndex(e.Index)) {
            o->Mode |= TWPTextObjBase::kInUse;
            any = true;
        }
    if (!any) {
        ClearObjects();
        return;
    }
    for (auto& o : objects)
        if (o && !(o->Mode & TWPTextObjBase::kInUse)) {
            ForgetFreedObject(*this, o.get());
            o->ParentPar = nullptr;
            o.reset();
        }
    // The bit has a meaning only during this call and is not left set on the survivors.
    for (auto& o : objects)
        if (o) o->Mode &= ~TWPTextObjBase::kInUse;
    // Trailing free slots are no index's target; dropping them keeps the list short.
    while (!objects.empty() && !objects.back()) objects.pop_back();
}

// --- capacity ---

void TParagraph::EnsureCapacity(int32_t length)
{
    if (length < 0 || length + 1 <= Capacity()) return;
    MutableText().reserve(size_t(length) + 1);
    if (LayoutPtr() && !LayoutPtr()->CharLayout.empty()) LayoutPtr()->CharLayout.reserve(size_t(length) + 1);
}

void TParagraph::TrimRecords()
{
    if (TextPtr()) {
        // A paragraph left without characters gives its text part back: an empty string has
        // the same capacity as the one that stands for none.
        if (TextPtr()->Text.empty() && TextPtr()->Runs.Empty()) {
            // The text part may be gone after this, so TextPtr() has to be asked again and not
            // kept across a trim.
            side_.DropText();
        } else {
            TextPtr()->Text.shrink_to_fit();
            TextPtr()->Runs.ShrinkToFit();
            side_.FoldSingleChar();
        }
    }
    if (LayoutPtr()) LayoutPtr()->CharLayout.shrink_to_fit();
    if (ExtrasOrNull()) ExtrasOrNull()->objIndex.ShrinkToFit();
}

bool TParagraph::EnsureCharAttrArray()
{
    // A missing array stands for words of 0, so filling it with zeros changes no character's
    // attributes.
    if (!HasCharAttrArray()) MutableRuns().Assign(CharCount(), 0);
    return true;
}

bool TParagraph::EnsureLayoutArray()
{
    if (CharLayout().size() != Text().size()) {
        // A long paragraph gets room to type in as it is first measured: the first keys then
        // move its characters and their records in place, where a full text and array would be
        // copied whole to new memory, touched page by page. The room is address space only
        // until typing fills it.
        const size_t size = Text().size(), room = size + size / 8;
        // The room is an eighth more than the text: 8000 characters would ask for 8000 + 1000 =
        // 9000. Text and records get the same room, so that one does not have to move while the
        // other still fits.
        if (size >= kRoomyParagraphChars && size_t(Capacity()) < room) MutableText().reserve(room);
        TWPCharLayouts& layout = MutableCharLayout();
        if (size >= kRoomyParagraphChars && layout.capacity() < room) layout.reserve(room);
        layout.resize(size);
        // The offsets belong to the records as they were before the size changed, so they are
        // dropped with it.
        ClearXOffsets();
    }
    return true;
}

// --- inserting ---

int32_t TParagraph::InsertText(int32_t position, std::u16string_view text, uint32_t word)
{
    // Returns the position behind the inserted text. Word marks are cleared on the neighbours of
    // the insertion point, since the words they were set for may change.
    RecordUndo(2, kUndoInput);
    position = std::clamp(position, 0, CharCount());
    size_t n = text.size();
    size_t at = size_t(position);
    ClearWordMarks(position - 1);
    ClearWordMarks(position);
    ClearWordMarks(position + 1);
    if (ExtrasOrNull()) ExtrasOrNull()->objIndex.Insert(position, int32_t(n));
    ShiftMarkers(position, int32_t(n), true);
    if (HasCharAttrArray() || word != 0) {
        // Pads the words to the old text length first, so that the insertion at position has
        // something to stand on even if no array existed.
        MutableRuns().Resize(CharCount(), 0);  // no words stand for words of 0
        MutableRuns().Insert(position, int32_t(n), word);
    }
    if (LayoutPtr() && !LayoutPtr()->CharLayout.empty())
        LayoutPtr()->CharLayout.insert(LayoutPtr()->CharLayout.begin() + ptrdiff_t(at), n, TWPCharLayout {});
    // The text grows last: the steps above take CharCount() as the length before the insertion.
    MutableText().insert(at, text);
    IncludeState(wpps::NeedsReformat);
    IncludeState(wpps::LinesInvalid);
    return position + int32_t(n);
}

void TParagraph::AppendChar(char16_t c, uint32_t word)
{
    // Nothing stands behind an appended character, so object indexes need no shift. Markers are
    // not touched either: one at the old end stays in front of the new character, whereas
    // InsertText would move it behind.
    RecordUndo(2, kUndoInput);
    if (CharCount() + 6 > Capacity()) EnsureCapacity(CharCount() + 6);
    if (HasCharAttrArray() || word != 0) {
        MutableRuns().Resize(CharCount(), 0);
        // Growing the runs by one with word as the fill value gives the new character its
        // attributes.
        MutableRuns().Resize(CharCount() + 1, word);
    }
    MutableText().push_back(c);
    if (LayoutPtr() && !LayoutPtr()->CharLayout.empty()) LayoutPtr()->CharLayout.emplace_back();
    IncludeState(wpps::NeedsReformat);
    IncludeState(wpps::LinesInvalid);
}

int32_t TParagraph::OverwriteText(int32_t position, std::u16string_view text, uint32_t word)
{
    // Replaces characters in place up to the end of the paragraph and inserts the rest. Writing
    // "xyz" at 2 in "abcd" replaces c and d, inserts z and returns 5. The undo step is recorded
    // before the pause, which keeps the final InsertText from adding a second one.
    RecordUndo(2, kUndoInput);
    UndoPause pause(Owner());
    position = std::clamp(position, 0, CharCount());
    size_t i = 0;
    bool objectGone = false;
    for (; i < text.size() && position < CharCount(); ++i, ++position) {
        MutableText()[size_t(position)] = text[i];
        SetCharAttrAt(position, word);
        // The new character is plain text: the object that stood here is gone with it.
        if (GetObjIndex(position) != 0) {
            // Only the index is cleared in the loop; the objects are freed once afterwards, as
            // another character may share the same index.
            ExtrasOrNull()->objIndex.Set(position, 0);
            objectGone = true;
        }
    }
    if (objectGone) FreeUnusedObjects();
    IncludeState(wpps::NeedsReformat);
    IncludeState(wpps::LinesInvalid);
    if (i < text.size()) position = InsertText(position, text.substr(i), word);
    return position;
}

int32_t TParagraph::InsertTextWithAttrRec(int32_t position, std::u16string_view text, const TWPCharAttrRecord& record)
{
    // The record is turned into an attribute word by the cache of the properties. A paragraph
    // without properties gets word 0.
    uint32_t word = RTFProps() ? uint32_t(RTFProps()->AttrCache().AddRecord(record)) : 0;
    return InsertText(position, text, word);
}

int32_t TParagraph::InsertTextObj(int32_t position, std::unique_ptr<TWPTextObjBase> object, uint32_t word,
                                  char16_t placeholder)
{
    if (!object) return std::clamp(position, 0, CharCount());
    int32_t after = InsertText(position, std::u16string_view(&placeholder, 1), word);
    // The placeholder has to exist before it can carry an index. AttachObject may sweep unused
    // objects when the list is full, but it does so before the new object joins the list.
    SetObjIndex(after - 1, uint16_t(AttachObject(std::move(object))));
    return after;
}

int32_t TParagraph::InsertTextObjWithAttrRec(int32_t position, std::unique_ptr<TWPTextObjBase> object,
                                             const TWPCharAttrRecord& record, char16_t placeholder)
{
    uint32_t word = RTFProps() ? uint32_t(RTFProps()->AttrCache().AddRecord(record)) : 0;
    return InsertTextObj(position, std::move(object), word, placeholder);
}

int32_t TParagraph::AppendTextObj(std::unique_ptr<TWPTextObjBase> object, uint32_t word)
{
    return InsertTextObj(CharCount(), std::move(object), word, 1);
}

int32_t TParagraph::InsertCharsFrom(int32_t position, const TParagraph& source, int32_t count)
{
    // Copies the first count characters of source one by one, with their words and clones of their
    // objects. Source keeps its own objects.
    RecordUndo(2, kUndoInput);
    UndoPause pause(Owner());
    position = std::clamp(position, 0, CharCount());
    int32_t n = std::clamp(count, 0, source.CharCount());
    if (&source == this) {
        // Copy from a snapshot: inserting into the source would move what is still to be read.
        TParagraph snapshot(nullptr, RTFProps());
        // The nested call that follows reads from the snapshot, so it takes the plain branch. Its
        // own undo request is ignored because the pause is already in force.
        for (int32_t i = 0; i < n; ++i) CopyCharTo(i, snapshot, i);
        return InsertCharsFrom(position, snapshot, n);
    }
    for (int32_t i = 0; i < n; ++i) source.CopyCharTo(i, *this, position + i);
    return position + n;
}

void TParagraph::CopyCharTo(int32_t position, TParagraph& destination, int32_t destinationPosition) const
{
    if (position < 0 || position >= CharCount()) return;
    char16_t c = Text()[size_t(position)];
    // InsertText returns the position behind the character, so the copy stands at after - 1 even
    // if the requested position was clamped.
    int32_t after = destination.InsertText(destinationPosition, std::u16string_view(&c, 1), CharAttrAt(position));
    if (const TWPTextObjBase* object = ObjectAt(position))
        destination.SetObjIndex(after - 1, uint16_t(destination.AttachObject(object->Clone())));
}

// Between paragraphs this is a copy and a deletion, so the destination gets a clone. Within one
// paragraph the object itself is kept and only its index is carried over.
void TParagraph::MoveChar(int32_t position, TParagraph& destination, int32_t destinationPosition)
{
    if (position < 0 || position >= CharCount()) return;
    if (&destination != this) {
        CopyCharTo(position, destination, destinationPosition);
        DeleteChar(position);
        return;
    }
    char16_t c = Text()[size_t(position)];
    uint32_t word = CharAttrAt(position);
    uint16_t index = GetObjIndex(position);
    if (index) ExtrasOrNull()->objIndex.Set(position, 0);  // keeps DeleteChar from freeing the object
    DeleteChar(position);
    // The destination counts in the text before the removal. Moving b from 1 to 3 in "abcd" leaves
    // "acd", the destination becomes 2 and the result is "acbd".
    if (destinationPosition > position) destinationPosition = std::max(0, destinationPosition - 1);
    int32_t after = InsertText(destinationPosition, std::u16string_view(&c, 1), word);
    SetObjIndex(after - 1, index);
}

// --- replacing ---

void TParagraph::SetText(std::u16string_view text)
{
    // Read before the text is cleared: the new text takes the word of the old first character if
    // that is at least 9, otherwise MarkAttr.
    uint32_t word = !Text().empty() && CharAttrAt(0) >= 9 ? CharAttrAt(0) : MarkAttr;
    // The old characters are gone, and so are the objects they carried.
    ClearObjects();
    if (TextPtr()) {
        TextPtr()->Text.clear();
        TextPtr()->Runs.Clear();
    } else {
        side_.DropText();  // a character held in the link
    }
    if (!text.empty()) MutableText().reserve(text.size() + 1);
    for (char16_t c : text)
        if (c != 13) MutableText().push_back(c);
    // CharCount() is taken after the loop because dropped carriage returns can make the text
    // shorter than the argument.
    if (word != 0) MutableRuns().Assign(CharCount(), word);
    ClearCharLayout();
    ClearXOffsets();
    // With a delta of 0 this only pulls markers beyond the new end back to it; the others keep
    // their positions.
    ShiftMarkers(CharCount(), 0, false);
    IncludeState(wpps::NeedsReformat);
}

void TParagraph::AssignText(std::u16string_view text, uint32_t word)
{
    // Unlike SetText, this uses the given word and sends the markers to 0, through ClearText.
    // Children are kept.
    ClearText(false);
    if (!text.empty()) MutableText().reserve(text.size() + 1);
    for (char16_t c : text)
        if (c != 13) MutableText().push_back(c);
    if (word != 0) MutableRuns().Assign(CharCount(), word);
    IncludeState(wpps::NeedsReformat);
}

void TParagraph::ReplaceText(int32_t position, int32_t length, std::string_view text)
{
    RecordUndo(2, kUndoInsertField);
    UndoPause pause(Owner());
    std::u16string wide = CodePageToUtf16(text, DefaultAnsiCodePage());
    // The comparison is made after conversion, since the number of bytes can differ from the
    // number of UTF-16 units. With equal lengths the characters are overwritten in place, so
    // objects, markers and line records stay where they are.
    if (int32_t(wide.size()) != length) {
        uint32_t word = CharAttrAt(position) & kCharClearWordMarks;
        DeleteChars(position, length);
        InsertText(position, wide, word);
        IncludeState(wpps::LinesInvalid);
    } else {
        for (int32_t i = 0; i < length && position + i >= 0 && position + i < CharCount(); ++i) {
            MutableText()[size_t(position + i)] = wide[size_t(i)];
            SetCharAttrAt(position + i, CharAttrAt(position + i) & kCharClearWordMarks);
        }
    }
    IncludeState(wpps::NeedsReformat);
}

void TParagraph::ReplaceTextW(int32_t position, int32_t length, std::u16string_view text)
{
    UndoPause pause(Owner());
    if (int32_t(text.size()) != length) {
        // The word has to be read before the deletion, after which another character stands at
        // position. Here the word marks in it are kept, while ReplaceText clears them.
        uint32_t word = CharAttrAt(position);
        DeleteChars(position, length);
        InsertText(position, text, word);
        IncludeState(wpps::LinesInvalid);
    } else {
        for (int32_t i = 0; i < length && position + i >= 0 && position + i < CharCount(); ++i)
            MutableText()[size_t(position + i)] = text[size_t(i)];
    }
    IncludeState(wpps::NeedsReformat);
}

// --- deleting ---

bool TParagraph::DeleteChar(int32_t position)
{
    if (position < 0 || position >= CharCount()) return false;
    RecordUndo(2, kUndoDeleteText);
    ClearWordMarks(position - 1);
    ClearWordMarks(position + 1);
    ShiftMarkers(position, -1, false);
    size_t at = size_t(position);
    // Taken before the erasure, after which position belongs to the next character.
    uint16_t index = GetObjIndex(position);
    MutableText().erase(at, 1);
    if (!Runs().Empty()) MutableRuns().Erase(position, 1);
    if (CharLayout().size() > at) LayoutPtr()->CharLayout.erase(LayoutPtr()->CharLayout.begin() + ptrdiff_t(at));
    if (ExtrasOrNull()) ExtrasOrNull()->objIndex.Erase(position, 1);
    // Characters can share an index, so the object is freed only when the last one that refers to
    // it is gone.
    if (index != 0 && !ObjectIndexUsed(index)) DeleteObjectByIndex(index);
    // A single deletion adjusts the line records and leaves them valid; DeleteChars marks them
    // invalid instead.
    ShiftLinesAfterDelete(position, 1);
    IncludeState(wpps::NeedsReformat);
    return true;
}

bool TParagraph::DeleteChars(int32_t position, int32_t count)
{
    if (position < 0 || position >= CharCount() || count <= 0) return false;
    RecordUndo(2, kUndoDeleteText);
    UndoPause pause(Owner());
    // The range is cut at the end of the text: in 10 characters, 5 from position 8 become 2.
    // Comparing with the remainder also avoids adding position and count, which could overflow.
    count = std::min(count, CharCount() - position);
    size_t at = size_t(position), end = at + size_t(count);
    MutableText().erase(at, size_t(count));
    if (!Runs().Empty()) MutableRuns().Erase(position, count);
    if (CharLayout().size() > at) {
        TWPCharLayouts& layout = LayoutPtr()->CharLayout;
        // The layout array may be shorter than the text, so the end of the range is limited to
        // what it holds.
        layout.erase(layout.begin() + ptrdiff_t(at), layout.begin() + ptrdiff_t(std::min(end, layout.size())));
    }
    if (ExtrasOrNull()) ExtrasOrNull()->objIndex.Erase(position, count);
    IncludeState(wpps::LinesInvalid);
    IncludeState(wpps::NeedsReformat);
    ShiftMarkers(position, -count, false);
    FreeUnusedObjects();
    return true;
}

// Closes the gaps in one pass, then uses a table of removals to move markers, lines and object
// indexes to their new positions. Returns true if a character was removed.
bool TParagraph::DeleteMarkedChars()
{
    if (!HasCharAttrArray()) return false;
    MakeTextPart();  // the words are read from the runs below
    // With characters 1 and 2 of 5 marked, the table is 0, 0, 1, 2, 2, 2, so a marker at 4 moves
    // to 4 - 2 = 2. The extra entry serves positions at the end of the text.
    std::vector<int32_t> removedBefore(Text().size() + 1, 0);  // removed characters before i
    TWPCharAttrRuns keptWords;
    size_t kept = 0;
    for (size_t i = 0; i < Text().size(); ++i) {
        const uint32_t word = Runs().At(int32_t(i));
        removedBefore[i + 1] = removedBefore[i] + ((word & kCharDeleted) ? 1 : 0);
        if (word & kCharDeleted) continue;
        // Since kept is never larger than i, writing in place does not overwrite a character still
        // to be read. The leftover tail is cut off after the loop.
        MutableText()[kept] = Text()[i];
        keptWords.Resize(int32_t(kept) + 1, word);
        if (i < CharLayout().size()) LayoutPtr()->CharLayout[kept] = LayoutPtr()->CharLayout[i];
        ++kept;
    }
    size_t old = Text().size();
    if (kept == old) return false;
    auto removedUpTo = [&](int32_t pos) { return removedBefore[size_t(std::clamp(pos, 0, int32_t(old)))]; };
    if (HasOwnState(wpps::CursorMarker)) {
        std::vector<TWPPositionMarker>* markers = Owner() ? Owner()->PositionMarkers() : nullptr;
        bool any = false;
        if (markers)
            for (TWPPositionMarker& m : *markers)
                if (m.Par == this) {
                    any = true;
                    m.Pos = std::max(0, m.Pos - removedUpTo(m.Pos));
                }
        if (!any) SetOwnState(wpps::CursorMarker, false);
    }
    if (LayoutPtr())
        for (TWPLineRecord& line : LayoutPtr()->Lines) {
            // Both ends are mapped through the table and the length is their difference. With the
            // example above, a line from 0 to 4 becomes 0 to 2. The old start is still needed for
            // the end, so it is replaced last.
            int32_t start = line.Start - removedUpTo(line.Start);
            int32_t end = line.Start + line.Length;
            line.Length = std::max(0, end - removedUpTo(end) - start);
            line.Start = start;
        }
    if (ExtrasOrNull()) {
        // Each object index moves down by the removed characters before it; those of removed
        // characters go.
        TWPObjIndexMap moved;
        for (const TWPObjIndexMap::Entry& e : ExtrasOrNull()->objIndex.Entries())
            if (e.Position < int32_t(old) && !(Runs().At(e.Position) & kCharDeleted))
                moved.Set(e.Position - removedUpTo(e.Position), e.Index);
        ExtrasOrNull()->objIndex = std::move(moved);
    }
    MutableText().resize(kept);
    // The old words are replaced only now because the object index step above still reads the
    // deletion marks at old positions.
    MutableRuns() = std::move(keptWords);
    if (CharLayout().size() > kept) LayoutPtr()->CharLayout.resize(kept);
    ExcludeState(wpps::HasDeleted);
    // Runs after the map has been replaced, so objects of the removed characters are no longer
    // reached and are freed.
    FreeUnusedObjects();
    IncludeState(wpps::NeedsReformat);
    IncludeState(wpps::LinesInvalid);
    return true;
}

void TParagraph::ClearText(bool alsoChildren)
{
    if (TextPtr()) {
        TextPtr()->Text.clear();
        TextPtr()->Runs.Clear();
    } else {
        side_.DropText();  // a character held in the link
    }
    ClearObjects();
    ClearCharLayout();
    ClearXOffsets();
    // The text is already empty here, so the clamp in ShiftMarkers sends this paragraph's markers
    // to 0.
    ShiftMarkers(0, 0, false);
    IncludeState(wpps::LinesInvalid);
    if (alsoChildren) InsertFirstChild(nullptr);
}

void TParagraph::ClearParAttributes()
{
    // Has to be read before Clear(), so that a paragraph that had no attributes or tabs is not
    // formatted again for nothing.
    bool had = !AttrList().empty() || TabCount() > 0;
    TWPTextStyle::Clear();
    if (had) IncludeState(wpps::NeedsReformat);
}

}  // namespace ov
