// Fuzz target: field texts of any name, source, switches, parameters and date format are
// produced without failing, and bounded.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/layout/engine_paint.h"
#include "engine/layout/measure_environment.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/text_block.h"
#include "engine/model/text_obj.h"
#include "platform/core/date_time_format.h"
#include "platform/gfx/recording_canvas.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace ov;
    if (size < 4 || size > 2048) return 0;
    const std::string input(reinterpret_cast<const char*>(data), size);
    TDateTimeParts when;
    if (FormatDateTime(input, when, 256).size() > 256) std::abort();
    static const char* const names[] = {"PAGE",     "NEXTPAGE", "PRIORPAGE", "NUMPAGES",     "SECTIONPAGES",
                                        "PARNUM",   "DATE",     "TIME",      "FORMCHECKBOX", "SYMBOL",
                                        "UNICODEC", "CALC",     "X"};
    TRecordingCanvas canvas(600, 600);
    TWPMeasureEnvironment env(&canvas, 600, 96);
    TWPRTFEnginePaint engine;
    engine.Clock = [] { return std::time_t(1797163509); };
    TWPRTFDataCollection* doc = engine.RTFData();
    doc->Props()->SetEnvironment(&env);
    doc->Props()->UpdateResolution(false);
    TWPRTFDataBlock* body = engine.BodyText();
    TParagraph* p = body->GetFirstPar();
    const uint8_t type = data[0] % kTextObjTypeCount;
    TWPTextObj* obj = InsertNewTextObj(*p, 0, type, (data[1] & 1) != 0, (data[1] & 2) != 0, 0);
    obj->SetName(type == wpobjTextObject ? names[data[2] % std::size(names)] : input.substr(3, 20));
    obj->SetSource(input.substr(3));
    obj->SetParams(input.substr(size / 2));
    obj->CParam = int32_t(uint32_t(data[1]) << 24 | uint32_t(data[2]) << 16 | uint32_t(data[3]) << 8 | data[size - 1]);
    obj->IParam = data[3] * 100;
    engine.SetActiveText(body);
    for (TCanvas* c : {static_cast<TCanvas*>(nullptr), static_cast<TCanvas*>(&canvas)}) {
        int32_t w = 0, h = 0;
        TWPTextObj* paintObject = nullptr;
        bool handled = false;
        std::u16string text;
        engine.GetTextObjectText(*p, 0, data[2], nullptr, w, h, paintObject, c, 0, handled, text);
        if (text.size() > 4096) std::abort();
    }
    return 0;
}
