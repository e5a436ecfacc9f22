// Style files of the paragraph-style collection: the sectioned form and the CSS form, read from
// any stream and written whole or not at all.
#include <string>

#include "engine/editor/par_style_collection.h"
#include "engine/editor/rtf_edit.h"
#include "engine/formats/css_parser.h"
#include "engine/formats/css_style_wp.h"
#include "engine/model/rtf_props.h"
#include "engine/model/style_collection.h"
#include "engine/model/text_style.h"
#include "platform/core/atomic_file.h"
#include "platform/core/code_page.h"
#include "platform/core/file_stream.h"
#include "platform/core/unicode.h"

namespace ov {

namespace {

constexpr std::string_view kHeader = "[VOZADEZ-STYLES]";
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
// Bytes that are not UTF-8 are the Central European code page older style files were written in.
constexpr uint32_t kLegacyCodePage = 1250;

// Gives the extension with its dot in capitals, or an empty string if there is none. A dot before
// the last slash belongs to a folder, so "a.b/styles" has no extension, while "a.b/x.sty" gives
// ".STY". Only a to z are raised, so the result does not depend on the locale.
std::string UpperExtension(const std::string& fileName)
{
    const size_t slash = fileName.find_last_of('/');
    const size_t dot = fileName.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string();
    std::string ext = fileName.substr(dot);
    for (char& c : ext)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return ext;
}

std::string DecodeStyleFile(std::string bytes)
{
    // The order matters: the mark settles the encoding and is cut off, so it cannot hide the
    // header from ReadText; next, text that is valid UTF-8, plain ASCII included, stays as it is.
    // Only what fails both tests is converted, since nearly any bytes can be read as a single-byte
    // code page.
    if (std::string_view(bytes).substr(0, 3) == kUtf8Mark) return bytes.substr(3);
    if (IsValidUtf8(bytes)) return bytes;
    return Utf16ToUtf8(CodePageToUtf16(bytes, kLegacyCodePage));
}

}  // namespace

std::string TWPStyleCollection::SectionedText() const
{
    // The header comes first because ReadText tells the two forms apart by it. Each style then
    // becomes a "[name]" line followed by its value lines, which ReadSections takes back in the
    // same order.
    std::string out(kHeader);
    out += "\r\n";
    for (int32_t i = 0; i < styles_.Count(); ++i) {
        const TWPParStyle& s = styles_.Items(i);
        out += "[" + s.Name() + "]\r\n";
        const TStringList& v = s.Values();
        for (int32_t j = 0; j < v.Count(); ++j) out += v[j] + "\r\n";
    }
    return out;
}

std::string TWPStyleCollection::CSSText()
{
    // The declarations come from the editor's document, not from the value lines.
    TWPCustomRtfEdit* editor = controlledMemos_.FirstEditBox();
    if (!editor) throw Exception("We need EditBox to save CSS");
    TWPRTFProps* props = editor->RTFData()->Props();
    std::string out;
    for (int32_t i = 0; i < styles_.Count(); ++i) {
        TWPParStyle& s = styles_.Items(i);
        if (s.Name().compare(0, 2, "/*") == 0) {
            const TStringList& v = s.Values();
            for (int32_t j = 0; j < v.Count(); ++j) out += v[j] + "\r\n";
            out += "\r\n";
            continue;
        }
        // A style the document does not know has no declarations to write and is left out, as is
        // each one but the comments when the document has no props.
        TWPTextStyle* ts = props ? props->ParStyles().FindTextStyle(s.Name(), "", kUsedByAll) : nullptr;
        if (!ts) continue;
        std::string declarations;
        ts->WriteHTMLCSS(true, true, true, declarations);
        out += s.GetCSSName() + "{" + declarations + "}\r\n";
    }
    return out;
}

void TWPStyleCollection::SaveToStream(TStream& stream)
{
    // The text is complete before the first byte is written, so an exception from CSSText leaves
    // the stream untouched.
    const std::string text = SaveToStreamFormat == wpSaveINIFormat ? SectionedText() : CSSText();
    stream.WriteBuffer(text.data(), int64_t(text.size()));
}

void TWPStyleCollection::SaveToFile(const std::string& fileName)
{
    // The whole text is made before the file is touched: a missing editor or any other failure
    // leaves the old file as it was.
    const std::string ext = UpperExtension(fileName);
    std::string text;
    // A known extension wins over SaveToStreamFormat, which decides only for other names. Loading
    // ignores the extension and goes by the content.
    if (ext == ".CSS") {
        text = CSSText();
    } else if (ext == ".STY" || ext == ".INI") {
        text = SectionedText();
    } else {
        text = SaveToStreamFormat == wpSaveINIFormat ? SectionedText() : CSSText();
    }
    WriteFileAtomically(fileName, text);
}

void TWPStyleCollection::LoadFromFile(const std::string& fileName)
{
    TFileStream file(fileName, TFileMode::fmOpenRead);
    LoadFromStream(file, false);
}

void TWPStyleCollection::MergeFromFile(const std::string& fileName)
{
    // LoadFromStream reads this flag and then keeps the present styles. Reset lowers it on every
    // way out, also when the load throws; a flag left up would turn the next plain load into a
    // merge.
    merging_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset {merging_};
    LoadFromFile(fileName);
}

void TWPStyleCollection::LoadFromStream(TStream& stream, bool sectionsOnly)
{
    std::string bytes;
    char chunk[65536];
    for (int64_t n; (n = stream.Read(chunk, sizeof chunk)) > 0;) bytes.append(chunk, size_t(n));
    // Emptied only once the bytes are in: a stream that fails keeps the styles.
    if (!merging_) styles_.Clear();
    // An empty stream gets this far too: outside a merge it leaves an empty collection.
    ReadText(DecodeStyleFile(std::move(bytes)), sectionsOnly);
}

void TWPStyleCollection::ReadText(std::string text, bool sectionsOnly)
{
    if (text.empty()) return;
    size_t start = 0;
    while (start < text.size() && uint8_t(text[start]) != 0 && uint8_t(text[start]) <= 32) ++start;
    // Blanks and control characters before the header are skipped for this test only. Text without
    // the header is taken as CSS, unless the caller insists on sections; then it is read as
    // sections with no header needed.
    if (!sectionsOnly && !SameAscii(std::string_view(text).substr(start, kHeader.size()), kHeader)) {
        ReadCSS(text);
        return;
    }
    ReadSections(text);
}

void TWPStyleCollection::ReadSections(const std::string& text)
{
    TWPParStyle* current = nullptr;
    size_t pos = 0;
    styles_.BeginUpdate();
    struct End {
        TWPParStyles& s;
        ~End() { s.EndUpdate(); }
    } end {styles_};
    while (pos < text.size()) {
        size_t eol = text.find_first_of("\r\n", pos);
        if (eol == std::string::npos) eol = text.size();
        const std::string line = text.substr(pos, eol - pos);
        // CR, LF or CR LF end a line.
        pos = eol + 1;
        // For "a\r\nb" the line ends at 1 and pos becomes 2, which is the LF of the same line end,
        // so it moves on to 3.
        if (eol < text.size() && text[eol] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
        if (line.empty()) continue;
        if (line[0] == '[') {
            const size_t close = line.find(']');
            // "[Heading 1]" has its bracket at 10, so nine characters from 1 are the name. Without
            // a closing bracket the rest of the line is the name.
            const std::string name = line.substr(1, close == std::string::npos ? std::string::npos : close - 1);
            // The file header has the shape of a section but names no style, so it must not add
            // one.
            if (!SameAscii("[" + name + "]", kHeader)) current = &styles_.FindOrAdd(name);
            continue;
        }
        // Lines before the first style section belong to no style and are dropped.
        if (!current) continue;
        const size_t eq = line.find('=');
        const std::string key = eq == std::string::npos ? std::string() : line.substr(0, eq);
        // The key is stored under another name: "IsDefaultStyle=1" becomes the value line
        // "IsDefault=1".
        if (SameAscii(key, "IsDefaultStyle")) {
            current->AddValueLine("IsDefault=" + line.substr(eq + 1));
        } else if (SameAscii(key, "Values")) {
            // One "Values" line packs several value lines as comma text; they are unpacked and
            // added one by one.
            TStringList items;
            items.SetCommaText(std::string_view(line).substr(eq + 1));
            for (int32_t i = 0; i < items.Count(); ++i) current->AddValueLine(items[i]);
        } else {
            current->AddValueLine(line);
        }
    }
}

void TWPStyleCollection::ReadCSS(const std::string& text)
{
    // The factory passed here makes the parser build TWPCSSParserStyleWP rules, which is what
    // allows the static_cast below.
    TWPCSSParser parser(&TWPCSSParserStyleWP::Create);
    parser.Parse(text);
    // The update starts after parsing, and End closes it even if a rule throws.
    styles_.BeginUpdate();
    struct End {
        TWPParStyles& s;
        ~End() { s.EndUpdate(); }
    } end {styles_};
    for (int32_t i = 0; i < parser.Count(); ++i) {
        const auto& rule = static_cast<const TWPCSSParserStyleWP&>(parser.GetStyle(i));
        if (rule.Selector.empty()) continue;
        TWPParStyle& style = styles_.FindOrAdd(rule.Selector);
        TStringList lines;
        rule.GetValues(lines);
        for (int32_t j = 0; j < lines.Count(); ++j) style.AddValueLine(lines[j]);
    }
}

}  // namespace ov
