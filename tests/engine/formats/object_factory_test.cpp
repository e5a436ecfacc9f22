// Making embedded objects by class name through the environment: registered classes, the
// base class, and classes whose construction fails, which are then refused for good.
#include "engine/formats/object_factory.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/formats/environment.h"
#include "engine/model/data_collection.h"
#include "engine/model/wp_object.h"

namespace ov {
namespace {

// Follows the path from a class name to an object: the tests register class descriptions with an
// environment, then ask for objects by name, through the registry interface or from a saved object
// stream. The class here counts its construction attempts, so a refused request can be told from
// one that ran and failed. The environment is given plain addresses of these descriptions, which
// is why each test declares them before the environment and so destroys them after it.
class CountingClass final : public IWPObjectClass {
public:
    CountingClass(std::string name, bool fails) : name_(std::move(name)), fails_(fails) { }
    std::string_view ClassName() const override { return name_; }
    std::shared_ptr<TWPObject> Create(TWPRTFDataCollection* document) const override
    {
        // Counted before the throw, so a failed attempt counts too; otherwise bad.made would stay
        // 0 and prove nothing about refusal.
        ++made;
        if (fails_) throw std::runtime_error("cannot make it");
        auto object = std::make_shared<TWPODummyObject>(document);
        object->SetClassName(name_);
        return object;
    }
    // Mutable because Create is const and the tests hold their instances as const.
    mutable int made = 0;

private:
    std::string name_;
    bool fails_;
};

TEST(ObjectFactoryTest, ObjectsAreMadeByClassNameAndFailingClassesAreRemembered)
{
    const CountingClass good("TWPOFactoryGood", false), bad("TWPOFactoryBad", true);
    TVOZadezBasicEnviroment env;
    env.RegisterObjectClass({&good, &bad});
    TWPRTFDataCollection doc;

    // The lower-case request finds the class, and the object still carries the name as registered,
    // because Create sets it from name_.
    std::shared_ptr<TWPObject> object = CreateObjectByClassName(env, &doc, "twpofactorygood");
    ASSERT_TRUE(object);
    EXPECT_EQ(object->ClassName(), "TWPOFactoryGood");
    EXPECT_EQ(object->RTFData, &doc);
    // The base class answers its own name; nothing answers an unknown one.
    ASSERT_TRUE(CreateObjectByClassName(env, nullptr, "TWPObject"));
    EXPECT_EQ(CreateObjectByClassName(env, &doc, "TWPONothing"), nullptr);

    EXPECT_EQ(CreateObjectByClassName(env, &doc, "TWPOFactoryBad"), nullptr);
    // The second request gives null without reaching Create: the first one threw, so the count
    // stays at 1.
    EXPECT_EQ(CreateObjectByClassName(env, &doc, "TWPOFactoryBad"), nullptr);
    EXPECT_EQ(bad.made, 1);

    // The environment is the registry that text objects and readers ask.
    IWPObjectRegistry& registry = env;
    auto viaRegistry = registry.CreateObject("TWPOFactoryGood", &doc);
    ASSERT_TRUE(viaRegistry);
    EXPECT_EQ(viaRegistry->ClassName(), "TWPOFactoryGood");
    // One object came from the free function and one from the registry.
    EXPECT_EQ(good.made, 2);
    EXPECT_EQ(registry.CreateObject("TWPOFactoryBad", &doc), nullptr);
    EXPECT_EQ(bad.made, 1);
}

TEST(ObjectFactoryTest, AnObjectStreamLoadsThroughTheEnvironment)
{
    const CountingClass good("TWPOStreamed", false);
    TVOZadezBasicEnviroment env;
    env.RegisterObjectClass({&good});
    TWPRTFDataCollection doc;
    TWPODummyObject source(&doc);
    // A dummy object under the registered name is enough to write the stream; loading then goes
    // through the class registered with env.
    source.SetClassName("TWPOStreamed");
    source.SetObjName("pies");
    std::string stream;
    source.SaveToObjectStream(stream, false);
    TWPLoadedObjectInfo info;
    auto loaded = LoadObjectFromStream(&doc, env, stream, info);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(info.Name, "pies");
    EXPECT_EQ(loaded->ClassName(), "TWPOStreamed");
}

}  // namespace
}  // namespace ov
