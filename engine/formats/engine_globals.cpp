// The engine's process-wide start-up values: the engine lock, the global environment with its
// registries, the system decimal character, the screen resolution and fixed constants.
#include "engine/formats/engine_globals.h"

#include "engine/model/image_object.h"
#include "engine/model/shape_object.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <memory>

namespace ov {

namespace {

// Keeps one process-wide state block that start-up fills and shutdown clears under the engine
// lock. The small class objects are factories: the environment's registry holds pointers to them
// and finds them by name, and their Create makes the new embedded object. Code that needs the
// global environment must run between start-up and shutdown, because outside that span there is
// none. Number formatting uses none of this state and writes a point even where the captured
// decimal character is a comma.
class TWPTempSaveTextObjHelperClass final : public IWPObjectClass {
public:
    std::string_view ClassName() const override { return "TWPTempSaveTextObjHelper"; }
    std::shared_ptr<TWPObject> Create(TWPRTFDataCollection* document) const override
    {
        return std::make_shared<TWPTempSaveTextObjHelper>(document);
    }
};

// The defaults answer calls made before start-up. Shutdown resets only the flag and the
// environment, so the last captured character and resolution stay readable afterwards.
struct EngineGlobals {
    bool started = false;
    std::unique_ptr<TVOZadezBasicEnviroment> environment;
    char16_t decimalChar = u'.';
    int32_t screenResolution = 96;
};

EngineGlobals& Globals()
{
    static EngineGlobals globals;
    return globals;
}

// Takes only the first byte of the C locale's separator, so a setlocale call has to come before
// start-up to count. "," gives a comma; an empty separator or a first byte above 127, as in a
// multi-byte character, gives ".".
char16_t LocaleDecimalChar()
{
    // locale-check: allow (decimal tabs align on the separator the user types)
    const std::lconv* conv = std::localeconv();
    if (conv == nullptr || conv->decimal_point == nullptr) return u'.';
    unsigned char c = static_cast<unsigned char>(conv->decimal_point[0]);
    return c == 0 || c > 127 ? u'.' : char16_t(c);
}

}  // namespace

std::recursive_mutex& WPEngineLock()
{
    static std::recursive_mutex lock;
    return lock;
}

// The picture and shape classes that every document can hold.
class TWPOImageClass final : public IWPObjectClass {
public:
    std::string_view ClassName() const override { return "TWPOImage"; }
    bool SupportsFormat(std::string_view name) const override { return TWPOImage::SupportsFormatName(name); }
    std::shared_ptr<TWPObject> Create(TWPRTFDataCollection* document) const override
    {
        return std::make_shared<TWPOImage>(document);
    }
};

class TWPOShapeClass final : public IWPObjectClass {
public:
    std::string_view ClassName() const override { return "TWPOShape"; }
    std::shared_ptr<TWPObject> Create(TWPRTFDataCollection* document) const override
    {
        return std::make_shared<TWPOShape>(document);
    }
};

// One shared instance per class matters here: the registry removes entries by comparing pointers,
// so shutdown must pass the same address that start-up registered.
const IWPObjectClass& ImageObjectClass()
{
    static const TWPOImageClass image;
    return image;
}

const IWPObjectClass& ShapeObjectClass()
{
    static const TWPOShapeClass shape;
    return shape;
}

const IWPObjectClass& TempSaveTextObjHelperClass()
{
    static const TWPTempSaveTextObjHelperClass helper;
    return helper;
}

void WPEngineStartup(int32_t screenResolution)
{
    std::lock_guard<std::recursive_mutex> hold(WPEngineLock());
    EngineGlobals& g = Globals();
    if (g.started) return;
    g.started = true;
    g.decimalChar = LocaleDecimalChar();
    g.screenResolution = screenResolution > 0 ? screenResolution : 96;
    g.environment = std::make_unique<TVOZadezBasicEnviroment>(g.screenResolution);
    // Lookup favours later entries, so a format class registered after these three can take over a
    // name they also support.
    g.environment->RegisterObjectClass({&TempSaveTextObjHelperClass(), &ImageObjectClass(), &ShapeObjectClass()});
}

void WPEngineShutdown()
{
    std::lock_guard<std::recursive_mutex> hold(WPEngineLock());
    EngineGlobals& g = Globals();
    if (!g.started) return;
    if (g.environment)
        g.environment->UnregisterObjectClass({&TempSaveTextObjHelperClass(), &ImageObjectClass(), &ShapeObjectClass()});
    g.environment.reset();
    g.started = false;
}

TVOZadezBasicEnviroment* GlobalEnvironment()
{
    return Globals().environment.get();
}

// The new environment must receive the registries before the move, because the move destroys the
// old one. Its own resolution is kept, while its lists and creation handlers are overwritten.
// Pointers obtained earlier from GlobalEnvironment() dangle afterwards.
void ReplaceGlobalEnvironment(std::unique_ptr<TVOZadezBasicEnviroment> environment)
{
    std::lock_guard<std::recursive_mutex> hold(WPEngineLock());
    EngineGlobals& g = Globals();
    if (!g.started || !environment) return;
    environment->Assign(g.environment.get());
    g.environment = std::move(environment);
}

// A null argument makes the cast yield null too, so it ends at the global environment like an
// environment of another type.
TVOZadezBasicEnviroment* EnvironmentFor(IWPMeasureEnvironment* propsEnvironment)
{
    if (auto* named = dynamic_cast<TVOZadezBasicEnviroment*>(propsEnvironment)) return named;
    return GlobalEnvironment();
}

char16_t SystemDecimalChar()
{
    return Globals().decimalChar;
}

int32_t WPScreenResolution()
{
    return Globals().screenResolution;
}

std::string FormatFixedNumber(double value, int32_t decimals)
{
    if (!std::isfinite(value)) return "0";
    if (decimals < 0) decimals = 0;
    if (decimals > 15) decimals = 15;
    char buffer[512];  // room for the largest double in fixed notation
    // to_chars ignores the locale, and 15 decimals at most keep even the largest double, with 309
    // integer digits, well inside the buffer.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc()) return "0";
    std::string text(buffer, result.ptr);
    // Only text with a point is trimmed, so 100 with no decimals keeps its zeros; with two
    // decimals 2.5 goes from "2.50" to "2.5" and 3 from "3.00" to "3".
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    // A small negative value can round to nothing: -0.001 with two decimals becomes "-0.00", then
    // "-0", and ends as "0".
    if (text == "-0") text = "0";
    return text;
}

}  // namespace ov
