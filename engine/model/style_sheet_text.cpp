// The paragraph style sheet as DUDAZ lines: writing, applying, files; and the display name of
// one style.
#include <memory>
#include <string>

#include "engine/model/attr_table.h"
#include "engine/model/rtf_props.h"
#include "engine/model/style_collection.h"
#include "engine/model/style_text_codec.h"
#include "platform/core/exception.h"
#include "platform/core/file_stream.h"
#include "platform/core/string_list.h"
#include "platform/core/unicode.h"

namespace ov {

namespace {

constexpr uint32_t kSheetCodePage = 1252;
// A style sheet is a short text; a larger file is no style sheet.
constexpr int64_t kMaxSheetFileSize = 16 * 1024 * 1024;

// A line name in the sheet's code page; "=" would end the name early, so it becomes a
// numeric reference like every character the code page lacks.
std::string EncodeLineName(const std::string& name)
{
    std::string out;
    for (char c : EncodeStyleText(Utf8ToUtf16(name), kSheetCodePage)) {
        if (c == '=')
            out += "&#61;";
        else
            out += c;
    }
    return out;
}

// The element's attributes with its base and next style but without its own name.
std::string DeclarationsWithoutName(const TWPRTFStyleElement& element, TWPRTFProps* props)
{
    TWPTextStyle copy(props);
    copy.Assign(&element.TextStyle());
    copy.SetStyleID(element.TextStyle().StyleNumber());
    std::string text;
    copy.WriteDUDAZ(true, true, text, false, true);
    return text;
}

}  // namespace

std::string TWPRTFStyleElement::GetDisplayName() const
{
    std::string text;
    textStyle_->GetDUDAZ(text);
    return Name() + "=" + Utf16ToUtf8(DecodeStyleText(text, kSheetCodePage));
}

void TWPRTFStyleCollection::GetDUDAZ(std::string& text) const
{
    text.clear();
    for (const auto& e : items_) {
        if (e->Name().empty()) continue;
        if (!text.empty()) text += "\r\n";
        text += EncodeLineName(e->Name()) + "=";
        if (e->IsDefault()) text += "Default:1;";
        if (e->Locked & wpClearDoesNotDelete) text += "NoClear:1;";
        if (e->Locked & wpLoadDoesNotOverride) text += "NoOverride:1;";
        text += DeclarationsWithoutName(*e, props_);
    }
}

void TWPRTFStyleCollection::SetDUDAZ(const TStringList& lines, bool merge, uint32_t usedBy)
{
    if (!props_ || &props_->ParStyles() != this) throw Exception("SetDUDAZ may only be used with \"ParStyles\"");
    std::vector<std::pair<int32_t, std::string>> oldStyles;
    if (!merge) {
        oldStyles = StyleNumbersAndNames();
        Clear();
    }
    for (int32_t i = 0; i < lines.Count(); ++i) {
        const std::string& line = lines[i];
        size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string name = Utf16ToUtf8(DecodeStyleText(std::string_view(line).substr(0, eq), kSheetCodePage));
        TWPRTFStyleElement* e = merge ? FindStyle(name, "", kUsedByAll) : nullptr;
        if (e) {
            e->TextStyle().Clear();
            e->SetUsedBy(e->UsedBy() | usedBy);
        } else {
            e = AddStyle(name, usedBy);
        }
        e->TextStyle().ParseDUDAZ(e, std::string_view(line).substr(eq + 1), false);
    }
    // Base styles that named a style of a later line are resolved now that all are there.
    for (const auto& e : items_) {
        TWPTextStyle& style = e->TextStyle();
        std::u16string baseName;
        if (!style.GetStringAttr(WPAT::UnresolvedBaseStyle, baseName)) continue;
        int32_t number = FindStyleNumber(Utf16ToUtf8(baseName));
        if (number > 0 && CheckBaseStyle(&style, number) == 0) {
            style.SetStyleID(number);
            style.DeleteAttr(WPAT::UnresolvedBaseStyle);
        }
    }
    if (!merge) RenumberParagraphs(oldStyles);
    props_->RequestReformat();
}

void TWPRTFStyleCollection::SetDUDAZText(std::string_view text, bool merge, uint32_t usedBy)
{
    TStringList lines;
    lines.SetText(text);
    SetDUDAZ(lines, merge, usedBy);
}

void TWPRTFStyleCollection::SaveToFile(const std::string& fileName) const
{
    std::string text;
    GetDUDAZ(text);
    TFileStream file(fileName, TFileMode::fmCreate);
    file.WriteBuffer(text.data(), int64_t(text.size()));
}

void TWPRTFStyleCollection::LoadFromFile(const std::string& fileName, bool merge, uint32_t usedBy)
{
    TFileStream file(fileName, TFileMode::fmOpenRead);
    int64_t size = file.GetSize();
    if (size > kMaxSheetFileSize)
        throw EReadError("Style sheet " + fileName + " is " + std::to_string(size) + " bytes; expected at most " +
                         std::to_string(kMaxSheetFileSize));
    std::string text(size_t(size), '\0');
    file.ReadBuffer(text.data(), size);
    SetDUDAZText(text, merge, usedBy);
}

}  // namespace ov
