// Fuzz target: any bytes load as "AUTO" into a window-less editor (an error is an answer, a crash
// or a hang is not), the result is laid out and painted on the recording canvas, and saved in
// every format.
#include <QApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>

#include "engine/editor/editor_environment.h"
#include "engine/editor/rtf_edit.h"
#include "tests/fuzz/editor_fuzz_support.h"
#include "platform/gfx/recording_canvas.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ov::fuzz::EnsureEditorApp();
    auto ed = ov::TWPCustomRtfEdit::CreateWindowless();
    try {
        ed->LoadFromString(std::string(reinterpret_cast<const char*>(data), size), "AUTO", true);
    } catch (const std::exception&) {
        return 0;  // a clear error for damaged input
    }
    ed->ReformatAll(false, false);
    ed->Memo().BuildPageTable();
    ed->Memo().VisibleWidth = 400;
    ed->Memo().VisibleHeight = 300;
    ed->Memo().ArrangePages();
    ov::TRecordingCanvas canvas(96, 96, {400, 300});
    ed->Memo().PaintPages(canvas, 400, 300, 2);
    for (const char* format : {"RTF", "HTML", "ANSI", "UNICODE", "WPT"}) {
        try {
            ed->SaveToString(format);
        } catch (const std::exception&) {
            // A writer may refuse what it cannot write; it must not crash.
        }
    }
    return 0;
}
