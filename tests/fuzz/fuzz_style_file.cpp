// Fuzz target: any bytes read as a paragraph-style file in both forms (the form by content, and
// sections only), merged into what is there, with every style's selector, the styles written
// into a document's style sheet and read back, and both forms written out again. Sectioned text
// that has been written and read once reads back to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/editor/par_style_collection.h"
#include "platform/core/memory_stream.h"
#include "platform/core/unicode.h"
#include "tests/fuzz/editor_fuzz_support.h"

namespace {

void Load(ov::TWPStyleCollection& c, const std::string& bytes, bool sectionsOnly)
{
    ov::TMemoryStream s;
    s.WriteBuffer(bytes.data(), int64_t(bytes.size()));
    s.SetPosition(0);
    c.LoadFromStream(s, sectionsOnly);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ov::fuzz::EnsureEditorApp();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    static std::unique_ptr<ov::TWPCustomRtfEdit> editor = ov::TWPCustomRtfEdit::CreateWindowless();
    editor->Clear();

    ov::TWPStyleCollection c;
    c.ControlledMemos().Add().SetEditBox(editor.get());
    Load(c, bytes, false);
    Load(c, bytes, true);
    for (int32_t i = 0; i < c.StyleCount(); ++i) {
        ov::TWPParStyle& s = c.Styles().Items(i);
        s.GetCSSName();
        s.DisplayName();
        s.Tag();
        s.NumberLevel();
    }
    c.ApplyToEditor(*editor);
    c.GetFromEditor(nullptr);
    c.CSSText();

    // Sectioned text written once reads back to itself (a "Values" line unpacks one level of
    // quoting each time it is read, so texts with one are left out).
    const std::string sectioned = c.SectionedText();
    ov::TWPStyleCollection again;
    Load(again, sectioned, false);
    const std::string second = again.SectionedText();
    if (ov::LowerAscii(second).find("values=") != std::string::npos) return 0;
    ov::TWPStyleCollection third;
    Load(third, second, false);
    if (third.SectionedText() != second) std::abort();
    return 0;
}
