// The environment's object-class registry, its copies, and the engine's start-up values.
#include "engine/formats/engine_globals.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <string_view>

namespace ov {
namespace {

class FakeObjectClass final : public IWPObjectClass {
public:
    FakeObjectClass(std::string name, std::string format) : name_(std::move(name)), format_(std::move(format)) { }
    std::string_view ClassName() const override { return name_; }
    // The extra word is compared exactly, without a dot and with case, so a lookup of ".png" can
    // match "png" only once the dot has been removed.
    bool SupportsFormat(std::string_view name) const override
    {
        return IWPObjectClass::SupportsFormat(name) || name == format_;
    }
    std::shared_ptr<TWPObject> Create(TWPRTFDataCollection* document) const override
    {
        return std::make_shared<TWPObject>(document);
    }

private:
    std::string name_, format_;
};

TEST(EnvironmentTest, FindObjectClassTakesTheLastThatAnswers)
{
    // png1 and png2 answer the same word with shape registered between them, so the result tells a
    // search from the end from one at the start.
    const FakeObjectClass png1("TWPOImage", "png"), png2("TWPOOtherImage", "png"), shape("TWPOShape", "shp");
    TVOZadezBasicEnviroment env;
    env.RegisterObjectClass({&png1, &shape, &png2});
    EXPECT_EQ(env.FindObjectClass(nullptr, ".png"), &png2);
    EXPECT_EQ(env.FindObjectClass(nullptr, "twposhape"), &shape);
    EXPECT_EQ(env.FindObjectClass(nullptr, "gif"), nullptr);
    EXPECT_EQ(env.FindObjectClass(nullptr, ""), nullptr);
    // Nothing named TWPObject is registered here, so the base class must answer by itself,
    // whatever the case of the name.
    EXPECT_EQ(env.FindObjectClass(nullptr, "twpobject"), &WPObjectBaseClass());
    // The second png2 finds nothing to remove and must not take png1 along, which becomes the last
    // class that answers "png".
    env.UnregisterObjectClass({&png2, &png2});
    EXPECT_EQ(env.FindObjectClass(nullptr, "png"), &png1);
}

TEST(EnvironmentTest, OnCreateObjectAnswersFirst)
{
    // custom is never registered, so only the handler can bring it into a result.
    const FakeObjectClass png("TWPOImage", "png"), custom("TWPOCustom", "");
    TVOZadezBasicEnviroment env;
    env.RegisterObjectClass({&png});
    std::string asked;
    env.OnCreateObject = [&](TWPRTFDataCollection*, const std::string& ext, const IWPObjectClass*& result) {
        asked = ext;
        if (ext == "png") result = &custom;
    };
    EXPECT_EQ(env.FindObjectClass(nullptr, ".png"), &custom);
    EXPECT_EQ(asked, "png");
    EXPECT_EQ(env.FindObjectClass(nullptr, "TWPOImage"), &png);  // the handler left it nil
}

TEST(EnvironmentTest, AssignCopiesListsAndEvents)
{
    const FakeObjectClass shape("TWPOShape", "shp");
    // The two resolutions differ, 120 against the default 96, so the last check can show that
    // Assign leaves the target's own value alone.
    TVOZadezBasicEnviroment source(120), target;
    source.RegisterObjectClass({&shape});
    int created = 0;
    source.OnCreate = [&] { ++created; };
    EXPECT_FALSE(target.Assign(nullptr));
    EXPECT_TRUE(target.Assign(&source));
    EXPECT_EQ(target.ObjectClasses(), source.ObjectClasses());
    // Loaded runs the copied OnCreate. A count of 1 also proves that Assign did not call it.
    target.Loaded();
    EXPECT_EQ(created, 1);
    EXPECT_EQ(source.GetPrinterResX(), 120);  // the base answers the screen value for all four
    EXPECT_EQ(source.ReferenceResolutionY(), 120);
    EXPECT_EQ(target.GetScreenResY(), 96);
}

TEST(EngineGlobalsTest, StartupCreatesTheEnvironmentOnceAndShutdownFreesIt)
{
    // The 144 checked below holds only if this test creates the environment, so one left by an
    // earlier test stops it here.
    ASSERT_EQ(GlobalEnvironment(), nullptr);
    WPEngineStartup(144);
    TVOZadezBasicEnviroment* env = GlobalEnvironment();
    ASSERT_NE(env, nullptr);
    WPEngineStartup(72);  // a second start-up does nothing
    EXPECT_EQ(GlobalEnvironment(), env);
    EXPECT_EQ(WPScreenResolution(), 144);
    EXPECT_EQ(env->GetScreenResX(), 144);
    EXPECT_EQ(env->FindObjectClass(nullptr, "TWPTempSaveTextObjHelper"), &TempSaveTextObjHelperClass());
    // Decimal tabs align on the separator the user types: that of the process's locale.
    EXPECT_EQ(SystemDecimalChar(), std::string_view(std::localeconv()->decimal_point) == "," ? u',' : u'.');
    {
        std::lock_guard<std::recursive_mutex> hold(WPEngineLock());  // free after start-up
    }
    TVOZadezBasicEnviroment own;
    // Implements the measuring interface without being a TVOZadezBasicEnviroment, so
    // EnvironmentFor has to fall back to the global one.
    struct OtherMeasure final : IWPMeasureEnvironment {
        int32_t ScreenResolution() const override { return 96; }
        int32_t ReferenceResolutionX() const override { return 96; }
        int32_t ReferenceResolutionY() const override { return 96; }
    } other;
    EXPECT_EQ(EnvironmentFor(&own), &own);
    EXPECT_EQ(EnvironmentFor(&other), env);
    EXPECT_EQ(EnvironmentFor(nullptr), env);
    // env dangles from here on, so the remaining checks compare only with null.
    WPEngineShutdown();
    EXPECT_EQ(GlobalEnvironment(), nullptr);
    EXPECT_EQ(EnvironmentFor(nullptr), nullptr);
    WPEngineShutdown();
}

TEST(EngineGlobalsTest, FixedNumbersIgnoreTheLocale)
{
    // Trailing zeros go (2.0 gives "2"), and -0.0001 rounded to 2 decimals loses its sign too. 0.1
    // written to 20 places would end in 555, so "0.1" shows that fewer digits are used. A null
    // text marks the row checked by length alone.
    const struct {
        double value;
        int32_t decimals;
        const char* text;
    } cases[] = {
        {1.5, 2, "1.5"},     {2.0, 2, "2"},    {-0.25, 4, "-0.25"}, {-0.0001, 2, "0"}, {1234567.125, 3, "1234567.125"},
        {1e300, 0, nullptr}, {0.1, 20, "0.1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const std::string text = FormatFixedNumber(c.value, c.decimals);
        if (c.text) {
            EXPECT_EQ(text, c.text);
        } else {
            EXPECT_EQ(text.size(), 301u);  // every digit of a very large number, no separator
        }
    }
}

}  // namespace
}  // namespace ov
