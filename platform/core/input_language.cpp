/*
 * Maps a language tag to an ANSI code page and reports the current input language as a string. The
 * language comes from an installed callback or, when none is set, from the environment's locale
 * variables. The callback sits in one function-local static without a lock, so setting it while
 * another thread reads the language needs outside locking.
 */
#include "platform/core/input_language.h"

#include <cstdlib>
#include <cstring>

namespace ov {

namespace {

std::function<std::string()>& Source()
{
    static std::function<std::string()> source;
    return source;
}

std::string Lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

}  // namespace

uint32_t AnsiCodePageOfLanguage(const std::string& language)
{
    std::string tag = Lower(language);
    for (char& c : tag)
        if (c == '-') c = '_';
    const std::string lang = tag.substr(0, tag.find_first_of("_.@"));
    struct Entry {
        const char* lang;
        uint32_t cp;
    };
    static const Entry table[] = {
        {"pl", 1250}, {"cs", 1250}, {"sk", 1250}, {"hu", 1250}, {"sl", 1250}, {"hr", 1250}, {"ro", 1250}, {"sq", 1250},
        {"bs", 1250}, {"ru", 1251}, {"uk", 1251}, {"be", 1251}, {"bg", 1251}, {"mk", 1251}, {"sr", 1251}, {"kk", 1251},
        {"el", 1253}, {"tr", 1254}, {"az", 1254}, {"he", 1255}, {"yi", 1255}, {"ar", 1256}, {"fa", 1256}, {"ur", 1256},
        {"et", 1257}, {"lv", 1257}, {"lt", 1257}, {"vi", 1258}, {"th", 874},  {"ja", 932},  {"ko", 949},
    };
    if (lang == "zh") return (tag.find("tw") != std::string::npos || tag.find("hk") != std::string::npos) ? 950 : 936;
    // Must come before the table, which has 1251 for "sr". The whole tag is searched because lang
    // has lost the script: "sr_RS@latin" gives 1250.
    if (lang == "sr" && tag.find("latin") != std::string::npos) return 1250;
    for (const Entry& e : table)
        if (lang == e.lang) return e.cp;
    return 1252;
}

std::string CurrentInputLanguage()
{
    if (Source()) return Source()();
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* v = std::getenv(name);
        // A variable set to an empty string counts as unset, so the next one is tried.
        if (v && *v) return v;
    }
    return "C";
}

void SetInputLanguageSource(std::function<std::string()> source)
{
    Source() = std::move(source);
}

}  // namespace ov
