// TWPObjectEnv: the editing operations on the text objects of one document.
#include "engine/model/object_env.h"

#include <algorithm>
#include <cmath>

#include "engine/model/engine_tables.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/text_obj.h"

namespace ov {

namespace {

// Carries out edits on text objects, each of which occupies a character position in a paragraph,
// so inserting or moving one is an edit of paragraph characters. The host supplies the cursor,
// page geometry, class registry and undo brackets. Insertions build the object, obtain a paragraph
// and position, and hand ownership to the paragraph, keeping only a raw pointer to return. Moves
// and insertions then mark paragraphs for reformatting, notify the host, or place the cursor
// behind the new object.
constexpr int32_t kTwipsPerInch = 1440;

// Runs the undo group's end however the change leaves.
class UndoGroup {
public:
    // Groups can nest: MoveObjectToPagePos holds one while MoveTextObject opens another, so a host
    // must accept a second begin before the first end.
    explicit UndoGroup(IWPObjectEnvHost& host) : host_(host) { host_.BeginUndoGroup(); }
    ~UndoGroup() { host_.EndUndoGroup(); }
    UndoGroup(const UndoGroup&) = delete;
    UndoGroup& operator=(const UndoGroup&) = delete;

private:
    IWPObjectEnvHost& host_;
};

// The cast gives null both for a null object and for one of another type, so callers need a single
// test.
TWPTextObj* ObjectAsTextObj(const TParagraph& par, int32_t position)
{
    return dynamic_cast<TWPTextObj*>(par.ObjectAt(position));
}

// The result is a registry key, so it has to match the name under which the class is registered.
// Kinds other than bitmap and metafile share the general class.
const char* ClassNameForGraphic(IWPGraphic::TKind kind)
{
    switch (kind) {
    case IWPGraphic::gkBitmap:
        return "BMP";
    case IWPGraphic::gkMetafile:
        return "EMF";
    default:
        return "TWPObject";
    }
}

}  // namespace

// The list borrows its pointers and is refreshed only here, so it must be collected again after
// objects are added or removed.
int32_t TWPObjectEnv::CollectTextObjects()
{
    collected_.clear();
    host_.ForEachParagraph([this](TParagraph& par) {
        if (!par.HasObjects()) return;
        for (int32_t i = 0; i < par.CharCount(); ++i)
            if (TWPTextObj* object = ObjectAsTextObj(par, i)) collected_.push_back(object);
    });
    return int32_t(collected_.size());
}

TWPTextObj* TWPObjectEnv::GetCollectedObject(int32_t index) const
{
    return index >= 0 && size_t(index) < collected_.size() ? collected_[size_t(index)] : nullptr;
}

// Scans backwards from the position, then through the preceding paragraphs, and returns the first
// opening marker whose partner lies at or after the position. That makes it the nearest enclosing
// pair: with pairs 2 to 12 and 5 to 8 and position 10, the marker at 5 is passed over because it
// closes at 8, and the one at 2 is returned.
TWPTextObj* TWPObjectEnv::FindEnclosingPair(TParagraph* par, int32_t position, TParagraph*& startPar, int32_t& startPos,
                                            TParagraph*& endPar, int32_t& endPos, uint16_t types)
{
    startPar = endPar = nullptr;
    startPos = endPos = -1;
    TParagraph* p = par;
    int32_t pos = position;
    while (p) {
        // A position at or past the paragraph's end starts at its last character; an empty
        // paragraph starts at -1 and skips the loop.
        for (int32_t i = std::min(pos, p->CharCount() - 1); i >= 0; --i) {
            TWPTextObj* open = ObjectAsTextObj(*p, i);
            // The mask has 16 bits, so kinds from 16 up can't be asked for and are rejected before
            // the shift. A mask of 6 accepts kinds 1 and 2.
            if (!open || !(open->Mode & wpobjmode::OpeningTag) || open->ObjType >= 16 ||
                !((types >> open->ObjType) & 1))
                continue;
            TWPTextObj* close = open->GetClosingPartner();
            if (!close) continue;
            // The pair encloses the position when its closing marker lies at or after it.
            TParagraph* cp = close->ParentPar;
            int32_t cpos = close->GetCharPos();
            bool after = false;
            // Positions compare only within one paragraph. Otherwise the closing paragraph must be
            // reached by walking forward from par, which can run to the end of the tree for a pair
            // that closed earlier.
            if (cp == par)
                after = cpos >= position;
            else
                for (TParagraph* q = par; q && !after; q = q->NextInTree()) after = q == cp;
            if (!after) continue;
            startPar = p;
            startPos = i;
            endPar = cp;
            endPos = cpos;
            return open;
        }
        p = p->PrevInTree();
        if (p) pos = p->CharCount() - 1;
    }
    return nullptr;
}

// The arguments are both input and output and change only on success. An object without the
// opening flag is asked for an opening partner, so plain objects need no separate test.
bool TWPObjectEnv::FindMatchingMarker(TParagraph*& par, int32_t& position)
{
    if (!par) return false;
    TWPTextObj* object = ObjectAsTextObj(*par, position);
    if (!object) return false;
    TWPTextObj* partner =
        (object->Mode & wpobjmode::OpeningTag) ? object->GetClosingPartner() : object->GetOpeningPartner();
    if (!partner) return false;
    par = partner->ParentPar;
    position = partner->GetCharPos();
    return true;
}

void TWPObjectEnv::ResizeTextObject(TWPTextObj& object, int32_t width, int32_t height)
{
    // Returning before the group opens keeps an unchanged size from starting an undo step.
    if (object.Width() == width && object.Height() == height) return;
    UndoGroup group(host_);
    object.SetWidth(width);
    object.SetHeight(height);
}

bool TWPObjectEnv::MoveTextObject(TWPTextObj& object, TParagraph* par, int32_t position)
{
    TParagraph* from = object.ParentPar;
    int32_t at = object.GetCharPos();
    // An object that has no paragraph or no position in it can't be moved, and nothing has been
    // changed yet.
    if (!from || at < 0) return false;
    if (!par) par = from;
    UndoGroup group(host_);
    if (par == from) {
        from->MoveChar(at, *from, position);
    } else {
        // The attribute word and character code are read while the placeholder still exists, so
        // that it can be recreated unchanged in the other paragraph.
        uint32_t word = from->CharAttrAt(at);
        char16_t code = from->GetCharCode(at);
        // Ownership leaves the old paragraph before its placeholder is deleted; until the
        // insertion below, this local pointer holds the object.
        std::unique_ptr<TWPTextObjBase> owned = from->ReleaseObject(object.Attach(from));
        from->DeleteChar(at);
        par->InsertTextObj(std::clamp(position, 0, par->CharCount()), std::move(owned), word, code);
    }
    // Both paragraphs need new layout, the source for the lost character and the target for the
    // gained one; within one paragraph the flag is simply set twice.
    from->IncludeState(wpps::NeedsReformat);
    par->IncludeState(wpps::NeedsReformat);
    return true;
}

bool TWPObjectEnv::MoveObjectToPagePos(TWPTextObj& object, TParagraph* par, uint8_t wrap, int32_t y, int32_t x,
                                       int32_t pageIndex)
{
    int32_t parTop = 0;
    if (par)
        parTop = host_.ParagraphTopOnPage(*par, pageIndex);
    else
        par = host_.ParagraphAtPageY(pageIndex, y, parTop);
    if (!par) return false;
    UndoGroup group(host_);
    // An object from another paragraph goes to the start of the target; one already in it keeps
    // its character position, and only its offsets change.
    if (object.ParentPar != par && !MoveTextObject(object, par, 0)) return false;
    TWPRTFProps& props = host_.Props();
    // x converts with the horizontal resolution, y with the vertical one.
    object.SetRelX(MulDiv(x, kTwipsPerInch, props.ResolutionX()));
    // Mode 2 measures y from the page, other modes from the paragraph's top. At 96 pixels per
    // inch, y 300 with parTop 200 gives 100 pixels or 1500 twips, but 4500 twips in mode 2.
    int32_t relY = object.GetPositionMode() == 2 ? y : y - parTop;
    object.SetRelY(MulDiv(relY, kTwipsPerInch, props.ResolutionY()));
    object.SetWrap(wrap);
    return true;
}

void TWPObjectEnv::SetObjectPositionMode(TWPTextObj& object, int32_t mode, uint8_t wrap)
{
    UndoGroup group(host_);
    object.SetWrap(wrap);
    // The old mode is tested before it is overwritten: only an object leaving mode 0 moves to the
    // start of its paragraph, and inline ones stay in place in the text.
    if (object.GetPositionMode() == 0 && mode != 0 && !(object.Mode & wpobjmode::Inline))
        MoveTextObject(object, nullptr, 0);
    object.SetPositionMode(mode);
}

bool TWPObjectEnv::CreateObjectForGraphic(bool keepSource, std::unique_ptr<IWPGraphic>& source, int32_t& height,
                                          int32_t& width, std::shared_ptr<IWPEmbeddedObject>& object)
{
    // Cleared first, so that a False result never leaves the caller with an earlier object.
    object.reset();
    if (!source) return false;
    object = host_.Registry().CreateObject(ClassNameForGraphic(source->Kind()), host_.Document());
    // Without an object the caller keeps its graphic, whatever it asked for.
    if (!object) return false;
    object->SetGraphic(*source);
    int32_t screen = host_.ScreenResolution();
    // Each zero size is filled separately, without keeping proportions to a size the caller gave.
    // At 96 pixels per inch, 96 pixels become 1440 twips.
    if (width == 0) width = MulDiv(source->PixelWidth(), kTwipsPerInch, screen);
    if (height == 0) height = MulDiv(source->PixelHeight(), kTwipsPerInch, screen);
    // The source may go only now, because its pixel sizes were still needed above.
    if (!keepSource) source.reset();
    return true;
}

TWPTextObj* TWPObjectEnv::InsertGraphic(std::unique_ptr<IWPGraphic>& graphic, int32_t width,
                                        const std::string& sourceText, const std::string& name, int32_t height)
{
    std::shared_ptr<IWPEmbeddedObject> object;
    // This call takes height before width, unlike InsertObject's order; both are plain integers,
    // so the compiler would not notice a swap. Zero sizes come back filled in from the graphic.
    if (!CreateObjectForGraphic(KeepSourceGraphic, graphic, height, width, object)) return nullptr;
    return InsertObject(std::move(object), width, sourceText, name, height);
}

TWPTextObj* TWPObjectEnv::InsertObject(std::shared_ptr<IWPEmbeddedObject> embedded, int32_t width,
                                       const std::string& sourceText, const std::string& name, int32_t height)
{
    if (!embedded) return nullptr;
    if (width == 0) width = embedded->WidthTW();
    if (height == 0) height = embedded->HeightTW();
    UndoGroup group(host_);
    // An image at the cursor lends its placement and its width; the new image keeps its own
    // proportions.
    TWPTextObj* old = host_.CursorObject();
    // Only an image with an embedded object serves as a model; any other object at the cursor
    // counts as none.
    if (old && !old->IsImageWithObject()) old = nullptr;
    TParagraph* par = nullptr;
    int32_t position = 0;
    if (!host_.PrepareInsertion(par, position) || !par) return nullptr;

    auto object = std::make_unique<TWPTextObj>();
    object->SetEmbeddedObject(std::move(embedded));
    object->ObjType = wpobjImage;
    object->SetName(name);
    object->SetSource(sourceText);
    object->SetWrap(DefaultWrap);
    object->SetPositionMode(DefaultPositionMode);
    object->SetRelX(DefaultRelX);
    object->SetRelY(DefaultRelY);
    if (old) {
        if (old->Width() > 0 && width > 0) {
            // The height is scaled before width is replaced, since it needs the new image's own
            // width. A 3000 by 1500 image taking an old width of 2000 becomes 2000 by 1000.
            height = int32_t(std::lround(double(height) * old->Width() / width));
            width = old->Width();
        } else {
            // Without two positive widths there is no ratio to apply, so the old size is taken as
            // it is.
            width = old->Width();
            height = old->Height();
        }
        object->Mode = old->Mode;
        object->SetFrame(old->Frame());
        object->SetWrap(old->Wrap());
        object->SetRelX(old->RelX());
        object->SetRelY(old->RelY());
    }
    object->SetWidth(width);
    object->SetHeight(height);
    // Taken before the move below empties the unique_ptr; the paragraph owns the object from then
    // on.
    TWPTextObj* raw = object.get();
    int32_t after = par->InsertTextObj(position, std::move(object), host_.WritingAttrWord(), 1);
    host_.SetCursor(*par, after);
    host_.Notify(wpnReformat);
    host_.Notify(wpnRepaint);
    host_.Notify(wpnCaretMoved);
    return raw;
}

TWPTextObj* TWPObjectEnv::InsertObjectByClassName(const std::string& className, int32_t width, int32_t position,
                                                  TParagraph* par, int32_t kind, int32_t height)
{
    // The object is complete before the paragraph or cursor is touched, so a class name that
    // yields no object returns without changing the document.
    auto object = std::make_unique<TWPTextObj>();
    if (className == "TWPOHorzLine") {
        object->ObjType = wpobjHorizontalLine;
        if (width > 0) object->SetWidth(width);
        if (height > 0) object->SetHeight(height);
    } else if (!className.empty() && className != "TWPTextObj") {
        // Both image names resolve to one registered class, TWPOImage.
        bool image = className == "TWPOJpgImage" || className == "TWPOGifImage";
        std::shared_ptr<IWPEmbeddedObject> embedded =
            host_.Registry().CreateObject(image ? "TWPOImage" : className, host_.Document());
        if (!embedded) return nullptr;
        embedded->SetSizeTW(width, height);
        object->SetEmbeddedObject(std::move(embedded));
        object->ObjType = wpobjImage;
        object->SetWidth(width);
        object->SetHeight(height);
    }
    // Markers are also made inline, which keeps SetObjectPositionMode from moving them to the
    // paragraph's start. Other kinds leave Mode as it was.
    if (kind == 1)
        object->Mode |= wpobjmode::Inline | wpobjmode::OpeningTag;
    else if (kind == 2)
        object->Mode |= wpobjmode::Inline | wpobjmode::ClosingTag;

    UndoGroup group(host_);
    // Remembered now because PrepareInsertion fills in par; the cursor is moved later only if the
    // caller named no paragraph.
    bool atCursor = par == nullptr;
    if (atCursor && (!host_.PrepareInsertion(par, position) || !par)) return nullptr;
    TWPTextObj* raw = object.get();
    int32_t after =
        par->InsertTextObj(std::clamp(position, 0, par->CharCount()), std::move(object), host_.WritingAttrWord(), 1);
    if (atCursor) host_.SetCursor(*par, after);
    par->IncludeState(wpps::NeedsReformat);
    host_.Notify(wpnReformat);
    return raw;
}

TWPTextObj* TWPObjectEnv::InsertPositionedObject(std::shared_ptr<IWPEmbeddedObject> embedded)
{
    if (!embedded) return nullptr;
    UndoGroup group(host_);
    TParagraph* par = nullptr;
    int32_t position = 0;
    if (!host_.PrepareInsertion(par, position) || !par) return nullptr;
    auto object = std::make_unique<TWPTextObj>();
    // Size, name and stream name are read before embedded is moved into the object, which leaves
    // the pointer null.
    object->SetWidth(embedded->WidthTW());
    object->SetHeight(embedded->HeightTW());
    object->SetName(embedded->ObjName());
    object->SetSource(embedded->StreamName());
    object->SetEmbeddedObject(std::move(embedded));
    object->ObjType = wpobjImage;
    // Wrap and position mode are fixed here and do not follow the Default fields that InsertObject
    // uses.
    object->SetWrap(4);
    object->SetPositionMode(1);
    TWPTextObj* raw = object.get();
    int32_t after = par->InsertTextObj(position, std::move(object), host_.WritingAttrWord(), 1);
    host_.SetCursor(*par, after);
    host_.Notify(wpnReformat);
    host_.Notify(wpnRepaint);
    host_.Notify(wpnCaretMoved);
    return raw;
}

TWPTextObj* TWPObjectEnv::InsertTextObjAtCursor(uint8_t type, bool paired, bool endTag)
{
    UndoGroup group(host_);
    TParagraph* par = nullptr;
    int32_t position = 0;
    if (!host_.PrepareInsertion(par, position) || !par) return nullptr;
    TWPTextObj* object = InsertNewTextObj(*par, position, type, paired, endTag, host_.WritingAttrWord());
    // The position is asked of the object after insertion, and one more puts the cursor just
    // behind it.
    host_.SetCursor(*par, object->GetCharPos() + 1);
    return object;
}

}  // namespace ov
