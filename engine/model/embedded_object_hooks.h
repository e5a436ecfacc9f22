// IWPEmbeddedObject, IWPGraphic, IWPObjectRegistry: what text objects need of embedded objects.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace ov {

class TWPRTFDataCollection;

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
    // A copy of the same class for another document (nil: a copy without a document).
    virtual std::shared_ptr<IWPEmbeddedObject> Clone(TWPRTFDataCollection* document) const = 0;
    // Size in twips.
    virtual int32_t WidthTW() const = 0;
    virtual int32_t HeightTW() const = 0;
    virtual void SetSizeTW(int32_t width, int32_t height) = 0;
    virtual std::string ObjName() const = 0;
    virtual std::string StreamName() const = 0;
    // Takes a copy of the graphic and its size.
    virtual void SetGraphic(const IWPGraphic& graphic) = 0;
    // Reads the object stream; autoName asks for a generated name. False when the bytes hold
    // no object of this class.
    virtual bool LoadFromObjectStream(std::string_view bytes, bool autoName) = 0;
};

// The registry of embedded-object classes. Implemented by the global environment, where
// the image and shape classes register themselves.
class IWPObjectRegistry {
public:
    virtual ~IWPObjectRegistry() = default;
    // A new object of the class registered for a class, type or format name, belonging to the
    // document (which may be nil); nil when no class is registered or the class fails.
    virtual std::shared_ptr<IWPEmbeddedObject> CreateObject(const std::string& name,
                                                            TWPRTFDataCollection* document) = 0;
};

}  // namespace ov
