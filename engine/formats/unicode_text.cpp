// The Unicode text format: TWPUNITextReader and TWPUNITextWriter, 16-bit characters in either
// byte order, chosen by name or by a leading byte-order mark.
#include "engine/formats/unicode_text.h"

#include <memory>
#include <string>

#include "engine/formats/html_reader.h"
#include "engine/model/format_filters.h"
#include "engine/model/paragraph.h"
#include "platform/core/exception.h"

namespace ov {

namespace {

constexpr int32_t kByteOrderMark = 0xFEFF;
constexpr int32_t kSwappedByteOrderMark = 0xFFFE;

class UnicodeReaderClassEntry : public TWPClassOf<TWPReaderClass, TWPUNITextReader> {
public:
    UnicodeReaderClassEntry() : TWPClassOf("TWPUNITextReader", {"UNICODE"}) { }
    bool CanRead(std::string_view sample) const override { return CanReadUnicodeText(sample); }
};

}  // namespace

bool CanReadUnicodeText(std::string_view sample)
{
    if (sample.size() < 2) return false;
    const bool little = sample[0] == '\xFF' && sample[1] == '\xFE';
    const bool big = sample[0] == '\xFE' && sample[1] == '\xFF';
    if (!little && !big) return false;
    // The page's markup as 8-bit text, every character beyond ASCII as a letter.
    std::string narrow;
    for (size_t i = 2; i + 1 < sample.size(); i += 2) {
        const uint8_t low = uint8_t(sample[little ? i : i + 1]), high = uint8_t(sample[little ? i + 1 : i]);
        if (low == 0 && high == 0) break;  // the sample's zero padding
        narrow.push_back(high == 0 && low < 0x80 ? char(low) : 'x');
    }
    return !CanReadHTML(narrow);
}

const TWPReaderClass& UnicodeReaderClass()
{
    static const UnicodeReaderClassEntry instance;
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
    // Without a byte-order mark the text is taken as least significant byte first.
    int32_t unit = ReadWord();
    const bool byteOrderMark = unit == kByteOrderMark || unit == kSwappedByteOrderMark;
    const bool bigEndian = unit == kSwappedByteOrderMark;
    DetectedText = TTextFileForm {bigEndian ? kCodePageUtf16BE : kCodePageUtf16LE, byteOrderMark, {}, {}};
    if (byteOrderMark) unit = ReadWord();
    TTextLineEnds lines;
    for (; unit >= 0; unit = ReadWord()) {
        if (bigEndian) unit = ((unit & 0xFF) << 8) | (unit >> 8);
        if (unit == 13 || unit == 10) {
            if (lines.NewLine(unit, DetectedText.LineEnd)) NewParagraph(100);
            continue;
        }
        lines.Other();
        if (unit == 12) {
            // A form feed starts a new page: the next line starts one.
            if (CurrentParagraph()->CharCount() > 0) NewParagraph(100);
            CurrentParagraph()->IncludeState(wpps::PageBreak);
            continue;
        }
        AddChar(char16_t(unit));
    }
    SyncStreamPosition();
    return DefaultBlock();
}

bool TWPUNITextWriter::WriteHeader()
{
    CodePage = kCodePageUtf16LE;
    return TWPTextWriter::WriteHeader();
}

}  // namespace ov
