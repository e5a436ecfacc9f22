// The keyboard's input language and the ANSI code page that goes with a language: Linux
// keeps no such table, so this is our own.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace ov {

// The default ANSI code page of a language tag ("pl", "pl_PL.UTF-8", "zh-TW"); 1252 for
// languages written in Western European letters and for unknown tags.
uint32_t AnsiCodePageOfLanguage(const std::string& language);

// The input language: the source that is set, else the locale (LC_ALL, LC_CTYPE, LANG).
std::string CurrentInputLanguage();
void SetInputLanguageSource(std::function<std::string()> source);

}  // namespace ov
