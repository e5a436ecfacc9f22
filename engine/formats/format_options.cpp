// Format strings: the format name before the first "-" and the option words after it.
#include "engine/formats/format_options.h"

#include "platform/core/code_page.h"
#include "platform/core/unicode.h"

#include <array>
#include <limits>

namespace ov {

namespace {

struct OptionWord {
    std::string_view word;  // lower case; a trailing "," makes it match a whole option only
    bool TWPFormatOptions::*flag;
};

// Option words and the flags they set. Three words carry no "," and so also match as the
// start of a longer word; stored files and callers rely on that.
constexpr std::array<OptionWord, 25> kOptionWords = {{
    {"-onlybody,", &TWPFormatOptions::OnlyBody},
    {"-writeheaderfooter,", &TWPFormatOptions::WriteHeaderFooter},
    {"-ignorefonts,", &TWPFormatOptions::IgnoreFonts},
    {"-clipboardoperation,", &TWPFormatOptions::ClipboardOperation},
    {"-ignorefontsize,", &TWPFormatOptions::IgnoreFontSize},
    {"-nostyles,", &TWPFormatOptions::NoStyles},
    {"-nonumstyles,", &TWPFormatOptions::NoNumStyles},
    {"-noimages,", &TWPFormatOptions::NoImages},
    {"-basetext,", &TWPFormatOptions::BaseText},
    {"-nomergefields,", &TWPFormatOptions::NoMergeFields},
    {"-nohyperlinks,", &TWPFormatOptions::NoHyperlinks},
    {"-nobookmarks,", &TWPFormatOptions::NoBookmarks},
    {"-novariables,", &TWPFormatOptions::NoVariables},
    {"-nobinary,", &TWPFormatOptions::NoBinary},
    {"-nopageinfo,", &TWPFormatOptions::NoPageInfo},
    {"-nodefaultfont,", &TWPFormatOptions::NoDefaultFont},
    {"-ignorekeepn,", &TWPFormatOptions::IgnoreKeepN},
    {"-ignorecollapsedpar,", &TWPFormatOptions::IgnoreCollapsedPar},
    {"-alwaysembed,", &TWPFormatOptions::AlwaysEmbed},
    {"-dontaddrtfvariables", &TWPFormatOptions::DontAddRTFVariables},
    {"-nostarttags", &TWPFormatOptions::NoStartTags},
    {"-noafsprotected", &TWPFormatOptions::NoAfsProtected},
    {"-dontnesttable,", &TWPFormatOptions::DontNestTable},
    {"-localfiles,", &TWPFormatOptions::LocalFiles},
    {"-bycontent,", &TWPFormatOptions::ContentDecides},
}};

}  // namespace

std::string_view WithoutLeadingDot(std::string_view text)
{
    if (!text.empty() && text.front() == '.') text.remove_prefix(1);
    return text;
}

std::string FormatNameOf(std::string_view format)
{
    format = WithoutLeadingDot(format);
    return std::string(format.substr(0, format.find('-')));
}

std::string FileLoadFormat(std::string_view format)
{
    TWPFormatOptions named;
    named.SetOptions(format);
    std::string result(format);
    if (!named.CodePageNamed) result += "-codepage" + std::to_string(DefaultAnsiCodePage()) + "-bycontent";
    return result;
}

void TWPFormatOptions::SetOptions(std::string_view text)
{
    if (SameAscii(FormatNameOf(text), "AUTO")) ContentDecides = true;
    size_t dash = text.find('-');
    if (dash == std::string_view::npos) return;
    std::string options;
    options.reserve(text.size() - dash + 1);
    // A "-" also ends the option before it, so "-onlybody-nostyles" holds both words just
    // like "-onlybody,-nostyles,".
    for (char c : text.substr(dash)) {
        if (c == '-' && !options.empty() && options.back() != ',') options.push_back(',');
        options.push_back(LowerAsciiChar(c));
    }
    options.push_back(',');

    for (const OptionWord& o : kOptionWords)
        if (options.find(o.word) != std::string::npos) this->*o.flag = true;

    constexpr std::string_view kCodePage = "-codepage";
    size_t at = options.find(kCodePage);
    if (at == std::string::npos) return;
    CodePageNamed = true;
    int64_t value = 0;
    for (size_t i = at + kCodePage.size(); i < options.size(); ++i) {
        char c = options[i];
        if (c < '0' || c > '9') break;
        value = value * 10 + (c - '0');
        if (value > std::numeric_limits<int32_t>::max()) {
            value = 0;  // no code page has such a number: treat it as none given
            break;
        }
    }
    CodePage = int32_t(value);
}

}  // namespace ov
