// Stand-ins for what text objects borrow from outside the model: graphics, embedded objects,
// the registry of embedded-object classes and the measuring environment.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/model/embedded_object_hooks.h"
#include "engine/model/rtf_props.h"

namespace ov::test {

// A graphic of a kind and a size in pixels.
struct FakeGraphic : IWPGraphic {
    explicit FakeGraphic(TKind kind, int32_t w = 10, int32_t h = 20) : kind(kind), w(w), h(h) { }
    TKind Kind() const override { return kind; }
    int32_t PixelWidth() const override { return w; }
    int32_t PixelHeight() const override { return h; }
    TKind kind;
    int32_t w, h;
};

// An embedded object that reports a fixed class, kind and graphic; a graphic given to it sets
// its size at 15 twips per pixel.
struct FakeEmbedded : IWPEmbeddedObject {
    explicit FakeEmbedded(std::string cls, int32_t kind = 0) : FakeEmbedded(cls, kind, cls == "BMP") { }
    FakeEmbedded(std::string cls, int32_t kind, bool bitmap) : cls(std::move(cls)), kind(kind), bitmap(bitmap) { }
    std::string ClassName() const override { return cls; }
    int32_t ObjectKind() const override { return kind; }
    bool HasBitmapGraphic() const override { return bitmap; }
    std::shared_ptr<IWPEmbeddedObject> Clone(TWPRTFDataCollection* target) const override
    {
        auto copy = std::make_shared<FakeEmbedded>(cls, kind, bitmap);
        copy->document = target;
        return copy;
    }
    int32_t WidthTW() const override { return width; }
    int32_t HeightTW() const override { return height; }
    void SetSizeTW(int32_t w, int32_t h) override
    {
        width = w;
        height = h;
    }
    std::string ObjName() const override { return name; }
    std::string StreamName() const override { return stream; }
    void SetGraphic(const IWPGraphic& graphic) override
    {
        hasGraphic = true;
        width = graphic.PixelWidth() * 15;
        height = graphic.PixelHeight() * 15;
    }
    // Accepts bytes that start with the class name and takes the rest as the object's name.
    bool LoadFromObjectStream(std::string_view bytes, bool autoName) override
    {
        if (bytes.substr(0, cls.size()) != cls) return false;
        name = std::string(bytes.substr(cls.size()));
        askedForName = autoName;
        return true;
    }
    std::string cls;
    int32_t kind;
    bool bitmap;
    TWPRTFDataCollection* document = nullptr;
    int32_t width = 0, height = 0;
    std::string name, stream;
    bool hasGraphic = false;
    bool askedForName = false;
};

// Knows the classes it was given, or every class while knowsAll is set; lists what it was
// asked for.
struct FakeRegistry : IWPObjectRegistry {
    std::shared_ptr<IWPEmbeddedObject> CreateObject(const std::string& name, TWPRTFDataCollection* target) override
    {
        asked.push_back(name);
        bool known = knowsAll;
        for (const std::string& c : classes) known = known || c == name;
        if (!known) return nullptr;
        auto object = std::make_shared<FakeEmbedded>(name);
        object->document = target;
        return object;
    }
    std::vector<std::string> classes;
    bool knowsAll = false;
    std::vector<std::string> asked;
};

// Resolutions of a screen and a reference device.
struct FakeResolutions : IWPMeasureEnvironment {
    FakeResolutions(int32_t screen, int32_t x, int32_t y) : screen(screen), x(x), y(y) { }
    int32_t ScreenResolution() const override { return screen; }
    int32_t ReferenceResolutionX() const override { return x; }
    int32_t ReferenceResolutionY() const override { return y; }
    int32_t screen, x, y;
};

}  // namespace ov::test
