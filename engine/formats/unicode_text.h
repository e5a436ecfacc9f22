// The Unicode text format: TWPUNITextReader and TWPUNITextWriter, 16-bit characters least
// significant byte first, chosen only by name.
#pragma once

#include "engine/formats/text_reader.h"
#include "engine/formats/plain_text.h"
#include "engine/formats/text_writer.h"

namespace ov {

class TWPUNITextReader : public TWPCustomTextReader {
public:
    using TWPCustomTextReader::TWPCustomTextReader;
    TWPRTFDataBlock* Parse(TStream& stream) override;
};

// The plain text writer's text in 16-bit characters: what the page shows, a row a line.
class TWPUNITextWriter : public TWPTextWriter {
public:
    using TWPTextWriter::TWPTextWriter;

protected:
    bool WriteTextChar(char16_t c) override { return WriteUnicodeChar(c); }
    bool WriteLineEnd() override { return WriteUnicodeChar(13) && WriteUnicodeChar(10); }
    bool WriteTab() override { return WriteUnicodeChar(9); }
};

const TWPReaderClass& UnicodeReaderClass();
const TWPWriterClass& UnicodeWriterClass();

}  // namespace ov
