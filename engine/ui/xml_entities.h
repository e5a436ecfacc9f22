// The named and numbered character entities the XML reader decodes and the writer can produce.
#pragma once

#include <span>
#include <string_view>

namespace ov {

// One entity: its name as written between "&" and ";" and the 8-bit code it stands for.
struct XmlEntity {
    std::string_view name;
    int code;
};

// The whole table, in its fixed order: the four basic entities, two numbered forms and three
// dashes, then the Latin-1 set from "nbsp" (160) to "yuml" (255) in code order.
std::span<const XmlEntity> XmlEntities();

// The code of an entity name (exact case), or -1 when the table does not hold it.
int XmlEntityCode(std::string_view name);

// The name written for a code: the last table entry with that code wins; empty when none.
std::string_view XmlEntityName(unsigned char code);

} // namespace ov
