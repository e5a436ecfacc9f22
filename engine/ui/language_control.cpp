// The localization store's items: paths, values, strings and the conversion of their texts.
#include "engine/ui/language_control.h"

#include "platform/core/code_page.h"
#include "platform/core/string_list.h"
#include "platform/core/unicode.h"
#include "platform/sys/special_folders.h"

#include <charconv>

namespace ov {
namespace {

// Returns a reference to the pointer itself, so callers can both read and replace it. It is null
// until a store is made active.
TWPLanguageControl*& ActiveStore()
{
    static TWPLanguageControl* active = nullptr;
    return active;
}

// A stored number ("238"); 0 when the text is not one.
int32_t NumberOf(const std::string& text)
{
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be digits that fit: "238x", an empty text or an overflowing number all
    // give 0, never a partial value.
    return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

bool IsCharsetLine(std::string_view line)
{
    return line.size() >= 3 && SameAscii(line.substr(0, 3), "CS=");
}

// The digits at the end of a name ("1250" of "windows-1250"), or 0.
uint32_t TrailingNumber(std::string_view name, std::string_view prefix)
{
    // The name must be longer than the prefix, so a bare "windows-" gives 0 and CodePageOfEncoding
    // goes on to its next test.
    if (name.size() <= prefix.size() || !SameAscii(name.substr(0, prefix.size()), prefix)) return 0;
    uint32_t value = 0;
    const char* first = name.data() + prefix.size();
    const char* last = name.data() + name.size();
    const auto [end, error] = std::from_chars(first, last, value);
    return error == std::errc() && end == last ? value : 0;
}

}  // namespace

// The digits give the page directly for "windows-1250" and "cp1250", both 1250, while "iso-8859-2"
// becomes 28590 + 2 = 28592. A page the program does not support ends as 0, which lets CodePage
// fall back.
uint32_t CodePageOfEncoding(std::string_view name)
{
    uint32_t codePage = 0;
    if (SameAscii(name, "utf-8") || SameAscii(name, "utf8"))
        codePage = CP_UTF8;
    else if (SameAscii(name, "us-ascii") || SameAscii(name, "ascii"))
        codePage = 20127;
    else if (uint32_t n = TrailingNumber(name, "windows-"))
        codePage = n;
    else if (uint32_t n = TrailingNumber(name, "cp"))
        codePage = n;
    else if (uint32_t n = TrailingNumber(name, "iso-8859-"))
        codePage = 28590 + n;
    if (codePage == CP_UTF8) return codePage;
    return codePage != 0 && IsCodePageSupported(codePage) ? codePage : 0;
}

TWPLanguageControl::TWPLanguageControl()
{
    WriteEmptyForm = true;
    OmitEmptyElements = true;
}

TWPLanguageControl::~TWPLanguageControl()
{
    SetActive(false);
    // The global wrapper only borrows the store: it must not outlive it.
    if (TWPLocalizationInterface* global = GlobalLocalization(); global && global->Interface() == this)
        SetGlobalLocalization(nullptr);
}

std::string TWPLanguageControl::ShippedFileName()
{
    return ProgramFolder() + "/localization/lirna-pl.xml";
}

void TWPLanguageControl::SetGlobalLanguage(const std::string& language)
{
    std::string value = language;
    if (const std::size_t amp = value.find('&'); amp != std::string::npos) value.erase(amp, 1);
    if (value != globalLanguage_) globalLanguage_ = value;
}

bool TWPLanguageControl::Active() const
{
    return ActiveStore() == this;
}

// The last store activated wins. Switching off a store that is not the active one does nothing, so
// the destructor can call this without displacing another store.
void TWPLanguageControl::SetActive(bool active)
{
    if (active)
        ActiveStore() = this;
    else if (ActiveStore() == this)
        ActiveStore() = nullptr;
}

TWPLanguageControl* TWPLanguageControl::ActiveControl()
{
    return ActiveStore();
}

uint32_t TWPLanguageControl::CodePage() const
{
    const uint32_t codePage = CodePageOfEncoding(Encoding());
    return codePage ? codePage : DefaultAnsiCodePage();
}

// UTF-8 text passes through unchanged; any other page goes by way of UTF-16. The page is worked
// out anew on each call, so a changed encoding name counts from the next conversion.
std::string TWPLanguageControl::ToUtf8(std::string_view stored) const
{
    const uint32_t codePage = CodePage();
    if (codePage == CP_UTF8) return std::string(stored);
    return Utf16ToUtf8(CodePageToUtf16(stored, codePage));
}

std::string TWPLanguageControl::FromUtf8(std::string_view utf8) const
{
    const uint32_t codePage = CodePage();
    if (codePage == CP_UTF8) return std::string(utf8);
    return Utf16ToCodePage(Utf8ToUtf16(utf8), codePage);
}

// With parent "loc" and language "PL", "Form1/Button1" becomes "/loc/PL/Form1/Button1". The full
// path is converted because names in the tree are held in the declared encoding, like the texts.
std::string TWPLanguageControl::ItemPath(const std::string& path) const
{
    return FromUtf8("/" + xmlParent_ + "/" + globalLanguage_ + "/" + path);
}

TWPXMLOneLevel* TWPLanguageControl::FindItem(const std::string& path)
{
    return FindPath(nullptr, ItemPath(path));
}

TWPXMLOneLevel* TWPLanguageControl::FindOrCreateItem(const std::string& path)
{
    const std::string full = ItemPath(path);
    if (TWPXMLOneLevel* found = FindPath(nullptr, full)) return found;
    return FindOrCreatePath(nullptr, full, std::string());
}

// A missing item returns false and leaves values and charset as the caller had them. When found,
// the old values are replaced, and "CS=238" sets charset to 238 instead of joining the lines;
// without a CS line charset keeps the caller's number.
bool TWPLanguageControl::LoadValues(const std::string& path, TStringList& values, int32_t& charset)
{
    TWPXMLOneLevel* item = FindItem(path);
    if (!item) return false;
    values.Clear();
    for (const std::string_view line : item->Attributes()) {
        if (IsCharsetLine(line))
            charset = NumberOf(std::string(line.substr(3)));
        else
            values.Add(ToUtf8(line));
    }
    return true;
}

bool TWPLanguageControl::LoadString(const std::string& path, std::string& value, int32_t& charset)
{
    // This name is answered before the tree is searched, so an item stored under it could not be
    // read through here.
    if (SameAscii(path, "WPLocalizeLanguage")) {
        value = globalLanguage_;
        charset = 1;
        return true;
    }
    TWPXMLOneLevel* item = FindItem(path);
    if (!item) return false;
    if (const std::string cs = GetAttribute(item, "CS"); !cs.empty()) charset = NumberOf(cs);
    value = ToUtf8(item->Text);
    return true;
}

// Existing attributes are not cleared first, so those that values does not name are left as they
// were. The item's plain text is emptied.
void TWPLanguageControl::SaveValues(const std::string& path, const TStringList& values, int32_t charset)
{
    TWPXMLOneLevel* item = FindOrCreateItem(path);
    item->Text.clear();
    for (int32_t i = 0; i < values.Count(); ++i) {
        const std::string& line = values[i];
        const std::size_t eq = line.find('=');
        // A line without a name cannot be an attribute.
        if (eq == std::string::npos || eq == 0) continue;
        // Splits at the first equals sign, so "C=A=B" stores "A=B" under C.
        SetAttribute(item, FromUtf8(line.substr(0, eq)), FromUtf8(line.substr(eq + 1)));
    }
    // Numbers 0 and 1 are not written. Loading an item without CS then leaves the caller's charset
    // alone.
    if (charset > 1) SetAttribute(item, "CS", std::to_string(charset));
    SetModified(true);
}

// Replaces only the text and, above 1, the CS number; the item's other attributes stay, unlike the
// text in SaveValues.
void TWPLanguageControl::SaveString(const std::string& path, const std::string& value, int32_t charset)
{
    TWPXMLOneLevel* item = FindOrCreateItem(path);
    item->Text = FromUtf8(value);
    if (charset > 1) SetAttribute(item, "CS", std::to_string(charset));
    SetModified(true);
}

}  // namespace ov
