// Fuzz target: any bytes loaded as a style sheet file by the style sheet manager (the head decides
// between the engine's style sheet text and a style collection), into a working editor whose
// paragraph uses a style; then every style is drawn, written in both forms and read back.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/model/data_collection.h"
#include "engine/model/rtf_props.h"
#include "engine/model/style_collection.h"
#include "engine/ui/style_commands.h"
#include "engine/ui/style_sheet_files.h"
#include "platform/gfx/recording_canvas.h"
#include "tests/fuzz/editor_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ov::fuzz::EnsureEditorApp();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    static std::unique_ptr<ov::TWPCustomRtfEdit> working = ov::TWPCustomRtfEdit::CreateWindowless();
    working->Clear();
    working->InputString("Abcd abcd.");
    working->ApplyParStyle("Body");
    try {
        ov::LoadStyleSheetBytes(*working, bytes);
    } catch (const ov::Exception&) {
        // A refused file leaves the styles as they were.
    }
    ov::fuzz::CheckDocument(*working);
    ov::TWPRTFStyleCollection& sheet = working->RTFData()->Props()->ParStyles();
    ov::TRecordingCanvas canvas;
    for (int32_t i = 0; i < sheet.Count() && i < 64; ++i) {
        const std::string name = sheet.GetItem(i)->Name();
        ov::DrawStyleSample(*working, name, canvas, ov::TRect{0, 0, 200, 24});
        ov::LocateNextStyle(*working, name);
        ov::MarkParagraphsOfStyle(*working, name);
    }
    working->ReformatAll(true, false);
    ov::fuzz::CheckDocument(*working);

    // What was read, written as engine text, loads again.
    std::string text;
    sheet.GetDUDAZ(text);
    static std::unique_ptr<ov::TWPCustomRtfEdit> again = ov::TWPCustomRtfEdit::CreateWindowless();
    again->Clear();
    ov::LoadStyleSheetBytes(*again, text);
    return 0;
}
