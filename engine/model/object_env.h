// TWPObjectEnv: the editing operations on the text objects of one document (insert, move,
// resize, change the position mode, find pairs).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/model/embedded_object_hooks.h"
#include "engine/model/rtf_data_notify.h"

namespace ov {

class TParagraph;
class TWPRTFProps;
class TWPRTFDataCollection;
class TWPTextObj;

// What the object environment needs of its document: the cursor, the laid-out pages and the
// registry of embedded-object classes. Implemented by TWPRTFDataCollection, which asks the
// cursor and the layout plugged into it (below).
class IWPObjectEnvHost {
public:
    virtual ~IWPObjectEnvHost() = default;
    virtual TWPRTFProps& Props() = 0;
    // The document that new embedded objects belong to; nil when there is none.
    virtual TWPRTFDataCollection* Document() { return nullptr; }
    // Visits every paragraph of every text block.
    virtual void ForEachParagraph(const std::function<void(TParagraph&)>& visit) = 0;
    // Deletes the selection and answers the cursor's paragraph and position; False when the
    // cursor has no paragraph.
    virtual bool PrepareInsertion(TParagraph*& par, int32_t& position) = 0;
    virtual void SetCursor(TParagraph& par, int32_t position) = 0;
    // The attribute word the cursor writes with.
    virtual uint32_t WritingAttrWord() = 0;
    // The text object at the cursor; nil when there is none.
    virtual TWPTextObj* CursorObject() = 0;
    // Sends an engine notification (repaint, reformat, caret moved).
    virtual void Notify(TWPNotifyCode code) = 0;
    // The body paragraph at pixel y of a page (the last page when the index lies beyond the
    // pages) and the y of its top there, in pixels; nil when there is no layout.
    virtual TParagraph* ParagraphAtPageY(int32_t pageIndex, int32_t y, int32_t& parTop) = 0;
    // The top of a paragraph on a page, in pixels.
    virtual int32_t ParagraphTopOnPage(const TParagraph& par, int32_t pageIndex) = 0;
    // Pixels per inch of the screen.
    virtual int32_t ScreenResolution() const = 0;
    // The registry of embedded-object classes.
    virtual IWPObjectRegistry& Registry() = 0;
    // Brackets a change so that it is undone as one step.
    virtual void BeginUndoGroup() { }
    virtual void EndUndoGroup() { }
};

// The cursor as the object operations see it; the cursor plugs in through
// TWPRTFDataCollection::SetObjectCursor.
class IWPObjectCursor {
public:
    virtual ~IWPObjectCursor() = default;
    // Deletes the selection and answers the caret's paragraph and position; False when the
    // caret has no paragraph.
    virtual bool PrepareInsertion(TParagraph*& par, int32_t& position) = 0;
    virtual void SetCursor(TParagraph& par, int32_t position) = 0;
    // The attribute word the cursor writes with.
    virtual uint32_t WritingAttrWord() = 0;
    // The text object at the caret; nil when there is none.
    virtual TWPTextObj* CursorObject() = 0;
};

// The laid-out pages as the object operations see them; the layout plugs in through
// TWPRTFDataCollection::SetObjectLayout. Positions are pixels at the screen resolution.
class IWPObjectLayout {
public:
    virtual ~IWPObjectLayout() = default;
    // The body paragraph at y of a page (the last page when the index lies beyond the pages)
    // and the y of its top there; nil when nothing is laid out there.
    virtual TParagraph* ParagraphAtPageY(int32_t pageIndex, int32_t y, int32_t& parTop) = 0;
    // The top of a paragraph on a page.
    virtual int32_t ParagraphTopOnPage(const TParagraph& par, int32_t pageIndex) = 0;
};

class TWPObjectEnv {
public:
    explicit TWPObjectEnv(IWPObjectEnvHost& host) : host_(host) { }

    // Defaults of inserted objects.
    bool KeepSourceGraphic = false;
    uint8_t DefaultWrap = 0;
    int32_t DefaultRelX = 0;
    int32_t DefaultRelY = 0;
    int32_t DefaultPositionMode = 0;

    // Fills the list with every text object of the document; returns the count.
    int32_t CollectTextObjects();
    TWPTextObj* GetCollectedObject(int32_t index) const;

    // The opening marker of a pair of a kind in types (bit n = kind n) around the position,
    // with the positions of both markers; nil and cleared positions when none.
    TWPTextObj* FindEnclosingPair(TParagraph* par, int32_t position, TParagraph*& startPar, int32_t& startPos,
                                  TParagraph*& endPar, int32_t& endPos, uint16_t types);
    // From a marker to its partner; False when the position holds no marker or it has none.
    bool FindMatchingMarker(TParagraph*& par, int32_t& position);

    void ResizeTextObject(TWPTextObj& object, int32_t width, int32_t height);
    // Moves the object's placeholder within its paragraph or into another one (nil = its own).
    bool MoveTextObject(TWPTextObj& object, TParagraph* par, int32_t position);
    // Places the object at pixel x, y of a page; without a paragraph the one at y is taken.
    bool MoveObjectToPagePos(TWPTextObj& object, TParagraph* par, uint8_t wrap, int32_t y, int32_t x,
                             int32_t pageIndex);
    void SetObjectPositionMode(TWPTextObj& object, int32_t mode, uint8_t wrap);

    // Wraps a graphic in a new embedded object; a size of 0 is taken from the graphic (twips).
    // The source is freed unless keepSource is set; when no object can be made it stays with
    // the caller and the result is False.
    bool CreateObjectForGraphic(bool keepSource, std::unique_ptr<IWPGraphic>& source, int32_t& height, int32_t& width,
                                std::shared_ptr<IWPEmbeddedObject>& object);
    // Inserts an image at the cursor for an embedded object (a size of 0 is the object's own);
    // nil when nothing was inserted.
    TWPTextObj* InsertObject(std::shared_ptr<IWPEmbeddedObject> object, int32_t width, const std::string& sourceText,
                             const std::string& name, int32_t height);
    // The same for a graphic; when no object can be made for it nothing is inserted, nil is
    // returned and the caller keeps its graphic.
    TWPTextObj* InsertGraphic(std::unique_ptr<IWPGraphic>& graphic, int32_t width, const std::string& sourceText,
                              const std::string& name, int32_t height);
    // Inserts an object by class name at a position of a paragraph, or at the cursor when par
    // is nil: "TWPOHorzLine" a horizontal line, "" or "TWPTextObj" a plain object, any other
    // name an image of an embedded object of that class. kind 1 makes an opening marker, 2 a
    // closing one. Nil when no class is registered for the name.
    TWPTextObj* InsertObjectByClassName(const std::string& className, int32_t width, int32_t position, TParagraph* par,
                                        int32_t kind, int32_t height);
    // Inserts an image for the embedded object at the cursor, positioned relative to its
    // paragraph; nil when there is no place for it.
    TWPTextObj* InsertPositionedObject(std::shared_ptr<IWPEmbeddedObject> object);
    // Inserts a new object (paired: a marker, endTag: its closing one) at the cursor.
    TWPTextObj* InsertTextObjAtCursor(uint8_t type, bool paired, bool endTag);

private:
    IWPObjectEnvHost& host_;
    std::vector<TWPTextObj*> collected_;
};

}  // namespace ov
