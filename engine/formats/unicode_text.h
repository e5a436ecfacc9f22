// The Unicode text format: TWPUNITextReader and TWPUNITextWriter, 16-bit characters in either
// byte order, chosen by name or by a leading byte-order mark.
#pragma once

#include <string_view>

#include "engine/formats/plain_text.h"
#include "engine/formats/text_reader.h"
#include "engine/formats/text_writer.h"

namespace ov {

class TWPUNITextReader : public TWPCustomTextReader {
public:
    using TWPCustomTextReader::TWPCustomTextReader;
    TWPRTFDataBlock* Parse(TStream& stream) override;
};

// The plain text writer's text in 16-bit characters: what the page shows, a row a line. It
// writes least significant byte first, unless the text was read in the other order.
class TWPUNITextWriter : public TWPTextWriter {
public:
    using TWPTextWriter::TWPTextWriter;
    bool WriteHeader() override;

protected:
    bool WritesCodePage(int32_t codePage) const override { return IsUtf16CodePage(codePage); }
};

// Whether the first bytes are UTF-16 text: a byte-order mark in either order, not followed by
// an HTML page (which the HTML reader reads in UTF-16 too).
bool CanReadUnicodeText(std::string_view sample);

const TWPReaderClass& UnicodeReaderClass();
const TWPWriterClass& UnicodeWriterClass();

}  // namespace ov
