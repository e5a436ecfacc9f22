// The Unicode text format: TWPUNITextReader and TWPUNITextWriter, 16-bit characters least
// significant byte first, chosen only by name.
#pragma once

#include "engine/formats/text_reader.h"
#include "engine/formats/text_writer.h"

namespace ov {

class TWPUNITextReader : public TWPCustomTextReader {
public:
    using TWPCustomTextReader::TWPCustomTextReader;
    TWPRTFDataBlock* Parse(TStream& stream) override;
};

class TWPUNITextWriter : public TWPCustomTextWriter {
public:
    using TWPCustomTextWriter::TWPCustomTextWriter;
    bool WriteHeader() override;
    bool ParagraphEnd(TParagraph& par, uint8_t type, bool complete) override;
    bool WriteChar(char16_t c) override { return WriteUnicodeChar(c); }
    bool WriteCell(TParagraph& cell, TWPTextStyle& style, bool start) override;
};

const TWPReaderClass& UnicodeReaderClass();
const TWPWriterClass& UnicodeWriterClass();

}  // namespace ov
