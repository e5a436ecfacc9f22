// The Unicode text format: TWPUNITextReader and TWPUNITextWriter, 16-bit characters least
// significant byte first, chosen only by name.
#include "engine/formats/unicode_text.h"

#include <memory>

#include "engine/model/format_filters.h"
#include "engine/model/paragraph.h"
#include "platform/core/exception.h"

namespace ov {

namespace {

constexpr int32_t kByteOrderMark = 0xFEFF;

}  // namespace

const TWPReaderClass& UnicodeReaderClass()
{
    static const TWPClassOf<TWPReaderClass, TWPUNITextReader> instance("TWPUNITextReader", {"UNICODE"});
    return instance;
}

const TWPWriterClass& UnicodeWriterClass()
{
    static const TWPClassOf<TWPWriterClass, TWPUNITextWriter> instance("TWPUNITextWriter", {"UNICODE", "UNI"});
    return instance;
}

TWPRTFDataBlock* TWPUNITextReader::Parse(TStream& stream)
{
    TWPCustomTextReader::Parse(stream);
    SelectBlock(wpIsBody, wpraOnAllPages, "");
    NewParagraph(100);
    bool first = true;
    bool afterCR = false;
    for (int32_t unit; (unit = ReadWord()) >= 0; first = false) {
        if (first && unit == kByteOrderMark) continue;
        switch (unit) {
        case 12:
            if (FormatOptions & kFormFeedIsPageBreak) {
                if (CurrentParagraph()->CharCount() > 0) NewParagraph(100);
                CurrentParagraph()->IncludeState(wpps::PageBreak);
            }
            afterCR = false;
            break;
        case 13:
            NewParagraph(100);
            afterCR = true;
            break;
        case 10:
            // A lone line feed ends a line too; after a carriage return it is part of it.
            if (!afterCR) NewParagraph(100);
            afterCR = false;
            break;
        default:
            AddChar(char16_t(unit));
            afterCR = false;
            break;
        }
    }
    SyncStreamPosition();
    return DefaultBlock();
}

}  // namespace ov
