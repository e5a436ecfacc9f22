// Making embedded objects by class name through the environment's object registry.
#pragma once

#include <memory>
#include <string>

namespace ov {

class TVOZadezBasicEnviroment;
class TWPObject;
class TWPRTFDataCollection;

// A new object of the class that the environment finds for the name, on the document. Nil
// when no class supports the name, or when making an object of it failed, now or before: a
// name whose class failed is remembered for the rest of the process, under the engine lock.
std::shared_ptr<TWPObject> CreateObjectByClassName(TVOZadezBasicEnviroment& environment, TWPRTFDataCollection* document,
                                                   const std::string& className);
// The same with the environment of the document's properties, else the global one (nil
// before start-up).
std::shared_ptr<TWPObject> CreateObjectByClassName(TWPRTFDataCollection* document, const std::string& className);

}  // namespace ov
