// TWPTextObjBase: what a paragraph needs of an inline text object to insert, delete, split,
// join and copy it; the full text object class derives from it and adds its properties.
#pragma once

#include <cstdint>
#include <memory>

namespace ov {

class TParagraph;

class TWPTextObjBase {
public:
    // Mode bit set on every object that a character of its paragraph still uses (a scratch
    // flag of TParagraph::FreeUnusedObjects).
    static constexpr uint32_t kInUse = 0x100000;

    TWPTextObjBase() = default;
    virtual ~TWPTextObjBase() = default;
    TWPTextObjBase(const TWPTextObjBase&) = delete;
    TWPTextObjBase& operator=(const TWPTextObjBase&) = delete;

    // A new object of the same class with this object's properties and no paragraph.
    std::unique_ptr<TWPTextObjBase> Clone() const
    {
        std::unique_ptr<TWPTextObjBase> copy = CreateSame();
        copy->AssignObject(*this);
        return copy;
    }
    // Takes the source's properties (not its paragraph). Derived classes extend it.
    virtual void AssignObject(const TWPTextObjBase& source)
    {
        ObjType = source.ObjType;
        Mode = source.Mode & ~kInUse;
    }

    uint8_t ObjType = 0;  // the object kind (0 custom, 1 merge field, ...)
    uint32_t Mode = 0;  // flag set of the object
    TParagraph* ParentPar = nullptr;  // the paragraph that owns the object

protected:
    // A new default object of the same class.
    virtual std::unique_ptr<TWPTextObjBase> CreateSame() const { return std::make_unique<TWPTextObjBase>(); }
};

}  // namespace ov
