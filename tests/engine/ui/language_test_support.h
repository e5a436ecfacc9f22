// What the localization tests share: a store holding the shipped Polish texts.
#pragma once

#include <memory>

#include "engine/ui/language_control.h"

namespace ov::test {

inline std::unique_ptr<TWPLanguageControl> ShippedStore()
{
    auto store = std::make_unique<TWPLanguageControl>();
    store->LoadFromFile(TWPLanguageControl::ShippedFileName());
    store->SetGlobalLanguage("PL");
    return store;
}

}  // namespace ov::test
