// The one-line description text of a text object: written, and read back.
#include "engine/model/text_obj.h"

#include "engine/model/string_builder.h"
#include "engine/model/style_text_codec.h"
#include "platform/core/unicode.h"

namespace ov {

namespace {

constexpr uint32_t kDescriptionCodePage = 1252;
// The text in the description's code page; characters the page lacks become "&#N;".
std::string Encode(const std::string& utf8)
{
    return EncodeStyleText(Utf8ToUtf16(utf8), kDescriptionCodePage);
}
std::string Decode(const std::string& bytes)
{
    return Utf16ToUtf8(DecodeStyleText(bytes, kDescriptionCodePage));
}

// A value between double quotes: a quote inside it is written as a reference so that the
// value reads back whole.
std::string EncodeQuoted(const std::string& utf8)
{
    std::string out;
    for (char c : Encode(utf8)) {
        if (c == '"')
            out += "&#34;";
        else
            out += c;
    }
    return out;
}

// A value between "[[" and "]]": brackets that would open or close a value (a "[" at the
// start or after a "[", a "]" after a "]" or at the end) are written as references.
std::string EscapeBrackets(const std::string& text);
std::string EncodeBracketed(const std::string& utf8)
{
    return EscapeBrackets(Encode(utf8));
}

// Kinds that have no size: range markers and, by its name, the Unicode-character field.
bool HasNoSize(const TWPTextObj& object)
{
    uint8_t type = object.ObjType;
    return (type >= wpobjMergeField && type <= wpobjSPANStyle) ||
        (type == wpobjTextObject && object.Name() == "UNICODEC");
}

void AppendQuoted(TWPStringBuilder& out, const char* key, const std::string& value)
{
    out.Append(key);
    out.Append(":\"");
    out.Append(EncodeQuoted(value));
    out.Append("\";");
}

void AppendBracketed(TWPStringBuilder& out, const char* key, const std::string& value)
{
    out.Append(key);
    out.Append(":[[");
    out.Append(EncodeBracketed(value));
    out.Append("]];");
}

// The bracket escaping alone, for a text that is already in the code page (a style text).
std::string EscapeBrackets(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '[' && (i == 0 || text[i - 1] == '['))
            out += "&#91;";
        else if (c == ']' && (i + 1 == text.size() || (i > 0 && text[i - 1] == ']')))
            out += "&#93;";
        else
            out += c;
    }
    return out;
}

std::string UnescapeBrackets(std::string text)
{
    for (auto [from, to] : {std::pair<const char*, char> {"&#91;", '['}, {"&#93;", ']'}})
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + 1))
            text.replace(at, 5, 1, to);
    return text;
}

bool KeyIs(const std::string& key, const char* name)
{
    return SameTextUtf8(key, name);
}

}  // namespace

void TWPTextObj::SaveToString(bool shortForm, std::string& text) const
{
    TWPStringBuilder out(255, kDescriptionCodePage);
    out.AppendKeyInt("Type", StoredType());
    if (uint32_t stored = ModeToStored(Mode)) out.AppendKeyInt("Mode", stored);
    if (frame_) out.AppendKeyInt("Frame", frame_);
    if (!name_.empty()) AppendQuoted(out, "Name", name_);
    if (!ObjClass().empty() && !shortForm) AppendQuoted(out, "Class", ObjClass());
    if (!source_.empty()) AppendBracketed(out, "Source", source_);
    if (!shortForm) {
        std::string styleText = PendingStyle();
        if (Style()) Style()->WriteDUDAZ(true, true, styleText, false, true);
        if (Style() || !styleText.empty()) {
            out.Append("Style:[[");
            out.Append(EscapeBrackets(styleText));
            out.Append("]];");
        }
    }
    if (Extra()) AppendBracketed(out, "Extra", Extra()->GetCommaText());
    if (!Params().empty()) AppendBracketed(out, "Params", Params());
    if (IParam) out.AppendKeyInt("IParam", IParam);
    if (CParam) out.AppendKeyInt("CParam", CParam);
    if (!HasNoSize(*this)) {
        out.AppendKeyInt("Width", width_);
        out.AppendKeyInt("Height", height_);
        if (relX_) out.AppendKeyInt("RelX", relX_);
        if (relY_) out.AppendKeyInt("RelY", relY_);
        out.AppendKeyInt("Wrap", wrap_);
    }
    if (GetEmbeddedObject()) out.AppendKeyInt("Object", 1);
    out.GetString(text);
}

void TWPTextObj::ReadStyle(const std::string& text)
{
    if (!Props()) {
        if (rare_) rare_->style.reset();
        if (rare_ || !text.empty()) MakeRare().pendingStyle = text;
        return;
    }
    SetHasStyle(true);
    Style()->SetDUDAZ(text, false);
}

void TWPTextObj::LoadFromString(std::string_view text)
{
    TWPStringBuilder in(int32_t(text.size()) + 1, kDescriptionCodePage);
    in.Append(text);
    if (!in.StartPairs()) return;
    while (TWPStringBuilder::TPairKind kind = in.ReadPair()) {
        const std::string& key = in.PairKey();
        const std::string& value = in.PairValue();
        int32_t number = kind == TWPStringBuilder::pkNumber ? in.PairNumber() : 0;
        if (KeyIs(key, "Name"))
            name_ = Decode(value);
        else if (KeyIs(key, "Class"))
            SetObjClass(Decode(value));
        else if (KeyIs(key, "Source"))
            source_ = Decode(value);
        else if (KeyIs(key, "Style"))
            ReadStyle(UnescapeBrackets(value));
        else if (KeyIs(key, "Extra")) {
            SetHasExtra(true);
            Extra()->SetCommaText(Decode(value));
        } else if (KeyIs(key, "Params"))
            SetParams(Decode(value));
        else if (KeyIs(key, "Type")) {
            // A kind this program does not know behaves as a custom object and is kept for writing.
            bool known = number >= 0 && number < kTextObjTypeCount;
            ObjType = known ? uint8_t(number) : uint8_t(wpobjCustom);
            storedType_ = known ? -1 : number;
        } else if (KeyIs(key, "Wrap"))
            wrap_ = uint8_t(number & 0xFF);
        else if (KeyIs(key, "RelX"))
            relX_ = number;
        else if (KeyIs(key, "RelY"))
            relY_ = number;
        else if (KeyIs(key, "Width"))
            width_ = number;
        else if (KeyIs(key, "Height"))
            height_ = number;
        else if (KeyIs(key, "IParam"))
            IParam = number;
        else if (KeyIs(key, "CParam"))
            CParam = number;
        else if (KeyIs(key, "Mode"))
            Mode = StoredToMode(uint32_t(number));
        else if (KeyIs(key, "Frame"))
            frame_ = uint8_t(number);
    }
}

}  // namespace ov
