// convert_check: converts a document to RTF through the office suite installed on this machine
// (the real "soffice", as the programs run it) and prints our RTF reader's text of the result,
// one paragraph a line. Used by tests/data/suite/convert/check_conversion.sh; not a test.
//
//   convert_check <document> <rtf file to write>
#include "engine/formats/document_io.h"
#include "engine/formats/engine_globals.h"
#include "engine/formats/rtf_reader/rtf_reader.h"
#include "engine/layout/engine_paint.h"
#include "engine/model/data_collection.h"
#include "engine/model/paragraph.h"
#include "engine/model/text_block.h"
#include "platform/core/unicode.h"
#include "platform/gfx/installed_fonts.h"
#include "suite/office_convert.h"

#include <cstdio>
#include <string>

using namespace ov;

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: convert_check <document> <rtf file to write>\n");
        return 2;
    }
    try {
        ConvertViaOffice(argv[1], argv[2], "Rich Text Format");
    } catch (const EConvert& e) {
        std::fprintf(stderr, "conversion failed: %s\n", e.Message().c_str());
        return 1;
    }
    WPEngineStartup(96);
    WPTextFormatsStartup();
    WPRTFReaderStartup([](const std::string& font) { return IsFontInstalled(font); });
    TWPRTFEnginePaint engine;
    if (!engine.RTFData()->LoadFromFile(argv[2])) {
        std::fprintf(stderr, "our reader cannot read %s\n", argv[2]);
        return 1;
    }
    for (TParagraph* par = engine.BodyText()->GetFirstPar(); par != nullptr; par = par->NextInTree()) {
        std::u16string text;
        for (int32_t i = 0; i < par->CharCount(); ++i)
            if (!par->HasObjectAt(i)) text += par->GetCharCode(i);
        std::printf("%s\n", Utf16ToUtf8(text).c_str());
    }
    return 0;
}
