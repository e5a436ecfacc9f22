// TVOZadezBasicEnviroment: the process-wide registries of reader, writer and embedded-object
// classes, and the reference resolutions that documents measure with.
#include "engine/formats/environment.h"

#include "platform/core/unicode.h"

#include <algorithm>

namespace ov {

namespace {

// Holds ordered lists of borrowed class pointers and turns a name into an embedded-object class.
// Registration appends to a list, removal works by pointer identity, and lookup asks a handler
// first, then the list, then a built-in base class. Because the lists own nothing, a registered
// class object has to outlive its entry. One environment can take over another's lists and
// creation handlers by copying them.
class TWPObjectBase final : public IWPObjectClass {
public:
    std::string_view ClassName() const override { return "TWPObject"; }
    std::shared_ptr<TWPObject> Create(TWPRTFDataCollection* document) const override
    {
        return std::make_shared<TWPObject>(document);
    }
};

template <typename T> void AppendAll(std::vector<const T*>& list, std::initializer_list<const T*> classes)
{
    list.insert(list.end(), classes.begin(), classes.end());
}

// Each pointer given removes one entry, so a class registered twice stays findable until it has
// been removed twice. The order of the rest is kept, which lookup relies on.
template <typename T> void RemoveEach(std::vector<const T*>& list, std::initializer_list<const T*> classes)
{
    for (const T* c : classes) {
        auto it = std::find(list.begin(), list.end(), c);
        if (it != list.end()) list.erase(it);
    }
}

}  // namespace

bool IWPObjectClass::SupportsFormat(std::string_view name) const
{
    return SameAscii(name, ClassName());
}

// This instance is not put in any registry list; FindObjectClass reaches it only as its last
// resort.
const IWPObjectClass& WPObjectBaseClass()
{
    static const TWPObjectBase base;
    return base;
}

TVOZadezBasicEnviroment::TVOZadezBasicEnviroment(int32_t screenResolution)
    : screenResolution_(screenResolution > 0 ? screenResolution : 96)
{
}

void TVOZadezBasicEnviroment::RegisterReader(std::initializer_list<const TWPReaderClass*> classes)
{
    AppendAll(readerClasses_, classes);
}

void TVOZadezBasicEnviroment::RegisterWriter(std::initializer_list<const TWPWriterClass*> classes)
{
    AppendAll(writerClasses_, classes);
}

void TVOZadezBasicEnviroment::RegisterObjectClass(std::initializer_list<const IWPObjectClass*> classes)
{
    AppendAll(objectClasses_, classes);
}

void TVOZadezBasicEnviroment::UnregisterReader(std::initializer_list<const TWPReaderClass*> classes)
{
    RemoveEach(readerClasses_, classes);
}

void TVOZadezBasicEnviroment::UnregisterObjectClass(std::initializer_list<const IWPObjectClass*> classes)
{
    RemoveEach(objectClasses_, classes);
}

const IWPObjectClass* TVOZadezBasicEnviroment::FindObjectClass(TWPRTFDataCollection* data, std::string_view name) const
{
    name = WithoutLeadingDot(name);
    const IWPObjectClass* result = nullptr;
    // The handler runs even for an empty name. Leaving the result null passes the search on to the
    // registry, while setting it skips both later steps.
    if (OnCreateObject) OnCreateObject(data, std::string(name), result);
    if (result == nullptr && !name.empty()) {
        // There is no early exit, so with two classes supporting "PNG" the one registered later is
        // returned.
        for (const IWPObjectClass* c : objectClasses_)  // the last that answers wins
            if (c != nullptr && c->SupportsFormat(name)) result = c;
    }
    // Coming last, this lets the handler or a registered class supply its own class for the base
    // name.
    if (result == nullptr && SameAscii(name, "TWPObject")) result = &WPObjectBaseClass();
    return result;
}

// The lists are replaced, not merged, so entries registered here earlier are lost. Resolutions,
// reference canvases and the mail-merge handler stay as they were, and OnCreate is copied without
// being fired.
bool TVOZadezBasicEnviroment::Assign(const TVOZadezBasicEnviroment* source)
{
    if (source == nullptr) return false;
    if (source == this) return true;
    readerClasses_ = source->readerClasses_;
    writerClasses_ = source->writerClasses_;
    objectClasses_ = source->objectClasses_;
    OnCreate = source->OnCreate;
    OnCreateObject = source->OnCreateObject;
    return true;
}

void TVOZadezBasicEnviroment::Loaded()
{
    if (OnCreate) OnCreate();
}

}  // namespace ov
