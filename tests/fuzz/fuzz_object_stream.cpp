// Fuzz target: an object stream loads into an object or fails with EReadError, never worse,
// and an object that loaded saves to a stream that loads back to the same stream.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "engine/model/wp_object.h"
#include "platform/core/exception.h"

namespace {

// Makes an object for any class name, so that every stream reaches the property reader.
class AnyClassRegistry : public ov::IWPObjectRegistry {
public:
    std::shared_ptr<ov::IWPEmbeddedObject> CreateObject(const std::string& name,
                                                        ov::TWPRTFDataCollection* document) override
    {
        auto object = std::make_shared<ov::TWPODummyObject>(document);
        object->SetClassName(name);
        return object;
    }
};

std::string Saved(ov::TWPObject& object)
{
    std::string out;
    object.SaveToObjectStream(out, true);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    AnyClassRegistry registry;
    ov::TWPLoadedObjectInfo info;
    std::shared_ptr<ov::TWPObject> object;
    try {
        object = ov::LoadObjectFromStream(nullptr, registry, input, info);
    } catch (const ov::EReadError&) {
        return 0;
    }
    if (!object) return 0;
    std::string first = Saved(*object);
    std::shared_ptr<ov::TWPObject> again = ov::LoadObjectFromStream(nullptr, registry, first, info);
    if (!again || Saved(*again) != first) std::abort();
    return 0;
}
