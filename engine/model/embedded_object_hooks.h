// IWPEmbeddedObject: what a text object needs of the picture or shape it shows.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace ov {

class TWPRTFProps;

// A picture or control handed to the editor for insertion. Implemented over the graphic
// classes of platform/gfx by the embedded-object layer (TWPObject).
class IWPGraphic {
public:
    enum TKind : uint8_t { gkBitmap, gkMetafile, gkOther, gkControl };
    virtual ~IWPGraphic() = default;
    virtual TKind Kind() const = 0;
    virtual int32_t PixelWidth() const = 0;
    virtual int32_t PixelHeight() const = 0;
};

// An embedded object (image, shape, text box) held by an image text object. Implemented by
// TWPObject and its image and shape classes, which also keep the document's object list;
// text objects of one document share an object, text objects of different documents each
// hold their own copy.
class IWPEmbeddedObject {
public:
    virtual ~IWPEmbeddedObject() = default;
    // The class name the object was registered under ("TWPOImage", "TWPORTFTextBox", ...).
    virtual std::string ClassName() const = 0;
    // The kind the object reports of itself (0 for a plain object).
    virtual int32_t ObjectKind() const = 0;
    virtual bool HasBitmapGraphic() const = 0;
    // A copy of the same class for another document.
    virtual std::shared_ptr<IWPEmbeddedObject> Clone(TWPRTFProps* document) const = 0;
};

}  // namespace ov
