/*
 * Gives the two hooks their single definition, empty at start.
 */
#include "engine/editor/converter_hooks.h"

namespace ov {

TOpenWithConvertersHook OpenWithConvertersHook;
TSaveWithConverterHook SaveWithConverterHook;

}  // namespace ov
