// Tests of embedded objects: the property form, the object stream with linked and embedded
// data, loading by class name, automatic names, picture sizes on the page, damaged streams,
// and the number and colour texts of the HTML output.
#include "engine/model/wp_object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/model/colour_output.h"
#include "engine/model/data_collection.h"
#include "engine/model/object_properties.h"
#include "engine/model/text_header.h"
#include "platform/core/exception.h"

namespace ov {
namespace {

// An object with a picture of a size in pixels and some bytes of data in a format.
class TestPicture : public TWPObject {
public:
    using TWPObject::TWPObject;
    std::string ClassName() const override { return "TTestPicture"; }
    std::string GetFormatName() const override { return "PNG"; }
    std::shared_ptr<TWPObject> CreateSame(TWPRTFDataCollection* document) const override
    {
        return std::make_shared<TestPicture>(document);
    }
    bool LoadGraphicFromStream(std::string_view bytes) override
    {
        data = std::string(bytes);
        return true;
    }
    bool SaveGraphicToStream(std::string& out) const override
    {
        if (data.empty()) return false;
        out += data;
        return true;
    }
    bool GetGraphicPixelSize(int32_t& w, int32_t& h) const override
    {
        w = pixelWidth;
        h = pixelHeight;
        return w > 0;
    }
    std::string data;
    int32_t pixelWidth = 0, pixelHeight = 0;
};

// Makes the test picture, the base object and a JPEG class by name; lists what it was asked.
class TestRegistry : public IWPObjectRegistry {
public:
    std::shared_ptr<IWPEmbeddedObject> CreateObject(const std::string& name, TWPRTFDataCollection* document) override
    {
        asked.push_back(name);
        if (name == "TTestPicture" || name == "JPEG") return std::make_shared<TestPicture>(document);
        if (name == "TWPObject") return std::make_shared<TWPObject>(document);
        return nullptr;
    }
    std::vector<std::string> asked;
};

std::string Bytes(std::initializer_list<int> values)
{
    std::string out;
    for (int v : values) out.push_back(char(v));
    return out;
}

TEST(WPObjectTest, PropertiesRoundTripThroughTheObjectStream)
{
    TWPRTFDataCollection doc;
    TestPicture source(&doc);
    source.SetObjName("Zażółć gęślą jaźń");
    source.SetStreamName("obrazek.png");
    source.Extra = std::string(300, 'x');
    source.CustomHTMLWriteAttribute = "class=\"a\"";
    source.ObjTag = -70000;
    source.UsePageWidth = true;
    source.SetSizeTW(30000, -5);
    source.WriteRTFMode = wobBoth;
    source.data = std::string("\x89PNG\0\1\2", 7);
    std::string stream;
    source.SaveToObjectStream(stream, true);
    // The class-name record.
    EXPECT_EQ(stream.substr(0, 4), Bytes({0x11, 0x0E, 13, 0}));
    EXPECT_EQ(stream.substr(4, 13), std::string("TTestPicture\0", 13));
    EXPECT_EQ(stream.substr(stream.size() - 11), std::string("PNG\0\x89PNG\0\1\2", 11));

    TestPicture loaded(&doc);
    ASSERT_TRUE(loaded.LoadFromObjectStream(stream, false));
    EXPECT_EQ(loaded.ObjName(), "Zażółć gęślą jaźń");
    EXPECT_EQ(loaded.StreamName(), "obrazek.png");
    EXPECT_EQ(loaded.Extra, source.Extra);
    EXPECT_EQ(loaded.CustomHTMLWriteAttribute, "class=\"a\"");
    EXPECT_EQ(loaded.ObjTag, -70000);
    EXPECT_TRUE(loaded.UsePageWidth);
    EXPECT_EQ(loaded.WidthTW(), 30000);
    EXPECT_EQ(loaded.HeightTW(), -5);
    EXPECT_EQ(loaded.WriteRTFMode, wobBoth);
    EXPECT_EQ(loaded.FormatName, "PNG");
    EXPECT_EQ(loaded.data, source.data);
    EXPECT_TRUE(loaded.DataLoaded);

    // An object of another class does not take the stream.
    TWPObject other(&doc);
    EXPECT_FALSE(other.LoadFromObjectStream(stream, false));

    // A clone carries properties and data, on the same or on another document.
    TWPRTFDataCollection otherDoc;
    auto copy = std::dynamic_pointer_cast<TestPicture>(source.Clone(&otherDoc));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->RTFData, &otherDoc);
    EXPECT_EQ(copy->ObjName(), source.ObjName());
    EXPECT_EQ(copy->data, source.data);
    EXPECT_EQ(copy->FormatName, "PNG");
    EXPECT_EQ(std::dynamic_pointer_cast<TWPObject>(source.Clone(nullptr))->RTFData, &doc);
}

TEST(WPObjectTest, UnknownPropertiesAndValuesOfAnotherTypeAreSkipped)
{
    std::string stream;
    WriteObjectClassName(stream, "TWPObject");
    auto name = [&](const std::string& n) {
        stream.push_back(char(n.size()));
        stream += n;
    };
    name("Future");  // a list holding a collection holding an item with a nested list
    stream += Bytes({vaList, vaInt8, 5, vaCollection, vaInt8, 0, 1, 'P', vaList, vaTrue, vaNull, 0, 0, vaNull});
    name("Blob");
    stream += Bytes({vaBinary, 3, 0, 0, 0, 1, 2, 3});
    name("Flags");
    stream += Bytes({vaSet, 1, 'a', 2, 'b', 'c', 0});
    name("Ratio");
    stream += Bytes({vaExtended, 0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F});
    name("ObjTag");  // a text where a number belongs
    stream += Bytes({vaString, 2, 'n', 'o'});
    name("objname");  // names are matched without regard to case; a wide string
    stream += Bytes({vaWString, 3, 0, 0, 0, 0x4B, 0, 0x6F, 0, 0x7C, 0x01});
    name("HeightTW");
    stream += Bytes({vaInt32, 0x40, 0x42, 0x0F, 0});
    name("Extra");  // 8-bit text of the central European code page
    stream += Bytes({vaLString, 2, 0, 0, 0, 0xB9, 0x9F});
    stream += Bytes({0, 0, 0, 0, 0});  // end of list, no data
    TWPObject object(nullptr);
    ASSERT_TRUE(object.LoadFromObjectStream(stream, false));
    EXPECT_EQ(object.ObjTag, 0);
    EXPECT_EQ(object.ObjName(), "Koż");
    EXPECT_EQ(object.HeightTW(), 1000000);
    EXPECT_EQ(object.Extra, "ąź");
    EXPECT_TRUE(object.DataLoaded);
}

TEST(WPObjectTest, ClassNameRecords)
{
    std::string stream;
    WriteObjectClassName(stream, std::string(120, 'C'));
    EXPECT_EQ(stream.size(), 4u + 99u);
    EXPECT_EQ(uint8_t(stream[2]), 99);
    size_t position = 0;
    EXPECT_EQ(ReadObjectClassName(stream, position), std::string(98, 'C'));
    EXPECT_EQ(position, stream.size());
    struct Case {
        std::string bytes;
        const char* name;
    };
    const Case cases[] = {
        {Bytes({0x11, 0x0E, 3, 0, 'A', 'B', 0}), "AB"},
        {Bytes({0x12, 0x0E, 3, 0, 'A', 'B', 0}), ""},  // another marker
        {Bytes({0x11, 0x0E, 100, 0}) + std::string(100, 'A'), ""},  // too long
        {Bytes({0x11, 0x0E, 9, 0, 'A'}), ""},  // shorter than it says
        {Bytes({0x11, 0x0E}), ""},
        {Bytes({0x11, 0x0E, 0, 0}), ""},
    };
    for (const Case& k : cases) {
        size_t at = 0;
        EXPECT_EQ(ReadObjectClassName(k.bytes, at), k.name);
    }
}

TEST(WPObjectTest, LinkedDataIsAskedForOnceWhenNotEmbedded)
{
    TWPRTFDataCollection doc;
    int asked = 0;
    doc.OnRequestObjectData = [&](TWPObject& object, const std::string& streamName, bool& loaded) {
        ++asked;
        EXPECT_EQ(streamName, "C:\\obrazy\\kot.png");
        // Asking again from inside the event does not ask again.
        object.LoadDataAfterProperties(std::string(4, '\0'), 0);
        loaded = true;
    };
    TestPicture linked(&doc);
    linked.SetStreamName("C:\\obrazy\\kot.png");
    linked.data = "data";
    std::string stream;
    linked.SaveToObjectStream(stream, false);
    std::string properties;
    linked.SaveToStream(properties);
    EXPECT_EQ(stream.size(), 4u + 13u + properties.size() + 4u);
    EXPECT_EQ(stream.substr(stream.size() - 4), std::string(4, '\0'));

    TestRegistry registry;
    TWPLoadedObjectInfo info;
    auto loaded = LoadObjectFromStream(&doc, registry, stream, info);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(loaded->DataLoaded);
    loaded->LoadDataAfterProperties(std::string(4, '\0'), 0);  // loaded already: not asked again
    EXPECT_EQ(asked, 1);

    // With the document's embedding flag the data is written and nobody is asked.
    doc.EmbedLinkedObjects = true;
    stream.clear();
    linked.SaveToObjectStream(stream, false);
    EXPECT_EQ(stream.substr(stream.size() - 8), std::string("PNG\0data", 8));
    auto embedded = LoadObjectFromStream(&doc, registry, stream, info);
    EXPECT_EQ(std::dynamic_pointer_cast<TestPicture>(embedded)->data, "data");
    EXPECT_EQ(asked, 1);
}

TEST(WPObjectTest, LoadingObjectsByClassName)
{
    TWPRTFDataCollection doc;
    TestRegistry registry;
    TWPLoadedObjectInfo info;
    TestPicture picture(&doc);
    picture.ObjTag = 7;
    picture.SetObjName("kot");
    picture.SetSizeTW(1440, 720);
    std::string stream;
    picture.SaveToObjectStream(stream, false);

    auto object = LoadObjectFromStream(&doc, registry, stream, info);
    ASSERT_TRUE(object);
    EXPECT_EQ(object->ClassName(), "TTestPicture");
    EXPECT_EQ(object->RTFData, &doc);
    EXPECT_EQ(info.Tag, 7);
    EXPECT_EQ(info.Name, "kot");
    EXPECT_EQ(info.Width, 1440);
    EXPECT_EQ(info.Height, 720);

    // Old JPEG and GIF class names fall back to the class registered for "JPEG".
    std::string old;
    WriteObjectClassName(old, "TWPOJpgImage");
    old += std::string(1, '\0') + std::string(4, '\0');
    registry.asked.clear();
    ASSERT_TRUE(LoadObjectFromStream(&doc, registry, old, info));
    EXPECT_EQ(registry.asked, (std::vector<std::string> {"TWPOJpgImage", "JPEG"}));

    // A horizontal line is a stand-in of that name and nothing more is read.
    std::string line;
    WriteObjectClassName(line, "TWPOHorzLine");
    auto dummy = LoadObjectFromStream(&doc, registry, line, info);
    ASSERT_TRUE(dummy);
    EXPECT_TRUE(std::dynamic_pointer_cast<TWPODummyObject>(dummy));
    EXPECT_EQ(dummy->ClassName(), "TWPOHorzLine");
    EXPECT_EQ(dummy->ObjName(), "TWPOHorzLine");

    // Another marker, an unknown class: no object.
    std::string wrong = stream;
    wrong[0] = 0x12;
    EXPECT_EQ(LoadObjectFromStream(&doc, registry, wrong, info), nullptr);
    std::string unknown;
    WriteObjectClassName(unknown, "TWPOUnknown");
    EXPECT_EQ(LoadObjectFromStream(&doc, registry, unknown, info), nullptr);
}

TEST(WPObjectTest, DamagedStreamsFailClearly)
{
    TWPRTFDataCollection doc;
    TestRegistry registry;
    TestPicture picture(&doc);
    picture.SetObjName("Zażółć");
    picture.Extra = std::string(400, 'e');
    picture.data = "0123456789";
    std::string stream;
    picture.SaveToObjectStream(stream, true);
    std::string properties;
    picture.SaveToStream(properties);
    const size_t dataStart = 4 + 13 + properties.size() + 4;
    // Cut at every length: no object, or an EReadError, or (past the format code) an object
    // with what data there is.
    for (size_t n = 0; n < stream.size(); ++n) {
        std::string cut = stream.substr(0, n);
        TWPLoadedObjectInfo info;
        try {
            auto object = LoadObjectFromStream(&doc, registry, cut, info);
            if (n < 17) {
                EXPECT_EQ(object, nullptr) << n;
            }
            if (object) {
                EXPECT_GE(n, dataStart) << n;
                EXPECT_EQ(std::dynamic_pointer_cast<TestPicture>(object)->data,
                          stream.substr(dataStart, n - dataStart));
            }
        } catch (const EReadError& e) {
            EXPECT_GE(n, 17u) << n;
            EXPECT_LT(n, dataStart) << n;
            EXPECT_NE(std::string(e.what()), "");
        }
        TestPicture target(&doc);
        bool ok = target.LoadFromObjectStream(cut, false);
        EXPECT_EQ(ok, n >= dataStart) << n;
    }
    // Lengths far beyond the bytes, an unknown value type, nesting without end.
    auto withProperties = [](const std::string& list) {
        std::string s;
        WriteObjectClassName(s, "TTestPicture");
        return s + list;
    };
    const std::string damaged[] = {
        withProperties(Bytes({4, 'B', 'l', 'o', 'b', vaBinary, 0xFF, 0xFF, 0xFF, 0x7F})),
        withProperties(Bytes({4, 'W', 'i', 'd', 'e', vaWString, 0xFF, 0xFF, 0xFF, 0xFF, 0x41, 0})),
        withProperties(Bytes({1, 'X', 99})),
        withProperties(Bytes({1, 'X'}) + std::string(100000, char(vaList))),
    };
    for (const std::string& bytes : damaged) {
        TWPLoadedObjectInfo info;
        EXPECT_THROW(LoadObjectFromStream(&doc, registry, bytes, info), EReadError);
    }
}

TEST(WPObjectTest, PictureSizesFitTheTextArea)
{
    struct Case {
        int32_t pixelWidth, pixelHeight;
        int32_t pageWidth, pageHeight;  // text area: margins 1000 on every side
        int32_t width, height;
    };
    const Case cases[] = {
        {2000, 1000, 11000, 15000, 9000, 4500},  // 30000 x 15000 twips made to fit 9000 x 13000
        {200, 100, 11000, 15000, 3000, 1500},  // smaller: kept
        {1000, 4000, 11000, 15000, 3250, 13000},
        {2000, 1000, 2000, 15000, 30000, 15000},  // no text area: kept
        {0, 0, 11000, 15000, 0, 0},  // no graphic
    };
    for (const Case& k : cases) {
        TWPRTFDataCollection doc;
        TTextHeader& page = doc.Header();
        page.SetPageWidth(k.pageWidth);
        page.SetPageHeight(k.pageHeight);
        page.SetLeftMargin(1000);
        page.SetRightMargin(1000);
        page.SetTopMargin(1000);
        page.SetBottomMargin(1000);
        TestPicture picture(&doc);
        picture.pixelWidth = k.pixelWidth;
        picture.pixelHeight = k.pixelHeight;
        int32_t w = -1, h = -1;
        picture.GetGraphicSizeTW(w, h);
        EXPECT_EQ(w, k.width) << k.pixelWidth << "x" << k.pixelHeight << " on " << k.pageWidth;
        EXPECT_EQ(h, k.height) << k.pixelWidth << "x" << k.pixelHeight << " on " << k.pageWidth;
        EXPECT_EQ(picture.GraphicWidthTW(), k.width);
    }
    TestPicture alone(nullptr);
    alone.pixelWidth = 2000;
    alone.pixelHeight = 1000;
    EXPECT_EQ(alone.GraphicWidthTW(), 30000);
}

TEST(WPObjectTest, AutomaticNamesAvoidBlockNames)
{
    TWPRTFDataCollection doc;
    doc.AddBlock(wpIsHeader, wpraOnAllPages, "_AUTO_1");
    doc.AddBlock(wpIsHeader, wpraOnAllPages, "_AUTO_2");
    TWPObject first(&doc), second(&doc);
    first.AssignAutoName();
    second.AssignAutoName();
    EXPECT_EQ(first.ObjName(), "_AUTO_3");
    EXPECT_EQ(second.ObjName(), "_AUTO_4");
    EXPECT_EQ(doc.ObjectNameCounter, 4);
    // Loading with a name asked for replaces the stored one.
    std::string stream;
    first.SaveToObjectStream(stream, false);
    TWPObject third(&doc);
    ASSERT_TRUE(third.LoadFromObjectStream(stream, true));
    EXPECT_EQ(third.ObjName(), "_AUTO_5");
}

TEST(WPObjectTest, NumberAndColourTextsOfTheHTMLOutput)
{
    EXPECT_EQ(ColorToHTML(0x0000FF), "red");
    EXPECT_EQ(ColorToHTML(0x123456), "#563412");
    EXPECT_EQ(TwipsToCSSInches(720), "0.50in");
    EXPECT_EQ(TwipsToCSSInches(-1440), "-1.00in");
    EXPECT_EQ(FloatToCSS(1234567.891), "1234567.89");
    EXPECT_EQ(FloatToCSS(0.126), "0.13");
}

}  // namespace
}  // namespace ov
