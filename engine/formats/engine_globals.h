// The engine's process-wide start-up values: the engine lock, the global environment with its
// registries, the system decimal character, the screen resolution and fixed constants.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/formats/environment.h"

namespace ov {

// The engine version, available to the application.
inline constexpr std::string_view kWPEngineVersion = "1.000";
inline constexpr int32_t kWPEngineVersionNumber = 10000;
// The characters shown around a merge field's name during mail merge.
inline constexpr char16_t kMergeFieldOpen = 171;
inline constexpr char16_t kMergeFieldClose = 187;

// Runs once before the first document exists (a second call does nothing): creates the engine
// lock and the global environment and captures the system's values. The screen has no
// device here, so the platform layer passes its vertical dots per inch. The formats register
// their readers and writers with GlobalEnvironment() afterwards.
void WPEngineStartup(int32_t screenResolution = 96);
// Undoes WPEngineStartup, after the formats' own shutdown: frees the global environment.
void WPEngineShutdown();

// The global environment; nil before start-up and after shutdown.
TVOZadezBasicEnviroment* GlobalEnvironment();
// Replaces the global environment by another one that takes over its registries (the editor
// environment at start-up). Only before documents exist: they keep the registry they used.
// Nothing happens before start-up.
void ReplaceGlobalEnvironment(std::unique_ptr<TVOZadezBasicEnviroment> environment);
// The environment whose registries a document's loads and saves use: the one its properties
// name when that is a TVOZadezBasicEnviroment, else the global one (nil before start-up).
// The document collection passes what its properties were given with SetEnvironment.
TVOZadezBasicEnviroment* EnvironmentFor(IWPMeasureEnvironment* propsEnvironment);
// The engine-wide lock, held around the creation of embedded objects by class name.
std::recursive_mutex& WPEngineLock();
// The system's decimal separator as the locale gives it at start-up ("." before start-up).
char16_t SystemDecimalChar();
// The screen's vertical dots per inch taken at start-up (96 before start-up).
int32_t WPScreenResolution();

// The carrier object class that lets writers store a text object's data as an object.
const IWPObjectClass& TempSaveTextObjHelperClass();
// The picture class (also for the names "WMF", "EMF", "BMP", "GIF", "PNG", "JPG", "JPEG") and
// the shape class, registered at start-up.
const IWPObjectClass& ImageObjectClass();
const IWPObjectClass& ShapeObjectClass();

// A number written into a file independently of the user's locale: "." as decimal separator,
// no thousands separator, at most the given count of decimals, trailing zeros dropped.
std::string FormatFixedNumber(double value, int32_t decimals);

}  // namespace ov
