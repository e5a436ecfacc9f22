// Style sheet files of the style sheet manager.
#include "engine/ui/style_sheet_files.h"

#include "engine/editor/par_style_collection.h"
#include "engine/editor/rtf_edit.h"
#include "engine/model/data_collection.h"
#include "engine/model/rtf_props.h"
#include "engine/model/style_collection.h"
#include "platform/core/atomic_file.h"
#include "platform/core/exception.h"
#include "platform/core/file_stream.h"
#include "platform/core/memory_stream.h"

namespace ov {

namespace {

constexpr size_t kMinEngineTextSize = 11;
constexpr int64_t kMaxStyleSheetSize = 16 * 1024 * 1024;

// The extension with its dot, only A to Z lowered: "/x/Sheet.CSS" gives ".css". A dot before the
// last slash belongs to a folder, so "/a.b/sheet" gives an empty string, as does a name without a
// dot.
std::string LowerExtension(const std::string& fileName)
{
    const size_t slash = fileName.find_last_of('/');
    const size_t dot = fileName.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string();
    std::string ext = fileName.substr(dot);
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return ext;
}

}  // namespace

bool IsEngineStyleSheetText(std::string_view head)
{
    // The searches below see only these first 300 bytes, so a "=" further on does not count and a
    // caller can pass the whole file.
    head = head.substr(0, kStyleSheetSniffSize);
    if (head.size() < kMinEngineTextSize || head.front() == '[') return false;
    const size_t equals = head.find('=');
    if (equals == std::string_view::npos) return false;
    size_t opening = head.find('{');
    if (opening == std::string_view::npos) opening = head.find('[');
    // "body{a:b=c}" has its "{" at 4 and its "=" at 8, so it is not engine text; "Normal=size:10"
    // has no bracket at all and is.
    return opening == std::string_view::npos || opening > equals;
}

void LoadStyleSheetBytes(TWPCustomRtfEdit& working, const std::string& bytes)
{
    if (IsEngineStyleSheetText(bytes)) {
        working.RTFData()->Props()->ParStyles().SetDUDAZText(bytes, false, kUsedByAll);
        return;
    }
    TWPStyleCollection collection;
    TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), int64_t(bytes.size()));
    // Writing leaves the position at the end; without this the collection would start reading
    // there and find nothing.
    stream.SetPosition(0);
    collection.LoadFromStream(stream);
    collection.ApplyToEditor(working);
}

void LoadStyleSheetFile(TWPCustomRtfEdit& working, const std::string& fileName)
{
    TFileStream file(fileName, TFileMode::fmOpenRead);
    const int64_t size = file.GetSize();
    // Tested before the buffer is allocated; a file of exactly 16777216 bytes still passes.
    if (size > kMaxStyleSheetSize)
        throw EReadError("Style sheet " + fileName + " is " + std::to_string(size) + " bytes; expected at most " +
                         std::to_string(kMaxStyleSheetSize));
    std::string bytes(size_t(size), '\0');
    file.ReadBuffer(bytes.data(), size);
    // Reached only once the whole file is in memory, so a failed open or read leaves the working
    // styles as they were.
    LoadStyleSheetBytes(working, bytes);
}

void SaveStyleSheetFile(TWPCustomRtfEdit& working, const std::string& fileName, bool engineTextForCss)
{
    const std::string ext = LowerExtension(fileName);
    if (ext == ".dudaz" || (ext == ".css" && engineTextForCss)) {
        std::string text;
        working.RTFData()->Props()->ParStyles().GetDUDAZ(text);
        WriteFileAtomically(fileName, text);
        return;
    }
    TWPStyleCollection collection;
    collection.ControlledMemos().Add().SetEditBox(&working);
    collection.GetFromEditor(&working);
    collection.SaveToFile(fileName);
}

}  // namespace ov
