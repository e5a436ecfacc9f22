// Choosing the reader or writer class of a load or save: by format name, by the first 500
// bytes of the stream, or by the file extension.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/formats/environment.h"
#include "platform/core/exception.h"

namespace ov {

class TStream;

// No reader or writer class fits a load or save.
class EWPNoFormatClass : public Exception {
public:
    using Exception::Exception;
};

// Bytes of a stream that the readers' CanRead sees.
inline constexpr int32_t kFormatSampleSize = 500;

// The first 500 bytes from the stream's position as a text of exactly 500 characters,
// zero bytes filling what the stream lacks; the stream's position is unchanged. All zero
// bytes without a stream.
std::string FormatSample(TStream* stream);

// The reader class for a load. A named format (not empty, not "AUTO") takes the first
// registered reader that accepts the name; failing that, or for "AUTO", the first reader that
// recognises the stream's first 500 bytes; failing that, a name derived from the extension
// hint ("RTF"/"DOC" give "RTF", "HTM"/"HTML" give "HTML", "XML" gives "XML", anything else
// "ANSI"). Nil when none fits.
const TWPReaderClass* GetReaderClass(const TVOZadezBasicEnviroment& environment, TStream* stream,
                                     std::string_view format, std::string_view extension);

// The writer class for a save: the format name, for "AUTO" the extension hint ("RTF" without
// one), "HTM" read as "HTML"; for "AUTO" a hint that no writer accepts falls back to "ANSI".
// Nil when none fits: a save never writes in a format it was not asked for.
const TWPWriterClass* GetWriterClass(const TVOZadezBasicEnviroment& environment, std::string_view format,
                                     std::string_view extension);

// As above, but raise EWPNoFormatClass with a message naming the format when none fits.
const TWPReaderClass& RequireReaderClass(const TVOZadezBasicEnviroment& environment, TStream* stream,
                                         std::string_view format, std::string_view extension);
const TWPWriterClass& RequireWriterClass(const TVOZadezBasicEnviroment& environment, std::string_view format,
                                         std::string_view extension);

}  // namespace ov
