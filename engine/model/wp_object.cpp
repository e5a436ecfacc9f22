// TWPObject: the base of embedded objects, its property form and the object stream.
#include "engine/model/wp_object.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/model/data_collection.h"
#include "engine/model/engine_tables.h"
#include "engine/model/object_properties.h"
#include "engine/model/text_header.h"
#include "platform/core/exception.h"
#include "platform/core/unicode.h"

namespace ov {

namespace {

// Turns embedded objects into bytes and back, and copies and measures them. SaveToObjectStream
// writes a class name record, the property list, a 4-byte format code and the graphic data;
// LoadFromObjectStream and LoadObjectFromStream read those parts in the same order, handing one
// position from step to step. Assign and Clone pass through the same property and graphic forms,
// so a property left out of WriteProperties or ReadProperty is lost in copies as well as in
// streams. The names below are indexed by TWPObjectWriteRTFMode and must keep the order of that
// enum.
const char* const kWriteRTFModeNames[] = {"wobAutomatic", "wobOnlyStandard", "wobOnlyRTF", "wobBoth"};

}  // namespace

TWPObject::TWPObject(TWPRTFDataCollection* rtfData) : RTFData(rtfData)
{
}

TWPObject::~TWPObject() = default;

void TWPObject::SetSizeTW(int32_t width, int32_t height)
{
    widthTW_ = width;
    heightTW_ = height;
}

bool TWPObject::SupportsFormat(std::string_view name) const
{
    return SameAscii(name, ClassName());
}

std::shared_ptr<TWPObject> TWPObject::CreateSame(TWPRTFDataCollection* document) const
{
    return std::make_shared<TWPObject>(document);
}

std::shared_ptr<TWPObject> TWPODummyObject::CreateSame(TWPRTFDataCollection* document) const
{
    auto copy = std::make_shared<TWPODummyObject>(document);
    copy->SetClassName(className_);
    return copy;
}

std::shared_ptr<TWPObject> TWPTempSaveTextObjHelper::CreateSame(TWPRTFDataCollection* document) const
{
    return std::make_shared<TWPTempSaveTextObjHelper>(document);
}

// CreateSame decides the class of the copy, so a derived class that does not override it is cloned
// as a plain TWPObject. A null document keeps the copy in the source's document.
std::shared_ptr<IWPEmbeddedObject> TWPObject::Clone(TWPRTFDataCollection* document) const
{
    std::shared_ptr<TWPObject> copy = CreateSame(document ? document : RTFData);
    copy->Assign(*this);
    return copy;
}

void TWPObject::Assign(const TWPObject& source)
{
    if (&source == this) return;
    std::string properties;
    source.SaveToStream(properties);
    size_t position = 0;
    LoadFromStream(properties, position);
    std::string data;
    if (source.SaveGraphicToStream(data)) {
        // The format name is set first, so that LoadGraphicFromStream can already see the source's
        // format. When the source has no graphic, this object keeps its own format name and
        // graphic.
        FormatName = source.FormatName;
        LoadGraphicFromStream(data);
    }
}

// --- properties ---

void TWPObject::SaveToStream(std::string& out) const
{
    TWPPropertyWriter writer(out);
    WriteProperties(writer);
    // The end mark is what stops NextProperty on reading; without it the format code that follows
    // in an object stream would be taken for a property.
    writer.WriteListEnd();
}

void TWPObject::WriteProperties(TWPPropertyWriter& writer) const
{
    writer.WriteString("StreamName", streamName_);
    writer.WriteString("Extra", Extra);
    writer.WriteString("CustomHTMLWriteAttribute", CustomHTMLWriteAttribute);
    writer.WriteString("ObjName", objName_);
    writer.WriteInteger("ObjTag", ObjTag);
    writer.WriteBoolean("UsePageWidth", UsePageWidth);
    writer.WriteInteger("WidthTW", widthTW_);
    writer.WriteInteger("HeightTW", heightTW_);
    // The default mode takes no space in the stream; a newly made object that finds no such
    // property already has wobAutomatic.
    if (WriteRTFMode != wobAutomatic) writer.WriteIdent("WriteRTFMode", kWriteRTFModeNames[WriteRTFMode]);
}

void TWPObject::LoadFromStream(std::string_view bytes, size_t& position)
{
    // The value is read for each name, known or not, so the reader stands at the next property
    // even after one that ReadProperty refuses.
    TWPPropertyReader reader(bytes, position);
    std::string name;
    while (reader.NextProperty(name)) ReadProperty(name, reader.ReadValue());
    position = reader.Position();
}

bool TWPObject::ReadProperty(const std::string& name, const TWPPropertyValue& v)
{
    // A value of another type than the property's is skipped, like an unknown property.
    auto integer = [&](int32_t& field) {
        // A stored 3000000000 becomes 2147483647; a bare cast would turn it negative.
        if (v.IsInteger()) field = int32_t(std::clamp<int64_t>(v.Integer, INT32_MIN, INT32_MAX));
        return true;
    };
    auto text = [&](std::string& field) {
        if (v.IsText()) field = v.Text;
        return true;
    };
    if (SameAscii(name, "StreamName")) return text(streamName_);
    if (SameAscii(name, "Extra")) return text(Extra);
    if (SameAscii(name, "CustomHTMLWriteAttribute")) return text(CustomHTMLWriteAttribute);
    if (SameAscii(name, "ObjName")) return text(objName_);
    if (SameAscii(name, "ObjTag")) return integer(ObjTag);
    if (SameAscii(name, "WidthTW")) return integer(widthTW_);
    if (SameAscii(name, "HeightTW")) return integer(heightTW_);
    if (SameAscii(name, "UsePageWidth")) {
        if (v.Type == vaTrue || v.Type == vaFalse) UsePageWidth = v.Type == vaTrue;
        return true;
    }
    if (SameAscii(name, "WriteRTFMode")) {
        if (v.Type == vaIdent)
            for (int i = 0; i < 4; ++i)
                if (SameAscii(v.Text, kWriteRTFModeNames[i])) WriteRTFMode = TWPObjectWriteRTFMode(i);
        return true;
    }
    return false;
}

// --- sizes and files ---

void TWPObject::GetGraphicSizeTW(int32_t& width, int32_t& height) const
{
    width = height = 0;
    int32_t pw = 0, ph = 0;
    if (!GetGraphicPixelSize(pw, ph)) return;
    // Without a document, or with a resolution that is not positive, 96 pixels count as an inch,
    // which also keeps the divisor above zero: 96 pixels give 1440 twips.
    int32_t ppi = RTFData && RTFData->ScreenPixelsPerInch > 0 ? RTFData->ScreenPixelsPerInch : 96;
    width = MulDiv(pw, 1440, ppi);
    height = MulDiv(ph, 1440, ppi);
    if (!RTFData || width < 1 || height < 1) return;
    TTextHeader& page = RTFData->Header();
    int32_t areaW = page.PageWidth() - page.LeftMargin() - page.RightMargin();
    int32_t areaH = page.PageHeight() - page.TopMargin() - page.BottomMargin();
    // A page without a text area gives no measure to fit: the picture keeps its size.
    if (areaW < 1 || areaH < 1) return;
    float fx = float(areaW) / float(width);
    float fy = float(areaH) / float(height);
    if (fx >= 1 && fy >= 1) return;
    // The smaller factor makes both sides fit and keeps the proportions; the test before it means
    // a picture is only ever shrunk. For 1920 x 1080 pixels at 96 per inch the size is 28800 x
    // 16200 twips; in a text area of 9026 x 13958 the factors are about 0.313 and 0.862, and the
    // result is 9026 x 5077.
    float f = std::min(fx, fy);
    width = int32_t(std::nearbyint(double(width) * f));
    height = int32_t(std::nearbyint(double(height) * f));
}

int32_t TWPObject::GraphicWidthTW() const
{
    int32_t w = 0, h = 0;
    GetGraphicSizeTW(w, h);
    return w;
}

int32_t TWPObject::GraphicHeightTW() const
{
    int32_t w = 0, h = 0;
    GetGraphicSizeTW(w, h);
    return h;
}

bool TWPObject::LoadFromFile(const std::string& fileName)
{
    size_t slash = fileName.find_last_of("/\\");
    size_t dot = fileName.find_last_of('.');
    // A dot before the last slash belongs to a folder: "pics.old/photo" has no extension, while
    // "photo.png" gives "png". The name is set before loading and stays changed when the file
    // cannot be opened.
    FormatName = (dot == std::string::npos || (slash != std::string::npos && dot < slash)) ? std::string()
                                                                                           : fileName.substr(dot + 1);
    std::ifstream file(fileName, std::ios::binary);
    if (!file) throw EFOpenError("Cannot open file \"" + fileName + "\"");
    std::string data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    bool result = LoadGraphicFromStream(data);
    // One missing side replaces both, so a preset width without a height is not kept.
    if (widthTW_ == 0 || heightTW_ == 0) {
        widthTW_ = GraphicWidthTW();
        heightTW_ = GraphicHeightTW();
    }
    return result;
}

std::string TWPObject::SaveToFileUnique(const std::string& /*folder*/, const std::string& /*name*/,
                                        const std::string& /*numberFormat*/)
{
    return std::string();
}

std::string TWPObject::SaveToFileName(const std::string& fileName, const std::string& numberFormat)
{
    size_t slash = fileName.find_last_of("/\\");
    // The folder keeps its trailing separator: "out/pic.png" splits into "out/" and "pic.png".
    std::string folder = slash == std::string::npos ? std::string() : fileName.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
    return SaveToFileUnique(folder, name, numberFormat);
}

void TWPObject::AssignAutoName()
{
    int32_t counter = 0;
    std::string name;
    do {
        // The document's counter is raised for good, so the next object starts from a higher
        // number, and the loop goes on while a text block bears the name. Without a document there
        // is nothing to compare with: the loop runs once and gives "_AUTO_1".
        counter = RTFData ? ++RTFData->ObjectNameCounter : counter + 1;
        name = "_AUTO_" + std::to_string(counter);
    } while (RTFData && RTFData->FindBlockByName(name));
    objName_ = name;
}

// --- object stream ---

void WriteObjectClassName(std::string& out, std::string_view name)
{
    name = name.substr(0, kMaxObjectClassName);
    // The length counts the closing zero: "TWPObject" has 9 characters, so 10 is stored and the
    // record takes 14 bytes. The cut to 98 characters keeps the length at 99 or less, under the
    // limit of the reader.
    uint16_t length = uint16_t(name.size() + 1);
    out.push_back(char(kObjectStreamMarker & 0xFF));
    out.push_back(char(kObjectStreamMarker >> 8));
    out.push_back(char(length & 0xFF));
    out.push_back(char(length >> 8));
    out.append(name);
    out.push_back('\0');
}

std::string ReadObjectClassName(std::string_view bytes, size_t& position)
{
    // The first test guards the subtraction, which is unsigned and would wrap for a position past
    // the end.
    if (position > bytes.size() || bytes.size() - position < 4) return std::string();
    auto at = [&](size_t i) { return uint16_t(uint8_t(bytes[position + i])); };
    uint16_t marker = uint16_t(at(0) | at(1) << 8);
    uint16_t length = uint16_t(at(2) | at(3) << 8);
    // A refused record leaves the position where it was.
    if (marker != kObjectStreamMarker || length >= 100 || length == 0) return std::string();
    if (bytes.size() - position - 4 < length) return std::string();
    std::string name(bytes.substr(position + 4, length - 1));
    position += 4 + length;
    return name;
}

void TWPObject::SaveToObjectStream(std::string& out, bool writerEmbeds)
{
    BeforeSave();
    WriteObjectClassName(out, ClassName());
    SaveToStream(out);
    // A linked object is stored without its data unless the document or the writer asks for it;
    // the zero format code tells the loader to go by the stream name.
    if (!streamName_.empty() && !(RTFData && RTFData->EmbedLinkedObjects) && !writerEmbeds) {
        out.append(4, '\0');
        AfterSave();
        return;
    }
    FormatName = GetFormatName();
    // Three characters at most fit the code, so "JPEG" is stored as "JPE" and that is what the
    // loader puts in FormatName. An empty name would read back as no data.
    std::string code = FormatName.substr(0, 3);
    code.resize(4, '\0');
    out += code;
    SavingData = true;
    try {
        SaveGraphicToStream(out);
    } catch (...) {
        SavingData = false;
        throw;
    }
    SavingData = false;
    AfterSave();
}

bool TWPObject::LoadFromObjectStream(std::string_view bytes, bool autoName)
{
    BeforeLoad();
    size_t position = 0;
    std::string stored = ReadObjectClassName(bytes, position);
    if (stored.empty() || !SameAscii(stored, ClassName())) return false;
    try {
        LoadFromStream(bytes, position);
        // The new name comes after the properties, which would overwrite it with the stored one,
        // and before the data, so that a handler asked for linked data sees it.
        if (autoName) AssignAutoName();
        LoadDataAfterProperties(bytes, position);
    } catch (const Exception&) {
        // A damaged stream or picture: what was read stays, the object holds no data.
        return false;
    }
    return true;
}

void TWPObject::LoadDataAfterProperties(std::string_view bytes, size_t position)
{
    if (position > bytes.size() || bytes.size() - position < 4)
        throw EReadError("The object stream ends before its format code");
    std::string_view code = bytes.substr(position, 4);
    std::string format;
    for (size_t i = 0; i < 3 && code[i] != '\0'; ++i) format.push_back(code[i]);
    position += 4;
    if (!format.empty()) {
        FormatName = format;
        LoadGraphicFromStream(bytes.substr(position));
        DataLoaded = true;
        return;
    }
    if (streamName_.empty() || (RTFData && RTFData->EmbedLinkedObjects)) {
        DataLoaded = true;
        return;
    }
    // The guard stops a handler that loads this same object again from being called inside its own
    // call. It is cleared on an exception too, otherwise the object could not ask again.
    if (DataLoaded || loadingGuard_ || !RTFData || !RTFData->OnRequestObjectData) return;
    loadingGuard_ = true;
    try {
        bool loaded = DataLoaded;
        RTFData->OnRequestObjectData(*this, streamName_, loaded);
        DataLoaded = loaded;
    } catch (...) {
        loadingGuard_ = false;
        throw;
    }
    loadingGuard_ = false;
}

std::shared_ptr<TWPObject> LoadObjectFromStream(TWPRTFDataCollection* document, IWPObjectRegistry& registry,
                                                std::string_view bytes, TWPLoadedObjectInfo& info)
{
    size_t position = 0;
    std::string name = ReadObjectClassName(bytes, position);
    if (name.empty()) return nullptr;
    if (name == "TWPOHorzLine") {
        auto dummy = std::make_shared<TWPODummyObject>(document);
        dummy->SetClassName(name);
        dummy->SetObjName(name);
        info.Name = name;
        return dummy;
    }
    std::shared_ptr<IWPEmbeddedObject> made = registry.CreateObject(name, document);
    if (!made && (SameAscii(name, "TWPOJpgImage") || SameAscii(name, "TWPOGifImage")))
        made = registry.CreateObject("JPEG", document);
    auto object = std::dynamic_pointer_cast<TWPObject>(made);
    if (!object) return nullptr;
    // The document has to be set before the data is read, since the choice between embedded and
    // linked data depends on it.
    object->RTFData = document;
    object->LoadFromStream(bytes, position);
    // Filled before the data is loaded, so the caller has these values even when the data part
    // throws; unlike LoadFromObjectStream, exceptions are passed on here.
    info.Tag = object->ObjTag;
    info.Name = object->ObjName();
    info.Width = object->WidthTW();
    info.Height = object->HeightTW();
    object->LoadDataAfterProperties(bytes, position);
    return object;
}

}  // namespace ov
