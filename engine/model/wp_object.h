// TWPObject: the base of the embedded objects (pictures, shapes) that image text objects
// hold, with the object stream in which documents, the clipboard and undo keep them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/model/embedded_object_hooks.h"

namespace ov {

class TWPRTFDataCollection;
class TCanvas;
class TWPTextObj;
class TWPPropertyWriter;
struct TWPPropertyValue;
struct TRect;

enum TWPObjectWriteRTFMode : uint8_t { wobAutomatic, wobOnlyStandard, wobOnlyRTF, wobBoth };

// Where an object writes itself as RTF. Implemented by the format writers
// (TWPCustomTextWriter); every call answers False when the output refused bytes.
class IWPRTFOutput {
public:
    virtual ~IWPRTFOutput() = default;
    virtual bool WriteString(std::string_view bytes) = 0;
    virtual bool WriteInteger(int32_t value) = 0;
    // The bytes raw or as lower-case hexadecimal pairs without separators.
    virtual bool WriteBinaryBytes(std::string_view bytes, bool asHex) = 0;
    // The writer's option to store the data of linked pictures ("-alwaysembed,").
    virtual bool EmbedsLinkedImages() const = 0;
};

// The picture record that the RTF reader fills while it reads a picture group; the image
// object makes its picture from it.
struct TWPReadPictData {
    enum TKind : uint8_t { pkNone, pkWMF, pkEMF, pkDIB, pkDDB, pkJPEG, pkPNG };
    TKind Kind = pkNone;
    std::string Data;  // the picture's bytes as read
    std::string Name;  // a linked file (INCLUDEPICTURE); empty for data
    int32_t MapMode = 0;  // of a Windows metafile
    int32_t PicW = 0, PicH = 0;  // pixels, or hundredths of a millimetre for a metafile
    int32_t GoalW = 0, GoalH = 0;  // twips
    int32_t ScaleX = 100, ScaleY = 100;  // percent
    int32_t CropL = 0, CropT = 0, CropR = 0, CropB = 0;  // twips
    int32_t BitsPerPixel = 0, Planes = 1, WidthBytes = 0;  // of a bitmap
    void Clear() { *this = TWPReadPictData(); }
};

// Modes of painting an object (TWPTextObjectPaintModes).
namespace wppaintobj {
inline constexpr uint32_t InEditor = 1;
inline constexpr uint32_t InInactiveLayer = 2;
inline constexpr uint32_t DestIsPDF = 4;
}  // namespace wppaintobj

// Object stream: marker 0x0E11 (2 bytes), L = class name length + 1 (2 bytes), the class
// name (at most 98 characters) and a zero byte, the published properties in the binary
// property form (object_properties.h), a 4-byte format code (the first three characters of
// the format name and a zero byte, or four zero bytes when no data follows), then the
// graphic data to the end. Integers little-endian.
inline constexpr uint16_t kObjectStreamMarker = 0x0E11;
inline constexpr size_t kMaxObjectClassName = 98;

class TWPObject : public IWPEmbeddedObject {
public:
    explicit TWPObject(TWPRTFDataCollection* rtfData);
    ~TWPObject() override;
    TWPObject(const TWPObject&) = delete;
    TWPObject& operator=(const TWPObject&) = delete;

    // --- published properties (those not below are reached through IWPEmbeddedObject) ---
    void SetStreamName(std::string name) { streamName_ = std::move(name); }
    void SetObjName(std::string name) { objName_ = std::move(name); }
    std::string Extra;
    std::string CustomHTMLWriteAttribute;
    int32_t ObjTag = 0;
    bool UsePageWidth = false;
    TWPObjectWriteRTFMode WriteRTFMode = wobAutomatic;

    // --- state ---
    TWPRTFDataCollection* RTFData;
    std::string FormatName;  // of the stored graphic: "PNG", "JPG", "BMP", "EMF"...
    bool DataLoaded = false;
    bool SavingData = false;
    bool PainterFlag = false;

    // --- IWPEmbeddedObject ---
    std::string ClassName() const override { return "TWPObject"; }
    int32_t ObjectKind() const override { return 0; }
    bool HasBitmapGraphic() const override { return false; }
    std::shared_ptr<IWPEmbeddedObject> Clone(TWPRTFDataCollection* document) const override;
    int32_t WidthTW() const override { return widthTW_; }
    int32_t HeightTW() const override { return heightTW_; }
    void SetSizeTW(int32_t width, int32_t height) override;
    std::string ObjName() const override { return objName_; }
    std::string StreamName() const override { return streamName_; }
    void SetGraphic(const IWPGraphic& /*graphic*/) override { }
    bool LoadFromObjectStream(std::string_view bytes, bool autoName) override;

    // --- what a concrete class changes ---
    virtual void BeforeLoad() { }
    virtual std::string GetFormatName() const { return "???"; }
    virtual void BeforeSave() { }
    virtual void AfterSave() { }
    // The published properties in the binary property form, ended by a zero byte. Reading
    // skips what it does not know; EReadError when the bytes end inside the list.
    void LoadFromStream(std::string_view bytes, size_t& position);
    void SaveToStream(std::string& out) const;
    // The class's own properties; a class adds its own to those of its base. ReadProperty
    // answers False for a name it does not know.
    virtual void WriteProperties(TWPPropertyWriter& writer) const;
    virtual bool ReadProperty(const std::string& name, const TWPPropertyValue& value);
    // The class, type or format names the class handles: its class name, ignoring case.
    virtual bool SupportsFormat(std::string_view name) const;
    // A new object of the same class for the document.
    virtual std::shared_ptr<TWPObject> CreateSame(TWPRTFDataCollection* document) const;
    virtual void ConvertToJPEG() { }
    // Draws the object into the rectangle (logical units of the canvas).
    virtual void Paint(TCanvas& /*canvas*/, const TRect& /*rect*/, uint32_t /*modes*/, const TWPTextObj* /*textObject*/)
    {
    }
    virtual void SetPainterFlag(bool on) { PainterFlag = on; }
    virtual bool IsPicture() const { return false; }
    // The graphic data as the object stream holds it after the format code.
    virtual bool LoadGraphicFromStream(std::string_view /*bytes*/) { return false; }
    virtual bool SaveGraphicToStream(std::string& /*out*/) const { return false; }
    // The size of the graphic in pixels; False without one.
    virtual bool GetGraphicPixelSize(int32_t& /*width*/, int32_t& /*height*/) const { return false; }
    // Saves the picture into the folder under a new name made from the name and a counter
    // formatted by numberFormat; the path of the file written, empty when nothing was.
    virtual std::string SaveToFileUnique(const std::string& folder, const std::string& name,
                                         const std::string& numberFormat);
    virtual bool LoadFromRTFData(const TWPReadPictData& /*data*/) { return false; }
    // Writes the object as RTF for its text object (which may be nil); saveOptions are the
    // writer's save option word. False when nothing was written.
    virtual bool WriteRTF(IWPRTFOutput& /*output*/, const TWPTextObj* /*textObject*/, bool /*binary*/,
                          uint32_t /*saveOptions*/)
    {
        return false;
    }

    // --- operations ---
    // Copies the properties and the graphic data of another object through the object's
    // own forms.
    void Assign(const TWPObject& source);
    // The graphic's size in twips, made to fit the document's text area; 0 and 0 without.
    void GetGraphicSizeTW(int32_t& width, int32_t& height) const;
    int32_t GraphicWidthTW() const;
    int32_t GraphicHeightTW() const;
    // Reads a picture file: the format name is the file's extension. A size of 0 is taken
    // from the graphic.
    bool LoadFromFile(const std::string& fileName);
    std::string SaveToFileName(const std::string& fileName, const std::string& numberFormat);
    // "_AUTO_" and the document's next counter value not used as a text block name.
    void AssignAutoName();
    // writerEmbeds: the writer asks for the data of linked pictures.
    void SaveToObjectStream(std::string& out, bool writerEmbeds);
    // The format code and the data that follow the properties at position, then the object
    // counts as loaded (or asks the document for linked data).
    void LoadDataAfterProperties(std::string_view bytes, size_t position);

private:
    std::string streamName_;
    std::string objName_;
    int32_t widthTW_ = 0;
    int32_t heightTW_ = 0;
    bool loadingGuard_ = false;
};

// Stands for an object whose class is not available (a horizontal line read from a stream).
class TWPODummyObject : public TWPObject {
public:
    using TWPObject::TWPObject;
    std::string ClassName() const override { return className_.empty() ? "TWPODummyObject" : className_; }
    void SetClassName(std::string name) { className_ = std::move(name); }
    std::shared_ptr<TWPObject> CreateSame(TWPRTFDataCollection* document) const override;

private:
    std::string className_;
};

// Carries a text object's data through the RTF reader and writer.
class TWPTempSaveTextObjHelper : public TWPObject {
public:
    using TWPObject::TWPObject;
    std::string ClassName() const override { return "TWPTempSaveTextObjHelper"; }
    std::shared_ptr<TWPObject> CreateSame(TWPRTFDataCollection* document) const override;
};

// The class name of the record at position (moved past it); empty for another marker or a
// length of 100 or more, and when the bytes end inside the record.
std::string ReadObjectClassName(std::string_view bytes, size_t& position);
// The record for a class name, cut to its first 98 characters.
void WriteObjectClassName(std::string& out, std::string_view name);

// What LoadObjectFromStream read of an object.
struct TWPLoadedObjectInfo {
    int32_t Tag = 0;
    std::string Name;
    int32_t Width = 0;
    int32_t Height = 0;
};

// Makes the object an object stream holds: by its class name through the registry (a JPEG
// class for the old JPEG and GIF class names), a stand-in for a horizontal line. Nil for
// no class name or no class; EReadError for a damaged stream.
std::shared_ptr<TWPObject> LoadObjectFromStream(TWPRTFDataCollection* document, IWPObjectRegistry& registry,
                                                std::string_view bytes, TWPLoadedObjectInfo& info);

}  // namespace ov
