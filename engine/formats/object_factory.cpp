// Making embedded objects by class name, with the process-wide list of failing names.
#include "engine/formats/object_factory.h"

#include <mutex>
#include <set>

#include "engine/formats/engine_globals.h"
#include "engine/formats/environment.h"
#include "engine/model/data_collection.h"

namespace ov {

namespace {

// Names whose objects could not be made; guarded by the engine lock.
std::set<std::string>& FailedNames()
{
    static std::set<std::string> names;
    return names;
}

}  // namespace

std::shared_ptr<TWPObject> CreateObjectByClassName(TVOZadezBasicEnviroment& environment, TWPRTFDataCollection* document,
                                                   const std::string& className)
{
    std::lock_guard<std::recursive_mutex> hold(WPEngineLock());
    if (FailedNames().count(className)) return nullptr;
    const IWPObjectClass* objectClass = environment.FindObjectClass(document, className);
    if (!objectClass) return nullptr;
    try {
        return objectClass->Create(document);
    } catch (...) {
        // A class that cannot make its objects answers nil from now on, never an exception:
        // readers go on without the object.
        FailedNames().insert(className);
        return nullptr;
    }
}

std::shared_ptr<TWPObject> CreateObjectByClassName(TWPRTFDataCollection* document, const std::string& className)
{
    TVOZadezBasicEnviroment* environment =
        EnvironmentFor(document && document->Props() ? document->Props()->Environment() : nullptr);
    return environment ? CreateObjectByClassName(*environment, document, className) : nullptr;
}

std::shared_ptr<IWPEmbeddedObject> TVOZadezBasicEnviroment::CreateObject(const std::string& name,
                                                                         TWPRTFDataCollection* document)
{
    return CreateObjectByClassName(*this, document, name);
}

}  // namespace ov
